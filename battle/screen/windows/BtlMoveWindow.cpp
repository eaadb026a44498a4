// The battle windows' base and the scene's window list.
#include "battle/screen/windows/BtlMoveWindow.h"

#include "battle/screen/windows/BtlButtons.h"
#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"

namespace battle::screen {

namespace {
// Holds the one scene that the battle's windows and buttons talk to, keeps up to five windows in
// back-to-front order, and gives them their shared building, closing and pointer handling. The
// scene has to be installed first: a window created without one is built unlinked and gets no list
// entry. BringToFront then turns list places into priorities, which a window passes on to its
// parts through SetWindowPriority.
IBtlWindowScene* g_scene = nullptr;
}  // namespace

// The number-group buttons get the scene as a plain context pointer, so installing null takes the
// handler away as well; otherwise they would go on calling a scene that is gone.
void SetBtlWindowScene(IBtlWindowScene* scene) {
    g_scene = scene;
    if (scene) CScalableButton::SetSceneInputHandler(&ForwardScalableButtonInput, scene);
    else CScalableButton::SetSceneInputHandler(nullptr, nullptr);
}

IBtlWindowScene* GetBtlWindowScene() { return g_scene; }

// ---- the list ------------------------------------------------------------------

void BtlMoveWindowList::Init() {
    windows.fill(nullptr);
    for (int i = 0; i < kBtlWindowSlots; ++i) order[static_cast<std::size_t>(i)] = i;
}

int32_t BtlMoveWindowList::Add(CBtlMoveWindow* window) {
    for (CBtlMoveWindow*& w : windows) {
        if (w) continue;
        w = window;
        return 1;
    }
    return 0;
}

void BtlMoveWindowList::SetInputEnabled(bool on) {
    for (CBtlMoveWindow* w : windows) {
        if (!w) break;
        w->SetInputEnabled(on);
    }
}

// With the order 0 1 2 3 4, bringing entry 1 forward closes the gap it leaves and gives 0 2 3 4 1,
// so that window gets 1280 + 256 * 4 = 2304. A null window skips the search and moves nothing.
void BtlMoveWindowList::BringToFront(const CBtlMoveWindow* window) {
    int k = -1;
    for (int i = 0; i < kBtlWindowSlots && window; ++i) {
        const int32_t index = order[static_cast<std::size_t>(i)];
        if (index >= 0 && index < kBtlWindowSlots && windows[static_cast<std::size_t>(index)] == window) k = i;
    }
    if (k >= 0) {
        const int32_t moved = order[static_cast<std::size_t>(k)];
        for (int i = k; i + 1 < kBtlWindowSlots; ++i)
            order[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i + 1)];
        order[kBtlWindowSlots - 1] = moved;
    }
    // Each place has its priority step, whether or not a window fills it.
    for (int i = 0; i < kBtlWindowSlots; ++i) {
        const int32_t index = order[static_cast<std::size_t>(i)];
        if (index < 0 || index >= kBtlWindowSlots) continue;
        if (CBtlMoveWindow* w = windows[static_cast<std::size_t>(index)])
            w->SetWindowPriority(kBtlWindowBasePriority + kBtlWindowPriorityStep * i);
    }
}

// ---- the window ----------------------------------------------------------------

int32_t CBtlMoveWindow::Create(int32_t imageId, VxPoint position, zngl::IMemoryAllocator* allocator) {
    VxRect src{};
    CVexorSurface* picture = GetImageSurface(imageId, &src);
    if (!picture) {
        GetErrLog().Writef("battle window: background picture %d is not loaded; the window is empty\n", imageId);
        src = {};
    }
    IBtlWindowScene* scene = GetBtlWindowScene();
    CView* sceneView = scene ? scene->SceneView() : nullptr;
    Setup(allocator, 0, kBtlWindowBasePriority, {position.x, position.y, src.w, src.h}, sceneView);
    SetInputEnabled(true);
    if (CVexorSprite* s = CreateSprite({0, 0, src.w, src.h})) {
        s->SetSurface(picture);
        s->SetSourceRect(src);
        s->AddToCurrentScreen();
    }
    // SetRect is virtual, so a derived window's own layout already runs here, before its parts are
    // made.
    SetRect({position.x, position.y, src.w, src.h});
    SetFlags(kViewAlphaHitTest, true);
    return scene ? scene->WindowList().Add(this) : 0;
}

void CBtlMoveWindow::Release() {
    SetInputEnabled(false);
    CView::Release();
    if (CView* parent = Parent()) parent->RemoveChild(this);
}

void CBtlMoveWindow::OnMouseMove(VxPoint p) {
    IBtlWindowScene* scene = GetBtlWindowScene();
    if (scene && scene->MapDragging()) scene->SceneMouseMove(p);
    CView::OnMouseMove(p);
}

void CBtlMoveWindow::OnLButtonDown(VxPoint p) {
    // A press inside the window stops here, so the map below it does not react.
    if (ContainsPoint(p)) return;
    if (IBtlWindowScene* scene = GetBtlWindowScene()) scene->SceneLButtonDown(p);
}

void CBtlMoveWindow::OnLButtonUp(VxPoint p) {
    IBtlWindowScene* scene = GetBtlWindowScene();
    if (scene && scene->MapDragging()) scene->SceneLButtonUp(p);
    // Cleared on each release, map drag or not, so a mini map drag cannot outlive the button
    // press.
    if (scene) scene->ClearMiniMapDrag();
    CView::OnLButtonUp(p);
}

}  // namespace battle::screen
