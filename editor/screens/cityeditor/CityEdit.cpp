/*
 * Lets the player edit cities on a working copy of the whole city block, shown on three pages
 * under a common header. Selecting a city binds city_ to its record in that copy; the value
 * dialogs and the technology list write through city_, and Apply copies the block back over the
 * live cities. What is on show follows from two steps: ShowValues fills the widgets and sets the
 * flags, then SetPageVisibility combines these flags with the current page. RunCityEdit frames the
 * session: it notes which technologies are in effect beforehand and settles the gained and lost
 * effects once the editor is gone.
 */
#include "editor/screens/cityeditor/CityEdit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "details/MinimapView.h"
#include "editor/screens/cityeditor/EditValueDialogs.h"
#include "editor/screens/editorframe/EditorListRunner.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "lists/columns/CityColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerStatus.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/details/CityDetails.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/Balloon.h"

namespace CF = CityField;

namespace {

using L = ValuePanelLayout;
// One bit for each page, at the position of the page index, so that pages >> page & 1 tests it:
// the equipment page is index 1, and 2 >> 1 & 1 gives 1. A place marked kAll belongs to the header
// and stays while the pages change.
constexpr uint32_t kBasic = 1u, kEquipment = 2u, kTechnology = 4u, kAll = 7u;
constexpr L kName{10, 120, 0, 0, 0, 0, 2};
constexpr L kShort{10, 40, 2, 70, 80, 0, 0};
constexpr L kCount{10, 40, 2, 70, 70, 1, 0};
constexpr L kHeading{10, 560, 0, 0, 0, 0, kPanelAltBar};
constexpr L kValue{10, 60, 2, 90, 120, 1, 0};
constexpr L kStock{8, 56, 2, 80, 112, 1, 0};

// Header, the basic page, the equipment page, the technology page's heading.
constexpr std::array<DetailsPanelPlace, 28> kPlaces{{
    {{191, 9, 140, 36}, kName, 0, kAll},
    {{331, 9, 170, 36}, kShort, 3, kAll},
    // basic page: force, corps, region; serving, free, captive; the heading; troops,
    // defence, public order
    {{191, 64, 170, 36}, kShort, 2, kBasic},
    {{191, 94, 170, 36}, kShort, 4, kBasic},
    {{191, 124, 170, 36}, kShort, 25, kBasic},
    {{371, 64, 160, 36}, kCount, 5, kBasic},
    {{371, 94, 160, 36}, kCount, 8, kBasic},
    {{371, 124, 160, 36}, kCount, 7, kBasic},
    {{191, 179, 590, 36}, kHeading, -1, kBasic},
    {{191, 219, 220, 36}, kValue, 11, kBasic},
    {{191, 259, 220, 36}, kValue, 33, kBasic},
    {{191, 299, 220, 36}, kValue, 70, kBasic},
    // equipment page: the same six, the heading "兵器", rams, catapults, the heading
    // "兵装", the five stocks
    {{191, 64, 170, 36}, kShort, 2, kEquipment},
    {{191, 94, 170, 36}, kShort, 4, kEquipment},
    {{191, 124, 170, 36}, kShort, 25, kEquipment},
    {{371, 64, 160, 36}, kCount, 5, kEquipment},
    {{371, 94, 160, 36}, kCount, 8, kEquipment},
    {{371, 124, 160, 36}, kCount, 7, kEquipment},
    {{191, 169, 590, 36}, kHeading, -1, kEquipment},
    {{191, 205, 220, 36}, kValue, 13, kEquipment},
    {{411, 205, 220, 36}, kValue, 14, kEquipment},
    {{191, 245, 590, 36}, kHeading, -1, kEquipment},
    {{191, 285, 200, 36}, kStock, 65, kEquipment},
    {{391, 285, 200, 36}, kStock, 66, kEquipment},
    {{591, 285, 200, 36}, kStock, 67, kEquipment},
    {{191, 321, 200, 36}, kStock, 68, kEquipment},
    {{391, 321, 200, 36}, kStock, 69, kEquipment},
    // technology page: the heading over the technology marks
    {{191, 64, 640, 36}, kHeading, -1, kTechnology},
}};
// Indexes into kPlaces of the rows with column -1, whose captions BuildControls sets by hand.
// Adding or removing a place before one of them shifts these numbers.
constexpr int32_t kCityHeading = 8, kArmsHeading = 18, kArmamentHeading = 21, kTechnologyHeading = 27;
constexpr size_t kNameBytes = 4, kSecondNameBytes = 6;
constexpr int32_t kNameColumn = 0;
// The change buttons: the basic page's, the equipment page's two.
constexpr std::array<VxRect, 4> kChangeRects{VxRect{661, 299, 120, 36}, VxRect{661, 169, 120, 36},
                                             VxRect{661, 245, 120, 36}, VxRect{711, 224, 120, 36}};
// Runs parallel to kChangeRects and kChangePages: entry i of all three describes the same button,
// so they must be kept in one order.
constexpr std::array<int32_t, 4> kChangeIds{kCityEditCityButton, kCityEditArmsButton, kCityEditArmamentButton,
                                            kCityEditTechnologyButton};
constexpr std::array<uint32_t, 4> kChangePages{kBasic, kEquipment, kEquipment, kTechnology};
// Technology ids run from 0 to 36, which is the range the clamps below use.
constexpr int32_t kCityTechKinds = 37;
// The number of technology slots in a city record.
constexpr int32_t kTechEntries = 12;
constexpr int32_t kTechListPriority = 0x58000;
constexpr VxRect kMinimapRect{797, 186, 206, 172};
constexpr std::array<VxRect, 4> kMarkRects{VxRect{511, 14, 88, 28}, VxRect{601, 14, 48, 28}, VxRect{651, 14, 48, 28},
                                           VxRect{701, 14, 48, 28}};
constexpr std::array<char, 4> kMarkKinds{34, 36, 35, 37};
// The four header marks take this id and the three after it, which keeps them below the technology
// marks starting at 0x1820.
constexpr int32_t kMarkId = 0x1810;
// The technology marks, three to a row under the heading: a listed technology's name on the
// marker of a held entry, the placeholder on the marker of an empty one.
constexpr VxRect TechnologyMarkRect(int32_t k) { return {191 + 190 * (k % 3), 110 + 36 * (k / 3), 180, 28}; }
constexpr int32_t kTechnologyMarkId = 0x1820;
constexpr char kListedTechnology = 38, kEmptyTechnology = 42;
constexpr const char* kEmptyTechnologyText = SJ("－");
// The title plate over the list and its label.
constexpr VxRect kTitlePlateRect{0, 10, 162, 32};
constexpr VxRect kTitleLabelRect{42, 16, 80, 20};
constexpr int32_t kTypeColumn = 10;
// The governor's portrait on the basic and equipment pages.
constexpr VxRect kPortraitRect{551, 44, 96, 122};
// The force-colour mark (image 1096 of set 85), tinted with the holding force's colour.
constexpr VxRect kColourRect{761, 18, 20, 20};
constexpr int32_t kColourSet = 85, kColourImage = 1096;
// The mark of the player's own officer staying in the city (image 1086 of set 85).
constexpr VxRect kOfficerMarkRect{791, 13, 48, 28};
constexpr int32_t kOfficerMarkImage = 1086;
constexpr int32_t kMinimapId = 0x1800;
// The part of the window that changes with the page. DrawPageInto subtracts its corner to turn
// window coordinates into coordinates on the page surface.
constexpr VxRect kPageArea{172, 0, 852, 362};
constexpr const char* kPageCaptions[kCityEditPages] = {SJ("基本"), SJ("兵装"), SJ("技術")};

// The defence works: (kind, field, count) of each set.
struct DefenceWork {
    // Selects the maximum in WorkCapacity.
    int32_t kind;
    const FieldSpec* field;
};
// Set A goes with battlefieldA and set B with battlefieldB; SpreadCityDefence picks the table by
// the same index as the battlefield field.
constexpr DefenceWork kWorksA[] = {{0, &CF::gateDefenceA}, {1, &CF::passDefenceA}, {2, &CF::keepDefenceA},
                                   {3, &CF::postDefenceA}};
constexpr DefenceWork kWorksB[] = {{0, &CF::gateDefenceB}, {1, &CF::passDefenceB}, {2, &CF::keepDefenceB},
                                   {3, &CF::postDefenceB}};
// The battlefield value at which SpreadCityDefence leaves out the whole set of works.
constexpr int32_t kNoBattlefield = 255;

int32_t WorkCapacity(CGameData& db, const CCity& city, int32_t kind) {
    switch (kind) {
        case 0: return CityGateMaximum(db, city);
        case 1: return CityPassMaximum(db, city);
        case 2: return CityKeepMaximum(db, city);
        default: return CityPostMaximum(db, city);
    }
}

}  // namespace

