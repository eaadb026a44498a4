/*
 * Supplies the negotiation dialogs with their rules: which buttons are open and why not, what can
 * be picked, how terms are written out, and how favour and prospect change with a choice. The
 * parties are derived first from the envoy and the target force, and most other functions take
 * them together with the current proposal. A button number leads through one table to its term
 * kind and its way of picking, from which the parameter records of the sub-dialogs are built.
 * Those records are then evaluated again for each amount or choice shown. The game data is only
 * queried here; choices are written to the proposal and the parameter records.
 */
#include "strategy/diplomacy/NegotiationDialogRules.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/columns/CellTexts.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "strategy/diplomacy/NegotiationHelpers.h"

namespace nq = NegotiationQuery;

namespace {

using Form = NegotiationValueForm;

// Indexed directly by the kind, so each row must stand at the position of its own number. The last
// column is a count of years or months for the fixed terms, but for MonthsParam it is the adjust
// parameter that holds the months.
constexpr NegotiationContentKind kKinds[kNegotiationKindCount] = {
    {0, Form::Fixed, SJ("貢物なし"), 0},
    {1, Form::Amount, "", 0},
    {2, Form::Amount, "", 0},
    {3, Form::ItemName, "", 0},
    {4, Form::OfficerName, "", 0},
    {5, Form::TechniqueLevel, "", 0},
    {6, Form::Amount, "", 0},
    {7, Form::PlanName, "", 0},
    {8, Form::Years, "", 2},         // an alliance runs two years
    {9, Form::CityHelp, "", 0},
    {10, Form::Months, "", 6},       // a truce runs six months
    {11, Form::Fixed, SJ("要求物なし"), 0},
    {12, Form::MonthsParam, "", 538},  // months an alliance extension adds
    {13, Form::MonthsParam, "", 539},  // months a truce extension adds
    {14, Form::Fixed, SJ("要求物なし"), 0},
};

using Pick = ContentButtonInfo::Pick;
// Indexed by the button number, so the order of rows must match the button constants. Rows 0 to 12
// belong to the contents page and rows 13 to 19 to the conditions page, which is why a kind such
// as gold appears twice: at 6 as a request that needs favour, at 13 as an offer that does not.
constexpr ContentButtonInfo kButtons[kContentButtonCount] = {
    {kTermPricedByGoods, false, Pick::Question},
    {kTermAlliance, true, Pick::Direct},
    {kTermAllianceExtension, true, Pick::Direct},
    {kTermCeasefire, true, Pick::Direct},
    {kTermCeasefireExtension, true, Pick::Direct},
    {kTermReinforcement, true, Pick::CityList},
    {kTermGold, true, Pick::Goods},
    {kTermFood, true, Pick::Goods},
    {kTermTroops, true, Pick::Goods},
    {kTermItem, true, Pick::Item},
    {kTermPrisoner, true, Pick::Prisoner},
    {kTermTechnique, true, Pick::TechniqueList},
    {kTermSurrenderAdvice, false, Pick::Direct},
    {kTermGold, false, Pick::Goods},
    {kTermFood, false, Pick::Goods},
    {kTermTroops, false, Pick::Goods},
    {kTermItem, false, Pick::Item},
    {kTermPrisoner, false, Pick::Prisoner},
    {kTermTechnique, false, Pick::TechniqueList},
    {kTermNone, false, Pick::Direct},
};

// Gold, food, treasure, prisoner, technique, troops, then the treaties, last
// tribute or "なし".
constexpr int32_t kContentsOrder[] = {6, 7, 9, 10, 11, 8, 1, 5, 3, 12, 2, 4, 0};
// Both order lists hold button numbers, not term kinds. UpdateContentButtonStates walks the same
// lists, so a button left out of its page's list would also keep a stale state.
constexpr int32_t kConditionsOrder[] = {13, 14, 16, 17, 18, 15, 19};

// The narrations of the disabled buttons.
enum : int32_t {
    // Gold and food have separate messages for the own and the target force, since either can be
    // the giver. The troop messages 10894 and 10895 serve both directions.
    kMsgTargetNoGold = 10886,
    kMsgOwnGoldFull = 10887,
    kMsgTargetNoFood = 10888,
    kMsgOwnFoodFull = 10889,
    kMsgTargetNoItem = 10890,
    kMsgNoPrisoner = 10891,
    kMsgPrisonerWithTreaty = 10892,
    kMsgTargetNoTechnique = 10893,
    kMsgNoTroops = 10894,
    kMsgTroopsFull = 10895,
    kMsgAllied = 10900,
    kMsgNotAllied = 10901,
    kMsgNoCity = 10902,
    kMsgHelping = 10903,
    kMsgTruce = 10904,
    kMsgOwnNoGold = 10914,
    kMsgTargetGoldFull = 10915,
    kMsgOwnNoFood = 10916,
    kMsgTargetFoodFull = 10917,
    kMsgOwnNoItem = 10918,
    kMsgOwnNoTechnique = 10919,
    kMsgGoldAsked = 10923,
    kMsgFoodAsked = 10924,
    kMsgTroopsAsked = 10925,
    kMsgNothingAsked = 10928,
    kMsgAllianceLong = 10937,
    kMsgNoTruce = 10938,
    kMsgTruceLong = 10939,
};
constexpr int32_t kAllianceExtensionLimitParam = 546;  // longest remaining alliance that may be extended
constexpr int32_t kTruceExtensionLimitParam = 547;

const CPerson* Officer(CGameData& db, int32_t id) { return FindPerson(db, id); }

// The city an officer stands in; one under way in an action unit or an army stands in
// the city his unit or army belongs to (a ruler sent as the envoy himself, a ruler moving).
int32_t OfficerCity(CGameData& db, int32_t officer) {
    const CPerson* p = Officer(db, officer);
    if (!p) return -1;
    const int32_t city = p->GetCityId();
    // An id without a city record becomes -1, so callers have one value to test, and CityTroops
    // answers 0 for it.
    return FindCity(db, city) ? city : -1;
}

// Whatever is not gold is read as food. Troops must be sent to CityTroops before this is reached,
// as StockOfDistrict and GoodsStock do.
int32_t DistrictStock(CGameData& db, int32_t district, int32_t goods) {
    const CDistrict* d = FindDistrict(db, district);
    if (!d) return 0;
    return d->Get(goods == kGoodsGold ? DistrictField::gold : DistrictField::food);
}
int32_t CityTroops(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? c->Get(CityField::troops) : 0;
}

// The stock of a district's goods; troops are those of the city of its viceroy.
int32_t StockOfDistrict(CGameData& db, int32_t district, int32_t goods) {
    if (goods != kGoodsTroops) return DistrictStock(db, district, goods);
    const CDistrict* d = FindDistrict(db, district);
    return d ? CityTroops(db, OfficerCity(db, d->Get(DistrictField::viceroy))) : 0;
}

// Answers -1 for a missing district and also for a district whose force has no record, so a result
// of 0 or more can be used as a force id.
int32_t DistrictForce(CGameData& db, int32_t district) {
    const CDistrict* d = FindDistrict(db, district);
    if (!d) return -1;
    const int32_t force = d->GetForceId();
    return FindForce(db, force) ? force : -1;
}

// The favour the receiving side of a step sees: the target's relation towards
// the own force, or with the reply flag the own force's towards the target.
int32_t ShownFavour(CGameData& db, int32_t own, int32_t target, int32_t replyFlag) {
    return replyFlag ? nq::RelationValue(db, own, target) : nq::RelationValue(db, target, own);
}

// The common form of the goods dialog and the pick dialogs. ComputeGoodsPanels and
// ComputePickProspect both fill it, so one evaluation serves amounts and chosen objects alike.
struct ProspectTerms {
    int32_t own = -1;
    int32_t target = -1;
    int32_t envoy = -1;
    bool request = true;
    int32_t replyFlag = 0;
    int32_t contentKind = 0;
    int32_t contentValue = 0;
    int32_t conditionKind = 0;
    int32_t conditionValue = 0;
    int32_t demandedKind = 0;
    int32_t demandedValue = 0;
    NegotiationConditionTable table;
    bool chosen = false;  // an amount above 0 or a picked object
    int32_t recordContentKind = 0;
};

// The favour, chance and prospect of a sub-dialog's terms.
NegotiationProspect ComputeProspect(CGameData& db, const ProspectTerms& t) {
    NegotiationProspect out;
    // Without both forces and the envoy the result stays invalid with its default values.
    // ComputeGoodsPanels relies on this to skip the stock lines.
    if (!FindForce(db, t.own) || !FindForce(db, t.target) || !Officer(db, t.envoy)) return out;
    out.valid = true;
    out.favour = ShownFavour(db, t.own, t.target, t.replyFlag);
    int32_t relationAfter = 0;
    int32_t chance = 0;
    ComputeNegotiationChance(db, t.target, t.own, t.envoy, {t.contentKind, t.contentValue},
                             {t.conditionKind, t.conditionValue}, &relationAfter, &chance, nullptr, nullptr);
    // Both results are relations after the deal, the same pair that ApplyNegotiationAgreement
    // stores: first that of the proposing force, then that of the target. The reply flag picks the
    // own force's figure, matching the favour chosen by ShownFavour.
    out.chance = t.replyFlag ? relationAfter : chance;
    // A request is evaluated in mode 0, an offer in mode 1 when the reply flag is set and in mode
    // 2 otherwise. Only mode 1 is given the condition table; the others pass null pointers with a
    // count of 0.
    const int32_t mode = t.request ? 0 : (t.replyFlag ? 1 : 2);
    const bool withTable = !t.request && t.replyFlag;
    out.evaluation = EvaluateNegotiationTerms(db, t.contentKind, mode, t.own, t.target, t.envoy, t.demandedKind,
                                              t.conditionKind, t.contentValue, t.demandedValue, t.conditionValue,
                                              withTable ? t.table.kinds : nullptr,
                                              withTable ? t.table.values : nullptr, withTable ? t.table.count : 0,
                                              nullptr);
    // The evaluations -1 and 0 give no figure, and neither does a dialog in which nothing is
    // chosen yet. The mark for 100 depends on this flag, so a hidden figure is not marked.
    out.chanceShown = t.chosen && out.evaluation != -1 && out.evaluation != 0;
    out.chanceMarked = out.chanceShown && out.chance == 100;
    // A request is answered with a plain yes or no, where only -1 means no prospect. An offer is
    // graded instead: its evaluation is put into a band and the band is named.
    if (!t.chosen)
        out.prospect = SJ("－");
    else if (t.request)
        out.prospect = out.evaluation == -1 ? SJ("なし") : SJ("あり");
    else
        out.prospect = GetChanceLevelName(GetValueBand(out.evaluation), t.replyFlag == 1 || t.recordContentKind == 0);
    return out;
}

}  // namespace

