// The duel window on the headless display with the test cards, the duel's
// picture sets and two male leaders (the pair's pictures 464-467, movie 9):
// opened by Open, released when the test ends; Timed measures a call on the
// virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "battle/duel/DuelScreens.h"
#include "battle/screen/duel/DuelWindow.h"
#include "tests/battle/DuelKit.h"
#include "tests/battle/screen/windows/WindowKit.h"

namespace duel_window_fixture {

class DuelWindowFixture : public WidgetHarness {
protected:
    // lastHelpImage: the end of set 83's run (828 alone, or up to 849 for the help's notice).
    explicit DuelWindowFixture(int32_t lastHelpImage = 828) : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        images.AddSet(87, 1174, wkit::ImageRun(1174, 1217, 60, 76));
        images.AddSet(208, 3894, wkit::ImageRun(3894, 3925, 64, 58));
        images.AddSet(83, 828, wkit::ImageRun(828, lastHelpImage, 76, 64));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        battle::screen::CDuelWindow::ResetHelpShown();
        setup.sideA = 0;
        setup.strikeFactor = 3;
        setup.cards = &cards;
        setup.leader[0] = {10, -1, 0, 0, 93, 3, "Kuroda", "Kuroda"};
        setup.leader[1] = {11, -1, 0, 0, 88, 20, "Mizuno", "Mizuno"};
    }
    ~DuelWindowFixture() override {
        if (window) window->Release();
        window.reset();
        display_.SetTopView(nullptr);
    }
    void Open() {
        window = std::make_unique<battle::screen::CDuelWindow>(setup);
        ASSERT_TRUE(window->Build());
        window->RunOpening();
    }
    // Milliseconds a call takes on the virtual clock.
    template <class F>
    uint32_t Timed(F&& f) {
        const uint32_t start = Now();
        f();
        return Now() - start;
    }

    battle::DuelCardTable cards = dkit::TestCards();
    battle::DuelWindowSetup setup;
    WidgetImageFolder images;
    CView root;
    std::unique_ptr<battle::screen::CDuelWindow> window;
};

}  // namespace duel_window_fixture
