/*
 * Edits officers on a working copy of the whole person table, so the game's records stay as they
 * are until ApplyChanges. Selecting a row binds person_ to that officer's working record and takes
 * a snapshot of it. The change buttons run dialogs or choice lists whose results go into that
 * record, and end in AfterChange, which updates the edit marks and redraws. In a running game the
 * table is copied back whole; in edit-data mode each touched officer is packed into his edit
 * entry, which is then applied to the game's record.
 */
#include "editor/screens/officereditor/PersonEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/GameData.h"
#include "editor/screens/editorframe/EditorListRunner.h"
#include "graphics/surface/Blit.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "editor/EditPersonData.h"
#include "editor/screens/officereditor/PersonEditDialogs.h"
#include "editor/screens/officerpages/FaceEditView.h"
#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "rules/sorting/ObjectSort.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/details/PersonDetails.h"
#include "ui/markers/MarkerViews.h"
#include "strategy/commands/ForceColourTints.h"
#include "data/records/Force.h"

namespace PF = PersonField;

namespace {

// ---- limits -------------------------------------------------------------------------------------
constexpr int32_t kMaxVoice = 44;
// A total above 100 is kept as two numbers, so the largest total an officer can hold here is 100 +
// 120 = 220.
constexpr int32_t kMaxAbility = 100, kMaxAbove = 120;
constexpr int32_t kFirstYear = -300, kLastYear = 353;
constexpr int32_t kSkills = 20;
// The troop types an officer leads are those without an equipment category (-1 taken as
// unsigned lies above the equipment categories 0-6).
constexpr int32_t kTroopTypes = 18;
constexpr uint32_t kTroopCategoryFirst = 7;
// Ids 0-254 are looked at, and 69 and 70 are never offered, even where the troop type could use
// them.
constexpr int32_t kTactics = 255, kTacticsExcluded[] = {69, 70};
constexpr int32_t kPlans = 60;
// The upper end of the scan for liked and disliked officers; IsTieCandidate narrows it to 0-899
// and 1000-1297.
constexpr int32_t kLastListedOfficer = 1299;
// The liked, disliked and plan lists share this limit, which matches the five cells each has on
// the second page.
constexpr int32_t kTiesShown = 5;
// The change lists: list code and list kind.
struct ChangeList {
    int32_t code, kind;
};
// The liked and disliked lists share kind 78, so only the list code pushed on the holder tells
// them apart.
constexpr ChangeList kSkillList{70, 91}, kTroopList{129, 52}, kTacticList{69, 92}, kPlanList{46, 58},
    kLikedList{76, 78}, kDislikedList{77, 78};
constexpr int32_t kPlanSortKey = 0;

// ---- layout (client coordinates) ------------------------------------------------------------
constexpr VxRect kListRect{32, 42, 156, 320};
// The page area (client coordinates), drawn twice as wide while the pages slide.
constexpr VxRect kPageArea{172, 0, 852, 362};
constexpr VxRect kRowRect{0, 0, 156, 32};
constexpr VxRect kRowLine{0, 24, 140, 8};
constexpr VxRect kNameLineRect{232, 9, 430, 36};
constexpr VxRect kResetOneRect{672, 9, 150, 36};
constexpr VxRect kResetAllRect{832, 9, 150, 36};
constexpr ValuePanelLayout kNameLayout{10, 410, 0, 0, 0, 0, kPanelAltBar};
using L = ValuePanelLayout;
constexpr L kHead{6, 110, 0, 0, 0, 0, kPanelAltBar};
constexpr L kValue{6, 70, 0, 80, 100, 2, 0};
constexpr L kWide{6, 70, 0, 80, 215, 0, 0};
constexpr L kLong{6, 70, 0, 80, 475, 0, 0};
constexpr L kName{0, 0, 0, 8, 170, 0, 0};
// One bit per page: SetPageVisibility shifts the mask right by the page number, so page 1 finds
// its bit in 2 >> 1 = 1.
constexpr uint32_t kP0 = 1, kP1 = 2;
// Columns stand 190 apart and cells are 185 wide, which leaves a gap of 5 between neighbours.
constexpr int32_t kColumn[4] = {232, 422, 612, 802};
constexpr int32_t RowY(int32_t k) { return 119 + 34 * k; }
constexpr VxRect Head(int32_t c, int32_t y = 85) { return {kColumn[c], y, 120, 32}; }
constexpr VxRect Cell(int32_t c, int32_t y) { return {kColumn[c], y, 185, 32}; }

// The panels: 13 on the first page, 25 on the second.
enum Panel : int32_t {
    // Panels are addressed by offset from a first one, kLeadership + i in the order of
    // kAbilityFields and kPlan0 + k for slot k, so neighbours must keep their order. With five
    // cells per group, kPlan0 = 21 puts kLikedHead at 26, kLiked0 at 27, kDislikedHead at 32,
    // kDisliked0 at 33 and kPanels at 38.
    kPersonHead, kVoice, kBravery, kHonour, kAbilityHead, kLeadership, kWar, kIntelligence, kPolitics, kSkillHead,
    kTroop, kTactic, kDescription,
    kLifeHead, kBirth, kDeath, kSpan, kPersonalHead, kLoyalty, kStipend, kPlanHead, kPlan0,
    kLikedHead = kPlan0 + 5, kLiked0, kDislikedHead = kLiked0 + 5, kDisliked0, kPanels = kDisliked0 + 5
};
struct PanelText {
    int32_t panel;
    const char* caption;
};
// Entries are set by panel number, so the table stays in step with the enum when panels move. Each
// holds the rectangle, the text layout and, last, the page mask that SetPageVisibility and
// DrawPageInto read.
constexpr std::array<DetailsPanelPlace, kPanels> kPlaces = [] {
    std::array<DetailsPanelPlace, kPanels> p{};
    p[kPersonHead] = {Head(0), kHead, -1, kP0};
    p[kVoice] = {Cell(0, RowY(0)), kValue, -1, kP0};
    p[kBravery] = {Cell(0, RowY(1)), kValue, -1, kP0};
    p[kHonour] = {Cell(0, RowY(2)), kValue, -1, kP0};
    p[kAbilityHead] = {Head(1), kHead, -1, kP0};
    for (int32_t k = 0; k < 4; ++k) p[static_cast<size_t>(kLeadership + k)] = {Cell(1, RowY(k)), kValue, -1, kP0};
    p[kSkillHead] = {{kColumn[2], 85, 300, 32}, kHead, -1, kP0};
    p[kTroop] = {{232, 259, 300, 32}, kWide, -1, kP0};
    p[kTactic] = {{232, 293, 300, 32}, kWide, -1, kP0};
    p[kDescription] = {{232, 327, 560, 32}, kLong, -1, kP0};
    p[kLifeHead] = {Head(0), kHead, -1, kP1};
    p[kBirth] = {Cell(0, RowY(0)), kValue, -1, kP1};
    p[kDeath] = {Cell(0, RowY(1)), kValue, -1, kP1};
    p[kSpan] = {Cell(0, RowY(2)), kValue, -1, kP1};
    p[kPersonalHead] = {Head(0, 233), kHead, -1, kP1};
    p[kLoyalty] = {Cell(0, 267), kValue, -1, kP1};
    p[kStipend] = {Cell(0, 301), kValue, -1, kP1};
    p[kPlanHead] = {Head(1), kHead, -1, kP1};
    p[kLikedHead] = {Head(2), kHead, -1, kP1};
    p[kDislikedHead] = {Head(3), kHead, -1, kP1};
    for (int32_t k = 0; k < 5; ++k) {
        p[static_cast<size_t>(kPlan0 + k)] = {Cell(1, RowY(k)), kValue, -1, kP1};
        p[static_cast<size_t>(kLiked0 + k)] = {Cell(2, RowY(k)), kName, -1, kP1};
        p[static_cast<size_t>(kDisliked0 + k)] = {Cell(3, RowY(k)), kName, -1, kP1};
    }
    return p;
}();
// The ten name cells under the liked and disliked heads have no caption, so PanelByCaption cannot
// find them. It returns the first match, so captions must stay distinct.
const PanelText kCaptions[] = {
    {kPersonHead, SJ("人物")}, {kVoice, SJ("音声")},     {kBravery, SJ("勇猛")},  {kHonour, SJ("義理")},
    {kAbilityHead, SJ("能力")}, {kLeadership, SJ("統率")}, {kWar, SJ("武力")},      {kIntelligence, SJ("知力")},
    {kPolitics, SJ("政治")},   {kSkillHead, SJ("特技")},  {kTroop, SJ("兵科")},    {kTactic, SJ("戦法")},
    {kDescription, SJ("説明")}, {kLifeHead, SJ("生没")},   {kBirth, SJ("生年")},    {kDeath, SJ("没年")},
    {kSpan, SJ("寿命")},       {kPersonalHead, SJ("個人")}, {kLoyalty, SJ("忠誠")}, {kStipend, SJ("俸禄")},
    {kPlanHead, SJ("秘策")},   {kPlan0, SJ("秘策１")},    {kPlan0 + 1, SJ("秘策２")}, {kPlan0 + 2, SJ("秘策３")},
    {kPlan0 + 3, SJ("秘策４")}, {kPlan0 + 4, SJ("秘策５")}, {kLikedHead, SJ("親愛")}, {kDislikedHead, SJ("嫌悪")},
};
// Panels of a running game only: hidden from the title's editor.
bool GameOnlyPanel(int32_t i) { return i == kPersonalHead || i == kLoyalty || i == kStipend; }

// The change buttons: control id, page, rectangle, caption.
struct ChangeButtonPlace {
    int32_t id;
    int32_t page;
    VxRect rect;
    const char* caption;
};
// The array changeButtons_ uses the same index as this table, so ChangeButton and
// SetPageVisibility can go from a row to its button; a button that was not created leaves its
// place null.
const ChangeButtonPlace kChangeButtons[kPersonEditChangeButtons] = {
    {kChangePerson, 0, {357, 85, 60, 32}, SJ("変更")},     {kChangeAbilities, 0, {547, 85, 60, 32}, SJ("変更")},
    {kChangeSkills, 0, {920, 85, 60, 32}, SJ("変更")},     {kChangeTroopType, 0, {540, 259, 60, 32}, SJ("変更")},
    {kChangeTactic, 0, {540, 293, 60, 32}, SJ("変更")},    {kChangePortrait, 0, {872, 301, 120, 32}, SJ("顔変更")},
    {kChangeLifespan, 1, {357, 85, 60, 32}, SJ("変更")},   {kChangeLoyalty, 1, {357, 233, 60, 32}, SJ("変更")},
    {kChangePlans, 1, {547, 85, 60, 32}, SJ("変更")},      {kChangeLiked, 1, {737, 85, 60, 32}, SJ("変更")},
    {kChangeDisliked, 1, {927, 85, 60, 32}, SJ("変更")},
};
// The markers: status, health, sex; the skill grid (five columns, four rows) and the tactic.
constexpr VxRect kStatusMarkers[3] = {{232, 49, 120, 30}, {360, 49, 120, 30}, {488, 49, 120, 30}};
// Skill 7 falls in column 7 % 5 = 2 and row 7 / 5 = 1, at x 612 + 152 = 764 and y 153 + 26 = 179.
constexpr VxRect SkillMarkerRect(int32_t k) { return {kColumn[2] + 76 * (k % 5), 153 + 26 * (k / 5), 72, 24}; }
constexpr VxRect kTacticMarkerRect{kColumn[2], 119, 300, 30};
// Offsets from this base keep the marker ids apart: 0-20 for the skills and the tactic, 0x40-0x42
// for the status markers and 0x80 for the name line.
constexpr int32_t kMarkerIdBase = 0x1400;
constexpr char kHasSkill = 38, kLacksSkill = 42, kHurt = 43, kWell = 34;
constexpr const char* kPageCaptions[kPersonEditPages] = {SJ("基本"), SJ("個人")};
// The title plate and its label over the list, the force mark (images 1096 and 1097 of set 85).
constexpr VxRect kTitlePlateRect{0, 10, 162, 32};
constexpr VxRect kTitleLabelRect{42, 16, 80, 20};
constexpr VxRect kForceMarkRect{204, 17, 20, 20};
constexpr VxRect kForceFrameRect{202, 15, 24, 24};
constexpr int32_t kWidgetSet = 85, kForceMarkImage = 1096, kForceFrameImage = 1097;
VxRect At(VxPoint o, const VxRect& r) { return {o.x + r.x, o.y + r.y, r.w, r.h}; }

// These two tables run in parallel: index i names one ability's base field here and its field for
// points above 100 in kAboveFields, and the dialog values and panels use the same order.
const FieldSpec* const kAbilityFields[4] = {&PF::leadership, &PF::war, &PF::intelligence, &PF::politics};
const FieldSpec* const kAboveFields[4] = {&PF::growthLeadership, &PF::growthWar, &PF::growthIntelligence,
                                           &PF::growthPolitics};

ListItem RowOf(const void* record) {
    ListItem item;
    InitListItem(item);
    item.record = record;
    return item;
}

// An empty slot is passed over before its value is read, so the stored none value cannot match an
// id.
bool HoldsId(const CPerson& p, const FieldSpec& f, int32_t id) {
    for (int32_t k = 0; k < f.count; ++k)
        if (!p.IsNone(f, k) && p.Get(f, k) == id) return true;
    return false;
}

// Shared rule for both tie lists, where other is the opposite list. An officer found there is
// refused, so nobody can be chosen as both liked and disliked; if officer 12 dislikes 40, 40 gets
// no row in his liked list. The edited officer himself and unused records are refused too.
bool IsTieCandidate(CGameData& db, const CPerson& edited, int32_t candidate, const FieldSpec& other) {
    if (!((candidate >= 0 && candidate <= 899) || (candidate >= 1000 && candidate <= 1297))) return false;
    const CPerson* c = db.GetPersonElement().GetPerson(static_cast<uint32_t>(candidate));
    if (!c || !c->IsValid() || candidate == edited.Get(PF::id)) return false;
    for (int32_t k = 0; k < other.count; ++k) {
        if (edited.IsNone(other, k)) continue;
        const int32_t v = edited.Get(other, k);
        if (v >= 0 && v < kPersonEditOfficers && v == candidate) return false;
    }
    return true;
}

}  // namespace

