// What the battle's movable windows and their buttons ask of the battle scene:
// the view they stand in, the list that orders them front to back, the map
// drag that keeps scrolling while the pointer crosses them, the command
// window's row drag and the hiding of the pop-ups on a right click. The
// battle screen installs its scene while a shown battle runs; without one the
// windows and buttons behave as plain views.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"

namespace battle {
class CBtlSceneManager;
}

namespace battle::screen {

class CBtlMoveWindow;

// Drawing priorities of the window list: the back window at 1280, each further
// one 256 above it.
inline constexpr int32_t kBtlWindowBasePriority = 1280;
inline constexpr int32_t kBtlWindowPriorityStep = 256;
inline constexpr int kBtlWindowSlots = 5;

// Up to five windows and their order, the first drawn at the back.
struct BtlMoveWindowList {
    std::array<CBtlMoveWindow*, kBtlWindowSlots> windows{};
    std::array<int32_t, kBtlWindowSlots> order{0, 1, 2, 3, 4};

    // Empties the list.
    void Init();
    // 1 when the window took the first free entry, 0 when all five are taken.
    int32_t Add(CBtlMoveWindow* window);
    // Input on or off for each window up to the first free entry.
    void SetInputEnabled(bool on);
    // The window moves to the last (front) place and every window takes the
    // priority of its place. A window not in the list keeps the order: the
    // priorities are only applied again.
    void BringToFront(const CBtlMoveWindow* window);
};

class IBtlWindowScene {
public:
    virtual ~IBtlWindowScene() = default;
    // The view the windows stand in (null: none; they are built unlinked).
    virtual CView* SceneView() = 0;
    virtual BtlMoveWindowList& WindowList() = 0;
    // The battle the windows read and act on (null: none).
    virtual CBtlSceneManager* Battle() = 0;
    // A drag of the battle map is going on.
    virtual bool MapDragging() const = 0;
    // The scene's own pointer handlers (display coordinates).
    virtual void SceneMouseMove(VxPoint p) = 0;
    virtual void SceneLButtonDown(VxPoint p) = 0;
    virtual void SceneLButtonUp(VxPoint p) = 0;
    // The mini map's two drag words (button held, picture dragging) cleared.
    virtual void ClearMiniMapDrag() = 0;
    // -1, or the command-window row being dragged.
    virtual int32_t RowDragIndex() const = 0;
    // A press on a row's button: the command window names the row that starts.
    virtual void BeginRowDrag(CView* button, VxPoint p) = 0;
    // The drag picture follows the pointer.
    virtual void MoveDragPicture(VxPoint p) = 0;
    // The dragged row is dropped at the point; the pointer and drag state reset.
    virtual void CancelBattlePointer(VxPoint p) = 0;
    // The battlefield check: the windows shown for viewing, the mini map as its
    // pop-up with its zoom and back buttons, and no other window taking input.
    // False when there is no pop-up to show (nothing changed then).
    virtual bool ShowBattleHud() = 0;
    // True until the player leaves the check (the pop-up closed).
    virtual bool IsBattlefieldViewRunning() const = 0;
    // The mini map's pop-up and the other pop-up windows hidden; after a check the
    // windows take input again as before it.
    virtual void HideBattleHud() = 0;
};

// The scene the windows talk to (null: none). Installing one also routes the
// number-group buttons' moves and releases to it while the map is dragged.
void SetBtlWindowScene(IBtlWindowScene* scene);
IBtlWindowScene* GetBtlWindowScene();
// The battle of the scene the windows talk to (null: none).
inline CBtlSceneManager* SceneBattle() {
    IBtlWindowScene* s = GetBtlWindowScene();
    return s ? s->Battle() : nullptr;
}

}  // namespace battle::screen
