/*
 * Offers, at start, the work that an ended run left in the journal. check claims the journal's
 * entries, logs the lines it set aside and gathers the claimed entries into restored work. offer
 * then shows one card for the item at the front of that list. Discarding removes that item's
 * journal entries and offers the next item. Continuing hands the item to the result screen and
 * clears the rest of the list, which leaves the journal entries of the other items in place.
 */
#include "resumeoffer.h"

#include "catalogue.h"
#include "historystore.h"
#include "modelmanager.h"
#include "navigator.h"

#include <QDebug>

const QString ResumeOffer::title = QStringLiteral("Continue your work?");
const QString ResumeOffer::message =
    QStringLiteral("Dreamloom closed before this work was saved. Continue where you left off, or discard it.");
const QString ResumeOffer::discardText = QStringLiteral("Discard");
const QString ResumeOffer::continueText = QStringLiteral("Continue");

ResumeOffer::ResumeOffer(ModelManager &manager, Navigator &navigator, std::shared_ptr<Journal> journal,
                         QString imageDirectory, QObject *parent)
    : QObject(parent), m_manager(manager), m_navigator(navigator), m_journal(std::move(journal)),
      m_imageDirectory(std::move(imageDirectory)), m_alerts(new ResultAlertStack(this))
{
}

ResumeOffer *ResumeOffer::create(QQmlEngine *, QJSEngine *)
{
    const auto store = HistoryStore::shared();
    return new ResumeOffer(ModelManager::shared(), Navigator::shared(),
                           std::make_shared<Journal>(store->dataDirectory()), store->imageDirectory());
}

void ResumeOffer::check()
{
    // std::exchange sets the flag and returns its old value, so a second call, for example from
    // QML, neither claims nor offers anything again.
    if (std::exchange(m_checked, true))
        return;
    Journal::Scan scan = m_journal->claimAll();
    for (const QString &line : std::as_const(scan.setAside))
        qWarning().noquote() << line;
    m_work = RestoredWork::gather(*m_journal, std::move(scan.claimed), m_imageDirectory,
                                  Catalogue::shared().themes());
    offer();
}

void ResumeOffer::offer()
{
    if (m_work.empty())
        return;
    ResultAlert::Content card{ResultAlert::Style::Alert, title};
    card.message = message;
    card.choices = {{discardText, Qt::white, true}, {continueText}};
    m_alerts->show(card, [this](int position, bool) {
        RestoredWork work = std::move(m_work.front());
        m_work.erase(m_work.begin());
        // Position 1 is "Continue". Position 0 ("Discard") and any other answer fall through to
        // discarding this item.
        if (position == 1) {
            // The rest stays kept for the next start.
            m_work.clear();
            m_manager._openProject = work.project;
            RestoredWork::hand(std::move(work));
            m_navigator.openResult(Navigator::Resumed);
            return;
        }
        // Each entry is removed on its own, and a failed removal is only logged. The next card is
        // still offered.
        for (auto &entry : work.entries)
            if (auto failure = m_journal->remove(std::move(entry.second)))
                qWarning().noquote() << "kept work could not be discarded:" << *failure;
        offer();
    });
}
