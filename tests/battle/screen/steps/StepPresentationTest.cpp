// The battle screen's step presentation on the headless display: cut-in parts
// are sprites on a layer of their own, placed by pose (alpha clamped, colour
// word turned into the sprite's multiplier), freed with their surfaces; the
// work-surface claim is slot 0 of the frame-surface pool; screen effects nest
// and unwind; a teardown mid-cut-in leaves the layers, the image sets and the
// pool as they were.
#include <gtest/gtest.h>

#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

bool Same(const VxRect& a, const VxRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The fixture makes no work surfaces itself: the tests that need them create them, which leaves
// the case without them open to the others. The destructor destroys them either way.
class StepPresentationTest : public ::testing::Test {
protected:
    StepPresentationTest() : display(1280, 720, &zngl::GetDefaultAllocator()), scope(&display) {
        parts.width = 1280;
        parts.height = 720;
        frames = 0;
        // The callback captures this, so the presentation must not outlive the fixture; the
        // destructor resets it before the members go.
        parts.frame = [this] { ++frames; };
        shown = std::make_unique<BattleStepPresentation>(parts);
    }
    ~StepPresentationTest() override {
        shown.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
    }
    static CutInPartDesc Blank(int32_t w, int32_t h, int32_t priority = 0) {
        CutInPartDesc s;
        s.art = CutInArt::Blank;
        s.width = w;
        s.height = h;
        s.priority = priority;
        return s;
    }

    // Members are destroyed in reverse order, so the scope that refers to the display ends before
    // the display does.
    CVexorDisplayManager display;
    DisplayScope scope;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
    int32_t frames = 0;
};

TEST_F(StepPresentationTest, APartIsAHiddenSpriteOnThePushedLayerUntilPlaced) {
    ASSERT_EQ(display.ScreenCount(), 1);
    shown->PushCutInLayer();
    ASSERT_EQ(display.ScreenCount(), 2);
    // Taken after the push, so this is the new layer and not the battle's own screen.
    CVexorSpriteScreen* layer = display.CurrentScreen();
    const CutInPart band = shown->BuildCutInPart(Blank(1280, 448, 0x60000));
    ASSERT_NE(band, kNoCutInPart);
    int32_t w = 0, h = 0;
    shown->CutInPartSize(band, w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 448);
    const CVexorSprite* sprite = shown->PartSprite(band);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Screen(), layer);
    EXPECT_EQ(sprite->Priority(), 0x60000);
    EXPECT_FALSE(sprite->IsVisible());
    EXPECT_EQ(layer->Count(), 1);

    // Placed: the pose's rectangle, source, clamped alpha and colour.
    CutInPose pose;
    // The pose is wider than the part: 1280 plus 128 on either side is 1536, starting at -128. The
    // source is the middle half of the height, since 112 + 224 + 112 = 448.
    pose.x = -128;
    pose.y = 136;
    pose.w = 1536;
    pose.h = 224;
    pose.src = {0, 112, 1280, 224};
    pose.alpha = 300;
    pose.colour = 0xFF808080u;
    pose.shown = true;
    shown->PlaceCutInPart(band, pose);
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_TRUE(Same(sprite->Rect(), VxRect{-128, 136, 1536, 224}));
    EXPECT_TRUE(Same(sprite->SourceRect(), VxRect{0, 112, 1280, 224}));
    EXPECT_EQ(sprite->Alpha(), 255);
    // Each byte is scaled from 0..255 to 0..0x40, so 0xFF becomes 0x40 and 0x80 becomes 0x20.
    EXPECT_EQ(sprite->Colour(), 0x40202020u);
    // Placing the part again replaces the earlier pose; -5 tests the lower end of the alpha clamp
    // as 300 did the upper.
    pose.alpha = -5;
    pose.w = pose.h = 0;
    pose.src = {};
    shown->PlaceCutInPart(band, pose);
    EXPECT_EQ(sprite->Alpha(), 0);
    // A zero size is the source's own, a zero source the whole part.
    EXPECT_TRUE(Same(sprite->Rect(), VxRect{-128, 136, 1280, 448}));

    // The sprite pointer and the handle must not be used after this. The part is freed while its
    // layer is still pushed, so the count can be seen to drop to 0.
    shown->FreeCutInPart(band);
    EXPECT_EQ(shown->LiveParts(), 0);
    EXPECT_EQ(layer->Count(), 0);
    shown->PopCutInLayer();
    EXPECT_EQ(display.ScreenCount(), 1);
}

