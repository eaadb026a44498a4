// The battle screen over the program's display.
#include "battle/screen/BattleScreenSession.h"

#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"

namespace battle::screen {

// The size is copied from the screen as it stands at this call, so the screen has to be built
// before it comes here.
StepPresentationParts StepPartsFor(CGameData* db, BattleHarness& harness, CBattleScreen& screen) {
    StepPresentationParts p;
    p.db = db;
    p.harness = &harness;
    p.screen = &screen;
    p.width = screen.ScreenSize()[0];
    p.height = screen.ScreenSize()[1];
    return p;
}

namespace {
// The parts with the session's outputs where they name none.
BattleScreenParts WithOutputs(BattleScreenParts parts, IScreenOutputs* outputs) {
    // Outputs named by the caller win; the session's own fill the gap only when the pointer is
    // null.
    if (!parts.outputs) parts.outputs = outputs;
    return parts;
}
}  // namespace

// Members are built in declaration order: outputs, screen, steps. The screen may hold the address
// of outputs_ before Attach has run, and until then the outputs' pointers are null and calls that
// need them do nothing.
BattleScreenSession::BattleScreenSession(BattleHarness& harness, const BattleScreenParts& parts)
    : screen_(harness, WithOutputs(parts, &outputs_)), steps_(StepPartsFor(parts.db, harness, screen_)) {
    outputs_.Attach(&screen_, &harness, parts.db);
}

// The steps let go while the screen they show on still stands; the members then fall in reverse
// order, outputs last.
BattleScreenSession::~BattleScreenSession() { steps_.ReleaseAll(); }

// A StepFrame result of 0 means go on; anything else answers false.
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
