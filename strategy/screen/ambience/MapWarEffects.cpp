/*
 * Shows a battle as a banner over the map: a band with two commanders' faces, their troop counts,
 * an emblem and a title. Setup builds the sprites and draws their fixed parts; the caller then
 * calls Play once a frame until it returns 0. Play advances elapsed_ and step_ and chooses the
 * intro, the clashes or the end, which runs in a loop of its own. The Compose methods set up a
 * picture for a given time, while DrawIntro, DrawClash and RunEnd add the frame step. Surfaces are
 * redrawn only when the remembered state of their last drawing no longer fits.
 */
#include "strategy/screen/ambience/MapWarEffects.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <span>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/Keyframes.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/CellTexts.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kBattleCities = 40;
// Boxes in the banner area's own coordinates; the area's origin on the display is added when an
// element is placed. The element constants index this table, so its order must match them.
constexpr std::array<VxRect, kBannerElements> kElementRects{{
    {0, 40, 1280, 444},    // band
    {575, 339, 131, 127},  // emblem
    {488, 0, 304, 76},     // title
    {239, 83, 364, 375},   // left panel
    {677, 83, 364, 375},   // right panel
    {309, 427, 130, 20},   // left count
    {842, 427, 130, 20},   // right count
}};
// Must agree with PlaceFace, which finds the same spots from the panels: 239 + 40 = 279 on the
// left and 677 + 84 = 761 on the right. The defeat effect is aimed with these boxes.
constexpr std::array<VxRect, 2> kFaceRects{VxRect{279, 83, 240, 342}, VxRect{761, 83, 240, 342}};
constexpr int32_t kFaceW = 240, kFaceH = 342;
constexpr VxRect kFrameInPanel{0, 315, 364, 60};
constexpr int32_t kLineTop = 317;  // the side line's box in the panel
constexpr VxRect kTitleText{92, 21, 120, 20};
constexpr VxRect kCaptionText{92, 46, 120, 20};
constexpr uint32_t kTitleColour = 0xFFF8F8F8u, kTitleOutline = 0xFF202020u;
constexpr uint32_t kLineColour = 0xFFF8F8B0u, kLineOutline = 0xFF994C00u;
constexpr uint32_t kExtraColour = 0xFF88F880u, kExtraOutline = 0xFF185000u;
constexpr uint8_t kBandAlpha = 179;

// "%sの戦い", the side lines "攻撃側　%s %s" and "守備側　%s %s", and the end reasons'
// captions "全軍撃破" (troops), "本陣陥落" (headquarters) and "時間切れ" (time).
constexpr const char* kTitleFormat = "%s\x82\xCC\x90\xED\x82\xA2";
constexpr std::array<const char*, 2> kSideFormats{"\x8D\x55\x8C\x82\x91\xA4\x81\x40%s %s",
                                                  "\x8E\xE7\x94\xF5\x91\xA4\x81\x40%s %s"};
constexpr std::array<const char*, 3> kEndCaptions{"\x91\x53\x8C\x52\x8C\x82\x94\x6A", "\x96\x7B\x90\x77\x8A\xD7\x97\x8E",
                                                  "\x8E\x9E\x8A\xD4\x90\xD8\x82\xEA"};

// Keys are milliseconds into the clash and the sideways shift in pixels. Each kind's last key,
// here and in the emblem's tables, stands at that kind's entry in kDurations, so a changed length
// has to be changed in all three places.
constexpr Keyframe kShake0[] = {{0, 0},     {200, 10},  {400, -10}, {800, 10}, {1000, -10},
                                {1400, 10}, {1600, -10}, {1800, 0},  {2400, 0}};
constexpr Keyframe kShake1[] = {{0, 0},   {100, 0},   {200, 10},  {300, 0},    {400, 10},  {600, -10},
                                {800, 10}, {900, 0}, {1000, 10}, {1400, -10}, {1600, 0}, {1800, 0}};
constexpr Keyframe kShake2[] = {{0, 0},     {100, 0},    {200, 10},   {300, 0},    {400, 10}, {500, 0},  {600, 10},
                                {700, -10}, {900, -10}, {1000, 10}, {1100, -10}, {1300, 0}, {2200, 0}};
constexpr Keyframe kEmblem0[] = {{0, 100},    {80, 100},   {200, 400},  {250, 100},  {780, 100},  {800, 400},
                                 {850, 100},  {1380, 100}, {1400, 400}, {1450, 100}, {1800, 100}, {2400, 100}};
constexpr Keyframe kEmblem1[] = {{0, 100},   {180, 100}, {200, 400}, {250, 100},  {380, 100},  {400, 400},  {450, 100},
                                 {780, 100}, {800, 400}, {850, 100}, {980, 100}, {1000, 400}, {1050, 100}, {1800, 100}};
constexpr Keyframe kEmblem2[] = {{0, 100},   {180, 100}, {200, 400}, {250, 100},  {380, 100},  {400, 400},  {450, 100},
                                 {580, 100}, {600, 400}, {650, 100}, {980, 100}, {1000, 400}, {1050, 100}, {2200, 100}};
