/*
 * Composes a dialog's background, plates, panel and title into one frame surface shown by a single
 * sprite, and runs the dialog from setup to teardown. Setup works out the geometry, Create builds
 * the frame and the views, CreateStandardButtons adds the buttons, Open and Close may then
 * alternate, and Destroy gives back what is still held. Events from the buttons end in OnDecide or
 * OnCancel, which leave the answer in result_ for DoModal. Frames come from a pool shared by the
 * dialogs, and the last background, panel and hint plate are kept between dialogs.
 */
#include "ui/widgets/Dialog.h"

#include <algorithm>
#include <cstring>

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/ButtonSkin.h"
#include "platform/KeyCodes.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// These three hooks stay null until the program sets them. Without them OpenHelp does nothing, the
// plate getters return an empty rectangle, and frame kind 3 falls back to the ordinary plates.
OpenHelpFn g_openHelp = nullptr;
StartupPlateFn g_plate0 = nullptr;
StartupPlateFn g_plate1 = nullptr;
// Set at the first report, so an exhausted pool is logged once per run and not once per dialog.
bool g_poolLogged = false;

constexpr int32_t kFrameSet = 79;
constexpr int32_t kButtonSet = 83;
constexpr int32_t kPanelSet = 44;
constexpr int32_t kPanelFirst = 596;
constexpr int32_t kPanelLast = 604;
constexpr int32_t kHintPlate = 861;
constexpr int32_t kHintPlateThird = 969;
constexpr int32_t kHelpPlate = 860;
constexpr int32_t kTopPlate = 1003;
constexpr uint32_t kQuarterBrightness = 0x40101010u;
constexpr uint32_t kDarkBackdrop = 0xFF101010u;

// Null without a display manager or a current screen, so callers must test it. Dialogs on one
// screen share this one effect, which is why each notes in dimmed_ whether it started a level.
CVexorScreenEffect* DialogDimEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(0) : nullptr;
}

// A surface kept for the next dialog under a key (a resource, a height, a picture): dialogs
// come and go often and would otherwise decode or build the same pixels each time. It
// belongs to the archives it came from (their generation) and is freed with
// ReleaseDialogBackgrounds.
//
// Kept surfaces are spare copies, not part of any open screen: they live on the process
// heap. In the program's system heap (a fixed reserve shared by the display, sprites and
// every screen) they stayed behind after their dialogs closed, ten megabytes and more, and
// a later full-screen window (the secret plans' presentation) found no room for its frames.
zngl::IMemoryAllocator* KeptAllocator() { return &zngl::GetDefaultAllocator(); }

// Owns its surface but has no destructor and copies only the pointer: Free must be called to
// release it, and two live copies would both claim the same surface.
struct KeptSurface {
    int32_t key = -1;
    uint64_t generation = 0;
    CVexorSurface* surface = nullptr;

    // A hit needs the same key and the same archive generation. A stale surface is not freed here,
    // so a caller that misses calls Free before building a new one.
    CVexorSurface* Find(int32_t k) const {
        return surface && key == k && generation == ResourceArchiveGeneration() ? surface : nullptr;
    }
    void Free() {
        DeleteSurface(surface);
        *this = {};
    }
    // Takes ownership of s and frees the previous surface, so pointers from an earlier Find are
    // dead afterwards and s must not be the surface already held. A null s leaves the entry empty,
    // and the next request builds again.
    void Keep(int32_t k, CVexorSurface* s) {
        Free();
        if (s) *this = {k, ResourceArchiveGeneration(), s};
    }
};
// The last background picture decoded (a 1920 x 968 picture), by resource.
KeptSurface g_background;
// The last framed panel built, by height.
KeptSurface g_panel;
// The last hint plate drawn at the hint's size, by picture (every dialog shows the same
// plate, so its sheet is not unpacked again).
KeptSurface g_hintPlate;

// The framed panel of a height (null when its pictures are missing).
CVexorSurface* PanelOfHeight(int32_t height) {
    if (CVexorSurface* kept = g_panel.Find(height)) return kept;
    // The old panel goes before the new one is built, so two panels never take up memory together.
    g_panel.Free();
    LoadImageSet(kPanelSet);
    CVexorSurface* panel = nullptr;
    // A failed build stores nothing in g_panel, so the next dialog of this height tries again.
    if (!BuildFramedSurface(kPanelFirst, kPanelLast, &panel, {0, 0, kDialogPanelWidth, height}, FrameLayout::Auto,
                            KeptAllocator()))
        panel = nullptr;
    ReleaseImageSet(kPanelSet);
    g_panel.Keep(height, panel);
    return panel;
}

