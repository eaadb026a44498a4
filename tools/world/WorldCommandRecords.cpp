#include "tools/world/WorldCommandRecords.h"

#include <array>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/officers/RulerPromotion.h"
#include "tools/world/World.h"
#include "tools/world/WorldTables.h"

namespace {

constexpr int32_t kSearchFacilityKind = 6;

int32_t Status(const CPerson& p) { return p.Get(PersonField::status); }
bool Is(const CPerson& p, PersonStatus s) { return Status(p) == static_cast<int32_t>(s); }

// The force holding a city, read from the records as built (-1 none).
int32_t CityForce(CGameData& data, int32_t c) {
    const int32_t d = data.GetCityElement().Slot(static_cast<uint32_t>(c))->Get(CityField::district);
    if (d < 0 || d >= 40) return -1;
    return data.GetDistrictElement().Slot(static_cast<uint32_t>(d))->Get(DistrictField::force);
}

bool HasFinishedFacilityOfKind(CGameData& data, int32_t c, int32_t kind) {
    for (int32_t s = 0; s < kHouseSlotsPerCity; ++s) {
        const CHouse& h = *data.GetHouseElement().Slot(static_cast<uint32_t>(c * kHouseSlotsPerCity + s));
        const int32_t design = h.Get(HouseField::designId);
        if (design < 0 || h.Get(HouseField::buildState) == 0) continue;
        const CHouseDesign* d = data.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design));
        if (d && d->Get(HouseDesignField::houseKind) == kind) return true;
    }
    return false;
}

// One free officer, by ascending id, hides in every city with a finished
// search facility that has nobody hidden yet.
void HideOfficersInSearchedCities(CGameData& data, const WorldOptions& o) {
    std::array<bool, 40> hidden{};
    for (int32_t id = 0; id < o.officerCount; ++id) {
        const CPerson& p = *data.GetPersonElement().Slot(static_cast<uint32_t>(id));
        const int32_t c = p.Get(PersonField::location);
        if (Is(p, PersonStatus::Undiscovered) && c >= 0 && c < o.cityCount) hidden[static_cast<std::size_t>(c)] = true;
    }
    int32_t next = 0;
    for (int32_t c = 0; c < o.cityCount; ++c) {
        if (hidden[static_cast<std::size_t>(c)] || !HasFinishedFacilityOfKind(data, c, kSearchFacilityKind)) continue;
        while (next < o.officerCount && !Is(*data.GetPersonElement().Slot(static_cast<uint32_t>(next)), PersonStatus::Free))
            ++next;
        if (next >= o.officerCount) return;
        CPerson& p = *data.GetPersonElement().Slot(static_cast<uint32_t>(next++));
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Undiscovered));
        p.Set(PersonField::location, c);
    }
}

// Every fifth plan has no stratagem skill; the others cycle through the 20
// skills. The own-plan cost runs from 20 to 100.
void FillPlanStratagemFields(CGameData& data) {
    CHisakuElement& plans = data.GetHisakuElement();
    for (uint32_t i = 0; i < plans.GetCount(); ++i) {
        CHisaku& h = *plans.GetHisaku(i);
        const int32_t k = static_cast<int32_t>(i);
        h.Set(HisakuField::stratagemSkill, k % 5 == 4 ? -1 : k % 20);
        h.Set(HisakuField::stratagemCost, 20 + (k % 9) * 10);
    }
}

// The treasures cycle through the effect kinds 0-6; every third grants a skill.
void FillItemsOfEveryEffect(CGameData& data, const WorldOptions& o) {
    for (int32_t i = 0; i < o.treasureCount; ++i) {
        CItem& item = *data.GetItemElement().Slot(static_cast<uint32_t>(i));
        item.Set(ItemField::effectKind, i % 7);
        item.Set(ItemField::grantedSkill, i % 3 == 0 ? i % 20 : -1);
    }
}

