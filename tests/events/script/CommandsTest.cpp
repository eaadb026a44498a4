// Text expansion, list, sound and game-data commands, dry runs and the
// attribute table.
#include "tests/events/EventWorld.h"

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "events/script/Attributes.h"
#include "events/script/CommandLength.h"
#include "events/script/ScriptText.h"
#include "frame/text/FormatText.h"
#include "graphics/messages/MessageStore.h"
#include "tools/resources/ResourceWriters.h"

namespace {

// Fixture for script command tests: each test packs command words into a ScriptBlock, runs it
// against the EventWorld, and then reads back the database, the script variables or the calls
// recorded by scene and sound. The helpers set up what several tests share.
class Commands : public EventWorld {
protected:
    // Expands against the fixture's own env, so script variables and text registers set earlier in
    // a test show up in the result.
    std::string Expand(std::string_view raw) { return PrepareScriptText(*env, -1, -1, raw); }
    // Writes the flag of all 40 forces, so the former player loses it. A number outside 0 to 39,
    // such as -1, leaves the world without a player.
    void MakePlayer(int force) {
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, f == force ? 1 : 0);
    }
    // Copies the first count entries only; the array behind them may still hold ids from an
    // earlier, longer list.
    std::vector<int16_t> ListIds() const {
        return std::vector<int16_t>(state.working.ids.begin(), state.working.ids.begin() + state.working.count);
    }
};

TEST_F(Commands, TextEscapes) {
    state.vars[11] = 5;
    state.vars[12] = 12;
    // The three digits after \+ are hexadecimal: 00B is 11 and 00C is 12, which are the two
    // variables filled above.
    EXPECT_EQ(Expand("\\+00B"), FormatToString("%w", 5));
    EXPECT_EQ(Expand("\\+00C"), "12");
    // Code 004 prints no script variable but the month, one above what GetCurrentMonth returns.
    EXPECT_EQ(Expand("\\+004"), FormatToString("%w", db->GetCurrentMonth() + 1));
    EXPECT_EQ(Expand("\\#0800"), std::string(Person(0).GetText(PersonField::givenName)));
    EXPECT_EQ(Expand("\\#1000"), std::string(Person(0).GetText(PersonField::familyName)));
    MakePlayer(0);
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    // Code 05F6 stands for the ruler of the player's force, not for a fixed person, so a player
    // has to be set first.
    EXPECT_EQ(Expand("\\#05F6"), std::string(Person(ruler).GetFullName()));
    SetStringRegister(state, 3, "reg");
    // The b is itself a hexadecimal digit. It must survive as text, which shows that the escape
    // takes exactly three digits (003, register 3).
    EXPECT_EQ(Expand("a\\$003b"), "areg" "b");
    EXPECT_EQ(Expand("\\F000"), std::string(City(0).GetText(CityField::name)));
    // This escape swallows its three digits and puts nothing in their place.
    EXPECT_EQ(Expand("\\&123x"), "x");
    EXPECT_EQ(Expand("\\\x01z"), "\x01z");  // a character of no entry: the backslash is dropped
    // Half-width kana become hiragana; digits stay.
    EXPECT_EQ(ToFullWidthKana(0xB1), 0x82A0);
    EXPECT_EQ(ToFullWidthKana(0xDD), 0x82F1);
    // 0 means that the byte has no kana to convert to, so the caller keeps it as it is.
    EXPECT_EQ(ToFullWidthKana(0x41), 0);
    // The literal is split because a hexadecimal escape in C++ takes as many digits as follow;
    // unsplit, the 7 would become part of \xB1.
    EXPECT_EQ(Expand("\xB1" "7"), "\x82\xA0" "7");
    // A text expanding past the buffer is cut at a whole character.
    std::string longText;
    // 1100 characters of two bytes make 2200 bytes. The expected 2046 bytes are 1023 whole
    // characters; an odd size would mean that the last one was split.
    for (int i = 0; i < 1100; ++i) longText += "\x82\xA0";
    const std::string cut = Expand(longText);
    EXPECT_EQ(cut.size(), 2046u);
}

