/*
 * Builds and runs the centred menu windows around the system menu. A table gives each kind of
 * window its size, captions and button places; CTacKinouFramedWin opens, paints and dispatches
 * from that table, and the derived windows supply the actions. A click reaches OnEvent, which
 * turns the control id into a button index, hides the window and calls Act. An action that ends a
 * window sets ModalAbort, and in the system window SetResult stores the result code with it.
 * Loading and leaving switch spectator mode off first and restore it if nothing comes of them.
 */
#include "strategy/screen/SystemWindow.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "frame/system/Settings.h"
#include "frame/system/Shell.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "platform/KeyCodes.h"
#include "platform/Shell.h"
#include "rules/core/RuleRequest.h"
#include "startup/SaveSlots.h"
#include "startup/flow/ConfigEditManager.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/TitleMenus.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/SaveDialog.h"
#include "strategy/CityView.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/VersionWindow.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"

namespace {

// A caption's place in its array is the button's index, which the layout, the control ids and the
// switches in Act all use. Moving a caption therefore means moving the matching case as well.
constexpr const char* kSystemCaptions[] = {SJ("セーブ"),     SJ("ロード"),           SJ("編集"),
                                           SJ("環境設定"),   SJ("戦闘演習"),         SJ("実績"),
                                           SJ("ヘルプ"),     SJ("スタートメニュー"), SJ("デモプレイ"),
                                           SJ("ゲーム終了"), SJ("戻る")};
constexpr const char* kHelpCaptions[] = {SJ("用語辞典"), SJ("トラブルシューティング"), SJ("バージョン情報"),
                                         SJ("戻る")};
constexpr const char* kRecordCaptions[] = {SJ("武将名鑑"), SJ("秘策実績"), SJ("戻る")};
constexpr const char* kTrainingCaptions[] = {SJ("入門"), SJ("応用"), SJ("極意")};
constexpr const char* kEditorCaptions[] = {SJ("武将編集"), SJ("都市編集"), SJ("勢力編集"),
                                           SJ("軍団編集"), SJ("名品編集"), SJ("戻る")};

// The column buttons stand at (37, 52 + 40 i), 36 high.
constexpr int32_t kColumnX = 37;
constexpr int32_t kColumnY = 52;
constexpr int32_t kColumnStep = 40;
constexpr int32_t kButtonHeight = 36;

// The rows are indexed by the window kind, so their order must follow that enumeration. The column
// has to end above the separator: ten buttons end at 52 + 9 x 40 + 36 = 448, and the first
// window's line stands at 452 with the back button at 463. The training window has neither a
// separator nor a back button.
const KinouWindowShape kShapes[] = {
    {{294, 532}, {40, 452, 214, 8}, kSystemCaptions, 10, 220, {92, 463, 110, 36}, 10},
    {{354, 252}, {40, 172, 274, 8}, kHelpCaptions, 3, 280, {122, 183, 110, 36}, 3},
    {{354, 212}, {40, 132, 274, 8}, kRecordCaptions, 2, 280, {122, 143, 110, 36}, 2},
    {{294, 222}, {0, 0, 0, 0}, kTrainingCaptions, 3, 220, {}, -1},
    {{294, 332}, {40, 252, 214, 8}, kEditorCaptions, 5, 220, {92, 263, 110, 36}, 5},
};

// The glossary's help topic.
constexpr int32_t kGlossaryTopic = 0;

// Null until SetInGameEditorRunner installs a function; RunInGameEditor then only writes a log
// line.
InGameEditorFn g_editor = nullptr;

void RunInGameEditor(CTacMainBase* owner, zngl::IMemoryAllocator* allocator, CGameData* db) {
    if (g_editor) {
        g_editor(owner, allocator, db);
        return;
    }
    // The static flag keeps repeated clicks from writing the same line again.
    static bool logged = false;
    if (!logged) GetErrLog().Write("the in-game data editor is not installed; the edit button does nothing\n");
    logged = true;
}

// The view under the pointer goes back to `remembered`: leave on the one there now, enter
// on the remembered one.
void RestoreHovered(CView* remembered) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    // Nothing happens when the pointer's view is already the remembered one, so it gets no
    // needless leave and enter. The remembered view must still exist, since it is called here.
    CView* now = d->HoveredView();
    if (now == remembered) return;
    if (now) now->OnMouseLeave();
    d->SetHoveredViewQuietly(remembered);
    if (remembered) remembered->OnMouseEnter();
}