constexpr std::array<std::span<const Keyframe>, 3> kShakeKeys{kShake0, kShake1, kShake2};
constexpr std::array<std::span<const Keyframe>, 3> kEmblemKeys{kEmblem0, kEmblem1, kEmblem2};
constexpr std::array<int32_t, 3> kDurations{2400, 1800, 2200};
// Each sound moment lies 70 ms before a peak of the same kind's emblem table: 130, 730 and 1330
// here go with the flashes at 200, 800 and 1400.
constexpr int32_t kMoments0[] = {130, 730, 1330};
constexpr int32_t kMoments1[] = {130, 330, 730, 930};
constexpr int32_t kMoments2[] = {130, 330, 530, 930};
constexpr std::array<std::span<const int32_t>, 3> kMoments{kMoments0, kMoments1, kMoments2};
constexpr Keyframe kGrey[] = {{0, 0}, {500, 255}, {1000, 255}};

bool ValidKind(int32_t k) { return k >= 0 && k < 3; }

// A cleared surface of the size from the program's allocator; null without memory.
CVexorSurface* MakeBannerSurface(int32_t w, int32_t h) {
    zngl::IMemoryAllocator& a = zngl::SystemAllocator();
    CVexorSurface* s = NewSurface(&a);
    if (s && !s->Create(w, h, &a)) {
        DeleteSurface(s);
        s = nullptr;
    }
    return s;
}

VxPoint DisplaySize() {
    const CVexorDisplayManager* d = GetDisplayManager();
    return d ? VxPoint{d->Width(), d->Height()} : VxPoint{0, 0};
}
// A display smaller than the banner gives a negative origin, so the banner hangs over both edges
// alike.
VxPoint BannerAreaOrigin(VxPoint display) { return {display.x / 2 - kBannerWidth / 2, display.y / 2 - kBannerHeight / 2}; }

// A text in a box of the surface with the banner's glyph cells and outline.
void DrawBoxText(CVexorSurface* s, const VxRect& box, const char* text, int placement, uint32_t colour,
                 uint32_t outline, int x = 0) {
    if (!s || !text || !*text) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect(box);
    area.SetGlyphCell(10, 20);
    area.SetOutlineMode(2);
    // One colour from the glyphs' top to their bottom.
    area.SetTextColours(colour, colour);
    area.SetOutlineColours(outline, outline);
    area.DrawTextAt(x, 0, text, placement);
    MarkSurfaceWritten(*s);
}

}  // namespace

VxRect GetWarBannerElementRect(int32_t element) {
    return element >= 0 && element < kBannerElements ? kElementRects[static_cast<std::size_t>(element)] : VxRect{};
}

VxPoint GetWarBannerElementPosition(int32_t element) {
    if (element < 0 || element >= kBannerElements) return {0, 0};
    const VxPoint a = BannerAreaOrigin(DisplaySize());
    const VxRect& r = kElementRects[static_cast<std::size_t>(element)];
    return {a.x + r.x, a.y + r.y};
}

int32_t GetClashDuration(int32_t kind) { return ValidKind(kind) ? kDurations[static_cast<std::size_t>(kind)] : 0; }
int32_t GetClashShake(int32_t kind, int32_t d) {
    return ValidKind(kind) ? InterpolateKeyframes(kShakeKeys[static_cast<std::size_t>(kind)], d) : 0;
}
int32_t GetClashEmblemLevel(int32_t kind, int32_t d) {
    return ValidKind(kind) ? InterpolateKeyframes(kEmblemKeys[static_cast<std::size_t>(kind)], d) : 100;
}

// Level 100 gives 64 in each channel, 0xFF404040; level 400 gives 256, which the clamp holds at
// 255 so that it cannot carry into the next channel.
uint32_t GetEmblemColour(int32_t level) {
    const uint32_t c = static_cast<uint32_t>(std::clamp(level * 64 / 100, 0, 255));
    return 0xFF000000u + c * 0x010101u;
}

void FadeBandEdges(CVexorSurface& band, int32_t w, int32_t h, int32_t displayWidth) {
    // A band or a display of at most 1024 pixels in width keeps its hard edges.
    if (w <= 1024 || displayWidth <= 1024 || !band.pixels) return;
    h = std::min(h, band.height);
    auto fade = [&](int32_t x, int32_t p) {
        if (x < 0 || x >= band.width) return;
        for (int32_t y = 0; y < h; ++y) {
            uint32_t& px = *band.PixelAt(x, y);
            // Scales the alpha already there and keeps the colour: alpha 200 at 50 percent becomes
            // 100. A second pass over the same pixels would fade them twice, so the band has to be
            // drawn anew before each call.
            const uint32_t a = (px >> 24) * static_cast<uint32_t>(std::max(p, 0)) / 100u;
            px = (px & 0x00FFFFFFu) | (a << 24);
        }
    };
    const int32_t e = (w - 1024) / 2;
    // For a band of 1280, e is 128: column 128 keeps 100 percent, column 64 gets 50 and column 0
    // gets 0. The right side mirrors this from column 1152 to 1279.
    for (int32_t x = e; x >= 0; --x) fade(x, (12800 - 100 * (e - x)) / 128);
    for (int32_t x = 1152; x < 1280; ++x) fade(x, (12800 - 100 * (x - 1152)) / 128);
    MarkSurfaceWritten(band);
}

CMapWarEffects::CMapWarEffects(CGameData& db) : db_(db) {}

CMapWarEffects::~CMapWarEffects() { Release(); }

