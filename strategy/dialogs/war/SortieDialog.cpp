/*
 * Lets the player assemble a marching order in a modal dialog and launches it once he decides. The
 * runners at the end fill an order, RunOn copies it into a dialog, and DoModal opens it, runs the
 * opening talks and waits for an answer. Clicks reach OnEvent, whose handlers change the order in
 * place and then call Refresh, which recomputes the troop and food numbers and redraws the
 * controls from the order. The order is thus the shared state, and the controls only mirror it.
 * The attack dialog and the punitive one share the base class and differ in their opening steps
 * and in the checks that test the punitive flag.
 */
#include "strategy/dialogs/war/SortieDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/AdjustParam.h"
#include "frame/MessagePump.h"
#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/ActionUnit.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PictureRules.h"
#include "data/records/Foreigner.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "strategy/screen/ScreenCommon.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/sorting/ObjectSort.h"
#include "ui/widgets/Balloon.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/military/SortiePlanChoice.h"
#include "rules/military/SortiePlanning.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"

namespace {

// Captions (Shift-JIS): "自動編制", "武将一括", "兵力最大", "兵力一括".
constexpr std::array<const char*, kSortieCommandButtons> kCommandCaptions = {
    "\x8E\xA9\x93\xAE\x95\xD2\x90\xA7", "\x95\x90\x8F\xAB\x88\xEA\x8A\x87", "\x95\xBA\x97\xCD\x8D\xC5\x91\xE5",
    "\x95\xBA\x97\xCD\x88\xEA\x8A\x87"};
// The panels: "目標", "兵力", "予備兵", "兵糧残り", "実行武将", "兵力合計".
constexpr std::array<const char*, 6> kPanelCaptions = {
    "\x96\xDA\x95\x57", "\x95\xBA\x97\xCD", "\x97\x5C\x94\xF5\x95\xBA", "\x95\xBA\x97\xC6\x8E\x63\x82\xE8",
    "\x8E\xC0\x8Ds\x95\x90\x8F\xAB", "\x95\xBA\x97\xCD\x8D\x87\x8Cv"};
// The dash stands in for a record that is not found, so PersonName, CityName and TypeName can be
// called with -1 for an empty slot and still give a caption.
constexpr const char* kNobody = "\x81|";          // "－"
constexpr const char* kClear = "\x8E\xE6\x8F\xC1";  // "取消"
constexpr const char* kStrategistWord = "\x8E\x51\x8C\x52";  // "参軍"

// The layout (client coordinates).
constexpr std::array<VxRect, 6> kSortiePanels = {{{24, 8, 330, 36},
                                            {364, 8, 200, 36},
                                            {24, 330, 220, 36},
                                            {254, 330, 240, 36},
                                            {504, 330, 200, 36},
                                            {714, 330, 240, 36}}};
// The input lies on the right half of the reserve panel: the panel runs from x 24 to 244 and the
// field from 134 to 244. RefreshPanels therefore keeps that panel's own value text empty; moving
// one means moving the other.
constexpr VxRect kReserveInput{134, 330, 110, 36};
constexpr std::array<VxRect, kSortieCommandButtons> kCommands = {
    {{584, 8, 100, 36}, {690, 8, 100, 36}, {796, 8, 100, 36}, {902, 8, 100, 36}}};
constexpr int32_t kRowTop = 56;
constexpr int32_t kRowStep = 44;
constexpr VxRect kRowOfficer{24, 0, 260, 36};
constexpr VxRect kRowClear{290, 0, 70, 36};
constexpr VxRect kRowType{366, 0, 300, 36};
constexpr VxRect kRowTroops{672, 0, 120, 36};
constexpr VxRect kReinforcement{802, 144, 200, 36};
constexpr VxRect kReinforcementClear{802, 188, 70, 36};
// An offset inside the row, like the other row parts. The mark is 18 high in a row of 36, so 9
// centres it, and x 228 to 278 puts it over the right end of the officer button, which ends at
// 284.
constexpr VxRect kRowBusy{228, 9, 50, 18};
constexpr int32_t kBusyFirst = 1483;
constexpr std::array<VxRect, 2> kArmyButtons{{{802, 232, 200, 36}, {802, 276, 200, 36}}};
constexpr VxRect kStrategist{802, 56, 200, 36};
constexpr VxRect kStrategistClear{802, 100, 70, 36};
constexpr int32_t kTextSkin = 362;

// Control ids past the dialog's client id.
constexpr int32_t kIdCommand = 0x10;   // + 0..3
// Row r and part k get the id 0x20 + 4r + k past the client id, and ControlRow undoes this. The
// block must end before kIdReserve, which leaves room for (0x40 - 0x20) / 4 = 8 rows; more rows
// would collide with the single controls.
constexpr int32_t kIdRow = 0x20;       // + row x 4 + part (0 officer, 1 clear, 2 type, 3 troops)
constexpr int32_t kIdReserve = 0x40;
constexpr int32_t kIdStrategist = 0x41;
constexpr int32_t kIdStrategistClear = 0x42;
constexpr int32_t kIdPanel = 0x50;
constexpr int32_t kIdReinforcement = 0x43;
constexpr int32_t kIdReinforcementClear = 0x44;
constexpr int32_t kIdArmy = 0x45;  // + 0..1
constexpr int32_t kArmyListSortKey = 82;
constexpr int32_t kOfficerBalloonKind = 2;
constexpr int32_t kStrategistBalloonKind = 25;
// ---- troop-type balloons ----
// A troop type shows in the troop type card (its values read for the player's force).
constexpr int32_t kTroopTypeBalloonKind = 26;
// ---- end of troop-type balloons ----
constexpr const char* kMainArmyWord = "\x8E\xE5\x8C\x52";   // "主軍"
constexpr const char* kEnemyArmyWord = "\x93\x47\x8C\x52";  // "敵軍"
constexpr const char* kReinforcementWord = "\x89\x87\x8C\x52";  // "援軍"

int64_t P(int index) { return GetAdjustParamValue(index); }
// ---- row hints ----
// The secret plan a refused support city's hint names (the joint attack of allies).
constexpr int32_t kSortieJointAttackPlan = 6;
// ---- end of row hints ----

std::string Number(int64_t v) { return std::to_string(v); }

// A caption is drawn again only when it changes (each drawing makes six state surfaces).
void Caption(CVexorStrButton& b, const std::string& text) {
    if (text != b.Caption()) b.SetText(text.c_str());
}
// Writes a number into an input field only when its digits differ from those shown. Negative
// amounts are clamped first, so -5 is shown as 0 instead of wrapping round to a huge unsigned
// value.
void Value(CAbacusInput& field, int64_t value) {
    const uint32_t v = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX));
    if (std::to_string(v) != field.Caption()) field.SetValue(v);
}

// Moves a part's offset down to its row. The clear button of row 2 lies at y = 56 + 2 x 44 + 0 =
// 144, and the busy mark of the same row at 56 + 88 + 9 = 153.
VxRect RowRect(const VxRect& part, int32_t row) { return {part.x, kRowTop + row * kRowStep + part.y, part.w, part.h}; }

std::string PersonName(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return p ? std::string(p->GetFullName()) : std::string(kNobody);
}

std::string CityName(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? std::string(c->GetText(CityField::name)) : std::string(kNobody);
}

// The sign is tested before the cast, since -1 turned into an unsigned index would become a very
// large one. A type without a record yields the dash.
std::string TypeName(CGameData& db, int32_t t) {
    const CHeika* h = t >= 0 ? db.GetHeikaElement().GetHeika(static_cast<uint32_t>(t)) : nullptr;
    return h ? std::string(h->GetText(HeikaField::name)) : std::string(kNobody);
}

}  // namespace

// ---- row hints ----
int32_t SortieTargetHints::Message(int32_t city) const {
    const auto has = [city](const std::vector<int32_t>& list) {
        return std::find(list.begin(), list.end(), city) != list.end();
    };
    // The order of the tests is the priority of the reasons, as a city can stand in several lists.
    // One that is both marched on and allied gets the marched-on message. Minus one means there is
    // no hint for the city.
    if (has(marchedOn)) return kMsgSortieTargetMarchedOn;
    if (has(ceasefire)) return kMsgSortieTargetCeasefire;
    if (has(allied)) return kMsgSortieTargetAllied;
    return -1;
}

// Gathers the reasons once per list opening, so that the row hints only have to search three short
// lists. A missing source city or one without a force gives empty lists and therefore no hints.
SortieTargetHints CollectSortieTargetHints(CGameData& db, int32_t sourceCity) {
    SortieTargetHints hints;
    const CCity* source = FindCity(db, sourceCity);
    const CForce* force = source ? FindForce(db, source->GetForceId()) : nullptr;
    if (!force) return hints;
    std::array<int32_t, kCityCount> marched{};
    const int32_t n = ListArmyTargetCities(db, sourceCity, marched);
    // The returned count is clamped to the array before it is used as an iterator offset, so
    // neither a negative count nor one above the capacity can reach outside the array.
    hints.marchedOn.assign(marched.begin(), marched.begin() + std::clamp(n, 0, kCityCount));
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* next = FindCity(db, source->Get(CityField::neighbours, i));
        const int32_t other = next ? next->GetForceId() : -1;
        // The neighbour's force serves as the index into the months fields below, hence the check
        // against their count as well as against -1. Unowned cities and those of the same force
        // have no treaty to report.
        if (!next || other < 0 || other == force->GetId() || other >= ForceField::allianceMonths.count) continue;
        // A count of months above zero means that the treaty still runs. A city may enter both
        // lists; Message then names the ceasefire, because it looks there first.
        if (force->Get(ForceField::allianceMonths, other) > 0) hints.allied.push_back(next->GetId());
        if (force->Get(ForceField::ceasefireMonths, other) > 0) hints.ceasefire.push_back(next->GetId());
    }
    return hints;
}

