#pragma once

#include "journaledgeneration.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class NetworkOpera;
class StableDiffusion;

// Generation, upscale and edit requests that the journal keeps while they wait for a connection: each
// is sent again, as it was kept, when the connectivity monitor reports a path. The work of a
// screen that has gone is finished here. Used on the main thread.
class WaitingRequests : public QObject {
    Q_OBJECT
public:
    // A reported path first asks the configuration host where the services are now (they may
    // not have been reached at start), then sends.
    WaitingRequests(NetworkOpera &network, StableDiffusion &service, QObject *parent = nullptr);
    static WaitingRequests &shared(); // over the app's connectivity monitor

    // The request of model, kept by journaled, waits; completion gets the outcome of its next
    // sending.
    void wait(std::shared_ptr<JournaledGeneration> journaled, const ModelPtr &model,
              ServiceCompletion completion);
    // Stops waiting for the request of model, or with none for every request of journaled; their
    // entries stay the caller's to end.
    void forget(const JournaledGeneration *journaled, const ModelPtr &model = nullptr);
    // The screen of journaled's work has gone and left its waiting requests here: they wait on
    // (again after a sending that could not reach the service, which their completions do not
    // see), and finished runs once none of them waits or is on its way.
    void finishWithout(std::shared_ptr<JournaledGeneration> journaled, std::function<void()> finished);

    bool waits(const ModelPtr &model) const;
    int count() const { return int(m_waiting.size()); }
    // Sends every waiting request again (the monitor reported a path).
    void sendAll();

signals:
    void countChanged();

private:
    struct Waiting {
        std::shared_ptr<JournaledGeneration> journaled;
        ModelPtr model;
        ServiceCompletion completion;
    };
    struct Unattended {
        std::shared_ptr<JournaledGeneration> journaled;
        std::function<void()> finished;
        int onTheWay = 0;
    };
    std::vector<Unattended>::iterator unattended(const JournaledGeneration *journaled);
    void outcome(Waiting waiting, std::optional<QImage> image, const ServiceStatus &status);

    StableDiffusion &m_service;
    std::vector<Waiting> m_waiting;
    std::vector<Unattended> m_unattended;
};
