// The windowed program's war screens (installed through SetWarScreens while the
// player's screens are shown): the player's council before a battle of his force, the
// post-battle dialog after a shown war battle, and the dialog in which he decides the fate
// of a ruler his force took. What has no screen of its own here answers as the headless
// screens do. The campaign runner, spectator runs and the tests keep the headless
// screens.
#pragma once

#include <cstdint>

#include "strategy/turn/WarPhases.h"

class CGameData;

class CProgramWarScreens final : public IWarScreens {
public:
    explicit CProgramWarScreens(CGameData& db) : db_(db) {}

    // ---- the player's council ----
    // The force's battle plans as cards, no cancel button; -1 when it has none.
    int32_t RunPlayerCouncil(CGameData& db, int32_t force, const WarSides& sides) override;
    // ---- end of the player's council ----

    // ---- the shown battle ----
    // Around a battle shown on the battle screen: the top sprite screen's effects end
    // their nesting, the hovered view hears its mouse-leave, an extra sprite screen goes
    // on top and the effect animations stop; EndShownBattle undoes it (the sprite screen
    // only when BeginShownBattle pushed one).
    void BeginShownBattle() override;
    void EndShownBattle() override;
    void ShowFrameBeforeBattle() override;
    // ---- end of the shown battle ----

    // ---- the post-battle dialog ----
    // Runs the post-battle dialog on the record until the player leaves it.
    void ShowAfterBattle(const AfterBattleRecord& record) override;
    // ---- end of the post-battle dialog ----

    // ---- the captured ruler ----
    // The player's choice in the captured-ruler dialog: 1 execute, 0 release (-1 when the
    // ruler is not there to show).
    int32_t DecideCapturedRuler(CGameData& db, int32_t captor, int32_t ruler) override;
    // Runs frames for the pause.
    void Pause(uint32_t ms) override;
    // ---- end of the captured ruler ----

private:
    CGameData& db_;
    bool pushedScreen_ = false;
};

// Installs the program's war screens over the game's data (the previous screens are
// kept), and takes them out again; another owner's screens set since then stay.
void StartProgramWarScreens(CGameData& db);
void StopProgramWarScreens();
