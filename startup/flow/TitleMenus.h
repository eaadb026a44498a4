// The title's option and edit menus and the option menu's achievement and collaboration menus,
// each a button menu (ButtonMenu.h) run by its runner loop, and what their entries perform.
//
//   option menu        achievements, collaboration, mobile-service page, online check,
//                      configuration
//   edit menu          new-officer registration, officer editing and exchange, new-item
//                      registration, tactic editing (an editor not installed: its button is
//                      disabled and says so)
//   achievement menu   the officer directory, the secret-plan records
//   collaboration menu the three collaboration pages and the book page
// (the pages: CollaboPages.h)
//
// The neighbours not built yet are seams of TitleMenuSeams; the configuration is the set-up's
// configuration step (SetUpStepRunners::configure, mode 2).
#pragma once

#include <cstdint>
#include <vector>

#include "ui/ListSelection.h"

#include "startup/flow/ButtonMenu.h"

class CGameData;

// The menus' layouts (entries, rows, ids, help topics and titles).
const ButtonMenuLayout& OptionMenuLayout();
const ButtonMenuLayout& EditMenuLayout();
const ButtonMenuLayout& AchievementMenuLayout();
const ButtonMenuLayout& CollaboMenuLayout();

// Option menu entries, and the edit menu's.
enum OptionMenuEntry : int32_t { kOptionAchievements = 0, kOptionCollabo, kOptionPromotion, kOptionOnline, kOptionConfiguration };
enum EditMenuEntry : int32_t { kEditNewOfficers = 0, kEditOfficers, kEditNewItems, kEditTactics };
// The session flags of the option menu's online check.
inline constexpr uint32_t kOptionOnlineFlags = 176;
// The configuration's answer when it applied a new screen mode.
inline constexpr int32_t kConfigurationScreenChanged = 5;
// What both title runners give the game flow.
inline constexpr int32_t kTitleMenuDone = 8;

struct TitleMenuSeams {
    // The four editors (null: not installed, the edit menu's button is disabled).
    void (*editors[4])() = {nullptr, nullptr, nullptr, nullptr};
    // The online session: connect with the flags (true when connected), and end it.
    bool (*openOnlineSession)(uint32_t flags) = nullptr;
    void (*disconnect)() = nullptr;
};
TitleMenuSeams& GetTitleMenuSeams();

// The runners. RunOptionMenuOnce(startWithConfiguration): 5 when the configuration changed the
// screen mode, -1 when the player backed out. RunEditMenuOnce: -1.
int32_t RunOptionMenuOnce(bool startWithConfiguration);
int32_t RunEditMenuOnce();
int32_t RunTitleOptionMenu();
int32_t RunTitleEditMenu();
// The achievement menu (the scenario data reset first) and the collaboration menu, until
// backed out.
void RunAchievementMenu();
void RunCollaboMenu();

// The achievement entries' lists, also the system window's record sub-window's: the officer
// directory (list kind 78 under screen code 92, view only, on the roster's pages: the stored
// abilities, and nothing of an officer not yet revealed) and the secret-plan records (list
// kind 58 under screen code 93, the system record's counts).
int32_t RunOfficerDirectory(CGameData& db);
int32_t RunPlanRecords(CGameData& db);
// The rows of those lists: officers 0-899 and 1300-1349 that are valid, without 750-785; plans
// 0-59 that are valid and whose category is not 3.
std::vector<int32_t> OfficerDirectoryIds(CGameData& db);
std::vector<int32_t> PlanRecordIds(CGameData& db);
// The secret-plan records' rows as the list shows them: ascending by the secret-plan column
// set's first column.
std::vector<ListItem> PlanRecordItems(CGameData& db);
