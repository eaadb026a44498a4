// City technologies gained and lost when facilities are built, upgraded or
// lost. Callers take a snapshot of the finished facility levels of the cities
// before and after the change (8 kinds per city) and hand both here: the
// changed technology slots are worked out, their immediate effects applied
// (routes, structure maxima, production units of special equipment), the
// player is told and the cities are marked on the force map. A preview gives
// the availability of every technology slot after planned facility changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CGameData;
class IForceMap;

inline constexpr int kFacilityKinds = 8;
inline constexpr int kCityTechSlots = 480;  // 40 cities x 12 slots

using BuiltLevels = std::array<int32_t, kFacilityKinds>;
using BuiltLevelRows = std::array<BuiltLevels, 40>;

// One changed technology slot: entity = city x 12 + slot; state 0 gained,
// 1 lost (2 in the list: gained but held back by secret plan 24).
struct CityTechChange {
    int32_t entity = -1;
    int32_t state = 0;
    bool operator==(const CityTechChange&) const = default;
};

// A planned facility change of the preview: state 0 removes the design's
// level from the city's kind, states 1 and 2 add it.
struct PlannedFacilityChange {
    int32_t city = -1;
    int32_t design = -1;
    int32_t state = 0;
};

// Announcement kinds: 0 one city, 1 a force, 2 a player district (with the
// fanfare), 3 and 4 one city, 5 a player district's upgrade, 6 another
// district's upgrade. Kinds 1, 4 and 6 speak only when a changed technology
// carries the announce flag.
enum class CityTechAnnounce : int32_t { City = 0, Force = 1, PlayerDistrict = 2, City3 = 3, City4 = 4,
                                        PlayerUpgrade = 5, DistrictUpgrade = 6 };

// --- levels -------------------------------------------------------------------------
// 1 when every required (kind, level) of the technology is met by the levels;
// 0 for ids outside 0-36, a missing technology or a required kind above 7.
int32_t CityTechRequirementsMet(CGameData& db, int32_t tech, std::span<const int32_t, kFacilityKinds> levels);
// The sums of the levels of the city's finished facilities per kind (0 for a missing city).
void GetCityBuiltLevels(CGameData& db, int32_t city, std::span<int32_t, kFacilityKinds> out);
// Rows of the force's (district's) cities; every other row 0.
void SnapshotForceBuiltLevels(CGameData& db, int32_t force, BuiltLevelRows& out);
void SnapshotDistrictBuiltLevels(CGameData& db, int32_t district, BuiltLevelRows& out);

// --- changes --------------------------------------------------------------------------
// Compares the city's 12 slots under both levels, appends each change to out
// and applies its effect. Returns the number appended.
int32_t DiffCityTechs(CGameData& db, int32_t city, std::span<const int32_t, kFacilityKinds> before,
                      std::span<const int32_t, kFacilityKinds> after, std::vector<CityTechChange>& out);
// Every city of the force, then the force announcement (kind 1).
void ApplyForceCityTechChanges(CGameData& db, int32_t force, const BuiltLevelRows& before,
                               const BuiltLevelRows& after, IForceMap* map);
// Every city of the district; kind 2 for a player district, 1 otherwise (5 and 6 with upgrade).
void ApplyDistrictCityTechChanges(CGameData& db, int32_t district, const BuiltLevelRows& before,
                                  const BuiltLevelRows& after, IForceMap* map, int32_t upgrade);
// One city, announced with kind 0, 3 or 4; then the lost special technologies.
void ApplyCityTechChangesOfCity(CGameData& db, int32_t city, CityTechAnnounce kind,
                                std::span<const int32_t, kFacilityKinds> before,
                                std::span<const int32_t, kFacilityKinds> after);

// --- telling the player -----------------------------------------------------------------
void AnnounceCityTechChanges(CGameData& db, int32_t force, IForceMap* map, CityTechAnnounce kind,
                             std::span<const CityTechChange> entries);
void MarkCityTechChangesOnMap(CGameData& db, IForceMap& map, std::span<const CityTechChange> entries,
                              CityTechAnnounce kind, bool announcedOnly);
bool AnyAnnouncedCityTech(CGameData& db, std::span<const CityTechChange> entries);
// The technology of a change's slot (-1 none).
int32_t CityTechOfEntity(CGameData& db, int32_t entity);
// The state the city technology lists show for an entity (the one table behind both):
// the change list writes 0 gained, 1 lost, 2 gained but held back; the city technology
// list's builder writes 0 requirements met, 1 not met, 2 met but held back by secret
// plan 24. -1 for an entity not listed since the table was last cleared (and for ids
// outside 0-479).
int32_t CityTechListState(int32_t entity);
// The list builder's writer: one entity's state (ids outside 0-479 are ignored), and
// every entry back to -1.
void SetCityTechListState(int32_t entity, int32_t state);
void ClearCityTechListStates();

// The full-screen picture and the frame wait of the fanfare (not installed:
// skipped, as in a window-less run).
struct CityTechPresentation {
    void (*showEffectPicture)(int32_t kind) = nullptr;
    void (*removeEffectPicture)() = nullptr;
    void (*runFrames)(int32_t milliseconds) = nullptr;
};
CityTechPresentation& GetCityTechPresentation();
CityTechPresentation SetCityTechPresentation(const CityTechPresentation& presentation);

// --- preview ------------------------------------------------------------------------------
// The availability (1/0) of every slot of every touched city after the planned
// changes, written at the slot's global index; slots of other cities are left
// as they are. A missing city or design ends the preview before anything is
// written (false).
bool PreviewCityTechs(CGameData& db, std::span<const PlannedFacilityChange> changes,
                      std::span<int32_t, kCityTechSlots> out);

// --- effects --------------------------------------------------------------------------------
// The standing effect of a technology of the city is put in force. 11: every
// force's routes; 28, 29: structure maxima of the neighbours the city's force
// may attack; other ids nothing.
void ApplyCityTechEffect(CGameData& db, int32_t city, int32_t tech);
// The standing effect is removed. 11: every force's routes; 16, 17: structure
// maxima of the city itself; other ids nothing.
void RemoveCityTechEffect(CGameData& db, int32_t tech, int32_t city);
// The pending production orders of a lost technology end. 12-15: every
// production unit in the game that makes the equipment the technology allows
// is disbanded (the whole game, not only this city); when one was and the city
// is in the player's ruler district, message 5162 tells of it. Other ids nothing.
void CancelCityTechOrders(CGameData& db, int32_t city, int32_t tech);
// The gained effect of every usable technology of every city of the force.
void ReapplyForceCityTechs(CGameData& db, int32_t force);
void RefreshAllForceRoutes(CGameData& db);
void ClampCityStructuresGatesPass(CGameData& db, int32_t city);
void ClampCityStructuresKeepPosts(CGameData& db, int32_t city);
