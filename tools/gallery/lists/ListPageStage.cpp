/*
 * Sets up the surroundings of a list window in two steps and takes them down in the destructor.
 * BuildWorld must come first, since BuildBackdrop hangs its surface on the root view made there.
 * The rules are in force before the world is built, and the list references are pointed at the
 * finished world.
 */
#include "tools/gallery/lists/ListPageStage.h"

#include "frame/Callback.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/windows/ListLaunchers.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

ListPageStage::~ListPageStage() {
    // The dimming belongs to the screen, not to this object, so it must be stopped by hand, but
    // only if BuildBackdrop got as far as starting it.
    if (dimmed_)
        if (CVexorDisplayManager* d = GetDisplayManager()) d->CurrentScreen()->Effect(0).Stop(true, 0);
    backdrop_.ReleaseSurface();
    words_.reset();
    GetListContextHolder().SetCurrentContext(nullptr);
    CreateCallbackList(false);
    DestroyWorkSurfaces();
    rules_.reset();
}

void ListPageStage::BuildWorld(CVexorDisplayManager& display, int32_t width, int32_t height) {
    root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
    display.SetTopView(root_.get());
    CreateWorkSurfaces(allocator_);
    CreateCallbackList(true);
    rules_.emplace();
    const CWorldBuilder builder(StandardWorldOptions());
    builder.Build(world_);
    builder.ApplyBalance();
    world_.ResetGameData();
    words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
}

bool ListPageStage::BuildBackdrop(CVexorDisplayManager& display, int32_t width, int32_t height, uint32_t background,
                                  uint32_t band, int32_t windowPriority) {
    if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
    backdrop_.AddToCurrentScreen();
    CVexorSurface* bg = backdrop_.OwnSurface();
    bg->FillRect({0, 0, width, height}, background, 0);
    // Each 48-pixel step paints 24 rows: rows 0 to 23 are band, 24 to 47 background.
    for (int32_t y = 0; y < height; y += 48) bg->FillRect({0, y, width, 24}, band, 0);
    MarkSurfaceWritten(*bg);
    display.CurrentScreen()->Effect(0).Start(0, windowPriority - 1, kListDimLevel, 0);
    dimmed_ = true;
    return true;
}
