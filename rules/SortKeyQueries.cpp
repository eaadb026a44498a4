#include "rules/SortKeyQueries.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/Kinship.h"

namespace SortQuery {
namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

int32_t Clamp64(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

const CForce* ValidForce(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

CPerson* PersonById(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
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
        kin = GetOfficerKinship(db, me, ruler, 0) >= 2;
    } else if (own >= 0) {
        kin = GetOfficerKinship(db, me, p.GetRulerId(), 1) >= 2;
    }
    bool eligible = true;
    if (force < 0) eligible = !(own >= 0 && (p.GetRulerId() == me || kin));
    else eligible = !kin;

    int64_t m = 0;
    for (int t = 0; t < 4; ++t) m = std::max<int64_t>(m, p.GetRawAbility(t));
    const int64_t y = p.GetYearsOfService();
    int64_t c = own >= 0 ? ForceCityCount(db, own) : 1;
    const int64_t d = (flag != 0 || eligible) ? 1 : 0;
    const int64_t div = std::max(P(294), 1);
    int64_t v = 0;
    if (own >= 0 && (force < 0 || force == own))
        v = m * (P(291) + std::min(y * P(292), c * P(293)) / 10) / div;
    else
        v = m * (P(291) + c * P(293) / 10) / div;
    if (out) *out = Clamp64(std::min<int64_t>(P(295) * std::max<int64_t>(v, 1) * d, P(297)));
    return eligible;
}

int32_t StipendSatisfaction(CGameData& db, const CPerson& p, int32_t* steps) {
    int32_t s = 0;
    const bool eligible = DeservedStipend(db, p, -1, 0, &s);
    if (steps) *steps = 0;
    if (p.GetForceId() < 0 || !p.IsServing() || !eligible) return -1;
    const int64_t w = p.Get(PersonField::stipend);
    const int64_t step = std::max(P(295), 1);
    if (s < w) {
        if (steps) *steps = Clamp64((w - s) / step);
        return 0;
    }
    if (s == w) return 1;
    if (steps) *steps = Clamp64((s - w) / step);
    return 2;
}

int32_t OfficerStatValue(CGameData& db, const CPerson& p, const CHouseDesign& design) {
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
    if (std::max(std::max(pol, intel), std::max(war, lead)) >= 80 || std::max(pol, lead) >= 70) return true;
    for (int s = 0; s < 20; ++s)
        if (forceSkills[static_cast<std::size_t>(s)] == 0 && p.HasSkill(s)) return true;
    return false;
}

int32_t DistrictTotalTroops(CGameData& db, int32_t district, bool excludeWounded) {
    if (district < 0 || district >= 40) return 0;
    int64_t total = 0;
    CCityElement& cities = db.GetCityElement();
    for (int c = 0; c < kCityCount; ++c) {
        CCity* city = cities.GetCity(static_cast<uint32_t>(c));
        if (!city || city->Get(CityField::district) != district) continue;
        total += city->Get(CityField::troops) + city->GetPendingTroops();
        if (!excludeWounded) total += city->Get(CityField::wounded);
    }
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = armies.GetGunzei(a);
        if (!army || army->IsFree() || army->Get(GunzeiField::districtId) != district) continue;
        total += army->Get(GunzeiField::amount12);
        for (int s = 0; s < kArmyUnitSlots; ++s) {
            const int32_t unit = army->GetUnitId(s);
            const CButai* b = unit >= 0 ? db.GetButaiElement().GetButai(static_cast<uint32_t>(unit)) : nullptr;
            if (!b) continue;
            total += b->Get(ButaiField::troops);
            if (!excludeWounded) total += b->Get(ButaiField::wounded);
        }
    }
    return Clamp64(total);
}

int32_t ForceTotalTroops(CGameData& db, int32_t force) {
    if (!ValidForce(db, force)) return 0;
    int64_t total = 0;
    for (uint32_t d = 0; d < 40; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(d);
        if (district && district->IsValid() && district->Get(DistrictField::force) == force)
            total += DistrictTotalTroops(db, static_cast<int32_t>(d), false);
    }
    return Clamp64(total);
}

int32_t ForceCityCount(CGameData& db, int32_t force) {
    if (force < 0) return 0;
    int32_t n = 0;
    for (uint32_t c = 0; c < static_cast<uint32_t>(kCityCount); ++c) {
        const CCity* city = db.GetCityElement().GetCity(c);
        if (city && city->GetForceId() == force) ++n;
    }
    return n;
}

int32_t ForceLevel(CGameData& db, int32_t force) {
    const CForce* f = ValidForce(db, force);
    if (!f) return 0;
    int64_t treasure = 0;
    if (const CItem* it = db.GetItemElement().GetItem(178); it && it->Get(ItemField::ownerForceId) == force)
        treasure = it->Get(ItemField::effectValue);
    int64_t emperor = 0;
    if (const CPerson* e = PersonById(db, db.GetProgress(ProgressField::emperor)))
        if (const CCity* c = e->GetCity(); c && c->GetForceId() == force) emperor = 500;
    int64_t patrol = 0;
    int64_t honour = 0;
    for (int c = 0; c < kCityCount; ++c) {
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(c));
        if (!city || city->GetForceId() != force) continue;
        const int32_t slots = city->Get(CityField::facilitySlotCount);
        for (int32_t s = 0; s < slots && s < kHouseSlotsPerCity; ++s) {
            const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity + s));
            if (!h || h->IsEmpty() || h->Get(HouseField::buildState) == 0 || h->GetHouseKind() != 7) continue;
            if (PersonById(db, h->WorkerId())) patrol += h->GetLevel();
        }
        if (CanUseCityTech(db, c, 9)) ++honour;
    }
    const int64_t v = patrol * P(391) + f->Get(ForceField::credit) + honour * P(843) + emperor + treasure;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 9999));
}

