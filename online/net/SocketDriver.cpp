#include "online/net/SocketDriver.h"

#include <atomic>
#include <cstring>

#include "engine/Thread.h"
#include "online/net/NetFraming.h"
#include "online/net/Znol.h"

namespace znol {

namespace {

DriverSocket* g_table = nullptr;
std::atomic<const P2PDriver*> g_p2p{nullptr};
std::atomic<const platform::SocketApi*> g_api{nullptr};

int32_t SystemFailure(long negErrno) {
    znolSetLastErrorEx(ZNOL_ERR_NET_SYSTEM, static_cast<uint32_t>(-negErrno));
    return -1;
}

int32_t P2PFailure() {
    const P2PDriver* p2p = g_p2p.load();
    const uint32_t err = p2p && p2p->takeLastError ? p2p->takeLastError() : 0;
    znolSetLastErrorEx(ZNOL_ERR_NET_SYSTEM, err);
    return -1;
}

// Entries are taken by the caller's thread (open) and by listeners' workers
// (accept), and cleared by the caller's thread: both under this lock.
zngl::CDX9CriticalSection& TableLock() {
    static zngl::CDX9CriticalSection lock;
    return lock;
}

bool Valid(int32_t index) { return g_table && index >= 0 && index < kDriverSocketCount && g_table[index].socket >= 0; }

int32_t TakeEntry(int32_t socket, uint32_t kind) {
    zngl::CriticalSectionLock lock(TableLock());
    if (!g_table || socket < 0) return -1;
    const int32_t start = socket % kDriverSocketCount;
    for (int32_t k = 0; k < kDriverSocketCount; ++k) {
        const int32_t i = (start + k) % kDriverSocketCount;
        if (g_table[i].socket < 0) {
            g_table[i] = DriverSocket{socket, 0, 0, 0, static_cast<uint8_t>(kind), 0};
            return i;
        }
    }
    return -1;
}

ZnolNetAddress FromIpv4(uint32_t address, uint16_t port) {
    ZnolNetAddress a{};
    a.publicAddress = address;
    a.publicPort = port;
    return a;
}

}  // namespace

void SocketSetP2PDriver(const P2PDriver* driver) { g_p2p.store(driver); }
void SocketSetApi(const platform::SocketApi* api) { g_api.store(api); }

const platform::SocketApi& SocketApi() {
    const platform::SocketApi* api = g_api.load();
    return api ? *api : platform::SystemSocketApi();
}

bool SocketIsP2P(uint32_t kind) {
    kind &= 0x1F;
    return kind == ZNOL_KIND_P2P_DATAGRAM || kind == ZNOL_KIND_P2P_STREAM;
}

uint32_t SocketStartup() {
    // There is no system start-up of sockets here; only the table can fail.
    if (g_table) return ZNOL_OK;
    auto* table = static_cast<DriverSocket*>(znolAlloc(16, sizeof(DriverSocket) * kDriverSocketCount));
    if (!table) return ZNOL_ERR_NET_NO_MEMORY;
    for (int i = 0; i < kDriverSocketCount; ++i) table[i] = DriverSocket{-1, 0, 0, 0, 0, 0};
    g_table = table;
    return ZNOL_OK;
}

void SocketCleanup() {
    if (!g_table) return;
    for (int i = 0; i < kDriverSocketCount; ++i) {
        if (g_table[i].socket >= 0) SocketClose(i);
    }
    znolFree(g_table);
    g_table = nullptr;
}

DriverSocket* SocketEntry(int32_t index) { return Valid(index) ? &g_table[index] : nullptr; }

int SocketCountInUse() {
    zngl::CriticalSectionLock lock(TableLock());
    int n = 0;
    for (int i = 0; g_table && i < kDriverSocketCount; ++i) n += g_table[i].socket >= 0;
    return n;
}

int32_t SocketCreate(uint32_t kind) {
    kind &= 0x1F;
    if (kind != ZNOL_KIND_UDP && kind != ZNOL_KIND_TCP && kind != ZNOL_KIND_P2P_DATAGRAM &&
        kind != ZNOL_KIND_P2P_STREAM) {
        znolSetLastError(ZNOL_ERR_NET_BAD_KIND);
        return -1;
    }
    // Held across the creation so that a free entry cannot be taken meanwhile.
    zngl::CriticalSectionLock lock(TableLock());
    if (!g_table || SocketCountInUse() >= kDriverSocketCount) return -1;
    if (SocketIsP2P(kind)) {
        const P2PDriver* p2p = g_p2p.load();
        if (!p2p) return -1;
        const int32_t socket = p2p->create(kind);
        return socket < 0 ? P2PFailure() : TakeEntry(socket, kind);
    }
    const int fd = SocketApi().create(kind == ZNOL_KIND_TCP ? platform::SocketType::Stream
                                                            : platform::SocketType::Datagram);
    if (fd < 0) return SystemFailure(fd);
    return TakeEntry(fd, kind);
}

int32_t SocketAdopt(int32_t descriptor, uint32_t kind) { return TakeEntry(descriptor, kind); }

int32_t SocketConnect(int32_t index, const ZnolNetAddress* address, uint16_t port) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    const int r = SocketApi().connect(g_table[index].socket, address->publicAddress, port);
    if (r == 0 || r == -platform::kSockWouldBlock || r == -platform::kSockInProgress) return 0;
    return SystemFailure(r);
}

