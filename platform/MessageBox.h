// The error message box. With a window system it shows a modal box (over the
// program window when there is one); the text always goes to standard error too,
// so headless runs and logs keep it.
#pragma once

namespace platform {

// caption and text are UTF-8. Returns when the box is closed.
void ShowErrorBox(const char* caption, const char* text);

}  // namespace platform
