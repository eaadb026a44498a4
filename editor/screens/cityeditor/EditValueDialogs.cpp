/*
 * Runs modal dialogs in which each row is a caption, a slider and a number entry over one integer.
 * A derived dialog picks a shape (rows, columns, sizes) and its SetRecord loads the record's
 * numbers into values_, the state that slider and number entry both write and RefreshRows shows.
 * Run builds the window, waits for the decision and frees the controls; the values stay readable
 * afterwards. Nothing here writes to a city or district: the caller takes the values over when the
 * dialog was decided.
 */
#include "editor/screens/cityeditor/EditValueDialogs.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "strategy/commands/ForceColourTints.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "rules/cities/CityEconomy.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

// Layout (window coordinates; row i counts from 0).
constexpr VxRect kTitleRect{0, 1, 800, 30};
// Rows are 52 apart and 36 high, so row 2 starts at 54 + 104 = 158. Caption, slider and number
// touch each other: 18 + 110 = 128 and 128 + 544 = 672.
constexpr VxRect CaptionRect(int32_t i) { return {18, 54 + 52 * i, 110, 36}; }
constexpr VxRect SliderRect(int32_t i) { return {128, 54 + 52 * i, 544, 36}; }
constexpr VxRect NumberRect(int32_t i) { return {672, 54 + 52 * i, 110, 36}; }
constexpr int32_t kLineX = 17, kLineW = 766, kLineH = 10;
constexpr int32_t kDecideX = 265, kBackX = 425, kButtonW = 110, kButtonH = 36;
constexpr ValuePanelLayout kTitleLayout{10, 300, 0, 0, 0, 0, kPanelAltBar};
constexpr ValuePanelLayout kCaptionLayout{10, 90, 0, 0, 0, 0, 0};
// The title bar (images 744-746 of set 71) and the line (636-638 of set 50).
constexpr int32_t kTitleBarSet = 71, kTitleBarFirst = 744, kTitleBarLast = 746;
constexpr int32_t kBackgroundSet = 70, kBackgroundFirst = 735, kBackgroundLast = 743;
constexpr int32_t kLineSet = 50, kLineFirst = 636, kLineLast = 638;
constexpr int32_t kViewId = 0x7FFF;
constexpr int32_t kPriority = 0x60000;
constexpr int32_t kRightClickSound = 3;

// Each row is a column number, whose caption it borrows, then the lower and upper limit. The upper
// 1 of the second row is a start value that SetRecord replaces with the city's own defence limit.
constexpr EditValueRow kCityRows[] = {{11, 0, 999999}, {33, 1, 1}, {70, 0, 1000}};
constexpr EditValueRow kArmsRows[] = {{13, 0, 500}, {14, 0, 500}};
constexpr EditValueRow kArmamentRows[] = {
    {65, 0, 999999}, {66, 0, 999999}, {67, 0, 999999}, {68, 0, 999999}, {69, 0, 999999}};
// CDistrictEdit::EditDistrict clamps to the same limits, so the two must change together.
constexpr EditValueRow kDistrictRows[] = {{9, 0, 10000000}, {14, 0, 10000000}};

// The line's position follows from the row count as 54 + 52 x rows: 210 for three rows, 158 for
// two, 314 for five. A new row therefore also needs a new line position, button position and
// height.
const EditValueShape kCityShape{SJ("都市"), kCityRows, &GetCityColumn, {800, 288}, 210, 234};
const EditValueShape kArmsShape{SJ("兵器"), kArmsRows, &GetCityColumn, {800, 232}, 158, 182};
const EditValueShape kArmamentShape{SJ("兵装"), kArmamentRows, &GetCityColumn, {800, 388}, 314, 335};
const EditValueShape kDistrictShape{SJ("軍団"), kDistrictRows, &GetCorpsColumn, {800, 232}, 158, 182};

// Entry i supplies row i of kArmamentRows, so both lists must keep the same order.
constexpr const FieldSpec* kArmamentFields[] = {&CityField::heavyArmour, &CityField::greatShields,
                                                &CityField::tigerArmour, &CityField::chariots,
                                                &CityField::repeatingCrossbows};