// Draws the hint plate of a picture over the whole of `target`; false when the picture is missing.
bool DrawHintPlate(CVexorSurface* target, int32_t image) {
    const VxRect whole{0, 0, target->width, target->height};
    // The key is the picture only, so the size is compared too: a plate kept at another size is
    // drawn afresh and replaced.
    CVexorSurface* kept = g_hintPlate.Find(image);
    if (kept && kept->width == whole.w && kept->height == whole.h) {
        target->Copy(kept, whole, 0, 0);
        return true;
    }
    VxRect r;
    CVexorSurface* img = FindWidgetImage(image, &r);
    if (!img) return false;
    target->Blit(img, whole, r, 255, kNeutralColour, BilinearWhenSizesDiffer(whole, r), BlitOp::Copy);
    zngl::IMemoryAllocator* a = KeptAllocator();
    CVexorSurface* copy = NewSurface(a);
    // Failing to get the spare copy does not fail the call: the target is already painted, and
    // only the next dialog pays by scaling the picture again.
    if (copy && !copy->Create(whole.w, whole.h, a)) {
        DeleteSurface(copy);
        copy = nullptr;
    }
    // Copied from the finished target and not from the picture, so later dialogs need a plain copy
    // without scaling.
    if (copy) copy->Copy(target, whole, 0, 0);
    g_hintPlate.Keep(image, copy);
    return true;
}

// The decoded picture of a resource (null when missing; logged by the caller).
CVexorSurface* BackgroundPicture(int32_t resource) {
    if (CVexorSurface* kept = g_background.Find(resource)) return kept;
    // Only one picture is kept, so dialogs that alternate between two backgrounds decode at each
    // change.
    g_background.Free();
    CVexorSurface* picture = nullptr;
    if (!LoadSurfaceFromResource(resource, &picture, KeptAllocator())) return nullptr;
    g_background.Keep(resource, picture);
    return picture;
}

}  // namespace

// Can run while dialogs are open: their frames and hint plates hold copied pixels and do not point
// at the kept surfaces.
void ReleaseDialogBackgrounds() {
    g_background.Free();
    g_panel.Free();
    g_hintPlate.Free();
}

// Returns x offsets from the bottom plate's left edge in the order decide, cancel, third, with -1
// for a button the style lacks. Places are 70 pixels apart: decide alone gives {142, -1, -1},
// decide with cancel {107, 177, -1}, and all three {142, 212, 72}, so the third button stands
// leftmost.
std::array<int32_t, 3> DialogButtonOffsets(uint32_t style) {
    const bool decide = style & kDialogDecide, cancel = style & kDialogCancel, third = style & kDialogThird;
    std::array<int32_t, 3> r{-1, -1, -1};
    if (decide) r[0] = (third || !cancel) ? 142 : 107;
    if (cancel) r[1] = third ? 212 : decide ? 177 : 142;
    if (third) r[2] = 72;
    return r;
}

void SetOpenHelpFunction(OpenHelpFn fn) { g_openHelp = fn; }
void OpenHelp(zngl::IMemoryAllocator* allocator, int32_t topic, CView* owner, int32_t frameKind) {
    if (g_openHelp) g_openHelp(allocator, topic, owner, frameKind);
}
void SetStartupPlateFunctions(StartupPlateFn plate0, StartupPlateFn plate1) {
    g_plate0 = plate0;
    g_plate1 = plate1;
}
VxRect GetStartupPlateRect0(const VxRect& r) { return g_plate0 ? g_plate0(r) : VxRect{}; }
VxRect GetStartupPlateRect1(const VxRect& r) { return g_plate1 ? g_plate1(r) : VxRect{}; }

// ---- CVexorDialog ---------------------------------------------------------------

CVexorDialog::CVexorDialog() { flags_ = kViewInput | kViewPassUp; }

