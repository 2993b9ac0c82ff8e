#pragma once

#include <QImage>
#include <mutex>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

// A picture that may be absent, held in memory, or kept in a JPEG file and decoded on first use.
// Copies share the decoded picture. Safe to read from several threads.
class LazyImage {
public:
    LazyImage() = default;
    LazyImage(std::optional<QImage> image);
    static LazyImage fromFile(const QString &path);

    bool isPresent() const { return m_state != nullptr; }
    // The picture, decoded now if it lives in a file; absent when there is none or it fails to decode.
    std::optional<QImage> image() const;
    // The picture's size without decoding it (read from the file header when needed).
    QSize size() const;
    // The file the picture is read from, or empty when it is held in memory only.
    QString filePath() const;
    // Whether the picture is decoded (always true for an in-memory picture).
    bool isLoaded() const;

private:
    struct State {
        mutable std::mutex mutex;
        QString path;
        mutable std::optional<QImage> image;
        mutable bool decoded = false;
    };
    std::shared_ptr<State> m_state;
};
