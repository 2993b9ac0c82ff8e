/*
 * Holds one pending pick callback for a file dialog shown from QML. present stores the callback
 * and asks QML to show the dialog, finish hands it the chosen path, and cancel drops it. It also
 * remembers the last folder and builds a filter of readable image formats.
 */
#include "photopickerdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJSEngine>
#include <QStandardPaths>

std::shared_ptr<PhotoPickerDialog> PhotoPickerDialog::shared()
{
    static const std::shared_ptr<PhotoPickerDialog> dialog(new PhotoPickerDialog);
    return dialog;
}

PhotoPickerDialog *PhotoPickerDialog::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(shared().get(), QJSEngine::CppOwnership);
    return shared().get();
}

void PhotoPickerDialog::present(Picked picked)
{
    m_picked = std::move(picked);
    emit presentRequested();
}

void PhotoPickerDialog::finish(const QUrl &file)
{
    // Clearing before the call lets the callback present again; a second finish without a new
    // present calls nothing.
    const Picked picked = std::exchange(m_picked, {});
    if (file.isLocalFile())
        m_lastFolder = QFileInfo(file.toLocalFile()).absolutePath();
    if (picked)
        picked(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

void PhotoPickerDialog::cancel()
{
    m_picked = {};
}

QStringList PhotoPickerDialog::nameFilters()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    return {QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

QUrl PhotoPickerDialog::startFolder() const
{
    // Tries the last folder, then the pictures location, skipping empty or missing ones.
    for (const QString &folder :
         {m_lastFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(folder);
    return QUrl::fromLocalFile(QDir::homePath());
}
