/*
 * Builds, draws and runs the common shell of the start-up dialogs: a screen-sized picture, two
 * bars, up to three standard buttons, a help button, a title plate and a client view. SetUp stores
 * the record and works out the rectangles, Create makes the views and draws the picture, and
 * CreateStandardButtons adds bars and buttons. Open, Close and DoModal then put the dialog on the
 * modal stack and take it off again. Events end in OnAccept, OnCancel, OnThirdButton or OnHelp,
 * and the first two store the result that DoModal returns. The dialogs share one background
 * picture, and a stored flag about its opacity decides between copying and blending.
 */
#include "startup/screens/StartupBaseDialog.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/view/ButtonSkin.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "startup/screens/Layout.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr int32_t kTopBarImage = 1003;
constexpr int32_t kCornerPlateImage = 860;
constexpr int32_t kCornerHelpSkin = 825;
constexpr int32_t kPlateImage = 861;
constexpr int32_t kPlateImageThird = 969;
constexpr int32_t kFirstSocket = 856;
constexpr int32_t kOtherSocket = 857;
constexpr int32_t kBaseCancelSound = 3;
constexpr VxPoint kCornerSize{80, 60};
// The plate is centred on a dialog 968 wide: 242 + 484 + 242 = 968. For another width the offset
// has to change with it.
constexpr VxPoint kPlateOffset{242, 15};
constexpr VxPoint kPlateSize{484, 40};
// Relative to the plate, not the dialog: 42 + 400 + 42 = 484 across and 10 + 20 + 10 = 40 down, so
// the caption is centred on it.
constexpr VxPoint kCaptionOffset{42, 10};
constexpr VxPoint kCaptionSize{400, 20};
constexpr VxPoint kCaptionOnBar{62, 17};
constexpr VxPoint kCaptionImageSize{232, 40};
// SetUp cuts the dialog's area to this height, so on a taller display the surface and the centring
// use 1200 rows.
constexpr int32_t kMaxAreaRows = 1200;
// The caption style of the title plate.
constexpr int kCaptionLabelStyle = 7;

// Resources whose absence was logged.
std::mutex g_textureLogLock;
// Guarded by g_textureLogLock. Ids are only added, so a resource that fails again later is not
// logged a second time.
std::set<int32_t> g_textureLogged;

// The insert reports whether the id was new, which makes the test and the entry one step under the
// lock. The log is written after the lock is released.
void LogMissingTexture(int32_t resourceId) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(g_textureLogLock);
        first = g_textureLogged.insert(resourceId).second;
    }
    if (first) GetErrLog().Writef("texture resource %d could not be read\n", resourceId);
}

// Stays empty until PreloadDialogBackground fills it. Dialogs only read from it.
TextureHolder g_sharedBackground;

void FreeSprite(CImageSprite& s) {
    s.ReleaseSurface();
}

