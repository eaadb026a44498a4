/*
 * Shows one officer's full profile with decide and cancel buttons, and reports the answer in two
 * parts: the result word and the candidate id, which becomes -1 on a refusal. Each runner picks an
 * Opener, whose mode flags decide whether a stipend is shown and checked, whether cancelling asks
 * a question and whether it drops the candidate. SetUpOpener loads the context and modes before
 * the modal run, BuildControls creates the controls and Fill writes them, and RunOpener copies the
 * context back to the caller. The service at the end turns both parts into a single yes or no.
 */
#include "strategy/dialogs/war/RecruitmentDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// Shared by every opener, including the offer, whose screen id is a different one.
constexpr int32_t kTouyouControlBase = kTouyouScreen << 16;
constexpr int32_t kPlanNoticeSkill = 18;  // the secret plans of an officer with it show plain
constexpr int32_t kGreyedStyle = 4;
// Room for six double-byte characters.
constexpr int32_t kLocationBytes = 12;

// Officer-list columns the panels show.
constexpr int32_t kAgeColumn = 65, kPlaceColumn = 59, kStipendColumn = 27, kTroopTypeColumn = 23, kDescriptionColumn = 25;
constexpr int32_t kInjuryColumn = 63;
constexpr std::array<int32_t, 4> kAbilityColumns = {15, 16, 17, 18};
// The skill markers' glyphs: held and lacking; the two status markers' own.
constexpr char kGlyphHeld = 38, kGlyphLacking = 42;
constexpr std::array<char, 2> kStatusGlyphs = {39, 37};

constexpr const char* kWordDestination = "\x8E\x64\x8A\xAF\x90\xE6";  // "仕官先"
constexpr const char* kWordPlans = "\x94\xE9\x8D\xF4";               // "秘策"
// The escape ends at 81 because the next character is no hex digit; the two bytes together form
// one double-byte character. The brackets in the format below are written the same way.
constexpr const char* kDash = "\x81|";                               // "－"
constexpr const char* kNameFormat = "%s\x81i%s\x81j";                // "%s（%s）"

struct TouyouPanelPlace {
    VxRect rect;
    ValuePanelLayout layout;
};
// The common cell for the age, stipend and troop type panels; the others need their own widths.
constexpr ValuePanelLayout kCell{10, 70, 2, 90, 80, 2, 0};
// The panels: the frame behind the names, age, place, destination, stipend, the four
// abilities, troop type, the tactic's description and the secret plans.
constexpr std::array<TouyouPanelPlace, 12> kPanels = {{
    {{220, 35, 780, 60}, {0, 0, 0, 0, 0, 0, 8}},
    {{220, 101, 180, 36}, kCell},
    {{404, 101, 290, 36}, {10, 70, 2, 90, 190, 2, 0}},
    {{698, 101, 302, 36}, {10, 80, 2, 100, 192, 2, 0}},
    {{220, 141, 180, 36}, kCell},
    {{404, 141, 146, 36}, {10, 50, 2, 70, 66, 2, 0}},
    {{554, 141, 146, 36}, {10, 50, 2, 70, 66, 2, 0}},
    {{704, 141, 146, 36}, {10, 50, 2, 70, 66, 2, 0}},
    {{854, 141, 146, 36}, {10, 50, 2, 70, 66, 2, 0}},
    {{220, 181, 180, 36}, kCell},
    {{404, 181, 596, 36}, {10, 70, 2, 90, 496, 0, 0}},
    {{220, 221, 780, 36}, {10, 70, 2, 90, 130, 0, 0}},
}};
// The second to fifth secret plans, 140 apart; the last is 120 wide and so ends at 770, within the
// panel's 780. SetItemStyle knows them as items 5 to 8, SetExtraItemText as 0 to 3.
constexpr std::array<ValuePanelExtraItem, 4> kPlanItems = {{{230, 130, 0, 0}, {370, 130, 0, 0}, {510, 130, 0, 0}, {650, 120, 0, 0}}};
// Both labels lie inside the first panel, which is their frame: it covers y 35 to 95, and they
// cover 63 to 85.
constexpr std::array<VxRect, 2> kNameLabels = {{{371, 63, 160, 22}, {551, 63, 200, 22}}};
constexpr VxRect kPortrait{24, 35, 180, 256};
constexpr std::array<VxRect, 2> kStatusMarkers = {{{24, 297, 180, 24}, {24, 325, 180, 24}}};

