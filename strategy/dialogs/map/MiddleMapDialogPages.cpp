// The regional map dialog's information page, legend, plan card and officer panel. The
// texts come from the page fills (strategy/dialogs/mappages/); this file builds the panels
// they go into and keeps them in step with the focus city.
#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/mappages/HisakuAdvisor.h"
#include "strategy/dialogs/mappages/MapPageTexts.h"
#include "strategy/screen/MiddleMapLayout.h"
#include "ui/ListContextHolder.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// The page column left of the map (dialog client coordinates).
constexpr int32_t kPageX = 6;
constexpr int32_t kPageTop = 44;
// The width comes from the page layout constant, so the panels here and the row shapes of
// MapPageRows are measured against the same column.
constexpr int32_t kPageWidth = kMapPageWidth;
constexpr int32_t kRowHeight = 30;
// The caption panel takes this id, the rows count up from the next one in page order, and the
// legend's title stands at +200, clear of the rows.
constexpr int32_t kPageIdBase = 0x801000;
constexpr int32_t kChipSize = 12;
constexpr int32_t kChipImage = 1096;
// The officer panel's caption colour, apart from the white name and figure: the gold of
// the labels (style 1 would read as a value that fell).
constexpr int32_t kOfficerCaptionStyle = 41;

// Pieces given in screen coordinates of the 1024 x 576 design.
constexpr VxPoint kIconAt[] = {{28, 419}, {86, 419}, {144, 419}, {208, 419}};
// The icon tables run in parallel with kIconAt. kIconRuns and kIconLabels have three entries
// against four here, because the fourth icon is a single picture and not a framed label.
constexpr int32_t kIconWidth[] = {58, 58, 58, 48};
constexpr int32_t kIconHeight = 28;
// First and last image of each frame. Both ends count, so 569 to 577 gives the nine pieces that
// BuildFramedSurface is asked for.
constexpr int32_t kIconRuns[3][2] = {{569, 577}, {515, 523}, {587, 595}};
constexpr const char* kIconLabels[] = {SJ("州都"), SJ("前線"), SJ("分断")};
constexpr int32_t kPlayerIcon = 1086;
constexpr VxPoint kPlanCardSize{172, 231};
constexpr VxPoint kOfficerPanelSize{152, 80};
constexpr int32_t kLegendFrameFirst = 735, kLegendFrameLast = 743;
constexpr int32_t kSeparatorFirst = 636, kSeparatorLast = 638;
constexpr int32_t kLegendWidth = 152;
constexpr int32_t kMapPictureSet = 85;

// Holds an image set for a scope.
class ImageSetHold {
public:
    // Loading and releasing are paired by scope, so an early return, as in BuildLegend, still
    // gives the set back. Copying is deleted because a copy would release the same set a second
    // time.
    explicit ImageSetHold(int32_t set) : set_(set) { LoadImageSet(set_); }
    ~ImageSetHold() { ReleaseImageSet(set_); }
    ImageSetHold(const ImageSetHold&) = delete;
    ImageSetHold& operator=(const ImageSetHold&) = delete;

private:
    int32_t set_;
};
// The icons, the plan card and the officer panel stand above the dialog's panels.
constexpr int32_t kMapDialogIconPriority = 256;

// Null for an id outside 0-59, for a missing record and for one that is not valid, so callers need
// a single test.
const CHisaku* PlanRecord(CGameData& db, int32_t plan) {
    if (plan < 0 || plan >= 60) return nullptr;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() ? h : nullptr;
}

// Alignment 2 goes to the centring call and other values are passed on to DrawTextAt. A null
// surface or text draws nothing, which lets callers pass a text layer that could not be created.
void DrawText(CVexorSurface* s, const VxRect& r, const char* text, int style, int alignment) {
    if (!s || !text) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    area.SetClipRect(r);
    if (alignment == 2) area.DrawTextCentred(text);
    else area.DrawTextAt(0, 0, text, alignment);
}

// Scales the picture's source rectangle into `at` and blends it in the given tint. If the picture
// cannot be found nothing is drawn, so the image set that holds it must be loaded before the call.
void DrawTinted(CVexorSurface* target, int32_t image, const VxRect& at, uint32_t colour) {
    VxRect src;
    CVexorSurface* pic = FindWidgetImage(image, &src);
    if (!pic || !target) return;
    DrawImageTinted({at.x, at.y, at.w, at.h}, {src.x, src.y, src.w, src.h}, target, pic, colour, 255,
                    ScaleMode::Bilinear, BlitOp::Blend);
}

