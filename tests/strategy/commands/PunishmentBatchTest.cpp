// A punishment decision of many officers on the standard world gives the same
// saved body and the same derived lists (rosters, district lists) whether the
// officers are dealt with as one batch (governors decided once per city when
// the batch ends) or one by one with every walk and governor decision done in
// turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/Element.h"
#include "engine/Random.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/commands/personnel/Punishment.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// An execution of the officers `ids` in the given order in `city`.
PunishmentResult Execution(int32_t city, std::initializer_list<int32_t> ids) {
    PunishmentResult r;
    r.city = city;
    r.kind = 1;
    for (const int32_t id : ids) r.ids[static_cast<std::size_t>(r.count++)] = id;
    return r;
}

// Executes the decision in `single` one officer at a time.
void ExecuteOneByOne(CGameData& single, PunishmentResult& r) {
    const COfficerOneByOne oneByOne(single);
    ExecutePunishment(single, r);
}

// Every city's four officer lists and every district's captive list, entry
// by entry in their order (the derived lists compare them as sets).
std::vector<std::vector<int32_t>> OrderedLists(CGameData& world) {
    std::vector<std::vector<int32_t>> out;
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        const CCity* city = world.GetCityElement().Slot(c);
        for (int l = 0; l < kCityOfficerLists; ++l) {
            const auto list = static_cast<CityOfficerList>(l);
            std::vector<int32_t>& ids = out.emplace_back();
            for (int32_t i = 0; i < city->GetOfficerCount(list); ++i) {
                const CPerson* e = city->GetOfficer(list, i);
                // The slot, then the id field (a renamed record shows).
                ids.push_back(static_cast<int32_t>(e - world.GetPersonElement().GetPerson(0)));
                ids.push_back(e->GetId());
            }
        }
    }
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        const CDistrict* district = world.GetDistrictElement().Slot(d);
        std::vector<int32_t>& ids = out.emplace_back();
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) ids.push_back(district->GetCapturedOfficer(i));
    }
    return out;
}

// The two worlds' saved bodies are the same byte for byte, and so are their
// derived lists, each list in the same order.
void ExpectSameWorlds(CGameData& single, CGameData& batched, const std::string& tag = "") {
    const std::vector<uint8_t> a = SaveBodyBytes(single), b = SaveBodyBytes(batched);
    ASSERT_EQ(a.size(), b.size()) << tag;
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(diff.first == a.end()) << tag << ": first differing byte " << (diff.first - a.begin());
    EXPECT_EQ(CaptureDerivedLists(single, false), CaptureDerivedLists(batched, false)) << tag;
    EXPECT_EQ(OrderedLists(single), OrderedLists(batched)) << tag;
}

// Captive lists with more than the decision's prisoners, the same in both
// worlds: every third prisoner of the decision listed twice in his
// district's list (a removal drops his first entry only), and officers the
// decision does not name listed among them (they stay). Returns how many
// entries were added.
int32_t CrowdCaptiveLists(CGameData& world, const PunishmentResult& r) {
    std::vector<uint8_t> named(1500, 0);
    for (int32_t i = 0; i < r.count; ++i)
        if (const int32_t o = r.ids[static_cast<std::size_t>(i)]; o >= 0 && o < 1500) named[static_cast<std::size_t>(o)] = 1;
    int32_t added = 0, prisoners = 0;
    for (int32_t i = 0; i < r.count; ++i) {
        const int32_t o = r.ids[static_cast<std::size_t>(i)];
        const CPerson* p = o >= 0 && o < 1500 ? world.GetPersonElement().GetPerson(static_cast<uint32_t>(o)) : nullptr;
        if (!p || !p->IsValid() || !p->IsPrisoner()) continue;
        CDistrict* d = world.GetDistrictElement().GetDistrict(static_cast<uint32_t>(p->Get(PersonField::district)));
        if (!d || prisoners++ % 3 != 0) continue;
        d->AddCapturedOfficer(o);
        // An officer not named, beside him in id order.
        for (int32_t q = o + 1; q < 1500; ++q)
            if (!named[static_cast<std::size_t>(q)]) {
                d->AddCapturedOfficer(q);
                ++added;
                break;
            }
        ++added;
    }
    return added;
}

WorldOptions BigWorld() {
    WorldOptions o = StandardWorldOptions();
    o.officerCount = 1000;
    return o;
}

// Eight officers of the batch named again, an id that names nobody and one
// outside the batch's world.
void AddRepeatsAndStrangers(PunishmentResult& r, std::mt19937& rnd) {
    auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
    for (int i = 0; i < 8 && r.count > 0; ++i) {
        const int32_t again = r.ids[static_cast<std::size_t>(pick(r.count))];
        r.ids[static_cast<std::size_t>(r.count++)] = again;
    }
    r.ids[static_cast<std::size_t>(r.count++)] = -1;
    r.ids[static_cast<std::size_t>(r.count++)] = 1499;
}

// Random webs of ties over the first 1000 officers: ties to the officer
// himself now and then, spouses both ways or one way, parents, sworn groups
// (heads and their members); half the treasures get a random owner.
void ScatterTies(CGameData& db, std::mt19937& rnd) {
    auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
    CPersonElement& persons = db.GetPersonElement();
    for (int i = 0; i < 3000; ++i) {
        const int32_t q = pick(1000);
        CPerson& p = *persons.GetPerson(static_cast<uint32_t>(q));
        // Ties to the officer himself now and then.
        const int32_t other = pick(8) == 0 ? q : pick(1000);
        switch (pick(6)) {
            case 0: p.Set(PersonField::liked, other, pick(PersonField::liked.count)); break;
            case 1: p.Set(PersonField::disliked, other, pick(PersonField::disliked.count)); break;
            case 2: {
                // Spouses both ways, or one way only.
                p.Set(PersonField::spouses, other, pick(PersonField::spouses.count));
                if (pick(2) == 0)
                    persons.GetPerson(static_cast<uint32_t>(other))->Set(PersonField::spouses, q, pick(PersonField::spouses.count));
                break;
            }
            case 3: p.Set(PersonField::father, other); break;
            case 4: p.Set(PersonField::mother, other); break;
            default: p.Set(PersonField::swornGroup, pick(60) * 16); break;  // heads and their groups
        }
    }
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t) {
        CItem* item = db.GetItemElement().GetItem(t);
        if (item->IsValid() && pick(2) == 0) item->SetOwner(pick(1000));
    }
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
        InstallStrategyRules();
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
    if (c.prisoners) {
        const int32_t crowded = CrowdCaptiveLists(*single, r);
        ASSERT_EQ(crowded, CrowdCaptiveLists(*batched, r2));
        ASSERT_GT(crowded, 20);
    }
    ASSERT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched));
    const std::vector<int32_t> governorsBefore = Governors(*single);
    const std::vector<uint8_t> before = SaveBodyBytes(*single);
    ExecuteOneByOne(*single, r);
    ExecutePunishment(*batched, r2);
    ASSERT_NE(before, SaveBodyBytes(*single));
    // Taking serving officers moves governors, so the deferred decisions were
    // exercised (prisoners are nobody's governor).
    if (!c.prisoners) { EXPECT_NE(governorsBefore, Governors(*single)); }
    EXPECT_EQ(Governors(*single), Governors(*batched));
    ExpectSameWorlds(*single, *batched);
}

