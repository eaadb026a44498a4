/*
 * Shows the chosen force and the current game settings on one page and asks the player to confirm
 * the start. RunStartConfirmation runs the dialog modally and reduces its result to a bool. The
 * dialog holds the image sets and the buttons, and its Open builds the view inside the client
 * area. The view draws its pictures and reads the texts once, during Build, from the loaded
 * scenario, the force's ruler and the system options. Teardown is split: DetachSprites releases
 * the view and the buttons, and Close gives back the image sets.
 */
#include "startup/screens/StartConfirmation.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "frame/text/FormatText.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "rules/core/SharedQueries.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartupTexts.h"
#include "ui/widgets/Windows.h"

namespace {

// These sets are held by the dialog from Open to Close, while the decoration sets and the body set
// below are loaded only for the drawing in Build.
constexpr int32_t kConfirmationSets[] = {83, 46, 88};
constexpr int32_t kDecorationSets[] = {69, 95, 37, 36};
constexpr int32_t kBodySet = 44;
constexpr int kLineStyle = 7;

// "標準", "自勢力のみ多め", "他勢力のみ多め", "多め"
constexpr std::array<const char*, 4> kIncomeValues{"\x95\x57\x8F\x80", "\x8E\xA9\x90\xA8\x97\xCD\x82\xCC\x82\xDD\x91\xBD\x82\xDF",
                                                   "\x91\xBC\x90\xA8\x97\xCD\x82\xCC\x82\xDD\x91\xBD\x82\xDF",
                                                   "\x91\xBD\x82\xDF"};
constexpr const char* kYes = "\x82\xA0\x82\xE8";  // "あり"
constexpr const char* kNo = "\x82\xC8\x82\xB5";   // "なし"

// The value panels, drawn for a row 400 pixels wide and scaled with the row: the common
// layout, and the wider value of rows 2 and 11-13.
constexpr ValuePanelLayout kRowLayout{8, 150, 0, 160, 228, 1, 0};
constexpr ValuePanelLayout kWideRowLayout{8, 120, 0, 130, 258, 1, 0};
constexpr int32_t kRowDesignWidth = 400;
// The text does not shrink with the design: a caption keeps the width of its longest text
// (six full-width characters, four in the wide rows) and the value takes what is left.
constexpr int32_t kCaptionMinWidth = 124;
constexpr int32_t kWideCaptionMinWidth = 84;

// Scales a layout to the row's width while keeping the caption readable. For a common row 300 wide
// the caption would shrink from 150 to 112, so it is raised to 124; it starts at 6, the gap is 1,
// and the value runs from 131 to the scaled right edge at 291, which makes it 160 wide.
ValuePanelLayout RowLayoutFor(bool wide, int32_t rowWidth) {
    ValuePanelLayout l = wide ? kWideRowLayout : kRowLayout;
    const auto scale = [rowWidth](int32_t v) { return v * rowWidth / kRowDesignWidth; };
    // The gap and the right edge are taken from the unscaled fields, so both must be computed
    // before the lines below overwrite them.
    const int32_t gap = scale(l.valueX - l.captionX - l.captionWidth);
    const int32_t valueEnd = scale(l.valueX + l.valueWidth);
    l.captionX = scale(l.captionX);
    l.captionWidth = std::max(scale(l.captionWidth), wide ? kWideCaptionMinWidth : kCaptionMinWidth);
    l.valueX = l.captionX + l.captionWidth + gap;
    // The value gives up whatever the caption gained, so the right edge stays where plain scaling
    // puts it.
    l.valueWidth = valueEnd - l.valueX;
    return l;
}

}  // namespace

