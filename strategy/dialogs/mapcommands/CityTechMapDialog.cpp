/*
 * Shows the valid city technologies as a list beside a regional map and has the map display
 * whichever technology is chosen. Installing the view hooks it to a list code; its Run goes
 * through ShowCityTechsOnMap, which gathers the 40 cities as map items, to RunCityTechMapDialog,
 * which runs the dialog modally. Open builds caption, buttons, map and list in turn, then chooses
 * the first line. List clicks come back through OnEvent to ChooseLine, which updates the map and
 * the list records. The renderer reads those records to draw each line, so their word layout is
 * shared between the two classes.
 */
#include "strategy/dialogs/mapcommands/CityTechMapDialog.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/CellTexts.h"
#include "lists/selection/ListViews.h"
#include "ui/details/DistrictDetails.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr int32_t kCaptionPlateSet = 74;
constexpr VxRect kListRect{69, 64, 136, 320};
constexpr VxRect kCaptionRect{48, 32, 168, 30};
constexpr VxRect kTechMapRect{217, 6, 656, 410};
constexpr int32_t kLineWidth = 120, kLineHeight = 32;
// The same code stands in kCodeViews of MiddleMapViews.cpp, so both installers register a view for
// it.
constexpr int32_t kCityTechList = 120;
constexpr int32_t kActionListView = 4;
constexpr VxRect kLinePlate{0, 0, 116, kLineHeight};

// The line plate at the line's origin.
void DrawLinePlate(CVexorSurface& s, CVexorSurface* plate) {
    // Without a plate the line keeps its cleared background and still gets its text. The plate is
    // copied unscaled and is 116 wide on a 120 wide line, so the last 4 pixels stay clear.
    if (plate) s.Blit(plate, kLinePlate, kLinePlate, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
}

}  // namespace

void CRenderCityTech::DrawEmptyLine(CImageSprite& sprite) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    DrawLinePlate(*s, RowSurface());
    MarkSurfaceWritten(*s);
}

// Word 1 of the record is the chosen flag that ChooseLine writes; hover and press come from the
// scroll view's own line state.
int32_t CRenderCityTech::LineStyle(const ScrollLineInfo& line) {
    DetailsRowState row;
    row.current = line.record.words[1] != 0;
    row.hovered = line.hovered;
    row.pressed = line.pressed;
    return DetailsRowTextStyle(row);
}

void CRenderCityTech::DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    // Word 0 is an index into techs_, not a technology number. An index out of range or a null
    // entry leaves the line blank, without even the plate, but the cleared surface must still be
    // marked as written.
    const int32_t index = line.record.words[0];
    const CCityTech* tech = index >= 0 && index < static_cast<int32_t>(techs_.size())
                                ? techs_[static_cast<size_t>(index)]
                                : nullptr;
    if (!tech) {
        MarkSurfaceWritten(*s);
        return;
    }
    DrawLinePlate(*s, RowSurface());
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(0);
    area.ApplyTextStyle(LineStyle(line));
    area.SetClipRect({10, 2, 106, kLineHeight - 2});
    area.DrawTextAt(0, 0, GetCityTechNameText(tech), 0);
    MarkSurfaceWritten(*s);
}

CCityTechMapDialog::CCityTechMapDialog(CGameData& db) : CMiddleMapDialog(db) {}

// Runs while the members still exist and virtual calls still reach this class.
// RunCityTechMapDialog has already called Destroy by then, so Destroy must tolerate a second call.
CCityTechMapDialog::~CCityTechMapDialog() { Destroy(); }

