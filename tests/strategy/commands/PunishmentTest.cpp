// Releasing, exiling and executing on a small synthetic world with the game
// rules installed: fame per kind, the items a released prisoner keeps, the
// recruitment targets dropped, the candidates (kin and viceroys left out),
// the previews, the emptied-city test, the hatred of the executor (one pass
// equal to one officer at a time), what the player hears, and bad decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/personnel/Punishment.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

std::string FormatIdAndFirstNumber(const RuleRequest& r) { return std::to_string(r.messageId) + " #" + std::to_string(r.numbers[0]); }

// The message id, its number and the officer of its first tag.
std::string FormatIdAndOfficer(const RuleRequest& r) {
    return FormatIdAndFirstNumber(r) + " @" + std::to_string(r.tagCount > 0 ? r.tags[0].id : -1);
}

// A decision applied whole, or only its steps on the treasures and units.
using Apply = void (*)(CGameData&, const PunishmentResult&);
constexpr Apply kAppliers[] = {&ExecutePunishment, &ReturnPunishedHoldings};

class Punishment : public CommandWorld {
protected:
    explicit Punishment(RuleRequestFormatter formatter = &FormatIdAndFirstNumber) : CommandWorld(formatter) {}
    void SetUp() override {
        CommandWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
        Reset();
    }
    void Reset() {
        BuildWorld(SmallWorldOptions(6, 3), true);
        city = Force(0).GetDistricts()[0]->GetCity(0)->Get(CityField::id);
        sound.calls.clear();
        messages.entries.clear();
        Force(0).Set(ForceField::credit, 1000);
    }
    int32_t Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    int32_t Credit() { return Force(0).Get(ForceField::credit); }
    // Serving officers of force 0 who are neither ruler nor viceroy.
    std::vector<int32_t> Subordinates() {
        return CollectPunishmentCandidates(*db, city).subordinates;
    }
    // An officer of force 1 held in the city as a prisoner.
    int32_t Capture() {
        for (int p = 0; p < 1300; ++p) {
            CPerson& q = Person(p);
            if (!q.IsValid() || !q.IsServing() || q.GetForceId() != 1 || p == Ruler(1) || q.IsViceroy()) continue;
            SetOfficerStatusInCity(*db, city, p, 4);
            if (q.IsPrisoner()) return p;
        }
        return -1;
    }
    int32_t GiveItem(int32_t officer, int32_t item) {
        CItem& t = *db->GetItemElement().GetItem(static_cast<uint32_t>(item));
        t.Set(ItemField::ownerPersonId, officer);
        t.Set(ItemField::ownerForceId, -1);
        return item;
    }
    PunishmentResult Decision(std::vector<int32_t> ids, int32_t kind) {
        PunishmentResult r;
        for (std::size_t i = 0; i < ids.size(); ++i) r.ids[i] = ids[i];
        r.count = static_cast<int32_t>(ids.size());
        r.kind = kind;
        r.city = city;
        return r;
    }
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> b;
        for (int f = 0; f < 40; ++f) b.insert(b.end(), Force(f).Record(), Force(f).Record() + kForceRecordBytes);
        for (int p = 0; p < 1500; ++p) b.insert(b.end(), Person(p).Record(), Person(p).Record() + 256);
        for (uint32_t i = 0; i < 300; ++i)
            b.insert(b.end(), db->GetItemElement().GetItem(i)->Record(), db->GetItemElement().GetItem(i)->Record() + 60);
        return b;
    }
};