// One entry for each row, in the order of the layout's rows. The option's value is used directly
// as an index into the texts, so their order carries meaning: 0 reads as kYes for HistoricalEvents
// but as kNo for DeathInBattle. Moving a row also affects the choice of wide rows in Build, which
// goes by index.
const std::array<ConfirmationRow, kConfirmationRows> kConfirmationRowTable{{
    {"\x93\xEF\x88\xD5\x93\x78", SysOption::Difficulty, {"\x8F\x89\x8B\x89", "\x92\x86\x8B\x89", "\x8F\xE3\x8B\x89"}, 3},
    {"\x8E\xF5\x96\xBD", SysOption::Lifespan, {"\x8E\x6A\x8E\xC0", "\x92\xB7\x8E\xF5", kNo}, 3},
    {"\x8F\x97\x90\xAB", SysOption::Women,
     {"\x95\x90\x8F\xAB\x82\xC6\x82\xB5\x82\xC4\x93\x6F\x8F\xEA", "\x83\x43\x83\x78\x83\x93\x83\x67\x82\xCC\x82\xDD"}, 2},
    {"\x93\x6F\x8F\xEA\x93\x73\x8E\x73", SysOption::AppearanceCities, {"\x8E\x6A\x8E\xC0", "\x89\xBC\x91\x7A"}, 2},
    {"\x97\xF0\x8E\x6A\x83\x43\x83\x78\x83\x93\x83\x67", SysOption::HistoricalEvents, {kYes, kNo}, 2},
    {"\x93\xA2\x8E\x80", SysOption::DeathInBattle, {kNo, "\x95\x57\x8F\x80", "\x91\xBD\x82\xA2"}, 3},
    {"\x95\x90\x8F\xAB\x94\xB2\x93\x46", SysOption::OfficerPromotion, {kYes, kNo}, 2},
    {"\x90\x56\x96\xBC\x95\x69", SysOption::NewItems, {"\x93\x6F\x8F\xEA\x82\xB7\x82\xE9", "\x93\x6F\x8F\xEA\x82\xB5\x82\xC8\x82\xA2"}, 2},
    {"\x83\x51\x81\x5B\x83\x80\x92\x86\x95\xD2\x8F\x57", SysOption::InGameEditing, {kYes, kNo}, 2},
    {"\x90\xED\x97\xAA\x89\xF0\x90\xE0", SysOption::StrategyAdvice, {kYes, kNo}, 2},
    {"\x95\xBA\x97\xCD\x8F\xEE\x95\xF1", SysOption::TroopInformation, {kYes, kNo}, 2},
    {"\x8B\xE0\x8E\xFB\x93\xFC", SysOption::GoldIncome, kIncomeValues, 4},
    {"\x95\xBA\x97\xC6\x8E\xFB\x93\xFC", SysOption::FoodIncome, kIncomeValues, 4},
    {"\x95\xE5\x95\xBA\x97\xCA", SysOption::Recruitment, kIncomeValues, 4},
}};

const char* ConfirmationValueText(int row, int32_t value) {
    if (row < 0 || row >= kConfirmationRows) return "";
    const ConfirmationRow& r = kConfirmationRowTable[static_cast<size_t>(row)];
    // The limit is the row's own valueCount and not the array's size, since shorter rows leave the
    // last slots without a text. An option value out of range shows as an empty string.
    return value >= 0 && value < r.valueCount ? r.values[static_cast<size_t>(value)] : "";
}

// Reads the header of the scenario held in the game data, so the scenario must be loaded before
// the view is built.
std::string ConfirmationDateLine() {
    const ScenarioHeaderInfo info = ReadScenarioHeaderInfo(GetGameData().ScenarioHeader().data());
    return ScenarioInfoLine(info);
}

namespace {
// Gives null for a force id outside 0 to 39, a missing force or one without a ruler; both callers
// take null as nothing to show.
const CPerson* RulerOf(int32_t forceId) {
    if (forceId < 0 || forceId > 39) return nullptr;
    CGameData& db = GetGameData();
    const CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(forceId));
    if (!force || force->IsNone(ForceField::ruler)) return nullptr;
    return FindPerson(db, force->Get(ForceField::ruler));
}
}  // namespace

std::string ConfirmationForceLine(int32_t forceId) {
    const CPerson* ruler = RulerOf(forceId);
    return ruler ? FormatToString(startup_text::kForceLineFormat, ruler->GetFullName()) : std::string();
}

// ---- the view -------------------------------------------------------------------------------

CStartupConfirmationView::~CStartupConfirmationView() { Release(); }