// One legend's rows.
struct LegendRow {
    // A row's mark is two pictures drawn on the same spot in the same tint, `first` below and
    // `second` above.
    std::string label;
    uint32_t colour;
    int32_t first, second;
};

}  // namespace

// ---- the page -------------------------------------------------------------------------------

void CMiddleMapDialog::BuildPage() {
    // Builds the panels, chips and icons of the page for the present mode and option; the changing
    // texts are left to RefreshPage. It appends to values_ without clearing it, so an earlier page
    // has to be freed with FreePage first.
    CVexorDialogView* client = Client();
    if (!client) return;
    const int32_t mode = setup_.mode;
    // Any option other than 0, the unset -1 included, counts as 1. RefreshPage maps it the same
    // way, and the two must agree or the texts would be made for another page than the panels.
    const MapPage page = MapPageOfMode(mode, optionIndex_ == 0 ? 0 : 1);
    zngl::IMemoryAllocator* a = DialogAllocator();
    // Layers above the dialog's own priority: panels +1, chips +3, the legend's picture, title and
    // text +32, +33 and +34, icons, plan card and officer panel +256, and the officer's text +257.
    const int32_t priority = record_.priority + 1;
    const MapPageRowSlots slots = MapPageSlots(page);
    const ValuePanelLayout rowLayout{slots.captionX, slots.captionWidth, 0, slots.valueX, slots.valueWidth, 1,
                                     kPanelThreeSlice};
    if (MapModeHasCaptionPanel(mode)) {
        caption_ = std::make_unique<CParamView2>();
        // Mode 2 writes only a caption, a force's name with words after it: the caption takes the
        // panel's whole width there, with no value slot.
        const ValuePanelLayout captionOnly{8, kPageWidth - 16, 0, 0, 0, 1, kPanelThreeSlice};
        caption_->Create(a, {kPageX, 6, kPageWidth, kRowHeight}, kPageIdBase, priority,
                         mode == 2 ? captionOnly : rowLayout, client);
        // In these two modes the caption is fixed here and RefreshPage writes the value beside it;
        // in mode 2 RefreshPage writes the caption itself.
        if (mode == 6 || mode == 9) caption_->SetCaption(SJ("選択秘策"));
    }
    int32_t id = kPageIdBase + 1;
    // One panel is made for each row, hidden ones included, because RefreshPage and ShowCityPanels
    // pair values_[i] with row i. Skipping a row here would shift all the texts after it.
    for (const MapPageRowShape& row : MapPageRows(page)) {
        auto panel = std::make_unique<CParamView2>();
        // A heading has its text across its own width with 8 pixels free at each side. A plan row
        // starts its caption at 24, past the colour chip that covers 8 to 20; the caption's 96
        // pixels end at 120, where the value begins, and the value stops 8 short of the right
        // edge.
        const ValuePanelLayout layout = row.heading ? ValuePanelLayout{8, row.width - 16, 0, 0, 0, 0, kPanelThreeSlice}
                                        : row.planRow ? ValuePanelLayout{24, 96, 0, 120, kPageWidth - 128, 0,
                                                                         kPanelThreeSlice}
                                                      : rowLayout;
        const int32_t width = row.heading ? row.width : kPageWidth;
        // The panel is capped at 36 pixels even when the row is taller: a row height of 50 still
        // gives a panel of 36. The position is relative to the client, unlike the chips and icons
        // below, which need screen positions.
        panel->Create(a, {kPageX, kPageTop + row.y, width, std::min(row.height, 36)}, id++, priority, layout, client);
        // Mode 3 captions and shows both row groups, and ShowCityPanels then picks between them.
        // In other modes the second rows stay hidden and without a caption. Plan rows get their
        // captions in RefreshPage, since these change with the city.
        if (!row.planRow && (!row.second || mode == 3)) panel->SetCaption(row.caption);
        panel->SetVisible(!row.second || mode == 3);
        values_.push_back(std::move(panel));
    }
    if (page == MapPage::PlanList) {
        const VxPoint base = client->GetAbsolutePosition();
        // k counts plan rows and not page rows, so chip 0 belongs to the first plan row wherever
        // it stands. chips_ holds seven, which is the limit for the plan rows of a page.
        int32_t k = 0;
        for (const MapPageRowShape& row : MapPageRows(page)) {
            if (!row.planRow) continue;
            CImageSprite& chip = chips_[static_cast<size_t>(k++)];
            // On the screen at once, as the rows' panels are: the option switch rebuilds the page
            // after the dialog's sprites were attached.
            if (chip.CreateSurface(a, {base.x + kPageX + 8, base.y + kPageTop + row.y + 8}, priority + 2,
                                   {kChipSize, kChipSize}, client, true))
                chip.AddToCurrentScreen();
            // Chips start hidden and blank; RefreshPage paints and shows those that have a plan.
            chip.SetVisible(false);
        }
    }
    if (MapModeHasIcons(mode)) {
        // The pieces are copied onto the icons' own surfaces within this block, so the set can go
        // when the block ends.
        const ImageSetHold mapPictures(kMapPictureSet);
        const VxPoint base = client->GetAbsolutePosition();
        for (size_t i = 0; i < pageImages_.size(); ++i) {
            CImageSprite& icon = pageImages_[i];
            // From design to screen coordinates: take off the dialog's corner, add the client's
            // position. The first icon at 28, 419 lands 28 right of and 340 below the client's
            // corner, as the dialog begins at y 79.
            const VxPoint at{base.x + kIconAt[i].x - kMapDialogRect.x, base.y + kIconAt[i].y - kMapDialogRect.y};
            if (!icon.CreateSurface(a, at, record_.priority + kMapDialogIconPriority, {kIconWidth[i], kIconHeight},
                                    client, true))
                continue;
            CVexorSurface* s = icon.OwnSurface();
            if (i < 3) {
                BuildFramedSurface(kIconRuns[i][0], kIconRuns[i][1], &s, {0, 0, kIconWidth[i], kIconHeight}, 9, a, 1);
                // The label box leaves a margin of 4 on all sides of the 58 x 28 frame.
                DrawText(s, {4, 4, 50, 20}, kIconLabels[i], 7, 2);
            } else {
                DrawTinted(s, kPlayerIcon, {0, 0, kIconWidth[i], kIconHeight}, 0x40404040u);
            }
            MarkSurfaceWritten(*s);
            // RefreshPage decides from the page texts which icons apply to the city.
            icon.SetVisible(false);
        }
    }
}

