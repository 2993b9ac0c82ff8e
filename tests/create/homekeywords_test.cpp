// The keyword picker: rows of the catalogue's keywords and appending a tapped one.
#include "catalogue.h"
#include "homekeywords.h"
#include "modelmanager.h"
#include "screenmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The manager is bound to this fixture's notification center, so a test can observe the change
// notifications a pick posts.
class KeywordsTest : public ::testing::Test {
protected:
    NotificationCenter center;
    ModelManager manager{nullptr, &center};
};

// Keywords are named k0 to k(count - 1), so the expected last row can be written out.
QByteArray keywordCatalogue(int count)
{
    QJsonArray keywords;
    for (int i = 0; i < count; ++i)
        keywords.append(QStringLiteral("k%1").arg(i));
    return QJsonDocument(QJsonObject{{QStringLiteral("keywords"), keywords}}).toJson();
}

// Owns a model apart from the shared one, to show that a picker bound to a screen edits that
// screen's model.
class OwnModelScreen : public QObject, public ScreenModel {
public:
    ModelPtr model = Model::create();
    ModelPtr screenModel() const override { return model; }
};
} // namespace

TEST_F(KeywordsTest, RowsOfThreeWithAShortLastRow)
{
    // Rows are the keyword count divided by columns, rounded up. 10 in 3 columns makes 4 rows
    // ending with k9. 9 makes 3 full rows, and 0 makes none. 10 in 4 columns makes 3 rows ending
    // with k8 and k9.
    struct Case {
        int keywords, columns, rows;
        QStringList lastRow;
    } cases[] = {
        {10, 3, 4, {QStringLiteral("k9")}},
        {9, 3, 3, {QStringLiteral("k6"), QStringLiteral("k7"), QStringLiteral("k8")}},
        {0, 3, 0, {}},
        {10, 4, 3, {QStringLiteral("k8"), QStringLiteral("k9")}}, // a wide screen grows columns
    };
    for (const Case &c : cases) {
        const Catalogue catalogue(keywordCatalogue(c.keywords), QString());
        HomeKeywords picker(manager, &catalogue);
        picker.setColumns(c.columns);
        ASSERT_EQ(picker.rowCount(), c.rows) << c.keywords << " keywords";
        // With no rows, index(-1) would name no row, so the check is skipped.
        if (c.rows > 0) {
            EXPECT_EQ(picker.data(picker.index(c.rows - 1), HomeKeywords::KeywordsRole).toStringList(),
                      c.lastRow);
        }
    }
}

TEST_F(KeywordsTest, PickAppendsAndPostsTheFieldsNotification)
{
    const Catalogue catalogue(keywordCatalogue(1), QString());
    HomeKeywords picker(manager, &catalogue);
    QStringList posted;
    for (auto kind : {ChangeKind::promptTextChanged, ChangeKind::negativePromptTextChanged})
        center.addObserver(changeName(kind), &picker,
                           [&](const Notification &n) { posted << n.name; });

    manager._model->prompt = QStringLiteral("a, b,");
    // The prompt already ends in a comma, so "c" follows it after a single space, not a second
    // comma.
    EXPECT_TRUE(picker.pick(QStringLiteral("c")));
    EXPECT_TRUE(picker.pick(QStringLiteral("c")));
    EXPECT_EQ(manager._model->prompt, QStringLiteral("a, b, c, c")) << "no duplicate check";

    // In negative mode the pick edits negative_prompt and posts the negative field's notification.
    // The empty field takes "blur" with no separator.
    picker.setNegativePrompt(true);
    EXPECT_TRUE(picker.pick(QStringLiteral("blur")));
    EXPECT_EQ(manager._model->negative_prompt, QStringLiteral("blur"));
    EXPECT_EQ(posted, (QStringList{QStringLiteral("home.promptSearch.textChanged"),
                                   QStringLiteral("home.promptSearch.textChanged"),
                                   QStringLiteral("home.negaPromptSearch.textChanged")}));
}

TEST_F(KeywordsTest, NothingIsAppendedPastFiveHundredCharacters)
{
    const Catalogue catalogue(keywordCatalogue(1), QString());
    HomeKeywords picker(manager, &catalogue);
    picker.setNegativePrompt(true);
    int posted = 0;
    center.addObserver(QStringLiteral("home.negaPromptSearch.textChanged"), &picker,
                       [&](const Notification &) { ++posted; });

    const QString nearlyFull(495, u'n');
    manager._model->negative_prompt = nearlyFull;
    // 495 + 2 for the separator + 5 = 502, which is refused and leaves the text untouched.
    EXPECT_FALSE(picker.pick(QStringLiteral("fives"))) << "the separator makes 502";
    EXPECT_EQ(manager._model->negative_prompt, nearlyFull);
    // 495 + 2 + 3 = 500. After that any pick is refused, so only this one posts.
    EXPECT_TRUE(picker.pick(QStringLiteral("abc"))) << "exactly 500 fits";
    EXPECT_EQ(manager._model->negative_prompt.size(), 500);
    EXPECT_FALSE(picker.pick(QStringLiteral("x")));
    EXPECT_EQ(posted, 1);
}

TEST_F(KeywordsTest, EditsTheModelItIsGiven)
{
    const Catalogue catalogue(keywordCatalogue(1), QString());
    HomeKeywords picker(manager, &catalogue);
    OwnModelScreen screen;
    // Picks go to the screen's model while a screen is set.
    picker.setScreen(&screen);
    EXPECT_TRUE(picker.pick(QStringLiteral("k")));
    EXPECT_EQ(screen.model->prompt, QStringLiteral("k"));
    EXPECT_EQ(manager._model->prompt, QString());

    // Unset, picks go back to the shared model.
    picker.setScreen(nullptr);
    manager._model = Model::create(); // the shared model is looked up at each pick
    EXPECT_TRUE(picker.pick(QStringLiteral("s")));
    EXPECT_EQ(manager._model->prompt, QStringLiteral("s"));
}
