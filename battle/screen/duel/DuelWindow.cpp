/*
 * Builds the duel window and runs the player's choice of a play in it. Build makes controls,
 * sprites and gauges in that order, and a failed step leaves built_ false, which turns StartRound,
 * UpdateCountdown and OnEvent into no-ops. In each round StartRound loads hands and moves, OnEvent
 * edits play_, the caller reads it through ReadChoice, and EndChoice clears it for the next round.
 * Data arrives indexed by side but is mostly shown by role, where role 0 is the left row and
 * sideA_ and sideB_ translate between the two. Release undoes everything once and also runs from
 * the destructor.
 */
#include "battle/screen/duel/DuelWindow.h"

#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/Windows.h"
#include "battle/screen/duel/SimpleDuelScene.h"
#include "graphics/sprite/EffectAnime.h"

#include <algorithm>
#include <cstdio>

#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "platform/Window.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace battle::screen {

namespace {

const char kNoPower[] = "\x92\x65\x95\xd4";  // 弾返
constexpr uint32_t kStandInColour = 0xFF604830u;
constexpr uint32_t kDuelCaptionColour = 0xFFF4EEDCu;
constexpr uint32_t kDuelCaptionDimColour = 0xFFC8C4B8u;
constexpr uint32_t kStandInEdge = 0xFFC0A070u;
int32_t g_helpsShown = 0;

// Accepts null, so callers can pass the result of OwnSurface() without testing it first.
void DrawStandIn(CVexorSurface* s) {
    if (!s) return;
    const int32_t w = s->width, h = s->height;
    s->FillRect({0, 0, w, h}, kStandInColour, 0);
    // The far edges sit at w - 1 and h - 1: on a 60 x 76 card that is column 59 and row 75, the
    // last ones inside the surface.
    for (const VxRect& e : {VxRect{0, 0, w, 1}, VxRect{0, h - 1, w, 1}, VxRect{0, 0, 1, h}, VxRect{w - 1, 0, 1, h}})
        s->FillRect(e, kStandInEdge, 0);
    MarkSurfaceWritten(*s);
}

}  // namespace

// Callers multiply a strength by this before ShownPowerText. With a strikeFactor of 3, a sum of 40
// shows as 120 for strike, as kNoPower for counter (40 * 0) and as 40 for any other value,
// including kNoCard.
int32_t GetShownMoveMultiplier(uint8_t special, int32_t strikeFactor) {
    if (special == kSpecialStrike) return strikeFactor;
    if (special == kSpecialCounter) return 0;
    return 1;
}

std::string ShownPowerText(int32_t power) {
    if (power <= 0) return kNoPower;
    // Sixteen bytes hold any 32-bit number, which needs at most ten digits, a sign and the
    // terminator.
    char b[16];
    std::snprintf(b, sizeof b, "%d", power);
    return b;
}

// With counter chosen only own matters; back and plainChoice are ignored. Otherwise own 1 gives
// kMarkWin, or kMarkLose for a plain choice, while own 0 gives kMarkWinBack when back is 1 and
// kMarkTie when back is 0.
int32_t GetAffinityMarkImage(int32_t own, int32_t back, bool counterChosen, bool plainChoice) {
    if (counterChosen) return own <= 0 ? kMarkLose : kMarkWinBack;
    if (own <= 0) return back > 0 ? kMarkWinBack : kMarkTie;
    return plainChoice ? kMarkLose : kMarkWin;
}

// ---- card buttons ----------------------------------------------------------------------------

void CDuelCardButton::SetCardImages(int32_t base) {
    // Four consecutive pictures serve six states: base 1181 gives 1181, 1182, 1183, 1183, 1184,
    // 1184.
    const std::array<int32_t, kButtonStates> ids{base, base + 1, base + 2, base + 2, base + 3, base + 3};
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* b = base_[static_cast<size_t>(n)];
        imageIds_[static_cast<size_t>(n)] = -1;
        if (!b) continue;
        b->Clear();
        baseKey_[static_cast<size_t>(n)] = ids[static_cast<size_t>(n)];
        VxRect r;
        // The found picture is scaled to the whole button, so its own size need not match. r holds
        // a source rectangle only when a picture was found.
        if (CVexorSurface* pic = FindWidgetImage(ids[static_cast<size_t>(n)], &r))
            StretchImage(b, {0, 0, b->width, b->height}, pic, r, BlitOp::Copy);
        else
            DrawStandIn(b);
        MarkSurfaceWritten(*b);
    }
    Redraw();
}

// Works like SetCardImages but puts the same picture in every state, so hovering, pressing or
// disabling the button no longer changes its look.
void CDuelCardButton::SetAllStates(int32_t image) {
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* b = base_[static_cast<size_t>(n)];
        imageIds_[static_cast<size_t>(n)] = -1;
        if (!b) continue;
        b->Clear();
        baseKey_[static_cast<size_t>(n)] = image;
        VxRect r;
        if (CVexorSurface* pic = FindWidgetImage(image, &r))
            StretchImage(b, {0, 0, b->width, b->height}, pic, r, BlitOp::Copy);
        else
            DrawStandIn(b);
        MarkSurfaceWritten(*b);
    }
    Redraw();
}

// ---- building --------------------------------------------------------------------------------

