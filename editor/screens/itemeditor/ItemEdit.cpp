/*
 * Runs the screen that reassigns the owners of treasures. Setup copies the treasure table into
 * work_ and lifts each owner out into forces_ and officers_; from then on a choice writes state
 * and city to the working record, but the new owner only to those arrays. A click in the list
 * binds another working record, a change button runs a nested list through ChooseOwner, and both
 * end in Refresh, which redraws from the copies. Apply carries the edits into the game's table: it
 * copies the records back, moves the owners and starts over with fresh copies.
 */
#include "editor/screens/itemeditor/ItemEdit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/GameData.h"
#include "data/records/Foreigner.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "editor/screens/editorframe/EditorListRunner.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/details/ItemDetails.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace IF = ItemField;

namespace {

using L = ValuePanelLayout;
constexpr L kTitleLayout{10, 380, 0, 0, 0, 0, 2};
constexpr L kValue{10, 80, 2, 110, 200, 0, 0};
constexpr L kCaption{10, 60, 2, 0, 0, 0, kPanelAltBar};
// The title and the description's caption carry this value: their text is set through SetCaption
// instead of coming from an item column.
constexpr int32_t kNoColumn = -1;

// The title, the item list's columns 2, 3, 5, 7, 8 and 4, and the description's caption.
constexpr std::array<DetailsPanelPlace, CItemEdit::kPanels> kPlaces{{
    {{232, 9, 400, 36}, kTitleLayout, kNoColumn},
    {{510, 51, 330, 36}, kValue, 2},
    {{510, 91, 330, 36}, kValue, 3},
    {{510, 131, 330, 36}, kValue, 5},
    {{510, 166, 330, 36}, kValue, 7},
    {{510, 201, 330, 36}, kValue, 8},
    {{510, 236, 330, 36}, kValue, 4},
    {{510, 281, 80, 36}, kCaption, kNoColumn},
}};
// The buttons stand beside the first two value panels. Those end at x 510 + 330 = 840, so the
// buttons start at 850 and share the rows at y 51 and 91; moving a panel means moving its button
// too.
constexpr VxRect kForceButtonRect{850, 51, 120, 36};
constexpr VxRect kOfficerButtonRect{850, 91, 120, 36};
constexpr VxRect kTitlePlateRect{0, 10, 204, 32};
constexpr VxRect kTitleLabelRect{42, 16, 120, 20};
constexpr VxRect kPictureRect{249, 51, 246, 246};
constexpr VxRect kDescriptionPlateRect{596, 276, 420, 60};
// Lies inside the description plate, 10 in from its left, right and top edges and 6 from the
// bottom (276 + 60 = 336 against 286 + 44 = 330).
constexpr VxRect kDescriptionRect{606, 286, 400, 44};
// Offset inside the picture's own surface, which leaves the left and top edge of the window frame
// uncovered.
constexpr VxPoint kPictureAt{3, 3};
constexpr int32_t kPlateSet = 69, kPlateFirst = 726, kPlateLast = 734;
constexpr int32_t kWindowFrameSet = 53;
// ChooseOwnerOfficer leaves officers with this status out of its list.
constexpr int32_t kOfficerDead = 5;
constexpr int32_t kNameColumn = 0;

VxRect At(VxPoint o, const VxRect& r) { return {o.x + r.x, o.y + r.y, r.w, r.h}; }

// Turns the field's own "none" value into -1, so owners can be compared and stored as plain signed
// ids. A null record also reads as -1.
int32_t SignedField(const uint8_t* record, const FieldSpec& f) {
    return record && !IsFieldNone(f, ReadField(record, f)) ? ReadField(record, f) : -1;
}

}  // namespace

CItemEdit::CItemEdit(CGameData& db) : db_(db) {
    item_.SetDatabase(&db_);
    // The arrays start out zeroed and 0 is a real force and officer id, so both are set to -1,
    // which stands for no owner.
    forces_.fill(-1);
    officers_.fill(-1);
}

// A virtual call in a destructor goes no further than the class being destroyed; the qualified
// name says outright which version runs, and that one calls the base version itself.
CItemEdit::~CItemEdit() { CItemEdit::ReleaseWidgets(); }

