// The batch forms of removing, recalling and exiling officers give exactly
// what the single forms give one officer at a time: two copies of a random
// world (random ties, sworn groups, treasure owners and prisoners, rulers and
// viceroys among the officers) are compared byte for byte after one takes the
// single forms and the other the batch form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "engine/Random.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Succession.h"
#include "rules/sorting/SortKeys.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

enum class Op { Remove, Recall, Flee };

class OfficerBatch : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        oldRecordHooks = GetRecordHooks();
        InstallGameRules();
        InstallStrategyRules();
        oldFormatter = SetRuleRequestFormatter([](const RuleRequest& r) { return std::to_string(r.messageId); });
        oldHandler = SetMissingRuleHookHandler([](const char*) {});
    }
    void TearDown() override {
        SetRuleRequestFormatter(oldFormatter);
        SetMissingRuleHookHandler(oldHandler);
        SetRecordHooks(oldRecordHooks);
        RelinkedWorld::TearDown();
    }

    // The standard world of the seed with random ties, groups, owners and
    // prisoners; the same seed gives the same database.
    std::unique_ptr<CGameData> MakeWorld(uint32_t seed) {
        WorldOptions o = StandardWorldOptions();
        o.officerCount = 600;
        o.seed = seed;
        BuildWorld(o, true);
        std::mt19937 rnd(seed);
        auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
        CPersonElement& persons = db->GetPersonElement();
        for (int i = 0; i < 900; ++i) {
            CPerson& p = *persons.GetPerson(static_cast<uint32_t>(pick(600)));
            switch (pick(4)) {
                // (The slot drawn before the officer, each on its own: the order of a call's
                // arguments is the compiler's.)
                case 0: {
                    const int slot = pick(PersonField::liked.count);
                    p.Set(PersonField::liked, pick(600), slot);
                    break;
                }
                case 1: {
                    const int slot = pick(PersonField::disliked.count);
                    p.Set(PersonField::disliked, pick(600), slot);
                    break;
                }
                case 2: {
                    const int slot = pick(PersonField::spouses.count);
                    p.Set(PersonField::spouses, pick(600), slot);
                    break;
                }
                default: p.Set(PersonField::swornGroup, pick(40) * 15); break;  // heads and their groups
            }
        }
        for (uint32_t t = 0; t < CItemElement::kCapacity; ++t) {
            CItem* item = db->GetItemElement().GetItem(t);
            if (item->IsValid() && pick(2) == 0) item->SetOwner(pick(600));
        }
        // Some officers of other forces held in the first cities.
        for (int i = 0; i < 60; ++i) {
            const int32_t o = pick(600);
            const CPerson& p = *persons.GetPerson(static_cast<uint32_t>(o));
            if (p.IsServing() && !p.IsRuler()) SetOfficerStatusInCity(*db, pick(40), o, 4);
        }
        return std::move(db);
    }

    // Officers for a batch: serving, prisoners, free and hidden ones, rulers
    // and viceroys among them, some listed twice and some naming nobody.
    static std::vector<int32_t> Batch(CGameData& world, uint32_t seed, Op op) {
        std::mt19937 rnd(seed * 7 + 1);
        std::vector<int32_t> ids;
        for (int32_t o = 0; o < 600; ++o) {
            const CPerson& p = *world.GetPersonElement().GetPerson(static_cast<uint32_t>(o));
            const bool wanted = op == Op::Recall ? p.IsPrisoner() || rnd() % 8 == 0 : rnd() % 3 == 0;
            if (wanted) ids.push_back(o);
        }
        std::shuffle(ids.begin(), ids.end(), rnd);
        for (int i = 0; i < 10; ++i) ids.push_back(ids[rnd() % ids.size()]);
        ids.push_back(-1);
        ids.push_back(1499);
        return ids;
    }

    static void Single(CGameData& world, Op op, std::span<const int32_t> ids) {
        for (const int32_t o : ids) {
            switch (op) {
                case Op::Remove: RemoveOfficer(world, o, -1, 0, 0); break;
                case Op::Recall: UpdateOfficerAllegiance(world, o, 0); break;
                case Op::Flee:
                    if (CPerson* p = FindPerson(world, o)) FleeToNeighbourCity(world, *p, 3, 1);
                    break;
            }
        }
    }
    static void Batched(CGameData& world, Op op, std::span<const int32_t> ids) {
        switch (op) {
            case Op::Remove: RemoveOfficers(world, ids, 0, 0); break;
            case Op::Recall: UpdateOfficersAllegiance(world, ids, 0); break;
            case Op::Flee: FleeToNeighbourCities(world, ids, 3, 1); break;
        }
    }

    static std::vector<uint8_t> Snapshot(CGameData& world) {
        std::vector<uint8_t> out;
        auto add = [&](auto& element) {
            for (uint32_t i = 0; i < std::remove_reference_t<decltype(element)>::kCapacity; ++i) {
                const uint8_t* r = element.RecordBytes(i);
                out.insert(out.end(), r, r + std::remove_reference_t<decltype(element)>::kRecordBytes);
            }
        };
        add(world.GetPersonElement());
        add(world.GetItemElement());
        add(world.GetActionUnitElement());
        add(world.GetCityElement());
        add(world.GetDistrictElement());
        add(world.GetForceElement());
        add(world.GetForeignerForceElement());
        return out;
    }

    void ExpectSameAsSingle(Op op) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            std::unique_ptr<CGameData> a = MakeWorld(seed);
            std::unique_ptr<CGameData> b = MakeWorld(seed);
            ASSERT_EQ(Snapshot(*a), Snapshot(*b));
            const std::vector<int32_t> ids = Batch(*a, seed, op);
            const std::vector<uint8_t> before = Snapshot(*a);
            Single(*a, op, ids);
            Batched(*b, op, ids);
            const std::vector<uint8_t> single = Snapshot(*a), batched = Snapshot(*b);
            EXPECT_NE(before, single) << "seed " << seed;
            ASSERT_EQ(single.size(), batched.size());
            const auto diff = std::mismatch(single.begin(), single.end(), batched.begin());
            EXPECT_TRUE(diff.first == single.end())
                << "seed " << seed << ": first differing byte " << (diff.first - single.begin());
            EXPECT_EQ(CaptureDerivedLists(*a, false), CaptureDerivedLists(*b, false)) << "seed " << seed;
        }
    }

    RecordHooks oldRecordHooks;
    RuleRequestFormatter oldFormatter = nullptr;
    MissingRuleHookHandler oldHandler = nullptr;
};

