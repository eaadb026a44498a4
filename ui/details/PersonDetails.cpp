/*
 * Shows one officer in a panel with three tabs (basic values, family and biography, plans) beside
 * a list for choosing another. SetCurrentPerson resolves an id to a record, RefreshPerson writes
 * that record into the widgets of all three pages, and ShowCurrentPage decides which of them are
 * visible. While pages slide, the page surface stands in for the page widgets, and DrawPageInto
 * copies them onto it. The widgets are built once and reused for each officer, so a refresh must
 * overwrite or blank what the previous one left. For an unusable id person_ is null and
 * RefreshPerson does nothing.
 */
#include "ui/details/PersonDetails.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextLayout.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerListValues.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/details/DistrictDetails.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using L = ValuePanelLayout;
// Page masks: bit n stands for page n, so kFamily = 2 is page 1 and kAll = 7 covers pages 0, 1 and
// 2. They must agree with the page numbers below.
constexpr uint32_t kAll = 7u, kBasic = 1u, kFamily = 2u;
constexpr int32_t kBasicPage = 0, kFamilyPage = 1, kPlanPage = 2;
constexpr L kHeader{30, 380, 0, 0, 0, 0, kPanelAltBar};
constexpr L kWord{10, 40, 2, 70, 80, 0, 0};
constexpr L kAbility{10, 40, 2, 70, 30, 1, 0};
constexpr L kLoyalty{10, 40, 2, 70, 60, 1, 0};
constexpr L kNumber{10, 40, 2, 70, 80, 1, 0};
constexpr L kDescription{0, 0, 2, 10, 480, 0, kPanelNineSlice};
constexpr L kTroop{10, 80, 2, 110, 50, 0, 0};
constexpr L kTroopNumber{10, 80, 2, 110, 50, 1, 0};
constexpr L kKin{10, 60, 2, 90, 80, 0, 0};

// The order is a contract: the kPerson...Panel constants index this table, and entry 0 is the
// header, which the page loops skip by starting at 1. Entries with a column get caption and value
// from the officer list's column; those with -1 are written by hand in BuildControls,
// FillBasicPage and FillFamilyPage.
constexpr DetailsPanelPlace kPlaces[kPersonPanelCount] = {
    {{191, 9, 420, 36}, kHeader, -1, kAll},
    // The basic page.
    {{381, 49, 170, 36}, kWord, 69, kBasic},      // 勢力
    {{381, 79, 170, 36}, kWord, 58, kBasic},      // 軍団
    {{381, 109, 170, 36}, kWord, 97, kBasic},     // 所属
    {{541, 49, 150, 36}, kAbility, 15, kBasic},   // 統率
    {{541, 79, 150, 36}, kAbility, 16, kBasic},   // 武力
    {{541, 109, 150, 36}, kAbility, 17, kBasic},  // 知力
    {{541, 139, 150, 36}, kAbility, 18, kBasic},  // 政治
    {{541, 169, 150, 36}, kLoyalty, 56, kBasic},  // 忠誠
    {{681, 49, 170, 36}, kWord, 60, kBasic},      // 施設
    {{681, 79, 170, 36}, kWord, 99, kBasic},      // 命令
    {{681, 109, 170, 36}, kWord, 100, kBasic},    // 目標
    {{681, 139, 170, 36}, kNumber, 101, kBasic},  // 期間
    {{841, 49, 170, 36}, kWord, 95, kBasic},      // 官爵
    {{841, 79, 170, 36}, kNumber, 27, kBasic},    // 俸禄
    {{841, 109, 170, 36}, kWord, 98, kBasic},     // 待遇
    {{841, 139, 170, 36}, kNumber, 57, kBasic},   // 仕官
    {{841, 169, 170, 36}, kNumber, 65, kBasic},   // 年齢
    {{501, 219, 500, 36}, kDescription, 25, kBasic},  // 説明 of his tactic
    {{381, 259, 170, 36}, kTroop, 23, kBasic},        // 兵科
    {{381, 289, 170, 36}, kTroopNumber, 67, kBasic},  // 指揮兵力
    {{381, 319, 170, 36}, kTroopNumber, 66, kBasic},  // 名品
    // The biography page.
    {{421, 49, 170, 36}, kWord, 32, kFamily},  // 父親
    {{421, 79, 170, 36}, kWord, 33, kFamily},  // 母親
    {{581, 49, 390, 36}, kKin, -1, kFamily},   // 配偶者
    {{581, 79, 290, 36}, kKin, -1, kFamily},   // 義兄弟
};
constexpr ValuePanelExtraItem kAbilityBonus[] = {{100, 40, 0, 0}};
constexpr ValuePanelExtraItem kSpouseItems[] = {{90, 80, 0, 0}, {190, 80, 0, 1}, {290, 80, 0, 1}};
constexpr ValuePanelExtraItem kBrotherItems[] = {{90, 80, 0, 0}, {190, 80, 0, 0}};
constexpr int32_t kHighlightInjured = 3, kHighlightHigh = 2, kHighlightPlain = 0;