// Sides are 0 for the attacker and 1 for the defender, whichever half of the banner they stand on.
// With leftSide_ 1 the defender is on the left; any value other than 0 or 1 puts the attacker
// there.
bool CMapWarEffects::IsLeftSide(int32_t side) const {
    if (leftSide_ == 0 || leftSide_ == 1) return side == leftSide_;
    return side == 0;
}

void CMapWarEffects::SetTroops(int32_t troops0, int32_t extra0, int32_t troops1, int32_t extra1) {
    troops_ = {troops0, troops1};
    extra_ = {extra0, extra1};
}

bool CMapWarEffects::FastForward() const {
    // Keys held while another window is in front do not hurry the battle.
    if (MainWindowActive() == 0) return false;
    return IsKeyDown(platform::vk::LButton) != 0 || IsKeyDown(platform::vk::RButton) != 0 || IsAnyKeyDown() != 0;
}

int32_t CMapWarEffects::FindBattleCity(int32_t battlefield) const {
    // A negative id must not match a city whose battlefield fields happen to hold the same value.
    if (battlefield < 0) return -1;
    int32_t found = -1;
    for (int32_t c = 0; c < kBattleCities; ++c) {
        const CCity* city = FindCity(db_, c);
        if (city && (city->Get(CityField::battlefieldA) == battlefield || city->Get(CityField::battlefieldB) == battlefield))
            found = c;  // the highest id wins
    }
    return found;
}

// Returns 1 when the banner is ready and 0 when it is not. A failure after the view is set up
// leaves its parts in place until the next Release, but active_ is still false then, so Play
// returns 0 at once.
int32_t CMapWarEffects::Setup(const MapBattleBannerSetup& s) {
    Release();
    const VxPoint display = DisplaySize();
    if (display.x <= 0 || display.y <= 0) return 0;
    // May be -1 here; a city that cannot be found is turned away further down, when DrawTitle
    // returns false.
    city_ = FindBattleCity(s.battlefield);
    if (!FindPerson(db_, s.attacker) || !FindPerson(db_, s.defender)) return 0;
    commander_ = {s.attacker, s.defender};
    // Has to be known before the faces, plates and panels are made, since each of them asks
    // IsLeftSide where it belongs.
    leftSide_ = s.playerSide;
    SetTroops(s.attackerTroops, 0, s.defenderTroops, 0);
    displayWidth_ = display.x;
    displayHeight_ = display.y;
    area_ = BannerAreaOrigin(display);
    CView::Setup(&zngl::SystemAllocator(), 0, kBannerPriority, {0, 0, display.x, display.y}, nullptr);
    // Set as soon as the view exists, so that Release clears up after any later failure.
    viewSetUp_ = true;
    sets_.Hold({kBannerPictureSet, kBannerBandSet});
    if (!CreateElements()) return 0;
    DrawBand(kBannerWidth, kElementRects[kBandElement].h);
    DrawEmblem(100);
    if (!DrawTitle(city_)) return 0;
    countDrawn_ = {};
    for (int32_t side = 0; side < 2; ++side) {
        // The face and the plate come before the panel, because DrawSidePanel copies the finished
        // plate into it. A missing face or plate does not stop the banner; a missing panel or
        // count does.
        PrepareFace(side);
        PreparePlate(side);
        if (!DrawSidePanel(side, 0) || !DrawTroopCount(side)) return 0;
    }
    AttachSprites();
    start_ = last_ = elapsed_ = step_ = 0;
    started_ = ended_ = closing_ = false;
    // No clash is running yet, so the first clash frame picks one and begins it at that frame's
    // time.
    clashKind_ = -1;
    noiseId_ = -1;
    clashStart_ = 0;
    noiseCountdown_ = 0;
    frames_ = {};
    // All elements stay hidden until the first intro frame has placed them.
    for (int32_t e = 0; e < kBannerElements; ++e) ShowElement(e, false);
    // Each screen effect of the screen the banner stands on ends one nesting and is back at
    // once: a dimming the council left fading back would lie over the banner's first frames.
    if (CVexorDisplayManager* d = GetDisplayManager())
        if (CVexorSpriteScreen* screen = d->CurrentScreen())
            for (int32_t i = 0; i < CVexorSpriteScreen::kEffectCount; ++i) screen->Effect(i).Stop(false, 0);
    active_ = true;
    ++bannersShown_;
    return 1;
}

bool CMapWarEffects::CreateElements() {
    zngl::IMemoryAllocator* a = &zngl::SystemAllocator();
    for (int32_t e = 0; e < kBannerElements; ++e) {
        const VxRect& r = kElementRects[static_cast<std::size_t>(e)];
        CImageSprite& sprite = elements_[static_cast<std::size_t>(e)];
        // The band lies under the other elements.
        const int32_t priority = kBannerPriority + (e == kBandElement ? 1 : 3);
        // The band gets priority +1 and the rest +3. The step between is left for the faces, which
        // PrepareFace puts at +2: over the band but under their panel's frame and line.
        if (sprite.CreateSurface(a, {area_.x + r.x, area_.y + r.y}, priority, {r.w, r.h}, this, true) == 0)
            return false;
        sprite.SetVisible(false);
    }
    return true;
}

