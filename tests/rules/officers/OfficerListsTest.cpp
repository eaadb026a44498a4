// Officer lists, advisors and player queries on the synthetic world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "rules/officers/Familiarity.h"
#include "rules/officers/OfficerLists.h"
#include "rules/core/SharedQueries.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// Checks the officer list, advisor, activity, stance and candidate queries against a small
// generated world. The tests mostly write record fields directly and then query. Rosters are
// derived data, so edits that must show up in them need RelinkGameData first, while edits to
// location, command, trait or parameters are read at query time. g_spectating is shared by the
// whole program and is read through the hook that the fixture installs and later puts back. One
// test also draws random rosters and compares the advisor choice with a second, plain
// implementation of the scoring.
bool g_spectating = false;

class OfficerLists : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        // The flag outlives a test, and PlayerQueries leaves it true, so each set-up has to clear
        // it.
        g_spectating = false;
        // The lambda reads the flag on every call, so a test can switch spectating on halfway
        // through. The setter hands back the earlier query, which TearDown needs.
        oldSpectator_ = SetSpectatorModeQuery([] { return g_spectating; });
        BuildWorld(SmallWorldOptions(6, 3), true);
    }
    void TearDown() override {
        SetSpectatorModeQuery(oldSpectator_);
        RelinkedWorld::TearDown();
    }
    // Makes officer id a plain serving officer of city c (relinked later).
    void Serve(int id, int c, int32_t intelligence) {
        // Only the record is written, so the officer joins the city's roster at the next relink.
        // Kinship and marriage fields are not touched; callers that need an unrelated officer call
        // ClearTies as well.
        CPerson& p = Person(id);
        p.Set(PersonField::status, 3);
        p.Set(PersonField::location, c);
        p.Set(PersonField::district, City(c).Get(CityField::district));
        // With growth and injury at zero the effective intelligence is expected to equal the
        // argument, so advisor scores can be worked out by hand.
        p.Set(PersonField::intelligence, intelligence);
        p.Set(PersonField::growthIntelligence, 0);
        p.Set(PersonField::injury, 0);
        // From here on every other input to the advisor score is neutralised: no rank, no trait,
        // no sworn group and no skills. Tests that want one of them must set it after calling
        // Serve.
        p.Set(PersonField::courtRank, -1);
        p.Set(PersonField::trait56, 0);
        p.Set(PersonField::swornGroup, -1);
        for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
    }
    // Empties a city's roster except the officers named.
    void OnlyServing(int c, std::initializer_list<int> keep) {
        CCity& city = City(c);
        // The ids are copied out first and the statuses changed afterwards, so the walk over the
        // roster never depends on records already altered. The roster itself follows only when the
        // caller relinks.
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i)
            ids.push_back(city.GetOfficer(CityOfficerList::Serving, i)->GetId());
        for (int32_t id : ids)
            if (std::find(keep.begin(), keep.end(), id) == keep.end()) Person(id).Set(PersonField::status, 5);
    }

    SpectatorModeQuery oldSpectator_ = nullptr;
};

TEST_F(OfficerLists, PlayerQueries) {
    EXPECT_EQ(GetPlayerForceId(*db), -1);
    EXPECT_EQ(GetPlayerDistrictId(*db), -1);
    EXPECT_EQ(GetPlayerRulerId(*db), -1);
    EXPECT_EQ(GetPlayerCityId(*db), -1);
    // The force flag alone names the player's force. The ruler is also made viceroy of district 1
    // below, so that the expected player district is fixed.
    Force(1).Set(ForceField::isPlayer, 1);
    const int32_t ruler = Force(1).Get(ForceField::ruler);
    db->GetDistrictElement().GetDistrict(1)->Set(DistrictField::viceroy, ruler);
    EXPECT_EQ(GetPlayerForceId(*db), 1);
    EXPECT_EQ(GetPlayerDistrictId(*db), 1);
    EXPECT_EQ(GetPlayerRulerId(*db), ruler);
    EXPECT_EQ(GetPlayerCityId(*db), Person(ruler).GetCityId());
    // Without this the line above could pass with -1 on both sides.
    EXPECT_GE(GetPlayerCityId(*db), 0);
    // The records still mark force 1 as the player's; spectating alone turns all four answers back
    // to -1.
    g_spectating = true;
    EXPECT_EQ(GetPlayerForceId(*db), -1);
    EXPECT_EQ(GetPlayerDistrictId(*db), -1);
    EXPECT_EQ(GetPlayerRulerId(*db), -1);
    EXPECT_EQ(GetPlayerCityId(*db), -1);
}

