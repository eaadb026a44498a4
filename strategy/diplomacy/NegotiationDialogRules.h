// What the negotiation dialogs decide without drawing anything: the kinds of a
// negotiation content with their captions and value texts, the parties of a
// step, the twenty content and condition buttons (when each is enabled and
// which narration explains a disabled one, the favour each needs and its
// state), what a choice writes into the proposal, the goods maxima and the
// slider step, the panel texts of the goods, treasure and prisoner
// sub-dialogs, the warning state of a proposal and the screen id of a step.
// Everything here reads the game; the dialogs draw what it answers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "strategy/diplomacy/NegotiationPlayerUi.h"

class CGameData;

// ---- content kinds -----------------------------------------------------------------

inline constexpr int32_t kNegotiationKindCount = 15;  // kinds 0-14 (the TermKind codes)

// How a kind's value reads. The caption of a kind is GetNegotiationKindName
// and the favour it needs GetRequiredFavour.
enum class NegotiationValueForm : int32_t {
    Fixed,          // a fixed text
    Amount,         // "%d"
    ItemName,       // the treasure's name
    OfficerName,    // the officer's full name
    TechniqueLevel, // "%sLv%d"
    PlanName,       // the secret plan's name
    Years,          // "%d年間" with the row's number
    CityHelp,       // "%sへの援軍"
    Months,         // "%dヶ月" with the row's number
    MonthsParam,    // "%dヶ月" with the balance parameter the row names
};
struct NegotiationContentKind {
    int32_t code = 0;
    NegotiationValueForm form = NegotiationValueForm::Fixed;
    const char* fixedText = "";  // Fixed
    int32_t number = 0;          // Years, Months: the number; MonthsParam: the parameter
};
// The kind's row; null outside 0-14.
const NegotiationContentKind* FindNegotiationContentKind(int32_t kind);
// The value text of a content (ring of temporary strings): "貢物なし", an amount,
// a treasure's, officer's, plan's name, "%sLv%d" of a technique with the
// receiving force's level plus 1 (the name alone without a force), "%d年間",
// "%sへの援軍", "%dヶ月", "要求物なし"; empty outside 0-14 or when the record
// is missing.
const char* FormatNegotiationValue(CGameData& db, int32_t force, int32_t value, int32_t kind);

// ---- the parties of a step -----------------------------------------------------------

// Derived from the envoy and the target force; -1 from the first missing link on.
struct NegotiationParties {
    int32_t envoy = -1;
    int32_t targetForce = -1;
    int32_t targetDistrict = -1;   // the district the target's ruler leads
    int32_t targetRuler = -1;
    int32_t targetRulerCity = -1;
    int32_t ownDistrict = -1;      // the envoy's district
    int32_t ownForce = -1;         // the envoy's force
    int32_t ownRuler = -1;
    int32_t ownRulerCity = -1;
    // Both forces, both districts and both ruler cities exist.
    bool Complete() const {
        return targetForce >= 0 && ownForce >= 0 && targetDistrict >= 0 && ownDistrict >= 0 && targetRulerCity >= 0 &&
               ownRulerCity >= 0;
    }
};
NegotiationParties DeriveNegotiationParties(CGameData& db, int32_t envoy, int32_t targetForce);

// The cities a reinforcement may be asked against (both forces can attack them).
struct ReinforcementCities {
    std::array<int32_t, 40> ids{};
    int32_t count = 0;
    std::span<const int32_t> View() const { return {ids.data(), static_cast<std::size_t>(count)}; }
};
ReinforcementCities ListReinforcementCities(CGameData& db, const NegotiationParties& parties);

// ---- the content and condition buttons --------------------------------------------------

inline constexpr int32_t kContentButtonCount = 20;
inline constexpr int32_t kContentsPage = 4;    // the proposal: buttons 0-12
inline constexpr int32_t kConditionsPage = 5;  // what the own side gives: buttons 13-19
inline constexpr int32_t kFirstConditionButton = 13;

