// Petitions: training proposals officers of the player's force bring to the
// ruler. Twice a year the turn may offer up to six of them (one per ability and
// two skills), the advisor announces them, and from the main screen the player
// picks an offered petition and an officer to carry it out. The officer tries
// it (a seeded draw against his ability and the petition's difficulty): he
// gains the ability or learns the skill, the force gains points, the ruler's
// district pays, and the offer is marked handled. Balance parameter 446 limits
// how many petitions may be handled per offer.
#pragma once

#include <cstdint>
#include <span>

#include "data/Field.h"
#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CGameData;
class CPetition;
class CPerson;
namespace zngl {
class IMemoryAllocator;
}

// The petition record's fields that the list columns do not name.
namespace PetitionRecord {
inline constexpr FieldSpec requiredLevel = Bits(8, 4, 18).Name("requiredLevel");
inline constexpr FieldSpec foodCost = Bits(10, 0, 16).Signed().Range(-65536, 65535).Name("petitionFoodCost");
inline constexpr FieldSpec proposer = Bits(12, 9, 20).Max(4095).Name("proposer");
}  // namespace PetitionRecord

inline constexpr int32_t kPetitionListCode = 107;
inline constexpr int32_t kPetitionOfficerListCode = 78;
inline constexpr std::size_t kPetitionArenaBytes = 2097152;

// The petition's category (0 leadership .. 3 politics), -1 for anything else
// (15 marks a record that is no petition).
int32_t PetitionCategory(const CPetition& p);
// The skill a petition teaches, -1 when it teaches none (ids outside 0-19).
int32_t PetitionSkill(const CPetition& p);
// The difficulty, counted as 0-2.
int32_t PetitionDifficulty(const CPetition& p);
// Success when max(base1, (a + base2)^2 / 100) > draw, with the bases of the
// difficulty (100/20, 50/10, 0/0).
bool PetitionSucceeds(int32_t ability, int32_t difficulty, int32_t draw);

// Twice a year (calendar months 0 and 6, from the sixth elapsed month) and by
// chance: fills the offer slots anew and has the advisor announce them.
void OfferMonthlyPetitions(CGameData& db, int32_t force);
// The force is the player's, the city is a city of the player, a petition is
// open and fewer than parameter 446 were handled.
bool HasOpenPetitions(CGameData& db, int32_t city, int32_t force);
// An officer in a city of the force's districts has the required base ability
// and, for a skill petition, lacks the skill.
bool CanSomeOfficerTakePetition(CGameData& db, int32_t force, const CPetition& petition);

// The petition screen opened from the main screen: the healthy officers of the
// force's cities, the announcement, then petitions and officers chosen through
// the list selection until the player cancels. Its lists live in a 2 MiB block
// of the allocator (null: the strategy allocator); without the block the screen
// ends at once with a log line and changes nothing.
void RunPetitionScreen(CGameData& db, int32_t force, zngl::IMemoryAllocator* allocator = nullptr);
// The list of open offers (kind 107); null on cancel. Entries the district
// cannot pay, nobody can take, or (at the limit of parameter 446) all, are
// disabled.
CPetition* ChoosePetition(CGameData& db, int32_t force);
// The suited officers (or all, after message 10688) in a list (kind 78) with
// the category's ability column; the choice is confirmed by a question; null
// on cancel. `items` is the caller's room for the rows (at least ids.size()).
CPerson* ChoosePetitionOfficer(CGameData& db, const CPetition& petition, std::span<const int32_t> ids,
                               std::span<ListItem> items);
// The test of the officer list: the officer can still grow the petition's ability (below
// parameters 447 and 448), or lacks its skill and reaches the required value.
bool PetitionOfficerSuited(const CPerson& officer, const CPetition& petition);
// The officer list's one view: the name and the ability of the petition's category.
ListPageTable PetitionOfficerViews(const CPetition& petition);
// The officer tries the petition (see above).
void ExecutePetition(CGameData& db, const CPetition& petition, CPerson& officer, int32_t force);