TEST_F(OfficerLists, ForcesAreHostile) {
    EXPECT_EQ(ForcesAreHostile(*db, 0, 1), 1);
    EXPECT_EQ(ForcesAreHostile(*db, 1, 1), 0);
    Force(1).SetAllianceMonths(6, 0);  // force b's record decides
    // The alliance was written in one direction only. Asking (0, 1) reads force 1's record and
    // finds it, while asking (1, 0) reads force 0's record, which has none, so the answer depends
    // on the argument order.
    EXPECT_EQ(ForcesAreHostile(*db, 0, 1), 0);
    EXPECT_EQ(ForcesAreHostile(*db, 1, 0), 1);
    EXPECT_EQ(ForcesAreHostile(*db, 1, 40), 1);  // b missing: a's record
    // With neither force present there is no record to consult, and the answer is not hostile.
    EXPECT_EQ(ForcesAreHostile(*db, 40, 41), 0);
}

// One row per query: where the officer is, the three flags in the order the query takes them, and
// the expected answer. The values -1 and 99 never reach a unit; they select the city and army
// branches of the loop.
struct AvailabilityCase {
    int32_t command;  // -1: in a city; 99: in an army
    int32_t allow6, exclude78, exclude3;
    int32_t expected;
};

TEST_F(OfficerLists, OfficerAvailability) {
    // The rows pair up to isolate each flag. Command 6 is refused unless allow6 is set, 7 passes
    // until exclude78 is set, and 3 passes until exclude3 is set. Commands 10 and 13 stay refused
    // even with allow6, and 9 passes with both exclusions on.
    const AvailabilityCase cases[] = {
        {-1, 0, 0, 0, 1}, {99, 1, 0, 0, 0}, {6, 0, 0, 0, 0}, {6, 1, 0, 0, 1}, {10, 1, 0, 0, 0}, {13, 1, 0, 0, 0},
        {7, 0, 0, 0, 1},  {7, 0, 1, 0, 0},  {8, 0, 1, 0, 0}, {3, 0, 0, 0, 1}, {3, 0, 0, 1, 0}, {9, 0, 1, 1, 1},
    };
    CPerson& p = Person(20);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(5);
    for (const AvailabilityCase& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.command == -1) {
            p.Set(PersonField::location, 2);
        } else if (c.command == 99) {
            p.Set(PersonField::location, PlaceCode::kArmy + 3);
        } else {
            unit.Set(ActionUnitField::command, c.command);
            // A location is a base code for the kind of place plus an index, so this puts the
            // officer in unit 5, whose command was just set.
            p.Set(PersonField::location, PlaceCode::kActionUnit + 5);
        }
        EXPECT_EQ(IsOfficerAvailable(*db, 20, c.allow6, c.exclude78, c.exclude3), c.expected);
    }
    EXPECT_EQ(IsOfficerAvailable(*db, 1500, 1, 0, 0), 0);
}

