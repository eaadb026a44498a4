// The pieces the negotiation dialogs draw alike: text in a box, a picture by id with a
// plain stand-in when it is missing, the portrait frames and name plates, the skill box,
// the framed buttons' faces and their six state pictures, the "情報" button and the
// information window over the darkened screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/Surface.h"
#include "graphics/surface/Geometry.h"
#include "ui/widgets/controls/Buttons.h"

namespace zngl {
class IMemoryAllocator;
}
class CGameData;
class CPerson;
class CVexorDialog;
class CVexorSurface;
struct ViewNotification;

// The information button's six state pictures.
inline constexpr std::array<int32_t, 6> kNegotiationInfoButtonImages = {1076, 1077, 1078, 1078, 1079, 1079};
inline constexpr VxPoint kNegotiationInfoButtonSize{64, 36};
// The corner plates over the two portraits.
inline constexpr int32_t kNegotiationLeftCornerPlate = 3425;
inline constexpr int32_t kNegotiationRightCornerPlate = 3426;
// The content and deal buttons' frames (3403 normal, 3404 hovered, 3405 pressed) and title
// plate (3406-3414).
inline constexpr int32_t kDealFrameFirst = 3403;
inline constexpr int32_t kDealFrameLast = 3405;
inline constexpr int32_t kDealPlateFirst = 3406;
inline constexpr int32_t kDealPlateLast = 3414;
// The image sets held while the plates and the buttons are built.
inline constexpr std::array<int32_t, 4> kNegotiationPlateSets = {38, 42, 69, 186};
inline constexpr std::array<int32_t, 3> kNegotiationButtonSets = {186, 187, 53};
inline constexpr int32_t kNegotiationPlateFrameFirst = 726;
inline constexpr int32_t kNegotiationPlateFrameLast = 734;
inline constexpr int32_t kNegotiationSkillLitFirst = 542;
inline constexpr int32_t kNegotiationSkillUnlitFirst = 578;
// The information window's darkening.
inline constexpr int32_t kNegotiationInfoDimLevel = 178;
inline constexpr int32_t kNegotiationInfoEffect = 1;

// Text in a box of the surface (style of the shared text styles; alignment 0 left, 1
// right, 2 centred); a text longer than the box is cut at a character boundary.
void DrawNegotiationText(CVexorSurface& s, const VxRect& box, const char* text, int style, int alignment);
// One picture stretched over the box; a missing one is logged once and a plain frame
// stands in.
void DrawNegotiationPicture(CVexorSurface& s, const VxRect& box, int32_t image);
// A nine-part frame of the run over the box; a missing run: a plain frame.
void DrawNegotiationFrame(CVexorSurface& s, const VxRect& box, int32_t first, int32_t last);
// A portrait frame with the officer's face inside (the unknown face for none).
void DrawNegotiationPortrait(CVexorSurface& s, const VxRect& box, const CPerson* officer);
void DrawNegotiationPlate(CVexorSurface& s, const VxRect& box);
// A marker: its label in a box, the lit frame when it holds.
void DrawNegotiationMarkerBox(CVexorSurface& s, const VxRect& box, const char* label, bool lit);
// The name of the second-request skill in its box: lit frame when the envoy has it.
void DrawNegotiationSkillBox(CVexorSurface& s, const VxRect& box, bool lit);
// A deal button's face: cleared, the title plate on top; the caller writes the texts.
void DrawNegotiationButtonFace(CVexorSurface& face, int32_t plateFirst, int32_t plateLast);
// The three frame pictures of a button size (frameFirst + 0 normal, 1 hovered, 2 pressed),
// scaled once for all the buttons of a dialog.
class CNegotiationButtonFrames {
public:
    bool Build(VxPoint size, int32_t frameFirst, zngl::IMemoryAllocator* allocator);
    const CVexorSurface& Frame(int32_t i) const { return frames_[static_cast<std::size_t>(i)]; }

private:
    std::array<CVexorSurface, 3> frames_;
};
// The six state pictures from the face: each state's frame (normal, hovered, pressed; the
// normal one for the other states) under the face, tinted by tint(state); states that
// look alike share one picture.
std::array<CVexorSurface*, kButtonStates> MakeNegotiationButtonStates(CVexorSurface& face,
                                                                      const CNegotiationButtonFrames& frames,
                                                                      uint32_t (*tint)(int32_t),
                                                                      zngl::IMemoryAllocator* allocator);
// The "情報" button on the dialog's bottom plate row, with pictures 1076-1079.
std::unique_ptr<CVexorStrNarButton> MakeNegotiationInfoButton(CVexorDialog& dialog, int32_t id);
void ReleaseNegotiationInfoButton(CVexorDialog& dialog, std::unique_ptr<CVexorStrNarButton>& button);
// The information window on the player's city with the force as its force, over the
// screen darkened by one nesting of the effect to 178, which ends on every way out.
void RunNegotiationInfoWindow(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t force);
// Escape acts as a right click does: the dialog's cancel. True when the notification
// was the Escape key.
bool HandleNegotiationEscape(CVexorDialog& dialog, const ViewNotification& n);
// The nesting of the darkening now (0 when no screen).
int32_t NegotiationDimNesting();
