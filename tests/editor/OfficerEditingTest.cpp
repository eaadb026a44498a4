// The officer edit manager's copy of the officer tables, the ties a deletion and the pages
// cut, and the automatic setting with its random names.
#include <set>

#include "data/records/Military.h"
#include "data/records/UserMade.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "platform/TextCodec.h"
#include "tests/editor/UserFileFixture.h"
#include "ui/MessageService.h"

namespace PF = PersonField;

namespace {

// Names are written in this source as UTF-8 and kept by the tables in Shift-JIS, so both the text
// stored and the text expected go through this conversion before they are compared.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

class OfficerEditing : public UserFileTest {
protected:
    // Name entry i: its text, reading and flags.
    void AddName(uint32_t i, const char* utf8, const char* reading, int32_t flags) {
        CMakeName* n = db->GetMakeNameElement().GetMakeName(i);
        // A failed ASSERT returns from this helper alone; the calling test is marked failed but
        // goes on without the name.
        ASSERT_NE(n, nullptr);
        n->SetText(MakeNameField::namePart, Sjis(utf8));
        n->SetText(MakeNameField::namePartReading, reading);
        n->Set(MakeNameField::nameFlags, flags);
    }
    void ClearNames() {
        // Zeroes 40 bytes from offset 4 of an entry and leaves the first four bytes alone. Tests
        // that call this count on a later draw finding just the names they add themselves.
        for (uint32_t i = 0; i < 400; ++i)
            if (CMakeName* n = db->GetMakeNameElement().GetMakeName(i)) std::memset(n->Record() + 4, 0, 40);
    }
    // Sex 0 is a man and 1 a woman. The death year is not set here, so a test that depends on a
    // lifespan has to set one itself.
    void MakeOfficer(int id, const char* family, const char* given, int32_t birth, int32_t sex = 0) {
        NameOfficer(id, family, given);
        Person(id).Set(PF::birthYear, birth);
        Person(id).Set(PF::sex, sex);
    }
    // Goes over the twenty skill slots; the comparison binds tighter than the addition, so a held
    // skill adds one whatever nonzero value its slot has.
    int32_t SkillCount(int id) {
        int n = 0;
        for (int i = 0; i < 20; ++i) n += Person(id).GetSkill(i) != 0;
        return n;
    }
};

TEST_F(OfficerEditing, AutomaticSettingByTheOfficersSex) {
    ClearNames();
    // The family name is flagged for both sexes and the two given names for one sex each, so the
    // drawn name is fully determined: 甲乙 for a man, 甲丙 for a woman.
    AddName(0, "甲", Sjis("ｺｳ").c_str(), kNamePartFamily | kNamePartMale | kNamePartFemale);
    AddName(1, "乙", Sjis("ｵﾂ").c_str(), kNamePartGiven | kNamePartMale);
    AddName(2, "丙", Sjis("ﾍｲ").c_str(), kNamePartGiven | kNamePartFemale);
    struct Case {
        int32_t sex;
        int32_t faceLow, faceHigh, voiceLow, voiceHigh;
        const char* given;
    } cases[] = {{0, 1200, 1249, 0, 9, "乙"}, {1, 1250, 1279, 10, 13, "丙"}};
    for (const Case& c : cases) {
        // The last argument of AutoSetOfficer runs from 0 to 39 * 7919 = 308841, so the ranges
        // below are checked over forty different draws for each sex, not over one lucky result.
        for (int32_t t = 0; t < 40; ++t) {
            // The officer is made anew each round, because the call overwrites his name; the
            // placeholders x and y would betray a name that was not drawn.
            MakeOfficer(1000, "x", "y", 180, c.sex);
            // The father serves as a marker: the automatic setting must not touch ties, and the
            // last check of the round looks for 12 again.
            Person(1000).Set(PF::father, 12);
            AutoSetOfficer(*db, Person(1000), t * 7919);
            CPerson& p = Person(1000);
            EXPECT_EQ(p.GetText(PF::familyName), Sjis("甲"));
            EXPECT_EQ(p.GetText(PF::givenName), Sjis(c.given)) << c.sex;
            // The reading is the family reading followed directly by the given one, with nothing
            // between them.
            EXPECT_EQ(p.GetText(PF::nameReading), Sjis("ｺｳ") + Sjis(c.sex ? "ﾍｲ" : "ｵﾂ"));
            EXPECT_GE(p.Get(PF::face), c.faceLow);
            EXPECT_LE(p.Get(PF::face), c.faceHigh);
            EXPECT_GE(p.Get(PF::voice), c.voiceLow);
            EXPECT_LE(p.Get(PF::voice), c.voiceHigh);
            for (const FieldSpec* f : {&PF::leadership, &PF::war, &PF::intelligence, &PF::politics}) {
                EXPECT_GE(p.Get(*f), 60);
                EXPECT_LE(p.Get(*f), 98);
            }
            EXPECT_GE(SkillCount(1000), 1);
            EXPECT_LE(SkillCount(1000), 4);
            EXPECT_LE(p.Get(PF::troopType), 2);
            EXPECT_LE(p.Get(PF::bravery), 3);
            EXPECT_LE(p.Get(PF::honour), 4);
            // The debut follows the birth year; sex, birth year and ties stay.
            EXPECT_EQ(p.Get(PF::appearanceYear), 194);
            EXPECT_EQ(p.Get(PF::birthYear), 180);
            EXPECT_EQ(p.Get(PF::sex), c.sex);
            EXPECT_EQ(p.Get(PF::father), 12);
        }
    }
}

TEST_F(OfficerEditing, TheDebutYearAtTheEdgesOfTheYearRange) {
    // The debut is the birth year plus 14, held at -300 or later: -314 gives exactly -300, -400
    // would give -386 and is raised to -300, -313 gives -299, and 339 reaches 353, the last year
    // of the range.
    struct Case {
        int32_t birth, debut;
    } cases[] = {{-314, -300}, {-400, -300}, {-313, -299}, {-300, -286}, {338, 352}, {339, 353}, {200, 214}};
    for (const Case& c : cases) {
        // The birth year 0 is a placeholder. The raw write replaces it with the low ten bits of
        // the case's year, for example -400 & 0x3FF = 624.
        MakeOfficer(1001, "x", "y", 0);
        // The field holds -300..353; the edges are reached through the raw bits.
        WriteFieldRaw(Person(1001).Record(), PF::birthYear, static_cast<uint32_t>(c.birth) & 0x3FF);
        AutoSetOfficer(*db, Person(1001), 5);
        EXPECT_EQ(Person(1001).Get(PF::appearanceYear), c.debut) << c.birth;
    }
}

TEST_F(OfficerEditing, NoTacticForTheTroopTypeKeepsTheOldOne) {
    // A tactic with command cost 0 is not eligible, so clearing the costs leaves the automatic
    // setting nothing to choose from, and the officer's tactic 77 has to survive the call.
    CTacticsElement& tactics = db->GetTacticsElement();
    for (uint32_t id = 0; id < CTacticsElement::kLookupLimit; ++id)
        if (CTactics* t = tactics.GetTactics(id)) t->Set(TacticsField::commandCost, 0);
    MakeOfficer(1002, "x", "y", 180);
    Person(1002).Set(PF::tactic, 77);
    AutoSetOfficer(*db, Person(1002), 3);
    EXPECT_EQ(Person(1002).Get(PF::tactic), 77);
    // One usable tactic for every troop type: it is taken.
    CTactics* usable = tactics.GetTactics(5);
    ASSERT_NE(usable, nullptr);
    usable->Set(TacticsField::commandCost, 10);
    // The same value goes into all three lineage slots, so the tactic does not depend on the
    // lineage of the troop type that is drawn.
    for (int l = 0; l < 3; ++l) WriteField(usable->Record(), TacticsField::lineageValues, 3, l);
    AutoSetOfficer(*db, Person(1002), 3);
    // The call sets the troop type as well, so the tactic's value is looked up for the type the
    // officer ended up with, and the expectation holds just when that value is not zero.
    if (usable->GetHeikaValue(Person(1002).Get(PF::troopType)) != 0) {
        EXPECT_EQ(Person(1002).Get(PF::tactic), 5);
    }
}

// DrawRandomName returns 1 when it wrote a name and 0 when it could not. Avoiding a name already
// in use is a preference, not a guarantee: with a single possible pair, borne by officer 1004, the
// pair is written all the same.
TEST_F(OfficerEditing, ATakenNameIsUsedAfterTheLastAttempt) {
    ClearNames();
    AddName(7, "甲", "ｺｳ", kNamePartFamily | kNamePartMale);
    AddName(9, "乙", "ｵﾂ", kNamePartGiven | kNamePartMale);
    MakeOfficer(1003, "x", "y", 180);
    // Another officer bears the only pair.
    MakeOfficer(1004, Sjis("甲").c_str(), Sjis("乙").c_str(), 180);
    EXPECT_EQ(DrawRandomName(*db, Person(1003), 11), 1);
    EXPECT_EQ(Person(1003).GetText(PF::familyName), Sjis("甲"));
    EXPECT_EQ(Person(1003).GetText(PF::givenName), Sjis("乙"));
    // No given name for a woman: nothing is drawn.
    MakeOfficer(1005, "x", "y", 180, 1);
    // Both entries carry the male flag alone. The draw fails as a whole and must leave the old
    // name in place, not write half of a new one.
    EXPECT_EQ(DrawRandomName(*db, Person(1005), 11), 0);
    EXPECT_EQ(Person(1005).GetText(PF::familyName), "x");
}

// The changes are spread over a new officer's name, a scenario officer's ability, a made record's
// link and a biography text, so a restore that forgot one of these would leave the hash different.
TEST_F(OfficerEditing, TheSnapshotTakesEveryOfficerTableBack) {
    MakeOfficer(1006, "x", "y", 180);
    CPersonEditManager& m = GetPersonEditManager();
    m.SnapshotOfficerTables(*db);
    const uint64_t before = UserTablesHash(*db);
    NameOfficer(1006, "q", "r");
    Person(3).Set(PF::leadership, 1);
    SetMakePersonLink(*MadeRecordOf(*db, 1006), 3);
    db->GetPersonBiographyElement().GetPersonBiography(6)->SetText(PersonBiographyField::text, "bio");
    // Guards the test itself: if the hash did not notice the changes, its equality after the
    // restore would prove nothing.
    EXPECT_NE(UserTablesHash(*db), before);
    m.RestoreOfficerTables(*db);
    EXPECT_EQ(UserTablesHash(*db), before);
    EXPECT_EQ(Person(1006).GetText(PF::familyName), "x");
}

TEST_F(OfficerEditing, TheCompatibilityLinkIsStoredWithinItsRange) {
    CMakePerson* made = MadeRecordOf(*db, 1000);
    ASSERT_NE(made, nullptr);
    struct Case {
        // -1 means no link and is stored as it is, while other negative ids become 0 and ids above
        // 1499 become 1499: -5 is stored as 0 and 2000 as 1499.
        int32_t id, stored;
    } cases[] = {{-1, -1}, {1, 1}, {1498, 1498}, {1499, 1499}, {2000, 1499}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        SetMakePersonLink(*made, c.id);
        EXPECT_EQ(made->GetAffinityOfficerId(), c.stored) << c.id;
    }
    // 999 and 1150 lie outside the new officers' ids. They yield null, so a caller must check
    // before using the record.
    EXPECT_EQ(MadeRecordOf(*db, 1150), nullptr);
    EXPECT_EQ(MadeRecordOf(*db, 999), nullptr);
}

// A sworn group is marked by one id stored in all its members, that of the oldest. Born in 200,
// 190 and 195, the three share the key 1011.
TEST_F(OfficerEditing, SwornGroupsKeyOnTheOldestAndFallApart) {
    MakeOfficer(1010, "a", "a", 200);
    MakeOfficer(1011, "b", "b", 190);
    MakeOfficer(1012, "c", "c", 195);
    SetSwornTie(*db, Person(1010), &Person(1011));
    SetSwornTie(*db, Person(1012), &Person(1011));
    for (int id : {1010, 1011, 1012}) EXPECT_EQ(Person(id).Get(PF::swornGroup), 1011) << id;
    // For a member who is not the key, the partner reported is the key officer; for the key
    // officer himself it is another member, here 1010.
    EXPECT_EQ(GetSwornPartnerId(*db, Person(1010)), 1011);
    EXPECT_EQ(GetSwornPartnerId(*db, Person(1011)), 1010);
    // The oldest leaves, so the remaining two need a new key: 1012, born in 195, is older than
    // 1010, born in 200.
    SetSwornTie(*db, Person(1011), nullptr);
    EXPECT_TRUE(Person(1011).IsNone(PF::swornGroup));
    EXPECT_EQ(Person(1010).Get(PF::swornGroup), 1012);
    EXPECT_EQ(Person(1012).Get(PF::swornGroup), 1012);
    // A group of one is no group: when 1012 leaves, 1010 loses his mark too and has no partner,
    // which reads as -1.
    SetSwornTie(*db, Person(1012), nullptr);
    EXPECT_TRUE(Person(1010).IsNone(PF::swornGroup));
    EXPECT_EQ(GetSwornPartnerId(*db, Person(1010)), -1);
    // Sworn with a scenario officer: his id is the key and the partner.
    SetSwornTie(*db, Person(1010), &Person(100));
    EXPECT_EQ(GetSwornPartnerId(*db, Person(1010)), 100);
}

TEST_F(OfficerEditing, DeletingAnOfficerCutsHisTiesOnEverySide) {
    MakeOfficer(1020, "f", "f", 160);
    MakeOfficer(1021, "k", "k", 185);
    MakeOfficer(1022, "s", "s", 162, 1);
    MakeOfficer(1023, "o", "o", 170);
    // Bloodline 7 matches neither officer's id, so finding it on the son proves that it was taken
    // from the father.
    Person(1020).Set(PF::bloodline, 7);
    Person(1021).Set(PF::father, 1020);
    // Setting the father alone does not change the bloodline; RederiveBloodline has to follow to
    // carry it over.
    RederiveBloodline(*db, Person(1021));
    EXPECT_EQ(Person(1021).Get(PF::bloodline), 7);
    SetSpouseTie(*db, &Person(1022), Person(1020));
    EXPECT_EQ(Person(1022).Get(PF::spouses, 0), 1020);
    // The last argument is the slot in the list. The liked tie sits in slot 2, so a deletion that
    // looked at the first slot alone would miss it.
    Person(1023).Set(PF::liked, 1020, 2);
    Person(1023).Set(PF::disliked, 1020, 0);
    SetMakePersonLink(*MadeRecordOf(*db, 1023), 1020);
    DeleteNewOfficer(*db, 1020);
    EXPECT_FALSE(Person(1020).IsValid());
    EXPECT_TRUE(Person(1021).IsNone(PF::father));
    // Without a father the son starts a line of his own, and the bloodline becomes his own id
    // instead of staying 7.
    EXPECT_EQ(Person(1021).Get(PF::bloodline), 1021);
    EXPECT_TRUE(Person(1022).IsNone(PF::spouses, 0));
    EXPECT_TRUE(Person(1023).IsNone(PF::liked, 2));
    EXPECT_TRUE(Person(1023).IsNone(PF::disliked, 0));
    EXPECT_EQ(MadeRecordOf(*db, 1023)->GetAffinityOfficerId(), -1);
}

TEST_F(OfficerEditing, AFathersNewLineReachesEveryNewOfficerDescendant) {
    MakeOfficer(1030, "g", "g", 140);
    MakeOfficer(1031, "f", "f", 160);
    MakeOfficer(1032, "c", "c", 185);
    Person(1032).Set(PF::father, 1031);
    Person(1031).Set(PF::bloodline, 1031);
    Person(1032).Set(PF::bloodline, 1031);
    Person(1031).Set(PF::father, 1030);
    Person(1030).Set(PF::bloodline, 44);
    RederiveBloodline(*db, Person(1031));
    EXPECT_EQ(Person(1031).Get(PF::bloodline), 44);
    EXPECT_EQ(Person(1032).Get(PF::bloodline), 44);
    ClearFather(*db, Person(1031));
    EXPECT_EQ(Person(1031).Get(PF::bloodline), 1031);
    EXPECT_EQ(Person(1032).Get(PF::bloodline), 1031);
}

TEST_F(OfficerEditing, LikedAndDislikedCandidatesLeaveOutTheOtherList) {
    MakeOfficer(1040, "x", "x", 180);
    Person(1040).Set(PF::disliked, 5, 0);
    Person(1040).Set(PF::liked, 6, 0);
    // The candidate comes first and the officer being edited second. Someone on the opposite list
    // is left out, while someone already on the same list stays on offer, so that his mark can be
    // kept or removed.
    EXPECT_FALSE(IsLikedCandidate(*db, Person(5), Person(1040)));
    EXPECT_TRUE(IsDislikedCandidate(*db, Person(5), Person(1040)));
    EXPECT_TRUE(IsLikedCandidate(*db, Person(6), Person(1040)));
    EXPECT_FALSE(IsDislikedCandidate(*db, Person(6), Person(1040)));
    EXPECT_FALSE(IsLinkCandidate(*db, Person(1040), Person(1040)));
    MakeOfficer(1150, "s", "s", 180);
    // He is given a name first, so that the refusal comes from his id and not from an empty
    // record.
    EXPECT_FALSE(IsLinkCandidate(*db, Person(1150), Person(1040)));
}

}  // namespace

