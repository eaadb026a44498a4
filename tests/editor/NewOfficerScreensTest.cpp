// The new-officer edit dialog and its officer edit page, driven through the input queue: the
// names typed into the record, the automatic setting, the accept button's text rules with
// their hover texts, the choices run from the page's buttons, the tabs and arrow keys, the
// cancel question, and the menu's actions with the new-officer file they write.
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "editor/ExchangeFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/screens/officers/NewBushouEditDlg.h"
#include "editor/screens/officers/NewOfficerMenu.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "graphics/display/DisplayManager.h"
#include "platform/TextCodec.h"
#include "tests/editor/UserMenuFixture.h"
#include "tests/strategy/screen/FrameScript.h"
#include "ui/ListSelection.h"

namespace PF = PersonField;
using namespace person_page;
using usermenu_test::MessageFor;

namespace {

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

class NewOfficerScreens : public usermenu_test::UserMenuFixture<1280, 720> {
protected:
    CScriptedListSelectionService lists;
    IListSelectionService* previousLists = nullptr;

    NewOfficerScreens() {
        previousLists = SetListSelectionService(&lists);
        messages.defaultAnswer = 1;
        // A name table: one family name and one given name for each sex.
        CMakeNameElement& names = Db().GetMakeNameElement();
        for (uint32_t i = 0; i < 400; ++i)
            if (CMakeName* n = names.GetMakeName(i)) std::memset(n->Record() + 4, 0, 40);
        AddName(0, "青", "ｱｵ", kNamePartFamily | kNamePartMale | kNamePartFemale);
        AddName(1, "風", "ｶｾﾞ", kNamePartGiven | kNamePartMale);
        AddName(2, "雪", "ﾕｷ", kNamePartGiven | kNamePartFemale);
    }
    ~NewOfficerScreens() override {
        SetListSelectionService(previousLists);
        GetPersonEditManager().SetCurrentId(-1);
    }
    static void AddName(uint32_t i, const char* name, const char* reading, int32_t flags) {
        CMakeName* n = Db().GetMakeNameElement().GetMakeName(i);
        n->SetText(MakeNameField::namePart, Sjis(name));
        n->SetText(MakeNameField::namePartReading, Sjis(reading));
        n->Set(MakeNameField::nameFlags, flags);
    }
    // A fresh new officer in slot 0 made current, as the create action leaves him.
    CPerson& FreshOfficer(int32_t id = 1000) {
        ResetNewOfficer(Db(), id);
        GetPersonEditManager().SetCurrentId(id);
        return Person(id);
    }
    static void Name(CPerson& p, const char* family, const char* given, const char* reading) {
        p.SetText(PF::familyName, Sjis(family));
        p.SetText(PF::givenName, Sjis(given));
        p.SetText(PF::nameReading, Sjis(reading));
    }
    void Click(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    }
    void Type(const char* utf8) {
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        InjectIn(0, e);
    }
    static CNewBushouEditDlg* OpenDialog() {
        return dynamic_cast<CNewBushouEditDlg*>(GetDisplayManager()->ModalView());
    }
    // Runs the dialog with `script` called on every frame while it is the modal view; the
    // script's step counter moves on by itself (return true to go on to the next step).
    int32_t RunDialog(std::function<bool(CNewBushouEditDlg&, int)> script) {
        int step = 0;
        int wait = 0;
        FrameScript frames([&] {
            CNewBushouEditDlg* d = OpenDialog();
            if (!d || d->PersonPage().Sliding() || ++wait < 3) return;
            wait = 0;
            if (script(*d, step)) ++step;
        });
        return RunNewBushouEditDialog(Db(), nullptr);
    }
    std::string MakeDataPath() const { return Folder(kPathEdit) + "/" + kMakeDataFileName; }
};

TEST_F(NewOfficerScreens, NamesTypedAndTheAutomaticSettingReachTheRecordAndAreAccepted) {
    CPerson& p = FreshOfficer();
    std::string narrationBefore;
    bool enabledBefore = true, enabledAfter = false;
    const int32_t r = RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        CVexorNarButton* accept = d.StandardButton(CStartupBaseDialog::kFirst);
        switch (step) {
            case 0:
                enabledBefore = accept->IsEnabled();
                narrationBefore = accept->Narration(false);
                Click(page.Button(kAutoSet));
                return true;
            case 1:
                // The drawn name stands; the surname is typed over.
                Click(page.NameField(0));
                return true;
            case 2:
                for (int i = 0; i < 4; ++i) KeyIn(0, platform::vk::Back);
                Type("紺");
                return true;
            case 3:
                Click(page.NameField(1));
                return true;
            case 4:
                enabledAfter = accept->IsEnabled();
                Click(*accept);
                return true;
            default: return false;
        }
    });
    EXPECT_FALSE(enabledBefore);
    EXPECT_EQ(narrationBefore, MessageFor(kNamesMissingMessage));
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(p.GetText(PF::familyName), Sjis("紺"));
    EXPECT_EQ(p.GetText(PF::givenName), Sjis("風"));
    EXPECT_EQ(p.GetText(PF::nameReading), Sjis("ｱｵｶｾﾞ"));
    EXPECT_GE(p.Get(PF::face), 1200);
    EXPECT_LE(p.Get(PF::face), 1249);
}

