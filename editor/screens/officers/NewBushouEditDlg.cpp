/*
 * Edits the current new officer on one page and opens list choices for his skills, troop type,
 * tactic, plans and ties. A click on a page button goes from OnEvent through HandlePageButton to a
 * Choose method, which builds rows, runs the list through RunChoice and writes the result straight
 * into the officer's record. mode_ says whether the page, a list or the portrait has control, and
 * Refresh brings the page and the standard buttons in line with it. BackToPage ends each choice,
 * and the accept button stays disabled while NewOfficerNameProblem reports a message.
 */
#include "editor/screens/officers/NewBushouEditDlg.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/EditPersonData.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "frame/text/SjisString.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "sound/SoundService.h"
#include "startup/screens/Layout.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"

namespace PF = PersonField;
using namespace person_page;

namespace {

constexpr int32_t kPageIdOffset = 4096;
// The design frame's top plate and bottom bar, which the page stays clear of.
constexpr int32_t kFrameTop = 84;
constexpr int32_t kFrameBottom = 70;
constexpr int32_t kDecideSound = 1;
constexpr int32_t kBackSound = 3;
constexpr int32_t kDialogSets[] = {90};
// List kinds and list codes of the choices.
constexpr int kOfficerListKind = 78;
constexpr int kSkillListKind = 91;
constexpr int kTroopListKind = 52;
constexpr int kTacticListKind = 92;
constexpr int kPlanListKind = 58;
constexpr int32_t kSkillListCode = 70;
constexpr int32_t kTacticListCode = 69;
constexpr int32_t kPlanListCode = 46;
constexpr int32_t kFatherListCode = 71;
constexpr int32_t kMotherListCode = 72;
constexpr int32_t kSpouseListCode = 73;
constexpr int32_t kSwornListCode = 74;
constexpr int32_t kLinkListCode = 75;
constexpr int32_t kLikedListCode = 76;
constexpr int32_t kDislikedListCode = 77;
// Most rows that may be marked in one run of the list. General and battle skills are listed
// separately, so each list has its own limit of five.
constexpr int kSkillLimit = 5;
constexpr int kPlanLimit = 5;
// The troop types offered, in list order; 3 to 11 are left out.
constexpr int32_t kTroopTypes[] = {0, 1, 2, 12, 13, 14, 15, 16, 17};

std::size_t TextLength(const CPerson& p, const TextSpec& t) { return p.GetText(t).size(); }

bool FullWidth(const CPerson& p, const TextSpec& t) {
    const std::string s(p.GetText(t));
    return IsFullWidthText(s.c_str(), s.size());
}

bool HalfKana(const CPerson& p, const TextSpec& t) {
    const std::string s(p.GetText(t));
    return IsHalfWidthKanaText(s.c_str(), s.size()) != 0;
}

// Reads an empty field as -1, so it can be compared with an officer or plan id without matching
// one by accident.
int32_t TieId(const CPerson& p, const FieldSpec& f, int i = 0) { return p.IsNone(f, i) ? -1 : p.Get(f, i); }

// The selected mark is set after InitListItem, so the initialisation cannot overwrite it.
ListItem ItemOf(const void* record, bool selected) {
    ListItem item;
    item.record = record;
    InitListItem(item);
    item.selected = selected;
    return item;
}

}  // namespace