// ---- the write-backs ---------------------------------------------------------------------------

void WritePersonValues(CPerson& w, int32_t voice, int32_t bravery, int32_t righteousness) {
    // Clamping comes before the cast, because a negative value turned unsigned would become huge.
    // Honour is stored from 0 to 4 and shown one higher, so 4 appears as 5.
    w.SetRaw(PF::voice, static_cast<uint32_t>(std::clamp(voice, 0, kMaxVoice)));
    SetPersonBravery(w, bravery);
    w.SetRaw(PF::honour, static_cast<uint32_t>(std::clamp(righteousness, 0, 4)));
}

// A total is split at 100: 115 is stored as 100 and 15, 230 as 100 and 120 because the rest is
// capped, and 0 as 1 and 0.
void WriteAbilityTotals(CPerson& w, std::span<const int32_t, 4> totals) {
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t t = totals[static_cast<size_t>(i)];
        w.Set(*kAbilityFields[i], std::clamp(t, 1, kMaxAbility));
        w.Set(*kAboveFields[i], std::clamp(t > kMaxAbility ? t - kMaxAbility : 0, 0, kMaxAbove));
    }
}

// The birth year counts as the first year of life, so a birth in 155 and a span of 50 give a death
// in 155 + 50 - 1 = 204. The result is held to -300 to 353, so the span shown afterwards can be
// shorter than the one asked for: birth 320 with span 60 gives 353, shown as 34.
void WriteLifeSpan(CPerson& w, int32_t span) {
    w.Set(PF::deathYear, std::clamp(w.Get(PF::birthYear) + span - 1, kFirstYear, kLastYear));
}

