// A battle unit's card in its side's command window: the card's plate, the
// leader's face on the drag button, the troop icon in its frame, the side
// banner, the two number displays (troops, or morale for a unit without
// troops) and, for the player's units, the tactic panel below the card that
// fills while the tactic gets ready. The card only shows: what it reads of
// the unit and the scene comes in as plain values each frame, and the one
// change it makes (dropping the unit's tactic-ready flag) goes back through
// the caller.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "battle/screen/cards/UnitCardLogic.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/DigitStrip.h"

class CView;
class CVexorSprite;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

// The card's pictures.
inline constexpr int32_t kCardBackground = 2904;  // 56 x 72
inline constexpr int32_t kCardFrame = 2863;       // 21 x 21, the troop icon's frame
inline constexpr int32_t kCardSideBannerFirst = 2958;  // 2958-2961: 10 x 28
inline constexpr int32_t kCardTacticFirst = 2801;      // 2801-2804: 64 x 40
inline constexpr int32_t kCardW = 56, kCardH = 72;
inline constexpr int32_t kCardFaceW = 48;
inline constexpr int32_t kCardTacticW = 64, kCardTacticH = 40;
inline constexpr int32_t kCardIconSide = 20;
// The row the tactic level's digits stand on inside the tactic panel.
inline constexpr int32_t kCardLevelRow = 21;
// The tactic panel's pictures: ready 0, filling 2, not usable now 4.
inline constexpr int32_t kTacticShownReady = 0, kTacticShownFilling = 2, kTacticShownIdle = 4;

// What the card reads of its unit this frame.
struct CardUnit {
    int32_t unit = -1;  // the unit's index; -1: none (the card does nothing)
    int32_t troops = 0, morale = 0;
    int32_t orderKind = 0;
    int32_t tacticId = -1;    // -1: none
    int32_t tacticWord = 0;   // the tactic record's level word
    bool firstFlag = false, secondFlag = false;  // the two display flags
    bool blink = false;
    bool tacticReady = false;
    int32_t withdrawalWait = 0;
    int32_t troopClass = 0, secondTroopClass = 0;
    bool playerSlot = false;  // the unit's set-up slot is one of the player's two
};

// What the card reads of the scene this frame.
struct CardScene {
    bool playerCommands = false;    // the player commands units in this battle
    bool tacticsForbidden = false;  // the scene forbids tactics now
    bool canUseTactic = false;      // the unit may use its tactic now
    bool visible = true;            // the player sees the unit
    int32_t reserve = 0;            // the unit's side's troop reserve
    bool troopIconSwitch = false;
    int32_t arcValue = 0;           // the shared arc value (0-100)
    int32_t frameMs = 0;
    int32_t withdrawalSpan = 0;     // T of the withdrawal wait
};

// The button through which the player drags the unit onto the map: its press,
// moves and release go to the drag handler with the display point (the
// pointer's points reach the views in display coordinates).
class CBtlCardButton final : public CVexorButton {
public:
    enum class DragEvent { Begin, Move, End };
    using DragHandler = std::function<void(DragEvent, int32_t unit, VxPoint displayPoint)>;
    void SetDrag(int32_t unit, DragHandler handler) {
        unit_ = unit;
        drag_ = std::move(handler);
    }
    void OnLButtonDown(VxPoint p) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    bool Dragging() const { return dragging_; }

private:
    int32_t unit_ = -1;
    DragHandler drag_;
    bool dragging_ = false;
};

class BtlUnitCard {
public:
    BtlUnitCard() = default;
    ~BtlUnitCard() { Destroy(); }
    BtlUnitCard(const BtlUnitCard&) = delete;
    BtlUnitCard& operator=(const BtlUnitCard&) = delete;