// Builds the hint for one row of the target list. An empty string means that there is nothing to
// say, and the force is tagged only when the city has an owner.
std::string SortieTargetHintText(CGameData& db, const SortieTargetHints& hints, int32_t city) {
    const int32_t message = hints.Message(city);
    const CCity* c = FindCity(db, city);
    if (message < 0 || !c) return {};
    RuleRequest hint(message);
    hint.Tag(RecordKind::City, city, 0);
    if (c->GetForceId() >= 0) hint.Tag(RecordKind::Force, c->GetForceId(), 0);
    return RuleRequestText(db, hint);
}

std::string SortieSupportRefusedText(CGameData& db, const SortieSupportCheck& check) {
    const CCity* c = FindCity(db, check.city);
    // Only a refusal has a text: a city that may send support, or one that is not found, gives an
    // empty string. The reason code that the check stored goes into the message as its number 0.
    if (!c || check.allowed) return {};
    RuleRequest hint(kMsgSortieSupportRefused);
    if (c->GetForceId() >= 0) hint.Tag(RecordKind::Force, c->GetForceId(), 0);
    hint.Tag(RecordKind::Hisaku, kSortieJointAttackPlan, 0);
    hint.Number(0, check.reason);
    return RuleRequestText(db, hint);
}
// ---- end of row hints ----

// ---- choice orders ----
void SortRowChoice(CGameData& db, std::span<int32_t> ids, int32_t rowOfficer) {
    // The two arrays are paired by position: keys 34 and 31 carry the flag 0 and key 0 carries 1.
    // A key added to one needs its flag added at the same place in the other.
    static constexpr std::array<int32_t, 3> kKeys{34, 31, 0};
    static constexpr std::array<int32_t, 3> kAscending{0, 0, 1};
    SortPersonList(db, ids, kKeys, kAscending, {}, rowOfficer);
}

void SortBulkChoice(CGameData& db, std::span<int32_t> ids) {
    static constexpr std::array<int32_t, 1> kKeys{31};
    SortPersonList(db, ids, kKeys);
}

void SortStrategistChoice(CGameData& db, std::span<int32_t> ids, int32_t force) {
    static constexpr std::array<int32_t, 2> kKeys{13, 33};
    static constexpr std::array<int32_t, 2> kAscending{0, 1};
    const CForce* f = FindForce(db, force);
    const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
    // The parameters are paired with the keys by position as well. Key 13 gets -1, and key 33 gets
    // the compatibility of the force's ruler, or -1 when the force or its ruler is not found.
    const std::array<int32_t, 2> parameters{-1, ruler ? ruler->Get(PersonField::compatibility) : -1};
    SortPersonList(db, ids, kKeys, kAscending, parameters);
}
// ---- end of choice orders ----

int32_t SortieBusyFacilityKind(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    const CActionUnit* unit = p ? p->GetActionUnit() : nullptr;
    const int32_t city = p ? p->GetCityId() : -1;
    // An officer without an action unit in use counts as idle, which also spares the search. The
    // city range must hold before the loop, because the city number is multiplied into the house
    // index.
    if (!unit || !unit->InUse() || city < 0 || city >= kCityCount) return -1;
    for (int32_t slot = 0; slot < kHouseSlotsPerCity; ++slot) {
        // The houses form one flat table with kHouseSlotsPerCity entries for each city, so city 3
        // starts at 3 x kHouseSlotsPerCity. Only the officer's own city is searched, and the first
        // house that names him decides.
        const CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity + slot));
        if (house && house->GetOfficer() == p) return house->GetHouseKind();
    }
    return -1;
}

CSortieDialogBase::CSortieDialogBase(CGameData& db, bool punitive) : CCityCmdDialog(db), punitive_(punitive) {
    // Adjustment parameter 53 gives the default number of rows in use. The clamp keeps it within
    // the fixed row array, which the later loops index up to maxUnits_. SetMaxUnits replaces it
    // under the same limits.
    maxUnits_ = static_cast<int32_t>(std::clamp<int64_t>(P(53), 1, kSortieOrderUnits));
}

// Virtual calls made from a base destructor no longer reach the derived class. RunOn therefore
// calls Destroy itself while the whole dialog still exists, and this call covers a dialog that
// ends in another way.
CSortieDialogBase::~CSortieDialogBase() { Destroy(); }

// Call this before the dialog opens: BuildControls uses the limit to decide which rows are shown.
void CSortieDialogBase::SetMaxUnits(int32_t n) { maxUnits_ = std::clamp(n, 1, kSortieOrderUnits); }

// Answers -1 both for a source city that is not found and for one without an owner. BuildControls
// builds nothing in either case.
int32_t CSortieDialogBase::SourceForce() const {
    const CCity* c = FindCity(db_, CoreConst().sourceCity);
    return c ? c->GetForceId() : -1;
}

// Nothing is cached: the numbers are worked out from the order as it stands at the call. Code that
// changes the order and needs figures afterwards must call this again, as Refresh does.
SortieNumbers CSortieDialogBase::Numbers() const { return ComputeSortieNumbers(db_, CoreConst()); }

// Runs the dialog from opening to closing and returns 1 when the player decided, 0 when the
// opening was aborted, and otherwise whatever result the dialog holds. AfterOpen may call Abort,
// so aborted_ is tested again after it.
int32_t CSortieDialogBase::DoModal(CView* window) {
    if (window) window->SetVisible(false);
    aborted_ = false;
    // The opening's words run frames of their own, and the dialog takes clicks while the
    // last of them fades away: a decide or cancel taken then ends the dialog there. The
    // wait is not begun for it (it would forget that answer and wait for ever), and the
    // enclosing wait gets its own state back.
    const int32_t enclosingResult = ModalResult, enclosingAbort = ModalAbort;
    // Minus one means that no answer has been given. OnDecide writes 0, so any other value found
    // after the opening shows that the dialog has already ended.
    ModalResult = -1;
    ModalAbort = 0;
    Open();
    if (!aborted_) AfterOpen();
    // This must be read before the enclosing wait's values are put back, or the answer given
    // during the opening would be lost. With a decide during the fade, ModalResult is 0 here, the
    // wait is skipped and Result() still gives 1.
    const bool endedAtOpen = ModalResult != -1 || ModalAbort != 0;
    ModalResult = enclosingResult;
    ModalAbort = enclosingAbort;
    if (!aborted_ && !endedAtOpen) WaitModalResult(1);
    Close();
    // The hidden window comes back on every path, also after an abort at open.
    if (window) window->SetVisible(true);
    return aborted_ ? 0 : Result();
}

