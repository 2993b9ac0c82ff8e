#pragma once

#include "journal.h"
#include "loadingprogress.h"
#include "modelmanager.h"
#include "picturefile.h"
#include "regenerationstrip.h"
#include "resultalertstack.h"
#include "resultservices.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class JournaledGeneration;
class WaitingRequests;
class SaveMenu;
class PhotoLibrary;
class ShareSheet;

// The result screen: shows the open project's current generation and runs every generation,
// upscale and delete of it, and the save-or-discard decision when the user leaves.
// The project is captured when the screen is created; the view calls appear() once shown.
class Result : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false") // Mode and ZoomOpenType share names
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString restorationIdentifier READ restorationIdentifier NOTIFY modeChanged)
    Q_PROPERTY(QRectF rect READ rect WRITE setRect NOTIFY rectChanged)
    Q_PROPERTY(ZoomOpenType zoomType READ zoomType NOTIFY zoomTypeChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool hasProject READ hasProject CONSTANT)
    Q_PROPERTY(bool needDismiss READ needDismiss NOTIFY needDismissChanged)
    Q_PROPERTY(bool isFlicker READ isFlicker NOTIFY flickerChanged)
    Q_PROPERTY(QImage flickerFront READ flickerFront NOTIFY flickerChanged)
    Q_PROPERTY(QImage flickerBack READ flickerBack NOTIFY flickerChanged)
    Q_PROPERTY(int flickerFrame READ flickerFrame NOTIFY flickerChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
    Q_PROPERTY(double blurRadius READ blurRadius NOTIFY blurRadiusChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY pictureChanged)
    Q_PROPERTY(QString fileSizeText READ fileSizeText NOTIFY fileSizeTextChanged)
    Q_PROPERTY(QString promptText READ promptText NOTIFY pictureChanged)
    Q_PROPERTY(bool canUpscale READ canUpscale NOTIFY toolsChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY toolsChanged)
    Q_PROPERTY(bool favourite READ favourite NOTIFY favouriteChanged)
    Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY cancelVisibleChanged)
    // The current generation's request (its generation or its upscale) waits for a connection.
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    Q_PROPERTY(RegenerationStrip *strip READ strip CONSTANT)
    Q_PROPERTY(ResultAlertStack *alerts READ alerts CONSTANT)
    Q_PROPERTY(LoadingProgress *progress READ progress CONSTANT)
    Q_PROPERTY(PictureFile *pictureFile READ pictureFile CONSTANT)
    // The screen closed by finishing the onboarding (not by going back to it).
    Q_PROPERTY(bool onboardingFinished READ onboardingFinished NOTIFY stateChanged)
