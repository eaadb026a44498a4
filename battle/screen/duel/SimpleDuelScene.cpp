/*
 * Shows a simplified duel between two leaders as still pictures composed onto one panel surface,
 * with sprites and a two-layer gauge moving over it. PlaySimpleSingleCombat drives it: a view is
 * built, then in each pass the timeline fills a frame, Draw puts it on the screen, running effects
 * advance and a click is sampled for the next pass. Draw relies on a Build that returned true,
 * because it writes to the panel surface without testing it. Layout constants are relative to the
 * panel, and its origin on the display (ox_, oy_) is added for sprites but not for what is blitted
 * into the panel. TearDown undoes a complete or a partial Build.
 */
#include "battle/screen/duel/SimpleDuelScene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/TiledGauge.h"
#include "graphics/surface/Blit.h"
#include "graphics/text/TextArea.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace battle::screen {

namespace {

constexpr int32_t kFaceW = 324, kFaceH = 460;
constexpr uint32_t kStandInPanel = 0xFF302418u, kStandInFace = 0xFF605048u;

// The texts' surfaces and where each side's lands on the panel.
struct TextPlate {
    // The text is rendered on a surface of w by h and scaled when it is blitted: the unit name is
    // drawn at 256x64 and shown at 192x48, three quarters of its size.
    int32_t w, h, font, style, placement;
    std::array<VxPoint, 2> at;  // by role
    int32_t shownW, shownH;     // drawn scaled to this size
};
constexpr TextPlate kArmyText{168, 24, 1, 19, 2, {VxPoint{196, 320}, VxPoint{916, 320}}, 168, 24};
constexpr TextPlate kUnitText{256, 64, 2, 19, 2, {VxPoint{184, 346}, VxPoint{904, 346}}, 192, 48};
constexpr TextPlate kWarLabel{48, 24, 1, 0, 0, {VxPoint{196, 287}, VxPoint{1004, 287}}, 48, 24};
constexpr TextPlate kWarValue{36, 24, 1, 0, 1, {VxPoint{264, 287}, VxPoint{1072, 287}}, 36, 24};
// In the order of SimpleDuelSceneView's texts: army name, unit name, war label, war value.
constexpr std::array<const TextPlate*, 4> kTextPlates{&kArmyText, &kUnitText, &kWarLabel, &kWarValue};
constexpr std::array<VxPoint, 2> kNamePlateAt{VxPoint{133, 320}, VxPoint{767, 320}};
constexpr std::array<VxPoint, 2> kWarFrameAt{VxPoint{142, 277}, VxPoint{938, 277}};
constexpr VxPoint kEmblemAt{575, 163}, kTitlePlateAt{240, 17};
// This mark, the separators and the strip icons are sprites, so Draw adds the panel's origin to
// their positions; the positions above are blitted into the panel surface and used as they stand.
constexpr VxPoint kCentreMarkAt{634, 39};
constexpr std::array<int32_t, 2> kSeparatorX{464, 815};
constexpr std::array<int32_t, 4> kIconGroupX{324, 499, 675, 850};
constexpr int32_t kStripY = 39, kIconStep = 35;

void LogMissing(int32_t id) { GetErrLog().Writef("simplified duel: picture %d missing, a plain stand-in shows\n", id); }

// A picture of a held set, or null (logged once per scene by the caller).
CVexorSurface* Picture(int32_t id, VxRect& rect) {
    // A picture with an empty rectangle counts as missing, so a caller that gets a surface can
    // rely on a width and height above zero.
    CVexorSurface* s = GetImageSurface(id, &rect);
    return s && rect.w > 0 && rect.h > 0 ? s : nullptr;
}

}  // namespace

