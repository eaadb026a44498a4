// The socket driver below the net socket table: a table of 64 driver sockets
// that hides whether a socket is a system socket (kinds 1 and 17) or a
// peer-to-peer socket (kinds 2 and 18, served by a P2P driver), thin wrappers
// with uniform error recording, the operation table the net layer calls, the
// parameter checks and buffer needs, and the address conversions. Internal to
// the library (tests use the replaceable tables).
#pragma once

#include <cstdint>

#include "online/net/ZnolNet.h"
#include "platform/Socket.h"

namespace znol {

struct NetSocket;
struct NodeHead;

inline constexpr int kDriverSocketCount = 64;

struct DriverSocket {
    int32_t socket;         // system descriptor, or the P2P driver's socket; -1 free
    uint32_t connectionId;  // P2P kinds
    uint32_t delivered;     // P2P stream receive position
    uint16_t virtualPort;   // network order; P2P kinds
    uint8_t kind;
    uint8_t protection;     // 1 HMAC, 2 encryption (P2P kinds)
};

// The P2P variants of the wrappers. Each takes the driver table index of the
// entry (whose socket, virtual port and protection it may read and set).
// Results follow the system wrappers': -1 failure (error in lastError), counts
// otherwise; recvFrom answers 0 when nothing waits or the next datagram does
// not fit `size` (it stays queued).
struct P2PDriver {
    int32_t (*create)(uint32_t kind);  // the shared socket value, or -1
    int32_t (*bind)(int32_t index, const ZnolNetAddress* address, uint16_t port);
    int32_t (*sendTo)(int32_t index, const void* data, uint32_t length, const ZnolNetAddress* address,
                      uint16_t port);
    int32_t (*recvFrom)(int32_t index, void* buffer, uint32_t size, ZnolNetAddress* address, uint16_t* port);
    int32_t (*select)(int32_t index, int32_t timeoutMs);  // 1 writable, 0 not, -1 failure
    int32_t (*close)(int32_t index);
    int32_t (*getSockName)(int32_t index, ZnolNetAddress* address, uint16_t* port);
    int32_t (*getPeerName)(int32_t index, ZnolNetAddress* address, uint16_t* port);
    uint32_t (*takeLastError)();
};

// Installs the P2P driver (null: none; opening kinds 2 and 18 then fails).
void SocketSetP2PDriver(const P2PDriver* driver);
// Replaces the system socket table (null: the system one again). Tests only.
void SocketSetApi(const platform::SocketApi* api);
const platform::SocketApi& SocketApi();

// ---- driver table ----
// Returns 0, or ZNOL_ERR_NET_NO_MEMORY (the caller reports it as a start-up failure).
uint32_t SocketStartup();
void SocketCleanup();
bool SocketIsP2P(uint32_t kind);
DriverSocket* SocketEntry(int32_t index);
// A new entry for the kind (1, 2, 17, 18), or -1 (ZNOL_ERR_NET_BAD_KIND or
// ZNOL_ERR_NET_SYSTEM recorded).
int32_t SocketCreate(uint32_t kind);
// Takes an entry for a descriptor that already exists (an accepted one).
int32_t SocketAdopt(int32_t descriptor, uint32_t kind);
// Number of entries in use.
int SocketCountInUse();

// ---- wrappers: system failures record ZNOL_ERR_NET_SYSTEM with the errno ----
int32_t SocketConnect(int32_t index, const ZnolNetAddress* address, uint16_t port);  // 0 also while in progress
int32_t SocketBind(int32_t index, uint32_t localAddress, const ZnolNetAddress* address, uint16_t port);
int32_t SocketListen(int32_t index, int backlog);
// The new entry; -1 with *wouldBlock set when nothing waits (not recorded).
int32_t SocketAccept(int32_t index, ZnolNetAddress* address, uint16_t* port, bool* wouldBlock);
int32_t SocketClose(int32_t index);
int32_t SocketShutdown(int32_t index);
// Bytes; 0 nothing waiting; -1 the peer closed; -2 a failure (recorded).
int32_t SocketRecv(int32_t index, void* buffer, uint32_t size);
// Bytes (0 when the socket takes nothing now) or -1.
int32_t SocketSend(int32_t index, const void* data, uint32_t length);
// Bytes stored; 0 nothing waiting; -1 failure. `fullLength` (system kinds) is
// the datagram's real length, larger than the result when it was cut.
int32_t SocketRecvFrom(int32_t index, void* buffer, uint32_t size, ZnolNetAddress* address, uint16_t* port,
                       uint32_t* fullLength);
// The length (also when the host is unreachable) or -1.
int32_t SocketSendTo(int32_t index, const void* data, uint32_t length, const ZnolNetAddress* address, uint16_t port);
int32_t SocketSelectWritable(int32_t index, int32_t timeoutMs);
int32_t SocketGetSockName(int32_t index, ZnolNetAddress* address, uint16_t* port);
int32_t SocketGetPeerName(int32_t index, ZnolNetAddress* address, uint16_t* port);
int32_t SocketSetNonBlocking(int32_t index);
int32_t SocketSetNoDelay(int32_t index);
int32_t SocketSetReuseAddress(int32_t index);
// The pending error of the socket (errno), or of the P2P layer.
uint32_t SocketGetError(int32_t index);
// Sets protection flag 1 or 2: 1 when done, 0 when the entry is not in use.
int SocketSetProtection(int32_t index, uint8_t flag);

// ---- checks, needs and addresses ----
uint32_t MessageOverhead(uint32_t kindFlags, uint32_t options);
// 0, or ZNOL_ERR_NET_BAD_VALUE.
uint32_t ValidateParam(const ZnolNetSocketParam& param);
uint32_t SendNeed(const ZnolNetSocketParam& param);
uint32_t RecvNeed(const ZnolNetSocketParam& param);
// Port of an open: kind 2 needs 1..65535.
bool PortAllowed(uint32_t kindFlags, uint16_t portNet);
bool AddressEqual(const ZnolNetAddress& a, const ZnolNetAddress& b);

// ---- the operation table the net layer calls ----
struct DriverOps {
    uint32_t (*open)(NetSocket& s, const ZnolNetSocketParam& param, uint32_t role, int32_t acceptedIndex);
    void (*close)(NetSocket& s);
    uint32_t (*receiveDatagrams)(NetSocket& s);
    uint32_t (*appendMessage)(NetSocket& s, NodeHead* node);
    uint32_t (*appendRaw)(NetSocket& s, NodeHead* node);
    uint32_t (*sendDatagram)(NetSocket& s);
    uint32_t (*receiveStream)(NetSocket& s);
    uint32_t (*appendStream)(NetSocket& s);
    uint32_t (*appendStream2)(NetSocket& s);
    uint32_t (*sendStream)(NetSocket& s);
    uint32_t (*listen)(NetSocket& s);
    uint32_t (*accept)(NetSocket& s);
    uint32_t (*connect)(NetSocket& s);
    uint32_t (*testConnect)(NetSocket& s);
    bool (*filterSend)(const NodeHead* node);
    bool (*filterReceive)(const NodeHead* node);
    bool (*addressEqual)(const ZnolNetAddress& a, const ZnolNetAddress& b);
    uint32_t (*localName)(NetSocket& s, ZnolNetAddress* address, uint16_t* port);
    uint32_t (*peerName)(NetSocket& s, ZnolNetAddress* address, uint16_t* port);
    uint32_t (*validate)(const ZnolNetSocketParam& param);
    uint32_t (*sendNeed)(const ZnolNetSocketParam& param);
    uint32_t (*recvNeed)(const ZnolNetSocketParam& param);
    bool (*rawTailAllowed)(uint32_t kindFlags);
};

const DriverOps& SocketDriverOps();

}  // namespace znol