// Returns the message id of the problem to show, or 0 when the officer can be accepted. Later
// checks overwrite earlier ones: with a missing given name and a blank in the biography, the
// biography message is returned. The courtesy name and its reading do not count as missing when
// empty, but their characters are still checked. An id without a record reports missing names.
int32_t NewOfficerNameProblem(CGameData& db, int32_t officerId) {
    const CPerson* p = officerId >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId)) : nullptr;
    if (!p) return kNamesMissingMessage;
    int32_t problem = 0;
    if (TextLength(*p, PF::familyName) == 0 || TextLength(*p, PF::givenName) == 0 || TextLength(*p, PF::nameReading) == 0)
        problem = kNamesMissingMessage;
    if (!FullWidth(*p, PF::familyName) || !FullWidth(*p, PF::givenName) || !FullWidth(*p, PF::courtesyName) ||
        !HalfKana(*p, PF::nameReading) || !HalfKana(*p, PF::courtesyNameReading))
        problem = kNameCharactersMessage;
    // Only an officer with a made record has a biography to check.
    if (CMakePerson* made = MadeRecordOf(db, officerId)) {
        const std::string_view bio = made->GetBiographyText();
        if (!HasNoFullWidthBlank(bio.data(), bio.size())) problem = kBiographyBlankMessage;
    }
    return problem;
}

CNewBushouEditDlg::CNewBushouEditDlg(CGameData& db) : db_(db) { SetHelpTopic(kNewOfficerEditHelpTopic); }

CNewBushouEditDlg::~CNewBushouEditDlg() {
    if (IsOpen()) Close();
}

CPerson* CNewBushouEditDlg::Officer() const { return GetPersonEditManager().CurrentOfficer(db_); }

// Opening twice only repeats the base call, so the page is not created a second time. On the first
// opening the sets are held before anything is created, and Refresh comes last because it needs
// the built page, the shown state and the mode.
void CNewBushouEditDlg::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    sets_.Hold(kDialogSets);
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        // Centred in the design frame between its top plate and its bottom bar.
        const VxRect f = GetDesignFrame();
        const VxRect c = client->GetAbsoluteRect();
        // The page is centred in the height left between plate and bar, and never rises above the
        // plate. With a frame at 0 of height 768, 614 remain, and a page 600 high would start at
        // 84 + 7 = 91; in a frame of height 720 it would start at 84.
        const int32_t y = f.y + kFrameTop + std::max(0, (f.h - kFrameTop - kFrameBottom - kHeight) / 2);
        // Subtracting the client's absolute origin turns the screen position into one relative to
        // the parent.
        const VxRect rect{f.x + (f.w - kWidth) / 2 - c.x, y - c.y, kWidth, kHeight};
        pageBuilt_ = page_.Create(db_, DialogAllocator(), record_.clientId + kPageIdOffset, client, rect);
    }
    SetTitleImage(kNewOfficerEditTitle);
    CStartupBaseDialog::Open();
    SetEditMode(kEditModePerson);
    Refresh();
}

void CNewBushouEditDlg::Close() {
    if (!IsOpen()) return;
    page_.DeactivateEntries();
    CStartupBaseDialog::Close();
    sets_.Release();
}

