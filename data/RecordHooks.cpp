#include "data/RecordHooks.h"

namespace {
RecordHooks g_hooks;
CRecordingAnnouncer* g_recorder = nullptr;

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

bool RecordIsLeavingPlay() { return g_hooks.isLeavingPlay ? g_hooks.isLeavingPlay() : false; }

void RecordAnnounce(const RecordAnnouncement& message) {
    if (g_hooks.announce) g_hooks.announce(message);
}

CRecordingAnnouncer::CRecordingAnnouncer() : previous_(g_hooks) {
    g_recorder = this;
    g_hooks.announce = &RecordToRecorder;
    g_hooks.isLeavingPlay = &RecorderLeavingPlay;
}

CRecordingAnnouncer::~CRecordingAnnouncer() {
    g_hooks = previous_;
    g_recorder = nullptr;
}