void CMapWarEffects::ReleaseElements() {
    for (CImageSprite& e : elements_) e.ReleaseSurface();
    for (CImageSprite& f : faceSprites_) f.ReleaseSurface();
    // The remembered drawing states must go with the surfaces; otherwise the next battle would
    // take its new, empty surfaces for drawn ones and leave them blank.
    panelDrawn_ = {};
    faceGreyed_ = {};
    faceShake_ = {};
    for (auto* list : {&faces_, &plates_})
        for (CVexorSurface*& f : *list) {
            DeleteSurface(f);
            f = nullptr;
        }
    countDrawn_ = {};
    // A size DrawBand cannot ask for, since it clamps to 0 and above, so the next call is sure to
    // draw.
    bandDrawn_ = {-1, -1};
    emblemDrawn_ = false;
    emblemLevel_ = -1;
}

void CMapWarEffects::Release() {
    // Cleared ahead of the early return, so that Play stops even when no view was set up.
    active_ = false;
    if (!viewSetUp_) return;
    viewSetUp_ = false;
    // The sprites leave the screen before their surfaces are freed, and the picture sets are let
    // go only after the elements.
    DetachSprites();
    ReleaseElements();
    sets_.Release();
    CView::Release();
}

void CMapWarEffects::AttachSprites() {
    for (CImageSprite& e : elements_)
        if (e.OwnSurface()) e.AddToCurrentScreen();
    for (CImageSprite& f : faceSprites_)
        if (f.OwnSurface()) f.AddToCurrentScreen();
    CView::AttachSprites();
    // The faces shake, the emblem flashes and the loser greys over a band and a map that stay
    // still: the display keeps what lies under the faces.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && elements_[kBandElement].Screen())
        d->KeepPictureBelow(elements_[kBandElement].Screen(), kBannerPriority + 2);
}

bool CMapWarEffects::DetachSprites() {
    // Done while the band is still on its screen, as the test needs it there; once the sprites are
    // removed the display would not be told to stop keeping the picture.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && elements_[kBandElement].Screen())
        d->KeepPictureBelow(nullptr, 0);
    for (CImageSprite& e : elements_) e.RemoveFromScreen();
    for (CImageSprite& f : faceSprites_) f.RemoveFromScreen();
    return CView::DetachSprites();
}

void CMapWarEffects::DrawBand(int32_t w, int32_t h) {
    CImageSprite& sprite = elements_[kBandElement];
    CVexorSurface* band = sprite.OwnSurface();
    if (!band) return;
    w = std::clamp(w, 0, band->width);
    h = std::clamp(h, 0, band->height);
    // The frame of a size is drawn once and kept while the size stays.
    if (bandDrawn_.x != w || bandDrawn_.y != h) {
        band->Clear();
        if (w > 0 && h > 0) {
            BuildFramedSurface(kBannerBandFirst, kBannerBandLast, &band, {0, 0, w, h}, FrameLayout::Auto,
                               &zngl::SystemAllocator());
            FadeBandEdges(*band, w, h, displayWidth_);
        }
        MarkSurfaceWritten(*band);
        sprite.Invalidate();
        bandDrawn_ = {w, h};
    }
    // The source is kept at least 1 by 1, even at the intro's first moment when the band has no
    // width; ComposeIntro hides the sprite for such sizes.
    sprite.SetSourceRect({0, 0, std::max(w, 1), std::max(h, 1)});
    sprite.SetAlpha(kBandAlpha);
}

void CMapWarEffects::DrawEmblem(int32_t level) {
    CImageSprite& sprite = elements_[kEmblemElement];
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    // The picture is copied in once per battle; a flash changes only the sprite's colour, and only
    // when the level differs from the last one.
    if (!emblemDrawn_) {
        s->Clear();
        VxRect src{};
        if (CVexorSurface* pic = GetImageSurface(kBannerEmblem, &src))
            s->CopyScaled({0, 0, std::min(src.w, s->width), std::min(src.h, s->height)}, pic,
                          {src.x, src.y, std::min(src.w, s->width), std::min(src.h, s->height)});
        MarkSurfaceWritten(*s);
        sprite.Invalidate();
        emblemDrawn_ = true;
    }
    if (level != emblemLevel_) sprite.SetColour(GetEmblemColour(level));
    emblemLevel_ = level;
}

// Draws the whole title again on each call: plate, battle name and, when endReason_ is 0 to 2, the
// caption of that reason. False without a surface or a city, in which case the plate may already
// be drawn but no text.
bool CMapWarEffects::DrawTitle(int32_t city) {
    CVexorSurface* s = elements_[kTitleElement].OwnSurface();
    if (!s) return false;
    s->Clear();
    VxRect src{};
    if (CVexorSurface* pic = GetImageSurface(kBannerTitlePlate, &src))
        s->CopyScaled({0, 0, std::min(src.w, s->width), std::min(src.h, s->height)}, pic,
                      {src.x, src.y, std::min(src.w, s->width), std::min(src.h, s->height)});
    const CCity* c = FindCity(db_, city);
    if (!c) return false;
    const std::string name(c->GetText(CityField::name));
    char text[96];
    std::snprintf(text, sizeof text, kTitleFormat, name.c_str());
    DrawBoxText(s, kTitleText, text, 2, kTitleColour, kTitleOutline);
    if (endReason_ >= 0 && endReason_ < static_cast<int32_t>(kEndCaptions.size()))
        DrawBoxText(s, kCaptionText, kEndCaptions[static_cast<std::size_t>(endReason_)], 2, kTitleColour, kTitleOutline);
    MarkSurfaceWritten(*s);
    elements_[kTitleElement].Invalidate();
    return true;
}

