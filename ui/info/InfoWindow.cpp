/*
 * Runs the information window as a modal screen: RunInformationWindow builds it as a local, gives
 * it its parameters and one city's records, and blocks in DoModal until OnEvent or OnKeyDown
 * raises ModalAbort. Open builds the frame first, because the buttons, panel and tabs use the
 * allocator that Create sets. A click arrives as a view id, which OnEvent turns back into a
 * category, the back button or a tab. A category hides the window and passes its records to
 * RunInfoCategory. Close undoes the display state and frees the frame, while DetachSprites and the
 * destructor destroy the buttons, panel and tabs.
 */
#include "ui/info/InfoWindow.h"

#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/PlanTables.h"
#include "platform/KeyCodes.h"
#include "ui/info/InfoSeams.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"

namespace {

constexpr int32_t kDimLevel = 178;
constexpr uint32_t kDimMs = 1000;
constexpr VxPoint kButtonSize{270, 36};
constexpr int32_t kButtonX = 48;
constexpr int32_t kFirstRowY = 90;
constexpr int32_t kRowStep = 40;
constexpr VxPoint kTabSize{104, 48};
constexpr std::array<int32_t, kInfoPageCount> kTabX{0, 94, 188};
constexpr std::array<const char*, kInfoPageCount> kTabCaptions{SJ("全勢力"), SJ("自勢力"), SJ("その他")};
// The tabs' captions are centred: the tabs overlap by 10 pixels, so a caption at the
// right edge would lie under the next tab.
constexpr int kTabTextAlign = 2;

// Null without a display manager or a current screen; Create and Close then skip the dimming.
CVexorScreenEffect* DimEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(0) : nullptr;
}

// The first button of a page.
int32_t FirstOfPage(int32_t page) {
    // InfoButtonRect subtracts this index to get a row, so rows run without gaps only while a
    // page's categories stand next to each other in the table.
    for (int32_t i = 0; i < kInfoCategoryCount; ++i)
        if (kInfoCategories[static_cast<std::size_t>(i)].page == page) return i;
    return 0;
}

// Only the two map kinds depend on something being installed; a list can run at any time because
// RunInfoListSelection falls back to the engine.
bool SeamReady(int32_t category) {
    switch (kInfoCategories[static_cast<std::size_t>(category)].kind) {
        case InfoCategoryKind::RelationsMap:
        case InfoCategoryKind::ConditionsMap: return GetInfoRegionalMap() != nullptr;
        default: return true;
    }
}

// The stored page, a value outside the pages put right (0, written back).
int32_t StoredPage() {
    const int32_t page = GetInfoWinPage();
    if (page >= 0 && page < kInfoPageCount) return page;
    SetInfoWinPage(0);
    return 0;
}

}  // namespace

// Rows count from the first button of the button's own page. The third button of a page is row 2,
// so y = 90 + 2 * 40 = 170; its height of 36 leaves 4 pixels before the next. Buttons of different
// pages share these places, which works because ShowPageButtons shows one page at a time.
VxRect InfoButtonRect(int32_t button) {
    if (button == kInfoBackButton) return kInfoBackRect;
    if (button < 0 || button >= kInfoCategoryCount) return {};
    const int32_t row = button - FirstOfPage(kInfoCategories[static_cast<std::size_t>(button)].page);
    return {kButtonX, kFirstRowY + row * kRowStep, kButtonSize.x, kButtonSize.y};
}

// The records hold only the database until SetCity fills in the city, district and force.
CInfoWin::CInfoWin(CGameData& db) : db_(db) { records_.db = &db_; }

