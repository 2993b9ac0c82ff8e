// The input image box: reading picked files (orientation, reduced decode, failures) and the
// box's state around them.
#include "advancedimage.h"
#include "eventloop.h"
#include "inputimagefile.h"
#include "modelmanager.h"
#include "photopicker.h"
#include "screenmodel.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The photo library's picker stands in for a person choosing the next file.
class ChoosingPicker : public PhotoPicker {
public:
    // Each call is counted. The path in next is handed back only when one is set; an empty next
    // never calls picked, as if the person had cancelled.
    void present(Picked picked) override
    {
        ++presented;
        if (!next.isEmpty())
            picked(next);
    }
    QString next;
    int presented = 0;
};

class Screen : public QObject, public ScreenModel {
public:
    ModelPtr model = Model::create();
    ModelPtr screenModel() const override { return model; }
};

// A JPEG whose left third is red and the rest blue, with an EXIF orientation tag when
// orientation is not 0 (6: shown turned 90 degrees clockwise).
QByteArray jpeg(QSize size, int orientation = 0)
{
    // The red left third makes the orientation visible after reading: where red ends up shows how
    // the picture was turned.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 3; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Quality 90 keeps colours near enough for the later thresholds (red above 200, blue below
    // 60).
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(picture));
    if (orientation == 0)
        return bytes;
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112), SHORT.
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01", 8) +
                            QByteArray(1, '\0') + char(orientation) + QByteArray(2, '\0') +
                            QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts the payload plus its own two length bytes, but not the marker. It
    // is written big-endian in the next line.
    const int length = int(payload.size()) + 2;
    const QByteArray segment = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    // The APP1 segment is put right after the first two bytes, the JPEG start marker, so it comes
    // before the rest of the file.
    return bytes.left(2) + segment + bytes.mid(2);
}

class AdvancedImageTest : public ::testing::Test {
protected:
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        // out closes when it goes out of scope, so the bytes are on disk before the path is read.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // Picks path through the picker and waits until the box has read it.
    bool pick(AdvancedImage &box, const QString &path)
    {
        // The spy is set up before pick() so that a fileRead emitted while pick() runs is not
        // missed. The wait allows up to 20 s for a read that finishes later. The result is the
        // first fileRead's flag, and false on timeout.
        QSignalSpy read(&box, &AdvancedImage::fileRead);
        picker->next = path;
        box.pick();
        EXPECT_TRUE(waitUntil([&] { return !read.isEmpty(); }, 20000));
        return !read.isEmpty() && read.first().first().toBool();
    }
    void record(const QString &name)
    {
        center.addObserver(name, &observer, [this](const Notification &n) { names << n.name; });
    }

    QTemporaryDir dir;
    NotificationCenter center;
    ModelManager manager{nullptr, &center};
    // One picker is shared by every box a test makes, so presented counts presentations across
    // them all.
    std::shared_ptr<ChoosingPicker> picker = std::make_shared<ChoosingPicker>();
    Screen screen;
    QObject observer;
    QStringList names;
};
} // namespace

