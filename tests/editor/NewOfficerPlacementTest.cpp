// The placement of the user's officers before a new game: who may be placed and who is grown
// up, the dialog's counts and button states, and its buttons driven through the input queue
// with the lists they open, down to the statuses, places and districts of the officers.
#include <array>
#include <cstdlib>
#include <functional>
#include <span>

#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/AdjustParam.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "editor/screens/officers/NewForces.h"
#include "rules/core/SharedQueries.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "platform/TextCodec.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/editor/UserMenuFixture.h"
#include "tests/strategy/screen/FrameScript.h"
#include "ui/ListSelection.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace PF = PersonField;
using usermenu_test::MessageFor;

namespace {

// Fixture for the officer placement cases. It adds the placement's texts to the message store,
// swaps in a list service that answers from a script, and sets scenario 2 starting in 194. An
// officer counts as grown up from year minus birth year 14 on, so birth year 180 is the latest
// grown-up one in 194.
class Placement : public usermenu_test::UserMenuFixture<1280, 720> {
protected:
    // Answers for the lists the dialogs open, taken in the order pushed. In an entry the first
    // value says whether the list is cancelled and the second names the rows to select. The
    // openings are recorded in seen.
    CScriptedListSelectionService lists;
    IListSelectionService* previousLists = nullptr;

    Placement() {
        // The placement's own messages read "m<id>" as well.
        ShutdownMessageStore();
        // The base fixture's texts are kept and the placement's are added, so the message files
        // written below hold both sets.
        std::map<uint32_t, std::string> texts = usermenu_test::UserMenuMessages();
        for (uint32_t id : {5005u, 5008u, 5010u, 5011u, 5177u, 5218u, 5219u}) texts[id] = MessageFor(static_cast<int32_t>(id));
        for (uint32_t id = 5206; id <= 5217; ++id) texts[id] = MessageFor(static_cast<int32_t>(id));
        for (const auto& [number, file] : restools::BuildMessageFiles(texts)) {
            char name[64];
            std::snprintf(name, sizeof name, vxfmt::kMessageFilePattern, number);
            std::string path = folders.ProgramFolder() + "/" + name;
            // The path mixes the program folder's separators with the slash added above, so
            // backslashes are turned into slashes before writing.
            for (char& c : path)
                if (c == '\\') c = '/';
            EXPECT_TRUE(restools::WriteFileAtomic(path, file));
        }
        // The store was shut down at the top and may start again only now that the new files are
        // written, since they supply the placement's texts.
        EXPECT_TRUE(InitMessageStore());
        // The service is global while lists belongs to this fixture, so the previous one is
        // remembered and put back in the destructor.
        previousLists = SetListSelectionService(&lists);
        uint8_t* header = Db().ScenarioHeader().data();
        // A number other than 0 is needed here: in scenario 0 no officer is placeable and the step
        // ends without showing its dialog.
        WriteField(header, ScenarioHeaderField::scenarioNumber, 2);
        WriteField(header, ScenarioHeaderField::startYear, 194);
        WriteField(header, ScenarioHeaderField::startMonthOffset, 0);
        // With a month offset of 0 and no months played, the current year equals the start year
        // 194. The GrownUpYear cases change both values to pull the two years apart.
        Db().SetProgress(ProgressField::monthCounter, 0);
    }
    // The globals are put back in the destructor's body, which runs before the members they point
    // to are destroyed.
    ~Placement() override {
        if (facesUsed) SetFrameBuffer(oldFaces);
        SetListSelectionService(previousLists);
    }

    // Face banks holding these faces, read through a frame buffer of the test's own.
    void UseFaces(std::span<const int32_t> faces) {
        // The banks are added as resources before the image store starts and before the frame
        // buffer that reads from it is set up.
        for (const auto& [id, bytes] : SampleFaceBanksOf(faces)) images.AddResource(id, bytes);
        // A failed assertion leaves this function only. facesUsed then stays false, and the
        // destructor does not touch the frame buffer.
        ASSERT_TRUE(images.Start());
        ASSERT_TRUE(faceBuffer.Initialise());
        oldFaces = SetFrameBuffer(&faceBuffer);
        facesUsed = true;
    }
    CVexorFrameBuffer faceBuffer;
    CVexorFrameBuffer* oldFaces = nullptr;
    // Set once the buffer has been swapped. A separate flag is used because a null oldFaces could
    // also mean that no buffer was installed before.
    bool facesUsed = false;

    // Resets the officer's slot before filling it, so the same id can be made again within one
    // test with nothing left from the earlier use. The reference points at the database's own
    // record, so later changes by the dialogs show through it.
    CPerson& MakeOfficer(int32_t id, int32_t birth, int32_t death = 260) {
        ResetNewOfficer(Db(), id);
        CPerson& p = Person(id);
        // Names are stored as Shift-JIS, while this source is written in UTF-8.
        p.SetText(PF::familyName, platform::Utf8ToSjis("青"));
        p.SetText(PF::givenName, platform::Utf8ToSjis("風"));
        p.Set(PF::birthYear, birth);
        p.Set(PF::deathYear, death);
        return p;
    }
    // Null when no modal view is open or when another dialog is on top, which lets the scripts
    // wait for the placement dialog to come back.
    static CNewBushouManageDlg* OpenDialog() {
        return dynamic_cast<CNewBushouManageDlg*>(GetDisplayManager()->ModalView());
    }
    void Click(const CView& v) {
        // The click goes to the middle of the view in absolute coordinates, read at the moment of
        // the click, so the view must already be laid out.
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    }
    // A city of a force, with its district.
    CCity* ForceCity(int32_t* force) {
        // Takes the first city in id order that belongs to a force. When there is none, the result
        // is null and the force number is left as the caller set it.
        for (uint32_t c = 0; c < 40; ++c) {
            CCity* city = Db().GetCityElement().GetCity(c);
            if (city && city->IsValid() && city->GetForceId() >= 0) {
                *force = city->GetForceId();
                return city;
            }
        }
        return nullptr;
    }
    // Runs the placement step with a script working its dialog from the frame callback. The script
    // gets the dialog and the step number; returning true moves on to the next step, returning
    // false repeats the same step later. The result is that of RunNewOfficerPlacement, 1 when
    // accepted and 0 when cancelled.
    int32_t RunStep(std::function<bool(CNewBushouManageDlg&, int)> script) {
        int step = 0, wait = 0;
        // The callback has to be in place before the call at the end, which does not return until
        // the dialog is closed.
        FrameScript frames([&] {
            CNewBushouManageDlg* d = OpenDialog();
            // Frames count only while the placement is open and not fading. Calls one and two
            // return here, the third runs the script, and the count starts again, which gives the
            // dialog time to react to the last click.
            if (!d || d->Fading() || ++wait < 3) return;
            wait = 0;
            // A script that does not yet find the dialog it needs returns false, and the step
            // number stays.
            if (script(*d, step)) ++step;
        });
        return RunNewOfficerPlacement(false);
    }
    // The whole step with every dialog it opens: the script sees whichever of the placement,
    // the new-force management and the colour dialog is open (the others null).
    struct Open {
        CNewBushouManageDlg* placement;
        CNewForceManageDlg* forces;
        CNewForceColorDlg* colours;
    };
    // Works like RunStep, but across several dialogs. The second argument replaces the call that
    // is driven, so that the new-force management can also be run without the placement around it.
    int32_t RunWithForces(std::function<bool(const Open&, int)> script,
                          const std::function<int32_t()>& run = [] { return RunNewOfficerPlacement(false); }) {
        int step = 0, wait = 0;
        FrameScript frames([&] {
            CView* v = GetDisplayManager()->ModalView();
            // The casts sort the top view by its type. A view of any other type gives three nulls,
            // and the frame is then skipped.
            const Open o{dynamic_cast<CNewBushouManageDlg*>(v), dynamic_cast<CNewForceManageDlg*>(v),
                         dynamic_cast<CNewForceColorDlg*>(v)};
            // The fading test applies to the placement alone; the other two dialogs are held back
            // just by the count of three frames.
            if ((!o.placement && !o.forces && !o.colours) || (o.placement && o.placement->Fading()) || ++wait < 3) return;
            wait = 0;
            if (script(o, step)) ++step;
        });
        return run();
    }
    // Cities taken out of their forces, in city order.
    std::vector<CCity*> FreeCities(int count) {
        // The result may be shorter than asked for when there are too few valid cities, so callers
        // that need a certain number check its size.
        std::vector<CCity*> out;
        for (uint32_t c = 0; c < 40 && static_cast<int>(out.size()) < count; ++c) {
            CCity* k = Db().GetCityElement().GetCity(c);
            if (!k || !k->IsValid()) continue;
            // A city's force follows from its district, so clearing the district is enough to make
            // the city free.
            k->Set(CityField::district, -1);
            out.push_back(k);
        }
        // One relink after the last change brings the rest of the game data in line with the
        // cleared districts.
        Db().RelinkGameData();
        return out;
    }
    // The row of the city among the cities in use without force (and those of force).
    int CityRow(const CCity& city, int32_t force = -1) {
        // Counts the rows ahead of the city in a list that holds the free cities and those of the
        // given force, in id order. With the first two valid cities freed and all others owned,
        // they get rows 0 and 1. A city of another force gives -1.
        int row = 0;
        for (uint32_t c = 0; c < 40; ++c) {
            CCity* k = Db().GetCityElement().GetCity(c);
            // With the default of -1 for the force, a city with any owner is passed over, which
            // leaves just the free ones.
            if (!k || !k->IsValid() || (k->GetForceId() >= 0 && k->GetForceId() != force)) continue;
            if (k == &city) return row;
            ++row;
        }
        return -1;
    }
    CForce* ForceById(int32_t id) { return Db().GetForceElement().GetForce(static_cast<uint32_t>(id)); }

