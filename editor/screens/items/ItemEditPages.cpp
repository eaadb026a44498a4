/*
 * Runs two pages that edit the item GetCurrentItem returns. The kind and effect page copies the
 * item's fields into working members, keeps radios, sliders and number inputs in step with them,
 * and writes the item back only in Apply. The picture page has no such copy: a click on a
 * thumbnail writes the live item at once. On both, Create builds the child views, Prepare reloads
 * from the current item, OnEvent handles the input, and finished_ tells the owner that the page is
 * done.
 */
#include "editor/screens/items/ItemEditPages.h"

#include <algorithm>
#include <cstdio>

#include "data/records/Item.h"
#include "editor/screens/items/ItemEditManager.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/EnumNames.h"
#include "graphics/view/ButtonSkin.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kPagePictureVariant = 4;
// Exclusive bound: picture ids run from 0 to 219.
constexpr int32_t kItemPictureCount = 220;
constexpr int32_t kPageButtonSkin = 1251;
constexpr std::array<int32_t, 6> kPageButtonStyles{58, 60, 61, 59, 59, 61};
constexpr int32_t kPageRowHeight = 36;

// ---- the kind and effect page's layout (relative to the page) ------------------------------
constexpr VxRect kKindCaption{0, 0, 160, kPageRowHeight};
// The height fits five rows of options: the fifth starts at 6 + 4 * 26 = 110 and ends at 136.
constexpr VxRect kKindRadio{0, 40, 880, 136};
constexpr int32_t kKindColumns = 5, kKindColumnWidth = 172, kKindRowStep = 26;
constexpr VxRect kEffectCaption{0, 184, 160, kPageRowHeight};
constexpr VxRect kEffectRadio{0, 224, 880, 56};
constexpr int32_t kEffectColumns = 4, kEffectColumnWidth = 210;
constexpr VxRect kAmountCaption{0, 290, 160, kPageRowHeight};
constexpr VxRect kAmountSlider{170, 290, 430, kPageRowHeight};
constexpr VxRect kAmountInput{610, 290, 100, kPageRowHeight};
constexpr VxRect kValueCaption{0, 336, 160, kPageRowHeight};
constexpr VxRect kValueSlider{170, 336, 430, kPageRowHeight};
constexpr VxRect kValueInput{610, 336, 100, kPageRowHeight};
constexpr VxRect kDecideRect{730, 290, 140, kPageRowHeight};
constexpr VxRect kBackRect{730, 336, 140, kPageRowHeight};

// ---- the picture page's layout --------------------------------------------------------------
constexpr VxRect kPreviewRect{0, 0, 290, 290};
constexpr VxRect kGroupRect{320, 0, 200, kPageRowHeight};
constexpr VxPoint kThumbOrigin{320, 44};
constexpr VxPoint kThumbSize{84, 84};
constexpr int32_t kThumbColumns = 5, kThumbStep = 92;
constexpr VxPoint kPageOrigin{0, 340};
constexpr VxPoint kPageButtonSize{52, kPageRowHeight};
constexpr int32_t kPageStep = 58;

constexpr uint32_t kMarkColour = 0xFFE0C040u;
constexpr uint32_t kPlateColour = 0xC0101828u;

// Turns a rectangle relative to the page into an absolute one; the size passes through unchanged.
VxRect At(const VxRect& page, const VxRect& r) { return {page.x + r.x, page.y + r.y, r.w, r.h}; }

void MakeTextButton(CVexorStrNarButton& b, CView* parent, int32_t id, int32_t priority, const VxRect& r,
                    zngl::IMemoryAllocator* a, const char* text) {
    b.Create(parent, id, priority, r, a);
    b.SetTextStyles(kPageButtonStyles);
    b.SetSkin(GetButtonSkinImages(kPageButtonSkin), 0);
    b.SetText(text);
}

// Takes the button apart from the outside in: sprites, then the link from its parent, then its own
// resources. The display manager is told last, so that it keeps no reference to a view that is
// gone.
void ReleaseButton(CVexorButton& b, CView* parent) {
    b.DetachSprites();
    if (parent) parent->RemoveChild(&b);
    b.Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(&b);
}

}  // namespace

