// The reading of a player's script: each action's words and numbers, comments and blank
// lines, and the refusal of a bad line with its number and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/PlayerScript.h"

namespace {

using playerscript::ParseScript;
using playerscript::Verb;

struct GoodLine {
    const char* text;
    Verb verb;
    std::vector<int32_t> args;
};

// Covers each Verb, with both words of the pairs that share a branch in ReadLine, such as save and
// load or accept and cancel.
TEST(PlayerScript, ReadsEveryAction) {
    // Several numbers sit on the parser's upper limits: facility 479, officer 1299, city 63,
    // request 12, force 39 and tick 1000000. The refusal table below has the next number up for
    // each, so a limit moved by one either way breaks one of the two tests. The last two rows mix
    // blanks, a comment and a CR into otherwise plain lines.
    const GoodLine cases[] = {
        {"end-turn", Verb::EndTurn, {}},
        {"post 12 40", Verb::Post, {12, 40}},
        {"post 479 1299", Verb::Post, {479, 1299}},
        {"build 77 12", Verb::Build, {77, 12}},
        {"save 3", Verb::Save, {3}},
        {"load 0", Verb::Load, {0}},
        {"command 2 3", Verb::Command, {2, 3}},
        {"pick officer 17", Verb::Pick, {0, 17}},
        {"pick city 63", Verb::Pick, {1, 63}},
        {"pick force 4", Verb::Pick, {2, 4}},
        {"pick item 900", Verb::Pick, {3, 900}},
        {"accept", Verb::Accept, {}},
        {"cancel", Verb::Cancel, {}},
        {"negotiate accept", Verb::Negotiate, {1, -1}},
        {"negotiate accept 3", Verb::Negotiate, {1, 3}},
        {"negotiate accept 12", Verb::Negotiate, {1, 12}},
        {"negotiate break", Verb::Negotiate, {0}},
        {"talent 2 3", Verb::Talent, {2, 3}},
        {"talent 4 0", Verb::Talent, {4, 0}},
        {"take-over 0", Verb::TakeOver, {0}},
        {"take-over 39", Verb::TakeOver, {39}},
        {"battle quick", Verb::BattleQuick, {}},
        {"battle screen", Verb::BattleScreen, {}},
        {"battle order 4 attack 12", Verb::BattleOrder, {4, 12}},
        {"battle retreat", Verb::BattleRetreat, {}},
        {"battle retreat at 400", Verb::BattleRetreat, {400}},
        {"battle end at 1000000", Verb::BattleEnd, {1000000}},
        {"battle order 4 attack 12 at 30", Verb::BattleOrder, {4, 12, 30}},
        {"battle end", Verb::BattleEnd, {}},
        {"  \tpost   7\t8   # with a comment", Verb::Post, {7, 8}},
        {"end-turn\r", Verb::EndTurn, {}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        const playerscript::Script s = ParseScript(c.text);
        // A refused script has no actions, so the test must stop before actions[0] is read.
        ASSERT_TRUE(s.ok()) << s.error;
        ASSERT_EQ(s.actions.size(), 1u);
        EXPECT_EQ(s.actions[0].verb, c.verb);
        // Compares the length too: "battle retreat" must give no args, not a placeholder tick,
        // while "negotiate accept" must give its -1.
        EXPECT_EQ(s.actions[0].args, c.args);
        EXPECT_EQ(s.actions[0].line, 1);
    }
}

TEST(PlayerScript, KeepsLineNumbersPastCommentsAndBlankLines) {
    // The lines are 1 a comment, 2 empty, 3 post with a CR, 4 a comment after blanks, 5 a lone
    // tab, 6 save and 7 end-turn. Skipped lines still count, so the three actions stand on 3, 6
    // and 7.
    const playerscript::Script s = ParseScript("# a year\n\npost 1 2\r\n   # nothing\n\t\nsave 3\nend-turn");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].line, 3);
    // The CR must be gone from the kept text, as Describe prints that text unchanged.
    EXPECT_EQ(s.actions[0].text, "post 1 2");
    EXPECT_EQ(s.actions[1].line, 6);
    // The script's last line has no newline and must still be read.
    EXPECT_EQ(s.actions[2].line, 7);
    EXPECT_EQ(s.actions[2].verb, Verb::EndTurn);
    EXPECT_EQ(playerscript::Describe(s.actions[1]), "line 6: save 3");
    // No text at all is a valid script with nothing to do, not an error.
    EXPECT_TRUE(ParseScript("").ok());
    EXPECT_TRUE(ParseScript("\n\n# only words\n").actions.empty());
}

