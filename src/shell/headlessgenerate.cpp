#include "headlessgenerate.h"

#include "generationrequest.h"
#include "historystore.h"
#include "home.h"
#include "homepromptsearch.h"
#include "modelmanager.h"
#include "navigator.h"
#include "networkopera.h"
#include "pasteboard.h"
#include "stablediffusion.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTimer>

namespace {
constexpr int jpegQuality = 95;

bool writeJpeg(const QImage &picture, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(picture)) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The message the result screen shows for a failed generation.
QString failureMessage(int status)
{
    if (status == 403)
        return QStringLiteral(
            "The result image contains NSFW content. Please try again or edit your prompt.");
    return NetworkOpera::shared().isConnected() ? QStringLiteral("Unknown Error")
                                                : QStringLiteral("No internet connection.");
}


// A person types for a while after launch, long enough for the launch's endpoint discovery to
// answer; here the request would be sent at once, so the generation host is looked up first.
void waitForGenerationHost(StableDiffusion &service)
{
    constexpr int patienceMs = 15000;
    if (!service.hostURL.isEmpty())
        return;
    QEventLoop known;
    service.lookUpHosts(
        [&](const QString &host, int which) {
            if (which != 0)
                return;
            if (service.hostURL.isEmpty())
                service.hostURL = host;
            known.quit();
        },
        &known);
    QTimer::singleShot(patienceMs, &known, &QEventLoop::quit);
    known.exec();
}
} // namespace

HeadlessGenerate::HeadlessGenerate(ModelManager &manager, Navigator &navigator, QTextStream &out,
                                   QTextStream &err)
    : m_manager(manager), m_navigator(navigator), m_out(out), m_err(err)
{
}

HeadlessGenerate::Status HeadlessGenerate::run(const Request &request)
{
    // Typing the prompt: the prompt view keeps the 500-character rule.
    HomePromptSearch promptView(m_manager, std::make_shared<MemoryPasteboard>());
    promptView.load();
    if (!promptView.edit(request.prompt)) {
        m_err << "The prompt is longer than 500 characters.\n";
        return refused;
    }

    QEventLoop loop;
    ProjectPtr project;
    QString failure;
    StableDiffusion &service = StableDiffusion::shared();
    std::function<void()> generate = [&] {
        const ModelPtr model = project->currentModel();
        requestGeneration(model, [&, model](std::optional<QImage> image, int status) {
            if (image) {
                model->setImageOutput(image);
                loop.exit(written);
                return;
            }
            // A moved service is found again and asked again; otherwise the failure stands.
            const QString message = failureMessage(status);
            service.lookUpHosts([&, message](const QString &host, int which) {
                if (which != 0)
                    return;
                if (host != service.hostURL) {
                    service.hostURL = host;
                    service.discoverHosts();
                    generate();
                } else {
                    failure = message;
                    loop.exit(failed);
                }
            }, &loop);
        }, &loop);
    };
    QObject::connect(&m_navigator, &Navigator::resultRequested, &loop, [&] {
        project = m_manager._openProject;
        generate();
    });

    waitForGenerationHost(service);
    Home home(m_manager, m_navigator);
    QObject::connect(&home, &Home::message, &loop, [&](const QString &text) { failure = text; });
    if (!home.generate() || loop.exec() != written) {
        m_err << failure << '\n';
        return failed;
    }
    if (request.save) {
        m_manager.saveProject(project);
        m_manager.waitForSaves();
    }
    return report(request, project);
}
HeadlessGenerate::Status HeadlessGenerate::report(const Request &request, const ProjectPtr &project)
{
    const ModelPtr model = project->currentModel();
    if (request.save) {
        const auto store = HistoryStore::shared();
        m_out << "Saved into the history: "
              << (model->imageOutputName ? QDir(store->imageDirectory()).filePath(*model->imageOutputName)
                                         : store->historyFilePath())
              << '\n';
    }
    if (request.save && request.outFile.isEmpty())
        return written;
    const QString path = QFileInfo(request.outFile.isEmpty()
                                       ? QStringLiteral("dreamloom-%1.jpeg").arg(project->id)
                                       : request.outFile)
                             .absoluteFilePath();
    QString error;
    if (!writeJpeg(model->imageOutput().value_or(QImage()), path, &error)) {
        m_err << "Cannot write " << path << ": " << error << '\n';
        return failed;
    }
    m_out << "Wrote the picture to " << path << '\n';
    return written;
}