// Both pages go through BuildPage, which chooses by optionIndex_; the option has to be set before
// either is called.
void CMiddleMapDialog::BuildPlanListPage() { BuildPage(); }
void CMiddleMapDialog::BuildForcePlanPage() { BuildPage(); }

// Panels are released before their objects are destroyed. The chip and icon sprites are members
// and lose just their surfaces, so BuildPage can fill them again.
void CMiddleMapDialog::FreePage() {
    if (caption_) caption_->Release();
    caption_.reset();
    for (auto& v : values_)
        if (v) v->Release();
    values_.clear();
    for (CImageSprite& s : chips_) s.ReleaseSurface();
    for (CImageSprite& s : pageImages_) s.ReleaseSurface();
}

// Collects what the map and dialog know into one input, has the page fills turn it into texts, and
// writes these into the panels that BuildPage made. It does nothing while there are no rows.
void CMiddleMapDialog::RefreshPage(int32_t focusCity) {
    if (!Client() || values_.empty()) return;
    const int32_t mode = setup_.mode;
    MapPageInput in;
    in.mode = mode;
    in.option = optionIndex_ == 0 ? 0 : 1;
    in.focusCity = focusCity;
    // The city under the pointer wins over the current one, and the focus city is the last resort.
    // Hovered 7 with current 3 gives 7; hovered -1 gives 3; with both at -1 a focus of 5 gives 5.
    in.pageCity = map_.HoveredCity() >= 0 ? map_.HoveredCity() : map_.CurrentCity();
    if (focusCity >= 0 && in.pageCity < 0) in.pageCity = focusCity;
    in.currentCity = map_.CurrentCity();
    // These two flags tell the fills which optional pieces really exist, the card counting as
    // present when it has a surface.
    in.captionPanel = caption_ != nullptr;
    in.planCard = planCard_.OwnSurface() != nullptr;
    in.info = PublishedHisakuMapInfo();
    std::array<int32_t, kMiddleMapCities> sources{};
    std::array<uint8_t, kMiddleMapCities> flags{};
    if (mode == kMapRunningPlans && in.option == 0) {
        // Marking comes before reading, since the sources read back next are those of the city
        // marked here. Without a focus city -1 is passed, even if the map still has a current
        // city.
        map_.MarkPlanSources(focusCity < 0 ? -1 : in.pageCity);
        map_.GetPlanSourceCities(sources);
        for (size_t c = 0; c < flags.size(); ++c) flags[c] = sources[c] ? 1 : 0;
        in.planSources = flags;
    }
    MapPageTexts texts;
    BuildMapPage(db_, in, texts);
    RefreshMapPage(db_, in, texts);
    const auto rows = MapPageRows(texts.page);
    int32_t chip = 0;
    // Bounded by both lists, so a page with more rows than panels cannot run past values_.
    for (size_t i = 0; i < rows.size() && i < values_.size(); ++i) {
        CParamView2& panel = *values_[i];
        // A heading keeps the caption it got in BuildPage and has no value slot to write.
        if (rows[i].heading) continue;
        if (rows[i].planRow) {
            panel.SetCaption(texts.captions[i].c_str());
            CImageSprite& sprite = chips_[static_cast<size_t>(chip)];
            const bool shown = texts.chipShown[static_cast<size_t>(chip)];
            if (CVexorSurface* s = sprite.OwnSurface(); s && shown) {
                // The tint is blended, so the former colour would show through if the chip were
                // not cleared first.
                s->Clear();
                DrawTinted(s, kChipImage, {0, 0, kChipSize, kChipSize}, texts.chipTint[static_cast<size_t>(chip)]);
                // Without the chip picture a plain square stands in. The tint's alpha is forced to
                // full for it: 0x40301810 becomes 0xFF301810, as the translucent value would be
                // faint on an empty surface.
                if (!FindWidgetImage(kChipImage, nullptr))
                    s->FillRect({0, 0, kChipSize, kChipSize}, texts.chipTint[static_cast<size_t>(chip)] | 0xFF000000u, 0);
                MarkSurfaceWritten(*s);
                sprite.Invalidate();
            }
            sprite.SetVisible(shown && sprite.OwnSurface());
            // The counter moves on for hidden chips too, which keeps chips_, chipShown and
            // chipTint on the same plan row.
            ++chip;
        }
        panel.SetValueText(texts.values[i].c_str());
    }
    if (caption_) {
        if (mode == 6 || mode == 9) caption_->SetValueText(texts.panelValue.c_str());
        else caption_->SetCaption(texts.panelCaption.c_str());
    }
    for (size_t i = 0; i < pageImages_.size(); ++i)
        pageImages_[i].SetVisible(texts.icons[i] && pageImages_[i].OwnSurface());
    // With the force option the fills may decide about the card: 1 shows it, 0 hides it, and a
    // negative value leaves it as it is.
    if (mode == kMapRunningPlans && in.option == 1 && texts.cardShown >= 0)
        planCard_.SetVisible(texts.cardShown == 1 && planCard_.OwnSurface());
}