// The question with the message, 1 for yes.
int32_t Ask(CGameData* db, int32_t message) {
    // Without game data the question cannot be put, and the answer counts as no.
    if (!db) return 0;
    RuleRequest r;
    r.Init(message);
    return AskRuleRequestYesNo(*db, r) != 0 ? 1 : 0;
}

}  // namespace

const KinouWindowShape& KinouShape(KinouWindowKind kind) {
    // A kind outside the table gets the nearest row, so the lookup cannot read past the array.
    return kShapes[std::clamp(static_cast<int32_t>(kind), 0, static_cast<int32_t>(std::size(kShapes)) - 1)];
}

VxRect KinouButtonRect(KinouWindowKind kind, int32_t button) {
    const KinouWindowShape& s = KinouShape(kind);
    // The back button is tested first because its index lies just past the column. For the other
    // buttons the place follows from the index: button 3 stands at y = 52 + 3 x 40 = 172. An index
    // without a button gives an empty rectangle.
    if (button == s.backIndex) return s.backButton;
    if (button < 0 || button >= s.columnButtons) return {};
    return {kColumnX, kColumnY + kColumnStep * button, s.columnWidth, kButtonHeight};
}

VxRect KinouWindowRect(KinouWindowKind kind, VxPoint display) {
    const VxPoint size = KinouShape(kind).size;
    // On a 1024 x 576 display the 294 x 532 system window lands at (365, 22).
    return {(display.x - size.x) / 2, (display.y - size.y) / 2, size.x, size.y};
}

void MakeWindowFieldOpaque(CVexorSurface* surface) {
    if (!surface || !surface->pixels) return;
    // A negative width becomes 0 here, since the cast would otherwise turn it into a huge count.
    const auto width = static_cast<std::size_t>(std::max(surface->width, 0));
    for (int32_t y = 0; y < surface->height; ++y) {
        // A branch-free pass over the row, so that it runs many pixels at a time.
        uint32_t* row = surface->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch);
        // The comparison looks at the alpha in the top byte: from 0xC0 upwards it becomes 0xFF and
        // the colour stays, so 0xC8102030 turns into 0xFF102030. Fainter pixels such as 0x80102030
        // are left alone, which keeps soft edges soft.
        for (std::size_t x = 0; x < width; ++x) row[x] |= row[x] >= 0xC0000000u ? 0xFF000000u : 0u;
    }
    MarkSurfaceWritten(*surface);
}

CVexorScreenEffect* KinouDimEffect() {
    // Null when there is no display manager or no current screen; both dimming functions then do
    // nothing.
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(0) : nullptr;
}

bool BeginKinouDimming(int32_t windowPriority) {
    CVexorScreenEffect* e = KinouDimEffect();
    if (!e) return false;
    // One priority below the window, so that the window itself is not dimmed.
    e->Start(kKinouDimMs, windowPriority - 1, kKinouDimLevel, 0);
    return true;
}

void EndKinouDimming() {
    if (CVexorScreenEffect* e = KinouDimEffect()) e->Stop(false, kKinouDimMs);
}

void SetInGameEditorRunner(InGameEditorFn fn) { g_editor = fn; }
InGameEditorFn GetInGameEditorRunner() { return g_editor; }

void OpenTroubleshootingPage() {
    const std::string path = MakeProgramPath(kTroubleshootingPage);
    // A path that cannot be made or a document that is not accepted ends here with a log line, and
    // the shell is not called.
    if (path.empty() || !platform::IsAcceptableDocument(ToNativePath(path), nullptr)) {
        GetErrLog().Writef("the troubleshooting page %s is missing; nothing is opened\n", kTroubleshootingPage);
        return;
    }
    OpenDocumentWithShell(path.c_str());
}

// ---- the family's window -----------------------------------------------------------------