struct MarkerPlace {
    VxRect rect;
    char kind;
};
// Indexed by marker number. The first three belong to the header and show on each page; the
// tactic's marker, last here, shows on the basic page only.
constexpr std::array<MarkerPlace, kPersonHeaderMarkers + 1> kMarkerPlaces{{
    {{611, 13, 80, 28}, 41},   // position
    {{691, 13, 80, 28}, 34},   // health
    {{771, 13, 80, 28}, 38},   // sex
    {{381, 223, 120, 28}, 37}, // tactic
}};
constexpr char kSkillKind = 38;
constexpr char kGlyphInjured = '+', kGlyphHealthy = '"', kGlyphHasSkill = '&', kGlyphLacksSkill = '*';
constexpr int32_t kStyleHasSkill = 8, kStyleLacksSkill = 9;
// The 26 value panels take base + 1 to base + 26, so the header markers begin at base + 27.
// Another entry in kPlaces would collide with this id unless it moves too.
constexpr int32_t kHeaderMarkerId = 27;  // + the control-id base (after the value panels)
// Seven skills to a row, 60 pixels apart, rows 28 apart. Skill 9 is column 2 of row 1: x = 566 +
// 120 = 686, y = 263 + 28 = 291.
VxRect SkillMarkerRect(int32_t s) { return {566 + 60 * (s % 7), 263 + 28 * (s / 7), 60, 28}; }

// Indexed by the sprite enum, so both must keep the same order. The biography text and the force
// mark stand one priority above their frames; the 20 x 20 mark sits 2 pixels inside its 24 x 24
// frame on each side.
constexpr std::array<DetailsSpritePlace, CDetailsInfoPerson::kSprites> kSpritePlaces{{
    {{0, 10, 162, 32}, 3},     // title plate
    {{164, 44, 226, 322}, 1},  // face
    {{421, 109, 540, 252}, 2}, // biography frame
    {{421, 109, 540, 252}, 3}, // biography text
    {{201, 17, 20, 20}, 3},    // force mark
    {{199, 15, 24, 24}, 2},    // its frame
}};
constexpr int32_t kBiographyFrameSet = 69, kBiographyFrameFirst = 726, kBiographyFrameLast = 734;
constexpr int32_t kWidgetSet = 85, kForceMarkImage = 1096, kForceMarkFrameImage = 1097;
constexpr VxRect kTitleLabelRect{42, 16, 80, 20};
// The part of the client area that slides. Its corner is what DrawPageInto subtracts to turn
// client positions into positions on the page surface.
constexpr VxRect kPageArea{172, 0, 852, 362};
constexpr VxPoint kPlanRowsAt{404, 47};
constexpr int32_t kPlanRowPitch = 63;
constexpr int32_t kFaceVariant = 0;

// Moves a client rectangle by the panel's origin, for sprites, which are placed in absolute
// coordinates; value panels and markers take the client rectangle as it is.
VxRect At(VxPoint origin, const VxRect& r) { return {origin.x + r.x, origin.y + r.y, r.w, r.h}; }