// Option 7 shows the rows marked second, other options the rest. Under option 6 a row with second
// false compares false with false and is shown.
void CMiddleMapDialog::ShowCityPanels(int32_t optionIndex) {
    const auto rows = MapPageRows(MapPage::City);
    for (size_t i = 0; i < rows.size() && i < values_.size(); ++i) {
        if (i < 2) continue;  // "都市" and "勢力" stay
        values_[i]->SetVisible(rows[i].second == (optionIndex == 7));
    }
}

// ---- the legend -----------------------------------------------------------------------------

void CMiddleMapDialog::BuildLegend() {
    CVexorDialogView* client = Client();
    if (!client) return;
    std::vector<LegendRow> rows;
    std::string title;
    // Room for the title and four rows; modes with fewer rows lower it below.
    int32_t height = 152;
    VxPoint at{};
    const int32_t mode = setup_.mode;
    // Centres a legend of 152 on the line at 40 percent of the client's height, 76 being half of
    // it. A client 422 high gives 168 - 76 = 92, and the dialog's top added below makes that 171
    // in design coordinates.
    const int32_t legendY = static_cast<int32_t>(client->GetAbsoluteRect().h * 40 / 100) - 76;
    switch (mode) {
        case kMapDistricts: {
            title = std::string(SJ("軍団")) + SJ("凡例");
            const CForce* player = GetPlayerForce(db_);
            // Leaving here or by the default case happens before any surface is created, so these
            // cases have no legend at all.
            if (!player) return;
            int32_t count = 0;
            CDistrict* const* districts = player->GetDistricts(&count);
            // The limit of four matches the legend's height. It counts entries and not rows, so an
            // empty entry among the first four leaves a shorter legend.
            for (int32_t i = 0; i < count && i < 4; ++i) {
                if (!districts[i]) continue;
                const int32_t position = GetDistrictIndexInForce(db_, districts[i]->GetId());
                const char* name = districts[i]->GetViceroyName();
                // The name may be null, and a std::string must not be built from a null pointer.
                rows.push_back({name ? name : "", GetGroupTerritoryTint(position, 1), 1090, 1089});
            }
            at = {848, kMapDialogRect.y + legendY};
            break;
        }
        case kMapRelations:
            title = std::string(SJ("外交")) + SJ("凡例");
            rows = {{SJ("同盟"), GetRelationTint(0), 1090, 1089},
                    {SJ("停戦"), GetRelationTint(1), 1090, 1089},
                    {SJ("連合標的"), GetRelationTint(2), 1092, 1091},
                    {SJ("連合加盟"), GetRelationTint(3), 1088, 1087}};
            at = {848, kMapDialogRect.y + legendY};
            break;
        case kMapRunningPlans:
            title = std::string(SJ("効果")) + SJ("凡例");
            rows = {{SJ("良効果"), 0x401E2939u, 1090, 1089}, {SJ("悪効果"), 0x40301810u, 1090, 1089}};
            height = 92;
            at = {848, 343};
            break;
        case kMapPlanTarget:
            title = SJ("防策");
            rows = {{SJ("防策無"), 0x401E2939u, 1090, 1089}, {SJ("防策有"), 0x403F3900u, 1090, 1089}};
            height = 92;
            at = {854, 401};
            break;
        case kMapCityTechs:
            title = SJ("凡例");
            rows = {{SJ("獲得"), GetCityTechTint(0), 1090, 1089},
                    {SJ("未獲得"), GetCityTechTint(1), 1090, 1089},
                    {SJ("封印"), GetCityTechTint(2), 1090, 1089}};
            height = 128;
            at = {848, 200};
            break;
        default: return;
    }
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint base = client->GetAbsolutePosition();
    // `at` is in design coordinates in all the cases, so one conversion serves them. The title
    // panel below takes the client-relative part alone, because the client is its parent.
    const VxPoint pos{base.x + at.x - kMapDialogRect.x, base.y + at.y - kMapDialogRect.y};
    const int32_t priority = record_.priority + 32;
    // The legend's pieces stand in the map's image set, which the widget loads later.
    const ImageSetHold mapPictures(kMapPictureSet);
    if (!legendImage_.CreateSurface(a, pos, priority, {kLegendWidth, height}, client, true)) return;
    // Labels lie on a layer of their own above the picture and the title. If it cannot be created
    // the legend still appears without them; DrawText ignores the null surface.
    legendText_.CreateSurface(a, pos, priority + 2, {kLegendWidth, height}, client);
    CVexorSurface* image = legendImage_.OwnSurface();
    // This set is needed for the frame pieces alone and is released once they are drawn into the
    // legend's surface.
    LoadImageSet(70);
    BuildFramedSurface(kLegendFrameFirst, kLegendFrameLast, &image, {0, 0, kLegendWidth, height}, 9, a, 1);
    ReleaseImageSet(70);
    legendTitle_ = std::make_unique<CParamView2>();
    legendTitle_->Create(a, {at.x - kMapDialogRect.x, at.y - kMapDialogRect.y, kLegendWidth, 30}, kPageIdBase + 200,
                         priority + 1, ValuePanelLayout{0, kLegendWidth, 2, 0, 0, 0, kPanelThreeSlice}, client);
    legendTitle_->SetCaption(title.c_str());
    CVexorSurface* text = legendText_.OwnSurface();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows start at 36, under the 30 pixel title, and step by 30. The fourth begins at 126 and
        // its mark ends at 146, inside the 152 high frame; two rows end at 86, inside 92.
        const int32_t y = 36 + 30 * static_cast<int32_t>(i);
        DrawText(text, {51, y, 80, 20}, rows[i].label.c_str(), 0, 2);
        DrawTinted(image, rows[i].first, {21, y, 20, 20}, rows[i].colour);
        DrawTinted(image, rows[i].second, {21, y, 20, 20}, rows[i].colour);
        const bool last = i + 1 == rows.size();
        // A separator follows each row but the last. The district legend keeps its full height
        // with fewer than four rows, so there the last row gets one too: with two districts lines
        // follow rows 0 and 1, while a fourth row has none.
        if (!last || (mode == kMapDistricts && i < 3)) {
            // The builder takes the address of a surface pointer. It gets a copy, so `image` stays
            // the same for the next rows and for the final marking.
            CVexorSurface* held = image;
            BuildFramedSurface(kSeparatorFirst, kSeparatorLast, &held, {1, y + 20, 150, 10}, 3, a, 1);
        }
    }
    MarkSurfaceWritten(*image);
    if (text) MarkSurfaceWritten(*text);
    // Mode 7 builds its legend under either option but shows it with the force plans; other modes
    // show it at once.
    const bool shown = mode != kMapRunningPlans || optionIndex_ == 1;
    ShowLegend(shown);
}

