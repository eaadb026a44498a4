// The strip engine: its index arithmetic against the floor-by-addition form, the clamp,
// wheel steps, drag gestures (axis drop, step limit, inertia), the 60 % approach and the
// jump, the tick sound, the button slots and priorities, selection, the hover id, taps,
// and bad input (no items, a far offset, an oversized pool).
#include <cstdlib>

#include "graphics/display/DisplayManager.h"
#include "tests/ui/pictures/PictureListFixture.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

using namespace pictest;

// The floor and the wrap by repeated addition, as the strip's rules state them.
int64_t LoopFloor(int64_t a, int64_t p) {
    // Counts the additions needed to reach zero or more and takes them off the quotient, because
    // C++ division rounds towards zero. For a = -1 and p = 97, one addition gives 96, and 96 / 97
    // - 1 = -1. The divisor p must be positive or the loop does not end.
    int64_t k = 0;
    while (a < 0) {
        a += p;
        ++k;
    }
    return a / p - k;
}
int64_t LoopWrap(int64_t x, int64_t m) {
    // A remainder by zero is undefined, so x comes back unchanged. Otherwise the result lies in 0
    // to m - 1: -1 over 8 becomes 7.
    if (m == 0) return x;
    while (x < 0) x += m;
    return x % m;
}

// A view that records the notifications reaching it.
class Recorder : public CView {
public:
    using CView::CView;
    // Stores a copy and passes nothing on. Used as the parent of a strip, it shows which
    // notifications the strip hands to its owner and with which ids.
    void OnEvent(const ViewNotification& n) override { events.push_back(n); }
    std::vector<ViewNotification> events;
};

class StripEngineTest : public PictureListFixture {
protected:
    // The four-picture strip of 96 x 96 over n items: pitch 97, B = 8, home 242 (n >= 4).
    std::unique_ptr<FlatStrip> Strip(int32_t n, int32_t limit = 1, int32_t visible = 4) {
        // The items must exist before the strip, which keeps pointing at them. Each call fills the
        // same array of the fixture again.
        MakeItems(n);
        return std::make_unique<FlatStrip>(VxPoint{100, 100}, n, items.empty() ? nullptr : items.data(), limit,
                                           visible, &root);
    }
    // A stack of 5 pictures in a 200 x 480 rectangle: pitch 160, B = 7, home 560.
    std::unique_ptr<FlatStack> Stack(int32_t n, int32_t limit = 1) {
        MakeItems(n);
        return std::make_unique<FlatStack>(VxRect{600, 40, 200, 480}, n, items.data(), limit, 5, &root);
    }
    int Ticks() const {
        int k = 0;
        // Adds one for each call that plays the tick itself, so other sounds do not disturb the
        // count.
        for (const auto& c : sound_.calls) k += c.name == "PlaySound" && c.a == CImageListBase::kTickSound;
        return k;
    }
    int Calls(const char* name) const {
        int k = 0;
        for (const auto& c : sound_.calls) k += c.name == name;
        return k;
    }
};

TEST_F(StripEngineTest, WrapAndFloorMatchTheAdditionForm) {
    EXPECT_EQ(CImageListBase::Wrap(-7, 0), -7) << "m = 0 leaves x";
    EXPECT_EQ(CImageListBase::Wrap(13, 0), 13);
    // The values sit on and next to the multiples of 97 and of 776, which is eight pitches,
    // because a wrong rounding of negative numbers shows at those edges.
    const int64_t xs[] = {-2000003, -776, -97, -1, 0, 1, 96, 97, 775, 776, 2000003};
    for (int64_t m : {1, 7, 8, 97, 776})
        for (int64_t x : xs) {
            EXPECT_EQ(CImageListBase::Wrap(x, m), LoopWrap(x, m)) << x << " " << m;
            EXPECT_EQ(CImageListBase::FloorDiv(x, m), LoopFloor(x, m)) << x << " " << m;
        }
    // A far offset is worked out at once (the addition form would loop a billion times).
    EXPECT_EQ(CImageListBase::FloorDiv(-97000000000LL - 1, 97), -1000000001);
    // One below an exact multiple: the floor goes down by one more and 96 is left over.
    EXPECT_EQ(CImageListBase::Wrap(-97000000000LL - 1, 97), 96);
}

