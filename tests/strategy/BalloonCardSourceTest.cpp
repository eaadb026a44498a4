// The balloon's cards over the sample world: officer cards with the four abilities and
// the strategic skills, city cards with the district, the city type's text with its
// number and the tall card of type 5, skill cards, and the marker subjects.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "battle/core/ComboLinks.h"
#include "battle/setup/BattleSetup.h"
#include "graphics/text/EnumNames.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/Item.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "data/records/Person.h"
#include "frame/text/SjisString.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "strategy/BalloonCardSource.h"
#include "lists/ListColumnTexts.h"
#include "lists/ListReferences.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/resources/ResourceWriters.h"

namespace {

// Every test gets its own newly built world and may change its records freely. Fill makes a new
// card source on each call, so a Set between two calls shows in the second card. Tests therefore
// fill a card, change one field and fill again.
class BalloonCardSourceTest : public RelinkedWorld {
protected:
    // The reference scope takes the raw pointer held by db, so it can only be made once the world
    // has been built.
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), true);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
    }
    // The scope was made over db, so it goes before the base class tears the world down. Left to
    // the member's own destructor, it would outlive TearDown.
    void TearDown() override {
        words_.reset();
        RelinkedWorld::TearDown();
    }
    // Lent by address to each card source, so it is a member that lives as long as the test.
    CListColumnTexts columns;
    std::unique_ptr<ListReferenceScope> words_;
    // Puts the subject in the first of the three pointers FillCard takes; a card that needs a
    // reference city as well calls FillCard directly. The card is returned even when FillCard
    // refuses, so a test that expects a refusal must pass `filled` and look at it.
    BalloonCard Fill(int32_t kind, const void* subject, bool* filled = nullptr) {
        CGameBalloonCards cards(db.get(), &columns);
        BalloonCard card;
        const bool ok = cards.FillCard(kind, {subject, nullptr, nullptr}, card);
        if (filled) *filled = ok;
        return card;
    }
};

TEST_F(BalloonCardSourceTest, OfficerCardsShowAbilitiesAndStrategicSkills) {
    CPerson& p = Person(0);
    ASSERT_TRUE(p.IsValid());
    // One officer goes through five card kinds that share the title and the ability lines and
    // differ in what stands before and after them.
    for (int32_t kind : {0, 3, 4, 5, 6}) {
        bool filled = false;
        const BalloonCard card = Fill(kind, &p, &filled);
        ASSERT_TRUE(filled) << kind;
        EXPECT_EQ(card.title, p.GetFullName()) << kind;
        // Kind 3: rank, loyalty, troops; kind 4: loyalty, treasures, stipend; kind 6: the
        // troops he may transport; then the four abilities.
        const size_t before = kind == 3 || kind == 4 ? 3u : kind == 6 ? 1u : 0u;
        // Stops the test before the indexing below can run past the end. For kind 3 there are 3 +
        // 4 = 7 values, with the abilities at indexes 3 to 6; for kind 0 there are 4, at 0 to 3.
        ASSERT_EQ(card.values.size(), before + 4u) << kind;
        for (int k = 0; k < kAbilityKinds; ++k)
            EXPECT_EQ(card.values[before + static_cast<size_t>(k)].text, std::to_string(PersonAbility(*db, p, k)))
                << kind;
        // Comparing with !skills checks both ways: kinds 0 and 5 must have tags and the other
        // three must have none.
        const bool skills = kind == 0 || kind == 5;
        EXPECT_EQ(card.tags.empty(), !skills) << kind;
    }
    const BalloonCard card = Fill(0, &p);
    size_t i = 0;
    // Tags are packed, so `i` moves on only for a strategic skill while `s` runs over all 20
    // numbers. Skills the officer lacks still have a tag, marked '*'.
    for (int32_t s = 0; s < 20; ++s) {
        if (!CSkill::IsStrategicSkill(s)) continue;
        ASSERT_LT(i, card.tags.size());
        EXPECT_EQ(card.tags[i].marker, p.HasSkill(s) ? '&' : '*') << "skill " << s;
        ++i;
    }
    // The loop alone would miss surplus tags at the end; this equality catches them.
    EXPECT_EQ(i, card.tags.size()) << "only the strategic skills";
    // Read before the injury is set, as the normal style to compare with.
    EXPECT_EQ(card.values[0].style, 0);
    // On the kind 3 card the last value is an ability and the first is the rank, so these two
    // places show that the style change stops at the abilities.
    p.Set(PersonField::injury, 1);
    EXPECT_EQ(Fill(3, &p).values.back().style, 3) << "an injured officer's abilities in style 3";
    EXPECT_EQ(Fill(3, &p).values[0].style, 0) << "only the abilities";
    // Starts at true, so the false expected below has to come from the call.
    bool filled = true;
    Fill(0, nullptr, &filled);
    EXPECT_FALSE(filled) << "no officer, no card";
}

