/*
 * Shows one card of the network game, either a master card or a user's card, with one panel class
 * for both. The master_ flag, set by whichever SetCurrent method ran last, selects the row
 * renderer, the list's record type, the picture call and the lookup after a click. Tactic and
 * biography texts come from the master card in both modes, a user's card reaching it through
 * GetCard. RefreshCard redraws texts and picture and ends in ShowCurrentPage, which sets what is
 * visible. The mode must be chosen before the controls are built and must match the records in the
 * caller's list.
 */
#include "ui/details/NetCardDetails.h"

#include <cstring>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/CardPictures.h"
#include "ui/details/DistrictDetails.h"
#include "ui/markers/MarkerViews.h"

namespace {

using L = ValuePanelLayout;
constexpr L kHeading{10, 40, 2, 0, 0, 0, kPanelAltBar};
constexpr DetailsPanelPlace kPlaces[] = {{{448, 78, 60, 36}, kHeading, 68}};  // 列伝
// In the order of the sprite index. Each frame and its text share a rectangle, with the text one
// priority higher, so the text can be cleared and redrawn without touching the frame.
constexpr std::array<DetailsSpritePlace, CDetailsInfoNetUserCard::kSprites> kSpritePlaces{{
    {{0, 10, 162, 32}, 3},      // title plate
    {{174, 6, 256, 360}, 1},    // card picture
    {{448, 36, 500, 36}, 2},    // tactic frame
    {{448, 36, 500, 36}, 3},    // tactic text
    {{448, 114, 540, 252}, 2},  // biography frame
    {{448, 114, 540, 252}, 3},  // biography text
}};
constexpr int32_t kFrameSet = 69, kFrameFirst = 726, kFrameLast = 734;
constexpr VxRect kMarkerRect{448, 8, 140, 28};
constexpr char kMarkerKind = 38;
constexpr int32_t kMarkerId = 2;  // + the control-id base (after the heading panel)
constexpr VxRect kTitleLabelRect{42, 16, 80, 20};
constexpr int32_t kOfficerOffset = 4, kSwitchOffset = 76;

VxRect At(VxPoint o, const VxRect& r) { return {o.x + r.x, o.y + r.y, r.w, r.h}; }

// Copies the bytes out, so the offset need not be aligned. The value is unsigned and lies in 0 to
// 65535: on a little-endian machine the bytes 2C 01 give 300, and FF FF gives 65535 rather than
// -1.
int32_t Read16(const CNetCard& card, int offset) {
    uint16_t v = 0;
    std::memcpy(&v, card.Record() + offset, sizeof v);
    return v;
}

std::string MasterName(const CNetCard& card) {
    // Family name first, with no separator between the two.
    return std::string(card.GetText(NetCardField::familyName)) + std::string(card.GetText(NetCardField::givenName));
}

}  // namespace

int32_t NetCardOfficer(const CNetCard& card) { return Read16(card, kOfficerOffset); }
int32_t NetCardBiographySwitch(const CNetCard& card) { return Read16(card, kSwitchOffset); }

NetCardTexts GetNetCardTexts(CGameData& db, const CNetCard* card) {
    NetCardTexts t;
    // Without a card the texts stay empty. An unknown tactic likewise leaves its name and
    // description empty, yet the biography is still tried.
    if (!card) return t;
    const int32_t tactic = card->Get(NetCardField::tacticId);
    if (const CTactics* r = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic))) {
        t.tacticName = std::string(r->GetText(TacticsField::name));
        t.tacticDescription = std::string(r->GetText(TacticsField::description));
    }
    // Any other switch value leaves the biography empty.
    if (NetCardBiographySwitch(*card) == kNetCardOwnBiography) {
        const int32_t officer = NetCardOfficer(*card);
        // Read16 cannot answer a negative number, so the upper bound is the one test needed before
        // the lookup; 65535, for instance, gives no person if it lies beyond kPersonCount.
        const CPerson* p = officer < kPersonCount ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
        if (p && p->IsValid()) t.biography = GetPersonBiographyText(p);
    }
    return t;
}

void CRenderNetUserCard::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, row.row.object != nullptr);
    // The cast relies on the list holding CNetUserCard records, which is why CreateRenderer picks
    // this class when master_ is off.
    if (row.row.object) DrawDetailsRowName(sprite, row, static_cast<const CNetUserCard*>(row.row.object)->GetName());
}

void CRenderNetCard::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, row.row.object != nullptr);
    if (!row.row.object) return;
    DetailsRowState plain;  // always the normal look
    // A default row state replaces the real one, so hovering or selecting a master card does not
    // change its text style. The temporary string lives until the call returns, which keeps its
    // c_str valid.
    DrawDetailsRowName(sprite, plain, MasterName(*static_cast<const CNetCard*>(row.row.object)).c_str());
}

