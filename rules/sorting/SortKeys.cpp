/*
 * Turns a record id and a key number into one 32-bit number to sort by. EvaluateSortKey looks the
 * record up, then runs an entry of the officer table or the key code of the record's family. The
 * setters near the end fill one shared SortState that many keys read, so scores, references and
 * work tables must be set before the keys are evaluated. They keep their values until they are
 * overwritten, cleared or reset. An optional SortKeyCache holds tables built on first use and fits
 * only while the records behind them stay unchanged.
 */
#include "rules/sorting/SortKeys.h"
#include "rules/sorting/PersonKeyValues.h"

#include <algorithm>
#include <cstdlib>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/SortKeyQueries.h"

using namespace SortQuery;

namespace {

// The one state behind the setters and the keys. A reference or score set for one sort is still
// there for the next, so a caller must set or clear whatever its keys read.
SortState g_state;

constexpr int32_t kNone = kSortKeyNone;

int32_t P(int index) { return GetAdjustParamValue(index); }
// Saturates instead of wrapping, so a huge sum stays at its end of the order: 3000000000 becomes
// 2147483647, where a plain cast would make it negative.
int32_t Clamp64(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t B(bool v) { return v ? 1 : 0; }

// Ignores an id outside the table. The result is the value passed in, even when nothing was
// stored, so it does not tell the caller whether the id was accepted.
template <std::size_t N, class T>
int32_t Store(std::array<T, N>& table, int32_t id, int32_t value) {
    if (id >= 0 && static_cast<std::size_t>(id) < N) table[static_cast<std::size_t>(id)] = static_cast<T>(value);
    return value;
}
// An id outside the table reads as 0, so the keys built on these tables need no range check of
// their own.
template <std::size_t N, class T>
int32_t Read(const std::array<T, N>& table, int32_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < N ? static_cast<int32_t>(table[static_cast<std::size_t>(id)]) : 0;
}

// Signed views of fields that the keys read with their sign.
namespace SignedView {
// Both bit numbers are inclusive, and Signed makes the top bit the sign. An all-ones field
// therefore reads as -1 and sorts below 0 instead of above everything: the 13-bit location 8191
// reads as -1, and so does the 8-bit court rank 255.
constexpr FieldSpec sex = Bits(15, 0, 1).Signed();
constexpr FieldSpec tactic = Bits(18, 8, 16).Signed();
constexpr FieldSpec courtRank = Bits(39, 3, 10).Signed();
constexpr FieldSpec loyalty = Bits(57, 0, 8).Signed();
constexpr FieldSpec stipend = Bits(57, 9, 24).Signed();
constexpr FieldSpec location = Bits(58, 17, 29).Signed();
constexpr FieldSpec grade = Bits(59, 21, 23).Signed();
constexpr FieldSpec unitHomeCity = Bits(6, 7, 13).Signed();
constexpr FieldSpec hisakuTurns = Bits(78, 7, 14).Signed();
constexpr FieldSpec houseDesign = Bits(0, 10, 17).Signed();
constexpr FieldSpec wholeWord0 = Word(0);
constexpr FieldSpec itemWord13 = Word(13);
constexpr FieldSpec itemKind = Bits(12, 0, 5).Signed();
constexpr FieldSpec hisakuByte110 = Byte(110).Signed();
constexpr FieldSpec hisakuByte111 = Byte(111).Signed();
constexpr FieldSpec hisakuByte112 = Byte(112).Signed();
constexpr FieldSpec hisakuCost = Bits(28, 8, 23).Signed();
constexpr FieldSpec cityTechByte72 = Byte(72);
constexpr FieldSpec cityTechByte204 = Byte(204);
constexpr FieldSpec cityTechFirstByte = Byte(0);
}  // namespace SignedView

// What one key evaluation may read. It holds references to the caller's arguments, so it must not
// outlive the call. The cache pointer may be null, and a key that uses it needs a path for that
// case.
struct Ctx {
    CGameData& db;
    const SortState& st;
    const PersonKeyArgs& args;
    SortKeyCache* cache;
};

// The sign is tested before the cast because -1 would turn into 4294967295 as an unsigned index.
// CityById and ForceById do the same.
CPerson* PersonById(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}
CCity* CityById(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}
// Also returns null for a record that exists but is not valid, so callers can treat null as "no
// such force" without a second test.
CForce* ForceById(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

// --- officer keys -------------------------------------------------------------------------

using PersonKeyFn = int32_t (*)(Ctx&, const CPerson&);

// Ability types of the officer values.
constexpr int32_t kLeadership = 0, kWar = 1, kIntelligence = 2, kPolitics = 3;
int32_t Adj(Ctx&, const CPerson& p, int32_t t) { return p.GetAbility(t); }
int32_t RawAbility(const CPerson& p, int32_t t) { return p.GetRawAbility(t); }
int32_t BaseAbility(const CPerson& p, int32_t t) { return p.GetBaseAbility(t); }
bool HasForce(const CPerson& p) { return p.GetForceId() >= 0; }
// An officer without a unit gives -1, which matches none of the commands that keys 36 to 39 and
// facility key 1 test for.
int32_t UnitCommand(const CPerson& p) {
    const CActionUnit* u = p.GetActionUnit();
    return u ? u->GetCommand() : -1;
}
const CPerson* RefPerson(Ctx& c) { return PersonById(c.db, c.st.refs.person); }
// Officer keys 62-65: the ability when it reaches the technique threshold, else 1601.
int32_t AtThreshold(Ctx& c, const CPerson& p, int32_t type) {
    // The cost is widened to 64 bits before parameter 34 is added, so the sum cannot overflow.
    const int64_t t = static_cast<int64_t>(ComputeTechniqueCost(c.db, c.st.refs.technology, c.st.refs.force)) + P(34);
    const int32_t v = Adj(c, p, type);
    // An ability equal to the threshold passes. With a threshold of 80, an ability of 80 gives 80
    // and 79 gives 1601, so ascending order starts with the weakest officer who still qualifies
    // and puts the others behind.
    return v >= t ? v : kSortKeyBelowThreshold;
}
bool TacticIn(int32_t tactic, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), tactic) != list.end();
}
// With a cache, the first call counts the treasures of all owners in one pass and later calls only
// look up their officer. Without one, or for an id outside 0 to 1499, the treasures are scanned
// for this officer alone.
int32_t CountOwnedTreasures(Ctx& c, const CPerson& p) {
    const int32_t me = p.GetId();
    CItemElement& items = c.db.GetItemElement();
    if (c.cache && me >= 0 && me < 1500) {
        if (!c.cache->treasureCountsReady) {
            c.cache->treasureCounts.fill(0);
            for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
                const CItem* it = items.GetItem(i);
                const int32_t owner = it ? it->GetOwnerId() : -1;
                // An unowned treasure (-1) or an owner past the table must be left out here, as
                // the owner is used directly as an index.
                if (owner >= 0 && owner < 1500) ++c.cache->treasureCounts[static_cast<std::size_t>(owner)];
            }
            c.cache->treasureCountsReady = true;
        }
        return c.cache->treasureCounts[static_cast<std::size_t>(me)];
    }
    int32_t n = 0;
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
        if (const CItem* it = items.GetItem(i); it && it->GetOwnerId() == me) ++n;
    return n;
}
// CPerson::HasUnappearedChild, from a table built once per sort.
bool HasUnappearedChild(Ctx& c, const CPerson& p) {
    const int32_t me = p.GetId();
    // The table covers ids 0 to 1499. Other ids, and calls without a cache, ask the officer record
    // directly.
    if (!c.cache || me < 0 || me >= 1500) return p.HasUnappearedChild();
    if (!c.cache->unappearedParentsReady) {
        auto& flags = c.cache->unappearedParent;
        flags.fill(0);
        CPersonElement& persons = c.db.GetPersonElement();
        // Walks the children rather than the parents: each person of status 0 marks his father and
        // mother, so a single pass answers the question for every officer in the table.
        for (uint32_t id = 0; id <= static_cast<uint32_t>(kLastFilePerson); ++id) {
            const CPerson* child = persons.GetPerson(id);
            if (!child || child->GetStatus() != 0) continue;
            for (const FieldSpec* f : {&PersonField::father, &PersonField::mother}) {
                const int32_t parent = child->Get(*f);
                // A parent field that names nobody is negative and marks nothing.
                if (parent >= 0 && parent < 1500) flags[static_cast<std::size_t>(parent)] = 1;
            }
        }
        c.cache->unappearedParentsReady = true;
    }
    return c.cache->unappearedParent[static_cast<std::size_t>(me)] != 0;
}
// Adds a seeded draw, the compatibility gap to the officer's own ruler and an honour term. With a
// draw of 3, a gap of 20 and parameter 1159 at 10, honour 2 gives 3 + 20 + 10 * 3 = 53, while
// honour 0 gives 3 + 20 + 1000 + 10 * 5 = 1073.
int32_t AppointmentScore(Ctx& c, const CPerson& p) {
    const CPerson* ruler = PersonById(c.db, p.GetRulerId());
    const int32_t refForce = c.st.refs.force;
    // Without a ruler or a reference force there is nothing to compare with, and such officers all
    // tie at 1.
    if (!ruler || refForce < 0) return 1;
    const int64_t draw = SeededRandom(c.db, P(1160), p.GetId(), refForce, 0, 0);
    const int64_t gap = std::llabs(static_cast<int64_t>(p.Get(PersonField::compatibility)) -
                                   ruler->Get(PersonField::compatibility));
    const int64_t honour = p.Get(PersonField::honour);
    return Clamp64(draw + gap + (honour == 0 ? 1000 : 0) + static_cast<int64_t>(P(1159)) * (5 - honour));
}
// A weighted sum of three abilities plus bonuses, kept in 64 bits until the end. With weights 2, 1
// and 1 and abilities 80, 70 and 60 the base is 160 + 70 + 60 = 290, and the troop type bonus
// makes it 300.
int32_t StrengthScore(Ctx& c, const CPerson& p) {
    int64_t v = static_cast<int64_t>(Adj(c, p, kLeadership)) * P(99) + static_cast<int64_t>(Adj(c, p, kWar)) * P(100) +
                static_cast<int64_t>(Adj(c, p, kIntelligence)) * P(101);
    if (decision::HasTroopType12To17(p)) v += 10;
    const int32_t t = p.Get(PersonField::tactic);
    // This set of tactics is wider than the one in officer key 90, which lacks 54, 59, 60, 63 and
    // 69. The two lists are separate, so a change to one does not reach the other.
    if (t == 1 || (t >= 53 && t <= 55) || (t >= 57 && t <= 64) || t == 66 || t == 69 || t == 70 || t == 76) v += P(102);
    if (p.HasSkill(10)) v += P(103);
    if (p.HasSkill(19)) v += P(104);
    return Clamp64(v);
}
// Counts slots, not different plans: the same category 2 plan held in two slots counts twice.
// Empty slots and ids without a record count as nothing.
int32_t CountCategory2Plans(Ctx& c, const CPerson& p) {
    int32_t n = 0;
    for (int i = 0; i < PersonField::hisaku.count; ++i) {
        const int32_t plan = p.Get(PersonField::hisaku, i);
        const CHisaku* h = plan >= 0 ? c.db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
        if (h && h->Get(HisakuField::hisakuCategory) == 2) ++n;
    }
    return n;
}
// The city an officer belongs to for key 46. A location code below kCityEnd is itself the city id;
// otherwise his action unit's home city is used, then the city of his CGunzei record, and last the
// none value. The order matters, since the first source that applies decides.
int32_t PlaceCity(const CPerson& p) {
    const int32_t code = p.Get(PersonField::location);
    if (code >= 0 && code < PlaceCode::kCityEnd) return code;
    // Returned as read: an all-ones home city gives -1, not the none value, and so sorts first in
    // ascending order.
    if (const CActionUnit* u = p.GetActionUnit()) return u->Get(SignedView::unitHomeCity);
    if (const CGunzei* g = p.GetGunzei()) return g->Get(GunzeiField::cityId);
    return kNone;
}