// Clears every pixel of the surface (its padding columns too) outside the rectangle.
void ClearOutside(CVexorSurface& s, const VxRect& keep) {
    // Each far edge is clamped to no less than its near edge, so no strip gets a negative size.
    // With y = -10, h = 50 on a surface 100 high, top is 0 and bottom is 40; a rectangle wholly
    // outside leaves an empty middle and everything is cleared.
    const int32_t top = std::clamp(keep.y, 0, s.height);
    const int32_t bottom = std::clamp(keep.y + keep.h, top, s.height);
    const int32_t left = std::clamp(keep.x, 0, s.pitch);
    const int32_t right = std::clamp(keep.x + keep.w, left, s.pitch);
    // The strips above and below take the full width, and the left and right ones only the rows
    // between them, so no pixel is cleared twice and the kept rectangle is not touched.
    s.FillRect({0, 0, s.pitch, top}, 0, 0);
    s.FillRect({0, bottom, s.pitch, s.height - bottom}, 0, 0);
    s.FillRect({0, top, left, bottom - top}, 0, 0);
    s.FillRect({right, top, s.pitch - right, bottom - top}, 0, 0);
    MarkSurfaceWritten(s);
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------

StartupButtonSkins GetStartupButtonSkins(int32_t kind) {
    // A skin of -1 means there is none: LayoutStandardButtons then leaves the button's images
    // alone and paints only the socket.
    switch (kind) {
        case -1: return {908, 905, 925};
        case 1: return {913, 953, 828};
        case 2: return {933, 921, -1};
        default: return {828, 843, 925};
    }
}

// Each index range has its own image set and offset: 53 gives image 1058 in set 84, 54 gives 1325
// in set 90, and 152 gives 3578 in set 198. Indices in the gaps, such as 100, give -1 for both
// image and set. The imageSet pointer may be null.
int32_t TitleCaptionImage(int32_t titleIndex, int32_t* imageSet) {
    int32_t set = -1, image = -1;
    if (titleIndex >= 0 && titleIndex <= 53) set = 84, image = 1005 + titleIndex;
    else if (titleIndex >= 54 && titleIndex <= 96) set = 90, image = 1271 + titleIndex;
    else if (titleIndex >= 152 && titleIndex <= 165) set = 198, image = 3426 + titleIndex;
    if (imageSet) *imageSet = set;
    return image;
}

// ---- textures -----------------------------------------------------------------------------

void TextureHolder::Release() {
    // The count is needed to destroy the array, so it is reset only afterwards. With both fields
    // cleared, a second Release does nothing.
    if (surfaces_) DestroySurfaceArray(surfaces_, count_);
    surfaces_ = nullptr;
    count_ = 0;
}

CVexorSurface* TextureHolder::At(int32_t i) const { return i >= 0 && i < count_ ? &surfaces_[i] : nullptr; }

// The holder is emptied first, so after a failed load it holds nothing rather than the previous
// texture. Surfaces from an earlier load of the same holder must not be used after this call.
// Returns the number of surfaces, 0 on failure.
int LoadTextureResource(int32_t resourceId, TextureHolder& holder, zngl::IMemoryAllocator* allocator) {
    holder.Release();
    if (!allocator) allocator = &zngl::SystemAllocator();
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
    if (LoadTextureResource(resourceId, &surfaces, &count, allocator) <= 0 || !surfaces || count <= 0) {
        LogMissingTexture(resourceId);
        return 0;
    }
    holder.surfaces_ = surfaces;
    holder.count_ = count;
    return count;
}

int LoadDialogBackground(TextureHolder& holder, zngl::IMemoryAllocator* allocator) {
    return LoadTextureResource(kDialogBackgroundResource, holder, allocator);
}

// ---- start-up flow: opaque dialog backgrounds ----
namespace {
// Whether the shared background has no see-through pixel (checked once, when it is loaded).
bool g_sharedOpaque = false;

// The alpha is the top byte of each pixel. Only the visible width is tested, not the padding up to
// the pitch, and a row that cannot be reached counts as not opaque.
bool EveryPixelOpaque(const CVexorSurface& s) {
    for (int32_t y = 0; y < s.height; ++y) {
        const uint32_t* row = s.PixelAt(0, y);
        if (!row) return false;
        for (int32_t x = 0; x < s.width; ++x)
            if ((row[x] >> 24) != 0xFFu) return false;
    }
    return true;
}
}  // namespace
// ---- end of start-up flow: opaque dialog backgrounds ----

void PreloadDialogBackground() {
    // Loads once. After a failed load the holder is still empty, so the next call tries again.
    if (!g_sharedBackground.Empty()) return;
    LoadDialogBackground(g_sharedBackground, &zngl::SystemAllocator());
    g_sharedOpaque = g_sharedBackground.First() && EveryPixelOpaque(*g_sharedBackground.First());
}

CVexorSurface* SharedDialogBackground() { return g_sharedBackground.First(); }
// The opacity flag describes the released picture and has to go with it, or a later background
// could be copied as opaque without having been checked. Pointers got from SharedDialogBackground
// are invalid from here on.
void ReleaseSharedDialogBackground() {
    g_sharedBackground.Release();
    g_sharedOpaque = false;
}

// Returns false, with the target unchanged, when the target has no pixels or the image is not
// found.
bool DrawStartupImage(CVexorSurface* target, int32_t imageId, const VxRect& dest, BlitOp op, uint8_t alpha) {
    if (!target || !target->pixels) return false;
    VxRect r;
    CVexorSurface* s = FindWidgetImage(imageId, &r);
    if (!s) return false;
    // A destination without a width or height gives only the position, and the image keeps its own
    // size: {10, 20, 0, 0} with a 76 x 56 image draws to {10, 20, 76, 56}. Otherwise the image is
    // stretched to the destination.
    const VxRect to = (dest.w <= 0 || dest.h <= 0) ? VxRect{dest.x, dest.y, r.w, r.h} : dest;
    target->Blit(s, to, r, alpha, kNeutralColour, BilinearWhenSizesDiffer(to, r), op);
    MarkSurfaceWritten(*target);
    return true;
}

int DrawFaceInto(CVexorSurface* target, const VxRect& rect, int32_t face, int32_t variant, bool unknown) {
    if (!target || !target->pixels || rect.w <= 0 || rect.h <= 0) return 0;
    FacePicture picture;
    int drawn = 0;
    if (face >= 0 && LoadFacePicture(face, variant, &picture) && picture.surface) {
        drawn = 1;
    } else if (unknown) {
        if (CVexorFrameBuffer* fb = GetFrameBuffer())
            if (CVexorSurface* u = fb->UnknownFace(variant == 0 ? 0 : 1)) {
                picture.surface = u;
                picture.rect = {0, 0, u->width, u->height};
                drawn = 2;
            }
    }
    if (!drawn) return 0;
    target->Blit(picture.surface, rect, picture.rect, 255, kNeutralColour, BilinearWhenSizesDiffer(rect, picture.rect),
                 BlitOp::Blend);
    MarkSurfaceWritten(*target);
    return drawn;
}

// ---- the dialog -------------------------------------------------------------------------------

CStartupBaseDialog::CStartupBaseDialog() { flags_ = kViewInput | kViewPassUp; }

// Close runs first because it still needs the sprites, the surface and the display manager's
// state. A dialog that was created but never opened skips it, so the active window is put back
// here as well. The client view is a member: it is unlinked and released, not deleted.
CStartupBaseDialog::~CStartupBaseDialog() {
    if (IsOpen()) Close();
    DestroyStandardButtons();
    FreeSprites();
    ReleaseSurface();
    CVexorDisplayManager* d = GetDisplayManager();
    if (d && created_ && d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
    if (clientMade_) {
        RemoveChild(&client_);
        client_.Release();
        if (d) d->ForgetView(&client_);
        clientMade_ = false;
    }
    ReleaseSprite();
    if (d) d->ForgetView(this);
}

// Whatever is allocated through this must be freed through it, so the record's allocator must not
// change while buttons or surfaces exist.
zngl::IMemoryAllocator* CStartupBaseDialog::DialogAllocator() const {
    return record_.allocator ? record_.allocator : &zngl::SystemAllocator();
}

void CStartupBaseDialog::SetUp(const DialogCreateRecord& record) {
    record_ = record;
    // Create reads both rectangles, so SetUp has to come first. On a 2560 x 1440 display the area
    // is 2560 x 1200, and a 968 x 600 dialog lands at (796, 300). A dialog larger than the area
    // gets a negative origin.
    const VxPoint display = DisplaySize();
    area_ = {0, 0, display.x, std::min(display.y, kMaxAreaRows)};
    dialog_ = {(area_.w - record_.width) / 2, (area_.h - record_.height) / 2, record_.width, record_.height};
}

bool CStartupBaseDialog::Create() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    // Every start-up dialog draws its plates, buttons and top bar from the dialogs' shared set:
    // it stays decoded between dialogs, so an opening neither reads nor unpacks it again.
    KeepImageSetDecoded(kStartupModalImageSet);
    ReleaseSurface();
    surface_ = NewSurface(a);
    // Uncleared: DrawBackground below writes every pixel (the copied frame, the rest cleared).
    if (surface_ && !surface_->Create(std::max(1, area_.w), std::max(1, area_.h), a, CVexorSurface::Init::Uncleared)) {
        DeleteSurface(surface_);
        surface_ = nullptr;
    }
    SetAllocator(a);
    CView::Setup(a, record_.id, record_.priority, area_, nullptr);
    if (CVexorSprite* s = CreateSprite({0, 0, area_.w, area_.h})) {
        s->SetSurface(surface_);
        s->SetSourceRect({0, 0, area_.w, area_.h});
        s->SetOperator(kSpriteOpAlphaBlend);
    }
    // The client covers only the dialog's rectangle, while the dialog view itself spans the whole
    // area.
    client_.Setup(a, record_.clientId, record_.priority, dialog_, this);
    client_.SetFlags(kViewShown | kViewInput | kViewPassUp, true);
    clientMade_ = true;
    // The title plate and its caption, hidden until a caption is set.
    plateRect_ = {dialog_.x + kPlateOffset.x, dialog_.y + kPlateOffset.y, kPlateSize.x, kPlateSize.y};
    // The button flags must be set before Create, since the third button's flag selects the plate
    // picture here and the background flags are read by DrawBackground.
    if (plate_.CreateSurface(a, {plateRect_.x, plateRect_.y}, record_.priority + kStartupPlatePriority, kPlateSize, this,
                             true))
        DrawStartupImage(plate_.OwnSurface(), (buttonFlags_ & kStartupThirdButton) ? kPlateImageThird : kPlateImage,
                         {0, 0, kPlateSize.x, kPlateSize.y}, BlitOp::Blend);
    plate_.SetVisible(false);
    caption_.CreateSurface(a, {plateRect_.x + kCaptionOffset.x, plateRect_.y + kCaptionOffset.y},
                           record_.priority + kStartupPlatePriority + 1, kCaptionSize, this);
    caption_.SetVisible(false);
    captionOn_ = false;
    DrawBackground();
    SetVisible(true);
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // Remembered so that Close or the destructor can hand the activity back. Both do so only
        // if this dialog is still the active window, so a window activated later keeps its place.
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
    SetFlags(kViewChecked, true);
    created_ = true;
    // False means only that there is no picture surface. The views, the flags and the active
    // window have been set up even then, and the destructor undoes them.
    return surface_ != nullptr;
}

void CStartupBaseDialog::DrawBackground() {
    if (!surface_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxRect frame = GetDesignFrame();
    bool opaque = false;
    if (buttonFlags_ & (kStartupBackground300 | kStartupBackground498)) {
        // The picture has a fixed size and may not cover the area, so everything is cleared first.
        // It is centred: in an area of 1920 x 1080 the 968-row picture starts at row 56 and the
        // 1200-row one at row -60.
        surface_->Clear();
        const bool is300 = (buttonFlags_ & kStartupBackground300) != 0;
        const int32_t res = is300 ? kBackground300 : kBackground498;
        const VxPoint size = is300 ? VxPoint{1920, 968} : VxPoint{1920, 1200};
        CVexorSurface* picture = nullptr;
        if (LoadSurfaceFromResource(res, &picture, a, size.x, size.y)) {
            surface_->Copy(picture, {0, 0, picture->width, picture->height}, (area_.w - size.x) / 2,
                           (area_.h - size.y) / 2);
        } else {
            LogMissingTexture(res);
        }
        DeleteSurface(picture);
    } else {
        CVexorSurface* shared = SharedDialogBackground();
        TextureHolder local;
        // Without a preloaded picture one is read for this drawing alone. Its pixels are not
        // checked for opacity, so the flag stays false and the sprite blends.
        if (!shared && LoadDialogBackground(local, a)) {
            shared = local.First();
        } else if (shared && g_sharedOpaque) {
            // The shared background is opaque: over a frame that covers the whole area the
            // dialog's picture has no see-through pixel and is copied to the screen, not blended.
            opaque = frame.x <= area_.x && frame.y <= area_.y && frame.x + frame.w >= area_.x + area_.w &&
                     frame.y + frame.h >= area_.y + area_.h;
        }
        if (shared) {
            // The opaque copy writes every pixel of the frame: only the rest is cleared.
            ClearOutside(*surface_, frame);
            surface_->Blit(shared, frame, {0, 0, shared->width, shared->height}, 255, kNeutralColour,
                           BilinearWhenSizesDiffer(frame, {0, 0, shared->width, shared->height}), BlitOp::Copy);
        } else {
            surface_->Clear();
        }
    }
    // Set on each drawing, in both directions: a Copy left from an earlier opaque picture would
    // show the cleared parts of a new one instead of what lies behind them.
    if (CVexorSprite* sprite = Sprite()) sprite->SetOperator(opaque ? kSpriteOpCopy : kSpriteOpAlphaBlend);
    if (buttonFlags_ & kStartupBandInBackground) {
        TextureHolder band;
        if (LoadTextureResource(kBandTexture, band, a)) {
            CVexorSurface* s = band.First();
            DrawDesignImageInFrame(surface_, s, nullptr, kBottomBandDecoration);
        }
    } else if (buttonFlags_ & kStartupBandSprite) {
        const VxRect r = SelectDesignRectInFrame(kBottomBandDecoration);
        TextureHolder band;
        // The texture is read only once the sprite has a surface to take it. The band is stretched
        // to the design rectangle's size as placed in the frame.
        if (band_.CreateSurface(a, {r.x, r.y}, kStartupBandPriority, {r.w, r.h}, this, true) &&
            LoadTextureResource(kBandTexture, band, a)) {
            CVexorSurface* s = band.First();
            band_.OwnSurface()->Blit(s, {0, 0, r.w, r.h}, {0, 0, s->width, s->height}, 255, kNeutralColour,
                                     BilinearWhenSizesDiffer({0, 0, r.w, r.h}, {0, 0, s->width, s->height}),
                                     BlitOp::Copy);
            MarkSurfaceWritten(*band_.OwnSurface());
        }
    }
    MarkSurfaceWritten(*surface_);
}

void CStartupBaseDialog::CreateStandardButtons() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority;
    const VxRect frame = GetDesignFrame();
    frameRect_ = frame;
    // Only notes that a frame sprite may be made; FrameSurface creates it at the first request, so
    // a dialog that never draws there needs no such surface.
    frameWanted_ = true;
    // The bars.
    topBarRect_ = GetBarRect(0, &dialog_);
    bottomBarRect_ = GetBarRect(1, &dialog_);
    if (topBar_.CreateSurface(a, {topBarRect_.x, topBarRect_.y}, p + kStartupBarPriority, {topBarRect_.w, topBarRect_.h},
                              this, true))
        DrawStartupImage(topBar_.OwnSurface(), kTopBarImage, {0, 0, topBarRect_.w, topBarRect_.h}, BlitOp::Copy);
    // Left blank here: its picture depends on the number of buttons and is drawn by
    // SetStandardButtons below, which therefore has to follow this line.
    bottomBar_.CreateSurface(a, {bottomBarRect_.x, bottomBarRect_.y}, p + kStartupBarPriority,
                             {bottomBarRect_.w, bottomBarRect_.h}, this, true);
    if (cornerPlate_.CreateSurface(a, {area_.w - kCornerSize.x, 15}, p + kStartupBarPriority + 1, kCornerSize, this,
                                   true))
        DrawStartupImage(cornerPlate_.OwnSurface(), kCornerPlateImage, {0, 0, kCornerSize.x, kCornerSize.y}, BlitOp::Copy);
    // A button whose flag is off is passed as -1, which keeps it off.
    SetStandardButtons((buttonFlags_ & kStartupFirstButton) ? kinds_[0] : -1,
                       (buttonFlags_ & kStartupSecondButton) ? kinds_[1] : -1,
                       (buttonFlags_ & kStartupThirdButton) ? kinds_[2] : -1);
    // The help button is made once and kept in the fourth slot. SetStandardButtons and
    // LayoutStandardButtons handle only the first three.
    if ((buttonFlags_ & kStartupHelpButton) && !buttons_[kHelp]) {
        auto* b = zngl::New<CVexorNarButton>(*a);
        if (b) {
            b->SetAllocator(a);
            InitViewInParent(b, record_.clientId + kStartupButtonIdOffset + 3, p + kStartupButtonPriority, this,
                             {area_.w - 68, 19, kCornerSize.x, kCornerSize.y});
            b->SetFlags(kViewAlphaHitTest, true);
            b->SetImages(GetButtonSkinImages(kCornerHelpSkin));
            buttons_[kHelp] = b;
            // The copy lies right under the button (12 right of and 4 below the plate's corner),
            // or the plate shows the button a second time beside it.
            DrawStartupImage(cornerPlate_.OwnSurface(), kCornerHelpSkin,
                             {kCornerSize.x - 68, 19 - 15, kCornerSize.x, kCornerSize.y});
        }
    }
    ApplyGroupVisibility();
}

// Stores a place in screen coordinates, which takes effect at the next layout. A rectangle without
// width or height brings back the default place; the help button is refused.
void CStartupBaseDialog::SetStandardButtonPlace(Button b, const VxRect& screenRect) {
    if (b < kFirst || b > kThird) return;
    buttonPlaces_[static_cast<size_t>(b)] = screenRect;
}

// A kind of -1 removes the button but keeps its stored kind. Each call redraws the bar and lays
// out all three buttons again.
void CStartupBaseDialog::SetStandardButtons(int32_t first, int32_t second, int32_t third) {
    const std::array<int32_t, 3> kinds{first, second, third};
    int present = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t bit = 1u << i;
        if (kinds[static_cast<size_t>(i)] != -1) {
            buttonFlags_ |= bit;
            kinds_[static_cast<size_t>(i)] = kinds[static_cast<size_t>(i)];
            ++present;
        } else {
            buttonFlags_ &= ~bit;
        }
    }
    bottomPlateImage_ = present == 3 ? 1002 : present == 2 ? 1001 : 1000;
    if (CVexorSurface* s = bottomBar_.OwnSurface()) {
        // The sockets and skins are painted into the bar itself, so it must be wiped before the
        // layout, or those of removed buttons would remain.
        s->Clear();
        DrawStartupImage(s, bottomPlateImage_, {0, 0, s->width, s->height}, BlitOp::Copy);
    }
    LayoutStandardButtons();
}

