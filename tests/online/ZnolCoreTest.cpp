// The library core: start-up, modules, the last-error record and the device layer.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "online/net/Znol.h"
#include "online/net/ZnolNet.h"

using namespace net_test;

namespace {

// Counts device events by number. Its address also serves as the user pointer at start-up. The
// counts outlive a test, so a test that reads them must clear them first.
int g_deviceEvents[4];
int DeviceCallback(int event, uint32_t, const void*) {
    // The range check keeps an unexpected event number from writing outside the array.
    if (event >= 0 && event < 4) ++g_deviceEvents[event];
    return 0;
}

// The values differ from those of the second start-up in the first test, so an overwritten one
// would show there.
ZnolStartupParam StartParam() { return ZnolStartupParam{TestAlloc, TestFree, 0xFFFFFFFFu, 7, &g_deviceEvents}; }

int g_updates[3];
void UpdateA() { ++g_updates[0]; }
// Gives 11 when A has run once before it, but 1 when B runs first, so one number proves the order.
void UpdateB() { g_updates[1] = g_updates[0] * 10 + 1; }  // records that A ran first

// Each test starts with an empty error record and must end without a live block. Tests start the
// library themselves, because some need it stopped.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStats();
        // Both parts must be taken: a system error left by an earlier test would keep later error
        // codes from being stored.
        znolTakeLastSystemError();
        znolTakeLastError();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early with the library still running. Cleaning up here
        // stops that failure from spreading to the next test.
        if (znolIsStarted()) znolCleanup();
        EXPECT_EQ(LiveBlocks(), 0);
    }
};

}  // namespace

TEST_F(CoreTest, SecondStartupIsRefusedAndKeepsTheFirstState) {
    const ZnolStartupParam sp = StartParam();
    ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
    // Valid arguments, so the refusal can only come from the library already running.
    ZnolStartupParam other{TestAlloc, TestFree, 1, 2, nullptr};
    EXPECT_EQ(znolStartup(&other), ZNOL_ERR_ALREADY_STARTED);
    EXPECT_EQ(znolGetUserPointer(), &g_deviceEvents);
    EXPECT_EQ(znolGetValue0(), 0xFFFFFFFFu);
    EXPECT_EQ(znolGetValue1(), 7u);
    EXPECT_EQ(znolGetSpareWord(), 6u);
    EXPECT_NE(znolFindModule(ZNOL_MODULE_CORE), nullptr);
    EXPECT_EQ(znolCleanup(), ZNOL_OK);
    // The refused second start-up did not add a level to undo: one cleanup is enough and the next
    // finds nothing started.
    EXPECT_EQ(znolCleanup(), ZNOL_ERR_NOT_STARTED);
}

TEST_F(CoreTest, StartupArgumentsAreChecked) {
    EXPECT_EQ(znolStartup(nullptr), ZNOL_ERR_BAD_STARTUP_ARG);
    ZnolStartupParam noAlloc{nullptr, TestFree, 0, 0, nullptr};
    EXPECT_EQ(znolStartup(&noAlloc), ZNOL_ERR_BAD_STARTUP_ARG);
    ZnolStartupParam noFree{TestAlloc, nullptr, 0, 0, nullptr};
    EXPECT_EQ(znolStartup(&noFree), ZNOL_ERR_BAD_STARTUP_ARG);
    EXPECT_FALSE(znolIsStarted());
}

// Modules are keyed by their number. Registering B under a number already in use fails and leaves
// A in place, as the update below shows.
TEST_F(CoreTest, ModulesRegisterOnceAndUpdateInOrder) {
    const ZnolStartupParam sp = StartParam();
    ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
    const ZnolModuleParam a{0, nullptr, UpdateA};
    const ZnolModuleParam b{0, nullptr, UpdateB};
    g_updates[0] = g_updates[1] = 0;
    EXPECT_EQ(znolRegisterModule(ZNOL_MODULE_NET, 0, &a), ZNOL_OK);
    EXPECT_EQ(znolRegisterModule(ZNOL_MODULE_NET, 0, &b), ZNOL_ERR_MODULE_EXISTS);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_MODULE_EXISTS);
    // The same callback is accepted under a free number, so the number alone decides what counts
    // as a duplicate.
    EXPECT_EQ(znolRegisterModule(77, 0, &b), ZNOL_OK);
    znolUpdate();
    EXPECT_EQ(g_updates[0], 1);
    // A set its counter to 1, so B stored 1 * 10 + 1. Modules are updated in the order they were
    // registered.
    EXPECT_EQ(g_updates[1], 11);
    EXPECT_EQ(znolUnregisterModule(1234), ZNOL_ERR_MODULE_UNKNOWN);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_MODULE_UNKNOWN);
    EXPECT_EQ(znolUnregisterModule(ZNOL_MODULE_NET), ZNOL_OK);
    EXPECT_EQ(znolFindModule(ZNOL_MODULE_NET), nullptr);
    znolUpdate();
    EXPECT_EQ(g_updates[0], 1);  // gone from the list
    EXPECT_EQ(znolCleanup(), ZNOL_OK);  // frees the node of module 77 too
}