// Destroy runs here as the base class's last step; overrides of a derived class are no longer
// reached, so such a class must undo its own work in its own destructor.
CVexorDialog::~CVexorDialog() { Destroy(); }

// Must give the same answer from the creation of a button to its deletion, since both go through
// it. The record's allocator therefore may not change while buttons exist.
zngl::IMemoryAllocator* CVexorDialog::DialogAllocator() const {
    return record_.allocator ? record_.allocator : &zngl::SystemAllocator();
}

// Computes geometry only and creates nothing, so it has to run before Create. dialog_ is relative
// to the area's corner, not to the display: a 600 x 400 dialog in a 1280 x 720 area gets (340,
// 160).
void CVexorDialog::Setup(const DialogCreateRecord& record) {
    record_ = record;
    GetDialogArea(&area_);
    // An empty stored area is replaced by one computed from the display size, as the frame and the
    // centring need real dimensions.
    if (area_.w <= 0 || area_.h <= 0) {
        const VxPoint s = DisplaySize();
        area_ = GetDialogArea(s.x, s.y);
    }
    dialog_ = {(area_.w - record_.width) / 2, (area_.h - record_.height) / 2, record_.width, record_.height};
}

void CVexorDialog::PlaceButtonRects() {
    // The help button's rectangle is left alone: BuildFrame places it, and it does not depend on
    // the bottom plate.
    buttonRects_[kDecide] = buttonRects_[kCancel] = buttonRects_[kThirdButton] = VxRect{};
    const std::array<int32_t, 3> off = DialogButtonOffsets(style_);
    for (int i = 0; i < 3; ++i) {
        if (off[static_cast<size_t>(i)] < 0) continue;
        // Reads bottomPlate_, so DrawPlates must have run. With the plate at x 500 and all three
        // buttons, decide lands at 642, cancel at 712 and the third at 572.
        buttonRects_[static_cast<size_t>(i)] = {bottomPlate_.x + off[static_cast<size_t>(i)], bottomPlate_.y + 7,
                                                kDialogButtonSize.x, kDialogButtonSize.y};
    }
}

// A second call returns true and changes nothing. False means that there is no frame, yet the
// dialog still counts as created and needs Destroy. The standard buttons are not made here;
// CreateStandardButtons follows.
bool CVexorDialog::Create() {
    if (created_) return true;
    zngl::IMemoryAllocator* a = DialogAllocator();
    StartDimming();
    LoadImageSet(kFrameSet);
    // Pairs this load with the one release in FreeFrame, which clears the flag.
    imageSetHeld_ = true;
    // Every dialog draws its plates and standard buttons from this set: it stays decoded
    // between dialogs, so an opening neither reads nor unpacks it again.
    KeepImageSetDecoded(kButtonSet);
    // Comes before the views because it sets frame_ and hintRect_, which the sprite and the hint
    // line below read.
    const bool framed = BuildFrame();
    SetAllocator(a);
    CView::Setup(a, record_.id, record_.priority, area_, nullptr);
    if (CVexorSprite* s = CreateSprite({0, 0, area_.w, area_.h})) {
        if (frame_) {
            s->SetSurface(frame_);
            // A pooled surface can be larger than the area, so the sprite is limited to the part
            // the dialog paints.
            s->SetSourceRect({0, 0, area_.w, area_.h});
        }
        s->SetOperator(kSpriteOpAlphaBlend);
        s->AddToCurrentScreen();
    }
    clientView_.Setup(a, record_.clientId, record_.priority, dialog_, this);
    clientView_.SetFlags(kViewShown | kViewPassUp, true);
    // Tells Destroy that the client view is attached and has to be taken out once.
    client_ = true;
    // Held until Destroy: the standard buttons show its pictures.
    LoadImageSet(kButtonSet);
    buttonSetHeld_ = true;
    MakeHintLine();
    SetVisible(true);
    TakeActiveWindow();
    SetFlags(kViewChecked, true);
    created_ = true;
    closed_ = false;
    return framed;
}

