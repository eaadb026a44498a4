// CBtlMiniMapWindow: the mini map window. Its background stands behind the
// battle's mini map picture; a left press on the picture centres the view there
// and a drag keeps it centred under the pointer; a right release sends the
// player's selected units there. Its buttons zoom the battle map, skip the
// battle or order the general retreat, and open the function menu; in its
// pop-up form (the battlefield check) a back button closes it. What shows and
// what a click does come from MiniMapWindowRules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "battle/core/BattleMath.h"
#include "battle/screen/windows/BtlButtons.h"
#include "battle/screen/windows/BtlMoveWindow.h"
#include "battle/screen/windows/MiniMapWindowRules.h"

namespace battle::screen {

class IMiniMapInput;

// What the window needs of the screen beside the battle.
struct MiniMapWindowHooks {
    IMiniMapInput* picture = nullptr;              // the mini map picture's pointer handling
    std::function<void()> toggleZoom;              // the battle map's zoom toggled
    std::function<bool()> zoomedOut;               // the battle map is drawn at its smaller scale
    std::function<bool(int32_t message)> askYesNo; // a question; true on yes
    std::function<void(Vec2 position)> moveSelectedTo;  // the selected units sent to a battle position
    std::function<void(int32_t code)> postWithdraw;  // battle command 14 posted for the player's side
};

// The battle's shared tooltip balloon (null: none), and its hiding when it exists.
void SetBattleTooltipView(CView* balloon);
void HideBattleTooltip();

class CBtlMiniMapWindow final : public CBtlMoveWindow {
public:
    static constexpr VxRect kPictureRect{44, 29, 192, 192};

    ~CBtlMiniMapWindow() override;
    // 1 when everything was built; 0 as soon as a step fails (the caller releases it).
    int32_t Create(VxPoint position, zngl::IMemoryAllocator* allocator, const MiniMapWindowHooks& hooks);
    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void Update() override;
    void SetWindowPriority(int32_t p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnRButtonUp(VxPoint p) override;

    void OpenPopup();
    void ClosePopup();
    bool Popup() const { return popup_; }
    bool Held() const { return held_; }
    CBtlButton* ButtonAt(int b) const { return buttons_[static_cast<std::size_t>(b)].get(); }
    // The tooltip the window shows now (null: none).
    const char* Tooltip() const { return tooltip_; }
    MiniMapSituation Situation() const;
    // Whether clicks are refused now: while any presentation holds the battle, and
    // while the player's own input is off when the player has an army to command.
    bool InputBlocked() const;

private:
    void ShowTooltip(int32_t id);
    void OnAction();
    bool InPicture(VxPoint p) const;
    Vec2 Display(VxPoint p) const { return {p.x, p.y}; }

    std::array<std::unique_ptr<CBtlButton>, kMiniButtons> buttons_{};
    MiniMapWindowHooks hooks_;
    const char* tooltip_ = nullptr;
    bool popup_ = false;
    bool held_ = false;
    bool created_ = false;
};

}  // namespace battle::screen
