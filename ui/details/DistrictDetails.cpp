/*
 * Shows one district in the details panel: a table of value panels, the viceroy's portrait, the
 * force's colour mark and a minimap. OpenDistrictDetails chooses the district before the modal
 * run, BuildControls makes the widgets, and Refresh writes the current record into them, first on
 * opening and again after a click on another list row. The chosen record is shared through
 * district_, so SetCurrentDistrict has to come before BuildControls, which selects that record's
 * list row, and before Refresh. The two command buttons end the panel with exit actions 1 and 2.
 */
#include "ui/details/DistrictDetails.h"

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "details/MinimapView.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CorpsColumns.h"
#include "strategy/commands/ForceColourTints.h"

namespace {

using L = ValuePanelLayout;
constexpr L kWide{30, 220, 0, 0, 0, 0, 2};
constexpr L kShort{10, 40, 2, 70, 80, 0, 0};
constexpr L kCount{10, 40, 2, 70, 40, 1, 0};
constexpr L kNumber{10, 40, 2, 70, 80, 1, 0};
// kMoney, kOrder and kSwitch agree in all fields but the sixth, so a change to the shared numbers
// belongs in all three.
constexpr L kMoney{10, 80, 2, 110, 80, 1, 0};
constexpr L kOrder{10, 80, 2, 110, 80, 0, 0};
constexpr L kSwitch{10, 80, 2, 110, 80, 2, 0};

// The position in this table is the panel's index, which the code below uses directly: 2 for the
// rank, 12 and 15 for their own captions, 16 and up for the orders. An entry inserted in the
// middle shifts them. The last number is the corps column the value comes from; panels 0 and 2
// have -1 and are filled by hand in Refresh.
constexpr DetailsPanelPlace kPlaces[kDistrictPanelCount] = {
    {{191, 9, 260, 36}, kWide, -1},     {{451, 9, 170, 36}, kShort, 3},     {{611, 9, 170, 36}, kShort, -1},
    {{311, 49, 130, 36}, kCount, 4},    {{311, 79, 130, 36}, kCount, 5},    {{431, 49, 170, 36}, kNumber, 7},
    {{431, 79, 170, 36}, kNumber, 8},   {{431, 109, 170, 36}, kNumber, 25}, {{431, 139, 170, 36}, kNumber, 26},
    {{591, 49, 210, 36}, kMoney, 9},    {{591, 79, 210, 36}, kMoney, 10},   {{591, 109, 210, 36}, kMoney, 11},
    {{591, 139, 210, 36}, kMoney, 13},  {{791, 49, 210, 36}, kMoney, 14},   {{791, 79, 210, 36}, kMoney, 15},
    {{791, 109, 210, 36}, kMoney, 18},  {{191, 209, 210, 36}, kOrder, 19},  {{191, 239, 210, 36}, kOrder, 20},
    {{191, 269, 210, 36}, kOrder, 21},  {{191, 299, 210, 36}, kOrder, 22},  {{391, 209, 210, 36}, kSwitch, 30},
    {{391, 239, 210, 36}, kSwitch, 31},  {{391, 269, 210, 36}, kSwitch, 32}, {{391, 299, 210, 36}, kSwitch, 33},
    {{591, 209, 210, 36}, kSwitch, 34},  {{591, 239, 210, 36}, kSwitch, 35}, {{591, 269, 210, 36}, kSwitch, 36},
    {{591, 299, 210, 36}, kSwitch, 37},
};
constexpr int32_t kRankPanel = 2;
constexpr int32_t kFirstOrderPanel = 16;
constexpr int32_t kNameColumn = 1, kReadingColumn = 2;
constexpr size_t kNameBytes = 8, kReadingBytes = 24;

enum Sprite { kTitlePlate, kPortrait, kColourMark, kColourFrame };
constexpr VxRect kTitlePlateRect{0, 10, 162, 32};
constexpr VxRect kPortraitRect{206, 51, 96, 122};
constexpr VxRect kColourMarkRect{201, 17, 20, 20};
// Surrounds the colour mark by two pixels on each side (201 - 199, 17 - 15, 24 = 20 + 2 * 2), so
// the two rectangles must move together.
constexpr VxRect kColourFrameRect{199, 15, 24, 24};
constexpr VxRect kTitleLabelRect{42, 16, 80, 20};
constexpr VxRect kMinimapRect{797, 186, 206, 172};
constexpr int32_t kWidgetSet = 85, kColourMarkImage = 1096, kColourFrameImage = 1097;

// Moves a client rectangle by the client view's origin and keeps its size: with the origin at
// (100, 50) the colour mark lands at (301, 67).
VxRect At(VxPoint origin, const VxRect& r) { return {origin.x + r.x, origin.y + r.y, r.w, r.h}; }

}  // namespace

std::span<const DetailsPanelPlace> DistrictPanelPlaces() { return kPlaces; }

// The current row keeps a style of its own under the pointer (32 rather than 30); the pressed and
// selected words play no part.
int32_t DetailsRowTextStyle(const DetailsRowState& row) {
    if (row.current) return row.hovered ? 32 : 31;
    return row.hovered ? 30 : 0;
}

