/*
 * Builds and runs the city details panel, whose pages share one set of widgets placed by the
 * tables below. BuildControls creates the widgets, RefreshCity fills them from the current city,
 * and ShowCurrentPage then decides which of them are visible. While pages slide, DrawPageInto
 * paints them into a page surface instead, using the same page bits and conditions. A click in the
 * city list changes the city and refreshes in place, whereas the command buttons end the panel
 * with an action number. The technology page adds cards and a construction status, which hold
 * their image sets for as long as they live.
 */
#include "ui/details/CityDetails.h"

#include <algorithm>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/AdvisorProgress.h"
#include "data/records/CityTech.h"
#include "details/MinimapView.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "ui/details/CityTechCard.h"
#include "ui/details/DistrictDetails.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

using L = ValuePanelLayout;
// Page masks: bit n stands for page n, so 1 is page 0, 2 is page 1 and 3 is both. DrawPageInto
// tests them with 1u << page. No panel carries bit 2, as the technology page is made of cards and
// status sprites.
constexpr uint32_t kBasic = 1u, kBasicMilitary = 3u, kMilitary = 2u;
constexpr L kName{10, 120, 0, 0, 0, 0, 2};
constexpr L kShort{10, 40, 2, 70, 80, 0, 0};
constexpr L kRight{10, 40, 2, 70, 80, 1, 0};
constexpr L kOfficers{10, 40, 2, 70, 70, 1, 0};
constexpr L kFacility{10, 100, 2, 130, 80, 0, 0};
constexpr L kIncome{10, 80, 2, 110, 50, 1, 0};
constexpr L kIncomePart{10, 40, 2, 70, 50, 1, 0};
constexpr L kTroops{10, 40, 2, 70, 190, 1, 0};

// Each row holds a rect, a layout, a city column and the pages it belongs to. The position in the
// table is the panel's index, and the code below addresses 0, 23, 24, 26 and 27 directly, so
// inserting a row means changing those numbers too. Rows with column -1 (10 to 21, 24 and 27) get
// their contents from FillFacilityPanels and RefreshCity.
constexpr DetailsPanelPlace kPlaces[kCityPanelCount] = {
    {{191, 9, 140, 36}, kName, 0, kBasicMilitary},
    {{331, 9, 170, 36}, kShort, 3, kBasicMilitary},
    {{321, 64, 170, 36}, kShort, 2, kBasicMilitary},
    {{321, 94, 170, 36}, kShort, 4, kBasicMilitary},
    {{321, 124, 170, 36}, kShort, 25, kBasicMilitary},
    {{631, 64, 170, 36}, kRight, 33, kBasicMilitary},
    {{481, 64, 160, 36}, kOfficers, 5, kBasicMilitary},
    {{481, 94, 160, 36}, kOfficers, 8, kBasicMilitary},
    {{481, 124, 160, 36}, kOfficers, 7, kBasicMilitary},
    {{631, 94, 160, 36}, kRight, 70, kBasicMilitary},
    {{191, 179, 230, 36}, kFacility, -1, kBasic},
    {{191, 209, 230, 36}, kFacility, -1, kBasic},
    {{191, 239, 230, 36}, kFacility, -1, kBasic},
    {{191, 269, 230, 36}, kFacility, -1, kBasic},
    {{191, 299, 230, 36}, kFacility, -1, kBasic},
    {{191, 329, 230, 36}, kFacility, -1, kBasic},
    {{411, 179, 230, 36}, kFacility, -1, kBasic},
    {{411, 209, 230, 36}, kFacility, -1, kBasic},
    {{411, 239, 230, 36}, kFacility, -1, kBasic},
    {{411, 269, 230, 36}, kFacility, -1, kBasic},
    {{411, 299, 230, 36}, kFacility, -1, kBasic},
    {{411, 329, 230, 36}, kFacility, -1, kBasic},
    {{631, 179, 180, 36}, kIncome, 15, kBasic},
    {{671, 209, 140, 36}, kIncomePart, 41, kBasic},
    {{671, 239, 140, 36}, kIncomePart, -1, kBasic},
    {{631, 269, 180, 36}, kIncome, 16, kBasic},
    {{671, 299, 140, 36}, kIncomePart, 42, kBasic},
    {{671, 329, 140, 36}, kIncomePart, -1, kBasic},
    {{170, 260, 160, 36}, kRight, 13, kMilitary},
    {{326, 260, 160, 36}, kRight, 14, kMilitary},
    {{482, 260, 160, 36}, kRight, 65, kMilitary},
    {{170, 296, 160, 36}, kRight, 66, kMilitary},
    {{326, 296, 160, 36}, kRight, 67, kMilitary},
    {{482, 296, 160, 36}, kRight, 68, kMilitary},
    {{638, 296, 160, 36}, kRight, 69, kMilitary},
    {{170, 206, 270, 36}, kTroops, 11, kMilitary},
    {{440, 206, 270, 36}, kTroops, 12, kMilitary},
};
constexpr size_t kNameBytes = 4, kReadingBytes = 6;
constexpr int32_t kNameColumn = 0, kReadingColumn = 1, kFeatureColumn = 10;

