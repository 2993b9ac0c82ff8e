// Faults and announcements that tests queue, in process and over HTTP, and request counts.
#include "servicefixture.h"

#include <QElapsedTimer>

TEST_F(ServiceFixture, ConfigurationEndpointsAnswerTheBaseOrTheAnnouncedHost)
{
    // Before any announcement, both configuration routes answer with the service's own base URL.
    for (const char *path : {"/endpoint/dreamloom/", "/endpoint/enhance/"}) {
        const auto result = client->Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(QString::fromStdString(result->body), service->baseUrl());
    }
    // An in-process announcement moves only the generation route; the enhancement route keeps the
    // base URL.
    service->announceGenerationHost(QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(client->Get("/endpoint/dreamloom/")->body, "http://127.0.0.1:9");
    EXPECT_EQ(QString::fromStdString(client->Get("/endpoint/enhance/")->body), service->baseUrl());

    // The same announcement over HTTP, selecting the enhancement route by "which"; the body is
    // returned verbatim.
    const auto announced = client->Post("/_test/announce", R"({"which":"enhancement","base":"moved.example"})", "application/json");
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->status, 200);
    EXPECT_EQ(client->Get("/endpoint/enhance/")->body, "moved.example");
    EXPECT_EQ(service->requestCount("/endpoint/enhance/"), 3);
}

TEST_F(ServiceFixture, QueuedFaultsReplaceTheNextAnswersOfTheirRoute)
{
    // Faults queue per route and are used in order. A status 500 fault can still carry a decodable
    // picture, and an htmlBody fault answers 200 with text/html. A count of 2 repeats the 503 for
    // two requests.
    service->queueFault("/txt2img", {.status = 500, .withPicture = true});
    service->queueFault("/txt2img", {.htmlBody = true});
    service->queueFault("/txt2img", {.status = 503}, 2);
    const auto withPicture = textToImage(generationParameters());
    ASSERT_TRUE(withPicture);
    EXPECT_EQ(withPicture->status, 500);
    EXPECT_FALSE(decoded(withPicture).isNull());
    const auto html = textToImage(generationParameters());
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 200);
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html");
    EXPECT_EQ(textToImage(generationParameters())->status, 503);
    EXPECT_EQ(textToImage(generationParameters())->status, 503);
    EXPECT_EQ(textToImage(generationParameters())->status, 200); // the queue is used up
    // All five requests are counted, faulted or not, and only under their own route.
    EXPECT_EQ(service->requestCount("/txt2img"), 5);
    EXPECT_EQ(service->requestCount("/img2img"), 0);
}

TEST_F(ServiceFixture, FaultsDropConnectionsAndDelayAnswers)
{
    service->queueFault("/restore_face", {.dropConnection = true});
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // A dropped connection leaves httplib with no Result at all.
    const auto dropped = enhance("/restore_face", {jpeg("image", "test.jpeg", picture)});
    EXPECT_FALSE(dropped); // no HTTP answer at all

    // A fault queued over HTTP with only delayMs delays the answer and then gives the real one.
    const auto queued = client->Post("/_test/fault", R"({"route":"/endpoint/dreamloom/","delayMs":300})", "application/json");
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->status, 200);
    QElapsedTimer timer;
    timer.start();
    const auto delayed = client->Get("/endpoint/dreamloom/");
    ASSERT_TRUE(delayed);
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_EQ(QString::fromStdString(delayed->body), service->baseUrl()); // then the real answer
    // The count route answers the number followed by a newline; the POST to /_test/fault is not
    // counted under this route.
    EXPECT_EQ(client->Get("/_test/count?route=/endpoint/dreamloom/")->body, "1\n");
}

TEST_F(ServiceFixture, ReportsTheParametersOfTheLastRequest)
{
    // Nothing is recorded before the first request; afterwards only the latest parameters of each
    // route are kept.
    EXPECT_TRUE(service->lastParameters("/txt2img").isEmpty());
    QJsonObject parameters = generationParameters();
    parameters["prompt"] = "first";
    ASSERT_TRUE(textToImage(parameters));
    parameters["prompt"] = "second";
    ASSERT_TRUE(textToImage(parameters));
    EXPECT_EQ(service->lastParameters("/txt2img"), parameters);
    const auto overHttp = client->Get("/_test/last?route=/txt2img");
    ASSERT_TRUE(overHttp);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(overHttp->body)).object(), parameters);
    EXPECT_TRUE(service->lastParameters("/img2img").isEmpty());
}

TEST(LocalServiceTest, TestControlIsOffUnlessEnabled)
{
    const auto settings = DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1"));
    // Started without options, so testControl stays off.
    const auto service = LocalService::start(settings);
    ASSERT_TRUE(service);
    httplib::Client client("127.0.0.1", service->port());
    // With test control off, queued faults and announcements do not change answers, and /_test
    // routes answer 404.
    service->queueFault("/endpoint/dreamloom/", {.status = 500});
    service->announceGenerationHost(QStringLiteral("elsewhere"));
    const auto answer = client.Get("/endpoint/dreamloom/");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(QString::fromStdString(answer->body), service->baseUrl());
    EXPECT_EQ(client.Post("/_test/fault", R"({"route":"/txt2img","status":500})", "application/json")->status, 404);
}
