#include "strategy/dialogs/negotiation/NegotiationContentButtons.h"

#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "strategy/dialogs/negotiation/NegotiationArt.h"

namespace {

constexpr int32_t kGridLeft = 236;
constexpr int32_t kGridTop = 12;
constexpr int32_t kGridColumns = 3;
constexpr VxPoint kGridStep{188, 64};
constexpr int32_t kLabelStyle = 6;
constexpr int32_t kFavourStyle = 0;
constexpr int32_t kWarningStyle = 3;

}  // namespace

VxRect ContentButtonRect(int32_t button) {
    const int32_t slot = button < kFirstConditionButton ? button : button - kFirstConditionButton;
    return {kGridLeft + kGridStep.x * (slot % kGridColumns), kGridTop + kGridStep.y * (slot / kGridColumns),
            kContentButtonSize.x, kContentButtonSize.y};
}

uint32_t ContentButtonStateTint(int32_t state) { return state == 4 ? 0x40202020u : kNeutralColour; }

void CNegotiationContentButtons::Build(CView* client, zngl::IMemoryAllocator* allocator, int32_t priority,
                                       int32_t firstId) {
    Release();
    if (!client) return;
    allocator_ = allocator;
    firstId_ = firstId;
    for (int32_t b = 0; b < kContentButtonCount; ++b) {
        CVexorNarButton& button = buttons_[static_cast<std::size_t>(b)];
        button.SetAllocator(allocator);
        InitViewInParent(&button, firstId + b, priority, client, ContentButtonRect(b));
        button.SetFlags(kViewOwnsImages, true);
        button.SetEnabled(true);
        drawn_[static_cast<std::size_t>(b)] = FavourRequirement{};
        // Drawn when its page first shows.
        dirty_[static_cast<std::size_t>(b)] = true;
        button.SetVisible(false);
    }
    built_ = true;
}

void CNegotiationContentButtons::Release() {
    if (!built_) return;
    CVexorDisplayManager* d = GetDisplayManager();
    for (CVexorNarButton& b : buttons_) {
        b.Release();
        if (CView* parent = b.Parent()) parent->RemoveChild(&b);
        if (d) d->ForgetView(&b);
    }
    built_ = false;
}

void CNegotiationContentButtons::Draw(int32_t button) {
    CVexorNarButton& b = buttons_[static_cast<std::size_t>(button)];
    const FavourRequirement& f = drawn_[static_cast<std::size_t>(button)];
    CVexorSurface face;
    if (!face.Create(kContentButtonSize.x, kContentButtonSize.y, allocator_)) return;
    CImageSetHold held;
    held.Hold(kNegotiationButtonSets);
    face.FillRect({0, 0, face.width, face.height}, 0, 0);
    DrawNegotiationFrame(face, {0, 0, face.width, face.height}, kDealFrameFirst, kDealFrameLast);
    DrawNegotiationFrame(face, {0, 4, face.width, 28}, kDealPlateFirst, kDealPlateLast);
    DrawNegotiationText(face, {4, 4, face.width - 8, 28}, GetContentButtonLabel(button), kLabelStyle, 2);
    DrawNegotiationText(face, {4, 33, face.width - 8, 20}, FormatFavourLine(f),
                        f.state == kFavourShort ? kWarningStyle : kFavourStyle, 2);
    MarkSurfaceWritten(face);
    // The pictures are made once and drawn again in place.
    std::array<CVexorSurface*, kButtonStates> states{};
    for (int n = 0; n < kButtonStates; ++n) states[static_cast<std::size_t>(n)] = b.GetStateSurface(n);
    if (!states[0]) {
        states = MakeNegotiationButtonStates(face, &ContentButtonStateTint, allocator_);
        std::array<VxRect, kButtonStates> rects{};
        rects.fill({0, 0, kContentButtonSize.x, kContentButtonSize.y});
        b.SetStateSurfaces(states, rects);
    } else {
        DrawNegotiationButtonStates(face, &ContentButtonStateTint, states);
    }
    b.Refresh();
    dirty_[static_cast<std::size_t>(button)] = false;
    ++draws_;
}

void CNegotiationContentButtons::ShowPage(int32_t page) {
    if (!built_) return;
    for (int32_t b = 0; b < kContentButtonCount; ++b) {
        const bool shown = ContentButtonPage(b) == page;
        if (shown && dirty_[static_cast<std::size_t>(b)]) Draw(b);
        buttons_[static_cast<std::size_t>(b)].SetVisible(shown);
    }
}

void CNegotiationContentButtons::SetFavour(int32_t button, const FavourRequirement& requirement) {
    if (!built_ || button < 0 || button >= kContentButtonCount) return;
    FavourRequirement& drawn = drawn_[static_cast<std::size_t>(button)];
    const bool same = drawn.state == requirement.state &&
                      (requirement.state > kFavourShort || drawn.required == requirement.required);
    if (same) return;
    drawn = requirement;
    dirty_[static_cast<std::size_t>(button)] = true;
    if (buttons_[static_cast<std::size_t>(button)].IsShown()) Draw(button);
}

void CNegotiationContentButtons::SetState(int32_t button, bool enabled, const char* narration) {
    if (!built_ || button < 0 || button >= kContentButtonCount) return;
    CVexorNarButton& b = buttons_[static_cast<std::size_t>(button)];
    if (!enabled && narration && *narration) b.SetDisabledNarration(narration);
    b.SetEnabled(enabled);
    b.Refresh();
}

int32_t CNegotiationContentButtons::IndexOfId(int32_t id) const {
    const int32_t b = id - firstId_;
    return built_ && b >= 0 && b < kContentButtonCount ? b : -1;
}