CDuelWindow::CDuelWindow(const DuelWindowSetup& setup) : setup_(setup) {
    // The table is copied into the window, so later affinity lookups don't go through the caller's
    // pointer. Without a table cardTable_ keeps its zero-initialised value.
    if (setup.cards) cardTable_ = *setup.cards;
}

// Harmless after an explicit Release, because released_ makes the second call return at once.
CDuelWindow::~CDuelWindow() { Release(); }

VxPoint CDuelWindow::Origin() const { return GetAbsolutePosition(); }

void CDuelWindow::PlacePicture(CImageSprite& s, int32_t image, int32_t priority, const VxRect& local) {
    const VxPoint o = Origin();
    const VxPoint at{o.x + local.x, o.y + local.y};
    if (image >= 0 && s.SetImage(at, priority, image, this, Allocator())) {
        s.SetRect({at.x, at.y, local.w, local.h});
    } else if (s.CreateSurface(Allocator(), at, priority, {local.w, local.h}, this, true)) {
        // An own surface: a picture the window draws, or a stand-in for a missing one.
        if (image >= 0) DrawStandIn(s.OwnSurface());
    }
    // Sprites start hidden, so whoever needs one must show it, as ShowDuelHelpOnce does with
    // help_.
    s.SetVisible(false);
    s.AddToCurrentScreen();
}

bool CDuelWindow::Build() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return false;
    // The mask keeps sideA_ at 0 or 1, so both sides are valid indexes. With sideA 1, sideB_
    // becomes 0 and the left row shows the data at index 1.
    sideA_ = setup_.sideA & 1;
    sideB_ = 1 - sideA_;
    uiRound_ = 0;
    // Must come before the controls, sprites and gauges, which are all created with Allocator().
    SetAllocator(&zngl::SystemAllocator());
    // On a 1280 x 720 display the window's corner lands at (128, 72).
    const VxRect rect{(d->Width() - kDuelWindowW) / 2, (d->Height() - kDuelWindowH) / 2, kDuelWindowW, kDuelWindowH};
    InitViewInParent(this, kDuelWindowId, kDuelWindowPriority, nullptr, rect);
    SetRect(rect);
    Open();
    open_ = true;
    // Remembers which loads returned 1, so that Release gives back just those sets.
    for (std::size_t i = 0; i < kDuelWindowSets.size(); ++i) setsHeld_[i] = LoadImageSet(kDuelWindowSets[i]) == 1;
    // The chain stops at the first failure, leaving the later parts uncreated.
    built_ = CreateControls() && CreateSprites() && CreateGauges();
    return built_;
}

// Each Create stands to the left of "&& ok", so one failure does not short-circuit the creation of
// the remaining buttons; it only makes the final result false.
bool CDuelWindow::CreateControls() {
    zngl::IMemoryAllocator* a = Allocator();
    bool ok = true;
    for (int32_t role = 0; role < 2; ++role)
        for (int32_t slot = 0; slot < kDuelHandSize; ++slot) {
            CDuelCardButton& b = CardButton(role, slot);
            // Slot 4 of side A starts at 113 + 60 * 4 = 353, and slot 2 of side B at 611 + 120 =
            // 731.
            const int32_t x = (role == 0 ? kDuelCardRectA.x : kDuelCardBX) + kDuelCardStep * slot;
            ok = b.Create(this, (role == 0 ? kDuelCardIdA : kDuelCardIdB) + slot, kDuelCardPriority,
                          {x, kDuelCardRectA.y, kDuelCardRectA.w, kDuelCardRectA.h}, a) && ok;
            // A latched button keeps its on state between clicks; OnCardClick reads it through
            // IsOn() to tell adding a card from taking it back.
            b.SetFlags(kViewLatched, true);
            // Light captions read on every kind's colour.
            b.SetTextColours({kDuelCaptionColour, kDuelCaptionColour, kDuelCaptionColour, kDuelCaptionColour,
                              kDuelCaptionDimColour, kDuelCaptionDimColour});
            // Only a first skin: ShowHands sets the pictures of the real kind before it shows the
            // button.
            b.SetCardImages(kDuelCardImage[0]);
            b.SetVisible(false);
        }
    controlSetHeld_ = LoadImageSet(kDuelControlSet) == 1;
    ok = confirm_.Create(this, kDuelConfirmId, kDuelControlPriority, kDuelConfirmRect, a) && ok;
    confirm_.SetCardImages(kDuelConfirmSkin);
    confirm_.SetEnabled(false);
    confirm_.SetVisible(false);
    for (int32_t role = 0; role < 2; ++role)
        for (int32_t m = 0; m < 2; ++m) {
            CVexorButton& b = MoveButton(role, m);
            const VxPoint p = kDuelMovePlace[Idx(role)][Idx(m)];
            // Both roles use the same two ids. That works because side B's buttons have their
            // input turned off, so OnEvent can take such an id as side A's. The ids are
            // consecutive, which lets OnEvent subtract kDuelStrikeId to get move 0 or 1.
            InitViewInParent(&b, m == 0 ? kDuelStrikeId : kDuelCounterId, kDuelControlPriority, this,
                             {p.x, p.y, kDuelMoveW, kDuelMoveH});
            b.SetFlags(kViewLatched, true);
            const int32_t base = kDuelMoveImage[Idx(m)];
            // Side A: normal, hover, pressed, disabled (the automatic-play look with the computer
            // playing); side B: every state the inactive look.
            const bool own = role == 0 && !setup_.autoPlay;
            // For strike (base 3911) the player gets 3911, 3912, 3913, 3913, 3914, 3914, and
            // automatic play gets 3915, 3915, 3913, 3913, 3916, 3916.
            if (role == 0)
                b.SetImages(own ? std::array<int32_t, kButtonStates>{base, base + 1, base + 2, base + 2, base + 3, base + 3}
                                : std::array<int32_t, kButtonStates>{base + 4, base + 4, base + 2, base + 2, base + 5, base + 5});
            else
                b.SetImages({base + 4, base + 4, base + 4, base + 4, base + 4, base + 4});
            b.SetEnabled(false);
            b.SetVisible(false);
            // Side B's buttons only show; they never take a click.
            if (role == 1) b.SetInputEnabled(false);
        }
    return ok;
}