TEST_F(StripEngineTest, IndexFunctionsOverItemCountsAndOffsets) {
    struct Case {
        int32_t n, visible, pos, top, base;
    };
    // Worked by hand: pitch 97 (n >= 3), home = 2 x 97 + 48 = 242.
    const Case cases[] = {
        {10, 4, 242, 0, 0},   {10, 4, 145, 1, 1},     {10, 4, 339, 9, 7},  // a negative top wraps
        {10, 4, -922, 2, 4},  {10, 4, 241, 0, 0},     {10, 4, 194, 0, 1},  {10, 4, 193, 1, 1},
        {3, 4, 242, 0, 0},    {3, 4, 48, 2, 2},       {4, 4, -49, 3, 3},
        {1500, 4, 242 - 97 * 1499, 1499, 1499 % 8},
    };
    // For the offset 145 the top item is floor((194 + 96 - 145) / 97) = 1 and the base button
    // floor((291 - 145) / 97) = 1. The two do not change together: at 194 the base is already 1
    // while the top is floor(96 / 97) = 0, and it becomes 1 only at 193. At 339 both floors are
    // -1, which wraps to item 9 of 10 and button 7 of 8.
    for (const Case& c : cases) {
        auto strip = Strip(c.n, 1, c.visible);
        ASSERT_EQ(strip->Pitch(), 97);
        EXPECT_EQ(strip->TopIndex(c.pos), c.top) << c.n << " at " << c.pos;
        EXPECT_EQ(strip->ButtonBase(c.pos), c.base) << c.n << " at " << c.pos;
    }
    // Against the addition form over a range of offsets, for each item count.
    for (int32_t n : {0, 1, 3, 4, 10, 1500}) {
        auto strip = Strip(n);
        // Taken as 64-bit numbers, so the expected values are worked out without any risk of
        // overflow.
        const int64_t p = strip->Pitch(), b = strip->ButtonCount(), f = strip->FirstSlot();
        for (int32_t pos : {-2000000, -9999, -340, -1, 0, 1, 47, 48, 242, 500, 775, 2000000}) {
            // SlotOfButton and ItemOfButton take no offset and answer for the current position, so
            // the strip has to be put there first. Place is not held to the scroll limits, which
            // lets offsets far outside be tried.
            strip->Place(pos);
            const int64_t top = LoopWrap(LoopFloor(f * p + 2 * (p / 2) - pos, p), n);
            // 2 x (p / 2) is not always p: for 97 it is 96. With no items the wrap has m = 0 and
            // leaves the floor as it is.
            const int64_t base = LoopWrap(LoopFloor((f + 1) * p - pos, p), b);
            EXPECT_EQ(strip->TopIndex(pos), top) << n << " at " << pos;
            EXPECT_EQ(strip->ButtonBase(pos), base) << n << " at " << pos;
            for (int32_t i = 0; i < strip->ButtonCount(); ++i) {
                // The base button stands in the first visible slot and the others follow in a
                // ring, so scrolling by one pitch changes which button is the base while the rest
                // keep their order.
                const int64_t slot = LoopWrap(f + i - base, b);
                EXPECT_EQ(strip->SlotOfButton(i), slot) << n << " at " << pos << " button " << i;
                EXPECT_EQ(strip->ItemOfButton(i), LoopWrap(slot - f + top, n)) << n << " at " << pos;
            }
        }
    }
}

TEST_F(StripEngineTest, ShownButtonsHoldTheItemOfTheirSlot) {
    auto strip = Strip(10);
    for (int32_t top : {0, 3, 6}) {
        // Item 6 is the last top item that ten items in four places allow.
        strip->Place(strip->Home() - 97 * top);
        EXPECT_EQ(strip->TopItem(), top);
        int shown = 0;
        for (int32_t i = 0; i < strip->ButtonCount(); ++i) {
            const CImageListBtn* b = strip->Button(i);
            if (!b->IsShown()) continue;
            ++shown;
            EXPECT_EQ(b->Item(), &items[static_cast<size_t>(strip->ItemOfButton(i))]) << "button " << i;
        }
        // The visible four and the two half-shown neighbours inside the spare slots.
        EXPECT_GE(shown, 4) << top;
        EXPECT_LE(shown, 6) << top;
    }
}

TEST_F(StripEngineTest, ClampWithAndWithoutOvershoot) {
    auto strip = Strip(10);  // upper = (10 - 3 - 1) x 97 + margin
    struct Case {
        int32_t margin, p, want;
        bool clamped;
    };
    const Case cases[] = {
        {0, 242, 242, false},  {0, 300, 242, true},    {47, 300, 289, true},  {60, 300, 300, false},
        {0, -340, -340, false}, {0, -341, -340, true}, {48, -400, -388, true}, {48, -388, -388, false},
    };
    for (const Case& c : cases) {
        int32_t p = c.p;
        // The result tells whether the value had to be changed, so a value exactly on a limit
        // gives false. The limits are home + margin and home - 6 x 97 - margin: with 48 they are
        // 290 and -388, so -400 becomes -388.
        EXPECT_EQ(strip->Clamp(c.margin, &p), c.clamped) << c.margin << " " << c.p;
        EXPECT_EQ(p, c.want) << c.margin << " " << c.p;
    }
}

