/*
 * Runs the organisation command as a modal map dialog and applies the regrouping only once the
 * dialog is gone. One OrganisationRecord, filled in Setup, is the state shared by the group row,
 * the map and the decide button. Setup must come before Open, because Open hands that record to
 * the map by address and the buttons take their districts from it. Each click is handled by the
 * base class first, then may change the group being filled, and ends by refreshing the row, the
 * map and the decide button from the record. The runner copies the record out before it destroys
 * the dialog.
 */
#include "strategy/dialogs/mapcommands/HenseiCmdDialog.h"

#include <cstring>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "ui/MessageService.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

constexpr VxRect kGroupRowRect{101, 10, 490, 36};
// Four buttons of 120 after a 5 pixel margin end at 5 + 4 * 120 = 485, inside the row's width of
// 490.
constexpr int32_t kGroupButtonWidth = 120;
constexpr int32_t kGroupRowPriorityStep = 17;
constexpr std::array<int32_t, 4> kGroupSkins{374, 386, 386, 398};
constexpr int32_t kOrganisationHelpTopic = 480;
constexpr int32_t kOrganisationScreen = 48;

// The six skin ids follow one another from the group's base: group 0 gets 374 to 379. The group
// must be 0 to 3, as nothing checks the index here.
std::array<int32_t, 6> Skin(int32_t group) {
    const int32_t s = kGroupSkins[static_cast<size_t>(group)];
    return {s, s + 1, s + 2, s + 3, s + 4, s + 5};
}

}  // namespace

CHenseiCmdDialog::CHenseiCmdDialog(CGameData& db) : CMiddleMapDialog(db) {
    groupsRecord_ = OrganisationRecord{};
}

// Destroy is called while the object is still of this class, so virtual teardown calls reach the
// overrides here. From a base destructor they would not, and the group buttons would be left
// behind.
CHenseiCmdDialog::~CHenseiCmdDialog() { Destroy(); }

void CHenseiCmdDialog::Setup(const DialogCreateRecord& record, int32_t city) {
    CVexorDialog::Setup(record);
    focusCity_ = city;
    FillOrganisationRecord(db_, city, groupsRecord_);
}

// Gives null for a number outside 0 to 3 and for a button that was not built, so a caller may pass
// an unchecked event id but must test the result.
CVexorStrButton* CHenseiCmdDialog::GroupButton(int32_t g) const {
    return g >= 0 && g < 4 ? groupButtons_[static_cast<size_t>(g)] : nullptr;
}

// Only the first opening sets the dialog up; a later one goes straight to the base class. The mode
// must be set before the base Open, since the request arrives with the plain city mode.
void CHenseiCmdDialog::Open() {
    if (IsCreated()) {
        CMiddleMapDialog::Open();
        return;
    }
    setup_.mode = kMapOrganisation;
    map_.SetOrganisationRecord(&groupsRecord_);
    CMiddleMapDialog::Open();
    // The decide button starts disabled, as the record has no changes yet, and its narration gives
    // the reason. UpdateDecideButton enables it after a click that leaves changes.
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        decide->SetDisabledNarration(RuleRequestText(db_, RuleRequest(kHenseiUnchanged)).c_str());
        decide->SetEnabled(false);
        map_.RefreshOrganisation();
    }
}