// The position in the table is the key number, so inserting or removing an entry renumbers every
// key after it. The lambdas capture nothing, which lets them convert to plain function pointers;
// whatever they need comes through Ctx. A table with too few entries would still compile and leave
// null pointers at its end.
constexpr PersonKeyFn kPersonKeys[kPersonSortKeyCount] = {
    /* 0 */ [](Ctx&, const CPerson& p) { return p.GetId(); },
    /* 1 */ [](Ctx&, const CPerson&) { return 0; },  // the reading, compared as text
    /* 2 */ [](Ctx&, const CPerson& p) { return p.Get(SignedView::sex); },
    /* 3 */ [](Ctx&, const CPerson& p) { return p.GetMaxAbility(); },
    /* 4 */ [](Ctx&, const CPerson& p) { return p.GetAbilitySum(); },
    /* 5 */ [](Ctx&, const CPerson& p) { return p.GetMaxRawAbility(); },
    /* 6 */ [](Ctx&, const CPerson& p) { return p.GetRawAbilitySum(); },
    /* 7 */ [](Ctx&, const CPerson& p) { return p.GetMaxBaseAbility(); },
    /* 8 */ [](Ctx&, const CPerson& p) { return p.GetBaseAbilitySum(); },
    /* 9 */ [](Ctx&, const CPerson& p) {
        return std::max({BaseAbility(p, kWar), BaseAbility(p, kLeadership), BaseAbility(p, kIntelligence)});
    },
    /* 10 */ [](Ctx& c, const CPerson& p) { return std::max(Adj(c, p, kIntelligence), Adj(c, p, kWar)); },
    /* 11 */ [](Ctx& c, const CPerson& p) {
        // The sum of the best two of the three abilities: sorting ascending leaves the weakest in
        // v[0], which is dropped. Abilities of 70, 90 and 40 give 70 + 90 = 160.
        std::array<int32_t, 3> v = {Adj(c, p, kLeadership), Adj(c, p, kIntelligence), Adj(c, p, kPolitics)};
        std::sort(v.begin(), v.end());
        return Clamp64(static_cast<int64_t>(v[1]) + v[2]);
    },
    /* 12 */ [](Ctx& c, const CPerson& p) { return Adj(c, p, kLeadership); },
    /* 13 */ [](Ctx& c, const CPerson& p) { return Adj(c, p, kIntelligence); },
    /* 14 */ [](Ctx& c, const CPerson& p) { return Adj(c, p, kWar); },
    /* 15 */ [](Ctx& c, const CPerson& p) { return Adj(c, p, kPolitics); },
    /* 16 */ [](Ctx&, const CPerson& p) { return RawAbility(p, kLeadership); },
    /* 17 */ [](Ctx&, const CPerson& p) { return RawAbility(p, kIntelligence); },
    /* 18 */ [](Ctx&, const CPerson& p) { return RawAbility(p, kWar); },
    /* 19 */ [](Ctx&, const CPerson& p) { return RawAbility(p, kPolitics); },
    /* 20 */ [](Ctx&, const CPerson& p) { return BaseAbility(p, kLeadership); },
    /* 21 */ [](Ctx&, const CPerson& p) { return BaseAbility(p, kIntelligence); },
    /* 22 */ [](Ctx&, const CPerson& p) { return BaseAbility(p, kWar); },
    /* 23 */ [](Ctx&, const CPerson& p) { return BaseAbility(p, kPolitics); },
    /* 24 */ [](Ctx&, const CPerson& p) { return HasForce(p) ? p.Get(SignedView::loyalty) : kNone; },
    /* 25 */ [](Ctx&, const CPerson&) { return kNone; },
    /* 26 */ [](Ctx&, const CPerson& p) { return p.Get(PersonField::troopType); },
    /* 27 */ [](Ctx&, const CPerson& p) { return p.Get(SignedView::tactic); },
    /* 28 */ [](Ctx& c, const CPerson& p) { return B(p.HasSkill(c.args.parameter)); },
    /* 29 */ [](Ctx&, const CPerson& p) {
        // An officer without a court rank gets the none value, so he comes last in ascending order
        // but first in descending order.
        const int32_t r = p.Get(SignedView::courtRank);
        return r == -1 ? kNone : r;
    },
    /* 30 */ [](Ctx& c, const CPerson& p) {
        const int32_t r = p.Get(PersonField::courtRank);
        // A rank number without a record counts as grade 0 here, unlike key 29, where a missing
        // rank becomes the none value.
        const CRank* rank = c.db.GetRankElement().GetRank(static_cast<uint32_t>(r));
        return rank ? rank->Get(RankField::grade) : 0;
    },
    /* 31 */ [](Ctx&, const CPerson& p) {
        const int32_t t = p.GetMaxTroops();
        return t < 0 ? kNone : t;
    },
    /* 32 */ [](Ctx&, const CPerson& p) {
        // Every test that holds adds its weight, so the offices outrank the plain states: serving
        // as a viceroy gives 128 + 32 = 160, and being free gives 8. Viceroy and governor weigh
        // the same and do not separate from each other by this key.
        return (p.IsRuler() ? 256 : 0) + (p.IsViceroy() ? 128 : 0) + (p.IsGovernor() ? 128 : 0) +
               (p.IsServing() ? 32 : 0) + (p.IsPrisoner() ? 16 : 0) + (p.IsFree() ? 8 : 0) +
               (p.IsUndiscovered() ? 4 : 0) + (p.IsNotYetAppeared() ? 2 : 0);
    },
    /* 33 */ [](Ctx& c, const CPerson& p) {
        // The key parameter is a compatibility value here, while key 28 takes it as a skill
        // number. Each key position has its own meaning for it.
        return GetCompatibilityGap(p.Get(PersonField::compatibility), c.args.parameter);
    },
    /* 34 */ [](Ctx& c, const CPerson& p) { return B(c.args.namedPerson >= 0 && p.GetId() == c.args.namedPerson); },
    /* 35 */ [](Ctx& c, const CPerson& p) {
        const CPerson* r = RefPerson(c);
        return B(r && r->Get(PersonField::father) == p.Get(PersonField::father));
    },
    /* 36 */ [](Ctx&, const CPerson& p) { return B(UnitCommand(p) == 5); },
    /* 37 */ [](Ctx&, const CPerson& p) { return B(UnitCommand(p) == 6); },
    /* 38 */ [](Ctx&, const CPerson& p) { return B(UnitCommand(p) == 3); },
    /* 39 */ [](Ctx&, const CPerson& p) { return B(UnitCommand(p) == 5 || UnitCommand(p) == 6); },
    /* 40 */ [](Ctx&, const CPerson& p) { return B(p.GetActionUnit() != nullptr); },
    /* 41 */ [](Ctx&, const CPerson& p) { return B(p.IsInCity()); },
    /* 42 */ [](Ctx&, const CPerson& p) { return p.Get(SignedView::location); },
    /* 43 */ [](Ctx&, const CPerson& p) {
        // Three outcomes: 1 for an officer of a player's force, 0 for another force, and the none
        // value without a force.
        const CForce* f = p.GetForce();
        return f ? B(f->Get(ForceField::isPlayer) != 0) : kNone;
    },
    /* 44 */ [](Ctx&, const CPerson& p) {
        const int32_t f = p.GetForceId();
        return f >= 0 ? f : kNone;
    },
    /* 45 */ [](Ctx& c, const CPerson& p) {
        const int32_t f = p.GetForceId();
        if (f < 0) return kNone;
        // The reference force takes 0 and the others move up by one to leave that number free.
        // With reference force 3, an officer of force 3 gives 0, one of force 0 gives 1 and one of
        // force 5 gives 6. Without a valid reference force, everyone gets his force id plus one.
        return ForceById(c.db, c.st.refs.force) && c.st.refs.force == f ? 0 : f + 1;
    },
    /* 46 */ [](Ctx&, const CPerson& p) { return PlaceCity(p); },
    /* 47 */ [](Ctx&, const CPerson& p) { return B(p.IsRuler()); },
    /* 48 */ [](Ctx&, const CPerson& p) { return p.Get(PersonField::birthYear); },
    /* 49 */ [](Ctx&, const CPerson& p) { return static_cast<int32_t>(p.GetPositionKind()); },
    /* 50 */ [](Ctx&, const CPerson& p) { return PersonGradeSortValue(p); },
    /* 51 */ [](Ctx&, const CPerson& p) { return p.GetAbilitySum(); },
    /* 52 */ [](Ctx&, const CPerson& p) { return p.GetMaxAbility(); },
    /* 53 */ [](Ctx&, const CPerson& p) { return B(p.IsViceroy()); },
    /* 54 */ [](Ctx&, const CPerson& p) { return B(p.IsGovernor()); },
    /* 55 */ [](Ctx& c, const CPerson& p) { return Read(c.st.personScoreA, p.GetId()); },
    /* 56 */ [](Ctx& c, const CPerson& p) { return Read(c.st.personScoreB, p.GetId()); },
    /* 57 */ [](Ctx& c, const CPerson& p) {
        // Two lower limits on intelligence, neither of which reduces a higher value: a ruler with
        // 55 counts as 70 and one with 82 stays at 82. Officer 417 counts as at least 100.
        int32_t v = Adj(c, p, kIntelligence);
        if (p.GetId() == 417) v = std::max(v, 100);
        if (p.IsRuler()) v = std::max(v, 70);
        return v;
    },
    /* 58 */ [](Ctx&, const CPerson& p) { return B(p.HasSkill(9)); },
    /* 59 */ [](Ctx& c, const CPerson& p) { return B(Adj(c, p, kIntelligence) >= P(313)); },
    /* 60 */ [](Ctx&, const CPerson& p) { return B(p.HasSkill(16)); },
    /* 61 */ [](Ctx& c, const CPerson& p) {
        // Works like keys 62 to 65 but with a fixed limit: 85 stays 85, and 84 becomes 1601.
        const int32_t v = Adj(c, p, kIntelligence);
        return v >= 85 ? v : kSortKeyBelowThreshold;
    },
    /* 62 */ [](Ctx& c, const CPerson& p) { return AtThreshold(c, p, kLeadership); },
    /* 63 */ [](Ctx& c, const CPerson& p) { return AtThreshold(c, p, kWar); },
    /* 64 */ [](Ctx& c, const CPerson& p) { return AtThreshold(c, p, kIntelligence); },
    /* 65 */ [](Ctx& c, const CPerson& p) { return AtThreshold(c, p, kPolitics); },
    /* 66 */ [](Ctx& c, const CPerson& p) {
        // Compares the location code itself, so an officer away with a unit does not count even
        // when key 46 would give him this city. The lookup comes first so that a reference of -1
        // cannot match a location of -1.
        return B(CityById(c.db, c.st.refs.city) && p.Get(PersonField::location) == c.st.refs.city);
    },
    /* 67 */ [](Ctx& c, const CPerson& p) { return GetStipendSatisfaction(c.db, p, nullptr); },
    /* 68 */ [](Ctx& c, const CPerson& p) { return B(GetStipendSatisfaction(c.db, p, nullptr) == 2); },
    /* 69 */ [](Ctx&, const CPerson& p) { return p.Get(SignedView::stipend); },
    /* 70 */ [](Ctx& c, const CPerson& p) {
        // The deserved stipend comes back through the pointer. An officer paid exactly that amount
        // still gives 1; only a higher stipend gives 0.
        int32_t deserved = 0;
        ComputeDeservedStipend(c.db, p, &deserved, -1, 0);
        return B(p.Get(PersonField::stipend) <= deserved);
    },
    /* 71 */ [](Ctx&, const CPerson& p) { return B(p.Get(PersonField::district) != 127); },
    /* 72 */ [](Ctx&, const CPerson& p) { return BaseAbility(p, kLeadership) + BaseAbility(p, kIntelligence); },
    /* 73 */ [](Ctx&, const CPerson& p) { return RawAbility(p, kPolitics) + RawAbility(p, kIntelligence); },
    /* 74 */ [](Ctx& c, const CPerson& p) {
        const CPerson* r = RefPerson(c);
        // A kinship result of 1 is not enough, and without a reference officer the key is 0 for
        // everyone.
        return B(r && GetOfficerKinship(c.db, r->GetId(), p.GetId(), 1) >= 2);
    },
    /* 75 */ [](Ctx& c, const CPerson& p) {
        const CPerson* r = RefPerson(c);
        if (!r) return 0;
        const int32_t id = p.GetId();
        // Any one of the four ties to the reference officer is enough. All four are asked of the
        // reference officer, with the sorted officer's id as the argument.
        return B(r->IsParentOrChildOf(id) || r->IsSpouseOf(id) || r->IsSwornSiblingOf(id) || r->IsSameBloodline(id));
    },
    /* 76 */ [](Ctx& c, const CPerson& p) {
        const CPerson* r = RefPerson(c);
        // The direction matters: this asks whether the reference officer likes the sorted one, not
        // the reverse.
        return B(r && r->Likes(p.GetId()));
    },
    /* 77 */ [](Ctx&, const CPerson& p) { return p.GetLifespanYear(); },
    /* 78 */ [](Ctx& c, const CPerson& p) {
        const int32_t d = c.st.refs.district;
        const CDistrict* district = d >= 0 ? c.db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
        if (!district) return 0;
        // The force's skills are the same for every officer of one sort: collected once.
        SortKeyCache local;
        // Without a shared cache the empty local one is used, so the skills are collected again
        // for each officer and the code below stays the same in both cases.
        SortKeyCache& cache = c.cache ? *c.cache : local;
        // The flag does not record which district the skills came from. A cache must therefore not
        // be kept when the reference district changes, or the new district would be judged by the
        // old one's skills.
        if (!cache.forceSkillsReady) {
            cache.forceSkills.fill(0);
            district->CollectForceSkills(cache.forceSkills);
            cache.forceSkillsReady = true;
        }
        return B(CDistrict::IsSuitableViceroyGiven(p, cache.forceSkills));
    },
    /* 79 */ [](Ctx& c, const CPerson& p) { return B(CountOwnedTreasures(c, p) > 0); },
    /* 80 */ [](Ctx& c, const CPerson& p) { return CountOwnedTreasures(c, p); },
    /* 81 */ [](Ctx& c, const CPerson& p) { return B(HasUnappearedChild(c, p)); },
    /* 82 */ [](Ctx&, const CPerson& p) {
        const CGunzei* g = p.GetGunzei();
        // Belonging to the CGunzei record is not enough; its leader field must name this officer.
        return B(g && g->Get(GunzeiField::leaderId) == p.GetId());
    },
    /* 83 */ [](Ctx&, const CPerson& p) { return B(p.IsNotable()); },
    /* 84 */ [](Ctx&, const CPerson& p) { return p.GetMaxRawAbility() - p.Get(SignedView::stipend) / GetAdjustParamDivisor(295); },
    /* 85 */ [](Ctx& c, const CPerson& p) { return c.st.personKeyFunction ? c.st.personKeyFunction(p) : 0; },
    /* 86 */ [](Ctx&, const CPerson& p) { return p.Get(PersonField::serviceStartYear); },
    /* 87 */ [](Ctx& c, const CPerson& p) { return AppointmentScore(c, p); },
    /* 88 */ [](Ctx& c, const CPerson& p) { return B(HasSecretPlanAptitude(c.db, p)); },
    /* 89 */ [](Ctx& c, const CPerson& p) { return CountCategory2Plans(c, p); },
    /* 90 */ [](Ctx&, const CPerson& p) {
        return B(TacticIn(p.Get(PersonField::tactic), {1, 53, 55, 57, 58, 61, 62, 64, 66, 70, 76}));
    },
    /* 91 */ [](Ctx& c, const CPerson& p) { return StrengthScore(c, p); },
};

