// The world's command records: each option fills what it names and nothing
// else, so the worlds built without them stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "data/records/City.h"
#include "data/records/Foreigner.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "tools/world/World.h"

namespace {

// Each call runs a fresh builder and hands the caller sole ownership of a new world. The world
// comes back as built: a test about what survives a game start has to call ResetGameData itself.
std::unique_ptr<CGameData> Build(const WorldOptions& o) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(o).Build(*db);
    return db;
}

// Every entry of every field of the record but the skipped ones.
template <class Record, std::size_t N>
std::vector<int32_t> FieldsBut(const Record& r, const FieldSpec* const (&all)[N],
                               std::initializer_list<const FieldSpec*> skipped) {
    // The values are laid out flat, field after field in the order of the table and entry after
    // entry within a field. Two results can therefore be compared position by position, provided
    // both calls pass the same table and the same skipped fields.
    std::vector<int32_t> out;
    for (const FieldSpec* f : all) {
        // Fields are matched by address, not by content: a skipped entry must point to the very
        // FieldSpec the table lists, and a copy with equal values would not be left out.
        if (std::find(skipped.begin(), skipped.end(), f) != skipped.end()) continue;
        for (int i = 0; i < f->count; ++i) out.push_back(r.Get(*f, i));
    }
    return out;
}

bool Is(const CPerson& p, PersonStatus s) { return p.Get(PersonField::status) == static_cast<int32_t>(s); }

// The two worlds are built once for the whole suite and shared by its tests, which must only read
// them: a change made in one test would show up in the next. Tests that reset a world or need
// other options build their own.
class WorldCommandRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The statics are raw pointers, so release() passes ownership to them and
        // TearDownTestSuite must delete both.
        base = Build(StandardWorldOptions()).release();
        full = Build(CommandWorldOptions()).release();
    }
    static void TearDownTestSuite() {
        delete base;
        delete full;
    }
    static CPerson& P(CGameData* db, int id) { return *db->GetPersonElement().Slot(static_cast<uint32_t>(id)); }
    // A district number outside 0 to 39 gives -1, which matches no force number. A city or
    // neighbour without a district thus never counts as some force's land in the border search.
    static int32_t ForceOfDistrict(CGameData* db, int32_t d) {
        return d >= 0 && d < 40 ? db->GetDistrictElement().Slot(static_cast<uint32_t>(d))->Get(DistrictField::force) : -1;
    }
    static CGameData* base;
    static CGameData* full;
};
CGameData* WorldCommandRecords::base = nullptr;
CGameData* WorldCommandRecords::full = nullptr;

