/*
 * Builds a menu of four rows with two choice buttons each and a close button, and turns clicks
 * into entries of the battle's delegation table. Create lays everything out hidden, and SetUnit
 * names the army slot that clicks apply to. OnEvent decodes a button's id into category and choice
 * and passes them to SetBattleDelegation. The buttons do not read the table, so the caller sets
 * them with ShowChoice. Release undoes Create and may be called more than once.
 */
#include "battle/screen/menus/DelegationMenu.h"

#include "battle/core/BattleState.h"
#include "battle/scene/BattleScene.h"
#include "battle/units/UnitManager.h"
#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/ButtonSkin.h"

namespace battle::screen {

namespace {

constexpr int32_t kMenuPriority = 0x80000;
constexpr VxPoint kOverlayAt{520, -20};
constexpr int32_t kAutomaticSkin = 374, kManualSkin = 398, kCloseSkin = 362;
constexpr VxRect kChoiceRect[2] = {{4, 0, 80, 36}, {84, 0, 80, 36}};
constexpr VxRect kCloseRect{103, 188, 110, 36};
constexpr uint32_t kChoiceViewFlag = 0x2000000;
// "自動", "手動", "閉" (Shift-JIS).
constexpr const char* kChoiceCaption[2] = {"\x8e\xa9\x93\xae", "\x8e\xe8\x93\xae"};
constexpr const char* kCloseCaption = "\x95\xc2";

// Rows lie 39 pixels apart, so category 2 starts at y 14 + 78 = 92.
constexpr VxRect GroupRect(int32_t c) { return {139, 14 + 39 * c, 188, 36}; }

void SkinButton(CBtlStrButton& b, int32_t skin, const char* caption) {
    b.SetSkin(GetButtonSkinImages(skin), 2);
    b.SetText(caption, nullptr, 2);
}

}  // namespace

bool SetBattleDelegation(CBtlSceneManager& battle, int32_t armySlot, int32_t category, int32_t choice) {
    // The checks come before the casts to an unsigned index, where a slot of -1 would become a
    // huge number.
    if (armySlot < 0 || armySlot >= kArmySlots || category < 0 || category >= kDelegationCategories ||
        (choice != 0 && choice != 1))
        return false;
    battle.state.delegation[static_cast<std::size_t>(armySlot)][static_cast<std::size_t>(category)] = choice;
    // The choice is stored even when there is no unit manager to disturb.
    if (UnitManager* units = battle.Services().units) units->Disturb();
    return true;
}

CBtlIninMenu::~CBtlIninMenu() {
    // Release clears created_, so a menu already released is not taken down twice.
    if (created_) CBtlIninMenu::Release();
}

int32_t CBtlIninMenu::Create(VxPoint position, zngl::IMemoryAllocator* allocator) {
    ready_ = false;
    // Set before anything is made, so that Release also takes down a menu that was built only in
    // part. ready_ follows at the very end.
    created_ = true;
    // A result of 0 does not stop the build; it is handed back to the caller at the end.
    const int32_t listed = CBtlMoveWindow::Create(kDelegationMenuPicture, position, allocator);
    VxRect src{};
    CVexorSurface* picture = GetImageSurface(kDelegationMenuPicture, &src);
    if (picture && overlay_.Create(picture, kMenuPriority, this, 2)) {
        // The picture sits in a shared sheet: the sprite shows its own rectangle at its
        // own size (not the sheet's, which would stretch it over the screen).
        overlay_.SetSourceRect(src);
        overlay_.AddToCurrentScreen();
        // The overlay is placed from the window's absolute position: a menu at (100, 100) puts it
        // at (620, 80).
        const VxPoint at = GetAbsolutePosition();
        overlay_.SetRect({at.x + kOverlayAt.x, at.y + kOverlayAt.y, src.w, src.h});
    }
    // The argument 1 here is matched by the 0 in Release, so the two calls must stay paired.
    AcquireImageSets10To21(1);
    AcquireImageSets6To9(1);
    // The choice and close buttons' skins (374 and 398; 362's framed plate).
    for (std::size_t k = 0; k < kSkinSets.size(); ++k) skinSetsHeld_[k] = LoadImageSet(kSkinSets[k]) == 1;
    for (int32_t c = 0; c < kDelegationCategories; ++c) {
        CGroupButton& g = groups_[static_cast<std::size_t>(c)];
        g.Init(2, allocator, kMenuPriority + 1, GroupRect(c), this);
        g.SetKind(CGroupButton::kSingle);
        for (int32_t v = 0; v < 2; ++v) {
            CBtlStrButton& b = *ChoiceButton(c, v);
            // The id carries both numbers: category 2, choice 1 gives 0x5000 + 4 + 2 = 0x5006, and
            // OnEvent gets them back as 6 % 4 = 2 and 6 / 4 = 1.
            if (!b.Create(DelegationChoiceId(c, v), kChoiceRect[v], &g, allocator, kMenuPriority + 2)) {
                GetErrLog().Writef("delegation menu: choice button %d of category %d cannot be made\n", v, c);
                // A button that cannot be made is left out of its group, and the rest of the menu
                // is still built.
                continue;
            }
            b.SetFlags(kChoiceViewFlag, true);
            SkinButton(b, v == 0 ? kAutomaticSkin : kManualSkin, kChoiceCaption[v]);
            b.SetEnabled(true);
            g.AddButton(&b);
        }
    }
    if (close_.Create(kDelegationCloseId, kCloseRect, this, allocator, kMenuPriority + 2)) {
        close_.SetInputEnabled(true);
        close_.SetEnabled(true);
        SkinButton(close_, kCloseSkin, kCloseCaption);
    }
    // This also turns off input, including the close button's, which was switched on just above.
    SetVisible(false);
    ready_ = true;
    return listed;
}

void CBtlIninMenu::ShowChoice(int32_t category, int32_t choice) {
    if (category < 0 || category >= kDelegationCategories || choice < 0 || choice > 1) return;
    CGroupButton& g = groups_[static_cast<std::size_t>(category)];
    // Only the buttons change here; the delegation table is not written.
    g.ClearSelection();
    g.SelectButton(ChoiceButton(category, choice), false);
}

void CBtlIninMenu::SetChoicesEnabled(bool on) {
    for (CBtlStrButton& b : choices_) b.SetEnabled(on);
}

void CBtlIninMenu::SetVisible(bool on) {
    // The qualified calls here and below run CView's own version directly, passing by any override
    // in the window or button classes. Input follows visibility, so a hidden menu takes no clicks.
    CView::SetVisible(on);
    CView::SetInputEnabled(on);
    overlay_.SetVisible(on);
    for (CGroupButton& g : groups_) {
        g.SetVisible(on);
        g.SetInputEnabled(on);
    }
    for (CBtlStrButton& b : choices_) {
        b.CView::SetVisible(on);
        b.CView::SetInputEnabled(on);
    }
    close_.CView::SetVisible(on);
    close_.CView::SetInputEnabled(on);
}

void CBtlIninMenu::SetWindowPriority(int32_t p) {
    SetPriority(p);
    if (Sprite()) Sprite()->SetPriority(p);
    overlay_.SetPriority(p);
    // Groups and the close button go one step above the window and the choices two, so the order
    // holds for any p. A view may have no sprite yet, hence the tests.
    for (CGroupButton& g : groups_) g.SetPriority(p + 1);
    for (CBtlStrButton& b : choices_) {
        b.SetPriority(p + 2);
        if (b.Sprite()) b.Sprite()->SetPriority(p + 2);
    }
    close_.SetPriority(p + 1);
    if (close_.Sprite()) close_.Sprite()->SetPriority(p + 1);
}

void CBtlIninMenu::OnEvent(const ViewNotification& n) {
    if (!n.Is(ViewNotify::Click)) return;
    // The range takes in the eight choice ids 0x5000 to 0x5007, and the test must come before
    // decoding, since the id functions accept any number.
    if (n.id >= kDelegationChoiceBase && n.id < kDelegationChoiceBase + 2 * kDelegationCategories) {
        // A menu not yet given an army of its side ignores the click.
        IBtlWindowScene* scene = GetBtlWindowScene();
        CBtlSceneManager* battle = scene ? scene->Battle() : nullptr;
        // With unit_ at -1 the call returns false and writes nothing.
        if (battle) SetBattleDelegation(*battle, unit_, DelegationCategoryOfId(n.id), DelegationChoiceOfId(n.id));
        return;
    }
    if (n.id == kDelegationCloseId) CloseDelegationMenu(*this);
}

void CBtlIninMenu::Release() {
    if (!created_) return;
    created_ = false;
    ready_ = false;
    overlay_.RemoveFromScreen();
    overlay_.Reset();
    for (int32_t c = 0; c < kDelegationCategories; ++c) {
        CGroupButton& g = groups_[static_cast<std::size_t>(c)];
        for (int32_t v = 0; v < 2; ++v) {
            // Children are detached before they are released, buttons from their group and then
            // the group from the menu, so no parent is left holding a released child. The base
            // window goes last.
            g.RemoveButton(ChoiceButton(c, v));
            ChoiceButton(c, v)->Release();
        }
        RemoveChild(&g);
        g.Release();
    }
    RemoveChild(&close_);
    close_.Release();
    AcquireImageSets10To21(0);
    AcquireImageSets6To9(0);
    // Only sets whose load succeeded are given back, and clearing the flags afterwards prevents a
    // second release.
    for (std::size_t k = 0; k < kSkinSets.size(); ++k)
        if (skinSetsHeld_[k]) ReleaseImageSet(kSkinSets[k]);
    skinSetsHeld_ = {};
    CBtlMoveWindow::Release();
}

void CloseDelegationMenu(CBtlIninMenu& menu) {
    // The menu is hidden before the hook runs, so the hook finds it already closed. Nothing is
    // released, and the menu can be shown again.
    menu.SetVisible(false);
    if (menu.closeHook_) menu.closeHook_();
}

}  // namespace battle::screen
