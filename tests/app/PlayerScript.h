// A player's script: the actions a person takes in his game, one a line, in the words a
// person thinks in (docs/formats/player-script.md). The parser only reads the text; the
// drivers (clicks on the screens, or the same decisions given to the rules directly) carry
// the actions out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace playerscript {

enum class Verb : int32_t {
    EndTurn,      // end-turn
    Post,         // post <facility> <officer>
    Build,        // build <facility> <type>
    Save,         // save <slot>
    Load,         // load <slot>
    Command,      // command <category> <command>
    Pick,         // pick <what> <id>   (what: officer, city, force, item)
    Accept,       // accept
    Cancel,       // cancel
    Negotiate,    // negotiate accept [<request>] | negotiate break  (args: 1 accept and the request or -1; 0 break)
    Talent,       // talent <facility> <card>
    TakeOver,     // take-over <force>
    BattleQuick,  // battle quick
    BattleScreen, // battle screen
    BattleOrder,  // battle order <unit> attack <unit> [at <tick>]
    BattleRetreat,  // battle retreat [at <tick>]
    BattleEnd,      // battle end [at <tick>]
};

// What `pick` picks.
enum class PickKind : int32_t { Officer, City, Force, Item };

struct Action {
    Verb verb = Verb::EndTurn;
    std::vector<int32_t> args;  // the numbers of the line, in order (pick: the kind, then the id)
    int32_t line = 0;           // 1-based line of the script
    std::string text;           // the line as written, without its comment
};

struct Script {
    std::vector<Action> actions;
    std::string error;  // "line N: ..." when the text was refused (then no actions)
    bool ok() const { return error.empty(); }
};

// Reads a script. Blank lines and text after '#' are skipped; a line ending in CR is read
// without it. Any unknown word, missing or extra word, malformed number or number out of
// its range refuses the whole script with the first bad line's number and what is wrong.
Script ParseScript(std::string_view text);
// The script of a file; a file that cannot be read is refused with its path.
Script ReadScriptFile(const std::string& path);

// The action's words as a person reads them in a report ("line 7: post 12 40").
std::string Describe(const Action& a);

// Ranges the parser holds each number to.
inline constexpr int32_t kMaxFacility = 479;
inline constexpr int32_t kMaxOfficer = 1299;
inline constexpr int32_t kMaxFacilityType = 999;
inline constexpr int32_t kMaxSlot = 29;
inline constexpr int32_t kMaxCategory = 5;
inline constexpr int32_t kMaxCommandOfCategory = 3;
inline constexpr int32_t kMaxForce = 39;
inline constexpr int32_t kMaxCity = 63;
inline constexpr int32_t kMaxId = 32767;
inline constexpr int32_t kMaxTick = 1000000;  // a battle order's "at" tick
// The last button of the negotiation dialog's contents page (its requests).
inline constexpr int32_t kMaxRequestButton = 12;
// The talent discovery's facility buttons and candidate cards (0-4 each).
inline constexpr int32_t kMaxTalentButton = 4;

}  // namespace playerscript