// The owner arrays are read from the working records, not from the game, so right after this call
// the two agree for every treasure and CurrentRecordChanged finds no owner difference.
void CItemEdit::TakeCopies() {
    work_.Take(db_.GetItemElement().Block(), CItemElement::kRecordBytes);
    for (int32_t id = 0; id < kItemEditItems; ++id) {
        forces_[static_cast<size_t>(id)] = SignedField(work_.Record(id), IF::ownerForceId);
        officers_[static_cast<size_t>(id)] = SignedField(work_.Record(id), IF::ownerPersonId);
    }
}

void CItemEdit::Setup(const DialogCreateRecord& record) {
    TakeCopies();
    CEditorFrame::Setup(record);
}

// An id outside 0 to 299 answers -1, the same as a treasure without a force.
int32_t CItemEdit::PendingForce(int32_t id) const {
    return id >= 0 && id < kItemEditItems ? forces_[static_cast<size_t>(id)] : -1;
}

int32_t CItemEdit::PendingOfficer(int32_t id) const {
    return id >= 0 && id < kItemEditItems ? officers_[static_cast<size_t>(id)] : -1;
}

// Two tests are needed because owners are edited outside the records. The snapshot catches a new
// state or city of the bound treasure; the loop catches pending owners of all treasures. If a
// treasure passes from officer 12 to officer 40 with the same status, state and city may stay as
// they were, yet officers_ holds 40 while the record still says 12.
bool CItemEdit::CurrentRecordChanged() const {
    if (work_.DiffersFromSnapshot()) return true;
    for (int32_t id = 0; id < kItemEditItems && id < work_.Count(); ++id) {
        const uint8_t* r = work_.Record(id);
        if (forces_[static_cast<size_t>(id)] != SignedField(r, IF::ownerForceId) ||
            officers_[static_cast<size_t>(id)] != SignedField(r, IF::ownerPersonId))
            return true;
    }
    return false;
}

void CItemEdit::SelectItem(int32_t id) {
    // An id out of range leaves live_ null, which hides the treasure's part of the page in
    // ShowWidgets. The id itself is kept either way, so code that indexes the arrays with
    // currentId_ has to check its range first.
    live_ = id >= 0 && id < kItemEditItems ? db_.GetItemElement().GetItem(static_cast<uint32_t>(id)) : nullptr;
    if (live_) BindWorkingRecord(id);
    currentId_ = id;
}

void CItemEdit::BindWorkingRecord(int32_t id) {
    // Comes before the new snapshot, while SnapshotId still names the treasure being left.
    NoteRecordSwitch(work_.SnapshotId(), id);
    if (id < 0 || id >= kItemEditItems) return;
    work_.TakeSnapshot(id);
    // item_ is only a view: after this it reads the working record, so state and city written
    // there show up at the next Refresh without another bind.
    item_.SetRecord(work_.Record(id));
}

// Writes the state and city through a temporary item over the working record; the game's own
// treasure is not touched. A force and an officer exclude each other, so a real force clears the
// pending officer. Giving up force 3 for -1 sets state 0 and puts the treasure in the city where
// the ruler of force 3 is.
void CItemEdit::SetOwningForce(int32_t force) {
    if (currentId_ < 0 || currentId_ >= kItemEditItems) return;
    uint8_t* record = work_.Record(currentId_);
    if (!record) return;
    CItem item;
    item.SetDatabase(&db_);
    item.SetRecord(record);
    const size_t i = static_cast<size_t>(currentId_);
    // Read before it is overwritten: the city of a treasure that loses its force comes from the
    // old force's ruler.
    const int32_t old = forces_[i];
    forces_[i] = force;
    const bool isForce = force >= 0 && force < kForceCount;
    item.Set(IF::state, isForce ? 1 : 0);
    if (isForce) {
        officers_[i] = -1;
        // An owned treasure has no city of its own.
        item.SetCityId(-1);
    } else if (force == -1) {
        // Without an old force, or without its ruler, the city in the record stays as it is.
        if (const CForce* f = FindForce(db_, old))
            if (const CPerson* ruler = FindPerson(db_, f->Get(ForceField::ruler))) item.SetCityId(ruler->GetCityId());
    }
}