// Skill marker s (0-19): seven to a row from (220, 265), the third row with six.
VxRect SkillMarkerRect(int32_t s) {
    // Skill 9 falls in row 1, column 2, at (442, 295); skill 19 falls in row 2, column 5, at (775,
    // 325).
    const int32_t row = s < 14 ? s / 7 : 2;
    const int32_t col = s < 14 ? s % 7 : s - 14;
    return {220 + 111 * col, 265 + 30 * row, 106, 24};
}

// At most `bytes` bytes of a Shift-JIS text, never half a double-byte character.
std::string CutText(std::string_view text, std::size_t bytes) {
    // Walks whole characters and stops before the one that would pass the limit. With a limit of
    // 12, one single-byte character followed by six double-byte ones is cut to 11 bytes, since the
    // next step would reach 13. A lead byte at the very end without its second byte is dropped
    // too.
    std::size_t n = 0;
    while (n < text.size()) {
        const auto c = static_cast<unsigned char>(text[n]);
        // These two ranges are the Shift-JIS lead bytes; any other byte counts as a character of
        // its own, including the half-width kana between them.
        const std::size_t width = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        if (n + width > bytes || n + width > text.size()) break;
        n += width;
    }
    return std::string(text.substr(0, n));
}

// The format must take two strings, the name first. Without an extra text the name comes back with
// no brackets, and a formatted result holds at most 95 bytes.
std::string WithBracket(const std::string& name, std::string_view extra, const char* format) {
    if (extra.empty()) return name;
    char text[96];
    std::snprintf(text, sizeof text, format, name.c_str(), std::string(extra).c_str());
    return text;
}

// Gives the dash for a missing officer as well as for one who is in no city.
std::string CityTextOf(CGameData& db, const CPerson* p) {
    const CCity* c = p ? p->GetCity() : nullptr;
    (void)db;
    return c ? std::string(c->GetText(CityField::name)) : std::string(kDash);
}

}  // namespace

// The stipend the candidate would deserve in the recruiter's force. Zero means that either officer
// is missing or nothing is due; negative amounts are raised to zero, so callers need only test for
// more than zero.
int32_t TouyouStipend(CGameData& db, int32_t recruiter, int32_t candidate) {
    const CPerson* r = FindPerson(db, recruiter);
    const CPerson* c = FindPerson(db, candidate);
    if (!r || !c) return 0;
    int32_t stipend = 0;
    ComputeDeservedStipend(db, *c, &stipend, r->GetForceId(), 0);
    return std::max(0, stipend);
}

std::string TouyouNameLabel(const CPerson& p) {
    return WithBracket(p.GetFullName(), p.GetText(PersonField::courtesyName), kNameFormat);
}

std::string TouyouReadingLabel(const CPerson& p) {
    return WithBracket(std::string(p.GetReading()), p.GetText(PersonField::courtesyNameReading), "%s(%s)");
}

// Called here, while this class's overrides and members still exist. After RunOpener it is the
// second call, and built_ keeps the controls from being released twice.
CTouyouCmdDialog::~CTouyouCmdDialog() { Destroy(); }

// Works out the recruiter's force and district for the check in OnDecide. Both are cleared first,
// so a context without a valid recruiter cannot keep the values of an earlier one.
void CTouyouCmdDialog::SetContext(const TouyouDialogContext& context) {
    context_ = context;
    // The two place texts are cut to whole characters in the dialog's own copy of the context.
    context_.location = CutText(context.location, kLocationBytes);
    context_.destination = CutText(context.destination, kLocationBytes);
    force_ = -1;
    district_ = -1;
    if (const CPerson* r = FindPerson(db_, context.recruiter)) {
        force_ = r->GetForceId();
        district_ = r->Get(PersonField::district);
        // A district id that leads to no record becomes -1.
        if (!FindDistrict(db_, district_)) district_ = -1;
    }
}

