// The gallery's pages of the start-up screens, by name:
//   startup-a  the title mid-slide, the menu view with entry 1 highlighted, the scenario cards
//              with one hovered and its start map coloured, and the same cards scrolled on;
//   startup-b  the load screen with the newest save's summary, the save screen with its
//              comment dialog, the region dialog over a scripted map, the confirmation of the
//              sample ruler;
//   startup-config-a  the configuration dialog of the new-game set-up on its pages 0-3;
//   startup-config-b  the title's configuration on its system page and on page 1 with the edit
//              reflection row, a page slide half done, and the screen-mode list.
// Each page runs its four screens one after the other on the display, shows them side by side
// at half size, and names the regions each screen must show; with region checks a region that
// is one flat colour or still shows the screen's own backdrop fails the page.
#pragma once

#include <string>
#include <vector>

class CVexorDisplayManager;

bool IsStartupPage(const std::string& name);
const std::vector<std::string>& StartupPageNames();
// Builds the page on the display (the data folder holds the sample data); returns false when
// it could not be built or, with checkRegions, when a region failed (each failure printed).
bool BuildStartupPage(const std::string& name, CVexorDisplayManager& display, const std::string& dataFolder,
                      bool checkRegions);
// Frees what the page built.
void ReleaseStartupPage();