// Turns a slot value of the city record into the value stored in a technology entity: -1 (empty)
// becomes 255, and other values are held within 0-36, so 40 becomes 36.
int32_t CityTechEntityValue(int32_t entry) {
    if (entry == -1) return 255;
    return std::clamp(entry, 0, 36);
}

// Packs the selected rows into the slots from the front, in row order. With the ids 3, 9 and 20
// selected, slots 0 to 2 take them and slots 3 to 11 become -1, wherever the ids stood before.
// Selected rows beyond the twelfth are dropped.
void WriteCityTechChoice(CCity& city, std::span<const ListItem> rows) {
    int32_t slot = 0;
    for (const ListItem& row : rows) {
        if (!row.selected || !row.record || slot >= kTechEntries) continue;
        const int32_t id = static_cast<const CCityTech*>(row.record)->GetFirstByte();
        city.Set(CF::cityTechs, id < 0 ? -1 : std::clamp(id, 0, 36), slot++);  // -1: the slot left empty
    }
    // Clears the remaining slots; otherwise technologies from the earlier, longer choice would
    // stay in the record.
    for (; slot < kTechEntries; ++slot) city.Set(CF::cityTechs, -1, slot);
}

// Turns one defence figure into a percentage of the city's maximum and sets each standing work to
// that share of its own maximum. For a value of 150 with a maximum of 200 the share is 75 percent,
// and a work with a capacity of 3333 gets 2499, as the division rounds down. A city whose maximum
// is 0 or less is left as it is, which also avoids a division by zero.
void SpreadCityDefence(CGameData& db, CCity& city, int32_t value) {
    const int32_t maximum = CityDefenceCapacityPercent(db, city);
    if (maximum <= 0) return;
    // The product is formed in 64 bits so that a large value cannot overflow, and a negative value
    // counts as 0 percent. A share above 100 is possible here; the minimum with cap below limits
    // it.
    const uint32_t percent = static_cast<uint32_t>(std::max<int64_t>(static_cast<int64_t>(value) * 100 / maximum, 0));
    for (int set = 0; set < 2; ++set) {
        if (city.Get(set == 0 ? CF::battlefieldA : CF::battlefieldB) == kNoBattlefield) continue;
        for (const DefenceWork& w : set == 0 ? kWorksA : kWorksB) {
            const int32_t cap = std::max(WorkCapacity(db, city, w.kind), 0);
            for (int i = 0; i < w.field->count; ++i) {
                // Works at 0 or less are not standing and are not raised by the spread.
                if (city.Get(*w.field, i) <= 0) continue;
                const int32_t spread = static_cast<int32_t>(static_cast<uint32_t>(cap) * percent / 100u);
                // A standing work keeps at least 1 even at 0 percent; at 0 the next spread would
                // skip it. The capacity has the last word, so a work whose capacity is 0 ends at
                // 0.
                city.Set(*w.field, std::min(std::max(spread, 1), cap), i);
            }
        }
    }
}