// ---- content kinds -----------------------------------------------------------------

const NegotiationContentKind* FindNegotiationContentKind(int32_t kind) {
    return kind >= 0 && kind < kNegotiationKindCount ? &kKinds[kind] : nullptr;
}

// The force matters for techniques only, where it supplies the level to show. An unknown kind and
// a missing record both give an empty text, not a null pointer, so the result can be drawn
// directly.
const char* FormatNegotiationValue(CGameData& db, int32_t force, int32_t value, int32_t kind) {
    const NegotiationContentKind* k = FindNegotiationContentKind(kind);
    if (!k) return "";
    switch (k->form) {
    case Form::Fixed: return k->fixedText;
    case Form::Amount: return CRingStringBuffer::Format("%d", value);
    case Form::ItemName: {
        // Negative values are sorted out before the cast, because -1 would become a huge unsigned
        // index. The technique and plan cases below do the same.
        const CItem* item = value >= 0 ? db.GetItemElement().GetItem(static_cast<uint32_t>(value)) : nullptr;
        return item && item->IsValid() ? GetRecordName(*item) : "";
    }
    case Form::OfficerName: {
        const CPerson* p = Officer(db, value);
        return p ? columns::FullName(p) : "";
    }
    case Form::TechniqueLevel: {
        CTechnology* tech = value >= 0 ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(value)) : nullptr;
        if (!tech) return "";
        const char* name = GetRecordName(*tech);
        if (!FindForce(db, force)) return name;
        // The level shown is one above the force's present value: a value of 2 is written as Lv3,
        // the step that the deal would bring. Without a valid force only the name is given.
        return CRingStringBuffer::Format("%sLv%d", name, nq::ForceValue(db, force, value) + 1);
    }
    case Form::PlanName: {
        const CHisaku* plan = value >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(value)) : nullptr;
        return plan ? GetRecordName(*plan) : "";
    }
    case Form::Years: return CRingStringBuffer::Format(SJ("%d年間"), k->number);
    case Form::CityHelp: {
        const CCity* city = FindCity(db, value);
        return city ? CRingStringBuffer::Format(SJ("%sへの援軍"), GetRecordName(*city)) : "";
    }
    case Form::Months: return CRingStringBuffer::Format(SJ("%dヶ月"), k->number);
    case Form::MonthsParam: return CRingStringBuffer::Format(SJ("%dヶ月"), GetAdjustParamValue(k->number));
    }
    return "";
}