void CCityTechMapDialog::CreateCaption() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    // The two caption sprites are placed in absolute coordinates, so the client's position is
    // added to the rectangle. The text sprite has priority +4 and the plate +3, which keeps them
    // apart although they cover the same area.
    const VxPoint base = client->GetAbsolutePosition();
    const VxPoint at{base.x + kCaptionRect.x, base.y + kCaptionRect.y};
    if (plate_.CreateSurface(a, at, record_.priority + 3, {kCaptionRect.w, kCaptionRect.h}, client, true)) {
        CVexorSurface* s = plate_.OwnSurface();
        LoadImageSet(kCaptionPlateSet);
        // If the framed plate cannot be built, a plain fill takes its place, so the caption has a
        // background either way. The image set is needed only while building and is released
        // straight after.
        if (!BuildFramedSurface(753, 755, &s, {0, 0, kCaptionRect.w, kCaptionRect.h}, 3, a, 1))
            s->FillRect({0, 0, kCaptionRect.w, kCaptionRect.h}, 0xE0403020u, 0);
        ReleaseImageSet(kCaptionPlateSet);
        MarkSurfaceWritten(*s);
        plate_.AddToCurrentScreen();
    }
    if (caption_.CreateSurface(a, at, record_.priority + 4, {kCaptionRect.w, kCaptionRect.h}, client)) {
        SetSpriteLabelText(SpriteLabel{nullptr, 2, 7, 0}, &caption_, SJ("都市技術"));
        caption_.AddToCurrentScreen();
    }
}

void CCityTechMapDialog::CreateStandardButtons() {
    CVexorDialog::CreateStandardButtons();
    CVexorDialogView* client = Client();
    if (!client) return;
    AcquireImageSets6To9(1);
    const ListContextHolder& h = GetListContextHolder();
    // When the list context shows no close button, returnButton_ stays null;
    // DestroyStandardButtons and OnEvent both test for that.
    if (h.ShowsCloseButton()) {
        void* block = DialogAllocator()->Allocate(sizeof(CVexorNarButton));
        if (block) {
            // Built in place in memory from the dialog's allocator, so plain delete must not be
            // used on it; DestroyStandardButtons runs the destructor and frees the block itself.
            returnButton_ = new (block) CVexorNarButton();
            InitViewInParent(returnButton_, kMapReturnButtonId, record_.priority + 255, client, kMapReturnButtonRect);
            returnButton_->SetImages(GetButtonSkinImages(kMapReturnButtonSkin));
            returnButton_->SetVisible(true);
        }
    }
    AcquireImageSets6To9(0);
}

void CCityTechMapDialog::DestroyStandardButtons() {
    if (returnButton_) {
        // The order matters: the parent must let go of the button before it is released, destroyed
        // and freed. Clearing the pointer makes a repeated call harmless.
        if (CView* p = returnButton_->Parent()) p->RemoveChild(returnButton_);
        returnButton_->Release();
        zngl::IMemoryAllocator* a = DialogAllocator();
        returnButton_->~CVexorNarButton();
        a->Free(returnButton_);
        returnButton_ = nullptr;
    }
    CVexorDialog::DestroyStandardButtons();
}

void CCityTechMapDialog::SetupMap() {
    CVexorDialogView* client = Client();
    if (!client) return;
    // Only parent, rectangle and priority are replaced; mode, items and limits stay as they were
    // in setup_. The result is written back so that setup_ matches what the map received.
    MiddleMapSetup s = setup_;
    s.parent = client;
    s.rect = kTechMapRect;
    s.priority = record_.priority + 16;
    setup_ = s;
    map_.Setup(DialogAllocator(), s);
    map_.SetActive(true);
    // From here on OnEvent passes notifications to the map; before Setup has run it must not.
    mapBuilt_ = true;
}

