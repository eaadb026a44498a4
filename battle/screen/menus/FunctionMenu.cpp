/*
 * Builds a modal window with five buttons over the battle and turns the chosen button into a
 * result number. OpenFunctionMenu creates the window on the stack and DoModal waits; clicks arrive
 * in OnEvent and go through Act, which either handles them in place or calls EndModal. EndModal
 * stores the result and raises the abort flag, and ModalAnswer hands the stored number back. The
 * consequences of that number are carried out after the window has been destroyed.
 */
#include "battle/screen/menus/FunctionMenu.h"

#include "battle/core/BattleState.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "platform/KeyCodes.h"
#include "rules/core/RuleRequest.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"

namespace battle::screen {

namespace {

constexpr int32_t kMenuFrameSet = 103, kMenuFrameFirst = 1635, kMenuFrameLast = 1643;
constexpr int32_t kMenuSeparatorSet = 50, kMenuSeparatorFirst = 636, kMenuSeparatorLast = 638;
constexpr VxRect kMenuSeparator{40, 212, 214, 8};
constexpr int32_t kMenuButtonSkin = 362;
constexpr int32_t kMenuPlateSet = 80;
struct MenuButtonRow {
    VxRect rect;
    const char* caption;
};
// The order must match the Button enum: the index of a row is also the button's slot in buttons_
// and the number that Act switches on.
constexpr MenuButtonRow kMenuRows[CBtlKinouWin::kButtons] = {
    {{37, 52, 220, 36}, SJ("ヘルプ")},
    {{37, 92, 220, 36}, SJ("環境設定")},
    {{37, 132, 220, 36}, SJ("スタートメニュー")},
    {{37, 172, 220, 36}, SJ("ゲーム終了")},
    {{92, 223, 110, 36}, SJ("戻る")},
};

BtlSettingsRunner g_menuSettings = nullptr;
bool g_menuOpen = false;

}  // namespace

// The previous runner is returned so that a caller can put it back later.
BtlSettingsRunner SetBtlSettingsRunner(BtlSettingsRunner runner) {
    BtlSettingsRunner previous = g_menuSettings;
    g_menuSettings = runner;
    return previous;
}

CBtlKinouWin::~CBtlKinouWin() {
    // Close does nothing on a menu that is not open, so the buttons and their image sets are
    // released separately here.
    Close();
    DestroyButtons();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

void CBtlKinouWin::Setup(const BtlFunctionMenuRecord& record, CBtlSceneManager* battle) {
    record_ = record;
    battle_ = battle;
    const VxPoint display = DisplaySize();
    // On a 1024 x 768 display this gives x = (1024 - 294) / 2 = 365 and y = (768 - 292) / 2 = 238.
    // A display smaller than the menu gives negative coordinates.
    rect_ = {(display.x - kFunctionMenuWidth) / 2, (display.y - kFunctionMenuHeight) / 2, kFunctionMenuWidth,
             kFunctionMenuHeight};
}

int32_t CBtlKinouWin::DoModal() { return CTacKinouSubWin_Help::DoModal(); }

void CBtlKinouWin::Open() {
    // A menu that is already open keeps its background, buttons and stored result; only the base
    // Open runs again.
    if (IsOpen()) {
        CWindow::Open();
        return;
    }
    // Without an allocator the menu has no background and no buttons; it still
    // opens and the right button still ends it.
    OpenFramed(record_.allocator, record_.id, record_.priority, rect_, kMenuFrameSet, kMenuFrameFirst, kMenuFrameLast);
    if (record_.allocator && Background()) {
        // The separator is drawn into the background once, so its image set is needed just for
        // this step and is released straight after.
        LoadImageSet(kMenuSeparatorSet);
        CVexorSurface* surface = Background();
        BuildFramedSurface(kMenuSeparatorFirst, kMenuSeparatorLast, &surface, kMenuSeparator, FrameLayout::Horizontal, Allocator());
        ReleaseImageSet(kMenuSeparatorSet);
    }
    if (record_.allocator) CreateButtons();
    CWindow::Open();
    // Clears the answer of an earlier run. If the wait ends without EndModal, DoModal therefore
    // answers kBtlFunctionCancelled.
    result_ = -1;
}

void CBtlKinouWin::Close() {
    if (!IsOpen()) return;
    CTacKinouSubWin_Help::Close();
}

void CBtlKinouWin::CreateButtons() {
    // The held flags and the test for filled slots let this run again without taking the image
    // sets twice or replacing existing buttons.
    if (!setsHeld_) {
        AcquireImageSets6To9(1);
        setsHeld_ = true;
    }
    // Skin 362 is drawn as the framed plate 783-791 of set 80.
    if (!plateSetHeld_) plateSetHeld_ = LoadImageSet(kMenuPlateSet) == 1;
    for (int32_t n = 0; n < kButtons; ++n) {
        auto& b = buttons_[static_cast<std::size_t>(n)];
        if (b) continue;
        // Ids start one above the menu's own: with id 0x1000 the buttons get 0x1001 to 0x1005.
        // OnEvent reverses this sum, so both must change together.
        b = MakeSubWindowButton(this, record_.id + n + 1, record_.priority + 1, kMenuRows[n].rect, kMenuButtonSkin,
                                kMenuRows[n].caption, n == kBack, record_.allocator);
        if (!b) GetErrLog().Writef("function menu: button %d cannot be made and is left out\n", n + 1);
    }
}

void CBtlKinouWin::DestroyButtons() {
    ReleaseSubWindowButtons(*this, buttons_, setsHeld_);
    if (plateSetHeld_) ReleaseImageSet(kMenuPlateSet);
    plateSetHeld_ = false;
}

void CBtlKinouWin::AttachSprites() {
    for (auto& b : buttons_)
        if (b) b->AttachSprites();
    CTacKinouSubWin_Help::AttachSprites();
}

bool CBtlKinouWin::DetachSprites() {
    // Detaching destroys the buttons, so a later AttachSprites finds empty slots until
    // CreateButtons has filled them again.
    DestroyButtons();
    return CTacKinouSubWin_Help::DetachSprites();
}

void CBtlKinouWin::EndModal(int32_t result) {
    // The window is not closed here; the flag merely tells the wait to stop, and the result must
    // be in place when ModalAnswer is read.
    result_ = result;
    ModalAbort = 1;
}

void CBtlKinouWin::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Id 0x1003 gives 0x1003 - 0x1000 - 1 = 2, the start menu button. An id outside the menu's
        // range makes ButtonAt answer null and the click is ignored.
        const int32_t i = n.id - record_.id - 1;
        CVexorStrNarButton* b = ButtonAt(i);
        if (!b || !b->IsEnabled()) return;
        // Hidden while the action runs: no second click re-enters the menu.
        CView::SetVisible(false);
        Act(i);
        if (IsOpen()) CView::SetVisible(true);
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(kSoundCancel);
        EndModal(kBtlFunctionBack);
    }
}

