/*
 * Puts the movie player behind the duel window's movie interface. OpenProgramDuelMovie checks the
 * request, sets the voice hooks and hands out an object only after its Start succeeded, so the
 * scene and pause methods work on a callback that is known to exist.
 */
#include "app/ProgramDuelMovie.h"

#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/system/Settings.h"
#include "rules/officers/OfficerVoice.h"
#include "startup/movie/DuelMovieCallback.h"
#include "startup/movie/MoviePlayer.h"

namespace {

// The fighters' lines the movie cues: each his own duel voice of the cue's kind (the
// line against his partner included).
void SayDuelVoice(int32_t officer, int32_t kind) {
    // Valid officer numbers are 0 to 1499; the check also keeps a negative number from turning
    // into a huge one in the unsigned cast.
    if (officer < 0 || officer >= 1500) return;
    if (const CPerson* p = GetGameData().GetPersonElement().GetPerson(static_cast<uint32_t>(officer)))
        PlayOfficerDuelVoice(p, kind, p->Get(PersonField::face));
}
void SayDuelKindVoice(int32_t officer, int32_t, int32_t kind) { SayDuelVoice(officer, kind); }

class CProgramDuelMovie final : public battle::screen::IDuelMovie {
public:
    bool Start(const battle::screen::DuelMovieRequest& r) {
        movie::MovieParams p;
        p.x = r.area.x;
        p.y = r.area.y;
        p.width = r.area.w;
        p.height = r.area.h;
        p.movieIndex = r.movieIndex;
        for (std::size_t i = 0; i < 2; ++i) {
            p.fighters[i] = r.fighters[i];
            p.partners[i] = r.partners[i];
        }
        player_.Init(p);
        if (!player_.Start()) return false;
        // The cast gives null when the player's callback is of another type, and Start then
        // reports failure although the player itself has started.
        callback_ = dynamic_cast<movie::CSingleCombatMovieCallback*>(player_.Callback());
        return callback_ != nullptr;
    }
    void PlayScene(int32_t scene) override { movie::JumpToDuelMovieScene(callback_, scene); }
    // A finished player counts as done for every scene, so a caller waiting on a scene is released
    // when the movie ends.
    bool SceneDone(int32_t scene) override { return player_.IsFinished() || movie::IsDuelMovieSceneDone(scene, callback_); }
    void Pause() override { movie::PauseMovie(callback_); }
    void Resume() override { movie::ResumeMovie(callback_); }

private:
    movie::CMoviePlayer player_;
    // Taken from player_ and not deleted here.
    movie::CSingleCombatMovieCallback* callback_ = nullptr;
};

}  // namespace

std::unique_ptr<battle::screen::IDuelMovie> OpenProgramDuelMovie(const battle::screen::DuelMovieRequest& request) {
    if (!IsMovieEnabled()) return nullptr;
    if (request.movieIndex < movie::kMovieDuelFirst || request.movieIndex > movie::kMovieDuelLast) return nullptr;
    movie::DuelMovieHooks hooks;
    hooks.officerDuelVoice = &SayDuelVoice;
    hooks.duelKindVoice = &SayDuelKindVoice;
    movie::SetDuelMovieHooks(hooks);
    auto m = std::make_unique<CProgramDuelMovie>();
    if (!m->Start(request)) return nullptr;
    return m;
}
