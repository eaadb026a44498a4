// The synthetic world carries the officer ties, force plans, city
// technologies and rule tables through the real scenario reader.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/files/ScenarioLoad.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"

namespace {

TEST(WorldRecords, TheLoadedWorldHoldsTheTables) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    const WorldOptions options = StandardWorldOptions();
    ASSERT_TRUE(folders.WriteWorld(options));
    auto db = std::make_unique<CGameData>();
    ASSERT_EQ(LoadScenarioFile(*db, 0), 1);
    db->ResetGameData();

    EXPECT_EQ(db->GetCityTechElement().GetCount(), 37u);
    // One entity a facility slot, at the slot's global index (city x 12 + slot): the
    // three listed technologies of each city, the other slots empty.
    EXPECT_EQ(db->GetCityTechEntityElement().GetCount(), static_cast<uint32_t>(12 * options.cityCount));
    EXPECT_EQ(db->GetComboElement().GetCount(), 24u);
    EXPECT_EQ(db->GetHeikaElement().GetCount(), 18u);
    for (uint32_t i = 0; i < 37; ++i) EXPECT_TRUE(db->GetCityTechElement().GetCityTech(i)->IsValid()) << i;
    std::vector<int> filled(static_cast<std::size_t>(options.cityCount), 0);
    for (uint32_t e = 0; e < db->GetCityTechEntityElement().GetCount(); ++e) {
        const CCityTechEntity& entity = *db->GetCityTechEntityElement().GetCityTechEntity(e);
        ASSERT_EQ(entity.Get(CityTechEntityField::slotIndex), static_cast<int32_t>(e));
        if (!entity.IsValid()) continue;
        ASSERT_EQ(entity.GetCityId(), static_cast<int32_t>(e / 12)) << e;
        const CCity& city = *db->GetCityElement().GetCity(e / 12);
        EXPECT_EQ(city.Get(CityField::cityTechs, static_cast<int>(e % 12)), entity.Get(CityTechEntityField::techId)) << e;
        ++filled[e / 12];
    }
    for (int c = 0; c < options.cityCount; ++c) EXPECT_EQ(filled[static_cast<std::size_t>(c)], 3) << c;
    // Every plan the forces hold exists, the slots are sorted, every kingdom exists.
    for (uint32_t f = 0; f < static_cast<uint32_t>(options.forceCount); ++f) {
        const CForce& force = *db->GetForceElement().GetForce(f);
        EXPECT_GE(force.CountSecretPlans(), 1);
        for (int i = 0; i < 3; ++i) {
            const int32_t p = force.Get(ForceField::secretPlans, i);
            if (p >= 0) {
                EXPECT_NE(db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p)), nullptr);
            }
        }
        const int32_t k = force.Get(ForceField::kingdom);
        if (k != 255) {
            EXPECT_NE(db->GetKingdomElement().GetKingdom(static_cast<uint32_t>(k)), nullptr);
        }
    }
    // Kin: a father's son shares his bloodline; the reset built the treasure chains.
    int fathers = 0, chains = 0;
    for (uint32_t id = 0; id < static_cast<uint32_t>(options.officerCount); ++id) {
        const CPerson& p = *db->GetPersonElement().GetPerson(id);
        const int32_t father = p.Get(PersonField::father);
        if (father != 4095) {
            ++fathers;
            EXPECT_TRUE(p.IsParent(father));
            EXPECT_TRUE(p.IsSameBloodline(father));
        }
        if (p.FirstItem()) ++chains;
    }
    EXPECT_GT(fathers, 10);
    EXPECT_GT(chains, 0);
    // The created-officer slots make a file that reads back.
    std::vector<uint8_t> bytes;
    db->GetPersonElement().WriteCreatedRecords(bytes);
    std::string why;
    EXPECT_TRUE(db->GetPersonElement().ReadCreatedRecords(bytes, false, &why)) << why;
    // The tactic formulas read sensible values.
    const CTactics& t = *db->GetTacticsElement().GetTactics(3);
    EXPECT_GT(t.Get(TacticsField::baseEffectTime), 0);
    EXPECT_GT(t.GetTacticValue(10), 0);
    const CHisaku& plan = *db->GetHisakuElement().GetHisaku(1);
    EXPECT_GT(plan.Get(HisakuField::baseCost), 0);
    EXPECT_EQ(plan.Get(HisakuField::counterPlanId), 31);
    EXPECT_EQ(plan.Get(HisakuField::hisakuCategory), 1);
}

}  // namespace