TEST_F(Commands, MessageVoicesPlayOnlyForTheirRange) {
    ScriptBlock b;
    // Both messages are shown as lines, yet only one sound is expected, so showing a message does
    // not by itself play a voice.
    b.Line(17, 1, 0, 1, "\\%00A").Line(17, 1, 0, 1, "\\%000");
    Run(b);
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{213});
    ASSERT_EQ(scene.Count("ShowLine"), 2);
}

// A message named by a script text sees all nine tag slots: the record of
// each slot's variables, its number and its text register.
TEST_F(Commands, MessageTextsSeeAllNineTagSlots) {
    std::string templ;
    // The letters must keep the order in which the variables are filled and the records array is
    // laid out below, since all three are matched by slot number.
    const char kinds[9] = {'P', 'C', 'D', 'F', 'I', 'P', 'C', 'I', 'P'};
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        // Slot 1, for example, adds {C1},{#1},{$1}; to the template: the city's name, the slot's
        // number and its text register.
        templ += std::string("{") + kinds[i] + n + "}," + "{#" + n + "},{$" + n + "};";
    }
    ASSERT_TRUE(InitMessageStore());
    // The three empty texts put the template at index 3, where \%003 looks for it.
    ASSERT_TRUE(GetMessageManager()->AddFile(5, restools::BuildMessageFile(5, {"", "", "", templ})));
    // Slot by slot: officer, city, district, force, item, officer, city, item, officer.
    const int32_t district = Person(0).Get(PersonField::district);
    const int32_t force = Person(1).GetForceId();
    ASSERT_GE(district, 0);
    ASSERT_GE(force, 0);
    for (int v = 64; v <= 125; ++v) state.vars[static_cast<std::size_t>(v)] = -1;  // no records but these:
    // Each record type has a run of nine variables, one per slot: officers from 64, cities from
    // 90, districts from 99, forces from 108 and items from 117. The offset added here is the
    // slot, so 90 + 1 puts a city in slot 1, and 117 + 8 = 125 is the end of the cleared range.
    state.vars[64 + 0] = 0;
    state.vars[90 + 1] = 2;
    state.vars[99 + 2] = district;
    state.vars[108 + 3] = force;
    state.vars[117 + 4] = 0;
    state.vars[64 + 5] = 3;
    state.vars[90 + 6] = 4;
    state.vars[117 + 7] = 1;
    state.vars[64 + 8] = 5;
    state.vars[90 + 8] = 999;  // names no record: the officer stays in slot 8
    for (int i = 0; i < 9; ++i) {
        // Numbers sit in variables 38 to 46, in step with slots 0 to 8, but text registers count
        // from 1, so slot 0 shows register 1.
        state.vars[static_cast<std::size_t>(38 + i)] = 100 + i;
        SetStringRegister(state, i + 1, "reg" + std::to_string(i + 1));
    }
    // A null record is reported as a failed check and gives an empty name instead of a crash.
    // EXPECT is needed here because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    auto name = [](const IMessageTagObject* o) {
        char out[128] = {};
        EXPECT_TRUE(o && o->GetMessageTagText(0, out, sizeof out));
        return std::string(out);
    };
    const IMessageTagObject* records[9] = {
        &Person(0), &City(2), db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(district)), &Force(force),
        db->GetItemElement().GetItem(0), &Person(3), &City(4), db->GetItemElement().GetItem(1), &Person(5)};
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i + 1);
        // Slot 1 is expected to give the name of city 2, then 101, then reg2.
        expected += name(records[i]) + "," + std::to_string(100 + i) + ",reg" + n + ";";
    }
    const std::string text = Expand("\\%003");
    // The expansion is already a std::string of its own, so the store can be closed before the
    // comparison.
    ShutdownMessageStore();
    EXPECT_EQ(text, expected);
}

