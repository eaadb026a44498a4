/*
 * Keeps the cursor pictures in two file-level variables and gives the frame a callback that picks
 * one by shape. Loading fills both variables before the callback is installed, and releasing takes
 * the callback away before the pictures are freed, so it does not meet freed surfaces.
 */
#include "ui/widgets/controls/Cursors.h"

#include "engine/MemoryAllocator.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "platform/Window.h"

namespace {

CVexorSurface* g_cursors = nullptr;
int32_t g_count = 0;

// Hot spots: the arrow's tip, the hand's fingertip.
constexpr int32_t kHot[2][2] = {{0, 0}, {10, 0}};

void ApplyCursor(int32_t shape) {
    platform::IWindow* w = GetMainWindow();
    if (!w) return;
    // Picture 1 is the hand, 0 the arrow; -1 stands for other shapes, which get the standard arrow
    // even while pictures are loaded.
    const int k = shape == kHandCursorShape ? 1 : (shape == 0 ? 0 : -1);
    if (k < 0 || !g_cursors || k >= g_count) {
        w->SetCursorShape(k == 1 ? platform::CursorShape::Hand : platform::CursorShape::Arrow);
        return;
    }
    const CVexorSurface& s = g_cursors[k];
    const platform::PixelView view{s.pixels, s.width, s.height, s.pitch};
    if (!w->SetCustomCursor(view, kHot[k][0], kHot[k][1]))
        w->SetCursorShape(k == 1 ? platform::CursorShape::Hand : platform::CursorShape::Arrow);
}

}  // namespace

int LoadProgramCursors() {
    ReleaseProgramCursors();
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
    // A one-picture array counts as a failure too, but it was allocated, so it is freed here.
    if (!LoadTextureResource(kProgramCursorResource, &surfaces, &count, &zngl::GetDefaultAllocator()) || count < 2) {
        if (surfaces) DestroySurfaceArray(surfaces, count);
        GetErrLog().Writef("the program's cursors (resource %d) could not be read\n", kProgramCursorResource);
        return 0;
    }
    g_cursors = surfaces;
    g_count = count;
    SetProgramCursorHook(&ApplyCursor);
    return 1;
}

void ReleaseProgramCursors() {
    if (!g_cursors) return;
    SetProgramCursorHook(nullptr);
    DestroySurfaceArray(g_cursors, g_count);
    g_cursors = nullptr;
    g_count = 0;
}
