// The online card panel: the texts of a card, the biography switch, a missing master card,
// the picture of a master card against an owned card's, and the list switch.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "graphics/messages/MessageStore.h"
#include "lists/pictures/CardPictures.h"
#include "tests/ui/details/PanelWorld.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/details/NetCardDetails.h"
#include "ui/markers/MarkerViews.h"

namespace {

using panelstest::PanelWorld;

// The card pictures the panel asks for.
struct RecordingCards final : ICardPictures {
    // One picture request. For an owned card the card is its master's id and the value is its
    // level; for a master card both are taken as passed.
    struct Call {
        bool user;
        int32_t card, value, style;
    };
    // The list is not cleared between panels, so a test that opens several finds their requests
    // one after another.
    std::vector<Call> calls;
    void DrawNetCard(CVexorSurface*, const VxRect&, int32_t cardId, int32_t value, int32_t style, int32_t) override {
        calls.push_back({false, cardId, value, style});
    }
    void DrawNetUserCard(CVexorSurface*, const VxRect&, const CNetUserCard& card, int32_t style) override {
        calls.push_back({true, card.Get(NetUserCardField::cardId), card.GetLevel(), style});
    }
    void DrawRecordCard(CVexorSurface*, const VxRect&, const CNetRanking&) override {}
    void DrawNetPartsPicture(CVexorSurface*, const VxRect&, const CNetParts&, int32_t, int32_t) override {}
};

// Fixture for the online card panel, which shows either master cards or owned cards that refer to
// a master card by id. SetUp writes both kinds as raw records and adds one biography message; Open
// then shows one kind, and the recorder keeps what the panel asks to have drawn.
class NetCardPanelTest : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        // The address of a member is installed, so TearDown has to take it out again before the
        // fixture is destroyed.
        InstallCardPictures(&cards);
        // Master cards 0 (officer 5, his biography), 1 (officer 5, switch 0); tactic 3.
        std::vector<uint8_t> master(2 * 79, 0);
        for (int c = 0; c < 2; ++c) {
            // Records are 79 bytes apart, so card 1 starts at byte 79. Whatever is not written
            // below stays zero.
            uint8_t* r = master.data() + 79 * c;
            // Both cards name officer 5, so the switch alone decides whether the biography
            // appears.
            const uint16_t officer = 5, sw = c == 0 ? 0xFFFF : 0;
            // memcpy is used because the fields need not be aligned: at a stride of 79 card 1
            // starts at an odd offset.
            std::memcpy(r + 4, &officer, 2);
            std::memcpy(r + 8, "Ka", 2);
            // The text is copied without its terminator; the zeros already in the buffer end it.
            std::memcpy(r + 13, c == 0 ? "Zero" : "One", c == 0 ? 4 : 3);
            r[68] = 3;
            std::memcpy(r + 76, &sw, 2);
        }
        ASSERT_TRUE(db->GetNetCardElement().Fill(master.data(), 2));
        // Owned cards 0 (master 1, experience 5000) and 1 (master 7: none).
        std::vector<uint8_t> owned(2 * 24, 0);
        const uint16_t ids[2] = {1, 7};
        const uint32_t exp = 5000;
        for (int c = 0; c < 2; ++c) {
            // At a stride of 24, the master id of owned card 1 goes to byte 24 + 16 = 40.
            std::memcpy(owned.data() + 24 * c + 16, &ids[c], 2);
            std::memcpy(owned.data() + 24 * c + 12, &exp, 4);
        }
        ASSERT_TRUE(db->GetNetUserCardElement().Fill(owned.data(), 2));
        // The store must exist before files can be added to its manager.
        ASSERT_TRUE(InitMessageStore());
        // Message 15005 is the one the panel finds for officer 5.
        std::map<uint32_t, std::string> messages{{15005, "the biography of officer five"}};
        for (auto& [number, bytes] : restools::BuildMessageFiles(messages))
            ASSERT_TRUE(GetMessageManager()->AddFile(static_cast<int>(number), bytes));
    }
    // The panel is closed first, while the message store and the card pictures it uses are still
    // in place.
    void TearDown() override {
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        ShutdownMessageStore();
        InstallCardPictures(nullptr);
        PanelWorld::TearDown();
    }
    // The flag picks the record type of the rows, the screen id and the setter together. They must
    // agree, because the rows carry untyped pointers and the compiler cannot catch a mix-up.
    CDetailsInfoNetUserCard& Open(bool master, int32_t id) {
        items.clear();
        for (uint32_t i = 0; i < 2; ++i) {
            // The casts are needed because the two branches yield pointers to different record
            // types.
            void* r = master ? static_cast<void*>(db->GetNetCardElement().GetNetCard(i))
                             : static_cast<void*>(db->GetNetUserCardElement().GetNetUserCard(i));
            items.push_back({r, 1, 0});
        }
        panel = std::make_unique<CDetailsInfoNetUserCard>(*db);
        panel->Setup(DetailsCreateRecord(nullptr, master ? kNetCardScreenId : kNetUserCardScreenId));
        panel->SetItemList(items.data());
        panel->SetItemCount(2);
        if (master) panel->SetCurrentNetCard(id);
        else panel->SetCurrentNetUserCard(id);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }

    // Declared before the panel, so it is destroyed after it.
    RecordingCards cards;
    std::unique_ptr<CDetailsInfoNetUserCard> panel;
};