// The counterpart of SetOwningForce. An officer who is found takes the treasure over from any
// force. If he is not found, the treasure drops into the city of the previous officer; if there
// was none either, state, city and pending force all stay, so choosing "none" here does not take a
// treasure away from a force.
void CItemEdit::SetOwnerOfficer(int32_t officer) {
    if (currentId_ < 0 || currentId_ >= kItemEditItems) return;
    uint8_t* record = work_.Record(currentId_);
    if (!record) return;
    CItem item;
    item.SetDatabase(&db_);
    item.SetRecord(record);
    const size_t i = static_cast<size_t>(currentId_);
    const int32_t old = officers_[i];
    officers_[i] = officer;
    if (const CPerson* p = FindPerson(db_, officer)) {
        forces_[i] = -1;
        const int32_t status = p->GetStatus();
        // The state depends on the new owner's status: an officer with status 3 gives state 1, one
        // with status 1 gives state 0.
        item.Set(IF::state, status == 2 || status == 3 || status == 4 ? 1 : 0);
        item.SetCityId(-1);
    } else if (const CPerson* before = FindPerson(db_, old)) {
        item.Set(IF::state, 0);
        item.SetCityId(before->GetCityId());
    }
}

// Records go first and owners second, since the copied records still carry the owners from the
// last TakeCopies. The pending owners are then set through the item's own setters.
void CItemEdit::Apply() {
    SetChangedFlag(false);
    CItemElement& items = db_.GetItemElement();
    work_.CopyTo(items.Block());
    for (int32_t id = 0; id < kItemEditItems; ++id) {
        CItem* item = items.GetItem(static_cast<uint32_t>(id));
        // An unused record takes part in the byte copy but gets no owner.
        if (!item || !item->IsValid()) continue;
        item->SetOwnerForceId(forces_[static_cast<size_t>(id)]);
        // The copied record still names the owner whose chain holds the treasure, so the move
        // takes it out of that chain.
        item->SetOwner(officers_[static_cast<size_t>(id)]);
    }
    // The owner moves changed the game's records after the copy, so the working records are out of
    // date. Without fresh copies CurrentRecordChanged would go on comparing the new owners with
    // the old ones and report a change.
    TakeCopies();
    // Brings the snapshot and item_ over to the fresh copy of the selected treasure.
    if (live_) BindWorkingRecord(currentId_);
    UpdateApplyButton();
}

std::unique_ptr<CRenderScrollSpriteDIBase> CItemEdit::CreateRenderer() {
    auto r = std::make_unique<CRenderItem>();
    r->Create(PanelAllocator(), kItemRowRect, kItemRowLine);
    return r;
}

void CItemEdit::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    // Priorities build up from the dialog's own: picture and description plate +1, value panels
    // +2, buttons, title plate and description text +3, title text +4. Each text has to stay above
    // its plate.
    const int32_t pri = record_.priority;
    panels_.Create(kPlaces, &GetItemColumn, a, IdBase(), pri + 2, parent);
    if (CParamView2* p = panels_.At(kDescriptionPanel)) p->SetCaption(SJ("説明"));
    const auto button = [&](std::unique_ptr<CVexorStrButton>& out, int32_t id, const VxRect& r) {
        auto b = std::make_unique<CVexorStrButton>();
        // A button that cannot be created leaves its pointer null, which is why the later uses
        // test the pointer.
        if (!b->Create(parent, IdBase() + id, pri + 3, r, a)) return;
        StyleCommandButton(*b, SJ("変更"));
        out = std::move(b);
    };
    button(forceButton_, kItemEditForceButton, kForceButtonRect);
    button(officerButton_, kItemEditOfficerButton, kOfficerButtonRect);
    // Sprites are placed with the client origin added, while the panels and buttons above take
    // their rectangles as they stand.
    const VxRect plate = At(o, kTitlePlateRect);
    MakeTitlePlate(titlePlate_, a, {plate.x, plate.y}, pri + 3, {plate.w, plate.h}, parent);
    MakeTitleLabel(titleLabel_, a, At(o, kTitleLabelRect), pri + 4, parent, SJ("名品"));
    const VxRect pic = At(o, kPictureRect);
    if (picture_.CreateSurface(a, {pic.x, pic.y}, pri + 1, {pic.w, pic.h}, parent, true))
        picture_.SetOperator(kSpriteOpAlphaBlend);
    const VxRect d = At(o, kDescriptionPlateRect);
    MakeFramedSprite(descriptionPlate_, a, {d.x, d.y}, pri + 1, {d.w, d.h}, parent, kPlateSet, kPlateFirst, kPlateLast);
    const VxRect t = At(o, kDescriptionRect);
    descriptionLabel_.CreateSurface(a, {t.x, t.y}, pri + 3, {t.w, t.h}, parent);
    static constexpr const char* kTabs[] = {SJ("基本")};
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kTabs);
    if (CVexorStrButton* tab = Tab(0)) StyleTab(*tab, kTabs[0]);
    CreateList(kItemListRect, kItemRowRect, live_);
    // Set last: ShowValues and ShowWidgets leave the controls alone until this is true.
    built_ = true;
}

