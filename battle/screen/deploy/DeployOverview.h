// The deployment screen's battlefield overview: the stage data of a battlefield
// (its point records, the kinds of its six further positions, the marker
// rectangles of its eight positions), the overview picture shown at 256, 57 of
// the dialog, and the position markers' pictures: the three 72 x 64 looks of a
// marker (normal, hovered, disabled) and its information layer (the marker's
// icon, and for strongholds and posts a gauge of the battlefield city's
// structure with its value). The scene owns the buttons that show them.
//
// Positions: 0 the attackers' camp, 1 the defenders' camp, 2..7 the stage's
// further positions (kind 0..5 strongholds, 6..8 posts, 9 shown but never
// selectable, -1 none: no marker at all).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/objects/BtlObjManager.h"
#include "frame/Geometry.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CView;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
class IBattleResources;
}

namespace battle::deploy {

inline constexpr int kDeployPositions = 8;
inline constexpr int kFurtherPositions = 6;  // positions 2..7
inline constexpr int32_t kReservePosition = 255;
inline constexpr int32_t kNoKind = -1;
inline constexpr int32_t kUnselectableKind = 9;
inline constexpr int32_t kNoMarkerImage = -1;

// Dialog geometry (dialog coordinates).
inline constexpr VxPoint kDialogSize{1024, 432};
inline constexpr VxRect kOverviewRect{256, 57, 512, 354};
inline constexpr VxPoint kMarkerSize{72, 64};

// The position kinds (six int32 a map, positions 2..7) and the stage marker table.
inline constexpr int32_t kPositionKindResource = kFortTypeResource;

// The resource of a map's stage point records: the battlefield's own point
// table (maps 0..49), 0 for any other map.
int32_t GetStageResourceId(int32_t mapIndex);
// The stage number whose marker block a map uses (1..27 for maps 0..44,
// 1..5 for 45..49, 0 otherwise).
int32_t GetStageNumber(int32_t mapIndex);
// The overview picture of a map (a texture container); 0 for maps 45..49 and
// any other map outside 0..44.
int32_t GetOverviewPictureId(int32_t mapIndex);

// Reads the stage's point records into the caller's array and answers their
// count: 0 (and false) for a missing or refused resource (logged); a table of
// more than 480 records reads as none.
bool LoadStagePointRecords(IBattleResources& resources, int32_t mapIndex, std::span<BattlePoint, kMaxPoints> out,
                           uint32_t& count);

// The six kinds of positions 2..7 of a map: all 9 for maps 45..49, else read
// from the position kind resource with anything outside 0..9 as -1; all -1
// when the map's 24 bytes cannot be read (logged).
std::array<int32_t, kFurtherPositions> ReadPositionKinds(IBattleResources& resources, int32_t mapIndex);

// The point kind (0..21) of a battlefield object id 0..94; -1 outside.
int32_t PointKindOfObject(int32_t objectId);
// From record `from` on, the first record of a stronghold (point kinds 1, 2:
// span 3; kinds 19..21: span 4). -1 (span 0) when there is none. `objectIds`
// holds each record's object id.
int32_t FindPositionPointRecord(std::span<const int32_t> objectIds, int32_t from, int32_t& span);

// The marker image of a position (kind: the position's kind, read for 2..7),
// both ways of campSwap; -1 for none.
int32_t MarkerImageOf(int32_t position, int32_t kind, int32_t campSwap);

// Frame images A (normal, disabled) and B (hovered) of a marker image.
// origin: the marker's top-left on the picture (the camp quadrant rule);
// pointKind: the point kind of the position's point record (-1 none).
struct MarkerFrames {
    int32_t normal = -1;
    int32_t hovered = -1;
};
MarkerFrames MarkerFrameImages(int32_t markerImage, VxPoint origin, int32_t pointKind);

// The colour multiplier of the disabled look.
inline constexpr uint32_t kDisabledMarkerColour = 0x40202020u;

// The city whose battlefield a map is: the first of the 40 cities whose first
// battlefield code is the map, else the first whose second code is. city -1: none.
struct BattlefieldCity {
    int32_t city = -1;
    bool second = false;
};
BattlefieldCity FindBattlefieldCity(CGameData& db, int32_t mapIndex);

// A marker's gauge. shown false: no gauge (camps, kind 9, kind -1). hasValue
// false: a strip with an empty bar and no digits (no city, a structure of
// none). A maximum of 0 or less draws an empty bar; a value above 999 shows 999.
struct MarkerGauge {
    bool shown = false;
    bool hasValue = false;
    int32_t value = 0;
    int32_t maximum = 0;
};
// kinds 0..5: the city's keep on the matched battlefield; kinds 6..8: post
// `postIndex` (the posts' order among positions 2..7) against the structure
// maxima. A demonstration battle shows 100 of 100 and 50 of 100.
MarkerGauge GetMarkerGauge(CGameData* db, BattlefieldCity city, int32_t kind, int32_t postIndex, bool demonstration);
// The bar's filled width (0..38) of a gauge.
int32_t GaugeFillWidth(const MarkerGauge& gauge);
// The digits shown: 0..999, -1 for none.
int32_t GaugeShownValue(const MarkerGauge& gauge);

// The three looks and the information layer of one marker, made with the
// allocator. layerRect is the layer's rectangle in marker coordinates
// (72 x 38 at 0, 34 with a gauge; 32 x 32 at 20, 14 without).
struct MarkerPictures {
    std::array<CVexorSurface*, 3> looks{};  // normal, hovered, disabled
    CVexorSurface* layer = nullptr;
    VxRect layerRect{};
};
// Composes the pictures (the caller holds the image sets of the frames,
// icons, gauge and digits); a missing image leaves its part blank (logged
// once). False only when a surface cannot be made (nothing left allocated).
bool ComposeMarkerPictures(MarkerPictures& out, zngl::IMemoryAllocator* allocator, int32_t markerImage,
                           VxPoint origin, int32_t pointKind, int32_t kind, const MarkerGauge& gauge);
void ReleaseMarkerPictures(MarkerPictures& pictures);

// Gauge parts in marker coordinates.
inline constexpr VxRect kGaugeBackRect{13, 40, 60, 20};
inline constexpr VxRect kGaugeBarRect{24, 45, 38, 10};
inline constexpr VxPoint kGaugeDigitCell{8, 14};
inline constexpr std::array<VxPoint, 3> kGaugeDigitAt{{{31, 43}, {39, 43}, {47, 43}}};
inline constexpr int32_t kGaugeBackImage = 3487, kStrongholdBarImage = 3483, kPostBarImage = 3484;
inline constexpr int32_t kGaugeDigitSheet = 3488;

// The battlefield overview: the picture, the kinds of positions 2..7 and the
// markers' rectangles on the picture. Made once when the scene opens.
class BattlefieldOverview {
public:
    BattlefieldOverview() = default;
    ~BattlefieldOverview();
    BattlefieldOverview(const BattlefieldOverview&) = delete;
    BattlefieldOverview& operator=(const BattlefieldOverview&) = delete;

