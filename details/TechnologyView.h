// CDITechnologyView: one technique for one force on the force panel's technique page: a
// frame by technique kind, the technique's name and five level pips (held, held but
// reduced, in reach), with a tooltip balloon while the pointer rests on it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CForce;
class CGameData;
class CTechnology;

inline constexpr int32_t kTechniqueFrameKind3 = 1065;
inline constexpr int32_t kTechniqueFrameKind4 = 1066;
inline constexpr int32_t kTechniqueFrameOther = 1067;
inline constexpr int32_t kTechniquePipInReach = 1510;  // image set 97
inline constexpr int32_t kTechniquePipHeld = 1511;     // image set 97
inline constexpr int32_t kTechniquePipReduced = 3434;  // image set 186
inline constexpr int32_t kTechniquePips = 5;
inline constexpr VxPoint kTechniquePipSize{24, 16};
// The tooltip balloon's kind for a technique of a force.
inline constexpr int32_t kTechniqueBalloonKind = 14;
// The technique ids a force record holds a value and a limit for.
inline constexpr int32_t kForceTechniqueSlots = 35;

// The frame picture of a technique kind (kinds 3 and 4 have their own).
constexpr int32_t TechniqueFrameImage(int32_t kind) {
    return kind == 3 ? kTechniqueFrameKind3 : kind == 4 ? kTechniqueFrameKind4 : kTechniqueFrameOther;
}

enum class TechniquePip : uint8_t { Hidden, InReach, Held, Reduced };

// What pip k (0-4) shows for a technique value, limit and effective value: below the value
// a held pip, reduced when the effective value is below both the value and k + 1; from the
// value up to the limit an in-reach pip; beyond it none.
TechniquePip TechniquePipFor(int32_t k, int32_t value, int32_t limit, int32_t effective);

// A force's value, limit and effective value of a technique id (all 0 for an id outside
// 0-34 or no force).
struct TechniqueLevels {
    int32_t value = 0;
    int32_t limit = 0;
    int32_t effective = 0;
};
TechniqueLevels ForceTechniqueLevels(CGameData& db, const CForce* force, int32_t techniqueId);

class CDITechnologyView : public CView {
public:
    CDITechnologyView() = default;
    ~CDITechnologyView() override;

    // Places the view at the layout rectangle under the parent. With a technique: its own
    // surface (the kind's frame stretched inside a window frame), the three pip pictures,
    // five pip sprites and the name label. Without one the view has no sprite and draws
    // nothing.
    bool Create(const VxRect& layout, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                const CTechnology* technique);
    // The technique and the force it is shown for; the view is shown exactly when both
    // exist, then refreshed.
    void SetTechnique(const CTechnology* technique, const CForce* force);
    // The pips and the label from the force's levels (only while shown with both).
    void Refresh() override;
    void Show(bool on);
    void SetVisible(bool on) override { Show(on); }
    void OnMouseMove(VxPoint p) override;
    void OnMouseLeave() override;
    void Release() override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // Copies the view surface, the visible pips and the label onto a target moved by (dx, dy).
    void DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const;

    const CTechnology* Technique() const { return technique_; }
    const CForce* Force() const { return force_; }
    TechniquePip Pip(int k) const { return pipState_[static_cast<size_t>(k)]; }
    const CVexorSprite& PipSprite(int k) const { return pips_[static_cast<size_t>(k)]; }
    const CFontSprite& Label() const { return label_; }
    CVexorSurface* FaceSurface() const { return face_.OwnSurface(); }
    // Where pip k stands inside the view.
    static VxPoint PipPlace(int k) { return {22 + 21 * k, 27}; }

private:
    void DrawLabel();
    CVexorSurface* PipSurface(TechniquePip pip) const;

    const CTechnology* technique_ = nullptr;
    const CForce* force_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    VxRect layout_{};
    std::array<CVexorSprite, kTechniquePips> pips_;
    std::array<TechniquePip, kTechniquePips> pipState_{};
    // In reach, held, reduced.
    std::array<CVexorSurface*, 3> pipSurfaces_{};
    CFontSprite label_;
    CImageSprite face_;
    bool created_ = false;
    bool setsHeld_ = false;
};