// ---- the parties -----------------------------------------------------------------------

NegotiationParties DeriveNegotiationParties(CGameData& db, int32_t envoy, int32_t targetForce) {
    // The two halves are filled independently, so a missing envoy still leaves the target's data
    // usable. Each early return keeps the defaults of whatever was not found, and callers that
    // need both halves test Complete() first.
    NegotiationParties p;
    p.envoy = Officer(db, envoy) ? envoy : -1;
    if (FindForce(db, targetForce)) {
        p.targetForce = targetForce;
        p.targetDistrict = FindDistrict(db, nq::RulerDistrictId(db, targetForce)) ? nq::RulerDistrictId(db, targetForce) : -1;
        if (p.targetDistrict >= 0) {
            const CPerson* ruler = nq::Ruler(db, targetForce);
            p.targetRuler = ruler ? ruler->GetId() : -1;
            if (ruler) p.targetRulerCity = OfficerCity(db, p.targetRuler);
        }
    }
    if (p.envoy < 0) return p;
    const CPerson* e = Officer(db, envoy);
    // The own side is derived from the envoy: his district gives the district and the force, and
    // the force gives the ruler. The target's district is that of its ruler instead.
    const int32_t district = e->Get(PersonField::district);
    if (!FindDistrict(db, district)) return p;
    p.ownDistrict = district;
    p.ownForce = DistrictForce(db, district);
    if (p.ownForce < 0) return p;
    const CPerson* ruler = nq::Ruler(db, p.ownForce);
    if (!ruler) return p;
    p.ownRuler = ruler->GetId();
    p.ownRulerCity = OfficerCity(db, p.ownRuler);
    return p;
}

ReinforcementCities ListReinforcementCities(CGameData& db, const NegotiationParties& parties) {
    ReinforcementCities out;
    // Entries beyond the count stay -1, so an unused slot cannot be mistaken for city 0.
    out.ids.fill(-1);
    if (parties.ownForce < 0 || parties.targetForce < 0) return out;
    out.count = ListCommonTargetCities(db, parties.ownForce, parties.targetForce, out.ids);
    return out;
}

// ---- buttons ---------------------------------------------------------------------------

const ContentButtonInfo& GetContentButton(int32_t button) {
    // An out-of-range button does not fail here but takes the nearest row: -3 gives the first row
    // and 25 the last. GetContentButtonLabel differs and answers such a number with an empty text.
    return kButtons[std::clamp(button, 0, kContentButtonCount - 1)];
}

const char* GetContentButtonLabel(int32_t button) {
    if (button < 0 || button >= kContentButtonCount) return "";
    return GetNegotiationKindName(kButtons[button].kind);
}

std::span<const int32_t> ContentButtonOrder(int32_t page) {
    if (page == kContentsPage) return kContentsOrder;
    if (page == kConditionsPage) return kConditionsOrder;
    return {};
}

// Answers -1 for buttons that do not pick an amount. The default case can stand for troops because
// gold, food and troops are the only kinds in the table picked as goods.
int32_t GoodsOfButton(int32_t button) {
    if (button < 0 || button >= kContentButtonCount || kButtons[button].pick != Pick::Goods) return -1;
    switch (kButtons[button].kind) {
    case kTermGold: return kGoodsGold;
    case kTermFood: return kGoodsFood;
    default: return kGoodsTroops;
    }
}

int32_t GoodsContentKind(int32_t goods) {
    return goods == kGoodsGold ? kTermGold : goods == kGoodsFood ? kTermFood : kTermTroops;
}

int32_t GoodsCap(int32_t goods) { return goods == kGoodsTroops ? kTroopsCap : kGoodsStockCap; }

