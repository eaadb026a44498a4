// The step presentation's sounds and effects on a shown battle: a unit's
// effect in its side's tint when asked, a step effect that loops only when
// asked, the leader's voice in the voice of his own face, and a unit's sound
// at the unit through the battle's sound manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../effects/EffectsKit.h"
#include "battle/core/BattleState.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/units/UnitFormation.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"

using namespace battle;
using namespace battle::screen;

namespace {

// One small sheet and a one-frame track of 200 ms for every kind, none looping.
class OneFrameSource final : public IEffectAnimeSource {
public:
    // One sheet serves every kind, so whichever kind a test starts finds a track. On a failed
    // surface it returns false before anything is pushed, leaving out untouched. The 8, 8 is the
    // middle of the 16 by 16 frame.
    bool LoadEffectAnimes(int32_t, EffectAnimeData& out) override {
        EffectAnimeSheet sheet;
        sheet.surface = NewSurface(&zngl::GetDefaultAllocator());
        if (!sheet.surface || !sheet.surface->Create(16, 16, &zngl::GetDefaultAllocator())) return false;
        out.sheets.push_back(std::move(sheet));
        for (int32_t k = 0; k < kEffectKindCount; ++k)
            out.tracks[static_cast<size_t>(k)] = {0, {{200, {0, 0, 16, 16}, {8, 8}}}, false, kSpriteOpAlphaBlend};
        return true;
    }
};

// Holds one unit of each side and the step presentation built over the open screen. The source,
// the manager, the screen and the presentation depend on each other in that order, so set-up
// builds them that way and tear-down undoes it in reverse.
class StepSoundsEffectsTest : public ScreenEffectsWorld {
protected:
    void SetUp() override {
        ScreenEffectsWorld::SetUp();
        // A fatal failure here skips the test body but still runs TearDown, which copes with steps
        // being null.
        ASSERT_TRUE(InitEffectAnimeManager(source, 0));
        Open(false);
        ASSERT_TRUE(screen->Effects().Created());
        StepPresentationParts p = StepPartsFor(db.get(), *harness, *screen);
        // The frame callback does nothing, so time moves only when a test advances it.
        p.frame = [] {};
        steps = std::make_unique<BattleStepPresentation>(p);
        // front() needs a unit in each list.
        a = Slots(0, false).front();
        b = Slots(1, false).front();
    }
    void TearDown() override {
        // The presentation was built on the screen, so it goes before the base class tears its
        // world down.
        steps.reset();
        ScreenEffectsWorld::TearDown();
        ShutdownEffectAnimeManager();
    }
    // The tint of a side's effects: its image group's colour, neutral without one.
    int32_t SideTintOf(int32_t slot) {
        // Side 1 reads entry 2, any other side entry 0. Groups 0 to 3 become tints 1 to 4, so
        // group 2 gives 3; -1 or 4 gives 0.
        const int32_t g = S().groupOfSlotKind[Unit(slot)->side == 1 ? 2 : 0];
        return g >= 0 && g < 4 ? g + 1 : 0;
    }
    const CPerson* Leader(int32_t slot) {
        return db->GetPersonElement().GetPerson(static_cast<uint32_t>(Unit(slot)->entry->officer));
    }
    OneFrameSource source;  // outlives the screen and the manager
    std::unique_ptr<BattleStepPresentation> steps;
    int32_t a = -1, b = -1;
};

TEST_F(StepSoundsEffectsTest, AUnitsEffectIsInItsSidesTintOnlyWhenAsked) {
    // With tint 0 the tinted and plain rows for this unit would expect the same colour and prove
    // nothing.
    ASSERT_NE(SideTintOf(a), 0) << "the player's side has an image group";
    struct Case {
        int32_t unit;
        bool tinted;
        int32_t tint;
    };
    const Case cases[] = {{a, true, SideTintOf(a)}, {a, false, 0}, {b, true, SideTintOf(b)}, {b, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " tinted " << c.tinted);
        // Counted afresh for each case, because no time passes here and the earlier effects are
        // still running.
        const int32_t before = GetEffectAnimeManager()->RunningCount();
        steps->PlayUnitEffect(c.unit, 7, c.tinted);
        EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), before + 1);
        const CEffectAnime* e = screen->Effects().LastUnitEffect();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Kind(), 7);
        EXPECT_EQ(e->Sprite().Colour(), CEffectAnime::kTints[static_cast<std::size_t>(c.tint)]);
    }
    // Out of range: nothing plays.
    const int32_t before = GetEffectAnimeManager()->RunningCount();
    // Each call breaks one argument only: first the kind with a good unit, then the slot with the
    // good kind 7.
    steps->PlayUnitEffect(a, 97, true);
    steps->PlayUnitEffect(40, 7, true);
    EXPECT_EQ(GetEffectAnimeManager()->RunningCount(), before);
}

