/*
 * Lets the player post an officer to a city's talent facility and choose his policy: general
 * recruitment, recruitment of a named officer, or searching. Init reads the present posting into
 * chosen_, mode_ and target_ and has to run before BuildControls. From then on OnEvent changes
 * these three, and RefreshChoice redraws the dialog from them, with UpdateButtons first correcting
 * the mode and deciding whether the posting can be confirmed. OnDecide asks the remaining
 * questions, and GetDecision packs the three values into the posting that the runner passes to
 * IssueTalentOrder.
 */
#include "strategy/dialogs/city/TalentPostingDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/sorting/ObjectSort.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "ui/MessageService.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kCollectSkill = 5;
// An officer with this skill gets the wide candidate area in Candidates; without it a named target
// must lie in the narrow one.
constexpr int32_t kNetworkSkill = 6;
constexpr int32_t kAskNetworkMessage = 10488;
// Asked in OnDecide when a target is named but no officer is chosen to go after him.
constexpr int32_t kAskTargetWithoutOfficer = 10489;
// The officer column by which the target list is sorted before it opens.
constexpr int32_t kRecruitChanceColumn = 85;
constexpr int32_t kTalentFacilityKind = 6;

constexpr const char* kTalentWordPosted = "\x94z\x91\xAE\x95\x90\x8F\xAB";  // "配属武将"
constexpr const char* kWordPolicy = "\x95\xFB\x90j";                 // "方針"
constexpr const char* kWordDetail = "\x8F\xDA\x8D\xD7";              // "詳細"
constexpr const char* kTalentWordCurrent = "\x8C\xBB\x94z\x91\xAE";        // "現配属"
constexpr const char* kWordCollect = "\x8E\xFB\x8FW";                // "収集"
constexpr const char* kWordNetwork = "\x90l\x96\xAC";                // "人脈"
// "※【収集】名品を発見できる  【人脈】隣接都市の在野・捕虜を勧誘できる"
constexpr const char* kSkillNote =
    "\x81\xA6\x81y\x8E\xFB\x8FW\x81z\x96\xBC\x95i\x82\xF0\x94\xAD\x8C\xA9\x82\xC5\x82\xAB\x82\xE9  \x81y\x90l\x96\xAC\x81z"
    "\x97\xD7\x90\xDA\x93s\x8Es\x82\xCC\x8D\xDD\x96\xEC\x81\x45\x95\xDF\x97\xB8\x82\xF0\x8A\xA9\x97U\x82\xC5\x82\xAB\x82\xE9";
// The mode names: "任意登用", "武将登用", "探索".
constexpr std::array<const char*, 3> kModeNames = {"\x94\x43\x88\xD3\x93o\x97p", "\x95\x90\x8F\xAB\x93o\x97p", "\x92T\x8D\xF5"};
// The policy buttons' captions, modes 0-2.
constexpr std::array<const char*, 3> kPolicyCaptions = {
    " \x93o\x97p\x82\xF0\x97\x44\x90\xE6\x82\xB5\x81\x41\x92T\x8D\xF5\x82\xE0\x8Ds\x82\xA4",  // " 登用を優先し、探索も行う"
    " \x8Ew\x92\xE8\x95\x90\x8F\xAB\x82\xCC\x93o\x97p\x82\xF0\x97\x44\x90\xE6\x82\xB5\x81\x41\x92T\x8D\xF5\x82\xE0\x8Ds\x82\xA4",  // " 指定武将の登用を優先し、探索も行う"
    " \x92T\x8D\xF5\x82\xF0\x97\x44\x90\xE6\x82\xB5\x81\x41\x93o\x97p\x82\xE0\x8Ds\x82\xA4",  // " 探索を優先し、登用も行う"
};
// " %s%sの登用を優先し、探索も行う"
constexpr const char* kNamedPolicy =
    " %s%s\x82\xCC\x93o\x97p\x82\xF0\x97\x44\x90\xE6\x82\xB5\x81\x41\x92T\x8D\xF5\x82\xE0\x8Ds\x82\xA4";