// The page is released before the standard buttons and the base sprites. Clearing pageBuilt_ makes
// Refresh and the page handling in OnEvent skip it from then on.
bool CNewBushouEditDlg::DetachSprites() {
    if (pageBuilt_) {
        page_.DetachSprites();
        page_.Release();
        pageBuilt_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

// The base goes first because Refresh reads IsShown().
void CNewBushouEditDlg::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (on) Refresh();
}

// Only stores the mode and returns the former one; the page and buttons follow at the next
// Refresh.
int32_t CNewBushouEditDlg::SetEditMode(int32_t mode) {
    const int32_t old = mode_;
    mode_ = mode;
    return old;
}

// The page is shown and takes input only in person mode. Accept is offered in that mode alone,
// subject to the name check, while cancel also works in portrait mode, where OnCancel leads back
// to the page.
void CNewBushouEditDlg::Refresh() {
    if (!pageBuilt_) return;
    page_.SetVisible(IsShown() && mode_ == kEditModePerson);
    page_.SetInputEnabled(mode_ == kEditModePerson);
    if (CVexorNarButton* accept = StandardButton(kFirst)) {
        if (mode_ == kEditModePerson) UpdateAcceptButton();
        else accept->SetEnabled(false);
    }
    if (CVexorNarButton* cancel = StandardButton(kSecond))
        cancel->SetEnabled(mode_ == kEditModePerson || mode_ == kEditModePortrait);
}

void CNewBushouEditDlg::UpdateAcceptButton() {
    CVexorNarButton* accept = StandardButton(kFirst);
    if (!accept) return;
    const int32_t problem = NewOfficerNameProblem(db_, GetPersonEditManager().CurrentId());
    accept->SetEnabled(problem == 0);
    // The narration gives the reason while the button is disabled and is emptied once the names
    // are in order.
    accept->SetDisabledNarration(problem != 0 ? GetMessageText(MessageRequest(problem)) : "");
}

// The mode is set first because the closing Refresh reads it. The candidate lists are rebuilt
// because the choice just made may change who qualifies for a tie.
void CNewBushouEditDlg::BackToPage() {
    SetEditMode(kEditModePerson);
    SetTitleImage(kNewOfficerEditTitle);
    page_.BuildCandidateLists();
    page_.Refresh();
    Refresh();
}

// Returns -1 when there are no rows, the list was left, or a single choice ended with nothing
// marked; callers then change nothing. A newly marked row is preferred: if row 2 was marked before
// and rows 2 and 5 are marked now, the result is 5. In a multiple choice with every mark removed
// it returns the row count, 12 for 12 rows, so that clearing all counts as a decision. That value
// is not a valid index, so such callers only test for 0 or more and read the marks themselves.
int CNewBushouEditDlg::RunChoice(std::vector<ListItem>& items, int listKind, int32_t listCode, bool several, int limit) {
    if (items.empty()) return -1;
    std::vector<bool> before;
    for (const ListItem& i : items) before.push_back(i.selected != 0);
    ListContextHolder& holder = GetListContextHolder();
    // A code pushed here is removed right after the list returns, before the result is looked at,
    // so leaving the list does not keep it. With -1 no code is pushed.
    if (listCode >= 0) holder.PushCode(listCode);
    ListSelectionRequest request;
    request.items = items;
    request.code = listKind;
    request.selectionMode = several ? kSeveralChoices : kSingleChoice;
    request.selectionLimit = several ? limit : 1;
    request.displayKind = kDisplayWithDecide;
    const int r = RunListSelection(request);
    if (listCode >= 0) holder.RemoveCode(listCode);
    if (r < 0) return -1;
    // A row chosen now wins over the one marked as the present choice.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected && !before[i]) return static_cast<int>(i);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return static_cast<int>(i);
    return several ? static_cast<int>(items.size()) : -1;
}

// Lists either the battle skills or the others, and writes back only the listed ones, so the other
// kind is untouched. Skipped skills make row and skill numbers differ, which is why ids runs
// parallel to items: if skill 3 is the first listed, row 0 writes skill 3.
void CNewBushouEditDlg::ChooseSkills(bool battle) {
    CPerson* p = Officer();
    if (!p) return;
    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 20; ++k) {
        const CSkill* s = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(k));
        if (!s || CSkill::IsBattleSkill(k) != battle) continue;
        items.push_back(ItemOf(s, p->GetSkill(k) != 0));
        ids.push_back(k);
    }
    SetEditMode(kEditModeList);
    if (RunChoice(items, kSkillListKind, kSkillListCode, true, kSkillLimit) >= 0)
        for (std::size_t i = 0; i < items.size(); ++i) p->SetSkill(ids[i], items[i].selected ? 1 : 0);
    BackToPage();
}

