/*
 * Holds a conversation stage for each of the 40 cities and turns it into lines addressed to the
 * player's ruler: facility, special officer and candidate talks at stages 0 and 1, hints about
 * secret plans from stage 2 on. PlanCityGuideStage chooses the lines, and RunCityGuideStage shows
 * them and then raises the stage. The stages live in one array outside the database, so
 * InstallCityGuide has to register the reset that clears them. A separate part counts the armies
 * heading for a city and lets the force's advisor warn of them.
 */
#include "strategy/screen/CityGuide.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/forces/Distances.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/turn/CommandActions.h"

namespace {

constexpr int32_t kCities = 40;
constexpr int32_t kPlanRecords = 60;
// This and the next two are parameter numbers to look up with GetAdjustParamValue, not the goal or
// the chances themselves.
constexpr int32_t kUseTotalParam = 428;
constexpr int32_t kFacilityTalkParam = 434;
constexpr int32_t kSecondFacilityTalkParam = 435;
// Marks a talk as not chosen. It must differ from 0 and 1, which are used as positions in the
// shuffled lists.
constexpr int32_t kNoTalk = 3;
constexpr int32_t kCandidateCapacity = 1300;
// The advisor's warning of an army at the city's gates: an id of this project's own, in a range
// the game's messages leave free (11520 is a line of the advisor's explanation of a turn's start).
constexpr int32_t kThreatenedNotice = 11570;

// The special officers of the officer talk, and the three whose unlocking ends
// the special-officer talk.
constexpr std::array<int32_t, 5> kTalkOfficers = {1356, 1357, 1358, 1359, 1352};
constexpr std::array<int32_t, 3> kMilestoneOfficers = {1162, 1163, 1164};

// The stage of each city; cleared whenever the database is reset.
std::array<int32_t, kCities> g_stages{};

// The facility talk's message for a facility kind; 0 for none.
int32_t FacilityMessage(int32_t kind) {
    switch (kind) {
        case 0: return 11441;
        case 1: return 11435;
        case 2: return 11447;
        case 3: return 11452;
        case 4: return 11457;
        case 5: return 11462;
        case 6: return 11467;
        case 7: return 11481;
        default: return 0;
    }
}

const char* SiegeWeaponName(int32_t type) {
    // Indexed by the product kind of a kind-3 facility; a kind outside 0 to 6 gives an empty text
    // instead of reading past the table.
    static constexpr std::array<const char*, 7> kNames = {
        "\x8f\xd5\x8e\xd4", "\x93\x8a\x90\xce", "\x8f\x64\x91\x95", "\x91\xe5\x8f\x82",
        "\x8c\xd5\x8a\x5a", "\x90\xed\x8e\xd4", "\x98\x41\x93\x78"};
    return type >= 0 && type < 7 ? kNames[static_cast<std::size_t>(type)] : "";
}

// The facilities of the city worked by an officer other than the ruler.
std::vector<int32_t> FacilitiesWithOfficers(CGameData& db, const CCity& city, int32_t ruler) {
    // Returns slot numbers, not facility ids, so callers go through CityFacility again. The ruler
    // is left out because the facility lines are spoken to him by the officer.
    std::vector<int32_t> slots;
    const int32_t count = std::clamp(city.Get(CityField::facilitySlotCount), 0, 12);
    for (int32_t s = 0; s < count; ++s) {
        const CHouse* h = CityFacility(db, city, s);
        if (!h || h->IsEmpty()) continue;
        const CPerson* officer = h->GetOfficer();
        if (officer && officer->GetId() != ruler) slots.push_back(s);
    }
    return slots;
}

// Fixes the tag positions that these lines share: 0 the speaker, 1 the ruler, 2 the city. The plan
// hints in PlanCityGuideStage set the same three themselves, because their speaker is settled
// later.
RuleRequest Tagged(int32_t message, int32_t speaker, int32_t ruler, int32_t city) {
    RuleRequest r(message);
    r.Tag(RecordKind::Person, speaker, 0).Tag(RecordKind::Person, ruler, 1).Tag(RecordKind::City, city, 2);
    return r;
}

// Kinds 3 and 5 need something beyond the common tags: the product's name in text 0 and the output
// in number 0.
CityGuideLine FacilityLine(CGameData& db, const CHouse& house, int32_t ruler, int32_t city) {
    const CPerson* officer = house.GetOfficer();
    const int32_t speaker = officer ? officer->GetId() : -1;
    const int32_t kind = house.GetHouseKind();
    RuleRequest r = Tagged(FacilityMessage(kind), speaker, ruler, city);
    if (kind == 3) r.Text(0, SiegeWeaponName(house.GetProductKind()));
    // The monthly output as the city panel shows it: the officer's yield, not below 0.
    if (kind == 5) r.Number(0, std::max(0, house.GetProduction(kind, officer, nullptr)));
    (void)db;
    return {r, speaker};
}

CityGuideLine SpecialOfficerLine(int32_t officer, int32_t ruler, int32_t city) {
    int32_t message = 11500;
    switch (officer) {
        case 1356: message = 11487; break;
        case 1357: message = 11492; break;
        case 1358: message = 11493; break;
        case 1359: message = 11500; break;
        default: message = 11501; break;
    }
    return {Tagged(message, officer, ruler, city), officer};
}

// 1-4: which of the four ability bytes stands out.
int32_t StrongestAbility(const CPerson& p) {
    // On a tie the lower number wins: 70, 85, 85, 60 gives 2, and four equal values give 1. These
    // are the raw abilities, while the candidate tests use GetAbility.
    const int32_t a1 = p.GetRawAbility(0), a2 = p.GetRawAbility(1), a3 = p.GetRawAbility(2), a4 = p.GetRawAbility(3);
    if (a4 > a1 && a4 > a2 && a4 > a3) return 4;
    if (a3 > a2 && a3 >= a4 && a3 > a1) return 3;
    if (a2 >= a3 && a2 >= a4 && a2 > a1) return 2;
    return 1;
}

}  // namespace

