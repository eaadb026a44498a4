/*
 * Runs the treasure and prisoner pickers and writes the decision into the proposal. A Choose
 * function checks the button, gathers candidate ids and builds the record; RunPick opens the
 * dialog on them and copies the record back only on a decision. Inside the dialog rows_ is the
 * shared state: the picture list and the selection list both work on it, TakeChoice turns its
 * selected row into choice_, and Refresh shows that choice. SetParams must therefore come before
 * the controls are built.
 */
#include "strategy/dialogs/negotiation/PickNegotiationDialogs.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ItemColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/dialogs/negotiation/GoodsNegotiationDialog.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/widgets/ModalWait.h"

namespace nq = NegotiationQuery;

namespace {

// The position in this table is the panel number that CaptionProperties and ShowProperties use, so
// the order must match theirs. The treasure picker takes the first six; the prisoner picker takes
// its rectangles from kPrisonerPanels.
constexpr std::array<VxRect, 8> kPickPanels = {{
    {24, 16, 300, 36},   // the favour
    {340, 16, 300, 36},  // the prospect
    {24, 58, 300, 36},   // the object's name
    {340, 58, 200, 36},  // item: kind; prisoner: leadership
    {556, 58, 200, 36},  // item: skill; prisoner: war
    {24, 100, 616, 36},  // item: effect; prisoner: intelligence
    {556, 100, 200, 36}, // prisoner: politics
    {772, 100, 200, 36}, // prisoner: loyalty
}};
// The name, leadership, war and intelligence share the row at 58, politics and loyalty the row at
// 100. That lower row ends at 756, clear of the list button, which starts at 932.
constexpr std::array<VxRect, 8> kPrisonerPanels = {{
    {24, 16, 300, 36},  {340, 16, 300, 36}, {24, 58, 300, 36},  {340, 58, 200, 36},
    {556, 58, 200, 36}, {772, 58, 200, 36}, {340, 100, 200, 36}, {556, 100, 200, 36},
}};
constexpr VxPoint kPictureListAt{24, 148};
constexpr VxRect kPickListButton{932, 100, 64, 36};
constexpr VxRect kPickBand{16, 138, 992, 4};
constexpr int32_t kListButtonImage = 832;
constexpr int32_t kLoyaltyCap = 100;
constexpr int32_t kItemCapacity = 300;

const char* RulerName(CGameData& db, int32_t force) {
    const CPerson* r = nq::Ruler(db, force);
    return r ? r->GetFullName() : "";
}

// Removes a screen code from the list holder on every way out.
class HeldCode {
public:
    // Push and remove are tied to the object's lifetime, and copying is deleted so that one push
    // is matched by one removal.
    explicit HeldCode(int32_t code) : code_(code) { GetListContextHolder().PushCode(code); }
    ~HeldCode() { GetListContextHolder().RemoveCode(code_); }
    HeldCode(const HeldCode&) = delete;
    HeldCode& operator=(const HeldCode&) = delete;

private:
    int32_t code_;
};

// The set-up, the record and the style must all be in place before DoModal. Any result other than
// 1 leaves the caller's params as they were.
template <class Dialog>
int32_t RunPick(CGameData& db, PickNegotiationParams& params, std::span<const int32_t> candidates,
                const NegotiationSubDialogPlace& place, const PickDialogTraits& traits) {
    Dialog dialog(db);
    SetUpNegotiationSubDialog(dialog, place, traits.height, traits.screenId);
    dialog.SetParams(params, candidates);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    const int32_t result = dialog.DoModal(nullptr);
    if (result == 1) params = dialog.GetDecision();
    dialog.Destroy();
    return result;
}

}  // namespace