CTacKinouFramedWin::~CTacKinouFramedWin() {
    // Close comes first so that a dimming still running is ended. Virtual calls made from a
    // destructor reach this class's versions, because the derived part is already gone.
    Close();
    ReleaseButtons();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

void CTacKinouFramedWin::Init(const KinouWindowRecord& record) {
    // Open relies on both the record and the rectangle, so Init has to run before it. The
    // rectangle is worked out from the display size at this moment and does not follow a later
    // change.
    record_ = record;
    rect_ = KinouWindowRect(Kind(), DisplaySize());
}

void CTacKinouFramedWin::Open() {
    // Opening an open window goes to the base class only; the dimming, the frame and the buttons
    // are not set up a second time.
    if (IsOpen()) {
        CWindow::Open();
        return;
    }
    // dimmed_ records whether the dimming really started, so that Close ends only a dimming this
    // window began.
    if (DimsScreen() && !dimmed_) dimmed_ = BeginKinouDimming(record_.priority);
    OpenFramed(record_.allocator ? record_.allocator : &zngl::SystemAllocator(), record_.idBase, record_.priority,
               rect_, kKinouFrameSet, kKinouFrameFirst, kKinouFrameLast);
    const VxRect& line = KinouShape(Kind()).separator;
    // The separator is painted into the background that OpenFramed has just made, and before the
    // opaque pass so that the pass covers it too. Its image set is held only for the painting. A
    // kind with an empty rectangle has no line.
    if (line.w > 0 && Background()) {
        LoadImageSet(kKinouSeparatorSet);
        CVexorSurface* surface = Background();
        BuildFramedSurface(kKinouSeparatorFirst, kKinouSeparatorLast, &surface, line, FrameLayout::Horizontal,
                           Allocator());
        ReleaseImageSet(kKinouSeparatorSet);
    }
    MakeWindowFieldOpaque(Background());
    // The buttons must exist before the steps that follow: UpdateButtons sets their availability,
    // and OnOpened may move the highlight to one of them.
    CreateButtons();
    CWindow::Open();
    UpdateButtons();
    OnOpened();
}

void CTacKinouFramedWin::Close() {
    // A window that is not open returns at once, so closing twice, as the destructor may do, is
    // harmless to the dimming.
    if (!IsOpen()) return;
    if (dimmed_) EndKinouDimming();
    dimmed_ = false;
    CTacKinouSubWin_Help::Close();
}

void CTacKinouFramedWin::CreateButtons() {
    const KinouWindowShape& shape = KinouShape(Kind());
    // The flag keeps the image sets from being acquired again while they are already held; it is
    // also handed over when the buttons are released.
    if (!setsHeld_) {
        AcquireImageSets6To9(1);
        setsHeld_ = true;
    }
    buttons_.resize(shape.captions.size());
    for (std::size_t i = 0; i < shape.captions.size(); ++i) {
        // A button that already exists is kept, so a repeated call fills only the empty places.
        if (buttons_[i]) continue;
        const int32_t index = static_cast<int32_t>(i);
        buttons_[i] = MakeSubWindowButton(this, record_.idBase + index + 1, record_.priority + 1,
                                          KinouButtonRect(Kind(), index), kKinouButtonSkin, shape.captions[i],
                                          index == shape.backIndex, Allocator());
    }
}

void CTacKinouFramedWin::ReleaseButtons() { ReleaseSubWindowButtons(*this, buttons_, setsHeld_); }

void CTacKinouFramedWin::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Undoes the numbering of CreateButtons, where the id is the base plus the index plus 1:
        // with a base of 100, id 104 is button 3. The base itself gives -1, which is no button.
        const int32_t i = n.id - record_.idBase - 1;
        CVexorStrNarButton* b = Button(i);
        if (!b || !b->IsEnabled()) return;
        // The window takes no input while the action runs: no second click re-enters it.
        SetVisible(false);
        Act(i);
        // The action may have closed the window, so it is shown again only if it is still open.
        if (IsOpen()) SetVisible(true);
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(kSoundCancel);
        OnRightClick();
    }
}

void CTacKinouFramedWin::OnKeyDown(int32_t key, uint32_t modifiers) {
    // Escape acts like a right click, with the same sound, but only in windows that accept it;
    // otherwise the key goes on to the base class.
    if (TakesEscape() && key == static_cast<int32_t>(platform::vk::Escape)) {
        PlayWidgetSound(kSoundCancel);
        OnRightClick();
        return;
    }
    CTacKinouSubWin_Help::OnKeyDown(key, modifiers);
}