// Negative numbers become 0; a plain cast would turn -1 into 4294967295.
uint32_t Unsigned(int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); }

}  // namespace

uint32_t EditorForceTint(const CForce* force) {
    if (!force) return kNeutralTint;
    const uint32_t colour = GetForceColour(force->Get(ForceField::colour), kShadeMain);
    uint32_t tint = 0;
    // Scales each of the four bytes from 0..255 to 0..64 with rounding: 255 gives (16320 + 127) /
    // 255 = 64 and 128 gives 8319 / 255 = 32. A result fits its byte, so no channel spills into
    // the next.
    for (int shift = 0; shift < 32; shift += 8) tint |= (((colour >> shift & 0xFFu) * 64u + 127u) / 255u) << shift;
    return tint;
}

const char* EditValueRowCaption(const EditValueShape& shape, int32_t row) {
    // An empty caption answers a row out of range, a shape without columns and a column without a
    // caption, so callers need no null test.
    if (row < 0 || row >= static_cast<int32_t>(shape.rows.size()) || !shape.columns) return "";
    const ColumnDescriptor* c = shape.columns(shape.rows[static_cast<size_t>(row)].column);
    return c && c->caption ? c->caption : "";
}

const char* CEditValueDlg::RowCaption(int32_t i) const { return EditValueRowCaption(shape_, i); }

// The limits are copied into the dialog because SetRow can replace the upper one for each record.
CEditValueDlg::CEditValueDlg(const EditValueShape& shape) : shape_(shape) {
    for (int32_t i = 0; i < Rows(); ++i) {
        lower_[static_cast<size_t>(i)] = shape_.rows[static_cast<size_t>(i)].lower;
        upper_[static_cast<size_t>(i)] = shape_.rows[static_cast<size_t>(i)].upper;
    }
}

CEditValueDlg::~CEditValueDlg() {
    Destroy();
    ReleaseControls();
}

// The value is stored as given, without clamping. Before the controls exist it is just kept, and
// BuildControls shows it through its closing RefreshRows.
void CEditValueDlg::SetRow(int32_t i, int32_t value, int32_t upper) {
    if (!InRow(i)) return;
    values_[static_cast<size_t>(i)] = value;
    upper_[static_cast<size_t>(i)] = upper;
    if (built_) RefreshRows();
}

void CEditValueDlg::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client || built_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t base = record_.clientId;
    const int32_t pri = client->Priority() + 2;
    const VxPoint o = client->GetAbsolutePosition();
    // The sprites are placed from the client's absolute position, while the child views below use
    // coordinates inside the client. The background lies one priority below the title bar and
    // line, and the controls one above them.
    MakeFramedSprite(background_, a, o, pri - 1, {shape_.size.x, shape_.size.y}, client, kBackgroundSet,
                     kBackgroundFirst, kBackgroundLast);
    MakeFramedSprite(titleBar_, a, {o.x + kTitleRect.x, o.y + kTitleRect.y}, pri, {kTitleRect.w, kTitleRect.h}, client,
                     kTitleBarSet, kTitleBarFirst, kTitleBarLast);
    MakeFramedSprite(line_, a, {o.x + kLineX, o.y + shape_.lineY}, pri, {kLineW, kLineH}, client, kLineSet, kLineFirst,
                     kLineLast);
    auto title = std::make_unique<CParamView2>();
    // The captions take ids base + 1 to base + Rows(), so the title gets the next one: with three
    // rows, captions 1 to 3 and title 4.
    if (title->Create(a, kTitleRect, base + 1 + Rows(), pri + 1, kTitleLayout, client)) {
        title->SetCaption(shape_.title);
        title_ = std::move(title);
    }
    for (int32_t i = 0; i < Rows(); ++i) {
        const auto k = static_cast<size_t>(i);
        auto caption = std::make_unique<CParamView2>();
        if (caption->Create(a, CaptionRect(i), base + 1 + i, pri + 1, kCaptionLayout, client)) {
            caption->SetCaption(RowCaption(i));
            captions_[k] = std::move(caption);
        }
        const VxRect s = SliderRect(i);
        auto slider = std::make_unique<CSliderView>();
        if (slider->Create(a, base + kValueSliderId + i, pri + 1, client, s.x, s.y, s.w, s.h)) sliders_[k] = std::move(slider);
        auto number = std::make_unique<CAbacusInput>();
        if (number->Create(base + kValueNumberId + i, pri + 1, client, a, NumberRect(i))) {
            number->SetDefaultImages();
            numbers_[k] = std::move(number);
        }
    }
    const int32_t y = shape_.buttonsY;
    for (auto [slot, id, x, caption] : {std::tuple{&decide_, kValueDecideId, kDecideX, SJ("決定")},
                                        std::tuple{&back_, kValueBackId, kBackX, SJ("戻る")}}) {
        auto b = std::make_unique<CVexorStrButton>();
        // A button that cannot be created leaves its slot null, hence the test of back_ below.
        if (!b->Create(client, base + id, pri + 1, {x, y, kButtonW, kButtonH}, a)) continue;
        StyleCommandButton(*b, caption);
        *slot = std::move(b);
    }
    // A right click also leaves the dialog, so the back button gets the same first sound; its
    // second one is kept.
    if (back_) back_->SetSounds(kRightClickSound, back_->Sounds()[1]);
    built_ = true;
    RefreshRows();
}

