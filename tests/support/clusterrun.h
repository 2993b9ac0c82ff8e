#pragma once

#include "deploymentsettings.h"
#include "hs256token.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <httplib.h>
#include <signal.h>
#include <vector>

// scripts/run-cluster.sh as an operator starts it, with the given dreamloom-service: its front
// address, the address and process id of each service, the settings file, and picture
// requests signed as the app signs them.
class ClusterRun
{
public:
    struct Service {
        std::string base;
        qint64 pid = 0;
    };

    ClusterRun(const QString &script, const QString &serviceExecutable)
        : m_script(script), m_service(serviceExecutable)
    {
    }
    ~ClusterRun() { stop(); }

    // Starts instances services with slotCount slots each behind HAProxy on a free port; on failure
    // returns false with what the script said.
    bool start(int instances, int slotCount, int port, std::string *why)
    {
        settingsPath = m_dir.filePath(QStringLiteral("deployment.json"));
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("cluster.log")));
        m_process.start(QStringLiteral("bash"), {m_script, "--instances", QString::number(instances), "--port",
                                                 QString::number(port), "--slots", QString::number(slotCount),
                                                 "--settings", settingsPath, "--service", m_service});
        QDeadlineTimer deadline(60000);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_process.waitForReadyRead(100);
        front = QString::fromUtf8(m_process.readLine()).trimmed().toStdString();
        const QByteArray errors = log();
        static const QRegularExpression serviceLine(QStringLiteral("service \\d+ at (\\S+) \\(pid (\\d+)"));
        for (auto it = serviceLine.globalMatch(QString::fromUtf8(errors)); it.hasNext();) {
            const auto match = it.next();
            services.push_back({match.captured(1).toStdString(), match.captured(2).toLongLong()});
        }
        const auto loaded = DeploymentSettings::fromFile(settingsPath, nullptr);
        if (front.empty() || int(services.size()) != instances || !loaded) {
            *why = "run-cluster.sh did not come up: " + errors.toStdString();
            return false;
        }
        settings = *loaded;
        return true;
    }

    // Stops the cluster as Ctrl+C does; returns the script's exit status (-1: it did not end).
    int stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(90000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // A text-to-image request of a square picture, as the app sends it.
    httplib::Result textToImage(httplib::Client &client, int side, int seed) const
    {
        const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        const QJsonObject parameters{{"prompt", "a lighthouse on a cliff at sunset"}, {"negative_prompt", ""},
                                     {"scale", 7}, {"num_inference_steps", 20}, {"seed", seed}, {"width", side},
                                     {"height", side}, {"scheduler", "euler_a"}, {"model_name", ""},
                                     {"iat", now - 1}, {"exp", now + 60}, {"upscale", true}, {"hide_nsfw", true}};
        const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
        const QByteArray attestation =
            Hs256Token::sign(QJsonObject{{"iat", now - 1}, {"exp", now + 600}}, settings.attestationKey);
        return client.Post("/txt2img",
                           {{"Authorization", "Bearer " + token.toStdString()},
                            {"X-Firebase-AppCheck", attestation.toStdString()}},
                           httplib::MultipartFormDataItems{
                               {"data", QJsonDocument(parameters).toJson().toStdString(), "", ""}});
    }

    std::string front;
    std::vector<Service> services;
    DeploymentSettings settings;
    QString settingsPath;

    // What the script, the services and HAProxy said so far.
    QByteArray log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("cluster.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_script, m_service;
    QTemporaryDir m_dir;
    QProcess m_process;
};