int32_t SocketBind(int32_t index, uint32_t localAddress, const ZnolNetAddress* address, uint16_t port) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        return p2p && p2p->bind(index, address, port) >= 0 ? 0 : P2PFailure();
    }
    const int r = SocketApi().bind(g_table[index].socket, localAddress, port);
    return r < 0 ? SystemFailure(r) : 0;
}

int32_t SocketListen(int32_t index, int backlog) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    const int r = SocketApi().listen(g_table[index].socket, backlog);
    return r < 0 ? SystemFailure(r) : 0;
}

int32_t SocketAccept(int32_t index, ZnolNetAddress* address, uint16_t* port, bool* wouldBlock) {
    *wouldBlock = false;
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    uint32_t a = 0;
    uint16_t p = 0;
    const int fd = SocketApi().accept(g_table[index].socket, &a, &p);
    if (fd == -platform::kSockWouldBlock) {
        *wouldBlock = true;
        return -1;
    }
    if (fd < 0) return SystemFailure(fd);
    const int32_t entry = TakeEntry(fd, ZNOL_KIND_TCP);
    if (entry < 0) {
        SocketApi().close(fd);
        return -1;
    }
    if (address) *address = FromIpv4(a, p);
    if (port) *port = p;
    return entry;
}

int32_t SocketClose(int32_t index) {
    if (!Valid(index)) return -1;
    DriverSocket& e = g_table[index];
    int r = 0;
    if (SocketIsP2P(e.kind)) {
        const P2PDriver* p2p = g_p2p.load();
        r = p2p ? p2p->close(index) : 0;
    } else {
        r = SocketApi().close(e.socket);
    }
    zngl::CriticalSectionLock lock(TableLock());
    e = DriverSocket{-1, 0, 0, 0, 0, 0};
    return r < 0 ? -1 : 0;
}

int32_t SocketShutdown(int32_t index) {
    if (!Valid(index)) return -1;
    DriverSocket& e = g_table[index];
    int r = 0;
    if (!SocketIsP2P(e.kind)) r = SocketApi().shutdownSend(e.socket);
    return r < 0 ? SystemFailure(r) : 0;
}

int32_t SocketRecv(int32_t index, void* buffer, uint32_t size) {
    if (!Valid(index)) {
        SystemFailure(-platform::kSockNotSocket);
        return -2;
    }
    const long r = SocketApi().recv(g_table[index].socket, buffer, size);
    if (r == -platform::kSockWouldBlock) return 0;
    if (r == 0 && size > 0) return -1;
    if (r < 0) {
        SystemFailure(r);
        return -2;
    }
    return static_cast<int32_t>(r);
}

int32_t SocketSend(int32_t index, const void* data, uint32_t length) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    const long r = SocketApi().send(g_table[index].socket, data, length);
    if (r == -platform::kSockWouldBlock) return 0;
    if (r < 0) return SystemFailure(r);
    return static_cast<int32_t>(r);
}

int32_t SocketRecvFrom(int32_t index, void* buffer, uint32_t size, ZnolNetAddress* address, uint16_t* port,
                       uint32_t* fullLength) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        if (!p2p) return SystemFailure(-platform::kSockNotSocket);
        const int32_t r = p2p->recvFrom(index, buffer, size, address, port);
        if (r < 0) return P2PFailure();
        if (fullLength) *fullLength = static_cast<uint32_t>(r);
        return r;
    }
    uint32_t a = 0;
    uint16_t p = 0;
    std::size_t full = 0;
    const long r = SocketApi().recvFrom(g_table[index].socket, buffer, size, &a, &p, &full);
    if (r == -platform::kSockWouldBlock || r == -platform::kSockConnReset || r == -platform::kSockConnRefused)
        return 0;
    if (r < 0) return SystemFailure(r);
    if (address) *address = FromIpv4(a, p);
    if (port) *port = p;
    if (fullLength) *fullLength = full > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(full);
    return static_cast<int32_t>(r);
}

