/*
 * Shows one treasure on a single page and follows clicks in the list beside it. SetCurrentItem
 * picks the record, and RefreshItem then writes it into the value panels, labels, picture and
 * owner portrait. Visibility is applied last, by ShowCurrentPage, because the owner's face and
 * name depend on what DrawOwner has just found. BuildControls creates the widgets and hands the
 * current item to the list, so the item has to be chosen before the panel is built.
 */
#include "ui/details/ItemDetails.h"

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "ui/details/DistrictDetails.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using L = ValuePanelLayout;
constexpr L kHeader{10, 260, 0, 0, 0, 0, kPanelAltBar};
constexpr L kShort{10, 80, 2, 110, 80, 0, 0};
constexpr L kWide{10, 80, 2, 110, 160, 0, 0};
constexpr L kOwner{10, 40, 2, 0, 0, 0, kPanelAltBar};

// The last number is the item column a panel shows; the two entries with -1 have no column and get
// their captions in code. Those two are reached by index, so the header must stay at 0 and the
// owner heading at 6.
constexpr DetailsPanelPlace kPlaces[kItemPanelCount] = {
    {{232, 9, 280, 36}, kHeader, -1},
    {{511, 9, 210, 36}, kShort, 2},    // 所有勢力
    {{510, 79, 280, 36}, kWide, 5},    // 種類
    {{510, 109, 280, 36}, kWide, 7},   // 効果
    {{510, 139, 280, 36}, kShort, 8},  // 修得特技
    {{510, 169, 280, 36}, kShort, 4},  // 価値
    {{800, 79, 80, 36}, kOwner, -1},   // 所有
};
constexpr int32_t kNameColumn = 0;

// In SpriteIndex order. Rectangles are relative to the client origin, and the second number is
// added to the panel's own priority.
constexpr std::array<DetailsSpritePlace, CDetailsInfoItem::kSprites> kSpritePlaces{{
    {{0, 10, 204, 32}, 3},      // title plate
    {{249, 51, 246, 246}, 1},   // picture
    {{877, 81, 96, 122}, 1},    // owner face
    {{540, 209, 420, 60}, 1},   // description plate
}};
struct TextPlace {
    VxRect rect;
    int alignment;
};
// In TextIndex order, drawn at priority + 3 and so above the plates. The owner name starts at y
// 181, just inside the name plate, which begins at 81 + 98 = 179 on the portrait.
constexpr std::array<TextPlace, CDetailsInfoItem::kTexts> kTextPlaces{{
    {{42, 16, 120, 20}, 2},    // title label (style 7)
    {{550, 219, 400, 44}, 0},  // description
    {{877, 181, 96, 20}, 2},   // owner name
}};
constexpr int32_t kPlateSet = 69, kPlateFirst = 726, kPlateLast = 734;
constexpr int32_t kNamePlateSet = 52, kNamePlateFirst = 642, kNamePlateLast = 650;
constexpr VxRect kNamePlateRect{0, 98, 96, 24};
constexpr VxPoint kPictureAt{3, 3};
constexpr int32_t kWindowFrameSet = 53;

VxRect At(VxPoint origin, const VxRect& r) { return {origin.x + r.x, origin.y + r.y, r.w, r.h}; }

const char* ItemName(const void* item) {
    const ColumnDescriptor* c = GetItemColumn(kNameColumn);
    return c && c->text ? c->text(item) : "";
}

void DrawLabel(CFontSprite& sprite, const char* text, int alignment) {
    if (!sprite.OwnSurface()) return;
    SpriteLabel l;
    l.text = text;
    l.alignment = alignment;
    SetSpriteLabel(l, &sprite);
}

}  // namespace

std::span<const DetailsPanelPlace> ItemPanelPlaces() { return kPlaces; }

int32_t ItemPictureId(const CItem& item) {
    // Keeps the low ten bits and extends their sign: 0x1FF stays 511, while 0x200 becomes 512 -
    // 1024 = -512 and 0x3FF becomes -1.
    const uint32_t raw = static_cast<uint32_t>(item.Get(ItemField::word14Tail)) & 0x3FFu;
    return raw & 0x200u ? static_cast<int32_t>(raw) - 0x400 : static_cast<int32_t>(raw);
}

std::string ItemDescriptionText(CGameData& db, int32_t id) {
    // User-made treasures are tested first, since the range check below would turn them away. Id
    // 250 reads biography record 0, id 204 reads message 20204, and id 230 gives the empty text.
    if (id >= kFirstUserItem && id < kFirstUserItem + kUserItemCount) {
        const CItemBiography* b = db.GetItemBiographyElement().GetItemBiography(static_cast<uint32_t>(id - kFirstUserItem));
        return b ? std::string(b->GetText(ItemBiographyField::text)) : std::string();
    }
    if (id < 0 || id > kItemTextLast) return {};
    MessageRequest request(kItemTextMessage + id);
    return GetMessageText(request);
}

