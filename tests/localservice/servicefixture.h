/*
 * Starts a LocalService for each test with freshly generated local deployment settings, and points
 * an httplib client at its port. It then builds requests the way the client side of the protocol
 * does. Bearer tokens are HS256-signed with keys taken from `settings`, every request also carries
 * an attestation token, and bodies are multipart forms holding pretty-printed JSON and JPEG parts.
 * `SetUp` generates the settings before `startService` runs with `serviceOptions()`, so every
 * helper can sign with them. A derived fixture can override `serviceOptions`, and a test can call
 * `startService` again to restart with other options.
 */
#pragma once

#include "hs256token.h"
#include "jpegcodec.h"
#include "localservice.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <httplib.h>

// A running local service with fresh keys, and the client side of its protocol: tokens,
// attestation and multipart bodies as the app sends them.
class ServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1"));
        // `serviceOptions` is virtual, so a derived fixture chooses the options here; the default
        // turns on `testControl`, which the fault, announce and count tests depend on.
        startService(serviceOptions());
    }

    virtual LocalService::Options serviceOptions() const
    {
        LocalService::Options options;
        options.testControl = true;
        return options;
    }

    void startService(const LocalService::Options &options)
    {
        // The old client and the old service are released before the new service starts, so a
        // restart never runs two services at once.
        client.reset();
        service.reset();
        service = LocalService::start(settings, options);
        // ASSERT_TRUE in a void helper only returns from this helper; on failure `client` stays
        // null and the calling test goes on.
        ASSERT_TRUE(service);
        client = std::make_unique<httplib::Client>("127.0.0.1", service->port());
        client->set_read_timeout(30, 0);
    }

    // Seconds since the epoch with a millisecond fraction, the unit used by the iat and exp
    // claims.
    static double now() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

    static QJsonObject generationParameters()
    {
        // These parameters are both the signed token payload and the "data" field, so iat one
        // second back and exp 60 seconds ahead keep each request valid when checked.
        return QJsonObject{{"prompt", "a lighthouse on a cliff at sunset"},
                           {"negative_prompt", "blurry"},
                           {"scale", 7},
                           {"num_inference_steps", 20},
                           {"seed", 4242},
                           {"width", 320},
                           {"height", 512},
                           {"scheduler", "euler_a"},
                           {"model_name", ""},
                           {"iat", now() - 1},
                           {"exp", now() + 60},
                           {"upscale", true},
                           {"hide_nsfw", true}};
    }

    QJsonObject enhancementClaims() const
    {
        // Enhancement tokens carry the deployment's jti and an iat 30 seconds in the past.
        return QJsonObject{{"iat", now() - 30}, {"exp", now() + 60}, {"jti", settings.jti}};
    }

    QByteArray attestationToken() const
    {
        // A fresh attestation token, valid for 600 seconds and signed with the attestation key, is
        // made on every call.
        return Hs256Token::sign(QJsonObject{{"iat", now() - 1}, {"exp", now() + 600}}, settings.attestationKey);
    }

    httplib::Headers headers(const QByteArray &token) const
    {
        return {{"Authorization", "Bearer " + token.toStdString()},
                {"X-Firebase-AppCheck", attestationToken().toStdString()}};
    }

    static httplib::MultipartFormData field(const std::string &name, const QByteArray &content)
    {
        // The four values are part name, content, file name and content type; a plain field leaves
        // the last two empty.
        return {name, content.toStdString(), "", ""};
    }
    static httplib::MultipartFormData jpeg(const std::string &name, const std::string &fileName, const QImage &image)
    {
        // Encoded at quality 100.
        return {name, JpegCodec::encode(image, 100).toStdString(), fileName, "image/jpeg"};
    }
    static QByteArray pretty(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Indented); }

    httplib::Result textToImage(const QJsonObject &parameters)
    {
        const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
        // The token signs exactly the object that is sent, pretty-printed, as the "data" part.
        return client->Post("/txt2img", headers(token), httplib::MultipartFormDataItems{field("data", pretty(parameters))});
    }

    httplib::Result imageToImage(const QImage &input, const QJsonObject &parameters)
    {
        const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
        return client->Post("/img2img", headers(token),
                            httplib::MultipartFormDataItems{jpeg("image", "test.jpeg", input), field("data", pretty(parameters))});
    }

    httplib::Result enhance(const std::string &route, const httplib::MultipartFormDataItems &items)
    {
        return client->Post(route.c_str(), headers(Hs256Token::sign(enhancementClaims(), settings.enhancementKey)), items);
    }

    static QImage decoded(const httplib::Result &result)
    {
        // No answer gives a null QImage, which tests check with isNull.
        if (!result)
            return {};
        return JpegCodec::decode(QByteArray::fromStdString(result->body)).image;
    }

    DeploymentSettings settings;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<httplib::Client> client;
};