INSTANTIATE_TEST_SUITE_P(Cases, PunishmentBatch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

// Executions of officers who head nothing and stand in no unit clear the ties
// to all of them in one pass before the removals. Random webs of ties (self
// ties, ties between the executed, spouses both ways), kin, sworn groups,
// treasure owners and prisoners; random batches with officers listed twice
// and ids naming nobody: the saved body and the derived lists match the
// literal one-by-one execution.
class PunishmentTieWebs : public CommandWorld {
protected:
    PunishmentTieWebs() : CommandWorld(&FormatId, BigWorld()) {}
    void SetUp() override {
        CommandWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
    }

    std::unique_ptr<CGameData> World(uint32_t seed, PunishmentResult& r) {
        WorldOptions o = BigWorld();
        o.seed = seed;
        BuildWorld(o, true);
        std::mt19937 rnd(seed);
        auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
        CPersonElement& persons = db->GetPersonElement();
        ScatterTies(*db, rnd);
        r = PunishmentResult{};
        r.city = Force(0).GetDistricts()[0]->GetCity(0)->GetId();
        r.kind = 1;
        for (int32_t q = 0; q < 1000 && r.count < kPunishmentCapacity - 20; ++q) {
            CPerson* p = persons.GetPerson(static_cast<uint32_t>(q));
            if (!p->IsValid() || p->IsRuler() || p->IsViceroy()) continue;
            if (const CActionUnit* unit = p->GetActionUnit(); unit && unit->InUse()) continue;
            // Officers of other forces become prisoners in the city, some with treasures.
            if (p->IsServing() && p->GetForceId() != 0 && pick(6) == 0) {
                SetOfficerStatusInCity(*db, r.city, q, 4);
                if (!p->IsPrisoner()) continue;
            } else if (pick(3) != 0) {
                continue;
            }
            r.ids[static_cast<std::size_t>(r.count++)] = q;
        }
        AddRepeatsAndStrangers(r, rnd);
        return std::move(db);
    }
};

TEST_F(PunishmentTieWebs, ExecutionsClearingTiesInOnePassAreEachInTurn) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        PunishmentResult r, r2;
        std::unique_ptr<CGameData> single = World(seed, r);
        std::unique_ptr<CGameData> batched = World(seed, r2);
        ASSERT_GT(r.count, 100) << "seed " << seed;
        ASSERT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched)) << "seed " << seed;
        // The ties to the executed are there to be cleared.
        int32_t ties = 0;
        std::vector<uint8_t> executed(1500, 0);
        for (int32_t i = 0; i < r.count; ++i)
            if (r.ids[static_cast<std::size_t>(i)] >= 0 && r.ids[static_cast<std::size_t>(i)] < 1000) executed[static_cast<std::size_t>(r.ids[static_cast<std::size_t>(i)])] = 1;
        for (uint32_t q = 0; q < 1000; ++q) {
            const CPerson& p = *single->GetPersonElement().GetPerson(q);
            for (int k = 0; k < PersonField::liked.count; ++k) {
                const int32_t v = p.Get(PersonField::liked, k);
                if (v >= 0 && v < 1500 && executed[static_cast<std::size_t>(v)]) ++ties;
            }
        }
        ASSERT_GT(ties, 50) << "seed " << seed;
        const std::vector<uint8_t> before = SaveBodyBytes(*single);
        ExecuteOneByOne(*single, r);
        ExecutePunishment(*batched, r2);
        ASSERT_NE(before, SaveBodyBytes(*single)) << "seed " << seed;
        ExpectSameWorlds(*single, *batched, "seed " + std::to_string(seed));
    }
}

// ClearTiesNaming against the removal's own clearing: every slot of every
// record that names a listed officer, other than the record's own id.
TEST_F(PunishmentTieWebs, ClearingTiesNamesEverySlotButTheRecordsOwn) {
    PunishmentResult r;
    std::unique_ptr<CGameData> world = World(3, r);
    CPersonElement& persons = world->GetPersonElement();
    // Officer 10 likes himself and officer 11; 12 names 10 in every tie field.
    CPerson& ten = *persons.GetPerson(10);
    ten.Set(PersonField::liked, 10, 0);
    ten.Set(PersonField::liked, 11, 1);
    CPerson& twelve = *persons.GetPerson(12);
    twelve.Set(PersonField::spouses, 10, 2);
    twelve.Set(PersonField::liked, 10, 4);
    twelve.Set(PersonField::disliked, 10, 0);
    twelve.Set(PersonField::disliked, 11, 1);
    const int32_t listed[] = {10, 11, -1, 1499};
    ClearTiesNaming(*world, listed);
    EXPECT_EQ(ten.Get(PersonField::liked, 0), 10);
    EXPECT_TRUE(ten.IsNone(PersonField::liked, 1));
    EXPECT_TRUE(twelve.IsNone(PersonField::spouses, 2));
    EXPECT_TRUE(twelve.IsNone(PersonField::liked, 4));
    EXPECT_TRUE(twelve.IsNone(PersonField::disliked, 0));
    EXPECT_TRUE(twelve.IsNone(PersonField::disliked, 1));
    for (uint32_t q = 0; q < CPersonElement::kCapacity; ++q) {
        const CPerson& p = *persons.GetPerson(q);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked})
            for (int k = 0; k < f->count; ++k) {
                const int32_t v = p.Get(*f, k);
                EXPECT_FALSE((v == 10 || v == 11) && v != static_cast<int32_t>(q)) << q << " slot " << k;
            }
    }
}

// Random decisions of all three kinds over random tie webs: prisoners of
// other forces held in the city (some holding treasures) beside serving
// officers of every force, rulers (their heirs found through the random kin)
// and viceroys among them on some seeds, governors, unit members and sworn
// group heads and members; officers listed twice and ids naming nobody. The
// batch gives the saved body, the derived lists, the messages and the sounds
// of the literal one-by-one form.
class PunishmentRandomBatches : public PunishmentTieWebs {
protected:
    // What a batch holds, so each seed is seen to reach what it should.
    struct Reach {
        int32_t prisoners = 0, prisonersWithItems = 0, withItems = 0, leaders = 0, governors = 0, inUnits = 0, inGroups = 0;
    };

    bool HoldsItems(int32_t officer) const {
        for (uint32_t t = 0; t < CItemElement::kCapacity; ++t)
            if (const CItem* item = db->GetItemElement().GetItem(t); item->IsValid() && item->Get(ItemField::ownerPersonId) == officer)
                return true;
        return false;
    }