void CMiddleMapDialog::FreeLegend() {
    legendImage_.ReleaseSurface();
    legendText_.ReleaseSurface();
    if (legendTitle_) legendTitle_->Release();
    legendTitle_.reset();
}

// Switches picture, labels and title together. The two sprites are shown only when they have a
// surface, so a call without a built legend shows nothing.
void CMiddleMapDialog::ShowLegend(bool on) {
    legendImage_.SetVisible(on && legendImage_.OwnSurface());
    legendText_.SetVisible(on && legendText_.OwnSurface());
    if (legendTitle_) legendTitle_->SetVisible(on);
}

// ---- the plan card --------------------------------------------------------------------------

void CMiddleMapDialog::CreatePlanCard() {
    CVexorDialogView* client = Client();
    if (!client) return;
    const int32_t mode = setup_.mode;
    // The card's height on the screen depends on the mode; its x of 845 does not. Both are design
    // coordinates.
    const int32_t y = mode == kMapOwnPlanArea ? 129 : mode == kMapRunningPlans ? 105 : 83;
    const VxPoint base = client->GetAbsolutePosition();
    planCard_.CreateSurface(DialogAllocator(), {base.x + 845 - kMapDialogRect.x, base.y + y - kMapDialogRect.y},
                            record_.priority + kMapDialogIconPriority, kPlanCardSize, client, true);
    // The card begins hidden with no plan noted, so the first RefreshPlanCard that finds a plan
    // draws it.
    planCard_.SetVisible(false);
    planCardId_ = -1;
}

