/*
 * Runs the force panel: a basic page of value panels with a minimap, and a technique page, beside
 * a list of forces and a row of command buttons. RunForcePanel configures a local panel and runs
 * it; BuildControls makes the widgets, Refresh fills them from force_, and OnEvent changes the
 * force, the page or ends the panel. currentPage_ and slideTimer_ decide what is visible: at rest
 * the widgets of one page show, while during a slide RenderPage hides them and draws both pages
 * into one image. ReleaseWidgets takes everything down again.
 */
#include "ui/details/forces/DetailsInfoForce.h"

#include <string>
#include <tuple>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/ForceColumns.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/details/forces/ForcePanelRules.h"
#include "ui/details/DistrictDetails.h"
#include "ui/details/PanelWidgets.h"
#include "ui/details/forces/PanelPictures.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// Marks a panel that takes neither its caption nor its value from a force column; FillBasicPage
// fills such panels by hand.
constexpr int32_t kNoColumn = -1;

// One table entry drives both the building of a panel and, on the basic page, its filling, so a
// panel's position in the table is also its index and part of its id.
struct PanelRow {
    VxRect rect;
    ValuePanelLayout layout;
    int32_t column;
    const char* caption;  // a caption of its own, or null for the column's
};

// The basic page's value panels: rectangle, layout, column of the force list (141 columns).
constexpr PanelRow kBasicPanels[kForceBasicPanels] = {
    {{191, 9, 260, 36}, {30, 220, 0, 0, 0, 0, 2}, kNoColumn, nullptr},  // the name line
    {{451, 9, 170, 36}, {10, 40, 2, 70, 80, 0, 0}, 48, nullptr},
    {{611, 9, 130, 36}, {10, 40, 2, 70, 40, 1, 0}, 46, nullptr},
    {{731, 9, 110, 36}, {10, 40, 2, 70, 30, 1, 0}, 66, nullptr},
    {{311, 49, 130, 36}, {10, 40, 2, 70, 40, 0, 0}, 40, nullptr},
    {{311, 79, 130, 36}, {10, 40, 2, 70, 40, 0, 0}, 49, nullptr},
    {{311, 109, 130, 36}, {10, 40, 2, 70, 40, 1, 0}, 17, nullptr},
    {{311, 139, 130, 36}, {10, 40, 2, 70, 40, 1, 0}, 13, nullptr},
    {{431, 49, 170, 36}, {10, 40, 2, 70, 80, 1, 0}, 3, nullptr},
    {{431, 79, 170, 36}, {10, 40, 2, 70, 80, 1, 0}, 4, nullptr},
    {{591, 49, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 5, nullptr},
    {{591, 79, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 6, nullptr},
    {{591, 109, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 7, nullptr},
    {{591, 139, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 9, nullptr},
    {{791, 49, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 10, nullptr},
    {{791, 79, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 11, nullptr},
    {{791, 109, 210, 36}, {10, 80, 2, 110, 80, 1, 0}, 12, nullptr},
    {{191, 179, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 51, nullptr},
    {{341, 179, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 52, nullptr},
    {{491, 179, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 77, nullptr},
    {{191, 209, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 78, nullptr},
    {{341, 209, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 79, nullptr},
    {{491, 209, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 80, nullptr},
    {{641, 209, 160, 36}, {10, 40, 2, 70, 80, 1, 0}, 81, nullptr},
    {{191, 251, 210, 36}, {10, 60, 2, 90, 110, 1, 0}, 68, nullptr},
    {{391, 251, 410, 36}, {10, 100, 2, 130, 270, 0, 0}, 42, "\x94\xAD\x93\xAE\x92\x86\x94\xE9\x8D\xF4"},  // "発動中秘策"
    {{191, 289, 210, 36}, {10, 40, 2, 70, 120, 1, 0}, 19, nullptr},
    {{191, 319, 210, 36}, {10, 40, 2, 70, 120, 1, 0}, kNoColumn, "\x8A\xD6\x8C\x57"},  // "関係"
    {{391, 289, 250, 36}, {10, 80, 2, 110, 120, 0, 0}, 22, nullptr},
    {{391, 319, 250, 36}, {10, 80, 2, 110, 120, 0, 0}, 23, nullptr},
    {{631, 289, 170, 36}, {10, 40, 2, 70, 80, 2, 0}, 44, nullptr},
    {{631, 319, 170, 36}, {10, 40, 2, 70, 80, 2, 0}, 45, nullptr},
};
// Indexes into kBasicPanels whose values are composed in FillBasicPage rather than read straight
// from a column. Inserting or removing a table row before them means renumbering these too.
constexpr int kPlanPanel = 25, kRelationPanel = 27, kRequestPanel = 29, kCoalitionTargetPanel = 31;

// The technique page's panels: the force name, the technique under research and its
// months, and the three groups' captions.
constexpr PanelRow kTechniquePanels[kForceTechniquePanels] = {
    {{191, 9, 120, 36}, {30, 80, 0, 0, 0, 0, 2}, kNoColumn, nullptr},
    {{311, 9, 260, 36}, {10, 100, 2, 130, 110, 0, 0}, kNoColumn, "\x8C\xA4\x8B\x86\x92\x86\x8B\x5A\x96\x40"},  // "研究中技法"
    {{561, 9, 150, 36}, {10, 80, 2, 110, 20, 1, 0}, kNoColumn, "\x8C\xA4\x8B\x86\x8A\xFA\x8A\xD4"},            // "研究期間"
    {{320, 55, 60, 36}, {10, 40, 2, 0, 0, 2, 2}, kNoColumn, "\x8C\x52\x97\xAA"},                                // "軍略"
    {{320, 211, 60, 36}, {10, 40, 2, 0, 0, 2, 2}, kNoColumn, "\x90\xAD\x97\xAA"},                               // "政略"
    {{320, 320, 60, 36}, {10, 40, 2, 0, 0, 2, 2}, kNoColumn, "\x8C\xC5\x97\x4C"},                               // "固有"
};

// The two extra items of panels 25, 27 and 29.
constexpr ValuePanelExtraItem kPlanItems[2] = {{130, 120, 2, 0}, {270, 60, 2, 1}};
// Both items share the value area of one panel: the first spans x 70 to 110 and the second starts
// at 130, which leaves a gap of 20 pixels.
constexpr ValuePanelExtraItem kRelationItems[2] = {{70, 40, 2, 0}, {130, 60, 2, 1}};
constexpr ValuePanelExtraItem kRequestItems[2] = {{110, 40, 2, 0}, {170, 60, 2, 1}};

constexpr const char* kTitle = "\x90\xA8\x97\xCD";  // "勢力"
constexpr const char* kTabCaptions[2] = {"\x8A\xEE\x96\x7B", "\x8B\x5A\x96\x40"};  // "基本", "技法"
// The order is a contract: the index of a caption is the button's index, the slot in the enables
// array of UpdateCommandButtons and the action number passed to EndWithAction.
constexpr const char* kCommandCaptions[kDetailsCommandButtons] = {
    "\x8C\x52\x92\x63", "\x93\x73\x8E\x73", "\x95\x90\x8F\xAB", "\x8A\xAF\x8E\xDD", "\x96\xBC\x95\x69"};  // 軍団 都市 武将 官爵 名品

// The image sprites: 0 title bar, 1 portrait, 2 and 3 colour mark (pages 0, 1), 4 and 5
// its frame, 6 and 7 the technique page's separators.
enum Sprite : int { kTitleBar = 0, kPortrait, kMark0, kMark1, kMarkFrame0, kMarkFrame1, kSeparator0, kSeparator1 };
// Indexed by the Sprite enum and relative to the client origin. The 20 x 20 mark at (201, 17) sits
// inside the 24 x 24 frame at (199, 15) with two pixels to spare on each side.
constexpr VxRect kSpriteRects[kForceImageSprites] = {{0, 10, 162, 32},  {206, 51, 96, 122}, {201, 17, 20, 20},
                                                     {201, 17, 20, 20}, {199, 15, 24, 24},  {199, 15, 24, 24},
                                                     {300, 193, 708, 10}, {300, 302, 708, 10}};
// Offsets from the panel's priority, in enum order. The mark frames get 2 and the marks 3, which
// keeps the colour above its frame.
constexpr int32_t kSpritePriority[kForceImageSprites] = {3, 1, 3, 3, 2, 2, 3, 3};
constexpr VxRect kTitleRect{42, 16, 80, 20};
constexpr VxRect kMinimapRect{797, 186, 206, 172};
// The height of 320 holds exactly ten rows of 32 pixels, the row height in kRowRect; change the
// two together.
constexpr VxRect kListRect{32, 42, 116, 320};
constexpr VxRect kRowRect{0, 0, 116, 32};
constexpr VxRect kLineRect{0, 24, 100, 8};
constexpr VxPoint kRowTextAt{10, 2};
// One pixel more than the pitch of 143 by 47 used in TechniqueViewPlace, so neighbouring views
// overlap by one pixel and their borders coincide.
constexpr VxPoint kTechniqueViewSize{144, 48};
constexpr VxPoint kCommandOrigin{44, 377};
constexpr VxPoint kCommandSize{64, 36};
// Buttons are 64 wide, so a pitch of 70 leaves 6 pixels between them; the fifth starts at 44 + 4 *
// 70 = 324.
constexpr int32_t kCommandPitch = 70;

// Where technique view i stands: views 0-8 in rows of three from (395, 49), 9-16 in rows
// of four from (395, 205), 17 at (395, 314); 143 apart, rows 47 apart.
VxPoint TechniqueViewPlace(int i) {
    // View 7 is column 7 % 3 = 1 and row 7 / 3 = 2, which gives (538, 143).
    if (i < 9) return {395 + 143 * (i % 3), 49 + 47 * (i / 3)};
    // Subtracting 9 restarts the count for the second group: view 14 becomes 5, so column 1 and
    // row 1, at (538, 252).
    if (i < 17) return {395 + 143 * ((i - 9) % 4), 205 + 47 * ((i - 9) / 4)};
    return {395, 314};
}

}  // namespace

void CRenderForce::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    // Runs before the early return, so a row without an object is prepared as well and just gets
    // no text.
    PrepareRow(sprite, row.row.object != nullptr);
    CVexorSurface* s = sprite.OwnSurface();
    if (!s || !row.row.object) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({0, 0, s->width, s->height});
    area.SetFontSize(0);
    area.ApplyTextStyle(DetailsRowTextStyle(row));
    area.DrawTextAt(kRowTextAt.x, kRowTextAt.y, ColumnText(GetForceColumn(0), row.row.object));
    MarkSurfaceWritten(*s);
}

CDetailsInfoForce::CDetailsInfoForce() = default;

// While this destructor runs, the call still reaches this class's ReleaseWidgets and its members
// are alive; once the base destructor runs, neither holds.
CDetailsInfoForce::~CDetailsInfoForce() { ReleaseWidgets(); }

// Resolved on each call, so a panel without a database of its own follows whatever GetGameData
// returns at that moment.
CGameData& CDetailsInfoForce::Db() const { return db_ ? *db_ : GetGameData(); }

// Looks the record up through Db(), so the database has to be set first. An id out of range gives
// a null force_, which the other methods test; forceId_ keeps the requested id even then. Nothing
// is redrawn until Refresh.
void CDetailsInfoForce::SetCurrentForce(int32_t forceId) {
    forceId_ = forceId;
    force_ = forceId >= 0 && forceId < kForceCount ? FindForce(Db(), forceId) : nullptr;
}

std::unique_ptr<CRenderScrollSpriteDIBase> CDetailsInfoForce::CreateRenderer() {
    auto r = std::make_unique<CRenderForce>();
    r->Create(PanelAllocator(), kRowRect, kLineRect);
    return r;
}

// Priority + 2 puts the page image above the value panels, the minimap and the portrait, which
// stand at + 1.
void CDetailsInfoForce::CreatePageSurface() { MakePageSurface(kForcePageArea, record_.priority + 2); }

void CDetailsInfoForce::Open() {
    // The technique runner has no first standard button.
    if (hideCommands_) SetStyle(Style() & ~kDialogDecide);
    // Every set a widget is drawn from, held across the build and the first refresh: each
    // widget's own load is then a count, not a fresh read of the set.
    CImageSetHold building;
    // The hold lasts to the end of Open. It includes 53, 22 and 85, so the release at the end of
    // BuildTechniqueViews does not drop the last hold on those sets.
    building.Hold({85, 74, 83, 72, 45, 57, 53, 22, 50, 97, 186});
    CDetailsInfoBase::Open();
    RenderPage();
    Refresh();
    // Opened without a force (the callers never do): the list and the standard buttons
    // still work, the command buttons lead nowhere.
    if (!force_) UpdateCommandButtons();
}

// Page surface and widgets come first, then the list and side bars. built_ is set last because
// SetVisible must not choose between pages while widgets are still being made.
void CDetailsInfoForce::BuildControls() {
    CreatePageSurface();
    BuildPanels();
    BuildSprites();
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, std::span<const char* const>(kTabCaptions, 2));
    for (int i = 0; i < 2; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kTabCaptions[i]);
    minimap_ = std::make_unique<CDIMinimapView>();
    minimap_->SetDatabase(&Db());
    minimap_->Create(kMinimapRect, PanelAllocator(), IdBase() + kForceMinimapId, record_.priority + 1, ContentParent(),
                     false);
    BuildTechniqueViews();
    BuildCommandButtons();
    CreateList(kListRect, kRowRect, force_);
    CreateSideBars();
    built_ = true;
}

void CDetailsInfoForce::BuildPanels() {
    const auto make = [&](std::unique_ptr<CParamView2>& slot, const PanelRow& row, int32_t id) {
        // A panel whose Create fails leaves its slot empty instead of stopping the build, which is
        // why users of these slots test the pointer first.
        slot = std::make_unique<CParamView2>();
        if (!slot->Create(PanelAllocator(), row.rect, id, record_.priority + 1, row.layout, ContentParent())) {
            slot.reset();
            return;
        }
        // A caption in the table wins over the column's: panel 25 has column 42 but shows its own
        // text. Panel 0 of either page has neither and gets the force's name in FillBasicPage.
        if (row.caption) slot->SetCaption(row.caption);
        else if (row.column != kNoColumn) slot->SetCaptionFromObject(GetForceColumn(row.column));
    };
    // Basic panel ids start at IdBase() + 1, so panel 25 has id IdBase() + 26.
    for (int i = 0; i < kForceBasicPanels; ++i) make(basic_[static_cast<size_t>(i)], kBasicPanels[i], IdBase() + i + 1);
    for (int i = 0; i < kForceTechniquePanels; ++i)
        make(technique_[static_cast<size_t>(i)], kTechniquePanels[i], IdBase() + kForceTechniquePanelId + i);
    const auto extras = [&](int panel, const ValuePanelExtraItem* items) {
        // Has to follow the loops above, since it works on the panels they made. Style 0 is a
        // starting value; FillBasicPage sets the style anew for each force.
        CParamView2* p = BasicPanel(panel);
        if (!p) return;
        p->CreateExtraItems(items, 2);
        p->DrawExtraItemMarks();
        p->SetItemStyle(CParamView2::kFirstExtra, 0);
        p->SetItemStyle(CParamView2::kFirstExtra + 1, 0);
    };
    extras(kPlanPanel, kPlanItems);
    extras(kRelationPanel, kRelationItems);
    extras(kRequestPanel, kRequestItems);
}

void CDetailsInfoForce::BuildSprites() {
    const VxPoint o = ClientOrigin();
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    // The table is relative to the client area while sprites are placed absolutely, so the client
    // origin is added once here.
    const auto at = [&](int i) { return VxPoint{o.x + kSpriteRects[i].x, o.y + kSpriteRects[i].y}; };
    const auto size = [&](int i) { return VxPoint{kSpriteRects[i].w, kSpriteRects[i].h}; };
    const auto priority = [&](int i) { return record_.priority + kSpritePriority[i]; };
    MakeTitlePlate(sprites_[kTitleBar], a, at(kTitleBar), priority(kTitleBar), size(kTitleBar), parent);
    sprites_[kPortrait].CreateSurface(a, at(kPortrait), priority(kPortrait), size(kPortrait), parent, true);
    const auto absolute = [&](int i) { return VxRect{o.x + kSpriteRects[i].x, o.y + kSpriteRects[i].y, kSpriteRects[i].w, kSpriteRects[i].h}; };
    for (int i : {kMark0, kMark1}) MakeImageSprite(sprites_[i], a, absolute(i), priority(i), parent, 85, 1096);
    for (int i : {kMarkFrame0, kMarkFrame1}) MakeImageSprite(sprites_[i], a, absolute(i), priority(i), parent, 85, 1097);
    for (int i : {kSeparator0, kSeparator1}) MakeRunPicture(sprites_[i], a, at(i), priority(i), size(i), parent, 50, 636, 638);
    // Uses whatever colour_ holds at build time; Refresh replaces it with the tint of the shown
    // force.
    for (int i : {kMark0, kMark1}) sprites_[static_cast<size_t>(i)].SetColour(colour_);
    MakeTitleLabel(title_, a, {o.x + kTitleRect.x, o.y + kTitleRect.y, kTitleRect.w, kTitleRect.h}, record_.priority + 4,
                   parent, kTitle);
}

void CDetailsInfoForce::BuildTechniqueViews() {
    // The views' frames, window frames and pips come from these sets.
    for (int32_t set : {53, 22, 85}) LoadImageSet(set);
    for (int i = 0; i < kForceTechniqueViews; ++i) {
        auto v = std::make_unique<CDITechnologyView>();
        const VxPoint p = TechniqueViewPlace(i);
        // View 17 also starts with the record of its own index, but UpdateTechniqueViews swaps in
        // the force's unique technique before showing it.
        const CTechnology* t = Db().GetTechnologyElement().GetTechnology(static_cast<uint32_t>(i));
        if (v->Create({p.x, p.y, kTechniqueViewSize.x, kTechniqueViewSize.y}, PanelAllocator(),
                      IdBase() + kForceTechniqueViewId + i, record_.priority + 1, ContentParent(), t))
            views_[static_cast<size_t>(i)] = std::move(v);
    }
    // Balances the loads above one for one; a set added to one loop must be added to the other.
    for (int32_t set : {53, 22, 85}) ReleaseImageSet(set);
}

void CDetailsInfoForce::BuildCommandButtons() {
    for (int i = 0; i < kDetailsCommandButtons; ++i) {
        CVexorStrButton* b = MakeCommandButton(
            i, {kCommandOrigin.x + kCommandPitch * i, kCommandOrigin.y, kCommandSize.x, kCommandSize.y});
        if (b) StyleCommandButton(*b, kCommandCaptions[i]);
    }
}

void CDetailsInfoForce::Refresh() {
    // Without a force the widgets keep what they last showed, and the command buttons are not
    // updated here; Open does that itself.
    if (!force_) return;
    FillBasicPage();
    DrawRulerPortrait();
    // Stored as well as applied, because RenderPage needs the same tint when it draws the marks
    // into the page image.
    colour_ = GetForceColorTint(force_->Get(ForceField::colour), kShadeMain);
    for (int i : {kMark0, kMark1}) sprites_[static_cast<size_t>(i)].SetColour(colour_);
    if (minimap_) {
        minimap_->SetHighlightForce(force_);
        minimap_->Recolour();
    }
    // Both updates depend on force_, so they belong to each change of force and not just to a
    // change of page.
    UpdateTechniqueViews();
    UpdateCommandButtons();
}

// Fills the panels of both pages, so switching or sliding between them needs no further reading of
// the force.
void CDetailsInfoForce::FillBasicPage() {
    if (!force_) return;
    CGameData& db = Db();
    const int32_t player = GetPlayerForceId(db);
    for (int i = 0; i < kForceBasicPanels; ++i) {
        CParamView2* p = BasicPanel(i);
        const int32_t column = kBasicPanels[i].column;
        // Skips panels with no column and the four that are composed below. Their table columns
        // still matter, as BuildPanels takes captions from columns 23 and 45 for panels 29 and 31.
        if (!p || column == kNoColumn || i == kPlanPanel || i == kRelationPanel || i == kRequestPanel ||
            i == kCoalitionTargetPanel)
            continue;
        p->SetValueFromObject(GetForceColumn(column), force_);
    }
    // Joins the texts of columns 0 and 47 into one line. It is set as a caption, since panel 0 has
    // no value to show.
    nameLine_ = ForceNameLine(ColumnText(GetForceColumn(0), force_), ColumnText(GetForceColumn(47), force_));
    if (CParamView2* p = BasicPanel(0)) p->SetCaption(nameLine_.c_str());
    const auto put = [&](int panel, const PanelExtraItems& items, std::array<std::string, 2>& kept) {
        // Keeps copies of both texts even if the panel is missing, so the stored strings describe
        // the force and not the state of the widgets.
        kept = {items.first, items.second};
        CParamView2* p = BasicPanel(panel);
        if (!p) return;
        p->SetItemStyle(CParamView2::kFirstExtra, items.style);
        p->SetItemStyle(CParamView2::kFirstExtra + 1, items.style);
        p->SetExtraItemText(0, items.first.c_str());
        p->SetExtraItemText(1, items.second.c_str());
    };
    // Held in a local because its style is recorded in planStyle_ as well as applied by put; the
    // other two results go straight through.
    const PanelExtraItems plan = ForceActivePlanItems(db, *force_);
    planStyle_ = plan.style;
    put(kPlanPanel, plan, planTexts_);
    put(kRelationPanel, ForceRelationItems(*force_, player), relationTexts_);
    put(kRequestPanel, ForceRequestItems(db, *force_), requestTexts_);
    coalitionText_ = ForceCoalitionTargetText(db, *force_);
    if (CParamView2* p = BasicPanel(kCoalitionTargetPanel)) p->SetValueText(coalitionText_.c_str());
    // The technique page.
    if (CParamView2* p = TechniquePanel(0)) p->SetCaption(ColumnText(GetForceColumn(0), force_));
    const ForceResearch research = ForceResearchState(db, *force_);
    const std::string technique = ForceResearchText(db, *force_, research);
    if (CParamView2* p = TechniquePanel(1)) p->SetValueText(technique.c_str());
    if (CParamView2* p = TechniquePanel(2)) {
        // A negative month count or an empty technique text blanks the panel. Zero months is a
        // real value and is shown as a number.
        if (technique.empty() || research.months < 0) p->SetValueText("");
        else p->SetValueNumber(research.months);
    }
}

void CDetailsInfoForce::DrawRulerPortrait() {
    // Without a force, -1 is passed as the ruler's id.
    DrawDetailsPortrait(sprites_[kPortrait], Db(), force_ ? force_->Get(ForceField::ruler) : -1);
}

void CDetailsInfoForce::UpdateTechniqueViews() {
    // False during a slide even on page 1, because the views are then part of the page image and
    // would otherwise appear twice.
    const bool page1 = currentPage_ == 1 && slideTimer_ <= 0.0f;
    for (int i = 0; i < kForceTechniqueViews; ++i) {
        CDITechnologyView* v = TechniqueView(i);
        if (!v) continue;
        // Views 0 to 16 take the technology of the same index, alike for all forces; view 17
        // depends on the force and can end up with null, which hides it below.
        const CTechnology* t = i < 17 ? Db().GetTechnologyElement().GetTechnology(static_cast<uint32_t>(i))
                                      : (force_ ? ForceUniqueTechnique(Db(), *force_) : nullptr);
        v->SetTechnique(t, force_);
        // Visibility and input go together, so a hidden view cannot take clicks meant for the
        // basic page in the same area.
        const bool on = page1 && t && HasFlag(kViewShown);
        v->Show(on);
        v->SetInputEnabled(on);
    }
}

void CDetailsInfoForce::UpdateCommandButtons() {
    // Without a force no command leads anywhere.
    const ForceCommandEnables e = force_ ? ForceCommandButtons(Db(), *force_) : ForceCommandEnables{false, false, false, false, false};
    const bool enables[kDetailsCommandButtons] = {e.corps, e.cities, e.officers, e.ranks, e.treasures};
    // hideCommands_ overrides the rules: the technique runner gets all five buttons disabled
    // whatever the force could do.
    for (int i = 0; i < kDetailsCommandButtons; ++i)
        if (CVexorStrButton* b = CommandButton(i)) b->SetEnabled(enables[i] && !hideCommands_);
}

void CDetailsInfoForce::OnEvent(const ViewNotification& n) {
    if (force_ && n.Is(ViewNotify::Click)) {
        // Ids are compared relative to IdBase(), the same base the widgets were created with.
        const int32_t id = n.id - IdBase();
        if (id == kDetailsListId) {
            // A negative line means there is no row to act on, so rows_ must not be indexed before
            // that test.
            const int32_t line = TakeClickedLine();
            const CForce* f = line >= 0 ? static_cast<const CForce*>(rows_[static_cast<size_t>(line)].object) : nullptr;
            // A row whose id names no living force keeps the record shown.
            if (f && f->GetId() >= 0 && f->GetId() < kForceCount && FindForce(Db(), f->GetId())) {
                // The index moves together with the force, and just for a row that passed the
                // checks, so the selection and the shown record stay in step.
                currentIndex_ = line;
                SetCurrentForce(f->GetId());
                Refresh();
            }
        } else if (id == kDetailsTabId || id == kDetailsTabId + 1) {
            // A tab does nothing while the pages slide.
            if (!Sliding()) SelectPage(id - kDetailsTabId);
            else MarkCurrentTab();
        } else if (id >= kDetailsCommandId && id < kDetailsCommandId + kDetailsCommandButtons) {
            // Ends the panel with the button's index, 0 to 4, in the order of kCommandCaptions.
            EndWithAction(id - kDetailsCommandId);
        }
    } else if (!force_ && n.Is(ViewNotify::Click) && n.id - IdBase() == kDetailsListId) {
        // A panel opened without a force takes one from a list click.
        const int32_t line = TakeClickedLine();
        const CForce* f = line >= 0 ? static_cast<const CForce*>(rows_[static_cast<size_t>(line)].object) : nullptr;
        if (f) {
            currentIndex_ = line;
            // If the id finds no force, force_ stays null and Refresh returns at once, so the next
            // list click comes through this branch again.
            SetCurrentForce(f->GetId());
            Refresh();
        }
    }
    // The base receives the notification in every case, including clicks already handled above.
    CDetailsInfoBase::OnEvent(n);
}

// With on false both page flags are false, so the widgets of both pages are hidden whatever
// currentPage_ says; RenderPage and SetVisible rely on that during a slide.
void CDetailsInfoForce::ShowPageWidgets(bool on) {
    const bool page0 = on && currentPage_ == 0;
    const bool page1 = on && currentPage_ == 1;
    for (auto& p : basic_)
        if (p) {
            p->SetVisible(page0);
            p->SetInputEnabled(page0);
        }
    for (auto& p : technique_)
        if (p) {
            p->SetVisible(page1);
            p->SetInputEnabled(page1);
        }
    if (minimap_) {
        minimap_->Show(page0);
        minimap_->SetInputEnabled(page0);
    }
    // Takes no argument: it works out its own state from currentPage_, slideTimer_ and the shown
    // flag, so those must be up to date before this call.
    UpdateTechniqueViews();
    // The portrait stands on both pages; during a slide it is drawn into both halves.
    sprites_[kPortrait].SetVisible(on && sprites_[kPortrait].OwnSurface());
    sprites_[kMark0].SetVisible(page0 && sprites_[kMark0].OwnSurface());
    sprites_[kMarkFrame0].SetVisible(page0 && sprites_[kMarkFrame0].OwnSurface());
    for (int i : {kMark1, kMarkFrame1, kSeparator0, kSeparator1}) {
        CImageSprite& s = sprites_[static_cast<size_t>(i)];
        s.SetVisible(page1 && s.OwnSurface());
    }
}

void CDetailsInfoForce::ShowCurrentPage() {
    // Does nothing while the panel has no input; SetVisible then calls ShowPageWidgets directly.
    if (!HasFlag(kViewInput)) return;
    CDetailsInfoBase::ShowCurrentPage();
    ShowPageWidgets(HasFlag(kViewShown));
}

void CDetailsInfoForce::SetVisible(bool on) {
    CDetailsInfoBase::SetVisible(on);
    for (auto& p : basic_)
        if (p) p->SetInputEnabled(on);
    for (auto& p : technique_)
        if (p) p->SetInputEnabled(on);
    if (minimap_) minimap_->SetInputEnabled(on);
    // A first pass that ignores pages, so marks and separators of both pages may be switched on
    // here. The page choice below narrows it down, which is why it has to come later.
    for (CImageSprite& s : sprites_) s.SetVisible(on && s.OwnSurface());
    title_.SetVisible(on && title_.OwnSurface());
    if (!built_) return;
    // While sliding, the page image stands in for the page widgets. The title bar and title label
    // belong to no page and keep the state set above.
    if (Sliding()) {
        ShowPageWidgets(false);
        return;
    }
    sprites_[kTitleBar].SetVisible(on && sprites_[kTitleBar].OwnSurface());
    if (HasFlag(kViewInput)) ShowCurrentPage();
    else ShowPageWidgets(on);
}

void CDetailsInfoForce::RenderPage() {
    CVexorSurface* page = PageSurface();
    if (!page) return;
    CImageSprite& pageSprite = PageSpriteForDrawing();
    const bool sliding = slideTimer_ > 0.0f;
    // The page image shows just during a slide; at rest the live widgets take over.
    pageSprite.SetVisible(sliding && HasFlag(kViewShown));
    if (!sliding) {
        ShowCurrentPage();  // the page image is hidden: it is cleared when the next slide starts
        return;
    }
    page->Clear();
    MarkSurfaceWritten(*page);
    // Counts the images composed for slides; the path at rest returns before reaching it.
    ++compositions_;
    // Hides the live widgets while their content is drawn into the image. Both pages are drawn,
    // each moved by its own shift, so that one can slide out as the other slides in.
    ShowPageWidgets(false);
    for (int i = 0; i < kForceBasicPanels; ++i)
        if (CParamView2* p = BasicPanel(i)) p->DrawItemFrames(page, 0, kForcePage0Shift, 0);
    if (minimap_) minimap_->DrawOnto(page, kForcePage0Shift, 0);
    for (int i = 0; i < kForceTechniquePanels; ++i)
        if (CParamView2* p = TechniquePanel(i)) p->DrawItemFrames(page, 0, kForcePage1Shift, 0);
    for (int i = 0; i < kForceTechniqueViews; ++i)
        if (CDITechnologyView* v = TechniqueView(i)) v->DrawOnto(page, kForcePage1Shift, 0);
    for (int32_t shift : {kForcePage0Shift, kForcePage1Shift})
        DrawSpriteSurface(page, sprites_[kPortrait], kSpriteRects[kPortrait].x + shift, kSpriteRects[kPortrait].y,
                          kNeutralColour);
    // Frame first, then mark: the mark lies inside the frame's rectangle, and drawing them the
    // other way round could cover the colour. The mark is drawn with colour_, the frame with the
    // neutral colour.
    for (const auto& [frame, mark, shift] :
         {std::tuple{kMarkFrame0, kMark0, kForcePage0Shift}, std::tuple{kMarkFrame1, kMark1, kForcePage1Shift}}) {
        DrawSpriteSurface(page, sprites_[static_cast<size_t>(frame)], kSpriteRects[frame].x + shift, kSpriteRects[frame].y,
                      kNeutralColour);
        DrawSpriteSurface(page, sprites_[static_cast<size_t>(mark)], kSpriteRects[mark].x + shift, kSpriteRects[mark].y, colour_);
    }
    for (int i : {kSeparator0, kSeparator1})
        DrawSpriteSurface(page, sprites_[static_cast<size_t>(i)], kSpriteRects[i].x + kForcePage1Shift, kSpriteRects[i].y,
                      kNeutralColour);
    MarkSurfaceWritten(*page);
}

void CDetailsInfoForce::DrawTitleBanner(int32_t screenId, int32_t y) {
    if (!noTitle_) CDetailsInfoBase::DrawTitleBanner(screenId, y);
}

void CDetailsInfoForce::AttachSprites() {
    // Just sprites that have a surface join the screen; DetachSprites needs no such test and
    // removes them all.
    for (CImageSprite& s : sprites_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
    if (title_.OwnSurface()) title_.AddToCurrentScreen();
    CDetailsInfoBase::AttachSprites();
}

bool CDetailsInfoForce::DetachSprites() {
    for (CImageSprite& s : sprites_) s.RemoveFromScreen();
    title_.RemoveFromScreen();
    return CDetailsInfoBase::DetachSprites();
}

void CDetailsInfoForce::ReleaseWidgets() {
    // Side bars and list, command buttons, technique views, minimap, tabs, title label,
    // image sprites, value panels; then the base's.
    DestroySideBars();
    DestroyList();
    DestroyCommandButtons();
    // Unlinks the view from its parent, releases it and has the display manager forget it before
    // the object is freed, so neither is left with a pointer to a deleted view. Empty slots are
    // skipped, which lets this run after a partial build or a second time.
    const auto drop = [](auto& v) {
        if (!v) return;
        if (CView* p = v->Parent()) p->RemoveChild(v.get());
        v->Release();
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(v.get());
        v.reset();
    };
    for (auto& v : views_) drop(v);
    drop(minimap_);
    DestroyTabs();
    title_.ReleaseSurface();
    for (CImageSprite& s : sprites_) s.ReleaseSurface();
    for (auto& p : basic_) drop(p);
    for (auto& p : technique_) drop(p);
    // From here SetVisible stops before its page handling, so a late call from the base does not
    // try to show widgets that are gone.
    built_ = false;
    CDetailsInfoBase::ReleaseWidgets();
}

namespace {

int32_t RunForcePanel(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window, int32_t forceId,
                      bool techniques, bool noTitle, CGameData* db, int32_t* exitAction, int32_t* closedForGood) {
    // The panel lives on this stack frame for the whole run and is destroyed on return, so results
    // leave through r and the two pointers.
    CDetailsInfoForce panel;
    const DetailsPanelResult r =
        RunDetailsPanel(panel, allocator, kForceScreenId, items, window, [&](CDetailsInfoForce& p) {
            // The database comes before SetCurrentForce, which searches it for the id.
            p.SetDatabase(db);
            p.SetNoTitle(noTitle);
            p.SetCurrentForce(forceId);
            if (techniques) {
                // The technique variant starts on page 1 without command buttons; hiding them also
                // makes Open clear the kDialogDecide style.
                p.SetCurrentPage(1);
                p.SetHideCommandButtons(true);
            }
        });
    // Either output pointer may be null; OpenForceTechniques passes null for both and returns just
    // the index.
    if (exitAction) *exitAction = r.action;
    if (closedForGood) *closedForGood = r.cancelled;
    return r.index;
}

}  // namespace

int32_t OpenForceDetails(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window, int32_t forceId,
                         int32_t* exitAction, int32_t* closedForGood, bool noTitle, CGameData* db) {
    return RunForcePanel(allocator, items, window, forceId, false, noTitle, db, exitAction, closedForGood);
}

int32_t OpenForceTechniques(zngl::IMemoryAllocator* allocator, std::span<ListItem> items, CView* window,
                            int32_t forceId, bool noTitle, CGameData* db) {
    return RunForcePanel(allocator, items, window, forceId, true, noTitle, db, nullptr, nullptr);
}
