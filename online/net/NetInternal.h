// Internal records of the net layer shared by its sources: the net record, the
// socket table entries, the work context of a socket and the worker entry
// points. Not for use outside online/net/ (tests excepted).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/Thread.h"
#include "online/net/NetFraming.h"
#include "online/net/NetWork.h"
#include "online/net/SocketDriver.h"
#include "online/net/ZnolNet.h"

namespace znol {

// Roles of a net socket.
inline constexpr uint32_t kRoleListen = 1;
inline constexpr uint32_t kRoleDirect = 2;
inline constexpr uint32_t kRoleAccepted = 3;

// Socket states.
inline constexpr int kStateFree = 0;
inline constexpr int kStateOpening = 1;
inline constexpr int kStateStarting = 2;
inline constexpr int kStateOpen = 3;
inline constexpr int kStateEndingEarly = 4;
inline constexpr int kStateEnded = 5;
inline constexpr int kStateEnding = 6;
inline constexpr int kStateAbandoned = 7;

// Worker phases.
inline constexpr int kPhaseNone = 0;
inline constexpr int kPhaseStarting = 1;
inline constexpr int kPhaseReady = 2;
inline constexpr int kPhaseActive = 3;
inline constexpr int kPhaseStopAsked = 5;
inline constexpr int kPhaseEnded = 6;

// Socket flags.
inline constexpr uint32_t kFlagEndReported = 2;
inline constexpr uint32_t kFlagUserClosed = 4;
inline constexpr uint32_t kFlagNoCloseEvent = 8;

// Signal bits of the event sets.
inline constexpr uint32_t kSigWake = 1;    // set C
inline constexpr uint32_t kSigClose = 2;   // set A
inline constexpr uint32_t kSigSend = 8;    // set A: messages handed over; set B: sent nodes waiting
inline constexpr uint32_t kSigChunks = 16; // set A: chunks taken; set B: chunks waiting

// The three event sets of a socket: A main to worker, B worker to main, C wake-up.
struct NetSignals {
    EventSet toWorker;
    EventSet toMain;
    EventSet wake;
};

struct ThreadRecord {
    zngl::CDX9SimpleThread thread;
    EventSet timer;  // private to its worker
    int32_t priority = -1;
};

// The work context: everything the worker and the caller's thread share.
struct NetWork {
    ByteBuffer sendBytes;
    ByteBuffer recvBytes;
    NodeList sendList;
    NodeList recvList;
    BlockPool sendPool;
    BlockPool recvPool;
    Ring outgoing;  // node indexes, main -> worker
    Ring sent;      // node indexes, worker -> main
    Ring taken;     // chunk end offsets, main -> worker
    Ring received;  // chunk records, worker -> main

    // Outgoing datagram (worker).
    bool datagramOpen = false;
    ZnolNetAddress datagramAddress{};
    uint16_t datagramPort = 0;
    uint32_t framedCount = 0;
    uint32_t heldTail = kNone;  // raw-tail node held until the datagram is sent
    uint32_t partialSend = kNone;  // stream node copied in part

    // Unpacking (worker).
    bool continuing = false;
    DatagramCursor cursor;
    ZnolNetAddress fromAddress{};
    uint16_t fromPort = 0;
    uint32_t datagramBase = 0;  // offset of the datagram's data in recvBytes
    StreamSplitter splitter;
    uint32_t parsed = 0;        // stream bytes of recvBytes already split
    uint32_t chunksOut = 0;     // chunk records not yet reported taken
    bool peerClosed = false;

    // Receiving (main).
    uint32_t pendingRecv = kNone;  // node of an unfinished stream message

    uint32_t maxSend = 0;
    uint32_t maxRecv = 0;  // the caller's largest message to receive
    uint32_t sendNeed = 0;
    uint32_t recvNeed = 0;
    uint32_t datagramRoom = 0;  // room for one received datagram
    uint32_t minSendInterval = 0;
    uint32_t idleSendInterval = 0;
    uint32_t silenceInterval = 0;
    std::atomic<uint32_t> lastActivity{0};
    std::atomic<uint32_t> lastSend{0};
    std::atomic<uint32_t> lastIdleEvent{0};
    bool deferredSend = false;

    // Packet filter operations (option 4) and their state word.
    ZnolNetFilterOps filter{};
    uint32_t filterState = 0;
    bool filterAttached = false;
};

struct NetSocket {
    int32_t driverIndex = -1;
    std::atomic<uint16_t> serial{0};
    bool reserved = false;  // taken under the table lock, serial not yet given
    uint16_t index = 0;
    uint16_t listenerSerial = 0;
    uint16_t listenerIndex = 0;
    uint32_t kindFlags = 0;
    uint32_t role = 0;
    std::atomic<int> state{kStateFree};
    std::atomic<int> phase{kPhaseNone};
    std::atomic<uint32_t> flags{0};
    std::atomic<uint32_t> error{0};
    ZnolNetAddress peer{};
    uint16_t peerPort = 0;
    ThreadRecord* thread = nullptr;
    std::atomic<bool> workerEnded{true};
    zngl::CDX9CriticalSection lock;
    NetWork* work = nullptr;
    ZnolNetSocketParam* listenParam = nullptr;  // listener: the open parameters
    WorkBuffer buffer;
    NetSignals* signals = nullptr;
    uint32_t waitInterval = 0;
    uint32_t connectStart = 0;
    bool connecting = false;
    bool prepared = false;
};

struct NetRecord {
    std::atomic<ZnolNetCallback> callback{nullptr};
    const DriverOps* ops = nullptr;
    NetSocket* table = nullptr;
    int32_t count = 0;
    int32_t inUse = 0;
    int32_t priority = -1;
    uint32_t flags = 0;
    uint16_t nextSerial = 0;
    ZnolNetFilterOps filter{};  // under the table lock
    zngl::CDX9CriticalSection tableLock;
};

extern NetRecord* g_net;

bool KindIsStream(uint32_t kindFlags);
bool KindIsMessageMode(uint32_t kindFlags);
uint32_t KindOf(uint32_t kindFlags);
ZnolNetHandle HandleOf(const NetSocket& s);

// Calls the event callback; a non-zero error is recorded first, a negative
// answer records ZNOL_ERR_NET_CALLBACK.
int DeliverEvent(int event, uint32_t error, const ZnolNetEventInfo* info);
int DeliverSocketEvent(NetSocket& s, int event, uint32_t error, const ZnolNetAddress* address, uint16_t port,
                       uint32_t value);

// Set-up and tear-down (NetSetup.cpp).
uint32_t SetUpSocket(NetSocket& s, const ZnolNetSocketParam& param, uint32_t role, int32_t acceptedDriver);
void TearDownSocket(NetSocket& s);
// Takes a free table entry under the table lock (null when the table is full).
NetSocket* TakeEntry();
void PublishEntry(NetSocket& s);
void FreeEntry(NetSocket& s);

// Worker (NetWorker.cpp).
uint32_t StartWorker(NetSocket& s);
// One pass of the worker: preparation first, then steps. `manual`: never block.
uint32_t WorkerRunOnce(NetSocket& s, bool manual);
void WakeWorker(NetSocket& s);
// True on the worker thread of `s` (a callback of events 3, 5, 6, 7).
bool IsWorkerThreadOf(const NetSocket& s);

// Main side of the rings (NetSocket.cpp).
void TakeNotifications(NetSocket& s);

}  // namespace znol
