/*
 * Turns training, stage and growth data into gain records and carries out the tactic and troop
 * type changes of the graduation screen. The Compute functions only read their inputs and return a
 * TalentGainRecord, so a caller can show the gains before it writes them. The tactic and troop
 * type functions write straight to the officer and use Suitability, where 0 means unsuited, to
 * decide whether the other value has to move too. ApplyBattekiTactic has to run before
 * ShowBattekiTroopTypeNotice, which works from the change record it returns.
 */
#include "strategy/talent/TalentResults.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "data/RuleTables.h"

namespace {
// Lesson kinds 0-3 are leadership, war, politics, intelligence; gains are
// kept as leadership, war, intelligence, politics.
constexpr int32_t kGainOfKind[4] = {0, 1, 3, 2};
// Indexed like the gains, with intelligence at 2 and politics at 3, not like the lesson kinds.
// ComputeGrowthGains pairs entry a with GetBattekiAbility(a), so a reordering here would subtract
// the wrong aptitude.
constexpr const FieldSpec* kAptitudes[4] = {&BattekiPersonField::aptitudeLeadership, &BattekiPersonField::aptitudeWar,
                                            &BattekiPersonField::aptitudeIntelligence,
                                            &BattekiPersonField::aptitudePolitics};
constexpr int32_t kMessageTroopTypeMoved = 11244;
constexpr int32_t kMessageTacticUnsuited = 5232;
constexpr int32_t kTroopTypeCount = 18;
constexpr int32_t kTacticChoiceLimit = 6;

const CTactics* UsableTactic(CGameData& db, int32_t id) {
    // The sign test has to come before the cast, which would turn -1 into 4294967295.
    if (id < 0) return nullptr;
    const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
    if (!t || !t->IsValid() || t->Get(TacticsField::commandCost) <= 0) return nullptr;
    return t;
}

// The tactic's value for the troop type, 0 for a missing tactic or type.
int32_t Suitability(CGameData& db, int32_t tactic, int32_t troopType) {
    if (tactic < 0 || troopType < 0 || troopType >= kTroopTypeCount) return 0;
    const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic));
    return t ? t->GetHeikaValue(troopType) : 0;
}

std::string TacticName(CGameData& db, int32_t tactic) {
    if (tactic < 0) return {};
    const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic));
    return t ? std::string(t->GetText(TacticsField::name)) : std::string();
}

}  // namespace

TalentGainRecord ComputeTrainingGains(const CBattekiPerson& candidate, const CBattekiTraining& training,
                                      const std::array<int32_t, 4>& flags) {
    TalentGainRecord g;
    const auto lessons = training.GetLessons(true);
    for (std::size_t i = 0; i < 4; ++i) {
        const TrainingLesson& l = lessons[i];
        const bool success = flags[i] != 0;
        if (l.kind >= 0 && l.kind <= 3) {
            const int32_t ability = kGainOfKind[l.kind];
            const int32_t stored = candidate.GetBattekiAbility(ability);
            // The room below 100 caps the gain: with 97 stored, a successful lesson of 5 gives
            // min(5, 3) = 3 and a failed one min(0, 3) = 0. The += lets two lessons on the same
            // ability add up.
            g.abilities[static_cast<std::size_t>(ability)] += std::min(success ? l.value : 0, 100 - stored);
        } else if (l.kind == 4 && success && l.a >= 0 && l.a < 20) {
            g.skills[static_cast<std::size_t>(l.a)] = 1;
        }
    }
    return g;
}

TalentGainRecord ComputeStageGains(const StageResult& result) {
    TalentGainRecord g;
    for (std::size_t i = 0; i < 4; ++i) g.abilities[i] = result.v[i];
    // An empty skill entry is -1 and fails the range test, so it does not index the skills array.
    for (std::size_t i = 4; i < 6; ++i)
        if (result.v[i] >= 0 && result.v[i] < 20) g.skills[static_cast<std::size_t>(result.v[i])] = 1;
    for (std::size_t i = 0; i < 6; ++i) g.tactics[i] = result.v[6 + i];
    // n counts the plans written, apart from the read index: entries 12-14 holding -1, 7, 9 give
    // plans[0] = 7 and plans[1] = 9.
    std::size_t n = 0;
    for (std::size_t i = 12; i < 15; ++i)
        if (result.v[i] != -1) g.plans[n++] = result.v[i];
    return g;
}

