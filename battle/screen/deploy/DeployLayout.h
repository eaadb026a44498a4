// The deployment screen's layout beside the overview: the legend (map frame,
// backdrop, icons, separator, extra picture) and its six labels, the panel
// frames of the positions and of the reserve, the chooser's backdrop and
// place, and the dotted connectors from each panel to its marker.
//
// LayoutDeploymentPanels runs on every hover: it only moves, shows, hides and
// redraws what CreateDeploymentLegend and ConnectorDots::Create made once, and
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/screen/deploy/DeployOverview.h"
#include "frame/Geometry.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CView;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::deploy {

// ---- geometry (dialog coordinates) ------------------------------------------
inline constexpr int kPanelRows = 10;
inline constexpr int kPanelSprites = kDeployPositions + 1;  // positions 0..7, reserve at 8
inline constexpr int kReservePanel = kDeployPositions;
inline constexpr int32_t kPanelX = 13, kPanelTop = 54, kRowHeight = 36, kPanelWidth = 220;
inline constexpr int32_t kUnitRowWidth = 210;
inline constexpr int kLegendSprites = 8;
inline constexpr int kLabelSprites = 6;
inline constexpr int kDotsPerPosition = 600;
inline constexpr int32_t kDotSize = 5;
inline constexpr uint8_t kDotSpriteAlpha = 179;
inline constexpr uint8_t kDotShownAlpha = 128;
inline constexpr VxPoint kChooserFrameSize{614, 224};
inline constexpr VxRect kChooserListRect{15, 10, 584, 158};  // in the chooser frame

// Draw priorities above the dialog's.
inline constexpr int32_t kLegendPriority = 1, kExtraLegendPriority = 3, kOverviewPriority = 2, kLabelPriority = 2;
inline constexpr int32_t kMarkerPriority = 4, kActionButtonPriority = 5, kDotPriority = 5, kMarkerOverlayPriority = 6;
inline constexpr int32_t kPanelPriority = 8, kUnitRowPriority = 12, kDarkeningPriority = 18;
inline constexpr int32_t kChooserBackdropPriority = 19, kChooserPriority = 20;

// Action buttons 0..3 ("自動配置", "攻撃側一覧", "守備側一覧", "戦場確認") and the
// chooser buttons relative to the chooser frame (decide, back, select all, select none).
inline constexpr std::array<VxRect, 4> kActionButtonRects{
    {{252, 13, 130, 36}, {382, 13, 130, 36}, {512, 13, 130, 36}, {642, 13, 130, 36}}};
inline constexpr VxRect kDecideRect{182, 174, 110, 36}, kBackRect{332, 174, 110, 36};
inline constexpr VxRect kSelectAllRect{10, 174, 64, 36}, kSelectNoneRect{80, 174, 64, 36};
inline constexpr std::array<int32_t, 6> kSelectAllImages{1068, 1069, 1070, 1070, 1071, 1071};
inline constexpr std::array<int32_t, 6> kSelectNoneImages{1072, 1073, 1074, 1074, 1075, 1075};

// ---- legend -----------------------------------------------------------------
// One legend row: its rectangle, its images (first..last: 1 a picture, 3 a
// bar, 9 a frame; or the icon first + campSwap when swapped), its image set.
struct LegendRow {
    VxRect rect;
    int32_t firstImage;
    int32_t lastImage;
    int32_t imageSet;    // 0: held by the scene
    bool followsSwap;    // icon id + campSwap
};
extern const std::array<LegendRow, kLegendSprites> kLegendRows;

// One label: rectangle, message id (label 1 is chosen by the kinds), heading or
// body style, centred or drawn from the top-left.
struct LabelRow {
    VxRect rect;
    int32_t messageId;
    bool heading;
    bool centred;
};
extern const std::array<LabelRow, kLabelSprites> kLabelRows;
// The message of label 1: 6247 + the first kind in 0..5, 6246 when none.
int32_t PositionKindMessageId(std::span<const int32_t> kinds);

// The panel frames: normal and hovered nine-part runs and their image sets; the
// chooser backdrop's.
inline constexpr int32_t kPanelFrameFirst = 3465, kPanelFrameLast = 3473, kPanelFrameSet = 192;
inline constexpr int32_t kHoverFrameFirst = 3474, kHoverFrameLast = 3482, kHoverFrameSet = 193;
inline constexpr int32_t kChooserBackdropFirst = 735, kChooserBackdropLast = 743, kChooserBackdropSet = 70;

