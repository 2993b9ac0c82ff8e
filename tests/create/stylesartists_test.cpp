// The styles and artists panel: which list it shows and appending a picked name.
#include "catalogue.h"
#include "catalogueimageprovider.h"
#include "modelmanager.h"
#include "stylesartists.h"

#include <gtest/gtest.h>

namespace {
// Builds a panel over a two-style, one-artist catalogue. Members are built in declaration order,
// so center, manager and catalogue exist before panel takes them.
class StylesArtistsTest : public ::testing::Test {
protected:
    // Reads the shown list back through the model interface, one NameRole value per row.
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < panel.rowCount(); ++i)
            result << panel.data(panel.index(i), StylesArtists::NameRole).toString();
        return result;
    }

    NotificationCenter center;
    ModelManager manager{nullptr, &center};
    Catalogue catalogue{R"({"styles": ["Oil painting", "Pixel art"], "artists": ["Monet"]})",
                        QString()};
    StylesArtists panel{manager, &catalogue};
};
} // namespace

TEST_F(StylesArtistsTest, ToolBarButtonsSwapTheListInPlace)
{
    // The panel starts on the styles list.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Oil painting"), QStringLiteral("Pixel art")}));
    center.post(QStringLiteral("home.promptSearch.artists"));
    EXPECT_TRUE(panel.artists());
    EXPECT_EQ(names(), QStringList{QStringLiteral("Monet")});
    center.post(QStringLiteral("home.promptSearch.styles"));
    EXPECT_FALSE(panel.artists());
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(panel.data(panel.index(0), StylesArtists::PictureRole).toString(),
              CatalogueImageProvider::url(QStringLiteral("Oil painting")));
}

// Each successful pick posts textChanged once, so three picks give a count of 3; refused picks
// post nothing.
TEST_F(StylesArtistsTest, PickAppendsTheNameUntilThePromptIsFull)
{
    int posted = 0;
    center.addObserver(QStringLiteral("home.promptSearch.textChanged"), &panel,
                       [&](const Notification &) { ++posted; });
    // The trailing " ," is tidied away before ", Pixel art" is appended.
    manager._model->prompt = QStringLiteral("a cat ,");
    EXPECT_TRUE(panel.pick(1));
    EXPECT_TRUE(panel.pick(1));
    EXPECT_EQ(manager._model->prompt, QStringLiteral("a cat, Pixel art, Pixel art"));

    // 493 "p" characters plus ", Monet" (7) make exactly 500. Picking again would need 507.
    const QString full = QString(500 - 7, u'p') + QStringLiteral(" ,");
    manager._model->prompt = full; // tidied 493 + ", Monet" = 500 fits; one more would not
    center.post(QStringLiteral("home.promptSearch.artists"));
    EXPECT_TRUE(panel.pick(0));
    EXPECT_EQ(manager._model->prompt.size(), 500);
    EXPECT_FALSE(panel.pick(0));
    // Row 5 does not exist in the one-artist list, so the pick is refused.
    EXPECT_FALSE(panel.pick(5)) << "no such item";
    EXPECT_EQ(posted, 3);
}