// Indexed by marker number, in step with kMarkerKinds, the cases of MarkerCondition and the texts
// in RefreshCity.
constexpr std::array<VxRect, kCityMarkerCount> kMarkerRects{
    VxRect{501, 14, 88, 28}, VxRect{591, 14, 48, 28}, VxRect{641, 14, 48, 28}, VxRect{691, 14, 48, 28}};
constexpr std::array<char, kCityMarkerCount> kMarkerKinds{34, 36, 35, 37};
constexpr int32_t kMarkerIdOffset = 38;

struct CitySpritePlace {
    VxRect rect;
    int32_t priority;
    int32_t imageSet;
    int32_t image;  // -1: drawn by the panel
};
// The order must follow the sprite indices used by SpriteCondition. Rects are relative to the
// client origin, and priorities are added to the panel's own.
constexpr std::array<CitySpritePlace, CDetailsInfoCity::kSprites> kSpritePlaces{{
    {{0, 10, 162, 32}, 3, 74, -1},
    {{206, 51, 96, 122}, 1, -1, -1},
    {{750, 13, 48, 28}, 3, 85, 1086},
    {{801, 13, 58, 28}, 3, 170, 3045},
    {{863, 13, 58, 28}, 3, 170, 3044},
    {{925, 13, 58, 28}, 3, 170, 3046},
    {{987, 13, 58, 28}, 3, 170, 3047},
}};
constexpr VxRect kTitleLabelRect{42, 16, 80, 20};
constexpr VxRect kMinimapRect{797, 186, 206, 172};
constexpr VxRect kPageArea{172, 0, 852, 362};
constexpr int32_t kTechnologyPage = 2;
// Images of the technologies' command button outside list mode.
constexpr int32_t kTechnologyButtonImage = 3073, kTechnologyButtonSet = 170;

// ---- the technology page ----
// The cards' sets (held while the cards live) and the construction status's (held while it
// lives); the caption's frame and the bar are composed while their sets are loaded.
constexpr int32_t kCardSets[] = {170, 171, 172, 173, 175, 176, 177};
constexpr int32_t kStatusSets[] = {174, 178};
constexpr VxRect kStatusCaptionRect{845, 17, 160, 30};
constexpr int32_t kStatusCaptionFrameFirst = 744, kStatusCaptionFrameLast = 746, kStatusCaptionFrameSet = 71;
constexpr VxRect kStatusBarRect{819, 4, 10, 360};
constexpr int32_t kStatusBarFirst = 639, kStatusBarLast = 641, kStatusBarSet = 51;
constexpr int32_t kStatusRowPlate = 3079, kStatusKindIcons = 3110, kStatusLevelIcons = 3151, kStatusIdleIcon = 3082;
constexpr int32_t kStatusRowsY = 60, kStatusRowPitch = 25;
// Maps a house kind to its icon, leaving out offset 5: kind 4 uses 3110 + 4 = 3114, while kind 5
// uses 3110 + 6 = 3116.
constexpr std::array<int32_t, 8> kStatusKindOffsets{0, 1, 2, 3, 4, 6, 7, 8};
constexpr int32_t kMaxLevelIcon = 15;
// Three cards to a row: card 4 is in column 1 of row 1, at (170 + 216, 4 + 118) = (386, 122).
VxPoint CardPlace(int i) { return {170 + 216 * (i % 3), 4 + 118 * (i / 3)}; }
// ---- end of the technology page ----

VxRect At(VxPoint origin, const VxRect& r) { return {origin.x + r.x, origin.y + r.y, r.w, r.h}; }

// An unknown column, or one without a text function, gives an empty string, so callers can use the
// result unchecked.
const char* ColumnText(int32_t column, const void* record) {
    const ColumnDescriptor* c = GetCityColumn(column);
    return c && c->text ? c->text(record) : "";
}

}  // namespace

std::span<const DetailsPanelPlace> CityPanelPlaces() { return kPlaces; }

void CRenderCity::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, row.row.object != nullptr);
    if (row.row.object) DrawDetailsRowName(sprite, row, ColumnText(kNameColumn, row.row.object));
}

CDetailsInfoCity::CDetailsInfoCity(CGameData& db) : db_(db) {}

// The qualified name fixes the call to this class's version, which runs while the members it
// releases still exist and then goes on to the base.
CDetailsInfoCity::~CDetailsInfoCity() { CDetailsInfoCity::ReleaseWidgets(); }

