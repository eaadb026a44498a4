// The modal steps of the new-game set-up, as the main menu host runs them one after the
// other: the scenario choice, the placement of user-made officers, the ruler choice, the
// configuration and the start confirmation. The program's steps are the screens; the officer
// placement is a seam until its screen is installed. Tests script the steps through the same
// table.
#pragma once

#include <cstdint>

class CGameData;

// The force ids a player may take: 0-39.
inline constexpr int32_t kSetUpForceSlots = 40;

struct SetUpStepRunners {
    // The scenario choice with its fade time: the chosen number, -1 when backed out.
    int32_t (*chooseScenario)(int32_t fadeMs) = nullptr;
    // The placement of user-made officers (back flag: entered backwards): 1 finished, 0 backed out.
    int32_t (*placeNewOfficers)(bool back) = nullptr;
    // The officers that placement may place (none: the step is skipped both ways).
    int32_t (*countPlaceable)(CGameData& db) = nullptr;
    // The ruler choice: the chosen force id, -1 when cancelled (any other value is refused
    // by the host when it is not a force).
    int32_t (*chooseRuler)() = nullptr;
    // The configuration of the set-up: 5 accepted with a new screen mode (already applied),
    // 7 accepted, 2 cancelled.
    int32_t (*configure)(int32_t mode) = nullptr;
    // The start confirmation for the chosen force: true when confirmed.
    bool (*confirm)(int32_t rulerForce) = nullptr;
};

// The program's steps (the landed screens and the seams).
SetUpStepRunners DefaultSetUpStepRunners();
SetUpStepRunners& GetSetUpStepRunners();
// Installs a table; an empty slot keeps the default's step. Returns the previous table.
SetUpStepRunners SetSetUpStepRunners(const SetUpStepRunners& runners);

// The ruler choice over every existing force: the force list (list kind 43, screen code 55,
// one row) after the forces' secret-plan table is rebuilt. The chosen force, or -1.
int32_t RunRulerChoice();

// The officers 1150-1299 that are user-made (kept by the new-officer file) and still have no
// place.
int32_t CountUnplacedNewOfficers(CGameData& db);

// The seam until the placement screen is installed: answers 1 and leaves the officers where
// they are (logged once). The configuration's stand-in for tools without the dialog answers 7
// and changes nothing (logged once).
int32_t SkipNewOfficerPlacement(bool back);
int32_t SkipSetUpConfiguration(int32_t mode);
