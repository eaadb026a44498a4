// The trigger flow over event files written into a temporary program folder:
// which events play, flags, exclusivity, chapters, results, music and the
// sample world's synthetic events run headless.
#include "tests/events/EventWorld.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameDataHooks.h"
#include "data/GameProgress.h"
#include "data/files/StateHash.h"
#include "events/flow/EventManager.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "tests/rules/SampleMessages.h"
#include "tests/ui/MessageStoreScope.h"
#include "tools/world/SampleEvents.h"
#include "tools/world/WorldFolders.h"

namespace {

class TriggerFlow : public EventWorld {
protected:
    // The first force holding two cities or more; -1 when none.
    int32_t ForceWithTwoCities() {
        for (int32_t f = 0; f < 40; ++f)
            if (Force(f).IsValid() && CountForceCities(*db, f) >= 2) return f;
        return -1;
    }
    void SetUp() override {
        EventWorld::SetUp();
        db->ResetGameData();  // relinks districts and cities
        oldScene = GetEventInterface().SetScene(&scene);
    }
    void TearDown() override {
        store_.reset();
        GetEventInterface().SetScene(oldScene);
        GetEventInterface().UnloadEvents();
        EventWorld::TearDown();
    }
    void Load(const EventSource& src) {
        ASSERT_TRUE(folders.Ok());
        ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
        GetEventInterface().LoadEvents(0, db->GetScenarioNumber());
    }
    int Trigger(int kind) {
        TriggerRecord r;
        InitTriggerRecordKind(r, kind);
        return TriggerEvents(*db, r);
    }
    int32_t Counter(int n) { return GetEventCounter(*db, n); }
    // The sample events over the sample messages' texts (texts_, in the message store until
    // the test ends), force 0 the player's, every question answered with its first choice.
    void PlayTheSampleEventsWithTheirTexts() {
        std::string why;
        ASSERT_TRUE(samplemessages::Compile("events.txt", texts_, &why)) << why;
        store_.emplace(texts_);
        ASSERT_TRUE(store_->Ok());
        Force(0).Set(ForceField::isPlayer, 1);
        Load(BuildSampleEvents());
        scene.answers = {1};
    }
    std::map<uint32_t, std::string> texts_;
    std::optional<MessageStoreScope> store_;
    // The first serving officer of force 0 (the player's in the sample-text tests) or, with
    // ofPlayer false, of another force; -1 when there is none.
    int32_t ServingOfficer(bool ofPlayer) {
        for (int32_t p = 0; p < 1500; ++p) {
            CPerson* person = db->GetPersonElement().GetPerson(static_cast<uint32_t>(p));
            if (!person || person->GetStatus() != static_cast<int32_t>(PersonStatus::Serving)) continue;
            if ((person->GetForceId() == 0) == ofPlayer && person->GetForceId() >= 0) return p;
        }
        return -1;
    }
    // The result windows of the low-loyalty oath (event 5) among the scene's calls.
    int OathWindows() {
        int n = 0;
        for (const CRecordingEventScene::Call& c : scene.calls)
            if (c.name == "ShowResults" && c.text.compare(0, texts_[27005].size() + 1, texts_[27005] + "|") == 0) ++n;
        return n;
    }
    // Force 0 takes the free city 1 beside its capital, and the first force of two cities
    // or more, without a title, reaches the kingdom title's month check; its number (-1
    // where no force holds two cities).
    int32_t RaiseTheKingdomTitle() {
        City(1).Set(CityField::district, GetForceRulerDistrictId(*db, 0));
        db->ResetGameData();
        const int32_t bigForce = ForceWithTwoCities();
        if (bigForce < 0) return -1;
        Force(bigForce).Set(ForceField::kingdom, -1);
        TriggerRecord r8;
        InitTriggerRecordKind8(r8, bigForce, 0, 0);
        EXPECT_EQ(TriggerEvents(*db, r8), 1);
        return bigForce;
    }
    static ScriptBlock Bump(int counter) {
        ScriptBlock b;
        b.SetVariable(40, 0, ::Counter(static_cast<uint32_t>(counter)), Lit(1)).StoreOperand(Var(40), ::Counter(static_cast<uint32_t>(counter)));
        return b;
    }
    CWorldFolders folders;
    IEventScene* oldScene = nullptr;
};

TEST_F(TriggerFlow, KindsOneAndSevenPlayNothingButRestoreMusic) {
    EventSource src(0x00F00000u);
    const uint32_t scene0 = src.AddScene({});
    for (int kind : {1, 7, 3}) src.AddEvent(kind, EventDesc{1, scene0, 0xFFFFFF, 0}, {}, {}, Bump(kind));
    Load(src);
    sound.bgm = 5;
    EXPECT_EQ(Trigger(1), 0);
    EXPECT_EQ(Trigger(7), 0);
    EXPECT_EQ(Counter(1) + Counter(7), 0);
    EXPECT_EQ(scene.Count("BeginScene"), 2);
    EXPECT_EQ(scene.Count("EndScene"), 2);
    // Kinds 0-2 fade the music out; later kinds start the saved tune again
    // (none was saved for kind 7 once kind 1 had faded it out).
    int stops = 0, plays = 0;
    for (const auto& c : sound.calls) {
        stops += c.name == "StopBgm" ? 1 : 0;
        plays += c.name == "PlayBgm" ? 1 : 0;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(plays, 0);
    sound.bgm = 5;
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(3), 1);
    EXPECT_EQ(sound.calls.back().name, "PlayBgm");
    EXPECT_EQ(sound.calls.back().a, 5);
}

TEST_F(TriggerFlow, FlagsExclusiveRepeatableChaptersAndProperFile) {
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene({});
    ScriptBlock never;
    never.Condition(5, Lit(0), Lit(1));
    src.AddEvent(3, EventDesc{0, s, 10, 0}, {}, {}, Bump(0));        // plays once per game
    src.AddEvent(3, EventDesc{2, s, 11, 0}, {}, {}, Bump(1));        // exclusive
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, Bump(2));  // repeatable
    src.AddEvent(3, EventDesc{0, s, 12, 5}, {}, {}, Bump(3));        // chapter 5
    src.AddEvent(3, EventDesc{0, s, 13, 0}, never, {}, Bump(4));     // condition fails
    src.AddEvent(3, EventDesc{0, s, 14, 0}, {}, {}, Bump(5));
    // Index 14 is claimed by a higher source ("P" before "C"): never played from this one.
    EventSource owner(0x05F00000u);
    owner.AddProperIndex(14);
    ASSERT_TRUE(owner.Write(folders.ProgramFolder() + "/QZ/event"));
    Load(src);
    ASSERT_EQ(GetEventInterface().Data().ProperFileTable()[14], static_cast<int32_t>(0x05F00000u));
    GetEventInterface().Data().SetChapterState(5, 2);
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(0), 1);
    EXPECT_EQ(Counter(1), 0);
    EXPECT_EQ(Counter(2), 1);
    EXPECT_EQ(Counter(3), 0);
    EXPECT_EQ(Counter(4), 0);
    EXPECT_EQ(Counter(5), 0);
    EXPECT_EQ(GetEventFlag(*db, 10), 1);
    // Second month: index 10 is played, the exclusive event is the first to play.
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(0), 1);
    EXPECT_EQ(Counter(1), 1);
    EXPECT_EQ(Counter(2), 2);  // repeatable: again
    GetEventInterface().Data().SetChapterState(5, 1);
    SetEventFlag(*db, 11, 0);
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(3), 1);
}

