// The monthly talent-discovery event: when it may happen, the candidates it
// generates, the officer record of the chosen talent and the ways it ends.
#include "tests/strategy/talent/TalentWorld.h"
#include "tests/rules/SampleMessages.h"

#include <algorithm>
#include <set>

#include "data/records/UserMade.h"
#include "frame/text/SjisTexts.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentExpedition.h"

namespace {

// Sets the calendar so that ten months have passed since the last promotion: the current month is
// 20 and the last one 10. The tests rely on both numbers: a stamped event leaves 20 behind, an
// untouched one 10.
class TalentDiscovery : public TalentWorld {
public:
    void SetUp() override {
        TalentWorld::SetUp();
        SetMonth(20);
        db->SetProgress(ProgressField::lastPromotionMonth, 10);
    }
    // Gives the talent officer slots from `first` a portrait each (status 3:
    // the portrait is taken).
    void TakePortraits(std::initializer_list<int32_t> portraits) {
        int32_t id = 785;
        for (int32_t portrait : portraits) {
            Person(id).Set(PersonField::face, portrait);
            Person(id).Set(PersonField::status, 3);
            --id;
        }
    }
    // The index n runs 0 leadership, 1 war, 2 intelligence, 3 politics, and the tests below count
    // the same way. It is not checked, so it must stay within 0 to 3.
    int32_t Aptitude(int slot, int n) {
        const FieldSpec* f[4] = {&BattekiPersonField::aptitudeLeadership, &BattekiPersonField::aptitudeWar,
                                 &BattekiPersonField::aptitudeIntelligence, &BattekiPersonField::aptitudePolitics};
        return Candidate(slot).Get(*f[n]);
    }
    // Wipes the skills and sets the aptitudes of the five cards to 1 first, so that what a test
    // finds afterwards comes from this call. A 1 that is still there shows an aptitude that was
    // not rolled.
    TalentCandidates Generate(int32_t kind) {
        for (int i = 0; i < 5; ++i) {
            for (int s = 0; s < 20; ++s) Candidate(i).Set(BattekiPersonField::gainedSkills, 0, s);
            for (const FieldSpec* f : {&BattekiPersonField::aptitudeLeadership, &BattekiPersonField::aptitudeWar,
                                       &BattekiPersonField::aptitudeIntelligence, &BattekiPersonField::aptitudePolitics})
                Candidate(i).Set(*f, 1);
        }
        return GenerateTalentCandidates(*db, kind, kPlayer);
    }
    // Looks for any recorded message, not only questions, so a plain announcement counts as well.
    bool Asked() const { return !messages.entries.empty(); }
};

TEST_F(TalentDiscovery, BlockedMonthsTouchNothing) {
    struct Case {
        const char* why;
        void (*set)(TalentDiscovery&);
    };
    // The fourth case sets the wait to 10, exactly the months that have passed (20 - 10). It is
    // blocked, so the wait has to be exceeded, not just reached.
    const Case cases[] = {
        {"option off", [](TalentDiscovery& t) { t.db->SetProgress(ProgressField::talentPromotionOff, 1); }},
        {"active candidate", [](TalentDiscovery& t) { t.Candidate(7).Set(BattekiPersonField::selected, 1); }},
        {"not the player", [](TalentDiscovery& t) { t.Force(kPlayer).Set(ForceField::isPlayer, 0); }},
        {"months equal to the wait", [](TalentDiscovery& t) { t.Param(569, 10); }},
        {"no finished facility", [](TalentDiscovery& t) {
             for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h)
                 t.db->GetHouseElement().GetHouse(h)->Set(HouseField::buildState, 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        k.set(*this);
        // Copies the candidate records before the event. They are compared byte by byte
        // afterwards, so a change to a field nobody thought of is noticed too.
        std::vector<uint8_t> before(db->GetBattekiPersonElement().RecordBytes(0),
                                    db->GetBattekiPersonElement().RecordBytes(0) + 1600);
        messages.entries.clear();
        // A yes lies ready although no question is expected: if an event did start, it would go on
        // and leave traces for the checks below.
        messages.answers = {1};
        RunTalentDiscoveryEvent(*db, kPlayer);
        EXPECT_FALSE(Asked());
        EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 10);
        EXPECT_EQ(std::vector<uint8_t>(db->GetBattekiPersonElement().RecordBytes(0),
                                       db->GetBattekiPersonElement().RecordBytes(0) + 1600),
                  before);
        // Builds a fresh world for the next case, because the conditions would otherwise pile up
        // and the later ones would be blocked by the first. After the last case the world stands
        // again for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(TalentDiscovery, TheChanceGrowsWithTheMonthsAfterTheWait) {
    Param(569, 4);
    Param(570, 1);
    Param(571, 1);
    SetMonth(14);  // 14 - 10 - 4 = 0 months: no chance at all
    // The function reports failure, so true means no event this month and false means that it
    // takes place.
    EXPECT_TRUE(TalentEventRollFails(*db, kPlayer));
    SetMonth(30);  // a + b is at least 1: 16 months or more give a certain event
    EXPECT_FALSE(TalentEventRollFails(*db, kPlayer));
}

// Each case plays one way through the dialogue: scripted yes and no answers, then the facility,
// then the card. The number of questions shows how far the event went before it ended.
TEST_F(TalentDiscovery, DeclinedOrCancelledEventsStampTheMonthAndReleaseTheSlots) {
    struct Case {
        std::deque<int> answers;
        int32_t kind;      // facility answer
        int32_t candidate; // candidate answer
        int questions;
    };
    const Case cases[] = {
        {{0, 1}, -1, -1, 2},        // "no", then "yes, give up"
        {{0, 0, 1}, 2, 100, 3},     // no, no: asked again, yes: goes on; the card is taken
        {{1}, 3, -1, 1},            // a kind that hosts no event counts as a cancel
        {{1}, 2, 17, 1},            // a slot that was not shown counts as a cancel
        {{}, -1, -1, 16},           // a player who never says yes gives up after 16 questions
    };
    for (const Case& k : cases) {
        messages.entries.clear();
        messages.answers = k.answers;
        ui.facilityKinds = {k.kind};
        ui.candidates = {k.candidate};
        // The month and the card slots are put back by hand, since the world is kept between
        // cases. A stamp of 20 left by one case would hide whether the next one writes it.
        db->SetProgress(ProgressField::lastPromotionMonth, 10);
        for (int i = 0; i < 5; ++i) Candidate(i).ResetSelection();
        RunTalentDiscoveryEvent(*db, kPlayer);
        int questions = 0;
        // Only entries of the Question kind count; announcements such as 11123 are recorded in the
        // same list.
        for (const auto& e : messages.entries) questions += e.kind == CRecordingMessageService::Kind::Question ? 1 : 0;
        EXPECT_EQ(questions, k.questions);
        const bool promoted = k.candidate == 100;
        // A promotion leaves the month at 10 for the moment, while giving up in any of the ways
        // above stamps the current month, so that the wait starts anew.
        EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), promoted ? 10 : 20);
        EXPECT_EQ(db->GetBattekiPersonElement().FindSelected() >= 0, promoted);
        EXPECT_EQ(Said(11123), promoted);
        if (promoted) {
            // The chosen talent stays active; the others are released.
            int active = 0;
            for (int i = 0; i < 10; ++i) active += Candidate(i).Get(BattekiPersonField::selected);
            EXPECT_EQ(active, 1);
            // The active talent has to be released before the next case: as long as one is
            // selected, the event does not start.
            Candidate(db->GetBattekiPersonElement().FindSelected()).ResetSelection();
            Person(750).Set(PersonField::status, 5);
        }
    }
}

TEST_F(TalentDiscovery, AptitudesFollowTheFacilityKind) {
    struct Range {
        int32_t low, high;
    };
    // The range of the facility's main aptitude by card position: the first card is the surest
    // with 60 to 65, the last spreads from 50 to 65.
    const Range mainRanges[5] = {{60, 65}, {55, 60}, {50, 60}, {50, 60}, {50, 65}};
    for (int32_t kind : {2, 7, 4, 0}) {
        SCOPED_TRACE(kind);
        const TalentCandidates found = Generate(kind);
        ASSERT_EQ(found.count, 5);
        // Translates the facility kind into the aptitude it favours: 2 leadership, 7 war, 4
        // intelligence and 0 politics.
        const int main = kind == 2 ? 0 : kind == 7 ? 1 : kind == 4 ? 2 : 3;
        for (int n = 0; n < 5; ++n) {
            EXPECT_GE(Aptitude(n, main), mainRanges[n].low) << n;
            EXPECT_LE(Aptitude(n, main), mainRanges[n].high) << n;
            int secondary = 0;
            for (int a = 0; a < 4; ++a) {
                if (a == main) continue;
                const int32_t v = Aptitude(n, a);
                // The ordinary range of the other three aptitudes depends on the card: 35 to 40 on
                // the first two, 40 to 45 on the next two and 30 to 40 on the last.
                const bool other = n <= 1 ? v >= 35 && v <= 40 : n <= 3 ? v >= 40 && v <= 45 : v >= 30 && v <= 40;
                // Two cards have one aptitude that stands out. On the second card it is raised to
                // 45 to 50, on the third it is lowered to 35 to 40.
                const bool second = n == 1 ? v >= 45 && v <= 50 : n == 2 ? v >= 35 && v <= 40 : false;
                EXPECT_TRUE(other || second) << n << "/" << a << " = " << v;
                // Counts values that only the special range explains. On the second card 38, 47
                // and 36 give one. On the third a 40 fits both ranges and is not counted, so the
                // exact number is demanded for the second card alone.
                secondary += second && !other ? 1 : 0;
            }
            if (n == 1) {
                EXPECT_EQ(secondary, 1);
            }
        }
        // Portraits of the kind's group, at most two women and three men.
        int women = 0;
        for (int n = 0; n < 5; ++n) {
            // The class packs two facts: half of it is the group, 0 for leadership and war, 1 for
            // intelligence and politics, and the remainder is 1 for a woman. Class 3 is thus a
            // woman of the second group.
            const int32_t cls = TalentPortraitClass(found.portraits[static_cast<std::size_t>(n)]);
            EXPECT_EQ(cls / 2, kind == 2 || kind == 7 ? 0 : 1);
            women += cls % 2;
        }
        EXPECT_LE(women, 2);
        EXPECT_GE(women, 2);  // five candidates: three men and two women
        // Skills from the group's pool, a tactic of the pool.
        const std::set<int32_t> pool = kind == 2 || kind == 7 ? std::set<int32_t>{3, 4, 7, 8, 11, 13}
                                                               : std::set<int32_t>{0, 1, 2, 5, 6, 9, 16};
        for (int n = 0; n < 5; ++n) {
            for (int s = 0; s < 20; ++s)
                if (Candidate(n).Get(BattekiPersonField::gainedSkills, s)) {
                    EXPECT_TRUE(pool.count(s)) << s;
                }
            // Holds the tactics of both groups together, so this proves a valid tactic but not
            // that it suits the facility kind.
            const std::set<int32_t> tactics{0, 6, 12, 15, 25, 5, 11, 21, 22, 23, 24};
            EXPECT_TRUE(tactics.count(Candidate(n).Get(BattekiPersonField::tactic)));
        }
    }
}

TEST_F(TalentDiscovery, StrongFifthTalent) {
    // With parameters 574 and 575 at 100 the strong talent is certain, so the test does not depend
    // on luck.
    Param(574, 100);
    Param(575, 100);
    const TalentCandidates found = Generate(7);
    EXPECT_TRUE(found.strong);
    // Card 4 is the fifth and index 1 is war, the main aptitude of kind 7. The strong range of 65
    // to 75 meets the ordinary one at 65, so the flag checked above is needed to tell the two
    // apart.
    EXPECT_GE(Aptitude(4, 1), 65);
    EXPECT_LE(Aptitude(4, 1), 75);
    for (int a : {0, 2, 3}) {
        EXPECT_GE(Aptitude(4, a), 50);
        EXPECT_LE(Aptitude(4, a), 60);
    }
    // Without parameter 572 nothing is rolled: the fifth keeps aptitude 1.
    Param(572, 0);
    const TalentCandidates plain = Generate(7);
    EXPECT_FALSE(plain.strong);
    for (int a = 0; a < 4; ++a) EXPECT_EQ(Aptitude(4, a), 1);
}

TEST_F(TalentDiscovery, KindFiveWithOneGroupExhaustedAndFewerThanFiveCandidates) {
    // Every intelligence-and-politics portrait (1918-1935) is taken.
    std::vector<int32_t> taken;
    for (int32_t p = 1918; p <= 1935; ++p) taken.push_back(p);
    // Portraits are taken by officer slots counted down from 785. The eighteen here use 785 to
    // 768, and the index then goes on to 767 for the next group.
    int32_t id = 785;
    for (int32_t p : taken) {
        Person(id).Set(PersonField::face, p);
        Person(id--).Set(PersonField::status, 3);
    }
    // Kinds 4 and 0 draw from the exhausted group alone and become unavailable. Kind 5 can draw
    // from either group and stays open with the other.
    EXPECT_FALSE(IsTalentFacilityKindAvailable(*db, kPlayer, 4));
    EXPECT_FALSE(IsTalentFacilityKindAvailable(*db, kPlayer, 0));
    EXPECT_TRUE(IsTalentFacilityKindAvailable(*db, kPlayer, 5));
    const TalentCandidates found = Generate(5);
    EXPECT_EQ(found.count, 5);
    for (int n = 0; n < 5; ++n) {
        // Kind 5 has no fixed main aptitude, so the highest value is looked for: it must lie in
        // leadership or war, since only that group has portraits left.
        const int32_t best = std::max({Aptitude(n, 0), Aptitude(n, 1), Aptitude(n, 2), Aptitude(n, 3)});
        EXPECT_TRUE(Aptitude(n, 0) == best || Aptitude(n, 1) == best) << n;
        EXPECT_LE(TalentPortraitClass(found.portraits[static_cast<std::size_t>(n)]), 1);
    }
    // Only two leadership-and-war portraits left: two candidates.
    for (int32_t p = 1900; p <= 1915; ++p) {
        // Goes on with fresh officer slots, 767 down to 752. Writing over the earlier ones would
        // set the first group's portraits free again, as an officer has only one face.
        Person(id).Set(PersonField::face, p);
        Person(id--).Set(PersonField::status, 3);
    }
    EXPECT_EQ(Generate(2).count, 2);
    // The choice shows only those two cards.
    messages.answers = {1};
    ui.facilityKinds = {2};
    ui.candidates = {-1};
    // All ten candidates are released, because one that is still selected would keep the event
    // from starting.
    for (int i = 0; i < 10; ++i) Candidate(i).ResetSelection();
    RunTalentDiscoveryEvent(*db, kPlayer);
    // Finds the recorded call that begins with the word candidate; a result of 0 from rfind with
    // position 0 means that the text starts with it.
    const auto shown = std::find_if(ui.calls.begin(), ui.calls.end(),
                                    [](const std::string& c) { return c.rfind("candidate ", 0) == 0; });
    ASSERT_NE(shown, ui.calls.end());
    // The shown slots are joined by commas in the recorded call, so a single comma means two
    // cards.
    EXPECT_EQ(std::count(shown->begin(), shown->end(), ','), 1) << *shown;
}

TEST_F(TalentDiscovery, SameStateSameCandidates) {
    const TalentCandidates a = Generate(5);
    // A copy, not a pointer into the database, because the second generation writes over the same
    // records.
    std::vector<uint8_t> first(db->GetBattekiPersonElement().RecordBytes(0), db->GetBattekiPersonElement().RecordBytes(0) + 800);
    // The draws follow from the state of the game and not from a generator that runs on, so
    // loading the same month again offers the same talents.
    const TalentCandidates b = Generate(5);
    EXPECT_EQ(a.portraits, b.portraits);
    EXPECT_EQ(std::vector<uint8_t>(db->GetBattekiPersonElement().RecordBytes(0), db->GetBattekiPersonElement().RecordBytes(0) + 800),
              first);
    SetMonth(21);  // another month draws other talents
    Generate(5);
    EXPECT_NE(std::vector<uint8_t>(db->GetBattekiPersonElement().RecordBytes(0), db->GetBattekiPersonElement().RecordBytes(0) + 800),
              first);
}

TEST_F(TalentDiscovery, OfficerRecordOfThePromotedTalent) {
    const int32_t ruler = RulerOf(kPlayer);
    const int32_t year = db->GetCurrentYear();
    CBattekiPerson& c = Candidate(3);
    // Three values that are easy to recognise are planted in the candidate: war 64, tactic 21 and
    // skill 8. They are looked for in the officer's record after the loop.
    c.Set(BattekiPersonField::aptitudeWar, 64);
    c.Set(BattekiPersonField::tactic, 21);
    c.Set(BattekiPersonField::gainedSkills, 1, 8);
    struct Case {
        int32_t portrait, oldest, youngest, sex, course;
    };
    // One portrait for each pairing of sex and course. The ages bound the birth year from the
    // other side: in the year 200, ages 30 to 35 mean a birth from 165 to 170.
    const Case cases[] = {{1909, 35, 30, 0, 0}, {1916, 28, 23, 1, 0}, {1920, 23, 18, 0, 1}, {1934, 28, 23, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.portrait);
        // Every case writes over the same officer, 752, so the checks after the loop see the
        // record made with the last portrait, 1934.
        BuildTalentOfficerRecord(*db, 3, ruler, 752, k.portrait);
        const CPerson& p = Person(752);
        const int32_t birth = p.Get(PersonField::birthYear);
        EXPECT_GE(birth, year - k.oldest);
        EXPECT_LE(birth, year - k.youngest);
        EXPECT_EQ(p.Get(PersonField::appearanceYear), birth + 14);  // after the birth
        EXPECT_GE(p.Get(PersonField::deathYear), birth + 70);
        EXPECT_LE(p.Get(PersonField::deathYear), birth + 80);
        EXPECT_EQ(p.Get(PersonField::sex), k.sex);
        EXPECT_EQ(p.Get(PersonField::voice), k.sex ? 10 : 0);
        EXPECT_EQ(c.Get(BattekiPersonField::course), k.course);
    }
    const CPerson& p = Person(752);
    // The building also writes back to the candidate, his course and the id of his officer record;
    // that id ties the two records together.
    EXPECT_EQ(c.Get(BattekiPersonField::personId), 752);
    EXPECT_EQ(p.Get(PersonField::war), 64);
    EXPECT_EQ(p.Get(PersonField::tactic), 21);
    EXPECT_EQ(p.GetSkill(8), 1);
    EXPECT_EQ(p.GetStatus(), 5);
    EXPECT_EQ(p.Get(PersonField::liked, 0), ruler);
    EXPECT_EQ(p.Get(PersonField::liked, 1), -1);
    EXPECT_EQ(p.Get(PersonField::bloodline), 752);
    // Compared through FieldNoneValue because this field has its own stored value for none, while
    // fields such as liked read back as -1.
    EXPECT_EQ(p.Get(PersonField::house), FieldNoneValue(PersonField::house));
    EXPECT_EQ(p.Get(PersonField::loyalty), 255);
    EXPECT_EQ(p.Get(PersonField::location), Person(ruler).Get(PersonField::location));
    EXPECT_EQ(p.Get(PersonField::district), Person(ruler).Get(PersonField::district));
    EXPECT_TRUE(std::set<int32_t>({0, 5, 11, 14, 17, 21}).count(p.Get(PersonField::hisaku, 0)));
    EXPECT_EQ(p.Get(PersonField::hisaku, 4), -1);
    const int32_t compat = p.Get(PersonField::compatibility) - Person(ruler).Get(PersonField::compatibility);
    EXPECT_GE(compat, -3);
    EXPECT_LE(compat, 4);
    // The same state gives the same record.
    const std::vector<uint8_t> first(p.Record(), p.Record() + CPerson::kRecordBytes);
    // The portrait has to be 1934 again, the one the copied record was built with; another would
    // change the birth year and the course.
    BuildTalentOfficerRecord(*db, 3, ruler, 752, 1934);
    EXPECT_EQ(std::vector<uint8_t>(p.Record(), p.Record() + CPerson::kRecordBytes), first);

    // A ruler without place gives an officer without place.
    Person(ruler).Set(PersonField::location, -1);
    BuildTalentOfficerRecord(*db, 3, ruler, 752, 1901);
    // The reference p still points at record 752, so it shows the record just rebuilt. The ruler's
    // -1 arrives as the field's own value for none.
    EXPECT_EQ(p.Get(PersonField::location), FieldNoneValue(PersonField::location));
}

TEST_F(TalentDiscovery, NoFreeOfficerSlotReleasesTheChosenTalent) {
    // Fills all 36 slots a talent's officer record may use, 750 to 785, so the promotion finds no
    // place.
    for (int32_t id = 750; id <= 785; ++id) Person(id).Set(PersonField::status, 3);
    // Face 0 keeps these officers from occupying talent portraits. Otherwise the event could end
    // for lack of portraits before it came to the missing slot.
    for (int32_t id = 750; id <= 785; ++id) Person(id).Set(PersonField::face, 0);
    messages.answers = {1};
    ui.facilityKinds = {2};
    ui.candidates = {100};
    RunTalentDiscoveryEvent(*db, kPlayer);
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);
    // The failed promotion still stamps the month, so the player is not asked again next month but
    // has to wait as after a refusal.
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 20);
    EXPECT_FALSE(Said(11122));
    EXPECT_FALSE(Said(11123));
    // The window must be taken down on this way out too, and exactly once.
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "hide"), 1);
}