TEST_F(OfficerBatch, RemovingManyIsRemovingEachInTurn) { ExpectSameAsSingle(Op::Remove); }
TEST_F(OfficerBatch, RecallingManyIsRecallingEachInTurn) { ExpectSameAsSingle(Op::Recall); }
TEST_F(OfficerBatch, ExilingManyIsExilingEachInTurn) { ExpectSameAsSingle(Op::Flee); }

// A ruler's flight takes the general steps in the middle of a batch of
// flights: an officer of another force flees first, then the ruler, then
// the officers of his force's cities and of the cities beside them, his own
// city's among them. What waits for the lists (the departures from the
// serving lists, the arrivals in the free lists) is done before his steps,
// and what the flights read of the cities, districts and posts is asked
// again after them; the records and the derived lists match each flight in
// turn.
TEST_F(OfficerBatch, ExilingARulerAmongHisOfficersIsExilingEachInTurn) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const std::string tag = "seed " + std::to_string(seed);
        std::unique_ptr<CGameData> a = MakeWorld(seed);
        std::unique_ptr<CGameData> b = MakeWorld(seed);
        // A force whose ruler serves in a city.
        int32_t force = -1;
        for (int32_t i = 0; i < 40 && force < 0; ++i) {
            const int32_t f = (static_cast<int32_t>(seed) * 5 + i) % 40;
            const CForce* F = FindForce(*a, f);
            const CPerson* ruler = F ? FindPerson(*a, F->Get(ForceField::ruler)) : nullptr;
            if (ruler && ruler->IsServing() && ruler->GetCity()) force = f;
        }
        ASSERT_GE(force, 0) << tag;
        const int32_t ruler = FindForce(*a, force)->Get(ForceField::ruler);
        std::vector<int32_t> ids;
        std::vector<uint8_t> near(40, 0);
        for (uint32_t c = 0; c < 40; ++c)
            if (const CCity* city = a->GetCityElement().GetCity(c); city && city->GetForceId() == force) {
                near[c] = 1;
                for (int k = 0; k < CityField::neighbours.count; ++k)
                    if (const int32_t n = city->Get(CityField::neighbours, k); n >= 0 && n < 40) near[static_cast<std::size_t>(n)] = 1;
            }
        for (int32_t o = 0; o < 600 && ids.empty(); ++o)
            if (const CPerson* p = FindPerson(*a, o); p && p->IsServing() && !p->IsRuler() && p->GetForceId() != force) ids.push_back(o);
        ids.push_back(ruler);
        int32_t besideHim = 0;
        const int32_t rulerCity = FindPerson(*a, ruler)->GetCityId();
        for (int32_t o = 0; o < 600; ++o)
            if (const CPerson* p = FindPerson(*a, o); p && p->IsServing() && o != ruler && p->GetCityId() >= 0 &&
                                                      p->GetCityId() < 40 && near[static_cast<std::size_t>(p->GetCityId())]) {
                ids.push_back(o);
                besideHim += p->GetCityId() == rulerCity ? 1 : 0;
            }
        ASSERT_GT(ids.size(), 10u) << tag;
        ASSERT_GT(besideHim, 0) << tag;
        const std::vector<uint8_t> before = Snapshot(*a);
        Single(*a, Op::Flee, ids);
        Batched(*b, Op::Flee, ids);
        ASSERT_TRUE(FindPerson(*a, ruler)->IsFree()) << tag;
        const std::vector<uint8_t> single = Snapshot(*a), batched = Snapshot(*b);
        ASSERT_EQ(single.size(), batched.size());
        const auto diff = std::mismatch(single.begin(), single.end(), batched.begin());
        EXPECT_TRUE(diff.first == single.end()) << tag << ": first differing byte " << (diff.first - single.begin());
        EXPECT_EQ(CaptureDerivedLists(*a, false), CaptureDerivedLists(*b, false)) << tag;
    }
}