// Lays out the table rows first, because the portraits, frames and name plates are then drawn into
// surfaces those rows created. A missing surface is fatal only from kLayFaceA on, the rows that
// are drawn into rather than loaded; the sprites placed after the table are not checked.
bool CDuelWindow::CreateSprites() {
    for (int32_t i = 0; i < kDuelLayoutCount; ++i) {
        const DuelLayoutRow& row = kDuelLayout[Idx(i)];
        int32_t image = row.image;
        if (i == kLayLowerA && setup_.online && !setup_.autoPlay) image = kDuelLowerAOnline;
        if (i == kLayMovie) {
            // The movie area is a surface of its own: its still and result pictures are
            // picture resources chosen by the leaders' pair, drawn in by the presentation.
            const auto& la = setup_.leader[Idx(sideA_)];
            const auto& lb = setup_.leader[Idx(sideB_)];
            // The pair is taken in role order, the left leader first, not in the order of the
            // setup's sides.
            pairIndex_ = GetDuelistPairIndex(la.officer >= 0, la.sex, lb.officer >= 0, lb.sex);
            image = -1;
        }
        PlacePicture(layout_[Idx(i)], image, row.priority, row.rect);
        // The still is drawn into the movie sprite's own surface, so it has to follow
        // PlacePicture.
        if (i == kLayMovie) ShowStill(DuelPairPictureId(pairIndex_, kPairStill));
        if (i >= kLayFaceA && !layout_[Idx(i)].Surface()) return false;
    }
    // The leaders' faces, scaled into the portraits; a plain plate without one.
    for (int32_t role = 0; role < 2; ++role) {
        CVexorSurface* portrait = layout_[Idx(kLayFaceA + role)].OwnSurface();
        const DuelLeaderShown& l = setup_.leader[Idx(role == 0 ? sideA_ : sideB_)];
        FacePicture face;
        // A negative face id, a failed load and a picture without a surface all end in the plain
        // plate.
        if (portrait && l.face >= 0 && LoadFacePicture(l.face, 0, &face) && face.surface) {
            StretchImage(portrait, {0, 0, portrait->width, portrait->height}, face.surface, face.rect, BlitOp::Copy);
            MarkSurfaceWritten(*portrait);
        } else {
            DrawStandIn(portrait);
        }
    }
    // The frames' pictures are held while the frames are composed.
    const bool plateFrames = LoadImageSet(kDuelPlateFrameSet) == 1;
    const bool movieFrames = LoadImageSet(kDuelMovieFrameSet) == 1;
    for (int32_t f = 0; f < 2; ++f) {
        CVexorSurface* frame = layout_[Idx(kLayPlateFrameA + f)].OwnSurface();
        if (frame) BuildFramedSurface(kDuelPlateFrameFirst, kDuelPlateFrameFirst + 8, &frame, {0, 0, frame->width, frame->height},
                                      FrameLayout::Auto, Allocator());
    }
    if (CVexorSurface* frame = layout_[kLayMovieFrame].OwnSurface())
        BuildFramedSurface(kDuelMovieFrameFirst, kDuelMovieFrameFirst + 8, &frame, {0, 0, frame->width, frame->height},
                           FrameLayout::Auto, Allocator());
    // The composed frames live in the sprites' own surfaces, so both sets can go now, the last one
    // loaded first and each only if its load returned 1.
    if (movieFrames) ReleaseImageSet(kDuelMovieFrameSet);
    if (plateFrames) ReleaseImageSet(kDuelPlateFrameSet);
    // kMarkWin is just a starting picture; ShowAffinityMarks picks the real one before showing a
    // mark. A 40 pixel mark is centred on a 60 pixel card by starting 10 pixels in, at 621 against
    // 611.
    for (int32_t i = 0; i < kDuelHandSize; ++i)
        PlacePicture(marks_[Idx(i)], kMarkWin, kDuelMarkPriority, {kDuelMarkX + kDuelCardStep * i, kDuelMarkY, kDuelMarkSize, kDuelMarkSize});
    for (int32_t role = 0; role < 2; ++role)
        for (int32_t k = 0; k < 3; ++k) {
            const VxRect r{kDuelLampX[Idx(role)][Idx(k)], kDuelLampY, kDuelLampSize, kDuelLampSize};
            // The base and lit lamps share one rectangle; the lit one has the higher priority and
            // so covers its base when shown.
            PlacePicture(baseLamps_[Idx(role)][Idx(k)], kDuelLampBaseImage[Idx(k)], 0x30002, r);
            PlacePicture(litLamps_[Idx(role)][Idx(k)], kDuelLampLitImage[Idx(k)], 0x30003, r);
        }
    for (std::size_t i = 0; i < longTicks_.size(); ++i)
        PlacePicture(longTicks_[i], kDuelLongTick, kDuelTickPriority, {kDuelLongTickX[i], kDuelTickY, 4, 12});
    // The bar spans 640 pixels for 200 life, so ticks stand 32 pixels apart, one per 10 life. The
    // step at x 512, life 100, has no tick because the centre mark covers that place.
    for (std::size_t i = 0; i < shortTicks_.size(); ++i)
        PlacePicture(shortTicks_[i], kDuelShortTick, kDuelTickPriority, {kDuelShortTickX[i], kDuelTickY, 4, 12});
    for (int32_t m = 0; m < 2; ++m) {
        const VxPoint p = kDuelMovePlace[1][Idx(m)];
        PlacePicture(movePlaces_[Idx(m)], kDuelMovePlaceImage[Idx(m)], 0x30004, {p.x, p.y, kDuelMoveW, kDuelMoveH});
    }
    DrawNamePlate(0);
    DrawNamePlate(1);
    return true;
}

