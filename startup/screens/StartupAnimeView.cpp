/*
 * Runs the animated main menu: it builds the sprites and entry buttons, slides and fades them
 * between menu steps and shows an illustration for the entry under the mouse. A click goes through
 * OnEvent to SetState, which starts a fade layer and the point tweens of that step; OnFrame then
 * advances them and writes positions and alphas to the sprites. GetCommand is polled to learn when
 * a step has ended, and in backward steps it also moves state_ on. State -1 is the idle menu, in
 * which entries can be chosen. The same map tiles serve several steps, with separate points for
 * each path.
 */
#include "startup/screens/StartupAnimeView.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/ButtonSkin.h"
#include "startup/SaveSlots.h"

namespace {

// Added to the view's own priority; the gaps of 8 keep map, side banners, edge masks and pieces in
// that order.
constexpr int32_t kMapPriority = 16;
constexpr int32_t kSidePriority = 24;
constexpr int32_t kEdgePriority = 32;
constexpr int32_t kPiecePriority = 40;

// An edge mask: a band of shade that darkens the map picture towards one edge.
void DrawEdgeMask(CVexorSurface* s, bool top) {
    if (!s) return;
    for (int32_t y = 0; y < s->height; ++y) {
        const int32_t d = top ? y : s->height - 1 - y;
        // Alpha is 200 on the outermost row and falls evenly inwards: at a height of 100, distance
        // 0 gives 200, 50 gives 100 and 99 gives 2. For the bottom mask the distance counts from
        // the last row.
        const uint32_t a = static_cast<uint32_t>(200 - 200 * d / std::max(1, s->height));
        s->FillRect({0, y, s->width, 1}, (a << 24) | 0x000A0C18u, 0);
    }
    MarkSurfaceWritten(*s);
}

// Binds a sprite to a texture's whole surface at a display rectangle (hidden without one).
void BindTexture(CVexorSprite& s, CVexorSurface* texture, int32_t priority, const VxRect& rect, CView* parent) {
    // The texture stays with its holder, which must outlive the binding; Release therefore unbinds
    // the sprites before it empties the holders.
    s.Bind(priority, rect, parent, kSpriteOpAlphaBlend);
    if (texture) {
        s.SetSurface(texture);
        s.SetSourceRect({0, 0, texture->width, texture->height});
    } else {
        s.SetVisible(false);
    }
}

// Advances the tweens to now and puts each sprite at its tween's point, keeping the sprite's size.
// A tween that is not running leaves its sprite at the point it last reached.
template <std::size_t N, class Sprite>
void MoveAlong(std::array<Sprite, N>& sprites, std::array<CStartupAnimePointManager, N>& points) {
    for (std::size_t i = 0; i < N; ++i) {
        points[i].Update();
        const VxPoint p = points[i].Current();
        const VxRect r = sprites[i].Rect();
        sprites[i].SetRect({p.x, p.y, r.w, r.h});
    }
}

// No Update here: after a rewind, Current is the start of the remembered run, or its end when
// reversed. Without this the sprites would stay at the last step's place until the next frame
// moves them.
template <std::size_t N, class Sprite>
void PlaceAtStart(std::array<Sprite, N>& sprites, std::array<CStartupAnimePointManager, N>& points) {
    for (std::size_t i = 0; i < N; ++i) {
        const VxPoint p = points[i].Current();
        const VxRect r = sprites[i].Rect();
        sprites[i].SetRect({p.x, p.y, r.w, r.h});
    }
}

// Clamped before the cast, as a plain cast to eight bits would turn 300 into 44.
template <std::size_t N, class Sprite>
void SetAlphas(std::array<Sprite, N>& sprites, int32_t alpha) {
    for (Sprite& s : sprites) s.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
}

// Rewinding and starting are separate because a forward step is prepared first and started by
// SetState, while a backward step can start at once.
template <std::size_t N>
void RewindAll(std::array<CStartupAnimePointManager, N>& points, bool reverse, bool start) {
    for (CStartupAnimePointManager& p : points) {
        if (reverse) p.RewindReversed();
        else p.Rewind();
        if (start) p.Start();
    }
}

}  // namespace

// Entries 0 and 1 are both blocked by the no-continue flag, and entry 0 also needs a save file:
// with flag 0 and no files, entry 0 is off and entry 1 on; with flag 1 both are off. An index
// outside the menu counts as disabled.
bool IsMenuEntryEnabled(int entry, int32_t noContinueFlag, int saveFileCount) {
    if ((entry == 0 || entry == 1) && noContinueFlag != 0) return false;
    if (entry == 0 && saveFileCount == 0) return false;
    return entry >= 0 && entry < kMenuEntries;
}

CStartupAnimeView::CStartupAnimeView() = default;

CStartupAnimeView::~CStartupAnimeView() { Release(); }

