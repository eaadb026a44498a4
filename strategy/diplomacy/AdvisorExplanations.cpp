/*
 * Gives the advisor's tutorial talks, each once, and tells other code which guidance is still
 * pending. A talk is a row in a table of sounds, months and message lines; Due decides whether it
 * may be given, Tell speaks it and sets its flag in the game progress. Most talks run through
 * Explain and Give, and Give then tries the closing talk, which waits for all the basic ones.
 * Negotiation chooses its own speaker, and city development finds the player's force itself and
 * goes straight to Tell.
 */
#include "strategy/diplomacy/AdvisorExplanations.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/AdvisorProgress.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "frame/Game.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Familiarity.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"
#include "ui/SpectatorMode.h"

namespace {

constexpr int32_t kAide = 1350;
constexpr int32_t kCityTechnology = 11;

struct Line {
    int32_t message;
    int32_t picture;
};

// A picture of -1 in a line is handed to the message window as it stands, like any other picture
// number.
struct ExplanationEntry {
    int32_t sound = 0;         // 0 none
    int32_t month = -1;        // the elapsed months it needs, -1 any
    int32_t numberParam = -1;  // a balance parameter as number 0 of every line
    std::vector<Line> lines;
};

// Rows are found by the value of the Explanation, so their order must match the enum; the message
// numbers do not follow it, as the row starting at 11560 stands before the one starting at 11557.
// The index is not checked, so a new Explanation needs its row here and a larger array.
const ExplanationEntry& EntryOf(Explanation e) {
    static const std::array<ExplanationEntry, 16> entries{{
        {18, 0, -1, {{11514, -1}, {11515, 0}, {11516, 1}, {11517, 22}}},
        {18, -1, -1, {{11518, 5}, {11519, -1}, {11520, 2}, {11521, -1}, {11522, 3}, {11523, -1}, {11524, 4}}},
        {0, -1, -1, {{11525, -1}, {11526, 6}, {11527, 7}}},
        {0, 1, -1, {{11528, -1}, {11529, 8}, {11530, 9}, {11531, 23}}},
        {0, -1, -1, {{11532, -1}, {11533, -1}, {11534, -1}, {11535, 21}}},
        {0, -1, -1, {{11536, -1}, {11537, 11}, {11538, -1}, {11539, 12}}},
        {0, -1, -1, {{11540, -1}, {11541, 13}, {11542, -1}}},
        {0, -1, -1, {{11543, -1}}},
        {0, -1, -1, {{11544, -1}, {11545, 14}, {11546, 15}}},
        {0, -1, -1, {{11548, -1}, {11549, 16}, {11550, -1}}},
        {0, -1, -1, {{11551, -1}}},
        {0, -1, -1, {{11552, -1}, {11553, 17}, {11554, 29}, {11555, 18}, {11556, 19}}},
        {0, -1, -1, {{11560, -1}, {11561, 22}}},
        {0, -1, -1, {{11557, -1}, {11558, 20}, {11559, -1}}},
        {0, -1, 446, {{11562, -1}, {11563, 24}}},
        {0, -1, -1, {{5164, -1}, {5165, 25}, {5166, 26}, {5167, 27}, {5168, 28}, {5169, -1}}},
    }};
    return entries[static_cast<std::size_t>(e)];
}

// The talks that must all have been given before BasicsComplete can be.
constexpr std::array<Explanation, 10> kBasics{Explanation::FirstMonth,   Explanation::TurnStart,
                                              Explanation::CommandPanel, Explanation::SecondMonth,
                                              Explanation::ScreenA,      Explanation::CityCommands,
                                              Explanation::Rewards,      Explanation::ScreenB,
                                              Explanation::ScreenC,      Explanation::TurnStartC};

// Only the setting 1 turns advice off; every other value leaves it on.
bool AdviceOn() { return GetStrategyAdviceSetting() != 1; }

void SetExplained(CGameData& db, Explanation e) {
    db.SetProgress(ProgressField::explained, 1, static_cast<int>(e));
}

// The player's force with its ruler; -1 otherwise.
int32_t PlayerRuler(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f || f->Get(ForceField::isPlayer) == 0) return -1;
    const int32_t ruler = f->Get(ForceField::ruler);
    return FindPerson(db, ruler) ? ruler : -1;
}

bool Due(CGameData& db, int32_t force, Explanation e) {
    if (!AdviceOn() || IsExplained(db, e) || PlayerRuler(db, force) < 0) return false;
    const int32_t month = EntryOf(e).month;
    // The month must match exactly. The row with month 1 is due only while the counter is 1, so a
    // talk not given by then is no longer offered; -1 lifts the condition.
    return month < 0 || db.GetProgress(ProgressField::monthCounter) == month;
}

