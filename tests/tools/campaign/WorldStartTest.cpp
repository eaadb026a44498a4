// The standard world at the start of a game: every force's cities take in at least
// what its officers draw a month, and every stipend is near what the officer's merits
// earn, so no force starts with a month-on-month loss; the rulers already hold the
// ranks their seats give them; the officers who only speak (the messenger of the
// game's announcements, the herald, the city guide's speakers and the talent screens'
// official) belong to no tribe, and every tribe is ruled by one of its own officers
// with an heir its succession falls back on.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>

#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "data/records/Foreigner.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/RulerPromotion.h"
#include "rules/officers/Succession.h"
#include "tests/tools/campaign/CampaignWorld.h"

namespace {

class WorldStart : public CampaignWorld {};

TEST_F(WorldStart, EveryForceStartsWithoutAMonthlyLoss) {
    NewGame(3);
    CGameData& db = GetGameData();
    std::array<int64_t, 40> balance{}, stipends{};
    std::array<bool, 40> holds{};
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity* city = db.GetCityElement().GetCity(c);
        if (!city || !city->IsValid()) continue;
        const int32_t force = city->GetForceId();
        if (force < 0 || force >= 40) continue;
        holds[static_cast<std::size_t>(force)] = true;
        balance[static_cast<std::size_t>(force)] += CityGoldBalance(db, *city);
        stipends[static_cast<std::size_t>(force)] += CityExpense(db, *city, 0);
    }
    int forces = 0;
    for (int f = 0; f < 40; ++f) {
        if (!holds[static_cast<std::size_t>(f)]) continue;
        ++forces;
        EXPECT_GT(stipends[static_cast<std::size_t>(f)], 0) << "force " << f << " pays its officers";
        EXPECT_GE(balance[static_cast<std::size_t>(f)], 0) << "force " << f << " pays " << stipends[static_cast<std::size_t>(f)];
    }
    EXPECT_GT(forces, 1);
    // A stipend stays within a hundred gold of what the officer's merits earn.
    for (uint32_t id = 0; id < 1300; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || !p->IsServing()) continue;
        int32_t deserved = 0;
        if (!ComputeDeservedStipend(db, *p, &deserved, -1, 0)) continue;
        EXPECT_LE(std::abs(p->Get(PersonField::stipend) - deserved), 100) << "officer " << id;
    }
}

// A ruler whose force holds a province seat would be given its rank in his first turn,
// every ruler of the world with a notice of his own before the player's first turn.
TEST_F(WorldStart, RulersStartWithTheRankTheirSeatsGive) {
    NewGame(3);
    CGameData& db = GetGameData();
    int rulers = 0;
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(f));
        if (!force || !force->IsValid()) continue;
        ++rulers;
        EXPECT_EQ(CanRulerTakeRank69(db, f), 0) << "force " << f;
    }
    EXPECT_GT(rulers, 1);
}

// The officers of the tribes' range whom the game sets apart only speak: 1350 the
// desertions, the war requests and the other announcements, 1351 an army at a city and
// the reinforcements' banner, 1352 and 1356-1359 the city guide, 1353 the talent
// screens' official and instructor. Each is an officer of the game, serving no force
// and no tribe, ruling nothing, marching in no army, who never appears among the
// officers of the land, with a face no other officer has.
TEST_F(WorldStart, TheOfficersWhoOnlySpeakServeNoForceAndNoTribe) {
    NewGame(3);
    CGameData& db = GetGameData();
    constexpr std::array<int32_t, 8> kSpeakers = {1350, 1351, 1352, 1353, 1356, 1357, 1358, 1359};
    std::set<int32_t> armyOfficers;
    for (uint32_t a = 0; a < 6; ++a) {
        const CForeignerGunzei* army = db.GetForeignerGunzeiElement().Slot(a);
        for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s) armyOfficers.insert(army->Get(ForeignerGunzeiField::unitIds, s));
    }
    for (const int32_t id : kSpeakers) {
        SCOPED_TRACE(id);
        const CPerson* speaker = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        ASSERT_NE(speaker, nullptr);
        ASSERT_TRUE(speaker->IsValid());
        EXPECT_FALSE(speaker->IsServing());
        EXPECT_EQ(speaker->GetStatus(), static_cast<int32_t>(PersonStatus::NotYetAppeared));
        EXPECT_EQ(speaker->GetForceId(), -1);
        EXPECT_EQ(speaker->GetForeignForceId(), -1);
        EXPECT_FALSE(speaker->IsRuler());
        EXPECT_EQ(armyOfficers.count(id), 0u);
        for (int32_t tribe = 0; tribe < 6; ++tribe) EXPECT_FALSE(speaker->HasTribeFlag(tribe)) << tribe;
        for (uint32_t f = 0; f < 40; ++f) {
            if (const CForce* force = db.GetForceElement().GetForce(f); force && force->IsValid()) {
                EXPECT_NE(force->Get(ForceField::ruler), id) << "force " << f;
            }
        }
        for (uint32_t f = 0; f < 6; ++f) {
            if (const CForeignerForce* force = db.GetForeignerForceElement().GetForeignerForce(f)) {
                EXPECT_NE(force->Get(ForceField::ruler), id) << "foreign force " << f;
            }
        }
        // His own face, the picture of his id, which no other officer wears.
        const int32_t face = speaker->Get(PersonField::face);
        EXPECT_EQ(face, id);
        for (uint32_t other = 0; other < CPersonElement::kCapacity; ++other) {
            const CPerson* p = db.GetPersonElement().GetPerson(other);
            if (p && p->IsValid() && static_cast<int32_t>(other) != id) {
                EXPECT_NE(p->Get(PersonField::face), face) << "officer " << other;
            }
        }
    }
}