void CItemEdit::Open() {
    currentPage_ = 0;
    CEditorFrame::Open();
    Refresh();
}

void CItemEdit::Refresh() {
    ShowValues();
    UpdateApplyButton();
}

void CItemEdit::ShowValues() {
    if (!built_ || currentId_ < 0 || currentId_ >= kItemEditItems || !work_.Record(currentId_)) {
        ShowWidgets();
        return;
    }
    // Fills the force and officer panels too, but from the record, which still names the old
    // owners. The two SetValueText calls below replace those texts with the pending owners, so
    // they must come after this.
    panels_.FillValues(&item_);
    const ColumnDescriptor* name = GetItemColumn(kNameColumn);
    title_ = DetailsNameLine(name && name->text ? name->text(&item_) : "", kItemNameBytes, GetItemReadingText(&item_),
                             kItemReadingBytes);
    if (CParamView2* p = panels_.At(kTitlePanel)) p->SetCaption(title_.c_str());
    const CPerson* officer = FindPerson(db_, PendingOfficer(currentId_));
    officerText_ = officer ? GetPersonNameText(officer) : "";
    forceText_.clear();
    // A pending force is shown directly. For a treasure held by an officer the pending force is
    // -1, and the panel shows where he belongs instead: the kingdom's name if his foreign force is
    // 0 to 5 and valid, otherwise his force's name, or nothing if he has neither.
    if (const CForce* f = FindForce(db_, PendingForce(currentId_))) {
        forceText_ = GetForceNameText(f);
    } else if (officer) {
        const int32_t tribe = officer->GetForeignForceId();
        const CForeignerForce* t = tribe >= 0 && tribe < 6
                                       ? db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe))
                                       : nullptr;
        if (t && t->IsValid()) forceText_ = t->GetKingdomName(db_);
        else if (const CForce* of = FindForce(db_, officer->GetForceId())) forceText_ = GetForceNameText(of);
    }
    if (CParamView2* p = panels_.At(kForcePanel)) p->SetValueText(forceText_.c_str());
    if (CParamView2* p = panels_.At(kOfficerPanel)) p->SetValueText(officerText_.c_str());
    description_ = ItemDescriptionText(db_, currentId_);
    if (descriptionLabel_.OwnSurface()) {
        SpriteLabel l;
        l.text = description_.c_str();
        l.alignment = 0;
        SetSpriteLabel(l, &descriptionLabel_);
    }
    DrawPicture();
    // The kind decides this anew for each treasure, so the button comes back when another treasure
    // is selected.
    if (officerButton_) officerButton_->SetEnabled(item_.Get(IF::itemKind) != kImperialSealKind);
    ShowWidgets();
}

void CItemEdit::DrawPicture() {
    // Cleared first, so that a missing surface or picture leaves it false. The frame is drawn in
    // any case, and a treasure without a picture shows an empty frame.
    pictureDrawn_ = false;
    CVexorSurface* s = picture_.OwnSurface();
    if (!s) return;
    s->Clear();
    LoadImageSet(kWindowFrameSet);
    DrawWindowFrame(s, {0, 0, s->width, s->height});
    // The image set is needed only while the frame is drawn; each load here is paired with this
    // release.
    ReleaseImageSet(kWindowFrameSet);
    FacePicture face;
    if (LoadFacePicture(ItemPictureId(item_), kItemPictureVariant, &face) && face.surface) {
        s->Blit(face.surface, {kPictureAt.x, kPictureAt.y, face.rect.w, face.rect.h}, face.rect, 255, kNeutralColour,
                ScaleMode::OneToOne, BlitOp::Blend);
        pictureDrawn_ = true;
    }
    MarkSurfaceWritten(*s);
    picture_.Invalidate();
}