int32_t SocketSendTo(int32_t index, const void* data, uint32_t length, const ZnolNetAddress* address, uint16_t port) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        if (!p2p) return SystemFailure(-platform::kSockNotSocket);
        const int32_t r = p2p->sendTo(index, data, length, address, port);
        return r < 0 ? P2PFailure() : r;
    }
    const long r = SocketApi().sendTo(g_table[index].socket, data, length, address->publicAddress, port);
    // An unreachable host counts as sent: datagrams may be lost anyway.
    if (r == -platform::kSockHostUnreach || r == -platform::kSockNetUnreach) return static_cast<int32_t>(length);
    if (r < 0) return SystemFailure(r);
    return static_cast<int32_t>(r);
}

int32_t SocketSelectWritable(int32_t index, int32_t timeoutMs) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        if (!p2p) return SystemFailure(-platform::kSockNotSocket);
        const int32_t r = p2p->select(index, timeoutMs);
        return r < 0 ? P2PFailure() : r;
    }
    const int r = SocketApi().pollWritable(g_table[index].socket, timeoutMs);
    return r < 0 ? SystemFailure(r) : r;
}

int32_t SocketGetSockName(int32_t index, ZnolNetAddress* address, uint16_t* port) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        return p2p && p2p->getSockName(index, address, port) >= 0 ? 0 : P2PFailure();
    }
    uint32_t a = 0;
    uint16_t p = 0;
    const int r = SocketApi().getSockName(g_table[index].socket, &a, &p);
    if (r < 0) return SystemFailure(r);
    *address = FromIpv4(a, p);
    *port = p;
    return 0;
}

int32_t SocketGetPeerName(int32_t index, ZnolNetAddress* address, uint16_t* port) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        return p2p && p2p->getPeerName(index, address, port) >= 0 ? 0 : P2PFailure();
    }
    uint32_t a = 0;
    uint16_t p = 0;
    const int r = SocketApi().getPeerName(g_table[index].socket, &a, &p);
    if (r < 0) return SystemFailure(r);
    *address = FromIpv4(a, p);
    *port = p;
    return 0;
}

namespace {
template <class F>
int32_t SystemOption(int32_t index, F call) {
    if (!Valid(index)) return SystemFailure(-platform::kSockNotSocket);
    if (SocketIsP2P(g_table[index].kind)) return 0;  // nothing to set on a P2P socket
    const int r = call(g_table[index].socket);
    return r < 0 ? SystemFailure(r) : 0;
}
}  // namespace

int32_t SocketSetNonBlocking(int32_t index) {
    return SystemOption(index, [](int fd) { return SocketApi().setNonBlocking(fd); });
}
int32_t SocketSetNoDelay(int32_t index) {
    return SystemOption(index, [](int fd) { return SocketApi().setNoDelay(fd); });
}
int32_t SocketSetReuseAddress(int32_t index) {
    return SystemOption(index, [](int fd) { return SocketApi().setReuseAddress(fd); });
}

uint32_t SocketGetError(int32_t index) {
    if (!Valid(index)) return platform::kSockNotSocket;
    if (SocketIsP2P(g_table[index].kind)) {
        const P2PDriver* p2p = g_p2p.load();
        return p2p && p2p->takeLastError ? p2p->takeLastError() : static_cast<uint32_t>(platform::kSockNotSocket);
    }
    const int r = SocketApi().getError(g_table[index].socket);
    return static_cast<uint32_t>(r < 0 ? -r : r);
}

int SocketSetProtection(int32_t index, uint8_t flag) {
    if (!Valid(index)) return 0;
    g_table[index].protection |= flag;
    return 1;
}

// ---- checks, needs and addresses ----

uint32_t MessageOverhead(uint32_t kindFlags, uint32_t options) {
    uint32_t overhead = (kindFlags & ZNOL_KIND_MESSAGE_MODE) ? 8 : 0;
    const uint32_t protection = ((options & ZNOL_OPT_ENCRYPT) ? 8 : 0) + ((options & ZNOL_OPT_HMAC) ? 8 : 0);
    const uint32_t kind = kindFlags & ZNOL_KIND_MASK;
    if (kind == ZNOL_KIND_P2P_STREAM) overhead += 16 + protection;
    if (kind == ZNOL_KIND_P2P_DATAGRAM) overhead += 10 + protection;
    return overhead;
}