TEST_F(NewOfficerScreens, TheAcceptRulesAndTheirHoverTexts) {
    struct Case {
        const char *family, *given, *reading, *courtesy, *courtesyReading, *biography;
        int32_t problem;
    } cases[] = {
        {"紺", "風", "ｺﾝｶｾﾞ", "", "", "", 0},
        {"紺", "風", "ｺﾝｶｾﾞ", "子遠", "ｼｴﾝ", "若くして", 0},
        {"紺", "", "ｺﾝ", "", "", "", kNamesMissingMessage},
        {"紺", "風", "コンカゼ", "", "", "", kNameCharactersMessage},
        {"紺", "A", "ｺﾝ", "", "", "", kNameCharactersMessage},
        {"紺", "　", "ｺﾝ", "", "", "", kNameCharactersMessage},
        {"紺", "風", "ｺﾝｶｾﾞ", "", "シ", "", kNameCharactersMessage},
        {"紺", "風", "ｺﾝｶｾﾞ", "", "", "若く　して", kBiographyBlankMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        CPerson& p = FreshOfficer();
        Name(p, c.family, c.given, c.reading);
        p.SetText(PF::courtesyName, Sjis(c.courtesy));
        p.SetText(PF::courtesyNameReading, Sjis(c.courtesyReading));
        MadeRecordOf(Db(), 1000)->GetBiography()->SetText(PersonBiographyField::text, Sjis(c.biography));
        EXPECT_EQ(NewOfficerNameProblem(Db(), 1000), c.problem);
        bool enabled = false;
        std::string narration;
        RunDialog([&](CNewBushouEditDlg& d, int step) {
            CVexorNarButton* accept = d.StandardButton(CStartupBaseDialog::kFirst);
            if (step == 0) {
                enabled = accept->IsEnabled();
                narration = accept->Narration(false);
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
            }
            return true;
        });
        EXPECT_EQ(enabled, c.problem == 0);
        if (c.problem != 0) {
            EXPECT_EQ(narration, MessageFor(c.problem));
        }
    }
}

TEST_F(NewOfficerScreens, CancellingAsksAndOnlyYesEndsTheDialog) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    int questions = 0;
    const int32_t r = RunDialog([&](CNewBushouEditDlg& d, int step) {
        if (step == 0) {
            messages.answers = {0};
            Click(*d.StandardButton(CStartupBaseDialog::kSecond));
            return true;
        }
        if (step == 1) {
            questions = static_cast<int>(messages.entries.size());
            messages.answers = {1};
            Click(*d.StandardButton(CStartupBaseDialog::kSecond));
            return true;
        }
        return false;
    });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kLeaveEditQuestion));
}