// Answers null for an id out of range or an empty record, so callers can pass the -1 of an unused
// slot straight in.
const CPerson* FindOfficer(CGameData& db, int32_t id) {
    if (id < 0 || id >= kPersonCount) return nullptr;
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

// Appends `text` to `out` while the whole stays within `bytes`, on whole characters.
void AppendCut(std::string& out, std::string_view text, size_t bytes) {
    size_t i = 0;
    // SjisCharLength reads from a plain pointer and a string_view need not end in a zero byte,
    // hence the terminated copy.
    const std::string t(text);
    while (i < t.size()) {
        const size_t n = static_cast<size_t>(SjisCharLength(t.c_str() + i));
        if (out.size() + n > bytes) break;
        out.append(t, i, n);
        i += n;
    }
}

// A block of the name line: the text, and with a second text "open second close", cut and
// padded to `bytes`.
std::string NameBlock(const char* text, const char* second, const char* open, const char* close, size_t bytes) {
    std::string out;
    AppendCut(out, text ? text : "", bytes);
    // Without a second text the brackets are left out too. Each piece is cut on its own: with one
    // byte left, a double-byte character of the second text is refused, yet a one-byte closing
    // bracket still fits.
    if (second && *second) {
        AppendCut(out, open, bytes);
        AppendCut(out, second, bytes);
        AppendCut(out, close, bytes);
    }
    // The text is already within the limit, so this only adds the blanks that keep the next block
    // in its column.
    return PadToBytes(out.c_str(), bytes);
}

// Draws a surface onto the page target at the rectangle moved by (dx, dy).
void BlitOnto(CVexorSurface* target, CVexorSurface* s, const VxRect& r, int32_t dx, int32_t dy) {
    if (!target || !s) return;
    // Only the corner of r is used; the size comes from the source surface, so nothing is scaled.
    target->Blit(s, {r.x + dx, r.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255, kNeutralColour,
                 ScaleMode::OneToOne, BlitOp::Blend);
}

VxRect MarkerRect(int i) {
    return i < kPersonFirstSkillMarker ? kMarkerPlaces[static_cast<size_t>(i)].rect : SkillMarkerRect(i - kPersonFirstSkillMarker);
}

}  // namespace

std::span<const DetailsPanelPlace> PersonPanelPlaces() { return kPlaces; }

// Both blocks have a fixed byte width, so the reading starts at the same byte, kPersonNameBytes +
// 2, for each officer.
std::string PersonHeaderText(const CPerson& p) {
    return NameBlock(GetPersonNameText(&p), GetPersonCourtesyName(&p), SJ("（"), SJ("）"), kPersonNameBytes) + "  " +
           NameBlock(GetPersonReadingText(&p), GetPersonCourtesyNameReading(&p), "(", ")", kPersonReadingBytes);
}

int32_t PersonSwornBrothers(CGameData& db, const CPerson& p, std::span<int32_t, 2> out) {
    // Has room for every officer id, so the size of a group is never cut here.
    std::array<int32_t, kPersonCount> group{};
    const int32_t listed = ListSwornGroup(db, p.GetId(), group);
    // Only officers of the database count (an empty record names no one).
    int32_t n = 0;
    // Compacts the list in place: n never passes i, so a write cannot hit an entry still to be
    // read.
    for (int32_t i = 0; i < listed; ++i)
        if (FindOfficer(db, group[static_cast<size_t>(i)])) group[static_cast<size_t>(n++)] = group[static_cast<size_t>(i)];
    const int32_t eldest = p.IsNone(PersonField::swornGroup) ? -1 : p.Get(PersonField::swornGroup);
    // Puts the officer named by the group field first when he is second: {12, 5} with group 5
    // becomes {5, 12}. Anywhere else the listed order stays.
    if (n >= 2 && group[1] == eldest) std::swap(group[0], group[1]);
    const int32_t shown = std::min<int32_t>(n, 2);
    // Unused places are set to -1, which FindOfficer turns into no name.
    for (int32_t i = 0; i < 2; ++i) out[static_cast<size_t>(i)] = i < shown ? group[static_cast<size_t>(i)] : -1;
    return shown;
}

// The row's object is taken to be a CPerson without a check, so the list given to the panel must
// hold officers. A row without an object is prepared but gets no name.
void CRenderPerson::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, row.row.object != nullptr);
    if (row.row.object) DrawDetailsRowName(sprite, row, GetPersonNameText(static_cast<const CPerson*>(row.row.object)));
}

CDetailsInfoPerson::CDetailsInfoPerson(CGameData& db) : db_(db) {}

// Once the base destructor runs, a virtual call no longer reaches this class, so its own widgets
// have to be released here.
CDetailsInfoPerson::~CDetailsInfoPerson() { CDetailsInfoPerson::ReleaseWidgets(); }