// A negative id means no city, and an id the database does not know also leaves city_ null. This
// only switches the pointers; the widgets keep showing the old city until RefreshCity runs.
void CDetailsInfoCity::SetCurrentCity(int32_t id) {
    cityId_ = id;
    city_ = id >= 0 ? db_.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoCity::CreateRenderer() {
    auto r = std::make_unique<CRenderCity>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CDetailsInfoCity::CreatePageSurface() { MakePageSurface(kPageArea, record_.priority + 2); }

// Creates the widgets without the city's values, which RefreshCity supplies. Positions are
// absolute, hence the client origin added to each table rect, and a widget that fails to be
// created stays null or without a surface, which the later methods check for.
void CDetailsInfoCity::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    CreatePageSurface();
    panels_.Create(kPlaces, &GetCityColumn, a, IdBase(), pri + 2, parent);
    // Panels 23 and 26 are the basic parts of the two totals in panels 22 and 25; panels 24 and
    // 27, captioned next, are the facility parts.
    for (int32_t i : {23, 26})
        if (CParamView2* p = panels_.At(i)) p->SetCaption(SJ("基本"));
    for (int32_t i : {24, 27})
        if (CParamView2* p = panels_.At(i)) p->SetCaption(SJ("施設"));
    for (int i = 0; i < kCityMarkerCount; ++i) {
        auto m = std::make_unique<CMarkerView>();
        if (m->Create(kMarkerRects[static_cast<size_t>(i)], a, IdBase() + kMarkerIdOffset + i, pri + 2,
                      kMarkerKinds[static_cast<size_t>(i)], parent))
            markers_[static_cast<size_t>(i)] = std::move(m);
    }
    for (int i = 0; i < kSprites; ++i) {
        const auto& s = kSpritePlaces[static_cast<size_t>(i)];
        CImageSprite& sprite = sprites_[static_cast<size_t>(i)];
        // Three ways to make a sprite: the title plate has its own helper, entries with an image
        // number take that image, and the portrait gets a blank surface that RefreshCity draws
        // into.
        if (i == kTitlePlate) MakeTitlePlate(sprite, a, {o.x + s.rect.x, o.y + s.rect.y}, pri + s.priority, {s.rect.w, s.rect.h}, parent);
        else if (s.image >= 0) MakeImageSprite(sprite, a, At(o, s.rect), pri + s.priority, parent, s.imageSet, s.image);
        else if (sprite.CreateSurface(a, {o.x + s.rect.x, o.y + s.rect.y}, pri + s.priority, {s.rect.w, s.rect.h}, parent, true))
            sprite.SetOperator(kSpriteOpAlphaBlend);
    }
    MakeTitleLabel(title_, a, At(o, kTitleLabelRect), pri + 3, parent, SJ("都市"));
    static constexpr const char* kTabs[] = {SJ("基本"), SJ("軍備"), SJ("技術")};
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kTabs);
    for (int i = 0; i < kDetailsTabs; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kTabs[i]);
    auto map = std::make_unique<CDIMinimapView>();
    map->SetDatabase(&db_);
    if (map->Create(kMinimapRect, a, IdBase() + kMarkerIdOffset, pri, parent, false)) minimap_ = std::move(map);
    // In list mode the first command button carries the list caption and the second button is not
    // made. Otherwise the first shows the technology picture and the second leads to the officers,
    // so code using button 2 must expect null.
    const bool listMode = panelMode_ == 1;
    if (CVexorStrButton* b = MakeCommandButton(1, DetailsCommandRect(1))) {
        if (listMode) StyleCommandButton(*b, SJ("一覧"));
        else StylePictureCommandButton(*b, kTechnologyButtonImage, kTechnologyButtonSet);
    }
    if (!listMode)
        if (CVexorStrButton* b = MakeCommandButton(2, DetailsCommandRect(2))) StyleCommandButton(*b, SJ("武将"));
    CreateList(kDetailsListRect, kDetailsRowRect, city_);
    // The cards and the construction status are made for the city by the first refresh.
    CreateTechnologyCards();
}

// ---- the technology page ----
void CDetailsInfoCity::CreateTechnologyCards() {
    if (!city_) return;  // no city: no cards
    // The sets are loaded once for all cards, and cardSetsHeld_ records that, so that
    // ReleaseTechnologyCards gives back just what was taken.
    for (int32_t set : kCardSets) LoadImageSet(set);
    cardSetsHeld_ = true;
    for (int i = 0; i < kCityTechCards; ++i) {
        auto card = std::make_unique<CCityTechEntityView>(db_);
        TechCardRecord r;
        r.priority = record_.priority + 2;
        r.id = kTechCardIdBase + i;
        r.allocator = PanelAllocator();
        r.parent = ContentParent();
        r.at = CardPlace(i);
        card->Create(r);  // the look and the entity come with UpdateTechnologyCards
        // Stays hidden until ShowTechnologyPage finds the page current and the card's condition
        // met.
        card->Show(false);
        cards_[static_cast<size_t>(i)] = std::move(card);
    }
}

// The cards go before the image sets they are drawn from. The flag lets this be called again, or
// without any cards made, without releasing a set twice.
void CDetailsInfoCity::ReleaseTechnologyCards() {
    for (auto& c : cards_) ReleaseChildView(c);
    if (cardSetsHeld_) {
        for (int32_t set : kCardSets) ReleaseImageSet(set);
        cardSetsHeld_ = false;
    }
}

bool CDetailsInfoCity::CardCondition(int i) const {
    return city_ && i >= 0 && i < kCityTechCards && !city_->IsNone(CityField::cityTechs, i);
}

void CDetailsInfoCity::UpdateTechnologyCards() {
    // The cards are created together, so the first one stands for all of them. They are missing
    // when no city was set at the time the controls were built.
    if (!city_ || !cards_[0]) return;
    std::vector<int32_t> ids;
    // The entities of a city have consecutive ids starting at cityId_ * kHouseSlotsPerCity. The
    // same stride is used for the houses further down.
    for (int32_t i = 0; i < kCityTechCards; ++i) ids.push_back(cityId_ * kHouseSlotsPerCity + i);
    static constexpr int32_t kKeys[] = {0};
    static constexpr int32_t kUp[] = {1};
    SortCityTechEntityList(db_, ids, kKeys, kUp);
    for (int32_t k = 0; k < kCityTechCards; ++k) {
        const int32_t entity = ids[static_cast<size_t>(k)];
        // After sorting, a card's position no longer tells the entity's slot, so the slot is
        // recovered by taking off the city's first id: the entity at base + 2 gives slot 2 on
        // whichever card it lands.
        cards_[static_cast<size_t>(k)]->SetEntity(entity, CityGetCityTechState(db_, *city_, entity - cityId_ * kHouseSlotsPerCity));
    }
}

