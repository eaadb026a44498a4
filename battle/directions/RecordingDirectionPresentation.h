// A presentation that shows nothing and keeps every call: the parts a step
// built with their latest poses and redraws, the layers, effects, sounds,
// movies and messages, in order. Tests run a step on a virtual clock and read
// the poses at the times they choose; clicks and running effects are scripted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/directions/DirectionSeams.h"

namespace battle {

class RecordingDirectionPresentation : public IBtlDirectionPresentation {
public:
    struct Part {
        CutInPartDesc desc;
        int32_t w = 0, h = 0;
        CutInPose pose;
        std::vector<CutInRedrawArgs> redraws;
        bool freed = false;
    };

    // --- scripting ----------------------------------------------------------------------
    int32_t width = 1280, height = 720;
    // Sizes of set images by (set << 16 | id); unlisted images are 256 x 128.
    std::map<int32_t, std::pair<int32_t, int32_t>> imageSizes;
    // Units on screen and their screen positions.
    std::map<int32_t, std::pair<int32_t, int32_t>> unitPositions;
    bool anyOnScreen = false;
    // A click waiting to be consumed.
    bool clickPending = false;
    // Effects, sounds and the camera report running while these are true.
    bool effectsRun = false, soundsRun = false, cameraGlides = false, screenEffectsRun = false;
    bool movieOpens = true;
    bool workSurfaceBusy = false;
    // ---- framing and picture steps ----
    // Whether the notice window opens, and whether its close button was used.
    bool noticeOpens = true;
    bool noticeClosed = false;
    bool noticeShown = false;
    bool quitRequested = false;
    // ---- end of framing and picture steps ----
    // Allocation fails for this many builds from now on (-1 never).
    int32_t failBuildsAfter = -1;

    // --- what was asked -----------------------------------------------------------------
    std::vector<std::string> calls;
    std::map<CutInPart, Part> parts;
    int32_t layers = 0;
    int32_t workSurfaceClaims = 0;

    // The calls starting with prefix, in order.
    std::vector<std::string> Of(const std::string& prefix) const;
    const Part* FindPart(CutInPart part) const;
    // Parts built and not yet freed.
    int32_t LiveParts() const;
    void Log(std::string s) { calls.push_back(std::move(s)); }

    // --- the seam -----------------------------------------------------------------------
    void SilenceForStep() override { Log("silence"); }
    void BeginPresentedStep() override { Log("begin"); }
    void SetBattleWindowsInput(bool on) override { Log(on ? "input on" : "input off"); }
    void ResetClickLatch() override { Log("latch"); clickPending = false; }
    bool ConsumeClick() override;
    void UnwindScreenEffects() override { Log("unwind"); }
    void RestoreBattleView(bool windows) override { Log(windows ? "view windows" : "view drag"); }
    void ActivateBattleWindows() override { Log("activate windows"); }
    void StartCameraGlide(int32_t x, int32_t y, int32_t ms) override;
    void ClearCameraLock() override { Log("camera unlock"); }
    void SetZoom(int32_t z) override { Log("zoom " + std::to_string(z)); }
    void PlayBattleSe(int32_t id) override { Log("se " + std::to_string(id)); }
    void PlayOfficerVoice(int32_t unit, int32_t kind) override;
    void PlayUnitEffect(int32_t unit, int32_t effect, bool tinted) override;
    void PlayUnitSe(int32_t unit, int32_t id) override;
    void PlayTacticVoice(int32_t unit) override { Log("tacticVoice " + std::to_string(unit)); }
    // ---- tactic steps ----
    void PreloadTacticVoice(int32_t unit) override { Log("preload tacticVoice " + std::to_string(unit)); }
    // ---- end of tactic steps ----
    bool AnyOnScreen(std::span<const int32_t> units) const override { return anyOnScreen && !units.empty(); }
    void PlayTacticTargetEffects(int32_t unit, std::span<const int32_t> targets) override;
    void HoldUnitMarkerHighlight(int32_t unit) override { Log("highlight " + std::to_string(unit)); }
    void ShowUnitTacticCutIn(int32_t unit) override { Log("cutIn " + std::to_string(unit)); }
    void PostEndOfBattleAdvice() override { Log("advice"); }

