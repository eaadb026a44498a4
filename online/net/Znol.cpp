/*
 * Keeps one process-wide core block with a linked list of modules, an atomic last-error word and,
 * on top of these, a small device layer. Startup builds the core from the caller's allocator and
 * links a head node; modules are then appended, and the per-frame update walks the list and calls
 * their update functions. The device layer is such a module: opening or closing it only records an
 * event, which the next update delivers to the callback. The core must be started before modules
 * register, while the error record lives outside the core and so works before startup and after
 * cleanup.
 */
#include "online/net/Znol.h"

#include <atomic>
#include <cstring>

namespace {

struct ZnolCore {
    ZnolAllocFunc alloc;
    ZnolFreeFunc free;
    ZnolModuleInfo* modules;  // list head (id 1, no callbacks)
    void* user;
    uint32_t value0;
    uint32_t value1;
    uint32_t spare;  // set to 6 at start-up; stored and returned only
};

ZnolCore* g_core = nullptr;

// Code in the low half, system error in the high half: one word, so that the
// worker threads and the caller's thread can update it without a lock.
std::atomic<uint64_t> g_lastError{0};

constexpr uint32_t kAlign = 16;

uint64_t Pack(uint32_t code, uint32_t system) { return (uint64_t{system} << 32) | code; }
uint32_t CodeOf(uint64_t v) { return static_cast<uint32_t>(v); }
uint32_t SystemOf(uint64_t v) { return static_cast<uint32_t>(v >> 32); }

// Allocates through znolAlloc, so g_core must already be set. Zeroing gives the node a null next
// and no callbacks, which the list walks rely on.
ZnolModuleInfo* NewNode() {
    auto* node = static_cast<ZnolModuleInfo*>(znolAlloc(kAlign, sizeof(ZnolModuleInfo)));
    if (node) std::memset(node, 0, sizeof *node);
    return node;
}

uint32_t PrepareModuleInfo() {
    if (g_core->modules) return ZNOL_ERR_MODULE_LIST_PREPARED;
    ZnolModuleInfo* head = NewNode();
    if (!head) return ZNOL_ERR_NO_MEMORY;
    head->id = ZNOL_MODULE_CORE;
    g_core->modules = head;
    return ZNOL_OK;
}

// Detaches the list before freeing it and reads each next pointer before its node goes. It needs
// g_core for both the list and the free function, so callers clear g_core afterwards.
void ReleaseModuleInfo() {
    ZnolModuleInfo* node = g_core->modules;
    g_core->modules = nullptr;
    while (node) {
        ZnolModuleInfo* next = node->next;
        g_core->free(node);
        node = next;
    }
}

uint32_t RegisterModuleInfo(uint32_t id, const ZnolModuleParam* info) {
    ZnolModuleInfo* head = g_core->modules;
    if (!head) {
        head = NewNode();
        if (!head) return ZNOL_ERR_NO_MEMORY;
        g_core->modules = head;
    }
    // An empty head (no next node, id 0) takes the module itself.
    ZnolModuleInfo* node = (!head->next && head->id == 0) ? head : nullptr;
    // After a normal startup the head has id 1, so the first module becomes the second node:
    // registering 90 gives 1 -> 90. Only a head created just above, after the list had become
    // empty, is filled in place.
    if (!node) {
        node = NewNode();
        if (!node) return ZNOL_ERR_NO_MEMORY;
        // Appending at the tail is what makes updates and events run in registration order.
        ZnolModuleInfo* tail = head;
        while (tail->next) tail = tail->next;
        tail->next = node;
    }
    node->id = id;
    // The fields are copied, so the caller's record may be a temporary. With a null record the
    // zeroed callbacks stay null and the walks skip the node.
    if (info) {
        node->value = info->value;
        node->event = info->event;
        node->update = info->update;
    }
    return ZNOL_OK;
}

uint32_t UnregisterModuleInfo(uint32_t id) {
    // The link is the address of the pointer that leads to the node, so the head needs no special
    // case. Removing 40 from 1 -> 40 -> 90 writes the address of 90 into node 1's next field.
    ZnolModuleInfo** link = &g_core->modules;
    while (*link && (*link)->id != id) link = &(*link)->next;
    if (!*link) return ZNOL_ERR_MODULE_NODE_MISSING;
    ZnolModuleInfo* node = *link;
    *link = node->next;
    g_core->free(node);
    return ZNOL_OK;
}

}  // namespace