void CDetailsInfoPerson::SetCurrentPerson(int32_t id) {
    personId_ = id;
    // The range check comes before the unsigned cast. personId_ keeps the requested id even when
    // no record is found, so test person_, not the id, for whether there is an officer to show.
    person_ = id >= 0 && id < kPersonCount ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
    if (person_ && !person_->IsValid()) person_ = nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoPerson::CreateRenderer() {
    auto r = std::make_unique<CRenderPerson>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CDetailsInfoPerson::CreatePageSurface() { MakePageSurface(kPageArea, record_.priority + 2); }

void CDetailsInfoPerson::CreateMarkers() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const int32_t pri = record_.priority + 2;
    for (int i = 0; i < kPersonMarkerCount; ++i) {
        const bool skill = i >= kPersonFirstSkillMarker;
        const int32_t s = i - kPersonFirstSkillMarker;
        const char kind = skill ? kSkillKind : kMarkerPlaces[static_cast<size_t>(i)].kind;
        // Header and skill markers number from two separate starts; a skill's id follows its skill
        // number rather than its marker index.
        const int32_t id = IdBase() + (skill ? kPersonSkillMarkerId + s : kHeaderMarkerId + i);
        auto m = std::make_unique<CMarkerView>();
        // A marker that fails to create leaves its slot null, which is why the code using
        // Marker(i) tests it first.
        if (!m->Create(MarkerRect(i), a, id, pri, kind, parent)) continue;
        if (skill) {
            const CSkill* record = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(s));
            // Skill names do not depend on the officer, so they are set once here; RefreshPerson
            // changes just the glyph and text style. The temporary string lives until SetText
            // returns.
            m->SetText(record ? std::string(record->GetText(SkillField::name)).c_str() : "");
            m->SetSkillTip(s);
        }
        markers_[static_cast<size_t>(i)] = std::move(m);
    }
}

void CDetailsInfoPerson::CreatePageSprites() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    for (int i = 0; i < kSprites; ++i) {
        const auto& s = kSpritePlaces[static_cast<size_t>(i)];
        CImageSprite& sprite = sprites_[static_cast<size_t>(i)];
        const VxRect r = At(o, s.rect);
        switch (i) {
            case kTitlePlate: MakeTitlePlate(sprite, a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent); break;
            case kForceMark: MakeImageSprite(sprite, a, r, pri + s.priority, parent, kWidgetSet, kForceMarkImage); break;
            case kForceMarkFrame:
                MakeImageSprite(sprite, a, r, pri + s.priority, parent, kWidgetSet, kForceMarkFrameImage);
                break;
            case kBiographyFrame:
                MakeFramedSprite(sprite, a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent, kBiographyFrameSet,
                                 kBiographyFrameFirst, kBiographyFrameLast);
                break;
            // The face and the biography text start as blank surfaces; DrawFace and DrawBiography
            // fill them for each officer.
            default:
                if (sprite.CreateSurface(a, {r.x, r.y}, pri + s.priority, {r.w, r.h}, parent, true))
                    sprite.SetOperator(kSpriteOpAlphaBlend);
                break;
        }
    }
}

void CDetailsInfoPerson::CreateHisakuRows() {
    const VxPoint o = ClientOrigin();
    for (int k = 0; k < kPersonPlanRows; ++k) {
        auto row = std::make_unique<CHisakuInfo>(db_);
        // Rows stand at absolute positions: row k starts 47 + 63 * k below the origin, so 47, 110,
        // 173 and so on. A row that cannot be created is dropped and its slot stays null.
        if (row->Create(PanelAllocator(), record_.priority + 2, ContentParent(), o.x + kPlanRowsAt.x,
                        o.y + kPlanRowsAt.y + kPlanRowPitch * k))
            plans_[static_cast<size_t>(k)] = std::move(row);
    }
}