    std::unique_ptr<CGameData> World(uint32_t seed, int32_t kind, bool leaders, PunishmentResult& r, Reach& reach) {
        return World(seed, kind, leaders, leaders, r, reach);
    }
    // units: unit members among the officers (with or without rulers and viceroys).
    std::unique_ptr<CGameData> World(uint32_t seed, int32_t kind, bool leaders, bool units, PunishmentResult& r, Reach& reach) {
        WorldOptions o = BigWorld();
        o.seed = seed;
        BuildWorld(o, true);
        std::mt19937 rnd(seed * 7919u + static_cast<uint32_t>(kind));
        auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
        ScatterTies(*db, rnd);
        CPersonElement& persons = db->GetPersonElement();
        // Units of one to three officers of a city, some of them recruiting
        // (aimed at a random officer).
        for (uint32_t u = 0; u < 40; ++u) {
            CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            const CPerson* head = persons.GetPerson(static_cast<uint32_t>(pick(1000)));
            if (unit->InUse() || !head->IsValid() || !head->IsServing() || head->GetActionUnit()) continue;
            std::array<int32_t, 5> members{head->GetId(), -1, -1, -1, -1};
            const CCity* home = head->GetCity();
            for (int32_t k = 0, m = 1; home && k < home->GetOfficerCount(CityOfficerList::Serving) && m < 3; ++k) {
                const CPerson* o = home->GetOfficer(CityOfficerList::Serving, k);
                if (o && o != head && o->IsServing() && !o->GetActionUnit() && pick(2) == 0) members[static_cast<std::size_t>(m++)] = o->GetId();
            }
            const bool recruits = pick(3) == 0;
            unit->SetupWithHouse(recruits ? 8 : 3, members, head->Get(PersonField::district), head->GetCityId(),
                                 recruits ? pick(1000) : -1, 3, 0, recruits ? 1 : 0, -1, -1, -1, -1);
        }
        // The city of a random force.
        r = PunishmentResult{};
        for (int tries = 0; tries < 100 && r.city < 0; ++tries) {
            const CForce& f = Force(pick(40));
            if (f.IsValid() && f.GetDistrictCount() > 0 && f.GetDistricts()[0]->GetCityCount() > 0)
                r.city = f.GetDistricts()[0]->GetCity(0)->GetId();
        }
        const int32_t cityForce = db->GetCityElement().GetCity(static_cast<uint32_t>(r.city))->GetForceId();
        r.kind = kind;
        // Hatred already set: some officers like the force's ruler (one slot
        // or two), some dislike him already in the slot the hatred writes or
        // in another, some do both. Chosen by id, without a draw, so the rest of the world
        // is as the seed makes it.
        if (const int32_t ruler = Force(cityForce).Get(ForceField::ruler); ruler >= 0 && ruler < 1500) {
            for (int32_t q = static_cast<int32_t>(seed % 5); q < 1000; q += 5) {
                CPerson* p = persons.GetPerson(static_cast<uint32_t>(q));
                if (!p->IsValid() || q == ruler) continue;
                switch (q / 5 % 4) {
                    case 0: p->Set(PersonField::liked, ruler, q % 5); break;
                    case 1:
                        p->Set(PersonField::liked, ruler, 0);
                        p->Set(PersonField::liked, ruler, 4);
                        break;
                    case 2: p->Set(PersonField::disliked, ruler, q % 2 == 0 ? 4 : q % 4); break;
                    default:  // dislikes him in the slot the hatred writes, yet likes him
                        p->Set(PersonField::disliked, ruler, 4);
                        p->Set(PersonField::liked, ruler, q % 5);
                        break;
                }
            }
        }
        reach = Reach{};
        for (int32_t q = 0; q < 1000 && r.count < kPunishmentCapacity - 20; ++q) {
            CPerson* p = persons.GetPerson(static_cast<uint32_t>(q));
            if (!p->IsValid() || !p->IsServing()) continue;
            const bool leader = p->IsRuler() || p->IsViceroy();
            const CActionUnit* unit = p->GetActionUnit();
            const bool inUnit = unit && unit->InUse();
            if ((!leaders && leader) || (!units && inUnit)) continue;
            if (p->GetForceId() != cityForce && pick(5) == 0) {
                if (leader) continue;
                SetOfficerStatusInCity(*db, r.city, q, 4);
                if (!p->IsPrisoner()) continue;
                ++reach.prisoners;
                reach.prisonersWithItems += HoldsItems(q) ? 1 : 0;
            } else if (pick(leader ? 2 : 3) != 0) {
                continue;
            } else {
                reach.leaders += leader ? 1 : 0;
                reach.governors += p->IsGovernor() ? 1 : 0;
                reach.inUnits += inUnit ? 1 : 0;
            }
            reach.withItems += HoldsItems(q) ? 1 : 0;
            reach.inGroups += IsFieldNone(PersonField::swornGroup, p->Get(PersonField::swornGroup)) ? 0 : 1;
            r.ids[static_cast<std::size_t>(r.count++)] = q;
        }
        AddRepeatsAndStrangers(r, rnd);
        return std::move(db);
    }
};

TEST_F(PunishmentRandomBatches, EveryKindIsEachOfficerInTurn) {
    int32_t prisonersWithItems = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Seeds by three: exile and release, execution, then both again
        // without rulers, viceroys or unit members (the plain forms).
        const int32_t kind = seed % 2 == 0 ? 1 : 0;
        const bool leaders = seed % 3 != 0;
        const std::string tag = "seed " + std::to_string(seed);
        PunishmentResult r, r2;
        Reach reach, reach2;
        std::unique_ptr<CGameData> single = World(seed, kind, leaders, r, reach);
        std::unique_ptr<CGameData> batched = World(seed, kind, leaders, r2, reach2);
        ASSERT_GT(r.count, 100) << tag;
        ASSERT_GT(reach.prisoners, 10) << tag;
        ASSERT_GT(reach.withItems, 0) << tag;
        prisonersWithItems += reach.prisonersWithItems;
        ASSERT_GT(reach.governors, 0) << tag;
        ASSERT_GT(reach.inGroups, 10) << tag;
        if (leaders) {
            ASSERT_GT(reach.leaders, 0) << tag;
            ASSERT_GT(reach.inUnits, 0) << tag;
        }
        ASSERT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched)) << tag;
        const std::vector<uint8_t> before = SaveBodyBytes(*single);
        messages.entries.clear();
        sound.calls.clear();
        ExecuteOneByOne(*single, r);
        const auto singleMessages = messages.entries;
        const auto singleSounds = sound.calls;
        messages.entries.clear();
        sound.calls.clear();
        ExecutePunishment(*batched, r2);
        ASSERT_NE(before, SaveBodyBytes(*single)) << tag;
        ExpectSameWorlds(*single, *batched, tag);
        ASSERT_EQ(singleMessages.size(), messages.entries.size()) << tag;
        for (std::size_t i = 0; i < singleMessages.size(); ++i) {
            EXPECT_EQ(singleMessages[i].text, messages.entries[i].text) << tag << " message " << i;
            EXPECT_EQ(singleMessages[i].officerId, messages.entries[i].officerId) << tag << " message " << i;
        }
        ASSERT_EQ(singleSounds.size(), sound.calls.size()) << tag;
        for (std::size_t i = 0; i < singleSounds.size(); ++i) {
            EXPECT_EQ(singleSounds[i].name, sound.calls[i].name) << tag;
            EXPECT_EQ(singleSounds[i].a, sound.calls[i].a) << tag;
        }
    }
    EXPECT_GT(prisonersWithItems, 5);
}

// The three decisions of the game on random worlds, each over only the
// officers it is given for: a release of prisoners alone, an execution of
// prisoners and subordinates, an exile of subordinates alone (each flight
// draws, so the generator state it leaves is compared too), with and without
// rulers, viceroys and unit members among them. The batch gives the saved
// body, the derived lists, the messages and the generator state of the
// literal one-by-one form.
struct PunishmentTable {
    const char* name;
    int32_t kind;   // 0 release or exile, 1 execution
    int8_t keep;    // 1 prisoners only, 2 subordinates only, 0 both
    bool leaders;   // rulers, viceroys and unit members among them
    bool units = false;  // unit members among them, without rulers or viceroys
};