bool LeadsOrGoverns(CGameData& data, int32_t id) {
    for (uint32_t d = 0; d < 40; ++d)
        if (data.GetDistrictElement().Slot(d)->Get(DistrictField::viceroy) == id) return true;
    for (uint32_t c = 0; c < 40; ++c)
        if (data.GetCityElement().Slot(c)->Get(CityField::governor) == id) return true;
    return false;
}

// In every force the first six serving officers after the ruler, by id, hold
// ranks of rising level (10 + 12k + force mod 12): one rank per holder within
// a force, every type among them.
void FillOfficerRanks(CGameData& data, const WorldOptions& o) {
    std::array<int32_t, 40> held{};
    for (int32_t id = 0; id < o.officerCount; ++id) {
        CPerson& p = *data.GetPersonElement().Slot(static_cast<uint32_t>(id));
        if (!Is(p, PersonStatus::Serving) || id < o.forceCount) continue;
        const int32_t d = p.Get(PersonField::district);
        if (d < 0 || d >= 40) continue;
        const int32_t f = data.GetDistrictElement().Slot(static_cast<uint32_t>(d))->Get(DistrictField::force);
        if (f < 0 || f >= 40 || held[static_cast<std::size_t>(f)] >= 6) continue;
        // (The ruler holds his seat's rank: his officers take the one after it instead.)
        const int32_t rank = 10 + 12 * held[static_cast<std::size_t>(f)]++ + f % 12;
        p.Set(PersonField::courtRank, rank == kRulerRankFirst ? rank + 1 : rank);
    }
}

// Each force's capital holds one officer of the next force as a prisoner:
// the first by id who neither rules, leads a district, governs a city nor
// works at a facility. He keeps his district (the side that lost him).
void FillPrisoners(CGameData& data, const WorldOptions& o) {
    if (o.forceCount < 2) return;
    std::vector<bool> taken(static_cast<std::size_t>(o.officerCount), false);
    for (int32_t f = 0; f < o.forceCount; ++f) {
        const CForce& force = *data.GetForceElement().Slot(static_cast<uint32_t>(f));
        const int32_t ruler = force.Get(ForceField::ruler);
        if (ruler < 0 || ruler >= o.officerCount) continue;
        const int32_t capital = data.GetPersonElement().Slot(static_cast<uint32_t>(ruler))->Get(PersonField::location);
        if (capital < 0 || capital >= o.cityCount || CityForce(data, capital) != f) continue;
        const int32_t enemy = (f + 1) % o.forceCount;
        for (int32_t id = o.forceCount; id < o.officerCount; ++id) {
            CPerson& p = *data.GetPersonElement().Slot(static_cast<uint32_t>(id));
            if (taken[static_cast<std::size_t>(id)] || !Is(p, PersonStatus::Serving)) continue;
            const int32_t d = p.Get(PersonField::district);
            if (d < 0 || d >= 40 || data.GetDistrictElement().Slot(static_cast<uint32_t>(d))->Get(DistrictField::force) != enemy)
                continue;
            if (!IsFieldNone(PersonField::house, p.Get(PersonField::house)) || LeadsOrGoverns(data, id)) continue;
            p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Prisoner));
            p.Set(PersonField::location, capital);
            p.Set(PersonField::courtRank, -1);  // the setter writes -1 as the none value
            taken[static_cast<std::size_t>(id)] = true;
            break;
        }
    }
}

// The treasures that lie in cities (none of kind 22, which no store takes)
// go, by ascending id, to the stores of forces 0, 1, 2, ... in turn.
void FillStores(CGameData& data, const WorldOptions& o) {
    constexpr int32_t kNoStoreKind = 22;
    int32_t next = 0;
    for (int32_t i = 0; i < o.treasureCount && o.forceCount > 0; ++i) {
        CItem& item = *data.GetItemElement().Slot(static_cast<uint32_t>(i));
        if (IsFieldNone(ItemField::cityId, item.Get(ItemField::cityId)) ||
            !IsFieldNone(ItemField::ownerPersonId, item.Get(ItemField::ownerPersonId)) ||
            item.Get(ItemField::itemKind) == kNoStoreKind)
            continue;
        item.Set(ItemField::cityId, -1);
        item.Set(ItemField::ownerForceId, next++ % o.forceCount);
    }
}

