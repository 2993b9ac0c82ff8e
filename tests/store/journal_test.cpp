// The journal's files: entries claimed by one holder at a time, entries that cannot be read or
// come from another version set aside with their files, leftovers of cut-short writes removed.
#include "journal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// The project every entry here is filed under. The read-back check compares it whole against what
// was written, so every key in it must survive the journal.
const QJsonObject project{{"id", "7D9C4C55-3C57-4F0E-9E9B-0B3A8C1D2E3F"},
                          {"index", 0},
                          {"models", QJsonArray{QJsonObject{{"prompt", "a lighthouse"}}}}};

// ASSERT_TRUE in this void helper only returns from the helper on failure; the calling test
// records the failure and carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class JournalTest : public ::testing::Test {
protected:
    QString inJournal(const QString &name) const { return journal.folder() + "/" + name; }
    // Lists the journal folder's plain files, hidden ones included, so dot-named leftovers would
    // be counted; subfolders are never listed.
    QStringList files() const { return QDir(journal.folder()).entryList(QDir::Files | QDir::Hidden); }

    // Declared before journal, so the temporary folder exists when the journal is built on its
    // path and is removed only after the journal is destroyed.
    QTemporaryDir data;
    Journal journal{data.path()};
};
} // namespace

TEST_F(JournalTest, AnEntryKeepsTheRequestAndItsPicturesUntilRemoved)
{
    QString failure;
    // The iat and exp parameters go in with the seed, but only the seed comes back when the entry
    // is read.
    Journal::ClaimPtr claim = journal.add(project, 0, {{"seed", 42}, {"iat", 1.5}, {"exp", 61.5}}, "input", &failure);
    ASSERT_TRUE(claim) << failure.toStdString();
    EXPECT_FALSE(journal.answerPath(*claim));
    // keepAnswer yields an empty result on success; a non-empty one fails the test here.
    ASSERT_FALSE(journal.keepAnswer(*claim, "\xFF\xD8\xFF answer"));
    ASSERT_TRUE(journal.answerPath(*claim));
    // The entry, its input and its answer make three files, hidden ones included.
    EXPECT_EQ(files().size(), 3) << files().join(' ').toStdString();

    // The upscale of its picture, and an object removal with its mask, kept beside it.
    Journal::ClaimPtr upscale = journal.add(project, 0, {}, "picture", &failure, Journal::Kind::upscale);
    // The seven-byte input "picture" is the size the read-back upscale's input file must have.
    ASSERT_TRUE(upscale) << failure.toStdString();
    // Unlike a generation's parameters, these steps come back exactly as written.
    const QJsonObject removalSteps{{"steps", QJsonArray{"faces restored"}}, {"scaled", false}};
    Journal::ClaimPtr removal =
        journal.add(project, 0, removalSteps, "edited", &failure, Journal::Kind::removal, "\x89PNG mask");
    ASSERT_TRUE(removal) << failure.toStdString();

    // Another holder (here a second journal on the folder) cannot take them while they are
    // claimed; once let go, it reads the requests back as written, without a validity window.
    Journal other(data.path());
    // All three entries are still claimed through the first journal, so this one takes none and
    // counts all three as busy.
    EXPECT_EQ(other.claimAll().busy, 3);
    const QString id = claim->entry().id;
    // Dropping each claim lets its entry go, so the next claimAll can take it.
    claim.reset();
    upscale.reset();
    removal.reset();
    Journal::Scan scan = other.claimAll();
    ASSERT_EQ(scan.claimed.size(), 3u);
    // claimAll gives no order the test relies on, so the claims are sorted by kind. The checks
    // below expect generation first, then upscale, then removal.
    std::sort(scan.claimed.begin(), scan.claimed.end(),
              [](const auto &a, const auto &b) { return a->entry().kind < b->entry().kind; });
    const Journal::Entry &entry = scan.claimed.front()->entry();
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.kind, Journal::Kind::generation);
    EXPECT_EQ(entry.project, project);
    EXPECT_EQ(entry.parameters, (QJsonObject{{"seed", 42}}));
    EXPECT_TRUE(entry.hasInput);
    EXPECT_EQ(scan.claimed.at(1)->entry().kind, Journal::Kind::upscale);
    EXPECT_EQ(QFile(other.inputPath(*scan.claimed.at(1))).size(), 7);
    const Journal::Claim &removed = *scan.claimed.back();
    EXPECT_EQ(removed.entry().kind, Journal::Kind::removal);
    EXPECT_EQ(removed.entry().parameters, removalSteps);
    QFile mask(other.maskPath(removed)), edited(other.inputPath(removed));
    ASSERT_TRUE(mask.open(QIODevice::ReadOnly) && edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(mask.readAll(), "\x89PNG mask");
    EXPECT_EQ(edited.readAll(), "edited");
    // The first journal still counts all three entries, although the other journal now holds them.
    EXPECT_EQ(journal.count(), 3);

    for (Journal::ClaimPtr &claimed : scan.claimed)
        ASSERT_FALSE(other.remove(std::move(claimed)));
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    EXPECT_EQ(journal.count(), 0);
}

