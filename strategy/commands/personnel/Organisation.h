// Organisation: the player regroups the cities of his force among its
// districts (at most four groups, one per district in the force's order). The
// record below is what the dialog and the regional map edit; a city of another
// group joins the current group, and a group's seat city brings its whole
// group (a merge). ApplyOrganisation carries a finished record out.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;
class CResult;
struct CommandReason;

inline constexpr int32_t kOrganisationGroups = 4;

// 90 words, in this order.
struct OrganisationRecord {
    // Per city 0-39: the group when the dialog opened and the group now;
    // both -1 for a city outside the force.
    std::array<std::array<int32_t, 2>, 40> cityGroups{};
    // Per group: its district (-1 none, or emptied by a merge) and its seat
    // city, where the district's viceroy stands (-1 none).
    std::array<int32_t, kOrganisationGroups> district{};
    std::array<int32_t, kOrganisationGroups> seatCity{};
    int32_t leadGroup = 0;  // the group led by the ruler (0 when none is)
    int32_t currentGroup = 0;
};
static_assert(sizeof(OrganisationRecord) == 90 * sizeof(int32_t));

// 1 when the city's force has more than one district; 0 with 11020 for one
// district; 0 without a reason when the city or its force is missing.
int32_t CheckHenseiCommand(CGameData& db, int32_t city, CommandReason* reason);

// The record as the dialog opens on the city (the groups, the seats, the lead
// group, every city's pair); false (record zeroed) without the city, its force
// or the force's ruler.
bool FillOrganisationRecord(CGameData& db, int32_t city, OrganisationRecord& record);
// Group tables of the force: stops at the first district without a viceroy.
void FillGroupTables(CGameData& db, int32_t force, int32_t ruler, OrganisationRecord& record);
// Both words of each city: the index of its district among the groups, -1
// for cities outside the force (or whose district is no group).
void FillCityGroups(CGameData& db, int32_t force, OrganisationRecord& record);

// Some city's current group differs from its starting group.
bool OrganisationHasChanges(const OrganisationRecord& record);
// Makes group g current and marks the map items: an enabled city is
// selected when it belongs to g now or is the lead group's seat.
void SelectOrganisationGroup(OrganisationRecord& record, int32_t group, std::span<const int32_t, 40> enabled,
                             std::span<int32_t, 40> selected);

// Writes a result's district (bits 10-16 of its first word): -1 none, other
// values within 0..39.
void SetResultDistrictId(CResult& result, int32_t district);
// The monthly results of every moved city that name its present district
// take the district of its new group.
void UpdateMovedCityResults(CGameData& db, const OrganisationRecord& record);

// Checks the whole record first (group values -1..3, the groups' districts
// present and of one force, every grouped city of that force and in a group
// with a district, seats naming cities); false and nothing changed when it
// does not hold. Otherwise relabels the results, moves the cities, merges the
// emptied groups' districts, rebuilds the force's district list and checks
// its delegated orders.
bool ApplyOrganisation(CGameData& db, const OrganisationRecord& record);
