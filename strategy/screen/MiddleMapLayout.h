// The fixed art and layout of the regional map: the picture ids of image sets 85 and 170
// that the map draws, the rectangles of its 40 territories and their centres, and the
// colour tables that the map and the dialogs around it share.
//
// Colours are sprite colour multipliers (bytes blue, green, red, alpha from the low end;
// 0x40 in a byte leaves that channel as it is).
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface/Geometry.h"

class CGameData;

inline constexpr int32_t kMiddleMapCities = 40;
inline constexpr int32_t kMiddleMapTribes = 6;
inline constexpr int32_t kMiddleMapStates = 6;  // button looks: normal, hover, on, on+hover, disabled, disabled+hover

// Image sets the widget holds while it exists.
inline constexpr int32_t kMiddleMapImageSet = 85;        // ids 1059-1161
inline constexpr int32_t kMiddleMapIconImageSet = 170;   // ids 3020-3082

// Picture ids.
inline constexpr int32_t kMiddleMapRingFirst = 1059;     // six ring frames 1059-1064 (1059 gives the size)
inline constexpr int32_t kMiddleMapRingFrames = 6;
inline constexpr int32_t kMiddleMapOwnMark = 1084;       // the player's cities (relation mode)
inline constexpr int32_t kMiddleMapFlaggedMark = 1085;   // cities of a flagged force (relation mode)
inline constexpr int32_t kMiddleMapLegendFirst = 1087;   // legend pictures 1087-1092
inline constexpr int32_t kMiddleMapLegendLast = 1092;
inline constexpr int32_t kMiddleMapSelectedMark = 1094;
inline constexpr int32_t kMiddleMapChip = 1096;
inline constexpr int32_t kMiddleMapBackground = 1100;    // 656 x 410
inline constexpr int32_t kMiddleMapTerritoryFirst = 1102;  // + city, 40 shapes 1102-1141
inline constexpr int32_t kMiddleMapOriginFirst = 1153;   // eight origin-marker frames 1153-1160
inline constexpr int32_t kMiddleMapOriginFrames = 8;
inline constexpr int32_t kMiddleMapIconFirst = 3048;     // city icons 3048-3058
inline constexpr int32_t kMiddleMapIconLast = 3058;
inline constexpr int32_t kMiddleMapArmyMarker = 3064;

inline constexpr int32_t kMiddleMapWidth = 656;
inline constexpr int32_t kMiddleMapHeight = 410;

// Layout entries: 0 the map area, 1-40 the territory rectangles of cities 0-39, 41-80 the
// centre points of cities 0-39 (size 1 x 1), 81 the army marker size. Map coordinates; the
// widget adds its own origin.
inline constexpr int32_t kMiddleMapLayoutEntries = 82;
extern const std::array<VxRect, kMiddleMapLayoutEntries> kMiddleMapLayout;
// The territory rectangle and the centre of a city ({0,0,0,0} outside 0-39).
VxRect MiddleMapTerritory(int32_t city);
VxPoint MiddleMapCentre(int32_t city);

// Fixed colours.
inline constexpr uint32_t kMapNeutralTint = 0x40404040u;
inline constexpr uint32_t kMapInvisibleTint = 0x01000000u;
inline constexpr uint32_t kMapPlanCoverTint = 0x403F3900u;   // a city of a plan-running force
inline constexpr uint32_t kMapPlainModeTint = 0x40000000u;   // modes 7 and 10 before any colouring
inline constexpr uint32_t kMapOwnMarkTint = 0x40171428u;
inline constexpr uint32_t kMapFlaggedMarkTint = 0x40240F15u;
// Run-time flag of a force whose cities carry the second diplomacy mark.
inline constexpr int32_t kMapFlaggedForceBit = 0x200000;

// Group colours of the organisation map (group 0-3; first 1: the first value of the pair,
// 0: the second); 0 outside 0-3.
uint32_t GetGroupTerritoryTint(int32_t group, int32_t first);
uint32_t GetGroupIconTint(int32_t group, int32_t first);
// Relation colours 0-4 (0 first treaty, 1 second treaty, 2 player mark, 3 flagged-force
// mark, 4 transparent); 0 outside.
uint32_t GetRelationTint(int32_t index);
// City technology colours 0-3 (0 usable, 1 present not usable, 2 usable through secret
// plan 24, 3 without the technology); 0 outside.
uint32_t GetCityTechTint(int32_t index);

// The owner's main colour as a tint (neutral for a city without owner or outside 0-39);
// the light shade for the marks.
uint32_t GetCityOwnerTint(CGameData& db, int32_t city, int32_t shade = 0);
// The foreign tribe holding the city, in its colour's main shade (neutral without one).
uint32_t GetCityTribeTint(CGameData& db, int32_t city);

// The icon picture of a city: plain or hover variant, by the city's technologies and the
// level sum of its finished facilities; 3048 / 3049 for no such city.
int32_t GetCityIconImage(CGameData& db, int32_t city, bool hover);

// The position (from 0) of a district in its force's district list; -1 for no district,
// no owning force or a district the list does not hold.
int32_t GetDistrictIndexInForce(CGameData& db, int32_t district);