// Close returns at once when the window is no longer open, so the steps after it must not rely on
// it; each checks for itself what is still held. ForgetView comes last, so the display manager is
// not left with a pointer to the destroyed window.
CInfoWin::~CInfoWin() {
    Close();
    DestroyButtons();
    DestroyPanelAndTabs();
    FreeBackground();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

// Must run before DoModal: Create takes the priority, id base and rectangle from here. The window
// is centred on the display size read at this moment.
void CInfoWin::SetUp(const InfoWindowParams& params) {
    params_ = params;
    const VxPoint display = DisplaySize();
    rect_ = {(display.x - kInfoWindowSize.x) / 2, (display.y - kInfoWindowSize.y) / 2, kInfoWindowSize.x,
             kInfoWindowSize.y};
    SetUpInfoListContexts();
}

void CInfoWin::SetCity(int32_t cityId) { records_ = InfoRecordsOfCity(db_, cityId); }

// Back, right click and Escape all store 0 in result_, so the return value does not tell which way
// the player left.
int32_t CInfoWin::DoModal() {
    Open();
    WaitModalResult(1);
    Close();
    return result_;
}

void CInfoWin::Create() {
    zngl::IMemoryAllocator* a = params_.allocator ? params_.allocator : &zngl::SystemAllocator();
    // The dimming lies one priority below the window. dimmed_ records that this window started it,
    // so Close stops no effect it did not start.
    if (CVexorScreenEffect* e = DimEffect()) {
        e->Start(kDimMs, params_.priority - 1, kDimLevel, 0);
        dimmed_ = true;
    }
    if (!setsHeld_) {
        LoadImageSet(kInfoFrameImageSet);
        LoadImageSet(kInfoPanelImageSet);
        setsHeld_ = true;
    }
    SetAllocator(a);
    InitViewInParent(this, params_.idBase, params_.priority, nullptr, rect_);
    if (Parent()) Parent()->RemoveChild(this);  // a window of its own
    SetRect(rect_);
    // A frame left from an earlier opening goes first; the build below would otherwise overwrite
    // the only pointer to it.
    FreeBackground();
    if (!BuildFramedSurface(kInfoFrameFirst, kInfoFrameLast, &background_, {0, 0, rect_.w, rect_.h}, FrameLayout::Auto, a)) {
        // The plain stand-in of a missing frame.
        background_ = NewSurface(a);
        if (background_ && background_->Create(rect_.w, rect_.h, a))
            background_->FillRect({0, 0, rect_.w, rect_.h}, 0xF0282030u, 0);
    }
    if (sprite_ && background_) {
        sprite_->SetSurface(background_);
        sprite_->SetSourceRect({0, 0, rect_.w, rect_.h});
        sprite_->SetOperator(kSpriteOpAlphaBlend);
    }
    SetVisible(true);
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // Remembered so that Close can make the former window active again, which it does only if
        // this one is still the active window then.
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
    SetFlags(kViewChecked, true);
    created_ = true;
}

void CInfoWin::CreateButtons() {
    // The flag pairs one acquire with one release, however often CreateButtons is called.
    if (!buttonSetsHeld_) {
        AcquireImageSets6To9(1);  // released by DestroyButtons, loaded or not
        buttonSetsHeld_ = true;
    }
    zngl::IMemoryAllocator* a = Allocator();
    for (int32_t i = 0; i < kInfoButtonCount; ++i) {
        auto& slot = buttons_[static_cast<std::size_t>(i)];
        // A repeated call keeps the existing buttons and fills only the empty slots, including
        // those whose Create failed before.
        if (slot) continue;
        auto b = std::make_unique<CVexorStrNarButton>();
        // Button i gets the id idBase + i + 1, and OnEvent subtracts the same 1. A failed Create
        // leaves the slot null, so users of Button(i) must test it.
        if (!b->Create(this, params_.idBase + i + 1, params_.priority + 2, InfoButtonRect(i), a)) continue;
        b->SetSkin(GetButtonSkinImages(kInfoButtonSkin), 2);
        b->SetText(i == kInfoBackButton ? SJ("戻る") : kInfoCategories[static_cast<std::size_t>(i)].caption);
        if (i == kInfoBackButton) b->SetSounds(kSoundCancel, b->Sounds()[1]);
        slot = std::move(b);
    }
}

// Each button is taken from its parent and from the display manager before it is deleted, so
// neither keeps a dangling pointer. The image sets go last, after the buttons whose skins come
// from them.
void CInfoWin::DestroyButtons() {
    CVexorDisplayManager* d = GetDisplayManager();
    for (auto& b : buttons_) {
        if (!b) continue;
        b->Release();
        RemoveChild(b.get());
        if (d) d->ForgetView(b.get());
        b.reset();
    }
    if (buttonSetsHeld_) {
        AcquireImageSets6To9(0);
        buttonSetsHeld_ = false;
    }
}

void CInfoWin::CreatePanelAndTabs() {
    zngl::IMemoryAllocator* a = Allocator();
    if (!panel_.OwnSurface()) {
        // The panel is placed in screen coordinates, so the window's corner is added; the button
        // rectangles carry no such offset. Its priority of +1 puts it between the frame at +0 and
        // the buttons and tabs at +2.
        const VxPoint at{rect_.x + kInfoPanelRect.x, rect_.y + kInfoPanelRect.y};
        if (panel_.CreateSurface(a, at, params_.priority + 1, {kInfoPanelRect.w, kInfoPanelRect.h}, this, true)) {
            // BuildFramedSurface takes the address of a surface pointer. Here that pointer already
            // names the panel's own surface, so the frame is drawn into it, whereas Create passes
            // a null one.
            CVexorSurface* holder = panel_.OwnSurface();
            if (!BuildFramedSurface(kInfoPanelFirst, kInfoPanelLast, &holder, {0, 0, kInfoPanelRect.w, kInfoPanelRect.h},
                                    FrameLayout::Auto, a))
                holder->FillRect({0, 0, kInfoPanelRect.w, kInfoPanelRect.h}, 0xE0303848u, 0);
            MarkSurfaceWritten(*holder);
            panel_.AddToCurrentScreen();
        }
    }
    if (!tabGroup_) {
        // Held apart from tabGroup_: if Init fails, a later call tries the group again without
        // loading the set twice, and DestroyPanelAndTabs still releases it.
        if (!tabSetHeld_) {
            LoadImageSet(kInfoTabImageSet);
            tabSetHeld_ = true;
        }
        auto group = std::make_unique<CGroupButton>();
        if (group->Init(kInfoPageCount, a, params_.priority + 2, kInfoTabGroupRect, this)) {
            for (int32_t t = 0; t < kInfoPageCount; ++t) {
                auto tab = std::make_unique<CVexorStrButton>();
                if (!tab->Create(group.get(), params_.idBase + kInfoTabIdOffset + t, params_.priority + 2,
                                 {kTabX[static_cast<std::size_t>(t)], 0, kTabSize.x, kTabSize.y}, a))
                    continue;
                tab->SetImages(GetButtonSkinImages(kInfoTabSkin));
                // The tab pictures over the plain skin: the pressed one for every look but
                // the plain and the disabled ones (a missing picture leaves the plain skin).
                for (int n = 0; n < kButtonStates; ++n)
                    if (CVexorSurface* base = tab->BaseSurface(n)) {
                        const int32_t picture = n == 0 || n >= 4 ? kInfoTabSkin : kInfoTabPressedSkin;
                        if (DrawImageById(picture, {0, 0, base->width, base->height}, base, ScaleMode::Bilinear,
                                          BlitOp::Copy))
                            MarkSurfaceWritten(*base);
                    }
                tab->SetText(kTabCaptions[static_cast<std::size_t>(t)], nullptr, kTabTextAlign);
                // The group gets a plain pointer while tabs_ owns the tab, so a tab has to leave
                // the group before it is deleted.
                group->AddButton(tab.get());
                tabs_[static_cast<std::size_t>(t)] = std::move(tab);
            }
            tabGroup_ = std::move(group);
        }
    }
    // Runs even when the tabs already exist, so the marked tab follows page_.
    if (tabGroup_ && Tab(page_)) tabGroup_->SelectButton(Tab(page_), false);
}

void CInfoWin::DestroyPanelAndTabs() {
    panel_.ReleaseSurface();
    CVexorDisplayManager* d = GetDisplayManager();
    // Tabs go before the group, since the group is their parent and is still used here to remove
    // them.
    for (auto& t : tabs_) {
        if (!t) continue;
        if (tabGroup_) tabGroup_->RemoveButton(t.get());
        t->Release();
        if (t->Parent()) t->Parent()->RemoveChild(t.get());
        if (d) d->ForgetView(t.get());
        t.reset();
    }
    if (tabGroup_) {
        tabGroup_->Release();
        RemoveChild(tabGroup_.get());
        if (d) d->ForgetView(tabGroup_.get());
        tabGroup_.reset();
    }
    if (tabSetHeld_) {
        ReleaseImageSet(kInfoTabImageSet);
        tabSetHeld_ = false;
    }
}

void CInfoWin::FreeBackground() {
    // The sprite must let go of the surface before it is deleted, or it would point at freed
    // memory.
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(background_);
    background_ = nullptr;
}

void CInfoWin::Open() {
    // Read first, because both the tab selection and ShowPageButtons depend on page_.
    page_ = StoredPage();
    Create();
    CreateButtons();
    CreatePanelAndTabs();
    HideTooltipBalloon();
    CWindow::Open();
    UpdateButtons();
    ShowPageButtons();
    // The force lists show what each force's secret plans can do now.
    RebuildForceHisakuTable(db_, 0);
}

void CInfoWin::Close() {
    // Makes a second call harmless: DoModal closes the window and the destructor calls Close
    // again.
    if (!IsOpen()) return;
    if (dimmed_) {
        if (CVexorScreenEffect* e = DimEffect()) e->Stop(false, kDimMs);
        dimmed_ = false;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) {
        if (d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        // Pressed and hovered views are cleared only when they lie inside this window, so another
        // window's input state is left alone.
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
        if (d->HoveredView() && IsAncestorOf(d->HoveredView())) d->SetHoveredViewQuietly(nullptr);
    }
    previousActive_ = nullptr;
    CWindow::Close();
    // The panel is put on the screen as a sprite of its own, so it is hidden separately, as in
    // Show.
    panel_.SetVisible(false);
    SetFlags(kViewChecked, false);
    FreeBackground();
    if (setsHeld_) {
        ReleaseImageSet(kInfoPanelImageSet);
        ReleaseImageSet(kInfoFrameImageSet);
        setsHeld_ = false;
    }
    created_ = false;
    HideTooltipBalloon();
}

// A button can be pressed only if the category rules and its seam both allow it; the disabled text
// depends on the seam alone. Open calls this once, so the states are those of the records at
// opening.
void CInfoWin::UpdateButtons() {
    const std::array<bool, kInfoCategoryCount> on = InfoCategoryStates(records_);
    for (int32_t i = 0; i < kInfoCategoryCount; ++i) {
        CVexorStrNarButton* b = Button(i);
        if (!b) continue;
        const bool ready = SeamReady(i);
        if (!ready) LogMissingInfoSeam(InfoSeam::RegionalMap);
        b->SetDisabledNarration(ready ? "" : SJ("今は表示できません"));
        const bool enabled = on[static_cast<std::size_t>(i)] && ready;
        // Redrawn only when the state really changes.
        if (b->IsEnabled() != enabled) {
            b->SetEnabled(enabled);
            b->Refresh();
        }
    }
}

void CInfoWin::ShowPageButtons() {
    // Everything is hidden before the page is shown, so two buttons sharing one place are never
    // visible together.
    for (int32_t i = 0; i < kInfoCategoryCount; ++i)
        if (CVexorStrNarButton* b = Button(i)) b->SetVisible(false);
    for (int32_t i = 0; i < kInfoCategoryCount; ++i)
        if (CVexorStrNarButton* b = Button(i); b && kInfoCategories[static_cast<std::size_t>(i)].page == page_)
            b->SetVisible(true);
    if (CVexorStrNarButton* back = Button(kInfoBackButton)) back->SetVisible(true);
}

void CInfoWin::Show(bool on) {
    SetVisible(on);
    panel_.SetVisible(on);
    // The page is applied again after the window becomes visible, so the buttons of the other
    // pages stay hidden.
    if (on) ShowPageButtons();
}

void CInfoWin::SelectPage(int32_t page) {
    if (page < 0 || page >= kInfoPageCount) return;
    page_ = page;
    // Stored outside the window, so StoredPage finds it at the next opening.
    SetInfoWinPage(page);
    if (tabGroup_ && Tab(page)) tabGroup_->SelectButton(Tab(page), false);
    ShowPageButtons();
}

void CInfoWin::RunCategory(int32_t category) {
    // The window is hidden while the list runs and shown again on every way out.
    struct HiddenWhile {
        CInfoWin& w;
        explicit HiddenWhile(CInfoWin& win) : w(win) { w.Show(false); }
        ~HiddenWhile() { w.Show(true); }
    } hidden(*this);
    InfoCategoryCall call;
    call.caller = this;
    // The list opens far above the window's own layers, which reach only +2.
    call.priority = params_.priority + 4096;
    call.allocator = params_.allocator;
    call.viewAllocator = params_.viewAllocator;
    RunInfoCategory(category, records_, call);
}

void CInfoWin::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Undoes the numbering of CreateButtons: id idBase + 9 gives button 8. Category and back
        // ids are tested before the tabs, which have their own offset.
        const int32_t button = n.id - params_.idBase - 1;
        if (button >= 0 && button < kInfoCategoryCount) {
            CVexorStrNarButton* b = Button(button);
            // The enabled state is tested again here, so a click reported for a disabled button
            // does nothing.
            if (b && b->IsEnabled()) RunCategory(button);
            return;
        }
        if (button == kInfoBackButton) {
            result_ = 0;
            // Ends the wait in DoModal; result_ is set first because DoModal returns it.
            ModalAbort = 1;
            return;
        }
        const int32_t tab = n.id - params_.idBase - kInfoTabIdOffset;
        if (tab >= 0 && tab < kInfoPageCount) {
            CVexorStrButton* t = Tab(tab);
            if (t && t->IsEnabled()) SelectPage(tab);
        }
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(kSoundCancel);
        result_ = 0;
        ModalAbort = 1;
    }
}