// Gauge 0 is the life bar, gauge 1 its background one priority below, and gauge 2 the countdown.
// The countdown's range is at least 1 even when no choosing time is set, which avoids an empty
// range.
bool CDuelWindow::CreateGauges() {
    if (!gauges_[0].Init(kDuelLifeImage, kDuelLifeRect.w, kDuelLifeRect.w, kDuelLifeMaxShown, 0x30003, this, Allocator(),
                         kDuelLifeRect.x, kDuelLifeRect.y))
        return false;
    if (!gauges_[1].Init(kDuelLifeBackImage, kDuelLifeRect.w, kDuelLifeRect.w, kDuelLifeMaxShown, 0x30002, this, Allocator(),
                         kDuelLifeRect.x, kDuelLifeRect.y))
        return false;
    if (!gauges_[2].Init(kDuelCountdownImage, kDuelCountdownRect.w, kDuelCountdownRect.w, std::max(1, setup_.choosingTimeMs),
                         0x30002, this, Allocator(), kDuelCountdownRect.x, kDuelCountdownRect.y))
        return false;
    // Half of the 200 point range, so the bar begins filled to the middle, while its background is
    // filled completely.
    gauges_[0].SetValue(100);
    gauges_[1].SetValue(kDuelLifeMaxShown);
    for (TiledGauge& g : gauges_) g.SetVisible(false);
    return true;
}

// ---- the name plates and play panels ------------------------------------------------------------

void CDuelWindow::DrawPlayText(CImageSprite& s, const char* text) {
    CVexorSurface* surface = s.OwnSurface();
    if (!surface) return;
    CTextArea area;
    area.InitOnSurface(surface);
    area.ApplyTextStyle(57);
    area.SetFontSize(0);
    const int w = area.MeasureText(text);
    // Centres the text: 30 pixels of text on a 64 x 76 panel start at x 17, y 30. Text wider than
    // the surface starts at 0 instead of at a negative position.
    area.DrawTextAt(std::max(0, (surface->width - w) / 2), surface->height / 2 - 8, text, 0);
    MarkSurfaceWritten(*surface);
}

void CDuelWindow::DrawNamePlate(int32_t role) {
    CImageSprite& s = layout_[Idx(kLayPlateA + role)];
    CVexorSurface* surface = s.OwnSurface();
    if (!surface) return;
    // The plate is drawn more than once, as EndChoice repeats it, so the old text has to be wiped
    // first.
    surface->Clear();
    const DuelLeaderShown& l = setup_.leader[Idx(role == 0 ? sideA_ : sideB_)];
    CTextArea area;
    area.InitOnSurface(surface);
    area.ApplyTextStyle(57);
    area.SetFontSize(0);
    const int w = area.MeasureText(l.unitName.c_str());
    area.DrawTextAt(std::max(0, (surface->width - w) / 2), 10, l.unitName.c_str(), 0);
    char war[16];
    std::snprintf(war, sizeof war, "%d", l.war);
    const int ww = area.MeasureText(war);
    area.DrawTextAt(std::max(0, (surface->width - ww) / 2), 32, war, 0);
    MarkSurfaceWritten(*surface);
}

void CDuelWindow::DrawPlayPanel(const SingleCombatPlay& play, int32_t role) {
    CImageSprite& panel = layout_[Idx(kLayPlayA + role)];
    CImageSprite& move = layout_[Idx(kLayMoveA + role)];
    // A kind above 2 means no card is chosen, and then the move stays hidden too. A move picked
    // before any card therefore appears in the panel only with the first card, as play_.special
    // keeps it meanwhile.
    if (play.kind > 2) {
        panel.SetVisible(false);
        move.SetVisible(false);
        return;
    }
    if (CVexorSurface* s = panel.OwnSurface()) {
        s->Clear();
        VxRect r;
        // Kind 1 uses picture 1186 + 4 = 1190.
        if (CVexorSurface* pic = FindWidgetImage(kDuelCardImage[play.kind] + 4, &r))
            StretchImage(s, {0, 0, s->width, s->height}, pic, r, BlitOp::Copy);
        else
            DrawStandIn(s);
        // DrawPlayText also marks the surface as written, which covers the picture stretched in
        // just above.
        DrawPlayText(panel, ShownPowerText(SumPlayStrength(play) * GetShownMoveMultiplier(play.special, setup_.strikeFactor)).c_str());
    }
    panel.SetVisible(true);
    // A special above kSpecialCounter, such as kNoCard, stands for no move and would index past
    // kDuelMoveImage.
    if (play.special <= kSpecialCounter) {
        if (CVexorSurface* s = move.OwnSurface()) {
            s->Clear();
            VxRect r;
            if (CVexorSurface* pic = FindWidgetImage(kDuelMoveImage[play.special] + 4, &r))
                StretchImage(s, {0, 0, s->width, s->height}, pic, r, BlitOp::Copy);
            else
                DrawStandIn(s);
            MarkSurfaceWritten(*s);
        }
        move.SetVisible(true);
    } else {
        move.SetVisible(false);
    }
}

