/*
 * Shows a talent candidate after training, on the status screen, and on the graduation and growth
 * screens, with the view's mode choosing size, layout and parts. A runner creates the dialog,
 * which resolves candidate and officer, builds its pictures, lines and markers from a layout
 * table, and then fills them in a separate refresh that can run again after a change. Modes 0 and
 * 1 also play a timed reveal: each frame adds to one clock, and a small state machine slides the
 * ability gains in and then settles the new skills' highlights. Mode 3 adds buttons that change
 * the tactic or troop type through list dialogs and refresh the same widgets. Parts are torn down
 * in one place before the base dialog's own controls.
 */
#include "strategy/talent/screens/TalentResultDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/GameData.h"
#include "engine/System.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/EnumNames.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/OfficerColumns.h"
#include "platform/KeyCodes.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentResults.h"
#include "strategy/talent/screens/ResultScreenParts.h"
#include "strategy/talent/screens/TalentCards.h"
#include "ui/ListSelection.h"
#include "ui/info/InfoWindow.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using namespace talentscreen;

constexpr int32_t kViewId = 256;
constexpr int32_t kControlBase = 4096;
constexpr int32_t kHelpTopic = 442;
constexpr int32_t kFaceSet = 85;
constexpr int32_t kFaceFrameImage = 1096;
constexpr int32_t kDecorationImage = 1097;
constexpr int32_t kTacticListKind = 92;
constexpr int32_t kTroopTypeListKind = 52;
constexpr int32_t kTacticListCode = 129;
constexpr int32_t kInfoWindowId = 4096;
// Higher than the 0x50000 priority of the mode 3 screen, from which the information button opens
// this window, so that it stands in front.
constexpr int32_t kInfoWindowPriorityHere = 0x58000;
constexpr int kGainSound = 33;
constexpr int kFinishSound = 1;
// Officer list columns of the lines: leadership, war, intelligence, politics, the
// tactic's description; the extra lines show the tactic (mode 3) and the tactic and
// age (mode 4).
constexpr int32_t kAbilityColumns[4] = {15, 16, 17, 18};
constexpr int32_t kDescriptionColumn = 25;
constexpr int32_t kTacticColumn = 24;
constexpr int32_t kAgeColumn = 65;
// Marker glyphs and their looks.
constexpr char kGlyphHeld = 38, kGlyphLacking = 42, kGlyphInjured = 43, kGlyphPlain = 34;
constexpr int32_t kStyleHeld = 8, kStyleLacking = 9;
// The pitch of the skill grid. The markers are 66 by 24, so a gap of 4 stays between neighbours
// both ways.
constexpr VxPoint kSkillCell{70, 28};
constexpr VxPoint kSkillMarker{66, 24};
constexpr uint32_t kHighlightFill = 0xffe8c860u;
constexpr uint32_t kHighlightEdge = 0xfffff0c0u;
// The mode 3 caption buttons ("戦法変更", "兵科変更", "情報") and where they stand in
// the client area; "情報" stands on the bottom plate row (its y comes from the row).
constexpr const char* kButtonCaptions[3] = {"\x90\xED\x96\x40\x95\xCF\x8D\x58", "\x95\xBA\x89\xC8\x95\xCF\x8D\x58",
                                            "\x8F\xEE\x95\xF1"};
constexpr VxRect kButtonRects[3] = {{336, 243, 130, 36}, {336, 337, 130, 36}, {45, 0, 64, 36}};

// The layout of one mode group: face frame, lines, markers, chart, list.
struct ResultLayout {
    // Positions are relative to the client area. Sprites need the client's absolute position
    // added, while lines, markers and the chart take them as they stand because the client is
    // their parent.
    VxRect face;
    std::array<VxRect, CBattekiResultDialog::kLines + CBattekiResultDialog::kExtraLines> lines;
    // Counts the lines every mode with this layout has. BuildLines adds the extra ones, so a table
    // may hold rectangles that a mode leaves unused.
    int lineCount;
    VxPoint status;
    VxPoint skills;
    VxPoint radar;
};
constexpr ValuePanelLayout kNameLayout{10, 580, 0, 0, 0, 0, kPanelThreeSlice};
constexpr ValuePanelLayout kAbilityLayout{10, 130, 0, 140, 110, 1, 0};
constexpr ValuePanelLayout kWideLayout{10, 110, 0, 120, 190, 0, 0};

constexpr ResultLayout kAnimatedLayout{
    {16, 12, 150, 190},
    {{{180, 12, 560, 36}, {180, 56, 260, 40}, {180, 98, 260, 40}, {180, 140, 260, 40}, {180, 182, 260, 40},
      {180, 228, 310, 36}, {}, {}}},
    6, {16, 212}, {180, 272}, {500, 56}};
// Shared by modes 2 and 4. Both list rectangles for eight lines, but mode 2 builds six and mode 4
// all eight, the last two being the tactic and the age.
constexpr ResultLayout kStatusLayout{
    {16, 12, 150, 190},
    {{{180, 12, 600, 36}, {180, 56, 260, 40}, {180, 98, 260, 40}, {180, 140, 260, 40}, {180, 182, 260, 40},
      {180, 228, 330, 36}, {180, 360, 300, 36}, {490, 360, 290, 36}}},
    6, {16, 212}, {180, 272}, {520, 60}};
// Mode 3 uses seven lines, the seventh being the tactic. It has no chart, so the chart position
// stays at zero.
constexpr ResultLayout kGraduationLayout{
    {16, 12, 150, 190},
    {{{180, 12, 600, 36}, {180, 56, 260, 40}, {180, 98, 260, 40}, {180, 140, 260, 40}, {180, 182, 260, 40},
      {480, 56, 520, 36}, {480, 98, 300, 36}, {}}},
    6, {16, 212}, {480, 243}, {0, 0}};
constexpr VxRect kPlanViewRect{795, 69, 190, 212};
constexpr VxPoint kEffectListAt{756, 12};
constexpr VxRect kSeparator{340, 217, 680, 10};

