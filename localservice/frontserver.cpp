/*
 * Puts an HTTP front layer in front of the library's request handling. Accepted sockets pass
 * through admit to one poll-loop thread, which reads each request head and body against deadlines
 * and against global and per-address byte limits. It turns complete requests into jobs for worker
 * threads, and it answers refusals itself in plain text and then lingers before closing. Workers
 * run the library's processing over a ConnectionStream and hand each connection back to the poll
 * loop, to wait for its next request or to close. A connection is held by only one of these at a
 * time: the arrivals list, the poll loop's map, or a job.
 */
#include "frontserver.h"

#include "requesthead.h"

#include <arpa/inet.h>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {
using Clock = std::chrono::steady_clock;
// Most bytes taken per recv; also the size of the stack buffer in readFrom and the basis for
// shrinking a connection's input buffer.
constexpr size_t ReadChunk = 64 * 1024;
// After a refusal, what the client still sends is read and dropped for a moment, so that the
// answer is not lost to a reset (closing with unread data resets the connection): its announced
// body, if any, and what a client that keeps sending may already have in the sockets' buffers
// (megabytes on loopback). A client that streams on past that is cut off.
constexpr auto LingerTime = std::chrono::seconds(2);
// Base allowance of dropped bytes while Closing; refuse adds the announced body, capped at
// MaxLingerBytes, so a refused 100 MB body gets 8 + 64 = 72 MB.
constexpr size_t LingerBytes = 8 * 1024 * 1024;
constexpr size_t MaxLingerBytes = 64 * 1024 * 1024;

// Idle waits for the first byte of a request, Head collects the head, Body collects the announced
// body, and Closing reads and drops input after the write side is shut.
struct Connection {
    enum class Phase { Idle, Head, Body, Closing };

    int fd = -1;
    std::string in; // received and not yet handed on
    Phase phase = Phase::Idle;
    // Its meaning depends on the phase; the poll loop expires the connection once it passes.
    Clock::time_point deadline;
    RequestHead head;
    size_t reserved = 0; // body bytes received and counted against the buffer limits
    // Bytes still allowed to be read and dropped while Closing; a read that reaches it ends the
    // connection.
    size_t lingerBytes = 0;
    int served = 0;
    // Set when this request is the last one allowed on the connection, and passed to the library.
    bool closeAfterAnswer = false;
    std::string localAddress, remoteAddress;
    int localPort = -1, remotePort = -1;

    ~Connection()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
using ConnectionPtr = std::unique_ptr<Connection>;

// The connection this worker thread is serving right now, so that clientConnected and dropClient
// can reach it from inside a handler; null outside serve.
thread_local Connection *servedConnection = nullptr;

// For a family other than IPv4 or IPv6, the address becomes empty and the port is left as it was.
void addressOf(const sockaddr_storage &address, std::string *ip, int *port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        *port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        *port = ntohs(v6.sin6_port);
    }
    *ip = text;
}