CDetailsInfoNetUserCard::CDetailsInfoNetUserCard(CGameData& db) : db_(db) {
    // Only the second standard button, of kind 0.
    SetStyle(kDialogCancel);
    SetKinds(-1, 0, -1);
}

CDetailsInfoNetUserCard::~CDetailsInfoNetUserCard() { CDetailsInfoNetUserCard::ReleaseWidgets(); }

void CDetailsInfoNetUserCard::SetCurrentNetUserCard(int32_t id) {
    userCardId_ = id;
    userCard_ = id >= 0 ? db_.GetNetUserCardElement().GetNetUserCard(static_cast<uint32_t>(id)) : nullptr;
    // The master-card id and pointer are left alone; this flag alone decides which pair counts.
    // Call RefreshCard afterwards to redraw an open panel.
    master_ = false;
}

void CDetailsInfoNetUserCard::SetCurrentNetCard(int32_t id) {
    cardId_ = id;
    // An id outside 0 to kCardIdLimit - 1 gives no card, and RefreshCard then leaves the widgets
    // as they are.
    card_ = id >= 0 && id < kCardIdLimit ? db_.GetNetCardElement().GetNetCard(static_cast<uint32_t>(id)) : nullptr;
    master_ = true;
}

// The card that supplies the texts in either mode; null when the current mode has no record.
const CNetCard* CDetailsInfoNetUserCard::MasterCard() const {
    if (master_) return card_;
    return userCard_ ? userCard_->GetCard() : nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoNetUserCard::CreateRenderer() {
    std::unique_ptr<CRenderScrollSpriteDIBase> r;
    // The renderer is fixed by the mode at this moment, and each kind casts its rows to its own
    // record type. Changing master_ later without a new renderer would make DrawRow read the wrong
    // type.
    if (master_) r = std::make_unique<CRenderNetCard>();
    else r = std::make_unique<CRenderNetUserCard>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CDetailsInfoNetUserCard::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, &GetOfficerColumn, a, IdBase(), pri + 2, parent);
    for (int i = 0; i < kSprites; ++i) {
        const auto& s = kSpritePlaces[static_cast<size_t>(i)];
        const VxRect r = At(o, s.rect);
        CImageSprite& sprite = sprites_[static_cast<size_t>(i)];
        if (i == kTitlePlate) MakeTitlePlate(sprite, a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent);
        else if (i == kTacticFrame || i == kBiographyFrame)
            MakeFramedSprite(sprite, a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent, kFrameSet, kFrameFirst, kFrameLast);
        else if (sprite.CreateSurface(a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent, true))
            sprite.SetOperator(kSpriteOpAlphaBlend);
    }
    MakeTitleLabel(title_, a, At(o, kTitleLabelRect), pri + 3, parent, SJ("武将"));
    auto m = std::make_unique<CMarkerView>();
    // A marker whose creation fails is dropped, so marker_ stays null and each later use tests it.
    if (m->Create(kMarkerRect, a, IdBase() + kMarkerId, pri + 2, kMarkerKind, parent)) marker_ = std::move(m);
    static constexpr const char* kTabs[] = {SJ("基本")};
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kTabs);
    if (CVexorStrButton* t = Tab(0)) StyleTab(*t, kTabs[0]);
    // The cast gives the two record pointers a common type. The list takes the current record, so
    // one of the SetCurrent methods must have run first.
    CreateList(kDetailsListRect, kDetailsRowRect, master_ ? static_cast<const void*>(card_) : userCard_);
    CreateSideBars();
}

void CDetailsInfoNetUserCard::Open() {
    CDetailsInfoBase::Open();
    // Follows the base's Open because it draws into the widgets.
    RefreshCard();
}

void CDetailsInfoNetUserCard::RefreshCard() {
    // Tests the record of the active mode; a pointer left over from the other mode does not count.
    if (!(master_ ? static_cast<const void*>(card_) : userCard_)) return;
    // Kept in a member, so the texts stay available after the drawing below has used them.
    texts_ = GetNetCardTexts(db_, MasterCard());
    if (CVexorSurface* s = sprites_[kTacticText].OwnSurface()) {
        // Clearing first removes the previous card's description, even when the new one is empty.
        s->Clear();
        CTextArea area;
        area.InitOnSurface(s);
        area.SetFontSize(0);
        area.ApplyTextStyle(0);
        area.DrawTextAt(10, 8, texts_.tacticDescription.c_str(), 0);
        MarkSurfaceWritten(*s);
        sprites_[kTacticText].Invalidate();
    }
    biographyLines_ = DrawDetailsBiography(sprites_[kBiographyText].OwnSurface(), texts_.biography.c_str());
    sprites_[kBiographyText].Invalidate();
    if (CVexorSurface* s = sprites_[kPicture].OwnSurface()) {
        s->Clear();
        const VxRect at{0, 0, s->width, s->height};
        // A master card is drawn by its id, a user's card from its record. A user's card without a
        // master card leaves the area cleared.
        if (master_) CardPictures().DrawNetCard(s, at, cardId_, 0, kNetCardPictureStyle, 0);
        else if (userCard_ && userCard_->GetCard()) CardPictures().DrawNetUserCard(s, at, *userCard_, kNetCardPictureStyle);
        MarkSurfaceWritten(*s);
        sprites_[kPicture].Invalidate();
    }
    if (marker_) marker_->SetText(texts_.tacticName.c_str());
    ShowCurrentPage();
}

