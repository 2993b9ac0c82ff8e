#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

// The dreamloom executable (DREAMLOOM_EXECUTABLE) run as a user runs it, headless.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes; // standard output as written
};

// Starts dreamloom with arguments, its home, documents and preferences in home, with the extra
// environment given; with a network namespace, inside it; with addressSpace, limited to that
// many bytes of address space. Without a platform in extra, it has no display; runner (a
// program and its arguments, such as xvfb-run) starts it where given.
inline std::unique_ptr<QProcess> startDreamloom(const QTemporaryDir &home, const QStringList &arguments,
                                                const QString &netns = {},
                                                const QProcessEnvironment &extra = {},
                                                rlim_t addressSpace = RLIM_INFINITY,
                                                const QStringList &runner = {})
{
    auto process = std::make_unique<QProcess>();
    process->setChildProcessModifier([addressSpace] {
        const rlimit limit{addressSpace, addressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The limit stands for memory: the allocator's per-thread arenas reserve address space
    // they never use, so a limited run keeps to two.
    if (addressSpace != RLIM_INFINITY)
        environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    environment.insert(extra);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(home.path());
    QStringList command = runner;
    if (!netns.isEmpty())
        command << QStringLiteral("ip") << QStringLiteral("netns") << QStringLiteral("exec") << netns;
    command << QStringLiteral(DREAMLOOM_EXECUTABLE) << arguments;
    process->start(command.takeFirst(), command);
    return process;
}

// Waits for a started run to end.
inline Outcome finish(QProcess &process)
{
    EXPECT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromLocal8Bit(out),
            QString::fromLocal8Bit(process.readAllStandardError()), out};
}

// Runs dreamloom with arguments, its home, documents and preferences in home; with a network
// namespace, inside it; with addressSpace, limited to that many bytes of address space.
inline Outcome runDreamloom(const QTemporaryDir &home, const QStringList &arguments, const QString &netns = {},
                            rlim_t addressSpace = RLIM_INFINITY)
{
    return finish(*startDreamloom(home, arguments, netns, {}, addressSpace));
}
