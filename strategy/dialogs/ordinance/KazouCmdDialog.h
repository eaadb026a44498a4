// The stipend raise dialog: the player ticks officers of his force in a picture list
// (or in the officer list behind the list button), sees what the raises cost each of
// his districts against their monthly gold balance, and switches the automatic raise
// on or off. The runner applies each decision with ApplyStipendRaise after the dialog
// has closed and opens it again until the player cancels. At the month end the same
// dialog picks the lagging officers the month end raises (CWindowMonthEndChoices).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/personnel/StipendRaise.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/MonthEndChoices.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int32_t kKazouDialogWidth = 1024;
inline constexpr int32_t kKazouDialogHeight = 420;
inline constexpr int32_t kKazouScreen = 17;
inline constexpr int32_t kKazouHelpTopic = 55;
inline constexpr int32_t kKazouStripVisible = 9;

class CKazouCmdDialog final : public CCityCmdDialog {
public:
    explicit CKazouCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CKazouCmdDialog() override;

    // The command's candidates over the player force's districts.
    void Init(int32_t district);
    // The month end's candidates (ids naming no officer are left out).
    void InitForMonthEnd(int32_t district, std::span<const int32_t> officers);
    StipendRaiseDecision GetDecision() const { return decision_; }

    // Each opening lists the candidates afresh: enabled flags follow the stipends,
    // nothing is selected, the toggle shows the stored option.
    void Open() override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // What a click does, for the gallery and the benchmarks: ticks exactly these officers
    // (the enabled ones), and switches the toggle (switching on ticks the lagging).
    void Tick(std::span<const int32_t> officers);
    void SwitchToggle(bool on);

    // Inspection.
    const StipendRaiseState& State() const { return state_; }
    COfficerStrip& Strip() { return strip_; }
    CVexorNarButton& ListButton() { return listButton_; }
    CVexorNarButton& Toggle() { return toggle_; }
    const CParamView2& ChosenPanel() const { return chosen_; }
    const CParamView2& CostPanel() const { return cost_; }
    const CParamView2& CaptionBar() const { return caption_; }
    const CParamView2& HeadingPanel() const { return heading_; }
    // The district table's rows as drawn: viceroy, balance now, balance after.
    struct TableRow {
        std::string viceroy;
        int64_t now = 0;
        int64_t after = 0;
    };
    const std::vector<TableRow>& TableRows() const { return rows_; }
    const CImageSprite& Table() const { return table_; }
    // The separator between the settings and the picture list.
    const CImageSprite& Divider() const { return divider_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    // The state's list (sorted, enabled flags) into the strip, nothing selected.
    void FillStrip();
    // The strip's ticks into the state.
    void ReadStrip();
    // The picture list over the strip's rows, made again.
    void BuildStrip();
    void DrawTable();

    StipendRaiseState state_;
    StipendRaiseDecision decision_;
    COfficerStrip strip_;
    CVexorNarButton listButton_;
    CVexorNarButton toggle_;
    CParamView2 caption_;
    CParamView2 chosen_;
    CParamView2 cost_;
    CParamView2 heading_;
    CImageSprite table_;
    CImageSprite divider_;
    std::vector<TableRow> rows_;
    std::array<int64_t, kStipendRaiseDistricts> balances_{};
    std::array<int32_t, kStipendRaiseDistricts> drawnCosts_{};
    bool balancesRead_ = false;
    bool tableDrawn_ = false;
    CImageSetHold sets_;
    bool built_ = false;
};

// The command: the dialog over the district of the city (nothing for a city or district
// that does not exist), looping while the player decides; each decision is applied with
// ApplyStipendRaise before the dialog opens again. Returns the number of decisions.
int32_t RunKazouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, int32_t city,
                          zngl::IMemoryAllocator* spriteAllocator);

// The bytes of the month end picker's own block: the dialog's views, its framed
// surfaces and the picture strip's buttons with room for them to be drawn again.
inline constexpr std::size_t kStipendMonthEndBlockBytes = 8u << 20;

// The month end's picker: the dialog in month-end mode, once, in a block of its
// own; the ticked officers come back (none on cancel or close). Its decide stores the
// toggle as the command does.
class CWindowMonthEndChoices final : public IMonthEndChoices {
public:
    explicit CWindowMonthEndChoices(CGameData& db) : db_(db) {}
    std::vector<int32_t> ChooseStipendRaises(std::span<const int32_t> candidates, int32_t district) override;

private:
    CGameData& db_;
};
