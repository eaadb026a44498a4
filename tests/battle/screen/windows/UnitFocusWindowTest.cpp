// The unit focus window: what it shows of a unit (numbers with their caps and
// tints, status icons, skills, tactic, mode, names), its full and compact
// layouts, redrawing only for another unit, and the squeezed texts.
#include <cstring>
#include <algorithm>
#include <string>
#include <functional>
#include <memory>

#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/screen/windows/UnitFocusWindow.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "data/records/Military.h"
#include "frame/text/SjisTexts.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/battle/screen/windows/WindowKit.h"
#include "tests/graphics/SurfaceCompare.h"

using battle::CUnitFormation;
using battle::screen::CBtlUnitFocusWindow;
using battle::screen::FocusContent;
using battle::screen::FocusContentOf;
using wkit::Shown;

namespace {

// A unit on its own entry: leader 12, parameters 70 / 80 / 90, combat values at their bases.
struct TestUnit {
    TestUnit(const char* family = "AB", const char* given = "CD") {
        std::memset(&entry, 0, sizeof entry);
        entry.used = 1;
        entry.officer = 12;
        std::memcpy(entry.familyName, family, std::min<std::size_t>(5, std::strlen(family)));
        std::memcpy(entry.givenName, given, std::min<std::size_t>(5, std::strlen(given)));
        entry.tacticId = 3;
        entry.leadership = 70;
        entry.war = 80;
        entry.intelligence = 90;
        u.entry = &entry;
        u.troops = 4321;
        u.wounded = 120;
        u.closeAttack = u.closeBase = 50;
        u.missileAttack = 44;
        u.defence = u.defenceBase = 60;
        u.siegeAttack = u.siegeBase = 30;
        u.troopKind = 2;
    }
    BattleUnitEntry entry;
    CUnitFormation u;
};

class UnitFocusWindowTest : public WidgetHarness {
protected:
    UnitFocusWindowTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        ReleaseDigitFonts();
        images.AddSet(137, 2385, wkit::ImageRun(2385, 2610, 36, 16));
        images.AddSet(86, 774, wkit::ImageRun(774, 782, 8, 8));
        images.AddSet(99, 1162, wkit::ImageRun(1162, 1164, 6, 14));
        images.AddSet(100, 675, wkit::ImageRun(675, 677, 6, 8));
        images.AddSet(101, 2862, wkit::ImageRun(2862, 2875, 20, 16));
        images.AddSet(102, 3777, wkit::ImageRun(3777, 3865, 28, 16));
        images.AddResource(kDigitFontResource, wkit::DigitFonts());
        EXPECT_TRUE(images.Start());
        for (uint32_t set : {86u, 99u, 100u, 101u, 102u}) EXPECT_EQ(LoadImageSet(set), 1);
        EXPECT_EQ(LoadDigitFonts(&heap), 1);
        EXPECT_TRUE(wkit::LoadSolidFont());
        display_.SetTopView(&root);
    }
    ~UnitFocusWindowTest() override {
        display_.SetTopView(nullptr);
        UnloadBitmapFont();
        ReleaseDigitFonts();
        for (uint32_t set : {102u, 101u, 100u, 99u, 86u}) ReleaseImageSet(set);
    }
    // The frame the display draws now, with the window's parts merged, shows what a fresh
    // composition with each part a sprite shows (scratch: a kW x kH surface).
    void ExpectFrameShowsTheParts(CBtlUnitFocusWindow& w, CVexorSurface& scratch, const char* what) {
        display_.DrawFrame();
        for (int32_t y = 0; y < kH; ++y) std::copy_n(display_.BackBuffer()->PixelAt(0, y), kW, scratch.PixelAt(0, y));
        w.SetMergedParts(false);
        display_.InvalidateAll();
        display_.DrawFrame();
        ExpectSamePixels(*display_.BackBuffer(), scratch, kW, kH, what);
        w.SetMergedParts(true);
    }
    // A ground under the window: every pixel its own colour (fill(x, y)), shown as a blend sprite.
    template <typename Fill>
    void ShowGround(CVexorSurface& ground, CVexorSprite& under, Fill fill) {
        ASSERT_TRUE(ground.Create(kW, kH, &heap));
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) *ground.PixelAt(x, y) = fill(x, y);
        under.Create(&ground, 1, nullptr, kSpriteOpAlphaBlend);
        ASSERT_TRUE(under.AddToCurrentScreen());
    }
    // The picture a part sprite shows: the image id whose source rectangle it takes (-1: none).
    static int32_t PictureOf(const CVexorSprite& s, int32_t first, int32_t last) {
        for (int32_t id = first; id <= last; ++id) {
            VxRect r;
            if (GetImageSurface(id, &r) == s.Surface() && s.Surface() && r.x == s.SourceRect().x && r.y == s.SourceRect().y)
                return id;
        }
        return -1;
    }

    wkit::RootView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(UnitFocusWindowTest, TheNumbersAreTheUnitsValuesCappedAndTintedAgainstTheirBases) {
    struct Case {
        const char* what;
        void (*set)(TestUnit&);
        std::array<int64_t, 8> numbers;
        std::array<uint32_t, 6> tints;
    };
    constexpr uint32_t E = battle::screen::kFocusTintEven, U = battle::screen::kFocusTintUp,
                       D = battle::screen::kFocusTintDown;
    const Case cases[] = {
        {"plain", [](TestUnit&) {}, {70, 80, 90, 50, 60, 30, 4321, 120}, {E, E, E, E, E, E}},
        {"missiles show the second attack", [](TestUnit& t) { t.u.flags |= battle::kUnitMissileMode; },
         {70, 80, 90, 44, 60, 30, 4321, 120}, {E, E, E, E, E, E}},
        {"caps", [](TestUnit& t) {
             t.entry.leadership = 1500;
             t.u.closeAttack = 1200;
             t.u.troops = 123456;
             t.u.wounded = 100000;
         },
         {999, 80, 90, 999, 60, 30, 99999, 99999}, {E, E, E, U, E, E}},
        {"above and below", [](TestUnit& t) {
             t.u.closeAttack = 40;
             t.u.defence = 70;
             t.u.siegeAttack = 10;
         },
         {70, 80, 90, 40, 70, 10, 4321, 120}, {E, E, E, D, U, D}},
        {"confusion lowers every combat tint", [](TestUnit& t) {
             t.u.defence = 70;
             t.u.flags |= battle::kUnitConfused;
         },
         {70, 80, 90, 50, 70, 30, 4321, 120}, {E, E, E, D, D, D}},
        {"a tactic raises the leader", [](TestUnit& t) {
             static const int marker = 0;
             t.u.effectSlots[0].tactic = reinterpret_cast<const CTactics*>(&marker);  // never read, only present
             t.u.effectSlots[0].war = 15;
             t.u.effectSlots[0].intelligence = -20;
         },
         {70, 95, 70, 50, 60, 30, 4321, 120}, {E, U, D, E, E, E}},
    };
    for (const Case& c : cases) {
        TestUnit t;
        c.set(t);
        const FocusContent f = FocusContentOf(&t.u);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(f.numbers[static_cast<std::size_t>(i)], c.numbers[static_cast<std::size_t>(i)]) << c.what << " " << i;
        EXPECT_EQ(f.tints, c.tints) << c.what;
        t.u.effectSlots[0].tactic = nullptr;
    }
    EXPECT_EQ(FocusContentOf(nullptr).name, "");
}

