// CHisakuInfo: one 600 x 63 row of the officer panel's secret-plan page, describing one
// plan for one officer: its name, kind, duration (for the kinds aimed at a force), the
// officer's success rate and the description, framed bright when the officer may use
// plans at will (the ruler, or skill 18) and dim otherwise. A slot that names no plan, or
// a missing officer, leaves only the frame.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface/Geometry.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CView;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr VxPoint kHisakuRowSize{600, 63};
inline constexpr int32_t kHisakuRowSet = 170;
inline constexpr int32_t kHisakuUsableFrame = 3080, kHisakuDimFrame = 3081;
// The skill that lets an officer use his plans at will.
inline constexpr int32_t kHisakuMasterSkill = 18;

// The name of a plan kind (0-3), the empty text for any other.
const char* HisakuKindName(int32_t kind);

class CHisakuInfo {
public:
    enum Label { kKind, kDuration, kRate, kDescription, kLabels };

    explicit CHisakuInfo(CGameData& db) : db_(&db) {}
    ~CHisakuInfo() { Release(); }
    CHisakuInfo(const CHisakuInfo&) = delete;
    CHisakuInfo& operator=(const CHisakuInfo&) = delete;

    // The row surface and sprite at (x, y) (absolute) and its four labels; holds image set
    // 170 while the row lives. False when the row surface cannot be made.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t priority, CView* parent, int32_t x, int32_t y);
    // The plan and officer of the row (usable: a missing officer counts as usable; else the
    // ruler or an officer with skill 18), then Redraw.
    void SetPlan(int32_t plan, int32_t officer);
    void Redraw();
    // Copies the row and its labels onto the target, moved by (dx, dy) from the row's place.
    void DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const;
    void Release();
    void Show(bool on);
    void AttachSprites();
    void DetachSprites();

    int32_t Plan() const { return plan_; }
    int32_t Officer() const { return officer_; }
    bool Usable() const { return usable_; }
    bool Shown() const { return shown_; }
    // The frame image of the last Redraw (0 before the first).
    int32_t FrameImage() const { return frameImage_; }
    const CImageSprite& Row() const { return row_; }
    const CFontSprite& LabelSprite(int i) const { return labels_[static_cast<size_t>(i)]; }
    // What the last Redraw wrote: the plan name and the four labels' texts.
    const char* NameText() const { return name_.data(); }
    const char* LabelText(int i) const { return texts_[static_cast<size_t>(i)].data(); }
    int32_t LabelStyle() const { return labelStyle_; }
    VxPoint Position() const { return at_; }

private:
    CGameData* db_;
    CImageSprite row_;
    std::array<CFontSprite, kLabels> labels_;
    std::array<std::array<char, 128>, kLabels> texts_{};
    std::array<char, 64> name_{};
    VxPoint at_{};
    int32_t plan_ = -1;
    int32_t officer_ = -1;
    bool usable_ = true;
    bool shown_ = false;
    bool holdsSet_ = false;
    int32_t frameImage_ = 0;
    int32_t labelStyle_ = 0;
};
