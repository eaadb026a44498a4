/*
 * Shows a full-display row of large buttons as a modal dialog and loops between that menu and the
 * work its entries stand for. Opening takes the image sets, builds the buttons with their plates
 * and starts a fade-in that OnFrame carries on. A click does not answer at once: OnEvent stores
 * the entry in pressed_ and starts the fade-out, and OnFrame turns pressed_ into chosen_ and
 * accepts once that fade has ended. The layout is held by reference, so it must outlive the
 * dialog.
 */
#include "startup/flow/ButtonMenu.h"

#include <algorithm>

#include "frame/MessagePump.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/ButtonSkin.h"
#include "startup/screens/Layout.h"
#include "ui/widgets/Windows.h"

namespace {
// A display below this height takes the short step.
constexpr int32_t kTallDisplayRows = 1000;
// The entry buttons stand over the frame, the plates just under them.
constexpr int32_t kButtonPriority = 2;
constexpr int32_t kPlatePriority = 1;
}  // namespace

// Centred takes only y from the design corner and works out x so that the row leaves equal
// margins. Three entries with a step of 200 on a display 1280 wide start at (1280 - 400 - 164) / 2
// = 358; the last one ends at 922, again 358 from the edge.
VxPoint MenuButtonCorner(const ButtonMenuLayout& layout, int i, VxPoint display) {
    const VxRect frame = GetDesignFrame(display);
    const int level = DesignLevelOf(frame);
    const VxRect first = SelectDesignRect(&layout.first.r1920, &layout.first.r1600, &layout.first.r1280, nullptr, true, frame);
    const int32_t n = static_cast<int32_t>(layout.entries.size());
    switch (layout.row) {
        case MenuRow::DesignSteps:
            return {first.x + i * layout.steps[static_cast<size_t>(level)], first.y};
        case MenuRow::DesignTallStep: {
            const int32_t step = display.y < kTallDisplayRows ? layout.shortStep : layout.tallStep;
            return {first.x + i * step, first.y};
        }
        case MenuRow::Centred:
        default: {
            const int32_t step = display.y < kTallDisplayRows ? layout.shortStep : layout.tallStep;
            const int32_t x0 = (display.x - step * (n - 1) - kMenuButtonSize.x) / 2;
            return {x0 + i * step, first.y};
        }
    }
}

// The button arrays are fixed in size, so entries past the fifth are left out. The first entry's
// caption decides between text and image buttons for the whole menu, so a layout must not mix the
// two kinds.
CStartupButtonMenuDialog::CStartupButtonMenuDialog(const ButtonMenuLayout& layout) : layout_(layout) {
    SetHelpTopic(layout.helpTopic);
    SetButtonFlags(layout.buttonFlags);
    chosen_ = layout.noChoice;
    count_ = std::min<int>(kMenuButtonsMax, static_cast<int>(layout.entries.size()));
    textButtons_ = count_ > 0 && layout.entries[0].caption != nullptr;
}

CStartupButtonMenuDialog::~CStartupButtonMenuDialog() {
    if (IsOpen()) Close();
    FreeButtons();
}

CVexorButton& CStartupButtonMenuDialog::Button(int i) {
    if (textButtons_) return texts_[static_cast<size_t>(i)];
    return images_[static_cast<size_t>(i)];
}

void CStartupButtonMenuDialog::BuildButtons() {
    if (built_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint display = DisplaySize();
    const int32_t priority = record_.priority + kStartupButtonPriority + kButtonPriority;
    for (int i = 0; i < count_; ++i) {
        const ButtonMenuEntry& e = layout_.entries[static_cast<size_t>(i)];
        const VxPoint at = MenuButtonCorner(layout_, i, display);
        const VxRect rect{at.x, at.y, kMenuButtonSize.x, kMenuButtonSize.y};
        // IndexOfId takes this sum apart again, so the two must change together.
        const int32_t id = record_.clientId + layout_.idOffset + i;
        CImageSprite& plate = plates_[static_cast<size_t>(i)];
        if (plate.CreateSurface(a, at, priority - kButtonPriority + kPlatePriority, kMenuButtonSize, this, true))
            DrawStartupImage(plate.OwnSurface(), kMenuPlateImage, {0, 0, kMenuButtonSize.x, kMenuButtonSize.y});
        plate.AddToCurrentScreen();
        if (textButtons_) {
            CVexorStrNarButton& b = texts_[static_cast<size_t>(i)];
            b.Create(this, id, priority, rect, a);
            b.SetTextStyles(kMenuTextStyles);
            b.SetSkin(GetButtonSkinImages(kMenuTextSkin), 0);
            b.SetText(e.caption);
        } else {
            CVexorNarButton& b = images_[static_cast<size_t>(i)];
            b.SetAllocator(a);
            InitViewInParent(&b, id, priority, this, rect);
            b.SetImages(GetButtonSkinImages(e.skin));
        }
        CVexorButton& b = Button(i);
        b.SetFlags(kViewAlphaHitTest, true);
        const bool on = !layout_.enabled || layout_.enabled(e.entry);
        b.SetEnabled(on);
        if (!on && layout_.disabledNarration) {
            const char* why = layout_.disabledNarration(e.entry);
            if (textButtons_) texts_[static_cast<size_t>(i)].SetNarrations("", why ? why : "");
            else images_[static_cast<size_t>(i)].SetNarrations("", why ? why : "");
        }
    }
    built_ = true;
}

// Clears built_ first, so that a second call, from DetachSprites or the destructor, does nothing.
// Each button leaves the screen and the child list before it is released.
void CStartupButtonMenuDialog::FreeButtons() {
    if (!built_) return;
    built_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (int i = 0; i < count_; ++i) {
        CVexorButton& b = Button(i);
        b.DetachSprites();
        RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
        plates_[static_cast<size_t>(i)].ReleaseSurface();
    }
}

void CStartupButtonMenuDialog::ApplyAlpha(uint8_t alpha) {
    for (int i = 0; i < count_; ++i) {
        Button(i).SetAlpha(alpha);
        plates_[static_cast<size_t>(i)].SetAlpha(alpha);
    }
}

// With a client id of 0x10000, an id offset of 100 and three entries, id 65638 gives index 2,
// while 65639 is past the row and gives -1.
int CStartupButtonMenuDialog::IndexOfId(int32_t id) const {
    const int32_t i = id - record_.clientId - layout_.idOffset;
    return i >= 0 && i < count_ ? static_cast<int>(i) : -1;
}

void CStartupButtonMenuDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    // Taken before the frame and the buttons are built, so that the sets are there when their
    // images are asked for.
    if (!layout_.heldSets.empty()) sets_.Hold(layout_.heldSets);
    Create();
    CreateStandardButtons();
    SetTitleImage(layout_.titleIndex);
    chosen_ = layout_.noChoice;
    pressed_ = -1;
    fadingOut_ = false;
    BuildButtons();
    // Without this the buttons could show in full until the first step of the fade.
    ApplyAlpha(0);
    fade_.Setup(kMenuFadeInMs, 255, 0);
    fade_.Start();
    CStartupBaseDialog::Open();
}