TEST_F(OfficerLists, CityAndDistrictLists) {
    const int c = 0;
    const int32_t n = City(c).GetOfficerCount(CityOfficerList::Serving);
    ASSERT_GT(n, 0);
    // An empty output still yields the full count, so a caller can ask for the size alone.
    EXPECT_EQ(ListCityOfficers(*db, c, {}, 0, 0, 0), n);
    // One of them leaves on research.
    const int32_t id = City(c).GetOfficer(CityOfficerList::Serving, 0)->GetId();
    db->GetActionUnitElement().GetActionUnit(7)->Set(ActionUnitField::command, 6);
    // There is deliberately no relink after this: the roster still names him, so the drop to n - 1
    // below comes from the availability filter and not from a shorter roster.
    Person(id).Set(PersonField::location, PlaceCode::kActionUnit + 7);
    std::vector<int32_t> out(1500);
    EXPECT_EQ(ListCityOfficers(*db, c, out, 0, 0, 0), n - 1);
    EXPECT_EQ(ListCityOfficers(*db, c, out, 1, 0, 0), n);
    const int32_t d = City(c).Get(CityField::district);
    int32_t all = 0;
    const CDistrict& district = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
    for (int32_t i = 0; i < district.GetCityCount(); ++i) all += district.GetCity(i)->GetOfficerCount(CityOfficerList::Serving);
    // The flag works the other way round from the city list. Here 0 takes the rosters as they are
    // and 1 filters out unavailable officers, whereas 1 in the city call above let the researcher
    // in.
    EXPECT_EQ(ListDistrictOfficers(*db, d, 0, out), all);
    EXPECT_EQ(ListDistrictOfficers(*db, d, 1, out), all - 1);
    EXPECT_EQ(out[0] == id, false);
}

TEST_F(OfficerLists, FixedRetainers) {
    EXPECT_EQ(IsFixedRetainerOf(*db, 4, 417), 1);
    EXPECT_EQ(IsFixedRetainerOf(*db, 5, 417), 0);
    EXPECT_EQ(IsFixedRetainerOf(*db, 1, 196), 1);
    // One officer id can be fixed to more than one partner: 196 matches both 0 and 1.
    EXPECT_EQ(IsFixedRetainerOf(*db, 0, 196), 1);
    EXPECT_EQ(IsFixedRetainerOf(*db, 8, 237), 1);
    EXPECT_EQ(IsFixedRetainerOf(*db, 3, 5), 0);
    // An id of -1 counts as a match, unlike the ordinary unmatched id 5 just above.
    EXPECT_EQ(IsFixedRetainerOf(*db, 3, -1), 1);
    // In this progress mode the fixed pairs no longer apply, so the pair that matched at the top
    // now fails.
    db->SetProgress(ProgressField::progressMode, 1);
    EXPECT_EQ(IsFixedRetainerOf(*db, 4, 417), 0);
}

TEST_F(OfficerLists, Advisor) {
    ParamScope c380(380, 0);  // the compatibility distance does not count
    ParamScope c381(381, 1);
    // Force 0's district 0 holds city 0 (and maybe others): keep three officers there.
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    CDistrict& d = *db->GetDistrictElement().GetDistrict(0);
    // Candidates come from the whole district, so every one of its cities has to be emptied, not
    // just the first.
    for (int32_t i = 0; i < d.GetCityCount(); ++i) OnlyServing(d.GetCity(i)->GetId(), {ruler});
    db->RelinkGameData();
    EXPECT_EQ(ChooseDistrictAdvisor(*db, 0), kNoAdvisor);  // only the ruler
    const int city = d.GetCity(0)->GetId();
    // Officers 10-12 (the small world has officers 0-23; 0-2 rule).
    Serve(10, city, 70);
    Serve(11, city, 90);
    Serve(12, city, 90);
    // Officers intimate with the ruler are passed over, so generated family ties would otherwise
    // decide the result.
    ClearTies(ruler);
    for (int id : {10, 11, 12}) ClearTies(id);
    db->RelinkGameData();
    EXPECT_EQ(ChooseDistrictAdvisor(*db, 0), 11);  // equal scores: the earlier one
    // A trait56 of 15 takes an officer out of the choice altogether. It is read when the advisor
    // is chosen, so no relink is needed.
    Person(11).Set(PersonField::trait56, 15);
    EXPECT_EQ(ChooseDistrictAdvisor(*db, 0), 12);
    Person(10).SetSkill(18, 1);  // +5
    Person(10).Set(PersonField::intelligence, 86);
    EXPECT_EQ(ChooseDistrictAdvisor(*db, 0), 10);
    Person(12).Set(PersonField::courtRank, 10);  // + 82 - 10 on 90 x 1000
    EXPECT_EQ(ChooseDistrictAdvisor(*db, 0), 12);
    EXPECT_EQ(GetForceAdvisorId(*db, 0), d.Get(DistrictField::viceroy) == ruler ? 12 : kNoAdvisor);
    EXPECT_EQ(ChooseDistrictAdvisor(*db, 39), kNoAdvisor);
}

