// The advanced screen's controls without their views: the gradient slider, the steps and
// prompt strength boxes, the ratio picker and the seed entry.
#include "advancedratio.h"
#include "advancedseed.h"
#include "advancedseedtext.h"
#include "advancednewseed.h"
#include "advancedslidersetting.h"
#include "crop.h"
#include "identifiers.h"
#include "modelmanager.h"
#include "screenmodel.h"
#include "slidergradient.h"

#include <QLocale>
#include <QSignalSpy>
#include <clocale>
#include <gtest/gtest.h>

namespace {
// Screen stands in for the advanced screen. It hands every loaded control its own fresh model
// through screenModel(), so edits can be told apart from ModelManager's shared _model.
class Screen : public QObject, public ScreenModel {
public:
    ModelPtr model = Model::create();
    ModelPtr screenModel() const override { return model; }
};

class AdvancedControlsTest : public ::testing::Test {
protected:
    // Appends the name of every matching notification to names, in posting order. The fixture's
    // observer object is the owner passed to addObserver.
    void posted(const QString &name)
    {
        center.addObserver(name, &observer, [this](const Notification &n) { names << n.name; });
    }

    NotificationCenter center;
    // The manager is built on the fixture's own center, so notifications it posts reach only
    // observers added in this test.
    ModelManager manager{nullptr, &center};
    Screen screen;
    QObject observer;
    QStringList names;
};
} // namespace

TEST(SliderGradientTest, DragSnapsClampsAndPins)
{
    const struct {
        int snapCount;
        double translation;
        double value;
    } rows[] = {
        {26, 0, 0},     {26, 10, 0.04},  {26, 13.9, 0.04}, {26, 16, 0.08},
        {26, 250, 1},   {26, 400, 1},    {26, -80, 0},     {21, 125, 0.5},
        {21, 131, 0.5}, {21, 137.5, 0.55}, {0, 37.5, 0.15}, {-1, 249, 0.996},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.snapCount << " " << row.translation);
        SliderGradient slider;
        slider.setValueSnapCount(row.snapCount);
        slider.setTravel(250);
        QSignalSpy began(&slider, &SliderGradient::dragBegan);
        QSignalSpy changed(&slider, &SliderGradient::sliderChanged);
        QSignalSpy ended(&slider, &SliderGradient::dragEnded);
        // One begin, one move and one end emit exactly one of each signal. The knob's offset is
        // always the value times the travel.
        slider.dragBegin();
        slider.dragTo(row.translation);
        slider.dragEnd();
        EXPECT_DOUBLE_EQ(slider.value(), row.value);
        EXPECT_DOUBLE_EQ(slider.knobOffset(), row.value * 250);
        EXPECT_EQ(began.size(), 1);
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(ended.size(), 1);
    }
}

// A travel of 313 is not a multiple of 25, and x moves in 0.37 steps from -20 to beyond 313. Every
// position, clamped ones included, must still land exactly on some k/25, which is checked by
// value*25 being a whole number.
TEST(SliderGradientTest, EveryDragPositionOfTwentySixSnapsIsAMultipleOfOneTwentyFifth)
{
    SliderGradient slider;
    slider.setValueSnapCount(26);
    slider.setTravel(313);
    slider.dragBegin();
    for (double x = -20; x <= 340; x += 0.37) {
        slider.dragTo(x);
        const double k = slider.value() * 25;
        EXPECT_DOUBLE_EQ(k, std::round(k)) << x;
    }
}

TEST(SliderGradientTest, ValuesFromCodeAreClamped)
{
    SliderGradient slider;
    slider.setTravel(100);
    // Values set from code are held to [0, 1], and NaN becomes 0.
    slider.setValue(1.7);
    EXPECT_EQ(slider.value(), 1);
    slider.setValue(-0.2);
    EXPECT_EQ(slider.value(), 0);
    slider.setValue(std::nan(""));
    EXPECT_EQ(slider.value(), 0);
}