void WriteLoyaltyAndStipend(CPerson& w, int32_t loyalty, int32_t stipend) {
    w.SetRaw(PF::loyalty, static_cast<uint32_t>(std::clamp(loyalty, 0, 255)));
    w.SetRaw(PF::stipend, static_cast<uint32_t>(std::clamp(stipend, 0, 5000)));
}

// Rewrites the whole field. Slots past the end of ids are emptied with -1, ids past the last slot
// are dropped, and a negative id also empties its slot. With five slots, the ids 12 and 40 give
// 12, 40, -1, -1, -1.
void WriteIdList(CPerson& w, const FieldSpec& field, std::span<const int32_t> ids, int32_t hi) {
    for (int32_t k = 0; k < field.count; ++k) {
        const bool given = k < static_cast<int32_t>(ids.size());
        const int32_t id = given ? ids[static_cast<size_t>(k)] : -1;
        if (id < 0) w.SetRaw(field, static_cast<uint32_t>(-1), k);
        else w.Set(field, std::clamp(id, 0, hi), k);
    }
}

// Only skills that had a row are written, so a skill that is not valid in the game data keeps the
// value the officer had.
void WriteSkills(CPerson& w, std::span<const int32_t> listed, std::span<const int32_t> chosen) {
    for (int32_t skill : listed) {
        const bool on = std::find(chosen.begin(), chosen.end(), skill) != chosen.end();
        w.SetRaw(PF::skills, on ? 1u : 0u, std::clamp(skill, 0, kSkills - 1));
    }
}

// Ids come back in ascending order; EditSkills pairs them with its rows by index.
std::vector<int32_t> SkillChoices(CGameData& db) {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < kSkills; ++id)
        if (const CSkill* s = db.GetSkillElement().GetSkill(static_cast<uint32_t>(id)); s && s->IsValid()) ids.push_back(id);
    return ids;
}

std::vector<int32_t> TroopTypeChoices(CGameData& db) {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < kTroopTypes; ++id)
        if (const CHeika* h = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(id));
            h && h->IsValid() && static_cast<uint32_t>(h->GetCategory()) >= kTroopCategoryFirst)
            ids.push_back(id);
    return ids;
}

// Tactics without a command cost are left out, as are those whose value for the given troop type
// is 0. EditTroopType uses the same zero test to tell that a tactic does not fit a new troop type.
std::vector<int32_t> TacticChoices(CGameData& db, int32_t troopType) {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < kTactics; ++id) {
        const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
        if (!t || !t->IsValid() || t->Get(TacticsField::commandCost) == 0) continue;
        if (std::find(std::begin(kTacticsExcluded), std::end(kTacticsExcluded), id) != std::end(kTacticsExcluded)) continue;
        if (t->GetHeikaValue(troopType) == 0) continue;
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> PlanChoices(CGameData& db) {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < kPlans; ++id)
        if (const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); h && h->IsValid()) ids.push_back(id);
    return ids;
}

bool IsLikedChoice(CGameData& db, const CPerson& edited, int32_t candidate) {
    return IsTieCandidate(db, edited, candidate, PF::disliked);
}

bool IsDislikedChoice(CGameData& db, const CPerson& edited, int32_t candidate) {
    return IsTieCandidate(db, edited, candidate, PF::liked);
}

// ---- the editor ---------------------------------------------------------------------------------

CPersonEdit::CPersonEdit(CGameData& db) : db_(db) {
    SetHelpTopic(kPersonEditHelpTopic);
    // The wrapper person_ has a database but no record until SelectPerson binds one, so the edit
    // methods first check Working().
    person_.SetDatabase(&db);
}

// The base destructor can no longer reach this class's override, so the widgets are released here.
CPersonEdit::~CPersonEdit() { CPersonEdit::ReleaseWidgets(); }

void CPersonEdit::Setup(const DialogCreateRecord& record) {
    // SelectPerson binds into this copy, so it may only be called after Setup.
    CopyPersonTable();
    CEditorFrame::Setup(record);
}

void CPersonEdit::CopyPersonTable() {
    // Edits work on this copy of the whole person block, so closing without applying leaves the
    // game's records as they were.
    work_.Take(db_.GetPersonElement().Block(), CPerson::kRecordBytes);
    if (!EditDataMode()) return;
    for (int32_t id = 0; id < kPersonEditEditableOfficers; ++id)
        if (const CEditPerson* e = GetEditPerson(id)) {
            // Two marks per officer: the one at opening is what a reset puts back into the entry,
            // and the present one follows the edits and is written to the entry on apply.
            const uint8_t edited = e->IsValid() ? 1 : 0;
            editedAtOpen_[static_cast<size_t>(id)] = edited;
            editedNow_[static_cast<size_t>(id)] = edited;
        }
}