void CRenderItem::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    // A row without a record is still prepared, but gets no name.
    PrepareRow(sprite, row.row.object != nullptr);
    if (row.row.object) DrawDetailsRowName(sprite, row, ItemName(row.row.object));
}

CDetailsInfoItem::CDetailsInfoItem(CGameData& db) : db_(db) {}

// The base destructor can no longer reach this class's override, so the widgets are released here
// while the members still exist.
CDetailsInfoItem::~CDetailsInfoItem() { CDetailsInfoItem::ReleaseWidgets(); }

void CDetailsInfoItem::SetCurrentItem(int32_t id) {
    // The id is kept even when no record is found; item_ is what the other methods test. Nothing
    // is redrawn here, so a caller with an open panel follows up with RefreshItem.
    itemId_ = id;
    item_ = id >= 0 ? db_.GetItemElement().GetItem(static_cast<uint32_t>(id)) : nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoItem::CreateRenderer() {
    auto r = std::make_unique<CRenderItem>();
    r->Create(PanelAllocator(), kItemRowRect, kItemRowLine);
    return r;
}

void CDetailsInfoItem::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, &GetItemColumn, a, IdBase(), pri + 2, parent);
    if (CParamView2* p = panels_.At(kItemOwnerPanel)) p->SetCaption(SJ("所有"));
    for (int i = 0; i < kSprites; ++i) {
        const auto& s = kSpritePlaces[static_cast<size_t>(i)];
        CImageSprite& sprite = sprites_[static_cast<size_t>(i)];
        const VxRect r = At(o, s.rect);
        // The plates come with their art already drawn. The picture and the owner's face are just
        // blank, alpha-blended surfaces that a refresh fills in.
        if (i == kTitlePlate) MakeTitlePlate(sprite, a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent);
        else if (i == kDescriptionPlate)
            MakeFramedSprite(sprite, a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent, kPlateSet, kPlateFirst, kPlateLast);
        else if (sprite.CreateSurface(a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent, true))
            sprite.SetOperator(kSpriteOpAlphaBlend);
    }
    MakeTitleLabel(texts_[kTitleLabel], a, At(o, kTextPlaces[kTitleLabel].rect), pri + 3, parent, SJ("名品"));
    // These two labels depend on the treasure, so they are created blank; the title text is fixed
    // and is written once above.
    for (int i : {kDescription, kOwnerName}) {
        const VxRect r = At(o, kTextPlaces[static_cast<size_t>(i)].rect);
        texts_[static_cast<size_t>(i)].CreateSurface(a, {r.x, r.y}, pri + 3, {r.w, r.h}, parent);
    }
    static constexpr const char* kTabs[] = {SJ("基本")};
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kTabs);
    if (CVexorStrButton* t = Tab(0)) StyleTab(*t, kTabs[0]);
    CreateList(kItemListRect, kItemRowRect, item_);
}

void CDetailsInfoItem::Open() {
    CDetailsInfoBase::Open();
    // Comes after the base's Open because it writes into the widgets.
    RefreshItem();
}