// --- force keys ----------------------------------------------------------------------------------

int32_t ForceKey(Ctx& c, const CForce& f, int32_t key) {
    const int32_t id = f.Get(ForceField::id);
    // A player's force gives -1 and any other 0, so ascending order puts player forces first.
    // Officer key 43 uses 1 and 0 instead, which needs the opposite direction for the same effect.
    const int32_t player = f.Get(ForceField::isPlayer) != 0 ? -1 : 0;
    const CPerson* ruler = PersonById(c.db, f.Get(ForceField::ruler));
    switch (key) {
        case 0: return id;
        case 1: return player;
        // In game phase 0 every force gives 0, so this key separates nobody and the next key or
        // the input order decides. In other phases it equals key 1.
        case 2: return c.db.GetProgress(ProgressField::gamePhase) == 0 ? 0 : player;
        case 3: return ForceLevel(c.db, f);
        case 4: return ForceTotalTroops(c.db, id);
        case 5: return Read(c.st.forceScoreA, id);
        case 6: return Read(c.st.forceScoreB, id);
        case 7: {
            const CPerson* r = RefPerson(c);
            return B(r && r->Likes(f.Get(ForceField::ruler)));
        }
        case 8: {
            const CPerson* r = RefPerson(c);
            // When the reference officer or the force's ruler is missing, the distance counts as
            // 149.
            return r && ruler ? r->GetCompatibilityDistance(*ruler) : 149;
        }
        // Measured from the ruler's city to the list reference city, which has its own setter and
        // is not the reference city that the city keys use. A force without a ruler passes -1 as
        // the starting city.
        case 9: return TransportTurnsFromTable(c.db, ruler ? ruler->GetCityId() : -1, c.st.refs.listCity, 0);
        case 10: return GetForceAiLevel(c.db, id);
        case 11: return f.Get(SignedView::hisakuTurns);
        default: return 0;
    }
}