// The current id is set only after the binding, which still needs the officer being left to see
// whether he was changed. A negative id clears live_, which hides the page and blocks the change
// buttons, while the working record stays bound.
void CPersonEdit::SelectPerson(int32_t id) {
    live_ = id >= 0 ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
    if (live_) BindWorkingRecord(id);
    currentId_ = id;
}

void CPersonEdit::BindWorkingRecord(int32_t id) {
    // The snapshot covers one officer only, so before it is replaced a change to the officer being
    // left is carried over into the changed flag. Otherwise moving to another row would lose the
    // knowledge that something awaits Apply.
    if (currentId_ != -1 && currentId_ != id && IsCurrentChanged(currentId_)) SetChangedFlag(true);
    if (!InTable(id)) return;
    work_.TakeSnapshot(id);
    person_.SetRecord(work_.Record(id));
    // Selecting is enough to mark an officer as touched; ApplyChanges packs touched officers again
    // even when their values are the same.
    touched_[static_cast<size_t>(id)] = 1;
}

bool CPersonEdit::IsCurrentChanged(int32_t id) const {
    return InTable(id) && work_.SnapshotId() == id && work_.DiffersFromSnapshot();
}

// Packs the officer over a copy of his default record and compares the two byte for byte. Starting
// from the default means that bytes the packing does not fill stay equal and do not count as
// edits. Answers false without a current table, a default or an entry.
bool CPersonEdit::DiffersFromDefault(const CPerson& wrapper) const {
    CEditPersonElement* table = GetCurrentEditPersons();
    const int32_t id = wrapper.Get(PF::id);
    const uint8_t* def = table ? table->GetDefaultRecord(id) : nullptr;
    if (!def || !GetEditPerson(id)) return false;
    std::array<uint8_t, kEditPersonBytes> packed{};
    std::memcpy(packed.data(), def, kEditPersonBytes);
    FillEditRecordFromPerson(packed.data(), wrapper);
    return std::memcmp(packed.data(), def, kEditPersonBytes) != 0;
}

// The edit methods end here even after a cancelled dialog, so only a real byte difference updates
// the marks. A value set back to the default clears the edited mark again. The changed flag is not
// raised here: that happens when the officer is left, and until then IsCurrentChanged answers for
// him.
void CPersonEdit::AfterChange(const std::vector<uint8_t>& before) {
    const uint8_t* w = Working();
    if (EditDataMode() && w && std::memcmp(w, before.data(), before.size()) != 0 && InTable(currentId_)) {
        editedNow_[static_cast<size_t>(currentId_)] = DiffersFromDefault(person_) ? 1 : 0;
        touched_[static_cast<size_t>(currentId_)] = 1;
    }
    Refresh();
}

// The choice itself comes back in the selected flags of rows, which the callers read after a true
// answer. The result must lie from 0 to the row count, and a single choice also needs at least one
// marked row.
bool CPersonEdit::RunChoice(int32_t listCode, int32_t listKind, std::vector<ListItem>& rows, int32_t limit) {
    // The list runs over a fresh list of its own; the editor steps aside meanwhile.
    ListContextHolder& holder = GetListContextHolder();
    IListContext* previous = holder.CurrentContext();
    holder.PushCode(listCode);
    ListSelectionRequest request;
    request.items = rows;
    request.code = listKind;
    request.selectionMode = limit == 1 ? kSingleChoice : kSeveralChoices;
    request.selectionLimit = limit;
    request.displayKind = kDisplayWithDecide;
    SetVisible(false);
    const int r = RunListSelection(request);
    SetVisible(true);
    holder.RemoveCode(listCode);
    holder.SetCurrentContext(previous);
    const int n = static_cast<int>(rows.size());
    if (limit == 1) return r >= 0 && r <= n && std::any_of(rows.begin(), rows.end(), [](const ListItem& i) { return i.selected; });
    return r >= 0 && r <= n;
}

void CPersonEdit::EditPerson() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    CPersonEditPersonDlg dialog(PanelAllocator());
    dialog.SetRecord(&person_);
    // Only the result 1 takes the dialog's values; any other leaves the record alone.
    if (dialog.Run() == 1) WritePersonValues(person_, dialog.GetVoice(), dialog.Bravery(), dialog.Righteousness());
    AfterChange(before);
}

void CPersonEdit::EditAbilities() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    CPersonEditAbilityDlg dialog(PanelAllocator(), EditDataMode());
    dialog.SetRecord(&person_);
    if (dialog.Run() == 1) {
        const std::array<int32_t, 4> totals{dialog.Value(0), dialog.Value(1), dialog.Value(2), dialog.Value(3)};
        WriteAbilityTotals(person_, totals);
    }
    AfterChange(before);
}

void CPersonEdit::EditPortrait() {
    if (!Working() || !EditDataMode()) return;
    // The dialog writes straight into the working record, so AfterChange needs this earlier copy
    // to see that the portrait changed.
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    // The dialog writes the chosen portrait into the working record and the edit entry itself.
    SetVisible(false);
    RunFaceEditDialog(db_, person_, PanelAllocator());
    SetVisible(true);
    AfterChange(before);
}

void CPersonEdit::EditLifespan() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    CPersonEditLifeDlg dialog(PanelAllocator());
    dialog.SetRecord(&person_);
    if (dialog.Run() == 1) WriteLifeSpan(person_, dialog.Value(0));
    AfterChange(before);
}

void CPersonEdit::EditLoyaltyAndStipend() {
    if (!Working() || EditDataMode()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    CPersonEditPersonalDlg dialog(PanelAllocator());
    dialog.SetRecord(&person_);
    // Besides the accepted result, the dialog must report itself editable; otherwise both values
    // stay as they are.
    if (dialog.Run() == 1 && dialog.Editable()) WriteLoyaltyAndStipend(person_, dialog.Value(0), dialog.Value(1));
    AfterChange(before);
}

void CPersonEdit::EditSkills() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    const std::vector<int32_t> listed = SkillChoices(db_);
    std::vector<ListItem> rows;
    for (int32_t id : listed) {
        ListItem item = RowOf(db_.GetSkillElement().GetSkill(static_cast<uint32_t>(id)));
        item.selected = person_.Get(PF::skills, id) != 0 ? 1 : 0;
        rows.push_back(item);
    }
    // Here rows[i] stands for listed[i], so these rows must not be sorted. The limit is the row
    // count, so every skill may be marked.
    if (RunChoice(kSkillList.code, kSkillList.kind, rows, static_cast<int32_t>(rows.size()))) {
        std::vector<int32_t> chosen;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].selected) chosen.push_back(listed[i]);
        WriteSkills(person_, listed, chosen);
    }
    AfterChange(before);
}