// Creates everything and then fills it, so the context and modes must be set before the dialog is
// built.
void CTouyouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        // Markers 0 and 1 are the status markers, and skill s has marker 2 + s. Skill 0 is
        // therefore marker 2 with id base + 3; Fill uses the same offset.
        const VxRect r = i < 2 ? kStatusMarkers[i] : SkillMarkerRect(static_cast<int32_t>(i) - 2);
        markers_[i].Create(r, a, base + 1 + static_cast<int32_t>(i), p + 1, i < 2 ? kStatusGlyphs[i] : kGlyphHeld, client);
    }
    for (std::size_t i = 0; i < panels_.size(); ++i)
        panels_[i].Create(a, kPanels[i].rect, base + 32 + static_cast<int32_t>(i), p, kPanels[i].layout, client);
    panels_[11].CreateExtraItems(kPlanItems.data(), static_cast<int>(kPlanItems.size()));
    const VxPoint origin = client->GetAbsolutePosition();
    // Sprites take absolute positions, so the client's origin is added. A label whose surface
    // could not be made is not kept, and Fill skips it.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const VxRect& r = kNameLabels[i];
        if (names_[i].CreateSurface(a, {origin.x + r.x, origin.y + r.y}, p + 3, {r.w, r.h}, client, true)) KeepSprite(&names_[i]);
    }
    if (portrait_.CreateSurface(a, {origin.x + kPortrait.x, origin.y + kPortrait.y}, p + 2, {kPortrait.w, kPortrait.h}, client, true))
        KeepSprite(&portrait_);
    built_ = true;
    Fill();
    if (openHint_ && *openHint_) SetHintText(openHint_);
}

// Writes every panel, marker and picture from the context. A missing candidate is allowed for: the
// plans, names and marker texts become empty, and the portrait stays black.
void CTouyouCmdDialog::Fill() {
    const CPerson* c = FindPerson(db_, context_.candidate);
    panels_[1].SetCaptionFromObject(GetOfficerColumn(kAgeColumn));
    panels_[2].SetCaptionFromObject(GetOfficerColumn(kPlaceColumn));
    panels_[3].SetCaption(kWordDestination);
    panels_[4].SetCaptionFromObject(GetOfficerColumn(kStipendColumn));
    for (std::size_t i = 0; i < kAbilityColumns.size(); ++i)
        panels_[5 + i].SetCaptionFromObject(GetOfficerColumn(kAbilityColumns[i]));
    panels_[9].SetCaptionFromObject(GetOfficerColumn(kTroopTypeColumn));
    panels_[10].SetCaptionFromObject(GetOfficerColumn(kDescriptionColumn));
    panels_[11].SetCaption(kWordPlans);
    panels_[1].SetValueFromObject(GetOfficerColumn(kAgeColumn), c);
    panels_[2].SetValueText(context_.location.c_str());
    panels_[3].SetValueText(context_.destination.c_str());
    // The stipend is worked out only in the paying mode; in the other modes, and when it is zero,
    // the panel shows the dash.
    const int32_t stipend = (modes_ & kTouyouPaying) ? TouyouStipend(db_, context_.recruiter, context_.candidate) : 0;
    if (stipend > 0) panels_[4].SetValueNumber(stipend);
    else panels_[4].SetValueText(kDash);
    for (std::size_t i = 0; i < kAbilityColumns.size(); ++i) panels_[5 + i].SetValueFromObject(GetOfficerColumn(kAbilityColumns[i]), c);
    panels_[9].SetValueFromObject(GetOfficerColumn(kTroopTypeColumn), c);
    panels_[10].SetValueFromObject(GetOfficerColumn(kDescriptionColumn), c);
    // His secret plans: the first as the value, the others as the extra items; greyed
    // unless he has the skill that reveals them.
    const bool plain = c && c->HasSkill(kPlanNoticeSkill);
    for (int item : {static_cast<int>(CParamView2::kValue), 5, 6, 7, 8}) panels_[11].SetItemStyle(item, plain ? 0 : kGreyedStyle);
    std::array<std::string, 5> plans{};
    int32_t count = 0;
    // Empty slots are skipped and the plans found move up, so there are no gaps: with plans in
    // slots 1 and 3, they appear as the value and the first extra item. Items left over get an
    // empty text, which clears them.
    for (int32_t i = 0; c && i < 5; ++i) {
        const int32_t id = c->Get(PersonField::hisaku, i);
        if (id == FieldNoneValue(PersonField::hisaku)) continue;
        if (const CHisaku* h = db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)))
            plans[static_cast<std::size_t>(count++)] = std::string(h->GetText(HisakuField::name));
    }
    panels_[11].SetValueText(plans[0].c_str());
    for (int32_t i = 0; i < 4; ++i) panels_[11].SetExtraItemText(i, plans[static_cast<std::size_t>(i + 1)].c_str());
    // The status markers: his health and his battle tactic.
    markers_[0].SetText(c ? ColumnText(GetOfficerColumn(kInjuryColumn), c) : "");
    markers_[1].SetText(c ? GetPersonTacticsText(c) : "");
    for (int32_t s = 0; s < kTouyouSkillMarkers; ++s) {
        CMarkerView& m = markers_[static_cast<std::size_t>(2 + s)];
        const CSkill* skill = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(s));
        m.SetText(skill ? std::string(skill->GetText(SkillField::name)).c_str() : "");
        m.SetSkillTip(s);
        // Every skill keeps its place and name whether he has it or not; the glyph alone shows
        // which.
        m.SetMarkGlyph(c && c->HasSkill(s) ? kGlyphHeld : kGlyphLacking);
    }
    nameTexts_[0] = c ? TouyouNameLabel(*c) : std::string();
    nameTexts_[1] = c ? TouyouReadingLabel(*c) : std::string();
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i].Surface()) SetSpriteLabelText(SpriteLabel{nullptr, 0, 0, 0}, &names_[i], nameTexts_[i].c_str());
    if (CVexorSurface* s = portrait_.OwnSurface()) {
        // Opaque black comes first, so a face that cannot be loaded leaves a plain black portrait.
        s->FillRect({0, 0, s->width, s->height}, 0xFF000000u, 0);
        FacePicture face;
        if (c && LoadFacePicture(c->Get(PersonField::face), 0, &face) && face.surface)
            StretchImage(s, {0, 0, s->width, s->height}, face.surface, face.rect);
        MarkSurfaceWritten(*s);
    }
}