// Modes 0 and 1 take the animated layout, and so does a mode outside 0 to 4.
const ResultLayout& LayoutOf(int32_t mode) {
    return mode == 3 ? kGraduationLayout : (mode == 2 || mode == 4) ? kStatusLayout : kAnimatedLayout;
}

// The modes that play the timed reveal and show the effect list. Any other mode starts in
// kFinished, so frames never advance it.
bool Animated(int32_t mode) { return mode == 0 || mode == 1; }

// First bytes of two-byte Shift-JIS characters. The parameter is unsigned because a plain char may
// be negative, and then neither range would match.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The index order is leadership, war, intelligence, politics. Adjusted, kAbilityColumns and the
// gains array are read with the same index, so a change of order must be made in all of them. The
// index must be 0 to 3, since the table is not range-checked.
int32_t Aptitude(const CBattekiPerson& c, int ability) {
    static constexpr const FieldSpec* kFields[4] = {&BattekiPersonField::aptitudeLeadership,
                                                    &BattekiPersonField::aptitudeWar,
                                                    &BattekiPersonField::aptitudeIntelligence,
                                                    &BattekiPersonField::aptitudePolitics};
    return c.Get(*kFields[ability]);
}

// The officer's present value, as against the candidate's aptitude above. Any index other than 0
// to 2 gives politics.
int32_t Adjusted(const CPerson& p, int ability) {
    switch (ability) {
        case 0: return p.GetLeadership();
        case 1: return p.GetWar();
        case 2: return p.GetIntelligence();
        default: return p.GetPolitics();
    }
}

// The sign is tested before the cast, because -1 would turn into index 4294967295. Callers take a
// null result as "no candidate".
CBattekiPerson* CandidateOfSlot(CGameData& db, int32_t slot) {
    return slot >= 0 ? db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot)) : nullptr;
}

// Set while RunBattekiResultDialog is inside its modal loop, so that a second request arriving
// from within that loop is refused.
bool g_resultOpen = false;

}  // namespace

// ---- shapes and names ----------------------------------------------------------

TalentResultShape GetTalentResultShape(int32_t mode) {
    // The default serves mode 0 and any unknown mode. Mode 2 has the higher priority 0x6f000, so
    // the status screen can stand in front of a result screen at 0x50000.
    switch (mode) {
        case 1: return {0x50000, 1024, 436, 130};
        case 2: return {0x6f000, 1024, 444, 31};
        case 3: return {0x50000, 1024, 439, 129};
        case 4: return {0x50000, 1024, 436, 131};
        default: return {0x50000, 1024, 444, 126};
    }
}

// Returns exactly `bytes` bytes and never splits a two-byte character. With a limit of 16, fifteen
// single bytes followed by a two-byte character are cut at 15 and one space fills the rest. The
// loop keeps n at or below the limit, so the padding length cannot wrap below zero.
std::string CutAndPadSjis(const std::string& text, std::size_t bytes) {
    std::size_t n = 0;
    while (n < text.size()) {
        // A lead byte that is the last byte of the text counts as one, so the step never runs past
        // the end.
        const std::size_t step = IsLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + step > bytes) break;
        n += step;
    }
    std::string out = text.substr(0, n);
    out.append(bytes - n, ' ');
    return out;
}

// Gives a fixed 56 bytes: 16 for the name, two spaces, 38 for the reading. The reading therefore
// starts in the same column whatever the length of the name. No officer gives an empty string, not
// a padded one.
std::string TalentNameLine(const CPerson* officer) {
    if (!officer) return {};
    std::string name = GetPersonNameText(officer);
    const std::string courtesy = GetPersonCourtesyName(officer);
    // The two byte pairs are the full-width parentheses of Shift-JIS. The reading below uses the
    // single-byte ones.
    if (!courtesy.empty()) name += "\x81\x69" + courtesy + "\x81\x6A";
    std::string reading = GetPersonReadingText(officer);
    const std::string courtesyReading = GetPersonCourtesyNameReading(officer);
    if (!courtesyReading.empty()) reading += "(" + courtesyReading + ")";
    return CutAndPadSjis(name, 16) + "  " + CutAndPadSjis(reading, 38);
}

// ---- the secret-plan view ----------------------------------------------------------

CBattekiPersonHisakuView::~CBattekiPersonHisakuView() { Release(); }

bool CBattekiPersonHisakuView::Create(CGameData& db, int32_t officer, CView* parent, zngl::IMemoryAllocator* a,
                                      int32_t id, int32_t priority, const VxRect& rect) {
    // Drops what an earlier Create left, so the view can be built again. This happens before the
    // allocator test, so a failed Create leaves it empty.
    Release();
    if (!a) return false;
    CView::Setup(a, id, priority, rect, parent);
    const VxPoint o = GetAbsolutePosition();
    // Remembers whether this load returned 1. The set is given back at the end only in that case,
    // which keeps loads and releases paired.
    const bool held = LoadImageSet(kPanelSet) == 1;
    FramedOrStandIn(frame_, a, o, priority, {rect.w, rect.h}, kPanelFirst, kPanelLast, this, "secret plans");
    MakeTextSprite(caption_, a, {o.x + 10, o.y + 12}, priority + 2, {rect.w - 20, 24}, this, kPlansCaption, 0, 2);
    count_ = 0;
    plans_.fill(-1);
    const CPerson* p = FindPerson(db, officer);
    // The loop goes through the officer's plan slots, while count_ numbers the rows shown. Empty
    // or invalid slots are skipped without leaving a gap: plans in slots 0 and 2 land in rows 0
    // and 1. With no officer, only the frame and caption are made.
    for (int slot = 0; p && slot < kMaxPlans; ++slot) {
        const int32_t plan = p->Get(PersonField::hisaku, slot);
        const CHisaku* h = plan >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
        if (!h || !h->IsValid()) continue;
        const VxRect r = PlateRect(count_);
        FramedOrStandIn(plates_[static_cast<std::size_t>(count_)], a, {r.x, r.y}, priority + 1, {r.w, r.h},
                        kPlanPlateFirst, kPlanPlateLast, this, "secret plans");
        MakeTextSprite(names_[static_cast<std::size_t>(count_)], a, {r.x, r.y}, priority + 2, {r.w, r.h}, this,
                       std::string(h->GetText(HisakuField::name)), 0, 2);
        plans_[static_cast<std::size_t>(count_++)] = plan;
    }
    if (held) ReleaseImageSet(kPanelSet);
    return true;
}