TEST_F(Commands, QuestionsAndChoices) {
    MakePlayer(0);
    ScriptBlock three;
    three.Choice({"q", "a", "b"});
    scene.answers = {1};
    // The scene answers with an index from 0, while the block returns the choice counted from 1:
    // answer 1 gives 2, and answer 2 in the longer list gives 3.
    EXPECT_EQ(Run(three), 2);
    ScriptBlock four;
    four.Choice({"q", "a", "b", "c"});
    scene.answers = {2};
    EXPECT_EQ(Run(four), 3);
    ScriptBlock ask;
    ask.Line(18, 2, 0, 0, "sure?");
    scene.answers = {0};
    // A yes/no line returns the answer unchanged, unlike a choice, so 0 stays 0.
    EXPECT_EQ(Run(ask), 0);
    // Without a player nobody is asked: yes, the first choice.
    MakePlayer(-1);
    // The three questions asked so far are dropped, so the counts below cover just the runs
    // without a player.
    scene.calls.clear();
    EXPECT_EQ(Run(four), 1);
    EXPECT_EQ(Run(ask), 1);
    EXPECT_EQ(scene.Count("AskChoice") + scene.Count("AskLine"), 0);
    // Notices in the effect block go to the result lines.
    ScriptBlock note;
    note.Line(19, 0, 0, 0, "result");
    // The third argument is the dry-run switch, off here; the fourth runs the block as an effect
    // block.
    Run(note, 0, false, true);
    ASSERT_EQ(results.Count(), 1);
    EXPECT_EQ(results.Line(0), "result");
}

TEST_F(Commands, ListsSliceSortPushAndTake) {
    ScriptBlock build;
    build.ListCommand(21, 28, 7, 0, 0);
    Run(build);
    EXPECT_EQ(state.working.count, 40);
    // Count and cursor are set by hand to give the slice known input. It keeps everything from the
    // cursor on: 10 - 3 = 7 entries, the first being id 3, and then puts the cursor back to 0.
    state.working.count = 10;
    state.working.cursor = 3;
    ScriptBlock slice;
    slice.Word(25u | (0u << 8) | (2u << 10));
    Run(slice);
    EXPECT_EQ(state.working.count, 7);
    EXPECT_EQ(state.working.cursor, 0);
    EXPECT_EQ(state.working.ids[0], 3);

    City(0).Set(CityField::troops, 5);
    City(1).Set(CityField::troops, 9);
    City(2).Set(CityField::troops, 5);
    for (int c = 3; c < 6; ++c) City(c).Set(CityField::troops, 0);
    ScriptBlock sort;
    // One block builds the list, cuts it to three entries and sorts it. The word after the sort
    // command names the key, here attribute 37, the troops.
    sort.ListCommand(21, 28, 7, 0, 0).Word(25u | (1u << 8) | (3u << 10)).Word(27u | (2u << 11)).Word(Obj(28, 37, 0));
    Run(sort);
    // The order is descending, 9 before 5, and stable: cities 0 and 2 both have 5 troops and keep
    // their order.
    EXPECT_EQ(ListIds(), (std::vector<int16_t>{1, 0, 2}));

    ScriptBlock filter;
    filter.ListCommand(21, 28, 4, Lit(9), Obj(28, 37, 0));
    Run(filter);
    EXPECT_EQ(ListIds(), (std::vector<int16_t>{1}));

    state.vars[50] = 33;
    ScriptBlock push;
    // The first word pushes the value of variable 50 to the front of the list, and the second
    // copies an entry into variable 51. Taking does not remove: both ids are still in the list
    // afterwards.
    push.Word(98u | (50u << 16)).Word(28u | (51u << 8) | (1u << 16));
    Run(push);
    EXPECT_EQ(ListIds(), (std::vector<int16_t>{33, 1}));
    EXPECT_EQ(VarValue(51), 1);
    // Only the count is raised, to make the list look full. A push must then leave it alone, or it
    // would write past the end of the id array.
    state.working.count = kObjectListCapacity;
    Run(push);
    EXPECT_EQ(state.working.count, kObjectListCapacity);
    ScriptBlock clear;
    clear.Word(73).Word(28u | (52u << 8));
    // After command 73 there is nothing to take, and the take ends the block with 0.
    EXPECT_EQ(Run(clear), 0);
}