TEST_F(BalloonCardSourceTest, CityCardsAndTheCityTypeText) {
    CCity& c = City(0);
    const BalloonCard named = Fill(8, &c);
    EXPECT_EQ(named.title, std::string(c.GetText(CityField::name)));
    // The same city record is given each type in turn; the card must follow the field as it stands
    // at the time of the call.
    for (int32_t type = 0; type <= 5; ++type) {
        c.Set(CityField::cityType, type);
        bool filled = false;
        const BalloonCard card = Fill(16, &c, &filled);
        ASSERT_TRUE(filled);
        EXPECT_EQ(card.tall, type == 5) << type;
        CCityType* t = db->GetCityTypeElement().GetCityType(static_cast<uint32_t>(type));
        const std::string raw(t->GetText(CityTypeField::description));
        // The expected text goes through the same substitution with adjust parameter 373, so this
        // checks which text and which number the card uses. The substitution's own rules are
        // checked with a literal text below.
        EXPECT_EQ(card.description, SubstituteCardNumber(raw.c_str(), GetAdjustParamValue(373))) << type;
    }
    // A data text is never a format: only its first %d takes the number.
    c.Set(CityField::cityType, 3);
    // With N as the value of parameter 373 the card must read "up N% %s %d": the first %d becomes
    // the number, %% becomes a single %, and %s and the second %d stay as plain text. Handing this
    // text to a printf-style call would read arguments that were never passed.
    db->GetCityTypeElement().GetCityType(3)->SetText(CityTypeField::description, "up %d%% %s %d");
    EXPECT_EQ(Fill(16, &c).description, "up " + std::to_string(GetAdjustParamValue(373)) + "% %s %d");
    bool filled = true;
    Fill(27, &Person(0), &filled);
    EXPECT_FALSE(filled) << "the text balloon has no card from the source";
    const BalloonCard governed = Fill(11, &c);
    ASSERT_EQ(governed.values.size(), 4u) << "district, governor, serving, troops";
    EXPECT_EQ(governed.values[3].text, std::to_string(c.Get(CityField::troops)));
}

TEST_F(BalloonCardSourceTest, MarchAndTransportTurnsFromAReferenceCity) {
    CCity& from = City(0);
    CCity& to = City(1);
    // Called directly because these kinds use two pointers: the first is the reference city, the
    // second the city the card is about.
    CGameBalloonCards cards(db.get(), &columns);
    for (int32_t kind : {9, 10}) {
        BalloonCard same;
        ASSERT_TRUE(cards.FillCard(kind, {&from, &from, nullptr}, same));
        // The turns line is still there when both cities are the same; only its text is empty.
        // Without a reference city the line itself is missing, as the last case shows.
        ASSERT_EQ(same.values.size(), 1u);
        EXPECT_EQ(same.values[0].text, "") << "the same city: empty";
        BalloonCard other;
        ASSERT_TRUE(cards.FillCard(kind, {&from, &to, nullptr}, other));
        EXPECT_EQ(other.title, std::string(to.GetText(CityField::name)));
        // The city arguments are in opposite order: the march is counted from city 0 to city 1,
        // the transport with city 1 first. Swapping either pair would compare with another
        // question's answer.
        const int32_t n = kind == 9 ? MarchTurnsBetweenCities(*db, 0, 1) : TransportTurnsBetweenCities(*db, 1, 0);
        // A count of zero or less is shown as "-", never as a number.
        EXPECT_EQ(other.values[0].text, n > 0 ? std::to_string(n) : std::string("-")) << kind;
        BalloonCard alone;
        // A null reference city is no failure: the card is filled and keeps its title, but has no
        // values.
        ASSERT_TRUE(cards.FillCard(kind, {nullptr, &to, nullptr}, alone));
        EXPECT_TRUE(alone.values.empty()) << "no reference city, no turns";
    }
}