// In absolute coordinates, as the sprites need. Rows step by 31 but are 36 high, so each plate
// overlaps the one before by 5. Row 4 ends at 47 + 124 + 36 = 207, still inside the 212-high view.
VxRect CBattekiPersonHisakuView::PlateRect(int i) const {
    const VxPoint o = GetAbsolutePosition();
    return {o.x + 20, o.y + 47 + 31 * i, 150, 36};
}

void CBattekiPersonHisakuView::AttachSprites() {
    CView::AttachSprites();
    Attach(frame_);
    Attach(caption_);
    for (int i = 0; i < count_; ++i) {
        Attach(plates_[static_cast<std::size_t>(i)]);
        Attach(names_[static_cast<std::size_t>(i)]);
    }
}

bool CBattekiPersonHisakuView::DetachSprites() {
    frame_.RemoveFromScreen();
    caption_.RemoveFromScreen();
    // Goes through all the places, not just the first count_, so the result does not depend on the
    // count still being right. Release does the same.
    for (int i = 0; i < kMaxPlans; ++i) {
        plates_[static_cast<std::size_t>(i)].RemoveFromScreen();
        names_[static_cast<std::size_t>(i)].RemoveFromScreen();
    }
    return CView::DetachSprites();
}

void CBattekiPersonHisakuView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (CImageSprite* s : {static_cast<CImageSprite*>(&frame_), static_cast<CImageSprite*>(&caption_)})
        if (s->Surface()) s->SetVisible(on);
    for (int i = 0; i < count_; ++i) {
        plates_[static_cast<std::size_t>(i)].SetVisible(on);
        names_[static_cast<std::size_t>(i)].SetVisible(on);
    }
}

void CBattekiPersonHisakuView::Release() {
    frame_.ReleaseSurface();
    caption_.ReleaseSurface();
    for (int i = 0; i < kMaxPlans; ++i) {
        plates_[static_cast<std::size_t>(i)].ReleaseSurface();
        names_[static_cast<std::size_t>(i)].ReleaseSurface();
    }
    count_ = 0;
    CView::Release();
}

// ---- the dialog ----------------------------------------------------------------------

CBattekiResultDialog::CBattekiResultDialog(CGameData& db, const TalentResultView& view) : db_(db), view_(view) {}

// Tears down here, while this class's members and overrides still exist; in the base destructor
// both would be gone. The runner has already called Destroy by then, so a second call must be
// harmless.
CBattekiResultDialog::~CBattekiResultDialog() { Destroy(); }

// Must run before DoModal. The shared setup fills the record first, and the id and priority are
// then replaced in a copy that goes back through Setup; in the other order the shared setup could
// overwrite them.
void CBattekiResultDialog::SetUpForMode(zngl::IMemoryAllocator* allocator) {
    const TalentResultShape shape = GetTalentResultShape(view_.mode);
    CommandDialogShape s;
    s.width = shape.width;
    s.height = shape.height;
    s.screenId = shape.screenId;
    SetUpCommandDialog(*this, s, allocator, allocator, kControlBase);
    DialogCreateRecord record = Record();
    record.id = kViewId;
    record.priority = shape.priority;
    Setup(record);
    SetStyle(kDialogDecide);
    // Enter decides in the training result and the status screen.
    if (view_.mode == 0 || view_.mode == 2) SetKinds(1, 0, 0);
    SetHelpTopic(view_.mode == 2 ? -1 : kHelpTopic);
}

// An index outside the built lines gives an empty rectangle. After teardown lineCount_ is 0, so
// that holds for every index.
VxRect CBattekiResultDialog::LineRect(int line) const {
    if (line < 0 || line >= lineCount_) return {};
    return lines_[static_cast<std::size_t>(line)].GetAbsoluteRect();
}

// The order matters. Candidate and officer are looked up first because the pictures and the chart
// read them. The lines come before the refresh because they fix the home positions of the gain
// texts, and RefreshOfficer comes last because it writes into widgets that must already exist.
void CBattekiResultDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    candidate_ = CandidateOfSlot(db_, view_.slot);
    officer_ = candidate_ ? CandidateOfficer(db_, *candidate_) : nullptr;
    // Clock, phase and first-tick flag start afresh here, so a rebuilt dialog plays its reveal
    // from the beginning.
    anim_ = Animated(view_.mode) ? kWaitGains : kFinished;
    clock_ = 0;
    firstTick_ = true;
    BuildPictures();
    BuildLines();
    BuildMarkers();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority;
    const ResultLayout& layout = LayoutOf(view_.mode);
    if (view_.mode == 2 || view_.mode == 4) {
        // Child ids count up from the dialog's record id: 1 for the effect list, 2 for the chart,
        // 3 for this view, from 16 for the lines, from 32 for the status markers and from 40 for
        // the skills. New children must keep clear of these ranges.
        plansOn_ = plans_.Create(db_, officer_ ? officer_->GetId() : -1, client, a, record_.id + 3, p + 4,
                                 kPlanViewRect);
    }
    if (view_.mode != 3) {
        // The chart's before shape: the aptitudes on the status screens, the present
        // abilities otherwise; the after shape adds the gains.
        RadarValues before{}, gains = view_.gains.abilities;
        const bool fixed = !Animated(view_.mode);
        for (int i = 0; i < 4; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (fixed) {
                before[k] = candidate_ ? Aptitude(*candidate_, i) : 0;
                // On the fixed screens the gain is worked out here and replaces the one in the
                // view, so that before plus gain equals the candidate's ability. An aptitude of 60
                // and an ability of 75 give a gain of 15.
                gains[k] = (candidate_ ? candidate_->GetBattekiAbility(i) : 0) - before[k];
            } else {
                before[k] = officer_ ? Adjusted(*officer_, i) : 0;
            }
        }
        radarOn_ = radar_.SetUp(client, a, record_.id + 2, p + 4, layout.radar, before, gains, fixed);
    }
    if (Animated(view_.mode)) {
        TrainingResultSetup setup;
        setup.slot = view_.slot;
        setup.training = view_.trainingId;
        setup.expedition = view_.expeditionId;
        setup.flags = view_.flags;
        // Mode 1 hands over the gains it was given. Mode 0 passes null, leaving the list with the
        // training, expedition and flags.
        setup.stage = view_.mode == 1 ? &view_.gains : nullptr;
        listOn_ = list_.Create(db_, client, a, record_.id + 1, p + 4, kEffectListAt, setup);
    }
    if (view_.mode == 3) BuildChangeButtons();
    RefreshOfficer();
}