// A new troop type can make the present tactic unusable, so the two fields are changed together or
// not at all.
void CNewBushouEditDlg::ChooseTroopType() {
    CPerson* p = Officer();
    if (!p) return;
    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    for (int32_t t : kTroopTypes) {
        const CHeika* h = db_.GetHeikaElement().GetHeika(static_cast<uint32_t>(t));
        if (!h) continue;
        items.push_back(ItemOf(h, p->Get(PF::troopType) == t));
        ids.push_back(t);
    }
    SetEditMode(kEditModeList);
    const int chosen = RunChoice(items, kTroopListKind, -1, false, 1);
    if (chosen >= 0) {
        const int32_t type = ids[static_cast<std::size_t>(chosen)];
        bool take = true;
        const CTactics* tactic = db_.GetTacticsElement().GetTactics(static_cast<uint32_t>(p->Get(PF::tactic)));
        // A value of 0 means the tactic does not go with the new type. The question names the
        // present tactic and tactic 0, its replacement; yes sets tactic 0 and the new type, no
        // keeps both old values.
        if (tactic && tactic->GetHeikaValue(type) == 0) {
            MessageRequest m(kTacticLostQuestion);
            m.SetTagText(0, std::string(tactic->GetText(TacticsField::name)).c_str());
            if (const CTactics* first = db_.GetTacticsElement().GetTactics(0))
                m.SetTagText(1, std::string(first->GetText(TacticsField::name)).c_str());
            take = AskYesNo(GetMessageText(m)) != 0;
            if (take) p->Set(PF::tactic, 0);
        }
        if (take) p->Set(PF::troopType, std::clamp(type, 0, 17));
    }
    BackToPage();
}

void CNewBushouEditDlg::ChooseTactic() {
    CPerson* p = Officer();
    if (!p) return;
    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    for (uint32_t id = 0; id < CTacticsElement::kLookupLimit; ++id) {
        const CTactics* t = db_.GetTacticsElement().GetTactics(id);
        if (!t || id == 69 || id == 70) continue;
        // Only tactics with a positive command cost that suit the officer's present troop type are
        // listed. If none is left, RunChoice returns -1 and the tactic stays as it is.
        if (t->Get(TacticsField::commandCost) <= 0 || t->GetHeikaValue(p->Get(PF::troopType)) == 0) continue;
        items.push_back(ItemOf(t, p->Get(PF::tactic) == static_cast<int32_t>(id)));
        ids.push_back(static_cast<int32_t>(id));
    }
    SetEditMode(kEditModeList);
    const int chosen = RunChoice(items, kTacticListKind, kTacticListCode, false, 1);
    if (chosen >= 0) p->Set(PF::tactic, std::clamp(ids[static_cast<std::size_t>(chosen)], 0, 254));
    BackToPage();
}

void CNewBushouEditDlg::ChooseSecretPlans() {
    CPerson* p = Officer();
    if (!p) return;
    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    for (uint32_t id = 0; id < 60; ++id) {
        const CHisaku* h = db_.GetHisakuElement().GetHisaku(id);
        if (!h) continue;
        bool held = false;
        // An empty slot reads as -1 and so marks no plan.
        for (int i = 0; i < PF::hisaku.count; ++i) held = held || TieId(*p, PF::hisaku, i) == static_cast<int32_t>(id);
        items.push_back(ItemOf(h, held));
        ids.push_back(static_cast<int32_t>(id));
    }
    SetEditMode(kEditModeList);
    if (RunChoice(items, kPlanListKind, kPlanListCode, true, kPlanLimit) >= 0) {
        int slot = 0;
        // The marked plans are packed from slot 0 in id order, and the loop stops when the slots
        // are full. Marking plans 17 and 4 stores 4 in slot 0 and 17 in slot 1.
        for (std::size_t i = 0; i < items.size() && slot < PF::hisaku.count; ++i)
            if (items[i].selected) p->Set(PF::hisaku, std::clamp(ids[i], 0, 59), slot++);
        // The remaining slots are set to -1, otherwise plans that were just unmarked would linger
        // there.
        for (; slot < PF::hisaku.count; ++slot) p->Set(PF::hisaku, -1, slot);
    }
    BackToPage();
}