// ---- the editor -------------------------------------------------------------------------------

CCityEdit::CCityEdit(CGameData& db) : db_(db) {}

// Has to happen here: once the base destructor runs, a virtual call no longer reaches this class's
// override, and its widgets are gone as members.
CCityEdit::~CCityEdit() { CCityEdit::ReleaseWidgets(); }

void CCityEdit::Setup(const DialogCreateRecord& record) {
    // Copies the live city block; from here on edits stay in the copy until Apply.
    work_.Take(db_.GetCityElement().Block(), CCity::kRecordBytes);
    CEditorFrame::Setup(record);
}

// An id below 0 or an invalid city leaves live_ null. ShowValues, DrawPageInto and the click
// handling then do nothing, while city_ stays bound to the record it had, so live_ is the one to
// test.
void CCityEdit::SelectCity(int32_t id) {
    live_ = id >= 0 ? db_.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
    if (live_ && !live_->IsValid()) live_ = nullptr;
    if (live_) BindWorkingRecord(id);
    currentId_ = id;
}

void CCityEdit::BindWorkingRecord(int32_t id) {
    // Comes before TakeSnapshot because it is given the id of the snapshot held so far, together
    // with the new one.
    NoteRecordSwitch(work_.SnapshotId(), id);
    if (id < 0 || id >= kCityEditCities || !live_) return;
    work_.TakeSnapshot(id);
    city_.SetDatabase(&db_);
    // city_ now works directly on the record inside work_, so its setters change the working copy
    // and not the live city. The two calls below read city_ and therefore need this binding first.
    city_.SetRecord(work_.Record(id));
    RebuildPersonLists();
    SetTechnologyEntities();
}

// Brings the technology entities in line with the slots of the bound record. These entities belong
// to the database and not to the working copy, so they are written at once, whenever a city is
// bound.
void CCityEdit::SetTechnologyEntities() {
    CCityTechEntityElement& entities = db_.GetCityTechEntityElement();
    for (int32_t slot = 0; slot < kTechEntries; ++slot) {
        CCityTechEntity* e = entities.GetCityTechEntity(static_cast<uint32_t>(CityFacilitySlotIndex(city_, slot)));
        if (!e || !e->Record()) continue;
        e->Set(CityTechEntityField::techId, CityTechEntityValue(city_.Get(CF::cityTechs, slot)));
    }
}

