#include "tools/world/SampleEvents.h"

#include "data/records/Person.h"
#include "tools/events/EventWriter.h"

namespace {
// Operand kinds and attribute codes the sample scripts use.
constexpr uint32_t kDistrict = 35, kForce = 43, kOfficer = 78;
constexpr uint32_t kDistrictGold = 3;
constexpr uint32_t kOfficerWar = 14;
constexpr uint32_t kOfficerStatus = 41;
constexpr uint32_t kOfficerLoyalty = 64;
constexpr uint32_t kOfficerForce = 75;
constexpr uint32_t kMonthVariable = 4;       // the current month plus 1
constexpr uint32_t kListCountVariable = 35;  // the working list's count
constexpr uint32_t kFirstVariableOfficer = 1500;  // officer code reading variable 64
constexpr uint32_t kFirstVariableForce = 117;     // force code reading variable 108
constexpr uint32_t kPlayerCode = 126;             // the player's force, city or ruler district

ScriptBlock Notice(const char* text) {
    ScriptBlock b;
    b.Line(19, 0, 0, 0, text);
    return b;
}
}  // namespace

EventSource BuildSampleEvents() {
    EventSource src(kSampleEventSource);
    src.SetHighest(0, 63, 0);

    // Kind 0: greeting with a choice; the answer (1 or 2) is kept in counter 0.
    ScriptBlock greeting;
    greeting.Line(18, 0, 0, 0, "\\%001");
    greeting.Choice({"\\%002", "\\%004", "\\%005"});
    ScriptBlock firstAnswer, secondAnswer;
    firstAnswer.StoreOperand(Lit(1), Counter(0));
    secondAnswer.StoreOperand(Lit(2), Counter(0));
    greeting.If(1, firstAnswer).Else(2, secondAnswer);
    const uint32_t greetingScene = src.AddScene(greeting);
    // The player's ruler sets out (force code 126, hex 07E in the escape: the player's force).
    ScriptBlock greetingEffect = Notice("\\U07E\\%003");
    src.AddEvent(0, EventDesc{0, greetingScene, 1, 0}, {}, {}, greetingEffect);

    // Kind 3, repeatable: a roll of variable 2 below 60 adds 100 gold to the district of
    // the player's ruler (district code 126), so the month's news is the player's own. Its
    // index gives its result window a title; being repeatable, it sets no flag.
    ScriptBlock roll;
    roll.Condition(8, Var(2), Lit(60));
    ScriptBlock gold;
    gold.SetVariable(40, 0, Obj(kDistrict, kDistrictGold, kPlayerCode), Lit(100))
        .StoreOperand(Var(40), Obj(kDistrict, kDistrictGold, kPlayerCode));
    // The result names whose district it is: its viceroy (district code 126, hex 07E).
    gold.Line(19, 0, 0, 0, "\\M07E\\%006");
    const uint32_t emptyScene = src.AddScene(ScriptBlock{});
    src.AddEvent(3, EventDesc{1, emptyScene, 2, 0}, roll, {}, gold);

    // Kind 3, an exclusive pair: the second plays only in a month when the first did not.
    ScriptBlock counterUp;
    counterUp.SetVariable(40, 0, Counter(1), Lit(1)).StoreOperand(Var(40), Counter(1));
    src.AddEvent(3, EventDesc{0, emptyScene, 3, 0}, {}, {}, counterUp);
    ScriptBlock counterTwo;
    counterTwo.SetVariable(40, 0, Counter(2), Lit(1)).StoreOperand(Var(40), Counter(2));
    src.AddEvent(3, EventDesc{2, emptyScene, 4, 0}, {}, {}, counterTwo);

    // Kind 3, a list event once a game: at a new year's month end (January) the player's
    // serving officers of loyalty below 50 swear their loyalty anew and gain 10. It waits
    // for a January in which the player has such officers; its flag keeps it from playing
    // again. (A computer game has no player force: it never plays there.)
    const auto playersLowLoyalty = [](ScriptBlock& b) {
        b.ListCommand(21, kOfficer, 2, Lit(50), Obj(kOfficer, kOfficerLoyalty, 0))
            .ListCommand(22, 0, 0, Lit(static_cast<int32_t>(PersonStatus::Serving)), Obj(kOfficer, kOfficerStatus, 0))
            .ListCommand(22, 0, 0, Obj(kForce, 0, kPlayerCode), Obj(kOfficer, kOfficerForce, 0));
    };
    ScriptBlock newYear;
    newYear.Condition(5, Var(kMonthVariable), Lit(1));
    playersLowLoyalty(newYear);
    newYear.Condition(7, Var(kListCountVariable), Lit(0));
    ScriptBlock each;
    each.Word(28u | (64u << 8)).Break(0);
    each.SetVariable(41, 0, Obj(kOfficer, kOfficerLoyalty, kFirstVariableOfficer), Lit(10))
        .StoreOperand(Var(41), Obj(kOfficer, kOfficerLoyalty, kFirstVariableOfficer));
    each.Word(25u | (2u << 8) | (1u << 10));  // drop the first id
    ScriptBlock loyalty;
    playersLowLoyalty(loyalty);
    loyalty.Loop(each).Line(19, 0, 0, 0, "\\%007");
    src.AddEvent(3, EventDesc{0, emptyScene, 5, 0}, newYear, {}, loyalty);

    // Kind 3: a scene that ends early; its alternative block marks counter 3.
    ScriptBlock early;
    early.Line(18, 1, 0, 0, "\\%002").Cmd(44).Line(18, 1, 0, 0, "never shown");
    const uint32_t earlyScene = src.AddScene(early);
    ScriptBlock alternative;
    alternative.StoreOperand(Lit(1), Counter(3));
    src.AddEvent(3, EventDesc{0, earlyScene, 6, 0}, {}, alternative, {});

    // Kind 8: a force of at least two cities (variable 9) receives a kingdom title.
    ScriptBlock enough;
    enough.SetVariable(108, 15, Var(9), 0).Cmd(84, kFirstVariableForce).Condition(9, Var(12), Lit(2));
    ScriptBlock title;
    title.SetVariable(108, 15, Var(9), 0).Cmd(82, kFirstVariableForce).Line(19, 0, 0, 0, "\\%008");
    src.AddEvent(8, EventDesc{0, emptyScene, 7, 0}, enough, {}, title);

    // Kind 9, repeatable: the promoted officer (variable 10) gains 1 war.
    ScriptBlock war;
    war.SetVariable(64, 15, Var(10), 0)
        .SetVariable(41, 0, Obj(kOfficer, kOfficerWar, kFirstVariableOfficer), Lit(1))
        .StoreOperand(Var(41), Obj(kOfficer, kOfficerWar, kFirstVariableOfficer));
    src.AddEvent(9, EventDesc{1, emptyScene, 0xFFFFFF, 0}, {}, {}, war);
    return src;
}

bool WriteSampleEvents(const std::string& folder) { return BuildSampleEvents().Write(folder + "/QZ/event"); }
