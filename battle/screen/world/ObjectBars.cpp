/*
 * Keeps a numbered gauge above headquarters, gates and strongholds on the battle map. One index
 * runs through all three kinds in that order, and the same index selects the object, its value and
 * its slot in bars_. Create makes bars for the objects present at that moment; Update then places,
 * fills, shows or hides them each time it is called. Update also lists the rectangles of the
 * visible bars as obstacles, and that list is rebuilt from nothing on each call.
 */
#include "battle/screen/world/ObjectBars.h"

#include <algorithm>

#include "battle/core/BattleState.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/screen/ScreenPoints.h"
#include "frame/system/Log.h"

namespace battle::screen {

namespace {

constexpr int32_t kBarY = 4, kCellWidth = 4;  // the bar's place and length are the class's
// Five places of font 10 (10 wide, drawn 8 apart) from x 88 end at 130, inside the frame's
// right border however many places a value shows (the strip centres shorter values).
constexpr int32_t kDigitFont = 10, kDigitSpacing = -2, kDigitX = 88, kDigitY = 2, kDigits = 5;

// The object bar i stands for, or null when the battle has none.
const IBtlFocusableObj* ObjectOf(const CBtlObjManager& objects, int32_t i) {
    // Each range is tested and then subtracted, so i becomes an index into the array of the next
    // kind. The order has to match DurabilityOf.
    if (i < BattleObjectBars::kHeadquarters) return objects.headquartersBySide[static_cast<std::size_t>(i)];
    i -= BattleObjectBars::kHeadquarters;
    if (i < BattleObjectBars::kGates) return objects.gates[static_cast<std::size_t>(i)];
    i -= BattleObjectBars::kGates;
    if (i < BattleObjectBars::kStrongholds) return objects.forts[static_cast<std::size_t>(i)];
    return nullptr;
}

// Headquarters give 0 because their bars show the reserve pool instead. For the rest i must be
// below kCount, as it is used as an array index without a further test.
int32_t DurabilityOf(const CBtlObjManager& objects, int32_t i) {
    if (i < BattleObjectBars::kHeadquarters) return 0;
    if (i < BattleObjectBars::kHeadquarters + BattleObjectBars::kGates) {
        const CBtlObjDoor* g = objects.gates[static_cast<std::size_t>(i - BattleObjectBars::kHeadquarters)];
        return g ? g->durability : 0;
    }
    const CBtlObjFort* f =
        objects.forts[static_cast<std::size_t>(i - BattleObjectBars::kHeadquarters - BattleObjectBars::kGates)];
    return f ? f->durability : 0;
}

}  // namespace

// Also rebuilds an existing bar with another cell image, which is why it releases the slot first.
bool BattleObjectBars::MakeBar(int32_t i, int32_t maximum, int32_t cellImage) {
    Slot& s = bars_[static_cast<std::size_t>(i)];
    s.bar.Release();
    GaugeLayout l;
    l.cellImageId = cellImage;
    l.cellWidth = kCellWidth;
    l.barLength = kBarLength;
    // An object that starts with 0 or less still gets a maximum of 1, so the gauge never has an
    // empty range.
    l.maximum = std::max(1, maximum);
    l.barX = kBarX;
    l.barY = kBarY;
    l.digitFont = kDigitFont;
    l.digitSpacing = kDigitSpacing;
    l.digitX = kDigitX;
    l.digitY = kDigitY;
    l.digitCount = kDigits;
    l.parent = parent_;
    l.id = i;
    // Parked far outside the view until Update gives it a real place.
    l.rect = {-1000, -1000, kWidth, kHeight};
    l.backgroundImageId = kObjectBarFrameImage;
    l.priority = priority_;
    l.allocator = allocator_;
    s.made = s.bar.Create(l);
    s.maximum = l.maximum;
    // The new bar is hidden, and the flag has to say so, or Update would see no change and never
    // make it visible.
    s.shown = false;
    if (!s.made) {
        GetErrLog().Writef("battle screen: object bar %d could not be made\n", i);
        return false;
    }
    s.bar.SetVisible(false);
    return true;
}

void BattleObjectBars::Create(CView* parent, int32_t priority, zngl::IMemoryAllocator* allocator,
                              const BattleState& scene, const CBtlObjManager& objects) {
    Release();
    parent_ = parent;
    priority_ = priority;
    allocator_ = allocator;
    visible_ = true;
    gatesFallen_ = false;
    for (int32_t i = 0; i < kCount; ++i) {
        // An object missing now leaves its slot unmade, and Update skips that slot even if the
        // object appears later.
        if (!ObjectOf(objects, i)) continue;
        const int32_t maximum =
            i < kHeadquarters ? scene.reservePool[static_cast<std::size_t>(i)] : DurabilityOf(objects, i);
        MakeBar(i, maximum, kObjectBarCellImage);
    }
}

void BattleObjectBars::Release() {
    for (Slot& s : bars_) {
        if (s.made) s.bar.Release();
        s.made = s.shown = false;
    }
    obstacleCount_ = 0;
}

void BattleObjectBars::Update(const BattleState& scene, const CBtlObjManager& objects, const MapView& view,
                              const CBtlGroundGrid* grid) {
    obstacleCount_ = 0;
    // Once a fort of type 5 or less has fallen, the gate bars show the fallen cell.
    if (!gatesFallen_)
        for (const CBtlObjFort* f : objects.forts)
            if (f && f->destroyed && f->fortType >= 0 && f->fortType <= 5) {
                // Set once and kept until the next Create, so the gates' bars are rebuilt a single
                // time. The stored maximum is passed on, so the fill still refers to the original
                // durability; the loop below restores value and visibility.
                gatesFallen_ = true;
                for (int32_t i = kHeadquarters; i < kHeadquarters + kGates; ++i)
                    if (bars_[static_cast<std::size_t>(i)].made)
                        MakeBar(i, bars_[static_cast<std::size_t>(i)].maximum, kObjectBarFallenCellImage);
                break;
            }
    for (int32_t i = 0; i < kCount; ++i) {
        Slot& s = bars_[static_cast<std::size_t>(i)];
        if (!s.made) continue;
        const IBtlFocusableObj* o = ObjectOf(objects, i);
        // Headquarters show the reserve (at most the bar's maximum); the others their
        // durability, hidden once it is below 1.
        const int32_t value = i < kHeadquarters ? std::min(scene.reservePool[static_cast<std::size_t>(i)], s.maximum)
                                                : DurabilityOf(objects, i);
        // A headquarters keeps its bar at a reserve of 0.
        const bool shown = visible_ && o && (i < kHeadquarters || value >= 1);

        if (shown) {
            Vec2 at;
            const Vec2 p = UnitPosToMapPoint(view, grid, o->GetPosition(at));
            const VxPoint off = i < kHeadquarters ? kHeadquartersOffset : kObjectOffset;
            const VxRect r{p.x + off.x, p.y + off.y, kWidth, kHeight};
            s.bar.SetRect(r);
            // The value is set only when the number differs, and a negative one counts as 0.
            if (s.bar.Number() != std::max(0, value)) s.bar.SetValue(std::max(0, value));
            obstacles_[obstacleCount_++] = {r};
        }
        // Visibility is switched after the new place and value are set, so a bar does not appear
        // at its old position.
        if (shown != s.shown) s.bar.SetVisible(shown);
        s.shown = shown;
    }
}

// Hiding takes effect at once and empties the obstacle list. Showing merely sets the flag, and the
// bars return with the next Update, which knows their places.
void BattleObjectBars::Show(bool shown) {
    visible_ = shown;
    if (shown) return;
    for (Slot& s : bars_)
        if (s.made && s.shown) {
            s.bar.SetVisible(false);
            s.shown = false;
        }
    obstacleCount_ = 0;
}

// Returns null for an index out of range or a slot without a bar. The pointer leads into this
// object's own slot, so it must not be kept beyond its lifetime.
const CBarWithNumber* BattleObjectBars::Bar(int32_t i) const {
    return i >= 0 && i < kCount && bars_[static_cast<std::size_t>(i)].made ? &bars_[static_cast<std::size_t>(i)].bar : nullptr;
}

bool BattleObjectBars::IsShown(int32_t i) const {
    return i >= 0 && i < kCount && bars_[static_cast<std::size_t>(i)].shown;
}

}  // namespace battle::screen
