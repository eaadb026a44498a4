/*
 * Turns a force's record, and the records it points to, into the short texts and flags a force
 * panel shows. The functions keep no state of their own: they read ids and months from the force,
 * look the target up in the database and fall back to an empty or default result when an id is
 * none or a record is missing. PeriodText serves the plan, relation and request items, and
 * ForceResearchText expects the result of ForceResearchState.
 */
#include "ui/details/forces/ForcePanelRules.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "ui/details/PanelWidgets.h"
#include "lists/columns/ForceColumns.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/OfficerLists.h"

namespace {

constexpr const char* kPeriodFormat = "\x8A\xFA\x8A\xD4%2d";  // "期間%2d"
constexpr const char* kAllied = "\x93\xAF\x96\xBF";          // "同盟"
constexpr const char* kTruce = "\x92\xE2\x90\xED";           // "停戦"
// The techniques the research unit may be headed for, and those of the "固有" view.
constexpr int32_t kResearchable = 22;
constexpr int32_t kUniqueFirst = 17, kUniqueLast = 21;
constexpr int32_t kTechniqueKeyMax = 34;
constexpr int32_t kOfficerIds = 1500;
constexpr uint32_t kTreasures = 300;

}  // namespace

std::string ForceNameLine(const char* name, const char* reading) {
    return DetailsNameLine(name, kForceNameBytes, reading, kForceReadingBytes);
}

std::string PeriodText(int32_t months) {
    // Zero and negative counts give an empty string, so callers pass the month field without
    // testing it. %2d keeps the number two columns wide: 5 gets a blank before it, 12 does not.
    if (months <= 0) return {};
    char text[24];
    std::snprintf(text, sizeof text, kPeriodFormat, months);
    return text;
}

PanelExtraItems ForceActivePlanItems(CGameData& db, const CForce& force) {
    PanelExtraItems items;
    const int32_t plan = force.Get(ForceField::activeHisaku);
    if (IsFieldNone(ForceField::activeHisaku, plan)) return items;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!h) return items;
    items.style = IsForceSealed(db, force.GetId()) ? kSealedPlanStyle : 0;
    items.first = std::string(h->GetText(HisakuField::name));
    items.second = PeriodText(force.Get(ForceField::hisakuTurns));
    return items;
}

PanelExtraItems ForceRelationItems(const CForce& force, int32_t playerForce) {
    PanelExtraItems items;
    if (playerForce < 0 || playerForce >= kForceCount) return items;
    // An alliance wins over a truce: the ceasefire months are read only when no alliance months
    // remain. The range check above has to come first because playerForce is the index into both
    // fields.
    if (const int32_t months = force.Get(ForceField::allianceMonths, playerForce); months > 0) {
        items.first = kAllied;
        items.second = PeriodText(months);
    } else if (const int32_t truce = force.Get(ForceField::ceasefireMonths, playerForce); truce > 0) {
        items.first = kTruce;
        items.second = PeriodText(truce);
    }
    return items;
}

PanelExtraItems ForceRequestItems(CGameData& db, const CForce& force) {
    PanelExtraItems items;
    const int32_t months = force.GetState(ForceStateField::requestMonths);
    if (months <= 0) return items;
    // A target city that is not found leaves the first item empty, while the months are still
    // shown.
    if (const CCity* city = FindCity(db, force.GetState(ForceStateField::requestTargetCity)))
        items.first = std::string(city->GetText(CityField::name));
    items.second = PeriodText(months);
    return items;
}

std::string ForceCoalitionTargetText(CGameData& db, const CForce& force) {
    if (!force.GetState(ForceStateField::inCoalition)) return {};
    const CForce* target = FindForce(db, NegotiationQuery::CoalitionTarget(db));
    return target ? std::string(ColumnText(GetForceColumn(0), target)) : std::string{};
}

ForceResearch ForceResearchState(CGameData& db, const CForce& force) {
    ForceResearch r;
    const int32_t unitId = force.Get(ForceField::researchActionUnit);
    if (IsFieldNone(ForceField::researchActionUnit, unitId)) return r;
    const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unitId));
    if (!unit || !unit->IsValid()) return r;
    const int32_t target = unit->Get(ActionUnitField::target);
    // Only a target from 0 to 21 is taken over. For any other value technique stays -1 while
    // months is still filled in, so the two fields have to be tested separately.
    for (int32_t t = 0; t < kResearchable; ++t)
        if (target == t) r.technique = t;
    r.months = unit->Get(ActionUnitField::turnsLeft);
    return r;
}

std::string ForceResearchText(CGameData& db, const CForce& force, const ForceResearch& r) {
    if (r.technique < 0) return {};
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(r.technique));
    if (!t) return {};
    char text[64];
    // One is added to the stored level to name the level being worked on: a stored 2 is shown as
    // Lv3. snprintf cuts the text to 63 bytes if the name is too long.
    std::snprintf(text, sizeof text, "%sLv%d", std::string(t->GetText(TechnologyField::name)).c_str(),
                  force.Get(ForceField::techLevels, r.technique) + 1);
    return text;
}

const CTechnology* ForceUniqueTechnique(CGameData& db, const CForce& force) {
    for (int32_t t = kUniqueFirst; t <= kUniqueLast; ++t) {
        const CTechnology* tech = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(t));
        if (!tech) continue;
        // The record's own id, not the loop number, indexes techLimits, and it is range-checked
        // before that use.
        const int32_t key = tech->Get(TechnologyField::id);
        if (key < 0 || key > kTechniqueKeyMax) continue;
        if (force.Get(ForceField::techLimits, key) > 0) return tech;
    }
    return nullptr;
}

ForceCommandEnables ForceCommandButtons(CGameData& db, const CForce& force) {
    ForceCommandEnables e;
    e.corps = force.GetDistrictCount() > 1;
    const int32_t ruler = force.Get(ForceField::ruler);
    if (const CPerson* p = FindPerson(db, ruler))
        e.ranks = !IsFieldNone(PersonField::courtRank, p->Get(PersonField::courtRank));
    const int32_t id = force.GetId();
    // The search ends at the first treasure that counts. Being held by the force itself is enough;
    // otherwise the owner must be a valid officer whose force is this one. Owner ids outside
    // 0-1499 are skipped before the person lookup.
    for (uint32_t i = 0; i < kTreasures && !e.treasures; ++i) {
        const CItem* item = db.GetItemElement().GetItem(i);
        if (!item || !item->IsValid()) continue;
        if (item->Get(ItemField::ownerForceId) == id) {
            e.treasures = true;
            break;
        }
        const int32_t owner = item->GetOwnerId();
        if (owner < 0 || owner >= kOfficerIds) continue;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(owner));
        e.treasures = p && p->IsValid() && p->GetForceId() == id;
    }
    return e;
}