public:
    // Resumed: the unsaved work of a run that ended, as the journal kept it.
    enum class Mode { Generate = 0, Onboarding = 1, Art = 2, Discover = 3, Resumed = 4 };
    Q_ENUM(Mode)
    enum class ZoomOpenType { Art, Discover };
    Q_ENUM(ZoomOpenType)
    enum class State { Opening, Generating, Showing, Failed, Closed };
    Q_ENUM(State)
    // How the screen leaves: popped from the navigation stack, dismissed, or shrunk back into
    // the rectangle it was opened from.
    enum class CloseStyle { Pop, Dismiss, ShrinkIntoRect };
    Q_ENUM(CloseStyle)

    static constexpr double BLUR = 30;
    static constexpr int flickerMilliseconds = 150;
    // On first appearance the loading look shows at once and its loop starts this much later.
    static constexpr int loopDelayMilliseconds = 200;
    static constexpr int blurStepMilliseconds = 1000 / 60;
    static constexpr int cancelDelayMilliseconds = 3000;
    static constexpr int ratingMilliseconds = 5000;

    struct Dependencies {
        ResultServices services;
        std::shared_ptr<PhotoLibrary> photoLibrary;
        std::shared_ptr<ShareSheet> shareSheet;
        QString dataDirectory; // where "Sample.jpeg" is written
        std::function<void(QObject *presenter)> ratingCheck; // the rating prompt (may be empty)
        std::function<void()> markOnboarded; // records that the onboarding is finished
        // Keeps the screen's generation requests until their pictures are saved (may be empty).
        std::shared_ptr<Journal> journal;
        QString imageDirectory; // where the history keeps its pictures
        // Holds kept requests that could not reach the service until a connection comes (may be
        // empty: such a request fails).
        WaitingRequests *waiting = nullptr;
    };

    // The app's screen: the shared state, the real services and the platform's library/sheet.
    explicit Result(QObject *parent = nullptr);
    Result(ModelManager &manager, Dependencies dependencies, QObject *parent = nullptr);
    ~Result() override;

    static Dependencies standardDependencies();

    Mode mode() const { return m_mode; }
    // The mode the screen was opened in; set once, before appear().
    void setMode(Mode mode);
    QString restorationIdentifier() const;
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &rect);
    ZoomOpenType zoomType() const { return m_zoomType; }
    ZoomOpenType zoomTypeConst() const { return m_zoomTypeConst; }
    State state() const { return m_state; }
    bool hasProject() const { return m_project != nullptr; }
    const ProjectPtr &project() const { return m_project; }
    bool favourite() const { return m_project && m_project->favourite; }
    bool needDismiss() const { return m_needDismiss; }
    std::optional<bool> isCreateNew() const { return m_isCreateNew; }
    bool isFlicker() const { return m_isFlicker; }
    QImage flickerFront() const;
    QImage flickerBack() const;
    int flickerFrame() const { return m_flickerFrame; }
    QImage picture() const { return m_picture; }
    double blurRadius() const { return m_blurRadius; }
    QString sizeText() const;
    QString fileSizeText() const { return m_fileSizeText; }
    QString promptText() const;
    bool canUpscale() const { return m_canUpscale; }
    bool canDelete() const { return m_canDelete; }
    bool cancelVisible() const { return m_cancelVisible; }
    bool waiting() const;
    bool ratingPending() const { return m_ratingTimer.isActive(); }
    bool onboardingFinished() const { return m_onboardingFinished; }
    bool loopRunning() const { return m_flickerTimer.isActive(); }
    RegenerationStrip *strip() const { return m_strip; }
    ResultAlertStack *alerts() const { return m_alerts; }
    // The service's reports on the generation the screen waits for.
    LoadingProgress *progress() const { return m_progress; }
    // The shown picture as a file with its recipe, for dragging out.
    PictureFile *pictureFile() const { return m_pictureFile; }

    // First appearance (handled once).
    Q_INVOKABLE void appear();
    // The screen's actions, named after its controls.
    Q_INVOKABLE void again() { regenerate(true, false); }
    Q_INVOKABLE void tryPrompt() { regenerate(true, false); }
    Q_INVOKABLE void upscale();
    Q_INVOKABLE void deleteModel();
    Q_INVOKABLE void editImage();
    Q_INVOKABLE void adjust();
    Q_INVOKABLE void copyProm();
    // The star: a saved project is saved with it at once, a new one when it is saved.
    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void copyProm2() { copyProm(); }
    // "Copy recipe": the current generation's prompt and settings line, as pictures carry it.
    Q_INVOKABLE void copyRecipe();
    Q_INVOKABLE void doneHistory();
    Q_INVOKABLE void close();
    Q_INVOKABLE void cancel();
    // Leaves the screen while its request waits: the request waits on, and the project is saved
    // into the history once nothing of it waits any more.
    Q_INVOKABLE void keepWaiting();
    // Asks, as "Done" does, whether to save the first picture, then ends the onboarding.
    Q_INVOKABLE void finishOnboarding();
    Q_INVOKABLE void save(const QRectF &anchor = {});
    // "Share": the share sheet for the current picture, anchored at the tapped control.
    Q_INVOKABLE void share(const QRectF &anchor = {});
    // Generates the current generation again (addNew: as a new generation at position 0).
    // The advanced settings call it with (false, true) after editing the current generation.
    Q_INVOKABLE void regenerate(bool addNew, bool keepSeed);

signals:
    void modeChanged();
    void rectChanged();
    void zoomTypeChanged();
    void stateChanged();
    void needDismissChanged();
    void flickerChanged();
    void pictureChanged();
    void favouriteChanged();
    void blurRadiusChanged();
    void fileSizeTextChanged();
    void toolsChanged();
    void cancelVisibleChanged();
    void waitingChanged();
    // The view leaves the screen this way.
    void closeRequested(Result::CloseStyle style, bool animated);
    void editRequested();
    void advancedRequested();
    void toastRequested(const QString &text);

