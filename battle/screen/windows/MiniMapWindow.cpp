// The mini map window: its buttons, its pointer handling over the picture and
// what its clicks ask of the battle.
#include "battle/screen/windows/MiniMapWindow.h"

#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSeams.h"
#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/controls/Buttons.h"

namespace battle::screen {

namespace {

CView* gTooltip = nullptr;
// The balloon's plain-text kind.
constexpr int32_t kTooltipBalloonKind = 27;


}  // namespace

void SetBattleTooltipView(CView* balloon) { gTooltip = balloon; }

void HideBattleTooltip() {
    if (gTooltip) gTooltip->SetVisible(false);
    HideTooltipBalloon();
}

CBtlMiniMapWindow::~CBtlMiniMapWindow() { Release(); }

MiniMapSituation CBtlMiniMapWindow::Situation() const {
    const CBtlSceneManager* battle = SceneBattle();
    BattleState none;
    const BattleState& s = battle ? battle->state : none;
    const bool ownArmy = s.firstRulerSlot >= 0 && s.firstRulerSlot < kArmySlots;
    return MiniMapSituationOf(s, ownArmy, popup_, hooks_.zoomedOut && hooks_.zoomedOut());
}

int32_t CBtlMiniMapWindow::Create(VxPoint position, zngl::IMemoryAllocator* allocator, const MiniMapWindowHooks& hooks) {
    Release();
    hooks_ = hooks;
    created_ = true;
    popup_ = held_ = false;
    const int32_t listed = CBtlMoveWindow::Create(kMiniMapWindowBackground, position, allocator);
    if (!listed) return 0;
    const MiniMapSituation m = Situation();
    for (int b = 0; b < kMiniButtons; ++b) {
        MiniMapButtonRow row;
        if (!MiniMapButtonOf(b, m, &row)) continue;
        const VxPoint size = BtlButtonPictureSize(row.pictures[0], "mini map window");
        auto& owned = buttons_[static_cast<std::size_t>(b)];
        owned = std::make_unique<CBtlButton>();
        if (!CreateBtlImageButton(row.at, Allocator(), this, size, owned.get(), row.id, row.pictures, Priority() + 1))
            return 0;
    }
    if (m.skipping) {
        // The battle is resolved without presentation: the button row is cut off.
        const VxRect r = Rect();
        CView::SetRect({r.x, r.y, r.w, std::min(r.h, kMiniMapSkippedHeight)});
    }
    SetVisible(HasFlag(kViewShown));
    return 1;
}

void CBtlMiniMapWindow::Release() {
    if (!created_) return;
    created_ = false;
    for (auto& b : buttons_) {
        if (!b) continue;
        b->Release();
        b.reset();
    }
    tooltip_ = nullptr;
    CBtlMoveWindow::Release();
}

void CBtlMiniMapWindow::SetVisible(bool on) {
    CView::SetVisible(on);
    if (hooks_.picture) hooks_.picture->Show(on);
    const std::array<bool, kMiniButtons> shown = MiniMapButtonsShown(Situation(), on);
    const bool skipping = Situation().skipping;
    for (int b = 0; b < kMiniButtons; ++b) {
        CBtlButton* button = ButtonAt(b);
        if (!button) continue;
        if (skipping) button->SetEnabled(false);
        button->SetVisible(shown[static_cast<std::size_t>(b)]);
        button->SetInputEnabled(shown[static_cast<std::size_t>(b)]);
    }
    if (!on) {
        tooltip_ = nullptr;
        HideBattleTooltip();
    }
}

void CBtlMiniMapWindow::SetWindowPriority(int32_t p) {
    SetPriority(p);
    if (Sprite()) Sprite()->SetPriority(p);
    if (hooks_.picture) hooks_.picture->SetPicturePriority(p + 1);
    if (Situation().skipping) return;
    for (auto& b : buttons_)
        if (b) {
            b->SetPriority(p + 1);
            if (b->Sprite()) b->Sprite()->SetPriority(p + 1);
        }
}

void CBtlMiniMapWindow::Update() {
    if (hooks_.picture) hooks_.picture->Redraw();
    // Online battles of the first two kinds may ask for a skip only when the scene allows it.
    const MiniMapSituation m = Situation();
    CBtlButton* action = ButtonAt(kMiniAction);
    const CBtlSceneManager* battle = SceneBattle();
    if (m.skipping || !m.online || !action || !battle) return;
    if (!action->HasFlag(kViewShown)) action->SetEnabled(false);
    else action->SetEnabled(!(m.kind == 1 || m.kind == 2) || battle->CanRequestSkip(GetPlayerSide(battle->state)));
}

void CBtlMiniMapWindow::ShowTooltip(int32_t id) {
    tooltip_ = MiniMapTooltip(id, Situation());
    const CBtlButton* button = nullptr;
    for (const auto& b : buttons_)
        if (b && b->Id() == id && (!button || b->IsShown())) button = b.get();
    if (!tooltip_ || !button) {
        HideBattleTooltip();
        return;
    }
    // The shared balloon of the program, over the button's place on the display.
    ShowTooltipBalloon(button->GetAbsoluteRect(), {0, 0}, kTooltipBalloonKind, tooltip_);
}

void CBtlMiniMapWindow::OpenPopup() {
    popup_ = true;
    SetVisible(true);
}

void CBtlMiniMapWindow::ClosePopup() {
    popup_ = false;
    SetVisible(false);
    HideBattleTooltip();
}

void CBtlMiniMapWindow::OnAction() {
    CBtlSceneManager* battle = SceneBattle();
    if (!battle) return;
    BattleState& s = battle->state;
    switch (MiniMapActionOf(Situation(), false)) {
    case MiniMapAction::AskSkip:
        if (hooks_.askYesNo && hooks_.askYesNo(5342)) battle->SkipBattle();
        return;
    case MiniMapAction::Withdraw:
        if (hooks_.postWithdraw) hooks_.postWithdraw(s.firstRulerSlot);
        return;
    default: return;  // the online skip question comes with online battles
    }
}

bool CBtlMiniMapWindow::InputBlocked() const {
    const CBtlSceneManager* battle = SceneBattle();
    if (!battle) return true;
    return Situation().ownArmy ? battle->IsPlayerInputBlocked() : battle->IsBattleInputBlocked();
}

void CBtlMiniMapWindow::OnEvent(const ViewNotification& n) {
    CBtlSceneManager* battle = SceneBattle();
    if (!battle || InputBlocked()) return;
    // The buttons' tooltips: a move over a button shows its own text; entering a zoom button
    // shows the other zoom's text until the next move; leaving hides it.
    if (n.Is(ViewNotify::MouseMove)) return ShowTooltip(n.id);
    if (n.Is(ViewNotify::MouseEnter)) return ShowTooltip(MiniMapEnterTooltipId(n.id));
    if (n.Is(ViewNotify::MouseLeave)) {
        tooltip_ = nullptr;
        HideBattleTooltip();
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        tooltip_ = nullptr;
        HideBattleTooltip();
        switch (n.id) {
        case kMiniZoomInId:
        case kMiniZoomOutId:
            if (hooks_.toggleZoom) hooks_.toggleZoom();
            SetVisible(HasFlag(kViewShown));
            return;
        case kMiniActionId: OnAction(); return;
        case kMiniFunctionId: {
            // The menu asks with spectator mode off; it comes back afterwards.
            const bool spectator = IsSpectatorMode();
            if (spectator) SetSpectatorMode(false);
            battle->OpenFunctionMenu();
            if (spectator) SetSpectatorMode(true);
            return;
        }
        case kMiniBackId: ClosePopup(); return;
        default: return;
        }
    }
}

bool CBtlMiniMapWindow::InPicture(VxPoint p) const {
    const VxPoint at = GetAbsolutePosition();
    return RectHoldsPixel({at.x + kPictureRect.x, at.y + kPictureRect.y, kPictureRect.w, kPictureRect.h}, p);
}

void CBtlMiniMapWindow::OnLButtonDown(VxPoint p) {
    held_ = true;
    if (InPicture(p) && hooks_.picture) hooks_.picture->Press(Display(p));
    CBtlMoveWindow::OnLButtonDown(p);
}

void CBtlMiniMapWindow::OnMouseMove(VxPoint p) {
    if (hooks_.picture && hooks_.picture->Tracking()) {
        hooks_.picture->Drag(Display(p));
        CView::OnMouseMove(p);
        return;
    }
    CBtlMoveWindow::OnMouseMove(p);
}

void CBtlMiniMapWindow::OnLButtonUp(VxPoint p) {
    held_ = false;
    CBtlMoveWindow::OnLButtonUp(p);
}

void CBtlMiniMapWindow::OnRButtonUp(VxPoint p) {
    // Where on the battlefield the click points, read while the picture stands (under touch
    // operation a right release gives no order).
    const CBtlSceneManager* battle = SceneBattle();
    Vec2 position{};
    const bool order = InPicture(p) && hooks_.picture && battle && !InputBlocked() && !battle->state.dragScroll &&
                       hooks_.picture->PointAt(Display(p), position);
    // The pop-up of the battlefield check closes, with the cancel sound; a right click on its
    // picture sends the selected units there too, as on the docked mini map.
    if (popup_) {
        ClosePopup();
        PlayWidgetSound(kSoundCancel);
    }
    if (order && hooks_.moveSelectedTo) hooks_.moveSelectedTo(position);
}

}  // namespace battle::screen
