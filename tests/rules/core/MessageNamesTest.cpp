// Rule messages name the records they tag: the sample message file, expanded with
// officers, cities, forces, corps and the other named records of a small world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/RuleTables.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/RuleRequest.h"
#include "ui/MessageService.h"
#include "tests/graphics/test_resources_sjis.h"
#include "tests/rules/RulesWorldFixture.h"
#include "tests/rules/SampleMessages.h"

namespace {

class RuleMessageNames : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseMessages("system.txt"));
        Name(Person(7), "蒼", "嶺", "そうれい");
        Name(Person(8), "柏", "翠", "はくすい");
        City(2).SetText(CityField::name, Sj("成都"));
    }
    void TearDown() override {
        ShutdownMessageStore();
        RulesWorld::TearDown();
    }
    // The message store holds the sample texts of one file (in place of what it held).
    static void UseMessages(const char* file) {
        ShutdownMessageStore();
        std::map<uint32_t, std::string> messages;
        std::string why;
        ASSERT_TRUE(samplemessages::Compile(file, messages, &why)) << file << ": " << why;
        ASSERT_TRUE(samplemessages::Install(messages));
    }
    static void Name(CPerson& p, const char* family, const char* given, const char* reading) {
        p.SetText(PersonField::familyName, Sj(family));
        p.SetText(PersonField::givenName, Sj(given));
        p.SetText(PersonField::nameReading, Sj(reading));
    }
    static std::string Text(const IMessageTagObject& object, int code) {
        char out[128];
        EXPECT_TRUE(object.GetMessageTagText(code, out, sizeof out)) << code;
        return out;
    }
};

TEST_F(RuleMessageNames, AMessageTaggingAnOfficerAndACityNamesBoth) {
    RuleRequest request(5010);
    request.Tag(RecordKind::Person, 7, 0).Tag(RecordKind::City, 2, 0);
    EXPECT_EQ(RuleRequestText(*db, request), Sj("蒼嶺は成都へ向かった。"));
    // Two officers in slots 0 and 1 of the officer kind, a city in slot 0 of its own.
    RuleRequest meeting(5011);
    meeting.Tag(RecordKind::Person, 7, 0).Tag(RecordKind::Person, 8, 1).Tag(RecordKind::City, 2, 0);
    EXPECT_EQ(RuleRequestText(*db, meeting), Sj("蒼嶺と柏翠が成都で会見した。"));
}

TEST_F(RuleMessageNames, EmptyOrMissingRecordsGiveTheEmptyText) {
    // Person 9 is an empty slot; city 39 lies outside the six-city world; id -1 is no record.
    RuleRequest request(5010);
    request.Tag(RecordKind::Person, 9, 0).Tag(RecordKind::City, 39, 0);
    EXPECT_EQ(RuleRequestText(*db, request), Sj("は") + Sj("へ向かった。"));
    request.Init(5010);
    request.Tag(RecordKind::Person, -1, 0).Tag(RecordKind::City, 5000, 0);
    EXPECT_EQ(RuleRequestText(*db, request), Sj("は") + Sj("へ向かった。"));
    // A force without a ruler and a corps without a viceroy have no name either.
    EXPECT_EQ(Text(Force(5), 0), "");
    EXPECT_EQ(Text(District(5), 0), "");
    EXPECT_EQ(Text(Person(9), 0), "");
}

// The game's end is told: every force gone, and the unification naming the force that
// united the land.
TEST_F(RuleMessageNames, TheEndOfTheGameIsToldAndNamesTheUnitingForce) {
    MakeForce(0, 7, 0);
    Force(0).SetKingdom(-1);
    EXPECT_FALSE(RuleRequestText(*db, RuleRequest(5072)).empty());
    RuleRequest unification(5073);
    unification.Tag(RecordKind::Force, 0, 0);
    const std::string text = RuleRequestText(*db, unification);
    EXPECT_EQ(text.rfind(Sj("蒼嶺軍"), 0), 0u) << "the text starts with the uniting force's name";
}

