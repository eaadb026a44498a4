/*
 * Puts officers to work in facilities and takes them off again, with the checks, notices and
 * officer ranking this needs. The three order functions share one course: test the ids, decide
 * whether the player is told, make sure a unit is free, release both the officer in the post and
 * the new one, then create the unit. An order with a negative officer id stops after the release,
 * which empties the post. The remaining functions serve the steps around an order: whether a post
 * can be filled, whom to suggest for it, and the question before running work is stopped.
 */
#include "strategy/commands/facilities/FacilityPosting.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "graphics/text/EnumNames.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SmallRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/officers/Recruitment.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/OfficerOrder.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "ui/MessageService.h"

namespace {

// What a posting to a facility kind creates: the unit kind (-1: posted
// through another order), the notice codes without and with the skill, and
// the skill (-1 none).
struct PostingKind {
    int32_t unitKind;
    int32_t code;
    int32_t skilledCode;
    int32_t skill;
};

// Indexed by the house kind of the facility's design, so the rows must stay in the order of the
// kind numbers. Kind 4, for example, creates a guard unit and gives notice 8, or 9 when the
// officer has skill 18.
constexpr std::array<PostingKind, 8> kPostingKinds = {{
    {kCommandRaiseGold, 1, 2, 0},   // gold
    {kCommandRaiseFood, 3, 4, 1},   // food
    {kCommandConscript, 5, 6, 4},   // barracks
    {-1, 7, 7, -1},                 // production
    {kCommandGuard, 8, 9, 18},      // stratagem
    {-1, 0, 0, -1},                 // research
    {-1, 10, 10, 6},                // talent
    {kCommandFame, 14, 14, -1},     // patrol
}};

// Chooses notice 12 over 11 when an officer is sent to recruit without a named person.
constexpr int32_t kTalentNoticeSkill = 6;

CHouse* FindFacility(CGameData& db, int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(CHouseElement::kCapacity)
               ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(id))
               : nullptr;
}

// A negative id, used for nobody, gives null without reaching the person table.
CPerson* FindOfficer(CGameData& db, int32_t id) {
    return id >= 0 && id < kPersonCount ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// The orders ask this before they release anyone, so a full unit table leaves both officers at
// their present work.
bool HasFreeUnit(CGameData& db) { return db.GetActionUnitElement().FindFreeActionUnit() != nullptr; }

// The caller's flag alone is not enough: the slot must also lie in a valid district that is the
// ruler's, otherwise the order runs silently.
bool IsNotified(CGameData& db, const CHouse& house, int32_t flag) {
    if (!flag) return false;
    const int32_t id = house.GetDistrictId();
    if (id < 0 || id >= 40) return false;
    const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return district && district->IsValid() && district->IsRulerDistrict();
}

void ShowWorkLost(CGameData& db, int32_t city, const CActionUnit& unit) {
    const std::string text = FormatWorkLostNotice(db, city, unit);
    ShowMessage(text.c_str(), 1, 0);
}

// Both officers leave their units; with notify the player hears of lost work
// and of a post left empty.
void ReleaseForPosting(CGameData& db, CHouse& house, int32_t newOfficer, bool notify) {
    if (CActionUnit* unit = house.GetOfficerActionUnit(); unit && unit->InUse()) {
        CPerson* old = house.GetOfficer();
        if (notify) {
            // The notice has to come before the release, because its text is made from the unit's
            // command and target.
            if (IsUnitProductionCommand(unit)) {
                ShowWorkLost(db, house.GetCityId(), *unit);
            } else if (newOfficer < 0 && old) {
                // Reached only when nobody follows in the post. An officer replaced by another one
                // leaves without this message unless long work is lost.
                RuleRequest request(kPostLeftEmptyMessage);
                request.Tag(RecordKind::Person, old->GetId(), 0);
                request.Text(0, std::string(house.GetTypeName()).c_str());
                ShowRuleRequest(db, request);
            }
        }
        if (old) CancelOfficerCommand(db, old->GetId());
    }
    // The new officer comes second. If he is the one already posted here, he was cancelled above,
    // and his unit is looked up afresh rather than remembered from before.
    CPerson* officer = FindOfficer(db, newOfficer);
    if (officer && officer->HasActionUnit()) {
        CActionUnit* unit = officer->GetActionUnit();
        // The city named is the new officer's own, since the work he gives up need not be in the
        // city of this facility.
        if (notify && unit && unit->InUse() && IsUnitProductionCommand(unit))
            ShowWorkLost(db, officer->GetCityId(), *unit);
        CancelOfficerCommand(db, newOfficer);
    }
}

std::string WorkText(CGameData& db, int32_t messageId, RecordKind firstKind, int32_t firstId,
                     const CActionUnit& unit) {
    const int32_t target = unit.Get(ActionUnitField::target);
    RuleRequest request(messageId);
    request.Tag(firstKind, firstId, 0);
    // What the target number means depends on the command: a plan, a technique or a product. A
    // command missing here would be worded as a product.
    switch (unit.GetCommand()) {
    case kCommandDevelopHisaku: request.Tag(RecordKind::Hisaku, target, 0); break;
    case kCommandResearch: request.Tag(RecordKind::Technology, target, 0); break;
    default: request.Text(0, GetSpecialTroopName(target)); break;  // the product's name
    }
    // The text passes through a CommandReason and is copied out again, so callers get what that
    // record keeps of it.
    CommandReason cut;
    SetCommandReasonText(cut, RuleRequestText(db, request).c_str());
    return cut.text.data();
}

// The message of a long work unit for the notice (first) or the question.
int32_t WorkMessage(const CActionUnit& unit, bool question) {
    switch (unit.GetCommand()) {
    case kCommandDevelopHisaku: return question ? 10564 : 10569;
    case kCommandResearch: return question ? 10562 : 10567;
    case kCommandMakeWeapons: return question ? 10565 : 10570;
    // Other commands have no text: -1 makes both format functions return an empty string.
    default: return -1;
    }
}

}  // namespace