TEST_F(BalloonCardSourceTest, BattleCardCityCardCityTechnologyAndTroopType) {
    CPerson& p = Person(0);
    const BalloonCard battle = Fill(2, &p);
    const CTactics* tactic = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(p.Get(PersonField::tactic)));
    // The expected size follows the officer's own data: without a valid tactic record the card has
    // one value fewer, 4 in place of 5.
    ASSERT_EQ(battle.values.size(), tactic && tactic->IsValid() ? 5u : 4u)
        << "leadership, war and intelligence, the tactic and its command cost";
    EXPECT_EQ(battle.tagsPerRow, 5);
    size_t i = 0;
    // Both counters advance together, so tag i belongs to skill 10 + i. Unlike the strategic
    // skills above, this range has no gaps to skip.
    for (int32_t s = 10; s < 20; ++s, ++i) {
        ASSERT_LT(i, battle.tags.size());
        EXPECT_EQ(battle.tags[i].marker, p.HasSkill(s) ? '&' : '*') << "skill " << s;
    }
    CCity& c = City(0);
    // City type names by type; another type gives an empty tag.
    const char* names[6] = {"\x91\xE5\x93\x73\x8E\x73", "\x94\x5F\x8B\xC6\x93\x73\x8E\x73",
                            "\x8F\xA4\x8B\xC6\x93\x73\x8E\x73", "\x8A\x77\x8F\x70\x93\x73\x8E\x73",
                            "\x92\xCA\x8F\xED\x93\x73\x8E\x73", "\x88\xE3\x97\xC3\x93\x73\x8E\x73"};
    // The type number is the index into the names above, which are Shift-JIS bytes and are
    // compared byte for byte.
    for (int32_t type = 0; type < 6; ++type) {
        c.Set(CityField::cityType, type);
        const BalloonCard card = Fill(7, &c);
        ASSERT_EQ(card.tags.size(), 1u);
        EXPECT_EQ(card.tags[0].text, names[type]) << type;
        EXPECT_EQ(card.tags[0].marker, '"');
        ASSERT_EQ(card.values.size(), 7u) << "district, governor, troops, serving, staffed, built, most";
    }
    const CCityTech* tech = db->GetCityTechElement().GetCityTech(0);
    ASSERT_NE(tech, nullptr);
    const BalloonCard techCard = Fill(22, tech);
    EXPECT_EQ(techCard.title, std::string(tech->GetText(CityTechField::name)));
    EXPECT_EQ(techCard.description, std::string(tech->GetText(CityTechField::description)));
    CTechnology* technology = db->GetTechnologyElement().GetTechnology(1);
    ASSERT_NE(technology, nullptr);
    const BalloonCard techno = Fill(14, technology);
    EXPECT_EQ(techno.title, std::string(technology->GetText(TechnologyField::name)));
    EXPECT_EQ(techno.description, std::string(technology->GetText(TechnologyField::description)));
    CHeika* troop = db->GetHeikaElement().GetHeika(0);
    ASSERT_NE(troop, nullptr);
    bool filled = false;
    const BalloonCard troopCard = Fill(26, troop, &filled);
    // The sample world may hold no valid troop type 0, so the refusal must agree with IsValid, and
    // the contents are checked only when a card was made.
    EXPECT_EQ(filled, troop->IsValid());
    if (filled) {
        EXPECT_EQ(troopCard.title, std::string(troop->GetText(HeikaField::name)));
        ASSERT_FALSE(troopCard.values.empty());
        EXPECT_EQ(troopCard.values[0].label, "\x8C\x6E\x93\x9D");  // 系統
        EXPECT_EQ(troopCard.values[0].text, std::string(GetTroopKindName(troop->Get(HeikaField::lineage))));
    }
}