void CStartupBaseDialog::LayoutStandardButtons() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxRect bar = GetBarRect(1, &dialog_);
    const bool b0 = buttonFlags_ & kStartupFirstButton, b1 = buttonFlags_ & kStartupSecondButton,
               b2 = buttonFlags_ & kStartupThirdButton;
    // Offsets within the bar, in steps of 70: one button stands at 142, two at 107 and 177. With
    // the third button present the first is at 72, the second at 212 and the third between them at
    // 142.
    std::array<VxPoint, 3> at{{{142, 7}, {142, 7}, {142, 7}}};
    if (b2) at = {{{72, 7}, {212, 7}, {142, 7}}};
    else if (b0 && b1) at = {{{107, 7}, {177, 7}, {142, 7}}};
    CVexorSurface* barSurface = bottomBar_.OwnSurface();
    for (int i = 0; i < 3; ++i) {
        // A reference to the array slot, so the button created below is stored there directly.
        CVexorNarButton*& b = buttons_[static_cast<size_t>(i)];
        const VxRect& place = buttonPlaces_[static_cast<size_t>(i)];
        const VxRect r = place.w > 0 && place.h > 0
                             ? place
                             : VxRect{bar.x + at[static_cast<size_t>(i)].x, bar.y + at[static_cast<size_t>(i)].y, 76, 56};
        const bool present = (buttonFlags_ & (1u << i)) != 0;
        // Buttons are created even when their flag is off; the second loop then disables and hides
        // them. Later calls reuse the same objects.
        if (!b) {
            b = zngl::New<CVexorNarButton>(*a);
            if (!b) continue;
            b->SetAllocator(a);
            InitViewInParent(b, record_.clientId + kStartupButtonIdOffset + i, record_.priority + kStartupButtonPriority,
                             this, r);
            b->SetFlags(kViewAlphaHitTest, true);
            // The cancel operation plays its own sound.
            if (i == kSecond) b->SetSounds(-1, 5);
        } else {
            // A reused button may have been parked off the screen by an earlier layout, or still
            // be held down, so its place and state are set anew.
            b->SetRect(r);
            b->SetEnabled(true);
            b->SetVisible(true);
            b->SetFlags(kViewPressed, false);
        }
        const StartupButtonSkins skins = GetStartupButtonSkins(kinds_[static_cast<size_t>(i)]);
        const int32_t skin = i == 0 ? skins.first : i == 1 ? skins.second : skins.third;
        if (skin >= 0) b->SetImages(GetButtonSkinImages(skin));
        if (present && barSurface) {
            // Screen coordinates turned into bar coordinates, so the socket and skin lie exactly
            // beneath the button, also when it has a place of its own.
            const VxRect local{r.x - bar.x, r.y - bar.y, r.w, r.h};
            DrawStartupImage(barSurface, i == 0 ? kFirstSocket : kOtherSocket, local);
            if (skin >= 0) DrawStartupImage(barSurface, skin, local);
        }
    }
    bottomBar_.SetVisible(HasFlag(kViewShown) && controlsOn_ && barsOn_ && bottomBarOn_);
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        CVexorNarButton* b = buttons_[static_cast<size_t>(i)];
        if (!b) continue;
        if (buttonFlags_ & (1u << i)) {
            any = true;
            b->SetVisible(HasFlag(kViewShown) && controlsOn_);
            continue;
        }
        // Disabling matters beyond the looks: OnEvent ignores disabled buttons, and Escape and the
        // right click test the second one. The parked rectangle lies wholly outside the area,
        // above its top and right of its edge.
        b->SetEnabled(false);
        b->SetVisible(false);
        b->SetRect({area_.w, -area_.h, 76, 56});
    }
    if (!any) bottomBar_.SetVisible(false);
}