// Compares the two shared worlds record by record. Whole blocks must match where no option writes;
// persons, items and plans are compared field by field, leaving out just the fields the options
// may fill.
TEST_F(WorldCommandRecords, OnlyTheNamedFieldsChange) {
    // Records the options never touch are byte for byte the same.
    auto same = [](std::span<const uint8_t> a, std::span<const uint8_t> b) {
        // The form with both end iterators also reports blocks of different length as unequal,
        // instead of reading past the shorter one.
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    EXPECT_TRUE(same(base->GetCityElement().Block(), full->GetCityElement().Block()));
    EXPECT_TRUE(same(base->GetForceElement().Block(), full->GetForceElement().Block()));
    EXPECT_TRUE(same(base->GetDistrictElement().Block(), full->GetDistrictElement().Block()));
    EXPECT_TRUE(same(base->GetHouseElement().Block(), full->GetHouseElement().Block()));
    EXPECT_TRUE(same(base->GetRankElement().Block(), full->GetRankElement().Block()));
    int changedPersons = 0;
    for (int id = 0; id < 1500; ++id) {
        const CPerson& a = P(base, id);
        const CPerson& b = P(full, id);
        // Status, location and court rank are left out here and judged below, where a difference
        // must fit one of three permitted changes.
        ASSERT_EQ(FieldsBut(a, PersonField::kAll, {&PersonField::status, &PersonField::location, &PersonField::courtRank}),
                  FieldsBut(b, PersonField::kAll, {&PersonField::status, &PersonField::location, &PersonField::courtRank}))
            << id;
        if (a.Get(PersonField::status) == b.Get(PersonField::status) &&
            a.Get(PersonField::location) == b.Get(PersonField::location) &&
            a.Get(PersonField::courtRank) == b.Get(PersonField::courtRank))
            continue;
        ++changedPersons;
        // Hidden from free, captured from serving, or ranked.
        const bool hidden = Is(a, PersonStatus::Free) && Is(b, PersonStatus::Undiscovered);
        // The location may differ as well, since a captive is held in another force's capital
        // rather than where he served.
        const bool captured = Is(a, PersonStatus::Serving) && Is(b, PersonStatus::Prisoner);
        // Status and place must be unchanged and the new rank a real one, so an officer who merely
        // lost his rank fits none of the three cases.
        const bool ranked = a.Get(PersonField::status) == b.Get(PersonField::status) &&
                            a.Get(PersonField::location) == b.Get(PersonField::location) &&
                            !IsFieldNone(PersonField::courtRank, b.Get(PersonField::courtRank));
        EXPECT_TRUE(hidden || captured || ranked) << id;
    }
    // Without at least one changed officer the loop would pass even if the options did nothing.
    EXPECT_GT(changedPersons, 0);
    // The worth of an item is among the compared fields, so the options must leave it as the plain
    // world has it.
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
        ASSERT_EQ(FieldsBut(*base->GetItemElement().Slot(i), ItemField::kAll, {&ItemField::effectKind, &ItemField::grantedSkill}),
                  FieldsBut(*full->GetItemElement().Slot(i), ItemField::kAll, {&ItemField::effectKind, &ItemField::grantedSkill}))
            << i;
    for (uint32_t i = 0; i < 60; ++i)
        ASSERT_EQ(FieldsBut(*base->GetHisakuElement().GetHisaku(i), HisakuField::kAll,
                            {&HisakuField::stratagemSkill, &HisakuField::stratagemCost}),
                  FieldsBut(*full->GetHisakuElement().GetHisaku(i), HisakuField::kAll,
                            {&HisakuField::stratagemSkill, &HisakuField::stratagemCost}))
            << i;
}

TEST_F(WorldCommandRecords, EveryCityWithASearchFacilityHidesAnOfficer) {
    int searched = 0;
    for (int32_t c = 0; c < 40; ++c) {
        bool search = false;
        for (int32_t s = 0; s < kHouseSlotsPerCity; ++s) {
            // Houses lie in one run of kHouseSlotsPerCity slots per city, so slot s of city c is
            // found at c * kHouseSlotsPerCity + s.
            const CHouse& h = *full->GetHouseElement().Slot(static_cast<uint32_t>(c * kHouseSlotsPerCity + s));
            const int32_t design = h.Get(HouseField::designId);
            // A negative design must be skipped before the lookup below, where the cast to
            // unsigned would turn it into a huge index. A house whose build state is 0 does not
            // count as a facility either.
            if (design < 0 || h.Get(HouseField::buildState) == 0) continue;
            // House kind 6 is the one that counts as a search facility; one such house in any slot
            // is enough.
            search |= full->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design))->Get(HouseDesignField::houseKind) == 6;
        }
        if (!search) continue;
        ++searched;
        int hidden = 0;
        for (int id = 0; id < 1500; ++id)
            if (Is(P(full, id), PersonStatus::Undiscovered) && P(full, id).Get(PersonField::location) == c) ++hidden;
        EXPECT_GE(hidden, 1) << c;
    }
    // Keeps the test from passing on a world in which no city has a search facility.
    EXPECT_GT(searched, 0);
}

