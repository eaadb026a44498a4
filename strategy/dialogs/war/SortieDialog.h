// The sortie and punitive-expedition dialogs: the player composes an army of up to six
// units (officer, troop type, troops), the reserve, the strategist and the
// reinforcement city on a prepared order. The numbers and the rules of every input
// come from SortieNumbers; the dialog writes only its own working copy of the order
// and hands it out on decide. The main screen's runners launch the order through
// LaunchSortie / LaunchPunitiveExpedition after the dialog has closed; the war phases
// open the same dialogs through the windowed IWarSortieChoices.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/RecordHooks.h"
#include "graphics/resources/ImageSet.h"
#include "lists/ListReferences.h"
#include "strategy/commands/sortie/SortieNumbers.h"
#include "strategy/commands/sortie/WarSorties.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/ListSelection.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/PullDown.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int32_t kSortieDialogWidth = 1024;
inline constexpr int32_t kSortieDialogHeight = 426;
inline constexpr int32_t kSortieDialogScreen = 4;
inline constexpr int32_t kPunitiveDialogScreen = 146;
inline constexpr int32_t kPunitiveHelpTopic = 373;
inline constexpr int32_t kSortieTargetListCode = 4;
inline constexpr int32_t kSortieTargetListKind = 28;
inline constexpr int32_t kSortieOfficerListCode = 78;

// The messages of the dialogs.
inline constexpr int32_t kMsgSortieFoodLow = 10667;
inline constexpr int32_t kMsgSortieSupportIdle = 10663;
inline constexpr int32_t kMsgSortieNoReserve = 10666;
inline constexpr int32_t kMsgSortieSupportRequest = 10650;
inline constexpr int32_t kMsgSortieSupportAnswer = 10669;
inline constexpr int32_t kMsgSortieReserveCap = 10682;
inline constexpr int32_t kMsgSortiePlanSuggestion = 10684;
inline constexpr int32_t kMsgSortieCityEmptied = 10670;
inline constexpr int32_t kMsgSortieNoSupportCity = 10646;
inline constexpr int32_t kMsgSortieCityThin = 10671;
inline constexpr int32_t kMsgSortieNoTroops = 5005;
inline constexpr int32_t kMsgSortieReserveNone = 10656;
inline constexpr int32_t kMsgSortieReserveEmpty = 10657;
inline constexpr int32_t kMsgSortieTroopsShort = 10658;
inline constexpr int32_t kMsgSortieNoOfficerLeft = 10642;
// ---- row hints ----
// The target list's hints: a city an army of the force marches on already, a city of a
// force allied with it, of a force in a ceasefire with it; the reinforcement list's
// hint on a city that may not send support.
inline constexpr int32_t kMsgSortieTargetMarchedOn = 10647;
inline constexpr int32_t kMsgSortieTargetAllied = 10648;
inline constexpr int32_t kMsgSortieTargetCeasefire = 10649;
inline constexpr int32_t kMsgSortieSupportRefused = 10652;
// ---- end of row hints ----

// The command buttons, in order: "自動編制", "武将一括", "兵力最大", "兵力一括".
enum SortieCommandButton : int32_t { kSortieAuto = 0, kSortieBulkOfficers, kSortieMaxTroops, kSortieBulkTroops };
inline constexpr int32_t kSortieCommandButtons = 4;

// ---- row hints ----
// What the target list tells about a row: the cities armies of the source city's force
// march on already, and among the source city's neighbours held by other forces those
// whose force has an alliance, or a ceasefire, with it (months left above 0).
struct SortieTargetHints {
    std::vector<int32_t> marchedOn, allied, ceasefire;
    // The row's message: marched on first, then a ceasefire, then an alliance; -1 none.
    int32_t Message(int32_t city) const;
};
SortieTargetHints CollectSortieTargetHints(CGameData& db, int32_t sourceCity);
// The hint line of a target row (the city and its force named), empty for none.
std::string SortieTargetHintText(CGameData& db, const SortieTargetHints& hints, int32_t city);
// A support city and what the sortie check answered for it: allowed, or the reason code.
struct SortieSupportCheck {
    int32_t city = -1;
    bool allowed = false;
    int32_t reason = 0;
};
// The hint line of a city that may not send support: its force, secret plan 6 and the
// check's reason code.
std::string SortieSupportRefusedText(CGameData& db, const SortieSupportCheck& check);
// ---- end of row hints ----

class CSortieDialogBase : public CCityCmdDialog {
public:
    CSortieDialogBase(CGameData& db, bool punitive);
    ~CSortieDialogBase() override;