// Fills the context that the treasure list's columns read. The impression is derived just as in
// Favour(), so the list and panel 0 speak of the same relation; a change to one belongs in the
// other too.
ItemNegotiationContext MakeNegotiationListWords(CGameData& db, const PickNegotiationParams& params) {
    const bool request = params.direction != 0;
    ItemNegotiationContext c;
    c.ownForce = params.ownForce;
    c.partnerForce = params.targetForce;
    c.officer = params.envoy;
    c.impression = params.replyFlag ? nq::RelationValue(db, params.ownForce, params.targetForce)
                                    : nq::RelationValue(db, params.targetForce, params.ownForce);
    // The term the candidate is weighed against: the condition of a request, the content of an offer.
    c.chanceA = request ? params.conditionKind : params.contentKind;
    c.chanceB = request ? params.conditionValue : params.contentValue;
    c.terms = {params.demandedKind, params.demandedValue, params.conditionKind, params.conditionValue};
    c.towardsPartner = !request;
    // True for any reply and for an offer with no content. With replyFlag 0 and direction 0,
    // contentKind 0 gives true; with direction 1 it is false whatever contentKind holds.
    c.yesNo = params.replyFlag != 0 || (!request && params.contentKind == 0);
    return c;
}

// ---- the shared picker -------------------------------------------------------------------

CNegotiationPickDialog::~CNegotiationPickDialog() = default;

// Keeps ids_ and rows_ parallel: the same index means the same candidate in both. A candidate
// without a record is left out of both, so candidates 4, 9, 12 with 9 missing give ids_ {4, 12}
// and a count of 2, and a preset choice of 9 becomes -1. Once the picture list exists rows_ must
// not be resized, because the list was given a pointer to its elements.
void CNegotiationPickDialog::SetParams(const PickNegotiationParams& params, std::span<const int32_t> candidates) {
    params_ = params;
    ids_.clear();
    rows_.clear();
    for (int32_t id : candidates) {
        const CObject* record = Record(id);
        if (!record) continue;
        ids_.push_back(id);
        rows_.push_back(ListItem{record, 1, id == params.choice ? 1 : 0});
    }
    params_.count = static_cast<int32_t>(ids_.size());
    choice_ = std::find(ids_.begin(), ids_.end(), params.choice) != ids_.end() ? params.choice : -1;
}

// The force passed first is the one whose ruler is named in panel 0's caption: the own force on a
// reply, otherwise the target.
int32_t CNegotiationPickDialog::Favour() const {
    return params_.replyFlag ? nq::RelationValue(db_, params_.ownForce, params_.targetForce)
                             : nq::RelationValue(db_, params_.targetForce, params_.ownForce);
}

// The panels are built first because the captions are set on them. With no candidates the dialog
// still opens, but without a picture list and with the list button disabled.
void CNegotiationPickDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    const auto& rects = traits_.kind == kItemPickTraits.kind ? kPickPanels : kPrisonerPanels;
    // The table has eight rectangles for either picker; the span is cut to the picker's own panel
    // count, 6 or 8. The extra items are built for an offer only, which matches the flag Refresh
    // passes to ShowProspect.
    BuildPanels(std::span<const VxRect>(rects.data(), static_cast<std::size_t>(traits_.panels)), !Request());
    panels_[0].SetCaption(CRingStringBuffer::Format(
        "%s%s", RulerName(db_, params_.replyFlag ? params_.ownForce : params_.targetForce), SJ("心証")));
    CaptionProperties();
    InitViewInParent(&listButton_, record_.clientId + kPickListButtonId, record_.priority + 2, client, kPickListButton);
    listButton_.SetImages(CitySkin(kListButtonImage));
    listButton_.SetVisible(true);
    listButton_.SetEnabled(!ids_.empty());
    listButtonRect_ = listButton_.GetAbsoluteRect();
    BuildBackground(kPickBand);
    if (!rows_.empty()) list_ = MakePictureList(client);
    // Must be set before Refresh, which returns at once while built_ is false.
    built_ = true;
    Refresh();
}

// Goes from the id to its row by index, then looks for the button that holds this very row,
// compared by address. A candidate whose picture is not shown, an unknown id or a missing list
// gives an empty rectangle.
VxRect CNegotiationPickDialog::PictureRectOf(int32_t id) const {
    if (!list_) return {};
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    if (at == ids_.end()) return {};
    const ListItem* row = &rows_[static_cast<std::size_t>(at - ids_.begin())];
    for (int32_t i = 0; i < list_->ButtonCount(); ++i) {
        const CImageListBtn* b = list_->Button(i);
        if (b && b->Item() == row && b->HasFlag(kViewShown)) return b->GetAbsoluteRect();
    }
    return {};
}

