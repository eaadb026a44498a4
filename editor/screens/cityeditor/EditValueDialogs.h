// The data editors' value dialogs: a small modal window with a title row, one row per value
// (its caption, a slider and a number field that opens the keypad) and "決定" / "戻る". A
// dialog only holds values: its owner reads them from the working copy of the record before
// it opens and, when the player decides, writes them back there (clamped). "戻る" and a
// right click leave everything as it was.
//
//   CCityEditCityDlg          "都市": troops, defence and public order of a city;
//   CCityEditArmsDlg          "兵器": rams and catapults;
//   CCityEditArmamentDlg      "兵装": the five equipment stocks;
//   CDistrictEditDistrictDlg  "軍団": gold and food of a district.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/details/PanelWidgets.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"

class CCity;
class CDistrict;
class CGameData;

// Control ids from the dialog's own id base.
inline constexpr int32_t kValueDecideId = 5120;
inline constexpr int32_t kValueBackId = 5121;
inline constexpr int32_t kValueSliderId = 5376;
inline constexpr int32_t kValueNumberId = 5632;
inline constexpr int32_t kValueMaxRows = 5;

// One row: the list column whose heading is its caption, and its limits.
struct EditValueRow {
    int32_t column;
    int32_t lower, upper;
};
// A member of the family: its title, rows, size and where the line and the buttons stand.
struct EditValueShape {
    const char* title;
    std::span<const EditValueRow> rows;
    ColumnGetter columns;
    VxPoint size;
    int32_t lineY, buttonsY;
};

class CEditValueDlg : public CStrategyBaseCmdDialog2 {
public:
    explicit CEditValueDlg(const EditValueShape& shape);
    ~CEditValueDlg() override;

    int32_t Rows() const { return static_cast<int32_t>(shape_.rows.size()); }
    int32_t Value(int32_t i) const { return InRow(i) ? values_[static_cast<size_t>(i)] : 0; }
    int32_t Lower(int32_t i) const { return InRow(i) ? lower_[static_cast<size_t>(i)] : 0; }
    int32_t Upper(int32_t i) const { return InRow(i) ? upper_[static_cast<size_t>(i)] : 0; }
    bool HasRecord() const { return hasRecord_; }
    // The caption of a row: the heading of its list column.
    const char* RowCaption(int32_t i) const;
    CSliderView* Slider(int32_t i) const { return InRow(i) ? sliders_[static_cast<size_t>(i)].get() : nullptr; }
    CAbacusInput* Number(int32_t i) const { return InRow(i) ? numbers_[static_cast<size_t>(i)].get() : nullptr; }
    CParamView2* Caption(int32_t i) const { return InRow(i) ? captions_[static_cast<size_t>(i)].get() : nullptr; }
    CParamView2* Title() const { return title_.get(); }
    CVexorStrButton* DecideButton() const { return decide_.get(); }
    CVexorStrButton* BackButton() const { return back_.get(); }

    // Sets up, opens and waits over the sprite owner (null: the system allocator); 1 when
    // "決定" was pressed, 0 when the player backed out.
    int32_t Run(zngl::IMemoryAllocator* allocator);
    // The set-up Run makes: the window's size and ids, no standard buttons (its own "決定"
    // and "戻る" stand in the window).
    void Prepare(zngl::IMemoryAllocator* allocator);

    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;
    // The working values (and a limit that depends on the record) as the owner reads them.
    void SetRow(int32_t i, int32_t value, int32_t upper);
    void SetRow(int32_t i, int32_t value) { SetRow(i, value, Upper(i)); }
    void MarkRecord(bool on) { hasRecord_ = on; }

private:
    bool InRow(int32_t i) const { return i >= 0 && i < Rows(); }
    // Every row's slider and number field from its working value.
    void RefreshRows();
    void TakeSliders();
    void EnterNumber(int32_t i);
    void ReleaseControls();

    EditValueShape shape_;
    bool hasRecord_ = false;
    bool built_ = false;
    bool placing_ = false;
    std::array<int32_t, kValueMaxRows> values_{}, lower_{}, upper_{};
    std::unique_ptr<CParamView2> title_;
    std::array<std::unique_ptr<CParamView2>, kValueMaxRows> captions_;
    std::array<std::unique_ptr<CSliderView>, kValueMaxRows> sliders_;
    std::array<std::unique_ptr<CAbacusInput>, kValueMaxRows> numbers_;
    std::unique_ptr<CVexorStrButton> decide_, back_;
    CImageSprite background_, titleBar_, line_;
};

// Rows: 0 troops, 1 defence, 2 public order.
class CCityEditCityDlg final : public CEditValueDlg {
public:
    explicit CCityEditCityDlg(CGameData& db);
    // Troops, the city's defence (its works' values as one number) and public order; the
    // defence row's upper limit is the city's maximum defence. Null: no record.
    void SetRecord(const CCity* city);

private:
    CGameData& db_;
};

// Rows: 0 rams, 1 catapults.
class CCityEditArmsDlg final : public CEditValueDlg {
public:
    CCityEditArmsDlg();
    void SetRecord(const CCity* city);
};

// Rows: heavy armour, great shields, tiger armour, chariots, repeating crossbows.
class CCityEditArmamentDlg final : public CEditValueDlg {
public:
    CCityEditArmamentDlg();
    void SetRecord(const CCity* city);
};

// Rows: 0 gold, 1 food.
class CDistrictEditDistrictDlg final : public CEditValueDlg {
public:
    CDistrictEditDistrictDlg();
    void SetRecord(const CDistrict* district);
};

// A force's colour as the colour multiplier of the editors' force-colour mark: each of the
// four channels c becomes c x 64 / 255, rounded (a full channel gives the neutral 0x40).
// A force of none (null) leaves the mark neutral.
uint32_t EditorForceTint(const class CForce* force);

// The caption a row shows: the heading of its list column.
const char* EditValueRowCaption(const EditValueShape& shape, int32_t row);