TEST_F(WorldCommandRecords, PlansItemsRanksAndPrisoners) {
    // Plans: every fifth without a stratagem skill, own-plan costs 20..100.
    int noSkill = 0;
    for (uint32_t i = 0; i < 60; ++i) {
        const CHisaku& h = *full->GetHisakuElement().GetHisaku(i);
        // The empty value is sorted out first, so the limit of 20 is applied to real skills only.
        if (IsFieldNone(HisakuField::stratagemSkill, h.Get(HisakuField::stratagemSkill))) ++noSkill;
        else EXPECT_LT(h.Get(HisakuField::stratagemSkill), 20) << i;
        EXPECT_GE(h.Get(HisakuField::stratagemCost), 20);
        EXPECT_LE(h.Get(HisakuField::stratagemCost), 100);
    }
    // Every fifth of 60 plans makes 60 / 5 = 12.
    EXPECT_EQ(noSkill, 12);
    // Items: every effect kind, some granting a skill, all with a worth.
    std::set<int32_t> kinds;
    int skilled = 0;
    for (uint32_t i = 0; i < 30; ++i) {
        const CItem& t = *full->GetItemElement().Slot(i);
        kinds.insert(t.Get(ItemField::effectKind));
        if (!IsFieldNone(ItemField::grantedSkill, t.Get(ItemField::grantedSkill))) ++skilled;
        EXPECT_GT(t.Get(ItemField::value), 0) << i;
    }
    // Comparing whole sets fails on a missing kind and equally on a value outside 0 to 6.
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(skilled, 0);
    // Ranks: one holder per rank within a force, several types and levels.
    std::map<int32_t, std::set<int32_t>> ranksOfForce;
    std::set<int32_t> types, levels;
    for (int id = 0; id < 1500; ++id) {
        const CPerson& p = P(full, id);
        const int32_t rank = p.Get(PersonField::courtRank);
        if (IsFieldNone(PersonField::courtRank, rank)) continue;
        // A rank goes with service: an officer taken prisoner must not hold one.
        EXPECT_TRUE(Is(p, PersonStatus::Serving)) << id;
        const int32_t f = ForceOfDistrict(full, p.Get(PersonField::district));
        // insert reports false when the force already has a holder of this rank. The sets are kept
        // per force, so two forces may each give out the same rank.
        EXPECT_TRUE(ranksOfForce[f].insert(rank).second) << "rank " << rank << " twice in force " << f;
        const CRank& r = *full->GetRankElement().GetRank(static_cast<uint32_t>(rank));
        types.insert(r.Get(RankField::abilityBonusKind));
        levels.insert(r.Get(RankField::grade));
    }
    EXPECT_EQ(ranksOfForce.size(), 12u);
    EXPECT_EQ(types.size(), 4u);
    EXPECT_GE(levels.size(), 5u);
    // Prisoners: one officer of the next force in each capital.
    for (int32_t f = 0; f < 12; ++f) {
        // A force's capital is taken to be the city where its ruler stands.
        const int32_t capital = P(full, full->GetForceElement().Slot(static_cast<uint32_t>(f))->Get(ForceField::ruler))
                                    .Get(PersonField::location);
        std::vector<int32_t> held;
        for (int id = 0; id < 1500; ++id)
            if (Is(P(full, id), PersonStatus::Prisoner) && P(full, id).Get(PersonField::location) == capital) held.push_back(id);
        // Has to stop the test on failure, because held[0] is read next.
        ASSERT_EQ(held.size(), 1u) << f;
        // A prisoner keeps the district he served in, and that tells which force he came from. The
        // count wraps round: force 11 holds an officer of force (11 + 1) % 12 = 0.
        EXPECT_EQ(ForceOfDistrict(full, P(full, held[0]).Get(PersonField::district)), (f + 1) % 12) << f;
    }
}

