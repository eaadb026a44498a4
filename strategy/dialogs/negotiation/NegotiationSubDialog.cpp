/*
 * Lays out, fills and takes down the value panels and the separator band that the negotiation
 * pickers have in common. SetUpNegotiationSubDialog prepares a picker before it runs; the picker
 * then calls BuildPanels, ShowProspect whenever its figures change, and ReleaseParts when its
 * controls go. panelCount_ links these steps: BuildPanels sets it, ShowProspect does nothing below
 * two panels, and ReleaseParts frees that many and sets it back to 0.
 */
#include "strategy/dialogs/negotiation/NegotiationSubDialog.h"

#include <algorithm>

#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// The value column ends at 164 + 50 = 214, just short of the first extra item at 216, and the last
// extra item ends at 294, inside a panel 300 wide.
constexpr ValuePanelLayout kFavourLayout{10, 150, 0, 164, 50, 1, 0};
// A panel's caption takes up to half of it, the value the rest.
ValuePanelLayout PanelLayout(const VxRect& r) {
    // A panel 300 wide gets a caption of 110 and a value of 166 starting at 124; one 200 wide gets
    // 86, then 90 starting at 100.
    const int32_t caption = std::min(110, r.w / 2 - 14);
    const int32_t valueX = caption + 14;
    return {10, caption, 0, valueX, std::max(0, r.w - valueX - 10), 1, 0};
}
// The offer's favour panel: "→", the favour the deal would leave, two spare items.
constexpr ValuePanelExtraItem kFavourExtras[4] = {{216, 20, 0, 0}, {236, 50, 1, 0}, {286, 4, 0, 0}, {290, 4, 0, 0}};
constexpr int32_t kBandSet = 50;
constexpr int32_t kBandFirst = 636;
constexpr int32_t kBandLast = 638;
constexpr int kMarkedStyle = 2;  // the chance of a sure deal stands out

}  // namespace

void SetUpNegotiationSubDialog(CVexorDialog& dialog, const NegotiationSubDialogPlace& place, int32_t height,
                               int32_t screenId) {
    DialogCreateRecord record;
    record.allocator = place.allocator ? place.allocator : &zngl::SystemAllocator();
    record.reserved1 = record.allocator;
    record.priority = place.priority + kSubDialogPriorityStep;
    record.width = 1024;
    record.height = height;
    record.clientId = place.clientId + kSubDialogControlStep;
    record.screenId = screenId;
    dialog.Setup(record);
}

bool CNegotiationSubDialog::DecideEnabled() const {
    const CVexorNarButton* decide = StandardButton(kDecide);
    return decide && decide->IsEnabled();
}

void CNegotiationSubDialog::BuildPanels(std::span<const VxRect> rects, bool offer) {
    CVexorDialogView* client = Client();
    if (!client) return;
    // Rectangles beyond kMaxPanels are dropped, since panels_ has a fixed size.
    panelCount_ = static_cast<int32_t>(std::min<std::size_t>(rects.size(), kMaxPanels));
    const int32_t base = record_.clientId;
    for (std::size_t i = 0; i < static_cast<std::size_t>(panelCount_); ++i)
        panels_[i].Create(DialogAllocator(), rects[i], base + 100 + static_cast<int32_t>(i), record_.priority + 2,
                          i == 0 ? kFavourLayout : PanelLayout(rects[i]), client);
    if (offer && panelCount_ > 0) {
        panels_[0].CreateExtraItems(kFavourExtras, 4);
        panels_[0].SetExtraItemText(0, SJ("→"));
    }
    if (panelCount_ > 1) panels_[1].SetCaption(SJ("成功見込"));
}

void CNegotiationSubDialog::BuildBackground(const VxRect& rect) {
    CVexorDialogView* client = Client();
    if (!client) return;
    // The band is placed in screen coordinates, so the client's absolute position is added to the
    // rectangle.
    const VxPoint origin = client->GetAbsolutePosition();
    if (!background_.CreateSurface(DialogAllocator(), {origin.x + rect.x, origin.y + rect.y}, record_.priority + 1,
                                   {rect.w, rect.h}, client, true))
        return;
    CVexorSurface* s = background_.OwnSurface();
    // The image set is needed only while the band is drawn into the sprite's own surface, so it is
    // released straight after.
    LoadImageSet(kBandSet);
    CVexorSurface* holder = s;
    BuildFramedSurface(kBandFirst, kBandLast, &holder, {0, 0, rect.w, rect.h}, FrameLayout::Horizontal, DialogAllocator());
    ReleaseImageSet(kBandSet);
    MarkSurfaceWritten(*s);
    KeepSprite(&background_);
}

void CNegotiationSubDialog::ShowProspect(const NegotiationProspect& prospect, bool offer) {
    // A prospect that is not valid leaves the panels showing their earlier values.
    if (panelCount_ < 2 || !prospect.valid) return;
    CParamView2& favour = panels_[0];
    favour.SetValueNumber(prospect.favour);
    if (offer) {
        // The chance is extra item 1. The extra items exist only when BuildPanels was called with
        // offer set, so both calls must be given the same flag.
        favour.SetItemStyle(CParamView2::kFirstExtra + 1, prospect.chanceMarked ? kMarkedStyle : 0);
        if (prospect.chanceShown)
            favour.SetExtraItemNumber(1, prospect.chance);
        else
            favour.SetExtraItemText(1, SJ("－"));
        favour.SetExtraItemText(2, "");
        favour.SetExtraItemText(3, "");
    }
    panels_[1].SetValueText(prospect.prospect);
}

void CNegotiationSubDialog::ReleaseParts() {
    for (int32_t i = 0; i < panelCount_; ++i) {
        CParamView2& p = panels_[static_cast<std::size_t>(i)];
        // A panel leaves its parent before it is released, so the parent keeps no child that has
        // already been taken down.
        if (CView* parent = p.Parent()) parent->RemoveChild(&p);
        p.Release();
    }
    panelCount_ = 0;
    background_.RemoveFromScreen();
    background_.ReleaseSurface();
    background_.SetParent(nullptr);
    ForgetSprites();
}