// Creates the controls and takes the list of officers for the life of the dialog. The order must
// already hold its source city and kind, because both decide who is listed and which controls are
// visible.
void CSortieDialogBase::BuildControls() {
    CVexorDialogView* client = Client();
    SortieOrderCore& o = Core();
    const CCity* source = FindCity(db_, o.sourceCity);
    // Leaving here keeps built_ false, so Refresh, the event handling and the teardown skip the
    // sortie's controls. It comes before the image sets are acquired, so no release is owed.
    if (!client || !source || SourceForce() < 0) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    std::vector<int32_t> ids(kPersonCount);
    // A punitive expedition is an intercept by its kind but lists its officers under command kind
    // 0. An ordinary intercept keeps its own kind.
    const int32_t commandKind = punitive_ && o.kind == kSortieIntercept ? 0 : o.kind;
    // The vector is first sized for every person, because the query writes into the caller's
    // buffer, and is then cut to the number returned. A negative return becomes an empty list.
    ids.resize(static_cast<std::size_t>(std::max(0, ListCityOfficersForCommand(db_, o.sourceCity, commandKind, ids))));
    officers_ = ids;
    // Set 97 holds the officer marks (at work in a facility of kind 0-7: 1483-1490), a
    // large set: it is loaded only when a listed officer is at work.
    const bool anyBusy = std::any_of(officers_.begin(), officers_.end(),
                                     [&](int32_t id) { return SortieBusyFacilityKind(db_, id) >= 0; });
    if (anyBusy) sets_.Hold({83, 97});
    else sets_.Hold({83});
    // Paired with the call with 0 at the end of this method. There is no return between the two,
    // and one added there would leave the sets acquired.
    AcquireImageSets6To9(1);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const int32_t w = kSortiePanels[i].w;
        // The value part takes the panel's width less 126 for the caption and the gaps: 330 leaves
        // 204 for the target's name, and 220 leaves 94 for the reserve.
        panels_[i].Create(a, kSortiePanels[i], base + kIdPanel + static_cast<int32_t>(i), p, {10, 100, 2, 116, w - 126, 1, 0}, client);
        panels_[i].SetCaption(kPanelCaptions[i]);
    }
    // A caption the refresh writes is left to it (each drawing makes six state surfaces).
    auto text = [&](CVexorMarkerNarButton& b, int32_t id, const VxRect& r, const char* caption) {
        b.Create(client, base + id, p + 2, r, a);
        b.SetSkin(CitySkin(kTextSkin), 2);
        if (caption) b.SetText(caption);
        b.SetVisible(true);
    };
    for (int32_t i = 0; i < kSortieCommandButtons; ++i)
        text(commands_[static_cast<std::size_t>(i)], kIdCommand + i, kCommands[static_cast<std::size_t>(i)],
             kCommandCaptions[static_cast<std::size_t>(i)]);
    // Every row is created, including those past maxUnits_, which are merely hidden. The teardown
    // and the advisor's hiding can then walk the whole array without asking which rows exist.
    for (int32_t r = 0; r < kSortieOrderUnits; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        const int32_t id = kIdRow + r * 4;
        text(row.officer, id, RowRect(kRowOfficer, r), nullptr);
        text(row.clear, id + 1, RowRect(kRowClear, r), kClear);
        row.type.Create(client, base + id + 2, p + 2, RowRect(kRowType, r), true, false, a);
        row.type.SetSkin(CitySkin(kTextSkin), 2);
        row.troops.Create(base + id + 3, p + 2, client, a, RowRect(kRowTroops, r));
        row.troops.SetDefaultImages();
        // The other controls take client coordinates, but the mark is placed in absolute ones, so
        // the client's origin is added. In row 1 the mark lies at origin.x + 228 and origin.y + 56
        // + 44 + 9, that is origin.y + 109.
        const VxPoint origin = client->GetAbsolutePosition();
        const VxRect mark = RowRect(kRowBusy, r);
        busy_[static_cast<std::size_t>(r)].SetImage({origin.x + mark.x, origin.y + mark.y}, p + 4, kBusyFirst, client, a);
        busy_[static_cast<std::size_t>(r)].SetVisible(false);
        // The kept sprites are given up again by ForgetSprites in DestroyStandardButtons; the two
        // calls belong together, since the sprites are members of this dialog.
        KeepSprite(&busy_[static_cast<std::size_t>(r)]);
        const bool shown = r < maxUnits_;
        for (CView* v : {static_cast<CView*>(&row.officer), static_cast<CView*>(&row.clear),
                         static_cast<CView*>(&row.type), static_cast<CView*>(&row.troops)})
            v->SetVisible(shown);
    }
    reserve_.Create(base + kIdReserve, p + 3, client, a, kReserveInput);
    reserve_.SetDefaultImages();
    reserve_.SetVisible(true);
    const bool withStrategist = o.kind == kSortieAttack || o.kind == kSortieIntercept;
    text(strategist_, kIdStrategist, kStrategist, nullptr);
    text(strategistClear_, kIdStrategistClear, kStrategistClear, kClear);
    strategist_.SetVisible(withStrategist);
    strategistClear_.SetVisible(withStrategist);
    // The reinforcement city: kind 0 around the target, kind 2 around the source city.
    text(reinforcement_, kIdReinforcement, kReinforcement, nullptr);
    text(reinforcementClear_, kIdReinforcementClear, kReinforcementClear, kClear);
    reinforcement_.SetVisible(withStrategist);
    reinforcementClear_.SetVisible(withStrategist);
    // The armies the order names, shown read-only.
    for (int32_t i = 0; i < 2; ++i) {
        // Both armies of an intercept are enemies. A support order names the enemy on the first
        // button and the main army on the second, and the remaining kinds name the main army.
        const bool enemy = o.kind == kSortieIntercept || (o.kind == kSortieSupport && i == 0);
        text(armyButtons_[static_cast<std::size_t>(i)], kIdArmy + i, kArmyButtons[static_cast<std::size_t>(i)],
             enemy ? kEnemyArmyWord : kMainArmyWord);
    }
    AcquireImageSets6To9(0);
    // Set last, because Refresh, OnEvent and the teardown take it as proof that all the controls
    // above exist.
    built_ = true;
}

void CSortieDialogBase::RefreshPanels(const SortieNumbers& n) {
    const SortieOrderCore& o = CoreConst();
    int32_t sent = 0;
    // Counts the rows that have an officer, whatever their troops; a gap between filled rows makes
    // no difference.
    for (const SortieOrderUnit& u : o.units) sent += u.officer >= 0 ? 1 : 0;
    const CCity* target = FindCity(db_, o.targetCity);
    panels_[0].SetValueText(CityName(db_, o.targetCity).c_str());
    if (punitive_) {
        // The target is the tribe's army at the city.
        const CForeignerGunzei* army = o.armyA >= 0 && o.armyA < static_cast<int32_t>(CForeignerGunzeiElement::kCapacity)
                                           ? db_.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(o.armyA))
                                           : nullptr;
        // The temporary string lives until the end of the whole statement, so its pointer stays
        // valid during the call. Keeping that pointer in a variable first would leave it dangling.
        // An army that is no longer in the field shows the dash.
        panels_[1].SetValueText(army && army->IsInField() ? Number(army->Get(ForeignerGunzeiField::amount14)).c_str() : kNobody);
    } else {
        panels_[1].SetValueText(target ? Number(target->Get(CityField::troops)).c_str() : kNobody);
    }
    // The reserve input covers this panel's value area and shows the amount itself.
    panels_[2].SetValueText("");
    panels_[3].SetValueText(Number(n.foodLeft).c_str());
    panels_[4].SetValueText(Number(sent).c_str());
    // The total joins the troops in the rows with the reserve, and a negative reserve counts as
    // none: 3000 committed with a reserve of -1 shows 3000.
    panels_[5].SetValueText(Number(n.committed + std::max(0, o.reserveTroops)).c_str());
}

// Brings one row in line with its order unit. The numbers are passed in so that all the rows of a
// refresh are judged by the same figures.
void CSortieDialogBase::RefreshRow(int32_t r, const SortieNumbers& n) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    const SortieOrderUnit& u = CoreConst().units[static_cast<std::size_t>(r)];
    const bool has = u.officer >= 0;
    Caption(row.officer, PersonName(db_, u.officer));
    int32_t inRows = 0;
    for (const SortieOrderUnit& x : CoreConst().units) inRows += x.officer >= 0 ? 1 : 0;
    // With five officers listed and five rows filled nobody is left for an empty row, so its
    // button is disabled. A filled row stays usable, since its officer can still be exchanged or
    // removed.
    const bool freeLeft = static_cast<int32_t>(officers_.size()) > inRows;
    // The row's own troops count as available to it. With a limit of 1000, a row of 800 and 300
    // left over has 1100 and stays open, while an empty row beside it has only the 300 and is
    // refused.
    const bool troopsShort = u.troops + n.available < P(31);
    row.officer.SetEnabled(!troopsShort && (has || freeLeft));
    if (troopsShort) {
        RuleRequest why(kMsgSortieTroopsShort);
        why.Number(0, static_cast<int32_t>(P(31)));
        row.officer.SetNarrations(nullptr, Text(why).c_str());
    } else if (!has && !freeLeft) {
        row.officer.SetNarrations(nullptr, Text(kMsgSortieNoOfficerLeft).c_str());
    }
    const int32_t kind = has ? SortieBusyFacilityKind(db_, u.officer) : -1;
    const int32_t image = kind >= 0 ? picturerules::FacilityMarkImage(kind) : -1;
    busyImages_[static_cast<std::size_t>(r)] = image;
    CImageSprite& busy = busy_[static_cast<std::size_t>(r)];
    // The mark appears only while the dialog itself is shown; a refresh made before that must not
    // put a sprite on the screen ahead of its window. A failed image change hides the mark as
    // well.
    if (image >= 0 && busy.ChangeImage(image)) busy.SetVisible(IsShown());
    else busy.SetVisible(false);
    row.clear.SetEnabled(has);
    row.type.SetEnabled(has);
    Caption(row.type, has ? TypeName(db_, u.troopType) : std::string());
    row.troops.SetEnabled(has);
    // The upper limit never falls below the row minimum, so the field does not get limits in
    // reverse order: with a minimum of 1000, a computed maximum of 600 is raised to 1000.
    const uint32_t maximum = static_cast<uint32_t>(std::max<int64_t>(kSortieRowMinimum, SortieRowTroopsMaximum(db_, CoreConst(), r)));
    row.troops.SetLimits(kSortieRowMinimum, static_cast<uint32_t>(std::max(0, u.troops)), maximum);
    Value(row.troops, u.troops);
}

