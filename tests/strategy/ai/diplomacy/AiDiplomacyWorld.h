// An eight-city ring with three forces for the diplomacy algorithms: force 0
// (district 0) holds cities 0-2, force 1 cities 3-5 and force 2 cities 6-7,
// so force 0 borders both others. No treaties, the game off its scripted
// course, every month roll passing for force 0, and the six foreign tribes.
// Every balance parameter is 1 but those the negotiation rules need for an
// answer other than "no" (as in the goods negotiation tests); the test's
// parameters are put back afterwards.
// The algorithms run with the real command routines; their envoys are read
// back from the action units.
#pragma once

#include <array>
#include <utility>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "tests/strategy/ai/AiWorld.h"

class AiDiplomacyWorld : public AiWorld {
protected:
    // cities 40: the standard world instead (its own forces and holdings).
    explicit AiDiplomacyWorld(int cities = 8) : AiWorld(cities, 3), cities_(cities) {}
    void SetUp() override {
        for (int i = 0; i < kAdjustParamCount; ++i) saved_[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
        for (int i = 0; i < kAdjustParamCount; ++i) Param(i, 1);
        static constexpr std::pair<int, int32_t> kNegotiation[] = {
            {290, 1},    {314, 0},    {489, 3},    {366, 0},     {369, 100},  {370, 100},  {371, 0},
            {367, 1000000}, {67, 1000000}, {372, 100}, {461, 10}, {347, 10},  {348, 500},  {349, 2},
            {350, 5},    {351, 10},   {359, 100},  {360, 50},    {486, 40},   {631, 100},  {383, 100},
            {384, 100},  {385, 100},  {386, 100},  {387, 100},   {388, 100},  {642, 1},    {1176, 100},
            {458, 100},  {459, 100},  {460, 100},  {480, 1000},  {481, 1000}, {482, 1000}, {483, 1000},
            {484, 1000}, {485, 1000}, {646, 10},   {994, 10},    {368, 0},    {124, 0},    {111, 0},
            {353, 100},  {536, 100}};
        for (const auto& [index, value] : kNegotiation) Param(index, value);
        AiWorld::SetUp();
        WorldOptions options = cities_ == 40 ? StandardWorldOptions() : SmallWorldOptions(8, 3);
        options.foreignTribes = true;
        BuildWorld(options, true);
        NoTreaties();
        if (cities_ != 40) {
            for (int c = 0; c < 8; ++c) Hold(c, c < 3 ? 0 : c < 6 ? 1 : 2);
            Relink();
            ASSERT_EQ(District(0).GetForceId(), 0);
            ASSERT_EQ(District(1).GetForceId(), 1);
            ASSERT_EQ(District(2).GetForceId(), 2);
        }
        db->SetProgress(ProgressField::gameSalt, 0);
        db->SetProgress(ProgressField::monthCounter, kMonths);  // a multiple of 12: force 0 passes both rolls
        db->SetProgress(ProgressField::progressMode, 1);        // off the scripted course
        Option(2);
        for (int f = 0; f < 3; ++f) ClearRulerTies(Force(f).Get(ForceField::ruler));
    }
    void TearDown() override {
        AiWorld::TearDown();
        for (int i = 0; i < kAdjustParamCount; ++i) Param(i, saved_[static_cast<std::size_t>(i)]);
    }

    static constexpr int32_t kMonths = 240;

    static void Param(int index, int32_t value) {
        SetAdjustParamValue(index, value);
    }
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
    // Force 0 runs plan 7 boosted: its negotiators' skill makes every
    // computer force accept its proposals.
    void Persuasive() {
        Force(0).Set(ForceField::activeHisaku, 7);
        Force(0).Set(ForceField::hisakuProposed, 1);
        Force(0).Set(ForceField::hisakuBoosted, 1);
        Param(545, 1000);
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


private:
    int cities_;
    std::array<int32_t, kAdjustParamCount> saved_{};
};
