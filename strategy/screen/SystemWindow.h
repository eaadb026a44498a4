// The system-function window of the main screen and its three sub-windows.
//
// CTacKinouWin is the menu of the game-level functions: save, load, the in-game data
// editor, the configuration, battle practice, the records, help, back to the start menu,
// demo play, quitting and back. It is a modal window over the main screen, which acts on
// the result code it returns. Three of its buttons open modal sub-windows of the same
// kind: help (glossary, troubleshooting page, version window), records (the officer
// directory and the secret-plan records) and battle practice (three courses).
//
// All four share one pattern (the framed window of the system sub-windows): a nine-part
// frame with an optional separator line, text buttons laid out by a table, a click on an
// enabled button disables the window while its action runs, and a right click ends the
// window. The system window (and the version window) dim the screen behind them while
// open; the dimming nests, so it fades back only when the outer window closes.
//
// The windows change the game only through the landed screens and rules (the save and
// load screens, the configuration dialog, the yes/no question), and only when the player
// accepted there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ui/info/SystemSubWindow.h"
#include "ui/widgets/ModalWait.h"

class CGameData;
class CTacMainBase;
class CVexorScreenEffect;
namespace zngl {
class IMemoryAllocator;
}

// What the owner hands to each window of the family.
struct KinouWindowRecord {
    zngl::IMemoryAllocator* allocator = nullptr;
    CGameData* db = nullptr;            // the owner's game
    int32_t idBase = 4096;              // button i has the id idBase + i + 1
    int32_t priority = 0x50000;         // buttons lie one above
    CTacMainBase* owner = nullptr;      // the main screen (null: none to refresh)
};

// The results of the system window.
inline constexpr int32_t kKinouSaved = 0;
inline constexpr int32_t kKinouLoaded = 1;
inline constexpr int32_t kKinouStartMenu = 2;
inline constexpr int32_t kKinouDemoPlay = 3;
inline constexpr int32_t kKinouPracticeFirst = 4;  // 4, 5, 6: the three courses
inline constexpr int32_t kKinouConfiguration = 7;
inline constexpr int32_t kKinouQuit = 8;
inline constexpr int32_t kKinouBack = 9;

// The system window's buttons.
enum class KinouButton : int32_t {
    Save, Load, Edit, Configuration, Practice, Records, Help, StartMenu, DemoPlay, Quit, Back
};
inline constexpr int32_t kKinouButtonCount = 11;

// The questions the window asks (message ids).
inline constexpr int32_t kMsgAskStartMenu = 5021;
inline constexpr int32_t kMsgAskDemoPlay = 5024;
inline constexpr int32_t kMsgAskQuit = 5025;

// The four windows of the family, their sizes, separator lines and button rectangles.
// Editor is the in-game data editor's menu, which the edit button opens.
enum class KinouWindowKind : int32_t { System, Help, Record, Training, Editor };
struct KinouWindowShape {
    VxPoint size;
    VxRect separator;  // w 0: none
    std::span<const char* const> captions;
    int32_t columnButtons;  // buttons 0 .. n-1 stand in the column, the rest is the back button
    int32_t columnWidth;
    VxRect backButton;
    int32_t backIndex;  // -1: no back button
};
const KinouWindowShape& KinouShape(KinouWindowKind kind);
// A button's rectangle in its window.
VxRect KinouButtonRect(KinouWindowKind kind, int32_t button);
// The window's rectangle centred on the display.
VxRect KinouWindowRect(KinouWindowKind kind, VxPoint display);

// The frame and the separator (image sets 103 and 50).
inline constexpr int32_t kKinouFrameSet = 103;
inline constexpr int32_t kKinouFrameFirst = 1635;
inline constexpr int32_t kKinouFrameLast = 1643;
inline constexpr int32_t kKinouSeparatorSet = 50;
inline constexpr int32_t kKinouSeparatorFirst = 636;
inline constexpr int32_t kKinouSeparatorLast = 638;
inline constexpr int32_t kKinouButtonSkin = 362;
// A window opened over another of the family lies this far above it.
inline constexpr int32_t kKinouNestStep = 16;
// The dimming behind the system and version windows.
inline constexpr uint32_t kKinouDimMs = 1000;
inline constexpr int32_t kKinouDimLevel = 178;

// Makes the nearly opaque field of a window's background fully opaque (alpha 0xC0 and up),
// so that a window opened over another one hides the texts under it; the frame's soft
// edge keeps its alpha.
void MakeWindowFieldOpaque(CVexorSurface* surface);

// The dimming effect of the current sprite screen (null without a display).
CVexorScreenEffect* KinouDimEffect();
// Starts (or nests) the dimming one priority below a window's; true when it started, so
// that the window ends it again with EndKinouDimming (one nesting down, the fade back at 0).
bool BeginKinouDimming(int32_t windowPriority);
void EndKinouDimming();

// ---- the seams of screens other issues build ---------------------------------------------
// The in-game data editor (the owner view, the allocator, the game); until it is
// installed the edit button's action shows nothing and logs once.
using InGameEditorFn = void (*)(CTacMainBase* owner, zngl::IMemoryAllocator* allocator, CGameData* db);
void SetInGameEditorRunner(InGameEditorFn fn);
InGameEditorFn GetInGameEditorRunner();

