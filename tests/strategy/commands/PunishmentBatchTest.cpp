// A punishment decision of many officers on the standard world gives the same
// saved body and the same derived lists (rosters, district lists) whether the
// officers are dealt with as one batch (governors decided once per city when
// the batch ends) or one by one with every walk and governor decision done in
// turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/Element.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/commands/personnel/Punishment.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

WorldOptions BigWorld() {
    WorldOptions o = StandardWorldOptions();
    o.officerCount = 1000;
    return o;
}

struct BatchCase {
    const char* name;
    bool prisoners;  // officers of other forces taken prisoner in the city first
    int32_t kind;    // 0 release or exile, 1 execution
    bool leaders;    // rulers and viceroys among the officers
    bool player;     // force 0 is the player's
    bool rulerLater = false;  // force 0's ruler heads its later district; only force 0's officers
};

const BatchCase kCases[] = {
    {"release", true, 0, false, false},   {"execute_prisoners", true, 1, false, false},
    {"execute", false, 1, false, false},  {"exile", false, 0, false, false},
    {"execute_leaders", false, 1, true, false}, {"exile_leaders", false, 0, true, false},
    {"release_player", true, 0, false, true},   {"execute_player", false, 1, false, true},
    {"execute_ruler_later", false, 1, false, false, true}, {"exile_ruler_later", false, 0, false, false, true},
};

class PunishmentBatch : public CommandWorld, public ::testing::WithParamInterface<BatchCase> {
protected:
    PunishmentBatch() : CommandWorld(&FormatId, BigWorld()) {}
    void SetUp() override {
        CommandWorld::SetUp();
        InstallGameRules();
    }

    // A fresh standard world with the decision of the case (200 officers).
    std::unique_ptr<CGameData> World(const BatchCase& c, PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        if (c.player) Force(0).Set(ForceField::isPlayer, 1);
        if (c.rulerLater) SwapRulerDistricts();
        r = PunishmentResult{};
        r.city = Force(0).GetDistricts()[0]->GetCity(0)->GetId();
        r.kind = c.kind;
        std::mt19937 rnd(7);
        for (int32_t p = 0; p < 1300 && r.count < 200; ++p) {
            CPerson* q = db->GetPersonElement().GetPerson(static_cast<uint32_t>(p));
            if (!q || !q->IsValid() || !q->IsServing()) continue;
            if (!c.leaders && (q->IsRuler() || q->IsViceroy())) continue;
            if (c.leaders && rnd() % 2 == 0) continue;
            // Half the officers of the force of two districts: its cities keep governors.
            if (c.rulerLater && (q->GetForceId() != 0 || p % 2 != 0)) continue;
            if (c.prisoners) {
                if (q->GetForceId() == 0) continue;
                SetOfficerStatusInCity(*db, r.city, p, 4);
                if (!q->IsPrisoner()) continue;
            }
            r.ids[static_cast<std::size_t>(r.count++)] = p;
        }
        return std::move(db);
    }

    // Force 0 holds two districts, and in every force of two districts or more
    // the ruler heads one after the lowest: the ruler's district put first is
    // no longer the first in id order.
    void SwapRulerDistricts() {
        // Force 0 takes force 1's districts first (one district a force).
        for (uint32_t d = 0; d < 40; ++d)
            if (CDistrict* district = db->GetDistrictElement().GetDistrict(d);
                district && district->IsValid() && district->Get(DistrictField::force) == 1)
                district->Set(DistrictField::force, 0);
        Force(0).RebuildDistricts();
        Force(1).RebuildDistricts();
        int later = 0;
        for (int f = 0; f < 40; ++f) {
            CForce& force = Force(f);
            if (!force.IsValid() || force.GetDistrictCount() < 2) continue;
            const int32_t ruler = force.Get(ForceField::ruler);
            CDistrict* lowest = nullptr;
            CDistrict* seat = nullptr;
            for (int32_t i = 0; i < force.GetDistrictCount(); ++i) {
                CDistrict* d = force.GetDistricts()[i];
                if (!lowest || d->GetId() < lowest->GetId()) lowest = d;
                if (d->Get(DistrictField::viceroy) == ruler) seat = d;
            }
            if (!seat) continue;
            if (seat == lowest) {
                CDistrict* other = force.GetDistricts()[force.GetDistricts()[0] == lowest ? 1 : 0];
                seat->Set(DistrictField::viceroy, other->Get(DistrictField::viceroy));
                other->Set(DistrictField::viceroy, ruler);
                force.PutRulerDistrictFirst();
            }
            ++later;
        }
        ASSERT_GT(later, 0);
    }

    static std::vector<uint8_t> Body(CGameData& world) {
        SaveBlockList blocks;
        world.CollectSaveBlocks(blocks);
        std::vector<uint8_t> out;
        for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
        return out;
    }
    static std::vector<int32_t> Governors(CGameData& world) {
        std::vector<int32_t> out;
        for (uint32_t c = 0; c < 40; ++c)
            if (const CCity* city = world.GetCityElement().GetCity(c)) out.push_back(city->Get(CityField::governor));
        return out;
    }
};

TEST_P(PunishmentBatch, TheBatchIsEachOfficerInTurn) {
    const BatchCase& c = GetParam();
    PunishmentResult r;
    std::unique_ptr<CGameData> single = World(c, r);
    PunishmentResult r2;
    std::unique_ptr<CGameData> batched = World(c, r2);
    ASSERT_GE(r.count, c.rulerLater ? 40 : 200);
    ASSERT_EQ(Body(*single), Body(*batched));
    const std::vector<int32_t> governorsBefore = Governors(*single);
    const std::vector<uint8_t> before = Body(*single);
    {
        const COfficerOneByOne oneByOne(*single);
        ExecutePunishment(*single, r);
    }
    ExecutePunishment(*batched, r2);
    const std::vector<uint8_t> a = Body(*single), b = Body(*batched);
    ASSERT_NE(before, a);
    // Taking serving officers moves governors, so the deferred decisions were
    // exercised (prisoners are nobody's governor).
    if (!c.prisoners) { EXPECT_NE(governorsBefore, Governors(*single)); }
    EXPECT_EQ(Governors(*single), Governors(*batched));
    ASSERT_EQ(a.size(), b.size());
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(diff.first == a.end()) << "first differing byte " << (diff.first - a.begin());
    EXPECT_EQ(CaptureDerivedLists(*single, false), CaptureDerivedLists(*batched, false));
}

INSTANTIATE_TEST_SUITE_P(Cases, PunishmentBatch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

// While one by one is on, no batch index is active or built on that database.
TEST(OfficerOneByOne, NoBatchIndexWhileOn) {
    auto worldOwner = std::make_unique<CGameData>();
    auto otherOwner = std::make_unique<CGameData>();
    CGameData& world = *worldOwner;
    CGameData& other = *otherOwner;
    {
        const COfficerOneByOne oneByOne(world);
        COfficerBatchIndex index(world);
        EXPECT_EQ(COfficerBatchIndex::Active(world), nullptr);
        COfficerBatchIndex otherIndex(other);
        EXPECT_EQ(COfficerBatchIndex::Active(other), &otherIndex);
    }
    COfficerBatchIndex index(world);
    EXPECT_EQ(COfficerBatchIndex::Active(world), &index);
}

}  // namespace