TEST_F(CoreTest, AllocRefusesZeroArguments) {
    const ZnolStartupParam sp = StartParam();
    ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
    // A zero in either argument is refused with a null pointer instead of an empty block.
    EXPECT_EQ(znolAlloc(0, 16), nullptr);
    EXPECT_EQ(znolAlloc(16, 0), nullptr);
    void* p = znolAlloc(16, 100);
    ASSERT_NE(p, nullptr);
    znolFree(p);
}

// Runs without a start-up, since the error record works before the library is started. The first
// system failure is kept, and later errors do not replace it until its system number is taken.
TEST_F(CoreTest, SystemErrorStaysUntilTaken) {
    znolSetLastErrorEx(ZNOL_ERR_NET_SYSTEM, 111);
    znolSetLastError(ZNOL_ERR_NET_BAD_ARG);            // a plain argument failure later
    znolSetLastErrorEx(ZNOL_ERR_NET_BIND, 98);          // and another system failure
    EXPECT_EQ(znolGetLastError(), ZNOL_ERR_NET_SYSTEM);
    EXPECT_EQ(znolGetLastSystemError(), 111u);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_SYSTEM);
    // Taking the code clears only the code. The system number 111 stays until it is taken by its
    // own call.
    EXPECT_EQ(znolGetLastError(), 0u);
    EXPECT_EQ(znolTakeLastSystemError(), 111u);
    znolSetLastError(ZNOL_ERR_NET_BAD_ARG);
    EXPECT_EQ(znolGetLastError(), ZNOL_ERR_NET_BAD_ARG);  // stored again once the system error was taken
    // The forced variant overwrites even a stored system error, so of two forced ones the last
    // remains: 104, not 32.
    znolSetLastErrorForce(ZNOL_ERR_NET_SEND, 32);
    znolSetLastErrorForce(ZNOL_ERR_NET_RECV, 104);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_RECV);
    EXPECT_EQ(znolTakeLastSystemError(), 104u);
}

TEST_F(CoreTest, DeviceOpenIsReportedOnceAtTheNextUpdate) {
    const ZnolStartupParam sp = StartParam();
    ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
    // The core is running, but the device layer has its own start-up and reports its own error
    // before that.
    EXPECT_EQ(znolDeviceOpen(0), ZNOL_ERR_DEV_NOT_STARTED);
    EXPECT_EQ(znolDeviceCleanup(), ZNOL_ERR_DEV_NOT_STARTED);
    const ZnolDeviceParam none{nullptr, 20, 0};
    EXPECT_EQ(znolDeviceStartup(&none), ZNOL_ERR_DEV_BAD_ARG);
    EXPECT_EQ(znolFindModule(ZNOL_MODULE_DEVICE), nullptr);  // unregistered again
    const ZnolDeviceParam dp{DeviceCallback, 20, 0};
    ASSERT_EQ(znolDeviceStartup(&dp), ZNOL_OK);
    std::fill(std::begin(g_deviceEvents), std::end(g_deviceEvents), 0);
    EXPECT_EQ(znolDeviceOpen(0), ZNOL_OK);
    // Opening only records the event. The callback runs from znolUpdate, not from inside the open
    // call.
    EXPECT_EQ(g_deviceEvents[1], 0);
    znolUpdate();
    EXPECT_EQ(g_deviceEvents[1], 1);
    znolUpdate();
    znolUpdate();
    EXPECT_EQ(g_deviceEvents[1], 1);
    // One pending slot: a close before the next update replaces an open.
    EXPECT_EQ(znolDeviceOpen(0), ZNOL_OK);
    EXPECT_EQ(znolDeviceClose(), ZNOL_OK);
    znolUpdate();
    // The count stays at 1, so the second open was dropped and only the close was reported.
    EXPECT_EQ(g_deviceEvents[1], 1);
    EXPECT_EQ(g_deviceEvents[2], 1);
    EXPECT_EQ(znolDeviceCleanup(), ZNOL_OK);
    EXPECT_EQ(znolFindModule(ZNOL_MODULE_DEVICE), nullptr);
}

