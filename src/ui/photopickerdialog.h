#pragma once

#include "photopicker.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The desktop's photo picker: a file dialog that the screen showing it opens on
// presentRequested(), in startFolder(), and answers with finish() or cancel().
class PhotoPickerDialog : public QObject, public PhotoPicker {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static std::shared_ptr<PhotoPickerDialog> shared();
    static PhotoPickerDialog *create(class QQmlEngine *, class QJSEngine *);

    void present(Picked picked) override;

    // The dialog chose a file.
    Q_INVOKABLE void finish(const QUrl &file);
    // The dialog was closed without a choice.
    Q_INVOKABLE void cancel();

    // The name filters the dialog offers: the picture formats Qt reads here.
    Q_INVOKABLE static QStringList nameFilters();
    // Where the dialog opens: the folder of the last picture chosen, else the user's Pictures
    // folder, else the home folder.
    Q_INVOKABLE QUrl startFolder() const;

signals:
    void presentRequested();

private:
    PhotoPickerDialog() = default;
    Picked m_picked;
    QString m_lastFolder;
};