// Everything the legend, labels, panels and chooser backdrop put on the screen.
struct DeploymentLegend {
    std::array<CImageSprite, kLegendSprites> legend;
    std::array<CFontSprite, kLabelSprites> labels;
    std::array<CImageSprite, kPanelSprites> panels;  // each 220 x 360, shown cut to its height
    CImageSprite chooserBackdrop;
    // What each panel's surface holds now: its height and frame (0 none, 1
    // normal, 2 hovered), so a layout redraws only a panel that changed.
    std::array<int32_t, kPanelSprites> drawnHeight{};
    std::array<int32_t, kPanelSprites> drawnFrame{};
    // The other look of each position's panel (the reserve is never hovered):
    // the look the panel showed before, kept with its height and frame, so a
    // hover going back and forth exchanges two drawn surfaces and draws nothing.
    std::array<CVexorSurface*, kDeployPositions> otherLook{};
    std::array<int32_t, kDeployPositions> otherHeight{};
    std::array<int32_t, kDeployPositions> otherFrame{};
    bool panelsMade = false;
    CImageSetHold panelSets;  // the two panel frame sets while the panels exist
};

struct LegendParams {
    CView* parent = nullptr;        // the dialog's view
    VxPoint dialogOrigin{};         // the dialog's top-left on the screen
    int32_t priority = 0;           // the dialog's priority
    int32_t campSwap = 0;
    bool extraLegend = false;       // legend row 7 shown
    bool preview = false;           // no panels, no chooser backdrop
    int32_t headingStyleOption = 0;
    int32_t bodyStyleOption = 0;
};
// Makes the eight legend sprites and, unless previewing, the nine panel
// sprites and the chooser backdrop (hidden; the backdrop goes into the current
// sprite screen at once, the others with AttachLegendSprites), loading and
// releasing the image sets they need. A missing picture leaves a plain
// stand-in (logged).
void CreateDeploymentLegend(DeploymentLegend& legend, zngl::IMemoryAllocator* allocator, const LegendParams& params);
void DestroyDeploymentLegend(DeploymentLegend& legend);
// The six labels' text sprites, their texts looked up by message id.
void CreateLegendLabels(DeploymentLegend& legend, zngl::IMemoryAllocator* allocator, const LegendParams& params,
                        std::span<const int32_t> kinds);
void DestroyLegendLabels(DeploymentLegend& legend);
// Puts the legend, label, panel and chooser backdrop sprites that exist into
// the current sprite screen (the scene's AttachSprites), or takes them out.
void AttachLegendSprites(DeploymentLegend& legend);
void DetachLegendSprites(DeploymentLegend& legend);

// ---- panel order and chooser placement --------------------------------------
// Position ids 0..7 in panel order: the positions with a marker sorted by
// marker y, ties by x (marker rectangles in dialog coordinates, by position),
// then the others in id order.
std::array<int32_t, kDeployPositions> SortPanelOrder(std::span<const VxRect, kDeployPositions> markerRects,
                                                     std::span<const bool, kDeployPositions> hasMarker);
// The chooser's frame on the screen (its picture list at + 15, 10 of it);
// the backdrop's rectangle is this one; buttons at their relative rectangles.
VxRect ChooserFrameRect(VxPoint dialogOrigin);

// ---- connector dots ---------------------------------------------------------
// Writes the dot picture of a connector into a 5 x 5 surface: a bright centre
// and a soft stroke across the connector (across x when |dy| < |dx|).
void DrawConnectorDot(CVexorSurface& dot, int32_t dx, int32_t dy);
// Where dot s of a connector from start to end stands: it walks one pixel a
// dot along the major axis; false for s at or past the connector's length or
// past 600 (the dot is hidden).
bool ConnectorDotAt(VxPoint start, VxPoint end, int32_t s, VxPoint& at);
// Dots a connector shows: min(max(|dx|, |dy|), 600).
int32_t ConnectorDotCount(VxPoint start, VxPoint end);

