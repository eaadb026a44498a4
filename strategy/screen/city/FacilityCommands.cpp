/*
 * Carries out what the player asks of a city facility, putting the needed questions first and
 * telling the screen through ICityCommandHost what to redraw. ApplyConstructionRequest sorts a
 * request into an upgrade, a cancelled construction or a new type; the new type goes through
 * Rebuild, which remembers whether the city technology question was already dealt with. The
 * facility is looked up by its number at the start of each command, and an unknown number ends it
 * with nothing done. The records are changed by the rule routines called from here, so their
 * checks and results decide what a command reports.
 */
#include "strategy/screen/city/FacilityCommands.h"

#include <string>

#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/military/ActionUnitEnd.h"
#include "strategy/commands/facilities/FacilityBuilding.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"
#include "strategy/commands/facilities/UpgradeChoice.h"

namespace {

constexpr int32_t kResearchKind = 5;
constexpr int32_t kCityTechSlots = 9;
constexpr int32_t kFacilityCount = 480;

CHouse* FindHouse(CGameData& db, int32_t facility) {
    // The range is tested before the cast, since a negative number would turn into a huge unsigned
    // index.
    if (facility < 0 || facility >= kFacilityCount) return nullptr;
    return db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility));
}

const CHouseDesign* FindDesign(CGameData& db, int32_t design) {
    return design >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design)) : nullptr;
}

// An empty slot is neither in use nor under construction, so callers must handle it apart from
// both.
bool InUse(const CHouse& house) { return !house.IsEmpty() && house.Get(HouseField::buildState) == 1; }
bool UnderConstruction(const CHouse& house) { return !house.IsEmpty() && house.Get(HouseField::buildState) == 0; }

int AskWithTypeNames(CGameData& db, int32_t message, const CHouse& house, const char* second) {
    // The local string keeps the name's text alive until the question has been answered.
    const std::string name(house.GetTypeName());
    RuleRequest question(message);
    question.Text(0, name.c_str());
    if (second) question.Text(1, second);
    return AskRuleRequestYesNo(db, question);
}

// Some city of the force keeps two finished labs without one of the view city's own.
bool ForceKeepsTwoLabs(CGameData& db, int32_t force, int32_t viewCity) {
    const CForce* f = decision::FindForce(db, force);
    // An unknown force counts as not keeping two labs, which makes the caller ask the last-lab
    // question.
    if (!f) return false;
    int32_t districts = 0;
    CDistrict* const* list = f->GetDistricts(&districts);
    for (int32_t d = 0; d < districts; ++d) {
        const CDistrict* district = list[d];
        if (!district) continue;
        for (int32_t i = 0; i < district->GetCityCount(); ++i) {
            const CCity* city = district->GetCity(i);
            if (!city) continue;
            int32_t labs = CityCountFacilitiesOfKind(db, *city, kResearchKind, 1);
            // One lab is taken off for the view city, so it needs three where another city needs
            // two. Labs are not added up across cities: two cities with one each do not count.
            if (city->GetId() == viewCity) --labs;
            if (labs >= 2) return true;
        }
    }
    return false;
}

// Removing the facility's level lowers the force's research shortening.
bool LosesShortening(CGameData& db, const CHouse& house) {
    const int32_t sum = ForceSumInstituteLevels(db, house.GetForceId());
    // Only a drop to a lower step matters; losing points within the same step asks nothing.
    return GetLevelForPoints(sum - house.GetLevel()) < GetLevelForPoints(sum);
}

// The rebuild of the slot with the decided guards first: the city technology question
// (unless it was asked), then a construction under way cancelled quietly with its refund
// or an upgrade under way through its question. False when a guard said no.
struct Rebuild {
    // References, so a Rebuild must not outlive the call that made it.
    CGameData& db;
    CHouse& house;
    int32_t facility;
    int32_t design;
    // Set once the check has run, even if no question came up. techYes is true only after a real
    // yes, which lets the caller tell "agreed" from "nothing to ask".
    bool techAsked = false;
    bool techYes = false;