// Redraws the whole dialog from the order, and the handlers call it after a change. Besides
// drawing it corrects the order in one respect: a strategist who also leads a row loses the
// strategist's place.
void CSortieDialogBase::Refresh() {
    if (!built_) return;
    SortieOrderCore& o = Core();
    // An officer in a row is no strategist.
    for (const SortieOrderUnit& u : o.units)
        if (u.officer >= 0 && u.officer == StrategistRef()) StrategistRef() = -1;
    // Taken once, after the strategist has been corrected, and used for the reserve, the command
    // buttons, the panels and the rows, so that they agree with one another.
    const SortieNumbers n = Numbers();
    // The reserve: none for kinds 1, 3 and 4; nothing to give when no troops are left.
    const bool reserveKind = o.kind == kSortieAttack || o.kind == kSortieIntercept;
    // The reserve already set aside counts too. With nothing left over and 500 in reserve the
    // field stays open, so that the player can lower it; with both at zero it is disabled.
    const bool reserveOk = reserveKind && n.available + std::max(0, o.reserveTroops) > 0;
    reserve_.SetEnabled(reserveOk);
    if (!reserveKind) reserve_.SetNarrations(nullptr, Text(kMsgSortieReserveNone).c_str());
    else if (!reserveOk) reserve_.SetNarrations(nullptr, Text(kMsgSortieReserveEmpty).c_str());
    reserve_.SetLimits(0, static_cast<uint32_t>(std::max(0, o.reserveTroops)),
                       static_cast<uint32_t>(std::max<int64_t>(0, SortieReserveMaximum(db_, o, punitive_))));
    Value(reserve_, o.reserveTroops);
    // The command buttons.
    const bool enoughForOne = n.committed + n.available >= kSortieRowMinimum;
    commands_[kSortieBulkOfficers].SetEnabled(enoughForOne);
    if (!enoughForOne) {
        RuleRequest why(kMsgSortieTroopsShort);
        why.Number(0, kSortieRowMinimum);
        commands_[kSortieBulkOfficers].SetNarrations(nullptr, Text(why).c_str());
    }
    const bool anyTroops = std::any_of(o.units.begin(), o.units.end(), [](const SortieOrderUnit& u) { return u.officer >= 0 && u.troops > 0; });
    for (int32_t i : {kSortieMaxTroops, kSortieBulkTroops}) {
        commands_[static_cast<std::size_t>(i)].SetEnabled(anyTroops);
        if (!anyTroops) commands_[static_cast<std::size_t>(i)].SetNarrations(nullptr, Text(kMsgSortieNoTroops).c_str());
    }
    commands_[kSortieAuto].SetEnabled(!officers_.empty());
    // The same condition is tested at the start of OnDecide, so a decide that arrives by another
    // way than the button is also refused. When changing one, change the other.
    SetDecide(anyTroops, anyTroops ? -1 : kMsgSortieNoTroops);
    RefreshPanels(n);
    for (int32_t r = 0; r < maxUnits_; ++r) RefreshRow(r, n);
    // A single officer able to serve is enough to open the strategist's button. ChooseStrategist
    // applies the same test to each officer, so its list is not empty when the button is enabled.
    const bool canLead = std::any_of(officers_.begin(), officers_.end(), [&](int32_t id) {
        return CanServeAsStrategist(db_, id, 0, 0) != 0;
    });
    strategist_.SetEnabled(canLead);
    Caption(strategist_, std::string(kStrategistWord) + " " + PersonName(db_, StrategistRef()));
    strategistClear_.SetEnabled(StrategistRef() >= 0);
    // Only kinds 0 and 2 take a strategist and a reinforcement city: showing the dialog
    // shows every control, so the kind's own are set again here.
    const bool withStrategist = o.kind == kSortieAttack || o.kind == kSortieIntercept;
    for (CView* v : {static_cast<CView*>(&strategist_), static_cast<CView*>(&strategistClear_),
                     static_cast<CView*>(&reinforcement_), static_cast<CView*>(&reinforcementClear_)})
        v->SetVisible(withStrategist);
    const std::vector<int32_t> support = SupportCities();
    for (int32_t i = 0; i < 2; ++i) {
        CVexorMarkerNarButton& b = armyButtons_[static_cast<std::size_t>(i)];
        // The first army button belongs to each kind that names an army, which is all but the
        // attack; the second belongs to the support order. A punitive expedition shows neither,
        // since its opponent appears in the panels.
        b.SetVisible(!punitive_ && (i == 0 ? o.kind != kSortieAttack : o.kind == kSortieSupport));
        b.SetEnabled(!ArmyOfficers(i).empty());
    }
    reinforcement_.SetEnabled(!support.empty());
    if (support.empty()) reinforcement_.SetNarrations(nullptr, Text(kMsgSortieNoSupportCity).c_str());
    Caption(reinforcement_, std::string(kReinforcementWord) + " " + CityName(db_, o.reinforcementCity));
    reinforcementClear_.SetEnabled(o.reinforcementCity >= 0);
}

ListSelectionRequest CSortieDialogBase::OfficerListRequest(std::vector<ListItem>& rows, int selectionMode,
                                                           int displayKind) const {
    ListSelectionRequest request;
    // The request refers to the caller's rows, and the list marks its selection in them. The
    // vector must outlive the run and must not be resized in between; the callers read the answer
    // from the same vector.
    request.items = rows;
    request.code = kSortieOfficerListCode;
    request.pageTable = OfficerCommandViews(kSortieOfficerPage);
    request.selectionMode = selectionMode;
    request.displayKind = displayKind;
    // The list must lie above the dialog that opened it, hence the large step in priority;
    // BulkTroops uses the same step for its number entry.
    request.priority = record_.priority + 0x1000;
    return request;
}

ListReferences CSortieDialogBase::SortieListWords() const {
    // The sortie's block or the punitive expedition's: its rows' officers and its strategist.
    ListReferences words = GetListReferences();
    // Works on a copy of the current references and fills the block of this dialog's sort: 0 for a
    // sortie, 1 for a punitive expedition. The copy loop stops at the shorter of the two arrays.
    ListSortieBlock& block = words.listSortieMembers[punitive_ ? 1 : 0];
    block.present = true;
    const SortieOrderCore& o = CoreConst();
    for (std::size_t i = 0; i < block.officers.size() && i < o.units.size(); ++i) block.officers[i] = o.units[i].officer;
    block.staff = StrategistConst();
    return words;
}

// Answers in three ways: -2 when there was nothing to choose or the list was closed, another
// negative number when the list was confirmed with nobody selected, and otherwise the officer.
// Callers must treat -2 as no change and the other negatives as a removal.
int32_t CSortieDialogBase::RunOfficerChoice(std::vector<int32_t> ids, int32_t selected) {
    if (ids.empty()) return -2;
    // The scope object keeps the sortie's references in force until this function ends, so it must
    // be created before the list runs and must keep a name; an unnamed temporary would end at
    // once.
    const ListReferenceScope words(SortieListWords());
    std::vector<ListItem> rows = OfficerRows(db_, ids, selected);
    if (RunListSelection(OfficerListRequest(rows, kSingleChoice, kDisplayChooseByClick)) < 0) return -2;  // closed: nothing changes
    return FirstSelectedOfficer(rows);
}

void CSortieDialogBase::ChooseOfficer(int32_t r) {
    if (r < 0 || r >= maxUnits_ || !rows_[static_cast<std::size_t>(r)].officer.IsEnabled()) return;
    SortieOrderCore& o = Core();
    SortieOrderUnit& u = o.units[static_cast<std::size_t>(r)];
    std::vector<int32_t> ids;
    // The row's present officer is added by hand because the test below would drop him as already
    // used. Officers of other rows are left out, while the strategist may be chosen and then gives
    // up that post.
    if (u.officer >= 0) ids.push_back(u.officer);
    for (int32_t id : officers_) {
        const bool used = std::any_of(o.units.begin(), o.units.end(), [&](const SortieOrderUnit& x) { return x.officer == id; });
        if (!used) ids.push_back(id);
    }
    SortRowChoice(db_, ids, u.officer);
    const int32_t chosen = RunOfficerChoice(ids, u.officer);
    if (chosen == -2) return;
    if (chosen < 0) {
        u = SortieOrderUnit{};
    } else if (chosen != u.officer) {
        // The troops of the row being replaced are free again. With 800 in the row and 300 left
        // over the newcomer can draw on 1100 and starts with the minimum of 1000; with 100 and 300
        // he gets 400.
        const int64_t available = Numbers().available + std::max(0, u.troops);
        const CPerson* p = FindPerson(db_, chosen);
        u = {chosen, p ? p->Get(PersonField::troopType) : -1,
             static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(available, 0), kSortieRowMinimum)), 0};
        if (StrategistRef() == chosen) StrategistRef() = -1;
    }
    // Choosing the same officer again reaches this point with his troop type and troops untouched.
    Refresh();
}

void CSortieDialogBase::ClearRow(int32_t r) {
    if (r < 0 || r >= kSortieOrderUnits) return;
    Core().units[static_cast<std::size_t>(r)] = SortieOrderUnit{};
    Refresh();
}

