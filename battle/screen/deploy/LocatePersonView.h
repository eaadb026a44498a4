// The deployment scene's unit rows. A row (CLocatePersonView) shows one battle unit of
// the defending side as a 210 x 36 strip: its frame (plain for a main-group unit, its
// own look for a reinforcement), the leader's small face, the troop icon, the leader's
// name and the troop count. The scene owns ten rows, one per listed unit, slides them
// between its position panels in 500 ms and tints them to mark the units selected in
// its unit chooser. A row without a unit is never shown and never takes input,
// whatever its caller asks.
//
// The rows and the chooser read the game through one DeploymentReadout that the scene
// keeps (its chosen position and that position's kind are set by the scene before it
// opens the chooser).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

namespace battle {
class CBtlSceneManager;
class CUnitFormation;
}  // namespace battle

namespace battle::deploy {

inline constexpr int32_t kLocateRowCount = 10;
inline constexpr int32_t kLocateRowWidth = 210;
inline constexpr int32_t kLocateRowHeight = 36;
// A row's ids are the scene's control id base + 256 + its index.
inline constexpr int32_t kLocateRowIdOffset = 256;
// The rows' tints: neutral, and a unit selected in the chooser (colour channels doubled).
inline constexpr uint32_t kRowTintNeutral = 0x40404040u;
inline constexpr uint32_t kRowTintSelected = 0x40808080u;
// A slide takes this long, whatever the frame times.
inline constexpr int32_t kRowSlideMs = 500;
// The row frames' image sets and their three-part frames (main group, reinforcement).
inline constexpr int32_t kRowFrameSet = 190, kReinforcementRowFrameSet = 191;
inline constexpr int32_t kRowFrameFirst = 3459, kReinforcementRowFrameFirst = 3462;
// The frame drawn round the small face, and its image set.
inline constexpr int32_t kRowFaceFrameImage = 2913, kRowFaceFrameSet = 157;
// The image set of the troop icon sheets (the rows' and the chooser's icons).
inline constexpr int32_t kTroopIconSet = 196;
// The face cache's variant of the small leader faces.
inline constexpr int32_t kRowFaceVariant = 3;
inline constexpr int32_t kRowTroopFont = 1;
inline constexpr int32_t kRowTroopDigits = 5;

// What the deployment's rows and chooser read of the game and of the battle.
struct DeploymentReadout {
    CGameData* db = nullptr;
    // Null: no battle scene (the faces and troop icons are then left undrawn).
    const CBtlSceneManager* scene = nullptr;
    // The position whose chooser is open (-1 none) and its kind (-1 none): what the
    // chooser's captions are highlighted for.
    int32_t chosenPosition = -1;
    int32_t chosenKind = -1;
};

// The unit's small troop icon (16 x 16, in its group's colour row) scaled into the rectangle of
// the target; false without a battle scene or without the icon sheet (logged).
bool DrawUnitTroopIcon(CVexorSurface* target, const VxRect& rect, const DeploymentReadout& readout,
                       const CUnitFormation& unit, BlitOp op);

// A style option's text style, all light inks: 1 outlined white (12), 2 large shaded gold (6),
// 3 the heavy caption (24), 4 bold white (8), 8 shadowed white (25), any other plain (0).
int32_t TextStyleOfOption(int32_t option);

class CLocatePersonView final : public CView {
public:
    // A plain view (shown, input, pass-up), no unit, no slide.
    CLocatePersonView();
    ~CLocatePersonView() override;

