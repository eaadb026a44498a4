/*
 * Offers the player's force a spoken briefing and, once accepted, plays it as up to four messages.
 * RunAdvisorBriefing checks the month, the force, its ruler and its advisor, asks the question,
 * and surveys all forces before opening the message window. Briefing then speaks its parts in a
 * fixed order, each choosing a message number from the game data or staying silent when there is
 * nothing to tell. The helpers look up the force and the officers without testing them again, so
 * they rely on those first checks.
 */
#include "strategy/diplomacy/AdvisorBriefing.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"

namespace {

constexpr int32_t kBriefingSound = 18;
constexpr int32_t kImperialTitle = 0x24;

struct Survey {
    int32_t own = 0;        // the player's city count
    int32_t most = 0;       // the largest city count
    int32_t strongest = -1; // the force holding it (the first found)
    std::vector<int32_t> allies;
};

// The force must exist, since it is dereferenced at once. It takes part in the comparison like any
// other, so own equals most when the player leads or ties.
Survey SurveyForces(CGameData& db, int32_t force) {
    Survey s;
    const CForce& f = *FindForce(db, force);
    std::array<int32_t, 40> cities{};
    for (int32_t other = 0; other < 40; ++other) {
        if (!FindForce(db, other)) continue;
        const int32_t count = ListForceCityIds(db, other, cities);
        if (other == force) s.own = count;
        // The strict comparison keeps the lowest id on a tie: with 3, 5 and 5 cities for forces 2,
        // 4 and 9, force 4 is the strongest. The second test accepts the first existing force even
        // when it has no city, so strongest gets a valid id.
        if (count > s.most || s.strongest < 0) {
            s.most = count;
            s.strongest = other;
        }
        if (other != force && f.Get(ForceField::allianceMonths, other) > 0) s.allies.push_back(other);
    }
    // The order matters because Outlook names only the first ally in its message.
    if (s.allies.size() > 1) {
        const std::array<int32_t, 1> keys{5};
        const std::array<int32_t, 1> descending{0};
        SortForceList(db, s.allies, keys, descending);
    }
    return s;
}

// The force names the player's force as its target, or holds one of its
// cities among the cities it aims at.
bool Aims(CGameData& db, const CForce& other, int32_t force) {
    if (other.GetState(ForceStateField::goalForce) == force) return true;
    for (int i = 0; i < 40; ++i) {
        const int32_t city = other.GetState(ForceStateField::cityPerForce, i);
        const CCity* c = FindCity(db, city);
        if (c && c->GetForceId() == force) return true;
    }
    return false;
}

// Holds the ids already verified by RunAdvisorBriefing. Its speaking methods are meant to run
// between OpenRuleMessage and CloseRuleMessage.
class Briefing {
public:
    Briefing(CGameData& db, int32_t force, int32_t advisor, int32_t ruler)
        : db_(db), force_(force), advisor_(advisor), ruler_(ruler) {}

    void Say(RuleRequest& r) {
        const std::string text = RuleRequestText(db_, r);
        SayInMessageWindow(FindPerson(db_, advisor_), 0, nullptr, text.c_str(), 1, 0);
    }
    void SayWithNumber(int32_t message, int32_t number) {
        RuleRequest r;
        MakeMessageObj3(r, message, OfficerRecord(advisor_), OfficerRecord(ruler_), kNoRecord);
        r.Number(0, number);
        Say(r);
    }

    void Treasury() {
        // Summed in 64 bits over all districts, so that several large balances, or debts, cannot
        // overflow before the limit is applied.
        int64_t balance = 0;
        const CForce& f = *FindForce(db_, force_);
        for (int32_t i = 0; i < f.GetDistrictCount(); ++i)
            if (const CDistrict* d = f.GetDistricts()[i]) balance += d->GetGoldBalance();
        if (balance >= GetAdjustParamValue(378)) return;
        // The sign is carried by the message number and the amount is shown without it. Districts
        // at 300 and -800 give -500, spoken as message 11044 with 500. The cap keeps the cast to
        // 32 bits in range.
        const int64_t shown = balance < 0 ? -balance : balance;
        SayWithNumber(balance < 0 ? 11044 : 11043, static_cast<int32_t>(std::min<int64_t>(shown, INT32_MAX)));
    }