// A ruler's new court rank is told with his name (the ruler the message's only officer), in
// both of its forms; the advisor's words on the player's city stand under numbers of their own.
TEST_F(RuleMessageNames, ARulersNewRankIsToldWithHisName) {
    ASSERT_NO_FATAL_FAILURE(UseMessages("playerturn.txt"));
    for (const int32_t id : {10101, 10102}) {
        SCOPED_TRACE(id);
        RuleRequest rank(id);
        rank.Tag(RecordKind::Person, 7, 0);
        const std::string text = RuleRequestText(*db, rank);
        EXPECT_EQ(text.rfind(Sj("蒼嶺"), 0), 0u) << "the text starts with the ruler's name";
    }
    for (const int32_t id : {10106, 10119}) {
        SCOPED_TRACE(id);
        RuleRequest advice(id);
        advice.Tag(RecordKind::Person, 8, 0).Tag(RecordKind::Person, 7, 1);
        EXPECT_EQ(RuleRequestText(*db, advice).rfind(Sj("蒼嶺様、"), 0), 0u) << "the advisor speaks to his ruler";
    }
}

// The notice of a posting names the work the officer took up, by the notice's code:
// the product for a workshop and the wanted officer for a named recruitment.
TEST_F(RuleMessageNames, APostingNoticeNamesTheWorkOfItsCode) {
    ASSERT_NO_FATAL_FAILURE(UseMessages("citystrips.txt"));
    Name(Person(6), "鷺", "汀", "ろてい");
    struct Case {
        int32_t code;
        const char* text;
        const char* work;
    };
    const Case cases[] = {
        {1, "", "金の収集"},       {2, "", "金の収集"},       {3, "", "兵糧の収集"}, {4, "", "兵糧の収集"},
        {5, "", "募兵"},           {6, "", "募兵"},           {7, "弩隊", "弩隊の製造"}, {8, "", "計略"},
        {9, "", "計略"},           {10, "", "人材の探索"},    {11, "", "人材の登用"}, {12, "", "人材の登用"},
        {13, "", "鷺汀の登用"},    {14, "", "巡察"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RuleRequest notice(10572);
        notice.Tag(RecordKind::Person, 8, 0).Tag(RecordKind::Person, 7, 1).Tag(RecordKind::Person, 6, 4);
        notice.Number(0, c.code);
        notice.Text(0, Sj(c.text).c_str());
        EXPECT_EQ(RuleRequestText(*db, notice), Sj("蒼嶺様、柏翠が") + Sj(c.work) + Sj("の任に就きました。"));
    }
}

// A ruler who takes up a post himself says so as his own decision (number 1 set), not as
// a report to himself; anyone else reports to his ruler.
TEST_F(RuleMessageNames, ARulerPostingHimselfDoesNotReportToHimself) {
    ASSERT_NO_FATAL_FAILURE(UseMessages("citystrips.txt"));
    RuleRequest self(10572);
    self.Tag(RecordKind::Person, 7, 0).Tag(RecordKind::Person, 7, 1).Tag(RecordKind::Person, 7, 4);
    self.Number(0, 5).Number(1, 1);
    EXPECT_EQ(RuleRequestText(*db, self), Sj("自ら募兵の任に就きます。"));
    RuleRequest other(10572);
    other.Tag(RecordKind::Person, 8, 0).Tag(RecordKind::Person, 7, 1).Tag(RecordKind::Person, 8, 4);
    other.Number(0, 5).Number(1, 0);
    EXPECT_EQ(RuleRequestText(*db, other), Sj("蒼嶺様、柏翠が募兵の任に就きました。"));
}

// A line an officer says under his own name plate (the stipend thanks, the ruler's
// stipend orders, a punished officer's last words, a new viceroy's oath, an envoy at a
// tribe and the chief's answer) speaks as he does: the plate names him, the text not again.
TEST_F(RuleMessageNames, ALineSpokenUnderItsSpeakersPlateDoesNotNameHimAgain) {
    struct Case {
        const char* file;
        int32_t id;
    };
    const Case cases[] = {
        {"ordinance.txt", 10591},   {"ordinance.txt", 10592},   {"ordinance.txt", 10593},
        {"ordinance.txt", 10599},   {"ordinance.txt", 10608},   {"ordinance.txt", 11019},
        {"negotiation.txt", 11392}, {"negotiation.txt", 11393}, {"negotiation.txt", 11394},
        {"negotiation.txt", 11415}, {"negotiation.txt", 11416}, {"negotiation.txt", 11417},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(UseMessages(c.file));
        RuleRequest line(c.id);
        line.Tag(RecordKind::Person, 7, 0).Tag(RecordKind::Person, 8, 1);
        const std::string text = RuleRequestText(*db, line);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.rfind(Sj("蒼嶺"), 0), 0u) << "the speaker (tag 0) is not named at the start";
        EXPECT_EQ(text.find(Sj("「")), std::string::npos) << "no quotation marks around his own words";
    }
}