const PunishmentTable kTable[] = {
    {"release", 0, 1, false},         {"release_beside_leaders", 0, 1, true},
    {"execute_plain", 1, 0, false},   {"execute_leaders", 1, 0, true},
    {"exile_plain", 0, 2, false},     {"exile_leaders", 0, 2, true},
    // Executions that reach units but no succession: the ties to the executed
    // stay until each removal, as a disbanded unit's members may be chosen
    // governor by their kinship through them.
    {"execute_units", 1, 0, false, true},
};

class PunishmentKinds : public PunishmentRandomBatches, public ::testing::WithParamInterface<PunishmentTable> {};

TEST_P(PunishmentKinds, TheBatchIsEachOfficerInTurnGeneratorIncluded) {
    const PunishmentTable& c = GetParam();
    // Officers who liked the ruler and came to hate him (executions only).
    int32_t turned = 0;
    for (uint32_t seed = 31; seed <= 34; ++seed) {
        const std::string tag = std::string(c.name) + " seed " + std::to_string(seed);
        // Both worlds keep the same officers of the decision.
        auto keepOnly = [&](CGameData& world, PunishmentResult& r) {
            PunishmentResult kept = r;
            kept.count = 0;
            for (int32_t i = 0; i < r.count; ++i) {
                const int32_t o = r.ids[static_cast<std::size_t>(i)];
                const CPerson* p = o >= 0 && o < 1500 ? world.GetPersonElement().GetPerson(static_cast<uint32_t>(o)) : nullptr;
                const bool prisoner = p && p->IsPrisoner();
                if ((c.keep == 1 && p && !prisoner) || (c.keep == 2 && prisoner)) continue;
                kept.ids[static_cast<std::size_t>(kept.count++)] = o;
            }
            r = kept;
        };
        PunishmentResult r, r2;
        Reach reach, reach2;
        std::unique_ptr<CGameData> single = World(seed, c.kind, c.leaders, c.leaders || c.units, r, reach);
        std::unique_ptr<CGameData> batched = World(seed, c.kind, c.leaders, c.leaders || c.units, r2, reach2);
        keepOnly(*single, r);
        keepOnly(*batched, r2);
        ASSERT_EQ(r.count, r2.count) << tag;
        const int32_t crowded = CrowdCaptiveLists(*single, r);
        ASSERT_EQ(crowded, CrowdCaptiveLists(*batched, r2)) << tag;
        if (c.keep != 2) { ASSERT_GT(crowded, 6) << tag; }
        // What each decision reaches: enough officers, and for the
        // subordinates governors, treasures, units and posts.
        int32_t prisoners = 0, governors = 0, withItems = 0, leaders = 0, inUnits = 0;
        for (int32_t i = 0; i < r.count; ++i) {
            const int32_t o = r.ids[static_cast<std::size_t>(i)];
            const CPerson* p = o >= 0 && o < 1000 ? single->GetPersonElement().GetPerson(static_cast<uint32_t>(o)) : nullptr;
            if (!p) continue;
            prisoners += p->IsPrisoner() ? 1 : 0;
            governors += p->IsGovernor() ? 1 : 0;
            leaders += p->IsRuler() || p->IsViceroy() ? 1 : 0;
            const CActionUnit* unit = p->GetActionUnit();
            inUnits += unit && unit->InUse() ? 1 : 0;
            for (uint32_t t = 0; t < CItemElement::kCapacity; ++t)
                if (const CItem* item = single->GetItemElement().GetItem(t); item->IsValid() && item->Get(ItemField::ownerPersonId) == o) {
                    ++withItems;
                    break;
                }
        }
        ASSERT_GT(r.count, c.keep == 1 ? 10 : 60) << tag;
        ASSERT_GT(withItems, 0) << tag;
        if (c.keep != 1) { ASSERT_GT(governors, 0) << tag; }
        if (c.keep != 2) { ASSERT_GT(prisoners, 10) << tag; }
        if (c.keep != 1 && c.leaders) {
            ASSERT_GT(leaders, 0) << tag;
            ASSERT_GT(inUnits, 0) << tag;
        }
        if (c.units) {
            ASSERT_EQ(leaders, 0) << tag;
            ASSERT_GT(inUnits, 0) << tag;
        }
        ASSERT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched)) << tag;
        const std::vector<uint8_t> before = SaveBodyBytes(*single);
        // The generator starts the same for both; each form's state after it
        // shows in the next draw.
        // The officers who like the ruler before: an execution turns some of
        // them (close kin of the executed) against him.
        const CCity& city = *single->GetCityElement().GetCity(static_cast<uint32_t>(r.city));
        const int32_t ruler = single->GetForceElement().GetForce(static_cast<uint32_t>(city.GetForceId()))->Get(ForceField::ruler);
        auto likesRuler = [&](const CPerson& p) {
            for (int k = 0; k < PersonField::liked.count; ++k)
                if (p.Get(PersonField::liked, k) == ruler) return true;
            return false;
        };
        std::vector<int32_t> likers;
        for (uint32_t q = 0; q < 1000; ++q)
            if (likesRuler(*single->GetPersonElement().GetPerson(q))) likers.push_back(static_cast<int32_t>(q));
        ASSERT_GT(likers.size(), 50u) << tag;
        messages.entries.clear();
        zngl::EngineSrand(seed);
        ExecuteOneByOne(*single, r);
        const int singleDraw = zngl::EngineRand();
        if (c.kind == 1) {
            for (const int32_t q : likers) {
                if (std::find(r.ids.begin(), r.ids.begin() + r.count, q) != r.ids.begin() + r.count) continue;
                const CPerson& p = *single->GetPersonElement().GetPerson(static_cast<uint32_t>(q));
                turned += !likesRuler(p) && p.Get(PersonField::disliked, PersonField::disliked.count - 1) == ruler ? 1 : 0;
            }
        }
        const auto singleMessages = messages.entries;
        messages.entries.clear();
        zngl::EngineSrand(seed);
        ExecutePunishment(*batched, r2);
        const int batchedDraw = zngl::EngineRand();
        ASSERT_NE(before, SaveBodyBytes(*single)) << tag;
        ExpectSameWorlds(*single, *batched, tag);
        EXPECT_EQ(singleDraw, batchedDraw) << tag;
        ASSERT_EQ(singleMessages.size(), messages.entries.size()) << tag;
        for (std::size_t i = 0; i < singleMessages.size(); ++i) {
            EXPECT_EQ(singleMessages[i].text, messages.entries[i].text) << tag << " message " << i;
            EXPECT_EQ(singleMessages[i].officerId, messages.entries[i].officerId) << tag << " message " << i;
        }
    }
    if (c.kind == 1) {
        EXPECT_GT(turned, 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PunishmentKinds, ::testing::ValuesIn(kTable),
                         [](const ::testing::TestParamInfo<PunishmentTable>& i) { return std::string(i.param.name); });

// A governor decision the batch defers reads whether the city's officers head
// their sworn groups. The ruler's maternal grandparents serve in a city whose
// governor is executed first; the grandfather is sworn to a head executed
// next, whose group he then heads as its oldest member. One by one, the city
// chooses its governor before that: the grandmother, the first of the
// ruler's close kin in age order. Deciding after the hand-over would find
// the grandfather as a head of close kin.
TEST_F(PunishmentTieWebs, AGovernorIsChosenBeforeASwornGroupChangesItsHead) {
    auto build = [&](PunishmentResult& r, int32_t& cityOut, int32_t& grandmother) {
        BuildWorld(BigWorld(), true);
        CPersonElement& persons = db->GetPersonElement();
        const int32_t ruler = Force(0).Get(ForceField::ruler);
        CPerson& R = *persons.GetPerson(static_cast<uint32_t>(ruler));
        // A city of force 0 without the ruler, with a governor and four more officers.
        const CCity* c = nullptr;
        for (int32_t d = 0; d < Force(0).GetDistrictCount() && !c; ++d)
            for (int32_t i = 0; i < Force(0).GetDistricts()[d]->GetCityCount() && !c; ++i) {
                const CCity* x = Force(0).GetDistricts()[d]->GetCity(i);
                if (x->GetId() != R.GetCityId() && x->GetOfficerCount(CityOfficerList::Serving) >= 5) c = x;
            }
        if (!c) return std::unique_ptr<CGameData>();
        const int32_t governor = c->Get(CityField::governor);
        std::vector<int32_t> others;
        for (int32_t k = 0; k < c->GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* o = c->GetOfficer(CityOfficerList::Serving, k);
            if (o->GetId() != governor && !o->IsRuler() && !o->IsViceroy()) others.push_back(o->GetId());
        }
        // Officers of force 0 elsewhere: the head, a younger member and the ruler's mother.
        std::vector<int32_t> elsewhere;
        for (int32_t q = 0; q < 1000; ++q) {
            const CPerson& p = *persons.GetPerson(static_cast<uint32_t>(q));
            if (p.IsValid() && p.IsServing() && p.GetForceId() == 0 && p.GetCityId() != c->GetId() && !p.IsRuler() &&
                !p.IsViceroy() && !p.GetActionUnit() && q > governor)
                elsewhere.push_back(q);
        }
        if (others.size() < 2 || elsewhere.size() < 3 || !persons.GetPerson(static_cast<uint32_t>(governor))) return std::unique_ptr<CGameData>();
        // No kin of the ruler in the city but the two grandparents; no sworn groups.
        auto clearKin = [&](CPerson& p) {
            p.Set(PersonField::father, -1);
            p.Set(PersonField::mother, -1);
            for (int k = 0; k < PersonField::spouses.count; ++k) p.Set(PersonField::spouses, -1, k);
            p.Set(PersonField::swornGroup, -1);
        };
        for (const int32_t o : others) clearKin(*persons.GetPerson(static_cast<uint32_t>(o)));
        clearKin(*persons.GetPerson(static_cast<uint32_t>(governor)));
        clearKin(R);
        const int32_t gf = others[0], gm = others[1];
        const int32_t head = elsewhere[0], young = elsewhere[1], mother = elsewhere[2];
        for (const int32_t o : {head, young, mother}) clearKin(*persons.GetPerson(static_cast<uint32_t>(o)));
        R.Set(PersonField::mother, mother);
        persons.GetPerson(static_cast<uint32_t>(mother))->Set(PersonField::father, gf);
        persons.GetPerson(static_cast<uint32_t>(mother))->Set(PersonField::mother, gm);
        // Age order: the grandmother, the grandfather, then the young member.
        persons.GetPerson(static_cast<uint32_t>(gm))->Set(PersonField::birthYear, -200);
        persons.GetPerson(static_cast<uint32_t>(gf))->Set(PersonField::birthYear, -190);
        persons.GetPerson(static_cast<uint32_t>(young))->Set(PersonField::birthYear, -100);
        for (const int32_t o : {head, gf, young}) persons.GetPerson(static_cast<uint32_t>(o))->Set(PersonField::swornGroup, head);
        // The governor goes first: one grade and the lower id.
        persons.GetPerson(static_cast<uint32_t>(head))->Set(PersonField::grade, persons.GetPerson(static_cast<uint32_t>(governor))->Get(PersonField::grade));
        r = Execution(c->GetId(), {head, governor});
        cityOut = c->GetId();
        grandmother = gm;
        return std::move(db);
    };
    PunishmentResult r, r2;
    int32_t city = -1, city2 = -1, gm = -1, gm2 = -1;
    std::unique_ptr<CGameData> single = build(r, city, gm);
    std::unique_ptr<CGameData> batched = build(r2, city2, gm2);
    ASSERT_TRUE(single && batched);
    ASSERT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched));
    ExecuteOneByOne(*single, r);
    ExecutePunishment(*batched, r2);
    ASSERT_EQ(single->GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::governor), gm);
    EXPECT_EQ(batched->GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::governor), gm);
    EXPECT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched));
}