// Returns its codes without recording them as the last error; a successful start leaves that
// record at 0.
uint32_t znolStartup(const ZnolStartupParam* param) {
    if (g_core) return ZNOL_ERR_ALREADY_STARTED;
    if (!param || !param->alloc || !param->free) return ZNOL_ERR_BAD_STARTUP_ARG;
    auto* core = static_cast<ZnolCore*>(param->alloc(kAlign, sizeof(ZnolCore)));
    if (!core) return ZNOL_ERR_NO_MEMORY;
    std::memset(core, 0, sizeof *core);
    core->alloc = param->alloc;
    core->free = param->free;
    core->value0 = param->value0;
    core->value1 = param->value1;
    core->spare = 6;
    g_lastError.store(0);
    // The core has to be published before the list is prepared, because the head node is allocated
    // through znolAlloc, which returns null while g_core is null.
    g_core = core;
    const uint32_t r = PrepareModuleInfo();
    if (r != ZNOL_OK) {
        ReleaseModuleInfo();
        g_core = nullptr;
        // The core was obtained directly from the callback, and g_core is already null, so
        // znolFree would do nothing here.
        param->free(core);
        return r;
    }
    core->user = param->user;
    return ZNOL_OK;
}

uint32_t znolCleanup() {
    if (!g_core) return ZNOL_ERR_NOT_STARTED;
    ReleaseModuleInfo();
    ZnolCore* core = g_core;
    g_core = nullptr;
    core->free(core);
    return ZNOL_OK;
}

bool znolIsStarted() { return g_core != nullptr; }

void znolUpdate() {
    if (!g_core) return;
    // The next pointer is read after the callback returns, so an update function must not
    // unregister its own module. A module registered during the walk lands at the tail and is
    // still reached in this pass.
    for (ZnolModuleInfo* node = g_core->modules; node; node = node->next) {
        if (node->update) node->update();
    }
}

uint32_t znolRegisterModule(uint32_t id, uint32_t /*reserved*/, const ZnolModuleParam* info) {
    if (!g_core) return znolFail(ZNOL_ERR_NOT_STARTED);
    // Keeps ids unique in the list; lookup and removal both stop at the first match.
    if (znolFindModule(id)) return znolFail(ZNOL_ERR_MODULE_EXISTS);
    const uint32_t r = RegisterModuleInfo(id, info);
    return r == ZNOL_OK ? r : znolFail(r);
}

uint32_t znolUnregisterModule(uint32_t id) {
    if (!g_core) return znolFail(ZNOL_ERR_NOT_STARTED);
    if (!znolFindModule(id)) return znolFail(ZNOL_ERR_MODULE_UNKNOWN);
    const uint32_t r = UnregisterModuleInfo(id);
    return r == ZNOL_OK ? r : znolFail(r);
}

ZnolModuleInfo* znolFindModule(uint32_t id) {
    if (!g_core) return nullptr;
    for (ZnolModuleInfo* node = g_core->modules; node; node = node->next) {
        if (node->id == id) return node;
    }
    return nullptr;
}

void znolBroadcastModuleEvent(uint32_t a, uint32_t b, uint32_t c) {
    if (!g_core) return;
    for (ZnolModuleInfo* node = g_core->modules; node; node = node->next) {
        if (node->event) node->event(node, a, b, c);
    }
}

void* znolAlloc(uint32_t alignment, uint32_t size) {
    if (alignment == 0 || size == 0 || !g_core) return nullptr;
    return g_core->alloc(alignment, size);
}

void znolFree(void* block) {
    if (g_core && block) g_core->free(block);
}

void znolSetLastError(uint32_t code) { znolSetLastErrorEx(code, 0); }

void znolSetLastErrorEx(uint32_t code, uint32_t systemError) {
    // A failed exchange reloads the held word, and the loop tests its system half again, so a
    // system error stored meanwhile by another thread is kept. Example: over (0x80282007, 0) a new
    // pair is stored, but over (0x80282007, 104) the call changes nothing.
    uint64_t held = g_lastError.load(std::memory_order_relaxed);
    while (SystemOf(held) == 0) {
        if (g_lastError.compare_exchange_weak(held, Pack(code, systemError), std::memory_order_acq_rel)) return;
    }
}

void znolSetLastErrorForce(uint32_t code, uint32_t systemError) {
    g_lastError.store(Pack(code, systemError), std::memory_order_release);
}

uint32_t znolGetLastError() { return CodeOf(g_lastError.load(std::memory_order_acquire)); }

// Clears only the code and keeps the system half. While that half is nonzero, znolSetLastErrorEx
// goes on refusing new errors until znolTakeLastSystemError clears it.
uint32_t znolTakeLastError() {
    uint64_t held = g_lastError.load(std::memory_order_relaxed);
    while (!g_lastError.compare_exchange_weak(held, Pack(0, SystemOf(held)), std::memory_order_acq_rel)) {
    }
    return CodeOf(held);
}

uint32_t znolGetLastSystemError() { return SystemOf(g_lastError.load(std::memory_order_acquire)); }

