// The layout of the strategic main screen as data: the six anchors that place its
// panels for the display size, the 40 numbered buttons, the left column's marker cells,
// the command frame's size and the regions of the cities (the city guide's picture).
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"

inline constexpr int32_t kMainScreenAnchors = 6;
inline constexpr int32_t kMainScreenButtons = 40;
inline constexpr int32_t kMainScreenControlGroup = 10060;
inline constexpr int32_t kCommandFrameIndex = 100000;
inline constexpr int32_t kMainScreenPriority = 20000;
inline constexpr int32_t kPanelPriority = 2047;

// Anchor i for a display of W x H: interpolated between the reference displays
// 1024 x 576, 1280 x 720 and 1920 x 1200 (outside them the nearest two extrapolate),
// divisions truncating toward zero; width and height are those of 1024 x 576.
VxRect GetMainScreenAnchor(int32_t anchor, int32_t width, int32_t height);
// The same for the program's display (1024 x 576 without one).
VxRect GetMainScreenAnchor(int32_t anchor);
// The command frame's surface: 280 x 40.
VxPoint GetCommandFrameSize();

// The five panel frames in their order: the anchors of the top bar, the right panel,
// the left column, the bottom panel and the bottom-right panel.
inline constexpr std::array<int32_t, 5> kPanelAnchors{4, 1, 2, 0, 5};
enum PanelSlot : int32_t { kPanelTopBar = 0, kPanelRight, kPanelLeftColumn, kPanelBottom, kPanelBottomRight };

// How a button's six state pictures follow from its image number.
enum class ButtonImagePattern : int32_t {
    None,      // the button is not made
    Standard,  // base b: b+3, b, b+1, b+2, b+2, b+3
    Tab,       // m: m, m, m, m+1, m+1, m
    Single,    // one picture in all six states
    Composed,  // state surfaces built by the screen (the secret-plan button)
    Guide,     // the city guide's own row (178, 179, 180 in states 1, 2, 0)
};

// Who makes a button.
enum class ButtonOwner : int32_t { Always, CityViewOnly };

struct MainScreenButtonShape {
    int32_t index;
    int32_t anchor;  // -1: not made
    VxRect rect;     // relative to the anchor
    int32_t image;
    ButtonImagePattern pattern;
    ButtonOwner owner;
    const char* caption;  // the tooltip of 0-7 (Shift-JIS), null otherwise
};

// The 40 buttons by index; 11 and 12 are not made, 22-38 are the command frame's
// sub-command buttons (their rectangles: the command table).
const std::array<MainScreenButtonShape, kMainScreenButtons>& MainScreenButtons();
// The six state pictures of a button of the table (-1 where it has none).
std::array<int32_t, 6> ButtonStateImages(const MainScreenButtonShape& shape);
// The six state pictures of a base b in the standard pattern.
std::array<int32_t, 6> StandardStateImages(int32_t base);

// Marker cell i (0-8) of the left column, relative to anchor 2.
VxRect MarkerCellRect(int32_t cell);
inline constexpr int32_t kMarkerCells = 9;
inline constexpr int32_t kFirstMarkerPriority = 2049;
inline constexpr int32_t kSecondMarkerPriority = 2050;

// The hint line's place in anchor 0 and its surface.
inline constexpr VxPoint kHintLineOrigin{274, 96};
inline constexpr VxPoint kHintLineSize{360, 20};
inline constexpr int32_t kHintTextBytes = 256;  // with the terminator

// The region of city 0-39 (-1 outside) and the flag of region 0-19 (false outside): the
// city guide's button shows another picture in regions whose flag is 0.
int32_t CityRegion(int32_t city);
bool RegionFlag(int32_t region);
inline constexpr int32_t kRegionCount = 20;

// The six view-mode tab positions of anchor 2 and the view modes 0-2.
inline constexpr int32_t kViewModes = 3;

// Image ids of the main screen's panels and parts that the buttons' table does not
// name (our own choices inside image set 0).
inline constexpr int32_t kImageTopBarFrame = 88;
inline constexpr int32_t kImageRightPanel = 89;
inline constexpr int32_t kImageLeftColumn = 90;
inline constexpr int32_t kImageBottomPanel = 91;
inline constexpr int32_t kImageBottomRightPanel = 92;
inline constexpr int32_t kImageSwatchFrame = 93;
inline constexpr int32_t kImageTechStateFirst = 94;  // 94-97: technology states 0-3
inline constexpr int32_t kImageTechHighlight = 98;   // the second marker of a state-2 cell
inline constexpr int32_t kImageBadgeOverlayLarge = 200;
inline constexpr int32_t kImageCommandFrame = 202;
inline constexpr int32_t kImageSetMainScreen = 0;
inline constexpr int32_t kImageSetMainScreenButtons = 179;
