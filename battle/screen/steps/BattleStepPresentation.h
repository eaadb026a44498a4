// The battle screen's form of the presentation steps' seam: the cut-in parts
// are real sprites on a sprite layer the step pushes over the battle's own,
// each with its own surface (or work surface 1 for a decoded picture), placed
// and redrawn in place as the steps' timelines say; the work-surface claim is
// slot 0 of the frame-surface pool; screen effects are the current sprite
// screen's four; the camera, sounds, effects, windows and click latch go to
// the battle screen and the frame's input. Nothing here writes the battle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/directions/DirectionSeams.h"
#include "battle/screen/steps/CutInPartSprite.h"
#include "battle/screen/steps/FateRedraws.h"
#include "battle/screen/steps/StepRedraws.h"
#include "battle/screen/steps/TacticRedraws.h"
#include "graphics/sprite/Sprite.h"

class CGameData;
class CNoticeWindow;
class CPerson;
class CTactics;
class CVexorSpriteScreen;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
class BattleHarness;
}

namespace battle::screen {

class CBattleScreen;

inline constexpr int32_t kStepPartCapacity = 32;
// Image sets a cut-in may hold at once.
inline constexpr int32_t kStepHeldSetCapacity = 8;
// The officer banner's portrait size.
inline constexpr int32_t kPortraitW = 360, kPortraitH = 512;

// The priorities the parts draw at, unless the part's description gives its own.
inline constexpr int32_t kStepPartPriority = 0x58000;

// One colour word of a pose (bytes A, R, G, B; 255 = x1) as the sprite's
// multiplier (bytes B, G, R, A; 0x40 = x1).
uint32_t PoseColourToMultiplier(uint32_t colour);

// A picture resource's size when a work-picture part gives none.
VxPoint WorkPictureSize(int32_t resourceId);

struct StepPresentationParts {
    CGameData* db = nullptr;
    BattleHarness* harness = nullptr;   // the battle shown (units, scene, view)
    CBattleScreen* screen = nullptr;    // null: no camera, windows or effects
    zngl::IMemoryAllocator* allocator = nullptr;  // null: the default allocator
    int32_t width = 1280, height = 720;
    // One rendered frame (null: the display's DrawFrame when there is a display).
    std::function<void()> frame;
};

// ---- tactic steps ----
// The program's modal movie window for the steps' movies: plays the request
// (forceName: the side's army name, Shift-JIS, empty for a gate) to its end;
// false when it could not be shown. Null: none installed (the steps skip
// their movies with a log line).
using StepMoviePlayer = bool (*)(const StepMovieRequest& request, const std::string& forceName);
// Installs the player; returns the previous one.
StepMoviePlayer SetStepMoviePlayer(StepMoviePlayer player);
// The army name of a side as the movies caption it: the set-up name of the
// army slot of the side's first active unit ("" without one).
std::string SideArmyName(BattleHarness* harness, int32_t side);
// The officer banner's name: drawn in the large font (size 2, 16 x 32 cells) centred both ways
// on a 320 x 64 work surface, which the banner then blends scaled into its 240 x 48 box.
inline constexpr int32_t kPlateNameWorkW = 320, kPlateNameWorkH = 64;
inline constexpr int kPlateNameFont = 2;
void DrawPlateNameWork(CVexorSurface& work, const char* name);
// ---- end of tactic steps ----

class BattleStepPresentation final : public IBtlDirectionPresentation {
public:
    explicit BattleStepPresentation(const StepPresentationParts& parts);
    ~BattleStepPresentation() override;
    BattleStepPresentation(const BattleStepPresentation&) = delete;
    BattleStepPresentation& operator=(const BattleStepPresentation&) = delete;

    // Frees every part, pops every layer it pushed and gives the claim back.
    void ReleaseAll();
    void SetScreenSize(int32_t w, int32_t h) { parts_.width = w, parts_.height = h; }

    // --- the seam -------------------------------------------------------------------------
    // The battle's sound objects stop, sound channels 14 to 65 fade out over 1000 ms.
    void SilenceForStep() override;
    void BeginPresentedStep() override;
    void ResetClickLatch() override;
    bool ConsumeClick() override;
    void RestoreBattleView(bool windows) override;
    void ActivateBattleWindows() override;
    // The battle windows' input, off while a presented step plays.
    void SetBattleWindowsInput(bool on) override;
    void ShowBattleWindows(bool on) override;
    void StartCameraGlide(int32_t x, int32_t y, int32_t ms) override;
    void ClearCameraLock() override { SetCameraLock(false); }
    void SetCameraLock(bool on) override;
    bool CameraGliding() const override;
    bool CameraAt(int32_t x, int32_t y) const override;
    void SetZoom(int32_t zoom) override;
    void PlayBattleSe(int32_t id) override;
    // At the unit's position on the field, in its side's tint when asked.
    void PlayUnitEffect(int32_t unit, int32_t effect, bool tinted) override;
    // At the unit's position, through the battle's sound manager.
    void PlayUnitSe(int32_t unit, int32_t id) override;
    // ---- officer voices ----
    // One of the leader's voice kinds, in the voice of the leader's own face.
    void PlayOfficerVoice(int32_t unit, int32_t kind) override;
    // ---- end of officer voices ----
    bool UnitScreenPosition(int32_t unit, int32_t& x, int32_t& y) const override;
    bool BattlePointToScreen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) const override;
    int32_t StartStepEffect(int32_t kind, int32_t x, int32_t y, bool loop) override;
    int32_t PlayEffectAt(int32_t x, int32_t y, int32_t effect, uint32_t colour) override;
    bool EffectPlaying(int32_t handle) const override;
    void MoveStepEffect(int32_t handle, int32_t x, int32_t y) override;
    void StopStepEffect(int32_t handle) override;
    void ShowBattleMessage(int32_t messageId) override;
    void ShowAdvice(int32_t messageId, int32_t ruleNumber, const char* address) override;

