#pragma once

#include "journal.h"
#include "project.h"
#include "stablediffusion.h"

#include <functional>
#include <memory>

// The generation, upscale and edit requests of one project, kept in the journal from before each is sent until
// its picture is stored in the history: requestGeneration for work that must outlive the
// process. Used on the main thread.
class JournaledGeneration {
public:
    JournaledGeneration(std::shared_ptr<Journal> journal, ProjectPtr project,
                        QList<Constants::ThemePtr> themes,
                        StableDiffusion &service = StableDiffusion::shared());

    // Keeps the request (the project as it is now, the parameters composed once), then sends
    // it as requestGeneration does; it replaces a request kept for the same generation. The
    // completion sees the picture once it is kept too. A request that cannot be kept is still
    // sent (the reason goes to the log). A failure that waiting cannot mend ends the entry; any
    // other leaves it kept.
    void request(const ModelPtr &model, ServiceCompletion completion, QObject *context = nullptr);
    // Keeps the upscale of the generation's picture source (replacing an upscale kept for it),
    // then sends it; as request otherwise.
    void upscale(const ModelPtr &model, const QImage &source, ServiceCompletion completion,
                 QObject *context = nullptr);
    // An edit of the generation's picture, as the edit screen sends it.
    struct EditRequest {
        Journal::Kind kind = Journal::Kind::removal; // or restoration
        QImage picture;          // the picture edited
        QImage mask;             // removal: black where the object is, on white
        bool scaled = false;     // restoration: picture was scaled down to be sent
        QStringList stepsBefore; // the generation's later steps while picture is shown
        QSize generatedSize;     // the size its picture had before the first of them
    };
    // Keeps the edit (the project as it is now, the picture, the mask), then sends it through
    // send, with a completion that sees the answer once it is kept; a failure that waiting
    // cannot mend ends the entry. Returns the entry's id, empty when it could not be kept (it
    // is sent all the same).
    QString edit(const ModelPtr &model, const EditRequest &request,
                 const std::function<void(ServiceCompletion)> &send, ServiceCompletion completion);
    // Ends the entry with this id, when it is still kept.
    void end(const QString &entryId);
    // The project is stored in the history (pictures in imageDirectory) with the pictures that
    // came: every entry ends. Returns why an entry could not be ended.
    std::optional<QString> stored(const QString &imageDirectory = {});
    // The work is given up: the entries of the generation end (those of kind only, when
    // given), or with no generation given every entry.
    void discard(const ModelPtr &model = nullptr, std::optional<Journal::Kind> kind = std::nullopt);
    // Whether a request waits in the journal.
    bool kept() const { return !m_kept.empty(); }
    // Whether a request of model (of kind only, when given) waits in the journal.
    bool keeps(const ModelPtr &model, std::optional<Journal::Kind> kind = std::nullopt) const;
    // Takes over the entry of a generation restored from the journal (see RestoredWork).
    void adopt(const ModelPtr &model, Journal::ClaimPtr claim);
    // Sends the adopted entry of model that has no answer again as it was kept (a generation
    // with its seed among its parameters, an upscale or edit with its pictures); the picture
    // that comes is kept before the completion sees it.
    void sendAgain(const ModelPtr &model, ServiceCompletion completion, QObject *context = nullptr);
    // As sendAgain, for an adopted upscale or edit that no screen waits for: its picture is
    // also put into the generation, its step noted, before the completion sees it.
    void sendLaterStepAgain(const ModelPtr &model, ServiceCompletion completion, QObject *context = nullptr);

    // Whether a request that failed with status may succeed later unchanged: the service could
    // not be reached, or a gateway before it could not.
    static bool mendable(const ServiceStatus &status);
    // The picture's JPEG as received, or encoded from the picture when the service sent another
    // format.
    static QByteArray jpegOf(const QImage &picture, const QByteArray &received);

    // Records on the generation that its picture of size source was upscaled to size upscaled.
    static void noteUpscale(Model &model, QSize source, QSize upscaled);
    // The later step an edit notes once its answer (of size answered) is the picture.
    static QString editStep(Journal::Kind kind, bool scaled, QSize answered);

    // The journal of the work whose generation the edit screen opens on: handed by the screen
    // that opens it, taken by the edit screen for that generation (main thread only).
    static void handToEditor(const ModelPtr &model, std::shared_ptr<JournaledGeneration> journaled);
    static std::shared_ptr<JournaledGeneration> takeForEditor(const ModelPtr &model);

    // Puts what the entry kept into the generation: its input picture, and (with picture) its
    // answer when it came; an upscale or edit puts its answer with the step noted, or the
    // picture it was sent with. Returns whether the answer came.
    static bool attach(Journal &journal, const Journal::Claim &claim, const ModelPtr &model,
                       bool picture = true);

    // A kept request's way back: the project as it was when sent, the picture in place when it
    // came, or no picture there and the status of the failure.
    using Resumed = std::function<void(ProjectPtr project, ModelPtr model, ServiceStatus status)>;
    // Sends a kept request again, unless its answer is kept already, and puts the picture (as
    // the service sent it) into its generation, as attach does. imageDirectory: where the history keeps the
    // pictures that the project's other generations name.
    static void resume(Journal &journal, const Journal::Claim &claim, const QString &imageDirectory,
                       const QList<Constants::ThemePtr> &themes, Resumed resumed,
                       QObject *context = nullptr,
                       StableDiffusion &service = StableDiffusion::shared());

private:
    std::shared_ptr<Journal> m_journal;
    ProjectPtr m_project;
    QList<Constants::ThemePtr> m_themes;
    StableDiffusion &m_service;
    struct Kept {
        const Model *generation; // generations copied by "again" share their id
        Journal::ClaimPtr claim;
    };
    std::optional<QString> end(std::vector<Kept>::iterator kept);
    // Holds the entry just kept for model, or logs why the request could not be kept (failure);
    // returns the entry, or null.
    const Journal::Claim *hold(const ModelPtr &model, Journal::ClaimPtr claim, const QString &failure);
    // The completion of a request kept as entry: keeps its answer, or ends it on a failure that
    // waiting cannot mend.
    ServiceCompletion keeping(const Journal::Claim *entry, ServiceCompletion completion);
    std::vector<Kept>::iterator find(const ModelPtr &model, bool unanswered = false);
    std::vector<Kept> m_kept;
    std::shared_ptr<int> m_alive = std::make_shared<int>(); // outcomes after its end are passed on only
};