TEST_F(Punishment, FameByKindAndWhoIsTaken) {
    ParamScope perExecution(50, 7), perRelease(51, 11);
    struct Case {
        const char* name;
        bool prisoners;
        int32_t kind;
        int32_t fame;  // per officer
    };
    const Case cases[] = {{"execute prisoners", true, 1, 0},
                          {"release prisoners", true, 0, 11},
                          {"execute subordinates", false, 1, 7},
                          {"exile subordinates", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        std::vector<int32_t> ids;
        if (c.prisoners) {
            ids.push_back(Capture());
            ids.push_back(Capture());
            ASSERT_GE(ids[0], 0);
            ASSERT_GE(ids[1], 0);
        } else {
            ids = Subordinates();
            ASSERT_GE(ids.size(), 2u);
            ids.resize(2);
        }
        // Listed twice: dealt with once.
        std::vector<int32_t> listed = ids;
        listed.push_back(ids[0]);
        ExecutePunishment(*db, Decision(listed, c.kind));
        EXPECT_EQ(Credit(), 1000 + 2 * c.fame);
        for (const int32_t o : ids) {
            const CPerson& p = Person(o);
            if (c.kind == 1) {
                EXPECT_TRUE(!p.IsValid() || p.IsDead() || p.GetStatus() == 6) << o;
            }
            else if (c.prisoners) EXPECT_FALSE(p.IsPrisoner()) << o;
            else EXPECT_NE(p.GetForceId(), 0) << o;
        }
    }
}

TEST_F(Punishment, ReleasedPrisonersKeepTheirItemsOthersLoseThem) {
    struct Case {
        const char* name;
        bool prisoner;
        int32_t kind;
        bool keeps;
    };
    const Case cases[] = {{"release", true, 0, true}, {"execute prisoner", true, 1, false},
                          {"exile", false, 0, false}, {"execute subordinate", false, 1, false}};
    // The whole decision, and its treasure and unit steps on their own.
    for (const Apply apply : kAppliers)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(apply == &ExecutePunishment ? "the decision" : "its holdings");
        Reset();
        const int32_t o = c.prisoner ? Capture() : Subordinates().front();
        ASSERT_GE(o, 0);
        // His treasures in a first slot and the last (named, so valid); an
        // officer left out of the decision keeps his.
        const int32_t bystander = Subordinates().back();
        ASSERT_NE(bystander, o);
        const int32_t last = static_cast<int32_t>(CItemElement::kCapacity) - 1;
        db->GetItemElement().GetItem(static_cast<uint32_t>(last))->SetText(ItemField::name, "Last");
        for (const int32_t item : {1, last}) GiveItem(o, item);
        GiveItem(bystander, 2);
        const int32_t status = Person(o).GetStatus();
        apply(*db, Decision({o}, c.kind));
        // The holdings alone leave the officer where he was.
        if (apply == &ReturnPunishedHoldings) {
            EXPECT_EQ(Person(o).GetStatus(), status);
        }
        for (const int32_t item : {1, last}) {
            const CItem& t = *db->GetItemElement().GetItem(static_cast<uint32_t>(item));
            if (c.keeps) {
                EXPECT_EQ(t.Get(ItemField::ownerPersonId), o) << item;
            } else {
                EXPECT_TRUE(IsFieldNone(ItemField::ownerPersonId, t.Get(ItemField::ownerPersonId))) << item;
                EXPECT_EQ(t.Get(ItemField::ownerForceId), 0) << item;
            }
        }
        EXPECT_EQ(db->GetItemElement().GetItem(2)->Get(ItemField::ownerPersonId), bystander);
    }
}

// The command world holds an officer of the next force in every capital: he
// is among his captor's candidates, the district counts him, and releasing
// him sets him free of the prison with the release's fame.
class WorldPrisoners : public CommandWorld {
protected:
    WorldPrisoners() : CommandWorld(&FormatIdAndFirstNumber, CommandWorldOptions()) {}
};

TEST_F(WorldPrisoners, TheCaptorCanReleaseTheWorldsPrisoner) {
    InstallGameRules();
    InstallStrategyRules();
    const int32_t capital = Person(Force(0).Get(ForceField::ruler)).GetCityId();
    ASSERT_EQ(City(capital).GetOfficerCount(CityOfficerList::Prisoners), 1);
    const int32_t held = City(capital).GetOfficer(CityOfficerList::Prisoners, 0)->GetId();
    EXPECT_EQ(Person(held).GetForceId(), 1);  // he still counts for the side that lost him
    EXPECT_TRUE(IsFieldNone(PersonField::courtRank, Person(held).Get(PersonField::courtRank)));
    const PunishmentCandidates candidates = CollectPunishmentCandidates(*db, capital);
    EXPECT_EQ(candidates.prisoners, std::vector<int32_t>{held});
    EXPECT_GE(District(City(capital).Get(CityField::district)).CountPrisoners(), 1);
    Force(0).Set(ForceField::credit, 1000);
    PunishmentResult r;
    r.ids[0] = held;
    r.count = 1;
    r.kind = 0;
    r.city = capital;
    ExecutePunishment(*db, r);
    EXPECT_FALSE(Person(held).IsPrisoner());
    EXPECT_EQ(City(capital).GetOfficerCount(CityOfficerList::Prisoners), 0);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 1000 + GetAdjustParamValue(51));
}

