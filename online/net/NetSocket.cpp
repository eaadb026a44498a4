// The net layer's public functions and its per-frame update.
#include <chrono>
#include <cstring>
#include <new>

#include "online/net/NetInternal.h"
#include "platform/Clock.h"

namespace znol {

NetRecord* g_net = nullptr;

bool KindIsStream(uint32_t kindFlags) { return (kindFlags & ZNOL_KIND_STREAM_BIT) != 0; }
bool KindIsMessageMode(uint32_t kindFlags) { return (kindFlags & ZNOL_KIND_MESSAGE_MODE) != 0; }
uint32_t KindOf(uint32_t kindFlags) { return kindFlags & ZNOL_KIND_MASK; }
ZnolNetHandle HandleOf(const NetSocket& s) { return ZnolNetHandle{s.serial.load(), s.index}; }

int DeliverEvent(int event, uint32_t error, const ZnolNetEventInfo* info) {
    if (error != 0) znolSetLastError(error);
    const ZnolNetCallback callback = g_net ? g_net->callback.load() : nullptr;
    const int r = callback ? callback(event, error, info) : 0;
    if (r < 0) znolSetLastError(ZNOL_ERR_NET_CALLBACK);
    return r;
}

int DeliverSocketEvent(NetSocket& s, int event, uint32_t error, const ZnolNetAddress* address, uint16_t port,
                       uint32_t value) {
    ZnolNetEventInfo info{};
    info.handle = HandleOf(s);
    if (event == 8) {
        info.handle = ZnolNetHandle{s.listenerSerial, s.listenerIndex};
        info.newHandle = HandleOf(s);
    }
    if (address) info.address = *address;
    info.port = port;
    info.value = value;
    return DeliverEvent(event, error, &info);
}

namespace {

int32_t FailLength(uint32_t code) {
    znolSetLastError(code);
    return -1;
}

NetSocket* Lookup(ZnolNetHandle handle) {
    if (!g_net || handle.serial == 0 || handle.index >= g_net->count) return nullptr;
    NetSocket& s = g_net->table[handle.index];
    return s.serial.load(std::memory_order_acquire) == handle.serial ? &s : nullptr;
}

bool WorkerRunning(const NetSocket& s) {
    const int phase = s.phase.load();
    return !s.workerEnded.load() && phase >= kPhaseStarting && phase <= kPhaseActive;
}

void ReleaseSent(NetSocket& s) {
    NetWork& w = *s.work;
    uint32_t index = 0;
    while (RingPop(&w.sent, &index)) ListRemoveNode(&w.sendList, ListNode(&w.sendList, index));
}

bool IsListener(const NetSocket& s) { return s.role == kRoleListen; }

// Moves one taken node into the outgoing ring, waiting for room while the
// worker runs. On failure the node is ready again.
uint32_t HandOver(NetSocket& s, NodeHead* node) {
    NetWork& w = *s.work;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
    for (;;) {
        if (RingHasRoom(&w.outgoing)) {
            const uint32_t index = node->block;
            RingPush(&w.outgoing, &index);
            return ZNOL_OK;
        }
        uint32_t code = 0;
        if (g_net->flags & ZNOL_NET_MANUAL_WORKERS) {
            code = ZNOL_ERR_NET_TOO_SMALL;
        } else if (!WorkerRunning(s)) {
            code = s.error.load() ? s.error.load() : ZNOL_ERR_NET_NOT_OPEN;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            code = ZNOL_ERR_NET_TOO_SMALL;
        }
        if (code) {
            ListSetState(&w.sendList, node, kNodeReady);
            return znolFail(code);
        }
        s.signals->toWorker.Signal(kSigSend);
        WakeWorker(s);
        s.signals->toMain.Wait(20, kSigSend);
        ReleaseSent(s);
    }
}

uint32_t FlushLocked(NetSocket& s) {
    NetWork& w = *s.work;
    const bool p2pDatagram = KindOf(s.kindFlags) == ZNOL_KIND_P2P_DATAGRAM;
    const DriverOps& ops = *g_net->ops;
    for (;;) {
        NodeHead* first = nullptr;
        if (p2pDatagram) {
            first = ListTakeReady(&w.sendList, ZNOL_CLASS_RAW_TAIL);
            if (!first) first = ListTakeReady(&w.sendList, ZNOL_CLASS_MESSAGE);
        } else {
            first = ListTakeReady(&w.sendList, 0xFFFFFFFFu);
        }
        if (!first) return ZNOL_OK;
        // The node may be sent and released while later ones wait for room.
        const ZnolNetAddress groupAddress = first->address;
        const uint16_t groupPort = first->port;
        const uint32_t firstLength = first->length;
        const bool firstIsTail = first->messageClass == ZNOL_CLASS_RAW_TAIL;
        if (const uint32_t r = HandOver(s, first)) return r;
        if (!p2pDatagram) continue;
        // A P2P datagram carries a group of messages for one destination.
        const uint32_t limit = w.sendNeed - 2;
        // In message mode any number follow; otherwise a datagram frames one
        // message, so only a raw tail takes one message with it.
        const uint32_t most = KindIsMessageMode(s.kindFlags) ? 0xFFFFFFFFu
                              : firstIsTail                 ? 1
                                                              : 0;
        for (uint32_t added = 0; added < most;) {
            NodeHead* next = nullptr;
            {
                zngl::CriticalSectionLock lock(w.sendList.lock);
                for (uint32_t b = w.sendList.head; b != kNone;) {
                    NodeHead* n = ListNode(&w.sendList, b);
                    if (n->state == kNodeReady && n->messageClass == ZNOL_CLASS_MESSAGE && n->port == groupPort &&
                        ops.addressEqual(n->address, groupAddress) && ops.filterSend(n) &&
                        firstLength <= limit && n->length <= limit - firstLength) {
                        n->state = kNodeInUse;
                        next = n;
                        break;
                    }
                    b = n->next;
                }
            }
            if (!next) break;
            if (const uint32_t r = HandOver(s, next)) return r;
            ++added;
        }
    }
}

int32_t RecvImpl(ZnolNetHandle handle, void* buffer, uint32_t size, uint32_t classMask, ZnolNetAddress* address,
                 uint16_t* port) {
    NetSocket* s = Lookup(handle);
    if (!s) return FailLength(ZNOL_ERR_NET_BAD_HANDLE);
    if (!buffer) return FailLength(ZNOL_ERR_NET_BAD_ARG);
    if (IsListener(*s)) return FailLength(ZNOL_ERR_NET_NOT_ALLOWED);
    if (!s->work) return FailLength(ZNOL_ERR_NET_BAD_HANDLE);
    // Messages that arrived before the socket ended on its own stay readable
    // until the user closes it.
    const int state = s->state.load();
    if (state != kStateOpen && state != kStateEnded && !(state == kStateEnding && s->workerEnded.load()))
        return FailLength(ZNOL_ERR_NET_NOT_OPEN);
    TakeNotifications(*s);
    NetWork& w = *s->work;
    zngl::CriticalSectionLock lock(s->lock);
    NodeHead* node = ListPeekReady(&w.recvList, classMask);
    if (!node) return 0;
    const uint32_t left = node->length - node->readPosition;
    uint32_t count = left;
    bool keep = false;
    if (KindIsMessageMode(s->kindFlags)) {
        if (size < left) return FailLength(ZNOL_ERR_NET_TOO_SMALL);
    } else if (KindIsStream(s->kindFlags)) {
        if (size < left) {
            count = size;
            keep = true;
        }
    } else if (size < left) {
        count = size;  // the rest of the datagram is dropped
    }
    std::memcpy(buffer, NodeData(node) + node->readPosition, count);
    if (address) *address = node->address;
    if (port) *port = node->port;
    if (keep) {
        node->readPosition += count;
    } else {
        ListRemoveNode(&w.recvList, node);
    }
    return static_cast<int32_t>(count);
}

void FreeAfterEnd(NetSocket& s) {
    if (s.thread) s.thread->thread.Wait();
    TearDownSocket(s);
    FreeEntry(s);
}

void UpdateSocket(NetSocket& s) {
    const int state = s.state.load();
    const int phase = s.phase.load();
    const bool ended = s.workerEnded.load();
    switch (state) {
    case kStateOpening:
        if (phase != kPhaseNone) s.state = kStateStarting;
        break;
    case kStateStarting:
        if (phase == kPhaseNone && ended) {
            s.state = kStateEndingEarly;
        } else if (phase == kPhaseReady) {
            const int event = s.role == kRoleAccepted ? 8 : 1;
            if (DeliverSocketEvent(s, event, 0, &s.peer, s.peerPort, 0) < 0) {
                s.flags |= kFlagUserClosed | kFlagNoCloseEvent;
                s.signals->toWorker.Signal(kSigClose);
                s.state = kStateEnding;
            } else {
                if (s.work) {
                    const uint32_t now = platform::NowMs();
                    s.work->lastActivity = now;
                    s.work->lastIdleEvent = now;
                    s.work->lastSend = 0;
                }
                s.state = kStateOpen;
            }
        } else if (phase == kPhaseActive || phase == kPhaseEnded) {
            s.state = kStateEndingEarly;
        }
        break;
    case kStateOpen:
        if (phase == kPhaseActive) {
            if (s.work) TakeNotifications(s);
        } else if (phase == kPhaseReady || phase == kPhaseStopAsked || phase == kPhaseStarting) {
        } else {
            s.state = (s.flags.load() & kFlagUserClosed) ? kStateEnding : kStateEnded;
        }
        break;
    case kStateEndingEarly:
        if (ended) {
            const uint32_t error =
                (s.flags.load() & kFlagUserClosed) ? ZNOL_ERR_NET_CLOSED_LOCAL : s.error.load();
            const bool silent = (s.flags.load() & kFlagNoCloseEvent) != 0;
            if (!silent) DeliverSocketEvent(s, 1, error, &s.peer, s.peerPort, 0);
            FreeAfterEnd(s);
            return;
        }
        break;
    case kStateEnded: {
        const uint32_t flags = s.flags.load();
        if (!(flags & (kFlagUserClosed | kFlagEndReported))) {
            if (!(flags & kFlagNoCloseEvent)) DeliverSocketEvent(s, 9, s.error.load(), &s.peer, s.peerPort, 0);
            s.flags |= kFlagEndReported;
        }
        s.state = kStateEnding;
        break;
    }
    case kStateEnding:
        if (ended && (s.flags.load() & kFlagUserClosed)) {
            if (!(s.flags.load() & kFlagNoCloseEvent)) DeliverSocketEvent(s, 2, 0, &s.peer, s.peerPort, 0);
            FreeAfterEnd(s);
            return;
        }
        break;
    default:
        break;
    }
    const int now = s.state.load();
    if (now >= kStateStarting && now <= kStateEnding && s.waitInterval == 0) WakeWorker(s);
}

void NetUpdate() {
    if (!g_net) return;
    for (int32_t i = 0; i < g_net->count; ++i) {
        NetSocket& s = g_net->table[i];
        if (s.serial.load(std::memory_order_acquire) != 0) UpdateSocket(s);
    }
}

void ReleaseNet() {
    for (int32_t i = 0; i < g_net->count; ++i) g_net->table[i].~NetSocket();
    znolFree(g_net->table);
    g_net->~NetRecord();
    znolFree(g_net);
    g_net = nullptr;
}

int32_t NormalisedPriority(int32_t p) {
    switch (p) {
    case 0: case 1: case 2: case 15: case -15: case -2: case -1:
        return p;
    default:
        return -1;
    }
}

}  // namespace

void TakeNotifications(NetSocket& s) {
    if (!s.work) return;
    NetWork& w = *s.work;
    ReleaseSent(s);
    bool took = false;
    ChunkRecord c{};
    while (RingPeek(&w.received, &c)) {
        if (!RingHasRoom(&w.taken)) break;
        NodeHead* node = nullptr;
        if (w.pendingRecv != kNone) {
            node = ListNode(&w.recvList, w.pendingRecv);
        } else {
            node = ListAllocateNode(&w.recvList, c.total, c.messageClass, &c.address, c.port);
            if (!node) break;  // kept and tried again once messages were taken
        }
        const uint32_t room = node->length - node->readPosition;
        const uint32_t copy = c.length < room ? c.length : room;
        std::memcpy(NodeData(node) + node->readPosition, w.recvBytes.begin + c.offset, copy);
        node->readPosition += copy;
        RingPop(&w.received, &c);
        const uint32_t end = c.offset + c.length;
        RingPush(&w.taken, &end);
        took = true;
        if (node->readPosition >= node->length) {
            node->readPosition = 0;
            w.pendingRecv = kNone;
            ListSetState(&w.recvList, node, kNodeReady);
            DeliverSocketEvent(s, 4, 0, &node->address, node->port, node->messageClass);
            if (!s.work) return;
        } else {
            w.pendingRecv = node->block;
        }
    }
    if (took) s.signals->toWorker.Signal(kSigChunks);
}

NetSocket* TakeEntry() {
    zngl::CriticalSectionLock lock(g_net->tableLock);
    if (g_net->inUse >= g_net->count) return nullptr;
    for (int32_t i = 0; i < g_net->count; ++i) {
        NetSocket& s = g_net->table[i];
        if (s.serial.load() == 0 && !s.reserved) {
            s.reserved = true;
            ++g_net->inUse;
            s.state = kStateOpening;
            s.flags = 0;
            s.phase = kPhaseNone;
            s.error = 0;
            return &s;
        }
    }
    return nullptr;
}

void PublishEntry(NetSocket& s) {
    zngl::CriticalSectionLock lock(g_net->tableLock);
    g_net->nextSerial = g_net->nextSerial >= 0xFFFE ? 1 : static_cast<uint16_t>(g_net->nextSerial + 1);
    s.serial.store(g_net->nextSerial, std::memory_order_release);
    s.reserved = false;
}

void FreeEntry(NetSocket& s) {
    zngl::CriticalSectionLock lock(g_net->tableLock);
    s.serial.store(0, std::memory_order_release);
    s.reserved = false;
    s.state = kStateFree;
    s.phase = kPhaseNone;
    s.flags = 0;
    --g_net->inUse;
}

}  // namespace znol