    // Whether a ruler's portrait holds the face's small picture (the unknown face for a face
    // without one), and its plate button shows it.
    static bool ShowsFace(const CVexorSurface* shown, const CVexorButton& plate, int32_t face) {
        // State surface 0 is the button's normal look. Without it or without a portrait there is
        // nothing to compare, and the answer is false.
        const CVexorSurface* button = plate.GetStateSurface(0);
        if (!shown || !button) return false;
        const VxPoint size = CRulerPortrait::kFaceSize;
        CVexorSurface expected;
        if (!expected.Create(size.x, size.y, &zngl::SystemAllocator())) return false;
        // A return of 0 means that nothing was drawn. This keeps an empty expected picture from
        // matching an empty portrait, so a row without a ruler does not pass as showing a face.
        if (DrawFaceInto(&expected, {0, 0, size.x, size.y}, face, 1, true) == 0) return false;
        // The portrait must match pixel for pixel, since it is drawn the same way as the expected
        // picture.
        for (int32_t y = 0; y < size.y; ++y)
            for (int32_t x = 0; x < size.x; ++x)
                if (*shown->PixelAt(x, y) != *expected.PixelAt(x, y)) return false;
        // The button blends the portrait over its middle (the face's alpha just below opaque).
        const VxPoint at{(CRulerPortrait::kPlateSize.x - size.x) / 2, (CRulerPortrait::kPlateSize.y - size.y) / 2};
        // The face sits centred on the plate, so the middle of the face on the button is compared
        // with the middle of the expected face.
        const uint32_t a = *button->PixelAt(at.x + size.x / 2, at.y + size.y / 2);
        const uint32_t b = *expected.PixelAt(size.x / 2, size.y / 2);
        // Compares the three colour channels and leaves out the topmost byte. A difference of up
        // to 4 is allowed for the blending: 0x80 against 0x7D passes, 0x80 against 0x7B does not.
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4) return false;
        return true;
    }
    // The portraits 1200-1236, as the other new-officer screens' cases draw them.
    void UsePortraitFaces() {
        // The 37 entries run from 1200 to 1236. Both faces used for the pictures, 1201 and 1212,
        // lie inside, while 1250 lies outside and so has no picture here.
        std::array<int32_t, 37> bank{};
        for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = 1200 + static_cast<int32_t>(i);
        UseFaces(bank);
    }
    // Two new forces founded in two free cities, the first by an officer with a face, the
    // second by one whose face has no picture; a third officer with a face waits.
    static constexpr int32_t kFirstFace = 1201, kNextFace = 1212, kNoPicture = 1250;
    // What FoundFacedForces sets up. An empty or short list of cities means that the founding
    // failed, which is why the tests check for a size of 2 before they use the rest.
    struct FacedForces {
        CPerson* first = nullptr;
        CPerson* next = nullptr;
        std::vector<CCity*> cities;
    };
    // Officer 1000 founds force 0 in the first city and officer 1002 founds force 1 in the second.
    // Officer 1001, between them in id order, is left waiting, and the ruler lists in the tests
    // count on that order.
    FacedForces FoundFacedForces() {
        UsePortraitFaces();
        CPerson& first = MakeOfficer(1000, 180);
        CPerson& next = MakeOfficer(1001, 180);
        CPerson& faceless = MakeOfficer(1002, 180);
        first.Set(PF::face, kFirstFace);
        next.Set(PF::face, kNextFace);
        faceless.Set(PF::face, kNoPicture);
        // All three start out waiting, the state from which an officer can be chosen as a ruler.
        for (CPerson* p : {&first, &next, &faceless}) p->Set(PF::status, kStatusWaiting);
        FacedForces f{&first, &next, FreeCities(2)};
        if (f.cities.size() != 2u) return f;
        // Emptying the list reports the failure to the caller, as this function returns a value
        // and cannot use the fatal assertions.
        if (!SetUpNewForce(Db(), 0, first, *f.cities[0]) || !SetUpNewForce(Db(), 1, faceless, *f.cities[1])) f.cities.clear();
        return f;
    }
};

// Balance values the founding reads, set for a test and put back after it.
class ParamGuard {
public:
    // Reads each old value before setting the new one. Give an index just once, because the old
    // values go back in the order given and the last one written stays.
    ParamGuard(std::initializer_list<std::pair<int, int32_t>> values) {
        for (const auto& [index, value] : values) {
            old_.emplace_back(index, GetAdjustParamValue(index));
            SetAdjustParamValue(index, value);
        }
    }
    // Runs at the end of the test even when a fatal assertion leaves it early, so the next test
    // finds the old balance values. For this the guard must be a named local.
    ~ParamGuard() {
        for (const auto& [index, value] : old_) SetAdjustParamValue(index, value);
    }

private:
    std::vector<std::pair<int, int32_t>> old_;
};

// In 194 the officer born in 180 is 14 and grown up, the one born in 181 is 13 and is not. Youth
// does not rule out a placement, so both count as placeable, while the saved flag and a death
// before the start do.
TEST_F(Placement, WhoMayBePlacedAndWhoIsGrownUp) {
    CPerson& grown = MakeOfficer(1000, 180);
    CPerson& young = MakeOfficer(1001, 181);
    CPerson& kept = MakeOfficer(1002, 170);
    kept.Set(PF::savedFlag, 1);
    MakeOfficer(1003, 170, 193);  // dies before the start
    EXPECT_TRUE(IsGrownUp(Db(), grown));
    EXPECT_FALSE(IsGrownUp(Db(), young));
    EXPECT_EQ(CountPlaceableOfficers(Db()), 2);
    EXPECT_FALSE(IsPlaceableOfficer(Db(), kept));
    // Scenario 0 places nobody, and the step returns at once.
    WriteField(Db().ScenarioHeader().data(), ScenarioHeaderField::scenarioNumber, 0);
    EXPECT_EQ(CountPlaceableOfficers(Db()), 0);
    // No script is installed for this call: the result 1 must come without a dialog, which would
    // otherwise wait for a click that nobody makes.
    EXPECT_EQ(RunNewOfficerPlacement(false), 1);
}

// A scenario with or without the placement's every-age flag: which officers may be placed,
// who counts as grown up, and which questions the place button asks.
struct EveryAgeCase {
    bool everyAge;
    // Two without the flag, the grown officer and the young one; three with it, as the one who
    // died before the start joins them.
    int placeable;
    // The questions expected for the free city and then for the force's city, in the order in
    // which the test places.
    int32_t freeQuestion, forceQuestion;
    int32_t youngStatus;  // the younger officer's status once placed into the force
    // Lets GoogleTest name the case in its output instead of printing the bytes of the struct.
    friend void PrintTo(const EveryAgeCase& c, std::ostream* os) { *os << (c.everyAge ? "every age" : "plain"); }
};
class EveryAgePlacement : public Placement, public ::testing::WithParamInterface<EveryAgeCase> {};

