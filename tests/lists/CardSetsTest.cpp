// The online card and battle-history sets over online records filled in the test's
// database: levels from the configured thresholds, a user card whose catalogue card is
// missing, special synthesis with and without a reference card and an online client,
// the current deck, skill 16 that no column shows, results and opponent and date texts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/CardColumns.h"
#include "lists/columns/CellTexts.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// Copies the value's bytes in the machine's own order to any offset. memcpy is needed because
// fields such as the one at 61 in a 79-byte record are not aligned. There is no range check: the
// buffer must already be large enough.
template <class T>
void Put(std::vector<uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}
// Writes no terminator, so a text ends only because the buffer was filled with zeros beforehand.
void PutText(std::vector<uint8_t>& bytes, std::size_t at, const std::string& text) {
    std::memcpy(bytes.data() + at, text.data(), text.size());
}

class FakeOnline : public IOnlineCardQueries {
public:
    std::array<int32_t, 6> CurrentDeck() const override { return deck; }
    // Knows a single pair and only in this order: (1, 0) is found, while (0, 1) and (0, 0) give
    // -1.
    int32_t FindSpecialSynthesis(int32_t a, int32_t b) const override { return (a == 1 && b == 0) ? 5 : -1; }
    // Holds user card ids, such as 9001, with -1 for an empty place.
    std::array<int32_t, 6> deck{-1, -1, -1, -1, -1, -1};
};

class CardSets : public ListsWorld {
public:
    void SetUp() override {
        // The world is built first, since the online records below are written into its database.
        Build(CommandWorldOptions());
        // Thresholds of levels 2-9: 100, 200, ... 800.
        std::vector<uint8_t> config(256, 0);
        // Eight 4-byte values in a row: entry i is the experience that level i + 2 needs.
        for (int i = 0; i < 8; ++i) Put<int32_t>(config, static_cast<std::size_t>(i) * 4, 100 * (i + 1));
        db->GetNetConfig().CopyFrom(config.data());
        // Two catalogue cards: 0 with tactic 2 and skills 10 and 16, 1 of troop type 9.
        std::vector<uint8_t> cards(2 * 79, 0);
        for (int c = 0; c < 2; ++c) {
            // Each record is 79 bytes long, and b is where record c starts; the offsets below
            // count from there.
            const std::size_t b = static_cast<std::size_t>(c) * 79;
            // The texts at 8 and 13 are shown joined together in column 0.
            PutText(cards, b + 8, c == 0 ? "\x88\xa0" : "\x88\xa2");
            PutText(cards, b + 13, "\x8a\x9f");
            PutText(cards, b + 23, c == 0 ? "\x82\xa0" : "\x82\xa2");
            Put<uint16_t>(cards, b + 61, static_cast<uint16_t>(3000 + c));
            cards[b + 63] = static_cast<uint8_t>(4 + c);
            // The three base stats. A user card's level is added to them, less one, in the stat
            // columns.
            cards[b + 64] = 50;
            cards[b + 65] = 60;
            cards[b + 66] = 70;
            cards[b + 67] = c == 0 ? 3 : 9;
            cards[b + 68] = 2;
            // All five skill places are emptied with 0xff before the first two are filled. Card 0
            // gets 10 and 16, card 1 gets 16 in both.
            for (int s = 0; s < 5; ++s) cards[b + 69 + s] = 0xff;
            cards[b + 69] = c == 0 ? 10 : 16;
            cards[b + 70] = 16;
            cards[b + 75] = c == 0 ? 3 : 1;
        }
        ASSERT_TRUE(db->GetNetCardElement().Fill(cards.data(), 2));
        // Three user cards: of catalogue card 0 (experience 250), 1 (0) and 7 (missing).
        std::vector<uint8_t> users(3 * 24, 0);
        // The experience values reach level 3, stay at the start of level 1, and fall short of the
        // 100 needed for level 2.
        const int32_t experience[] = {250, 0, 40};
        const uint16_t ids[] = {0, 1, 7};
        for (int u = 0; u < 3; ++u) {
            const std::size_t b = static_cast<std::size_t>(u) * 24;
            // A 24-byte user record holds its own id at 8, the experience at 12 and the catalogue
            // card's id at 16. The ids from 9000 up cannot be mistaken for row or catalogue
            // numbers.
            Put<int32_t>(users, b + 8, 9000 + u);
            Put<int32_t>(users, b + 12, experience[u]);
            Put<uint16_t>(users, b + 16, ids[u]);
        }
        ASSERT_TRUE(db->GetNetUserCardElement().Fill(users.data(), 3));
        db->GetTacticsElement().GetTactics(2)->Set(TacticsField::commandCost, 57);
    }
    void TearDown() override {
        // The fakes are locals of the test bodies and are gone by now, so the registered pointer
        // must not stay for the next test.
        SetOnlineCardQueries(nullptr);
        ListsWorld::TearDown();
    }
    CNetUserCard& Card(int i) { return *db->GetNetUserCardElement().GetNetUserCard(static_cast<uint32_t>(i)); }
    Cell At(int card, int32_t column) { return CellOf(GetUserCardColumn(column), &Card(card)); }
};