TEST_F(TriggerFlow, EndedSceneRunsTheAlternativeResultsAreCappedIndex72Unfaded) {
    EventSource src(0x00F00000u);
    ScriptBlock ends;
    ends.Cmd(44).Line(18, 1, 0, 0, "not shown");
    const uint32_t endScene = src.AddScene(ends);
    const uint32_t plain = src.AddScene({});
    ScriptBlock results;
    for (int i = 0; i < 12; ++i) results.Line(19, 0, 0, 0, std::string(1, static_cast<char>('a' + i)));
    src.AddEvent(3, EventDesc{0, endScene, 20, 0}, {}, Bump(0), Bump(1));
    src.AddEvent(3, EventDesc{0, plain, 21, 0}, {}, Bump(2), results);
    src.AddEvent(9, EventDesc{0, plain, 72, 0}, {}, {}, Bump(3));
    Load(src);
    Force(0).Set(ForceField::isPlayer, 1);
    ASSERT_FALSE(IsEventSpectatorMode(*db));
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(0), 1);  // alternative after the ended scene
    EXPECT_EQ(Counter(1), 1);  // and the effect block
    EXPECT_EQ(Counter(2), 0);  // a scene run to its end skips the alternative
    ASSERT_EQ(scene.Count("ShowResults"), 1);
    for (const auto& c : scene.calls) {
        if (c.name == "ShowResults") {
            EXPECT_EQ(c.args[0], 10);
        }
    }
    for (const auto& c : scene.calls) EXPECT_NE(c.text, "not shown");
    scene.calls.clear();
    EXPECT_EQ(Trigger(9), 1);
    EXPECT_EQ(scene.Count("StartScreenEffect"), 0);
    // In spectator mode no result window is shown.
    for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, 0);
    SetEventFlag(*db, 21, 0);
    scene.calls.clear();
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(scene.Count("ShowResults"), 0);
}