// Returns a reference so that a caller can hand the entry to RunCityGuideStage and have it raised
// in place. A number outside 0 to 39 is moved to the nearer end, which keeps the access inside the
// array.
int32_t& CityGuideStageEntry(int32_t city) { return g_stages[static_cast<std::size_t>(std::clamp(city, 0, kCities - 1))]; }

int32_t CityGuideStage(int32_t city) { return CityGuideStageEntry(city); }

bool IsCityGuideOffered(int32_t city) { return CityGuideStage(city) < kCityGuideLastStage; }

// The database argument is unused; it is there to fit the hook's signature.
void ResetCityGuideStages(CGameData&) { g_stages.fill(0); }

// Without this call, stages reached in one game would carry over into the next one started or
// loaded in the same run.
void InstallCityGuide() { SetGameDataHook(GameDataHook::ResetScreenState, &ResetCityGuideStages); }

// One ability of 80 is enough, however low the others are.
bool IsGuideCandidateA(const CPerson& officer) {
    for (int32_t type = 0; type < 4; ++type)
        if (officer.GetAbility(type) >= 80) return true;
    return false;
}

// Looks for all-round officers: four abilities of 65 add up to 260 and pass, though none comes
// near the 80 that IsGuideCandidateA asks for.
bool IsGuideCandidateB(const CPerson& officer) {
    int32_t sum = 0;
    for (int32_t type = 0; type < 4; ++type) sum += officer.GetAbility(type);
    return sum >= 260;
}