// Effects 0 to 3 and 6 use the amount; 4 and 5 do not, and the page disables the amount controls
// for them.
bool EffectCarriesAmount(int32_t effect) { return (effect >= 0 && effect <= 3) || effect == 6; }

// A negative stored effect means none. Apply does the reverse and stores kEffectNone as -1.
int32_t ItemEffectOf(const CItem& item) {
    const int32_t e = item.Get(ItemField::effectKind);
    return e < 0 ? kEffectNone : e;
}

// ---- the kind and effect page ----------------------------------------------------------------

CItemKindEffectEditView::~CItemKindEffectEditView() { ReleaseParts(); }

// A second call on a built page changes nothing and returns true. Child ids are offsets from
// idBase, which OnEvent subtracts again to recognise the sender.
bool CItemKindEffectEditView::Create(zngl::IMemoryAllocator* a, int32_t idBase, const VxRect& rect, CView* owner) {
    if (built_) return true;
    idBase_ = idBase;
    // The image set is held before the first child is created, and ReleaseParts gives it up after
    // the last child is released.
    sets_.Hold(std::array<int32_t, 1>{kItemPageImageSet});
    CView::Setup(a, idBase, owner ? owner->Priority() + 1 : 1, rect, owner);
    const int32_t p = Priority() + 1;
    const VxRect page = GetAbsoluteRect();
    const char* captions[] = {SJ("種類"), SJ("効果"), SJ("能力"), SJ("価値")};
    const VxRect rowRects[] = {kKindCaption, kEffectCaption, kAmountCaption, kValueCaption};
    // The loop runs over rows_, so captions and rowRects need at least as many entries as rows_
    // has.
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].Create(a, rowRects[i], idBase + 0x100 + static_cast<int32_t>(i), p, {8, 144, 0, 0, 0, 0, 0}, this);
        rows_[i].SetCaption(captions[i]);
    }
    kinds_.Create(a, kKindRadio, idBase + kKindRadioId, p, this);
    // Options fill the grid row by row. Kind 7 lands in column 2, row 1, at x = 8 + 2 * 172 = 352
    // and y = 6 + 26 = 32.
    for (int k = 0; k < kOfferedItemKinds; ++k)
        kinds_.SetOption(k, {8 + (k % kKindColumns) * kKindColumnWidth, 6 + (k / kKindColumns) * kKindRowStep},
                         GetItemKindName(k));
    effects_.Create(a, kEffectRadio, idBase + kEffectRadioId, p, this);
    // An option's index is its place in kOfferedEffects, not the effect number, so SelectRadios
    // and ReadRadios must translate through the same array.
    for (size_t e = 0; e < kOfferedEffects.size(); ++e) {
        const int32_t kind = kOfferedEffects[e];
        effects_.SetOption(static_cast<int>(e),
                           {8 + static_cast<int32_t>(e % kEffectColumns) * kEffectColumnWidth,
                            6 + static_cast<int32_t>(e / kEffectColumns) * kKindRowStep},
                           kind == kEffectNone ? SJ("なし") : GetItemEffectName(kind));
    }
    const VxRect as = At(page, kAmountSlider), vs = At(page, kValueSlider);
    amountSlider_.Create(a, idBase + kAmountSliderId, p, this, kAmountSlider.x, kAmountSlider.y, as.w, as.h);
    valueSlider_.Create(a, idBase + kValueSliderId, p, this, kValueSlider.x, kValueSlider.y, vs.w, vs.h);
    amountInput_.Create(idBase + kAmountInputId, p, this, a, kAmountInput);
    amountInput_.SetDefaultImages();
    valueInput_.Create(idBase + kValueInputId, p, this, a, kValueInput);
    valueInput_.SetDefaultImages();
    MakeTextButton(decide_, this, idBase + kKindDecideId, p, kDecideRect, a, SJ("決定"));
    MakeTextButton(back_, this, idBase + kKindBackId, p, kBackRect, a, SJ("戻る"));
    built_ = true;
    // The working values of the item, and the amount rule as a first run.
    if (CItem* item = GetCurrentItem()) {
        // Without a current item the working members keep the values they already had.
        kind_ = item->Get(ItemField::itemKind);
        effect_ = ItemEffectOf(*item);
        value_ = item->Get(ItemField::value);
        amount_ = item->Get(ItemField::effectValue);
    }
    // The radios are set before they are read back. The first run forces the amount rule, which
    // replaces the amount just read with kAmountMaximum; Prepare loads the item's own amount
    // again.
    SelectRadios();
    ReadRadios(true);
    ShowNumbers();
    return true;
}