// Gold and food are kept by the district, troops by the city where the ruler stands. The last
// argument selects the side, true for the target.
int32_t GoodsStock(CGameData& db, const NegotiationParties& parties, int32_t goods, bool target) {
    if (goods == kGoodsTroops) return CityTroops(db, target ? parties.targetRulerCity : parties.ownRulerCity);
    return DistrictStock(db, target ? parties.targetDistrict : parties.ownDistrict, goods);
}

int32_t ComputeGoodsMaximum(CGameData& db, const NegotiationParties& parties, int32_t goods, bool request) {
    // In a request the target gives, so the request flag can serve directly as the side to read,
    // and its negation gives the receiver. With 800 held by the giver and a receiver 300 below its
    // cap, the maximum is 300. A receiver above its cap gives 0 instead of a negative amount.
    const int32_t giver = GoodsStock(db, parties, goods, request);
    const int32_t receiver = GoodsStock(db, parties, goods, !request);
    return std::max(0, std::min(giver, GoodsCap(goods) - receiver));
}

int32_t ComputeSliderStep(int32_t maximum) {
    // Finds the first power of ten above the maximum, from 100 upwards, and takes a hundredth of
    // it. A maximum of 5000 leads to 10000 and a step of 100; a maximum of 80 stays at 100 and a
    // step of 1. The step is therefore at least 1, even for a maximum of 0. The 64-bit type leaves
    // room for the last multiplication.
    int64_t value = 100;
    while (value <= maximum && value < kGoodsStockCap) value *= 10;
    return static_cast<int32_t>(value / 100);
}

int32_t ListItemCandidates(CGameData& db, const NegotiationParties& parties, bool request,
                           std::span<int32_t, 300> out) {
    // The holder is the side that would give the treasure: the target for a request, the own force
    // for an offer. An unknown holder has no candidates.
    const int32_t holder = request ? parties.targetForce : parties.ownForce;
    if (holder < 0) return 0;
    // The rule answers -1 when the treasure table is short: no candidates then.
    return std::max(0, ListForceItems(db, out, holder));
}

int32_t ListPrisonerCandidates(CGameData& db, const NegotiationParties& parties, bool request,
                               std::span<int32_t, kPrisonerCandidateCap> out) {
    // The direction swaps both roles at once. The rule takes the receiving force before the giving
    // one, the reverse of the order in which one would name a transfer, so keep the two arguments
    // apart when changing this call.
    const int32_t receiving = request ? parties.ownForce : parties.targetForce;
    const int32_t giving = request ? parties.targetForce : parties.ownForce;
    // The rule walks the officers of the scenario files, at most 1300.
    return ListReturnablePrisoners(db, receiving, giving, out.first<nq::kPrisonerListCap>());
}

int32_t ListTechniqueCandidates(CGameData& db, const NegotiationParties& parties, bool request,
                                std::span<int32_t, 22> out) {
    const int32_t receiving = request ? parties.ownForce : parties.targetForce;
    const int32_t giving = request ? parties.targetForce : parties.ownForce;
    return ListTradeableTechLevels(db, -1, receiving, giving, out);
}