void CDetailsInfoPerson::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const VxPoint o = ClientOrigin();
    const int32_t pri = record_.priority;
    CreatePageSurface();
    panels_.Create(kPlaces, &GetOfficerColumn, a, IdBase(), pri + 2, parent);
    // Each ability panel gets one extra item beside its value, which FillBasicPage uses for the
    // bonus.
    for (int32_t i = 0; i < 4; ++i)
        if (CParamView2* p = panels_.At(kPersonFirstAbilityPanel + i)) p->CreateExtraItems(kAbilityBonus, 1);
    // The spouse and brother panels have no column, so Create gave them no caption and FillValues
    // never touches them; caption and items are made here.
    if (CParamView2* p = panels_.At(kPersonSpousePanel)) {
        p->SetCaption(SJ("配偶者"));
        p->CreateExtraItems(kSpouseItems, 3);
        for (int e = 0; e < 3; ++e) p->SetItemStyle(CParamView2::kFirstExtra + e, 0);
        p->DrawExtraItemMarks();
    }
    if (CParamView2* p = panels_.At(kPersonBrotherPanel)) {
        p->SetCaption(SJ("義兄弟"));
        p->CreateExtraItems(kBrotherItems, 2);
        for (int e = 0; e < 2; ++e) p->SetItemStyle(CParamView2::kFirstExtra + e, 0);
    }
    CreatePageSprites();
    MakeTitleLabel(title_, a, At(o, kTitleLabelRect), pri + 3, parent, SJ("武将"));
    CreateMarkers();
    // Caption order is page order: OnEvent takes the tab's place in the row as the page to select.
    static constexpr const char* kTabs[] = {SJ("基本"), SJ("列伝"), SJ("秘策")};
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kTabs);
    for (int i = 0; i < kDetailsTabs; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kTabs[i]);
    if (CVexorStrButton* b = MakeCommandButton(kTreasurePosition, DetailsCommandRect(0))) StyleCommandButton(*b, SJ("名品"));
    // The current officer is handed to the list, so SetCurrentPerson has to run before the
    // controls are built.
    CreateList(kDetailsListRect, kDetailsRowRect, person_);
    CreateSideBars();
    CreateHisakuRows();
}

void CDetailsInfoPerson::Open() {
    CDetailsInfoBase::Open();
    RenderPage();
    RefreshPerson();
}

// Fills the family page as well, whichever tab is open, so changing tabs needs no refill. The
// header comes first, on its own, because its table entry has no column.
void CDetailsInfoPerson::FillBasicPage() {
    if (!person_) return;
    const CPerson& p = *person_;
    if (CParamView2* h = panels_.At(kPersonHeaderPanel)) h->SetCaption(PersonHeaderText(p).c_str());
    panels_.FillValues(person_);
    // The four abilities: the base value, and what the current one is above or below it.
    const bool injured = p.Get(PersonField::injury) != 0;
    const int32_t high = GetAdjustParamValue(kPersonHighAbilityParam);
    for (int32_t k = 0; k < 4; ++k) {
        CParamView2* panel = panels_.At(kPersonFirstAbilityPanel + k);
        if (!panel) continue;
        const int32_t base = p.GetBaseAbility(k), current = p.GetAbility(k);
        int valueStyle = kHighlightPlain, bonusStyle = kHighlightPlain;
        // Injury wins over a high ability and colours value and bonus alike; a high base value
        // colours the value alone.
        if (injured) valueStyle = bonusStyle = kHighlightInjured;
        else if (base >= high) valueStyle = kHighlightHigh;
        panel->SetItemStyle(CParamView2::kValue, valueStyle);
        panel->SetItemStyle(CParamView2::kFirstExtra, bonusStyle);
        panel->SetValueNumber(base);
        char bonus[16] = "";
        // Base 80 with current 85 shows 80 and "+ 5"; current 68 shows 80 and "-12". The sign is
        // written apart from the number, so the difference is taken the positive way round.
        if (current > base) std::snprintf(bonus, sizeof bonus, "+%2d", static_cast<int>(current - base));
        else if (current < base) std::snprintf(bonus, sizeof bonus, "-%2d", static_cast<int>(base - current));
        // When both values are equal the text is empty, which wipes the bonus of the officer shown
        // before.
        panel->SetExtraItemText(0, bonus);
    }
    // A technology target reads the technology's name alone; one that is gone leaves nothing
    // of the officer shown before.
    OfficerCommandInfo task;
    // Has to follow FillValues, because it replaces the text the target column just wrote. For
    // other kinds of target the column's text stays.
    if (GetOfficerCommandInfo(db_, personId_, &task) && task.targetKind == 5)
        if (CParamView2* panel = panels_.At(kPersonTargetPanel)) {
            CTechnology* t = task.target >= 0 ? db_.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(task.target))
                                              : nullptr;
            panel->SetValueText(t && t->IsValid() ? std::string(t->GetText(TechnologyField::name)).c_str() : "");
        }
    FillFamilyPage();
}