// Returns the status to its empty state. The sprites are released before their sets, and
// statusSetsHeld_ keeps the set counts balanced when nothing was built or when this runs twice in
// a row.
void CDetailsInfoCity::ReleaseConstructionStatus() {
    for (auto& row : status_)
        for (CImageSprite& s : row) s.ReleaseSurface();
    statusLevelImage_.fill(-1);
    statusRows_ = 0;
    statusCaption_.ReleaseSurface();
    statusFrame_.ReleaseSurface();
    statusBar_.ReleaseSurface();
    if (statusSetsHeld_) {
        for (int32_t set : kStatusSets) ReleaseImageSet(set);
        statusSetsHeld_ = false;
    }
}

// Makes the status afresh for the current city, starting with a full release, so sprites of the
// previous city cannot remain when the new one has fewer slots or other houses. Without a city the
// status just stays empty.
void CDetailsInfoCity::RebuildConstructionStatus() {
    ReleaseConstructionStatus();
    if (!city_) return;
    for (int32_t set : kStatusSets) LoadImageSet(set);
    statusSetsHeld_ = true;
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    MakeTitleLabel(statusCaption_, a, At(o, kStatusCaptionRect), pri + 3, parent, SJ("建築状況"));
    if (statusFrame_.CreateSurface(a, {o.x + kStatusCaptionRect.x, o.y + kStatusCaptionRect.y}, pri + 2,
                                   {kStatusCaptionRect.w, kStatusCaptionRect.h}, parent, true)) {
        // The frame's set is needed only while the pieces are composed into the sprite's own
        // surface, so it is released straight afterwards. The bar below is made the same way.
        LoadImageSet(kStatusCaptionFrameSet);
        CVexorSurface* holder = statusFrame_.OwnSurface();
        BuildFramedSurface(kStatusCaptionFrameFirst, kStatusCaptionFrameLast, &holder,
                           {0, 0, kStatusCaptionRect.w, kStatusCaptionRect.h}, FrameLayout::Horizontal, a);
        ReleaseImageSet(kStatusCaptionFrameSet);
        MarkSurfaceWritten(*statusFrame_.OwnSurface());
        statusFrame_.SetOperator(kSpriteOpAlphaBlend);
    }
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kHouseSlotsPerCity; ++i) ids.push_back(cityId_ * kHouseSlotsPerCity + i);
    // FillFacilityPanels sorts by these three keys first and then by one more. Change both lists
    // together, or the status rows and the facility panels will order the houses differently.
    static constexpr int32_t kKeys[] = {17, 5, 15};
    static constexpr int32_t kUp[] = {1, 0, 0};
    SortHouseList(db_, ids, kKeys, kUp);
    statusRows_ = FacilitySlotCount();
    for (int32_t row = 0; row < statusRows_; ++row) {
        auto& sprites = status_[static_cast<size_t>(row)];
        const int32_t y = o.y + kStatusRowsY + kStatusRowPitch * row;
        // Each slot gets a plate, even when no house stands on it. An empty slot then skips the
        // icons, and its statusLevelImage_ entry stays -1 from the release above.
        sprites[kStatusPlate].SetImage({o.x + 845, y}, pri + 1, kStatusRowPlate, parent, a);
        const CHouse* h = db_.GetHouseElement().GetHouse(static_cast<uint32_t>(ids[static_cast<size_t>(row)]));
        if (!h || h->IsEmpty()) continue;
        const int32_t kind = h->GetHouseKind();
        // The bound protects the offset table: a kind outside 0 to 7 simply shows no kind icon.
        if (kind >= 0 && kind < static_cast<int32_t>(kStatusKindOffsets.size()))
            sprites[kStatusKind].SetImage({o.x + 858, y + 1}, pri + 2,
                                          kStatusKindIcons + kStatusKindOffsets[static_cast<size_t>(kind)], parent, a);
        const int32_t level = std::clamp(h->GetBaseLevel(), 0, kMaxLevelIcon);
        // Level 3 shows image 3151 + 3 = 3154 at x 951, and a level of 20 is clamped to 15 and
        // shows 3166. A house of level 0 or 1 that is not active shows the idle icon 3082 instead,
        // further left at x 936.
        const bool levelShown = level > 1 || IsHouseActive(*h);
        const int32_t image = levelShown ? kStatusLevelIcons + level : kStatusIdleIcon;
        statusLevelImage_[static_cast<size_t>(row)] = image;
        sprites[kStatusLevel].SetImage({o.x + (levelShown ? 951 : 936), y + 1}, pri + 2, image, parent, a);
    }
    if (statusBar_.CreateSurface(a, {o.x + kStatusBarRect.x, o.y + kStatusBarRect.y}, pri + 2,
                                 {kStatusBarRect.w, kStatusBarRect.h}, parent, true)) {
        LoadImageSet(kStatusBarSet);
        CVexorSurface* holder = statusBar_.OwnSurface();
        BuildFramedSurface(kStatusBarFirst, kStatusBarLast, &holder, {0, 0, kStatusBarRect.w, kStatusBarRect.h},
                           FrameLayout::Vertical, a);
        ReleaseImageSet(kStatusBarSet);
        MarkSurfaceWritten(*statusBar_.OwnSurface());
        statusBar_.SetOperator(kSpriteOpAlphaBlend);
    }
    // AttachSprites passes on just sprites_ and title_, so the status sprites join the screen
    // here, after each rebuild.
    for (auto& row : status_)
        for (CImageSprite& s : row)
            if (s.Surface()) s.AddToCurrentScreen();
    // The cast gives the braced list one element type, which a range-for over it requires.
    for (CImageSprite* s : {static_cast<CImageSprite*>(&statusCaption_), &statusFrame_, &statusBar_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    // The new sprites have to be brought in line with the page at once. They stay hidden during a
    // slide, when the page surface shows their picture instead.
    ShowTechnologyPage(IsShown() && currentPage_ == kTechnologyPage && !Sliding());
}

// Switches the whole technology page. A card is shown only if its condition also holds, and its
// input follows its visibility; sprites without a surface, such as the icons of empty slots, are
// passed over.
void CDetailsInfoCity::ShowTechnologyPage(bool on) {
    for (int i = 0; i < kCityTechCards; ++i)
        if (CCityTechEntityView* c = Card(i)) {
            const bool shown = on && CardCondition(i);
            c->Show(shown);
            c->SetInputEnabled(shown);
        }
    for (auto& row : status_)
        for (CImageSprite& s : row)
            if (s.Surface()) s.SetVisible(on);
    for (CImageSprite* s : {static_cast<CImageSprite*>(&statusCaption_), &statusFrame_, &statusBar_})
        if (s->OwnSurface()) s->SetVisible(on);
}

// Paints the page's cards and status sprites into the slide surface, whether or not they are
// visible on screen. Cards without a technology are left out.
void CDetailsInfoCity::DrawTechnologyPageInto(CVexorSurface* target, int32_t dx, int32_t dy) const {
    for (int i = 0; i < kCityTechCards; ++i)
        if (const CCityTechEntityView* c = Card(i); c && CardCondition(i) && c->GetTechId() >= 0) c->DrawInto(target, dx, dy);
    // The cast is needed because ClientOrigin is not a const method.
    const VxPoint o = const_cast<CDetailsInfoCity*>(this)->ClientOrigin();
    const auto blit = [&](const CVexorSprite& s) {
        const VxRect src = s.SourceRect();
        if (!s.Surface() || src.w <= 0) return;
        const VxRect& at = s.Rect();
        // The sprite's rect is absolute, so the origin comes off before the page offset is added:
        // a status plate at o.x + 845, drawn with x = 0 and thus dx = -172, lands at 673.
        target->Blit(s.Surface(), {at.x - o.x + dx, at.y - o.y + dy, src.w, src.h}, src, 255, s.Colour(), ScaleMode::OneToOne,
                     BlitOp::Blend);
    };
    for (int32_t row = 0; row < statusRows_; ++row)
        for (const CImageSprite& s : status_[static_cast<size_t>(row)]) blit(s);
    for (const CImageSprite* s : {static_cast<const CImageSprite*>(&statusCaption_), &statusFrame_, &statusBar_}) blit(*s);
}

// Points the shared balloon at a card. A card without a technology passes a null subject. The
// target, kind and subject are set before Refresh, so that it works from the new values.
void CDetailsInfoCity::ShowTechnologyBalloon(int32_t card) {
    CCityTechEntityView* c = Card(card);
    CBalloonInfo* b = InstalledBalloon();
    if (!c || !b) return;
    const int32_t tech = c->GetTechId();
    const CCityTech* t = tech >= 0 ? db_.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech)) : nullptr;
    const VxRect r = c->GetAbsoluteRect();
    b->SetTargetRect(r.x, r.y, r.w, r.h);
    b->SetKind(kCityTechBalloonKind);
    b->SetSubject(t, 0);
    b->Refresh();
    // The balloon is shared and may already be on a screen, so it is added only when it has none.
    if (!b->Screen()) b->AddToCurrentScreen();
    b->SetVisible(true);
}