// Tells why a button is closed; a default narration means that it is open. The tests of a button
// run in order and the first that fails gives the message, so their order decides what the player
// reads when several reasons apply.
ContentButtonNarration CheckContentButton(CGameData& db, const NegotiationParties& parties,
                                          const NegotiationProposal& proposal, int32_t button,
                                          std::span<const int32_t> candidateCities) {
    const int32_t alliance = nq::AllianceMonths(db, parties.ownForce, parties.targetForce);
    const int32_t truce = nq::CeasefireMonths(db, parties.ownForce, parties.targetForce);
    auto refuse = [](int32_t message) { return ContentButtonNarration{message, 0, false}; };
    auto refuseWith = [](int32_t message, int32_t number) { return ContentButtonNarration{message, number, true}; };
    // Passing both tests means that the giver holds at least 1 and the receiver has room for at
    // least 1. ComputeGoodsMaximum is then at least 1 as well, so an open button leads to a dialog
    // with something to choose.
    auto goods = [&](int32_t g, bool request, int32_t giverEmpty, int32_t receiverFull) {
        if (GoodsStock(db, parties, g, request) <= 0) return refuse(giverEmpty);
        if (GoodsStock(db, parties, g, !request) >= GoodsCap(g)) return refuse(receiverFull);
        return ContentButtonNarration{};
    };
    auto prisoners = [&](bool request) {
        std::array<int32_t, kPrisonerCandidateCap> list{};
        if (ListPrisonerCandidates(db, parties, request, list) == 0) return refuse(kMsgNoPrisoner);
        // Prisoners cannot be combined with an alliance or its extension. An empty list is
        // reported first, so this message appears only when there are prisoners to exchange.
        if (proposal.contentKind == kTermAlliance || proposal.contentKind == kTermAllianceExtension)
            return refuse(kMsgPrisonerWithTreaty);
        return ContentButtonNarration{};
    };
    auto items = [&](bool request, int32_t none) {
        std::array<int32_t, 300> list{};
        return ListItemCandidates(db, parties, request, list) == 0 ? refuse(none) : ContentButtonNarration{};
    };
    auto techniques = [&](bool request, int32_t none) {
        std::array<int32_t, 22> list{};
        return ListTechniqueCandidates(db, parties, request, list) == 0 ? refuse(none) : ContentButtonNarration{};
    };
    switch (button) {
    case kButtonTribute: return {};
    case kButtonAlliance: return alliance > 0 ? refuse(kMsgAllied) : ContentButtonNarration{};
    case kButtonAllianceExtension: {
        const int32_t limit = GetAdjustParamValue(kAllianceExtensionLimitParam);
        if (alliance <= 0) return refuse(kMsgNotAllied);
        // The limit itself is still allowed: with a limit of 6, an alliance with 6 months left can
        // be extended and one with 7 cannot. The limit travels with the refusal because the
        // message prints it.
        return alliance > limit ? refuseWith(kMsgAllianceLong, limit) : ContentButtonNarration{};
    }
    case kButtonTruce:
        // An alliance is tested before a truce, so allied forces read that they are allied even if
        // truce months remain.
        if (alliance > 0) return refuse(kMsgAllied);
        return truce > 0 ? refuse(kMsgTruce) : ContentButtonNarration{};
    case kButtonTruceExtension: {
        const int32_t limit = GetAdjustParamValue(kTruceExtensionLimitParam);
        if (truce <= 0) return refuse(kMsgNoTruce);
        return truce > limit ? refuseWith(kMsgTruceLong, limit) : ContentButtonNarration{};
    }
    case kButtonReinforcement: {
        if (alliance <= 0) return refuse(kMsgNotAllied);
        if (candidateCities.empty()) return refuse(kMsgNoCity);
        const CForce* target = FindForce(db, parties.targetForce);
        // Closed only while the target is already helping the own force and months of that help
        // remain. A promise the target has made to another force does not close the button.
        if (target && nq::RequestForce(db, parties.targetForce) == parties.ownForce &&
            target->GetState(ForceStateField::requestMonths) > 0)
            return refuse(kMsgHelping);
        return {};
    }
    case kButtonRequestGold: return goods(kGoodsGold, true, kMsgTargetNoGold, kMsgOwnGoldFull);
    case kButtonRequestFood: return goods(kGoodsFood, true, kMsgTargetNoFood, kMsgOwnFoodFull);
    case kButtonRequestTroops: return goods(kGoodsTroops, true, kMsgNoTroops, kMsgTroopsFull);
    case kButtonRequestItem: return items(true, kMsgTargetNoItem);
    case kButtonRequestPrisoner: return prisoners(true);
    case kButtonRequestTechnique: return techniques(true, kMsgTargetNoTechnique);
    case kButtonSurrenderAdvice:
        if (alliance > 0) return refuse(kMsgAllied);
        return truce > 0 ? refuse(kMsgTruce) : ContentButtonNarration{};
    case kButtonOfferGold:
        // Gold cannot be paid for gold. This comes before the stock tests, so the player learns of
        // the clash even when the own stock is empty; food and troops follow the same order.
        if (proposal.contentKind == kTermGold) return refuse(kMsgGoldAsked);
        return goods(kGoodsGold, false, kMsgOwnNoGold, kMsgTargetGoldFull);
    case kButtonOfferFood:
        if (proposal.contentKind == kTermFood) return refuse(kMsgFoodAsked);
        return goods(kGoodsFood, false, kMsgOwnNoFood, kMsgTargetFoodFull);
    case kButtonOfferTroops:
        if (proposal.contentKind == kTermTroops) return refuse(kMsgTroopsAsked);
        return goods(kGoodsTroops, false, kMsgNoTroops, kMsgTroopsFull);
    case kButtonOfferItem: return items(false, kMsgOwnNoItem);
    case kButtonOfferPrisoner: return prisoners(false);
    case kButtonOfferTechnique: return techniques(false, kMsgOwnNoTechnique);
    // Asking for nothing and offering nothing would make an empty proposal, so this button needs a
    // content to be chosen first.
    case kButtonNoCondition: return proposal.contentKind == kTermNone ? refuse(kMsgNothingAsked) : ContentButtonNarration{};
    default: return {};
    }
}

bool UpdateContentButtonStates(CGameData& db, const NegotiationParties& parties, const NegotiationProposal& proposal,
                               int32_t page, std::span<const int32_t> candidateCities,
                               std::array<ContentButtonNarration, kContentButtonCount>& states) {
    // With incomplete parties the states are left as they were and false is returned. Otherwise
    // only the buttons of the given page are rewritten, and those of the other page keep their
    // last state.
    if (!parties.Complete()) return false;
    for (int32_t button : ContentButtonOrder(page))
        states[static_cast<std::size_t>(button)] = CheckContentButton(db, parties, proposal, button, candidateCities);
    return true;
}

// Asks the negotiation rule itself whether a term could be had, while CheckContentButton looks for
// a reason to tell the player. Only contents buttons are judged: tribute is always available, and
// the condition buttons from 13 on give false.
bool IsContentAvailable(CGameData& db, const NegotiationParties& parties, int32_t button, bool contentsPageOpen,
                        std::span<const int32_t> candidateCities) {
    if (button == kButtonTribute) return true;
    if (button < kButtonAlliance || button > kButtonSurrenderAdvice) return false;
    const int32_t receiving = contentsPageOpen ? parties.ownForce : parties.targetForce;
    const int32_t giving = contentsPageOpen ? parties.targetForce : parties.ownForce;
    const int32_t kind = kButtons[button].kind;
    int32_t available = 0;
    switch (kButtons[button].pick) {
    case Pick::CityList:
        for (int32_t city : candidateCities) {
            // The flag is filled by the call through the pointer. One acceptable city is enough,
            // so the search stops at the first and an empty city list gives false.
            CheckNegotiationTerm(db, kind, nullptr, &available, receiving, giving, city);
            if (available) return true;
        }
        return false;
    case Pick::Goods:  // some amount can be given
        // An amount of 1 is the smallest that can change hands, so it probes whether goods can be
        // had at all.
        CheckNegotiationTerm(db, kind, nullptr, &available, receiving, giving, 1);
        return available != 0;
    case Pick::Item:
    case Pick::Prisoner:
    case Pick::TechniqueList:  // some candidate the check accepts
        // With the value -1 the return value is what counts here, not the flag: any result above 0
        // means that a candidate was found.
        return CheckNegotiationTerm(db, kind, nullptr, &available, receiving, giving, -1) > 0;
    default:
        CheckNegotiationTerm(db, kind, nullptr, &available, receiving, giving, 0);
        return available != 0;
    }
}