TEST_F(UnitFocusWindowTest, StatusIconsFollowTheUnitsStatesFiveAtMost) {
    struct Case {
        uint32_t flags;
        int32_t frenzy, stun, support, rescue;
        std::vector<int32_t> icons;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, {}},
        {battle::kUnitHidden, 0, 0, 0, 0, {0}},
        {0x20, 0, 0, 0, 0, {4}},
        {battle::kUnitConfused, 0, 0, 0, 0, {2}},
        {0x40, 0, 0, 0, 0, {3}},
        {0, 0, 5, 0, 0, {5}},
        // Only the first of frenzy, confusion, state 0x40 and stun.
        {battle::kUnitConfused | 0x40, 100, 5, 0, 0, {1}},
        {0, 0, 0, 1, 1, {6, 7}},
        {battle::kUnitHidden | 0x20 | battle::kUnitConfused, 0, 0, 1, 1, {0, 4, 2, 6, 7}},
    };
    for (const Case& c : cases) {
        TestUnit t;
        t.u.flags = c.flags;
        t.u.frenzyTime = c.frenzy;
        t.u.stunTime = c.stun;
        t.u.support = c.support;
        t.u.rescue = c.rescue;
        const FocusContent f = FocusContentOf(&t.u);
        ASSERT_EQ(f.iconCount, static_cast<int32_t>(c.icons.size())) << c.flags;
        for (std::size_t i = 0; i < c.icons.size(); ++i) EXPECT_EQ(f.icons[i], c.icons[i]) << c.flags << " " << i;
    }
}

