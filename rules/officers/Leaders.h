// Choosing one leader from a list of officers (a district's viceroy among its
// governors, a city's governor among its officers, the head of a sortie), a
// district's successor when its viceroy leaves, and the ordered heirs of a
// force's ruler or of a foreign force's ruler.
#pragma once

#include <cstdint>
#include <span>

class CGameData;
struct PersonSortKey;

// The officer chosen from the list (at most 1300 ids); -1 for an empty list.
// postsFirst: a viceroy, then a governor, comes before the ruler's kin.
int32_t PickBestLeader(CGameData& db, std::span<const int32_t> ids, int32_t postsFirst);
// PickBestLeader(db, ids, 0) for a list the caller has found to hold nobody
// who serves (status 3) and is his district's ruler as CDistrictPosts tells
// (a city's roster without its ruler): the ruler's post is not asked again.
int32_t PickBestLeaderWithoutRuler(CGameData& db, std::span<const int32_t> ids);
// The order SortOfficerIds gives for up to three keys followed by key 0
// ascending (further keys are ignored), found on key values read once per
// officer: the orders the leader and succession picks read their lists in.
void SortLeaderIds(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys);
// A new viceroy among the serving officers 0-1299 in the district's cities;
// excluded (indexed by officer id, may be empty) marks the ineligible ones.
int32_t PickDistrictSuccessor(CGameData& db, int32_t district, std::span<const uint8_t> excluded);
// The heirs of a force's ruler in succession order (out may be empty to count
// only; at most out.size() ids are written); returns the number of candidates.
int32_t ListRulerSuccessors(CGameData& db, int32_t force, std::span<const uint8_t> excluded, std::span<int32_t> out);
// The same for foreign force 0-5; without any candidate the force's default heir.
int32_t ListForeignRulerSuccessors(CGameData& db, int32_t foreignForce, std::span<const uint8_t> excluded,
                                   std::span<int32_t> out);

// The fixed heirs: (ruler, heir) pairs and the default heirs of foreign forces 0-5.
inline constexpr int32_t kFixedHeirs[2][2] = {{237, 235}, {417, 412}};
inline constexpr int32_t kForeignDefaultHeirs[6] = {1373, 1379, 1385, 1391, 1397, 1403};
