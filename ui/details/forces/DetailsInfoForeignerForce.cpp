/*
 * Builds, fills and runs a one-page panel for a single foreign force beside the caller's list. The
 * open function hands the settings and the starting id to a panel on the stack and runs it
 * modally. BuildControls creates the widgets once, and Refresh then refills them from force_
 * whenever another force is chosen. A click on a list row swaps force_ and refreshes, while a
 * click on a command button ends the run with that button's number as the action. Widget slots may
 * stay empty when a creation fails, so later steps test them before use.
 */
#include "ui/details/forces/DetailsInfoForeignerForce.h"

#include <string>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/ForeignerColumns.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/details/forces/ForcePanelRules.h"
#include "ui/details/DistrictDetails.h"
#include "ui/details/PanelWidgets.h"
#include "ui/details/forces/PanelPictures.h"

namespace {

struct ForeignerPanelRow {
    // Passed to the panel's Create as it stands, unlike the sprite rectangles below, to which
    // BuildControls adds the client origin.
    VxRect rect;
    ValuePanelLayout layout;
    int32_t column;  // of the foreign tribe list (25 columns)
};
// The row index also fixes the control id, IdBase() + i + 1, so the nine rows take offsets 1 to 9
// and the minimap follows with 10. Adding a row means moving the minimap's id as well.
constexpr ForeignerPanelRow kForeignerPanelRows[kForeignerPanels] = {
    {{191, 9, 260, 36}, {30, 220, 0, 0, 0, 0, 2}, 0},  // the caption becomes the name line
    {{451, 9, 130, 36}, {10, 40, 2, 70, 50, 1, 0}, 7},
    {{307, 69, 200, 36}, {10, 40, 2, 70, 120, 1, 0}, 6},
    {{307, 105, 200, 36}, {10, 40, 2, 70, 120, 0, 0}, 14},
    {{531, 69, 260, 36}, {10, 80, 2, 110, 140, 0, 0}, 8},
    {{531, 105, 260, 36}, {10, 80, 2, 110, 140, 0, 0}, 9},
    {{191, 186, 210, 36}, {10, 60, 2, 90, 110, 0, 0}, 15},
    {{401, 186, 200, 36}, {10, 80, 2, 110, 80, 1, 0}, 17},
    {{601, 186, 190, 36}, {10, 80, 2, 110, 70, 1, 0}, 16},
};

// These values index kForeignerSprites and sprites_, so their order must match the table rows.
// Refresh relies on it to find the portrait and the mark.
enum ForeignerSprite : int { kFTitleBar = 0, kFPortrait, kFPortraitFrame, kFMark, kFMarkFrame, kFSeparator };
struct SpriteRow {
    VxRect rect;
    // Added to the panel's own priority, as are the fixed offsets of the other widgets.
    int32_t priority;
    int32_t set, first, last;  // set -1: an empty surface (the portrait)
};
constexpr SpriteRow kForeignerSprites[kForeignerImageSprites] = {
    {{0, 10, 162, 32}, 3, 74, 753, 755},   {{206, 51, 96, 122}, 1, -1, 0, 0},   {{206, 51, 96, 122}, 2, 22, 410, 418},
    {{201, 16, 20, 20}, 3, 85, 1096, 1096}, {{199, 14, 24, 24}, 2, 85, 1097, 1097}, {{209, 172, 780, 10}, 3, 50, 636, 638},
};

constexpr const char* kForeignerTitle = "\x88\xD9\x96\xAF\x91\xB0";  // "異民族"
constexpr const char* kForeignerTab[1] = {"\x8A\xEE\x96\x7B"};        // "基本"
constexpr VxRect kForeignerTitleRect{42, 16, 80, 20};
constexpr VxRect kForeignerMinimapRect{798, 186, 206, 172};
constexpr VxRect kForeignerListRect{32, 42, 116, 320};
constexpr VxRect kForeignerRowRect{0, 0, 116, 32};
constexpr VxRect kForeignerLineRect{0, 24, 100, 8};
// The two command buttons stand in positions 2 and 4, one beside the other.
constexpr int kOfficersButton = 2, kTreasuresButton = 4;
// Positions are 44 and 114 with a width of 64, so the first button ends at 108 and a gap of 6
// remains.
constexpr VxRect kOfficersButtonRect{44, 377, 64, 36};
constexpr VxRect kTreasuresButtonRect{114, 377, 64, 36};
constexpr const char* kOfficersCaption = "\x95\x90\x8F\xAB";   // "武将"
constexpr const char* kTreasuresCaption = "\x96\xBC\x95\x69";  // "名品"
// Card k stands at x = 193 + 100 * k, so card 2 is at 393; y is the same for each card.
constexpr int32_t kCardsX = 193, kCardsPitch = 100, kCardsY = 234;
// A list row's record id field that names no foreign force.
constexpr int32_t kNoRecordId = 127;

// Takes a view out of its parent, releases it and makes the display manager forget it before the
// object is destroyed, so that neither keeps a pointer to freed memory. An empty slot is skipped,
// which lets the release run twice.
template <class T>
void DropView(std::unique_ptr<T>& v) {
    if (!v) return;
    if (CView* p = v->Parent()) p->RemoveChild(v.get());
    v->Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(v.get());
    v.reset();
}

}  // namespace

