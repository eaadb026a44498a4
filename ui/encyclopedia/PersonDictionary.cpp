/*
 * Runs the officer encyclopedia: a modal dialog with a list of officers and, for the one under the
 * cursor, a page of values and skills or a page of biography. RunPersonDictionary sets up the
 * dialog, which builds the view in Open and takes it down in DestroyView. In the view, a list
 * click, tab, key or face switch changes officerId_, currentPage_ or faceVariant_; DrawDetails
 * repaints the contents from the officer's record and ShowPage decides what is visible. A page
 * change first slides a prepared picture, and the details are not redrawn until Step has run the
 * slide out.
 */
#include "ui/encyclopedia/PersonDictionary.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/System.h"
#include "data/records/Person.h"
#include "data/records/Military.h"
#include "editor/EditPersonData.h"
#include "editor/OfficerFiles.h"
#include "frame/Game.h"
#include "frame/MainWindow.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/InputRouter.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/details/PersonDetails.h"
#include "ui/lists/ScrollView.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

// ---- the alternative portraits ------------------------------------------------------------

struct FaceVariants {
    // Only alternative portraits are listed; variant 0, the officer's own face, is passed in by
    // the caller. Unused places in faces are zero, so count must match the numbers given in the
    // row.
    int32_t officer;
    std::array<int16_t, kDictionaryFaceVariants - 1> faces;
    int32_t count;
};
constexpr FaceVariants kFaceVariants[] = {
    {60, {1100, 1118}, 2},
    {67, {1101, 1109}, 2},
    {134, {1112}, 1},
    {152, {1116, 1117, 1128, 1143}, 4},
    {165, {1123, 1144}, 2},
    {194, {1102, 1107, 1108, 1137, 1142}, 5},
    {213, {1133}, 1},
    {220, {1132}, 1},
    {224, {1114, 1115, 1130}, 3},
    {227, {1131}, 1},
    {235, {1119, 1120, 1139, 1145}, 4},
    {251, {1113, 1126}, 2},
    {273, {1110}, 1},
    {288, {1134}, 1},
    {332, {1111}, 1},
    {396, {1121, 1122}, 2},
    {417, {1105, 1106}, 2},
    {437, {1103, 1124}, 2},
    {442, {1146}, 1},
    {458, {1135}, 1},
    {548, {1136}, 1},
    {808, {1138}, 1},
    {818, {1127}, 1},
    {823, {1129}, 1},
    {824, {1104, 1125}, 2},
};

const FaceVariants* VariantsOf(int32_t officer) {
    for (const FaceVariants& v : kFaceVariants)
        if (v.officer == officer) return &v;
    return nullptr;
}

// ---- the layout (dialog-area coordinates) -------------------------------------------------

using L = ValuePanelLayout;
constexpr L kNameLine{20, 540, 0, 0, 0, 0, kPanelAltBar};
constexpr L kAbility{10, 40, 2, 80, 40, 1, 0};
constexpr L kWord{10, 40, 2, 60, 140, 0, 0};
// The order of the places is an index used elsewhere: kCaptions follows it, and DrawDetails fills
// panel 0 with the name, 1 to 4 with the abilities, 5 and 6 with the parents and 7 with the troop
// type. Inserting a row means changing all of these.
constexpr DetailsPanelPlace kPlaces[kDictionaryPanels] = {
    {{181, 100, 580, 36}, kNameLine, -1, 1},
    {{181, 140, 150, 36}, kAbility, -1, 1},  // 統率
    {{181, 170, 150, 36}, kAbility, -1, 1},  // 武力
    {{181, 200, 150, 36}, kAbility, -1, 1},  // 知力
    {{181, 230, 150, 36}, kAbility, -1, 1},  // 政治
    {{341, 140, 220, 36}, kWord, -1, 1},     // 父親
    {{341, 170, 220, 36}, kWord, -1, 1},     // 母親
    {{341, 200, 220, 36}, kWord, -1, 1},     // 兵科
};
constexpr const char* kCaptions[kDictionaryPanels] = {"",         SJ("統率"), SJ("武力"), SJ("知力"),
                                                      SJ("政治"), SJ("父親"), SJ("母親"), SJ("兵科")};
constexpr VxRect kTacticRect{441, 263, 120, 28};
// Skills stand five to a row, 60 by 28 pixels each: skill 7 is in column 2 of row 1, at x 261 +
// 120 = 381 and y 303 + 28 = 331.
VxRect SkillRect(int32_t k) { return {261 + 60 * (k % 5), 303 + 28 * (k / 5), 60, 28}; }
// Marker 0 is the tactic and marker i shows skill i - 1, a shift that CreateWidgets and
// DrawDetails repeat.
VxRect MarkerRect(int32_t i) { return i == 0 ? kTacticRect : SkillRect(i - 1); }
constexpr char kTacticKind = 37, kSkillKind = 38;
constexpr char kGlyphTactic = 37, kGlyphHasSkill = 38, kGlyphNone = 42;
constexpr int32_t kStyleHasSkill = 8, kStyleLacksSkill = 9;
constexpr int32_t kMarkerId = 0x200;  // + marker, + the id base