TEST_F(StripEngineTest, WheelStepsMoveWholePitchesWithinTheLimits) {
    auto strip = Strip(10);
    const int32_t home = strip->Home();
    struct Case {
        int32_t steps, target;
    };
    // From home: the first item cannot move further right; six is the last top item.
    const Case cases[] = {{1, home}, {-1, home - 97}, {-2, home - 291}, {-100, home - 582}, {-1, home - 582},
                          {2, home - 388}, {100, home}};
    // The cases build on each other, because the target stays where the last one left it: one item
    // down, then two more to 291, then the limit at 582, and so on. No step runs, so it is the
    // target that moves here and not yet the position.
    for (const Case& c : cases) {
        strip->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, c.steps));
        EXPECT_EQ(strip->ScrollTarget(), c.target) << c.steps;
        EXPECT_EQ((home - strip->ScrollTarget()) % 97, 0);
        // The full step is remembered even when the limit cuts the move: 100 steps down leave
        // -9700.
        EXPECT_EQ(strip->LastDirection(), 97 * c.steps);
        EXPECT_EQ(static_cast<int32_t>(strip->ScrollBar()->Position()), (home - c.target) / 97)
            << "the bar shows the target's top item";
    }
}

TEST_F(StripEngineTest, WheelThroughTheInputQueue) {
    auto strip = Strip(10);
    const VxPoint c = CentreOf(*strip->Button(3));
    MoveIn(0, c.x, c.y);
    platform::Event e = MouseEvent(platform::EventType::Wheel, c.x, c.y);
    // The raw event counts 120 for each notch, so -240 is two steps down. A notification made by
    // hand carries the number of steps itself.
    e.wheelDelta = -240;
    InjectIn(0, e);
    Step(40);
    EXPECT_EQ(strip->ScrollPos(), strip->Home() - 2 * 97);
    EXPECT_EQ(strip->TopItem(), 2);
}

TEST_F(StripEngineTest, DragDropsTheMinorAxisAndLimitsTheStep) {
    struct Case {
        int32_t dx, dy, horizontalMove, verticalMove;
    };
    // An axis is dropped when the other is more than ten times as large: 51 against 5 drops it, 50
    // against 5 does not. What remains is cut to 60 pixels for each call, in either direction.
    const Case cases[] = {
        {5, 51, 0, 51},                 // dx dropped
        {5, 50, 5, 50},                 // ten times exactly: both stay
        {51, 5, 51, 0},                 // dy dropped
        {80, 0, 60, 0},                 {-80, 0, -60, 0},  {0, -75, 0, -60},
    };
    for (const Case& c : cases) {
        auto strip = Strip(10);
        // Starting at item 3 leaves 291 pixels to each limit of the strip, so only the step limit
        // can shorten the move.
        strip->Place(strip->Home() - 3 * 97);
        const int32_t before = strip->ScrollTarget();
        strip->OnGesture({}, c.dx, c.dy, 0);
        EXPECT_EQ(strip->ScrollTarget() - before, c.horizontalMove) << c.dx << "," << c.dy;
        EXPECT_TRUE(strip->Dragging());
        // The strip goes first because Stack fills the shared items again.
        strip.reset();
        auto stack = Stack(10);
        stack->Place(stack->Home() - 3 * 160);
        const int32_t from = stack->ScrollTarget();
        // The stack gets the same gesture and answers to dy alone, as the strip answers to dx
        // alone.
        stack->OnGesture({}, c.dx, c.dy, 0);
        EXPECT_EQ(stack->ScrollTarget() - from, c.verticalMove) << c.dx << "," << c.dy;
    }
}

TEST_F(StripEngineTest, InertiaGlidesAboveTwentyPixelsAndSnapsTowardsTheLastMove) {
    struct Case {
        int32_t first, second, restsOn;
    };
    // From item 3 of the stack (pitch 160): 21 px glide, then a 20 px step snaps onwards.
    const Case cases[] = {{21, 20, 2}, {-21, -20, 4}};
    for (const Case& c : cases) {
        auto stack = Stack(10);
        stack->Place(stack->Home() - 3 * 160);
        const int32_t start = stack->ScrollTarget();
        // The test is strict: 21 pixels still glide, 20 no longer do.
        stack->OnGesture({}, 0, c.first, kGestureInertia);
        EXPECT_EQ(stack->ScrollTarget(), start + c.first) << "a step above 20 px glides";
        EXPECT_TRUE(stack->Dragging());
        EXPECT_FALSE(stack->SnapPending());
        stack->OnGesture({}, 0, c.second, kGestureInertia);
        EXPECT_EQ(stack->ScrollTarget(), start + c.first) << "a 20 px step stops the glide";
        EXPECT_FALSE(stack->Dragging());
        EXPECT_TRUE(stack->SnapPending());
        // The snap is done by the step, not by the gesture. For the first case the target is 80 +
        // 21 = 101 before it and 560 - 2 x 160 = 240 after it: the list goes on to the next item
        // in the direction of the last move, though the item it left is much nearer.
        stack->Step();
        EXPECT_EQ(stack->ScrollTarget(), stack->Home() - c.restsOn * 160);
        // The direction has been used up by the snap, so the next step does not snap once more.
        EXPECT_EQ(stack->LastDirection(), 0);
        for (int i = 0; i < 20; ++i) stack->Step();
        EXPECT_EQ(stack->ScrollPos(), stack->ScrollTarget());
        EXPECT_EQ(stack->TopItem(), c.restsOn);
    }
}