// Father, mother, spouse and sworn rows come from the lists the page has already built; the other
// three ties are gathered here by testing each valid officer. For liked and disliked officers only
// slot 0 is compared and written.
void CNewBushouEditDlg::ChooseTie(int32_t pageButton) {
    CPerson* x = Officer();
    if (!x) return;
    std::vector<ListItem> items;
    int32_t code = -1;
    switch (pageButton) {
        case kFather: items = page_.GetCandidateList(0); code = kFatherListCode; break;
        case kMother: items = page_.GetCandidateList(1); code = kMotherListCode; break;
        case kSpouse: items = page_.GetCandidateList(2); code = kSpouseListCode; break;
        case kSworn: items = page_.GetCandidateList(3); code = kSwornListCode; break;
        default: {
            // Without a made record no present link is known, and no row is marked for it.
            const CMakePerson* made = MadeRecordOf(db_, x->GetId());
            code = pageButton == kLink ? kLinkListCode : pageButton == kLiked ? kLikedListCode : kDislikedListCode;
            for (uint32_t id = 0; id <= static_cast<uint32_t>(kLastUserOfficer); ++id) {
                CPerson* c = db_.GetPersonElement().GetPerson(id);
                if (!c || !c->IsValid()) continue;
                const int32_t cid = c->GetId();
                if (pageButton == kLink && IsLinkCandidate(db_, *c, *x))
                    items.push_back(ItemOf(c, made && made->GetAffinityOfficerId() == cid));
                if (pageButton == kLiked && IsLikedCandidate(db_, *c, *x))
                    items.push_back(ItemOf(c, TieId(*x, PF::liked, 0) == cid));
                if (pageButton == kDisliked && IsDislikedCandidate(db_, *c, *x))
                    items.push_back(ItemOf(c, TieId(*x, PF::disliked, 0) == cid));
            }
        }
    }
    SetEditMode(kEditModeList);
    const int chosen = RunChoice(items, kOfficerListKind, code, false, 1);
    // Each row carries its officer's record, so the chosen row leads straight back to him; a
    // result of -1 gives null and no tie is changed.
    CPerson* c = chosen >= 0 ? const_cast<CPerson*>(static_cast<const CPerson*>(items[static_cast<std::size_t>(chosen)].record))
                             : nullptr;
    if (c) {
        switch (pageButton) {
            case kFather: {
                const CPerson* present = x->IsNone(PF::father)
                                             ? nullptr
                                             : db_.GetPersonElement().GetPerson(static_cast<uint32_t>(x->Get(PF::father)));
                bool take = true;
                // The player is asked only when a valid present father belongs to another
                // bloodline than the chosen one. Two fathers without a bloodline both read as -1
                // and count as the same.
                if (present && present->IsValid() && TieId(*present, PF::bloodline) != TieId(*c, PF::bloodline))
                    take = AskYesNo(GetMessageText(MessageRequest(kOtherLineFatherQuestion))) != 0;
                if (take) {
                    // The old father is cleared before the new one is set, and the bloodline is
                    // rederived last so that it sees the new father. Another order would work from
                    // the wrong parent.
                    ClearFather(db_, *x);
                    x->Set(PF::father, std::clamp(c->GetId(), 0, 1499));
                    RederiveBloodline(db_, *x);
                }
                break;
            }
            case kMother: x->Set(PF::mother, std::clamp(c->GetId(), 0, 1499)); break;
            // Spouse, sworn and link ties go through helpers that receive both officers. Mind the
            // argument order: the spouse helper takes the chosen officer first, the other two take
            // the edited one first.
            case kSpouse: SetSpouseTie(db_, c, *x); break;
            case kSworn: SetSwornTie(db_, *x, c); break;
            case kLink: SetCompatibilityLink(db_, *x, c); break;
            case kLiked: x->Set(PF::liked, std::clamp(c->GetId(), 0, 1499), 0); break;
            case kDisliked: x->Set(PF::disliked, std::clamp(c->GetId(), 0, 1499), 0); break;
            default: break;
        }
    }
    BackToPage();
}