// A treasure an officer in play carries, or one in a force's store, is in play; the others
// (lying in a city, or with an owner who is not in play) stay hidden.
void PutTreasuresInPlay(CGameData& data) {
    constexpr int32_t kHidden = 0, kInPlay = 1;
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
        CItem& item = *data.GetItemElement().Slot(i);
        if (!item.IsValid()) continue;
        bool inPlay = !item.IsNone(ItemField::ownerForceId);
        if (!item.IsNone(ItemField::ownerPersonId)) {
            const CPerson* owner = data.GetPersonElement().GetPerson(static_cast<uint32_t>(item.Get(ItemField::ownerPersonId)));
            inPlay = owner && (Is(*owner, PersonStatus::Serving) || Is(*owner, PersonStatus::Free) ||
                               Is(*owner, PersonStatus::Prisoner));
        }
        item.Set(ItemField::state, inPlay ? kInPlay : kHidden);
    }
}

// Every force runs the first of the secret plans it has developed that is not
// a battle plan (those are carried into battles), with three turns left, and
// holds 100 + 50f plan points.
void FillRunningPlans(CGameData& data, const WorldOptions& o) {
    for (int32_t f = 0; f < o.forceCount; ++f) {
        CForce& force = *data.GetForceElement().Slot(static_cast<uint32_t>(f));
        int32_t plan = FieldNoneValue(ForceField::secretPlans);
        for (int i = 0; i < ForceField::secretPlans.count; ++i)
            if (!force.IsNone(ForceField::secretPlans, i) && !IsWorldBattlePlan(force.Get(ForceField::secretPlans, i))) {
                plan = force.Get(ForceField::secretPlans, i);
                break;
            }
        if (!IsFieldNone(ForceField::secretPlans, plan)) {
            force.Set(ForceField::activeHisaku, plan);
            force.SetPlanTurnsLeft(3);
        }
        force.SetState(ForceStateField::hisakuPoints, 100 + 50 * f);
    }
}

// Two forces whose cities border each other keep a ceasefire of
// 3 + (f + g) mod 10 months, the same both ways.
void FillBorderTreaties(CGameData& data, const WorldOptions& o) {
    for (int32_t c = 0; c < o.cityCount; ++c) {
        const int32_t f = CityForce(data, c);
        if (f < 0 || f >= o.forceCount) continue;
        const CCity& city = *data.GetCityElement().Slot(static_cast<uint32_t>(c));
        for (int k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t n = city.Get(CityField::neighbours, k);
            if (n < 0 || n >= o.cityCount) continue;
            const int32_t g = CityForce(data, n);
            if (g < 0 || g >= o.forceCount || g == f) continue;
            data.GetForceElement().Slot(static_cast<uint32_t>(f))->Set(ForceField::ceasefireMonths, 3 + (f + g) % 10, g);
        }
    }
}

}  // namespace

void FillWorldCommandRecords(CGameData& data, const WorldOptions& o) {
    if (o.hiddenInSearchedCities) HideOfficersInSearchedCities(data, o);
    if (o.planStratagemFields) FillPlanStratagemFields(data);
    if (o.itemsOfEveryEffect) FillItemsOfEveryEffect(data, o);
    if (o.officerRanks) FillOfficerRanks(data, o);
    if (o.prisonersInCities) FillPrisoners(data, o);
    if (o.treasuresInStores) FillStores(data, o);
    if (o.treasuresInPlay) PutTreasuresInPlay(data);
    if (o.runningPlansWithPoints) FillRunningPlans(data, o);
    if (o.bordersWithTreaties) FillBorderTreaties(data, o);
    if (o.aiOption >= 0 && o.aiOption <= 2) data.SetProgress(ProgressField::aiOption, o.aiOption);
}
