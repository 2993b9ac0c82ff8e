// What the service client puts on the wire, checked without a network: sizes, parts, tokens.
#include "stablediffusion.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <gtest/gtest.h>

namespace {
// Two distinct 64-byte keys, one per token kind, so a token signed with the other kind's key fails
// the HMAC comparison in verifiedPayload.
const QByteArray generationKey = QByteArray(64, 'a');
const QByteArray enhancementKey = QByteArray(64, 'b');

// hostURL and enhanceHostURL are set after configure, so the request URLs the tests expect come
// from these two lines whatever configure itself sets; jti is the value every enhancement token
// must carry.
StableDiffusion &configured(StableDiffusion &client)
{
    DeploymentSettings settings;
    settings.configHost = "http://127.0.0.1:9";
    settings.generationKey = generationKey;
    settings.enhancementKey = enhancementKey;
    settings.jti = "JTI123456";
    settings.attestationKey = QByteArray(64, 'c');
    client.configure(settings);
    client.hostURL = "http://gen.test";
    client.enhanceHostURL = "http://enh.test";
    return client;
}

// A single-colour image of the given size, for tests where only the picture's dimensions matter.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Width and height are doubles so fractional sizes can reach the client; the remaining fields are
// the text-to-image parameters the client copies into its claims.
QJsonObject generationParameters(double w, double h)
{
    return {{"prompt", "a lighthouse at dusk, oil painting"},
            {"negative_prompt", "blurry"},
            {"scale", 7},
            {"num_inference_steps", 20},
            {"seed", 4242},
            {"width", w},
            {"height", h},
            {"scheduler", "euler_a"},
            {"model_name", ""},
            {"upscale", true},
            {"hide_nsfw", true}};
}

// Seconds since the epoch as a double, the unit of the iat and exp claims, which the tests compare
// within 2 seconds.
double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The token checked as a peer would: three standard-Base64 parts, the HS256 header, the
// HMAC-SHA256 over the encoded "header.payload" text with the key's 64 text bytes.
QJsonObject verifiedPayload(const QByteArray &token, const QByteArray &key)
{
    // With the wrong number of parts this returns an empty object, so the caller's comparison
    // fails instead of indexing past the list.
    const QList<QByteArray> parts = token.split('.');
    EXPECT_EQ(parts.size(), 3);
    if (parts.size() != 3)
        return {};
    for (const QByteArray &part : parts) {
        // A part survives decoding and re-encoding unchanged only if it uses the standard alphabet
        // with its padding; the next check also rejects the URL-safe characters.
        EXPECT_EQ(QByteArray::fromBase64(part).toBase64(), part) << "not standard Base64: " << part.constData();
        EXPECT_FALSE(part.contains('-') || part.contains('_'));
    }
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromBase64(parts[0])).object(),
              (QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}));
    // The MAC is taken over the still-encoded header and payload joined by '.', not over their
    // decoded JSON.
    const QByteArray mac = QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], key, QCryptographicHash::Sha256);
    EXPECT_EQ(QByteArray::fromBase64(parts[2]), mac);
    // A 32-byte SHA-256 digest encodes to 44 characters: 11 groups of 4, the last ending in one
    // '='.
    EXPECT_EQ(parts[2].size(), 44);
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1])).object();
}

// The JSON form field is always the last part and is sent as a plain field, with no file name or
// content type.
QJsonObject dataOf(const ServiceRequest &request)
{
    const HttpPart &data = request.parts.back();
    EXPECT_EQ(data.name, "data");
    EXPECT_TRUE(data.fileName.isEmpty());
    EXPECT_TRUE(data.contentType.isEmpty());
    return QJsonDocument::fromJson(data.data).object();
}

// Decodes the part's bytes as JPEG; bytes that are not a JPEG give an empty size, which fails any
// comparison.
QSize jpegSize(const HttpPart &part)
{
    return QImage::fromData(part.data, "JPEG").size();
}
} // namespace