void CTacKinouFramedWin::AttachSprites() {
    for (auto& b : buttons_)
        if (b) b->AttachSprites();
    CTacKinouSubWin_Help::AttachSprites();
}

bool CTacKinouFramedWin::DetachSprites() {
    // The buttons are given up here and not just hidden. A later Open makes the missing ones
    // through CreateButtons.
    ReleaseButtons();
    return CTacKinouSubWin_Help::DetachSprites();
}

// ---- the sub-windows ----------------------------------------------------------------------

void CTacKinouSubWin_HelpMenu::Act(int32_t button) {
    switch (button) {
        case 0: OpenHelp(record_.allocator, kGlossaryTopic, this, 0); break;
        case 1: OpenTroubleshootingPage(); break;
        case 2: {
            // The version window gets its id base and priority from the nested record and not from
            // this window's own values.
            const KinouWindowRecord r = NestedRecord();
            RunVersionWindow({r.allocator, r.db, r.idBase, r.priority});
            break;
        }
        // Every index without a case of its own, the back button included, ends this window's
        // modal run.
        default: ModalAbort = 1; break;
    }
}

void CTacKinouSubWin_Record::Act(int32_t button) {
    switch (button) {
        case 0:
            if (record_.db) RunOfficerDirectory(*record_.db);
            break;
        case 1:
            if (record_.db) RunPlanRecords(*record_.db);
            break;
        default: ModalAbort = 1; break;
    }
}

void CTacKinouSubWin_Training::Cancel() {
    PlayWidgetSound(kSoundCancel);
    // decided_ separates a cancel from a choice, since course_ keeps its earlier value here.
    decided_ = 0;
    ModalAbort = 1;
}

void CTacKinouSubWin_Training::Choose(int32_t course) {
    course_ = course;
    decided_ = 1;
    ModalAbort = 1;
}

void CTacKinouSubWin_Training::OnOpened() {
    // The first course starts highlighted.
    CVexorDisplayManager* d = GetDisplayManager();
    // The highlight is moved by hand: the view hovered so far gets its leave, the first button is
    // made the hovered view quietly, then it gets its enter. Practice puts the former hover back
    // once this window has ended.
    CVexorStrNarButton* first = Button(0);
    if (!d || !first) return;
    if (CView* hovered = d->HoveredView(); hovered && hovered != first) hovered->OnMouseLeave();
    d->SetHoveredViewQuietly(first);
    first->OnMouseEnter();
}

// ---- the system window ---------------------------------------------------------------------

void CTacKinouWin::Open() {
    // Clears the code of an earlier run, so that a run ended without SetResult does not report an
    // old choice.
    result_ = -1;
    // The skins come unpacked from the main screen once it held them for its first window.
    if (record_.owner) record_.owner->HoldWidgetSkins();
    CTacKinouFramedWin::Open();
}

void CTacKinouWin::SetResult(int32_t code) {
    // The code is stored together with the request to end the modal wait, so whoever waits finds
    // it ready.
    result_ = code;
    ModalAbort = 1;
}

// Saving, practice and the demo play are refused in spectator mode, loading needs at least one
// save file, and editing depends on the game's edit option. Other buttons are always available.
bool CTacKinouWin::ButtonAvailable(KinouButton button) {
    switch (button) {
        case KinouButton::Save:
        case KinouButton::Practice:
        case KinouButton::DemoPlay: return !IsSpectatorMode();
        case KinouButton::Load: return CountSaveFiles() > 0;
        case KinouButton::Edit: return GetInGameEditOption() == 0;
        default: return true;
    }
}

void CTacKinouWin::UpdateButtons() {
    // These are the buttons ButtonAvailable can refuse. SetEnabled is called only on a real
    // change.
    for (KinouButton b : {KinouButton::Save, KinouButton::Load, KinouButton::Edit, KinouButton::Practice,
                          KinouButton::DemoPlay}) {
        CVexorStrNarButton* button = Button(static_cast<int32_t>(b));
        if (!button) continue;
        const bool on = ButtonAvailable(b);
        if (button->IsEnabled() != on) button->SetEnabled(on);
    }
}