void CVexorDialog::MakeHintLine() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    // hintRect_ is measured inside the frame while these sprites stand on the screen by
    // themselves, hence the added area origin. Priority + 1 puts them above the frame's sprite.
    hintPlate_.CreateSurface(a, {hintRect_.x + area_.x, hintRect_.y + area_.y}, record_.priority + 1,
                             kDialogHintSize, this, true);
    if (CVexorSurface* s = hintPlate_.OwnSurface()) {
        if (!DrawHintPlate(s, (style_ & kDialogThird) ? kHintPlateThird : kHintPlate)) {
            // With the picture missing the plate gets a plain fill, so the hint text still has a
            // ground to stand on.
            s->FillRect({0, 0, s->width, s->height}, 0xE0202020u, 0);
        }
        MarkSurfaceWritten(*s);
    }
    // Both parts start hidden; SetHintText shows them once there is text.
    hintPlate_.SetVisible(false);
    hintText_.CreateSurface(a, {hintRect_.x + area_.x + 42, hintRect_.y + area_.y + 10}, record_.priority + 1,
                            {400, 20}, this);
    hintText_.SetVisible(false);
    hintPlate_.AddToCurrentScreen();
    hintText_.AddToCurrentScreen();
}

void CVexorDialog::StartDimming() {
    if (!(style_ & kDialogNoDimming)) {
        if (CVexorScreenEffect* e = DialogDimEffect()) {
            // One priority below the dialog, so that the dimming covers what lies behind it and
            // not the dialog itself.
            e->Start(kDialogDimMs, record_.priority - 1, kDialogDimLevel, 0);
            // Set only when a level was really started, so that Close or Destroy stops exactly
            // that one.
            dimmed_ = true;
        }
    }
}

void CVexorDialog::TakeActiveWindow() {
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // Must not run twice without a Close between: the second call would record this dialog as
        // its own predecessor, and closing could not give the activity back.
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
}

// Repeats just the parts of Create that Close undid. The sprite, the client view, the buttons and
// the hold on the button set have survived, so loading or creating them again here would unbalance
// their release.
void CVexorDialog::ComeBack() {
    closed_ = false;
    StartDimming();
    LoadImageSet(kFrameSet);
    imageSetHeld_ = true;
    BuildFrame();
    if (sprite_ && frame_) {
        // FreeFrame took the surface off the sprite, and the new frame may be a different pooled
        // one.
        sprite_->SetSurface(frame_);
        sprite_->SetSourceRect({0, 0, area_.w, area_.h});
    }
    MakeHintLine();
    TakeActiveWindow();
}

bool CVexorDialog::BuildFrame() {
    FrameSurfacePool& pool = GetFrameSurfacePool();
    // poolSlot_ and ownFrame_ record where the frame came from; FreeFrame relies on them to return
    // it to the pool or delete it.
    frame_ = AcquireFrameSurface(pool, &poolSlot_, record_.framePreference);
    ownFrame_ = false;
    if (!frame_) {
        // Every pooled surface is lent out: the dialog makes one of its own.
        if (!g_poolLogged) {
            GetErrLog().Write("dialog: the frame surface pool is exhausted; a dialog makes its own frame\n");
            g_poolLogged = true;
        }
        zngl::IMemoryAllocator* a = DialogAllocator();
        frame_ = NewSurface(a);
        if (!frame_ || !frame_->Create(area_.w, area_.h, a)) {
            DeleteSurface(frame_);
            frame_ = nullptr;
            GetErrLog().Write("dialog: no memory for the frame\n");
            return false;
        }
        ownFrame_ = true;
    }
    // The background writes every pixel of the area (all but frame kind 6, which draws none):
    // only the rest of the surface, padding columns included, is cleared first.
    if (frameKind_ == 6) {
        frame_->Clear();
    } else {
        // A pooled surface may still hold an earlier dialog's pixels. For an area of 1024 x 600 on
        // a surface of 1280 x 720 with pitch 1280, this clears 256 columns beside the area, and
        // the next line the 120 rows below it.
        frame_->FillRect({area_.w, 0, frame_->pitch - area_.w, std::min(area_.h, frame_->height)}, 0, 0);
        frame_->FillRect({0, area_.h, frame_->pitch, frame_->height - area_.h}, 0, 0);
    }
    DrawBackground();
    // A hold for the drawing below only, released before the method returns; Create takes its own
    // longer one afterwards.
    LoadImageSet(kButtonSet);
    DrawPlates();
    // The hint and the button rectangles derive from bottomPlate_, so they can only follow
    // DrawPlates.
    hintRect_ = {bottomPlate_.x + 242, bottomPlate_.y + 15, kDialogHintSize.x, kDialogHintSize.y};
    PlaceButtonRects();
    DrawPanel();
    if (helpTopic_ != -1) {
        // An area narrower than the panel shows it cut at both sides, so the area's own edge
        // counts as the right end. If the area is 1000 wide and narrower than the panel, the help
        // plate starts at 1000 - 176 + 40 = 864.
        const int32_t panelRight = area_.w >= kDialogPanelWidth ? (area_.w + kDialogPanelWidth) / 2 : area_.w;
        VxRect help{panelRight - 176 + (area_.w < kDialogPanelWidth ? 40 : 0), dialog_.y - 52,
                    kDialogHelpPlateSize.x, kDialogHelpPlateSize.y};
        // Here the help plate sits at the right end of the top plate, at a fixed height, and not
        // above the panel.
        if (frameKind_ == 3 && g_plate0) {
            const VxRect plate = topPlate_;
            help = {plate.x + plate.w - kDialogHelpPlateSize.x, 14, kDialogHelpPlateSize.x, kDialogHelpPlateSize.y};
        }
        DrawImageById(kHelpPlate, help, frame_);
        // The only place that sets this rectangle, so the help topic must be known before the
        // frame is built.
        buttonRects_[kHelp] = help;
    }
    ReleaseImageSet(kButtonSet);
    DrawTitleBanner(record_.screenId, topPlate_.y + 17);
    MarkSurfaceWritten(*frame_);
    return true;
}