// A hand edit gives a district of one force to another without rebuilding
// either district list; each flight (or removal) of an officer of those
// forces (none a governor, whose city's decision would rebuild the list too,
// nor for a removal a viceroy, whose succession would) rebuilds his force's
// list as he leaves its district. The batch asks each force's rebuild once,
// and the lists end as each officer in turn leaves them (the list of the
// force that took the district lists it). No governor is decided after the
// departures, so the generator is left by the last one's draw: the same in
// both.
class OfficerBatchStaleLists : public OfficerBatch, public ::testing::WithParamInterface<Op> {};

TEST_P(OfficerBatchStaleLists, TheBatchRebuildsTheDistrictListsAHandEditLeftStale) {
    const Op op = GetParam();
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const std::string tag = "seed " + std::to_string(seed);
        std::unique_ptr<CGameData> a = MakeWorld(seed);
        std::unique_ptr<CGameData> b = MakeWorld(seed);
        // Two forces with districts; the first district of the second goes to the first.
        int32_t from = -1, to = -1;
        for (int32_t f = static_cast<int32_t>(seed); f < 40 && from < 0; ++f)
            if (const CForce* F = FindForce(*a, f); F && F->GetDistrictCount() > 0) {
                if (to < 0) to = f;
                else from = f;
            }
        ASSERT_GE(from, 0) << tag;
        const int32_t moved = FindForce(*a, from)->GetDistricts()[0]->GetId();
        for (CGameData* w : {a.get(), b.get()}) FindDistrict(*w, moved)->Set(DistrictField::force, to);
        std::vector<int32_t> ids;
        for (int32_t o = 0; o < 600; ++o)
            if (const CPerson* p = FindPerson(*a, o);
                p && p->IsServing() && !p->IsRuler() && !p->IsGovernor() && (op != Op::Remove || !p->IsViceroy()) &&
                (p->GetForceId() == from || p->GetForceId() == to) && o % 3 != 0)
                ids.push_back(o);
        ASSERT_GT(ids.size(), 4u) << tag;
        zngl::EngineSrand(seed);
        Single(*a, op, ids);
        const int singleDraw = zngl::EngineRand();
        zngl::EngineSrand(seed);
        Batched(*b, op, ids);
        EXPECT_EQ(zngl::EngineRand(), singleDraw) << tag;
        // The departures rebuilt the list of the force that took the district.
        auto listed = [&](CGameData& w, int32_t f) {
            const CForce* F = FindForce(w, f);
            std::vector<int32_t> out;
            for (int32_t i = 0; i < F->GetDistrictCount(); ++i) out.push_back(F->GetDistricts()[i]->GetId());
            return out;
        };
        const std::vector<int32_t> toAfter = listed(*a, to), fromAfter = listed(*a, from);
        EXPECT_NE(std::find(toAfter.begin(), toAfter.end(), moved), toAfter.end()) << tag;
        EXPECT_EQ(listed(*b, to), toAfter) << tag;
        EXPECT_EQ(listed(*b, from), fromAfter) << tag;
        EXPECT_EQ(Snapshot(*a), Snapshot(*b)) << tag;
        EXPECT_EQ(CaptureDerivedLists(*a, false), CaptureDerivedLists(*b, false)) << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(Departures, OfficerBatchStaleLists, ::testing::Values(Op::Flee, Op::Remove),
                         [](const ::testing::TestParamInfo<Op>& i) { return std::string(i.param == Op::Flee ? "exile" : "removal"); });

// The district lists a batch leaves waiting are rebuilt together when it
// ends, and each is the list the force's own rebuild gives: after districts
// change hands or stop being valid, with more districts than a list holds
// and the ruler heading one past the first, and with force records that
// carry another id in their id field (one that no force has in its slot, one
// that another waiting force carries too, one out of range), as an editor or
// a script may leave them.
TEST_F(OfficerBatch, WaitingDistrictListsAreEachForcesOwnRebuild) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const std::string tag = "seed " + std::to_string(seed);
        std::unique_ptr<CGameData> a = MakeWorld(seed);
        std::unique_ptr<CGameData> b = MakeWorld(seed);
        std::vector<int32_t> forces;
        for (int32_t f = 0; f < 40; ++f)
            if (FindForce(*a, f)) forces.push_back(f);
        const auto f0 = static_cast<int32_t>(seed), f1 = f0 + 1, f2 = f0 + 2, f3 = f0 + 3, f4 = f0 + 4;
        int32_t unusedSlot = -1;
        for (int32_t f = 39; f >= 0 && unusedSlot < 0; --f)
            if (!FindForce(*a, f)) unusedSlot = f;
        ASSERT_GE(unusedSlot, 0) << tag;
        const auto districtOf = [](CGameData& w, int32_t d) -> CDistrict& {
            return *w.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
        };
        for (CGameData* w : {a.get(), b.get()}) {
            for (const int32_t f : {f0, f1, f2, f3, f4}) {
                ASSERT_TRUE(FindForce(*w, f)) << tag;
                ASSERT_EQ(districtOf(*w, f).Get(DistrictField::force), f) << tag;
            }
            // f0 takes four more districts (five: one past the list's room),
            // the third of them headed by its ruler; f2 loses its own and takes two.
            for (const int32_t d : {12 + static_cast<int32_t>(seed), 20, 25, 33}) districtOf(*w, d).Set(DistrictField::force, f0);
            districtOf(*w, f0).Set(DistrictField::viceroy, -1);
            districtOf(*w, 25).Set(DistrictField::viceroy, FindForce(*w, f0)->Get(ForceField::ruler));
            districtOf(*w, f2).Set(DistrictField::force, -1);  // the none value: not valid
            for (const int32_t d : {16, 17}) districtOf(*w, d).Set(DistrictField::force, f2);
            // f1 carries the unused slot's id, which district 22 names; f3
            // carries f2's id; f4's is out of range.
            FindForce(*w, f1)->Set(ForceField::id, unusedSlot);
            districtOf(*w, 22).Set(DistrictField::force, unusedSlot);
            FindForce(*w, f3)->Set(ForceField::id, f2);
            FindForce(*w, f4)->SetRaw(ForceField::id, 0xFFFFFFFFu);
        }
        for (const int32_t f : forces) FindForce(*a, f)->RebuildDistricts();
        {
            COfficerBatchIndex batch(*b);
            for (const int32_t f : forces) {
                RebuildForceDistricts(*b, f);
                EXPECT_TRUE(FindForce(*b, f)->DistrictsStale()) << tag << " force " << f;
            }
        }
        auto listed = [&](CGameData& w, int32_t f) {
            CForce& F = *w.GetForceElement().GetForce(static_cast<uint32_t>(f));
            EXPECT_FALSE(F.DistrictsStale());
            int32_t n = 0;
            CDistrict* const* list = F.GetDistricts(&n);
            std::vector<std::ptrdiff_t> out;
            for (int32_t i = 0; i < n; ++i) out.push_back(list[i] - w.GetDistrictElement().GetDistrict(0));
            return out;
        };
        EXPECT_FALSE(districtOf(*a, f2).IsValid()) << tag;
        for (const int32_t f : forces) EXPECT_EQ(listed(*b, f), listed(*a, f)) << tag << " force " << f;
        // The edits reach the lists.
        EXPECT_EQ(listed(*a, f0), (std::vector<std::ptrdiff_t>{25, 12 + static_cast<int32_t>(seed), 20, f0})) << tag;
        EXPECT_EQ(listed(*a, f1), (std::vector<std::ptrdiff_t>{22})) << tag;
        EXPECT_EQ(listed(*a, f2), (std::vector<std::ptrdiff_t>{16, 17})) << tag;
        EXPECT_EQ(listed(*a, f3), listed(*a, f2)) << tag;
        EXPECT_TRUE(listed(*a, f4).empty()) << tag;
    }
}