using namespace znol;

uint32_t znolNetStartup(const ZnolNetParam* param) {
    const ZnolModuleParam module{0, nullptr, NetUpdate};
    uint32_t r = znolRegisterModule(ZNOL_MODULE_NET, 0, &module);
    if (r != ZNOL_OK) return r;
    if (g_net) r = ZNOL_ERR_NET_ALREADY_STARTED;
    else if (!param || !param->callback || param->socketCount <= 0 || param->socketCount > 0xFFFF) r = ZNOL_ERR_NET_BAD_ARG;
    if (r == ZNOL_OK) {
        void* record = znolAlloc(16, sizeof(NetRecord));
        void* table = record ? znolAlloc(16, static_cast<uint32_t>(sizeof(NetSocket) * param->socketCount)) : nullptr;
        if (!table) {
            znolFree(record);
            r = ZNOL_ERR_NET_NO_MEMORY;
        } else {
            g_net = ::new (record) NetRecord();
            g_net->table = static_cast<NetSocket*>(table);
            for (int32_t i = 0; i < param->socketCount; ++i) {
                ::new (&g_net->table[i]) NetSocket();
                g_net->table[i].index = static_cast<uint16_t>(i);
            }
            g_net->count = param->socketCount;
            g_net->callback = param->callback;
            g_net->priority = NormalisedPriority(param->priority);
            g_net->flags = param->flags;
            g_net->ops = &SocketDriverOps();
            if (SocketStartup() != ZNOL_OK) {
                // The socket layer has no system start-up here: only its table
                // can fail, for want of memory.
                ReleaseNet();
                r = ZNOL_ERR_NET_NO_MEMORY;
            }
        }
    }
    if (r != ZNOL_OK) {
        znolUnregisterModule(ZNOL_MODULE_NET);
        znolSetLastError(r);
    }
    return r;
}

