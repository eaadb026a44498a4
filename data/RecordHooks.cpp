/*
 * Keeps one shared set of service hooks that announcements and the leaving-play question pass
 * through, and lets a recorder object take both over for its lifetime.
 */
#include "data/RecordHooks.h"

#include "frame/Game.h"

namespace {
RecordHooks g_hooks;
CRecordingAnnouncer* g_recorder = nullptr;

// Hooks are plain function pointers and carry no object, so g_recorder tells this function which
// recorder to fill.
void RecordToRecorder(const RecordAnnouncement& message) {
    if (g_recorder) g_recorder->messages.push_back(message);
}
bool RecorderLeavingPlay() { return g_recorder && g_recorder->leavingPlay; }
}  // namespace

RecordHooks& GetRecordHooks() { return g_hooks; }

RecordHooks SetRecordHooks(const RecordHooks& hooks) {
    const RecordHooks old = g_hooks;
    g_hooks = hooks;
    return old;
}

bool RecordIsLeavingPlay() {
    if (g_hooks.isLeavingPlay) return g_hooks.isLeavingPlay();
    const int32_t state = GetGameState();
    return state == static_cast<int32_t>(GameStateCode::ReturnToTitle) ||
           state == static_cast<int32_t>(GameStateCode::Ending);
}

void RecordAnnounce(const RecordAnnouncement& message) {
    if (g_hooks.announce) g_hooks.announce(message);
}

// previous_ is copied before the body replaces two hooks; the other two stay installed.
CRecordingAnnouncer::CRecordingAnnouncer() : previous_(g_hooks) {
    g_recorder = this;
    g_hooks.announce = &RecordToRecorder;
    g_hooks.isLeavingPlay = &RecorderLeavingPlay;
}

CRecordingAnnouncer::~CRecordingAnnouncer() {
    g_hooks = previous_;
    g_recorder = nullptr;
}