TEST_F(StripEngineTest, InertiaAgainstTheEndOnlyStopsTheDrag) {
    auto stack = Stack(10);
    const int32_t home = stack->Home();
    stack->OnGesture({}, 0, 30, kGestureInertia);  // past the first item
    // Home is the limit on this side, so nothing moves. With no move there is no direction to snap
    // in, and the pending snap stays off.
    EXPECT_EQ(stack->ScrollTarget(), home);
    EXPECT_FALSE(stack->Dragging());
    EXPECT_FALSE(stack->SnapPending());
}

TEST_F(StripEngineTest, ApproachTakesSixtyPercentAStepAndTheJumpOneStep) {
    // 160 px: 64, 26, 11, 5, 2, 1, 0 remain after each step.
    auto stack = Stack(10);
    stack->ScrollToItem(1);
    EXPECT_TRUE(stack->TargetItemPending());
    const int32_t remain[] = {64, 26, 11, 5, 2, 1, 0};
    for (int32_t r : remain) {
        // Each step covers sixty percent of the rest, rounded down, but at least one pixel. Of 160
        // it takes 96 and leaves 64; of 11 it takes 6 and leaves 5. Without the least step of one
        // pixel the last pixel would never be covered.
        stack->Step();
        EXPECT_EQ(stack->ScrollPos() - stack->ScrollTarget(), r);
    }
    EXPECT_TRUE(stack->TargetItemPending()) << "the arrival is seen at the next step";
    // The flag drops only in a step that begins at the target, which is one step after the
    // arrival.
    stack->Step();
    EXPECT_FALSE(stack->TargetItemPending());
    EXPECT_EQ(stack->TopItem(), 1);

    // The strip with its bar: a wheel step of one pitch (97) arrives in seven steps too.
    auto strip = Strip(10);
    strip->SetScrollValue(3);
    EXPECT_EQ(strip->ScrollPos(), strip->Home() - 3 * 97) << "the jump arrives in one step";
    EXPECT_EQ(strip->TopItem(), 3);
    // The jump is spent once it has arrived, so the wheel step below glides again instead of
    // jumping.
    EXPECT_FALSE(strip->JumpScroll());
    strip->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, 1));
    const int32_t stripRemain[] = {39, 16, 7, 3, 2, 1, 0};
    for (int32_t r : stripRemain) {
        strip->Step();
        // The difference is taken the other way round than for the stack above, because scrolling
        // back raises the offset and the target lies ahead of the position.
        EXPECT_EQ(strip->ScrollTarget() - strip->ScrollPos(), r);
    }
    EXPECT_EQ(strip->TopItem(), 2);
}

TEST_F(StripEngineTest, TicksOnlyWhenASlotIsCrossedOnItsOwnChannel) {
    sound_.playResult = 9;  // the channel every tick plays on
    auto stack = Stack(10);
    // Drops whatever was recorded until now, so the counts below belong to the scrolling alone.
    ClearSounds();
    stack->ScrollToItem(1);  // one pitch: only leaving the slot ticks
    for (int i = 0; i < 10; ++i) stack->Step();
    EXPECT_EQ(Ticks(), 1);
    // From item 4 to 7 (offsets -80 to -560): leaving the slot, then the step from -368
    // to -483 changes the slot number; the steps after it stay within one slot.
    stack->Place(stack->Home() - 4 * 160);
    stack->ScrollToItem(7);
    // The 480 pixels leave 192, 77, 31, 13, 6, 3, 2, 1 and 0: nine steps, so twelve are enough to
    // come to rest.
    for (int i = 0; i < 12; ++i) stack->Step();
    EXPECT_EQ(stack->TopItem(), 7);
    // One tick from the first glide and two from this one.
    EXPECT_EQ(Ticks(), 3);
    for (int i = 0; i < 5; ++i) stack->Step();  // at rest: silence
    EXPECT_EQ(Ticks(), 3);
    EXPECT_EQ(Calls("StopAllSounds"), 0) << "music and voices go on while the list scrolls";
    // Each tick after the first stops only the tick before it.
    int stops = 0;
    for (const auto& c : sound_.calls)
        if (c.name == "StopSoundChannel") {
            ++stops;
            // The channel is the one the earlier play call returned, so sounds on other channels
            // are not touched.
            EXPECT_EQ(c.a, 9);
            EXPECT_EQ(c.b, 0);
        }
    // Three ticks make two stops, as the first has no tick before it.
    EXPECT_EQ(stops, 2);
}

