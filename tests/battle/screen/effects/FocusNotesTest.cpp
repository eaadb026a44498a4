// The notes beside a unit's focus window on a shown battle of the war
// fixture: a tactic's name and the support notice come on plates right of the
// window when their cue comes, follow the window, fade and go after their
// time, and never stand for a unit without a window or in a quick battle.
#include <gtest/gtest.h>

#include "EffectsKit.h"
#include "battle/screen/BattleScreen.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "graphics/Surface.h"
#include "graphics/text/BitmapFont.h"
#include "platform/Clock.h"
#include "tools/resources/ResourceWriters.h"

using namespace battle;
using namespace battle::screen;

namespace {

// A font of 10 x 20 cells whose '+' and '?' are solid blocks, and whose wide
// stand-in glyph is a solid 20 x 20 block (the stand-ins are drawn for every
// character the font lacks).
std::vector<uint8_t> BlockFont() {
    std::vector<restools::FontSizeSource> sizes(1);
    sizes[0].cellWidth = 10;
    sizes[0].cellHeight = 20;
    sizes[0].bitsPerPixel = 8;
    sizes[0].glyphs['+'] = std::vector<uint8_t>(10 * 20, 255);
    sizes[0].glyphs['?'] = std::vector<uint8_t>(10 * 20, 255);
    sizes[0].glyphs[0x81AC] = std::vector<uint8_t>(20 * 20, 255);
    return restools::BuildBitmapFont(sizes);
}

class FocusNotesTest : public ScreenEffectsWorld {
protected:
    void SetUp() override {
        ScreenEffectsWorld::SetUp();
        ASSERT_TRUE(LoadBitmapFontFromBytes(BlockFont()));
    }
    void TearDown() override {
        ScreenEffectsWorld::TearDown();
        UnloadBitmapFont();
    }
    // The battle's frames run on a clock the test moves (made before the battle starts).
    platform::VirtualClockScope clock_{100000};
    // The first tactic of the database with a name, or -1.
    int32_t NamedTactic() {
        CGameData* db = harness->Scene().Services().db;
        if (!db) return -1;
        for (uint32_t id = 0; id < 255; ++id)
            if (const CTactics* t = db->GetTacticsElement().GetTactics(id); t && !t->GetText(TacticsField::name).empty())
                return static_cast<int32_t>(id);
        return -1;
    }
    // A slot of side 0 whose unit has its focus window.
    int32_t WindowedSlot() {
        for (int32_t slot : Slots(0, false))
            if (screen->Figures().Window(slot)) return slot;
        return -1;
    }
    // A shown battle with a unit of side 0 that has its focus window, and a named tactic.
    void OpenShown(int32_t& slot, int32_t& tactic) {
        Open(false);
        slot = WindowedSlot();
        ASSERT_GE(slot, 0);
        tactic = NamedTactic();
        ASSERT_GE(tactic, 0);
    }
    // Pixels of a plate's inside that are neither band nor rule: the text.
    static int32_t TextPixels(const CVexorSurface& s) {
        int32_t n = 0;
        for (int32_t y = 2; y < FocusNotes::kPlateH - 2; ++y)
            for (int32_t x = 4; x < FocusNotes::kPlateW - 4; ++x)
                if (*s.PixelAt(x, y) != FocusNotes::kBand) ++n;
        return n;
    }
    // Frames of the battle until `ms` of frame time have passed; answers the frame time run.
    int32_t RunFrames(int32_t ms) {
        int32_t run = 0;
        for (int32_t guard = 0; run < ms && guard < 1000; ++guard) {
            platform::AdvanceVirtualClock(20);
            harness->Frame();
            run += S().frameDelta;
        }
        return run;
    }
};

TEST_F(FocusNotesTest, ATacticsNameStandsBesideTheWindowThenFades) {
    int32_t a = -1, tactic = -1;
    ASSERT_NO_FATAL_FAILURE(OpenShown(a, tactic));
    const FocusNotes& notes = screen->Notes();
    EXPECT_EQ(notes.SpriteCount(), 0);
    screen->UnitCue(kCueTacticName, a, tactic, 0);
    ASSERT_EQ(notes.SpriteCount(), 1);
    const CVexorSprite* s = notes.Sprite(a, FocusNotes::kTacticRow);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_EQ(s->Alpha(), 255);
    // Right of the window, level with its top.
    const UnitLabelWindow* w = screen->Figures().Window(a);
    EXPECT_EQ(s->Rect().x, w->current.x + w->width + FocusNotes::kGap);
    EXPECT_EQ(s->Rect().y, w->current.y);
    EXPECT_EQ(s->Rect().w, FocusNotes::kPlateW);
    EXPECT_EQ(s->Rect().h, FocusNotes::kPlateH);
    // The plate: gold rules round a dark band, with the name written on it.
    const CVexorSurface* plate = s->Surface();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(*plate->PixelAt(60, 0), FocusNotes::kRule);
    EXPECT_EQ(*plate->PixelAt(60, FocusNotes::kPlateH - 1), FocusNotes::kRule);
    EXPECT_EQ(*plate->PixelAt(FocusNotes::kPlateW - 2, 1), FocusNotes::kBand);
    EXPECT_GT(TextPixels(*plate), 20);
    // It follows the window, stands full until the fade and then goes.
    EXPECT_LT(RunFrames(FocusNotes::kNoteMs - FocusNotes::kNoteFadeMs - 100), FocusNotes::kNoteMs - FocusNotes::kNoteFadeMs);
    ASSERT_EQ(notes.Sprite(a, FocusNotes::kTacticRow), s);
    EXPECT_EQ(s->Alpha(), 255);
    EXPECT_EQ(s->Rect().x, w->current.x + w->width + FocusNotes::kGap);
    EXPECT_EQ(s->Rect().y, w->current.y);
    RunFrames(FocusNotes::kNoteFadeMs / 2 + 100);
    ASSERT_EQ(notes.Sprite(a, FocusNotes::kTacticRow), s);
    EXPECT_GT(s->Alpha(), 0);
    EXPECT_LT(s->Alpha(), 255);
    RunFrames(FocusNotes::kNoteFadeMs);
    EXPECT_EQ(notes.Sprite(a, FocusNotes::kTacticRow), nullptr);
    EXPECT_EQ(notes.SpriteCount(), 0);
}

TEST_F(FocusNotesTest, ARepeatedTacticAndTheSupportNoticeHaveTheirOwnLook) {
    int32_t a = -1, tactic = -1;
    ASSERT_NO_FATAL_FAILURE(OpenShown(a, tactic));
    const FocusNotes& notes = screen->Notes();
    screen->UnitCue(kCueTacticName, a, tactic, 0);
    const int32_t firstText = TextPixels(*notes.Sprite(a, FocusNotes::kTacticRow)->Surface());
    // Taking hold again: the same row's plate anew, amber rules and a "+" before the name.
    screen->UnitCue(kCueTacticName, a, tactic, 1);
    ASSERT_EQ(notes.SpriteCount(), 1);
    const CVexorSprite* t = notes.Sprite(a, FocusNotes::kTacticRow);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t->Surface()->PixelAt(60, 0), FocusNotes::kRepeatRule);
    EXPECT_GT(TextPixels(*t->Surface()), firstText);
    // The support notice stands below the tactic's plate.
    screen->UnitCue(kCueSupportNotice, a, 0, 0);
    ASSERT_EQ(notes.SpriteCount(), 2);
    const CVexorSprite* n = notes.Sprite(a, FocusNotes::kSupportRow);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Rect().x, t->Rect().x);
    EXPECT_EQ(n->Rect().y, t->Rect().y + FocusNotes::kPlateH + 2);
    EXPECT_EQ(*n->Surface()->PixelAt(60, 0), FocusNotes::kRule);
    EXPECT_GT(TextPixels(*n->Surface()), 20);
    // The battle's release takes every plate with it.
    harness->Release();
    EXPECT_EQ(notes.SpriteCount(), 0);
}