TalentGainRecord ComputeGrowthGains(const CBattekiPerson& candidate) {
    TalentGainRecord g;
    // The difference is signed and not clamped: 78 stored against an aptitude of 70 gives 8.
    for (int32_t a = 0; a < 4; ++a)
        g.abilities[static_cast<std::size_t>(a)] = candidate.GetBattekiAbility(a) - candidate.Get(*kAptitudes[a]);
    return g;
}

// Does no range check of its own; both callers in this file pass 0-17.
int32_t SetOfficerTroopType(int32_t value, CPerson& officer) { return officer.Set(PersonField::troopType, value); }

std::vector<int32_t> ListBattekiTacticChoices(CGameData& db, const CBattekiPerson& candidate) {
    std::vector<int32_t> out;
    const auto consider = [&](int32_t id) {
        if (static_cast<int32_t>(out.size()) < kTacticChoiceLimit && UsableTactic(db, id)) out.push_back(id);
    };
    for (int i = 0; i < 5; ++i) consider(candidate.Get(BattekiPersonField::learnedTactics, i));
    consider(candidate.Get(BattekiPersonField::tactic));
    if (const CPerson* officer = candidate.GetPerson()) {
        const int32_t current = officer->Get(PersonField::tactic);
        const auto at = std::find(out.begin(), out.end(), current);
        // A swap, not a rotation: 4, 9, 12 with current tactic 12 becomes 12, 9, 4.
        if (at != out.end()) std::iter_swap(out.begin(), at);
    }
    return out;
}

BattekiTacticChange ApplyBattekiTactic(CGameData& db, CPerson& officer, int32_t tactic) {
    BattekiTacticChange change;
    // Ids above 254 are looked up as 254. A failed lookup returns the default record before
    // anything is written.
    if (tactic < 0 || !db.GetTacticsElement().GetTactics(static_cast<uint32_t>(std::min(tactic, 254)))) return change;
    officer.Set(PersonField::tactic, tactic);
    change.applied = true;
    change.troopType = officer.Get(PersonField::troopType);
    // Read back from the officer, so the suitability test uses the tactic he really holds and not
    // the argument.
    const int32_t set = officer.Get(PersonField::tactic);
    if (Suitability(db, set, change.troopType) != 0) return change;
    // Runs upwards and stops at the first match, so a tactic that suits types 3 and 7 moves the
    // officer to 3.
    for (int32_t type = 0; type < kTroopTypeCount; ++type) {
        if (Suitability(db, set, type) == 0) continue;
        change.troopType = SetOfficerTroopType(type, officer);
        change.troopTypeChanged = true;
        break;
    }
    return change;
}

void ShowBattekiTroopTypeNotice(CGameData& db, const CPerson& officer, const BattekiTacticChange& change) {
    if (!change.troopTypeChanged) return;
    RuleRequest r(kMessageTroopTypeMoved);
    r.Tag(RecordKind::Person, officer.GetId(), 0);
    // Without a troop type record the notice still appears, just without the name text.
    if (const CHeika* h = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(change.troopType)))
        r.Text(0, std::string(h->GetText(HeikaField::name)).c_str());
    ShowRuleRequest(db, r);
}

bool ApplyBattekiTroopType(CGameData& db, const CBattekiPerson& candidate, CPerson& officer, int32_t troopType) {
    if (troopType < 0 || troopType >= kTroopTypeCount) return false;
    const int32_t current = officer.Get(PersonField::tactic);
    // A missing current tactic also counts as 0 here, so such an officer gets the question, with
    // an empty name for the current tactic.
    if (Suitability(db, current, troopType) != 0) {
        SetOfficerTroopType(troopType, officer);
        return true;
    }
    const int32_t own = candidate.Get(BattekiPersonField::tactic);
    RuleRequest question(kMessageTacticUnsuited);
    question.Text(0, TacticName(db, current).c_str()).Text(1, TacticName(db, own).c_str());
    // Nothing has been written up to this point, so answering no leaves both tactic and troop type
    // as they were.
    if (AskRuleRequestYesNo(db, question) == 0) return false;
    officer.Set(PersonField::tactic, own);
    SetOfficerTroopType(troopType, officer);
    return true;
}
