/*
 * Keeps a pair of soldier figures and focus window per unit slot, found by the unit's unitIndex,
 * and runs the frame's passes over them. Create fills the image table and the frame copies,
 * AttachUnit then fills slots whose figures are handed that table through FigureFrame::images, and
 * Release empties the slots before the table. The passes walk the unit manager's list and look up
 * the slot afresh, so a unit without figures or window is passed over. LayoutFocusWindows joins
 * the parts: it anchors the windows at the leaders' points, separates them, then moves and draws
 * them.
 */
#include "battle/screen/units/BattleFigures.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "battle/core/BattleState.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"

namespace battle::screen {

namespace {

// From this display counter on, a unit with a target slides its window toward it.
constexpr int32_t kSlideCounter = 2001;

// A missing list counts as empty. The next link is read after f returns, so f must not take the
// unit out of the list or free it. The items are cast unchecked: the list has to hold
// CUnitFormation objects.
template <class F>
void ForEachUnit(const UnitManager& units, F f) {
    const BtlList* all = units.GetAllUnits();
    for (const BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) f(*static_cast<CUnitFormation*>(n->item));
}

}  // namespace

int32_t UnitDisplayCounter(const CUnitFormation& unit) { return unit.blinkValue; }

// Starts from a released state, so a second call replaces the first and drops the attached units
// with it. Each failure path leaves the object released too, with created_ false; a null allocator
// is one of them.
bool BattleFigures::Create(ISoldierSheetSource* sheets, uint32_t kindMask,
                           std::span<const CVexorSurface* const> shadows, zngl::IMemoryAllocator* allocator) {
    Release();
    if (!allocator) return false;
    for (int g = 0; g < 4; ++g) {
        VxRect r;
        CVexorSurface* s = LabelPicture(kLabelFrameImage + g, r);
        CVexorSurface& copy = frameImages_[static_cast<std::size_t>(g)];
        // The size is raised to at least 1 x 1 so that an empty picture still gets a surface;
        // without a source picture the blit below is skipped.
        if (!copy.Create(std::max(1, r.w), std::max(1, r.h), allocator)) return Release(), false;
        if (s) copy.Blit(s, {0, 0, r.w, r.h}, r, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    }
    if (!images_.Load(sheets, kindMask, allocator) || !images_.LoadShadows(shadows, allocator)) return Release(), false;
    created_ = true;
    return true;
}

// The sheets stay in a local until the inner Create has succeeded: that call begins with Release,
// which resets sheets_ and would destroy them while they are still to be read.
bool BattleFigures::Create(IBattleResources& resources, uint32_t kindMask, zngl::IMemoryAllocator* allocator) {
    Release();
    auto sheets = std::make_unique<ResourceSoldierSheets>(resources, allocator);
    const std::vector<const CVexorSurface*> shadows = sheets->Shadows();
    if (!Create(sheets.get(), kindMask, shadows, allocator)) return false;
    sheets_ = std::move(sheets);
    return true;
}

// The slots go first because their figures were given a pointer to images_. It also runs on an
// object that was not created, from the destructor and at the start of Create.
void BattleFigures::Release() {
    for (Slot& s : slots_) {
        s.window.reset();
        s.figures.reset();
    }
    images_.Release();
    sheets_.reset();
    for (CVexorSurface& s : frameImages_) s.Destroy();
    created_ = false;
}

// The slot is emptied first and both parts are built in locals, so a failure in either leaves the
// slot with neither, whatever it held before.
bool BattleFigures::AttachUnit(const CUnitFormation& unit, bool withWindow, CVexorSpriteScreen* screen,
                               const FigureFrame& frame, TroopIconCellFn troopIconCell) {
    if (unit.unitIndex < 0 || unit.unitIndex >= kUnitSlotCount) return false;
    DetachUnit(unit.unitIndex);
    Slot& slot = slots_[static_cast<std::size_t>(unit.unitIndex)];
    FigureFrame f = frame;
    f.images = &images_;
    auto figures = std::make_unique<UnitFigures>();
    if (!figures->Attach(unit, screen, f)) return false;
    if (withWindow) {
        // Eight slots share a group: unitIndex 18 gives 18 >> 3 = 2, the third entry. Without a
        // scene the group is 0.
        const int32_t group = frame.scene ? frame.scene->groupOfSlotKind[static_cast<std::size_t>((unit.unitIndex >> 3) & 3)]
                                          : 0;
        auto window = std::make_unique<UnitLabelWindow>();
        zngl::IMemoryAllocator* allocator = unit.context ? unit.context->allocator : nullptr;
        if (!allocator) allocator = &zngl::GetDefaultAllocator();
        if (!window->Create(unit, group, screen, allocator, troopIconCell)) return false;
        slot.window = std::move(window);
    }
    slot.figures = std::move(figures);
    return true;
}

void BattleFigures::DetachUnit(int32_t slot) {
    if (slot < 0 || slot >= kUnitSlotCount) return;
    slots_[static_cast<std::size_t>(slot)].window.reset();
    slots_[static_cast<std::size_t>(slot)].figures.reset();
}

// Null for an index out of range as well as for a slot without a window, so callers need one test.
// The slot keeps ownership; the pointer ends with DetachUnit, a new AttachUnit or Release.
UnitLabelWindow* BattleFigures::Window(int32_t slot) const {
    return slot >= 0 && slot < kUnitSlotCount ? slots_[static_cast<std::size_t>(slot)].window.get() : nullptr;
}

UnitFigures* BattleFigures::Figures(int32_t slot) const {
    return slot >= 0 && slot < kUnitSlotCount ? slots_[static_cast<std::size_t>(slot)].figures.get() : nullptr;
}

// Null also while the copy has no pixels, as before Create. The surface stays owned here.
CVexorSurface* BattleFigures::FrameImage(int32_t group) const {
    if (group < 0 || group > 3) return nullptr;
    CVexorSurface* s = const_cast<CVexorSurface*>(&frameImages_[static_cast<std::size_t>(group)]);
    return s->pixels ? s : nullptr;
}

// Without a leader point the window stays where it was, as p would hold nothing usable.
void BattleFigures::PlaceFocusWindow(const CUnitFormation& unit, const FigureFrame& frame, const LabelFrame& label) {
    UnitLabelWindow* w = Window(unit.unitIndex);
    UnitFigures* f = Figures(unit.unitIndex);
    VxPoint p;
    if (w && f && f->LeaderScreenPoint(unit, frame, p)) w->Snap(p, label);
}

void BattleFigures::ShowFocusWindowAtLeader(const UnitManager& units, const CUnitFormation& unit,
                                            const WindowPassFrame& frame) {
    UnitLabelWindow* w = Window(unit.unitIndex);
    const CUnitSoldier* leader = unit.leaderSoldier;
    const IFigureProjection* projection = frame.figures.projection;
    if (!w || !leader || !projection) return;
    // The leader's own point: his figure is drawn there by the first frame (the figures are
    // not stepped here, so the frames play as they would without this).
    const Vec2 at = leader->figures[0].current;
    int32_t depth = 0;
    // Snap comes before Draw, so the window is drawn at its new place. The depth is an output
    // Place demands; a window has no use for it here.
    w->Snap(projection->Place(projection->LayerAt(at), at, depth), frame.label);
    w->Draw(unit, LookOf(units, unit, frame), frame.label);
}

void BattleFigures::PlaceFocusWindows(const UnitManager& units, const FigureFrame& frame, const LabelFrame& label) {
    ForEachUnit(units, [&](const CUnitFormation& u) { PlaceFocusWindow(u, frame, label); });
}

void BattleFigures::RefreshFigureImages(const CUnitFormation& unit, const FigureFrame& frame) {
    if (UnitFigures* f = Figures(unit.unitIndex)) {
        // The caller's frame need not carry the image table: the copy is pointed at this object's
        // own.
        FigureFrame ff = frame;
        ff.images = &images_;
        f->RefreshFigureImages(unit, ff);
    }
}

void BattleFigures::RefreshSoldierImages(const UnitManager& units, const FigureFrame& frame) {
    ForEachUnit(units, [&](const CUnitFormation& u) { RefreshFigureImages(u, frame); });
}

void BattleFigures::StepSupportIndicators(const UnitManager& units, const BattleState& scene) {
    if (scene.quickAtStart) return;
    ForEachUnit(units, [&](const CUnitFormation& u) {
        UnitLabelWindow* w = Window(u.unitIndex);
        if (w && u.InUse() && u.troopKind >= 0 && u.troopKind <= 2) w->StepSupportIndicator(u.support != 0);
    });
}

void BattleFigures::UpdateFigures(const UnitManager& units, const FigureFrame& frame) {
    FigureFrame ff = frame;
    ff.images = &images_;
    ForEachUnit(units, [&](const CUnitFormation& u) {
        UnitFigures* f = Figures(u.unitIndex);
        if (!f || !u.InUse()) return;
        // The level is the square of the pulse over 100 squared, scaled to 255: a pulse of 50
        // gives 2500 * 255 / 10000 = 63, one of 100 gives 255. The frame copy is shared by the
        // whole walk, so the zero for units without a window is needed, or they would flash with
        // the level of the unit before.
        if (UnitLabelWindow* w = Window(u.unitIndex))
            ff.flashLevel = int32_t{w->pulse.value} * w->pulse.value * 255 / (100 * 100);
        else
            ff.flashLevel = 0;
        // Without per-slot alphas the frame's own unitAlpha stands for the whole walk.
        if (frame.unitAlphas) ff.unitAlpha = frame.unitAlphas[u.unitIndex & 31];
        f->Update(u, ff);
    });
}

bool BattleFigures::IsTargetedBySelection(const UnitManager& units, const CUnitFormation& unit) {
    bool targeted = false;
    ForEachUnit(units, [&](const CUnitFormation& u) {
        if ((u.displayFlags & kDisplaySelected) && u.destinationObject == &unit) targeted = true;
    });
    return targeted;
}

// Gathers what a window needs to know of its unit. Without figures the leader point keeps its
// default. With no targeted array the selection is asked by a walk over the units, so a caller
// looping over many units should pass the array, as LayoutFocusWindows does.
LabelUnitLook BattleFigures::LookOf(const UnitManager& units, const CUnitFormation& unit, const WindowPassFrame& frame,
                                    const std::array<bool, kUnitSlotCount>* targeted) const {
    LabelUnitLook look;
    look.markerAlpha = frame.markerAlpha[static_cast<std::size_t>(unit.unitIndex & 31)];
    if (const UnitFigures* f = Figures(unit.unitIndex)) {
        FigureFrame ff = frame.figures;
        ff.images = &images_;
        f->LeaderScreenPoint(unit, ff, look.leaderPoint);
    }
    look.targeted = targeted ? (*targeted)[static_cast<std::size_t>(unit.unitIndex & 31)] : IsTargetedBySelection(units, unit);
    return look;
}

void BattleFigures::SetAllFocusWindowsMode(const UnitManager& units, int32_t value, const WindowPassFrame& frame) {
    ForEachUnit(units, [&](const CUnitFormation& u) {
        if (UnitLabelWindow* w = Window(u.unitIndex); w && u.InUse()) w->SetMode(value, u, LookOf(units, u, frame), frame.label);
    });
}

namespace {
// A stable sort of a few entries in place (std::stable_sort takes a heap buffer).
template <class T, class Less>
void StableInsertionSort(std::span<T> v, Less less) {
    // An entry moves left only past strictly greater ones, so equal keys keep their order: keys 1,
    // 0, 0 become 0, 0, 1 with the two zeros as they stood.
    for (std::size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        std::size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}
}  // namespace

// A frozen frame returns before anything is touched, so the pulse counters stand still too.
// Otherwise the order matters: the separation works on the anchors set before it, and the moves
// follow its result.
int32_t BattleFigures::LayoutFocusWindows(const UnitManager& units, const WindowPassFrame& frame) {
    if (frame.frozen) return 0;
    // The units with windows, by slot (at most one per slot: the frame allocates nothing).
    std::array<const CUnitFormation*, kUnitSlotCount> withWindowsAt{};
    std::size_t count = 0;
    ForEachUnit(units, [&](const CUnitFormation& u) {
        // The test on count keeps the write inside the array even if the list should hold more
        // units than there are slots.
        if (u.InUse() && Window(u.unitIndex) && count < withWindowsAt.size()) withWindowsAt[count++] = &u;
    });
    const std::span<const CUnitFormation*> withWindows(withWindowsAt.data(), count);
    // 2. Anchors, the selectable units' last (keyed by the selectable flag,
    // ascending): toward the target, snapped to the leader or resting above it.
    StableInsertionSort(withWindows, [](const CUnitFormation* a, const CUnitFormation* b) {
        return (a->displayFlags & kDisplaySelectable) < (b->displayFlags & kDisplaySelectable);
    });
    // The units some selected unit has as its destination, found in one walk.
    std::array<bool, kUnitSlotCount> targeted{};
    ForEachUnit(units, [&](const CUnitFormation& u) {
        if (!(u.displayFlags & kDisplaySelected)) return;
        // The index is checked before it is used, since the destination need not be a unit with a
        // slot here.
        if (const CUnitFormation* t = AsUnit(u.destinationObject); t && t->unitIndex >= 0 && t->unitIndex < kUnitSlotCount)
            targeted[static_cast<std::size_t>(t->unitIndex)] = true;
    });
    std::array<LabelUnitLook, kUnitSlotCount> looks{};
    for (const CUnitFormation* u : withWindows) {
        UnitLabelWindow& w = *Window(u->unitIndex);
        const LabelUnitLook look = LookOf(units, *u, frame, &targeted);
        // Kept by slot so that the moving and drawing loop works from the same look as the
        // anchoring, without projecting the leader again.
        looks[static_cast<std::size_t>(u->unitIndex)] = look;
        const IBtlFocusableObj* target = u->OrderTarget();
        Vec2 at{};
        if (target) target->GetPosition(at);
        const int32_t counter = UnitDisplayCounter(*u);
        // The slide is tried first and needs a target elsewhere than the unit itself. With a
        // target, counter 2001 slides; counter 2000 rests above the leader; counter 0 snaps. A
        // unit already at its target falls through to the other two cases, where the leader-only
        // flag snaps it at whatever counter.
        if (target && counter >= kSlideCounter && !(u->position == at))
            w.AnchorToward({WrapSub32(at.x, u->position.x), WrapSub32(at.y, u->position.y)}, look.leaderPoint);
        else if (counter < 1 || (u->flags & kUnitLeaderOnly))
            w.Snap(look.leaderPoint, frame.label);
        else
            w.Anchor(look.leaderPoint);
    }
    // 3. Separation: the visible windows by layer key, rescanned from the head
    // after every move, at most 256 moves.
    std::array<UnitLabelWindow*, kUnitSlotCount> listAt{};
    std::size_t shown = 0;
    for (const CUnitFormation* u : withWindows) {
        UnitLabelWindow* w = Window(u->unitIndex);
        if (frame.presentationStep || w->IsVisible(frame.label.screenWidth)) listAt[shown++] = w;
    }
    const std::span<UnitLabelWindow*> list(listAt.data(), shown);
    // Equal layer keys keep the order of the first sort, selectable units last.
    StableInsertionSort(list, [](const UnitLabelWindow* a, const UnitLabelWindow* b) { return a->layerKey < b->layerKey; });
    const int32_t pushes = SeparateWindows(list, frame.obstacles, kMaxWindowPushes, frame.literalSeparation);
    // 4. The pulse counters, then every window moved toward its separated anchor and drawn.
    for (PulseCounter& p : pulses) StepPulse(p, frame.label.frameDelta);
    // The counters were stepped once just above, however many windows there are; the copy lets
    // Move and Draw read this frame's values.
    LabelFrame label = frame.label;
    label.pulses = &pulses;
    for (const CUnitFormation* u : withWindows) {
        UnitLabelWindow& w = *Window(u->unitIndex);
        const LabelUnitLook& look = looks[static_cast<std::size_t>(u->unitIndex)];
        w.Move(frame.scrollDelta, frame.percentage, *u, look, label);
        w.Draw(*u, look, label);
    }
    return pushes;
}

}  // namespace battle::screen
