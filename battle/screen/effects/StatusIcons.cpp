/*
 * Brings up to two looped effects per unit slot into line with the unit's state, frame by frame.
 * Update picks the kinds and the place, and Set compares them with what is running and then stops,
 * starts or moves the effect. The effects come from the play callback; this class keeps plain
 * pointers and the kinds it started, and stops effects without deleting them. An effect can also
 * end elsewhere, so a stored pointer counts only while it runs with the stored kind.
 */
#include "battle/screen/effects/StatusIcons.h"

#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "graphics/sprite/EffectAnime.h"

namespace battle::screen {

namespace {
// Order states in which a unit is not on the field to be marked: at home, gone, in a fort.
constexpr int32_t kOrderAtHome = 6, kOrderGone = 14, kOrderInFort = 20;
}  // namespace

int32_t StatusIconA(const CUnitFormation& u) {
    // The guard mark wins: a unit that is both guarded and supported shows 4, not 2.
    if (u.flags & kUnitStatusIcon4) return kIconGuard;
    if ((u.flags & kUnitStatusIcon2) || u.support) return kIconSupport;
    return -1;
}

int32_t StatusIconB(const CUnitFormation& u) {
    // The order of the tests is the ranking: a unit in frenzy that is also stunned shows 59, and
    // the stun mark appears once the frenzy ends.
    if (u.frenzyTime > 0 || u.lockedTarget) return kIconFrenzy;
    if (u.flags & kUnitConfused) return kIconConfused;
    if (u.stunTime > 0) return kIconStunned;
    return -1;
}

bool ShowsStatusIcons(const UnitManager& units, const CUnitFormation& u) {
    const int32_t order = u.OrderState();
    return units.IsUnitVisibleToPlayer(u.unitIndex) && order != kOrderAtHome && order != kOrderGone &&
           order != kOrderInFort && u.IsOnField();
}

void StatusIcons::Set(int32_t slot, int32_t mark, int32_t kind, VxPoint at, uint8_t alpha, bool mayStart,
                      const Play& play) {
    CEffectAnime*& e = icons_[static_cast<size_t>(slot)][static_cast<size_t>(mark)];
    // The table starts at 0 rather than -1, so a kind means something only beside a non-null
    // effect.
    int32_t& shown = kinds_[static_cast<size_t>(slot)][static_cast<size_t>(mark)];
    // An effect stopped from elsewhere (a mode change) is forgotten.
    if (e && (!e->IsRunning() || e->Kind() != shown)) e = nullptr, shown = -1;
    // Kind -1 differs from a started kind, so this branch also ends a mark whose state is over. On
    // a change from 2 to 4 the old effect stops and the new one may start in the same call.
    if (e && shown != kind) {
        e->Stop();
        e = nullptr;
        shown = -1;
    }
    if (kind < 0) return;
    // mayStart blocks only new effects; one already running is still moved and faded below.
    if (!e && mayStart && play) {
        e = play(kind, at);
        // If play returns null the cell stays empty, and the next frame tries again.
        shown = e ? kind : -1;
    }
    if (!e) return;
    e->SetPosition(at);
    e->Sprite().SetAlpha(alpha);
}

void StatusIcons::Update(const UnitManager& units, const Play& play, const LeaderPoint& leader,
                         std::span<const uint8_t> alphas) {
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const CUnitFormation* u = units.GetActiveUnit(slot);
        if (!u || !ShowsStatusIcons(units, *u)) {
            Set(slot, 0, -1, {}, 0, false, play);
            Set(slot, 1, -1, {}, 0, false, play);
            continue;
        }
        const VxPoint p = leader(*u);
        // Slots past the end of alphas are drawn fully opaque.
        const uint8_t alpha = static_cast<size_t>(slot) < alphas.size() ? alphas[static_cast<size_t>(slot)] : 255;
        const bool mayStart = !held_ && (u->flags & kUnitIconsHidden) == 0;
        Set(slot, 0, StatusIconA(*u), p, alpha, mayStart, play);
        // Only mark A follows the marker alpha; mark B stays at 255. With the leader at y 200,
        // mark B stands at y 182.
        Set(slot, 1, StatusIconB(*u), {p.x, p.y - kIconBRaise}, 255, mayStart, play);
    }
}

void StatusIcons::StopAll() {
    for (int32_t slot = 0; slot < kSlots; ++slot)
        for (int32_t mark = 0; mark < 2; ++mark) {
            CEffectAnime*& e = icons_[static_cast<size_t>(slot)][static_cast<size_t>(mark)];
            // An effect that now runs another kind is left running, and just the pointer to it is
            // dropped.
            if (e && e->IsRunning() && e->Kind() == kinds_[static_cast<size_t>(slot)][static_cast<size_t>(mark)])
                e->Stop();
            e = nullptr;
            kinds_[static_cast<size_t>(slot)][static_cast<size_t>(mark)] = -1;
        }
}

// ---- tactic steps ----
void StatusIcons::Hold(bool held) {
    // The marks stop only on the step from free to held. Letting go starts nothing here; the next
    // Update does.
    if (held && !held_) StopAll();
    held_ = held;
}
// ---- end of tactic steps ----

int32_t StatusIcons::Shown(int32_t slot, int32_t mark) const {
    if (slot < 0 || slot >= kSlots || mark < 0 || mark > 1) return -1;
    const CEffectAnime* e = icons_[static_cast<size_t>(slot)][static_cast<size_t>(mark)];
    return e && e->IsRunning() ? kinds_[static_cast<size_t>(slot)][static_cast<size_t>(mark)] : -1;
}

}  // namespace battle::screen