TEST_F(UnitFocusWindowTest, TheWindowShowsTheUnitsSkillsTacticModeAndTroopKind) {
    CBtlUnitFocusWindow w;
    ASSERT_TRUE(w.Create(&heap, &root));
    EXPECT_FALSE(w.HasFlag(kViewShown));
    EXPECT_FALSE(w.HasFlag(kViewInput));  // the pointer passes through to the map
    TestUnit t;
    t.entry.skills[10] = 1;  // battle skill cells 0 and 3
    t.entry.skills[13] = 1;
    t.entry.skills[5] = 1;   // not a battle skill: no cell
    t.u.flags |= battle::kUnitMissileMode;  // missiles without a target: mode 1
    w.Show(t.u, {300, 200}, false);
    EXPECT_TRUE(w.HasFlag(kViewShown));
    EXPECT_EQ(w.GetSize().x, 196);
    EXPECT_EQ(w.GetSize().y, 218);
    for (int k = 0; k < 10; ++k) {
        const bool has = k == 0 || k == 3;
        EXPECT_EQ(PictureOf(w.Part(2 + k), 2408, 2427), 2408 + 2 * k + (has ? 0 : 1)) << k;
        EXPECT_EQ(w.Part(2 + k).Rect().x, 300 + 8 + 36 * (k % 5));
        EXPECT_EQ(w.Part(2 + k).Rect().y, 200 + 155 + 18 * (k / 5));
    }
    EXPECT_EQ(PictureOf(w.Part(0), 2428, 2508), 2428 + 3);
    EXPECT_EQ(PictureOf(w.Part(1), 2509, 2589), 2509 + 3);
    EXPECT_EQ(PictureOf(w.Part(12), 2608, 2610), 2609);
    EXPECT_EQ(PictureOf(w.Part(13), 2590, 2607), 2592);
    EXPECT_EQ(w.Part(1).Rect().w, 168);
    EXPECT_EQ(Shown(w.Number(6)), ".4321");
    EXPECT_EQ(Shown(w.Number(3)), ".44");
    EXPECT_TRUE(w.Number(0).Digit(2)->IsVisible());
    // Compact: without the tactic picture, the cells and target 36 higher.
    w.Show(t.u, {300, 200}, true);
    EXPECT_EQ(w.GetSize().y, 182);
    EXPECT_EQ(w.Part(1).Rect().w, 0);
    EXPECT_EQ(w.Part(2).Rect().y, 200 + 155 - 36);
    EXPECT_EQ(w.TargetSprite().Rect().y, 200 + 156);
    w.SetVisible(false);
    EXPECT_FALSE(w.Part(2).IsVisible());
    EXPECT_FALSE(w.Number(6).Digit(4)->IsVisible());
    w.Release();
    EXPECT_EQ(root.FirstChild(), nullptr);
}