void CVexorDialog::DrawBackground() {
    if (frameKind_ == 6) return;
    const int32_t res = frameKind_ == 1 ? 301 : frameKind_ == 2 ? 302 : 300;
    CVexorSurface* picture = BackgroundPicture(res);
    if (!picture) {
        GetErrLog().Writef("dialog: background picture %d is missing\n", res);
        // Even without a picture the whole area has to be written, because BuildFrame clears only
        // what lies outside it.
        frame_->FillRect({0, 0, area_.w, area_.h}, kDarkBackdrop, 0);
        return;
    }
    if (frameKind_ == 4 || frameKind_ == 5) {
        // These two kinds stretch the whole picture over the area and tint it, where the other
        // kinds keep its scale.
        frame_->Blit(picture, {0, 0, area_.w, area_.h}, {0, 0, picture->width, picture->height}, 255,
                     kQuarterBrightness, ScaleMode::Bilinear, BlitOp::Copy);
    } else {
        // The centre of the picture at the area's size; a smaller picture stands
        // centred on a dark backdrop.
        const int32_t w = std::min(area_.w, picture->width), h = std::min(area_.h, picture->height);
        if (w < area_.w || h < area_.h) frame_->FillRect({0, 0, area_.w, area_.h}, kDarkBackdrop, 0);
        // A 1920 x 968 picture in a 1280 x 720 area is copied from (320, 124) to (0, 0); in a 2560
        // x 1440 area the whole picture goes to (320, 236).
        frame_->Copy(picture, {(picture->width - w) / 2, (picture->height - h) / 2, w, h}, (area_.w - w) / 2,
                     (area_.h - h) / 2);
    }
}

VxRect GetTopPlateRect(const VxRect& dialogRect, int32_t /*plateKind*/) {
    const VxPoint size = DisplaySize();
    const bool tall = size.y >= 720;
    // Centred on the display's width whatever the dialog's x. With a dialog at y 160 on a 720-line
    // display the plate starts at 160 - 102 + 5 = 63; a negative result is raised to 0.
    return {(size.x - kDialogPlateSize.x) / 2, std::max(0, dialogRect.y - (tall ? 102 : 90) + 5), kDialogPlateSize.x,
            kDialogPlateSize.y};
}

VxRect GetBottomPlateRect(const VxRect& dialogRect, int32_t /*plateKind*/) {
    const VxPoint size = DisplaySize();
    const bool tall = size.y >= 720;
    // Hangs below the dialog: y 160 and height 400 give 574 on a 720-line display and 562 on a
    // lower one. Nothing limits it to the display's bottom edge.
    return {(size.x - kDialogPlateSize.x) / 2, dialogRect.y + dialogRect.h + (tall ? 14 : 2), kDialogPlateSize.x,
            kDialogPlateSize.y};
}