// The advisor choice written out as first built: every candidate asked for
// kinship first, then scored.
int32_t AdvisorByPlainScan(CGameData& db, int32_t districtId) {
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
    const CForce* force = d ? db.GetForceElement().GetForce(static_cast<uint32_t>(d->GetForceId())) : nullptr;
    const CPerson* ruler =
        force ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler))) : nullptr;
    // A missing district, force or ruler all end here, because each lookup above passes null on to
    // the next.
    if (!ruler) return kNoAdvisor;
    const int32_t r = ruler->GetId();
    std::vector<int32_t> candidates(CPersonElement::kCapacity);
    // The flag 1 leaves out officers who are away on a command that makes them unavailable.
    const int32_t n = ListDistrictOfficers(db, districtId, 1, candidates);
    const int64_t c = GetAdjustParamValue(380);
    // The divisor is raised to at least 1, so a parameter of 0 cannot cause a division by zero.
    const int64_t div = std::max(GetAdjustParamValue(381), 1);
    int32_t best = kNoAdvisor;
    int64_t bestScore = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = candidates[static_cast<std::size_t>(i)];
        if (id == r) continue;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || AreOfficersIntimate(db, id, r) || p->Get(PersonField::trait56) == 15) continue;
        // Parameter 380 caps the deduction for distance. With 380 at 20 and 381 at 3, intelligence
        // 80 and distance 45 give 80 - 15 = 65, while distance 75 would deduct 25 and is held to
        // 20, giving 60.
        int64_t s = p->GetIntelligence() - std::min(c, p->GetCompatibilityDistance(*ruler) / div);
        if (p->HasSkill(18)) s += 5;
        if (ruler->IsSwornSiblingOf(id)) s += 5;
        // Scaling leaves room for the rank bonus below, which is at most 82 and so only separates
        // officers whose points are equal.
        s *= 1000;
        // The field can read back as 255 for no rank; going through a signed byte turns that into
        // -1, which earns no bonus.
        const int32_t rank = static_cast<int8_t>(static_cast<uint8_t>(p->Get(PersonField::courtRank)));
        if (rank >= 0) s += 82 - rank;
        // The strict comparison keeps the earlier candidate on a tie, and starting from 0 means a
        // score of zero or less is never chosen.
        if (s > bestScore) {
            bestScore = s;
            best = id;
        }
    }
    return best;
}