int32_t TechniqueCost(CGameData& db, int32_t technique, int32_t force) {
    const CTechnology* t =
        technique >= 0 ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique)) : nullptr;
    if (!t) return 0;
    const CForce* f = ValidForce(db, force);
    const int32_t index = t->Get(TechnologyField::id);
    const int32_t level = f && index >= 0 && index <= 34 ? f->Get(ForceField::techLevels, index) : 0;
    const int64_t surcharge = level >= 0 && level <= 4 ? P(315 + level) : 0;
    return Clamp64(t->Get(TechnologyField::effectBase, 0) + surcharge);
}

// --- cities and facilities -----------------------------------------------------------------------

bool HouseActive(const CHouse& h) { return !h.IsEmpty() && h.Get(HouseField::buildState) != 0; }

namespace {
template <class Fn>
void ForEachFacility(CGameData& db, int32_t city, Fn&& fn) {
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return;
    const int32_t slots = std::min(c->Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s)
        if (const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity + s)))
            fn(*h, s);
}
}  // namespace

int32_t SumFacilityLevels(CGameData& db, int32_t city, int32_t kind, bool onlyFinished) {
    int32_t sum = 0;
    ForEachFacility(db, city, [&](const CHouse& h, int32_t) {
        if (h.IsEmpty() || h.GetHouseKind() != kind) return;
        if (onlyFinished && h.Get(HouseField::buildState) == 0) return;
        sum += h.GetLevel();
    });
    return sum;
}

int32_t CountFacilitiesOfKind(CGameData& db, int32_t city, int32_t kind, bool onlyFinished) {
    int32_t n = 0;
    ForEachFacility(db, city, [&](const CHouse& h, int32_t) {
        if (h.IsEmpty() || h.GetHouseKind() != kind) return;
        if (onlyFinished && h.Get(HouseField::buildState) == 0) return;
        ++n;
    });
    return n;
}

bool HasEmptyFacilitySlot(CGameData& db, int32_t city) {
    bool found = false;
    ForEachFacility(db, city, [&](const CHouse& h, int32_t) { found = found || h.IsEmpty(); });
    return found;
}

bool CanUseCityTech(CGameData& db, int32_t city, int32_t tech) {
    if (tech < 0 || tech >= kCityTechCount) return false;
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return false;
    bool listed = false;
    for (int i = 0; i < CityField::cityTechs.count; ++i) listed = listed || c->Get(CityField::cityTechs, i) == tech;
    const CCityTech* t = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
    if (!listed || !t) return false;
    for (int i = 0; i < CityTechField::requiredKinds.count; ++i) {
        const int32_t kind = t->Get(CityTechField::requiredKinds, i);
        if (kind == -1) continue;
        if (kind < 0 || kind > 7) return false;
        if (SumFacilityLevels(db, city, kind, true) < t->Get(CityTechField::requiredLevels, i)) return false;
    }
    const CForce* f = ValidForce(db, c->GetForceId());
    return f && !f->IsUnderHisaku(24);
}

