// The history from the command line, as a script runs it: the dreamloom executable on a history
// that the real store wrote into its home.
#include "dreamloomrun.h"
#include "historystore.h"
#include "preferencesstore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Each test gets a fresh temporary home with three projects written by the real HistoryStore, then
// runs the dreamloom executable on that home and checks its output and files.
class HeadlessHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store writes under home's Documents/Dreamloom, with its own preferences file in
        // home, and is given a theme list that is always empty.
        store = std::make_shared<HistoryStore>(home.filePath("Documents/Dreamloom"),
                                               std::make_shared<SettingsPreferencesStore>(
                                                   home.filePath("store-preferences.json")),
                                               [] { return QList<Constants::ThemePtr>(); });
        // Oldest first into the history, which lists the newest first.
        const struct {
            const char *id, *prompt;
            // favourite marks the project as starred; binned gives it a deletedAt in the past,
            // which puts it in the bin.
            bool favourite, binned;
        } projects[] = {
            {"00000000-0000-4000-8000-00000000000C", "portrait of an old sailor", false, true},
            {"00000000-0000-4000-8000-00000000000B", "Crème brûlée on a café table", false, false},
            {"00000000-0000-4000-8000-00000000000A", "a lighthouse at dusk", true, false},
        };
        // The whole list is passed to each save; prepend keeps the newest first, so C, then B,
        // then A gives [C], [B, C] and finally [A, B, C].
        QList<ProjectPtr> history;
        for (const auto &p : projects) {
            auto project = Project::create(p.id);
            auto model = Model::create();
            model->prompt = QString::fromUtf8(p.prompt);
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            model->setImageOutput(picture);
            project->re_generate.append(model);
            project->favourite = p.favourite;
            if (p.binned)
                project->deletedAt = QDateTime::currentDateTimeUtc().addDays(-2);
            history.prepend(project);
            // saveHistory returns nullopt on success; ASSERT ends SetUp at the first failed save.
            ASSERT_EQ(store->saveHistory(project, history), std::nullopt);
        }
    }

    Outcome dreamloom(const QStringList &arguments) { return runDreamloom(home, arguments); }

    // The raw file bytes let the refusal test prove that nothing was rewritten.
    QByteArray historyBytes() const
    {
        QFile file(store->historyFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The listed projects' ids (their last letter), after checking each object's fields.
    static QString listed(const Outcome &run)
    {
        QString ids;
        // Output that is not a JSON array yields an empty array, so listed returns an empty
        // string.
        for (const QJsonValue &value : QJsonDocument::fromJson(run.outBytes).array()) {
            const QJsonObject project = value.toObject();
            EXPECT_TRUE(project.value("created").isString());
            EXPECT_TRUE(project.value("prompt").isString());
            EXPECT_TRUE(project.value("favourite").isBool());
            EXPECT_TRUE(project.value("deleted").isBool());
            const QJsonArray pictures = project.value("pictures").toArray();
            // Each project must list exactly one picture, as an absolute path to a file that
            // exists.
            EXPECT_EQ(pictures.size(), 1);
            for (const QJsonValue &picture : pictures)
                EXPECT_TRUE(QDir::isAbsolutePath(picture.toString()) &&
                            QFile::exists(picture.toString()))
                    << picture.toString().toStdString();
            // The ids differ only in their last character, so "...00000000000A" adds "A" and an
            // order such as "AB" keeps the listing's order.
            ids += project.value("id").toString().right(1);
        }
        return ids;
    }

    QTemporaryDir home;
    std::shared_ptr<HistoryStore> store;
};
} // namespace

