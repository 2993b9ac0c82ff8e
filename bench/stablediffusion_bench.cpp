// The service client's own cost per request against a bare JPEG encode of the same scaled
// picture, and a loopback image-to-image round trip against libcurl sending the same body.
#include "benchratios.h"
#include "composition.h"
#include "curlhttpclient.h"
#include "imageresize.h"
#include "jpeg.h"
#include "localservice.h"
#include "stablediffusion.h"

#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

namespace {
// Paints a synthetic test picture: a diagonal gradient with 200 coloured rectangles, so the JPEG
// encoder has edges and colour to handle. Each rectangle's corner comes from the index times a
// fixed constant, modulo the size, so it always starts inside the image. For example, i = 1 with w
// = 3000 gives x = 7919 % 3000 = 1919. Sizes run from 40 to 129 by 30 to 99, and the painter clips
// whatever passes the edge.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(20, 60, 140));
    gradient.setColorAt(1, QColor(240, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 200; ++i)
        painter.fillRect((i * 7919) % w, (i * 104729) % h, 40 + i % 90, 30 + i % 70, QColor::fromHsv(i * 37 % 360, 200, 220));
    return image;
}

// The static is built on the first call and then shared by the encode reference and the
// image-to-image own-cost benchmark, so painting 3000 x 2000 pixels is never inside a timed loop.
const QImage &largeInput()
{
    static const QImage input = photo(3000, 2000);
    return input;
}

// The parameters of a generation, composed as the app composes them.
QJsonObject composed(bool withInput = true)
{
    // Built once; a width of 512 * 2 / 3 gives 341.33 by 512, and the seed is marked random.
    static const ModelPtr model = [] {
        ModelPtr m = Model::create();
        m->prompt = QStringLiteral("a lighthouse on a cliff at dusk, dramatic clouds, oil painting");
        m->negative_prompt = QStringLiteral("blurry");
        m->size = {512.0 * 2 / 3, 512};
        m->isSeedRandom = true;
        return m;
    }();
    // A copy of the text model with an image input attached (a null QImage and 0.35), used for the
    // image-to-image benchmarks.
    static const ModelPtr withPicture = [] {
        ModelPtr m = model->duplicate(false);
        m->imageInput = std::make_shared<ModelImageInput>(QImage(), 0.35);
        return m;
    }();
    // composeParameters runs on every call, so its cost is part of each own-cost iteration.
    return composeParameters(withInput ? *withPicture : *model);
}

// Member order matters: settings is initialised before the body runs. The service must be started
// before its base URL goes into configHost, and configure reads the settings only after that. Both
// host URLs are then pointed at the same local service.
struct Loopback {
    DeploymentSettings settings = DeploymentSettings::generateLocal({});
    std::unique_ptr<LocalService> service;
    StableDiffusion client;

