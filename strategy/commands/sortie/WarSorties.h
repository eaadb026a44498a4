// The armies the war phases ask for: a reinforcement for an army that fights
// at a city, an interception of an army that approaches a city, and support
// for an army from the cities around its reinforcement city (also against a
// foreign tribe's army). Each entry point picks the departure city and
// composes the order, through the player's choices when the departure city's
// district is the one the player's ruler leads, else by the AI's plan; the
// order is launched by the sortie launch.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "strategy/commands/sortie/SortieLaunch.h"

class CGameData;

// What the Decide functions return.
enum WarSortieResult : int32_t {
    kWarSortieLaunched = 0,
    kWarSortieCancelled = 1,  // the caller offers the choice again
    kWarSortieNone = 2,       // nothing sent
};

// The messages of the player's branches.
inline constexpr int32_t kMsgFreeUnitSlots = 10697;
inline constexpr int32_t kMsgConfirmCancel = 10672;
inline constexpr int32_t kMsgOutsideRulerDistrict = 10698;
inline constexpr int32_t kMsgRefuseReinforcement = 10699;
inline constexpr int32_t kMsgRefuseSupport = 11000;
// No city of the asked force may join the battle (the reason code as number).
inline constexpr int32_t kMsgNoDepartureCity = 10694;

// How the sortie dialog of a war phase opens: its banner (screen 6 for
// reinforcement and support, 5 for interception), help topic, the largest
// number of units, and its cancel: none (interception), plain, or one that
// needs confirming (the cancel button's warning picture).
enum class SortieDialogCancel : int32_t { None, Plain, Confirming };
inline constexpr int32_t kSortieDialogScreenWar = 6;
inline constexpr int32_t kSortieDialogScreenIntercept = 5;
inline constexpr int32_t kSortieDialogHelp = 204;
struct SortieDialogForm {
    int32_t screenId = kSortieDialogScreenWar;
    int32_t helpTopic = kSortieDialogHelp;
    int32_t maxUnits = kSortieOrderUnits;
    SortieDialogCancel cancel = SortieDialogCancel::Plain;
};

// The player's choices in these sorties.
class IWarSortieChoices {
public:
    // Returned by ChooseDepartureCity and DecideOrder: the AI's rule decides.
    static constexpr int32_t kByAi = -2;
    // DecideOrder's answers.
    static constexpr int32_t kCancelled = 0;
    static constexpr int32_t kDecided = 1;

    virtual ~IWarSortieChoices() = default;
    // A departure city among the candidates; -1 closes the list.
    virtual int32_t ChooseDepartureCity(CGameData& db, std::span<const int32_t> candidates) = 0;
    // A yes/no question (the number or city it names in value).
    virtual bool Ask(CGameData& db, int32_t messageId, int32_t value) = 0;
    // The sortie (punitive: the punitive) dialog on a prepared order; on
    // kDecided the whole order holds the player's composition (units,
    // reserve, strategist, reinforcement city, support flag).
    virtual int32_t DecideOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form) = 0;
    virtual int32_t DecideOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form) = 0;
    // True while the program is closing: every choice has answered at once
    // (lists closed, questions yes, dialogs cancelled) and no loop asks again.
    virtual bool Closing() const { return false; }
};

// The choices the AI path makes.
class CHeadlessWarSortieChoices final : public IWarSortieChoices {
public:
    int32_t ChooseDepartureCity(CGameData&, std::span<const int32_t>) override { return kByAi; }
    bool Ask(CGameData&, int32_t, int32_t) override { return true; }
    int32_t DecideOrder(CGameData&, SortieOrder&, const SortieDialogForm&) override { return kByAi; }
    int32_t DecideOrder(CGameData&, PunitiveOrder&, const SortieDialogForm&) override { return kByAi; }
};