// Every slider position maps to its number and every number back to its position, for both
// boxes; a drag anywhere gives a number in range.
TEST_F(AdvancedControlsTest, StepsAndStrengthMapBothWays)
{
    AdvancedStep steps(manager);
    AdvancedPromptStrength strength(manager);
    // Each row pairs a box with a pointer to the Model member it writes, its range and its change
    // notification. One loop can then check steps (10–35) and prompt strength (0–20) alike.
    const struct {
        AdvancedSliderSetting *box;
        qint64 Model::*field;
        qint64 minimum, maximum;
        const char *change;
    } boxes[] = {
        {&steps, &Model::num_inference_steps, 10, 35, "home.step.changed"},
        {&strength, &Model::scale, 0, 20, "home.promptStrength.changed"},
    };
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.change);
        box.box->load(&screen);
        const qint64 span = box.maximum - box.minimum;
        // The snap count is span + 1, so every whole number in range is a slider stop. For steps,
        // span 25 and k = 20 give position 0.8, which maps back to 10 + 20 = 30.
        EXPECT_EQ(box.box->slider()->valueSnapCount(), span + 1);
        for (qint64 k = 0; k <= span; ++k) {
            EXPECT_EQ(box.box->fromSlider(double(k) / double(span)), box.minimum + k);
            EXPECT_DOUBLE_EQ(box.box->toSlider(box.minimum + k), double(k) / double(span));
        }
        box.box->slider()->setTravel(318);
        names.clear();
        posted(QLatin1String(box.change));
        for (double x : {-50.0, 0.0, 100.0, 318.0, 500.0}) {
            box.box->slider()->dragBegin();
            // x is an absolute knob position. Subtracting the current knobOffset turns it into a
            // translation from where the knob sits. The values -50 and 500 lie outside the
            // 318-point travel and must clamp.
            box.box->slider()->dragTo(x - box.box->slider()->knobOffset());
            const qint64 number = (*screen.model).*box.field;
            EXPECT_GE(number, box.minimum);
            EXPECT_LE(number, box.maximum);
            EXPECT_EQ(box.box->headerText(), QString::number(number));
        }
        EXPECT_EQ((*screen.model).*box.field, box.maximum) << "a drag past the end pins it";
        // Five drags give five notifications. These include the drag to 0 right after -50, which
        // leaves the number at its minimum, so each drag change posts even when the number does
        // not move.
        EXPECT_EQ(names.size(), 5) << "every drag change posts";
        // setNumber refuses values one past either end and leaves the model as it was. Accepting
        // the minimum moves the slider back to 0.
        EXPECT_FALSE(box.box->setNumber(box.maximum + 1));
        EXPECT_FALSE(box.box->setNumber(box.minimum - 1));
        EXPECT_TRUE(box.box->setNumber(box.minimum));
        EXPECT_EQ((*screen.model).*box.field, box.minimum);
        EXPECT_EQ(box.box->slider()->value(), 0);
    }
    // Both boxes were loaded onto Screen, so the shared model keeps its 20 steps.
    EXPECT_EQ(manager._model->num_inference_steps, 20) << "the shared model was not touched";
}

TEST(CropTest, NineRatiosWithLongSide512)
{
    const struct {
        Crop crop;
        const char *raw, *header;
        double w, h;
    } rows[] = {
        {Crop::square, "Square", "1:1", 512, 512}, {Crop::m2_3, "2_3", "2:3", 512.0 * 2 / 3, 512},
        {Crop::m3_2, "3_2", "3:2", 512, 512.0 * 2 / 3}, {Crop::m3_4, "3_4", "3:4", 384, 512},
        {Crop::m4_3, "4_3", "4:3", 512, 384},     {Crop::m5_4, "5_4", "5:4", 512, 409.6},
        {Crop::m4_5, "4_5", "4:5", 409.6, 512},   {Crop::m9_16, "9_16", "9:16", 288, 512},
        {Crop::m16_9, "16_9", "16:9", 512, 288},
    };
    // Crops::all must list the nine crops in the table's order, since row i is compared with
    // Crops::all[i].
    ASSERT_EQ(std::size(rows), Crops::all.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto &row = rows[i];
        EXPECT_EQ(Crops::all[i], row.crop);
        EXPECT_EQ(Crops::rawValue(row.crop), QLatin1String(row.raw));
        EXPECT_EQ(Crops::headerText(row.crop), QLatin1String(row.header));
        EXPECT_EQ(Crops::fromRatioText(QLatin1String(row.header)), row.crop);
        // The long side is always 512. For example, 3:4 gives 512 × 3/4 = 384 wide, and 5:4 gives
        // 512 × 4/5 = 409.6 high.
        EXPECT_DOUBLE_EQ(Crops::cropSize(row.crop).width(), row.w);
        EXPECT_DOUBLE_EQ(Crops::cropSize(row.crop).height(), row.h);
        EXPECT_EQ(Crops::closestCrop(Crops::cropSize(row.crop)), row.crop);
    }
    // Only header text such as "2:3" is accepted. "Square", the raw form "2_3", ratios not in the
    // list, spaced text and the empty string all give no crop.
    for (const char *text : {"Square", "2_3", "1:2", "16:10", "16 : 9", ""})
        EXPECT_FALSE(Crops::fromRatioText(QLatin1String(text)).has_value()) << text;
}