enum ContentButton : int32_t {
    kButtonTribute = 0,
    kButtonAlliance = 1,
    kButtonAllianceExtension = 2,
    kButtonTruce = 3,
    kButtonTruceExtension = 4,
    kButtonReinforcement = 5,
    kButtonRequestGold = 6,
    kButtonRequestFood = 7,
    kButtonRequestTroops = 8,
    kButtonRequestItem = 9,
    kButtonRequestPrisoner = 10,
    kButtonRequestTechnique = 11,
    kButtonSurrenderAdvice = 12,
    kButtonOfferGold = 13,
    kButtonOfferFood = 14,
    kButtonOfferTroops = 15,
    kButtonOfferItem = 16,
    kButtonOfferPrisoner = 17,
    kButtonOfferTechnique = 18,
    kButtonNoCondition = 19,
};

struct ContentButtonInfo {
    int32_t kind = 0;          // the kind the choice sets
    bool favoured = false;     // the button's content needs the favour of its kind
    // How the choice is made.
    enum class Pick : int32_t { Direct, Question, CityList, Goods, Item, Prisoner, TechniqueList } pick = Pick::Direct;
};
const ContentButtonInfo& GetContentButton(int32_t button);  // button 0-19
// The button's label (the caption of its kind; "貢物" for button 0).
const char* GetContentButtonLabel(int32_t button);
// The page that shows the button (4 or 5).
inline int32_t ContentButtonPage(int32_t button) { return button < kFirstConditionButton ? kContentsPage : kConditionsPage; }
// The order in which a page's buttons are tested.
std::span<const int32_t> ContentButtonOrder(int32_t page);

// A disabled button's narration: a message id (0 enabled) and, for some, a number.
struct ContentButtonNarration {
    int32_t message = 0;
    int32_t number = 0;
    bool numbered = false;
    bool Enabled() const { return message == 0; }
};
// The first failing precondition of one button (parties complete).
ContentButtonNarration CheckContentButton(CGameData& db, const NegotiationParties& parties,
                                          const NegotiationProposal& proposal, int32_t button,
                                          std::span<const int32_t> candidateCities);
// The enabling of the open page's buttons, in the page's order; false (and the
// states untouched) when a party is missing.
bool UpdateContentButtonStates(CGameData& db, const NegotiationParties& parties, const NegotiationProposal& proposal,
                               int32_t page, std::span<const int32_t> candidateCities,
                               std::array<ContentButtonNarration, kContentButtonCount>& states);

// Whether the rules allow the button's content at all. The receiving force is
// the own force while the contents page is open, the target otherwise.
bool IsContentAvailable(CGameData& db, const NegotiationParties& parties, int32_t button, bool contentsPageOpen,
                        std::span<const int32_t> candidateCities);

// The favour line under a button's label.
enum FavourState : int32_t {
    kFavourMet = 0,         // "必要心証 %3d"
    kFavourShort = 1,       // the same in the warning colour
    kFavourNoProspect = 2,  // "見込無"
    kFavourNone = 3,        // nothing
};
struct FavourRequirement {
    int32_t state = kFavourNone;
    int32_t required = 0;
};
// The favour the button's content needs: its balance parameter (0 when the
// parameter is missing), -1 for the buttons without one.
int32_t GetButtonRequiredFavour(int32_t button);
// Every button's state. Saved mode 0: availability, then the requirement
// against the target's favour towards the own force; saved modes 1 and 2: the
// condition buttons show nothing. False (nothing written) when a party is
// missing.
bool UpdateFavourRequirements(CGameData& db, const NegotiationParties& parties, int32_t savedMode,
                              bool contentsPageOpen, std::span<const int32_t> candidateCities,
                              std::array<FavourRequirement, kContentButtonCount>& out);
// The line's text: "必要心証 %3d" (states 0 and 1), "見込無" or empty.
const char* FormatFavourLine(const FavourRequirement& requirement);

// ---- choices ---------------------------------------------------------------------------

