// CVexorDisplayManager: the display object. It holds the display flags, the
// logical screen size, the views that input concerns (top, active window, drag
// window, pressed = capture, focused, hovered, modal with its stack), the
// sprite screens, the eight view timers, the display clock and the back buffer,
// and draws a frame when something has changed, presenting only the changed
// rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/surface/DirtyRegion.h"
#include "graphics/surface/Geometry.h"
#include "graphics/view/ModalStack.h"
#include "graphics/view/ViewTimers.h"

namespace zngl {
class IMemoryAllocator;
}
namespace platform {
class IWindow;
struct Rect;
}
class CView;
class CVexorColourSprite;
class CVexorSprite;
class CVexorSpriteScreen;
class CVexorSurface;

// Display flags.
enum DisplayFlag : uint32_t {
    kDisplayTouch = 1u << 0,         // register the window for touch input
    kDisplayPanGesture = 1u << 1,    // the root view takes pan gestures
    kDisplayPenFlicks = 1u << 2,     // pen flicks allowed
    kDisplayPressAndHold = 1u << 3,  // press-and-hold allowed
    kDisplayDiscardInput = 1u << 5,  // every input event is dropped
    kDisplayMouseInput = 1u << 6,    // mouse buttons count in key-state queries
};

// Input-mode flags.
enum InputModeFlag : uint32_t {
    kInputModeListBox = 1u << 0,  // set while a list box lives
};

// What one DrawFrame did.
struct FrameStats {
    bool drawn = false;         // something changed and was composed
    int rectCount = 0;          // rectangles presented
    int64_t presentedArea = 0;  // pixels presented (overlaps counted twice)
    int64_t screenArea = 0;
    int64_t keptUnderDimming = 0;  // pixels copied from the picture kept under a dimming
    int64_t hiddenUnderDimming = 0;  // pixels under a dimming left out under an opaque sprite above it
    int underPictureRects = 0;  // rectangles composed over a picture kept under the sprites that changed
    int64_t writtenToWindow = 0;  // pixels written straight into the window, not composed in the back buffer
};

class CVexorDisplayManager {
public:
    static constexpr int kMaxExtraScreens = 2;

    // A display of the logical size; the back buffer (with a depth plane) comes
    // from the allocator. Check Ok() afterwards.
    CVexorDisplayManager(int32_t width, int32_t height, zngl::IMemoryAllocator* allocator);
    ~CVexorDisplayManager();
    CVexorDisplayManager(const CVexorDisplayManager&) = delete;
    CVexorDisplayManager& operator=(const CVexorDisplayManager&) = delete;