// Places the same officers twice, first into a free city and then into a force's city, so that
// both questions come up and the second placement has to replace the first. The flag decides who
// is listed, who counts as grown up and which state the young officer ends in.
TEST_P(EveryAgePlacement, TheFlagPlacesTheYoungAndThoseDeadBeforeTheStartAsGrownUps) {
    const EveryAgeCase& c = GetParam();
    WriteField(Db().ScenarioHeader().data(), ScenarioHeaderField::placementFlags, c.everyAge ? 1 : 0);
    EXPECT_EQ(Db().PlacesOfficersOfEveryAge(), c.everyAge);
    CPerson& grown = MakeOfficer(1000, 180);
    CPerson& young = MakeOfficer(1001, 190);      // 14 in 204, after the start in 194
    CPerson& gone = MakeOfficer(1002, 150, 193);  // dies the year before the start
    EXPECT_TRUE(IsGrownUp(Db(), grown));
    EXPECT_EQ(IsGrownUp(Db(), young), c.everyAge);
    EXPECT_EQ(IsPlaceableOfficer(Db(), gone), c.everyAge);
    // Fatal, because the rows scripted below run up to this number and would not fit a list of
    // another length.
    ASSERT_EQ(CountPlaceableOfficers(Db()), c.placeable);

    // The city is freed before a force's city is looked for. In the other order the search could
    // return the very city that is freed afterwards.
    CCity* free = FreeCities(1).at(0);
    int32_t force = -1;
    CCity* city = ForceCity(&force);
    ASSERT_NE(city, nullptr);
    // The placement's city list holds every valid city, owned or not, so the rows are counted
    // without looking at the force. CityRow counts differently and would give the wrong row here.
    auto rowOf = [&](const CCity* target) {
        int row = 0;
        for (uint32_t k = 0; k < 40; ++k) {
            CCity* other = Db().GetCityElement().GetCity(k);
            if (!other || !other->IsValid()) continue;
            if (other == target) return row;
            ++row;
        }
        return -1;
    };
    // Selects the whole list: rows 0 and 1 without the flag, rows 0 to 2 with it.
    std::vector<int> everyRow;
    for (int i = 0; i < c.placeable; ++i) everyRow.push_back(i);
    // Take part: everyone; place everyone into the free city, then into the force's city
    // ("yes" both times), then finish and accept.
    lists.script.push_back({false, everyRow});
    lists.script.push_back({false, everyRow});
    lists.script.push_back({false, {rowOf(free)}});
    lists.script.push_back({false, everyRow});
    lists.script.push_back({false, {rowOf(city)}});
    // An officer list accepted with nothing selected ends the placing and keeps what was placed.
    lists.script.push_back({false, {}});
    messages.answers = {1, 1};
    PlacementCounts taking;
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int step) {
        switch (step) {
            case 0: Click(d.Button(0)); return true;
            case 1:
                // The counts are taken between the two buttons, when everyone takes part and
                // nobody has been placed yet.
                taking = CountPlacement(Db());
                Click(d.Button(2));
                return true;
            // The place button does its whole round of lists and questions before the next step,
            // so all that is left is to accept the dialog.
            case 2: Click(*d.StandardButton(CStartupBaseDialog::kFirst)); return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(taking.takingPart, c.placeable);
    // Without the flag the two taking part split into one grown up and one younger. With it all
    // three count as grown up and the younger count drops to 0.
    EXPECT_EQ(taking.grownUp, c.everyAge ? c.placeable : 1);
    EXPECT_EQ(taking.younger, c.everyAge ? 0 : 1);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(c.freeQuestion));
    EXPECT_EQ(messages.entries[1].text, MessageFor(c.forceQuestion));
    EXPECT_EQ(grown.Get(PF::status), kStatusServing);
    EXPECT_EQ(grown.Get(PF::location), city->GetId());
    // Without the flag the young officer is still to come, although his city is already set; with
    // it he serves at once.
    EXPECT_EQ(young.Get(PF::status), c.youngStatus);
    EXPECT_EQ(young.Get(PF::location), city->GetId());
    if (c.everyAge) {
        // A serving officer belongs to the district of his city, whereas one who is still to come
        // has a city but no district, as the other branch checks.
        EXPECT_EQ(young.Get(PF::district), city->Get(CityField::district));
        EXPECT_EQ(gone.Get(PF::status), kStatusServing);
        EXPECT_EQ(gone.Get(PF::location), city->GetId());
    } else {
        EXPECT_TRUE(young.IsNone(PF::district));
        EXPECT_TRUE(gone.IsNone(PF::location)) << "not placeable: never listed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flag, EveryAgePlacement,
    ::testing::Values(EveryAgeCase{false, 2, kPlaceFreeQuestion, kPlaceIntoForceQuestion, kStatusComing},
                      EveryAgeCase{true, 3, kPlaceFreeEveryAgeQuestion, kPlaceIntoForceEveryAgeQuestion, kStatusServing}),
    [](const ::testing::TestParamInfo<EveryAgeCase>& info) { return info.param.everyAge ? "EveryAge" : "Plain"; });

// Follows the usual way through the dialog: choose who takes part, place them in a force's city,
// accept. The button states and count texts are noted at each step and compared at the end, after
// the dialog has closed.
TEST_F(Placement, TakingPartThenPlacingIntoAForceAndAccepting) {
    CPerson& grown = MakeOfficer(1000, 180);
    // He is 9 in 194, so he goes into the younger count and ends up as still to come.
    CPerson& young = MakeOfficer(1001, 185);
    int32_t force = -1;
    CCity* city = ForceCity(&force);
    ASSERT_NE(city, nullptr);
    int cityRow = -1, row = 0;
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* k = Db().GetCityElement().GetCity(c);
        if (!k || !k->IsValid()) continue;
        // The row is counted over every valid city, as the placement's city list also holds those
        // that belong to a force.
        if (k == city) cityRow = row;
        ++row;
    }
    // Take part: both; place: both into the force's city ("yes" to joining), then finish.
    lists.script.push_back({false, {0, 1}});
    lists.script.push_back({false, {0, 1}});
    lists.script.push_back({false, {cityRow}});
    lists.script.push_back({false, {}});
    messages.answers = {1};
    std::vector<std::string> counts;
    std::vector<bool> placeEnabled;
    bool mapShown = false;
    // Starts at -2 so that a map that is not shown cannot be mistaken for a city without a force,
    // which has -1.
    int32_t mapOwner = -2;
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int step) {
        switch (step) {
            case 0:
                // Nobody takes part yet, so the place button must be off; the next step reads it
                // again once the list has been accepted.
                placeEnabled.push_back(d.Button(2).IsEnabled());
                // The start map paints the city in its force's colour.
                mapShown = d.MapShown();
                mapOwner = d.MapShown() ? d.Map().CityOwner(city->GetId()) : -2;
                Click(d.Button(0));
                return true;
            case 1:
                placeEnabled.push_back(d.Button(2).IsEnabled());
                // The texts show placed over taking part, text 2 for the grown-ups and text 4 for
                // the younger, each number padded to three places. One of each kind gives 0/1 here
                // and 1/1 after the placing.
                counts.push_back(d.CountText(2) + "|" + d.CountText(4));
                Click(d.Button(2));
                return true;
            case 2:
                counts.push_back(d.CountText(2) + "|" + d.CountText(4));
                Click(*d.StandardButton(CStartupBaseDialog::kFirst));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(mapShown);
    EXPECT_EQ(mapOwner, force);
    EXPECT_EQ(placeEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(counts, (std::vector<std::string>{"  0/  1|  0/  1", "  1/  1|  1/  1"}));
    // Fatal, since the next checks index the first three recorded lists: taking part, officers to
    // place, and cities.
    ASSERT_GE(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kTakingPartListCode);
    EXPECT_EQ(lists.seen[1].topScreenCode, kPlaceListCode);
    EXPECT_EQ(lists.seen[2].code, kPlacementCityListKind);
    EXPECT_EQ(grown.Get(PF::status), kStatusServing);
    EXPECT_EQ(grown.Get(PF::location), city->GetId());
    // The grown officer joins the city's district right away; the younger one gets the city but no
    // district, because he does not serve yet.
    EXPECT_EQ(grown.Get(PF::district), city->Get(CityField::district));
    EXPECT_EQ(young.Get(PF::status), kStatusComing);
    EXPECT_EQ(young.Get(PF::location), city->GetId());
    EXPECT_TRUE(young.IsNone(PF::district));
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries[0].text, MessageFor(kPlaceIntoForceQuestion));
}

// Checks that the list opens with the present choice selected and that the selection it is left
// with decides: rows left selected take part and the others drop out. An officer who is already
// placed is not offered and stays as he is.
TEST_F(Placement, TheTakingPartListTakesItsRowsAsTheyWereLeft) {
    CPerson& grown = MakeOfficer(1000, 180);
    CPerson& young = MakeOfficer(1001, 185);
    CPerson& placed = MakeOfficer(1002, 180);
    placed.Set(PF::status, kStatusFree);
    placed.SetLocation(3);
    grown.Set(PF::status, kStatusWaiting);
    // The list offers the two not placed, the one taking part already selected; the script
    // selects the younger one too.
    lists.script.push_back({false, {1}});
    ChooseTakingPart(Db());
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, 2);
    EXPECT_EQ(lists.seen[0].topScreenCode, kTakingPartListCode);
    // The script named row 1 alone, yet the grown officer in row 0 still takes part, because his
    // row was already selected when the list opened.
    EXPECT_EQ(grown.Get(PF::status), kStatusWaiting);
    // Taking part gives the younger officer the state of one still to come, where the grown one is
    // waiting.
    EXPECT_EQ(young.Get(PF::status), kStatusComing);
    EXPECT_EQ(placed.Get(PF::status), kStatusFree) << "a placed officer is not in the list";
    // Neither takes part now; the list then takes the grown one only: the younger stays out.
    for (CPerson* p : {&grown, &young}) p->Set(PF::status, kStatusAbsent);
    // The officer placed in a city still counts as taking part, even though the list does not show
    // him.
    EXPECT_EQ(CountPlacement(Db()).takingPart, 1);
    lists.script.push_back({false, {0}});
    ChooseTakingPart(Db());
    EXPECT_EQ(grown.Get(PF::status), kStatusWaiting);
    EXPECT_EQ(young.Get(PF::status), kStatusAbsent);
    EXPECT_TRUE(young.IsNone(PF::location));
    // The placed officer and the grown one make two; the younger one stayed out.
    EXPECT_EQ(CountPlacement(Db()).takingPart, 2);
}