    // Places the row under its parent and makes its frame, face, icon and name sprites and
    // its troop counter (digit font 1, five digits). reinforcement chooses the frame.
    // The readout must outlive the row. False when the row has no allocator.
    bool Init(int32_t id, int32_t priority, const VxRect& rect, zngl::IMemoryAllocator* allocator, CView* parent,
              bool reinforcement, const DeploymentReadout* readout);
    // Binds a unit (null unbinds: the row hides and takes no input) and redraws.
    void SetUnit(CUnitFormation* unit);
    // Draws the bound unit's face, troop icon, leader name and troops (nothing without a unit).
    void Redraw();
    // The colour multiplier of the frame, face and icon.
    void SetTint(uint32_t colour);
    // Starts a slide from the row's place to (x, y) in its parent; false, and nothing
    // starts, when the row stands there already.
    bool StartMove(int32_t x, int32_t y);
    // Ends a running slide at its target.
    void FinishMove();
    // The per-frame update: advances a slide by the elapsed time (the row reaches its
    // target exactly once 500 ms have passed), then the children.
    void OnFrame(uint32_t elapsedMs) override;
    // Both are forced off while no unit is bound. Showing refreshes the troop count.
    void SetVisible(bool on) override;
    void SetInputEnabled(bool on) override;
    void OnMouseEnter() override;
    // The row's parts follow the row.
    void SetRect(const VxRect& rect) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // Frees the counter, the name sprite and the three picture sprites with their surfaces.
    void Release() override;
    // The leader's face picture from the face cache (variant 3), null without a unit, a
    // face id or a face cache. Not owned: the cache keeps it.
    CVexorSurface* GetLeaderFace(VxRect* rect = nullptr) const;

    CUnitFormation* Unit() const { return unit_; }
    bool Reinforcement() const { return reinforcement_; }
    bool Moving() const { return moving_; }
    int32_t ElapsedMs() const { return elapsedMs_; }
    VxPoint MoveFrom() const { return from_; }
    VxPoint MoveTo() const { return to_; }
    uint32_t Tint() const { return tint_; }
    // What Redraw drew last: the name (Shift-JIS) and whether a face was found.
    const char* NameText() const { return name_.data(); }
    bool FaceDrawn() const { return faceDrawn_; }
    const CImageSprite& FrameSprite() const { return frame_; }
    const CImageSprite& FaceSprite() const { return face_; }
    const CImageSprite& IconSprite() const { return icon_; }
    const CFontSprite& NameSprite() const { return nameSprite_; }
    const CDigitStrip& TroopCounter() const { return troops_; }

private:
    void CreateImageSprites();
    void CreateNameSprite();
    void PlaceParts();
    void DrawFace();
    void DrawTroopIcon();
    void DrawName();

    const DeploymentReadout* readout_ = nullptr;
    // The row's frame set, the troop icons' and the face frame's, held while the row is made:
    // its redraws and the other rows (and the chooser's pictures, which share two of them)
    // find the sheets unpacked.
    CImageSetHold pictureSets_;
    CImageSprite frame_, face_, icon_;
    CFontSprite nameSprite_;
    CUnitFormation* unit_ = nullptr;
    bool reinforcement_ = false;
    CDigitStrip troops_;
    bool moving_ = false;
    int32_t elapsedMs_ = 0;
    VxPoint from_{}, to_{};
    uint32_t tint_ = kRowTintNeutral;
    std::array<char, 64> name_{};
    bool faceDrawn_ = false;
    bool made_ = false;
};

// The scene's ten rows, row k showing listed entry k.
using LocateRows = std::array<CLocatePersonView*, kLocateRowCount>;

// One listed unit as a row shows it.
struct LocateRowUnit {
    CUnitFormation* unit = nullptr;
    bool reinforcement = false;
};

struct LocateRowsSetup {
    zngl::IMemoryAllocator* allocator = nullptr;  // the battle allocator the rows are made from
    CView* parent = nullptr;                       // the dialog's client view
    int32_t idBase = 0;                            // the dialog's control id base
    int32_t priority = 0;                          // the rows' priority (the dialog's + 12)
    const DeploymentReadout* readout = nullptr;
};

// Where row k stands before the first layout: panel row k + 1 of the scene.
VxRect LocateRowRect(int32_t k);

// Makes the ten rows (ids base + 256 + k); row k shows units[k], rows beyond the units get
// none and stay hidden and without input. Rows already made are destroyed first. Returns
// the number of rows made (a row whose memory cannot be had stays null).
int32_t CreateUnitViews(LocateRows& rows, const LocateRowsSetup& setup, std::span<const LocateRowUnit> units);
// Destroys and frees every row made by CreateUnitViews and nulls the pointers.
void DestroyUnitViews(LocateRows& rows, zngl::IMemoryAllocator* allocator);

}  // namespace battle::deploy
