/*
 * Turns a chosen, dropped or pasted picture file into either a recipe applied to the prompt and
 * settings, or a plain input image. Reading and decoding run in the pool. The result comes back on
 * the main thread to readFinished, where a ticket check drops every read but the latest. The
 * outcome is kept as a notice, an offered picture and its input strength; useAsInput later hands
 * these to the advanced form, and clearNotice drops them.
 */
#include "remix.h"

#include "advancedform.h"
#include "handoff.h"
#include "inputimagefile.h"
#include "modelmanager.h"
#include "navigator.h"
#include "pasteboard.h"
#include "photopickerdialog.h"
#include "picturetext.h"
#include "recipe.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QPointer>
#include <QSaveFile>

// Passed by value from the pool thread to the main thread, so it holds only its own copies.
struct Remix::Read {
    QString name;   // the file's name, for messages
    QString error;  // why it could not be used; empty when it can
    std::optional<QString> text;
    QImage picture; // as an input image
};

namespace {
// Created on first use by shared(); the destructor clears it so a deleted instance is never handed
// out.
Remix *sharedInstance = nullptr;
}

Remix::Remix(ModelManager &manager, Navigator &navigator, std::shared_ptr<PhotoPicker> picker,
             std::shared_ptr<Pasteboard> pasteboard, QObject *parent)
    : QObject(parent), m_manager(manager), m_navigator(navigator), m_picker(std::move(picker)),
      m_pasteboard(std::move(pasteboard))
{
}

Remix::~Remix()
{
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

Remix &Remix::shared()
{
    // Parenting to the application instance ties the shared object's lifetime to it.
    if (!sharedInstance)
        sharedInstance = new Remix(ModelManager::shared(), Navigator::shared(),
                                   PhotoPickerDialog::shared(), Pasteboard::general(),
                                   QCoreApplication::instance());
    return *sharedInstance;
}

Remix *Remix::create(QQmlEngine *, QJSEngine *)
{
    // CppOwnership keeps the QML engine from deleting the shared instance it is given.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void Remix::choose()
{
    if (!m_picker)
        return;
    // QPointer lets the callback do nothing if this object was deleted while the picker was open.
    QPointer<Remix> self(this);
    m_picker->present([self](const QString &file) {
        if (self)
            self->open(file);
    });
}

void Remix::open(const QUrl &file)
{
    open(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

void Remix::open(const QString &path)
{
    // Every open takes a new ticket; reading stays true while the latest read is pending, because
    // only that read's completion clears it.
    const quint64 ticket = ++m_ticket;
    setReading(true);
    QPointer<Remix> self(this);
    startInPool([self, path, ticket] {
        // This lambda uses only copied values; self is dereferenced only after the hop back to the
        // main thread.
        Read read{QFileInfo(path).fileName(), {}, {}, {}};
        const PictureText::Read text = PictureText::readFile(path, &read.error);
        // A file that reads without error but is not a picture is refused before any decoding.
        if (read.error.isEmpty() && !text.isPicture)
            read.error = QStringLiteral("%1 is not a picture.").arg(read.name);
        if (read.error.isEmpty()) {
            read.text = text.text;
            const InputImageFile input = InputImageFile::read(path);
            read.picture = input.image;
            read.error = input.error;
        }
        onMainThread([self, ticket, read] {
            if (self)
                self->readFinished(ticket, read);
        });
    });
}

bool Remix::paste()
{
    const Pasteboard::Picture picture = m_pasteboard->picture();
    if (!picture.file.isEmpty()) {
        open(picture.file);
        return true;
    }
    // Neither a file nor bytes means nothing was pasted, which the false return tells the caller.
    if (picture.bytes.isEmpty())
        return false;
    // A pasted picture is read like a file: it is kept as one.
    if (!m_pasted)
        m_pasted = std::make_unique<QTemporaryDir>();
    // The counter gives each paste its own file name, so a later paste does not write over the
    // file of an earlier read.
    QSaveFile file(QDir(m_pasted->path()).filePath(QStringLiteral("pasted-%1").arg(++m_pastedCount)));
    // A partial write counts as a failure; the message is sent and true is still returned, because
    // the pasteboard did hold a picture.
    if (!m_pasted->isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(picture.bytes) != picture.bytes.size() || !file.commit()) {
        emit message(QStringLiteral("The pasted picture could not be read."));
        return true;
    }
    open(file.fileName());
    return true;
}

void Remix::readFinished(quint64 ticket, const Read &read)
{
    // A read overtaken by a newer open is dropped entirely, leaving reading set for the newer one.
    if (ticket != m_ticket)
        return;
    setReading(false);
    if (!read.error.isEmpty()) {
        emit message(read.error);
        return;
    }
    QStringList notes;
    QString problem;
    const std::optional<Recipe> recipe = read.text ? Recipe::read(*read.text, &problem, &notes) : std::nullopt;
    // A missing recipe, or one with a blank prompt, makes the picture the input image directly.
    if (recipe && !recipe->prompt.trimmed().isEmpty()) {
        // The recipe's input strength, or 0.5 without one, is kept for a later useAsInput.
        setNotice(applied(*recipe, notes, nullptr), read.picture, recipe->inputStrength.value_or(0.5));
    } else {
        AdvancedForm(m_manager, m_navigator).useInput(read.picture, 0.5);
        // No picture is kept, because it already is the input image, so offersInput becomes false.
        setNotice(QStringLiteral("%1 had no settings to read: it is the input image.").arg(read.name),
                  QImage(), 0.5);
    }
    m_navigator.openAdvanced();
}

void Remix::apply(const Recipe &recipe, QStringList notes, QObject *screen)
{
    setNotice(applied(recipe, notes, screen), QImage(), 0.5);
    // Only the shared-model case navigates; when a screen is given, the view is left where it is.
    if (!screen)
        m_navigator.openAdvanced();
}

QString Remix::applied(const Recipe &recipe, QStringList notes, QObject *screen)
{
    // notes is this function's own copy, so notes added by the form show up in this notice without
    // touching the caller's list.
    AdvancedForm(m_manager, m_navigator, screen).applyRecipe(recipe, &notes);
    QString notice = QStringLiteral("Read: %1. The rest keeps its defaults.")
                         .arg(recipe.found().join(QStringLiteral(", ")));
    for (const QString &note : std::as_const(notes))
        notice += QLatin1Char('\n') + note;
    return notice;
}

void Remix::useAsInput(QObject *screen)
{
    if (m_picture.isNull())
        return;
    AdvancedForm(m_manager, m_navigator, screen).useInput(m_picture, m_inputStrength);
    // The notice is kept but the picture is dropped, so the offer disappears once it has been
    // used.
    setNotice(m_notice, QImage(), 0.5);
}

void Remix::clearNotice()
{
    setNotice(QString(), QImage(), 0.5);
}

void Remix::setNotice(const QString &notice, QImage picture, double inputStrength)
{
    m_notice = notice;
    m_picture = std::move(picture);
    m_inputStrength = inputStrength;
    emit noticeChanged();
}

void Remix::setReading(bool reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    emit readingChanged();
}
