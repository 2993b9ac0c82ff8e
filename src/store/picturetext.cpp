/*
 * Writes and reads a text carried inside a picture file. PictureText::jpeg encodes a JPEG and
 * inserts two APP1 segments after the start of image and any JFIF APP0 segment: an EXIF user
 * comment in UTF-16, and an XMP packet whose description holds the same text. PictureText::png
 * stores the text under the key "parameters". read first checks with QImageReader that the bytes
 * are a picture, then walks PNG chunks or JPEG segments with bounds checks on every offset,
 * decoding EXIF through Tiff and compressed PNG text through inflateBounded.
 */
#include "picturetext.h"

#include "jpeg.h"
#include "recipe.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>
#include <zlib.h>

namespace {
// The size 29 keeps the terminating zero, so matching the signature also consumes the separator
// before the XMP packet.
const QByteArray xmpSignature("http://ns.adobe.com/xap/1.0/", 29); // with its terminating zero
const QByteArray exifSignature("Exif\0\0", 6);
// Both charset tags are 8 bytes, the size of the character code that opens an EXIF user comment.
const QByteArray unicodeCharset("UNICODE\0", 8);
const QByteArray asciiCharset("ASCII\0\0\0", 8);
const QString parametersKey = QStringLiteral("parameters");
constexpr quint16 exifPointerTag = 0x8769, userCommentTag = 0x9286;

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

template<typename T>
void appendBig(QByteArray &to, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    to.append(bytes, sizeof(T));
}

// A big-endian TIFF structure with one EXIF entry, the user comment, as UTF-16.
QByteArray exifPayload(const QString &comment)
{
    // Offsets count from the start of the TIFF header. 8 header bytes, a 2-byte entry count, one
    // 12-byte entry and a 4-byte next-IFD offset put the EXIF IFD at 26, and the same layout again
    // puts the comment text at 44.
    constexpr quint32 exifIfd = 8 + 2 + 12 + 4, data = exifIfd + 2 + 12 + 4;
    QByteArray text = unicodeCharset;
    // Each UTF-16 code unit is written big-endian to match the "MM" header; "ab" yields 8 charset
    // bytes plus 4, a count of 12.
    for (const QChar c : comment)
        appendBig<quint16>(text, c.unicode());
    QByteArray tiff("MM\0\x2A", 4);
    appendBig<quint32>(tiff, 8);
    appendBig<quint16>(tiff, 1); // IFD0: the pointer to the EXIF IFD
    appendBig<quint16>(tiff, exifPointerTag);
    appendBig<quint16>(tiff, 4); // LONG
    appendBig<quint32>(tiff, 1);
    appendBig<quint32>(tiff, exifIfd);
    appendBig<quint32>(tiff, 0);
    appendBig<quint16>(tiff, 1); // EXIF IFD: the user comment
    appendBig<quint16>(tiff, userCommentTag);
    appendBig<quint16>(tiff, 7); // UNDEFINED
    appendBig<quint32>(tiff, quint32(text.size()));
    // The count is at least the 8 charset bytes, more than fits in the 4-byte value field, so the
    // field holds the offset 44 instead.
    appendBig<quint32>(tiff, data);
    appendBig<quint32>(tiff, 0);
    return exifSignature + tiff + text;
}

// An APP1 segment holding payload; empty when it does not fit one segment.
QByteArray app1(const QByteArray &payload)
{
    // The length field counts its own two bytes, so a payload may be at most 65533 bytes. A longer
    // text leaves this segment out of the JPEG while the other one may still be inserted.
    const qsizetype length = payload.size() + 2;
    if (length > 0xFFFF)
        return {};
    QByteArray segment("\xFF\xE1", 2);
    appendBig<quint16>(segment, quint16(length));
    return segment + payload;
}

// Where a new APP segment goes: after the start of image and a leading JFIF APP0 segment.
qsizetype insertionPoint(const QByteArray &jpeg)
{
    qsizetype at = 2;
    // For FF D8 FF E0 00 10, the APP0 length of 16 gives 2 + 2 + 16 = 20. A length that runs past
    // the end falls back to just after the start of image.
    if (jpeg.size() >= 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at += 2 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return at <= jpeg.size() ? at : 2;
}

// Bounds-checked reads from a TIFF structure in either byte order.
class Tiff {
public:
    explicit Tiff(QByteArrayView bytes)
        : m_bytes(bytes), m_big(bytes.size() >= 8 && bytes.startsWith(QByteArrayView("MM\0\x2A", 4))),
          m_valid(m_big || (bytes.size() >= 8 && bytes.startsWith(QByteArrayView("II\x2A\0", 4))))
    {
    }
    bool valid() const { return m_valid; }
    bool bigEndian() const { return m_big; }
    std::optional<quint32> u32(qsizetype at) const { return get<quint32>(at); }
    std::optional<quint16> u16(qsizetype at) const { return get<quint16>(at); }
    QByteArrayView span(qsizetype at, qsizetype size) const
    {
        // Written as size <= length - at so that at + size cannot overflow. A range outside the
        // bytes gives a null view, which get turns into none.
        return at >= 0 && size >= 0 && at <= m_bytes.size() && size <= m_bytes.size() - at
                   ? m_bytes.sliced(at, size)
                   : QByteArrayView();
    }

    // The entry with tag in the IFD at offset: its count and where its value is.
    std::optional<std::pair<quint32, quint32>> find(quint32 ifd, quint16 tag) const
    {
        const std::optional<quint16> count = u16(ifd);
        for (quint32 i = 0; count && i < *count; ++i) {
            const qsizetype entry = qsizetype(ifd) + 2 + 12 * i;
            const std::optional<quint16> t = u16(entry);
            const std::optional<quint32> n = u32(entry + 4), value = u32(entry + 8);
            if (!t || !n || !value)
                return std::nullopt;
            if (*t == tag)
                return std::pair{*n, *n <= 4 ? quint32(entry + 8) : *value};
        }
        return std::nullopt;
    }

private:
    template<typename T>
    std::optional<T> get(qsizetype at) const
    {
        const QByteArrayView bytes = span(at, sizeof(T));
        if (bytes.isNull())
            return std::nullopt;
        return m_big ? qFromBigEndian<T>(bytes.data()) : qFromLittleEndian<T>(bytes.data());
    }

    QByteArrayView m_bytes;
    bool m_big;
    bool m_valid;
};

std::optional<QString> userComment(QByteArrayView exif)
{
    const Tiff tiff(exif);
    if (!tiff.valid())
        return std::nullopt;
    // The path runs from the IFD0 offset at 4, to the EXIF pointer entry, to the EXIF IFD, to the
    // user comment entry; any step out of bounds gives none.
    const std::optional<quint32> ifd0 = tiff.u32(4);
    const auto pointer = ifd0 ? tiff.find(*ifd0, exifPointerTag) : std::nullopt;
    const std::optional<quint32> exifIfd = pointer ? tiff.u32(pointer->second) : std::nullopt;
    const auto comment = exifIfd ? tiff.find(*exifIfd, userCommentTag) : std::nullopt;
    const QByteArrayView bytes = comment ? tiff.span(comment->second, comment->first) : QByteArrayView();
    if (bytes.size() < 8)
        return std::nullopt;
    const QByteArrayView body = bytes.sliced(8);
    QString text;
    if (bytes.startsWith(unicodeCharset)) {
        bool big = tiff.bigEndian();
        qsizetype from = 0;
        // A byte-order mark overrides the TIFF byte order: FE FF means big-endian and FF FE
        // little-endian, and both pairs sum to 0x1FD.
        if (body.size() >= 2 && (uchar(body[0]) == 0xFE || uchar(body[0]) == 0xFF) &&
            uchar(body[0]) + uchar(body[1]) == 0xFE + 0xFF) {
            big = uchar(body[0]) == 0xFE;
            from = 2;
        }
        for (qsizetype i = from; i + 1 < body.size(); i += 2)
            text.append(QChar(big ? qFromBigEndian<quint16>(body.data() + i)
                                  : qFromLittleEndian<quint16>(body.data() + i)));
    } else if (bytes.startsWith(asciiCharset) || bytes.startsWith(QByteArrayView("\0\0\0\0\0\0\0\0", 8))) {
        text = QString::fromUtf8(body);
    } else {
        return std::nullopt;
    }
    // Trailing zero characters are dropped, and a comment that is then empty counts as absent.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Inflates zlib data into at most limit bytes; none when it is broken or larger.
std::optional<QByteArray> inflateBounded(QByteArrayView data, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    // The one byte past limit lets output longer than limit be told apart from output of exactly
    // limit bytes.
    QByteArray out(limit + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // A single call with Z_FINISH must finish the stream. If the buffer fills first, the status is
    // not Z_STREAM_END and the data is refused.
    const int status = inflate(&stream, Z_FINISH);
    const qsizetype produced = qsizetype(stream.total_out);
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced > limit)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

// The text of a PNG text chunk (tEXt, zTXt or iTXt) whose keyword is "parameters".
std::optional<QString> parametersChunk(QByteArrayView type, QByteArrayView body)
{
    const qsizetype zero = body.indexOf('\0');
    // The keyword ends at the first zero byte and must equal "parameters" exactly; any other chunk
    // gives none, so pngText moves on.
    if (zero < 0 || body.first(zero) != QByteArrayView("parameters"))
        return std::nullopt;
    QByteArrayView rest = body.sliced(zero + 1);
    if (type == QByteArrayView("tEXt"))
        return QString::fromLatin1(rest);
    if (type == QByteArrayView("zTXt")) {
        // zTXt has one compression-method byte after the keyword, which is skipped before
        // inflating; tEXt and zTXt text are both read as Latin-1.
        const auto text = rest.isEmpty() ? std::nullopt : inflateBounded(rest.sliced(1), Recipe::maxTextBytes);
        return text ? std::optional<QString>(QString::fromLatin1(*text)) : std::nullopt;
    }
    // iTXt: compression flag and method, then language and translated keyword, each ended by a zero.
    if (rest.size() < 2)
        return std::nullopt;
    // Any nonzero flag counts as compressed; the method byte after the flag is skipped with it,
    // and iTXt text is UTF-8 either way.
    const bool compressed = rest[0] != 0;
    rest = rest.sliced(2);
    for (int field = 0; field < 2; ++field) {
        const qsizetype end = rest.indexOf('\0');
        if (end < 0)
            return std::nullopt;
        rest = rest.sliced(end + 1);
    }
    if (!compressed)
        return QString::fromUtf8(rest);
    const auto text = inflateBounded(rest, Recipe::maxTextBytes);
    return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
}

// The "parameters" text of a PNG, from the chunks before its end.
std::optional<QString> pngText(QByteArrayView png)
{
    // Chunks start after the 8-byte PNG signature. Each is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC, hence the 12 added to the length.
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        const QByteArrayView type = png.sliced(at + 4, 4);
        // A length reaching past the end stops the walk, as does IEND. An empty "parameters" text
        // does not stop it, so a later chunk may still supply one.
        if (length > quint32(png.size() - at - 12) || type == QByteArrayView("IEND"))
            break;
        if (auto text = parametersChunk(type, png.sliced(at + 8, length)); text && !text->isEmpty())
            return text;
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

std::optional<QString> xmpDescription(QByteArrayView packet)
{
    QXmlStreamReader xml(packet.toByteArray());
    bool inDescription = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        // Only the first rdf:li after dc:description opens is read; an empty or malformed one
        // gives none rather than a later one.
        if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("dc:description"))
            inDescription = true;
        if (inDescription && xml.isStartElement() && xml.qualifiedName() == QLatin1String("rdf:li")) {
            const QString text = xml.readElementText();
            return xml.hasError() || text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        }
    }
    return std::nullopt;
}

// The EXIF user comment of a JPEG, else its XMP description; segments are walked up to the
// start of scan.
std::optional<QString> jpegText(QByteArrayView jpeg)
{
    std::optional<QString> exif, xmp;
    qsizetype at = 2;
    // Segments start after the 2-byte start of image; a byte other than 0xFF where a marker should
    // be ends the walk.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA || marker == 0xD9)
            break;
        const qsizetype length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        // The length includes its own two bytes, so a body is length - 2 bytes starting at at + 4.
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        const QByteArrayView body = jpeg.sliced(at + 4, length - 2);
        // Only the first texts found are kept. An EXIF segment without a readable comment leaves
        // exif unset, so a later EXIF segment is still tried.
        if (marker == 0xE1 && !exif && body.startsWith(exifSignature))
            exif = userComment(body.sliced(exifSignature.size()));
        else if (marker == 0xE1 && !xmp && body.startsWith(xmpSignature))
            xmp = xmpDescription(body.sliced(xmpSignature.size()));
        at += 2 + length;
    }
    return exif ? exif : xmp;
}
} // namespace

namespace PictureText {

QByteArray jpeg(const QImage &image, const QString &text, int quality)
{
    QByteArray jpeg = encodeJpeg(image, quality);
    if (jpeg.isEmpty() || text.isEmpty())
        return jpeg;
    // The EXIF segment goes first, then the XMP one, both at the same insertion point. An empty
    // text or a failed encode returns the plain JPEG.
    jpeg.insert(insertionPoint(jpeg), app1(exifPayload(text)) + app1(xmpSignature + xmpPacket(text)));
    return jpeg;
}

QByteArray png(const QImage &image, const QString &text)
{
    QImage carrying = image;
    if (!text.isEmpty())
        carrying.setText(parametersKey, text);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(carrying) ? bytes : QByteArray();
}

Read read(const QByteArray &bytes)
{
    QBuffer buffer(const_cast<QByteArray *>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Read read;
    // Only bytes that QImageReader recognizes and whose size it can tell count as a picture;
    // formats other than PNG and JPEG then get no text.
    read.isPicture = reader.canRead() && reader.size().isValid();
    if (!read.isPicture)
        return read;
    if (reader.format() == "png") {
        read.text = pngText(bytes);
    } else if (reader.format() == "jpeg") {
        read.text = jpegText(bytes);
    }
    return read;
}

Read readFile(const QString &path, QString *error)
{
    // The text sits in the header, but a picture is read whole to know that it is one.
    constexpr qint64 maxFileBytes = 512 * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    if (file.size() > maxFileBytes) {
        *error = QStringLiteral("Cannot read %1: it is larger than 512 MiB").arg(path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return read(bytes);
}

} // namespace PictureText