// The year an officer is grown up in: taking part and cancelling a placement read the
// scenario's start year, the dialog's counts the current year (the start year and the months
// from the start month on), which differ once the start month lies before the year or months
// have been played.
struct GrownYearCase {
    const char* name;
    // The header's start month offset, the months played since, and the officer's birth year. The
    // first two set the current year while the start year stays 194.
    int32_t monthOffset, months, birth;
    int32_t status;     // after taking part, and again after his placement is cancelled
    bool countedGrown;  // among the grown-ups of the dialog's counts
    friend void PrintTo(const GrownYearCase& c, std::ostream* os) { *os << c.name; }
};
class GrownUpYear : public Placement, public ::testing::WithParamInterface<GrownYearCase> {};

// Each case has an officer who is grown up in one of the two years and not in the other, so code
// that reads the wrong year gives a different status or count.
TEST_P(GrownUpYear, TakingPartAndCancellingReadTheStartYearTheCountsTheCurrentYear) {
    const GrownYearCase& c = GetParam();
    WriteField(Db().ScenarioHeader().data(), ScenarioHeaderField::startMonthOffset, c.monthOffset);
    Db().SetProgress(ProgressField::monthCounter, c.months);
    // A precondition of the cases: if both years were equal, the checks below could not tell which
    // one was read.
    ASSERT_NE(Db().GetCurrentYear(), 194) << "the current year differs from the start year";
    CPerson& p = MakeOfficer(1000, c.birth);
    lists.script.push_back({false, {0}});
    ChooseTakingPart(Db());
    EXPECT_EQ(p.Get(PF::status), c.status) << "after taking part";
    const PlacementCounts counts = CountPlacement(Db());
    // With 24 months played the current year is 196, in which an officer born in 181 is 15 and
    // counts as grown up, though his status comes from 194, when he is 13.
    EXPECT_EQ(counts.grownUp, c.countedGrown ? 1 : 0);
    EXPECT_EQ(counts.younger, c.countedGrown ? 0 : 1);
    // Placed unaffiliated in a city, then his placement cancelled.
    p.Set(PF::status, kStatusFree);
    // The placement is set directly on the record, so the cancelling below is tested without the
    // placing before it.
    p.SetLocation(3);
    lists.script.push_back({false, {0}});
    // Cancelling works the status out again from the start year instead of restoring a remembered
    // one, so it must agree with what taking part gave.
    CancelPlacements(Db());
    EXPECT_EQ(p.Get(PF::status), c.status) << "after the placement was cancelled";
    EXPECT_TRUE(p.IsNone(PF::location));
}

INSTANTIATE_TEST_SUITE_P(
    Years, GrownUpYear,
    ::testing::Values(GrownYearCase{"TwoYearsPlayed", 0, 24, 181, kStatusComing, true},    // 196: 14 in 195
                      GrownYearCase{"StartMonthBefore", -1, 0, 180, kStatusWaiting, false}),  // 193: 14 in 194
    [](const ::testing::TestParamInfo<GrownYearCase>& info) { return std::string(info.param.name); });

// Cancelling the dialog takes back every placement of a user's officer. The one with the saved
// flag is not placeable and must keep his state.
TEST_F(Placement, CancellingTheStepWithdrawsEveryUserOfficer) {
    CPerson& a = MakeOfficer(1000, 180);
    CPerson& kept = MakeOfficer(1002, 170);
    kept.Set(PF::savedFlag, 1);
    kept.Set(PF::status, kStatusFree);
    a.Set(PF::status, kStatusFree);
    a.SetLocation(3);
    // "no" shows the dialog again; "yes" ends the step.
    messages.answers = {0, 1};
    int shown = 0;
    // The script ignores the step and presses cancel whenever the dialog is up. The answer "no"
    // brings it back for a second press, so shown counts the two appearances.
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int) {
        ++shown;
        Click(*d.StandardButton(CStartupBaseDialog::kSecond));
        return true;
    });
    // A result of 0 stands for the cancelled step, against 1 for an accepted one.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[1].text, MessageFor(kPlacementCancelQuestion));
    EXPECT_EQ(a.Get(PF::status), kStatusAbsent);
    EXPECT_TRUE(a.IsNone(PF::location));
    // The saved officer had the same status as the other one, so a withdrawal that missed the flag
    // would show here.
    EXPECT_EQ(kept.Get(PF::status), kStatusFree);
}

// Uses the dialog's own button for taking a placement back, in contrast to GrownUpYear, which
// calls CancelPlacements directly.
TEST_F(Placement, CancellingAPlacementGivesTheOfficerBackHisWaitingState) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusFree);
    a.SetLocation(3);
    lists.script.push_back({false, {0}});
    // Step 0 opens the list of placed officers, from which the script picks the one there is; step
    // 1 accepts the dialog.
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int step) {
        if (step == 0) Click(d.Button(3));
        if (step == 1) Click(*d.StandardButton(CStartupBaseDialog::kFirst));
        return true;
    });
    EXPECT_EQ(r, 1);
    // He is 14 in the start year, so he goes back to waiting and not to the state of one still to
    // come.
    EXPECT_EQ(a.Get(PF::status), kStatusWaiting);
    EXPECT_TRUE(a.IsNone(PF::location));
    EXPECT_EQ(lists.seen.at(0).topScreenCode, kUnplaceListCode);
}