// Two copies of the face are made. faces_ keeps the full-colour picture, while the sprite's
// surface is the one shown and greyed, so DrawSidePanel can restore it from the first.
void CMapWarEffects::PrepareFace(int32_t side) {
    CVexorSurface*& face = faces_[static_cast<std::size_t>(side)];
    DeleteSurface(face);
    face = nullptr;
    const CPerson* p = FindPerson(db_, commander_[static_cast<std::size_t>(side)]);
    if (!p) return;
    FacePicture pic;
    if (!LoadFacePicture(p->Get(PersonField::face), 0, &pic) || !pic.surface) {
        // A missing face shows the unknown face.
        const CVexorFrameBuffer* fb = GetFrameBuffer();
        pic.surface = fb ? fb->UnknownFace(0) : nullptr;
        if (!pic.surface) return;
        pic.rect = {0, 0, pic.surface->width, pic.surface->height};
    }
    zngl::IMemoryAllocator& a = zngl::SystemAllocator();
    face = MakeBannerSurface(kFaceW, kFaceH);
    if (!face) return;
    StretchImage(face, {0, 0, kFaceW, kFaceH}, pic.surface, pic.rect);
    // The face shows through a sprite of its own between the band and its panel, so that
    // a shake moves it without drawing the panel again.
    CImageSprite& sprite = faceSprites_[static_cast<std::size_t>(side)];
    // The position is only a placeholder; PlaceFace moves the sprite to its panel.
    if (sprite.CreateSurface(&a, {0, 0}, kBannerPriority + 2, {kFaceW, kFaceH}, this, true) == 0) return;
    sprite.OwnSurface()->Copy(face, {0, 0, kFaceW, kFaceH}, 0, 0);
    MarkSurfaceWritten(*sprite.OwnSurface());
    sprite.SetVisible(false);
}

// Ties the face to its panel's present place and visibility, so it follows the panel through the
// intro. With the left panel at x 239 and a shake of 10 the face stands at 239 + 40 + 10 = 289.
void CMapWarEffects::PlaceFace(int32_t side) {
    CImageSprite& face = faceSprites_[static_cast<std::size_t>(side)];
    if (!face.OwnSurface()) return;
    const bool left = IsLeftSide(side);
    const CImageSprite& panel = elements_[left ? kLeftPanel : kRightPanel];
    const VxRect r = panel.Rect();
    face.SetRect({r.x + (left ? 40 : 84) + faceShake_[static_cast<std::size_t>(side)], r.y, kFaceW, kFaceH});
    face.SetVisible(panel.IsVisible());
}

void CMapWarEffects::ShowElement(int32_t element, bool on) {
    elements_[static_cast<std::size_t>(element)].SetVisible(on);
    // Turns the panel back into the side standing on it: with the defender on the left,
    // IsLeftSide(0) is false, so the left panel gives side 1 and the right panel side 0.
    if (element == kLeftPanel || element == kRightPanel) PlaceFace(IsLeftSide(0) == (element == kLeftPanel) ? 0 : 1);
}

// The panel's lower part, drawn once a battle: the frame (mirrored on the right) and the
// side's line of side, force and name over it.
void CMapWarEffects::PreparePlate(int32_t side) {
    CVexorSurface*& plate = plates_[static_cast<std::size_t>(side)];
    DeleteSurface(plate);
    plate = nullptr;
    const CPerson* p = FindPerson(db_, commander_[static_cast<std::size_t>(side)]);
    if (!p) return;
    plate = MakeBannerSurface(kFrameInPanel.w, kFrameInPanel.h);
    if (!plate) return;
    const bool left = IsLeftSide(side);
    VxRect src{};
    if (CVexorSurface* frame = GetImageSurface(kBannerPanelFrame, &src)) {
        const VxRect from{src.x, src.y, std::min(src.w, kFrameInPanel.w), std::min(src.h, kFrameInPanel.h)};
        // The mirrored frame starts at the plate's last column, 364 - 1 = 363, and runs leftwards
        // through its negative width.
        const VxRect dest = left ? VxRect{0, 0, from.w, from.h} : VxRect{kFrameInPanel.w - 1, 0, -from.w, from.h};
        plate->Blit(frame, dest, from, 255, 0x40404040u, ScaleMode::OneToOne, BlitOp::Copy);
    }
    const CForce* force = FindForce(db_, p->GetForceId());
    char line[160];
    // The wording goes by side and not by place, so the attacker keeps the attacker's line when
    // shown on the right. A line too long for the buffer is cut off.
    std::snprintf(line, sizeof line, kSideFormats[static_cast<std::size_t>(side)], GetForceNameText(force),
                  p->GetFullName());
    // From panel to plate coordinates: 317 - 315 = 2 pixels below the plate's top.
    const int32_t top = kLineTop - kFrameInPanel.y;
    if (left)
        DrawBoxText(plate, {50, top, 360, 20}, line, 0, kLineColour, kLineOutline);
    else
        DrawBoxText(plate, {-54, top, 360, 20}, line, 1, kLineColour, kLineOutline);
    MarkSurfaceWritten(*plate);
}

