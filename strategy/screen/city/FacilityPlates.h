// The plates of the city view: one small button card under each facility slot
// (four looks side by side on a 440 x 72 surface: normal, hover, pressed and
// disabled) and an overlay above it with the level bar, the lost-level pips
// and the work bar. A plate is drawn again only when what it shows changed.
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "strategy/screen/city/CityViewRules.h"
#include "ui/widgets/controls/Buttons.h"

class CGameData;
class CView;
namespace zngl {
class IMemoryAllocator;
}

namespace cityview {

inline constexpr int32_t kPlateWidth = 110, kPlateHeight = 72;
inline constexpr int32_t kPlateColumns = 4;
inline constexpr int32_t kOverlayWidth = 110, kOverlayHeight = 122;
inline constexpr int32_t kPlateButtonId = 40;  // plate i's button id is 40 + i
inline constexpr int32_t kPlatePriority = 2148;
inline constexpr int32_t kOverlayPriority = 2158;
inline constexpr uint32_t kPlateLit = 0x40808040u;
inline constexpr uint32_t kPlateNormal = 0x40404040u;

// Image ids of the plate parts.
namespace plateimg {
inline constexpr int32_t kBadgeProduction = 159, kBadgeOther = 160, kTurnDigits = 161;
inline constexpr int32_t kWorkFrame = 162, kWorkBack = 163, kWorkBar = 164;
inline constexpr int32_t kNamePlate = 190, kNamePlateWorker = 192;
inline constexpr int32_t kBuildingIcon = 194;
inline constexpr int32_t kCaption = 196, kCaptionDim = 197;
inline constexpr int32_t kAbilityIcon = 198, kAbilityDigits = 199, kFaceMask = 200, kWorkDigits = 201;
inline constexpr int32_t kLevelBar = 3304, kLostPip = 3310;
}  // namespace plateimg

// One part's place in a plate column.
struct PlatePart {
    int32_t image;
    VxRect rect;
};
const std::array<PlatePart, 20>& PlatePartTable();

// Blends the face's pixels into a plate rectangle through the mask's alpha,
// the mask scaled to the rectangle (nearest). Pixels outside either surface
// are left.
void BlendPlatePart(CVexorSurface& plate, const VxRect& dest, const CVexorSurface& face, const VxRect& faceSrc,
                    const CVexorSurface& mask, const VxRect& maskSrc);

// What a plate shows; two equal contents draw the same plate.
struct PlateContent {
    PlateVariant variant = PlateVariant::Unset;
    int32_t mode = 0;        // the view's sub-mode (captions and mode-1 parts)
    int32_t kind = -1;
    int32_t baseLevel = 0, level = 0;
    int32_t workMonths = 0, workTotal = 0;
    int32_t abilityIndex = -1;   // the type's ability 0-3 (-1 none)
    int32_t abilityValue = 0;
    std::array<int32_t, 2> skills{-1, -1};
    std::array<bool, 2> skillLit{false, false};
    int32_t face = -1;           // the officer's face (busy plates)
    int32_t remainingTurns = -1; // -1: unknown
    bool production = false;     // the badge of a production facility
    bool operator==(const PlateContent&) const = default;
};
// The plate's content for slot facts, the officer and the view's mode.
PlateContent MakePlateContent(CGameData& db, int32_t facility, int32_t mode);

class FacilityPlateLayer {
public:
    FacilityPlateLayer() = default;
    ~FacilityPlateLayer();
    FacilityPlateLayer(const FacilityPlateLayer&) = delete;
    FacilityPlateLayer& operator=(const FacilityPlateLayer&) = delete;

    // count plates (at most 12) with their surfaces, overlays and buttons; 0
    // when a surface cannot be made (what was made stays for Release).
    int32_t Init(zngl::IMemoryAllocator* allocator, int32_t count, CView* parent);
    void Release();
    void Attach();
    void Detach();

    int32_t Count() const { return count_; }
    void SetHouse(int32_t i, int32_t facility);
    int32_t House(int32_t i) const { return Valid(i) ? plates_[static_cast<std::size_t>(i)].facility : -1; }
    void SetPriority(int32_t i, int32_t p);
    // The button at (x, y - 12), the overlay by the display width above it.
    void SetPosition(int32_t i, int32_t x, int32_t y);
    VxPoint Position(int32_t i) const;
    void Show(int32_t i, bool shown);
    void SetEnabled(int32_t i, bool on);
    void SetColour(int32_t i, uint32_t colour);
    // Draws plate i for the content; true when it was drawn (it changed).
    bool Draw(int32_t i, const PlateContent& content);
    const PlateContent& Content(int32_t i) const { return plates_[static_cast<std::size_t>(Valid(i) ? i : 0)].content; }
    int32_t Variant(int32_t i) const { return Valid(i) ? static_cast<int32_t>(plates_[static_cast<std::size_t>(i)].content.variant) : 7; }
    CVexorButton& Button(int32_t i) { return plates_[static_cast<std::size_t>(Valid(i) ? i : 0)].button; }
    const CVexorSurface& Surface(int32_t i) const { return plates_[static_cast<std::size_t>(Valid(i) ? i : 0)].surface; }
    const CVexorSurface& Overlay(int32_t i) const { return plates_[static_cast<std::size_t>(Valid(i) ? i : 0)].overlay; }
    const CVexorSprite& OverlaySprite(int32_t i) const { return plates_[static_cast<std::size_t>(Valid(i) ? i : 0)].overlaySprite; }
    int32_t DrawCount() const { return draws_; }
    int32_t lastHovered = -1;

private:
    struct Plate {
        CVexorSurface surface, overlay;
        CVexorSprite overlaySprite;
        CVexorButton button;
        int32_t facility = -1;
        VxPoint at{};
        PlateContent content;
        bool made = false;
    };
    bool Valid(int32_t i) const { return i >= 0 && i < count_; }
    void DrawColumn(Plate& p, int32_t column, const PlateContent& c);
    void DrawOverlay(Plate& p, const PlateContent& c);

    std::array<Plate, kSlots> plates_{};
    int32_t count_ = 0;
    int32_t draws_ = 0;
    CView* parent_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
};

}  // namespace cityview
