#include "picturemetadata.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
// The XMP packet of a JPEG, found by walking its segments up to the start of scan.
QByteArray xmpPacket(const QByteArray &jpeg)
{
    const QByteArray signature("http://ns.adobe.com/xap/1.0/", 29);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA) {
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        const QByteArray body = jpeg.mid(at + 4, length - 2);
        if (uchar(jpeg[at + 1]) == 0xE1 && body.startsWith(signature))
            return body.mid(signature.size());
        at += 2 + length;
    }
    return {};
}

QString xmpDescription(const QByteArray &packet)
{
    QXmlStreamReader xml(packet);
    bool inDescription = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("dc:description"))
            inDescription = true;
        if (inDescription && xml.isStartElement() && xml.qualifiedName() == QLatin1String("rdf:li"))
            return xml.readElementText();
    }
    return {};
}
} // namespace

TEST(PictureMetadata, JpegCarriesTheDescriptionAsXmpAndStillDecodes)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString description = QStringLiteral("a <cat> & \"dog\" — café 猫\nSteps: 20");
    const QByteArray jpeg = PictureMetadata::jpegWithDescription(picture, description);

    const QByteArray packet = xmpPacket(jpeg);
    ASSERT_FALSE(packet.isEmpty());
    EXPECT_EQ(xmpDescription(packet), description);

    QBuffer buffer(const_cast<QByteArray *>(&jpeg));
    QImageReader reader(&buffer, "jpeg");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), picture.size()) << reader.errorString().toStdString();
}

TEST(PictureMetadata, DescriptionNamesPromptAndSettings)
{
    Model model;
    model.prompt = QStringLiteral("a lighthouse at dusk");
    model.negative_prompt = QStringLiteral("fog");
    model.seed = 4242;
    model.num_inference_steps = 35;
    model.size = {512, 768};
    model.modelName = Defaults::ModelName::midjourney;
    const QString text = PictureMetadata::describe(model);
    EXPECT_TRUE(text.startsWith(QStringLiteral("a lighthouse at dusk\nNegative prompt: fog\n")));
    for (const char *part : {"Steps: 35", "Seed: 4242", "Size: 512x768", "Model: midjourney",
                             "Prompt strength: 7", "Sampler: euler_a"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;

    model.isSeedRandom = true; // the seed sent was drawn at request time and is not recorded
    EXPECT_TRUE(PictureMetadata::describe(model).contains(QLatin1String("Seed: random")));
}