// Each tribe is ruled by one of its own officers (1350-1409 outside the reserves and
// the officers who only speak) who serves it in its foreign city; its heir, the
// officer its succession falls back on, serves it too.
TEST_F(WorldStart, EveryTribeIsRuledByItsOwnOfficerAndHasItsHeir) {
    NewGame(3);
    CGameData& db = GetGameData();
    std::set<int32_t> rulers;
    for (int32_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const CForeignerForce* force = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f));
        ASSERT_NE(force, nullptr);
        ASSERT_TRUE(force->IsValid());
        const int32_t tribe = force->GetState(ForceStateField::tribeEntry);
        const int32_t ruler = force->Get(ForceField::ruler);
        const bool reserve = ruler >= 1374 && ruler <= 1408 && (ruler - 1374) % 6 != 5;
        const bool speaker = ruler <= 1353 || (ruler >= 1356 && ruler <= 1359);
        EXPECT_TRUE(ruler >= 1350 && ruler <= 1409 && !reserve && !speaker) << "ruler " << ruler;
        rulers.insert(ruler);
        for (const int32_t id : {ruler, kForeignDefaultHeirs[f]}) {
            SCOPED_TRACE(id);
            const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->IsServing());
            EXPECT_EQ(p->GetForeignForceId(), f);
            EXPECT_TRUE(p->HasTribeFlag(tribe));
            EXPECT_EQ(p->Get(PersonField::location), PlaceCode::kForeignCity + f);
        }
        EXPECT_NE(ruler, kForeignDefaultHeirs[f]) << "the heir is another officer";
    }
    EXPECT_EQ(rulers.size(), 6u);
}

// A tribe whose ruler dies is ruled by its heir; when the heir has died before him (an
// army's officers leave the game when it withdraws), the heir comes back to rule.
TEST_F(WorldStart, ATribesHeirTakesOverAndComesBackWhenHeDiedBefore) {
    for (const bool heirDied : {false, true}) {
        SCOPED_TRACE(heirDied ? "the heir died before" : "the heir lives");
        NewGame(3);
        CGameData& db = GetGameData();
        constexpr int32_t kTribe = 2;
        CForeignerForce& force = *db.GetForeignerForceElement().GetForeignerForce(kTribe);
        const int32_t ruler = force.Get(ForceField::ruler);
        const int32_t heir = kForeignDefaultHeirs[kTribe];
        if (heirDied) {
            RemoveOfficer(db, heir, -1, 1, 0);
            ASSERT_TRUE(db.GetPersonElement().GetPerson(heir)->IsDead());
        }
        RemoveOfficer(db, ruler, -1, 1, 0);
        EXPECT_TRUE(db.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler))->IsDead());
        EXPECT_EQ(force.Get(ForceField::ruler), heir);
        const CPerson& next = *db.GetPersonElement().GetPerson(static_cast<uint32_t>(heir));
        EXPECT_TRUE(next.IsServing());
        EXPECT_EQ(next.GetForeignForceId(), kTribe);
        EXPECT_EQ(next.Get(PersonField::location), PlaceCode::kForeignCity + kTribe);
    }
}

}  // namespace