void CDetailsInfoNetUserCard::ShowCurrentPage() {
    // Without the input flag visibility stays untouched, which is why SetVisible hides the widgets
    // itself.
    if (!HasFlag(kViewInput)) return;
    CDetailsInfoBase::ShowCurrentPage();
    // The heading and the marker belong to page 0, while the sprites below follow IsShown alone.
    const bool on = IsShown() && currentPage_ == 0;
    panels_.ShowPanel(0, on);
    if (marker_) marker_->SetVisible(on);
    for (CImageSprite& s : sprites_)
        if (s.OwnSurface()) s.SetVisible(IsShown());
}

void CDetailsInfoNetUserCard::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    // The title label is switched here because ShowCurrentPage does not handle it.
    if (title_.OwnSurface()) title_.SetVisible(on);
    ShowCurrentPage();
    if (on) return;
    // Repeats the hiding for the case where ShowCurrentPage returned early.
    panels_.ShowPanel(0, false);
    if (marker_) marker_->SetVisible(false);
    for (CImageSprite& s : sprites_)
        if (s.OwnSurface()) s.SetVisible(false);
}

void CDetailsInfoNetUserCard::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && n.id - IdBase() == kDetailsListId) {
        const int32_t line = TakeClickedLine();
        if (line >= 0) {
            // The index follows the click even when the row has no record; in that case the card
            // shown does not change.
            currentIndex_ = line;
            if (const void* record = rows_[static_cast<size_t>(line)].object) {
                if (master_) {
                    const auto* card = static_cast<const CNetCard*>(record);
                    // A row carries just a pointer, so the id is found by comparing addresses with
                    // the database's records. The list must therefore point at those records
                    // themselves: a copy would match nothing, and RefreshCard would redraw the
                    // card already current.
                    for (int32_t id = 0; id < kCardIdLimit; ++id)
                        if (db_.GetNetCardElement().GetNetCard(static_cast<uint32_t>(id)) == card) {
                            SetCurrentNetCard(id);
                            break;
                        }
                } else {
                    const auto* card = static_cast<const CNetUserCard*>(record);
                    // The same search among the user's cards, over the same id range.
                    for (int32_t id = 0; id < kCardIdLimit; ++id)
                        if (db_.GetNetUserCardElement().GetNetUserCard(static_cast<uint32_t>(id)) == card) {
                            SetCurrentNetUserCard(id);
                            break;
                        }
                }
                RefreshCard();
            }
        }
    }
    // Passed on for handled clicks as well, after the new card has been drawn.
    CDetailsInfoBase::OnEvent(n);
}

void CDetailsInfoNetUserCard::AttachSprites() {
    AttachOwnSprites(sprites_, title_);
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoNetUserCard::DetachSprites() {
    DetachOwnSprites(sprites_, title_);
    return CDetailsInfoBase::DetachSprites();
}

void CDetailsInfoNetUserCard::ReleaseWidgets() {
    ReleaseOwnedView(marker_);
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    panels_.Release();
    // Own widgets are released before the base, whose content parent they were created under.
    CDetailsInfoBase::ReleaseWidgets();
}

int32_t RunNetCardDetails(bool master, int32_t id, CView* window, zngl::IMemoryAllocator* allocator,
                          std::span<ListItem> items, CGameData& db) {
    CDetailsInfoNetUserCard panel(db);
    const DetailsPanelResult r =
        RunDetailsPanel(panel, allocator, master ? kNetCardScreenId : kNetUserCardScreenId, items, window,
                        [&](CDetailsInfoNetUserCard& p) {
                            // The flag picks the setter here and the screen id above, and must
                            // agree with the record type behind `items`. Of the panel's result
                            // just the list index is handed back, so a caller cannot tell from it
                            // whether the panel was cancelled.
                            if (master) p.SetCurrentNetCard(id);
                            else p.SetCurrentNetUserCard(id);
                            p.SetFrameKind(6);
                        });
    return r.index;
}

int32_t OpenNetUserCardDetails(int32_t userCard, CView* window, zngl::IMemoryAllocator* allocator,
                               std::span<ListItem> items, CGameData& db) {
    return RunNetCardDetails(false, userCard, window, allocator, items, db);
}

int32_t OpenNetCardDetails(int32_t card, CView* window, zngl::IMemoryAllocator* allocator, std::span<ListItem> items,
                           CGameData& db) {
    return RunNetCardDetails(true, card, window, allocator, items, db);
}