// The value -1 stands for buttons without a requirement to speak of: tribute, surrender advice and
// no condition. Offers give 0 because they need no favour, and the remaining requests take their
// figure from the rule.
int32_t GetButtonRequiredFavour(int32_t button) {
    if (button < 0 || button >= kContentButtonCount) return -1;
    if (button == kButtonTribute || button == kButtonSurrenderAdvice || button == kButtonNoCondition) return -1;
    if (!kButtons[button].favoured) return 0;
    return GetRequiredFavour(kButtons[button].kind);
}

bool UpdateFavourRequirements(CGameData& db, const NegotiationParties& parties, int32_t savedMode,
                              bool contentsPageOpen, std::span<const int32_t> candidateCities,
                              std::array<FavourRequirement, kContentButtonCount>& out) {
    if (!parties.Complete()) return false;
    if (savedMode == kStepPropose) {
        // What counts is how the target feels about the own force. The relation in the other
        // direction is a separate value and plays no part here.
        const int32_t favour = nq::RelationValue(db, parties.targetForce, parties.ownForce);
        for (int32_t b = 0; b < kContentButtonCount; ++b) {
            FavourRequirement& r = out[static_cast<std::size_t>(b)];
            r.required = GetButtonRequiredFavour(b);
            // Availability is tested first, so a term that cannot be had is shown without prospect
            // even when the favour would suffice. For an available one the threshold itself is
            // enough: with 50 required, a favour of 50 is met and 49 falls short.
            if (!IsContentAvailable(db, parties, b, contentsPageOpen, candidateCities))
                r.state = kFavourNoProspect;
            else if (!kButtons[b].favoured)
                r.state = kFavourNone;
            else
                r.state = favour < r.required ? kFavourShort : kFavourMet;
        }
    } else if (savedMode == kStepAnswer || savedMode == kStepOffer) {
        // In these steps only the conditions page changes. The entries of the contents page keep
        // what they held, and the required figures are not rewritten, since the state alone
        // suppresses the line.
        for (int32_t b = kFirstConditionButton; b < kContentButtonCount; ++b)
            out[static_cast<std::size_t>(b)].state = kFavourNone;
    }
    return true;
}

const char* FormatFavourLine(const FavourRequirement& requirement) {
    switch (requirement.state) {
    case kFavourMet:
    case kFavourShort: return CRingStringBuffer::Format(SJ("必要心証 %3d"), requirement.required);
    case kFavourNoProspect: return SJ("見込無");
    default: return "";
    }
}

// ---- choices ---------------------------------------------------------------------------

int32_t PreselectedValue(const NegotiationProposal& proposal, int32_t button) {
    // The value -1 means that nothing is preselected, because 0 can be a real id. A contents
    // button looks at the content pair and a conditions button at the demand pair, and the value
    // counts only if the kind matches: 500 asked in gold does not preselect 500 in food.
    if (button < 0 || button >= kContentButtonCount) return -1;
    const int32_t kind = kButtons[button].kind;
    if (ContentButtonPage(button) == kContentsPage) return proposal.contentKind == kind ? proposal.contentValue : -1;
    return proposal.demandKind == kind ? proposal.demandValue : -1;
}

void ApplyContentChoice(NegotiationProposal& proposal, int32_t button, int32_t value, int32_t savedMode) {
    if (button < 0 || button >= kContentButtonCount) return;
    const ContentButtonInfo& b = kButtons[button];
    if (ContentButtonPage(button) == kContentsPage) {
        proposal.contentKind = b.kind;
        // Treaties, their extensions and tribute carry no value: a stale one
        // would reach the prospects.
        const bool valued = b.pick != Pick::Direct && b.pick != Pick::Question;
        proposal.contentValue = valued ? value : 0;
        // Surrender advice stands without a condition, so a demand left from an earlier choice
        // must not stay in the proposal.
        if (button == kButtonSurrenderAdvice) {
            proposal.demandKind = 0;
            proposal.demandValue = 0;
        }
        return;
    }
    const int32_t v = button == kButtonNoCondition ? 0 : value;
    proposal.offerKind = b.kind;
    proposal.offerValue = v;
    // In the answer step the condition chosen is what the target demands, so it is stored as the
    // demand as well as the offer. In the other steps the demand is kept, since the offer is to be
    // compared with it.
    if (savedMode == kStepAnswer) {
        proposal.demandKind = b.kind;
        proposal.demandValue = v;
    }
}

// ---- the step --------------------------------------------------------------------------

int32_t NegotiationStepScreenId(const NegotiationProposal& proposal) {
    if (proposal.mode == kStepPropose) return 116;
    if (proposal.mode == kStepFinalAnswer) return 117;
    // Either half of the content pair is enough for 119; 120 is used only when both kind and value
    // are 0.
    return proposal.contentKind != 0 || proposal.contentValue != 0 ? 119 : 120;
}

