// The popups over the units: the digits of a number and their anchor, the
// stat icons a tactic's changes show, the one-at-a-time queue and its full
// ring, the pool's rings, the motion of a popup and the release of them all.
#include <gtest/gtest.h>

#include "battle/screen/effects/BattlePopups.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen::test {
namespace {

// Popups move by the milliseconds passed to Update or Advance, so the tests step time by hand.
// PopupQueue is not part of the fixture: each test that needs one makes its own and calls Init
// before using it.
class BattlePopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(digits.Create(100, 16, &heap));
        ASSERT_TRUE(icons.Create(20 * 16, 16, &heap));
        pool.SetScreen(&screen);
        BuildDigitStrip(strip, &digits, {0, 0}, 1200, 20);
        std::array<CVexorSurface*, kStatIcons> images{};
        std::array<VxRect, kStatIcons> rects{};
        for (int32_t k = 0; k < kStatIcons; ++k) {
            images[static_cast<size_t>(k)] = &icons;
            // Icon k starts at x = 16 * k, which lets IconOf turn a source rectangle back into its
            // index: x = 176 gives icon 11.
            rects[static_cast<size_t>(k)] = {16 * k, 0, 16, 16};
        }
        // The -24 is the travel in pixels: TheMotionRisesHoldsAndFades sees icon 0 end 24 px up
        // and icon 1 end 24 px down.
        BuildStatIconSet(set, images, rects, 0, -24);
    }
    // Runs after the test body's locals are gone, a PopupQueue included, so whatever is still
    // running has to be ended through the pool alone.
    void TearDown() override { pool.ReleaseAll(); }
    // The digit a popup shows (its source rectangle's column).
    static int32_t DigitOf(const CPopupEffect& e) { return e.Sprite().SourceRect().x / kDigitW; }
    // Which stat icon a popup shows.
    static int32_t IconOf(const CPopupEffect& e) { return e.Sprite().SourceRect().x / 16; }

    // The order of these members matters, as they are destroyed from last to first: the pool goes
    // before the screen it was given, and the surfaces before the heap they were created with.
    zngl::CHeapAllocator heap;
    CVexorSurface digits, icons;
    CVexorSpriteScreen screen{nullptr, 1024, 576};
    PopupEffectPool pool;
    DigitStrip strip;
    StatIconSet set;
};

TEST_F(BattlePopupsTest, ANumberStartsItsDigitsAnchoredOnTheMiddleOne) {
    CPopupEffect* anchor = ShowNumber(pool, strip, 1234, {300, 200}, 0);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(pool.RunningCount(), 4);
    // The anchor is the digit at index count / 2 from the right: 1234 has four digits, so index 2,
    // which is the 2. The others stand 8 px apart around it, at x = 300 + 8 * (2 - index), so the
    // 4 at index 0 is at 316.
    EXPECT_EQ(DigitOf(*anchor), 2);  // the third digit from the right
    EXPECT_EQ(anchor->Position().x, 300);
    EXPECT_FALSE(anchor->HasAnchor());
    // The ring holds them in start order: the anchor, then digits 0, 1 and 3.
    const struct {
        int32_t digit, x;
    } want[] = {{4, 316}, {3, 308}, {1, 292}};
    // Find the three other digits by position.
    int32_t found = 0;
    for (const auto& w : want) {
        CPopupEffect* probe = nullptr;
        // Walking on from the anchor's address works because the pool is fresh and the four digits
        // lie side by side in its storage.
        for (CPopupEffect* c = anchor; c < anchor + 4; ++c)
            if (c->IsRunning() && c->Position().x == w.x) probe = c;
        ASSERT_NE(probe, nullptr) << w.x;
        EXPECT_EQ(DigitOf(*probe), w.digit);
        EXPECT_TRUE(probe->HasAnchor());
        ++found;
    }
    EXPECT_EQ(found, 3);
    // The digits follow the anchor and stop with it.
    anchor->SetPosition({400, 100});
    pool.Update(10);
    for (CPopupEffect* c = anchor + 1; c < anchor + 4; ++c) EXPECT_EQ(c->Position().y, 100);
    // Only the anchor is stopped; the one update after it must end the other three digits.
    anchor->Stop();
    pool.Update(10);
    EXPECT_EQ(pool.RunningCount(), 0);
}

