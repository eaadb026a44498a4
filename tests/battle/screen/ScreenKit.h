// The battle screen tests' world: the war fixture's battle begun for the
// player's ruler on side 0, not quick, with a picker that places every unit
// and object at a display point the test chooses, the scripted keys and the
// recorded outputs.
#pragma once

#include <map>
#include <vector>

#include "../SceneKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/UnitSelection.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "platform/KeyCodes.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/battle/BattleImageSets.h"

// Units and objects stand where the test puts them: a unit is hit within 10
// px of its point (its key the point's y), an object within 20 px.
class PlacedPicker final : public battle::screen::IBattlePicker {
public:
    int32_t UnitHitKey(const battle::CUnitFormation& u, battle::Vec2 p) const override {
        auto it = units.find(u.unitIndex);
        if (it == units.end()) return -1;
        return std::abs(p.x - it->second.x) <= 10 && std::abs(p.y - it->second.y) <= 10 ? it->second.y : -1;
    }
    bool UnitInBox(const battle::CUnitFormation& u, const battle::screen::Rect& b) const override {
        auto it = units.find(u.unitIndex);
        return it != units.end() && Inside(it->second, b);
    }
    battle::Vec2 UnitPoint(const battle::CUnitFormation& u) const override {
        auto it = units.find(u.unitIndex);
        return it == units.end() ? battle::Vec2{-1000, -1000} : it->second;
    }
    IBtlFocusableObj* ObjectAt(battle::Vec2 p) const override {
        for (const auto& [o, at] : objects)
            if (std::abs(p.x - at.x) <= 20 && std::abs(p.y - at.y) <= 20) return o;
        return nullptr;
    }
    void ObjectsInBox(const battle::screen::Rect& b, std::vector<IBtlFocusableObj*>& out) const override {
        for (const auto& [o, at] : objects)
            if (Inside(at, b)) out.push_back(o);
    }
    static bool Inside(battle::Vec2 p, const battle::screen::Rect& b) {
        return p.x >= b.x && p.y >= b.y && p.x < b.x + b.w && p.y < b.y + b.h;
    }
    std::map<int32_t, battle::Vec2> units;
    std::vector<std::pair<IBtlFocusableObj*, battle::Vec2>> objects;
};

// Open ground between the two sides' points.
constexpr battle::Vec2 kOpenGround() { return {700, 250}; }

class ScreenWorld : public SceneWorld {
protected:
    static constexpr int32_t kW = 1024, kH = 576;

    // Begins the battle for the ruler of army slot 0 (side 0), not quick.
    void Begin(bool dragScroll = false) {
        TestOptions().dragScroll = dragScroll ? 1 : 0;
        battle::HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        ASSERT_EQ(S().playerSideMask, 1);
        harness->View().SetMapViewSize(kW, kH);
        battle::screen::SelectionContext c;
        c.scene = &Scene();
        c.units = &harness->Units();
        c.objects = &harness->Objects();
        c.grid = &harness->Grid();
        c.view = &harness->View();
        c.picker = &picker;
        c.outputs = &outputs;
        c.input = &input;
        c.db = db.get();
        c.displayW = kW;
        c.displayH = kH;
        selection = std::make_unique<battle::screen::UnitSelection>(c);
        // Every unit at a point of its own: side 0 along y 100, side 1 along y 400.
        for (int32_t slot = 0; slot < 32; ++slot)
            if (Unit(slot)) picker.units[slot] = {40 + 30 * (slot % 16), slot < 16 ? 100 : 400};
    }
    battle::CUnitFormation* Unit(int32_t slot) { return harness->Units().GetActiveUnit(slot); }
    // The first units of a side that the player may pick (own) or any (enemy).
    std::vector<int32_t> Slots(int32_t side, bool pickable) {
        std::vector<int32_t> out;
        for (int32_t slot = 0; slot < 32; ++slot)
            if (battle::CUnitFormation* u = Unit(slot); u && u->side == side &&
                                                        (!pickable || (u->displayFlags & battle::kDisplaySelectable)))
                out.push_back(slot);
        return out;
    }
    battle::Vec2 At(int32_t slot) { return picker.units.at(slot); }
    // The pointer moves to a point and clicks there.
    void Click(battle::Vec2 p) {
        selection->UpdateFocus(p);
        selection->OnClick(p);
    }
    void RightClick(battle::Vec2 p) {
        selection->UpdateFocus(p);
        selection->OnSecondaryClick(p);
    }
    bool IsSelected(int32_t slot) { return (Unit(slot)->displayFlags & battle::kDisplaySelected) != 0; }
    // The commands posted to the normal (log 0) or pause log (log 1) for a side.
    std::vector<BattleCommand> Posted(int32_t side, int32_t log = 0) {
        return harness->Record().logs[static_cast<std::size_t>(log)][static_cast<std::size_t>(side)];
    }
    std::vector<BattleCommand> PostedOfKind(int32_t side, int32_t kind, int32_t log = 0) {
        std::vector<BattleCommand> out;
        for (const BattleCommand& c : Posted(side, log))
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    void Hold(uint32_t key) { input.keys.insert(key); }
    void Release(uint32_t key) { input.keys.erase(key); }
    // The battle screen made from parts over the harness, installed as its presentation,
    // with the battle begun for the ruler of army slot 0, not quick; null (a failure
    // recorded) when the battle does not begin or the scene window does not open.
    std::unique_ptr<battle::screen::CBattleScreen> StartScreen(const battle::screen::BattleScreenParts& parts,
                                                               int32_t firstRulerSlot = 0) {
        auto screen = std::make_unique<battle::screen::CBattleScreen>(*harness, parts);
        harness->SetPresentation(screen.get());
        battle::HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = firstRulerSlot;
        const bool started = harness->Start(*setup, o) == 1;
        EXPECT_TRUE(started);
        EXPECT_TRUE(started && screen->SceneWindowOpen());
        return started && screen->SceneWindowOpen() ? std::move(screen) : nullptr;
    }
    // The battle's image sets as the sample generator draws them (without the font), drawn
    // once per process: no case changes them, and a case that edits pictures takes a copy.
    static const std::vector<restools::SampleImageSet>& SampleBattleImageSets() {
        static const std::vector<restools::SampleImageSet> sets = [] {
            std::vector<restools::SampleImageSet> drawn;
            restools::AddBattleImageSets(drawn, {});
            return drawn;
        }();
        return sets;
    }
    // The battle's image sets in a started folder; null when it does not start.
    static std::unique_ptr<WidgetImageFolder> SampleBattleImages() {
        auto images = std::make_unique<WidgetImageFolder>();
        for (const restools::SampleImageSet& set : SampleBattleImageSets())
            images->AddSet(set.setId, set.firstImageId, set.pictures);
        return images->Start() ? std::move(images) : nullptr;
    }

    PlacedPicker picker;
    battle::screen::RecordingScreenOutputs outputs;
    battle::screen::ScriptedBattleInput input;
    std::unique_ptr<battle::screen::UnitSelection> selection;
};
