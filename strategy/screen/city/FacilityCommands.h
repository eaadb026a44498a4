// The facility commands of the city view: what a facility's own command does by its
// kind (the dialogs, stopping a research, the posting strip), applying what the
// player chose in the posting and construction strips (with the questions before a
// facility is rebuilt), and the upgrade command. Every change goes through the landed
// apply routines; the screen side is reached through ICityCommandHost.
#pragma once

#include <cstdint>

class CGameData;
struct CommandReason;

// What the commands need of the screen that runs them. Every operation defaults to
// doing nothing, so tests and the gallery can record only what they look at.
class ICityCommandHost {
public:
    virtual ~ICityCommandHost() = default;
    // The construction strip's city panel, switched off while a question is up.
    virtual void SetConstructionPanelEnabled(bool) {}
    // The top bar (and, with the info column, both) for the current city.
    virtual void DrawTopBar() {}
    virtual void DrawTopBarAndInfoColumn() {}
    virtual void RefreshButtons() {}
    // Hides the parts (top bar, left column, right panels, plates, bottom) for a dialog
    // and shows them all again afterwards.
    virtual void ShowParts(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    // The facility becomes the selection highlight (-1: none) and the point colours
    // are updated.
    virtual void SetSelectionHighlight(int32_t) {}
    virtual void PlayFacilityCompletionEffect(int32_t) {}
};

// The questions of the facility commands.
inline constexpr int32_t kStopResearchQuestion = 10259;
inline constexpr int32_t kRebuildLastLabQuestion = 10480;
inline constexpr int32_t kRebuildShorteningQuestion = 10467;
inline constexpr int32_t kRebuildCityTechQuestion = 5163;
inline constexpr int32_t kRebuildQuestion = 10469;

// A technology of the facility's city (its slots 0-8 whose technology is 0-36 and not
// out of reach) needs the facility's kind at a summed level that the city's finished
// facilities of that kind miss without this facility's level.
bool FacilityNeededByCityTech(CGameData& db, int32_t facility);

// The upgrade command: from the facility panel (fromWindow false) the choice of the
// city's upgrades, from the construction strip the facility's own upgrade question.
// An upgrade under way is offered for cancelling instead. Returns 1 only when an
// upgrade was cancelled; 0 without a facility, for a missing type or at the top level.
int32_t RunFacilityUpgradeCommand(CGameData& db, int32_t facility, bool fromWindow, ICityCommandHost& host,
                                  CommandReason* reason = nullptr);

// What the construction strip signalled.
struct ConstructionRequest {
    int32_t facility = -1;
    int32_t design = -1;   // the chosen type, -1 none
    bool upgrade = false;
    bool cancel = false;
};
// Carries the request out: an upgrade, a cancelled construction, or a new type in the
// slot after the rebuild questions. Before any build over a facility in use the city
// technology question is asked when one needs it, a construction under way is
// cancelled quietly with its refund and an upgrade under way through its question; a
// "no" to either ends the change. Returns 1 when the slot changed (built, or its
// construction cancelled), else 0 (also for an upgrade, which reports through the
// plates). viewCity: the city the view shows (its own labs do not count for the
// last-lab question).
int32_t ApplyConstructionRequest(CGameData& db, const ConstructionRequest& request, int32_t viewCity,
                                 ICityCommandHost& host);

// What the posting strip chose: the officer for the facility, the posted officer
// chosen again takes him off. Nothing for -1 or when the posting check refuses.
bool ApplyPostingChoice(CGameData& db, int32_t facility, int32_t officer);

// For a research facility whose officer researches a technology: asks whether to stop
// and on yes disbands his unit through the disband rule. False when nothing stopped.
bool AskStopResearch(CGameData& db, int32_t facility);

// The command of a facility acts only while it is in use, or while its officer is
// away in a unit with a leader.
bool FacilityCommandActs(CGameData& db, int32_t facility);