// Posts an officer, or clears the post for a negative officer id. For kinds with a unit of their
// own, true means that the unit exists; for the others it means only that both officers were
// released, so no work has begun yet.
bool AssignOfficerToHouse(CGameData& db, const HousePosting& posting) {
    CHouse* house = FindFacility(db, posting.facility);
    if (!house) return false;
    CPerson* officer = posting.officer >= 0 ? FindOfficer(db, posting.officer) : nullptr;
    // An id that names no record is refused here, so that it is not mistaken below for an order to
    // empty the post.
    if (posting.officer >= 0 && !officer) return false;
    const bool notify = IsNotified(db, *house, posting.notify);
    if (!officer) {
        // Done before the design is looked at, so a post can be cleared even in a slot that has no
        // type.
        ReleaseForPosting(db, *house, -1, notify);
        return true;
    }
    const CHouseDesign* design = house->GetDesign();
    const int32_t kind = design ? design->Get(HouseDesignField::houseKind) : -1;
    if (kind < 0) return false;
    // Production, research and talent facilities (and kinds past the table)
    // are worked through their own orders: the posting only takes both
    // officers off their units and queues nothing.
    const bool queues = kind < static_cast<int32_t>(kPostingKinds.size()) &&
                        kPostingKinds[static_cast<std::size_t>(kind)].unitKind >= 0;
    if (!queues) {
        ReleaseForPosting(db, *house, posting.officer, notify);
        return true;
    }
    const PostingKind& entry = kPostingKinds[static_cast<std::size_t>(kind)];
    if (!HasFreeUnit(db)) return false;

    ReleaseForPosting(db, *house, posting.officer, notify);
    CActionUnit* unit = nullptr;
    if (entry.unitKind == kCommandGuard) {
        unit = CreateStratagemCommand(db, {posting.officer, posting.facility, house->GetDistrictId(), house->GetCityId()});
    } else {
        const PostingRequest request{posting.officer, posting.facility};
        switch (entry.unitKind) {
        case kCommandRaiseGold: unit = CreateCollectGoldCommand(db, request); break;
        case kCommandRaiseFood: unit = CreateCollectFoodCommand(db, request); break;
        case kCommandConscript: unit = CreateRecruitSoldiersCommand(db, request); break;
        // Of the kinds that have a unit, only the patrol row is left for this branch. A new row
        // with another unit kind needs a case of its own, or it would create an inspection.
        default: unit = CreateInspectionCommand(db, request); break;
        }
    }
    if (!unit) return false;
    if (notify) {
        // With a gold facility, an officer who has skill 0 gives code 2 and any other officer code
        // 1.
        const bool skilled = entry.skill >= 0 && officer->HasSkill(entry.skill);
        ShowPostingNotice(db, posting.officer, -1, skilled ? entry.skilledCode : entry.code, nullptr);
    }
    return true;
}