TEST_F(CardSets, LevelsStatsAndTheCatalogueValues) {
    EXPECT_EQ(At(0, 3), (Cell{"3", 3})) << "250 reaches the thresholds 100 and 200";
    // 250 - 200 = 50: the column shows the progress within the level, not the total.
    EXPECT_EQ(At(0, 4), (Cell{"50", 50})) << "250 less the level 3 threshold";
    EXPECT_EQ(At(1, 3), (Cell{"1", 1}));
    EXPECT_EQ(At(1, 4), (Cell{"0", 0}));
    // 3 + 50 - 1 = 52; at level 1 a card has just its base stat.
    EXPECT_EQ(At(0, 5), (Cell{"52", 52})) << "level + base stat - 1";
    EXPECT_EQ(At(0, 7), (Cell{"72", 72}));
    EXPECT_EQ(At(0, 2), (Cell{"4", 4}));
    EXPECT_EQ(At(0, 9), (Cell{"3000", 3000}));
    EXPECT_EQ(At(0, 13), (Cell{"SR", 3}));
    EXPECT_EQ(At(0, 0), (Cell{"\x88\xa0\x8a\x9f", 9000}));
    EXPECT_EQ(At(0, 11), (Cell{"5", 5})) << "the command value 57 divided by ten";
    EXPECT_EQ(At(0, 10).key, 2);
    // Troop type 9 is written with the two private characters.
    EXPECT_EQ(At(1, 8), (Cell{"\xF0\xB1\xF0\xB2", 9}));
    // Readings order the names, the missing catalogue card last.
    std::vector<ListItem> rows{{&Card(2)}, {&Card(1)}, {&Card(0)}};
    // The rows go in as 2, 1, 0, so a sort that left them alone would fail.
    EXPECT_EQ(Records(SortedBy(rows, &GetUserCardColumn, 0, true)),
              (std::vector<const void*>{&Card(0), &Card(1), &Card(2)}));
}

TEST_F(CardSets, AUserCardWithoutItsCatalogueCardShowsTheNoneValues) {
    // The key is the user card's own id, which it has even when its catalogue card is missing.
    EXPECT_EQ(At(2, 0), (Cell{"", 9002}));
    EXPECT_EQ(At(2, 1), (Cell{"", 9002}));
    EXPECT_EQ(At(2, 2), (Cell{"1", 1}));
    EXPECT_EQ(At(2, 9), (Cell{"0", 0}));
    EXPECT_EQ(At(2, 13), (Cell{"C", 0}));
    // Experience 40 gives level 1, and level + base - 1 would be 0 with a base of 0; the expected
    // value is 1.
    EXPECT_EQ(At(2, 5), (Cell{"1", 1}));
    EXPECT_EQ(At(2, 10), (Cell{"", -1}));
    EXPECT_EQ(At(2, 11), (Cell{"", -1}));
    EXPECT_EQ(At(2, 8), (Cell{"", -1}));
    EXPECT_EQ(At(2, 25), (Cell{"", -1}));
}