TEST_F(NetCardPanelTest, AMasterCardShowsItsTacticAndTheOfficersBiographyOnlyWithTheSwitch) {
    const CTactics* tactic = db->GetTacticsElement().GetTactics(3);
    ASSERT_NE(tactic, nullptr);
    CDetailsInfoNetUserCard& p = Open(true, 0);
    EXPECT_TRUE(p.MasterMode());
    EXPECT_EQ(p.Texts().tacticName, std::string(tactic->GetText(TacticsField::name)));
    EXPECT_EQ(p.Texts().tacticDescription, std::string(tactic->GetText(TacticsField::description)));
    EXPECT_EQ(std::string(p.TacticMarker()->Label().Text()), p.Texts().tacticName);
    EXPECT_EQ(p.Texts().biography, "the biography of officer five");
    EXPECT_EQ(p.BiographyLines(), 1);
    // Card 1's switch is 0: no biography though its officer has one.
    const VxRect l = p.ListView()->GetAbsoluteRect();
    // The click lands on row 1, 16 + 32 = 48 below the list's top.
    ClickIn(0, l.x + 40, l.y + 16 + 32);
    Step(3);
    EXPECT_EQ(p.MasterCard(), db->GetNetCardElement().GetNetCard(1));
    EXPECT_EQ(p.Texts().biography, "");
    EXPECT_EQ(p.BiographyLines(), 0);
}

TEST_F(NetCardPanelTest, AnOwnedCardWithoutItsMasterShowsNothingAndTheLevelsDiffer) {
    // Owned card 1 refers to master 7, but only masters 0 and 1 were filled in.
    CDetailsInfoNetUserCard& p = Open(false, 1);
    EXPECT_FALSE(p.MasterMode());
    EXPECT_EQ(p.MasterCard(), nullptr);
    EXPECT_EQ(p.Texts().tacticName, "");
    EXPECT_EQ(p.Texts().tacticDescription, "");
    EXPECT_EQ(p.Texts().biography, "");
    EXPECT_TRUE(cards.calls.empty()) << "no picture without the master card";
    panel->DestroyPanel();
    panel.reset();
    // Master card 1 as itself (value 0) and as owned card 0 (its experience's level).
    Open(true, 1);
    // Open steps the harness twice, yet one request is expected: the picture is asked for once,
    // not at each step.
    ASSERT_EQ(cards.calls.size(), 1u);
    EXPECT_FALSE(cards.calls[0].user);
    EXPECT_EQ(cards.calls[0].value, 0);
    EXPECT_EQ(cards.calls[0].style, kNetCardPictureStyle);
    panel->DestroyPanel();
    panel.reset();
    Open(false, 0);
    ASSERT_EQ(cards.calls.size(), 2u);
    EXPECT_TRUE(cards.calls[1].user);
    EXPECT_EQ(cards.calls[1].card, 1);
    // The level is read from the record itself, so the test does not depend on how 5000 experience
    // converts.
    EXPECT_EQ(cards.calls[1].value, db->GetNetUserCardElement().GetNetUserCard(0)->GetLevel());
    // The tactic is reached through the master: owned card 0, master 1, tactic 3.
    EXPECT_EQ(panel->Texts().tacticName, std::string(db->GetTacticsElement().GetTactics(3)->GetText(TacticsField::name)));
}

TEST_F(NetCardPanelTest, TheRunnerReturnsTheRowShown) {
    items.clear();
    for (uint32_t i = 0; i < 2; ++i) items.push_back({db->GetNetUserCardElement().GetNetUserCard(i), 1, 0});
    // Arranged before the runner is called, since the call returns only after its panel closes.
    ClickIn(60, 600, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    // Row 1 is the owned card without a master, so the runner has to open and close on such a card
    // too.
    EXPECT_EQ(OpenNetUserCardDetails(1, nullptr, nullptr, items, *db), 1);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

}  // namespace