// Reads the choice back from the rows' selected flags. The first selected row wins, and with none
// selected the choice is -1, as 0 is a possible id.
void CNegotiationPickDialog::TakeChoice() {
    choice_ = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].selected) {
            choice_ = ids_[i];
            break;
        }
}

// Brings the prospect, the property panels and the decide button in line with choice_. It reads no
// flags itself, so TakeChoice has to run first when the selection may have changed.
void CNegotiationPickDialog::Refresh() {
    if (!built_) return;
    ShowProspect(ComputePickProspect(db_, params_, choice_), !Request());
    ShowProperties(choice_);
    SetDecide(choice_ >= 0, kNoChoiceNarration);
}

ListSelectionRequest CNegotiationPickDialog::ListRequest() {
    ListSelectionRequest request;
    request.items = rows_;
    request.code = traits_.listCode;
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayChooseByClick;
    // The large step lifts the list above the picker and its controls, which use the dialog's
    // priority plus small offsets.
    request.priority = record_.priority + kPickListPriorityStep;
    return request;
}

// Any click while the controls exist may have changed the selection, so the choice is read again
// each time. The base class gets the event last, so choice_ is already up to date if the same
// click leads to a decision.
void CNegotiationPickDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        TakeChoice();
        if (n.id == record_.clientId + kPickListButtonId && listButton_.IsEnabled() && !ids_.empty()) {
            RunList();
            // The list may have changed the selection, so it is read a second time and the picture
            // buttons are refreshed to show it.
            TakeChoice();
            if (list_) list_->RefreshButtons();
        }
        Refresh();
    }
    CNegotiationSubDialog::OnEvent(n);
}

void CNegotiationPickDialog::OnDecide() {
    // Without a choice nothing is stored and the dialog stays open.
    if (choice_ < 0) return;
    // The choice goes into params_ because that is what GetDecision returns to RunPick.
    StorePickChoice(params_, choice_);
    SetResult(1);
    ModalResult = 0;
}

// Takes the controls down in the reverse sense of BuildControls: each leaves its parent, then is
// released. Clearing built_ makes a repeated call skip this part and stops OnEvent and Refresh
// from touching released controls. The base class is called in either case.
void CNegotiationPickDialog::DestroyStandardButtons() {
    if (built_) {
        if (list_) {
            if (CView* p = list_->Parent()) p->RemoveChild(list_.get());
            list_->Release();
            list_.reset();
        }
        if (CView* p = listButton_.Parent()) p->RemoveChild(&listButton_);
        listButton_.Release();
        ReleaseParts();
        built_ = false;
    }
    CNegotiationSubDialog::DestroyStandardButtons();
}

// ---- the treasure picker ---------------------------------------------------------------------

CGaikouItemCmdDialog::~CGaikouItemCmdDialog() { Destroy(); }

// The range is tested before the cast, since a negative id would turn into a huge unsigned index.
// A null result makes SetParams drop the candidate.
const CObject* CGaikouItemCmdDialog::Record(int32_t id) const {
    const CItem* item = id >= 0 && id < kItemCapacity ? db_.GetItemElement().GetItem(static_cast<uint32_t>(id)) : nullptr;
    return item && item->IsValid() ? item : nullptr;
}

std::unique_ptr<CImageListCtrl> CGaikouItemCmdDialog::MakePictureList(CView* parent) {
    // Static, so the pointer handed to the list does not depend on this call's stack frame.
    static const int32_t kNone[2] = {-1, -1};
    auto list = std::make_unique<CItemImageListCtrl>(kPictureListAt, record_.priority + 4,
                                                     static_cast<int32_t>(rows_.size()), rows_.data(), 1, kNone, kNone,
                                                     traits_.perRow, parent, DialogAllocator());
    list->SetButtonsBalloonKind(13);
    return list;
}

void CGaikouItemCmdDialog::CaptionProperties() {
    panels_[2].SetCaption(SJ("名品"));
    panels_[3].SetCaption(SJ("種類"));
    panels_[4].SetCaption(SJ("特技"));
    panels_[5].SetCaption(SJ("効果"));
}