TEST_F(Commands, SoundChannelsAndVolumes) {
    ScriptBlock b;
    // The second word holds the volume as a signed 20-bit number, so -20 travels as 0xFFFEC. The
    // command must extend the sign and stop at 0; read as unsigned, it would be a huge volume.
    b.Word(33u | (80u << 8)).Word(static_cast<uint32_t>(-20) & 0xFFFFFu);
    Run(b);
    bool played = false;
    // Script sound 80 is expected to arrive as sound 22 on channel 6. The last matching call
    // decides the flag.
    for (const auto& c : sound.calls)
        if (c.name == "PlaySoundOnChannel") played = c.a == 22 && c.b == 6;
    EXPECT_TRUE(played);
    EXPECT_EQ(scene.volumes[6], 0);
    ScriptBlock music;
    music.Word(32u | (63u << 8)).Word(32u | (7u << 8)).Word(32u | (62u << 8));
    sound.calls.clear();
    Run(music);
    // Three commands leave two calls, a stop and then track 7, so the 62 at the end asks nothing
    // of the sound player.
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_EQ(sound.calls[0].name, "StopBgm");
    EXPECT_EQ(sound.calls[1].a, 7);
}

TEST_F(Commands, AVolumeScalesTheBaseVolumeNotTheLastOne) {
    // Silent, then at half volume: the channel is heard again.
    ScriptBlock b;
    b.Word(33u | (3u << 8)).Word(0).Word(33u | (3u << 8)).Word(50);
    Run(b);
    // Scaling the last volume would give half of 0, and the channel would stay silent for good.
    EXPECT_EQ(scene.volumes[6], 50);
}

TEST_F(Commands, TreatiesTitlesAndQueries) {
    const int a = 0, b = 1;
    ScriptBlock end;
    state.vars[60] = 0;
    // Each force keeps its own count of months towards the other, so a treaty is two entries, and
    // the commands must change both.
    Force(a).Set(ForceField::ceasefireMonths, 6, b);
    Force(b).Set(ForceField::ceasefireMonths, 6, a);
    // The top byte is the number of a variable, not a length: the command reads the months from
    // variable 60, and 0 months ends the ceasefire.
    end.Word(59u | (a << 8) | (b << 16) | (60u << 24));
    Run(end);
    EXPECT_EQ(Force(a).Get(ForceField::ceasefireMonths, b), 0);
    EXPECT_EQ(Force(b).Get(ForceField::ceasefireMonths, a), 0);
    state.vars[60] = 75;
    ScriptBlock ally;
    ally.Word(61u | (a << 8) | (b << 16) | (60u << 24));
    Run(ally);
    // The 75 months asked for are cut to the limit of 60. That this equals the variable's number
    // is a coincidence.
    EXPECT_EQ(Force(a).Get(ForceField::allianceMonths, b), 60);
    EXPECT_EQ(Force(b).Get(ForceField::allianceMonths, a), 60);

    // 85 for a force that does not exist stores 0; 84 counts.
    state.vars[17] = 9;
    ScriptBlock q;
    // Command 85 writes variable 17 and 84 writes variable 12. The 9 put in variable 17 shows that
    // the 0 was really stored.
    q.Cmd(85, 39).Cmd(84, a);
    Run(q, 0, true);  // queries run in a dry run
    EXPECT_EQ(VarValue(17), 0);
    EXPECT_GT(VarValue(12), 0);

    // 82: exactly one free title is taken without a draw.
    for (int f = 0; f < 40; ++f)
        if (f != a) Force(f).Set(ForceField::kingdom, -1);
    Force(a).Set(ForceField::kingdom, -1);
    Force(a).SetRaw(Byte(796), 0xFF);  // no preferred title
    const int others[] = {1, 2};
    int t = 5;
    for (int f : others) Force(f).Set(ForceField::kingdom, t++);  // titles 5 and 6 held
    ScriptBlock grant;
    grant.Cmd(82, a);
    Run(grant, 0, true);  // dry run: nothing
    EXPECT_EQ(Force(a).Get(ForceField::kingdom), FieldNoneValue(ForceField::kingdom));
    Run(grant);
    // Titles 5 and 6 are taken by the other two forces, so the grant has to come from 7 up.
    // Variable 11 must report the same title to the script.
    EXPECT_GE(Force(a).Get(ForceField::kingdom), 7);
    EXPECT_EQ(VarValue(11), Force(a).Get(ForceField::kingdom));

    // 87: a city already listed changes nothing.
    ScriptBlock target;
    // The goal cities are kept in order of arrival: 3 goes to entry 0, the second 3 is ignored, 4
    // goes to entry 1, and -1 marks the first unused entry.
    target.Cmd(87, a | (3u << 8)).Cmd(87, a | (3u << 8)).Cmd(87, a | (4u << 8));
    Run(target);
    EXPECT_EQ(Force(a).GetState(ForceStateField::goal), 2);
    EXPECT_EQ(Force(a).GetState(ForceStateField::cityPerForce, 0), 3);
    EXPECT_EQ(Force(a).GetState(ForceStateField::cityPerForce, 1), 4);
    EXPECT_EQ(Force(a).GetState(ForceStateField::cityPerForce, 2), -1);
}

