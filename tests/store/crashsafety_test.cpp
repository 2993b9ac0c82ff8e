/*
 * Starts the crash saver as a child process and kills it at a random moment during its save loop,
 * sixty times in a row. After each kill it checks that data.json parses as a JSON array and that
 * every output, preview or input picture a generation names loads from ArtImages. The same folder
 * is reused across runs, so each run starts from whatever the previous kill left behind.
 */
#include "storetestsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// A process saving its history is killed (SIGKILL) at random moments, many times over; after
// every kill the history file must parse and every picture it names must be there.
TEST(CrashSafety, AHistoryKilledMidSaveAlwaysParsesAndNamesOnlyExistingPictures)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("Dreamloom");
    int checkedFiles = 0;
    for (int kill = 0; kill < 60; ++kill) {
        QProcess saver;
        saver.start(QStringLiteral(STORE_SAVER), {"crash", dir.path()});
        ASSERT_TRUE(saver.waitForStarted());
        // The saver prints once its first save is done, so waiting for output ensures data.json
        // exists before the first kill.
        ASSERT_TRUE(saver.waitForReadyRead(10000)) << "the saver never finished a first save";
        // Waits between 1 and 60 ms so the kill lands at varying points in a save.
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 60000));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished());
        // A crash exit confirms the process was really killed rather than stopping on its own.
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit);

        QFile file(data + "/data.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "after kill " << kill;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "after kill " << kill;
        ASSERT_TRUE(document.isArray());
        for (const QJsonValue &project : document.array()) {
            for (const QJsonValue &model : project["models"].toArray()) {
                for (const QJsonValue &name : {model["output"], model["outputPrv"], model["input"]["image"]}) {
                    // A generation that does not name that picture is skipped.
                    if (name.isUndefined())
                        continue;
                    ++checkedFiles;
                    EXPECT_TRUE(QImage(data + "/ArtImages/" + name.toString()).width() > 0)
                        << "after kill " << kill << ": " << name.toString();
                }
            }
        }
        // No folder matching "Unreadable history*" may have appeared in the data folder.
        EXPECT_TRUE(QDir(data).entryList({"Unreadable history*"}, QDir::Dirs).isEmpty());
    }
    // This ensures at least one picture was checked, so the loop did not pass on an empty history.
    EXPECT_GT(checkedFiles, 0);
}
