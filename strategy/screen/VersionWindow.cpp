/*
 * Shows the program's version, pictures and two web links in a modal framed window over a dimmed
 * screen. Init stores the record and the centred rectangle, which Open then uses to start the
 * dimming, build the frame, paint the background and make the buttons, in that order. Clicks come
 * back through OnEvent as ids counted from the record's idBase. The back button, a right click and
 * Escape all go through End, which sets the result and stops the modal wait. Close and
 * ReleaseButtons undo what Open took and can be called repeatedly.
 */
#include "strategy/screen/VersionWindow.h"

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/system/Settings.h"
#include "frame/system/Shell.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "platform/KeyCodes.h"
#include "strategy/screen/SystemWindow.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"

#ifndef VEXOR_PROJECT_VERSION
// Stands in when the build defines no version of its own.
#define VEXOR_PROJECT_VERSION "0.0.0"
#endif
#ifndef VEXOR_BUILD_COMMIT
#define VEXOR_BUILD_COMMIT ""
#endif

namespace {

// Setting names in the order of the link buttons: entry i fills addresses_[i] and labels
// links_[i].
constexpr const char* kPageSettings[] = {"WebPage1", "WebPage2"};

// The commit follows after a space only if there is one, so the text never ends in a stray space.
std::string BuildVersionString() {
    std::string s = VEXOR_PROJECT_VERSION;
    const std::string commit = VEXOR_BUILD_COMMIT;
    if (!commit.empty()) s += " " + commit;
    return s;
}

}  // namespace

// The string is built on the first call and lives until the program ends, so callers may keep the
// pointer.
const char* ProgramVersionString() {
    static const std::string version = BuildVersionString();
    return version.c_str();
}

// Close has to be called here, since the base destructor can no longer reach this class's
// override, and the dimming would stay on. The display manager drops its reference last, once the
// buttons are gone.
CTacVersionInfo::~CTacVersionInfo() {
    Close();
    ReleaseButtons();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

void CTacVersionInfo::Init(const VersionWindowRecord& record) {
    record_ = record;
    const VxPoint display = DisplaySize();
    rect_ = {(display.x - kVersionWindowSize.x) / 2, (display.y - kVersionWindowSize.y) / 2, kVersionWindowSize.x,
             kVersionWindowSize.y};
}

void CTacVersionInfo::Open() {
    // A window already open is only passed on to the base; building it again would nest a second
    // dimming.
    if (IsOpen()) {
        CWindow::Open();
        return;
    }
    result_ = -1;
    // The pictures' sets stay decoded between openings (the regional map and the talent screens
    // open and close over them too): a later opening reads and unpacks nothing again.
    for (int32_t set : kVersionPictureSets) KeepImageSetDecoded(set);
    // dimmed_ records that this window started a dimming, so that Close ends exactly that one.
    if (!dimmed_) dimmed_ = BeginKinouDimming(record_.priority);
    OpenFramed(record_.allocator ? record_.allocator : &zngl::SystemAllocator(), record_.idBase, record_.priority,
               rect_, kKinouFrameSet, kKinouFrameFirst, kKinouFrameLast);
    BuildSurface();
    CreateButtons();
    CWindow::Open();
}

// Paints everything that doesn't change while the window is open. Each image set is held only
// while its pieces are drawn. The order matters: pictures are copied over the background, the
// field is then made opaque, the text goes on top, and the surface is marked as written after the
// last change.
void CTacVersionInfo::BuildSurface() {
    CVexorSurface* surface = Background();
    if (!surface) return;
    LoadImageSet(kKinouSeparatorSet);
    BuildFramedSurface(kKinouSeparatorFirst, kKinouSeparatorLast, &surface, kVersionSeparatorRect,
                       FrameLayout::Horizontal, Allocator());
    ReleaseImageSet(kKinouSeparatorSet);
    LoadImageSet(kVersionBoxSet);
    for (const VxRect& box : kVersionBoxRects)
        BuildFramedSurface(kVersionBoxFirst, kVersionBoxLast, &surface, box, FrameLayout::Auto, Allocator());
    ReleaseImageSet(kVersionBoxSet);
    for (int32_t set : kVersionPictureSets) LoadImageSet(set);
    // Picture i goes into rectangle i, so both tables must keep the same order and length.
    for (std::size_t i = 0; i < kVersionPictureIds.size(); ++i)
        DrawImageById(kVersionPictureIds[i], kVersionPictureRects[i], surface, ScaleMode::Bilinear, BlitOp::Copy);
    for (auto it = kVersionPictureSets.rbegin(); it != kVersionPictureSets.rend(); ++it) ReleaseImageSet(*it);
    MakeWindowFieldOpaque(surface);
    DrawVersionText(ProgramVersionString());
    MarkSurfaceWritten(*surface);
}

void CTacVersionInfo::DrawVersionText(const char* text) {
    CVexorSurface* surface = Background();
    if (!surface || !text) return;
    CTextArea area;
    area.InitOnSurface(surface);
    area.SetClipRect(kVersionTextRect);
    area.SetFontSize(kVersionTextFontSize);
    area.SetTextColours(kVersionTextColour, kVersionTextColour);
    area.DrawTextAt(0, 0, text, 2);
}

// Makes only what is missing, so a repeated call neither doubles a button nor takes the image sets
// twice. With an idBase of 4096 the back button gets id 4097 and the links 4098 and 4099; OnEvent
// relies on this numbering.
void CTacVersionInfo::CreateButtons() {
    if (!setsHeld_) {
        AcquireImageSets6To9(1);
        setsHeld_ = true;
    }
    if (!back_[0])
        back_[0] = MakeSubWindowButton(this, record_.idBase + 1, record_.priority + 1, kVersionBackRect,
                                       kKinouButtonSkin, SJ("戻る"), true, Allocator());
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (links_[i]) continue;
        addresses_[i].clear();
        // A failed read leaves the address empty. The link is still made, but a click on it then
        // opens nothing.
        if (!ReadRegistryString(kPageSettings[i], addresses_[i])) addresses_[i].clear();
        auto link = std::make_unique<CVexorLinkButton>();
        // On failure the slot stays null, which the other methods check for, and the second link
        // is still tried.
        if (!link->Create(Allocator(), record_.idBase + 2 + static_cast<int32_t>(i), record_.priority + 1, this,
                          kVersionLinkRects[i]))
            continue;
        link->SetText(addresses_[i].c_str(), 2);
        links_[i] = std::move(link);
    }
}

