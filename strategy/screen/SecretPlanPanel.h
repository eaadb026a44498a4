// The secret plan on the strategic screens: the panel of the force's running plan that
// the secret-plan button (button 14) shows, the button's availability, the presentation
// of a plan the player has just carried out, and the city map's start-up preparation.
//
// The panel is the button's six state pictures ("pieces"): each is the piece's background
// with a frame, a gauge of the part of the plan's duration that has run, the plan's name
// from a name strip and the digit of the turns left. Drawing only reads the game.
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"

class CGameData;
class CVexorSurface;
class IForceMap;
template <class Base>
class CNarrated;
class CVexorButton;
using CVexorNarButton = CNarrated<CVexorButton>;

inline constexpr int32_t kSecretPlanPieces = 6;

// The panel's size: 8 + 4 x 66 + 8 = 280 wide, 40 high.
VxPoint GetSecretPlanPanelSize();

// Piece 0-5's background image: 110 for piece 0, 111 for 1, 112 for 2 and 3, 113 for 4
// and 5 (image set 0).
int32_t PlanPieceBackground(int32_t piece);
// Copies piece 0-5's background over the whole target (scaled when the sizes differ).
// 1, or 0 with nothing drawn for a null target, a piece outside 0-5 or a background no
// loaded set holds (logged once per image).
int32_t CopyPlanPieceImage(int32_t piece, CVexorSurface* target);

// The pictures a piece draws from: background, frame, gauge, name strip, digit strip.
struct PlanPieceImages {
    int32_t background, frame, gauge, names, digits;
};
// Piece 0-5's pictures (piece 0 for any other).
PlanPieceImages PlanPieceImageSet(int32_t piece);

// The piece's layout inside a state picture of the secret-plan button (120 x 108).
// The name runs along the top, the gauge stands on the right and the digit at the foot in
// the middle: clear of the word the backgrounds carry in their middle and of the stratagem
// button (button 15), whose rectangle reaches over the lower left of this button. The
// military button (button 16) lies over this button's right 7 pixels, so the gauge and its
// two-pixel trough end 7 pixels short of that: a strip of the panel's face stays between.
inline constexpr VxRect kPlanGaugeRect{88, 10, 16, 88};
inline constexpr VxRect kPlanNameRect{5, 8, 80, 20};
inline constexpr VxRect kPlanDigitRect{50, 70, 24, 32};
inline constexpr int32_t kPlanNameRowHeight = 20;
inline constexpr int32_t kPlanNameRows = 15;  // rows at 0, 20, ..., 280
inline constexpr int32_t kPlanDigitCell = 24;   // ten cells of 24 x 32 side by side

// The name strip's row offset for a plan's kind byte: kind x 20 for kinds 0-9, 0 for
// 10-19, 200-280 for 20-24, 280 above (and 0 below 0).
int32_t PlanNameOffset(int32_t kind);
// The digit of the turns left: at most 9, never below 0.
int32_t PlanTurnsDigit(int32_t turns);
// The gauge's filled height: (duration - remaining) / duration of the gauge's height,
// remaining clamped to 0..duration; 0 for a duration of 0 or less.
int32_t PlanGaugeFill(int32_t duration, int32_t remaining, int32_t height);

// What the panel shows for a force: its running plan, the plan's kind byte, duration and
// turns left (at most the duration); `shown` false when the force has no running plan,
// the plan has no record or its duration is 0 or less.
struct SecretPlanPanelState {
    bool shown = false;
    int32_t plan = -1, kind = 0, duration = 0, remaining = 0;
};
SecretPlanPanelState ReadSecretPlanPanel(CGameData& db, int32_t force);