VxRect CStartupAnimeView::FramePlace(const VxRect& r) const { return {frame_.x + r.x, frame_.y + r.y, r.w, r.h}; }
VxPoint CStartupAnimeView::FramePoint(VxPoint p) const { return {frame_.x + p.x, frame_.y + p.y}; }

// The result includes the frame's corner, so Init subtracts the view's origin for the buttons and
// the band's corner for the pictures drawn into the band. The entries lie in a row: x grows by the
// step of the current level and y stays.
VxPoint CStartupAnimeView::EntryCorner(int i) const {
    const VxPoint o = kMenuEntryOrigin[static_cast<size_t>(level_)];
    return {frame_.x + o.x + i * kMenuEntryStep[static_cast<size_t>(level_)], frame_.y + o.y};
}

// frame_ and level_ must be known before anything is placed, since the layout is chosen by level
// and its numbers are relative to the design frame.
bool CStartupAnimeView::Init(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect,
                             CView* parent) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, id, priority, rect, parent);
    if (!setHeld_) setHeld_ = LoadImageSet(kStartupPictureSet) != 0;
    frame_ = GetDesignFrame();
    level_ = DesignLevelOf(frame_);
    const AnimeLayout& layout = GetAnimeLayout(level_);
    const int32_t p = priority;
    const VxPoint origin = GetAbsolutePosition();

    // The entries.
    const int saves = CountSaveFiles();
    for (int i = 0; i < kMenuEntries; ++i) {
        CVexorNarButton& b = entries_[static_cast<size_t>(i)];
        b.SetAllocator(allocator_);
        const VxPoint at = EntryCorner(i);
        InitViewInParent(&b, id + kMenuEntryIdOffset + i, p + kMenuEntryPriority, this,
                         {at.x - origin.x, at.y - origin.y, kMenuEntrySize.x, kMenuEntrySize.y});
        b.SetFlags(kViewAlphaHitTest, true);
        b.SetImages(GetButtonSkinImages(kMenuEntrySkins[static_cast<size_t>(i)]));
        b.SetEnabled(IsMenuEntryEnabled(i, GetGame().gameFlowNoContinue, saves));
    }
    // The band and its copy: texture 328 with the six entry frames.
    const VxRect band = FramePlace(layout.band);
    TextureHolder bandTexture;
    LoadTextureResource(kBandTexture, bandTexture, allocator_);
    // Both bands get the same picture, so band_ can fade out with the entries while bandCopy_
    // stays until a ruler step or an exit fades it. If one surface cannot be made, that band is
    // skipped and the other is still built.
    for (CImageSprite* s : {&band_, &bandCopy_}) {
        if (!s->CreateSurface(allocator_, {band.x, band.y}, p + (s == &band_ ? kMenuBandPriority : kMenuBandCopyPriority),
                              {band.w, band.h}, this, true))
            continue;
        CVexorSurface* target = s->OwnSurface();
        if (CVexorSurface* t = bandTexture.First())
            target->Blit(t, {0, 0, band.w, band.h}, {0, 0, t->width, t->height}, 255, kNeutralColour, ScaleMode::Bilinear,
                         BlitOp::Copy);
        for (int i = 0; i < kMenuEntries; ++i) {
            const VxPoint at = EntryCorner(i);
            DrawStartupImage(target, kMenuEntryFrame, {at.x - band.x, at.y - band.y, kMenuEntrySize.x, kMenuEntrySize.y});
        }
        MarkSurfaceWritten(*target);
    }
    // The hover marker.
    marker_.SetImage({0, 0}, p + kMenuMarkerPriority, kMenuHoverMarker, this, allocator_);
    marker_.SetVisible(false);
    // Edge masks.
    for (int i = 0; i < kAnimeEdgeMasks; ++i) {
        const AnimeSpritePlace& e = layout.edges[static_cast<size_t>(i)];
        const VxRect r = FramePlace(e.rect);
        if (edges_[static_cast<size_t>(i)].CreateSurface(allocator_, FramePoint(e.from), p + kEdgePriority, {r.w, r.h},
                                                           this, true))
            DrawEdgeMask(edges_[static_cast<size_t>(i)].OwnSurface(), i == 0);
        // Setup takes the end before the start: the mask slides from its from point to its resting
        // place.
        edgePoints_[static_cast<size_t>(i)].Setup({r.x, r.y}, FramePoint(e.from));
    }
    // The map tiles and side banners.
    for (int i = 0; i < kAnimeMapSprites; ++i) {
        const AnimeSpritePlace& m = layout.map[static_cast<size_t>(i)];
        const VxRect r = FramePlace(m.rect);
        LoadTextureResource(kMenuMapTextures[static_cast<size_t>(i)], mapTextures_[static_cast<size_t>(i)], allocator_);
        const VxPoint from = FramePoint(m.from);
        BindTexture(map_[static_cast<size_t>(i)], mapTextures_[static_cast<size_t>(i)].First(), p + kMapPriority,
                    {from.x, from.y, r.w, r.h}, this);
        // Four paths for the same tile: in to the menu place, from there to the ruler or the
        // officer place, and from the officer place to the officer-ruler one. A later path begins
        // where the one before it ends, so the tiles do not jump between steps.
        mapMenuPoints_[static_cast<size_t>(i)].Setup({r.x, r.y}, from);
        mapRulerPoints_[static_cast<size_t>(i)].Setup(FramePoint(m.ruler), {r.x, r.y});
        mapOfficerPoints_[static_cast<size_t>(i)].Setup(FramePoint(m.officer), {r.x, r.y});
        mapOfficerRulerPoints_[static_cast<size_t>(i)].Setup(FramePoint(m.officerRuler), FramePoint(m.officer));
    }
    for (int i = 0; i < kAnimeSideSprites; ++i) {
        const AnimeSpritePlace& s = layout.side[static_cast<size_t>(i)];
        const VxRect r = FramePlace(s.rect);
        LoadTextureResource(kMenuSideTextures[static_cast<size_t>(i)], sideTextures_[static_cast<size_t>(i)], allocator_);
        const VxPoint from = FramePoint(s.from);
        BindTexture(side_[static_cast<size_t>(i)], sideTextures_[static_cast<size_t>(i)].First(), p + kSidePriority,
                    {from.x, from.y, r.w, r.h}, this);
        sidePoints_[static_cast<size_t>(i)].Setup({r.x, r.y}, from);
    }
    // The pieces: placed now, their textures drawn when the new game is first chosen.
    for (int i = 0; i < kAnimePieceSprites; ++i) {
        const AnimeSpritePlace& s = layout.pieces[static_cast<size_t>(i)];
        const VxRect r = FramePlace(s.rect);
        const VxPoint from = FramePoint(s.from);
        BindTexture(pieces_[static_cast<size_t>(i)], nullptr, p + kPiecePriority, {from.x, from.y, r.w, r.h}, this);
        piecePoints_[static_cast<size_t>(i)].Setup({r.x, r.y}, from);
    }
    // The illustrations over the design frame, drawn on first use; each highlight's tween stays
    // at the frame's corner and fades its alpha in.
    for (int i = 0; i < kMenuIllustrations; ++i) {
        illustrations_[static_cast<size_t>(i)].Bind(p + kMenuIllustrationPriority, frame_, this, kSpriteOpAlphaBlend);
        illustrations_[static_cast<size_t>(i)].SetVisible(false);
    }
    for (int i = 0; i < kMenuHighlights; ++i) {
        CStartupAnimePointManager& h = highlightPoints_[static_cast<size_t>(i)];
        h.Setup({frame_.x, frame_.y}, {frame_.x, frame_.y});
        h.SetFadeIn();
        // The tween keeps a pointer into highlightAlpha_, so the view must stay at the same
        // address while its tweens are in use.
        h.SetAlphaOutput(&highlightAlpha_[static_cast<size_t>(i)]);
    }
    // The layers.
    mainFade_.Setup(kMenuFadeMs, 255, 0);
    for (CStartupAnimeManager* t : {&menuLayer_, &rulerLayer_, &officerLayer_, &officerRulerLayer_, &configLayer_,
                                    &exitLayer_})
        t->Setup(kMenuFadeMs, 0, 255);
    // Alpha 0 comes before the fade starts, or the sprites could show at full strength until the
    // first frame. built_ is set last, as OnFrame's own work and Release are skipped until then.
    SetAllAlpha(0);
    mainFade_.Start();
    built_ = true;
    return true;
}

