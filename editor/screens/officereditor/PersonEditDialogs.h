// The officer editor's value dialogs: four small modal windows that each hold working
// values for one group of the current officer's numbers. The editor fills one from the
// officer's working record, runs it and, when "決定" ended it, reads the values back and
// writes them (clamped) into its working copy; a dialog never writes a record itself.
//   CPersonEditPersonDlg   voice, bravery, righteousness (radio groups)
//   CPersonEditAbilityDlg  the four ability totals (slider and number field each)
//   CPersonEditPersonalDlg loyalty and stipend, with the district's gold shown
//   CPersonEditLifeDlg     the life span, with the death year it gives
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/RadioButtonView.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CPerson;

// Control ids of the value dialogs (their view id is 0).
inline constexpr int32_t kValueDlgSliderId = 4096;  // + row
inline constexpr int32_t kValueDlgNumberId = 5120;  // + row
inline constexpr int32_t kValueDlgGroupId = 4608;   // + radio group
inline constexpr int32_t kValueDlgDecideId = 4352;
inline constexpr int32_t kValueDlgBackId = 4353;
inline constexpr int32_t kValueDlgPlayId = 4354;
inline constexpr int32_t kValueDlgPriority = 0x5A000;

// The voices that belong to one officer each: voice types 14-44.
struct DedicatedVoice {
    int32_t officer;
    int32_t voice;
};
std::span<const DedicatedVoice> DedicatedVoiceTable();
// The officer's own voice type, -1 when he has none.
int32_t DedicatedVoiceOf(int32_t officer);
// The generic voices 0-13; the choice 14 stands for the officer's own voice.
inline constexpr int32_t kGenericVoices = 14;
inline constexpr int32_t kDedicatedChoice = 14;

// The bravery the event commands set: clamped 0..3 into the record.
void SetPersonBravery(CPerson& officer, int32_t value);

// The family's shared part: the frame, the title bar and separator, the caption panels,
// the rows of slider and number field, "決定" and "戻る".
class CPersonEditValueDlg : public CStrategyBaseCmdDialog2 {
public:
    static constexpr int32_t kMaxRows = 4;
    static constexpr int32_t kMaxPanels = 8;

    explicit CPersonEditValueDlg(zngl::IMemoryAllocator* owner);
    ~CPersonEditValueDlg() override;

    // The officer whose values the dialog starts from (null: none; the values stay 0).
    void SetRecord(CPerson* officer);
    // Set-up, open, the modal wait, close: 1 when "決定" ended it, -1 when the player backed out.
    int32_t Run();
    // The creation record: the dialog's size, centred on the display, view id 0.
    DialogCreateRecord CreateRecord() const;

    int32_t Value(int32_t row) const { return row >= 0 && row < kMaxRows ? values_[static_cast<size_t>(row)] : 0; }
    int32_t Rows() const { return rows_; }
    CSliderView* Slider(int32_t row) const;
    CAbacusInput* NumberField(int32_t row) const;
    CParamView2* Panel(int32_t i) const;
    CVexorStrNarButton* DecideButton() const { return decide_.get(); }
    CVexorStrNarButton* BackButton() const { return back_.get(); }
    virtual VxPoint Size() const = 0;
    // The row's range and slider step.
    virtual void RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const = 0;

    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;
    // The working values from the record (the rows' count set by the member).
    virtual void ReadRecord(const CPerson& officer) = 0;
    virtual const char* Title() const = 0;
    virtual bool HasTitleBar() const { return true; }
    virtual const char* RowCaption(int32_t row) const = 0;
    virtual VxRect DecideRect() const = 0;
    virtual VxRect BackRect() const = 0;
    // The extra controls and the shown-only panels.
    virtual void BuildExtras(CView& /*client*/, int32_t /*priority*/) {}
    // The rows' sliders and fields from the working values, then the derived panels.
    virtual void RefreshRows();
    virtual void RefreshDerived() {}
    virtual bool RowEnabled(int32_t /*row*/) const { return true; }
    virtual void OnOtherClick(int32_t /*id*/) {}
    // A shown-only panel at the rectangle (client coordinates), captioned.
    CParamView2* AddPanel(const VxRect& rect, const char* caption, int32_t valueWidth);
    void ReleaseControls();

    CPerson* officer_ = nullptr;
    zngl::IMemoryAllocator* owner_;
    int32_t rows_ = 0;
    std::array<int32_t, kMaxRows> values_{};
    std::array<std::unique_ptr<CSliderView>, kMaxRows> sliders_;
    std::array<std::unique_ptr<CAbacusInput>, kMaxRows> fields_;
    std::array<std::unique_ptr<CParamView2>, kMaxPanels> panels_;
    int32_t panelCount_ = 0;
    std::unique_ptr<CVexorStrNarButton> decide_;
    std::unique_ptr<CVexorStrNarButton> back_;
    CImageSprite frame_, titleBar_, line_;
    bool built_ = false;
    bool placing_ = false;
};

