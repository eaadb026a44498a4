// The personnel algorithms on a two-force ring world with the real command
// routines: who of the prisoners held by force 0 is kept, released or
// executed, which of its officers a district short of money lets go, who gets
// a court rank and whose stipend is raised. Decisions are read back from the
// officers' records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/core/SeededRandom.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/commands/personnel/CourtRanks.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/personnel/PersonnelAlgos.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

constexpr int32_t kHeldIn = 1;  // a city of district 0 (force 0)
constexpr int32_t kDisposalMonths = 201;

const FieldSpec* const kDisposalAbilities[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                     &PersonField::politics};

class Disposal : public AiWorld {
protected:
    Disposal() : AiWorld(8, 2) {}
    void SetUp() override {
        AiWorld::SetUp();
        NoTreaties();
        for (int c = 0; c < 8; ++c) Hold(c, c < 4 ? 0 : 1);
        Relink();
        ASSERT_EQ(District(0).GetForceId(), 0);
        ASSERT_EQ(District(1).GetForceId(), 1);
        db->SetProgress(ProgressField::gameSalt, 0);
        db->SetProgress(ProgressField::monthCounter, kDisposalMonths);  // a multiple of 3: every option passes the roll
        Option(2);
        Param(138, 100);
        Param(109, 0);
        prisoner.SetDistrict(&District(0));
        dismissal.SetDistrict(&District(0));
        BindStrategyAlgo(&manager, &prisoner);
        BindStrategyAlgo(&manager, &dismissal);
        ruler = Force(0).Get(ForceField::ruler);
        for (int32_t id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).GetForceId() == 1 && Person(id).IsServing() &&
                id != Force(1).Get(ForceField::ruler) && !Person(id).IsViceroy())
                spare.push_back(id);
        ASSERT_GE(spare.size(), 8u);
    }
    void Param(int index, int32_t value) { params.Set(index, value); }
    void Option(int32_t v) { db->SetProgress(ProgressField::aiOption, v); }
    // Every ability v, no skills, no likes or dislikes (-1 stores a field's none).
    void Plain(int32_t id, int32_t v = 10) {
        CPerson& p = Person(id);
        for (const FieldSpec* f : kDisposalAbilities) p.Set(*f, v);
        for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
        for (int i = 0; i < 5; ++i) {
            p.Set(PersonField::liked, FieldNoneValue(PersonField::liked), i);
            p.Set(PersonField::disliked, FieldNoneValue(PersonField::disliked), i);
        }
        p.Set(PersonField::refusedForce, -1);
        p.Set(PersonField::foreignDistrict, -1);
    }
    // Takes a force-1 officer prisoner in the held city, captured in the given month.
    int32_t Capture(int32_t ability, int32_t captured, bool unaffiliated) {
        const int32_t id = spare.at(next++);
        Plain(id, ability);
        SetOfficerStatusInCity(*db, kHeldIn, id, 4);
        EXPECT_TRUE(Person(id).IsPrisoner());
        Person(id).Set(PersonField::statusMonth, captured);
        if (unaffiliated) Person(id).Set(PersonField::district, -1);
        return id;
    }
    void RulerLikes(int32_t id) { Person(ruler).Set(PersonField::liked, id, 0); }
    std::string Fate(int32_t id) {
        const CPerson& p = Person(id);
        if (!p.IsValid() || p.IsDead()) return "executed";
        return p.IsPrisoner() ? "held" : "released";
    }

    CStrategyHoryoShobatsuAlgo prisoner;
    CStrategyHaikaShobatsuAlgo dismissal;
    ParamScopes params;
    std::vector<int32_t> spare;
    std::size_t next = 0;
    int32_t ruler = -1;
};

// The prisoners of another AI force, one row each: kept while worth keeping
// and not yet free to go; released when worth nothing or bound elsewhere and
// held long enough. A prisoner the ruler likes is never touched.
TEST_F(Disposal, PrisonersOfAnAiForce) {
    struct Row {
        const char* what;
        int32_t ability, captured;
        bool unaffiliated, liked, likesOwnRuler;
        const char* fate;
    };
    const Row rows[] = {
        {"unaffiliated, recently taken: worth keeping", 10, 200, true, false, false, "held"},
        {"unaffiliated, long held: released", 10, 50, true, false, false, "released"},
        {"unaffiliated, long held, liked by the ruler", 10, 50, true, true, false, "held"},
        {"able, bound to his ruler, long held", 90, 50, false, false, true, "released"},
        {"able, bound to his ruler, not held long enough", 90, 150, false, false, true, "held"},
        {"able, not bound", 90, 50, false, false, false, "held"},
        {"plain officer of a force: worth nothing", 10, 150, false, false, false, "released"},
        {"plain officer liked by the ruler", 10, 150, false, true, false, "held"},
    };
    std::vector<int32_t> ids;
    for (const Row& r : rows) {
        const int32_t id = Capture(r.ability, r.captured, r.unaffiliated);
        if (r.liked) RulerLikes(id);
        if (r.likesOwnRuler) Person(id).Set(PersonField::liked, Force(1).Get(ForceField::ruler), 0);
        ids.push_back(id);
    }
    // Several liked prisoners need several slots of the ruler's list.
    int slot = 0;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].liked) Person(ruler).Set(PersonField::liked, ids[i], slot++);
    Relink();
    EXPECT_EQ(prisoner.Decide(nullptr), 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(Fate(ids[i]), rows[i].fate) << rows[i].what;
}