TEST_F(StepSoundsEffectsTest, TheBattlesFramesPlayItsEffectsOutPausedOrNot) {
    for (const int32_t paused : {0, 1}) {
        SCOPED_TRACE(paused);
        // Set before the effects start, so each one lives wholly in one state.
        S().paused = paused;
        const int32_t once = steps->StartStepEffect(9, 300, 200, false);
        const int32_t looped = steps->StartStepEffect(9, 400, 200, true);
        ASSERT_NE(once, 0);
        ASSERT_NE(looped, 0);
        // The frames of the battle itself, on the real time that passes (30 of 10 ms).
        for (int32_t i = 0; i < 30; ++i) {
            // Thirty steps make 300 ms, past the 200 ms frame by a clear margin.
            platform::AdvanceVirtualClock(10);
            harness->Frame();
        }
        EXPECT_FALSE(steps->EffectPlaying(once)) << "its one 200 ms frame played out";
        EXPECT_TRUE(steps->EffectPlaying(looped));
        // Stopped so that the second pass doesn't begin with a loop left from the first.
        steps->StopStepEffect(looped);
    }
}

TEST_F(StepSoundsEffectsTest, AStepEffectLoopsOnlyWhenAsked) {
    // The source's tracks don't loop, so any looping comes from the last argument.
    const int32_t once = steps->StartStepEffect(9, 300, 200, false);
    const int32_t looped = steps->StartStepEffect(9, 400, 200, true);
    ASSERT_NE(once, 0);
    ASSERT_NE(looped, 0);
    EXPECT_TRUE(steps->EffectPlaying(once));
    EXPECT_TRUE(steps->EffectPlaying(looped));
    // Past its one 200 ms frame.
    UpdateEffectAnimes(150);
    EXPECT_TRUE(steps->EffectPlaying(once));
    // 150 ms was still inside the frame; this makes 250, past its end.
    UpdateEffectAnimes(100);
    EXPECT_FALSE(steps->EffectPlaying(once)) << "played out";
    EXPECT_TRUE(steps->EffectPlaying(looped));
    // Brings the total to 1250 ms, more than six rounds of the 200 ms track.
    for (int i = 0; i < 10; ++i) UpdateEffectAnimes(100);
    EXPECT_TRUE(steps->EffectPlaying(looped)) << "until it is stopped";
    steps->StopStepEffect(looped);
    EXPECT_FALSE(steps->EffectPlaying(looped));
}

// What the sound service heard while f ran.
template <class F>
std::vector<std::string> Heard(F&& f) {
    // The recorder lives on this stack frame, so the previous service must be back in place before
    // returning. Each call becomes "name a b", for example "PlayPositionalSound 3 150".
    CRecordingSoundService rec;
    ISoundService* previous = SetSoundService(&rec);
    f();
    SetSoundService(previous);
    std::vector<std::string> out;
    for (const auto& c : rec.calls) out.push_back(c.name + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    return out;
}

TEST_F(StepSoundsEffectsTest, TheOfficerVoiceIsTheLeadersLineInHisOwnFacesVoice) {
    for (const int32_t slot : {a, b}) {
        const CPerson* leader = Leader(slot);
        // The leader is dereferenced below for his face, so a null must end the test here.
        ASSERT_NE(leader, nullptr);
        for (const int32_t kind : {0, 3, 5, 7}) {
            SCOPED_TRACE(testing::Message() << "unit " << slot << " kind " << kind);
            const auto shown = Heard([&] { steps->PlayOfficerVoice(slot, kind); });
            const auto direct = Heard([&] { PlayOfficerVoiceByKind(leader, kind, leader->Get(PersonField::face)); });
            // Two empty recordings would also compare equal, so silence is ruled out first.
            EXPECT_FALSE(shown.empty()) << "a line is played";
            EXPECT_EQ(shown, direct);
        }
    }
    // No unit in the slot: nothing is said.
    EXPECT_TRUE(Heard([&] { steps->PlayOfficerVoice(40, 0); }).empty());
    EXPECT_TRUE(Heard([&] { steps->PlayOfficerVoice(-1, 0); }).empty());
}

TEST_F(StepSoundsEffectsTest, AUnitsSoundPlaysAtTheUnitThroughTheBattlesSoundManager) {
    for (const int32_t id : {150, 180, 189}) {
        SCOPED_TRACE(id);
        const auto heard = Heard([&] { steps->PlayUnitSe(a, id); });
        bool played = false;
        // Other calls may be recorded too; one match is enough. The name must open the string and
        // the text after the last space must equal the id exactly, so 1150 wouldn't pass for 150.
        for (const std::string& call : heard)
            played |= call.rfind("PlayPositionalSound ", 0) == 0 && call.substr(call.rfind(' ') + 1) == std::to_string(id);
        EXPECT_TRUE(played) << "sound " << id << " at the unit";
    }
    // An empty slot must give no sound call at all, not merely no positional one.
    EXPECT_TRUE(Heard([&] { steps->PlayUnitSe(40, 150); }).empty());
}

}  // namespace