// Batches where deciding once at the end, or reading a table built before the
// removals, could give another answer than one officer at a time. Each case
// builds its world twice, executes one by one in the first and as a batch in
// the second, and checks the case's own outcome besides the saved bodies.
class PunishmentBatchEdges : public PunishmentTieWebs {
protected:
    // The officers of force 0 who rule nothing, stand in no unit and serve.
    std::vector<int32_t> PlainOfficersOfForce0() {
        std::vector<int32_t> out;
        for (int32_t q = 0; q < 1000; ++q) {
            const CPerson& p = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(q));
            if (p.IsValid() && p.IsServing() && p.GetForceId() == 0 && !p.IsRuler() && !p.IsViceroy() &&
                !p.IsGovernor() && !p.GetActionUnit())
                out.push_back(q);
        }
        return out;
    }
    CPerson& Officer(int32_t id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    // A city of force 0 with neither ruler nor viceroy, four officers or more
    // and a governor among the first 1000 (null: none); rest gets its
    // officers but the governor.
    const CCity* GovernedCityWithoutLeaders(std::vector<int32_t>& rest) {
        const CCity* c = nullptr;
        for (int32_t d = 0; d < Force(0).GetDistrictCount() && !c; ++d)
            for (int32_t i = 0; i < Force(0).GetDistricts()[d]->GetCityCount() && !c; ++i) {
                const CCity* x = Force(0).GetDistricts()[d]->GetCity(i);
                bool leader = false;
                for (int32_t k = 0; k < x->GetOfficerCount(CityOfficerList::Serving); ++k) {
                    const CPerson* o = x->GetOfficer(CityOfficerList::Serving, k);
                    leader = leader || o->IsRuler() || o->IsViceroy();
                }
                const int32_t governor = x->Get(CityField::governor);
                if (!leader && x->GetOfficerCount(CityOfficerList::Serving) >= 4 && governor >= 0 && governor < 1000) c = x;
            }
        rest.clear();
        if (!c) return nullptr;
        const int32_t governor = c->Get(CityField::governor);
        for (int32_t k = 0; k < c->GetOfficerCount(CityOfficerList::Serving); ++k)
            if (const int32_t id = c->GetOfficer(CityOfficerList::Serving, k)->GetId(); id != governor) rest.push_back(id);
        return c;
    }
    static void ClearKin(CPerson& p) {
        p.Set(PersonField::father, -1);
        p.Set(PersonField::mother, -1);
        for (int k = 0; k < PersonField::spouses.count; ++k) p.Set(PersonField::spouses, -1, k);
        p.Set(PersonField::swornGroup, -1);
    }
    // Kin, likes and dislikes: the officer tied to nobody.
    static void ClearTies(CPerson& p) {
        ClearKin(p);
        for (int k = 0; k < PersonField::liked.count; ++k) p.Set(PersonField::liked, -1, k);
        for (int k = 0; k < PersonField::disliked.count; ++k) p.Set(PersonField::disliked, -1, k);
    }

    // Builds the case twice (build fills the decision; false: the world lacks
    // what the case needs), runs both forms and compares them.
    template <class Build>
    void RunBothForms(Build&& build, std::unique_ptr<CGameData>& single, std::unique_ptr<CGameData>& batched) {
        PunishmentResult r, r2;
        ASSERT_TRUE(build(r));
        single = std::move(db);
        ASSERT_TRUE(build(r2));
        batched = std::move(db);
        ASSERT_EQ(SaveBodyBytes(*single), SaveBodyBytes(*batched));
        const std::vector<uint8_t> before = SaveBodyBytes(*single);
        ExecuteOneByOne(*single, r);
        ExecutePunishment(*batched, r2);
        ASSERT_NE(before, SaveBodyBytes(*single));
        ExpectSameWorlds(*single, *batched);
    }
};

