// The deployment scene's unit rows on the headless display over a begun battle of the war
// fixture: what a row shows of its unit, the rows the scene makes, the tints, the slides
// (their start, their exact end after 500 ms whatever the frames, clicks taken where the
// rows stand during a slide), and rows without a unit that never show or take input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/screen/BattleLayout.h"
#include "battle/setup/BattleSetup.h"
#include "data/GameData.h"
#include "graphics/sprite/SpriteScreen.h"
#include "data/records/Person.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/TextStyle.h"
#include "lists/columns/OfficerColumns.h"
#include "tests/battle/screen/deploy/DeployRowsKit.h"

using namespace battle;
using namespace battle::deploy;
using namespace deploytest;

namespace {

constexpr int32_t kIdBase = 1024;
constexpr int32_t kRowPriority = 0x20000 + 12;

class LocatePersonViewTest : public DeployWorld {
protected:
    void TearDown() override {
        DestroyUnitViews(rows, &heap);
        DeployWorld::TearDown();
    }
    // Rows for the units (the first `reinforcements` of them marked as reinforcements).
    int32_t MakeRows(const std::vector<CUnitFormation*>& units, std::size_t reinforcements = 0) {
        std::vector<LocateRowUnit> listed;
        for (std::size_t i = 0; i < units.size(); ++i) listed.push_back({units[i], i < reinforcements});
        LocateRowsSetup s;
        s.allocator = &heap;
        s.parent = root.get();
        s.idBase = kIdBase;
        s.priority = kRowPriority;
        s.readout = &readout;
        return CreateUnitViews(rows, s, listed);
    }
    CLocatePersonView& Row(int k) { return *rows[static_cast<std::size_t>(k)]; }
    static uint32_t SurfacePixel(const CImageSprite& s, int32_t x, int32_t y) {
        const CVexorSurface* surface = s.Surface();
        const uint32_t* p = surface ? surface->PixelAt(x, y) : nullptr;
        return p ? *p : 0;
    }

