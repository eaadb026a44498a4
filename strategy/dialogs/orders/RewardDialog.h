// The reward dialog: the player picks an officer and, in the give mode, treasures of the
// force's store to hand him or, in the take mode, treasures of his to take back; the
// value column previews his abilities, effects, skills and loyalty before and after.
// The runner applies each decided reward after the dialog closed and opens a fresh one
// until the player cancels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/personnel/Reward.h"
#include "strategy/dialogs/orders/OrderDialogParts.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int32_t kRewardDialogWidth = 1024;
inline constexpr int32_t kRewardDialogHeight = 424;
inline constexpr int32_t kRewardDialogScreen = 18;
inline constexpr int32_t kRewardHelpTopic = 496;
inline constexpr int32_t kRewardTimerId = 0x7FFFF;
inline constexpr uint32_t kRewardTimerMs = 80;
inline constexpr int32_t kRewardSkillCount = 20;
// Skill icon n is the view 0x4000 + n.
inline constexpr int32_t kRewardSkillIconId = 0x4000;

class CHoubiCmdDialog final : public CMainCmdDialog {
public:
    enum Mode { kGive = 0, kTake = 1, kNoMode = -1 };
    explicit CHoubiCmdDialog(CGameData& db) : CMainCmdDialog(db) {}
    ~CHoubiCmdDialog() override;

    // The city's force and the officers to reward.
    void Init(int32_t city);
    RewardDecision GetDecision() const { return decision_; }

    void OnEvent(const ViewNotification& n) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;
    void OnDecide() override;
    void Close() override;
    void DestroyStandardButtons() override;
    bool DetachSprites() override;
    // Only the selected mode's item list shows.
    void SetVisible(bool on) override;

    // Inspection.
    int32_t Officer() const { return officer_; }
    int32_t CurrentMode() const { return mode_; }
    CPickStrip& Officers() { return officers_; }
    CPickStrip& Store() { return store_; }
    CPickStrip& Owned() { return owned_; }
    CVexorStrNarButton& ModeButton(int32_t i) { return modes_[static_cast<std::size_t>(i)]; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    const RewardPreview& Preview() const { return preview_; }
    // The colour multiplier of skill icon n now.
    uint32_t SkillColour(int32_t n) const { return skills_[static_cast<std::size_t>(n)].Colour(); }
    // Skill icon n: its marker frame, its name and the skill its balloon describes.
    const CMarkerView& SkillIcon(int32_t n) const { return skills_[static_cast<std::size_t>(n)]; }
    bool SkillPulses(int32_t n) const { return pulsing_[static_cast<std::size_t>(n)]; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    void TakeOfficer(int32_t officer);
    void BuildItemStrips();
    void UpdateModes();
    void ShowMode();
    void RefreshValues();
    void DrawSkills();

    int32_t city_ = -1;
    int32_t force_ = -1;
    int32_t officer_ = -1;
    int32_t mode_ = kNoMode;
    CPickStrip officers_;
    CPickStrip store_;
    CPickStrip owned_;
    std::array<CVexorNarButton, 2> listButtons_{};
    std::array<CVexorStrNarButton, 2> modes_{};
    std::array<CParamView2, 12> panels_{};
    std::array<CMarkerView, kRewardSkillCount> skills_{};
    std::array<bool, kRewardSkillCount> pulsing_{};
    CImageSprite separator_;
    CImageSetHold sets_;
    RewardPreview preview_{};
    RewardDecision decision_{};
    bool built_ = false;
};

// The whole command from the main screen: the dialog again and again, each decided
// reward applied after its dialog closed, until a cancel. Returns the number of rewards
// given.
int32_t RunHoubiCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                          int32_t city);