// The view's background: a 1184 x 372 frame reaching past both sides of the dialog.
constexpr VxRect kBackgroundRect{-80, 80, 1184, 372};
constexpr int32_t kBackgroundSet = 44, kBackgroundFirst = 596, kBackgroundLast = 604;
constexpr VxRect kListRect{32, 122, 116, 320};
constexpr VxRect kLineRect{0, 0, 116, 32};
constexpr VxRect kLineSeparator{0, 24, 100, 8};
constexpr VxRect kListFrameRect{-2, 86, 166, 360};
constexpr int32_t kListFrameSet = 45, kListFrameFirst = 605, kListFrameLast = 613;
// The page area: the pages slide inside it.
constexpr VxRect kPageArea{172, 90, 852, 362};
constexpr VxRect kBiographyRect{181, 100, 460, 348};
constexpr VxRect kBiographyClip{10, 8, 440, 332};
constexpr int32_t kBiographyFrameSet = 69, kBiographyFrameFirst = 726, kBiographyFrameLast = 734;
constexpr VxRect kTitlePlateRect{770, 92, 162, 32};
constexpr VxRect kTitleLabelRect{812, 98, 80, 20};
constexpr VxRect kFaceFrameRect{770, 124, 230, 318};
constexpr VxRect kFaceRect{780, 134, 210, 298};
constexpr VxRect kFaceSwitchRect{660, 400, 100, 36};
constexpr int32_t kFaceSwitchSkin = 362;
constexpr int32_t kButtonSets[] = {6, 7, 8, 9, 80};
constexpr VxPoint kTabsAt{206, 47};
constexpr int32_t kTabSkinId = 879;
constexpr int32_t kLargeFace = 0;

// Sprites are created with the view's absolute position added; child views such as the list, the
// markers and the tabs are handed their rectangles unshifted, together with their parent.
VxRect Moved(const VxRect& r, VxPoint o) { return {r.x + o.x, r.y + o.y, r.w, r.h}; }

void BlitOnto(CVexorSurface* target, CVexorSurface* s, const VxRect& r, int32_t dx, int32_t dy) {
    if (!target || !s) return;
    target->Blit(s, {r.x + dx, r.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255, kNeutralColour,
                 ScaleMode::OneToOne, BlitOp::Blend);
}

bool ParentNamed(int32_t id) { return id < kDictionaryHiddenParentFirst || id > kDictionaryHiddenParentLast; }

}  // namespace

int32_t DictionaryFace(int32_t officer, int32_t ownFace, int32_t variant) {
    // The own face passes through for any officer, listed in the table or not. Otherwise variants
    // count from 1: officer 60 has 1100 as variant 1 and 1118 as variant 2, and variant 3 gives
    // -1, which DrawFace treats as no picture.
    if (variant == 0) return ownFace;
    const FaceVariants* v = VariantsOf(officer);
    if (!v || variant < 1 || variant > v->count) return -1;
    return v->faces[static_cast<size_t>(variant - 1)];
}

int32_t DictionaryAlternativeCount(int32_t officer) {
    const FaceVariants* v = VariantsOf(officer);
    return v ? v->count : 0;
}

bool IsDictionarySpecial(const CPerson& p) {
    const int32_t id = p.GetId();
    // Either test is enough, and both ends of the id range belong to it. DrawDetails shows such an
    // officer's values without a reveal but withholds the tactic and the skills.
    return p.GetStatus() == 6 || (id >= 1300 && id <= 1349);
}

bool IsDictionaryShown(const CPerson& p) { return IsDictionarySpecial(p) || IsPersonRevealed(p.GetId()) != 0; }

// ---- the list line ------------------------------------------------------------------------

int32_t CRenderScrollSpritePD::LineStyle(const DetailsRowState& row) {
    // The first match decides: the cursor line keeps its look whether the officer is shown or not,
    // and hovering hides the style for officers not shown. Style 4 is thus seen only on lines that
    // are neither current nor hovered.
    if (row.current) return row.hovered ? 32 : 31;
    if (row.hovered) return 30;
    const auto* p = static_cast<const CPerson*>(row.row.object);
    if (p && !IsDictionaryShown(*p)) return 4;
    return 0;
}

void CRenderScrollSpritePD::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, row.row.object != nullptr);
    if (!row.row.object || !sprite.OwnSurface()) return;
    CTextArea area;
    area.InitOnSurface(sprite.OwnSurface());
    area.SetClipRect({10, 2, 80, 20});
    area.SetFontSize(0);
    area.ApplyTextStyle(LineStyle(row));
    area.DrawTextAt(0, 0, GetPersonNameText(static_cast<const CPerson*>(row.row.object)), 0);
    MarkSurfaceWritten(*sprite.OwnSurface());
}

// ---- the view ------------------------------------------------------------------------------

CPersonDictionaryView::CPersonDictionaryView() {
    for (int32_t i = 0; i < kDictionaryRows; ++i) rows_[static_cast<size_t>(i)].index = i;
}

CPersonDictionaryView::~CPersonDictionaryView() { Destroy(); }

