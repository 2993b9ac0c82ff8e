/*
 * Rebuilds unsaved projects from claimed journal entries and passes one of them to the result
 * screen. gather walks the entries newest first, decodes each project once from its newest entry,
 * matches each entry to a re_generate model by output name, and attaches it. Entries whose project
 * fails to decode or whose model is gone are removed from the journal. hand and take share one
 * process-wide slot.
 */
#include "restoredwork.h"

#include "historycodec.h"
#include "journaledgeneration.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>

namespace
{
std::optional<RestoredWork> &handed()
{
    // A single slot: a second hand replaces work not yet taken.
    static std::optional<RestoredWork> work;
    return work;
}

// The output name the entry's generation had: it stays with the generation in every entry.
QString outputNameOf(const Journal::Entry &entry)
{
    // An out-of-range generation index yields an empty name, which gather treats as a generation
    // that is gone.
    return entry.project.value("models").toArray().at(entry.generation).toObject().value("output").toString();
}
} // namespace

std::vector<RestoredWork> RestoredWork::gather(Journal &journal, std::vector<Journal::ClaimPtr> claimed,
                                               const QString &imageDirectory,
                                               const QList<Constants::ThemePtr> &themes)
{
    // Sorting newest first makes the first entry seen for each project its newest.
    std::sort(claimed.begin(), claimed.end(),
              [](const auto &a, const auto &b) { return a->entry().sent > b->entry().sent; });
    std::vector<RestoredWork> gathered;
    QHash<QString, size_t> positions;
    for (Journal::ClaimPtr &claim : claimed) {
        const Journal::Entry &entry = claim->entry();
        const QString id = entry.project.value("id").toString();
        if (!positions.contains(id)) {
            // The newest entry of the project has it as it was last.
            ProjectPtr project = HistoryCodec::decodeProject(entry.project, imageDirectory, themes);
            if (!project) {
                journal.remove(std::move(claim));
                continue;
            }
            positions.insert(id, gathered.size());
            gathered.push_back({std::move(project), {}, {}, {}});
        }
        RestoredWork &work = gathered.at(positions.value(id));
        const QString name = outputNameOf(entry);
        const auto model = std::find_if(work.project->re_generate.cbegin(), work.project->re_generate.cend(),
                                        [&](const ModelPtr &m) { return m->imageOutputName == name; });
        if (name.isEmpty() || model == work.project->re_generate.cend()) {
            journal.remove(std::move(claim));
            continue;
        }
        // A newer entry of the generation (its upscale or edit) has put the picture in place already.
        const bool placed = std::any_of(work.entries.cbegin(), work.entries.cend(),
                                        [&](const auto &e) { return e.first == *model; });
        // Only the first, newest entry for a model may place its picture. When attaching fails and
        // nothing is placed, the model waits as a generation or as a later step, depending on the
        // entry's kind.
        if (!JournaledGeneration::attach(journal, *claim, *model, !placed) && !placed)
            (entry.kind == Journal::Kind::generation ? work.waiting : work.laterSteps).append(*model);
        work.entries.emplace_back(*model, std::move(claim));
    }
    return gathered;
}

void RestoredWork::hand(RestoredWork work)
{
    handed() = std::move(work);
}

std::optional<RestoredWork> RestoredWork::take(const QString &projectId)
{
    if (!handed() || handed()->project->id != projectId)
        return std::nullopt;
    // exchange empties the slot, so a second take for the same project returns nothing.
    return std::exchange(handed(), std::nullopt);
}