TEST_F(StepPresentationTest, AFreedHandleNamesNothingEvenWhenItsSlotIsReused) {
    const CutInPart first = shown->BuildCutInPart(Blank(8, 8));
    shown->FreeCutInPart(first);
    const CutInPart second = shown->BuildCutInPart(Blank(16, 4));
    ASSERT_NE(second, kNoCutInPart);
    EXPECT_NE(first, second);
    EXPECT_EQ(shown->PartSprite(first), nullptr);
    // Starting at -1 shows that the call writes zeros for an unknown handle and does not just
    // leave the arguments alone.
    int32_t w = -1, h = -1;
    shown->CutInPartSize(first, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Placing or freeing the stale handle leaves the new part alone.
    CutInPose pose;
    // A shown pose makes a mix-up visible: if the stale handle reached the second part, that part
    // would appear and the check below would fail.
    pose.shown = true;
    shown->PlaceCutInPart(first, pose);
    shown->FreeCutInPart(first);
    EXPECT_EQ(shown->LiveParts(), 1);
    EXPECT_FALSE(shown->PartSprite(second)->IsVisible());
    // Handles outside any slot are nothing too.
    EXPECT_EQ(shown->PartSprite(kNoCutInPart), nullptr);
    // A large value checks that the handle is range-checked before it is used to find a part.
    EXPECT_EQ(shown->PartSprite(0x7FFFFFFF), nullptr);
}

TEST_F(StepPresentationTest, MissingArtIsAPlainStandInAndTheCutInGoesOn) {
    struct Case {
        CutInArt art;
        // The first width and height are the size asked for, 0 meaning none; w and h are the size
        // expected. With no size a set image becomes 256 x 128, while 300 x 40 is kept. A work
        // picture's size follows from its id.
        int32_t set, id, width, height, w, h;
    };
    const Case cases[] = {
        {CutInArt::SetImage, 157, 2700, 0, 0, 256, 128},
        {CutInArt::SetImage, 157, 2700, 300, 40, 300, 40},
        {CutInArt::TacticPicture, 0, 7, 0, 0, 256, 128},
        // Without the claim the picture is not decoded: a stand-in of its size.
        {CutInArt::WorkPicture, 0, 441, 0, 0, 1280, 900},
        {CutInArt::WorkPicture, 0, 445, 0, 0, 1500, 448},
        {CutInArt::WorkPicture, 0, 420, 0, 0, 1280, 448},
    };
    for (const Case& c : cases) {
        CutInPartDesc desc;
        desc.art = c.art;
        desc.set = c.set;
        desc.id = c.id;
        desc.width = c.width;
        desc.height = c.height;
        const CutInPart p = shown->BuildCutInPart(desc);
        ASSERT_NE(p, kNoCutInPart) << static_cast<int>(c.art) << " " << c.id;
        int32_t w = 0, h = 0;
        shown->CutInPartSize(p, w, h);
        EXPECT_EQ(w, c.w) << c.id;
        EXPECT_EQ(h, c.h) << c.id;
        CVexorSurface* s = shown->PartSurface(p);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(*s->PixelAt(w / 2, h / 2), 0xC0302820u) << c.id;
        EXPECT_EQ(*s->PixelAt(0, 0), 0xFFB0A080u) << c.id;
        shown->FreeCutInPart(p);
    }
    EXPECT_EQ(shown->LiveParts(), 0);
    // A portrait needs the unit's leader and his face: without them, no part (and no banner).
    CutInPartDesc portrait;
    portrait.art = CutInArt::Portrait;
    portrait.unit = 3;
    // The refusal must leave nothing behind: the handle is kNoCutInPart and the live count stays
    // 0, so a caller has nothing to free.
    EXPECT_EQ(shown->BuildCutInPart(portrait), kNoCutInPart);
    EXPECT_EQ(shown->LiveParts(), 0);
}

TEST_F(StepPresentationTest, TheWorkSurfaceClaimIsSlotZeroOfThePool) {
    // No work surfaces made: nothing to claim.
    EXPECT_FALSE(shown->ClaimWorkSurface());
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    FrameSurfacePool& pool = GetFrameSurfacePool();
    // Marking the slot by hand plays another holder. The refused claim must not record this
    // presentation as the holder, or a later release would free a slot that belongs to someone
    // else.
    pool.busy[0] = 1;  // another holder
    EXPECT_FALSE(shown->ClaimWorkSurface());
    EXPECT_FALSE(shown->HoldsWorkSurface());
    pool.busy[0] = 0;
    ASSERT_TRUE(shown->ClaimWorkSurface());
    EXPECT_EQ(pool.busy[0], 1);
    // Claims are not counted: after two successful claims, the one release further down frees the
    // slot.
    EXPECT_TRUE(shown->ClaimWorkSurface()) << "a second claim by the holder is the same claim";
    // The pool hands slot 0 to nobody else meanwhile.
    int32_t slot = -1;
    CVexorSurface* a = AcquireFrameSurface(pool, &slot, 0);
    int32_t slot2 = -1;
    CVexorSurface* b = AcquireFrameSurface(pool, &slot2, 0);
    int32_t slot3 = -1;
    // With slot 0 held the pool has two surfaces left to give, so the third request gets null.
    EXPECT_EQ(AcquireFrameSurface(pool, &slot3, 0), nullptr);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(slot, 0);
    EXPECT_NE(slot2, 0);
    ReleaseFrameSurface(pool, &slot);
    ReleaseFrameSurface(pool, &slot2);
    shown->ReleaseWorkSurface();
    EXPECT_EQ(pool.busy[0], 0);
    // A release without a claim does nothing, so teardown code may call it without asking first.
    shown->ReleaseWorkSurface();
    EXPECT_EQ(pool.busy[0], 0);
}

TEST_F(StepPresentationTest, AWorkPictureShowsWorkSurfaceOne) {
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    ASSERT_TRUE(shown->ClaimWorkSurface());
    CutInPartDesc desc;
    desc.art = CutInArt::WorkPicture;
    desc.id = 420;
    const CutInPart p = shown->BuildCutInPart(desc);
    ASSERT_NE(p, kNoCutInPart);
    // Decoded or not, the part is 1280 x 448.
    int32_t w = 0, h = 0;
    shown->CutInPartSize(p, w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 448);
    // The part may show the work surface itself instead of a copy. Once the claim is given back
    // another holder can draw there, so the sprite has to be hidden. When the part has its own
    // surface there is nothing to check.
    if (shown->PartSurface(p) == GetWorkSurface(0)) {
        // Giving the claim back hides what showed the work surface.
        CutInPose pose;
        pose.shown = true;
        shown->PlaceCutInPart(p, pose);
        shown->ReleaseWorkSurface();
        EXPECT_FALSE(shown->PartSprite(p)->IsVisible());
    }
    // Freeing the part still has to work after the claim is gone, and the second release is then
    // without effect.
    shown->FreeCutInPart(p);
    shown->ReleaseWorkSurface();
}

TEST_F(StepPresentationTest, ARedrawWithoutItsDrawingChangesNothing) {
    const CutInPart p = shown->BuildCutInPart(Blank(4, 4));
    CVexorSurface* s = shown->PartSurface(p);
    ASSERT_NE(s, nullptr);
    s->FillRect({0, 0, 4, 4}, 0xFF112233u, 0);
    CutInRedrawArgs args;
    // A kind outside the enum's drawings must be ignored, and the known fill colour shows that no
    // pixel was touched.
    args.kind = static_cast<CutInRedraw>(99);
    shown->RedrawCutInPart(p, args);
    EXPECT_EQ(*s->PixelAt(2, 2), 0xFF112233u);
    // RunStepRedraw is called directly because its result tells whether anything was drawn. Values
    // above and below the range are both tried.
    StepRedrawContext c;
    c.surface = s;
    EXPECT_FALSE(RunStepRedraw(c, args));
    args.kind = static_cast<CutInRedraw>(-1);
    EXPECT_FALSE(RunStepRedraw(c, args));
    // No surface, no drawing, whatever the kind.
    c.surface = nullptr;
    // This kind is a named one, so the false result comes from the null surface.
    args.kind = CutInRedraw::TacticBand;
    EXPECT_FALSE(RunStepRedraw(c, args));
}

TEST_F(StepPresentationTest, ScreenEffectsNestOnTheCurrentLayerAndUnwind) {
    shown->PushCutInLayer();
    CVexorSpriteScreen* layer = display.CurrentScreen();
    ScreenEffectRequest r;
    r.index = 2;
    r.durationMs = 150;
    r.priority = 0x2ffff;
    r.level = 400;
    r.kind = 0;
    // Two starts of the same effect raise its nest count to 2, and each unwind takes one level
    // off. A level of 400 is stored as 255.
    shown->StartScreenEffect(r);
    shown->StartScreenEffect(r);
    EXPECT_EQ(layer->Effect(2).NestCount(), 2);
    EXPECT_EQ(layer->Effect(2).TargetLevel(), 255) << "levels are clamped";
    EXPECT_EQ(layer->Effect(2).Priority(), 0x2ffff);
    shown->UnwindScreenEffects();
    EXPECT_EQ(layer->Effect(2).NestCount(), 1);
    shown->UnwindScreenEffects();
    EXPECT_EQ(layer->Effect(2).NestCount(), 0);
    EXPECT_EQ(layer->Effect(2).Level(), layer->Effect(2).StartLevel()) << "the last unwind ends at once";
    // One unwind more than there were starts must leave the count at 0 and not take it to -1.
    shown->UnwindScreenEffects();
    EXPECT_EQ(layer->Effect(2).NestCount(), 0);
}

TEST_F(StepPresentationTest, TeardownMidCutInLeavesLayersSetsAndPoolAsTheyWere) {
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    // The counts are read before anything is built, so the test compares with the state it found
    // and does not assume a number.
    const int32_t before136 = GetImageSetRefCount(136), before157 = GetImageSetRefCount(157);
    shown->PushCutInLayer();
    ASSERT_TRUE(shown->ClaimWorkSurface());
    CutInPartDesc plate;
    plate.art = CutInArt::SetImage;
    plate.set = 136;
    plate.id = 2383;
    CutInPartDesc marker;
    marker.art = CutInArt::SetImage;
    marker.set = 157;
    marker.id = 2700;
    // The mix covers parts that name an image set and parts with blank surfaces of their own. None
    // is freed singly, so ReleaseAll has to find the four of them, the pushed layer and the claim.
    for (const CutInPartDesc& s : {plate, marker, Blank(1280, 448), Blank(360, 512)})
        ASSERT_NE(shown->BuildCutInPart(s), kNoCutInPart);
    EXPECT_EQ(shown->LiveParts(), 4);
    shown->ReleaseAll();
    EXPECT_EQ(shown->LiveParts(), 0);
    EXPECT_EQ(shown->PushedLayers(), 0);
    EXPECT_EQ(display.ScreenCount(), 1);
    EXPECT_FALSE(shown->HoldsWorkSurface());
    EXPECT_EQ(GetFrameSurfacePool().busy[0], 0);
    EXPECT_EQ(GetImageSetRefCount(136), before136);
    EXPECT_EQ(GetImageSetRefCount(157), before157);
    // With the cut-in layer popped, the current screen is the one that was there at the start, and
    // no sprite may have been left on it.
    EXPECT_EQ(display.CurrentScreen()->Count(), 0);
}

TEST_F(StepPresentationTest, PoseColoursBecomeSpriteMultipliers) {
    struct Case {
        uint32_t pose, multiplier;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 0x40404040u},  // neutral
        {0x00000000u, 0x00000000u},
        {0xFF808080u, 0x40202020u},
        {0xFFFF0000u, 0x40400000u},  // red keeps red: byte 2 of the multiplier
        {0xFF0000FFu, 0x40000040u},  // blue: byte 0
        {0x80FFFFFFu, 0x20404040u},
    };
    // The scaling takes in the alpha byte as well: in the last case 0x80 becomes 0x20 while the
    // full colour bytes become 0x40.
    for (const Case& c : cases) EXPECT_EQ(PoseColourToMultiplier(c.pose), c.multiplier) << std::hex << c.pose;
}

}  // namespace