const CPerson* CPersonDictionaryView::Officer(int32_t id) const {
    if (!db_ || id < 0 || id >= kPersonCount) return nullptr;
    return FindPerson(*db_, id);
}

bool CPersonDictionaryView::Create(zngl::IMemoryAllocator* allocator, int32_t idBase, int32_t priority, CView* parent,
                                   CGameData& db, ListItem* items, int32_t count, int32_t officer) {
    Destroy();
    db_ = &db;
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    idBase_ = idBase;
    priority_ = priority;
    // The items stay the caller's. The rows take over their record pointers, so the records must
    // outlive the view, and the selected mark of the requested officer is written into the
    // caller's array below.
    items_ = items;
    itemCount_ = items ? std::max(0, count) : 0;
    Setup(allocator_, idBase, priority, {0, 0, kDictionarySize.x, kDictionarySize.y}, parent);
    SetFlags(kViewShown | kViewInput | kViewPassUp, true);
    // The rows: the caller's items in order, up to the first without a record.
    if (itemCount_ > kDictionaryRows)
        GetErrLog().Writef("officer encyclopedia: %d officers, the list shows the first %d\n",
                           static_cast<int>(itemCount_), static_cast<int>(kDictionaryRows));
    const int32_t n = std::min(itemCount_, kDictionaryRows);
    for (int32_t i = 0; i < kDictionaryRows; ++i) rows_[static_cast<size_t>(i)] = {i, 0, 0, nullptr};
    rowCount_ = 0;
    // A null record ends the list: with records A, B, null, C only A and B become rows and
    // rowCount_ is 2.
    for (int32_t i = 0; i < n && items_[i].record; ++i) {
        DetailsRow& r = rows_[static_cast<size_t>(i)];
        r.object = items_[i].record;
        r.enabled = items_[i].enabled;
        r.selected = items_[i].selected;
        rowCount_ = i + 1;
    }
    // The cursor on the first item of the requested officer.
    cursorRow_ = 0;
    for (int32_t i = 0; i < rowCount_; ++i) {
        const auto* p = static_cast<const CPerson*>(items_[i].record);
        if (p && p->GetId() == officer) {
            items_[i].selected = 1;
            cursorRow_ = i;
            break;
        }
    }
    topRow_ = DetailsTopRow(rowCount_, cursorRow_);
    const auto* first = rowCount_ > 0 ? static_cast<const CPerson*>(rows_[static_cast<size_t>(cursorRow_)].object) : nullptr;
    officerId_ = first ? first->GetId() : -1;
    faceVariant_ = 0;
    // Set before the parts are made, because while it is false DrawDetails returns at once,
    // ShowPage hides everything and Destroy would skip the clean-up.
    built_ = true;
    CreateSprites();
    CreateList();
    CreateWidgets();
    DrawDetails();
    // The pen flick flag belongs to the display, not to this view, so flicksSet_ remembers that it
    // was turned on here and Destroy turns it off again.
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->SetFlags(kDisplayPenFlicks, true);
        ApplyTabletPenSettings(*d, GetMainWindow());
        flicksSet_ = true;
    }
    return true;
}

void CPersonDictionaryView::CreateSprites() {
    const VxPoint o = GetAbsolutePosition();
    for (int i = 0; i < kSprites; ++i) {
        CImageSprite& s = sprites_[static_cast<size_t>(i)];
        auto framed = [&](const VxRect& r, int32_t pri, int32_t set, int32_t first, int32_t last) {
            const VxRect a = Moved(r, o);
            MakeFramedSprite(s, allocator_, {a.x, a.y}, priority_ + pri, {a.w, a.h}, this, set, first, last);
        };
        auto plain = [&](const VxRect& r, int32_t pri) {
            const VxRect a = Moved(r, o);
            if (s.CreateSurface(allocator_, {a.x, a.y}, priority_ + pri, {a.w, a.h}, this, true))
                s.SetOperator(kSpriteOpAlphaBlend);
        };
        switch (i) {
            case kBackground: framed(kBackgroundRect, 0, kBackgroundSet, kBackgroundFirst, kBackgroundLast); break;
            case kTitlePlate: {
                const VxRect a = Moved(kTitlePlateRect, o);
                MakeTitlePlate(s, allocator_, {a.x, a.y}, priority_ + 3, {a.w, a.h}, this);
                break;
            }
            case kFaceFrame: framed(kFaceFrameRect, 1, kBiographyFrameSet, kBiographyFrameFirst, kBiographyFrameLast); break;
            case kFace: plain(kFaceRect, 2); break;
            case kBiographyFrame:
                framed(kBiographyRect, 1, kBiographyFrameSet, kBiographyFrameFirst, kBiographyFrameLast);
                break;
            case kBiographyText: plain(kBiographyRect, 2); break;
            case kListFrame: framed(kListFrameRect, 1, kListFrameSet, kListFrameFirst, kListFrameLast); break;
            default: break;
        }
    }
    MakeTitleLabel(title_, allocator_, Moved(kTitleLabelRect, o), priority_ + 4, this, SJ("武将"));
    // The slide picture: both pages side by side, shown only while they slide.
    const VxRect page = Moved(kPageArea, o);
    if (pageSprite_.CreateSurface(allocator_, {page.x, page.y}, priority_ + 5, {kPageArea.w * 2, kPageArea.h}, this,
                                  true)) {
        // The surface is two pages of 852 wide, 1704 in all, while the sprite is cut down to one
        // page. Moving the source rectangle over the surface then makes the slide.
        pageSprite_.Resize(kPageArea.w, kPageArea.h);
        pageSprite_.SetSourceRect({0, 0, kPageArea.w, kPageArea.h});
        pageSprite_.SetOperator(kSpriteOpAlphaBlend);
        pageSprite_.SetVisible(false);
    }
}

