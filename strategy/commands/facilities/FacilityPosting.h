// Posting officers to a city's facilities: an officer posted to a built
// facility works there as a one-officer action unit whose task names the
// facility. The city view, the posting dialogs, the new-game set-up and the
// AI post through these. Each returns whether the order went out.
//
// Before a posting the facility's officer and the new officer leave every
// action unit; with notify (the request's flag, for the player's ruler
// district only) the player hears what work was lost and who took the post.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CActionUnit;
class CGameData;
struct CommandReason;

inline constexpr int32_t kPostingNoticeMessage = 10572;
inline constexpr int32_t kPostLeftEmptyMessage = 10588;

struct HousePosting {
    int32_t facility = -1;
    int32_t officer = -1;  // -1: the facility is left without an officer
    int32_t notify = 0;
};

struct ProductionPosting {
    int32_t facility = -1;
    int32_t officer = -1;
    int32_t product = -1;  // special troop type 0-6
    int32_t notify = 0;
};

// Talent facility modes: recruitment first, recruitment of the named officer
// first, search first.
enum TalentMode : int32_t { kTalentRecruit = 0, kTalentRecruitNamed = 1, kTalentSearch = 2 };

struct TalentPosting {
    int32_t facility = -1;
    int32_t officer = -1;
    int32_t mode = kTalentRecruit;
    int32_t target = -1;  // the named officer, -1 none
    int32_t notify = 0;
};

// Posts the officer (AssignOfficerToHouse keeps its name for the AI). Gold,
// food, barracks and patrol facilities get a work unit, stratagem facilities a
// stratagem unit; production, research and talent facilities (and kinds past
// patrol) are posted through their own orders: here the facility's officer
// and the new one only leave their units, and nothing is queued (true).
// Without a new officer the facility is emptied (true). With one, a facility
// id or design that names no record, or a full unit table for a facility that
// queues a unit, refuse the order with nothing changed.
bool AssignOfficerToHouse(CGameData& db, const HousePosting& posting);
// A production unit making the product for its duration (the AI's
// IssueManufactureOrder). A product outside 0-6 refuses.
bool IssueProductionOrder(CGameData& db, const ProductionPosting& posting);
// A search (mode 2) or recruitment unit (modes 0, 1). A mode outside 0-2
// refuses; a target naming no officer counts as none.
bool IssueTalentOrder(CGameData& db, const TalentPosting& posting);

// The notice of a posting: the officer speaks message 10572 with his ruler,
// the second officer (himself when -1), the code and the text. Nothing
// without a ruler.
void ShowPostingNotice(CGameData& db, int32_t officer, int32_t second, int32_t code, const char* text);
// The notice of work a unit gives up (research, secret-plan development,
// production), at most 128 bytes; empty for other units.
std::string FormatWorkLostNotice(CGameData& db, int32_t city, const CActionUnit& unit);
// The question before stopping an officer's work: the same with the officer.
std::string FormatStopWorkQuestion(CGameData& db, int32_t officer, const CActionUnit& unit);
// The unit's target code: -1 for a negative code, at most 1299.
void SetUnitTargetCode(CActionUnit& unit, int32_t code);

// Orders candidate officers for a facility: the facility's current officer
// first (when one is given), then by the aptitude the design asks for (kind
// 0 leadership, 1 war, 2 intelligence, 3 politics, 4 loyalty, 5 none, 6 troop
// type; other kinds add no key), then by the weight of the design's two
// skills each officer has, then by id. Sets each officer's sort score.
void SortOfficersForHouse(CGameData& db, std::span<int32_t> ids, int32_t aptitudeKind, int32_t design,
                          int32_t currentOfficer);

// --- checks of the city view's facility clicks (no game data written) -------------
// 1 when an officer can be posted to the facility; 0 with the reason stored
// (10242 empty slot, 10241 not yet built, 10249 nobody in the city), or 0
// without a reason for a facility, force or city that does not exist.
int32_t CheckFacilityPosting(CGameData& db, int32_t facility, CommandReason* reason);
// 1 when the facility can be given a production order; 0 with 10245 (nobody
// to work, members of production units not counted, the facility's own
// working officer counted) or 10246 (nothing it can make now).
int32_t CheckProductionPosting(CGameData& db, int32_t facility, CommandReason* reason);
// The city has an officer who may take a command.
bool CheckTalentPosting(CGameData& db, int32_t city);

// A built production facility whose officer is in a production unit.
bool IsProducingHouse(CGameData& db, int32_t facility);
// For a producing facility: asks the stop-work question and on yes disbands
// the officer's unit. Returns whether the unit was disbanded.
bool AskStopProduction(CGameData& db, int32_t facility);
