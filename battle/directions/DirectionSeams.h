// The two seams of the presentation steps. IBtlDirectionTarget is everything
// a step may read or change of the battle (units, tactics, secret plans, the
// progress flags, the frame time); IBtlDirectionPresentation is what a step
// shows or plays (sounds, voices, effects, window input, the click latch, the
// camera lock). Steps never reach the battle any other way, so a recording
// target and a headless presentation run them without a battle.
#pragma once

#include <cstdint>
#include <span>

#include "battle/directions/CutInParts.h"

namespace battle {

// Progress flag bits the steps set and clear.
inline constexpr uint64_t kProgressOpening = 0x1;
inline constexpr uint64_t kProgressTacticPending = 0x20;
inline constexpr uint64_t kProgressWin = 0x1000;
inline constexpr uint64_t kProgressLose = 0x2000;
inline constexpr uint64_t kProgressDraw = 0x4000;
inline constexpr uint64_t kProgressOver = 0x8000;

// Unit flags the leader steps set once the unit is out.
inline constexpr uint32_t kStepFlagCaptured = 0x80;
inline constexpr uint32_t kStepFlagKilled = 0x100;
inline constexpr uint32_t kStepFlagRetreated = 0x200;

// ---- framing steps ----
// No portrait (face) id, no side.
inline constexpr int32_t kNoPortrait = -1;
inline constexpr int32_t kNoSide = -1;
// ---- end of framing steps ----

// The two values of a tactic record the tactic step reads.
struct TacticFacts {
    int32_t id = -1;    // the record's id (28 is the hiding tactic)
    int32_t cost = 0;   // gauge points
    // ---- tactic steps ----
    int32_t category = -1;  // the cut-in's picture and target effects (0..9 used; -1 none)
    // ---- end of tactic steps ----
};

class IBtlDirectionTarget {
public:
    virtual ~IBtlDirectionTarget() = default;

    // --- the scene --------------------------------------------------------------------
    // Resolved without presentation: steps apply at once.
    virtual bool IsQuick() const = 0;
    // 0 an ordinary battle; clicks skip steps only there.
    virtual int32_t BattleKind() const = 0;
    virtual uint64_t ProgressFlags() const = 0;
    // flags = (flags & ~clear) | set.
    virtual void ChangeProgressFlags(uint64_t set, uint64_t clear) = 0;
    // Time spent in presentation is not counted as battle time.
    virtual void ResetBattleFrameTime() = 0;
    // Every unit's contacts and status again (may post further requests).
    virtual void RefreshUnitStates() = 0;

    // --- units (slots 0..31; any other id is no unit) ---------------------------------
    virtual bool IsUnitActive(int32_t unit) const = 0;
    virtual bool IsPlayerControlledUnit(int32_t unit) const = 0;
    virtual int32_t TroopKind(int32_t unit) const = 0;
    // Out of combat towards the side's base point, without a wait.
    virtual void WithdrawUnit(int32_t unit) = 0;
    virtual void SetUnitFlags(int32_t unit, uint32_t flags) = 0;
    // The siege kinds turn into the unit's second troop kind.
    virtual void RoutUnit(int32_t unit) = 0;
    // ---- framing steps ----
    // The face id of the unit's leader, -1 without a leader record.
    virtual int32_t UnitLeaderPortrait(int32_t /*unit*/) const { return kNoPortrait; }
    // 0 attackers, 1 defenders; kNoSide for no unit.
    virtual int32_t UnitSide(int32_t /*unit*/) const { return kNoSide; }
    // ---- end of framing steps ----

    // --- tactics ----------------------------------------------------------------------
    // False when the unit's leader has no tactic record.
    virtual bool UnitTactic(int32_t unit, TacticFacts& out) const = 0;
    virtual void CollectTacticTargets(int32_t unit) = 0;
    virtual bool CanUseTactic(int32_t unit) const = 0;
    // The unit's target list in order, at most out.size() of them; the count written.
    virtual int32_t TacticTargets(int32_t unit, std::span<int32_t> out) const = 0;
    virtual void EndTacticKind28Effects(int32_t unit) = 0;
    virtual void ApplyTacticEffect(int32_t target, int32_t user) = 0;
    virtual int32_t ArmyOf(int32_t unit) const = 0;
    // gauge := max(0, gauge - cost).
    virtual void SpendTacticGauge(int32_t army, int32_t cost) = 0;
    // One more use in the battle statistics of the unit's slot.
    virtual void CountTacticUse(int32_t unit) = 0;