// A player force's able prisoners held long enough are executed by chance:
// (best ability x option / 4) against a roll of 0-99 keyed by the prisoner;
// with option 0 the chance is 0 and nobody is. Returns how many were.
class PlayerPrisoners : public Disposal {
public:
    int Run(int32_t option) {
        Option(option);
        Force(1).Set(ForceField::isPlayer, 1);
        std::vector<int32_t> ids;
        for (int i = 0; i < 8; ++i) ids.push_back(Capture(100, 0, false));
        Relink();
        prisoner.Decide(nullptr);
        int executed = 0;
        for (const int32_t id : ids) {
            const bool expected = option * 100 / 4 > SeededRandom(*db, 99, id, 0, 0, 0);
            EXPECT_EQ(Fate(id), expected ? "executed" : "held") << id;
            executed += Fate(id) == "executed";
        }
        return executed;
    }
};

TEST_F(PlayerPrisoners, OptionZeroNeverExecutes) { EXPECT_EQ(Run(0), 0); }
TEST_F(PlayerPrisoners, OptionTwoExecutesByChance) { EXPECT_GT(Run(2), 0); }

// The player's force is not handled: a player district decides nothing.
TEST_F(Disposal, PlayerDistrictKeepsItsPrisoners) {
    const int32_t id = Capture(10, 0, true);
    Force(0).Set(ForceField::isPlayer, 1);
    Relink();
    EXPECT_EQ(prisoner.Decide(nullptr), 0);
    EXPECT_EQ(Fate(id), "held");
}

// The attachment the dismissal sorts by, and the sort key it installs only
// while it sorts.
TEST_F(Disposal, RulerAttachment) {
    const int32_t liked = spare[0], plain = spare[1];
    Plain(liked);
    Plain(plain);
    Person(Force(1).Get(ForceField::ruler)).Set(PersonField::liked, liked, 0);
    EXPECT_EQ(RulerAttachment(Person(liked)), 4);
    EXPECT_EQ(RulerAttachment(Person(plain)), 0);
    PersonSortKeyFunction before = GetSortState().personKeyFunction;
    Force(0).Set(ForceField::isPlayer, 0);
    dismissal.Decide(nullptr);
    EXPECT_EQ(GetSortState().personKeyFunction, before);
}

class Dismissal : public Disposal {
protected:
    void SetUp() override {
        Disposal::SetUp();
        for (int c = 0; c < 8; ++c) City(c).Set(CityField::facilitySlotCount, 0);
        // Nobody in district 0 but the ruler and the officers a test places.
        for (int32_t id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).GetForceId() == 0 && id != ruler && Person(id).IsServing())
                SetOfficerStatusInCity(*db, 4, id, 2);
        Relink();
    }
    // A force-1 officer moved into force 0's city as a serving officer.
    int32_t Serve(int32_t ability, int32_t stipend) {
        const int32_t id = spare.at(next++ % spare.size());
        Plain(id, ability);
        SetOfficerStatusInCity(*db, 4, id, 2);
        SetOfficerStatusInCity(*db, kHeldIn, id, 3);
        Person(id).Set(PersonField::district, 0);
        Person(id).Set(PersonField::stipend, stipend);
        Person(id).Set(PersonField::loyalty, 100);
        return id;
    }
    bool Kept(int32_t id) { return Person(id).IsServing() && Person(id).GetForceId() == 0; }
};

// Short of money but able to pay this month: the weakest go until the
// shortfall is paid; an officer of ability 60 or more always stays.
TEST_F(Dismissal, ShortfallLetsTheWeakGo) {
    Param(71, 1000000);  // a large shortfall
    Param(72, 1000000);
    Param(638, 100);
    District(0).Set(DistrictField::gold, 100000);
    const int32_t able = Serve(60, 1);
    const int32_t weak = Serve(59, 1);
    Relink();
    ASSERT_TRUE(Kept(able));
    ASSERT_TRUE(Kept(weak));
    EXPECT_EQ(dismissal.Decide(nullptr), 1);
    EXPECT_TRUE(Kept(able));
    EXPECT_FALSE(Kept(weak));
}