TEST_F(NewOfficerScreens, TabsAndArrowKeysTurnThePagesOneAtATime) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    std::vector<int> pages;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        pages.push_back(page.Page());
        switch (step) {
            case 0: Click(page.Tab(2)); return true;
            case 1: KeyIn(0, platform::vk::Left); return true;
            case 2: KeyIn(0, platform::vk::Left); return true;
            case 3: KeyIn(0, platform::vk::Left); return true;
            case 4: KeyIn(0, platform::vk::Right); return true;
            case 5:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(pages, (std::vector<int>{0, 2, 1, 0, 0, 1}));
}

TEST_F(NewOfficerScreens, TheTiesButtonsFollowTheCandidatesAndTheTiesSet) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    p.Set(PF::birthYear, 200);
    p.Set(PF::deathYear, 260);
    // No officer of the world fits as father: every scenario officer is made too young.
    for (uint32_t id = 0; id < 900; ++id)
        if (CPerson* o = Db().GetPersonElement().GetPerson(id); o && o->IsValid()) o->Set(PF::birthYear, 199);
    bool fatherEnabled = true, fatherCancelEnabled = true, fatherCancelAfter = false;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        switch (step) {
            case 0:
                fatherEnabled = page.Button(kFather).IsEnabled();
                fatherCancelEnabled = page.Button(kFatherCancel).IsEnabled();
                p.Set(PF::father, 5);
                Click(page.Tab(1));
                return true;
            case 1:
                fatherCancelAfter = page.Button(kFatherCancel).IsEnabled();
                Click(page.Button(kFatherCancel));
                return true;
            case 2:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    EXPECT_FALSE(fatherEnabled);
    EXPECT_FALSE(fatherCancelEnabled);
    EXPECT_TRUE(fatherCancelAfter);
    EXPECT_TRUE(p.IsNone(PF::father));
    EXPECT_EQ(p.Get(PF::bloodline), 1000);
}

TEST_F(NewOfficerScreens, TheChoicesWriteWhatIsChosen) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // Battle skills: only 10-19 are offered; the first two rows are chosen.
    lists.script.push_back({false, {0, 1}});
    // Secret plans: two rows.
    lists.script.push_back({false, {2, 4}});
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        switch (step) {
            case 0: Click(page.Button(kBattleSkills)); return true;
            case 1: Click(page.Tab(1)); return true;
            case 2: Click(page.Button(kSecretPlans)); return true;
            case 3:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].code, 91);
    EXPECT_EQ(lists.seen[0].selectionLimit, 5);
    for (const void* r : lists.seen[0].records) EXPECT_TRUE(static_cast<const CSkill*>(r)->IsBattleSkill());
    const int32_t first = static_cast<const CSkill*>(lists.seen[0].records[0])->Get(SkillField::id);
    const int32_t second = static_cast<const CSkill*>(lists.seen[0].records[1])->Get(SkillField::id);
    EXPECT_EQ(p.GetSkill(first), 1);
    EXPECT_EQ(p.GetSkill(second), 1);
    EXPECT_EQ(lists.seen[1].code, 58);
    EXPECT_EQ(lists.seen[1].topScreenCode, 46);
    const int32_t planA = static_cast<const CHisaku*>(lists.seen[1].records[2])->Get(HisakuField::id);
    const int32_t planB = static_cast<const CHisaku*>(lists.seen[1].records[4])->Get(HisakuField::id);
    EXPECT_EQ(p.Get(PF::hisaku, 0), planA);
    EXPECT_EQ(p.Get(PF::hisaku, 1), planB);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(p.IsNone(PF::hisaku, i)) << i;
}