// --- city keys ----------------------------------------------------------------------------------

template <class Fn>
void ForEachNeighbour(CGameData& db, const CCity& city, Fn&& fn) {
    // Slots that name no city are skipped, so the callback gets a real record each time. Its
    // result is ignored and it cannot end the loop early.
    for (int i = 0; i < CityField::neighbours.count; ++i)
        if (const CCity* n = CityById(db, city.Get(CityField::neighbours, i))) fn(*n);
}

// A table that was not supplied, or a city outside 0 to 39, reads as 0. Key 12 relies on this.
int32_t AiTable(const int32_t* table, int32_t city) { return table && city >= 0 && city < 40 ? table[city] : 0; }

int32_t CityKey(Ctx& c, CCity& city, int32_t key) {
    CGameData& db = c.db;
    const int32_t id = city.Get(CityField::id);
    const int32_t force = city.GetForceId();
    const int32_t type = city.Get(CityField::cityType);
    // Null when no reference city is set. Keys 28, 30, 31 and 33 to 35 then give 0 for every city
    // and leave the order alone.
    const CCity* ref = CityById(db, c.st.refs.city);
    switch (key) {
        case 0: return id;
        case 1: return B(CityFindEmptyFacilitySlot(db, city, nullptr));
        case 2: return B(type == 0);
        // The key number encodes the city type: key 3 tests type 1 and key 6 tests type 4.
        case 3: case 4: case 5: case 6: return B(type == key - 2);
        case 7: return B(type == 4 || type == 5);
        case 8: case 9: {
            int32_t front = 0, effective = 0;
            // One call fills both results. Key 8 reads the first and key 9 the second, and each
            // gives 1 when its value is 0, meaning that nothing was reported.
            CityFindHostileNeighbour(db, city, &front, &effective);
            return B((key == 8 ? front : effective) == 0);
        }
        case 10: {
            bool any = false;
            // Looks one step further out than key 8: each neighbour is asked about its own hostile
            // neighbours, and one non-zero first result among them is enough for 1.
            ForEachNeighbour(db, city, [&](const CCity& n) {
                int32_t front = 0;
                int32_t effective = 0;
                CityFindHostileNeighbour(db, n, &front, &effective);
                any = any || front != 0;
            });
            return B(any);
        }
        case 11: return AiTable(c.st.aiCityTableA, id);
        case 12:
            // Wants a city that has 0 in tables A and B but something in C. Without table C the
            // key is 0 for every city, while a missing A or B counts as 0 and lets its test pass.
            return B(AiTable(c.st.aiCityTableA, id) == 0 && AiTable(c.st.aiCityTableB, id) == 0 &&
                     AiTable(c.st.aiCityTableC, id) != 0);
        case 13: return ListCityOfficers(db, city.GetId(), {}, 0, 0, 0);
        case 14: return city.Get(CityField::troops);
        case 15: return city.Get(CityField::catapults);
        case 16: return city.Get(Bits(32, 21, 31).Signed());
        case 17: {
            const CForce* own = ForceById(db, force);
            if (!own) return 0;
            int32_t n = 0;
            ForEachNeighbour(db, city, [&](const CCity& nb) {
                const int32_t nf = nb.GetForceId();
                // A neighbour counts when it has no valid force or when this city's force can
                // target its owner. One unowned neighbour and one targetable neighbour give 2.
                if (!ForceById(db, nf) || own->CanTargetForce(nf)) ++n;
            });
            return n;
        }
        case 20: return CityCountFacilitiesOfKind(db, city, 5, 0);
        case 21: {
            int32_t sum = 0;
            // Facilities are numbered city id * kHouseSlotsPerCity + slot. The limit keeps a
            // larger slot count from running on into the facilities of the next city.
            const int32_t slots = std::min(city.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
            for (int32_t s = 0; s < slots; ++s)
                if (const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(id * kHouseSlotsPerCity + s));
                    h && !h->IsEmpty() && h->GetHouseKind() == 5)
                    sum += h->GetBaseLevel();
            return sum;
        }
        case 22: case 23: {
            const int32_t slots = city.Get(CityField::facilitySlotCount);
            // The one difference from key 22: with two or more facilities of kind 5, counted with
            // 1 as the last argument, the city scores its whole slot count. With 8 slots and 3
            // empty, it gives 8 where key 22 gives 3.
            if (key == 23 && CityCountFacilitiesOfKind(db, city, 5, 1) >= 2) return slots;
            int32_t empty = 0;
            for (int32_t s = 0; s < std::min(slots, kHouseSlotsPerCity); ++s)
                if (const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(id * kHouseSlotsPerCity + s));
                    h && h->IsEmpty())
                    ++empty;
            return empty;
        }
        // A province seat gives -1, so seats come first in ascending order.
        case 24: return city.Get(CityField::isProvinceSeat) != 0 ? -1 : 0;
        case 25: return B(CityIsRulerSeat(db, city));
        case 26: return B(city.IsCutOff() == 0);
        case 27: return force;
        case 28: return B(ref && c.st.refs.city == id);
        case 29: return Read(c.st.cityScore, id);
        case 30: return B(ref && ref->GetForceId() == force);
        case 31: return B(ref && ref->Get(CityField::district) == city.Get(CityField::district));
        case 32: {
            const int32_t d = c.st.refs.district;
            // Compares with the reference district itself, whereas key 31 compares with the
            // district of the reference city. The record must exist, so an unknown district
            // matches no city.
            return B(d >= 0 && db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) &&
                     city.Get(CityField::district) == d);
        }
        case 33: {
            if (!ref) return 0;
            // A negative route distance becomes the none value, so in ascending order such cities
            // follow those with a known distance instead of leading the list.
            const int32_t v = ref->GetRouteDistance(id);
            return v < 0 ? kNone : v;
        }
        case 34: return ref ? ref->GetDistance(id) : 0;
        case 35: {
            if (!ref) return 0;
            // Both accepted distances are named, since a test for "at most 1" would also accept a
            // negative distance as near.
            const int32_t v = ref->GetDistance(id);
            return B(v == 0 || v == 1);
        }
        case 36: return B(CityIsPlayerCity(db, city));
        // Exactly 10000 troops still gives 0.
        case 37: return B(city.Get(CityField::troops) > 10000);
        case 38: {
            int32_t n = 0;
            // Cities without a force are left out first; otherwise an unowned city would count its
            // unowned neighbours as its own side, both having a negative force id. Key 42 keeps
            // the same guard.
            if (force >= 0) ForEachNeighbour(db, city, [&](const CCity& nb) { n += B(nb.GetForceId() == force); });
            return n;
        }
        case 39: return CityDefencePercent(db, city);
        case 40: {
            const int32_t d = city.Get(CityField::district);
            const CDistrict* district = d >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
            return B(district && district->IsLedByRuler());
        }
        case 41: {
            // Gives 1 for a city next to the target of a request: some force must have the
            // reference force in its request field, and the neighbour list of its requested target
            // city must contain this city.
            const int32_t rf = c.st.refs.force;
            if (rf < 0 || !ForceById(db, rf)) return 0;
            for (uint32_t f = 0; f < 40; ++f) {
                const CForce* other = db.GetForceElement().GetForce(f);
                if (!other || other->GetState(ForceStateField::requestForce) != rf) continue;
                const CCity* target = CityById(db, other->GetState(ForceStateField::requestTargetCity));
                if (!target) continue;
                // Searches the target's list for this city's id. A plain loop is used because the
                // first match settles the key and ends the search over all forces.
                for (int i = 0; i < CityField::neighbours.count; ++i)
                    if (target->Get(CityField::neighbours, i) == id) return 1;
            }
            return 0;
        }
        case 42: {
            int32_t best = 0;
            if (force >= 0)
                ForEachNeighbour(db, city, [&](const CCity& nb) {
                    // The largest garrison next door on the same side; the city's own troops do
                    // not count. Neighbours of its force with 3000 and 12000 give 12000, and none
                    // at all gives 0.
                    if (nb.GetForceId() == force) best = std::max(best, nb.Get(CityField::troops));
                });
            return best;
        }
        default: return 0;  // 18, 19 and keys 43 and above
    }
}

