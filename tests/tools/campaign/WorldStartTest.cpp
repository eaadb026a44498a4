// The standard world at the start of a game: every force's cities take in at least
// what its officers draw a month, and every stipend is near what the officer's merits
// earn, so no force starts with a month-on-month loss; the rulers already hold the
// ranks their seats give them.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/RulerPromotion.h"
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

}  // namespace
