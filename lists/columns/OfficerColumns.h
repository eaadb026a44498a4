// The officer column set: 238 columns over CPerson rows (names and years, abilities and
// skills, posts and allegiance, family ties, commands and units, secret plans, and the
// columns that read the words of the dialog that opened the list), its 14 tab sets and
// its 31 command pages, and the cell texts and keys that other screens call directly.
//
// Two row rules recur: the dash rule (an officer hidden in lists, status 6 or a special
// officer 1300-1349, shows "－" with key -1) and the hiding rule (while the list context
// hides unrevealed officers, an officer not yet revealed shows the empty text with key
// -1). Each column's row in the table names the rules it applies.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CPerson;

inline constexpr int32_t kOfficerColumnCount = 238;
inline constexpr int32_t kOfficerTabSetCount = 14;
inline constexpr int32_t kOfficerCommandPageCount = 31;

std::span<const ColumnDescriptor> OfficerListColumns();
// Column n of the set; null outside 0..237.
const ColumnDescriptor* GetOfficerColumn(int32_t column);

// Tab set n (1..14); empty outside.
ListPageTable OfficerTabSet(int32_t set);
// Command page n (1..31), the page a command dialog opens its officer list on (as the
// page-0 override of tab set 7); null outside.
const ListPage* OfficerCommandPage(int32_t page);
// Tab set 7 with command page n (1..31) as its first page: the officer list of a
// command that opens on its own view, the eight standard views after it; empty outside.
ListPageTable OfficerCommandViews(int32_t page);
// The command pages the dialogs' officer lists open on.
inline constexpr int32_t kProductionOfficerPage = 4;   // the production posting
inline constexpr int32_t kResearchOfficerPage = 6;     // the research: 6 + the technique's ability (0-3)
inline constexpr int32_t kTalentRecruiterPage = 10;    // the talent posting's recruiter
inline constexpr int32_t kTalentCandidatePage = 11;    // the talent posting's candidates
inline constexpr int32_t kTransportOfficerPage = 13;   // the transport
inline constexpr int32_t kSortieOfficerPage = 14;      // the sortie dialogs
inline constexpr int32_t kMoveOfficerPage = 15;        // the move
inline constexpr int32_t kSummonsOfficerPage = 16;     // the summons
inline constexpr int32_t kEnvoyOfficerPage = 17;       // the envoys to a force or a tribe
inline constexpr int32_t kStipendMonthEndPage = 18;    // the stipend raise at the month end
inline constexpr int32_t kStipendOfficerPage = 19;     // the stipend raise command
inline constexpr int32_t kRewardOfficerPage = 20;      // the reward
inline constexpr int32_t kRankOfficerPage = 21;        // the court ranks
inline constexpr int32_t kPunishPrisonerPage = 23;     // the punishment's prisoners
inline constexpr int32_t kPunishSubordinatePage = 24;  // the punishment's own officers

// --- cell texts and keys other screens read (null officer: the empty text, key -1) ----------
const char* GetPersonNameText(const CPerson* officer);        // 0
const char* GetPersonReadingText(const CPerson* officer);     // 1
int32_t GetPersonIdKey(const CPerson* officer);
const char* GetPersonCourtesyName(const CPerson* officer);    // 4
const char* GetPersonCourtesyNameReading(const CPerson* officer);  // 9
const char* GetPersonSexText(const CPerson* officer);         // 10
const char* GetPersonVoiceText(const CPerson* officer);       // 53
int32_t GetPersonVoiceKey(const CPerson* officer);
int32_t GetPersonDutyKey(const CPerson* officer);             // 55
const char* GetPersonAgeText(const CPerson* officer);         // 65
const char* GetPersonBiographyText(const CPerson* officer);   // 68

const char* GetPersonLeadershipText(const CPerson* officer);  // 15-18
const char* GetPersonWarText(const CPerson* officer);
const char* GetPersonIntelligenceText(const CPerson* officer);
const char* GetPersonPoliticsText(const CPerson* officer);
const char* GetPersonBaseLeadershipText(const CPerson* officer);  // 19-22
const char* GetPersonBaseWarText(const CPerson* officer);
const char* GetPersonBaseIntelligenceText(const CPerson* officer);
const char* GetPersonBasePoliticsText(const CPerson* officer);
const char* GetPersonTacticsText(const CPerson* officer);     // 24
const char* GetPersonTacticsDescriptionText(const CPerson* officer);  // 25
int32_t GetPersonBraveryKey(const CPerson* officer);          // 26

const char* GetPersonSalaryText(const CPerson* officer);      // 27
int32_t GetPersonSalaryKey(const CPerson* officer);
const char* GetPersonCourtRankText(const CPerson* officer);   // 28
// 29: his post for a serving officer, else his status ("－", "在野", "一般", "捕虜").
const char* GetPersonStatusText(const CPerson* officer);
const char* GetPersonPositionText(const CPerson* officer);    // the same
const char* GetPersonLoyaltyText(const CPerson* officer);     // 56
int32_t GetPersonRawLoyaltyKey(const CPerson* officer);       // 149
const char* GetPersonTreasureCountText(const CPerson* officer);  // 66
int32_t GetPersonTreasureCountKey(const CPerson* officer);
int32_t CountOfficerTreasures(const CPerson* officer);
const char* GetPersonCommandTroopsText(const CPerson* officer);  // 67
const char* GetPersonCountryText(const CPerson* officer);     // 96
const char* GetPersonCityText(const CPerson* officer);        // 97

// The recruitment band of a chance: "－" for -1 (no recruiter), "0%" for 0 and below,
// "10%未満" below 10, then "10%以上" ... "90%以上" by decades.
const char* GetRecruitBandText(int32_t chance);

// The biography text of an officer (message store or biography record by his id); the
// empty text when he has none.
const char* GetPersonBiography(const CPerson* officer);