void CItemEdit::ShowWidgets() {
    if (!built_) return;
    // The treasure's own widgets need a live treasure as well as a visible editor. The title plate
    // and its label depend on the editor alone, so the heading stays when nothing is selected.
    const bool shown = IsShown() && live_;
    for (int32_t i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, shown);
    if (forceButton_) forceButton_->SetVisible(shown);
    if (officerButton_) officerButton_->SetVisible(shown);
    for (CImageSprite* p : {&titlePlate_, &picture_, &descriptionPlate_})
        if (p->OwnSurface()) p->SetVisible(IsShown() && (p == &titlePlate_ || live_));
    if (titleLabel_.OwnSurface()) titleLabel_.SetVisible(IsShown());
    if (descriptionLabel_.OwnSurface()) descriptionLabel_.SetVisible(shown);
    if (IsShown()) MarkCurrentTab();
}

// Answers the selection's raw result, which ChooseOwner interprets. The editor is hidden for the
// run, and it is ChooseOwner that shows it again and puts the former list context back.
int32_t CItemEdit::RunOwnerList(std::vector<ListItem>& rows, int32_t code, int32_t kind) {
    ListContextHolder& holder = GetListContextHolder();
    holder.SetCurrentContext(nullptr);
    SetVisible(false);
    ListSelectionContext ctx;
    ResetListContext(ctx);
    holder.SetCurrentContext(&ctx);
    holder.PushCode(code);
    ListSelectionArgs a;
    a.callerWindow = this;
    a.ctx = &ctx;
    a.code = kind;
    a.items = rows;
    a.selectionMode = kSingleChoice;
    a.selectionLimit = 1;
    a.listAllocator = DialogAllocator();
    a.viewAllocator = DialogAllocator();
    const int32_t r = RunListSelection(a);
    // Takes off the code pushed above, whether a row was chosen or not.
    holder.RemoveCode(code);
    return r;
}

void CItemEdit::ChooseOwner(std::vector<ListItem>& rows, const std::vector<int32_t>& ids, int32_t code, int32_t kind,
                            void (CItemEdit::*set)(int32_t)) {
    ListContextHolder& holder = GetListContextHolder();
    // Must be read before RunOwnerList, which replaces the current context.
    IListContext* previous = holder.CurrentContext();
    const int32_t r = RunOwnerList(rows, code, kind);
    // The result is a row number, not an id. With forces 0, 2 and 5 listed, ids is {0, 2, 5}:
    // result 1 sets force 2, result 3 equals the row count and sets -1, and a negative result
    // changes nothing.
    if (r >= 0 && r < static_cast<int32_t>(rows.size())) (this->*set)(ids[static_cast<size_t>(r)]);
    else if (r == static_cast<int32_t>(rows.size())) (this->*set)(-1);
    Refresh();
    SetVisible(true);
    holder.SetCurrentContext(previous);
}

void CItemEdit::ChooseOwningForce() {
    if (currentId_ < 0) return;
    std::vector<ListItem> rows;
    std::vector<int32_t> ids;
    for (int32_t f = 0; f < kForceCount; ++f)
        if (const CForce* force = FindForce(db_, f)) {
            ListItem row;
            InitListItem(row);
            row.record = force;
            // Marks the pending owner, not the one in the game, so reopening the list shows a
            // choice that has not been applied yet.
            row.selected = f == PendingForce(currentId_) ? 1 : 0;
            rows.push_back(row);
            // Grows in step with rows, because ChooseOwner uses the row number as an index into
            // it.
            ids.push_back(f);
        }
    ChooseOwner(rows, ids, kItemEditForceListCode, kItemEditForceListKind, &CItemEdit::SetOwningForce);
}

void CItemEdit::ChooseOwnerOfficer() {
    if (currentId_ < 0) return;
    std::vector<ListItem> rows;
    std::vector<int32_t> ids;
    for (int32_t o = 0; o < kItemEditOfficers; ++o) {
        const CPerson* p = db_.GetPersonElement().GetPerson(static_cast<uint32_t>(o));
        // Skipped officers make the row numbers differ from the officer ids, so the id is kept
        // beside each row.
        if (!p || !p->IsValid() || p->GetStatus() == kOfficerDead) continue;
        ListItem row;
        InitListItem(row);
        row.record = p;
        row.selected = o == PendingOfficer(currentId_) ? 1 : 0;
        rows.push_back(row);
        ids.push_back(o);
    }
    ChooseOwner(rows, ids, kItemEditOfficerListCode, kItemEditOfficerListKind, &CItemEdit::SetOwnerOfficer);
}

