// Goods trades, goods purchases and the paid requests to the foreign tribes
// of force 0 on the ring of three forces, with the real diplomacy and
// foreign-tribe commands; decisions are read back from the envoys' units
// (proposal kind, target: a force, or 64 + the foreign force; goods code or
// a raid's target city).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "data/RuleTables.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/officers/OfficerStatus.h"
#include "sound/SoundService.h"
#include "tests/strategy/ai/diplomacy/AiDiplomacyWorld.h"
#include "ui/MessageService.h"

namespace {

class TradeAlgo : public AiDiplomacyWorld {
protected:
    void SetUp() override {
        AiDiplomacyWorld::SetUp();
        Persuasive();
        District(0).Set(DistrictField::gold, 1000000);
        District(0).Set(DistrictField::food, 1000000);
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 35; ++i) {
                Force(f).Set(ForceField::techLevels, 0, i);
                Force(f).Set(ForceField::techLimits, 0, i);
            }
    }
    // Force 0 can learn technique 2 from force 1.
    void Learnable() {
        Force(0).Set(ForceField::techLevels, 1, 2);
        Force(0).Set(ForceField::techLimits, 5, 2);
        Force(1).Set(ForceField::techLevels, 3, 2);
        Force(1).Set(ForceField::techLimits, 5, 2);
    }
    // A serving officer of force 0 (not its ruler) is held in city 3 of force 1.
    int32_t Captured() {
        for (int32_t id = 0; id < 1500; ++id) {
            const CPerson& p = Person(id);
            if (!p.IsValid() || !p.IsServing() || p.GetForceId() != 0 || id == Ruler(0) || p.IsViceroy()) continue;
            SetOfficerStatusInCity(*db, 3, id, 4);
            return id;
        }
        return -1;
    }
    CForeigner* Tribe(int t) { return db->GetForeignerElement().GetForeigner(static_cast<uint32_t>(t)); }
    CForeignerForce& ForeignForce(int f) {
        return *db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f));
    }
    CForeignerGunzei& ForeignArmy(int a) {
        return *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(a));
    }
    // Only foreign force f stays in the game.
    void OnlyForeignForce(int f) {
        for (int o = 1; o < 6; ++o)
            if (o != f) ForeignForce(o).SetRaw(ForceField::ruler, static_cast<uint32_t>(FieldNoneValue(ForceField::ruler)));
    }
    // Force 0's ruler district eats more than it holds and earns.
    void Hungry() {
        District(0).Set(DistrictField::food, 1000);
        for (int c = 0; c < 3; ++c) City(c).Set(CityField::troops, 500000);
    }
    // Force 0 has room for troops; force 1, allied for 20 months, has many.
    void WantsTroops() {
        Param(687, 10000000);
        Param(368, 100000);  // the most troops a force hands over at once
        Alliance(0, 1, 20);
        for (int c = 3; c < 6; ++c) City(c).Set(CityField::troops, 500000);
    }
    // Player force 1 keeps treasure 0 (worth 10, effect 3) in its store.
    void PlayerTreasure() {
        SetPlayer(1, true);
        CItem& t = *db->GetItemElement().GetItem(0);
        t.SetText(ItemField::name, "t");
        t.Set(ItemField::id, 0);
        t.Set(ItemField::ownerForceId, 1);
        t.Set(ItemField::value, 10);
        t.Set(ItemField::grantedSkill, -1);
        t.Set(ItemField::effectKind, 0);
        t.Set(ItemField::effectValue, 3);
        t.Set(ItemField::itemKind, 0);
        t.Set(ItemField::state, 1);
    }
    // Force 0 keeps less money than it wants (P365); force 1 has money to
    // spare and room for the food force 0 offers for it.
    void ShortOfMoney() {
        Param(365, 5000000);
        District(0).Set(DistrictField::gold, 100000);
        District(1).Set(DistrictField::gold, 900000);
        District(1).Set(DistrictField::food, 0);
        for (int c = 3; c < 6; ++c) City(c).Set(CityField::troops, 500000);
    }
    // Every foreign force may be called against the cities of forces 1 and 2.
    void TribesReachEnemies() {
        for (int t = 0; t < 6; ++t) {
            CForeigner* tribe = Tribe(t);
            if (!tribe) continue;
            for (int c = 3; c < 8; ++c) tribe->Set(ForeignerField::cityFlags, 1, c);
            tribe->Set(ForeignerField::callBlocked, 0);
            tribe->Set(ForeignerField::requiredValue, 0);
        }
    }
    // The army of foreign force f stands at the city.
    void ArmyAt(int f, int city) {
        for (int d = 0; d < 6; ++d) {
            CForeignerDistrict* fd = db->GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(d));
            if (!fd || fd->Get(ForeignerDistrictField::force) != f) continue;
            ForeignArmy(f).SetLeader(ForeignForce(f).Get(ForceField::ruler));
            ForeignArmy(f).SetForeignDistrict(d);
            ForeignArmy(f).Set(ForeignerGunzeiField::cityId, city);
            return;
        }
        ADD_FAILURE() << "no district of foreign force " << f;
    }
    std::string Trade(int code, int target = 1) {
        return "kind 5 to " + std::to_string(target) + " goods " + std::to_string(code) + " city 127";
    }
};