// Builds everything in one pass for one force; ShowCity-like refilling does not exist here, so
// another force needs a new Build. Pictures are sprites at absolute positions, while rows and
// heading are child views placed relative to this one.
bool CStartupConfirmationView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                     const VxRect& rect, int32_t forceId) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, id, priority, rect, parent);
    const VxRect frame = GetDesignFrame();
    const ConfirmationLayout& l = GetConfirmationLayout(DesignLevelOf(frame));
    const VxPoint origin = GetAbsolutePosition();
    // Moves a layout rectangle from the design frame to absolute coordinates. The child views
    // below subtract origin from the result to become relative to this view.
    auto inFrame = [&](const VxRect& r) { return VxRect{frame.x + r.x, frame.y + r.y, r.w, r.h}; };
    // The framed backdrop.
    const VxRect body = inFrame(l.body);
    if (body_.CreateSurface(allocator_, {body.x, body.y}, priority, {body.w, body.h}, this, true)) {
        LoadImageSet(kBodySet);
        CVexorSurface* s = body_.OwnSurface();
        BuildFramedSurface(596, 604, &s, {0, 0, body.w, body.h}, FrameLayout::Auto, allocator_);
        ReleaseImageSet(kBodySet);
        MarkSurfaceWritten(*s);
    }
    // Loaded ahead of the ornament, plate and portrait and released after them in reverse order.
    // Drawing that depends on these sets has to stay between the two loops.
    for (int32_t set : kDecorationSets) LoadImageSet(set);
    const VxRect ornament = inFrame(l.ornament);
    if (ornament_.CreateSurface(allocator_, {ornament.x, ornament.y}, priority + 2, {ornament.w, ornament.h}, this, true))
        DrawStartupImage(ornament_.OwnSurface(), kConfirmationOrnament, {0, 0, ornament.w, ornament.h});
    const VxRect plate = inFrame(l.plate);
    if (plate_.CreateSurface(allocator_, {plate.x, plate.y}, priority + 2, {plate.w, plate.h}, this, true)) {
        CVexorSurface* s = plate_.OwnSurface();
        BuildFramedSurface(kConfirmationPlateFirst, kConfirmationPlateLast, &s, {0, 0, plate.w, plate.h},
                           FrameLayout::Auto, allocator_);
        MarkSurfaceWritten(*s);
    }
    const VxRect portrait = inFrame(l.portrait);
    if (portrait_.CreateSurface(allocator_, {portrait.x, portrait.y}, priority + 3, {portrait.w, portrait.h}, this, true)) {
        // Without a ruler no face is drawn and the portrait surface stays as it was created.
        if (const CPerson* ruler = RulerOf(forceId))
            portraitShown_ = DrawFaceInto(portrait_.OwnSurface(), {0, 0, portrait.w, portrait.h},
                                          ruler->Get(PersonField::face), 0, false) != 0;
    }
    for (int i = static_cast<int>(std::size(kDecorationSets)) - 1; i >= 0; --i) ReleaseImageSet(kDecorationSets[i]);
    // The two lines.
    dateLine_ = ConfirmationDateLine();
    forceLine_ = ConfirmationForceLine(forceId);
    // One label serves both lines; only the target sprite and the text differ between the calls.
    SpriteLabel label;
    label.textStyle = kLineStyle;
    const VxRect date = inFrame(l.dateLine), force = inFrame(l.forceLine);
    if (date_.CreateSurface(allocator_, {date.x, date.y}, priority + 3, {date.w, date.h}, this))
        SetSpriteLabelText(label, &date_, dateLine_.c_str());
    if (force_.CreateSurface(allocator_, {force.x, force.y}, priority + 3, {force.w, force.h}, this))
        SetSpriteLabelText(label, &force_, forceLine_.c_str());
    // The rows and the heading.
    for (int i = 0; i < kConfirmationRows; ++i) {
        const VxRect r = inFrame(l.rows[static_cast<size_t>(i)]);
        // Has to agree with the layout constants: rows 2 and 11 to 13 carry the long value texts
        // and get the narrower caption.
        const bool wide = i == 2 || i >= 11;
        CParamView2& row = rows_[static_cast<size_t>(i)];
        // Row ids run from id + 0x100 to id + 0x10D, well below the heading's id + 0x200.
        row.Create(allocator_, {r.x - origin.x, r.y - origin.y, r.w, r.h}, id + 0x100 + i, priority + 4,
                   RowLayoutFor(wide, r.w), this);
        const ConfirmationRow& t = kConfirmationRowTable[static_cast<size_t>(i)];
        row.SetCaption(t.caption);
        // The option is read at this moment, so a later change to it does not appear until the
        // view is built again.
        rowValues_[static_cast<size_t>(i)] = ConfirmationValueText(i, GetSystemOption(t.option));
        row.SetValueText(rowValues_[static_cast<size_t>(i)].c_str());
    }
    const VxRect heading = inFrame(l.heading);
    // The caption takes the whole width less 8 pixels on either side, and no width is left for a
    // value.
    heading_.Create(allocator_, {heading.x - origin.x, heading.y - origin.y, heading.w, heading.h}, id + 0x200,
                    priority + 4, {8, heading.w - 16, 2, 0, 0, 0, 0}, this);
    heading_.SetCaption(startup_text::kSettingsHeading);
    built_ = true;
    return true;
}