// Rebuilds the officer lists of city_ from the live persons of the same city. The tests are tried
// in order and the first match wins, so an officer is in one list at most; one that matches none
// of the four is left out.
void CCityEdit::RebuildPersonLists() {
    // Without this a second binding would add to the lists of the city shown before.
    city_.ClearOfficerLists();
    CPersonElement& persons = db_.GetPersonElement();
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson* p = persons.GetPerson(id);
        if (!p || !p->IsValid() || p->GetCityId() != city_.GetId()) continue;
        const int32_t officer = static_cast<int32_t>(id);
        if (p->IsFree()) city_.AddOfficerToList(CityOfficerList::Free, officer);
        else if (p->IsUndiscovered()) city_.AddOfficerToList(CityOfficerList::Undiscovered, officer);
        else if (p->IsPrisoner()) city_.AddOfficerToList(CityOfficerList::Prisoners, officer);
        else if (p->IsServing()) city_.AddOfficerToList(CityOfficerList::Serving, officer);
    }
}

void CCityEdit::Apply() {
    SetChangedFlag(false);
    // The whole block goes back to the live cities, not just the record on show. Binding the city
    // again then takes a new snapshot from the applied values and rebuilds what depends on the
    // record.
    work_.CopyTo(db_.GetCityElement().Block());
    if (live_) BindWorkingRecord(currentId_);
    UpdateApplyButton();
}

std::unique_ptr<CRenderScrollSpriteDIBase> CCityEdit::CreateRenderer() {
    auto r = std::make_unique<CRenderCity>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CCityEdit::CreatePageSurface() { MakePageSurface(kPageArea, record_.priority + 2); }

// Creates the widgets of all pages at once; changing the page only shows and hides them. A widget
// whose creation fails is not stored, which is why the other methods test each pointer or surface
// before using it.
void CCityEdit::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const int32_t pri = record_.priority;
    CreatePageSurface();
    panels_.Create(kPlaces, &GetCityColumn, a, IdBase(), pri + 2, parent);
    const std::pair<int32_t, const char*> headings[] = {
        {kCityHeading, SJ("都市")}, {kArmsHeading, SJ("兵器")}, {kArmamentHeading, SJ("兵装")},
        {kTechnologyHeading, SJ("技術")}};
    for (auto [i, caption] : headings)
        if (CParamView2* p = panels_.At(i)) p->SetCaption(caption);
    for (size_t i = 0; i < changeButtons_.size(); ++i) {
        auto b = std::make_unique<CVexorStrButton>();
        if (!b->Create(parent, IdBase() + kChangeIds[i], pri + 3, kChangeRects[i], a)) continue;
        StyleCommandButton(*b, SJ("変更"));
        changeButtons_[i] = std::move(b);
    }
    auto map = std::make_unique<CDIMinimapView>();
    map->SetDatabase(&db_);
    if (map->Create(kMinimapRect, a, IdBase() + kMinimapId, pri + 2, parent, false)) minimap_ = std::move(map);
    for (size_t i = 0; i < marks_.size(); ++i) {
        auto m = std::make_unique<CMarkerView>();
        if (m->Create(kMarkRects[i], a, IdBase() + kMarkId + static_cast<int32_t>(i), pri + 2, kMarkKinds[i], parent))
            marks_[i] = std::move(m);
    }
    for (size_t k = 0; k < techMarks_.size(); ++k) {
        auto m = std::make_unique<CMarkerView>();
        const int32_t slot = static_cast<int32_t>(k);
        if (m->Create(TechnologyMarkRect(slot), a, IdBase() + kTechnologyMarkId + slot, pri + 3, kEmptyTechnology, parent))
            techMarks_[k] = std::move(m);
    }
    // The sprites below are placed with the client origin added, while the child views above take
    // their rectangles relative to the parent.
    const VxPoint o = ClientOrigin();
    if (portrait_.CreateSurface(a, {o.x + kPortraitRect.x, o.y + kPortraitRect.y}, pri + 1,
                                {kPortraitRect.w, kPortraitRect.h}, parent, true))
        portrait_.SetOperator(kSpriteOpAlphaBlend);
    MakeImageSprite(colour_, a, {o.x + kColourRect.x, o.y + kColourRect.y, kColourRect.w, kColourRect.h}, pri + 3, parent,
                    kColourSet, kColourImage);
    MakeImageSprite(officerMark_, a,
                    {o.x + kOfficerMarkRect.x, o.y + kOfficerMarkRect.y, kOfficerMarkRect.w, kOfficerMarkRect.h},
                    pri + 3, parent, kColourSet, kOfficerMarkImage);
    MakeTitlePlate(titlePlate_, a, {o.x + kTitlePlateRect.x, o.y + kTitlePlateRect.y}, pri + 3,
                   {kTitlePlateRect.w, kTitlePlateRect.h}, parent);
    MakeTitleLabel(title_, a, {o.x + kTitleLabelRect.x, o.y + kTitleLabelRect.y, kTitleLabelRect.w, kTitleLabelRect.h},
                   pri + 4, parent, SJ("都市"));
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kPageCaptions);
    for (int32_t i = 0; i < kCityEditPages; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kPageCaptions[i]);
    CreateSideBars();
    CreateList(kDetailsListRect, kDetailsRowRect, live_);
    // Set last: until then ShowValues and SetPageVisibility return at once, so calls arriving
    // during the construction do not touch half-built widgets.
    built_ = true;
}

