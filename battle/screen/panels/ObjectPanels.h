// The fort, headquarters and point information panels: small pictures that
// the battle screen shows beside a battlefield object while the pointer rests
// on it. Each panel is drawn once, when the battle's windows are made, into a
// private surface, and afterwards only shown, hidden and moved; the
// headquarters panels also carry two live numbers of their side (the troops
// outside units and the second count outside units), read each time they are
// shown. A missing picture is logged once and a plain box stands in for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/core/BattleMath.h"
#include "graphics/view/View.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
struct BattleState;
class CBtlObjFort;
class CBtlObjManager;
}  // namespace battle

namespace battle::screen {

// The panels' pictures (image set 214, held while a panel is drawn).
inline constexpr int32_t kPanelImageSet = 214;
inline constexpr int32_t kFortHeaderImage = 3775;       // + side flag
inline constexpr int32_t kFortSpecialMarkImage = 3779;  // state bit 15
inline constexpr int32_t kPointHeaderImages[3] = {3782, 3786, 3784};  // kinds 6, 7, 8 (+ side flag)
inline constexpr int32_t kHeadquartersHeaderImage = 3788;  // + side flag
inline constexpr int32_t kHeadquartersBackImage = 3790;    // + side
inline constexpr int32_t kPointBackImages[3] = {3792, 3794, 3793};  // kinds 6, 7, 8
inline constexpr int32_t kFortCellImage = 3795;          // cell i lit 3795 + 2i, unlit 3796 + 2i (i 0..6)
inline constexpr int32_t kFortLowerCellImage = 3809;     // lower cell i lit 3809 + 2i, unlit 3810 + 2i
inline constexpr int32_t kHeadquartersCellImage = 3815;  // cell i lit 3815 + 2i, unlit 3816 + 2i
// The fort panel's frame (image set 79) and its size.
inline constexpr int32_t kPanelFrameFirst = 774, kPanelFrameLast = 782;
inline constexpr int32_t kFortPanelW = 232, kFortPanelH = 94;
inline constexpr int32_t kPanelPriority = 0x30000;
// The sizes plain stand-ins take for missing backgrounds.
inline constexpr int32_t kPointPanelW = 160, kPointPanelH = 40;
inline constexpr int32_t kHeadquartersPanelW = 292, kHeadquartersPanelH = 72;

// State bits of a fort panel: bits 0-11 the fort's ability flags 0-11 (cells 0-6 show bits
// 0-6, the lower cells bits 9-11), bit 15 a siege battle (the special mark).
inline constexpr uint32_t kFortSiegeBit = 1u << 15;
uint32_t FortPanelBits(const CBtlObjFort& fort, const BattleState& scene);
// State bits of a headquarters panel: bits 12-14 from bits 3-5 of the side's set-up flags.
uint32_t HeadquartersPanelBits(int32_t side, const BattleState& scene);
// The side flag the panels draw with: set for a side the player does not run (and for no side).
int32_t PanelSideFlag(int32_t side, const BattleState& scene);

// A fort panel (kinds 0-5) or a point panel (kinds 6-8).
class CFortInfo : public CView {
public:
    CFortInfo() = default;
    ~CFortInfo() override { ReleaseSprite(); }
    CFortInfo(const CFortInfo&) = delete;
    CFortInfo& operator=(const CFortInfo&) = delete;

    // Draws the panel (image set 214 held meanwhile); 0 when the surface cannot be made or
    // the kind is outside 0-8 (the panel stays empty and hidden).
    int Create(zngl::IMemoryAllocator* allocator, int32_t sideFlag, int32_t kind, uint32_t stateBits);
    // The panel sprite out of its screen, the surface freed.
    virtual void ReleaseSprite();
    // The panel sprite's size ({0, 0} before it is drawn).
    VxPoint GetSize() const;
    void SetPanelPosition(VxPoint at);
    // The panel sprite's visibility only.
    void SetVisible(bool on) override;
    bool IsCreated() const { return created_; }
    bool IsPanelShown() const { return created_ && panel_.IsVisible(); }
    const CImageSprite& Panel() const { return panel_; }

protected:
    // Binds the drawn surface to the panel sprite, hidden, at (0, 0), into the current screen.
    void BindPanel();
    CImageSprite panel_;
    bool created_ = false;
};

// A side's headquarters panel with its two numbers.
class CHeadQurterInfo final : public CFortInfo {
public:
    static constexpr VxPoint kStrip1At{67, 33}, kStrip2At{179, 33};
    static constexpr int32_t kStripDigits = 6;
    static constexpr int64_t kStripMax = 999999;

    ~CHeadQurterInfo() override { ReleaseSprite(); }
    // Draws the side's panel; 1, or 0 when the surface cannot be made.
    int Create(int32_t side, zngl::IMemoryAllocator* allocator, int32_t sideFlag, uint32_t stateBits);
    void ReleaseSprite() override;
    // Shows or hides the panel and its numbers; shown, the numbers read the side's troops
    // and second count outside units (capped at 999999) from the scene bound.
    void SetVisible(bool on) override;
    void Bind(const BattleState* scene) { scene_ = scene; }
    int32_t Side() const { return side_; }
    const CDigitStrip& Strip(int32_t i) const { return i == 0 ? strip1_ : strip2_; }
    // The numbers shown last.
    int64_t Shown(int32_t i) const { return i == 0 ? shown1_ : shown2_; }

private:
    CDigitStrip strip1_, strip2_;
    int32_t side_ = 0;
    const BattleState* scene_ = nullptr;
    int64_t shown1_ = 0, shown2_ = 0;
};

// The battle's six panels: 0 the fort's, 1-2 the headquarters' of side 0 and 1, 3-5 the
// points' of kinds 6, 7 and 8 (the screen's object window numbers).
class BattleObjectPanels {
public:
    static constexpr int32_t kCount = 6;
    ~BattleObjectPanels() { Release(); }
    // Draws the panels: the fort's only when the battlefield has a fort of kind 0-5.
    void Create(zngl::IMemoryAllocator* allocator, const BattleState& scene, const CBtlObjManager& objects);
    void Release();
    // Shows panel w at a display point (its top-left corner) or hides it; bad numbers and
    // panels that were not drawn are ignored.
    void Show(int32_t w, Vec2 at);
    void Hide(int32_t w);
    void HideAll();
    // The size of panel w ({0, 0} when it was not drawn).
    VxPoint Size(int32_t w) const;
    const CFortInfo* Panel(int32_t w) const;
    bool IsShown(int32_t w) const;

private:
    CFortInfo* Slot(int32_t w);
    CFortInfo fort_;
    std::array<CHeadQurterInfo, 2> headquarters_;
    std::array<CFortInfo, 3> points_;
};

}  // namespace battle::screen