// The chance bands' brackets "（見込" .. "）", and the bands without a recruiter and at 0:
// "－%" and " 0%"; the others are the officer list's recruitment bands.
constexpr const char* kBandOpen = "\x81i\x8C\xA9\x8D\x9E";
constexpr const char* kBandClose = "\x81j";
// The percent sign is plain text here. The bands are joined as strings and reach snprintf as
// arguments, not as a format, so it needs no doubling.
constexpr const char* kBandNone = "\x81|%";
constexpr const char* kBandZero = " 0%";
// The ability names of aptitude kinds 0-3: "統率", "武力", "知力", "政治".
constexpr std::array<const char*, 4> kAbilityNames = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92m\x97\xCD", "\x90\xAD\x8E\xA1"};

// All places count from the client's corner; BuildControls adds the client's absolute position for
// the sprites but not for the views.
constexpr VxRect kTalentListButton{936, 35, 64, 36};
constexpr VxRect kPostedPanel{24, 35, 100, 36};
constexpr VxRect kTalentCard{52, 72, 136, 156};
constexpr VxRect kTalentCardFace{20, 10, 96, 118};  // (72, 82) on the dialog
// The marks for the two skills lie on the officer's card, which spans 52 to 188 across and 72 to
// 228 down, so moving the card means moving them and the label below as well.
constexpr std::array<VxRect, 2> kSkillMarks = {{{80, 171, 40, 24}, {120, 171, 40, 24}}};
constexpr VxRect kTalentCardLabel{90, 202, 60, 20};
constexpr VxRect kTalentNote{268, 236, 700, 20};
constexpr VxPoint kTalentStripAt{220, 71};
constexpr int32_t kTalentStripVisible = 7;
constexpr VxRect kPolicyPanel{24, 279, 790, 36};
// Side by side under the policy panel, each as wide as its caption in the buttons' font
// (20 pixels a double-byte character, 10 a single-byte one) with 7 pixels either side.
constexpr std::array<VxRect, 3> kPolicyButtons = {{{49, 315, 264, 36}, {313, 315, 364, 36}, {677, 315, 264, 36}}};
// The first skin number of each policy button, in the order of the modes 0 to 2.
constexpr std::array<int32_t, 3> kPolicySkins = {374, 386, 398};
// The label styles of a skill mark: this one when the current officer has the skill, the next when
// he lacks it.
constexpr int32_t kMarkStyleOn = 2;
constexpr int32_t kMarkStyleOff = 13;

}  // namespace

std::string RecruitChanceBand(int32_t chance, bool hasRecruiter) {
    // A missing recruiter is tested first, so his band shows the dash whatever the chance. With a
    // recruiter, a chance of 0 or less gives " 0%", and 130 is read as 100 before the band is
    // looked up.
    const char* band = !hasRecruiter ? kBandNone : chance <= 0 ? kBandZero : GetRecruitBandText(std::min(chance, 100));
    return std::string(kBandOpen) + band + kBandClose;
}

// Derives the policy from what the posted officer's unit is doing. No officer means no policy, and
// an officer who is idle or under some other command counts as general recruitment. The target is
// set to -1 first, so it names somebody only when kTalentRecruitNamed is returned.
int32_t CurrentTalentMode(CGameData& db, int32_t facility, int32_t* target) {
    if (target) *target = -1;
    const CHouse* house = FindCityHouse(db, facility);
    if (!house || !house->GetOfficer()) return kTalentNoPolicy;
    const CActionUnit* unit = house->GetOfficerActionUnit();
    if (!unit || !unit->InUse()) return kTalentRecruit;
    if (unit->GetCommand() == kCommandSearch) return kTalentSearch;
    if (unit->GetCommand() != kCommandRecruit) return kTalentRecruit;
    const int32_t named = unit->Get(ActionUnitField::target);
    // An empty target is stored as the field's own none value, which need not be -1, so it is
    // compared through FieldNoneValue. A target whose person cannot be found also falls back to
    // general recruitment.
    if (named == FieldNoneValue(ActionUnitField::target) || !FindPerson(db, named)) return kTalentRecruit;
    if (target) *target = named;
    return kTalentRecruitNamed;
}

// Destroy is called here because virtual calls still reach this class's overrides at this point;
// in the base class's destructor they no longer would.
CHaizokuZinzaiCmdDialog::~CHaizokuZinzaiCmdDialog() { Destroy(); }