void CSortieDialogBase::ChooseTroopType(int32_t r) {
    if (r < 0 || r >= maxUnits_) return;
    SortieOrderCore& o = Core();
    SortieOrderUnit& u = o.units[static_cast<std::size_t>(r)];
    if (u.officer < 0) return;
    const CPerson* p = FindPerson(db_, u.officer);
    const int32_t own = p ? p->Get(PersonField::troopType) : -1;
    // The equipment left is taken once, before the loop, so that every type is judged and
    // described by the same stock.
    const SortieNumbers n = Numbers();
    // typeRows_ and typeTexts_ run in parallel: the position in the pull-down gives the troop
    // type. Only allowed types enter, so a row number is not itself a type number.
    typeRows_.clear();
    typeTexts_.clear();
    for (int32_t t = 0; t < static_cast<int32_t>(CHeikaElement::kLookupLimit); ++t)
        if (IsSortieTroopTypeAllowed(db_, t, u.troopType, own, n.equipmentLeft)) {
            typeRows_.push_back(t);
            typeTexts_.push_back(SortieTroopTypeRow(db_, t, n.equipmentLeft));
        }
    // The pointers are collected only after all the texts exist. Taking them while typeTexts_
    // still grows would be wrong, because a reallocation moves the strings and can leave earlier
    // pointers dangling.
    std::vector<const char*> captions;
    for (const std::string& s : typeTexts_) captions.push_back(s.c_str());
    CPullDownButton& button = rows_[static_cast<std::size_t>(r)].type;
    // The list stays inside the display: below, above, or ending at its bottom.
    button.SetDisplayHeight(screen::DisplaySize().y);
    // ---- troop-type balloons ----
    // The row under the pointer shows its troop type.
    button.SetRowHover([this](int row, const VxRect& rect) {
        ShowTroopTypeBalloon(row >= 0 && row < static_cast<int>(typeRows_.size()) ? typeRows_[static_cast<std::size_t>(row)] : -1,
                             rect);
    });
    const int chosen = button.RunList(captions.data(), static_cast<int>(captions.size()));
    // The hover handler is needed only while the list runs. Removing it before the early return
    // below means that a closed list drops it as well.
    button.SetRowHover(nullptr);
    // ---- end of troop-type balloons ----
    if (chosen < 0 || chosen >= static_cast<int>(typeRows_.size())) return;
    const int32_t t = typeRows_[static_cast<std::size_t>(chosen)];
    // The troop count is worked out while the row still holds its old type; writing the new type
    // first would change the order that the rule reads.
    const int64_t troops = SortieTroopsAfterTypeChange(db_, o, r, t);
    u.troopType = t;
    u.troops = static_cast<int32_t>(troops);
    Refresh();
}

void CSortieDialogBase::EnterTroops(int32_t r) {
    if (r < 0 || r >= maxUnits_) return;
    Row& row = rows_[static_cast<std::size_t>(r)];
    SortieOrderUnit& u = Core().units[static_cast<std::size_t>(r)];
    if (u.officer < 0 || !row.troops.IsEnabled()) return;
    uint32_t value = 0;
    // An entry that is cancelled leaves the order alone. A confirmed one goes through
    // ApplyTroopsEntry, which sets the limits again from the order itself.
    if (row.troops.RunEntry(value, DialogAllocator())) ApplyTroopsEntry(r, value);
}

void CSortieDialogBase::ApplyTroopsEntry(int32_t r, int64_t value) {
    if (r < 0 || r >= kSortieOrderUnits) return;
    SortieOrderUnit& u = Core().units[static_cast<std::size_t>(r)];
    if (u.officer < 0) return;
    const int64_t maximum = SortieRowTroopsMaximum(db_, CoreConst(), r);
    // std::clamp needs a lower bound that is not above the upper one, which the inner max ensures.
    // With limits of 1000 and 3500, an entry of 5000 becomes 3500 and one of 200 becomes 1000.
    u.troops = static_cast<int32_t>(std::clamp<int64_t>(value, kSortieRowMinimum, std::max<int64_t>(maximum, kSortieRowMinimum)));
    Refresh();
}

void CSortieDialogBase::EnterReserve() {
    // Refresh disables the field for the kinds without a reserve and when no troops are left, so
    // this test also keeps a click from setting a reserve for them.
    if (!reserve_.IsEnabled()) return;
    uint32_t value = 0;
    if (!reserve_.RunEntry(value, DialogAllocator())) return;
    Core().reserveTroops = static_cast<int32_t>(std::clamp<int64_t>(value, 0, SortieReserveMaximum(db_, CoreConst(), punitive_)));
    Refresh();
}

void CSortieDialogBase::AutoOrganise() {
    // The rule works on the order itself and gets the strategist by address, so rows and
    // strategist can be filled in one step. The officer list and the row limit are passed along,
    // as the order holds neither.
    ApplySortieAutoOrganise(db_, Core(), officers_, maxUnits_, punitive_, &StrategistRef());
    Refresh();
}

void CSortieDialogBase::BulkOfficers() {
    SortieOrderCore& o = Core();
    const SortieNumbers n = Numbers();
    // As many units as the troops can fill at the minimum each: 1500 left and 2000 committed make
    // 3500, which at 1000 each gives three, and no more than the rows in use.
    const int64_t limit = std::min<int64_t>(maxUnits_, (n.available + n.committed) / kSortieRowMinimum);
    std::vector<int32_t> ids;
    for (int32_t id : officers_)
        if (id != StrategistRef()) ids.push_back(id);
    SortBulkChoice(db_, ids);
    std::vector<ListItem> rows = OfficerRows(db_, ids, -1);
    // Officers already in rows come up selected, so confirming the list unchanged picks the same
    // people again. rows[i] belongs to ids[i], which is why the sort has to come before the rows
    // are made.
    for (std::size_t i = 0; i < ids.size(); ++i)
        rows[i].selected = std::any_of(o.units.begin(), o.units.end(), [&](const SortieOrderUnit& u) { return u.officer == ids[i]; }) ? 1 : 0;
    ListSelectionRequest request = OfficerListRequest(rows, kSeveralChoices, kDisplayWithDecide);
    // The list is given a limit of at least one, even where the division above yields zero.
    request.selectionLimit = static_cast<int>(std::max<int64_t>(1, limit));
    const ListReferenceScope words(SortieListWords());
    if (RunListSelection(request) < 0) return;
    std::vector<int32_t> picked;
    // The officers are picked up in the list's sorted order, not in the order in which the player
    // clicked them.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (rows[i].selected) picked.push_back(ids[i]);
    ApplySortieBulkOfficers(db_, o, picked, &StrategistRef());
    Refresh();
}

void CSortieDialogBase::MaximumTroops() {
    ApplySortieMaximumTroops(db_, Core());
    Refresh();
}

void CSortieDialogBase::BulkTroops() {
    const int64_t maximum = SortieBulkTroopsMaximum(db_, CoreConst());
    // A maximum below the row minimum would give the number entry and the clamp below reversed
    // bounds, so nothing is asked.
    if (maximum < kSortieRowMinimum) return;
    uint32_t value = 0;
    if (!RunNumberEntry(kSortieRowMinimum, record_.clientId + 0x60, record_.priority + 0x1000, nullptr, value,
                        kSortieRowMinimum, static_cast<uint32_t>(maximum), DialogAllocator()))
        return;
    // The one amount entered goes to every row with an officer; empty rows stay empty, since
    // troops without an officer would have no leader.
    for (SortieOrderUnit& u : Core().units)
        if (u.officer >= 0) u.troops = static_cast<int32_t>(std::clamp<int64_t>(value, kSortieRowMinimum, maximum));
    Refresh();
}

void CSortieDialogBase::ChooseStrategist() {
    if (!strategist_.IsEnabled()) return;
    std::vector<int32_t> ids;
    for (int32_t id : officers_) {
        if (CanServeAsStrategist(db_, id, 0, 0) != 0) ids.push_back(id);
    }
    SortStrategistChoice(db_, ids, SourceForce());
    const int32_t chosen = RunOfficerChoice(ids, StrategistRef());
    if (chosen == -2) return;
    // A confirmed list with nobody selected gives a negative number here and so clears the post.
    StrategistRef() = chosen;
    // The chosen strategist must leave his row before Refresh runs. Refresh settles the same
    // conflict the other way round, so without this step it would drop the new strategist and keep
    // the row.
    for (SortieOrderUnit& u : Core().units)
        if (chosen >= 0 && u.officer == chosen) u = SortieOrderUnit{};
    Refresh();
}

void CSortieDialogBase::ClearStrategist() {
    StrategistRef() = -1;
    Refresh();
}

int32_t CSortieDialogBase::ControlRow(int32_t id, int32_t* part) const {
    // The reverse of the numbering in BuildControls. An offset of 14 is row 3, part 2, the troop
    // type. For other controls the answer is -1 and the part is left as the caller set it, hence
    // the -1 the callers start with.
    const int32_t rel = id - record_.clientId - kIdRow;
    if (rel < 0 || rel >= kSortieOrderUnits * 4) return -1;
    *part = rel % 4;
    return rel / 4;
}