TEST_F(BalloonCardSourceTest, TreasureCardShowsEffectSkillAndValue) {
    CItem* item = db->GetItemElement().GetItem(0);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsValid());
    // All four fields are set here so that the expected lines don't depend on what the sample
    // world gives this item.
    item->Set(ItemField::effectKind, 2);
    item->Set(ItemField::effectValue, 15);
    item->Set(ItemField::grantedSkill, 3);
    item->Set(ItemField::value, 70);
    const BalloonCard card = Fill(13, item);
    EXPECT_EQ(card.title, std::string(item->GetText(ItemField::name)));
    ASSERT_EQ(card.values.size(), 3u);
    EXPECT_EQ(card.values[0].text, "15");
    EXPECT_EQ(card.values[1].text, std::string(db->GetSkillElement().GetSkill(3)->GetText(SkillField::name)));
    EXPECT_EQ(card.values[2].text, "70");
    // No effect and no granted skill: their none values leave the lines out.
    item->Set(ItemField::effectKind, -1);
    item->Set(ItemField::grantedSkill, -1);
    // Three lines less the effect and the skill leaves one, the item's value.
    EXPECT_EQ(Fill(13, item).values.size(), 1u);
}

TEST_F(BalloonCardSourceTest, SkillCardsShowNameAndDescription) {
    CSkill* s = db->GetSkillElement().GetSkill(2);
    ASSERT_NE(s, nullptr);
    const BalloonCard card = Fill(15, s);
    EXPECT_EQ(card.title, std::string(s->GetText(SkillField::name)));
    EXPECT_EQ(card.description, std::string(s->GetText(SkillField::description)));
}

// A city's technology: the technology's texts and, per required facility kind, the city's
// finished levels of that kind against the level required; a none kind is left out.
TEST_F(BalloonCardSourceTest, CityTechnologyEntityCardShowsRequiredFacilities) {
    CCity& c = City(0);
    // Limits the city to the two slots filled below, so that the levels counted later come from
    // these two houses.
    c.Set(CityField::facilitySlotCount, 2);
    const int32_t kinds[2] = {2, 2};
    const int32_t levels[2] = {3, 2};
    const int32_t states[2] = {1, 0};  // the second one is not finished
    for (int32_t slot = 0; slot < 2; ++slot) {
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
        h.Set(HouseField::slotIndex, slot);
        // A design number packs kind and level, five levels to a kind: kind 2 at level 3 is 2 * 5
        // + 3 - 1 = 12, and at level 2 it is 11.
        h.Set(HouseField::designId, kinds[slot] * 5 + levels[slot] - 1);
        h.Set(HouseField::buildState, states[slot]);
    }
    CCityTech& tech = *db->GetCityTechElement().GetCityTech(0);
    // The last argument is the place in the requirement list. Place 1 gets the none value between
    // two real kinds, so the card has to skip a gap and not stop at it; its level is left unset
    // because the place is not shown.
    tech.Set(CityTechField::requiredKinds, 2, 0);
    tech.Set(CityTechField::requiredKinds, FieldNoneValue(CityTechField::requiredKinds), 1);
    tech.Set(CityTechField::requiredKinds, 4, 2);
    tech.Set(CityTechField::requiredLevels, 5, 0);
    tech.Set(CityTechField::requiredLevels, 1, 2);
    CCityTechEntityElement& entities = db->GetCityTechEntityElement();
    // Two entities are needed, one with a technology and one without. The table is only ever
    // enlarged, and before either entity is fetched.
    if (entities.GetCount() < 2) entities.SetCount(2);
    CCityTechEntity& e = *entities.GetCityTechEntity(0);
    e.Set(CityTechEntityField::slotIndex, 0);  // city 0
    e.Set(CityTechEntityField::techId, 0);
    bool filled = false;
    const BalloonCard card = Fill(23, &e, &filled);
    ASSERT_TRUE(filled);
    EXPECT_EQ(card.title, std::string(tech.GetName()));
    EXPECT_EQ(card.description, std::string(tech.GetDescription()));
    ASSERT_EQ(card.values.size(), 2u);
    // Design 10 is the first level of kind 2 (2 * 5), and 20 the first of kind 4; the label is the
    // name of that first design.
    EXPECT_EQ(card.values[0].label, std::string(db->GetHouseDesignElement().GetHouseDesign(10)->GetName()));
    // Only the finished level 3 house counts towards the required 5; with the unfinished level 2
    // house it would read " 5/ 5". Both numbers are padded to two places.
    EXPECT_EQ(card.values[0].text, " 3/ 5");
    EXPECT_EQ(card.values[1].label, std::string(db->GetHouseDesignElement().GetHouseDesign(20)->GetName()));
    // The city has no house of kind 4, so the line stays and shows 0 against the required 1.
    EXPECT_EQ(card.values[1].text, " 0/ 1");
    // The marker subject of kind 5 is the entity; a slot without a technology is none.
    EXPECT_EQ(GameMarkerSubject(*db, 5, 0), &e);
    CCityTechEntity& empty = *entities.GetCityTechEntity(1);
    // 255 marks a slot without a technology. The entity itself exists, yet the marker gives no
    // subject and the card is refused.
    empty.Set(CityTechEntityField::techId, 255);
    EXPECT_EQ(GameMarkerSubject(*db, 5, 1), nullptr);
    EXPECT_EQ(GameMarkerSubject(*db, 5, -1), nullptr);
    EXPECT_EQ(GameMarkerSubject(*db, 5, 480), nullptr);
    Fill(23, &empty, &filled);
    EXPECT_FALSE(filled);
}

