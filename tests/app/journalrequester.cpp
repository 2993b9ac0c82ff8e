// A process that keeps one generation request in the journal and kills itself (SIGKILL) at a
// given step, for tests that relaunch after it:
//   journalrequester STEP DATA_DIR DEPLOYMENT_FILE PROMPT
// STEP: "before-send" (the entry is on disk, nothing was sent), "answered" (the picture came
// and is kept, the history does not have it), "stored" (the history has it, the entry is
// still there), "upscaling" (the picture came and its upscale is kept and sent) or "upscaled"
// (the upscaled picture came and is kept). Exits 1 with the reason on stderr when it cannot get
// that far.
#include "catalogue.h"
#include "composition.h"
#include "deploymentsettings.h"
#include "historycodec.h"
#include "historystore.h"
#include "journaledgeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>

namespace
{
int fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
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
        if (step.startsWith(QLatin1String("upscal"))) {
            model->setImageOutput(image);
            generation.upscale(model, *image, [&](std::optional<QImage> upscaled, const ServiceStatus &status) {
                if (!upscaled) {
                    QCoreApplication::exit(fail(QStringLiteral("no upscale: status %1").arg(status.code)));
                    return;
                }
                std::raise(SIGKILL);
            });
            if (step == QLatin1String("upscaled"))
                return;
        }
        std::raise(SIGKILL);
    });
    return QCoreApplication::exec();
}