void CPersonDictionaryView::CreateList() {
    renderer_ = std::make_unique<CRenderScrollSpritePD>();
    renderer_->Create(allocator_, kLineRect, kLineSeparator);
    // The renderer gets the rows and the cursor by address, so a changed cursorRow_ shows after a
    // Redraw without binding again, and the view must stay where it is in memory.
    renderer_->BindRows({rows_.data(), static_cast<size_t>(rowCount_)}, &cursorRow_);
    std::vector<ScrollLineRecord> records;
    const ScrollViewSetup setup = DetailsListSetup(rowCount_, kLineRect, records);
    auto view = std::make_unique<CScrollView>();
    if (!view->Create(allocator_, idBase_ + kDictionaryListId, priority_ + 2, renderer_.get(), this, kListRect, setup,
                      scrollview::kHighlight))
        return;
    list_ = std::move(view);
    list_->SetScrollPos(static_cast<uint32_t>(rowCount_), static_cast<uint32_t>(topRow_), false);
    list_->Redraw(true);
}

void CPersonDictionaryView::CreateWidgets() {
    panels_.Create(kPlaces, nullptr, allocator_, idBase_, priority_ + 2, this);
    for (int32_t i = 1; i < kDictionaryPanels; ++i)
        if (CParamView2* p = panels_.At(i)) p->SetCaption(kCaptions[i]);
    for (int32_t i = 0; i < kDictionaryMarkers; ++i) {
        auto m = std::make_unique<CMarkerView>();
        if (!m->Create(MarkerRect(i), allocator_, idBase_ + kMarkerId + i, priority_ + 2, i == 0 ? kTacticKind : kSkillKind,
                       this))
            continue;
        // Skill names do not depend on the officer, so they are set once; later only glyph and
        // style change. The tactic marker gets its text in DrawDetails.
        if (i > 0) {
            const CSkill* skill = db_->GetSkillElement().GetSkill(static_cast<uint32_t>(i - 1));
            m->SetText(skill ? std::string(skill->GetText(SkillField::name)).c_str() : "");
            m->SetSkillTip(i - 1);
        }
        markers_[static_cast<size_t>(i)] = std::move(m);
    }
    for (int32_t set : kButtonSets) LoadImageSet(set);
    auto face = std::make_unique<CVexorStrButton>();
    if (face->Create(this, idBase_ + kDictionaryFaceSwitchId, priority_ + 3, kFaceSwitchRect, allocator_)) {
        face->SetSkin({kFaceSwitchSkin, kFaceSwitchSkin, kFaceSwitchSkin, kFaceSwitchSkin, kFaceSwitchSkin, kFaceSwitchSkin},
                      0);
        face->SetText(SJ("顔切替"));
        faceSwitch_ = std::move(face);
    }
    for (int32_t set : kButtonSets) ReleaseImageSet(set);
    // The tabs.
    static constexpr const char* kTabCaptions[kPages] = {SJ("基本"), SJ("列伝")};
    auto group = std::make_unique<CGroupButton>();
    // The group spans from the left edge of the first tab to the right edge of the last; with two
    // tabs that is one pitch plus one tab width. The tabs are placed relative to the group, the
    // first at x 0.
    const VxRect groupRect{kTabsAt.x, kTabsAt.y, kDetailsTabPitch * (kPages - 1) + kDetailsTabSize.x, kDetailsTabSize.y};
    if (group->Init(kPages, allocator_, priority_ + 3, groupRect, this)) {
        tabGroup_ = std::move(group);
        for (int32_t i = 0; i < kPages; ++i) {
            auto tab = std::make_unique<CVexorStrButton>();
            if (!tab->Create(tabGroup_.get(), idBase_ + kDictionaryTabId + i, priority_ + 3,
                             {kDetailsTabPitch * i, 0, kDetailsTabSize.x, kDetailsTabSize.y}, allocator_))
                continue;
            StyleTab(*tab, kTabCaptions[i]);
            tab->SetSounds(kDetailsPageSound, tab->Sounds()[1]);
            tabGroup_->AddButton(tab.get());
            tabs_[static_cast<size_t>(i)] = std::move(tab);
        }
        MarkTab();
    }
    (void)kTabSkinId;
}

