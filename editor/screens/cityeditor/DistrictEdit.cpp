/*
 * Edits the gold and food of the districts on a working copy of all their records and writes the
 * whole block back on apply. Selecting a district binds the embedded district_ to its working
 * record, and the change dialog writes into that record, while live_ points to the game's own
 * district and decides whether anything can be shown. The snapshot taken at binding is what later
 * tells whether the current record was changed. RunDistrictEdit runs the screen modally, and the
 * registration at the end ties it to its list kind.
 */
#include "editor/screens/cityeditor/DistrictEdit.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "details/MinimapView.h"
#include "editor/screens/cityeditor/EditValueDialogs.h"
#include "editor/screens/editorframe/EditorListRunner.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "ui/details/DistrictDetails.h"

namespace DF = DistrictField;

namespace {

using L = ValuePanelLayout;
constexpr L kWide{30, 220, 0, 0, 0, 0, 2};
constexpr L kShort{10, 40, 2, 70, 80, 0, 0};
constexpr L kCount{10, 40, 2, 70, 40, 1, 0};
constexpr L kNumber{10, 40, 2, 70, 80, 1, 0};
constexpr L kHeading{10, 400, 0, 0, 0, 0, kPanelAltBar};
constexpr L kMoney{10, 80, 2, 110, 120, 1, 0};

// The viceroy's name line, force, court rank, cities, serving officers, troops, wounded,
// the heading, gold and food.
constexpr DetailsPanelPlace kPlaces[] = {
    {{191, 9, 260, 36}, kWide, -1},     {{451, 9, 170, 36}, kShort, 3},   {{191, 64, 250, 36}, kShort, -1},
    {{191, 104, 130, 36}, kCount, 4},   {{191, 134, 130, 36}, kCount, 5}, {{331, 104, 170, 36}, kNumber, 7},
    {{331, 134, 170, 36}, kNumber, 8},  {{191, 189, 460, 36}, kHeading, -1}, {{191, 229, 250, 36}, kMoney, 9},
    {{191, 269, 250, 36}, kMoney, 14},
};
// Indexes into kPlaces. Both places have column -1 and get their text by hand, so a place inserted
// before them shifts these numbers.
constexpr int32_t kRankPanel = 2, kHeadingPanel = 7;
constexpr int32_t kNameColumn = 1, kReadingColumn = 2;
// Lengths in bytes, not characters: a double-byte Shift JIS character takes two, so 8 bytes are
// four of them.
constexpr size_t kNameBytes = 8, kReadingBytes = 24;
constexpr VxRect kChangeRect{531, 269, 120, 36};
constexpr VxRect kMinimapRect{797, 186, 206, 172};
constexpr int32_t kMinimapId = 0x1800;
constexpr const char* kPageCaptions[] = {SJ("基本")};
constexpr VxRect kColourRect{631, 18, 20, 20};
constexpr int32_t kColourSet = 85, kColourImage = 1096;

}  // namespace

CDistrictEdit::CDistrictEdit(CGameData& db) : db_(db) {}

// The qualified call names this class's own version, as virtual dispatch in a destructor would do
// anyway. It must run here, while the members it releases still exist.
CDistrictEdit::~CDistrictEdit() { CDistrictEdit::ReleaseWidgets(); }

void CDistrictEdit::Setup(const DialogCreateRecord& record) {
    work_.Take(db_.GetDistrictElement().Block(), CDistrict::kRecordBytes);
    CEditorFrame::Setup(record);
}

// A negative id is stopped before the cast, which would turn -1 into 4294967295. live_ is set
// before the binding because BindWorkingRecord gives up without it; in that case district_ stays
// bound to the record it had.
void CDistrictEdit::SelectDistrict(int32_t id) {
    live_ = id >= 0 ? db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)) : nullptr;
    if (live_ && !live_->IsValid()) live_ = nullptr;
    if (live_) BindWorkingRecord(id);
    currentId_ = id;
}

void CDistrictEdit::BindWorkingRecord(int32_t id) {
    // Must come before TakeSnapshot, which replaces both the snapshot id read here and the state
    // that CurrentRecordChanged compares with.
    NoteRecordSwitch(work_.SnapshotId(), id);
    // The working copy has records 0 to 39, so an id of 40 or more must not reach it.
    if (id < 0 || id >= kDistrictEditDistricts || !live_) return;
    work_.TakeSnapshot(id);
    district_.SetDatabase(&db_);
    district_.SetRecord(work_.Record(id));
    RebuildCityList();
}