    void Standing() {
        const CPerson& ruler = *FindPerson(db_, ruler_);
        const int32_t raw = ruler.Get(PersonField::courtRank);
        // An empty rank becomes -1 so that it can have its own message, apart from rank 0, which
        // ends the part silently even for a force with the imperial title.
        const int32_t v = IsFieldNone(PersonField::courtRank, raw) ? -1 : raw;
        if (v == 0) return;
        int32_t message = 0;
        // Tested ahead of the rank ranges, so the title overrides them while the emperor field is
        // filled. Otherwise rank 12 gives 11045, 69 gives 11046, an empty rank 11047, and a value
        // such as 60 leaves the message at 0 and says nothing.
        if (FindForce(db_, force_)->Get(ForceField::kingdom) == kImperialTitle &&
            !IsFieldNone(ProgressField::emperor, db_.GetProgress(ProgressField::emperor)))
            message = 11048;
        else if (v >= 1 && v <= 56)
            message = 11045;
        else if (v == 69)
            message = 11046;
        else if (v == -1)
            message = 11047;
        if (message == 0) return;
        RuleRequest r;
        MakeMessageObj3(r, message, OfficerRecord(advisor_), OfficerRecord(ruler_), kNoRecord);
        Say(r);
    }

    void Threats() {
        std::vector<int32_t> threats;
        for (int32_t other = 0; other < 40; ++other) {
            const CForce* o = FindForce(db_, other);
            // A threat must be able to target the player's force and also border it; only then is
            // its aim examined.
            if (!o || other == force_ || !o->CanTargetForce(force_) || !ForceBordersForce(db_, other, force_)) continue;
            if (Aims(db_, *o, force_)) threats.push_back(other);
        }
        if (threats.empty()) return;
        RuleRequest r;
        // The message has two force slots, so a lone threat fills both. With forces 4, 11 and 17
        // it names 4 and 11 and passes 3 as the count.
        MakeMessageObj4Num2(r, 11049, OfficerRecord(advisor_), OfficerRecord(ruler_), ForceRecord(threats[0]),
                            ForceRecord(threats.size() > 1 ? threats[1] : threats[0]), db_.GetScenarioNumber(),
                            static_cast<int32_t>(threats.size()));
        Say(r);
    }

    void Outlook(const Survey& s) {
        const CForce& f = *FindForce(db_, force_);
        const int32_t coalition = db_.GetProgress(ProgressField::coalitionTarget);
        RuleRequest r;
        // The coalition case replaces the comparison of strength altogether. A member can get here
        // with no target recorded, hence the empty record.
        if (f.GetState(ForceStateField::inCoalition) || coalition == force_) {
            MakeMessageObj3(r, 11050, OfficerRecord(advisor_), OfficerRecord(ruler_),
                            IsFieldNone(ProgressField::coalitionTarget, coalition) ? kNoRecord : ForceRecord(coalition));
            r.Number(0, db_.GetScenarioNumber());
            Say(r);
            return;
        }
        // The order of the tests decides. While the largest force has under 8 cities the answer is
        // 11054, even if the player leads. With a largest of 12, owning 12 gives 11051, owning 3
        // gives 11053 and owning 6 gives 11052.
        const int32_t message = s.most < 8 ? 11054 : s.own >= s.most ? 11051 : s.own < 4 ? 11053 : 11052;
        MakeMessageObj4Num2(r, message, OfficerRecord(advisor_), OfficerRecord(ruler_),
                            s.allies.empty() ? kNoRecord : ForceRecord(s.allies[0]), ForceRecord(s.strongest),
                            db_.GetScenarioNumber(), static_cast<int32_t>(s.allies.size()));
        Say(r);
    }

private:
    CGameData& db_;
    int32_t force_, advisor_, ruler_;
};

}  // namespace

int32_t RunAdvisorBriefing(CGameData& db, int32_t force) {
    if (db.GetProgress(ProgressField::monthCounter) != 0) return 0;
    const CForce* f = FindForce(db, force);
    if (!f || f->Get(ForceField::isPlayer) == 0) return 0;
    const int32_t ruler = f->Get(ForceField::ruler);
    const int32_t advisor = GetForceAdvisorId(db, force);
    if (!FindPerson(db, ruler) || !FindPerson(db, advisor)) return 0;
    PlaySound(kBriefingSound);
    RuleRequest question;
    MakeMessageObj3(question, 11042, OfficerRecord(advisor), OfficerRecord(ruler), kNoRecord);
    // Refusing returns 0 before any survey is made or the message window is opened.
    if (AskRuleRequestYesNoBySpeaker(db, question, advisor) == 0) return 0;
    const Survey survey = SurveyForces(db, force);
    Briefing b(db, force, advisor, ruler);
    OpenRuleMessage();
    b.Treasury();
    b.Standing();
    b.Threats();
    b.Outlook(survey);
    CloseRuleMessage();
    return 1;
}