std::span<const NegotiationPanelSlot> NegotiationStepPanels(int32_t mode) {
    using R = NegotiationPanelRole;
    // The arrays are static, so the returned span stays valid after the call. Slot numbers run on
    // across the three layouts and are not repeated, and the answer and offer steps share one
    // layout.
    static constexpr NegotiationPanelSlot kPropose[] = {{0, R::Content}, {1, R::Favour}, {2, R::Chance}};
    static constexpr NegotiationPanelSlot kAnswer[] = {{3, R::Content}, {4, R::Condition}, {5, R::Chance}, {6, R::Favour}};
    static constexpr NegotiationPanelSlot kFinal[] = {{7, R::Content}, {8, R::Condition}, {9, R::Favour}};
    switch (mode) {
        case kStepPropose: return kPropose;
        case kStepAnswer:
        case kStepOffer: return kAnswer;
        case kStepFinalAnswer: return kFinal;
        default: return {};
    }
}

NegotiationFavourLine ComputeFavourLine(CGameData& db, const NegotiationParties& parties,
                                        const NegotiationProposal& proposal, int32_t evaluation) {
    NegotiationFavourLine line;
    if (!nq::Force(db, parties.ownForce) || !nq::Force(db, parties.targetForce)) return line;
    const bool reply = proposal.replyFlag == 1;
    // The holder is the force whose feelings are shown, the favoured force the one they are
    // directed at. The reply flag swaps the two, so the line always tells how the receiving side
    // sees the other.
    const int32_t holder = reply ? parties.ownForce : parties.targetForce;
    line.known = true;
    line.favouredForce = reply ? parties.targetForce : parties.ownForce;
    line.favour = nq::RelationValue(db, holder, line.favouredForce);
    // The proposing step shows the present favour alone. The steps from answer to final answer
    // also have a place for the favour after the deal.
    if (proposal.mode < kStepAnswer || proposal.mode > kStepFinalAnswer) return line;
    line.withAfter = true;
    // An evaluation of -1 or 0 normally leaves no figure to show. The final answer without a
    // content is the exception and still gets one.
    line.afterKnown = !(evaluation == -1 || evaluation == 0) ||
                      (proposal.mode == kStepFinalAnswer && proposal.contentKind == kTermNone);
    if (!line.afterKnown) return line;
    // Left as they are when the rule keeps the favour (a force under plan 7).
    int32_t ownAfter = nq::RelationValue(db, parties.ownForce, parties.targetForce);
    int32_t targetAfter = nq::RelationValue(db, parties.targetForce, parties.ownForce);
    // Takes the offer as the condition, not the demand, so the figure follows what is actually
    // given in return. The two outputs are the relations after the deal, and the reply flag then
    // selects the one that belongs to the holder above.
    ComputeNegotiationChance(db, parties.targetForce, parties.ownForce, parties.envoy,
                             {proposal.contentKind, proposal.contentValue}, {proposal.offerKind, proposal.offerValue},
                             &ownAfter, &targetAfter, nullptr, nullptr);
    line.after = reply ? ownAfter : targetAfter;
    line.marked = line.after == 100;
    return line;
}

int32_t ComputeWarningState(CGameData& db, const NegotiationParties& parties, const NegotiationProposal& proposal) {
    if (parties.ownForce < 0 || parties.targetForce < 0) return 0;
    const int32_t evaluation =
        EvaluateNegotiationTerms(db, proposal.contentKind, 2, parties.ownForce, parties.targetForce, parties.envoy,
                                 proposal.demandKind, proposal.offerKind, proposal.contentValue,
                                 proposal.demandValue, proposal.offerValue, nullptr, nullptr, 0, nullptr);
    // Terms that evaluate to -1 give 1, and this outranks the state 2 for a favour below the
    // requirement of the content. If both apply, only 1 is reported; 0 means neither.
    if (evaluation == -1) return 1;
    const int32_t favour = nq::RelationValue(db, parties.targetForce, parties.ownForce);
    return favour < GetRequiredFavour(proposal.contentKind) ? 2 : 0;
}

// ---- sub-dialog records ------------------------------------------------------------------

namespace {

// The terms a picker's record carries: a request asks for the button's kind against the
// demanded condition; an offer gives it in return for the content, with the answer's
// table and the demanded pair.
struct PickerTerms {
    int32_t contentKind = 0, conditionKind = 0, contentValue = 0, conditionValue = 0;
    NegotiationConditionTable table;
    int32_t demandedKind = 0, demandedValue = 0;
};
PickerTerms TermsOfPicker(const NegotiationProposal& p, int32_t kind, bool request,
                          const NegotiationConditionTable& table) {
    // The earlier value is carried over only for the same kind. If 500 gold was asked and the gold
    // picker is opened again, it starts from 500, while the food picker starts from 0. An offer
    // compares with the demanded kind in the same way, so a demand of 300 food is proposed as the
    // starting offer.
    if (request) return {kind, p.demandKind, p.contentKind == kind ? p.contentValue : 0, p.demandValue, {}, 0, 0};
    return {p.contentKind, kind, p.contentValue, p.demandKind == kind ? p.demandValue : 0, table, p.demandKind,
            p.demandValue};
}

}  // namespace

GoodsNegotiationParams MakeGoodsParams(CGameData& db, const NegotiationParties& parties,
                                       const NegotiationProposal& proposal, int32_t button,
                                       const NegotiationConditionTable& table) {
    GoodsNegotiationParams g;
    // A button that is not a goods button gives -1, which is raised to 0 so that the record holds
    // a valid goods number.
    g.goods = std::max(0, GoodsOfButton(button));
    const bool request = ContentButtonPage(button) == kContentsPage;
    g.direction = request ? 1 : 0;
    g.ownDistrict = parties.ownDistrict;
    g.targetDistrict = parties.targetDistrict;
    g.maximum = ComputeGoodsMaximum(db, parties, g.goods, request);
    g.envoy = parties.envoy;
    g.replyFlag = proposal.replyFlag;
    // The kind is taken back from the goods number rather than from the button, so it agrees with
    // the goods used for the maximum above.
    const PickerTerms t = TermsOfPicker(proposal, GoodsContentKind(g.goods), request, table);
    g.contentKind = t.contentKind;
    g.conditionKind = t.conditionKind;
    g.contentAmount = t.contentValue;
    g.conditionAmount = t.conditionValue;
    g.table = t.table;
    g.demandedKind = t.demandedKind;
    g.demandedValue = t.demandedValue;
    return g;
}