void CNewBushouEditDlg::HandlePageButton(int32_t relativeId) {
    switch (relativeId) {
        case kSkills: ChooseSkills(false); break;
        case kBattleSkills: ChooseSkills(true); break;
        case kTroopType: ChooseTroopType(); break;
        case kTactic: ChooseTactic(); break;
        case kSecretPlans: ChooseSecretPlans(); break;
        case kFather:
        case kMother:
        case kSpouse:
        case kSworn:
        case kLink:
        case kLiked:
        case kDisliked: ChooseTie(relativeId); break;
        default: break;
    }
}

void CNewBushouEditDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Key) && keyFlag_) UpdateAcceptButton();
    if (n.Is(ViewNotify::Key)) {
        keyFlag_ = true;
        // The left and right arrows (0x25 and 0x27) turn the page only while no text entry is
        // active, so that moving within a name being typed does not leave the page.
        if (mode_ == kEditModePerson && pageBuilt_ && !page_.AnyEntryActive()) {
            if (static_cast<uint32_t>(n.id) == 0x25) page_.MovePage(260);
            if (static_cast<uint32_t>(n.id) == 0x27) page_.MovePage(261);
        }
    }
    // Page buttons are recognised by their offset from the page's id base, and only in person
    // mode. Such a click ends here and does not reach the base dialog. The accept button is
    // updated again after the handler because the choice may have changed the record.
    if (n.Is(ViewNotify::Click) && pageBuilt_) {
        UpdateAcceptButton();
        const int32_t relative = n.id - page_.IdBase();
        if (mode_ == kEditModePerson && relative >= kAutoSet && relative < kNameFieldFirst) {
            page_.ClearLastPressed();
            HandlePageButton(relative);
            UpdateAcceptButton();
            return;
        }
    }
    const bool escape = n.Is(ViewNotify::Key) && static_cast<uint32_t>(n.id) == platform::vk::Escape;
    // Right click or Escape during a list mode returns to the page without closing the editor. In
    // person and portrait mode the event goes on to the base dialog.
    if ((n.Is(ViewNotify::RightClick) || escape) && mode_ != kEditModePerson && mode_ != kEditModePortrait) {
        PlaySound(kBackSound);
        BackToPage();
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        // The sound is played only for an enabled accept button; the click itself is still handled
        // by the base call below.
        if (CVexorNarButton* accept = StandardButton(kFirst); accept && accept->Id() == n.id && accept->IsEnabled())
            PlaySound(kDecideSound);
    }
    CStartupBaseDialog::OnEvent(n);
}

// From the portrait it only goes back to the page, without a question. Otherwise a yes sets result
// 0 and ends the modal loop through ModalAbort. Values already written to the officer are not
// undone here.
void CNewBushouEditDlg::OnCancel() {
    PlaySound(kBackSound);
    page_.DeactivateEntries();
    if (mode_ == kEditModePortrait) {
        BackToPage();
        return;
    }
    if (AskYesNo(GetMessageText(MessageRequest(kLeaveEditQuestion))) != 0) {
        result_ = 0;
        ModalAbort = 1;
    }
}

// Runs the editor over the whole display and returns 1 only for a modal result of 1, any other
// result becoming 0. The page's ids start at 0x10000 + 4096 = 0x11000. The button flags are set
// before SetUp, since the dialog relies on the first button to accept and the second to cancel.
int32_t RunNewBushouEditDialog(CGameData& db, zngl::IMemoryAllocator* allocator) {
    CNewBushouEditDlg dialog(db);
    DialogCreateRecord record;
    record.allocator = allocator;
    record.priority = 0x50000;
    const VxPoint d = DisplaySize();
    record.width = d.x;
    record.height = d.y;
    record.clientId = 0x10000;
    record.screenId = kNewOfficerEditContext;
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    dialog.SetUp(record);
    return dialog.DoModal(nullptr) == 1 ? 1 : 0;
}
