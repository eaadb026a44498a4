/*
 * Builds one unit's card from layered sprites, surfaces it owns, two number displays and a drag
 * button, and animates it frame by frame. Create makes the pieces and sets unit_; while unit_ is
 * negative the drawing, placing and showing methods return without effect. Update compares the
 * unit's values with what was last drawn and repaints or swaps surfaces where they differ. The
 * button's state pictures and the tactic panel's six pictures are painted in place, so a repaint
 * has to be followed by a mark, and by a refresh or invalidate, to reach the screen. Destroy takes
 * the sprites away before it frees the surfaces they show.
 */
#include "battle/screen/cards/BtlUnitCard.h"

#include <algorithm>

#include "battle/screen/BattleLayout.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"

namespace battle::screen {

namespace {

// In these colours 0x40 is full strength for a channel, so kGreyFace with 0x20 in its low three
// bytes shows the face at half brightness.
constexpr uint32_t kNeutral = 0x40404040u;
constexpr uint32_t kGreyFace = 0x40202020u;
constexpr int32_t kNumberFont = 10;  // 10 x 12 cells
// The numbers stand over the face's foot, clear of the tactic panel below the card.
constexpr int32_t kNumberRow = 52;
constexpr int32_t kOrderReserve = 6, kOrderWithdraw = 14;

// Small light digits of the tactic level, 5 x 8, drawn as bars.
void DrawLevelDigit(CVexorSurface& s, int32_t x, int32_t y, int32_t d) {
    // Segments a-g (top, upper right, lower right, bottom, lower left, upper left, middle).
    static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The clamp keeps the index inside the ten entries; a value below 0 draws as 0 and one above 9
    // draws as 9.
    const uint8_t m = kSegments[std::clamp(d, 0, 9)];
    const uint32_t c = 0xFFF8F0D8u;
    if (m & 0x01) s.FillRect({x, y, 5, 1}, c, 0);
    if (m & 0x02) s.FillRect({x + 4, y, 1, 4}, c, 0);
    if (m & 0x04) s.FillRect({x + 4, y + 4, 1, 4}, c, 0);
    if (m & 0x08) s.FillRect({x, y + 7, 5, 1}, c, 0);
    if (m & 0x10) s.FillRect({x, y + 4, 1, 4}, c, 0);
    if (m & 0x20) s.FillRect({x, y, 1, 4}, c, 0);
    if (m & 0x40) s.FillRect({x, y + 3, 5, 1}, c, 0);
}

}  // namespace

// ---- the drag button ----------------------------------------------------------------

void CBtlCardButton::OnLButtonDown(VxPoint p) {
    CVexorButton::OnLButtonDown(p);
    // A drag starts only on an enabled button that has a handler and a unit. Move and End depend
    // on dragging_ rather than on these tests, so a button disabled in mid-drag still reports its
    // End.
    if (!IsEnabled() || !drag_ || unit_ < 0) return;
    dragging_ = true;
    drag_(DragEvent::Begin, unit_, p);
}

void CBtlCardButton::OnMouseMove(VxPoint p) {
    CVexorButton::OnMouseMove(p);
    if (dragging_ && drag_) drag_(DragEvent::Move, unit_, p);
}

void CBtlCardButton::OnLButtonUp(VxPoint p) {
    // The flag is saved and cleared before the base class handles the release, so code run from
    // there already finds the drag over, and one Begin gets at most one End.
    const bool was = dragging_;
    dragging_ = false;
    CVexorButton::OnLButtonUp(p);
    if (was && drag_) drag_(DragEvent::End, unit_, p);
}

// ---- the card -----------------------------------------------------------------------

CVexorSurface* BtlUnitCard::MakeSurface(int32_t w, int32_t h) {
    CVexorSurface* s = NewSurface(allocator_);
    if (s && s->Create(w, h, allocator_)) return s;
    // A surface that could not be created at its size is given back here, and the caller receives
    // null. Users of these surfaces test for null, so a card can exist with some of its pictures
    // absent.
    DeleteSurface(s);
    GetErrLog().Writef("battle card: no room for a %d x %d picture\n", w, h);
    return nullptr;
}

CVexorSprite* BtlUnitCard::MakeSprite(CVexorSurface* surface, const VxRect& src, int32_t x, int32_t y, int32_t w,
                                      int32_t h) {
    auto* s = new CVexorSprite();
    if (surface) {
        s->Create(surface, 0, owner_, kSpriteOpAlphaBlend);
        s->SetSourceRect(src);
    } else {
        // Without a surface the sprite is bound to a bare rectangle of the same size, and src is
        // not read. That is why Create may pass whatever rectangle a failed image lookup left
        // behind.
        s->Bind(0, {0, 0, w, h}, owner_, kSpriteOpAlphaBlend);
    }
    // Sprites are placed in absolute coordinates: with the owner at 100, 50, the frame of a card
    // at 0, 0 lands at 135, 50. They do not follow an owner that moves; PlaceAll has to run again.
    const VxPoint o = owner_ ? owner_->GetAbsolutePosition() : VxPoint{};
    s->SetDestRect({o.x + x, o.y + y, w, h});
    s->AddToCurrentScreen();
    return s;
}

bool BtlUnitCard::Create(const CardUnit& unit, int32_t sideColour, CView* owner, zngl::IMemoryAllocator* allocator,
                         int32_t x, int32_t y, CVexorSurface* face, bool withTactics, const VxRect* faceRect) {
    // Building again on a used card first releases the old pieces. This happens before the
    // arguments are checked, so a false return also leaves the card empty.
    Destroy();
    if (unit.unit < 0 || !allocator) return false;
    // These fields come before any piece is made: MakeSurface reads allocator_, MakeSprite reads
    // owner_, and PaintButtonStates and SetPriorityBase do nothing while unit_ is negative.
    allocator_ = allocator;
    owner_ = owner;
    unit_ = unit.unit;
    colour_ = sideColour;
    x_ = x;
    y_ = y;

    // The face: the leader's picture, or a plain plate in the side's tint.
    face_ = MakeSurface(kCardFaceW, kCardFaceH);
    if (face_) {
        if (face)
            face_->CopyScaled({0, 0, kCardFaceW, kCardFaceH}, face,
                              faceRect ? BlitRect{faceRect->x, faceRect->y, faceRect->w, faceRect->h}
                                       : BlitRect{0, 0, face->width, face->height});
        else
            face_->FillRect({0, 0, kCardFaceW, kCardFaceH}, 0xFF586070u, 0);
    }
    for (auto& s : states_) s = MakeSurface(kCardFaceW, kCardFaceH);

    // The plate, the icon's frame and the side banner. A missing picture stands as a plain plate.
    VxRect r{};
    CVexorSurface* bg = GetImageSurface(kCardBackground, &r);
    if (!bg) GetErrLog().Writef("battle card: picture %d missing, a plain plate stands in\n", kCardBackground);
    background_ = MakeSprite(bg, r, x, y, kCardW, kCardH);
    CVexorSurface* fr = GetImageSurface(kCardFrame, &r);
    frame_ = MakeSprite(fr, r, x + 35, y, 21, 21);
    const int32_t bannerId = CardSideBanner(sideColour);
    CVexorSurface* bn = GetImageSurface(bannerId, &r);
    banner_ = MakeSprite(bn, r, x, y, 10, 28);

    // The troop icons: the unit's kind, and the second kind the switch shows.
    CVexorSurface* sheet = nullptr;
    // Both icons are cut out of the sheet now, so Update can switch between them by changing the
    // sprite's surface without drawing.
    for (int32_t k = 0; k < 2; ++k) {
        iconSurfaces_[static_cast<size_t>(k)] = MakeSurface(kCardIconSide, kCardIconSide);
        const TroopIconCell cell = GetTroopIconCell(true, sideColour, k == 0 ? unit.troopClass : unit.secondTroopClass);
        VxRect sheetRect{};
        sheet = GetImageSurface(cell.image, &sheetRect);
        if (CVexorSurface* s = iconSurfaces_[static_cast<size_t>(k)]; s && sheet)
            s->Copy(sheet, {sheetRect.x + cell.cell.x, sheetRect.y + cell.cell.y, kCardIconSide, kCardIconSide}, 0, 0);
        else if (s)
            s->FillRect({2, 2, 16, 16}, 0xFFC8C0B0u, 0);
    }
    icon_ = MakeSprite(iconSurfaces_[0], {0, 0, kCardIconSide, kCardIconSide}, x + 36, y + 1, kCardIconSide,
                       kCardIconSide);

    // The drag button with the face's six states.
    button_.SetAllocator(allocator);
    InitViewInParent(&button_, 0, 0, owner, {x + 4, y + 4, kCardFaceW, kCardFaceH});
    button_.SetVisible(true);
    button_.SetEnabled(true);
    // The button must be initialised by now, because this ends by handing it the painted state
    // surfaces.
    PaintButtonStates();

    // The tactic panel: six pictures below the card, one shown.
    if (withTactics) {
        for (auto& s : tactic_) s = MakeSurface(kCardTacticW, kCardTacticH);
        work_ = MakeSurface(kCardTacticW, kCardTacticH);
        tacticPanel_ = MakeSprite(tactic_[0], {0, 0, kCardTacticW, kCardTacticH}, x - 4, y + 67, kCardTacticW,
                                  kCardTacticH);
        // An index that matches no picture makes the next call take effect; ShowTacticPicture
        // returns early when asked for the picture it believes is shown. The six surfaces are not
        // painted yet, which DrawTactic does from Update.
        tacticShown_ = -1;
        ShowTacticPicture(kTacticShownIdle);
    }

    // The number displays: troops, then morale for a unit without troops.
    numbers_[0].Create(1, allocator, kNumberFont, 0, 5, 0, owner, x + 3, y + kNumberRow);
    numbers_[1].Create(1, allocator, kNumberFont, 0, 3, 0, owner, x + 23, y + kNumberRow);
    // This has to follow the creation of the pieces, since it sets priorities on those that exist.
    // The plate gets 1280 and the second number 1287.
    SetPriorityBase(1280);
    shown_ = true;
    return true;
}

// Repaints the state pictures from face_. Besides Create, Update calls it when a withdrawal ends,
// because DrawFaceShade has painted over picture 0.
void BtlUnitCard::PaintButtonStates() {
    if (unit_ < 0) return;
    std::array<VxRect, kButtonStates> rects{};
    const BlitRect whole{0, 0, kCardFaceW, kCardFaceH};
    for (int32_t n = 0; n < kButtonStates; ++n) {
        CVexorSurface* s = states_[static_cast<size_t>(n)];
        rects[static_cast<size_t>(n)] = {0, 0, kCardFaceW, kCardFaceH};
        if (!s) continue;
        // The disabled pictures are blended onto what the surface holds, so old pixels would show
        // through without this clear.
        s->Clear();
        if (!face_) continue;
        if (n == 1) {
            // Hovered: the face, brightened by itself added at 192.
            s->Blit(face_, whole, whole, 255, kNeutral, ScaleMode::OneToOne, BlitOp::Copy);
            s->Blit(face_, whole, whole, 192, kNeutral, ScaleMode::OneToOne, BlitOp::AddBlend);
        } else if (n >= 4) {
            // Disabled: the face blended in at half strength.
            s->Blit(face_, whole, whole, 128, kNeutral, ScaleMode::OneToOne, BlitOp::Blend);
        } else {
            s->Copy(face_, whole, 0, 0);
        }
        MarkSurfaceWritten(*s);
    }
    button_.SetStateSurfaces(states_, rects);
}

void BtlUnitCard::Destroy() {
    // The sprites leave the screen and are deleted before the surfaces are freed further down,
    // because they still refer to them.
    for (CVexorSprite** s : {&background_, &frame_, &banner_, &icon_, &tacticPanel_}) {
        if (*s) {
            (*s)->RemoveFromScreen();
            delete *s;
            *s = nullptr;
        }
    }
    for (auto& n : numbers_) n.Destroy();
    // A non-negative unit_ tells that Create got as far as setting up the button. The button drops
    // its state surfaces before they are freed, and unit_ is reset after this test.
    if (unit_ >= 0) {
        button_.SetStateSurfaces({}, {});
        button_.Release();
    }
    auto free = [](CVexorSurface*& s) {
        DeleteSurface(s);
        s = nullptr;
    };
    free(face_);
    free(work_);
    for (auto& s : states_) free(s);
    for (auto& s : tactic_) free(s);
    for (auto& s : iconSurfaces_) free(s);
    unit_ = -1;
    shown_ = false;
    fillTimer_ = 0;
    drawnTactic_ = -1;
    highlighted_ = false;
}

// The offsets here repeat those in Create and must change together with them. Sprites take
// absolute positions, while the button and the numbers take positions relative to the owner.
void BtlUnitCard::PlaceAll() {
    const VxPoint o = owner_ ? owner_->GetAbsolutePosition() : VxPoint{};
    if (background_) background_->SetDestRect({o.x + x_, o.y + y_, kCardW, kCardH});
    if (frame_) frame_->SetDestRect({o.x + x_ + 35, o.y + y_, 21, 21});
    if (banner_) banner_->SetDestRect({o.x + x_, o.y + y_, 10, 28});
    if (icon_) icon_->SetDestRect({o.x + x_ + 36, o.y + y_ + 1, kCardIconSide, kCardIconSide});
    if (tacticPanel_) tacticPanel_->SetDestRect({o.x + x_ - 4, o.y + y_ + 67, kCardTacticW, kCardTacticH});
    button_.SetRect({x_ + 4, y_ + 4, kCardFaceW, kCardFaceH});
    numbers_[0].SetPosition(x_ + 3, y_ + kNumberRow);
    numbers_[1].SetPosition(x_ + 23, y_ + kNumberRow);
}

void BtlUnitCard::Move(int32_t x, int32_t y) {
    if (unit_ < 0) return;
    x_ = x;
    y_ = y;
    PlaceAll();
}

// A card takes the eight priorities base to base + 7, so overlapping cards need bases at least 8
// apart to keep their layers from mixing.
void BtlUnitCard::SetPriorityBase(int32_t base) {
    if (unit_ < 0) return;
    // The plate first, then the button, frame, banner, icon, tactic panel and numbers.
    if (background_) background_->SetPriority(base);
    button_.SetPriority(base + 1);
    if (CVexorSprite* s = button_.Sprite()) s->SetPriority(base + 1);
    if (frame_) frame_->SetPriority(base + 2);
    if (banner_) banner_->SetPriority(base + 3);
    if (icon_) icon_->SetPriority(base + 4);
    if (tacticPanel_) tacticPanel_->SetPriority(base + 5);
    numbers_[0].SetPriority(base + 6);
    numbers_[1].SetPriority(base + 7);
}

void BtlUnitCard::Show(bool visible) {
    if (unit_ < 0) return;
    for (CVexorSprite* s : {background_, frame_, banner_, icon_})
        if (s) s->SetVisible(visible);
    if (tacticPanel_) tacticPanel_->SetVisible(visible);
    button_.SetVisible(visible);
    numbers_[0].SetShown(visible && numbers_[0].IsCreated());
    // The second number stays off here even when the card is shown; Update turns it on if the
    // unit's values call for it.
    numbers_[1].SetShown(false);
    // Update combines its own visibility choices with this flag, so a hidden card's frame and
    // numbers stay hidden while it goes on being updated.
    shown_ = visible;
}

// Takes away just the button and the tactic panel. The plate, frame, banner, icon and numbers stay
// as they are, and so does shown_.
void BtlUnitCard::Hide() {
    if (unit_ < 0) return;
    button_.SetVisible(false);
    if (tacticPanel_) tacticPanel_->SetVisible(false);
}

void BtlUnitCard::ShowTacticPicture(int32_t i) {
    // Asking for the picture already shown costs nothing. New content in that same picture reaches
    // the screen through the Invalidate in DrawTactic and FillTactic instead.
    if (!tacticPanel_ || i == tacticShown_) return;
    tacticShown_ = i;
    tacticPanel_->SetSurface(tactic_[static_cast<size_t>(i)]);
    tacticPanel_->SetSourceRect({0, 0, kCardTacticW, kCardTacticH});
    tacticPanel_->Invalidate();
}

// Paints all six pictures at once, so a later change of state only swaps surfaces. It also wipes
// the filling picture back to having no icon, which is how a new fill starts.
void BtlUnitCard::DrawTactic(int32_t tacticId, int32_t tacticWord) {
    if (unit_ < 0 || !tacticPanel_) return;
    VxRect sheetRect{};
    CVexorSurface* sheet = GetImageSurface(kTacticIconSheet, &sheetRect);
    VxRect cell{};
    const bool hasIcon = TacticIconCell(tacticId, cell);
    const TacticLevelDigits level = LevelDigits(tacticWord);
    // Six states share four background images: states 2 and 3 use the third, states 4 and 5 the
    // fourth.
    static constexpr int32_t kPicture[kButtonStates] = {0, 1, 2, 2, 3, 3};
    for (int32_t i = 0; i < kButtonStates; ++i) {
        CVexorSurface* s = tactic_[static_cast<size_t>(i)];
        if (!s) continue;
        s->Clear();
        VxRect r{};
        if (CVexorSurface* pic = GetImageSurface(kCardTacticFirst + kPicture[i], &r))
            s->Copy(pic, {r.x, r.y, std::min(r.w, kCardTacticW), std::min(r.h, kCardTacticH)}, 0, 0);
        else
            s->FillRect({0, 0, kCardTacticW, kCardTacticH}, 0xFF302820u, 0);
        // The filling picture starts without its icon: the fill brings it in.
        if (hasIcon && sheet && i != kTacticShownFilling) {
            // The unusable pictures darken the icon to a quarter.
            const uint32_t colour = i >= 4 ? 0x40101111u : kNeutral;
            s->Blit(sheet, {12, 4, kTacticIconW, kTacticIconH},
                    {sheetRect.x + cell.x, sheetRect.y + cell.y, kTacticIconW, kTacticIconH}, 255, colour,
                    ScaleMode::OneToOne, BlitOp::Blend);
        }
        if (tacticId >= 0)
            for (int32_t k = 0; k < level.count; ++k)
                DrawLevelDigit(*s, level.x[static_cast<size_t>(k)], kCardLevelRow + 10, level.digit[static_cast<size_t>(k)]);
        MarkSurfaceWritten(*s);
    }
    // Update's idle branch compares this with the unit's tactic and so repaints when the tactic
    // changes, not on every frame.
    drawnTactic_ = tacticId;
    tacticPanel_->Invalidate();
}

void BtlUnitCard::FillTactic(int32_t tacticId, uint8_t alpha) {
    if (unit_ < 0 || !tacticPanel_ || !work_) return;
    VxRect cell{}, sheetRect{};
    CVexorSurface* sheet = GetImageSurface(kTacticIconSheet, &sheetRect);
    work_->Clear();
    if (TacticIconCell(tacticId, cell) && sheet)
        work_->Copy(sheet, {sheetRect.x + cell.x, sheetRect.y + cell.y, kTacticIconW, kTacticIconH}, 12, 4);
    MarkSurfaceWritten(*work_);
    CVexorSurface* target = tactic_[kTacticShownFilling];
    if (!target) return;
    const BlitRect whole{0, 0, kCardTacticW, kCardTacticH};
    // The icon is blended over the result of earlier calls, so it builds up step by step: two
    // calls at alpha 128 leave it at about three quarters. DrawTactic resets the picture.
    target->Blit(work_, whole, whole, alpha, kNeutral, ScaleMode::OneToOne, BlitOp::Blend);
    MarkSurfaceWritten(*target);
    tacticPanel_->Invalidate();
}

void BtlUnitCard::SetFaceColour(uint32_t colour) {
    faceColour_ = colour;
    if (CVexorSprite* s = button_.Sprite()) s->SetColour(colour);
}

void BtlUnitCard::DrawFaceShade(int32_t rows) {
    // The value is stored before the early returns, so Update does not ask again for the same row
    // count when nothing could be drawn.
    unshaded_ = rows;
    if (rows < 0) return;
    // The face's lower part stays clear; the rows above it darken as the wait runs.
    CVexorSurface* s = states_[0];
    if (!s || !face_) return;
    // The clean face is copied in first, because shading the already shaded picture would darken
    // it further at each step. With rows at 20, the lowest 20 rows stay clear and the kCardFaceH -
    // 20 above them are covered.
    s->Copy(face_, {0, 0, kCardFaceW, kCardFaceH}, 0, 0);
    s->FillRect({0, 0, kCardFaceW, kCardFaceH - rows}, 0xA0000000u, 1);
    MarkSurfaceWritten(*s);
    button_.Refresh();
}

bool BtlUnitCard::Update(const CardUnit& u, const CardScene& scene) {
    // A card that is empty or belongs to another unit changes nothing and answers true, so the
    // caller leaves the unit's flag alone.
    if (unit_ < 0 || u.unit != unit_) return true;
    bool keepReady = true;
    // 1. The tactic of a player's unit fills while it can be used.
    if (IsCardOfPlayerUnit(*this, u, scene.playerCommands)) {
        if (scene.tacticsForbidden || !scene.canUseTactic) {
            keepReady = false;
            highlighted_ = false;
            // Losing the tactic drops the progress made, so the fill starts from zero once the
            // tactic can be used again.
            fillTimer_ = 0;
            ShowTacticPicture(kTacticShownIdle);
            if (drawnTactic_ != u.tacticId) DrawTactic(u.tacticId, u.tacticWord);
        } else {
            highlighted_ = true;
            // The timer's old value is kept because AdvanceTacticFill moves the timer.
            const int32_t before = fillTimer_;
            switch (AdvanceTacticFill(fillTimer_, scene.frameMs)) {
                case TacticFillStep::DrawPlain:
                    DrawTactic(u.tacticId, u.tacticWord);
                    // On the frame where the timer leaves zero, the freshly painted picture gets
                    // its first share of the icon at once instead of a frame later.
                    if (before == 0 && fillTimer_ > 0) FillTactic(u.tacticId, CardFillAlpha(fillTimer_));
                    ShowTacticPicture(kTacticShownFilling);
                    break;
                case TacticFillStep::Fill:
                    FillTactic(u.tacticId, CardFillAlpha(fillTimer_));
                    ShowTacticPicture(kTacticShownFilling);
                    break;
                case TacticFillStep::DrawDone:
                    DrawTactic(u.tacticId, u.tacticWord);
                    ShowTacticPicture(kTacticShownReady);
                    break;
                case TacticFillStep::Idle:
                    break;
            }
        }
        if (CVexorSprite* s = button_.Sprite()) s->SetAlpha(255);
    }

    // 2-3. The frame, the numbers and the face by what the player sees.
    uint32_t faceColour = kNeutral;
    if (scene.visible) {
        if (frame_) frame_->SetVisible(shown_);
        numbers_[0].SetTint(CardNumberTint(u.firstFlag, u.secondFlag));
        // This branch serves a battle in which the player commands nobody, and the player's own
        // cards. The branches after it serve other units' cards while the player commands: one in
        // reserve turns grey without numbers, and any other loses its button but keeps its
        // numbers.
        if (!scene.playerCommands || HasTacticPanel()) {
            if (u.orderKind == kOrderReserve) {
                button_.SetVisible(shown_);
                // A reserve card can be pressed and dragged only while its side's reserve count is
                // above 0.
                button_.SetEnabled(scene.reserve > 0);
            }
            if (u.orderKind != kOrderReserve) {
                const CardNumbers n = CardNumbersFor(u.troops, u.morale);
                numbers_[0].SetShown(shown_ && n.first);
                numbers_[1].SetShown(shown_ && n.second);
                if (n.first) numbers_[0].SetNumber(n.firstValue);
                if (n.second) numbers_[1].SetNumber(n.secondValue);
            }
        } else if (u.orderKind == kOrderReserve) {
            numbers_[0].SetShown(false);
            numbers_[1].SetShown(false);
            faceColour = kGreyFace;
        } else {
            button_.SetVisible(false);
            const CardNumbers n = CardNumbersFor(u.troops, u.morale);
            numbers_[0].SetShown(shown_ && n.first);
            numbers_[1].SetShown(shown_ && n.second);
            if (n.first) numbers_[0].SetNumber(n.firstValue);
            if (n.second) numbers_[1].SetNumber(n.secondValue);
        }
    } else {
        numbers_[0].SetShown(false);
        numbers_[1].SetShown(false);
        if (frame_) frame_->SetVisible(false);
        faceColour = kGreyFace;
    }
    // 4. A flagged card blinks with the arc.
    if (u.blink) faceColour = CardBlinkColour(scene.arcValue);
    // The colour is chosen anew on each update, starting from neutral, so grey or a blink ends by
    // itself when its cause does. The blink is tested last and therefore wins over grey.
    SetFaceColour(faceColour);

    // 5. The second troop icon while the switch is set.
    const int32_t icon = scene.troopIconSwitch ? 1 : 0;
    // iconShown_ changes only along with a real swap, so while an icon surface is absent the old
    // icon stays.
    if (icon_ && icon != iconShown_ && iconSurfaces_[static_cast<size_t>(icon)]) {
        iconShown_ = icon;
        icon_->SetSurface(iconSurfaces_[static_cast<size_t>(icon)]);
        icon_->SetSourceRect({0, 0, kCardIconSide, kCardIconSide});
        icon_->Invalidate();
    }

    // 6. A withdrawing unit's face darkens from the top as its wait runs.
    if (u.orderKind == kOrderWithdraw && HasTacticPanel()) {
        const int32_t rows = WithdrawalUnshadedRows(u.withdrawalWait, scene.withdrawalSpan);
        // The face is redrawn when the number of clear rows changes, not for each small step of
        // the wait.
        if (rows != unshaded_) DrawFaceShade(rows);
    } else if (unshaded_ >= 0) {
        // A value of -1 means no shade is drawn. The state pictures are repainted once when the
        // unit stops withdrawing, which brings the clear face back.
        unshaded_ = -1;
        PaintButtonStates();
    }
    return keepReady;
}

bool IsCardOfPlayerUnit(const BtlUnitCard& card, const CardUnit& unit, bool playerCommands) {
    // The unit numbers must match too, so a card is never animated with the tactic of a different
    // unit.
    return playerCommands && card.HasTacticPanel() && unit.playerSlot && card.Unit() == unit.unit;
}

}  // namespace battle::screen