// Brings a side's panel to its full-colour state and sets the face's shift. In an ordinary clash
// frame nothing is redrawn and only the face sprite moves. False for a side other than 0 or 1, an
// unknown commander or a panel without a surface.
bool CMapWarEffects::DrawSidePanel(int32_t side, int32_t shake) {
    if (side < 0 || side > 1) return false;
    if (!FindPerson(db_, commander_[static_cast<std::size_t>(side)])) return false;
    const std::size_t i = static_cast<std::size_t>(side);
    const bool left = IsLeftSide(side);
    CImageSprite& sprite = elements_[left ? kLeftPanel : kRightPanel];
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return false;
    // The panel's frame and line stay drawn until greyed; the face moves by the shake.
    if (!panelDrawn_[i]) {
        s->Clear();
        if (CVexorSurface* plate = plates_[i])
            s->Blit(plate, kFrameInPanel, {0, 0, plate->width, plate->height}, 255, 0x40404040u, ScaleMode::OneToOne,
                    BlitOp::Blend);
        MarkSurfaceWritten(*s);
        sprite.Invalidate();
        panelDrawn_[i] = true;
    }
    // Undoes GreyLoser on the shown face by copying the kept picture over it.
    if (faceGreyed_[i]) {
        CImageSprite& face = faceSprites_[i];
        if (face.OwnSurface() && faces_[i]) {
            face.OwnSurface()->Copy(faces_[i], {0, 0, kFaceW, kFaceH}, 0, 0);
            MarkSurfaceWritten(*face.OwnSurface());
            face.Invalidate();
        }
        faceGreyed_[i] = false;
    }
    faceShake_[i] = shake;
    PlaceFace(side);
    return true;
}

bool CMapWarEffects::DrawTroopCount(int32_t side) {
    if (side < 0 || side > 1) return false;
    const bool left = IsLeftSide(side);
    CImageSprite& sprite = elements_[left ? kLeftCount : kRightCount];
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return false;
    // The counts drawn last stay while the numbers do.
    const std::array<int32_t, 2> numbers{troops_[static_cast<std::size_t>(side)], extra_[static_cast<std::size_t>(side)]};
    std::optional<std::array<int32_t, 2>>& drawn = countDrawn_[static_cast<std::size_t>(side)];
    // Both numbers must be unchanged to keep the old drawing; an empty entry, after Setup or a
    // greying, forces a new one.
    if (drawn && *drawn == numbers) return true;
    drawn = numbers;
    s->Clear();
    char troops[24], extra[24];
    std::snprintf(troops, sizeof troops, "%d", troops_[static_cast<std::size_t>(side)]);
    const int32_t more = extra_[static_cast<std::size_t>(side)];
    std::snprintf(extra, sizeof extra, "+%d", more);
    const bool withExtra = more >= 1;
    const VxRect box{0, 0, s->width, s->height};
    // The character count gives the width, at 10 pixels a glyph cell. On the left, 1500 with +200
    // puts the extra at 4 * 10 = 40; on the right the extra comes first and the troops are offset
    // by its own 40.
    const int32_t troopChars = static_cast<int32_t>(std::char_traits<char>::length(troops));
    const int32_t extraChars = static_cast<int32_t>(std::char_traits<char>::length(extra));
    if (left) {
        DrawBoxText(s, box, troops, 0, kLineColour, kLineOutline);
        if (withExtra) DrawBoxText(s, box, extra, 0, kExtraColour, kExtraOutline, 10 * troopChars);
    } else {
        if (withExtra) DrawBoxText(s, box, extra, 1, kExtraColour, kExtraOutline);
        DrawBoxText(s, box, troops, 1, kLineColour, kLineOutline, withExtra ? 10 * extraChars : 0);
    }
    MarkSurfaceWritten(*s);
    sprite.Invalidate();
    return true;
}

void CMapWarEffects::Place(int32_t element, VxPoint at, int32_t w, int32_t h) {
    CImageSprite& sprite = elements_[static_cast<std::size_t>(element)];
    const VxRect& r = kElementRects[static_cast<std::size_t>(element)];
    // A negative width or height stands for the element's own size in the table; the intro passes
    // real sizes to grow the band.
    sprite.SetRect({at.x, at.y, w < 0 ? r.w : w, h < 0 ? r.h : h});
    if (element == kLeftPanel || element == kRightPanel) PlaceFace(IsLeftSide(0) == (element == kLeftPanel) ? 0 : 1);
}

void CMapWarEffects::PlaceAtRest(bool shown) {
    for (int32_t e = 0; e < kBannerElements; ++e) {
        const VxRect& r = kElementRects[static_cast<std::size_t>(e)];
        Place(e, {area_.x + r.x, area_.y + r.y});
        ShowElement(e, shown);
    }
}

bool CMapWarEffects::Frame() {
    // Stays set once the program closes. DrawIntro and DrawClash ignore the result, so it is the
    // next Play that sees closing_ and gives up.
    if (StepFrame() != 0) closing_ = true;
    return !closing_;
}

// Runs on the first Play and not in Setup, so time spent between the two does not shorten the
// intro. The other sounds are stopped before the start sound is played, or it would be silenced
// with them.
void CMapWarEffects::Start() {
    started_ = true;
    start_ = last_ = platform::NowMs();
    step_ = 0;
    StopAllSounds(0);
    PlaySound(kBannerStartSound);
    StopBgm(0);
    noiseCountdown_ = 0;
}

