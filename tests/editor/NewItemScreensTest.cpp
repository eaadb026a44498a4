// The new-item screens through the headless input queue: creating an item in the edit dialog
// (typed name, reading and description, kind and effect page, picture page) and finding it in
// the new-item file and in a new game; the accept button's tests; cancelling; the delete,
// export and import commands with their lists and questions; the picture table; and the title's
// edit menu running the new-item menu.
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <vector>

#include "data/records/Military.h"
#include "editor/ItemFiles.h"
#include "editor/UserData.h"
#include "editor/screens/items/ItemEditManager.h"
#include "editor/screens/items/NewItemEditDialog.h"
#include "editor/screens/menus/NewItemMenuDialog.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "platform/TextCodec.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/TitleMenus.h"
#include "tests/editor/UserMenuFixture.h"
#include "tests/strategy/screen/FrameScript.h"
#include "ui/ListSelection.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using usermenu_test::MessageFor;

// The literals in this file are UTF-8 while the records hold Shift-JIS, so expected texts are
// converted before they are compared.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }
// Binary mode keeps the byte count equal to the file size. A file that cannot be opened gives an
// empty string, which the callers' size check then reports.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the list selection service with a scripted one, so a test decides in advance what each
// list returns and can look at what was offered. The destructor puts the old service back while
// the scripted one still exists, then drops the exchange pool and the current item, which are held
// by a shared manager and would otherwise reach the next test.
class NewItemScreensTest : public usermenu_test::UserMenuFixture<> {
protected:
    NewItemScreensTest() { previousLists = SetListSelectionService(&lists); }
    // Sets the edit dialog up as the new-item menu does, opens it and lets it settle.
    void OpenEdit(CNewItemEditDlg& dlg) {
        dlg.SetUp(ButtonMenuRecord(0x50000, 4096, kNewItemEditContextCode));
        dlg.Open();
        Step(3);
    }
    ~NewItemScreensTest() override {
        SetListSelectionService(previousLists);
        GetItemEditManager().ReleaseItemExchangePool();
        GetItemEditManager().SetCurrentItemId(-1);
    }

    // Gives nullptr when another view, such as a question, is on top. The scripts then simply wait
    // for a later frame.
    CNewItemEditDlg* OpenDialog() {
        CVexorDisplayManager* d = GetDisplayManager();
        return d ? dynamic_cast<CNewItemEditDlg*>(d->ModalView()) : nullptr;
    }
    // Queues the whole text as one character event, the way composed Japanese input arrives. Text
    // longer than the event's buffer is cut.
    void Type(const char* utf8) {
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        InjectIn(0, e);
    }
    // Only queues the click at the centre of the rectangle. The scripts use it because the
    // dialog's own loop is running and will fetch it.
    void Click(const VxRect& r) { ClickIn(0, r.x + r.w / 2, r.y + r.h / 2); }
    // A radio option's mark (option positions as the page places them).
    static VxRect RadioOption(CRadioButtonView& radio, int index) {
        const VxRect r = radio.Mark(index).Rect();
        return r;
    }
    // Runs `steps` one per frame while the edit dialog is open (each step waits until it
    // returns true), then lets the dialog run out.
    using DialogStep = std::function<bool(CNewItemEditDlg&)>;
    // Called once per frame. After a step succeeds waitFrames is 2: the next two calls count it
    // down and return, and the third runs the next step. A step that returns false stays in front
    // and is tried again on the following frame. The vector is held by reference and emptied as it
    // goes, so it must outlive the script, and an empty vector afterwards proves that all steps
    // ran.
    FrameScript Script(std::vector<DialogStep>& steps) {
        return FrameScript([this, &steps] {
            CNewItemEditDlg* dlg = OpenDialog();
            if (!dlg || steps.empty() || waitFrames-- > 0) return;
            if (steps.front()(*dlg)) {
                steps.erase(steps.begin());
                waitFrames = 2;
            }
        });
    }

    CScriptedListSelectionService lists;
    IListSelectionService* previousLists = nullptr;
    int waitFrames = 0;
};