// Does nothing on a page that was not built or is already released, so the destructor may call it
// after an explicit release. built_ drops first, which makes OnEvent ignore notifications that
// arrive during the teardown.
void CItemKindEffectEditView::ReleaseParts() {
    if (!built_) return;
    built_ = false;
    for (CParamView2& r : rows_) r.Release();
    kinds_.Release();
    effects_.Release();
    amountSlider_.Release();
    valueSlider_.Release();
    amountInput_.Release();
    valueInput_.Release();
    ReleaseButton(decide_, this);
    ReleaseButton(back_, this);
    sets_.Release();
    Release();
}

// Values the page does not offer still select something: the kind is clamped to the offered range,
// and an effect missing from kOfferedEffects selects the last option.
void CItemKindEffectEditView::SelectRadios() {
    kinds_.Select(std::clamp(kind_, 0, kOfferedItemKinds - 1));
    const auto it = std::find(kOfferedEffects.begin(), kOfferedEffects.end(), effect_);
    effects_.Select(it == kOfferedEffects.end() ? static_cast<int>(kOfferedEffects.size()) - 1
                                                : static_cast<int>(it - kOfferedEffects.begin()));
}

// Resets the amount to its maximum only when the change crosses between effects with and without
// an amount. Going from 2 to 3 keeps the amount, and so does 4 to 5; going from 3 to 4 resets it
// and disables the controls, and going back to 3 resets it again, so the earlier amount is not
// restored.
void CItemKindEffectEditView::ApplyAmountRule(int32_t previous, bool firstRun) {
    if (!firstRun && EffectCarriesAmount(previous) == EffectCarriesAmount(effect_)) return;
    amount_ = kAmountMaximum;
    amountSlider_.SetRange(1, kAmountMaximum, static_cast<uint32_t>(amount_), true);
    const bool on = EffectCarriesAmount(effect_);
    amountSlider_.SetInputEnabled(on);
    amountInput_.SetEnabled(on);
    amountInput_.SetValue(static_cast<uint32_t>(amount_));
}

// Takes the radios' state into the working members. A group with nothing selected leaves its
// member alone. The old effect is saved first because the amount rule compares it with the new
// one.
void CItemKindEffectEditView::ReadRadios(bool firstRun) {
    const int32_t previous = effect_;
    if (kinds_.Selected() >= 0) kind_ = kinds_.Selected();
    const int e = effects_.Selected();
    if (e >= 0 && e < static_cast<int>(kOfferedEffects.size())) effect_ = kOfferedEffects[static_cast<size_t>(e)];
    if (firstRun || effect_ != previous) ApplyAmountRule(previous, firstRun);
}

// Clamps what the sliders show, not the members. With amount_ at 0 the slider stands at 1 and the
// input shows 0, while amount_ stays 0. The max with 0 keeps a negative value from turning into a
// huge unsigned one.
void CItemKindEffectEditView::ShowNumbers() {
    amountSlider_.SetRange(1, kAmountMaximum, static_cast<uint32_t>(std::clamp(amount_, 1, kAmountMaximum)), true);
    valueSlider_.SetRange(1, kValueMaximum, static_cast<uint32_t>(std::clamp(value_, 1, kValueMaximum)), true);
    amountInput_.SetLimits(1, static_cast<uint32_t>(std::max(amount_, 0)), kAmountMaximum);
    amountInput_.SetValue(static_cast<uint32_t>(std::max(amount_, 0)));
    valueInput_.SetLimits(1, static_cast<uint32_t>(std::max(value_, 0)), kValueMaximum);
    valueInput_.SetValue(static_cast<uint32_t>(std::max(value_, 0)));
    const bool on = EffectCarriesAmount(effect_);
    amountSlider_.SetInputEnabled(on);
    amountInput_.SetEnabled(on);
}