TEST_F(JournalTest, UnreadableAndOtherVersionEntriesAreSetAsideOnceWithTheirFiles)
{
    QString failure;
    // The returned claim is a temporary that is released at the end of this statement. The entry
    // is then free, and it is the scan's one claim.
    ASSERT_TRUE(journal.add(project, 0, {}, {}, &failure)); // makes the folder; let go at once
    // Each bad entry comes with a phrase its set-aside note must contain. A cut-short text, a
    // well-formed entry with generation 3 and one with kind "sharpen" all count as unreadable;
    // only version 2 counts as another version. Notes are matched to this array by position, so
    // they must come in ascending id order.
    const struct {
        const char *id;
        QByteArray text;
        const char *why;
    } bad[] = {
        {"11111111-1111-1111-1111-111111111111", "{\"version\": 1, \"proj", "cannot be read"},
        {"22222222-2222-2222-2222-222222222222",
         QJsonDocument(QJsonObject{{"version", 1}, {"project", project}, {"generation", 3}, {"parameters", QJsonObject{}}})
             .toJson(),
         "cannot be read"},
        {"33333333-3333-3333-3333-333333333333",
         QJsonDocument(QJsonObject{{"version", 2}, {"project", project}, {"generation", 0}, {"parameters", QJsonObject{}}})
             .toJson(),
         "another version"},
        {"55555555-5555-5555-5555-555555555555",
         QJsonDocument(QJsonObject{{"version", 1},
                                   {"project", project},
                                   {"generation", 0},
                                   {"parameters", QJsonObject{}},
                                   {"kind", "sharpen"}})
             .toJson(),
         "cannot be read"},
    };
    for (const auto &entry : bad) {
        // Each bad entry also gets an answer picture, so four entries with two files each put
        // eight files into the aside folder.
        writeFile(inJournal(QString(entry.id) + ".json"), entry.text);
        writeFile(inJournal(QString(entry.id) + "_answer.jpeg"), "picture");
    }
    // Leftovers of writes cut short: a picture without its entry, a temporary file.
    writeFile(inJournal("44444444-4444-4444-4444-444444444444_input.jpeg"), "picture");
    // Neither the orphan picture nor this temporary is set aside, since the aside folder holds
    // just the eight files. Both are gone from the journal folder after the scan.
    writeFile(inJournal("44444444-4444-4444-4444-444444444444.json.Ab12Cd"), "{");
    // A file outside the journal's naming is left where it is.
    writeFile(inJournal("notes.txt"), "not the journal's");

    const Journal::Scan scan = journal.claimAll();
    EXPECT_EQ(scan.claimed.size(), 1u);
    ASSERT_EQ(scan.setAside.size(), 4) << scan.setAside.join('\n').toStdString();
    for (qsizetype i = 0; i < scan.setAside.size(); ++i)
        EXPECT_TRUE(scan.setAside.at(i).contains(QLatin1String(bad[i].why))) << scan.setAside.at(i).toStdString();
    // A single aside folder beside the journal's data takes all four bad entries.
    const QStringList asides = QDir(data.path()).entryList({"Unreadable journal*"}, QDir::Dirs);
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(QDir(data.filePath(asides.first())).entryList(QDir::Files).size(), 8);
    // The good entry was added without input, so its entry file is all that remains of it.
    EXPECT_EQ(files(), (QStringList{scan.claimed.front()->entry().id + ".json", "notes.txt"}));

    // A fresh journal finds nothing more to set aside, because bad entries are moved only once.
    // The good entry stays claimed by the first scan, which is still in scope.
    Journal again(data.path());
    EXPECT_TRUE(again.claimAll().setAside.isEmpty());
}