TEST_F(Punishment, RecruitmentTargetsOfTheForceAreDropped) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(0);
    unit->Set(ActionUnitField::command, 8);
    unit->Set(ActionUnitField::district, City(city).Get(CityField::district));
    unit->Set(ActionUnitField::target, prisoner);
    unit->Set(ActionUnitField::extraFlag, 1);
    ExecutePunishment(*db, Decision({prisoner}, 0));
    EXPECT_TRUE(IsFieldNone(ActionUnitField::target, unit->Get(ActionUnitField::target)));
    EXPECT_EQ(unit->Get(ActionUnitField::extraFlag), 0);
}

// Each kind of decision, with units aimed at its officers and others: the
// force's recruitment units aimed at a listed officer (a prisoner released
// or executed, a subordinate executed or exiled) lose their target; a unit
// of another force, a unit with another command and a recruitment unit aimed
// at an officer not listed keep theirs.
TEST_F(Punishment, RecruitmentTargetsDroppedAreExactlyTheListedOfficersOfTheForce) {
    struct Case {
        const char* name;
        int32_t kind;
        bool prisoner;  // the listed officer is a prisoner (else a subordinate)
    };
    const Case cases[] = {{"release a prisoner", 0, true},
                          {"execute a prisoner", 1, true},
                          {"execute a subordinate", 1, false},
                          {"exile a subordinate", 0, false}};
    for (const Apply apply : kAppliers)
    for (const Case& c : cases) {
        SCOPED_TRACE(apply == &ExecutePunishment ? "the decision" : "its holdings");
        Reset();
        const std::vector<int32_t> subordinates = Subordinates();
        ASSERT_GE(subordinates.size(), 2u) << c.name;
        const int32_t listed = c.prisoner ? Capture() : subordinates[0];
        const int32_t other = subordinates[1];
        ASSERT_GE(listed, 0) << c.name;
        const int32_t ownDistrict = City(city).Get(CityField::district);
        int32_t foreignDistrict = -1;
        for (uint32_t d = 0; d < 40 && foreignDistrict < 0; ++d)
            if (const CDistrict* x = db->GetDistrictElement().GetDistrict(d); x->IsValid() && x->Get(DistrictField::force) == 1)
                foreignDistrict = static_cast<int32_t>(d);
        ASSERT_GE(foreignDistrict, 0) << c.name;
        // (unit, command, district, target, dropped): units that lose their
        // target at every place of a run of four slots and at the last slot,
        // beside the near misses.
        const uint32_t last = CActionUnitElement::kCapacity - 1;
        const std::array<std::tuple<uint32_t, int32_t, int32_t, int32_t, bool>, 9> units = {{
            {0, 8, ownDistrict, listed, true},
            {1, 8, foreignDistrict, listed, false},
            {2, 3, ownDistrict, listed, false},
            {3, 8, ownDistrict, other, false},
            {5, 8, ownDistrict, listed, true},
            {10, 8, ownDistrict, listed, true},
            {15, 8, ownDistrict, listed, true},
            {last - 1, 3, ownDistrict, listed, false},
            {last, 8, ownDistrict, listed, true},
        }};
        for (const auto& [u, command, district, target, dropped] : units) {
            CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
            unit.Set(ActionUnitField::command, command);
            unit.Set(ActionUnitField::district, district);
            unit.Set(ActionUnitField::target, target);
            unit.Set(ActionUnitField::extraFlag, 1);
        }
        apply(*db, Decision({listed}, c.kind));
        for (const auto& [u, command, district, target, dropped] : units) {
            const CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
            if (dropped) {
                EXPECT_TRUE(IsFieldNone(ActionUnitField::target, unit.Get(ActionUnitField::target))) << c.name << " unit " << u;
                EXPECT_EQ(unit.Get(ActionUnitField::extraFlag), 0) << c.name << " unit " << u;
            } else {
                EXPECT_EQ(unit.Get(ActionUnitField::target), target) << c.name << " unit " << u;
                EXPECT_EQ(unit.Get(ActionUnitField::extraFlag), 1) << c.name << " unit " << u;
            }
        }
    }
}