TEST_F(StripEngineTest, SpareSlotsHiddenAndPrioritiesPeakInTheMiddle) {
    MakeItems(20);
    for (int32_t visible : {4, 5}) {
        FlatStrip strip({100, 100}, 20, items.data(), 1, visible, &root);
        FlatStack stack({600, 40, 200, 480}, 20, items.data(), 1, visible, &root);
        // Item 5 of 20 is clear of both ends, so the slots beside the visible ones have neighbours
        // to show as well.
        strip.Place(strip.Home() - 5 * strip.Pitch());
        stack.Place(stack.Home() - 5 * stack.Pitch());
        for (CImageListBase* list : {static_cast<CImageListBase*>(&strip), static_cast<CImageListBase*>(&stack)}) {
            const int32_t b = list->ButtonCount();
            int32_t best = -1, bestSlot = -1, shown = 0;
            for (int32_t i = 0; i < b; ++i) {
                const int32_t k = list->SlotOfButton(i);
                const CImageListBtn* btn = list->Button(i);
                // The outermost slots are where a button jumps from one end of the ring to the
                // other, so it must be hidden there.
                if (k == 0 || k == b - 1) {
                    EXPECT_FALSE(btn->IsShown()) << "slot " << k;
                }
                shown += btn->IsShown() ? 1 : 0;
                // Worked for eight buttons: slot 4 gets the base plus 2 x 4 + 2 = 10, slots 3 and
                // 5 get 8, slots 2 and 6 get 6. The formula also shows that no other slot equals
                // the middle, which the strict comparison below would not notice.
                EXPECT_EQ(btn->Priority(), list->BasePriority() + 2 * (b / 2 - std::abs(k - b / 2)) + 2);
                if (btn->Priority() > best) best = btn->Priority(), bestSlot = k;
            }
            EXPECT_EQ(bestSlot, b / 2);
            EXPECT_EQ(shown, b - 2) << "every other slot shows an item";
        }
    }
}

TEST_F(StripEngineTest, OnlyTheMiddleOfAStackTakesInput) {
    auto stack = Stack(10);
    stack->Place(stack->Home() - 4 * 160);
    for (int32_t i = 0; i < stack->ButtonCount(); ++i) {
        const bool middle = stack->SlotOfButton(i) == stack->ButtonCount() / 2;
        // The flag belongs to the slot and not to the button, so it has to move along when the
        // list scrolls.
        EXPECT_EQ(stack->Button(i)->HasFlag(kViewInput), middle) << "button " << i;
    }
}

TEST_F(StripEngineTest, SelectingByTheRules) {
    auto single = Strip(6, 1);
    single->SelectItem(2, true);
    single->SelectItem(4, true);
    EXPECT_FALSE(single->IsItemSelected(2)) << "a single choice replaces the old one";
    EXPECT_TRUE(single->IsItemSelected(4));
    items[1].enabled = 0;
    single->SelectItem(1, true);
    EXPECT_FALSE(single->IsItemSelected(1));
    // Refusing the disabled item must come before the old choice is cleared, or the list would end
    // up with no choice at all.
    EXPECT_TRUE(single->IsItemSelected(4)) << "a disabled item changes nothing";
    single->SelectItem(4, false);
    EXPECT_FALSE(single->IsItemSelected(4));

    auto multiple = Strip(6, 3);
    multiple->SelectItem(0, true);
    multiple->SelectItem(5, true);
    EXPECT_TRUE(multiple->IsItemSelected(0));
    EXPECT_TRUE(multiple->IsItemSelected(5));
    // The address of an item's record serves as its id.
    multiple->SelectItemById(&records[3]);
    EXPECT_TRUE(multiple->IsItemSelected(3));
    multiple->ClearSelection();
    for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(multiple->IsItemSelected(i));

    auto locked = Strip(6, 0);
    locked->SetSelectionLocked(true);
    locked->SelectItem(2, true);
    EXPECT_EQ(items[2].selected, 0) << "a locked list selects nothing";
}