    bool Ok() const;
    // New logical size: the back buffer is made again and everything redrawn.
    bool Resize(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    VxRect Bounds() const { return {0, 0, width_, height_}; }

    // ---- flags ----------------------------------------------------------------
    uint32_t Flags() const { return flags_; }
    bool HasFlag(uint32_t f) const { return (flags_ & f) == f; }
    void SetFlags(uint32_t f, bool on) { flags_ = on ? (flags_ | f) : (flags_ & ~f); }
    uint32_t InputModeFlags() const { return inputMode_; }
    void SetInputModeFlags(uint32_t f, bool on) { inputMode_ = on ? (inputMode_ | f) : (inputMode_ & ~f); }

    // ---- views ----------------------------------------------------------------
    CView* TopView() const { return top_; }
    void SetTopView(CView* v) { top_ = v; }
    CView* ActiveWindow() const { return active_; }
    void SetActiveWindow(CView* v) { active_ = v; }
    CView* DragWindow() const { return drag_; }
    void SetDragWindow(CView* v) { drag_ = v; }
    CView* PressedView() const { return pressed_; }  // the input capture
    void SetPressedView(CView* v) { pressed_ = v; }
    CView* FocusedView() const { return focused_; }
    void SetFocusedView(CView* v) { focused_ = v; }
    CView* HoveredView() const { return hovered_; }
    // Changes the hover, calling OnMouseLeave on the old and OnMouseEnter on the new view.
    void SetHoveredView(CView* v);
    // Changes the hover without notifications.
    void SetHoveredViewQuietly(CView* v) { hovered_ = v; }
    // Drops every reference to a view that goes away (views, modal stack, timers).
    void ForgetView(const CView* v);

    // ---- modal view -----------------------------------------------------------
    CView* ModalView() const { return modal_.Current(); }
    // Makes the view the current modal view, records it and attaches its sprites.
    bool PushModalView(CView* v);
    // Makes the view current without recording it.
    void SetModalView(CView* v) { modal_.Set(v); }
    // Takes the view off the stack and detaches its sprites; when it was current
    // the most recent remaining entry becomes current.
    void RemoveModalView(CView* v);
    const CModalStack& ModalStack() const { return modal_; }

    // ---- view timers ----------------------------------------------------------
    bool SetViewTimer(CView* owner, uint32_t id, uint32_t intervalMs);
    void StopViewTimer(uint32_t id, const CView* owner);
    ViewTimerEntry* FindDisplayViewEntry(uint32_t id, const CView* owner);
    // Calls the due timers (the frame step does this once a frame).
    void RunViewTimers();
    const CViewTimerTable& Timers() const { return timers_; }

    // ---- clock ----------------------------------------------------------------
    // Milliseconds since the time origin (wraps).
    uint32_t Now() const;
    uint32_t TimeOrigin() const { return timeOrigin_; }
    void SetTimeOrigin(uint32_t platformMs) { timeOrigin_ = platformMs; }

    // ---- sprite screens -------------------------------------------------------
    // The current (topmost) screen.
    CVexorSpriteScreen* CurrentScreen() const;
    CVexorSpriteScreen* Screen(int i) const;  // 0 = base
    int ScreenCount() const;
    // Adds a layer on top and makes it current; the modal view is cleared. False
    // when two extra layers exist already.
    bool PushSpriteScreen();
    // Removes the top layer (its sprites leave it) and restores the modal view
    // from the stack. False when only the base screen is left.
    bool PopSpriteScreen();
    // Moves the screen effects of every layer to the current time.
    void UpdateScreenEffects();

    // ---- drawing --------------------------------------------------------------
    // A change that names no sprite: the next frame takes every sprite's place again.
    void InvalidateRect(const VxRect& r) {
        dirty_.Add(r);
        underDimValid_ = false;
        TouchUnderKept(r);
        NoteUnderTouch(nullptr, -1, r);
        touchedAll_ = true;
    }
    void InvalidateAll() {
        dirty_.AddAll();
        underDimValid_ = false;
        underTouchedAll_ = true;
        keptTouchedAll_ = true;
        touchedAll_ = true;
    }
    // Marks r, the place of a sprite that changed how it looks.
    void InvalidateSpriteRect(const CVexorSprite& sprite, const VxRect& r) {
        dirty_.Add(r);
        NoteSpriteChanged(sprite);
        NoteUnderSpriteTouch(sprite, r);
        if (!DrawnAfterDimming(sprite)) underDimValid_ = false;
        if (!DrawnAboveKept(sprite)) TouchUnderKept(r);
    }
    // A sprite of a screen changed (its place, size, visibility or surface): the next frame
    // takes what it knows of that sprite again. The others' are taken as they stood.
    void NoteSpriteChanged(const CVexorSprite& sprite);
    // Marks r, a part of a visible sprite in one of the screens that changed how it looks,
    // less the largest part of it that a visible sprite drawn after it overwrites (those
    // pixels stay as they are while that sprite stays unchanged, and any change to it marks
    // its place).
    void InvalidateSeenPart(const CVexorSprite& sprite, const VxRect& r);
    // Below this many pixels the whole of r is marked.
    static constexpr int64_t kSeenPartMinArea = 64 * 64;
    bool HasChanges() const { return !dirty_.Empty(); }
    // The window the frames are presented to (may be null: compose only). A window that was
    // not presented to yet, or whose client size changed since, is shown the whole screen at
    // the next frame, whatever changed.
    void SetPresentWindow(platform::IWindow* w) { window_ = w; }
    platform::IWindow* PresentWindow() const { return window_; }
    // Updates the screen effects, looks for sprites whose surfaces changed, and
    // when anything changed composes the changed rectangles into the back buffer
    // and presents them. Returns true when it drew.
    bool DrawFrame();
    const FrameStats& LastFrame() const { return lastFrame_; }
    const std::vector<VxRect>& LastPresentedRects() const { return lastRects_; }
    // The back buffer, whole: where frames wrote the dimming straight into the window (below)
    // its stale parts are written first, so its pixels show the last frame everywhere.
    CVexorSurface* BackBuffer() const {
        MaterializeStale();
        return back_;
    }
    // Whether parts of the back buffer are stale now (left out by a frame that wrote them
    // straight into the window; BackBuffer() writes them).
    bool BackBufferStale() const { return !stale_.empty(); }
    // Clear colour of the back buffer under all sprites.
    void SetBackgroundColour(uint32_t c) { background_ = c; }
    // ---- the picture under a still layer ----
    // While a layer moves over a still picture (a banner's faces shaking over its band and the
    // map), everything drawn before the sprites of `screen` at `priority` or above is kept in a
    // picture of the display: a changed rectangle copies it and draws only the sprites from that
    // layer up. The depth written under the layer is kept with it for the sprites above that
    // test depth. The picture is composed where a rectangle first needs it, and where something
    // under the layer changes it is composed again when a rectangle next needs that part; a
    // rectangle of which three quarters or more lie in parts changed under the layer since the
    // last frame is composed the usual way (the picture there would serve one frame only). A
    // frame dimmed as a whole keeps its own picture instead. A null screen stops keeping (the
    // picture's display-sized surface, made when keeping starts, stays for the next time).
    void KeepPictureBelow(const CVexorSpriteScreen* screen, int32_t priority);
    // The layer kept above (null: none) and its priority.
    const CVexorSpriteScreen* KeptLayerScreen() const { return keepScreen_; }
    int32_t KeptLayerPriority() const { return keepPriority_; }
    // Whether the last frame composed its rectangles from the kept picture.
    bool DrewFromKeptPicture() const { return keptUsed_; }
    // How many frames composed something so far (a sprite drawn more than once in a frame, one
    // rectangle after another, tells the frames apart by it).
    uint64_t ComposedFrames() const { return composedFrames_; }

private:
    void ComposeRect(const VxRect& r);
    // The frame sprites (indices, in drawing order) that meet r, among others of the cell r lies
    // in when it lies in one: every frame sprite that meets r is among them. Valid until the
    // next call.
    const std::vector<uint32_t>& RectPicks(const VxRect& r) { return PicksOf(r, bandPicks_); }
    void ComposeInto(CVexorSurface& target, const VxRect& r, VxPoint origin, const std::vector<uint32_t>& picks);
    bool RectNeedsScratch(const VxRect& r, const std::vector<uint32_t>& picks) const;
    // The position in picks of a sprite that writes part of r whatever lay under it (that
    // part in hidden) and under which everything may be drawn around that part alone: the one
    // whose part saves the most passes; -1 when there is none. Only picks from `start` on are
    // looked at (those before it lie in a picture drawn already).
    // Only picks before `end` are candidates (those from end on are drawn over r afterwards).
    int OverwritingPick(const VxRect& r, const std::vector<uint32_t>& picks, VxRect& hidden, std::size_t start = 0,
                        std::size_t end = SIZE_MAX) const;
    // The background and picks[0, end) that meet r, drawn into r. Where one of them overwrites
    // a part of r (a tile of a map laid out in tiles) the others below it are drawn only
    // around that part, piece by piece in turn, down to `depth` kComposeDepth. A kept picture
    // under the changing sprites is tried first unless the caller has tried it for r already.
    void ComposeUnder(CVexorSurface& target, const VxRect& r, VxPoint origin, const std::vector<uint32_t>& picks,
                      std::size_t end, int depth = 0, bool tryUnderPicture = true);
    static constexpr int kComposeDepth = 24;
    void MarkSurfacesShown();
    bool MakeBuffers();
    // The visible sprites of every screen in drawing order, with their covered rectangles and
    // surfaces, taken once a frame (composing changes no sprite): the places of those whose
    // surfaces changed go to the changed area, and each rectangle's passes look only at these.
    // The list stands from frame to frame: it is laid out again only when a screen's list
    // changed, a sprite was shown or hidden, or a change named no sprite; otherwise the
    // sprites taken again update their own entries, which are noted as changed.
    void TakeFrameSprites();
    // Lays the frame sprites out again from the screens' entries.
    void LayOutFrameSprites();
    // A frame sprite's entry changed: noted for the bands and the kept picture (too many at
    // once and the next drawn frame takes everything again).
    void NoteFrameSpriteChanged(uint32_t slot);
    // Whether every frame sprite's surface may be taken as shown when it was last marked so: no
    // shown surface was written since and the list was not laid out again.
    bool FrameSurfacesAsShown() const;
    // The frame sprites of each cell: all of them when the list was laid out again, else only
    // those noted as changed move between cells.
    void BandFrameSprites();
    // ---- the picture under a dimming ----
    // While a screen effect dims the whole display, the composition of everything drawn before
    // it is kept: as long as none of those sprites changes (the dimming's level alone changes
    // from frame to frame), a frame copies it instead of drawing them again.
    // The sprite is drawn after the kept dimming (or is it): its change leaves the kept picture.
    bool DrawnAfterDimming(const CVexorSprite& sprite) const;
    // What a kept picture of the frame sprites before `end` depends on: the sprites, their
    // places and surfaces and the clear colour; whether a surface of them changed since shown
    // and whether one of them writes depth.
    struct KeptPictureKey {
        uint64_t key = 1469598103934665603ull;
        bool surfacesChanged = false;
        bool writesDepth = false;
    };
    KeptPictureKey KeyBelow(std::size_t end) const;
    // After TakeFrameSprites: the frame's last screen-effect sprite over the whole display, and
    // whether the kept picture still shows what lies under it.
    void FindDimming();
    // The screen effect whose sprite this is (null: none).
    const CVexorColourSprite* EffectSprite(const CVexorSprite* sprite) const;
    // Composes r into the back buffer through the kept picture; false when the frame has no
    // dimming among picks.
    bool ComposeOverDimming(const VxRect& r, const std::vector<uint32_t>& picks);
    // ---- the picture under a still layer ----
    // The sprite is drawn from the kept layer up: its change leaves the kept picture.
    bool DrawnAboveKept(const CVexorSprite& sprite) const;
    // After FindDimming: the first frame sprite of the kept layer, and the parts of the kept
    // picture that what changed under the layer since the last frame leaves out of date.
    void FindKeptLayer();
    // FindKeptLayer's comparison of the sprites under the layer, frameSprites_[0, first), with
    // those of the last drawn frame (keptBelow_): the places of what changed go to touched (a
    // change of order sets touchedAll); keptBelow_ then lists this frame's.
    void TakeKeptBelow(std::size_t first, std::vector<VxRect>& touched, bool& touchedAll);
    // The kept picture's surface at the display's size, with a depth plane; false without one.
    // A surface made anew holds nothing yet: the picture is then out of date everywhere.
    bool MakeKeptSurface();
    // Composes r into target (the back buffer, or the scratch surface holding r alone, its
    // corner at origin) from the kept picture (its parts in r that are out of date composed
    // first); false when none is kept or r lies in a part changed this frame.
    bool ComposeOverKept(CVexorSurface& target, const VxRect& r, VxPoint origin, const std::vector<uint32_t>& picks);
    // The depth kept under the layer copied into r's place in the target where a sprite of
    // picks[end...] (those from the layer up) tests depth.
    void CopyKeptDepthRead(CVexorSurface& target, const VxRect& r, VxPoint origin, const std::vector<uint32_t>& picks,
                           std::size_t end);
    // Composes picks[0, end) (the sprites under the kept layer among r's picks) into the kept
    // picture at piece, a part of r.
    void ComposeKeptPiece(const VxRect& piece, const std::vector<uint32_t>& picks, std::size_t end);
    // A part of the display where something under the kept layer changed.
    void TouchUnderKept(const VxRect& r) {
        if (!keepScreen_ || RectEmpty(r)) return;
        if (keptTouched_.size() >= kKeptTouchesAtMost) keptTouchedAll_ = true;
        if (!keptTouchedAll_) keptTouched_.push_back(r);
    }
    // Adds r to a list of parts. With joinOverlapping a part that r overlaps becomes their box
    // where that box holds no more pixels than the two apart. Past kKeptRectsAtMost parts r is
    // folded into the part whose box grows least by it, so that a cluster of small changes (a
    // unit's figures) stays a small box apart from the others.
    static void AddKeptPart(std::vector<VxRect>& parts, const VxRect& r, bool joinOverlapping = false);

    // Sets or clears kSurfaceDepthFar on a work surface as the frame being composed allows.
    void MarkDepthFar(CVexorSurface* s) const;
    bool depthFar_ = false;  // composing a frame without a sprite that writes depth

    // ---- pictures under the sprites that change ----
    // Where the same sprites change frame after frame over what stays (a unit's figures taking
    // their tint step by step among the map and the figures drawn before them), what is drawn
    // under the first of them is kept for the rectangle: a rectangle inside it composed later,
    // while nothing under that sprite there changed, copies the picture and draws from that
    // sprite up. The changes since the last frame are kept as touches: the sprite (its screen
    // and its place in the screen's list; none for a change that named no sprite) and the
    // part of the display it marked.
    struct UnderTouch {
        const CVexorSpriteScreen* screen;
        int32_t index;  // -1: the change named no sprite
        VxRect rect;
    };
    // A sprite's place in the drawing order: its screen, then its place in the screen's list.
    struct DrawKey {
        int32_t screen = INT32_MAX, index = INT32_MAX;
        bool operator<(const DrawKey& o) const { return screen != o.screen ? screen < o.screen : index < o.index; }
        bool operator==(const DrawKey&) const = default;
    };
    struct UnderPicture {
        CVexorSurface* surface = nullptr;  // the rectangle's size, with a depth plane
        VxRect rect{};
        DrawKey first;  // the first sprite not in the picture
        uint32_t background = 0;
        bool valid = false;
        uint64_t used = 0;  // the composed frame it last served
    };
    void NoteUnderTouch(const CVexorSpriteScreen* screen, int32_t index, const VxRect& r) {
        if (underTouchedAll_ || RectEmpty(r)) return;
        if (underTouches_.size() >= kUnderTouchesAtMost) {
            underTouchedAll_ = true;
            return;
        }
        underTouches_.push_back({screen, index, r});
    }
    int32_t ScreenIndex(const CVexorSpriteScreen* screen) const;
    void NoteUnderSpriteTouch(const CVexorSprite& sprite, const VxRect& r);
    static DrawKey KeyOf(uint8_t screen, const CVexorSprite& sprite);
    // After TakeFrameSprites: the pictures what changed since the last frame leaves out of date
    // are dropped.
    void CheckUnderPictures();
    // After BandFrameSprites: the pictures a surface written since shown leaves out of date.
    void CheckUnderSurfaces();
    // Forgets the touches and, after a frame that composed, keeps its rectangles as the last
    // frame's.
    void EndUnderFrame(bool composed);
    // Composes picks[0, end) over r into target (whose pixel (0, 0) shows origin) from a kept
    // picture under the sprites changed this frame, making the picture where the same change
    // came at the last frame too; false (nothing drawn) where none serves.
    bool ComposeFromUnder(CVexorSurface& target, const VxRect& r, VxPoint origin, const std::vector<uint32_t>& picks,
                          std::size_t end);
    static constexpr std::size_t kUnderPictures = 4;
    static constexpr std::size_t kUnderTouchesAtMost = 4096;
    // Fewer sprites than this under the first changed one are drawn again rather than kept.
    static constexpr std::size_t kUnderSpritesAtLeast = 16;
    std::array<UnderPicture, kUnderPictures> under_{};
    std::vector<UnderTouch> underTouches_;
    bool underTouchedAll_ = false;
    bool underOrderChanged_ = false;  // a screen's list changed since the last frame
    bool underComposing_ = false;
    // The rectangles composed at the last frame and at this one with the first sprite changed
    // over each: a rectangle seen again with the same one gets a picture.
    struct UnderSeen {
        VxRect rect;
        DrawKey first;
    };
    std::vector<UnderSeen> underSeen_, underSeenNow_;
    static constexpr std::size_t kUnderSeenAtMost = 64;

    zngl::IMemoryAllocator* allocator_;
    int32_t width_, height_;
    uint32_t flags_ = kDisplayMouseInput;
    uint32_t inputMode_ = 0;
    CView* top_ = nullptr;
    CView* active_ = nullptr;
    CView* drag_ = nullptr;
    CView* pressed_ = nullptr;
    CView* focused_ = nullptr;
    CView* hovered_ = nullptr;
    CModalStack modal_;
    CViewTimerTable timers_;
    uint32_t timeOrigin_ = 0;
    std::array<std::unique_ptr<CVexorSpriteScreen>, 1 + kMaxExtraScreens> screens_;
    CDirtyRegion dirty_;
    platform::IWindow* window_ = nullptr;
    CVexorSurface* back_ = nullptr;
    CVexorSurface* scratch_ = nullptr;
    // ComposeKeptPiece's own: a piece is composed there while scratch_ may hold the rectangle.
    CVexorSurface* keptScratch_ = nullptr;
    uint32_t background_ = 0xFF000000u;
    FrameStats lastFrame_;
    std::vector<VxRect> lastRects_;
    std::vector<platform::Rect> presentRects_;  // the present list, its buffer kept
    // The window the last frame was presented to, and its client size and image generation then.
    const platform::IWindow* presentedTo_ = nullptr;
    int32_t presentedW_ = 0, presentedH_ = 0;
    uint64_t presentedGeneration_ = 0;
    // Whether the present window must be shown the whole screen (a window new to the frames or
    // of another size): true after NeedsWholePresent found so.
    bool NeedsWholePresent() const;
    void Present();
    // ---- pieces written straight into the window ----
    // Where a rectangle of a frame shows nothing but the dimming over the picture kept under it
    // (the whole display around the windows over a fade), the window takes that blend straight
    // from the kept picture (IWindow::WriteShownRect) and the back buffer is left as it was
    // there: each such piece is kept as a stale part with the dimming's word of that frame.
    // The back buffer's pixels are read outside the rectangles a frame composes only by a
    // present of the whole screen and through BackBuffer(); both write the stale parts first
    // (the kept picture under the dimming stays as it was outside the rectangles composed).
    struct StalePart {
        VxRect rect;
        uint32_t word;
    };
    // Splits this frame's rectangles into those composed in the back buffer (composeRects_) and
    // the pieces written straight into the window (writeRects_, with writeWord_).
    void PlanWrittenPieces();
    // r was composed anew in the back buffer, or is stale again: no part of it stays stale.
    void DropStaleIn(const VxRect& r);
    // Writes r into the back buffer as the dimming of word leaves it over the kept picture.
    void WriteDimmedBack(const VxRect& r, uint32_t word) const;
    // Writes every stale part into the back buffer.
    void MaterializeStale() const;
    std::vector<VxRect> composeRects_, writeRects_;
    uint32_t writeWord_ = 0;
    // A window that took none of a frame's pieces (a backend without writes) is not offered
    // them again while it shows the same image: its frames are composed as a whole.
    const platform::IWindow* refusedBy_ = nullptr;
    uint64_t refusedGeneration_ = 0;
    mutable std::vector<StalePart> stale_;
    std::vector<StalePart> staleWork_;
    // Past this many stale parts they are written into the back buffer before another is kept.
    static constexpr std::size_t kStalePartsAtMost = 64;
    struct FrameSprite {
        const CVexorSprite* sprite;
        VxRect covered;
        bool needsClip;
        CVexorSurface* surface;  // its content surface
        bool writesDepth;
        bool testsDepth;
        uint8_t screen;  // the index of its screen
    };
    std::vector<FrameSprite> frameSprites_;
    // Since the last drawn frame: whether the list was laid out again, and else the entries
    // that changed in place (an entry may come more than once).
    bool frameLaidOut_ = true;
    std::vector<uint32_t> frameChanged_;
    static constexpr std::size_t kFrameChangesAtMost = 4096;
    // The screens the list was taken from.
    std::array<const CVexorSpriteScreen*, 1 + kMaxExtraScreens> frameScreens_{};
    // How many frame sprites cannot clip themselves exactly, and how many write depth.
    int32_t frameClippers_ = 0, frameDepthWriters_ = 0;
    // The frame sprites whose surfaces were written since shown, as the frame's list was taken
    // (listed only when not every surface may be taken as shown).
    std::vector<uint32_t> unshownSlots_;
    bool unshownListed_ = false;  // this frame's list holds every such sprite
    uint32_t unshownWrites_ = 0;  // the count of shown-surface writes when it was taken
    // The count of shown-surface writes when the frame's surfaces were last marked shown.
    uint32_t shownWritesSeen_ = 0;
    bool shownWritesValid_ = false;
    // Each screen's sprites in list order with what a frame needs of each, taken again when the
    // list changed (its order version). A frame takes again only the entries of the sprites
    // that said they changed since the last frame, of every shown sprite of a kind of its own
    // (whose place or surface may change without a word), or of all when a change named no
    // sprite. A hidden sprite, of whatever kind, is shown only through a change that names it
    // (SetVisible, or a kind's own marking of the place it takes): until then it costs a frame
    // nothing.
    struct SpriteEntry {
        const CVexorSprite* sprite;
        VxRect covered;
        CVexorSurface* surface;
        bool visible;  // and draws something
        bool needsClip;
        bool writesDepth;
        bool testsDepth;
        bool plain;  // of the kind CVexorSprite itself
        uint32_t slot;  // its frame sprite while visible
    };
    struct ScreenOrder {
        uint64_t version = 0;
        std::vector<SpriteEntry> entries;
        std::vector<uint32_t> ownKinds;  // the entries of sprites of a kind derived from CVexorSprite
        std::vector<uint32_t> ownShown;  // those of them visible when the list was last laid out
    };
    std::array<ScreenOrder, 1 + kMaxExtraScreens> orders_;
    // The sprites that changed since the last frame: their screen, entry and address, as they
    // were when they changed (an entry is taken again only while it still holds that sprite).
    struct SpriteTouch {
        const CVexorSpriteScreen* screen;
        int32_t index;
        const CVexorSprite* sprite;
    };
    static constexpr std::size_t kMaxSpriteTouches = 1024;
    std::vector<SpriteTouch> touches_;
    bool touchedAll_ = true;  // every entry is taken again at the next frame
    bool frameNeedsClip_ = false;  // some visible sprite cannot clip itself exactly
    // The display is cut into cells of kBandRows rows (a band of rows) by kCellColumns columns,
    // listed band by band. Each cell lists the frame sprites (indices, in drawing order) that
    // meet it; a rectangle across several cells collects those of its cells that meet it, each
    // once, through a mark per frame sprite (the marks are all clear between two collections).
    static constexpr int32_t kBandRows = 64;
    static constexpr int32_t kCellColumns = 64;
    static constexpr std::size_t kCellRoom = 32;
    // The cells a frame sprite meets: columns x0-x1 and bands y0-y1 (x0 > x1: none).
    struct CellSpan {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellSpan&) const = default;
        bool Holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    CellSpan CellsOf(const VxRect& covered) const;
    // The frame sprites that meet r (inside the display) among those of the cells r meets,
    // collected into buffer unless r lies in one cell (that cell's list then). Valid until the
    // next call with the same buffer or the next frame.
    const std::vector<uint32_t>& PicksOf(const VxRect& r, std::vector<uint32_t>& buffer);
    std::vector<std::vector<uint32_t>> cells_;
    int32_t cellColumns_ = 0, cellBands_ = 0;
    // What RectPicks collects into, and what a piece of the kept picture beyond the rectangle
    // being composed collects into.
    std::vector<uint32_t> bandPicks_, piecePicks_;
    std::vector<uint64_t> pickMarks_;
    // Each frame sprite's cells as they were listed, and its place in the display as edges
    // (left, top, right, bottom; left >= right: none).
    struct SlotEdges {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::vector<CellSpan> slotCells_;
    std::vector<SlotEdges> slotEdges_;
    bool bandsListed_ = false;  // cells_ and slotCells_ hold the last drawn frame's list
    // ---- the picture under a dimming ----
    CVexorSurface* underDim_ = nullptr;            // display-sized, no depth
    const CVexorColourSprite* underDimSprite_ = nullptr;  // the dimming it lies under
    int64_t underDimIndex_ = -1;                   // its frame sprite this frame (-1: none usable)
    uint64_t underDimKey_ = 0;                     // the sprites under it, their places and surfaces
    bool underDimValid_ = false;
    // ---- the picture under a still layer ----
    const CVexorSpriteScreen* keepScreen_ = nullptr;
    int32_t keepPriority_ = 0;
    CVexorSurface* kept_ = nullptr;  // display-sized, with the depth composed under the layer
    int64_t keptIndex_ = -1;         // the kept layer's first frame sprite this frame (-1: none)
    bool keptDepth_ = false;  // this frame's rectangles take their depth from the kept picture
    bool keptValid_ = false;         // the picture exists and keptStale_ tells where it is out of date
    static constexpr std::size_t kKeptRectsAtMost = 64;
    // Past this many parts changed under the kept layer in one frame all of it counts as
    // changed (folding them would cost more than composing the frame the usual way).
    static constexpr std::size_t kKeptTouchesAtMost = 1024;
    // The parts marked changed under the kept layer since the last frame (all of the display
    // when keptTouchedAll_), and those of this frame once FindKeptLayer has run.
    std::vector<VxRect> keptTouched_;
    bool keptTouchedAll_ = false;
    std::vector<VxRect> keptFrameTouched_;
    bool keptFrameTouchedAll_ = false;
    // The parts of the kept picture that are out of date.
    std::vector<VxRect> keptStale_;
    // Work lists kept from frame to frame (their buffers stay): the touches a frame takes, the
    // stale parts a rectangle goes through, each sprite's place in the last frame's list.
    std::vector<VxRect> keptTouchedWork_, keptStaleWork_;
    // The places in a rectangle where a sprite over the kept picture reads its depth.
    std::vector<VxRect> keptDepthParts_;
    std::vector<int64_t> keptWas_;
    // The work lists of measuring how much of a rectangle the changed parts cover.
    std::vector<VxRect> coverIn_;
    std::vector<int32_t> coverXs_;
    std::vector<std::pair<int32_t, int32_t>> coverRows_;
    // The sprites under the kept layer at the last frame, with their surfaces and places, and
    // the clear colour then: what changed among them since marks their places.
    struct KeptSprite {
        const CVexorSprite* sprite;
        const CVexorSurface* surface;
        VxRect covered;
    };
    std::vector<KeptSprite> keptBelow_;
    // keptBelow_ holds frameSprites_[0, keptFirst_) of the last drawn frame, for this layer.
    bool keptListed_ = false;
    std::size_t keptFirst_ = 0;
    uint32_t keptBackground_ = 0;
    bool keptUsed_ = false;
    uint64_t composedFrames_ = 0;

public:
    // Input state kept by the router.
    VxPoint cursor{-1, -1};
    bool pointerFromTouch = false;  // the last pointer event was made from a touch
    bool leftDown = false;
    bool rightDown = false;
    int32_t wheelRemainder = 0;
    VxPoint touchLast{};
    bool touchActive = false;
    // The fingers down (their ids, -1 a free entry, and last points) and the area gesture
    // two of them span.
    std::array<int64_t, 2> touchIds{-1, -1};
    std::array<VxPoint, 2> touchPoints{};
    bool areaActive = false;
    VxRect areaBox{};
};

// The program's one display; null before start-up and after shutdown.
CVexorDisplayManager* GetDisplayManager();
void SetDisplayManager(CVexorDisplayManager* display);

// Makes a display the program's one for a scope (tests, tools).
class DisplayScope {
public:
    explicit DisplayScope(CVexorDisplayManager* d) : previous_(GetDisplayManager()) { SetDisplayManager(d); }
    ~DisplayScope() { SetDisplayManager(previous_); }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;

private:
    CVexorDisplayManager* previous_;
};

// Free forms on the program's display (nothing when there is none).
bool PushModalView(CView* v);
void SetModalView(CView* v);
void RemoveModalView(CView* v);
bool SetViewTimer(CView* owner, uint32_t id, uint32_t intervalMs);
void StopViewTimer(uint32_t id, const CView* owner);
ViewTimerEntry* FindDisplayViewEntry(uint32_t id, const CView* owner);
bool PushSpriteScreen();
bool PopSpriteScreen();
bool DrawFrame();
