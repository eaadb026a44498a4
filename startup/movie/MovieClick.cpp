#include "startup/movie/MovieClick.h"

#include "frame/Input.h"
#include "frame/MainWindow.h"
#include "platform/Window.h"

namespace movie {
namespace {

bool CursorInsideClient() {
    const platform::IWindow* w = GetMainWindow();
    int32_t x = -1, y = -1;
    if (!w || !GetCursorClientPos(x, y)) return false;
    return x >= 0 && y >= 0 && x < w->ClientWidth() && y < w->ClientHeight();
}

bool ButtonDown() { return IsKeyDown(1) != 0 || IsKeyDown(2) != 0; }

}  // namespace

bool CMovieClick::Poll() {
    const bool down = ButtonDown();
    const bool inside = CursorInsideClient();
    if (down && !wasDown_) pressedInside_ = inside;
    if (down && !inside) pressedInside_ = false;
    const bool completed = !down && wasDown_ && pressedInside_ && inside;
    if (!down) pressedInside_ = false;
    wasDown_ = down;
    return completed;
}

void CMovieClick::Clear() {
    pressedInside_ = false;
    wasDown_ = ButtonDown();
}

}  // namespace movie