bool IssueProductionOrder(CGameData& db, const ProductionPosting& posting) {
    CHouse* house = FindFacility(db, posting.facility);
    // The product is tested even when the order only clears the post, so such a call must also
    // carry a number from 0 to 6. The same range keeps the index into the durations below valid.
    if (!house || posting.product < 0 || posting.product >= 7) return false;
    if (posting.officer >= 0 && !FindOfficer(db, posting.officer)) return false;
    const bool notify = IsNotified(db, *house, posting.notify);
    if (posting.officer < 0) {
        ReleaseForPosting(db, *house, -1, notify);
        return true;
    }
    if (!HasFreeUnit(db)) return false;
    ReleaseForPosting(db, *house, posting.officer, notify);
    if (notify) ShowPostingNotice(db, posting.officer, -1, 7, GetSpecialTroopName(posting.product));
    CActionUnit* unit = CreateManufactureCommand(db, {posting.officer, posting.product, posting.facility});
    if (!unit) return false;
    SetUnitTargetCode(*unit, posting.product);
    std::array<int32_t, 7> durations{};
    ComputeCommandCostTable(db, durations, posting.officer);
    // The table is worked out for this officer, and the product's entry becomes the duration. It
    // is held within 0 to 31, so an entry of 40 is stored as 31.
    unit->Set(ActionUnitField::turnsLeft, std::clamp(durations[static_cast<std::size_t>(posting.product)], 0, 31));
    return true;
}

bool IssueTalentOrder(CGameData& db, const TalentPosting& posting) {
    CHouse* house = FindFacility(db, posting.facility);
    if (!house || posting.mode < kTalentRecruit || posting.mode > kTalentSearch) return false;
    CPerson* officer = posting.officer >= 0 ? FindOfficer(db, posting.officer) : nullptr;
    if (posting.officer >= 0 && !officer) return false;
    // A target that names nobody does not refuse the order: it becomes -1, and the chance is then
    // not evaluated below.
    const int32_t target = FindOfficer(db, posting.target) ? posting.target : -1;
    const bool notify = IsNotified(db, *house, posting.notify);
    if (!officer) {
        ReleaseForPosting(db, *house, -1, notify);
        return true;
    }
    if (!HasFreeUnit(db)) return false;
    ReleaseForPosting(db, *house, posting.officer, notify);
    if (notify) {
        // The mode is decisive and the skill matters only for plain recruiting: a search gives 10
        // and a named person 13, whatever skills the officer has.
        const int32_t code = posting.mode == kTalentSearch        ? 10
                             : posting.mode == kTalentRecruitNamed ? 13
                             : officer->HasSkill(kTalentNoticeSkill) ? 12
                                                                     : 11;
        ShowPostingNotice(db, posting.officer, target, code, "");
    }
    CActionUnit* unit = posting.mode == kTalentSearch
                            ? CreateSearchCommand(db, {posting.officer, posting.facility})
                            : CreateRecruitCommand(db, {posting.officer, target, posting.facility});
    if (!unit) return false;
    if (posting.mode == kTalentRecruitNamed && target >= 0) {
        int32_t score = 0;
        EvaluateRecruitChance(db, posting.officer, target, &score, house->GetDesign(), 0);
        // The score is judged once, when the order is given: 0 or less stores 1, and a score of 1
        // or more stores 0.
        unit->Set(ActionUnitField::extraFlag, score <= 0 ? 1 : 0);
    }
    return true;
}