// Membership is read from the live cities, which this editor does not change, and compared with
// the id in the working record. Clearing first keeps a second binding from adding the same cities
// twice.
void CDistrictEdit::RebuildCityList() {
    district_.ClearCities();
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity* city = db_.GetCityElement().GetCity(c);
        if (city && city->IsValid() && city->Get(CityField::district) == district_.Get(DF::id))
            district_.AddCity(static_cast<int32_t>(c));
    }
}

// Whole records go back, not just gold and food, so a change made to the live districts between
// Setup and Apply would be overwritten.
void CDistrictEdit::Apply() {
    SetChangedFlag(false);
    work_.CopyTo(db_.GetDistrictElement().Block());
    // Binding the same id again takes a new snapshot: the applied values become the base for the
    // next comparison, and the button is updated after that.
    if (live_) BindWorkingRecord(currentId_);
    UpdateApplyButton();
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDistrictEdit::CreateRenderer() {
    auto r = std::make_unique<CRenderDistrict>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CDistrictEdit::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, &GetCorpsColumn, a, IdBase(), pri + 2, parent);
    if (CParamView2* p = panels_.At(kRankPanel)) p->SetCaption(SJ("官爵"));
    if (CParamView2* p = panels_.At(kHeadingPanel)) p->SetCaption(SJ("軍団"));
    auto b = std::make_unique<CVexorStrButton>();
    // A control is kept when its creation succeeded; otherwise the pointer stays null, which is
    // why its users test it.
    if (b->Create(parent, IdBase() + kDistrictEditChangeButton, pri + 3, kChangeRect, a)) {
        StyleCommandButton(*b, SJ("変更"));
        change_ = std::move(b);
    }
    auto map = std::make_unique<CDIMinimapView>();
    map->SetDatabase(&db_);
    if (map->Create(kMinimapRect, a, IdBase() + kMinimapId, pri + 2, parent, false)) minimap_ = std::move(map);
    // The sprites are placed in absolute coordinates, so the client origin is added; the panels,
    // button and minimap take their rectangles unshifted.
    const VxPoint o = ClientOrigin();
    MakeImageSprite(colour_, a, {o.x + kColourRect.x, o.y + kColourRect.y, kColourRect.w, kColourRect.h}, pri + 3, parent,
                    kColourSet, kColourImage);
    const VxRect portrait{531, 54, 96, 122};
    if (portrait_.CreateSurface(a, {o.x + portrait.x, o.y + portrait.y}, pri + 1, {portrait.w, portrait.h}, parent, true))
        portrait_.SetOperator(kSpriteOpAlphaBlend);
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kPageCaptions);
    if (CVexorStrButton* t = Tab(0)) StyleTab(*t, kPageCaptions[0]);
    CreateList(kDetailsListRect, kDetailsRowRect, live_);
    // Set last, because ShowValues and ShowWidgets do nothing until the controls exist.
    built_ = true;
}

void CDistrictEdit::Open() {
    currentPage_ = 0;
    CEditorFrame::Open();
    Refresh();
}

void CDistrictEdit::Refresh() {
    ShowValues();
    UpdateApplyButton();
}

// Fills the column-bound panels from the working copy, then the parts no column covers: name line,
// court rank, minimap, force colour and portrait. Without a live district it returns early and
// leaves the widgets as they were.
void CDistrictEdit::ShowValues() {
    if (!live_ || !built_) return;
    panels_.FillValues(&district_);
    const CPerson* viceroy =
        district_.IsNone(DF::viceroy)
            ? nullptr
            : db_.GetPersonElement().GetPerson(static_cast<uint32_t>(district_.Get(DF::viceroy)));
    // From here null stands for both no viceroy and an invalid person, so name, rank and portrait
    // share one test.
    if (viceroy && !viceroy->IsValid()) viceroy = nullptr;
    if (CParamView2* p = panels_.At(0)) {
        const ColumnDescriptor* name = GetCorpsColumn(kNameColumn);
        const ColumnDescriptor* reading = GetCorpsColumn(kReadingColumn);
        p->SetCaption(DetailsNameLine(viceroy && name && name->text ? name->text(&district_) : "", kNameBytes,
                                      viceroy && reading && reading->text ? reading->text(&district_) : "",
                                      kReadingBytes)
                          .c_str());
    }
    if (CParamView2* p = panels_.At(kRankPanel)) {
        // The dash stays for a missing viceroy, a viceroy without a court rank and an invalid rank
        // record.
        const char* rankName = SJ("－");
        if (viceroy && !viceroy->IsNone(PersonField::courtRank)) {
            const CRank* rank = db_.GetRankElement().GetRank(static_cast<uint32_t>(viceroy->Get(PersonField::courtRank)));
            if (rank && rank->IsValid()) rankName = GetRecordName(*rank);
        }
        p->SetValueText(rankName);
    }
    if (minimap_) minimap_->SetHighlightDistrict(live_);
    const CForce* force = district_.IsNone(DF::force)
                              ? nullptr
                              : db_.GetForceElement().GetForce(static_cast<uint32_t>(district_.Get(DF::force)));
    tint_ = EditorForceTint(force && force->IsValid() ? force : nullptr);
    if (colour_.OwnSurface()) colour_.SetColour(tint_);
    // The flag is recomputed on each pass, so ShowWidgets hides the portrait of the previous
    // district when this one has none.
    hasPortrait_ = portrait_.OwnSurface() && viceroy && DrawDetailsPortrait(portrait_, db_, district_.Get(DF::viceroy));
    ShowWidgets();
}