TEST_F(StripEngineTest, IndicesOutsideTheItemsReadNothing) {
    // The item array has exactly n entries, so a read outside it is caught by the sanitizer.
    auto strip = Strip(5, 3);
    std::vector<ListItem> exact(items.begin(), items.end());
    exact.shrink_to_fit();
    // The strip reads the new array from here on, so the checks below look at exact and no longer
    // at items.
    strip->SetItems(5, exact.data());
    // The first index past the end, a negative one, and one so large that an address worked out
    // from it would lie far outside the array.
    for (int32_t index : {5, -1, 1 << 30}) {
        strip->SelectItem(index, true);
        EXPECT_FALSE(strip->IsItemSelected(index));
    }
    for (const ListItem& it : exact) EXPECT_EQ(it.selected, 0);
}

TEST_F(StripEngineTest, HoverArrivesWithTheItemId) {
    MakeItems(20);
    Recorder owner({0, 0, kW, kH}, 1, &root, nullptr);
    FlatStrip strip({100, 100}, 20, items.data(), 1, 4, &owner);
    // With item 9 on top the base button is 9 modulo 8 = 1. The button in slot 3 is then number 2
    // and shows item 10, so the two numbers cannot be confused.
    strip.SetScrollValue(9);
    Step(2);
    // The button in the second visible slot.
    int32_t button = -1;
    for (int32_t i = 0; i < strip.ButtonCount(); ++i)
        if (strip.SlotOfButton(i) == 3) button = i;
    ASSERT_GE(button, 0);
    const int32_t item = strip.ItemOfButton(button);
    ASSERT_EQ(item, 10);
    ASSERT_NE(button, item) << "the button's own index must differ from the item for the test to tell";
    const VxPoint c = CentreOf(*strip.Button(button));
    MoveIn(0, c.x, c.y);
    Step(2);
    int seen = 0;
    for (const ViewNotification& n : owner.events)
        if (n.Is(ViewNotify::MouseEnter) && n.id >= CImageListBase::kButtonIdBase &&
            n.id < CImageListBase::kButtonIdBase + 2000) {
            // A hover is the exception: its id carries the item. Clicks and leaves keep the number
            // of the button.
            EXPECT_EQ(n.id, CImageListBase::kButtonIdBase + item);
            ++seen;
        }
    // Resting on the button for another step must not report the hover again.
    EXPECT_EQ(seen, 1);
}

TEST_F(StripEngineTest, TapsClickUnlessDisabled) {
    auto strip = Strip(6, 3);
    Step(2);
    CImageListBtn* b = nullptr;
    for (int32_t i = 0; i < strip->ButtonCount(); ++i)
        if (strip->SlotOfButton(i) == strip->FirstSlot()) b = strip->Button(i);
    ASSERT_NE(b, nullptr);
    const VxPoint c = CentreOf(*b);
    // A gesture that ends without having moved is a tap.
    b->OnGesture(c, 0, 0, kGestureEnd);
    EXPECT_TRUE(strip->IsItemSelected(0)) << "a tap clicks";
    strip->SetTapClickDisabled(true);
    b->OnGesture(c, 0, 0, kGestureEnd);
    // A tap that got through would toggle the item off, so a selection that stays proves that the
    // tap was ignored.
    EXPECT_TRUE(strip->IsItemSelected(0)) << "a tap does nothing while taps are off";
    b->OnGesture(c, 0, 0, kGestureEnd | kGestureInertia);
    EXPECT_TRUE(strip->IsItemSelected(0)) << "the end of a glide is no tap";
    ClickNow(c.x, c.y);
    EXPECT_FALSE(strip->IsItemSelected(0)) << "a click still clicks";
}

TEST_F(StripEngineTest, EmptyAndMissingItems) {
    auto empty = Strip(0);
    // The pitch is small but not zero, which matters because the index arithmetic divides by it.
    EXPECT_EQ(empty->Pitch(), 2);
    EXPECT_EQ(empty->Area().w, empty->Rect().w);
    for (int32_t i = 0; i < empty->ButtonCount(); ++i) EXPECT_FALSE(empty->Button(i)->IsShown());
    empty->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -3));
    // The wheel and the steps must neither fail nor bring up a button while there is no item to
    // show.
    for (int i = 0; i < 5; ++i) empty->Step();
    for (int32_t i = 0; i < empty->ButtonCount(); ++i) EXPECT_FALSE(empty->Button(i)->IsShown());
    // A count without an array counts as no items.
    FlatStrip none({100, 100}, 5, nullptr, 1, 4, &root);
    EXPECT_EQ(none.ItemCount(), 0);
    // The rule holds for a later change of the items as well as for the constructor.
    none.SetItems(3, nullptr);
    EXPECT_EQ(none.ItemCount(), 0);
    none.SelectItem(0, true);
    EXPECT_FALSE(none.IsItemSelected(0));
}