TEST(StableDiffusionTest, NormalizeHostAddsHttpsOnlyWithoutHttp)
{
    const std::pair<QString, QString> cases[] = {
        {"api.example.com", "https://api.example.com"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://api.example.com", "https://api.example.com"},
        {"api.example.com/httpgate", "api.example.com/httpgate"},
        {"", "https://"},
        {"api.example.com\n", "https://api.example.com\n"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(StableDiffusion::normalizeHost(text), expected) << text.toStdString();
}

TEST(StableDiffusionTest, SnapSizeForEveryOfferedRatio)
{
    struct Case {
        double w, h, sentW, sentH;
    };
    const Case cases[] = {
        {512, 512, 512, 512},         {512.0 * 2 / 3, 512, 320, 512}, {512, 512.0 * 2 / 3, 512, 320},
        {384, 512, 384, 512},         {512, 384, 512, 384},           {409.6, 512, 384, 512},
        {512, 409.6, 512, 384},       {288, 512, 256, 512},           {512, 288, 512, 256},
        {1024, 1024, 512, 512},       {100, 100, 512, 512},
    };
    for (const Case &c : cases) {
        const QSizeF sent = StableDiffusion::snapSize(c.w, c.h);
        EXPECT_DOUBLE_EQ(sent.width(), c.sentW) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(sent.height(), c.sentH) << c.w << " x " << c.h;
    }
}

// Only a picture whose longer side is 512 or more is scaled, to a longer side of 512: 300 x 600
// becomes 256 x 512 (300 * 512 / 600); 511 x 511 and smaller pictures are never enlarged.
TEST(StableDiffusionTest, FitWithin512ShrinksOnlyFrom512Up)
{
    const std::pair<QSize, QSize> cases[] = {
        {{1024, 768}, {512, 384}}, {{300, 600}, {256, 512}}, {{512, 100}, {512, 100}},
        {{400, 300}, {400, 300}},  {{511, 511}, {511, 511}},
    };
    for (const auto &[size, fitted] : cases)
        EXPECT_EQ(StableDiffusion::fitWithin512(picture(size.width(), size.height())).size(), fitted);
}

// The single data part equals the claims, so the form fields and the token carry the same values;
// 288 wide is snapped to 256, iat is one second back and exp 60 seconds ahead.
TEST(StableDiffusionTest, TextToImageSendsOneDataPartEqualToTheClaims)
{
    StableDiffusion client;
    const ServiceRequest request = configured(client).prepareTextToImage(generationParameters(288, 512));
    EXPECT_EQ(request.url, "http://gen.test/txt2img");
    ASSERT_EQ(request.parts.size(), 1u);
    const QJsonObject data = dataOf(request);
    EXPECT_EQ(data, request.claims);
    EXPECT_EQ(data.value("width").toDouble(), 256);
    EXPECT_EQ(data.value("height").toDouble(), 512);
    EXPECT_NEAR(data.value("iat").toDouble(), now() - 1, 2);
    EXPECT_NEAR(data.value("exp").toDouble(), now() + 60, 2);
    // Pretty-printed with two spaces per level.
    EXPECT_TRUE(request.parts[0].data.startsWith("{\n  \"")) << request.parts[0].data.constData();
    EXPECT_FALSE(request.parts[0].data.contains("\n   \""));
}

// The input is scaled so its longer side is 512, enlarging small pictures too (256 becomes 512),
// and the JPEG's pixels are rounded (341.33 becomes 342) while the data fields keep the unrounded
// ratio.
TEST(StableDiffusionTest, ImageToImageScalesTheInputAndInvertsStrength)
{
    struct Case {
        QSize input;
        QSize sentPixels;
        double width, height;
    };
    const Case cases[] = {
        {{3000, 2000}, {512, 342}, 512, 2000.0 * 512 / 3000},
        {{256, 256}, {512, 512}, 512, 512},
        {{600, 900}, {342, 512}, 600.0 * 512 / 900, 512},
    };
    StableDiffusion client;
    configured(client);
    for (const Case &c : cases) {
        QJsonObject parameters = generationParameters(512, 512);
        // A strength of 0.3 is sent as 0.7, one minus the given value.
        parameters.insert("strength", 0.3);
        const ServiceRequest request = client.prepareImageToImage(picture(c.input.width(), c.input.height()), parameters);
        EXPECT_EQ(request.url, "http://gen.test/img2img");
        ASSERT_EQ(request.parts.size(), 2u);
        const HttpPart &image = request.parts[0];
        EXPECT_EQ(image.name, "image");
        EXPECT_EQ(image.fileName, "test.jpeg");
        EXPECT_EQ(image.contentType, "image/jpeg");
        EXPECT_EQ(jpegSize(image), c.sentPixels);
        const QJsonObject data = dataOf(request);
        EXPECT_EQ(data, request.claims);
        EXPECT_DOUBLE_EQ(data.value("width").toDouble(), c.width);
        EXPECT_DOUBLE_EQ(data.value("height").toDouble(), c.height);
        EXPECT_DOUBLE_EQ(data.value("strength").toDouble(), 0.7);
    }
}

// Upscaling sends the picture at its own 640 x 480 with no fitting, and the scale factor "4" as a
// plain text field.
TEST(StableDiffusionTest, EnhancementRequestsCarryTheirPartsAndWindows)
{
    StableDiffusion client;
    configured(client);
    const QImage source = picture(640, 480);

    const ServiceRequest upscale = client.prepareEnhanceImage(source);
    EXPECT_EQ(upscale.url, "http://enh.test/enhance_image");
    ASSERT_EQ(upscale.parts.size(), 2u);
    EXPECT_EQ(upscale.parts[0].fileName, "test.jpeg");
    EXPECT_EQ(jpegSize(upscale.parts[0]), source.size());
    EXPECT_EQ(upscale.parts[1].name, "outscale");
    EXPECT_EQ(upscale.parts[1].data, "4");
    EXPECT_TRUE(upscale.parts[1].fileName.isEmpty() && upscale.parts[1].contentType.isEmpty());

    const ServiceRequest face = client.prepareRestoreFace(source);
    EXPECT_EQ(face.url, "http://enh.test/restore_face");
    ASSERT_EQ(face.parts.size(), 1u);
    EXPECT_EQ(face.parts[0].name, "image");

    const ServiceRequest removal = client.prepareRemoveObject(source, source);
    EXPECT_EQ(removal.url, "http://enh.test/remove_object");

    // How far before now each request's iat lies: 30 seconds for upscaling and object removal, 1
    // second for face restoration; every exp is 60 seconds ahead.
    const std::pair<const ServiceRequest *, double> windows[] = {{&upscale, 30}, {&face, 1}, {&removal, 30}};
    for (const auto &[request, validBefore] : windows) {
        EXPECT_EQ(request->claims.value("jti").toString(), "JTI123456");
        EXPECT_NEAR(request->claims.value("iat").toDouble(), now() - validBefore, 2) << request->url.toStdString();
        EXPECT_NEAR(request->claims.value("exp").toDouble(), now() + 60, 2);
        EXPECT_EQ(request->parts[0].contentType, "image/jpeg");
    }
}

// The mask is scaled to the fitted size of the picture, not its own: a 1024 x 768 mask with a 400
// x 300 picture is sent at 400 x 300; these parts are named image.jpeg and mask.jpeg rather than
// test.jpeg.
TEST(StableDiffusionTest, RemoveObjectSendsPictureAndMaskAtTheFittedPictureSize)
{
    struct Case {
        QSize picture, mask, sent;
    };
    const Case cases[] = {
        {{1024, 768}, {1024, 768}, {512, 384}},
        {{400, 300}, {1024, 768}, {400, 300}},
        {{2048, 2048}, {300, 300}, {512, 512}},
    };
    StableDiffusion client;
    configured(client);
    for (const Case &c : cases) {
        const ServiceRequest request = client.prepareRemoveObject(picture(c.picture.width(), c.picture.height()),
                                                                  picture(c.mask.width(), c.mask.height()));
        ASSERT_EQ(request.parts.size(), 2u);
        EXPECT_EQ(request.parts[0].name, "image");
        EXPECT_EQ(request.parts[0].fileName, "image.jpeg");
        EXPECT_EQ(request.parts[1].name, "mask");
        EXPECT_EQ(request.parts[1].fileName, "mask.jpeg");
        EXPECT_EQ(jpegSize(request.parts[0]), c.sent);
        EXPECT_EQ(jpegSize(request.parts[1]), c.sent);
    }
}

TEST(StableDiffusionTest, TokenVerifiesAsAPeerWouldWithTheKeyOfItsKind)
{
    StableDiffusion client;
    configured(client);
    // A long prompt makes "+" and "/" likely in the encoded payload; they must stay as they are.
    QJsonObject claims = generationParameters(512, 512);
    // 300 characters outside ASCII plus the trailing symbols make a long payload whose encoding
    // should contain '+' or '/'; the check after buildToken makes sure the standard-alphabet check
    // was actually exercised.
    claims.insert("prompt", QString(300, QChar(0x00FF)) + "?>?>>~~~");
    const QByteArray generation = client.buildToken(claims, StableDiffusion::TokenKind::generation);
    EXPECT_EQ(verifiedPayload(generation, generationKey), claims);
    EXPECT_TRUE(generation.contains('+') || generation.contains('/'));

    const QJsonObject enhancement{{"iat", 1.5}, {"exp", 61.5}, {"jti", "JTI123456"}};
    // The enhancement token is verified with enhancementKey, so each kind is signed with its own
    // key; fractional iat and exp survive the round trip.
    EXPECT_EQ(verifiedPayload(client.buildToken(enhancement, StableDiffusion::TokenKind::enhancement), enhancementKey),
              enhancement);
}