void CTacKinouWin::Act(int32_t button) {
    switch (static_cast<KinouButton>(button)) {
        case KinouButton::Save: Save(); break;
        case KinouButton::Load: Load(); break;
        case KinouButton::Edit: RunInGameEditor(record_.owner, record_.allocator, record_.db); break;
        case KinouButton::Configuration: Configure(); break;
        case KinouButton::Practice: Practice(); break;
        case KinouButton::Records: {
            // The sub-window is a local object, so RunSubWindow has to finish with it before the
            // case ends. This menu stays open afterwards, because no result is set.
            CTacKinouSubWin_Record records;
            RunSubWindow(records);
            break;
        }
        case KinouButton::Help: {
            CTacKinouSubWin_HelpMenu help;
            RunSubWindow(help);
            break;
        }
        case KinouButton::StartMenu: AskLeaving(kMsgAskStartMenu, kKinouStartMenu); break;
        case KinouButton::DemoPlay:
            // The mode is tested again before the question, independently of the button's state,
            // and a no leaves the menu open.
            if (!IsSpectatorMode() && Ask(record_.db, kMsgAskDemoPlay)) SetResult(kKinouDemoPlay);
            break;
        case KinouButton::Quit: AskLeaving(kMsgAskQuit, kKinouQuit); break;
        case KinouButton::Back: SetResult(kKinouBack); break;
    }
}

void CTacKinouWin::Save() {
    if (IsSpectatorMode()) return;
    // The system data (play time, records) reach the disk before the save screen.
    SaveSystemData();
    // A save screen left without saving sets no result, so the player returns to this menu.
    if (RunSaveDialog()) SetResult(kKinouSaved);
}

void CTacKinouWin::Load() {
    // Spectator mode is off while the load runs and comes back only when nothing was loaded. The
    // facility work flags are likewise cleared only after a load that succeeded.
    const bool spectator = IsSpectatorMode();
    if (spectator) SetSpectatorMode(false);
    if (LoadSavedGame(this)) {
        ClearFacilityWorkFlags();
        SetResult(kKinouLoaded);  // spectator mode stays off
        return;
    }
    if (spectator) SetSpectatorMode(true);
}

void CTacKinouWin::Configure() {
    CStartupConfigurationDlg dialog;
    DialogCreateRecord record = ConfigurationDialogRecord();
    record.allocator = record_.allocator;
    // Above this window and its buttons.
    record.priority = std::max(record.priority, record_.priority + 2);
    dialog.SetUp(record);
    dialog.SetMode(1);
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    int32_t full = 0, w = 0, h = 0;
    // The new mode is taken over only if the dialog was confirmed and the settings could be read;
    // otherwise the menu stays open without a result. The chosen values are also kept in the
    // members.
    if (dialog.DoModal(this) == 1 && CConfigEditManager::GetScreenSettings(full, w, h)) {
        newFullScreen_ = full != 0 ? 1 : 0;
        newWidth_ = w;
        newHeight_ = h;
        TakeChosenScreenMode(full, w, h);
        SetResult(kKinouConfiguration);
    }
    // The main screen is refreshed after a cancelled dialog too.
    if (record_.owner) {
        record_.owner->RefreshCityPanels();
        record_.owner->RefreshButtons();
    }
}

void CTacKinouWin::Practice() {
    if (IsSpectatorMode()) return;
    CVexorDisplayManager* d = GetDisplayManager();
    // Remembered before the training window opens, because that window moves the hover to its
    // first button.
    CView* remembered = d ? d->HoveredView() : nullptr;
    CTacKinouSubWin_Training training;
    if (RunSubWindow(training) == 1) {
        const int32_t course = training.GetChoice();
        // The course is carried in the code itself: course 2 gives kKinouPracticeFirst + 2.
        if (course >= 0 && course <= 2) SetResult(kKinouPracticeFirst + course);
    }
    RestoreHovered(remembered);
}

void CTacKinouWin::AskLeaving(int32_t message, int32_t result) {
    // As in Load, spectator mode is off while the question is up. It stays off after a yes and is
    // restored after a no.
    const bool spectator = IsSpectatorMode();
    if (spectator) SetSpectatorMode(false);
    if (Ask(record_.db, message)) {
        SetResult(result);
        return;
    }
    if (spectator) SetSpectatorMode(true);
}