void CBattekiResultDialog::BuildPictures() {
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint o = client->GetAbsolutePosition();
    const int32_t p = record_.priority + 1;
    const ResultLayout& layout = LayoutOf(view_.mode);
    CImageSetHold separators;  // the separator's run while the rows are built
    separators.Hold({kSeparatorSet});
    const bool panelHeld = LoadImageSet(kPanelSet) == 1;
    const bool faceHeld = LoadImageSet(kFaceSet) == 1;
    // The same sprite serves as the separator bar in mode 3 and as the large panel behind the left
    // part in the other modes.
    if (view_.mode == 3) {
        FramedOrStandIn(panel_, a, {o.x + kSeparator.x, o.y + kSeparator.y}, p, {kSeparator.w, kSeparator.h},
                        kSeparatorFirst, kSeparatorLast, client, "talent result");
    } else {
        FramedOrStandIn(panel_, a, {o.x + 8, o.y + 6}, p, {740, 366}, kPanelFirst, kPanelLast, client,
                        "talent result");
    }
    const VxRect f = layout.face;
    // The frame is the force-coloured ground the face stands on: it lies under the face
    // and shows as the rim around it.
    if (face_.CreateSurface(a, {o.x + f.x + 5, o.y + f.y + 5}, p + 2, {f.w - 10, f.h - 10}, client, true)) {
        FacePicture picture;
        const int32_t faceId = officer_ ? officer_->Get(PersonField::face) : -1;
        // Without an officer the id is -1 and the picture is not looked up. The plain ground is
        // drawn in either case of failure, but it is logged only when there is an officer whose
        // face is missing.
        if (faceId >= 0 && LoadFacePicture(faceId, 0, &picture) && picture.surface) {
            StretchImage(face_.OwnSurface(), {0, 0, f.w - 10, f.h - 10}, picture.surface, picture.rect);
        } else {
            face_.OwnSurface()->FillRect({0, 0, f.w - 10, f.h - 10}, 0xff303840u, 0);
            if (officer_) GetErrLog().Writef("talent result: face %d missing; a plain stand-in is shown\n", faceId);
        }
        MarkSurfaceWritten(*face_.OwnSurface());
    }
    if (faceFrame_.CreateSurface(a, {o.x + f.x, o.y + f.y}, p + 1, {f.w, f.h}, client, true)) {
        // A result of 0 means that nothing was drawn, and a border 3 wide is painted instead. It
        // is tinted below just as the real frame would be.
        if (DrawImageById(kFaceFrameImage, {0, 0, f.w, f.h}, faceFrame_.OwnSurface()) == 0) {
            CVexorSurface& s = *faceFrame_.OwnSurface();
            GetErrLog().Writef("talent result: picture %d missing; a plain stand-in is shown\n", kFaceFrameImage);
            s.FillRect({0, 0, f.w, 3}, 0xffa09070u, 0);
            s.FillRect({0, f.h - 3, f.w, 3}, 0xffa09070u, 0);
            s.FillRect({0, 0, 3, f.h}, 0xffa09070u, 0);
            s.FillRect({f.w - 3, 0, 3, f.h}, 0xffa09070u, 0);
        }
        MarkSurfaceWritten(*faceFrame_.OwnSurface());
        // The frame takes the colour of the officer's force.
        const CForce* force = officer_ ? FindForce(db_, officer_->GetForceId()) : nullptr;
        // An officer whose force is not found, or no officer at all, gets the neutral tint.
        faceFrame_.SetColour(force ? GetForceColorTint(force->Get(ForceField::colour), kShadeMain) : kNeutralTint);
    }
    if (decoration_.CreateSurface(a, {o.x + f.x, o.y + f.y + f.h + 2}, p + 2, {f.w, 6}, client, true)) {
        if (DrawImageById(kDecorationImage, {0, 0, f.w, 6}, decoration_.OwnSurface()) == 0)
            decoration_.OwnSurface()->FillRect({0, 2, f.w, 2}, 0xffa09070u, 0);
        MarkSurfaceWritten(*decoration_.OwnSurface());
    }
    if (faceHeld) ReleaseImageSet(kFaceSet);
    if (panelHeld) ReleaseImageSet(kPanelSet);
}