TEST_F(TalentDiscovery, NamesFromTheNamePartsOfTheOfficersSex) {
    // The sexes are set before the names are written, because the given name is chosen by the sex
    // in the record.
    Person(770).Set(PersonField::sex, 1);
    Person(771).Set(PersonField::sex, 0);
    WriteTalentOfficerName(*db, 770);
    WriteTalentOfficerName(*db, 771);
    // Looks a name part up in the table and returns the flags of its first entry. An unknown part
    // gives 0, so every flag test on it fails; empty entries are skipped and cannot match an empty
    // name.
    auto flagsOf = [&](std::string_view part) {
        for (uint32_t i = 0; i < 400; ++i) {
            const CMakeName& n = *db->GetMakeNameElement().GetMakeName(i);
            if (!n.GetText(MakeNameField::namePart).empty() && n.GetText(MakeNameField::namePart) == part)
                return n.Get(MakeNameField::nameFlags);
        }
        return 0;
    };
    EXPECT_TRUE(flagsOf(Person(770).GetText(PersonField::givenName)) & kNamePartFemale);
    EXPECT_TRUE(flagsOf(Person(770).GetText(PersonField::familyName)) & kNamePartFamily);
    EXPECT_TRUE(flagsOf(Person(771).GetText(PersonField::givenName)) & kNamePartMale);
    EXPECT_FALSE(Person(771).GetReading().empty());
    const std::string name(Person(771).GetText(PersonField::givenName));
    // Writing the name again for the same officer must give the same one, so the choice depends on
    // the state and not on the number of calls.
    WriteTalentOfficerName(*db, 771);
    EXPECT_EQ(Person(771).GetText(PersonField::givenName), name);
    // Without usable parts: the fixed texts.
    for (uint32_t i = 0; i < 400; ++i) db->GetMakeNameElement().GetMakeName(i)->Set(MakeNameField::nameFlags, 0);
    WriteTalentOfficerName(*db, 771);
    EXPECT_EQ(Person(771).GetText(PersonField::familyName), SJ("無名"));
    EXPECT_EQ(Person(771).GetText(PersonField::givenName), SJ("才人"));
}

