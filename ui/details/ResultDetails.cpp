/*
 * Shows one city's results in a modal panel: a frame with four header cells over a scrolling list
 * whose rows give a design's name, its level and an outcome sentence. OpenResultDetails sets the
 * city and runs the panel; BuildControls gathers the results once into an array and hands it to
 * the row renderer. Scroll line records carry just an index into that array, so the renderer looks
 * the result up when a line is drawn. The outcome is decoded from the result's raw words, turned
 * into a message request according to the design's category, and expanded to text.
 */
#include "ui/details/ResultDetails.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/House.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/ResultColumns.h"
#include "rules/core/MessageBuilders.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/inputs/ValuePanel.h"

namespace {

constexpr VxRect kFrameRect{48, 15, 912, 392};
constexpr int32_t kFrameSet = 70, kFrameFirst = 735, kFrameLast = 743;
constexpr int32_t kSeparatorSet = 73, kSeparatorFirst = 750, kSeparatorLast = 752;
// Relative to the frame, 8 wide, so each straddles a cell boundary: 48 + 87 = 135, and its middle,
// 139, is where the second header cell begins. Move these together with the cell and underline
// rectangles.
constexpr int32_t kSeparatorX[] = {87, 227, 357};
constexpr std::array<VxRect, kResultHeaderCells> kCellRects{
    VxRect{49, 16, 90, 30}, VxRect{139, 16, 140, 30}, VxRect{279, 16, 130, 30}, VxRect{409, 16, 550, 30}};
// Each is 10 less than the width of its header cell: 90 gives 80, 550 gives 540.
constexpr int32_t kCellCaptionWidth[] = {80, 130, 120, 540};
// In row coordinates: the header cells' x less 49, with the same widths, so the underlines line up
// with the columns above them.
constexpr std::array<VxRect, 4> kUnderlines{VxRect{0, 24, 90, 10}, VxRect{90, 24, 140, 10}, VxRect{230, 24, 130, 10},
                                            VxRect{360, 24, 550, 10}};
constexpr int32_t kUnderlineSet = 72, kUnderlineFirst = 747, kUnderlineLast = 749;
constexpr int32_t kRowTextSet = 97;
constexpr VxRect kListRect{48, 45, 928, 362};
constexpr int32_t kPriority = 0x59000;
constexpr VxPoint kDialogSize{1024, 422};
// The messages of the outcome by design category.
constexpr int32_t kOutcomeMessages[8] = {10538, 10539, 10541, 10542, 10543, 10545, 10546, 10540};
constexpr int32_t kItemDetail = 10;            // category 6: the first value names a treasure
constexpr int32_t kOutcomeTechnology = 12;     // categories 0-2 name this technology

// Words are 4 bytes each, so word 2 is bytes 8 to 11 of the record. The copy avoids reading an
// integer through a byte pointer of unknown alignment.
int32_t ReadWord(const CResult& r, int word) {
    int32_t v = 0;
    std::memcpy(&v, r.Record() + 4 * word, sizeof v);
    return v;
}

// A missing column or one without a text function gives an empty string, which keeps the "%s"
// callers from receiving a null for it.
const char* ColumnText(int32_t column, const CResult* r) {
    const ColumnDescriptor* c = GetResultColumn(column);
    return c && c->text ? c->text(r) : "";
}


}  // namespace

// The detail is a signed 5-bit field in bits 12 to 16 of word 1, ranging from -16 to 15. A stored
// 10 stays 10; a stored 30 has its top bit set and becomes 30 - 32 = -2.
int32_t ResultDetail(const CResult& r) {
    const int32_t bits = (ReadWord(r, 1) >> 12) & 0x1F;
    return bits & 0x10 ? bits - 0x20 : bits;
}

int32_t ResultValue(const CResult& r, int which) { return ReadWord(r, which == 0 ? 2 : 3); }

// Packs the matching results at the front of the output in slot order and returns their count; the
// remaining entries stay null. An unknown or negative city gives 0. Each city owns a block of
// kResultRows consecutive results, so slot s of city 3 is result 3 * kResultRows + s.
int32_t CollectCityResults(CGameData& db, int32_t cityId, std::span<const CResult*, kResultRows> out) {
    std::fill(out.begin(), out.end(), nullptr);
    const CCity* city = cityId >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    if (!city) return 0;
    // The slot count has room for more than the 12 slots a city has: never past them.
    const int32_t slots = std::min<int32_t>(city->Get(CityField::facilitySlotCount), kResultRows);
    const int32_t district = city->Get(CityField::district);
    int32_t n = 0;
    for (int32_t s = 0; s < slots; ++s) {
        const CResult* r = db.GetResultElement().GetResult(static_cast<uint32_t>(cityId * kResultRows + s));
        if (!r || r->Get(ResultField::resultDesignId) == kResultNoDesign) continue;
        // A result recorded under a district other than the city's present one is left out.
        if (r->IsNone(ResultField::resultDesignId) || r->Get(ResultField::districtId) != district) continue;
        out[static_cast<size_t>(n++)] = r;
    }
    return n;
}