// Decides from the pointer's place which balloon to show, and hides it when neither case applies.
// Without an installed balloon there is nothing to do.
void CDetailsInfoCity::OnPointerMove(const ViewNotification& n) {
    CBalloonInfo* b = InstalledBalloon();
    if (!b) return;
    // Card ids are compared without IdBase, because the cards were created with kTechCardIdBase +
    // i alone.
    if (currentPage_ == kTechnologyPage && n.id >= kTechCardIdBase && n.id < kTechCardIdBase + kCityTechCards) {
        ShowTechnologyBalloon(n.id - kTechCardIdBase);
        return;
    }
    const CImageSprite& mark = sprites_[kOfficerMark];
    // The officer mark is a sprite, not a view with an id, so it is hit-tested by its rect. This
    // is done on page 0 only, and a hidden mark does not count.
    if (currentPage_ == 0 && mark.OwnSurface() && mark.IsVisible() && RectHoldsPixel(mark.Rect(), n.pos)) {
        const VxRect r = mark.Rect();
        b->SetTargetRect(r.x, r.y, r.w, r.h);
        const CPerson* officer = FindPerson(db_, db_.GetProgress(ProgressField::emperor));
        b->ShowText(officer ? officer->GetFullName() : "");
        if (!b->Screen()) b->AddToCurrentScreen();
        b->SetVisible(true);
        return;
    }
    b->SetVisible(false);
}
// ---- end of the technology page ----

