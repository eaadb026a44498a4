/*
 * Turns a reward into a stored change: a non-negative amount adds to one of an officer's four
 * growth values, a negative one gives him a skill. ComputeAllowedGrowth only reads and limits the
 * amount; ApplyOfficerGrowth calls it, writes the record and then shows the messages. The base
 * ability is never written here and counts only towards the ceiling of parameter 448. One ability
 * index picks the entry in the base, growth and name tables, so all three must keep the same
 * order.
 */
#include "rules/officers/AbilityGrowth.h"

#include <algorithm>
#include <string>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/MessageBuilders.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"

namespace {

constexpr const FieldSpec* kBase[4] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                       &PersonField::politics};
constexpr const FieldSpec* kGrowth[4] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                         &PersonField::growthIntelligence, &PersonField::growthPolitics};
// A fixed limit on the stored growth, applied on top of the balance parameters, which may be set
// higher.
constexpr int32_t kGrowthMax = 120;

bool ValidIndex(int32_t i) { return i >= 0 && i < 4; }

int32_t P(int index) { return GetAdjustParamValue(index); }

}  // namespace

const char* GetAbilityName(int32_t abilityIndex) {
    static constexpr const char* kNames[4] = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92\x6D\x97\xCD",
                                              "\x90\xAD\x8E\xA1"};
    return ValidIndex(abilityIndex) ? kNames[abilityIndex] : "";
}

int32_t ComputeAllowedGrowth(CGameData& db, int32_t officerId, int32_t cause, int32_t abilityIndex,
                             int32_t amount) {
    if (officerId < 0 || officerId >= kPersonCount) return 0;
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return 0;
    // Taken as 64-bit so that the subtractions below cannot overflow. An index outside 0-3 leaves
    // both at 0.
    const int64_t g = ValidIndex(abilityIndex) ? p->Get(*kGrowth[abilityIndex]) : 0;
    const int64_t a = ValidIndex(abilityIndex) ? p->Get(*kBase[abilityIndex]) : 0;
    int64_t e = 0;
    // With P447 = 50, P448 = 130, growth 45, base 82 and amount 10, cause 0 grants min(10, 5, 3) =
    // 3. A negative amount passes through unchanged, since the other bounds are at least 0.
    if (cause == 0)
        e = std::min({static_cast<int64_t>(amount), std::max<int64_t>(P(447) - g, 0),
                      std::max<int64_t>(P(448) - g - a, 0)});
    else
        e = std::min(static_cast<int64_t>(amount), std::max<int64_t>(P(449) - g, 0));
    return static_cast<int32_t>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
}

void ApplyOfficerGrowth(CGameData& db, int32_t officerId, int32_t cause, int32_t abilityIndex, int32_t amount,
                        int32_t skillId, int32_t announceGain, int32_t announceResult) {
    if (officerId < 0 || officerId >= kPersonCount) return;
    if (amount < 0 && skillId == -1) return;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return;
    const bool ability = ValidIndex(abilityIndex);
    // The old growth is read before the write, because the gain and the ceiling test below are
    // both measured from it.
    const int32_t g = ability ? p->Get(*kGrowth[abilityIndex]) : 0;
    const int32_t a = ability ? p->Get(*kBase[abilityIndex]) : 0;
    const int32_t e = ComputeAllowedGrowth(db, officerId, cause, abilityIndex, amount);
    // A fully capped gain ends here without a message, unless a skill id was passed.
    if (e == 0 && skillId == -1) return;

    // 0-3 for the ability raised, 4 for a skill, -1 when the index names no ability and nothing
    // was written.
    int32_t changeKind = -1;
    int32_t shownSkill = -1;
    int32_t written = 0;  // the gain as stored, after the limit of 120
    if (amount >= 0) {
        if (ability) {
            // With growth 118 and an allowed 5, 120 is stored and the gain counts as 2.
            written = p->Set(*kGrowth[abilityIndex], std::clamp(g + e, 0, kGrowthMax)) - g;
            changeKind = abilityIndex;
        }
    } else {
        // -1 has already returned above, so another negative id becomes skill 0 and 25 becomes 19.
        shownSkill = std::clamp(skillId, 0, 19);
        p->SetSkill(shownSkill, 1);
        changeKind = 4;
    }

    if (announceGain) {
        PlaySound(20);
        std::string facilityName;
        const int32_t house = p->Get(PersonField::house);
        // Without a valid, non-empty house the facility name stays empty and the message is still
        // shown.
        if (house >= 0 && house < 480)
            if (const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(house)); h && !h->IsEmpty())
                facilityName = std::string(h->GetTypeName());
        RuleRequest request;
        BuildTwoOfficersMessage(request, officerId, p->GetRulerId(), cause, facilityName.c_str());
        ShowRuleRequestByPersonId(db, request, officerId);
    }
    if (announceResult) {
        std::string skillName;
        if (shownSkill >= 0)
            if (const CSkill* s = db.GetSkillElement().GetSkill(static_cast<uint32_t>(shownSkill)))
                skillName = std::string(s->GetText(SkillField::name));
        // The gain shown is the one written, not the one asked for.
        RuleRequest request;
        BuildOfficerNumbersMessage(request, officerId, changeKind, amount >= 0 ? written : amount, skillName.c_str());
        ShowRuleRequest(db, request, 1, 0);
        // Tested with the allowed gain against both parameters whatever the cause: growth 45 plus
        // 5 reaches a P447 of 50.
        if (e > 0 && ability && amount >= 0 &&
            (static_cast<int64_t>(g) + e >= P(447) || static_cast<int64_t>(g) + a + e >= P(448))) {
            PlaySound(18);
            RuleRequest ceiling(5149);
            ceiling.Tag(RecordKind::Person, officerId, 0).Text(0, GetAbilityName(abilityIndex));
            ShowRuleRequest(db, ceiling, 1, 0);
        }
    }
}
