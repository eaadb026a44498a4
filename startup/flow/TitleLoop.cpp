#include "startup/flow/TitleLoop.h"

#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "startup/flow/NewGame.h"
#include "startup/flow/TitleMenus.h"
#include "startup/screens/StartupTitle.h"
#include "ui/MessageService.h"

namespace {

// What the host answers (its menu result).
enum MenuResult : int32_t { kNewGame = 0, kLoad = 1, kEditMenu = 2, kOptionMenu = 3, kOnline = 4, kQuit = 5 };

TitleMenuRunners g_menus;
SetUpChoice g_choice;
bool g_titleFirst = true;
// The missing online mode is told once a run, however often its entry is clicked.
bool g_onlineMissingLogged = false;

void LogOnce(bool& logged, const char* line) {
    if (logged) return;
    logged = true;
    GetErrLog().Write(line);
}

void EditMenu() { RunTitleEditMenu(); }
void OptionMenu() { RunTitleOptionMenu(); }

// A game that ends for the title leaves the display covered: the player's turn fades his
// screen out before it closes and fades the next one in only while the game goes on. The
// title and its menus draw on the same sprite screens, so each title starts by taking every
// cover away at once.
void UncoverDisplay() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    for (int i = 0; i < d->ScreenCount(); ++i)
        if (CVexorSpriteScreen* s = d->Screen(i))
            for (int k = 0; k < CVexorSpriteScreen::kEffectCount; ++k) s->Effect(k).Stop(true, 0);
}

bool AskQuit() {
    MessageRequest request(kQuitQuestionMessage);
    const char* text = GetMessageText(request);
    return AskYesNo(text ? text : "") != 0;
}

}  // namespace

TitleMenuRunners& GetTitleMenuRunners() { return g_menus; }

SetUpChoice LastSetUpChoice() { return g_choice; }

void PlayOpeningSeam() {
    static bool logged = false;
    LogOnce(logged, "the opening movies are not installed\n");
}

TitleChoice RunTitleLoop() {
    while (!IsQuitting()) {
        if (g_titleFirst) {
            UncoverDisplay();
            bool timedOut = false;
            if (!RunTitleScreen(&timedOut)) return TitleChoice::Quit;
            if (timedOut) {
                // Idle at the title: the opening again, then the title.
                if (GameFlowHooks& hooks = GetGameFlowHooks(); hooks.opening) hooks.opening();
                continue;
            }
            g_titleFirst = false;
        }
        MenuHostOutcome outcome = RunMenuHost(kStartModeMenu, nullptr);
        // A screen change: a new host resumes at the configuration with the same pair.
        while (outcome.endMode == kEndModeScreenChange && !IsQuitting()) {
            const SetUpChoice pair = outcome.pair;
            outcome = RunMenuHost(kStartModeResume, &pair);
            if (outcome.endMode != kEndModeScreenChange && outcome.endMode != kEndModeStart) outcome.pair = pair;
        }
        if (IsQuitting()) break;
        switch (outcome.result) {
            case kNewGame:
                g_choice = outcome.pair;
                g_titleFirst = true;
                return TitleChoice::NewGame;
            case kLoad:
                g_titleFirst = true;
                return TitleChoice::Load;
            case kEditMenu:
                (g_menus.editMenu ? g_menus.editMenu : &EditMenu)();
                break;
            case kOptionMenu:
                (g_menus.optionMenu ? g_menus.optionMenu : &OptionMenu)();
                break;
            case kOnline:
                if (g_menus.online) {
                    g_menus.online();
                } else {
                    LogOnce(g_onlineMissingLogged, "the online mode is not built: back to the menu\n");
                }
                break;
            case kQuit:
                if (AskQuit()) return TitleChoice::Quit;
                break;
            default: break;
        }
    }
    return TitleChoice::Quit;
}

bool StartChosenNewGame() {
    const SetUpChoice pair = g_choice;
    g_choice = {};
    return SetUpNewGame(pair.ruler, pair.scenario);
}

void InstallTitleLoop() {
    GameFlowHooks& hooks = GetGameFlowHooks();
    hooks.titleMenu = &RunTitleLoop;
    hooks.newGame = &StartChosenNewGame;
    if (!hooks.opening) hooks.opening = &PlayOpeningSeam;
    g_titleFirst = true;
    g_choice = {};
    g_onlineMissingLogged = false;
}