uint32_t znolNetCleanup() {
    if (!g_net) return znolFail(ZNOL_ERR_NET_NOT_STARTED);
    // End every worker; a listener may still have made an accepted socket, so
    // repeat until a pass finds no live worker.
    for (bool again = true; again;) {
        again = false;
        for (int32_t i = 0; i < g_net->count; ++i) {
            NetSocket& s = g_net->table[i];
            if (s.serial.load() == 0) continue;
            if (s.state.load() != kStateAbandoned) {
                s.state = kStateAbandoned;
                again = true;
            }
            if (s.signals) s.signals->toWorker.Signal(kSigClose);
            WakeWorker(s);
            if (s.thread) s.thread->thread.Wait();
        }
    }
    for (int32_t i = 0; i < g_net->count; ++i) {
        NetSocket& s = g_net->table[i];
        if (s.serial.load() == 0) continue;
        TearDownSocket(s);
        FreeEntry(s);
    }
    SocketCleanup();
    ReleaseNet();
    znolUnregisterModule(ZNOL_MODULE_NET);
    return ZNOL_OK;
}

uint32_t znolNetOpen(const ZnolNetSocketParam* param, ZnolNetHandle* handle) {
    if (handle) *handle = ZNOL_NET_NO_HANDLE;
    if (!g_net) return znolFail(ZNOL_ERR_NET_NOT_STARTED);
    if (!param || !handle) return znolFail(ZNOL_ERR_NET_BAD_ARG);
    NetSocket* s = TakeEntry();
    if (!s) return znolFail(ZNOL_ERR_NET_TABLE_FULL);
    PublishEntry(*s);
    const bool zeroAddress = param->address.publicAddress == 0 && param->address.localAddress == 0 &&
                             param->address.publicPort == 0 && param->address.localPort == 0;
    const uint32_t role = KindIsStream(param->kindFlags) && zeroAddress ? kRoleListen : kRoleDirect;
    const uint32_t r = SetUpSocket(*s, *param, role, -1);
    if (r != ZNOL_OK) {
        FreeEntry(*s);
        return znolFail(r);
    }
    *handle = HandleOf(*s);
    return ZNOL_OK;
}

