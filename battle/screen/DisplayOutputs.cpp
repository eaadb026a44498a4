/*
 * Turns the battle screen's requests into calls on the sound, voice, effect and cursor services.
 * Attach supplies the screen, the battle and the records, and a request whose pointer is missing
 * is dropped quietly. The cursor needs none of them: the last shape asked for is kept, so that
 * repeats cost nothing and the destructor knows whether to reset it.
 */
#include "battle/screen/DisplayOutputs.h"

#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/world/MiniMap.h"
#include "battle/sound/BattleSound.h"
#include "data/records/Person.h"
#include "frame/Input.h"
#include "graphics/sprite/EffectAnime.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerVoice.h"

namespace battle::screen {

namespace {

// The mini map the player sees: the installed window's picture, else the bare one.
const BtlMiniMap* ShownMiniMap(CBattleScreen& screen) {
    // Installed windows whose picture is not created yet fall through to the bare map; null means
    // neither map can be drawn on.
    if (BattleWindowSet* windows = screen.InstalledWindows())
        if (windows->MiniMapPicture().IsCreated()) return &windows->MiniMapPicture().Map();
    const BtlMiniMap& bare = screen.MiniMap().Map();
    return bare.IsCreated() ? &bare : nullptr;
}

}  // namespace

DisplayScreenOutputs::~DisplayScreenOutputs() {
    if (shape_ != 0) SetCursorShapeIndex(0);
}

void DisplayScreenOutputs::PlayBattleSe(int32_t id) {
    if (harness_) battle::PlayBattleSe(harness_->Scene().state, id);
}

void DisplayScreenOutputs::PlayVoice(int32_t officer, int32_t kind) {
    // A battle marked quickAtStart has no voices, while a missing harness alone does not silence
    // them.
    if (!db_ || (harness_ && harness_->Scene().state.quickAtStart)) return;
    if (const CPerson* p = FindPerson(*db_, officer)) PlayOfficerVoiceByKind(p, kind, p->Get(PersonField::face));
}

// The screen's effects play every effect on the one layer above the battlefield.
void DisplayScreenOutputs::PlayEffect(int32_t kind, Vec2 at, int32_t) {
    if (screen_) screen_->Effects().PlayEffect(kind, at);
}

void DisplayScreenOutputs::PingMiniMap(Vec2 at) {
    if (!screen_ || !harness_) return;
    const BtlMiniMap* map = ShownMiniMap(*screen_);
    // Without a shown parent the ping would play over a mini map the player cannot see.
    if (!map || !map->parent || !map->parent->IsShown()) return;
    // The point goes from world to map to display coordinates, since the effect is placed on the
    // display.
    const Vec2 p = map->MapPointOnScreen(UnitPosToMapPoint(harness_->View(), &harness_->Grid(), at));
    PlayEffectAnime(kMiniMapPingEffect, {p.x, p.y});
}

// Asked every frame: the cursor changes only when the shape does.
void DisplayScreenOutputs::SetCursorShape(int32_t shape) {
    // The stored shape starts at 0, so a first request for 0 changes nothing.
    if (shape == shape_) return;
    shape_ = shape;
    SetCursorShapeIndex(shape);
}

void DisplayScreenOutputs::RaiseFocusWindow(int32_t unit) {
    if (!screen_) return;
    // A unit without a focus window is passed over.
    if (UnitLabelWindow* w = screen_->Figures().Window(unit)) w->Raise();
}

}  // namespace battle::screen