// Swallows the right click before the base class sees it. The captured ruler's dialog uses the
// same mode, where cancelling means execution, so a stray click cannot give that answer. The
// cancel button still works.
void CTouyouCmdDialog::OnEvent(const ViewNotification& n) {
    // The turn's offer cannot be refused by a right click.
    if ((modes_ & kTouyouNoRefusal) && n.Is(ViewNotify::RightClick)) return;
    CCityCmdDialog::OnEvent(n);
}

// In the paying mode, warns when the ruler's district cannot cover the new stipend. Other
// districts, and a recruiter without a force, are not checked.
void CTouyouCmdDialog::OnDecide() {
    if ((modes_ & kTouyouPaying) && force_ >= 0 && context_.candidate >= 0) {
        const CDistrict* district = FindDistrict(db_, district_);
        if (district && district->IsRulerDistrict()) {
            const int64_t stipend = TouyouStipend(db_, context_.recruiter, context_.candidate);
            // The balance is compared in 64 bits and the shortfall clamped to the 32 bits of the
            // message number. A stipend of 300 against a balance of 120 reports 180; a balance of
            // -30 would report 330.
            const int64_t balance = district->GetGoldBalance();
            if (stipend > 0 && stipend > balance) {
                RuleRequest question(kTouyouShortfallQuestion);
                question.Number(0, static_cast<int32_t>(std::min<int64_t>(stipend - balance, INT32_MAX)));
                // A no leaves the dialog open with nothing decided.
                if (AskRuleRequestYesNo(db_, question) == 0) return;
            }
        }
    }
    SetResult(1);
    ModalResult = 0;
}

// The result is 0 in every mode, so the candidate id carries the real answer: unchanged where the
// mode keeps it, -1 where cancelling is a refusal. The question is asked only when neither flag is
// set, as in the choice dialog, and a no keeps the dialog open.
void CTouyouCmdDialog::OnCancel() {
    if (!(modes_ & kTouyouKeepOnCancel)) {
        if (!(modes_ & kTouyouNoRefusal)) {
            RuleRequest question(kTouyouRefusalQuestion);
            question.Tag(RecordKind::Person, context_.candidate, 0);
            if (AskRuleRequestYesNo(db_, question) == 0) return;
        }
        context_.candidate = -1;
    }
    SetResult(0);
    ModalAbort = 1;
}