// A window moved to another place takes its parts along at once, merged or not, and the parts
// that blend 1:1 over the background are drawn through one picture, drawn anew only when what
// they show changes.
TEST_F(UnitFocusWindowTest, AMovedWindowTakesItsPartsAlongAndItsMergedPictureIsDrawnOnlyOnChange) {
    CBtlUnitFocusWindow w;
    ASSERT_TRUE(w.Create(&heap, &root));
    TestUnit t;
    w.Show(t.u, {300, 200}, false);
    EXPECT_GT(w.MergedPartCount(), 20);
    const int draws = w.MergedPictureDraws();
    for (const bool merged : {true, false}) {
        SCOPED_TRACE(merged ? "merged" : "one sprite each");
        w.SetMergedParts(merged);
        for (const VxPoint to : {VxPoint{420, 260}, VxPoint{10, 30}}) {
            w.MoveTo(to.x, to.y);
            EXPECT_EQ(w.Part(2).Rect().x, to.x + 8);
            EXPECT_EQ(w.Part(2).Rect().y, to.y + 155);
            EXPECT_EQ(w.TargetSprite().Rect().x, to.x + 45);
            EXPECT_EQ(w.Number(6).Digit(4)->Rect().y, to.y + 47);
            EXPECT_EQ(w.Icon(0).Rect().x, to.x + 166);
        }
    }
    EXPECT_EQ(w.MergedPartCount(), 0);
    w.SetMergedParts(true);
    const int afterBack = w.MergedPictureDraws();
    EXPECT_EQ(afterBack, draws + 1) << "moving draws nothing anew; merging again does once";
    for (int frame = 0; frame < 10; ++frame) w.Show(t.u, {40 + frame, 30}, false);
    EXPECT_EQ(w.MergedPictureDraws(), afterBack);
    t.u.troops = 77;  // a number changes: the picture shows it
    w.Show(t.u, {50, 30}, false);
    EXPECT_EQ(w.MergedPictureDraws(), afterBack + 1);
    w.SetVisible(false);
    EXPECT_FALSE(w.Part(2).IsVisible());
    w.Release();
}

// Over a picture of every colour and alpha, the window with its parts merged shows on the
// display what it shows with each part a sprite: the tinted numbers (above, below and at their
// bases), the skills, the names, full and compact.
TEST_F(UnitFocusWindowTest, TheMergedPartsShowOnTheDisplayWhatThePartsShowOneByOne) {
    CVexorSurface ground;
    CVexorSprite under;
    ShowGround(ground, under, [](int32_t x, int32_t y) {
        return static_cast<uint32_t>(((x * 7 + y) & 0xFF) << 24 | (x * 13 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF));
    });
    CBtlUnitFocusWindow w;
    ASSERT_TRUE(w.Create(&heap, &root));
    CVexorSurface merged;
    ASSERT_TRUE(merged.CreateBuffer(&heap, kW, kH, false));
    TestUnit t("ABCDE", "FGHIJ");  // a name as long as its box
    t.u.closeAttack = 40;  // below its base
    t.u.defence = 70;      // above it
    t.entry.skills[12] = 1;
    for (const int pass : {0, 1, 2}) {
        const bool compact = pass == 1;
        SCOPED_TRACE(pass == 0 ? "full" : pass == 1 ? "compact" : "five status icons, the last over the name");
        if (pass == 2) {
            t.u.flags |= battle::kUnitHidden | 0x20 | battle::kUnitConfused;
            t.u.support = 1;
            t.u.rescue = 1;
        }
        w.Show(t.u, {31, 17}, compact);
        if (pass == 2) {
            // The fifth icon lies over the end of the name: see-through, so the order shows.
            ASSERT_TRUE(w.Icon(4).IsVisible());
            CVexorSurface* icon = const_cast<CVexorSurface*>(w.Icon(4).Surface());
            ASSERT_NE(icon, nullptr);
            const VxRect src = w.Icon(4).SourceRect();
            for (int32_t y = src.y; y < src.y + src.h; ++y)
                for (int32_t x = src.x; x < src.x + src.w; ++x) {
                    uint32_t& px = *icon->PixelAt(x, y);
                    px = (px & 0x00FFFFFFu) | 0x90000000u;
                }
            MarkSurfaceWritten(*icon);
            w.SetVisible(true);
            ASSERT_TRUE(RectsOverlap(w.Icon(4).Rect(), w.TargetSprite().Rect()) ||
                        RectsOverlap(w.Icon(4).Rect(), VxRect{31 + 8, 17 + 7, 80, 20}));
        }
        ASSERT_GT(w.MergedPartCount(), 20);
        display_.InvalidateAll();
        ExpectFrameShowsTheParts(w, merged, "the parts one by one");
    }
    w.Release();
    under.RemoveFromScreen();
}