void CEditValueDlg::RefreshRows() {
    if (!hasRecord_) return;
    // While the sliders are being placed, a report from one of them must not reach TakeSliders,
    // which would read rows not yet updated back into values_.
    placing_ = true;
    // An upper limit below the lower one is raised to it, so a row with lower 1 and upper 0 gets
    // the range 1 to 1.
    for (int32_t i = 0; i < Rows(); ++i) {
        const auto k = static_cast<size_t>(i);
        if (CSliderView* s = sliders_[k].get())
            s->SetRange(Unsigned(lower_[k]), Unsigned(std::max(upper_[k], lower_[k])), Unsigned(values_[k]), true);
        if (CAbacusInput* n = numbers_[k].get()) n->SetValue(Unsigned(values_[k]));
    }
    placing_ = false;
}

// Reads all sliders instead of the one that moved: their ids are one apart and their button ids
// follow directly, so an id does not tell which slider it belongs to.
void CEditValueDlg::TakeSliders() {
    if (placing_ || !hasRecord_) return;
    for (int32_t i = 0; i < Rows(); ++i) {
        const auto k = static_cast<size_t>(i);
        if (CSliderView* s = sliders_[k].get()) {
            values_[k] = static_cast<int32_t>(s->Value());
            if (CAbacusInput* n = numbers_[k].get()) n->SetValue(s->Value());
        }
    }
}

void CEditValueDlg::EnterNumber(int32_t i) {
    CAbacusInput* n = Number(i);
    if (!n || !hasRecord_) return;
    const auto k = static_cast<size_t>(i);
    n->SetLimits(Unsigned(lower_[k]), Unsigned(values_[k]), Unsigned(std::max(upper_[k], lower_[k])));
    uint32_t out = 0;
    // A cancelled entry leaves the value as it was; an accepted one goes through RefreshRows so
    // that the slider follows.
    if (!n->RunEntry(out, DialogAllocator())) return;
    values_[k] = static_cast<int32_t>(out);
    RefreshRows();
}

void CEditValueDlg::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::RightClick)) {
        // No button is involved in a right click, so its sound is played here.
        PlayWidgetSound(kRightClickSound);
        OnCancel();
        return;
    }
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t c = n.id - record_.clientId;
        if (c == kValueDecideId) {
            OnDecide();
            return;
        }
        if (c == kValueBackId) {
            OnCancel();
            return;
        }
        // A slider reports with its own id, its end and step buttons with ids just above it.
        if (c >= kValueSliderId && c <= kValueSliderId + Rows() - 1 + CSliderView::kMaximumId) {
            TakeSliders();
            return;
        }
        if (c >= kValueNumberId && c < kValueNumberId + Rows()) {
            EnterNumber(c - kValueNumberId);
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CEditValueDlg::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    // The sprites are switched here by hand, and one whose surface was not made is skipped.
    for (CImageSprite* s : {&background_, &titleBar_, &line_})
        if (s->OwnSurface()) s->SetVisible(on);
}