// Money enough: nobody is dismissed.
TEST_F(Dismissal, MoneyEnoughKeepsEveryone) {
    Param(71, 0);
    Param(72, 0);
    Param(70, 0);
    District(0).Set(DistrictField::gold, 10000000);
    const int32_t weak = Serve(10, 1);
    Relink();
    EXPECT_EQ(dismissal.Decide(nullptr), 0);
    EXPECT_TRUE(Kept(weak));
}

// The month's income cannot pay the stipends: everyone may go, able or not,
// except the officers working a money facility (kind 0).
TEST_F(Dismissal, EmergencySparesMoneyFacilityWorkers) {
    CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(0);
    design.Set(HouseDesignField::houseKind, 0);
    design.Set(HouseDesignField::level, 1);
    District(0).Set(DistrictField::gold, 0);
    // Every city of the district loses money each month.
    DistrictServices losing;
    losing.cityGoldBalance = [](const CCity&) { return -1000; };
    const DistrictServices old = SetDistrictServices(losing);
    struct Restore {
        DistrictServices s;
        ~Restore() { SetDistrictServices(s); }
    } restore{old};
    const int32_t worker = Serve(10, 3000);
    const int32_t able = Serve(90, 3000);
    const int32_t weak = Serve(10, 3000);
    const int32_t house = kHeldIn * 12;
    SetFacilityDesign(0, *db->GetHouseElement().GetHouse(static_cast<uint32_t>(house)));
    Person(worker).Set(PersonField::house, house);
    Relink();
    ASSERT_LT(NegotiationQuery::DistrictGoldBalance(*db, 0), 0);
    EXPECT_EQ(dismissal.Decide(nullptr), 1);
    EXPECT_TRUE(Kept(worker));
    EXPECT_FALSE(Kept(able));
    EXPECT_FALSE(Kept(weak));
}

// With room to dismiss one officer, the one who goes is the first by
// (attachment, best raw ability - stipend / P295, id), each smallest first.
TEST_F(Dismissal, OrderOfDismissal) {
    Param(71, 1000000);
    Param(72, 1000000);
    Param(638, 100);
    Param(295, 10);
    District(0).Set(DistrictField::gold, 100000);
    struct Row {
        const char* what;
        int32_t abilityA, stipendA, abilityB, stipendB;
        bool aGoes;
    };
    const Row rows[] = {
        {"the weaker goes", 50, 0, 40, 0, false},
        {"pay counts against ability", 50, 200, 45, 0, true},   // 30 against 45
        {"a little pay tips equal abilities", 50, 19, 50, 0, true},  // 49 against 50
        {"equal: the lower id goes", 40, 0, 40, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int32_t a = Serve(r.abilityA, r.stipendA);
        int32_t b = Serve(r.abilityB, r.stipendB);
        if (a > b) {  // a is the lower id
            std::swap(a, b);
        }
        Plain(a, r.abilityA);
        Person(a).Set(PersonField::stipend, r.stipendA);
        Plain(b, r.abilityB);
        Person(b).Set(PersonField::stipend, r.stipendB);
        // Ruler, a and b in the district against two slots: one may go.
        City(kHeldIn).Set(CityField::facilitySlotCount, 2);
        Relink();
        ASSERT_EQ(dismissal.Decide(nullptr), 1);
        EXPECT_EQ(Kept(a), !r.aGoes);
        EXPECT_EQ(Kept(b), r.aGoes);
        for (const int32_t id : {a, b}) SetOfficerStatusInCity(*db, 4, id, 2);
        Relink();
    }
}

// --- court ranks ---------------------------------------------------------------------------

class AiCourtRanks : public Dismissal {
protected:
    void SetUp() override {
        Dismissal::SetUp();
        for (int i = 0; i < 6; ++i) officers.push_back(Serve(70, 100));
        for (int32_t id = 0; id < 1500; ++id)
            if (Person(id).IsValid()) Person(id).Set(PersonField::courtRank, -1);
        Relink();
        algo.SetDistrict(&District(0));
        BindStrategyAlgo(&manager, &algo);
    }
    // The rank each officer of the force holds.
    std::vector<int32_t> Ranks() {
        std::vector<int32_t> out;
        for (const int32_t id : officers) out.push_back(Person(id).Get(PersonField::courtRank));
        return out;
    }
    int32_t Ranked() {
        int32_t n = 0;
        for (const int32_t r : Ranks()) n += !IsFieldNone(PersonField::courtRank, r);
        return n;
    }
    // The ruler's rank: the one of the highest grade.
    void RulerRanked() {
        int32_t best = -1, grade = -1;
        for (int32_t r = 0; r < kRankCount; ++r)
            if (const CRank* rank = db->GetRankElement().GetRank(static_cast<uint32_t>(r));
                rank && rank->IsValid() && rank->Get(RankField::grade) > grade) {
                grade = rank->Get(RankField::grade);
                best = r;
            }
        ASSERT_GE(best, 0);
        Person(ruler).Set(PersonField::courtRank, best);
    }
    CStrategyKanshakuAlgo algo;
    std::vector<int32_t> officers;
};

// A ruler without a rank leaves no rank vacant below his: nothing happens,
// and an officer holding a rank keeps it.
TEST_F(AiCourtRanks, NoVacantRankNoRun) {
    Person(officers[0]).Set(PersonField::courtRank, 5);
    Relink();
    const auto before = Ranks();
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_EQ(Ranks(), before);
}

// With vacant ranks the officers get ranks, each rank held once; a second
// run keeps what the first gave.
TEST_F(AiCourtRanks, VacantRanksAreFilled) {
    RulerRanked();
    Relink();
    ASSERT_EQ(Ranked(), 0);
    EXPECT_EQ(algo.Decide(nullptr), 1);
    const auto first = Ranks();
    EXPECT_GT(Ranked(), 0);
    std::vector<int32_t> held;
    for (const int32_t r : first)
        if (!IsFieldNone(PersonField::courtRank, r)) held.push_back(r);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end());
    algo.Decide(nullptr);
    EXPECT_EQ(Ranks(), first);
}