// Chooses the lines for a stage without raising it. The result is empty when the player's force,
// its ruler or the city can't be found, and it may also be empty when no talk applies, so callers
// must accept zero lines.
std::vector<CityGuideLine> PlanCityGuideStage(CGameData& db, int32_t cityId, int32_t stage) {
    std::vector<CityGuideLine> lines;
    const CForce* force = GetPlayerForce(db);
    if (!force) return lines;
    const int32_t ruler = force->Get(ForceField::ruler);
    if (!FindPerson(db, ruler)) return lines;
    const CCity* city = FindCity(db, cityId);
    if (!city) return lines;

    // The player's secret-plan uses: plans used at least once, and all uses.
    int32_t usedPlans = 0;
    int32_t uses = 0;
    for (int32_t p = 0; p < kPlanRecords; ++p) {
        // Two different totals: counts of 3, 0 and 2 give two used plans but five uses. Negative
        // counts add to neither.
        const int32_t count = db.GetProgress(ProgressField::hisakuUseCounts, p);
        if (count > 0) ++usedPlans;
        uses += std::max(0, count);
    }
    const int32_t useGoal = GetAdjustParamValue(kUseTotalParam);
    const bool playerCity = city->GetForceId() == force->GetId();

    int32_t facilityTalk = kNoTalk;
    int32_t officerTalk = kNoTalk;
    std::vector<int32_t> candidates;
    const std::vector<int32_t> facilities = FacilitiesWithOfficers(db, *city, ruler);
    if (stage == 0) {
        // One roll opens both talks of stage 0, and a higher parameter makes it more likely. The
        // officer talk doesn't depend on the city having a staffed facility.
        if (playerCity && GetAdjustParamValue(kFacilityTalkParam) >= SeededRandom(db, 100, cityId, 0, 0, 0)) {
            if (!facilities.empty()) facilityTalk = 0;
            officerTalk = 0;
        }
    } else if (stage == 1) {
        // Position 1 is the second entry of the shuffled list, so at least two staffed facilities
        // are needed. If the roll fails or there are too few, the city's idle officers are
        // searched instead.
        if (playerCity && GetAdjustParamValue(kSecondFacilityTalkParam) >= SeededRandom(db, 100, cityId, 0, 0, 0) &&
            facilities.size() > 1) {
            facilityTalk = 1;
        } else if (playerCity) {
            const int32_t n = city->GetOfficerCount(CityOfficerList::Serving);
            for (int32_t i = 0; i < n && static_cast<int32_t>(candidates.size()) < kCandidateCapacity; ++i) {
                const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
                // Only officers with nothing to do are candidates: not the ruler, not in an action
                // unit and not assigned to a facility.
                if (!p || p->GetId() == ruler || p->HasActionUnit()) continue;
                if (p->Get(PersonField::house) != FieldNoneValue(PersonField::house)) continue;
                if (IsGuideCandidateA(*p) || IsGuideCandidateB(*p)) candidates.push_back(p->GetId());
            }
            // The special officer steps in only when no candidate was found, so stage 1 yields one
            // kind of talk at most.
            if (candidates.empty()) officerTalk = 1;
        }
    }

    if (facilityTalk != kNoTalk && facilityTalk < static_cast<int32_t>(facilities.size())) {
        // The shuffle works on a copy, and the talk number then picks a position in it, so the
        // choice doesn't simply follow slot order.
        std::vector<int32_t> order = facilities;
        ShuffleIds(db, order);
        if (const CHouse* h = CityFacility(db, *city, order[static_cast<std::size_t>(facilityTalk)]))
            lines.push_back(FacilityLine(db, *h, ruler, cityId));
    }
    if (officerTalk != kNoTalk) {
        std::array<int32_t, 5> order = kTalkOfficers;
        ShuffleIds(db, order);
        const int32_t officer = order[static_cast<std::size_t>(officerTalk)];
        if (FindPerson(db, officer)) lines.push_back(SpecialOfficerLine(officer, ruler, cityId));
    }
    if (!candidates.empty()) {
        const int32_t pick = SeededRandom(db, static_cast<int32_t>(candidates.size()), cityId, stage, 0, 0);
        // The random bound is the list's size, and the clamp keeps a result equal to it valid:
        // with three candidates, a 3 becomes index 2.
        const int32_t id = candidates[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int32_t>(candidates.size()) - 1))];
        const CPerson* p = FindPerson(db, id);
        // An officer who passes both tests gets this line, which names the strongest ability. The
        // other line is left for those who qualify by their total alone.
        if (p && IsGuideCandidateA(*p)) {
            RuleRequest r = Tagged(11507, id, ruler, cityId);
            r.Number(3, StrongestAbility(*p));
            lines.push_back({r, id});
        } else {
            lines.push_back({Tagged(11513, id, ruler, cityId), id});
        }
    }
    // Covers every later stage, and unlike the earlier talks it doesn't ask whether the city is
    // the player's. The hints stop once all three milestone officers are unlocked or 20 different
    // plans have been used.
    if (stage >= 2) {
        bool unlocked = true;
        for (int32_t id : kMilestoneOfficers) unlocked = unlocked && IsSpecialPersonUnlocked(id) != 0;
        if (!unlocked && usedPlans < 20) {
            // Before any plan is used only the first two talks are told.
            const int32_t choices = usedPlans > 0 ? 3 : 2;
            const int32_t talk = std::clamp(SeededRandom(db, choices, cityId, stage, 1, 0), 0, choices - 1);
            RuleRequest r;
            int32_t speaker = 1358;
            switch (talk) {
                case 0: r.Init(11426); r.Number(3, 1); break;
                case 1:
                    speaker = 1359;
                    r.Init(11429);
                    // Tells the uses so far and those still missing: with a goal of 30 and 12
                    // uses, the numbers are 12 and 18. Past the goal the second stays at 0.
                    r.Number(3, uses).Number(4, std::max(0, useGoal - uses));
                    break;
                default:
                    // Past half the goal both speaker and message change. With a goal of 30, 15
                    // uses still bring 1358 with 11433, and 16 bring 1359 with 11434.
                    speaker = uses > useGoal / 2 ? 1359 : 1358;
                    r.Init(speaker == 1359 ? 11434 : 11433);
                    break;
            }
            // The tags wait until here because the switch may change the speaker and initialises
            // the request.
            r.Tag(RecordKind::Person, speaker, 0).Tag(RecordKind::Person, ruler, 1).Tag(RecordKind::City, cityId, 2);
            if (FindPerson(db, speaker)) lines.push_back({r, speaker});
        }
    }
    return lines;
}