void CDetailsInfoCity::Open() {
    // Every set a widget is drawn from, held across the build and the first refresh: each
    // widget's own load is then a count, not a fresh read of the set.
    CImageSetHold building;
    building.Hold({85, 170, 74, 83, 72, 45, 53, 71, 51});
    CDetailsInfoBase::Open();
    // RenderPage also triggers the advisor's explanation when the panel opens on the technology
    // page. RefreshCity then fills in the values and settles the visibility again from them.
    RenderPage();
    RefreshCity();
}

// The clamp keeps the count within the facility panels and status rows, whatever the record holds.
// Without a city there are no slots.
int32_t CDetailsInfoCity::FacilitySlotCount() const {
    if (!city_) return 0;
    return std::clamp(city_->Get(CityField::facilitySlotCount), 0, kFacilityPanels);
}

// Tells whether the city's data calls for a marker; the page and the panel's own visibility are
// checked by the callers. Marker 0, which shows the feature text, needs only a city.
bool CDetailsInfoCity::MarkerCondition(int marker) const {
    if (!city_) return false;
    switch (marker) {
        case 0: return true;
        case 1: return city_->Get(CityField::isProvinceSeat) != 0;
        case 2: return CityHasHostileNeighbour(db_, *city_);
        case 3: return city_->IsCutOff() != 0;
        default: return false;
    }
}

// Depends on portrait_, the outcome of the last portrait drawing, so RefreshCity must have run for
// the current city before the portrait's answer is right. The officer mark needs the recorded
// person to exist, be alive and be in this very city.
bool CDetailsInfoCity::SpriteCondition(int sprite) const {
    if (!city_) return false;
    switch (sprite) {
        case kTitlePlate: return true;
        case kPortrait: return portrait_;
        case kOfficerMark: {
            const CPerson* officer = FindPerson(db_, db_.GetProgress(ProgressField::emperor));
            return officer && !officer->IsDead() && GetProgressOfficerCityId(db_) == cityId_;
        }
        case kHarvest: return city_->Get(CityField::goodHarvest) != 0;
        case kPlague: return city_->Get(CityField::plague) != 0;
        case kLocusts: return city_->Get(CityField::locusts) != 0;
        case kFlood: return city_->Get(CityField::flood) != 0;
        default: return false;
    }
}

// Sorts the city's house slots and writes the first ones into the facility panels, so panel k
// shows the house at sorted place k and not slot k.
void CDetailsInfoCity::FillFacilityPanels() {
    if (!city_) return;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kHouseSlotsPerCity; ++i) ids.push_back(cityId_ * kHouseSlotsPerCity + i);
    static constexpr int32_t kKeys[] = {17, 5, 15, 2};
    static constexpr int32_t kUp[] = {1, 0, 0, 0};
    SortHouseList(db_, ids, kKeys, kUp);
    const int32_t slots = FacilitySlotCount();
    for (int32_t k = 0; k < kFacilityPanels; ++k) {
        const int32_t panel = kFirstFacilityPanel + k;
        CParamView2* p = panels_.At(panel);
        if (!p) continue;
        // Panels beyond the city's slots are hidden here, as an earlier city may have had more of
        // them in use.
        if (k >= slots) {
            panels_.ShowPanel(panel, false);
            continue;
        }
        const CHouse* h = db_.GetHouseElement().GetHouse(static_cast<uint32_t>(ids[static_cast<size_t>(k)]));
        const bool typed = h && !h->IsEmpty();
        char caption[64];
        const std::string name = typed ? std::string(h->GetTypeName()) : std::string();
        // A house of level 3 reads as its type name followed by Lv3. A slot without a house has an
        // empty name and level 0, so its caption is just Lv0 after a space.
        std::snprintf(caption, sizeof caption, "%s Lv%d", name.c_str(), typed ? h->GetBaseLevel() : 0);
        p->SetCaption(caption);
        const char* value = "";
        // A building state of 0 takes precedence over the officer's name. A finished house without
        // an officer leaves the value empty.
        if (typed && h->Get(HouseField::buildState) == 0) value = SJ("建設中");
        else if (typed)
            if (const CPerson* officer = h->GetOfficer()) value = GetPersonNameText(officer);
        p->SetValueText(value);
        panels_.ShowPanel(panel, OnPage(kBasic) && IsShown());
    }
}

// Enables the officers' button only if the city has someone to list, be it a serving officer, a
// prisoner or a free one: counts of 0, 0 and 1 are enough. In list mode the button does not exist
// and this returns.
void CDetailsInfoCity::UpdateOfficerButton() {
    CVexorStrButton* b = CommandButton(2);
    if (!b || !city_) return;
    const int32_t n = city_->GetOfficerCount(CityOfficerList::Serving) + city_->GetOfficerCount(CityOfficerList::Prisoners) +
                      city_->GetOfficerCount(CityOfficerList::Free);
    b->SetEnabled(n > 0);
    b->Refresh();
}