uint32_t znolNetClose(ZnolNetHandle handle) {
    NetSocket* s = Lookup(handle);
    if (!s) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    if (s->flags.load() & kFlagUserClosed) return znolFail(ZNOL_ERR_NET_NOT_ALLOWED);
    s->flags |= kFlagUserClosed;
    if (IsWorkerThreadOf(*s)) {
        s->phase = kPhaseStopAsked;
        return ZNOL_OK;
    }
    {
        zngl::CriticalSectionLock lock(s->lock);
        if (s->signals) s->signals->toWorker.Signal(kSigClose);
    }
    const int state = s->state.load();
    if (state == kStateOpening || state == kStateStarting) s->state = kStateEndingEarly;
    else if (state == kStateOpen || state == kStateEnded) s->state = kStateEnding;
    return ZNOL_OK;
}

int32_t znolNetPostTo(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass,
                      const ZnolNetAddress* address, uint16_t port) {
    NetSocket* s = Lookup(handle);
    if (!s || !s->work) return FailLength(ZNOL_ERR_NET_BAD_HANDLE);
    if (s->state.load() != kStateOpen) return FailLength(ZNOL_ERR_NET_NOT_OPEN);
    const DriverOps& ops = *g_net->ops;
    if (messageClass != ZNOL_CLASS_MESSAGE &&
        !(messageClass == ZNOL_CLASS_RAW_TAIL && ops.rawTailAllowed(s->kindFlags)))
        return FailLength(ZNOL_ERR_NET_BAD_ARG);
    if (!data) return FailLength(ZNOL_ERR_NET_BAD_ARG);
    NetWork& w = *s->work;
    if (length == 0 || length > kMaxPrefixedLength) return FailLength(ZNOL_ERR_NET_BAD_VALUE);
    if (!KindIsStream(s->kindFlags) && length > w.maxSend) return FailLength(ZNOL_ERR_NET_BAD_VALUE);
    const bool prefixed = KindIsMessageMode(s->kindFlags) && messageClass == ZNOL_CLASS_MESSAGE;
    const uint32_t prefix = prefixed ? PrefixSize(length) : 0;
    const ZnolNetAddress to = address ? *address : ZnolNetAddress{};
    NodeHead* node = ListAllocateNode(&w.sendList, length + prefix, messageClass, &to, port);
    if (!node) return -1;
    if (prefixed) WritePrefix(length, NodeData(node));
    std::memcpy(NodeData(node) + prefix, data, length);
    ListSetState(&w.sendList, node, kNodeReady);
    return static_cast<int32_t>(length);
}