// Draws over what the surface holds without clearing it, so PrepareRow must run first or the
// former name shows through. A null name is drawn as empty text.
void DrawDetailsRowName(CImageSprite& sprite, const DetailsRowState& row, const char* name) {
    if (!sprite.OwnSurface()) return;
    CTextArea area;
    area.InitOnSurface(sprite.OwnSurface());
    area.SetFontSize(0);
    area.ApplyTextStyle(DetailsRowTextStyle(row));
    area.DrawTextAt(10, 2, name ? name : "", 0);
    MarkSurfaceWritten(*sprite.OwnSurface());
}

void CRenderDistrict::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    // Runs for a row without a record too, so that a sprite used before loses its old text; such a
    // row gets no background.
    PrepareRow(sprite, row.row.object != nullptr);
    if (!row.row.object) return;
    const ColumnDescriptor* name = GetCorpsColumn(kNameColumn);
    if (name && name->text) DrawDetailsRowName(sprite, row, name->text(row.row.object));
}

CDetailsInfoDistrict::CDetailsInfoDistrict(CGameData& db) : db_(db) {}

// Frees the widgets while this class's members still exist. DestroyPanel may have done so already,
// so ReleaseWidgets must stand a second run.
CDetailsInfoDistrict::~CDetailsInfoDistrict() { CDetailsInfoDistrict::ReleaseWidgets(); }

// Changes the record alone; the widgets keep the old values until Refresh. A negative id means no
// district, and Refresh then leaves the panel as it is.
void CDetailsInfoDistrict::SetCurrentDistrict(int32_t id) {
    districtId_ = id;
    district_ = id >= 0 ? db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)) : nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoDistrict::CreateRenderer() {
    auto r = std::make_unique<CRenderDistrict>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CDetailsInfoDistrict::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, &GetCorpsColumn, a, IdBase(), pri + 2, parent);
    // These captions must follow Create, which makes the panels. The rank panel has no column to
    // take one from, and panels 12 and 15 get their own words in place of their columns'.
    if (CParamView2* p = panels_.At(kRankPanel)) p->SetCaption(SJ("官爵"));
    if (CParamView2* p = panels_.At(12)) p->SetCaption(SJ("予想金"));
    if (CParamView2* p = panels_.At(15)) p->SetCaption(SJ("予想兵糧"));
    MakeTitlePlate(sprites_[kTitlePlate], a, {o.x + kTitlePlateRect.x, o.y + kTitlePlateRect.y}, pri + 3,
                   {kTitlePlateRect.w, kTitlePlateRect.h}, parent);
    // Just the surface is made here; Refresh draws the portrait into it, since the face changes
    // with the district.
    sprites_[kPortrait].CreateSurface(a, {o.x + kPortraitRect.x, o.y + kPortraitRect.y}, pri + 1,
                                      {kPortraitRect.w, kPortraitRect.h}, parent, true);
    sprites_[kPortrait].SetOperator(kSpriteOpAlphaBlend);
    MakeImageSprite(sprites_[kColourMark], a, At(o, kColourMarkRect), pri + 3, parent, kWidgetSet, kColourMarkImage);
    MakeImageSprite(sprites_[kColourFrame], a, At(o, kColourFrameRect), pri + 2, parent, kWidgetSet, kColourFrameImage);
    MakeTitleLabel(title_, a, At(o, kTitleLabelRect), pri + 3, parent, SJ("軍団"));
    static constexpr const char* kTabs[] = {SJ("基本")};
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kTabs);
    if (CVexorStrButton* t = Tab(0)) StyleTab(*t, kTabs[0]);
    auto map = std::make_unique<CDIMinimapView>();
    map->SetDatabase(&db_);
    // Kept only if the view could be made; otherwise the local pointer deletes it and minimap_
    // stays null, which Refresh and ReleaseWidgets test for. The rectangle goes in without the
    // client origin, unlike those of the sprites.
    if (map->Create(kMinimapRect, a, IdBase() + kDistrictMinimapId, pri + 1, parent, false)) minimap_ = std::move(map);
    // The position gives the control id (base + 0x1200 + position) and is also the exit action
    // that OnEvent passes on, so 1 stands for the cities and 2 for the officers in both places.
    if (CVexorStrButton* b = MakeCommandButton(1, DetailsCommandRect(1))) StyleCommandButton(*b, SJ("都市"));
    if (CVexorStrButton* b = MakeCommandButton(2, DetailsCommandRect(2))) StyleCommandButton(*b, SJ("武将"));
    CreateList(kDetailsListRect, kDetailsRowRect, district_);
}

void CDetailsInfoDistrict::Open() {
    CDetailsInfoBase::Open();
    Refresh();
}

