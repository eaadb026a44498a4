/*
 * Answers questions about single officers, facilities and cities from their records and the
 * adjustment parameters. Nothing is stored here: results leave through return values and optional
 * out pointers. StipendSatisfaction rests on DeservedStipend, and CountAvailableCityOfficers on
 * OfficerAvailable, so a change to either base rule moves the dependent result too.
 */
#include "rules/SortKeyQueries.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/Kinship.h"
#include "rules/SharedQueries.h"

namespace SortQuery {
namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

int32_t Clamp64(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

const CForce* ValidForce(CGameData& db, int32_t id) {
    // Tested before the cast, which would turn a negative id into a huge unsigned one.
    if (id < 0) return nullptr;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

}  // namespace

// --- officer values ---------------------------------------------------------------------

bool DeservedStipend(CGameData& db, const CPerson& p, int32_t force, int32_t flag, int32_t* out) {
    const int32_t me = p.GetId();
    const int32_t own = p.GetForceId();
    bool kin = false;
    if (force >= 0) {
        const CForce* f = ValidForce(db, force);
        const int32_t ruler = f ? f->Get(ForceField::ruler) : -1;
        // With a force given, kinship is measured to that force's ruler, otherwise to the
        // officer's present ruler.
        kin = GetOfficerKinship(db, me, ruler, 0) >= 2;
    } else if (own >= 0) {
        kin = GetOfficerKinship(db, me, p.GetRulerId(), 1) >= 2;
    }
    bool eligible = true;
    // In his own force the ruler and his kin are not eligible, while an officer without a force
    // is. For a named force just the kinship counts.
    if (force < 0) eligible = !(own >= 0 && (p.GetRulerId() == me || kin));
    else eligible = !kin;

    int64_t m = 0;
    for (int t = 0; t < 4; ++t) m = std::max<int64_t>(m, p.GetRawAbility(t));
    const int64_t y = p.GetYearsOfService();
    const int64_t c = own >= 0 ? CountForceCities(db, own) : 1;
    // A zero here makes the stipend 0 for an ineligible officer; a non-zero flag asks for the
    // amount anyway. The return value reports eligibility in both cases.
    const int64_t d = (flag != 0 || eligible) ? 1 : 0;
    const int64_t div = std::max(P(294), 1);
    // In his own force service years raise the stipend up to a limit set by its city count; for
    // another force that city term applies directly. With parameters 291 to 294 at 10, 5, 20 and
    // 100, a best ability of 80, 6 years and 3 cities give min(30, 60) / 10 = 3, then 80 x 13 /
    // 100 = 10.
    int64_t v = 0;
    if (own >= 0 && (force < 0 || force == own))
        v = m * (P(291) + std::min(y * P(292), c * P(293)) / 10) / div;
    else
        v = m * (P(291) + c * P(293) / 10) / div;
    // The value counts as at least 1 before it is multiplied by the step size, and parameter 297
    // caps the product.
    if (out) *out = Clamp64(std::min<int64_t>(P(295) * std::max<int64_t>(v, 1) * d, P(297)));
    return eligible;
}

int32_t StipendSatisfaction(CGameData& db, const CPerson& p, int32_t* steps) {
    int32_t s = 0;
    const bool eligible = DeservedStipend(db, p, -1, 0, &s);
    // Cleared before the early return, so a caller also reads 0 steps for the results -1 and 1.
    if (steps) *steps = 0;
    if (p.GetForceId() < 0 || !p.IsServing() || !eligible) return -1;
    const int64_t w = p.Get(PersonField::stipend);
    const int64_t step = std::max(P(295), 1);
    // With a step of 10, a deserved 100 against a paid 150 returns 0 with 5 steps. A gap smaller
    // than one step still returns 0 or 2, but with 0 steps.
    if (s < w) {
        if (steps) *steps = Clamp64((w - s) / step);
        return 0;
    }
    if (s == w) return 1;
    if (steps) *steps = Clamp64((s - w) / step);
    return 2;
}

int32_t OfficerStatValue(const CPerson& p, const CHouseDesign& design) {
    // Codes 4, 6 and 7 yield loyalty, troop type and tactic instead of an ability; code 5 has no
    // case and gives 0.
    switch (design.Get(HouseDesignField::relatedAbility)) {
        case 0: return p.GetLeadership();
        case 1: return p.GetWar();
        case 2: return p.GetIntelligence();
        case 3: return p.GetPolitics();
        case 4: return p.Get(PersonField::loyalty);
        case 6: return p.Get(PersonField::troopType);
        case 7: return p.Get(PersonField::tactic);
        default: return 0;  // negative: bit 18 set, no value
    }
}

bool HasTroopType12To17(const CPerson& p) {
    const int32_t t = p.Get(PersonField::troopType);
    return t >= 12 && t <= 17;
}

bool HasSecretPlanAptitude(CGameData& db, const CPerson& p) {
    if ((p.IsRuler() || p.HasSkill(18)) && (p.GetIntelligenceGrade() > 0 || p.HasSkill(19))) return true;
    // Failing the first test refuses nobody: a ruler without the intelligence grade or skill 19
    // can still pass through one of his plans.
    for (int i = 0; i < PersonField::hisaku.count; ++i) {
        const int32_t plan = p.Get(PersonField::hisaku, i);
        const CHisaku* h = plan >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
        if (h && h->Get(HisakuField::hisakuCategory) == 2) return true;
    }
    return false;
}

// --- districts and forces -------------------------------------------------------------------

bool SuitableViceroy(const std::array<uint8_t, 20>& forceSkills, const CPerson& p) {
    const int32_t lead = p.GetBaseLeadership(), war = p.GetBaseWar();
    const int32_t intel = p.GetBaseIntelligence(), pol = p.GetBasePolitics();
    // A base value of 80 in any of the four is enough, or 70 in politics or leadership. An officer
    // with war 79 and leadership 69 needs one of the skills below, unless his intelligence or
    // politics qualifies him.
    if (std::max(std::max(pol, intel), std::max(war, lead)) >= 80 || std::max(pol, lead) >= 70) return true;
    // Passes an officer who brings a skill that the force's array marks as 0.
    for (int s = 0; s < 20; ++s)
        if (forceSkills[static_cast<std::size_t>(s)] == 0 && p.HasSkill(s)) return true;
    return false;
}

// --- facilities ----------------------------------------------------------------------------------

bool HouseActive(const CHouse& h) { return !h.IsEmpty() && h.Get(HouseField::buildState) != 0; }

bool OfficerAvailable(CGameData& db, const CPerson* p, bool allowKind6, bool excludeKinds7And8, bool excludeKind3) {
    if (!p) return false;
    const int32_t code = p->Get(PersonField::location);
    // Must come before the next test, which accepts any place outside the action units and would
    // let army officers through.
    if (code >= PlaceCode::kArmy && code <= PlaceCode::kArmyLast) return false;
    if (code < PlaceCode::kActionUnit || code > PlaceCode::kActionUnitLast) return true;
    const CActionUnit* u =
        db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(code - PlaceCode::kActionUnit));
    // An action unit without a record gives -1, which none of the refusals match, so its officer
    // counts as available.
    const int32_t k = u ? u->GetCommand() : -1;
    if (k == 6 && !allowKind6) return false;
    // Commands 10 to 13 are refused whatever the flags say.
    if (k >= 10 && k <= 13) return false;
    if (excludeKinds7And8 && (k == 7 || k == 8)) return false;
    if (excludeKind3 && k == 3) return false;
    return true;
}

int32_t CountAvailableCityOfficers(CGameData& db, const CCity& city) {
    int32_t n = 0;
    const int32_t count = city.GetOfficerCount(CityOfficerList::Serving);
    for (int32_t i = 0; i < count; ++i)
        if (OfficerAvailable(db, city.GetOfficer(CityOfficerList::Serving, i), false, false, false)) ++n;
    return n;
}

}  // namespace SortQuery