void CHenseiCmdDialog::CreateStandardButtons() {
    CVexorDialogView* client = Client();
    if (client) {
        zngl::IMemoryAllocator* a = DialogAllocator();
        // Above the map widget's own view, which spans the client's left part and would
        // take the clicks meant for the row.
        const int32_t priority = record_.priority + kGroupRowPriorityStep;
        groupsBuilt_ = groups_.Init(4, a, priority, kGroupRowRect, client);
        // The image sets are taken even when the row could not be built; setsHeld_ makes sure that
        // they are given back exactly once.
        AcquireImageSets10To21(1);
        setsHeld_ = true;
        for (int32_t g = 0; g < 4 && groupsBuilt_; ++g) {
            // The button is built by placement new in the dialog allocator's memory, so it must be
            // ended by an explicit destructor call and Free, never by delete. If an allocation
            // fails, the remaining slots stay null and the dialog goes on with fewer buttons.
            void* block = a->Allocate(sizeof(CVexorStrButton));
            if (!block) break;
            auto* b = new (block) CVexorStrButton();
            b->Create(&groups_, kHenseiGroupButtonBase + g, record_.priority + 255,
                      {5 + kGroupButtonWidth * g, 0, kGroupButtonWidth, kGroupRowRect.h}, a);
            b->SetSkin(Skin(g), 2);
            const CDistrict* d = FindDistrict(db_, groupsRecord_.district[static_cast<size_t>(g)]);
            if (d) {
                const char* name = d->GetViceroyName();
                const std::string caption = std::string(" ") + (name ? name : "");
                b->SetText(caption.c_str(), nullptr, 2);
                b->SetEnabled(true);
                // The group's colour square left of the name.
                const int32_t x = ((kGroupButtonWidth - 10 * static_cast<int32_t>(std::strlen(name ? name : ""))) / 2) - 12;
                // The square is painted into each state's surface. A name of four bytes puts it at
                // x = (120 - 40) / 2 - 12 = 28, counting 10 pixels a byte; states 2 and 3 draw it
                // at 30, 13 instead of 28, 12.
                for (int n = 0; n < kButtonStates; ++n) {
                    CVexorSurface* s = b->GetStateSurface(n);
                    if (!s) continue;
                    const VxPoint off = n == 2 || n == 3 ? VxPoint{2, 1} : VxPoint{0, 0};
                    s->FillRect({x + off.x, 12 + off.y, 12, 12}, kHenseiGroupColours[static_cast<size_t>(g)], 0);
                    MarkSurfaceWritten(*s);
                }
            } else {
                b->SetText("", nullptr, 2);
                b->SetEnabled(false);
            }
            groups_.AddButton(b);
            groupButtons_[static_cast<size_t>(g)] = b;
        }
        // The lead group starts as the one being filled, so its button and currentGroup have to
        // agree from the beginning.
        if (CVexorStrButton* lead = GroupButton(groupsRecord_.leadGroup)) groups_.SelectButton(lead, false);
        groupsRecord_.currentGroup = groupsRecord_.leadGroup;
    }
    CMiddleMapDialog::CreateStandardButtons();
}

// Undoes CreateStandardButtons and may run more than once: cleared pointers and flags make a
// second pass skip what is already gone. The buttons leave the group and their parent before their
// memory is freed, so neither keeps a dangling pointer.
void CHenseiCmdDialog::DestroyStandardButtons() {
    for (CVexorStrButton*& b : groupButtons_) {
        if (!b) continue;
        groups_.RemoveButton(b);
        if (CView* p = b->Parent()) p->RemoveChild(b);
        b->Release();
        zngl::IMemoryAllocator* a = DialogAllocator();
        b->~CVexorStrButton();
        a->Free(b);
        b = nullptr;
    }
    if (groupsBuilt_) {
        if (CView* p = groups_.Parent()) p->RemoveChild(&groups_);
        groups_.Release();
        groupsBuilt_ = false;
    }
    if (setsHeld_) {
        AcquireImageSets10To21(0);
        setsHeld_ = false;
    }
    CMiddleMapDialog::DestroyStandardButtons();
}

void CHenseiCmdDialog::RefreshGroupButtons() {
    for (int32_t g = 0; g < 4; ++g) {
        CVexorStrButton* b = GroupButton(g);
        if (!b || groupsRecord_.district[static_cast<size_t>(g)] != -1) continue;
        b->SetEnabled(false);
        b->SetSkin(Skin(g), 2);
        b->SetText(" ", nullptr, 2);
    }
}

void CHenseiCmdDialog::OnSelectionChanged() {
    RefreshGroupButtons();
    map_.RefreshOrganisation();
}

// Copies the items' flags into plain arrays for the group rule and writes back only the selection,
// so the enabled flags stay as the runner set them.
void CHenseiCmdDialog::SelectGroup(int32_t group) {
    std::array<int32_t, 40> enabled{}, selected{};
    const std::span<ListItem> items = map_.Items();
    for (size_t c = 0; c < 40 && c < items.size(); ++c) {
        enabled[c] = items[c].enabled;
        selected[c] = items[c].selected;
    }
    SelectOrganisationGroup(groupsRecord_, group, enabled, selected);
    for (size_t c = 0; c < 40 && c < items.size(); ++c) items[c].selected = selected[c];
    map_.RefreshOrganisation();
}

