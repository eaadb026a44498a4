// The arithmetic of the city view, apart from any surface or sprite: which map
// point and building picture a facility shows, the camera's easing, how the
// city layer fits the display, where the facility hint and panel go, what a
// plate shows, the technology notice's curves, the effect kinds over the
// buildings and when a finished work plays its completion. The view and its
// plates call these; the tests check them against small fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/Geometry.h"

class CHouse;

namespace cityview {

inline constexpr int32_t kSlots = 12;
inline constexpr int32_t kPointsPerSlot = 40;
inline constexpr int32_t kPoints = kSlots * kPointsPerSlot;

// What the view reads of one facility slot (a slot without a record is "absent").
struct FacilityFacts {
    bool present = false;     // the slot has a facility record
    bool hasType = false;     // a type is set
    int32_t state = 0;        // 0 under construction, 1 in use
    int32_t workMonths = 0;   // upgrade or rebuilding months left
    int32_t kind = -1;        // 0-7, -1 without type
    int32_t baseLevel = 0;    // the type's level
    bool topLevel = false;    // the type is of the special (top-level) kind
};
FacilityFacts FactsOf(const CHouse* house);

// Building picture variant 0-40 of a facility: 0 empty site, 1 construction,
// 22 + k at work, 2 + k in use (+10 at base level 5), k = the kind's column.
int32_t ComputeFacilityPointImage(const FacilityFacts& f);
// The slot's own point: slot x 40 plus the variant; the empty site for a slot at
// or above the city's slot count.
int32_t ComputeFacilityPointIndex(int32_t slot, int32_t slotCount, const FacilityFacts& f);
// The slot owning a point (-1 outside 0-479).
int32_t FacilitySlotOfPoint(int32_t point);

// ---- camera ----
// Where an eased move stands after `elapsed` ms: the end test first, then the
// eased product in 64 bits, so a long frame ends the move at its target.
VxPoint EasedCameraPosition(VxPoint start, VxPoint target, uint32_t elapsed);
// True once the move has ended at `elapsed` ms.
inline bool CameraMoveEnded(uint32_t elapsed) { return elapsed > 100; }

struct CameraMove {
    bool active = false;
    uint32_t elapsed = 0;
    uint32_t lastTime = 0;
    bool started = false;  // a first frame was taken
    VxPoint start{}, target{};
    void Start(VxPoint from, VxPoint to);
    // One frame at time `now`: the position to scroll to; the move ends when
    // the time is up.
    VxPoint Step(uint32_t now);
};

// ---- the city layer ----
struct CityLayerFit {
    int32_t layerWidth = 0, layerHeight = 0;
    int32_t mapWidth = 0, mapHeight = 0;  // the map's extent (3600 x 3152 at width 1920)
};
// The 1920 x 1440 picture fitted to the display at 4:3: full width, or full
// height on a display narrower than 4:3.
CityLayerFit FitCityLayer(int32_t displayWidth, int32_t displayHeight);

// ---- hint and panel ----
struct HintPlacement {
    int32_t x = 0;
    bool flipped = false;
    int32_t offset = 0;
};
// The balloon for a building at `point` (screen rectangle) of balloon size
// `balloon`: kept right of anchor 2 and flipped below near anchor 4.
HintPlacement PlaceFacilityHint(const VxRect& point, VxPoint balloon, const VxRect& anchor2, const VxRect& anchor4,
                                int32_t frameImageHeight);
// The facility panel's origin for a plate at (plateX, plateY): 26 above it,
// 63 or 128 left of the touch point (or the mouse).
VxPoint FacilityPanelPosition(VxPoint plate, int32_t displayWidth, VxPoint touch, int32_t mouseX);
// A plate's y below a label ending at `bottom`: held above the open strip in modes 1 and 2.
int32_t PlateTop(int32_t bottom, int32_t mode, int32_t displayHeight);
// The nearest place for a rectangle that meets none of `blocked` and lies inside `area`,
// tried on a grid of `step` pixels round where it stands (its own place when that is free);
// the rectangle's own place when no such place exists.
VxPoint NearestClearPlace(const VxRect& at, const std::vector<VxRect>& blocked, const VxRect& area, int32_t step);

// ---- plates ----
enum class PlateVariant : int32_t { Empty = 0, Production = 1, ResearchTalent = 2, Staffed = 3, Busy = 4, Unset = 7 };
// Lost-level pip n (1-5) is shown for a level lowered below the base level.
bool LostLevelPipShown(int32_t n, int32_t level, int32_t baseLevel);
// The caption row's offset in the 18-pixel rows of images 196 and 197 (kind -1: none).
int32_t CaptionRowOffset(int32_t kind);
// The lit (or unlit) picture of a skill icon; ids outside 0-19 show the blank one.
int32_t SkillIconImage(int32_t skill, bool lit);
// Ability digits: hundreds, tens and units of 0-999 (clamped), -1 where none shows.
std::array<int32_t, 3> AbilityDigits(int32_t value);
// The work bar's width of an image `imageWidth` wide.
int32_t WorkBarWidth(int32_t monthsLeft, int32_t totalMonths, int32_t imageWidth);
// One colour of a face pixel blended into a plate pixel through the mask's alpha.
uint32_t BlendPlatePixel(uint32_t face, uint32_t plate, uint32_t alpha);

// ---- effects ----
inline constexpr int32_t kNoEffect = 98;
int32_t StatusEffectKind(const FacilityFacts& f);
int32_t WorkEffectKind(const FacilityFacts& f);
inline constexpr int32_t kCompletionEffect = 41;
// A work noted at the month's start that has finished since, in a city not taken this month.
bool CompletionDue(int32_t monthStamp, int32_t monthCounter, bool workFlag, const FacilityFacts& now);

// ---- the technology notice ----
inline constexpr uint32_t kNoticeStepLimit = 1000;
inline constexpr int32_t kNoticeEnd = 2880;
struct NoticeFrame {
    bool animating = false;  // total in 1200-1679
    int32_t scale = 100;     // percent
    int32_t alpha = 0;
    int32_t grey = 255;
    uint32_t colour = 0xFFFFFFFFu;
};
NoticeFrame ComputeNoticeFrame(int32_t total);
// The scaled marker rectangle around its centre.
VxRect ScaleAroundCentre(const VxRect& r, int32_t percent);

// The layout's guide cell (table B by table A of the city), in cells.
VxPoint CityGuideCell(int32_t city);
int32_t CityLayoutOf(int32_t city);

}  // namespace cityview