// A city's governor and the officer the city would choose after him are both
// executed: one by one the city chooses that officer, then chooses again when
// he goes; the batch decides once, and both end with the third choice.
TEST_F(PunishmentBatchEdges, AGovernorWhoseSuccessorIsAlsoExecuted) {
    int32_t cityId = -1, third = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        std::vector<int32_t> rest;
        const CCity* c = GovernedCityWithoutLeaders(rest);
        if (!c) return false;
        const int32_t governor = c->Get(CityField::governor);
        // The city's choice after the governor, then after him too.
        const int32_t next = PickBestLeader(*db, rest, 0);
        std::erase(rest, next);
        third = PickBestLeader(*db, rest, 0);
        if (next < 0 || third < 0 || next == governor || third == next) return false;
        cityId = c->GetId();
        r = Execution(cityId, {next, governor});  // the batch sorts them by grade, then id
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    EXPECT_EQ(single->GetCityElement().GetCity(static_cast<uint32_t>(cityId))->Get(CityField::governor), third);
    EXPECT_EQ(batched->GetCityElement().GetCity(static_cast<uint32_t>(cityId))->Get(CityField::governor), third);
}

// The head of a sworn group and its oldest member, its heir, are executed
// together, the head first or the heir first (by grade). One by one, the heir
// heads the group when the head goes and hands it on to the next oldest when
// he goes himself; the group's members come from the batch's table, built
// while the head still headed it.
TEST_F(PunishmentBatchEdges, ASwornGroupWhoseHeadAndHeirAreBothExecuted) {
    for (const bool headFirst : {true, false}) {
        const std::string tag = headFirst ? "head first" : "heir first";
        int32_t next = -1, last = -1;
        auto build = [&](PunishmentResult& r) {
            BuildWorld(BigWorld(), true);
            const std::vector<int32_t> plain = PlainOfficersOfForce0();
            if (plain.size() < 4) return false;
            const int32_t head = plain[0], heir = plain[1];
            next = plain[2];
            last = plain[3];
            // Nobody else is sworn to any of them.
            for (int32_t q = 0; q < 1500; ++q) {
                CPerson& p = Officer(q);
                const int32_t g = p.Get(PersonField::swornGroup);
                if (g == head || g == heir || g == next || g == last) p.Set(PersonField::swornGroup, -1);
            }
            const int32_t birth[] = {-100, -250, -200, -150};  // head, heir, next, last
            const int32_t members[] = {head, heir, next, last};
            for (int i = 0; i < 4; ++i) {
                Officer(members[i]).Set(PersonField::swornGroup, head);
                Officer(members[i]).Set(PersonField::birthYear, birth[i]);
            }
            Officer(head).Set(PersonField::grade, headFirst ? 0 : 3);
            Officer(heir).Set(PersonField::grade, headFirst ? 3 : 0);
            r = Execution(Force(0).GetDistricts()[0]->GetCity(0)->GetId(), {heir, head});
            return true;
        };
        std::unique_ptr<CGameData> single, batched;
        RunBothForms(build, single, batched);
        ASSERT_TRUE(single && batched) << tag;
        for (CGameData* world : {single.get(), batched.get()}) {
            EXPECT_EQ(world->GetPersonElement().GetPerson(static_cast<uint32_t>(next))->Get(PersonField::swornGroup), next) << tag;
            EXPECT_EQ(world->GetPersonElement().GetPerson(static_cast<uint32_t>(last))->Get(PersonField::swornGroup), next) << tag;
        }
    }
}

// A sworn group's head is executed after the governor of a city where one of
// its members serves, and the ruler's own group value names the group's
// oldest member (a record sworn to someone who is himself sworn elsewhere).
// When the oldest takes the group over, the member in the city becomes the
// ruler's sworn sibling, so kin of the ruler. One by one, the city chose its
// governor before that, by leadership; a batch that decides the city after
// the hand-over would choose the member as the ruler's kin.
TEST_F(PunishmentBatchEdges, AGovernorIsChosenBeforeAMemberBecomesTheRulersSwornSibling) {
    int32_t cityId = -1, member = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        const int32_t ruler = Force(0).Get(ForceField::ruler);
        CPerson& R = Officer(ruler);
        std::vector<int32_t> rest;
        const CCity* c = GovernedCityWithoutLeaders(rest);
        if (!c) return false;
        const int32_t governor = c->Get(CityField::governor);
        // Nobody in the city is kin of the ruler, and nobody there is sworn.
        ClearKin(R);
        R.Set(PersonField::bloodline, -1);
        ClearKin(Officer(governor));
        for (const int32_t id : rest) ClearKin(Officer(id));
        // The member: the city's officer with the least leadership, so the
        // city's choice by leadership is somebody else.
        member = *std::min_element(rest.begin(), rest.end(), [&](int32_t a, int32_t b) {
            return Officer(a).GetLeadership() < Officer(b).GetLeadership() ||
                   (Officer(a).GetLeadership() == Officer(b).GetLeadership() && a > b);
        });
        // The head and the oldest member serve elsewhere; the head comes
        // after the governor in the decision's order (one grade, a higher id).
        std::vector<int32_t> elsewhere;
        for (const int32_t q : PlainOfficersOfForce0())
            if (Officer(q).GetCityId() != c->GetId() && q > governor) elsewhere.push_back(q);
        if (elsewhere.size() < 2) return false;
        const int32_t head = elsewhere[0], oldest = elsewhere[1];
        for (int32_t q = 0; q < 1500; ++q) {
            CPerson& p = Officer(q);
            const int32_t g = p.Get(PersonField::swornGroup);
            if (g == head || g == oldest) p.Set(PersonField::swornGroup, -1);
        }
        ClearKin(Officer(head));
        ClearKin(Officer(oldest));
        for (const int32_t o : {head, oldest, member}) Officer(o).Set(PersonField::swornGroup, head);
        Officer(oldest).Set(PersonField::birthYear, -250);
        Officer(member).Set(PersonField::birthYear, -100);
        Officer(head).Set(PersonField::birthYear, -150);
        R.Set(PersonField::swornGroup, oldest);
        Officer(head).Set(PersonField::grade, Officer(governor).Get(PersonField::grade));
        cityId = c->GetId();
        r = Execution(cityId, {head, governor});
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    // The case shows only while the member is not the choice by leadership.
    ASSERT_NE(single->GetCityElement().GetCity(static_cast<uint32_t>(cityId))->Get(CityField::governor), member);
    EXPECT_EQ(batched->GetCityElement().GetCity(static_cast<uint32_t>(cityId))->Get(CityField::governor),
              single->GetCityElement().GetCity(static_cast<uint32_t>(cityId))->Get(CityField::governor));
}

