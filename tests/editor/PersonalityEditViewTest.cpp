// The age table and the personality page on the headless display: the table's line for each
// scenario start year, the page taking the officer's sex, voice, bravery and righteousness into
// its choices, "決定" writing them (after the tie review when the sex changed, nothing when the
// review is declined), "戻る" writing nothing, and "再生" sounding the chosen voice.
#include "tests/editor/OfficerPagesWorld.h"

#include <cstdio>

#include "editor/screens/officerpages/PersonAgeView.h"
#include "editor/screens/officerpages/PersonalityEditView.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/text/EnumNames.h"
#include "sound/game/GameSound.h"

namespace {

constexpr int32_t kOfficer = 12;
// The page's buttons report ids counted from this base: the decide button is 0x3000 + 4352 = 16640
// and the back button is 16641.
constexpr int32_t kPageIds = 0x3000;

// The sounds played after each voice line was asked for, as one list per line.
std::vector<std::vector<int>> VoiceLines(const CRecordingSoundService& s) {
    std::vector<std::vector<int>> out;
    for (const CRecordingSoundService::Call& c : s.calls) {
        // A sound recorded before the first voice line has no list to join and is dropped. Without
        // that check back() would be called on an empty vector.
        if (c.name == "PlayOfficerVoice") out.push_back({});
        else if (c.name == "PlaySound" && !out.empty()) out.back().push_back(c.a);
    }
    return out;
}

std::string Aged(int32_t scenario, int32_t age) {
    char t[64];
    std::snprintf(t, sizeof t, SJ("%d年  %s  %d歳"), kScenarioStartYears[static_cast<std::size_t>(scenario)],
                  GetScenarioTitle(scenario), age);
    return t;
}
// The same line as Aged gives, with dashes where the age would stand.
std::string Absent(int32_t scenario) {
    char t[64];
    std::snprintf(t, sizeof t, SJ("%d年  %s  ----"), kScenarioStartYears[static_cast<std::size_t>(scenario)],
                  GetScenarioTitle(scenario));
    return t;
}

struct AgeCase {
    const char* what;
    int32_t birth, death;
    std::array<int32_t, 10> ages;  // -1: not alive at that start
};

class AgeTable : public OfficerPagesWorld {};

TEST_F(AgeTable, EachLineGivesTheAgeAtTheScenarioStartWhileHeLives) {
    // Ages count the birth year as one: born in 180, he is 184 - 180 + 1 = 5 at the first start. A
    // line shows an age from the birth year up to, but not including, the year of death, so a
    // death in 200 already blanks the start of 200.
    const AgeCase cases[] = {
        {"lives through every start", 180, 230, {5, 8, 11, 14, 16, 21, 28, 35, 40, 44}},
        {"dies in 200: that start and later are blank", 170, 200, {15, 18, 21, 24, 26, -1, -1, -1, -1, -1}},
        {"born in 201: the starts up to 200 are blank", 201, 260, {-1, -1, -1, -1, -1, -1, 7, 14, 19, 23}},
        {"born in a start year is one year old then", 190, 191, {-1, -1, 1, -1, -1, -1, -1, -1, -1, -1}},
    };
    // One view serves all the cases, so SetYears must also blank lines that the case before had
    // filled.
    CPersonAgeView view;
    ASSERT_TRUE(view.Create(nullptr, {20, 20, CPersonAgeView::Size().x, CPersonAgeView::Size().y}, 77, 5, &host));
    for (const AgeCase& c : cases) {
        view.SetYears(c.birth, c.death);
        for (int32_t i = 0; i < 10; ++i) {
            const int32_t age = c.ages[static_cast<std::size_t>(i)];
            EXPECT_EQ(view.Line(i), age < 0 ? Absent(i) : Aged(i, age)) << c.what << ", line " << i;
        }
    }
    view.Release();
}

TEST_F(AgeTable, DrawToComposesTheTableIntoAnotherSurface) {
    CPersonAgeView view;
    ASSERT_TRUE(view.Create(nullptr, {0, 0, CPersonAgeView::Size().x, CPersonAgeView::Size().y}, 77, 5, &host));
    view.SetYears(180, 230);
    CVexorSurface target;
    ASSERT_TRUE(target.Create(400, 300, &zngl::GetDefaultAllocator()));
    view.DrawTo(&target, 50, 20);
    // The view sits at 0,0 and is drawn at 50,20. Pixel 10,10 lies outside it, while 60,30 is ten
    // pixels inside. The mask below ignores the top byte, so a pixel with no colour in its lower
    // three bytes does not count as drawn.
    EXPECT_EQ(*target.PixelAt(10, 10), 0u) << "left of the table stays clear";
    EXPECT_NE(*target.PixelAt(60, 30) & 0xFFFFFFu, 0u) << std::hex << *target.PixelAt(60, 30) << ": the frame is drawn at the offset";
    view.Release();
}

class PersonalityPage : public OfficerPagesWorld {
protected:
    void SetUp() override {
        OfficerPagesWorld::SetUp();
        CPerson& p = Person(kOfficer);
        // The four values differ from one another and none is 0, the choice of a page without an
        // officer. Mixed-up groups or a skipped Prepare would show.
        p.Set(PersonField::sex, 1);
        p.Set(PersonField::voice, 11);
        p.Set(PersonField::bravery, 2);
        p.Set(PersonField::honour, 3);
    }
    void TearDown() override {
        // The page goes first, because the base class destroys the work surfaces.
        page.Release();
        OfficerPagesWorld::TearDown();
    }
    void Open(int32_t officer, SexChangeReview review = {}) {
        ASSERT_TRUE(page.Create(*db, nullptr, kPageIds, &host, Centred(CPersonalityEditView::Size()), std::move(review)));
        // Prepare takes the officer's values into the choices before the page is shown and
        // clicked.
        page.Prepare(officer);
        Show(page);
    }
    // The option is picked by a click at the centre of its mark, so the choice passes through the
    // page's own input handling. The two frames let it be handled before the test goes on.
    void Choose(CPersonalityEditView::Group g, int32_t option) {
        const VxPoint c = Centre(page.Choices(g).Mark(option).Rect());
        ClickNow(c.x, c.y);
        Step(2);
    }
    // The order is sex, voice, bravery, righteousness, the last being stored in the honour field.
    // The expected arrays in the tests follow it.
    std::array<int32_t, 4> Record() {
        const CPerson& p = Person(kOfficer);
        return {p.Get(PersonField::sex), p.Get(PersonField::voice), p.Get(PersonField::bravery), p.Get(PersonField::honour)};
    }
    CPersonalityEditView page;
};

using G = CPersonalityEditView;

TEST_F(PersonalityPage, PrepareSelectsTheOfficersValues) {
    Open(kOfficer);
    EXPECT_EQ(page.Choices(G::kSex).Selected(), 1);
    EXPECT_EQ(page.Choices(G::kVoice).Selected(), 11);
    EXPECT_EQ(page.Choices(G::kBravery).Selected(), 2);
    EXPECT_EQ(page.Choices(G::kRighteousness).Selected(), 3);
    EXPECT_FALSE(page.Finished());
}

TEST_F(PersonalityPage, WithoutAnOfficerEveryChoiceIsTheFirst) {
    // -1 stands for no officer.
    Open(-1);
    for (G::Group g : {G::kSex, G::kVoice, G::kBravery, G::kRighteousness}) {
        EXPECT_EQ(page.Value(g), 0);
        EXPECT_EQ(page.Choices(g).Selected(), 0);
    }
}

TEST_F(PersonalityPage, DecideWritesTheChosenValues) {
    Open(kOfficer);
    Choose(G::kVoice, 5);
    Choose(G::kBravery, 0);
    Choose(G::kRighteousness, 4);
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{1, 11, 2, 3})) << "nothing before the decision";
    Click(*page.DecideButton());
    // The sex is still 1, so no review comes between the click and the write.
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{1, 5, 0, 4}));
    EXPECT_TRUE(page.Finished());
    EXPECT_TRUE(host.Saw(kPageIds + 4352));
}