// Returns false, with the request untouched, when the design is missing or its category lies
// outside 0 to 7, the range of the message table. What the two values mean depends on the
// category, so the same number may be a plain quantity or a record index.
bool BuildResultOutcome(CGameData& db, const CResult& r, RuleRequest& request) {
    const int32_t designId = r.Get(ResultField::resultDesignId);
    const CHouseDesign* design =
        designId >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(designId)) : nullptr;
    if (!design) return false;
    const int32_t category = design->Get(HouseDesignField::houseKind);
    if (category < 0 || category > 7) return false;
    const int32_t d = ResultDetail(r), a = ResultValue(r, 0), b = ResultValue(r, 1);
    const int32_t message = kOutcomeMessages[category];
    switch (category) {
        case 0:
        case 1:
        case 2: BuildObjectMessage(request, message, TechnologyRecord(kOutcomeTechnology), d, a, b); break;
        case 4:
            // Here the first value names a plan and the second a city; just the detail goes in as
            // a number.
            BuildMessageWithNumbers(request, message, d, 0, 0);
            SetTagObject(request, CityRecord(b), 0);
            SetTagObject(request, PlanRecord(a), 0);
            break;
        case 5: BuildObjectMessage(request, message, TechnologyRecord(a), d, b, 0); break;
        case 6:
            // The detail decides what the first value indexes: with 10 it is a treasure and the
            // officer place stays empty, with anything else it is an officer and the treasure
            // place stays empty.
            if (d == kItemDetail) BuildObjectPairMessage(request, kNoRecord, ItemRecord(a), d, a);
            else BuildObjectPairMessage(request, OfficerRecord(a), kNoRecord, d, a);
            break;
        default: BuildMessageWithNumbers(request, message, d, a, b); break;  // 3 and 7
    }
    return true;
}

// ---- the renderer ----------------------------------------------------------------------

bool CRenderResult::CreateResultRowBackground(zngl::IMemoryAllocator* allocator) {
    // Dropping the earlier background first lets this be called again without leaking the surface
    // or holding the image set twice.
    ReleaseResultRowBackground();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    CVexorSurface* s = NewSurface(allocator_);
    if (!s) return false;
    if (!s->Create(kResultRowSize.x, kResultRowSize.y, allocator_)) {
        DeleteSurface(s);
        return false;
    }
    background_ = s;
    LoadImageSet(kUnderlineSet);
    for (const VxRect& r : kUnderlines) {
        CVexorSurface* holder = s;
        BuildFramedSurface(kUnderlineFirst, kUnderlineLast, &holder, r, FrameLayout::Horizontal, allocator_);
    }
    ReleaseImageSet(kUnderlineSet);
    MarkSurfaceWritten(*s);
    LoadImageSet(kRowTextSet);
    // This set stays loaded after the call, unlike the underline set; the flag makes the release
    // happen once per load, and not at all if surface creation failed earlier.
    holdsSet_ = true;
    return true;
}

void CRenderResult::ReleaseResultRowBackground() {
    if (background_) DeleteSurface(background_);
    background_ = nullptr;
    if (holdsSet_) ReleaseImageSet(kRowTextSet);
    holdsSet_ = false;
}

void CRenderResult::DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) {
    const int32_t i = line.record.words[0];
    // The list has kResultRows lines but may have fewer results bound, so an index past the end is
    // normal and draws a blank line.
    DrawRow(sprite, i >= 0 && static_cast<size_t>(i) < rows_.size() ? rows_[static_cast<size_t>(i)] : nullptr);
}

void CRenderResult::DrawEmptyRow(CImageSprite& sprite) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    // Without a background surface the row is merely cleared, so text can still be drawn on it.
    if (background_)
        s->Blit(background_, {0, 0, background_->width, background_->height},
                {0, 0, background_->width, background_->height}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    MarkSurfaceWritten(*s);
}

void CRenderResult::DrawRow(CImageSprite& sprite, const CResult* result) {
    // Cleared before any early return, so a blank row or one without an outcome never keeps the
    // previous row's sentence.
    lastOutcome_.clear();
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    // A line without a result is wiped completely, underlines included, unlike DrawEmptyRow.
    if (!result) {
        s->Clear();
        MarkSurfaceWritten(*s);
        return;
    }
    DrawEmptyRow(sprite);
    const int32_t designId = result->Get(ResultField::resultDesignId);
    const CHouseDesign* design =
        designId >= 0 ? db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(designId)) : nullptr;
    if (!design) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    // Text goes through "%s" so that a percent sign in it is not taken as a format. The x values
    // follow the columns: 45 is the middle of the first (0 to 90), 295 the middle of the third
    // (230 to 360).
    area.DrawAlignedText(45, 5, 2, "%s", ColumnText(0, result));
    area.DrawAlignedText(145, 5, 2, "%s", std::string(design->GetText(HouseDesignField::name)).c_str());
    area.DrawAlignedText(175, 5, 0, "Lv%d", static_cast<int>(design->Get(HouseDesignField::level)));
    area.DrawAlignedText(295, 5, 2, "%s", ColumnText(2, result));
    RuleRequest request;
    if (BuildResultOutcome(db_, *result, request)) {
        lastOutcome_ = RuleRequestText(db_, request);
        if (!lastOutcome_.empty()) area.DrawAlignedText(385, 5, 0, "%s", lastOutcome_.c_str());
    }
    MarkSurfaceWritten(*s);
}