// Needs a current officer; FillBasicPage has checked for one before calling.
void CDetailsInfoPerson::FillFamilyPage() {
    const CPerson& p = *person_;
    if (CParamView2* panel = panels_.At(kPersonSpousePanel)) {
        int item = 0;
        for (int k = 0; k < PersonField::spouses.count; ++k) {
            // The item number advances only when a spouse is found, so gaps close up: slots none,
            // 12, none put officer 12 in the first item and blank the other two.
            if (p.IsNone(PersonField::spouses, k)) continue;
            if (const CPerson* s = FindOfficer(db_, p.Get(PersonField::spouses, k)))
                panel->SetExtraItemText(item++, GetPersonNameText(s));
        }
        for (; item < 3; ++item) panel->SetExtraItemText(item, "");
    }
    if (CParamView2* panel = panels_.At(kPersonBrotherPanel)) {
        std::array<int32_t, 2> brothers{};
        PersonSwornBrothers(db_, p, brothers);
        for (int k = 0; k < 2; ++k) {
            const CPerson* b = FindOfficer(db_, brothers[static_cast<size_t>(k)]);
            panel->SetExtraItemText(k, b ? GetPersonNameText(b) : "");
        }
    }
}

void CDetailsInfoPerson::DrawBiography() {
    biographyLines_ = DrawDetailsBiography(sprites_[kBiographyText].OwnSurface(), GetPersonBiographyText(person_));
    sprites_[kBiographyText].Invalidate();
}

// The surface is cleared before the load is tried, so an officer whose picture fails to load shows
// an empty face and not the previous one. Needs person_ to be set, as RefreshPerson ensures.
void CDetailsInfoPerson::DrawFace() {
    faceDrawn_ = false;
    CVexorSurface* s = sprites_[kFace].OwnSurface();
    if (!s) return;
    s->Clear();
    FacePicture face;
    if (LoadFacePicture(person_->Get(PersonField::face), kFaceVariant, &face) && face.surface) {
        // The large face fills the sprite (the banks' pictures are a little larger).
        s->Blit(face.surface, {0, 0, s->width, s->height}, face.rect, 255, kNeutralColour, ScaleMode::Bilinear,
                BlitOp::Copy);
        faceDrawn_ = true;
    }
    MarkSurfaceWritten(*s);
    sprites_[kFace].Invalidate();
}

void CDetailsInfoPerson::UpdateTreasureButton() {
    CVexorStrButton* b = TreasureButton();
    if (!b || !person_) return;
    bool owns = false;
    // Goes through item numbers 0 to 299 and stops at the first valid item this officer owns; one
    // is enough to enable the button.
    for (uint32_t i = 0; i < 300 && !owns; ++i)
        if (const CItem* item = db_.GetItemElement().GetItem(i))
            owns = item->IsValid() && !item->IsNone(ItemField::ownerPersonId) && item->GetOwnerId() == personId_;
    // Nothing is redrawn when the state already fits. On a change the hover flag is dropped before
    // the redraw, unless the button is being pressed.
    if (b->IsEnabled() == owns) return;
    b->SetEnabled(owns);
    if (!b->HasFlag(kViewPressed)) b->SetFlags(kViewHovered, false);
    b->Refresh();
}

// Writes the record into every page's widgets and leaves visibility to the last call. forceShown_
// must be set before that call, since ShowCurrentPage reads it.
void CDetailsInfoPerson::RefreshPerson() {
    if (!person_) return;
    const CPerson& p = *person_;
    FillBasicPage();
    DrawBiography();
    DrawFace();
    const int32_t injury = p.Get(PersonField::injury);
    if (CMarkerView* m = Marker(0)) m->SetText(GetPersonPositionText(person_));
    if (CMarkerView* m = Marker(1)) {
        m->SetMarkGlyph(injury != 0 ? kGlyphInjured : kGlyphHealthy);
        m->SetText(GetHealthName(injury));
    }
    if (CMarkerView* m = Marker(2)) m->SetText(GetPersonSexText(person_));
    if (CMarkerView* m = Marker(kPersonTacticMarker)) m->SetText(GetPersonTacticsText(person_));
    for (int32_t s = 0; s < kPersonSkillMarkers; ++s)
        if (CMarkerView* m = Marker(kPersonFirstSkillMarker + s)) {
            // Skills the officer lacks stay on the page with another glyph and text style; no
            // marker is hidden for them.
            const bool has = p.HasSkill(s);
            m->SetMarkGlyph(has ? kGlyphHasSkill : kGlyphLacksSkill);
            m->SetTextStyle(has ? kStyleHasSkill : kStyleLacksSkill);
        }
    const CForce* force = p.GetForce();
    forceShown_ = force != nullptr;
    // Without a force the sprite keeps its old colour, which goes unseen because the mark and its
    // frame are hidden.
    if (force) sprites_[kForceMark].SetColour(GetForceColorTint(force->Get(ForceField::colour), kShadeMain));
    UpdateTreasureButton();
    // Empty plan slots are passed as -1, so each row is set anew and no plan of the last officer
    // remains.
    for (int k = 0; k < kPersonPlanRows; ++k)
        if (CHisakuInfo* row = PlanRow(k))
            row->SetPlan(p.IsNone(PersonField::hisaku, k) ? -1 : p.Get(PersonField::hisaku, k), personId_);
    ShowCurrentPage();
}