private:
    struct Failure {
        QString message;
        QString detail; // the service's reason, when it gave one
        bool offerTryAgain = false;
        bool editPrompt = false; // second choice "Edit Prompt" rather than "Cancel"
    };

    // sendKept: the request the journal kept for the current generation, as it was.
    void startGeneration(bool createNew, bool sendKept = false);
    // The work of a run that ended: its entries taken over, what had not come back sent again.
    void resumeWork();
    // Saves the project; the journal's entries for it end once it is on the disk.
    void saveProject();
    static void saveProject(ModelManager &manager, const ProjectPtr &project,
                            std::shared_ptr<JournaledGeneration> journaled, const QString &imageDirectory);
    // Where the outcome of the current generation's request goes.
    ServiceCompletion outcomeHandler(quint64 ticket, const ModelPtr &model, bool createNew);
    // A request of kind kept in the journal that could not reach the service waits for a
    // connection; completion gets the outcome of its next sending. False when it cannot wait.
    bool waitForConnection(const ModelPtr &model, Journal::Kind kind, const ServiceStatus &status,
                           ServiceCompletion completion);
    void generationOutcome(quint64 ticket, const ModelPtr &model, std::optional<QImage> image,
                           const ServiceStatus &status, bool createNew);
    Failure failureFor(const ServiceStatus &status) const;
    void recheckHosts(quint64 ticket, std::function<void()> sameHost, bool createNew);
    void showFailure(const Failure &failure);
    void startUpscale(const QImage &source);
    // Where the outcome of the upscale of source goes.
    ServiceCompletion upscaleHandler(quint64 ticket, const ModelPtr &model, const QImage &source);
    void upscaleOutcome(quint64 ticket, const ModelPtr &model, const QImage &source,
                        std::optional<QImage> image, const ServiceStatus &status);
    // An upscale the screen no longer steers: a generation without a picture takes the larger
    // one, or gets source back.
    static void placeUpscale(Model &model, const QImage &source, std::optional<QImage> upscaled);
    void showUpscaleFailure(const QImage &source, const QString &reason);
    void giveTakenPictureBack();
    // The save-or-discard card; then runs after the choice (not after its close control).
    void askToSave(std::function<void()> then);
    void endOnboarding();
    void modelChange(const Notification &notification);

    void enterLoading();
    void flickerTick();
    void reveal();
    void showCurrent();
    void updateTools();
    void setPicture(const QImage &picture);
    void setState(State state);
    void setNeedDismiss(bool value);
    void setCancelVisible(bool value);
    void setZoomType(ZoomOpenType type);
    void dismiss(bool animated);

    void startFlicker();
    void blurTick();
    void refreshFileSize();

    ModelManager &m_manager;
    Dependencies m_dependencies;
    ResultServices &m_services = m_dependencies.services;
    ProjectPtr m_project;
    Mode m_mode = Mode::Generate;
    ZoomOpenType m_zoomType = ZoomOpenType::Art;
    ZoomOpenType m_zoomTypeConst = ZoomOpenType::Art;
    QRectF m_rect;
    State m_state = State::Opening;
    bool m_didLoad = false;
    bool m_needDismiss = true;
    std::optional<bool> m_isCreateNew;
    quint64 m_ticket = 0; // the request whose outcome the screen is waiting for
    // The generation "again" inserted, until it has a picture: cancel takes it out again.
    ModelPtr m_inserted;
    // The picture a regeneration in place or an upscale took from its generation, until the
    // new one arrives: cancel gives it back.
    struct Taken {
        ModelPtr model;
        QImage picture;
    };
    std::optional<Taken> m_taken;

    bool m_isFlicker = false;
    int m_flickerFrame = 0;
    QTimer m_flickerTimer;
    QTimer m_loopDelayTimer;
    bool m_rateAfterReveal = false; // a new picture is being revealed: the rating timer follows
    QTimer m_blurTimer;
    QTimer m_cancelTimer;
    QTimer m_ratingTimer;
    bool m_onboardingFinished = false;
    double m_blurRadius = 0;
    bool m_cancelVisible = false;

    QImage m_picture;
    QString m_fileSizeText;
    bool m_canUpscale = false;
    bool m_canDelete = false;

    std::shared_ptr<JournaledGeneration> m_journaled;
    ModelPtr m_waitingModel; // the generation whose request was last left waiting
    Journal::Kind m_waitingKind = Journal::Kind::generation; // and what that request asks for
    RegenerationStrip *m_strip;
    ResultAlertStack *m_alerts;
    SaveMenu *m_saveMenu;
    LoadingProgress *m_progress;
    PictureFile *m_pictureFile;
};