// finished_ is cleared even when there is no item, so a page shown again does not count as done
// from its last use.
void CItemKindEffectEditView::Prepare() {
    finished_ = false;
    CItem* item = GetCurrentItem();
    if (!item) return;
    kind_ = item->Get(ItemField::itemKind);
    effect_ = ItemEffectOf(*item);
    amount_ = item->Get(ItemField::effectValue);
    value_ = item->Get(ItemField::value);
    ShowNumbers();
    // The radios must be set from the item before they are read; otherwise the selection left from
    // an earlier item would overwrite kind_ and effect_. An item whose kind or effect is not
    // offered takes on the substituted option here.
    SelectRadios();
    ReadRadios(false);
}

// Writes the working members to the live item within the limits below. An amount of -5 is stored
// as 0 and one of 1500 as 1000. The amount is written whatever the effect is.
void CItemKindEffectEditView::Apply() {
    CItem* item = GetCurrentItem();
    if (!item) return;
    item->SetEffectValue(amount_ <= 0 ? 0 : std::min(amount_, 1000));
    item->Set(ItemField::value, std::clamp(value_, 0, kValueMaximum));
    item->SetItemKind(std::min(kind_, 22));
    item->SetEffectKind(effect_ == kEffectNone ? -1 : std::min(effect_, 6));
}

void CItemKindEffectEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    SetInputEnabled(on);
}

void CItemKindEffectEditView::AttachSprites() { CView::AttachSprites(); }

// Each control updates its member first and then its partner, so slider, input and member agree
// after every click handled here.
void CItemKindEffectEditView::OnEvent(const ViewNotification& n) {
    if (!built_ || !n.Is(ViewNotify::Click)) return;
    const int32_t id = n.id - idBase_;
    switch (id) {
        case kAmountSliderId:
            amount_ = static_cast<int32_t>(amountSlider_.Value());
            amountInput_.SetValue(static_cast<uint32_t>(amount_));
            break;
        case kValueSliderId:
            value_ = static_cast<int32_t>(valueSlider_.Value());
            valueInput_.SetValue(static_cast<uint32_t>(value_));
            break;
        case kKindRadioId:
        case kEffectRadioId: ReadRadios(false); break;
        case kAmountInputId:
        case kValueInputId: {
            const bool amount = id == kAmountInputId;
            CAbacusInput& input = amount ? amountInput_ : valueInput_;
            const int32_t maximum = amount ? kAmountMaximum : kValueMaximum;
            // The starting value is raised to at least 1 to lie within the limits; a member still
            // at 0 opens the entry at 1.
            input.SetLimits(1, static_cast<uint32_t>(std::max(amount ? amount_ : value_, 1)), static_cast<uint32_t>(maximum));
            uint32_t out = 0;
            // When the entry returns false, the member, the slider and the shown number all stay
            // as they were.
            if (!input.RunEntry(out)) break;
            (amount ? amount_ : value_) = static_cast<int32_t>(out);
            (amount ? amountSlider_ : valueSlider_).SetRange(1, static_cast<uint32_t>(maximum), out, true);
            input.SetValue(out);
            break;
        }
        // Decide writes the item before it reports the page as finished; back sets the same flag
        // but leaves the item untouched, dropping the working values.
        case kKindDecideId:
            Apply();
            finished_ = true;
            break;
        case kKindBackId: finished_ = true; break;
        default: break;
    }
}

// ---- the picture table ------------------------------------------------------------------------

