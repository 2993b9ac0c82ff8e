#pragma once

#include "needsrights.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

// A fresh network namespace (with only a loopback interface, down) for the length of a test;
// skipped where it cannot be made (no root, no "ip"), failed so under CI=true.
class NetnsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_name = "dreamloom-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (QProcess::execute("ip", {"netns", "add", m_name}) != 0)
            DREAMLOOM_SKIP_WITHOUT_RIGHTS(
                "cannot create a network namespace here (needs root and iproute2)");
        m_created = true;
    }

    void TearDown() override
    {
        if (m_created)
            QProcess::execute("ip", {"netns", "del", m_name});
    }

    // Runs "ip -n <namespace> <arguments>" and expects it to succeed.
    void ip(const QString &arguments)
    {
        EXPECT_EQ(QProcess::execute("ip", QStringList{"-n", m_name} + arguments.split(' ')), 0) << arguments.toStdString();
    }

    // Runs action on a thread that has entered the namespace; threads it starts stay there.
    void inNamespace(const std::function<void()> &action)
    {
        std::thread([&] {
            const int fd = open(("/run/netns/" + m_name).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(setns(fd, CLONE_NEWNET), 0);
            close(fd);
            action();
        }).join();
    }

    static bool eventually(const std::function<bool()> &condition, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    }

    QString m_name;
    bool m_created = false;
};