// Random districts of kin, sworn siblings, spouses, familiar voices and
// officers who refuse: the choice matches the plain scan.
TEST_F(OfficerLists, AdvisorMatchesThePlainScanOnRandomRosters) {
    // With these values a distance of 60 or more reaches the cap, so both capped and uncapped
    // deductions can occur.
    ParamScope c380(380, 20);
    ParamScope c381(381, 3);
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    CDistrict& d = *db->GetDistrictElement().GetDistrict(0);
    const int city = d.GetCity(0)->GetId();
    // The seed is fixed, so a failing round repeats on the same standard library. The
    // distribution's results may differ between library implementations.
    std::mt19937 rng(380);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int intimate = 0;
    for (int round = 0; round < 150; ++round) {
        // Each round starts by undoing the last one: rosters are emptied and the ruler's ties
        // cleared, or relations would pile up over the rounds.
        for (int32_t i = 0; i < d.GetCityCount(); ++i) OnlyServing(d.GetCity(i)->GetId(), {ruler});
        ClearTies(ruler);
        // This must precede the officers' loop, since case 1 copies the ruler's group, which may
        // be -1 and then joins nobody.
        Person(ruler).Set(PersonField::swornGroup, pick(0, 1) ? ruler : -1);
        Person(ruler).Set(PersonField::compatibility, pick(0, 149));
        for (int id = 10; id < 24; ++id) {
            if (pick(0, 3) == 0) continue;
            Serve(id, city, pick(30, 100));
            ClearTies(id);
            CPerson& p = Person(id);
            p.Set(PersonField::compatibility, pick(0, 149));
            p.Set(PersonField::courtRank, pick(0, 2) == 0 ? -1 : pick(0, 80));
            p.SetSkill(18, pick(0, 3) == 0 ? 1 : 0);
            p.Set(PersonField::trait56, pick(0, 7) == 0 ? 15 : 0);
            p.Set(PersonField::voice, pick(0, 7) == 0 ? 16 : 0);
            p.Set(PersonField::birthYear, Person(ruler).Get(PersonField::birthYear) + pick(-10, 10));
            // Half the draws give no tie. Case 2 overwrites the ruler's mother, so only the last
            // officer drawn for it keeps that relation.
            switch (pick(0, 7)) {
                case 0: p.Set(PersonField::bloodline, ruler); Person(ruler).Set(PersonField::bloodline, ruler); break;
                case 1: p.Set(PersonField::swornGroup, Person(ruler).Get(PersonField::swornGroup)); break;
                case 2: Person(ruler).Set(PersonField::mother, id); break;
                case 3: p.Set(PersonField::spouses, ruler, 0); break;
                default: break;
            }
        }
        db->RelinkGameData();
        const int32_t expected = AdvisorByPlainScan(*db, 0);
        ASSERT_EQ(ChooseDistrictAdvisor(*db, 0), expected) << "round " << round;
        // Officers close to the ruler, kept out of the choice.
        std::vector<int32_t> ids(CPersonElement::kCapacity);
        const int32_t n = ListDistrictOfficers(*db, 0, 1, ids);
        for (int32_t i = 0; i < n; ++i)
            if (ids[static_cast<std::size_t>(i)] != ruler && AreOfficersIntimate(*db, ids[static_cast<std::size_t>(i)], ruler))
                ++intimate;
    }
    // Guards the test itself: if the random rosters hardly ever held an intimate officer,
    // agreement with the plain scan would say nothing about that exclusion.
    EXPECT_GT(intimate, 50);
}

// The expected activity lists byteValue, target, command and targetKind in that order.
struct ActivityCase {
    int32_t command;
    OfficerActivity expected;
};