// Online cards: the user card names its catalogue card (16 bits at byte 16); the catalogue
// card names a tactic (byte 68) and five skill slots (bytes 69-73, 0xFF empty).
TEST_F(BalloonCardSourceTest, OnlineCardsShowTheCatalogueCardsSkillsAndTactic) {
    // The messages of skills 10, 12, 17 and 19 are numbered 6638 + skill, so skill 12 has 6650.
    // Skill 5 gets message 0, "other". Skill 17 is in no slot, so its text must not appear.
    std::map<uint32_t, std::string> messages{{0, "other"}, {6648, "desc10"}, {6650, "desc12"}, {6654, "desc17"},
                                             {6656, "desc19"}};
    ASSERT_TRUE(InitMessageStore());
    for (auto& [number, bytes] : restools::BuildMessageFiles(messages))
        ASSERT_TRUE(GetMessageManager()->AddFile(static_cast<int>(number), bytes));
    // Catalogue cards 0 and 1; card 1 names tactic 3 and skills 12, -, 19, 10, 5.
    std::vector<uint8_t> catalogue(2 * 79, 0);
    // Catalogue records are 79 bytes long, so card 1 starts at byte 79. Card 0 stays all zero.
    uint8_t* second = catalogue.data() + 79;
    second[68] = 3;
    const uint8_t slots[5] = {12, 0xFF, 19, 10, 5};
    std::copy(slots, slots + 5, second + 69);
    ASSERT_TRUE(db->GetNetCardElement().Fill(catalogue.data(), 2));
    // User cards: 0 owns catalogue card 1, 1 names card 7 (not loaded).
    std::vector<uint8_t> owned(2 * 24, 0);
    // Sets the low byte of the 16-bit card number; the high byte at 17 stays 0. User records are
    // 24 bytes long, so the second one's number starts at 24 + 16.
    owned[16] = 1;
    owned[24 + 16] = 7;
    ASSERT_TRUE(db->GetNetUserCardElement().Fill(owned.data(), 2));
    const CNetUserCard* card = db->GetNetUserCardElement().GetNetUserCard(0);
    // The user card itself is present; it is the catalogue card it names, 7, that lies beyond the
    // two loaded.
    const CNetUserCard* missing = db->GetNetUserCardElement().GetNetUserCard(1);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(missing, nullptr);

    // The queries: slots 0-4, -1 empty, 0 beyond; without a catalogue card -1 and tactic 0.
    const int32_t want[5] = {12, -1, 19, 10, 5};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(card->GetSlotValue(i), want[i]) << i;
    // An index outside 0-4 gives 0, not the -1 of an empty slot, so the result alone can't tell it
    // from skill 0.
    EXPECT_EQ(card->GetSlotValue(5), 0);
    EXPECT_EQ(card->GetSlotValue(-1), 0);
    EXPECT_EQ(card->GetTacticId(), 3);
    EXPECT_EQ(missing->GetSlotValue(0), -1);
    EXPECT_EQ(missing->GetTacticId(), 0);

    auto skillName = [&](uint32_t s) { return std::string(db->GetSkillElement().GetSkill(s)->GetText(SkillField::name)); };
    bool filled = false;
    const BalloonCard skills = Fill(20, card, &filled);
    ASSERT_TRUE(filled);
    const std::vector<std::string> lines{skillName(12) + ":desc12", skillName(19) + ":desc19",
                                         skillName(10) + ":desc10", skillName(5) + ":other"};
    // The lines keep the slot order 12, 19, 10, 5 and are not sorted; the empty slot 1 leaves no
    // blank line.
    EXPECT_EQ(skills.lines, lines) << "one line per filled slot, its skill's message";
    const BalloonCard tactic = Fill(21, card, &filled);
    ASSERT_TRUE(filled);
    const CTactics* t = db->GetTacticsElement().GetTactics(3);
    EXPECT_EQ(tactic.title, std::string(t->GetText(TacticsField::name)));
    EXPECT_EQ(tactic.description, std::string(t->GetText(TacticsField::description)));
    for (int32_t kind : {20, 21}) {
        Fill(kind, missing, &filled);
        EXPECT_FALSE(filled) << kind << ": no catalogue card, frame only";
        Fill(kind, nullptr, &filled);
        EXPECT_FALSE(filled) << kind;
    }
    ShutdownMessageStore();
}