void CPersonEdit::EditTroopType() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    const std::vector<int32_t> listed = TroopTypeChoices(db_);
    std::vector<ListItem> rows;
    for (int32_t id : listed) {
        ListItem item = RowOf(db_.GetHeikaElement().GetHeika(static_cast<uint32_t>(id)));
        item.selected = person_.Get(PF::troopType) == id ? 1 : 0;
        rows.push_back(item);
    }
    // The marks are kept from before the list ran, to tell a newly marked row from the present
    // type. If 3 was set and both 3 and 7 come back marked, the first loop finds 7; if only 3 is
    // marked, the second loop finds 3.
    std::vector<int32_t> wasSelected;
    for (const ListItem& i : rows) wasSelected.push_back(i.selected);
    if (RunChoice(kTroopList.code, kTroopList.kind, rows, 1)) {
        // A newly chosen row wins over the present one.
        int32_t chosen = -1;
        for (size_t i = 0; i < rows.size() && chosen < 0; ++i)
            if (rows[i].selected && !wasSelected[i]) chosen = listed[i];
        for (size_t i = 0; i < rows.size() && chosen < 0; ++i)
            if (rows[i].selected) chosen = listed[i];
        bool keep = true;
        const int32_t tacticId = person_.Get(PF::tactic);
        const CTactics* tactic = db_.GetTacticsElement().GetTactics(static_cast<uint32_t>(tacticId));
        // A tactic whose value is 0 for the new troop type does not fit it, so the user is asked
        // first. The answer 1 sets tactic 0, whose name goes into the question, and then stores
        // the troop type; any other answer leaves both as they were.
        if (chosen >= 0 && tactic && tactic->IsValid() && tactic->GetHeikaValue(chosen) == 0) {
            MessageRequest request(kPersonEditTroopQuestion);
            const CTactics* first = db_.GetTacticsElement().GetTactics(0);
            request.SetTagText(0, first ? GetRecordName(*first) : "");
            request.SetTagText(1, GetRecordName(*tactic));
            const char* text = GetMessageText(request);
            keep = AskYesNo(text ? text : "") == 1;
            if (keep) person_.SetRaw(PF::tactic, 0);
        }
        if (chosen >= 0 && keep) person_.Set(PF::troopType, std::clamp(chosen, 0, kTroopTypes - 1));
    }
    AfterChange(before);
}

void CPersonEdit::EditTactic() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    // The offer depends on the troop type in the working record, so a type changed just before
    // already counts. A present tactic that is not on offer has no row, and stays unless another
    // is chosen.
    const std::vector<int32_t> listed = TacticChoices(db_, person_.Get(PF::troopType));
    std::vector<ListItem> rows;
    std::vector<int32_t> wasSelected;
    for (int32_t id : listed) {
        ListItem item = RowOf(db_.GetTacticsElement().GetTactics(static_cast<uint32_t>(id)));
        item.selected = person_.Get(PF::tactic) == id ? 1 : 0;
        wasSelected.push_back(item.selected);
        rows.push_back(item);
    }
    if (RunChoice(kTacticList.code, kTacticList.kind, rows, 1)) {
        int32_t chosen = -1;
        for (size_t i = 0; i < rows.size() && chosen < 0; ++i)
            if (rows[i].selected && !wasSelected[i]) chosen = listed[i];
        for (size_t i = 0; i < rows.size() && chosen < 0; ++i)
            if (rows[i].selected) chosen = listed[i];
        if (chosen >= 0) person_.SetRaw(PF::tactic, static_cast<uint32_t>(std::clamp(chosen, 0, kTactics - 1)));
    }
    AfterChange(before);
}

void CPersonEdit::EditSecretPlans() {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    std::vector<ListItem> rows;
    for (int32_t id : PlanChoices(db_)) {
        const CHisaku* h = db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id));
        ListItem item = RowOf(h);
        item.selected = HoldsId(person_, PF::hisaku, id) ? 1 : 0;
        rows.push_back(item);
    }
    // Sorting breaks the match between row order and id order, so the ids are read back from the
    // records, where the first byte of a plan is taken as its id.
    SortListByCallback(rows, kPlanSortKey, &GetHisakuColumn, true);
    if (RunChoice(kPlanList.code, kPlanList.kind, rows, kTiesShown)) {
        std::vector<int32_t> ids;
        for (const ListItem& i : rows)
            if (i.selected) ids.push_back(static_cast<const CHisaku*>(i.record)->Record()[0]);
        WriteIdList(person_, PF::hisaku, ids, kPlans - 1);
    }
    AfterChange(before);
}

// One method serves both lists; the test for candidates looks at the opposite field. The field is
// rewritten whole from the marked rows, so an id in it that has no row does not survive a
// confirmed choice.
void CPersonEdit::EditOfficerList(bool liked) {
    if (!Working()) return;
    const std::vector<uint8_t> before(Working(), Working() + CPerson::kRecordBytes);
    const FieldSpec& field = liked ? PF::liked : PF::disliked;
    std::vector<ListItem> rows;
    for (int32_t id = 0; id <= kLastListedOfficer; ++id) {
        if (!(liked ? IsLikedChoice(db_, person_, id) : IsDislikedChoice(db_, person_, id))) continue;
        ListItem item = RowOf(db_.GetPersonElement().GetPerson(static_cast<uint32_t>(id)));
        item.selected = HoldsId(person_, field, id) ? 1 : 0;
        rows.push_back(item);
    }
    const ChangeList list = liked ? kLikedList : kDislikedList;
    if (RunChoice(list.code, list.kind, rows, kTiesShown)) {
        std::vector<int32_t> ids;
        for (const ListItem& i : rows)
            if (i.selected) ids.push_back(static_cast<const CPerson*>(i.record)->Get(PF::id));
        WriteIdList(person_, field, ids, kPersonEditOfficers - 1);
    }
    AfterChange(before);
}

void CPersonEdit::EditLikedOfficers() { EditOfficerList(true); }
void CPersonEdit::EditDislikedOfficers() { EditOfficerList(false); }

void CPersonEdit::ResetPerson(int32_t id) {
    CEditPersonElement* table = GetCurrentEditPersons();
    CEditPerson* entry = GetEditPerson(id);
    if (!table || !entry || !InTable(id)) return;
    // Officers with no edit mark in their entry and no touch in this session are passed over, so a
    // reset of all does not mark every officer as touched.
    if (!entry->IsValid() && !touched_[static_cast<size_t>(id)]) return;
    // The entry gets its defaults first, because they reach the working record through it. The
    // entry keeps the mark from the opening until ApplyChanges writes the cleared one.
    table->RestoreDefault(id);
    CPerson temp;
    temp.SetDatabase(&db_);
    temp.SetRecord(work_.Record(id));
    ApplyEditPerson(temp, *entry);
    entry->SetRaw(EditPersonField::edited, editedAtOpen_[static_cast<size_t>(id)]);
    touched_[static_cast<size_t>(id)] = 1;
    editedNow_[static_cast<size_t>(id)] = 0;
}

