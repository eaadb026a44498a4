/*
 * Shows one negotiation term at a time by choosing among value panels, picture sprites and text
 * sprites that are all created up front in the same small area. SetContents stores the term and
 * calls Redraw, which fills the parts for its kind from the game data and ends in
 * ShowPartsForKind, where the unneeded ones are hidden. Create must come first, since Redraw does
 * nothing until created_ is set, nor while the giving force is negative. The sprites are attached
 * to the screen, shown and released separately from the view's own sprite, so those methods handle
 * both.
 */
#include "strategy/dialogs/negotiation/NegotiationContentsView.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/diplomacy/NegotiationDialogRules.h"
#include "ui/details/ItemDetails.h"
#include "ui/details/PanelWidgets.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace nq = NegotiationQuery;

namespace {

using View = CGaikouKousyouContentsView;

// Where a panel sits inside the view, and how its caption and values are laid out.
struct PanelPlace {
    VxRect rect;
    ValuePanelLayout layout;
};
constexpr ValuePanelLayout kAbility{10, 70, 0, 84, 66, 1, 0};
constexpr ValuePanelLayout kProperty{10, 90, 0, 104, 186, 0, 0};
constexpr ValuePanelLayout kGoods{10, 90, 0, 104, 226, 1, kPanelTwoValues};
constexpr ValuePanelLayout kGoodsLine{10, 90, 0, 104, 106, 1, 0};
// The order must match the Panel enum, because CreatePanels uses one index for place, caption and
// panel. The officer, treasure and goods groups overlap on purpose: only one group is visible at a
// time.
constexpr std::array<PanelPlace, View::kPanelCount> kPanels = {{
    {{112, 4, 160, 36}, kAbility},  {{276, 4, 160, 36}, kAbility},  {{112, 46, 160, 36}, kAbility},
    {{276, 46, 160, 36}, kAbility}, {{112, 88, 160, 36}, kAbility}, {{276, 88, 160, 36}, kAbility},
    {{136, 4, 300, 36}, kProperty}, {{136, 46, 300, 36}, kProperty}, {{136, 88, 300, 36}, kProperty},
    {{0, 4, 340, 36}, kGoods},      {{0, 46, 220, 36}, kGoodsLine},
}};
constexpr const char* kCaptions[View::kPanelCount] = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治"),
                                                      SJ("忠誠"), SJ("年齢"), SJ("価値"), SJ("効果"),
                                                      SJ("修得特技"), SJ("金"), SJ("金収支")};
// The officer list's columns behind the six officer panels (their hidden-value rules apply).
constexpr int32_t kOfficerColumns[6] = {15, 16, 17, 18, 56, 65};
// The columns of the goods' second panel: the corps' gold balance and food income, the
// city's recruitable troops.
constexpr int32_t kCorpsGoldBalanceColumn = 12;
constexpr int32_t kCorpsFoodIncomeColumn = 15;
constexpr int32_t kCityRecruitColumn = 43;

// Indexed by the Picture enum, so the order matters. The face and the treasure are inset by 4
// pixels on each side of their frames: 104 - 2 * 4 = 96 wide, 128 - 2 * 4 = 120 high for the face.
constexpr std::array<VxRect, View::kPictureCount> kPictures = {{
    {0, 0, 104, 128},   // the face's frame
    {4, 4, 96, 120},    // the face
    {0, 0, 128, 128},   // the treasure's frame
    {4, 4, 120, 120},   // the treasure
    {0, 0, 440, 128},   // behind the plan's explanation
    {0, 0, 440, 128},   // behind the technique's explanation
}};
constexpr VxRect kTextRect{10, 8, 420, 112};
constexpr int32_t kPictureFrameSet = 22;  // the picture button frame, nine parts
constexpr int32_t kPictureFrameFirst = 410;
constexpr int32_t kPictureFrameLast = 418;
constexpr int32_t kTextFrameSet = 69;     // the summary frame, nine parts
constexpr int32_t kTextFrameFirst = 726;
constexpr int32_t kTextFrameLast = 734;
constexpr int32_t kWindowFrameSet = 53;
constexpr int32_t kDecreasingStyle = 1;
// Counted in bytes, not characters: 52 bytes hold 26 two-byte characters.
constexpr int32_t kExplanationBytesPerLine = 52;
constexpr int32_t kExplanationLines = 6;