bool ItemPictureTable::PageHasPicture(int g, int p) const {
    // A group or page out of range counts as having no picture. Page p covers the entries from p *
    // kPerPage up to, but not including, (p + 1) * kPerPage.
    if (g < 0 || g >= kGroups || p < 0 || p >= kPages) return false;
    for (int k = 0; k < kPerPage; ++k)
        if (entries[static_cast<size_t>(g)][static_cast<size_t>(p * kPerPage + k)] >= 0) return true;
    return false;
}

// Returns the group and the entry within that group, not within a page; entry -1 means not found.
// Unused slots hold -1, so the test for picture >= 0 keeps a search for -1 from matching one of
// them.
std::pair<int, int> ItemPictureTable::Find(int32_t picture) const {
    for (int g = 0; g < kGroups; ++g)
        for (int e = 0; e < kEntries; ++e)
            if (entries[static_cast<size_t>(g)][static_cast<size_t>(e)] == picture && picture >= 0) return {g, e};
    return {0, -1};
}

// Packs the available pictures in rising id order. n counts only those accepted, so missing ids
// leave no gaps: if only 0, 2 and 5 are available, they take entries 0, 1 and 2.
ItemPictureTable BuildItemPictureTable(bool (*available)(int32_t)) {
    ItemPictureTable t;
    for (auto& g : t.entries) g.fill(-1);
    // The first group is present even when no picture is available, so the pull-down list has at
    // least one row.
    t.present[0] = true;
    int n = 0;
    for (int32_t id = 0; id < kItemPictureCount; ++id) {
        // A null test function accepts nothing and leaves the table empty.
        if (!available || !available(id)) continue;
        const int g = n / ItemPictureTable::kEntries;
        // Once all groups are full, the remaining pictures are left out.
        if (g >= ItemPictureTable::kGroups) break;
        t.entries[static_cast<size_t>(g)][static_cast<size_t>(n % ItemPictureTable::kEntries)] = id;
        if (g == 1) t.present[1] = true;
        ++n;
    }
    return t;
}

// The range is checked before the load is tried. Availability is found by loading, so building the
// table makes up to 220 load calls.
bool HasItemPicture(int32_t picture) {
    FacePicture p;
    return picture >= 0 && picture < kItemPictureCount && LoadFacePicture(picture, kPagePictureVariant, &p);
}

// ---- the picture page -------------------------------------------------------------------------

CItemStillEditView::~CItemStillEditView() { ReleaseParts(); }

// Builds the controls and the picture table but draws no picture; the surfaces are filled once
// Prepare calls Redraw. Buttons take positions relative to the page, whereas the sprites need
// page.x and page.y added.
bool CItemStillEditView::Create(zngl::IMemoryAllocator* a, int32_t idBase, const VxRect& rect, CView* owner) {
    if (built_) return true;
    idBase_ = idBase;
    allocator_ = a;
    sets_.Hold(std::array<int32_t, 1>{kItemPageImageSet});
    CView::Setup(a, idBase, owner ? owner->Priority() + 1 : 1, rect, owner);
    const int32_t p = Priority() + 1;
    const VxRect page = GetAbsoluteRect();
    preview_sprite_.CreateSurface(a, {page.x + kPreviewRect.x, page.y + kPreviewRect.y}, p,
                                  {kPreviewRect.w, kPreviewRect.h}, this, true);
    groupButton_.Create(this, idBase + kGroupPullDownId, p, kGroupRect, true, true, a);
    for (int k = 0; k < ItemPictureTable::kPerPage; ++k) {
        // Thumbnail 7 falls in column 2, row 1, at x = 320 + 2 * 92 = 504 and y = 44 + 92 = 136.
        // The step of 92 leaves 8 pixels between tiles of 84.
        const VxRect r{kThumbOrigin.x + (k % kThumbColumns) * kThumbStep, kThumbOrigin.y + (k / kThumbColumns) * kThumbStep,
                       kThumbSize.x, kThumbSize.y};
        CVexorButton& b = thumbs_[static_cast<size_t>(k)];
        b.SetAllocator(a);
        InitViewInParent(&b, idBase + kThumbnailFirstId + k, p, this, r);
        b.SetImages(GetButtonSkinImages(kPageButtonSkin));
        // The picture is a separate sprite inset by 4 pixels on each side, 76 by 76, with a
        // priority two above its button's.
        thumbPictures_[static_cast<size_t>(k)].CreateSurface(a, {page.x + r.x + 4, page.y + r.y + 4}, p + 2,
                                                              {r.w - 8, r.h - 8}, this, true);
    }
    for (int i = 0; i < ItemPictureTable::kPages; ++i) {
        char caption[8];
        std::snprintf(caption, sizeof caption, "%d", i + 1);
        MakeTextButton(pages_[static_cast<size_t>(i)], this, idBase + kPageButtonFirstId + i, p,
                       {kPageOrigin.x + i * kPageStep, kPageOrigin.y, kPageButtonSize.x, kPageButtonSize.y}, a, caption);
    }
    table_ = BuildItemPictureTable(&HasItemPicture);
    built_ = true;
    return true;
}

