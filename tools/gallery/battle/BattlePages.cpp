// The battle screen's pages: the war fixture's battle on its castle field,
// frozen at a fixed tick, with the bare mini map at its anchor. "battle": the near view with two units selected;
// "battle-far": the far view; "battle-orders": a box selection, a waypoint
// route and an attack target given with the mouse; "battle-effects": volleys in
// flight, a charge, popups, numbers and status marks over three leaders;
// "battle-banner": an alert banner mid-slide with a second one waiting;
// "battle-cards": sixteen unit cards of one side in a strip, one tactic filling;
// "battle-steps": one presentation step frozen at a time of its clock;
// "battle-windows": the totals window paused, the unit focus window beside a unit,
// both command windows (three number groups, a selection, the plan panel with its deviser)
// and the mini map window docked (as the pop-up, with the function menu open, or with the
// delegation menu open, by its state);
// "battle-panels": the fort, a headquarters and a point panel, and the tactic gauge mid-burst.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/cards/BattleUnitCards.h"
#include "battle/screen/cutins/SimpleCutIns.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/directions/BtlDirectionManager.h"
#include "graphics/Surface.h"
#include "tools/gallery/battle/GalleryBattleResources.h"
#include "tools/gallery/battle/GalleryScreenParts.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "data/records/Person.h"
#include "graphics/sprite/Sprite.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "battle/scene/BattleCombos.h"
#include "battle/scene/BattleScene.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/messages/MessageStore.h"
#include "engine/FileSystem.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "platform/KeyCodes.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