// Returns 1 while the banner goes on and 0 once it is over, also for each later call. A result of
// 0 or 1 names the winning side and any other value means the battle is still being fought. A
// result that arrives during the intro waits until the intro is done.
int32_t CMapWarEffects::Play(int32_t result, int32_t troops0, int32_t extra0, int32_t troops1, int32_t extra1) {
    if (!active_ || ended_) return 0;
    // The program closing: the banner gives up at once.
    if (closing_) {
        ended_ = true;
        return 0;
    }
    if (!started_) Start();
    const uint32_t now = platform::NowMs();
    step_ = now - last_;
    elapsed_ += step_;
    SetTroops(troops0, extra0, troops1, extra1);
    if (elapsed_ < kBannerIntroMs) {
        DrawIntro(static_cast<int32_t>(elapsed_));
    } else if (result != 0 && result != 1) {
        if (FastForward()) {
            // The step was already added once, so two more make three: a 16 ms frame adds 16 and
            // then 32. step_ is tripled only afterwards, to 48, so that the clash sounds and the
            // noise cover the same span as the clock.
            elapsed_ += 2 * step_;
            step_ *= 3;
        }
        DrawClash();
    } else {
        RunEnd(result);
        return 0;
    }
    last_ = now;
    return 1;
}

void CMapWarEffects::ComposeIntro(int32_t t) {
    t = std::clamp(t, 0, static_cast<int32_t>(kBannerIntroMs) - 1);
    // The band first widens to full width at a height of 72 within 500 ms, then opens to 444 by
    // 800 ms. The 186 in the places below is (444 - 72) / 2, which keeps it growing from its
    // middle line.
    const KeyframePoint sizes[] = {{0, 0, 72}, {500, kBannerWidth, 72}, {800, kBannerWidth, 444}};
    const VxPoint size = InterpolateKeyframePoints(sizes, t);
    DrawBand(size.x, size.y);
    const VxPoint rest = GetWarBannerElementPosition(kBandElement);
    const KeyframePoint places[] = {{0, rest.x + 640, rest.y + 186}, {500, rest.x, rest.y + 186}, {800, rest.x, rest.y}};
    Place(kBandElement, InterpolateKeyframePoints(places, t), size.x, size.y);
    elements_[kBandElement].SetVisible(size.x > 0 && size.y > 0);
    // The slide speeds up with the square of the time and arrives at 1000 ms. At 500 ms the weight
    // is a quarter, so a left panel going from -364 to 239 stands at -213. 64 bits are needed
    // because a million times a coordinate above 2147 overflows 32.
    const int64_t t2 = int64_t{t} * t;
    for (int32_t e : {kLeftPanel, kLeftCount, kRightPanel, kRightCount}) {
        const VxPoint r = GetWarBannerElementPosition(e);
        // Left elements start one panel width outside the display and right ones at its far edge;
        // y begins at its resting value, so they move only sideways.
        const VxPoint from{e == kLeftPanel || e == kLeftCount ? -364 : displayWidth_, r.y};
        const auto slide = [&](int32_t restV, int32_t startV) {
            return static_cast<int32_t>((t2 * restV + (1000000 - t2) * startV) / 1000000);
        };
        Place(e, {slide(r.x, from.x), slide(r.y, from.y)});
        ShowElement(e, true);
    }
    elements_[kEmblemElement].SetVisible(false);
    elements_[kTitleElement].SetVisible(false);
}

void CMapWarEffects::DrawIntro(int32_t t) {
    ComposeIntro(t);
    CountFrame(0);
    Frame();
}

void CMapWarEffects::ComposeClash(uint32_t elapsed) {
    // Takes the time from its argument, so a moment of the battle can be composed without Play's
    // clock.
    elapsed_ = elapsed;
    DrawBand(kBannerWidth, kElementRects[kBandElement].h);
    PlaceAtRest(true);
    DrawTroopCount(0);
    DrawTroopCount(1);
    // Comes before the time within the clash is worked out, since it may move clashStart_ to the
    // present frame.
    PickClash();
    const int32_t d = static_cast<int32_t>(elapsed_ - clashStart_);
    // The sign follows the place, so the faces move against each other: a shake of 10 shifts the
    // left face 10 to the right and the right face 10 to the left, whichever side is the attacker.
    const int32_t v = GetClashShake(clashKind_, d) * (IsLeftSide(0) ? 1 : -1);
    DrawSidePanel(0, v);
    DrawSidePanel(1, -v);
    PulseEmblem(d);
}

void CMapWarEffects::DrawClash() {
    ComposeClash(elapsed_);
    // The picture is composed first because the sounds need the clash kind and start that
    // PickClash settled there.
    PlayClashSounds(static_cast<int32_t>(elapsed_ - clashStart_));
    PlayBattleNoise();
    CountFrame(1);
    Frame();
}

void CMapWarEffects::PickClash() {
    // The new clash starts at the present frame and not at the old one's end. A clash of kind 1
    // begun at 3000 ends at 4800; if the next frame comes at 4810, the new one starts at 4810.
    if (ValidKind(clashKind_) && elapsed_ >= clashStart_ + static_cast<uint32_t>(GetClashDuration(clashKind_)))
        clashKind_ = -1;
    if (!ValidKind(clashKind_)) {
        clashKind_ = SeededRandom(2, static_cast<int32_t>(platform::NowMs()), 0, 0, 0);
        clashStart_ = elapsed_;
    }
}