// Covers the help button too. Each button is unlinked from the parent before it is deleted, and
// its slot is cleared so that a later layout can create it again.
void CStartupBaseDialog::DestroyStandardButtons() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    CVexorDisplayManager* d = GetDisplayManager();
    for (CVexorNarButton*& b : buttons_) {
        if (!b) continue;
        RemoveChild(b);
        b->Release();
        if (d) d->ForgetView(b);
        zngl::Delete(*a, b);
        b = nullptr;
    }
}

// Returns null before CreateStandardButtons and after the sprites were freed, since frameWanted_
// is false then. If the surface cannot be created, the next call tries again.
CVexorSurface* CStartupBaseDialog::FrameSurface() {
    if (!frameSprite_.OwnSurface() && frameWanted_ &&
        frameSprite_.CreateSurface(DialogAllocator(), {frameRect_.x, frameRect_.y}, record_.priority + 1,
                                   {frameRect_.w, frameRect_.h}, this, true)) {
        // Into the sprite screen the dialog's own picture is in (a modal child may have pushed
        // another one since).
        if (sprite_ && sprite_->Screen()) frameSprite_.AddToScreen(sprite_->Screen());
        ApplyGroupVisibility();
    }
    return frameSprite_.OwnSurface();
}

void CStartupBaseDialog::FreeSprites() {
    frameWanted_ = false;
    FreeSprite(band_);
    FreeSprite(cornerPlate_);
    FreeSprite(topBar_);
    FreeSprite(bottomBar_);
    FreeSprite(frameSprite_);
    FreeSprite(plate_);
    caption_.ReleaseSurface();
}