// Brings the widgets up to the current city. The order matters: FillValues writes the column
// panels first, the special panels are then filled by hand, and ShowCurrentPage comes last because
// it relies on portrait_ and the new cards.
void CDetailsInfoCity::RefreshCity() {
    if (!city_) return;
    panels_.FillValues(city_);
    if (CParamView2* p = panels_.At(0))
        p->SetCaption(DetailsNameLine(ColumnText(kNameColumn, city_), kNameBytes, ColumnText(kReadingColumn, city_),
                                      kReadingBytes)
                          .c_str());
    FillFacilityPanels();
    const auto number = [&](int32_t column) {
        const ColumnDescriptor* c = GetCityColumn(column);
        return c && c->key ? c->key(city_) : 0;
    };
    // The facility part is the total less the basic part: with 500 in column 15 and 320 in column
    // 41, panel 24 shows 180. Panel 27 does the same with columns 16 and 42.
    if (CParamView2* p = panels_.At(24)) p->SetValueNumber(number(15) - number(41));
    if (CParamView2* p = panels_.At(27)) p->SetValueNumber(number(16) - number(42));
    if (CMarkerView* m = Marker(0)) {
        m->SetText(ColumnText(kFeatureColumn, city_));
        m->SetCityTip(cityId_);
    }
    static constexpr const char* kMarkerTexts[] = {nullptr, SJ("州都"), SJ("前線"), SJ("分断")};
    // Starts at 1, since marker 0 has just received its text from the city and its entry in the
    // table is null. A marker whose condition fails keeps its old text, which does no harm while
    // ShowCurrentPage hides it.
    for (int i = 1; i < kCityMarkerCount; ++i)
        if (CMarkerView* m = Marker(i); m && MarkerCondition(i)) m->SetText(kMarkerTexts[i]);
    // The field is tested for none first, and -1 then stands for a city without a governor.
    const int32_t governor = city_->IsNone(CityField::governor) ? -1 : city_->Get(CityField::governor);
    portrait_ = DrawDetailsPortrait(sprites_[kPortrait], db_, governor);
    if (minimap_) minimap_->SetHighlightCity(city_);
    UpdateOfficerButton();
    UpdateTechnologyCards();
    RebuildConstructionStatus();
    ShowCurrentPage();
}

// Sets each widget's visibility from the page, the city's data and the panel's own state. Nothing
// is changed while the view has no input flag.
void CDetailsInfoCity::ShowCurrentPage() {
    if (!HasFlag(kViewInput)) return;
    CDetailsInfoBase::ShowCurrentPage();
    if (Sliding()) return;  // the page surface shows the pages until the slide ends
    const bool shown = IsShown();
    const int32_t slots = FacilitySlotCount();
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        bool on = OnPage(kPlaces[static_cast<size_t>(i)].pages);
        // A facility panel also needs a slot behind it: with 8 slots, the first 8 facility panels
        // can show and the rest stay hidden.
        if (i >= kFirstFacilityPanel && i < kFirstFacilityPanel + kFacilityPanels) on = on && i - kFirstFacilityPanel < slots;
        panels_.ShowPanel(i, shown && on && city_);
    }
    for (int i = 0; i < kCityMarkerCount; ++i)
        if (CMarkerView* m = Marker(i)) m->SetVisible(shown && OnPage(kBasicMilitary) && MarkerCondition(i));
    // Starts after the title plate, which belongs to the panel as a whole and is switched by
    // SetVisible.
    for (int i = kPortrait; i < kSprites; ++i) {
        CImageSprite& s = sprites_[static_cast<size_t>(i)];
        if (s.OwnSurface()) s.SetVisible(shown && OnPage(kBasicMilitary) && SpriteCondition(i));
    }
    if (minimap_) minimap_->Show(shown && OnPage(kBasicMilitary));
    ShowTechnologyPage(shown && currentPage_ == kTechnologyPage);
}

// Hides the widgets of all pages without asking for any condition, so it also works when
// ShowCurrentPage returns early. The title plate and label are left alone.
void CDetailsInfoCity::HidePageWidgets() {
    for (int32_t i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, false);
    for (auto& m : markers_)
        if (m) m->SetVisible(false);
    for (int i = kPortrait; i < kSprites; ++i) sprites_[static_cast<size_t>(i)].SetVisible(false);
    if (minimap_) minimap_->Show(false);
    ShowTechnologyPage(false);
}