// Recalling prisoners alone, each back to his ruler's city where the ruler
// governs and stays governor: the batch writes the records first, empties
// each prisoner list of them in one pass and lists the arrivals last. The
// cases where that order could show: prisoners held in their ruler's own city
// (they leave the prisoner list of the city they join), prisoners their
// ruler's city lists already (in its free list: not listed again), prisoners
// no captive list names, prisoners their captive list names twice (the first
// entry goes) beside officers it names who stay, treasures, and cities
// losing every prisoner they held. The records and the derived lists match
// recalling each in turn outside any batch, the captive lists entry by entry.
TEST_F(OfficerBatch, RecallingPrisonersTogetherIsRecallingEachInTurn) {
    int32_t emptied = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::string tag = "seed " + std::to_string(seed);
        // The same steps on both copies: the city where an officer's ruler
        // stands when the ruler governs it and stays governor, else -1.
        auto rulerCity = [](CGameData& world, const CPerson& p) {
            const CForce* f = FindForce(world, p.GetForceId());
            const int32_t c = f ? GetOfficerCityId(world, f->Get(ForceField::ruler)) : -1;
            CDistrict* district = nullptr;
            return c >= 0 && c < 40 && !p.IsRuler() && RulerGovernorStays(world, *FindCity(world, c), &district) ? c : -1;
        };
        struct Made {
            std::vector<int32_t> ids;
            int32_t atHome = 0, listedThere = 0, notCaptive = 0, twice = 0, withItems = 0;
        };
        auto make = [&](std::unique_ptr<CGameData>& world, Made& m) {
            world = MakeWorld(seed);
            CGameData& w = *world;
            // Some serving officers become prisoners in their ruler's own city.
            for (int32_t o = 0; o < 600 && m.atHome < 4; o += 7) {
                const CPerson& p = *FindPerson(w, o);
                if (!p.IsServing() || p.IsViceroy()) continue;
                const int32_t c = rulerCity(w, p);
                if (c < 0) continue;
                SetOfficerStatusInCity(w, c, o, 4);
                m.atHome += FindPerson(w, o)->IsPrisoner() && p.GetCityId() == c ? 1 : 0;
            }
            for (int32_t o = 0; o < 600; ++o) {
                const CPerson& p = *FindPerson(w, o);
                if (!p.IsPrisoner()) continue;
                const int32_t c = rulerCity(w, p);
                if (c < 0) continue;
                const std::size_t k = m.ids.size();
                if (k % 9 == 3 && c != p.GetCityId()) {
                    FindCity(w, c)->AddOfficerToList(CityOfficerList::Free, o);
                    m.listedThere += FindCity(w, c)->ListHasOfficer(CityOfficerList::Free, o) ? 1 : 0;
                }
                if (k % 9 == 5)
                    if (CDistrict* d = FindDistrict(w, p.Get(PersonField::district)); d && d->HasCapturedOfficer(o)) {
                        d->RemoveCapturedOfficer(o);
                        ++m.notCaptive;
                    }
                if (k % 9 == 7)
                    if (CDistrict* d = FindDistrict(w, p.Get(PersonField::district)); d && d->HasCapturedOfficer(o)) {
                        d->AddCapturedOfficer(o);
                        d->AddCapturedOfficer(1000 + static_cast<int32_t>(k));  // nobody recalled
                        ++m.twice;
                    }
                for (uint32_t t = 0; t < CItemElement::kCapacity; ++t)
                    if (const CItem* item = w.GetItemElement().GetItem(t); item->IsValid() && item->Get(ItemField::ownerPersonId) == o) {
                        ++m.withItems;
                        break;
                    }
                m.ids.push_back(o);
            }
            std::mt19937 rnd(seed);
            std::shuffle(m.ids.begin(), m.ids.end(), rnd);
            m.ids.push_back(-1);
            m.ids.push_back(1499);
        };
        std::unique_ptr<CGameData> a, b;
        Made ma, mb;
        make(a, ma);
        make(b, mb);
        ASSERT_EQ(ma.ids, mb.ids) << tag;
        ASSERT_EQ(Snapshot(*a), Snapshot(*b)) << tag;
        ASSERT_GT(ma.ids.size(), 20u) << tag;
        ASSERT_GT(ma.atHome, 0) << tag;
        ASSERT_GT(ma.listedThere, 0) << tag;
        ASSERT_GT(ma.notCaptive, 0) << tag;
        ASSERT_GT(ma.twice, 0) << tag;
        ASSERT_GT(ma.withItems, 0) << tag;
        std::array<int32_t, 40> held{};
        for (int32_t c = 0; c < 40; ++c) held[static_cast<std::size_t>(c)] = FindCity(*a, c)->GetOfficerCount(CityOfficerList::Prisoners);
        const std::vector<uint8_t> before = Snapshot(*a);
        Single(*a, Op::Recall, ma.ids);
        Batched(*b, Op::Recall, mb.ids);
        EXPECT_NE(before, Snapshot(*a)) << tag;
        EXPECT_EQ(Snapshot(*a), Snapshot(*b)) << tag;
        EXPECT_EQ(CaptureDerivedLists(*a, false), CaptureDerivedLists(*b, false)) << tag;
        for (int32_t d = 0; d < 40; ++d) {
            const CDistrict& x = *a->GetDistrictElement().Slot(static_cast<uint32_t>(d));
            const CDistrict& y = *b->GetDistrictElement().Slot(static_cast<uint32_t>(d));
            ASSERT_EQ(x.GetCapturedCount(), y.GetCapturedCount()) << tag << " district " << d;
            for (int32_t i = 0; i < x.GetCapturedCount(); ++i)
                EXPECT_EQ(x.GetCapturedOfficer(i), y.GetCapturedOfficer(i)) << tag << " district " << d << " at " << i;
        }
        for (int32_t c = 0; c < 40; ++c)
            emptied += held[static_cast<std::size_t>(c)] > 0 && FindCity(*a, c)->GetOfficerCount(CityOfficerList::Prisoners) == 0;
    }
    EXPECT_GT(emptied, 0);
}