// A ruler executed with his wife, who follows him in the decision's order:
// one by one, his succession still finds her his spouse and makes her his
// heir (she is then executed as the ruler). The ties to the executed may be
// cleared before the removals only when none of them holds a post.
TEST_F(PunishmentBatchEdges, ARulerExecutedWithHisWifeStillHasHerForHisSuccession) {
    int32_t ruler = -1, wife = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        ruler = Force(0).Get(ForceField::ruler);
        const std::vector<int32_t> plain = PlainOfficersOfForce0();
        if (ruler < 0 || ruler >= 1000 || !Officer(ruler).IsRuler() || Officer(ruler).GetActionUnit()) return false;
        // The first plain officer after him by id, of his grade: the batch
        // takes her after him.
        wife = -1;
        for (const int32_t o : plain)
            if (o > ruler) {
                wife = o;
                break;
            }
        if (wife < 0) return false;
        Officer(wife).SetRaw(PersonField::grade, static_cast<uint32_t>(Officer(ruler).Get(PersonField::grade)));
        // No parents, children or siblings of his: his spouse comes first.
        ClearTies(Officer(ruler));
        ClearTies(Officer(wife));
        for (int32_t q = 0; q < 1500; ++q) {
            CPerson& p = Officer(q);
            for (const FieldSpec* f : {&PersonField::father, &PersonField::mother})
                if (p.Get(*f) == ruler) p.Set(*f, -1);
        }
        Officer(ruler).Set(PersonField::spouses, wife, 0);
        Officer(wife).Set(PersonField::spouses, ruler, 0);
        std::array<uint8_t, 1300> excluded{};
        excluded[static_cast<std::size_t>(ruler)] = 1;
        std::array<int32_t, 1> heir{-1};
        if (ListRulerSuccessors(*db, 0, excluded, heir) <= 0 || heir[0] != wife) return false;
        r = Execution(Force(0).GetDistricts()[0]->GetCity(0)->GetId(), {wife, ruler});
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    // Both gone; the force's ruler is somebody else.
    for (CGameData* world : {single.get(), batched.get()}) {
        EXPECT_TRUE(world->GetPersonElement().GetPerson(static_cast<uint32_t>(wife))->IsDead());
        EXPECT_TRUE(world->GetPersonElement().GetPerson(static_cast<uint32_t>(ruler))->IsDead());
    }
    EXPECT_EQ(single->GetForceElement().GetForce(0)->Get(ForceField::ruler),
              batched->GetForceElement().GetForce(0)->Get(ForceField::ruler));
}

// An executed officer whose father is executed with him, beside another
// force's ruler (so the batch finds the close kin through its index instead of
// walking every officer): both executed hate the ruler, and so do his spouse and his
// half-brother by his mother (found only as another child of the mother),
// who liked the ruler and like him no more.
TEST_F(PunishmentBatchEdges, AnOfficerHatedAndExecutedWithHisKin) {
    int32_t ruler = -1, son = -1, father = -1, brother = -1, spouse = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        const std::vector<int32_t> plain = PlainOfficersOfForce0();
        if (plain.size() < 5) return false;
        ruler = Force(0).Get(ForceField::ruler);
        son = plain[0];
        father = plain[1];
        brother = plain[2];
        spouse = plain[3];
        for (const int32_t o : {son, father, brother, spouse, plain[4]}) ClearTies(Officer(o));
        // No one else has the mother or the father as a parent.
        const int32_t mother = plain[4];
        for (int32_t q = 0; q < 1500; ++q) {
            CPerson& p = Officer(q);
            for (const FieldSpec* f : {&PersonField::father, &PersonField::mother})
                if (p.Get(*f) == father || p.Get(*f) == mother) p.Set(*f, -1);
        }
        Officer(son).Set(PersonField::father, father);
        Officer(son).Set(PersonField::mother, mother);
        Officer(brother).Set(PersonField::mother, mother);
        Officer(brother).Set(PersonField::liked, ruler, 0);
        Officer(son).Set(PersonField::spouses, spouse, 0);
        Officer(spouse).Set(PersonField::spouses, son, 0);
        // The ruler of another force goes with them.
        const int32_t other = Force(1).Get(ForceField::ruler);
        if (other < 0 || other >= 1000 || !Officer(other).IsRuler()) return false;
        r = Execution(Force(0).GetDistricts()[0]->GetCity(0)->GetId(), {son, father, other});
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    const int32_t last = PersonField::disliked.count - 1;
    for (CGameData* world : {single.get(), batched.get()}) {
        CPersonElement& persons = world->GetPersonElement();
        for (const int32_t o : {son, father, brother, spouse})
            EXPECT_EQ(persons.GetPerson(static_cast<uint32_t>(o))->Get(PersonField::disliked, last), ruler) << o;
        EXPECT_TRUE(persons.GetPerson(static_cast<uint32_t>(brother))->IsNone(PersonField::liked, 0));
        // The survivors keep no tie to the executed.
        EXPECT_TRUE(persons.GetPerson(static_cast<uint32_t>(spouse))->IsNone(PersonField::spouses, 0));
    }
}

// Executions that reach no succession clear the ties to the executed in the
// hatred's own walk over the officers, each officer's right after his hatred.
// The wife of an executed officer names him as her spouse while he does not
// name her, and shares no other id with him: only her own spouse slot makes
// her his close kin, so her hatred must read it before it is cleared. Both
// forms end with her hating the ruler, liking him no more and tied to nobody.
TEST_F(PunishmentBatchEdges, AWifeHatesTheRulerBeforeHerTieToTheExecutedIsCleared) {
    int32_t ruler = -1, husband = -1, wife = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        const std::vector<int32_t> plain = PlainOfficersOfForce0();
        if (plain.size() < 3) return false;
        ruler = Force(0).Get(ForceField::ruler);
        husband = plain[0];
        wife = plain[1];
        for (const int32_t o : {husband, wife}) ClearTies(Officer(o));
        // Nobody else names either of them as a parent or a spouse.
        for (int32_t q = 0; q < 1500; ++q) {
            CPerson& p = Officer(q);
            for (const FieldSpec* f : {&PersonField::father, &PersonField::mother})
                if (p.Get(*f) == husband || p.Get(*f) == wife) p.Set(*f, -1);
            if (q != wife)
                for (int k = 0; k < PersonField::spouses.count; ++k)
                    if (p.Get(PersonField::spouses, k) == husband || p.Get(PersonField::spouses, k) == wife)
                        p.Set(PersonField::spouses, -1, k);
        }
        Officer(wife).Set(PersonField::spouses, husband, 1);
        Officer(wife).Set(PersonField::liked, ruler, 0);
        r = Execution(Force(0).GetDistricts()[0]->GetCity(0)->GetId(), {husband, plain[2]});
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    const int32_t last = PersonField::disliked.count - 1;
    for (CGameData* world : {single.get(), batched.get()}) {
        const CPerson& w = *world->GetPersonElement().GetPerson(static_cast<uint32_t>(wife));
        EXPECT_EQ(w.Get(PersonField::disliked, last), ruler);
        EXPECT_TRUE(w.IsNone(PersonField::liked, 0));
        EXPECT_TRUE(w.IsNone(PersonField::spouses, 1));
    }
}