    LocateRows rows{};
};

TEST_F(LocatePersonViewTest, TenRowsAreMadeAndOnlyTheRowsWithAUnitShowAndTakeInput) {
    const std::vector<CUnitFormation*> units = Units(3);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(MakeRows(units), kLocateRowCount);
    for (int k = 0; k < kLocateRowCount; ++k) {
        ASSERT_NE(rows[static_cast<std::size_t>(k)], nullptr) << k;
        CLocatePersonView& r = Row(k);
        EXPECT_EQ(r.Id(), kIdBase + 256 + k);
        EXPECT_EQ(r.Parent(), root.get());
        EXPECT_EQ(r.Rect().x, 13);
        EXPECT_EQ(r.Rect().y, 54 + 36 * k);
        EXPECT_EQ(r.Rect().w, 210);
        EXPECT_EQ(r.Rect().h, 36);
        const bool bound = k < 3;
        EXPECT_EQ(r.Unit(), bound ? units[static_cast<std::size_t>(k)] : nullptr) << k;
        EXPECT_EQ(r.IsShown(), bound) << k;
        EXPECT_EQ(r.HasFlag(kViewInput), bound) << k;
        EXPECT_EQ(r.FrameSprite().IsVisible(), bound) << k;
        EXPECT_EQ(r.NameSprite().IsVisible(), bound) << k;
    }
    // Whatever the caller asks, a row without a unit stays hidden and without input.
    for (int k = 3; k < kLocateRowCount; ++k) {
        Row(k).SetVisible(true);
        Row(k).SetInputEnabled(true);
        EXPECT_FALSE(Row(k).IsShown()) << k;
        EXPECT_FALSE(Row(k).HasFlag(kViewInput)) << k;
        for (const CImageSprite* s : {&Row(k).FrameSprite(), &Row(k).FaceSprite(), &Row(k).IconSprite(),
                                      static_cast<const CImageSprite*>(&Row(k).NameSprite())})
            EXPECT_FALSE(s->IsVisible()) << k;
        ASSERT_TRUE(Row(k).TroopCounter().IsCreated());
        for (int d = 0; d < kRowTroopDigits; ++d) EXPECT_FALSE(Row(k).TroopCounter().Digit(d)->IsVisible()) << k;
    }
    // A click on a row with a unit reaches the scene with the row's id; one where a row
    // without a unit lies reaches nothing of the rows.
    ClickAt(Centre(Row(1).GetAbsoluteRect()));
    EXPECT_EQ(root->Clicks(kIdBase + 257), 1);
    ClickAt(Centre(Row(5).GetAbsoluteRect()));
    for (int k = 0; k < kLocateRowCount; ++k) EXPECT_EQ(k == 1 ? 1 : 0, root->Clicks(kIdBase + 256 + k)) << k;
    // Unbinding hides a row and takes its input.
    Row(1).SetUnit(nullptr);
    EXPECT_FALSE(Row(1).IsShown());
    EXPECT_FALSE(Row(1).HasFlag(kViewInput));
    ClickAt(Centre(Row(1).GetAbsoluteRect()));
    EXPECT_EQ(root->Clicks(kIdBase + 257), 1);
}

TEST_F(LocatePersonViewTest, ARowShowsItsLeadersNameFaceTroopIconAndTroops) {
    const std::vector<CUnitFormation*> units = Defenders();
    ASSERT_GE(units.size(), 2u);
    MakeRows(units, 1);
    for (std::size_t k = 0; k < 2; ++k) {
        CLocatePersonView& r = Row(static_cast<int>(k));
        const CUnitFormation& u = *units[k];
        const CPerson* leader = db->GetPersonElement().GetPerson(static_cast<uint32_t>(u.entry->officer));
        ASSERT_NE(leader, nullptr);
        EXPECT_STREQ(r.NameText(), GetPersonNameText(leader));
        EXPECT_GT(std::strlen(r.NameText()), 0u);
        EXPECT_TRUE(r.FaceDrawn()) << "the leader's face from the face cache";
        ASSERT_NE(r.GetLeaderFace(), nullptr);
        // The troop counter shows the unit's troops: five digits, right-aligned, no leading zeros.
        int shown = 0;
        for (int d = 0; d < kRowTroopDigits; ++d) shown += r.TroopCounter().Digit(d)->IsVisible() ? 1 : 0;
        EXPECT_EQ(shown, static_cast<int>(std::to_string(u.troops).size())) << u.troops;
        // The icon: the small sheet's cell of the unit's troop kind in its group's colour row.
        const int32_t row = Scene().state.groupOfSlotKind[static_cast<std::size_t>((u.unitIndex >> 3) & 3)];
        const screen::TroopIconCell cell = screen::GetTroopIconCell(false, row, u.troopKind);
        EXPECT_TRUE(ColourNear(SurfacePixel(r.IconSprite(), 10, 10),
                               TroopCell(static_cast<uint32_t>(cell.cell.x / 16), static_cast<uint32_t>(cell.cell.y / 16))));
        // The face is added over its frame: every channel at least the frame's, and brighter.
        const uint32_t p = SurfacePixel(r.FaceSprite(), 16, 16);
        for (int shift = 0; shift < 24; shift += 8) EXPECT_GE(p >> shift & 0xFF, kFaceFrame >> shift & 0xFF);
        EXPECT_FALSE(ColourNear(p, kFaceFrame)) << "the face is added over the frame";
    }
    // The first row frames a reinforcement, the second a main-group unit.
    EXPECT_TRUE(Row(0).Reinforcement());
    EXPECT_TRUE(ColourNear(SurfacePixel(Row(0).FrameSprite(), 100, 18), kReinforcementFrame));
    EXPECT_FALSE(Row(1).Reinforcement());
    EXPECT_TRUE(ColourNear(SurfacePixel(Row(1).FrameSprite(), 100, 18), kMainFrame));
    // The parts stand at their places in the row.
    const VxPoint o = Row(1).GetAbsolutePosition();
    EXPECT_EQ(Row(1).FaceSprite().Rect().x, o.x + 1);
    EXPECT_EQ(Row(1).FaceSprite().Rect().y, o.y + 2);
    EXPECT_EQ(Row(1).IconSprite().Rect().x, o.x + 128);
    EXPECT_EQ(Row(1).NameSprite().Rect().x, o.x + 38);
}

// The sample art's face frame is clear inside: the face shows there, opaque.
class LocatePersonViewClearSocketTest : public LocatePersonViewTest {
protected:
    LocatePersonViewClearSocketTest() { clearFaceSocket = true; }
};

TEST_F(LocatePersonViewClearSocketTest, TheFaceShowsInsideAFrameClearInside) {
    const std::vector<CUnitFormation*> units = Defenders();
    ASSERT_GE(units.size(), 1u);
    MakeRows(units);
    CLocatePersonView& r = Row(0);
    ASSERT_TRUE(r.FaceDrawn());
    VxRect at{};
    const CVexorSurface* face = r.GetLeaderFace(&at);
    ASSERT_NE(face, nullptr);
    const uint32_t want = *face->PixelAt(at.x + 16, at.y + 16);
    const uint32_t p = SurfacePixel(r.FaceSprite(), 16, 16);
    EXPECT_GE(p >> 24, 0xF0u) << "the socket holds the face, opaque";
    EXPECT_TRUE(ColourNear(p, want)) << std::hex << p << " " << want;
    // The edge keeps the frame, the face added over it.
    const uint32_t edge = SurfacePixel(r.FaceSprite(), 1, 16);
    for (int shift = 0; shift < 24; shift += 8) EXPECT_GE(edge >> shift & 0xFF, kFaceFrame >> shift & 0xFF);
}

TEST_F(LocatePersonViewTest, ARowWithoutAFaceInTheCacheLeavesTheFrameAlone) {
    std::vector<CUnitFormation*> units = Units(1);
    ASSERT_EQ(units.size(), 1u);
    // A face id the cache has no picture for.
    BattleUnitEntry faceless = *units[0]->entry;
    faceless.linkedId12 = 1999;
    const BattleUnitEntry* own = units[0]->entry;
    units[0]->entry = &faceless;
    MakeRows(units);
    EXPECT_FALSE(Row(0).FaceDrawn());
    EXPECT_EQ(Row(0).GetLeaderFace(), nullptr);
    // Only the frame, 1 pixel inside the face's square.
    EXPECT_TRUE(ColourNear(SurfacePixel(Row(0).FaceSprite(), 16, 16), kFaceFrame));
    EXPECT_TRUE(ColourNear(SurfacePixel(Row(0).FaceSprite(), 1, 1), kFaceFrame));
    EXPECT_EQ(SurfacePixel(Row(0).FaceSprite(), 0, 0), 0u);
    EXPECT_EQ(SurfacePixel(Row(0).FaceSprite(), 31, 31), 0u);
    units[0]->entry = own;
}

TEST_F(LocatePersonViewTest, WithoutABattleSceneOrFaceCacheOnlyTheNameAndTroopsAreDrawn) {
    const std::vector<CUnitFormation*> units = Units(1);
    ASSERT_EQ(units.size(), 1u);
    readout.scene = nullptr;
    MakeRows(units);
    EXPECT_TRUE(Row(0).IsShown());
    EXPECT_FALSE(Row(0).FaceDrawn());
    EXPECT_EQ(SurfacePixel(Row(0).FaceSprite(), 16, 16), 0u);
    EXPECT_EQ(SurfacePixel(Row(0).IconSprite(), 10, 10), 0u);
    EXPECT_GT(std::strlen(Row(0).NameText()), 0u);
    EXPECT_TRUE(Row(0).TroopCounter().Digit(kRowTroopDigits - 1)->IsVisible());
    // Without the face cache the row has no leader face.
    ASSERT_NE(Row(0).GetLeaderFace(), nullptr);
    SetFrameBuffer(nullptr);
    EXPECT_EQ(Row(0).GetLeaderFace(), nullptr);
    SetFrameBuffer(faces.get());
}

TEST_F(LocatePersonViewTest, TintsColourTheFrameFaceAndIcon) {
    MakeRows(Units(2));
    for (uint32_t tint : {kRowTintSelected, kRowTintNeutral, 0x40606060u}) {
        Row(0).SetTint(tint);
        EXPECT_EQ(Row(0).Tint(), tint);
        EXPECT_EQ(Row(0).FrameSprite().Colour(), tint);
        EXPECT_EQ(Row(0).FaceSprite().Colour(), tint);
        EXPECT_EQ(Row(0).IconSprite().Colour(), tint);
        EXPECT_EQ(Row(1).FrameSprite().Colour(), kRowTintNeutral) << "the other row keeps its tint";
    }
}

TEST_F(LocatePersonViewTest, ASlideToTheRowsOwnPlaceDoesNotStart) {
    MakeRows(Units(1));
    CLocatePersonView& r = Row(0);
    EXPECT_FALSE(r.StartMove(13, 54));
    EXPECT_FALSE(r.Moving());
    widgets->Step(40);
    EXPECT_EQ(r.Position().x, 13);
    EXPECT_EQ(r.Position().y, 54);
    ASSERT_TRUE(r.StartMove(13, 198));
    EXPECT_TRUE(r.Moving());
    EXPECT_EQ(r.MoveFrom().y, 54);
    EXPECT_EQ(r.MoveTo().y, 198);
    // A slide asked for while one runs starts from where the row stands now.
    r.OnFrame(250);
    EXPECT_EQ(r.Position().y, 126);
    ASSERT_TRUE(r.StartMove(13, 54));
    EXPECT_EQ(r.MoveFrom().y, 126);
    EXPECT_EQ(r.ElapsedMs(), 0);
}

TEST_F(LocatePersonViewTest, ASlideEndsExactlyAtItsTargetAfterHalfASecondWhateverTheFrameTimes) {
    MakeRows(Units(1));
    CLocatePersonView& r = Row(0);
    struct Case {
        const char* name;
        std::vector<uint32_t> frames;
    };
    const std::vector<Case> cases = {
        {"even 16 ms frames", std::vector<uint32_t>(32, 16)},
        {"uneven frames", {7, 333, 1, 158, 1}},
        {"one long frame", {1000}},
        {"a frame 1 ms short, then 1 ms", {499, 1}},
        {"many 3 ms frames", std::vector<uint32_t>(167, 3)},
        {"zero-length frames between", {0, 250, 0, 0, 250}},
    };
    const VxPoint from{13, 54}, to{113, 234};
    for (const Case& c : cases) {
        r.SetPosition(from.x, from.y);
        ASSERT_TRUE(r.StartMove(to.x, to.y)) << c.name;
        uint32_t total = 0;
        for (uint32_t ms : c.frames) {
            r.OnFrame(ms);
            total += ms;
            if (total < 500) {
                EXPECT_TRUE(r.Moving()) << c.name << " at " << total;
                // On the straight line between the two places, as far along as the time.
                EXPECT_EQ(r.Position().x, from.x + static_cast<int32_t>(100 * total / 500)) << c.name << " at " << total;
                EXPECT_EQ(r.Position().y, from.y + static_cast<int32_t>(180 * total / 500)) << c.name << " at " << total;
            }
        }
        ASSERT_GE(total, 500u) << c.name;
        EXPECT_FALSE(r.Moving()) << c.name;
        EXPECT_EQ(r.Position().x, to.x) << c.name;
        EXPECT_EQ(r.Position().y, to.y) << c.name;
        EXPECT_EQ(r.MoveFrom().x, to.x) << c.name;
        // Its parts went with it.
        EXPECT_EQ(r.FrameSprite().Rect().x, to.x) << c.name;
        EXPECT_EQ(r.FrameSprite().Rect().y, to.y) << c.name;
        EXPECT_EQ(r.NameSprite().Rect().y, to.y + 7) << c.name;
        EXPECT_EQ(r.TroopCounter().Container().GetAbsolutePosition().y, to.y + 10) << c.name;
    }
}

TEST_F(LocatePersonViewTest, TheDisplaysFramesDriveASlideOnTheVirtualClock) {
    MakeRows(Units(1));
    CLocatePersonView& r = Row(0);
    ASSERT_TRUE(r.StartMove(13, 342));
    widgets->Step(3);
    EXPECT_TRUE(r.Moving());
    EXPECT_GT(r.Position().y, 54);
    EXPECT_LT(r.Position().y, 342);
    widgets->Step(40);
    EXPECT_FALSE(r.Moving());
    EXPECT_EQ(r.Position().y, 342);
    EXPECT_EQ(r.FaceSprite().Rect().y, 344);
}

TEST_F(LocatePersonViewTest, ClicksDuringASlideAreTakenWhereTheRowStandsNow) {
    MakeRows(Units(2));
    CLocatePersonView& r = Row(0);
    // Row 0 slides down past row 1 towards y 450.
    ASSERT_TRUE(r.StartMove(13, 450));
    widgets->Step(12);
    ASSERT_TRUE(r.Moving());
    const VxRect now = r.GetAbsoluteRect();
    ASSERT_GT(now.y, 54 + 36) << "the row has left its place";
    // Where it stood, nothing of row 0 is hit; where it stands now, it is.
    ClickAt({100, 60});
    EXPECT_EQ(root->Clicks(kIdBase + 256), 0);
    // The click lands within a frame's slide (under 13 pixels) of where the row stands now:
    // aim 24 pixels into the row, inside it either way.
    const int32_t y = r.Position().y + 24;
    ClickAt({150, y});
    EXPECT_EQ(root->Clicks(kIdBase + 256), 1) << "row at y " << r.Position().y << ", click at " << y;
    EXPECT_EQ(root->Clicks(kIdBase + 257), 0);
}

TEST_F(LocatePersonViewTest, DestroyingTheRowsTakesThemOutOfTheScene) {
    MakeRows(Units(2));
    CView* first = rows[0];
    ASSERT_EQ(first->Parent(), root.get());
    DestroyUnitViews(rows, &heap);
    for (CLocatePersonView* r : rows) EXPECT_EQ(r, nullptr);
    for (CView* c = root->FirstChild(); c; c = c->NextSibling()) EXPECT_NE(c, first);
    EXPECT_EQ(root->FirstChild(), nullptr);
    // Making them again gives ten new rows.
    EXPECT_EQ(MakeRows(Units(1)), kLocateRowCount);
}

TEST_F(LocatePersonViewTest, ARowThatLosesItsUnitUnderThePointerHandsTheHoverToTheScene) {
    MakeRows(Units(2));
    const VxPoint c = Centre(Row(1).GetAbsoluteRect());
    widgets->MoveIn(0, c.x, c.y);
    widgets->Step(2);
    ASSERT_EQ(widgets->Display().HoveredView(), rows[1]);
    EXPECT_TRUE(Row(1).HasFlag(kViewHovered));
    Row(1).SetUnit(nullptr);
    EXPECT_EQ(widgets->Display().HoveredView(), root.get());
    EXPECT_FALSE(Row(1).HasFlag(kViewHovered));
    // Row 0 keeps its input.
    EXPECT_TRUE(Row(0).HasFlag(kViewInput));
}

TEST_F(LocatePersonViewTest, DetachingTakesTheRowsPicturesOutOfTheScreenAndAttachingPutsThemBack) {
    MakeRows(Units(1));
    CLocatePersonView& r = Row(0);
    const auto parts = [&] {
        return std::vector<const CImageSprite*>{&r.FrameSprite(), &r.FaceSprite(), &r.IconSprite(), &r.NameSprite()};
    };
    r.AttachSprites();
    CVexorSpriteScreen* screen = widgets->Display().CurrentScreen();
    ASSERT_NE(screen, nullptr);
    for (const CImageSprite* s : parts()) EXPECT_EQ(s->Screen(), screen);
    EXPECT_TRUE(r.DetachSprites());
    for (const CImageSprite* s : parts()) EXPECT_EQ(s->Screen(), nullptr);
    r.AttachSprites();
    for (const CImageSprite* s : parts()) EXPECT_EQ(s->Screen(), screen);
    // Shown again, the row's frame is presented where it stands.
    widgets->Step(2);
    // (The presented colour rounds a little.)
    const uint32_t shown = widgets->Pixel(100, 54 + 18);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(static_cast<int>(shown >> shift & 0xFF), static_cast<int>(kMainFrame >> shift & 0xFF), 4) << shift;
    EXPECT_EQ(widgets->Pixel(5, 54 + 18) & 0xFFFFFFu, 0u) << "nothing beside the row";
}

// The rows hold their pictures' sets while they exist (a redraw finds the sheets
// unpacked) and give them back when they are destroyed.
TEST_F(LocatePersonViewTest, RowsHoldTheirPictureSetsUntilTheyAreDestroyed) {
    const int32_t sets[] = {kRowFrameSet, kReinforcementRowFrameSet, kTroopIconSet, kRowFaceFrameSet};
    int before[4];
    for (int i = 0; i < 4; ++i) before[i] = GetImageSetRefCount(sets[i]);
    MakeRows(Units(2), 1);
    for (int i = 0; i < 4; ++i) EXPECT_GT(GetImageSetRefCount(sets[i]), before[i]) << sets[i];
    EXPECT_TRUE(ImageSheetUnpacked(kRowFaceFrameImage));
    Row(1).SetUnit(Row(0).Unit());  // a redraw of a made row
    EXPECT_TRUE(ImageSheetUnpacked(kRowFaceFrameImage));
    DestroyUnitViews(rows, &heap);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetImageSetRefCount(sets[i]), before[i]) << sets[i];
}

TEST(DeployTextStyles, StyleOptionsMapToTextStyles) {
    const int32_t cases[][2] = {{1, kPanelTextStyle}, {2, 6}, {3, kHeavyCaptionTextStyle}, {4, 8}, {8, kShadowedTextStyle},
                                {0, 0}, {5, 0}, {-1, 0}, {9, 0}};
    for (const auto& c : cases) EXPECT_EQ(TextStyleOfOption(c[0]), c[1]) << c[0];
}

}  // namespace