// An officer of another force holding a rank is not touched.
TEST_F(AiCourtRanks, OtherForcesRanksStay) {
    RulerRanked();
    Relink();
    ASSERT_EQ(algo.Decide(nullptr), 1);
    const int32_t outsider = spare.back();
    Person(outsider).Set(PersonField::courtRank, 0);
    algo.Decide(nullptr);
    EXPECT_EQ(Person(outsider).Get(PersonField::courtRank), 0);
}

// --- stipend raises --------------------------------------------------------------------------

class AiStipendRaises : public Dismissal {
protected:
    void SetUp() override {
        Dismissal::SetUp();
        Param(110, 0);
        Param(295, 10);
        Param(296, 1);
        Param(1177, 80);
        // The fair stipend: P295 x best ability / 10.
        Param(291, 1);
        Param(292, 0);
        Param(293, 0);
        Param(294, 10);
        Param(297, 5000);
        District(0).Set(DistrictField::gold, 1000000);
        algo.SetDistrict(&District(0));
        BindStrategyAlgo(&manager, &algo);
    }
    CStrategyKazouAlgo algo;
};

// Who gets a raise: a stipend below the fair one always; at or above it only
// while loyalty is low and the stipend stays below fair + P295 x ((best - 60)
// / 10) (at least fair + P295); the plan-9 choice stops raises at the fair
// stipend; loyalty 100 gets none.
TEST_F(AiStipendRaises, Threshold) {
    struct Row {
        const char* what;
        int32_t best, above, loyalty;
        bool plan9, raised;
    };
    const Row rows[] = {
        {"below fair", 50, -1, 90, false, true},
        {"at fair, loyal: still below fair + 1 step", 50, 0, 90, false, true},
        {"above fair, loyal", 50, 1, 90, false, false},
        {"above fair, disloyal, able", 90, 1, 50, false, true},
        {"at fair + 3 steps, able", 90, 30, 50, false, false},
        {"just below fair + 3 steps, able", 90, 29, 50, false, true},
        {"at fair + 1 step, weak", 50, 10, 50, false, false},
        {"below fair + 1 step, weak", 50, 9, 50, false, true},
        {"at fair with plan 9", 50, 0, 50, true, false},
        {"below fair with plan 9", 50, -1, 50, true, true},
        {"loyalty 100", 50, -1, 100, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Work().plan9Chosen = r.plan9 ? 1 : 0;
        const int32_t id = Serve(r.best, 0);
        Person(id).Set(PersonField::loyalty, r.loyalty);
        int32_t fair = 0;
        ComputeDeservedStipend(*db, Person(id), &fair, -1, 1);
        ASSERT_GE(fair + r.above, 0);
        Person(id).Set(PersonField::stipend, fair + r.above);
        Relink();
        algo.Decide(nullptr);
        EXPECT_EQ(Person(id).Get(PersonField::stipend), fair + r.above + (r.raised ? 10 : 0));
        // Out of the way of the next row.
        SetOfficerStatusInCity(*db, 4, id, 2);
        Relink();
    }
}

// Money below 3000 with the month's income: no raise.
TEST_F(AiStipendRaises, NoMoneyNoRaise) {
    District(0).Set(DistrictField::gold, 0);
    const int32_t id = Serve(50, 0);
    Person(id).Set(PersonField::loyalty, 50);
    Relink();
    ASSERT_FALSE(algo.HasMoneyWithIncome(CStrategyBaseAlgo::kNoIncome, 3000));
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_EQ(Person(id).Get(PersonField::stipend), 0);
}

}  // namespace