namespace {

// Puts a recording message service in place of the real one, so that a test can queue the answers
// to questions (0 for no, 1 for yes) and count what was asked.
class OfficerTies : public OfficerEditing {
protected:
    CRecordingMessageService messages;
    IMessageService* previous = nullptr;
    void SetUp() override {
        OfficerEditing::SetUp();
        previous = SetMessageService(&messages);
    }
    // The recorder is a member of the fixture, so the former service must be back before the
    // fixture goes away; otherwise a dangling pointer would stay installed.
    void TearDown() override {
        SetMessageService(previous);
        OfficerEditing::TearDown();
    }
    void Lifespan(int id, int32_t birth, int32_t death) {
        Person(id).Set(PF::birthYear, birth);
        Person(id).Set(PF::deathYear, death);
    }
};

TEST_F(OfficerTies, AFatherMustBeFourteenToFiftyYearsOlderAndAliveAtTheBirth) {
    MakeOfficer(1050, "c", "c", 200);
    Lifespan(1050, 200, 260);
    MakeOfficer(1051, "f", "f", 0);
    struct Case {
        // The child is born in 200, so 186 is 14 years older and accepted, 187 is 13 and refused,
        // 150 is 50 and accepted, 149 is 51 and refused. A father who dies in 199 is refused;
        // dying in the birth year itself is allowed.
        int32_t birth, death;
        bool accepted;
    } cases[] = {{186, 250, true}, {187, 250, false}, {150, 250, true}, {149, 250, false}, {180, 199, false},
                 {180, 200, true}};
    for (const Case& c : cases) {
        Lifespan(1051, c.birth, c.death);
        EXPECT_EQ(IsFatherCandidate(*db, Person(1051), Person(1050)), c.accepted) << c.birth << " " << c.death;
    }
    // A woman is no father; she may be the mother.
    Lifespan(1051, 180, 250);
    Person(1051).Set(PF::sex, 1);
    EXPECT_FALSE(IsFatherCandidate(*db, Person(1051), Person(1050)));
    EXPECT_TRUE(IsMotherCandidate(*db, Person(1051), Person(1050)));
}

TEST_F(OfficerTies, TheFirstSpouseOfAnotherNewOfficerIsNotOffered) {
    MakeOfficer(1060, "a", "a", 180);
    MakeOfficer(1061, "b", "b", 182, 1);
    MakeOfficer(1062, "c", "c", 181);
    // Keeps the birth years and sets a common death year, so that the lifespans overlap and do not
    // decide the answers.
    for (int id : {1060, 1061, 1062}) Lifespan(id, Person(id).Get(PF::birthYear), 240);
    EXPECT_TRUE(IsSpouseCandidate(*db, Person(1062), Person(1061)));
    SetSpouseTie(*db, &Person(1061), Person(1060));
    // The same question as before the tie, now refused, so the tie between 1060 and 1061 is the
    // sole cause.
    EXPECT_FALSE(IsSpouseCandidate(*db, Person(1062), Person(1061)));
    // Same sex or one's own child are refused.
    EXPECT_FALSE(IsSpouseCandidate(*db, Person(1062), Person(1060)));
    MakeOfficer(1063, "d", "d", 200, 1);
    Lifespan(1063, 200, 250);
    EXPECT_TRUE(IsSpouseCandidate(*db, Person(1062), Person(1063)));
    // The pair was acceptable a moment ago despite 19 years between them; the father entry alone
    // turns the answer.
    Person(1063).Set(PF::father, 1062);
    EXPECT_FALSE(IsSpouseCandidate(*db, Person(1062), Person(1063)));
}

TEST_F(OfficerTies, AChangeOfSexAsksOnlyWhenTiesWouldBreak) {
    MakeOfficer(1070, "a", "a", 180);
    MakeOfficer(1071, "b", "b", 182, 1);
    // The result 1 means the change may go ahead. With no ties to break it comes without a
    // question.
    EXPECT_EQ(ReviewTiesAfterSexChange(*db, Person(1070)), 1);
    EXPECT_TRUE(messages.entries.empty());
    SetSpouseTie(*db, &Person(1071), Person(1070));
    messages.answers = {0};
    // Declining returns 0 and must leave the tie as it was; agreeing, further down, returns 1 and
    // cuts it on both officers.
    EXPECT_EQ(ReviewTiesAfterSexChange(*db, Person(1070)), 0);
    EXPECT_EQ(Person(1070).Get(PF::spouses, 0), 1071);
    messages.answers = {1};
    EXPECT_EQ(ReviewTiesAfterSexChange(*db, Person(1070)), 1);
    EXPECT_TRUE(Person(1070).IsNone(PF::spouses, 0));
    EXPECT_TRUE(Person(1071).IsNone(PF::spouses, 0));
    EXPECT_EQ(messages.entries.size(), 2u);
}

TEST_F(OfficerTies, NewYearsCutTheTiesTheyBreak) {
    MakeOfficer(1080, "f", "f", 160);
    MakeOfficer(1081, "c", "c", 185);
    Lifespan(1080, 160, 230);
    Lifespan(1081, 185, 240);
    Person(1081).Set(PF::father, 1080);
    // The father born 176 would be 9 years older: asked, declined, kept.
    messages.answers = {0};
    // The last argument says whether to act quietly. With false a question is asked first, and a
    // no returns 0 and changes nothing.
    EXPECT_EQ(ReviewTiesAfterLifespanChange(*db, Person(1080), 176, 230, false), 0);
    EXPECT_EQ(Person(1081).Get(PF::father), 1080);
    // Quietly: the child loses his father.
    EXPECT_EQ(ReviewTiesAfterLifespanChange(*db, Person(1080), 176, 230, true), 1);
    EXPECT_TRUE(Person(1081).IsNone(PF::father));
    // Still one message, the one from the declined question: the quiet call cut the tie without
    // asking.
    EXPECT_EQ(messages.entries.size(), 1u);
    // Years that break nothing ask nothing.
    EXPECT_EQ(ReviewTiesAfterLifespanChange(*db, Person(1081), 186, 241, false), 1);
    EXPECT_EQ(messages.entries.size(), 1u);
}

}  // namespace
