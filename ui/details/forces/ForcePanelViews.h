// The force panels as the list selection's details views: the runner of list code 43
// (the force panel, or its techniques variant in details mode 1) and of code 186 (the
// foreign force panel, in its viewing mode in details mode 1), installed by the windowed
// program.
#pragma once

#include <cstdint>
#include <span>

// The list codes whose details runners this install registers.
std::span<const int32_t> ForcePanelCodes();

// Registers the panels' runners; Remove puts back what was registered before (a runner
// someone else registered since stays).
void InstallForcePanels();
void RemoveForcePanels();