    bool AskCityTech() {
        techAsked = true;
        if (!InUse(house) || !FacilityNeededByCityTech(db, facility)) return true;
        techYes = AskWithTypeNames(db, kRebuildCityTechQuestion, house, nullptr) != 0;
        return techYes;
    }
    bool ClearWorkUnderWay() {
        if (house.IsEmpty()) return true;
        // The last argument is 1 here, while a cancel the player asked for passes 0. Any result
        // but 1 stops the rebuild, since the slot still holds the old work.
        if (UnderConstruction(house)) return CancelFacilityConstruction(db, facility, 1) == 1;
        if (house.Get(HouseField::upgradeTurns) > 0) return CancelHouseUpgrade(db, facility) == 1;
        return true;
    }
    int32_t Build() {
        // The officer posted in the old facility is carried into the order, with -1 when there is
        // none.
        const CPerson* officer = house.GetOfficer();
        const FacilityBuildOrder order{officer ? officer->GetId() : -1, facility, design};
        return StartFacilityConstruction(db, order) ? 1 : 0;
    }
    // After a "yes" to the lab questions.
    int32_t GuardedBuild() {
        // The order matters: the technology question comes before the work is cancelled, so a no
        // leaves the construction or upgrade under way untouched.
        if (!techAsked && !AskCityTech()) return 0;
        if (!ClearWorkUnderWay()) return 0;
        return Build();
    }
};

}  // namespace

bool FacilityNeededByCityTech(CGameData& db, int32_t facility) {
    const CHouse* house = FindHouse(db, facility);
    const CCity* city = house ? house->GetCity() : nullptr;
    if (!city || house->IsEmpty()) return false;
    const int32_t kind = house->GetHouseKind();
    for (int32_t slot = 0; slot < kCityTechSlots; ++slot) {
        // The same index numbers the city's facility slot and its technology entry; slots without
        // a valid index are passed over.
        const int32_t index = CityFacilitySlotIndex(*city, slot);
        if (index < 0 || index >= kFacilityCount) continue;
        const CCityTechEntity* entity = db.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(index));
        if (!entity) continue;
        const int32_t tech = entity->Get(CityTechEntityField::techId);
        // The none test comes first, so the later cast to unsigned never sees an unset technology.
        if (IsFieldNone(CityTechEntityField::techId, tech) || tech > 36 || CityGetCityTechState(db, *city, slot) == 1) continue;
        const CCityTech* t = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
        if (!t) continue;
        for (int i = 0; i < 3; ++i) {
            if (t->Get(CityTechField::requiredKinds, i) != kind) continue;
            // Example: a technology needs level 6 and the city's sum is 7. Without this facility's
            // 2 levels 5 remain, so it is needed; with a sum of 8 exactly 6 remain and it is not.
            const int64_t without = int64_t{CitySumFacilityLevels(db, *city, kind, 1)} - house->GetLevel();
            if (without < t->Get(CityTechField::requiredLevels, i)) return true;
        }
    }
    return false;
}

int32_t RunFacilityUpgradeCommand(CGameData& db, int32_t facility, bool fromWindow, ICityCommandHost& host,
                                  CommandReason* reason) {
    CHouse* house = FindHouse(db, facility);
    // These refusals return before any redraw, unlike a refusal by the upgrade check, which still
    // reaches the redraw at the end.
    if (!house || !house->GetDesign() || house->IsTopLevel()) return 0;
    int32_t result = 0;
    if (house->Get(HouseField::upgradeTurns) > 0) {
        // The only place that sets the result. Starting an upgrade leaves it 0, so callers cannot
        // read 0 as "nothing happened".
        result = CancelHouseUpgrade(db, facility);
    } else if (CheckHouseUpgrade(db, facility, reason) == 1) {
        // The panel must be switched on again after either choice below, or it would stay dead
        // once the question closes.
        host.SetConstructionPanelEnabled(false);
        if (fromWindow) ConfirmHouseUpgrade(db, facility);
        else RunFacilityUpgradeSelection(db, facility, house->GetCityId());
        host.SetConstructionPanelEnabled(true);
        host.DrawTopBar();
    }
    host.DrawTopBarAndInfoColumn();
    host.RefreshButtons();
    return result;
}

