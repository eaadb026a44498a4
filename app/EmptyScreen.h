// What the window shows while no screen draws: a black client area, presented
// on the first frame, after the window was uncovered and after a mode change.
#pragma once

void InstallEmptyScreen();
