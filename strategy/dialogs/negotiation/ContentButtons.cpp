/*
 * Gives a content button its own set of state pictures and switches buttons between enabled and
 * disabled with a narration. Drawing composes each picture on one scratch surface, copies it into
 * a new surface, and replaces the old set only after every surface has been made. The button owns
 * these pictures while the state slots of its base class merely point at them, so the slots are
 * emptied before any picture is deleted. The update of a page first asks the rules for the states
 * and then applies them button by button.
 */
#include "strategy/dialogs/negotiation/ContentButtons.h"

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"

namespace {

// The frame of each picture: normal, hovered, pressed, and the normal frame for the
// checked and disabled pictures.
constexpr int32_t kFrameOfPicture[CNegotiationContentButton::kPictures] = {0, 1, 2, 0, 0};
constexpr VxRect kPlateRect{8, 5, 134, 30};
// The plate covers y 5 to 35, so the favour line starts 5 pixels below it and has 64 - 40 = 24
// pixels of height left.
constexpr int32_t kFavourLineY = 40;
constexpr int kLabelFontSize = 1;
constexpr int kWarningStyle = 3;

// Returns either a surface with its pixels created or null; a surface whose Create failed is
// deleted here, so callers have nothing half-made to clean up.
CVexorSurface* MakeSurface(zngl::IMemoryAllocator* a, VxPoint size) {
    CVexorSurface* s = NewSurface(a);
    if (s && !s->Create(size.x, size.y, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace

CNegotiationContentButton::~CNegotiationContentButton() { FreePictures(); }

void CNegotiationContentButton::Release() {
    // The state slots point at the pictures: empty them before the pictures go.
    for (int n = 0; n < kButtonStates; ++n) SetStateSurface(n, nullptr, nullptr);
    FreePictures();
    CVexorNarButton::Release();
}

// Nulling each entry matters because Release and the destructor both come through here: the second
// pass must not see the pointers that the first one deleted.
void CNegotiationContentButton::FreePictures() {
    for (CVexorSurface*& s : pictures_) {
        DeleteSurface(s);
        s = nullptr;
    }
}

// The new set is collected in a local array and the members for the favour change only after all
// allocations succeeded, which is how a failed call leaves the button as it was.
bool CNegotiationContentButton::Draw(int32_t button, const FavourRequirement& requirement) {
    zngl::IMemoryAllocator* a = Allocator() ? Allocator() : &zngl::SystemAllocator();
    std::array<CVexorSurface*, kPictures> made{};
    CVexorSurface* scratch = MakeSurface(a, kContentButtonSize);
    bool ok = scratch != nullptr;
    for (CVexorSurface*& s : made) {
        // Once one surface fails, `ok` stays false and the remaining entries become null without
        // another attempt.
        s = ok ? MakeSurface(a, kContentButtonSize) : nullptr;
        ok = ok && s;
    }
    if (!ok) {
        for (CVexorSurface* s : made) DeleteSurface(s);
        DeleteSurface(scratch);
        return false;
    }
    favourState_ = requirement.state;
    favourLine_ = FormatFavourLine(requirement);
    const VxRect whole{0, 0, kContentButtonSize.x, kContentButtonSize.y};
    LoadImageSet(kContentFrameSet);
    for (int i = 0; i < kPictures; ++i) {
        scratch->Clear();
        // For example picture 2 takes image 3403 + 2 = 3405, while pictures 3 and 4 both start
        // from 3403 and differ in the blit below.
        DrawImageById(kContentFrameFirst + kFrameOfPicture[i], whole, scratch);
        CVexorSurface* holder = scratch;
        BuildFramedSurface(kContentPlateFirst, kContentPlateLast, &holder, kPlateRect, FrameLayout::Auto, a);
        CTextArea area;
        area.InitOnSurface(scratch);
        area.SetClipRect(kPlateRect);
        area.SetFontSize(kLabelFontSize);
        area.ApplyTextStyle(0);
        area.DrawTextAt(0, 0, GetContentButtonLabel(button), 2);
        if (!favourLine_.empty()) {
            area.SetClipRect({0, kFavourLineY, kContentButtonSize.x, kContentButtonSize.y - kFavourLineY});
            area.SetFontSize(0);
            area.ApplyTextStyle(requirement.state == kFavourShort ? kWarningStyle : 0);
            area.DrawTextAt(0, 0, favourLine_.c_str(), 2);
        }
        CVexorSurface* s = made[static_cast<std::size_t>(i)];
        s->Clear();
        // The last picture alone is multiplied with the disabled colour; the checked one is
        // therefore the normal picture unchanged.
        s->Blit(scratch, whole, whole, 255, i == 4 ? kDisabledLook : kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
        MarkSurfaceWritten(*s);
    }
    ReleaseImageSet(kContentFrameSet);
    DeleteSurface(scratch);
    // The slots still point at the old set here, so they are emptied before FreePictures deletes
    // it and filled again from the new one.
    for (int n = 0; n < kButtonStates; ++n) SetStateSurface(n, nullptr, nullptr);
    FreePictures();
    pictures_ = made;
    std::array<CVexorSurface*, kButtonStates> states{};
    std::array<VxRect, kButtonStates> rects{};
    for (int n = 0; n < kButtonStates; ++n) {
        // There is one more state than pictures: state 5 gives min(5, 4) = 4 and shares the
        // disabled picture, so both slots point at the same surface.
        states[static_cast<std::size_t>(n)] = pictures_[static_cast<std::size_t>(std::min(n, kPictures - 1))];
        rects[static_cast<std::size_t>(n)] = whole;
    }
    SetStateSurfaces(states, rects);
    Refresh();
    return true;
}

bool DrawContentButton(CNegotiationContentButton& button, int32_t index, const FavourRequirement& requirement) {
    if (index < 0 || index >= kContentButtonCount) return false;
    return button.Draw(index, requirement);
}

void DisableContentButton(std::span<CNegotiationContentButton> buttons, const char* narration, int32_t index) {
    if (index < 0 || index >= kContentButtonCount || static_cast<std::size_t>(index) >= buttons.size() || !narration ||
        !*narration)
        return;
    CNegotiationContentButton& b = buttons[static_cast<std::size_t>(index)];
    b.SetDisabledNarration(narration);
    b.SetEnabled(false);
    b.Refresh();
}

std::string ContentButtonNarrationText(CGameData& db, const ContentButtonNarration& narration) {
    if (narration.Enabled()) return {};
    RuleRequest request(narration.message);
    if (narration.numbered) request.Number(0, narration.number);
    return RuleRequestText(db, request);
}

bool UpdateContentButtons(CGameData& db, std::span<CNegotiationContentButton> buttons,
                          const NegotiationParties& parties, const NegotiationProposal& proposal, int32_t page,
                          std::span<const int32_t> candidateCities) {
    std::array<ContentButtonNarration, kContentButtonCount> states{};
    // Nothing has been applied to a button yet, so leaving here keeps the page as it stands.
    if (!UpdateContentButtonStates(db, parties, proposal, page, candidateCities, states)) return false;
    for (int32_t index : ContentButtonOrder(page)) {
        // The order holds button indexes, not positions in the page, so `buttons` is expected to
        // start at button 0; indexes past its end are skipped.
        if (static_cast<std::size_t>(index) >= buttons.size()) continue;
        const ContentButtonNarration& n = states[static_cast<std::size_t>(index)];
        if (!n.Enabled()) {
            DisableContentButton(buttons, ContentButtonNarrationText(db, n).c_str(), index);
        } else {
            CNegotiationContentButton& b = buttons[static_cast<std::size_t>(index)];
            b.SetDisabledNarration("");
            b.SetEnabled(true);
            b.Refresh();
        }
    }
    return true;
}