// Clearing every officer's free sort value at once (the rules' bulk form, used
// when a city's new governor is sought among the ruler's grandchildren) leaves
// the same sort values, choice and records as clearing them one by one.
// Officers arriving in a city whose governor is no ruler under a batch: the
// governor is decided on each arrival as outside a batch (a ruler governor
// alone is kept without deciding again).
TEST_F(OfficerBatch, ArrivalsUnderABatchDecideTheGovernorAsEachInTurn) {
    int changed = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        std::unique_ptr<CGameData> a = MakeWorld(seed);
        std::unique_ptr<CGameData> b = MakeWorld(seed);
        // The first city with a governor who is no ruler, and the serving
        // officers of its force standing elsewhere.
        int32_t city = -1;
        for (int32_t c = 0; c < 40 && city < 0; ++c) {
            const CCity* x = FindCity(*a, c);
            const CPerson* g = x ? FindPerson(*a, x->Get(CityField::governor)) : nullptr;
            if (g && !g->IsRuler() && g->IsServing()) city = c;
        }
        ASSERT_GE(city, 0);
        const int32_t force = FindCity(*a, city)->GetForceId();
        std::vector<int32_t> movers;
        for (int32_t o = 0; o < 600 && movers.size() < 12; ++o) {
            const CPerson* p = FindPerson(*a, o);
            if (p && p->IsServing() && !p->IsRuler() && !p->IsViceroy() && p->GetForceId() == force &&
                p->GetCityId() != city)
                movers.push_back(o);
        }
        const int32_t before = FindCity(*a, city)->Get(CityField::governor);
        for (const int32_t o : movers) SetOfficerStatus(*a, o, FindPerson(*a, o)->GetStatus(), city, 0);
        {
            COfficerBatchIndex index(*b);
            for (const int32_t o : movers) SetOfficerStatus(*b, o, FindPerson(*b, o)->GetStatus(), city, 0);
        }
        if (FindCity(*a, city)->Get(CityField::governor) != before) ++changed;
        EXPECT_EQ(Snapshot(*a), Snapshot(*b)) << "seed " << seed;
        EXPECT_EQ(CaptureDerivedLists(*a, false), CaptureDerivedLists(*b, false)) << "seed " << seed;
    }
    // Some arrival took the post, so keeping the governor would show.
    EXPECT_GT(changed, 0);
}

