// The text pictures carry, checked with an independent reader (exiftool) and read back from
// files another tool wrote.
#include "picturetext.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// What exiftool reads for tag in file (its raw value), or nothing when it finds none.
QString exiftool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), arguments);
    // A 30-second timeout or a non-zero exit adds a non-fatal failure with exiftool's error text.
    // The test goes on and gets whatever output there was.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        ADD_FAILURE() << "exiftool " << arguments.join(' ').toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString exiftoolTag(const QString &file, const char *tag)
{
    // -b prints the raw value without exiftool's label, for a tag given as -Group:Name.
    return exiftool({QStringLiteral("-b"), QLatin1Char('-') + QLatin1String(tag), file});
}

QImage picture()
{
    // 96 by 64, the size the test text names.
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 90));
    return image;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

TEST(PictureText, JpegAndPngCarryTheTextWhereOtherReadersLook)
{
    QTemporaryDir dir;
    // Angle brackets, ampersand, quotes, accented, CJK and emoji characters and line breaks, so
    // each place the text is stored must keep it exactly.
    const QString text = QStringLiteral("a <cat> & \"dog\" — café 猫 🦊\nNegative prompt: fog\n"
                                        "Steps: 20, Seed: 7, Size: 96x64");
    struct Case {
        const char *file;
        QByteArray bytes;
        std::vector<const char *> tags; // where exiftool finds the text
    };
    // A JPEG carries the text in two places, the EXIF user comment and the XMP description, and a
    // PNG under PNG:Parameters. With no text, none of these tags is written.
    const Case cases[] = {
        {"with.jpg", PictureText::jpeg(picture(), text), {"EXIF:UserComment", "XMP-dc:Description"}},
        {"with.png", PictureText::png(picture(), text), {"PNG:Parameters"}},
        {"without.jpg", PictureText::jpeg(picture(), QString()), {}},
        {"without.png", PictureText::png(picture(), QString()), {}},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        ASSERT_TRUE(write(path, c.bytes)) << c.file;
        // The bytes must still decode as a picture of the original size.
        EXPECT_EQ(QImage(path).size(), picture().size()) << c.file;
        const PictureText::Read read = PictureText::read(c.bytes);
        EXPECT_TRUE(read.isPicture) << c.file;
        // A picture without text reads back as nullopt, not as an empty string.
        EXPECT_EQ(read.text, c.tags.empty() ? std::nullopt : std::optional<QString>(text)) << c.file;
        for (const char *tag : c.tags)
            EXPECT_EQ(exiftoolTag(path, tag), text) << c.file << " " << tag;
        // -a keeps duplicate tags and -G1 prefixes each with its group, so a stray text tag
        // anywhere would show up.
        const QString all = exiftool({QStringLiteral("-a"), QStringLiteral("-G1"), path});
        if (c.tags.empty()) {
            for (const char *absent : {"User Comment", "Description", "Parameters"})
                EXPECT_FALSE(all.contains(QLatin1String(absent))) << c.file << "\n" << all.toStdString();
        }
    }
}

TEST(PictureText, ReadsWhatAnotherToolWroteAndSurvivesBrokenFiles)
{
    QTemporaryDir dir;
    // A JPEG without text, which exiftool copies into written.jpg with each case's tags added.
    const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(write(plain, PictureText::jpeg(picture(), QString())));
    const QString comment = QStringLiteral("a fox 🦊\nSteps: 20, CFG scale: 7");
    const QString description = QStringLiteral("a lake\nSteps: 12");
    struct Written {
        const char *what;
        QStringList arguments;
        QString expected;
    };
    const Written cases[] = {
        {"user comment, little-endian EXIF",
         {"-ExifByteOrder=Little-endian", "-UserComment=" + comment}, comment},
        {"user comment, big-endian EXIF", {"-ExifByteOrder=Big-endian", "-UserComment=" + comment}, comment},
        {"XMP description only", {"-XMP-dc:Description=" + description}, description},
    };
    for (const Written &c : cases) {
        const QString path = dir.filePath(QStringLiteral("written.jpg"));
        // exiftool -o will not overwrite an existing file, so the previous case's output is
        // removed first.
        QFile::remove(path);
        // -charset exif=utf8 makes exiftool take the given EXIF text as UTF-8.
        exiftool(QStringList{"-charset", "exif=utf8", "-o", path} + c.arguments + QStringList{plain});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(PictureText::read(file.readAll()).text, c.expected) << c.what;
    }

    // Broken and foreign bytes: no picture or no text, and no crash.
    const QByteArray jpeg = PictureText::jpeg(picture(), comment);
    QByteArray lying = jpeg;
    // Bytes 4 and 5 follow the start marker and the first segment's marker and hold that segment's
    // length, big-endian. 0xFFFF claims 65535 bytes, which runs past the end of this file.
    lying[4] = char(0xFF); // the first segment claims to run past the end
    lying[5] = char(0xFF);
    const std::pair<const char *, QByteArray> broken[] = {
        {"text", QByteArray("Steps: 20, Seed: 1")},
        {"cut JPEG", jpeg.left(40)},
        {"JPEG with a lying segment length", lying},
        {"empty", QByteArray()},
    };
    for (const auto &[what, bytes] : broken)
        EXPECT_FALSE(PictureText::read(bytes).text) << what;
    // Plain text is not taken for a picture.
    EXPECT_FALSE(PictureText::read(QByteArray("Steps: 20, Seed: 1")).isPicture);

    QString error;
    // A missing file is no picture, and the error says it cannot be read.
    EXPECT_FALSE(PictureText::readFile(dir.filePath(QStringLiteral("none.jpg")), &error).isPicture);
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot read"))) << error.toStdString();
}
