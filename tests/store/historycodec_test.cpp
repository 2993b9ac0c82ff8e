#include "historycodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

// The first records of a history file are read without parsing the rest: each case gives the
// file's text, how many records are asked for and the ids that come back.
TEST(HistoryCodecTest, LeadingRecordsReadOnlyTheFirstElementsOfTheArray)
{
    struct Case {
        const char *what;
        QByteArray json;
        qsizetype count;
        QStringList ids;
    };
    const Case cases[] = {
        {"the first two of three", R"( [ {"id":"a"}, {"id":"b"} ,{"id":"c"}] )", 2, {"a", "b"}},
        {"fewer than asked", R"([{"id":"a"}])", 5, {"a"}},
        {"empty array", "[]", 3, {}},
        {"brackets, braces, commas and quotes inside texts",
         R"([{"id":"a","prompt":"x], {y}, \"z\" [\\"}, {"id":"b","models":[{"seed":1},{"seed":2}]}, {"id":"c"}])",
         2, {"a", "b"}},
        {"the rest of the file need not parse", R"([{"id":"a"}, {"id": nonsense)", 1, {"a"}},
        {"an element that is not an object", R"([{"id":"a"}, 7, {"id":"c"}])", 3, {}},
        {"a broken element", R"([{"id":"a"}, {"id":}])", 2, {}},
        {"not an array", R"({"id":"a"})", 1, {}},
        {"no text", "", 1, {}},
        {"an unfinished first element", R"([{"id":"a")", 1, {}},
    };
    for (const Case &c : cases) {
        QStringList ids;
        for (const QJsonObject &record : HistoryCodec::leadingRecords(c.json, c.count))
            ids.append(record.value("id").toString());
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

namespace {
// A history as this version writes it: a favourite with an edited and upscaled generation,
// and a project in the bin.
QJsonArray historyWrittenToday()
{
    QFile file(QStringLiteral(STORE_TEST_DATA "/history-2026-12-14.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).array();
}

// The record as the earlier reader sees it: only the keys it knows.
QJsonObject withoutNewKeys(QJsonObject project)
{
    for (const char *key : {"favourite", "created", "deletedAt"})
        project.remove(key);
    QJsonArray models;
    for (const QJsonValue &model : project.value("models").toArray()) {
        QJsonObject generation = model.toObject();
        generation.remove("created");
        generation.remove("later_steps");
        generation.remove("generated_size");
        models.append(generation);
    }
    project.insert("models", models);
    return project;
}

void insertIntoEach(QJsonObject &project, const QString &key, const QJsonValue &value)
{
    project.insert(key, value);
    QJsonArray models;
    for (const QJsonValue &model : project.value("models").toArray()) {
        QJsonObject generation = model.toObject();
        generation.insert(key, value);
        models.append(generation);
    }
    project.insert("models", models);
}
} // namespace

TEST(HistoryCodecTest, TodaysRecordsReadBackWholeAndTheirNewFieldsOnlyAddToWhatTheEarlierReaderReads)
{
    const QJsonArray records = historyWrittenToday();
    ASSERT_EQ(records.size(), 2);
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const ProjectPtr project = HistoryCodec::decodeProject(record, "/nonexistent", {});
        ASSERT_TRUE(project);
        // Written back unchanged: nothing of today's record is lost.
        EXPECT_EQ(HistoryCodec::encodeProject(*project, {}), record);
        // Every field the earlier reader knows keeps its key, type and meaning: the record
        // without the new keys reads as the same project, and was already valid for it.
        const QJsonObject older = withoutNewKeys(record);
        const ProjectPtr early = HistoryCodec::decodeProject(older, "/nonexistent", {});
        ASSERT_TRUE(early);
        QJsonObject rewritten = HistoryCodec::encodeProject(*early, {});
        EXPECT_EQ(withoutNewKeys(rewritten), older);
    }
    const ProjectPtr favourite = HistoryCodec::decodeProject(records.at(0).toObject(), "/x", {});
    EXPECT_TRUE(favourite->favourite);
    EXPECT_FALSE(favourite->deletedAt);
    EXPECT_EQ(favourite->created, QDateTime::fromString("2026-12-14T09:12:03.250Z", Qt::ISODateWithMs));
    EXPECT_EQ(favourite->re_generate.at(1)->laterSteps, (QStringList{"edited", "upscaled"}));
    EXPECT_EQ(favourite->re_generate.at(1)->generatedSize, QSize(512, 768));
    EXPECT_FALSE(favourite->re_generate.at(0)->generatedSize);
    const ProjectPtr binned = HistoryCodec::decodeProject(records.at(1).toObject(), "/x", {});
    EXPECT_FALSE(binned->favourite);
    EXPECT_EQ(binned->deletedAt, QDateTime(QDate(2026, 12, 1), QTime(7, 30), Qt::UTC));
}

TEST(HistoryCodecTest, FieldsOfALaterVersionAreWrittenBackWithTheChangedRecord)
{
    QJsonObject record = historyWrittenToday().at(0).toObject();
    const QJsonObject later{{"rating", 5}, {"tags", QJsonArray{"sea", "night"}}};
    insertIntoEach(record, "fromALaterVersion", later);
    const ProjectPtr project = HistoryCodec::decodeProject(record, "/nonexistent", {});
    ASSERT_TRUE(project);
    project->favourite = false;
    project->re_generate.at(0)->prompt = "changed here";

    const QJsonObject written = HistoryCodec::encodeProject(*project, {});
    EXPECT_EQ(written.value("fromALaterVersion"), later);
    EXPECT_FALSE(written.contains("favourite"));
    const QJsonArray models = written.value("models").toArray();
    ASSERT_EQ(models.size(), 2);
    for (const QJsonValue &model : models)
        EXPECT_EQ(model.toObject().value("fromALaterVersion"), later);
    EXPECT_EQ(models.at(0).toObject().value("prompt"), "changed here");
}
