/*
 * Rates recruitment attempts, searches and possible defections from game records, and sets none of
 * those records itself. EvaluateRecruitChance is the centre: it asks for a refusal first, then for
 * an unconditional acceptance, and only then weighs a score against a seeded draw. Targets from a
 * foreign tribe skip RefusesRecruitment and are tested only against their own ruler.
 * SumStaffedKind4Facilities supplies the resistance of the target's city, which counts only for
 * targets of a regular force. The remaining functions are independent formulas and scans over
 * items and officers.
 */
#include "rules/officers/Recruitment.h"

#include <algorithm>
#include <cstdlib>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/core/IntSqrt.h"
#include "rules/officers/Kinship.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SmallRules.h"

using decision::FindCity;
using decision::FindForce;
using decision::FindOfficer;

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Sums run in 64 bits and are clamped here, so an extreme value sticks at the int32 limit instead
// of wrapping to the opposite sign.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The ruler of an officer's force, null when the force or its ruler is missing.
const CPerson* RulerOfForce(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f ? FindOfficer(db, f->Get(ForceField::ruler)) : nullptr;
}

// Gives -1 for an officer outside the tribes or a tribe without a valid record. A valid tribe may
// also store -1 as its ruler, so callers must test the result before using it.
int32_t ForeignRulerOf(CGameData& db, const CPerson& p) {
    const int32_t ff = p.GetForeignForceId();
    if (ff < 0 || ff >= kForeignTribeCount) return -1;
    const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(ff));
    return f && f->IsValid() ? f->Get(ForceField::ruler) : -1;
}

// The active plan of a force is plan 0 (the recruitment plan).
bool RunsPlanZero(CGameData& db, int32_t force) {
    // A missing force counts as not running the plan, which leaves the plain 100 percent factors
    // in force.
    const CForce* f = FindForce(db, force);
    return f && f->GetActiveHisaku() == 0;
}

}  // namespace

void SumStaffedKind4Facilities(CGameData& db, int32_t city, int32_t* outValue, int32_t* outSkilled) {
    int64_t value = 0;
    int64_t skilled = 0;
    if (const CCity* c = FindCity(db, city)) {
        // The clamp keeps the index below inside this city's block of house records, whatever the
        // stored count says.
        const int32_t slots = std::clamp(c->Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity + s));
            // A record whose own slot number belongs to another city is skipped, so it cannot be
            // counted here.
            if (!h || h->Get(HouseField::slotIndex) / kHouseSlotsPerCity != city) continue;
            if (h->GetHouseKind() != 4 || h->IsUnbuilt()) continue;
            const CPerson* officer = FindOfficer(db, h->WorkerId());
            if (!officer || !officer->GetActionUnit()) continue;
            const int64_t g = h->GetLevel();
            const int64_t v = GetOfficerFacilityValue(db, officer->GetId());
            // The floor of 1 makes every staffed facility count: value 60 at level 3 adds 60 x 4 /
            // 80 = 3, while value 10 at level 1 gives 20 / 80 = 0 and is raised to 1.
            value += std::max<int64_t>(1, v * (g + 1) / 80);
            if (decision::HasSkill(db, *officer, 19)) skilled += v + 20 * g;
        }
    }
    if (outValue) *outValue = Saturate(value);
    if (outSkilled) *outSkilled = Saturate(skilled);
}

int32_t AcceptsUnconditionally(CGameData& db, int32_t recruiter, int32_t target) {
    const CPerson* r = FindOfficer(db, recruiter);
    const CPerson* t = FindOfficer(db, target);
    if (!r || !t) return 0;
    const CPerson* ruler = RulerOfForce(db, r->GetForceId());
    if (!ruler) return 0;
    if (t->Likes(ruler->GetId())) return 1;
    const int32_t k = GetOfficerKinship(db, target, ruler->GetId(), 0);
    // Only kinship results 2 to 4 count; 0, 1 and anything above 4 do not bind the target.
    return k >= 2 && k <= 4 ? 1 : 0;
}

// The target comes first here, while AcceptsUnconditionally takes the recruiter first; both are
// plain integers, so a swap compiles silently. Missing records of the target or the recruiter's
// force count as a refusal.
int32_t RefusesRecruitment(CGameData& db, int32_t target, int32_t recruiter) {
    const CPerson* r = FindOfficer(db, recruiter);
    const CPerson* t = FindOfficer(db, target);
    if (!t) return 1;
    const int32_t f1 = r ? r->GetForceId() : -1;
    const CForce* force1 = FindForce(db, f1);
    if (!force1) return 1;
    const CPerson* ruler1 = FindOfficer(db, force1->Get(ForceField::ruler));
    if (ruler1 && t->Dislikes(ruler1->GetId())) return 1;
    if (t->Get(PersonField::refusedForce) == f1) return 1;
    const CPerson* ownRuler = RulerOfForce(db, t->GetForceId());
    if (ownRuler && t->Likes(ownRuler->GetId())) return 1;
    // A free officer turns down a distant ruler only while that ruler's force is below the level
    // in parameter 299; a stronger force gets past this rule.
    if (t->IsFree() && ruler1 && t->GetCompatibilityDistance(*ruler1) >= P(298) &&
        decision::ForceLevel(db, f1) < P(299))
        return 1;
    if (!FindForce(db, t->GetForceId())) return 0;
    // Loyalty 60 with honour 30 makes 90 and leaves the matter open; a sum of exactly 100 already
    // refuses.
    return t->Get(PersonField::loyalty) + t->Get(PersonField::honour) < 100 ? 0 : 1;
}

