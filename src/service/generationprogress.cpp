/*
 * Reads the service's progress answers and polls for them. ProgressReport::parse checks a JSON
 * body field by field against fixed bounds and decodes the optional base64 preview under its own
 * size and format limits. ProgressPoller asks on a 400 ms timer with at most one question open and
 * emits each report that parse accepts. The poller's URL is fixed at construction, and its open
 * question is cancelled when it is destroyed.
 */
#include "generationprogress.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
// A progress answer larger than this is not read at all.
constexpr qsizetype MaxAnswerBytes = 2 * ProgressReport::MaxPreviewBytes;
constexpr int MaxSteps = 100'000;
constexpr double MaxEtaSeconds = 24 * 3600;

// Accepts only a JSON number that is whole and within 0...high. For example 3 gives 3, while 3.5,
// -1, "3" or a missing value give nothing.
std::optional<int> wholeNumber(const QJsonValue &value, int high)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > high || number != std::floor(number))
        return std::nullopt;
    return int(number);
}

QImage previewOf(const QJsonValue &value)
{
    const QByteArray text = value.toString().toLatin1();
    // Base64 of n bytes takes (n + 2) / 3 * 4 characters. Text longer than that for
    // MaxPreviewBytes (1048576 bytes, so 1398104 characters) cannot decode within the limit and is
    // dropped before decoding.
    if (!value.isString() || text.size() > (ProgressReport::MaxPreviewBytes + 2) / 3 * 4)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() > ProgressReport::MaxPreviewBytes)
        return {};
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only the image header is read here, so size and format are checked before the whole picture
    // is decoded.
    const QSize size = reader.size();
    if (reader.format() != "jpeg" && reader.format() != "png")
        return {};
    if (!size.isValid() || size.width() > ProgressReport::MaxPreviewSide || size.height() > ProgressReport::MaxPreviewSide)
        return {};
    return reader.read();
}
} // namespace

std::optional<ProgressReport> ProgressReport::parse(const QByteArray &body)
{
    if (body.size() > MaxAnswerBytes)
        return std::nullopt;
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QString state = answer.value("state").toString();
    ProgressReport report;
    if (state == QLatin1String("waiting")) {
        const std::optional<int> ahead = wholeNumber(answer.value("ahead"), MaxSteps);
        if (!ahead)
            return std::nullopt;
        report.waiting = true;
        report.ahead = *ahead;
        return report;
    }
    if (state != QLatin1String("running"))
        return std::nullopt;
    const double fraction = answer.value("progress").toDouble(-1);
    const std::optional<int> steps = wholeNumber(answer.value("steps"), MaxSteps);
    // step is bounded by steps, so a step past the total (7 of 5) rejects the answer. With steps
    // absent the bound is 0, and the check below rejects the answer anyway.
    const std::optional<int> step = wholeNumber(answer.value("step"), steps.value_or(0));
    // A missing or non-number progress reads as -1 and fails the range test.
    if (!(fraction >= 0 && fraction <= 1) || !steps || !step)
        return std::nullopt;
    report.fraction = fraction;
    report.steps = *steps;
    report.step = *step;
    const double eta = answer.value("eta").toDouble(-1);
    // An eta out of range only makes the eta unknown. By contrast, a bad field above rejects the
    // whole answer.
    report.etaSeconds = eta >= 0 && eta <= MaxEtaSeconds ? eta : -1;
    // A bad or oversized preview is likewise left out rather than rejecting the report.
    report.preview = previewOf(answer.value("preview"));
    return report;
}

ProgressPoller::ProgressPoller(std::shared_ptr<HttpClient> http, const QString &base, const QByteArray &id,
                               QObject *parent)
    : QObject(parent), m_http(std::move(http)), m_url(base + QStringLiteral("/progress/") + QString::fromLatin1(id))
{
    m_timer.setInterval(intervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ProgressPoller::ask);
    m_timer.start();
}

ProgressPoller::~ProgressPoller()
{
    if (m_asking)
        m_asking->cancel();
}

void ProgressPoller::ask()
{
    if (m_asking)
        return; // the last question is still open
    m_asking = m_http->send({HttpRequest::Method::Get, m_url, {}, {}, false, timeoutMilliseconds}, this,
                            [this](std::optional<HttpResponse> response) {
                                // The open question is cleared first, so the next tick may ask
                                // again whatever this answer was.
                                m_asking.reset();
                                if (response && response->status == 404) {
                                    m_timer.stop(); // the service has no progress channel
                                    return;
                                }
                                // A missing answer or any status other than 200 and 404 is
                                // ignored, and the timer keeps asking.
                                if (!response || response->status != 200)
                                    return;
                                if (const std::optional<ProgressReport> report = ProgressReport::parse(response->body))
                                    emit reported(*report);
                            });
}