void CEditValueDlg::AttachSprites() {
    AttachOwnSprites(background_, titleBar_, line_);
    CStrategyBaseCmdDialog2::AttachSprites();
}

bool CEditValueDlg::DetachSprites() {
    DetachOwnSprites(background_, titleBar_, line_);
    return CStrategyBaseCmdDialog2::DetachSprites();
}

void CEditValueDlg::ReleaseControls() {
    // The release is reached from DestroyStandardButtons, Run and the destructor; this test makes
    // the later calls harmless.
    if (!built_) return;
    built_ = false;
    ReleaseChildView(decide_);
    ReleaseChildView(back_);
    for (auto& n : numbers_) ReleaseChildView(n);
    for (auto& s : sliders_) ReleaseChildView(s);
    for (auto& c : captions_) ReleaseChildView(c);
    ReleaseChildView(title_);
    background_.ReleaseSurface();
    titleBar_.ReleaseSurface();
    line_.ReleaseSurface();
}

void CEditValueDlg::DestroyStandardButtons() {
    // The controls are children of the client view, so they go before the base class removes its
    // own part.
    ReleaseControls();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

// Releasing the controls does not touch values_, so the caller can read the values after the
// return; CDistrictEdit takes 1 as decided.
int32_t CEditValueDlg::Run(zngl::IMemoryAllocator* allocator) {
    Prepare(allocator);
    const int32_t result = DoModal(nullptr);
    Destroy();
    ReleaseControls();
    return result;
}

void CEditValueDlg::Prepare(zngl::IMemoryAllocator* allocator) {
    DialogCreateRecord record;
    // A null allocator falls back to the system allocator.
    record.allocator = allocator ? allocator : &zngl::SystemAllocator();
    record.reserved1 = record.allocator;
    record.id = kViewId;
    record.priority = kPriority;
    record.width = shape_.size.x;
    record.height = shape_.size.y;
    // With a client id of 0, the ids of the child controls equal their offsets.
    record.clientId = 0;
    record.screenId = -1;
    Setup(record);
    SetStyle(0);
}

// ---- the members ------------------------------------------------------------------------------

CCityEditCityDlg::CCityEditCityDlg(CGameData& db) : CEditValueDlg(kCityShape), db_(db) {}

void CCityEditCityDlg::SetRecord(const CCity* city) {
    // Comes before the SetRow calls, since on a built dialog they refresh at once and RefreshRows
    // does nothing without a record. With null the rows keep their old numbers and no longer
    // react.
    MarkRecord(city != nullptr);
    if (!city) return;
    SetRow(0, city->Get(CityField::troops));
    // Defence is edited as a percentage, not in raw points, and its upper limit comes from the
    // city itself.
    SetRow(1, CityDefencePercent(db_, *city), CityDefenceCapacityPercent(db_, *city));
    SetRow(2, city->Get(CityField::publicOrder));
}

CCityEditArmsDlg::CCityEditArmsDlg() : CEditValueDlg(kArmsShape) {}

void CCityEditArmsDlg::SetRecord(const CCity* city) {
    MarkRecord(city != nullptr);
    if (!city) return;
    SetRow(0, city->Get(CityField::rams));
    SetRow(1, city->Get(CityField::catapults));
}

CCityEditArmamentDlg::CCityEditArmamentDlg() : CEditValueDlg(kArmamentShape) {}

void CCityEditArmamentDlg::SetRecord(const CCity* city) {
    MarkRecord(city != nullptr);
    if (!city) return;
    for (int32_t i = 0; i < 5; ++i) SetRow(i, city->Get(*kArmamentFields[i]));
}

CDistrictEditDistrictDlg::CDistrictEditDistrictDlg() : CEditValueDlg(kDistrictShape) {}

void CDistrictEditDistrictDlg::SetRecord(const CDistrict* district) {
    MarkRecord(district != nullptr);
    if (!district) return;
    // Row 0 is gold and row 1 food, the order in which CDistrictEdit::EditDistrict reads them
    // back.
    SetRow(0, district->Get(DistrictField::gold));
    SetRow(1, district->Get(DistrictField::food));
}