// The caller owns the result. Null means that either the surface object or its pixels could not be
// made, and nothing is left behind in that case.
CVexorSurface* SimpleDuelSceneView::MakeSurface(int32_t w, int32_t h) {
    CVexorSurface* s = NewSurface(allocator_);
    if (!s || !s->Create(w, h, allocator_)) {
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

// The piece is made even when its picture is missing: the sprite then has no surface and an 8x8
// rectangle, and Place can treat it like the others. It starts hidden and at the origin until Draw
// places it.
void SimpleDuelSceneView::MakeImageSprite(Piece& p, int32_t id, int32_t priority) {
    VxRect r{};
    CVexorSurface* s = Picture(id, r);
    if (!s) LogMissing(id);
    p.sprite.Create(s, priority, show_.parent, kSpriteOpAlphaBlend);
    if (s) {
        p.sprite.SetSourceRect(r);
        p.sprite.SetRect({0, 0, r.w, r.h});
    } else {
        p.sprite.SetRect({0, 0, 8, 8});
    }
    p.sprite.SetVisible(false);
    p.sprite.AddToCurrentScreen();
    p.made = true;
}

// Moves a piece without resizing it: width and height come from the sprite's present rectangle, as
// set when it was made. A piece that was not made, or was torn down, is passed over.
void SimpleDuelSceneView::Place(Piece& p, int32_t x, int32_t y, bool shown, uint8_t alpha) {
    if (!p.made) return;
    VxRect r = p.sprite.Rect();
    p.sprite.SetRect({x, y, r.w, r.h});
    p.sprite.SetAlpha(alpha);
    p.sprite.SetVisible(shown);
}

CVexorSurface* SimpleDuelSceneView::MakeText(int32_t which, const char* text) {
    const TextPlate& plate = *kTextPlates[static_cast<std::size_t>(which)];
    CVexorSurface* s = MakeSurface(plate.w, plate.h);
    if (!s) return nullptr;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(plate.font);
    area.ApplyTextStyle(plate.style);
    area.DrawTextAt(0, 0, text, plate.placement);
    MarkSurfaceWritten(*s);
    return s;
}

// Meant to run once per view, since a second run would overwrite the surface pointers without
// freeing them. The order matters: the image sets come before any picture lookup, and the panel's
// size before its surfaces, its origin and the gauge's position. A false return can leave some
// pieces made; the destructor clears them.
bool SimpleDuelSceneView::Build() {
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        displayW_ = d->Width();
        displayH_ = d->Height();
    }
    for (int32_t set : kSimpleSceneSets) LoadImageSet(set);
    // Set ahead of every early return, so that TearDown releases the sets after a failed Build
    // too.
    setsHeld_ = true;

    // The panel: a working copy of its picture and a clean copy to restore it from.
    VxRect pr{};
    CVexorSurface* panelPic = Picture(kSimplePanelImage, pr);
    // Without the picture the members' initial size of 1280x540 stays and is filled with the plain
    // colour below.
    if (panelPic) panelW_ = pr.w, panelH_ = pr.h;
    panelSurface_ = MakeSurface(panelW_, panelH_);
    clean_ = MakeSurface(panelW_, panelH_);
    if (!panelSurface_ || !clean_) return false;
    if (panelPic) {
        clean_->Copy(panelPic, pr, 0, 0);
        // A picture with any see-through pixel keeps the blend.
        panelOpaque_ = true;
        // The top byte of a pixel is its alpha. The outer condition repeats the flag because the
        // break leaves only the inner loop, so one see-through pixel ends the whole scan.
        for (int32_t y = 0; y < panelH_ && panelOpaque_; ++y)
            for (int32_t x = 0; x < panelW_; ++x)
                if ((*clean_->PixelAt(x, y) >> 24) != 255) {
                    panelOpaque_ = false;
                    break;
                }
    } else {
        LogMissing(kSimplePanelImage);
        clean_->FillRect({0, 0, panelW_, panelH_}, kStandInPanel, 0);
        panelOpaque_ = true;
    }
    // The origin may be negative when the panel is larger than the display: 1280 on 1024 gives
    // -128, so it overhangs equally on both sides, while 540 on 576 gives 18.
    ox_ = (displayW_ - panelW_) / 2;
    oy_ = (displayH_ - panelH_) / 2;

    MakeImageSprite(banner_, kSimpleBannerImage, 0x30001);
    // The sprite shows panelSurface_ itself, so recomposing that surface changes the picture
    // without making the sprite anew. It also means the sprite must let go before the surface is
    // deleted, as TearDown does.
    panel_.sprite.Create(panelSurface_, 0x30000, show_.parent, kSpriteOpAlphaBlend);
    panel_.sprite.SetVisible(false);
    panel_.sprite.AddToCurrentScreen();
    panel_.made = true;
    MakeImageSprite(centre_, kSimpleCentreMark, 0x30005);
    for (Piece& s : separators_) MakeImageSprite(s, kSimpleSeparator, 0x30005);
    for (Piece& s : icons_) MakeImageSprite(s, kSimpleStripIcon, 0x30005);
    MakeImageSprite(marker_, kSimpleMarkerImage, 0x30006);

    // The tug-of-war gauge: side B's layer full, side A's over it at side A's life.
    VxRect cell{};
    const int32_t cellB = Picture(kSimpleGaugeB, cell) ? std::max(1, cell.w) : 8;
    const int32_t cellA = Picture(kSimpleGaugeA, cell) ? std::max(1, cell.w) : 8;
    if (!gaugeB_.Init(kSimpleGaugeB, cellB, kSimpleGaugeLength, 200, 0x30003, show_.parent, allocator_,
                      ox_ + kSimpleGaugeX, oy_ + kSimpleGaugeY) ||
        !gaugeA_.Init(kSimpleGaugeA, cellA, kSimpleGaugeLength, 200, 0x30004, show_.parent, allocator_,
                      ox_ + kSimpleGaugeX, oy_ + kSimpleGaugeY)) {
        GetErrLog().Write("simplified duel: no room for the gauge, the scene is not shown\n");
        return false;
    }
    // Side B's layer stays at 200 from here on and Draw changes only side A's. At 150 of 200, side
    // A covers three quarters of the bar and side B shows in the last quarter; 100 is the even
    // start.
    gaugeB_.SetValue(200);
    gaugeA_.SetValue(100);
    gaugeA_.SetVisible(false);
    gaugeB_.SetVisible(false);

    // The portraits (scaled faces, with their sepia forms) and the plates' texts.
    for (int32_t role = 0; role < 2; ++role) {
        // Role is the place on the panel, 0 left and 1 right, while side is the index into bySide.
        // With sideA 1, the left portrait and texts come from bySide[1]. The mask keeps the index
        // within the two entries.
        const int32_t side = role == 0 ? show_.input.sideA : show_.input.sideB;
        const SimpleDuelSide& s = show_.bySide[static_cast<std::size_t>(side & 1)];
        CVexorSurface* face = MakeSurface(kFaceW, kFaceH);
        CVexorSurface* sepia = MakeSurface(kFaceW, kFaceH);
        if (face && sepia) {
            FacePicture pic;
            if (s.face >= 0 && LoadFacePicture(s.face, 0, &pic) && pic.surface) {
                face->CopyScaled({0, 0, kFaceW, kFaceH}, pic.surface, pic.rect);
            } else {
                GetErrLog().Writef("simplified duel: face %d missing, a plain stand-in shows\n", s.face);
                face->FillRect({0, 0, kFaceW, kFaceH}, kStandInFace, 0);
            }
            sepia->Copy(face, {0, 0, kFaceW, kFaceH}, 0, 0);
            sepia->Sepia(255);
        }
        // Kept even when null: BlitInto passes over a null source, so a portrait that got no
        // surface is left out and the scene still plays.
        portrait_[static_cast<std::size_t>(role)] = face;
        sepiaPortrait_[static_cast<std::size_t>(role)] = sepia;
        char army[kSlotNameBytes + 8] = {};
        FormatText(army, SJ("%s軍"), s.armyName.c_str());
        char war[16] = {};
        FormatText(war, "%d", s.war);
        // The order must match kTextPlates, because the index k selects the plate here and again
        // in ComposePanel. A text whose surface cannot be made is dropped and does not fail Build.
        const char* texts[] = {army, s.unitName.c_str(), SJ("武力"), war};
        for (int32_t k = 0; k < 4; ++k)
            if (CVexorSurface* t = MakeText(k, texts[k])) texts_.push_back({t, k, role});
    }
    return true;
}

// Draws into panelSurface_, stretching when the two sizes differ. Zero alpha or a null source
// draws nothing, which lets ComposePanel call it for parts that have not faded in yet.
void SimpleDuelSceneView::BlitInto(CVexorSurface* src, const VxRect& srcRect, int32_t x, int32_t y, int32_t w, int32_t h,
                               uint8_t alpha, uint32_t colour, BlitOp op) {
    if (!src || alpha == 0) return;
    const BlitRect dest{x, y, w, h};
    const BlitRect from{srcRect.x, srcRect.y, srcRect.w, srcRect.h};
    // The neutral colour draws through the plain kernels, which cost less than the tinted ones.
    if (colour == kSimpleNeutralColour) DrawImage(dest, from, panelSurface_, src, alpha, BilinearWhenSizesDiffer(dest, from), op);
    else DrawImageTinted(dest, from, panelSurface_, src, colour, alpha, BilinearWhenSizesDiffer(dest, from), op);
}

// The picture is looked up at each call and no pointer to it is kept. A missing one is skipped
// without a log line.
void SimpleDuelSceneView::BlitPicture(int32_t id, VxPoint at, uint8_t alpha, uint32_t colour, BlitOp op) {
    VxRect r{};
    if (CVexorSurface* s = Picture(id, r)) BlitInto(s, r, at.x, at.y, r.w, r.h, alpha, colour, op);
}

// Starts from the clean copy because the blits are translucent: drawn over the previous result, a
// fading plate would grow denser with each frame and a moving portrait would leave a trail. The
// order is the layering, with emblem and title plate at the back, then faces, then name plates and
// war frames, and the texts on top.
void SimpleDuelSceneView::ComposePanel(const SimpleDuelFrame& f) {
    panelSurface_->Copy(clean_, {0, 0, panelW_, panelH_}, 0, 0);
    BlitPicture(kSimpleEmblemImage, kEmblemAt, f.emblemAlpha, f.emblemColour, BlitOp::Blend);
    BlitPicture(kSimpleTitlePlateImage, kTitlePlateAt, f.platesAlpha, kSimpleNeutralColour, BlitOp::BlendAlphaLayer);
    for (int32_t role = 0; role < 2; ++role) {
        const std::size_t r = static_cast<std::size_t>(role);
        CVexorSurface* face = f.sepia[r] ? sepiaPortrait_[r] : portrait_[r];
        // A face is an opaque picture: once it has faded in it is copied.
        BlitInto(face, {0, 0, kFaceW, kFaceH}, f.portraitX[r], kSimplePortraitY, kFaceW, kFaceH, f.portraitAlpha[r],
                 kSimpleNeutralColour, f.portraitAlpha[r] == 255 ? BlitOp::Copy : BlitOp::Blend);
    }
    for (int32_t role = 0; role < 2; ++role) {
        BlitPicture(role == 0 ? kSimpleNamePlateA : kSimpleNamePlateB, kNamePlateAt[static_cast<std::size_t>(role)],
                    f.platesAlpha, kSimpleNeutralColour, BlitOp::BlendAlphaLayer);
        BlitPicture(kSimpleWarFrameImage, kWarFrameAt[static_cast<std::size_t>(role)], f.platesAlpha,
                    kSimpleNeutralColour, BlitOp::BlendAlphaLayer);
    }
    for (const Text& t : texts_) {
        const TextPlate& plate = *kTextPlates[static_cast<std::size_t>(t.plate)];
        const VxPoint at = plate.at[static_cast<std::size_t>(t.role)];
        BlitInto(t.surface, {0, 0, plate.w, plate.h}, at.x, at.y, plate.shownW, plate.shownH, f.platesAlpha,
                 kSimpleNeutralColour, BlitOp::Blend);
    }
    MarkSurfaceWritten(*panelSurface_);
}

// Call it once for each timeline frame: the frame's sound and finishing effect start here, so
// drawing the same frame twice would start them twice.
void SimpleDuelSceneView::Draw(const SimpleDuelFrame& f) {
    // The banner, centred, sliding in from the right.
    if (banner_.made) {
        const VxRect r = banner_.sprite.Rect();
        Place(banner_, (displayW_ - r.w) / 2 + f.bannerDx, (displayH_ - r.h) / 2, f.bannerShown, f.bannerAlpha);
    }

    // The panel surface, rebuilt from its clean copy when it is to show something else than
    // it shows (in the rounds it stands still: only the gauge and the marker move).
    PanelLook look;
    // The look has to hold everything ComposePanel reads from the frame. A value used there but
    // left out here would change without the panel being redrawn. The stamps do the same for a
    // picture whose source changes under an unchanged id.
    look.emblemAlpha = f.emblemAlpha;
    look.platesAlpha = f.platesAlpha;
    look.emblemColour = f.emblemColour;
    look.portraitAlpha = f.portraitAlpha;
    look.portraitX = f.portraitX;
    look.sepia = f.sepia;
    look.pictures = {ImageSourceStamp(kSimpleEmblemImage), ImageSourceStamp(kSimpleTitlePlateImage),
                     ImageSourceStamp(kSimpleNamePlateA), ImageSourceStamp(kSimpleNamePlateB),
                     ImageSourceStamp(kSimpleWarFrameImage)};
    // The flag is needed for the first frame, whose look could equal a default PanelLook and would
    // then leave the panel surface unwritten.
    if (!panelComposed_ || look != composed_) {
        ComposePanel(f);
        composed_ = look;
        panelComposed_ = true;
        ++compositions_;
    }

    // Only the band about the middle line shows while the panel opens.
    const int32_t band = std::clamp(f.bandHeight, 0, panelH_);
    // Source and destination are cut by the same offset, so the picture is uncovered from its
    // middle and neither moves nor stretches. With a panel 540 high and a band of 100, top is 220
    // and rows 220 to 319 show in their final place.
    const int32_t top = (panelH_ - band) / 2;
    panel_.sprite.SetSourceRect({0, top, panelW_, band});
    panel_.sprite.SetRect({ox_ + f.panelDx, oy_ + top, panelW_, band});
    panel_.sprite.SetAlpha(f.panelAlpha);
    // The opened panel is opaque: drawn as a copy once it no longer fades.
    panel_.sprite.SetOperator(f.panelAlpha == 255 && panelOpaque_ ? kSpriteOpCopy : kSpriteOpAlphaBlend);
    // The comparison depends on the numeric order of the phases. A band of zero hides the sprite,
    // so it is not drawn with an empty rectangle.
    panel_.sprite.SetVisible(f.phase >= kSimpleBanner && band > 0);

    const bool strip = f.gaugeShown;
    // The strip fades in together with the plates during their phase and is at full strength in
    // any other phase that shows it.
    const uint8_t stripAlpha = f.phase == kSimplePlates ? f.platesAlpha : 255;
    Place(centre_, ox_ + kCentreMarkAt.x, oy_ + kCentreMarkAt.y, strip, stripAlpha);
    for (std::size_t i = 0; i < separators_.size(); ++i)
        Place(separators_[i], ox_ + kSeparatorX[i], oy_ + kStripY, strip, stripAlpha);
    // The icons stand in four groups of four: icon 6 is in group 1 at place 2, so its x is 499 + 2
    // * 35 = 569 from the panel's left edge.
    for (std::size_t i = 0; i < icons_.size(); ++i)
        Place(icons_[i], ox_ + kIconGroupX[i / 4] + kIconStep * static_cast<int32_t>(i % 4), oy_ + kStripY, strip,
              stripAlpha);
    gaugeA_.SetVisible(strip);
    gaugeB_.SetVisible(strip);
    gaugeA_.SetAlpha(stripAlpha);
    gaugeB_.SetAlpha(stripAlpha);
    gaugeA_.SetValue(std::clamp(f.gaugeA, 0, 200));
    if (marker_.made) {
        const VxRect r = marker_.sprite.Rect();
        // markerX and kSimpleMarkerY give the marker's centre, so half its size is taken off to
        // get the corner that Place expects.
        Place(marker_, ox_ + f.markerX - r.w / 2, oy_ + kSimpleMarkerY - r.h / 2, f.markerShown && f.markerAlpha > 0,
              f.markerAlpha);
    }

    // A negative sound means none for this frame. The effect started below is not kept by the
    // view; the play loop advances it through UpdateEffectAnimes.
    if (f.sound >= 0) PlaySound(f.sound);
    if (f.finishEffect) {
        if (CEffectAnime* e = PlayEffectAnime(kSimpleFinishEffect, {ox_ + f.effectX, oy_ + f.effectY})) (void)e;
    }
}

// The view keeps a reference to show and no copy, so the caller's object must outlive it.
SimpleDuelSceneView::SimpleDuelSceneView(const SimpleDuelShow& show) : show_(show) {
    allocator_ = show.allocator ? show.allocator : &zngl::GetDefaultAllocator();
}

SimpleDuelSceneView::~SimpleDuelSceneView() { TearDown(); }

// Sprites and gauges go first because they draw from the surfaces and set pictures released after
// them; the image sets go last. Pointers and flags are reset on the way, and pieces that Build
// never reached go through the same steps.
void SimpleDuelSceneView::TearDown() {
    for (Piece* p : {&banner_, &panel_, &centre_, &marker_}) {
        p->sprite.RemoveFromScreen();
        p->sprite.Reset();
        p->made = false;
    }
    for (Piece& p : separators_) p.sprite.RemoveFromScreen(), p.sprite.Reset(), p.made = false;
    for (Piece& p : icons_) p.sprite.RemoveFromScreen(), p.sprite.Reset(), p.made = false;
    gaugeA_.Release();
    gaugeB_.Release();
    DeleteSurface(panelSurface_);
    DeleteSurface(clean_);
    panelSurface_ = clean_ = nullptr;
    panelComposed_ = false;
    for (std::size_t r = 0; r < 2; ++r) {
        DeleteSurface(portrait_[r]);
        DeleteSurface(sepiaPortrait_[r]);
        portrait_[r] = sepiaPortrait_[r] = nullptr;
    }
    for (Text& t : texts_) DeleteSurface(t.surface);
    texts_.clear();
    if (setsHeld_)
        for (auto it = kSimpleSceneSets.rbegin(); it != kSimpleSceneSets.rend(); ++it) ReleaseImageSet(*it);
    setsHeld_ = false;
}

SimpleDuelSide MakeSimpleDuelSide(const CUnitFormation* unit, const BattleSetup* setup, CGameData* db) {
    SimpleDuelSide s;
    if (!unit) return s;
    s.exists = true;
    if (const BattleUnitEntry* e = unit->entry) {
        s.unitName = FormatBattleUnitName(*e);
        s.war = e->war;
        if (db && IsValidPersonId(e->officer))
            if (const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(e->officer)))
                s.face = p->Get(PersonField::face);
    }
    if (setup && unit->armySlot >= 0 && unit->armySlot < kBattleArmySlots) {
        const char* name = setup->slotName[unit->armySlot];
        // The length is bounded because a name may fill its whole slot with no terminator.
        s.armyName.assign(name, strnlen(name, kSlotNameBytes));
    }
    return s;
}