// Does nothing on a view that is not built, so the destructor may follow an explicit call. The
// buttons and extra_ are taken out of the view before they are released, and extra_ is not deleted
// here. Sprites let go of their surfaces before the holders and piecesIllustration_ are freed.
void CStartupAnimeView::Release() {
    if (!built_) return;
    built_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (CVexorNarButton& b : entries_) {
        RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
    }
    if (extra_) {
        RemoveChild(extra_);
        extra_->Release();
        extra_ = nullptr;
    }
    band_.ReleaseSurface();
    bandCopy_.ReleaseSurface();
    marker_.ReleaseSurface();
    for (CImageSprite& e : edges_) e.ReleaseSurface();
    auto drop = [](auto& sprites) {
        for (CVexorSprite& s : sprites) {
            s.RemoveFromScreen();
            s.SetSurface(nullptr);
        }
    };
    drop(map_);
    drop(side_);
    drop(pieces_);
    drop(illustrations_);
    for (TextureHolder& t : mapTextures_) t.Release();
    for (TextureHolder& t : sideTextures_) t.Release();
    for (TextureHolder& t : pieceTextures_) t.Release();
    for (TextureHolder& t : illustrationTextures_) t.Release();
    DeleteSurface(piecesIllustration_);
    piecesIllustration_ = nullptr;
    // Cleared so that a later Init draws the illustrations and pieces again instead of counting on
    // the released surfaces.
    drawn_ = {};
    piecesDrawn_ = false;
    ReleaseSprite();
    if (setHeld_) {
        ReleaseImageSet(kStartupPictureSet);
        setHeld_ = false;
    }
}

