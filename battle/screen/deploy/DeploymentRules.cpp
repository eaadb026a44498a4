/*
 * Builds the list of defending units from the battle's set-up, lets the chooser change where they
 * stand, and writes the result back. BuildDeploymentEntryList makes a separate list that the other
 * functions work on, so the set-up keeps its old words until WriteBackDeploymentEntries runs. In
 * between, FillChooserItems offers units for one position; ChooserRowTints and MoveSelectedUnits
 * read such items and pick rows by the same test, so the tinted rows are the ones that move. No
 * state is kept here between calls.
 */
#include "battle/screen/deploy/DeploymentRules.h"

#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace battle::deploy {

namespace {
// An entry's index in the set-up is army slot times kEntriesPerArmySlot plus the slot within it:
// with six entries to an army slot, army slot 12 and slot 3 give entry 75.
constexpr int32_t kDefenderFirstGroup = 10;

bool Listed(const DeploymentEntries& entries, int32_t group, int32_t slot) {
    for (int32_t k = 0; k < entries.count; ++k)
        if (entries.rows[static_cast<std::size_t>(k)].group == group && entries.rows[static_cast<std::size_t>(k)].slot == slot)
            return true;
    return false;
}

// The unit the manager made for entry e (null when it holds none for it).
CUnitFormation* UnitOfEntry(const UnitManager* units, const std::array<int32_t, kBattleEntries>& numbers, int32_t e) {
    if (!units) return nullptr;
    // The active unit under this number may belong to another entry, so its entryIndex has to
    // match before it counts as this entry's unit.
    CUnitFormation* u = units->GetActiveUnit(numbers[static_cast<std::size_t>(e)]);
    return u && u->entryIndex == e ? u : nullptr;
}
}  // namespace

// 0 is the attackers' camp, so it falls back like an out-of-range word: 0 gives 1, 7 stays 7, and
// 8 or 255 give 1.
int32_t ReadStartPosition(int32_t word) { return word >= 1 && word < kDeployPositions ? word : kDefenderCamp; }

DeploymentEntries BuildDeploymentEntryList(const BattleSetup& setup, const UnitManager* units, PlayerGroups player) {
    DeploymentEntries out;
    if (!units) return out;
    // The manager's own numbering: both sides' army slots count.
    const std::array<int32_t, kBattleEntries> numbers = NumberBattleUnitSlots(setup);
    // Both loops test the count, because the tenth row can be filled in the middle of an army
    // slot; without the inner test the next unit would be written past the array.
    for (int32_t group = kDefenderFirstGroup; group < kBattleArmySlots && out.count < kMaxDeploymentEntries; ++group)
        for (int32_t j = 0; j < kEntriesPerArmySlot && out.count < kMaxDeploymentEntries; ++j) {
            const int32_t e = group * kEntriesPerArmySlot + j;
            if (setup.entries[e].used != 1) continue;
            CUnitFormation* unit = UnitOfEntry(units, numbers, e);
            if (!unit) continue;
            DeploymentEntry& row = out.rows[static_cast<std::size_t>(out.count++)];
            row.unit = unit;
            row.group = group;
            row.slot = j;
            row.playerGroup = player.Has(unit->armySlot) ? 1 : 0;
            // Army slot 10 is the main one (10 % 10 is 0); 11 to 19 are reinforcements.
            row.reinforcement = group % 10 != 0 ? 1 : 0;
            // Only a reinforcement outside the player's army slots goes to the reserve, whatever
            // its set-up word says. The player's own reinforcements keep a start position.
            row.position = !row.playerGroup && row.reinforcement ? kReservePosition
                                                                  : ReadStartPosition(setup.entryPlacement[e]);
        }
    return out;
}

