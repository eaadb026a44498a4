// What the city view's two strips show and allow, computed from the game data when
// they draw: the side panels' places, the posting panel's monthly output before and
// after a posting, the construction panel's force figures, which facility types can
// be chosen and which state buttons stand, and the two selection rules of the picture
// lists. Nothing here writes game data.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/surface/Geometry.h"
#include "rules/sorting/ColumnDescriptor.h"

class CGameData;
class CHouse;

// ---- the side panels ------------------------------------------------------------------

inline constexpr int32_t kFacilityPanelWidth = 188;
inline constexpr int32_t kFacilityPanelHeight = 422;
inline constexpr int32_t kConstructionPanelHeight = 364;

// The panel's corner for a display: x 0 at width 1024, 24 at 1280, 112 at 1920; y 28
// at height 576, 30 at 720, 102 at 1200 (between them on straight lines).
VxPoint StripPanelOrigin(int32_t displayWidth, int32_t displayHeight);
// The posting strip's facility panel (188 x 422) and the construction strip's city
// panel (188 x 364), both at StripPanelOrigin.
VxRect GetFacilityPanelRect(int32_t displayWidth, int32_t displayHeight);
VxRect GetConstructionPanelRect(int32_t displayWidth, int32_t displayHeight);

// ---- the posting panel's output lines ----------------------------------------------

// Facility kinds by what they give each month.
inline constexpr int32_t kKindGold = 0;
inline constexpr int32_t kKindFood = 1;
inline constexpr int32_t kKindRecruit = 2;
inline constexpr int32_t kKindWorkshop = 3;
inline constexpr int32_t kKindStratagem = 4;
inline constexpr int32_t kKindResearch = 5;
inline constexpr int32_t kKindTalent = 6;
inline constexpr int32_t kKindFame = 7;

// The text styles of the value after a posting: more, the same, less.
inline constexpr int32_t kStyleAfterEqual = 21;
inline constexpr int32_t kStyleAfterLess = 22;
inline constexpr int32_t kStyleAfterMore = 23;

// One output value of a facility with an officer.
struct PostingOutput {
    int32_t value = 0;      // compared between before and after (fame: the monthly yield)
    std::string text;       // as shown
};

// The label of the output line by kind ("金収入", "兵糧収入", "募兵量", "名声上昇量"), null
// for kinds without one.
const char* PostingOutputLabel(int32_t kind);
// The output of the facility with the officer (-1: nobody works there). Gold and food:
// the officer's yield, or the force's base yield without him; recruitment the same
// with the base scaled by the recruitment scale of the player's settings; fame
// "%d/月 +%2d" (yield, level x parameter 391) or "0" without him; a strategy office
// "－"; the other kinds 0. Negative values show as 0.
PostingOutput ComputePostingOutput(CGameData& db, const CHouse& house, int32_t officer);
// The style of the value after the posting against the one before.
int32_t PostingAfterStyle(int32_t before, int32_t after);
// The officer list's value column for a facility type's related stat (-1 none) and its
// skill columns (116 + skill, -1 none).
int32_t PostingValueColumn(int32_t relatedAbility);
std::array<int32_t, 2> PostingSkillColumns(CGameData& db, int32_t design);
// The message of a skill's effect line on the panel (slot 0 or 1), -1 for kinds
// without one.
int32_t PostingSkillEffectMessage(int32_t kind, int32_t slot);
// The officer command page (1..31) the full officer list of a facility kind opens on,
// with the eight standard views after it; 0 for a kind outside 0-7 (the standard
// views only). Its columns as a span.
int32_t PostingListCommandPage(int32_t kind);
std::span<const int32_t> PostingListFirstView(int32_t kind);

// The level stars: image of place 0-4 (-1 none).
int32_t LevelStarImage(int32_t place, int32_t baseLevel, int32_t level);

// ---- the construction panel ---------------------------------------------------------

struct ForceFigures {
    int32_t fame = 0;
    int64_t gold = 0;
    int64_t food = 0;
    int32_t troops = 0;
    int32_t techniquePoints = 0;  // at most 99
    int32_t shortening = 0;
    int32_t toNextShortening = 0;
    int32_t planGain = 0;
    int32_t officeLevels = 0;
    int32_t officeCap = 0;        // 0 while parameter 704 is 0 or less
};
// False, with the figures unchanged, when the city has no force.
bool ComputeForceFigures(CGameData& db, int32_t city, ForceFigures& out);

// The city type's text: for type kind 3 with its number filled in (FillCityTypeNumber: the
// text is never a format); any other kind's text as it is.
std::string FormatCityTypeText(std::string_view text, int32_t kind, int32_t number);
// The picture of a city type kind 0-5 (-1 outside).
int32_t CityTypePicture(int32_t kind);

// ---- the construction strip's choices ------------------------------------------------

inline constexpr int32_t kConstructionTypes = 8;
// The level-1 type of each kind 0-7 in list order (-1 when missing).
std::array<int32_t, kConstructionTypes> ListConstructionTypes(CGameData& db);
// A type can be chosen when the district can pay for it or it is of the slot's own
// kind; the slot's own kind cannot while the slot holds it under construction or
// finished. False for a missing type or a slot without a district.
bool IsConstructionTypeEnabled(CGameData& db, const CHouse& slot, int32_t design);

struct StateButtons {
    bool upgradeShown = false;
    bool upgradeEnabled = false;
    bool upgradeRunning = false;  // an upgrade is under way: "増築中" / "中止"
    bool cancelShown = false;     // shown and enabled alike
};
// The upgrade button for a finished slot whose type exists: shown below the top level
// with a cost and a next level, enabled while an upgrade runs or the upgrade can start. The cancel
// button on a slot under construction.
StateButtons ComputeStateButtons(CGameData& db, const CHouse& slot);
// The type with the next id is the same kind one level up (false at the top level and
// for a type whose next level is missing from the table).
bool HasNextLevel(CGameData& db, const CHouse& slot);
// The facility icon of a kind 0-7 (-1 outside).
int32_t FacilityKindIcon(int32_t kind);

// ---- the picture lists' selection rules -------------------------------------------------

// The posting strip: the officer of the first marked item (the ids in list order), or
// the one chosen before when none is marked. signalled: the choice changed, or the
// posted officer was unmarked (which then stays the choice).
struct PostingChoice {
    int32_t officer = -1;
    bool signalled = false;
};
PostingChoice ReadPostingSelection(std::span<const ListItem> items, std::span<const int32_t> ids, int32_t previous);
// The construction strip: the last marked item that is enabled and has a type (-1
// none); every marked item is unmarked.
int32_t TakeConstructionSelection(std::span<ListItem> items, std::span<const int32_t> designs);
