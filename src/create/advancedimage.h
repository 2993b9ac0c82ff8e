#pragma once

#include "advancedcontrol.h"
#include "slidergradient.h"

#include <QImage>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PhotoPicker;
struct InputImageFile;

// The "Import Image" box: picks the input image of an image-to-image generation (from the
// photo picker, or a file dropped on the box), shows it, sets its strength with a slider and
// clears it. The file is read off the main thread; a file that cannot be read leaves the
// model as it was and reports a message.
class AdvancedImage : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasInput READ hasInput NOTIFY imageInputChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageInputChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageInputChanged)
    Q_PROPERTY(QString strengthText READ strengthText NOTIFY strengthTextChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(SliderGradient *slider READ slider CONSTANT)
public:
    explicit AdvancedImage(QObject *parent = nullptr);
    AdvancedImage(ModelManager &manager, std::shared_ptr<PhotoPicker> picker = nullptr,
                  QObject *parent = nullptr);
    ~AdvancedImage() override;

    bool hasInput() const { return model()->imageInput != nullptr; }
    QImage image() const;
    QSize imageSize() const { return image().size(); }
    // The strength in percent, truncated ("50%" without an input).
    QString strengthText() const { return m_strengthText; }
    bool reading() const { return m_reading; }
    SliderGradient *slider() const { return m_slider; }

    // Presents the photo picker.
    Q_INVOKABLE void pick();
    // Reads a chosen or dropped file; on success it becomes the input with strength 0.5.
    Q_INVOKABLE void pickFile(const QUrl &file);
    void pickFile(const QString &path);
    // Takes a picture already read as the input, with strength 0.5.
    void take(const QImage &picture);
    Q_INVOKABLE void clear();
    // The box opened: without an input the picker comes up at once.
    Q_INVOKABLE void appear();
    // Sets the strength as the slider at v would; false (nothing changes) outside 0 ... 1.
    bool setStrength(double v);

signals:
    void imageInputChanged();
    void strengthTextChanged();
    void readingChanged();
    // A picked file could not be used.
    void message(const QString &text);
    // A picked file was read: taken (ok) or reported through message.
    void fileRead(bool ok);

protected:
    void loaded() override;

private:
    // The outcome of the read with ticket, on the main thread.
    void readFinished(quint64 ticket, const InputImageFile &read);
    void sliderChanged(double value);
    void imageStrengthChanged();
    void setReading(bool reading);

    std::shared_ptr<PhotoPicker> m_picker;
    SliderGradient *m_slider;
    QString m_strengthText = QStringLiteral("50%");
    bool m_reading = false;
    quint64 m_ticket = 0; // the latest read; an older one that ends later is dropped
};
