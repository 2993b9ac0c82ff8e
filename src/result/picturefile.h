#pragma once

#include "model.h"

#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <QtQml/qqmlregistration.h>

// The shown picture kept as a JPEG file that carries its recipe as a saved picture does, for
// dragging out into other applications. Written off the main thread whenever the picture
// changes; the files go with the screen.
class PictureFile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The result screen keeps its picture's file")
    // The file; empty while it is being written, or when there is no picture or no room.
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
public:
    explicit PictureFile(QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    // Writes the generation's picture (none: the file goes).
    void update(const ModelPtr &generation);

signals:
    void urlChanged();

private:
    void setUrl(const QUrl &url);

    // Shared with a write in flight, so the folder outlives it.
    std::shared_ptr<QTemporaryDir> m_folder = std::make_shared<QTemporaryDir>();
    QUrl m_url;
    quint64 m_ticket = 0; // the latest write; an older one that ends later is dropped
};