void CStartupBaseDialog::ReleaseSurface() {
    // The sprite only points to the surface, so it must let go before the surface is deleted.
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(surface_);
    surface_ = nullptr;
}

// The value -1 leaves the bar as it is. An index without a caption, such as 100, still redraws the
// bar and so removes the old title.
void CStartupBaseDialog::SetTitleImage(int32_t titleIndex) {
    CVexorSurface* bar = topBar_.OwnSurface();
    if (titleIndex == -1 || !bar) return;
    bar->Clear();
    DrawStartupImage(bar, kTopBarImage, {0, 0, bar->width, bar->height}, BlitOp::Copy);
    int32_t set = -1;
    const int32_t image = TitleCaptionImage(titleIndex, &set);
    if (image < 0) return;
    // The captions' sets serve every start-up dialog's title: kept decoded like the shared set.
    KeepImageSetDecoded(set);
    // The set is held only for the drawing; the caption's pixels are then part of the bar.
    if (!LoadImageSet(set)) return;
    DrawStartupImage(bar, image, {kCaptionOnBar.x, kCaptionOnBar.y, kCaptionImageSize.x, kCaptionImageSize.y});
    ReleaseImageSet(set);
}

// A null or empty text hides the plate and caption. The old text stays in the surface but is not
// shown until a new one is set.
void CStartupBaseDialog::SetCaption(const char* text) {
    captionOn_ = text && *text;
    if (captionOn_ && caption_.OwnSurface()) {
        SpriteLabel label;
        label.textStyle = kCaptionLabelStyle;
        label.alignment = 2;
        SetSpriteLabelText(label, &caption_, text);
    }
    const bool shown = HasFlag(kViewShown);
    plate_.SetVisible(shown && captionOn_);
    caption_.SetVisible(shown && captionOn_);
}