// Guarded by built_ like the other page's release, with the image set again given up after the
// children.
void CItemStillEditView::ReleaseParts() {
    if (!built_) return;
    built_ = false;
    preview_sprite_.ReleaseSurface();
    ReleaseButton(groupButton_, this);
    for (int k = 0; k < ItemPictureTable::kPerPage; ++k) {
        ReleaseButton(thumbs_[static_cast<size_t>(k)], this);
        thumbPictures_[static_cast<size_t>(k)].ReleaseSurface();
    }
    for (CVexorStrNarButton& b : pages_) ReleaseButton(b, this);
    sets_.Release();
    Release();
}

// Maps a tile on the shown page to its picture, or to -1 for an empty slot or a tile out of range.
// group_ and page_ are not checked here, so whoever sets them must keep them within the table.
int32_t CItemStillEditView::ThumbnailPicture(int k) const {
    if (k < 0 || k >= ItemPictureTable::kPerPage) return -1;
    return table_.entries[static_cast<size_t>(group_)][static_cast<size_t>(page_ * ItemPictureTable::kPerPage + k)];
}

// Opens at the page that holds the item's picture. If the table does not have it, the first page
// of group 0 opens, while preview_ still keeps the item's own number.
void CItemStillEditView::Prepare() {
    finished_ = false;
    const CItem* item = GetCurrentItem();
    preview_ = item ? GetItemPicture(*item) : -1;
    const auto [g, e] = table_.Find(preview_);
    group_ = e < 0 ? 0 : g;
    page_ = e < 0 ? 0 : e / ItemPictureTable::kPerPage;
    Redraw();
}

// Redraws the whole surface each time, so nothing of the previous picture remains. A negative
// preview_ leaves just the plate. The surface is marked as written after the last drawing step.
void CItemStillEditView::DrawPreview() {
    CVexorSurface* s = preview_sprite_.OwnSurface();
    if (!s) return;
    s->Clear();
    s->FillRect({0, 0, s->width, s->height}, kPlateColour, 0);
    if (preview_ >= 0) DrawFaceInto(s, {8, 8, s->width - 16, s->height - 16}, preview_, kPagePictureVariant, true);
    MarkSurfaceWritten(*s);
}