void WriteBackDeploymentEntries(const DeploymentEntries& entries, const UnitManager* units, PlayerGroups player,
                                BattleSetup& setup) {
    if (!units) return;
    for (int32_t k = 0; k < entries.count; ++k) {
        const DeploymentEntry& row = entries.rows[static_cast<std::size_t>(k)];
        const int32_t e = row.group * kEntriesPerArmySlot + row.slot;
        if (e < 0 || e >= kBattleEntries) continue;
        // 255 is a value of the list only. A reserve unit is stored as 1 and still comes back as
        // reserve when the list is built again, since that follows from its army slot and not from
        // this word.
        setup.entryPlacement[e] = row.position == kReservePosition ? kDefenderCamp : row.position;
    }
    // The player's units beyond the list start in the defenders' camp.
    for (int32_t group = kDefenderFirstGroup; group < kBattleArmySlots; ++group) {
        // Goes by the set-up's used entries, so an entry that was not listed because the manager
        // held no unit for it gets the camp too.
        if (!player.Has(group)) continue;
        for (int32_t j = 0; j < kEntriesPerArmySlot; ++j)
            if (setup.entries[group * kEntriesPerArmySlot + j].used == 1 && !Listed(entries, group, j))
                setup.entryPlacement[group * kEntriesPerArmySlot + j] = kDefenderCamp;
    }
}

bool IsDeploymentTargetEnabled(const DeploymentEntries& entries, int32_t position, bool selectable, bool preview) {
    if (!selectable || preview) return false;
    for (int32_t k = 0; k < entries.count; ++k) {
        const DeploymentEntry& row = entries.rows[static_cast<std::size_t>(k)];
        // With all the player's units at position 3, position 3 is disabled while the other
        // selectable positions stay enabled.
        if (row.unit && row.playerGroup && row.position != position) return true;
    }
    return false;
}

int32_t FillChooserItems(const DeploymentEntries& entries, int32_t position, bool selectAll,
                         std::array<ListItem, kMaxDeploymentEntries>& items) {
    int32_t n = 0;
    for (int32_t k = 0; k < entries.count; ++k) {
        const DeploymentEntry& row = entries.rows[static_cast<std::size_t>(k)];
        if (!row.unit || !row.playerGroup || row.position == position) continue;
        items[static_cast<std::size_t>(n++)] = ListItem{row.unit, 1, selectAll ? 1 : 0};
    }
    // Clears the tail, so no item of an earlier, longer filling remains behind the first n.
    for (int32_t i = n; i < kMaxDeploymentEntries; ++i) items[static_cast<std::size_t>(i)] = ListItem{};
    return n;
}

int32_t DeploymentLeader(const CUnitFormation* unit) { return unit && unit->entry ? unit->entry->officer : -1; }

namespace {
// Whether row k goes with the item's unit: the unit itself, or one led by the same officer.
bool GoesWith(const DeploymentEntry& row, const CUnitFormation* unit) {
    if (!row.unit || !unit) return false;
    if (row.unit == unit) return true;
    const int32_t leader = DeploymentLeader(unit);
    // Units without a leader all answer -1; asking for 0 or more keeps them from counting as one
    // officer's group.
    return leader >= 0 && DeploymentLeader(row.unit) == leader;
}
}  // namespace

void MoveSelectedUnits(DeploymentEntries& entries, const std::array<ListItem, kMaxDeploymentEntries>& items,
                       int32_t itemCount, int32_t position) {
    for (int32_t i = 0; i < itemCount && i < kMaxDeploymentEntries; ++i) {
        const ListItem& item = items[static_cast<std::size_t>(i)];
        if (!item.selected) continue;
        const auto* unit = static_cast<const CUnitFormation*>(item.record);
        // Goes over the whole list, so a unit whose own item is unselected still moves when its
        // officer also leads a selected one.
        for (int32_t k = 0; k < entries.count; ++k)
            if (GoesWith(entries.rows[static_cast<std::size_t>(k)], unit))
                entries.rows[static_cast<std::size_t>(k)].position = position;
    }
}

bool ChooserRowTints(const DeploymentEntries& entries, const std::array<ListItem, kMaxDeploymentEntries>& items,
                     int32_t itemCount, std::array<uint32_t, kMaxDeploymentEntries>& tints) {
    tints.fill(kRowTintNeutral);
    bool any = false;
    for (int32_t i = 0; i < itemCount && i < kMaxDeploymentEntries; ++i) {
        const ListItem& item = items[static_cast<std::size_t>(i)];
        if (!item.selected) continue;
        any = true;
        const auto* unit = static_cast<const CUnitFormation*>(item.record);
        // Tints are indexed by list row, not by item: when row 0 already stands at the position,
        // item 0 can be row 1, and then tints[1] is set.
        for (int32_t k = 0; k < entries.count; ++k)
            if (GoesWith(entries.rows[static_cast<std::size_t>(k)], unit)) tints[static_cast<std::size_t>(k)] = kRowTintSelected;
    }
    return any;
}

}  // namespace battle::deploy