void CCityEdit::Open() {
    // The page index is used as a shift count in the page tests, so a value outside the pages must
    // not get past this point.
    if (currentPage_ < 0 || currentPage_ >= kCityEditPages) currentPage_ = 0;
    CEditorFrame::Open();
    Refresh();
}

// The page is needed because one column can stand on several pages: column 5 is panel 5 on page 0
// and panel 15 on page 1. Returns null when the page does not show the column.
CParamView2* CCityEdit::ColumnPanel(int32_t column, int32_t page) const {
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        if (place && place->column == column && (place->pages >> page & 1u)) return panels_.At(i);
    }
    return nullptr;
}

void CCityEdit::Refresh() {
    ShowValues();
    UpdateApplyButton();
}

// Fills all pages, not only the current one, from the working record. The visibility flags it sets
// are read by SetPageVisibility, which is why that call comes last.
void CCityEdit::ShowValues() {
    if (!live_ || !built_) return;
    panels_.FillValues(&city_);
    // Replaces the caption of the first header panel with a line made of the name and the reading,
    // so it has to follow FillValues.
    if (CParamView2* p = panels_.At(0)) {
        const ColumnDescriptor* name = GetCityColumn(kNameColumn);
        const std::string second(city_.GetText(CF::reading));
        p->SetCaption(DetailsNameLine(name && name->text ? name->text(&city_) : "", kNameBytes, second.c_str(),
                                      kSecondNameBytes)
                          .c_str());
    }
    for (int32_t slot = 0; slot < kCityEditTechnologySlots; ++slot) {
        CMarkerView* m = techMarks_[static_cast<size_t>(slot)].get();
        if (!m) continue;
        const int32_t id = city_.Get(CF::cityTechs, slot);
        // The slot is tested for being empty before its id is looked up; a slot with an unknown or
        // invalid technology is shown like an empty one.
        const CCityTech* t =
            city_.IsNone(CF::cityTechs, slot) ? nullptr : db_.GetCityTechElement().GetCityTech(static_cast<uint32_t>(id));
        const bool listed = t && t->IsValid();
        m->SetMarkGlyph(listed ? kListedTechnology : kEmptyTechnology);
        // The temporary string lives until SetText has returned, so the pointer stays good for the
        // call.
        m->SetText(listed ? std::string(t->GetName()).c_str() : kEmptyTechnologyText);
    }
    if (minimap_) minimap_->SetHighlightCity(live_);
    const ColumnDescriptor* type = GetCityColumn(kTypeColumn);
    // The order is that of marks_, kMarkRects and the texts below: city type, province seat, front
    // line, cut off. The first is shown for any city. The cut-off state is asked of the live city,
    // the others of the working record.
    markShown_ = {true, city_.Get(CF::isProvinceSeat) != 0, CityHasHostileNeighbour(db_, city_),
                  live_->IsCutOff() != 0};
    const char* texts[] = {type && type->text ? type->text(&city_) : "", SJ("州都"), SJ("前線"), SJ("分断")};
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i] && markShown_[i]) marks_[i]->SetText(texts[i]);
    const int32_t force = CityForceId(db_, city_);
    tint_ = EditorForceTint(force >= 0 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr);
    if (colour_.OwnSurface()) colour_.SetColour(tint_);
    const CPerson* own = FindPerson(db_, db_.GetProgress(ProgressField::emperor));
    // The mark needs an officer who exists, is alive and stays in the city on show.
    playerOfficerHere_ = own && !own->IsDead() && GetProgressOfficerCityId(db_) == currentId_;
    // An empty governor field is passed on as -1. When the drawing reports failure, hasPortrait_
    // keeps the portrait hidden.
    const int32_t governor = city_.IsNone(CF::governor) ? -1 : city_.Get(CF::governor);
    hasPortrait_ = portrait_.OwnSurface() && DrawDetailsPortrait(portrait_, db_, governor);
    SetPageVisibility();
}

// Runs a dialog on the working record. Only a result of 1 counts as confirmed; after any other the
// callers leave the record alone and just refresh.
template <class Dialog>
bool CCityEdit::RunValueDialog(Dialog& dialog) {
    dialog.SetRecord(&city_);
    return dialog.Run(DialogAllocator()) == 1;
}