void CRenderForeignerForce::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, row.row.object != nullptr);
    CVexorSurface* s = sprite.OwnSurface();
    if (!s || !row.row.object) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({0, 0, s->width, s->height});
    area.SetFontSize(0);
    area.ApplyTextStyle(DetailsRowTextStyle(row));
    // The name goes in as an argument to "%s" and not as the format itself, so a percent sign in
    // it is drawn as text.
    area.DrawAlignedText(50, 2, 2, "%s", ColumnText(GetForeignerColumn(0), row.row.object));
    MarkSurfaceWritten(*s);
}

CDetailsInfoForeignerForce::CDetailsInfoForeignerForce() { SetHelpTopic(kForeignerHelpTopic); }

// The base destructor could no longer reach this class's override, so the widgets are released
// here, while the members still exist.
CDetailsInfoForeignerForce::~CDetailsInfoForeignerForce() { ReleaseWidgets(); }

CGameData& CDetailsInfoForeignerForce::Db() const { return db_ ? *db_ : GetGameData(); }

// The id is kept even when it is out of range, and force_ is then null. The range test comes
// before the cast because -1 would turn into a huge unsigned index.
void CDetailsInfoForeignerForce::SetCurrentForeignerForce(int32_t id) {
    id_ = id;
    force_ = id >= 0 && id < kForeignForceCount ? Db().GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id))
                                                : nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoForeignerForce::CreateRenderer() {
    auto r = std::make_unique<CRenderForeignerForce>();
    r->Create(PanelAllocator(), kForeignerRowRect, kForeignerLineRect);
    return r;
}

void CDetailsInfoForeignerForce::DrawTitleBanner(int32_t screenId, int32_t y) {
    if (!noTitle_) CDetailsInfoBase::DrawTitleBanner(screenId, y);
}

void CDetailsInfoForeignerForce::Open() {
    // The style bit has to be cleared before the base's Open runs, so that the base opens with the
    // reduced style.
    if (noFirstButton_) SetStyle(Style() & ~kDialogDecide);
    CDetailsInfoBase::Open();
    Refresh();
    // Refresh returns early without a force and so never reaches the button update; it is made
    // here instead.
    if (!force_) UpdateCommandButtons();
}