void CDetailsInfoDistrict::Refresh() {
    if (!district_) return;
    CDistrict& d = *district_;
    const int32_t viceroy = d.IsNone(DistrictField::viceroy) ? -1 : d.Get(DistrictField::viceroy);
    // Must come before the steps below, which overwrite single panels; run later, it would bring
    // back the orders blanked for a ruler's own district.
    panels_.FillValues(district_);
    const ColumnDescriptor* name = GetCorpsColumn(kNameColumn);
    const ColumnDescriptor* reading = GetCorpsColumn(kReadingColumn);
    if (CParamView2* p = panels_.At(0))
        p->SetCaption(DetailsNameLine(name && name->text ? name->text(district_) : "", kNameBytes,
                                      reading && reading->text ? reading->text(district_) : "", kReadingBytes)
                          .c_str());
    if (CParamView2* p = panels_.At(kRankPanel)) {
        // Stays empty without a viceroy, a valid officer or a court rank. It is written even then,
        // so the former district's rank does not remain.
        const char* rankName = "";
        const CPerson* v = viceroy >= 0 ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(viceroy)) : nullptr;
        if (v && v->IsValid() && !v->IsNone(PersonField::courtRank)) {
            const CRank* rank = db_.GetRankElement().GetRank(static_cast<uint32_t>(v->Get(PersonField::courtRank)));
            if (rank && rank->IsValid()) rankName = GetRecordName(*rank);
        }
        p->SetValueText(rankName);
    }
    // A district led by the ruler shows no orders: the values from panel 16 to the end of the
    // table are blanked, while their captions stay.
    if (d.IsLedByRuler())
        for (int32_t i = kFirstOrderPanel; i < kDistrictPanelCount; ++i)
            if (CParamView2* p = panels_.At(i)) p->SetValueText("");
    // Remembers whether there was a portrait to draw, because SetVisible needs the answer later.
    // The sprite is shown at once only if the panel itself is on screen.
    portrait_ = DrawDetailsPortrait(sprites_[kPortrait], db_, viceroy);
    sprites_[kPortrait].SetVisible(portrait_ && IsShown());
    const CForce* force = d.IsNone(DistrictField::force)
                              ? nullptr
                              : db_.GetForceElement().GetForce(static_cast<uint32_t>(d.Get(DistrictField::force)));
    sprites_[kColourMark].SetColour(force ? GetForceColorTint(force->Get(ForceField::colour), kShadeMain) : kNeutralTint);
    if (minimap_) minimap_->SetHighlightDistrict(district_);
}

void CDetailsInfoDistrict::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    for (int i = 0; i < static_cast<int>(sprites_.size()); ++i) {
        CImageSprite& s = sprites_[static_cast<size_t>(i)];
        // The portrait stays hidden when the last Refresh drew none; turning the whole panel on
        // would otherwise show a sprite without a face.
        if (s.OwnSurface()) s.SetVisible(on && (i != kPortrait || portrait_));
    }
    if (title_.OwnSurface()) title_.SetVisible(on);
}

void CDetailsInfoDistrict::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // With the base 0x10000 a click from control 0x11201 gives 0x1201, the command button at
        // position 1.
        const int32_t id = n.id - IdBase();
        if (id == kDetailsListId) {
            const int32_t line = TakeClickedLine();
            if (line >= 0) {
                // This is the index the runner hands back to the caller. It follows the click even
                // if the row has no record to switch to.
                currentIndex_ = line;
                const auto* record = static_cast<const CDistrict*>(rows_[static_cast<size_t>(line)].object);
                if (record) {
                    const int32_t district = record->Get(DistrictField::id);
                    // The row's record is const, so the district is looked up again by its id. The
                    // range test comes first because a negative id would turn into a huge number
                    // in the unsigned cast.
                    if (district >= 0 && district < kDistrictCityCapacity &&
                        db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district))) {
                        SetCurrentDistrict(district);
                        Refresh();
                    }
                }
            }
        } else if (id == kDetailsCommandId + 1) {
            EndWithAction(1);
        } else if (id == kDetailsCommandId + 2) {
            EndWithAction(2);
        }
    }
    // Runs for the clicks handled above as well, so the base still sees every notification.
    CDetailsInfoBase::OnEvent(n);
}

void CDetailsInfoDistrict::AttachSprites() {
    AttachOwnSprites(sprites_, title_);
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoDistrict::DetachSprites() {
    DetachOwnSprites(sprites_, title_);
    return CDetailsInfoBase::DetachSprites();
}

void CDetailsInfoDistrict::ReleaseWidgets() {
    if (minimap_) {
        // The parent must drop its pointer before the view is deleted, or it would keep a dangling
        // child. The base comes last, after the widgets of this class are gone.
        if (CView* p = minimap_->Parent()) p->RemoveChild(minimap_.get());
        minimap_->Release();
        minimap_.reset();
    }
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    panels_.Release();
    CDetailsInfoBase::ReleaseWidgets();
}

DetailsPanelResult OpenDistrictDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                       int32_t district, bool noTitle, CGameData& db) {
    CDetailsInfoDistrict panel(db);
    // The lambda runs after the set-up and the list are in place but before the modal run, so the
    // district is known when the widgets are built. The panel lives on this stack frame and keeps
    // a reference to db, which must outlast the call.
    return RunDetailsPanel(panel, allocator, kDistrictScreenId, items, window, [&](CDetailsInfoDistrict& p) {
        p.SetCurrentDistrict(district);
        if (noTitle) p.SetFrameKind(7);
    });
}