int32_t znolNetPost(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass) {
    NetSocket* s = Lookup(handle);
    if (!s) return FailLength(ZNOL_ERR_NET_BAD_HANDLE);
    return znolNetPostTo(handle, data, length, messageClass, &s->peer, s->peerPort);
}

uint32_t znolNetFlush(ZnolNetHandle handle) {
    NetSocket* s = Lookup(handle);
    if (!s) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    if (IsListener(*s)) return ZNOL_OK;
    if (!s->work) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    if (s->state.load() != kStateOpen) return znolFail(ZNOL_ERR_NET_NOT_OPEN);
    TakeNotifications(*s);
    if (!s->work) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    uint32_t r = ZNOL_OK;
    {
        zngl::CriticalSectionLock lock(s->lock);
        r = FlushLocked(*s);
    }
    s->signals->toWorker.Signal(kSigSend);
    return r;
}

int32_t znolNetSendTo(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass,
                      const ZnolNetAddress* address, uint16_t port) {
    NetSocket* s = Lookup(handle);
    if (!s) return FailLength(ZNOL_ERR_NET_BAD_HANDLE);
    if (!data) return FailLength(ZNOL_ERR_NET_BAD_ARG);
    if (IsListener(*s)) return FailLength(ZNOL_ERR_NET_NOT_ALLOWED);
    const int32_t n = znolNetPostTo(handle, data, length, messageClass, address, port);
    if (n < 0) return -1;
    return znolNetFlush(handle) == ZNOL_OK ? n : -1;
}

