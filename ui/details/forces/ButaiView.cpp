/*
 * Draws one troop unit as a small card made of stacked sprites and two text surfaces. Create
 * builds the surfaces and draws the fixed frames once; SetButai and Show lead to Refresh, which
 * reads the unit and its leader from the database and repaints the changing parts. Visibility
 * combines the view's shown flag, hiddenForUnit_ and markOn_, and ShowSprites applies all three.
 * The image sets loaded in Create stay held until Release, so the two must stay paired.
 */
#include "ui/details/forces/ButaiView.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "ui/details/forces/ForeignerPanelRules.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// The sets the card draws from: the strip (195), the treasure mark (186), the name frame
// (52), the card frame (22) and the window frame over the face (53).
constexpr std::array<int32_t, 5> kCardSets{195, 186, 52, 22, 53};
// These rectangles are relative to the card's corner. The name frame ends at y 73 + 46 = 119,
// three pixels above the card's bottom edge, which matches the margin left around the face.
constexpr VxRect kFaceRect{0, 0, 96, 122};
constexpr VxRect kNameFrameRect{0, 73, 96, 46};
constexpr VxRect kIconRect{8, 76, 20, 20};
constexpr VxRect kTreasureRect{43, 3, 50, 18};
constexpr VxRect kNameRect{8, 96, 80, 20};
constexpr VxRect kCountRect{38, 76, 50, 20};
constexpr int32_t kFaceVariant = 1;

void DrawCardLine(CVexorSurface* s, const char* text, int placement) {
    s->Clear();
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({0, 0, s->width, s->height});
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    area.DrawTextAt(0, 0, text, placement);
    MarkSurfaceWritten(*s);
}

}  // namespace

CDetailInfoButaiView::~CDetailInfoButaiView() { Release(); }

CGameData& CDetailInfoButaiView::Db() const { return db_ ? *db_ : GetGameData(); }

bool CDetailInfoButaiView::Create(zngl::IMemoryAllocator* allocator, int32_t priority, CView* parent, int32_t x,
                                  int32_t y) {
    // Drops an earlier build first, so a second Create does not take a second hold on the image
    // sets.
    Release();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, 0, priority, {x, y, kUnitCardSize.x, kUnitCardSize.y}, parent);
    for (int32_t set : kCardSets) LoadImageSet(set);
    // Set before the sprites are made, so Release also cleans up after a build in which some
    // surface failed.
    created_ = true;
    // Sprites take absolute positions, so this must follow Setup, which gives the view its place.
    const VxPoint at = GetAbsolutePosition();
    const auto place = [&](const VxRect& r) { return VxPoint{at.x + r.x, at.y + r.y}; };
    bool ok = sprites_[0].CreateSurface(allocator_, place(kFaceRect), priority + 1, {kFaceRect.w, kFaceRect.h}, this, true);
    // The non-short-circuit &= lets the remaining surfaces be tried after one fails; ok only
    // reports the outcome.
    ok &= sprites_[1].CreateSurface(allocator_, place(kNameFrameRect), priority + 2, {kNameFrameRect.w, kNameFrameRect.h},
                                    this, true) != 0;
    if (CVexorSurface* s = sprites_[1].OwnSurface()) {
        BuildFramedSurface(642, 650, &s, {0, 0, kNameFrameRect.w, kNameFrameRect.h}, FrameLayout::Auto, nullptr);
        MarkSurfaceWritten(*s);
    }
    ok &= sprites_[2].CreateSurface(allocator_, place(kIconRect), priority + 3, {kIconRect.w, kIconRect.h}, this, true) != 0;
    ok &= sprites_[3].CreateSurface(allocator_, place(kFaceRect), priority + 3, {kFaceRect.w, kFaceRect.h}, this, true) != 0;
    if (CVexorSurface* s = sprites_[3].OwnSurface()) {
        BuildFramedSurface(410, 418, &s, {0, 0, kFaceRect.w, kFaceRect.h}, FrameLayout::Auto, nullptr);
        MarkSurfaceWritten(*s);
    }
    sprites_[4].SetImage(place(kTreasureRect), priority + 3, kTreasureMarkImage, this, allocator_);
    ok &= texts_[0].CreateSurface(allocator_, place(kNameRect), priority + 3, {kNameRect.w, kNameRect.h}, this) != 0;
    ok &= texts_[1].CreateSurface(allocator_, place(kCountRect), priority + 3, {kCountRect.w, kCountRect.h}, this) != 0;
    unitId_ = -1;
    hiddenForUnit_ = true;
    Show(false);
    return ok;
}

