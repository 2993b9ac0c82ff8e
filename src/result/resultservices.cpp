#include "resultservices.h"

#include "generationrequest.h"
#include "networkopera.h"
#include "stablediffusion.h"

ResultServices ResultServices::standard()
{
    ResultServices services;
    services.requestGeneration = [](const ModelPtr &model, Completion completion) {
        ::requestGeneration(model, std::move(completion));
    };
    services.enhanceImage = [](const QImage &picture, Completion completion) {
        StableDiffusion::shared().enhanceImage(picture, std::move(completion));
    };
    services.lookUpHosts = [](std::function<void(const QString &, int)> answer) {
        StableDiffusion::shared().lookUpHosts(
            [answer = std::move(answer)](const QString &host, int which) { answer(host, which); });
    };
    services.discoverHosts = [](const QString &generationHost) {
        StableDiffusion &client = StableDiffusion::shared();
        // The address just looked up is what discovery will store; taking it now lets the
        // request that follows go to the new host rather than fail again at the old one.
        client.hostURL = generationHost;
        client.discoverHosts();
    };
    services.hostURL = [] { return StableDiffusion::shared().hostURL; };
    services.cancelRunning = [] { StableDiffusion::shared().cancelRunning(); };
    services.observeProgress = [](QObject *context, std::function<void(const ProgressReport &)> handler) {
        QObject::connect(&StableDiffusion::shared(), &StableDiffusion::generationProgress, context, std::move(handler));
    };
    services.isConnected = [] { return NetworkOpera::shared().isConnected(); };
    return services;
}