void CGaikouItemCmdDialog::ShowProperties(int32_t choice) {
    // The downcast holds because this class's Record returns nothing but a CItem or null.
    const CItem* item = static_cast<const CItem*>(choice >= 0 ? Record(choice) : nullptr);
    panels_[2].SetValueText(item ? GetRecordName(*item) : SJ("－－"));
    panels_[3].SetValueText(item ? GetItemKindName(item->Get(ItemField::itemKind)) : SJ("－"));
    panels_[4].SetValueText(item ? GetItemSkillText(item) : SJ("－"));
    panels_[5].SetValueText(item ? GetItemEffectText(item) : SJ("－"));
}

void CGaikouItemCmdDialog::RunList() {
    // The scope needs a name: it keeps the words set until RunList returns, while an unnamed
    // temporary would be gone before the list opens.
    const ListReferenceScope words(ListReferenceScope::WithNegotiation(MakeNegotiationListWords(db_, params_)));
    RunListSelection(ListRequest());
}

// ---- the prisoner picker ---------------------------------------------------------------------

CGaikouHoryoCmdDialog::~CGaikouHoryoCmdDialog() { Destroy(); }

const CObject* CGaikouHoryoCmdDialog::Record(int32_t id) const { return FindPerson(db_, id); }

std::unique_ptr<CImageListCtrl> CGaikouHoryoCmdDialog::MakePictureList(CView* parent) {
    static const int32_t kNone[2] = {-1, -1};
    auto list = std::make_unique<CPersonImageListCtrl>(kPictureListAt, record_.priority + 4,
                                                       static_cast<int32_t>(rows_.size()), kPrisonerCandidateCap,
                                                       rows_.data(), 1, kNone, kNone, traits_.perRow,
                                                       picturerules::MarkKind::kNone, parent, DialogAllocator());
    list->SetButtonsBalloonKind(0);
    return list;
}

