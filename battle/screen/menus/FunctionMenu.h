// CBtlKinouWin: the battle's function menu, a modal window opened from the mini
// map window's function button. It offers help, the configuration dialog, a
// return to the start menu, quitting the game and going back to the battle,
// and answers a BtlFunctionResult; OpenFunctionMenu runs it for the battle
// scene and acts on the answer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/info/SystemSubWindow.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
class CBtlSceneManager;
}

namespace battle::screen {

class CBattleScreen;

// What the menu answers.
enum BtlFunctionResult : int32_t {
    kBtlFunctionCancelled = -1,  // the modal wait ended without a button
    kBtlFunctionStartMenu = 1,
    kBtlFunctionQuit = 2,
    kBtlFunctionBack = 3,
    kBtlFunctionScreenSettings = 4,
};

inline constexpr int32_t kFunctionMenuWidth = 294;
inline constexpr int32_t kFunctionMenuHeight = 292;
inline constexpr int32_t kFunctionMenuHelpTopic = 295;
inline constexpr int32_t kMsgAskBattleStartMenu = 5021;
inline constexpr int32_t kMsgAskBattleQuit = 5025;

// The configuration dialog in running-game mode, above the owner: 0 when the
// player cancelled it, 1 when he decided it without new screen settings, 2 with
// new ones (then written to the three words). The program installs the dialog.
using BtlSettingsRunner = int32_t (*)(CView* owner, zngl::IMemoryAllocator* allocator, int32_t& fullScreen,
                                      int32_t& width, int32_t& height);
// Installs the runner (null: none, and the settings button changes nothing); answers the previous one.
BtlSettingsRunner SetBtlSettingsRunner(BtlSettingsRunner runner);

// The four words the caller gives the menu.
struct BtlFunctionMenuRecord {
    zngl::IMemoryAllocator* allocator = nullptr;
    int32_t spare = 0;
    int32_t id = 0x1000;
    int32_t priority = 0x50000;
};

class CBtlKinouWin final : public CTacKinouSubWin_Help {
public:
    enum Button : int32_t { kHelp, kSettings, kStartMenu, kQuit, kBack, kButtons };

    ~CBtlKinouWin() override;
    // Keeps the record and centres the menu on the display (halves toward zero).
    void Setup(const BtlFunctionMenuRecord& record, CBtlSceneManager* battle = nullptr);
    // Open, the modal wait, Close; the menu's own result word.
    int32_t DoModal() override;
    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void CreateButtons();
    void DestroyButtons();
    // Stores the result and ends the wait at its next pass.
    void EndModal(int32_t result);

    int32_t Result() const { return result_; }
    const VxRect& MenuRect() const { return rect_; }
    CVexorStrNarButton* ButtonAt(int32_t b) const {
        return b >= 0 && b < kButtons ? buttons_[static_cast<std::size_t>(b)].get() : nullptr;
    }
    // The screen settings the configuration chose (after result 4).
    int32_t NewFullScreen() const { return newFullScreen_; }
    int32_t NewWidth() const { return newWidth_; }
    int32_t NewHeight() const { return newHeight_; }

protected:
    int32_t ModalAnswer(int32_t) const override { return result_; }

private:
    void Act(int32_t button);
    void OnSettings();
    // The question with spectator mode off: on yes the result (spectator mode
    // stays off), on no spectator mode comes back.
    void AskLeaving(int32_t message, int32_t result);

    BtlFunctionMenuRecord record_;
    CBtlSceneManager* battle_ = nullptr;
    std::array<std::unique_ptr<CVexorStrNarButton>, kButtons> buttons_;
    bool setsHeld_ = false;
    bool plateSetHeld_ = false;
    VxRect rect_{};
    int32_t result_ = -1;
    int32_t newFullScreen_ = 0, newWidth_ = 0, newHeight_ = 0;
};

// The battle has been given up: it ends at once as abandoned, so the driver
// writes nothing back and the war phase returns to the title.
void AbandonBattle(CBtlSceneManager& battle);

// Runs the function menu over the battle and acts on its answer: 1 gives the
// battle up, 2 asks the program to quit, 4 changes the display mode (when a screen
// is given: the screen takes the new size, the dialog may give further ones, and
// the menu opens again), 3 and -1 go back. Answers the menu's result; a
// call while a function menu is already open is refused with -1.
int32_t OpenFunctionMenu(CBtlSceneManager& battle, zngl::IMemoryAllocator* allocator, CBattleScreen* screen);

}  // namespace battle::screen