// Reason phrases for the statuses refuse sends; any other status is labelled "Error".
const char *statusText(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// The request bytes the front layer received, for the library to read; answers go straight
// to the connection, given up when the client reads nothing for a while or serving stops.
class ConnectionStream : public httplib::Stream
{
public:
    // The deadline is fixed here, so the whole answer must be written within writeDeadlineMs of
    // construction, however it is split into writes.
    ConnectionStream(const std::string &request, const Connection &connection, const ServerLimits &limits, int stopFd)
        : m_request(request), m_connection(connection), m_stallMs(limits.writeStallMs),
          m_deadline(Clock::now() + std::chrono::milliseconds(limits.writeDeadlineMs)), m_stopFd(stopFd)
    {
    }

    bool failed() const { return m_failed; }

    bool is_readable() const override { return m_offset < m_request.size(); }
    bool is_writable() const override { return !m_failed; }
    // Returns 0 once the request bytes are used up.
    ssize_t read(char *ptr, size_t size) override
    {
        const size_t n = std::min(size, m_request.size() - m_offset);
        std::memcpy(ptr, m_request.data() + m_offset, n);
        m_offset += n;
        return ssize_t(n);
    }
    // Sends without blocking; when the socket is full it waits for room. It fails on an error, on
    // a stall, once the deadline has passed, or when stopping is signalled. After one failure
    // every later write returns -1 at once, and a partial write is never reported.
    ssize_t write(const char *ptr, size_t size) override
    {
        size_t written = 0;
        while (!m_failed && written < size) {
            const ssize_t n = ::send(m_connection.fd, ptr + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                written += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd fds[2] = {{m_connection.fd, POLLOUT, 0}, {m_stopFd, POLLIN, 0}};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
                // Waits at most the smaller of the stall limit and the time left: with a 5000 ms
                // stall and 1200 ms left, 1200. A readable stop descriptor fails the write even if
                // the socket became writable.
                if (left.count() > 0 && ::poll(fds, 2, std::min(m_stallMs, int(left.count()))) > 0 && fds[1].revents == 0)
                    continue;
            }
            m_failed = true;
        }
        return m_failed ? -1 : ssize_t(size);
    }
    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = m_connection.remoteAddress;
        port = m_connection.remotePort;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = m_connection.localAddress;
        port = m_connection.localPort;
    }
    socket_t socket() const override { return m_connection.fd; }

private:
    // Refers to the Job's request, which must outlive the stream; work keeps both in one loop
    // iteration.
    const std::string &m_request;
    const Connection &m_connection;
    size_t m_offset = 0;
    int m_stallMs;
    Clock::time_point m_deadline;
    int m_stopFd;
    bool m_failed = false;
};
} // namespace

// The receiving poll loop, the workers, and the connections passed between them. A
// connection belongs to exactly one of them at a time.
class FrontServer::Core
{
public:
    Core(FrontServer &server, const ServerLimits &limits, int workers)
        : m_server(server), m_limits(limits), m_workerCount(workers)
    {
    }
    // Stops first so that no thread still uses the members while they are destroyed.
    ~Core() { stop(); }

    void start();
    void stop();
    void admit(int fd);

    // Called by stop after the poll loop has ended and before the workers are joined.
    std::function<void()> stopping;
    HeadCheck headCheck;

private:
    // The request is the head in its forwarded form followed by the body, as the library will read
    // it.
    struct Job {
        ConnectionPtr connection;
        std::string request;
    };

    void receive();
    void work();
    void arrive(ConnectionPtr connection);
    void advance(std::unordered_map<int, ConnectionPtr>::iterator it);
    void readFrom(std::unordered_map<int, ConnectionPtr>::iterator it);
    void expire(std::unordered_map<int, ConnectionPtr>::iterator it);
    void refuse(Connection &connection, int status, const std::string &reason, size_t announcedBody = 0);
    void startClosing(Connection &connection);
    bool take(Connection &connection, size_t bytes);
    void release(Connection &connection);
    void unreserve(Connection &connection);
    void handBack(ConnectionPtr connection, bool close);
    void wake();

    FrontServer &m_server;
    const ServerLimits m_limits;
    const int m_workerCount;
    int m_wakeFd = -1; // tells the poll loop about arrivals; drained by it
    int m_stopFd = -1; // readable for good once serving stops

    std::mutex m_mutex;
    std::condition_variable m_jobsChanged;
    bool m_started = false;
    bool m_stopped = false;
    std::vector<std::pair<ConnectionPtr, bool>> m_arrivals; // with whether to close it
    std::deque<Job> m_jobs;
    int m_serving = 0; // jobs the workers have taken and not finished
    // Body bytes counted across all connections, guarded by m_mutex; per-address entries are
    // removed once they reach zero.
    size_t m_buffered = 0;
    std::unordered_map<std::string, size_t> m_bufferedByClient; // by remote address

    // Owned by the poll loop.
    std::unordered_map<int, ConnectionPtr> m_connections;

    std::thread m_receiver;
    std::vector<std::thread> m_workers;
};

// Only the first call does anything; the event descriptors exist before any thread that uses them
// starts.
void FrontServer::Core::start()
{
    std::lock_guard lock(m_mutex);
    if (m_started)
        return;
    m_started = true;
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_receiver = std::thread([this] { receive(); });
    for (int i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this] { work(); });
}