// A negative id resets all officers of the edit data. The current one is bound again to take a
// fresh snapshot, and the changed flag is raised by hand because that snapshot no longer shows the
// reset.
void CPersonEdit::ResetPersons(int32_t id) {
    if (id >= 0) ResetPerson(id);
    else
        for (int32_t k = 0; k < kPersonEditEditableOfficers; ++k) ResetPerson(k);
    BindWorkingRecord(currentId_);
    SetChangedFlag(true);
    Refresh();
}

void CPersonEdit::ApplyChanges() {
    if (!EditDataMode()) {
        db_.GetPersonElement().CopyRecordsIn(work_.Bytes().data());
        return;
    }
    int32_t written = 0;
    for (int32_t id = 0; id < kPersonEditOfficers; ++id) {
        if (!touched_[static_cast<size_t>(id)] || !IsEditableOfficerId(id)) continue;
        CEditPerson* entry = GetEditPerson(id);
        if (!entry) break;  // no edit data to keep the change: the rest is not written
        std::array<uint8_t, kEditPersonBytes> packed{};
        // Packing starts from the present entry, so bytes that are not filled from the person keep
        // their value. The edited mark is written last, so the packing cannot overwrite it.
        std::memcpy(packed.data(), entry->Record(), kEditPersonBytes);
        CPerson w;
        w.SetDatabase(&db_);
        w.SetRecord(work_.Record(id));
        FillEditRecordFromPerson(packed.data(), w);
        WriteFieldRaw(packed.data(), EditPersonField::edited, editedNow_[static_cast<size_t>(id)]);
        entry->CopyRecord(packed.data());
        if (CPerson* live = db_.GetPersonElement().GetPerson(static_cast<uint32_t>(id))) ApplyEditPerson(*live, *entry);
        ++written;
    }
    if (written > 0) MarkListChanged();
}

void CPersonEdit::Apply() {
    SetChangedFlag(false);
    ApplyChanges();
    // A new snapshot of the current officer.
    const int32_t id = currentId_;
    // With -1 as the current id the binding has no officer to compare, so it cannot raise the
    // changed flag again just after it was cleared.
    currentId_ = -1;
    BindWorkingRecord(id);
    currentId_ = id;
    UpdateApplyButton();
}

std::unique_ptr<CRenderScrollSpriteDIBase> CPersonEdit::CreateRenderer() {
    auto r = std::make_unique<CRenderPerson>();
    r->Create(PanelAllocator(), kRowRect, kRowLine);
    return r;
}

CVexorStrButton* CPersonEdit::ChangeButton(int32_t controlId) const {
    for (int32_t i = 0; i < kPersonEditChangeButtons; ++i)
        if (kChangeButtons[i].id == controlId) return changeButtons_[static_cast<size_t>(i)].get();
    return nullptr;
}

CMarkerView* CPersonEdit::SkillMarker(int32_t i) const {
    // Index 20 is the tactic's marker; 0-19 are the skills.
    return i >= 0 && i < 21 ? skillMarkers_[static_cast<size_t>(i)].get() : nullptr;
}
CMarkerView* CPersonEdit::StatusMarker(int32_t i) const {
    return i >= 0 && i < 3 ? statusMarkers_[static_cast<size_t>(i)].get() : nullptr;
}

CParamView2* CPersonEdit::PanelByCaption(const char* caption) const {
    for (const PanelText& t : kCaptions)
        if (std::strcmp(t.caption, caption) == 0) return panels_.At(t.panel);
    return nullptr;
}

std::string CPersonEdit::PanelValue(const char* caption) const {
    const CParamView2* p = PanelByCaption(caption);
    return p ? p->ItemText(CParamView2::kValue) : std::string();
}

void CPersonEdit::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, nullptr, a, IdBase(), pri + 2, parent);
    for (const PanelText& t : kCaptions)
        if (CParamView2* p = panels_.At(t.panel)) p->SetCaption(t.caption);
    auto name = std::make_unique<CParamView2>();
    // A view that cannot be created is not kept, so its pointer stays null and later code checks
    // for that.
    if (name->Create(a, kNameLineRect, IdBase() + kMarkerIdBase + 0x80, pri + 2, kNameLayout, parent)) nameLine_ = std::move(name);
    for (int32_t i = 0; i < 3; ++i) {
        auto m = std::make_unique<CMarkerView>();
        if (m->Create(kStatusMarkers[i], a, IdBase() + kMarkerIdBase + 0x40 + i, pri + 3, kWell, parent))
            statusMarkers_[static_cast<size_t>(i)] = std::move(m);
    }
    for (int32_t k = 0; k < 21; ++k) {
        auto m = std::make_unique<CMarkerView>();
        const VxRect r = k < kSkills ? SkillMarkerRect(k) : kTacticMarkerRect;
        if (m->Create(r, a, IdBase() + kMarkerIdBase + k, pri + 3, k < kSkills ? kLacksSkill : '%', parent)) {
            if (k < kSkills) m->SetSkillTip(k);
            skillMarkers_[static_cast<size_t>(k)] = std::move(m);
        }
    }
    for (int32_t i = 0; i < kPersonEditChangeButtons; ++i) {
        const ChangeButtonPlace& c = kChangeButtons[i];
        // The portrait belongs to the title's edit data; the loyalty and stipend to a game.
        if (c.id == kChangePortrait && !EditDataMode()) continue;
        if (c.id == kChangeLoyalty && EditDataMode()) continue;
        auto b = std::make_unique<CVexorStrButton>();
        if (!b->Create(parent, IdBase() + c.id, pri + 2, c.rect, a)) continue;
        StyleCommandButton(*b, c.caption);
        changeButtons_[static_cast<size_t>(i)] = std::move(b);
    }
    const VxPoint o = ClientOrigin();
    MakeTitlePlate(titlePlate_, a, {o.x + kTitlePlateRect.x, o.y + kTitlePlateRect.y}, pri + 3,
                   {kTitlePlateRect.w, kTitlePlateRect.h}, parent);
    MakeTitleLabel(title_, a, At(o, kTitleLabelRect), pri + 4, parent, SJ("武将"));
    MakeImageSprite(forceFrame_, a, At(o, kForceFrameRect), pri + 3, parent, kWidgetSet, kForceFrameImage);
    MakeImageSprite(forceMark_, a, At(o, kForceMarkRect), pri + 4, parent, kWidgetSet, kForceMarkImage);
    if (EditDataMode()) MakeResetButtons(kResetOneRect, kResetAllRect, SJ("該当武将初期化"), SJ("全武将初期化"));
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kPageCaptions);
    for (int32_t i = 0; i < kPersonEditPages; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kPageCaptions[i]);
    // From here RefreshTexts and SetPageVisibility do their work; before it they return at once,
    // as the views are incomplete.
    built_ = true;
    CreatePageSurface();
    CreateSideBars();
    CreateList(kListRect, kRowRect, live_);
}

void CPersonEdit::Open() {
    CEditorFrame::Open();
    Refresh();
}

void CPersonEdit::Refresh() {
    // The texts come first because they decide forceShown_, which the visibility step reads.
    RefreshTexts();
    if (EditDataMode()) UpdateResetButtons();
    SetPageVisibility();
    UpdateApplyButton();
}