// The AI's records: the treasures lying in cities move to the stores of
// forces 0, 1, 2, ... in turn; every force runs the first plan it developed that is
// not a battle plan (three turns left) and holds 100 + 50f points; bordering forces
// keep the same ceasefire counter both ways and others none; the AI option is written. All of it survives the
// reset a game start makes, and nothing else changes.
TEST_F(WorldCommandRecords, StoresPlansTreatiesAndTheAiOption) {
    for (const int32_t option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        WorldOptions o = StandardWorldOptions();
        o.treasuresInStores = o.runningPlansWithPoints = o.bordersWithTreaties = true;
        o.aiOption = option;
        auto db = Build(o);
        // Both worlds go through the reset, so whatever still differs comes from the options and
        // has outlived a game start.
        db->ResetGameData();
        auto plain = Build(StandardWorldOptions());
        plain->ResetGameData();
        EXPECT_EQ(db->GetProgress(ProgressField::aiOption), option);
        int32_t stored = 0;
        for (int32_t i = 0; i < o.treasureCount; ++i) {
            const CItem& was = *plain->GetItemElement().Slot(static_cast<uint32_t>(i));
            const CItem& now = *db->GetItemElement().Slot(static_cast<uint32_t>(i));
            // Only treasures lying in a city are moved, and those of kind 22 stay where they are.
            const bool lay = !IsFieldNone(ItemField::cityId, was.Get(ItemField::cityId)) && was.Get(ItemField::itemKind) != 22;
            // A treasure has no city now if it was moved or had none before; otherwise it must
            // still have one.
            EXPECT_EQ(IsFieldNone(ItemField::cityId, now.Get(ItemField::cityId)), lay || IsFieldNone(ItemField::cityId, was.Get(ItemField::cityId))) << i;
            // stored advances only for a moved treasure, as the other arm of the conditional
            // leaves it alone. It is both the running count and the turn: the first moved treasure
            // goes to force 0, the twelfth to force 11, the thirteenth to force 0 again.
            EXPECT_EQ(now.Get(ItemField::ownerForceId), lay ? stored++ % 12 : was.Get(ItemField::ownerForceId)) << i;
            EXPECT_EQ(now.Get(ItemField::ownerPersonId), was.Get(ItemField::ownerPersonId)) << i;
        }
        EXPECT_GE(stored, 2);
        std::set<int32_t> plans;
        int32_t running = 0;
        for (int32_t f = 0; f < 12; ++f) {
            const CForce& force = *db->GetForceElement().Slot(static_cast<uint32_t>(f));
            ASSERT_GE(force.CountSecretPlans(), 1) << f;
            EXPECT_EQ(force.GetState(ForceStateField::hisakuPoints), 100 + 50 * f) << f;
            EXPECT_TRUE(IsFieldNone(ForceField::activeHisaku,
                                    plain->GetForceElement().Slot(static_cast<uint32_t>(f))->Get(ForceField::activeHisaku)));
            // The first developed plan that is not a battle plan; none when all are.
            int32_t first = -1;
            // Walks the slots in order and stops at the first hit. Empty slots are passed over
            // before their value is used to look up a plan; category 2 marks a battle plan.
            for (int i = 0; i < ForceField::secretPlans.count && first < 0; ++i) {
                const int32_t p = force.Get(ForceField::secretPlans, i);
                if (!force.IsNone(ForceField::secretPlans, i) &&
                    db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p))->Get(HisakuField::hisakuCategory) != 2)
                    first = p;
            }
            // A force that has developed nothing but battle plans must run none, and it is left
            // out of the running count.
            if (first < 0) {
                EXPECT_TRUE(IsFieldNone(ForceField::activeHisaku, force.Get(ForceField::activeHisaku))) << f;
                continue;
            }
            ++running;
            EXPECT_EQ(force.GetActiveHisaku(), first) << f;
            EXPECT_EQ(force.Get(ForceField::hisakuTurns), 3) << f;
            plans.insert(force.GetActiveHisaku());
        }
        // At most two of the twelve forces may be without a running plan, so the checks above
        // cannot be skipped for most of them.
        EXPECT_GE(running, 10);
        EXPECT_GE(plans.size(), 2u);
        // Ceasefires exactly between forces that border each other.
        int32_t pairs = 0;
        for (int32_t f = 0; f < 12; ++f)
            for (int32_t g = 0; g < 12; ++g) {
                if (f == g) continue;
                // Force f borders g when a city of f has a neighbour held by g. Neighbour entries
                // outside 0 to 39 are ignored before they can be used as an index.
                bool border = false;
                for (int32_t c = 0; c < 40; ++c) {
                    const CCity& city = *db->GetCityElement().Slot(static_cast<uint32_t>(c));
                    if (ForceOfDistrict(db.get(), city.Get(CityField::district)) != f) continue;
                    for (int k = 0; k < CityField::neighbours.count; ++k) {
                        const int32_t n = city.Get(CityField::neighbours, k);
                        border = border || (n >= 0 && n < 40 &&
                                            ForceOfDistrict(db.get(), db->GetCityElement().Slot(static_cast<uint32_t>(n))->Get(CityField::district)) == g);
                    }
                }
                const int32_t months = db->GetForceElement().Slot(static_cast<uint32_t>(f))->Get(ForceField::ceasefireMonths, g);
                // The sum f + g is the same from either side, which gives both forces the same
                // counter, between 3 and 12. For forces 5 and 9 it is 3 + 14 % 10 = 7. Forces that
                // do not touch keep the plain world's value.
                EXPECT_EQ(months, border ? 3 + (f + g) % 10 : plain->GetForceElement().Slot(static_cast<uint32_t>(f))->Get(ForceField::ceasefireMonths, g))
                    << f << " towards " << g;
                // Pairs are ordered, so a border seen from both sides counts twice and the minimum
                // of 4 stands for two borders.
                pairs += border ? 1 : 0;
            }
        EXPECT_GE(pairs, 4);
        // The officers are those of the plain world.
        EXPECT_TRUE(std::ranges::equal(db->GetPersonElement().Block(), plain->GetPersonElement().Block()));
    }
}