// A new talent's name is drawn from the characters the world's own officers are named
// with: a family part is the family name of an officer of the world, a given part is a
// character of one's given name. No two drawn together name a real person.
TEST_F(TalentDiscovery, TheNamePartsAreTheWorldsInventedNames) {
    // Bars stand on both sides of a family name, so a part has to match the whole of it: with |ab|
    // in the text, a is not found. Given names need only a bar between them, which keeps a match
    // from running across two.
    std::string families, givens;
    for (int32_t id = 0; id < TalentWorldOptions().officerCount; ++id) {
        const CPerson& p = Person(id);
        if (!p.IsValid()) continue;
        families += "|" + std::string(p.GetText(PersonField::familyName)) + "|";
        givens += std::string(p.GetText(PersonField::givenName)) + "|";
    }
    ASSERT_FALSE(families.empty());
    int parts = 0;
    for (uint32_t i = 0; i < 400; ++i) {
        const CMakeName& n = *db->GetMakeNameElement().GetMakeName(i);
        const std::string part(n.GetText(MakeNameField::namePart));
        const int32_t flags = n.Get(MakeNameField::nameFlags);
        // Unused entries of the table have no text or no flags. They are neither checked nor
        // counted among the parts.
        if (part.empty() || flags == 0) continue;
        ++parts;
        if (flags & kNamePartFamily) {
            EXPECT_NE(families.find("|" + part + "|"), std::string::npos) << "family part " << i;
        } else {
            EXPECT_NE(givens.find(part), std::string::npos) << "given part " << i;
        }
    }
    // Demands a real number of parts, since a table without any would pass the loop without a
    // single check.
    EXPECT_GE(parts, 30);
}