TEST_F(CardSets, SpecialSynthesisNeedsAReferenceCard) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(At(c, 14), (Cell{"", -1})) << c;
    {
        // The reference card is set only while this object lives. The inner block ends it, so the
        // last check sees the column blank again.
        const ListReferenceScope scope(ListReferenceScope::WithReferenceCard(0));
        EXPECT_EQ(At(1, 14), (Cell{SJ("×"), 0})) << "no synthesis table without the online client";
        FakeOnline online;
        SetOnlineCardQueries(&online);
        // The row's card comes first and the reference card second: 1 with 0 is the pair the fake
        // knows. In the next check, 0 with 0 gives -1.
        EXPECT_EQ(At(1, 14), (Cell{SJ("○"), 1}));
        EXPECT_EQ(At(0, 14), (Cell{SJ("×"), 0}));
    }
    EXPECT_EQ(At(1, 14), (Cell{"", -1}));
}

TEST_F(CardSets, TheDeckComesFromTheOnlineClient) {
    // Without a client the deck column is blank with key 0, the same as for a card that is not in
    // the deck.
    EXPECT_EQ(At(0, 24), (Cell{"", 0}));
    FakeOnline online;
    // A place in the middle, with the others empty, shows that the whole deck is searched, and
    // that it is searched by user card id.
    online.deck[3] = 9001;
    SetOnlineCardQueries(&online);
    EXPECT_EQ(At(1, 24), (Cell{SJ("○"), 1}));
    EXPECT_EQ(At(0, 24), (Cell{"", 0}));
}

TEST_F(CardSets, SkillSixteenMarksNoColumn) {
    // Card 0 holds skills 10 and 16, card 1 only 16.
    EXPECT_EQ(At(0, 15), (Cell{SJ("○"), 1}));
    // Card 1 has no skill but 16, so every skill column must be blank for it.
    for (int32_t column = 15; column <= 23; ++column) EXPECT_EQ(At(1, column), (Cell{"", 0})) << column;
    EXPECT_EQ(GetCardSkillId(1), 10);
    // The numbering passes over 16: it starts with 10 at number 1, so counting straight on would
    // give 16 at number 7.
    EXPECT_EQ(GetCardSkillId(7), 17);
    // The numbers start at 1, so 0 is out of range.
    EXPECT_EQ(GetCardSkillId(0), -1);
    EXPECT_EQ(GetCardSkillMessageId(15), 6653);
    EXPECT_EQ(GetCardSkillMessageId(16), 0);
    // Skill 19 is four above 15, but its message is only three above 6653, because skill 16 has no
    // message and leaves no gap.
    EXPECT_EQ(GetCardSkillMessageId(19), 6656);
    // A null card is allowed and gives an empty text, so callers need not check first.
    EXPECT_STREQ(GetNetCardTacticNameText(nullptr), "");
    EXPECT_STREQ(GetNetCardTacticNameText(Card(0).GetCard()), GetRecordName(*db->GetTacticsElement().GetTactics(2)));
}