void CGaikouHoryoCmdDialog::CaptionProperties() {
    static constexpr const char* kCaptions[6] = {SJ("捕虜武将"), SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治"), SJ("忠誠")};
    for (int32_t i = 0; i < 6; ++i) panels_[static_cast<std::size_t>(2 + i)].SetCaption(kCaptions[i]);
}

// With no person to show, the name and all five figures are replaced by dashes, so nothing of an
// earlier choice stays on the panels.
void CGaikouHoryoCmdDialog::ShowProperties(int32_t choice) {
    const CPerson* p = choice >= 0 ? FindPerson(db_, choice) : nullptr;
    panels_[2].SetValueText(p ? p->GetFullName() : SJ("－－"));
    if (!p) {
        for (std::size_t i = 3; i < 8; ++i) panels_[i].SetValueText(SJ("－"));
        return;
    }
    panels_[3].SetValueNumber(p->GetLeadership());
    panels_[4].SetValueNumber(p->GetWar());
    panels_[5].SetValueNumber(p->GetIntelligence());
    panels_[6].SetValueNumber(p->GetPolitics());
    // Loyalty is cut off at 100 for display, so a stored 120 shows as 100; the record itself is
    // not changed.
    panels_[7].SetValueNumber(std::min(p->Get(PersonField::loyalty), kLoyaltyCap));
}

void CGaikouHoryoCmdDialog::RunList() {
    // Works on a copy of the current references and replaces only the prisoner part, so the other
    // lists' words stay as they are while the scope holds.
    ListReferences words = GetListReferences();
    PrisonerTalksContext& t = words.prisonerTalks;
    t.active = true;
    t.relation = Favour();
    t.forceA = params_.targetForce;
    t.forceB = params_.ownForce;
    t.envoy = params_.envoy;
    // A request is mode 0 even when replyFlag is set; otherwise a reply is 1 and a plain offer 2.
    const int32_t mode = Request() ? 0 : (params_.replyFlag ? 1 : 2);
    const bool request = Request();
    // The order matters: here both kinds come before both values, unlike the kind and value pairs
    // in MakeNegotiationListWords. The last two entries are the weighed term, the condition of a
    // request or the content of an offer.
    t.terms = {mode,
               params_.demandedKind,
               params_.conditionKind,
               params_.demandedValue,
               params_.conditionValue,
               request ? params_.conditionKind : params_.contentKind,
               request ? params_.conditionValue : params_.contentValue};
    t.direction = !request;
    t.yesNo = params_.replyFlag != 0 || (!request && params_.contentKind == 0);
    const ListReferenceScope scope(words);
    RunListSelection(ListRequest());
}

// ---- runners and choices -------------------------------------------------------------------------

int32_t RunItemNegotiationDialog(CGameData& db, PickNegotiationParams& params, std::span<const int32_t> candidates,
                                 const NegotiationSubDialogPlace& place) {
    return RunPick<CGaikouItemCmdDialog>(db, params, candidates, place, kItemPickTraits);
}

int32_t RunPrisonerNegotiationDialog(CGameData& db, PickNegotiationParams& params,
                                     std::span<const int32_t> candidates, const NegotiationSubDialogPlace& place) {
    return RunPick<CGaikouHoryoCmdDialog>(db, params, candidates, place, kPrisonerPickTraits);
}

// Returns 0 for a button that stands for no goods and for a cancelled dialog; ApplyContentChoice
// is reached only after a decision.
int32_t ChooseNegotiationGoods(CGameData& db, const NegotiationParties& parties, NegotiationProposal& proposal,
                               int32_t button, int32_t savedMode, const NegotiationConditionTable& table,
                               const NegotiationSubDialogPlace& place) {
    if (GoodsOfButton(button) < 0) return 0;
    GoodsNegotiationParams params = MakeGoodsParams(db, parties, proposal, button, table);
    if (RunGoodsNegotiationDialog(db, params, place) != 1) return 0;
    ApplyContentChoice(proposal, button, params.direction ? params.contentAmount : params.conditionAmount, savedMode);
    return 1;
}

int32_t ChooseNegotiationItem(CGameData& db, const NegotiationParties& parties, NegotiationProposal& proposal,
                              int32_t button, int32_t savedMode, const NegotiationConditionTable& table,
                              const NegotiationSubDialogPlace& place) {
    if (button != kButtonRequestItem && button != kButtonOfferItem) return 0;
    const bool request = button == kButtonRequestItem;
    // Held from before the candidates are listed until the function returns, so a cancel removes
    // the code as well.
    const HeldCode code(request ? kItemRequestCode : kItemOfferCode);
    // One slot for each id that Record accepts, 0 to 299.
    std::array<int32_t, kItemCapacity> ids{};
    const int32_t n = ListItemCandidates(db, parties, request, ids);
    PickNegotiationParams params = MakePickParams(parties, proposal, button, n, table);
    // Only the first n slots hold candidates. With n = 0 the picker still opens, but no choice can
    // be made, so OnDecide never yields a decision.
    if (RunItemNegotiationDialog(db, params, std::span<const int32_t>(ids.data(), static_cast<std::size_t>(n)), place) != 1)
        return 0;
    ApplyContentChoice(proposal, button, params.choice, savedMode);
    return 1;
}

int32_t ChooseNegotiationPrisoner(CGameData& db, const NegotiationParties& parties, NegotiationProposal& proposal,
                                  int32_t button, int32_t savedMode, const NegotiationConditionTable& table,
                                  const NegotiationSubDialogPlace& place) {
    if (button != kButtonRequestPrisoner && button != kButtonOfferPrisoner) return 0;
    const bool request = button == kButtonRequestPrisoner;
    // The fixed-extent span below demands exactly kPrisonerCandidateCap elements, so the vector is
    // created at that full size and cut to n afterwards.
    std::vector<int32_t> ids(kPrisonerCandidateCap);
    const int32_t n =
        ListPrisonerCandidates(db, parties, request, std::span<int32_t, kPrisonerCandidateCap>(ids.data(), ids.size()));
    PickNegotiationParams params = MakePickParams(parties, proposal, button, n, table);
    if (RunPrisonerNegotiationDialog(db, params, std::span<const int32_t>(ids.data(), static_cast<std::size_t>(n)),
                                     place) != 1)
        return 0;
    ApplyContentChoice(proposal, button, params.choice, savedMode);
    return 1;
}