// Draws a nine-part frame over the sprite's whole surface. The image set is held only while the
// frame is built, so each load here is paired with its release; a sprite without a surface is left
// alone.
void DrawFrame(CImageSprite& sprite, int32_t set, int32_t first, int32_t last, zngl::IMemoryAllocator* a) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    LoadImageSet(set);
    CVexorSurface* holder = s;
    BuildFramedSurface(first, last, &holder, {0, 0, s->width, s->height}, FrameLayout::Auto, a);
    ReleaseImageSet(set);
    MarkSurfaceWritten(*s);
    sprite.Invalidate();
}

}  // namespace

// Harmless after an explicit Release, because ReleaseParts returns once created_ is false.
View::~CGaikouKousyouContentsView() { ReleaseParts(); }

void View::Create(int32_t priority, CView* parent, zngl::IMemoryAllocator* owner, int32_t x, int32_t y) {
    // Settled before anything else, since Setup and the three part builders all allocate through
    // owner_; a null owner falls back to the system allocator.
    owner_ = owner ? owner : &zngl::SystemAllocator();
    Setup(owner_, 0, priority, {x, y, kContentsViewSize.x, kContentsViewSize.y}, parent);
    SetFlags(kViewPassUp, false);
    CreatePanels();
    CreatePictureSprites();
    CreateTextSprites();
    // Set only once all the parts exist, as Redraw and ReleaseParts take it as proof of that.
    created_ = true;
    ShowPartsForKind();
}

void View::CreatePanels() {
    // One index serves panels_, kPanels and kCaptions. The places are relative to this view, which
    // is passed as the parent.
    for (std::size_t i = 0; i < kPanels.size(); ++i) {
        panels_[i].Create(owner_, kPanels[i].rect, 0, priority_ + 1, kPanels[i].layout, this);
        panels_[i].SetCaption(kCaptions[i]);
    }
    panels_[kStock].SetItemStyle(CParamView2::kSecondValue, kDecreasingStyle);
}

void View::CreatePictureSprites() {
    // Sprites are placed by absolute position, unlike the panels, so the view must already be set
    // up at its place when this runs.
    const VxPoint origin = GetAbsolutePosition();
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        const VxRect r = kPictures[i];
        // The face and the treasure are raised two priorities so that they lie over their frames,
        // which stay at the view's own priority.
        const int32_t layer = i == kFace || i == kItem ? 2 : 0;
        pictures_[i].CreateSurface(owner_, {origin.x + r.x, origin.y + r.y}, priority_ + layer, {r.w, r.h}, this, true);
    }
    DrawFrame(pictures_[kFaceFrame], kPictureFrameSet, kPictureFrameFirst, kPictureFrameLast, owner_);
    DrawFrame(pictures_[kPlanFrame], kTextFrameSet, kTextFrameFirst, kTextFrameLast, owner_);
    DrawFrame(pictures_[kTechniqueFrame], kTextFrameSet, kTextFrameFirst, kTextFrameLast, owner_);
    // The treasure's frame is the window frame its pictures are shown in elsewhere.
    if (CVexorSurface* s = pictures_[kItemFrame].OwnSurface()) {
        s->Clear();
        LoadImageSet(kWindowFrameSet);
        DrawWindowFrame(s, {0, 0, s->width, s->height});
        ReleaseImageSet(kWindowFrameSet);
        MarkSurfaceWritten(*s);
    }
}