TEST_F(PersonalityPage, BackAfterAChangeLeavesTheRecord) {
    Open(kOfficer);
    Choose(G::kVoice, 2);
    Click(*page.BackButton());
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{1, 11, 2, 3}));
    // Both buttons reach the host, but only a completed decision sets Finished, which is how the
    // two ways out can be told apart.
    EXPECT_FALSE(page.Finished());
    EXPECT_TRUE(host.Saw(kPageIds + 4353));
}

TEST_F(PersonalityPage, ASexChangeIsReviewedAndADeclineAppliesNothing) {
    struct Case {
        int answer;
        std::array<int32_t, 4> after;
        bool finished;
    };
    // Answer 0 declines and 1 accepts. A decline also drops the bravery chosen along with the sex,
    // so the record stays at 1, 11, 2, 3. Acceptance writes both and leaves the voice at 11.
    for (const Case& c : {Case{0, {1, 11, 2, 3}, false}, Case{1, {0, 11, 1, 3}, true}}) {
        std::vector<int32_t> asked;
        // The callback refers to locals of this loop pass, so the page holding it is released
        // before the pass ends.
        Open(kOfficer, [&](int32_t officer) {
            asked.push_back(officer);
            return c.answer;
        });
        Choose(G::kSex, 0);
        Choose(G::kBravery, 1);
        Click(*page.DecideButton());
        // The review is asked exactly once and gets the officer's id.
        EXPECT_EQ(asked, std::vector<int32_t>{kOfficer}) << "answer " << c.answer;
        EXPECT_EQ(Record(), c.after) << "answer " << c.answer;
        EXPECT_EQ(page.Finished(), c.finished) << "answer " << c.answer;
        page.Release();
        // Acceptance changed these two fields. They are put back so that a further case starts
        // from the same record.
        Person(kOfficer).Set(PersonField::sex, 1);
        Person(kOfficer).Set(PersonField::bravery, 2);
    }
}