// Leaders are copied by side number, and the record's sideA decides who takes the left place.
// Allocator, parent and wasClicked keep their defaults, so clicks come from a DuelClickLatch
// unless the caller sets one.
SimpleDuelShow MakeSimpleDuelShow(const SimpleSingleCombatRecord& r) {
    SimpleDuelShow show;
    for (std::size_t side = 0; side < 2; ++side) {
        const DuelLeaderShown& l = r.leader[side];
        SimpleDuelSide& s = show.bySide[side];
        s.exists = l.unitSlot != -1;
        s.unitName = l.unitName;
        s.armyName = l.armyName;
        s.face = l.face;
        s.war = l.war;
    }
    // Masking to 0 or 1 makes 1 - a the opposite side: sideA 1 gives the pair 1 and 0. The two
    // unit slots that follow are passed by side number, not in this order.
    const int32_t a = r.sideA & 1;
    show.input = MakeSimpleDuelInput(a, 1 - a, r.rounds, r.roundGain, r.roundWinner, r.result, r.leader[0].unitSlot,
                                     r.leader[1].unitSlot);
    return show;
}

// A click is the change from down to up between two samples: down, down, up reports it on the
// third. A press and release that both fall between two samples goes unseen, so call it once per
// frame.
bool DuelClickLatch::Sample() {
    // Key 1 is the primary mouse button; it reads up while the window takes no input.
    const bool down = IsKeyDown(1) != 0;
    const bool click = wasDown_ && !down;
    wasDown_ = down;
    return click;
}