void CDetailsInfoForeignerForce::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    for (int i = 0; i < kForeignerPanels; ++i) {
        const ForeignerPanelRow& row = kForeignerPanelRows[i];
        auto p = std::make_unique<CParamView2>();
        // A panel that can't be created is dropped and its slot stays null, while the remaining
        // panels are still built.
        if (!p->Create(a, row.rect, IdBase() + i + 1, record_.priority + 1, row.layout, parent)) continue;
        p->SetCaptionFromObject(GetForeignerColumn(row.column));
        panels_[static_cast<size_t>(i)] = std::move(p);
    }
    for (int i = 0; i < kForeignerImageSprites; ++i) {
        const SpriteRow& r = kForeignerSprites[i];
        const VxPoint at{o.x + r.rect.x, o.y + r.rect.y};
        // The order of the tests matters. The portrait has set -1 and gets a bare surface to draw
        // on. The title bar must be caught by index, since its range 753 to 755 would otherwise
        // make it a run picture. After that, equal ends such as 1096 and 1096 give a single image,
        // and 410 to 418 gives a run.
        if (r.set < 0) sprites_[static_cast<size_t>(i)].CreateSurface(a, at, record_.priority + r.priority, {r.rect.w, r.rect.h}, parent, true);
        else if (i == kFTitleBar) MakeTitlePlate(sprites_[static_cast<size_t>(i)], a, at, record_.priority + r.priority, {r.rect.w, r.rect.h}, parent);
        else if (r.first == r.last) MakeImageSprite(sprites_[static_cast<size_t>(i)], a, {at.x, at.y, r.rect.w, r.rect.h}, record_.priority + r.priority, parent, r.set, r.first);
        else MakeRunPicture(sprites_[static_cast<size_t>(i)], a, at, record_.priority + r.priority, {r.rect.w, r.rect.h}, parent, r.set, r.first, r.last);
    }
    MakeTitleLabel(title_, a, {o.x + kForeignerTitleRect.x, o.y + kForeignerTitleRect.y, kForeignerTitleRect.w,
                               kForeignerTitleRect.h},
                   record_.priority + 4, parent, kForeignerTitle);
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, std::span<const char* const>(kForeignerTab, 1));
    if (CVexorStrButton* t = Tab(0)) StyleTab(*t, kForeignerTab[0]);
    minimap_ = std::make_unique<CDIMinimapView>();
    minimap_->SetDatabase(&Db());
    minimap_->Create(kForeignerMinimapRect, a, IdBase() + kForeignerMinimapId, record_.priority + 1, parent, false);
    minimap_->SetForeignMode(true);
    if (CVexorStrButton* b = MakeCommandButton(kOfficersButton, kOfficersButtonRect)) StyleCommandButton(*b, kOfficersCaption);
    if (CVexorStrButton* b = MakeCommandButton(kTreasuresButton, kTreasuresButtonRect)) StyleCommandButton(*b, kTreasuresCaption);
    for (int k = 0; k < kUnitCards; ++k) {
        auto card = std::make_unique<CDetailInfoButaiView>();
        card->SetDatabase(&Db());
        if (card->Create(a, record_.priority + 1, parent, kCardsX + kCardsPitch * k, kCardsY))
            cards_[static_cast<size_t>(k)] = std::move(card);
    }
    // The list receives force_, so the force must be looked up before the controls are built.
    CreateList(kForeignerListRect, kForeignerRowRect, force_);
    // From here on SetVisible may call ShowCurrentPage.
    built_ = true;
}

void CDetailsInfoForeignerForce::Refresh() {
    // Without a force the widgets keep whatever they showed before.
    if (!force_) return;
    CGameData& db = Db();
    // Starts at 1 because panel 0 carries the name line as its caption and takes no value.
    for (int i = 1; i < kForeignerPanels; ++i)
        if (CParamView2* p = Panel(i)) p->SetValueFromObject(GetForeignerColumn(kForeignerPanelRows[i].column), force_);
    nameLine_ = ForceNameLine(ColumnText(GetForeignerColumn(0), force_), ColumnText(GetForeignerColumn(1), force_));
    if (CParamView2* p = Panel(0)) p->SetCaption(nameLine_.c_str());
    DrawDetailsPortrait(sprites_[kFPortrait], db, force_->Get(ForceField::ruler));
    sprites_[kFMark].SetColour(GetForceColorTint(force_->Get(ForceField::colour), kShadeMain));
    const std::array<int32_t, kUnitCards> units = ForeignerCardUnits(db, id_);
    for (int k = 0; k < kUnitCards; ++k) {
        CDetailInfoButaiView* card = Card(k);
        if (!card) continue;
        // Each card is hidden before its unit changes, and shown again only for a unit id of 0 or
        // more while the panel itself is shown. With units 4 and -1, the first card reappears and
        // the second stays hidden, so no card of the previous force is left over.
        card->Show(false);
        card->SetButai(units[static_cast<size_t>(k)]);
        if (units[static_cast<size_t>(k)] >= 0) card->Show(HasFlag(kViewShown));
    }
    if (minimap_) {
        // The highlight is set first because the recolouring that follows has to take the new
        // force into account.
        minimap_->SetHighlightForeigner(force_);
        minimap_->Recolour();
    }
    UpdateCommandButtons();
}

