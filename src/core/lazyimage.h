#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A picture that may be absent, held in memory, or kept in a JPEG file and decoded on first use.
// Copies share the decoded picture. Safe to read from several threads.
class LazyImage {
public:
    LazyImage() = default;
    LazyImage(std::optional<QImage> image);
    static LazyImage fromFile(const QString &path);
    // A picture made from another one on first use (decoding that one if needed); sizeOf gives
    // its size from the source's size without decoding anything.
    static LazyImage derived(const LazyImage &source, std::function<QImage(const QImage &)> make,
                             std::function<QSize(QSize)> sizeOf);

    bool isPresent() const { return m_state != nullptr; }
    // The picture, decoded now if it lives in a file; absent when there is none or it fails to decode.
    std::optional<QImage> image() const;
    // The picture's size without decoding it (read from the file header when needed).
    QSize size() const;
    // The file the picture (or the picture it derives from) is read from; empty when in memory.
    QString filePath() const;
    // Whether the picture is decoded (always true for an in-memory picture).
    bool isLoaded() const;

private:
    struct State {
        mutable std::mutex mutex;
        QString path;
        mutable std::optional<QImage> image;
        mutable bool decoded = false;
        std::shared_ptr<State> source; // set for a derived picture
        std::function<QImage(const QImage &)> make;
        std::function<QSize(QSize)> sizeOf;
    };
    explicit LazyImage(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};
