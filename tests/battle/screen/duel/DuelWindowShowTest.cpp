// The duel window's timed sequences on the headless display and the virtual
// clock: the opening's band, an exchange's sounds and length (the life bar's
// min(750, 500 + 5d), silent and markerless at d = 0), the round winner's
// effect sound, the kind lamps' sounds with the three-kinds bonus pulsing
// until the next round start, the 5000 ms closing with the loser's portrait in
// sepia and the result picture of the pair, and no input during a sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/screen/duel/DuelShowTables.h"
#include "battle/screen/duel/DuelWindow.h"
#include "tests/battle/screen/duel/DuelWindowFixture.h"

namespace {

using namespace battle;
using namespace battle::screen;

// The pair's pictures 464-467; set 83 holds the help picture alone.
class DuelWindowShowTest : public duel_window_fixture::DuelWindowFixture {};

TEST_F(DuelWindowShowTest, TheOpeningOpensTheBandOverASecondAndShowsThePairsStill) {
    window = std::make_unique<CDuelWindow>(setup);
    ASSERT_TRUE(window->Build());
    EXPECT_EQ(window->PairIndex(), 3);
    EXPECT_EQ(window->ShownStill(), 464);
    const uint32_t ms = Timed([&] { window->RunOpening(); });
    EXPECT_GE(ms, 1000u);
    EXPECT_LE(ms, 1000u + 2 * kFrameMs);
    EXPECT_TRUE(window->LayoutSprite(kLayBand).IsVisible());
    EXPECT_EQ(window->LayoutSprite(kLayBand).Rect().h, 448);
    EXPECT_TRUE(window->ConfirmButton().IsShown());
    EXPECT_FALSE(window->LayoutSprite(kLayLifeMarker).IsVisible());
}

TEST_F(DuelWindowShowTest, AnExchangesSoundsAndLengthFollowTheLifeBar) {
    Open();
    struct Row {
        SingleCombatPlay a, b;
        int32_t lifeA, changeA, changeB;
        uint32_t barMs;
        bool winner, bar;
    };
    // Side A wins by 40 (the bar runs 700 ms), then a draw with no change (500 ms, silent).
    const Row rows[] = {{dkit::MakePlay(0, {9, 6}, kSpecialStrike), dkit::MakePlay(1, {4}), 140, 40, -40, 700, true, true},
                        {dkit::MakePlay(2, {5}), dkit::MakePlay(2, {5}), 140, 0, 0, 500, false, false}};
    for (const Row& r : rows) {
        ClearSounds();
        const uint32_t ms = Timed([&] { window->PresentExchange(r.a, r.b, r.lifeA, r.changeA, r.changeB); });
        // Cards fold 150 + 150, pause 500, panels slide 300, flip 150 + 150, winner 500, then the bar.
        const uint32_t expected = 150 + 150 + 500 + 300 + 150 + 150 + (r.winner ? 500 : 0) + r.barMs;
        EXPECT_GE(ms, expected);
        EXPECT_LE(ms, expected + 10 * kFrameMs);
        const std::vector<int> s = Sounds();
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(s[0] == 50 || s[0] == 51) << s[0];
        EXPECT_EQ(std::count(s.begin(), s.end(), kSoundRoundWinner), r.winner ? 1 : 0);
        EXPECT_EQ(std::count(s.begin(), s.end(), kLifeBarSound), r.bar ? 1 : 0);
        EXPECT_EQ(window->LifeBar().Value(), r.lifeA);
        EXPECT_FALSE(window->LayoutSprite(kLayLifeMarker).IsVisible());
    }
}

TEST_F(DuelWindowShowTest, NothingReactsDuringASequence) {
    Open();
    // A click on a move button in the middle of an exchange changes nothing.
    const VxRect r = window->MoveButton(0, 0).GetAbsoluteRect();
    ClickIn(400, r.x + r.w / 2, r.y + r.h / 2, 32);
    window->PresentExchange(dkit::MakePlay(0, {5}), dkit::MakePlay(1, {4}), 120, 20, -20);
    EXPECT_EQ(window->CurrentPlay().special, kNoCard);
    EXPECT_TRUE(window->HasFlag(kViewInput));
}

TEST_F(DuelWindowShowTest, LampsLightCompleteAndPulseUntilTheNextRoundStart) {
    Open();
    const std::array<DuelHand, 2> hands{};
    ClearSounds();
    // Side A has played kinds 0 and 1, side B kind 2.
    window->StartRound(hands, {0, 0}, {}, {{{1, 1, 0}, {0, 0, 1}}});
    EXPECT_EQ(Sounds(), (std::vector<int>{kSoundLampLit}));
    EXPECT_TRUE(window->LitLamp(0, 0).IsVisible());
    EXPECT_TRUE(window->LitLamp(1, 2).IsVisible());
    EXPECT_FALSE(window->LitLamp(0, 2).IsVisible());
    ClearSounds();
    // Side A completes its three kinds: 147, then the glow's 149; the lamps show the bonus.
    window->StartRound(hands, {0, 0}, {}, {{{1, 1, 1}, {0, 0, 1}}});
    EXPECT_EQ(Sounds(), (std::vector<int>{kSoundRoleComplete, kSoundBonusGlow}));
    EXPECT_TRUE(window->LampState().bonusLit[0]);
    EXPECT_FALSE(window->LampState().bonusLit[1]);
    EXPECT_TRUE(window->BonusRunning(0));
    // The bonus lamps pulse: 300 ms into the cycle they stand 1.25 times as large, half faded.
    for (uint32_t i = 0; i < 300 / kFrameMs; ++i) window->Tick(true);
    EXPECT_GT(window->BaseLamp(0, 1).Rect().w, kLampSize);
    EXPECT_LT(window->BaseLamp(0, 1).Alpha(), 255);
    // Nothing lit again for side B: no sound.
    ClearSounds();
    window->StartRound(hands, {0, 0}, {}, {{{1, 1, 1}, {0, 0, 1}}});
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(window->BonusRunning(0));
    EXPECT_FALSE(window->LitLamp(0, 0).IsVisible()) << "side A's lamps are gone after the bonus round";
    EXPECT_FALSE(window->BaseLamp(0, 1).IsVisible());
    EXPECT_TRUE(window->LitLamp(1, 2).IsVisible());
}

TEST_F(DuelWindowShowTest, TheClosingWaitsFiveSecondsWithTheLoserInSepia) {
    Open();
    struct Row {
        std::array<int32_t, 2> lives;
        int32_t picture;
        bool won;
    };
    const Row rows[] = {{{220, -20}, 466, true}, {{-5, 205}, 465, false}, {{100, 100}, 467, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        ClearSounds();
        CVexorSurface* faceA = window->LayoutSprite(kLayFaceA).OwnSurface();
        CVexorSurface* faceB = window->LayoutSprite(kLayFaceB).OwnSurface();
        ASSERT_TRUE(faceA && faceB);
        // Plain coloured faces: sepia makes a pure blue warm.
        faceA->FillRect({0, 0, faceA->width, faceA->height}, 0xFF0000FFu, 0);
        faceB->FillRect({0, 0, faceB->width, faceB->height}, 0xFF0000FFu, 0);
        const uint32_t ms = Timed([&] { window->RunClosing(r.lives); });
        EXPECT_GE(ms, 5000u);
        EXPECT_LE(ms, 5000u + 2 * kFrameMs);
        EXPECT_EQ(window->ShownStill(), r.picture);
        const std::vector<int> s = Sounds();
        EXPECT_EQ(std::count(s.begin(), s.end(), kSoundAWon), r.won ? 1 : 0);
        const bool sepiaA = (*faceA->PixelAt(4, 4) & 0xFF0000u) != 0, sepiaB = (*faceB->PixelAt(4, 4) & 0xFF0000u) != 0;
        EXPECT_EQ(sepiaA, r.lives[0] < r.lives[1]);
        EXPECT_EQ(sepiaB, r.lives[1] < r.lives[0]);
    }
}

TEST_F(DuelWindowShowTest, NoPairNoStill) {
    setup.leader[1].sex = 2;
    window = std::make_unique<CDuelWindow>(setup);
    ASSERT_TRUE(window->Build());
    EXPECT_EQ(window->PairIndex(), -1);
    EXPECT_EQ(window->ShownStill(), -1);
    window->RunOpening();
    window->RunClosing({150, 50});
    EXPECT_EQ(window->ShownStill(), -1);
}

}  // namespace

namespace {

TEST_F(DuelWindowShowTest, QuittingEndsEveryWaitOfASequence) {
    Open();
    // The program quits three frames into the exchange: the rest of it runs no further frames.
    SetFrameBudget(3);
    const uint32_t ms = Timed([&] { window->PresentExchange(dkit::MakePlay(0, {5}), dkit::MakePlay(1, {4}), 120, 20, -20); });
    EXPECT_TRUE(window->Quitting());
    EXPECT_LE(ms, 6 * kFrameMs);
    // The closing then shows nothing more and waits no longer.
    EXPECT_LE(Timed([&] { window->RunClosing({120, 80}); }), kFrameMs);
    SetFrameBudget(kFrameBudget);
}

}  // namespace