TEST_F(StripEngineTest, ThePoolHoldsAHundredButtonsAtMost) {
    MakeItems(300);
    FlatStrip strip({0, 0}, 300, items.data(), 1, 150, &root, 4, 4, false, false);
    EXPECT_EQ(strip.VisibleCount(), 96);
    // The strip keeps four extra slots, so the limit of 100 leaves 96 visible.
    EXPECT_EQ(strip.ButtonCount(), 100);
    FlatStack stack({0, 0, 200, 480}, 300, items.data(), 1, 120, &root, 6, 8, 12, 16);
    // The stack keeps only two extra slots and so reaches 98.
    EXPECT_EQ(stack.VisibleCount(), 98);
    EXPECT_EQ(stack.ButtonCount(), 100);
}

TEST_F(StripEngineTest, AStackShorterThanItsEndPictureShowsNothing) {
    MakeItems(5);
    FlatStack stack({600, 40, 200, 60}, 5, items.data(), 1, 5, &root);  // end pictures 80 high
    EXPECT_LE(stack.Pitch(), 0);
    for (int32_t i = 0; i < stack.ButtonCount(); ++i) EXPECT_FALSE(stack.Button(i)->IsShown());
    stack.OnGesture({}, 0, 40, 0);
    stack.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -2));
    // With a pitch of zero or less there is no sensible slot, so dragging, wheel and steps must
    // all get by without dividing by it or showing a picture.
    for (int i = 0; i < 5; ++i) stack.Step();
    for (int32_t i = 0; i < stack.ButtonCount(); ++i) EXPECT_FALSE(stack.Button(i)->IsShown());
}

TEST_F(StripEngineTest, AClickDuringAGlideActsOnTheItemShownThen) {
    auto strip = Strip(20, 3);
    strip->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -10));
    // Ten pitches are 970 pixels. Two steps leave 388 and then 156, so the strip is still on its
    // way when the click comes.
    strip->Step();
    strip->Step();
    ASSERT_NE(strip->ScrollPos(), strip->ScrollTarget()) << "still gliding";
    int32_t button = -1;
    for (int32_t i = 0; i < strip->ButtonCount(); ++i)
        if (strip->Button(i)->IsShown() && strip->Button(i)->HasFlag(kViewInput)) button = i;
    ASSERT_GE(button, 0);
    // Asked for before the click, while the strip stands between two items. No step runs until the
    // last check, so the button keeps this item for both clicks.
    const int32_t item = strip->ItemOfButton(button);
    strip->OnButtonIndexClicked(button);
    EXPECT_TRUE(strip->IsItemSelected(item));
    strip->OnButtonIndexClicked(button);
    EXPECT_FALSE(strip->IsItemSelected(item)) << "a second click toggles it back";
}

TEST_F(StripEngineTest, RightClicksPassToTheOwner) {
    MakeItems(6);
    Recorder owner({0, 0, kW, kH}, 1, &root, nullptr);
    FlatStrip strip({100, 100}, 6, items.data(), 3, 4, &owner);
    Step(2);
    const VxPoint c = CentreOf(*strip.Button(strip.ButtonBase(strip.ScrollPos())));
    ClickNow(c.x, c.y, platform::MouseButton::Right);
    bool right = false;
    for (const ViewNotification& n : owner.events) right = right || n.Is(ViewNotify::RightClick);
    EXPECT_TRUE(right);
    // The click is passed on without being treated as a choice first.
    for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(strip.IsItemSelected(i)) << "a right click selects nothing";
}

TEST_F(StripEngineTest, AnItemReachedBeforeCanBeAskedForAgain) {
    auto stack = Stack(10);
    stack->ScrollToItem(7);
    for (int i = 0; i < 12; ++i) stack->Step();
    ASSERT_EQ(stack->TopItem(), 7);
    stack->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, 4));  // away, to item 3
    for (int i = 0; i < 12; ++i) stack->Step();
    ASSERT_EQ(stack->TopItem(), 3);
    stack->ScrollToItem(7);
    for (int i = 0; i < 12; ++i) stack->Step();
    EXPECT_EQ(stack->TopItem(), 7) << "the old target does not block the same item";
    // Asked twice while gliding: the second asks for nothing more.
    stack->ScrollToItem(2);
    // The repeated request must not move the target a second time.
    stack->ScrollToItem(2);
    for (int i = 0; i < 12; ++i) stack->Step();
    EXPECT_EQ(stack->TopItem(), 2);
    // A new item while one is pending is measured from the pending one.
    stack->ScrollToItem(5);
    stack->Step();
    stack->ScrollToItem(6);
    // Had the distance been measured from the place reached after one step, the target would miss
    // the item. Measured from the pending item 5, it is one pitch further: 560 - 960 = -400.
    EXPECT_EQ(stack->ScrollTarget(), stack->Home() - 6 * 160);
}

