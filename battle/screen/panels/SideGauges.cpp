/*
 * Keeps two tactic gauges, one per side, in step with the battle. Create seeds both quietly from
 * the current state and leaves them hidden. Update then runs once a frame: it follows the windows,
 * compares the held count and fort owner with what was last shown, and steps the gauges' clocks.
 */
#include "battle/screen/panels/SideGauges.h"

#include <algorithm>

#include "battle/core/BattleState.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"

namespace battle::screen {

const CBtlObjFort* MainFortOf(const CBtlObjManager& objects) {
    // The first match in list order wins; null entries are skipped.
    for (const CBtlObjFort* f : objects.forts)
        if (f && f->fortType >= 0 && f->fortType <= 5) return f;
    return nullptr;
}

namespace {
constexpr int32_t kHostW = 536, kHostH = 155;
}  // namespace

int32_t CountHeldObjects(const CBtlObjManager& objects, int32_t side) {
    int32_t n = 0;
    for (const CBtlObjFort* f : objects.forts)
        if (f && f->fortType >= 0 && f->fortType <= 8 && f->side == side) ++n;
    return n;
}

int32_t GaugeValueOf(const BattleState& scene, int32_t side, int32_t army) {
    // An army of -1 ends here as 0 instead of indexing outside the array. Side 1, army 3 reads
    // entry 13, and a stored 457 shows as 45.
    if ((side != 0 && side != 1) || army < 0 || army >= 10) return 0;
    return scene.gauge[static_cast<std::size_t>(10 * side + army)] / 10;
}

void SideGauges::Create(zngl::IMemoryAllocator* allocator, const BattleState& scene, const CBtlObjManager& objects,
                        const SideGaugeWindows& windows) {
    Release();
    const CBtlObjFort* fort = MainFortOf(objects);
    for (int32_t side = 0; side < 2; ++side) {
        const std::size_t i = static_cast<std::size_t>(side);
        full_[i] = windows.full[i];
        hosts_[i].Setup(allocator, 0, kGaugeBasePriority, {windows.origin[i].x, windows.origin[i].y, kHostW, kHostH}, nullptr);
        hosts_[i].SetFlags(kViewInput, false);
        const VxPoint at = full_[i] ? kGaugeFullAt : kGaugeCompactAt;
        TacticGauge& g = gauges_[i];
        g.Create(allocator, &hosts_[i], full_[i], at.x, at.y, kGaugeBasePriority);
        // The battle starts with what each side owns, without the flash.
        seenHeld_[i] = CountHeldObjects(objects, side);
        g.SetHeldCount(seenHeld_[i], false);
        g.SetFortFlag(fort && fort->side == side);
        g.SetValue(GaugeValueOf(scene, side, windows.army[i]));
        g.SetVisible(false);
    }
    created_ = true;
}

void SideGauges::Release() {
    // The gauges keep pointers to hosts_, so they let go of their sprites while the hosts still
    // exist.
    for (TacticGauge& g : gauges_) g.Release();
    created_ = false;
}

void SideGauges::Update(const BattleState& scene, const CBtlObjManager& objects, const SideGaugeWindows& windows,
                        uint32_t elapsedMs) {
    if (!created_) return;
    const CBtlObjFort* fort = MainFortOf(objects);
    for (int32_t side = 0; side < 2; ++side) {
        const std::size_t i = static_cast<std::size_t>(side);
        TacticGauge& g = gauges_[i];
        const VxRect r = hosts_[i].Rect();
        if (r.x != windows.origin[i].x || r.y != windows.origin[i].y) {
            hosts_[i].SetRect({windows.origin[i].x, windows.origin[i].y, kHostW, kHostH});
            // The sprites hold absolute rectangles worked out from the host's corner, so moving
            // the host alone would leave them behind.
            g.Relayout();
        }
        // The held count the battle keeps (counted each tick): a change plays the flash.
        if (scene.tickCount > 0) {
            const int32_t n = std::clamp(scene.strongholdsHeld[i], 0, TacticGauge::kMaxHeld);
            if (n != seenHeld_[i]) {
                seenHeld_[i] = n;
                g.SetHeldCount(n, true);
            }
        }
        // The flag goes once the fort changes hands; nothing sets it again.
        if (g.FortFlag() && (!fort || fort->side != side)) g.SetFortFlag(false);
        g.SetValue(GaugeValueOf(scene, side, windows.army[i]));
        // Stepped last, so the light and the flash use this frame's count and value.
        g.Step(elapsedMs);
    }
}

void SideGauges::Show(bool shown) {
    if (!created_) return;
    for (TacticGauge& g : gauges_)
        if (g.IsVisible() != shown) g.SetVisible(shown);
}

}  // namespace battle::screen