void ShowPostingNotice(CGameData& db, int32_t officer, int32_t second, int32_t code, const char* text) {
    const CPerson* p = FindOfficer(db, officer);
    if (!p) return;
    const int32_t ruler = p->GetRulerId();
    // The notice addresses the ruler as its second person, so without a valid ruler neither voice
    // nor message is given.
    if (!FindOfficer(db, ruler)) return;
    PlayOfficerVoice(db, p, 0);
    RuleRequest request(kPostingNoticeMessage);
    request.Tag(RecordKind::Person, officer, 0);
    request.Tag(RecordKind::Person, ruler, 1);
    // Without a valid second person the officer himself fills this place, so the tag names an
    // existing record.
    request.Tag(RecordKind::Person, FindOfficer(db, second) ? second : officer, 4);
    request.Number(0, code);
    // 1 when the ruler takes the post himself: he tells it as his own decision.
    request.Number(1, ruler == officer ? 1 : 0);
    request.Text(0, text ? text : "");
    ShowRuleRequestBySpeaker(db, request, officer);
}

std::string FormatWorkLostNotice(CGameData& db, int32_t city, const CActionUnit& unit) {
    const int32_t message = WorkMessage(unit, false);
    return message < 0 ? std::string() : WorkText(db, message, RecordKind::City, city, unit);
}

std::string FormatStopWorkQuestion(CGameData& db, int32_t officer, const CActionUnit& unit) {
    const int32_t message = WorkMessage(unit, true);
    return message < 0 ? std::string() : WorkText(db, message, RecordKind::Person, officer, unit);
}

// Negative codes are all stored as -1 and codes above 1299 as 1299, so 1500 becomes 1299.
void SetUnitTargetCode(CActionUnit& unit, int32_t code) {
    unit.Set(ActionUnitField::target, code < 0 ? -1 : std::min(code, 1299));
}

// Ranks the ids by several keys, the earlier ones deciding first: the current officer, the
// aptitude, the skill score and last key 0. The first two are left out when the caller passes a
// negative number for them. The scores must be stored before the sort runs, because one of the
// keys reads them.
void SortOfficersForHouse(CGameData& db, std::span<int32_t> ids, int32_t aptitudeKind, int32_t design,
                          int32_t currentOfficer) {
    // Skill weights: the facility work skills count 2, the lesser ones 1.
    static constexpr int32_t kSkillWeights[20] = {2, 2, 1, 1, 2, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    static constexpr int32_t kAptitudeKeys[] = {12, 14, 13, 15, 24, 25, 26};
    constexpr int32_t kCurrentOfficerKey = 34;
    constexpr int32_t kScoreKey = 55;
    const CHouseDesign* d = design >= 0 && design < static_cast<int32_t>(CHouseDesignElement::kCapacity)
                                ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design))
                                : nullptr;
    for (int32_t id : ids) {
        const CPerson* p = FindOfficer(db, id);
        if (!p) continue;
        int32_t score = 0;
        for (int i = 0; d && i < HouseDesignField::relatedSkills.count; ++i) {
            const int32_t skill = d->Get(HouseDesignField::relatedSkills, i);
            // If the design lists skills 0 and 5, an officer with both scores 2 + 1 = 3 and one
            // with only skill 5 scores 1. Skills 9 to 17 weigh nothing, and the range test
            // protects the table index.
            if (skill >= 0 && skill < 20 && p->HasSkill(skill)) score += kSkillWeights[skill];
        }
        // Stored even when it is 0, so that a score from an earlier ranking does not count.
        // Without a design each listed officer gets 0 and the other keys decide.
        SetOfficerSortScore(db, score, id);
    }
    std::vector<int32_t> keys, ascending;
    // Keys and directions are read as pairs, so each key pushed needs its direction pushed with
    // it. Here 0 sorts the larger value first.
    if (currentOfficer >= 0) keys.push_back(kCurrentOfficerKey), ascending.push_back(0);
    if (aptitudeKind >= 0 && aptitudeKind < static_cast<int32_t>(std::size(kAptitudeKeys)))
        keys.push_back(kAptitudeKeys[aptitudeKind]), ascending.push_back(0);
    keys.push_back(kScoreKey), ascending.push_back(0);
    // The only ascending key; it settles the order of officers who are equal in all keys before
    // it.
    keys.push_back(0), ascending.push_back(1);
    SortPersonList(db, ids, keys, ascending, {}, currentOfficer);
}