void CCityEdit::EditCity() {
    CCityEditCityDlg d(db_);
    if (RunValueDialog(d)) {
        city_.Set(CF::troops, std::clamp(d.Value(0), 0, 999999));
        // The defence value goes in unclamped, since SpreadCityDefence bounds it by the capacity
        // of each work. It is not a field of its own, so it is spread over the works.
        SpreadCityDefence(db_, city_, d.Value(1));
        city_.Set(CF::publicOrder, std::clamp(d.Value(2), 0, 1000));
    }
    Refresh();
}

void CCityEdit::EditArms() {
    CCityEditArmsDlg d;
    if (RunValueDialog(d)) {
        city_.Set(CF::rams, std::clamp(d.Value(0), 0, 500));
        city_.Set(CF::catapults, std::clamp(d.Value(1), 0, 500));
    }
    Refresh();
}

void CCityEdit::EditArmament() {
    CCityEditArmamentDlg d;
    if (RunValueDialog(d)) {
        // Entry i receives value i of the dialog, so this order has to match the dialog's.
        const FieldSpec* fields[] = {&CF::heavyArmour, &CF::greatShields, &CF::tigerArmour, &CF::chariots,
                                     &CF::repeatingCrossbows};
        for (int32_t i = 0; i < 5; ++i) city_.Set(*fields[i], std::clamp(d.Value(i), 0, 999999));
    }
    Refresh();
}

// Lists the valid technologies with the city's present ones already selected and lets the player
// choose again. The editor is hidden while the list runs, and the list gets a context of its own,
// which has to be taken out again before this method returns.
void CCityEdit::EditTechnologies() {
    std::vector<ListItem> rows;
    for (uint32_t t = 0; t < static_cast<uint32_t>(kCityTechKinds); ++t) {
        const CCityTech* tech = db_.GetCityTechElement().GetCityTech(t);
        if (!tech || !tech->IsValid()) continue;
        ListItem row;
        InitListItem(row);
        row.record = tech;
        row.selected = CityHasCityTechSlot(city_, tech->GetFirstByte()) ? 1 : 0;
        rows.push_back(row);
    }
    ListContextHolder& holder = GetListContextHolder();
    IListContext* previous = holder.CurrentContext();
    SetVisible(false);
    ListSelectionContext ctx;
    ResetListContext(ctx);
    ctx.useEditorTechList = true;
    holder.SetCurrentContext(&ctx);
    holder.PushCode(kCityEditTechListCode);
    ListSelectionArgs a;
    a.callerWindow = this;
    a.ctx = &ctx;
    a.code = kCityEditTechListKind;
    a.items = rows;
    a.selectionMode = kSeveralChoices;
    a.selectionLimit = kCityEditTechChoices;
    a.priority = kTechListPriority;
    a.listAllocator = DialogAllocator();
    a.viewAllocator = DialogAllocator();
    const int32_t r = RunListSelection(a);
    holder.RemoveCode(kCityEditTechListCode);
    // ctx is a local object, so the holder must be given back the former context before ctx goes
    // out of scope.
    holder.SetCurrentContext(previous);
    // The choice is read from the selected flags of rows, not from r, which only tells whether the
    // result is valid. A result of 0 is accepted too, and with no row selected all twelve slots
    // become empty. A negative result leaves the record unchanged.
    if (r >= 0 && r <= static_cast<int32_t>(rows.size())) WriteCityTechChoice(city_, rows);
    SetVisible(true);
    Refresh();
}

void CCityEdit::OnPointerMove(const ViewNotification& n) {
    CBalloonInfo* b = InstalledBalloon();
    if (!b) return;
    // The surface is tested first, as the mark may not have been created. A hidden mark shows no
    // balloon even with the pointer over its place.
    if (officerMark_.OwnSurface() && officerMark_.IsVisible() && RectHoldsPixel(officerMark_.Rect(), n.pos)) {
        const VxRect r = officerMark_.Rect();
        b->SetTargetRect(r.x, r.y, r.w, r.h);
        const CPerson* officer = FindPerson(db_, db_.GetProgress(ProgressField::emperor));
        b->ShowText(officer ? officer->GetFullName() : "");
        // Added only when it is on no screen yet, as this runs on each pointer movement over the
        // mark.
        if (!b->Screen()) b->AddToCurrentScreen();
        b->SetVisible(true);
        return;
    }
    b->SetVisible(false);
}