void CVexorDialog::DrawPlates() {
    topPlate_ = GetTopPlateRect(dialog_);
    bottomPlate_ = GetBottomPlateRect(dialog_);
    // Both hooks are needed, so the two plates never mix the two layouts. Their y is shifted by
    // the area's origin because the frame's pixels start there.
    if (frameKind_ == 3 && g_plate0 && g_plate1) {
        const VxRect r0 = g_plate0(dialog_), r1 = g_plate1(dialog_);
        topPlate_ = {r0.x, r0.y - area_.y, r0.w, r0.h};
        bottomPlate_ = {r1.x, r1.y - area_.y, r1.w, r1.h};
    }
    // Kind 7 paints no plates, but the rectangles above are set first since the buttons and the
    // hint line are placed by them.
    if (frameKind_ == 7) return;
    DrawImageById(kTopPlate, topPlate_, frame_);
    // The picture follows the button layout: 1002 with the third button, 1001 for decide and
    // cancel together, 1000 for a single button.
    const int32_t bottom = (style_ & kDialogThird) ? 1002
                           : ((style_ & (kDialogDecide | kDialogCancel)) == (kDialogDecide | kDialogCancel)) ? 1001
                                                                                                              : 1000;
    DrawImageById(bottom, bottomPlate_, frame_);
}