void CHaizokuZinzaiCmdDialog::Init(int32_t facility) {
    facility_ = facility;
    // Cleared before the facility is looked up, so an unknown one leaves no officer, no unit and
    // no city behind.
    current_ = -1;
    currentUnit_ = -1;
    const CHouse* house = FindCityHouse(db_, facility);
    city_ = house ? house->GetCityId() : -1;
    if (!house) return;
    if (const CPerson* officer = house->GetOfficer()) {
        current_ = officer->GetId();
        // The unit's index is kept and not its pointer; CurrentUnit looks it up again and checks
        // that it is still in use.
        if (const CActionUnit* unit = house->GetOfficerActionUnit(); unit && unit->InUse()) currentUnit_ = unit->GetIndex();
    }
    std::vector<int32_t> ids(1300);
    const int32_t n = ListCityOfficers(db_, city_, ids, 0, 0, 0);
    // The list is cut to the officers found; the clamp guards against a negative count and one
    // beyond the 1300 places.
    ids.resize(static_cast<std::size_t>(std::clamp(n, 0, 1300)));
    if (!ids.empty()) {
        // The order depends on the facility's design: its related ability, its id and the present
        // officer go into the sorting, with -1 for a missing design.
        const CHouseDesign* design = house->GetDesign();
        SortOfficersForHouse(db_, ids, design ? design->Get(HouseDesignField::relatedAbility) : -1,
                             design ? design->GetId() : -1, current_);
    }
    strip_.SetOfficers(db_, ids);
    // The choice starts as the present posting, which UpdateButtons recognises as unchanged when
    // the unit's work matches it. The strip shows it once BuildControls selects the same officer.
    chosen_ = current_;
    mode_ = CurrentTalentMode(db_, facility, &target_);
}

// The slot may have been given up since Init, so the unit is fetched anew on each call, and null
// also means that it is no longer in use.
const CActionUnit* CHaizokuZinzaiCmdDialog::CurrentUnit() const {
    if (currentUnit_ < 0) return nullptr;
    const CActionUnit* unit = db_.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(currentUnit_));
    return unit && unit->InUse() ? unit : nullptr;
}

bool CHaizokuZinzaiCmdDialog::ChosenHasNetwork() const {
    const CPerson* p = FindPerson(db_, chosen_);
    return p && p->HasSkill(kNetworkSkill);
}

// The wide area is asked for when the chosen officer has the network skill. Without a known city
// the list is empty, which in turn disables the button for a named target.
std::vector<int32_t> CHaizokuZinzaiCmdDialog::Candidates(bool wide) const {
    const CCity* city = FindCity(db_, city_);
    if (!city) return {};
    std::vector<int32_t> out(1500);
    const int32_t n = CollectDistrictCityOfficers(db_, city_, out, city->GetForceId(), wide ? 1 : 0, 0, 0);
    out.resize(static_cast<std::size_t>(std::clamp(n, 0, 1500)));
    return out;
}

// The officer may be -1, and target is -1 unless the mode is kTalentRecruitNamed. The methods that
// change the mode or the target keep these two in step.
TalentPosting CHaizokuZinzaiCmdDialog::GetDecision() const {
    TalentPosting posting;
    posting.facility = facility_;
    posting.officer = chosen_;
    posting.mode = mode_;
    posting.target = target_;
    posting.notify = 1;
    return posting;
}

void CHaizokuZinzaiCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    CHouse* house = FindCityHouse(db_, facility_);
    if (!client || !house) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    // The ids run from base: 1 to 3 for the policy buttons, 4 for the list button, 5 and 6 for the
    // panels. OnEvent works out the policy from these distances.
    const int32_t base = record_.clientId;
    // The three holds on image sets are given back in reverse order in DestroyStandardButtons;
    // each hold needs its release there.
    sets_.Hold({83});
    AcquireImageSets6To9(1);
    AcquireImageSets10To21(1);
    InitViewInParent(&listButton_, base + 4, p + 2, client, kTalentListButton);
    listButton_.SetImages(CitySkin(832));
    listButton_.SetVisible(true);
    // Without officers in the strip there is nothing to list, so the button starts disabled.
    listButton_.SetEnabled(strip_.Count() > 0);
    listButtonRect_ = listButton_.GetAbsoluteRect();
    posted_.Create(a, kPostedPanel, base + 5, p, {10, 80, 2, 0, 0, 0, 2}, client);
    posted_.SetCaption(kTalentWordPosted);
    policy_.Create(a, kPolicyPanel, base + 6, p, {10, 80, 2, 110, 80, 0, 0}, client);
    policy_.SetCaption(kWordPolicy);
    // Extra item 0 is the fixed word for the details; item 1 takes the policy sentence, which
    // RefreshChoice writes on each change.
    const ValuePanelExtraItem extra[2] = {{210, 40, 0, 1}, {270, 500, 0, 0}};
    policy_.CreateExtraItems(extra, 2);
    policy_.SetExtraItemText(0, kWordDetail);
    policy_.DrawExtraItemMarks();
    for (std::size_t i = 0; i < policies_.size(); ++i) {
        CVexorMarkerNarButton& b = policies_[i];
        // Button i gets the id base + 1 + i, and i is at the same time the mode it stands for.
        b.Create(client, base + 1 + static_cast<int32_t>(i), p + 2, kPolicyButtons[i], a);
        b.SetSkin(CitySkin(kPolicySkins[i]), 2);
        b.SetText(kPolicyCaptions[i], nullptr, 0);
        // The policy in force shows pressed.
        b.SetFlags(kViewToggle, true);
    }
    // The card of the current officer with the facility's aptitude.
    const VxPoint origin = client->GetAbsolutePosition();
    // Null when the facility has no officer; the ability line then stays empty and both skill
    // marks take the off style.
    const CPerson* officer = FindPerson(db_, current_);
    if (card_.CreateSurface(a, {origin.x + kTalentCard.x, origin.y + kTalentCard.y}, p + 2, {kTalentCard.w, kTalentCard.h}, client, true)) {
        const CHouseDesign* design = house->GetDesign();
        const int32_t kind = design ? design->Get(HouseDesignField::relatedAbility) : -1;
        char extraLine[48] = "";
        // The number is padded to four places, so an ability of 85 follows the name after two
        // blanks. A facility whose related ability lies outside 0 to 3 gets no such line.
        if (officer && kind >= 0 && kind < 4)
            std::snprintf(extraLine, sizeof extraLine, "%s%4d", kAbilityNames[static_cast<std::size_t>(kind)], officer->GetAbility(kind));
        DrawOfficerCard(db_, card_, current_, kTalentCardFace, extraLine);
    }
    const std::array<const char*, 2> skillWords = {kWordCollect, kWordNetwork};
    const std::array<int32_t, 2> skillIds = {kCollectSkill, kNetworkSkill};
    for (std::size_t i = 0; i < skills_.size(); ++i) {
        const VxRect& r = kSkillMarks[i];
        if (!skills_[i].CreateSurface(a, {origin.x + r.x, origin.y + r.y}, p + 3, {r.w, r.h}, client, true)) continue;
        // The marks describe the officer posted now and not the one selected in the strip, so they
        // are drawn once and RefreshChoice leaves them alone.
        const bool has = officer && officer->HasSkill(skillIds[i]);
        SetSpriteLabelText(SpriteLabel{nullptr, 2, has ? kMarkStyleOn : kMarkStyleOff, 0}, &skills_[i], skillWords[i]);
    }
    if (cardLabel_.CreateSurface(a, {origin.x + kTalentCardLabel.x, origin.y + kTalentCardLabel.y}, p + 3, {kTalentCardLabel.w, kTalentCardLabel.h}, client,
                                 true))
        SetSpriteLabelText(SpriteLabel{nullptr, 2, 0, 0}, &cardLabel_, kTalentWordCurrent);
    if (note_.CreateSurface(a, {origin.x + kTalentNote.x, origin.y + kTalentNote.y}, p + 3, {kTalentNote.w, kTalentNote.h}, client, true))
        SetSpriteLabelText(SpriteLabel{nullptr, 0, 0, 0}, &note_, kSkillNote);
    for (CImageSprite* sprite : {&card_, &skills_[0], &skills_[1], &cardLabel_, &note_}) KeepSprite(sprite);
    strip_.Build(client, kTalentStripAt, p + 4, kTalentStripVisible, a);
    // Selected before built_ is set, so OnEvent and RefreshChoice do nothing for events this may
    // cause in a half-made dialog.
    strip_.Select(chosen_);
    built_ = true;
}

void CHaizokuZinzaiCmdDialog::SetVisible(bool on) {
    // The base class comes first, because it would otherwise turn the marks hidden below visible
    // again.
    CCityCmdDialog::SetVisible(on);
    // Without a current officer his skill marks stay hidden.
    if (built_ && current_ < 0)
        for (CImageSprite& s : skills_) s.SetVisible(false);
}

void CHaizokuZinzaiCmdDialog::OnSelectionChanged() { RefreshChoice(true); }