// Uses item_ without a test: RefreshItem, its caller, has already returned when there is no
// treasure.
void CDetailsInfoItem::DrawPicture() {
    pictureDrawn_ = false;
    CVexorSurface* s = sprites_[kPicture].OwnSurface();
    if (!s) return;
    s->Clear();
    // The window frame first: its plate would dim a picture drawn below it.
    LoadImageSet(kWindowFrameSet);
    DrawWindowFrame(s, {0, 0, s->width, s->height});
    ReleaseImageSet(kWindowFrameSet);
    FacePicture picture;
    if (LoadFacePicture(ItemPictureId(*item_), kItemPictureVariant, &picture) && picture.surface) {
        // Copied unscaled at (3, 3), inside the border of the window frame. When no picture loads,
        // the empty frame remains and pictureDrawn_ stays false.
        s->Blit(picture.surface, {kPictureAt.x, kPictureAt.y, picture.rect.w, picture.rect.h}, picture.rect, 255,
                kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
        pictureDrawn_ = true;
    }
    MarkSurfaceWritten(*s);
    sprites_[kPicture].Invalidate();
}

void CDetailsInfoItem::DrawOwner() {
    // A treasure without an owner passes -1. The answer of DrawDetailsPortrait, not the id,
    // decides whether face and name are shown.
    const int32_t owner = item_->IsNone(ItemField::ownerPersonId) ? -1 : item_->GetOwnerId();
    ownerShown_ = DrawDetailsPortrait(sprites_[kOwnerFace], db_, owner);
    ownerName_.clear();
    if (ownerShown_) {
        if (CVexorSurface* s = sprites_[kOwnerFace].OwnSurface()) {
            LoadImageSet(kNamePlateSet);
            CVexorSurface* holder = s;
            // The name plate covers rows 98 to 121, the bottom of the 122-high portrait, so it has
            // to be drawn after the face.
            BuildFramedSurface(kNamePlateFirst, kNamePlateLast, &holder, kNamePlateRect, FrameLayout::Auto,
                               PanelAllocator());
            ReleaseImageSet(kNamePlateSet);
            MarkSurfaceWritten(*s);
        }
        ownerName_ = GetPersonNameText(db_.GetPersonElement().GetPerson(static_cast<uint32_t>(owner)));
    }
    // Runs without an owner too: the empty name wipes that of the previous treasure's holder.
    DrawLabel(texts_[kOwnerName], ownerName_.c_str(), kTextPlaces[kOwnerName].alignment);
}

void CDetailsInfoItem::RefreshItem() {
    if (!item_) return;
    panels_.FillValues(item_);
    // The header has no column for FillValues to read, so name and reading are joined into its
    // caption here.
    if (CParamView2* p = panels_.At(kItemHeaderPanel))
        p->SetCaption(DetailsNameLine(ItemName(item_), kItemNameBytes, GetItemReadingText(item_), kItemReadingBytes).c_str());
    // A treasure without a text shows none: nothing of the one shown before stays.
    description_ = ItemDescriptionText(db_, itemId_);
    DrawLabel(texts_[kDescription], description_.c_str(), kTextPlaces[kDescription].alignment);
    DrawPicture();
    DrawOwner();
    // Has to come last, since it reads the ownerShown_ that DrawOwner has just set.
    ShowCurrentPage();
}

void CDetailsInfoItem::ShowCurrentPage() {
    // Without the input flag no visibility changes here, in either direction; SetVisible therefore
    // does its own hiding.
    if (!HasFlag(kViewInput)) return;
    CDetailsInfoBase::ShowCurrentPage();
    const bool shown = IsShown();
    for (int i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, shown && item_);
    // The owner's face needs an owner to appear; the other sprites follow the panel. The text loop
    // below treats the owner's name alike.
    for (int i = 0; i < kSprites; ++i)
        if (CImageSprite& s = sprites_[static_cast<size_t>(i)]; s.OwnSurface())
            s.SetVisible(shown && (i != kOwnerFace || ownerShown_));
    for (int i = 0; i < kTexts; ++i)
        if (CFontSprite& t = texts_[static_cast<size_t>(i)]; t.OwnSurface())
            t.SetVisible(shown && (i != kOwnerName || ownerShown_));
}

void CDetailsInfoItem::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    ShowCurrentPage();
    if (on) return;
    // Hides everything directly, because ShowCurrentPage returns early when the input flag is off
    // and would leave the widgets standing.
    for (int i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, false);
    for (CImageSprite& s : sprites_)
        if (s.OwnSurface()) s.SetVisible(false);
    for (CFontSprite& t : texts_)
        if (t.OwnSurface()) t.SetVisible(false);
}

void CDetailsInfoItem::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && n.id - IdBase() == kDetailsListId) {
        const int32_t line = TakeClickedLine();
        if (line >= 0) {
            // The index moves even to a row without a record; the treasure on display then stays
            // as it is.
            currentIndex_ = line;
            if (const auto* record = static_cast<const CItem*>(rows_[static_cast<size_t>(line)].object)) {
                const int32_t id = record->GetId();
                // The record is looked up before switching, so a click cannot replace the current
                // treasure with a null one.
                if (id >= 0 && db_.GetItemElement().GetItem(static_cast<uint32_t>(id))) {
                    SetCurrentItem(id);
                    RefreshItem();
                }
            }
        }
    }
    // The base receives the event whether or not it was handled above.
    CDetailsInfoBase::OnEvent(n);
}

void CDetailsInfoItem::AttachSprites() {
    AttachOwnSprites(sprites_, texts_);
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoItem::DetachSprites() {
    DetachOwnSprites(sprites_, texts_);
    return CDetailsInfoBase::DetachSprites();
}

void CDetailsInfoItem::ReleaseWidgets() {
    for (CFontSprite& t : texts_) t.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    panels_.Release();
    // The base goes last because these widgets were created under its content parent.
    CDetailsInfoBase::ReleaseWidgets();
}

DetailsPanelResult OpenItemDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                   int32_t item, bool noTitle, CGameData& db) {
    CDetailsInfoItem panel(db);
    // The callback sets the treasure that BuildControls passes to the list. The panel is local to
    // this call, and its result is returned by value.
    return RunDetailsPanel(panel, allocator, kItemScreenId, items, window, [&](CDetailsInfoItem& p) {
        p.SetCurrentItem(item);
        p.SetFlags(kViewPassUp, true);
        if (noTitle) p.SetFrameKind(7);
    });
}
