#include "startup/flow/TitleLoop.h"

#include "frame/MessagePump.h"
#include "frame/system/Log.h"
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

void LogOnce(bool& logged, const char* line) {
    if (logged) return;
    logged = true;
    GetErrLog().Write(line);
}

void EditMenu() { RunTitleEditMenu(); }
void OptionMenu() { RunTitleOptionMenu(); }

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
                    GetErrLog().Write("the online mode is not built: back to the menu\n");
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
}