void View::CreateTextSprites() {
    // The texts use the same absolute placing and the same raised priority as the face, which puts
    // them over the explanation frames.
    const VxPoint origin = GetAbsolutePosition();
    for (CFontSprite& t : texts_)
        t.CreateSurface(owner_, {origin.x + kTextRect.x, origin.y + kTextRect.y}, priority_ + 2,
                        {kTextRect.w, kTextRect.h}, this);
}

void View::SetContents(int32_t kind, int32_t value, int32_t givingForce) {
    // Compared before the fields are overwritten. Setting the same kind, value and force again
    // costs no redraw.
    const bool changed = kind != kind_ || value != value_ || givingForce != force_;
    force_ = givingForce;
    direction_ = 0;
    kind_ = kind;
    value_ = value;
    // Runs after all the fields are stored, because the drawing methods read value_ and force_
    // from the members rather than from arguments.
    if (changed) Redraw();
}

void View::Show(bool on) {
    CView::SetVisible(on);
    if (on) {
        Redraw();
        // Redraw returns early without a giving force and so never reaches its own
        // ShowPartsForKind; this call brings the parts in line in that case.
        if (force_ < 0) ShowPartsForKind();
    } else {
        // The sprites are hidden directly, leaving pictureShown_ and textShown_ as the kind last
        // set them. The next showing works them out again.
        for (int32_t i = 0; i < kPictureCount; ++i) pictures_[static_cast<std::size_t>(i)].SetVisible(false);
        for (int32_t i = 0; i < kTextCount; ++i) texts_[static_cast<std::size_t>(i)].SetVisible(false);
    }
}

void View::Redraw() {
    if (!created_ || force_ < 0) return;
    ++redraws_;
    // Cleared before the switch so that the results describe this redraw only, and not a face or
    // an explanation from an earlier kind.
    faceDrawn_ = false;
    itemDrawn_ = false;
    explanationLines_ = 0;
    switch (kind_) {
    case kTermGold:
    case kTermFood:
    case kTermTroops: DrawGoods(kind_); break;
    case kTermItem: DrawItem(); break;
    case kTermPrisoner: DrawOfficer(); break;
    case kTermTechnique: {
        // Only values 0 to 21 are looked up. Any other value leaves the pointer null, and
        // DrawExplanation then draws an empty text.
        CTechnology* t = value_ >= 0 && value_ < 22 ? db_.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(value_))
                                                    : nullptr;
        DrawExplanation(texts_[kTechniqueText], t ? columns::FieldTextC(*t, TechnologyField::description) : nullptr);
        break;
    }
    case kTermSecretPlan: {
        const CHisaku* plan = value_ >= 0 ? db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(value_)) : nullptr;
        DrawExplanation(texts_[kPlanText], plan ? columns::FieldTextC(*plan, HisakuField::description) : nullptr);
        break;
    }
    default: break;
    }
    // Comes last and for every kind, so the parts of the previous kind disappear even when the new
    // one drew nothing.
    ShowPartsForKind();
}