void CPersonDictionaryView::Destroy() {
    // built_ guards the whole clean-up, so the destructor can follow an explicit Destroy. It is
    // cleared first, which makes DrawDetails and ShowPage see the view as gone while its parts are
    // released.
    if (!built_) return;
    built_ = false;
    if (flicksSet_) {
        if (CVexorDisplayManager* d = GetDisplayManager()) {
            d->SetFlags(kDisplayPenFlicks, false);
            ApplyTabletPenSettings(*d, GetMainWindow());
        }
        flicksSet_ = false;
    }
    for (auto& t : tabs_) {
        // A tab leaves the group before it is released, and the group goes after the tabs, so the
        // group is not left with a pointer to a released button.
        if (t && tabGroup_) tabGroup_->RemoveButton(t.get());
        ReleaseOwnedView(t);
    }
    ReleaseOwnedView(tabGroup_);
    ReleaseOwnedView(faceSwitch_);
    for (auto& m : markers_) ReleaseOwnedView(m);
    panels_.Release();
    // The list was given a plain pointer to the renderer, so it has to go before the renderer
    // does.
    ReleaseOwnedView(list_);
    if (renderer_) renderer_->Release();
    renderer_.reset();
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    pageSprite_.ReleaseSurface();
    if (CView* p = Parent()) p->RemoveChild(this);
    ReleaseSprite();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

void CPersonDictionaryView::DrawFace(const CPerson& p, bool shown) {
    // Both results are reset first, so a missing surface, an officer not shown or a picture that
    // fails to load leaves faceDrawn_ false and shownFace_ at -1. If the surface exists, it is
    // then left blank.
    faceDrawn_ = false;
    shownFace_ = -1;
    CVexorSurface* s = sprites_[kFace].OwnSurface();
    if (!s) return;
    s->Clear();
    const int32_t face = DictionaryFace(officerId_, p.Get(PersonField::face), faceVariant_);
    FacePicture pic;
    if (shown && face >= 0 && LoadFacePicture(face, kLargeFace, &pic) && pic.surface) {
        s->Blit(pic.surface, {0, 0, s->width, s->height}, pic.rect, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
        faceDrawn_ = true;
        shownFace_ = face;
    }
    MarkSurfaceWritten(*s);
    sprites_[kFace].Invalidate();
}

void CPersonDictionaryView::DrawDetails() {
    // A slide shows a picture composed beforehand, so changes made during it are not drawn now;
    // Step calls this method again when the slide has ended.
    if (!built_ || Sliding()) return;
    const CPerson* p = Officer(officerId_);
    if (!p) return;
    ++detailsDraws_;
    // Three cases follow from the two flags: revealed ordinary officers show values, tactic and
    // skills, special ones show values and biography but no tactic or skills, and the rest show
    // just the name with the other fields emptied.
    const bool revealed = IsPersonRevealed(officerId_) != 0;
    const bool special = IsDictionarySpecial(*p);
    const bool shown = revealed || special;
    detailsShown_ = shown;
    if (CParamView2* name = panels_.At(0)) name->SetCaption(PersonHeaderText(*p).c_str());
    using TextOf = const char* (*)(const CPerson*);
    static constexpr TextOf kAbilities[4] = {&GetPersonBaseLeadershipText, &GetPersonBaseWarText,
                                             &GetPersonBaseIntelligenceText, &GetPersonBasePoliticsText};
    for (int32_t k = 0; k < 4; ++k)
        if (CParamView2* panel = panels_.At(1 + k)) panel->SetValueText(shown ? kAbilities[k](p) : "");
    const FieldSpec* parents[2] = {&PersonField::father, &PersonField::mother};
    for (int32_t k = 0; k < 2; ++k)
        if (CParamView2* panel = panels_.At(5 + k)) {
            const CPerson* parent = nullptr;
            // The father goes to panel 5 and the mother to panel 6. A parent is named only if the
            // field is set, the id lies outside the hidden range and the record is found;
            // otherwise the value is cleared, so that the previous officer's parent does not
            // remain.
            if (shown && !p->IsNone(*parents[k])) {
                const int32_t id = p->Get(*parents[k]);
                if (ParentNamed(id)) parent = Officer(id);
            }
            panel->SetValueText(parent ? parent->GetFullName() : "");
        }
    if (CParamView2* troop = panels_.At(7)) troop->SetValueText(shown ? ColumnText(GetOfficerColumn(23), p) : "");
    DrawFace(*p, shown);
    CVexorSurface* bio = sprites_[kBiographyText].OwnSurface();
    biographyLines_ = 0;
    if (bio) {
        biographyLines_ = DrawDetailsBiography(bio, shown ? GetPersonBiographyText(p) : "", kBiographyClip,
                                               kDictionaryBiographyBytesPerLine, kDictionaryBiographyLines);
        sprites_[kBiographyText].Invalidate();
    }
    const bool tactic = shown && !special && !p->IsNone(PersonField::tactic) && *GetPersonTacticsText(p);
    if (CMarkerView* m = Marker(0)) {
        m->SetMarkGlyph(tactic ? kGlyphTactic : kGlyphNone);
        m->SetText(tactic ? GetPersonTacticsText(p) : "");
    }
    for (int32_t k = 0; k < kPersonSkillMarkers; ++k)
        if (CMarkerView* m = Marker(1 + k)) {
            const bool has = shown && !special && p->HasSkill(k);
            m->SetMarkGlyph(has ? kGlyphHasSkill : kGlyphNone);
            m->SetTextStyle(has ? kStyleHasSkill : kStyleLacksSkill);
        }
    // The face switch: an editable officer of the scenarios, revealed, with an alternative
    // portrait that loads.
    bool alternative = false;
    // Being revealed is asked for here, so a special officer that is merely shown gets no switch,
    // and the edit slot must exist and not be valid. The search stops at the first alternative
    // that loads; the own face passed as 0 has no effect, because v starts at 1.
    if (officerId_ <= 1299 && revealed)
        if (const CEditPerson* edit = GetEditPerson(officerId_); edit && !edit->IsValid())
            for (int32_t v = 1; v <= DictionaryAlternativeCount(officerId_) && !alternative; ++v) {
                FacePicture pic;
                alternative = LoadFacePicture(DictionaryFace(officerId_, 0, v), kLargeFace, &pic) && pic.surface;
            }
    faceSwitchShown_ = alternative;
    ShowPage();
}

void CPersonDictionaryView::ShowPage() {
    // Visibility is worked out afresh from the view's state, so this can be called after any
    // change. Background, list, tabs and face stay up during a slide; just the contents of the
    // pages give way to the slide picture.
    const bool on = built_ && IsShown();
    for (CImageSprite* s : {&sprites_[kBackground], &sprites_[kListFrame], &sprites_[kTitlePlate], &sprites_[kFaceFrame],
                            &sprites_[kFace]})
        if (s->OwnSurface()) s->SetVisible(on);
    if (title_.OwnSurface()) title_.SetVisible(on);
    if (list_) list_->SetVisible(on);
    if (tabGroup_) tabGroup_->SetVisible(on);
    for (auto& t : tabs_)
        if (t) t->SetVisible(on);
    if (pageSprite_.OwnSurface()) pageSprite_.SetVisible(on && Sliding());
    const bool page = on && !Sliding() && Officer(officerId_) != nullptr;
    const bool basic = page && currentPage_ == kBasicPage, biography = page && currentPage_ == kBiographyPage;
    for (int32_t i = 0; i < panels_.Count(); ++i) panels_.ShowPanel(i, basic);
    for (auto& m : markers_)
        if (m) {
            m->SetVisible(basic);
            m->SetInputEnabled(basic);
        }
    for (int i : {kBiographyFrame, kBiographyText})
        if (sprites_[static_cast<size_t>(i)].OwnSurface()) sprites_[static_cast<size_t>(i)].SetVisible(biography);
    if (faceSwitch_) {
        const bool sw = on && faceSwitchShown_;
        faceSwitch_->SetVisible(sw);
        faceSwitch_->SetEnabled(sw);
    }
}

void CPersonDictionaryView::SetVisible(bool on) {
    // The base call comes first because ShowPage reads IsShown, which has to give the new state.
    CView::SetVisible(on);
    ShowPage();
}

void CPersonDictionaryView::MarkTab() {
    // The look is set again for each tab, which also undoes the pressed state left by a click that
    // was refused during a slide. The group's selection is touched only if it differs from the
    // current page.
    for (int32_t i = 0; i < kPages; ++i)
        if (CVexorStrButton* t = Tab(i)) {
            t->SetFlags(kViewChecked | kViewPressed, i == currentPage_);
            t->Refresh();
        }
    if (CVexorStrButton* t = Tab(currentPage_); t && tabGroup_ && tabGroup_->Current() != t) tabGroup_->SelectButton(t, true);
}

void CPersonDictionaryView::SelectPage(int32_t page) {
    // Requests for the current page, for an unknown page or during a slide are dropped. The
    // callers run MarkTab afterwards, so the tabs are right either way.
    if (page == currentPage_ || page < 0 || page >= kPages || Sliding()) return;
    previousPage_ = currentPage_;
    currentPage_ = page;
    // ComposeSlide computes its first source position from the timer and both page numbers, so
    // these have to be set before it. ShowPage comes last to swap the widgets for the finished
    // picture.
    slideTimer_ = kDetailsSlideSeconds;
    ComposeSlide();
    ShowPage();
}

void CPersonDictionaryView::DrawPageInto(CVexorSurface* target, int32_t page, int32_t x) {
    // Layout coordinates are shifted so that the page area's corner lands at (x, 0). The biography
    // frame at (181, 100) is drawn at (9, 10) for x 0 and at (861, 10) for x 852.
    const int32_t dx = x - kPageArea.x, dy = -kPageArea.y;
    if (page == kBasicPage) {
        for (int32_t i = 0; i < panels_.Count(); ++i)
            if (CParamView2* p = panels_.At(i)) p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), dx, dy);
        for (int32_t i = 0; i < kDictionaryMarkers; ++i)
            if (CMarkerView* m = Marker(i)) {
                BlitOnto(target, m->FrameSurface(), MarkerRect(i), dx, dy);
                BlitOnto(target, m->LabelSurface(), MarkerRect(i), dx, dy);
            }
    } else {
        for (int i : {kBiographyFrame, kBiographyText})
            BlitOnto(target, sprites_[static_cast<size_t>(i)].OwnSurface(), kBiographyRect, dx, dy);
    }
}