void CStartupButtonMenuDialog::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    sets_.Release();
}

void CStartupButtonMenuDialog::AttachSprites() {
    CStartupBaseDialog::AttachSprites();
    for (int i = 0; i < count_; ++i)
        if (plates_[static_cast<size_t>(i)].OwnSurface()) plates_[static_cast<size_t>(i)].AddToCurrentScreen();
}

// Frees the buttons instead of just hiding them, so they come back only through BuildButtons on
// the next Open.
bool CStartupButtonMenuDialog::DetachSprites() {
    FreeButtons();
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

void CStartupButtonMenuDialog::OnEvent(const ViewNotification& n) {
    const int index = IndexOfId(n.id);
    if (index >= 0 && n.Is(ViewNotify::Click)) {
        // One press per run: presses during either fade are ignored.
        if (fade_.IsRunning() || pressed_ != -1) return;
        if (!Button(index).IsEnabled()) return;
        // Keeps the entry number, not the index. Since -1 means that nothing is pressed, no layout
        // may use -1 as an entry.
        pressed_ = layout_.entries[static_cast<size_t>(index)].entry;
        fadingOut_ = true;
        fade_.Setup(kMenuFadeOutMs, 0, 255);
        fade_.Start();
        band_.SetVisible(false);
        return;
    }
    // Other notifications from the entry buttons stop here and do not reach the base dialog.
    if (index >= 0) return;
    // The back button and a right click cancel, but not once an entry is pressed: it is
    // performed when its fade-out ends.
    if (pressed_ != -1) return;
    // During the fade-in a right click is dropped, but the back button still gets through to the
    // base.
    if (fade_.IsRunning() && n.Is(ViewNotify::RightClick)) return;
    CStartupBaseDialog::OnEvent(n);
}

void CStartupButtonMenuDialog::OnFrame(uint32_t elapsedMs) {
    // IsFinished is tested as well, so that the end value is applied even when Update answers 0.
    if (fade_.Update() != 0 || fade_.IsFinished()) ApplyAlpha(static_cast<uint8_t>(std::clamp(fade_.Value(), 0, 255)));
    // pressed_ is cleared before accepting, so one press is accepted once.
    if (pressed_ != -1 && !fade_.IsRunning()) {
        chosen_ = pressed_;
        pressed_ = -1;
        CStartupBaseDialog::OnAccept();
    }
    CStartupBaseDialog::OnFrame(elapsedMs);
}

DialogCreateRecord ButtonMenuRecord(int32_t priority, int32_t idBase, int32_t screenId) {
    const VxPoint d = DisplaySize();
    DialogCreateRecord record;
    record.priority = priority;
    record.width = d.x;
    record.height = d.y;
    record.clientId = idBase;
    record.screenId = screenId;
    return record;
}

// A negative entry brings up the menu first, while firstEntry = 2 performs entry 2 before any menu
// appears. Without perform the answer is 0, which ends the loop only when stopAnswer is 0.
int32_t RunButtonMenuLoop(const ButtonMenuLayout& layout, const DialogCreateRecord& record, int32_t firstEntry,
                          int32_t (*perform)(int32_t entry), int32_t stopAnswer) {
    int32_t entry = firstEntry;
    while (!IsQuitting()) {
        if (entry < 0) {
            // The block's scope destroys the dialog before perform runs.
            CStartupButtonMenuDialog dialog(layout);
            dialog.SetUp(record);
            if (dialog.DoModal(nullptr) == 0) return -1;
            entry = dialog.ChosenEntry();
            if (entry == layout.noChoice) return -1;
        }
        const int32_t answer = perform ? perform(entry) : 0;
        if (answer == stopAnswer) return answer;
        entry = -1;
    }
    return -1;
}