// ---- drawing ------------------------------------------------------------------------------

void CStartupAnimeView::DrawPieceSprites() {
    // The textures are shared with illustration 1, so whichever is needed first loads them and the
    // other finds the holders filled. A piece whose texture fails stays hidden, and piecesDrawn_
    // is set anyway, so SetState does not try again.
    for (int i = 0; i < kAnimePieceSprites; ++i) {
        TextureHolder& t = pieceTextures_[static_cast<size_t>(i)];
        if (t.Empty()) LoadTextureResource(kMenuPieceTextures[static_cast<size_t>(i)], t, allocator_);
        CVexorSprite& s = pieces_[static_cast<size_t>(i)];
        if (CVexorSurface* tex = t.First()) {
            s.SetSurface(tex);
            s.SetSourceRect({0, 0, tex->width, tex->height});
            s.SetVisible(HasFlag(kViewShown));
        }
    }
    piecesDrawn_ = true;
}

void CStartupAnimeView::DrawIllustration(int index) {
    if (index < 0 || index >= kMenuIllustrations || drawn_[static_cast<size_t>(index)]) return;
    // Marked before the work, so a picture that fails is tried once and not on every hover; its
    // sprite then has no surface and MarkEntry keeps it hidden.
    drawn_[static_cast<size_t>(index)] = true;
    CVexorSprite& s = illustrations_[static_cast<size_t>(index)];
    if (index == 1) {
        // The pieces at their places, on a surface of the frame's size.
        piecesIllustration_ = NewSurface(allocator_);
        if (!piecesIllustration_ || !piecesIllustration_->Create(frame_.w, frame_.h, allocator_)) {
            DeleteSurface(piecesIllustration_);
            piecesIllustration_ = nullptr;
            return;
        }
        const AnimeLayout& layout = GetAnimeLayout(level_);
        for (int i = 0; i < kAnimePieceSprites; ++i) {
            TextureHolder& t = pieceTextures_[static_cast<size_t>(i)];
            if (t.Empty()) LoadTextureResource(kMenuPieceTextures[static_cast<size_t>(i)], t, allocator_);
            CVexorSurface* tex = t.First();
            if (!tex) continue;
            // Used without FramePlace, because this surface begins at the frame's corner and the
            // layout is already relative to it.
            const VxRect r = layout.pieces[static_cast<size_t>(i)].rect;
            piecesIllustration_->Blit(tex, r, {0, 0, tex->width, tex->height}, 255, kNeutralColour,
                                      BilinearWhenSizesDiffer(r, {0, 0, tex->width, tex->height}), BlitOp::Blend);
        }
        MarkSurfaceWritten(*piecesIllustration_);
        s.SetSurface(piecesIllustration_);
        s.SetSourceRect({0, 0, frame_.w, frame_.h});
        return;
    }
    TextureHolder& t = illustrationTextures_[static_cast<size_t>(index)];
    LoadTextureResource(kMenuIllustrationTextures[static_cast<size_t>(index)], t, allocator_);
    if (CVexorSurface* tex = t.First()) {
        s.SetSurface(tex);
        s.SetSourceRect({0, 0, tex->width, tex->height});
    }
}

// Leaves out the illustrations, whose alpha comes from highlightAlpha_, and extra_, so neither
// follows the main fade.
void CStartupAnimeView::SetAllAlpha(uint8_t alpha) {
    for (CVexorNarButton& b : entries_) b.SetAlpha(alpha);
    band_.SetAlpha(alpha);
    bandCopy_.SetAlpha(alpha);
    marker_.SetAlpha(alpha);
    SetAlphas(map_, alpha);
    SetAlphas(side_, alpha);
    SetAlphas(pieces_, alpha);
    SetAlphas(edges_, alpha);
}

// ---- the state machine ----------------------------------------------------------------------

void CStartupAnimeView::ResetHighlights() {
    for (int i = 0; i < kMenuHighlights; ++i) {
        highlightPoints_[static_cast<size_t>(i)].Rewind();
        // Written by hand, as a rewind does not touch the alpha output.
        highlightAlpha_[static_cast<size_t>(i)] = 0;
    }
    for (CVexorSprite& s : illustrations_) s.SetVisible(false);
}