    // The largest number of units (1-6); the war phases pass the army's free slots.
    void SetMaxUnits(int32_t n);
    int32_t MaxUnits() const { return maxUnits_; }
    // Hides the given window for the run; after an abort at open the dialog closes
    // at once and returns 0, and the window is shown again on every path.
    int32_t DoModal(CView* window) override;
    bool AbortedAtOpen() const { return aborted_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // What the buttons do (the clicks call them).
    void AutoOrganise();
    void BulkOfficers();
    void MaximumTroops();
    void BulkTroops();
    void ChooseOfficer(int32_t row);
    void ClearRow(int32_t row);
    void ChooseTroopType(int32_t row);
    void EnterTroops(int32_t row);
    // A decided troops entry: the row's troops, kept between 1000 and its maximum.
    void ApplyTroopsEntry(int32_t row, int64_t value);
    void EnterReserve();
    void ChooseStrategist();
    void ClearStrategist();
    // The reinforcement city from the list of all cities (only those that may send support
    // enabled); the clear button removes it.
    void ChooseReinforcementCity();

    // Inspection.
    const SortieOrderCore& Composition() const { return CoreConst(); }
    int32_t Strategist() const { return StrategistConst(); }
    const std::vector<int32_t>& Officers() const { return officers_; }
    SortieNumbers Numbers() const;
    CVexorMarkerNarButton& CommandButton(int32_t i) { return commands_[static_cast<std::size_t>(i)]; }
    CVexorMarkerNarButton& RowOfficerButton(int32_t row) { return rows_[static_cast<std::size_t>(row)].officer; }
    CVexorMarkerNarButton& RowClearButton(int32_t row) { return rows_[static_cast<std::size_t>(row)].clear; }
    CPullDownButton& RowTypeButton(int32_t row) { return rows_[static_cast<std::size_t>(row)].type; }
    CAbacusInput& RowTroopsInput(int32_t row) { return rows_[static_cast<std::size_t>(row)].troops; }
    CAbacusInput& ReserveInput() { return reserve_; }
    CVexorMarkerNarButton& StrategistButton() { return strategist_; }
    CVexorMarkerNarButton& StrategistClearButton() { return strategistClear_; }
    CVexorMarkerNarButton& ReinforcementButton() { return reinforcement_; }
    CVexorMarkerNarButton& ReinforcementClearButton() { return reinforcementClear_; }
    // The armies' information buttons: 0 the army reinforced (kinds 1 and 4), intercepted
    // (kind 2, with army C) or fought (kind 3, with army C); 1 the army supported (kind 3).
    CVexorMarkerNarButton& ArmyButton(int32_t i) { return armyButtons_[static_cast<std::size_t>(i & 1)]; }
    // The officers of the button's armies, their ten unit slots each, in list order.
    std::vector<int32_t> ArmyOfficers(int32_t button) const;
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    // The busy mark shown beside the row's officer (the facility he works at), -1 none.
    int32_t RowBusyImage(int32_t row) const { return busyImages_[static_cast<std::size_t>(row)]; }
    // The rows of the last troop-type list, their types and texts.
    const std::vector<int32_t>& LastTypeRows() const { return typeRows_; }
    const std::vector<std::string>& LastTypeTexts() const { return typeTexts_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }

    virtual SortieOrderCore& Core() = 0;
    virtual const SortieOrderCore& CoreConst() const = 0;
    virtual int32_t& StrategistRef() = 0;
    virtual int32_t StrategistConst() const = 0;
    // The list words of the officer lists: the dialog's member block (its rows' officers
    // and strategist), which the lists' "出陣" and "参軍" columns mark.
    ListReferences SortieListWords() const;
    // After the controls are shown: the sortie dialog's support request and notices.
    virtual void AfterOpen() {}
    // The secret plan an officer of the list may suggest as the dialog opens (once per
    // command: `suggested` is set when he spoke).
    void SuggestPlan(int32_t& suggested);
    // The first time in a game the player's advisor explains the command, the rows hidden
    // meanwhile; then the rows up to the largest number of units show again.
    void ShowAdvisorGuide(int32_t force);
    // The support request was accepted at open (sortie kind 0).
    virtual bool SupportAccepted() const { return false; }
    virtual void SetSupportAnswer(bool) {}

    void Refresh() override;
    void Abort() { aborted_ = true; }
    int32_t SourceForce() const;

    bool punitive_ = false;

private:
    struct Row {
        CVexorMarkerNarButton officer;
        CVexorMarkerNarButton clear;
        CPullDownButton type;
        CAbacusInput troops;
    };
    void RefreshRow(int32_t row, const SortieNumbers& n);
    void RefreshPanels(const SortieNumbers& n);
    bool Ask(int32_t message, int32_t number, RecordKind kind = RecordKind::Person, int32_t id = -1);
    int32_t RunOfficerChoice(std::vector<int32_t> ids, int32_t selected);
    // The officer list over the rows (code 78, above the dialog).
    ListSelectionRequest OfficerListRequest(std::vector<ListItem>& rows, int selectionMode, int displayKind) const;
    bool AnySupportCityCouldSend();
    // The cities that may send support: kind 0 around the target (against its force),
    // kind 2 around the source city (against the intercepted side).
    std::vector<int32_t> SupportCities();
    // ---- row hints ----
    // Every support city around the target (kind 0) or the source city (kind 2) with the
    // check's answer for it.
    std::vector<SortieSupportCheck> CheckSupportCities();
    // ---- end of row hints ----
    bool NeighbourTreatyEnding();
    int32_t ControlRow(int32_t id, int32_t* part) const;

    int32_t maxUnits_ = kSortieOrderUnits;
    bool aborted_ = false;
    bool built_ = false;
    std::vector<int32_t> officers_;
    std::array<Row, kSortieOrderUnits> rows_;
    std::array<CVexorMarkerNarButton, kSortieCommandButtons> commands_;
    CAbacusInput reserve_;
    CVexorMarkerNarButton strategist_;
    CVexorMarkerNarButton strategistClear_;
    CVexorMarkerNarButton reinforcement_;
    CVexorMarkerNarButton reinforcementClear_;
    std::array<CVexorMarkerNarButton, 2> armyButtons_;
    void ShowArmyOfficers(int32_t button);
    // The balloon of the officer under the control that sent the notification (a row's
    // officer, kind 2; the strategist, kind 25; a row's type button shows the row's troop
    // type); hidden for any other sender.
    void ShowOfficerBalloon(int32_t senderId);
    // ---- troop-type balloons ----
    // The troop type (none: -1, which hides the balloon) beside the rectangle; a row's type
    // button shows the row's type, a row of the type list its own.
    void ShowTroopTypeBalloon(int32_t type, const VxRect& over);
    // ---- end of troop-type balloons ----
    std::array<CParamView2, 6> panels_{};
    std::array<CImageSprite, kSortieOrderUnits> busy_{};
    std::array<int32_t, kSortieOrderUnits> busyImages_{-1, -1, -1, -1, -1, -1};
    std::vector<int32_t> typeRows_;
    std::vector<std::string> typeTexts_;
    CImageSetHold sets_;
};


// ---- choice orders ----
// The orders of the dialogs' officer choices. A row's choice: the row's own officer first,
// then the larger troop limit, then the smaller id. "武将一括": the larger troop limit first,
// ties in the list's order. The strategist: the higher intelligence first, then the
// smaller compatibility gap to the force's ruler, ties in the list's order.
void SortRowChoice(CGameData& db, std::span<int32_t> ids, int32_t rowOfficer);
void SortBulkChoice(CGameData& db, std::span<int32_t> ids);
void SortStrategistChoice(CGameData& db, std::span<int32_t> ids, int32_t force);
// ---- end of choice orders ----

// The kind of the facility the officer works at through his action unit (-1 none):
// sending him ends or interrupts that work, which the rows mark.
int32_t SortieBusyFacilityKind(CGameData& db, int32_t officer);

// The sortie dialog on a SortieOrder (all kinds).
class CShutsujinCmdDialog final : public CSortieDialogBase {
public:
    explicit CShutsujinCmdDialog(CGameData& db) : CSortieDialogBase(db, false) {}
    void SetPlan(const SortieOrder& order) { order_ = order; }
    // The copy-back of the composed order; always succeeds.
    bool GetPlan(SortieOrder& out) const {
        out = order_;
        return true;
    }
    SortieOrder GetDecision() const { return order_; }

protected:
    SortieOrderCore& Core() override { return order_; }
    const SortieOrderCore& CoreConst() const override { return order_; }
    int32_t& StrategistRef() override { return order_.strategist; }
    int32_t StrategistConst() const override { return order_.strategist; }
    void AfterOpen() override;
    bool SupportAccepted() const override { return supportAccepted_; }
    void SetSupportAnswer(bool yes) override { order_.supportAccepted = yes ? 1 : 0; }

private:
    SortieOrder order_{};
    bool supportAccepted_ = false;
};

// The punitive-expedition dialog on a PunitiveOrder (kinds 2 and 3).
class CToubatsuCmdDialog final : public CSortieDialogBase {
public:
    explicit CToubatsuCmdDialog(CGameData& db) : CSortieDialogBase(db, true) {}
    void SetPlan(const PunitiveOrder& order) { order_ = order; }
    bool GetPlan(PunitiveOrder& out) const {
        out = order_;
        return true;
    }
    PunitiveOrder GetDecision() const { return order_; }

protected:
    SortieOrderCore& Core() override { return order_; }
    const SortieOrderCore& CoreConst() const override { return order_; }
    int32_t& StrategistRef() override { return order_.strategist; }
    int32_t StrategistConst() const override { return order_.strategist; }
    void AfterOpen() override;

private:
    PunitiveOrder order_{};
};

// The sortie command from the city (row 24): the target list (list code 4), the
// dialog on the chosen target, and LaunchSortie when decided; a cancel returns to the
// target list, closing the list ends the command.
void RunShutsujinCmdDialog(CGameData& db, zngl::IMemoryAllocator* secondAllocator, int32_t city,
                           zngl::IMemoryAllocator* partsAllocator);
// The punitive expedition from the city (row 25) against the foreign army standing
// there: the dialog once, and LaunchPunitiveExpedition when decided.
void RunToubatsuCmdDialog(CGameData& db, zngl::IMemoryAllocator* secondAllocator, int32_t city,
                          zngl::IMemoryAllocator* partsAllocator);

// The dialogs on an order the war phases prepared: 1 decided (the order holds the
// composition), 0 cancelled.
int32_t RunSortieDialogOnOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form);
int32_t RunPunitiveDialogOnOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form);
