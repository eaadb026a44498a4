// Control ids and the modal wait, driven through the headless input queue and the
// virtual clock.
#include <functional>

#include "graphics/view/View.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/ControlId.h"

namespace {

TEST(ControlIdTest, EncodeAndDecode) {
    struct Case {
        uint32_t id;
        uint32_t group;
        int32_t index;
    };
    const Case cases[] = {
        {MakeControlIdOfIndex(10060, 0), 10060, 0},
        {MakeControlIdOfIndex(10060, 0), 10061, -1},
        {MakeControlId(5, 2, 0), 5, -1},           // a sub-index byte is set
        {MakeControlIdOfIndex(7, 254), 7, 254},
        {MakeControlIdOfIndex(7, 255), 7, -1},     // 255 carries into the sub-index byte
        {(7u << 16) + 0u, 7, 255},                 // low byte 0
        {MakeControlIdOfIndex(0xFFFF, 3), 0xFFFF, 3},
        {MakeControlIdOfIndex(0xFFFF, 3), 0xFFFE, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeControlIndex(c.id, c.group), c.index) << std::hex << c.id;
    EXPECT_EQ(MakeControlIdOfIndex(10060, 0), (10060u << 16) + 1);
    EXPECT_EQ(MakeControlId(5, 2, 0), (5u << 16) + 0x103);
    EXPECT_EQ(MakeControlIdOfIndex(7, 255), (7u << 16) + 0x100);
    EXPECT_EQ(MakeControlIdOfIndex(0xFFFF, 0), 0xFFFF0001u);
    EXPECT_EQ(GetControlIndex(10060, MakeControlIdOfIndex(10060, 9)), 9);
}

// A top view that runs one queued action per frame.
class Actor : public CView {
public:
    using CView::CView;
    std::vector<std::function<void()>> actions;
    void OnFrame(uint32_t ms) override {
        if (!actions.empty()) {
            auto f = std::move(actions.front());
            actions.erase(actions.begin());
            f();
        }
        CView::OnFrame(ms);
    }
};

// A view that answers a press by storing a result.
class Answering : public CView {
public:
    using CView::CView;
    int32_t answer = 0;
    int presses = 0;
    void OnLButtonDown(VxPoint) override {
        ++presses;
        ModalResult = answer;
    }
};

class ModalWaitTest : public WidgetHarness {
protected:
    ModalWaitTest() : actor({0, 0, kW, kH}, 0, nullptr, nullptr) { display_.SetTopView(&actor); }
    Actor actor;
};

TEST_F(ModalWaitTest, HandlersEndTheWait) {
    actor.actions = {[] {}, [] { ModalResult = 0; }};
    EXPECT_EQ(WaitModalResult(0), 0);
    actor.actions = {[] { ModalAbort = 1; }};
    EXPECT_EQ(WaitModalResult(0), -1);
    actor.actions = {[] {
        ModalResult = 3;
        ModalAbort = 1;
    }};
    EXPECT_EQ(WaitModalResult(0), 3);
    EXPECT_EQ(ModalResult, -1);  // the state before the waits is back
    EXPECT_EQ(ModalAbort, 0);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(ModalWaitTest, NestedWaitsReturnTheirOwnAnswers) {
    std::vector<int32_t> results(13, -2);
    std::function<int32_t(int)> level = [&](int d) {
        actor.actions.push_back([&, d] {
            if (d < 12) results[static_cast<size_t>(d + 1)] = level(d + 1);
            ModalResult = 100 + d;
        });
        return WaitModalResult(0);
    };
    results[1] = level(1);
    for (int d = 1; d <= 12; ++d) EXPECT_EQ(results[static_cast<size_t>(d)], 100 + d) << "depth " << d;
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(ModalWaitTest, RunawayNestingIsRefused) {
    int deepest = 0;
    std::function<int32_t(int)> level = [&](int d) {
        deepest = std::max(deepest, d);
        actor.actions.push_back([&, d] {
            const int32_t inner = level(d + 1);
            ModalResult = inner == -1 ? d : inner;
        });
        return WaitModalResult(0);
    };
    EXPECT_EQ(level(1), kModalRunawayDepth);  // the 65th wait returns -1 at once
    EXPECT_EQ(deepest, kModalRunawayDepth + 1);
}

TEST_F(ModalWaitTest, ButtonsUpHoldsTheAnswerUntilTheRelease) {
    Answering target({100, 100, 50, 50}, 1, &actor, nullptr);
    target.answer = 7;
    const uint32_t start = Now();
    ClickIn(100, 120, 120, /*holdMs=*/500);
    // The first frame drops what is queued now: the click comes later.
    EXPECT_EQ(WaitModalResult(1), 7);
    EXPECT_GE(Now() - start, 600u);
    EXPECT_EQ(target.presses, 1);

    // A deactivation ends the wait for the release.
    ClickIn(50, 120, 120, /*holdMs=*/5000);
    platform::Event off;
    off.type = platform::EventType::Deactivate;
    InjectIn(300, off);
    const uint32_t second = Now();
    EXPECT_EQ(WaitModalResult(1), 7);
    EXPECT_LT(Now() - second, 1000u);
    EXPECT_GE(Now() - second, 300u);
}

TEST_F(ModalWaitTest, InputQueuedBeforeTheWaitReachesNoView) {
    Answering target({100, 100, 50, 50}, 1, &actor, nullptr);
    target.answer = 1;
    ClickIn(0, 120, 120);
    actor.actions = {[] {}, [] {}, [] { ModalAbort = 1; }};
    EXPECT_EQ(WaitModalResult(0), -1);
    EXPECT_EQ(target.presses, 0);
    // Input arriving during the wait is delivered.
    ClickIn(40, 120, 120);
    EXPECT_EQ(WaitModalResult(0), 1);
    EXPECT_EQ(target.presses, 1);
}

TEST_F(ModalWaitTest, QuittingGivesMinusOneAtEveryLevel) {
    Answering target({100, 100, 50, 50}, 1, &actor, nullptr);
    target.answer = 5;
    int32_t inner = -2;
    actor.actions = {[&] {
        // The inner answer and the close request arrive in the same frame.
        ClickIn(40, 120, 120);
        platform::Event close;
        close.type = platform::EventType::CloseRequest;
        InjectIn(40, close);
        inner = WaitModalResult(0);
    }};
    EXPECT_EQ(WaitModalResult(0), -1);
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(ModalResult, -1);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(ModalWaitTest, ANeverEndingWaitRunsIntoTheFrameBudget) {
    SetFrameBudget(50);
    EXPECT_EQ(WaitModalResult(1), -1);
    EXPECT_TRUE(IsQuitting());
}

TEST_F(ModalWaitTest, ButtonsUpEndsWithoutAWindowOrOnAQueuedClose) {
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 5, 5));
    window_.RequestClose();
    WaitMouseButtonsUp();  // returns: a close request is queued
    EXPECT_TRUE(window_.IsKeyDown(platform::vk::LButton));
    SetMainWindowUnowned(nullptr);
    WaitMouseButtonsUp();  // no main window
    SetMainWindowUnowned(&window_);
}

}  // namespace
