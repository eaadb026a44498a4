// Small pieces the talent result screens share: a text line in a sprite of its own, a
// picture or its logged plain stand-in, a framed plate, and the Shift-JIS words the
// screens show.
#pragma once

#include <cstdint>
#include <string>

#include "frame/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}
class CImageSprite;
class CFontSprite;
class CVexorSurface;
class CView;

namespace talentscreen {

// Ability names in gain order (leadership, war, intelligence, politics).
inline constexpr const char* kAbilityNames[4] = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92\x6D\x97\xCD",
                                                 "\x90\xAD\x8E\xA1"};
inline constexpr const char* kLearned = "\x8F\x43\x93\xBE";              // learned
inline constexpr const char* kAlreadyHeld = "\x8F\x43\x93\xBE\x8D\xCF";  // already held
inline constexpr const char* kSuccess = "\x90\xAC\x8C\xF7";
inline constexpr const char* kFailure = "\x8E\xB8\x94\x73";
inline constexpr const char* kRiseSmall = "\x8F\xAC\x8F\xE3\x8F\xB8";
inline constexpr const char* kRiseMiddle = "\x92\x86\x8F\xE3\x8F\xB8";
inline constexpr const char* kRiseLarge = "\x91\xE5\x8F\xE3\x8F\xB8";
inline constexpr const char* kPlansCaption = "\x94\xE9\x8D\xF4";

// The framed panel and the plan plate runs of image set 70, the row separator of set 50
// and the skill, plan and tactic plates.
inline constexpr int32_t kPanelSet = 70;
inline constexpr int32_t kPanelFirst = 735, kPanelLast = 743;
inline constexpr int32_t kPlanPlateFirst = 726, kPlanPlateLast = 734;
inline constexpr int32_t kSeparatorSet = 50;
inline constexpr int32_t kSeparatorFirst = 636, kSeparatorLast = 638;

// A text line in a new own surface of the size at `at` (display coordinates), drawn in
// the style; placement as CTextArea::DrawTextAt (0 left, 2 centred). False without room.
bool MakeTextSprite(CFontSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                    VxPoint size, CView* parent, const std::string& text, int style = 0, int placement = 0);
// The image on the sprite; when no loaded set holds it, a logged plain plate of the
// size with a light edge (and the label, when one is given); a stand-in for an overlay
// (filled false) is the edge alone, so that what lies under it stays seen.
void ImageOrStandIn(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                    VxPoint size, int32_t image, CView* parent, const char* who, const char* label = nullptr,
                    bool filled = true);
// A framed plate of the size from a nine- or three-image run in a new own surface; the
// plain stand-in when the run is missing.
void FramedOrStandIn(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                     VxPoint size, int32_t first, int32_t last, CView* parent, const char* who);
// Draws one line centred in the whole surface.
void DrawCentredText(CVexorSurface& surface, const std::string& text, int style);
// Puts a sprite with a source into the current sprite screen.
void Attach(CImageSprite& sprite);

}  // namespace talentscreen