struct BadLine {
    const char* text;
    const char* error;  // the whole message
};

TEST(PlayerScript, RefusesABadLineWithItsNumber) {
    const BadLine cases[] = {
        {"walk", "line 1: unknown action \"walk\""},
        {"end-turn\nEnd-Turn", "line 2: unknown action \"End-Turn\""},
        {"end-turn now", "line 1: unexpected \"now\" after the action"},
        {"post 12", "line 1: missing officer"},
        {"post", "line 1: missing facility"},
        {"post 480 1", "line 1: facility 480 is above 479"},
        {"post 1 1300", "line 1: officer 1300 is above 1299"},
        {"post -1 3", "line 1: facility -1 is below 0"},
        {"post +1 3", "line 1: facility \"+1\" is not a number"},
        {"post 1x 3", "line 1: facility \"1x\" is not a number"},
        {"post 1 99999999999", "line 1: officer 99999999999 is above 1299"},
        {"build 77", "line 1: missing type"},
        {"build 77 1000", "line 1: type 1000 is above 999"},
        {"save 30", "line 1: slot 30 is above 29"},
        {"save", "line 1: missing slot"},
        {"load three", "line 1: slot \"three\" is not a number"},
        {"command 6 0", "line 1: category 6 is above 5"},
        {"command 2 4", "line 1: command 4 is above 3"},
        {"pick", "line 1: missing what to pick (officer, city, force or item)"},
        {"pick horse 3", "line 1: cannot pick \"horse\" (officer, city, force or item)"},
        {"pick city 64", "line 1: city 64 is above 63"},
        {"pick force 40", "line 1: force 40 is above 39"},
        {"accept 1", "line 1: unexpected \"1\" after the action"},
        {"negotiate", "line 1: missing how to negotiate (accept or break)"},
        {"negotiate 5", "line 1: unknown negotiation answer \"5\" (accept or break)"},
        {"negotiate accept now", "line 1: request \"now\" is not a number"},
        {"negotiate accept 13", "line 1: request 13 is above 12"},
        {"negotiate accept 3 now", "line 1: unexpected \"now\" after the action"},
        {"negotiate break 3", "line 1: unexpected \"3\" after the action"},
        {"talent 1", "line 1: missing card"},
        {"talent 5 0", "line 1: facility 5 is above 4"},
        {"talent 0 5", "line 1: card 5 is above 4"},
        {"talent 0 1 2", "line 1: unexpected \"2\" after the action"},
        {"take-over", "line 1: missing force"},
        {"take-over 40", "line 1: force 40 is above 39"},
        {"take-over 3 4", "line 1: unexpected \"4\" after the action"},
        {"battle", "line 1: missing how to battle (quick, screen, order, retreat or end)"},
        {"battle slow", "line 1: unknown battle action \"slow\" (quick, screen, order, retreat or end)"},
        {"battle order 4 hit 12", "line 1: \"hit\" where \"attack\" belongs"},
        {"battle order 4 attack", "line 1: missing target unit"},
        {"battle retreat now", "line 1: \"now\" where \"at\" belongs"},
        {"battle end 3", "line 1: \"3\" where \"at\" belongs"},
        {"battle retreat at", "line 1: missing tick"},
        {"battle end at 1000001", "line 1: tick 1000001 is above 1000000"},
        {"battle order 4 attack 12 at 5 now", "line 1: unexpected \"now\" after the action"},
        {"battle quick at 5", "line 1: unexpected \"at\" after the action"},
        {"# fine\nsave 3\n\nsave 3 4", "line 4: unexpected \"4\" after the action"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        const playerscript::Script s = ParseScript(c.text);
        // None of these checks indexes actions, so a failure here need not end the loop and the
        // other rows still run.
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.error, c.error);
        // The rows with a good action before the bad line are the ones that test the clearing: in
        // "end-turn\nEnd-Turn" the first action was already stored.
        EXPECT_TRUE(s.actions.empty()) << "a refused script gives no actions";
    }
}

TEST(PlayerScript, RefusesAFileItCannotRead) {
    // The missing folder makes the open fail, so ParseScript is not reached and the message has
    // the path in place of a line number.
    const playerscript::Script s = playerscript::ReadScriptFile("/nonexistent/dir/year.txt");
    EXPECT_EQ(s.error, "cannot read the script /nonexistent/dir/year.txt");
}

}  // namespace