// The one place where the dialog's shown flag, the group switches and the button flags are
// combined. The switches keep their values while the dialog is hidden, so showing it again
// restores the same parts.
void CStartupBaseDialog::ApplyGroupVisibility() {
    const bool shown = HasFlag(kViewShown);
    for (int i = 0; i < 3; ++i)
        if (CVexorNarButton* b = buttons_[static_cast<size_t>(i)])
            b->SetVisible(shown && controlsOn_ && (buttonFlags_ & (1u << i)));
    if (CVexorNarButton* h = buttons_[kHelp]) h->SetVisible(shown && helpOn_ && (buttonFlags_ & kStartupHelpButton));
    cornerPlate_.SetVisible(shown && helpOn_ && (buttonFlags_ & kStartupHelpButton));
    topBar_.SetVisible(shown && controlsOn_ && barsOn_);
    bool any = false;
    for (int i = 0; i < 3; ++i) any = any || (buttonFlags_ & (1u << i));
    bottomBar_.SetVisible(shown && controlsOn_ && barsOn_ && bottomBarOn_ && any);
    band_.SetVisible(shown);
    frameSprite_.SetVisible(shown);
    plate_.SetVisible(shown && captionOn_);
    caption_.SetVisible(shown && captionOn_);
}

void CStartupBaseDialog::SetVisible(bool on) {
    SetFlags(kViewShown, on);
    if (sprite_) sprite_->SetVisible(on);
    for (CView* c = firstChild_; c; c = c->NextSibling()) {
        bool isButton = false;
        // Buttons are skipped because showing all children would also bring up those whose flag or
        // group is off; ApplyGroupVisibility decides about them.
        for (CVexorNarButton* b : buttons_) isButton = isButton || b == c;
        if (!isButton) c->SetVisible(on);
    }
    ApplyGroupVisibility();
}