// The result 0 covers a finished scene, a missing side and a failed Build alike; only 1 tells the
// caller that the program is quitting. The view is a local, so each return after its construction
// also tears the scene down.
int32_t PlaySimpleSingleCombat(const SimpleDuelShow& show) {
    if (!show.bySide[0].exists || !show.bySide[1].exists) return 0;
    SimpleDuelSceneView scene(show);
    if (!scene.Build()) return 0;
    // Created after Build because the panel's size is settled there.
    SimpleDuelTimeline timeline(show.input, scene.PanelW(), scene.PanelH());
    uint32_t previous = platform::NowMs();
    timeline.Begin(previous);
    DuelClickLatch latch;
    SimpleDuelFrame f;
    while (timeline.Frame(platform::NowMs(), f)) {
        scene.Draw(f);
        const uint32_t now = platform::NowMs();
        // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
        // 0x10 is 32 ms. It spans a whole pass, including the previous StepFrame.
        UpdateEffectAnimes(now - previous);
        previous = now;
        if (StepFrame()) return 1;
        // A supplied wasClicked replaces the latch, which is then never sampled. The click comes
        // after the frame was shown, so it takes effect at the next timeline.Frame.
        if (show.wasClicked ? show.wasClicked() : latch.Sample()) timeline.OnClick();
    }
    return 0;
}

}  // namespace battle::screen
