// The network library: plain C-style functions with the prefix `znol`, global
// state and 32-bit result codes.
//
// Every block the library uses comes from the allocation callback given to
// znolStartup (always asked with alignment 16) and goes back through the free
// callback; both must be thread-safe, since the net layer's worker threads
// allocate too. The core, its module list and the device layer are used from
// the caller's thread only. znolUpdate runs every registered module's update
// once, in registration order; the caller calls it once per frame.
#pragma once

#include <cstdint>

// ---- result codes: 0x80000000 | (module << 16) | detail ----
// Modules: 1 core, 40 (0x28) net, 90 (0x5A) device.
inline constexpr uint32_t ZNOL_OK = 0;
inline constexpr uint32_t ZNOL_ERR_NO_MEMORY = 0x80010001;
inline constexpr uint32_t ZNOL_ERR_BAD_STARTUP_ARG = 0x80010002;
inline constexpr uint32_t ZNOL_ERR_NOT_STARTED = 0x80010009;
inline constexpr uint32_t ZNOL_ERR_ALREADY_STARTED = 0x8001000A;
inline constexpr uint32_t ZNOL_ERR_MODULE_EXISTS = 0x80011001;
inline constexpr uint32_t ZNOL_ERR_MODULE_UNKNOWN = 0x80011002;
inline constexpr uint32_t ZNOL_ERR_MODULE_LIST_PREPARED = 0x80011801;
inline constexpr uint32_t ZNOL_ERR_MODULE_NODE_MISSING = 0x80011802;

inline constexpr uint32_t ZNOL_ERR_DEV_NO_MEMORY = 0x805A0001;
inline constexpr uint32_t ZNOL_ERR_DEV_BAD_ARG = 0x805A0002;
inline constexpr uint32_t ZNOL_ERR_DEV_CALLBACK = 0x805A0005;
inline constexpr uint32_t ZNOL_ERR_DEV_ALREADY_STARTED = 0x805A0008;
inline constexpr uint32_t ZNOL_ERR_DEV_NOT_STARTED = 0x805A0009;

inline constexpr uint32_t ZNOL_ERR_NET_NO_MEMORY = 0x80280001;
inline constexpr uint32_t ZNOL_ERR_NET_BAD_ARG = 0x80280002;      // null pointer, missing callback, zero count
inline constexpr uint32_t ZNOL_ERR_NET_NOT_ALLOWED = 0x80280003;  // listening socket, closing twice
inline constexpr uint32_t ZNOL_ERR_NET_TOO_SMALL = 0x80280004;    // buffer or queue too small, or full
inline constexpr uint32_t ZNOL_ERR_NET_CALLBACK = 0x80280005;     // the event callback failed
inline constexpr uint32_t ZNOL_ERR_NET_BAD_VALUE = 0x80280006;    // size, port, kind, message length
inline constexpr uint32_t ZNOL_ERR_NET_ALREADY_STARTED = 0x80280008;
inline constexpr uint32_t ZNOL_ERR_NET_NOT_STARTED = 0x80280009;
inline constexpr uint32_t ZNOL_ERR_NET_CREATE_SOCKET = 0x8028000A;
inline constexpr uint32_t ZNOL_ERR_NET_INTERNAL = 0x8028000B;
inline constexpr uint32_t ZNOL_ERR_NET_STARTUP = 0x80280400;
inline constexpr uint32_t ZNOL_ERR_NET_BAD_KIND = 0x8028080B;     // also: a worker's wait failed
inline constexpr uint32_t ZNOL_ERR_NET_BAD_HANDLE = 0x80281001;   // or a socket without work context
inline constexpr uint32_t ZNOL_ERR_NET_TABLE_FULL = 0x80281002;
inline constexpr uint32_t ZNOL_ERR_NET_NOT_OPEN = 0x80281003;
inline constexpr uint32_t ZNOL_ERR_NET_QUEUE_READ = 0x80281011;
inline constexpr uint32_t ZNOL_ERR_NET_POOL_FULL = 0x80281012;
inline constexpr uint32_t ZNOL_ERR_NET_STREAM_WRITE = 0x80281013;
inline constexpr uint32_t ZNOL_ERR_NET_BAD_PREFIX = 0x80281014;
inline constexpr uint32_t ZNOL_ERR_NET_CLOSED_LOCAL = 0x80281031;
inline constexpr uint32_t ZNOL_ERR_NET_CLOSED_PEER = 0x80281032;
inline constexpr uint32_t ZNOL_ERR_NET_THREAD = 0x80281401;
inline constexpr uint32_t ZNOL_ERR_NET_OPTION = 0x80282001;       // non-blocking, protection or no-delay
inline constexpr uint32_t ZNOL_ERR_NET_BIND = 0x80282002;
inline constexpr uint32_t ZNOL_ERR_NET_LISTEN = 0x80282004;
inline constexpr uint32_t ZNOL_ERR_NET_CONNECT = 0x80282005;
inline constexpr uint32_t ZNOL_ERR_NET_SEND = 0x80282007;
inline constexpr uint32_t ZNOL_ERR_NET_RECV = 0x80282008;
inline constexpr uint32_t ZNOL_ERR_NET_SYSTEM = 0x80282401;       // a socket call failed (errno recorded)
inline constexpr uint32_t ZNOL_ERR_NET_KEY_BUFFER = 0x80283002;
inline constexpr uint32_t ZNOL_ERR_NET_ENCRYPT = 0x80283401;
inline constexpr uint32_t ZNOL_ERR_NET_DECRYPT = 0x80283402;
inline constexpr uint32_t ZNOL_ERR_NET_AUTH = 0x80283403;