// Hides the three buttons and both bars, whereas ShowBars leaves the buttons. The help button and
// its plate follow only their own switch.
void CStartupBaseDialog::ShowStandardControls(bool on) {
    controlsOn_ = on;
    ApplyGroupVisibility();
}
void CStartupBaseDialog::ShowBars(bool on) {
    barsOn_ = on;
    ApplyGroupVisibility();
}
void CStartupBaseDialog::ShowBottomBar(bool on) {
    bottomBarOn_ = on;
    ApplyGroupVisibility();
}
void CStartupBaseDialog::ShowHelpButton(bool on) {
    helpOn_ = on;
    ApplyGroupVisibility();
}

void CStartupBaseDialog::AttachSprites() {
    // A button that is already a child is not added again, and sprites without a surface are
    // passed over.
    for (CVexorNarButton* b : buttons_)
        if (b && b->Parent() != this) AddChild(b);
    for (CImageSprite* s : {&band_, &cornerPlate_, &topBar_, &bottomBar_, &frameSprite_, &plate_,
                            static_cast<CImageSprite*>(&caption_)})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CWindow::AttachSprites();
}

// Frees the client, bars, band and frame, which AttachSprites does not rebuild. The plate and
// caption stay until Close or the destructor, and the buttons until the destructor. Clearing
// clientMade_ keeps the destructor from releasing the client a second time.
bool CStartupBaseDialog::DetachSprites() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (clientMade_) {
        client_.DetachSprites();
        RemoveChild(&client_);
        client_.Release();
        if (d) d->ForgetView(&client_);
        clientMade_ = false;
    }
    FreeSprite(band_);
    FreeSprite(cornerPlate_);
    FreeSprite(frameSprite_);
    frameWanted_ = false;
    FreeSprite(topBar_);
    FreeSprite(bottomBar_);
    return CWindow::DetachSprites();
}