// 8 x 600 dot sprites over eight shared 5 x 5 surfaces, made once.
class ConnectorDots {
public:
    ConnectorDots() = default;
    ~ConnectorDots();
    ConnectorDots(const ConnectorDots&) = delete;
    ConnectorDots& operator=(const ConnectorDots&) = delete;
    // The surfaces and sprites (priority + 5, alpha 179), in the current sprite
    // screen, hidden. False when a surface cannot be made (that position keeps
    // no dots).
    bool Create(zngl::IMemoryAllocator* allocator, CView* parent, int32_t priority);
    void Destroy();
    void HideAll();
    // Shows the connector of a position: its dots along the walk, the others
    // hidden; the dot picture is redrawn when the connector's slope turns.
    void ShowConnector(int32_t position, VxPoint start, VxPoint end);
    void HideConnector(int32_t position);
    const CVexorSprite& Dot(int32_t position, int32_t s) const { return dots_[position][s]; }
    CVexorSurface* Surface(int32_t position) const { return surfaces_[position]; }
    // Whether the connector's dot picture is the stroke across x (a shallow connector).
    bool StrokesAcrossX(int32_t position) const { return pattern_[position] == 1; }
    int32_t ShownCount(int32_t position) const { return shown_[position]; }

private:
    std::array<std::array<CVexorSprite, kDotsPerPosition>, kDeployPositions> dots_;
    std::array<CVexorSurface*, kDeployPositions> surfaces_{};
    std::array<int32_t, kDeployPositions> shown_{};
    // Which stroke each dot picture holds (-1 none, 0 across y, 1 across x): a
    // layout that keeps a connector's slope leaves its dots' picture as drawn.
    std::array<int8_t, kDeployPositions> pattern_{-1, -1, -1, -1, -1, -1, -1, -1};
    // Where each shown connector runs: a layout that keeps it (a hover) leaves its dots as they are.
    std::array<VxPoint, kDeployPositions> shownStart_{}, shownEnd_{};
    zngl::IMemoryAllocator* allocator_ = nullptr;
};

// Allocates the dots from the allocator and makes them (ConnectorDots::Create);
// null without memory. DestroyConnectorDots takes them out of their screen and
// frees them; the pointer becomes null.
ConnectorDots* CreateConnectorDots(zngl::IMemoryAllocator* allocator, CView* parent, int32_t priority);
void DestroyConnectorDots(zngl::IMemoryAllocator* allocator, ConnectorDots*& dots);

// ---- the layout -------------------------------------------------------------
// One listed unit as the layout sees it.
struct PanelEntry {
    int32_t position = kReservePosition;  // 0..7 or 255
    bool playerGroup = false;
};

// What a layout computes (dialog coordinates unless said otherwise).
struct PanelLayout {
    struct Panel {
        bool shown = false;
        VxRect rect{};
        bool hovered = false;  // drawn with the hovered frame
        int32_t units = 0;
    };
    std::array<Panel, kPanelSprites> panels{};
    // Each entry's row: its top-left (dialog coordinates) and the panel it
    // stands in (0..7, 8 the reserve; -1 for an entry whose position is
    // neither 0..7 nor 255, which gets no row).
    std::array<VxPoint, kPanelRows> rowAt{};
    std::array<int32_t, kPanelRows> rowPanel{};
    int32_t rowsUsed = 0;
    // Each position's connector on the screen (panel's right edge to marker
    // centre); dots 0 when the panel is hidden.
    struct Connector {
        VxPoint start{}, end{};
        int32_t dots = 0;
    };
    std::array<Connector, kDeployPositions> connectors{};
};

// Computes the layout: each position's entries (player groups first, then the
// others, each in entry order) in panelOrder, then the reserve; only the first
// ten entries are laid out. markerRects in dialog coordinates.
void ComputeDeploymentLayout(std::span<const PanelEntry> entries, std::span<const int32_t, kDeployPositions> panelOrder,
                             int32_t hoveredPosition, std::span<const VxRect, kDeployPositions> markerRects,
                             VxPoint dialogOrigin, PanelLayout& out);
// Computes the layout and applies it to the panel sprites and the dots
// (panelsVisible: the panels' visibility). The unit rows are the caller's:
// row k goes to dialogOrigin + out.rowAt[k]. Allocates nothing.
void LayoutDeploymentPanels(std::span<const PanelEntry> entries, std::span<const int32_t, kDeployPositions> panelOrder,
                            int32_t hoveredPosition, std::span<const VxRect, kDeployPositions> markerRects,
                            VxPoint dialogOrigin, bool panelsVisible, DeploymentLegend& legend, ConnectorDots& dots,
                            PanelLayout& out);

}  // namespace battle::deploy