TEST_F(BattlePopupsTest, NumbersOfAnySizeShowAtMostTenDigits) {
    struct Case {
        int64_t value;
        int32_t digits, middle;
    };
    // The sign is not drawn, so -56 has two digits. Longer values keep their lowest ten:
    // 12345678901 shows 2345678901, whose index 5 from the right is 6. INT64_MIN has no positive
    // counterpart in int64_t, so a plain negation would overflow.
    const Case cases[] = {{0, 1, 0}, {7, 1, 7}, {-56, 2, 5}, {12345678901LL, 10, 6}, {INT64_MIN, 10, 7}};
    for (const Case& c : cases) {
        CPopupEffect* a = ShowNumber(pool, strip, c.value, {100, 100}, 0);
        ASSERT_NE(a, nullptr) << c.value;
        EXPECT_EQ(pool.RunningCount(), c.digits) << c.value;
        EXPECT_EQ(DigitOf(*a), c.middle) << c.value;
        // Empties the ring so that the next case's count starts from zero.
        pool.ReleaseAll();
    }
}

TEST_F(BattlePopupsTest, TheMotionRisesHoldsAndFades) {
    const PopupDescriptor& rising = set[0];
    const PopupDescriptor& sinking = set[1];
    EXPECT_EQ(CPopupEffect::OffsetAt(rising, 100).y, 0);
    EXPECT_EQ(CPopupEffect::OffsetAt(rising, 400).y, -12);
    EXPECT_EQ(CPopupEffect::OffsetAt(rising, 600).y, -24);
    EXPECT_EQ(CPopupEffect::OffsetAt(rising, 1300).y, -24);
    EXPECT_EQ(CPopupEffect::OffsetAt(sinking, 600).y, 24);
    EXPECT_EQ(CPopupEffect::AlphaAt(rising, 1000), 255);
    // Halfway through the fade from 1000 to 1400 ms the opacity is 127.5, and 128 is expected.
    EXPECT_EQ(CPopupEffect::AlphaAt(rising, 1200), 128);
    EXPECT_EQ(CPopupEffect::AlphaAt(rising, 1400), 0);
    // A popup ends at its period.
    CPopupEffect* e = StartPopup(pool, rising, {50, 50}, 0);
    ASSERT_NE(e, nullptr);
    e->Advance(1399);
    EXPECT_TRUE(e->IsRunning());
    // 50 is the start position, 24 the finished rise and 8 half the icon's height of 16.
    EXPECT_EQ(e->Sprite().Rect().y, 50 - 24 - 8);
    // The period is 1400 ms: at 1399 the popup still runs, and the next millisecond ends it, which
    // Advance reports as -1.
    EXPECT_EQ(e->Advance(1), -1);
    EXPECT_FALSE(e->IsRunning());
}

// An icon's index is twice its pair, plus one when the value is lowered: pair 5 lowered gives 2 *
// 5 + 1 = 11. Fields left at their defaults show no icon.
TEST_F(BattlePopupsTest, TwoRaisedAndOneLoweredQueueThreeIcons16PxApart) {
    TacticStatChanges c;
    c.defence = 5;        // pair 1: icon 2
    c.speedFactor = 12;   // pair 3: icon 6
    c.intelligence = -3;  // pair 5: icon 11
    PopupQueue q;
    q.Init();
    ASSERT_EQ(QueueStatPopups(pool, {200, 300}, set, c, 2, q, 0), 3);
    EXPECT_EQ(q.Queued(), 3);
    // Shown one at a time, in icon order; each started 16 px above the one before.
    const int32_t want[] = {2, 6, 11};
    for (int32_t i = 0; i < 3; ++i) {
        // A step of 0 ms is enough to bring out the next popup.
        q.Update({200, 300}, 0, 255);
        ASSERT_NE(q.Shown(), nullptr);
        EXPECT_EQ(IconOf(*q.Shown()), want[i]);
        EXPECT_EQ(q.Shown()->Sprite().Colour(), CEffectAnime::kTints[2]);
        // Popups still waiting in the queue count as running, so the count falls by one per icon
        // shown: 3, 2, 1.
        EXPECT_EQ(pool.RunningCount(), 3 - i);
        q.Update({200, 300}, 1400, 255);  // it ends
        EXPECT_EQ(q.Shown(), nullptr);
    }
    EXPECT_EQ(pool.RunningCount(), 0);
}