// Kind 17: a battle unit's entry in the battle's set-up.
TEST_F(BalloonCardSourceTest, BattleUnitCardShowsTroopTypeTacticAndBattleSkills) {
    CPerson& p = Person(0);
    const CHeika* heika = db->GetHeikaElement().GetHeika(2);
    ASSERT_TRUE(heika && heika->IsValid());
    BattleUnitEntry e{};
    // Fills the entry from officer 0 with troop type 2. The fields changed next exist only in the
    // entry, so the card must read the entry and not the officer's record.
    ASSERT_EQ(FillUnitEntryFromOfficer(*db, 0, e, 2, 3000), 1);
    e.tacticId = 4;
    e.skills[11] = 1;
    e.skills[12] = 0;
    const CTactics* t = db->GetTacticsElement().GetTactics(4);
    ASSERT_TRUE(t && t->IsValid());
    bool filled = false;
    const BalloonCard card = Fill(17, &e, &filled);
    ASSERT_TRUE(filled);
    EXPECT_EQ(card.title, std::string(FormatBattleUnitName(e)));
    EXPECT_NE(card.title.find(std::string(p.GetText(PersonField::familyName))), std::string::npos);
    ASSERT_EQ(card.values.size(), 3u);
    EXPECT_EQ(card.values[0].label, "\x8C\x6E\x93\x9D");  // 系統
    EXPECT_EQ(card.values[0].text, std::string(GetTroopKindName(heika->Get(HeikaField::lineage))));
    // Without this the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(card.values[0].text.empty()) << "the troop type has a troop kind";
    EXPECT_EQ(card.values[1].label, "\x95\xBA\x89\xC8");  // 兵科
    EXPECT_EQ(card.values[1].text, std::string(heika->GetText(HeikaField::name)));
    EXPECT_EQ(card.values[2].text, std::string(t->GetText(TacticsField::name)));
    EXPECT_EQ(card.description, std::string(t->GetText(TacticsField::description)));
    EXPECT_EQ(card.tagsPerRow, 5);
    ASSERT_EQ(card.tags.size(), 10u) << "the battle skills 10-19";
    // Tag i stands for the entry's skill 10 + i.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(card.tags[i].marker, e.skills[10 + i] ? '&' : '*') << i;
    // Skills 11 and 12 were set to opposite values above, so tags 1 and 2 prove that both markers
    // occur whatever the officer's own skills are.
    EXPECT_EQ(card.tags[1].marker, '&');
    EXPECT_EQ(card.tags[2].marker, '*');
    e.tacticId = -1;
    EXPECT_EQ(Fill(17, &e).values.size(), 2u) << "no tactic: the troop kind and type only";
    // Everything else in the entry stays as it was, so the refusal can only come from this flag.
    e.used = 0;
    Fill(17, &e, &filled);
    EXPECT_FALSE(filled) << "an unused entry";
}

