#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The dreamloom executable (DREAMLOOM_EXECUTABLE) run as a user runs it, headless.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs dreamloom with arguments, its home, documents and preferences in home; with a network
// namespace, inside it.
inline Outcome runDreamloom(const QTemporaryDir &home, const QStringList &arguments, const QString &netns = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    if (netns.isEmpty())
        process.start(QStringLiteral(DREAMLOOM_EXECUTABLE), arguments);
    else
        process.start(QStringLiteral("ip"),
                      QStringList{"netns", "exec", netns, QStringLiteral(DREAMLOOM_EXECUTABLE)} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}