void Tell(CGameData& db, Explanation e, int32_t speaker, int32_t ruler) {
    const ExplanationEntry& entry = EntryOf(e);
    if (entry.sound) PlaySound(entry.sound);
    OpenRuleMessage();
    const CPerson* advisor = FindPerson(db, speaker);
    for (const Line& line : entry.lines) {
        // Built anew for each line, so a number or tag set for one line does not carry over to the
        // next.
        RuleRequest r;
        MakeMessageObj3(r, line.message, OfficerRecord(speaker), OfficerRecord(ruler), kNoRecord);
        if (entry.numberParam >= 0) r.Number(0, GetAdjustParamValue(entry.numberParam));
        // Just these two lines of the city development talk get a technology as tag 0; the others
        // go out without it.
        if (e == Explanation::CityDevelopment && (line.message == 5165 || line.message == 5168))
            SetTagObject(r, {RecordKind::CityTech, kCityTechnology}, 0);
        const std::string text = RuleRequestText(db, r);
        SayRuleMessage(line.picture, text.c_str(), advisor);
    }
    CloseRuleMessage();
    // Must be set before Give looks at BasicsComplete, or the last basic talk would not count as
    // given yet.
    SetExplained(db, e);
}

// Callers have passed Due, so the ruler is known to exist. The test on BasicsComplete ends the
// mutual call with Explain: the closing talk does not try to trigger itself.
int32_t Give(CGameData& db, int32_t force, Explanation e, int32_t speaker) {
    const int32_t ruler = PlayerRuler(db, force);
    Tell(db, e, speaker, ruler);
    if (e != Explanation::BasicsComplete) Explain(db, force, Explanation::BasicsComplete);
    return 1;
}

}  // namespace

bool IsExplained(CGameData& db, Explanation e) {
    return db.GetProgress(ProgressField::explained, static_cast<int>(e)) != 0;
}

int32_t Explain(CGameData& db, int32_t force, Explanation e) {
    // These two have conditions or speakers of their own and are passed on before the general
    // check. The -1 makes the advisor speak the negotiation talk.
    if (e == Explanation::CityDevelopment) return ExplainCityDevelopment(db);
    if (e == Explanation::Negotiation) return ExplainNegotiation(db, force, -1);
    if (!Due(db, force, e)) return 0;
    if (e == Explanation::BasicsComplete)
        for (Explanation basic : kBasics)
            if (!IsExplained(db, basic)) return 0;
    return Give(db, force, e, GetForceAdvisorId(db, force));
}

int32_t ExplainNegotiation(CGameData& db, int32_t force, int32_t officer) {
    if (!Due(db, force, Explanation::Negotiation)) return 0;
    int32_t speaker = GetForceAdvisorId(db, force);
    if (officer != -1) {
        // The aide speaks by default. The named officer takes over only if he exists, is not a
        // ruler, is not intimate with the ruler and has a trait56 other than 15. Without an
        // officer the advisor keeps the word.
        speaker = kAide;
        const CPerson* p = FindPerson(db, officer);
        const int32_t ruler = PlayerRuler(db, force);
        if (p && !p->IsRuler() && !AreOfficersIntimate(db, officer, ruler) && p->Get(PersonField::trait56) != 15)
            speaker = officer;
    }
    return Give(db, force, Explanation::Negotiation, speaker);
}

int32_t ExplainCityDevelopment(CGameData& db) {
    if (!AdviceOn() || IsSpectatorMode() || IsExplained(db, Explanation::CityDevelopment)) return 0;
    const int32_t force = GetPlayerForceId(db);
    const int32_t ruler = PlayerRuler(db, force);
    const int32_t advisor = GetForceAdvisorId(db, force);
    // Tell is called directly here, so Due does not run; the ruler has to be tested at this point,
    // and the advisor is tested as well.
    if (ruler < 0 || !FindPerson(db, advisor)) return 0;
    Tell(db, Explanation::CityDevelopment, advisor, ruler);
    return 1;
}

// Pending from the FirstMonth talk until the CommandPanel talk. The second guidance ends at the
// same point but starts with TurnStart.
int32_t IsFirstGuidancePending(CGameData& db) {
    return AdviceOn() && IsExplained(db, Explanation::FirstMonth) && !IsExplained(db, Explanation::CommandPanel) ? 1 : 0;
}

int32_t IsSecondGuidancePending(CGameData& db) {
    return AdviceOn() && IsExplained(db, Explanation::TurnStart) && !IsExplained(db, Explanation::CommandPanel) ? 1 : 0;
}

int32_t IsFacilityGuidancePending(CGameData& db, int32_t force) {
    // Guidance can be pending only between the CommandPanel and SecondMonth talks, and only while
    // the month counter is 0 or 1.
    if (!AdviceOn() || !IsExplained(db, Explanation::CommandPanel) || IsExplained(db, Explanation::SecondMonth) ||
        db.GetProgress(ProgressField::monthCounter) > 1)
        return 0;
    const int32_t ruler = PlayerRuler(db, force);
    if (ruler < 0) return 0;
    for (uint32_t id = 0; id < CHouseElement::kCapacity; ++id) {
        const CHouse* h = db.GetHouseElement().GetHouse(id);
        // Only a house of kind 6 with a worker assigned counts. One of them in a district whose
        // viceroy is the ruler settles the matter, so the guidance stays pending only when the
        // whole scan finds none.
        if (!h || h->IsEmpty() || h->GetHouseKind() != 6 || h->WorkerId() < 0) continue;
        const CDistrict* d = FindDistrict(db, h->GetDistrictId());
        if (d && d->Get(DistrictField::viceroy) == ruler) return 0;
    }
    return 1;
}