// Calls PlaceOfficers directly, without the dialog. Leaving the list by cancel takes back what was
// placed since it opened, after a question; leaving it with an empty selection keeps it.
TEST_F(Placement, AFreeCityPlacementAndTheBackupOfACancelledList) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusWaiting);
    // The first city in the list has no force.
    CCity* free = nullptr;
    // Stops at the first valid city, which is row 0 of the city list whatever its id is.
    for (uint32_t c = 0; c < 40 && !free; ++c)
        if (CCity* k = Db().GetCityElement().GetCity(c); k && k->IsValid()) free = k;
    ASSERT_NE(free, nullptr);
    // The force is gone as soon as the district is cleared; the check below relies on that without
    // a relink.
    free->Set(CityField::district, -1);
    ASSERT_LT(free->GetForceId(), 0);
    // Placed ("yes"), then the list cancelled twice: "no" keeps the list, "yes" takes the
    // placement back.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    lists.script.push_back({true, {}});
    // In order: yes to the placement, no to leaving the list, yes to leaving it.
    messages.answers = {1, 0, 1};
    bool placedInBetween = false;
    PlaceOfficers(Db());
    // Officers, city, then the officer list twice. A fourth opening shows that "no" to leaving
    // really brought the list back.
    placedInBetween = lists.seen.size() == 4;
    EXPECT_TRUE(placedInBetween);
    // The officer had been made free in the city by then, so being back at waiting shows that the
    // state from before the list was restored.
    EXPECT_EQ(a.Get(PF::status), kStatusWaiting);
    EXPECT_TRUE(a.IsNone(PF::location));
    ASSERT_EQ(messages.entries.size(), 3u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kPlaceFreeQuestion));
    EXPECT_EQ(messages.entries[1].text, MessageFor(kPlacementLeaveQuestion));
    EXPECT_EQ(messages.entries[2].text, MessageFor(kPlacementLeaveQuestion));
    // Finished instead of cancelled: the officer stays free in the city.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {}});
    messages.answers = {1};
    PlaceOfficers(Db());
    EXPECT_EQ(a.Get(PF::status), kStatusFree);
    EXPECT_EQ(a.Get(PF::location), free->GetId());
    // A free officer lives in the city without belonging to a district.
    EXPECT_TRUE(a.IsNone(PF::district));
}

// Founds two forces through the placement, the management and the colour dialog, then checks the
// game data that results. It also covers that a ruler, a city or a colour used by the first force
// is no longer on offer for the second.
TEST_F(Placement, TwoNewForcesFoundedWithTheirColoursStartTheGame) {
    // Set to three different values so that a mix-up shows: 510 must arrive as the city's troops,
    // 511 as the district's gold and 514 as its food.
    const ParamGuard params{{510, 3000}, {511, 7000}, {514, 9000}};
    CPerson& first = MakeOfficer(1000, 180);
    CPerson& second = MakeOfficer(1001, 180);
    first.Set(PF::face, 1201);
    second.Set(PF::face, 1202);
    MakeOfficer(1002, 190).Set(PF::status, kStatusComing);  // not grown up: never a ruler
    for (CPerson* p : {&first, &second}) p->Set(PF::status, kStatusWaiting);
    const std::vector<CCity*> free = FreeCities(2);
    ASSERT_EQ(free.size(), 2u);
    // The ids are read before the founding, to be compared with what the forces are afterwards.
    const int32_t idA = GetNewForceId(Db(), 0), idB = GetNewForceId(Db(), 1);
    ASSERT_GE(idA, kFirstNewForceId);
    ASSERT_FALSE(IsNewForceInUse(Db(), 0));
    // Both rows are worked out while the two cities are still free. Once the first is taken, the
    // second moves up one row: row 1 here becomes row 0 in the second city list.
    const int rowA = CityRow(*free[0]), rowB = CityRow(*free[1]);
    // First force: the ruler list offers both waiting officers; the second one only the other.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {rowA}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {rowB - 1}});  // the first city has its force now
    // The start values are the opposite of what is expected, so a step that is not reached makes
    // the check fail.
    bool forceButton = false, colourBefore = true;
    int32_t rulerFaceShown = -1, swatchBefore = -2, swatchAfter = -2;
    std::string citiesShown, newForcesShown;
    bool usedColourOffered = true;
    const int32_t r = RunWithForces([&](const Open& o, int step) {
        switch (step) {
            case 0:
                // While the expected dialog is not on top the step returns false and is tried
                // again, so each step waits for the one before to take effect.
                if (!o.placement) return false;
                forceButton = o.placement->Button(1).IsEnabled();
                Click(o.placement->Button(1));
                return true;
            case 1:
                if (!o.forces) return false;
                colourBefore = o.forces->ColourButton(0).IsEnabled();
                swatchBefore = o.forces->SwatchColour(0);
                // One click opens two lists in turn, the rulers and then the cities, which use the
                // first two entries of the script.
                Click(o.forces->RulerButton(0));
                return true;
            case 2:
                if (!o.forces) return false;
                rulerFaceShown = o.forces->RulerFace(0);
                citiesShown = o.forces->CityCountText(0);
                Click(o.forces->ColourButton(0));
                return true;
            case 3:
                if (!o.colours) return false;
                // Button 2 stands for colour 42, as the ten choices begin at colour 40.
                Click(o.colours->ColourButton(2));
                return true;
            case 4:
                if (!o.forces) return false;
                swatchAfter = o.forces->SwatchColour(0);
                Click(o.forces->RulerButton(1));
                return true;
            case 5:
                if (!o.forces) return false;
                Click(o.forces->ColourButton(1));
                return true;
            case 6:
                if (!o.colours) return false;
                // Read before the click that follows, to tell a button that is off from one whose
                // click merely has no effect.
                usedColourOffered = o.colours->ColourButton(2).IsEnabled();
                Click(o.colours->ColourButton(2));  // taken: nothing happens
                // Goes into the queue right after the click on the taken colour. The dialog must
                // still be open to receive it, so a first click that did choose would leave the
                // second force without colour 45.
                Click(o.colours->ColourButton(5));
                return true;
            case 7:
                if (!o.forces) return false;
                Click(*o.forces->StandardButton(CStartupBaseDialog::kFirst));
                return true;
            case 8:
                if (!o.placement) return false;
                newForcesShown = o.placement->CountText(5);
                Click(*o.placement->StandardButton(CStartupBaseDialog::kFirst));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(forceButton);
    EXPECT_FALSE(colourBefore) << "a row without force has no colour to change";
    EXPECT_FALSE(usedColourOffered);
    EXPECT_EQ(rulerFaceShown, first.Get(PF::face)) << "the row shows the ruler's portrait";
    EXPECT_EQ(swatchBefore, -1) << "no force, no colour";
    EXPECT_EQ(swatchAfter, 42);
    EXPECT_EQ(citiesShown, " 1");
    EXPECT_EQ(newForcesShown, "  2");
    ASSERT_GE(lists.seen.size(), 4u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kNewForceRulerListCode);
    EXPECT_EQ(lists.seen[0].count, 2);
    EXPECT_EQ(lists.seen[1].topScreenCode, kNewForceCityListCode);
    // The first officer rules by now and the second is the only one left; the officer still to
    // come is in neither list.
    EXPECT_EQ(lists.seen[2].count, 1);
    // What the game starts with: two forces led by the two officers, in the chosen colours,
    // each holding its city through a district the ruler leads, with the stores of a new force.
    struct Expect {
        int32_t force;
        CPerson* ruler;
        CCity* city;
        int32_t colour;
    };
    for (const Expect& e : {Expect{idA, &first, free[0], 42}, Expect{idB, &second, free[1], 45}}) {
        SCOPED_TRACE(e.force);
        CForce* f = ForceById(e.force);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->IsValid());
        EXPECT_EQ(f->Get(ForceField::ruler), e.ruler->GetId());
        EXPECT_EQ(f->Get(ForceField::colour), e.colour);
        EXPECT_EQ(e.city->GetForceId(), e.force);
        EXPECT_EQ(e.ruler->Get(PF::status), kStatusServing);
        EXPECT_EQ(e.ruler->Get(PF::location), e.city->GetId());
        EXPECT_EQ(e.ruler->Get(PF::district), e.city->Get(CityField::district));
        // Checks the ruler from the officer's side too, since the force, the district and the
        // officer must all agree.
        EXPECT_TRUE(e.ruler->IsRuler());
        const CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(e.city->Get(CityField::district)));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Get(DistrictField::viceroy), e.ruler->GetId());
        EXPECT_EQ(d->Get(DistrictField::gold), 7000);
        EXPECT_EQ(d->Get(DistrictField::food), 9000);
        EXPECT_EQ(e.city->Get(CityField::troops), 3000);
    }
}

