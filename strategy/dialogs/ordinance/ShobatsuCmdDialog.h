// The punishment dialog: two tabs, the force's prisoners (release or execute) and its
// subordinates (exile or execute), each in an officer picture list with the officer list
// behind the list button; the panels preview the fame level after each action. The
// first button releases or exiles, the third executes, each after its question (and,
// in the ruler's district, the warning about border cities left without officers). The
// runner hands the decision to ExecutePunishment after the dialog has closed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/personnel/Punishment.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

inline constexpr int32_t kShobatsuDialogWidth = 976;
inline constexpr int32_t kShobatsuDialogHeight = 280;
inline constexpr int32_t kShobatsuScreen = 22;
inline constexpr int32_t kShobatsuHelpTopic = 224;
inline constexpr int32_t kShobatsuControlBase = 0x1000;
inline constexpr int32_t kShobatsuStripVisible = 9;

class CShobatsuCmdDialog final : public CCityCmdDialog {
public:
    enum Tab { kPrisoners = 0, kSubordinates = 1 };
    enum Row { kRowTab = 0, kRowCount, kRowExecuted, kRowReleased, kRowFame, kRows };

    explicit CShobatsuCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CShobatsuCmdDialog() override;

    // The city and its force's two candidate lists.
    void Init(int32_t city);
    PunishmentResult GetDecision() const { return result_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnThird() override;
    void DestroyStandardButtons() override;

    // What clicks do, for the gallery and the benchmarks: the tab, and exactly these
    // officers of it selected.
    void ShowTab(int32_t tab);
    void Tick(std::span<const int32_t> officers);

    // Inspection.
    int32_t CurrentTab() const { return tab_; }
    const PunishmentCandidates& Candidates() const { return lists_; }
    const std::vector<int32_t>& Selected() const { return selected_; }
    COfficerStrip& Strip() { return strip_; }
    CVexorNarButton& ListButton() { return listButton_; }
    CVexorStrNarButton& TabButton(int32_t tab) { return tabs_[static_cast<std::size_t>(tab)]; }
    const CParamView2& Panel(int32_t row) const { return panels_[static_cast<std::size_t>(row)]; }
    const PunishmentPreview& Preview() const { return preview_; }
    // The instruction: message 10595 in the selection frame.
    const CImageSprite& Instruction() const { return instruction_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    const std::vector<int32_t>& TabList() const { return tab_ == kPrisoners ? lists_.prisoners : lists_.subordinates; }
    void SwitchTab(int32_t tab);
    // The emptied-city question (10605 or 10598) on the subordinates tab in the ruler's
    // district; true when there is none or the player answered yes.
    bool ConfirmEmptiedCities(int32_t message);
    void Decide(int32_t kind);

    int32_t city_ = -1;
    int32_t tab_ = kPrisoners;
    PunishmentCandidates lists_;
    std::vector<int32_t> selected_;
    PunishmentPreview preview_;
    PunishmentResult result_;
    COfficerStrip strip_;
    CVexorNarButton listButton_;
    std::array<CVexorStrNarButton, 2> tabs_{};
    CGroupButton tabGroup_;
    CImageSprite instruction_;
    std::array<CParamView2, kRows> panels_{};
    CImageSetHold sets_;
    int32_t shownDecideSkin_ = -1;
    bool built_ = false;
};

// The command: the dialog over the city; when decided, ExecutePunishment on its decision
// after the dialog has closed. Returns the result word (1 decided).
int32_t RunShobatsuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                             int32_t city);