TEST_F(OfficerBatch, TheBulkSortValueClearIsTheClearOfEachOfficer) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        db = MakeWorld(seed);
        std::mt19937 rnd(seed);
        auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
        // Families: children and grandchildren of the first officers.
        for (int i = 0; i < 300; ++i) {
            // (The child, the parent, then which parent, each drawn on its own.)
            CPerson* child = db->GetPersonElement().GetPerson(static_cast<uint32_t>(pick(600)));
            const int32_t parent = pick(600);
            child->Set(pick(2) ? PersonField::father : PersonField::mother, parent);
        }
        int found = 0;
        for (int round = 0; round < 200; ++round) {
            // Mostly the grandparent of a listed officer, else anyone.
            const int32_t grandchild = pick(600);
            int32_t ancestor = pick(600);
            const CPerson& child = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(grandchild));
            const CPerson* parent = FindPerson(*db, child.Get(PersonField::father));
            if (parent && round % 4 != 0) {
                const int32_t g = parent->Get(pick(2) ? PersonField::father : PersonField::mother);
                if (FindPerson(*db, g)) ancestor = g;
            }
            std::vector<int32_t> list;
            for (int k = 0; k < 2 + pick(30); ++k) list.push_back(pick(600));
            list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))] = grandchild;
            std::vector<int32_t> values(kPersonCount);
            for (int32_t& v : values) v = pick(1000) - 500;
            auto run = [&](bool bulk) {
                RuleHooks hooks = GetRuleHooks();
                const RuleHooks saved = hooks;
                if (!bulk) hooks.clearPersonSortKeys = nullptr;
                SetRuleHooks(hooks);
                for (int32_t o = 0; o < kPersonCount; ++o) SetPersonSortKey(values[static_cast<std::size_t>(o)], o);
                const int32_t chosen = PickGrandchildOf(*db, ancestor, list);
                SetRuleHooks(saved);
                return std::pair(chosen, GetSortState().personScoreA);
            };
            const auto plain = run(false);
            const auto bulk = run(true);
            found += plain.first >= 0 ? 1 : 0;
            ASSERT_EQ(plain.first, bulk.first) << "seed " << seed << " round " << round;
            ASSERT_TRUE(plain.second == bulk.second) << "seed " << seed << " round " << round;
        }
        EXPECT_GT(found, 0) << "seed " << seed << ": no grandchild was ever chosen";
    }
}