TEST_F(Commands, CoalitionTestTruthTable) {
    struct Case {
        int32_t a, b;       // force codes (127 none)
        int32_t target;     // coalition target (-1 none)
        bool bMember;
        int32_t expected;
    };
    // With both codes given, the answer is 1 when a is the target and b a member. Code 127 leaves
    // its side out: a alone asks whether a is the target, b alone whether b is a member, and two
    // 127s whether there is a target at all.
    const Case cases[] = {
        {0, 1, 0, true, 1}, {0, 1, 0, false, 0}, {0, 1, 2, true, 0},
        {0, 127, 0, false, 1}, {0, 127, 1, false, 0},
        {127, 1, -1, true, 1}, {127, 1, -1, false, 0},
        {127, 127, 2, false, 1}, {127, 127, -1, false, 0},
    };
    for (const Case& c : cases) {
        db->SetProgress(ProgressField::coalitionTarget, c.target);
        Force(1).SetState(ForceStateField::inCoalition, c.bMember ? 1 : 0);
        ScriptBlock t;
        t.Word(67u | (static_cast<uint32_t>(c.a) << 8) | (static_cast<uint32_t>(c.b) << 16));
        // 7 is neither of the possible answers, so a command that wrote nothing would fail the
        // check, in the cases that expect 0 too.
        state.vars[16] = 7;
        Run(t, 0, true);
        EXPECT_EQ(VarValue(16), c.expected) << c.a << " " << c.b << " " << c.target;
    }
}