TEST_F(BattlePopupsTest, StartPositionsStep16PixelsUp) {
    TacticStatChanges c;
    c.attack = 1, c.war = 2, c.rateFactor = 14;
    PopupQueue q;
    q.Init();
    ASSERT_EQ(QueueStatPopups(pool, {200, 300}, set, c, 0, q, 0), 3);
    // Hides the fixture's surface of the same name within this test.
    const int32_t icons[] = {0, 8, 16};
    for (int32_t i = 0; i < 3; ++i) {
        const CPopupEffect* e = q.QueuedAt(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(IconOf(*e), icons[i]);
        EXPECT_EQ(e->Position().x, 200);
        EXPECT_EQ(e->Position().y, 300 - 16 * i);
        EXPECT_FALSE(e->Sprite().IsVisible());
    }
    EXPECT_EQ(q.QueuedAt(3), nullptr);
    q.ReleaseAll();
}

TEST_F(BattlePopupsTest, TheAttackBaseBonusDecidesTheFirstThreePairs) {
    struct Case {
        int32_t attackBase, attack, defence, siege;
        std::vector<int32_t> want;
    };
    // A non-zero attackBase decides all three pairs by its sign, whatever their own values: 5 with
    // attack -3 still gives the raised icons 0, 2 and 4. At zero each pair follows its own sign,
    // and a zero value shows nothing.
    const Case cases[] = {
        {5, -3, 0, 0, {0, 2, 4}},
        {-5, 3, 3, 3, {1, 3, 5}},
        {0, 3, -2, 0, {0, 3}},
        {0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        TacticStatChanges t;
        t.attackBase = c.attackBase, t.attack = c.attack, t.defence = c.defence, t.siege = c.siege;
        std::array<int32_t, 10> icons{};
        const int32_t n = StatIconsFor(t, icons);
        // Must stop the test on a mismatch, because the loop below indexes c.want up to n.
        ASSERT_EQ(n, static_cast<int32_t>(c.want.size())) << c.attackBase;
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(icons[static_cast<size_t>(i)], c.want[static_cast<size_t>(i)]);
    }
    // The neutral factors are 10: 9 lowers, 11 raises.
    TacticStatChanges f;
    f.gaugeFactor = 9, f.rateFactor = 11;
    std::array<int32_t, 10> icons{};
    ASSERT_EQ(StatIconsFor(f, icons), 2);
    EXPECT_EQ(icons[0], 13);
    EXPECT_EQ(icons[1], 16);
}

TEST_F(BattlePopupsTest, AUnitShowsItsPopupsOneAtATime) {
    PopupQueue q;
    q.Init();
    CPopupEffect* a = StartPopup(pool, set[0], {0, 0}, 0);
    CPopupEffect* b = StartPopup(pool, set[2], {0, 0}, 0);
    ASSERT_TRUE(q.Push(a));
    ASSERT_TRUE(q.Push(b));
    EXPECT_FALSE(a->Sprite().IsVisible());
    EXPECT_FALSE(b->Sprite().IsVisible());
    q.Update({40, 60}, 100, 200);
    EXPECT_EQ(q.Shown(), a);
    EXPECT_TRUE(a->Sprite().IsVisible());
    EXPECT_FALSE(b->Sprite().IsVisible());
    EXPECT_EQ(a->Position().x, 40);
    EXPECT_EQ(a->Sprite().Alpha(), 200);  // the unit's opacity
    // The pool leaves queued popups to their queue.
    pool.Update(5000);
    EXPECT_TRUE(a->IsRunning());
    EXPECT_TRUE(b->IsRunning());
    // 100 + 1300 reaches the 1400 ms period exactly, so the pool's 5000 ms were not counted. The
    // next popup appears only at the following update, not in the one that ends this one.
    q.Update({40, 60}, 1300, 255);
    EXPECT_EQ(q.Shown(), nullptr);
    q.Update({40, 60}, 10, 255);
    EXPECT_EQ(q.Shown(), b);
    q.ReleaseAll();
    EXPECT_EQ(pool.RunningCount(), 0);
    EXPECT_EQ(q.Queued(), 0);
}

TEST_F(BattlePopupsTest, AFullQueueDropsTheNewest) {
    PopupQueue q;
    q.Init();
    PopupDescriptor d = set[0];
    // Declared after q and so destroyed before it; the queue has to release its popups while this
    // pool still exists.
    PopupEffectPool big;
    for (int32_t i = 0; i < PopupQueue::kRing; ++i) {
        // Alternates between two rings, so that each takes only half of the popups needed to fill
        // the queue.
        d.ring = i % 2;
        CPopupEffect* e = big.StartEffectFromDescriptor(d, {0, 0}, 0);
        ASSERT_NE(e, nullptr) << i;
        ASSERT_TRUE(q.Push(e));
    }
    CPopupEffect* extra = pool.StartEffectFromDescriptor(set[1], {0, 0}, 0);
    ASSERT_NE(extra, nullptr);
    // A refused popup is ended by Push itself, so the caller has nothing left to release.
    EXPECT_FALSE(q.Push(extra));
    EXPECT_FALSE(extra->IsRunning());  // released
    EXPECT_EQ(q.Queued(), PopupQueue::kRing);
    q.ReleaseAll();
    EXPECT_EQ(big.RunningCount(), 0);
}

TEST_F(BattlePopupsTest, AFullRingOrAQuickBattleStartsNothing) {
    for (int32_t i = 0; i < PopupEffectPool::kRingSize; ++i) ASSERT_NE(StartPopup(pool, set[0], {0, 0}, 0), nullptr);
    EXPECT_EQ(StartPopup(pool, set[0], {0, 0}, 0), nullptr);
    EXPECT_NE(StartPopup(pool, strip[3], {0, 0}, 0), nullptr);  // the digits' ring is its own
    // With the rings empty again, the null results below come from the quick setting and not from
    // a full ring.
    pool.ReleaseAll();
    pool.SetQuick(true);
    EXPECT_EQ(StartPopup(pool, set[0], {0, 0}, 0), nullptr);
    EXPECT_EQ(ShowNumber(pool, strip, 12, {0, 0}, 0), nullptr);
    pool.SetQuick(false);
    PopupDescriptor none;  // no picture
    EXPECT_EQ(StartPopup(pool, none, {0, 0}, 0), nullptr);
}

TEST(BattlePopupsLifeTest, ReleasingThePoolLeavesNoSprite) {
    CVexorSpriteScreen screen(nullptr, 640, 480);
    zngl::CHeapAllocator heap;
    CVexorSurface image;
    ASSERT_TRUE(image.Create(100, 16, &heap));
    {
        // The inner block ends the pool while the screen and the image still exist, so the sprite
        // count can be read after its destructor.
        PopupEffectPool pool;
        pool.SetScreen(&screen);
        DigitStrip strip;
        BuildDigitStrip(strip, &image, {0, 0}, 1000, 10);
        ShowNumber(pool, strip, 98765, {10, 10}, 0);
        EXPECT_EQ(screen.Count(), 5);
        pool.ReleaseAll();
        EXPECT_EQ(screen.Count(), 0);
        // These four digits are left running on purpose: the destructor alone has to take their
        // sprites off the screen.
        ShowNumber(pool, strip, 4321, {10, 10}, 0);
    }
    EXPECT_EQ(screen.Count(), 0);
}

}  // namespace
}  // namespace battle::screen::test