// ---- rounds and the choice ----------------------------------------------------------------------

void CDuelWindow::StartRound(const std::array<DuelHand, 2>& hands, const std::array<int32_t, 2>& handCount,
                             const std::array<std::array<int32_t, 2>, 2>& special,
                             const std::array<std::array<int32_t, 3>, 2>& kindUsed) {
    if (!built_) return;
    // By role: side A's row on the left.
    std::array<DuelHand, 2> byRole{hands[Idx(sideA_)], hands[Idx(sideB_)]};
    for (int32_t role = 0; role < 2; ++role) {
        const int32_t n = handCount[Idx(role == 0 ? sideA_ : sideB_)];
        // Blanks the slots past the count, so stale cards in the caller's array are not taken
        // over: a count of 3 resets slots 3 and up. The max keeps a negative count from indexing
        // below 0.
        for (int32_t i = std::max(0, n); i < kDuelHandSize; ++i) byRole[Idx(role)][Idx(i)] = DuelCard{};
    }
    // Kept in the caller's side order, unlike the hands and moves, which are turned into role
    // order here.
    kindUsed_ = kindUsed;
    ShowHands(byRole, true);
    ShowMoveButtons({special[Idx(sideA_)], special[Idx(sideB_)]});
    ShowRoundNumber();
    // The movie's clash scenes run while the player chooses.
    if (movie_) movie_->PlayScene(kSegRoundStart);
    // May block: it runs its own frame loop until the help is closed, so the lamps are updated
    // only after that. The movie scene is started first so that the help can pause it.
    ShowDuelHelpOnce();
    UpdateKindLamps(false);
}

void CDuelWindow::ShowHands(const std::array<DuelHand, 2>& hands, bool choosing) {
    // The click, hover and mark code reads this copy, so it must match the buttons on show.
    handCopy_ = hands;
    for (int32_t role = 0; role < 2; ++role)
        for (int32_t slot = 0; slot < kDuelHandSize; ++slot) {
            CDuelCardButton& b = CardButton(role, slot);
            const DuelCard& c = hands[Idx(role)][Idx(slot)];
            // Cleared before the kind test so that hidden buttons are reset too. A button left on
            // from the last round would take the next click as removing a card.
            b.SetFlags(kViewChecked, false);
            if (c.kind < 0 || c.kind > 2) {
                b.SetVisible(false);
                b.SetEnabled(false);
                continue;
            }
            b.SetCardImages(kDuelCardImage[Idx(c.kind)]);
            b.SetText(role == 0 && c.strength < 1 ? kNoPower : ShownPowerText(c.strength).c_str());
            b.SetVisible(true);
            // When not choosing, the enabled state is left as it was rather than switched off.
            if (choosing) b.SetEnabled(role == 0 && !setup_.autoPlay);
            b.Refresh();
        }
}

void CDuelWindow::ShowMoveButtons(const std::array<std::array<int32_t, 2>, 2>& special) {
    // A move of the player's that became available since the last round start sounds once.
    bool gained = false;
    // Compares with the moves of the previous call; lastSpecial_ starts at zero, so moves
    // available in the first round count as gained. Gaining both at once plays one sound but two
    // flashes.
    for (int32_t m = 0; m < 2; ++m) gained = gained || (special[0][Idx(m)] != 0 && lastSpecial_[0][Idx(m)] == 0);
    if (gained && !setup_.autoPlay) PlaySound(kDuelMoveGainedSound);
    // Each of them flashes over its button.
    for (int32_t m = 0; m < 2 && !setup_.autoPlay; ++m)
        if (special[0][Idx(m)] != 0 && lastSpecial_[0][Idx(m)] == 0) {
            const VxRect r = MoveButton(0, m).GetAbsoluteRect();
            // Set before the effect starts, and two above the buttons so that the flash lies over
            // them.
            SetEffectAnimePriority(kDuelControlPriority + 2);
            PlayEffectAnime(kEffectMoveReady, {r.x + r.w / 2, r.y + r.h / 2});
        }
    for (int32_t m = 0; m < 2; ++m) {
        CVexorButton& own = MoveButton(0, m);
        const bool has = special[0][Idx(m)] != 0;
        own.SetVisible(true);
        // EndChoice clears the chosen move but not the button's checked look, so that is undone
        // here for the new round.
        own.SetFlags(kViewChecked, false);
        own.SetEnabled(has && !setup_.autoPlay);
        own.Refresh();
        // Side B's button appears only while its move is available, whereas side A's always shows
        // and is merely disabled.
        CVexorButton& other = MoveButton(1, m);
        other.SetVisible(special[1][Idx(m)] != 0);
    }
    // Stored last, since both the sound and the flashes above need the previous values.
    lastSpecial_ = special;
}