// --- facility, secret-plan and the smaller families ---------------------------------------------

int32_t HouseKey(Ctx& c, const CHouse& h, int32_t key) {
    const int32_t slot = h.Get(HouseField::slotIndex);
    // Indexed by key minus 6. The order does not follow the kind numbers, so key 9 tests kind 4
    // and key 13 tests kind 3.
    static constexpr int32_t kKindOfKey[8] = {0, 1, 2, 4, 6, 5, 7, 3};  // keys 6-13
    const CPerson* worker = PersonById(c.db, h.WorkerId());
    switch (key) {
        case 0: return slot;
        case 1: {
            // The same two commands as officer key 39, read from the unit of the officer working
            // here. A facility without a worker gives 0.
            const int32_t cmd = worker ? UnitCommand(*worker) : -1;
            return B(cmd == 5 || cmd == 6);
        }
        case 2: return B(worker != nullptr);
        case 3: {
            const int32_t d = h.Get(SignedView::houseDesign);
            // A facility without a design counts as 40, which puts it after designs 0 to 39 in
            // ascending order; a plain -1 would put it first.
            return d == -1 ? 40 : d;
        }
        case 5: return h.GetLevel();
        case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
            return B(!h.IsEmpty() && h.GetHouseKind() == kKindOfKey[key - 6]);
        case 14: return B(h.GetLevel() == 1);
        case 15: return B(HouseActive(h));
        case 17: return Read(c.st.houseScoreA, slot);
        case 18: return Read(c.st.houseScoreB, slot);
        default: return 0;  // key 4 names a record the facility sort never sets
    }
}