// Shows the illustration of an entry, given by its full view id, in the idle state alone. The
// table maps entries to highlights; an index from kMenuIllustrations up has a tween but no
// picture. An id outside the entries forgets the highlight without touching the sprites.
void CStartupAnimeView::MarkEntry(int32_t entryId) {
    if (state_ != -1) return;
    const int32_t offset = entryId - Id() - kMenuEntryIdOffset;
    if (offset < 0 || offset >= kMenuEntries) {
        highlight_ = -1;
        return;
    }
    const int32_t index = kMenuEntryHighlights[static_cast<size_t>(offset)];
    ResetHighlights();
    highlightPoints_[static_cast<size_t>(index)].Start();
    if (index < kMenuIllustrations) {
        DrawIllustration(index);
        CVexorSprite& s = illustrations_[static_cast<size_t>(index)];
        // Starts from 0 because OnFrame writes the highlight's alpha later; otherwise the picture
        // could flash at its old alpha first.
        s.SetAlpha(0);
        s.SetVisible(HasFlag(kViewShown) && s.Surface() != nullptr);
    }
    highlight_ = index;
}

// An n outside the entries hides the marker, so -1 serves to remove it. Outside the idle state the
// call returns before doing even that; SetState has hidden the marker by then.
void CStartupAnimeView::MoveHoverMarkerTo(int32_t n) {
    if (state_ != -1) return;
    if (n < 0 || n >= kMenuEntries || !marker_.Surface()) {
        marker_.SetVisible(false);
        return;
    }
    const VxPoint at = EntryCorner(n);
    marker_.SetPosition(at.x + kMenuHoverMarkerOffset.x, at.y + kMenuHoverMarkerOffset.y);
    marker_.SetVisible(HasFlag(kViewShown));
}

// Puts the menu's tweens at one end of their run. Reversed, the entries fade in and the sprites
// travel back to their from points at once; forward, everything is rewound but left standing for
// SetState to start.
void CStartupAnimeView::EnterMenu(bool reverse) {
    SetAllAlpha(255);
    if (reverse) {
        menuLayer_.RewindReversed();
        menuLayer_.Start();
    } else {
        menuLayer_.Rewind();
    }
    RewindAll(mapMenuPoints_, reverse, reverse);
    RewindAll(sidePoints_, reverse, reverse);
    RewindAll(edgePoints_, reverse, reverse);
    RewindAll(piecePoints_, reverse, reverse);
    PlaceAtStart(map_, mapMenuPoints_);
    PlaceAtStart(side_, sidePoints_);
    PlaceAtStart(edges_, edgePoints_);
    PlaceAtStart(pieces_, piecePoints_);
    if (highlight_ >= 0) {
        // Finds the first entry that uses the current highlight, so that its illustration can be
        // shown and faded in anew.
        const int32_t entry = static_cast<int32_t>(
            std::find(kMenuEntryHighlights.begin(), kMenuEntryHighlights.end(), highlight_) - kMenuEntryHighlights.begin());
        const int32_t saved = state_;
        // MarkEntry refuses to work outside state -1, so the state is swapped for the call and put
        // back afterwards.
        state_ = -1;
        MarkEntry(Id() + kMenuEntryIdOffset + entry);
        state_ = saved;
    }
}

// While this fade runs, OnFrame leaves the highlights alone and OnEvent ignores clicks, as both
// wait for mainFade_ to finish.
void CStartupAnimeView::FadeInMenu() {
    mainFade_.Setup(200, 255, 0);
    SetAllAlpha(0);
    mainFade_.Start();
}

namespace {
// A step layer: its tween rewound (reversed and started at once for a backward step).
void PrepareLayer(CStartupAnimeManager& layer, bool reverse) {
    if (reverse) {
        layer.RewindReversed();
        layer.Start();
    } else {
        layer.Rewind();
    }
}
}  // namespace

// startPoints is separate from reverse because the officer-ruler step puts the tiles in place
// without letting them travel.
void CStartupAnimeView::PrepareMapStep(CStartupAnimeManager& layer, MapPoints& points, bool reverse, bool startPoints) {
    PrepareLayer(layer, reverse);
    RewindAll(points, reverse, startPoints);
    PlaceAtStart(map_, points);
}

// Both groups are put back to full alpha, as other steps may have left them faded: the
// configuration layer ends the tiles at 0 and the ruler layer the pieces.
void CStartupAnimeView::PrepareOfficerStep(bool reverse) {
    PrepareMapStep(officerLayer_, mapOfficerPoints_, reverse, reverse);
    SetAlphas(map_, 255);
    SetAlphas(pieces_, 255);
}

// No tile alpha is set here, since the ruler layer moves the tiles and fades just bandCopy_ and
// the pieces.
void CStartupAnimeView::PrepareRulerStep(bool reverse) {
    PrepareMapStep(rulerLayer_, mapRulerPoints_, reverse, reverse);
    bandCopy_.SetAlpha(255);
    SetAlphas(pieces_, 255);
}

