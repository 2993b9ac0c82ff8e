/*
 * Checks the history search and its filters against a fixed five-project history. It runs first
 * through the static HistoryFilter::apply, then through a HistoryFilter object that is given the
 * history once and then a sequence of queries. Each result is compared as the list of project ids
 * it keeps, in order, so the tests pin down both which projects match and how they are ordered.
 */
#include "historyfilter.h"
#include "projectids.h"

#include <gtest/gtest.h>

namespace {
// Builds a project holding one generation. A non-empty theme also attaches a theme whose model
// name is anythingv3, which is what lets the search cases find B by either the theme or the model
// name.
ProjectPtr project(const QString &id, const QString &prompt, const QString &negative = {},
                   qint64 seed = 1, const QString &theme = {})
{
    auto p = Project::create(id);
    auto model = Model::create();
    model->prompt = prompt;
    model->negative_prompt = negative;
    model->seed = seed;
    if (!theme.isEmpty()) {
        auto t = std::make_shared<Constants::Theme>();
        t->name = theme;
        t->modelName = "anythingv3";
        model->setTheme(t);
    }
    p->re_generate.append(model);
    return p;
}

// Newest first, as the history holds them.
QList<ProjectPtr> sampleHistory()
{
    // D is the favourite and E is in the bin; the returned order D, C, B, E, A is newest first.
    // The seeds 4242 of D and 4243 of B make the query 424 match both, while 4242 matches only D.
    auto favourite = project("D", "Crème brûlée on a café table", "blurry", 4242);
    favourite->favourite = true;
    auto binned = project("E", "a lighthouse in the bin");
    binned->deletedAt = QDateTime::currentDateTimeUtc();
    return {favourite, project("C", "A LIGHTHOUSE at dusk", "fog, people", 77),
            project("B", "portrait of an old sailor", {}, 4243, "Anime"), binned,
            project("A", "the sea in a storm", "lighthouse", 12)};
}
} // namespace

TEST(HistoryFilterTest, SearchFindsWordsThemesModelsAndSeedsInAnyCaseAndWithoutAccents)
{
    const struct {
        const char *query;
        QStringList expected;
    } cases[] = {
        {"", {"D", "C", "B", "A"}},
        {"lighthouse", {"C", "A"}}, // in the prompt or the negative prompt; not the bin's
        {"  Lighthouse   DUSK ", {"C"}}, // every word, anywhere, in any case
        {"dusk lighthouse", {"C"}},
        {"creme brulee", {"D"}}, // without accents
        {"CRÈME", {"D"}},
        {"cafe", {"D"}},
        {"anime", {"B"}}, // the theme's name
        {"anythingv3", {"B"}}, // the model's name
        {"4242", {"D"}}, // the seed
        {"424", {"D", "B"}},
        {"fog people", {"C"}},
        {"lighthouse sailor", {}},
        {"zebra", {}},
    };
    const QList<ProjectPtr> history = sampleHistory();
    for (const auto &c : cases)
        EXPECT_EQ(ids(HistoryFilter::apply(history, {QString::fromUtf8(c.query)})), c.expected)
            << c.query;
}

TEST(HistoryFilterTest, FavouritesBinAndOrderCombineWithTheSearch)
{
    const QList<ProjectPtr> history = sampleHistory();
    EXPECT_EQ(ids(HistoryFilter::apply(history, {{}, true})), QStringList{"D"});
    // With the bin flag only deleted projects are shown, so the same word that finds C and A
    // elsewhere finds only E here.
    EXPECT_EQ(ids(HistoryFilter::apply(history, {"lighthouse", false, true})), QStringList{"E"});
    // The fourth flag reverses the order to oldest first; E still stays out because it is in the
    // bin.
    EXPECT_EQ(ids(HistoryFilter::apply(history, {{}, false, false, true})),
              (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(ids(HistoryFilter::apply(history, {"lighthouse", false, false, true})),
              (QStringList{"A", "C"}));
}

TEST(HistoryFilterTest, TypingDeletingAndSwitchingFiltersAlwaysShowWhatAFreshSearchShows)
{
    // The filter narrows the last result while the text only grows; every step must still
    // agree with a search from scratch.
    HistoryFilter filter;
    filter.setHistory(sampleHistory());
    const QList<HistoryQuery> steps{
        {"l"},          {"li"},       {"lig"},          {"light"},     {"light d"},
        {"light"},      {"lig"},      {"lig", true},    {"lig"},       {"lig", false, true},
        {"lig"},        {"4"},        {"42"},           {"424", false, false, true},
        {"4243"},       {"sea"},      {""},
    };
    // Each fresh sampleHistory builds new objects, so the two results can only be compared by id.
    // The steps grow, shrink and toggle favourites, bin and order, so every way a narrowed result
    // could go stale is met.
    for (const HistoryQuery &query : steps) {
        filter.setQuery(query);
        EXPECT_EQ(ids(filter.shown()), ids(HistoryFilter::apply(sampleHistory(), query)))
            << query.text.toStdString() << " favourites " << query.favouritesOnly << " bin "
            << query.deleted;
    }
}