int32_t HisakuKey(Ctx& c, const CHisaku& h, int32_t key) {
    const int32_t id = h.Get(HisakuField::id);
    switch (key) {
        case 0: return id;
        case 2: return h.Get(SignedView::hisakuByte110);
        case 3: return h.Get(SignedView::hisakuByte111);
        case 4: return h.Get(SignedView::hisakuByte112);
        case 5: return Read(c.st.hisakuScore, id);
        case 6: return h.Get(SignedView::hisakuCost);
        case 7: return B(id == 23);
        case 8: return B(id == 22);
        case 9: return B(id == 24);
        // Key 1 ends here too, so sorting by it keeps the input order.
        default: return 0;
    }
}

int32_t ActionUnitKey(Ctx& c, const CActionUnit& u, int32_t key) {
    switch (key) {
        case 0: return u.Get(ActionUnitField::id);
        case 1: return u.GetExecutionGroup();
        case 2: return u.Get(SignedView::unitHomeCity);
        // Reads what FillActionUnitStaffValues stored. It must have run for these units
        // beforehand, or the key sorts by values left from an earlier list.
        case 3: return Read(c.st.actionUnitStaff, u.GetIndex());
        case 4: return B(u.HasRulerMember());
        default: return 0;
    }
}

}  // namespace

