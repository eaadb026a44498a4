// The battle AI tests' world: the war fixture's battle on the castle
// battlefield of the sample data with its AI data, started with the AI on
// both sides, and shorthands for what the tests set up in it.
#pragma once

#include <map>
#include <vector>

#include "battle/ai/AiUnits.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "tests/battle/SceneKit.h"
#include "tools/world/BattleAiData.h"

class AiField : public SceneWorld {
public:
    using BattleWarWorld::Person;
    using SceneWorld::S;

    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data = CastleAiData(mapCode);
    }
    // The castle battlefield's resources with its AI data and the formation tables.
    static const std::map<int32_t, std::vector<uint8_t>>& CastleAiData(int32_t code) {
        static std::map<int32_t, std::vector<uint8_t>> data;
        if (data.empty()) {
            data = world::MakeBattlefieldResources(code, true);
            data[663] = world::MakeFormationGridTable();
            data[664] = world::MakeFormationCountTable();
        }
        return data;
    }
    battle::BtlAlgoManager& Start() {
        battle::HarnessOptions o;
        o.ai = 1;
        EXPECT_EQ(harness->Start(*setup, o), 1);
        return harness->Ai();
    }
    std::vector<battle::CUnitFormation*> Side(int32_t side) {
        std::vector<battle::CUnitFormation*> out;
        if (const BtlList* l = harness->Units().GetUnitList(side))
            for (BtlNode* n = l->Head(); n; n = n->next) out.push_back(&battle::U(n));
        return out;
    }
    // The scene's set-up entry of a unit, to change what the unit brings.
    static BattleUnitEntry& Entry(battle::CUnitFormation& u) { return const_cast<BattleUnitEntry&>(*u.entry); }
    // The centre of an absolute ground cell in unit coordinates.
    static battle::Vec2 At(int32_t cx, int32_t cy) { return {(50 * cx + 25) << 10, (50 * cy + 25) << 10}; }

    battle::GroundCell& CellUnder(const battle::CUnitFormation& u) { return CellAt(harness->Units().LeaderPosition(u.unitIndex)); }
    battle::GroundCell& CellAt(battle::Vec2 p) {
        const battle::Vec2 c = battle::PositionToCell(p);
        return harness->Grid().CellAt(c.x, c.y);
    }
    // Adds flags to a ground cell and sets its area byte (area -1: kept), to be put back.
    void EditCell(battle::GroundCell& c, uint32_t addFlags, int area) {
        cells_.push_back({&c, c.flags, c.area});
        c.flags |= addFlags;
        if (area >= 0) c.area = static_cast<uint8_t>(area);
    }
    void RestoreCells() {
        for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) it->cell->flags = it->flags, it->cell->area = it->area;
        cells_.clear();
    }

private:
    struct CellCopy {
        battle::GroundCell* cell;
        uint32_t flags;
        uint8_t area;
    };
    std::vector<CellCopy> cells_;
};