    Loopback()
    {
        service = LocalService::start(settings);
        settings.configHost = service->baseUrl();
        client.configure(settings);
        client.hostURL = client.enhanceHostURL = service->baseUrl();
    }
};

// A single instance for the whole run, so the local service starts once, on first use, before any
// timed loop.
Loopback &loopback()
{
    static Loopback instance;
    return instance;
}

// Reference: encoding the scaled input picture as the request does.
void BM_JpegEncodeOfScaledPicture(benchmark::State &state)
{
    // The target keeps the input's 3:2 shape: 2000 * 512 / 3000 = 341.33 rows for 512 columns. The
    // resize happens outside the loop, so only the encode is timed.
    const QImage scaled = resizeImage(largeInput(), {512, 2000.0 * 512 / 3000});
    for (auto _ : state) {
        const QByteArray bytes = encodeJpeg(scaled);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_JpegEncodeOfScaledPicture)->Unit(benchmark::kMillisecond);

// Own cost up to the HTTP client: composition, size rule, token, attestation token, body parts.
void BM_TextToImageOwnCost(benchmark::State &state)
{
    StableDiffusion &client = loopback().client;
    for (auto _ : state) {
        // Prepares the request and asks for headers for its claims without sending anything, so
        // the figure covers only the client's own work.
        const ServiceRequest request = client.prepareTextToImage(composed(false));
        client.authorizedRequest(request.claims, StableDiffusion::TokenKind::generation,
                                 [](std::optional<HttpHeaders> headers) { benchmark::DoNotOptimize(headers); });
        benchmark::DoNotOptimize(request.parts.data());
    }
}
BENCHMARK(BM_TextToImageOwnCost)->Unit(benchmark::kMillisecond);

void BM_ImageToImageOwnCost3000x2000(benchmark::State &state)
{
    StableDiffusion &client = loopback().client;
    for (auto _ : state) {
        // Unlike the reference, this includes reducing the 3000 x 2000 input on every iteration.
        const ServiceRequest request = client.prepareImageToImage(largeInput(), composed());
        client.authorizedRequest(request.claims, StableDiffusion::TokenKind::generation,
                                 [](std::optional<HttpHeaders> headers) { benchmark::DoNotOptimize(headers); });
        benchmark::DoNotOptimize(request.parts.data());
    }
}
BENCHMARK(BM_ImageToImageOwnCost3000x2000)->Unit(benchmark::kMillisecond);

// The whole client: image-to-image with a 512-pixel input, to the decoded picture on the main thread.
void BM_RoundTripImageToImage(benchmark::State &state)
{
    Loopback &l = loopback();
    const QImage input = photo(512, 342);
    for (auto _ : state) {
        int status = 0;
        QEventLoop loop; // sleeps until the outcome arrives, as the app's main loop does
        // The callback records the status and leaves the nested loop; a status other than 200
        // marks the benchmark as failed.
        l.client.imageToImage(input, composed(), [&](std::optional<QImage>, int s) {
            status = s;
            loop.quit();
        });
        loop.exec();
        if (status != 200)
            state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_RoundTripImageToImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The platform HTTP client alone (worker thread, outcome on the main thread) with the same body.
void BM_RoundTripHttpClientSameBody(benchmark::State &state)
{
    Loopback &l = loopback();
    const QImage input = photo(512, 342);
    CurlHttpClient http;
    for (auto _ : state) {
        // Preparing and signing are paused, so only sending through CurlHttpClient and waiting for
        // the outcome on this thread are timed, matching the libcurl reference.
        state.PauseTiming();
        ServiceRequest request = l.client.prepareImageToImage(input, composed());
        std::optional<HttpHeaders> headers;
        l.client.authorizedRequest(request.claims, StableDiffusion::TokenKind::generation,
                                   [&](std::optional<HttpHeaders> h) { headers = std::move(h); });
        state.ResumeTiming();
        std::optional<HttpResponse> response;
        QEventLoop loop;
        // The parts are moved into the request, which is why request is not const here.
        http.send({HttpRequest::Method::Post, request.url, *headers, std::move(request.parts), false}, nullptr,
                  [&](std::optional<HttpResponse> r) {
                      response = std::move(r);
                      loop.quit();
                  });
        loop.exec();
        if (!response || response->status != 200)
            state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_RoundTripHttpClientSameBody)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: a libcurl easy handle posting the same parts and headers, blocking.
void BM_RoundTripCurlSameBody(benchmark::State &state)
{
    Loopback &l = loopback();
    const QImage input = photo(512, 342);
    // One easy handle serves every iteration, so libcurl can keep the loopback connection open
    // between requests.
    CURL *easy = curl_easy_init();
    for (auto _ : state) {
        state.PauseTiming(); // a fresh token each time, as the client signs each request
        const ServiceRequest request = l.client.prepareImageToImage(input, composed());
        std::optional<HttpHeaders> headers;
        l.client.authorizedRequest(request.claims, StableDiffusion::TokenKind::generation,
                                   [&](std::optional<HttpHeaders> h) { headers = std::move(h); });
        // An empty "Expect:" header stops libcurl from sending Expect: 100-continue for a large
        // body and waiting for the server's reply before it sends.
        curl_slist *list = curl_slist_append(nullptr, "Expect:");
        for (const auto &[name, value] : *headers)
            list = curl_slist_append(list, (name + ": " + value).constData());
        curl_mime *mime = curl_mime_init(easy);
        for (const HttpPart &part : request.parts) {
            curl_mimepart *p = curl_mime_addpart(mime);
            curl_mime_name(p, part.name.constData());
            // curl_mime_data copies the bytes, so the part stays valid after request goes out of
            // scope at the end of the iteration.
            curl_mime_data(p, part.data.constData(), size_t(part.data.size()));
            if (!part.fileName.isEmpty())
                curl_mime_filename(p, part.fileName.constData());
            if (!part.contentType.isEmpty())
                curl_mime_type(p, part.contentType.constData());
        }
        QByteArray body;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        // The unary plus turns the capture-less lambda into a plain function pointer, which the
        // variadic curl_easy_setopt needs. The callback appends every chunk and returns the full
        // count, so the transfer never aborts.
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char *data, size_t size, size_t count, void *out) {
            static_cast<QByteArray *>(out)->append(data, qsizetype(size * count));
            return size * count;
        });
        state.ResumeTiming();
        // Only the blocking perform is timed.
        const CURLcode result = curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Timing is paused again, so freeing the mime tree and the header list does not count.
        state.PauseTiming();
        if (result != CURLE_OK || status != 200)
            state.SkipWithError("request failed");
        curl_mime_free(mime);
        curl_slist_free_all(list);
        state.ResumeTiming();
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_RoundTripCurlSameBody)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// Static initialisation registers the pairs at program start: each own-cost figure against the
// JPEG encode, and each round trip against plain libcurl.
[[maybe_unused]] static const bool ratios =
    BenchRatios::add("BM_TextToImageOwnCost", "BM_JpegEncodeOfScaledPicture") &&
    BenchRatios::add("BM_ImageToImageOwnCost3000x2000", "BM_JpegEncodeOfScaledPicture") &&
    BenchRatios::add("BM_RoundTripHttpClientSameBody", "BM_RoundTripCurlSameBody") &&
    BenchRatios::add("BM_RoundTripImageToImage", "BM_RoundTripCurlSameBody");