// The window shown frame after frame for one unit at one place draws nothing while nothing it
// shows changes; each change of the unit shows at the next frame: the window holds what the unit
// shows now, and the display with the parts merged shows what it shows with each part a sprite.
TEST_F(UnitFocusWindowTest, AValueOfTheRestingUnitThatChangesShowsAtTheNextFrame) {
    CVexorSurface ground;
    CVexorSprite under;
    ShowGround(ground, under, [](int32_t x, int32_t y) { return 0x80000000u | static_cast<uint32_t>((x * 5 + y * 3) & 0xFFFFFF); });
    CBtlUnitFocusWindow w;
    ASSERT_TRUE(w.Create(&heap, &root));
    TestUnit t, other("XY", "ZW");
    CVexorSurface merged;
    ASSERT_TRUE(merged.CreateBuffer(&heap, kW, kH, false));
    // The display with the parts merged shows what it shows with each part a sprite.
    const auto ExpectMergedAsParts = [&] {
        ExpectFrameShowsTheParts(w, merged, "the parts one by one");
        display_.DrawFrame();
    };
    const VxPoint at{60, 40};
    w.Show(t.u, at, false);
    display_.DrawFrame();
    const int draws = w.MergedPictureDraws();
    for (int frame = 0; frame < 5; ++frame) w.Show(t.u, at, false);
    EXPECT_FALSE(display_.HasChanges()) << "nothing changed, nothing to draw";
    EXPECT_EQ(w.MergedPictureDraws(), draws);
    struct Change {
        const char* what;
        std::function<void(TestUnit&)> act;
        bool compact;
    };
    const Change changes[] = {
        {"troops", [](TestUnit& u) { u.u.troops = 987; }, false},
        {"wounded", [](TestUnit& u) { u.u.wounded = 5; }, false},
        {"the defence above its base (tint)", [](TestUnit& u) { u.u.defence = 75; }, false},
        {"confused: the tints and an icon", [](TestUnit& u) { u.u.flags |= battle::kUnitConfused; }, false},
        {"supported: another icon", [](TestUnit& u) { u.u.support = 1; }, false},
        {"missile mode", [](TestUnit& u) { u.u.flags |= battle::kUnitMissileMode; }, false},
        {"the compact style", [](TestUnit&) {}, true},
        {"a target", [&other](TestUnit& u) { u.u.lockedTarget = &other.u; }, true},
        {"no target again", [](TestUnit& u) { u.u.lockedTarget = nullptr; }, true},
        {"the troop kind", [](TestUnit& u) { u.u.troopKind = 1; }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.act(t);
        w.Show(t.u, at, c.compact);
        const FocusContent now = FocusContentOf(&t.u);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Content().numbers[static_cast<std::size_t>(i)], now.numbers[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(w.Content().tints, now.tints);
        EXPECT_EQ(w.Content().iconCount, now.iconCount);
        EXPECT_EQ(w.Content().icons, now.icons);
        EXPECT_EQ(w.Content().mode, now.mode);
        EXPECT_EQ(w.Content().troopKind, now.troopKind);
        EXPECT_EQ(w.Content().target, now.target);
        EXPECT_EQ(w.Compact(), c.compact);
        for (int i = 0; i < 6; ++i)
            for (int d = 0; d < w.Number(i).Count(); ++d)
                EXPECT_EQ(w.Number(i).Digit(d)->Colour(), now.tints[static_cast<std::size_t>(i)]) << "strip " << i;
        EXPECT_EQ(Shown(w.Number(6)), std::string(5 - std::to_string(now.numbers[6]).size(), '.') + std::to_string(now.numbers[6]));
        for (int i = 0; i < battle::screen::kFocusStatusIcons; ++i) EXPECT_EQ(w.Icon(i).IsVisible(), i < now.iconCount) << i;
        ExpectMergedAsParts();
    }
    // Moved a pixel at a time with nothing else changed, the merged picture goes along.
    for (const VxPoint to : {VxPoint{61, 40}, VxPoint{62, 41}, VxPoint{200, 90}}) {
        SCOPED_TRACE(::testing::Message() << "moved to " << to.x << "," << to.y);
        const int drawsBefore = w.MergedPictureDraws();
        w.MoveTo(to.x, to.y);
        w.Show(t.u, to, true);
        EXPECT_EQ(w.MergedPictureDraws(), drawsBefore) << "a move draws the picture not anew";
        ExpectMergedAsParts();
    }
    w.Release();
    under.RemoveFromScreen();
}

// The pointer passing from unit to unit (their names, tactics, skills, troop kinds and targets
// differ) redraws the merged picture where it stands: the screen's list of sprites stays as it
// was, so the display does not lay it out again, and each next frame shows what a fresh
// composition with every part a sprite shows.
TEST_F(UnitFocusWindowTest, AnotherUnitRedrawsTheMergedPictureWithoutReorderingTheScreen) {
    CVexorSurface ground;
    CVexorSprite under;
    ShowGround(ground, under, [](int32_t x, int32_t y) { return 0x9F000000u | static_cast<uint32_t>((x * 11 + y * 7) & 0xFFFFFF); });
    CBtlUnitFocusWindow w;
    ASSERT_TRUE(w.Create(&heap, &root));
    TestUnit first, second("QRSTU", "VW"), third("M", "N"), twin("XYZ", "WVU");  // the twin differs by its name alone
    second.entry.tacticId = 5;
    second.entry.skills[11] = 1;
    second.u.troopKind = 1;
    second.u.troops = 15;
    third.u.lockedTarget = &first.u;
    third.u.flags |= battle::kUnitMissileMode;
    CVexorSurface incremental;
    ASSERT_TRUE(incremental.CreateBuffer(&heap, kW, kH, false));
    w.Show(first.u, {60, 40}, true);
    display_.DrawFrame();
    const CVexorSpriteScreen* screen = w.Part(0).Screen();
    ASSERT_NE(screen, nullptr);
    uint64_t order = screen->OrderVersion();
    const int draws = w.MergedPictureDraws();
    struct Stop {
        const char* what;
        const TestUnit* unit;
        VxPoint at;
    };
    const Stop stops[] = {{"the second unit", &second, {61, 40}},       {"the first again", &first, {62, 40}},
                          {"the first's twin", &twin, {62, 41}},          {"the third, with a target", &third, {63, 41}},
                          {"the second again", &second, {60, 40}}};
    int expectedDraws = draws;
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.what);
        w.Show(s.unit->u, s.at, true);
        EXPECT_EQ(w.Content().name, FocusContentOf(&s.unit->u).name);
        EXPECT_EQ(w.MergedPictureDraws(), ++expectedDraws) << "another unit draws the picture once";
        EXPECT_EQ(screen->OrderVersion(), order) << "the screen's list is left as it was";
        ExpectFrameShowsTheParts(w, incremental, "a fresh composition, the parts one by one");
        display_.DrawFrame();
        // Merging again put the picture back into the screen: the next stop starts from there.
        expectedDraws = w.MergedPictureDraws();
        order = screen->OrderVersion();
    }
    w.Release();
    under.RemoveFromScreen();
}

