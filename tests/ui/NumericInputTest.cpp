// Numeric input: the keypad's keys and keyboard, the placement rule, and whole entries
// through the headless window: typing, deciding, switching kinds (remembered), cancel,
// quitting and the dimming behind the windows.
#include "engine/HeapAllocator.h"
#include "frame/MessagePump.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/inputs/NumericInput.h"

namespace {

::testing::AssertionResult PointIs(VxPoint a, VxPoint b) {
    if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

using abacus::KeyResult;
using abacus::Keypad;

TEST(AbacusKeys, EveryKeypadKey) {
    // `value` and `replace` are the pad before the press, the `want` fields the pad after it. With
    // `replace` set, the next digit starts a new number; without it, 42 and key 7 give 42 * 10 + 7
    // = 427.
    struct Case { uint32_t value; bool replace; int key; uint32_t wantValue; bool wantReplace; KeyResult result; };
    const Case cases[] = {
        {42, true, 7, 7, false, KeyResult::Changed},           // the first digit replaces
        {42, false, 7, 427, false, KeyResult::Changed},        // later ones append
        {12345678, false, 9, 12345678, false, KeyResult::None},  // no ninth digit
        {9999999, false, 9, 99999999, false, KeyResult::Changed},
        {42, true, abacus::kKeyDoubleZero, 0, false, KeyResult::Changed},
        {42, false, abacus::kKeyDoubleZero, 4200, false, KeyResult::Changed},
        {999999, false, abacus::kKeyDoubleZero, 99999900, false, KeyResult::Changed},
        {1000000, false, abacus::kKeyDoubleZero, 1000000, false, KeyResult::None},
        {42, true, abacus::kKeyClear, 0, false, KeyResult::Changed},
        {427, true, abacus::kKeyBackspace, 42, false, KeyResult::Changed},
        {42, false, abacus::kKeyMinimum, 3, true, KeyResult::Changed},
        {42, false, abacus::kKeyMaximum, 500, true, KeyResult::Changed},
        {42, false, abacus::kKeyDecide, 42, false, KeyResult::Decided},
        {501, false, abacus::kKeyDecide, 501, false, KeyResult::None},
        {2, false, abacus::kKeyDecide, 2, false, KeyResult::None},
        {9000, false, abacus::kKeySwitch, 9000, false, KeyResult::Switched},  // even outside the range
        {42, false, abacus::kKeyClose, 42, false, KeyResult::Cancelled},
        {42, false, abacus::kKeyLetterC, 0, true, KeyResult::Changed},
        {42, false, 99, 42, false, KeyResult::None},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh pad with the range 3 to 500. The range doesn't limit typing:
        // 9999999 still grows to 99999999. It is checked on deciding, where 2 and 501 give `None`.
        // Typing stops at eight digits instead, so "00" on 1000000 is refused whole.
        Keypad pad{3, c.value, 500, c.replace};
        // `PressKey` changes the pad in place, so the two checks below read the state this call
        // left behind.
        EXPECT_EQ(abacus::PressKey(pad, c.key), c.result) << "key " << c.key << " on " << c.value;
        EXPECT_EQ(pad.value, c.wantValue) << "key " << c.key << " on " << c.value;
        EXPECT_EQ(pad.replace, c.wantReplace) << "key " << c.key << " on " << c.value;
    }
}

TEST(AbacusKeys, Keyboard) {
    namespace v = platform::vk;
    // Both digit rows lead to the same key codes, which equal the digit: `Numpad0 + 7` gives 7. A
    // key with no meaning here gives -1.
    const std::pair<uint32_t, int> keys[] = {
        {'0', 0}, {'9', 9}, {v::Numpad0, 0}, {v::Numpad0 + 7, 7}, {v::Back, abacus::kKeyBackspace},
        {v::Return, abacus::kKeyDecide}, {v::Escape, abacus::kKeyClear}, {v::Left, abacus::kKeyMinimum},
        {v::Down, abacus::kKeyMinimum}, {v::Up, abacus::kKeyMaximum}, {v::Right, abacus::kKeyMaximum},
        {'C', abacus::kKeyLetterC}, {'A', -1}, {v::Space, -1},
    };
    for (const auto& [vk, key] : keys) EXPECT_EQ(abacus::KeyForVirtualKey(vk), key) << vk;
}

// The wanted points follow from a 214 by 264 keypad. Below the first owner, x is 400 + 50 - 107 =
// 343 and y is 100 + 30 = 130. Near the bottom, y becomes 500 - 264 = 236. At the right edge, x is
// held at 1024 - 214 = 810. An owner that would push the window past the left or top edge is
// ignored and the window is centred, at (405, 156).
TEST(AbacusPlacement, Rule) {
    const VxPoint screen{1024, 576}, keypad = abacus::kKeypadSize;
    struct Case { const char* name; VxRect owner; bool hasOwner; VxPoint want; };
    const Case cases[] = {
        {"centred below", {400, 100, 100, 30}, true, {343, 130}},
        {"above near the bottom", {400, 500, 100, 30}, true, {343, 236}},
        {"pushed left at the right edge", {950, 100, 100, 30}, true, {810, 130}},
        {"centred when off the left", {-150, 100, 60, 30}, true, {405, 156}},
        {"centred when off the top", {400, 200, 100, 400}, true, {405, 156}},
        {"no owner", {}, false, {405, 156}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PointIs(abacus::PlaceEntryWindow(keypad, c.hasOwner ? &c.owner : nullptr, nullptr, screen), c.want)) << c.name;
    // An explicit position is returned as it is, without centring.
    const VxPoint explicitAt{7, 9};
    EXPECT_TRUE(PointIs(abacus::PlaceEntryWindow(keypad, nullptr, &explicitAt, screen), explicitAt));
    EXPECT_TRUE(PointIs(abacus::PlaceEntryWindow(abacus::kSliderWindowSize, nullptr, nullptr, screen), {275, 216}));
}

class NumericEntryTest : public WidgetHarness {
protected:
    // The chosen entry kind outlives a single entry, so it is reset here and again in the
    // destructor. Otherwise a test that ends on the slider would make the next one open a slider,
    // and clicks aimed at keypad keys would miss.
    NumericEntryTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        abacus::ResetEntryKind();
        display_.SetTopView(&owner);
    }
    ~NumericEntryTest() override { abacus::ResetEntryKind(); }
    // The keypad centred on the display: the centre of key `k`.
    static VxPoint KeyAt(VxPoint window, int k) {
        // Indexed by key code and relative to the window's corner, so `k` must be 0 to 15. Key 4
        // in a window at (405, 156) gives (405 + 13 + 21, 156 + 130 + 18) = (439, 304).
        static constexpr VxRect kRects[16] = {
            {13, 214, 62, 36}, {13, 172, 42, 36}, {55, 172, 42, 36}, {97, 172, 42, 36}, {13, 130, 42, 36},
            {55, 130, 42, 36}, {97, 130, 42, 36}, {13, 88, 42, 36},  {55, 88, 42, 36},  {97, 88, 42, 36},
            {77, 214, 62, 36}, {12, 46, 94, 36},  {107, 46, 94, 36}, {139, 130, 62, 36}, {139, 88, 62, 36},
            {139, 172, 62, 78}};
        const VxRect& r = kRects[k];
        return {window.x + r.x + r.w / 2, window.y + r.y + r.h / 2};
    }
    // The delay counts from the virtual time at which the click is queued, so a later entry in the
    // same test starts again from small numbers.
    void ClickAt(uint32_t ms, VxPoint p) { ClickIn(ms, p.x, p.y); }
    // These are the centred positions that the placement rule gives with no owner. Clicks are
    // aimed from them, so they hold for entries run with a null owner.
    static constexpr VxPoint kKeypadAt{405, 156};
    static constexpr VxPoint kSliderAt{275, 216};
    CView owner;
    zngl::CHeapAllocator heap;
};

TEST_F(NumericEntryTest, TypedOutOfRangeThenMaximumAndEnter) {
    // 0-5: a typed 7 leaves "決定" disabled and Enter does nothing; Up gives 5.
    KeyIn(50, '7');
    // All input is queued before `RunNumberEntry`, which doesn't return until the entry has ended.
    // Had this Enter or the click after it been accepted, the result would be 7 and not 5.
    KeyIn(100, platform::vk::Return);
    ClickAt(150, KeyAt(kKeypadAt, 15));  // the disabled decide key
    KeyIn(200, platform::vk::Up);
    KeyIn(250, platform::vk::Return);
    // A start value that no accepted entry could give shows that the result was really written.
    uint32_t out = 77;
    EXPECT_TRUE(RunNumberEntry(3, 0x700, 5000, nullptr, out, 0, 5, &heap));
    EXPECT_EQ(out, 5u);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

// The value goes 3, 4, 0, 1, 12, 128, 12, 1200. The wide upper limit lets every step stay inside
// the range.
TEST_F(NumericEntryTest, ClicksEscapeAndBackspace) {
    // The first digit replaces 3; Escape clears without closing; digits then append.
    ClickAt(50, KeyAt(kKeypadAt, 4));
    KeyIn(100, platform::vk::Escape);
    ClickAt(150, KeyAt(kKeypadAt, 1));
    ClickAt(200, KeyAt(kKeypadAt, 2));
    KeyIn(250, platform::vk::Numpad0 + 8);
    ClickAt(300, KeyAt(kKeypadAt, abacus::kKeyBackspace));
    ClickAt(350, KeyAt(kKeypadAt, abacus::kKeyDoubleZero));
    ClickAt(400, KeyAt(kKeypadAt, abacus::kKeyDecide));
    uint32_t out = 0;
    EXPECT_TRUE(RunNumberEntry(3, 0x700, 5000, nullptr, out, 0, 99999999, &heap));
    EXPECT_EQ(out, 1200u);
}

TEST_F(NumericEntryTest, SwitchingKindsIsRemembered) {
    // A typed 9 (above the maximum 5) switched to the slider opens it at 5.
    ClickAt(50, KeyAt(kKeypadAt, 9));
    // The target is the button's corner inside the window plus half its size, as in the other
    // clicks on window buttons below.
    ClickAt(100, {kKeypadAt.x + 148 + 14, kKeypadAt.y + 6 + 14});  // the kind switch
    // The slider window is centred by its own size, so from the switch onwards clicks are measured
    // from `kSliderAt`.
    ClickAt(300, {kSliderAt.x + 200 + 55, kSliderAt.y + 97 + 18});  // "決定"
    uint32_t out = 0;
    EXPECT_TRUE(RunNumberEntry(2, 0x700, 5000, nullptr, out, 0, 5, &heap));
    EXPECT_EQ(out, 5u);
    // Kind 1 is the slider and 0 the keypad.
    EXPECT_EQ(abacus::EntryKind(), 1);
    // The next entry opens as a slider: its "最小" button, then decide.
    ClickAt(50, {kSliderAt.x + 12 + 45, kSliderAt.y + 45 + 18});
    ClickAt(150, {kSliderAt.x + 200 + 55, kSliderAt.y + 97 + 18});
    EXPECT_TRUE(RunNumberEntry(4, 0x700, 5000, nullptr, out, 1, 5, &heap));
    EXPECT_EQ(out, 1u);
    // Switching back to the keypad from the slider keeps the value.
    ClickAt(50, {kSliderAt.x + 408 + 14, kSliderAt.y + 6 + 14});
    // Enter decides in the keypad that has replaced the slider; the value is still the initial 4,
    // as neither window changed it.
    KeyIn(200, platform::vk::Return);
    EXPECT_TRUE(RunNumberEntry(4, 0x700, 5000, nullptr, out, 1, 5, &heap));
    EXPECT_EQ(out, 4u);
    EXPECT_EQ(abacus::EntryKind(), 0);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(NumericEntryTest, FieldCancelKeepsTheValueAndDimmingFadesBack) {
    CAbacusInput field;
    ASSERT_TRUE(field.Create(0x20, 10, &owner, &heap, {400, 100, 100, 30}));
    field.SetLimits(0, 42, 1000);
    field.SetValue(42);
    EXPECT_STREQ(field.Caption(), "42");
    // Taken before the entry so that the same effect can be followed after the window has closed.
    CVexorScreenEffect& dim = display_.CurrentScreen()->Effect(0);
    // The keypad opens centred below the field; a right click cancels at 400 ms.
    ClickIn(50, 343 + 20, 130 + 100);
    ClickIn(400, 343 + 20, 130 + 100, 0, platform::MouseButton::Right);
    uint32_t out = 5;
    EXPECT_FALSE(field.RunEntry(out, &heap));
    EXPECT_EQ(out, 5u);
    EXPECT_EQ(field.Value(), 42u);
    EXPECT_STREQ(field.Caption(), "42");
    EXPECT_EQ(dim.Priority(), 10 + 1280 - 1);
    // The entry has given back its request for dimming, although the level itself still needs time
    // to fall.
    EXPECT_EQ(dim.NestCount(), 0);
    EXPECT_GE(dim.Level(), 120);  // it reached 128 and is only starting back
    // 250 / 16 is 15 frames, about 240 ms, which should leave roughly 66 of 128. The 18 frames
    // further down bring the total to about 528 ms, past the end of the fade.
    Step(250 / 16);
    EXPECT_GT(dim.Level(), 40);  // half way back over 500 ms
    EXPECT_LT(dim.Level(), 90);
    Step(250 / 16 + 3);
    EXPECT_EQ(dim.Level(), 0);
    // A decided entry hands the value out; the field keeps its own.
    KeyIn(50, '7');
    KeyIn(100, platform::vk::Return);
    EXPECT_TRUE(field.RunEntry(out, &heap));
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(field.Value(), 42u);
    field.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(NumericEntryTest, PartsFollowAMovedWindow) {
    CAbacusSliderWin w;
    w.Create(&heap, 0x700, 5000, 0, 300, 1000);
    // Moving after `Create` is the point: the sprites hold screen positions, so each has to be
    // shifted along with the window. The slider sits 12 to the right of the window's corner, its
    // track another 128, and the knob is measured from the track's left edge.
    w.SetPosition(300, 200);
    EXPECT_EQ(w.Slider().GetAbsolutePosition().x, 312);
    EXPECT_EQ(w.Slider().PartSprite(CSliderView::kTrack).Rect().x, 312 + 128);
    EXPECT_EQ(w.Slider().PartSprite(CSliderView::kKnob).Rect().x, 312 + 128 + w.Slider().KnobOffset());
    EXPECT_EQ(w.Slider().PartSprite(CSliderView::kRightFrame).Rect().y, 245);
    EXPECT_EQ(w.Display().Rect().x, 300 + 372);
    EXPECT_EQ(w.Display().Rect().y, 200 + 53);
    EXPECT_EQ(w.Value(), 300u);
    w.Release();
    CAbacusWin k;
    k.Create(&heap, 0x700, 5000, 0, 3, 10);
    k.SetPosition(40, 50);
    EXPECT_EQ(k.Display().Rect().x, 64);
    EXPECT_EQ(k.Display().Rect().y, 60);
    // A new window starts with `replace` set, so the first digit overwrites the initial value.
    // Decide is enabled because 3 lies within 0 to 10.
    EXPECT_TRUE(k.Pad().replace);
    EXPECT_TRUE(k.KeyButton(abacus::kKeyDecide).IsEnabled());
    // Ids are offsets from the base passed to `Create`; key 0 takes base + 1, not the base itself.
    EXPECT_EQ(k.KeyButton(0).Id(), 0x701);
    EXPECT_EQ(k.CloseButton().Id(), 0x700 + 18);
    k.Release();
    // Both windows must be released before this check, since what they took from the heap is
    // counted until then.
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(NumericEntryTest, QuittingEndsTheEntryWithoutSwitching) {
    // The switch and the quit land in the same frame.
    ClickAt(0, {kKeypadAt.x + 148 + 14, kKeypadAt.y + 6 + 14});
    // With a budget of one frame, the application is already quitting when the switch would be
    // acted on. Quitting wins: no slider opens, the output keeps its 9 and the remembered kind
    // stays the keypad.
    SetFrameBudget(1);
    uint32_t out = 9;
    EXPECT_FALSE(RunNumberEntry(3, 0x700, 5000, nullptr, out, 0, 5, &heap));
    EXPECT_EQ(out, 9u);
    EXPECT_EQ(abacus::EntryKind(), 0);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

}  // namespace