TEST_F(NewItemScreensTest, APlayerCreatesAnItemNamesItSetsKindEffectAndPictureAndFindsItInANewGame) {
    // The name and the reading are each clicked before typing, since text goes to the field that
    // has the focus. The reading is typed in hiragana.
    std::vector<DialogStep> steps{
        [&](CNewItemEditDlg& d) { Click(d.ItemPage().Entry(0).GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg&) { Type("宝剣"); return true; },
        [&](CNewItemEditDlg& d) { Click(d.ItemPage().Entry(1).GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg&) { Type("ほうけん"); return true; },
        // The kind and effect page: kind 3, effect 寿命延長 (entry 5), then 決定.
        [&](CNewItemEditDlg& d) { Click(d.ItemPage().Button(1).GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg& d) { EXPECT_EQ(d.EditMode(), 2); Click(RadioOption(d.KindPage().KindRadio(), 3)); return true; },
        [&](CNewItemEditDlg& d) { Click(RadioOption(d.KindPage().EffectRadio(), 5)); return true; },
        [&](CNewItemEditDlg& d) { Click(d.KindPage().DecideButton().GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg& d) { EXPECT_EQ(d.EditMode(), 0) << "back on the item page"; return true; },
        [&](CNewItemEditDlg& d) {
            // Accepting needs an enabled button; if it is disabled, its narration names the test
            // that failed and is printed with the failure.
            CVexorNarButton* accept = d.StandardButton(CStartupBaseDialog::kFirst);
            EXPECT_TRUE(accept->IsEnabled()) << accept->Narration(false);
            Click(accept->GetAbsoluteRect());
            return true;
        },
    };
    FrameScript script = Script(steps);
    // This call returns only when the dialog has closed, so the script has to exist before it and
    // does all the work during it.
    CreateNewItem(nullptr);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
    CItem& item = Item(250);
    EXPECT_EQ(item.GetText(ItemField::name), Sjis("宝剣"));
    // The hiragana that was typed is stored as half-width katakana.
    EXPECT_EQ(item.GetText(ItemField::reading), Sjis("ﾎｳｹﾝ"));
    EXPECT_EQ(item.Get(ItemField::itemKind), 3);
    // The radio position is not the stored number: entry 5 on the page is effect kind 6.
    EXPECT_EQ(item.Get(ItemField::effectKind), 6);
    EXPECT_EQ(item.Get(ItemField::effectValue), 15) << "an amount-carrying effect after a retreat effect starts at 15";
    // The file holds it; a new game with the created items brings it in.
    const std::string file = ReadWholeFile(Folder(kPathEdit) + "/" + kMakeItemDataFileName);
    ASSERT_EQ(file.size(), kMakeItemDataFileBytes);
    // Wiping the tables first makes sure that the item found after the new game was read from the
    // file.
    ClearUserData();
    EXPECT_FALSE(Item(250).IsValid());
    UserDataOptions options;
    options.enabled = true;
    options.newItems = 0;
    PrepareUserDataForNewGame(Db(), options);
    EXPECT_EQ(Item(250).GetText(ItemField::name), Sjis("宝剣"));
    EXPECT_EQ(Item(250).Get(ItemField::itemKind), 3);
}

TEST_F(NewItemScreensTest, CancellingTheNewItemAsksAndLeavesTheTablesAsTheyWere) {
    MakeItems(2);
    // A copy of the whole item block, so that a change to any item, not just the new one, is
    // noticed.
    const std::vector<uint8_t> before(Db().GetItemElement().Block().begin(), Db().GetItemElement().Block().end());
    messages.answers = {0, 1};  // "no" first: the dialog stays
    std::vector<DialogStep> steps{
        [&](CNewItemEditDlg& d) { Click(d.ItemPage().Entry(0).GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg&) { Type("宝剣"); return true; },
        [&](CNewItemEditDlg& d) { Click(d.StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg& d) { EXPECT_TRUE(d.IsOpen()); Click(d.StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()); return true; },
    };
    // The first cancel is answered 0 and must leave the dialog open for the fourth step; the
    // second is answered 1 and ends it. That makes two questions in all. The name was already
    // typed by then, so equal blocks mean that the edit was undone.
    FrameScript script = Script(steps);
    CreateNewItem(nullptr);
    EXPECT_TRUE(steps.empty());
    const std::vector<uint8_t> after(Db().GetItemElement().Block().begin(), Db().GetItemElement().Block().end());
    EXPECT_EQ(after, before);
    int questions = 0;
    for (const auto& e : messages.entries)
        if (e.text == MessageFor(kItemCancelQuestion)) ++questions;
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(std::filesystem::exists(Folder(kPathEdit) + "/" + kMakeItemDataFileName)) << "nothing written";
}

TEST_F(NewItemScreensTest, TheAcceptButtonNamesTheLastFailingTest) {
    struct Case {
        const char* name;
        const char* reading;
        const char* description;
        int32_t message;  // 0: accepted
    };
    // The last row breaks both the name rule and the description rule, and the description's
    // message is the one shown: a later test replaces the message of an earlier one. Readings must
    // be half-width, so "ホウケン" is refused while "ﾎﾞｳｹﾟﾝ" with its sound marks passes.
    const Case cases[] = {
        {"宝剣", "ﾎｳｹﾝ", "", 0},
        {"", "ﾎｳｹﾝ", "", kItemNameMissingMessage},
        {"宝A", "ﾎｳｹﾝ", "", kItemNameCharactersMessage},
        {"宝　剣", "ﾎｳｹﾝ", "", kItemNameCharactersMessage},
        {"宝剣", "ホウケン", "", kItemNameCharactersMessage},
        {"宝剣", "ﾎﾞｳｹﾟﾝ", "", 0},
        {"宝剣", "ﾎｳｹﾝ", "古い　剣", kItemDescriptionBlankMessage},
        {"A", "", "古い　剣", kItemDescriptionBlankMessage},
    };
    MakeItems(1);
    // The dialog is opened directly here and not through the menu command, so the item it edits
    // has to be chosen by hand first.
    GetItemEditManager().SetCurrentItemId(250);
    CNewItemEditDlg dlg;
    OpenEdit(dlg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item(250).SetText(ItemField::name, Sjis(c.name));
        Item(250).SetText(ItemField::reading, Sjis(c.reading));
        CItemBiography* bio = Db().GetItemBiographyElement().GetItemBiography(0);
        // The text starts at byte 4 of the record. The area is zeroed first because the copy below
        // writes no terminator, and a shorter description would otherwise keep the tail of the one
        // before.
        std::memset(bio->Record() + 4, 0, kItemDescriptionBytes);
        const std::string d = Sjis(c.description);
        std::memcpy(bio->Record() + 4, d.data(), d.size());
        // A click on the page recomputes the button.
        ClickAt({dlg.ItemPage().GetAbsoluteRect().x + 2, dlg.ItemPage().GetAbsoluteRect().y + 400});
        CVexorNarButton* accept = dlg.StandardButton(CStartupBaseDialog::kFirst);
        EXPECT_EQ(accept->IsEnabled(), c.message == 0);
        // An enabled button has no narration, so the accepted rows expect an empty text.
        EXPECT_EQ(std::string(accept->Narration(false)), c.message == 0 ? "" : MessageFor(c.message));
    }
    dlg.Close();
}

TEST_F(NewItemScreensTest, TheKindPageKeepsOrResetsTheAmountByTheEffectAndBackChangesNothing) {
    MakeItems(1);
    // Distinct starting values, amount 7 and value 40, make it visible later whether the page
    // wrote anything to the item.
    Item(250).SetEffectKind(0);
    Item(250).SetEffectValue(7);
    Item(250).Set(ItemField::value, 40);
    GetItemEditManager().SetCurrentItemId(250);
    CNewItemEditDlg dlg;
    OpenEdit(dlg);
    ClickAt(Centre(dlg.ItemPage().Button(1).GetAbsoluteRect()));
    ASSERT_EQ(dlg.EditMode(), 2);
    CItemKindEffectEditView& page = dlg.KindPage();
    // The page works on its own copy of kind, effect and amount, and the item is written only by
    // the decide button. That is why the record can be compared with its old values after going
    // back.
    EXPECT_EQ(page.Amount(), 7);
    ClickAt(Centre(RadioOption(page.EffectRadio(), 5)));  // 寿命延長
    EXPECT_EQ(page.Effect(), 6);
    EXPECT_EQ(page.Amount(), 7) << "both carry an amount";
    ClickAt(Centre(RadioOption(page.EffectRadio(), 4)));  // 退却確実
    // This effect has no amount of its own, so the 7 is given up for the default 15 and the input
    // is locked. Moving on to an effect with an amount unlocks it again but does not bring the 7
    // back.
    EXPECT_EQ(page.Amount(), 15);
    EXPECT_FALSE(page.AmountInput().IsEnabled());
    ClickAt(Centre(RadioOption(page.EffectRadio(), 1)));  // 武力上昇
    EXPECT_EQ(page.Amount(), 15);
    EXPECT_TRUE(page.AmountInput().IsEnabled());
    ClickAt(Centre(page.BackButton().GetAbsoluteRect()));
    EXPECT_EQ(dlg.EditMode(), 0);
    // A right click on the page goes back the same way.
    ClickAt(Centre(dlg.ItemPage().Button(1).GetAbsoluteRect()));
    ASSERT_EQ(dlg.EditMode(), 2);
    ClickAt(Centre(page.GetAbsoluteRect()), platform::MouseButton::Right);
    EXPECT_EQ(dlg.EditMode(), 0);
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(Item(250).Get(ItemField::effectKind), 0);
    EXPECT_EQ(Item(250).Get(ItemField::effectValue), 7);
    EXPECT_EQ(Item(250).Get(ItemField::value), 40);
    // An effect the page does not offer opens on none and stores none.
    Item(250).SetEffectKind(5);
    ClickAt(Centre(dlg.ItemPage().Button(1).GetAbsoluteRect()));
    // Entry 6 is the "none" choice. Opening the page leaves the stored effect 5 alone, but
    // deciding replaces it even though nothing was clicked.
    EXPECT_EQ(page.EffectRadio().Selected(), 6);
    ClickAt(Centre(page.DecideButton().GetAbsoluteRect()));
    EXPECT_EQ(Item(250).Get(ItemField::effectKind), FieldNoneValue(ItemField::effectKind)) << "none";
    dlg.Close();
}

TEST_F(NewItemScreensTest, TheValueTypedIntoTheKeypadMovesTheSliderAndDecideStoresIt) {
    MakeItems(1);
    Item(250).Set(ItemField::value, 10);
    GetItemEditManager().SetCurrentItemId(250);
    CNewItemEditDlg dlg;
    OpenEdit(dlg);
    ClickAt(Centre(dlg.ItemPage().Button(1).GetAbsoluteRect()));
    CItemKindEffectEditView& page = dlg.KindPage();
    const VxPoint at = Centre(page.ValueInput().GetAbsoluteRect());
    // The click opens the keypad, and the keys follow at growing delays so that it is there to
    // receive them. The steps afterwards run the frames in which all this is handled.
    ClickIn(0, at.x, at.y);
    KeyIn(80, '4');
    KeyIn(120, '2');
    KeyIn(200, platform::vk::Return);
    Step(30);
    // The digits replace the old value 10 and are not added behind it. The slider must follow,
    // since both show the same number.
    EXPECT_EQ(page.Value(), 42);
    EXPECT_EQ(page.ValueSlider().Value(), 42u);
    EXPECT_EQ(Item(250).Get(ItemField::value), 10) << "only on decide";
    ClickAt(Centre(page.DecideButton().GetAbsoluteRect()));
    EXPECT_EQ(Item(250).Get(ItemField::value), 42);
    dlg.Close();
}

TEST_F(NewItemScreensTest, OwnerAndSkillComeFromTheirListsAndTheirRemoveButtons) {
    MakeItems(1);
    GetItemEditManager().SetCurrentItemId(250);
    CNewItemEditDlg dlg;
    OpenEdit(dlg);
    CItemEditView& page = dlg.ItemPage();
    // The new item has neither owner nor skill, so both remove buttons start disabled, and the
    // owner's says why.
    EXPECT_FALSE(page.Button(3).IsEnabled());
    EXPECT_EQ(std::string(page.Button(3).Narration(false)), MessageFor(kNoOwnerMessage));
    EXPECT_FALSE(page.Button(5).IsEnabled());
    // No officer 900-999 or 1300 and above is offered.
    for (const ListItem& o : page.OwnerCandidates()) {
        // The list row holds an untyped record pointer. The cast is right only because this list
        // is made of officers.
        const int32_t id = static_cast<const CPerson*>(o.record)->GetId();
        EXPECT_TRUE(id <= 899 || (id >= 1000 && id <= 1299)) << id;
    }
    // A scripted answer is a cancel flag followed by the chosen rows, counted from 0, so this one
    // picks the third officer.
    lists.script.push_back({false, {2}});
    ClickAt(Centre(page.Button(2).GetAbsoluteRect()));
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(lists.seen.empty());
    EXPECT_EQ(lists.seen.back().code, kOwnerListKind);
    const int32_t third = static_cast<const CPerson*>(page.OwnerCandidates()[2].record)->GetId();
    EXPECT_EQ(Item(250).GetOwnerId(), third);
    EXPECT_TRUE(page.Button(3).IsEnabled());
    lists.script.push_back({false, {4}});
    ClickAt(Centre(page.Button(4).GetAbsoluteRect()));
    EXPECT_EQ(lists.seen.back().code, kSkillListKind);
    EXPECT_EQ(Item(250).Get(ItemField::grantedSkill), 4);
    ClickAt(Centre(page.Button(5).GetAbsoluteRect()));
    // Removing stores the field's own "none" value, which is not simply 0, since 0 could be a real
    // skill or officer id.
    EXPECT_EQ(Item(250).Get(ItemField::grantedSkill), FieldNoneValue(ItemField::grantedSkill)) << "none";
    ClickAt(Centre(page.Button(3).GetAbsoluteRect()));
    EXPECT_EQ(Item(250).GetOwnerId(), FieldNoneValue(ItemField::ownerPersonId));
    dlg.Close();
}

TEST_F(NewItemScreensTest, ChangingAnItemThenCancellingPutsItBack) {
    MakeItems(3);
    // Row 1 of the list is item 251, and the single answer 1 agrees to the cancel question.
    lists.script = {{false, {1}}};
    messages.answers = {1};
    std::vector<DialogStep> steps{
        [&](CNewItemEditDlg& d) {
            EXPECT_EQ(GetCurrentItemId(), 251) << "the item chosen in the list";
            Click(d.ItemPage().Entry(0).GetAbsoluteRect());
            return true;
        },
        [&](CNewItemEditDlg&) { Type("宝"); return true; },
        [&](CNewItemEditDlg& d) {
            EXPECT_NE(Item(251).GetText(ItemField::name), "Blade1") << "the field edits the live item";
            Click(d.StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect());
            return true;
        },
    };
    FrameScript script = Script(steps);
    // The command returns 0 when the edit is cancelled, and it does not offer the list again: one
    // list was seen.
    EXPECT_EQ(EditNewItem(nullptr), 0);
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kNewItemListKind);
    EXPECT_EQ(lists.seen[0].topScreenCode, kChangeItemListCode);
    EXPECT_EQ(lists.seen[0].count, 3);
    // Typing changed the item itself and not a copy, so the old name can be back only because
    // cancelling restored it.
    EXPECT_EQ(Item(251).GetText(ItemField::name), "Blade1");
}

TEST_F(NewItemScreensTest, AnExportAnsweredNoGoesBackToTheList) {
    MakeItems(1);
    Item(250).SetOwnerIdRaw(1005);
    // The first answer picks the item and the second cancels. Without the cancel the command would
    // go on asking, because a "no" leads back to the list.
    lists.script = {{false, {0}}, {true, {}}};
    messages.answers = {0};
    ExportNewItems(nullptr);
    EXPECT_EQ(lists.seen.size(), 2u) << "the list again after no, then cancelled";
    EXPECT_EQ(lists.seen[0].topScreenCode, kExportItemsListCode);
    // is_empty throws if the folder is missing, so this also relies on the folder being there.
    EXPECT_TRUE(std::filesystem::is_empty(Folder(kPathExchangeItem))) << "nothing exported";
    EXPECT_EQ(Item(250).GetOwnerId(), 1005);
}

TEST_F(NewItemScreensTest, DeletingAsksAgainOnNoThenBlanksTheItemsAndTheirLinks) {
    MakeItems(3);
    CMakeItem* w2 = Db().GetMakeItemElement().GetMakeItem(2);
    // Slot 2 links to the item about to be deleted. A link left behind would point at an empty
    // item, so deleting has to clear it in the other slots too.
    w2->Set(MakeSlotField::link, 251);
    // The second selection keeps the first one's checks.
    lists.script = {{false, {1}}, {false, {}}};
    // The "no" brings the list back with item 251 still checked; the second scripted answer adds
    // no rows, and the "yes" then deletes that one item.
    messages.answers = {0, 1};
    DeleteNewItems(nullptr);
    EXPECT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].selectionMode, kSeveralChoices);
    EXPECT_EQ(lists.seen[0].decideNarration, kNothingCheckedMessage);
    EXPECT_FALSE(Item(251).IsValid());
    EXPECT_TRUE(Item(250).IsValid());
    EXPECT_TRUE(Item(252).IsValid());
    EXPECT_EQ(w2->Get(MakeSlotField::link), FieldNoneValue(MakeSlotField::link));
    EXPECT_TRUE(std::filesystem::exists(Folder(kPathEdit) + "/" + kMakeItemDataFileName));
}

TEST_F(NewItemScreensTest, ExportingClearsTheUsersOwnOwnerOrABadPictureInTheFileOnly) {
    MakeItems(2);
    Item(250).SetOwnerIdRaw(1005);
    Item(251).SetOwnerIdRaw(1005);
    // Item 250 has only the user's own officer as owner, while item 251 has the same owner and
    // also a picture past the last one. The two files therefore show which of the two corrections
    // is made when both could apply.
    SetItemPicture(Item(251), 230);
    lists.script = {{false, {0, 1}}};
    messages.answers = {1};
    ExportNewItems(nullptr);
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries[0].text, MessageFor(kExportChangesQuestion));
    EXPECT_EQ(messages.entries.back().text, "exported 2");
    EXPECT_EQ(Item(250).GetOwnerId(), 1005) << "the live items keep their owners";
    EXPECT_EQ(GetItemPicture(Item(251)), 230);
    // Read the two files back through the pool.
    CExchangeItemElement pool;
    ASSERT_TRUE(pool.Build());
    ASSERT_EQ(ScanItemExchangeFolder(pool, false), 2);
    for (int slot = 0; slot < 2; ++slot) {
        // The order in which the scan finds the files is not assumed, so the two items are told
        // apart by name.
        CItem seen;
        seen.SetRecord(pool.GetRecord(slot));
        if (seen.GetText(ItemField::name) == "Blade0") {
            EXPECT_EQ(seen.GetOwnerId(), FieldNoneValue(ItemField::ownerPersonId));
        } else {
            EXPECT_EQ(seen.GetOwnerId(), 1005) << "a bad picture keeps the owner";
            EXPECT_EQ(GetItemPicture(seen), 0);
        }
    }
}

TEST_F(NewItemScreensTest, ImportingOffersAtMostTheFreeSlotsSortedByReading) {
    MakeItemExchangeFiles(10);
    MakeItems(48);
    lists.script = {{false, {0, 1}}};
    EXPECT_EQ(ImportExchangeItems(nullptr), 2);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, 10);
    // With 48 of the 50 slots in use, all ten files are listed but only two may be checked. They
    // land in the two free slots, 298 and 299.
    EXPECT_EQ(lists.seen[0].selectionLimit, 2);
    EXPECT_TRUE(Item(298).IsValid());
    EXPECT_TRUE(Item(299).IsValid());
    EXPECT_EQ(messages.entries.back().text, "imported 2");
}

// The same with the sample face banks, which hold the item pictures.
class NewItemPictureTest : public NewItemScreensTest {
protected:
    // The picture resources are added before the image system starts and the face cache is
    // initialised. EXPECT is used because ASSERT cannot return from a constructor.
    NewItemPictureTest() {
        for (const auto& [id, bytes] : SampleFaceBanksOf(std::span<const int32_t>())) images.AddResource(id, bytes);
        EXPECT_TRUE(images.Start());
        EXPECT_TRUE(faces.Initialise());
        SetFrameBuffer(&faces);
    }
    // The global frame buffer is cleared before the member it points to is destroyed.
    ~NewItemPictureTest() override { SetFrameBuffer(nullptr); }
    CVexorFrameBuffer faces;
};

TEST_F(NewItemPictureTest, ThePicturePageShowsTheItemsPictureAndAClickOnAThumbnailTakesIt) {
    MakeItems(1);
    SetItemPicture(Item(250), 17);
    GetItemEditManager().SetCurrentItemId(250);
    CNewItemEditDlg dlg;
    OpenEdit(dlg);
    ClickAt(Centre(dlg.ItemPage().Button(0).GetAbsoluteRect()));  // "ＣＧ変更"
    ASSERT_EQ(dlg.EditMode(), 1);
    CItemStillEditView& page = dlg.StillPage();
    EXPECT_GT(page.Table().entries[0][0], -1) << "the banks hold item pictures";
    // The page opens where the item's picture is: the table gives group and entry, and the entry
    // divided by the pictures per page gives the page. Find returns entry -1 for an unknown
    // picture, hence the check before the division.
    const auto [g, e] = page.Table().Find(17);
    ASSERT_GE(e, 0);
    EXPECT_EQ(page.Group(), g);
    EXPECT_EQ(page.Page(), e / ItemPictureTable::kPerPage);
    EXPECT_EQ(page.Preview(), 17);
    // Resting on a thumbnail previews it; leaving shows the item's picture again.
    const int32_t other = page.ThumbnailPicture(0);
    ASSERT_GE(other, 0);
    MoveIn(0, Centre(page.Thumbnail(0).GetAbsoluteRect()).x, Centre(page.Thumbnail(0).GetAbsoluteRect()).y);
    Step(2);
    EXPECT_EQ(page.Preview(), other);
    MoveIn(0, page.GetAbsoluteRect().x + 2, page.GetAbsoluteRect().y + 2);
    Step(2);
    EXPECT_EQ(page.Preview(), 17);
    // Back from the picture page asks nothing and changes nothing.
    ClickAt(Centre(dlg.StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()));
    EXPECT_EQ(dlg.EditMode(), 0);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(GetItemPicture(Item(250)), 17);
    // Again, and a thumbnail click takes its picture and goes back.
    ClickAt(Centre(dlg.ItemPage().Button(0).GetAbsoluteRect()));
    ASSERT_EQ(dlg.EditMode(), 1);
    // Read before the click, because the click closes the page. Taking a picture needs no decide
    // button; the item changes at once.
    const int32_t chosen = page.ThumbnailPicture(2);
    ClickAt(Centre(page.Thumbnail(2).GetAbsoluteRect()));
    EXPECT_EQ(GetItemPicture(Item(250)), chosen);
    EXPECT_EQ(dlg.EditMode(), 0);
    dlg.Close();
}

TEST_F(NewItemPictureTest, ThePullDownSwitchesToTheSecondGroupOnItsFirstPage) {
    MakeItems(1);
    SetItemPicture(Item(250), 3);
    GetItemEditManager().SetCurrentItemId(250);
    CNewItemEditDlg dlg;
    OpenEdit(dlg);
    ClickAt(Centre(dlg.ItemPage().Button(0).GetAbsoluteRect()));
    CItemStillEditView& page = dlg.StillPage();
    ASSERT_TRUE(page.Table().present[1]) << "more than 150 item pictures in the sample banks";
    // Moves off the first page, so that page 0 after the group change shows a reset and not just
    // the starting state.
    ClickAt(Centre(page.PageButton(2).GetAbsoluteRect()));
    EXPECT_EQ(page.Page(), 2);
    // Counts the frames in which the pull-down is on top; inside this test the name hides the
    // fixture's list service.
    int lists = 0;
    FrameScript script([&] {
        CVexorDisplayManager* d = GetDisplayManager();
        auto* list = d ? dynamic_cast<CPullDownWindow*>(d->ModalView()) : nullptr;
        // The pull-down is left alone for two frames, and the third (count 2) clicks its second
        // row. Later frames still count but do nothing, so more than 2 at the end proves that the
        // click was made.
        if (!list || lists++ != 2) return;
        EXPECT_EQ(list->RowCount(), 2);
        const VxRect r = list->Row(1).GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    });
    ClickAt(Centre(page.GroupButton().GetAbsoluteRect()));
    Step(4);
    EXPECT_GT(lists, 2) << "the list opened";
    EXPECT_EQ(page.Group(), 1);
    EXPECT_EQ(page.Page(), 0);
    EXPECT_EQ(page.ThumbnailPicture(0), page.Table().entries[1][0]);
    dlg.Close();
}

TEST_F(NewItemScreensTest, TheImportListIsSortedByReading) {
    // Three exported items read "ｳ", "ｱ", "ｲ"; the list's first row is the one read "ｱ".
    const char* readings[] = {"\xB3", "\xB1", "\xB2"};
    for (int k = 0; k < 3; ++k) {
        // Each item is built in slot 0 after a wipe and written to a file of its own under its own
        // name, so nothing of the previous one gets into the next file.
        ClearUserData();
        Item(250).SetText(ItemField::name, "Blade" + std::to_string(k));
        Item(250).SetText(ItemField::reading, readings[k]);
        ASSERT_EQ(WriteExchangeItemFile(Db(), 0, nullptr), 1);
    }
    ClearUserData();
    lists.script = {{false, {0}}};
    EXPECT_EQ(ImportExchangeItems(nullptr), 1);
    EXPECT_EQ(Item(250).GetText(ItemField::reading), "\xB1");
    // "Blade1" has the lowest reading but is neither first by name nor first written, so it shows
    // both the sorting and that the chosen row leads to the right file.
    EXPECT_EQ(Item(250).GetText(ItemField::name), "Blade1");
}

TEST(ItemPictureTable, FillsGroupsAndPagesFromTheAvailablePictures) {
    struct Case {
        int available;
        int group1;
        bool group1Present;
        int pagesInGroup1;
    };
    // Static, so the lambdas below can read it without capturing it.
    static int limit = 0;
    // The first group takes 150 pictures and the rest go to the second: 160 leaves 10 on one page,
    // 220 leaves 70 on five pages, and 150 leaves none, so the second group is absent. The first
    // group counts as present even with no pictures at all.
    const Case cases[] = {{160, 10, true, 1}, {150, 0, false, 0}, {220, 70, true, 5}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        limit = c.available;
        const ItemPictureTable t = BuildItemPictureTable([](int32_t id) { return id < limit; });
        int inGroup1 = 0;
        // Unused entries are negative, so the comparison adds 1 for each picture.
        for (int32_t e : t.entries[1]) inGroup1 += e >= 0;
        EXPECT_EQ(inGroup1, c.group1);
        EXPECT_TRUE(t.present[0]);
        EXPECT_EQ(t.present[1], c.group1Present);
        int pages = 0;
        for (int p = 0; p < ItemPictureTable::kPages; ++p) pages += t.PageHasPicture(1, p);
        EXPECT_EQ(pages, c.pagesInGroup1);
    }
    limit = 160;
    const ItemPictureTable t = BuildItemPictureTable([](int32_t id) { return id < limit && id != 7; });
    EXPECT_EQ(t.Find(7), (std::pair<int, int>{0, -1})) << "a picture not in the table: group 0, no entry";
    // Missing pictures leave no gap. Without picture 7 the later ones move up by one, so 155 is at
    // position 154 overall, which is entry 4 of the second group and not 5.
    EXPECT_EQ(t.Find(155), (std::pair<int, int>{1, 4}));
}

TEST_F(NewItemScreensTest, TheTitlesEditMenuRunsTheNewItemMenuOnAFreshScenario) {
    ASSERT_TRUE(folders.WriteWorld(StandardWorldOptions()));
    InstallNewItemEditor();
    ASSERT_NE(GetTitleMenuSeams().editors[kEditNewItems], nullptr);
    // An item in the new-item file, which the menu loads into scenario 0.
    MakeItems(1);
    ASSERT_EQ(WriteMakeItemData(Db()), 1);
    // The item now exists only in the file, so the count of 1 in the menu shows that the menu
    // loaded it.
    ClearUserData();
    int menus = 0;
    std::vector<int32_t> counted;
    FrameScript script([&] {
        CVexorDisplayManager* d = GetDisplayManager();
        auto* menu = d ? dynamic_cast<CNewItemMenuDialog*>(d->ModalView()) : nullptr;
        // A busy menu is skipped without using up the waiting frames, because the tests run from
        // left to right.
        if (!menu || menu->Busy() || waitFrames-- > 0) return;
        waitFrames = 3;
        ++menus;
        counted.push_back(menu->CountedRows());
        // The first visit chooses delete and the second leaves the menu. The counts noted on each
        // visit, 1 and then 0, show that the menu recounts after the deletion.
        const VxRect r = menus == 1 ? menu->CommandButton(kNewItemDelete).GetAbsoluteRect()
                                    : menu->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    });
    lists.script = {{false, {0}}};
    messages.answers = {1};
    GetTitleMenuSeams().editors[kEditNewItems]();
    EXPECT_EQ(counted, (std::vector<int32_t>{1, 0})) << "the item from the file, then deleted";
    EXPECT_FALSE(GetItemEditManager().Pool().IsBuilt()) << "the pool is released at the end";
    // The editor entry is global state, so it is taken out again and checked to be empty.
    RemoveNewItemEditor();
    EXPECT_EQ(GetTitleMenuSeams().editors[kEditNewItems], nullptr);
}

TEST_F(NewItemScreensTest, APersonClicksTheEditMenusNewItemEntryCreatesANamedItemAndBacksOut) {
    ASSERT_TRUE(folders.WriteWorld(StandardWorldOptions()));
    InstallNewItemEditor();
    int editMenus = 0, itemMenus = 0;
    // The kind and picture pages are never opened: a name and a reading are enough for the item to
    // be accepted.
    std::vector<DialogStep> edit{
        [&](CNewItemEditDlg& d) { Click(d.ItemPage().Entry(0).GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg&) { Type("宝剣"); return true; },
        [&](CNewItemEditDlg& d) { Click(d.ItemPage().Entry(1).GetAbsoluteRect()); return true; },
        [&](CNewItemEditDlg&) { Type("ほうけん"); return true; },
        [&](CNewItemEditDlg& d) { Click(d.StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect()); return true; },
    };
    // One script serves three nested dialogs and acts on whichever is on top. The edit dialog gets
    // its steps, and each menu gets its entry clicked on the first visit and its second button on
    // the next, which unwinds the nesting from the inside out. The waiting frames are shared by
    // all three.
    FrameScript script([&] {
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        if (!modal || waitFrames-- > 0) return;
        if (auto* dlg = dynamic_cast<CNewItemEditDlg*>(modal)) {
            if (!edit.empty() && edit.front()(*dlg)) edit.erase(edit.begin());
            waitFrames = 2;
            return;
        }
        if (auto* menu = dynamic_cast<CNewItemMenuDialog*>(modal)) {
            if (menu->Busy()) return;
            ++itemMenus;
            Click(itemMenus == 1 ? menu->CommandButton(kNewItemCreate).GetAbsoluteRect()
                                 : menu->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect());
            waitFrames = 3;
            return;
        }
        if (auto* m = dynamic_cast<CStartupButtonMenuDialog*>(modal)) {
            // While the menu fades in or out the click is held back, and the visit is not counted.
            if (m->Fade().IsRunning() || m->FadingOut()) return;
            ++editMenus;
            Click(editMenus == 1 ? m->Button(kEditNewItems).GetAbsoluteRect()
                                 : m->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect());
            waitFrames = 3;
        }
    });
    EXPECT_EQ(RunTitleEditMenu(), kTitleMenuDone);
    // Two visits to each menu: one to go in, one to leave after the inner dialog has closed.
    EXPECT_EQ(editMenus, 2);
    EXPECT_EQ(itemMenus, 2);
    EXPECT_TRUE(edit.empty()) << edit.size() << " edit steps left";
    EXPECT_EQ(Item(250).GetText(ItemField::name), Sjis("宝剣"));
    // What the file holds is what a new game gets.
    ClearUserData();
    ASSERT_EQ(ReadMakeItemData(Db()), 1);
    EXPECT_EQ(Item(250).GetText(ItemField::name), Sjis("宝剣"));
    EXPECT_EQ(Item(250).GetText(ItemField::reading), Sjis("ﾎｳｹﾝ"));
    RemoveNewItemEditor();
}

}  // namespace