// Titles for the result window: event 21's is message 27021; event 22 has none.
std::string TitleFormatter(const RuleRequest& r) { return r.messageId == 27021 ? "Title21" : std::string(); }

TEST_F(TriggerFlow, EachEventStartsTheSkipStateAfreshAndResultsCarryTheEventsTitle) {
    EventSource src(0x00F00000u);
    ScriptBlock asks;
    asks.Choice({"which?", "one", "two"});
    const uint32_t askScene = src.AddScene(asks);
    const uint32_t plain = src.AddScene({});
    ScriptBlock results;
    results.Line(19, 0, 0, 0, "result");
    src.AddEvent(3, EventDesc{0, askScene, 21, 0}, {}, {}, results);
    src.AddEvent(3, EventDesc{0, plain, 22, 0}, {}, {}, results);
    src.AddEvent(3, EventDesc{1, plain, 0xFFFFFF, 0}, {}, {}, results);
    Load(src);
    Force(0).Set(ForceField::isPlayer, 1);
    const RuleRequestFormatter previous = SetRuleRequestFormatter(&TitleFormatter);
    scene.answers = {1};
    EXPECT_EQ(Trigger(3), 1);
    SetRuleRequestFormatter(previous);
    EXPECT_EQ(scene.Count("BeginEvent"), 3);
    std::vector<std::string> order;
    std::vector<std::string> titles;
    for (const auto& c : scene.calls) {
        if (c.name == "BeginEvent" || c.name == "BeginModalQuestion" || c.name == "AskChoice" ||
            c.name == "EndModalQuestion")
            order.push_back(c.name);
        if (c.name == "ShowResults") titles.push_back(c.text.substr(0, c.text.find('|')));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"BeginEvent", "BeginModalQuestion", "AskChoice", "EndModalQuestion",
                                               "BeginEvent", "BeginEvent"}));
    // A missing title is a single blank; an event without an index has the empty title.
    EXPECT_EQ(titles, (std::vector<std::string>{"Title21", " ", ""}));
}

TEST_F(TriggerFlow, GameStateStopsTheWalkAndMissingScriptsSkipEvents) {
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene({});
    src.AddEvent(3, EventDesc{0, 9, 30, 0}, {}, {}, Bump(0));  // no such scene: skipped, flag not set
    src.AddEvent(3, EventDesc{0, s, 31, 0}, {}, {}, Bump(1));
    src.AddEvent(3, EventDesc{0, s, 32, 0}, {}, {}, Bump(2));
    Load(src);
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(GetEventFlag(*db, 30), 0);
    EXPECT_EQ(Counter(1), 1);
    GetGame().SetGameState(1);
    EXPECT_EQ(Trigger(3), 0);
    GetGame().SetGameState(0);
}

// Groups nested `depth` deep around a body, written word by word: each
// group's length covers the groups inside it and their end words.
ScriptBlock NestedGroups(uint32_t op, int depth, const ScriptBlock& body) {
    ScriptBlock b;
    const uint32_t inner = static_cast<uint32_t>(body.Body().size());
    for (int level = 0; level < depth; ++level) b.Word(op | (inner + 2u * static_cast<uint32_t>(depth - level)) << 8);
    b.Words(body.Body());
    for (int level = 0; level < depth; ++level) b.Word(0);
    return b;
}