// Redraws the dialog after a change of officer, mode or target. The strip is refreshed only on
// request, since a click inside it needs no second drawing.
void CHaizokuZinzaiCmdDialog::RefreshChoice(bool redraw) {
    if (!built_) return;
    if (redraw) strip_.Refresh();
    // Comes before the texts, because it can fall back from a named target to general recruitment,
    // and the texts must show the result.
    UpdateButtons();
    policy_.SetValueText(mode_ >= 0 && mode_ < 3 ? kModeNames[static_cast<std::size_t>(mode_)] : "");
    policyText_.clear();
    if (target_ >= 0) {
        const CPerson* target = FindPerson(db_, target_);
        // Stays 0 when no officer is chosen or the target cannot be found; RecruitChanceBand then
        // shows the dash without an officer and " 0%" with one.
        int32_t chance = 0;
        const CHouse* house = FindCityHouse(db_, facility_);
        // The chance belongs to this pair of chosen officer and target and takes in the facility's
        // design, so it changes with each new selection in the strip.
        if (chosen_ >= 0 && target)
            EvaluateRecruitChance(db_, chosen_, target_, &chance, house ? house->GetDesign() : nullptr, 0);
        char text[160];
        std::snprintf(text, sizeof text, kNamedPolicy, target ? target->GetFullName() : "", RecruitChanceBand(chance, chosen_ >= 0).c_str());
        policyText_ = text;
    } else if (mode_ == kTalentSearch || mode_ == kTalentRecruit) {
        // The button captions double as the policy sentences for the two modes without a target.
        // In any other state without one the text stays empty, as cleared above.
        policyText_ = kPolicyCaptions[static_cast<std::size_t>(mode_)];
    }
    policy_.SetExtraItemText(1, policyText_.c_str());
}

void CHaizokuZinzaiCmdDialog::UpdateButtons() {
    // Recruiting a named officer needs candidates around the city.
    const bool named = !Candidates(ChosenHasNetwork()).empty();
    policies_[0].SetEnabled(true);
    policies_[2].SetEnabled(true);
    policies_[1].SetEnabled(named);
    if (!named && mode_ == kTalentRecruitNamed) {
        // A mode whose button has just been disabled must not stay in force, and its target goes
        // with it.
        mode_ = kTalentRecruit;
        target_ = -1;
    }
    const CActionUnit* unit = CurrentUnit();
    int32_t unitTarget = -1;
    if (unit) {
        const int32_t t = unit->Get(ActionUnitField::target);
        // The field's none value becomes -1, so that the unit's target can be compared with
        // target_.
        unitTarget = t == FieldNoneValue(ActionUnitField::target) ? -1 : t;
    }
    // True when confirming would change nothing: the same officer, still at work, with the same
    // command and target. If his unit recruits officer 120, the named mode with target_ 120 counts
    // as unchanged, while another target or a search does not.
    const bool same = chosen_ == current_ && unit &&
                      ((unit->GetCommand() == kCommandRecruit && unitTarget < 0 && mode_ == kTalentRecruit) ||
                       (unit->GetCommand() == kCommandRecruit && unitTarget >= 0 && unitTarget == target_ &&
                        mode_ == kTalentRecruitNamed) ||
                       (unit->GetCommand() == kCommandSearch && mode_ == kTalentSearch));
    // The order of the tests picks the message: nobody posted or chosen comes first, then a
    // missing policy, then an unchanged posting. A chosen_ of -1 passes the first test when an
    // officer is posted, so he can be taken out.
    if (chosen_ < 0 && current_ < 0) SetDecide(false, 10486);
    else if (mode_ == kTalentNoPolicy) SetDecide(false, 10487);
    else if (same) SetDecide(false, 5008);
    else SetDecide(true, -1);
    for (std::size_t i = 0; i < policies_.size(); ++i) {
        // The pressed button follows mode_ and nothing else; a mode outside 0 to 2 leaves all
        // three unpressed.
        policies_[i].SetFlags(kViewChecked, static_cast<int32_t>(i) == mode_);
        policies_[i].Refresh();
    }
}