TEST_F(Commands, DryRunSkipsChangesAndAttributeWritesClamp) {
    ScriptBlock change;
    change.StoreOperand(Lit(1), Obj(28, 51, 0));
    City(0).Set(CityField::plague, 0);
    ScriptBlock sevenPlague;
    sevenPlague.StoreOperand(Lit(7), Obj(28, 51, 0)).StoreOperand(Lit(0), Obj(28, 46, 0));
    Run(sevenPlague);
    // The field is eight bits wide (code 51 in the table below) and could hold 7; the 1 comes from
    // the attribute's own value limit.
    EXPECT_EQ(City(0).Get(CityField::plague), 1);
    // Attribute 46 depends on the city having battlefield A. If it has, the 0 written is raised to
    // the minimum of 1; if not, the attribute reads -1.
    if (City(0).Get(CityField::battlefieldA) != FieldNoneValue(CityField::battlefieldA)) {
        EXPECT_EQ(City(0).Get(CityField::gateDefenceA, 0), 1);
    } else {
        EXPECT_EQ(ReadOperand(*env, Obj(28, 46, 0)), -1);
    }
    // Force attribute 2 reads -1 for the player's force.
    for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, f == 1 ? 1 : 0);
    // The operand is kind, code and record number: force 1 is the player here and force 0 is not.
    EXPECT_EQ(ReadOperand(*env, Obj(43, 2, 1)), -1);
    EXPECT_EQ(ReadOperand(*env, Obj(43, 2, 0)), 0);
    EXPECT_EQ(ReadOperand(*env, Global(4)), 0);
    // Read-only codes ignore writes.
    const int32_t status = Person(0).Get(PersonField::status);
    WriteOperand(*env, Obj(78, 41, 0), 5);
    EXPECT_EQ(Person(0).Get(PersonField::status), status);
    // Loyalty (code 64) writes through its setter.
    WriteOperand(*env, Obj(78, 64, 0), 999);
    // The field has nine bits, so cutting off the high bits of 999 would leave 487. 255 shows that
    // the setter limits the value first.
    EXPECT_EQ(Person(0).Get(PersonField::loyalty), 255);
}

// One expected attribute: its kind and code, the record word that holds it, its first and last bit
// in that word, both inclusive, and whether scripts may write it. {78, 7, 15, 2, 13, true} is a
// writable value in bits 2 to 13 of word 15.
struct Row {
    uint32_t kind;
    uint8_t code;
    uint16_t word;
    uint8_t lo, hi;
    bool writable;
};