void CItemEdit::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t c = n.id - IdBase();
        if (c == kDetailsListId) {
            const int32_t line = TakeClickedLine();
            if (line >= 0) {
                // The clicked line becomes current even if its row holds no treasure; the page
                // then keeps showing the former one.
                currentIndex_ = line;
                if (line <= kEditorMaxRecordId && static_cast<size_t>(line) < rows_.size())
                    if (const auto* item = static_cast<const CItem*>(rows_[static_cast<size_t>(line)].object)) {
                        const int32_t id = item->Get(IF::id);
                        if (!IsFieldNone(IF::id, id)) {
                            SelectItem(id);
                            // SelectItem binds the record only when it finds a live treasure; this
                            // call binds it in either case.
                            BindWorkingRecord(id);
                            Refresh();
                        }
                    }
            }
        } else if (c == kItemEditForceButton) {
            ChooseOwningForce();
        } else if (c == kItemEditOfficerButton) {
            ChooseOwnerOfficer();
        }
    }
    // The frame gets every notification, also those handled above, and only after a nested list
    // has closed.
    CEditorFrame::OnEvent(n);
}

void CItemEdit::SetVisible(bool on) {
    // Goes first, because ShowWidgets takes its answer from IsShown.
    CEditorFrame::SetVisible(on);
    ShowWidgets();
}

void CItemEdit::AttachSprites() {
    // The same five sprites are named here, in DetachSprites and in ReleaseWidgets; a new sprite
    // has to be added to all three.
    AttachOwnSprites(titlePlate_, picture_, descriptionPlate_, titleLabel_, descriptionLabel_);
    CEditorFrame::AttachSprites();
}

bool CItemEdit::DetachSprites() {
    DetachOwnSprites(titlePlate_, picture_, descriptionPlate_, titleLabel_, descriptionLabel_);
    return CEditorFrame::DetachSprites();
}

void CItemEdit::ReleaseWidgets() {
    // Cleared before anything is released, so that a ShowWidgets or ShowValues call in between
    // leaves the half-released controls alone.
    built_ = false;
    for (CImageSprite* p : {&titlePlate_, &picture_, &descriptionPlate_}) p->ReleaseSurface();
    titleLabel_.ReleaseSurface();
    descriptionLabel_.ReleaseSurface();
    ReleaseOwnedView(forceButton_);
    ReleaseOwnedView(officerButton_);
    panels_.Release();
    CEditorFrame::ReleaseWidgets();
}

int32_t RunItemEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent, int32_t itemId,
                    bool styleFlag, int32_t* back) {
    CItemEdit editor(db);
    // The callback sets the editor up with its first treasure, list context and flags. The editor
    // lives on this function's stack, so nothing may keep a pointer to it after the return.
    const DetailsPanelResult r = RunDetailsPanel(editor, nullptr, kItemEditScreenId, rows, parent, [&](CItemEdit& e) {
        e.SelectItem(itemId);
        e.SetListContext(ctx);
        e.SetFlags(kViewPassUp, true);
        if (styleFlag) e.SetFrameKind(7);
    });
    // The caller may pass null if the back flag does not matter to it.
    if (back) *back = r.cancelled;
    return r.index;
}

namespace {

int32_t OpenItemEditor(const CItem& item, const ListDetailsArgs& a, int32_t* back) {
    return RunItemEdit(item.Db(), a.ctx, a.rows, a.owner, item.GetId(), false, back);
}
CEditorListRunner<CItem> g_runner{&OpenItemEditor};
// Ties the runner to its list kind; the tie takes effect through InstallItemEditor and ends with
// RemoveItemEditor.
EditorRunnerRegistration g_registration{kItemEditListKind, &g_runner};

}  // namespace

void InstallItemEditor() { g_registration.Install(); }

void RemoveItemEditor() { g_registration.Remove(); }