    int32_t ScreenWidth() const override { return width; }
    int32_t ScreenHeight() const override { return height; }
    bool UnitScreenPosition(int32_t unit, int32_t& x, int32_t& y) const override;
    void StepFrame() override { Log("frame"); }
    void ShowBattleWindows(bool on) override { Log(on ? "windows on" : "windows off"); }

    void PushCutInLayer() override;
    void PopCutInLayer() override;
    CutInPart BuildCutInPart(const CutInPartDesc& desc) override;
    void CutInPartSize(CutInPart part, int32_t& w, int32_t& h) const override;
    void PlaceCutInPart(CutInPart part, const CutInPose& pose) override;
    void RedrawCutInPart(CutInPart part, const CutInRedrawArgs& args) override;
    void FreeCutInPart(CutInPart part) override;
    bool ClaimWorkSurface() override;
    void ReleaseWorkSurface() override;
    // ---- fate steps ----
    bool CutInImageSize(int32_t set, int32_t id, int32_t& w, int32_t& h) override;
    // ---- end of fate steps ----

    void StartScreenEffect(const ScreenEffectRequest& r) override;
    bool ScreenEffectRunning(int32_t) const override { return screenEffectsRun; }

    bool PlayStepMovie(const StepMovieRequest& r) override;
    void ShowStepMessage(const char* sjis, int32_t len) override;
    void ShowRuleMessage(int32_t id) override { Log("rule message " + std::to_string(id)); }
    bool MessageOpen() const override { return messageOpen_; }
    void CloseStepMessage() override { Log("message closed"); messageOpen_ = false; }

    int32_t PlayEffectAt(int32_t x, int32_t y, int32_t effect, uint32_t colour) override;
    bool EffectPlaying(int32_t handle) const override { return effectsRun && handle != 0; }
    int32_t PlayTrackedSe(int32_t id) override;
    bool SePlaying(int32_t handle) const override { return soundsRun && handle != 0; }
    void PlayMusic(int32_t id) override { Log("music " + std::to_string(id)); }
    void StopMusic() override { Log("music stop"); }

    void SetCameraLock(bool on) override { Log(on ? "camera lock" : "camera unlock"); }
    void SetCameraPosition(int32_t x, int32_t y) override;
    bool CameraGliding() const override { return cameraGlides; }
    void ShowUnitMarkers(bool on) override { Log(on ? "markers on" : "markers off"); }

    // ---- framing and picture steps ----
    void PlayLeaderVoice(int32_t unit, int32_t kind, int32_t portrait) override;
    void FadeOutMusic(int32_t ms) override { Log("music fade " + std::to_string(ms)); }
    void UnwindScreenEffect(int32_t index, int32_t fadeMs) override;
    bool OpenStepNotice(int32_t x, int32_t y, int32_t priority) override;
    bool StepNoticeClosed() const override { return noticeClosed; }
    void CloseStepNotice() override;
    bool QuitRequested() const override { return quitRequested; }
    // ---- end of framing and picture steps ----
    // ---- mechanical steps ----
    // The camera reports standing at the glide's target unless it glides.
    bool CameraAt(int32_t, int32_t) const override { return !cameraGlides; }
    // Battle positions map to screen points by dropping the fraction bits and
    // subtracting the scroll; false while noView is set.
    bool BattlePointToScreen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) const override;
    int32_t StartStepEffect(int32_t kind, int32_t x, int32_t y, bool loop) override;
    void MoveStepEffect(int32_t handle, int32_t x, int32_t y) override;
    void StopStepEffect(int32_t handle) override { Log("effect stop " + std::to_string(handle)); }
    void ShowBattleMessage(int32_t id) override { Log("message " + std::to_string(id)); }
    void ShowAdvice(int32_t id, int32_t rule, const char* address) override;
    int32_t scrollX = 0, scrollY = 0;
    bool noView = false;
    // Effects refused from this kind up (the real screen refuses above 96).
    int32_t refuseEffectsFrom = 97;
    // The address of the last advice (empty: the officers were named).
    std::string lastAddress;
    // ---- end of mechanical steps ----

private:
    CutInPart next_ = 1;
    int32_t nextHandle_ = 1;
    bool messageOpen_ = false;
};

}  // namespace battle