// The entry should be the city's own from CityGuideStageEntry. Without a player force or ruler it
// returns before the stage is touched.
void RunCityGuideStage(CGameData& db, int32_t city, int32_t& entry) {
    const CForce* force = GetPlayerForce(db);
    if (!force || !FindPerson(db, force->Get(ForceField::ruler))) return;
    for (const CityGuideLine& line : PlanCityGuideStage(db, city, entry))
        ShowRuleRequestBySpeaker(db, line.request, line.speaker);
    // Raised even when the plan gave no lines, so a quiet stage is passed and not repeated. It
    // follows the loop because planning needs the old value.
    ++entry;
}

namespace {

// The armies that threaten the city: led armies of forces the owner has no treaty
// with, and the tribes' armies in the field; the first force among them.
int32_t CountThreats(CGameData& db, int32_t cityId, int32_t ownerForce, int32_t* firstForce) {
    // The first force is the first in the army table's order, not the nearest or strongest. The
    // pointer may be null when only the count matters.
    int32_t count = 0;
    if (firstForce) *firstForce = -1;
    if (!FindCity(db, cityId)) return 0;
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* g = armies.GetGunzei(a);
        if (!g || g->IsFree() || g->Get(GunzeiField::targetCityId) != cityId) continue;
        const int32_t force = g->GetForceId();
        // With a negative owner no treaty is looked up, so the armies of every force that target
        // the city count as threats.
        if (force < 0 || force == ownerForce || (ownerForce >= 0 && ForcesHaveTreaty(db, ownerForce, force))) continue;
        if (firstForce && *firstForce < 0) *firstForce = force;
        ++count;
    }
    CForeignerGunzeiElement& tribes = db.GetForeignerGunzeiElement();
    for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity; ++a) {
        const CForeignerGunzei* g = tribes.GetForeignerGunzei(a);
        // Tribal armies raise the count but never set the first force, so a positive count can
        // come with a first force of -1.
        if (g && g->IsInField() && g->Get(ForeignerGunzeiField::targetCityId) == cityId) ++count;
    }
    return count;
}

}  // namespace

bool IsCityThreatened(CGameData& db, int32_t cityId, int32_t ownerForce) {
    return CountThreats(db, cityId, ownerForce, nullptr) > 0;
}

void ShowThreatenedCityNotice(CGameData& db, int32_t force, int32_t city) {
    int32_t first = -1;
    const int32_t count = CountThreats(db, city, force, &first);
    if (count == 0) return;
    RuleRequest r(kThreatenedNotice);
    r.Tag(RecordKind::City, city, 0).Number(0, count);
    // The force tag is left off when only tribes threaten the city, since there is no force to
    // name.
    if (first >= 0) r.Tag(RecordKind::Force, first, 1);
    ShowRuleRequestBySpeaker(db, r, GetForceAdvisorId(db, force));
}
