// Saves the history in the given folder over and over (new projects, changed pictures,
// deletions) until it is killed. Prints "ready" once the first save is done.
#include "historystore.h"

#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without a folder argument the program exits with code 2.
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    auto preferences = std::make_shared<SettingsPreferencesStore>(folder + "/preferences.json");
    HistoryStore store(folder + "/Dreamloom", preferences, [] { return QList<Constants::ThemePtr>(); });
    // The saved history is loaded so each run continues from what earlier, killed runs left
    // behind.
    QList<ProjectPtr> history = store.loadHistory();
    auto *random = QRandomGenerator::global();
    auto picture = [random] {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(random->generate()));
        return image;
    };
    for (int round = 0;; ++round) {
        // Below three projects the program always adds one. Otherwise it picks add, change or
        // delete with equal chance, so the later bounded index calls always see a non-empty list.
        const int action = history.size() < 3 ? 0 : random->bounded(3);
        if (action == 0) {
            auto project = Project::create();
            auto model = Model::create();
            model->setImageOutput(picture());
            if (random->bounded(2))
                model->imageInput = std::make_shared<ModelImageInput>(picture(), 0.5);
            project->re_generate.append(model);
            history.prepend(project);
            store.saveHistory(project, history);
        } else if (action == 1) {
            const ProjectPtr &project = history.at(random->bounded(int(history.size())));
            // Every project made here gets one generation, so first() always exists.
            project->re_generate.first()->setImageOutput(picture());
            store.saveHistory(project, history);
        } else {
            history.removeAt(random->bounded(int(history.size())));
            // No single project changed here, only the list.
            store.saveHistory(nullptr, history);
        }
        // The trim is kept in memory only; it reaches the file with the next save.
        if (history.size() > 8)
            history.removeLast();
        if (round == 0) {
            // The flush pushes "ready" through the pipe at once, so the parent's waitForReadyRead
            // sees it.
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
