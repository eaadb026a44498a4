// The strategy layer's own part of the start-up wiring, installed beside the
// rules' (InstallGameRules) from the same place: the AI work record's cargo
// bookkeeping, the negotiations a diplomatic mission opens on arrival, and the
// AI manager with its algorithms.
#pragma once

// Installs everything listed above. Safe to call more than once.
void InstallStrategyRules();
