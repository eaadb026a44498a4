// The one start-up call that connects the rule modules to the database and to
// each other: every rule hook, record hook, relink step and rule service that
// the rules built so far provide.
//
// Left empty on purpose (their owners are later subsystems, or the defaults
// are the intended behaviour):
// - RecordHooks::isLeavingPlay (the game state word answers while it is empty);
// - GameDataHook::ResetEventManager (the event system);
// - DistanceServices::readDistResource (the program's resource archives are read);
// It also installs the officer moves, action-unit ends, district operations
// and treaties where the database and the event effects call them.
#pragma once

// Installs everything listed above. Safe to call more than once.
void InstallGameRules();