// No line of any message file opens by naming an officer and quoting him, as a line
// spoken under his name plate would name him twice, save the combo banners': a banner is
// one line on a panel with no plate, so the first officer's call and the partner's answer
// name who speaks. Every line is expanded with two officers in the first four slots.
TEST_F(RuleMessageNames, OnlyTheComboBannersNameAndQuoteTheirSpeaker) {
    const std::set<std::pair<std::string, uint32_t>> banners = {
        {"battle.txt", 6260}, {"battle.txt", 6341}, {"battle.txt", 6422}, {"battle.txt", 6423},
        {"battle.txt", 6424}, {"battle.txt", 6425}, {"battle.txt", 6426}, {"battle.txt", 6427},
        {"battle.txt", 6428}, {"battle.txt", 6429}, {"battle.txt", 6430}, {"battle.txt", 6431},
        {"battle.txt", 6432}, {"battle.txt", 6433}, {"battle.txt", 6434}, {"battle.txt", 6435},
    };
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(VEXOR_SOURCE_DIR "/data-src/messages"))
        if (entry.path().extension() == ".txt" && entry.path().filename() != "help.txt")  // topics, no one speaks
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 30u) << "the message files are found";
    const std::string quotedFirst = Sj("蒼嶺「"), quotedSecond = Sj("柏翠「");
    std::set<std::pair<std::string, uint32_t>> quoting;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::map<uint32_t, std::string> messages;
        std::string why;
        ASSERT_TRUE(samplemessages::Compile(file.c_str(), messages, &why)) << why;
        ShutdownMessageStore();
        ASSERT_TRUE(samplemessages::Install(messages));
        for (const auto& [id, source] : messages) {
            RuleRequest line(static_cast<int32_t>(id));
            for (int32_t slot = 0; slot < 4; ++slot) line.Tag(RecordKind::Person, slot % 2 == 0 ? 7 : 8, slot);
            const std::string text = RuleRequestText(*db, line);
            if (text.rfind(quotedFirst, 0) == 0 || text.rfind(quotedSecond, 0) == 0) quoting.insert({file, id});
        }
    }
    for (const auto& [file, id] : quoting)
        EXPECT_TRUE(banners.count({file, id})) << file << " " << id << " names and quotes its speaker";
    for (const auto& [file, id] : banners)
        EXPECT_TRUE(quoting.count({file, id})) << file << " " << id << ": a banner line names who speaks";
}

// The user of an own-force plan tells his ruler the plan took effect; the ruler is often the
// user himself, and then he must not be heard calling himself "様".
TEST_F(RuleMessageNames, APlansUserWhoIsTheRulerDoesNotAddressHimself) {
    ASSERT_NO_FATAL_FAILURE(UseMessages("mapcommands.txt"));
    RuleRequest done(10512);
    done.Tag(RecordKind::Person, 7, 0).Tag(RecordKind::Person, 7, 1).Number(0, 1);
    const std::string text = RuleRequestText(*db, done);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find(Sj("蒼嶺様")), std::string::npos);
}

