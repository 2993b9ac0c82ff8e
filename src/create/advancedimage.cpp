/*
 * Writes the input picture and its strength into model()'s image input, and posts change
 * notifications that it also observes to refresh its own properties. A picked path is read on a
 * pool thread and the result is handed back to the main thread; a ticket discards reads that a
 * newer pick has superseded. The slider and setStrength both end in sliderChanged, which stores
 * the strength only when there is an input.
 */
#include "advancedimage.h"

#include "handoff.h"
#include "inputimagefile.h"
#include "modelmanager.h"
#include "photopickerdialog.h"

#include <QPointer>
#include <cmath>

namespace {
// The strength a newly taken picture starts with, and the slider position when there is no input.
constexpr double newStrength = 0.5;
}

AdvancedImage::AdvancedImage(QObject *parent)
    : AdvancedImage(ModelManager::shared(), PhotoPickerDialog::shared(), parent)
{
}

AdvancedImage::AdvancedImage(ModelManager &manager, std::shared_ptr<PhotoPicker> picker,
                             QObject *parent)
    : AdvancedControl(manager, parent), m_picker(std::move(picker)),
      m_slider(new SliderGradient(this))
{
    connect(m_slider, &SliderGradient::sliderChanged, this, &AdvancedImage::sliderChanged);
}

AdvancedImage::~AdvancedImage() = default;

QImage AdvancedImage::image() const
{
    const ModelImageInputPtr &input = model()->imageInput;
    return input ? input->image() : QImage();
}

void AdvancedImage::loaded()
{
    observe(changeName(ChangeKind::imageInputChanged), [this] { emit imageInputChanged(); });
    observe(changeName(ChangeKind::imageStrengthChanged), [this] { imageStrengthChanged(); });
    const ModelImageInputPtr &input = model()->imageInput;
    // The slider starts at the adopted model's strength, and both posts make every observer, this
    // one included, refresh.
    m_slider->setValue(input ? input->strength : newStrength);
    manager().postChange(ChangeKind::imageStrengthChanged);
    manager().postChange(ChangeKind::imageInputChanged);
}

void AdvancedImage::pick()
{
    if (!m_picker)
        return;
    // The picker may answer after this control is gone, so the callback holds a QPointer and drops
    // the file then.
    QPointer<AdvancedImage> self(this);
    m_picker->present([self](const QString &file) {
        if (self)
            self->pickFile(file);
    });
}

void AdvancedImage::pickFile(const QUrl &file)
{
    pickFile(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

void AdvancedImage::pickFile(const QString &path)
{
    // Each read takes a new ticket, and readFinished ignores older ones: pick twice quickly and
    // only the second file is taken, even if the first finishes later.
    const quint64 ticket = ++m_ticket;
    setReading(true);
    QPointer<AdvancedImage> self(this);
    startInPool([self, path, ticket] {
        // The read runs on the pool thread, in the capture initialiser; only its result crosses to
        // the main thread.
        onMainThread([self, ticket, read = InputImageFile::read(path)] {
            if (self)
                self->readFinished(ticket, read);
        });
    });
}

void AdvancedImage::readFinished(quint64 ticket, const InputImageFile &read)
{
    if (ticket != m_ticket)
        return;
    setReading(false);
    if (read.image.isNull()) {
        emit message(read.error);
        emit fileRead(false);
        return;
    }
    take(read.image);
    emit fileRead(true);
}

void AdvancedImage::take(const QImage &picture)
{
    model()->imageInput = std::make_shared<ModelImageInput>(picture, newStrength);
    m_slider->setValue(newStrength);
    manager().postChange(ChangeKind::imageInputChanged);
    manager().postChange(ChangeKind::imageStrengthChanged);
}

void AdvancedImage::clear()
{
    model()->imageInput.reset();
    manager().postChange(ChangeKind::imageInputChanged);
}

void AdvancedImage::appear()
{
    if (!model()->imageInput)
        pick();
}

bool AdvancedImage::setStrength(double v)
{
    if (!(v >= 0 && v <= 1))
        return false;
    m_slider->setValue(v);
    sliderChanged(v);
    return true;
}

void AdvancedImage::sliderChanged(double value)
{
    if (const ModelImageInputPtr &input = model()->imageInput)
        input->strength = value;
    manager().postChange(ChangeKind::imageStrengthChanged);
}

void AdvancedImage::imageStrengthChanged()
{
    const ModelImageInputPtr &input = model()->imageInput;
    // Truncated rather than rounded: a strength of 0.999 shows "99%".
    const QString text = input ? QStringLiteral("%1%").arg(qint64(std::trunc(input->strength * 100)))
                               : QStringLiteral("50%");
    if (text == m_strengthText)
        return;
    m_strengthText = text;
    emit strengthTextChanged();
}

void AdvancedImage::setReading(bool reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    emit readingChanged();
}