// The three goods share the stock and balance panels, so both captions are set anew on each call.
// Troops are read from the city where the force's ruler is; gold and food come from the ruler's
// district.
void View::DrawGoods(int32_t kind) {
    CParamView2& stock = panels_[kStock];
    CParamView2& line = panels_[kBalance];
    // Kept in 64 bits so that adding or subtracting the 32-bit value_ cannot overflow.
    int64_t have = 0;
    int32_t cap = kGoodsStockCap;
    const ColumnDescriptor* column = nullptr;
    // Untyped, so nothing checks that it suits the column: a city must go with a city column and a
    // district with a corps column. Each branch below sets the two together.
    const void* record = nullptr;
    if (kind == kTermTroops) {
        stock.SetCaption(SJ("兵力"));
        line.SetCaption(SJ("募兵量"));
        const CPerson* ruler = nq::Ruler(db_, force_);
        const CCity* city = ruler ? FindCity(db_, ruler->GetCityId()) : nullptr;
        if (!city) return;
        have = city->Get(CityField::troops);
        cap = kTroopsCap;
        column = GetCityColumn(kCityRecruitColumn);
        record = city;
    } else {
        stock.SetCaption(kind == kTermGold ? SJ("金") : SJ("兵糧"));
        line.SetCaption(kind == kTermGold ? SJ("金収支") : SJ("兵糧収入"));
        const CDistrict* d = FindDistrict(db_, nq::RulerDistrictId(db_, force_));
        if (!d) return;
        have = d->Get(kind == kTermGold ? DistrictField::gold : DistrictField::food);
        column = GetCorpsColumn(kind == kTermGold ? kCorpsGoldBalanceColumn : kCorpsFoodIncomeColumn);
        record = d;
    }
    const int64_t after = direction_ ? std::max<int64_t>(have + value_, 0) : std::min<int64_t>(have - value_, cap);
    stock.SetItemStyle(CParamView2::kSecondValue, kDecreasingStyle);
    stock.SetTwoNumbers(static_cast<int32_t>(have), static_cast<int32_t>(after));
    // The balance line is read from the record through its list column and does not depend on the
    // negotiated amount.
    line.SetValueFromObject(column, record);
}

void View::DrawItem() {
    const CItem* item = value_ >= 0 ? db_.GetItemElement().GetItem(static_cast<uint32_t>(value_)) : nullptr;
    if (!item || !item->IsValid()) return;
    // The texts are set before the surface is asked for, so the properties appear even when the
    // picture has no surface.
    panels_[kWorth].SetValueText(GetItemValueText(item));
    panels_[kEffect].SetValueText(GetItemEffectText(item));
    panels_[kSkill].SetValueText(GetItemSkillText(item));
    CVexorSurface* s = pictures_[kItem].OwnSurface();
    if (!s) return;
    s->Clear();
    FacePicture picture;
    // A picture that cannot be loaded leaves the surface cleared and itemDrawn_ false.
    if (LoadFacePicture(ItemPictureId(*item), kItemPictureVariant, &picture) && picture.surface) {
        s->Blit(picture.surface, {0, 0, s->width, s->height}, picture.rect, 255, kNeutralColour, ScaleMode::Bilinear,
                BlitOp::Copy);
        itemDrawn_ = true;
    }
    // Done whether or not a picture was found, because the surface was cleared in either case and
    // the previous treasure must not stay on screen.
    MarkSurfaceWritten(*s);
    pictures_[kItem].Invalidate();
}

// Here value_ is the officer's number. An officer who is not found leaves the panels and the face
// untouched.
void View::DrawOfficer() {
    const CPerson* p = FindPerson(db_, value_);
    if (!p) return;
    // Relies on panels 0 to 5 being the officer's, from kLeadership to kAge, in the same order as
    // kOfficerColumns.
    for (int32_t i = 0; i < 6; ++i)
        panels_[static_cast<std::size_t>(i)].SetValueFromObject(GetOfficerColumn(kOfficerColumns[i]), p);
    CVexorSurface* s = pictures_[kFace].OwnSurface();
    if (!s) return;
    s->Clear();
    FacePicture face;
    // Works as for the treasure: the part of the loaded picture given by face.rect is scaled to
    // the sprite's surface, and a missing face leaves it blank.
    if (LoadFacePicture(p->Get(PersonField::face), 1, &face) && face.surface) {
        s->Blit(face.surface, {0, 0, s->width, s->height}, face.rect, 255, kNeutralColour, ScaleMode::Bilinear,
                BlitOp::Copy);
        faceDrawn_ = true;
    }
    MarkSurfaceWritten(*s);
    pictures_[kFace].Invalidate();
}

// Both explanation kinds come through here, each with its own sprite. A null text is replaced by
// an empty one, so the drawing call is given a string in every case, and the returned line count
// is kept for ExplanationLines.
void View::DrawExplanation(CFontSprite& sprite, const char* text) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    explanationLines_ = DrawDetailsBiography(s, text ? text : "", {0, 0, s->width, s->height},
                                             kExplanationBytesPerLine, kExplanationLines);
    sprite.Invalidate();
}