// Only the first call after start proceeds. The stop descriptor makes pending answer writes fail,
// so busy workers finish quickly. Waking the poll loop lets it see the flag, and the notification
// releases idle workers. Arrivals are cleared and the descriptors closed only once no thread is
// left.
void FrontServer::Core::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_started || m_stopped)
            return;
        m_stopped = true;
    }
    const uint64_t one = 1;
    (void)!::write(m_stopFd, &one, sizeof one);
    wake();
    m_jobsChanged.notify_all();
    m_receiver.join();
    if (stopping)
        stopping();
    for (std::thread &worker : m_workers)
        worker.join();
    m_arrivals.clear();
    ::close(m_wakeFd);
    ::close(m_stopFd);
}

// The eventfd counter adds up, so several wakes are drained by one read.
void FrontServer::Core::wake()
{
    const uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof one);
}

// Called from process_and_close_socket. It makes the socket non-blocking so neither the poll loop
// nor the workers block on it, turns off Nagle so short answers go out at once, and records both
// addresses for per-client accounting and for the stream.
void FrontServer::Core::admit(int fd)
{
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        addressOf(address, &connection->remoteAddress, &connection->remotePort);
    length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        addressOf(address, &connection->localAddress, &connection->localPort);
    handBack(std::move(connection), false);
}

// With close set, the poll loop puts the connection straight into Closing instead of waiting for
// another request.
void FrontServer::Core::handBack(ConnectionPtr connection, bool close)
{
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return; // the connection closes here
    m_arrivals.emplace_back(std::move(connection), close);
    wake();
}

// Each pass takes new arrivals, polls the wake descriptor and every connection until the earliest
// deadline (at most 60 s), reads from those that are ready, and expires those whose deadline has
// passed.
void FrontServer::Core::receive()
{
    std::vector<pollfd> fds;
    for (;;) {
        std::vector<std::pair<ConnectionPtr, bool>> arrivals;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                break;
            arrivals.swap(m_arrivals);
        }
        for (auto &[connection, close] : arrivals) {
            if (close) {
                startClosing(*connection);
                m_connections.emplace(connection->fd, std::move(connection));
            } else {
                arrive(std::move(connection));
            }
        }

        // Index 0 is always the wake descriptor, so connections start at 1.
        fds.assign(1, {m_wakeFd, POLLIN, 0});
        Clock::time_point next = Clock::now() + std::chrono::seconds(60);
        for (const auto &[fd, connection] : m_connections) {
            fds.push_back({fd, POLLIN, 0});
            next = std::min(next, connection->deadline);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        // One ms is added because the cast truncates: a deadline 250.4 ms away gives 250, and
        // polling for 251 ensures it has passed on waking instead of spinning. A past deadline
        // gives 0.
        if (::poll(fds.data(), fds.size(), int(std::clamp<long long>(wait + 1, 0, 60000))) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            uint64_t count = 0;
            (void)!::read(m_wakeFd, &count, sizeof count);
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            // Looked up by descriptor, since the poll set holds no iterators.
            const auto it = m_connections.find(fds[i].fd);
            if (it != m_connections.end())
                readFrom(it);
        }
        const Clock::time_point now = Clock::now();
        // The iterator moves on first because expire may erase the current entry.
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            auto current = it++;
            if (current->second->deadline <= now)
                expire(current);
        }
    }
    // Counted bytes are returned before the connections are destroyed, which closes their sockets.
    for (auto &[fd, connection] : m_connections)
        release(*connection);
    m_connections.clear();
}

// The limit counts only connections held by the poll loop, not those at workers. advance runs at
// once because a connection coming back from a worker may already hold the start of a pipelined
// request.
void FrontServer::Core::arrive(ConnectionPtr connection)
{
    if (int(m_connections.size()) >= m_limits.maxConnections) {
        // Full: the connection that has waited longest for its request makes room.
        auto oldest = std::min_element(m_connections.begin(), m_connections.end(), [](const auto &a, const auto &b) {
            return a.second->deadline < b.second->deadline;
        });
        release(*oldest->second);
        m_connections.erase(oldest);
    }
    connection->phase = Connection::Phase::Idle;
    connection->deadline = Clock::now() + std::chrono::milliseconds(m_limits.keepAliveMs);
    const int fd = connection->fd;
    advance(m_connections.emplace(fd, std::move(connection)).first);
}