TEST_F(RuleMessageNames, EveryNamedKindGivesItsNameAndReading) {
    MakeForce(0, 7, 0);
    Force(0).SetKingdom(-1);  // no kingdom title
    EXPECT_EQ(Text(Force(0), 0), Sj("蒼嶺軍")) << "a force without a kingdom title";
    EXPECT_EQ(Text(Force(0), 1), Sj("そうれい"));
    EXPECT_EQ(Text(Force(0), 2), Sj("蒼嶺"));
    EXPECT_EQ(Text(District(0), 0), Sj("蒼嶺軍団"));
    EXPECT_EQ(Text(District(0), 2), Sj("蒼嶺"));
    CKingdom& kingdom = *db->GetKingdomElement().GetKingdom(3);
    kingdom.SetText(KingdomField::name, Sj("蜀"));
    Force(0).SetKingdom(3);
    EXPECT_EQ(Text(Force(0), 0), Sj("蜀")) << "a force with a kingdom title is shown as the kingdom";

    EXPECT_EQ(Text(Person(7), 1), Sj("そうれい"));
    EXPECT_EQ(Text(Person(7), 4), Sj("蒼"));
    EXPECT_EQ(Text(Person(7), 5), Sj("嶺"));
    char out[16];
    EXPECT_FALSE(Person(7).GetMessageTagText(6, out, sizeof out)) << "no such field";

    Item(4).SetText(ItemField::name, Sj("青龍刀"));
    EXPECT_EQ(Text(Item(4), 0), Sj("青龍刀"));
    EXPECT_EQ(Text(City(2), 0), Sj("成都"));

    struct Case {
        const CObject* object;
        char letter;
    };
    const Case cases[] = {
        {&Person(7), 'P'}, {&City(2), 'C'}, {&Force(0), 'F'}, {&District(0), 'D'}, {&Item(4), 'I'},
        {&House(0, 0), 'S'}, {&kingdom, 'N'},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr);
        EXPECT_EQ(c.object->GetMessageTagKind(), MessageTagKindOf(c.letter)) << c.letter;
    }
    EXPECT_EQ(MessageTagKindOfRecord(RecordKind::Hisaku), MessageTagKindOf('H'));
    EXPECT_EQ(MessageTagKindOfRecord(RecordKind::Technology), MessageTagKindOf('T'));
    EXPECT_EQ(MessageTagKindOfRecord(RecordKind::Butai), -1) << "a kind messages never name";
    // A name longer than the buffer is cut on a character boundary.
    char small[6];
    ASSERT_TRUE(Force(0).GetMessageTagText(2, small, 4));
    EXPECT_EQ(std::string(small), Sj("蒼"));
}

// A force is named by its kingdom title, or by its ruler and "軍" when it has none: a text
// naming a force reads well either way, and never says "軍" twice.
TEST_F(RuleMessageNames, AForceIsNamedOnceWithOrWithoutAKingdomTitle) {
    MakeForce(0, 7, 0);
    db->GetKingdomElement().GetKingdom(3)->SetText(KingdomField::name, Sj("蜀"));
    struct Case {
        const char* file;
        int32_t id;
        int slot;
        const char* untitled;
        const char* titled;
    };
    const Case cases[] = {
        {"afterbattle.txt", 5349, 0, "蒼嶺軍は総崩れとなった。", "蜀は総崩れとなった。"},
        {"wardialogs.txt", 10677, 2, "柏翠様、蒼嶺軍を迎え撃ちます！", "柏翠様、蜀を迎え撃ちます！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(UseMessages(c.file));
        for (const int32_t kingdom : {-1, 3}) {
            Force(0).SetKingdom(kingdom);
            RuleRequest request(c.id);
            request.Tag(RecordKind::Force, 0, c.slot).Tag(RecordKind::Person, 8, 1);
            EXPECT_EQ(RuleRequestText(*db, request), Sj(kingdom < 0 ? c.untitled : c.titled)) << kingdom;
        }
    }
}

// No sample text puts "軍" straight after a force's name ("{F0}軍", "{F0}の軍勢", "{F0}の軍を"):
// for a force without a kingdom title it would read "…軍軍" or "…軍の軍勢". A word that only
// begins with the character ("{F0}の軍師") is another word and reads well.
TEST_F(RuleMessageNames, NoTextSaysArmyAgainAfterAForcesName) {
    const std::string kArmy = "軍", kOf = "の";
    // The code point of the UTF-8 character at text[i], 0 at the end.
    auto codePoint = [](const std::string& text, std::size_t i) -> uint32_t {
        if (i >= text.size()) return 0;
        const auto b = static_cast<uint8_t>(text[i]);
        if (b < 0x80 || i + 2 >= text.size()) return b;
        if ((b & 0xF0) == 0xE0)
            return (b & 0x0Fu) << 12 | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu) << 6 |
                   (static_cast<uint8_t>(text[i + 2]) & 0x3Fu);
        return b;
    };
    auto isKanji = [](uint32_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VEXOR_SOURCE_DIR "/data-src/messages")) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            for (std::size_t at = line.find("{F"); at != std::string::npos; at = line.find("{F", at + 1)) {
                std::size_t i = at + 2;
                if (i >= line.size() || line[i] < '0' || line[i] > '8') continue;
                ++i;
                if (line.compare(i, 3, ":0}") == 0) i += 3;
                else if (line.compare(i, 1, "}") == 0) i += 1;
                else continue;  // another field of the force, or not a tag
                bool doubled = line.compare(i, kArmy.size(), kArmy) == 0;
                if (line.compare(i, kOf.size() + kArmy.size(), kOf + kArmy) == 0) {
                    const std::size_t after = i + kOf.size() + kArmy.size();
                    doubled = doubled || !isKanji(codePoint(line, after)) || line.compare(after, 3, "勢") == 0;
                }
                if (doubled) found.push_back(entry.path().filename().string() + ": " + line);
            }
        }
    }
    EXPECT_GT(files, 10) << "the sample message sources were read";
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