// Hands out the live state, not a copy, so a write through it affects the next key evaluation at
// once.
SortState& GetSortState() { return g_state; }
// Puts everything back to its defaults in one step: score tables, references, the key function and
// the work table pointers.
void ResetSortState() { g_state = SortState{}; }

int32_t SetPersonSortKey(int32_t value, int32_t person) {
    // Records that the table may hold something other than 0, which lets ClearPersonSortKeys skip
    // its work. Scores written past this setter, straight into the table, would not raise the flag
    // and could survive a clear.
    if (value != 0) g_state.personScoreAUsed = true;
    return Store(g_state.personScoreA, person, value);
}
void ClearPersonSortKeys() {
    if (!g_state.personScoreAUsed) return;  // every entry is 0 already
    g_state.personScoreA.fill(0);
    g_state.personScoreAUsed = false;
}
// The second score has no flag and is not touched by ClearPersonSortKeys. Its entries stay until
// they are overwritten or the whole state is reset.
int32_t SetPersonSortKeyB(int32_t value, int32_t person) { return Store(g_state.personScoreB, person, value); }
int32_t SetSortReferencePerson(int32_t person) { return g_state.refs.person = person; }
int32_t SetForceSortKey(int32_t value, int32_t force) { return Store(g_state.forceScoreA, force, value); }
int32_t SetForceSortKeyB(int32_t value, int32_t force) { return Store(g_state.forceScoreB, force, value); }
int32_t SetForeignForceSortKeyA(int32_t value, int32_t tribe) { return Store(g_state.foreignScoreA, tribe, value); }
int32_t SetForeignForceSortKeyB(int32_t value, int32_t tribe) { return Store(g_state.foreignScoreB, tribe, value); }
int32_t SetCitySortKey(int32_t value, int32_t city) { return Store(g_state.cityScore, city, value); }
int32_t SetHouseSortKeyA(int32_t value, int32_t slot) { return Store(g_state.houseScoreA, slot, value); }
int32_t SetHouseSortKeyB(int32_t value, int32_t slot) { return Store(g_state.houseScoreB, slot, value); }
int32_t SetHisakuSortKey(int32_t value, int32_t plan) { return Store(g_state.hisakuScore, plan, value); }
// Stored without a check. The city keys look the id up when they run, so a negative id works as
// "no reference city".
void SetSortReferenceCity(int32_t city) { g_state.refs.city = city; }
void SetSortReferenceForce(int32_t force) { g_state.refs.force = force; }
void SetSortReferenceDistrict(int32_t district) { g_state.refs.district = district; }
void SetSortReferenceTechnology(int32_t technique) { g_state.refs.technology = technique; }
void SetListReferenceCity(int32_t city) { g_state.refs.listCity = city; }
// Stays in place for later sorts until replaced. With null, officer key 85 gives 0 for everyone.
void SetPersonSortKeyFunction(PersonSortKeyFunction fn) { g_state.personKeyFunction = fn; }
// Keeps only the addresses, so the three arrays must stay alive and in place for as long as city
// keys 11 and 12 may run. A later change to their contents is seen by those keys. A span that does
// not hold exactly 40 values drops its table, so passing empty spans detaches all three.
void SetAiCityWorkTables(std::span<const int32_t> a, std::span<const int32_t> b, std::span<const int32_t> c) {
    g_state.aiCityTableA = a.size() == 40 ? a.data() : nullptr;
    g_state.aiCityTableB = b.size() == 40 ? b.data() : nullptr;
    g_state.aiCityTableC = c.size() == 40 ? c.data() : nullptr;
}