TEST(CropTest, OddSizesGoToTheNearestRatio)
{
    const struct {
        QSizeF size;
        Crop crop;
    } rows[] = {
        {{512, 768}, Crop::m2_3},  {{1000, 1000}, Crop::square}, {{768, 432}, Crop::m16_9},
        {{700, 560}, Crop::m5_4},  {{560, 700}, Crop::m4_5},     {{1920, 1080}, Crop::m16_9},
        {{4000, 100}, Crop::m16_9}, {{100, 4000}, Crop::m9_16},  {{640, 512}, Crop::m5_4},
        // 1.125 lies exactly halfway between 1:1 and 5:4: the later case wins.
        {{576, 512}, Crop::m5_4},
    };
    // The nearest crop is chosen by shape, not size. 1000x1000 gives square and 1920x1080 gives
    // 16:9. Extreme shapes such as 4000x100 fall to the widest or tallest crop. 640x512 is exactly
    // 1.25, which is 5:4.
    for (const auto &row : rows)
        EXPECT_EQ(Crops::closestCrop(row.size), row.crop) << row.size.width() << "x" << row.size.height();
}

TEST_F(AdvancedControlsTest, RatioBoxNormalisesOnOpeningAndSetsTappedRatios)
{
    screen.model->size = {512, 768};
    AdvancedRatio ratio(manager);
    posted(QStringLiteral("home.ratio.changed"));
    QSignalSpy closes(&ratio, &AdvancedRatio::closeBox);
    // Loading reads the model's size, picks the nearest crop and rewrites the size to that crop's.
    // Here 512x768 (2:3) becomes 341.33x512, and one home.ratio.changed is posted.
    ratio.load(&screen);
    EXPECT_EQ(ratio.selectedIndex(), int(Crop::m2_3));
    EXPECT_EQ(ratio.headerText(), "2:3");
    EXPECT_DOUBLE_EQ(screen.model->size.width(), 512.0 * 2 / 3);
    EXPECT_EQ(screen.model->size.height(), 512);
    EXPECT_EQ(names.size(), 1);

    ratio.select(int(Crop::m16_9));
    EXPECT_EQ(screen.model->size, QSizeF(512, 288));
    EXPECT_EQ(ratio.headerText(), "16:9");
    ratio.select(int(Crop::m16_9));
    // Three posts in all: one from load and one from each 16:9 tap, even though the second tap
    // repeats the current choice.
    EXPECT_EQ(names.size(), 3) << "tapping the selected item posts again";
    EXPECT_GE(closes.size(), 3);
    ratio.select(int(Crop::square));
    EXPECT_EQ(ratio.headerText(), "1:1");
    EXPECT_EQ(ratio.labels().first(), "Square");
    EXPECT_EQ(manager._model->size, QSizeF(512, 512)) << "the shared model was not touched";

    // Another writer of the size: the box follows and normalises it.
    screen.model->size = {1920, 1080};
    // A home.ratio.changed from elsewhere makes the box reread the size. It then normalises
    // 1920x1080 to 16:9 at 512x288.
    center.post(QStringLiteral("home.ratio.changed"));
    EXPECT_EQ(ratio.headerText(), "16:9");
    EXPECT_EQ(screen.model->size, QSizeF(512, 288));
}

