#include "app/ProgramWarScreens.h"

#include <memory>

#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "battle/screen/council/BattlePlanChoice.h"
#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/SpriteScreen.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"

namespace {

std::unique_ptr<CProgramWarScreens> g_warScreens;
IWarScreens* g_previousWarScreens = nullptr;

// Each nested screen effect of the top sprite screen ends its nesting and fades back
// from where its level stands.
void EndScreenEffectNesting(CVexorDisplayManager& d) {
    CVexorSpriteScreen* top = d.CurrentScreen();
    if (!top) return;
    for (int32_t i = 0; i < CVexorSpriteScreen::kEffectCount; ++i) {
        CVexorScreenEffect& e = top->Effect(i);
        if (e.NestCount() > 0) e.Stop(true, e.Duration());
    }
}

// The view under the mouse hears that the mouse left it, and is forgotten.
void LeaveHoveredView(CVexorDisplayManager& d) {
    if (d.HoveredView()) d.SetHoveredView(nullptr);
}

void StopEffectAnimations() {
    if (CEffectAnimeManager* m = GetEffectAnimeManager()) m->StopAll();
}

}  // namespace

// ---- the player's council ----
int32_t CProgramWarScreens::RunPlayerCouncil(CGameData& db, int32_t force, const WarSides&) {
    // The war phase takes the force's plan without a default and without a way back.
    return battle::council::ChooseArmyBattlePlan(db, nullptr, force, -1, true);
}
// ---- end of the player's council ----

// ---- the post-battle dialog ----
void CProgramWarScreens::ShowAfterBattle(const AfterBattleRecord& record) { RunAfterBattleDialog(db_, record); }
// ---- end of the post-battle dialog ----

// ---- the captured ruler ----
int32_t CProgramWarScreens::DecideCapturedRuler(CGameData& db, int32_t captor, int32_t ruler) {
    return RunCapturedRulerDialog(db, nullptr, captor, ruler);
}

void CProgramWarScreens::Pause(uint32_t ms) { RunFramesFor(ms); }
// ---- end of the captured ruler ----

// ---- the shown battle ----
void CProgramWarScreens::BeginShownBattle() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    EndScreenEffectNesting(*d);
    StepFrame();
    LeaveHoveredView(*d);
    pushedScreen_ = d->PushSpriteScreen();
    StopEffectAnimations();
}

void CProgramWarScreens::EndShownBattle() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    LeaveHoveredView(*d);
    // Taking the extra screen off brings the modal view back from the stack.
    if (pushedScreen_) d->PopSpriteScreen();
    pushedScreen_ = false;
    EndScreenEffectNesting(*d);
    StopEffectAnimations();
}

void CProgramWarScreens::ShowFrameBeforeBattle() {
    // A window closing meanwhile is seen by the battle's own frames.
    if (GetDisplayManager()) StepFrame();
}
// ---- end of the shown battle ----

void StartProgramWarScreens(CGameData& db) {
    if (g_warScreens) return;
    g_warScreens = std::make_unique<CProgramWarScreens>(db);
    g_previousWarScreens = SetWarScreens(g_warScreens.get());
}

void StopProgramWarScreens() {
    if (!g_warScreens) return;
    IWarScreens* current = SetWarScreens(g_previousWarScreens);
    if (current != g_warScreens.get()) SetWarScreens(current);  // someone else's stays
    g_warScreens.reset();
    g_previousWarScreens = nullptr;
}