TEST_F(NewOfficerScreens, ATroopTypeWithoutTheTacticAsksAndOnYesTakesTacticZero) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // Tactic 7 works for troop type 0 only.
    CTactics* t = Db().GetTacticsElement().GetTactics(7);
    ASSERT_NE(t, nullptr);
    p.Set(PF::troopType, 0);
    p.Set(PF::tactic, 7);
    const int32_t lineage0 = Db().GetHeikaElement().GetHeika(0)->Get(HeikaField::lineage);
    for (int l = 0; l < 3; ++l) WriteField(t->Record(), TacticsField::lineageValues, l == lineage0 ? 5 : 0, l);
    // The row of troop type 1 (the list offers 0, 1, 2, ...), in the lineage that has no value.
    int row = -1;
    int index = 0;
    for (int32_t type : {0, 1, 2, 12, 13, 14, 15, 16, 17}) {
        const CHeika* h = Db().GetHeikaElement().GetHeika(static_cast<uint32_t>(type));
        if (!h) continue;
        if (row < 0 && t->GetHeikaValue(type) == 0) row = index;
        ++index;
    }
    ASSERT_GE(row, 0);
    const uint32_t chosenType = [&] {
        int i = 0;
        for (int32_t type : {0, 1, 2, 12, 13, 14, 15, 16, 17})
            if (Db().GetHeikaElement().GetHeika(static_cast<uint32_t>(type)) && i++ == row) return static_cast<uint32_t>(type);
        return 0u;
    }();
    struct Case {
        int answer;
        int32_t troop, tactic;
    } cases[] = {{0, 0, 7}, {1, static_cast<int32_t>(chosenType), 0}};
    for (const Case& c : cases) {
        p.Set(PF::troopType, 0);
        p.Set(PF::tactic, 7);
        lists.script.push_back({false, {row}});
        messages.entries.clear();
        RunDialog([&](CNewBushouEditDlg& d, int step) {
            if (step == 0) {
                messages.answers = {c.answer};
                Click(d.PersonPage().Button(kTroopType));
                return true;
            }
            if (step == 1) {
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            }
            return false;
        });
        ASSERT_FALSE(lists.seen.empty());
        EXPECT_EQ(lists.seen.back().code, 52) << lists.seen.back().count << " " << row;
        EXPECT_EQ(p.Get(PF::troopType), c.troop) << c.answer;
        EXPECT_EQ(p.Get(PF::tactic), c.tactic) << c.answer;
        ASSERT_FALSE(messages.entries.empty());
        EXPECT_EQ(messages.entries[0].text, MessageFor(kTacticLostQuestion));
    }
}

// ---- the menu's actions ----

class NewOfficerActions : public NewOfficerScreens {
protected:
    // The file's record of an officer as a fresh read brings it back.
    std::string FileName(int32_t id) {
        for (int32_t k = 1000; k < 1300; ++k) {
            Person(k).SetText(PF::familyName, "");
            Person(k).SetText(PF::givenName, "");
        }
        EXPECT_EQ(ReadMakeData(Db(), false), 1);
        return std::string(Person(id).GetText(PF::familyName)) + std::string(Person(id).GetText(PF::givenName));
    }
    void MakeNamed(int32_t id, const char* family, const char* given, int32_t birth) {
        ResetNewOfficer(Db(), id);
        Person(id).SetText(PF::familyName, Sjis(family));
        Person(id).SetText(PF::givenName, Sjis(given));
        Person(id).Set(PF::birthYear, birth);
    }
};

TEST_F(NewOfficerActions, ACreatedOfficerIsWrittenWhenAcceptedAndGoneWhenCancelled) {
    struct Case {
        bool accept;
        bool inUse;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        ClearUserData();
        std::filesystem::remove(MakeDataPath());
        FrameScript frames([&] {
            CNewBushouEditDlg* d = OpenDialog();
            if (!d || d->PersonPage().Sliding()) return;
            static int wait = 0;
            if (++wait < 3) return;
            wait = 0;
            CPerson& p = Person(1000);
            if (p.GetText(PF::familyName).empty()) {
                Click(d->PersonPage().Button(kAutoSet));
                return;
            }
            if (c.accept) {
                Click(*d->StandardButton(CStartupBaseDialog::kFirst));
            } else {
                messages.answers = {1};
                Click(*d->StandardButton(CStartupBaseDialog::kSecond));
            }
        });
        CreateNewOfficer(nullptr);
        EXPECT_EQ(Person(1000).IsValid(), c.inUse);
        EXPECT_EQ(std::filesystem::exists(MakeDataPath()), c.accept);
        if (c.accept) {
            const int32_t compatibility = Person(1000).Get(PF::compatibility);
            EXPECT_EQ(FileName(1000), Sjis("青風"));
            EXPECT_EQ(Person(1000).Get(PF::compatibility), compatibility);
        }
    }
}

