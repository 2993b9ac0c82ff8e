/*
 * Runs an HTTP server on a loopback port in its own thread and lets a test steer and inspect it
 * from the test's thread. Each picture route records the request, looks up the Behaviour set for
 * its path and, when told to hold, waits for release() or an interrupt call. All state that the
 * handlers and the test share sits behind one mutex, with one condition variable for held
 * requests. The port is bound in the constructor, so url() works at once, and the destructor
 * releases held requests before stopping the server.
 */
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

// A stand-in image engine with the sdapi/v1 web API on loopback. It records every picture request
// and answers with Base64 PNG pictures of one colour (txt2img and img2img at the requested size,
// extra-single-image at the sent picture's size times "upscaling_resize"), or as a test sets a
// route to answer. Its progress route answers what the test set (by default: 40 %, step 8 of 20,
// 6 s left, a 64 x 64 picture so far); its interrupt route records the time of each call and
// lets held requests answer, as an engine ends its sampling early.
class FakeEngine
{
public:
    // One per picture request, in arrival order; json is the parsed body, an empty object when the
    // body is not a JSON object.
    struct Recorded {
        std::string path;
        httplib::Headers headers;
        std::string body;
        QJsonObject json;
    };
    // Routes with nothing set get this default: status 200 with a picture.
    struct Behaviour {
        int status = 200;
        std::string body;  // instead of the picture answer when not empty
        bool hold = false; // answer only after release()
    };

    // Fills every picture answered and the default progress preview, so a test can check the
    // colour it receives.
    static constexpr QRgb Colour = 0xffc82878;

    FakeEngine()
    {
        // Idle kept-alive client connections are closed after one second.
        m_server.set_keep_alive_timeout(1);
        for (const char *route : {"/sdapi/v1/txt2img", "/sdapi/v1/img2img", "/sdapi/v1/extra-single-image"})
            m_server.Post(route, [this](const httplib::Request &request, httplib::Response &response) {
                answer(request, response);
            });
        // The answer is copied under the lock, so a concurrent setProgress cannot change it
        // mid-send.
        m_server.Get("/sdapi/v1/progress", [this](const httplib::Request &, httplib::Response &response) {
            std::string body;
            {
                std::lock_guard lock(m_mutex);
                ++m_progressAsked;
                body = m_progress;
            }
            response.set_content(body, "application/json");
        });
        // Sets m_released for good, so every held request answers now and any later one answers
        // without waiting.
        m_server.Post("/sdapi/v1/interrupt", [this](const httplib::Request &, httplib::Response &response) {
            {
                std::lock_guard lock(m_mutex);
                m_interrupts.push_back(std::chrono::steady_clock::now());
                m_released = true;
                m_changed.notify_all();
            }
            response.set_content("{}", "application/json");
        });
        QImage soFar(64, 64, QImage::Format_RGB32);
        soFar.fill(Colour);
        m_progress = QJsonDocument(progressAnswer(0.4, 8, 20, 6.0, QString::fromLatin1(png(soFar).toBase64())))
                         .toJson(QJsonDocument::Compact)
                         .toStdString();
        // Binds a free loopback port before the listening thread starts, so url() is valid as soon
        // as construction ends.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~FakeEngine()
    {
        // Held handlers wait up to 30 s; releasing them first keeps the stop from waiting on them.
        release();
        // Waits until the server is listening, so stop() cannot come before listen_after_bind
        // starts.
        while (m_thread.joinable() && !m_server.is_running())
            std::this_thread::yield();
        m_server.stop();
        m_thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Applies to requests arriving after this call; the route is the exact request path.
    void set(const std::string &route, const Behaviour &behaviour)
    {
        std::lock_guard lock(m_mutex);
        m_behaviour[route] = behaviour;
    }
    // Lets every held request answer, now and from now on.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // An answer of the progress route.
    static QJsonObject progressAnswer(double fraction, int step, int steps, double eta, const QString &image)
    {
        return {{"progress", fraction},
                {"eta_relative", eta},
                {"state", QJsonObject{{"sampling_step", step}, {"sampling_steps", steps}, {"job_count", 1}}},
                {"current_image", image.isEmpty() ? QJsonValue() : QJsonValue(image)},
                {"textinfo", QJsonValue()}};
    }
    // Stored already compacted, so the progress route only copies a string.
    void setProgress(const QJsonObject &answer)
    {
        std::lock_guard lock(m_mutex);
        m_progress = QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
    }
    std::vector<std::chrono::steady_clock::time_point> interrupts() const
    {
        std::lock_guard lock(m_mutex);
        return m_interrupts;
    }
    int progressAsked() const
    {
        std::lock_guard lock(m_mutex);
        return m_progressAsked;
    }
    std::vector<Recorded> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Counts picture requests only; progress and interrupt calls are not recorded.
    size_t count() const { return requests().size(); }

    static QByteArray png(const QImage &image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    void answer(const httplib::Request &request, httplib::Response &response)
    {
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        Behaviour behaviour;
        {
            std::unique_lock lock(m_mutex);
            // Recorded before any hold, so a test can see a held request as arrived while it still
            // waits.
            m_requests.push_back({request.path, request.headers, request.body, json});
            behaviour = m_behaviour[request.path];
            if (behaviour.hold)
                m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        }
        // The set status also goes with a custom body, so a test can send an error with its own
        // text.
        response.status = behaviour.status;
        if (!behaviour.body.empty())
            return response.set_content(behaviour.body, "application/json");
        // Width and height default to 64 when the request leaves them out.
        QSize size(json.value("width").toInt(64), json.value("height").toInt(64));
        if (request.path == "/sdapi/v1/extra-single-image") {
            const QImage sent = QImage::fromData(QByteArray::fromBase64(json.value("image").toString().toLatin1()));
            // The sent picture's size times the integer factor: a 100 x 80 picture with
            // upscaling_resize 2 gives 200 x 160; a missing factor counts as 1.
            size = sent.size() * json.value("upscaling_resize").toInt(1);
        }
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Colour);
        const QString encoded = QString::fromLatin1(png(picture).toBase64());
        const QJsonObject body = request.path == "/sdapi/v1/extra-single-image"
                                     ? QJsonObject{{"image", encoded}, {"html_info", ""}}
                                     : QJsonObject{{"images", QJsonArray{encoded}}, {"info", "{}"}};
        response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Mutable so the const accessors can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Behaviour> m_behaviour;
    std::vector<Recorded> m_requests;
    bool m_released = false;
    std::string m_progress;
    int m_progressAsked = 0;
    std::vector<std::chrono::steady_clock::time_point> m_interrupts;
};