void CBattekiResultDialog::BuildLines() {
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 3;
    const ResultLayout& layout = LayoutOf(view_.mode);
    // Six common lines, plus one in mode 3 (seven) and two in mode 4 (eight).
    lineCount_ = layout.lineCount + (view_.mode == 3 ? 1 : view_.mode == 4 ? 2 : 0);
    for (int i = 0; i < lineCount_; ++i) {
        const VxRect& r = layout.lines[static_cast<std::size_t>(i)];
        const ValuePanelLayout& l = i == 0 ? kNameLayout : (i >= 1 && i <= 4) ? kAbilityLayout : kWideLayout;
        lines_[static_cast<std::size_t>(i)].Create(a, r, record_.id + 16 + i, p, l, client);
    }
    for (int i = 0; i < 4; ++i) {
        const VxPoint at = lines_[static_cast<std::size_t>(i + 1)].GetAbsolutePosition();
        // The zero point of the slide, 150 to the right of the line's left edge. The texts wait at
        // 150 from here and come to rest at 110. For a line at x 180 that is 330, 480 and 440
        // within the client.
        gainHome_[static_cast<std::size_t>(i)] = {at.x + 150, at.y};
    }
}

void CBattekiResultDialog::BuildMarkers() {
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 3;
    const ResultLayout& layout = LayoutOf(view_.mode);
    for (int i = 0; i < 3; ++i)
        status_[static_cast<std::size_t>(i)].Create({layout.status.x, layout.status.y + 26 * i, 150, 24}, a,
                                                    record_.id + 32 + i, p, kGlyphPlain, client);
    highlightCount_ = 0;
    const VxPoint o = client->GetAbsolutePosition();
    for (int s = 0; s < kSkillMarkers; ++s) {
        // Seven markers to a row. Skill 9 falls in column 2 of row 1, that is 140 to the right and
        // 28 down from the grid's corner.
        const VxRect r{layout.skills.x + kSkillCell.x * (s % 7), layout.skills.y + kSkillCell.y * (s / 7), kSkillMarker.x,
                       kSkillMarker.y};
        CMarkerView& m = skills_[static_cast<std::size_t>(s)];
        m.Create(r, a, record_.id + 40 + s, p, kGlyphLacking, client);
        m.SetSkillTip(s);
        const CSkill* skill = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(s));
        m.SetText(skill ? std::string(skill->GetText(SkillField::name)).c_str() : "");
        // A skill the gain record marks gets a highlight over its marker.
        if (view_.gains.skills[static_cast<std::size_t>(s)] == 0 || highlightCount_ >= kHighlights) continue;
        CImageSprite& h = highlights_[static_cast<std::size_t>(highlightCount_)];
        const VxRect home{o.x + r.x, o.y + r.y, r.w, r.h};
        if (h.CreateSurface(a, {home.x, home.y}, p + 6, {r.w, r.h}, client, true)) {
            CVexorSurface& surface = *h.OwnSurface();
            surface.FillRect({0, 0, r.w, r.h}, kHighlightEdge, 0);
            surface.FillRect({2, 2, r.w - 4, r.h - 4}, kHighlightFill, 0);
            if (skill) DrawCentredText(surface, std::string(skill->GetText(SkillField::name)), 0);
            MarkSurfaceWritten(surface);
            // On the animated screens the highlight stays hidden until Step reaches the settling
            // phase. The other modes show it at once.
            if (Animated(view_.mode)) {
                h.SetVisible(false);
                h.SetAlpha(0);
            }
        }
        // Shares its index with highlights_. The settling phase changes the sprite's own rectangle
        // on every frame, so the resting place has to be kept apart.
        highlightHome_[static_cast<std::size_t>(highlightCount_++)] = home;
    }
}

void CBattekiResultDialog::BuildChangeButtons() {
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint o = client->GetAbsolutePosition();
    const VxPoint self = GetAbsolutePosition();
    // "情報" centres on the standard buttons' row of the bottom plate.
    const CVexorNarButton* decide = StandardButton(kDecide);
    // Without a standard decide button, the row is taken as 56 high at the bottom of the dialog.
    // The 36-high button then stands 10 below the row's top.
    const VxRect row = decide ? decide->GetAbsoluteRect() : VxRect{o.x, o.y + record_.height - 56, 76, 56};
    // The text-button skin is the framed plate of set 80, drawn while its sets are held.
    CImageSetHold sets;
    sets.Hold({kFaceSet, kTextButtonPlateSet});
    AcquireImageSets6To9(1);
    for (int i = 0; i < 3; ++i) {
        const VxRect r = kButtonRects[i];
        VxRect at = i < 2 ? VxRect{o.x + r.x, o.y + r.y, r.w, r.h}
                          : VxRect{DialogRect().x + r.x, row.y + (row.h - r.h) / 2, r.w, r.h};
        CVexorStrButton& b = changeButtons_[static_cast<std::size_t>(i)];
        // Children of the dialog itself, so that the plate row's button takes clicks.
        b.Create(this, record_.clientId + 0x100 + i, record_.priority + 8,
                 {at.x - self.x, at.y - self.y, at.w, at.h}, a);
        b.SetSkin(GetButtonSkinImages(kTalentTextButtonSkin), 2);
        b.SetText(kButtonCaptions[i]);
        b.Redraw();
    }
    AcquireImageSets6To9(0);
    buttonsOn_ = true;
}