void CBtlKinouWin::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (key == static_cast<int32_t>(platform::vk::Escape)) {
        PlayWidgetSound(kSoundCancel);
        EndModal(kBtlFunctionBack);
        return;
    }
    CTacKinouSubWin_Help::OnKeyDown(key, modifiers);
}

void CBtlKinouWin::Act(int32_t button) {
    switch (button) {
        case kHelp: OpenHelp(record_.allocator, kFunctionMenuHelpTopic, this, 0); break;
        case kSettings: OnSettings(); break;
        case kStartMenu: AskLeaving(kMsgAskBattleStartMenu, kBtlFunctionStartMenu); break;
        case kQuit: AskLeaving(kMsgAskBattleQuit, kBtlFunctionQuit); break;
        case kBack: EndModal(kBtlFunctionBack); break;
        default: break;
    }
}

void CBtlKinouWin::OnSettings() {
    // Runs before the dialog is looked for, so the options are saved even when none is installed
    // or the player cancels. ApplyBattleOptions follows only a nonzero answer.
    if (battle_) battle_->SaveBattleOptions();
    if (!g_menuSettings) {
        static bool logged = false;
        if (!logged) GetErrLog().Write("function menu: no configuration dialog is installed\n");
        logged = true;
        return;
    }
    int32_t full = 0, w = 0, h = 0;
    const int32_t decided = g_menuSettings(this, record_.allocator, full, w, h);
    if (decided == 0) return;
    if (decided == 2) {
        // The new mode is kept in the menu because OpenFunctionMenu changes the display only after
        // the wait is over.
        newFullScreen_ = full != 0 ? 1 : 0;
        newWidth_ = w;
        newHeight_ = h;
        TakeChosenScreenMode(full, w, h);
        EndModal(kBtlFunctionScreenSettings);
    }
    if (battle_) battle_->ApplyBattleOptions();
}

void CBtlKinouWin::AskLeaving(int32_t message, int32_t result) {
    const bool spectator = IsSpectatorMode();
    if (spectator) SetSpectatorMode(false);
    CGameData* db = battle_ ? battle_->Services().db : nullptr;
    RuleRequest r;
    r.Init(message);
    // Without a battle or its data no question can be asked; that counts as a no, so the menu
    // stays and spectator mode is restored.
    if (db && AskRuleRequestYesNo(*db, r) != 0) {
        EndModal(result);
        return;
    }
    if (spectator) SetSpectatorMode(true);
}

void AbandonBattle(CBtlSceneManager& battle) { battle.AbandonBattle(); }

int32_t OpenFunctionMenu(CBtlSceneManager& battle, zngl::IMemoryAllocator* allocator, CBattleScreen* screen) {
    // The modal wait can lead back into this function while the first menu is still up; the flag
    // turns such a call away.
    if (g_menuOpen) return kBtlFunctionCancelled;
    g_menuOpen = true;
    int32_t result = kBtlFunctionCancelled;
    int32_t full = 0, w = 0, h = 0;
    {
        // The block ends the menu's life before the result is acted on, so the values needed later
        // are copied out first.
        CBtlKinouWin menu;
        menu.Setup({allocator, 0, 0x1000, 0x50000}, &battle);
        result = menu.DoModal();
        full = menu.NewFullScreen();
        w = menu.NewWidth();
        h = menu.NewHeight();
    }
    g_menuOpen = false;
    switch (result) {
        case kBtlFunctionStartMenu: AbandonBattle(battle); break;
        case kBtlFunctionQuit: PostQuitMessage(); break;
        case kBtlFunctionScreenSettings:
            // Without a screen, or with a width or height of zero or less, the display stays as it
            // is, yet the caller still receives result 4.
            if (screen && w > 0 && h > 0) screen->ChangeBattleDisplayMode(full, w, h);
            break;
        default: break;
    }
    return result;
}

}  // namespace battle::screen