// Records not in use keep whatever their tie slots name, and a removal
// clears every record's ties to the executed, in use or not. Unused records
// name the executed only in the last spouse slot, only in the last disliked
// slot, and in a liked slot beside somebody who stays; a fourth names only
// somebody who stays. Both forms clear the slots naming the executed and
// keep the others.
TEST_F(PunishmentBatchEdges, UnusedRecordsLoseTheirTiesToTheExecuted) {
    std::vector<int32_t> unused;
    int32_t a = -1, b = -1, stays = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        const std::vector<int32_t> plain = PlainOfficersOfForce0();
        unused.clear();
        for (int32_t q = 1000; q < 1500 && unused.size() < 4; ++q)
            if (!Officer(q).IsValid()) unused.push_back(q);
        if (plain.size() < 3 || unused.size() < 4) return false;
        a = plain[0];
        b = plain[1];
        stays = plain[2];
        for (const int32_t u : unused) ClearTies(Officer(u));
        Officer(unused[0]).Set(PersonField::spouses, a, 2);
        Officer(unused[1]).Set(PersonField::disliked, b, 4);
        Officer(unused[2]).Set(PersonField::liked, b, 0);
        Officer(unused[2]).Set(PersonField::liked, stays, 3);
        Officer(unused[3]).Set(PersonField::disliked, stays, 1);
        r = Execution(Force(0).GetDistricts()[0]->GetCity(0)->GetId(), {a, b});
        for (const int32_t u : unused)
            if (Officer(u).IsValid()) return false;
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    for (CGameData* world : {single.get(), batched.get()}) {
        auto at = [&](int32_t q) -> const CPerson& { return *world->GetPersonElement().GetPerson(static_cast<uint32_t>(q)); };
        EXPECT_TRUE(at(unused[0]).IsNone(PersonField::spouses, 2));
        EXPECT_TRUE(at(unused[1]).IsNone(PersonField::disliked, 4));
        EXPECT_TRUE(at(unused[2]).IsNone(PersonField::liked, 0));
        EXPECT_EQ(at(unused[2]).Get(PersonField::liked, 3), stays);
        EXPECT_EQ(at(unused[3]).Get(PersonField::disliked, 1), stays);
    }
}

// Every officer serving in a city is executed, its governor among them: one
// by one the city chooses a governor after each departure until none is left;
// the batch decides once, with nobody left, and both leave the city without a
// governor and its force's district list rebuilt.
TEST_F(PunishmentBatchEdges, ACityLosingEveryOfficer) {
    int32_t cityId = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        // A city of force 0 with two officers or more, none of whom rules a
        // force or a district or stands in a unit, one of them its governor.
        for (int32_t d = 0; d < Force(0).GetDistrictCount() && cityId < 0; ++d)
            for (int32_t i = 0; i < Force(0).GetDistricts()[d]->GetCityCount() && cityId < 0; ++i) {
                const CCity* x = Force(0).GetDistricts()[d]->GetCity(i);
                const int32_t n = x->GetOfficerCount(CityOfficerList::Serving);
                bool plain = n >= 2, governed = false;
                for (int32_t k = 0; k < n; ++k) {
                    const CPerson* o = x->GetOfficer(CityOfficerList::Serving, k);
                    const CActionUnit* unit = o->GetActionUnit();
                    plain = plain && !o->IsRuler() && !o->IsViceroy() && !(unit && unit->InUse());
                    governed = governed || o->GetId() == x->Get(CityField::governor);
                }
                if (plain && governed) cityId = x->GetId();
            }
        if (cityId < 0) return false;
        const CCity& c = *db->GetCityElement().GetCity(static_cast<uint32_t>(cityId));
        r = PunishmentResult{};
        r.city = cityId;
        r.kind = 1;
        for (int32_t k = c.GetOfficerCount(CityOfficerList::Serving) - 1; k >= 0; --k)
            r.ids[static_cast<std::size_t>(r.count++)] = c.GetOfficer(CityOfficerList::Serving, k)->GetId();
        return true;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    for (CGameData* world : {single.get(), batched.get()}) {
        const CCity& c = *world->GetCityElement().GetCity(static_cast<uint32_t>(cityId));
        EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Serving), 0);
        EXPECT_TRUE(c.IsNone(CityField::governor));
    }
}

// A governor decision taken as the batch ends can change a viceroy, and so
// the order of the force's district list. A force is given a second district
// of a lower id; the ruler stands in a city whose governor is another officer,
// and his district's viceroy is not he: the list is in district order. When
// that governor is executed the ruler governs the city, heads his district
// again and it goes first, in both forms.
TEST_F(PunishmentBatchEdges, AGovernorDecisionAtTheEndPutsTheRulersDistrictFirst) {
    int32_t forceId = -1, ruler = -1, rulersDistrict = -1;
    auto build = [&](PunishmentResult& r) {
        BuildWorld(BigWorld(), true);
        for (forceId = 1; forceId < 40; ++forceId) {
            CForce& force = Force(forceId);
            if (!force.IsValid()) continue;
            ruler = force.Get(ForceField::ruler);
            if (ruler < 0 || ruler >= 1000) continue;
            CCity* city = db->GetCityElement().GetCity(static_cast<uint32_t>(Officer(ruler).GetCityId()));
            if (!city) continue;
            rulersDistrict = city->Get(CityField::district);
            // Two plain officers of the ruler's city: the governor, and the viceroy.
            std::vector<int32_t> plain;
            for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k) {
                const CPerson* o = city->GetOfficer(CityOfficerList::Serving, k);
                const CActionUnit* unit = o->GetActionUnit();
                if (!o->IsRuler() && !o->IsViceroy() && !(unit && unit->InUse())) plain.push_back(o->GetId());
            }
            if (plain.size() < 2 || rulersDistrict <= 0) continue;
            // The valid district of the lowest id joins the force.
            CDistrict* lower = nullptr;
            for (uint32_t d = 0; d < static_cast<uint32_t>(rulersDistrict) && !lower; ++d)
                if (CDistrict* x = db->GetDistrictElement().GetDistrict(d); x && x->IsValid()) lower = x;
            if (!lower) continue;
            const int32_t oldForce = lower->Get(DistrictField::force);
            lower->Set(DistrictField::force, forceId);
            if (oldForce >= 0 && oldForce < 40 && oldForce != forceId) Force(oldForce).RebuildDistricts();
            db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(rulersDistrict))->Set(DistrictField::viceroy, plain[1]);
            city->Set(CityField::governor, plain[0]);
            force.RebuildDistricts();
            if (force.GetDistrictCount() < 2 || force.GetDistricts()[0]->GetId() == rulersDistrict) return false;
            r = Execution(city->GetId(), {plain[0]});
            return true;
        }
        return false;
    };
    std::unique_ptr<CGameData> single, batched;
    RunBothForms(build, single, batched);
    ASSERT_TRUE(single && batched);
    for (CGameData* world : {single.get(), batched.get()}) {
        EXPECT_EQ(world->GetDistrictElement().GetDistrict(static_cast<uint32_t>(rulersDistrict))->Get(DistrictField::viceroy), ruler);
        EXPECT_EQ(world->GetForceElement().GetForce(static_cast<uint32_t>(forceId))->GetDistricts()[0]->GetId(), rulersDistrict);
    }
}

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
