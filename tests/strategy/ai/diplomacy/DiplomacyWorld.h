// An eight-city ring with three forces for the diplomacy algorithms: force 0
// (district 0) holds cities 0-2, force 1 cities 3-5 and force 2 cities 6-7,
// so force 0 borders both others. No treaties, the game off its scripted
// course, every month roll passing for force 0, and the six foreign tribes.
// The algorithms run with the real command routines; their envoys are read
// back from the action units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/Foreigner.h"
#include "data/Person.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "tests/strategy/ai/AiWorld.h"

class DiplomacyWorld : public AiWorld {
protected:
    DiplomacyWorld() : AiWorld(8, 3) {}
    void SetUp() override {
        AiWorld::SetUp();
        NoTreaties();
        for (int c = 0; c < 8; ++c) Hold(c, c < 3 ? 0 : c < 6 ? 1 : 2);
        Relink();
        ASSERT_EQ(District(0).GetForceId(), 0);
        ASSERT_EQ(District(1).GetForceId(), 1);
        ASSERT_EQ(District(2).GetForceId(), 2);
        db->SetProgress(ProgressField::gameSalt, 0);
        db->SetProgress(ProgressField::monthCounter, kMonths);  // a multiple of 12: force 0 passes both rolls
        db->SetProgress(ProgressField::progressMode, 1);        // off the scripted course
        Option(2);
        Param(124, 0);
        Param(111, 0);
        for (int f = 0; f < 3; ++f) ClearRulerTies(Force(f).Get(ForceField::ruler));
    }
    void TearDown() override {
        params.clear();
        AiWorld::TearDown();
    }

    static constexpr int32_t kMonths = 240;

    void Param(int index, int32_t value) { params.push_back(std::make_unique<ParamScope>(index, value)); }
    void Option(int32_t v) { db->SetProgress(ProgressField::aiOption, v); }
    int32_t Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    void ClearRulerTies(int32_t id) {
        CPerson& p = Person(id);
        for (int i = 0; i < 5; ++i) {
            p.Set(PersonField::liked, FieldNoneValue(PersonField::liked), i);
            p.Set(PersonField::disliked, FieldNoneValue(PersonField::disliked), i);
        }
    }
    void Likes(int32_t who, int32_t whom) { Person(who).Set(PersonField::liked, whom, 0); }
    void Dislikes(int32_t who, int32_t whom) { Person(who).Set(PersonField::disliked, whom, 0); }
    void Alliance(int a, int b, int32_t months) {
        Force(a).Set(ForceField::allianceMonths, months, b);
        Force(b).Set(ForceField::allianceMonths, months, a);
    }
    void SetPlayer(int f, bool on) { Force(f).Set(ForceField::isPlayer, on ? 1 : 0); }
    void Money(int32_t gold) { District(0).Set(DistrictField::gold, gold); }

    int32_t Run(CStrategyBaseAlgo& algo, int district = 0) {
        BindStrategyAlgo(&manager, &algo);
        return RunStrategyAlgo(algo, &District(district), nullptr);
    }

    // The diplomacy units in use, one line each: "kind K to T goods G city C".
    // K is the proposal kind, T the target (a force id, or 64 + foreign force),
    // G the goods code or a raid's target city.
    std::vector<std::string> Envoys() {
        std::vector<std::string> out;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (!unit || unit->GetCommand() != kCommandDiplomacy) continue;
            out.push_back("kind " + std::to_string(unit->Get(ActionUnitField::dealValueA)) + " to " +
                          std::to_string(unit->Get(ActionUnitField::target)) + " goods " +
                          std::to_string(unit->Get(ActionUnitField::dealValueC)) + " city " +
                          std::to_string(unit->Get(ActionUnitField::dealValueB)));
        }
        return out;
    }

    std::vector<std::unique_ptr<ParamScope>> params;
};