// The plan on the card: in modes 6 and 9 the published one, in mode 7 the context's.
static int32_t CurrentPlanOf(CGameData& db, int32_t mode) {
    if (mode == kMapOwnPlanArea || mode == kMapPlanTarget) {
        const HisakuMapInfo* info = PublishedHisakuMapInfo();
        // The published plan id counts only if a plan is found for it; otherwise the answer is -1,
        // like the case of no published information.
        return info && MapInfoPlan(db, *info) ? info->plan : -1;
    }
    if (mode == kMapRunningPlans) {
        const ListContextHolder& h = GetListContextHolder();
        // The list context can hold other kinds of objects, so its id is read as a plan only under
        // the dialog's own context code, and it must name a valid record.
        return h.FocusKind() == kMapPlanContextCode && PlanRecord(db, h.FocusId()) ? h.FocusId() : -1;
    }
    return -1;
}

void CMiddleMapDialog::RefreshPlanCard() {
    CVexorSurface* s = planCard_.OwnSurface();
    if (!s) return;
    const int32_t plan = CurrentPlanOf(db_, setup_.mode);
    if (plan < 0) {
        planCard_.SetVisible(false);
        return;
    }
    // Drawing the card is skipped when it already holds this plan; planCardId_ remembers the last
    // one drawn.
    if (plan == planCardId_) return;
    planCardId_ = plan;
    s->Clear();
    // The frame first: its body is filled, and drawn over the card it would veil it.
    DrawWindowFrame(s, {0, 0, kPlanCardSize.x, kPlanCardSize.y});
    DrawHisakuCard(db_, plan, s, {0, 0, kPlanCardSize.x, kPlanCardSize.y});
    MarkSurfaceWritten(*s);
    planCard_.Invalidate();
    // In mode 7 the card belongs to the force plans, so under the plan list it is drawn but kept
    // hidden.
    planCard_.SetVisible(setup_.mode != kMapRunningPlans || optionIndex_ == 1);
}