// ---- the panel -------------------------------------------------------------------------

CDetailsInfoResult::CDetailsInfoResult(CGameData& db) : db_(db) {
    SetStyle(kDialogCancel);
    SetKinds(-1, 1, 0);
}

CDetailsInfoResult::~CDetailsInfoResult() { ReleaseWidgets(); }

// Must be set before the controls are built: BuildControls reads the city once, and a later change
// does not refill the rows.
void CDetailsInfoResult::SetResultCity(int32_t id) { cityId_ = id; }

CParamView2* CDetailsInfoResult::HeaderCell(int i) const {
    return i >= 0 && i < kResultHeaderCells ? cells_[static_cast<size_t>(i)].get() : nullptr;
}

void CDetailsInfoResult::BuildControls() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    CView* parent = Client() ? Client() : static_cast<CView*>(this);
    const VxPoint o = parent->GetAbsolutePosition();
    const int32_t pri = record_.priority;
    // The frame with its three column separators.
    if (MakeFramedSprite(frame_, a, {o.x + kFrameRect.x, o.y + kFrameRect.y}, pri + 1, {kFrameRect.w, kFrameRect.h},
                         parent, kFrameSet, kFrameFirst, kFrameLast)) {
        CVexorSurface* holder = frame_.OwnSurface();
        LoadImageSet(kSeparatorSet);
        for (int32_t x : kSeparatorX) {
            holder = frame_.OwnSurface();
            BuildFramedSurface(kSeparatorFirst, kSeparatorLast, &holder, {x, 1, 8, 390}, FrameLayout::Auto, a);
        }
        ReleaseImageSet(kSeparatorSet);
        MarkSurfaceWritten(*frame_.OwnSurface());
    }
    for (int i = 0; i < kResultHeaderCells; ++i) {
        auto cell = std::make_unique<CParamView2>();
        const ValuePanelLayout layout{5, kCellCaptionWidth[i], 2, 0, 0, 0, kPanelThreeSlice};
        // A cell that cannot be created is dropped and its place stays null, which HeaderCell
        // passes on to its caller.
        if (!cell->Create(a, kCellRects[static_cast<size_t>(i)], record_.clientId + i + 1, pri + 2, layout, parent)) continue;
        cell->SetCaptionFromObject(GetResultColumn(i));
        cells_[static_cast<size_t>(i)] = std::move(cell);
    }
    rowCount_ = CollectCityResults(db_, cityId_, rows_);
    renderer_ = std::make_unique<CRenderResult>(db_);
    renderer_->CreateResultRowBackground(a);
    renderer_->BindRows({rows_.data(), static_cast<size_t>(rowCount_)});
    std::vector<ScrollLineRecord> records(kResultRows);
    // Line i simply points at result i.
    for (int32_t i = 0; i < kResultRows; ++i) records[static_cast<size_t>(i)].words[0] = i;
    ScrollViewSetup setup;
    setup.lineCount = kResultRows;
    setup.lineWidth = kResultRowSize.x;
    setup.lineHeight = kResultRowSize.y;
    setup.records = records.data();
    auto view = std::make_unique<CScrollView>();
    if (view->Create(a, record_.clientId + 0x1000, pri + 2, renderer_.get(), parent, kListRect, setup, 0)) {
        list_ = std::move(view);
        list_->Redraw(true);
    }
}

void CDetailsInfoResult::AttachSprites() {
    if (frame_.OwnSurface()) frame_.AddToCurrentScreen();
    CStrategyBaseCmdDialog2::AttachSprites();
}

bool CDetailsInfoResult::DetachSprites() {
    frame_.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

void CDetailsInfoResult::ReleaseWidgets() {
    frame_.ReleaseSurface();
    for (auto& c : cells_) ReleaseOwnedView(c);
    // The list was created with a raw pointer to the renderer, so it has to go before the renderer
    // does.
    ReleaseOwnedView(list_);
    renderer_.reset();
}

void OpenResultDetails(zngl::IMemoryAllocator* allocator, CView* window, int32_t city, CGameData& db) {
    CDetailsInfoResult panel(db);
    DialogCreateRecord r;
    r.allocator = allocator ? allocator : &zngl::SystemAllocator();
    r.priority = kPriority;
    r.width = kDialogSize.x;
    r.height = kDialogSize.y;
    r.clientId = 0x10000;
    r.screenId = kResultScreenId;
    panel.Setup(r);
    panel.SetResultCity(city);
    panel.DoModal(window);
    if (panel.IsOpen()) panel.Close();
    // The destructor calls this again when the panel goes out of scope, so ReleaseWidgets must
    // stay harmless when repeated.
    panel.ReleaseWidgets();
    panel.Destroy();
}
