#include "historycodec.h"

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