// Refusal is tested before acceptance, so a target who likes the recruiter's ruler still refuses
// if any refusal rule holds. Each exit writes the score, through a local sink when the caller
// passes null.
int32_t EvaluateRecruitChance(CGameData& db, int32_t recruiter, int32_t target, int32_t* outScore,
                              const CHouseDesign* design, int32_t searching) {
    int32_t scoreSink = 0;
    int32_t& score = outScore ? *outScore : scoreSink;
    const CPerson* r = FindOfficer(db, recruiter);
    const CPerson* t = FindOfficer(db, target);
    if (!r || !t) {
        score = kRecruitCertainRefusal;
        return 0;
    }
    // 1. Forces and the target's city.
    const int32_t f1 = r->GetForceId();
    const int32_t f2 = t->GetForceId();
    const CCity* targetCity = FindCity(db, t->GetCityId());
    const int32_t cityForce = targetCity ? targetCity->GetForceId() : -1;

    // 2. Refusal.
    const int32_t tribe = t->GetForeignForceId();
    const bool foreign = tribe >= 0 && tribe < kForeignTribeCount;
    int32_t staffed = 0;
    bool refused = false;
    if (foreign) {
        const int32_t tribeRuler = ForeignRulerOf(db, *t);
        refused = tribeRuler >= 0 && t->Likes(tribeRuler);
    } else {
        SumStaffedKind4Facilities(db, targetCity ? targetCity->GetId() : -1, &staffed, nullptr);
        refused = RefusesRecruitment(db, target, recruiter) != 0;
    }
    if (refused) {
        score = kRecruitCertainRefusal;
        return 0;
    }
    // 3. Certain acceptance.
    if (AcceptsUnconditionally(db, recruiter, target)) {
        score = kRecruitCertainAcceptance;
        return 1;
    }

    // 4. Values.
    const CHouseDesign* statDesign = design ? design : db.GetHouseDesignElement().GetByKindAndLevel(1, 6);
    int64_t v = statDesign ? GetOfficerStatValue(*r, *statDesign) : 0;
    // These are floors, not fixed values: a better stat value stays. Officer 417 gets 100 even
    // when he is also a ruler.
    if (recruiter == 417) v = std::max<int64_t>(v, 100);
    else if (r->IsRuler()) v = std::max<int64_t>(v, 70);

    // Plan 0 changes three things: it scales the distance and the facility resistance by
    // percentages and adds a flat bonus to the score.
    const bool planZero = RunsPlanZero(db, f1);
    const int64_t d = planZero ? P(795) : 100;
    // Without a ruler of the recruiter's force no distance can be measured: 0.
    const CPerson* ruler1 = RulerOfForce(db, f1);
    const int64_t e = ruler1 ? static_cast<int64_t>(t->GetCompatibilityDistance(*ruler1)) * d / 100 : 0;

    int64_t l = 1;
    if (design) {
        l = design->Get(HouseDesignField::level);
    } else {
        const int32_t slot = r->Get(PersonField::house);
        const CHouse* own = slot >= 0 && slot < static_cast<int32_t>(CHouseElement::kCapacity)
                                ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(slot))
                                : nullptr;
        if (own && !own->IsEmpty() && own->GetLevel() > 0) l = own->GetLevel();
    }
    const int64_t g = decision::ForceLevel(db, f1);
    const int64_t h = planZero ? P(796) : 100;
    const int64_t w = std::max<int64_t>(1, h * staffed / 100);
    // This percentage weights the distance penalty. It drops to 0 when the target is in a city of
    // the recruiter's own force, unless a search found him, which uses its own parameter.
    const int64_t j = searching ? P(374) : (cityForce >= 0 && cityForce == f1 ? 0 : P(393));
    const CPerson* ruler2 = RulerOfForce(db, f2);
    const int64_t k =
        ruler2 ? GetCompatibilityGap(t->Get(PersonField::compatibility), ruler2->Get(PersonField::compatibility)) : 0;
    const int64_t pBonus = t->IsPrisoner() ? 10 : 0;
    const int64_t m0 = planZero ? P(797) : 0;
    // The seed takes the recruiter's district, not his id, so two recruiters of one district face
    // the same draw for a target and differ only by score.
    const int32_t draw = SeededRandom(db, 99, target, r->Get(PersonField::district), 0, 0);

    // 5. Score.
    int64_t m = 0;
    if (foreign) {
        m = m0 + (3 * v - 99) / 2 - e * j / 100 + std::min<int64_t>(g / 50, 20) + l + pBonus;
    } else if (FindForce(db, f2)) {
        const int64_t s = t->Get(PersonField::loyalty);
        const int64_t q = t->Get(PersonField::honour);
        // With no plan, k 10, e 24, loyalty 50, honour 10, v 70, w 1 and l 1, the terms are -2 -
        // 54 + 42 - 1 + 1 + 30 = 16, so a draw below 16 wins him.
        m = m0 + (std::min<int64_t>(k, 50) - std::min<int64_t>(e, 50)) / 7 - s * ((3 * q - 12) / 2 + 100) / 100 +
            std::max<int64_t>(v, 30) * 3 / 5 - w + l + pBonus + 30;
    } else {
        // Only this part is held to 0..100; the distance is subtracted again in full afterwards,
        // so the final score can be negative.
        const int64_t o = std::clamp<int64_t>((3 * v - 99) / 2 - e * j / 100 + l + pBonus, 0, 100);
        m = m0 + std::min<int64_t>(g / 250, 20) + o - e;
    }
    score = Saturate(m);
    return draw < m ? 1 : 0;
}