// Both pages drawn once into the slide picture, the lower page on the left; the widgets
// stay hidden until the slide ends.
void CPersonDictionaryView::ComposeSlide() {
    CVexorSurface* target = pageSprite_.OwnSurface();
    if (!target) return;
    target->Clear();
    if (Officer(officerId_)) {
        DrawPageInto(target, kBasicPage, 0);
        DrawPageInto(target, kBiographyPage, kPageArea.w);
    }
    MarkSurfaceWritten(*target);
    pageSprite_.Invalidate();
    pageSprite_.SetSourceRect({DetailsSlideSourceX(slideTimer_, currentPage_, previousPage_, 0), 0, kPageArea.w, kPageArea.h});
}

void CPersonDictionaryView::Step(float seconds) {
    if (!Sliding()) return;
    slideTimer_ = std::max(0.0f, slideTimer_ - seconds);
    if (slideTimer_ > 0.0f) {
        pageSprite_.SetSourceRect(
            {DetailsSlideSourceX(slideTimer_, currentPage_, previousPage_, 0), 0, kPageArea.w, kPageArea.h});
        return;
    }
    pageSprite_.SetSourceRect({0, 0, kPageArea.w, kPageArea.h});
    // The details are drawn now because requests during the slide were skipped. DrawDetails
    // returns before its own ShowPage when there is no officer, so the extra call is what hides
    // the slide picture in that case.
    DrawDetails();
    ShowPage();
}

