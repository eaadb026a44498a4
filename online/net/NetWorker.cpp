// Socket workers: the thread of each net socket, its steps, the packing of
// messages into datagrams and stream bytes and their unpacking, and the
// socket driver's operation table.
#include <cstdio>
#include <cstring>

#include "online/net/NetInternal.h"
#include "platform/Clock.h"

namespace znol {

namespace {

// Set for as long as WorkerEntry runs on a thread, so IsWorkerThreadOf can tell a call made from
// inside a worker's own callbacks. Steps driven through WorkerRunOnce by another thread leave it
// null, and the test is false for them.
thread_local const NetSocket* t_worker = nullptr;

constexpr uint32_t kConnectTimeoutMs = 10000;
constexpr uint32_t kReceiveRecordSize = 18;  // u32 length, 12-byte sender address, u16 port
constexpr int kMaxDatagramsPerPass = 64;
constexpr int kMaxStreamRoundsPerPass = 16;

// The bound is inclusive: with `since` 1000 and an interval of 250 it turns true at 1250.
bool Elapsed(uint32_t since, uint32_t interval) { return platform::NowMs() - since >= interval; }

NetWork& Work(NetSocket& s) { return *s.work; }

// Hands a node back to the main thread, which releases it. Dropped and refused nodes take this
// path too, or they would stay in the send list. The push comes before the signal so that a woken
// reader finds the entry. The result of the push is not looked at, so callers keep room in the
// ring.
void MarkSent(NetSocket& s, uint32_t index) {
    RingPush(&s.work->sent, &index);
    s.signals->toMain.Signal(kSigSend);
}

// `chunksOut` counts chunks whose bytes still lie in the receive buffer. Until Reclaim has counted
// them all back, that buffer may not be moved or reset, because a record holds only an offset into
// it. Callers check RingHasRoom first, since a failed push would still be counted.
void PushChunk(NetSocket& s, const ChunkRecord& c) {
    RingPush(&s.work->received, &c);
    ++s.work->chunksOut;
    s.signals->toMain.Signal(kSigChunks);
}

// ---- datagrams ----

uint32_t SendDatagramOp(NetSocket& s) {
    // Closes the open datagram: held tail last, then the byte count in front, then event 3 and the
    // send. With nodes of 10 and 20 bytes and a tail of 5, a counted datagram is 2 + 30 + 5 = 37
    // bytes and its count says 30, so the receiver can tell the tail from the messages.
    NetWork& w = Work(s);
    if (!w.datagramOpen) return ZNOL_OK;
    const bool counted = KindOf(s.kindFlags) == ZNOL_KIND_P2P_DATAGRAM;
    if (w.heldTail != kNone) {
        NodeHead* tail = ListNode(&w.sendList, w.heldTail);
        ByteBufferAppend(&w.sendBytes, NodeData(tail), tail->length);
    }
    // Overwrites the two bytes OpenDatagram put at the front; the sum is known only now.
    if (counted) WriteBe16(w.sendBytes.begin, static_cast<uint16_t>(w.framedCount));
    uint32_t result = ZNOL_OK;
    // A refusal leaves the result at ZNOL_OK, so the worker goes on and the datagram is lost
    // without a retry. A failed send returns an error, which ends the worker.
    if (DeliverSocketEvent(s, 3, 0, &w.datagramAddress, w.datagramPort, 0) < 0) {
        // Refused by the callback: nothing is sent (already recorded).
    } else if (SocketSendTo(s.driverIndex, w.sendBytes.begin, ByteBufferUnread(&w.sendBytes), &w.datagramAddress,
                            w.datagramPort) < 0) {
        result = ZNOL_ERR_NET_SEND;
    }
    // This clean-up runs on all three outcomes, so the next datagram starts from an empty buffer.
    // The times move on as well, which means a refused datagram also restarts the minimum send
    // interval.
    if (w.heldTail != kNone) MarkSent(s, w.heldTail);
    w.heldTail = kNone;
    w.datagramOpen = false;
    w.framedCount = 0;
    ByteBufferReset(&w.sendBytes);
    const uint32_t now = platform::NowMs();
    w.lastActivity = now;
    w.lastSend = now;
    return result;
}

// The first node fixes the destination; PackAndSend lets later nodes join only if address and port
// match. For the counted kind two bytes are taken at once, so the room for nodes is two less than
// the buffer size.
void OpenDatagram(NetSocket& s, const NodeHead* node) {
    NetWork& w = Work(s);
    ByteBufferReset(&w.sendBytes);
    if (KindOf(s.kindFlags) == ZNOL_KIND_P2P_DATAGRAM) ByteBufferAppend(&w.sendBytes, "\0\0", 2);
    w.datagramAddress = node->address;
    w.datagramPort = node->port;
    w.framedCount = 0;
    w.datagramOpen = true;
}

// The bytes are copied, so the node can go back to the main thread before the datagram is sent.
// The caller must have checked the space, because the result of the append is ignored here.
uint32_t AppendDatagramOp(NetSocket& s, NodeHead* node) {
    NetWork& w = Work(s);
    ByteBufferAppend(&w.sendBytes, NodeData(node), node->length);
    w.framedCount += node->length;
    MarkSent(s, node->block);
    return ZNOL_OK;
}

// Takes send nodes from the outgoing ring and packs them into datagrams.
uint32_t PackAndSend(NetSocket& s) {
    // Nodes are packed in ring order, never rearranged, except that a tail waits until its
    // datagram is closed. The call ends by closing whatever is open, which is why `messages` can
    // start at 0 each time.
    NetWork& w = Work(s);
    const DriverOps& ops = *g_net->ops;
    const bool messageMode = KindIsMessageMode(s.kindFlags);
    uint32_t messages = 0;
    for (;;) {
        uint32_t index = 0;
        // Only a look: a node that forces out a datagram with content stays in the ring and is
        // examined again on the next round, against a fresh one.
        if (!RingPeek(&w.outgoing, &index)) break;
        // Two places are needed because the node at hand and a held tail can both be marked before
        // the next check. With a capacity of 150, packing stops once 149 entries wait.
        if (RingCount(&w.sent) + 2 > kRingCapacity) break;  // the main thread releases sent nodes first
        NodeHead* node = ListNode(&w.sendList, index);
        const bool tail = node->messageClass == ZNOL_CLASS_RAW_TAIL;
        // A message must leave room for the tail already held, which is appended only at closing
        // time. With 40 bytes free and a tail of 15, a message of 30 does not fit.
        const uint32_t tailLength = w.heldTail != kNone ? ListNode(&w.sendList, w.heldTail)->length : 0;
        const bool fits = ByteBufferSpace(&w.sendBytes) >= node->length + (tail ? 0 : tailLength);
        if (w.datagramOpen) {
            const bool sameDestination =
                node->port == w.datagramPort && ops.addressEqual(w.datagramAddress, node->address);
            // Outside message mode a datagram carries one message, as nothing would mark where a
            // second begins. A tail may still join it.
            const bool full = !messageMode && !tail && messages > 0;
            if (!sameDestination || (tail && w.heldTail != kNone) || !fits || full) {
                const bool empty = messages == 0 && w.heldTail == kNone;
                if (const uint32_t r = SendDatagramOp(s)) return r;
                messages = 0;
                if (!empty) continue;
                // A node that does not fit even an empty datagram cannot be sent.
                RingPop(&w.outgoing, &index);
                MarkSent(s, index);
                znolFail(ZNOL_ERR_NET_BAD_VALUE);
                continue;
            }
        }
        if (!w.datagramOpen) OpenDatagram(s, node);
        RingPop(&w.outgoing, &index);
        if (tail) {
            w.heldTail = index;
            continue;
        }
        // The earlier `fits` test only acts on a datagram that was already open, so one opened
        // just above is checked here. A node too long for it is handed back unsent with an error
        // recorded, and the loop carries on.
        if (ByteBufferSpace(&w.sendBytes) < node->length) {
            MarkSent(s, index);
            znolFail(ZNOL_ERR_NET_BAD_VALUE);
            continue;
        }
        if (messageMode) {
            ops.appendMessage(s, node);
        } else {
            ops.appendRaw(s, node);
        }
        ++messages;
    }
    return ops.sendDatagram(s);
}

// Queues the pieces of the current datagram until they or the ring's places run out. In the second
// case `continuing` stays true and `cursor` keeps its place, so the next pass resumes there. Piece
// offsets count from the datagram's data; adding `datagramBase` makes them buffer offsets, so data
// at 20 and a piece at 2 give 22.
void EmitDatagramPieces(NetSocket& s) {
    NetWork& w = Work(s);
    DatagramPiece piece{};
    while (RingHasRoom(&w.received)) {
        if (!NextDatagramPiece(w.cursor, &piece)) {
            w.continuing = false;
            return;
        }
        PushChunk(s, ChunkRecord{piece.messageClass, w.datagramBase + piece.offset, piece.length, piece.length,
                                 w.fromAddress, w.fromPort, 0});
    }
}

uint32_t ReceiveDatagramsOp(NetSocket& s) {
    NetWork& w = Work(s);
    const bool counted = KindOf(s.kindFlags) == ZNOL_KIND_P2P_DATAGRAM;
    const bool messageMode = KindIsMessageMode(s.kindFlags);
    if (w.continuing) EmitDatagramPieces(s);
    // There is one cursor, so no new datagram is read while the last still has pieces to queue.
    // The limit per pass lets the worker get back to its signals under steady traffic.
    for (int n = 0; n < kMaxDatagramsPerPass && !w.continuing && RingHasRoom(&w.received); ++n) {
        const uint32_t recordAt = w.recvBytes.write;
        // Leaves room for the record and rounds up to a multiple of 4: a record at 0 puts the data
        // at 20, one at 50 puts it at 68.
        const uint32_t dataAt = (recordAt + kReceiveRecordSize + 3u) & ~3u;
        // A full receive room must be free, since the datagram's length is not known beforehand.
        // Testing `dataAt` against the size first keeps the unsigned subtraction from wrapping.
        if (dataAt > w.recvBytes.size || w.recvBytes.size - dataAt < w.datagramRoom) break;
        ZnolNetAddress from{};
        uint16_t port = 0;
        uint32_t full = 0;
        const int32_t got =
            SocketRecvFrom(s.driverIndex, w.recvBytes.begin + dataAt, w.datagramRoom, &from, &port, &full);
        if (got < 0) return ZNOL_ERR_NET_RECV;
        if (got == 0 && full == 0) break;
        w.lastActivity = platform::NowMs();
        const uint32_t length = static_cast<uint32_t>(got);
        // The write position has not moved yet, so the next datagram overwrites this one. It has
        // still counted as activity for the silence interval.
        if (full > length) continue;  // longer than the receive room: cut, so dropped whole
        uint8_t* record = w.recvBytes.begin + recordAt;
        // Copied byte by byte because the record starts right after the previous datagram's data,
        // at any alignment.
        std::memcpy(record, &length, 4);
        std::memcpy(record + 4, &from, sizeof from);
        std::memcpy(record + 16, &port, 2);
        if (BeginDatagram(w.cursor, w.recvBytes.begin + dataAt, length, counted, messageMode, w.maxRecv) !=
            ZNOL_OK) {
            znolFail(ZNOL_ERR_NET_BAD_PREFIX);
            continue;  // a malformed datagram is dropped whole
        }
        // Only an accepted datagram claims its bytes, by moving the write position past them.
        w.recvBytes.write = dataAt + length;
        w.datagramBase = dataAt;
        w.fromAddress = from;
        w.fromPort = port;
        w.continuing = true;
        EmitDatagramPieces(s);
    }
    // The buffer starts over only when no chunk is out and the cursor no longer points into it.
    if (w.chunksOut == 0 && !w.continuing) ByteBufferReset(&w.recvBytes);
    return ZNOL_OK;
}

// ---- streams ----

void CompactStream(NetWork& w) {
    // Moves the unparsed bytes to the front: with `parsed` 80 and `write` 100, the last 20 go to
    // offset 0 and `write` becomes 20. Must run only while `chunksOut` is 0, as queued offsets
    // would otherwise point at other bytes. The ranges may overlap, hence memmove.
    const uint32_t left = w.recvBytes.write - w.parsed;
    if (w.parsed > 0 && left > 0) std::memmove(w.recvBytes.begin, w.recvBytes.begin + w.parsed, left);
    w.recvBytes.read = 0;
    w.recvBytes.write = left;
    w.parsed = 0;
}

// Splits the unparsed bytes into chunks; false when a prefix is malformed.
bool SplitStream(NetSocket& s) {
    NetWork& w = Work(s);
    if (!KindIsMessageMode(s.kindFlags)) {
        // Without message mode the stream has no boundaries: all that has arrived becomes one
        // chunk, with its own length as the total.
        if (w.recvBytes.write > w.parsed && RingHasRoom(&w.received)) {
            const uint32_t length = w.recvBytes.write - w.parsed;
            PushChunk(s, ChunkRecord{ZNOL_CLASS_MESSAGE, w.parsed, length, length, s.peer, s.peerPort, 0});
            w.parsed = w.recvBytes.write;
        }
        return true;
    }
    // The splitter keeps its state between calls, so a long message can go out as several chunks
    // that carry the same total. `parsed` moves only after a piece or a prefix was taken; on
    // NeedMore the bytes stay and are looked at again with more behind them. A full ring also ends
    // the loop, and the rest waits for a later pass.
    while (RingHasRoom(&w.received)) {
        uint32_t consumed = 0;
        StreamPiece piece{};
        const StreamStatus st = NextStreamPiece(w.splitter, w.recvBytes.begin + w.parsed,
                                                w.recvBytes.write - w.parsed, w.maxRecv, &consumed, &piece);
        if (st == StreamStatus::Malformed) return false;
        if (st == StreamStatus::NeedMore) break;
        if (st == StreamStatus::Piece) {
            PushChunk(s, ChunkRecord{ZNOL_CLASS_MESSAGE, w.parsed + piece.offset, piece.length, piece.total, s.peer,
                                     s.peerPort, 0});
        }
        w.parsed += consumed;
    }
    return true;
}

// Tells whether the bytes left after the peer's end can still give a chunk. The splitter is copied
// so that trying it does not change the real one.
bool StreamStuck(NetSocket& s) {
    NetWork& w = Work(s);
    if (w.parsed == w.recvBytes.write) return true;
    if (!KindIsMessageMode(s.kindFlags)) return false;
    // What is left is a prefix cut off (or a prefix without its message).
    StreamSplitter probe = w.splitter;
    uint32_t consumed = 0;
    StreamPiece piece{};
    return NextStreamPiece(probe, w.recvBytes.begin + w.parsed, w.recvBytes.write - w.parsed, w.maxRecv, &consumed,
                           &piece) == StreamStatus::NeedMore;
}

uint32_t ReceiveStreamOp(NetSocket& s) {
    NetWork& w = Work(s);
    // With a full ring nothing is read, so further data waits in the socket until the main thread
    // catches up.
    if (!RingHasRoom(&w.received)) return ZNOL_OK;
    // Splits what a full ring held back earlier, before the buffer is compacted to make room for
    // reading.
    if (!SplitStream(s)) return ZNOL_ERR_NET_BAD_PREFIX;
    if (w.chunksOut == 0) CompactStream(w);
    const uint32_t space = ByteBufferSpace(&w.recvBytes);
    if (!w.peerClosed && space > 0 && RingHasRoom(&w.received)) {
        const int32_t got = SocketRecv(s.driverIndex, w.recvBytes.begin + w.recvBytes.write, space);
        // Here -2 is a failure and ends the worker, while -1 is the peer's end. That is only
        // noted, because bytes already received must still be delivered.
        if (got == -2) return ZNOL_ERR_NET_RECV;
        if (got == -1) w.peerClosed = true;
        if (got > 0) {
            w.recvBytes.write += static_cast<uint32_t>(got);
            w.lastActivity = platform::NowMs();
            if (!SplitStream(s)) return ZNOL_ERR_NET_BAD_PREFIX;
        }
    }
    // The peer's end is reported once every complete byte it sent was delivered.
    if (w.peerClosed && w.chunksOut == 0 && RingCount(&w.received) == 0 && StreamStuck(s))
        return znolFail(ZNOL_ERR_NET_CLOSED_PEER);
    return ZNOL_OK;
}

// The socket may take only part: of 100 unread bytes with 60 taken, the read position moves to 60
// and 40 wait for the next call, which raises event 3 again. `lastSend` moves only when bytes were
// taken.
uint32_t SendStreamBytesOp(NetSocket& s) {
    NetWork& w = Work(s);
    const uint32_t unread = ByteBufferUnread(&w.sendBytes);
    if (unread == 0) return ZNOL_OK;
    // The answer to event 3 cannot hold back stream bytes without breaking the
    // stream's framing: a refusal is recorded and the bytes go out.
    DeliverSocketEvent(s, 3, 0, &s.peer, s.peerPort, 0);
    const int32_t sent = SocketSend(s.driverIndex, w.sendBytes.begin + w.sendBytes.read, unread);
    if (sent < 0) return ZNOL_ERR_NET_SEND;
    if (sent > 0) {
        ByteBufferConsumeTo(&w.sendBytes, w.sendBytes.read + static_cast<uint32_t>(sent));
        const uint32_t now = platform::NowMs();
        w.lastActivity = now;
        w.lastSend = now;
    }
    return ZNOL_OK;
}

uint32_t AppendStreamOp(NetSocket& s) {
    NetWork& w = Work(s);
    // Bytes are appended behind what is still unsent; move those to the front first.
    if (w.sendBytes.read > 0) {
        const uint32_t unread = ByteBufferUnread(&w.sendBytes);
        std::memmove(w.sendBytes.begin, w.sendBytes.begin + w.sendBytes.read, unread);
        w.sendBytes.read = 0;
        w.sendBytes.write = unread;
    }
    for (;;) {
        // A node that was copied in part comes first; starting another before it is finished would
        // mix two messages in the stream.
        uint32_t index = w.partialSend;
        if (index == kNone) {
            // Room in the sent ring is checked before the pop, because a popped node must be able
            // to go back through it.
            if (!RingHasRoom(&w.sent)) break;
            if (!RingPop(&w.outgoing, &index)) break;
        }
        NodeHead* node = ListNode(&w.sendList, index);
        if (node->messageClass != ZNOL_CLASS_MESSAGE) {
            znolFail(ZNOL_ERR_NET_BAD_ARG);
            w.partialSend = kNone;
            MarkSent(s, index);
            continue;
        }
        const uint32_t space = ByteBufferSpace(&w.sendBytes);
        if (space == 0) {
            w.partialSend = index;
            break;
        }
        // `readPosition` carries the progress across calls. A node of 100 bytes with 60 free gets
        // 60 copied and is kept in `partialSend`; the next call copies the other 40 and hands it
        // back.
        const uint32_t left = node->length - node->readPosition;
        const uint32_t take = left < space ? left : space;
        ByteBufferAppend(&w.sendBytes, NodeData(node) + node->readPosition, take);
        node->readPosition += take;
        if (node->readPosition == node->length) {
            w.partialSend = kNone;
            MarkSent(s, index);
        } else {
            w.partialSend = index;
            break;
        }
    }
    return ZNOL_OK;
}

// Sends before it appends, so older bytes leave first and the buffer has room to refill. Bytes
// appended in the last round may stay unsent; HasPendingSend finds them in a later step.
uint32_t SendStream(NetSocket& s) {
    NetWork& w = Work(s);
    const DriverOps& ops = *g_net->ops;
    for (int round = 0; round < kMaxStreamRoundsPerPass; ++round) {
        if (const uint32_t r = ops.sendStream(s)) return r;
        if (ByteBufferUnread(&w.sendBytes) > 0) return ZNOL_OK;  // the socket takes no more now
        if (w.partialSend == kNone && RingCount(&w.outgoing) == 0) return ZNOL_OK;
        if (const uint32_t r = ops.appendStream(s)) return r;
    }
    return ZNOL_OK;
}

// ---- connections ----

uint32_t ListenOp(NetSocket& s) { return SocketListen(s.driverIndex, 5) < 0 ? ZNOL_ERR_NET_LISTEN : ZNOL_OK; }

// Takes at most one waiting connection per call. Trouble with the new socket's entry or set-up
// returns ZNOL_OK, so that one failed connection does not end the listener.
uint32_t AcceptOp(NetSocket& s) {
    ZnolNetAddress from{};
    uint16_t port = 0;
    bool wouldBlock = false;
    const int32_t driver = SocketAccept(s.driverIndex, &from, &port, &wouldBlock);
    if (driver < 0) return wouldBlock ? ZNOL_OK : ZNOL_ERR_NET_BAD_HANDLE;
    NetSocket* e = TakeEntry();
    if (!e) {
        SocketClose(driver);  // the table is full: the connection is refused
        return ZNOL_OK;
    }
    // The new socket inherits the listener's settings; only the address and port become the
    // peer's.
    ZnolNetSocketParam param = *s.listenParam;
    param.address = from;
    param.port = port;
    e->listenerSerial = s.serial.load();
    e->listenerIndex = s.index;
    e->peer = from;
    e->peerPort = port;
    if (SetUpSocket(*e, param, kRoleAccepted, driver) != ZNOL_OK) {
        FreeEntry(*e);
        return ZNOL_OK;
    }
    // Published only after the set-up has succeeded.
    PublishEntry(*e);
    // Without threads the new socket's preparation runs here, so that the
    // update can report it (the caller learns its handle from event 8).
    if (g_net->flags & ZNOL_NET_MANUAL_WORKERS) WorkerRunOnce(*e, true);
    return ZNOL_OK;
}

// The socket is already non-blocking, so success here only means the attempt has begun. The phase
// is left alone until TestConnectOp sees the outcome.
uint32_t ConnectOp(NetSocket& s) {
    if (SocketConnect(s.driverIndex, &s.peer, s.peerPort) < 0) return ZNOL_ERR_NET_CONNECT;
    s.connecting = true;
    s.connectStart = platform::NowMs();
    return ZNOL_OK;
}

uint32_t TestConnectOp(NetSocket& s) {
    const int32_t r = SocketSelectWritable(s.driverIndex, 0);
    if (r < 0) return ZNOL_ERR_NET_CONNECT;
    if (r == 0) {
        // The silence interval doubles as the connect limit when it is set; otherwise ten seconds
        // apply.
        const uint32_t limit = s.work && s.work->silenceInterval ? s.work->silenceInterval : kConnectTimeoutMs;
        return Elapsed(s.connectStart, limit) ? znolFail(ZNOL_ERR_NET_CONNECT) : ZNOL_OK;
    }
    // A socket also becomes writable when its connection attempt has failed, so the pending error
    // must be read before the socket counts as connected.
    const uint32_t error = SocketGetError(s.driverIndex);
    if (error != 0) {
        znolSetLastErrorEx(ZNOL_ERR_NET_SYSTEM, error);
        return ZNOL_ERR_NET_SYSTEM;
    }
    s.connecting = false;
    s.phase = kPhaseReady;
    return ZNOL_OK;
}

// ---- the driver's other operations ----

uint32_t OpenOp(NetSocket& s, const ZnolNetSocketParam& param, uint32_t role, int32_t acceptedIndex) {
    s.kindFlags = param.kindFlags;
    const bool stream = KindIsStream(param.kindFlags);
    if (role != kRoleAccepted) {
        s.peer = param.address;
        // Checked before the socket is created, so a bad port leaves nothing open. From creation
        // on, `driverIndex` is stored in `s`, and later error returns leave it there.
        if (!PortAllowed(param.kindFlags, param.port)) return ZNOL_ERR_NET_BAD_VALUE;
        s.peerPort = param.port;
        const int32_t index = SocketCreate(KindOf(param.kindFlags));
        if (index < 0) return ZNOL_ERR_NET_CREATE_SOCKET;
        s.driverIndex = index;
        SocketEntry(index)->virtualPort = param.port;
    } else {
        s.driverIndex = acceptedIndex;
    }
    // Datagram sockets and listeners are bound to the given port. A connecting stream is not, and
    // gets its local port from the system.
    if (!stream || role == kRoleListen) {
        if (role == kRoleListen && SocketSetReuseAddress(s.driverIndex) < 0) return ZNOL_ERR_NET_OPTION;
        if (role != kRoleAccepted && SocketBind(s.driverIndex, param.localAddress, &param.address, param.port) < 0)
            return ZNOL_ERR_NET_BIND;
    }
    s.role = role;
    if (SocketSetNonBlocking(s.driverIndex) < 0) return ZNOL_ERR_NET_OPTION;
    if ((param.options & ZNOL_OPT_ENCRYPT) && !SocketSetProtection(s.driverIndex, 2)) return ZNOL_ERR_NET_OPTION;
    if ((param.options & ZNOL_OPT_HMAC) && !SocketSetProtection(s.driverIndex, 1)) return ZNOL_ERR_NET_OPTION;
    if (stream && (param.options & ZNOL_OPT_NO_DELAY) && SocketSetNoDelay(s.driverIndex) < 0)
        return ZNOL_ERR_NET_OPTION;
    return ZNOL_OK;
}

void CloseOp(NetSocket& s) {
    SocketClose(s.driverIndex);
    s.driverIndex = -1;
}

bool KeepEveryMessage(const NodeHead*) { return true; }

uint32_t LocalNameOp(NetSocket& s, ZnolNetAddress* address, uint16_t* port) {
    if (SocketGetSockName(s.driverIndex, address, port) < 0) return ZNOL_ERR_NET_SYSTEM;
    return ZNOL_OK;
}

uint32_t PeerNameOp(NetSocket& s, ZnolNetAddress* address, uint16_t* port) {
    if (SocketGetPeerName(s.driverIndex, address, port) < 0) return ZNOL_ERR_NET_SYSTEM;
    return ZNOL_OK;
}

bool RawTailAllowed(uint32_t kindFlags) { return KindOf(kindFlags) == ZNOL_KIND_P2P_DATAGRAM; }

// Filled by position, so the order must match the fields of DriverOps. The datagram and stream
// append functions each serve two neighbouring slots.
const DriverOps kOps{
    OpenOp,        CloseOp,          ReceiveDatagramsOp, AppendDatagramOp, AppendDatagramOp, SendDatagramOp,
    ReceiveStreamOp, AppendStreamOp, AppendStreamOp,     SendStreamBytesOp, ListenOp,        AcceptOp,
    ConnectOp,     TestConnectOp,    KeepEveryMessage,   KeepEveryMessage, AddressEqual,     LocalNameOp,
    PeerNameOp,    ValidateParam,    SendNeed,           RecvNeed,         RawTailAllowed};

// ---- the worker ----

void Reclaim(NetSocket& s) {
    // Counts returned chunks; the positions themselves are not used. Space comes back only all at
    // once: with three chunks out and two returned, nothing moves. A stream keeps its unparsed
    // tail, while a datagram buffer is simply emptied.
    NetWork& w = Work(s);
    uint32_t position = 0;
    while (RingPop(&w.taken, &position)) {
        if (w.chunksOut > 0) --w.chunksOut;
    }
    if (w.chunksOut != 0 || w.continuing) return;
    if (KindIsStream(s.kindFlags)) {
        CompactStream(w);
    } else {
        ByteBufferReset(&w.recvBytes);
    }
}

uint32_t SendNow(NetSocket& s) {
    return KindIsStream(s.kindFlags) ? SendStream(s) : PackAndSend(s);
}

bool HasPendingSend(NetSocket& s) {
    NetWork& w = Work(s);
    return ByteBufferUnread(&w.sendBytes) > 0 || w.partialSend != kNone || RingCount(&w.outgoing) > 0;
}

// Relies on the numeric order of the phase constants.
bool IsRunningPhase(int phase) { return phase >= kPhaseStarting && phase <= kPhaseActive; }

// Only a stream that connects out has to wait for its connection; the others are ready at once.
uint32_t Prepare(NetSocket& s) {
    const DriverOps& ops = *g_net->ops;
    if (s.role == kRoleListen) {
        if (ops.listen(s) != ZNOL_OK) return ZNOL_ERR_NET_LISTEN;
        s.phase = kPhaseReady;
    } else if (KindIsStream(s.kindFlags) && s.role == kRoleDirect) {
        if (const uint32_t r = ops.connect(s)) return r;
    } else {
        s.phase = kPhaseReady;
    }
    return ZNOL_OK;
}

uint32_t Step(NetSocket& s, bool manual) {
    const DriverOps& ops = *g_net->ops;
    // Without an interval the worker sleeps here until WakeWorker signals it; a manual call only
    // looks. With an interval, the wait is on the timer in WorkerEntry instead.
    if (s.waitInterval == 0) {
        if (s.signals->wake.Wait(manual ? 0 : -1, kSigWake) != kSigWake) return ZNOL_OK;
    }
    if (s.state.load() == kStateAbandoned) {
        s.phase = kPhaseEnded;
        return ZNOL_OK;
    }
    if (s.connecting) {
        // Only the close bit is taken while connecting, so send and chunk signals stay set for the
        // time after it.
        if (s.signals->toWorker.Wait(0, kSigClose) == kSigClose) {
            s.phase = kPhaseEnded;
            return ZNOL_OK;
        }
        if (const uint32_t r = ops.testConnect(s)) return r;
        if (s.connecting) return ZNOL_OK;
    }
    // Needs both the worker's side ready and the socket's state open. Until then no data is sent
    // or received.
    if (s.phase.load() == kPhaseReady && s.state.load() == kStateOpen) s.phase = kPhaseActive;
    const bool listener = s.role == kRoleListen;
    const bool active = s.phase.load() == kPhaseActive;
    // Signals are used up one by one, and receiving comes after the last, so chunks just returned
    // free their space first. Repeated signals merge into one bit, which is why the handlers drain
    // their rings.
    for (;;) {
        const uint32_t signal = s.signals->toWorker.Wait(0);
        if (signal == kWaitTimedOut) {
            if (active && !listener) {
                const uint32_t r = KindIsStream(s.kindFlags) ? ops.receiveStream(s) : ops.receiveDatagrams(s);
                if (r) return r;
            }
            break;
        }
        if (signal == kSigClose) {
            s.phase = kPhaseEnded;
            return ZNOL_OK;
        }
        // The signal is dropped here, but nodes queued before the socket became active are not
        // lost: HasPendingSend below finds them.
        if (!active || listener) continue;
        if (signal == kSigChunks) {
            Reclaim(s);
        } else if (signal == kSigSend) {
            NetWork& w = Work(s);
            // With a minimum interval of 100 and the last send at 1000, a signal at 1040 sets
            // `deferredSend` and raises event 5 once; the first step at or after 1100 sends.
            if (w.minSendInterval == 0 || Elapsed(w.lastSend, w.minSendInterval)) {
                if (const uint32_t r = SendNow(s)) return r;
            } else if (!w.deferredSend) {
                w.deferredSend = true;
                if (DeliverSocketEvent(s, 5, 0, &s.peer, s.peerPort, 0) < 0) return ZNOL_ERR_NET_CALLBACK;
            }
        }
    }
    if (listener && active) return ops.accept(s);
    if (!active) return ZNOL_OK;
    NetWork& w = Work(s);
    const bool intervalOk = w.minSendInterval == 0 || Elapsed(w.lastSend, w.minSendInterval);
    if (w.deferredSend && intervalOk) {
        w.deferredSend = false;
        if (const uint32_t r = SendNow(s)) return r;
    } else if (!w.deferredSend && intervalOk && HasPendingSend(s)) {
        if (const uint32_t r = SendNow(s)) return r;
    }
    const uint32_t now = platform::NowMs();
    // Both times must be old enough, so event 6 comes at most once per interval while nothing is
    // sent.
    if (w.idleSendInterval && Elapsed(w.lastSend, w.idleSendInterval) &&
        Elapsed(w.lastIdleEvent, w.idleSendInterval)) {
        w.lastIdleEvent = now;
        if (DeliverSocketEvent(s, 6, 0, &s.peer, s.peerPort, 0) < 0) return ZNOL_ERR_NET_CALLBACK;
    }
    // Sending updates `lastActivity` too, so silence means no traffic either way. Setting it to
    // `now` makes event 7 repeat once per interval rather than on every step.
    if (w.silenceInterval && Elapsed(w.lastActivity, w.silenceInterval)) {
        w.lastActivity = now;
        if (DeliverSocketEvent(s, 7, 0, &s.peer, s.peerPort, 0) < 0) return ZNOL_ERR_NET_CALLBACK;
    }
    return ZNOL_OK;
}

// A code of 0 leaves an earlier error in place. For a thread, `workerEnded` is not set here but by
// WorkerEntry, as it still uses the socket.
void EndWorker(NetSocket& s, uint32_t code, bool manual) {
    if (code) s.error = code;
    s.phase = kPhaseEnded;
    if (manual) s.workerEnded = true;
}

uint32_t WorkerEntry(void* user) {
    NetSocket& s = *static_cast<NetSocket*>(user);
    t_worker = &s;
    uint32_t code = ZNOL_OK;
    for (;;) {
        code = WorkerRunOnce(s, false);
        if (code || !IsRunningPhase(s.phase.load())) break;
        if (s.waitInterval > 0) s.thread->timer.Wait(static_cast<int32_t>(s.waitInterval), kSigWake);
    }
    t_worker = nullptr;
    // The last access to `s` on this thread. The release order makes the worker's earlier writes
    // visible to a thread that reads the flag with acquire.
    s.workerEnded.store(true, std::memory_order_release);
    return code;
}

}  // namespace

const DriverOps& SocketDriverOps() { return kOps; }

bool IsWorkerThreadOf(const NetSocket& s) { return t_worker == &s; }

void WakeWorker(NetSocket& s) {
    // After the worker's end, or before the signals exist, there is nothing to wake. A bit set
    // while the worker is busy stays set, so its next wait returns at once.
    if (s.workerEnded.load() || !s.signals) return;
    s.signals->wake.Signal(kSigWake);
    // Only a worker with an interval waits on its timer event.
    if (s.thread && s.waitInterval > 0) s.thread->timer.Signal(kSigWake);
}

uint32_t StartWorker(NetSocket& s) {
    // Index 7 gives "znol-net-7"; snprintf cuts a name that would exceed 15 characters.
    char name[16];
    std::snprintf(name, sizeof name, "znol-net-%u", static_cast<unsigned>(s.index));
    // The engine's default stack: the worker's buffers live in the work buffer.
    if (!s.thread->thread.Start(WorkerEntry, &s, 0, 3, name)) {
        znolSetLastErrorEx(ZNOL_ERR_NET_THREAD, 11);
        return ZNOL_ERR_NET_THREAD;
    }
    return ZNOL_OK;
}

// One pass for both modes. In manual mode, calls after the end do no work and return the stored
// error.
uint32_t WorkerRunOnce(NetSocket& s, bool manual) {
    if (s.workerEnded.load() && manual) return s.error.load();
    uint32_t code = ZNOL_OK;
    if (!s.prepared) {
        // Set before Prepare runs, so a failed preparation is not tried again.
        s.prepared = true;
        code = Prepare(s);
    }
    if (code == ZNOL_OK) code = Step(s, manual);
    if (code != ZNOL_OK) {
        EndWorker(s, code, manual);
    } else if (!IsRunningPhase(s.phase.load())) {
        EndWorker(s, 0, manual);
    }
    return code;
}

}  // namespace znol