void CDuelWindow::ShowRoundNumber() {
    CImageSprite& s = layout_[kLayRoundNumber];
    // Round index 2 shows picture 1213 + 2 = 1215. The clamp holds the last round's picture should
    // the counter run further.
    const int32_t image = kDuelLayout[kLayRoundNumber].image + std::clamp(uiRound_, 0, kDuelRounds - 1);
    if (!s.OwnSurface()) s.ChangeImage(image);
}

int32_t CDuelWindow::HelpsShown() { return g_helpsShown; }
void CDuelWindow::ResetHelpShown() { g_helpsShown = 0; }

void CDuelWindow::ShowDuelHelpOnce() {
    // The count is raised before the help opens, so a help cut short by quitting is still counted.
    if (!setup_.tipsOn || setup_.online || g_helpsShown > 0 || quitting_) return;
    ++g_helpsShown;
    // The movie holds hidden while the help stands.
    if (movie_) movie_->Pause();
    // The help picture stands centred on the display over a darkened screen, with a
    // notice window whose close button ends the wait.
    const CVexorDisplayManager* d = GetDisplayManager();
    const VxPoint o = GetAbsolutePosition();  // the picture is placed in the window's coordinates
    const int32_t dw = d ? d->Width() : kDuelWindowW, dh = d ? d->Height() : kDuelWindowH;
    // Subtracts the window's origin because PlacePicture adds it again. On a 1280 wide display the
    // picture belongs at x 250; with the window at 128, local.x is 122.
    const VxRect local{(dw - kDuelHelpW) / 2 - o.x, (dh - kDuelHelpH) / 2 - o.y, kDuelHelpW, kDuelHelpH};
    CVexorScreenEffect* dim = HelpDimEffect();
    // One priority below the help picture, so the darkening covers the window but not the help.
    if (dim) dim->Start(kDuelHelpDarkenMs, kDuelHelpPriority - 1, kDialogDimLevel, 0);
    // An image of -1 asks for an own surface, into which the next call draws the help resource.
    PlacePicture(help_, -1, kDuelHelpPriority, local);
    DrawResourcePicture(help_, kDuelHelpImage);
    help_.SetVisible(true);
    helpNotice_ = std::make_unique<CNoticeWindow>();
    const int32_t below = kDuelHelpPriority;
    if (helpNotice_->Create({o.x + local.x + kDuelHelpNoticeX, o.y + local.y + kDuelHelpNoticeY}, &below)) {
        // The notice takes the input while it waits.
        CVexorDisplayManager* display = GetDisplayManager();
        // The earlier modal view is restored after the wait. That must happen before helpNotice_
        // is reset, or the display would keep a pointer to a destroyed window.
        CView* previous = display ? display->ModalView() : nullptr;
        if (display) display->SetModalView(helpNotice_.get());
        while (!helpNotice_->Closed())
            if (StepAndWatch()) break;
        helpNotice_->Close();
        if (display) display->SetModalView(previous);
    } else {
        // Without its notice the help waits for a click anywhere.
        GetErrLog().Write("duel window: the help's notice window could not be opened\n");
        // Discards a click completed since the last poll, which would otherwise end the wait at
        // once.
        WasClicked();
        while (!WasClicked())
            if (StepAndWatch()) break;
    }
    helpNotice_.reset();
    // The darkening is lifted once no other request holds it.
    if (dim) dim->Stop(false, kDuelHelpLiftMs);
    help_.SetVisible(false);
    help_.ReleaseSurface();
    if (movie_) movie_->Resume();
}

CVexorScreenEffect* CDuelWindow::HelpDimEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* screen = d ? d->CurrentScreen() : nullptr;
    return screen ? &screen->Effect(kDuelHelpDimEffect) : nullptr;
}

void CDuelWindow::OnEvent(const ViewNotification& n) {
    if (!built_) return;
    const int32_t id = n.id;
    if (n.Is(ViewNotify::Click)) {
        if (id == kDuelConfirmId && confirm_.IsEnabled()) {
            confirmed_ = 1;
            // Locks the buttons so that the confirmed play cannot change before the caller reads
            // it.
            DisableChoice();
        } else if (id >= kDuelCardIdA && id < kDuelCardIdA + kDuelHandSize) {
            OnCardClick(id - kDuelCardIdA);
        } else if ((id == kDuelStrikeId || id == kDuelCounterId) && MoveButton(0, id - kDuelStrikeId).IsEnabled()) {
            OnMoveClick(id - kDuelStrikeId);
        }
        return;
    }
    if (n.Is(ViewNotify::MouseEnter)) {
        if (id == kDuelStrikeId || id == kDuelCounterId) {
            // Previews the marks as if this move were chosen; play_ itself is not touched.
            ShowAffinityMarks(play_.kind, static_cast<uint8_t>(id - kDuelStrikeId), -1);
        } else if (id >= kDuelCardIdA && id < kDuelCardIdA + kDuelHandSize) {
            const int32_t slot = id - kDuelCardIdA;
            // Remembered because OnCardClick and OnMoveClick redraw the marks while the pointer
            // still rests on the card.
            hoverCard_ = slot;
            const DuelCard& c = handCopy_[0][Idx(slot)];
            if (c.kind >= 0 && c.kind <= 2) ShowAffinityMarks(static_cast<uint8_t>(c.kind), play_.special, slot);
        }
    } else if (n.Is(ViewNotify::MouseLeave)) {
        hoverCard_ = -1;
        // Returns from the preview to the marks of the actual play.
        ShowAffinityMarks(play_.kind, play_.special, -1);
    }
}