int32_t znolNetSend(ZnolNetHandle handle, const void* data, uint32_t length, uint32_t messageClass) {
    NetSocket* s = Lookup(handle);
    if (!s) return FailLength(ZNOL_ERR_NET_BAD_HANDLE);
    ZnolNetAddress to = s->peer;
    if (to.publicAddress == 0 && to.localAddress == 0) {
        // No peer: the broadcast address (which this library never enables, so
        // the send fails unless the event-3 callback stops it first).
        to = ZnolNetAddress{};
        to.publicAddress = 0xFFFFFFFFu;
    }
    return znolNetSendTo(handle, data, length, messageClass, &to, s->peerPort);
}

int32_t znolNetRecv(ZnolNetHandle handle, void* buffer, uint32_t size, uint32_t classMask) {
    return RecvImpl(handle, buffer, size, classMask, nullptr, nullptr);
}

int32_t znolNetRecvFrom(ZnolNetHandle handle, void* buffer, uint32_t size, uint32_t classMask,
                        ZnolNetAddress* address, uint16_t* port) {
    return RecvImpl(handle, buffer, size, classMask, address, port);
}

int znolNetGetState(ZnolNetHandle handle) {
    NetSocket* s = Lookup(handle);
    return s ? s->state.load() : 0;
}

bool znolNetIsConnected(ZnolNetHandle handle) { return znolNetGetState(handle) == kStateOpen; }
bool znolNetIsHandle(ZnolNetHandle handle) { return handle.serial != 0; }

ZnolNetCallback znolNetSetCallback(ZnolNetCallback callback) {
    if (!g_net) return nullptr;
    return g_net->callback.exchange(callback);
}

uint32_t znolNetSetFilter(const ZnolNetFilterOps* ops) {
    if (!g_net) return znolFail(ZNOL_ERR_NET_NOT_STARTED);
    if (ops && (!ops->create || !ops->destroy)) return znolFail(ZNOL_ERR_NET_BAD_ARG);
    zngl::CriticalSectionLock lock(g_net->tableLock);
    g_net->filter = ops ? *ops : ZnolNetFilterOps{};
    return ZNOL_OK;
}

uint32_t znolNetGetSockName(ZnolNetHandle handle, ZnolNetAddress* address, uint16_t* port) {
    NetSocket* s = Lookup(handle);
    if (!s) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    if (!address || !port) return znolFail(ZNOL_ERR_NET_BAD_ARG);
    return g_net->ops->localName(*s, address, port);
}

uint32_t znolNetGetPeerName(ZnolNetHandle handle, ZnolNetAddress* address, uint16_t* port) {
    NetSocket* s = Lookup(handle);
    if (!s) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    if (!address || !port) return znolFail(ZNOL_ERR_NET_BAD_ARG);
    return g_net->ops->peerName(*s, address, port);
}

uint32_t znolNetStepWorker(ZnolNetHandle handle) {
    NetSocket* s = Lookup(handle);
    if (!s) return znolFail(ZNOL_ERR_NET_BAD_HANDLE);
    if (!(g_net->flags & ZNOL_NET_MANUAL_WORKERS)) return znolFail(ZNOL_ERR_NET_NOT_ALLOWED);
    if (s->workerEnded.load()) return s->error.load();
    return WorkerRunOnce(*s, true);
}
