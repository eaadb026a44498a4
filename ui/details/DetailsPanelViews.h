// The details panels as the list selection's details views: the runner of each list code
// that has a panel (28 cities, or their technology variant in details modes 1 and 2;
// 35 districts; 78 officers; 61 treasures; 82 a city's monthly results; 76 the player's own
// online cards), installed by the windowed program.
#pragma once

#include <cstdint>
#include <span>

// The list codes whose details runners this install registers.
std::span<const int32_t> DetailsPanelCodes();

// Registers the panels' runners; Remove puts back what was registered before (a runner
// someone else registered since stays).
void InstallDetailsPanels();
void RemoveDetailsPanels();
