// The battle screen over the program's display.
#include "battle/screen/BattleScreenSession.h"

#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"

namespace battle::screen {

bool BattleScreenSession::StepProgramFrame() { return StepFrame() == 0; }

std::unique_ptr<IBattleScreenSession> MakeDisplayBattleScreen(CGameData& db, BattleHarness& harness) {
    const CVexorDisplayManager* display = GetDisplayManager();
    if (!display) return nullptr;
    BattleScreenParts parts;
    parts.db = &db;
    parts.displayW = display->Width();
    parts.displayH = display->Height();
    parts.battleWindows = true;  // the totals and unit focus windows
    return std::make_unique<BattleScreenSession>(harness, parts);
}

}  // namespace battle::screen