void CHenseiCmdDialog::UpdateDecideButton() {
    if (CVexorNarButton* decide = StandardButton(kDecide)) decide->SetEnabled(OrganisationHasChanges(groupsRecord_));
}

void CHenseiCmdDialog::OnEvent(const ViewNotification& n) {
    CMiddleMapDialog::OnEvent(n);
    // A result other than 0 means that the base class has already ended the dialog with this
    // event, so nothing more is refreshed.
    if (result_ != 0) return;
    if (n.Is(ViewNotify::MouseMove)) {
        const int32_t hovered = map_.HoveredCity();
        // Mouse moves come in streams; the page is refreshed only when the hovered city differs
        // from the last one.
        if (hovered != lastHovered_) {
            RefreshPage(hovered);
            lastHovered_ = hovered;
        }
        return;
    }
    if (!n.Is(ViewNotify::Click)) return;
    // The map widget's own view shares its id with the second group button: a group click
    // is one on the button itself.
    const int32_t g = n.id - kHenseiGroupButtonBase;
    CVexorStrButton* button = GroupButton(g);
    const bool onButton = button && RectHoldsPixel(button->GetAbsoluteRect(), n.pos);
    if (onButton && g != groupsRecord_.currentGroup && button->IsEnabled()) {
        SelectGroup(g);
        map_.RefreshOrganisation();
    }
    // Runs after every click, not just one on a group button, because a click on the map may have
    // changed the record.
    OnSelectionChanged();
    UpdateDecideButton();
}

void CHenseiCmdDialog::OnDecide() { CVexorDialog::OnDecide(); }

void CHenseiCmdDialog::OnCancel() {
    // Without changes there is no question. Answering no returns before the base call, so the
    // dialog stays open with the record intact.
    if (OrganisationHasChanges(groupsRecord_) &&
        AskYesNo(RuleRequestText(db_, RuleRequest(kHenseiConfirmCancel)).c_str()) == 0)
        return;
    CVexorDialog::OnCancel();
}

void RunHenseiCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                        int32_t city) {
    if (!viewAllocator) viewAllocator = &zngl::SystemAllocator();
    if (!spriteAllocator) spriteAllocator = viewAllocator;
    if (!FindCity(db, city)) return;
    for (int32_t c = 0; c < 40; ++c)
        if (!db.GetCityElement().GetCity(static_cast<uint32_t>(c))) return;
    const int32_t force = NegotiationQuery::CityForce(db, city);
    CHenseiCmdDialog dialog(db);
    std::array<ListItem, 40> items{};
    for (int32_t c = 0; c < 40; ++c) {
        ListItem& item = items[static_cast<size_t>(c)];
        item.record = db.GetCityElement().GetCity(static_cast<uint32_t>(c));
        item.selected = 0;
        item.enabled = force >= 0 && NegotiationQuery::CityForce(db, c) == force ? 1 : 0;
    }
    DialogCreateRecord record;
    record.allocator = viewAllocator;
    record.reserved1 = spriteAllocator;
    record.id = 0x20000;
    record.priority = kCommandDialogPriority;
    record.width = kMapDialogRect.w;
    record.height = kMapDialogRect.h;
    record.clientId = kCommandDialogControlBase;
    record.screenId = kOrganisationScreen;
    dialog.Setup(record, city);
    MiddleMapRequest request = DefaultMiddleMapRequest();
    request.setup.priority = kMapDialogOrganisePriority;
    request.setup.mode = kMapCities;  // the dialog turns it into the organisation mode
    request.setup.items = items;
    request.setup.itemCount = 40;
    request.setup.minimum = 0;
    request.setup.maximum = 0;
    request.setup.autoDecide = 1;
    request.setup.originCity = 0;
    request.db = &db;
    // The request refers to the local items array, which therefore has to outlive DoModal.
    dialog.SetRequest(request);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    dialog.SetHelpTopic(kOrganisationHelpTopic);
    const int32_t result = dialog.DoModal(nullptr);
    const OrganisationRecord decision = dialog.GetDecision();
    dialog.Destroy();
    if (result != 0) ApplyOrganisation(db, decision);
}