void FrontServer::Core::readFrom(std::unordered_map<int, ConnectionPtr>::iterator it)
{
    Connection &connection = *it->second;
    // In Body, exactly the rest of the body is read, so a following request stays in the socket:
    // head 200, body 1000, 700 held gives 500. Otherwise input is capped at maxHeadBytes + 1, one
    // byte past the limit so the scan can tell it is exceeded: with 8192 and 8000 held, 193.
    size_t want = ReadChunk;
    if (connection.phase == Connection::Phase::Body)
        want = connection.head.headBytes + connection.head.bodyBytes - connection.in.size();
    else if (connection.phase != Connection::Phase::Closing)
        want = std::min(want, m_limits.maxHeadBytes + 1 - std::min(connection.in.size(), m_limits.maxHeadBytes));
    char buffer[ReadChunk];
    const ssize_t n = ::recv(connection.fd, buffer, std::min(want, sizeof buffer), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // recv returns 0 when the client closes.
    if (n <= 0 || (connection.phase == Connection::Phase::Closing && size_t(n) >= connection.lingerBytes)) {
        release(connection); // the client closed, the connection broke, or lingering is over
        m_connections.erase(it);
        return;
    }
    if (connection.phase == Connection::Phase::Closing) {
        connection.lingerBytes -= size_t(n);
        return;
    }
    // Body bytes are counted before they are kept; when either limit is hit, the client is refused
    // with 503.
    if (connection.phase == Connection::Phase::Body && !take(connection, size_t(n)))
        return refuse(connection, 503, "the service is busy, try again shortly");
    connection.in.append(buffer, size_t(n));
    advance(it);
}

// Moves a connection through its phases with the bytes it holds. The first byte starts the head
// deadline. A refused head is answered with its announced body counted into the linger. An
// accepted head has its already received body bytes counted, and a full body becomes a job.
void FrontServer::Core::advance(std::unordered_map<int, ConnectionPtr>::iterator it)
{
    Connection &connection = *it->second;
    using Phase = Connection::Phase;
    if (connection.phase == Phase::Idle || connection.phase == Phase::Head) {
        if (connection.in.empty())
            return;
        if (connection.phase == Phase::Idle) {
            connection.phase = Phase::Head;
            connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.headDeadlineMs);
        }
        HeadScan scan = scanRequestHead(connection.in, m_limits);
        if (scan.status == HeadScan::Incomplete)
            return;
        if (scan.status == HeadScan::Refused)
            return refuse(connection, scan.refusal, scan.reason, scan.head.bodyBytes);
        if (headCheck)
            if (const std::optional<Refusal> refusal = headCheck(scan.head))
                return refuse(connection, refusal->status, refusal->reason, scan.head.bodyBytes);
        // Body bytes count against the limits as they arrive; a body that can never fit is
        // turned away before it is read.
        const size_t early = std::min(connection.in.size() - scan.head.headBytes, scan.head.bodyBytes);
        // A body larger than either limit could not be taken even with nothing else buffered.
        if (scan.head.bodyBytes > std::min(m_limits.maxBufferedBytes, m_limits.maxBufferedPerClient) ||
            !take(connection, early))
            return refuse(connection, 503, "the service is busy, try again shortly", scan.head.bodyBytes);
        connection.head = std::move(scan.head);
        connection.phase = Phase::Body;
        connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.bodyDeadlineMs);
        // Sent only while the body is still due; 25 is the length of the literal, and the send is
        // not checked.
        if (connection.head.expectContinue && connection.in.size() < connection.head.headBytes + connection.head.bodyBytes)
            ::send(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    if (connection.phase != Phase::Body)
        return;
    const size_t total = connection.head.headBytes + connection.head.bodyBytes;
    if (connection.in.size() < total)
        return;
    Job job;
    job.request = std::move(connection.head.forwarded);
    job.request.append(connection.in, connection.head.headBytes, connection.head.bodyBytes);
    // What remains is the start of a pipelined next request.
    connection.in.erase(0, total);
    if (connection.in.capacity() > 2 * ReadChunk) // a body's room is not kept for the next request
        connection.in.shrink_to_fit();
    // With a limit of 100, the 100th request on the connection is the last.
    connection.closeAfterAnswer = ++connection.served >= m_limits.maxRequestsPerConnection;
    // Ownership leaves the poll loop here; the counted body bytes travel with the connection until
    // the worker releases them.
    job.connection = std::move(it->second);
    m_connections.erase(it);
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_jobsChanged.notify_one();
}

// A head or body that is late gets 408 and lingers; an idle or already closing connection is
// simply closed.
void FrontServer::Core::expire(std::unordered_map<int, ConnectionPtr>::iterator it)
{
    Connection &connection = *it->second;
    switch (connection.phase) {
    case Connection::Phase::Head:
        return refuse(connection, 408, "the request line and headers must arrive within " +
                                           std::to_string(m_limits.headDeadlineMs) + " ms");
    case Connection::Phase::Body:
        return refuse(connection, 408, "the request body must arrive within " +
                                           std::to_string(m_limits.bodyDeadlineMs) + " ms");
    case Connection::Phase::Idle:
    case Connection::Phase::Closing:
        release(connection);
        m_connections.erase(it);
        return;
    }
}

// Content-Length counts the trailing newline. The answer is sent once without waiting, and then
// the connection lingers with its allowance raised by the announced body, so refusing a 10 MB body
// allows 18 MB to be dropped.
void FrontServer::Core::refuse(Connection &connection, int status, const std::string &reason, size_t announcedBody)
{
    std::string answer = "HTTP/1.1 " + std::to_string(status) + ' ' + statusText(status) +
                         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                         std::to_string(reason.size() + 1) + "\r\nConnection: close\r\n";
    if (status == 503)
        answer += "Retry-After: 1\r\n";
    answer += "\r\n" + reason + '\n';
    ::send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    startClosing(connection);
    connection.lingerBytes += std::min(announcedBody, MaxLingerBytes);
}

// Shutting the write side ends the answer for the client while its further input is still read and
// dropped. lingerBytes is reset to the base allowance, so refuse adds to it afterwards.
void FrontServer::Core::startClosing(Connection &connection)
{
    release(connection);
    ::shutdown(connection.fd, SHUT_WR);
    connection.in.clear();
    connection.phase = Connection::Phase::Closing;
    connection.deadline = Clock::now() + LingerTime;
    connection.lingerBytes = LingerBytes;
}

// Both limits are checked and charged under one lock. The per-address entry that operator[]
// created is removed again on failure if it is empty: with 900 KB counted and a 1 MB limit, taking
// 200 KB fails.
bool FrontServer::Core::take(Connection &connection, size_t bytes)
{
    std::lock_guard lock(m_mutex);
    size_t &client = m_bufferedByClient[connection.remoteAddress];
    if (m_buffered + bytes > m_limits.maxBufferedBytes || client + bytes > m_limits.maxBufferedPerClient) {
        if (client == 0)
            m_bufferedByClient.erase(connection.remoteAddress);
        return false;
    }
    m_buffered += bytes;
    client += bytes;
    connection.reserved += bytes;
    return true;
}

// Skips the lock when nothing is counted.
void FrontServer::Core::release(Connection &connection)
{
    if (connection.reserved == 0)
        return;
    std::lock_guard lock(m_mutex);
    unreserve(connection);
}

// The caller must hold m_mutex.
void FrontServer::Core::unreserve(Connection &connection)
{
    m_buffered -= connection.reserved;
    const auto client = m_bufferedByClient.find(connection.remoteAddress);
    if (client != m_bufferedByClient.end() && (client->second -= connection.reserved) == 0)
        m_bufferedByClient.erase(client);
    connection.reserved = 0;
}

// Waits for a job or for stopping; on stopping, queued jobs give back their counted bytes and
// their connections close. A served connection goes back to the poll loop, closing if the library
// gave no answer or closed it, a write failed, or it was the last request allowed.
void FrontServer::Core::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_jobsChanged.wait(lock, [this] { return m_stopped || !m_jobs.empty(); });
            if (m_stopped) {
                while (!m_jobs.empty()) {
                    unreserve(*m_jobs.front().connection);
                    m_jobs.pop_front();
                }
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_serving;
        }
        Connection &connection = *job.connection;
        ConnectionStream stream(job.request, connection, m_limits, m_stopFd);
        bool closed = false;
        servedConnection = &connection;
        const bool answered = m_server.serve(stream, connection.closeAfterAnswer, closed);
        servedConnection = nullptr;
        // Frees the request memory now, before malloc_trim may run.
        job.request = {};
        release(connection);
        handBack(std::move(job.connection), !answered || closed || stream.failed() || connection.closeAfterAnswer);
        bool idle = false;
        {
            std::lock_guard lock(m_mutex);
            // m_serving counts jobs in progress, so the heap is trimmed only when the last one
            // ends with none queued.
            idle = --m_serving == 0 && m_jobs.empty();
        }
        if (idle && m_limits.returnMemoryWhenIdle)
            ::malloc_trim(0);
    }
}