// Paints one page into the slide surface with its left edge at x. It goes by the page bits and the
// city's data, not by what is visible, because the page drawn need not be the current one.
void CDetailsInfoCity::DrawPageInto(int32_t page, int32_t x) {
    CVexorSurface* target = PageSurface();
    if (!target) return;
    const uint32_t bit = 1u << page;
    // Turns client coordinates into page coordinates: with x = 0, a panel at 191 is drawn at 191 -
    // 172 = 19.
    const int32_t dx = x - kPageArea.x, dy = -kPageArea.y;
    const int32_t slots = FacilitySlotCount();
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        if (!(kPlaces[static_cast<size_t>(i)].pages & bit)) continue;
        if (i >= kFirstFacilityPanel && i < kFirstFacilityPanel + kFacilityPanels && i - kFirstFacilityPanel >= slots) continue;
        if (CParamView2* p = panels_.At(i)) p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), dx, dy);
    }
    if (page == kTechnologyPage) DrawTechnologyPageInto(target, dx, dy);
    // The minimap and the sprites belong to pages 0 and 1, so the technology page ends here.
    if (!(bit & kBasicMilitary)) return;
    if (minimap_) minimap_->DrawOnto(target, dx, dy);
    for (int i = kPortrait; i < kSprites; ++i) {
        const CImageSprite& s = sprites_[static_cast<size_t>(i)];
        // The table rect is used because it is already relative to the client origin, unlike the
        // sprite's absolute position.
        const VxRect r = kSpritePlaces[static_cast<size_t>(i)].rect;
        if (s.OwnSurface() && SpriteCondition(i))
            target->Blit(s.OwnSurface(), {r.x + dx, r.y + dy, r.w, r.h}, {0, 0, r.w, r.h}, 255, kNeutralColour,
                         ScaleMode::OneToOne, BlitOp::Blend);
    }
}

void CDetailsInfoCity::RenderPage() {
    // When the slide pages were composed, the widgets are left as they are and no explanation is
    // given.
    if (ComposeSlidePages()) return;
    ShowCurrentPage();
    // The explanation belongs to showing the technology page in an open panel, and explanations_
    // counts how often it was asked for.
    if (currentPage_ == kTechnologyPage && IsOpen()) {
        ExplainCityDevelopment(db_);
        ++explanations_;
    }
}

void CDetailsInfoCity::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    if (sprites_[kTitlePlate].OwnSurface()) sprites_[kTitlePlate].SetVisible(on);
    if (title_.OwnSurface()) title_.SetVisible(on);
    ShowCurrentPage();
    // ShowCurrentPage may return before it has hidden anything, during a slide or without the
    // input flag, so hiding the panel needs this second step.
    if (!on) HidePageWidgets();
}

void CDetailsInfoCity::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t id = n.id - IdBase();
        if (id == kDetailsListId) {
            const int32_t line = TakeClickedLine();
            // A negative line means that no row was clicked, and it must not be used as an index
            // into rows_.
            if (line >= 0) {
                currentIndex_ = line;
                if (const auto* record = static_cast<const CCity*>(rows_[static_cast<size_t>(line)].object)) {
                    const int32_t city = record->Get(CityField::id);
                    // The id is looked up before the switch, so a row whose city is not in the
                    // database leaves the current city in place.
                    if (city >= 0 && db_.GetCityElement().GetCity(static_cast<uint32_t>(city))) {
                        SetCurrentCity(city);
                        RefreshCity();
                    }
                }
            }
        } else if (id >= kDetailsTabId && id < kDetailsTabId + kDetailsTabs) {
            // Tab clicks are dropped while a slide is running.
            if (!Sliding()) SelectPage(id - kDetailsTabId);
        } else if (id == kDetailsCommandId + 1) {
            EndWithAction(1);
        } else if (id == kDetailsCommandId + 2) {
            EndWithAction(2);
        }
    } else if (n.Is(ViewNotify::MouseMove)) {
        OnPointerMove(n);
    } else if (n.Is(ViewNotify::MouseLeave)) {
        if (CBalloonInfo* b = InstalledBalloon()) b->SetVisible(false);
    }
    // The base receives the notification as well, including those handled above.
    CDetailsInfoBase::OnEvent(n);
}

void CDetailsInfoCity::AttachSprites() {
    AttachOwnSprites(sprites_, title_);
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoCity::DetachSprites() {
    DetachOwnSprites(sprites_, title_);
    return CDetailsInfoBase::DetachSprites();
}

// Takes down this class's widgets before the base releases its own. The status and the cards go
// first, together with the image sets they hold.
void CDetailsInfoCity::ReleaseWidgets() {
    ReleaseConstructionStatus();
    ReleaseTechnologyCards();
    ReleaseChildView(minimap_);
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    for (auto& m : markers_) ReleaseChildView(m);
    panels_.Release();
    CDetailsInfoBase::ReleaseWidgets();
}

DetailsPanelResult OpenCityDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                   int32_t city, bool noTitle, CGameData& db) {
    CDetailsInfoCity panel(db);
    return RunDetailsPanel(panel, allocator, kCityScreenId, items, window, [&](CDetailsInfoCity& p) {
        // The city has to be set before the controls are built, as CreateTechnologyCards makes no
        // cards without one.
        p.SetCurrentCity(city);
        p.SetFlags(kViewPassUp, true);
        if (noTitle) p.SetFrameKind(7);
    });
}

// Opens the same panel directly on the technology page. Panel mode 1 is the list mode of
// BuildControls, so there is no button leading to the officers.
DetailsPanelResult OpenCityTechnologyDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items,
                                             CView* window, int32_t city, bool noTitle, CGameData& db) {
    CDetailsInfoCity panel(db);
    panel.SetStyle(kDialogCancel);
    panel.SetKinds(-1, 0, 0);
    return RunDetailsPanel(panel, allocator, kCityTechnologyScreenId, items, window, [&](CDetailsInfoCity& p) {
        p.SetCurrentCity(city);
        if (noTitle) p.SetFrameKind(7);
        p.SetCurrentPage(kTechnologyPage);
        p.SetPanelMode(1);
        p.SetHelpTopic(kCityTechnologyHelpTopic);
    });
}
