// The scene commands reach the event scene with their decoded arguments and
// are skipped in a dry run; waits run in a dry run too.
#include "tests/events/EventWorld.h"

namespace {

class SceneCommands : public EventWorld {};

struct SceneCase {
    std::vector<uint32_t> words;
    int op;
    std::vector<int32_t> args;
};

TEST_F(SceneCommands, ArgumentsAreDecoded) {
    const SceneCase cases[] = {
        {{40u | 7u << 8 | 3u << 19}, 40, {7, 3}},                          // show portrait: officer, slot
        {{41u | 7u << 8 | 2u << 19 | 5u << 23}, 41, {7, 2, 5}},            // move portrait: officer, slot, mode
        {{42u | 7u << 8 | 1u << 19}, 42, {7, 1}},                          // pin portrait
        {{39u | 0xFEu << 8}, 39, {-2}},                                    // layout is a signed byte
        {{96u | 7u << 8, 250u}, 96, {7, 250, 1}},                          // shake: 0 repetitions count as 1
        {{45u | 2u << 8, 33u | 4u << 16 | 1u << 20}, 45, {2, 33, 4, 1}},   // picture: slot, number, placement, kind
        {{77u | 3u << 8 | 1u << 16}, 77, {3, 1}},                          // colour city by force
        {{77u | 200u << 8 | 1u << 16}, 77, {-1, 1}},                       // a city naming none: all cities
        {{79u | 12u << 8 | 1u << 24}, 79, {10, 1}},                        // place label p - 2, with name
        {{31u}, 31, {-1}},                                                 // clear map picture
    };
    for (const SceneCase& c : cases) {
        scene.calls.clear();
        ScriptBlock b;
        b.Words(c.words);
        Run(b);
        ASSERT_EQ(scene.calls.size(), 1u) << c.op;
        EXPECT_EQ(scene.calls[0].op, c.op);
        EXPECT_EQ(scene.calls[0].args, c.args) << c.op;
        scene.calls.clear();
        Run(b, 0, true);
        EXPECT_TRUE(scene.calls.empty()) << c.op << " in a dry run";
    }
    // Place 67 shows nothing.
    ScriptBlock none;
    none.Word(79u | 67u << 8);
    Run(none);
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(SceneCommands, WaitsAndTheEndEventCommand) {
    ScriptBlock waits;
    waits.Word(29u | (3u << 8)).Word(29u | ((static_cast<uint32_t>(-3) & 0xFFFFFFu) << 8));
    Run(waits, 0, true);
    ASSERT_EQ(scene.Count("Wait"), 2);
    EXPECT_EQ(scene.calls[0].args[0], 3);
    EXPECT_EQ(scene.calls[1].args[0], -3);

    ScriptBlock end;
    end.Cmd(44).SetVariable(40, 15, Lit(1), 0);
    Run(end, 0, true);
    EXPECT_EQ(state.flags, 0);  // skipped in a dry run
    EXPECT_EQ(VarValue(40), 1);
    state.vars[40] = 0;
    Run(end);
    EXPECT_EQ(state.flags, kScriptAbort | kScriptEndEvent);
    EXPECT_EQ(VarValue(40), 0);
}

}  // namespace