TEST_F(TalentDiscovery, HeadlessPlayerDeclines) {
    CHeadlessTalentUi headless;
    SetTalentUi(&headless);
    // The message service would say yes, so it is the user interface without a player that turns
    // the event down.
    messages.answers = {1};
    RunTalentDiscoveryEvent(*db, kPlayer);
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 20);
    // The interface pointer is global, so it goes back to the fixture's before the local one is
    // destroyed.
    SetTalentUi(&ui);
}

// Every line a talent's way says, from the discovery to the graduation, and every part of
// the graduate's biography has a text in the sample messages: none is shown as an empty
// window or written as an empty part.
TEST(TalentMessages, EveryLineOfATalentsWayHasASampleText) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("talent.txt", messages, &why)) << why;
    std::vector<int32_t> ids = {11099, 11106, 11107, 11122, 11123, 11124, 11127, 11128, 11134, 11135, 11136, 11168,
                                11200, 11201, 11212, 11213, 11242, 11243, 11245, 11246, 11247, 11248, 11274, 11275,
                                11276, 11277};
    // Each stage's report.
    for (int32_t event = 0; event <= 30; ++event) ids.push_back(ExpeditionEventMessage(event));
    // The count is tested before the text is read, because the index operator of a map inserts an
    // empty entry for a missing key. The && skips it in that case.
    for (int32_t id : ids)
        EXPECT_TRUE(messages.count(static_cast<uint32_t>(id)) && !messages[static_cast<uint32_t>(id)].empty()) << id;
}

}  // namespace