// Shows the card that fits the control under the pointer, or hides it. The mouse leaving and the
// teardown both pass -1, which matches no control and so ends in the hiding branch.
void CSortieDialogBase::ShowOfficerBalloon(int32_t senderId) {
    CBalloonInfo* balloon = InstalledBalloon();
    if (!balloon) return;
    int32_t part = -1;
    const int32_t row = ControlRow(senderId, &part);
    const bool strategist = senderId - record_.clientId == kIdStrategist;
    CView* over = nullptr;
    int32_t officer = -1;
    if (row >= 0 && part == 0) {
        over = &rows_[static_cast<std::size_t>(row)].officer;
        officer = CoreConst().units[static_cast<std::size_t>(row)].officer;
    } else if (strategist) {
        over = &strategist_;
        officer = StrategistConst();
    }
    // ---- troop-type balloons ----
    if (row >= 0 && part == 2) {
        const SortieOrderUnit& u = CoreConst().units[static_cast<std::size_t>(row)];
        // A row without an officer passes -1, so that the type left in an empty unit is not shown.
        ShowTroopTypeBalloon(u.officer >= 0 ? u.troopType : -1, rows_[static_cast<std::size_t>(row)].type.GetAbsoluteRect());
        return;
    }
    // ---- end of troop-type balloons ----
    const CPerson* person = FindPerson(db_, officer);
    // An empty row, an empty strategist's post, and the clear and troops parts of a row all arrive
    // here without a subject. Hiding keeps the card of the control visited before from staying on
    // screen.
    if (!over || !person) {
        balloon->SetVisible(false);
        return;
    }
    const VxRect r = over->GetAbsoluteRect();
    balloon->SetKind(strategist ? kStrategistBalloonKind : kOfficerBalloonKind);
    balloon->SetSubject(person, 0);
    balloon->SetTargetRect(r.x, r.y, r.w, r.h);
    balloon->SetVisible(true);
    balloon->Refresh();
}

// ---- troop-type balloons ----
void CSortieDialogBase::ShowTroopTypeBalloon(int32_t type, const VxRect& over) {
    CBalloonInfo* balloon = InstalledBalloon();
    if (!balloon) return;
    // A negative or unknown type hides the card. The pull-down's hover handler relies on this when
    // the pointer lies on no row.
    const CHeika* h = type >= 0 ? db_.GetHeikaElement().GetHeika(static_cast<uint32_t>(type)) : nullptr;
    if (!h || !h->IsValid()) {
        balloon->SetVisible(false);
        return;
    }
    balloon->SetKind(kTroopTypeBalloonKind);
    balloon->SetSubject(h, 0);
    balloon->SetSubject(FindForce(db_, SourceForce()), 1);
    balloon->SetTargetRect(over.x, over.y, over.w, over.h);
    balloon->SetVisible(true);
    balloon->Refresh();
}
// ---- end of troop-type balloons ----

void CSortieDialogBase::OnEvent(const ViewNotification& n) {
    // Hovering a row's officer or the strategist shows him in the balloon; leaving hides it.
    if (built_ && n.Is(ViewNotify::MouseEnter)) ShowOfficerBalloon(n.id);
    // The enter and leave cases do not return, so the base class gets these notifications too.
    if (built_ && n.Is(ViewNotify::MouseLeave)) ShowOfficerBalloon(-1);
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t rel = n.id - record_.clientId;
        int32_t part = -1;
        const int32_t row = ControlRow(n.id, &part);
        // A click on a disabled command is used up here without effect; it neither runs the
        // command nor goes on to the base class.
        if (rel >= kIdCommand && rel < kIdCommand + kSortieCommandButtons) {
            if (commands_[static_cast<std::size_t>(rel - kIdCommand)].IsEnabled()) {
                switch (rel - kIdCommand) {
                    case kSortieAuto: AutoOrganise(); break;
                    case kSortieBulkOfficers: BulkOfficers(); break;
                    case kSortieMaxTroops: MaximumTroops(); break;
                    case kSortieBulkTroops: BulkTroops(); break;
                    default: break;
                }
            }
            return;
        }
        // The rows are tested before the single controls; the id ranges do not overlap, so the
        // order matters only for reading. Whether the part may be used is checked in the handlers.
        if (row >= 0) {
            switch (part) {
                case 0: ChooseOfficer(row); break;
                case 1: ClearRow(row); break;
                case 2: ChooseTroopType(row); break;
                default: EnterTroops(row); break;
            }
            return;
        }
        if (rel == kIdReserve) return EnterReserve();
        if (rel == kIdStrategist) return ChooseStrategist();
        if (rel == kIdStrategistClear) return ClearStrategist();
        if (rel == kIdReinforcement) return ChooseReinforcementCity();
        if (rel == kIdArmy || rel == kIdArmy + 1) return ShowArmyOfficers(rel - kIdArmy);
        if (rel == kIdReinforcementClear) {
            Core().reinforcementCity = -1;
            return Refresh();
        }
    }
    // Clicks that belong to none of the sortie's controls, such as those on the standard buttons,
    // are left to the base class, as is everything that arrives before the controls are built.
    CCityCmdDialog::OnEvent(n);
}

// Puts a yes or no question with one number and, when the id is not negative, one tagged record.
// The answer is true for yes, so callers stop on the negation.
bool CSortieDialogBase::Ask(int32_t message, int32_t number, RecordKind kind, int32_t id) {
    RuleRequest question(message);
    question.Number(0, number);
    if (id >= 0) question.Tag(kind, id, 0);
    return AskRuleRequestYesNo(db_, question) != 0;
}

bool CSortieDialogBase::NeighbourTreatyEnding() {
    const SortieOrderCore& o = CoreConst();
    const CCity* source = FindCity(db_, o.sourceCity);
    if (!source) return false;
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const int32_t id = source->Get(CityField::neighbours, i);
        // The target itself is left out, since the march is directed at it. Unowned cities and
        // those of the same force are passed over below; one neighbour with an ending treaty is
        // enough.
        const CCity* n = id == o.targetCity ? nullptr : FindCity(db_, id);
        if (n && n->GetForceId() >= 0 && n->GetForceId() != source->GetForceId() &&
            ForceTreatyEnding(db_, n->GetForceId(), source->GetForceId()))
            return true;
    }
    return false;
}

std::vector<int32_t> CSortieDialogBase::SupportCities() {
    std::vector<int32_t> out;
    // Keeps the cities that passed the check. The refused ones stay available through
    // CheckSupportCities, which the reinforcement list uses to give its reasons.
    for (const SortieSupportCheck& c : CheckSupportCities())
        if (c.allowed) out.push_back(c.city);
    return out;
}

// ---- row hints ----
std::vector<SortieSupportCheck> CSortieDialogBase::CheckSupportCities() {
    const SortieOrderCore& o = CoreConst();
    std::vector<SortieSupportCheck> out;
    const CCity* source = FindCity(db_, o.sourceCity);
    if (!source) return out;
    std::array<int32_t, 6> cities{};
    int32_t count = 0;
    if (o.kind == kSortieAttack) {
        const CCity* target = FindCity(db_, o.targetCity);
        // An attack looks for support around its target and checks it against the target's owner,
        // so a target without an owner has none to offer. A punitive order gets nothing from this
        // branch.
        if (!target || target->GetForceId() < 0 || punitive_) return out;
        CityListSupportCities(db_, *source, o.targetCity, 0, cities, &count);
        for (int32_t i = 0; i < count; ++i) {
            SortieSupportCheck c{cities[static_cast<std::size_t>(i)], false, 0};
            // The check writes its reason into the entry before the entry is stored, so that a
            // refusal can be explained later.
            c.allowed = CheckSortieAllowed(db_, target->GetForceId(), c.city, &c.reason, 1) != 0;
            out.push_back(c);
        }
        return out;
    }
    if (o.kind != kSortieIntercept) return out;
    // For an intercept the search is made around the source city itself, and the opponent is the
    // order's target force. The punitive form needs the check for foreign forces, which takes the
    // city before the force.
    CityListSupportCities(db_, *source, o.sourceCity, 1, cities, &count);
    for (int32_t i = 0; i < count; ++i) {
        SortieSupportCheck c{cities[static_cast<std::size_t>(i)], false, 0};
        c.allowed = punitive_ ? CheckForeignSortieAllowed(db_, c.city, &c.reason, o.targetForce, 3) != 0
                              : CheckSortieAllowed(db_, o.targetForce, c.city, &c.reason, 3) != 0;
        out.push_back(c);
    }
    return out;
}
// ---- end of row hints ----

std::vector<int32_t> CSortieDialogBase::ArmyOfficers(int32_t button) const {
    const SortieOrderCore& o = CoreConst();
    std::vector<int32_t> armies;
    // A punitive order's army number belongs to the foreign armies' table; looking it up among the
    // ordinary armies would show unrelated officers, so the list stays empty.
    if (!punitive_) {
        if (button == 0 && (o.kind == kSortieReinforce || o.kind == kSortieReinforceAlt)) armies = {o.armyA};
        if (button == 0 && (o.kind == kSortieIntercept || o.kind == kSortieSupport)) armies = {o.armyA, o.armyC};
        if (button == 1 && o.kind == kSortieSupport) armies = {o.armyB};
    }
    std::vector<int32_t> ids;
    for (const int32_t a : armies) {
        // An order may name no army, written as a negative number, so the range is checked before
        // the cast. Armies that are free are passed over, as are unit slots that hold no known
        // person.
        const CGunzei* army = a >= 0 && a < static_cast<int32_t>(CGunzeiElement::kCapacity)
                                  ? db_.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))
                                  : nullptr;
        if (!army || army->IsFree()) continue;
        for (int slot = 0; slot < kArmyUnitSlots; ++slot)
            if (const int32_t id = army->GetUnitId(slot); FindPerson(db_, id)) ids.push_back(id);
    }
    return ids;
}