// The value a list or sub-dialog opens with selected: on the contents page the
// content value when the content kind already is the button's kind, on the
// conditions page the demanded value when the demanded kind is the button's
// kind; -1 none.
int32_t PreselectedValue(const NegotiationProposal& proposal, int32_t button);
// Writes a made choice: contents page, the content pair (alliance and truce
// with value 0; surrender advice also clears the demanded pair); conditions
// page, the offered pair and from saved mode 1 also the demanded pair ("なし"
// clears them).
void ApplyContentChoice(NegotiationProposal& proposal, int32_t button, int32_t value, int32_t savedMode);

// ---- goods ---------------------------------------------------------------------------

enum NegotiationGoods : int32_t { kGoodsGold = 0, kGoodsFood = 1, kGoodsTroops = 2 };
inline constexpr int32_t kGoodsStockCap = 10000000;  // gold and food of a district
inline constexpr int32_t kTroopsCap = 999999;        // troops of a city
// The goods of a goods button (-1 for the others) and its content kind.
int32_t GoodsOfButton(int32_t button);
int32_t GoodsContentKind(int32_t goods);
// The stock of the goods: a district's gold or food, a city's troops (0 when missing).
int32_t GoodsStock(CGameData& db, const NegotiationParties& parties, int32_t goods, bool target);
int32_t GoodsCap(int32_t goods);
// The largest amount: the giver's stock, at most the receiver's room below the cap.
int32_t ComputeGoodsMaximum(CGameData& db, const NegotiationParties& parties, int32_t goods, bool request);
// The slider's step: 1 below 100, 10 below 1,000, ... up to 100,000.
int32_t ComputeSliderStep(int32_t maximum);

// ---- the step --------------------------------------------------------------------------

inline constexpr int32_t kNegotiationHelpTopic = 144;
// 116 in mode 0, 117 in mode 3, else 119 with a content kind or value, else 120.
int32_t NegotiationStepScreenId(const NegotiationProposal& proposal);
// The condition table of an answer (the counter-offers the target accepts).
struct NegotiationConditionTable {
    const int32_t* kinds = nullptr;
    const int32_t* values = nullptr;
    int32_t count = 0;
};
// ---- the step's panels -------------------------------------------------------------------

// The ten value panels of a step; each mode shows its own few.
inline constexpr int32_t kNegotiationPanelCount = 10;
enum class NegotiationPanelRole : int32_t { Content, Condition, Chance, Favour };
struct NegotiationPanelSlot {
    int32_t panel = 0;  // 0-9
    NegotiationPanelRole role = NegotiationPanelRole::Content;
};
// Mode 0: 0 the content, 1 the favour, 2 the prospect; modes 1 and 2: 3 the content,
// 4 the condition, 5 the prospect, 6 the favour; mode 3: 7 the content, 8 the
// condition, 9 the favour. Empty for the pages and any other mode.
std::span<const NegotiationPanelSlot> NegotiationStepPanels(int32_t mode);

// The favour line of a step. Without the reply flag it is the target's favour towards
// the envoy's force, with it the envoy's force's favour towards the target. Modes 1-3
// add the favour the deal would leave (what an agreement stores), unknown ("－") when
// the terms evaluation gave -1 or 0, except in mode 3 without a content.
struct NegotiationFavourLine {
    bool known = false;         // both forces exist; else the panel reads "-"
    int32_t favouredForce = -1; // the force the favour is felt towards (the caption)
    int32_t favour = 0;
    bool withAfter = false;     // modes 1-3
    bool afterKnown = false;
    int32_t after = 0;
    bool marked = false;        // the favour after the deal is 100
};
NegotiationFavourLine ComputeFavourLine(CGameData& db, const NegotiationParties& parties,
                                        const NegotiationProposal& proposal, int32_t evaluation);

// Mode 0's warning: 1 when the proposal's terms fail, 2 when the target's
// favour is below the content's requirement, else 0.
int32_t ComputeWarningState(CGameData& db, const NegotiationParties& parties, const NegotiationProposal& proposal);

