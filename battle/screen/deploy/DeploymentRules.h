// The deployment scene's rules apart from its drawing: which defending units
// it lists and where they stand, which positions can receive units, what the
// chooser offers for a position, what confirming it moves, and what is
// written back into the battle's set-up when the player ends the scene.
#pragma once

#include <array>
#include <cstdint>

#include "battle/screen/deploy/DeployOverview.h"
#include "battle/screen/deploy/LocatePersonView.h"
#include "rules/sorting/ColumnDescriptor.h"

struct BattleSetup;

namespace battle {
class CUnitFormation;
class UnitManager;
}  // namespace battle

namespace battle::deploy {

// Deployment positions: 0 the attackers' camp, 1 the defenders' camp, 2..7 the
// stage's further positions (strongholds), and the reserve of units listed
// without a position.
// (kReservePosition and kDeployPositions with the overview, the row tints with the rows.)
inline constexpr int32_t kAttackerCamp = 0;
inline constexpr int32_t kDefenderCamp = 1;
inline constexpr int32_t kMaxDeploymentEntries = 10;

struct DeploymentEntry {
    CUnitFormation* unit = nullptr;
    int32_t group = 0;          // army slot 10..19
    int32_t slot = 0;           // entry 0..5 within the army slot
    int32_t position = kDefenderCamp;  // 0..7 or kReservePosition
    int32_t playerGroup = 0;    // 1: one of the player's army slots
    int32_t reinforcement = 0;  // 1: not the side's main army slot
};

struct DeploymentEntries {
    std::array<DeploymentEntry, kMaxDeploymentEntries> rows{};
    int32_t count = 0;
};

// The player's army slots of the battle (-1 none).
struct PlayerGroups {
    int32_t first = -1;
    int32_t last = -1;
    bool Has(int32_t group) const { return group >= 0 && (group == first || group == last); }
};

// The start position a set-up word stands for: 1..7 as they are, 0 and any
// word outside 0..7 read as the defenders' camp.
int32_t ReadStartPosition(int32_t word);

// The defending side's units in army-slot and entry order, at most ten: a unit
// of neither one of the player's army slots nor the side's main army slot is
// listed in the reserve. A used entry whose unit the manager does not hold is
// not listed. Without a unit manager nothing is listed.
DeploymentEntries BuildDeploymentEntryList(const BattleSetup& setup, const UnitManager* units, PlayerGroups player);

// Writes the listed entries' positions into the set-up's start-position words
// (the reserve as the defenders' camp), and the defenders' camp for every unit
// of the player's army slots that the list could not hold.
void WriteBackDeploymentEntries(const DeploymentEntries& entries, const UnitManager* units, PlayerGroups player,
                                BattleSetup& setup);

// A position can receive units when it is selectable, the scene is no preview
// and some unit of the player's stands elsewhere.
bool IsDeploymentTargetEnabled(const DeploymentEntries& entries, int32_t position, bool selectable, bool preview);

// The chooser's items for a position: every unit of the player's standing
// elsewhere, in list order, all selected when selectAll. The count of items.
int32_t FillChooserItems(const DeploymentEntries& entries, int32_t position, bool selectAll,
                         std::array<ListItem, kMaxDeploymentEntries>& items);

// The leading officer of a unit (-1 none).
int32_t DeploymentLeader(const CUnitFormation* unit);

// Every selected item's unit and every listed unit led by the same officer
// goes to the position.
void MoveSelectedUnits(DeploymentEntries& entries, const std::array<ListItem, kMaxDeploymentEntries>& items,
                       int32_t itemCount, int32_t position);

// The tint of every row: chosen for the rows of the selected items' units and
// of every unit led by the same officer, else neutral. True when any item is selected.
bool ChooserRowTints(const DeploymentEntries& entries, const std::array<ListItem, kMaxDeploymentEntries>& items,
                     int32_t itemCount, std::array<uint32_t, kMaxDeploymentEntries>& tints);

}  // namespace battle::deploy