// The library's task queue is replaced by one whose enqueue runs each task at once on the calling
// thread and whose shutdown stops the core. The keep-alive timeout is whole seconds, at least 1:
// 2500 ms gives 2.
FrontServer::FrontServer(const ServerLimits &limits, int workers)
    : m_core(std::make_unique<Core>(*this, limits, workers))
{
    // The library's accept loop hands each connection over at once and ends us with it.
    struct Handover : httplib::TaskQueue {
        explicit Handover(Core &core) : core(core) { core.start(); }
        void enqueue(std::function<void()> fn) override { fn(); }
        void shutdown() override { core.stop(); }
        Core &core;
    };
    // Creating the queue starts the core; start ignores repeated calls.
    new_task_queue = [this] { return new Handover(*m_core); };
    set_keep_alive_timeout(std::max(1, limits.keepAliveMs / 1000));
    set_keep_alive_max_count(size_t(limits.maxRequestsPerConnection));
    set_payload_max_length(limits.maxBodyBytes);
}

FrontServer::~FrontServer() = default;

// Port 0 binds any free port; returns the bound port or -1.
int FrontServer::bindListening(const std::string &host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of five: bursts of clients would wait seconds for
    // their connection to be retried. Listening again widens it. Done here, before the
    // accept loop runs, since stopping closes the socket from another thread.
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

// Takes a socket that is already bound, listens again with the wider backlog, and returns its
// port, or -1 if either call fails; any family but IPv6 is read as IPv4.
int FrontServer::adoptListening(int socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::listen(socket, SOMAXCONN) != 0)
        return -1;
    svr_sock_ = socket;
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
}

void FrontServer::setStopping(std::function<void()> stopping)
{
    m_core->stopping = std::move(stopping);
}

void FrontServer::setHeadCheck(HeadCheck check)
{
    m_core->headCheck = std::move(check);
}

// Hands the socket to the core instead of serving it here; the connection then owns it and closes
// it.
bool FrontServer::process_and_close_socket(socket_t sock)
{
    m_core->admit(sock);
    return true;
}

// The worker's entry into the library's request processing; closeAfter marks the last answer, and
// closed tells whether the library ended the connection.
bool FrontServer::serve(httplib::Stream &stream, bool closeAfter, bool &closed)
{
    return process_request(stream, closeAfter, closed, nullptr);
}

// Peeks one byte without consuming it: pending data or nothing yet means connected, while 0 (the
// client closed) or an error means gone. Outside serving it answers true.
bool FrontServer::clientConnected()
{
    if (!servedConnection)
        return true;
    char byte;
    const ssize_t n = ::recv(servedConnection->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
}

// Shuts both directions of the connection being served, so the client sees the end and later
// writes fail; the descriptor itself stays open until the connection is destroyed.
void FrontServer::dropClient()
{
    if (servedConnection)
        ::shutdown(servedConnection->fd, SHUT_RDWR);
}