// Goes through two ways of undoing a founded force, by cancelling the management and by starting
// the placement over, and checks each time that force, city and officer are clear of each other.
TEST_F(Placement, StartingOverAndCancellingLeaveNoNewForceBehind) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusWaiting);
    const std::vector<CCity*> free = FreeCities(1);
    ASSERT_EQ(free.size(), 1u);
    const int32_t id = GetNewForceId(Db(), 0);
    ASSERT_GE(id, 0);
    // Kept for the first part, where cancelling must bring back the very colour the force had
    // before it was founded.
    const int32_t colourBefore = ForceById(id)->Get(ForceField::colour);
    const int row = CityRow(*free[0]);
    // The traces are shared by both parts, except for the colour: a cancelled management restores
    // the earlier one, while dissolving leaves the force with its own id as colour.
    auto expectNoForce = [&](const char* when, int32_t colour) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(IsNewForceInUse(Db(), 0));
        EXPECT_EQ(ForceById(id)->Get(ForceField::colour), colour);
        EXPECT_LT(free[0]->GetForceId(), 0);
        EXPECT_TRUE(free[0]->IsNone(CityField::district));
        EXPECT_FALSE(a.IsRuler());
        EXPECT_TRUE(a.IsNone(PF::location));
        EXPECT_TRUE(a.IsNone(PF::district));
    };
    // 1) Founded, then a cancel of the management: "no" keeps it open, "yes" takes it back.
    lists.script = {{false, {0}}, {false, {row}}};
    // The first two answers go to the management's question about leaving, no and then yes; the
    // third confirms cancelling the placement.
    messages.answers = {0, 1, 1};
    bool stillOpen = false;
    int32_t r = RunWithForces([&](const Open& o, int step) {
        switch (step) {
            case 0: if (!o.placement) return false; Click(o.placement->Button(1)); return true;
            case 1: if (!o.forces) return false; Click(o.forces->RulerButton(0)); return true;
            case 2:
            case 3:
                if (!o.forces) return false;
                // Step 3 is reached only if the management is still there after the first answer,
                // so this records that "no" kept it open.
                stillOpen = step == 3;
                Click(*o.forces->StandardButton(CStartupBaseDialog::kSecond));
                return true;
            case 4:
                if (!o.placement) return false;
                Click(*o.placement->StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(stillOpen);
    ASSERT_GE(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kNewForceLeaveQuestion));
    EXPECT_EQ(messages.entries[1].text, MessageFor(kNewForceLeaveQuestion));
    expectNoForce("management cancelled", colourBefore);
    // Cancelling the management takes back the force; the absent status comes from cancelling the
    // whole step afterwards.
    EXPECT_EQ(a.Get(PF::status), kStatusAbsent);

    // 2) Founded and accepted, then the placement started over ("yes").
    a.Set(PF::status, kStatusWaiting);
    lists.script = {{false, {0}}, {false, {row}}};
    // Cleared so that the question about starting over is the first entry and the count below
    // covers this part alone.
    messages.entries.clear();
    messages.answers = {1};
    std::string countBefore, countAfter;
    r = RunWithForces([&](const Open& o, int step) {
        switch (step) {
            case 0: if (!o.placement) return false; Click(o.placement->Button(1)); return true;
            case 1: if (!o.forces) return false; Click(o.forces->RulerButton(0)); return true;
            case 2: if (!o.forces) return false; Click(*o.forces->StandardButton(CStartupBaseDialog::kFirst)); return true;
            case 3:
                if (!o.placement) return false;
                countBefore = o.placement->CountText(5);
                // Button 4 starts the placement over; the answer "yes" dissolves the force, and
                // the count of new forces read in the next step falls from 1 to 0.
                Click(o.placement->Button(4));
                return true;
            case 4:
                if (!o.placement) return false;
                countAfter = o.placement->CountText(5);
                Click(*o.placement->StandardButton(CStartupBaseDialog::kFirst));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(countBefore, "  1");
    EXPECT_EQ(countAfter, "  0");
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kStartOverQuestion));
    // Dissolved: the force takes its own id as colour, which no new force chooses.
    expectNoForce("started over", id);
    EXPECT_EQ(free[0]->Get(CityField::troops), 0);
}

// The force is set up directly and then dissolved by the button in its row. The row has to follow
// while the dialog stays open: no portrait, a dash as caption, ruler button on, dissolve button
// off.
TEST_F(Placement, TheDissolveButtonGivesTheForceItsColourBackAndEmptiesItsCity) {
    const ParamGuard params{{510, 2500}};
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusWaiting);
    a.Set(PF::face, 1203);
    const std::vector<CCity*> free = FreeCities(1);
    const int32_t id = GetNewForceId(Db(), 0);
    ASSERT_TRUE(SetUpNewForce(Db(), 0, a, *free[0]));
    SetNewForceColour(Db(), 0, 47);
    // Founds the difference the test looks for: the city gets its 2500 troops from parameter 510
    // here, and they must be gone after the dissolving.
    RefreshCityStores(Db());
    ASSERT_EQ(free[0]->Get(CityField::troops), 2500);
    CNewForceManageDlg* shown = nullptr;
    int32_t faceBefore = -1, faceAfter = 0;
    std::string captionAfter;
    bool rulerButtonAfter = false, dissolveAfter = true, dissolved = false;
    FrameScript frames([&] {
        auto* d = dynamic_cast<CNewForceManageDlg*>(GetDisplayManager()->ModalView());
        if (!d) return;
        // The first frame with the dialog notes the portrait and clicks once; later frames skip
        // this branch because shown is set.
        if (!shown) {
            shown = d;
            faceBefore = d->RulerFace(0);
            Click(d->DissolveButton(0));
        } else if (!dissolved && !IsNewForceInUse(Db(), 0)) {
            dissolved = true;
            faceAfter = d->RulerFace(0);
            captionAfter = d->RulerButton(0).Caption();
            rulerButtonAfter = d->RulerButton(0).IsEnabled();
            dissolveAfter = d->DissolveButton(0).IsEnabled();
            Click(*d->StandardButton(CStartupBaseDialog::kFirst));
        }
    });
    // Returns once the script has accepted the dialog, which happens after the force is gone.
    ManageNewForces(Db());
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(IsNewForceInUse(Db(), 0));
    EXPECT_EQ(ForceById(id)->Get(ForceField::colour), id);
    EXPECT_EQ(faceBefore, a.Get(PF::face));
    EXPECT_EQ(faceAfter, -1) << "no ruler, no portrait";
    EXPECT_EQ(captionAfter, platform::Utf8ToSjis("－"));
    EXPECT_TRUE(rulerButtonAfter) << "a waiting officer and a free city again";
    EXPECT_FALSE(dissolveAfter);
    EXPECT_EQ(free[0]->Get(CityField::troops), 0);
    EXPECT_LT(free[0]->GetForceId(), 0);
    EXPECT_EQ(a.Get(PF::status), kStatusWaiting);
    EXPECT_TRUE(a.IsNone(PF::location));
}

// The button needs both a free city and an officer who can rule; when it is off, its narration
// names what is missing.
TEST_F(Placement, TheNewForceButtonFollowsFreeCitiesAndPossibleRulers) {
    struct Case {
        const char* name;
        bool freeCity;
        bool waiting;
        bool enabled;
        int32_t message;
    };
    const Case cases[] = {
        {"no free city", false, true, false, kNoFreeCityMessage},
        {"free city and a waiting officer", true, true, true, 0},
        {"nobody to lead", true, false, false, kNoRulerMessage},
    };
    // The order of the cases matters, as they share one database. Cities freed by a later case
    // stay free, so the case without a free city has to run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPerson& a = MakeOfficer(1000, 180);
        // A free officer is already placed in a city and cannot become a ruler, so he serves as
        // the case with nobody to lead.
        a.Set(PF::status, c.waiting ? kStatusWaiting : kStatusFree);
        if (!c.waiting) a.SetLocation(3);
        if (c.freeCity) FreeCities(1);
        // Starts as the wrong answer, so the check fails if the script never sees the dialog.
        bool enabled = !c.enabled;
        std::string narration;
        RunStep([&](CNewBushouManageDlg& d, int) {
            enabled = d.Button(1).IsEnabled();
            narration = d.Button(1).Narration(false);
            Click(*d.StandardButton(CStartupBaseDialog::kFirst));
            return true;
        });
        EXPECT_EQ(enabled, c.enabled);
        if (!c.enabled) {
            EXPECT_EQ(narration, MessageFor(c.message));
        }
    }
}

// Adds two cities to a new force and takes them away again. An officer serving in a city that is
// lost must not stay behind in it.
TEST_F(Placement, TakingACityAwayMovesItsServingOfficersToTheRuler) {
    CPerson& ruler = MakeOfficer(1000, 180);
    CPerson& follower = MakeOfficer(1001, 180);
    ruler.Set(PF::status, kStatusWaiting);
    const std::vector<CCity*> free = FreeCities(3);
    ASSERT_EQ(free.size(), 3u);
    const int32_t id = GetNewForceId(Db(), 0);
    ASSERT_TRUE(SetUpNewForce(Db(), 0, ruler, *free[0]));
    // Two further cities; the list leaves the ruler's city out.
    lists.script.push_back({false, {CityRow(*free[1], id) - 1, CityRow(*free[2], id) - 1}});
    ChangeNewForceCities(Db(), 0);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kNewForceCitiesListCode);
    EXPECT_EQ(CountForceCities(Db(), id), 3);
    EXPECT_TRUE(messages.entries.empty());
    // He is put into the third city with its district, as a serving officer needs both to belong
    // to the force there.
    follower.Set(PF::status, kStatusServing);
    follower.SetLocation(free[2]->GetId());
    follower.Set(PF::district, free[2]->Get(CityField::district));
    Db().RelinkGameData();
    // Both taken away again: the officer of the second moves to the ruler's city, with the
    // message; the first had nobody.
    lists.script.push_back({false, {}, true});
    ChangeNewForceCities(Db(), 0);
    EXPECT_EQ(CountForceCities(Db(), id), 1);
    EXPECT_LT(free[1]->GetForceId(), 0);
    EXPECT_EQ(follower.Get(PF::location), free[0]->GetId());
    // Two cities were taken away, but just the one with an officer in it brings a message.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kNewForceOfficersMovedMessage));
}