void CInfoWin::OnKeyDown(int32_t key, uint32_t modifiers) {
    // Escape leaves the window as a right click does.
    if (key == static_cast<int32_t>(platform::vk::Escape)) {
        PlayWidgetSound(kSoundCancel);
        result_ = 0;
        ModalAbort = 1;
        return;
    }
    CWindow::OnKeyDown(key, modifiers);
}

void CInfoWin::AttachSprites() {
    for (auto& b : buttons_)
        if (b) b->AttachSprites();
    panel_.AddToCurrentScreen();
    if (tabGroup_) tabGroup_->AttachSprites();
    CWindow::AttachSprites();
}

// The buttons, panel and tabs are destroyed here, not just detached; Open creates them anew
// because their slots are then empty.
bool CInfoWin::DetachSprites() {
    DestroyButtons();
    DestroyPanelAndTabs();
    return CWindow::DetachSprites();
}

int32_t RunInformationWindow(zngl::IMemoryAllocator* allocator, zngl::IMemoryAllocator* viewAllocator, int32_t cityId,
                             CGameData& db) {
    // The window lives only for this call, so its destructor frees whatever Close left before the
    // caller continues.
    CInfoWin window(db);
    window.SetUp({allocator, viewAllocator, kInfoWindowIdBase, kInfoWindowPriority});
    window.SetCity(cityId);
    return window.DoModal();
}