TEST_F(NewOfficerActions, DeletingAskedTwiceCutsTheChildsFatherAndWritesTheFile) {
    MakeNamed(1000, "青", "風", 160);
    MakeNamed(1001, "紺", "雪", 185);
    Person(1001).Set(PF::father, 1000);
    RederiveBloodline(Db(), Person(1001));
    Person(1000).Set(PF::bloodline, 1000);
    // The list offers both; the father is chosen; "no" shows the list again, "yes" deletes.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    messages.answers = {0, 1};
    DeleteNewOfficers(nullptr);
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kDeleteListCode);
    EXPECT_EQ(lists.seen[0].count, 2);
    EXPECT_EQ(messages.entries.size(), 2u);
    EXPECT_FALSE(Person(1000).IsValid());
    EXPECT_TRUE(Person(1001).IsNone(PF::father));
    EXPECT_EQ(Person(1001).Get(PF::bloodline), 1001);
    EXPECT_EQ(FileName(1001), Sjis("紺雪"));
    EXPECT_FALSE(Person(1000).IsValid());
}

TEST_F(NewOfficerActions, ExportCutsWhatAFileCannotCarryInTheFileOnly) {
    MakeNamed(1000, "青", "風", 180);
    MakeNamed(1001, "紺", "雪", 182);
    Person(1001).Set(PF::sex, 1);
    Person(1000).Set(PF::face, 950);
    Person(1001).Set(PF::face, 1210);
    // No ties and a plain portrait: no question.
    lists.script.push_back({false, {1}});
    ExportNewOfficers(nullptr);
    EXPECT_TRUE(messages.entries.size() == 1 && messages.entries[0].text == "m5227") << messages.entries.size();
    // A special portrait asks; the file gets the plain one while the officer keeps his.
    messages.entries.clear();
    lists.script.push_back({false, {0}});
    messages.answers = {1};
    ExportNewOfficers(nullptr);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kExportTiesQuestion));
    EXPECT_EQ(Person(1000).Get(PF::face), 950);
    CExchangePersonElement pool;
    ASSERT_TRUE(pool.Build());
    ASSERT_EQ(ScanExchangeFolder(pool, false), 2);
    std::set<int32_t> faces;
    for (int slot = 0; slot < 2; ++slot) faces.insert(ReadField(pool.GetRecord(slot), PF::face));
    EXPECT_EQ(faces, (std::set<int32_t>{1200, 1210}));
}

TEST_F(NewOfficerActions, AnImportOffersNoMoreThanTheFreeSlots) {
    MakeNamed(1000, "青", "風", 180);
    for (int k = 0; k < 10; ++k) ASSERT_EQ(WriteExchangePersonFile(Db(), 0, nullptr), 1);
    for (int32_t id = 1001; id < 1000 + kNewOfficerSlots - 3; ++id) MakeNamed(id, "紺", "雪", 180);
    ASSERT_EQ(NewOfficersInUse(Db()).size(), static_cast<std::size_t>(kNewOfficerSlots - 3));
    ASSERT_TRUE(GetPersonEditManager().BuildOfficerExchangePool());
    lists.script.push_back({false, {0, 1, 2}});
    ImportExchangeOfficers(nullptr);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, 10);
    EXPECT_EQ(lists.seen[0].selectionLimit, 3);
    EXPECT_EQ(NewOfficersInUse(Db()).size(), static_cast<std::size_t>(kNewOfficerSlots));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kImportDoneMessage));
    GetPersonEditManager().ReleaseOfficerExchangePool();
}

}  // namespace
