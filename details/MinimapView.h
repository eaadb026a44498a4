// CDIMinimapView: the map of the 40 cities as a background picture (image 1142) with one
// 8 x 8 mark per city (image 1143), each mark tinted with the colour of the force that holds
// the city. This is its static form, whose colours are given from outside (the save
// previews); the details panels' pulsing form is built on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int kMinimapCities = 40;
inline constexpr int32_t kMinimapImageSet = 85;
inline constexpr int32_t kMinimapPicture = 1142;
inline constexpr int32_t kMinimapMark = 1143;
inline constexpr VxPoint kMinimapMarkSize{8, 8};
// The neutral multiplier of a mark (no force).
inline constexpr uint32_t kMinimapNeutral = 0x40404040u;

// The map colours of the force colour indices 0-15 (alpha, red, green, blue).
inline constexpr std::array<uint32_t, 16> kMapForceColours{
    0xFF2828E8u, 0xFF387800u, 0xFFD00028u, 0xFF8C6529u, 0xFF200070u, 0xFF5A5A5Au, 0xFF20DEDFu, 0xFFE9E448u,
    0xFFF59BB1u, 0xFF90D387u, 0xFF363636u, 0xFFF25E0Cu, 0xFFA285ACu, 0xFF5B1646u, 0xFF8F0017u, 0xFF89C731u};
// The map colour of an index, 0 outside 0-15.
inline constexpr uint32_t MapForceColour(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(kMapForceColours.size()) ? kMapForceColours[static_cast<size_t>(index)]
                                                                              : 0u;
}
// The mark's multiplier for a colour index: the map colour's channels shifted right by 2 with
// alpha 0x40; the neutral multiplier for -1 and for any index outside 0-15.
uint32_t MinimapMarkColour(int32_t index);

// The marks' places inside the map picture (kMinimapPictureSize), by city id.
extern const std::array<VxPoint, kMinimapCities> kMinimapMarkPositions;
inline constexpr VxPoint kMinimapPictureSize{200, 145};
// A mark's place, relative to the view, for the map picture stretched over `layout`: the
// picture's place scaled with it (a city outside 0-39 answers (0, 0)).
VxPoint MinimapMarkPlace(const VxRect& layout, int city);

class CDIMinimapView : public CView {
public:
    CDIMinimapView() = default;
    ~CDIMinimapView() override;

    // Places the view at the layout rectangle under the parent, with its own sprite showing
    // the map picture stretched over the rectangle and the 40 marks (image set 85 held while
    // the view exists: the marks show its picture). Only the static form is built here (staticMode must be true).
    bool Create(const VxRect& layout, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                bool staticMode);
    // The colour of each mark by a force colour index (-1 none); only in the static form.
    void SetStaticColours(std::span<const int32_t, kMinimapCities> colourIndices);
    void Show(bool on);
    void Release() override;
    void SetVisible(bool on) override { Show(on); }
    void SetAlpha(uint8_t alpha) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // Copies the map and the marks (with their colours) onto a target moved by (dx, dy).
    void DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const;

    uint32_t MarkColour(int city) const { return colours_[static_cast<size_t>(city)]; }
    const CImageSprite& Mark(int city) const { return marks_[static_cast<size_t>(city)]; }
    CVexorSurface* Picture() const { return picture_.OwnSurface(); }
    bool IsStatic() const { return static_; }

private:
    std::array<CImageSprite, kMinimapCities> marks_;
    std::array<uint32_t, kMinimapCities> colours_{};
    CImageSprite picture_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    VxRect layout_{};
    bool static_ = true;
    bool created_ = false;
};
