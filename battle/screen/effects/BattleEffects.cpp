/*
 * Runs the drawing and sound side of a shown battle: missiles, popups, effect animations, banners
 * and positional sounds. Create builds the pieces and sets created_ last, and that flag gates the
 * calls which start effects, missiles or sounds at battlefield points. Frame then steps everything
 * once per frame, and Release undoes it all in an order that drops users of a picture before the
 * picture itself. Effects and popups are placed through ScreenPoint, while projectiles get
 * battlefield points and convert them through MapPoint. Looping effects and tracked sounds are
 * handed out as integer handles from one shared counter, with 0 for none.
 */
#include "battle/screen/effects/BattleEffects.h"

#include "graphics/resources/ImageSet.h"

#include <algorithm>

#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/setup/BattleSetup.h"
#include "battle/sound/BattleSound.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "graphics/Surface.h"
#include "frame/system/Log.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "battle/units/OrderQueue.h"

namespace battle::screen {

namespace {

// The battle sound a unit plays with its single heavy missile.
constexpr int32_t kStrikeUnitSound = 162;

// Seven-segment digits 0-9 of 10 x 16 pixels in a row: the plain stand-in of
// the damage numbers' digit strips (white on row 0, red on row 1).
void DrawPlainDigits(CVexorSurface& s, int32_t row, uint32_t colour) {
    // Each rectangle is x, y, width and height inside one digit cell. The order matters, because
    // bit k of a digit's mask switches on entry k here.
    static constexpr VxRect kSegments[7] = {{2, 1, 6, 2},  {7, 2, 2, 6},  {7, 8, 2, 6}, {2, 13, 6, 2},
                                            {1, 8, 2, 6},  {1, 2, 2, 6},  {2, 7, 6, 2}};
    static constexpr uint8_t kMasks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    for (int32_t d = 0; d < 10; ++d)
        for (int32_t k = 0; k < 7; ++k)
            if (kMasks[d] & (1u << k)) {
                const VxRect& r = kSegments[k];
                // The cell offset is added to the segment's own: digit 3 on row 1 starts at x 30,
                // y 16.
                s.FillRect({kDigitW * d + r.x, kDigitH * row + r.y, r.w, r.h}, colour, 0);
            }
}

}  // namespace

// Only a quick battle or failed projectiles make this return false. Missing effect animations,
// digits or icons are logged and the battle goes on without them.
bool BattleEffects::Create(zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* sprites, int32_t displayW,
                           int32_t displayH, CGameData* db) {
    // A second Create starts from an empty state, so the old digit picture is freed and no queue
    // keeps a popup from the battle before.
    Release();
    // The size is stored ahead of the quick test, so Display() answers with it even when nothing
    // else is made.
    w_ = displayW;
    h_ = displayH;
    if (harness_.Scene().state.quick) return false;
    // Zoom and scroll are primed from the view here, so the first Frame sees no zoom change and no
    // scroll jump from zero.
    zoom_ = Zoom();
    lastScroll_ = ScrollOffset();
    arc_ = ArcState{};
    if (!projectiles_.CreateProjectiles(allocator, *this, sprites)) {
        GetErrLog().Writef("battle screen: the battle runs without projectiles\n");
        return false;
    }
    popups_.SetScreen(sprites);
    // The banners' lines: the message with its two officers and its number (none without a database).
    banners_.Setup(allocator, sprites, [db](int32_t message, int32_t first, int32_t second, int32_t number) {
        // The callback keeps the bare db pointer, so the database has to outlive the banners' use
        // of it.
        return BannerLineText(db, message, first, second, number);
    });
    // The effect animations of a shown battle's display mode; the strategic ones come back at the end.
    if (CEffectAnimeManager* m = GetEffectAnimeManager()) {
        // The result is remembered because Release loads the strategic set back only after this
        // load has succeeded.
        effectsLoaded_ = m->LoadData(kShownBattleEffectMode);
        if (!effectsLoaded_) GetErrLog().Writef("battle screen: the battle's effect animations could not be loaded\n");
    }
    digitImage_ = NewSurface(allocator);
    // One picture holds both strips, 100 x 32 pixels: ten cells across, two rows down.
    if (digitImage_ && digitImage_->Create(10 * kDigitW, 2 * kDigitH, allocator)) {
        DrawPlainDigits(*digitImage_, 0, 0xFFF8F8F0u);
        DrawPlainDigits(*digitImage_, 1, 0xFFF04030u);
        // The descriptors hold a pointer to digitImage_, which therefore has to stay alive as long
        // as digits_ or a running number popup uses it.
        BuildDigitStrip(digits_[0], digitImage_, {0, 0}, 1200, 20);
        BuildDigitStrip(digits_[1], digitImage_, {0, kDigitH}, 1200, 20);
    } else {
        DeleteSurface(digitImage_);
        // A null digitImage_ is the mark for "no digits": Spawn and Cue test it before they show a
        // number.
        digitImage_ = nullptr;
        GetErrLog().Writef("battle screen: no digits for the damage numbers\n");
    }
    // The stat icons rise and sink 24 pixels; a missing picture leaves its icon out (logged once).
    std::array<CVexorSurface*, kStatIcons> statImages{};
    std::array<VxRect, kStatIcons> statRects{};
    bool statMissing = false;
    for (int32_t k = 0; k < kStatIcons; ++k) {
        statImages[static_cast<size_t>(k)] = GetImageSurface(kStatIconFirstImage + k, &statRects[static_cast<size_t>(k)]);
        // The flag gathers over the whole loop, so several missing pictures still give a single
        // log line.
        statMissing |= statImages[static_cast<size_t>(k)] == nullptr;
    }
    if (statMissing) GetErrLog().Writef("battle screen: stat icons missing, those changes show no icon\n");
    // With -24 the even icons move up 24 pixels and the odd ones down 24, as BuildStatIconSet
    // flips the sign for odd indices.
    BuildStatIconSet(statIcons_, statImages, statRects, 0, -24);
    for (PopupQueue& q : unitPopups_) q.Init();
    // The pool goes by quickAtStart, not by the quick flag tested at the top. When it is set, the
    // pool refuses to start any popup.
    popups_.SetQuick(harness_.Scene().state.quickAtStart != 0);
    created_ = true;
    return true;
}

// Called by Create and the destructor as well as at teardown, so it has to cope with an object
// that was never made, made in part or already released.
void BattleEffects::Release() {
    lastUnitEffect_ = nullptr;  // ---- unit effects of the steps ----
    for (auto& [handle, e] : effects_)
        if (e && e->IsRunning()) e->Stop();
    // next_ is not reset with the maps, so a handle kept from an earlier battle finds no entry
    // instead of a newer effect.
    effects_.clear();
    for (auto& [handle, s] : sounds_)
        if (s) s->Release();
    sounds_.clear();
    ambient_ = {};  // its sounds went with the others
    icons_.StopAll();
    banners_.ReleaseAll();
    // The queues hold pointers to popups that live in popups_, so they are emptied together with
    // the pool. A pointer left behind would later act on a reused popup.
    for (PopupQueue& q : unitPopups_) q.ReleaseAll();
    statIcons_ = {};
    popups_.ReleaseAll();
    // Popups and descriptors that draw from digitImage_ are gone by this point, which is what
    // allows the picture to be deleted next.
    digits_ = {};
    DeleteSurface(digitImage_);
    digitImage_ = nullptr;
    projectiles_.DestroyProjectiles();
    // Both early returns in Create come before the display mode is switched, so with created_
    // false there is no mode to switch back.
    if (created_) {
        if (CEffectAnimeManager* m = GetEffectAnimeManager()) {
            m->StopAll();
            if (effectsLoaded_ && !m->LoadData(kStrategicEffectMode))
                GetErrLog().Writef("battle screen: the strategic effect animations could not be loaded again\n");
        }
    }
    effectsLoaded_ = false;
    created_ = false;
}

// Zoom and scroll go to the projectiles before they are stepped, so the flights of this frame are
// placed with this frame's view.
void BattleEffects::Frame(const BattleState& s, std::span<const uint8_t> markerAlphas) {
    if (!created_) return;
    AdvanceArc(arc_, s.frameDelta);
    const int32_t zoom = Zoom();
    const Vec2 scroll = ScrollOffset();
    // On a zoom change the scroll step is sent as zero, because the remembered offset belongs to
    // the old zoom and the difference would not be a plain scroll.
    if (zoom != zoom_) {
        projectiles_.SetProjectileZoom(zoom);
        zoom_ = zoom;
        projectiles_.SetScrollDelta({0, 0});
    } else {
        // Old minus new: scrolling from x 100 to x 130 gives -30, the way things fixed to the map
        // shift on the display.
        projectiles_.SetScrollDelta({lastScroll_.x - scroll.x, lastScroll_.y - scroll.y});
    }
    lastScroll_ = scroll;
    projectiles_.StepProjectiles(s.battleTimeDelta, s.frameDelta);
    // The effect animations run on the frame's real time, so they play out while paused too.
    UpdateEffectAnimes(static_cast<uint32_t>(std::max(s.frameDelta, 0)));
    // The clamp matters because a negative delta cast to unsigned would become a huge step and end
    // every popup at once. Queued popups are passed over here and stepped by their queue below.
    popups_.Update(static_cast<uint32_t>(std::max(s.frameDelta, 0)));
    // Each unit's queued popups over its leader, one at a time.
    for (int32_t slot = 0; slot < kStatusSlots; ++slot) {
        PopupQueue& q = unitPopups_[static_cast<size_t>(slot)];
        // Idle queues are skipped before the unit lookup and the projection are done for them.
        if (!q.Shown() && q.Queued() == 0) continue;
        const CUnitFormation* u = harness_.Units().GetActiveUnit(slot);
        const CUnitSoldier* leader = u ? u->GetLeaderSoldier() : nullptr;
        const VxPoint at = u ? ScreenPoint(leader ? leader->position : u->position) : VxPoint{};
        // The queue is stepped even when its slot has no active unit, so popups already waiting
        // run out and give their places back to the pool.
        q.Update(at, static_cast<uint32_t>(std::max(s.frameDelta, 0)), 255);
    }
    // The status marks reach the display through two callbacks: one starts a looping effect, the
    // other finds a unit's point, at its leader or at the unit itself when it has none.
    icons_.Update(
        harness_.Units(), [](int32_t kind, VxPoint at) { return PlayEffectAnime(kind, at, 0, true); },
        [this](const CUnitFormation& u) {
            const CUnitSoldier* leader = u.GetLeaderSoldier();
            return ScreenPoint(leader ? leader->position : u.position);
        },
        markerAlphas);
    UpdateAmbientSounds(s);
}

// The ambient sounds through the screen's tracked positional sounds.
class BattleEffects::AmbientOut final : public IAmbientSoundOut {
public:
    explicit AmbientOut(BattleEffects& fx) : fx_(fx) {}
    // Sounds start looped, and the id given back is a handle of BattleEffects. The other methods
    // look it up again on each call, so 0 or a released handle simply finds nothing.
    int32_t Start(int32_t id, Vec2 at) override { return fx_.StartSoundAt(id, at, true); }
    void Move(int32_t sound, Vec2 at) override {
        if (CBtlSEObject* o = fx_.Sound(sound)) o->SetPosition(at);
    }
    bool Playing(int32_t sound) const override { return fx_.IsSoundPlaying(sound); }
    int32_t PlayedMs(int32_t sound) const override { return fx_.SoundPlayedMs(sound); }
    void Release(int32_t sound) override { fx_.ReleaseSound(sound); }

private:
    BattleEffects& fx_;
};

// While paused the sounds are neither stepped nor stopped; they stay as they are until the next
// unpaused frame.
void BattleEffects::UpdateAmbientSounds(const BattleState& s) {
    if (s.paused) return;
    // This adapter lives only for the call, so ambient_ must not hold on to it between frames.
    AmbientOut out(*this);
    const UnitManager& units = harness_.Units();
    const CBtlGroundGrid& grid = harness_.Grid();
    for (int32_t slot = 0; slot < UnitAmbientSounds::kUnits; ++slot) {
        const CUnitFormation* u = units.GetActiveUnit(slot);
        // A slot without an active unit, or whose unit has a fate flag set, has its sounds stopped
        // before the rest of the unit is read.
        if (!u || (u->flags & kUnitFateMask)) {
            ambient_.Stop(slot, out);
            continue;
        }
        const CUnitSoldier* leader = u->GetLeaderSoldier();
        AmbientUnit a;
        a.unit = slot;
        a.leader = leader ? leader->position : u->position;
        a.visible = units.IsUnitVisibleToPlayer(slot) != 0;
        a.moving = (u->flags & kUnitMoved) != 0;
        const OrderEntry* order = u->CurrentOrder();
        a.fighting = order && order->active;
        const VxPoint p = ScreenPoint(a.leader);
        // A margin of 64 pixels counts as on display, so a leader just past the edge still
        // qualifies: with a width of 800, x from -64 to 863.
        a.onDisplay = p.x >= -64 && p.y >= -64 && p.x < w_ + 64 && p.y < h_ + 64;
        // The cell numbers are clamped, so a leader beyond the field reads a border cell. Without
        // a built grid the cell counts as unmarked.
        const bool marked = grid.IsBuilt() && (grid.CellAt(CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(a.leader.x)),
                                                        CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(a.leader.y))).flags & 0x1000);
        a.marchSound = MarchingSound(u->troopKind, u->attackType, (u->flags & kUnitLeaderOnly) != 0, marked);
        a.fightBase = FightingSound(u->troopKind, u->attackType, (u->flags & kUnitMissileMode) != 0);
        a.randomVariant = u->troopKind != 10 && u->troopKind != 14;
        a.attackTimer = u->attackTimer;
        ambient_.Step(a, s.frameDelta, platform::NowMs(), out);
    }
}