// The table of post holders names every officer whom CPerson::IsRuler or
// IsViceroy finds holding a post, on worlds whose rulers and viceroys were
// moved to random officers (of the force or not), with foreign tribes whose
// rulers and district viceroys are random officers placed in their foreign
// district, and slots not in use naming officers too.
TEST_F(OfficerBatch, ThePostHoldersAreEveryRulerAndViceroy) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::string tag = "seed " + std::to_string(seed);
        std::unique_ptr<CGameData> world = MakeWorld(seed);
        CGameData& w = *world;
        std::mt19937 rnd(seed * 31 + 5);
        auto pick = [&](int n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
        for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
            if (pick(3) == 0) w.GetForceElement().GetForce(f)->Set(ForceField::ruler, pick(600));
        for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d)
            if (pick(3) == 0) w.GetDistrictElement().GetDistrict(d)->Set(DistrictField::viceroy, pick(600));
        int32_t foreign = 0;
        for (uint32_t d = 0; d < CForeignerDistrictElement::kCapacity; ++d) {
            CForeignerDistrict* fd = w.GetForeignerDistrictElement().GetForeignerDistrict(d);
            const int32_t ruler = pick(600), viceroy = pick(600);
            fd->Set(ForeignerDistrictField::force, static_cast<int32_t>(d));
            fd->Set(ForeignerDistrictField::viceroy, viceroy);
            w.GetForeignerForceElement().GetForeignerForce(d)->Set(ForceField::ruler, ruler);
            // Out of any district, into the foreign one.
            for (const int32_t o : {ruler, viceroy}) {
                CPerson& p = *w.GetPersonElement().GetPerson(static_cast<uint32_t>(o));
                p.Set(PersonField::district, -1);
                p.Set(PersonField::foreignDistrict, static_cast<int32_t>(d));
            }
        }
        std::array<uint8_t, kOfficerTableRoom> holders;
        holders.fill(7);
        ListPostHolders(w, holders);
        int32_t rulers = 0, viceroys = 0, marked = 0;
        for (uint32_t q = 0; q < CPersonElement::kCapacity; ++q) {
            const CPerson& p = *w.GetPersonElement().GetPerson(q);
            const bool ruler = p.IsRuler(), viceroy = p.IsViceroy();
            rulers += ruler ? 1 : 0;
            viceroys += viceroy ? 1 : 0;
            foreign += (ruler || viceroy) && p.Get(PersonField::foreignDistrict) < 6 ? 1 : 0;
            if (ruler || viceroy) { EXPECT_EQ(holders[static_cast<std::size_t>(p.GetId())], 1) << tag << " officer " << q; }
        }
        for (const uint8_t h : holders) {
            EXPECT_LE(h, 1) << tag;
            marked += h;
        }
        EXPECT_GT(rulers, 5) << tag;
        EXPECT_GT(viceroys, 5) << tag;
        EXPECT_GT(foreign, 3) << tag;
        // No more than the slots name: the table leaves most officers out.
        EXPECT_LE(marked, static_cast<int32_t>(CForceElement::kCapacity + CForeignerForceElement::kCapacity +
                                               CDistrictElement::kCapacity + CForeignerDistrictElement::kCapacity))
            << tag;
    }
}

// The index lists what pointed at an officer when it was built, and the
// treasure list reads the records again.
TEST_F(OfficerBatch, TheIndexListsTiesGroupsAndTreasures) {
    db = MakeWorld(9);
    CPerson& a = *db->GetPersonElement().GetPerson(10);
    a.Set(PersonField::liked, 20, 0);
    a.Set(PersonField::swornGroup, 30);
    CItem& item = *db->GetItemElement().GetItem(0);
    ASSERT_TRUE(item.IsValid());
    item.SetOwner(20);
    COfficerBatchIndex index(*db);
    EXPECT_EQ(COfficerBatchIndex::Active(*db), &index);
    const auto ties = index.TieReferrers(20);
    EXPECT_NE(std::find(ties.begin(), ties.end(), 10), ties.end());
    const std::span<const int32_t> members = index.GroupMembers(30);
    const std::vector<int32_t> group(members.begin(), members.end());
    EXPECT_NE(std::find(group.begin(), group.end(), 10), group.end());
    EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
    std::array<int32_t, kOwnedItemRoom> owned{};
    int32_t n = ListOwnedItems(*db, 20, owned);
    ASSERT_GE(n, 1);
    EXPECT_EQ(owned[0], 0);
    item.SetOwner(21);  // the list checks the record again
    n = ListOwnedItems(*db, 20, owned);
    EXPECT_TRUE(n == 0 || owned[0] != 0);
    const int32_t moved[] = {11};
    index.AddGroupMembers(77, moved);
    const std::span<const int32_t> added = index.GroupMembers(77);
    EXPECT_EQ(std::vector<int32_t>(added.begin(), added.end()), std::vector<int32_t>{11});
}