void CPersonDictionaryView::OnFrame(uint32_t elapsedMs) {
    Step(static_cast<float>(elapsedMs) / 1000.0f);
    CView::OnFrame(elapsedMs);
}

void CPersonDictionaryView::HandlePageKey(bool keyDown, int32_t key) {
    if (Sliding()) return;
    gestureArmed_ = false;
    // Left acts when the key goes down and Right when it comes up; other combinations are ignored.
    // On the page already shown no slide starts, but the tab mark and the sound still follow.
    if (keyDown && key == kKeyLeft) {
        if (currentPage_ == kBiographyPage) SelectPage(kBasicPage);
    } else if (!keyDown && key == kKeyRight) {
        if (currentPage_ == kBasicPage) SelectPage(kBiographyPage);
    } else {
        return;
    }
    MarkTab();
    PlayWidgetSound(kDetailsPageSound);
}

void CPersonDictionaryView::OnSysKeyDown(int32_t key, uint32_t) { HandlePageKey(true, key); }
void CPersonDictionaryView::OnSysKeyUp(int32_t key, uint32_t) { HandlePageKey(false, key); }

void CPersonDictionaryView::SetCursorRow(int32_t row) {
    if (row < 0 || row >= rowCount_) return;
    // The cursor moves at once, even during a slide; DrawDetails then returns early and the new
    // officer appears when the slide ends. The variant goes back to 0 because alternative
    // portraits are numbered per officer.
    cursorRow_ = row;
    if (list_) list_->Redraw(true);
    const auto* p = static_cast<const CPerson*>(rows_[static_cast<size_t>(row)].object);
    if (!p || !Officer(p->GetId())) return;
    officerId_ = p->GetId();
    faceVariant_ = 0;
    DrawDetails();
}

void CPersonDictionaryView::NextFace() {
    const int32_t count = DictionaryAlternativeCount(officerId_);
    // Steps through the own face and the alternatives in a ring: with a count of 2 the variants
    // run 0, 1, 2, 0. Without alternatives it stays at 0.
    faceVariant_ = faceVariant_ >= count ? 0 : faceVariant_ + 1;
    DrawDetails();
}

void CPersonDictionaryView::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t id = n.id - idBase_;
        if (id >= kDictionaryTabId && id < kDictionaryTabId + kPages) {
            if (!Sliding()) SelectPage(id - kDictionaryTabId);
            // Needed even when the page did not change, since the click itself may have altered
            // the tab's look.
            MarkTab();
        } else if (id == kDictionaryFaceSwitchId) {
            if (faceSwitchShown_) NextFace();
        } else if (id == kDictionaryListId && list_) {
            const int32_t line = list_->TakeClickedLine();
            if (line >= 0) SetCursorRow(line);
        }
    }
    if (n.kind == kDetailsGestureBegin) gestureArmed_ = true;
    CView::OnEvent(n);
}

void CPersonDictionaryView::AttachSprites() {
    AttachOwnSprites(sprites_, title_, pageSprite_);
    CView::AttachSprites();
}

bool CPersonDictionaryView::DetachSprites() {
    DetachOwnSprites(sprites_, title_, pageSprite_);
    return CView::DetachSprites();
}

// ---- the dialog ----------------------------------------------------------------------------

CPersonDictionaryDialog::CPersonDictionaryDialog(CGameData& db) : db_(db) {
    SetButtonFlags(ButtonFlags() | kStartupSecondButton);
}

CPersonDictionaryDialog::~CPersonDictionaryDialog() {
    if (IsOpen()) Close();
    DestroyView();
}

void CPersonDictionaryDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    Create();
    CreateStandardButtons();
    // The view is a child of the client area, so it is made after Create. Without a client it
    // stays unbuilt and lastRow_ becomes -1, as for an empty list.
    if (CStartupBaseView* client = Client())
        view_.Create(DialogAllocator(), record_.clientId + kDictionaryViewIdOffset, record_.priority + 1, client, db_,
                     items_, count_, officer_);
    lastRow_ = view_.IsBuilt() && view_.RowCount() > 0 ? view_.CursorRow() : -1;
    SetTitleImage(kDictionaryTitleImage);
    CStartupBaseDialog::Open();
}

void CPersonDictionaryDialog::DestroyView() {
    if (!view_.IsBuilt()) return;
    // The row is saved before the view goes, because RunPersonDictionary asks for LastRow after
    // the modal run has ended.
    if (view_.RowCount() > 0) lastRow_ = view_.CursorRow();
    view_.DetachSprites();
    view_.Destroy();
}

void CPersonDictionaryDialog::SetVisible(bool on) {
    if (view_.IsBuilt()) view_.SetVisible(on);
    CStartupBaseDialog::SetVisible(on);
}

void CPersonDictionaryDialog::OnSysKeyDown(int32_t key, uint32_t modifiers) {
    view_.HandlePageKey(true, key);
    if (CVexorDisplayManager* d = GetDisplayManager(); d && IsOpen()) d->SetModalView(this);
    CStartupBaseDialog::OnSysKeyDown(key, modifiers);
}

void CPersonDictionaryDialog::OnSysKeyUp(int32_t key, uint32_t modifiers) {
    view_.HandlePageKey(false, key);
    CStartupBaseDialog::OnSysKeyUp(key, modifiers);
}

void CPersonDictionaryDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    if (view_.IsBuilt() && view_.RowCount() > 0) lastRow_ = view_.CursorRow();
    if (n.Is(ViewNotify::RightClick)) PlayWidgetSound(kDetailsRightClickSound);
    if (n.kind == kDetailsGestureBegin) {
        gestureArmed_ = true;
    } else {
        // A key notification turns the page only if a gesture has begun, noted by the dialog or by
        // the view. The first argument comes out true for Left and false for Right, the two
        // combinations HandlePageKey accepts. Any notification other than a gesture start clears
        // the dialog's own flag.
        if (n.Is(ViewNotify::Key) && (n.id == kKeyLeft || n.id == kKeyRight) && (gestureArmed_ || view_.GestureArmed()))
            view_.HandlePageKey(n.id == kKeyLeft, n.id);
        gestureArmed_ = false;
    }
    CStartupBaseDialog::OnEvent(n);
}

bool CPersonDictionaryDialog::DetachSprites() {
    DestroyView();
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

int32_t RunPersonDictionary(zngl::IMemoryAllocator* allocator, ListItem* items, int32_t count, int32_t officer,
                            CView* window, bool noDarkening, CGameData& db) {
    // The result is the row the cursor was last on, or -1 if the list had no rows. What the run
    // changes outside the dialog, namely the edit table, the dimming and the active window, is put
    // back after DoModal, with no early return in between.
    CPersonDictionaryDialog dialog(db);
    DialogCreateRecord record;
    record.allocator = allocator;
    record.reserved1 = allocator;
    record.id = 0;
    record.priority = kDictionaryPriority;
    record.width = kDictionarySize.x;
    record.height = kDictionarySize.y;
    record.clientId = kDictionaryDialogId;
    record.screenId = -1;
    dialog.SetUp(record);
    dialog.SetList(items, count, officer);
    dialog.SetNoDarkening(noDarkening);
    // The face switch reads the officers' edit slots. Without an edit table made current by
    // an editor, the user's saved edit data are read into one for the run.
    CEditPersonElement edits;
    // Slot 0 is the test for a current table. Build runs only when there is none; if it fails,
    // ownEdits is false and no table is made current, so the face switch finds no edit slot.
    const bool ownEdits = GetEditPerson(0) == nullptr && edits.Build(db);
    if (ownEdits) {
        LoadEditData(edits);
        SetCurrentEditPersons(&edits);
    }
    CVexorScreenEffect* dim = nullptr;
    if (!noDarkening)
        if (CVexorDisplayManager* d = GetDisplayManager())
            if (CVexorSpriteScreen* s = d->CurrentScreen()) {
                dim = &s->Effect(0);
                dim->Start(0, kDictionaryDimPriority, kDictionaryDimLevel, 0);
            }
    CVexorDisplayManager* d = GetDisplayManager();
    CView* active = window && d ? d->ActiveWindow() : nullptr;
    dialog.DoModal(window);
    if (window && d) d->SetActiveWindow(active);
    if (dim) dim->Stop(false, kDictionaryDimFadeBackMs);
    if (ownEdits) {
        // The shared pointer is cleared before the local table is released, so that a released
        // table cannot be reached through it.
        SetCurrentEditPersons(nullptr);
        edits.Release();
    }
    return dialog.LastRow();
}
