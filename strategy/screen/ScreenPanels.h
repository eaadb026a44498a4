// The main screen's two information panels, filled from the game's records: the top bar
// (the date and the resources of the shown city's force and district) and the left
// column, whose contents follow the view mode (0 general, 1 resources, 2 facilities and
// city technologies). What they show is composed here as data (the tests read it), then
// drawn into the panel surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/Geometry.h"
#include "graphics/text/TextStyle.h"

class CGameData;
class CTacMainBase;

// A message's text (Shift-JIS) without tags.
std::string MainScreenMessage(CGameData& db, int32_t id);
// The city where an officer stands, -1 when none.
int32_t GetOfficerCityOf(CGameData& db, int32_t officer);

// One text of a panel: where it stands (in the panel's surface) and how it is aligned
// (0 left, 1 right).
struct PanelText {
    VxRect rect;
    std::string text;
    int32_t alignment = 0;
    int32_t style = kPanelTextStyle;
};

struct TopBarContents {
    bool hasForce = false;
    uint32_t swatchTint = 0;  // the force's colour as a sprite tint (neutral without a force)
    std::vector<PanelText> texts;  // year, month, ruler, the four labels and their values
};
// The top bar for a city (its owner's force and district); -1 is the screen's current city.
TopBarContents ComposeTopBar(CGameData& db, int32_t city);

// The colour code of a city's rate: 41 at exactly 1000, 33 below 100, 40 below 500, else 0.
int32_t RateColourCode(int32_t rate);

struct InfoColumnContents {
    std::vector<PanelText> texts;
    int32_t indicatorImage = -1;  // button 13's picture, -1: hidden (no city)
    // Mode 2: each marker cell's first marker (the technology state, -1 hidden) and
    // whether its second marker is shown.
    std::array<int32_t, 9> markerStates{};
    std::array<bool, 9> secondMarkers{};
};
// The column for a city in a view mode (outside 0-2: mode 0).
InfoColumnContents ComposeInfoColumn(CGameData& db, int32_t city, int32_t mode);

// Draws into the screen's panels. A missing panel surface draws nothing.
void DrawPanelBackgrounds(CTacMainBase& screen);
// The backgrounds of the three panels that hold no texts (the top bar and the left column are
// drawn whole, background first, by DrawTopBar and DrawInfoColumn).
void DrawPlainPanelBackgrounds(CTacMainBase& screen);
void DrawTopBar(CTacMainBase& screen, int32_t city);
void DrawInfoColumn(CTacMainBase& screen, int32_t city);