// The floors of 50 and 5 give at least 50 x 22 / 30 = 36, even without a searcher. Value 70 with 5
// hidden officers gives 98 x 22 / 30 = 71.
int32_t GetDiscoveryChance(CGameData& db, int32_t hiddenCount, int32_t searcher) {
    const CPerson* s = FindOfficer(db, searcher);
    const int64_t h = std::max<int64_t>(s ? GetOfficerFacilityValue(db, s->GetId()) : 0, 50);
    const int64_t n = std::max<int64_t>(hiddenCount, 5);
    return static_cast<int32_t>(std::min<int64_t>(100, (h * h / 50) * (3 * n + 7) / 30));
}

int32_t GetItemFindChance(CGameData& db, int32_t searcher, int32_t item) {
    const CPerson* s = FindOfficer(db, searcher);
    const CItem* t = item >= 0 && item < 300 ? db.GetItemElement().GetItem(static_cast<uint32_t>(item)) : nullptr;
    if (!s || !t) return 0;
    // The sign of the item's value is ignored and anything beyond 50 adds nothing. Value 40 and
    // ability 70 give 98 x 20 / 70 = 28.
    const int64_t k = std::min<int64_t>(std::llabs(static_cast<int64_t>(t->Get(ItemField::value))), 50);
    const int64_t i = decision::Ability(db, *s, 2);
    const int64_t root = IntSqrt(static_cast<int32_t>(10 * k));
    return static_cast<int32_t>(std::clamp<int64_t>((i * i / 50) * root / 70, INT32_MIN, 100));
}

int32_t ListUnownedItemsInCity(CGameData& db, std::span<int32_t> out, int32_t city) {
    int32_t n = 0;
    if (city < 0 || city >= kCityCount) return 0;
    // A full output ends the scan, so a result equal to out.size() may mean that more items
    // remain.
    for (uint32_t id = 0; id < 300 && static_cast<std::size_t>(n) < out.size(); ++id) {
        const CItem* t = db.GetItemElement().GetItem(id);
        if (!t || !t->IsValid() || t->Get(ItemField::state) != 0) continue;
        if (t->Get(ItemField::cityId) != city || t->GetOwnerId() != -1) continue;
        out[static_cast<std::size_t>(n++)] = static_cast<int32_t>(id);
    }
    return n;
}

int32_t ListSingleCity(int32_t city, std::span<int32_t> out) {
    if (out.empty()) return 0;
    out[0] = city;
    return 1;
}

int32_t FindDefectionCandidate(CGameData& db, int32_t force) {
    const CPerson* ruler = RulerOfForce(db, force);
    if (!ruler) return -1;
    const int32_t limit = P(379);
    for (uint32_t i = 0; i < CPersonElement::kCapacity; ++i) {
        const CPerson* p = db.GetPersonElement().GetPerson(i);
        if (!p || !p->IsServing() || p->IsRuler()) continue;
        const int32_t own = p->GetForceId();
        // Officers whose force has no record are passed over too, since there is no force to win
        // them from.
        if (own == force || !FindForce(db, own)) continue;
        if (p->GetCompatibilityDistance(*ruler) > limit || ruler->Dislikes(p->GetId())) continue;
        if (GetRulerKinship(db, p->GetId()) != 0) continue;
        return p->GetId();
    }
    return -1;
}
