/*
 * Sends again each request kept in the journal and saves each answer into its project in the
 * history. claimAll takes the entries this process may work on, counts those another process holds
 * as busy and moves unreadable ones aside. The needed hosts are looked up, then the claims run one
 * at a time in the order they were sent, each through a local loop that
 * JournaledGeneration::resume ends. A claim leaves the journal only after its picture is saved, so
 * a failed one stays for a later run.
 */
#include "headlessresume.h"

#include "catalogue.h"
#include "headlesssupport.h"
#include "historystore.h"
#include "journaledgeneration.h"
#include "modelmanager.h"
#include "stablediffusion.h"
#include "stopsignals.h"

#include <QDir>
#include <QEventLoop>
#include <QSet>

#include <algorithm>

HeadlessResume::HeadlessResume(ModelManager &manager, QTextStream &out, QTextStream &err)
    : m_manager(manager), m_out(out), m_err(err)
{
}

HeadlessResume::Status HeadlessResume::run()
{
    const auto store = HistoryStore::shared();
    Journal journal(store->dataDirectory());
    Journal::Scan scan = journal.claimAll();
    for (const QString &line : std::as_const(scan.setAside))
        m_err << line << '\n';
    // With nothing claimed the run counts as all back, even when every entry is busy elsewhere.
    if (scan.claimed.empty()) {
        m_out << (scan.busy ? "Every kept request is being sent by another process.\n" : "No request is kept.\n");
        return allBack;
    }

    bool stopped = false;
    QEventLoop loop;
    StopSignals stopSignals;
    // A stop cancels the request in flight and ends the loop; stopped also ends the claim loop
    // before the next claim.
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, [&] {
        stopped = true;
        StableDiffusion::shared().cancelRunning();
        loop.exit(cancelled);
    });
    // Generations go to the generation host; upscales and edits to the enhancement host.
    const auto needs = [&](bool generation) {
        return std::any_of(scan.claimed.begin(), scan.claimed.end(), [generation](const auto &claim) {
            return (claim->entry().kind == Journal::Kind::generation) == generation;
        });
    };
    // Looks up the generation host only when a generation is claimed, and the enhancement host
    // only when another kind is.
    for (const int which : {0, 1})
        if (needs(which == 0))
            Headless::waitForHost(StableDiffusion::shared(), which);

    // In the order they were kept: an upscale comes after the generation whose picture it takes.
    std::stable_sort(scan.claimed.begin(), scan.claimed.end(),
                     [](const auto &a, const auto &b) { return a->entry().sent < b->entry().sent; });
    const QList<Constants::ThemePtr> themes = Catalogue::shared().themes();
    int failures = 0;
    QSet<QString> saved;
    for (Journal::ClaimPtr &claim : scan.claimed) {
        if (stopped)
            break;
        ProjectPtr project;
        ModelPtr model;
        ServiceStatus status;
        // back tells whether the answer arrived inside resume; exec is entered only when it is
        // still to come.
        bool back = false; // a kept answer comes back at once, before the loop runs
        JournaledGeneration::resume(journal, *claim, store->imageDirectory(), themes,
                                    [&](ProjectPtr p, ModelPtr m, ServiceStatus s) {
                                        project = std::move(p);
                                        model = std::move(m);
                                        status = std::move(s);
                                        back = true;
                                        loop.exit(allBack);
                                    },
                                    &loop);
        if ((!back && loop.exec() == cancelled) || stopped)
            break;
        const QString prompt = model ? model->prompt : QString();
        // A missing model or stored picture counts as a failure; the claim is not removed, so it
        // stays kept.
        if (!model || !model->storedImageOutput().isPresent()) {
            ++failures;
            m_err << "The request for \"" << prompt << "\" did not come back ("
                  << (status.reason.isEmpty() ? QStringLiteral("status %1").arg(status.code) : status.reason)
                  << "); it stays kept.\n";
            continue;
        }
        m_manager.saveProject(project);
        // The claim stays kept when the save fails.
        if (const std::optional<QString> failure = m_manager.waitForSaves()) {
            ++failures;
            m_err << ModelManager::saveFailureMessage(*failure) << '\n';
            continue;
        }
        const QString path = QDir(store->imageDirectory()).filePath(*model->imageOutputName);
        // A path is printed only once, even when several claims save to it.
        if (!saved.contains(path))
            m_out << "Saved into the history: " << path << Qt::endl;
        saved.insert(path);
        // Failing to end the entry is reported but not counted as a failure, because the picture
        // is saved.
        if (const std::optional<QString> failure = journal.remove(std::move(claim)))
            m_err << "The picture is saved, but its kept request could not be ended: " << *failure << '\n';
    }
    if (stopped) {
        m_err << "Cancelled.\n";
        return cancelled;
    }
    if (scan.busy)
        m_err << scan.busy << " kept requests are being sent by another process.\n";
    return failures ? someFailed : allBack;
}
