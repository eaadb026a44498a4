// The start confirmation of the new-game set-up: the scenario's start date and title, the
// force the player will rule with its ruler's portrait and name, and the fourteen settings the
// new game will use. Nothing changes here; accepting starts the game, cancelling goes back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/system/SystemRecord.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/Layout.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"

inline constexpr int32_t kConfirmationHelpTopic = 274;
inline constexpr int32_t kConfirmationTitleIndex = 57;
inline constexpr int32_t kConfirmationOrnament = 1270;
inline constexpr int32_t kConfirmationPlateFirst = 1380;
inline constexpr int32_t kConfirmationPlateLast = 1388;

// One settings row: caption, the option and its value texts by value.
struct ConfirmationRow {
    const char* caption;
    SysOption option;
    std::array<const char*, 4> values;
    int valueCount;
};
extern const std::array<ConfirmationRow, kConfirmationRows> kConfirmationRowTable;
// The value text of row `row` for an option value (empty outside its values).
const char* ConfirmationValueText(int row, int32_t value);
// The date line of the loaded scenario's header and the force line of a force id (empty for
// an id outside 0-39, a missing force or a missing ruler).
std::string ConfirmationDateLine();
std::string ConfirmationForceLine(int32_t forceId);

class CStartupConfirmationView : public CView {
public:
    CStartupConfirmationView() = default;
    ~CStartupConfirmationView() override;

    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
               int32_t forceId);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    const std::string& DateLine() const { return dateLine_; }
    const std::string& ForceLine() const { return forceLine_; }
    bool PortraitShown() const { return portraitShown_; }
    CParamView2& Row(int i) { return rows_[static_cast<size_t>(i)]; }
    const std::string& RowValue(int i) const { return rowValues_[static_cast<size_t>(i)]; }

private:
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CImageSprite body_;
    CImageSprite ornament_;
    CImageSprite plate_;
    CImageSprite portrait_;
    CFontSprite date_;
    CFontSprite force_;
    std::array<CParamView2, kConfirmationRows> rows_;
    std::array<std::string, kConfirmationRows> rowValues_;
    CParamView2 heading_;
    std::string dateLine_;
    std::string forceLine_;
    bool portraitShown_ = false;
    bool built_ = false;
};

class CStartupConfirmationDialog : public CStartupBaseDialog {
public:
    CStartupConfirmationDialog();
    ~CStartupConfirmationDialog() override;

    // Stores the two values (the second the player's force, -1 none), then SetUp.
    void SetUpWithValues(const DialogCreateRecord& record, int32_t firstValue, int32_t forceId);
    void Open() override;
    void Close() override;
    bool DetachSprites() override;

    CStartupConfirmationView& View() { return view_; }
    int32_t ForceId() const { return forceId_; }

private:
    CStartupConfirmationView view_;
    bool viewBuilt_ = false;
    int32_t firstValue_ = 0;
    int32_t forceId_ = -1;
    CImageSetHold sets_;
};

// The confirmation as the set-up runs it (1024 x 425, priority 0x50000, id base 0x10000,
// accept and cancel): true when accepted.
// The confirmation's window: 1024 x 425, centred, above the start-up screens.
DialogCreateRecord StartConfirmationRecord();
bool RunStartConfirmation(int32_t forceId);