void CTouyouCmdDialog::Close() {
    // The balloon a marker opened closes with the dialog.
    if (CBalloonInfo* balloon = InstalledBalloon()) balloon->SetVisible(false);
    CCityCmdDialog::Close();
}

// Takes the controls off the screen and out of their parents before the base class removes its
// own. Clearing built_ makes a second call skip straight to the base class.
void CTouyouCmdDialog::DestroyStandardButtons() {
    if (built_) {
        for (CMarkerView& m : markers_) {
            // Each marker leaves its parent before it is released, so the parent keeps no child
            // that is gone.
            if (CView* parent = m.Parent()) parent->RemoveChild(&m);
            m.Release();
        }
        for (CParamView2& panel : panels_) {
            panel.Release();
            panel.SetParent(nullptr);
        }
        for (CImageSprite* s : {&names_[0], &names_[1], &portrait_}) {
            s->RemoveFromScreen();
            s->ReleaseSurface();
            s->SetParent(nullptr);
        }
        // Drops the sprites registered through KeepSprite, whose surfaces have just been released.
        ForgetSprites();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

namespace {

// One way of opening the dialog: its screen, its buttons with their skins, the mode flags and an
// optional hint. The constants below fill it by position, so the field order matters.
struct Opener {
    int32_t screen;
    uint32_t style;
    int32_t decideKind, cancelKind;
    uint32_t modes;
    const char* hint = nullptr;
};
// The one opener that shows and checks the stipend, and the one whose cancel button asks before
// refusing.
constexpr Opener kChoice{kTouyouScreen, kDialogDecide | kDialogCancel, 6, 4, kTouyouPaying};
// Has a decide button alone, and leaving it any other way does not lose the candidate.
constexpr Opener kNotice{kTouyouScreen, kDialogDecide, 1, 0, kTouyouKeepOnCancel};
constexpr Opener kMonthEnd{kTouyouScreen, kDialogDecide | kDialogCancel, 1, 0, kTouyouKeepOnCancel};
// Cancelling refuses at once, without a question, and the right click is ignored.
constexpr Opener kOffer{kTouyouOfferScreen, kDialogDecide | kDialogCancel, 7, 8, kTouyouNoRefusal};
// "決定で解放、戻るで処刑します"
constexpr Opener kCapturedRuler{kTouyouScreen, kDialogDecide | kDialogCancel, 1, 0, kTouyouNoRefusal,
                                "\x8C\x88\x92\xE8\x82\xC5\x89\xF0\x95\xFA\x81\x41\x96\xDF\x82\xE9\x82\xC5\x8F\x88"
                                "\x8C\x59\x82\xB5\x82\xDC\x82\xB7"};

// Prepares the dialog without running it, so that RunOpener and SetUpCapturedRulerDialog set it up
// alike.
void SetUpOpener(CTouyouCmdDialog& dialog, zngl::IMemoryAllocator* allocator, const TouyouDialogContext& context,
                 const Opener& opener) {
    CommandDialogShape shape;
    shape.width = kTouyouDialogWidth;
    shape.height = kTouyouDialogHeight;
    shape.screenId = opener.screen;
    SetUpCommandDialog(dialog, shape, allocator, nullptr, kTouyouControlBase);
    dialog.SetContext(context);
    dialog.SetModes(opener.modes);
    dialog.SetStyle(opener.style);
    dialog.SetKinds(opener.decideKind, opener.cancelKind, 0);
    dialog.SetOpenHint(opener.hint);
}

// Runs the dialog and writes its context back into the caller's, which is how a refusal's -1 gets
// out; the place texts come back cut as well.
int32_t RunOpener(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context, const Opener& opener) {
    CTouyouCmdDialog dialog(db);
    SetUpOpener(dialog, allocator, context, opener);
    const int32_t result = dialog.DoModal(nullptr);
    dialog.GetContext(context);
    dialog.Destroy();
    // A closing program cancels the dialog without its question: the refusal stands.
    if (result == 0 && IsQuitting() && !(opener.modes & kTouyouKeepOnCancel)) context.candidate = -1;
    return result;
}

}  // namespace

// A caller has to look at the candidate too: after a refusal the result is 0 and the candidate -1.
int32_t RunTouyouChoiceDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context) {
    return RunOpener(db, allocator, context, kChoice);
}
int32_t RunTouyouNoticeDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context) {
    return RunOpener(db, allocator, context, kNotice);
}
int32_t RunTouyouMonthEndDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context) {
    return RunOpener(db, allocator, context, kMonthEnd);
}
// Shows the dash as the stipend, since this opener is not in the paying mode.
int32_t RunTouyouOfferDialog(CGameData& db, zngl::IMemoryAllocator* allocator, TouyouDialogContext& context) {
    return RunOpener(db, allocator, context, kOffer);
}