    // The battle screen's size as it stands (a mode change moves it), else the parts'.
    int32_t ScreenWidth() const override;
    int32_t ScreenHeight() const override;
    void StepFrame() override;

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
    bool ScreenEffectRunning(int32_t index) const override;
    void UnwindScreenEffects() override;

    // ---- framing and picture steps ----
    void PlayLeaderVoice(int32_t unit, int32_t kind, int32_t portrait) override;
    void FadeOutMusic(int32_t ms) override;
    void UnwindScreenEffect(int32_t index, int32_t fadeMs) override;
    // The notice window of a poster picture, one at a time.
    bool OpenStepNotice(int32_t x, int32_t y, int32_t priority) override;
    bool StepNoticeClosed() const override;
    void CloseStepNotice() override;
    bool QuitRequested() const override;
    // A battle sound as a tracked object of the scene's sound manager; the
    // handle names the object and its sound (0: none started).
    int32_t PlayTrackedSe(int32_t id) override;
    bool SePlaying(int32_t handle) const override;
    void StopMusic() override;
    // ---- end of framing and picture steps ----
    // ---- small tactic cut-ins ----
    // A brief tactic's small panel, on the battle screen (nothing without one).
    void ShowUnitTacticCutIn(int32_t unit) override;
    // The units' markers hidden while the tactic's target effects play.
    void ShowUnitMarkers(bool shown) override;
    // A unit of the list stands inside the screen (0 < x < W - 1, 0 < y < H - 1).
    bool AnyOnScreen(std::span<const int32_t> units) const override;
    // The leader's tactic line, in the leader's voice.
    void PlayTacticVoice(int32_t unit) override;
    void PreloadTacticVoice(int32_t unit) override;
    // The secret plan's and the gate's movie through the installed player.
    bool PlayStepMovie(const StepMovieRequest& request) override;
    // ---- end of small tactic cut-ins ----

    // --- for tests and the gallery --------------------------------------------------------
    int32_t LiveParts() const;
    int32_t PushedLayers() const { return pushed_; }
    bool HoldsWorkSurface() const { return claimed_; }
    // The sprite of a live part (null for none).
    const CVexorSprite* PartSprite(CutInPart part) const;
    CVexorSurface* PartSurface(CutInPart part) const;
    // The shown parts with their display rectangles (the gallery's regions).
    struct ShownPart {
        CutInPartDesc desc;
        VxRect rect;
    };
    std::vector<ShownPart> ShownParts() const;

private:
    // The leader of an active unit slot (null without one or without its record).
    const CPerson* ShownLeader(int32_t unit) const;
    // ---- small tactic cut-ins ----
    bool LeaderTactic(int32_t unit, const CPerson*& leader, const CTactics*& tactic) const;
    // ---- end of small tactic cut-ins ----
    struct Slot {
        CutInPartSprite sprite;
        CVexorSurface* own = nullptr;      // the part's own surface (null: it shows work surface 1)
        CVexorSurface* source = nullptr;   // what its redraws read
        VxRect sourceRect{};
        CutInPartDesc desc{};
        int32_t w = 0, h = 0;
        uint16_t generation = 0;
        bool live = false;
        // A band whose rows are made at the frame: their maker, the redraw it stands for (to
        // draw it into the surface when the surface must hold it) and whether it does not.
        TacticBandRows bandRows;
        BandWindowRows windowRows;
        CutInRedrawArgs rowsArgs{};
        bool surfaceBehind = false;
    };
    // Draws a redraw into the part's surface, or, for a band drawn 1:1 whose rows can be made
    // at the frame, hands the sprite their maker (madeAtFrame).
    void Redraw(Slot& s, const CutInRedrawArgs& args, bool madeAtFrame);
    // The surface of a part whose rows are made at the frame brought up to date.
    void CatchUpSurface(Slot& s);
    // The run surface the made rows go through (made with the first such band, freed with
    // the last part).
    bool MakeRunSurface();
    void DropRunSurface();
    Slot* Find(CutInPart part);
    const Slot* Find(CutInPart part) const;
    CVexorSpriteScreen* Layer() const;
    zngl::IMemoryAllocator* Allocator() const;
    // Fills the slot's surface from its art; false when nothing could be made.
    bool MakeArt(Slot& s);
    bool MakeOwn(Slot& s, int32_t w, int32_t h);
    void HoldSet(int32_t set);
    void DropSets();
    void FreeSlot(Slot& s);
    // Fills a plate part with the officer's name and his force's.
    void DrawPlateTexts(Slot& s);
    // Draws the unit leader's face into a portrait part; false without one.
    bool DrawPortrait(Slot& s);

    StepPresentationParts parts_;
    std::array<Slot, kStepPartCapacity> slots_;
    std::array<int32_t, kStepHeldSetCapacity> sets_{};
    int32_t heldSets_ = 0;
    int32_t pushed_ = 0;
    // Layers made here when the program has no display (tests without one).
    std::vector<std::unique_ptr<CVexorSpriteScreen>> ownLayers_;
    bool claimed_ = false;
    int32_t claimSlot_ = -1;
    CVexorSurface* run_ = nullptr;
    // ---- framing and picture steps ----
    std::unique_ptr<CNoticeWindow> notice_;
    // ---- end of framing and picture steps ----
};

}  // namespace battle::screen