void CCityEdit::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::MouseMove)) OnPointerMove(n);
    else if (n.Is(ViewNotify::MouseLeave)) {
        if (CBalloonInfo* b = InstalledBalloon()) b->SetVisible(false);
    }
    if (n.Is(ViewNotify::Click) && live_) {
        // Control ids are created as IdBase plus an offset, so the base is taken off before they
        // are compared with the constants.
        const int32_t c = n.id - IdBase();
        if (c == kDetailsListId) {
            if (const auto* city = TakeClickedRecord<CCity>()) {
                const int32_t id = city->Get(CF::id);
                // The record's id is checked before it is used to select a city; a clicked record
                // outside the range changes nothing.
                if (id >= 0 && id <= kEditorMaxRecordId) {
                    SelectCity(id);
                    ShowValues();
                }
            }
        } else if (c >= kDetailsTabId && c < kDetailsTabId + kCityEditPages) {
            SelectPage(c - kDetailsTabId);
        } else if (c == kCityEditCityButton) {
            EditCity();
        } else if (c == kCityEditArmsButton) {
            EditArms();
        } else if (c == kCityEditArmamentButton) {
            EditArmament();
        } else if (c == kCityEditTechnologyButton) {
            EditTechnologies();
        }
    }
    // The base class gets each event, including those already handled above.
    CEditorFrame::OnEvent(n);
}

// Hides what belongs to single pages and leaves the header panels and header marks alone.
// SetPageVisibility uses it while the pages slide, when DrawPageInto supplies their picture.
void CCityEdit::HidePageWidgets() {
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        if (place && place->pages != kAll) panels_.ShowPanel(i, false);
    }
    for (auto& b : changeButtons_)
        if (b) b->SetVisible(false);
    for (auto& m : techMarks_)
        if (m) m->SetVisible(false);
    if (minimap_) minimap_->Show(false);
    if (portrait_.OwnSurface()) portrait_.SetVisible(false);
}

// Draws the widgets of one page into the page surface, shifted by x. A panel at window position
// 191 lands at 191 - 172 = 19 for x = 0 and at 871 for x = 852, one page width further. Header
// panels are left out because they do not move.
void CCityEdit::DrawPageInto(int32_t page, int32_t x) {
    CVexorSurface* target = PageSurface();
    if (!target || !live_) return;
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        if (!place || place->pages == kAll || !(place->pages >> page & 1u)) continue;
        if (CParamView2* p = panels_.At(i))
            p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), x - kPageArea.x, -kPageArea.y);
    }
    if (minimap_ && page != 2) minimap_->DrawOnto(target, x - kPageArea.x, -kPageArea.y);
    if (page == 2)
        for (size_t k = 0; k < techMarks_.size(); ++k) {
            const CMarkerView* m = techMarks_[k].get();
            if (!m) continue;
            // Three marks stand in a row: k = 4 is the second mark of the second row, at 191 + 190
            // = 381 and 110 + 36 = 146.
            const VxRect r = TechnologyMarkRect(static_cast<int32_t>(k));
            // The frame is drawn before the label, so that the text ends up on top of it.
            for (CVexorSurface* s : {m->FrameSurface(), m->LabelSurface()})
                if (s)
                    target->Blit(s, {r.x + x - kPageArea.x, r.y - kPageArea.y, s->width, s->height},
                                 {0, 0, s->width, s->height}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
        }
    MarkSurfaceWritten(*target);
}

// The one place that decides what is visible. Most widgets need the window shown, a valid city and
// the right page, some of them also a flag from ShowValues; the title plate and its label need
// only the window. A change of the page, the city or the window's visibility takes effect through
// this method.
void CCityEdit::SetPageVisibility() {
    if (!built_) return;
    const bool shown = IsShown();
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        panels_.ShowPanel(i, shown && live_ && place && (place->pages >> currentPage_ & 1u));
    }
    for (size_t i = 0; i < changeButtons_.size(); ++i)
        if (CVexorStrButton* b = changeButtons_[i].get()) b->SetVisible(shown && live_ && (kChangePages[i] >> currentPage_ & 1u));
    if (minimap_) minimap_->Show(shown && live_ && currentPage_ != 2);
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i]) marks_[i]->SetVisible(shown && live_ && markShown_[i]);
    for (auto& m : techMarks_)
        if (m) m->SetVisible(shown && live_ && currentPage_ == 2);
    if (portrait_.OwnSurface()) portrait_.SetVisible(shown && live_ && hasPortrait_ && currentPage_ != 2);
    if (colour_.OwnSurface()) colour_.SetVisible(shown && live_);
    if (officerMark_.OwnSurface()) officerMark_.SetVisible(shown && live_ && playerOfficerHere_);
    for (CImageSprite* sprite : {&titlePlate_, static_cast<CImageSprite*>(&title_)})
        if (sprite->OwnSurface()) sprite->SetVisible(shown);
    // Has to follow the loops above, which would otherwise show the page widgets again during a
    // slide.
    if (Sliding()) HidePageWidgets();
    // The first side bar is hidden on the first page and the second on the last, where there is no
    // further page on that side.
    ShowSideBar(0, shown && currentPage_ != 0);
    ShowSideBar(1, shown && currentPage_ != kCityEditPages - 1);
    if (shown) MarkCurrentTab();
}