// On the way forward the tiles must start invisible, because UpdateLayers gives them 255 - v, the
// opposite of the fading bandCopy_. Forward they stand at the officer place, reversed at the
// officer-ruler place.
void CStartupAnimeView::PrepareOfficerRulerStep(bool reverse) {
    PrepareMapStep(officerRulerLayer_, mapOfficerRulerPoints_, reverse, false);
    bandCopy_.SetAlpha(255);
    SetAlphas(map_, 0);
}

// The tiles fade where they stand, so this step has no points to rewind.
void CStartupAnimeView::PrepareConfigurationStep(bool reverse) {
    PrepareLayer(configLayer_, reverse);
    SetAlphas(map_, 255);
}

// Sends the sprites off from wherever they are by one common offset, layout.exit. menuLayer_ runs
// again so that its branch of UpdateLayers fades the band and entries and moves the sprites, while
// exitLayer_ decides when GetCommand reports the end.
void CStartupAnimeView::StartExit(int32_t state) {
    ResetHighlights();
    menuLayer_.Rewind();
    menuLayer_.Start();
    exitLayer_.Rewind();
    exitLayer_.Start();
    const AnimeLayout& layout = GetAnimeLayout(level_);
    auto restart = [&](auto& sprites, auto& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const VxRect r = sprites[i].Rect();
            // Setup replaces the remembered run, so from here on a rewind of these points goes
            // back to the exit path and not to the one Init stored.
            points[i].Setup({r.x + layout.exit.x, r.y + layout.exit.y}, {r.x, r.y});
            points[i].Start();
        }
    };
    restart(map_, mapMenuPoints_);
    restart(side_, sidePoints_);
    restart(edges_, edgePoints_);
    restart(pieces_, piecePoints_);
    (void)state;
}

// Steps 0 to 4 go forward, 10 to 13 back, and 16 to 20 leave the menu. A backward Prepare call
// starts its layer itself, while a forward one is started here. Numbers without a case are just
// stored, which for 5, 7 and 8 makes GetCommand return them at once.
void CStartupAnimeView::SetState(int32_t s) {
    previousState_ = state_;
    state_ = s;
    marker_.SetVisible(false);
    switch (s) {
        case 0:
            if (!piecesDrawn_) DrawPieceSprites();
            EnterMenu(false);
            // EnterMenu(false) leaves the tweens standing, so the layer and the points are started
            // here.
            menuLayer_.Start();
            RewindAll(mapMenuPoints_, false, true);
            RewindAll(sidePoints_, false, true);
            RewindAll(edgePoints_, false, true);
            RewindAll(piecePoints_, false, true);
            break;
        case 1:
            PrepareOfficerStep(false);
            officerLayer_.Start();
            for (CStartupAnimePointManager& p : mapOfficerPoints_) p.Start();
            break;
        case 2:
            PrepareRulerStep(false);
            rulerLayer_.Start();
            for (CStartupAnimePointManager& p : mapRulerPoints_) p.Start();
            break;
        case 3:
            PrepareOfficerRulerStep(false);
            // The layer starts alone; the tiles keep the place PrepareOfficerRulerStep gave them
            // and just fade in.
            officerRulerLayer_.Start();
            break;
        case 4:
            PrepareConfigurationStep(false);
            configLayer_.Start();
            break;
        case 6:
            // A shortcut straight to the configuration: the states read as if step 2 had gone
            // before and step 4 had begun. Finishing the menu and ruler layers stops them from
            // writing positions and alphas over the new step's.
            previousState_ = 2;
            state_ = 4;
            menuLayer_.Finish();
            rulerLayer_.Finish();
            configLayer_.Rewind();
            configLayer_.Start();
            break;
        case 10: PrepareRulerStep(true); break;
        case 11: PrepareOfficerStep(true); break;
        case 12: PrepareConfigurationStep(true); break;
        case 13: PrepareOfficerRulerStep(true); break;
        case 16: case 17: case 18: case 19: case 20: StartExit(s); break;
        default: break;
    }
}

// The first tile's tween stands for all of them, as the tiles start together with the same
// duration. Null leaves the decision to the layer alone.
bool CStartupAnimeView::LayerFinished(const CStartupAnimeManager& layer, const CStartupAnimePointManager* first) const {
    return layer.IsFinished() && (!first || first->IsFinished());
}