// Writes the officer's present data into widgets that are already built, so it can run again after
// each change in mode 3. It does nothing without officer and candidate or before the lines exist.
void CBattekiResultDialog::RefreshOfficer() {
    if (!officer_ || !candidate_ || lineCount_ == 0) return;
    nameLine_ = TalentNameLine(officer_);
    lines_[0].SetCaption(nameLine_.c_str());
    CVexorDialogView* client = Client();
    zngl::IMemoryAllocator* a = DialogAllocator();
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        CParamView2& line = lines_[k + 1];
        line.SetCaptionFromObject(GetOfficerColumn(kAbilityColumns[i]));
        // Mode 4 shows the aptitude and every other mode the present ability. The gain text beside
        // it comes from the view's gains in all modes.
        shownAbility_[k] = view_.mode == 4 ? Aptitude(*candidate_, i) : Adjusted(*officer_, i);
        line.SetValueNumber(shownAbility_[k]);
        const int32_t gain = view_.gains.abilities[k];
        char text[16] = "";
        // Two places after the sign: 5 gives "+ 5" and 12 gives "+12". Zero or a negative gain
        // leaves the text empty, and the sprite is then hidden.
        if (gain > 0) std::snprintf(text, sizeof text, "+%2d", gain);
        // The sprite is made again only when its text changed or it has no surface yet. A sprite
        // that exists keeps its present position, and a new one starts at the resting offset of
        // 110.
        if (gainText_[k] != text || !gainSprite_[k].OwnSurface()) {
            gainText_[k] = text;
            const VxRect r = gainSprite_[k].Rect();
            const bool placed = gainSprite_[k].OwnSurface() != nullptr;
            MakeTextSprite(gainSprite_[k], a, placed ? VxPoint{r.x, r.y} : VxPoint{gainHome_[k].x + 110, gainHome_[k].y},
                           record_.priority + 6, {60, 40}, client, gainText_[k], 2, 0);
            gainSprite_[k].SetVisible(!gainText_[k].empty());
        }
        if (Animated(view_.mode) && anim_ < kGainsSliding + 1 && anim_ != kFinished) {
            // Hidden until the animation brings it in.
            gainSprite_[k].SetAlpha(0);
        }
    }
    lines_[5].SetCaptionFromObject(GetOfficerColumn(kDescriptionColumn));
    lines_[5].SetValueFromObject(GetOfficerColumn(kDescriptionColumn), officer_);
    const int32_t extras[2] = {kTacticColumn, kAgeColumn};
    for (int e = 0; e + 6 < lineCount_; ++e) {
        const ColumnDescriptor* column = GetOfficerColumn(extras[e]);
        lines_[static_cast<std::size_t>(6 + e)].SetCaptionFromObject(column);
        lines_[static_cast<std::size_t>(6 + e)].SetValueFromObject(column, officer_);
    }
    // Status markers: health, sex, tactic.
    const int32_t injury = officer_->Get(PersonField::injury);
    status_[0].SetMarkGlyph(injury != 0 ? kGlyphInjured : kGlyphPlain);
    status_[0].SetText(GetHealthName(injury));
    status_[1].SetText(GetPersonSexText(officer_));
    status_[2].SetText(GetPersonTacticsText(officer_));
    // Skill markers: held ones bright (a little transparent on the animated screens and,
    // in the growth screen, for the skills he came with), the others dimmed.
    for (int s = 0; s < kSkillMarkers; ++s) {
        const auto k = static_cast<std::size_t>(s);
        CMarkerView& m = skills_[k];
        const bool fresh = view_.gains.skills[k] != 0;
        const bool held = officer_->Get(PersonField::skills, s) != 0;
        // A skill just gained is drawn as lacking even if the officer already holds it, because
        // its highlight lies over the marker and brings it out.
        if (fresh || !held) {
            m.SetMarkGlyph(kGlyphLacking);
            m.SetTextStyle(kStyleLacking);
            m.SetAlpha(255);
            continue;
        }
        m.SetMarkGlyph(kGlyphHeld);
        m.SetTextStyle(kStyleHeld);
        const bool own = candidate_->Get(BattekiPersonField::gainedSkills, s) != 0;
        m.SetAlpha(Animated(view_.mode) || (view_.mode == 4 && own) ? 192 : 255);
    }
}

void CBattekiResultDialog::PlaceGainTexts(int32_t offset, uint8_t alpha) {
    for (int i = 0; i < 4; ++i) {
        CFontSprite& s = gainSprite_[static_cast<std::size_t>(i)];
        // An ability without a gain has an empty text and stays hidden; showing it would put an
        // empty sprite on the line.
        if (!s.OwnSurface() || gainText_[static_cast<std::size_t>(i)].empty()) continue;
        const VxRect r = s.Rect();
        s.SetRect({gainHome_[static_cast<std::size_t>(i)].x + offset, gainHome_[static_cast<std::size_t>(i)].y, r.w, r.h});
        s.SetVisible(true);
        s.SetAlpha(alpha);
    }
}

// Moves on by at most one phase per call, however long the frame was. The times are totals in
// milliseconds since the controls were built, not lengths of a phase, so they must rise from phase
// to phase.
void CBattekiResultDialog::Step() {
    switch (anim_) {
        case kWaitGains:
            if (clock_ > 4200) {
                anim_ = kGainsSliding;
                firstTick_ = true;
            } else {
                PlaceGainTexts(150, 0);
            }
            break;
        case kGainsSliding:
            if (firstTick_) {
                PlaySound(kGainSound);
                firstTick_ = false;
            }
            if (clock_ < 4500) {
                // Runs from 150 at 4200 ms to 110 at 4500 ms, so it joins the waiting position to
                // the resting one without a jump. Halfway, at 4350 ms, it is 975 * 40 / 300 = 130.
                const int64_t offset = (5325 - clock_) * 40 / 300;
                // Rises from 0 at 4200 ms to 255 at 4500 ms. At 4350 ms it is 38250 / 300 = 127.
                // The subtracted 1071000 is 4200 * 255, so the start time and this number must
                // change together.
                const int64_t alpha = (clock_ * 255 - 1071000) / 300;
                PlaceGainTexts(static_cast<int32_t>(offset), static_cast<uint8_t>(std::clamp<int64_t>(alpha, 0, 255)));
            } else {
                // Sets the end values outright, since a late frame may come well after 4500 ms and
                // the formulas are not used then.
                PlaceGainTexts(110, 255);
                anim_ = kWaitSkills;
            }
            break;
        case kWaitSkills:
            if (clock_ > 5000) {
                anim_ = kSkillsSettling;
                firstTick_ = true;
            }
            break;
        case kSkillsSettling: {
            const bool done = clock_ >= 5400;
            for (int i = 0; i < highlightCount_; ++i) {
                CImageSprite& h = highlights_[static_cast<std::size_t>(i)];
                const VxRect home = highlightHome_[static_cast<std::size_t>(i)];
                h.SetVisible(true);
                if (done) {
                    h.SetRect(home);
                    h.SetAlpha(255);
                    h.SetColour(0x40404040u);
                    continue;
                }
                // The size in percent, falling from 130 at 5000 ms to 100 at 5400 ms. At 5200 ms
                // it is 46000 / 400 = 115, and a width of 66 becomes 75.
                const int64_t scale = (202000 - clock_ * 30) / 400;
                const int32_t w = static_cast<int32_t>(home.w * scale / 100);
                const int32_t hh = static_cast<int32_t>(home.h * scale / 100);
                h.SetScaleMode(1);
                // Half of the extra size is taken off the left and top, so the highlight shrinks
                // around its own centre.
                h.SetRect({home.x - (w - home.w) / 2, home.y - (hh - home.h) / 2, w, hh});
                // Fades in over the first 100 ms of the phase: 102 at 5040 ms and 255 from 5100 ms
                // on.
                h.SetAlpha(static_cast<uint8_t>(std::clamp<int64_t>((clock_ - 5000) * 255 / 100, 0, 255)));
                // Falls from 255 at 5000 ms to 64 at 5400 ms, which is the 0x40 set when the phase
                // is done. The same value goes into all four bytes of the colour.
                const auto c = static_cast<uint32_t>(std::clamp<int64_t>((1057000 - clock_ * 191) / 400, 0, 255));
                h.SetColour(c << 24 | c << 16 | c << 8 | c);
            }
            if (done) anim_ = kFinished;
            break;
        }
        default: break;
    }
}