// Every allocation of the program's start-up order (core, device, net) fails
// in turn: each failure is returned and no block stays behind.
TEST_F(CoreTest, FailingEachStartupAllocationLeavesNoBlock) {
    // Count the allocations of a whole start-up first.
    ResetStats();
    const ZnolStartupParam sp = StartParam();
    const ZnolDeviceParam dp{DeviceCallback, 20, 0};
    const ZnolNetParam np{Recorder::Callback, 3, -1, 0};
    ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
    ASSERT_EQ(znolDeviceStartup(&dp), ZNOL_OK);
    ASSERT_EQ(znolNetStartup(&np), ZNOL_OK);
    // Read before the cleanups, so it covers exactly the start-up calls that the loop below makes
    // fail.
    const int total = Stats().calls.load();
    ASSERT_GE(total, 5);
    // Cleanup runs in the reverse order of start-up: net, device, then the core they are
    // registered with.
    EXPECT_EQ(znolNetCleanup(), ZNOL_OK);
    EXPECT_EQ(znolDeviceCleanup(), ZNOL_OK);
    EXPECT_EQ(znolCleanup(), ZNOL_OK);
    EXPECT_EQ(LiveBlocks(), 0);

    // Allocations are counted from 1, and the last k makes the final one fail, so each step of the
    // start-up is hit once.
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(k);
        ResetStats();
        Stats().failAt = k;
        uint32_t failed = ZNOL_OK;
        uint32_t r = znolStartup(&sp);
        if (r != ZNOL_OK) failed = r;
        // The first failure skips the later stages, so failed keeps the code of the stage that ran
        // out of memory.
        if (!failed && (r = znolDeviceStartup(&dp)) != ZNOL_OK) failed = r;
        if (!failed && (r = znolNetStartup(&np)) != ZNOL_OK) failed = r;
        EXPECT_TRUE(failed == ZNOL_ERR_NO_MEMORY || failed == ZNOL_ERR_DEV_NO_MEMORY ||
                    failed == ZNOL_ERR_NET_NO_MEMORY)
            << std::hex << failed;
        // Net starts last, so it was either not reached or is the stage that failed. In both cases
        // its module must not stay registered.
        EXPECT_EQ(znolFindModule(ZNOL_MODULE_NET), nullptr);
        // What needs undoing depends on k. If the core failed, nothing is running; if the device
        // layer failed, only the core is; if net failed, both are.
        if (znolIsStarted()) {
            if (znolFindModule(ZNOL_MODULE_DEVICE)) {
                EXPECT_EQ(znolDeviceCleanup(), ZNOL_OK);
            }
            EXPECT_EQ(znolCleanup(), ZNOL_OK);
        }
        EXPECT_EQ(LiveBlocks(), 0);
    }
}

TEST_F(CoreTest, NetStartupChecksItsArguments) {
    const ZnolStartupParam sp = StartParam();
    ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
    EXPECT_EQ(znolNetCleanup(), ZNOL_ERR_NET_NOT_STARTED);
    const ZnolNetParam noCallback{nullptr, 3, -1, 0};
    EXPECT_EQ(znolNetStartup(&noCallback), ZNOL_ERR_NET_BAD_ARG);
    const ZnolNetParam noSockets{Recorder::Callback, 0, -1, 0};
    EXPECT_EQ(znolNetStartup(&noSockets), ZNOL_ERR_NET_BAD_ARG);
    EXPECT_EQ(znolFindModule(ZNOL_MODULE_NET), nullptr);
    const ZnolNetParam ok{Recorder::Callback, 3, 99, 0};
    ASSERT_EQ(znolNetStartup(&ok), ZNOL_OK);
    // The duplicate is caught by the module table, hence the core's error code and not one of
    // net's. The first start-up stays valid, and the cleanup below succeeds.
    EXPECT_EQ(znolNetStartup(&ok), ZNOL_ERR_MODULE_EXISTS);
    EXPECT_EQ(znolNetCleanup(), ZNOL_OK);
    EXPECT_EQ(znolNetCleanup(), ZNOL_ERR_NET_NOT_STARTED);
}