// A foreign army at the city it marches on: tribe 1's, led by its first
// officer with all three, 3000 troops; it survives the game start's reset.
// Without the option, or for a city the world lacks, every army is at home.
TEST_F(WorldCommandRecords, AForeignArmyMarchesOnTheCity) {
    // Gives the slot numbers of the armies in the field in rising order, so a test can compare the
    // whole list and notice an extra army as well as a missing one.
    auto inField = [](CGameData& db) {
        std::vector<int32_t> out;
        for (uint32_t g = 0; g < CForeignerGunzeiElement::kCapacity; ++g)
            if (db.GetForeignerGunzeiElement().Slot(g)->IsInField()) out.push_back(static_cast<int32_t>(g));
        return out;
    };
    // -1 stands for no city, and 40 is one past the last city of the standard world, whose cities
    // run from 0 to 39.
    for (const int32_t city : {-1, 40}) {
        WorldOptions o = StandardWorldOptions();
        o.foreignArmyCity = city;
        auto db = Build(o);
        db->ResetGameData();
        EXPECT_TRUE(inField(*db).empty()) << city;
    }
    WorldOptions o = StandardWorldOptions();
    o.foreignArmyCity = 9;
    auto db = Build(o);
    db->ResetGameData();
    // Exactly one army may be out, and it must be in slot 1, which the lines below read.
    ASSERT_EQ(inField(*db), std::vector<int32_t>{1});
    const CForeignerGunzei& army = *db->GetForeignerGunzeiElement().Slot(1);
    EXPECT_EQ(army.Get(ForeignerGunzeiField::cityId), 9);
    EXPECT_EQ(army.Get(ForeignerGunzeiField::targetCityId), 9);
    EXPECT_EQ(army.Get(ForeignerGunzeiField::foreignDistrictId), 1);
    EXPECT_EQ(army.Get(ForeignerGunzeiField::amount14), 3000);
    const int32_t leader = army.Get(ForeignerGunzeiField::leaderId);
    // The leader belongs to the tribe if he shares the district of the ruler of foreign force 1.
    EXPECT_EQ(P(db.get(), leader).Get(PersonField::district),
              P(db.get(), db->GetForeignerForceElement().Slot(1)->Get(ForceField::ruler)).Get(PersonField::district));
    std::vector<int32_t> units;
    for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s)
        if (!IsFieldNone(ForeignerGunzeiField::unitIds, army.Get(ForeignerGunzeiField::unitIds, s)))
            units.push_back(army.Get(ForeignerGunzeiField::unitIds, s));
    // The tribe's three officers whom no practice course names.
    EXPECT_EQ(units, (std::vector<int32_t>{1354, 1355, 1360}));
    // The leader is also the first of the army's units.
    EXPECT_EQ(leader, 1354);
}

TEST_F(WorldCommandRecords, SmallWorldsTakeTheOptionsToo) {
    WorldOptions o = SmallWorldOptions(6, 3);
    // All five options are switched on together, in a world of six cities and three forces instead
    // of the standard forty and twelve.
    o.prisonersInCities = o.officerRanks = o.planStratagemFields = o.itemsOfEveryEffect = o.hiddenInSearchedCities = true;
    auto db = Build(o);
    int prisoners = 0;
    for (int id = 0; id < 1500; ++id) prisoners += Is(P(db.get(), id), PersonStatus::Prisoner) ? 1 : 0;
    EXPECT_GE(prisoners, 1);
    // The same options give the same world.
    auto again = Build(o);
    // Compares the officers' whole block, so a choice that varied from one build to the next would
    // show in any of their fields.
    EXPECT_TRUE(std::ranges::equal(db->GetPersonElement().Block(), again->GetPersonElement().Block()));
}

}  // namespace