void CCityEdit::SetVisible(bool on) {
    // The base class goes first because SetPageVisibility asks IsShown for the new state.
    CEditorFrame::SetVisible(on);
    SetPageVisibility();
}

void CCityEdit::AttachSprites() {
    // The same five sprites are listed in DetachSprites; a sprite added to one list belongs in the
    // other too.
    AttachOwnSprites(portrait_, colour_, officerMark_, titlePlate_, title_);
    CEditorFrame::AttachSprites();
}

bool CCityEdit::DetachSprites() {
    DetachOwnSprites(portrait_, colour_, officerMark_, titlePlate_, title_);
    return CEditorFrame::DetachSprites();
}

void CCityEdit::ReleaseWidgets() {
    // Cleared before anything is released, so that a visibility update during the release returns
    // early.
    built_ = false;
    for (auto& b : changeButtons_) ReleaseOwnedView(b);
    ReleaseChildView(minimap_);
    for (auto& m : marks_) ReleaseOwnedView(m);
    for (auto& m : techMarks_) ReleaseOwnedView(m);
    portrait_.ReleaseSurface();
    colour_.ReleaseSurface();
    officerMark_.ReleaseSurface();
    titlePlate_.ReleaseSurface();
    title_.ReleaseSurface();
    panels_.Release();
    CEditorFrame::ReleaseWidgets();
}

// Records for each city which technologies it both holds in a slot and meets the requirements of.
// Cities that do not exist keep false throughout. SettleCityTechs needs this picture from before
// the edits.
CityTechNotes NoteCityTechs(CGameData& db) {
    CityTechNotes notes{};
    for (uint32_t c = 0; c < notes.size(); ++c) {
        const CCity* city = db.GetCityElement().GetCity(c);
        if (!city) continue;
        for (int32_t t = 0; t < kCityTechCount; ++t)
            notes[c][static_cast<std::size_t>(t)] =
                CityHasCityTechSlot(*city, t) && CityMeetsCityTechRequirements(db, *city, t);
    }
    return notes;
}

// Compares the notes with the live cities after the edit. If technologies 3 and 9 were in effect
// and the slots now hold 9 and 12, the effect of 3 is removed and its orders are cancelled, 9 is
// left alone, and 12 takes effect if the city can use it.
void SettleCityTechs(CGameData& db, const CityTechNotes& before) {
    for (uint32_t c = 0; c < before.size(); ++c) {
        const int32_t id = static_cast<int32_t>(c);
        for (int32_t t = 0; t < kCityTechCount; ++t) {
            // The effects may touch other cities: each city is read afresh.
            const CCity* city = db.GetCityElement().GetCity(c);
            if (!city) break;
            if (before[c][static_cast<std::size_t>(t)]) {
                // Only the slot is asked here: a technology still listed is passed over, so its
                // effect is not applied a second time.
                if (CityHasCityTechSlot(*city, t)) continue;
                RemoveCityTechEffect(db, t, id);
                CancelCityTechOrders(db, id, t);
            } else if (CityCanUseTech(db, *city, t)) {
                ApplyCityTechEffect(db, id, t);
            }
        }
    }
}

int32_t RunCityEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent, int32_t cityId,
                    bool editData, int32_t* back) {
    // Must be taken before the editor opens, because Apply may change the live cities at any time
    // during the session.
    const CityTechNotes before = NoteCityTechs(db);
    DetailsPanelResult r;
    {
        // The inner block destroys the editor, and with it the working copy and the widgets,
        // before the effects are settled on the live cities.
        CCityEdit editor(db);
        r = RunDetailsPanel(editor, nullptr, kCityEditScreenId, rows, parent, [&](CCityEdit& e) {
            e.SelectCity(cityId);
            e.SetEditDataMode(editData);
            e.SetListContext(ctx);
            e.SetFlags(kViewPassUp, true);
        });
    }
    SettleCityTechs(db, before);
    // The caller may pass null when it does not need to know whether the panel was cancelled.
    if (back) *back = r.cancelled;
    return r.index;
}

namespace {

int32_t OpenCityEditor(const CCity& city, const ListDetailsArgs& a, int32_t* back) {
    // Without a list context the editor runs with the edit-data mode off.
    return RunCityEdit(city.Db(), a.ctx, a.rows, a.owner, city.Get(CF::id), a.ctx && a.ctx->editDataMode, back);
}
CEditorListRunner<CCity> g_runner{&OpenCityEditor};
// Refers to g_runner by address, so both are kept for the whole run of the program; the two
// functions below put the registration in and take it out.
EditorRunnerRegistration g_registration{kCityEditListKind, &g_runner};

}  // namespace

void InstallCityEditor() { g_registration.Install(); }

void RemoveCityEditor() { g_registration.Remove(); }
