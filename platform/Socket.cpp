/*
 * Backs the SocketApi table with the system's IPv4 socket calls. The wrappers turn a failing
 * call's errno into a negative result at once, so callers need not read errno themselves. They are
 * reached through SystemSocketApi, while the stream pair and byte-order helpers are called
 * directly. A TCP client typically goes through Create, a Connect that answers -EINPROGRESS,
 * PollWritable, and then GetError to learn how the connect ended.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

// The header spells these numbers out to avoid system headers; the build stops on a platform where
// they differ.
static_assert(kSockWouldBlock == EAGAIN && EAGAIN == EWOULDBLOCK);
static_assert(kSockInProgress == EINPROGRESS && kSockConnReset == ECONNRESET);
static_assert(kSockConnRefused == ECONNREFUSED && kSockHostUnreach == EHOSTUNREACH);
static_assert(kSockNetUnreach == ENETUNREACH && kSockNotSocket == ENOTSOCK);
static_assert(kSockTimedOut == ETIMEDOUT && kSockBadDescriptor == EBADF);

namespace {

// Address and port are copied without conversion, since callers pass them in network byte order
// already.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = port;
    sa.sin_addr.s_addr = address;
    return sa;
}

// Either pointer may be null when the caller does not need that part.
void ReadAddress(const sockaddr_in& sa, uint32_t* address, uint16_t* port) {
    if (address) *address = sa.sin_addr.s_addr;
    if (port) *port = sa.sin_port;
}

// Runs a call until it is not interrupted; returns its result or -errno.
template <class F>
long Retry(F call) {
    for (;;) {
        const long r = call();
        // Zero counts as success; Recv needs this to report a stream closed by the peer.
        if (r >= 0) return r;
        if (errno != EINTR) return -errno;
    }
}

int Create(SocketType type) {
    // Passing the flags with the creation leaves no moment in which a process started by another
    // thread could inherit the descriptor.
    const int kind = (type == SocketType::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
    const int proto = type == SocketType::Stream ? IPPROTO_TCP : IPPROTO_UDP;
    const int fd = socket(AF_INET, kind, proto);
    return fd >= 0 ? fd : -errno;
}

int Close(int fd) {
    // close is not retried on EINTR: the descriptor is gone either way on Linux.
    return close(fd) == 0 ? 0 : -errno;
}

int Bind(int fd, uint32_t address, uint16_t port) {
    const sockaddr_in sa = MakeAddress(address, port);
    return bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : -errno;
}

int Listen(int fd, int backlog) { return listen(fd, backlog) == 0 ? 0 : -errno; }

int Accept(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const long r = Retry([&] {
        // The call overwrites len with the size it stored, so each retry has to start from the
        // full size again.
        len = sizeof sa;
        return static_cast<long>(accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC));
    });
    // The outputs are written only on success; on failure the caller's variables keep their
    // values.
    if (r >= 0) ReadAddress(sa, address, port);
    return static_cast<int>(r);
}

int Connect(int fd, uint32_t address, uint16_t port) {
    const sockaddr_in sa = MakeAddress(address, port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return 0;
    // An interrupted connect goes on in the background, like one in progress.
    return errno == EINTR ? -EINPROGRESS : -errno;
}

long Send(int fd, const void* data, std::size_t length) {
    // MSG_NOSIGNAL makes sending to a closed peer return -EPIPE instead of raising SIGPIPE, which
    // would end the process by default.
    return Retry([&] { return static_cast<long>(send(fd, data, length, MSG_NOSIGNAL)); });
}

long Recv(int fd, void* buffer, std::size_t size) {
    return Retry([&] { return static_cast<long>(recv(fd, buffer, size, 0)); });
}

long SendTo(int fd, const void* data, std::size_t length, uint32_t address, uint16_t port) {
    const sockaddr_in sa = MakeAddress(address, port);
    return Retry([&] {
        return static_cast<long>(
            sendto(fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa));
    });
}

long RecvFrom(int fd, void* buffer, std::size_t size, uint32_t* address, uint16_t* port, std::size_t* fullLength) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // With MSG_TRUNC the result is the datagram's real length even when it was cut.
    const long r = Retry([&] {
        len = sizeof sa;
        return static_cast<long>(recvfrom(fd, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len));
    });
    if (r < 0) return r;
    ReadAddress(sa, address, port);
    if (fullLength) *fullLength = static_cast<std::size_t>(r);
    // A 1500-byte datagram read into a 512-byte buffer gives r = 1500: *fullLength becomes 1500
    // and the result is 512, the bytes really stored.
    return static_cast<std::size_t>(r) > size ? static_cast<long>(size) : r;
}

int PollWritable(int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    const long r = Retry([&] { return static_cast<long>(poll(&p, 1, timeoutMs)); });
    if (r < 0) return static_cast<int>(r);
    // Errors and hang-ups count as ready, so a failed connect ends the wait early. A result of 1
    // therefore does not prove success; GetError tells.
    return r > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP)) ? 1 : 0;
}

// After a Bind to port 0 this yields the port the system picked.
int GetSockName(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return -errno;
    ReadAddress(sa, address, port);
    return 0;
}

int GetPeerName(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return -errno;
    ReadAddress(sa, address, port);
    return 0;
}

// Closes the sending direction only: the peer reads end of stream, while Recv here can still
// collect what it sends.
int ShutdownSend(int fd) { return shutdown(fd, SHUT_WR) == 0 ? 0 : -errno; }

int SetNonBlocking(int fd) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return -errno;
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : -errno;
}

// Can only switch an option on; both callers below need nothing else.
int SetIntOption(int fd, int level, int name) {
    const int on = 1;
    return setsockopt(fd, level, name, &on, sizeof on) == 0 ? 0 : -errno;
}

int SetReuseAddress(int fd) { return SetIntOption(fd, SOL_SOCKET, SO_REUSEADDR); }
int SetNoDelay(int fd) { return SetIntOption(fd, IPPROTO_TCP, TCP_NODELAY); }

// The sign separates two cases: a refused connect gives 111, the socket's own error, while a bad
// descriptor gives -9, the failure of this query. Reading SO_ERROR also clears it, so a second
// call does not report the same error again.
int GetError(int fd) {
    int value = 0;
    socklen_t len = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &len) != 0) return -errno;
    return value;
}

// The entries are matched to the SocketApi fields by position. Several share a signature, such as
// Bind and Connect, so a swapped pair would still compile; keep the order of the struct.
const SocketApi kSystemApi{Create,     Close,        Bind,        Listen,       Accept,      Connect,
                           Send,       Recv,         SendTo,      RecvFrom,     PollWritable, GetSockName,
                           GetPeerName, ShutdownSend, SetNonBlocking, SetReuseAddress, SetNoDelay, GetError};

}  // namespace

const SocketApi& SystemSocketApi() { return kSystemApi; }

int CreateStreamPair(int fds[2]) {
    return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0 ? 0 : -errno;
}

// INADDR_LOOPBACK is defined in host byte order and needs the conversion.
uint32_t LoopbackAddress() { return htonl(INADDR_LOOPBACK); }
// On a little-endian machine port 80 (0x0050) becomes 0x5000; on a big-endian one the value stays
// as it is.
uint16_t HostToNet16(uint16_t value) { return htons(value); }
uint16_t NetToHost16(uint16_t value) { return ntohs(value); }
uint32_t HostToNet32(uint32_t value) { return htonl(value); }
uint32_t NetToHost32(uint32_t value) { return ntohl(value); }

}  // namespace platform