void CPersonEdit::RefreshTexts() {
    const uint8_t* w = Working();
    if (!built_ || !live_ || !w) return;
    const CPerson& p = person_;
    char text[64];
    if (nameLine_) nameLine_->SetCaption(PersonHeaderText(p).c_str());
    const auto set = [&](int32_t panel, const char* value) {
        if (CParamView2* v = panels_.At(panel)) v->SetValueText(value);
    };
    const auto number = [&](int32_t panel, int32_t value) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        set(panel, text);
    };
    const int32_t voice = p.Get(PF::voice);
    set(kVoice, voice < kGenericVoices ? GetVoiceTypeName(voice) : SJ("専用"));
    number(kBravery, p.Get(PF::bravery) + 1);
    number(kHonour, p.Get(PF::honour) + 1);
    for (int32_t i = 0; i < 4; ++i) {
        // Base and extra points stand side by side, the second padded to three places, so 87 with
        // 0 extra still lines up with 100 and 15.
        std::snprintf(text, sizeof text, "%d+%3d", static_cast<int>(p.Get(*kAbilityFields[i])),
                      static_cast<int>(p.Get(*kAboveFields[i])));
        set(kLeadership + i, text);
    }
    const CHeika* troop = db_.GetHeikaElement().GetHeika(static_cast<uint32_t>(p.Get(PF::troopType)));
    set(kTroop, troop && troop->IsValid() ? GetRecordName(*troop) : "");
    const CTactics* tactic = db_.GetTacticsElement().GetTactics(static_cast<uint32_t>(p.Get(PF::tactic)));
    set(kTactic, tactic && tactic->IsValid() ? GetRecordName(*tactic) : "");
    set(kDescription, tactic && tactic->IsValid() ? std::string(tactic->GetText(TacticsField::description)).c_str() : "");
    skillGlyphs_.assign(kSkills, kLacksSkill);
    for (int32_t k = 0; k < kSkills; ++k) {
        const CSkill* s = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(k));
        const bool has = p.Get(PF::skills, k) != 0;
        skillGlyphs_[static_cast<size_t>(k)] = has ? kHasSkill : kLacksSkill;
        if (CMarkerView* m = SkillMarker(k)) {
            m->SetText(s && s->IsValid() ? GetRecordName(*s) : "");
            m->SetMarkGlyph(has ? kHasSkill : kLacksSkill);
        }
    }
    if (CMarkerView* m = SkillMarker(kSkills)) m->SetText(GetPersonTacticsText(&p));
    if (CMarkerView* m = StatusMarker(0)) m->SetText(GetPersonStatusText(&p));
    if (CMarkerView* m = StatusMarker(1)) {
        const int32_t injury = p.Get(PF::injury);
        m->SetText(GetHealthName(injury));
        m->SetMarkGlyph(injury != 0 ? kHurt : kWell);
    }
    if (CMarkerView* m = StatusMarker(2)) m->SetText(GetPersonSexText(&p));
    const CForce* force = p.GetForce();
    forceShown_ = force != nullptr;
    if (force) forceMark_.SetColour(GetForceColorTint(force->Get(ForceField::colour), kShadeMain));
    const int32_t birth = p.Get(PF::birthYear), death = p.Get(PF::deathYear);
    number(kBirth, birth);
    number(kDeath, death);
    number(kSpan, death - birth + 1);
    number(kLoyalty, p.Get(PF::loyalty));
    number(kStipend, p.Get(PF::stipend));
    for (int32_t k = 0; k < 5; ++k) {
        // Plans keep their slot, so an empty or invalid one leaves its cell blank between others.
        const CHisaku* h = p.IsNone(PF::hisaku, k)
                               ? nullptr
                               : db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(p.Get(PF::hisaku, k)));
        set(kPlan0 + k, h && h->IsValid() ? GetRecordName(*h) : "");
    }
    for (int32_t list = 0; list < 2; ++list) {
        const FieldSpec& f = list == 0 ? PF::liked : PF::disliked;
        // Unlike plans, names close up over gaps: slots none, 40, none, 12 fill the first two
        // cells with 40 and 12 when both officers are valid. The rest are blanked so that no name
        // of the officer shown before remains.
        int32_t shown = 0;
        for (int32_t k = 0; k < f.count; ++k) {
            if (p.IsNone(f, k)) continue;
            const CPerson* o = db_.GetPersonElement().GetPerson(static_cast<uint32_t>(p.Get(f, k)));
            if (!o || !o->IsValid()) continue;
            set((list == 0 ? kLiked0 : kDisliked0) + shown++, GetPersonNameText(o));
        }
        for (; shown < kTiesShown; ++shown) set((list == 0 ? kLiked0 : kDisliked0) + shown, "");
    }
}

void CPersonEdit::UpdateResetButtons() {
    const CEditPerson* entry = GetEditPerson(currentId_);
    bool any = false;
    // The loop stops at the first edited officer, which is enough to enable the button for all.
    for (int32_t id = 0; id < kPersonEditEditableOfficers && !any; ++id)
        any = GetEditPerson(id) && editedNow_[static_cast<size_t>(id)];
    EnableResetButtons(entry && EditedNow(currentId_), any);
}

void CPersonEdit::SetPageVisibility() {
    if (!built_) return;
    const bool shown = IsShown();
    // The title plate needs only a shown editor, while everything about an officer also needs
    // live_.
    const bool on = shown && live_;
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        const bool hidden = EditDataMode() && GameOnlyPanel(i);
        panels_.ShowPanel(i, on && !hidden && place && (place->pages >> currentPage_ & 1u));
    }
    for (int32_t k = 0; k < 21; ++k)
        if (CMarkerView* m = SkillMarker(k)) m->SetVisible(on && currentPage_ == 0);
    // In edit-data mode the first two, status and health, stay hidden and only the sex is shown.
    for (int32_t i = 0; i < 3; ++i)
        if (CMarkerView* m = StatusMarker(i)) m->SetVisible(on && !(EditDataMode() && i < 2));
    if (nameLine_) nameLine_->SetVisible(on);
    for (CImageSprite* sprite : {&titlePlate_, static_cast<CImageSprite*>(&title_)})
        if (sprite->OwnSurface()) sprite->SetVisible(shown);
    for (CImageSprite* sprite : {&forceMark_, &forceFrame_})
        if (sprite->OwnSurface()) sprite->SetVisible(on && forceShown_);
    for (int32_t i = 0; i < kPersonEditChangeButtons; ++i)
        if (CVexorStrButton* b = changeButtons_[static_cast<size_t>(i)].get())
            b->SetVisible(on && kChangeButtons[i].page == currentPage_);
    ShowSideBar(0, shown && currentPage_ != 0);
    ShowSideBar(1, shown && currentPage_ != kPersonEditPages - 1);
    if (shown) MarkCurrentTab();
    // While the pages slide, their picture stands in for the live views.
    if (Sliding()) HidePageWidgets();
}