int32_t ApplyConstructionRequest(CGameData& db, const ConstructionRequest& request, int32_t viewCity,
                                 ICityCommandHost& host) {
    CHouse* house = FindHouse(db, request.facility);
    if (!house) return 0;
    const CHouseDesign* chosen = FindDesign(db, request.design);
    // Stays -1 without a chosen type, so it cannot match the kind of a facility that has one.
    const int32_t chosenKind = chosen ? chosen->Get(HouseDesignField::houseKind) : -1;
    int32_t result = 0;
    // An upgrade request wins over the cancel flag and over any chosen type.
    if (request.upgrade) {
        result = RunFacilityUpgradeCommand(db, request.facility, true, host);
    } else if (request.cancel && UnderConstruction(*house)) {
        result = CancelFacilityConstruction(db, request.facility, 0);
    } else if (!house->IsEmpty() && chosenKind == house->GetHouseKind()) {
        // Choosing the kind the slot already has only cancels work under way; for a facility at
        // rest it does nothing. Kinds are compared, not the designs themselves.
        if (UnderConstruction(*house)) result = CancelFacilityConstruction(db, request.facility, 0);
        else if (house->Get(HouseField::upgradeTurns) > 0) result = RunFacilityUpgradeCommand(db, request.facility, true, host);
    } else if (chosen) {
        // A new type in the slot. Without a chosen type (a cancel over a slot no longer
        // under construction) nothing is asked and nothing built.
        Rebuild rebuild{db, *house, request.facility, request.design};
        bool proceed = true;
        // Noted before any question, because a build below changes what the slot holds.
        const bool lab = InUse(*house) && house->GetHouseKind() == kResearchKind;
        bool labYes = false;
        if (lab && !ForceKeepsTwoLabs(db, house->GetForceId(), viewCity)) {
            // The lab questions build through GuardedBuild, so the general path further down must
            // not build a second time.
            proceed = false;
            if (AskWithTypeNames(db, kRebuildLastLabQuestion, *house, nullptr)) {
                labYes = true;
                result = rebuild.GuardedBuild();
            }
        }
        // After a yes to the first question the rebuild has already been tried, so the shortening
        // question is left out.
        if (lab && !labYes && LosesShortening(db, *house)) {
            proceed = false;
            if (AskWithTypeNames(db, kRebuildShorteningQuestion, *house, nullptr)) result = rebuild.GuardedBuild();
        }
        // Reached for facilities that raised no lab question. An empty slot passes the technology
        // check unasked and is built on at once.
        if (proceed && rebuild.AskCityTech()) {
            if (!house->IsEmpty()) {
                if (UnderConstruction(*house) || house->Get(HouseField::upgradeTurns) > 0) {
                    // Work under way is cleared instead of asking the general rebuild question.
                    proceed = rebuild.ClearWorkUnderWay();
                } else if (!rebuild.techYes) {
                    // A yes to the technology question already agreed to the rebuild, so the
                    // general question comes only when that one was not put.
                    const std::string next(chosen->GetName());
                    host.SetConstructionPanelEnabled(false);
                    proceed = AskWithTypeNames(db, kRebuildQuestion, *house, next.c_str()) != 0;
                    host.SetConstructionPanelEnabled(true);
                }
            }
            if (proceed) result = rebuild.Build();
        }
    }
    host.RefreshButtons();
    // The buttons are refreshed in either case, but the highlight and the effect follow only a
    // result of 1.
    if (result == 1) {
        host.SetSelectionHighlight(request.facility);
        host.PlayFacilityCompletionEffect(request.facility);
    }
    return result;
}

bool ApplyPostingChoice(CGameData& db, int32_t facility, int32_t officer) {
    const CHouse* house = FindHouse(db, facility);
    if (!house || officer < 0 || CheckFacilityPosting(db, facility, nullptr) != 1) return false;
    // Choosing the posted officer works as a switch: with officer 57 posted, 57 sends -1 and
    // empties the post, while 58 sends 58 and replaces him.
    const bool removes = officer == house->WorkerId();
    return AssignOfficerToHouse(db, {facility, removes ? -1 : officer, 1});
}

bool AskStopResearch(CGameData& db, int32_t facility) {
    const CHouse* house = FindHouse(db, facility);
    // The research is found through the officer's unit, so a facility whose officer has no unit
    // has nothing to stop.
    const CActionUnit* unit = house ? house->GetOfficerActionUnit() : nullptr;
    if (!unit) return false;
    const int32_t target = unit->Get(ActionUnitField::target);
    // The target must name an existing technology, because the question below refers to that
    // record.
    if (IsFieldNone(ActionUnitField::target, target) || !db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(target))) return false;
    RuleRequest question(kStopResearchQuestion);
    question.Tag(RecordKind::Technology, target, 0);
    if (!AskRuleRequestYesNo(db, question)) return false;
    // Reached only after a yes; every earlier exit leaves the unit as it was.
    DisbandActionUnit(db, unit->Get(ActionUnitField::id), 0);
    return true;
}

bool FacilityCommandActs(CGameData& db, int32_t facility) {
    const CHouse* house = FindHouse(db, facility);
    // The second test keeps the command open for a facility that is not in use while its officer
    // is in a unit.
    return house && (InUse(*house) || IsHouseWorkerInActionUnit(db, *house));
}