// Each link is taken out of the window's children and the display manager before it is destroyed,
// so that neither keeps a pointer to a dead view. Links already gone are skipped, as both
// DetachSprites and the destructor come through here.
void CTacVersionInfo::ReleaseButtons() {
    CVexorDisplayManager* d = GetDisplayManager();
    for (auto& link : links_) {
        if (!link) continue;
        link->Release();
        RemoveChild(link.get());
        if (d) d->ForgetView(link.get());
        link.reset();
    }
    ReleaseSubWindowButtons(*this, back_, setsHeld_);
}

// Does nothing on a closed window, which lets the destructor call it in any state.
void CTacVersionInfo::Close() {
    if (!IsOpen()) return;
    if (dimmed_) EndKinouDimming();
    dimmed_ = false;
    CTacKinouSubWin_Help::Close();
}

// Only sets the answer and the flag that stops the wait; closing is left to the modal run. If the
// wait ends in another way, result_ keeps the -1 from Open.
void CTacVersionInfo::End() {
    result_ = 0;
    ModalAbort = 1;
}

void CTacVersionInfo::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Turns the id back into a button index. With an idBase of 4096, id 4099 gives i = 2 and
        // link = 1, and OpenWebPage gets 2 because its pages count from 1.
        const int32_t i = n.id - record_.idBase - 1;
        if (i == kVersionBackButton) {
            if (back_[0] && back_[0]->IsEnabled()) End();
            return;
        }
        const int32_t link = i - 1;
        if (link == 0 || link == 1) {
            // An absent address: the link shows nothing and opens nothing.
            if (links_[static_cast<std::size_t>(link)] && links_[static_cast<std::size_t>(link)]->IsEnabled() &&
                !addresses_[static_cast<std::size_t>(link)].empty())
                OpenWebPage(link + 1);
        }
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        End();
        PlayWidgetSound(kSoundCancel);
    }
}

// Escape acts like a right click; other keys go to the base window.
void CTacVersionInfo::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (key == static_cast<int32_t>(platform::vk::Escape)) {
        End();
        PlayWidgetSound(kSoundCancel);
        return;
    }
    CTacKinouSubWin_Help::OnKeyDown(key, modifiers);
}

void CTacVersionInfo::AttachSprites() {
    for (auto& b : back_)
        if (b) b->AttachSprites();
    for (auto& l : links_)
        if (l) l->AttachSprites();
    CTacKinouSubWin_Help::AttachSprites();
}

// The buttons are destroyed here, not just taken off the screen, so CreateButtons must run before
// they can be attached again.
bool CTacVersionInfo::DetachSprites() {
    ReleaseButtons();
    return CTacKinouSubWin_Help::DetachSprites();
}

// Returns only when the modal run is over; the local window's destructor then releases what is
// still held.
void RunVersionWindow(const VersionWindowRecord& record) {
    CTacVersionInfo window;
    window.Init(record);
    window.DoModal();
}
