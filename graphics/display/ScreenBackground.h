// The full-screen backdrop: picture resource 355 stretched to the display's size, shown
// as a sprite at the lowest priority of the display's current sprite screen, under every
// screen that leaves parts of the display uncovered.
#pragma once

class CVexorDisplayManager;

// The backdrop's picture resource.
inline constexpr int kScreenBackgroundResource = 355;

// Shows the backdrop on the display (null: the program's display) at the display's
// current size; false (and nothing shown) when there is no display, no sprite screen or
// the picture cannot be read.
bool ShowScreenBackground(CVexorDisplayManager* display = nullptr);
void HideScreenBackground();
bool IsScreenBackgroundShown();
// After a change of the display mode: rebuilds the shown backdrop for the display's new
// size. Nothing when it is not shown. False when the rebuild failed (it is then hidden).
bool RefreshScreenBackground();
