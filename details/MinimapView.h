// CDIMinimapView: the map of the 40 cities as a background picture (image 1142) with one
// 8 x 8 mark per city (image 1143), each mark tinted with the colour of the force that holds
// the city. In its static form the colours are given from outside (the save previews); in
// its pulsing form (the details panels) the marks take their holders' colours from the
// game records, and the marks of the city, force, district or foreign force a panel is
// about pulse once a second between that colour and the picture's own.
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

// The map colour of an index: the force colour table's main colour for 0-15, 0 outside them
// (the minimap knows only the scenarios' own sixteen colours).
inline constexpr int32_t kMinimapColourCount = 16;
uint32_t MapForceColour(int32_t index);
// The mark's multiplier for a colour index: the map colour's channels shifted right by 2 with
// alpha 0x40; the neutral multiplier for -1 and for any index outside 0-15.
uint32_t MinimapMarkColour(int32_t index);

// The marks' places inside the map picture (kMinimapPictureSize), by city id.
extern const std::array<VxPoint, kMinimapCities> kMinimapMarkPositions;
inline constexpr VxPoint kMinimapPictureSize{200, 145};
// A mark's place, relative to the view, for the map picture stretched over `layout`: the
// picture's place scaled with it (a city outside 0-39 answers (0, 0)).
VxPoint MinimapMarkPlace(const VxRect& layout, int city);

class CCity;
class CDistrict;
class CForce;
class CForeignerForce;
class CGameData;

// The pulse weight of a blink phase (seconds, 0 to below 1): 2 x phase in the first half
// second, 2 x (1 - phase) in the second, so 0 to 1 and back once a second.
float MinimapPulseWeight(float phase);
// A mark colour pulsing with weight w: each of blue, green and red becomes the truncation
// of (64 - c) x w + c; alpha stays.
uint32_t MinimapPulseColour(uint32_t colour, float w);

class CDIMinimapView : public CView {
public:
    CDIMinimapView() = default;
    ~CDIMinimapView() override;

    // Places the view at the layout rectangle under the parent, with its own sprite showing
    // the map picture stretched over the rectangle and the 40 marks (image set 85 held while
    // the view exists: the marks show its picture), then recolours the marks.
    bool Create(const VxRect& layout, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                bool staticMode);
    // The record a panel is about; each sets its target and clears the other three. The
    // marks are read from the target's database (the running one until a target is set).
    void SetHighlightForce(const CForce* force);
    void SetHighlightDistrict(const CDistrict* district);
    void SetHighlightCity(const CCity* city);
    void SetHighlightForeigner(const CForeignerForce* foreigner);
    // The foreign-tribe form: marks show the colours of the cities' foreign owners.
    void SetForeignMode(bool on) { foreign_ = on; }
    bool IsForeignMode() const { return foreign_; }
    // The database the marks are read from (null: the running one); set it before Create
    // for the first colours to come from it.
    void SetDatabase(CGameData* db) { db_ = db; }
    // Advances the blink phase by the elapsed time, recolours, then ticks the children.
    void OnFrame(uint32_t elapsedMs) override;
    // The marks' colours from the holders of the cities and the pulse (nothing in the
    // static form; the foreign-tribe form recolours by foreign owners).
    void Recolour();
    void RecolourForeign();
    float Phase() const { return phase_; }
    void SetPhase(float phase) { phase_ = phase >= 0.0f && phase < 1.0f ? phase : 0.0f; }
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
    CGameData& Db() const;
    void SetMarkColour(int city, uint32_t colour);

    std::array<CImageSprite, kMinimapCities> marks_;
    std::array<uint32_t, kMinimapCities> colours_{};
    CImageSprite picture_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    VxRect layout_{};
    bool static_ = true;
    bool foreign_ = false;
    bool created_ = false;
    const CForce* targetForce_ = nullptr;
    const CDistrict* targetDistrict_ = nullptr;
    const CCity* targetCity_ = nullptr;
    const CForeignerForce* targetForeigner_ = nullptr;
    float phase_ = 0.0f;
    CGameData* db_ = nullptr;
};