// Under a batch an officer's treasures come from the index, built by its own
// walk or adopted from a caller's: either way they are those the walk over
// the treasures finds outside a batch, in the same ascending order, for an
// officer holding several beside others who hold some.
TEST_F(OfficerBatch, TheIndexGivesEachOfficersTreasuresInTheWalksOrder) {
    db = MakeWorld(9);
    CItemElement& items = db->GetItemElement();
    std::vector<uint32_t> valid;
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t)
        if (items.GetItem(t)->IsValid()) valid.push_back(t);
    ASSERT_GE(valid.size(), 8u);
    // Officer 20 holds four treasures set in no order, 21 and 22 the ones between.
    const uint32_t held[] = {valid[6], valid[1], valid[4], valid[2]};
    for (const uint32_t t : held) items.GetItem(t)->SetOwner(20);
    items.GetItem(valid[3])->SetOwner(21);
    items.GetItem(valid[5])->SetOwner(22);
    items.GetItem(valid[0])->SetOwner(21);
    auto list = [&](int32_t officer) {
        std::array<int32_t, kOwnedItemRoom> owned{};
        const int32_t n = ListOwnedItems(*db, officer, owned);
        return std::vector<int32_t>(owned.begin(), owned.begin() + n);
    };
    const int32_t officers[] = {20, 21, 22, 23};
    std::vector<std::vector<int32_t>> walked;
    for (const int32_t o : officers) walked.push_back(list(o));
    ASSERT_EQ(walked[0].size(), 4u);
    ASSERT_EQ(walked[1].size(), 2u);
    for (int adopt = 0; adopt < 2; ++adopt) {
        COfficerBatchIndex index(*db);
        if (adopt) {
            std::vector<std::pair<int32_t, int32_t>> owners;
            for (uint32_t t = 0; t < CItemElement::kCapacity; ++t)
                if (const CItem* item = items.GetItem(t); item->IsValid() && item->Get(ItemField::ownerPersonId) >= 0 &&
                                                          item->Get(ItemField::ownerPersonId) < kPersonCount)
                    owners.emplace_back(item->Get(ItemField::ownerPersonId), static_cast<int32_t>(t));
            index.AdoptItemOwners(owners);
        }
        for (std::size_t i = 0; i < std::size(officers); ++i)
            EXPECT_EQ(list(officers[i]), walked[i]) << "officer " << officers[i] << (adopt ? " adopted" : " built");
    }
}

// The officers whose ties a batch has cleared are those of every clearing in
// it, ids at the ends of the table and at every place within its words among
// them; an officer whose ties were not cleared is not, nor is anyone once the
// index is built anew.
TEST_F(OfficerBatch, TiesClearedAreThoseOfEveryClearingOfTheBatch) {
    db = MakeWorld(4);
    const std::vector<int32_t> first = {0, 7, 8, 15, 600, 1491, 1492};
    const std::vector<int32_t> second = {1, 9, 14, 599, 1495, 1496, 1499};
    COfficerBatchIndex index(*db);
    for (const int32_t o : {0, 1, 1499}) EXPECT_FALSE(index.TiesCleared(o)) << o;
    ClearTiesNaming(*db, first);
    ClearTiesNaming(*db, second);
    std::vector<int32_t> cleared;
    for (int32_t o = 0; o < kPersonCount; ++o)
        if (index.TiesCleared(o)) cleared.push_back(o);
    std::vector<int32_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cleared, expected);
    EXPECT_FALSE(index.TiesCleared(-1));
    EXPECT_FALSE(index.TiesCleared(kPersonCount));
    index.Rebuild();
    for (const int32_t o : expected) EXPECT_FALSE(index.TiesCleared(o)) << o;
}

TEST_F(OfficerBatch, NoIndexOutsideABatch) {
    db = MakeWorld(2);
    EXPECT_EQ(COfficerBatchIndex::Active(*db), nullptr);
    {
        COfficerBatchIndex index(*db);
        const auto other = std::make_unique<CGameData>();
        EXPECT_EQ(COfficerBatchIndex::Active(*other), nullptr);
    }
    EXPECT_EQ(COfficerBatchIndex::Active(*db), nullptr);
}

// Batches nested deeper than the levels whose tables are kept take their own:
// every level keeps its own group additions, and each outer one answers as
// before once the inner ones end.
TEST_F(OfficerBatch, NestedBatchesPastTheKeptLevelsKeepTheirOwnTables) {
    db = MakeWorld(4);
    constexpr int32_t kLevels = COfficerBatchIndex::kKeptLevels + 2;
    std::vector<std::unique_ptr<COfficerBatchIndex>> levels;
    auto members = [](const COfficerBatchIndex& index) {
        const std::span<const int32_t> m = index.GroupMembers(77);
        return std::vector<int32_t>(m.begin(), m.end());
    };
    for (int32_t i = 0; i < kLevels; ++i) {
        levels.push_back(std::make_unique<COfficerBatchIndex>(*db));
        const int32_t moved[] = {100 + i};
        levels.back()->AddGroupMembers(77, moved);
        EXPECT_EQ(COfficerBatchIndex::Active(*db), levels.back().get());
    }
    while (!levels.empty()) {
        const int32_t i = static_cast<int32_t>(levels.size()) - 1;
        EXPECT_EQ(members(*levels.back()), std::vector<int32_t>{100 + i}) << "level " << i;
        levels.pop_back();
    }
    EXPECT_EQ(COfficerBatchIndex::Active(*db), nullptr);
    // A new batch starts with no additions left by an earlier one.
    COfficerBatchIndex again(*db);
    EXPECT_TRUE(members(again).empty());
}

}  // namespace