TEST_F(FocusNotesTest, NoNoteWithoutAUnitOrANamedTactic) {
    Open(false);
    const int32_t a = WindowedSlot();
    ASSERT_GE(a, 0);
    const FocusNotes& notes = screen->Notes();
    screen->UnitCue(kCueTacticName, 40, NamedTactic(), 0);  // no such unit
    screen->UnitCue(kCueSupportNotice, -1, 0, 0);
    screen->UnitCue(kCueTacticName, a, -1, 0);  // no such tactic
    screen->UnitCue(kCueTacticName, a, 9999, 0);
    EXPECT_EQ(notes.SpriteCount(), 0);
}

TEST_F(FocusNotesTest, AQuickBattleShowsNoNotes) {
    Open(true);
    for (int32_t slot : Slots(0, false)) {
        screen->UnitCue(kCueTacticName, slot, NamedTactic(), 0);
        screen->UnitCue(kCueSupportNotice, slot, 0, 0);
    }
    EXPECT_EQ(screen->Notes().SpriteCount(), 0);
}

TEST(FocusNotesAlpha, StandsFullThenFadesToNothing) {
    EXPECT_EQ(FocusNotes::AlphaAt(0), 255);
    EXPECT_EQ(FocusNotes::AlphaAt(FocusNotes::kNoteMs - FocusNotes::kNoteFadeMs), 255);
    EXPECT_EQ(FocusNotes::AlphaAt(FocusNotes::kNoteMs - FocusNotes::kNoteFadeMs / 2), 127);
    EXPECT_EQ(FocusNotes::AlphaAt(FocusNotes::kNoteMs), 0);
    EXPECT_EQ(FocusNotes::AlphaAt(FocusNotes::kNoteMs + 500), 0);
}

}  // namespace