void CItemStillEditView::Redraw() {
    if (!built_) return;
    groupButton_.SetText(GetItemPictureGroupName(group_));
    const CItem* item = GetCurrentItem();
    // The mark follows the picture stored in the item, not preview_, so hovering over other
    // thumbnails does not move it.
    const int32_t current = item ? GetItemPicture(*item) : -1;
    for (int i = 0; i < ItemPictureTable::kPages; ++i) {
        CVexorStrNarButton& b = pages_[static_cast<size_t>(i)];
        // Pages without pictures are disabled, which is what keeps the user from turning to an
        // empty one; OnEvent does not check this itself.
        b.SetEnabled(table_.PageHasPicture(group_, i));
        b.SetFlags(kViewChecked, i == page_);
    }
    DrawPreview();
    for (int k = 0; k < ItemPictureTable::kPerPage; ++k) {
        CVexorSurface* s = thumbPictures_[static_cast<size_t>(k)].OwnSurface();
        if (!s) continue;
        // Cleared before the picture test, so a slot that is empty on this page does not keep the
        // picture of the page shown before.
        s->Clear();
        const int32_t picture = ThumbnailPicture(k);
        if (picture >= 0) {
            DrawFaceInto(s, {0, 0, s->width, s->height}, picture, kPagePictureVariant, true);
            if (picture == current) {
                // The two strips, 3 pixels high, go on after the picture because it fills the
                // whole surface and would cover them.
                s->FillRect({0, 0, s->width, 3}, kMarkColour, 0);
                s->FillRect({0, s->height - 3, s->width, 3}, kMarkColour, 0);
            }
        }
        MarkSurfaceWritten(*s);
        thumbs_[static_cast<size_t>(k)].SetEnabled(picture >= 0);
    }
}

// The picture sprites are switched together with the view and its input, so a hidden page leaves
// no pictures standing.
void CItemStillEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    SetInputEnabled(on);
    preview_sprite_.SetVisible(on);
    for (CImageSprite& s : thumbPictures_) s.SetVisible(on);
}

// Sprites without a surface of their own are skipped.
void CItemStillEditView::AttachSprites() {
    CView::AttachSprites();
    if (preview_sprite_.OwnSurface()) preview_sprite_.AddToCurrentScreen();
    for (CImageSprite& s : thumbPictures_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
}

void CItemStillEditView::OnEvent(const ViewNotification& n) {
    if (!built_) return;
    const int32_t id = n.id - idBase_;
    const int thumb = id - kThumbnailFirstId;
    const bool isThumb = thumb >= 0 && thumb < ItemPictureTable::kPerPage;
    // Hovering changes only the preview, and an empty tile leaves the preview as it is; the item
    // is written by a click.
    if (isThumb && n.Is(ViewNotify::MouseEnter)) {
        if (ThumbnailPicture(thumb) >= 0) {
            preview_ = ThumbnailPicture(thumb);
            DrawPreview();
        }
        return;
    }
    // Leaving a tile brings the preview back to the picture the item has.
    if (isThumb && n.Is(ViewNotify::MouseLeave)) {
        const CItem* item = GetCurrentItem();
        preview_ = item ? GetItemPicture(*item) : -1;
        DrawPreview();
        return;
    }
    if (!n.Is(ViewNotify::Click)) return;
    // A click on a picture stores it in the live item and finishes the page in one step, without a
    // separate confirmation.
    if (isThumb) {
        const int32_t picture = ThumbnailPicture(thumb);
        if (picture < 0) return;
        if (CItem* item = GetCurrentItem()) SetItemPicture(*item, std::clamp(picture, 0, kItemPictureCount - 1));
        preview_ = picture;
        finished_ = true;
        return;
    }
    const int pageIndex = id - kPageButtonFirstId;
    if (pageIndex >= 0 && pageIndex < ItemPictureTable::kPages) {
        page_ = pageIndex;
        Redraw();
        return;
    }
    if (id == kGroupPullDownId) {
        // The list shows only the groups that are present, so a chosen row is not a group number;
        // groups[] translates it back.
        const char* names[ItemPictureTable::kGroups] = {};
        int groups[ItemPictureTable::kGroups] = {};
        int count = 0;
        for (int g = 0; g < ItemPictureTable::kGroups; ++g)
            if (table_.present[static_cast<size_t>(g)]) {
                names[count] = GetItemPictureGroupName(g);
                groups[count++] = g;
            }
        const int chosen = groupButton_.RunList(names, count);
        // A result outside the list keeps the group and page. A new group starts at its first
        // page, since the old page number may have no pictures there.
        if (chosen >= 0 && chosen < count) {
            group_ = groups[chosen];
            page_ = 0;
        }
        Redraw();
    }
}