namespace {

// False when the ruler is not a valid officer to show.
bool CapturedRulerContext(CGameData& db, int32_t captor, int32_t ruler, TouyouDialogContext& context) {
    // The ruler must exist and be valid, but the captor need not: without one the recruiter is -1
    // and the place shows the dash. The context is untouched when this fails.
    const CPerson* r = FindPerson(db, ruler);
    if (!r || !r->IsValid()) return false;
    context.recruiter = FindPerson(db, captor) ? captor : -1;
    context.candidate = ruler;
    context.extra = -1;
    context.location = CityTextOf(db, FindPerson(db, captor));
    context.destination = kDash;
    return true;
}

}  // namespace

// Leaves the dialog ready for the caller to open; on false it has not been touched.
bool SetUpCapturedRulerDialog(CTouyouCmdDialog& dialog, CGameData& db, zngl::IMemoryAllocator* allocator,
                              int32_t captor, int32_t ruler) {
    TouyouDialogContext context;
    if (!CapturedRulerContext(db, captor, ruler, context)) return false;
    SetUpOpener(dialog, allocator, context, kCapturedRuler);
    return true;
}

// Returns 1 for execution, 0 for release and -1 when nobody answered or the ruler cannot be shown.
// Cancel sets the candidate to -1, which reads as 1; deciding keeps the id, which reads as 0. The
// check for quitting has to come first, because RunOpener also sets -1 then and that would pass
// for an execution.
int32_t RunCapturedRulerDialog(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t captor, int32_t ruler) {
    TouyouDialogContext context;
    if (!CapturedRulerContext(db, captor, ruler, context)) return -1;
    RunOpener(db, allocator, context, kCapturedRuler);
    // A closing program ends the dialog without an answer: the rule for computer captors
    // decides, as it does where no one is asked.
    if (IsQuitting()) return -1;
    return context.candidate < 0 ? 1 : 0;
}

// The record is only read, so the answer leaves through the return value alone. An officer who
// does not exist gives 0 without a dialog.
int CRecruitmentDialogService::RunRecruitmentDialog(const RecruitmentDialogRecord& record, RecruitmentDialogForm form) {
    TouyouDialogContext context;
    context.recruiter = record.recruiter;
    context.candidate = record.officer;
    context.extra = record.extra;
    context.location = record.officerCity;
    context.destination = record.recruiterCity;
    if (!FindPerson(db_, context.candidate)) return 0;
    // An empty place text is replaced by the candidate's current city, or the dash.
    if (context.location.empty()) context.location = CityTextOf(db_, FindPerson(db_, context.candidate));
    // Stays 0, meaning not taken, for a form that matches none of the cases.
    int32_t result = 0;
    switch (form) {
        case RecruitmentDialogForm::Choice: result = RunTouyouChoiceDialog(db_, nullptr, context); break;
        case RecruitmentDialogForm::Notice: result = RunTouyouNoticeDialog(db_, nullptr, context); break;
        case RecruitmentDialogForm::MonthEndNotice: result = RunTouyouMonthEndDialog(db_, nullptr, context); break;
        case RecruitmentDialogForm::TurnOffer: result = RunTouyouOfferDialog(db_, nullptr, context); break;
    }
    // Taken only when decided with the candidate still named.
    return result != 0 && context.candidate >= 0 ? 1 : 0;
}

int CRecruitmentDialogService::ChooseDevelopedPlan(int32_t force, int32_t newPlan) {
    // Without a plan chooser set, the headless one answers instead.
    return plans_ ? plans_->ChooseDevelopedPlan(force, newPlan) : headless_.ChooseDevelopedPlan(force, newPlan);
}
