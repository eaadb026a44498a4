// The drawn small tactic cut-in: a 300 x 77 panel framed in the colour of its
// side (images 1941-1949 for a side played from this machine, 1950-1958 for
// any other), the leader's face in its 50 x 62 frame (1959-1967), the
// tactic's name centred in (102, 8, 100 x 20) in text style 6 and the
// tactic's picture (2509 + id) at (102, 36). Missing frames are logged and
// give plain stand-ins (the panel a flat plate of its side's colour, so the
// two sides still differ); a missing tactic picture leaves the panel without.
// The parts move with the panel: those lying inside it are blended into the
// panel's surface once, at the build, in the order their sprites would draw
// (the face frame and the picture, then the face), so that a sliding panel is
// one opaque copy a frame; a part reaching past the panel keeps a sprite of
// its own. Sprites on the current sprite screen; destroying the panel frees
// them and their surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "battle/screen/cutins/SimpleCutIns.h"
#include "graphics/sprite/Sprite.h"

class CVexorSpriteScreen;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

inline constexpr int32_t kSimplePanelPriority = 0x2FFF6;
inline constexpr int32_t kPanelFramePlayer = 1941, kPanelFrameOther = 1950, kFaceFrameFirst = 1959;
inline constexpr int32_t kTacticPictureBase = 2509;
inline constexpr int32_t kTacticPictureSet = 137;
inline constexpr int32_t kSmallFaceW = 48, kSmallFaceH = 60;
inline constexpr int32_t kFaceFrameW = 50, kFaceFrameH = 62;
// The stand-in plates (ARGB) when a side's frame is missing.
inline constexpr uint32_t kStandInPanelPlayer = 0xFF20406Cu, kStandInPanelOther = 0xFF6C2420u;

struct TacticCutInContent {
    bool controlledSide = true;   // the unit's side is played from this machine
    int32_t face = -1;            // the leader's face, -1 none
    int32_t tacticId = -1;        // -1: no tactic (frames only)
    std::string name;             // the tactic's name (Shift-JIS)
};

class TacticCutInPanel final : public ISimpleCutInView {
public:
    ~TacticCutInPanel() override;
    // Builds what it can; false only when the panel itself could not be made.
    bool Build(const TacticCutInContent& content, zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* screen);
    void SetPosition(int32_t x, int32_t y) override;
    void SetVisible(bool shown) override;

    const CVexorSurface* Panel() const { return panel_; }
    const CVexorSprite& PanelSprite() const { return sprite_; }
    // Parts made (face, face frame, picture; a failure ends the run).
    int32_t PartCount() const;
    // Part i's picture (null: not made), its place relative to the panel and its priority.
    const CVexorSurface* PartSurface(int32_t i) const;
    VxPoint PartOffset(int32_t i) const;
    int32_t PartPriority(int32_t i) const;
    // Part i's own sprite: null when the part was blended into the panel (or not made).
    const CVexorSprite* PartSprite(int32_t i) const;

private:
    struct Part {
        CVexorSprite sprite;
        CVexorSurface* surface = nullptr;
        int32_t dx = 0, dy = 0;
        int32_t priority = 0;
        bool made = false;
        bool own = false;  // drawn by its own sprite (it reaches past the panel)
    };
    // Blends the parts that lie inside the panel into its surface, in drawing order; the
    // others get their sprites.
    void PlaceParts(CVexorSpriteScreen* screen);
    CVexorSurface* MakeSurface(int32_t w, int32_t h);
    bool AddPart(int32_t i, CVexorSurface* surface, int32_t dx, int32_t dy, int32_t priority);
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CVexorSurface* panel_ = nullptr;
    CVexorSprite sprite_;
    std::array<Part, 3> parts_{};
};

}  // namespace battle::screen
