// CBtlIninMenu: the delegation menu. For one army slot of the player's side it
// sets four categories of standing orders to automatic (0) or manual (1). The
// values live in the battle's delegation table, where the battle AI reads them;
// the menu writes the table on a click and tells the units to run their next
// ticks in full. The category captions are drawn in the background picture.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "battle/screen/windows/BtlButtons.h"
#include "battle/screen/windows/BtlMoveWindow.h"
#include "graphics/sprite/Sprite.h"
#include "ui/widgets/controls/GroupButton.h"

namespace battle {
class CBtlSceneManager;
}

namespace battle::screen {

inline constexpr int32_t kDelegationMenuPicture = 2922;
inline constexpr int32_t kDelegationChoiceBase = 0x5000;
inline constexpr int32_t kDelegationCloseId = 0x5100;
inline constexpr int kDelegationCategories = 4;
// The sets of the text buttons' skins: 374 and 398 (set 96) and the framed plate
// 783-791 of skin 362 (set 80).
inline constexpr std::array<int32_t, 2> kSkinSets = {80, 96};

// Control id of the choice (0 automatic, 1 manual) of the category (0..3).
constexpr int32_t DelegationChoiceId(int32_t category, int32_t choice) {
    return kDelegationChoiceBase + 4 * choice + category;
}
constexpr int32_t DelegationCategoryOfId(int32_t id) { return (id - kDelegationChoiceBase) % 4; }
constexpr int32_t DelegationChoiceOfId(int32_t id) { return (id - kDelegationChoiceBase) / 4; }

// Writes one delegation word of the battle and has the units run their next
// ticks in full. False (nothing written) for a slot outside 0..19, a category
// outside 0..3 or a choice other than 0 and 1.
bool SetBattleDelegation(CBtlSceneManager& battle, int32_t armySlot, int32_t category, int32_t choice);

class CBtlIninMenu final : public CBtlMoveWindow {
public:
    ~CBtlIninMenu() override;
    // Builds the menu hidden at the position. 0 when the base window got no place
    // in the scene's window list (the menu is then still built, and released by
    // the caller).
    int32_t Create(VxPoint position, zngl::IMemoryAllocator* allocator);
    // The army slot whose delegation the menu edits (-1: none; clicks ignored).
    void SetUnit(int32_t armySlot) { unit_ = armySlot; }
    int32_t Unit() const { return unit_; }
    // Both buttons of the category released, the choice's button selected.
    void ShowChoice(int32_t category, int32_t choice);
    void SetChoicesEnabled(bool on);
    void SetVisible(bool on) override;
    void SetWindowPriority(int32_t p) override;
    void OnEvent(const ViewNotification& n) override;
    void Update() override {}
    void Release() override;
    // Called by CloseDelegationMenu after the menu is hidden: the command
    // window lets its delegation button up.
    void SetCloseHook(std::function<void()> hook) { closeHook_ = std::move(hook); }
    bool Ready() const { return ready_; }

    CBtlStrButton* ChoiceButton(int32_t category, int32_t choice) {
        return &choices_[static_cast<std::size_t>(2 * category + choice)];
    }
    CBtlStrButton* CloseButton() { return &close_; }
    CGroupButton* Group(int32_t category) { return &groups_[static_cast<std::size_t>(category)]; }
    const CVexorSprite& Overlay() const { return overlay_; }

private:
    friend void CloseDelegationMenu(CBtlIninMenu& menu);
    CVexorSprite overlay_;
    std::array<CGroupButton, kDelegationCategories> groups_;
    std::array<CBtlStrButton, 2 * kDelegationCategories> choices_;
    CBtlStrButton close_;
    std::function<void()> closeHook_;
    std::array<bool, kSkinSets.size()> skinSetsHeld_{};
    bool ready_ = false;
    bool created_ = false;
    int32_t unit_ = -1;
};

// The menu hidden, then the command window's delegation button let up.
void CloseDelegationMenu(CBtlIninMenu& menu);

}  // namespace battle::screen
