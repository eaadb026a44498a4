// Set-up and tear-down of a net socket: work buffer, event sets, thread
// record, work context and driver socket, each undone in reverse order.
#include <new>

#include "online/net/NetInternal.h"

namespace znol {

namespace {

uint32_t DefaultWorkBuffer(const ZnolNetSocketParam& param, uint32_t role, uint32_t* size) {
    if (param.workBufferSize != 0) {
        *size = param.workBufferSize;
        return ZNOL_OK;
    }
    const uint64_t sum = uint64_t{param.maxSend} + param.maxRecv;
    uint64_t want = 0x8000;
    if (role == kRoleDirect) want += sum * 2;
    if (role == kRoleAccepted) want += sum * 8;
    if (want > 0x7FFFFFFFu) return ZNOL_ERR_NET_BAD_VALUE;
    *size = static_cast<uint32_t>(want);
    return ZNOL_OK;
}

uint32_t BuildWork(NetSocket& s, const ZnolNetSocketParam& param) {
    const DriverOps& ops = *g_net->ops;
    void* memory = WorkBufferAlloc(&s.buffer, sizeof(NetWork));
    if (!memory) return ZNOL_ERR_NET_NO_MEMORY;
    NetWork* w = ::new (memory) NetWork();
    s.work = w;
    ListCreate(&w->sendList, &w->sendPool, kNodeListMaximum);
    ListCreate(&w->recvList, &w->recvPool, kNodeListMaximum);
    if (RingCreate(&w->outgoing, &s.buffer, kRingOutgoing, kRingCapacity) != 0 ||
        RingCreate(&w->sent, &s.buffer, kRingSent, kRingCapacity) != 0 ||
        RingCreate(&w->taken, &s.buffer, kRingTaken, kRingCapacity) != 0 ||
        RingCreate(&w->received, &s.buffer, kRingReceived, kRingCapacity) != 0)
        return ZNOL_ERR_NET_NO_MEMORY;
    w->sendNeed = ops.sendNeed(param);
    w->recvNeed = ops.recvNeed(param);
    if (ByteBufferCreate(&w->sendBytes, &s.buffer, w->sendNeed) != ZNOL_OK ||
        ByteBufferCreate(&w->recvBytes, &s.buffer, w->recvNeed) != ZNOL_OK)
        return ZNOL_ERR_NET_NO_MEMORY;
    const uint32_t rest = WorkBufferRest(&s.buffer);
    const uint32_t sendBytes = (rest / 2) & ~15u;
    if (PoolCreate(&w->sendPool, &s.buffer, sendBytes, kBlockSize) != ZNOL_OK ||
        PoolCreate(&w->recvPool, &s.buffer, WorkBufferRest(&s.buffer), kBlockSize) != ZNOL_OK)
        return ZNOL_ERR_NET_NO_MEMORY;
    w->maxSend = param.maxSend;
    w->maxRecv = param.maxRecv;
    w->datagramRoom = param.maxRecv + MessageOverhead(param.kindFlags, param.options);
    w->minSendInterval = param.minSendInterval;
    w->idleSendInterval = param.idleSendInterval;
    w->silenceInterval = param.silenceInterval;
    if (param.options & ZNOL_OPT_FILTER) {
        {
            zngl::CriticalSectionLock lock(g_net->tableLock);
            w->filter = g_net->filter;
        }
        if (!w->filter.create || !w->filter.destroy) return ZNOL_ERR_NET_BAD_ARG;
        const uint32_t r = w->filter.create(w, &w->filterState);
        if (r != ZNOL_OK) return r;
        w->filterAttached = true;
    }
    return ZNOL_OK;
}

void ReleaseWork(NetSocket& s) {
    NetWork* w = s.work;
    if (!w) return;
    if (w->filterAttached) w->filter.destroy(w, &w->filterState);
    if (w->sendPool.table) ListDestroy(&w->sendList);
    if (w->recvPool.table) ListDestroy(&w->recvList);
    RingDestroy(&w->outgoing);
    RingDestroy(&w->sent);
    RingDestroy(&w->taken);
    RingDestroy(&w->received);
    PoolDestroy(&w->sendPool);
    PoolDestroy(&w->recvPool);
    w->~NetWork();
    s.work = nullptr;
}

}  // namespace

uint32_t SetUpSocket(NetSocket& s, const ZnolNetSocketParam& param, uint32_t role, int32_t acceptedDriver) {
    const DriverOps& ops = *g_net->ops;
    const bool manual = (g_net->flags & ZNOL_NET_MANUAL_WORKERS) != 0;
    s.role = role;
    s.kindFlags = param.kindFlags;
    s.driverIndex = role == kRoleAccepted ? acceptedDriver : -1;
    uint32_t r = ops.validate(param);
    uint32_t size = 0;
    if (r == ZNOL_OK) r = DefaultWorkBuffer(param, role, &size);
    if (r == ZNOL_OK) r = WorkBufferInitialize(&s.buffer, size);
    if (r == ZNOL_OK) {
        void* memory = WorkBufferAlloc(&s.buffer, sizeof(NetSignals));
        if (memory) {
            s.signals = ::new (memory) NetSignals();
        } else {
            r = ZNOL_ERR_NET_NO_MEMORY;
        }
    }
    if (r == ZNOL_OK && !manual) {
        void* memory = znolAlloc(16, sizeof(ThreadRecord));
        if (memory) {
            s.thread = ::new (memory) ThreadRecord();
            s.thread->priority = g_net->priority;
        } else {
            r = ZNOL_ERR_NET_NO_MEMORY;
        }
    }
    if (r == ZNOL_OK) {
        if (role == kRoleListen) {
            void* memory = WorkBufferAlloc(&s.buffer, sizeof(ZnolNetSocketParam));
            if (memory) {
                s.listenParam = ::new (memory) ZnolNetSocketParam(param);
            } else {
                r = ZNOL_ERR_NET_NO_MEMORY;
            }
        } else {
            r = BuildWork(s, param);
        }
    }
    if (r == ZNOL_OK) r = ops.open(s, param, role, acceptedDriver);
    if (r == ZNOL_OK) {
        s.waitInterval = param.waitInterval;
        if (role != kRoleAccepted) {
            s.listenerSerial = 0;
            s.listenerIndex = 0;
        }
        s.phase = kPhaseStarting;
        s.workerEnded = false;
        s.prepared = false;
        if (!manual) {
            r = StartWorker(s);
            if (r != ZNOL_OK) {
                s.phase = kPhaseNone;
                s.workerEnded = true;
            }
        }
    }
    if (r != ZNOL_OK) {
        TearDownSocket(s);
        return r;
    }
    if (role != kRoleAccepted) s.state = kStateStarting;
    return ZNOL_OK;
}

void TearDownSocket(NetSocket& s) {
    if (s.driverIndex >= 0) g_net->ops->close(s);
    ReleaseWork(s);
    if (s.thread) {
        s.thread->~ThreadRecord();  // waits for a thread that still runs
        znolFree(s.thread);
        s.thread = nullptr;
    }
    if (s.signals) {
        s.signals->~NetSignals();
        s.signals = nullptr;
    }
    s.listenParam = nullptr;
    WorkBufferFinalize(&s.buffer);
    s.kindFlags = 0;
    s.role = 0;
    s.peer = ZnolNetAddress{};
    s.peerPort = 0;
    s.waitInterval = 0;
    s.connecting = false;
    s.prepared = false;
    s.workerEnded = true;
    s.listenerSerial = 0;
    s.listenerIndex = 0;
}

}  // namespace znol