// Keeps two things apart: pictureShown_ records that the kind wants the picture and that it has a
// surface, while the sprite itself is visible only if the view is shown as well.
void View::SetPictureShown(int32_t i, bool on) {
    CImageSprite& s = pictures_[static_cast<std::size_t>(i)];
    pictureShown_[static_cast<std::size_t>(i)] = on && s.OwnSurface();
    s.SetVisible(pictureShown_[static_cast<std::size_t>(i)] && HasFlag(kViewShown));
}

// Follows the same two-step rule as SetPictureShown.
void View::SetTextShown(int32_t i, bool on) {
    CFontSprite& s = texts_[static_cast<std::size_t>(i)];
    textShown_[static_cast<std::size_t>(i)] = on && s.OwnSurface();
    s.SetVisible(textShown_[static_cast<std::size_t>(i)] && HasFlag(kViewShown));
}

// All the flags start false and each kind names only the parts it needs, so whatever the previous
// kind showed is hidden. A kind without a case hides everything.
void View::ShowPartsForKind() {
    std::array<bool, kPanelCount> panels{};
    std::array<bool, kPictureCount> pictures{};
    std::array<bool, kTextCount> texts{};
    switch (kind_) {
    case kTermGold:
    case kTermFood:
    case kTermTroops: panels[kStock] = panels[kBalance] = true; break;
    case kTermItem:
        panels[kWorth] = panels[kEffect] = panels[kSkill] = true;
        pictures[kItemFrame] = pictures[kItem] = true;
        break;
    case kTermPrisoner:
        // Needs the six officer panels to stay consecutive in the enum.
        for (int32_t i = kLeadership; i <= kAge; ++i) panels[static_cast<std::size_t>(i)] = true;
        pictures[kFaceFrame] = pictures[kFace] = true;
        break;
    case kTermTechnique: pictures[kTechniqueFrame] = texts[kTechniqueText] = true; break;
    case kTermSecretPlan: pictures[kPlanFrame] = texts[kPlanText] = true; break;
    default: break;
    }
    // While the view is hidden this keeps the panels hidden too, whatever the kind asks for.
    const bool shown = HasFlag(kViewShown);
    for (int32_t i = 0; i < kPanelCount; ++i) panels_[static_cast<std::size_t>(i)].SetVisible(panels[static_cast<std::size_t>(i)] && shown);
    for (int32_t i = 0; i < kPictureCount; ++i) SetPictureShown(i, pictures[static_cast<std::size_t>(i)]);
    for (int32_t i = 0; i < kTextCount; ++i) SetTextShown(i, texts[static_cast<std::size_t>(i)]);
}

// Only sprites that got a surface join the screen; the view's own sprite handling follows through
// the base class.
void View::AttachSprites() {
    for (CImageSprite& s : pictures_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
    for (CFontSprite& s : texts_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
    CView::AttachSprites();
}

bool View::DetachSprites() {
    // Removal has no surface test, unlike attaching: every sprite is taken off, and the base class
    // then does its share.
    for (CImageSprite& s : pictures_) s.RemoveFromScreen();
    for (CFontSprite& s : texts_) s.RemoveFromScreen();
    return CView::DetachSprites();
}

void View::ReleaseParts() {
    if (!created_) return;
    // Cleared first, so that a second call, such as the destructor's after Release, does nothing.
    created_ = false;
    for (CFontSprite& s : texts_) s.ReleaseSurface();
    for (CParamView2& p : panels_) {
        // Each panel leaves this view's child list before it is released, so the list never holds
        // a released panel.
        RemoveChild(&p);
        p.Release();
    }
    for (CImageSprite& s : pictures_) s.ReleaseSurface();
    ReleaseSprite();
}