// A battle's links as the scene would install them.
struct TestLinks final : battle::IComboLinks {
    // Public so that a test can replace the list while the object is installed. Links() gives a
    // view into this vector, and a new list makes earlier views invalid, so a view must not be
    // kept across a change.
    std::vector<battle::ComboLink> links;
    std::span<const battle::ComboLink> Links() const override { return links; }
};
// Installs a link source for one block and puts the earlier one back at its end. It stores plain
// pointers, so the source must outlive the scope: declare the links first, since locals are
// destroyed in reverse order.
struct LinksScope {
    explicit LinksScope(const battle::IComboLinks* l) : old(battle::SetBattleComboLinks(l)) {}
    ~LinksScope() { battle::SetBattleComboLinks(old); }
    const battle::IComboLinks* old;
};
constexpr const char* kLinkLabel = "\x98\x41\x8C\x67";               // 連携
constexpr const char* kRivalLabel = "\x8B\xAD\x93\x47";              // 強敵
constexpr const char* kNoLinks = "\x98\x41\x8C\x67\x82\xC8\x82\xB5";  // 連携なし

// The mark shown for an officer: the start of his given name. Five bytes leave room for four and
// the terminator, which is two double-byte Shift-JIS characters.
std::string MarkOf(CPerson& p) {
    char name[5] = {};
    CopySjisString(name, sizeof name, std::string(p.GetText(PersonField::givenName)).c_str());
    return name;
}

TEST_F(BalloonCardSourceTest, BattleUnitCardShowsPartnersAndRivals) {
    BattleUnitEntry e{};
    ASSERT_EQ(FillUnitEntryFromOfficer(*db, 0, e, 2, 3000), 1);
    // Outside a battle: no links.
    BalloonCard card = Fill(17, &e);
    EXPECT_TRUE(card.linkRows.empty());
    EXPECT_EQ(card.noLinks, kNoLinks);
    TestLinks links;
    // Officer 0 with 5 (partners), with 7 through his strategist 9, rival of 11; 20 and 21 apart.
    links.links = {{0, 5, -1, 12, battle::kLinkPartner, 0}, {20, 21, -1, 13, battle::kLinkPartner, 3},
                   {11, 0, -1, 14, battle::kLinkRival, 1}, {0, -1, 9, 15, battle::kLinkPartner, 2}};
    LinksScope scope(&links);
    card = Fill(17, &e);
    EXPECT_TRUE(card.noLinks.empty());
    // Three of the four links name officer 0, and they are grouped by kind: partners come first
    // although the rival link stands before the strategist's in the list.
    ASSERT_EQ(card.linkRows.size(), 2u);
    EXPECT_EQ(card.linkRows[0].label, kLinkLabel);
    ASSERT_EQ(card.linkRows[0].marks.size(), 2u) << "his partner and his strategist";
    EXPECT_EQ(card.linkRows[0].marks[0].text, MarkOf(Person(5)));
    // The last link has -1 as its second officer, so the mark is taken from the strategist, 9.
    // Within a row the marks keep the order of the links.
    EXPECT_EQ(card.linkRows[0].marks[1].text, MarkOf(Person(9)));
    EXPECT_EQ(card.linkRows[0].marks[0].marker, '&');
    EXPECT_EQ(card.linkRows[1].label, kRivalLabel);
    ASSERT_EQ(card.linkRows[1].marks.size(), 1u);
    // Officer 0 is the second name in this link, so the mark has to come from the first, 11.
    EXPECT_EQ(card.linkRows[1].marks[0].text, MarkOf(Person(11)));
    EXPECT_EQ(card.linkRows[1].marks[0].marker, '*');
    // Only rivals: the rivals' row alone.
    links.links = {{11, 0, -1, 14, battle::kLinkRival, 1}};
    // The source installed above is the same object, so filling the card again is enough to pick
    // up the new list.
    card = Fill(17, &e);
    ASSERT_EQ(card.linkRows.size(), 1u);
    EXPECT_EQ(card.linkRows[0].label, kRivalLabel);
    // Links of others only.
    links.links = {{20, 21, -1, 13, battle::kLinkPartner, 3}};
    EXPECT_EQ(Fill(17, &e).noLinks, kNoLinks);
}