void CDistrictEdit::ShowWidgets() {
    if (!built_) return;
    const bool shown = IsShown() && live_;
    for (int32_t i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, shown);
    if (change_) change_->SetVisible(shown);
    if (minimap_) minimap_->Show(shown);
    if (colour_.OwnSurface()) colour_.SetVisible(shown);
    if (portrait_.OwnSurface()) portrait_.SetVisible(shown && hasPortrait_);
    if (IsShown()) MarkCurrentTab();
}

void CDistrictEdit::EditDistrict() {
    CDistrictEditDistrictDlg d;
    d.SetRecord(&district_);
    // A result other than 1 leaves the working copy untouched. The clamp repeats the limits of the
    // dialog's rows, and the value indexes follow its row order, gold then food.
    if (d.Run(DialogAllocator()) == 1) {
        district_.Set(DF::gold, std::clamp(d.Value(0), 0, 10000000));
        district_.Set(DF::food, std::clamp(d.Value(1), 0, 10000000));
    }
    Refresh();
}

// Ids are compared relative to IdBase. The frame receives the event afterwards in every case,
// including clicks handled here.
void CDistrictEdit::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && live_) {
        const int32_t c = n.id - IdBase();
        if (c == kDetailsListId) {
            if (const auto* d = TakeClickedRecord<CDistrict>()) {
                const int32_t id = d->Get(DF::id);
                if (id >= 0 && id <= kEditorMaxRecordId) {
                    SelectDistrict(id);
                    ShowValues();
                }
            }
        } else if (c == kDistrictEditChangeButton) {
            EditDistrict();
        }
    }
    CEditorFrame::OnEvent(n);
}

void CDistrictEdit::SetVisible(bool on) {
    // The frame switches first, because ShowWidgets reads IsShown and then applies the narrower
    // conditions, such as hiding an empty portrait.
    CEditorFrame::SetVisible(on);
    ShowWidgets();
}

void CDistrictEdit::AttachSprites() {
    AttachOwnSprites(colour_, portrait_);
    CEditorFrame::AttachSprites();
}

bool CDistrictEdit::DetachSprites() {
    DetachOwnSprites(colour_, portrait_);
    return CEditorFrame::DetachSprites();
}

void CDistrictEdit::ReleaseWidgets() {
    // Cleared first so that a refresh arriving during the release does not touch controls that are
    // going away. The frame's own release comes last.
    built_ = false;
    ReleaseOwnedView(change_);
    ReleaseChildView(minimap_);
    colour_.ReleaseSurface();
    portrait_.ReleaseSurface();
    panels_.Release();
    CEditorFrame::ReleaseWidgets();
}

int32_t RunDistrictEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent,
                        int32_t districtId, bool editData, int32_t* back) {
    CDistrictEdit editor(db);
    const DetailsPanelResult r =
        RunDetailsPanel(editor, nullptr, kDistrictEditScreenId, rows, parent, [&](CDistrictEdit& e) {
            e.SelectDistrict(districtId);
            e.SetEditDataMode(editData);
            e.SetListContext(ctx);
            e.SetFlags(kViewPassUp, true);
        });
    if (back) *back = r.cancelled;
    return r.index;
}

namespace {

int32_t OpenDistrictEditor(const CDistrict& d, const ListDetailsArgs& a, int32_t* back) {
    // Without a list context the editor opens with edit-data mode off.
    return RunDistrictEdit(d.Db(), a.ctx, a.rows, a.owner, d.Get(DF::id), a.ctx && a.ctx->editDataMode, back);
}
// Declared before the registration, which takes its address; statics of one source file are
// destroyed in reverse order, so the runner outlives it.
CEditorListRunner<CDistrict> g_runner{&OpenDistrictEditor};
EditorRunnerRegistration g_registration{kDistrictEditListKind, &g_runner};

}  // namespace

void InstallDistrictEditor() { g_registration.Install(); }

void RemoveDistrictEditor() { g_registration.Remove(); }