TEST_F(OfficerLists, Activity) {
    CPerson& p = Person(20);
    // An officer without a force makes the query return 0, so the cases below need him to have
    // one.
    ASSERT_GE(p.GetForceId(), 0);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(9);
    // Distinct values show which unit field lands where: 17 comes back as the target and 4 as
    // byteValue. Command 8 keeps the target but reports 255 for the turns, and command 0 reports
    // neither.
    unit.Set(ActionUnitField::target, 17);
    unit.Set(ActionUnitField::turnsLeft, 4);
    const ActivityCase cases[] = {
        {0, {255, 65535, 0, 7}}, {3, {4, 17, 3, 3}},  {5, {4, 17, 5, 4}},   {6, {4, 17, 6, 5}},
        {8, {255, 17, 8, 2}},    {10, {4, 17, 10, 0}}, {12, {4, 17, 12, 1}},
    };
    p.Set(PersonField::location, PlaceCode::kActionUnit + 9);
    for (const ActivityCase& c : cases) {
        SCOPED_TRACE(c.command);
        unit.Set(ActionUnitField::command, c.command);
        OfficerActivity a;
        EXPECT_EQ(DescribeOfficerActivity(*db, 20, a), 1);
        EXPECT_EQ(a.byteValue, c.expected.byteValue);
        EXPECT_EQ(a.target, c.expected.target);
        EXPECT_EQ(a.command, c.expected.command);
        EXPECT_EQ(a.targetKind, c.expected.targetKind);
    }
    // A command without a row writes nothing.
    unit.Set(ActionUnitField::command, 15);
    // The struct starts with recognisable values, so the 3 still in command shows that nothing was
    // written even though the call returns 1.
    OfficerActivity untouched{1, 2, 3, 4};
    EXPECT_EQ(DescribeOfficerActivity(*db, 20, untouched), 1);
    EXPECT_EQ(untouched.command, 3);
    // In a city.
    p.Set(PersonField::location, 1);
    OfficerActivity a;
    EXPECT_EQ(DescribeOfficerActivity(*db, 20, a), 1);
    EXPECT_EQ(a.command, -1);
    EXPECT_EQ(a.target, 65535);
    // Without a force.
    p.Set(PersonField::status, 2);
    // Status and district are changed together so that no force can be derived from him any more.
    p.Set(PersonField::district, -1);
    EXPECT_EQ(DescribeOfficerActivity(*db, 20, a), 0);
    EXPECT_EQ(a.byteValue, -1);
    EXPECT_EQ(DescribeOfficerActivity(*db, 1500, a), 0);
}

TEST_F(OfficerLists, StanceAndSeal) {
    EXPECT_EQ(ClassifyForceStance(*db, 40, 0), 4);
    EXPECT_EQ(ClassifyForceStance(*db, 0, 0), 0);
    // The seal needs both the active plan 8 and its target. Together they change force 0's stance
    // towards itself from 0 to 3.
    Force(1).Set(ForceField::activeHisaku, 8);
    Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
    EXPECT_TRUE(IsForceSealed(*db, 0));
    EXPECT_EQ(ClassifyForceStance(*db, 0, 0), 3);
    EXPECT_EQ(ClassifyForceStance(*db, 1, 0), 2);
    EXPECT_EQ(ClassifyForceStance(*db, 1, 1), 0);
    // The sealed force now has plan 8 active itself, and that is enough for it no longer to count
    // as sealed.
    Force(0).Set(ForceField::activeHisaku, 8);
    EXPECT_FALSE(IsForceSealed(*db, 0));
}

TEST_F(OfficerLists, WinOverCandidates) {
    // City 0 (force 0): a free officer and a prisoner; neighbour cities of other forces.
    const int32_t f = City(0).GetForceId();
    ASSERT_GE(f, 0);
    Person(15).Set(PersonField::status, 2);
    Person(15).Set(PersonField::location, 0);
    Person(16).Set(PersonField::status, 4);
    Person(16).Set(PersonField::location, 0);
    // The free officer and the prisoner appear in city 0's lists only after this rebuild.
    db->RelinkGameData();
    std::vector<int32_t> out(1500);
    const int32_t n = CollectDistrictCityOfficers(*db, 0, out, -1, 0, 0, 0);
    // The call returns how many entries it filled, so the tail is cut off before searching, or
    // leftover zeros would look like officer 0.
    out.resize(static_cast<std::size_t>(n));
    EXPECT_NE(std::find(out.begin(), out.end(), 15), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), 16), out.end());
    // Serving officers of hostile neighbours are listed, rulers and the city's own are not.
    for (int32_t id : out) {
        const CPerson& p = Person(id);
        if (p.IsServing()) {
            EXPECT_FALSE(p.IsRuler());
            EXPECT_NE(p.GetForceId(), f);
        }
    }
    const std::vector<int32_t> all = out;
    // Each listed once.
    std::vector<int32_t> sorted = all;
    // Sorting brings equal ids together, which is what adjacent_find needs to detect any
    // duplicate.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // An alliance of the neighbours' forces with F removes their officers.
    for (int g = 0; g < 40; ++g)
        if (g != f) Force(g).SetAllianceMonths(3, f);
    // Restores the full size after the earlier resize and clears the old ids; only the first m
    // entries are read below.
    out.assign(1500, -1);
    const int32_t m = CollectDistrictCityOfficers(*db, 0, out, -1, 0, 0, 0);
    for (int32_t i = 0; i < m; ++i) EXPECT_FALSE(Person(out[static_cast<std::size_t>(i)]).IsServing());
    EXPECT_EQ(CollectDistrictCityOfficers(*db, 40, out, -1, 0, 0, 0), 0);
}