TEST_F(Punishment, CandidatesLeaveOutKinAndViceroys) {
    const PunishmentCandidates c = CollectPunishmentCandidates(*db, city);
    ASSERT_FALSE(c.subordinates.empty());
    for (const int32_t o : c.subordinates) {
        EXPECT_NE(o, Ruler(0));
        EXPECT_FALSE(Person(o).IsViceroy()) << o;
    }
    // A son of the ruler is no candidate.
    const int32_t son = c.subordinates.front();
    Person(son).Set(PersonField::father, Ruler(0));
    const std::vector<int32_t> after = CollectPunishmentCandidates(*db, city).subordinates;
    EXPECT_EQ(std::count(after.begin(), after.end(), son), 0);
    EXPECT_TRUE(c.prisoners.empty());
    const int32_t prisoner = Capture();
    EXPECT_EQ(CollectPunishmentCandidates(*db, city).prisoners, (std::vector<int32_t>{prisoner}));
    // Nobody to deal with: reason 10596.
    CommandReason reason;
    EXPECT_EQ(CheckShobatsuCommand(*db, city, &reason), 1);
    EXPECT_EQ(CheckShobatsuCommand(*db, 40, &reason), 0);
}

TEST_F(Punishment, PreviewsNeverWriteTheForce) {
    ParamScope perExecution(50, 100), perRelease(51, 300);
    const std::vector<int32_t> subs = Subordinates();
    ASSERT_GE(subs.size(), 2u);
    const std::vector<uint8_t> before = Bytes();
    const std::vector<int32_t> two(subs.begin(), subs.begin() + 2);
    const PunishmentPreview s = PreviewPunishment(*db, city, true, two);
    EXPECT_EQ(s.executed, s.level + 200);
    EXPECT_EQ(s.executedTrend, 2);
    EXPECT_EQ(s.released, s.level);
    EXPECT_EQ(s.releasedTrend, 0);
    const PunishmentPreview p = PreviewPunishment(*db, city, false, two);
    EXPECT_EQ(p.executed, p.level);
    EXPECT_EQ(p.released, p.level + 600);
    EXPECT_EQ(p.releasedTrend, 2);
    EXPECT_EQ(Bytes(), before);
    // Near the top the preview stops at 9999.
    Force(0).Set(ForceField::credit, 9990);
    EXPECT_EQ(PreviewPunishment(*db, city, false, two).released, 9999);
}

TEST_F(Punishment, HatredInOnePassEqualsOneOfficerAtATime) {
    // Family ties around two executed officers.
    const std::vector<int32_t> subs = Subordinates();
    ASSERT_GE(subs.size(), 4u);
    const int32_t a = subs[0], b = subs[1];
    Person(subs[2]).Set(PersonField::father, a);      // a's son
    Person(subs[3]).Set(PersonField::spouses, b, 0);  // b's wife
    Person(100).Set(PersonField::mother, Person(a).Get(PersonField::mother));
    const int32_t executor = Ruler(0);
    Person(subs[2]).Set(PersonField::liked, executor, 0);
    const std::vector<uint8_t> start = Bytes();
    MarkExecutorHatedByAll(*db, executor, std::vector<int32_t>{a, b});
    const std::vector<uint8_t> batch = Bytes();
    Reset();
    Person(subs[2]).Set(PersonField::father, a);
    Person(subs[3]).Set(PersonField::spouses, b, 0);
    Person(100).Set(PersonField::mother, Person(a).Get(PersonField::mother));
    Person(subs[2]).Set(PersonField::liked, executor, 0);
    EXPECT_EQ(Bytes(), start);
    MarkExecutorHated(*db, executor, a);
    MarkExecutorHated(*db, executor, b);
    EXPECT_EQ(Bytes(), batch);
    for (const int32_t o : {a, b, subs[2], subs[3]})
        EXPECT_EQ(Person(o).Get(PersonField::disliked, 4), executor) << o;
    EXPECT_NE(Person(subs[2]).Get(PersonField::liked, 0), executor);
}

