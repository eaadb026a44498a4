// Stipend raises: the chosen officers of the player's force each get one
// stipend step and one loyalty step, and their district pays the step every
// month from then on. The state below is what the dialog shows and edits (the
// candidates, the chosen officers, the cost per district, the automatic-raise
// toggle); DecideStipendRaise is its decide step and ApplyStipendRaise carries
// a decision out for the player, the month end and the AI alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CGameData;
class CPerson;
struct CommandReason;

inline constexpr int32_t kStipendRaiseCapacity = 1500;
inline constexpr int32_t kMaxStipend = 5000;
inline constexpr int32_t kStipendRaiseDistricts = 4;

struct StipendRaiseDecision {
    std::array<int32_t, kStipendRaiseCapacity> officers{};
    int32_t count = 0;
    int32_t district = -1;
};

// He may be offered a raise: alive, drawing a stipend (serving, neither the
// ruler nor his close kin) and below 5000.
bool IsStipendRaiseCandidate(CGameData& db, const CPerson& p);
// 1 when the player's force has a candidate; 0 with 10590 otherwise; 0 and no
// reason without a player force.
int32_t CheckKazouCommand(CGameData& db, CommandReason* reason);

struct StipendRaiseItem {
    int32_t officer = -1;
    bool enabled = false;
    bool selected = false;
};

struct StipendRaiseState {
    int32_t district = -1;
    bool monthEnd = false;
    // The player force's districts (at most four) and what the chosen raises cost each.
    std::array<int32_t, kStipendRaiseDistricts> districts{-1, -1, -1, -1};
    int32_t districtCount = 0;
    std::array<int32_t, kStipendRaiseDistricts> costs{};
    std::vector<int32_t> candidates;  // in gathering order
    std::vector<StipendRaiseItem> items;  // in list order
    int32_t chosenCount = 0;
    bool toggle = false;  // the automatic-raise toggle
};

// The command's candidates: every candidate in the cities of the player
// force's districts, district by district, city by city.
StipendRaiseState BeginStipendRaise(CGameData& db, int32_t district);
// The month end's candidates, as given (ids naming no officer are left out).
StipendRaiseState BeginStipendRaiseForMonthEnd(CGameData& db, int32_t district, std::span<const int32_t> officers);
// (Re)builds the list: the candidates sorted by lagging stipend first, then
// loyalty and id rising; enabled below 5000, nothing selected; the toggle
// taken from the stored option. Also recomputes the costs.
void OpenStipendRaiseList(CGameData& db, StipendRaiseState& state);
// Recomputes the chosen count and each district's cost (one stipend step per
// chosen officer, in the slot of his district).
void UpdateStipendRaiseCosts(CGameData& db, StipendRaiseState& state);
int32_t StipendRaiseCostSum(const StipendRaiseState& state);
// A district's monthly gold balance: its cities' gold income minus their stipends.
int64_t DistrictGoldBalance(CGameData& db, int32_t district);
// The decide button: 5005 with nothing chosen and the option unchanged; 10594
// when a district slot with a cost cannot pay it (gold + balance - cost < 0);
// otherwise 0.
int32_t StipendRaiseDecideReason(CGameData& db, const StipendRaiseState& state);
// Sets the toggle; switching it on also selects every enabled officer whose
// stipend lags behind what he expects (switching off deselects nobody).
void SetStipendRaiseToggle(CGameData& db, StipendRaiseState& state, bool on);
// The decide step: the chosen officers (for the player's ruler district only)
// sorted by stipend and loyalty falling, id rising, with the first officer's
// thanks (10591); with nobody chosen, the ruler's word on the changed option
// (10592 on, 10593 off). Always stores the toggle as the option. False (and
// nothing done) without a district.
bool DecideStipendRaise(CGameData& db, const StipendRaiseState& state, StipendRaiseDecision& out);
// Raises each listed officer once (count clamped to 1300, ids naming no
// officer skipped): stipend + P295 within 0..5000, loyalty + P296 within 0..255.
void ApplyStipendRaise(CGameData& db, const StipendRaiseDecision& decision);