void CDuelWindow::OnCardClick(int32_t slot) {
    CDuelCardButton& b = CardButton(0, slot);
    const DuelCard& c = handCopy_[0][Idx(slot)];
    if (c.kind < 0 || c.kind > 2) return;
    // The button has already toggled when the click arrives, so on means the card was just added.
    // Example: with two cards of kind 0 chosen, clicking a card of kind 1 unchecks both and leaves
    // a play of that single card; clicking it again empties the play and sets the kind back to
    // kNoCard.
    if (b.IsOn()) {
        if (play_.kind != kNoCard && play_.kind != c.kind) {
            // A card of another kind starts the play again (its move stays).
            for (int32_t i = 0; i < kDuelHandSize; ++i)
                if (i != slot) {
                    CardButton(0, i).SetFlags(kViewChecked, false);
                    CardButton(0, i).Refresh();
                }
            // kNoCard marks an unused strength entry, so this empties the play before the new card
            // goes in.
            play_.strength.fill(kNoCard);
        }
        play_.kind = static_cast<uint8_t>(c.kind);
        AddCardToPlay(play_, c.strength);
    } else {
        RemoveCardFromPlay(play_, c.strength);
        if (CountPlayCards(play_) == 0) play_.kind = kNoCard;
    }
    // A move alone is not enough to confirm; the play needs at least one card.
    confirm_.SetEnabled(CountPlayCards(play_) > 0 && !setup_.autoPlay);
    ShowAffinityMarks(play_.kind, play_.special, hoverCard_);
    DrawPlayPanel(play_, 0);
}

void CDuelWindow::OnMoveClick(int32_t move) {
    // Clicking the chosen move takes it back, and clicking the other one replaces it. Both buttons
    // are then checked from play_.special, so at most one shows as chosen whatever their latches
    // did.
    play_.special = play_.special == move ? kNoCard : static_cast<uint8_t>(move);
    for (int32_t m = 0; m < 2; ++m) {
        MoveButton(0, m).SetFlags(kViewChecked, play_.special == m);
        MoveButton(0, m).Refresh();
    }
    RefreshCardCaptions();
    ShowAffinityMarks(play_.kind, play_.special, hoverCard_);
    DrawPlayPanel(play_, 0);
}

void CDuelWindow::RefreshCardCaptions() {
    // The captions show every card of the hand with the move applied, chosen or not: strength 30
    // with a strikeFactor of 2 reads 60, and with counter it reads kNoPower.
    const int32_t factor = GetShownMoveMultiplier(play_.special, setup_.strikeFactor);
    for (int32_t slot = 0; slot < kDuelHandSize; ++slot) {
        const DuelCard& c = handCopy_[0][Idx(slot)];
        if (c.kind < 0 || c.kind > 2) continue;
        CardButton(0, slot).SetText(ShownPowerText(c.strength * factor).c_str());
    }
}

void CDuelWindow::ShowAffinityMarks(uint8_t kind, uint8_t move, int32_t hoverCard) {
    for (int32_t slot = 0; slot < kDuelHandSize; ++slot) {
        CImageSprite& s = marks_[Idx(slot)];
        const DuelCard& opp = handCopy_[1][Idx(slot)];
        int32_t image = -1;
        if (kind <= 2 && opp.kind >= 0 && opp.kind <= 2) {
            int32_t own = 0, back = 0;
            GetCardAffinity(cardTable_, kind, opp.kind, own, back);
            const bool onUnpressedOfPlayKind = hoverCard >= 0 && !CardButton(0, hoverCard).IsOn() &&
                                               handCopy_[0][Idx(hoverCard)].kind == play_.kind && play_.kind != kNoCard;
            // With one card of kind 0 chosen and no move, the choice is plain, and an own affinity
            // above 0 gives kMarkLose. Pointing at an unpressed second card of kind 0, or holding
            // two of them, makes it not plain, and the same affinity gives kMarkWin.
            const bool plain = move == kNoCard && !onUnpressedOfPlayKind && (kind != play_.kind || CountPlayCards(play_) < 2);
            image = GetAffinityMarkImage(own, back, move == kSpecialCounter, plain);
        }
        markImage_[Idx(slot)] = image;
        if (image < 0) {
            s.SetVisible(false);
            continue;
        }
        if (!s.OwnSurface()) s.ChangeImage(image);
        s.SetRect({Origin().x + kDuelMarkX + kDuelCardStep * slot, Origin().y + kDuelMarkY, kDuelMarkSize, kDuelMarkSize});
        s.SetVisible(true);
    }
}

// Copies the play on every call, even an unfinished one; only a true result means it was
// confirmed.
bool CDuelWindow::ReadChoice(SingleCombatPlay& out) {
    out = play_;
    return confirmed_ != 0;
}