void CVexorDialog::DrawPanel() {
    if (noPanel_ || dialog_.h <= 0) return;
    if (CVexorSurface* panel = PanelOfHeight(dialog_.h)) {
        if (area_.w >= kDialogPanelWidth) {
            frame_->Blit(panel, {(area_.w - kDialogPanelWidth) / 2, dialog_.y, kDialogPanelWidth, dialog_.h},
                         {0, 0, kDialogPanelWidth, dialog_.h}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
        } else {
            // Shows the middle of a panel wider than the area: one that is 40 pixels wider is read
            // from x 20, losing 20 at each side.
            frame_->Blit(panel, {0, dialog_.y, area_.w, dialog_.h},
                         {(kDialogPanelWidth - area_.w) / 2, 0, area_.w, dialog_.h}, 255, kNeutralColour,
                         ScaleMode::OneToOne, BlitOp::Blend);
        }
    } else {
        GetErrLog().Write("dialog: the panel frame is missing\n");
    }
}

void CVexorDialog::DrawTitleBanner(int32_t screenId, int32_t y) {
    // A screen id of -1 stands for no title, and kind 7 has no top plate to carry one.
    if (screenId == -1 || frameKind_ == 7 || !frame_) return;
    const VxPoint size = DisplaySize();
    DrawScreenTitle(frame_, DialogAllocator(), (size.x - 232) / 2, y, screenId);
}

void CVexorDialog::CreateStandardButtons() {
    if (!created_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    // The order is that of the button indices, shared with skins, buttonRects_ and buttons_; all
    // four must change together.
    const bool want[4] = {(style_ & kDialogDecide) != 0, (style_ & kDialogCancel) != 0, (style_ & kDialogThird) != 0,
                          helpTopic_ != -1};
    const int32_t skins[4] = {DecideSkin(decideKind_), CancelSkin(cancelKind_), ThirdSkin(thirdKind_), kHelpSkin};
    for (int i = 0; i < 4; ++i) {
        // Buttons that exist are kept as they are, so a repeated call only fills gaps. A changed
        // style or rectangle needs LayoutStandardButtons.
        if (!want[i] || buttons_[static_cast<size_t>(i)]) continue;
        auto* b = zngl::New<CVexorNarButton>(*a);
        if (!b) continue;
        b->SetAllocator(a);
        // The id carries the button's index, and OnEvent finds the pressed button by comparing
        // ids, so the client's own controls must stay out of this range.
        InitViewInParent(b, record_.clientId + kDialogButtonIdBase + i, record_.priority, this,
                         buttonRects_[static_cast<size_t>(i)]);
        b->SetFlags(kViewAlphaHitTest, true);
        b->SetImages(GetButtonSkinImages(skins[i]));
        if (i == kCancel) b->SetSounds(cancelKind_ == 8 ? kSoundPress : kSoundCancel, kSoundRefused);
        if (i == kDecide && (decideKind_ == 10 || decideKind_ == 12)) b->SetSounds(kSoundCancel, kSoundRefused);
        buttons_[static_cast<size_t>(i)] = b;
    }
}

void CVexorDialog::DestroyStandardButtons() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    for (CVexorNarButton*& b : buttons_) {
        if (!b) continue;
        RemoveChild(b);
        b->Release();
        // The display manager has to drop the view before the delete, or it could keep a pointer
        // to freed memory.
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(b);
        zngl::Delete(*a, b);
        b = nullptr;
    }
}

// Replaces the buttons after a change of style or kind, using the plate position of the last
// BuildFrame. The frame is not repainted, so the plate's picture stays as it was.
void CVexorDialog::LayoutStandardButtons() {
    PlaceButtonRects();
    DestroyStandardButtons();
    CreateStandardButtons();
    AttachSprites();
}

void CVexorDialog::Open() {
    // A close gave back the frame, the dimming and the hint line: a dialog opened again
    // (a command asking once more after a decision) takes them again.
    if (created_ && closed_ && !IsOpen()) ComeBack();
    // Each code pushed here is removed in Close; the depth of this holder also decides what a
    // right click does in OnEvent.
    GetListContextHolder().PushCode(record_.screenId);
    HideTooltipBalloon();
    CWindow::Open();
}

void CVexorDialog::Close() {
    // Makes a second Close harmless, so the code is removed and the active window handed back once
    // per opening.
    if (!IsOpen()) return;
    GetListContextHolder().RemoveCode(record_.screenId);
    if (dimmed_) {
        // Only the level this dialog started ends here.
        if (CVexorScreenEffect* e = DialogDimEffect()) e->Stop(false, 500);
        dimmed_ = false;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    // Only while this dialog is still the active window: one that took over later keeps its place.
    if (d && d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
    hintPlate_.ReleaseSurface();
    hintText_.ReleaseSurface();
    // The hint surfaces are gone, so a reopened dialog shows no hint until SetHintText is called
    // again.
    hintPlateOn_ = hintTextOn_ = false;
    if (d) d->RemoveModalView(this);
    SetVisible(false);
    SetInputEnabled(false);
    flags_ &= ~kViewPressed;
    // Covers the dialog's descendants as well, so no button of a closed dialog remains the pressed
    // view.
    if (d && d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
    FreeFrame();
    HideTooltipBalloon();
    closed_ = true;
}

void CVexorDialog::FreeFrame() {
    // The sprite lets go first, since the surface may be deleted or lent to another dialog right
    // after. The flags and the slot number make a repeated call, as from Close and then Destroy,
    // do nothing more.
    if (sprite_) sprite_->SetSurface(nullptr);
    if (ownFrame_) {
        DeleteSurface(frame_);
        ownFrame_ = false;
    } else if (poolSlot_ != -1) {
        ReleaseFrameSurface(GetFrameSurfacePool(), &poolSlot_);
    }
    frame_ = nullptr;
    poolSlot_ = -1;
    if (imageSetHeld_) {
        ReleaseImageSet(kFrameSet);
        imageSetHeld_ = false;
    }
}

int32_t CVexorDialog::DoModal() {
    Open();
    WaitModalResult(1);
    Close();
    // Nothing here resets result_ before the wait, so it holds what the last handler stored.
    return result_;
}

void CVexorDialog::OnDecide() {
    // The answer is carried by result_, 1 for a decision and 0 for a cancel; ModalResult is 0 even
    // on a decision and does not tell them apart.
    result_ = 1;
    ModalResult = 0;
}

void CVexorDialog::OnCancel() {
    result_ = 0;
    ModalAbort = 1;
}

void CVexorDialog::OnHelp() { OpenHelp(DialogAllocator(), helpTopic_, this, frameKind_); }

// Works from any stage, as each step checks its own flag or pointer, and leaves the dialog ready
// for another Create.
void CVexorDialog::Destroy() {
    if (IsOpen()) Close();
    // Reached with a dialog that was created but never opened: Create starts the dimming, and
    // Close skips a dialog that is not open.
    if (dimmed_) {
        if (CVexorScreenEffect* e = DialogDimEffect()) e->Stop(false, 500);
        dimmed_ = false;
    }
    DestroyStandardButtons();
    hintPlate_.ReleaseSurface();
    hintText_.ReleaseSurface();
    if (client_) {
        RemoveChild(&clientView_);
        clientView_.Release();
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(&clientView_);
        client_ = false;
    }
    FreeFrame();
    if (created_) {
        CVexorDisplayManager* d = GetDisplayManager();
        if (d && d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        ReleaseSprite();
        if (d) d->ForgetView(this);
    }
    // Released after the buttons are destroyed, because they show this set's pictures.
    if (buttonSetHeld_) {
        ReleaseImageSet(kButtonSet);
        buttonSetHeld_ = false;
    }
    created_ = false;
    closed_ = false;
    SetFlags(kViewChecked, false);
}

void CVexorDialog::SetVisible(bool on) {
    if (!on) {
        hintPlate_.SetVisible(false);
        hintText_.SetVisible(false);
        HideTooltipBalloon();
    } else {
        // Hiding leaves these two flags untouched, so showing the dialog again brings back the
        // hint it had.
        hintPlate_.SetVisible(hintPlateOn_);
        hintText_.SetVisible(hintTextOn_);
    }
    CWindow::SetVisible(on);
}

void CVexorDialog::SetHintText(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    // Null and empty text both switch the hint off. Without a surface, as after Close, the text is
    // dropped and not stored.
    hintPlateOn_ = n > 0 && hintPlate_.OwnSurface();
    hintTextOn_ = n > 0 && hintText_.OwnSurface();
    const bool shown = HasFlag(kViewShown);
    // For a hidden dialog the text is drawn but stays unseen until SetVisible(true) reads the
    // flags.
    hintPlate_.SetVisible(shown && hintPlateOn_);
    if (hintTextOn_) {
        SpriteLabel label;
        SetSpriteLabelText(label, &hintText_, text);
    }
    hintText_.SetVisible(shown && hintTextOn_);
}

void CVexorDialog::OnKeyDown(int32_t key, uint32_t modifiers) {
    // Enter decides once per press: the repeats of a held key do not reach the dialog.
    if ((modifiers & kKeyRepeatModifier) && static_cast<uint32_t>(key) == platform::vk::Return) return;
    CWindow::OnKeyDown(key, modifiers);
}

void CVexorDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        for (int i = 0; i < 4; ++i) {
            CVexorNarButton* b = buttons_[static_cast<size_t>(i)];
            // Clicks from other controls match no id and fall through without effect, as do those
            // of a disabled button.
            if (!b || !b->IsEnabled() || b->Id() != n.id) continue;
            switch (i) {
            case kDecide: OnDecide(); break;
            case kCancel: OnCancel(); break;
            case kThirdButton: OnThird(); break;
            default: OnHelp(); break;
            }
            return;
        }
    } else if (n.Is(ViewNotify::RightClick)) {
        CVexorNarButton* cancel = buttons_[kCancel];
        // A right click stands for the cancel button, so it is ignored where that button is absent
        // or disabled. The sound is played by hand because no button was pressed.
        if (!cancel || !cancel->IsEnabled()) return;
        PlayWidgetSound(kSoundCancel);
        if (GetListContextHolder().GetCurrentDepth() >= 2) OnDecide();
        else OnCancel();
    } else if (n.Is(ViewNotify::Key)) {
        // Enter decides only for decide kind 1; with the other kinds it does nothing here.
        if (static_cast<uint32_t>(n.id) == platform::vk::Return && decideKind_ == 1) OnDecide();
    }
}

void CVexorDialog::AttachSprites() {
    for (CVexorNarButton* b : buttons_)
        if (b && b->Parent() != this) AddChild(b);
    if (hintPlate_.OwnSurface()) hintPlate_.AddToCurrentScreen();
    if (hintText_.OwnSurface()) hintText_.AddToCurrentScreen();
    CWindow::AttachSprites();
}

bool CVexorDialog::DetachSprites() {
    // The hint sprites are taken off the screen but keep their surfaces, so AttachSprites can put
    // them back without drawing them again.
    hintPlate_.RemoveFromScreen();
    hintText_.RemoveFromScreen();
    return CWindow::DetachSprites();
}