void FindHostileNeighbour(CGameData& db, int32_t city, int32_t* front, int32_t* effectiveFront) {
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return;
    auto put = [&](int32_t a, int32_t b) {
        if (front) *front = a;
        if (effectiveFront) *effectiveFront = b;
    };
    if (c->Get(CityField::district) == FieldNoneValue(CityField::district)) return put(0, 0);
    const int32_t own = c->GetForceId();
    const CForce* force = ValidForce(db, own);
    if (!force) return;
    CCityElement& cities = db.GetCityElement();
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* n = cities.GetCity(static_cast<uint32_t>(c->Get(CityField::neighbours, i)));
        if (!n) continue;
        const int32_t nf = n->GetForceId();
        if (nf >= 0 && force->CanTargetForce(nf)) return put(1, 1);
    }
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* n = cities.GetCity(static_cast<uint32_t>(c->Get(CityField::neighbours, i)));
        if (!n) continue;
        const int32_t nf = n->GetForceId();
        const CForce* b = ValidForce(db, nf);
        if (!b) return put(0, 1);  // a neighbour without a holding force
        if (nf == own) continue;
        const int32_t m = std::max(b->Get(ForceField::ceasefireMonths, own), b->Get(ForceField::allianceMonths, own));
        if (m <= P(489)) return put(0, 1);
    }
    put(0, 0);
}

bool IsRulerSeat(CGameData& db, int32_t city) {
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return false;
    const CForce* f = ValidForce(db, c->GetForceId());
    const int32_t g = c->Get(CityField::governor);
    return f && g >= 0 && g <= 1499 && g == f->Get(ForceField::ruler);
}

bool IsPlayerCity(CGameData& db, int32_t city) {
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return false;
    const CForce* f = ValidForce(db, c->GetForceId());
    return f && f->Get(ForceField::isPlayer) != 0;
}

int32_t DefencePercent(CGameData& db, int32_t city) {
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return -1;
    int64_t sum = 0, gates = 0, passes = 0, keeps = 0, posts = 0;
    auto take = [&](int32_t v, int64_t& count) {
        if (v < 0) return;  // absent structure
        sum += v;
        ++count;
    };
    struct Side {
        const FieldSpec* battlefield;
        const FieldSpec* gate;
        const FieldSpec* pass;
        const FieldSpec* keep;
        const FieldSpec* post;
    };
    static constexpr Side kSides[2] = {
        {&CityField::battlefieldA, &CityField::gateDefenceA, &CityField::passDefenceA, &CityField::keepDefenceA,
         &CityField::postDefenceA},
        {&CityField::battlefieldB, &CityField::gateDefenceB, &CityField::passDefenceB, &CityField::keepDefenceB,
         &CityField::postDefenceB}};
    for (const Side& side : kSides) {
        if (c->Get(*side.battlefield) == FieldNoneValue(*side.battlefield)) continue;
        for (int i = 0; i < side.gate->count; ++i) take(c->Get(*side.gate, i), gates);
        take(c->Get(*side.pass), passes);
        take(c->Get(*side.keep), keeps);
        for (int i = 0; i < side.post->count; ++i) take(c->Get(*side.post, i), posts);
    }
    if (gates + passes + keeps + posts == 0) return -1;
    if (sum < 1) return 0;
    const int64_t nominal = std::max<int64_t>(gates * 800 + keeps * 300 + passes * 1200 + posts * 100, 1);
    return Clamp64(std::max<int64_t>(sum * 100 / nominal, 1));
}

bool OfficerAvailable(CGameData& db, const CPerson* p, bool allowKind6, bool excludeKinds7And8, bool excludeKind3) {
    if (!p) return false;
    const int32_t code = p->Get(PersonField::location);
    if (code >= PlaceCode::kArmy && code <= PlaceCode::kArmyLast) return false;
    if (code < PlaceCode::kActionUnit || code > PlaceCode::kActionUnitLast) return true;
    const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(code - PlaceCode::kActionUnit));
    const int32_t k = u ? u->GetCommand() : -1;
    if (k == 6 && !allowKind6) return false;
    if (k >= 10 && k <= 13) return false;
    if (excludeKinds7And8 && (k == 7 || k == 8)) return false;
    if (excludeKind3 && k == 3) return false;
    return true;
}

int32_t CountAvailableCityOfficers(CGameData& db, int32_t city, bool allowKind6, bool excludeKinds7And8,
                                   bool excludeKind3) {
    const CCity* c = city >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(city)) : nullptr;
    if (!c) return 0;
    int32_t n = 0;
    const int32_t count = c->GetOfficerCount(CityOfficerList::Serving);
    for (int32_t i = 0; i < count; ++i)
        if (OfficerAvailable(db, c->GetOfficer(CityOfficerList::Serving, i), allowKind6, excludeKinds7And8,
                             excludeKind3))
            ++n;
    return n;
}

}  // namespace SortQuery
