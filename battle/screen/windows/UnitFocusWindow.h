// CBtlUnitFocusWindow: the details box that follows the pointer over a unit of
// the battle map: leader parameters, combat values, troops, the unit's tactic,
// its leader's battle skills, status icons, its name and its target's name.
// What it shows is worked out from the unit every time it is shown
// (FocusContentOf); the window only draws that.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"
#include "ui/widgets/controls/DigitStrip.h"

class CGameData;
class IBtlFocusableObj;

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
class CUnitFormation;
}

namespace battle::screen {

inline constexpr int32_t kFocusImageSet = 137;
inline constexpr int32_t kFocusW = 196, kFocusFullH = 218, kFocusCompactH = 182;
inline constexpr int kFocusNumbers = 9, kFocusSkillCells = 10, kFocusStatusIcons = 5;
// Number tints: above the base value, below it, equal.
inline constexpr uint32_t kFocusTintUp = 0x3f2d3c3fu, kFocusTintDown = 0x3f3f170eu, kFocusTintEven = 0x3f3f372fu;

// What the window shows of one unit.
struct FocusContent {
    std::array<int64_t, kFocusNumbers> numbers{};
    std::array<uint32_t, 6> tints{};  // strips 0-5
    int32_t tacticId = -1;
    // Battle skill cell k: whether the leader has skill 10 + k.
    std::array<bool, kFocusSkillCells> skills{};
    int32_t mode = 0;       // 0 close combat, 1 missiles without a target, 2 at a target
    int32_t troopKind = 0;  // picture 2590 + kind
    // Status icons: up to five indexes into the cached pictures (0-7).
    std::array<int32_t, kFocusStatusIcons> icons{};
    int32_t iconCount = 0;
    std::string name;    // the unit's display name
    std::string target;  // what its target is called ("" without one)
};
// Null unit: an empty content.
FocusContent FocusContentOf(const CUnitFormation* u);
// The target's name: "%s隊" of a unit's display name, "本陣", "兵法陣" (forts 0-5),
// "強化陣" (6-8), "城門"; "" without a target.
std::string FocusTargetName(const IBtlFocusableObj* target);
// The unit's current target object (null: none).
const IBtlFocusableObj* FocusTargetOf(const CUnitFormation& u);

// How many bytes of a Shift-JIS text fit a scratch area cells wide (10 pixels a
// single-byte cell), never splitting a double-byte character.
std::size_t SqueezeFit(const char* text, int32_t scratchWidth);
// Draws the text in a scratch area (10 x 20 cells, style 0) and squeezes the
// scratch rectangle into the destination rectangle of the target (cleared first).
// False (the target left cleared) when the scratch surface cannot be made.
bool DrawSqueezedText(zngl::IMemoryAllocator* allocator, const char* text, CVexorSurface& target,
                      const VxRect& dest, const VxRect& scratch);

class CBtlUnitFocusWindow final : public CView {
public:
    ~CBtlUnitFocusWindow() override;
    // Loads image set 137, builds both backgrounds and every part under the parent
    // (the scene's view). False without an allocator or when the window's surfaces
    // cannot be made.
    bool Create(zngl::IMemoryAllocator* allocator, CView* parent);
    void Release() override;
    // Fills the window for the unit (compact: without the tactic picture, 36 lower),
    // shows it at the position. Nothing for a unit whose leader is not in the game.
    void Show(const CUnitFormation& u, VxPoint position, bool compact);
    void SetVisible(bool on) override;
    // Moves the window; every part follows at once.
    void SetRect(const VxRect& rect) override;
    using CView::SetPosition;
    // The own sprite's size; {-1, -1} without one.
    VxPoint GetSize() const;
    void MoveTo(int32_t x, int32_t y) { SetPosition(VxPoint{x, y}); }

    // What was drawn, for tests and the gallery.
    const FocusContent& Content() const { return content_; }
    const CDigitStrip& Number(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& Part(int i) const { return parts_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& Icon(int i) const { return icons_[static_cast<std::size_t>(i)]; }
    const CVexorSurface& NameSurface() const { return nameSurface_; }
    const CVexorSurface& TargetSurface() const { return targetSurface_; }
    const CVexorSprite& TargetSprite() const { return textSprites_[1]; }
    int TacticDraws() const { return tacticDraws_; }
    bool Compact() const { return compact_; }
    // While the window shows, the parts that blend 1:1 over the background without touching
    // one another are drawn as one picture (flatPicture_) instead of one sprite each: a window
    // following the pointer then costs the display two blends instead of fifty. The picture
    // holds each part's pixels as its blend takes them (tinted), so the display shows the same
    // pixels either way. Off: every part is a sprite of the screen (tests compare the two).
    void SetMergedParts(bool on);
    // The parts drawn through the merged picture now (0: none).
    int MergedPartCount() const { return mergedCount_; }
    // How often the merged picture was drawn anew.
    int MergedPictureDraws() const { return mergedDraws_; }

private:
    void DrawBackground(CVexorSurface& s, bool compact);
    void DrawTacticAndSkills();
    void ApplyLayout(bool full);
    void ShowIcons();
    // ---- merged parts ----
    static constexpr int kPartSprites = 14 + kFocusStatusIcons + 2 + 30;
    // The part sprites in drawing order (parts, icons, texts, digits); their count.
    int PartSprites(std::array<CVexorSprite*, kPartSprites>& out);
    // Sorts the parts into the merged picture and the screen, draws the picture when what it
    // shows changed and keeps the screen's sprites as that sorting says.
    void MergeParts();
    // Every part back in the screen, the merged picture out of it.
    void UnmergeParts();
    // Whether the merged picture stands for the parts as they are laid out now, but for
    // where the window is (MergeParts ran after every change of a part).
    bool MergedPictureStands() const;
    // What a part looks like in the window (its place relative to the window).
    struct PartLook {
        const CVexorSurface* surface = nullptr;
        VxRect src{}, at{};
        uint32_t colour = 0;
        uint8_t alpha = 0;
        int32_t op = 0;
        bool visible = false, merged = false;
        bool operator==(const PartLook& o) const {
            return surface == o.surface && SameRect(src, o.src) && SameRect(at, o.at) && colour == o.colour &&
                   alpha == o.alpha && op == o.op && visible == o.visible && merged == o.merged;
        }
    };
    // ---- end of merged parts ----

    zngl::IMemoryAllocator* alloc_ = nullptr;
    bool created_ = false, setHeld_ = false, compact_ = false;
    CVexorSurface fullBack_, compactBack_;
    std::array<CDigitStrip, kFocusNumbers> numbers_;
    std::array<CVexorSprite, 14> parts_;
    std::array<CVexorSprite, kFocusStatusIcons> icons_;
    std::array<bool, kFocusStatusIcons> iconShown_{};
    CVexorSurface nameSurface_, targetSurface_;
    std::array<CVexorSprite, 2> textSprites_;
    FocusContent content_;
    const CUnitFormation* lastUnit_ = nullptr;
    const IBtlFocusableObj* lastTarget_ = nullptr;
    bool targetDrawn_ = false;
    int tacticDraws_ = 0;
    // ---- merged parts ----
    bool mergeOn_ = true;
    bool textsRedrawn_ = true;  // the name or target text was drawn since the picture was
    CVexorSurface flatPicture_;
    CVexorSprite flatSprite_;
    std::array<PartLook, kPartSprites> looks_{};
    int mergedCount_ = 0, mergedDraws_ = 0;
    // ---- end of merged parts ----
};

}  // namespace battle::screen