void CDuelWindow::UpdateCountdown(uint32_t elapsedMs) {
    if (!built_) return;
    const int32_t limit = setup_.choosingTimeMs;
    // Compared in 64 bits so that a large elapsed time does not turn negative; below the limit the
    // narrowing cast is exact. With a limit of 30000, 12000 ms elapsed leaves 18000 on the gauge.
    if (static_cast<int64_t>(elapsedMs) < limit) {
        gauges_[2].SetValue(limit - static_cast<int32_t>(elapsedMs));
    } else if (setup_.online && limit > 0) {
        // The time is up: an empty play takes the first card of the hand.
        gauges_[2].SetValue(0);
        confirmed_ = 1;
        // Also keeps repeated calls after the time is up from adding the first card again. If that
        // slot holds no valid card, the play is confirmed empty.
        if (CountPlayCards(play_) == 0) {
            const DuelCard& first = handCopy_[0][0];
            if (first.kind >= 0 && first.kind <= 2) {
                play_.kind = static_cast<uint8_t>(first.kind);
                AddCardToPlay(play_, first.strength);
            }
        }
        DisableChoice();
    }
    // The waiting step keeps the effects and lamps going; the choosing loop runs the frame.
    Tick(false);
}

void CDuelWindow::DisableChoice() {
    for (int32_t slot = 0; slot < kDuelHandSize; ++slot) CardButton(0, slot).SetEnabled(false);
    for (int32_t m = 0; m < 2; ++m) MoveButton(0, m).SetEnabled(false);
    confirm_.SetEnabled(false);
}

// Call after ReadChoice, because the play is wiped here. The round counter moves on as well, so
// the next StartRound shows the following number.
void CDuelWindow::EndChoice() {
    confirm_.SetFlags(kViewPressed, false);
    confirm_.SetEnabled(false);
    confirmed_ = 0;
    play_ = SingleCombatPlay{};
    DrawNamePlate(0);
    for (CImageSprite& m : marks_) m.SetVisible(false);
    markImage_.fill(-1);
    ++uiRound_;
}

bool CDuelWindow::WasClicked() {
    platform::IWindow* w = GetMainWindow();
    const bool down = w && w->IsKeyDown(platform::vk::LButton);
    // A click is a release: the button was down at the previous poll, is up now, and the window is
    // active. Polls of up, down, down, up report true only on the fourth. Each call updates the
    // remembered state, so a click is reported to one caller only.
    const bool clicked = mouseWasDown_ && !down && w && w->IsActive();
    mouseWasDown_ = down;
    return clicked;
}

int32_t CDuelWindow::StepAndWatch() {
    // quitting_ is never cleared here, so once a frame step has asked to stop, no further frame is
    // run and every wait ends at once.
    if (quitting_) return 1;
    if (StepFrame() != 0) quitting_ = true;
    return quitting_ ? 1 : 0;
}

// ---- release ----------------------------------------------------------------------------------

void CDuelWindow::Release() {
    if (released_) return;
    released_ = true;
    // The movie goes first, before the surface of the area it plays in is released.
    movie_.reset();
    // Ends the lamps' pulsing while their sprites still exist.
    UpdateKindLamps(true);
    for (TiledGauge& g : gauges_) g.Release();
    for (CImageSprite& s : layout_) s.ReleaseSurface();
    for (CImageSprite& s : marks_) s.ReleaseSurface();
    for (auto& row : litLamps_)
        for (CImageSprite& s : row) s.ReleaseSurface();
    for (auto& row : baseLamps_)
        for (CImageSprite& s : row) s.ReleaseSurface();
    for (CImageSprite& s : longTicks_) s.ReleaseSurface();
    for (CImageSprite& s : shortTicks_) s.ReleaseSurface();
    for (CImageSprite& s : movePlaces_) s.ReleaseSurface();
    help_.ReleaseSurface();
    for (auto& row : cards_)
        for (CDuelCardButton& b : row) {
            b.Release();
            // The buttons are members of this window, so they are taken off the child list before
            // they are destroyed along with it.
            RemoveChild(&b);
        }
    confirm_.Release();
    RemoveChild(&confirm_);
    for (auto& row : moves_)
        for (CVexorButton& b : row) {
            b.Release();
            RemoveChild(&b);
        }
    if (controlSetHeld_) ReleaseImageSet(kDuelControlSet);
    controlSetHeld_ = false;
    // open_ is set only in Build, so a window that never got that far is not closed here.
    if (open_) CWindow::Close();
    open_ = false;
    if (Parent()) Parent()->RemoveChild(this);
    CView::ReleaseSprite();
    // The sets go last, after the sprites and buttons that show their pictures, and in reverse
    // order of loading. Testing before the decrement lets the unsigned index stop after 0 without
    // wrapping.
    for (std::size_t i = kDuelWindowSets.size(); i-- > 0;)
        if (setsHeld_[i]) ReleaseImageSet(kDuelWindowSets[i]);
    setsHeld_ = {};
    built_ = false;
}

// ---- the program's screens ------------------------------------------------------------------

std::unique_ptr<IDuelWindow> ProgramDuelScreens::OpenDuelWindow(const DuelWindowSetup& setup) {
    // Callers must expect null without a card table or a display. A window whose building failed
    // is still returned, and its Built() tells the difference.
    if (!setup.cards || !GetDisplayManager()) return nullptr;
    auto w = std::make_unique<CDuelWindow>(setup);
    if (!w->Build()) GetErrLog().Write("duel window: building stopped part way\n");
    return w;
}

void ProgramDuelScreens::PlaySimpleSingleCombat(const SimpleSingleCombatRecord& record) {
    // The qualified name is needed: inside this member the plain name would find the member itself
    // and not the free function that plays the show.
    battle::screen::PlaySimpleSingleCombat(MakeSimpleDuelShow(record));
}

}  // namespace battle::screen
