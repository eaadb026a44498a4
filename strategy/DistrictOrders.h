// The standing orders of the player's delegated districts: an attack order
// on a named city and a transport order to a named city. After the cities
// have changed hands or districts, an order whose target no longer fits is
// dropped (the district is told so) and the order becomes "forbidden".
#pragma once

#include <cstdint>

class CGameData;

// True unless other is the force itself or an alliance or ceasefire with it
// is in force (other outside 0-39, such as no force: true).
bool ForceHasNoTreatyWith(CGameData& db, int32_t force, int32_t other);

// Only for a force with the player flag; every district whose viceroy is not
// the ruler: an attack order on a city (policy 1) stays while the city
// exists, is held by another force free of treaties with this one (or by
// nobody) and lies next to one of the district's cities, else 10099; a
// transport order (policy 1) stays while its city belongs to the force and
// one of the district's cities has a route to it, else 10100. A dropped
// order becomes policy 2 with no target.
void ValidateDistrictOrders(CGameData& db, int32_t force);