TEST_F(UnitFocusWindowTest, TheSameUnitIsRedrawnOnlyOnceAndALeaderOutsideTheGameShowsNothing) {
    CBtlUnitFocusWindow w;
    ASSERT_TRUE(w.Create(&heap, &root));
    TestUnit a, b("EF", "GH");
    for (int frame = 0; frame < 20; ++frame) w.Show(a.u, {10, 10}, true);
    EXPECT_EQ(w.TacticDraws(), 1);
    w.Show(b.u, {10, 10}, true);
    w.Show(a.u, {10, 10}, true);
    EXPECT_EQ(w.TacticDraws(), 3);
    // The numbers follow the unit every frame all the same.
    a.u.troops = 77;
    w.Show(a.u, {10, 10}, true);
    EXPECT_EQ(Shown(w.Number(6)), "...77");
    w.SetVisible(false);
    TestUnit stranger;
    stranger.entry.officer = -1;
    w.Show(stranger.u, {10, 10}, false);
    EXPECT_FALSE(w.HasFlag(kViewShown));
    w.Release();
}

TEST_F(UnitFocusWindowTest, TheTargetIsNamedByItsKind) {
    battle::CBtlObjManager objects;
    battle::CBtlObjHeadQuarters hq(&objects);
    battle::CBtlObjFort small(&objects), large(&objects);
    small.fortType = 2;
    large.fortType = 7;
    TestUnit enemy("XY", "Z");
    struct Case {
        const IBtlFocusableObj* target;
        std::string name;
    };
    const Case cases[] = {{nullptr, ""},
                          {&enemy.u, std::string("XYZ") + SJ("隊")},
                          {&hq, SJ("本陣")},
                          {&small, SJ("兵法陣")},
                          {&large, SJ("強化陣")}};
    for (const Case& c : cases) EXPECT_EQ(battle::screen::FocusTargetName(c.target), c.name);
    TestUnit t;
    t.u.lockedTarget = &enemy.u;
    EXPECT_EQ(FocusContentOf(&t.u).target, cases[1].name);
    EXPECT_EQ(FocusContentOf(&t.u).name, "ABCD");
}