int32_t CheckFacilityPosting(CGameData& db, int32_t facility, CommandReason* reason) {
    const CHouse* house = FindFacility(db, facility);
    // A slot that does not exist, has no force or lies in no city gives 0 without a reason. The
    // refusals below go from the slot to the staff, so an empty slot is reported before a lack of
    // officers.
    if (!house || !house->GetForce() || house->GetCityId() < 0) return 0;
    if (house->IsEmpty()) return RefuseCommand(db, reason, 10242);
    if (house->IsUnbuilt()) return RefuseCommand(db, reason, 10241);
    if (ListCityOfficers(db, house->GetCityId(), {}, 0, 0, 0) == 0) return RefuseCommand(db, reason, 10249);
    return 1;
}

int32_t CheckProductionPosting(CGameData& db, int32_t facility, CommandReason* reason) {
    const CHouse* house = FindFacility(db, facility);
    if (!house || !house->GetForce() || house->GetCityId() < 0) return 0;
    int32_t workers = ListCityOfficers(db, house->GetCityId(), {}, 0, 0, 1);
    // The officer already at work in this house counts too, so the order stays open in a city with
    // no one else: 0 listed and 1 here make 1.
    if (IsHouseWorkerInActionUnit(db, *house)) ++workers;
    if (workers == 0) return RefuseCommand(db, reason, 10245);
    int32_t count = 0;
    std::array<int32_t, kWorkshopGoods> canMake{};
    std::array<int32_t, kWorkshopGoods> why{};
    house->GetWorkshopChoices(&count, canMake, why);
    // One product that can be made is enough. The separate reasons for the others are fetched but
    // not passed on.
    if (std::none_of(canMake.begin(), canMake.end(), [](int32_t v) { return v != 0; }))
        return RefuseCommand(db, reason, 10246);
    return 1;
}

bool CheckTalentPosting(CGameData& db, int32_t city) {
    return city >= 0 && city < kCityCount && ListCityOfficers(db, city, {}, 0, 0, 0) > 0;
}

bool IsProducingHouse(CGameData& db, int32_t facility) {
    const CHouse* house = FindFacility(db, facility);
    if (!house || house->IsEmpty() || house->IsUnbuilt() || house->GetHouseKind() != 3) return false;
    const CActionUnit* unit = house->GetOfficerActionUnit();
    // AskStopProduction follows the officer and unit pointers without testing them again, so both
    // tests must stay part of this answer.
    return house->GetOfficer() && unit && unit->InUse() && unit->GetCommand() == kCommandMakeWeapons;
}

// False covers two cases, that nothing is being produced and that the player said no; only true
// means that the work was ended.
bool AskStopProduction(CGameData& db, int32_t facility) {
    if (!IsProducingHouse(db, facility)) return false;
    const CHouse& house = *FindFacility(db, facility);
    const CActionUnit& unit = *house.GetOfficerActionUnit();
    // The question is worded from the running unit, so it has to be made before the unit is
    // disbanded.
    const std::string question = FormatStopWorkQuestion(db, house.GetOfficer()->GetId(), unit);
    if (AskYesNo(question.c_str()) == 0) return false;
    DisbandActionUnit(db, unit.GetIndex(), 0);
    return true;
}