void CMiddleMapDialog::ReleasePlanCard() {
    planCard_.ReleaseSurface();
    // The id goes with the surface: if it were kept, a new blank card would be taken for one that
    // already shows this plan.
    planCardId_ = -1;
}

// ---- the officer panel ----------------------------------------------------------------------

void CMiddleMapDialog::CreateOfficerPanel() {
    CVexorDialogView* client = Client();
    if (!client) return;
    const int32_t y = setup_.mode == kMapOwnPlanArea ? 368 : 317;
    const VxPoint base = client->GetAbsolutePosition();
    const VxPoint pos{base.x + 854 - kMapDialogRect.x, base.y + y - kMapDialogRect.y};
    zngl::IMemoryAllocator* a = DialogAllocator();
    if (!officerImage_.CreateSurface(a, pos, record_.priority + kMapDialogIconPriority, kOfficerPanelSize, client, true))
        return;
    officerText_.CreateSurface(a, pos, record_.priority + kMapDialogIconPriority + 1, kOfficerPanelSize, client);
    CVexorSurface* image = officerImage_.OwnSurface();
    CVexorSurface* text = officerText_.OwnSurface();
    const HisakuMapInfo* info = PublishedHisakuMapInfo();
    // The officer is the user named in the published information. Without information or without
    // such a person both layers are hidden and nothing is drawn.
    const CPerson* officer = info ? FindPerson(db_, info->user) : nullptr;
    if (!officer) {
        officerImage_.SetVisible(false);
        officerText_.SetVisible(false);
        return;
    }
    LoadImageSet(70);
    BuildFramedSurface(kLegendFrameFirst, kLegendFrameLast, &image, {0, 0, kOfficerPanelSize.x, kOfficerPanelSize.y}, 9, a,
                       1);
    ReleaseImageSet(70);
    // The frame of 54 x 66 at 7, 7 leaves a border of 3 round the 48 x 60 face at 10, 10.
    DrawWindowFrame(image, {7, 7, 54, 66});
    FacePicture face;
    // If the face cannot be loaded an opaque block of the same size fills the frame.
    if (LoadFacePicture(officer->Get(PersonField::face), 2, &face) && face.surface)
        DrawImage({10, 10, 48, 60}, face.rect, image, face.surface, 255,
                  BilinearWhenSizesDiffer({10, 10, 48, 60}, face.rect), BlitOp::Copy);
    else
        image->FillRect({10, 10, 48, 60}, 0xFF50463Cu, 0);
    if (text) {
        DrawText(text, {64, 15, 84, 20}, GetPersonNameText(officer), 0, 0);
        DrawText(text, {64, 45, 48, 20}, SJ("知力"), kOfficerCaptionStyle, 0);
        // The figure has a box of its own and alignment 1, apart from the caption to its left.
        DrawText(text, {114, 45, 30, 20}, GetPersonIntelligenceText(officer), 0, 1);
        MarkSurfaceWritten(*text);
    }
    MarkSurfaceWritten(*image);
    officerImage_.SetVisible(true);
    officerText_.SetVisible(text != nullptr);
}

void CMiddleMapDialog::ReleaseOfficerPanel() {
    officerImage_.ReleaseSurface();
    officerText_.ReleaseSurface();
}

// ---- the advisor ----------------------------------------------------------------------------

void CMiddleMapDialog::ShowAdvisorComment() {
    // Acts in the plan target mode alone, and only while plan information is published.
    const HisakuMapInfo* info = PublishedHisakuMapInfo();
    if (!info || setup_.mode != kMapPlanTarget) return;
    // The cities plan 8 cannot reach say why their buttons are off.
    if (mapBuilt_) {
        // The text is made once and shared by all blocked cities. Buttons exist only after the map
        // is built, and a city without one is passed over.
        const std::string blocked = RuleRequestText(db_, RuleRequest(10210));
        for (int32_t c = 0; c < kMiddleMapCities; ++c)
            if (info->blocked[static_cast<size_t>(c)])
                if (CVexorNarButton* b = map_.CityButton(c)) b->SetDisabledNarration(blocked.c_str());
    }
    // The advisor speaks whether or not the map is built; just the button narrations depend on it.
    ShowHisakuAdvisorComment(db_, *info);
}
