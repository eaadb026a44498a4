// CBattekiVoiceSelectDlg: the voice choice of a promoted talent's naming page. Fourteen choices
// with the names of the generic voice types, "再生" to hear the chosen one, "決定" to give it to
// the officer and "戻る" to leave his voice as it was. The voices of particular officers (types
// 14 to 44) are not offered.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "editor/screens/officerpages/OfficerPageParts.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/inputs/RadioButtonView.h"
#include "ui/inputs/ValuePanel.h"

class CGameData;

// Where each generic voice type's choice stands in the dialog.
struct VoiceChoicePlace {
    int32_t type;
    VxPoint at;
};
inline constexpr std::array<VoiceChoicePlace, 14> kVoiceChoicePlaces{{
    {0, {97, 79}},  {1, {207, 79}},  {2, {317, 79}},  {3, {427, 79}},  {4, {97, 103}},  {5, {207, 103}}, {6, {317, 103}},
    {7, {427, 103}}, {8, {97, 127}}, {9, {207, 127}}, {10, {97, 159}}, {11, {207, 159}}, {12, {317, 159}}, {13, {427, 159}},
}};

class CBattekiVoiceSelectDlg final : public CStrategyBaseCmdDialog2 {
public:
    static constexpr VxPoint kSize{564, 308};
    static constexpr int32_t kIdBase = 4112;

    CBattekiVoiceSelectDlg(CGameData& db, int32_t officer);
    ~CBattekiVoiceSelectDlg() override;

    int32_t Chosen() const { return chosen_; }
    CRadioButtonView& Choices() { return choices_; }
    CParamView2& Caption() { return caption_; }
    CVexorStrNarButton* DecideButton() { return decide_.get(); }
    CVexorStrNarButton* BackButton() { return back_.get(); }
    CVexorStrNarButton* PlayButton() { return play_.get(); }

    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    void ReleaseControls();

    CGameData& db_;
    int32_t officer_;
    CParamView2 caption_;
    officerpages::PageBackdrop backdrop_;
    std::unique_ptr<CVexorStrNarButton> decide_;
    std::unique_ptr<CVexorStrNarButton> back_;
    std::unique_ptr<CVexorStrNarButton> play_;
    CRadioButtonView choices_;
    officerpages::PageButtonSets buttonSets_;
    int32_t chosen_ = 0;
    bool built_ = false;
};

// The dialog's creation record: the allocator for both, view id 0x7FFF, priority 0x50100, the
// dialog's size, its control ids from 4112.
DialogCreateRecord VoiceSelectDialogRecord(zngl::IMemoryAllocator* allocator);
// Runs the choice modally over the officer; 1 when a voice was decided, 0 when left.
int32_t RunVoiceSelectDialog(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator = nullptr);