namespace {

using namespace battle;
using namespace battle::screen;

enum class BattleView { Near, Far, Orders, Effects, Banner, Cards, Steps, Windows, Panels };

// ---- battle steps ----
int32_t g_stepKind = 15, g_stepAt = 500;
// The regions the frozen step must show (--step-parts), none when not given.
std::vector<std::string> g_stepParts;
// ---- end of battle steps ----

// ---- installed mini map window ----
// The windows page's state: the mini map docked, as the pop-up, the function menu open, or
// the delegation menu open over the command window.
enum class WindowsState { Docked, Popup, Menu, Delegation };
WindowsState g_windowsState = WindowsState::Docked;
// ---- end of installed mini map window ----

// The tick the pages are frozen at.
constexpr int32_t kFrozenTick = 40;

int32_t CastleMap() { return GalleryCastleMap(); }

class BattlePage final : public IGalleryPage {
public:
    BattlePage(zngl::IMemoryAllocator* allocator, BattleView view) : allocator_(allocator), view_(view) {}
    ~BattlePage() override {
        // ---- installed mini map window ----
        if (menuOpen_) menu_.Close();
        // ---- end of installed mini map window ----
        // ---- battle steps ----
        // The steps let go of their parts while the battle stands.
        if (harness_) harness_->SetDirectionPresentation(nullptr);
        steps_.reset();
        if (ownWorkSurfaces_) DestroyWorkSurfaces();
        // ---- end of battle steps ----
        for (auto& c : cards_) c.Destroy();
        stripSprite_.RemoveFromScreen();
        strip_.Destroy();
        if (harness_) harness_->Release();
        if (harness_) harness_->SetPresentation(nullptr);
        screen_.reset();
        if (ownEffects_) ShutdownEffectAnimeManager();
        if (store_) ShutdownMessageStore();
        if (GetFrameBuffer() == &faces_) SetFrameBuffer(nullptr);
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        InstallGameRules();
        InstallStrategyRules();
        // The leaders' faces through the face cache of the sample banks, as the program has them.
        if (!GetFrameBuffer() && faces_.Initialise(allocator_)) SetFrameBuffer(&faces_);
        // The effect animations of the sample data (the battle loads its own display mode).
        if (!GetEffectAnimeManager()) ownEffects_ = InitEffectAnimeManager(effects_, 0);
        // The banners' lines (and the steps' messages) from the sample data's messages.
        if ((view_ == BattleView::Effects || view_ == BattleView::Banner || view_ == BattleView::Steps) &&
            !GetMessageManager() &&
            messageFiles_.Mount("program", VEXOR_GALLERY_DATA) == 0)
            store_ = InitMessageStore(messageFiles_);
        builder_ = std::make_unique<CWorldBuilder>(StandardWorldOptions());
        builder_->Build(db_);
        db_.ResetGameData();
        const WarFixture war = BuildWarFixture(db_, *builder_, {});
        if (war.targetCity < 0) return false;
        const int32_t map = CastleMap();
        FillGalleryBattleResources(resources_, map);
        BuildWarBattleSetup(db_, setup_, war.armySlots, war.plans, map, 0);
        harness_ = std::make_unique<BattleHarness>(db_, resources_, 3u << 20);
        const BattleScreenParts parts =
            GalleryScreenParts(db_, input_, outputs_, width, height, view_ == BattleView::Windows);
        screen_ = std::make_unique<CBattleScreen>(*harness_, parts);
        harness_->SetPresentation(screen_.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        if (!harness_->Start(setup_, o)) return false;
        for (int32_t i = 0; i < kFrozenTick && harness_->Tick(); ++i) {}
        Show();
        if (view_ == BattleView::Far) screen_->Input().ToggleBattleZoom();
        CentreOnTheArmies();
        Show();
        Command();
        Show();
        if (view_ == BattleView::Effects) ShowEffects();
        if (view_ == BattleView::Banner) ShowBanners();
        if (view_ == BattleView::Cards) ShowCards();
        if (view_ == BattleView::Steps && !ShowStep()) return false;
        if (view_ == BattleView::Windows) ShowWindows();  // battle windows
        if (view_ == BattleView::Panels) ShowPanels();  // battle panels
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (view_ == BattleView::Effects) out.push_back({"volleys", volleys_});
        if (view_ == BattleView::Effects && notes_.w) out.push_back({"focus notes", notes_});
        if (view_ == BattleView::Banner) out.push_back({"banner", banner_});
        if (view_ == BattleView::Cards) out.push_back({"cards", cardStrip_});
        // ---- battle steps ----
        // The step's own parts, not the map they cover.
        for (const GalleryRegion& r : stepRegions_) out.push_back(r);
        if (view_ == BattleView::Steps) return out;
        // ---- end of battle steps ----
        // ---- battle windows ----
        if (view_ == BattleView::Windows) {
            out.push_back({"totals window", totalsRect_});
            if (g_windowsState != WindowsState::Delegation) out.push_back({"focus window", focusRect_});
            out.push_back({"full command window", fullRect_});
            out.push_back({"compact command window", compactRect_});
            out.push_back({"plan panel", planRect_});
            // ---- installed mini map window ----
            out.push_back({g_windowsState == WindowsState::Popup ? "mini map pop-up" : "mini map window", miniRect_});
            if (menuOpen_) out.push_back({"function menu", menu_.MenuRect()});
            if (delegationRect_.w) out.push_back({"delegation menu", delegationRect_});
            // ---- end of installed mini map window ----
        }
        // ---- end of battle windows ----
        // ---- battle panels ----
        if (view_ == BattleView::Panels) {
            out.push_back({"fort panel", panelRects_[0]});
            out.push_back({"headquarters panel", panelRects_[1]});
            out.push_back({"point panel", panelRects_[2]});
            out.push_back({"gauge", gauge_});
        }
        // ---- end of battle panels ----
        out.push_back({"ground", {width_ / 8, height_ / 8, width_ * 3 / 4, height_ * 3 / 4}});
        out.push_back({"figures", {figures_.x - 60, figures_.y - 60, 120, 120}});
        const Vec2 mini = GetWindowAnchor(kAnchorMiniMap, width_, height_);
        out.push_back({"mini map", {mini.x + kMiniMapPictureAt.x, mini.y + kMiniMapPictureAt.y, kMiniMapPictureSize,
                                    kMiniMapPictureSize}});
        return out;
    }

private:
    // ---- focus notes ----
    // The smallest rectangle holding both (an empty one holds nothing).
    static VxRect BoundingRect(const VxRect& a, const VxRect& b) {
        if (a.w <= 0 || a.h <= 0) return b;
        const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // ---- end of focus notes ----
    // The screen's frame work with the battle standing still.
    void Show() {
        const BattleState& s = harness_->Scene().state;
        screen_->FrameBeforeClock(s);
        screen_->FrameAfterClock(s);
        screen_->UpdateWindows(s);
    }
    Vec2 PointOf(int32_t slot) const {
        const CUnitFormation* u = harness_->Units().GetActiveUnit(slot);
        if (!u) return {-1, -1};
        Vec2 at;
        return UnitPosToMapPoint(harness_->View(), &harness_->Grid(), u->GetPosition(at));
    }
    // The camera on the player's first unit.
    void CentreOnTheArmies() {
        for (int32_t slot = 0; slot < 16; ++slot)
            if (const CUnitFormation* u = harness_->Units().GetActiveUnit(slot)) {
                Vec2 at;
                screen_->Camera().CentreOn(u->GetPosition(at), 0);
                break;
            }
        figures_ = PointOf(FirstOwn(0));
    }
    int32_t FirstOwn(int32_t skip) const {
        for (int32_t slot = 0; slot < 16; ++slot)
            if (const CUnitFormation* u = harness_->Units().GetActiveUnit(slot); u && (u->displayFlags & kDisplaySelectable))
                if (skip-- == 0) return slot;
        return 0;
    }
    void Send(int32_t type, Vec2 p) {
        input_.cursor = p;
        screen_->Selection().UpdateFocus(p);
        BattleNotify n;
        n.type = type;
        n.point = p;
        if (type == kNotifyLeftDown) input_.keys.insert(platform::vk::LButton);
        if (type == kNotifyLeftUp) input_.keys.erase(platform::vk::LButton);
        screen_->Notify(n);
    }
    void Command() {
        const Vec2 a = PointOf(FirstOwn(0)), b = PointOf(FirstOwn(1));
        if (view_ != BattleView::Orders) {
            Send(kNotifyLeftDown, a);
            Send(kNotifyLeftUp, a);
            input_.keys.insert(platform::vk::Control);
            Send(kNotifyLeftDown, b);
            Send(kNotifyLeftUp, b);
            input_.keys.erase(platform::vk::Control);
            return;
        }
        // A box round the first two units, a waypoint route of two points, an attack.
        const Vec2 from{std::min(a.x, b.x) - 30, std::min(a.y, b.y) - 40};
        const Vec2 to{std::max(a.x, b.x) + 30, std::max(a.y, b.y) + 20};
        Send(kNotifyLeftDown, from);
        Send(kNotifyPointerMove, to);
        Send(kNotifyLeftUp, to);
        input_.keys.insert(platform::vk::Control);
        Send(kNotifyRight, {width_ / 2 + 120, height_ / 2 - 60});
        Send(kNotifyRight, {width_ / 2 + 220, height_ / 2 - 20});
        input_.keys.erase(platform::vk::Control);
        for (int32_t slot = 16; slot < 32; ++slot)
            if (harness_->Units().GetActiveUnit(slot)) {
                Send(kNotifyRight, PointOf(slot));
                break;
            }
        input_.cursor = {width_ / 2, height_ / 2};
    }

    // The frame work of a few frames of effects, the battle's own time standing still.
    void Step(int32_t frames, int32_t ms) {
        BattleState s = harness_->Scene().state;
        s.frameDelta = ms;
        s.battleTimeDelta = ms;
        for (int32_t i = 0; i < frames; ++i) screen_->Effects().Frame(s, {});
    }
    void ShowEffects() {
        BattleEffects& fx = screen_->Effects();
        UnitManager& units = harness_->Units();
        const int32_t a = FirstOwn(0), b = FirstOwn(1), c = FirstOwn(2);
        int32_t enemy = -1;
        for (int32_t slot = 16; slot < 32 && enemy < 0; ++slot)
            if (units.GetActiveUnit(slot)) enemy = slot;
        const CUnitFormation* ua = units.GetActiveUnit(a);
        const CUnitFormation* ue = enemy >= 0 ? units.GetActiveUnit(enemy) : nullptr;
        if (!ua) return;
        // Volleys from the first unit toward the enemy (or across the field), a charge at the second unit.
        const Vec2 from = ua->position;
        const Vec2 to = ue ? ue->position : Vec2{from.x + (600 << 10), from.y};
        const Vec2 dir{(to.x - from.x) / 4, (to.y - from.y) / 4};
        for (int32_t i = 0; i < 24; ++i)
            fx.Projectiles().SpawnProjectile(i % 2, {from.x + (i % 6) * 9000, from.y + (i / 6) * 9000},
                                             {from.x + dir.x + (i % 6) * 9000, from.y + dir.y + (i / 6) * 9000}, 0, true);
        Step(6, 60);
        screen_->UnitCue(kCueEffect, b, 17, 0);  // a charge
        // Status marks over three leaders: confusion, stun and frenzy over support and guard.
        if (CUnitFormation* u = units.GetActiveUnit(a)) u->flags |= kUnitConfused | kUnitStatusIcon4;
        if (CUnitFormation* u = units.GetActiveUnit(b)) u->stunTime = 1000;
        if (CUnitFormation* u = units.GetActiveUnit(c)) u->frenzyTime = 1000, u->flags |= kUnitStatusIcon2;
        screen_->UnitCue(kCueNumber, a, 1234, 0);
        screen_->UnitCue(kCueNumber, b, 56, 1);
        // ---- focus notes ----
        // A tactic's name beside the first unit's focus window, taking hold again beside
        // the third's, and the support notice below it.
        int32_t tactic = -1;
        for (uint32_t id = 0; id < 255 && tactic < 0; ++id)
            if (const CTactics* t = db_.GetTacticsElement().GetTactics(id); t && !t->GetText(TacticsField::name).empty())
                tactic = static_cast<int32_t>(id);
        screen_->UnitCue(kCueTacticName, a, tactic, 0);
        screen_->UnitCue(kCueTacticName, c, tactic, 1);
        screen_->UnitCue(kCueSupportNotice, c, 0, 0);
        // ---- end of focus notes ----
        Step(4, 60);
        // ---- focus notes ----
        notes_ = {};
        for (const int32_t slot : {a, c})
            for (const auto row : {FocusNotes::kTacticRow, FocusNotes::kSupportRow})
                if (const CVexorSprite* n = screen_->Notes().Sprite(slot, row))
                    notes_ = BoundingRect(notes_, n->Rect());
        // ---- end of focus notes ----
        const Vec2 p = PointOf(a);
        const Vec2 q = UnitPosToMapPoint(harness_->View(), &harness_->Grid(), {from.x + dir.x / 2, from.y + dir.y / 2});
        volleys_ = {std::min(p.x, q.x) - 40, std::min(p.y, q.y) - 120, std::abs(q.x - p.x) + 80, std::abs(q.y - p.y) + 160};
    }
    // ---- battle steps ----
    // The step of the kind posted for the first own unit (or its kind's
    // parameters) and run on its clock to the time asked, the battle still.
    bool ShowStep() {
        // The cut-ins decode their band pictures into work surface 1, which the
        // program makes at start-up.
        if (!GetWorkSurface(0)) ownWorkSurfaces_ = CreateWorkSurfaces(allocator_) > 0;
        StepPresentationParts sp = StepPartsFor(&db_, *harness_, *screen_);
        sp.frame = [] {};
        steps_ = std::make_unique<BattleStepPresentation>(sp);
        harness_->SetDirectionPresentation(steps_.get());
        CBtlDirectionManager& d = harness_->Directions();
        const int32_t own = FirstOwn(0);
        int32_t enemy = 16;
        for (int32_t slot = 16; slot < 32; ++slot)
            if (harness_->Units().GetActiveUnit(slot)) {
                enemy = slot;
                break;
            }
        const Vec2 centre{width_ / 2 + 40, height_ / 2 + 40};
        DirectionRequest r;
        r.kind = g_stepKind;
        switch (g_stepKind) {
        case 1: r.param = {0, 10}; break;
        case 8: r.param = {4}; break;
        case 12: r.param = {harness_->Units().GetActiveUnit(enemy) ? harness_->Units().GetActiveUnit(enemy)->position.x : 0,
                            harness_->Units().GetActiveUnit(enemy) ? harness_->Units().GetActiveUnit(enemy)->position.y : 0,
                            1000};
            break;
        case 13: r.param = {1}; break;
        case 14: r.param = {5, centre.x, centre.y, 1, 1, 0, 3000}; break;
        case 15: {
            // One arrow towards the enemy's position, one at a screen point.
            const CUnitFormation* e = harness_->Units().GetActiveUnit(enemy);
            r.param = {e ? e->position.x : 0, e ? e->position.y : 0, centre.x, centre.y, 2, 1, 0, 3000};
            break;
        }
        case 18: r.param = {27}; break;
        case 19: r.param = {2921, -1, 250, 1500, 250}; break;
        case 22: r.param = {2000}; break;
        case 2: {
            // A unit that can use its tactic now, as a battle would post it.
            const int32_t user = ReadyTacticUser();
            if (user < 0) {
                std::fprintf(stderr, "vexor-gallery: no unit of the sample battle can use its tactic\n");
                return false;
            }
            r.param = {user};
            break;
        }
        default: r.param = {own}; break;
        }
        d.EnqueueBtlDirection(r);
        for (int32_t t = 0; t <= g_stepAt; t += 100) {
            int32_t ms = t == 0 ? 0 : 100;
            d.RunBtlDirectionQueue(&ms);
            UpdateEffectAnimes(static_cast<uint32_t>(ms));
            if (!d.IsBusy()) break;
        }
        stepRegions_.clear();
        // A set image is a title or a picture of the band; the decoded picture is the band;
        // a surface of an image's size redrawn stroke by stroke is a title.
        static const char* const kArtNames[] = {"picture", "band",  "band", "portrait",
                                                "plate",   "tactic picture", "title", "poster"};
        for (const BattleStepPresentation::ShownPart& p : steps_->ShownParts()) {
            const VxRect on = ClipToDisplay(p.rect, width_, height_);
            const int32_t art = static_cast<int32_t>(p.desc.art);
            if (on.w > 0 && on.h > 0) stepRegions_.push_back({art >= 0 && art < 8 ? kArtNames[art] : "part", on});
        }
        // The arrows and the effect at their points.
        if (g_stepKind == 14 || g_stepKind == 15)
            stepRegions_.push_back({"step effect", ClipToDisplay({centre.x - 48, centre.y - 48, 96, 96}, width_, height_)});
        // A full-screen cut-in still playing at the time shows its parts.
        const bool cutIn = g_stepKind == 0 || g_stepKind == 2 || g_stepKind == 3 || (g_stepKind >= 5 && g_stepKind <= 7) ||
                           g_stepKind == 9 || g_stepKind == 10;
        if (cutIn && steps_->ShownParts().empty()) {
            std::fprintf(stderr, "vexor-gallery: step %d at %d ms shows no part%s\n", g_stepKind, g_stepAt,
                         d.IsRunning() ? "" : " (it had ended)");
            return false;
        }
        // Beside a step that leaves the battle in sight, the small tactic cut-ins of
        // both sides held in place a second after they were pushed.
        if (!cutIn) ShowSmallCutIns(own, enemy);
        bool all = true;
        for (const std::string& name : g_stepParts) {
            bool found = false;
            for (const GalleryRegion& r : stepRegions_) found = found || r.name == name;
            if (!found) {
                std::fprintf(stderr, "vexor-gallery: step %d at %d ms shows no %s\n", g_stepKind, g_stepAt, name.c_str());
                all = false;
            }
        }
        return all;
    }
    void ShowSmallCutIns(int32_t own, int32_t enemy) {
        CBtlSimpleDirectionManager& small = screen_->SmallCutIns();
        screen_->PushTacticCutIn(own);
        screen_->PushTacticCutIn(enemy);
        for (int32_t t = 0; t <= 1000; t += 100) small.Update(t == 0 ? 0 : 100);
        for (int32_t side = 0; side < kSimpleCutInSides; ++side)
            if (const CBtlSimpleDirectionBase* c = small.Entry(side, 0); c && c->visible) {
                const VxRect on = ClipToDisplay({c->x, c->y, c->width, c->height}, width_, height_);
                if (on.w > 0 && on.h > 0) stepRegions_.push_back({"small-cut-in", on});
            }
    }
    // The first unit (the player's own first) whose tactic the battle would let it use
    // now: a tactic record that applies to a class of the units within its reach, no
    // stationary order; its army's gauge is filled to the tactic's cost. -1 when none.
    int32_t ReadyTacticUser() {
        UnitManager& units = harness_->Units();
        BattleState& s = harness_->Scene().state;
        for (const bool own : {true, false})
            for (int32_t slot = 0; slot < 32; ++slot) {
                CUnitFormation* u = units.GetActiveUnit(slot);
                if (!u || ((u->displayFlags & kDisplaySelectable) != 0) != own) continue;
                const int32_t id = u->GetTacticId();
                const CTactics* t = id >= 0 ? db_.GetTacticsElement().GetTactics(static_cast<uint32_t>(id)) : nullptr;
                if (!t || u->armySlot < 0 || u->armySlot >= kArmySlots) continue;
                CollectTacticTargets(*u);
                int32_t& gauge = s.gauge[static_cast<std::size_t>(u->armySlot)];
                gauge = std::max(gauge, t->Get(TacticsField::commandCost));
                if (CanUseTactic(*u)) return slot;
            }
        return -1;
    }
    std::unique_ptr<BattleStepPresentation> steps_;
    std::vector<GalleryRegion> stepRegions_;
    bool ownWorkSurfaces_ = false;
    // ---- end of battle steps ----
    void ShowBanners() {
        CBannerManager& banners = harness_->Scene().Banners();
        banners.RaiseAlertBanner(0);
        banners.RaiseAlertBanner(4);  // waits behind the first
        // A dozen frames into the slide.
        for (int32_t i = 0; i < 12; ++i) banners.UpdateBanners();
        const int32_t x = width_ / 2 - kBannerWidth / 2;
        banner_ = {std::max(0, x - 120), 100, kBannerWidth + 120, kBannerHeight * 2 + 60};
    }

    // ---- battle cards ----
    // Sixteen cards of side 0 on a plain strip along the bottom: the side's units in
    // turn, with a unit out of troops, a blinking one, one withdrawing and one filling
    // its tactic.
    // ---- battle windows ----
    // The totals window paused, and the focus window full beside the player's first unit.
    void ShowWindows() {
        BattleWindowSet* windows = screen_->InstalledWindows();
        if (!windows) return;
        BattleState& s = harness_->Scene().state;
        s.paused = 1;
        windows->RefreshTotals();
        windows->Totals().Update();
        totalsRect_ = windows->Totals().GetAbsoluteRect();
        const int32_t unit = FirstOwn(0);
        const Vec2 at = PointOf(unit);
        // The delegation menu opens where the focus window would stand: that page leaves it shut.
        const CUnitFormation* u = harness_->Units().GetActiveUnit(unit);
        if (u && g_windowsState != WindowsState::Delegation) {
            CBtlUnitFocusWindow& focus = windows->Focus();
            const VxPoint p{std::clamp(at.x + 40, 0, width_ - kFocusW), std::clamp(at.y - 100, 0, height_ - kFocusFullH)};
            focus.Show(*u, p, false);
            focusRect_ = focus.GetAbsoluteRect();
        }
        // ---- installed mini map window ----
        if (CBtlMiniMapWindow* mini = windows->MiniMapWindow()) {
            if (g_windowsState == WindowsState::Popup) mini->OpenPopup();
            mini->Update();
            miniRect_ = mini->GetAbsoluteRect();
        }
        if (g_windowsState == WindowsState::Menu) {
            menu_.Setup({&zngl::GetDefaultAllocator(), 0, 0x1000, 0x50000}, &harness_->Scene());
            menu_.Open();
            menuOpen_ = true;
        }
        // ---- end of installed mini map window ----
        ShowCommandWindows(*windows);
        if (g_windowsState == WindowsState::Delegation) ShowDelegation(*windows);
    }
    // The delegation menu as its button opens it over the command window, for the army
    // the command window shows.
    void ShowDelegation(BattleWindowSet& windows) {
        CBtlIninMenu* delegation = windows.Delegation();
        if (!delegation) return;
        delegation->SetVisible(true);
        Show();
        delegationRect_ = ClipToDisplay(delegation->GetAbsoluteRect(), width_, height_);
    }
    // Both command windows: the player's army in three number groups (its first unit
    // alone, the next two, the last two) with its first unit selected, and the plan's
    // panel with its deviser above the plan button.
    void ShowCommandWindows(BattleWindowSet& windows) {
        CBtlCommandWindow* full = windows.CommandWindow(0);
        CBtlCommandWindow* compact = windows.CommandWindow(1);
        if (!full || !compact) return;
        UnitManager& units = harness_->Units();
        auto selectRows = [&](std::initializer_list<int32_t> rows) {
            for (int32_t r = 0; r < kCmdRows; ++r)
                if (CUnitFormation* u = units.GetActiveUnit(full->RowUnit(full->CurrentArmy(), r))) {
                    const bool on = std::find(rows.begin(), rows.end(), r) != rows.end();
                    u->displayFlags = on ? (u->displayFlags | kDisplaySelected) : (u->displayFlags & ~kDisplaySelected);
                }
        };
        selectRows({1, 2});
        full->AssignNumberGroup(1);
        full->SortArmyRows();
        selectRows({3, 4});
        full->AssignNumberGroup(2);
        full->SortArmyRows();
        selectRows({0});
        Show();
        const BattleState& s = harness_->Scene().state;
        int32_t deviser = -1;
        if (const CUnitFormation* u = units.GetActiveUnit(full->RowUnit(full->CurrentArmy(), 0)); u && u->entry)
            deviser = u->entry->officer;
        full->ShowPlanInfo(s.secretPlan[0], deviser);
        fullRect_ = full->GetAbsoluteRect();
        compactRect_ = compact->GetAbsoluteRect();
        planRect_ = full->PlanInfo().Rect();
    }
    VxRect totalsRect_{}, focusRect_{};
    VxRect fullRect_{}, compactRect_{}, planRect_{};
    // ---- installed mini map window ----
    VxRect miniRect_{};
    CBtlKinouWin menu_;
    bool menuOpen_ = false;
    VxRect delegationRect_{};
    // ---- end of installed mini map window ----
    // ---- end of battle windows ----
    void ShowCards() {
        const BattleState& s = harness_->Scene().state;
        std::vector<const CUnitFormation*> side;
        for (int32_t slot = 0; slot < 32; ++slot)
            if (const CUnitFormation* u = harness_->Units().GetActiveUnit(slot); u && u->side == 0) side.push_back(u);
        if (side.empty()) return;
        constexpr int32_t kStep = 62;
        constexpr int32_t kStripPriority = 0x40000;
        const int32_t stripW = kStep * static_cast<int32_t>(cards_.size()) + 12, stripH = 124;
        cardStrip_ = {std::max(0, (width_ - stripW) / 2), height_ - stripH - 8, std::min(stripW, width_), stripH};
        if (strip_.Create(cardStrip_.w, cardStrip_.h, &zngl::GetDefaultAllocator())) {
            strip_.FillRect({0, 0, cardStrip_.w, cardStrip_.h}, 0xE0181410u, 0);
            strip_.FillRect({0, 0, cardStrip_.w, 2}, 0xFFD8B048u, 0);
            // Above the mini map and the banners, so the strip stands whole at either size.
            stripSprite_.Create(&strip_, kStripPriority, nullptr, kSpriteOpAlphaBlend);
            stripSprite_.SetDestRect(cardStrip_);
            stripSprite_.SetVisible(true);
            stripSprite_.AddToCurrentScreen();
        }
        for (size_t i = 0; i < cards_.size(); ++i) {
            const CUnitFormation& u = *side[i % side.size()];
            CardUnit c = CardUnitOf(u, s);
            c.unit = static_cast<int32_t>(i);
            c.troops = 4800 - static_cast<int32_t>(i) * 270;
            c.tacticId = static_cast<int32_t>(i * 17 % 255);
            c.tacticWord = 20 + static_cast<int32_t>(i) * 9;
            c.playerSlot = true;
            if (i == 5) c.troops = 0, c.morale = 64;  // out of troops: its morale shows
            if (i == 9) c.blink = true;
            if (i == 12) c.orderKind = 14, c.withdrawalWait = 4;
            BtlUnitCard& card = cards_[i];
            // The leader's face as the screen's own cards take it.
            FacePicture face;
            const CPerson* leader = u.entry && u.entry->officer >= 0
                                        ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(u.entry->officer))
                                        : nullptr;
            const bool hasFace = leader && LoadFacePicture(leader->Get(PersonField::face), 1, &face) && face.surface;
            if (!card.Create(c, i < 8 ? 0 : 1, nullptr, &zngl::GetDefaultAllocator(),
                             cardStrip_.x + 10 + static_cast<int32_t>(i) * kStep, cardStrip_.y + 8,
                             hasFace ? face.surface : nullptr, true, hasFace ? &face.rect : nullptr))
                continue;
            card.SetPriorityBase(kStripPriority + 16);
            card.Show(true);
            CardScene sc;
            sc.playerCommands = true;
            sc.canUseTactic = i != 14;  // one card whose tactic cannot be used now
            sc.arcValue = 50;
            sc.withdrawalSpan = 1000;
            sc.frameMs = 0;
            card.Update(c, sc);
            // One tactic mid-fill, the others filled.
            sc.frameMs = i == 3 ? 300 : 600;
            card.Update(c, sc);
        }
    }
    // ---- end of battle cards ----

    // ---- battle panels ----
    // The fort panel, side 1's headquarters panel and the first point panel one above the
    // other beside the middle, and the player's gauge 750 ms into a gain.
    void ShowPanels() {
        BattleObjectPanels& panels = screen_->Panels();
        // Clear of the alert banners across the upper middle and the cards at the foot.
        const int32_t x = width_ / 10;
        int32_t y = height_ / 3;
        const int32_t shown[3] = {0, 2, 3};
        for (int32_t k = 0; k < 3; ++k) {
            const VxPoint size = panels.Size(shown[k]);
            panels.Show(shown[k], {x, y});
            panelRects_[static_cast<std::size_t>(k)] = {x, y, size.x, size.y};
            y += size.y + 12;
        }
        TacticGauge& g = screen_->Gauges().Gauge(0);
        g.SetValue(7);
        g.SetHeldCount(g.HeldCount() + 1, true);
        for (int32_t ms = 0; ms < 750; ms += 50) g.Step(50);
        const VxRect& back = g.Background().CoveredRect();
        gauge_ = {back.x, back.y - 16, back.w, back.h + 16};
    }
    std::array<VxRect, 3> panelRects_{};
    VxRect gauge_{};
    // ---- end of battle panels ----

    zngl::IMemoryAllocator* allocator_;
    BattleView view_;
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    bool ownEffects_ = false;
    CVexorFrameBuffer faces_;
    zngl::CFileSystem messageFiles_;
    bool store_ = false;
    VxRect volleys_{}, banner_{};
    VxRect notes_{};  // the plates beside the focus windows
    std::array<BtlUnitCard, 16> cards_;
    CVexorSurface strip_;
    CVexorSprite stripSprite_;
    VxRect cardStrip_{};
    int32_t width_ = 0, height_ = 0;
    CGameData db_;
    std::unique_ptr<CWorldBuilder> builder_;
    MemoryBattleResources resources_;
    BattleSetup setup_{};
    std::unique_ptr<BattleHarness> harness_;
    ScriptedBattleInput input_;
    IScreenOutputs outputs_;
    std::unique_ptr<CBattleScreen> screen_;
    Vec2 figures_{};
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeBattlePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Near);
}
std::unique_ptr<IGalleryPage> MakeBattleFarPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Far);
}
std::unique_ptr<IGalleryPage> MakeBattleOrdersPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Orders);
}
// ---- battle effects ----
std::unique_ptr<IGalleryPage> MakeBattleEffectsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Effects);
}
std::unique_ptr<IGalleryPage> MakeBattleBannerPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Banner);
}
std::unique_ptr<IGalleryPage> MakeBattleCardsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Cards);
}
// ---- battle windows ----
int32_t GalleryCastleMap() {
    for (int32_t code = 0; code < 45; ++code)
        if (code != 14 && world::DesignOfTerrain(battle::GetTerrainNumber(code)) == world::BattleDesign::Castle)
            return code;
    return 0;
}

std::unique_ptr<IGalleryPage> MakeBattleWindowsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Windows);
}
// ---- installed mini map window ----
bool SetGalleryWindowsState(const std::string& name) {
    if (name == "docked") g_windowsState = WindowsState::Docked;
    else if (name == "popup") g_windowsState = WindowsState::Popup;
    else if (name == "menu") g_windowsState = WindowsState::Menu;
    else if (name == "delegation") g_windowsState = WindowsState::Delegation;
    else return false;
    return true;
}
// ---- end of installed mini map window ----
// ---- end of battle windows ----
// ---- end of battle effects ----
// ---- battle steps ----
std::unique_ptr<IGalleryPage> MakeBattleStepsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Steps);
}
void SetGalleryStepFreeze(int32_t kind, int32_t atMs) {
    g_stepKind = kind;
    g_stepAt = atMs;
}
void SetGalleryStepParts(std::vector<std::string> names) { g_stepParts = std::move(names); }
// ---- end of battle steps ----
// ---- battle panels ----
std::unique_ptr<IGalleryPage> MakeBattlePanelsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<BattlePage>(allocator, BattleView::Panels);
}
// ---- end of battle panels ----