TEST_F(AdvancedImageTest, RotatedPhotoIsReadUprightAndLargeOnesAtMost512)
{
    const struct {
        const char *name;
        QSize stored;
        int orientation;
        QSize read;
        QPoint red; // a point of the red third after the orientation is applied
    } rows[] = {
        {"small", {300, 200}, 0, {300, 200}, {10, 100}},
        {"small turned", {300, 200}, 6, {200, 300}, {100, 10}},
        {"large photo turned", {6000, 4000}, 6, {341, 512}, {170, 10}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const InputImageFile read =
            InputImageFile::read(file(QStringLiteral("p.jpg"), jpeg(row.stored, row.orientation)));
        ASSERT_FALSE(read.image.isNull()) << read.error.toStdString();
        EXPECT_EQ(read.image.size(), row.read);
        const QColor red = read.image.pixelColor(row.red);
        EXPECT_GT(red.red(), 200);
        EXPECT_LT(red.blue(), 60);
        // A point 5 in from the bottom-right corner lies in the blue part for every row, turned or
        // not.
        const QColor blue = read.image.pixelColor(row.read.width() - 5, row.read.height() - 5);
        EXPECT_GT(blue.blue(), 200);
    }
}

TEST_F(AdvancedImageTest, UnreadableFilesAreReportedAndChangeNothing)
{
    // The JPEG reader's own complaints about the broken files are expected here.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    AdvancedImage box(manager, picker);
    box.load(&screen);
    // A good first pick and strength 0.25 give a state that each failed pick below must leave
    // untouched.
    ASSERT_TRUE(pick(box, file(QStringLiteral("first.jpg"), jpeg({64, 48}))));
    const ModelImageInputPtr first = screen.model->imageInput;
    ASSERT_TRUE(box.setStrength(0.25));

    const struct {
        QString path;
        QString message;
    } rows[] = {
        {file(QStringLiteral("notes.jpg"), "just some text"),
         QStringLiteral("\"notes.jpg\" is not a picture that can be read.")},
        {file(QStringLiteral("cut.jpg"), jpeg({64, 48}).left(40)),
         QStringLiteral("\"cut.jpg\" is not a picture that can be read.")},
        {file(QStringLiteral("empty.png"), QByteArray()),
         QStringLiteral("\"empty.png\" is not a picture that can be read.")},
        {dir.filePath(QStringLiteral("gone.jpg")),
         QStringLiteral("Cannot open \"gone.jpg\": File not found.")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        QSignalSpy messages(&box, &AdvancedImage::message);
        names.clear();
        record(QStringLiteral("home.imageInput.changed"));
        EXPECT_FALSE(pick(box, row.path));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().first().toString(), row.message);
        EXPECT_EQ(screen.model->imageInput, first);
        EXPECT_EQ(first->strength, 0.25);
        EXPECT_TRUE(names.isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(AdvancedImageTest, PickingSettingAndClearing)
{
    AdvancedImage box(manager, picker);
    record(QStringLiteral("home.imageStrength.changed"));
    box.load(&screen);
    EXPECT_EQ(box.strengthText(), "50%");
    EXPECT_FALSE(box.hasInput());

    // Moving the slider without an input posts and changes nothing else.
    names.clear();
    box.slider()->setTravel(200);
    box.slider()->dragBegin();
    box.slider()->dragTo(-60);
    EXPECT_EQ(names.size(), 1);
    EXPECT_EQ(box.strengthText(), "50%");
    EXPECT_EQ(screen.model->imageInput, nullptr);

    // Opening the box without an input brings up the picker; with one it does not.
    box.appear();
    EXPECT_EQ(picker->presented, 1);
    // pick() presents the picker itself, taking the count to 2. The unchanged count after the
    // second appear() shows that appearing with an input does not present it.
    ASSERT_TRUE(pick(box, file(QStringLiteral("a.jpg"), jpeg({1000, 500}))));
    EXPECT_TRUE(box.hasInput());
    // A 1000x500 file is read at 512x256: 512 on the long side, same shape.
    EXPECT_EQ(box.image().size(), QSize(512, 256));
    EXPECT_EQ(screen.model->imageInput->strength, 0.5);
    EXPECT_EQ(box.slider()->value(), 0.5);
    box.appear();
    EXPECT_EQ(picker->presented, 2);

    ASSERT_TRUE(box.setStrength(0.375));
    // 0.375 shows "37%", so the percentage is cut rather than rounded. Values outside [0, 1] are
    // refused and the strength stays 0.375.
    EXPECT_EQ(box.strengthText(), "37%");
    EXPECT_FALSE(box.setStrength(1.5));
    EXPECT_FALSE(box.setStrength(-0.1));
    EXPECT_EQ(screen.model->imageInput->strength, 0.375);

    // A second picture starts again at 0.5.
    QImage png(40, 80, QImage::Format_RGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(dir.filePath(QStringLiteral("b.png"))));
    // A new picture resets the strength to 0.5. At 40x80 it is under 512 on both sides and is kept
    // at its own size.
    ASSERT_TRUE(pick(box, dir.filePath(QStringLiteral("b.png"))));
    EXPECT_EQ(box.image().size(), QSize(40, 80));
    EXPECT_EQ(box.strengthText(), "50%");

    box.clear();
    EXPECT_FALSE(box.hasInput());
    // The box was loaded onto Screen's model, so clearing it leaves the shared model without an
    // input.
    EXPECT_EQ(manager._model->imageInput, nullptr) << "the shared model was not touched";
}