TEST_F(BalloonCardSourceTest, OfficerLinkCardIsThePlanCardWithHisLinks) {
    CPerson& p = Person(0);
    // Taken first as the pattern for the kind 24 card, which must match it in title and number of
    // tags.
    const BalloonCard plans = Fill(25, &p);
    bool filled = false;
    BalloonCard card = Fill(24, &p, &filled);
    ASSERT_TRUE(filled);
    EXPECT_EQ(card.title, plans.title);
    ASSERT_EQ(card.tags.size(), plans.tags.size()) << "the card of kind 25 above";
    EXPECT_EQ(card.noLinks, kNoLinks);
    EXPECT_EQ(card.linkTop, 140);
    TestLinks links;
    links.links = {{3, 0, -1, 12, battle::kLinkPartner, 0}, {0, 8, -1, 14, battle::kLinkRival, 1},
                   {4, -1, 0, 15, battle::kLinkPartner, 2}, {20, 21, -1, 13, battle::kLinkPartner, 3}};
    LinksScope scope(&links);
    card = Fill(24, &p);
    EXPECT_TRUE(card.noLinks.empty());
    // Partners and rivals share a single row here, unlike the battle unit's card with a row for
    // each; only the marker tells them apart.
    ASSERT_EQ(card.linkRows.size(), 1u);
    EXPECT_EQ(card.linkRows[0].label, kLinkLabel);
    // Three of the four links count: officer 0 is the second name in the first, the first name in
    // the second and the strategist in the third. The link between 20 and 21 leaves him out.
    ASSERT_EQ(card.linkRows[0].marks.size(), 3u) << "as either end or as the strategist";
    EXPECT_EQ(card.linkRows[0].marks[0].text, MarkOf(Person(3)));
    EXPECT_EQ(card.linkRows[0].marks[1].marker, '*') << "a rival's mark";
    // Here officer 0 is the strategist and the second name is -1, so the mark shows the remaining
    // officer, 4.
    EXPECT_EQ(card.linkRows[0].marks[2].text, MarkOf(Person(4)));
    EXPECT_EQ(card.linkFirstX, 54);
    EXPECT_EQ(card.linkStep, 40);
    Fill(24, nullptr, &filled);
    EXPECT_FALSE(filled);
}

TEST(GameMarkerSubject, KindsAndIds) {
    // The form without a database argument looks in the running database, so the expected pointers
    // are taken from GetGameData() and compared by identity.
    EXPECT_EQ(GameMarkerSubject(3, 0), FindCity(GetGameData(), 0));
    // Ids outside the city table, above or below, give null, so callers must be ready for no
    // subject.
    EXPECT_EQ(GameMarkerSubject(3, 40), nullptr);
    EXPECT_EQ(GameMarkerSubject(3, -1), nullptr);
    EXPECT_EQ(GameMarkerSubject(1, 2), GetGameData().GetSkillElement().GetSkill(2));
    EXPECT_EQ(GameMarkerSubject(2, 3), GetGameData().GetTechnologyElement().GetTechnology(3));
    EXPECT_EQ(GameMarkerSubject(4, 3), GetGameData().GetCityTechElement().GetCityTech(3));
    // Kinds 0 and 6 lie on either side of the kinds 1 to 5 that have subjects; id 2 is one that
    // kind 1 accepts, so it is the kind that is refused.
    EXPECT_EQ(GameMarkerSubject(0, 2), nullptr);
    EXPECT_EQ(GameMarkerSubject(6, 2), nullptr);
}

}  // namespace