// Works in two steps. Title, face, force mark and header follow the panel's visibility even during
// a slide; the widgets of single pages are set only when no slide runs and need a current officer
// too. It does nothing until the view has its input flag.
void CDetailsInfoPerson::ShowCurrentPage() {
    if (!HasFlag(kViewInput)) return;
    CDetailsInfoBase::ShowCurrentPage();
    const bool shown = IsShown();
    for (int i : {kTitlePlate, kFace})
        if (sprites_[static_cast<size_t>(i)].OwnSurface()) sprites_[static_cast<size_t>(i)].SetVisible(shown);
    if (title_.OwnSurface()) title_.SetVisible(shown);
    for (int i : {kForceMark, kForceMarkFrame})
        if (sprites_[static_cast<size_t>(i)].OwnSurface()) sprites_[static_cast<size_t>(i)].SetVisible(shown && forceShown_);
    if (CParamView2* h = panels_.At(kPersonHeaderPanel)) h->SetVisible(shown);
    for (int i = 0; i < kPersonHeaderMarkers; ++i)
        if (CMarkerView* m = Marker(i)) m->SetVisible(shown);
    if (Sliding()) return;  // the page surface shows the pages until the slide ends
    const bool on = shown && person_;
    for (int32_t i = 1; i < panels_.Count(); ++i) {
        const uint32_t pages = kPlaces[static_cast<size_t>(i)].pages;
        // The shift binds tighter than the &, so this tests bit currentPage_: kFamily = 2 on page
        // 1 gives 1, on page 0 it gives 2 & 1 = 0.
        panels_.ShowPanel(i, on && (pages >> currentPage_ & 1u) != 0);
    }
    for (int i = kPersonTacticMarker; i < kPersonMarkerCount; ++i)
        if (CMarkerView* m = Marker(i)) {
            m->SetVisible(on && OnPage(kBasicPage));
            m->SetInputEnabled(on && OnPage(kBasicPage));
        }
    for (int i : {kBiographyFrame, kBiographyText})
        if (sprites_[static_cast<size_t>(i)].OwnSurface())
            sprites_[static_cast<size_t>(i)].SetVisible(on && OnPage(kFamilyPage));
    for (auto& row : plans_)
        if (row) row->Show(on && OnPage(kPlanPage));
}

// Hides what belongs to single pages and leaves the title, face, force mark and header alone. It
// tests neither the input flag nor a running slide.
void CDetailsInfoPerson::HidePageWidgets() {
    for (int32_t i = 1; i < panels_.Count(); ++i) panels_.ShowPanel(i, false);
    for (int i = kPersonTacticMarker; i < kPersonMarkerCount; ++i)
        if (CMarkerView* m = Marker(i)) m->SetVisible(false);
    for (int i : {kBiographyFrame, kBiographyText}) sprites_[static_cast<size_t>(i)].SetVisible(false);
    for (auto& row : plans_)
        if (row) row->Show(false);
}