TEST_F(PersonalityPage, AnOfficersOwnVoiceThatIsNotOfferedStaysUnlessAnotherIsChosen) {
    Person(kOfficer).Set(PersonField::voice, 20);
    Open(kOfficer);
    // Voice 20 has no option on the page, yet the page keeps it as its value. Deciding after a
    // change of bravery writes 20 back instead of the first voice offered.
    EXPECT_EQ(page.Value(G::kVoice), 20);
    Choose(G::kBravery, 3);
    Click(*page.DecideButton());
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{1, 20, 3, 3}));
    page.Release();
    Open(kOfficer);
    Choose(G::kVoice, 4);
    Click(*page.DecideButton());
    EXPECT_EQ(Record()[1], 4);
}

TEST_F(PersonalityPage, TheSameSexAsksNoReview) {
    int asked = 0;
    // The callback counts the call and then returns 0, a decline. A review asked by mistake would
    // show in the count and would also keep voice 13 out of the record.
    Open(kOfficer, [&](int32_t) { return ++asked, 0; });
    Choose(G::kVoice, 13);
    Click(*page.DecideButton());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Record()[1], 13);
}

TEST_F(PersonalityPage, PlaySoundsALineOfTheChosenVoice) {
    Open(kOfficer);
    Choose(G::kVoice, 7);
    // Clearing after the choice removes whatever the clicks so far have sounded.
    ClearSounds();
    // The voice variant comes from a generator. The direct calls below start it from the same
    // seed, so equal voices give equal sounds.
    soundgame::ResetVoiceVariantGenerator(1);
    Click(*page.PlayButton());
    // The sounds are copied out here because the direct calls clear the recorder.
    const std::vector<std::vector<int>> played = VoiceLines(sound_);
    // The same line asked for directly, for the chosen voice and for another one.
    auto direct = [&](int voiceType) {
        ClearSounds();
        soundgame::ResetVoiceVariantGenerator(1);
        VoiceSpeaker speaker;
        speaker.voiceType = voiceType;
        PlayOfficerVoice(speaker, 0);
        return VoiceLines(sound_);
    };
    ASSERT_EQ(played.size(), 1u);
    ASSERT_FALSE(played[0].empty());
    EXPECT_EQ(played, direct(7));
    // A second voice has to differ, or the match with voice 7 would not prove that the chosen
    // voice was used.
    EXPECT_NE(played, direct(2));
    EXPECT_EQ(Record()[1], 11) << "playing changes nothing";
}

}  // namespace