// The panels are shaken when the frame is composed; here the clash sounds of the frame:
// one of the kind's moments that falls into it, at most one a frame.
void CMapWarEffects::PlayClashSounds(int32_t d) {
    if (!ValidKind(clashKind_)) return;
    const uint32_t from = elapsed_ - step_;
    for (int32_t m : kMoments[static_cast<std::size_t>(clashKind_)]) {
        const uint32_t at = clashStart_ + static_cast<uint32_t>(m);
        // The frame covers its start but not its end, so a moment is matched by one frame only.
        // For a clash begun at 3000, moment 130 is 3130: the frame from 3120 to 3136 plays it and
        // the next, from 3136, does not.
        if (!(from <= at && at < elapsed_)) continue;
        const int32_t now = static_cast<int32_t>(platform::NowMs());
        int32_t id = kBannerClashSound + (SeededRandom(1, now, clashKind_ == 0 ? d : 0, 0, 0) != 0 ? 1 : 0);
        // The last moment of kind 2 has a fixed sound in place of the random choice between two.
        if (clashKind_ == 2 && m == 930) id = kBannerClashSound;
        PlaySound(id);
        break;
    }
}

void CMapWarEffects::PulseEmblem(int32_t d) {
    const int32_t duration = GetClashDuration(clashKind_);
    // The check on the duration avoids a division by zero, as an invalid kind has a duration of 0.
    DrawEmblem(GetClashEmblemLevel(clashKind_, duration > 0 ? d % duration : 0));
}

// Plays the noises in turn and wraps from the last to the first. The countdown starts at 0, so the
// first clash frame plays one at once; it is counted in step_, so fast forward brings the next one
// sooner.
void CMapWarEffects::PlayBattleNoise() {
    noiseCountdown_ -= static_cast<int32_t>(step_);
    if (noiseCountdown_ > 0) return;
    ++noiseId_;
    if (noiseId_ < kBannerNoiseFirst || noiseId_ > kBannerNoiseLast) noiseId_ = kBannerNoiseFirst;
    PlaySound(noiseId_);
    noiseCountdown_ = kBannerNoiseMs;
}

// Shows the loser's panel, face and count greyed for time t, rising to the full 255 at 500 ms.
// Each call draws them in full colour first, because greying what is already grey would add up
// from frame to frame.
void CMapWarEffects::GreyLoser(int32_t loser, int32_t t) {
    if (loser < 0 || loser > 1) return;
    const int32_t amount = InterpolateKeyframes(kGrey, t);
    const std::size_t li = static_cast<std::size_t>(loser);
    panelDrawn_[li] = false;  // drawn afresh, then greyed
    DrawSidePanel(loser, 0);
    const bool left = IsLeftSide(loser);
    CImageSprite& face = faceSprites_[li];
    if (CVexorSurface* s = face.OwnSurface()) {
        s->Grayscale(amount);
        MarkSurfaceWritten(*s);
        face.Invalidate();
        faceGreyed_[li] = true;
    }
    DrawTroopCount(loser);
    countDrawn_[static_cast<std::size_t>(loser)].reset();  // greyed: drawn afresh next frame
    for (int32_t e : {left ? kLeftPanel : kRightPanel, left ? kLeftCount : kRightCount}) {
        CImageSprite& sprite = elements_[static_cast<std::size_t>(e)];
        if (CVexorSurface* s = sprite.OwnSurface()) {
            s->Grayscale(amount);
            MarkSurfaceWritten(*s);
            sprite.Invalidate();
        }
    }
}

void CMapWarEffects::PlayDefeatEffect(int32_t loser) {
    const VxRect& face = kFaceRects[IsLeftSide(loser) ? 0 : 1];
    // The centre of the loser's face on the display; 640 and 242 are half of a 1280 by 484 area.
    // On a display 1920 wide, the left face gives 279 + 960 + 120 - 640 = 719.
    const VxPoint at{face.x + displayWidth_ / 2 + face.w / 2 - 640, face.y + displayHeight_ / 2 + face.h / 2 - 242};
    if (CEffectAnimeManager* m = GetEffectAnimeManager(); m && m->HasData())
        PlayEffectAnime(kBannerDefeatEffect, at);
    PlaySound(kBannerDefeatSound);
}

void CMapWarEffects::ComposeEnd(int32_t winner, int32_t t) {
    PlaceAtRest(true);
    DrawTroopCount(0);
    DrawTroopCount(1);
    GreyLoser(1 - winner, t);
    // Has to follow PlaceAtRest, which shows every element, the emblem included.
    elements_[kEmblemElement].SetVisible(false);
}

// Runs the whole ending before it returns, so Play's last call lasts until kBannerEndMs has passed
// or the program closes. It keeps its own clock from endStart and leaves elapsed_ alone. The
// banner stays up afterwards until Release.
void CMapWarEffects::RunEnd(int32_t winner) {
    ended_ = true;
    const int32_t loser = 1 - winner;
    const uint32_t endStart = platform::NowMs();
    PlayDefeatEffect(loser);
    DrawTitle(city_);  // with the end reason's caption
    DrawSidePanel(0, 0);
    DrawSidePanel(1, 0);
    PlaceAtRest(true);
    uint32_t previous = 0;
    while (!closing_) {
        const uint32_t t = platform::NowMs() - endStart;
        if (t >= kBannerEndMs) break;
        ComposeEnd(winner, static_cast<int32_t>(t));
        // Wants the time since the last frame and not since the start, hence the difference from
        // previous.
        UpdateEffectAnimes(t - previous);
        CountFrame(2);
        Frame();
        previous = t;
    }
}