void CDetailsInfoPerson::DrawPageInto(int32_t page, int32_t x) {
    CVexorSurface* target = PageSurface();
    if (!target) return;
    // x is where the page's left edge goes on the surface. With x = 0, dx is -172 and the panel at
    // 381 lands at 209; with x = 852 it lands at 1061, one page width further right.
    const int32_t dx = x - kPageArea.x, dy = -kPageArea.y;
    const uint32_t bit = 1u << page;
    for (int32_t i = 1; i < panels_.Count(); ++i)
        if (kPlaces[static_cast<size_t>(i)].pages & bit)
            if (CParamView2* p = panels_.At(i)) p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), dx, dy);
    if (page == kBasicPage) {
        for (int i = kPersonTacticMarker; i < kPersonMarkerCount; ++i)
            if (CMarkerView* m = Marker(i)) {
                BlitOnto(target, m->FrameSurface(), MarkerRect(i), dx, dy);
                BlitOnto(target, m->LabelSurface(), MarkerRect(i), dx, dy);
            }
    } else if (page == kFamilyPage) {
        for (int i : {kBiographyFrame, kBiographyText})
            BlitOnto(target, sprites_[static_cast<size_t>(i)].OwnSurface(), kSpritePlaces[static_cast<size_t>(i)].rect, dx, dy);
    } else if (page == kPlanPage) {
        const VxPoint o = ClientOrigin();
        // The plan rows were created at absolute positions, unlike the client rectangles above, so
        // the origin is taken off as well: for x = 0 the rows' 404 becomes 232.
        for (auto& row : plans_)
            if (row) row->DrawOnto(target, dx - o.x, dy - o.y);
    }
    MarkSurfaceWritten(*target);
}

void CDetailsInfoPerson::RenderPage() {
    // When the slide pages were composed, the surface does the showing and the widgets are not
    // switched here.
    if (ComposeSlidePages()) return;
    ShowCurrentPage();
}

void CDetailsInfoPerson::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    ShowCurrentPage();
    if (on) return;
    // ShowCurrentPage may return early, without the input flag or during a slide, so hiding is
    // done again here, widget by widget, without those conditions.
    HidePageWidgets();
    for (CImageSprite& s : sprites_)
        if (s.OwnSurface()) s.SetVisible(false);
    if (title_.OwnSurface()) title_.SetVisible(false);
    if (CParamView2* h = panels_.At(kPersonHeaderPanel)) h->SetVisible(false);
    for (int i = 0; i < kPersonHeaderMarkers; ++i)
        if (CMarkerView* m = Marker(i)) m->SetVisible(false);
}

void CDetailsInfoPerson::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t id = n.id - IdBase();
        if (id == kDetailsListId) {
            // A negative line means there is no row to take. The current index follows the click
            // even if the row's record turns out unusable.
            const int32_t line = TakeClickedLine();
            if (line >= 0) {
                currentIndex_ = line;
                if (const auto* record = static_cast<const CPerson*>(rows_[static_cast<size_t>(line)].object)) {
                    const int32_t officer = record->GetId();
                    // An empty record leaves the officer on show in place; switching to it would
                    // set person_ to null and the refresh would do nothing.
                    if (FindOfficer(db_, officer)) {
                        SetCurrentPerson(officer);
                        RefreshPerson();
                    }
                }
            }
        } else if (id >= kDetailsTabId && id < kDetailsTabId + kDetailsTabs) {
            // Clicks on a tab during a slide are dropped, so a second slide cannot start from a
            // half-moved page.
            if (!Sliding()) SelectPage(id - kDetailsTabId);
        } else if (id == kPersonTreasureButton) {
            EndWithAction(kPersonTreasureExit);
        }
    }
    // The base sees each notification, including clicks handled above.
    CDetailsInfoBase::OnEvent(n);
}

void CDetailsInfoPerson::AttachSprites() {
    // Sprites without a surface are passed over, so one that failed to create does no harm here.
    // The plan rows hold sprites of their own and attach them themselves.
    AttachOwnSprites(sprites_, title_);
    for (auto& row : plans_)
        if (row) row->AttachSprites();
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoPerson::DetachSprites() {
    DetachOwnSprites(sprites_, title_);
    for (auto& row : plans_)
        if (row) row->DetachSprites();
    return CDetailsInfoBase::DetachSprites();
}

// This class's widgets go first and the base's last, since they were created under the base's
// content parent.
void CDetailsInfoPerson::ReleaseWidgets() {
    for (auto& row : plans_) row.reset();
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    for (auto& m : markers_) ReleaseOwnedView(m);
    panels_.Release();
    CDetailsInfoBase::ReleaseWidgets();
}

DetailsPanelResult OpenPersonDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                                     int32_t officer, bool noTitle, CGameData& db) {
    CDetailsInfoPerson panel(db);
    // The callback names the officer and sets the flags before the panel is used. The panel lives
    // on this stack frame, so the result is returned by value after the run ends.
    return RunDetailsPanel(panel, allocator, kPersonScreenId, items, window, [&](CDetailsInfoPerson& p) {
        p.SetCurrentPerson(officer);
        p.SetFlags(kViewPassUp, true);
        if (noTitle) p.SetFrameKind(7);
    });
}