void CHaizokuZinzaiCmdDialog::ChooseNamedTarget() {
    std::vector<int32_t> candidates = Candidates(ChosenHasNetwork());
    // Ordered by id first, which gives the list a fixed starting order before it is sorted by
    // chance.
    std::sort(candidates.begin(), candidates.end());
    // Mark the officers the district's recruitment units already go after.
    ClearOfficerMarks();
    const CHouse* house = FindCityHouse(db_, facility_);
    const int32_t district = house ? house->GetDistrictId() : -1;
    // Goes through each slot of the unit table; empty ones are skipped. Units without a leader or
    // of another district do not count, so only officers sought by this district are marked.
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db_.GetActionUnitElement().GetActionUnit(u);
        if (!unit || !unit->InUse() || unit->GetCommand() != kCommandRecruit) continue;
        if (!unit->GetLeader() || unit->Get(ActionUnitField::district) != district) continue;
        const int32_t t = unit->Get(ActionUnitField::target);
        if (t != FieldNoneValue(ActionUnitField::target)) MarkOfficer(t);
    }
    std::vector<ListItem> rows = OfficerRows(db_, candidates, target_);
    // The officer columns measure the chance of the chosen officer with the facility's design.
    ListReferences words = GetListReferences();
    // May be -1 when nobody is chosen in the strip; the chances in the list are then measured
    // without a recruiter.
    words.listRecruiter = chosen_;
    words.listRecruitHouseDesign = house && house->GetDesign() ? house->GetDesign()->GetId() : -1;
    // The references apply as long as this object lives. It must stand before the sorting, which
    // reads the chance column, and last until the list has closed.
    const ListReferenceScope scope(words);
    SortListByCallback(rows, kRecruitChanceColumn, &GetOfficerColumn, true);
    ListSelectionRequest request;
    request.items = rows;
    request.code = kCityOfficerListCode;
    request.pageTable = OfficerCommandViews(kTalentCandidatePage);
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayChooseByClick;
    // Counted from the dialog's own priority, so that the list keeps its distance from it wherever
    // the dialog was opened.
    request.priority = record_.priority + 0x1000;
    const int32_t picked = RunListSelection(request) > 0 ? FirstSelectedOfficer(rows) : -1;
    // Target and mode change together. A cancelled list leaves an earlier named target as it was.
    if (picked >= 0) {
        target_ = picked;
        mode_ = kTalentRecruitNamed;
    } else if (mode_ != kTalentRecruitNamed) {
        // Outside the named mode no target may remain, as RefreshChoice goes by target_ first when
        // it writes the policy sentence.
        target_ = -1;
    }
}

void CHaizokuZinzaiCmdDialog::RunOfficerList() {
    strip_.RunOfficerList(record_.priority + 0x1000, OfficerCommandViews(kTalentRecruiterPage));
}

// Handles a click or the end of a gesture in three steps: carry out the button, read the strip's
// selection, then check whether the target is still within reach. The base class gets the event in
// any case.
void CHaizokuZinzaiCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    // The end of a gesture is recognised by a flag bit in the id, so the id is tested as a bit
    // pattern here and not compared with a control's number.
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        const int32_t base = record_.clientId;
        bool used = false;
        if (click && n.id >= base + 1 && n.id <= base + 3) {
            // Ids base + 1 to base + 3 become 0 to 2, the mode of the button clicked.
            const int32_t i = n.id - base - 1;
            if (policies_[static_cast<std::size_t>(i)].IsEnabled()) {
                used = true;
                if (i == 0 || i == 2) {
                    mode_ = i == 0 ? kTalentRecruit : kTalentSearch;
                    // General recruitment and searching have no named target, so switching to them
                    // drops the old one.
                    target_ = -1;
                } else if (strip_.Count() > 0) {
                    ChooseNamedTarget();
                }
            }
        } else if (click && n.id == base + 4 && listButton_.IsEnabled()) {
            used = true;
            RunOfficerList();
        }
        // Kept so that the answer "no" below can bring back the former officer; it has to be saved
        // before the strip is read.
        const int32_t previous = chosen_;
        chosen_ = strip_.FirstSelected();
        // An officer without the network skill cannot reach a named target outside the
        // narrow area: switch to recruitment first, or keep the officer chosen before.
        if (chosen_ >= 0 && target_ >= 0 && mode_ == kTalentRecruitNamed && !ChosenHasNetwork()) {
            // A target inside the narrow area needs no question, since an officer without the
            // skill can reach him too.
            const std::vector<int32_t> narrow = Candidates(false);
            if (std::find(narrow.begin(), narrow.end(), target_) == narrow.end()) {
                RuleRequest question(kAskNetworkMessage);
                question.Tag(RecordKind::Person, chosen_, 0);
                question.Tag(RecordKind::Person, target_, 1);
                const CSkill* skill = db_.GetSkillElement().GetSkill(kNetworkSkill);
                question.Text(0, skill ? std::string(skill->GetText(SkillField::name)).c_str() : "");
                if (AskRuleRequestYesNo(db_, question) != 0) {
                    // Yes keeps the new officer and gives up the named target.
                    mode_ = kTalentRecruit;
                    target_ = -1;
                } else {
                    chosen_ = previous;
                    // The strip must go back as well, because the next event reads chosen_ from it
                    // again and would bring the refused officer back.
                    strip_.Select(previous);
                }
            }
        }
        // used is true after a policy or list button did its work, and the strip is then redrawn
        // as well.
        RefreshChoice(used);
    }
    CCityCmdDialog::OnEvent(n);
}