// The executor is hated by the executed and by every officer (status 1-4)
// who is close kin (band 2-4) to one of them, over a world dense with
// parents, grandparents, spouses and sworn groups; the same with and without
// a batch index. Each run draws its families, then `executedCount` officers
// (repeats possible) on the fixture's small world, or with `big` on the
// standard world of 1000 officers, where the families are sparse. Spouses go
// into slot 0 and the sworn groups are two; when `spread`, spouses go into
// any slot and any officer may head a group.
// Returns how many kin (not executed) came to hate the executor.
class PunishmentHatred : public Punishment {
protected:
    int32_t HatredRuns(int32_t executedCount, bool spread, bool big) {
        int32_t kinHated = 0;
        for (uint32_t run = 0; run < 24; ++run) {
            const uint32_t seed = run / 4 + 1;
            const bool underBatch = run % 2 == 1;
            // One tie in three or one in eight: dense families, or mostly single ties.
            const int32_t rarity = run % 4 < 2 ? 3 : 8;
            SCOPED_TRACE(testing::Message() << "seed " << seed << " rarity " << rarity << (underBatch ? " under a batch" : ""));
            if (big) {
                WorldOptions o = StandardWorldOptions();
                o.officerCount = 1000;
                BuildWorld(o, true);
            } else {
                Reset();
            }
            uint32_t state = seed;
            auto draw = [&](int32_t n) {
                state = state * 1103515245u + 12345u;
                return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(n));
            };
            std::vector<int32_t> ids;
            for (int32_t p = 0; p < 1500; ++p)
                if (Person(p).IsValid()) ids.push_back(p);
            const auto n = static_cast<int32_t>(ids.size());
            auto any = [&] { return ids[static_cast<std::size_t>(draw(n))]; };
            // Families among the officers: parents for some (so grandparents and
            // siblings), a few spouses, and two sworn groups.
            for (const int32_t p : ids) {
                CPerson& q = Person(p);
                q.Set(PersonField::father, draw(rarity) ? -1 : any());
                q.Set(PersonField::mother, draw(rarity) ? -1 : any());
                q.Set(PersonField::spouses, draw(rarity) ? -1 : any(), spread ? draw(PersonField::spouses.count) : 0);
                q.Set(PersonField::swornGroup, draw(rarity) ? -1 : ids[static_cast<std::size_t>(draw(spread ? n : 2))]);
            }
            for (int32_t p = 0; p < 1500; ++p) Person(p).Set(PersonField::disliked, -1, 4);
            const int32_t executor = Ruler(0);
            std::vector<int32_t> executed;
            for (int32_t k = 0; k < executedCount; ++k)
                if (const int32_t p = any(); p != executor) executed.push_back(p);
            std::vector<bool> expected(1500, false);
            for (int32_t q = 0; q < 1500; ++q) {
                const CPerson& p = Person(q);
                if (!p.IsValid()) continue;
                const bool isExecuted = std::find(executed.begin(), executed.end(), q) != executed.end();
                if (!isExecuted && (p.GetStatus() < 1 || p.GetStatus() > 4)) continue;
                for (const int32_t o : executed) {
                    const int32_t band = GetOfficerKinship(*db, q, o, 1);
                    expected[static_cast<std::size_t>(q)] = expected[static_cast<std::size_t>(q)] || isExecuted || (band >= 2 && band <= 4);
                }
            }
            if (underBatch) {
                // Through the batch index: only the officers near the executed are looked at.
                const COfficerBatchIndex index(*db);
                MarkExecutorHatedByAll(*db, executor, executed);
            } else {
                MarkExecutorHatedByAll(*db, executor, executed);
            }
            int32_t hated = 0;
            for (int32_t q = 0; q < 1500; ++q) {
                EXPECT_EQ(Person(q).Get(PersonField::disliked, 4) == executor, expected[static_cast<std::size_t>(q)]) << q;
                hated += expected[static_cast<std::size_t>(q)] ? 1 : 0;
            }
            std::sort(executed.begin(), executed.end());
            kinHated += hated - static_cast<int32_t>(std::unique(executed.begin(), executed.end()) - executed.begin());
        }
        return kinHated;
    }
};

TEST_F(PunishmentHatred, HatredReachesExactlyTheCloseKin) {
    EXPECT_GT(HatredRuns(3, false, false), 24);  // the kin, not only the executed
}

// Many executed at once (200 draws over 1000 officers), spouses in every
// slot, many sworn groups: family ids and groups carried by several executed
// officers, and kin who share one id only.
TEST_F(PunishmentHatred, HatredOfManyExecutedReachesExactlyTheCloseKin) {
    EXPECT_GT(HatredRuns(200, true, true), 24 * 100);
}

class PunishmentOrder : public Punishment {
protected:
    PunishmentOrder() : Punishment(&FormatIdAndOfficer) {}

    // Executes the three lowest-id subordinates of the player's force, with
    // the given grades (set, or stored raw), listed in the given order;
    // answers which of the three (by id order) the message names first, -1
    // for none of them.
    int32_t FirstNamed(const std::array<int32_t, 3>& grades, bool raw, const std::array<std::size_t, 3>& listed) {
        Reset();
        Force(0).Set(ForceField::isPlayer, 1);
        std::vector<int32_t> subs = Subordinates();
        if (subs.size() < 3) return -1;
        subs.resize(3);
        std::sort(subs.begin(), subs.end());
        for (std::size_t i = 0; i < 3; ++i) {
            if (raw)
                Person(subs[i]).SetRaw(PersonField::grade, static_cast<uint32_t>(grades[i]));
            else
                Person(subs[i]).Set(PersonField::grade, grades[i]);
        }
        ExecutePunishment(*db, Decision({subs[listed[0]], subs[listed[1]], subs[listed[2]]}, 1));
        if (messages.entries.empty()) return -1;
        for (std::size_t i = 0; i < 3; ++i)
            if (messages.entries[0].text == "10599 #0 @" + std::to_string(subs[i])) return static_cast<int32_t>(i);
        return -1;
    }
};