// ---- the family's window -------------------------------------------------------------------

class CTacKinouFramedWin : public CTacKinouSubWin_Help {
public:
    ~CTacKinouFramedWin() override;
    // Keeps the record and centres the window on the display.
    virtual void Init(const KinouWindowRecord& record);
    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    virtual void CreateButtons();
    virtual void ReleaseButtons();
    virtual void UpdateButtons() {}

    CVexorStrNarButton* Button(int32_t i) const {
        return i >= 0 && i < static_cast<int32_t>(buttons_.size()) ? buttons_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    const VxRect& WindowRect() const { return rect_; }
    const KinouWindowRecord& Record() const { return record_; }
    virtual KinouWindowKind Kind() const = 0;
    // True once Open started the dimming and Close has not ended it.
    bool Dims() const { return dimmed_; }

protected:
    // The action of an enabled button.
    virtual void Act(int32_t button) = 0;
    // A right click (after sound 3), and Escape on the sub-windows.
    virtual void OnRightClick() { ModalAbort = 1; }
    virtual bool DimsScreen() const { return false; }
    virtual bool TakesEscape() const { return true; }
    // After the buttons were made (the practice window highlights its first course).
    virtual void OnOpened() {}
    // Runs a sub-window of the family with this window's record, a step above this window.
    template <class W>
    int32_t RunSubWindow(W& window) {
        window.Init(NestedRecord());
        return window.DoModal();
    }
    // This window's record a step above it (sprites of one priority keep their order of
    // insertion, so a window opened later at the same priority would lie under these buttons).
    KinouWindowRecord NestedRecord() const {
        KinouWindowRecord r = record_;
        r.priority += kKinouNestStep;
        return r;
    }

    KinouWindowRecord record_{};
    VxRect rect_{};
    std::vector<std::unique_ptr<CVexorStrNarButton>> buttons_;
    bool setsHeld_ = false;
    bool separatorHeld_ = false;
    bool dimmed_ = false;
};

// The help sub-window: "用語辞典", "トラブルシューティング", "バージョン情報", "戻る".
class CTacKinouSubWin_HelpMenu : public CTacKinouFramedWin {
public:
    KinouWindowKind Kind() const override { return KinouWindowKind::Help; }

protected:
    void Act(int32_t button) override;
};

// The record sub-window: "武将名鑑", "秘策実績", "戻る".
class CTacKinouSubWin_Record : public CTacKinouFramedWin {
public:
    KinouWindowKind Kind() const override { return KinouWindowKind::Record; }

protected:
    void Act(int32_t button) override;
};

// The battle-practice sub-window: "入門", "応用", "極意". Its modal run answers the decided
// flag; the chosen course is read after it.
class CTacKinouSubWin_Training : public CTacKinouFramedWin {
public:
    KinouWindowKind Kind() const override { return KinouWindowKind::Training; }
    void Cancel();
    void Choose(int32_t course);
    int32_t GetChoice() const { return course_; }
    int32_t Decided() const { return decided_; }

protected:
    void Act(int32_t button) override { Choose(button); }
    void OnRightClick() override { Cancel(); }
    void OnOpened() override;
    int32_t ModalAnswer(int32_t) const override { return decided_; }

private:
    int32_t decided_ = 0;
    int32_t course_ = -1;
};

// The system-function window. DoModal answers the result: -1 when the wait ended without
// one (the program closing), else one of the results above.
class CTacKinouWin : public CTacKinouFramedWin {
public:
    KinouWindowKind Kind() const override { return KinouWindowKind::System; }
    void Open() override;
    // Stores the result and ends the wait once the running handler returns.
    void SetResult(int32_t code);
    int32_t Result() const { return result_; }
    // Sets the enabled bit of save, load, edit, practice and demo play.
    void UpdateButtons() override;
    // The screen settings the configuration chose (after result 7).
    int32_t NewFullScreen() const { return newFullScreen_; }
    int32_t NewWidth() const { return newWidth_; }
    int32_t NewHeight() const { return newHeight_; }
    // Whether the button is enabled by the table (the game as it is now).
    static bool ButtonAvailable(KinouButton button);

protected:
    void Act(int32_t button) override;
    void OnRightClick() override { SetResult(kKinouBack); }
    bool DimsScreen() const override { return true; }
    bool TakesEscape() const override { return false; }
    int32_t ModalAnswer(int32_t) const override { return result_; }

private:
    void Save();
    void Load();
    void Configure();
    void Practice();
    // Asks the question with spectator mode off; on yes the result (spectator mode
    // stays off), on no spectator mode comes back.
    void AskLeaving(int32_t message, int32_t result);

    int32_t result_ = -1;
    int32_t newFullScreen_ = 0;
    int32_t newWidth_ = 0;
    int32_t newHeight_ = 0;
};

// The troubleshooting page of the program folder.
inline constexpr const char* kTroubleshootingPage = "vexorQZtrb.html";
// Opens it with the desktop's program; a missing page logs a line and opens nothing.
void OpenTroubleshootingPage();
