/*
 * Keeps one process-wide flag, off until a caller sets it.
 */
#include "ui/SpectatorMode.h"

namespace {
bool g_spectator = false;
}  // namespace

void SetSpectatorMode(bool on) { g_spectator = on; }
bool IsSpectatorMode() { return g_spectator; }