// Hostile event files: the game neither crashes nor hangs, the event is
// refused or stopped with a log line, and the saved state does not change.
class HostileEvents : public TriggerFlow {
protected:
    void SetUp() override {
        TriggerFlow::SetUp();
        ASSERT_TRUE(GetErrLog().Open(folders.Root(), folders.Root()));
    }
    void TearDown() override {
        GetErrLog().Close();
        TriggerFlow::TearDown();
    }
    std::string Log() const {
        std::ifstream in(GetErrLog().GetPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Plays the source's kind-3 events; the state must come out as it went in.
    void ExpectNothingChanges(const EventSource& src, const char* logLine) {
        Load(src);
        const uint64_t before = StateHash(*db);
        EXPECT_EQ(Trigger(3), 0);
        EXPECT_EQ(StateHash(*db), before);
        EXPECT_LE(GetEventInterface().State().commandsRun, kMaxEventCommands + 1);
        EXPECT_NE(Log().find(logLine), std::string::npos) << Log();
    }
};

TEST_F(HostileEvents, DeeplyNestedGroupsInAConditionAreRefused) {
    // Thirty thousand AND groups around a true condition: would play the event.
    ScriptBlock yes;
    yes.Condition(5, Lit(1), Lit(1));
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene({});
    src.AddEvent(3, EventDesc{0, s, 40, 0}, NestedGroups(14, 30000, yes), {}, Bump(0));
    ExpectNothingChanges(src, "nested deeper than 64");
    EXPECT_EQ(GetEventFlag(*db, 40), 0);
}

TEST_F(HostileEvents, DeeplyNestedGroupsInASceneAreSkipped) {
    // The innermost body of thirty thousand OR groups would bump a counter.
    ScriptBlock bump = Bump(1);
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene(NestedGroups(15, 30000, bump));
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, {});
    Load(src);
    const uint64_t before = StateHash(*db);
    EXPECT_EQ(Trigger(3), 1);  // the scene plays; its hostile part is skipped
    EXPECT_EQ(Counter(1), 0);
    EXPECT_EQ(StateHash(*db), before);
    EXPECT_NE(Log().find("nested deeper than 64"), std::string::npos);
}

TEST_F(HostileEvents, NestedEmptyLoopsInAConditionAreStoppedAtTheCommandLimit) {
    // Three nested loops over empty bodies: 2^48 passes unless every pass counts.
    ScriptBlock l1, l2, l3;
    l1.Loop({});
    l2.Loop(l1);
    l3.Loop(l2);
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene({});
    src.AddEvent(3, EventDesc{0, s, 41, 0}, l3, {}, Bump(2));
    ExpectNothingChanges(src, "command limit reached");
    EXPECT_EQ(GetEventFlag(*db, 41), 0);
    EXPECT_EQ(scene.Count("OpenHost"), 0);  // a refused event shows no scene
    EXPECT_EQ(GetEventInterface().State().commandsRun, kMaxEventCommands + 1);
    EXPECT_TRUE(GetEventInterface().State().guards & kGuardCommands);
}

// A scene whose line ends the game (as closing the window would).
class QuittingScene final : public IEventScene {
public:
    void ShowLine(int, int, int, int, std::string_view, std::string_view) override { GetGame().SetGameState(1); }
    int AskLine(int, int, std::string_view) override { return 0; }
    int AskChoice(std::span<const std::string>) override { return 0; }
    void ShowChoiceText(std::string_view) override {}
};

TEST_F(TriggerFlow, AGameStateSetByASceneStopsTheWalkAfterThatEvent) {
    EventSource src(0x00F00000u);
    ScriptBlock line;
    line.Line(18, 0, 0, 0, "bye");
    const uint32_t s = src.AddScene(line);
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, Bump(0));
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, Bump(1));
    Load(src);
    QuittingScene quitting;
    GetEventInterface().SetScene(&quitting);
    sound.bgm = 4;
    EXPECT_EQ(Trigger(3), 1);
    GetGame().SetGameState(0);
    EXPECT_EQ(Counter(0), 0);  // the scene's block stopped; the effect block stops at once too
    EXPECT_EQ(Counter(1), 0);  // the second event never started
    EXPECT_EQ(sound.calls.back().name, "PlayBgm");  // music restored all the same
}

TEST_F(TriggerFlow, SoundVolumesScaleTheVolumesTheWalkBeganWith) {
    // Silent, then at half volume, on the first event channel (none is playing).
    ScriptBlock sounds;
    sounds.Word(33u | (3u << 8)).Word(0).Word(33u | (3u << 8)).Word(50);
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene(sounds);
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, {});
    Load(src);
    scene.volumes[6] = 80;
    EXPECT_EQ(Trigger(3), 1);
    std::vector<int32_t> channel6;
    for (const auto& c : scene.calls)
        if (c.name == "SetChannelVolume" && c.args[0] == 6) channel6.push_back(c.args[1]);
    EXPECT_EQ(channel6, (std::vector<int32_t>{0, 40, 80}));  // the last: restored after the walk
}

