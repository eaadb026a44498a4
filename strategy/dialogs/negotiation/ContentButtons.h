// The twenty content and condition buttons of the negotiation dialog as they are
// drawn and enabled: each state picture is the button frame (3403-3405) with the
// label on its plate (3406-3414) and the favour line under it ("必要心証 %3d", in the
// warning colour when the favour falls short, or "見込無"); a page's buttons are
// enabled or disabled with the narration the rules give.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "strategy/diplomacy/NegotiationDialogRules.h"
#include "ui/widgets/controls/Buttons.h"

class CGameData;

inline constexpr VxPoint kContentButtonSize{150, 64};
inline constexpr int32_t kContentFrameSet = 187;
inline constexpr int32_t kContentFrameFirst = 3403;  // normal, hovered, pressed
inline constexpr int32_t kContentPlateFirst = 3406;  // the label plate, nine parts
inline constexpr int32_t kContentPlateLast = 3414;
inline constexpr uint32_t kDisabledLook = 0x40202020u;  // the colour multiplier of the disabled picture

// A content button with its five state pictures of its own.
class CNegotiationContentButton : public CVexorNarButton {
public:
    static constexpr int kPictures = 5;
    ~CNegotiationContentButton() override;
    void Release() override;
    // The button's pictures for its label and favour line (the sixth state shows the fifth).
    // False when a picture could not be made; the button keeps what it had.
    bool Draw(int32_t button, const FavourRequirement& requirement);
    CVexorSurface* Picture(int i) const { return pictures_[static_cast<std::size_t>(i)]; }
    const std::string& FavourLine() const { return favourLine_; }
    int32_t FavourState() const { return favourState_; }

private:
    void FreePictures();
    std::array<CVexorSurface*, kPictures> pictures_{};
    std::string favourLine_;
    int32_t favourState_ = kFavourNone;
};

// DrawContentButton: redraws one button in its state with its requirement.
bool DrawContentButton(CNegotiationContentButton& button, int32_t index, const FavourRequirement& requirement);
// DisableContentButton: the narration and the disabled look; nothing for an index of 20 or
// more or without a text.
void DisableContentButton(std::span<CNegotiationContentButton> buttons, const char* narration, int32_t index);
// The narration text of a disabled button (its message, with its number when it has one).
std::string ContentButtonNarrationText(CGameData& db, const ContentButtonNarration& narration);
// UpdateContentButtons, the view side: the open page's buttons in the rules' order,
// disabled with their narrations or enabled. False (nothing changed) when a party is
// missing.
bool UpdateContentButtons(CGameData& db, std::span<CNegotiationContentButton> buttons,
                          const NegotiationParties& parties, const NegotiationProposal& proposal, int32_t page,
                          std::span<const int32_t> candidateCities);
