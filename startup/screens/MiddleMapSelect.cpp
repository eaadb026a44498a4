/*
 * Lets the player pick a row of a list on the regional map and writes the answer back as flags on
 * the rows. RunMapSelection files the rows by record id into a fixed slot array, runs the modal
 * dialog over a copy of it and carries the flags back to the rows. A choice on the map accepts the
 * dialog at once, and a separate accepted flag tells a cancel from an accept that selected
 * nothing. The list selection reaches this through a view object, which has to be installed
 * beforehand.
 */
#include "startup/screens/MiddleMapSelect.h"

#include "data/Object.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "lists/selection/ListViews.h"
#include "startup/screens/Layout.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"

namespace {
constexpr int32_t kRegionSets[] = {83, 46, 88};
// Keeps the missing map to one log line however often a selection asks for it.
bool g_noMapLogged = false;

const char* MessageText(int32_t id) {
    MessageRequest request(id);
    return GetMessageText(request);
}
}  // namespace

// Masking the first byte gives 0 to 127, for example 0x85 becomes 5, so callers must still check
// the id against kMiddleMapItems before using it as an index.
int32_t ListItemRecordId(const ListItem& item) {
    if (!item.record) return -1;
    const uint8_t* r = static_cast<const CObject*>(item.record)->Record();
    return r ? static_cast<int32_t>(r[0] & 0x7F) : -1;
}

CVexOpeningMiddleMapSelectDialog::CVexOpeningMiddleMapSelectDialog() {
    SetHelpTopic(kRegionHelpTopic);
    for (ListItem& i : items_) i = ListItem{nullptr, 0, 0};
}

CVexOpeningMiddleMapSelectDialog::~CVexOpeningMiddleMapSelectDialog() {
    // Open builds the map, the panel and the buttons, so a dialog that is still open goes through
    // Close before its members are destroyed.
    if (IsOpen()) Close();
    if (map_) map_->Release();
}

void CVexOpeningMiddleMapSelectDialog::SetItems(std::span<const ListItem, kMiddleMapItems> items) {
    for (int i = 0; i < kMiddleMapItems; ++i) items_[static_cast<size_t>(i)] = items[static_cast<size_t>(i)];
}

int32_t CVexOpeningMiddleMapSelectDialog::FindSelectedItem() const {
    for (int i = 0; i < kMiddleMapItems; ++i) {
        const ListItem& item = items_[static_cast<size_t>(i)];
        if (item.record && item.enabled && item.selected) return i;
    }
    return -1;
}

// Does nothing when the first standard button was not created. Otherwise the button is greyed
// while no valid slot is selected, and its narration then tells the player why.
void CVexOpeningMiddleMapSelectDialog::UpdateAcceptButton() {
    CVexorNarButton* b = StandardButton(kFirst);
    if (!b) return;
    const bool ok = FindSelectedItem() >= 0;
    b->SetEnabled(ok);
    b->SetNarrations("", ok ? "" : MessageText(kRegionNoChoiceMessage));
}

void CVexOpeningMiddleMapSelectDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    // The image sets are held before any view is created and, in Close, let go only after the base
    // has closed.
    sets_.Hold(kRegionSets);
    Create();
    CreateStandardButtons();
    UpdateAcceptButton();
    CStartupBaseView* client = Client();
    const VxPoint d = DisplaySize();
    if (client) {
        const VxRect c = client->Rect();
        // The panel is a child of the client but has to cover the whole display, so the client's
        // origin is taken off: with a client at (100, 50) the panel starts at (-100, -50).
        panelBuilt_ = panel_.Init(DialogAllocator(), record_.clientId + 1, record_.priority + 1, client,
                                  {-c.x, -c.y, d.x, d.y});
        map_ = CreateMiddleMap();
        if (map_) {
            const VxRect frame = GetDesignFrame();
            const VxRect r = SelectDesignRect(kRegionMapRect, false);
            // The design frame's origin plus the design position gives a display position, and
            // taking off the client's origin makes it relative to the client. With a frame at x
            // 40, a map at x 200 and a client at x 40, the map lands at x 200.
            const VxRect at{frame.x + r.x - c.x, frame.y + r.y - c.y, r.w, r.h};
            // The map is given items_, the same array FindSelectedItem and Items read the answer
            // from. If Init fails the map is dropped and the dialog runs on without it, which is
            // why the other methods test map_.
            if (!map_->Init(DialogAllocator(), at, record_.priority + kRegionMapPriority, client, items_, kMiddleMapItems)) {
                map_->Release();
                map_.reset();
            }
        }
    }
    SetTitleImage(kRegionTitleIndex);
    fade_.Setup(kRegionFadeMs, 255, 0);
    // Both start transparent before the base opens the window, so neither shows at full strength
    // ahead of the first fade step in OnFrame.
    if (map_) map_->SetAlpha(0);
    if (panelBuilt_) panel_.SetAlpha(0);
    fade_.Start();
    CStartupBaseDialog::Open();
    if (map_) map_->AttachSprites();
}