    // --- secret plans -----------------------------------------------------------------
    virtual bool PlanUsed(int32_t side) const = 0;
    virtual int32_t ActivePlan(int32_t side) const = 0;
    virtual int32_t SideUnitCount(int32_t side) const = 0;
    virtual int32_t SideUnit(int32_t side, int32_t i) const = 0;
    // The unit's set-up entry counts towards the side's plan strength.
    virtual bool UnitContributes(int32_t unit) const = 0;
    virtual int32_t GetEffectiveStat3(int32_t unit) const = 0;
    // The side's commander officer id, -1 none.
    virtual int32_t SideCommander(int32_t side) const = 0;
    // False when the officer has no record.
    virtual bool OfficerFacts(int32_t officer, bool& hasSkill18, int32_t& intelligence) const = 0;
    // False when the plan has no record.
    virtual bool PlanBaseStrength(int32_t plan, int32_t& base) const = 0;
    virtual int32_t Param(int32_t index) const = 0;
    virtual void ActivateSecretPlan(int32_t side, int32_t strength) = 0;

    // ---- fate steps ----
    // Whether side 0 or 1 is played from this machine.
    virtual bool IsPlayerSide(int32_t /*side*/) const { return false; }
    // ---- end of fate steps ----
    // ---- mechanical steps ----
    // The 20-byte set-up name of the player's entry (not terminated when 20
    // bytes long); false without one.
    virtual bool PlayerEntryName(char (&out)[20]) const { (void)out; return false; }
    // ---- end of mechanical steps ----
};

class IBtlDirectionPresentation {
public:
    virtual ~IBtlDirectionPresentation() = default;
    // Before a step starts: the battle's sound objects stop, the upper sound channels fade.
    virtual void SilenceForStep() {}
    // A presented step begins: pointer drags and pop-ups end.
    virtual void BeginPresentedStep() {}
    virtual void SetBattleWindowsInput(bool) {}
    virtual void ResetClickLatch() {}
    // True once for a completed click.
    virtual bool ConsumeClick() { return false; }
    // Each screen effect of the current sprite screen one nesting level back.
    virtual void UnwindScreenEffects() {}
    // windows: the battle windows come back too (outcome steps keep them hidden).
    virtual void RestoreBattleView(bool) {}
    virtual void ActivateBattleWindows() {}
    virtual void StartCameraGlide(int32_t, int32_t, int32_t) {}
    virtual void ClearCameraLock() {}
    virtual void SetZoom(int32_t) {}
    virtual void PlayBattleSe(int32_t) {}
    virtual void PlayOfficerVoice(int32_t /*unit*/, int32_t /*kind*/) {}
    // An effect animation over the unit, tinted with its side's colour when asked.
    virtual void PlayUnitEffect(int32_t /*unit*/, int32_t /*effect*/, bool /*tinted*/) {}
    virtual void PlayUnitSe(int32_t /*unit*/, int32_t /*sound*/) {}
    virtual void PlayTacticVoice(int32_t) {}
    // Whether a target of the list stands on the screen.
    virtual bool AnyOnScreen(std::span<const int32_t>) const { return false; }
    virtual void PlayTacticTargetEffects(int32_t, std::span<const int32_t>) {}
    virtual void HoldUnitMarkerHighlight(int32_t) {}
    virtual void ShowUnitTacticCutIn(int32_t) {}
    // The end-of-battle advice behind an end reason (nothing without advice).
    virtual void PostEndOfBattleAdvice() {}
    // ---- framing steps ----
    // One of the leader's voice kinds, its voice set chosen with the portrait id.
    virtual void PlayLeaderVoice(int32_t /*unit*/, int32_t /*kind*/, int32_t /*portrait*/) {}
    // The music fades out over ms (0: it stops at once).
    virtual void FadeOutMusic(int32_t /*ms*/) { StopMusic(); }
    // ---- end of framing steps ----

    // --- the screen ---------------------------------------------------------------------
    virtual int32_t ScreenWidth() const { return 1280; }
    virtual int32_t ScreenHeight() const { return 720; }
    // The unit's map position minus the view's scroll; false for no unit.
    virtual bool UnitScreenPosition(int32_t /*unit*/, int32_t& /*x*/, int32_t& /*y*/) const { return false; }
    // One rendered frame while a step builds what it shows.
    virtual void StepFrame() {}
    virtual void ShowBattleWindows(bool) {}

    // --- full-screen cut-ins ------------------------------------------------------------
    // A sprite layer of the step's own over the battle's sprites.
    virtual void PushCutInLayer() {}
    virtual void PopCutInLayer() {}
    // Built hidden; kNoCutInPart when it could not be (missing art is logged
    // and gives a plain stand-in, so only a failed allocation returns none).
    virtual CutInPart BuildCutInPart(const CutInPartDesc&) { return kNoCutInPart; }
    // The part's own size (0 x 0 for none).
    virtual void CutInPartSize(CutInPart, int32_t& w, int32_t& h) const { w = h = 0; }
    virtual void PlaceCutInPart(CutInPart, const CutInPose&) {}
    virtual void RedrawCutInPart(CutInPart, const CutInRedrawArgs&) {}
    virtual void FreeCutInPart(CutInPart) {}
    // Work surface 1 of the frame-surface pool, held from a cut-in's build to
    // its closing; false while another holder has it.
    virtual bool ClaimWorkSurface() { return true; }
    virtual void ReleaseWorkSurface() {}
    // ---- fate steps ----
    // The size of image `id` of image set `set` (false, 0 x 0, when it is not there).
    // The set is held from then on like the sets of the parts (until the last part goes).
    virtual bool CutInImageSize(int32_t /*set*/, int32_t /*id*/, int32_t& w, int32_t& h) {
        w = h = 0;
        return false;
    }
    // ---- end of fate steps ----