// The seed text is read by the C library's decimal rules whatever the user's locale.
TEST_F(AdvancedControlsTest, SeedTextTable)
{
    // The locale name is copied into a string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    const std::string restore = previous ? previous : "C";
    // German writes decimals with a comma. Switching both the C locale and Qt's default shows that
    // parseSeed reads "12.9" and rejects "12,9" regardless.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is made by scripts/install-deps.sh";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // A sign is allowed, and fractions are cut toward zero, so "-3.5" gives -3. Exponents are
    // read. Whitespace anywhere, hex, inf, nan and anything past qint64's range give no seed.
    // Plain integers are exact up to the limits. The exponent form "1.2345678901234567e16" comes
    // back as 12345678901234568. 9.3e18 is beyond the maximum of about 9.22e18.
    const struct {
        const char *text;
        std::optional<qint64> seed;
    } rows[] = {
        {"42", 42},
        {"007", 7},
        {"+15", 15},
        {"-3", -3},
        {"-0", 0},
        {"12.9", 12},
        {"-3.5", -3},
        {"12,9", std::nullopt}, // the German decimal comma is not a number here
        {"1e3", 1000},
        {"1.5E2", 150},
        {".5", 0},
        {"5.", 5},
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"\t5", std::nullopt},
        {"5 ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"0x1A", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"12345678901234567", 12345678901234567LL}, // exact, beyond a double's 53 bits
        {"1.2345678901234567e16", 12345678901234568LL},
        {"9.3e18", std::nullopt},
        {"-9.3e18", std::nullopt},
        {"1 000", std::nullopt},
        {"1.000", 1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AdvancedSeed::parseSeed(QString::fromUtf8(row.text)), row.seed) << row.text;

    // These lines restore both locales. They are reached unless the assertion above failed, in
    // which case neither locale had been changed.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, restore.c_str());
}

TEST_F(AdvancedControlsTest, SeedLabelFieldAndButtonStayInStep)
{
    screen.model->seed = 4321;
    AdvancedSeed label(manager);
    AdvancedSeedText field(manager);
    AdvancedNewSeed button(manager);
    QSignalSpy focus(&field, &AdvancedSeedText::focusRequested);
    // Label, field and button are loaded onto the same Screen model. An edit through any one of
    // them is then visible in the others.
    label.load(&screen);
    field.load(&screen);
    button.load(&screen);
    EXPECT_EQ(label.text(), "4321");
    EXPECT_EQ(field.text(), "4321");

    const struct {
        const char *typed;
        qint64 seed;
        const char *shown;
    } edits[] = {{"007", 7, "7"}, {"-", 0, "0"}, {"", 0, "0"}, {"1e3", 1000, "1000"},
                 {"12.9", 12, "12"}, {"abc", 0, "0"}, {"-42", -42, "-42"}};
    for (const auto &edit : edits) {
        QSignalSpy shown(&field, &AdvancedSeedText::textChanged);
        field.edit(QLatin1String(edit.typed));
        EXPECT_EQ(screen.model->seed, edit.seed) << edit.typed;
        EXPECT_EQ(field.text(), QLatin1String(edit.shown)) << edit.typed;
        EXPECT_EQ(label.text(), QLatin1String(edit.shown)) << edit.typed;
        // textChanged is required only when the shown text differs from what was typed, since then
        // the view must replace it.
        if (QLatin1String(edit.typed) != QLatin1String(edit.shown)) {
            EXPECT_GE(shown.size(), 1) << "the view is told to show the normalised text";
        }
    }

    // Each tap draws a new seed, and both draws must lie in [0, RandomDraw::SEED_MAX]. They are
    // not compared with each other, since two draws may be equal.
    button.tap();
    const qint64 first = screen.model->seed;
    button.tap();
    for (qint64 seed : {first, screen.model->seed}) {
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, RandomDraw::SEED_MAX);
    }
    EXPECT_EQ(label.text(), QString::number(screen.model->seed));
    EXPECT_EQ(field.text(), label.text());

    // Posting this notification name on the center makes the field emit focusRequested once.
    center.post(QStringLiteral("home.seed.forcus"));
    EXPECT_EQ(focus.size(), 1);
}

TEST_F(AdvancedControlsTest, RandomSeedModelIsReadOnly)
{
    screen.model->seed = 55;
    screen.model->isSeedRandom = true;
    AdvancedSeedText field(manager);
    field.load(&screen);
    // With isSeedRandom set, the field is not editable. An edit is ignored and leaves the text,
    // the seed and the flag as they were.
    EXPECT_FALSE(field.editAble());
    field.edit(QStringLiteral("559"));
    EXPECT_EQ(field.text(), "55");
    EXPECT_EQ(screen.model->seed, 55);
    EXPECT_TRUE(screen.model->isSeedRandom);
}
