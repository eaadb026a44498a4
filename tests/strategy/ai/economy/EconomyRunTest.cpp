// The economy algorithms in the manager's run of every force's turn, with
// the real command routines and the analysis of each district: every force
// builds in its cities and pays for it, and a front city's workshop built
// before the run is put to work.
#include <gtest/gtest.h>

#include "data/records/ActionUnit.h"
#include "frame/Game.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

namespace {

class EconomyRun : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        BuildAiManager(&manager);
        manager.SetFrameStep(&NoFrame);
        GetGame().SetGameState(0);
    }
};

TEST_F(EconomyRun, EveryForceBuildsAndStaffsItsWorkshops) {
    Param(147, 100);
    // City 3 of force 2 makes city 2 of force 1 a front city.
    NoTreaties();
    Hold(3, 2);
    Relink();
    PutFacility(2, 0, 15);
    std::array<int32_t, 3> goldBefore{};
    for (int d = 0; d < 3; ++d) goldBefore[static_cast<std::size_t>(d)] = District(d).Get(DistrictField::gold);
    for (int f = 0; f < 3; ++f) RunAiTurnAlgos(&manager, &Force(f), nullptr);
    const int32_t cities[3] = {0, 2, 5};
    for (int d = 0; d < 3; ++d) {
        int32_t ordered = 0;
        for (int s = 0; s < City(cities[d]).Get(CityField::facilitySlotCount); ++s) ordered += Design(cities[d], s) >= 0;
        EXPECT_GT(ordered, d == 1 ? 1 : 0) << "district " << d;
        EXPECT_LT(District(d).Get(DistrictField::gold), goldBefore[static_cast<std::size_t>(d)]) << "district " << d;
    }
    // The front city's workshop makes what the city lacks.
    const CActionUnit* unit = db->GetHouseElement().GetHouse(24)->GetOfficerActionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandMakeWeapons);
    EXPECT_EQ(unit->Get(ActionUnitField::target), 2);
    EXPECT_EQ(manager.GetEnabledAlgo(kAlgoConstruction), nullptr);
}

}  // namespace