// Meant to be polled: -1 while a step runs, then its number, repeated on further calls until
// something changes the state or restarts the step. A backward step changes state_ here when it
// ends, so 10 becomes 0, 12 becomes 2, and 13 becomes 11, itself a backward step whose own end
// leads to 1.
int32_t CStartupAnimeView::GetCommand() {
    switch (state_) {
        case 0: return LayerFinished(menuLayer_, &mapMenuPoints_[0]) ? 0 : -1;
        case 1: return LayerFinished(officerLayer_, &mapOfficerPoints_[0]) ? 1 : -1;
        case 2: return LayerFinished(rulerLayer_, &mapRulerPoints_[0]) ? 2 : -1;
        // No tile is passed, because this step's points are rewound but not started and would not
        // count as finished.
        case 3: return LayerFinished(officerRulerLayer_, nullptr) ? 3 : -1;
        case 4: return LayerFinished(configLayer_, nullptr) ? 4 : -1;
        case 5: case 6: case 7: case 8: return state_;
        case 10:
            if (!LayerFinished(rulerLayer_, &mapRulerPoints_[0])) return -1;
            state_ = 0;
            return 0;
        case 11:
            if (!LayerFinished(officerLayer_, &mapOfficerPoints_[0])) return -1;
            state_ = 1;
            return 1;
        case 12:
            if (!LayerFinished(configLayer_, nullptr)) return -1;
            state_ = 2;
            return 2;
        case 13:
            if (!LayerFinished(officerRulerLayer_, nullptr)) return -1;
            state_ = 11;
            return 11;
        // Has no animation to wait for, so the state moves on to 4 at the first call.
        case 14:
            state_ = 4;
            return 4;
        case 16: case 17: case 18: case 19: case 20: return exitLayer_.IsFinished() ? state_ : -1;
        default: return -1;
    }
}

// Ends the main fade so that highlights and clicks need not wait for it. busy_ itself holds back
// the highlight change on mouse enter; the hover marker and clicks work as before.
void CStartupAnimeView::SetBusy(bool busy) {
    mainFade_.Finish();
    busy_ = busy;
}

// ---- per frame ----------------------------------------------------------------------------

void CStartupAnimeView::UpdateLayers() {
    // The layers are taken in a fixed order and several write the same sprites, so when two run at
    // once the later one wins. Running is tested before Update, so a layer's end value still
    // reaches the sprites before the layer stops.
    if (menuLayer_.IsRunning()) {
        menuLayer_.Update();
        const uint8_t a = static_cast<uint8_t>(std::clamp(menuLayer_.Value(), 0, 255));
        band_.SetAlpha(a);
        for (CVexorNarButton& b : entries_) b.SetAlpha(a);
        MoveAlong(side_, sidePoints_);
        MoveAlong(map_, mapMenuPoints_);
        MoveAlong(edges_, edgePoints_);
        MoveAlong(pieces_, piecePoints_);
    }
    if (rulerLayer_.IsRunning()) {
        rulerLayer_.Update();
        const int32_t v = rulerLayer_.Value();
        bandCopy_.SetAlpha(static_cast<uint8_t>(std::clamp(v, 0, 255)));
        SetAlphas(pieces_, v);
        MoveAlong(map_, mapRulerPoints_);
    }
    if (officerLayer_.IsRunning()) {
        officerLayer_.Update();
        const int32_t v = officerLayer_.Value();
        if (extra_) extra_->SetAlpha(static_cast<uint8_t>(std::clamp(v, 0, 255)));
        SetAlphas(pieces_, v);
        SetAlphas(map_, v);
        MoveAlong(map_, mapOfficerPoints_);
    }
    if (officerRulerLayer_.IsRunning()) {
        officerRulerLayer_.Update();
        const int32_t v = officerRulerLayer_.Value();
        bandCopy_.SetAlpha(static_cast<uint8_t>(std::clamp(v, 0, 255)));
        // The tiles come in as bandCopy_ goes out: at v = 100 the copy has alpha 100 and the tiles
        // 155.
        SetAlphas(map_, 255 - v);
    }
    if (configLayer_.IsRunning()) {
        configLayer_.Update();
        SetAlphas(map_, configLayer_.Value());
    }
    if (exitLayer_.IsRunning()) {
        exitLayer_.Update();
        // In states 17 and 19 the exit layer is just a timer. The menu layer started with it still
        // slides the sprites and fades the band and entries, but side, map, edges and pieces keep
        // their alpha.
        if (state_ != 17 && state_ != 19) {
            const int32_t v = exitLayer_.Value();
            bandCopy_.SetAlpha(static_cast<uint8_t>(std::clamp(v, 0, 255)));
            // The menu layer may have moved these in the same frame already; as the tweens go by
            // the clock, the second call does not speed them up.
            MoveAlong(side_, sidePoints_);
            MoveAlong(map_, mapMenuPoints_);
            MoveAlong(edges_, edgePoints_);
            MoveAlong(pieces_, piecePoints_);
            SetAlphas(side_, v);
            SetAlphas(map_, v);
            SetAlphas(edges_, v);
            SetAlphas(pieces_, v);
        }
    }
}

