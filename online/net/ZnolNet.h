// The net layer of the network library (module 40): a fixed table of message
// sockets addressed by small handles. Each open socket is served by its own
// worker thread, which does all socket I/O; the caller's thread opens and
// closes sockets, queues messages and takes received ones, and znolUpdate
// advances every socket and delivers events to one callback.
//
// Socket kinds (low five bits of the kind flags): 1 UDP datagram, 2 P2P
// datagram, 17 TCP stream, 18 P2P stream; 0x10 is the stream bit, 0x80 selects
// message mode (each message travels behind a length prefix and arrives whole).
// Addresses and ports in these records are in network byte order. Only IPv4.
//
// Events (callback: event, error code, information record):
//   1 open finished (error 0), or the socket ended before it was open (error)
//   2 the socket ended after the user closed it
//   3 the worker is about to send to (address, port); a negative answer stops the send
//   4 a message was received (address, port, value = class)
//   5 a send was held back by the minimum send interval
//   6 nothing was sent for the idle-send interval (repeats)
//   7 nothing was sent or received for the silence interval (repeats)
//   8 a listener accepted a connection (listener handle, new handle, peer)
//   9 the open socket ended on its own (error)
// Events 3, 5, 6 and 7 are called on the socket's worker thread, the others on
// the thread that calls znolUpdate or a receive function: the callback must be
// thread-safe.
#pragma once

#include <cstdint>

#include "online/net/Znol.h"

// Peer address: a public and a local IPv4 address (12 bytes).
struct ZnolNetAddress {
    uint32_t publicAddress;
    uint32_t localAddress;
    uint16_t publicPort;
    uint16_t localPort;
};
static_assert(sizeof(ZnolNetAddress) == 12);

// An IPv4 socket address in the system's layout (family 2).
struct ZnolSockAddrIn {
    uint16_t family;
    uint16_t port;     // network order
    uint32_t address;  // network order
    uint8_t zero[8];
};
static_assert(sizeof(ZnolSockAddrIn) == 16);
inline constexpr uint16_t ZNOL_AF_INET = 2;

// Serial (1..0xFFFE, 0 = no socket) and table index.
struct ZnolNetHandle {
    uint16_t serial;
    uint16_t index;
};
inline constexpr ZnolNetHandle ZNOL_NET_NO_HANDLE{0, 0xFFFF};

struct ZnolNetEventInfo {
    ZnolNetHandle handle;
    ZnolNetHandle newHandle;  // event 8: the accepted socket
    ZnolNetAddress address;
    uint16_t port;
    uint16_t reserved;
    uint32_t value;
};

using ZnolNetCallback = int (*)(int event, uint32_t error, const ZnolNetEventInfo* info);

// Flags of ZnolNetParam: start no worker threads; the caller runs each socket's
// worker one step at a time with znolNetStepWorker (tests and tools).
inline constexpr uint32_t ZNOL_NET_MANUAL_WORKERS = 1;

struct ZnolNetParam {
    ZnolNetCallback callback;
    int32_t socketCount;  // the program uses 3
    int32_t priority;     // 0, 1, 2, 15, -15, -2, -1; others read as -1; kept, not applied
    uint32_t flags;
};

// Kind flags.
inline constexpr uint32_t ZNOL_KIND_UDP = 1;
inline constexpr uint32_t ZNOL_KIND_P2P_DATAGRAM = 2;
inline constexpr uint32_t ZNOL_KIND_TCP = 17;
inline constexpr uint32_t ZNOL_KIND_P2P_STREAM = 18;
inline constexpr uint32_t ZNOL_KIND_STREAM_BIT = 0x10;
inline constexpr uint32_t ZNOL_KIND_MASK = 0x1F;
inline constexpr uint32_t ZNOL_KIND_MESSAGE_MODE = 0x80;

// Option flags.
inline constexpr uint32_t ZNOL_OPT_HMAC = 1;
inline constexpr uint32_t ZNOL_OPT_ENCRYPT = 2;
inline constexpr uint32_t ZNOL_OPT_FILTER = 4;
inline constexpr uint32_t ZNOL_OPT_NO_DELAY = 8;

// Message classes.
inline constexpr uint32_t ZNOL_CLASS_MESSAGE = 1;
inline constexpr uint32_t ZNOL_CLASS_RAW_TAIL = 4;

