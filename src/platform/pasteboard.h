#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The general pasteboard: text the user copied, shared with other applications.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // The pasteboard's text, or nothing when it holds no text.
    virtual std::optional<QString> text() const = 0;
    virtual void setText(const QString &text) = 0;

    // A picture the user copied: a file of one, or the bytes of a picture itself.
    struct Picture {
        QString file;
        QByteArray bytes;
        bool isEmpty() const { return file.isEmpty() && bytes.isEmpty(); }
    };
    // The pasteboard's picture; empty when it holds none.
    virtual Picture picture() const { return {}; }

    // The process-wide pasteboard: the system clipboard unless replaced with setGeneral.
    static std::shared_ptr<Pasteboard> general();
    static void setGeneral(std::shared_ptr<Pasteboard> pasteboard);
};

// The system clipboard (needs a QGuiApplication).
class ClipboardPasteboard : public Pasteboard {
public:
    std::optional<QString> text() const override;
    void setText(const QString &text) override;
    Picture picture() const override;
};

// A pasteboard held in memory, for processes without a clipboard and for tests.
class MemoryPasteboard : public Pasteboard {
public:
    std::optional<QString> text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }
    void clear() { m_text.reset(); }

private:
    std::optional<QString> m_text;
};