void CBattekiResultDialog::OnFrame(uint32_t elapsedMs) {
    // The children (the chart, the effect list, the buttons) first.
    CStrategyBaseCmdDialog2::OnFrame(elapsedMs);
    if (!Animated(view_.mode) || anim_ == kFinished || !IsCreated()) return;
    // The clock stands still once the reveal is finished and never starts in the other modes, so
    // Step sees time only for a running reveal.
    clock_ += elapsedMs;
    Step();
}

void CBattekiResultDialog::FinishAnimation() {
    // Each frame of 100000 ms passes every time limit but still moves only one phase, so four
    // frames lead from the first wait to the end. The bound of 8 ends the loop if OnFrame returns
    // early and the phase never changes. The gain sound is still played if the slide had not
    // begun.
    for (int i = 0; i < 8 && anim_ != kFinished; ++i) OnFrame(100000);
    if (radarOn_) radar_.Finish();
    if (listOn_) list_.Finish();
}

// The first decision during the reveal only completes it, and a second one goes on to the base and
// decides.
void CBattekiResultDialog::OnDecide() {
    if (Animated(view_.mode) && anim_ != kFinished) {
        FinishAnimation();
        return;
    }
    CStrategyBaseCmdDialog2::OnDecide();
}

void CBattekiResultDialog::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (static_cast<uint32_t>(key) == platform::vk::Escape) {
        OnCancel();
        return;
    }
    CStrategyBaseCmdDialog2::OnKeyDown(key, modifiers);
}

void CBattekiResultDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::RightClick)) {
        OnCancel();
        return;
    }
    if (n.Is(ViewNotify::Key) && static_cast<uint32_t>(n.id) == platform::vk::Escape) {
        OnCancel();
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        const CVexorNarButton* decide = StandardButton(kDecide);
        const bool onDecide = decide && decide->Id() == n.id;
        // A click elsewhere during the reveal completes it and goes no further. One on the decide
        // button is left out here and goes to the base handler, since OnDecide makes the same test
        // itself.
        if (Animated(view_.mode) && anim_ != kFinished && !onDecide) {
            FinishAnimation();
            PlaySound(kFinishSound);
            return;
        }
        // The change buttons exist only in mode 3. Without this test, ids of buttons never created
        // would be compared with the click.
        if (buttonsOn_) {
            for (int i = 0; i < 3; ++i) {
                if (changeButtons_[static_cast<std::size_t>(i)].Id() != n.id) continue;
                if (i == 0) ChangeBattekiTactic(db_, view_.slot);
                if (i == 1) ChangeBattekiTroopType(db_, view_.slot);
                if (i == 2) ShowBattekiCityInfo(db_, DialogAllocator());
                // Runs after each of the three buttons, even when the choice was cancelled;
                // unchanged data then gives the same picture.
                RefreshOfficer();
                return;
            }
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CBattekiResultDialog::AttachSprites() {
    CStrategyBaseCmdDialog2::AttachSprites();
    for (CImageSprite* s : {&panel_, &face_, &faceFrame_, &decoration_}) Attach(*s);
    for (CFontSprite& s : gainSprite_) Attach(s);
    for (int i = 0; i < highlightCount_; ++i) Attach(highlights_[static_cast<std::size_t>(i)]);
}

bool CBattekiResultDialog::DetachSprites() {
    for (CImageSprite* s : {&panel_, &face_, &faceFrame_, &decoration_}) s->RemoveFromScreen();
    for (CFontSprite& s : gainSprite_) s.RemoveFromScreen();
    for (CImageSprite& s : highlights_) s.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

// Turning the dialog on must not bring out parts that are meant to be hidden. Gain texts return
// only when they are not empty, and on the animated screens highlights return only from the
// settling phase on.
void CBattekiResultDialog::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    for (CImageSprite* s : {&panel_, &face_, &faceFrame_, &decoration_})
        if (s->Surface()) s->SetVisible(on);
    if (!on) {
        for (CFontSprite& s : gainSprite_) s.SetVisible(false);
        for (CImageSprite& s : highlights_) s.SetVisible(false);
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (gainSprite_[static_cast<std::size_t>(i)].OwnSurface())
            gainSprite_[static_cast<std::size_t>(i)].SetVisible(!gainText_[static_cast<std::size_t>(i)].empty());
    for (int i = 0; i < highlightCount_; ++i)
        highlights_[static_cast<std::size_t>(i)].SetVisible(!Animated(view_.mode) || anim_ >= kSkillsSettling);
}

// The views are members of this dialog, so they are released and unlinked from their parents here,
// and no parent is left pointing at them. The base's own controls go last. The flags and counts
// are cleared on the way, so a repeated call finds little to do.
void CBattekiResultDialog::DestroyStandardButtons() {
    if (listOn_) list_.Release();
    if (radarOn_) radar_.Release();
    if (plansOn_) plans_.Release();
    for (CView* v : {static_cast<CView*>(&list_), static_cast<CView*>(&radar_), static_cast<CView*>(&plans_)})
        if (v->Parent()) v->Parent()->RemoveChild(v);
    listOn_ = radarOn_ = plansOn_ = false;
    for (CMarkerView& m : status_) {
        m.Release();
        if (m.Parent()) m.Parent()->RemoveChild(&m);
    }
    for (CMarkerView& m : skills_) {
        m.Release();
        if (m.Parent()) m.Parent()->RemoveChild(&m);
    }
    for (CImageSprite& s : highlights_) s.ReleaseSurface();
    highlightCount_ = 0;
    for (CImageSprite* s : {&panel_, &face_, &faceFrame_, &decoration_}) s->ReleaseSurface();
    for (CFontSprite& s : gainSprite_) s.ReleaseSurface();
    // Forgotten together with the sprites, so that a rebuilt dialog does not take an old text for
    // the present one.
    for (std::string& t : gainText_) t.clear();
    for (CParamView2& l : lines_) {
        l.Release();
        if (l.Parent()) l.Parent()->RemoveChild(&l);
    }
    // From here on RefreshOfficer returns at once and LineRect gives empty rectangles.
    lineCount_ = 0;
    if (buttonsOn_) {
        for (CVexorStrButton& b : changeButtons_) {
            b.Release();
            if (b.Parent()) b.Parent()->RemoveChild(&b);
        }
        buttonsOn_ = false;
    }
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

// ---- runners ------------------------------------------------------------------------

namespace {
int32_t RunResultDialogOnce(CGameData& db, const TalentResultView& view, zngl::IMemoryAllocator* allocator) {
    CBattekiResultDialog dialog(db, view);
    dialog.SetUpForMode(allocator);
    // The result is taken before Destroy, and the dialog lives only for this call.
    const int32_t result = dialog.DoModal(nullptr);
    dialog.Destroy();
    return result;
}
}  // namespace

int32_t RunBattekiResultDialog(CGameData& db, const TalentResultView& view, zngl::IMemoryAllocator* allocator) {
    // A refused call returns 0 without opening anything; the log names the mode that was refused.
    if (g_resultOpen) {
        GetErrLog().Writef("talent result: a result screen is open already; mode %d refused\n", view.mode);
        return 0;
    }
    g_resultOpen = true;
    const int32_t result = RunResultDialogOnce(db, view, allocator);
    g_resultOpen = false;
    return result;
}

// Goes straight to the runner and neither tests nor sets g_resultOpen, so the status screen can
// open while a result screen is up. Training and expedition are -1 because mode 2 shows neither.
int32_t RunBattekiStatusDialog(CGameData& db, int32_t slot) {
    TalentResultView view;
    view.mode = 2;
    view.slot = slot;
    view.trainingId = -1;
    view.expeditionId = -1;
    return RunResultDialogOnce(db, view, nullptr);
}

void ShowBattekiCityInfo(CGameData& db, zngl::IMemoryAllocator* allocator) {
    // A null allocator falls back to the system one, so callers without a dialog of their own can
    // use this too.
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    CInfoWin info(db);
    info.SetUp({a, a, kInfoWindowId, kInfoWindowPriorityHere});
    info.SetCity(GetPlayerCityId(db));
    info.DoModal();
}

// Returns true only when the new tactic was applied. A missing candidate or officer, a cancelled
// list or a list without a selected item gives false and changes nothing.
bool ChangeBattekiTactic(CGameData& db, int32_t slot) {
    CBattekiPerson* candidate = CandidateOfSlot(db, slot);
    CPerson* officer = candidate ? CandidateOfficer(db, *candidate) : nullptr;
    if (!officer) return false;
    const std::vector<int32_t> tactics = ListBattekiTacticChoices(db, *candidate);
    std::vector<ListItem> items;
    // Built in the same order as tactics and never sorted here, so that items[i] and tactics[i]
    // mean the same choice when the selection is read back below.
    for (int32_t t : tactics) items.push_back({db.GetTacticsElement().GetTactics(static_cast<uint32_t>(t)), 1, 0});
    ListSelectionRequest request;
    request.items = items;
    request.code = kTacticListKind;
    ListContextHolder& holder = GetListContextHolder();
    // The code is on the holder only while the list runs. It is taken off before the result is
    // looked at, so that the early return for a cancelled list cannot leave it behind.
    holder.PushCode(kTacticListCode);
    const int chosen = RunListSelection(request);
    holder.RemoveCode(kTacticListCode);
    if (chosen <= 0) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].selected) continue;
        const BattekiTacticChange change = ApplyBattekiTactic(db, *officer, tactics[i]);
        // Called whether or not the change was applied; the change record tells the notice what
        // happened.
        ShowBattekiTroopTypeNotice(db, *officer, change);
        return change.applied;
    }
    return false;
}

bool ChangeBattekiTroopType(CGameData& db, int32_t slot) {
    CBattekiPerson* candidate = CandidateOfSlot(db, slot);
    CPerson* officer = candidate ? CandidateOfficer(db, *candidate) : nullptr;
    if (!officer) return false;
    std::vector<ListItem> items;
    // The three entries are records 0 to 2 in order, so the index of the selected item is itself
    // the troop type passed on below. Leaving out or moving an entry would break that.
    for (uint32_t t = 0; t < 3; ++t) items.push_back({db.GetHeikaElement().GetHeika(t), 1, 0});
    ListSelectionRequest request;
    request.items = items;
    request.code = kTroopTypeListKind;
    if (RunListSelection(request) <= 0) return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return ApplyBattekiTroopType(db, *candidate, *officer, static_cast<int32_t>(i));
    return false;
}