uint32_t znolTakeLastSystemError() {
    uint64_t held = g_lastError.load(std::memory_order_relaxed);
    while (!g_lastError.compare_exchange_weak(held, Pack(CodeOf(held), 0), std::memory_order_acq_rel)) {
    }
    return SystemOf(held);
}

void* znolGetUserPointer() { return g_core ? g_core->user : nullptr; }
uint32_t znolGetValue0() { return g_core ? g_core->value0 : 0; }
uint32_t znolGetValue1() { return g_core ? g_core->value1 : 0; }
uint32_t znolGetSpareWord() { return g_core ? g_core->spare : 0; }
void znolSetSpareWord(uint32_t value) {
    if (g_core) g_core->spare = value;
}

// ---- device layer ----

namespace {

struct ZnolDeviceOps {
    uint32_t (*open)();
    uint32_t (*close)();
    bool (*ready)();
};

struct ZnolDevice {
    ZnolDeviceCallback callback;
    const ZnolDeviceOps* ops;
    int pendingEvent;  // 0 none; one slot for the process
    uint32_t pendingValue;
};

ZnolDevice* g_device = nullptr;

// Overwrites the single pending slot, so an open followed by a close before the next update
// delivers only event 2.
uint32_t DeviceOpenOp() {
    g_device->pendingEvent = 1;
    g_device->pendingValue = 0;
    return ZNOL_OK;
}

uint32_t DeviceCloseOp() {
    g_device->pendingEvent = 2;
    g_device->pendingValue = 0;
    return ZNOL_OK;
}

bool DeviceReadyOp() { return true; }

const ZnolDeviceOps kDeviceOps{DeviceOpenOp, DeviceCloseOp, DeviceReadyOp};

void DeviceUpdate() {
    if (!g_device || g_device->pendingEvent == 0) return;
    const int event = g_device->pendingEvent;
    const uint32_t value = g_device->pendingValue;
    // The slot is emptied before the callback runs, so an open or close made inside the callback
    // stays pending for the next update instead of being wiped.
    g_device->pendingEvent = 0;
    g_device->pendingValue = 0;
    if (value != 0) znolSetLastError(value);
    // A missing callback counts as a failure, just like a negative answer.
    if (!g_device->callback || g_device->callback(event, value, nullptr) < 0) znolSetLastError(ZNOL_ERR_DEV_CALLBACK);
}

uint32_t DeviceStartupRecord(const ZnolDeviceParam* param) {
    if (!param || !param->callback) return ZNOL_ERR_DEV_BAD_ARG;
    if (g_device) return ZNOL_ERR_DEV_ALREADY_STARTED;
    auto* device = static_cast<ZnolDevice*>(znolAlloc(kAlign, sizeof(ZnolDevice)));
    if (!device) return ZNOL_ERR_DEV_NO_MEMORY;
    std::memset(device, 0, sizeof *device);
    device->callback = param->callback;
    device->ops = &kDeviceOps;
    g_device = device;
    return ZNOL_OK;
}

}  // namespace

// Registers first, so a second start normally ends with ZNOL_ERR_MODULE_EXISTS before the
// parameter is looked at. If the device record then cannot be made, the registration is undone,
// leaving no update entry without a device.
uint32_t znolDeviceStartup(const ZnolDeviceParam* param) {
    const ZnolModuleParam module{0, nullptr, DeviceUpdate};
    uint32_t r = znolRegisterModule(ZNOL_MODULE_DEVICE, 0, &module);
    // znolRegisterModule has already recorded this code as the last error.
    if (r != ZNOL_OK) return r;
    r = DeviceStartupRecord(param);
    if (r != ZNOL_OK) {
        znolUnregisterModule(ZNOL_MODULE_DEVICE);
        return znolFail(r);
    }
    return ZNOL_OK;
}

uint32_t znolDeviceCleanup() {
    if (!g_device) return znolFail(ZNOL_ERR_DEV_NOT_STARTED);
    znolFree(g_device);
    g_device = nullptr;
    znolUnregisterModule(ZNOL_MODULE_DEVICE);
    return ZNOL_OK;
}

uint32_t znolDeviceOpen(uint32_t /*argument*/) {
    if (!g_device) return znolFail(ZNOL_ERR_DEV_NOT_STARTED);
    // Success means that event 1 is queued; the callback hears of it at the next znolUpdate.
    const uint32_t r = g_device->ops->open();
    return r == ZNOL_OK ? r : znolFail(r);
}

uint32_t znolDeviceClose() {
    if (!g_device) return znolFail(ZNOL_ERR_DEV_NOT_STARTED);
    const uint32_t r = g_device->ops->close();
    return r == ZNOL_OK ? r : znolFail(r);
}
