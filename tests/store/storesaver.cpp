// A process saving a history, for tests that need a second process or process-wide limits.
//   storesaver crash FOLDER          saves over and over (new projects, changed pictures,
//                                    deletions) until killed; prints "ready" after the first save
//   storesaver add FOLDER COUNT TAG  loads once, then saves COUNT new projects one by one, each
//                                    with prompt "TAG <n>"
//   storesaver repaint FOLDER BYTES  under a file-size limit of BYTES, gives the first project a
//                                    new picture and saves it
// The last two exit 0 when every save reached the disk, else 1 with the reason on stderr.
#include "historystore.h"

#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace
{
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRandomGenerator::global()->generate()));
    return image;
}

// Noise does not compress: its JPEG is large.
QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, QRandomGenerator::global()->generate());
    return image;
}

ProjectPtr newProject(const QString &prompt, bool withInput)
{
    auto project = Project::create();
    auto model = Model::create();
    model->prompt = prompt;
    model->setImageOutput(picture(160, 120));
    if (withInput)
        model->imageInput = std::make_shared<ModelImageInput>(picture(160, 120), 0.5);
    project->re_generate.append(model);
    return project;
}

[[noreturn]] void crash(HistoryStore &store)
{
    QList<ProjectPtr> history = store.loadHistory();
    auto *random = QRandomGenerator::global();
    for (int round = 0;; ++round) {
        const int action = history.size() < 3 ? 0 : random->bounded(3);
        if (action == 0) {
            history.prepend(newProject(QString(), random->bounded(2)));
            store.saveHistory(history.first(), history);
        } else if (action == 1) {
            const ProjectPtr &project = history.at(random->bounded(int(history.size())));
            project->re_generate.first()->setImageOutput(picture(160, 120));
            store.saveHistory(project, history);
        } else {
            history.removeAt(random->bounded(int(history.size())));
            store.saveHistory(nullptr, history);
        }
        if (history.size() > 8)
            history.removeLast();
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

int report(const std::optional<QString> &failure)
{
    if (!failure)
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(*failure));
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    const QString &mode = arguments.at(1);
    const QString &folder = arguments.at(2);
    auto preferences = std::make_shared<SettingsPreferencesStore>(folder + "/preferences.json");
    preferences->setValue("isGetPreviousVerData", true);
    HistoryStore store(folder + "/Dreamloom", preferences,
                       [] { return QList<Constants::ThemePtr>(); });
    if (mode == "crash")
        crash(store);
    if (mode == "add" && arguments.size() == 5) {
        QList<ProjectPtr> history = store.loadHistory();
        for (int n = 0; n < arguments.at(3).toInt(); ++n) {
            history.prepend(newProject(QStringLiteral("%1 %2").arg(arguments.at(4)).arg(n), n % 2));
            if (const auto failure = store.saveHistory(history.first(), history))
                return report(failure);
        }
        return 0;
    }
    if (mode == "repaint" && arguments.size() == 4) {
        QList<ProjectPtr> history = store.loadHistory();
        if (history.isEmpty())
            return 2;
        // Beyond the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = arguments.at(3).toULongLong();
        const rlimit fileSize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            return 2;
        history.first()->re_generate.first()->setImageOutput(noise(512));
        return report(store.saveHistory(history.first(), history));
    }
    return 2;
}