TEST_F(StripEngineTest, AStackEmptiedAndFilledAgainScrollsOverAllItsItems) {
    auto stack = Stack(10);
    // The array is valid but the count is zero, which must hide every button just like a missing
    // array.
    stack->SetItems(0, items.data());
    for (int32_t i = 0; i < stack->ButtonCount(); ++i) EXPECT_FALSE(stack->Button(i)->IsShown());
    stack->SetItems(10, items.data());
    stack->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -100));
    for (int i = 0; i < 20; ++i) stack->Step();
    // Each item of a stack can reach the middle, so the last top item is 9. A strip of four places
    // would stop at 6.
    EXPECT_EQ(stack->TopItem(), 9) << "the last item, not beyond it";
    // 560 - 1440 = -880. A limit left over from the empty list would stop the stack elsewhere.
    EXPECT_EQ(stack->ScrollPos(), stack->Home() - 9 * 160);
}

}  // namespace

namespace {

TEST_F(StripEngineTest, AListHoldsItsImageSetsWhileItExists) {
    std::vector<int> before;
    // The counts are compared with their values before the lists existed, since others may hold
    // the same sets.
    for (int32_t set : CImageListBase::kImageSets) before.push_back(GetImageSetRefCount(set));
    {
        auto strip = Strip(5);
        // Both lists are alive together here, so each set must be counted twice and not once for
        // all lists.
        auto stack = Stack(5);
        size_t k = 0;
        for (int32_t set : CImageListBase::kImageSets)
            EXPECT_EQ(GetImageSetRefCount(set), before[k++] + 2) << "set " << set;
    }
    size_t k = 0;
    // Both lists ended with the block above and must have given back exactly what they took.
    for (int32_t set : CImageListBase::kImageSets) EXPECT_EQ(GetImageSetRefCount(set), before[k++]) << "set " << set;
}

TEST_F(StripEngineTest, ReleaseStopsTheTimerAndFreesTheButtons) {
    auto strip = Strip(10);
    // The timer entry is found by its id together with the strip, so the same id can serve several
    // lists.
    ASSERT_NE(display_.FindDisplayViewEntry(CImageListBase::kTimerId, strip.get()), nullptr);
    strip->Release();
    EXPECT_EQ(display_.FindDisplayViewEntry(CImageListBase::kTimerId, strip.get()), nullptr);
    // The object itself lives on after Release and must answer with null for the parts it has
    // given up.
    EXPECT_EQ(strip->Button(0), nullptr);
    EXPECT_EQ(strip->ScrollBar(), nullptr);
    EXPECT_FALSE(strip->Created());
    // Later records and steps do nothing.
    strip->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -2));
    strip->Step();
    strip->RefreshButtons();
    strip->SelectItem(1, true);
    // Selecting still works because the items belong to the caller and not to the strip.
    EXPECT_TRUE(strip->IsItemSelected(1));
}

}  // namespace

namespace {

TEST_F(StripEngineTest, OtherRecordsPassWithTheirOwnIds) {
    MakeItems(20);
    Recorder owner({0, 0, kW, kH}, 1, &root, nullptr);
    FlatStrip strip({100, 100}, 20, items.data(), 3, 4, &owner);
    strip.SetScrollValue(9);
    Step(2);
    int32_t button = -1;
    for (int32_t i = 0; i < strip.ButtonCount(); ++i)
        if (strip.SlotOfButton(i) == 3) button = i;
    ASSERT_GE(button, 0);
    const VxPoint c = CentreOf(*strip.Button(button));
    ClickNow(c.x, c.y);
    // A point outside the strip, which begins at 100, so the button under the cursor gets its
    // leave.
    MoveIn(0, 10, 10);
    Step(2);
    bool click = false, leave = false;
    for (const ViewNotification& n : owner.events) {
        // The id holds the button's own number, 2 here, although the button shows item 10.
        if (n.Is(ViewNotify::Click) && n.id == CImageListBase::kButtonIdBase + button) click = true;
        if (n.Is(ViewNotify::MouseLeave) && n.id == CImageListBase::kButtonIdBase + button) leave = true;
    }
    EXPECT_TRUE(click) << "a click reaches the owner with the button's id";
    EXPECT_TRUE(leave) << "so does a leave";
    EXPECT_TRUE(strip.IsItemSelected(10)) << "after the list handled it";
}

TEST_F(StripEngineTest, AListWithoutInputTakesNoClicks) {
    auto strip = Strip(6, 3);
    Step(2);
    const VxPoint c = CentreOf(*strip->Button(strip->ButtonBase(strip->ScrollPos())));
    // The same point is clicked with input off and on again, so the flag alone explains the
    // different outcome.
    strip->SetInputEnabled(false);
    ClickNow(c.x, c.y);
    EXPECT_FALSE(strip->IsItemSelected(0));
    strip->SetInputEnabled(true);
    ClickNow(c.x, c.y);
    EXPECT_TRUE(strip->IsItemSelected(0));
}

}  // namespace