void CPersonEdit::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && built_) {
        // Ids are compared relative to IdBase, the same offset BuildControls adds when it creates
        // the buttons.
        const int32_t c = n.id - IdBase();
        if (c == kDetailsListId) {
            const int32_t line = TakeClickedLine();
            if (line >= 0 && line < kPersonEditOfficers) {
                currentIndex_ = line;
                if (const auto* p = static_cast<const CPerson*>(rows_[static_cast<size_t>(line)].object)) {
                    const int32_t id = p->Get(PF::id);
                    if (id >= 0 && id <= kEditorMaxRecordId) {
                        SelectPerson(id);
                        Refresh();
                    }
                }
            }
        } else if (c >= kDetailsTabId && c < kDetailsTabId + kPersonEditPages) {
            SelectPage(c - kDetailsTabId);
        } else if (live_) {
            switch (c) {
                case kChangePerson: EditPerson(); break;
                case kChangeAbilities: EditAbilities(); break;
                case kChangeSkills: EditSkills(); break;
                case kChangeTroopType: EditTroopType(); break;
                case kChangeTactic: EditTactic(); break;
                case kChangePortrait: EditPortrait(); break;
                case kChangeLifespan: EditLifespan(); break;
                case kChangeLoyalty: EditLoyaltyAndStipend(); break;
                case kChangePlans: EditSecretPlans(); break;
                case kChangeLiked: EditLikedOfficers(); break;
                case kChangeDisliked: EditDislikedOfficers(); break;
                case kEditorResetOneId:
                    if (EditDataMode()) ResetPersons(currentId_);
                    break;
                case kEditorResetAllId:
                    if (EditDataMode()) ResetPersons(-1);
                    break;
                default: break;
            }
        }
    }
    CEditorFrame::OnEvent(n);
}

void CPersonEdit::CreatePageSurface() { MakePageSurface(kPageArea, record_.priority + 2); }

void CPersonEdit::RenderPage() {
    // While sliding, the composed picture is shown; once the slide ends, SetPageVisibility brings
    // back the widgets that HidePageWidgets hid.
    const bool sliding = ComposeSlidePages();
    CImageSprite& picture = PageSpriteForDrawing();
    if (picture.OwnSurface()) picture.SetVisible(sliding && IsShown());
    if (!sliding) SetPageVisibility();
}

void CPersonEdit::HidePageWidgets() {
    // The name line and status markers are left alone during a slide, since they do not belong to
    // one page.
    for (int32_t i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, false);
    for (auto& m : skillMarkers_)
        if (m) m->SetVisible(false);
    for (auto& b : changeButtons_)
        if (b) b->SetVisible(false);
}

void CPersonEdit::DrawPageInto(int32_t page, int32_t x) {
    CVexorSurface* target = PageSurface();
    if (!target || !live_) return;
    // The page area's left edge lands at x on the surface: with x 0, a panel at client x 232 is
    // drawn at 232 - 172 = 60.
    const int32_t dx = x - kPageArea.x, dy = -kPageArea.y;
    const uint32_t bit = 1u << page;
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        if (!(kPlaces[static_cast<size_t>(i)].pages & bit) || (EditDataMode() && GameOnlyPanel(i))) continue;
        if (CParamView2* p = panels_.At(i)) p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), dx, dy);
    }
    if (page == 0)
        for (int32_t k = 0; k < 21; ++k)
            if (CMarkerView* m = SkillMarker(k)) {
                const VxRect r = k < kSkills ? SkillMarkerRect(k) : kTacticMarkerRect;
                // The frame goes first and the label second, so the text lies on top.
                for (CVexorSurface* s : {m->FrameSurface(), m->LabelSurface()})
                    if (s)
                        target->Blit(s, {r.x + dx, r.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255,
                                     kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
            }
    MarkSurfaceWritten(*target);
}

void CPersonEdit::SetVisible(bool on) {
    // The frame goes first, because SetPageVisibility reads IsShown.
    CEditorFrame::SetVisible(on);
    SetPageVisibility();
}

void CPersonEdit::AttachSprites() {
    AttachOwnSprites(titlePlate_, forceFrame_, forceMark_, title_);
    CEditorFrame::AttachSprites();
}

bool CPersonEdit::DetachSprites() {
    DetachOwnSprites(titlePlate_, forceFrame_, forceMark_, title_);
    return CEditorFrame::DetachSprites();
}

void CPersonEdit::ReleaseWidgets() {
    // Cleared first, so that a refresh during the release returns before it touches a view.
    built_ = false;
    for (auto& b : changeButtons_) ReleaseOwnedView(b);
    for (auto& m : skillMarkers_) ReleaseOwnedView(m);
    for (auto& m : statusMarkers_) ReleaseOwnedView(m);
    ReleaseOwnedView(nameLine_);
    for (CImageSprite* sprite : {&titlePlate_, &forceMark_, &forceFrame_, static_cast<CImageSprite*>(&title_)})
        sprite->ReleaseSurface();
    panels_.Release();
    CEditorFrame::ReleaseWidgets();
}

// ---- the runner ------------------------------------------------------------------------------

int32_t RunPersonEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent,
                      int32_t officerId, bool editDataMode, int32_t* jump, int32_t* back) {
    CPersonEdit editor(db);
    // The mode must be set before Setup, because copying the person table reads it to decide
    // whether the edit marks are loaded.
    editor.SetEditDataMode(editDataMode);
    editor.SetListContext(ctx);
    editor.Setup(DetailsCreateRecord(nullptr, kPersonEditScreenId));
    editor.SetItemList(rows.empty() ? nullptr : rows.data());
    editor.SetItemCount(static_cast<int32_t>(rows.size()));
    editor.SelectPerson(officerId);
    editor.SetFlags(kViewPassUp, true);
    editor.SetStyle(editor.Style() | kDialogNoDimming);
    editor.DoModal(parent);
    // The results are read while the panel still exists.
    if (jump) *jump = editor.JumpCode();
    if (back) *back = editor.BackFlag();
    const int32_t row = editor.GetCurrentIndex();
    editor.DestroyPanel();
    return row;
}

namespace {

int32_t OpenPersonEditor(const CPerson& p, const ListDetailsArgs& a, int32_t* back) {
    int32_t jump = kDetailsNoAction;
    // The jump code is taken but not passed on; the caller gets the row and the back flag. Without
    // a list context the editor runs in the mode for a running game.
    return RunPersonEdit(p.Db(), a.ctx, a.rows, a.owner, p.Get(PF::id), a.ctx && a.ctx->editDataMode, &jump, back);
}
CEditorListRunner<CPerson> g_runner{&OpenPersonEditor};
EditorRunnerRegistration g_registration{kPersonEditListKind, &g_runner};

}  // namespace

void InstallPersonEditor() { g_registration.Install(); }

void RemovePersonEditor() { g_registration.Remove(); }