void CDetailInfoButaiView::SetButai(int32_t unitId) {
    // Changed data behind the same id needs a direct Refresh, because this test skips it.
    if (unitId == unitId_) return;
    unitId_ = unitId;
    Refresh();
}

void CDetailInfoButaiView::ShowSprites(bool on) {
    for (int i = 0; i < 5; ++i) {
        CImageSprite& s = sprites_[static_cast<size_t>(i)];
        // Sprite 4 is the treasure mark and also needs markOn_, so Refresh must set that flag
        // before it calls here.
        s.SetVisible(on && s.Surface() && (i != 4 || markOn_));
    }
    for (CFontSprite& t : texts_) t.SetVisible(on && t.OwnSurface());
}

void CDetailInfoButaiView::Show(bool on) {
    SetFlags(kViewShown, on);
    // Uses the result of the previous refresh; when turning on, the Refresh below looks the unit
    // up again and corrects it.
    ShowSprites(on && !hiddenForUnit_);
    for (CView* c = FirstChild(); c; c = c->NextSibling()) c->SetVisible(on);
    if (on) Refresh();
}

void CDetailInfoButaiView::Refresh() {
    if (!created_) return;
    CGameData& db = Db();
    const CButai* unit = CardUnit(db, unitId_);
    hiddenForUnit_ = unit == nullptr;
    if (!unit) {
        ShowSprites(false);
        return;
    }
    const int32_t leader = unit->Get(ButaiField::leaderId);
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(leader));
    if (CVexorSurface* s = sprites_[0].OwnSurface()) {
        s->Clear();
        // The picture starts at (3, 3) to leave room for the border. Without a person or a picture
        // the cleared surface keeps just the frame, which is drawn last so that it lies on top.
        FacePicture face;
        if (p && LoadFacePicture(p->Get(PersonField::face), kFaceVariant, &face) && face.surface)
            s->Blit(face.surface, {3, 3, face.rect.w, face.rect.h}, face.rect, 255, kNeutralColour, ScaleMode::OneToOne,
                    BlitOp::Copy);
        DrawWindowFrame(s, {0, 0, s->width, s->height});
        MarkSurfaceWritten(*s);
    }
    iconCell_ = TroopIconCell(unit->Get(ButaiField::heikaId));
    if (CVexorSurface* s = sprites_[2].OwnSurface()) {
        s->Clear();
        VxRect r;
        if (CVexorSurface* strip = FindWidgetImage(kTroopStripImage, &r)) {
            // Cells lie side by side in the strip: cell 3 starts 3 * 20 = 60 pixels right of the
            // strip's left edge.
            const VxRect cell{r.x + kTroopStripCell * iconCell_, r.y, kTroopStripCell, kTroopStripCell};
            s->Blit(strip, {0, 0, kTroopStripCell, kTroopStripCell}, cell, 255, kNeutralColour, ScaleMode::OneToOne,
                    BlitOp::Copy);
        }
        MarkSurfaceWritten(*s);
    }
    markOn_ = OfficerTreasureCount(db, leader) > 0;
    if (CVexorSurface* s = texts_[0].OwnSurface()) DrawCardLine(s, GetPersonNameText(p), 2);
    if (CVexorSurface* s = texts_[1].OwnSurface()) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", unit->Get(ButaiField::troops));
        DrawCardLine(s, count, 1);
    }
    // Passes on the view's own flag, so refreshing a hidden card repaints it without revealing it.
    ShowSprites(HasFlag(kViewShown));
}

void CDetailInfoButaiView::Release() {
    if (!created_) return;
    created_ = false;
    for (CFontSprite& t : texts_) t.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    ReleaseSprite();
    // Gives back the holds taken in Create, after the sprites drawn from those sets have let go of
    // their surfaces.
    for (int32_t set : kCardSets) ReleaseImageSet(set);
    unitId_ = -1;
}

void CDetailInfoButaiView::AttachSprites() {
    for (CImageSprite& s : sprites_)
        if (s.Surface()) s.AddToCurrentScreen();
    for (CFontSprite& t : texts_)
        if (t.OwnSurface()) t.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CDetailInfoButaiView::DetachSprites() {
    for (CImageSprite& s : sprites_) s.RemoveFromScreen();
    for (CFontSprite& t : texts_) t.RemoveFromScreen();
    return CView::DetachSprites();
}