TEST_F(UnitFocusWindowTest, SqueezedTextsFitTheirBoxWithoutSplittingADoubleByteCharacter) {
    const std::string w = wkit::kWide;
    struct Case {
        std::string text;
        int32_t scratch;
        std::size_t kept;
    };
    const Case cases[] = {
        {"ABCD", 100, 4},
        {"ABCDEFGHIJKL", 100, 10},
        {w + w + w + w + w + w, 100, 10},
        {"A" + w + w + w + w + w, 100, 9},  // the fifth wide character would need cells 10 and 11
        {"A" + w, 20, 1},
        {"", 100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(battle::screen::SqueezeFit(c.text.c_str(), c.scratch), c.kept) << c.text;
    EXPECT_EQ(battle::screen::SqueezeFit(nullptr, 100), 0u);
    // A 20-byte text without its terminator, squeezed from 100 x 20 into 80 x 16.
    char name[21];
    std::memcpy(name, "ABCDEFGHIJKLMNOPQRST", 20);
    name[20] = 0;
    CVexorSurface target;
    ASSERT_TRUE(target.Create(80, 16, &heap));
    ASSERT_TRUE(battle::screen::DrawSqueezedText(&heap, name, target, {0, 0, 80, 16}, {0, 0, 100, 20}));
    const auto ink = wkit::InkColumns(target);
    EXPECT_LE(ink.first, 2);
    EXPECT_GE(ink.second, 76);  // ten cells fill the whole box
    // Without an allocator the target is left cleared.
    EXPECT_FALSE(battle::screen::DrawSqueezedText(nullptr, name, target, {0, 0, 80, 16}, {0, 0, 100, 20}));
    EXPECT_EQ(wkit::InkColumns(target).first, -1);
    // A short text keeps its place at the left, squeezed by the same ratio.
    ASSERT_TRUE(battle::screen::DrawSqueezedText(&heap, "AB", target, {0, 0, 80, 16}, {0, 0, 100, 20}));
    EXPECT_LE(wkit::InkColumns(target).second, 17);
    EXPECT_GE(wkit::InkColumns(target).second, 14);
}

}  // namespace