TEST(AttributeTable, MatchesTheFieldLayoutRowByRow) {
    const Row rows[] = {
        {78, 6, 15, 0, 1, false}, {78, 7, 15, 2, 13, true}, {78, 9, 16, 0, 9, false}, {78, 10, 16, 10, 19, false},
        {78, 11, 16, 20, 29, false}, {78, 12, 16, 30, 31, false}, {78, 13, 17, 0, 7, true}, {78, 14, 17, 8, 15, true},
        {78, 15, 17, 16, 23, true}, {78, 16, 17, 24, 31, true}, {78, 17, 18, 0, 7, true}, {78, 18, 18, 8, 16, true},
        {78, 39, 39, 0, 2, true}, {78, 40, 39, 3, 10, true}, {78, 41, 39, 11, 14, false}, {78, 42, 39, 15, 23, false},
        {78, 43, 40, 0, 11, false}, {78, 44, 40, 12, 23, false}, {78, 45, 41, 0, 11, false}, {78, 46, 42, 0, 31, true},
        {78, 48, 44, 0, 31, true}, {78, 49, 45, 0, 11, true}, {78, 50, 46, 0, 31, true}, {78, 54, 50, 0, 31, true},
        {78, 55, 51, 0, 31, true}, {78, 59, 55, 0, 31, true}, {78, 60, 56, 0, 5, true}, {78, 61, 56, 6, 12, true},
        {78, 63, 56, 21, 24, true}, {78, 64, 57, 0, 8, true}, {78, 65, 57, 9, 24, true}, {78, 66, 58, 0, 9, true},
        {78, 67, 58, 10, 16, false}, {78, 68, 58, 17, 29, true}, {78, 69, 59, 0, 9, false}, {78, 70, 59, 10, 10, true},
        {78, 71, 59, 11, 17, true}, {78, 72, 59, 18, 20, true}, {78, 73, 59, 21, 23, true}, {78, 74, 60, 0, 15, false},
        {28, 3, 6, 0, 3, false}, {28, 5, 6, 5, 9, false}, {28, 8, 7, 0, 31, false}, {28, 13, 12, 0, 31, false},
        {28, 14, 13, 0, 3, false}, {28, 15, 13, 4, 8, false}, {28, 16, 13, 9, 16, false}, {28, 17, 13, 17, 24, false},
        {28, 32, 27, 0, 31, false}, {28, 34, 29, 0, 31, false}, {28, 35, 30, 0, 6, false}, {28, 36, 30, 7, 18, false},
        {28, 37, 31, 0, 20, true}, {28, 38, 32, 0, 20, true}, {28, 39, 32, 21, 31, true}, {28, 40, 33, 0, 10, true},
        {28, 41, 33, 11, 31, true}, {28, 42, 34, 0, 20, true}, {28, 45, 37, 0, 20, true}, {28, 46, 38, 0, 31, true},
        {28, 48, 40, 0, 31, true}, {28, 49, 41, 0, 15, true}, {28, 50, 41, 16, 28, true}, {28, 51, 42, 0, 7, true},
        {28, 52, 42, 8, 8, true}, {28, 53, 42, 9, 9, true}, {28, 54, 42, 10, 25, false}, {28, 64, 49, 0, 31, true},
        {28, 66, 51, 0, 31, true}, {28, 67, 52, 0, 12, true},
        {43, 1, 0, 7, 18, false}, {43, 2, 0, 19, 19, false}, {43, 3, 0, 20, 27, false}, {43, 4, 1, 0, 7, true},
        {43, 5, 2, 0, 31, true}, {43, 6, 3, 0, 31, true}, {43, 40, 37, 0, 31, true},
        {35, 1, 0, 7, 13, false}, {35, 2, 0, 14, 25, false}, {35, 3, 1, 0, 31, true}, {35, 4, 2, 0, 31, true},
        {61, 3, 12, 0, 5, false}, {61, 4, 12, 6, 9, false}, {61, 5, 12, 10, 20, false}, {61, 6, 12, 21, 29, false},
        {61, 7, 13, 0, 7, false}, {61, 9, 13, 17, 23, false}, {61, 11, 14, 12, 18, false}, {61, 12, 14, 19, 21, false},
        {61, 13, 14, 22, 31, false},
        {81, 3, 7, 0, 15, false}, {81, 4, 7, 16, 18, false}, {81, 5, 7, 19, 23, false}, {81, 6, 8, 0, 15, false},
        {81, 7, 8, 16, 20, false}, {81, 8, 8, 21, 21, false}, {66, 4, 20, 0, 11, false},
    };
    for (const Row& r : rows) {
        const AttributeRow* found = nullptr;
        for (const AttributeRow& a : AttributeTable(r.kind))
            if (a.code == r.code) found = &a;
        // These two checks must be ASSERTs, because the lines below follow both pointers.
        ASSERT_NE(found, nullptr) << r.kind << ":" << int(r.code);
        ASSERT_NE(found->field, nullptr) << r.kind << ":" << int(r.code);
        const FieldSpec& f = *found->field;
        // An array field has a single spec for all its elements; the entry times the stride moves
        // from the first element's word to the one meant.
        EXPECT_EQ(f.word + found->entry * f.stride, r.word) << r.kind << ":" << int(r.code);
        EXPECT_EQ(f.shift, r.lo) << r.kind << ":" << int(r.code);
        // hi is the last bit of the field, hence the - 1: shift 2 with width 12 ends at bit 13.
        EXPECT_EQ(f.shift + f.width - 1, r.hi) << r.kind << ":" << int(r.code);
        EXPECT_EQ(found->writable, r.writable) << r.kind << ":" << int(r.code);
    }
    // Codes without a field: computed reads, none of them writable.
    for (uint32_t kind : {78u, 28u})
        for (const AttributeRow& a : AttributeTable(kind))
            if (!a.field) {
                EXPECT_FALSE(a.writable);
            }
    // Skills 19-38 are present; code 62 and codes past 76 are not.
    int skills = 0;
    for (const AttributeRow& a : AttributeTable(78)) {
        skills += a.special == AttrSpecial::Skill ? 1 : 0;
        EXPECT_NE(a.code, 62);
        EXPECT_LE(a.code, 76);
    }
    // Codes 19 to 38 inclusive are 38 - 19 + 1 = 20 rows.
    EXPECT_EQ(skills, 20);
}

}  // namespace
