// A process that keeps one generation request in the journal and kills itself (SIGKILL) at a
// given step, for tests that relaunch after it:
//   journalrequester STEP DATA_DIR DEPLOYMENT_FILE PROMPT
// STEP: "before-send" (the entry is on disk, nothing was sent), "answered" (the picture came
// and is kept, the history does not have it), "stored" (the history has it, the entry is
// still there), "upscaling" (the picture came and its upscale is kept and sent), "upscaled"
// (the upscaled picture came and is kept), "removing" (the picture came and the removal of the
// object under objectMask() is kept and sent) or "removed" (its answer came and is kept). Exits 1 with the reason on stderr when it cannot get
// that far.
#include "catalogue.h"
#include "composition.h"
#include "deploymentsettings.h"
#include "historycodec.h"
#include "historystore.h"
#include "journaledgeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <csignal>
#include <cstdio>

namespace
{
int fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

// Black where the object to remove is, on white.
QImage objectMask(QSize size)
{
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter(&mask).fillRect(QRect(QPoint(), size / 4).translated(size.width() / 2, size.height() / 2), Qt::black);
    return mask;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5)
        return fail(QStringLiteral("usage: journalrequester STEP DATA_DIR DEPLOYMENT_FILE PROMPT"));
    const QString &step = arguments.at(1);
    const QString &dataDirectory = arguments.at(2);
    QString error;
    const std::optional<DeploymentSettings> settings = DeploymentSettings::fromFile(arguments.at(3), &error);
    if (!settings)
        return fail(error);
    StableDiffusion &service = StableDiffusion::shared();
    service.configure(*settings);
    service.hostURL = service.enhanceHostURL = settings->configHost; // the local service announces itself

    auto project = Project::create();
    auto model = Model::create();
    model->prompt = arguments.at(4);
    model->isSeedRandom = true; // the seed is drawn when the request is composed
    project->re_generate.append(model);
    const QList<Constants::ThemePtr> themes = Catalogue::shared().themes();
    QDir().mkpath(dataDirectory); // as the app makes it at start
    auto journal = std::make_shared<Journal>(dataDirectory);

    if (step == QLatin1String("before-send")) {
        if (!journal->add(HistoryCodec::encodeProject(*project, themes), 0, composeParameters(*model), {}, &error))
            return fail(error);
        std::raise(SIGKILL);
    }
    JournaledGeneration generation(journal, project, themes, service);
    generation.request(model, [&](std::optional<QImage> image, const ServiceStatus &status) {
        if (!image) {
            QCoreApplication::exit(fail(QStringLiteral("no picture: status %1").arg(status.code)));
            return;
        }
        if (step == QLatin1String("stored")) {
            model->setImageOutput(image);
            auto preferences = std::make_shared<SettingsPreferencesStore>(dataDirectory + "/preferences.json");
            preferences->setValue("isGetPreviousVerData", true);
            HistoryStore store(dataDirectory, preferences, [&] { return themes; });
            QList<ProjectPtr> history = store.loadHistory();
            history.prepend(project);
            if (const auto failure = store.saveHistory(project, history)) {
                QCoreApplication::exit(fail(*failure));
                return;
            }
        }
        const bool upscales = step.startsWith(QLatin1String("upscal"));
        if (upscales || step.startsWith(QLatin1String("remov"))) {
            model->setImageOutput(image);
            ServiceCompletion answered = [&](std::optional<QImage> later, const ServiceStatus &status) {
                if (!later) {
                    QCoreApplication::exit(fail(QStringLiteral("no later picture: status %1").arg(status.code)));
                    return;
                }
                std::raise(SIGKILL);
            };
            if (upscales) {
                generation.upscale(model, *image, std::move(answered));
            } else {
                const QImage mask = objectMask(image->size());
                generation.edit(model, {.kind = Journal::Kind::removal, .picture = *image, .mask = mask,
                                        .generatedSize = image->size()},
                                [&, picture = *image, mask](ServiceCompletion completion) {
                                    service.removeObject(picture, mask, std::move(completion));
                                },
                                std::move(answered));
            }
            if (step == QLatin1String("upscaled") || step == QLatin1String("removed"))
                return;
        }
        std::raise(SIGKILL);
    });
    return QCoreApplication::exec();
}