    // --- screen effects -----------------------------------------------------------------
    virtual void StartScreenEffect(const ScreenEffectRequest&) {}
    virtual bool ScreenEffectRunning(int32_t /*index*/) const { return false; }
    // ---- picture steps ----
    // One screen effect one nesting level back, fading over fadeMs when it reaches zero.
    virtual void UnwindScreenEffect(int32_t /*index*/, int32_t /*fadeMs*/) {}
    // ---- end of picture steps ----

    // --- modal windows, messages --------------------------------------------------------
    // Plays to its end; false when the movie could not be opened (logged).
    virtual bool PlayStepMovie(const StepMovieRequest&) { return false; }
    // Text is Shift-JIS.
    virtual void ShowStepMessage(const char* /*sjis*/, int32_t /*len*/) {}
    virtual void ShowRuleMessage(int32_t /*messageId*/) {}
    virtual bool MessageOpen() const { return false; }
    virtual void CloseStepMessage() {}
    // ---- picture steps ----
    // The notice window with its close button at (x, y); false when none could
    // be opened. Without a window there is nothing to wait on: the default
    // reports its notice closed at once.
    virtual bool OpenStepNotice(int32_t /*x*/, int32_t /*y*/, int32_t /*priority*/) { return true; }
    virtual bool StepNoticeClosed() const { return true; }
    virtual void CloseStepNotice() {}
    // The program is asked to quit: waits on the player end.
    virtual bool QuitRequested() const { return false; }
    // ---- end of picture steps ----

    // --- effects and sounds at screen points -------------------------------------------
    // A handle for the playing animation, 0 when none started.
    virtual int32_t PlayEffectAt(int32_t /*x*/, int32_t /*y*/, int32_t /*effect*/, uint32_t /*colour*/) { return 0; }
    virtual bool EffectPlaying(int32_t /*handle*/) const { return false; }
    virtual int32_t PlayTrackedSe(int32_t /*id*/) { return 0; }
    virtual bool SePlaying(int32_t /*handle*/) const { return false; }
    virtual void PlayMusic(int32_t /*id*/) {}
    virtual void StopMusic() {}

    // --- the camera ---------------------------------------------------------------------
    virtual void SetCameraLock(bool) {}
    virtual void SetCameraPosition(int32_t /*x*/, int32_t /*y*/) {}
    virtual bool CameraGliding() const { return false; }
    // Markers and status icons over the units, hidden while target effects play.
    virtual void ShowUnitMarkers(bool) {}
    // ---- tactic steps ----
    // The leader's tactic line made ready before the cut-in plays it.
    virtual void PreloadTacticVoice(int32_t /*unit*/) {}
    // ---- end of tactic steps ----

    // ---- mechanical steps ----
    // Whether the camera stands exactly at the point (map pixels) a glide was asked to.
    virtual bool CameraAt(int32_t /*x*/, int32_t /*y*/) const { return true; }
    // A battle position (10 fraction bits) as a screen point at height level 3; false without a view.
    virtual bool BattlePointToScreen(int32_t /*x*/, int32_t /*y*/, int32_t& /*sx*/, int32_t& /*sy*/) const { return false; }
    // An effect animation of a kind 0..96 at a screen point: a handle, 0 when
    // refused (quick, no screen, another kind); moved and stopped by its handle.
    virtual int32_t StartStepEffect(int32_t /*kind*/, int32_t /*x*/, int32_t /*y*/, bool /*loop*/) { return 0; }
    virtual void MoveStepEffect(int32_t /*handle*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual void StopStepEffect(int32_t /*handle*/) {}
    // The message of the id in the message window; returns once it is closed
    // (or the program is asked to quit). The modal stack is left as it was.
    virtual void ShowBattleMessage(int32_t /*messageId*/) {}
    // An advisor's remark: the message of the id said through the rule-message
    // window in the rule number's way. address (Shift-JIS) fills the first tag;
    // null names the advisor and the advised officer instead. Modal as above.
    virtual void ShowAdvice(int32_t /*messageId*/, int32_t /*ruleNumber*/, const char* /*address*/) {}
    // ---- end of mechanical steps ----
};

// Shows and plays nothing: the queue of a battle without a screen.
class HeadlessDirectionPresentation final : public IBtlDirectionPresentation {};

}  // namespace battle
