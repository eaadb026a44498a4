// What the mini map window shows and does, apart from its views: the button
// table (ids, places, the six pictures of each look), the tooltip texts, which
// buttons show for the docked and pop-up forms, and what the action button
// does. The window reads the battle and asks these functions; they change nothing.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattleState.h"
#include "graphics/view/View.h"

namespace battle::screen {

inline constexpr int32_t kMiniMapWindowBackground = 2912;
// Rows of the picture the window keeps while a battle is resolved without presentation.
inline constexpr int32_t kMiniMapSkippedHeight = 224;

enum MiniMapButton : int { kMiniZoomIn, kMiniZoomOut, kMiniPopupZoomIn, kMiniPopupZoomOut, kMiniAction,
                           kMiniFunction, kMiniBack, kMiniButtons };
inline constexpr int32_t kMiniZoomInId = 0x20000, kMiniZoomOutId = 0x20001, kMiniActionId = 0x20002,
                         kMiniFunctionId = 0x20003, kMiniBackId = 0x20004;

// What the window knows of the battle when it decides.
struct MiniMapSituation {
    bool online = false;      // the battle kind word is not 0
    bool ownArmy = false;     // the player commands an army of their own
    bool popup = false;       // open as the battlefield-check pop-up
    bool zoomedOut = false;   // the battle map is drawn at its smaller scale
    bool skipping = false;    // the battle is resolved without presentation
    bool demonstration = false;
    int32_t kind = 0;         // the battle kind word
};
MiniMapSituation MiniMapSituationOf(const BattleState& s, bool ownArmy, bool popup, bool zoomedOut);

struct MiniMapButtonRow {
    int32_t id = 0;
    VxPoint at{};
    std::array<int32_t, 6> pictures{};
};
// The button's id, place and looks in this situation; false for a button the
// situation does not make (function and back in online battles).
bool MiniMapButtonOf(int button, const MiniMapSituation& m, MiniMapButtonRow* row);

// The tooltip of a button id (UTF-8 for the program's own SJ texts is turned
// into Shift-JIS at compile time); null for any other id.
const char* MiniMapTooltip(int32_t id, const MiniMapSituation& m);
// The tooltip shown on entering a button: entering a zoom button names the other zoom.
int32_t MiniMapEnterTooltipId(int32_t id);

// Whether each button is shown (and takes input) with the window shown or hidden.
std::array<bool, kMiniButtons> MiniMapButtonsShown(const MiniMapSituation& m, bool windowShown);

// What the action button does.
enum class MiniMapAction {
    None,            // nothing (skipping, or an online kind with nothing to ask)
    AskSkip,         // offline, no own army, docked: ask message 5342, yes skips the battle
    Withdraw,        // battle command 14 with the player's own army slot
    AskOnlineSkip,   // online sub-kinds: the skip question (message 6533), yes posts command 15
};
MiniMapAction MiniMapActionOf(const MiniMapSituation& m, bool questionWindow);

}  // namespace battle::screen