PickNegotiationParams MakePickParams(const NegotiationParties& parties, const NegotiationProposal& proposal,
                                     int32_t button, int32_t count, const NegotiationConditionTable& table) {
    PickNegotiationParams p;
    const bool request = ContentButtonPage(button) == kContentsPage;
    p.direction = request ? 1 : 0;
    p.ownForce = parties.ownForce;
    p.targetForce = parties.targetForce;
    p.count = count;
    // The choice is -1 when nothing fits, whereas the value in the terms below is 0 in that case.
    // The list therefore has to take its selection from the choice, as 0 could be a real entry.
    p.choice = PreselectedValue(proposal, button);
    p.envoy = parties.envoy;
    p.replyFlag = proposal.replyFlag;
    const PickerTerms t = TermsOfPicker(proposal, GetContentButton(button).kind, request, table);
    p.contentKind = t.contentKind;
    p.conditionKind = t.conditionKind;
    p.contentValue = t.contentValue;
    p.conditionValue = t.conditionValue;
    p.table = t.table;
    p.demandedKind = t.demandedKind;
    p.demandedValue = t.demandedValue;
    return p;
}

int32_t GoodsStartAmount(const GoodsNegotiationParams& params) {
    const int32_t amount = params.direction ? params.contentAmount : params.conditionAmount;
    // The stored amount may exceed what can be given now: 500 kept with a maximum of 300 starts at
    // 300. The inner limit keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(amount, 0, std::max(0, params.maximum));
}

// Writes to the same field that GoodsStartAmount reads, the content amount for a request and the
// condition amount for an offer, so the dialog opens again at the amount last stored.
void StoreGoodsAmount(GoodsNegotiationParams& params, int32_t amount) {
    (params.direction ? params.contentAmount : params.conditionAmount) = amount;
}

void StorePickChoice(PickNegotiationParams& params, int32_t choice) {
    // The choice and the value of the changed side must stay equal, because the list shows the one
    // and the terms use the other.
    params.choice = choice;
    (params.direction ? params.contentValue : params.conditionValue) = choice;
}

GoodsPanels ComputeGoodsPanels(CGameData& db, const GoodsNegotiationParams& params, int32_t amount) {
    GoodsPanels out;
    const bool request = params.direction != 0;
    ProspectTerms t;
    // The forces are looked up through the districts, as the goods record carries no force ids. A
    // missing district gives -1, which makes the prospect invalid and ends the calculation below.
    t.own = DistrictForce(db, params.ownDistrict);
    t.target = DistrictForce(db, params.targetDistrict);
    t.envoy = params.envoy;
    t.request = request;
    t.replyFlag = params.replyFlag;
    t.contentKind = params.contentKind;
    // The amount on the slider replaces only the side being chosen, and the other side comes from
    // the record. The record itself is not changed, so amounts can be tried freely before
    // StoreGoodsAmount keeps one.
    t.contentValue = request ? amount : params.contentAmount;
    t.conditionKind = params.conditionKind;
    t.conditionValue = request ? params.conditionAmount : amount;
    t.demandedKind = params.demandedKind;
    t.demandedValue = params.demandedValue;
    t.table = params.table;
    t.chosen = amount > 0;
    t.recordContentKind = params.contentKind;
    out.prospect = ComputeProspect(db, t);
    if (!out.prospect.valid) return out;
    out.stocksValid = true;
    // Calculated in 64 bits so that a stock plus an amount cannot overflow on the way. For a
    // request of 300 from a target holding 1000 the line reads 1000→700, and the own stock rises
    // by 300; an offer turns both signs around.
    const int64_t target = StockOfDistrict(db, params.targetDistrict, params.goods);
    const int64_t own = StockOfDistrict(db, params.ownDistrict, params.goods);
    const int64_t targetAfter = request ? target - amount : target + amount;
    out.targetLine = CRingStringBuffer::Format(SJ("%d→%d"), static_cast<int32_t>(target),
                                               static_cast<int32_t>(targetAfter));
    out.ownAfter = static_cast<int32_t>(request ? own + amount : own - amount);
    return out;
}

NegotiationProspect ComputePickProspect(CGameData& db, const PickNegotiationParams& params, int32_t choice) {
    const bool request = params.direction != 0;
    // Here 0 is a valid choice, since ids start at 0, and only a negative value means that nothing
    // is picked. With goods it is the other way: an amount of 0 counts as not chosen.
    const bool chosen = choice >= 0;
    ProspectTerms t;
    t.own = params.ownForce;
    t.target = params.targetForce;
    t.envoy = params.envoy;
    t.request = request;
    t.replyFlag = params.replyFlag;
    // Without a choice both kinds are cleared, so the rule does not evaluate a treasure, prisoner
    // or technique with the id -1. The prospect then shows the dash and no chance.
    t.contentKind = chosen ? params.contentKind : 0;
    t.conditionKind = chosen ? params.conditionKind : 0;
    t.contentValue = request ? choice : params.contentValue;
    t.conditionValue = request ? params.conditionValue : choice;
    t.demandedKind = params.demandedKind;
    t.demandedValue = params.demandedValue;
    t.table = params.table;
    t.chosen = chosen;
    t.recordContentKind = params.contentKind;
    return ComputeProspect(db, t);
}