inline constexpr uint32_t ZNOL_MODULE_CORE = 1;
inline constexpr uint32_t ZNOL_MODULE_NET = 40;
inline constexpr uint32_t ZNOL_MODULE_DEVICE = 90;

// Allocation callback: (alignment, size) -> block or null. Free callback: (block).
using ZnolAllocFunc = void* (*)(uint32_t alignment, uint32_t size);
using ZnolFreeFunc = void (*)(void* block);

struct ZnolStartupParam {
    ZnolAllocFunc alloc;
    ZnolFreeFunc free;
    uint32_t value0;  // kept and returned by znolGetValue0 (the program passes -1)
    uint32_t value1;  // kept and returned by znolGetValue1 (the program passes 0)
    void* user;       // kept and returned by znolGetUserPointer
};

struct ZnolModuleInfo;
using ZnolModuleEventFunc = void (*)(ZnolModuleInfo* node, uint32_t a, uint32_t b, uint32_t c);
using ZnolModuleUpdateFunc = void (*)();

// One node of the module list.
struct ZnolModuleInfo {
    ZnolModuleInfo* next;
    uint32_t value;
    ZnolModuleEventFunc event;
    ZnolModuleUpdateFunc update;
    uint32_t id;
};

// What a module registers with.
struct ZnolModuleParam {
    uint32_t value;
    ZnolModuleEventFunc event;
    ZnolModuleUpdateFunc update;
};

uint32_t znolStartup(const ZnolStartupParam* param);
uint32_t znolCleanup();
bool znolIsStarted();
void znolUpdate();

uint32_t znolRegisterModule(uint32_t id, uint32_t reserved, const ZnolModuleParam* info);
uint32_t znolUnregisterModule(uint32_t id);
ZnolModuleInfo* znolFindModule(uint32_t id);
void znolBroadcastModuleEvent(uint32_t a, uint32_t b, uint32_t c);

// Null when either argument is 0 or the library is not started.
void* znolAlloc(uint32_t alignment, uint32_t size);
void znolFree(void* block);

// ---- last-error record: a result code and a system error (errno) ----
// znolSetLastErrorEx stores both only while no system error is held, so the
// first failure with a system error stays visible until it is taken.
void znolSetLastError(uint32_t code);
void znolSetLastErrorEx(uint32_t code, uint32_t systemError);
void znolSetLastErrorForce(uint32_t code, uint32_t systemError);
// Stores `code` as the last error and returns it, for "return znolFail(code);".
inline uint32_t znolFail(uint32_t code) {
    znolSetLastError(code);
    return code;
}
uint32_t znolGetLastError();
uint32_t znolTakeLastError();
uint32_t znolGetLastSystemError();
uint32_t znolTakeLastSystemError();

void* znolGetUserPointer();
uint32_t znolGetValue0();
uint32_t znolGetValue1();
uint32_t znolGetSpareWord();
void znolSetSpareWord(uint32_t value);

// ---- device layer (module 90) ----
// Device events: 1 opened, 2 closed. The callback has the net event form:
// (event, error code, information pointer: null here); a negative answer fails.
using ZnolDeviceCallback = int (*)(int event, uint32_t error, const void* info);

struct ZnolDeviceParam {
    ZnolDeviceCallback callback;
    uint32_t value0;  // the program passes 20
    uint32_t value1;  // the program passes 0
};

uint32_t znolDeviceStartup(const ZnolDeviceParam* param);
uint32_t znolDeviceCleanup();
uint32_t znolDeviceOpen(uint32_t argument);
uint32_t znolDeviceClose();