// Answers from queues (tests): an empty city queue closes the list, an empty
// question queue answers yes, an empty order queue cancels. The questions
// and lists seen are recorded.
class CScriptedWarSortieChoices final : public IWarSortieChoices {
public:
    int32_t ChooseDepartureCity(CGameData& db, std::span<const int32_t> candidates) override;
    bool Ask(CGameData& db, int32_t messageId, int32_t value) override;
    int32_t DecideOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form) override;
    int32_t DecideOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form) override;
    bool Closing() const override { return closing; }

    std::deque<int32_t> cities;
    std::deque<bool> answers;
    // Each entry: kDecided (the order's first unit gets the officer in
    // decidedOfficer), kCancelled or kByAi.
    std::deque<int32_t> orders;
    int32_t decidedOfficer = -1;
    int32_t decidedTroops = 0;
    std::deque<int32_t> asked;
    int32_t listsShown = 0;
    int32_t dialogsShown = 0;
    int32_t lastMaxUnits = -1;
    int32_t punitiveDialogs = 0;
    SortieDialogForm lastForm{};
    // Set by a test: the program is closing.
    bool closing = false;

private:
    int32_t DecideCore(CGameData& db, SortieOrderCore& order, const SortieDialogForm& form);
};

// The choices in use (the headless ones unless set); returns the previous.
IWarSortieChoices* SetWarSortieChoices(IWarSortieChoices* choices);
IWarSortieChoices& GetWarSortieChoices();

// The total troops of the listed armies that exist.
int64_t SumArmyTroops(CGameData& db, std::span<const int32_t> armies);
// The cities that may support an interception from the city (budget and
// the approaching force as given), unsorted; returns their count.
int32_t ListInterceptionSupportCities(CGameData& db, int32_t city, int64_t budget, int32_t force,
                                      std::span<int32_t, 6> out);
// The units an army can still take (0 for a missing army).
int32_t FreeUnitSlots(CGameData& db, int32_t army);
// The AI's departure city among the candidates (-1 none): the last city
// whose force runs no secret plan 6, replaced by any city with more troops.
// support: the reset applies only when the battle city's force runs no plan 6.
int32_t PickAiDepartureCity(CGameData& db, std::span<const int32_t> candidates, bool support, int32_t battleCity);

// The Run functions return a WarSortieResult; *out receives the launched
// army, -1 when the player refused every departure city, else stays.
int32_t RunReinforcementSortie(CGameData& db, int32_t battleCity, int32_t* out, int32_t force, int32_t departureCity,
                               int32_t army);
int32_t DecideReinforcementSortie(CGameData& db, int32_t* out, int32_t army, SortieOrder& order, bool mustConfirm);
int32_t RunInterceptionSortie(CGameData& db, int32_t approachingArmy, std::span<const int32_t> listed, int32_t city,
                              int32_t* out);
int32_t RunSupportSortie(CGameData& db, int32_t enemyArmy, int32_t battleCity, int32_t* out, int32_t reinforcementCity,
                         int32_t supportedArmy, std::span<const int32_t> listed);
int32_t DecideSupportSortie(CGameData& db, int32_t enemyArmy, int32_t supportedArmy, int32_t* out,
                            std::span<const int32_t> listed, SortieOrder& order);
// Against a foreign tribe's army (its index among the tribes' armies).
int32_t RunPunitiveSupportSortie(CGameData& db, int32_t foreignArmy, int32_t battleCity, int32_t* out,
                                 int32_t reinforcementCity, int32_t supportedArmy, std::span<const int32_t> listed);
int32_t DecidePunitiveSupportSortie(CGameData& db, int32_t foreignArmy, int32_t supportedArmy, int32_t* out,
                                    std::span<const int32_t> listed, PunitiveOrder& order);

// The war phases' choice of armies (see WarArmyChooser): kind 0 the first
// phase's ally against the tribe's army, 1 a reinforcement of the attacking
// army, 2 the defender's interception, 3 the defender's ally's support.
int32_t ChooseWarSupportArmies(CGameData& db, int32_t kind, int32_t askedCity, int32_t foughtCity,
                               int32_t requestingArmy, std::array<int32_t, 9>& out);
// Makes ChooseWarSupportArmies the war phases' chooser.
void InstallWarSorties();