void CHaizokuZinzaiCmdDialog::OnDecide() {
    if (chosen_ >= 0 && chosen_ != current_) {
        // The first "no" to a stop-work question keeps the dialog open.
        const CActionUnit* unit = CurrentUnit();
        // The first question concerns the officer now posted, whose running work would stop. An
        // empty string means there is nothing to ask.
        const std::string first = unit ? FormatStopWorkQuestion(db_, current_, *unit) : std::string();
        if (!first.empty() && AskYesNo(first.c_str()) == 0) return;
        const CPerson* chosen = FindPerson(db_, chosen_);
        // The second question concerns the newly chosen officer, who may be at work in a unit of
        // his own.
        const CActionUnit* his = chosen ? chosen->GetActionUnit() : nullptr;
        const std::string second = his && his->InUse() ? FormatStopWorkQuestion(db_, chosen_, *his) : std::string();
        if (!second.empty() && AskYesNo(second.c_str()) == 0) return;
    }
    // A named target without an officer is allowed after a confirmation; "no" returns to the
    // dialog with the choice unchanged.
    if (target_ >= 0 && chosen_ < 0 && AskRuleRequestYesNo(db_, RuleRequest(kAskTargetWithoutOfficer)) == 0) return;
    SetResult(1);
    ModalResult = 0;
}

void CHaizokuZinzaiCmdDialog::DestroyStandardButtons() {
    if (built_) {
        // The strip is released first, while the client it was built into and the image sets are
        // still there.
        strip_.Release();
        for (CVexorMarkerNarButton& b : policies_) {
            // Each view is taken out of its parent before it is released, so that the parent keeps
            // no reference to it.
            if (CView* parent = b.Parent()) parent->RemoveChild(&b);
            b.Release();
        }
        if (CView* parent = listButton_.Parent()) parent->RemoveChild(&listButton_);
        listButton_.Release();
        for (CParamView2* panel : {&posted_, &policy_}) {
            panel->Release();
            panel->SetParent(nullptr);
        }
        for (CImageSprite* s : {&card_, &skills_[0], &skills_[1], &cardLabel_, &note_}) {
            s->RemoveFromScreen();
            s->ReleaseSurface();
            s->SetParent(nullptr);
        }
        ForgetSprites();
        // Gives back the holds taken with 1 in BuildControls. Since built_ is cleared just after,
        // a second call does not release them twice.
        AcquireImageSets10To21(0);
        AcquireImageSets6To9(0);
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// Fills in the dialog's shape and leaves the showing to RunCityDialog: the first callback reads
// the facility through Init, and the second issues the posting. The result is that of
// RunCityDialog, or 0 when the facility does not qualify.
int32_t RunHaizokuZinzaiCmdDialog(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t facility) {
    // Only a built talent facility of a city opens the dialog.
    const CHouse* house = FindCityHouse(db, facility);
    if (!house || house->IsEmpty() || house->IsUnbuilt() || house->GetHouseKind() != kTalentFacilityKind || house->GetCityId() < 0)
        return 0;
    CommandDialogShape shape;
    shape.width = kTalentDialogWidth;
    shape.height = kTalentDialogHeight;
    shape.screenId = kTalentDialogScreen;
    shape.helpTopic = kTalentHelpTopic;
    return RunCityDialog<CHaizokuZinzaiCmdDialog>(
        db, shape, allocator, allocator, [&](CHaizokuZinzaiCmdDialog& d) { d.Init(facility); },
        [&](const TalentPosting& posting) { IssueTalentOrder(db, posting); }, kTalentControlBase);
}
