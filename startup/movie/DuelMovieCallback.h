// CSingleCombatMovieCallback: the duel movie (movies 9-12) and the scene control the duel
// screen drives it with. The file holds 24 scenes; scene i runs from T[i] to T[i + 1].
// Each frame the fighters' voice cues fire within 150 ms of their times, and the three
// clash scenes (3-5) follow each other in a varying order until the duel jumps elsewhere.
#pragma once

#include <array>
#include <cstdint>

#include "startup/movie/MovieCallback.h"

namespace movie {

inline constexpr int32_t kDuelScenes = 24;
// Scene boundaries T[0..24] (ms).
inline constexpr std::array<int32_t, kDuelScenes + 1> kDuelSceneStart = {
    0,     3150,  4339,  10126, 17803, 23654, 29262, 31517, 33532, 35726, 38203, 43010, 47185,
    49167, 51189, 54252, 56848, 60516, 64987, 70041, 74915, 86841, 95842, 103251, 107283};
// A scene counts as ended this long before its boundary.
inline constexpr int32_t kDuelSceneLeadMs = 300;
inline constexpr int32_t kDuelCueWindowMs = 150;

struct DuelCue {
    int32_t timeMs;
    int32_t voiceKind;
    int32_t cueKind;  // 0 the fighter's duel voice, 1 the fighter's line against his partner
    int32_t fighter;  // 0 or 1 (before the swap of sides)
};
inline constexpr int32_t kDuelCueCount = 16;
extern const std::array<DuelCue, kDuelCueCount> kDuelCues;

// What the duel screen gives the movie: the side indicator (1: the fighters are shown the
// other way round) and the two voice calls. A null hook does nothing (side 0).
struct DuelMovieHooks {
    int32_t (*sideIndicator)() = nullptr;
    void (*officerDuelVoice)(int32_t officer, int32_t voiceKind) = nullptr;
    void (*duelKindVoice)(int32_t officer, int32_t partner, int32_t voiceKind) = nullptr;
};
void SetDuelMovieHooks(const DuelMovieHooks& hooks);

// The clash-loop draw (0 or 1), keyed with the time; tests replace it (null restores it).
using DuelLoopDraw = int32_t (*)(uint32_t nowMs);
void SetDuelLoopDraw(DuelLoopDraw draw);

class CSingleCombatMovieCallback final : public CMovieCallback {
public:
    explicit CSingleCombatMovieCallback(const MovieParams& params);

    int32_t CurrentScene() const { return scene_; }
    void JumpToScene(int32_t scene);
    // Whether the end of a scene has been reached since the last jump.
    bool SceneEndReached() const { return sceneEndReached_; }
    bool CueFired(int32_t cue) const { return cue >= 0 && cue < kDuelCueCount && fired_[static_cast<size_t>(cue)]; }

protected:
    void AfterFrame() override;

private:
    void FireCues(int32_t at);
    int32_t scene_ = 0;  // the remembered scene
    bool sceneEndReached_ = false;
    std::array<bool, kDuelCueCount> fired_{};
};

// The scene the position lies in: the first i with T[i] <= position < T[i + 1] - 300, else
// 24 (the last 300 ms of a scene, the end, or no movie).
int32_t GetDuelMovieScene(const CSingleCombatMovieCallback* callback);
int32_t DuelSceneAt(int32_t positionMs);
// Plays from the scene's start (at most the length less 1 ms) and remembers the scene.
void JumpToDuelMovieScene(CSingleCombatMovieCallback* callback, int32_t scene);
// True for a scene other than 4 that is not the remembered one; otherwise true once the
// end of the scene playing has been reached (a frame clock need not hit any exact time).
bool IsDuelMovieSceneDone(int32_t scene, const CSingleCombatMovieCallback* callback);
// position < T[scene + 1] - 300.
bool IsBeforeDuelSceneEnd(const CSingleCombatMovieCallback* callback, int32_t scene);
// Hides the movie and pauses it; shows it again and resumes.
void PauseMovie(CMovieCallback* callback);
void ResumeMovie(CMovieCallback* callback);

}  // namespace movie