// The steps share one home, so each step's expectations assume every earlier step succeeded.
TEST_F(HeadlessHistoryTest, ListsSearchesStarsBinsRestoresAndPurgesByIdInOrder)
{
    // Each step runs on what the steps before it left: the arguments, the exit status, the
    // projects --list --json shows afterwards (then those in the bin), and what the output says.
    const struct {
        QStringList arguments;
        int exitCode;
        // shown and inBin are letter strings as listed returns them; an empty says matches any
        // output.
        QString shown, inBin, says;
    } steps[] = {
        {{"--list", "--json"}, 0, "AB", "C", {}},
        {{"--list", "--json", "--search", "CREME brulee"}, 0, "AB", "C", {}},
        {{"--list", "--favourites"}, 0, "AB", "C", "a lighthouse at dusk"},
        {{"--favourite", "00000000-0000-4000-8000-00000000000b"}, 0, "AB", "C", "is a favourite"},
        {{"--delete", "00000000-0000-4000-8000-00000000000A"}, 0, "B", "AC", "went into the bin"},
        {{"--restore", "00000000-0000-4000-8000-00000000000C"}, 0, "BC", "A", "is back from the bin"},
        {{"--purge", "00000000-0000-4000-8000-00000000000A"}, 0, "BC", "", "is deleted for good"},
    };
    for (const auto &step : steps) {
        // The favourite step passes B's id in lower case and still succeeds, so id matching
        // ignores case.
        const Outcome run = dreamloom(step.arguments);
        const QString what = step.arguments.join(' ');
        EXPECT_EQ(run.exitCode, step.exitCode) << what.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(step.says)) << what.toStdString() << run.out.toStdString();
        // After each step, the history is listed twice, once in full and once with --deleted, to
        // see both sides of the bin.
        EXPECT_EQ(listed(dreamloom({"--list", "--json"})), step.shown) << what.toStdString();
        EXPECT_EQ(listed(dreamloom({"--list", "--json", "--deleted"})), step.inBin)
            << what.toStdString();
    }
    // The search step's own output is not checked in the table; here an upper-case, unaccented
    // query must find only B's accented prompt.
    const Outcome searched = dreamloom({"--list", "--json", "--search", "CREME brulee"});
    EXPECT_EQ(listed(searched), "B");
    const Outcome favourites = dreamloom({"--list", "--json", "--favourites"});
    // By now A is purged, and only B, starred by the step with the lower-case id, is listed as a
    // favourite.
    EXPECT_EQ(listed(favourites), "B");
    // The purged project's pictures went with it.
    EXPECT_EQ(QDir(store->imageDirectory()).entryList(QDir::Files).size(), 4);
}

// Each refused command must exit with status 2 and name its reason on stderr, and the history file
// must be unchanged byte for byte afterwards.
TEST_F(HeadlessHistoryTest, AnUnknownIdOrAProjectOutsideTheBinIsRefusedAndNothingChanges)
{
    // Read before any run, so the comparison covers all seven refusals.
    const QByteArray before = historyBytes();
    const struct {
        QStringList arguments;
        QString message;
    } refusals[] = {
        {{"--delete", "NO-SUCH-ID"}, "no project has the id NO-SUCH-ID"},
        {{"--favourite", "NO-SUCH-ID"}, "no project has the id NO-SUCH-ID"},
        {{"--restore", "00000000-0000-4000-8000-00000000000A"}, "is not in the bin"},
        {{"--purge", "00000000-0000-4000-8000-00000000000B"}, "is not in the bin"},
        {{"--search", "sea"}, "need --list"},
        {{"--list", "--delete", "00000000-0000-4000-8000-00000000000A"}, "cannot be combined"},
        {{"--list", "--resume"}, "work alone"},
    };
    for (const auto &refusal : refusals) {
        const Outcome run = dreamloom(refusal.arguments);
        EXPECT_EQ(run.exitCode, 2) << refusal.arguments.join(' ').toStdString();
        // The cases cover an unknown id, restoring or purging a project outside the bin, --search
        // without --list, --list with an action, and --list with --resume.
        EXPECT_TRUE(run.err.contains(refusal.message)) << run.err.toStdString();
    }
    EXPECT_EQ(historyBytes(), before);
}