void CVexOpeningMiddleMapSelectDialog::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    sets_.Release();
}

// Undoes what Open created, so that a later Open can build the buttons, the map and the panel
// anew.
bool CVexOpeningMiddleMapSelectDialog::DetachSprites() {
    DestroyStandardButtons();
    if (map_) {
        map_->Release();
        map_.reset();
    }
    if (panelBuilt_) {
        panel_.DetachSprites();
        panel_.Release();
        panelBuilt_ = false;
    }
    return CStartupBaseDialog::DetachSprites();
}

void CVexOpeningMiddleMapSelectDialog::OnFrame(uint32_t elapsedMs) {
    if (fade_.IsRunning()) {
        fade_.Update();
        // Clamped before the cast, since a value of 260 would otherwise wrap to an alpha of 4.
        const uint8_t a = static_cast<uint8_t>(std::clamp(fade_.Value(), 0, 255));
        if (map_) map_->SetAlpha(a);
        if (panelBuilt_) panel_.SetAlpha(a);
    }
    CStartupBaseDialog::OnFrame(elapsedMs);
}

void CVexOpeningMiddleMapSelectDialog::CheckChosen() {
    if (map_ && map_->ChosenId() != -1) {
        UpdateAcceptButton();
        OnAccept();
    }
}

// The hovered city wins over the chosen one, and -1 goes to the panel when there is neither.
// lastShown_ keeps the panel from being set again on each event while the city stays the same.
void CVexOpeningMiddleMapSelectDialog::ShowHoveredCity() {
    if (!map_ || !panelBuilt_) return;
    int32_t city = map_->HoveredCity();
    if (city == -1) city = map_->ChosenCity();
    if (city != lastShown_) {
        lastShown_ = city;
        panel_.ShowCity(city);
    }
}

void CVexOpeningMiddleMapSelectDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    const bool click = n.Is(ViewNotify::Click);
    // A choice the map already holds is accepted before this click reaches the map.
    if (click) CheckChosen();
    if (map_) map_->HandleNotification(n);
    ShowHoveredCity();
    CStartupBaseDialog::OnEvent(n);
    // Checked again because the map may have taken its choice from this very click.
    if (click) CheckChosen();
}

void CVexOpeningMiddleMapSelectDialog::OnAccept() {
    GetListContextHolder().RequestAction(0);
    // Set before the base ends the dialog, as Run can turn the result into 0 and the flag is then
    // the one sign that the player accepted.
    accepted_ = true;
    CStartupBaseDialog::OnAccept();
}

int32_t CVexOpeningMiddleMapSelectDialog::Run() {
    int32_t r = DoModal(nullptr);
    if (r != 0 && FindSelectedItem() < 0) r = 0;
    return r;
}