uint32_t ValidateParam(const ZnolNetSocketParam& param) {
    const uint32_t kind = param.kindFlags & ZNOL_KIND_MASK;
    if (kind != ZNOL_KIND_UDP && kind != ZNOL_KIND_P2P_DATAGRAM && kind != ZNOL_KIND_TCP &&
        kind != ZNOL_KIND_P2P_STREAM)
        return ZNOL_ERR_NET_BAD_VALUE;
    // Only the kind bits and message mode have a meaning.
    if (param.kindFlags & ~(ZNOL_KIND_MASK | ZNOL_KIND_MESSAGE_MODE)) return ZNOL_ERR_NET_BAD_VALUE;
    // Every message must be expressible by a length prefix; this also keeps the
    // buffer needs far from overflowing.
    if (param.maxSend == 0 || param.maxRecv == 0 || param.maxSend > kMaxPrefixedLength ||
        param.maxRecv > kMaxPrefixedLength)
        return ZNOL_ERR_NET_BAD_VALUE;
    const uint32_t overhead = MessageOverhead(param.kindFlags, param.options);
    if (kind == ZNOL_KIND_UDP && param.maxSend + overhead >= 65508) return ZNOL_ERR_NET_BAD_VALUE;
    if (kind == ZNOL_KIND_P2P_DATAGRAM && param.maxSend + overhead >= 65500) return ZNOL_ERR_NET_BAD_VALUE;
    if (param.options & ~(ZNOL_OPT_HMAC | ZNOL_OPT_ENCRYPT | ZNOL_OPT_FILTER | ZNOL_OPT_NO_DELAY))
        return ZNOL_ERR_NET_BAD_VALUE;
    return ZNOL_OK;
}

uint32_t SendNeed(const ZnolNetSocketParam& param) {
    return param.maxSend + MessageOverhead(param.kindFlags, param.options);
}

uint32_t RecvNeed(const ZnolNetSocketParam& param) {
    uint32_t need = param.maxRecv + MessageOverhead(param.kindFlags, param.options);
    if (!(param.kindFlags & ZNOL_KIND_STREAM_BIT)) need = (need + 18) * 2;
    return need;
}

bool PortAllowed(uint32_t kindFlags, uint16_t portNet) {
    if ((kindFlags & ZNOL_KIND_MASK) == ZNOL_KIND_P2P_DATAGRAM) return portNet != 0;
    return true;
}

bool AddressEqual(const ZnolNetAddress& a, const ZnolNetAddress& b) {
    if (a.localAddress == 0) {
        return (b.publicAddress == a.publicAddress && b.publicPort == a.publicPort) ||
               (b.localAddress == a.publicAddress && b.localPort == a.publicPort);
    }
    if (b.localAddress != 0) {
        return a.publicAddress == b.publicAddress && a.publicPort == b.publicPort &&
               a.localAddress == b.localAddress && a.localPort == b.localPort;
    }
    return (b.publicAddress == a.publicAddress && b.publicPort == a.publicPort) ||
           (b.publicAddress == a.localAddress && b.publicPort == a.localPort);
}

}  // namespace znol

// ---- address conversions ----

uint32_t znolNetSockAddrToAddress(const ZnolSockAddrIn* sockAddr, ZnolNetAddress* address, uint16_t* port) {
    if (!sockAddr || !address) {
        znolSetLastError(ZNOL_ERR_NET_BAD_ARG);
        return ZNOL_ERR_NET_BAD_ARG;
    }
    *address = ZnolNetAddress{};
    if (sockAddr->family == ZNOL_AF_INET) {
        address->publicAddress = sockAddr->address;
        address->publicPort = platform::HostToNet16(3594);  // the P2P endpoint's port
    }
    if (port) *port = sockAddr->port;
    return ZNOL_OK;
}

uint32_t znolNetAddressToSockAddr(const ZnolNetAddress* address, uint16_t port, ZnolSockAddrIn* sockAddr) {
    if (!address || !sockAddr) {
        znolSetLastError(ZNOL_ERR_NET_BAD_ARG);
        return ZNOL_ERR_NET_BAD_ARG;
    }
    *sockAddr = ZnolSockAddrIn{};
    sockAddr->family = ZNOL_AF_INET;
    sockAddr->port = port;
    sockAddr->address = address->publicAddress;
    return ZNOL_OK;
}
