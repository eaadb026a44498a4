// The fort, headquarters and point panels on the headless display: every
// picture each of them is drawn from stands where it belongs (each test
// picture is one colour that names its id), the cells follow the state bits,
// the headquarters numbers are read from the battle each time the panel is
// shown, and missing pictures leave plain stand-ins.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/BattleState.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/screen/panels/ObjectPanels.h"
#include "battle/setup/BattleSetup.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "tests/battle/screen/panels/PanelTestKit.h"
#include "tests/ui/WidgetHarness.h"

namespace battle::screen::panel_test {
namespace {

// The colour that names a picture (compared without the alpha, which blending onto the clear
// panel may leave a step below 255).
constexpr uint32_t Named(int32_t id) {
    const uint32_t u = static_cast<uint32_t>(id);
    return ((u / 50 * 40) & 0xFFu) << 16 | (u % 50 * 5) << 8 | 0x5Au;
}
constexpr uint32_t kFrameColour = 0x102030u;
// Blending onto the clear panel may round each channel a step down.
bool Near(uint32_t got, uint32_t want) {
    for (int sh = 0; sh < 24; sh += 8) {
        const int d = static_cast<int>((got >> sh) & 0xFF) - static_cast<int>((want >> sh) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}
#define EXPECT_PIXEL(got, want) EXPECT_TRUE(Near(got, want)) << std::hex << (got) << " for " << (want) << std::dec

struct Size {
    uint32_t w, h;
};
Size PanelPictureSize(int32_t id) {
    if (id == 3779) return {80, 18};
    if (id == 3777 || id == 3778 || id == 3780 || id == 3781) return {28, 16};
    if (id <= 3789) return {130, 22};
    if (id <= 3791) return {292, 72};
    if (id <= 3794) return {160, 40};
    if (id <= 3814) return {72, 20};
    return {92, 18};
}

class ObjectPanelsTest : public WidgetHarness {
protected:
    // With `panels` false set 214 is left out: every panel picture is missing.
    void Start(bool panels = true) {
        ReleaseDigitFonts();
        folder = std::make_unique<WidgetImageFolder>();
        if (panels) {
            std::vector<restools::Image> pictures;
            for (int32_t id = kPanelSetFirst; id <= kPanelSetLast; ++id) {
                const Size s = PanelPictureSize(id);
                pictures.push_back(SolidPicture(s.w, s.h, 0xFF000000u | Named(id)));
            }
            folder->AddSet(kPanelImageSet, kPanelSetFirst, std::move(pictures));
        }
        std::vector<restools::Image> frame;
        for (int32_t id = kPanelFrameFirst; id <= kPanelFrameLast; ++id) frame.push_back(SolidPicture(8, 8, 0xFF000000u | kFrameColour));
        folder->AddSet(79, kPanelFrameFirst, std::move(frame));
        folder->AddResource(kDigitFontResource, panel_kit::NumberedDigitFonts());
        ASSERT_TRUE(folder->Start());
        ASSERT_EQ(LoadImageSet(79), 1);
        ASSERT_EQ(LoadDigitFonts(&heap), 1);
    }
    void TearDown() override {
        ReleaseImageSet(79);
        ReleaseDigitFonts();
    }
    static uint32_t At(const CFortInfo& p, int32_t x, int32_t y) {
        const CVexorSurface* s = p.Panel().OwnSurface();
        return s ? *s->PixelAt(x, y) & 0xFFFFFFu : 0u;
    }
    static uint32_t AlphaAt(const CFortInfo& p, int32_t x, int32_t y) {
        const CVexorSurface* s = p.Panel().OwnSurface();
        return s ? *s->PixelAt(x, y) >> 24 : 0u;
    }
    static constexpr int32_t kPanelSetFirst = 3775, kPanelSetLast = 3820;
    zngl::CHeapAllocator heap;
    std::unique_ptr<WidgetImageFolder> folder;
};

TEST_F(ObjectPanelsTest, TheFortsCellsFollowItsStateBits) {
    Start();
    struct Case {
        uint32_t bits;
        int32_t sideFlag;
    } cases[] = {{0b1010101u, 0}, {0b0101010u | (1u << 9) | (1u << 11), 1}, {0x7Fu | (7u << 9) | kFortSiegeBit, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        CFortInfo fort;
        ASSERT_EQ(fort.Create(&heap, c.sideFlag, 2, c.bits), 1);
        EXPECT_EQ(fort.GetSize().x, kFortPanelW);
        EXPECT_EQ(fort.GetSize().y, kFortPanelH);
        EXPECT_PIXEL(At(fort, 1, 1), kFrameColour);
        EXPECT_PIXEL(At(fort, 7 + 5, 5 + 5), Named(kFortHeaderImage + c.sideFlag));
        for (int32_t i = 0; i < 7; ++i) {
            const bool lit = (c.bits >> i) & 1u;
            EXPECT_PIXEL(At(fort, 8 + (i % 3) * 72 + 30, 32 + (i / 3) * 20 + 10), Named(3795 + 2 * i + (lit ? 0 : 1))) << i;
        }
        // The lower cells stand at y 92: their top two rows show.
        for (int32_t i = 0; i < 3; ++i) {
            const bool lit = (c.bits >> (9 + i)) & 1u;
            for (int32_t y : {92, 93}) EXPECT_PIXEL(At(fort, 8 + i * 72 + 30, y), Named(3809 + 2 * i + (lit ? 0 : 1))) << i;
        }
        EXPECT_EQ(Near(At(fort, 143 + 40, 9 + 9), Named(kFortSpecialMarkImage)), (c.bits & kFortSiegeBit) != 0);
        // Drawn hidden at (0, 0), out of the view tree.
        EXPECT_FALSE(fort.IsPanelShown());
        EXPECT_EQ(fort.Panel().ParentView(), nullptr);
        EXPECT_EQ(fort.Panel().Priority(), kPanelPriority);
    }
}

TEST_F(ObjectPanelsTest, EachPointKindHasItsBackgroundAndHeader) {
    Start();
    struct Case {
        int32_t kind, back, header;
    } cases[] = {{6, 3792, 3782}, {7, 3794, 3786}, {8, 3793, 3784}};
    for (const Case& c : cases)
        for (int32_t flag : {0, 1}) {
            SCOPED_TRACE(c.kind * 10 + flag);
            CFortInfo point;
            ASSERT_EQ(point.Create(&heap, flag, c.kind, 0), 1);
            EXPECT_EQ(point.GetSize().x, 160);
            EXPECT_EQ(point.GetSize().y, 40);
            EXPECT_PIXEL(At(point, 150, 35), Named(c.back));
            EXPECT_PIXEL(At(point, 7 + 60, 5 + 10), Named(c.header + flag));
        }
}

TEST_F(ObjectPanelsTest, BadKindsDrawNothingAndStayHidden) {
    Start();
    for (int32_t kind : {-1, 9, 100}) {
        CFortInfo p;
        EXPECT_EQ(p.Create(&heap, 0, kind, 0xFFFFu), 0) << kind;
        EXPECT_FALSE(p.IsCreated());
        EXPECT_EQ(p.GetSize().x, 0);
        p.SetVisible(true);
        EXPECT_FALSE(p.IsPanelShown());
    }
}

TEST_F(ObjectPanelsTest, TheHeadquartersNumbersAreReadEachTimeThePanelIsShown) {
    Start();
    BattleState s;
    s.reservePool = {1200, 345};
    s.secondPool = {80, 1234567};  // six places: capped at 999999
    CHeadQurterInfo hq;
    hq.Bind(&s);
    const uint32_t bits = (1u << 12) | (1u << 14);
    ASSERT_EQ(hq.Create(1, &heap, 1, bits), 1);
    EXPECT_EQ(hq.GetSize().x, 292);
    EXPECT_PIXEL(At(hq, 289, 70), Named(3791));
    EXPECT_PIXEL(At(hq, 7 + 60, 5 + 10), Named(3789));
    for (int32_t i = 0; i < 3; ++i) {
        const bool lit = (bits >> (12 + i)) & 1u;
        EXPECT_PIXEL(At(hq, 8 + i * 92 + 40, 50 + 9), Named(3815 + 2 * i + (lit ? 0 : 1))) << i;
    }
    EXPECT_FALSE(hq.Strip(0).Digit(CHeadQurterInfo::kStripDigits - 1)->IsVisible());
    hq.SetPanelPosition({300, 200});
    hq.SetVisible(true);
    EXPECT_TRUE(hq.IsPanelShown());
    EXPECT_EQ(hq.Shown(0), 345);
    EXPECT_EQ(hq.Shown(1), 999999);
    // The strips stand at their places in the panel, shown.
    const CVexorSprite* last = hq.Strip(0).Digit(CHeadQurterInfo::kStripDigits - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsVisible());
    EXPECT_EQ(last->CoveredRect().y, 200 + CHeadQurterInfo::kStrip1At.y);
    // The battle goes on: hidden and shown again, the panel shows the new numbers.
    hq.SetVisible(false);
    EXPECT_FALSE(last->IsVisible());
    s.reservePool[1] = 40;
    s.secondPool[1] = 7;
    hq.SetVisible(true);
    EXPECT_EQ(hq.Shown(0), 40);
    EXPECT_EQ(hq.Shown(1), 7);
}

TEST_F(ObjectPanelsTest, MissingPicturesLeavePlainStandIns) {
    Start(false);
    CFortInfo fort, point;
    CHeadQurterInfo hq;
    ASSERT_EQ(fort.Create(&heap, 0, 0, 0x7Fu | kFortSiegeBit), 1);
    ASSERT_EQ(point.Create(&heap, 0, 6, 0), 1);
    ASSERT_EQ(hq.Create(0, &heap, 0, 0), 1);
    EXPECT_EQ(point.GetSize().x, kPointPanelW);
    EXPECT_EQ(hq.GetSize().x, kHeadquartersPanelW);
    // The header's and the cells' places hold the stand-in box, not the frame or nothing.
    const uint32_t header = At(fort, 7 + 60, 5 + 10), cell = At(fort, 8 + 30, 32 + 10);
    EXPECT_FALSE(Near(header, kFrameColour));
    EXPECT_GE(AlphaAt(fort, 7 + 60, 5 + 10), 254u);
    EXPECT_EQ(cell, header);
    EXPECT_GE(AlphaAt(point, 80, 30), 254u);
    EXPECT_GE(AlphaAt(hq, 150, 60), 254u);
}

TEST(ObjectPanelBits, FortAndHeadquartersBitsComeFromTheBattle) {
    BattleState s;
    BattleSetup setup{};
    setup.sideFlags[0] = 0x08 | 0x20;  // bits 3 and 5
    setup.sideFlags[1] = 0x10 | 0x40;  // bit 4 (0x40 is no panel cell)
    s.setup = &setup;
    EXPECT_EQ(HeadquartersPanelBits(0, s), (1u << 12) | (1u << 14));
    EXPECT_EQ(HeadquartersPanelBits(1, s), 1u << 13);
    EXPECT_EQ(HeadquartersPanelBits(2, s), 0u);
    CBtlObjFort fort(nullptr);
    fort.abilityFlags[0] = 1;
    fort.abilityFlags[3] = 1;
    fort.abilityFlags[11] = 1;
    EXPECT_EQ(FortPanelBits(fort, s), (1u << 0) | (1u << 3) | (1u << 11));
    s.siege = 1;
    EXPECT_EQ(FortPanelBits(fort, s), (1u << 0) | (1u << 3) | (1u << 11) | kFortSiegeBit);
    s.playerSideMask = 0b10;
    EXPECT_EQ(PanelSideFlag(1, s), 0);
    EXPECT_EQ(PanelSideFlag(0, s), 1);
    EXPECT_EQ(PanelSideFlag(2, s), 1);
}

}  // namespace
}  // namespace battle::screen::panel_test