int32_t RunMiddleMapSelectDialog(zngl::IMemoryAllocator* allocator, std::span<ListItem, kMiddleMapItems> slots,
                                 bool* accepted) {
    const VxPoint d = DisplaySize();
    CVexOpeningMiddleMapSelectDialog dialog;
    DialogCreateRecord record;
    record.allocator = allocator;
    record.reserved1 = allocator;
    record.priority = 0x10000;
    record.width = d.x;
    record.height = d.y;
    record.clientId = 4096;
    record.screenId = -1;
    dialog.SetUp(record);
    // Without the first button a choice on the map is the way to accept, and the second button
    // leaves the dialog.
    dialog.SetButtonFlags((dialog.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
    dialog.SetItems(slots);
    const int32_t r = dialog.Run();
    // Copied back even after a cancel, so the caller has to look at the result and at accepted
    // before using the slots.
    for (int i = 0; i < kMiddleMapItems; ++i) slots[static_cast<size_t>(i)] = dialog.Items()[static_cast<size_t>(i)];
    if (accepted) *accepted = dialog.WasAccepted();
    return r;
}

int32_t RunMapSelection(zngl::IMemoryAllocator* allocator, ListItem* items, int32_t count) {
    // Tested before the count, so a null allocator gives -1 even for an empty list.
    if (!allocator) return -1;
    if (count <= 0 || !items) return 0;
    if (!GetMiddleMapFactory()) {
        if (!g_noMapLogged) {
            g_noMapLogged = true;
            GetErrLog().Write("the map form of the list selection has no regional map yet; the selection stays a list\n");
        }
        return -1;
    }
    std::array<ListItem, kMiddleMapItems> slots{};
    for (ListItem& s : slots) s = ListItem{nullptr, 0, 0};
    int32_t used = 0;
    // The first row without a record ends the list: if the fourth of five rows has none, used is 3
    // and the last two rows are neither shown nor changed.
    for (; used < count && items[used].record; ++used) {
        const int32_t id = ListItemRecordId(items[used]);
        if (id < 0 || id >= kMiddleMapItems) continue;  // no slot for it: it stays as it is
        ListItem& slot = slots[static_cast<size_t>(id)];
        if (slot.record) continue;  // a second item of one record shares the first one's slot
        slot = items[used];
    }
    bool accepted = false;
    const int32_t r = RunMiddleMapSelectDialog(allocator, slots, &accepted);
    // A result of 0 alone is ambiguous. Without an accept it is a cancel and the rows keep their
    // flags; with one, the flags are written back and the answer may be count.
    if (r == 0 && !accepted) return -1;
    int32_t first = -1;
    for (int32_t i = 0; i < used; ++i) {
        const int32_t id = ListItemRecordId(items[i]);
        if (id < 0 || id >= kMiddleMapItems) continue;
        const ListItem& slot = slots[static_cast<size_t>(id)];
        // Rows that share a record get the same flags, so choosing record 7 selects both of its
        // rows and the earlier one is returned. For rows with records 12, 5 and 30, choosing 30
        // gives 2.
        items[i].enabled = slot.enabled;
        items[i].selected = slot.selected;
        if (first < 0 && items[i].selected) first = i;
    }
    return first >= 0 ? first : count;
}

namespace {
// The list selection's start-up map view: the region dialog over the level's rows. Its back
// button returns to the list window; a choice on the map accepts the selection.
class CStartupMapListView final : public IListMapView {
public:
    int32_t Run(const ListMapViewArgs& args) override {
        zngl::IMemoryAllocator* allocator = args.viewAllocator ? args.viewAllocator : &zngl::GetDefaultAllocator();
        const int32_t r = RunStartupMapChoice(allocator, args.rows.data(), static_cast<int32_t>(args.rows.size()));
        // Any negative result, a missing regional map included, asks for the list window with 4.
        // This request comes after the one OnAccept makes during the dialog.
        const int32_t action = r < 0 ? 4 : 0;
        GetListContextHolder().RequestAction(action);
        return r;
    }
};
CStartupMapListView g_startupMapView;
// Meaningful only while the installed flag is set; null can also mean that no view was registered
// before.
IListMapView* g_previousStartupMapView = nullptr;
bool g_startupMapViewInstalled = false;
}  // namespace

int32_t RunStartupMapChoice(zngl::IMemoryAllocator* allocator, ListItem* items, int32_t count) {
    return RunMapSelection(allocator, items, count);
}

void InstallStartupMapView() {
    // A second install would record this view as its own predecessor, and removing it would then
    // leave it registered.
    if (g_startupMapViewInstalled) return;
    g_previousStartupMapView = RegisterStartupMapView(&g_startupMapView);
    g_startupMapViewInstalled = true;
}

void RemoveStartupMapView() {
    if (!g_startupMapViewInstalled) return;
    // Registering returns the view it replaces, so the old view goes in first to learn which one
    // was current.
    IListMapView* current = RegisterStartupMapView(g_previousStartupMapView);
    if (current != &g_startupMapView) RegisterStartupMapView(current);  // someone else's stays
    g_previousStartupMapView = nullptr;
    g_startupMapViewInstalled = false;
}
