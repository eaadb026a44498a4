// The treasure and prisoner pickers of a negotiation: CGaikouItemCmdDialog picks
// a treasure, CGaikouHoryoCmdDialog a prisoner, asked of the target (request) or
// offered by the own force (offer). Each shows the candidates as a picture list,
// offers a sortable list with the prospect columns, and shows the favour, the
// prospect and the chosen object's properties. They change nothing: the chosen
// id comes back in the record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/Object.h"
#include "lists/ListReferences.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/ListSelection.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "strategy/dialogs/negotiation/NegotiationSubDialog.h"
#include "ui/widgets/controls/Buttons.h"


// What tells the two pickers apart.
struct PickDialogTraits {
    int32_t kind;        // 3 treasure, 4 prisoner
    int32_t panels;      // 6, 8
    int32_t height;      // 354, 308
    int32_t screenId;    // 137, 138
    int32_t listCode;    // 61, 78
    int32_t perRow;      // pictures in a row
};
inline constexpr PickDialogTraits kItemPickTraits{3, 6, 354, 137, 61, 6};
inline constexpr PickDialogTraits kPrisonerPickTraits{4, 8, 308, 138, 78, 9};
inline constexpr int32_t kPickListButtonId = 9;  // relative to the dialog's base id
inline constexpr int32_t kPickListPriorityStep = 0x1000;
// The screen codes the treasure choices keep on the list holder while they run.
inline constexpr int32_t kItemRequestCode = 15;
inline constexpr int32_t kItemOfferCode = 16;

class CNegotiationPickDialog : public CNegotiationSubDialog {
public:
    CNegotiationPickDialog(CGameData& db, const PickDialogTraits& traits) : CNegotiationSubDialog(db), traits_(traits) {}
    ~CNegotiationPickDialog() override;

    // The record and the candidates (ids); the row of the record's choice is selected.
    void SetParams(const PickNegotiationParams& params, std::span<const int32_t> candidates);
    PickNegotiationParams GetDecision() const { return params_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // Inspection.
    int32_t Choice() const { return choice_; }
    const std::vector<int32_t>& Candidates() const { return ids_; }
    std::span<ListItem> Rows() { return rows_; }
    CImageListCtrl* PictureList() const { return list_.get(); }
    const VxRect& ListButtonRect() const { return listButtonRect_; }
    // The screen rectangle of the picture showing the candidate (empty when not shown).
    VxRect PictureRectOf(int32_t id) const;

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }
    // The candidate's record, null when missing.
    virtual const CObject* CandidateRecord(int32_t id) const = 0;
    // The picture list over the rows.
    virtual std::unique_ptr<CImageListCtrl> MakePictureList(CView* parent) = 0;
    // Captions of the property panels 2 on, and their values for the choice (-1 none).
    virtual void CaptionProperties() = 0;
    virtual void ShowProperties(int32_t choice) = 0;
    // The list with the negotiation's prospect columns (the list words set only while it runs).
    virtual void RunList() = 0;
    // The list's column sets by direction: a request, an offer without a content, an offer
    // with one.
    virtual ListPageTable ListPages() const = 0;

    ListSelectionRequest ListRequest();
    int32_t Favour() const;
    void TakeChoice();
    void Refresh() override;
    bool Request() const { return params_.direction != 0; }

    const PickDialogTraits& traits_;
    PickNegotiationParams params_;
    std::vector<int32_t> ids_;
    std::vector<ListItem> rows_;
    int32_t choice_ = -1;
    std::unique_ptr<CImageListCtrl> list_;
    CVexorNarButton listButton_;
    VxRect listButtonRect_{};
};

class CGaikouItemCmdDialog final : public CNegotiationPickDialog {
public:
    explicit CGaikouItemCmdDialog(CGameData& db) : CNegotiationPickDialog(db, kItemPickTraits) {}
    ~CGaikouItemCmdDialog() override;

protected:
    const CObject* CandidateRecord(int32_t id) const override;
    std::unique_ptr<CImageListCtrl> MakePictureList(CView* parent) override;
    void CaptionProperties() override;
    void ShowProperties(int32_t choice) override;
    void RunList() override;
    ListPageTable ListPages() const override;
};

class CGaikouHoryoCmdDialog final : public CNegotiationPickDialog {
public:
    explicit CGaikouHoryoCmdDialog(CGameData& db) : CNegotiationPickDialog(db, kPrisonerPickTraits) {}
    ~CGaikouHoryoCmdDialog() override;

protected:
    const CObject* CandidateRecord(int32_t id) const override;
    std::unique_ptr<CImageListCtrl> MakePictureList(CView* parent) override;
    void CaptionProperties() override;
    void ShowProperties(int32_t choice) override;
    void RunList() override;
    ListPageTable ListPages() const override;
};

// The words the negotiation's list columns read while a candidate list is open.
ItemNegotiationContext MakeNegotiationListWords(CGameData& db, const PickNegotiationParams& params);

// The pickers over the negotiation dialog; on a decision (1) the record holds the
// choice, on a cancel (0) it is unchanged.
int32_t RunItemNegotiationDialog(CGameData& db, PickNegotiationParams& params, std::span<const int32_t> candidates,
                                 const NegotiationSubDialogPlace& place);
int32_t RunPrisonerNegotiationDialog(CGameData& db, PickNegotiationParams& params,
                                     std::span<const int32_t> candidates, const NegotiationSubDialogPlace& place);

// The choices of the goods, treasure and prisoner buttons (6-10, 13-17): the
// candidates and the record from the rules, the picker opened with the current
// value preselected, and on a decision the proposal's pair written. The
// treasure choices keep their screen code on the list holder while they run
// and remove it on every way out. 1 when a choice was made.
int32_t ChooseNegotiationGoods(CGameData& db, const NegotiationParties& parties, NegotiationProposal& proposal,
                               int32_t button, int32_t savedMode, const NegotiationConditionTable& table,
                               const NegotiationSubDialogPlace& place);
int32_t ChooseNegotiationItem(CGameData& db, const NegotiationParties& parties, NegotiationProposal& proposal,
                              int32_t button, int32_t savedMode, const NegotiationConditionTable& table,
                              const NegotiationSubDialogPlace& place);
int32_t ChooseNegotiationPrisoner(CGameData& db, const NegotiationParties& parties, NegotiationProposal& proposal,
                                  int32_t button, int32_t savedMode, const NegotiationConditionTable& table,
                                  const NegotiationSubDialogPlace& place);
