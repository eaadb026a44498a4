/*
 * Turns a press on a content or condition button into a change of the proposal. The button's pick
 * kind selects the route: a direct write, a question, a list built here, or one of the separate
 * pickers. The lists built here collect the records that exist, mark the current value, run the
 * selection and pass the chosen id to ApplyContentChoice together with the saved mode. The result
 * tells the dialog whether to stay on the page, go back to the step or decide it at once.
 */
#include "strategy/dialogs/negotiation/ContentChoices.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "lists/ListReferences.h"
#include "lists/columns/MilitaryColumns.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "strategy/dialogs/negotiation/PickNegotiationDialogs.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"

namespace {

// Size of the buffer handed to ListTechniqueCandidates, which bounds the number of rows the list
// can get.
constexpr int32_t kTechniqueCount = 22;

// A single-choice list over the rows at the dialog's priority; the chosen row, -1 none.
int32_t RunSingleList(std::vector<ListItem>& rows, int32_t code, const NegotiationSubDialogPlace& place,
                      ListPageTable pages = {}) {
    ListSelectionRequest request;
    request.pageTable = pages;
    request.items = rows;
    request.code = code;
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayChooseByClick;
    request.priority = place.priority + kSubDialogPriorityStep;
    // The result has to be tested before the rows: the preselected row may still carry its mark
    // after a cancel and would otherwise be taken for a new choice.
    if (RunListSelection(request) <= 0) return -1;
    // The choice is read back from the `selected` marks in the caller's rows, and the first marked
    // one wins.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].selected) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

// Rows and ids grow together because a city without a record is left out, so a row number is not
// an index into the candidates. With candidates 4, 9 and 12 and no record for 9, row 1 means city
// 12, which is ids[1].
int32_t ChooseReinforcementCity(CGameData& db, NegotiationProposal& proposal, const ContentChoiceContext& c) {
    const int32_t preselected = PreselectedValue(proposal, kButtonReinforcement);
    std::vector<ListItem> rows;
    std::vector<int32_t> ids;
    for (int32_t city : c.candidateCities)
        if (const CCity* record = FindCity(db, city)) {
            rows.push_back(ListItem{record, 1, city == preselected ? 1 : 0});
            ids.push_back(city);
        }
    if (rows.empty()) return kChoiceNone;
    const int32_t row = RunSingleList(rows, kCityListCode, c.place);
    if (row < 0) return kChoiceNone;
    ApplyContentChoice(proposal, kButtonReinforcement, ids[static_cast<std::size_t>(row)], c.savedMode);
    return kChoiceMade;
}

int32_t ChooseNegotiationTechnique(CGameData& db, NegotiationProposal& proposal, int32_t button,
                                   const ContentChoiceContext& c) {
    // Only the two technique buttons are accepted, since `request` treats whatever is not the
    // asking button as an offer.
    if ((button != kButtonRequestTechnique && button != kButtonOfferTechnique) || !c.parties) return kChoiceNone;
    const bool request = button == kButtonRequestTechnique;
    std::array<int32_t, kTechniqueCount> candidates{};
    const int32_t n = ListTechniqueCandidates(db, *c.parties, request, candidates);
    const int32_t preselected = PreselectedValue(proposal, button);
    std::vector<ListItem> rows;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = candidates[static_cast<std::size_t>(i)];
        if (const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(id))) {
            rows.push_back(ListItem{t, 1, id == preselected ? 1 : 0});
            ids.push_back(id);
        }
    }
    // An empty list is not opened; the press then counts as no choice, before any screen code is
    // pushed.
    if (rows.empty()) return kChoiceNone;
    int32_t row = -1;
    {
        // The list's screen code and words stand only while it is open.
        GetListContextHolder().PushCode(kTechniqueListScreenCode);
        // The parameters are made after the filtering, so they carry the number of rows really
        // shown, not the number of candidates.
        const PickNegotiationParams params =
            MakePickParams(*c.parties, proposal, button, static_cast<int32_t>(rows.size()), c.table);
        // The scope object lives to the end of this block, so the words hold while the list runs
        // and are gone before the choice is applied.
        const ListReferenceScope words(request ? ListReferenceScope::WithReferenceForce(c.parties->ownForce)
                                               : ListReferenceScope::WithNegotiation(MakeNegotiationListWords(db, params)));
        // Asking: the levels; offering: the impression, with the prospect when a content is asked.
        const ListPageTable pages = request ? TechniqueViewsLevel()
                                    : proposal.contentKind != 0 ? TechniqueViewsProspect()
                                                                : TechniqueViewsImpression();
        // Asking, the "Lv" column shows the own force's level of each technique.
        const int32_t listForce = TechniqueListForce();
        if (request) SetTechniqueListForce(c.parties->ownForce);
        row = RunSingleList(rows, kTechniqueListCode, c.place, pages);
        // The former list force is put back even when asking did not change it, and also after a
        // cancel, so a later list does not inherit this force.
        SetTechniqueListForce(listForce);
        GetListContextHolder().RemoveCode(kTechniqueListScreenCode);
    }
    if (row < 0) return kChoiceNone;
    ApplyContentChoice(proposal, button, ids[static_cast<std::size_t>(row)], c.savedMode);
    return kChoiceMade;
}

// Every route reports kChoiceNone when the player backs out, and the question and list routes
// touch the proposal only after an answer.
int32_t RunContentChoice(CGameData& db, NegotiationProposal& proposal, int32_t button, const ContentChoiceContext& c) {
    if (button < 0 || button >= kContentButtonCount || !c.parties) return kChoiceNone;
    switch (GetContentButton(button).pick) {
    case ContentButtonInfo::Pick::Question:
        // Answer 0 is the refusal. Any other answer writes the tribute and makes the dialog decide
        // without going back to the step's main view.
        if (AskRuleRequestYesNo(db, RuleRequest(kTributeQuestion)) == 0) return kChoiceNone;
        ApplyContentChoice(proposal, button, 0, c.savedMode);
        return kChoiceDecides;
    case ContentButtonInfo::Pick::Direct: ApplyContentChoice(proposal, button, 0, c.savedMode); return kChoiceMade;
    case ContentButtonInfo::Pick::CityList: return ChooseReinforcementCity(db, proposal, c);
    case ContentButtonInfo::Pick::Goods:
        return ChooseNegotiationGoods(db, *c.parties, proposal, button, c.savedMode, c.table, c.place);
    case ContentButtonInfo::Pick::Item:
        return ChooseNegotiationItem(db, *c.parties, proposal, button, c.savedMode, c.table, c.place);
    case ContentButtonInfo::Pick::Prisoner:
        return ChooseNegotiationPrisoner(db, *c.parties, proposal, button, c.savedMode, c.table, c.place);
    case ContentButtonInfo::Pick::TechniqueList: return ChooseNegotiationTechnique(db, proposal, button, c);
    }
    // Reached only for a pick value outside the cases above.
    return kChoiceNone;
}