class CPersonEditPersonDlg final : public CPersonEditValueDlg {
public:
    explicit CPersonEditPersonDlg(zngl::IMemoryAllocator* owner) : CPersonEditValueDlg(owner) {}
    ~CPersonEditPersonDlg() override;
    // 564 x 368 with the officer's own voice, else 35 lower.
    VxPoint Size() const override { return {564, dedicated_ ? 368 : 333}; }
    void RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const override;
    // The chosen voice type: a generic one, or for "専用" the officer's own (0 without one).
    int32_t GetVoice() const;
    int32_t VoiceChoice() const { return values_[0]; }
    int32_t Bravery() const { return values_[1]; }
    int32_t Righteousness() const { return values_[2]; }
    bool HasDedicatedVoice() const { return dedicated_; }
    CRadioButtonView* Group(int32_t i) const { return i >= 0 && i < 3 ? groups_[static_cast<size_t>(i)].get() : nullptr; }
    CVexorStrNarButton* PlayButton() const { return play_.get(); }
    void DestroyStandardButtons() override;

protected:
    void ReadRecord(const CPerson& officer) override;
    const char* Title() const override;
    const char* RowCaption(int32_t row) const override;
    VxRect DecideRect() const override { return {147, dedicated_ ? 316 : 281, 110, 36}; }
    VxRect BackRect() const override { return {307, dedicated_ ? 316 : 281, 110, 36}; }
    void BuildExtras(CView& client, int32_t priority) override;
    void RefreshRows() override;
    void OnOtherClick(int32_t id) override;

private:
    void ReleaseGroups();

    bool dedicated_ = false;
    int32_t officerId_ = -1;
    std::array<std::unique_ptr<CRadioButtonView>, 3> groups_;
    std::unique_ptr<CVexorStrNarButton> play_;
};

class CPersonEditAbilityDlg final : public CPersonEditValueDlg {
public:
    CPersonEditAbilityDlg(zngl::IMemoryAllocator* owner, bool editDataMode)
        : CPersonEditValueDlg(owner), editDataMode_(editDataMode) {}
    VxPoint Size() const override { return {724, 372}; }
    // 1..L: L is 100 from the title, the balance table's ability limit in a game.
    void RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const override;
    int32_t Total() const;

protected:
    void ReadRecord(const CPerson& officer) override;
    const char* Title() const override;
    const char* RowCaption(int32_t row) const override;
    VxRect DecideRect() const override { return {227, 314, 110, 36}; }
    VxRect BackRect() const override { return {387, 314, 110, 36}; }
    void BuildExtras(CView& client, int32_t priority) override;
    void RefreshDerived() override;

private:
    bool editDataMode_;
    CParamView2* total_ = nullptr;
};

class CPersonEditPersonalDlg final : public CPersonEditValueDlg {
public:
    explicit CPersonEditPersonalDlg(zngl::IMemoryAllocator* owner) : CPersonEditValueDlg(owner) {}
    VxPoint Size() const override { return {800, 309}; }
    void RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const override;
    // The rows can be changed: the officer serves a force, is not its ruler and not of his close kin.
    bool Editable() const { return editable_; }
    CParamView2* GoldPanel() const { return gold_; }
    CParamView2* BalancePanel() const { return balance_; }

protected:
    void ReadRecord(const CPerson& officer) override;
    const char* Title() const override;
    const char* RowCaption(int32_t row) const override;
    VxRect DecideRect() const override { return {265, 255, 110, 36}; }
    VxRect BackRect() const override { return {425, 255, 110, 36}; }
    void BuildExtras(CView& client, int32_t priority) override;
    void RefreshDerived() override;
    bool RowEnabled(int32_t) const override { return editable_; }

private:
    bool editable_ = false;
    int32_t stipendNow_ = 0;
    int32_t districtGold_ = 0, districtBalance_ = 0;
    bool holdsGoldPlan_ = false;
    CParamView2 *gold_ = nullptr, *balance_ = nullptr, *plan_ = nullptr;
};

class CPersonEditLifeDlg final : public CPersonEditValueDlg {
public:
    explicit CPersonEditLifeDlg(zngl::IMemoryAllocator* owner) : CPersonEditValueDlg(owner) {}
    VxPoint Size() const override { return {800, 232}; }
    void RowLimits(int32_t row, int32_t& lo, int32_t& hi, int32_t& step) const override;
    int32_t BirthYear() const { return birth_; }
    CParamView2* DeathYearPanel() const { return death_; }

protected:
    void ReadRecord(const CPerson& officer) override;
    const char* Title() const override;
    bool HasTitleBar() const override { return false; }
    const char* RowCaption(int32_t row) const override;
    VxRect DecideRect() const override { return {265, 182, 110, 36}; }
    VxRect BackRect() const override { return {425, 182, 110, 36}; }
    void BuildExtras(CView& client, int32_t priority) override;
    void RefreshDerived() override;

private:
    int32_t birth_ = 0;
    CParamView2 *bornPanel_ = nullptr, *death_ = nullptr;
};

// The balance parameters the dialogs read: the highest ability total in a game and the
// stipend slider's step.
inline constexpr int32_t kAbilityLimitParam = 448;
inline constexpr int32_t kStipendStepParam = 295;
