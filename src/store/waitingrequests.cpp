/*
 * Keeps requests that wait for a connection and resends them together. A reported path makes the
 * service look up both hosts, and the second answer triggers sendAll, which hands each entry to
 * its journal's sendAgain. Results return through outcome, which passes them to the entry's
 * completion unless finishWithout registered that journal. For such a journal, a mendable failure
 * puts the entry back to wait, and finished runs once nothing of the journal is sent or waiting.
 */
#include "waitingrequests.h"

#include "networkopera.h"
#include "stablediffusion.h"

#include <QPointer>

#include <algorithm>

WaitingRequests::WaitingRequests(NetworkOpera &network, StableDiffusion &service, QObject *parent)
    : QObject(parent), m_service(service)
{
    connect(&network, &NetworkOpera::pathReported, this, [this](bool connected) {
        if (!connected || m_waiting.empty())
            return;
        // Both hosts: generations go to one, upscales to the other.
        m_service.lookUpHosts(
            [this, answers = std::make_shared<int>(0)](const QString &host, int which) {
                // An answer equal to the normalized empty host leaves the current URL; which 0
                // sets the generation host, any other value the upscale host.
                if (host != StableDiffusion::normalizeHost({}))
                    (which == 0 ? m_service.hostURL : m_service.enhanceHostURL) = host;
                // The counter is shared by copies of the callback, so sending starts on the second
                // answer, whatever either answer held.
                if (++*answers == 2)
                    sendAll();
            },
            this);
    });
}

WaitingRequests &WaitingRequests::shared()
{
    static WaitingRequests instance(NetworkOpera::shared(), StableDiffusion::shared());
    return instance;
}

void WaitingRequests::wait(std::shared_ptr<JournaledGeneration> journaled, const ModelPtr &model,
                           ServiceCompletion completion)
{
    // Forgetting first keeps one entry per journal and model: waiting again replaces the older
    // entry, whose completion is destroyed without being called.
    forget(journaled.get(), model);
    m_waiting.push_back({std::move(journaled), model, std::move(completion)});
    emit countChanged();
}

void WaitingRequests::forget(const JournaledGeneration *journaled, const ModelPtr &model)
{
    const auto gone = std::remove_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) {
        return w.journaled.get() == journaled && (!model || w.model == model);
    });
    if (gone == m_waiting.end())
        return;
    m_waiting.erase(gone, m_waiting.end());
    emit countChanged();
}

void WaitingRequests::finishWithout(std::shared_ptr<JournaledGeneration> journaled,
                                    std::function<void()> finished)
{
    // finished can only run from outcome, so it waits until some sent request of journaled comes
    // back.
    m_unattended.push_back({std::move(journaled), std::move(finished)});
}

bool WaitingRequests::waits(const ModelPtr &model) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) { return w.model == model; });
}

std::vector<WaitingRequests::Unattended>::iterator WaitingRequests::unattended(const JournaledGeneration *journaled)
{
    return std::find_if(m_unattended.begin(), m_unattended.end(),
                        [&](const Unattended &u) { return u.journaled.get() == journaled; });
}

void WaitingRequests::sendAll()
{
    if (m_waiting.empty())
        return;
    // The list is emptied before sending, so entries that wait again go into a fresh list and are
    // not resent in this pass.
    std::vector<Waiting> sending = std::exchange(m_waiting, {});
    emit countChanged();
    QPointer<WaitingRequests> self(this);
    for (Waiting &waiting : sending) {
        if (auto left = unattended(waiting.journaled.get()); left != m_unattended.end())
            ++left->onTheWay;
        const std::shared_ptr<JournaledGeneration> journaled = waiting.journaled;
        const ModelPtr model = waiting.model;
        journaled->sendAgain(model, [self, waiting = std::move(waiting)](std::optional<QImage> image,
                                                                         ServiceStatus status) mutable {
            // Once this object is gone, the completion still gets the result directly.
            if (self)
                self->outcome(std::move(waiting), std::move(image), status);
            else
                waiting.completion(std::move(image), status);
        });
    }
}

void WaitingRequests::outcome(Waiting waiting, std::optional<QImage> image, const ServiceStatus &status)
{
    if (unattended(waiting.journaled.get()) == m_unattended.end()) {
        waiting.completion(std::move(image), status); // the screen decides
        return;
    }
    // With no screen, a request that still cannot reach the service waits again: its completion
    // sees only how it ends.
    if (!image && JournaledGeneration::mendable(status) && waiting.journaled->keeps(waiting.model)) {
        // The completion never sees this failure: the entry waits again and no longer counts as on
        // its way.
        --unattended(waiting.journaled.get())->onTheWay;
        m_waiting.push_back(std::move(waiting));
        emit countChanged();
        return;
    }
    waiting.completion(std::move(image), status);
    // The entry is looked up again after the completion, which may have changed the vectors.
    // Example: with onTheWay 2, a mendable failure waits again (1), then a success reaches 0, but
    // the waiting entry keeps finished from running.
    const auto left = unattended(waiting.journaled.get());
    --left->onTheWay;
    const bool waitsStill = std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) {
        return w.journaled == left->journaled;
    });
    if (left->onTheWay > 0 || waitsStill)
        return;
    // finished is moved out before erase destroys the entry and is called after it, so the journal
    // is no longer unattended when finished runs.
    const std::function<void()> finished = std::move(left->finished);
    m_unattended.erase(left);
    finished();
}
