/*
 * Rates a force from 0 to 3 for the strategic AI and brings the game to its end when at most one
 * force still lives. AliveForce filters out bad ids and dead forces, and a force whose ruler id is
 * out of range is treated as missing by both the rating and the victory scene. CheckUnification
 * either returns, ends the game directly, or passes a winning player on to ShowPlayerUnification,
 * which plays the scene before it ends the game. The scenario's ending switch can suppress the
 * ending of either kind of winner.
 */
#include "rules/forces/ForceAiLevel.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/core/RuleMessages.h"
#include "sound/SoundService.h"

namespace {

// Officers 0..1299 lend their grade to their force.
constexpr int32_t kGradeOfficerLimit = 1300;
constexpr int32_t kCourtRankGeneral = 3;
constexpr int32_t kMaxVoiceFrames = 5001;

// The grade field read as a signed 3-bit value: the none values 4-7 read -4..-1.
int32_t SignedGrade(const CPerson& p) {
    const int32_t g = p.Get(PersonField::grade) & 7;
    // Sign extension of three bits: 3 stays 3, 4 becomes -4 and 7 becomes -1, so an officer
    // without a grade loses the later std::max against a real grade.
    return g >= 4 ? g - 8 : g;
}

const CForce* AliveForce(CGameData& db, int32_t force) {
    const CForce* f = force >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr;
    return f && f->IsValid() ? f : nullptr;
}

const CPerson* RulerOf(CGameData& db, const CForce& f) {
    const int32_t r = f.Get(ForceField::ruler);
    // The none value 4095 falls outside the range, so a force without a ruler gives null here.
    return r >= 0 && r < 1500 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(r)) : nullptr;
}

// The ending switch takes the values 8 and 9, which a signed 4-bit read could
// never give: its four bits are read unsigned.
int32_t EndingSwitch(CGameData& db) {
    return ReadField(db.ScenarioHeader().data(), ScenarioHeaderField::scenarioKind) & 0xF;
}

}  // namespace

int32_t GetForceAiLevel(CGameData& db, int32_t force) {
    const CForce* f = AliveForce(db, force);
    const CPerson* ruler = f ? RulerOf(db, *f) : nullptr;
    if (!ruler) return 0;
    const int32_t r = SignedGrade(*ruler);
    int32_t g = 0;
    CPersonElement& persons = db.GetPersonElement();
    for (uint32_t id = 0; id < static_cast<uint32_t>(kGradeOfficerLimit); ++id) {
        const CPerson* p = persons.GetPerson(id);
        if (p->GetStatus() != static_cast<int32_t>(PersonStatus::Serving)) continue;
        if (p->Get(PersonField::courtRank) != kCourtRankGeneral || p->GetForceId() != force) continue;
        // The first match in id order decides: a later officer of the same court rank is not
        // looked at, even if his grade is higher. g stays 0 when nobody matches.
        g = SignedGrade(*p);
        break;
    }
    int32_t alive = 0;
    for (int32_t i = 0; i < kForceCount; ++i)
        if (AliveForce(db, i)) ++alive;
    int32_t level = std::max(r, g);
    // Example: ruler grade 1 and officer grade 2 give level 2, but the same pair gives 3 when two
    // forces are left or when the force is a player's.
    if (alive <= 2) level = std::max(level, 3);
    if (f->Get(ForceField::isPlayer) != 0) level = std::max(level, 3);
    // Both grades may read as none (below 0); the level stays within 0-3.
    return std::clamp(level, 0, 3);
}

int32_t FindLastForce(CGameData& db) {
    int32_t count = 0;
    int32_t last = -1;
    for (int32_t i = 0; i < kForceCount; ++i) {
        if (!AliveForce(db, i)) continue;
        ++count;
        last = i;
    }
    // last holds the highest living id, which means something only when the count is exactly 1.
    return count == 1 ? last : -1;
}

void CheckUnification(CGameData& db) {
    bool anyAlive = false;
    for (int32_t i = 0; i < kForceCount && !anyAlive; ++i) anyAlive = AliveForce(db, i) != nullptr;
    if (!anyAlive) {
        ShowRuleMessage(db, RuleMessage(kMessageAllForcesFallen));
        EndGame(2, -1);
        return;
    }
    const int32_t w = FindLastForce(db);
    if (w < 0) return;
    const CForce* f = AliveForce(db, w);
    if (f->Get(ForceField::isPlayer) != 0) {
        if (EndingSwitch(db) != kEndingSwitchNoPlayerEnding) ShowPlayerUnification(db, w);
        return;
    }
    if (EndingSwitch(db) == kEndingSwitchNoComputerEnding) return;
    ShowRuleMessage(db, RuleMessage(kMessageUnification).Tag(RecordKind::Force, w, 0));
    const int32_t ruler = f->Get(ForceField::ruler);
    EndGame(1, ruler == 4095 ? -1 : ruler);
}

int32_t ShowPlayerUnification(CGameData& db, int32_t force) {
    const CForce* f = AliveForce(db, force);
    const CPerson* ruler = f ? RulerOf(db, *f) : nullptr;
    if (!ruler) return 0;
    const int32_t rulerId = ruler->GetId();

    // The scene: the tune, the ruler's words, then the frames his voice needs.
    PlayBgm(kBgmUnification);
    ShowRuleMessageBySpeaker(db, RuleMessage(kMessageUnification).Tag(RecordKind::Force, force, 0), rulerId);
    // The wait is capped at 5001 frames, so a voice that never stops cannot hold up the ending; a
    // nonzero result of StepFrame breaks it off early.
    for (int frame = 0; frame < kMaxVoiceFrames && IsVoicePlaying(); ++frame)
        if (StepFrame() != 0) break;
    StepFrame();

    // With this switch value the game ends with code 1, and the scenario flag, the recollection
    // and the dictionary update below are left out.
    if (EndingSwitch(db) == kEndingSwitchNoComputerEnding) {
        EndGame(1, rulerId);
        return 1;
    }
    SetSystemFlagBit(db.GetScenarioNumber());
    RecordRecollection(db, kRecollectionUnification, force, GetOfficerCityId(db, rulerId), rulerId, 1, 0, nullptr,
                       nullptr, nullptr);
    RuleUpdatePersonDictionary(db, force);
    EndGame(0, rulerId);
    return 1;
}