// ---- the sub-dialogs' records and panels ----------------------------------------------------

// The goods sub-dialog's record.
struct GoodsNegotiationParams {
    int32_t goods = kGoodsGold;
    int32_t direction = 1;  // 1 the target gives (request), 0 the own force gives (offer)
    int32_t ownDistrict = -1;
    int32_t targetDistrict = -1;
    int32_t maximum = 0;
    int32_t contentKind = 0;
    int32_t conditionKind = 0;
    int32_t contentAmount = 0;
    int32_t conditionAmount = 0;
    int32_t envoy = -1;
    int32_t replyFlag = 0;
    NegotiationConditionTable table;  // offer only
    int32_t demandedKind = 0;         // offer only
    int32_t demandedValue = 0;
    int32_t reserved = 0;
};
// The treasure and prisoner sub-dialogs' record.
struct PickNegotiationParams {
    int32_t direction = 1;
    int32_t ownForce = -1;
    int32_t targetForce = -1;
    int32_t count = 0;
    int32_t choice = -1;
    int32_t contentKind = 0;
    int32_t conditionKind = 0;
    int32_t contentValue = 0;
    int32_t conditionValue = 0;
    int32_t envoy = -1;
    int32_t replyFlag = 0;
    NegotiationConditionTable table;
    int32_t demandedKind = 0;
    int32_t demandedValue = 0;
};

// The record a goods button opens its sub-dialog with (amount preselected).
GoodsNegotiationParams MakeGoodsParams(CGameData& db, const NegotiationParties& parties,
                                       const NegotiationProposal& proposal, int32_t button,
                                       const NegotiationConditionTable& table);
// The record a treasure or prisoner button opens its sub-dialog with.
PickNegotiationParams MakePickParams(const NegotiationParties& parties, const NegotiationProposal& proposal,
                                     int32_t button, int32_t count, const NegotiationConditionTable& table);
// The amount the goods sub-dialog starts with and the amount it decided.
int32_t GoodsStartAmount(const GoodsNegotiationParams& params);
void StoreGoodsAmount(GoodsNegotiationParams& params, int32_t amount);
void StorePickChoice(PickNegotiationParams& params, int32_t choice);

// The prospect part shared by both sub-dialogs.
struct NegotiationProspect {
    bool valid = false;        // both forces and the envoy exist
    int32_t favour = 0;        // panel 0's value
    int32_t evaluation = 0;    // the terms evaluation
    int32_t chance = 0;        // the chance shown after "→"
    bool chanceShown = false;  // false: "－"
    bool chanceMarked = false;
    const char* prospect = "";  // panel "成功見込"
};

struct GoodsPanels {
    NegotiationProspect prospect;
    bool stocksValid = false;
    std::string targetLine;  // "%d→%d": the target's stock and after
    int32_t ownAfter = 0;    // the own side's stock after
};
GoodsPanels ComputeGoodsPanels(CGameData& db, const GoodsNegotiationParams& params, int32_t amount);

NegotiationProspect ComputePickProspect(CGameData& db, const PickNegotiationParams& params, int32_t choice);

// Candidates of the treasure and prisoner buttons (direction by button).
inline constexpr int32_t kPrisonerCandidateCap = 1500;
int32_t ListItemCandidates(CGameData& db, const NegotiationParties& parties, bool request, std::span<int32_t, 300> out);
int32_t ListPrisonerCandidates(CGameData& db, const NegotiationParties& parties, bool request,
                               std::span<int32_t, kPrisonerCandidateCap> out);
// Techniques the receiving force can be taught (request: by the target).
int32_t ListTechniqueCandidates(CGameData& db, const NegotiationParties& parties, bool request,
                                std::span<int32_t, 22> out);

// The decide button's narration of the sub-dialogs without a choice.
inline constexpr int32_t kNoChoiceNarration = 10927;