void CDetailsInfoForeignerForce::UpdateCommandButtons() {
    const ForeignerCommandEnables e = force_ ? ForeignerCommandButtons(Db(), *force_) : ForeignerCommandEnables{};
    if (CVexorStrButton* b = CommandButton(kOfficersButton)) b->SetEnabled(e.officers);
    if (CVexorStrButton* b = CommandButton(kTreasuresButton)) b->SetEnabled(e.treasures);
}

void CDetailsInfoForeignerForce::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t id = n.id - IdBase();
        if (id == kDetailsListId) {
            // A negative line means that no row was taken, and rows_ must not be indexed with it.
            const int32_t line = TakeClickedLine();
            const auto* f = line >= 0 ? static_cast<const CForeignerForce*>(rows_[static_cast<size_t>(line)].object) : nullptr;
            const int32_t fid = f ? f->GetId() : kNoRecordId;
            if (f && fid != kNoRecordId && fid >= 0 && fid < kForeignForceCount) {
                // The current row and the force change together, and only for ids 0 to 5. A row
                // with id 127 leaves both as they were.
                currentIndex_ = line;
                SetCurrentForeignerForce(fid);
                Refresh();
            }
        } else if (force_ && id == kDetailsCommandId + kOfficersButton) {
            // The button's position doubles as the exit action, so moving a button to another
            // position changes what the caller receives.
            EndWithAction(kOfficersButton);
        } else if (force_ && id == kDetailsCommandId + kTreasuresButton) {
            EndWithAction(kTreasuresButton);
        }
    }
    // The base gets each event, including the clicks already handled above.
    CDetailsInfoBase::OnEvent(n);
}

void CDetailsInfoForeignerForce::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    // A sprite without a surface of its own stays hidden even when the panel is shown.
    for (CImageSprite& s : sprites_) s.SetVisible(on && s.OwnSurface());
    title_.SetVisible(on && title_.OwnSurface());
    if (minimap_) minimap_->SetInputEnabled(on);
    for (auto& c : cards_)
        if (c) c->Show(on && c->UnitId() >= 0);
    if (built_) ShowCurrentPage();
}

void CDetailsInfoForeignerForce::AttachSprites() {
    for (CImageSprite& s : sprites_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
    if (title_.OwnSurface()) title_.AddToCurrentScreen();
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoForeignerForce::DetachSprites() {
    for (CImageSprite& s : sprites_) s.RemoveFromScreen();
    title_.RemoveFromScreen();
    return CDetailsInfoBase::DetachSprites();
}

void CDetailsInfoForeignerForce::ReleaseWidgets() {
    // The list, the unit cards, the command buttons, the minimap, the tab, the title, the
    // image sprites, the value panels; then the base's.
    DestroyList();
    for (auto& c : cards_) DropView(c);
    DestroyCommandButtons();
    DropView(minimap_);
    DestroyTabs();
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    for (auto& p : panels_) DropView(p);
    // Cleared so that a later SetVisible doesn't show a page whose widgets are gone.
    built_ = false;
    CDetailsInfoBase::ReleaseWidgets();
}

int32_t OpenForeignerForceDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                  int32_t foreignForceId, int32_t* exitAction, int32_t* closedForGood, bool noTitle,
                                  bool viewingMode, CGameData* db) {
    CDetailsInfoForeignerForce panel;
    const DetailsPanelResult r = RunDetailsPanel(panel, allocator, kForeignerScreenId, items, window,
                                                 [&](CDetailsInfoForeignerForce& p) {
                                                     // The database must be set before the force is
                                                     // looked up, because the lookup reads through Db(),
                                                     // which falls back to the global data when db is
                                                     // null.
                                                     p.SetDatabase(db);
                                                     p.SetNoTitle(noTitle);
                                                     p.SetNoFirstButton(viewingMode);
                                                     p.SetCurrentForeignerForce(foreignForceId);
                                                 });
    if (exitAction) *exitAction = r.action;
    if (closedForGood) *closedForGood = r.cancelled;
    return r.index;
}