    // Reads the picture, the kinds and the marker rectangles, and shows the
    // picture's sprite at the dialog's origin + 256, 57 (into the current
    // sprite screen). False when the picture, its marker rectangles or its
    // sprite cannot be had: the overview then has no picture, kinds -1 and zero
    // marker rectangles (logged once), so only the two camps remain, at the
    // picture's origin.
    bool LoadBattlefieldOverview(CView* parent, zngl::IMemoryAllocator* allocator, int32_t mapIndex, int32_t campSwap,
                                 int32_t priority, IBattleResources& resources);
    // Copies the loaded picture into the one the sprite shows.
    void DrawPicture();
    void SetVisible(bool visible);
    void ReleaseBattlefieldOverview();

    // The marker's top-left on the picture: positions 0 and 1 always answer,
    // 2..7 answer false when their rectangle is at the origin.
    bool GetMarkerRect(int32_t position, VxPoint& at) const;
    // The marker image of a position (see MarkerImageOf); -1 for none.
    int32_t GetMarkerImage(int32_t position) const;
    // Kind of a position 2..7 (-1 for other positions).
    int32_t Kind(int32_t position) const;
    const std::array<int32_t, kFurtherPositions>& Kinds() const { return kinds_; }
    bool HasPicture() const { return picture_ != nullptr; }
    int32_t MapIndex() const { return mapIndex_; }
    int32_t CampSwap() const { return campSwap_; }
    CImageSprite& Sprite() { return sprite_; }
    const CImageSprite& Sprite() const { return sprite_; }
    // The twelve rectangles of the stage's marker block (0..7 are used).
    const std::array<VxRect, 12>& MarkerBlock() const { return markerRects_; }

private:
    CView* parent_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t mapIndex_ = -1;
    int32_t campSwap_ = 0;
    VxRect rect_ = kOverviewRect;
    CImageSprite sprite_;                // shows the copy (its own surface)
    CVexorSurface* picture_ = nullptr;   // the loaded picture, 512 x 354
    std::array<int32_t, kFurtherPositions> kinds_{kNoKind, kNoKind, kNoKind, kNoKind, kNoKind, kNoKind};
    std::array<VxRect, 12> markerRects_{};
};

// The marker of one position as the scene's button shows it.
struct PositionMarker {
    int32_t markerImage = kNoMarkerImage;  // -1: the position has no marker
    bool selectable = false;               // may receive units (never 0, kind 9)
    VxRect rect{};                         // dialog coordinates: 256 + x, 57 + y, 72 x 64
    int32_t pointRecord = -1;              // the paired point record, -1 none
    MarkerPictures pictures;
};
// The gauge's post number of a position: how many kind 6..8 positions come
// before it among positions 2..7.
int32_t PostOrderOf(std::span<const int32_t, kFurtherPositions> kinds, int32_t position);
// Makes the markers of positions 0..7: the marker rectangle, the point record
// paired with each further position (from `objectIds`, each record's object
// id: the battle's during deployment, the stage's in the preview), the marker
// image, the three looks and the information layer. db null: no gauge values.
// Returns how many positions got a marker. The caller holds the image sets.
int32_t BuildPositionMarkers(const BattlefieldOverview& overview, std::span<const int32_t> objectIds, CGameData* db,
                             bool demonstration, zngl::IMemoryAllocator* allocator,
                             std::array<PositionMarker, kDeployPositions>& out);
void ReleasePositionMarkers(std::array<PositionMarker, kDeployPositions>& markers);

// Allocates an overview from the allocator, loads it (LoadBattlefieldOverview)
// and draws its picture. Null only without memory; a picture that cannot be
// read still gives an overview (without picture). priority: the overview
// sprite's (the dialog's + kOverviewPriority).
BattlefieldOverview* CreateBattlefieldOverview(zngl::IMemoryAllocator* allocator, CView* parent, int32_t mapIndex,
                                               int32_t campSwap, int32_t priority, IBattleResources& resources);
// Releases, destroys and frees it; the pointer becomes null.
void DestroyBattlefieldOverview(zngl::IMemoryAllocator* allocator, BattlefieldOverview*& overview);

// The 192-byte marker block of a stage (twelve x, y, w, h int32) from the
// stage marker table; false (zero rectangles, logged) on any fault.
bool ReadStageMarkerBlock(IBattleResources& resources, int32_t stage, std::array<VxRect, 12>& out);

}  // namespace battle::deploy