void CCityTechMapDialog::BuildTechList() {
    techs_.clear();
    for (uint32_t t = 0; t < kCityTechLines; ++t) {
        const CCityTech* tech = db_.GetCityTechElement().GetCityTech(t);
        if (tech && tech->IsValid()) techs_.push_back(tech);
    }
    CVexorDialogView* client = Client();
    if (!client) return;
    renderer_ = std::make_unique<CRenderCityTech>(techs_);
    renderer_->Create(DialogAllocator(), {0, 0, kLineWidth, kLineHeight}, {0, 22, kLineWidth, kLineHeight});
    std::vector<ScrollLineRecord> records(techs_.size());
    // Word 0 ties the line to its techs_ entry. Word 1 starts at 0 for every line, so none is
    // marked until ChooseLine runs.
    for (size_t k = 0; k < records.size(); ++k) records[k].words = {static_cast<int32_t>(k), 0, 0, 0};
    ScrollViewSetup setup;
    setup.lineCount = static_cast<uint32_t>(techs_.size());
    setup.layout = {0, 22};
    setup.lineWidth = kLineWidth;
    setup.lineHeight = kLineHeight;
    setup.records = records.data();
    list_ = std::make_unique<CScrollView>();
    if (!list_->Create(DialogAllocator(), record_.clientId + 1, record_.priority + 1, renderer_.get(), client, kListRect,
                       setup, 0x8))
        list_.reset();
}

// An out-of-range line, such as a negative one, is ignored and the earlier choice stays.
void CCityTechMapDialog::ChooseLine(int32_t line) {
    if (line < 0 || line >= static_cast<int32_t>(techs_.size()) || line >= kCityTechLines) return;
    const CCityTech* tech = techs_[static_cast<size_t>(line)];
    if (!tech) return;
    // The map is given the first value of the technology's record, not the line number, or -1 if
    // there is no record.
    shown_ = tech->Record() ? tech->Record()[0] : -1;
    map_.ShowCityTechnology(shown_);
    if (list_) {
        for (size_t k = 0; k < techs_.size(); ++k)
            list_->SetLineRecord(static_cast<int32_t>(k), {{static_cast<int32_t>(k), static_cast<int32_t>(k) == line, 0, 0}});
        list_->Redraw(true);
    }
}

void CCityTechMapDialog::Open() {
    // A dialog that already exists is only opened again; building the parts twice would overwrite
    // returnButton_ and lose the first button.
    if (IsCreated()) {
        CVexorDialog::Open();
        return;
    }
    Create();
    // The dialog ignores show and hide requests from outside; its own creation shows it
    // (and its close hides it), so that it takes the pointer over its list and buttons.
    CVexorDialog::SetVisible(true);
    CreateCaption();
    CreateStandardButtons();
    SetupMap();
    BuildTechList();
    // Must follow SetupMap and BuildTechList, since choosing a line draws on the map and looks the
    // technology up in techs_.
    if (!techs_.empty()) ChooseLine(0);
    BuildLegend();
    CVexorDialog::Open();
}

void CCityTechMapDialog::Close() {
    FreeLegend();
    // The list was created with a raw pointer to the renderer, so it is detached and destroyed
    // first and the renderer after it.
    if (list_) {
        if (CView* p = list_->Parent()) p->RemoveChild(list_.get());
        list_->Release();
        list_.reset();
    }
    renderer_.reset();
    caption_.ReleaseSurface();
    plate_.ReleaseSurface();
    CVexorDialog::Close();
    CVexorDialog::SetVisible(false);
}

void CCityTechMapDialog::OnEvent(const ViewNotification& n) {
    // The map sees each notification first, whatever the dialog then does with it. The qualified
    // call bypasses any override of OnEvent.
    if (mapBuilt_) map_.CMiddleMap::OnEvent(n);
    if (n.Is(ViewNotify::Click)) {
        if (list_ && n.id == list_->Id()) {
            ChooseLine(list_->TakeClickedLine());
            CVexorDialog::OnEvent(n);
            // A click in the list only changes the technology shown, so it returns before
            // OnSelectionChanged.
            return;
        }
        if (returnButton_ && n.id == kMapReturnButtonId) {
            // Ends the modal run with -1, which ShowCityTechsOnMap hands on to its caller as -1,
            // and asks the list context for the list view action.
            ModalResult = -1;
            ModalAbort = 1;
            GetListContextHolder().RequestAction(kActionListView);
        }
        OnSelectionChanged();
    }
    CVexorDialog::OnEvent(n);
}