// Changes the ruler of a force that exists. The force keeps its colour, its city and its district,
// and the old ruler goes back to waiting as if he had not been placed.
TEST_F(Placement, ANewRulerSendsTheOldOneBackAndBackingOutOfTheColoursKeepsTheColour) {
    CPerson& old = MakeOfficer(1000, 180);
    CPerson& next = MakeOfficer(1001, 180);
    for (CPerson* p : {&old, &next}) p->Set(PF::status, kStatusWaiting);
    const std::vector<CCity*> free = FreeCities(1);
    const int32_t id = GetNewForceId(Db(), 0);
    ASSERT_TRUE(SetUpNewForce(Db(), 0, old, *free[0]));
    SetNewForceColour(Db(), 0, 44);
    // Remembered so that the check can tell a ruler put into the same district from a force
    // founded anew in another one.
    const int32_t district = free[0]->Get(CityField::district);
    // The ruler list holds the present ruler (an officer of the force) and the waiting one.
    lists.script = {{false, {1}}, {false, {CityRow(*free[0], id)}}};
    int steps = 0;
    RunWithForces(
        [&](const Open& o, int step) {
            // Holds the last step the script was called with, so 3 at the end shows that the
            // colour dialog was opened and left again.
            steps = step;
            switch (step) {
                case 0: if (!o.forces) return false; Click(o.forces->RulerButton(0)); return true;
                case 1: if (!o.forces) return false; Click(o.forces->ColourButton(0)); return true;
                case 2: if (!o.colours) return false; Click(o.colours->BackButton()); return true;
                case 3:
                    if (!o.forces) return false;
                    Click(*o.forces->StandardButton(CStartupBaseDialog::kFirst));
                    return true;
                default: return false;
            }
        },
        [&] {
            // Runs the management alone; its own outcome does not matter here, so a fixed 0 is
            // returned.
            ManageNewForces(Db());
            return 0;
        });
    EXPECT_EQ(steps, 3);
    ASSERT_FALSE(lists.seen.empty());
    EXPECT_EQ(lists.seen[0].count, 2);
    const CForce* f = ForceById(id);
    EXPECT_EQ(f->Get(ForceField::ruler), next.GetId());
    EXPECT_EQ(f->Get(ForceField::colour), 44);
    EXPECT_EQ(next.Get(PF::district), district);
    EXPECT_EQ(next.Get(PF::location), free[0]->GetId());
    // The district's leader must change together with the force's ruler.
    EXPECT_EQ(Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(district))->Get(DistrictField::viceroy),
              next.GetId());
    EXPECT_EQ(old.Get(PF::status), kStatusWaiting);
    EXPECT_TRUE(old.IsNone(PF::location));
    EXPECT_TRUE(old.IsNone(PF::district));
}