// The war's messages name armies, foreign tribes and the records of the battle: a tag
// of each such kind finds its record, and an army's tag reads as its leader's army.
TEST_F(RuleMessageNames, AnArmyATribeAndTheBattlesRecordsAreNamedByTheirTags) {
    struct Case {
        RecordKind kind;
        int32_t id;
        const CObject* record;
    };
    const Case cases[] = {
        {RecordKind::Gunzei, 3, db->GetGunzeiElement().GetGunzei(3)},
        {RecordKind::ForeignerForce, 1, db->GetForeignerForceElement().GetForeignerForce(1)},
        {RecordKind::ForeignerDistrict, 1, db->GetForeignerDistrictElement().GetForeignerDistrict(1)},
        {RecordKind::ForeignerGunzei, 1, db->GetForeignerGunzeiElement().GetForeignerGunzei(1)},
        {RecordKind::Heika, 3, db->GetHeikaElement().GetHeika(3)},
        {RecordKind::Tactics, 3, db->GetTacticsElement().GetTactics(3)},
        {RecordKind::Skill, 3, db->GetSkillElement().GetSkill(3)},
        {RecordKind::Rank, 3, db->GetRankElement().GetRank(3)},
        {RecordKind::HouseDesign, 3, db->GetHouseDesignElement().GetHouseDesign(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ASSERT_NE(c.record, nullptr);
        EXPECT_EQ(FindMessageTagObject(*db, RecordTag{c.kind, c.id, 0}),
                  static_cast<const IMessageTagObject*>(c.record));
    }
    // The war phases' notice of an attack, through the sample texts of the war dialogs.
    ASSERT_NO_FATAL_FAILURE(UseMessages("wardialogs.txt"));
    db->GetGunzeiElement().GetGunzei(3)->Set(GunzeiField::leaderId, 7);
    RuleRequest attack(10693);
    attack.Tag(RecordKind::Gunzei, 3, 0).Tag(RecordKind::City, 2, 0);
    EXPECT_EQ(RuleRequestText(*db, attack), Sj("蒼嶺勢が成都に攻め込んだ。"));
}

}  // namespace

namespace {
int g_composed = 0;
std::string CountingFormatter(const RuleRequest&) {
    ++g_composed;
    return "composed";
}
}  // namespace

// A headless run throws texts away, so the rules do not compose them; a service that
// shows texts gets every one, and questions are asked either way.
TEST_F(RuleMessageNames, TextsAreComposedOnlyForAServiceThatUsesThem) {
    const RuleRequestFormatter old = SetRuleRequestFormatter(&CountingFormatter);
    CGameData& world = *db;
    g_composed = 0;
    ShowRuleRequest(world, RuleRequest(5010), 1, 0);
    ShowRuleRequestBySpeaker(world, RuleRequest(5010), -1);
    ShowRuleRequestByPersonId(world, RuleRequest(5010), 3);
    EXPECT_EQ(AskRuleRequestYesNo(world, RuleRequest(5010)), 0);
    EXPECT_EQ(g_composed, 0) << "the headless service reads no texts";

    CRecordingMessageService recording;
    recording.answers = {1};
    SetMessageService(&recording);
    ShowRuleRequest(world, RuleRequest(5010), 1, 0);
    ShowRuleRequestBySpeaker(world, RuleRequest(5010), -1);
    ShowRuleRequestByPersonId(world, RuleRequest(5010), 3);
    EXPECT_EQ(AskRuleRequestYesNo(world, RuleRequest(5010)), 1);
    SetMessageService(nullptr);
    SetRuleRequestFormatter(old);
    EXPECT_EQ(g_composed, 4);
    ASSERT_EQ(recording.entries.size(), 4u);
    for (const auto& e : recording.entries) EXPECT_EQ(e.text, "composed");
}