int32_t RunCityTechMapDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator,
                             zngl::IMemoryAllocator* spriteAllocator, const MiddleMapRequest& request) {
    if (!viewAllocator) viewAllocator = &zngl::SystemAllocator();
    if (!spriteAllocator) spriteAllocator = &zngl::SystemAllocator();
    CCityTechMapDialog dialog(db);
    DialogCreateRecord record;
    record.allocator = viewAllocator;
    record.reserved1 = spriteAllocator;
    record.id = 0;
    record.priority = request.setup.priority;
    record.width = kMapDialogRect.w;
    record.height = kMapDialogRect.h;
    record.clientId = kCommandDialogControlBase;
    // Requests from ShowCityTechsOnMap use kMapCityTechs and so take the current list code.
    record.screenId = request.setup.mode == kMapOwnPlanArea ? 12 : GetListContextHolder().CurrentCode();
    record.framePreference = 1;
    dialog.Setup(record);
    dialog.SetRequest(request);
    dialog.SetStyle(kDialogCancel);
    dialog.SetKinds(0, 1, 0);
    const int32_t result = dialog.DoModal(nullptr);
    dialog.Destroy();
    return result;
}

// Returns -1 when the dialog gives 0 or -1, otherwise the index of the first selected item below
// n, or n if there is none. With n = 5, a selection on item 7 alone is not looked at and 5 comes
// back.
int32_t ShowCityTechsOnMap(CGameData& db, int32_t n, int32_t minimum, int32_t maximum, int32_t autoDecide,
                           int32_t priority, zngl::IMemoryAllocator* viewAllocator,
                           zngl::IMemoryAllocator* spriteAllocator) {
    std::array<ListItem, 40> items{};
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity* city = db.GetCityElement().GetCity(c);
        // Invalid cities keep their slot with a null record, so an item's index remains the city
        // number.
        items[c].record = city && city->IsValid() ? city : nullptr;
        items[c].enabled = 1;
        items[c].selected = 0;
    }
    MiddleMapRequest request = DefaultMiddleMapRequest();
    request.setup.priority = priority;
    request.setup.mode = kMapCityTechs;
    request.setup.items = items;
    request.setup.itemCount = 40;
    request.setup.minimum = minimum;
    request.setup.maximum = maximum;
    request.setup.autoDecide = autoDecide;
    request.setup.originCity = 0;
    request.db = &db;
    const int32_t result = RunCityTechMapDialog(db, viewAllocator, spriteAllocator, request);
    if (result == 0 || result == -1) return -1;
    for (int32_t i = 0; i < n && i < 40; ++i)
        if (items[static_cast<size_t>(i)].selected) return i;
    return n;
}

namespace {

class CCityTechMapView final : public IListMapView {
public:
    int32_t Run(const ListMapViewArgs& args) override {
        // Single choice demands exactly one item; otherwise the range runs from none to the number
        // of rows. The priority is a constant here, unlike in CMiddleMapListView, which derives it
        // from the arguments.
        const bool single = args.selectionMode == 0;
        return ShowCityTechsOnMap(GetGameData(), static_cast<int32_t>(args.rows.size()), single ? 1 : 0,
                                  single ? 1 : static_cast<int32_t>(args.rows.size()),
                                  args.displayKind == 1 ? 1 : args.displayKind == 0 ? 0 : 3, kMapDialogInfoPriority,
                                  args.viewAllocator, args.listAllocator);
    }
};
CCityTechMapView g_view;
IListMapView* g_previous = nullptr;

}  // namespace

// Keeps the view it displaces so that removal can restore it. It belongs after
// InstallMiddleMapViews, which registers the same code, and its removal before
// RemoveMiddleMapViews, or the city view would be put back after being cleared.
void InstallCityTechMapView() { g_previous = RegisterCommandMapView(kCityTechList, &g_view); }
void RemoveCityTechMapView() {
    RegisterCommandMapView(kCityTechList, g_previous);
    g_previous = nullptr;
}