TEST_F(TriggerFlow, TheSameSaveAndTriggerGiveTheSameResult) {
    ScriptBlock draws;
    draws.SetVariable(40, 15, Var(1), 0).StoreOperand(Var(40), ::Counter(7));
    ScriptBlock shuffle;
    shuffle.ListCommand(21, 28, 7, 0, 0).Word(27u | (1u << 8) | (1u << 11)).Word(28u | (41u << 8)).StoreOperand(Var(41), ::Counter(8));
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene({});
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, draws);
    src.AddEvent(3, EventDesc{1, s, 0xFFFFFF, 0}, {}, {}, shuffle);
    Load(src);
    std::vector<uint8_t> before(db->GetEventSaveDataElement().GetEventSaveData()->Record(),
                                db->GetEventSaveDataElement().GetEventSaveData()->Record() + 1016);
    Trigger(3);
    const int32_t a = Counter(7), b = Counter(8);
    std::copy(before.begin(), before.end(), db->GetEventSaveDataElement().GetEventSaveData()->Record());
    Trigger(3);
    EXPECT_EQ(Counter(7), a);
    EXPECT_EQ(Counter(8), b);
}

TEST_F(TriggerFlow, InstallerFillsTheResetHook) {
    const GameDataHookFn old = SetGameDataHook(GameDataHook::ResetEventManager, nullptr);
    InstallEventSystem();
    EXPECT_NE(GetGameDataHook(GameDataHook::ResetEventManager), nullptr);
    Load(BuildSampleEvents());
    GetEventInterface().UnloadEvents();
    db->ResetGameData();  // the reset rebuilds the tables through the hook
    EXPECT_TRUE(GetEventInterface().IsLoaded());
    EXPECT_EQ(GetEventInterface().Data().TriggerList(3).Count(), 5u);
    SetGameDataHook(GameDataHook::ResetEventManager, old);
}

TEST_F(TriggerFlow, SampleEventsPlayHeadlessForEveryRaisedKind) {
    GetEventInterface().SetScene(nullptr);  // the program's null scene
    Load(BuildSampleEvents());
    messages.defaultAnswer = 0;
    const int32_t gold = db->GetDistrictElement().Get(0)->Get(DistrictField::gold);
    EXPECT_EQ(Trigger(0), 1);
    EXPECT_EQ(GetEventFlag(*db, 1), 1);
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Counter(3), 1);  // the ended scene's alternative block ran
    EXPECT_GE(db->GetDistrictElement().Get(0)->Get(DistrictField::gold), gold);
    const int32_t bigForce = RaiseTheKingdomTitle();
    ASSERT_GE(bigForce, 0);
    EXPECT_NE(Force(bigForce).Get(ForceField::kingdom), -1);
    TriggerRecord r9;
    const int32_t war = Person(4).Get(PersonField::war);
    InitTriggerRecordKind9(r9, 0, 4, 0);
    EXPECT_EQ(TriggerEvents(*db, r9), 1);
    EXPECT_EQ(Person(4).Get(PersonField::war), std::min(war + 1, 100));
}