// Checks the portraits in the management's rows in three ways: the face number, how it was drawn,
// and the pixels of portrait and button.
TEST_F(Placement, EachRowShowsItsRulersPortraitAndANewRulersFaceReplacesIt) {
    const FacedForces founded = FoundFacedForces();
    ASSERT_EQ(founded.cities.size(), 2u) << "two forces founded in two free cities";
    const std::vector<CCity*>& free = founded.cities;
    const CPerson& next = *founded.next;
    const int32_t id = GetNewForceId(Db(), 0);
    // The ruler list of force 0: its present ruler, then the waiting officer.
    lists.script = {{false, {1}}, {false, {CityRow(*free[0], id)}}};

    const auto showsFace = [](CNewForceManageDlg& d, int row, int32_t face) {
        return ShowsFace(d.RulerPortrait(row), d.RulerButton(row), face);
    };
    // The start values -2 and -1 match no real state, so a row that was not read cannot pass for
    // an empty one.
    struct Shown {
        int32_t face = -2;
        int drawn = -1;
        bool pixels = false;
    };
    std::array<Shown, kNewForceCount> before{};
    Shown after{};
    bool accepted = false;
    RunWithForces(
        [&](const Open& o, int step) {
            if (!o.forces) return false;
            switch (step) {
                case 0:
                    // All rows are read before the click, as the click changes the first of them.
                    for (int n = 0; n < kNewForceCount; ++n)
                        before[static_cast<std::size_t>(n)] = {o.forces->RulerFace(n), o.forces->RulerFaceDrawn(n),
                                                               showsFace(*o.forces, n, o.forces->RulerFace(n))};
                    Click(o.forces->RulerButton(0));
                    return true;
                case 1:
                    // The pixels are compared with the face of the new ruler, not with whatever
                    // face the row reports, so an old picture under a new number would be found.
                    after = {o.forces->RulerFace(0), o.forces->RulerFaceDrawn(0), showsFace(*o.forces, 0, kNextFace)};
                    accepted = true;
                    Click(*o.forces->StandardButton(CStartupBaseDialog::kFirst));
                    return true;
                default: return false;
            }
        },
        [&] {
            ManageNewForces(Db());
            return 0;
        });
    EXPECT_TRUE(accepted);
    struct Case {
        int row;
        int32_t face;
        int drawn;  // 1 the picture, 2 the unknown face, 0 nothing
        bool pixels;
    };
    for (const Case& c : {Case{0, kFirstFace, 1, true}, Case{1, kNoPicture, 2, true}, Case{2, -1, 0, false},
                          Case{3, -1, 0, false}}) {
        SCOPED_TRACE(c.row);
        const Shown& s = before[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(s.face, c.face);
        EXPECT_EQ(s.drawn, c.drawn);
        EXPECT_EQ(s.pixels, c.pixels);
    }
    EXPECT_EQ(ForceById(id)->Get(ForceField::ruler), next.GetId());
    EXPECT_EQ(after.face, kNextFace);
    EXPECT_EQ(after.drawn, 1);
    EXPECT_TRUE(after.pixels) << "the new ruler's face replaces the old one's";
}

// Checks the ruler plates in the placement dialog before and after a visit to the management, in
// which one force goes and another comes. The force that is not touched must look the same both
// times.
TEST_F(Placement, ThePlacementShowsTheNewRulersAndFollowsFoundingAndDissolving) {
    const FacedForces founded = FoundFacedForces();
    ASSERT_EQ(founded.cities.size(), 2u) << "two forces founded in two free cities";
    const std::vector<CCity*>& free = founded.cities;
    const CPerson& next = *founded.next;
    struct Shown {
        int32_t face = -2;
        int drawn = -1;
        bool pixels = false;
        std::string caption;
    };
    using Plates = std::array<Shown, CNewBushouManageDlg::kRulers>;
    // Reads all plates in one go and copies their values, as the dialog is gone by the time they
    // are checked.
    const auto plates = [](CNewBushouManageDlg& d) {
        Plates out{};
        for (int n = 0; n < CNewBushouManageDlg::kRulers; ++n)
            out[static_cast<std::size_t>(n)] = {d.RulerFace(n), d.RulerFaceDrawn(n),
                                                ShowsFace(d.RulerPortrait(n), d.RulerPlate(n), d.RulerFace(n)),
                                                d.RulerPlate(n).Caption()};
        return out;
    };
    // Shown, then in the management force 0 is dissolved and force 2 founded by the officer
    // who was waiting; back in the placement the plates follow.
    Plates before{}, after{};
    // The start map paints the new forces' cities in their colours as well.
    SetNewForceColour(Db(), 1, 47);
    bool mapShown = false;
    uint32_t newForceCity = 0;
    const int32_t r = RunWithForces([&](const Open& o, int step) {
        switch (step) {
            case 0:
                if (!o.placement) return false;
                before = plates(*o.placement);
                mapShown = o.placement->MapShown();
                // The city of force 1, which was given colour 47 just before; the value is
                // compared after the run with the one the map uses for that colour.
                if (mapShown) newForceCity = o.placement->Map().CityMultiplier(free[1]->GetId());
                Click(o.placement->Button(1));
                return true;
            case 1:
                if (!o.forces) return false;
                Click(o.forces->DissolveButton(0));
                return true;
            case 2:
                // Waits until the click on the dissolve button has taken effect. Only then is the
                // first city free, and its row can be worked out for the script.
                if (!o.forces || IsNewForceInUse(Db(), 0)) return false;
                // The waiting officers in id order (the dissolved force's ruler again among them),
                // then the cities without force.
                lists.script = {{false, {1}}, {false, {CityRow(*free[0])}}};
                // Officers 1000 and 1001 are waiting now, so row 1 picks 1001 as the ruler of
                // force 2.
                Click(o.forces->RulerButton(2));
                return true;
            case 3:
                // Accepting waits for the new force, so that the placement is not looked at before
                // it exists.
                if (!o.forces || !IsNewForceInUse(Db(), 2)) return false;
                Click(*o.forces->StandardButton(CStartupBaseDialog::kFirst));
                return true;
            case 4:
                if (!o.placement) return false;
                after = plates(*o.placement);
                Click(*o.placement->StandardButton(CStartupBaseDialog::kFirst));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(mapShown);
    EXPECT_EQ(newForceCity, StartMapCityMultiplier(47));
    EXPECT_NE(newForceCity, StartMapCityMultiplier(-1)) << "a new force's city is not shown as one without force";
    ASSERT_NE(NewForceRuler(Db(), 2), nullptr);
    EXPECT_EQ(NewForceRuler(Db(), 2)->GetId(), next.GetId());
    const std::string dash = platform::Utf8ToSjis("－");
    struct Case {
        const char* when;
        const Plates* shown;
        int plate;
        int32_t face;
        int drawn;  // 1 the picture, 2 the unknown face, 0 nothing
    };
    const Case cases[] = {
        {"first shown", &before, 0, kFirstFace, 1}, {"first shown", &before, 1, kNoPicture, 2},
        {"first shown", &before, 2, -1, 0},         {"first shown", &before, 3, -1, 0},
        {"after the change", &after, 0, -1, 0},     {"after the change", &after, 1, kNoPicture, 2},
        {"after the change", &after, 2, kNextFace, 1}, {"after the change", &after, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + " " + std::to_string(c.plate));
        const Shown& s = (*c.shown)[static_cast<std::size_t>(c.plate)];
        EXPECT_EQ(s.face, c.face);
        EXPECT_EQ(s.drawn, c.drawn);
        // The pixels are expected to match even for the face without a picture, because the
        // comparison draws the unknown face for it.
        EXPECT_EQ(s.pixels, c.drawn != 0) << "the plate shows the ruler's face, or the unknown face";
        EXPECT_EQ(s.caption, c.drawn != 0 ? "" : dash) << "a force without ruler shows a dash";
    }
}

// Opens the colour choice for a force that already has colour 44, so that button 4 is the one that
// is off, and reads both looks of every button from its surfaces.
TEST_F(Placement, TheColourChoiceShowsEachColourAsASwatchAndATakenOneGrey) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusWaiting);
    const std::vector<CCity*> free = FreeCities(1);
    ASSERT_TRUE(SetUpNewForce(Db(), 0, a, *free[0]));
    SetNewForceColour(Db(), 0, 44);
    // The pixel in the middle of a colour button in its normal and its disabled look.
    struct Middle {
        uint32_t normal = 0, disabled = 0;
        bool enabled = false;
    };
    std::array<Middle, 10> seen{};
    bool shown = false;
    int wait = 0;
    FrameScript frames([&] {
        auto* d = dynamic_cast<CNewForceColorDlg*>(GetDisplayManager()->ModalView());
        // The count gives the dialog a few frames before it is read, and shown keeps the back
        // button from being pressed twice.
        if (!d || ++wait < 3 || shown) return;
        shown = true;
        for (int i = 0; i < 10; ++i) {
            CVexorStrButton& b = d->ColourButton(i);
            const CVexorSurface* normal = b.GetStateSurface(0);
            // State surface 4 is the disabled look, which is there to be read even for a button
            // that is enabled.
            const CVexorSurface* disabled = b.GetStateSurface(4);
            // A missing surface leaves the entry at 0, which fails the comparison below, as the
            // expected colour always has its top byte set.
            if (!normal || !disabled) continue;
            const VxPoint m{normal->width / 2, normal->height / 2};
            // The top byte is set to the same value on both sides, so that the comparison is about
            // the colour alone.
            seen[static_cast<std::size_t>(i)] = {*normal->PixelAt(m.x, m.y) | 0xFF000000u,
                                                 *disabled->PixelAt(m.x, m.y) | 0xFF000000u, b.IsEnabled()};
        }
        Click(d->BackButton());
    });
    ChooseNewForceColour(Db(), 0);
    ASSERT_TRUE(shown);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const Middle& m = seen[static_cast<std::size_t>(i)];
        // Button i shows colour 40 + i, so the force's own colour 44 belongs to button 4, the one
        // expected to be off.
        const uint32_t colour = GetForceColour(kFirstNewForceColour + i, kShadeMain) | 0xFF000000u;
        EXPECT_EQ(m.normal, colour) << "the colour fills the button's middle";
        EXPECT_EQ(m.enabled, i != 4);
        // Disabled, the swatch is grey: red, green and blue alike (the hatching's rim colour
        // or the colour's grey).
        const uint32_t r = (m.disabled >> 16) & 0xFF, g = (m.disabled >> 8) & 0xFF, b = m.disabled & 0xFF;
        // The rim colour has to be allowed by name, as its channels 2A, 20 and 18 differ and the
        // test for equal channels would refuse it.
        const bool grey = (r == g && g == b) || m.disabled == 0xFF2A2018u;
        EXPECT_TRUE(grey) << std::hex << m.disabled;
    }
    // The back button was used, so the force must still have the colour it came with.
    EXPECT_EQ(GetNewForce(Db(), 0)->Get(ForceField::colour), 44);
}

TEST_F(Placement, ARightClickBacksOutOfTheColourChoice) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusWaiting);
    const std::vector<CCity*> free = FreeCities(1);
    ASSERT_TRUE(SetUpNewForce(Db(), 0, a, *free[0]));
    SetNewForceColour(Db(), 0, 41);
    bool shown = false;
    int wait = 0;
    FrameScript frames([&] {
        auto* d = dynamic_cast<CNewForceColorDlg*>(GetDisplayManager()->ModalView());
        if (!d || ++wait < 3) return;
        shown = true;
        // Keeps further clicks away: the count has to climb back to 3, so the next 1002 calls
        // return early while the dialog closes.
        wait = -1000;
        const VxRect r = d->ColourButton(0).GetAbsoluteRect();
        // The right click lands on button 0, where a left click would choose colour 40. The force
        // still having 41 afterwards shows that it backed out and did not choose.
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2, 0, platform::MouseButton::Right);
    });
    ChooseNewForceColour(Db(), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(GetNewForce(Db(), 0)->Get(ForceField::colour), 41);
}

}  // namespace
