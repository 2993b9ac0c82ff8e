#include "picturemetadata.h"

#include "jpeg.h"

#include <QXmlStreamWriter>

namespace {
const QByteArray xmpSignature("http://ns.adobe.com/xap/1.0/", 29); // with its terminating zero

QByteArray xmpPacket(const QString &description)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeProcessingInstruction(QStringLiteral("xpacket"),
                                 QStringLiteral("begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""));
    w.writeStartElement(QStringLiteral("x:xmpmeta"));
    w.writeAttribute(QStringLiteral("xmlns:x"), QStringLiteral("adobe:ns:meta/"));
    w.writeStartElement(QStringLiteral("rdf:RDF"));
    w.writeAttribute(QStringLiteral("xmlns:rdf"),
                     QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#"));
    w.writeStartElement(QStringLiteral("rdf:Description"));
    w.writeAttribute(QStringLiteral("rdf:about"), QString());
    w.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.writeAttribute(QStringLiteral("xmlns:xmp"), QStringLiteral("http://ns.adobe.com/xap/1.0/"));
    w.writeTextElement(QStringLiteral("xmp:CreatorTool"), QStringLiteral("Dreamloom"));
    w.writeStartElement(QStringLiteral("dc:description"));
    w.writeStartElement(QStringLiteral("rdf:Alt"));
    w.writeStartElement(QStringLiteral("rdf:li"));
    w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    w.writeCharacters(description);
    w.writeEndElement(); // rdf:li
    w.writeEndElement(); // rdf:Alt
    w.writeEndElement(); // dc:description
    w.writeEndElement(); // rdf:Description
    w.writeEndElement(); // rdf:RDF
    w.writeEndElement(); // x:xmpmeta
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return xml;
}

// The APP1 segment that holds an XMP packet; empty when the packet does not fit one segment.
QByteArray xmpSegment(const QString &description)
{
    const QByteArray payload = xmpSignature + xmpPacket(description);
    const qsizetype length = payload.size() + 2;
    if (length > 0xFFFF)
        return {};
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    return segment + payload;
}

// Where a new APP segment goes: after the start of image and a leading JFIF APP0 segment.
qsizetype insertionPoint(const QByteArray &jpeg)
{
    qsizetype at = 2;
    if (jpeg.size() >= 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at += 2 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return at <= jpeg.size() ? at : 2;
}
} // namespace

namespace PictureMetadata {

QString describe(const Model &model)
{
    QStringList settings;
    settings << QStringLiteral("Steps: %1").arg(model.num_inference_steps)
             << QStringLiteral("Prompt strength: %1").arg(model.theme() ? model.theme()->cfgScale
                                                                         : model.scale)
             << (model.isSeedRandom ? QStringLiteral("Seed: random")
                                    : QStringLiteral("Seed: %1").arg(model.seed))
             << QStringLiteral("Size: %1x%2").arg(qRound(model.size.width())).arg(qRound(model.size.height()))
             << QStringLiteral("Sampler: %1").arg(model.scheduler());
    const QString modelName = Defaults::rawValue(model.modelName);
    if (!modelName.isEmpty())
        settings << QStringLiteral("Model: %1").arg(modelName);
    if (model.theme())
        settings << QStringLiteral("Theme: %1").arg(model.theme()->name);
    if (model.imageInput)
        settings << QStringLiteral("Input image strength: %1").arg(model.imageInput->strength);

    QString text = model.prompt;
    if (!model.negative_prompt.isEmpty())
        text += QStringLiteral("\nNegative prompt: ") + model.negative_prompt;
    return text + QLatin1Char('\n') + settings.join(QStringLiteral(", "));
}

QByteArray jpegWithDescription(const QImage &image, const QString &description, int quality)
{
    QByteArray jpeg = encodeJpeg(image, quality);
    if (jpeg.isEmpty())
        return {};
    if (description.isEmpty())
        return jpeg;
    jpeg.insert(insertionPoint(jpeg), xmpSegment(description));
    return jpeg;
}

} // namespace PictureMetadata
