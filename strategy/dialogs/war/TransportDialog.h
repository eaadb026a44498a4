// The transport command's dialogs: the destination list and CYusouCmdDialog, in which
// the player chooses the officer who carries the goods, whether he stays in the
// destination ("入城") or comes back ("帰還"), and the eight amounts (troops, then the
// seven city goods); and CYusouBusshiCmdDialog, the detailed amount editor behind
// "一括入力" (eight sliders and number entries up to the source's stocks). Everything the
// dialogs show and allow comes from the transport logic (PreviewTransport and its
// neighbours); the game changes only through ExecuteTransportCommand after a decide.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "strategy/commands/facilities/Transport.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int32_t kTransportDialogWidth = 1024;
inline constexpr int32_t kTransportDialogHeight = 424;
inline constexpr int32_t kTransportDialogScreen = 7;
inline constexpr int32_t kTransportHelpTopic = 542;
inline constexpr int32_t kTransportDestinationListCode = 7;
inline constexpr int32_t kTransportCityListKind = 28;
inline constexpr int32_t kTransportCommandRow = 26;
inline constexpr int32_t kGoodsDialogWidth = 1024;
inline constexpr int32_t kGoodsDialogHeight = 434;
inline constexpr int32_t kGoodsDialogScreen = 150;
inline constexpr int32_t kGoodsCount = 8;

// The dialogs' own controls, from their first control id.
enum TransportControl : int32_t {
    kTransportReturn = 1,   // "帰還"
    kTransportEnter = 2,    // "入城"
    kTransportBulk = 3,     // "一括入力"
    kTransportAllMin = 4,   // "全最小"
    kTransportAllMax = 5,   // "全最大"
    kTransportList = 6,     // the officer list
    kTransportInput0 = 16,  // the eight number fields, troops first
};

// What the transport dialog hands the goods dialog and takes back.
struct TransportGoodsRecord {
    int32_t source = -1;
    int32_t destination = -1;
    int32_t food = 0;  // the source district's food
    TransportAmounts stocks{};
    TransportAmounts chosen{};
};

class CYusouCmdDialog final : public CCityCmdDialog {
public:
    explicit CYusouCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CYusouCmdDialog() override;

    // The command with source and destination set; the officer is chosen here. The
    // candidates are the source's officers free for a command (all of them, up to 1500).
    void SetCommand(const TransportCommand& command);
    // The decided record (officer, amounts, turns, food cost, enter flag).
    TransportCommand GetCommand() const { return command_; }
    TransportCommand GetDecision() const { return command_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // The goods editor's record and its return.
    TransportGoodsRecord GoodsRecord() const;
    void TakeGoods(const TransportGoodsRecord& goods);
    // Recomputes the limits, texts and buttons from the command as it stands.
    void Refresh() override;

    // Inspection.
    const TransportCommand& Command() const { return command_; }
    const TransportPreview& Preview() const { return preview_; }
    COfficerStrip& Strip() { return strip_; }
    CVexorMarkerNarButton& ReturnButton() { return modes_[0]; }
    CVexorMarkerNarButton& EnterButton() { return modes_[1]; }
    CVexorStrNarButton& TextButton(int32_t i) { return texts_[static_cast<std::size_t>(i)]; }
    CAbacusInput& Input(int32_t i) { return inputs_[static_cast<std::size_t>(i)]; }
    CVexorNarButton& ListButton() { return listButton_; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    const std::string& PanelValue(int32_t i) const { return panelValues_[static_cast<std::size_t>(i)]; }
    const std::string& SourceLabel(int32_t i) const { return labelTexts_[static_cast<std::size_t>(i)]; }
    const std::string& DestinationLabel(int32_t i) const { return labelTexts_[static_cast<std::size_t>(kGoodsCount + i)]; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }

private:
    void SetPanelValue(int32_t panel, const std::string& text);
    void SetLabel(int32_t label, int32_t value);
    void SetMode(bool enter);

    TransportCommand command_{};
    TransportPreview preview_{};
    COfficerStrip strip_;
    std::array<CVexorMarkerNarButton, 2> modes_{};
    std::array<CVexorStrNarButton, 3> texts_{};
    CVexorNarButton listButton_;
    std::array<CParamView2, 21> panels_{};
    std::array<std::string, 21> panelValues_{};
    std::array<CAbacusInput, kGoodsCount> inputs_{};
    std::array<CImageSprite, 2 * kGoodsCount> labels_{};
    std::array<std::string, 2 * kGoodsCount> labelTexts_{};
    CImageSetHold sets_;
    bool built_ = false;
};

class CYusouBusshiCmdDialog final : public CCityCmdDialog {
public:
    explicit CYusouBusshiCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CYusouBusshiCmdDialog() override;

    void SetGoods(const TransportGoodsRecord& goods);
    // The record with the amounts as the player left them; always 1.
    int32_t GetGoods(TransportGoodsRecord& out) const {
        out = goods_;
        return 1;
    }
    TransportGoodsRecord GetDecision() const { return goods_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;
    void Refresh() override;

    // Inspection.
    const TransportAmounts& Chosen() const { return chosen_; }
    CSliderView& Slider(int32_t i) { return sliders_[static_cast<std::size_t>(i)]; }
    CAbacusInput& Input(int32_t i) { return inputs_[static_cast<std::size_t>(i)]; }
    CVexorStrNarButton& AllMin() { return all_[0]; }
    CVexorStrNarButton& AllMax() { return all_[1]; }
    const std::string& PanelValue(int32_t i) const { return panelValues_[static_cast<std::size_t>(i)]; }
    // The control id of slider i (0-7).
    int32_t SliderId(int32_t i) const;

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }

private:
    void SetPanelValue(int32_t panel, const std::string& text);
    void Refresh(bool sliders);

    TransportGoodsRecord goods_{};
    TransportAmounts received_{};
    TransportAmounts stocks_{};
    TransportAmounts chosen_{};
    std::array<CParamView2, 15> panels_{};
    std::array<std::string, 15> panelValues_{};
    std::array<CSliderView, kGoodsCount> sliders_{};
    std::array<CAbacusInput, kGoodsCount> inputs_{};
    std::array<CVexorStrNarButton, 2> all_{};
    CImageSetHold sets_;
    bool built_ = false;
};

// The goods dialog over the transport dialog: hides it, runs the editor and, when the
// player decides, hands the amounts back and refreshes it; shows it again on every way out.
void RunYusouBusshiCmdDialog(CYusouCmdDialog& transport);

// The whole command: the destination list (fewest transport turns first), the dialog on
// the chosen city, and ExecuteTransportCommand when decided. A cancelled dialog returns
// to the list, a cancelled list ends the command. Returns 1 when a transport was sent.
int32_t RunYusouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                          int32_t source);

// The main screen's transport row runs RunYusouCmdDialog.
void InstallTransportCommand();
void RemoveTransportCommand();
