#include "startup/movie/DuelMovieCallback.h"

#include <cstdlib>

#include "platform/Clock.h"
#include "rules/core/SeededRandom.h"

namespace movie {

const std::array<DuelCue, kDuelCueCount> kDuelCues = {{
    {11280, 0, 1, 0}, {12230, 1, 1, 1}, {19040, 2, 1, 0}, {27000, 1, 1, 0},
    {30090, 0, 0, 0}, {32140, 0, 0, 1}, {34090, 1, 0, 0}, {36220, 1, 0, 1},
    {41110, 1, 0, 0}, {46000, 1, 0, 1}, {47120, 2, 0, 0}, {49190, 2, 0, 1},
    {51060, 3, 0, 0}, {54130, 3, 0, 1}, {65140, 4, 0, 0}, {70800, 4, 0, 1},
}};

namespace {

DuelMovieHooks gHooks;
DuelLoopDraw gDraw = nullptr;

int32_t DrawWithSeededRandom(uint32_t nowMs) {
    return SeededRandom(1, static_cast<int32_t>(nowMs & 0x7FFFFFFF), 0, 0, 0) != 0 ? 1 : 0;
}

bool IsClashScene(int32_t s) { return s >= 3 && s <= 5; }

}  // namespace

void SetDuelMovieHooks(const DuelMovieHooks& hooks) { gHooks = hooks; }
void SetDuelLoopDraw(DuelLoopDraw draw) { gDraw = draw; }

int32_t DuelSceneAt(int32_t positionMs) {
    for (int32_t i = 0; i < kDuelScenes; ++i) {
        if (kDuelSceneStart[static_cast<size_t>(i)] <= positionMs &&
            positionMs < kDuelSceneStart[static_cast<size_t>(i) + 1] - kDuelSceneLeadMs)
            return i;
    }
    return kDuelScenes;
}

CSingleCombatMovieCallback::CSingleCombatMovieCallback(const MovieParams& params) : CMovieCallback(params) {}

void CSingleCombatMovieCallback::JumpToScene(int32_t scene) {
    if (!control_ || scene < 0 || scene > kDuelScenes) return;
    int32_t at = kDuelSceneStart[static_cast<size_t>(scene)];
    if (at >= length_) at = std::max(length_ - 1, 0);
    PlayFrom(at);
    scene_ = scene;
    sceneEndReached_ = false;
}

void CSingleCombatMovieCallback::FireCues(int32_t at) {
    const bool swapped = gHooks.sideIndicator && gHooks.sideIndicator() == 1;
    for (size_t i = 0; i < kDuelCues.size(); ++i) {
        const DuelCue& cue = kDuelCues[i];
        if (std::abs(at - cue.timeMs) >= kDuelCueWindowMs) {
            fired_[i] = false;
            continue;
        }
        if (fired_[i]) continue;
        fired_[i] = true;
        const int32_t who = swapped ? 1 - cue.fighter : cue.fighter;
        const int32_t officer = params_.fighters[who];
        if (cue.cueKind == 0) {
            if (gHooks.officerDuelVoice) gHooks.officerDuelVoice(officer, cue.voiceKind);
        } else if (gHooks.duelKindVoice) {
            gHooks.duelKindVoice(officer, params_.partners[who], cue.voiceKind);
        }
    }
}

void CSingleCombatMovieCallback::AfterFrame() {
    if (!control_) return;
    const int32_t at = control_->Position();
    FireCues(at);
    const int32_t s = DuelSceneAt(at);
    if (s == kDuelScenes) sceneEndReached_ = true;
    if (IsClashScene(scene_) && s != scene_) {
        const int32_t r = (gDraw ? gDraw(platform::NowMs()) : DrawWithSeededRandom(platform::NowMs())) != 0 ? 1 : 0;
        JumpToScene((r + scene_ - 2) % 3 + 3);
        sceneEndReached_ = true;  // the clash scene that just ended
    } else {
        scene_ = s;
    }
}

int32_t GetDuelMovieScene(const CSingleCombatMovieCallback* callback) {
    if (!callback || !callback->Control()) return kDuelScenes;
    return DuelSceneAt(callback->Control()->Position());
}

void JumpToDuelMovieScene(CSingleCombatMovieCallback* callback, int32_t scene) {
    if (callback) callback->JumpToScene(scene);
}

bool IsDuelMovieSceneDone(int32_t scene, const CSingleCombatMovieCallback* callback) {
    if (!callback) return true;
    if (scene != 4 && scene != callback->CurrentScene()) return true;
    return callback->SceneEndReached() || GetDuelMovieScene(callback) == kDuelScenes;
}

bool IsBeforeDuelSceneEnd(const CSingleCombatMovieCallback* callback, int32_t scene) {
    if (!callback || !callback->Control() || scene < 0 || scene >= kDuelScenes) return false;
    return callback->Control()->Position() < kDuelSceneStart[static_cast<size_t>(scene) + 1] - kDuelSceneLeadMs;
}

void PauseMovie(CMovieCallback* callback) {
    if (!callback || !callback->Control()) return;
    callback->Control()->Show(false);
    callback->Control()->Pause();
}

void ResumeMovie(CMovieCallback* callback) {
    if (!callback || !callback->Control()) return;
    callback->Control()->Show(true);
    callback->Control()->Resume();
}

}  // namespace movie