void CSortieDialogBase::ShowArmyOfficers(int32_t button) {
    // Masking with 1 keeps the index inside the two buttons. Refresh enables a button only when
    // its list has officers, and the list is fetched again here.
    if (!armyButtons_[static_cast<std::size_t>(button & 1)].IsEnabled()) return;
    std::vector<int32_t> ids = ArmyOfficers(button);
    if (ids.empty()) return;
    const std::array<int32_t, 1> keys{kArmyListSortKey};
    SortPersonList(db_, ids, keys);
    // Shown only: whatever the list answers, nothing is chosen.
    std::vector<ListItem> rows = OfficerRows(db_, ids, -1);
    const ListReferenceScope words(SortieListWords());
    RunListSelection(OfficerListRequest(rows, kSingleChoice, kDisplayViewOnly));
}

bool CSortieDialogBase::AnySupportCityCouldSend() { return !SupportCities().empty(); }

void CSortieDialogBase::ChooseReinforcementCity() {
    if (!reinforcement_.IsEnabled()) return;
    // All 40 cities, those that may send support enabled, the current one selected.
    const std::vector<SortieSupportCheck> checks = CheckSupportCities();
    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    // items and ids are filled together, so they stay in step even when a city is not found and is
    // skipped. Position and city number may then differ, which is why ids exists.
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db_, c);
        if (!city) continue;
        const bool can = std::any_of(checks.begin(), checks.end(),
                                     [&](const SortieSupportCheck& k) { return k.city == c && k.allowed; });
        items.push_back(ListItem{city, can ? 1 : 0, c == CoreConst().reinforcementCity ? 1 : 0});
        ids.push_back(c);
    }
    ListSelectionRequest request;
    request.items = items;
    request.code = kSortieTargetListKind;
    request.selectionMode = kSingleChoice;
    request.priority = record_.priority + 0x1000;
    // ---- row hints ----
    // A support city the check refuses tells why.
    request.rowHint = [this, &checks](const ListItem& row) {
        // The rows were made from city records just above, so the cast back holds. The handler
        // refers to the local checks, which outlive the list run because both belong to this call.
        const auto* city = static_cast<const CCity*>(row.record);
        for (const SortieSupportCheck& k : checks)
            if (city && k.city == city->GetId() && !k.allowed) return SortieSupportRefusedText(db_, k);
        return std::string();
    };
    // ---- end of row hints ----
    if (RunListSelection(request) < 0) return;
    // Confirming with no city selected clears the choice, and a selected but disabled city does
    // not count. A closed list returned above and leaves the earlier city in place.
    Core().reinforcementCity = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected && items[i].enabled) Core().reinforcementCity = ids[i];
    Refresh();
}

// Asks the confirmations in turn and ends the dialog after the last. Nothing is written before the
// support answer, so a refusal on the way leaves the order as it was.
void CSortieDialogBase::OnDecide() {
    SortieOrderCore& o = Core();
    const SortieNumbers n = Numbers();
    if (!std::any_of(o.units.begin(), o.units.end(), [](const SortieOrderUnit& u) { return u.officer >= 0 && u.troops > 0; }))
        return;
    // Each "no" leaves the dialog open.
    if (n.foodLeft < P(443) && !Ask(kMsgSortieFoodLow, static_cast<int32_t>(std::clamp<int64_t>(n.foodLeft, INT32_MIN, INT32_MAX)))) return;
    // This needs no test of the kind, since CheckSupportCities gives an empty list for orders
    // other than attack and intercept, and then no question follows.
    if (o.reinforcementCity < 0 && AnySupportCityCouldSend() && !Ask(kMsgSortieSupportIdle, 0)) return;
    const bool reserveKind = o.kind == kSortieAttack || o.kind == kSortieIntercept;
    if (reserveKind && o.reserveTroops <= 0 && !Ask(kMsgSortieNoReserve, 0)) return;
    // A neighbour whose treaty with the force is ending: the player is warned before the
    // city is left without officers (10670) or with under 1000 troops (10671).
    if (o.kind == kSortieAttack && !punitive_ && NeighbourTreatyEnding()) {
        std::vector<int32_t> present(kPersonCount);
        present.resize(static_cast<std::size_t>(std::max(0, ListCityOfficers(db_, o.sourceCity, present, 0, 0, 0))));
        // Starts from the officers present and takes off those who march. With three present and
        // the same three in rows, 0 remain and the question about an emptied city is asked; an
        // officer in a row who is not among those present is not subtracted.
        int32_t left = static_cast<int32_t>(present.size());
        for (const SortieOrderUnit& u : o.units)
            if (u.officer >= 0 && std::find(present.begin(), present.end(), u.officer) != present.end()) --left;
        if (left < 1 && !Ask(kMsgSortieCityEmptied, 0, RecordKind::City, o.sourceCity)) return;
        if (n.remaining < kSortieRowMinimum && !Ask(kMsgSortieCityThin, 0, RecordKind::City, o.sourceCity)) return;
    }
    if (SupportAccepted()) {
        const CForce* force = FindForce(db_, SourceForce());
        const int32_t requester = force ? force->GetState(ForceStateField::requestForce) : -1;
        // Unlike the questions above, a no here does not keep the dialog open: the answer is
        // stored with the order and the decision goes ahead. It is asked only when the request was
        // accepted at the opening.
        SetSupportAnswer(Ask(kMsgSortieSupportAnswer, 0, RecordKind::Force, requester));
    } else {
        SetSupportAnswer(false);
    }
    SetResult(1);
    // This ends the wait in DoModal, which then returns the result set just before.
    ModalResult = 0;
}