void CStartupAnimeView::OnFrame(uint32_t elapsedMs) {
    if (built_) {
        // The main fade sets its alphas before the step layers do, so a running step overrides the
        // fade on the sprites it handles.
        if (mainFade_.IsRunning()) {
            mainFade_.Update();
            SetAllAlpha(static_cast<uint8_t>(std::clamp(mainFade_.Value(), 0, 255)));
        }
        UpdateLayers();
        // Highlights wait for the main fade, so no illustration comes up over a menu that is still
        // fading in. With 125 of its 250 ms elapsed a highlight has alpha 127.
        if (mainFade_.IsFinished()) {
            for (int i = 0; i < kMenuHighlights; ++i) {
                highlightPoints_[static_cast<size_t>(i)].Update();
                if (i < kMenuIllustrations)
                    illustrations_[static_cast<size_t>(i)].SetAlpha(
                        static_cast<uint8_t>(std::clamp(highlightAlpha_[static_cast<size_t>(i)], 0, 255)));
            }
        }
    }
    // Outside the test, so the base view gets its frame call even when nothing is built.
    CView::OnFrame(elapsedMs);
}

void CStartupAnimeView::OnEvent(const ViewNotification& n) {
    // Entry ids run on from Id() + kMenuEntryIdOffset, so the subtraction gives the entry's index;
    // a notification from anything else is dropped.
    const int32_t offset = n.id - Id() - kMenuEntryIdOffset;
    const bool onEntry = offset >= 0 && offset < kMenuEntries;
    if (!onEntry) return;
    CVexorNarButton& entry = entries_[static_cast<size_t>(offset)];
    if (n.Is(ViewNotify::Click)) {
        // A click counts once the menu is fully shown and idle and the entry is enabled. After
        // SetState stores a step, further clicks are ignored until the state is -1 again.
        if (mainFade_.IsFinished() && state_ == -1 && entry.IsEnabled())
            SetState(kMenuEntryStates[static_cast<size_t>(offset)]);
    } else if (n.Is(ViewNotify::MouseEnter)) {
        // Entry 0 gets the marker only while it is enabled; the others get it in either case.
        if (offset != 0 || entry.IsEnabled()) MoveHoverMarkerTo(offset);
        if (!busy_) MarkEntry(n.id);
    } else if (n.Is(ViewNotify::MouseLeave)) {
        marker_.SetVisible(false);
    }
}

void CStartupAnimeView::SetVisible(bool on) {
    CView::SetVisible(on);
    band_.SetVisible(on);
    bandCopy_.SetVisible(on);
    // A sprite without a surface stays hidden, as the pieces do before DrawPieceSprites has given
    // them their textures.
    for (CVexorSprite& s : map_) s.SetVisible(on && s.Surface());
    for (CVexorSprite& s : side_) s.SetVisible(on && s.Surface());
    for (CVexorSprite& s : pieces_) s.SetVisible(on && s.Surface());
    for (CImageSprite& s : edges_) s.SetVisible(on && s.Surface());
    if (!on) {
        marker_.SetVisible(false);
        for (CVexorSprite& s : illustrations_) s.SetVisible(false);
    } else if (highlight_ >= 0 && highlight_ < kMenuIllustrations) {
        // Of the illustrations just the current one comes back. The hover marker does not; it
        // waits for the next mouse enter.
        CVexorSprite& s = illustrations_[static_cast<size_t>(highlight_)];
        s.SetVisible(s.Surface() != nullptr);
    }
}

void CStartupAnimeView::AttachSprites() {
    // The entries stand over the band (equal priorities draw in the order they were put in).
    for (CVexorNarButton& b : entries_) b.DetachSprites();
    // A band or marker whose surface could not be made is left out.
    for (CVexorSprite* s : {static_cast<CVexorSprite*>(&band_), static_cast<CVexorSprite*>(&bandCopy_),
                            static_cast<CVexorSprite*>(&marker_)})
        if (s->Surface()) s->AddToCurrentScreen();
    for (CVexorSprite& s : map_) s.AddToCurrentScreen();
    for (CVexorSprite& s : side_) s.AddToCurrentScreen();
    for (CVexorSprite& s : pieces_) s.AddToCurrentScreen();
    for (CImageSprite& s : edges_) s.AddToCurrentScreen();
    for (CVexorSprite& s : illustrations_) s.AddToCurrentScreen();
    // Last, so that the entries taken out above go in again after the band.
    CView::AttachSprites();
}

// Takes off the sprites that AttachSprites put on; the rest is left to the base call, whose result
// is returned.
bool CStartupAnimeView::DetachSprites() {
    band_.RemoveFromScreen();
    bandCopy_.RemoveFromScreen();
    marker_.RemoveFromScreen();
    for (CVexorSprite& s : map_) s.RemoveFromScreen();
    for (CVexorSprite& s : side_) s.RemoveFromScreen();
    for (CVexorSprite& s : pieces_) s.RemoveFromScreen();
    for (CImageSprite& s : edges_) s.RemoveFromScreen();
    for (CVexorSprite& s : illustrations_) s.RemoveFromScreen();
    return CView::DetachSprites();
}
