/*
 * Draws a secret plan's card from its database record and puts nine-part frames round cards.
 * DrawHisakuCard composes at a fixed size on a surface of its own and scales the finished card
 * into the caller's rectangle, so the layout constants hold for any target size.
 * DrawSecretPlanCard then lays a border over that result through DrawCardBorder, which relies on
 * its caller to have the frame's image set loaded.
 */
#include "strategy/dialogs/cards/HisakuCard.h"

#include <array>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"

namespace {

// The sets the card draws from: the window frame 651-659 (53), the plate 636-638 (50),
// the plan pictures (213), with the balloon cards' set 97 the card's callers share.
constexpr int32_t kCardSets[] = {97, 53, kHisakuPictureSet, 50};

// The card's layout (card coordinates).
constexpr VxRect kPicture{3, 3, 240, 324};
constexpr VxRect kPlate{13, 266, 220, 10};
constexpr VxRect kName{13, 242, 96, 24};
constexpr VxRect kDurationLabel{153, 246, 40, 20};
constexpr VxRect kDuration{213, 246, 20, 20};
constexpr const char* kDurationWord = "\x8A\xFA\x8A\xD4";  // "期間"
// Plans of this kind run without a duration, so the card shows none.
constexpr int32_t kKindWithoutDuration = 2;

// One text area serves all the texts of a card, so box, font size and style are set anew before
// each of them.
void DrawCentred(CTextArea& area, const VxRect& r, int fontSize, int style, const std::string& text) {
    area.SetClipRect(r);
    area.SetFontSize(fontSize);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text.c_str(), 2);
}

}  // namespace

// The checks that return 0 all come before the copy at the end, so a failure leaves the target as
// it was.
int DrawHisakuCard(CGameData& db, int32_t plan, CVexorSurface* target, const VxRect& rect) {
    if (!target || plan < 0 || plan >= kHisakuPlanCount) return 0;
    const CHisaku* record = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!record) return 0;
    zngl::IMemoryAllocator& allocator = zngl::GetDefaultAllocator();
    CVexorSurface card;
    if (!card.Create(kHisakuCardWidth, kHisakuCardHeight, &allocator)) return 0;
    CImageSetHold sets;
    sets.Hold(kCardSets);
    // The frame covers the whole card and the picture then hides all but a rim of 3 pixels: 246 -
    // 2 * 3 = 240 wide and 330 - 2 * 3 = 324 high.
    DrawWindowFrame(&card, {0, 0, kHisakuCardWidth, kHisakuCardHeight});
    // The pictures are opaque: copied, their colours stay exact.
    DrawImageById(kHisakuPictureFirst + plan, kPicture, &card, ScaleMode::Bilinear, BlitOp::Copy);
    CVexorSurface* plate = &card;
    BuildFramedSurface(636, 638, &plate, kPlate, FrameLayout::Horizontal, &allocator);
    CTextArea area;
    area.InitOnSurface(&card);
    DrawCentred(area, kName, 1, 6, std::string(record->GetText(HisakuField::name)));
    if (record->Get(HisakuField::hisakuCategory) != kKindWithoutDuration) {
        DrawCentred(area, kDurationLabel, 0, 6, kDurationWord);
        DrawCentred(area, kDuration, 0, 0, std::to_string(record->Get(HisakuField::duration)));
    }
    area.SetClipRect(kHisakuCardDescription);
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    area.DrawText(std::string(record->GetText(HisakuField::description)).c_str());
    target->CopyScaled(rect, &card, {0, 0, kHisakuCardWidth, kHisakuCardHeight});
    MarkSurfaceWritten(*target);
    return 1;
}

int DrawHisakuCard(int32_t plan, CVexorSurface* target, const VxRect& rect) {
    return DrawHisakuCard(GetGameData(), plan, target, rect);
}

int DrawCardBorder(CVexorSurface* target, const VxRect& rect, int32_t firstImage) {
    if (!target || RectEmpty(rect)) return 0;
    VxRect topLeft{}, bottomRight{};
    // The first and the last image are the top left and bottom right corners, and their sizes give
    // the thickness of the frame.
    if (!GetImageSurface(firstImage, &topLeft) || !GetImageSurface(firstImage + 8, &bottomRight)) return 0;
    // With corners of 10 by 10 and a rectangle of 0, 0, 246, 330 the inside is 10, 10, 226, 310.
    // It is clipped to the target because it is copied out of the target and back.
    const VxRect inner = IntersectRect({rect.x + topLeft.w, rect.y + topLeft.h, rect.w - topLeft.w - bottomRight.w,
                                        rect.h - topLeft.h - bottomRight.h},
                                       {0, 0, target->width, target->height});
    CVexorSurface kept;
    // When the corners leave no inside, or the copy gets no memory, the frame is still drawn and
    // nothing is put back.
    const bool keep = !RectEmpty(inner) && kept.Create(inner.w, inner.h, &zngl::GetDefaultAllocator());
    if (keep) kept.Copy(target, inner, 0, 0);
    CVexorSurface* holder = target;
    const int done = BuildFramedSurface(firstImage, firstImage + 8, &holder, rect, FrameLayout::Auto, nullptr);
    if (keep) target->Copy(&kept, {0, 0, inner.w, inner.h}, inner.x, inner.y);
    MarkSurfaceWritten(*target);
    return done;
}

int DrawSecretPlanCard(CGameData& db, int32_t plan, CVexorSurface* surface) {
    if (!surface || plan < 0 || plan >= kHisakuPlanCount || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)))
        return 0;
    const VxRect whole{0, 0, surface->width, surface->height};
    if (!DrawHisakuCard(db, plan, surface, whole)) return 0;
    // The frame inside the card was scaled along with it; this one is fitted to the surface's own
    // size. Its images must be loaded first, or DrawCardBorder returns 0 without drawing.
    const bool held = LoadImageSet(kWindowFrameSet) == 1;
    DrawCardBorder(surface, whole, kWindowFrameFirst);
    if (held) ReleaseImageSet(kWindowFrameSet);
    MarkSurfaceWritten(*surface);
    return 1;
}