// Tells a caller when the number is useless: the officer reading evaluates to 0 for everyone, and
// the names must be compared as text instead.
bool IsTextSortKey(SortFamily family, int32_t key) {
    return family == SortFamily::Person && key == kPersonKeyReading;
}

// Officer key 50 goes through this function too, so both ways of asking for the grade give the
// same number.
int32_t PersonGradeSortValue(const CPerson& p) { return p.Get(SignedView::grade); }

int32_t EvaluateSortKey(CGameData& db, SortFamily family, int32_t id, int32_t key, const PersonKeyArgs& args,
                        SortKeyCache* cache) {
    Ctx c{db, g_state, args, cache};
    const uint32_t uid = static_cast<uint32_t>(id);
    // Answers before any lookup, as uid would be a huge index for a negative id. Cities use 0 for
    // a missing record and the other families the none value, which matches what the cases below
    // return when no record is found.
    if (id < 0) return family == SortFamily::City ? 0 : kNone;
    switch (family) {
        case SortFamily::Person: {
            const CPerson* p = db.GetPersonElement().GetPerson(uid);
            if (!p) return kNone;
            // The range check protects the table access. An unknown officer key gives the none
            // value, whereas the other families fall back to a fixed number of their own, 0 or 37.
            return key >= 0 && key < kPersonSortKeyCount ? kPersonKeys[key](c, *p) : kNone;
        }
        case SortFamily::ActionUnit: {
            const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(uid);
            return u ? ActionUnitKey(c, *u, key) : kNone;
        }
        case SortFamily::Force: {
            const CForce* f = db.GetForceElement().GetForce(uid);
            // The record is used without the validity test of ForceById, so a force that is not
            // valid still gets its real key values.
            return f ? ForceKey(c, *f, key) : kNone;
        }
        case SortFamily::ForeignForce: {
            const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(uid);
            if (!f) return kNone;
            const int32_t tribe = f->Get(ForceField::id);
            switch (key) {
                case 0: return tribe;
                case 1: return ForeignerCanReachCity(db, *f, g_state.refs.listCity);
                case 2: return Read(g_state.foreignScoreA, tribe);
                case 3: return Read(g_state.foreignScoreB, tribe);
                default: return 0;
            }
        }
        case SortFamily::City: {
            CCity* city = db.GetCityElement().GetCity(uid);
            return city ? CityKey(c, *city, key) : 0;
        }
        case SortFamily::House: {
            const CHouse* h = db.GetHouseElement().GetHouse(uid);
            return h ? HouseKey(c, *h, key) : kNone;
        }
        case SortFamily::Hisaku: {
            const CHisaku* h = db.GetHisakuElement().GetHisaku(uid);
            return h ? HisakuKey(c, *h, key) : kNone;
        }
        case SortFamily::Item: {
            const CItem* it = db.GetItemElement().GetItem(uid);
            // A missing treasure gives the none value, while an unknown key on an existing one
            // gives 0.
            if (!it) return kNone;
            if (key == 0) return it->Get(ItemField::id);
            if (key == 1) return it->Get(SignedView::itemWord13);
            if (key == 2) return it->Get(SignedView::itemKind);
            return 0;
        }
        case SortFamily::Rank: {
            const CRank* r = db.GetRankElement().GetRank(uid);
            if (!r) return kNone;
            return key == 0 ? r->Get(SignedView::wholeWord0) : 0;
        }
        case SortFamily::CityTech: {
            const CCityTech* t = db.GetCityTechElement().GetCityTech(uid);
            if (!t) return kNone;
            if (key == 0) return t->Get(SignedView::cityTechFirstByte);
            if (key == 1) return t->Get(SignedView::cityTechByte204);
            return 0;
        }
        case SortFamily::CityTechEntity: {
            const CCityTechEntity* e = db.GetCityTechEntityElement().GetCityTechEntity(uid);
            if (!e) return kNone;
            const CCityTech* t = e->GetCityTech();
            // An entity without a technology record counts as 37 for every key, and so does an
            // unknown key. Only a missing entity gives the none value.
            if (!t) return 37;
            if (key == 0) return t->Get(SignedView::cityTechFirstByte);
            if (key == 1) return t->Get(SignedView::cityTechByte72);
            return 37;
        }
    }
    // Reached only with a family value outside the cases above, since each of them returns on
    // every path.
    return kNone;
}