// The decision is carried out by grade, then id: the message names the first
// in that order, whatever order the dialog listed them in.
TEST_F(PunishmentOrder, TheFirstOfficerIsTheLowestGradeThenTheLowestId) {
    struct Case {
        std::array<int32_t, 3> grades;  // of the three lowest ids
        int32_t first;                  // index of the one named
    };
    for (const Case& c : {Case{{3, 1, 1}, 1}, Case{{2, 3, 0}, 2}, Case{{1, 1, 1}, 0}, Case{{0, 2, 0}, 0}})
        EXPECT_EQ(FirstNamed(c.grades, false, {2, 0, 1}), c.first) << c.grades[0] << c.grades[1] << c.grades[2];
}

// The grade orders as the sort key reads it, with its sign: stored grades 4-7
// come before 0-3, and 7 (-1) after 4 (-4).
TEST_F(PunishmentOrder, StoredGradesAboveThreeComeFirst) {
    struct Case {
        std::array<int32_t, 3> stored;  // of the three lowest ids
        int32_t first;                  // index of the one named
    };
    for (const Case& c : {Case{{3, 6, 5}, 2}, Case{{0, 7, 4}, 2}, Case{{7, 0, 3}, 0}, Case{{5, 5, 1}, 0}})
        EXPECT_EQ(FirstNamed(c.stored, true, {2, 1, 0}), c.first) << c.stored[0] << c.stored[1] << c.stored[2];
}

TEST_F(Punishment, PlayersRulerDistrictHearsComputersSayNothing) {
    Force(0).Set(ForceField::isPlayer, 1);
    const std::vector<int32_t> subs = Subordinates();
    ASSERT_GE(subs.size(), 2u);
    ExecutePunishment(*db, Decision({subs[0], subs[1]}, 1));
    EXPECT_EQ(sound.SoundsPlayed().front(), 25);
    ASSERT_GE(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, "10599 #0");
    EXPECT_EQ(messages.entries[1].text, "10602 #2");

    Reset();
    Force(0).Set(ForceField::isPlayer, 0);
    const std::vector<int32_t> others = Subordinates();
    ExecutePunishment(*db, Decision({others[0]}, 0));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(Punishment, BadDecisionsChangeNothing) {
    for (const Apply apply : kAppliers) {
        SCOPED_TRACE(apply == &ExecutePunishment ? "the decision" : "its holdings");
        Reset();
        const std::vector<int32_t> subs = Subordinates();
        // A treasure that any step taken would return.
        GiveItem(subs[0], 1);
        const std::vector<uint8_t> before = Bytes();
        PunishmentResult kind = Decision({subs[0]}, 2);
        apply(*db, kind);
        PunishmentResult noCity = Decision({subs[0]}, 1);
        noCity.city = 40;
        apply(*db, noCity);
        apply(*db, Decision({1500, -1}, 1));
        PunishmentResult empty = Decision({subs[0]}, 1);
        empty.count = 0;
        apply(*db, empty);
        PunishmentResult negative = Decision({subs[0]}, 1);
        negative.count = -5;
        apply(*db, negative);
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(Punishment, EmptiedCitiesBorderingAHostileForce) {
    // Every available officer of the city leaves.
    std::vector<int32_t> ids(1500);
    const int32_t n = ListCityOfficers(*db, City(city), ids, 1, 0, 0);
    ASSERT_GT(n, 0);
    ids.resize(static_cast<std::size_t>(n));
    int32_t first = -2;
    const int32_t count = FindEmptiedCities(*db, ids, &first);
    std::vector<int32_t> some(ids.begin(), ids.end() - 1);
    int32_t none = -2;
    const bool hostile = count > 0;
    if (hostile) {
        EXPECT_EQ(first, city);
    }
    EXPECT_EQ(FindEmptiedCities(*db, n > 1 ? std::span<const int32_t>(some) : std::span<const int32_t>(), &none), 0);
    EXPECT_EQ(none, -1);
}

}  // namespace