void CSortieDialogBase::DestroyStandardButtons() {
    // The flag makes a second call skip the sortie's controls, which matters because both RunOn
    // and the destructor call Destroy. The base class's part below runs each time.
    if (built_) {
        auto drop = [](CView& v) {
            // The control leaves its parent before it is released, so the parent does not keep a
            // pointer to a released child.
            if (CView* parent = v.Parent()) parent->RemoveChild(&v);
            v.Release();
        };
        for (Row& row : rows_) {
            drop(row.officer);
            drop(row.clear);
            drop(row.type);
            drop(row.troops);
        }
        for (CVexorMarkerNarButton& b : commands_) drop(b);
        for (CImageSprite& busy : busy_) {
            busy.RemoveFromScreen();
            busy.SetParent(nullptr);
        }
        ForgetSprites();
        drop(reserve_);
        drop(strategist_);
        drop(strategistClear_);
        drop(reinforcement_);
        for (CVexorMarkerNarButton& b : armyButtons_) drop(b);
        ShowOfficerBalloon(-1);
        drop(reinforcementClear_);
        for (CParamView2& panel : panels_) {
            panel.Release();
            panel.SetParent(nullptr);
        }
        // The image sets go after the buttons, sprites and panels have been released, as these may
        // draw from them.
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// --- the sortie dialog's open steps ------------------------------------------------------------

// Opening the window shows every row: the rows are hidden while the advisor may
// explain the command and shown again up to the largest number of units.
void CSortieDialogBase::ShowAdvisorGuide(int32_t force) {
    // Read once before the explanation, so that hiding, explaining and refreshing all follow the
    // same answer.
    const bool explain = !IsExplained(db_, Explanation::Sortie);
    const auto show = [this, explain](bool on) {
        for (int32_t r = 0; r < kSortieOrderUnits; ++r) {
            Row& row = rows_[static_cast<std::size_t>(r)];
            for (CView* v : {static_cast<CView*>(&row.officer), static_cast<CView*>(&row.clear),
                             static_cast<CView*>(&row.type), static_cast<CView*>(&row.troops)})
                v->SetVisible(on && r < maxUnits_);
            if (!on && explain) busy_[static_cast<std::size_t>(r)].SetVisible(false);
        }
    };
    show(false);
    if (explain) Explain(db_, force, Explanation::Sortie);
    show(true);
    // show(true) brings back the rows but not the busy marks, and it does not know which marks
    // apply. Refresh works them out again.
    if (explain) Refresh();
}

// Lets an officer propose a plan and then sets the caller's flag. Without a speaker nothing is
// shown and the flag keeps its value, so a later opening can still bring the proposal.
void CSortieDialogBase::SuggestPlan(int32_t& suggested) {
    const SortiePlanSuggestion s = SuggestSortiePlan(db_, CoreConst(), suggested, officers_);
    const CPerson* speaker = FindPerson(db_, s.officer);
    if (!speaker) return;
    RuleRequest speech(kMsgSortiePlanSuggestion);
    speech.Tag(RecordKind::Person, s.officer, 0);
    speech.Tag(RecordKind::Person, speaker->GetRulerId(), 1);
    speech.Tag(RecordKind::Hisaku, s.plan, 0);
    ShowRuleRequestBySpeaker(db_, speech, s.officer);
    suggested = 1;
}

void CShutsujinCmdDialog::AfterOpen() {
    supportAccepted_ = false;
    const CCity* source = FindCity(db_, order_.sourceCity);
    const CForce* force = source ? FindForce(db_, source->GetForceId()) : nullptr;
    if (!force) return;
    ShowAdvisorGuide(force->GetId());
    // The order's own flag is passed by reference, so the proposal is noted in the order. RunOn
    // copies it out even after a cancel, and the runner carries it into the next round.
    SuggestPlan(order_.planSuggested);
    // The force's support request names this target: the player answers at once; a "no"
    // closes the dialog and the runner returns to the target list.
    if (order_.kind == kSortieAttack && order_.targetCity >= 0 &&
        force->GetState(ForceStateField::requestTargetCity) == order_.targetCity) {
        const int32_t requester = force->GetState(ForceStateField::requestForce);
        // The request counts only while the requesting force can be found; otherwise neither the
        // question nor the later support answer arises.
        if (FindForce(db_, requester)) {
            RuleRequest question(kMsgSortieSupportRequest);
            question.Tag(RecordKind::Force, requester, 0);
            question.Tag(RecordKind::City, order_.targetCity, 0);
            if (AskRuleRequestYesNo(db_, question) == 0) {
                // Abort makes DoModal return 0 without waiting, so the runner treats a refused
                // request like a cancel. The reserve notice below is then not shown.
                Abort();
                return;
            }
            supportAccepted_ = true;
        }
    }
    // The reserve is capped by the city technologies: the notice names the city and the cap.
    if (order_.kind == kSortieAttack || order_.kind == kSortieIntercept) {
        const int64_t cap = SortieReserveNoticeCap(db_, order_);
        // A cap at or above the uncapped value means that there is no limit to announce.
        if (cap < kSortieReserveUncapped) {
            RuleRequest notice(kMsgSortieReserveCap);
            notice.Tag(RecordKind::City, order_.targetCity, 0);
            notice.Number(0, static_cast<int32_t>(cap));
            ShowRuleRequest(db_, notice);
        }
    }
}

// The punitive dialog opens once: the suggestion's flag is not kept.
void CToubatsuCmdDialog::AfterOpen() {
    const CCity* source = FindCity(db_, order_.sourceCity);
    if (source) ShowAdvisorGuide(source->GetForceId());
    int32_t suggested = order_.planSuggested;
    SuggestPlan(suggested);
}

// --- the runners ---------------------------------------------------------------------------------

namespace {

CommandDialogShape SortieShape(int32_t screen, int32_t help) {
    CommandDialogShape shape;
    shape.width = kSortieDialogWidth;
    shape.height = kSortieDialogHeight;
    shape.screenId = screen;
    shape.helpTopic = help;
    return shape;
}

// The target city from the list (code 4, kind 28, one city), -1 when the list closed.
int32_t ChooseTarget(CGameData& db, int32_t city, std::span<const int32_t> targets) {
    std::vector<ListItem> items;
    for (int32_t t : targets) items.push_back(ListItem{FindCity(db, t), 1, 0});
    ListContextHolder& holder = GetListContextHolder();
    // The code and the focus object are set for the run of the list and taken back right after it,
    // before any return, so that they do not leak into the next list.
    holder.PushCode(kSortieTargetListCode);
    holder.SetFocusObject(kSortieTargetListKind, city);
    ListSelectionRequest request;
    request.items = items;
    request.code = kSortieTargetListKind;
    request.selectionMode = kSingleChoice;
    // ---- row hints ----
    const SortieTargetHints hints = CollectSortieTargetHints(db, city);
    request.rowHint = [&db, &hints](const ListItem& row) {
        const auto* target = static_cast<const CCity*>(row.record);
        return target ? SortieTargetHintText(db, hints, target->GetId()) : std::string();
    };
    // ---- end of row hints ----
    const int answer = RunListSelection(request);
    holder.ClearFocusObject();
    holder.RemoveCode(kSortieTargetListCode);
    if (answer <= 0) return -1;
    // items was filled in the order of targets, so the position of the selected row gives the
    // city.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return targets[i];
    return -1;
}

// The cancel button's kinds: the plain one, and the one that warns that cancelling asks for
// confirmation.
constexpr int32_t kPlainCancelKind = 0, kConfirmingCancelKind = 3;

// The common path of both dialogs: set up, run, copy the order back, destroy. The caller's order
// changes fully only on a decision; otherwise only the suggestion flag is taken over.
template <class Dialog, class Order>
int32_t RunOn(CGameData& db, Order& order, const CommandDialogShape& shape, int32_t maxUnits, bool withCancel,
              zngl::IMemoryAllocator* parts, zngl::IMemoryAllocator* second, int32_t cancelKind = kPlainCancelKind) {
    Dialog dialog(db);
    SetUpCommandDialog(dialog, shape, parts, second);
    dialog.SetKinds(0, cancelKind, 0);
    // The plan and the number of units must be in place before DoModal, because the controls are
    // built from them during the opening.
    dialog.SetPlan(order);
    dialog.SetMaxUnits(maxUnits);
    dialog.SetStyle(withCancel ? (kDialogDecide | kDialogCancel) : kDialogDecide);
    dialog.SetHelpTopic(shape.helpTopic);
    const int32_t result = dialog.DoModal(nullptr);
    // A cancelled dialog keeps the order, but for the suggestion made while it was open.
    if (result == 1) dialog.GetPlan(order);
    else order.planSuggested = dialog.GetDecision().planSuggested;
    dialog.Destroy();
    return result == 1 ? 1 : 0;
}

}  // namespace

void RunShutsujinCmdDialog(CGameData& db, zngl::IMemoryAllocator* secondAllocator, int32_t city,
                           zngl::IMemoryAllocator* partsAllocator) {
    if (!FindCity(db, city)) return;
    SortieOrder order;
    InitSortiePlan(order);
    order.sourceCity = city;
    // Kept outside the loop, since each round builds a new order and would otherwise forget that a
    // plan was already suggested.
    int32_t suggested = 0;
    // The round limit keeps a script that always cancels from looping for ever.
    for (int round = 0; round < 1000 && !IsQuitting(); ++round) {
        // The targets are listed afresh each round. With none left the command ends without a
        // dialog.
        std::array<int32_t, kCityCount> targets{};
        const int32_t n = ListSortieTargets(db, city, targets);
        if (n <= 0) return;
        const int32_t target = ChooseTarget(db, city, std::span<const int32_t>(targets.data(), static_cast<std::size_t>(n)));
        if (target < 0) return;
        // Each round starts from a cleared order, so nothing entered for one target carries over
        // to the next.
        InitSortiePlan(order);
        order.sourceCity = city;
        order.kind = kSortieAttack;
        order.targetCity = target;
        order.strategist = -1;
        order.planSuggested = suggested;
        const int32_t decided = RunOn<CShutsujinCmdDialog>(db, order, SortieShape(kSortieDialogScreen, kSortieDialogHelp),
                                                           kSortieOrderUnits, true, partsAllocator, secondAllocator);
        suggested = order.planSuggested;
        if (decided) {
            LaunchSortie(db, order, nullptr);
            return;
        }
        // A closing program ends the command: the list is not shown again.
        if (IsQuitting()) return;
    }
}

void RunToubatsuCmdDialog(CGameData& db, zngl::IMemoryAllocator* secondAllocator, int32_t city,
                          zngl::IMemoryAllocator* partsAllocator) {
    const CCity* c = FindCity(db, city);
    if (!c) return;
    PunitiveOrder order;
    InitPunitivePlan(order);
    // Source and target are the same city: the expedition meets the foreign army that stands at
    // it.
    order.sourceCity = city;
    order.targetCity = city;
    order.kind = kSortieIntercept;
    order.strategist = -1;
    for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity; ++a) {
        const CForeignerGunzei* army = db.GetForeignerGunzeiElement().GetForeignerGunzei(a);
        // The first army in the table that is in the field at this city is taken, and later ones
        // are not looked at. Its index and its force go into the order together, since the support
        // check needs the force.
        if (army && army->IsInField() && army->Get(ForeignerGunzeiField::cityId) == city) {
            order.armyA = static_cast<int32_t>(a);
            order.targetForce = army->GetForeignForceId(db);
            break;
        }
    }
    // Without a foreign army at the city there is nobody to march against, so no dialog opens.
    if (order.armyA < 0 || IsQuitting()) return;
    if (RunOn<CToubatsuCmdDialog>(db, order, SortieShape(kPunitiveDialogScreen, kPunitiveHelpTopic), kSortieOrderUnits, true,
                                  partsAllocator, secondAllocator))
        LaunchPunitiveExpedition(db, order, nullptr);
}

namespace {
int32_t CancelKindOf(const SortieDialogForm& form) {
    return form.cancel == SortieDialogCancel::Confirming ? kConfirmingCancelKind : kPlainCancelKind;
}
}  // namespace

// Runs the dialog on an order the caller has prepared and launches nothing: on 1 the order holds
// the player's choices and the caller goes on with it. The form sets the screen, the help, the
// number of units and the cancel button.
int32_t RunSortieDialogOnOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form) {
    return RunOn<CShutsujinCmdDialog>(db, order, SortieShape(form.screenId, form.helpTopic), form.maxUnits,
                                      form.cancel != SortieDialogCancel::None, nullptr, nullptr, CancelKindOf(form));
}

// The punitive counterpart, with the same return values. The caller must have set armyA and
// targetForce, which RunToubatsuCmdDialog looks up itself; the panels and the support check read
// them.
int32_t RunPunitiveDialogOnOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form) {
    return RunOn<CToubatsuCmdDialog>(db, order, SortieShape(form.screenId, form.helpTopic), form.maxUnits,
                                     form.cancel != SortieDialogCancel::None, nullptr, nullptr, CancelKindOf(form));
}