struct ZnolNetSocketParam {
    // Peer of a connecting stream, or a datagram socket's default peer; all zero
    // for a listening stream.
    ZnolNetAddress address;
    // The local port to bind (datagram and listening sockets; 0 lets the system
    // choose for kinds 1 and 17) or the peer's port (connecting stream).
    uint16_t port;
    uint16_t reserved0;
    uint32_t kindFlags;
    uint32_t maxSend;         // largest message to send
    uint32_t maxRecv;         // largest message to receive
    uint32_t workBufferSize;  // 0: a default from the message sizes
    uint32_t waitInterval;    // ms; 0: the worker sleeps until it is woken (once per update)
    uint32_t minSendInterval; // ms, 0 = none (event 5)
    uint32_t idleSendInterval;// ms, 0 = none (event 6)
    uint32_t silenceInterval; // ms, 0 = none (event 7; also the connect time-out)
    uint32_t options;
    uint32_t localAddress;    // local IPv4 address to bind, network order; 0 = all
};

uint32_t znolNetStartup(const ZnolNetParam* param);
uint32_t znolNetCleanup();

uint32_t znolNetOpen(const ZnolNetSocketParam* param, ZnolNetHandle* handle);
uint32_t znolNetClose(ZnolNetHandle handle);

// Queue and hand over: the length queued, or -1 (code in the last-error record).
int32_t znolNetSend(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass);
int32_t znolNetSendTo(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass,
                      const ZnolNetAddress* address, uint16_t port);
// Queue only.
int32_t znolNetPost(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass);
int32_t znolNetPostTo(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass,
                      const ZnolNetAddress* address, uint16_t port);
// Hands the queued messages to the worker.
uint32_t znolNetFlush(ZnolNetHandle handle);

// The oldest received message whose class is in the mask: its length, 0 when
// none is waiting, or -1.
int32_t znolNetRecv(ZnolNetHandle handle, void* buffer, uint32_t size, uint32_t classMask);
int32_t znolNetRecvFrom(ZnolNetHandle handle, void* buffer, uint32_t size, uint32_t classMask,
                        ZnolNetAddress* address, uint16_t* port);

// States: 0 free, 1 and 2 opening, 3 open, 4 ending before open, 5 ended on its
// own, 6 ending after open, 7 abandoned by the clean-up.
int znolNetGetState(ZnolNetHandle handle);
bool znolNetIsConnected(ZnolNetHandle handle);
bool znolNetIsHandle(ZnolNetHandle handle);
ZnolNetCallback znolNetSetCallback(ZnolNetCallback callback);

uint32_t znolNetGetSockName(ZnolNetHandle handle, ZnolNetAddress* address, uint16_t* port);
uint32_t znolNetGetPeerName(ZnolNetHandle handle, ZnolNetAddress* address, uint16_t* port);

// IPv4 socket address -> address record: the address becomes the public one,
// the public port 3594; `port` gets the socket address's port.
uint32_t znolNetSockAddrToAddress(const ZnolSockAddrIn* sockAddr, ZnolNetAddress* address, uint16_t* port);
// Address record (public part) and port -> IPv4 socket address.
uint32_t znolNetAddressToSockAddr(const ZnolNetAddress* address, uint16_t port, ZnolSockAddrIn* sockAddr);

// Packet filter operations, attached to every socket opened with option 4
// (accepted sockets of such a listener included). `create` runs when the
// socket's work context is built and may refuse the open with a code;
// `destroy` runs when the context is released. Both get the context (opaque)
// and a state word of their own, zero at first. Accepted sockets are built on
// their listener's worker thread, so the entries must be thread-safe.
struct ZnolNetFilterOps {
    uint32_t (*create)(void* work, uint32_t* state);
    void (*destroy)(void* work, uint32_t* state);
};
// Copies the operations for sockets opened from now on; null removes them.
// Opening with option 4 while none are set fails with ZNOL_ERR_NET_BAD_ARG.
uint32_t znolNetSetFilter(const ZnolNetFilterOps* ops);

// Manual workers only: runs one step of the socket's worker on this thread.
// Returns 0, or the code with which the worker ended.
uint32_t znolNetStepWorker(ZnolNetHandle handle);
