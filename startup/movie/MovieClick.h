// A completed click for the movie screens: the left or right button pressed and then
// released with the cursor inside the main window's client area, seen by polling once a
// frame (the mouse is never captured). Counts only while mouse buttons are enabled.
#pragma once

namespace movie {

class CMovieClick {
public:
    // True on the frame the click completes.
    bool Poll();
    // Forgets a press in progress; a button held now must be released first.
    void Clear();

private:
    bool pressedInside_ = false;
    bool wasDown_ = false;
};

}  // namespace movie