// Undoes Build; built_ turns a repeated call into nothing, which matters because both the dialog
// and the destructor call it.
void CStartupConfirmationView::Release() {
    if (!built_) return;
    built_ = false;
    for (CParamView2& r : rows_) {
        RemoveChild(&r);
        r.Release();
    }
    RemoveChild(&heading_);
    heading_.Release();
    // The casts give the list a single element type: date_ and force_ are of another class than
    // the four pictures, and the loop's braced list needs one common pointer type.
    for (CImageSprite* s : {&body_, &ornament_, &plate_, &portrait_, static_cast<CImageSprite*>(&date_),
                            static_cast<CImageSprite*>(&force_)})
        s->ReleaseSurface();
    ReleaseSprite();
}

void CStartupConfirmationView::SetVisible(bool on) {
    CView::SetVisible(on);
    // The view's own state is changed first; then each sprite follows, except that one without a
    // surface stays hidden.
    for (CImageSprite* s : {&body_, &ornament_, &plate_, &portrait_, static_cast<CImageSprite*>(&date_),
                            static_cast<CImageSprite*>(&force_)})
        s->SetVisible(on && s->OwnSurface());
}

void CStartupConfirmationView::AttachSprites() {
    for (CImageSprite* s : {&body_, &ornament_, &plate_, &portrait_, static_cast<CImageSprite*>(&date_),
                            static_cast<CImageSprite*>(&force_)})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

bool CStartupConfirmationView::DetachSprites() {
    for (CImageSprite* s : {&body_, &ornament_, &plate_, &portrait_, static_cast<CImageSprite*>(&date_),
                            static_cast<CImageSprite*>(&force_)})
        s->RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- the dialog -----------------------------------------------------------------------------

CStartupConfirmationDialog::CStartupConfirmationDialog() { SetHelpTopic(kConfirmationHelpTopic); }

// Closes a dialog that is still open, so that the image sets are released with it.
CStartupConfirmationDialog::~CStartupConfirmationDialog() {
    if (IsOpen()) Close();
}

// Stores the force before the base set-up. Open passes forceId_ on to the view, so this has to run
// before the dialog is opened.
void CStartupConfirmationDialog::SetUpWithValues(const DialogCreateRecord& record, int32_t firstValue, int32_t forceId) {
    firstValue_ = firstValue;
    forceId_ = forceId;
    SetUp(record);
}

// On a dialog that is already open only the base class is called, so the sets are not held twice
// and the view is not built twice. Otherwise the sets come first, then the window, the buttons and
// the view inside the client.
void CStartupConfirmationDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    sets_.Hold(kConfirmationSets);
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        const VxPoint d = DisplaySize();
        const VxRect c = client->Rect();
        // The view covers the whole display although it is a child of the client. Its negative
        // offset cancels the client's position: with the client at 40, 100 the view starts at -40,
        // -100 within it.
        viewBuilt_ = view_.Build(DialogAllocator(), record_.clientId + 1, record_.priority + 1, client,
                                 {-c.x, -c.y, d.x, d.y}, forceId_);
    }
    SetTitleImage(kConfirmationTitleIndex);
    CStartupBaseDialog::Open();
}

void CStartupConfirmationDialog::Close() {
    if (!IsOpen()) return;
    // The base class closes first and the image sets go last, the reverse of Open.
    CStartupBaseDialog::Close();
    sets_.Release();
}

// Does more than detach: the view is released as well, so showing it again takes a new Build. Its
// sprites leave the screen before their surfaces are freed, and viewBuilt_ keeps a second call
// from repeating this.
bool CStartupConfirmationDialog::DetachSprites() {
    if (viewBuilt_) {
        view_.DetachSprites();
        view_.Release();
        viewBuilt_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

DialogCreateRecord StartConfirmationRecord() {
    DialogCreateRecord record;
    record.priority = 0x50000;
    record.width = 1024;
    record.height = 425;
    // Other ids are counted from this one: the view gets 0x10001, its rows start at 0x10101 and
    // its heading is 0x10201.
    record.clientId = 0x10000;
    record.screenId = -1;
    return record;
}

// Blocks until the dialog ends and returns true only for the result 1; every other result means
// not confirmed. The two buttons are added to the flags already set, before the dialog is opened.
bool RunStartConfirmation(int32_t forceId) {
    CStartupConfirmationDialog dialog;
    const DialogCreateRecord record = StartConfirmationRecord();
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    dialog.SetUpWithValues(record, 0, forceId);
    return dialog.DoModal(nullptr) == 1;
}
