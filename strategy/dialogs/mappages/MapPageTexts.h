// What the information page beside the regional map says: the rows of each page (their
// captions and places), the fills that write the values from the game for the city the
// player points at, and the record the secret-plan target steps publish for the map. The
// dialog turns a MapPageTexts into its panels; everything here reads the game only, so a
// page can be checked without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CGameData;
class CHisaku;

// The pages, chosen by the map mode (and in mode 7 by the option index).
enum class MapPage : int32_t {
    None,         // mode 10 and unknown modes
    Force,        // modes 0 and 5
    District,     // mode 1
    Diplomacy,    // mode 2
    City,         // modes 3, 4 and 8
    OwnArea,      // mode 6
    PlanList,     // mode 7, option 0
    ForcePlan,    // mode 7, option 1
    Target,       // mode 9
    Tribe,        // mode 11
    Negotiation,  // mode 12
};
MapPage MapPageOfMode(int32_t mode, int32_t option);
// Modes 2, 6 and 9 build the caption panel above the rows.
bool MapModeHasCaptionPanel(int32_t mode);
// Modes 3, 4, 8 and 12 show the icon strip (capital, front, cut off, player's officer).
bool MapModeHasIcons(int32_t mode);

// One row of a page: caption (empty: a row without caption), its place below the page top
// and its size. `second` marks the city page's second group of seven (captioned in mode 3
// only); `planRow` the seven plan rows of the plan list (caption and value both written by
// the fill, each with a colour chip); `keep` the secret-plan points row, written once.
struct MapPageRowShape {
    const char* caption;
    int32_t y;
    int32_t width = 250;
    int32_t height = 30;
    bool second = false;
    bool planRow = false;
    bool keep = false;
    bool heading = false;  // a caption without value ("発動中秘策" of the plan list)
};
// The rows of a page, top to bottom (30 pixels apart unless the page says otherwise).
std::span<const MapPageRowShape> MapPageRows(MapPage page);

// The slots of a captioned row in the page's panels (kMapPageWidth wide): the caption from
// x 8, the value right-aligned after it to 8 pixels before the end. A page's caption slot is
// as wide as its captions need, so that its values keep the rest.
inline constexpr int32_t kMapPageWidth = 220;
struct MapPageRowSlots {
    int32_t captionX = 8;
    int32_t captionWidth = 0;
    int32_t valueX = 0;
    int32_t valueWidth = 0;
};
MapPageRowSlots MapPageSlots(MapPage page);
inline constexpr int32_t kMapPlanRows = 7;

// The record the secret-plan target steps publish for the map of modes 6 and 9: the plan,
// the acting force, the officer who would carry it out, and in mode 9 for every force the
// chance that it fails to counter (-1: no target) and every city's colour.
struct HisakuMapInfo {
    int32_t plan = -1;
    int32_t acting = -1;
    int32_t user = -1;
    std::array<int32_t, 40> failChance = MinusOnes();
    std::array<uint32_t, 40> colour{};
    // Plan 8: the cities of forces it cannot reach (their buttons say 10210).
    std::array<uint8_t, 40> blocked{};

    static constexpr std::array<int32_t, 40> MinusOnes() {
        std::array<int32_t, 40> a{};
        for (int32_t& v : a) v = -1;
        return a;
    }
};
// The record the running target step publishes for the map dialog (null: none); the
// step clears it when the map closes.
void PublishHisakuMapInfo(const HisakuMapInfo* info);
const HisakuMapInfo* PublishedHisakuMapInfo();
// The plan the record names (below 60 and loaded), null otherwise.
const CHisaku* MapInfoPlan(CGameData& db, const HisakuMapInfo& info);
// The published fail chance of a force; -1 above 39, and -1 for a force that runs plan 8
// itself while plan 8 is on the card (it cannot be its target).
int32_t MapInfoChance(CGameData& db, const HisakuMapInfo& info, int32_t force);
// The published colour of a city; 0 above 39.
uint32_t MapInfoColour(const HisakuMapInfo& info, int32_t city);

// What one refresh writes: per row of the page its caption (the plan rows' captions are
// written too), value and text colour state; the caption panel's caption and value; the
// chips of the plan rows; the four icons; and whether the force-plan fill wants the plan
// card shown (-1: it says nothing).
struct MapPageTexts {
    MapPage page = MapPage::None;
    std::vector<std::string> captions;
    std::vector<std::string> values;
    std::vector<int32_t> states;
    std::string panelCaption;
    std::string panelValue;
    std::array<bool, kMapPlanRows> chipShown{};
    std::array<uint32_t, kMapPlanRows> chipTint{};
    std::array<bool, 4> icons{};
    int32_t cardShown = -1;

    // The page's rows with their captions and empty values.
    void Build(MapPage p);
    // The value of the first row with the caption ("" when there is none).
    std::string_view Value(std::string_view caption) const;
    int32_t State(std::string_view caption) const;
    int32_t RowOf(std::string_view caption) const;  // -1 none
};

// What the dialog knows when it refreshes its page.
struct MapPageInput {
    int32_t mode = -1;
    int32_t option = 0;
    // The city the page is about: the hovered city, or the widget's current city; -1
    // when the pointer is on no city (the page then shows nothing, except mode 7).
    int32_t focusCity = -1;
    int32_t pageCity = -1;
    // The widget's current city (mode 2: where the selected force's ruler stands).
    int32_t currentCity = -1;
    bool captionPanel = false;  // the caption panel exists
    bool planCard = false;      // the plan card exists
    const HisakuMapInfo* info = nullptr;
    // Mode 7, option 0: the plan source flags the widget marked for the page city (the
    // caller marks them before the refresh); fewer than 40 flags list no plan.
    std::span<const uint8_t> planSources;
};

// Builds the page of the input's mode into `out` (rows, empty values) and fills the
// secret-plan points row of modes 6 and 9 ("%4d→%4d": the user's force's points and
// those less the user's cost), which later refreshes keep.
void BuildMapPage(CGameData& db, const MapPageInput& in, MapPageTexts& out);
// Empties the values (the points row aside), the plan rows' captions, the chips and the
// icons, and the panel caption outside modes 6 and 9; then fills the page for the city.
void RefreshMapPage(CGameData& db, const MapPageInput& in, MapPageTexts& out);

// The fills, each for its city (nothing for a missing city; a missing record leaves the
// later rows empty).
void FillForcePage(CGameData& db, int32_t city, MapPageTexts& out);
void FillDiplomacyPage(CGameData& db, int32_t focusCity, int32_t currentCity, bool captionPanel, MapPageTexts& out);
void FillDistrictPage(CGameData& db, int32_t city, MapPageTexts& out);
void FillCityPage(CGameData& db, int32_t city, int32_t mode, MapPageTexts& out);
void FillNegotiationPage(CGameData& db, int32_t city, MapPageTexts& out);
void FillOwnAreaPage(CGameData& db, int32_t city, MapPageTexts& out);
void FillTargetPage(CGameData& db, int32_t city, const HisakuMapInfo* info, MapPageTexts& out);
void FillPlanListPage(CGameData& db, int32_t city, std::span<const uint8_t> sources, MapPageTexts& out);
void FillForcePlanPage(CGameData& db, int32_t city, bool planCard, MapPageTexts& out);
void FillTribePage(CGameData& db, int32_t city, MapPageTexts& out);

// The four icons of a city: provincial capital, a neighbour held by a hostile force, cut
// off, the player's officer stands there.
std::array<bool, 4> MapCityIcons(CGameData& db, int32_t city);
