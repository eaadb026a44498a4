// IPv4 sockets of the desktop (UDP datagrams and TCP streams).
//
// Every socket is created non-blocking and close-on-exec (the program starts
// other programs, which must not inherit them). Addresses and ports are in
// network byte order, as they travel. Results follow one rule: a value of 0 or
// more is success (a descriptor, a byte count, a flag), a negative value is the
// negated errno of the failure. Interrupted calls are retried; no call raises
// SIGPIPE.
//
// Callers reach the functions through a SocketApi table so that tests can put a
// scripted table in place of the system one and inject would-block,
// in-progress, reset, unreachable, short sends and failures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class SocketType : uint8_t { Datagram, Stream };

struct SocketApi {
    // A new non-blocking, close-on-exec IPv4 socket: its descriptor or -errno.
    int (*create)(SocketType type);
    int (*close)(int fd);
    int (*bind)(int fd, uint32_t address, uint16_t port);
    int (*listen)(int fd, int backlog);
    // A new non-blocking, close-on-exec descriptor and the peer, or -errno.
    int (*accept)(int fd, uint32_t* address, uint16_t* port);
    // 0 connected, -EINPROGRESS still connecting, other -errno failures.
    int (*connect)(int fd, uint32_t address, uint16_t port);
    // Bytes sent (possibly fewer than asked) or -errno.
    long (*send)(int fd, const void* data, std::size_t length);
    // Bytes received, 0 when the peer closed the stream, or -errno.
    long (*recv)(int fd, void* buffer, std::size_t size);
    long (*sendTo)(int fd, const void* data, std::size_t length, uint32_t address, uint16_t port);
    // Bytes stored, or -errno. `fullLength` gets the datagram's real length,
    // which is larger than the result when the datagram did not fit.
    long (*recvFrom)(int fd, void* buffer, std::size_t size, uint32_t* address, uint16_t* port,
                     std::size_t* fullLength);
    // 1 when the socket is writable or has an error, 0 when not within the
    // time-out (ms, 0 = just look), or -errno.
    int (*pollWritable)(int fd, int timeoutMs);
    int (*getSockName)(int fd, uint32_t* address, uint16_t* port);
    int (*getPeerName)(int fd, uint32_t* address, uint16_t* port);
    int (*shutdownSend)(int fd);
    int (*setNonBlocking)(int fd);
    int (*setReuseAddress)(int fd);
    int (*setNoDelay)(int fd);
    // The pending error of the socket (SO_ERROR, 0 when none) or -errno.
    int (*getError)(int fd);
};

// The table backed by the system's socket calls.
const SocketApi& SystemSocketApi();

// errno values the socket users tell apart, named so that code above this
// layer needs no system header.
enum SocketErrno : int {
    kSockWouldBlock = 11,      // EAGAIN / EWOULDBLOCK
    kSockInProgress = 115,     // EINPROGRESS
    kSockConnReset = 104,      // ECONNRESET
    kSockConnRefused = 111,    // ECONNREFUSED
    kSockHostUnreach = 113,    // EHOSTUNREACH
    kSockNetUnreach = 101,     // ENETUNREACH
    kSockNotSocket = 88,       // ENOTSOCK
    kSockTimedOut = 110,       // ETIMEDOUT
    kSockBadDescriptor = 9,    // EBADF
};

// A connected pair of blocking, close-on-exec local stream sockets (an
// in-process pipe for both directions). 0 or -errno.
int CreateStreamPair(int fds[2]);

// 127.0.0.1 in network byte order.
uint32_t LoopbackAddress();
// Host <-> network byte order of ports and addresses.
uint16_t HostToNet16(uint16_t value);
uint16_t NetToHost16(uint16_t value);
uint32_t HostToNet32(uint32_t value);
uint32_t NetToHost32(uint32_t value);

}  // namespace platform