struct TradeCase {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> envoys;
};

TEST_F(TradeAlgo, GoodsTypesInTheirOrder) {
    const std::vector<TradeCase> cases = {
        {"techniques to learn", [this] { Learnable(); }, {Trade(1)}},
        {"without secret plan 7 no trade",
         [this] {
             Learnable();
             db->GetHisakuElement().SetCount(7);
         },
         {}},
        {"captured officers come before techniques",
         [this] {
             Learnable();
             const int32_t held = Captured();
             std::array<int32_t, 1300> list{};
             ASSERT_GT(ListPrisonersToRecover(*db, 0, list, 1), 0) << held;
         },
         {Trade(0)}},
        {"food when short of food",
         [this] {
             Hungry();
             District(1).Set(DistrictField::food, 1000000);
         },
         {Trade(3)}},
        {"techniques come before food",
         [this] {
             Learnable();
             Hungry();
             District(1).Set(DistrictField::food, 1000000);
         },
         {Trade(1)}},
        {"troops from a long-standing ally", [this] { WantsTroops(); }, {Trade(2)}},
        {"troops come before money",
         [this] {
             WantsTroops();
             ShortOfMoney();
         },
         {Trade(2)}},
        {"money when short of money", [this] { ShortOfMoney(); }, {Trade(4)}},
        {"food comes before money",
         [this] {
             ShortOfMoney();
             Hungry();
             District(1).Set(DistrictField::food, 1000000);
         },
         {Trade(3)}},
        {"a player partner's treasure", [this] { PlayerTreasure(); }, {Trade(5)}},
        {"money comes before treasures",
         [this] {
             PlayerTreasure();
             ShortOfMoney();
         },
         {Trade(4)}},
        {"a computer partner's treasure is not asked for",
         [this] {
             PlayerTreasure();
             SetPlayer(1, false);
         },
         {}},
        {"nothing wanted, nothing traded", [] {}, {}},
    };
    const uint32_t plans = db->GetHisakuElement().GetCount();
    const std::vector<uint8_t> start = SaveBody();
    for (const TradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        db->GetHisakuElement().SetCount(plans);
        RestoreBody(start);
        Param(365, 1);
        c.setup();
        CStrategyBusshiKoushouAlgo trade;
        Run(trade);
        EXPECT_EQ(Envoys(), c.envoys);
    }
}

// A purchase needs the smaller reserve above the committed money to be
// considered at all, and the full reserve plus the tribe's price to be sent.
TEST_F(TradeAlgo, PurchaseThresholds) {
    // Every band of the tribes' prices at 1000 per mille, so a deal has a price.
    for (int i = 700; i <= 840; ++i) Param(i, 1000);
    for (int i = 1026; i <= 1031; ++i) Param(i, 1000);
    Param(846, 5000);
    Param(847, 3000);
    OnlyForeignForce(2);
    Hungry();
    ASSERT_TRUE(ForceLacksFood(*db, 0));
    const std::vector<uint8_t> start = SaveBody();
    CStrategyBusshiKounyuuAlgo buy;
    // Plenty of money: the food deal (kind 11) goes to the one tribe.
    District(0).Set(DistrictField::gold, 1000000);
    ASSERT_EQ(Run(buy), 1);
    const auto units = ListUnits();
    ASSERT_EQ(Envoys(), std::vector<std::string>{"kind 11 to 66 goods 255 city 127"});
    const int32_t envoy = std::stoi(units.at(0).substr(units.at(0).rfind(' ') + 1));
    const int64_t price = EvaluateForeignTribeDeal(*db, 11, 2, envoy, nullptr);
    ASSERT_GT(price, 0);
    struct Row {
        int64_t gold;
        int32_t committed;
        size_t envoys;
    };
    const Row rows[] = {
        {5000 + price, 0, 1},        // reserve and price exactly
        {5000 + price - 1, 0, 0},    // one short of the price
        {5000 + price + 100, 101, 0},  // the committed money counts against it
        {2999, 0, 0},                // below the smaller reserve
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gold);
        RestoreBody(start);
        District(0).Set(DistrictField::gold, static_cast<int32_t>(r.gold));
        Work().foreignDealTotal = r.committed;
        Run(buy);
        EXPECT_EQ(Envoys().size(), r.envoys);
    }
}

