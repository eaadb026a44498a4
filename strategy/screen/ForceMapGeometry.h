// The force map's geometry and its look-up tables: where the map stands on a display,
// how a reference point of the 1920 x 1200 map reaches the display, the cities' icon
// pictures and the colours of the ruler seats' plates.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"

class CGameData;

// The map always covers the display at 16:10, cut where the display is narrower or wider.
VxRect ForceMapRect(int32_t displayWidth, int32_t displayHeight);
// A reference point on the display (divisions truncating).
VxPoint MapReferencePoint(const VxRect& map, int32_t x, int32_t y);
// A reference size on the display.
VxPoint MapReferenceSize(const VxRect& map, int32_t w, int32_t h);
// City c's territory rectangle on the display (one pixel wider and higher unless the
// display is 1920 wide, so that neighbours meet); empty outside 0-39.
VxRect TerritoryRect(const VxRect& map, int32_t city, int32_t displayWidth);
// The scaled anchor point of city c.
VxPoint CityAnchorPoint(const VxRect& map, int32_t city);

// The city's icon picture: 3323 below a facility level sum of 20, 3325 below 40, else
// 3327, 3329 for a city that meets a city technology's requirements; 8 more when
// selected; 3323 (+8) without a city record.
int32_t GetForceMapCityIconImage(CGameData& db, int32_t city, bool selected);

// The colour of a ruler seat's plate for the player force P and the city's owner F
// (-1: none); 0x40404040 is neutral.
uint32_t GetCityMarkerColour(CGameData& db, int32_t playerForce, int32_t cityForce);

// The plates' and the troop number's offsets from the icon rectangle's top-left corner.
inline constexpr VxPoint kFirstPlateOffset{48, 11};
inline constexpr VxPoint kSecondPlateOffset{39, 14};
inline constexpr VxPoint kThirdPlateOffset{5, 21};
inline constexpr VxPoint kTroopNumberOffset{26, 29};
inline constexpr VxPoint kFocusMarkerOffset{34, 32};

// The lightened colour of a highlighted city: blue, green and red each + 48 (at most
// 255), alpha byte 0x40.
uint32_t LightenTint(uint32_t tint);
inline constexpr uint32_t kUnownedTerritoryTint = 0x01404040u;  // almost transparent

// Image ids of the force map.
inline constexpr int32_t kImageFocusFirst = 3313;
inline constexpr int32_t kImageWorkPlate = 3321;
inline constexpr int32_t kImageTroopPlate = 3322;
inline constexpr int32_t kImageDistrictPlate = 3339;
inline constexpr int32_t kImageRulerSeatPlate = 3340;
inline constexpr int32_t kImageBadgeOverlaySmall = 3341;
inline constexpr int32_t kImageBadgeFrameSmall = 3342;
inline constexpr int32_t kImageBadgeFrameLarge = 3343;
inline constexpr int32_t kImageMaskFirst = 3344;
inline constexpr int32_t kImageCorner = 301;
inline constexpr int32_t kImageTribeFigureFirst = 302;
inline constexpr int32_t kTribeFigureFrames = 12;
inline constexpr int32_t kLandResource = 1597;
inline constexpr int32_t kLandWidth = 1920;
inline constexpr int32_t kLandHeight = 1200;
inline constexpr int32_t kImageSetForceMap = 1;
inline constexpr int32_t kImageSetForceMapExtras = 180;
