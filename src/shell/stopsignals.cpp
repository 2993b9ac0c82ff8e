/*
 * Turns SIGINT and SIGTERM into the stopRequested signal on the main thread. The handler only
 * writes one byte into one end of a socket pair, and a socket notifier on the other end runs on
 * the event loop. The socket ends and the saved handlers are file-level globals, so only one
 * object can be alive at a time.
 */
#include "stopsignals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int pipeEnds[2] = {-1, -1};
struct sigaction earlier[2];
constexpr int caught[2] = {SIGINT, SIGTERM};

// Does nothing but write, because write may be called from a signal handler. The socket is
// non-blocking, so a full buffer drops the byte instead of stalling the interrupted thread.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}
} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        qFatal("StopSignals: no socket pair");
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte;
        // Reads until the non-blocking socket is empty, so several signals that arrive together
        // give one stopRequested.
        while (::read(pipeEnds[1], &byte, 1) > 0) {
        }
        emit stopRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts carry on instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(caught[i], &action, &earlier[i]);
}

StopSignals::~StopSignals()
{
    // The earlier handlers come back before the sockets close, so no handler can write to a closed
    // descriptor.
    for (int i = 0; i < 2; ++i)
        ::sigaction(caught[i], &earlier[i], nullptr);
    m_notifier.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