    // Builds the card at (x, y) in the owner view: the face scaled to 48 x 60 from
    // `face` (its rectangle faceRect, the whole surface when null; a null face: a plain
    // plate stands in), the troop icons cut from the
    // troop icon sheet in the side's row, the tactic panel when `withTactics`.
    // False (nothing made) without a unit or an allocator.
    bool Create(const CardUnit& unit, int32_t sideColour, CView* owner, zngl::IMemoryAllocator* allocator,
                int32_t x, int32_t y, CVexorSurface* face, bool withTactics, const VxRect* faceRect = nullptr);
    // The six state pictures of the drag button from the face.
    void PaintButtonStates();
    void Destroy();
    void Move(int32_t x, int32_t y);
    void SetPriorityBase(int32_t base);
    void Show(bool visible);
    void Hide();
    // The six tactic pictures with the tactic's icon and level.
    void DrawTactic(int32_t tacticId, int32_t tacticWord);
    // The icon blended over the filling picture at an alpha.
    void FillTactic(int32_t tacticId, uint8_t alpha);
    // One frame. Answers false when the unit is to lose its tactic-ready flag.
    bool Update(const CardUnit& unit, const CardScene& scene);

    bool Shown() const { return shown_; }
    bool HasTacticPanel() const { return tacticPanel_ != nullptr; }
    int32_t Unit() const { return unit_; }
    VxPoint Position() const { return {x_, y_}; }
    int32_t FillTimer() const { return fillTimer_; }
    int32_t TacticShown() const { return tacticShown_; }
    bool Highlighted() const { return highlighted_; }
    int32_t UnshadedRows() const { return unshaded_; }
    int32_t IconShown() const { return iconShown_; }
    CBtlCardButton& Button() { return button_; }
    const CDigitStrip& FirstDisplay() const { return numbers_[0]; }
    const CDigitStrip& SecondDisplay() const { return numbers_[1]; }
    const CVexorSprite* Background() const { return background_; }
    const CVexorSprite* Frame() const { return frame_; }
    const CVexorSprite* Banner() const { return banner_; }
    const CVexorSprite* Icon() const { return icon_; }
    const CVexorSprite* TacticPanel() const { return tacticPanel_; }
    CVexorSurface* TacticPicture(int32_t i) const { return tactic_[static_cast<size_t>(i)]; }
    CVexorSurface* StatePicture(int32_t i) const { return states_[static_cast<size_t>(i)]; }
    uint32_t FaceColour() const { return faceColour_; }
    // The leader's face at the card's size (null before the card is made).
    CVexorSurface* Face() const { return face_; }

private:
    CVexorSprite* MakeSprite(CVexorSurface* surface, const VxRect& src, int32_t x, int32_t y, int32_t w, int32_t h);
    CVexorSurface* MakeSurface(int32_t w, int32_t h);
    void DrawFaceShade(int32_t unshadedRows);
    void SetFaceColour(uint32_t colour);
    void ShowTacticPicture(int32_t i);
    void PlaceAll();

    zngl::IMemoryAllocator* allocator_ = nullptr;
    CView* owner_ = nullptr;
    int32_t unit_ = -1;
    int32_t x_ = 0, y_ = 0;
    int32_t colour_ = 0;
    bool shown_ = false;
    bool playerCommanded_ = false;
    CBtlCardButton button_;
    CVexorSurface* face_ = nullptr;
    std::array<CVexorSurface*, kButtonStates> states_{};
    CVexorSprite* background_ = nullptr;
    CVexorSprite* frame_ = nullptr;
    CVexorSprite* banner_ = nullptr;
    CVexorSprite* icon_ = nullptr;
    std::array<CVexorSurface*, 2> iconSurfaces_{};
    CVexorSprite* tacticPanel_ = nullptr;
    std::array<CVexorSurface*, kButtonStates> tactic_{};
    CVexorSurface* work_ = nullptr;
    std::array<CDigitStrip, 2> numbers_;
    int32_t fillTimer_ = 0;
    int32_t tacticShown_ = kTacticShownIdle;
    int32_t drawnTactic_ = -1;
    int32_t iconShown_ = 0;
    int32_t unshaded_ = -1;
    uint32_t faceColour_ = 0x40404040u;
    bool highlighted_ = false;
};

// Whether a card is the card of one of the player's units: the player commands
// units in this battle, the card has its tactic panel and the unit's set-up
// slot is one of the player's two.
bool IsCardOfPlayerUnit(const BtlUnitCard& card, const CardUnit& unit, bool playerCommands);

}  // namespace battle::screen