void CStartupBaseDialog::OnTimer(uint32_t, uint32_t) { ++ticks_; }

void CStartupBaseDialog::Open() {
    if (IsOpen()) {
        // Opened again: only the current modal view again; the image set, the code and the
        // modal stack keep the first opening's entries.
        SetModalView(this);
        return;
    }
    LoadImageSet(kStartupOpenImageSet);
    // Records that this opening holds the image set, so that Close releases it exactly once.
    openSetHeld_ = true;
    GetListContextHolder().PushCode(record_.screenId);
    flags_ |= kViewPressed;
    SetVisible(true);
    SetInputEnabled(true);
    PushModalView(this);
}

// Undoes Open, and also frees the dialog's picture, plate and caption. Open does not make these
// again, so showing them once more takes another Create.
void CStartupBaseDialog::Close() {
    if (!IsOpen()) return;
    GetListContextHolder().RemoveCode(record_.screenId);
    CVexorDisplayManager* d = GetDisplayManager();
    if (d && d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
    FreeSprite(plate_);
    caption_.ReleaseSurface();
    captionOn_ = false;
    RemoveModalView(this);
    SetVisible(false);
    SetInputEnabled(false);
    flags_ &= ~kViewPressed;
    // Only a pressed view inside this dialog is dropped; one belonging to another window stays
    // pressed.
    if (d && d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
    ReleaseSurface();
    if (openSetHeld_) {
        ReleaseImageSet(kStartupOpenImageSet);
        openSetHeld_ = false;
    }
}

// The parent is hidden while the dialog runs and shown again afterwards, whatever its state was
// before. The modal image set is held across the whole run. The result is 1 after OnAccept and 0
// after OnCancel.
int32_t CStartupBaseDialog::DoModal(CView* parent) {
    LoadImageSet(kStartupModalImageSet);
    if (parent) parent->SetVisible(false);
    Open();
    WaitModalResult(1);
    Close();
    if (parent) parent->SetVisible(true);
    ReleaseImageSet(kStartupModalImageSet);
    return result_;
}

void CStartupBaseDialog::OnAccept() {
    // The result is stored before the modal variable changes, so it is already in place when the
    // wait ends.
    result_ = 1;
    ModalResult = 0;
}

void CStartupBaseDialog::OnCancel() {
    // Played here and not by the button, so that a click, Escape and a right click all sound the
    // same.
    PlaySound(kBaseCancelSound);
    result_ = 0;
    ModalAbort = 1;
}

void CStartupBaseDialog::OnHelp() {
    // A topic of -1 means the dialog has no help, and the button then does nothing.
    if (helpTopic_ != -1) OpenHelp(DialogAllocator(), helpTopic_, this, 3);
}

void CStartupBaseDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        for (int i = 0; i < 4; ++i) {
            CVexorNarButton* b = buttons_[static_cast<size_t>(i)];
            // The click is matched by view id, and ids that belong to none of the standard buttons
            // are ignored here.
            if (!b || !b->IsEnabled() || b->Id() != n.id) continue;
            switch (i) {
                case kFirst: OnAccept(); break;
                case kSecond: OnCancel(); break;
                case kThird: OnThirdButton(); break;
                default: OnHelp(); break;
            }
            return;
        }
        return;
    }
    const bool escape = n.Is(ViewNotify::Key) && static_cast<uint32_t>(n.id) == platform::vk::Escape;
    if (n.Is(ViewNotify::RightClick) || escape) {
        // Escape and the right click stand for the second button and work only while it is
        // enabled, so a dialog without a cancel button cannot be left this way.
        CVexorNarButton* second = buttons_[kSecond];
        if (second && second->IsEnabled()) OnCancel();
    }
}