TEST_F(OfficerLists, ExcludedCandidates) {
    const int32_t ruler1 = Force(1).Get(ForceField::ruler);
    EXPECT_EQ(IsExcludedCandidate(*db, 1500, 0, 0, 0), 1);
    EXPECT_EQ(IsExcludedCandidate(*db, ruler1, 0, 0, 0), 1);  // a ruler
    // Looks for a serving officer of force 1 who is not its ruler, so that neither rulership nor a
    // missing force decides the answers. The assert below stops the test if there is none.
    int id = 6;
    while (id < 24 && (Person(id).GetForceId() != 1 || Person(id).IsRuler() || !Person(id).IsServing())) ++id;
    ASSERT_LT(id, 24);
    CPerson& p = Person(id);
    ClearTies(id);
    ClearTies(ruler1);
    p.Set(PersonField::loyalty, 50);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 0, 0), 0);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 1, 0, 0), 1);  // his own force
    p.Set(PersonField::loyalty, 100);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 0, 0), 1);
    // Widen: the asking force must aim its plan at his force.
    p.Set(PersonField::loyalty, 50);
    p.Set(PersonField::honour, 0);
    // Honour must stay below this limit in a widened search: 0 passes and 3, equal to the limit,
    // is excluded.
    ParamScope honourLimit(451, 3);
    // The plan is aimed at force 2 while the candidate serves force 1, so the widened search
    // excludes him until the target changes.
    Force(0).SetState(ForceStateField::hisakuTargetForce, 2);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 1, 0), 1);
    Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 1, 0), 0);
    Person(id).Set(PersonField::loyalty, 100);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 1, 0), 0);  // loyalty counts only without widen
    p.Set(PersonField::honour, 3);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 1, 0), 1);
    // An officer without a force is never excluded.
    Person(id).Set(PersonField::district, -1);
    EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 0, 0), 0);
}

// A shared bloodline keeps a candidate from a widened search; two officers
// without one (the field's none value, 4095) share nothing.
TEST_F(OfficerLists, OnlyASetBloodlineIsShared) {
    const int32_t ruler1 = Force(1).Get(ForceField::ruler);
    int id = 6;
    while (id < 24 && (Person(id).GetForceId() != 1 || Person(id).IsRuler() || !Person(id).IsServing())) ++id;
    ASSERT_LT(id, 24);
    ClearTies(id);
    ClearTies(ruler1);
    // Loyalty, honour and the plan's target are all set to values that pass, leaving the bloodline
    // as the only thing that can exclude him.
    Person(id).Set(PersonField::loyalty, 50);
    Person(id).Set(PersonField::honour, 0);
    ParamScope honourLimit(451, 3);
    Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
    struct Row {
        int32_t officer, ruler;  // bloodlines, -1 none
        int32_t excluded;
    };
    // The first row is the delicate one: both fields hold the same none value, so a bare equality
    // test would wrongly find kinship. Only 7 with 7 is a real match.
    const Row rows[] = {{-1, -1, 0}, {7, 7, 1}, {7, -1, 0}, {-1, 7, 0}, {7, 8, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "bloodlines " << r.officer << " and " << r.ruler);
        Person(id).Set(PersonField::bloodline, r.officer);
        Person(ruler1).Set(PersonField::bloodline, r.ruler);
        EXPECT_EQ(IsExcludedCandidate(*db, id, 0, 1, 0), r.excluded);
    }
}

}  // namespace
