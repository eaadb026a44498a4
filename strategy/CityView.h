// What the main screen's city view and force map take from the game state:
// the city's icon on the map and the facilities that were at work when the
// month began (the view plays a completion effect for each that finished
// since). The work flags are screen state: not saved and not part of the
// state hash; a new game and a load clear them.
#pragma once

#include <cstdint>

class CGameData;

inline constexpr int32_t kFacilityWorkSlots = 480;  // city x 12 + slot

// The city's map icon: 0 without a city, 1-3 by the levels of its finished
// facilities, 4 when it meets a city technology's requirements.
int32_t GetCityIconKind(CGameData& db, int32_t city);

// Each slot's flag: its facility has a type and is under construction or
// has upgrade months left.
void SnapshotFacilityWork(CGameData& db);
void ClearFacilityWorkFlags();
// The flag of slot 0-479 (false outside).
bool GetFacilityWorkFlag(int32_t slot);
void SetFacilityWorkFlag(int32_t slot, bool value);
// Some slot of the city (0-39) has its flag set.
bool CityHasFacilityWork(int32_t city);