// The caller chooses the tint here, whereas Spawn works it out from the unit's side.
int32_t BattleEffects::ShowStatChanges(int32_t unitIndex, const TacticStatChanges& c, int32_t tint) {
    if (!created_ || unitIndex < 0 || unitIndex >= kStatusSlots) return 0;
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (!u) return 0;
    const CUnitSoldier* leader = u->GetLeaderSoldier();
    return QueueStatPopups(popups_, ScreenPoint(leader ? leader->position : u->position), statIcons_, c, tint,
                           unitPopups_[static_cast<size_t>(unitIndex)], 0x20000);
}

// Side 1 reads entry 2 of the group table and any other side entry 0. Groups 0 to 3 become tints 1
// to 4, so group 2 gives tint 3 and group -1 gives 0.
int32_t BattleEffects::SideTint(const CUnitFormation& u) const {
    const auto& groups = harness_.Scene().state.groupOfSlotKind;
    const int32_t g = groups[u.side == 1 ? 2 : 0];
    return g >= 0 && g < 4 ? g + 1 : 0;
}

int32_t BattleEffects::Spawn(const BattleEffectSpawn& s, CEffectAnime** marker) {
    if (!created_ || harness_.Scene().state.quickAtStart) return 0;
    VxPoint at = ScreenPoint(s.at);
    // Screen y grows downward: 40 pixels above a point at y 300 is y 260.
    at.y -= s.pixelsAbove;
    // A unit index out of range becomes null instead of ending the call, since numbers and marker
    // effects need no unit.
    const CUnitFormation* u =
        s.unit >= 0 && s.unit < kStatusSlots ? harness_.Units().GetActiveUnit(s.unit) : nullptr;
    PopupQueue* queue = u ? &unitPopups_[static_cast<size_t>(s.unit)] : nullptr;
    switch (s.op) {
    case kSpawnNumber:
        // The digits follow their anchor: they show at once over the point.
        return digitImage_ && ShowNumber(popups_, digits_[s.flag ? 1 : 0], s.value, at, 0x20000) ? 1 : 0;
    case kSpawnTint0:
    case kSpawnTint2:
        if (CEffectAnime* e = PlayEffectAnime(kSpawnMarkerEffect, at)) {
            e->SetTint(s.op == kSpawnTint2 ? 2 : 0);
            // The caller's pointer is written only when the effect started, so it should be preset
            // to null.
            if (marker) *marker = e;
            return 1;
        }
        return 0;
    case kSpawnStatIcons:
        return queue ? QueueStatPopups(popups_, at, statIcons_, s.changes, SideTint(*u), *queue,
                                       0x20000)
                     : 0;
    case kSpawnUnitIconA:
    case kSpawnUnitIconB: {
        if (!queue || s.value < 0 || s.value >= static_cast<int32_t>(statIcons_.size())) return 0;
        // The descriptor is copied because its ring is changed next; writing to statIcons_ would
        // alter the icon for later popups too.
        PopupDescriptor d = statIcons_[static_cast<size_t>(s.value)];
        d.ring = s.op == kSpawnUnitIconB ? 1 : 0;
        CPopupEffect* e = StartPopup(popups_, d, at, 0x20000);
        if (!e) return 0;
        e->SetTint(SideTint(*u));
        // If the queue is full, Push has already released the popup, so there is nothing to clean
        // up before answering 0.
        return queue->Push(e) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Effects, popups, status marks and the on-display test of the ambient sounds share this
// conversion, so they agree on where a unit stands.
VxPoint BattleEffects::ScreenPoint(Vec2 at) const {
    const Vec2 p = UnitPosToMapPoint(harness_.View(), &harness_.Grid(), at);
    return {p.x, p.y};
}

// No handle is kept, so the caller cannot move or stop this effect later; StartEffect is the call
// for that.
void BattleEffects::PlayEffect(int32_t kind, Vec2 at) {
    if (created_) PlayEffectAnime(kind, ScreenPoint(at));
}

int32_t BattleEffects::StartEffect(int32_t kind, Vec2 at, bool loop) {
    if (!created_) return 0;
    CEffectAnime* e = PlayEffectAnime(kind, ScreenPoint(at), 0, loop);
    if (!e) return 0;
    // The counter starts at 1, which leaves 0 free to mean that nothing started. Sounds draw from
    // the same counter.
    const int32_t h = next_++;
    effects_[h] = e;
    return h;
}

// ---- unit effects of the steps ----
CEffectAnime* BattleEffects::PlayUnitEffect(int32_t kind, const CUnitFormation& u, bool tinted) {
    if (!created_) return nullptr;
    Vec2 at;
    CEffectAnime* e = PlayEffectAnime(kind, ScreenPoint(u.GetPosition(at)));
    if (e) e->SetTint(tinted ? SideTint(u) : 0);
    // Stored even when the effect failed to start, so a failure replaces the earlier effect with
    // null.
    lastUnitEffect_ = e;
    return e;
}
// ---- end of unit effects of the steps ----

CEffectAnime* BattleEffects::Effect(int32_t handle) const {
    const auto it = effects_.find(handle);
    return it == effects_.end() ? nullptr : it->second;
}

// An unknown handle and a finished effect give the same answer, so callers need not tell them
// apart.
bool BattleEffects::IsEffectRunning(int32_t effect) const {
    const CEffectAnime* e = Effect(effect);
    return e && e->IsRunning();
}

void BattleEffects::MoveEffect(int32_t effect, Vec2 at) {
    if (CEffectAnime* e = Effect(effect); e && e->IsRunning()) e->SetPosition(ScreenPoint(at));
}

void BattleEffects::ReleaseEffect(int32_t effect) {
    // The entry is erased whether or not the effect still runs; erasing an unknown handle changes
    // nothing.
    if (CEffectAnime* e = Effect(effect); e && e->IsRunning()) e->Stop();
    effects_.erase(effect);
}

// Both points stay in battlefield coordinates. The final false is the quiet flag, so these arrows
// carry their effects.
void BattleEffects::ShootArrow(int32_t projectileKind, int32_t colour, Vec2 from, Vec2 to) {
    if (created_) projectiles_.SpawnProjectile(projectileKind, from, to, colour, false);
}

void BattleEffects::PlaySoundAt(int32_t id, Vec2 at) {
    if (!created_ || !harness_.Scene().soundManager) return;
    harness_.Scene().soundManager->PlayAt(id, at, false);
}

int32_t BattleEffects::StartSoundAt(int32_t id, Vec2 at, bool loop) {
    if (!created_ || !harness_.Scene().soundManager) return 0;
    CBtlSEObject* o = harness_.Scene().soundManager->PlayAt(id, at, loop);
    if (!o) return 0;
    const int32_t h = next_++;
    sounds_[h] = o;
    return h;
}

CBtlSEObject* BattleEffects::Sound(int32_t handle) const {
    const auto it = sounds_.find(handle);
    return it == sounds_.end() ? nullptr : it->second;
}

bool BattleEffects::IsSoundPlaying(int32_t sound) const {
    const CBtlSEObject* o = Sound(sound);
    return o && !o->IsFree();
}

// 0 also stands for an unknown handle, so it does not prove that a sound has just begun.
int32_t BattleEffects::SoundPlayedMs(int32_t sound) const {
    const CBtlSEObject* o = Sound(sound);
    return o ? o->elapsed : 0;
}

// Only the loop flag is taken off. The sound stays tracked, and its handle still has to go through
// ReleaseSound.
void BattleEffects::EndSoundLoop(int32_t sound) {
    if (CBtlSEObject* o = Sound(sound)) o->flags &= ~static_cast<uint32_t>(kSeLooped);
}

void BattleEffects::ReleaseSound(int32_t sound) {
    if (CBtlSEObject* o = Sound(sound)) o->Release();
    sounds_.erase(sound);
}

// The meaning of a and b depends on the kind: a is an effect, sound, voice or number, and b a side
// colour, the choice of digit strip or a target unit.
void BattleEffects::Cue(int32_t kind, int32_t unitIndex, int32_t a, int32_t b, IScreenOutputs& out,
                        VxPoint windowAnchor) {
    if (!created_) return;
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (!u) return;
    switch (kind) {
    case kCueEffect:
        // A colour b of 0 or more becomes tint b + 1, so 2 gives tint 3. A negative b leaves the
        // effect's tint alone.
        if (CEffectAnime* e = PlayEffectAnime(a, ScreenPoint(u->position)); e && b >= 0) e->SetTint(b + 1);
        break;
    case kCueSound:
        PlaySoundAt(a, u->position);
        break;
    case kCueVoice:
        out.PlayVoice(u->entry ? u->entry->officer : -1, a);
        break;
    case kCueNumber:
        // The window anchor is already a display point, so it skips ScreenPoint. Only b equal to 1
        // picks the red digits.
        if (digitImage_) ShowNumber(popups_, digits_[b == 1 ? 1 : 0], a, windowAnchor, 0x20000);
        break;
    case kCueHitEffect:
        if (b >= 0 && b < 100)
            if (const CUnitFormation* t = harness_.Units().GetActiveUnit(b)) PlayEffectAnime(a, ScreenPoint(t->position));
        break;
    default:
        break;
    }
}

void BattleEffects::Launch(const CUnitSoldier& soldier, const StrikeLaunch& l, bool unitSound) {
    if (!created_) return;
    // Only the launches that sound carry their effects; the rest fly quiet.
    projectiles_.SpawnProjectile(l.kind, l.from, l.to, l.colour, !l.sound);
    // The sound is placed at the whole unit's position, not at the soldier who launched; a soldier
    // without a unit adds none.
    if (unitSound && soldier.unit) {
        Vec2 at{};
        soldier.unit->GetPosition(at);
        PlaySoundAt(kStrikeUnitSound, at);
    }
}

void BattleEffects::Dust(const CUnitSoldier& soldier, int32_t effect, int32_t depth) {
    // A negative depth is raised to 0 first, since the cast to unsigned would turn it into a very
    // large one.
    if (created_) PlayEffectAnime(effect, ScreenPoint(soldier.position), static_cast<uint32_t>(std::max(depth, 0)));
}

// The leading 1 in the launch is the pool number and has to match the pool that StopRouteArrows
// stops.
void BattleEffects::LaunchRouteArrow(const RouteArrow& a) {
    if (!created_) return;
    // Route arrows: flat (no gravity to speak of), on the frame-time pool, size row 2.
    projectiles_.LaunchProjectile(1, a.from, a.to, 0, a.divisor, INT32_MAX, 0, 2, a.effectRow);
}

Vec2 BattleEffects::MapPoint(Vec2 world, int32_t zoom) const {
    const MapView& view = harness_.View();
    int32_t layer = 0;
    const CBtlGroundGrid& grid = harness_.Grid();
    // Ground cells are 50 units wide, so x 1230 falls in cell 24. Levels above 2 use layer 2, and
    // without a built grid the layer stays 0.
    if (grid.IsBuilt()) layer = std::clamp(grid.CellAt(world.x / 50, world.y / 50).level, 0, 2);
    return view.PlaceBattleMapPoint(zoom, layer, world.x, world.y);
}

Vec2 BattleEffects::ScrollOffset() const { return harness_.View().scrollOffset; }
int32_t BattleEffects::Zoom() const { return harness_.View().zoom; }
Vec2 BattleEffects::MapExtent(int32_t zoom) const {
    return {harness_.View().GetMapWidth(zoom), harness_.View().GetMapHeight(zoom)};
}
bool BattleEffects::Quick() const { return harness_.Scene().state.quick != 0; }
bool BattleEffects::Paused() const { return harness_.Scene().state.paused != 0; }
bool BattleEffects::PostBattle() const { return TestBattleFlag(harness_.Scene().state, kBattleOver); }

// Takes a display point, unlike the overload for battlefield points, and so does no conversion.
CEffectAnime* BattleEffects::PlayEffect(int32_t kind, VxPoint at, bool option) {
    (void)option;  // the effect manager plays every effect the one way
    return PlayEffectAnime(kind, at);
}

}  // namespace battle::screen