TEST_F(TradeAlgo, RaidOncePerRun) {
    Param(845, 0);
    Param(1020, 0);
    Param(1148, 999999);
    TribesReachEnemies();
    CStrategyShuugekiYouseiAlgo raid;
    EXPECT_EQ(Run(raid), 1);
    const auto envoys = Envoys();
    ASSERT_EQ(envoys.size(), 1u);
    // A raid (kind 8) on a city of force 1 or 2 next to force 0.
    EXPECT_TRUE(envoys[0].rfind("kind 8 to 6", 0) == 0) << envoys[0];
    EXPECT_TRUE(envoys[0].find("city 3") != std::string::npos || envoys[0].find("city 7") != std::string::npos)
        << envoys[0];
}

TEST_F(TradeAlgo, WithdrawalPerThreatenedCity) {
    ArmyAt(1, 0);
    ArmyAt(2, 2);
    for (int f : {1, 2}) ForeignForce(f).SetState(ForceStateField::tribeEntry, f);
    CStrategyTettaiYouseiAlgo withdraw;
    EXPECT_EQ(Run(withdraw), 1);
    auto envoys = Envoys();
    std::sort(envoys.begin(), envoys.end());
    EXPECT_EQ(envoys, (std::vector<std::string>{"kind 9 to 65 goods 255 city 127", "kind 9 to 66 goods 255 city 127"}));
    // The envoys under way are not sent twice.
    EXPECT_EQ(Run(withdraw), 0);
    EXPECT_EQ(Envoys().size(), 2u);
}

TEST_F(TradeAlgo, PlayerDistrictNeverSends) {
    Learnable();
    Hungry();
    TribesReachEnemies();
    ArmyAt(1, 0);
    ForeignForce(1).SetState(ForceStateField::tribeEntry, 1);
    Likes(Ruler(0), Ruler(1));
    SetPlayer(0, true);
    std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount> algos;
    CreateDiplomacyAlgos(algos);
    for (auto& algo : algos)
        if (algo) { EXPECT_EQ(Run(*algo), 0); }
    EXPECT_TRUE(Envoys().empty());
}

// Every diplomacy algorithm for every district, twice from one state: the
// save bodies are byte-equal, and the runs sent envoys.
TEST_F(TradeAlgo, RunsAreDeterministic) {
    for (int i = 700; i <= 840; ++i) Param(i, 1000);
    Param(845, 0);
    Param(1020, 0);
    Param(1148, 999999);
    Learnable();
    Hungry();
    TribesReachEnemies();
    ArmyAt(1, 0);
    ForeignForce(1).SetState(ForceStateField::tribeEntry, 1);
    Likes(Ruler(0), Ruler(1));
    std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount> algos;
    CreateDiplomacyAlgos(algos);
    const std::vector<uint8_t> start = SaveBody();
    std::vector<std::vector<uint8_t>> bodies;
    for (int round = 0; round < 2; ++round) {
        RestoreBody(start);
        for (int d = 0; d < 3; ++d)
            for (auto& algo : algos)
                if (algo) Run(*algo, d);
        EXPECT_GE(Envoys().size(), 2u);
        bodies.push_back(SaveBody());
    }
    EXPECT_TRUE(bodies[0] == bodies[1]);
    EXPECT_FALSE(bodies[0] == start);
}

// The AI's envoys leave without a word or a sound: the commands announce
// only a player district's envoys.
TEST_F(TradeAlgo, AiEnvoysAreSilent) {
    CRecordingMessageService messages;
    CRecordingSoundService sound;
    IMessageService* oldMessages = SetMessageService(&messages);
    ISoundService* oldSound = SetSoundService(&sound);
    Param(845, 0);
    Param(1020, 0);
    Param(1148, 999999);
    Learnable();
    TribesReachEnemies();
    ArmyAt(1, 0);
    ForeignForce(1).SetState(ForceStateField::tribeEntry, 1);
    std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount> algos;
    CreateDiplomacyAlgos(algos);
    for (auto& algo : algos)
        if (algo) Run(*algo);
    const size_t envoys = Envoys().size();
    const size_t shown = messages.entries.size();
    const size_t played = sound.calls.size();
    SetSoundService(oldSound);
    SetMessageService(oldMessages);
    EXPECT_GE(envoys, 3u);  // a trade, a raid and a withdrawal at least
    EXPECT_EQ(shown, 0u);
    EXPECT_EQ(played, 0u);
}

}  // namespace