// What a person reads of the sample events: every line, question and answer of the
// greeting, the month-end events and the kingdom title is a text of the sample messages,
// in the game's own words (no placeholder words in Latin letters).
TEST_F(TriggerFlow, TheSampleEventsSpeakTheSampleMessagesTexts) {
    ASSERT_NO_FATAL_FAILURE(PlayTheSampleEventsWithTheirTexts());
    std::map<uint32_t, std::string>& texts = texts_;
    EXPECT_EQ(Trigger(0), 1);
    EXPECT_EQ(Trigger(3), 1);
    ASSERT_GE(RaiseTheKingdomTitle(), 0);
    int shown = 0;
    for (const CRecordingEventScene::Call& c : scene.calls) {
        if (c.name != "ShowLine" && c.name != "AskLine" && c.name != "AskChoice" && c.name != "ShowChoiceText" &&
            c.name != "ShowResults")
            continue;
        ++shown;
        SCOPED_TRACE(c.name + " " + c.text);
        EXPECT_FALSE(c.text.empty() || c.text == "|");
        // A result line starts with a name where it names one (the greeting: the ruler's; the
        // month's gold: the district's viceroy).
        if (c.name == "ShowResults") {
            const std::size_t bar = c.text.find('|');
            ASSERT_NE(bar, std::string::npos);
            EXPECT_GT(c.text.size(), bar + 1);
            for (const uint32_t named : {25003u, 25006u})
                if (c.text.compare(bar + 1, texts[named].size(), texts[named]) == 0)
                    ADD_FAILURE() << "the result names nobody: " << c.text;
        }
        // A choice's texts are joined with '|'; each must be there.
        std::size_t from = 0;
        while (from < c.text.size()) {
            const std::size_t bar = c.text.find('|', from);
            const std::string part = c.text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            if (c.name == "AskChoice") {
                EXPECT_FALSE(part.empty());
            }
            for (std::size_t i = 0; i < part.size(); ++i) {
                const auto ch = static_cast<unsigned char>(part[i]);
                if (ch >= 0x81) {
                    ++i;  // the trail byte of a double-byte character
                    continue;
                }
                EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << "a Latin letter at byte " << i;
            }
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
    }
    // The greeting's narration, question and result, the month-end events' lines and results
    // and the title's result.
    EXPECT_GE(shown, 6);
    EXPECT_GE(scene.Count("ShowResults"), 3);
}

// The month's gold of the sample events is the player's own: it goes to the district of
// the player's ruler, whichever force he leads, and its result names that district's
// viceroy; a computer force's district is left as it was.
TEST_F(TriggerFlow, TheSampleMonthsGoldGoesToThePlayersOwnDistrict) {
    ASSERT_NO_FATAL_FAILURE(PlayTheSampleEventsWithTheirTexts());
    // The player leads a force other than the one holding district 0.
    int32_t player = -1;
    for (int32_t f = 0; f < 40 && player < 0; ++f)
        if (Force(f).IsValid() && GetForceRulerDistrictId(*db, f) > 0) player = f;
    ASSERT_GT(player, 0);
    for (int32_t f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, f == player ? 1 : 0);
    const int32_t own = GetForceRulerDistrictId(*db, player);
    CDistrict& mine = *db->GetDistrictElement().Get(static_cast<uint32_t>(own));
    CDistrict& other = *db->GetDistrictElement().Get(0);
    const int32_t myGold = mine.Get(DistrictField::gold), otherGold = other.Get(DistrictField::gold);
    const std::string viceroy = Person(mine.Get(DistrictField::viceroy)).GetFullName();
    ASSERT_FALSE(viceroy.empty());
    int shown = 0;
    for (int month = 0; month < 48 && shown == 0; ++month) {
        scene.calls.clear();
        Trigger(3);
        db->MonthTick();
        for (const CRecordingEventScene::Call& c : scene.calls)
            if (c.name == "ShowResults" && c.text.find(texts_[25006]) != std::string::npos) {
                ++shown;
                EXPECT_NE(c.text.find("|" + viceroy + texts_[25006]), std::string::npos) << c.text;
            }
    }
    ASSERT_EQ(shown, 1) << "the gold event never played";
    EXPECT_EQ(mine.Get(DistrictField::gold), myGold + 100);
    EXPECT_EQ(other.Get(DistrictField::gold), otherGold);
}

// Every result window a sample event opens carries the event's title: a title text of the
// sample messages, never the blank of a missing text nor the empty title of an event
// without an index. The month-end events are raised month after month until the gold
// event (a roll) has shown its result too.
TEST_F(TriggerFlow, EveryResultWindowOfTheSampleEventsHasATitle) {
    ASSERT_NO_FATAL_FAILURE(PlayTheSampleEventsWithTheirTexts());
    std::map<uint32_t, std::string>& texts = texts_;
    EXPECT_EQ(Trigger(0), 1);
    // A serving officer of the player's of low loyalty: the oath plays in the first January.
    const int32_t low = ServingOfficer(true);
    ASSERT_GE(low, 0);
    Person(low).Set(PersonField::loyalty, 30);
    ASSERT_EQ(db->GetCurrentMonth(), 0);
    const auto goldShown = [&] {
        for (const CRecordingEventScene::Call& c : scene.calls)
            if (c.name == "ShowResults" && c.text.find(texts[25006]) != std::string::npos) return true;
        return false;
    };
    for (int month = 0; month < 48 && !goldShown(); ++month) {
        Trigger(3);
        db->MonthTick();
    }
    EXPECT_TRUE(goldShown()) << "the gold event never played";
    ASSERT_GE(RaiseTheKingdomTitle(), 0);
    TriggerRecord r9;
    InitTriggerRecordKind9(r9, 0, 4, 0);
    EXPECT_EQ(TriggerEvents(*db, r9), 1);
    std::set<std::string> titles;
    for (uint32_t index = 0; index < 200; ++index)
        if (texts.count(27000 + index)) titles.insert(texts[27000 + index]);
    int results = 0;
    for (const CRecordingEventScene::Call& c : scene.calls) {
        if (c.name != "ShowResults") continue;
        ++results;
        const std::string title = c.text.substr(0, c.text.find('|'));
        EXPECT_TRUE(titles.count(title)) << "a result window titled \"" << title << "\": " << c.text;
    }
    // The greeting's, the gold's, the loyalty event's and the kingdom title's.
    EXPECT_GE(results, 4);
}

// The low-loyalty oath is a one-off of a new year: it plays at the month end of the first
// January in which the player has a serving officer of loyalty below 50, raises those
// officers of his (and no computer force's) by 10, and never plays again in that game, even
// when an officer of his is disloyal again the next January. A computer game (no player
// force) never sees it. Each case runs three years of month ends from March of the first.
TEST_F(TriggerFlow, TheLoyaltyOathPlaysOnceInTheFirstJanuaryThePlayerHasADisloyalOfficer) {
    ASSERT_NO_FATAL_FAILURE(PlayTheSampleEventsWithTheirTexts());
    ASSERT_EQ(db->GetCurrentMonth(), 0) << "the sample scenario begins in January";
    const int32_t mine = ServingOfficer(true), theirs = ServingOfficer(false);
    ASSERT_GE(mine, 0);
    ASSERT_GE(theirs, 0);
    struct Case {
        const char* name;
        bool player;          // force 0 is the player's
        int32_t lowFrom;      // the month counter from which his officer is disloyal
        int32_t playsAt;      // the month counter of the one oath; -1 none
    };
    const Case cases[] = {
        {"disloyal from the start: the first January", true, 0, 12},
        {"disloyal from the first December: the first January", true, 11, 12},
        {"disloyal only in a later month: the next January", true, 13, 24},
        {"a computer game", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEventFlag(*db, 5, 0);
        Force(0).Set(ForceField::isPlayer, c.player ? 1 : 0);
        // Nobody of force 0 is disloyal until the case says so; the computer force's
        // officer is throughout.
        for (int32_t p = 0; p < 1500; ++p)
            if (CPerson* person = db->GetPersonElement().GetPerson(static_cast<uint32_t>(p));
                person && person->GetForceId() == 0 && person->Get(PersonField::loyalty) < 50)
                person->Set(PersonField::loyalty, 60);
        Person(theirs).Set(PersonField::loyalty, 30);
        std::vector<int32_t> played;
        for (int32_t counter = 2; counter < 2 + 36; ++counter) {
            db->SetProgress(ProgressField::monthCounter, counter);
            // His officer falls back below 50 every month from lowFrom on (the oath itself
            // lifts him): a second oath would find him disloyal again.
            if (counter >= c.lowFrom && Person(mine).Get(PersonField::loyalty) >= 50)
                Person(mine).Set(PersonField::loyalty, 30);
            scene.calls.clear();
            const int32_t before = Person(mine).Get(PersonField::loyalty);
            const bool flaggedBefore = GetEventFlag(*db, 5) != 0;
            Trigger(3);
            // Played: its window came (a player game), or its flag was set now (either game).
            if (OathWindows() > 0 || (!flaggedBefore && GetEventFlag(*db, 5) != 0)) {
                played.push_back(counter);
                if (c.player) {
                    EXPECT_EQ(Person(mine).Get(PersonField::loyalty), before + 10) << counter;
                    EXPECT_EQ(OathWindows(), 1) << counter;
                }
            }
        }
        EXPECT_EQ(played, c.playsAt < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.playsAt});
        EXPECT_EQ(GetEventFlag(*db, 5), c.playsAt < 0 ? 0 : 1);
        EXPECT_EQ(Person(theirs).Get(PersonField::loyalty), 30) << "a computer force's officer swears nothing";
    }
}

}  // namespace