// Draws the panel of the force's running plan into the button's six state pictures and
// then updates the button (UpdateSecretPlanButton). 1 when drawn, 0 when the force shows
// no panel (nothing is drawn and the button is left as it was) or there is no button.
int32_t DrawSecretPlanPanel(CGameData& db, CVexorNarButton* panel, int32_t force);
// Draws one piece of the panel into a surface (1, or 0 when nothing is drawn).
int32_t DrawSecretPlanPiece(const SecretPlanPanelState& state, int32_t piece, CVexorSurface* target);

// The button's state for the force: while the force runs plan 3 and an army stands in one
// of its districts, the button is disabled with message 10222 (tagged with plan 3) as its
// disabled narration. Every call clears the hover and pressed looks unless the button is
// held, and redraws it.
void UpdateSecretPlanButton(CGameData& db, int32_t force, CVexorNarButton* button);
// True when an army stands in one of the force's districts.
bool ForceHasArmyInDistrict(CGameData& db, int32_t force);
inline constexpr int32_t kPlanBlockedByArmy = 3;
inline constexpr int32_t kMessagePlanBlockedByArmy = 10222;

// The card the presentation shows is the plan card's drawer (DrawSecretPlanCard,
// strategy/dialogs/cards/HisakuCard.h).

// The presentation of a plan the player has carried out, on the screen that was opened
// after it: the image sets 22-25 and 213 held, the screen's parts hidden and the top screen
// faded in; the plan's picture at three quarters of its size beside a card of the same
// size; then the presentation steps: the plan's area from its user's city (with the
// flags), the effect notice only when flag 2 is 0, and the counter and result notices;
// the owners reloaded; the two pictures removed and the sets released.
// Officer 1 is the plan's user, officer 2 the officer who tried the counter; flag 1 says
// the counter was tried and flag 2 that it succeeded. A plan outside 0-59 or without a
// record, or a player force that does not exist, shows nothing and returns 0; else 1.
int32_t ShowSecretPlanPresentation(CGameData& db, IForceMap& screen, int32_t plan, int32_t city,
                                   int32_t playerForce, int32_t planForce, int32_t officer1, int32_t officer2,
                                   int32_t flag1, int32_t flag2);
// The presentation's picture size: three quarters of the plan pictures' 240 x 324.
inline constexpr VxPoint kPresentationPictureSize{180, 243};
inline constexpr int32_t kPresentationPriority = 0x10000F00;
// What the presentation shows while its steps run (the gallery and tests look at it).
struct SecretPlanPresentationView {
    VxRect picture{}, card{};
    const CVexorSurface* pictureSurface = nullptr;
    const CVexorSurface* cardSurface = nullptr;
};
// The presentation under way (both surfaces null outside one).
const SecretPlanPresentationView& CurrentSecretPlanPresentation();
// The presentation's two pictures on the current sprite screen while the object lives, with
// the image sets 22-25 and 213 held: the plan's picture (a plain stand-in when it is
// missing) and its framed card, side by side, centred across and above the message
// window's place.
class CSecretPlanPictures {
public:
    CSecretPlanPictures(CGameData& db, int32_t plan);
    ~CSecretPlanPictures();
    CSecretPlanPictures(const CSecretPlanPictures&) = delete;
    CSecretPlanPictures& operator=(const CSecretPlanPictures&) = delete;

private:
    CImageSetHold sets_;
    CVexorSurface* picture_ = nullptr;
    CVexorSurface* card_ = nullptr;
    CVexorSprite pictureSprite_, cardSprite_;
};
// Runs between the pictures' appearance and the steps (tests and the gallery look at the
// screen there); null for none.
using PresentationShownFn = void (*)(void* user);
void SetSecretPlanPresentationShownHook(PresentationShownFn fn, void* user);

// Run once at start-up after the battle managers: the shared scrolling map view, at the
// display's size, opens city map 54 from the battle resources (its reduced scale follows
// the view's size), the object manager reads the map's points and drops them, and the view
// closes again, keeping its tables' storage for the next map. 1 when map 54 opened, 0 (logged)
// when it could not or the battle managers are not made.
int32_t PrepareCityMapAtStart();