TEST_F(CardSets, HistoryResultsOpponentsAndDates) {
    std::vector<uint8_t> records(4 * 176, 0);
    const std::string thirtyTwo(32, 'a');
    // 29 + 2 + 2 = 33 bytes, one too many. A cut after 30 bytes would split the two-byte character
    // at bytes 30 and 31, so only the 29 letters remain before the ellipsis.
    const std::string thirtyThree = std::string(29, 'b') + "\x88\xa0" + "cc";
    const std::string names[] = {thirtyTwo, thirtyThree, "x", "y"};
    for (int r = 0; r < 4; ++r) {
        const std::size_t b = static_cast<std::size_t>(r) * 176;
        PutText(records, b + 8, names[r]);
        // In a 176-byte record the cell key of the name column is at 160 and the result at 164;
        // the date text starts at 137.
        Put<int32_t>(records, b + 160, 70 + r);
        Put<int32_t>(records, b + 164, r);
    }
    PutText(records, 137, "2026/12/30 21:05:00");
    // Only three bytes, the last being the first half of a two-byte character, so reading on from
    // the sixth byte would run past the text.
    PutText(records, 176 + 137, "ab\x88");
    ASSERT_TRUE(db->GetNetHistoryElement().Fill(records.data(), 4));
    CNetHistoryElement& h = db->GetNetHistoryElement();
    const auto at = [&](int r, int32_t c) { return CellOf(GetHistoryColumn(c), h.GetNetHistory(static_cast<uint32_t>(r))); };
    EXPECT_EQ(at(0, 0), (Cell{thirtyTwo, 70})) << "32 bytes stand whole";
    // 33 bytes: 30 bytes, a double-byte character that would be cut left out, then "…".
    EXPECT_EQ(at(1, 0), (Cell{std::string(29, 'b') + "\x81\x63", 71}));
    EXPECT_EQ(at(0, 1), (Cell{SJ("引分"), 0}));
    EXPECT_EQ(at(1, 1), (Cell{SJ("勝利"), 1}));
    EXPECT_EQ(at(2, 1), (Cell{SJ("敗北"), 2}));
    // A result outside 0-2 has no text but keeps its value as the key.
    EXPECT_EQ(at(3, 1), (Cell{"", 3}));
    // The first five bytes, "2026/", and the seconds are left out.
    EXPECT_EQ(at(0, 2), (Cell{"12/30 21:05", 0}));
    EXPECT_EQ(at(1, 2), (Cell{"", 0})) << "the text ends before its sixth byte";
    // A missing row has key -1, while a row whose date is too short has 0.
    EXPECT_EQ(CellOf(GetHistoryColumn(2), nullptr), (Cell{"", -1}));
}

// The same column with its row values taken away: the sort falls back on the comparators.
template <const ColumnDescriptor* (*Get)(int32_t)>
const ColumnDescriptor* ComparatorsOnly(int32_t column) {
    // There is one static copy for each Get, so the pointer stays valid after the return, but the
    // next call overwrites what it points to. Only one column at a time can be used this way.
    static ColumnDescriptor copy;
    const ColumnDescriptor* d = Get(column);
    if (!d) return nullptr;
    copy = *d;
    // Both the row value and its order are cleared, so the sort is left with nothing but the
    // comparators.
    copy.sortValue = nullptr;
    copy.valueOrder = nullptr;
    return &copy;
}

TEST_F(CardSets, RowValuesSortEqualsComparatorSortForEveryCardColumn) {
    FakeOnline online;
    // With a deck, a client and a reference card set, the deck and synthesis columns hold
    // differing values; without them those columns would be blank and their comparison would show
    // nothing.
    online.deck[0] = 9000;
    SetOnlineCardQueries(&online);
    const ListReferenceScope scope(ListReferenceScope::WithReferenceCard(0));
    std::vector<ListItem> rows;
    // Each card stands in three rows, so every column has ties to settle. The second value numbers
    // the rows from 0 to 8 and tells the copies apart.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) rows.push_back({&Card(c), static_cast<int32_t>(rows.size()), 0});
    for (int32_t column = 0; column < kUserCardColumnCount; ++column)
        for (bool ascending : {true, false}) {
            const std::vector<ListItem> a = SortedBy(rows, &GetUserCardColumn, column, ascending);
            // The same rows are sorted again through the stripped descriptors, so a difference
            // means that a column's row values and its comparators disagree.
            const std::vector<ListItem> b = SortedBy(rows, &ComparatorsOnly<&GetUserCardColumn>, column, ascending);
            EXPECT_EQ(Records(a), Records(b)) << column << " " << ascending;
            for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].enabled, b[i].enabled) << column;
        }
}

}  // namespace
