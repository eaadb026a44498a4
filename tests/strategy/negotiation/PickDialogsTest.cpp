// The treasure and prisoner pickers on the headless display: a preselected candidate
// enables decide at once, a click that leaves nothing selected shows "－" and holds
// decide back (10927), an offer names a chance level without the reply flag and
// answers yes or no with it, the list button runs the list with the negotiation's
// words set only while it is open, and the treasure choices leave no screen code on
// the list holder.
#include "strategy/dialogs/negotiation/PickNegotiationDialogs.h"

#include "data/records/Item.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "tests/strategy/negotiation/PickerWorld.h"
#include "ui/ListContextHolder.h"

namespace {

// The scripted list selection that also notes the code below the top of the holder's stack.
class CodeNotingLists final : public IListSelectionService {
public:
    // Keeps references only, so both the wrapped service and the vector must outlive this object.
    CodeNotingLists(IListSelectionService& inner, std::vector<int32_t>& below) : inner_(inner), below_(below) {}
    int Run(const ListSelectionRequest& request) override {
        const ListContextHolder& h = GetListContextHolder();
        // Codes are indexed from the bottom of the stack: with 5 codes the top is index 4 and this
        // reads index 3. It is noted before the inner run, so it shows the stack as the picker
        // left it when it asked for the list.
        below_.push_back(h.CodeAt(h.CodeCount() - 2));
        return inner_.Run(request);
    }

private:
    IListSelectionService& inner_;
    std::vector<int32_t>& below_;
};

// Fixture for both pickers. It routes list runs through `noting` to the scripted `lists`, and
// deals out four treasures so that items[0] to items[2] belong to the target and items[3] to force
// 0.
class PickDialogsTest : public PickerWorld {
protected:
    void TearDown() override {
        // `noting` is a member and dies with the fixture, so the service pointer is moved back to
        // `lists` before anything else is torn down.
        SetListSelectionService(&lists);
        PickerWorld::TearDown();
    }
    void SetUp() override {
        // Must run first: the code below needs the `db` and `target` it provides.
        PickerWorld::SetUp();
        SetListSelectionService(&noting);
        // Three named treasures in the target's store, one in the own force's.
        for (uint32_t i = 0; i < CItemElement::kCapacity && items.size() < 4; ++i) {
            // Takes the first four valid treasures, so `items` is in ascending id order. With
            // fewer than four in the sample data the assertion below stops the set-up.
            CItem* t = db->GetItemElement().GetItem(i);
            if (!t || !t->IsValid()) continue;
            items.push_back(static_cast<int32_t>(i));
        }
        ASSERT_EQ(items.size(), 4u);
        // Clears each owner first, including those the sample world had set. Afterwards the target
        // owns exactly three treasures and force 0 exactly one, which the row numbers in the tests
        // rely on.
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
            if (CItem* t = db->GetItemElement().GetItem(i)) t->Set(ItemField::ownerForceId, -1);
        for (int k = 0; k < 3; ++k) Item(items[static_cast<std::size_t>(k)]).Set(ItemField::ownerForceId, target);
        Item(items[3]).Set(ItemField::ownerForceId, 0);
    }
    // Dereferences the lookup directly, so pass only ids taken from `items`.
    CItem& Item(int32_t id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    std::vector<int32_t> TargetItems() { return {items[0], items[1], items[2]}; }
    // Opens a picker without its modal wait, so a test can read panels, rows and button rectangles
    // straight away. The traits give the height and screen code, which lets one helper serve
    // treasures and prisoners. The caller ends the dialog with Destroy.
    void Open(CNegotiationPickDialog& d, const PickNegotiationParams& p, std::span<const int32_t> ids,
              const PickDialogTraits& traits) {
        SetUpNegotiationSubDialog(d, {}, traits.height, traits.screenId);
        d.SetParams(p, ids);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    std::string PanelValue(const CNegotiationPickDialog& d, int i) { return d.Panel(i).ItemText(CParamView2::kValue); }
    std::vector<int32_t> items;
    std::vector<int32_t> codesBelowTop;
    CodeNotingLists noting{lists, codesBelowTop};
};

TEST_F(PickDialogsTest, APreselectedTreasureEnablesDecideAtOnce) {
    proposal.contentKind = kTermItem;
    proposal.contentValue = items[1];
    const std::vector<int32_t> ids = TargetItems();
    // The preselection comes from the proposal: its request already names items[1], and the
    // request button makes MakePickParams take that value over as the choice.
    PickNegotiationParams p = MakePickParams(parties, proposal, kButtonRequestItem, 3, {});
    ASSERT_EQ(p.choice, items[1]);
    CGaikouItemCmdDialog d(*db);
    Open(d, p, ids, kItemPickTraits);
    EXPECT_EQ(d.Choice(), items[1]);
    EXPECT_TRUE(d.DecideEnabled());
    EXPECT_EQ(PanelValue(d, 2), GetRecordName(Item(items[1])));
    EXPECT_EQ(PanelValue(d, 3), GetItemKindName(Item(items[1]).Get(ItemField::itemKind)));
    // Rows follow the order of `ids`, so items[1] is row 1.
    EXPECT_EQ(d.Rows()[1].selected, 1);
    EXPECT_EQ(d.Rows()[0].selected, 0);
    d.Destroy();
}

TEST_F(PickDialogsTest, WithoutAChoiceThePanelsShowDashesAndDecideWaits) {
    const std::vector<int32_t> ids = TargetItems();
    // The proposal holds no request here, so the choice starts at -1.
    PickNegotiationParams p = MakePickParams(parties, proposal, kButtonRequestItem, 3, {});
    CGaikouItemCmdDialog d(*db);
    Open(d, p, ids, kItemPickTraits);
    EXPECT_EQ(d.Choice(), -1);
    EXPECT_FALSE(d.DecideEnabled());
    EXPECT_EQ(std::string(d.StandardButton(CVexorDialog::kDecide)->Narration(false)), "m10927");
    EXPECT_EQ(PanelValue(d, 1), SJ("－"));
    // The name panel shows a double dash, the other value panels a single one.
    EXPECT_EQ(PanelValue(d, 2), SJ("－－"));
    for (int i = 3; i < 6; ++i) EXPECT_EQ(PanelValue(d, i), SJ("－")) << i;
    d.Destroy();
}

TEST_F(PickDialogsTest, ClickingPicturesChoosesAndDeselects) {
    const std::vector<int32_t> ids = TargetItems();
    PickNegotiationParams p = MakePickParams(parties, proposal, kButtonRequestItem, 3, {});
    VxRect first{};
    VxRect decide{};
    {
        // The run below blocks until the dialog closes, so its clicks must be queued beforehand. A
        // probe opened with the same parameters supplies the rectangles and is destroyed before
        // the real dialog starts.
        CGaikouItemCmdDialog probe(*db);
        Open(probe, p, ids, kItemPickTraits);
        first = probe.PictureRectOf(items[0]);
        decide = probe.ButtonRect(CVexorDialog::kDecide);
        probe.Destroy();
    }
    ASSERT_GT(first.w, 0);
    // Choose the first, take it back, choose it again and decide.
    ClickIn(200, Centre(first).x, Centre(first).y);
    // A second click on the chosen picture clears the choice, so the decide click at 600 meets an
    // empty selection.
    ClickIn(400, Centre(first).x, Centre(first).y);
    ClickIn(600, Centre(decide).x, Centre(decide).y);  // nothing chosen: decide does nothing
    ClickIn(800, Centre(first).x, Centre(first).y);
    ClickIn(1000, Centre(decide).x, Centre(decide).y);
    ASSERT_EQ(RunItemNegotiationDialog(*db, p, ids, {}), 1);
    // Only the click at 800 can have left this choice: had decide closed the dialog at 600,
    // nothing would have been selected.
    EXPECT_EQ(p.choice, items[0]);
    EXPECT_EQ(p.contentValue, items[0]);
    EXPECT_EQ(Now() >= 1000u, true);
}

TEST_F(PickDialogsTest, AnOfferNamesAChanceLevelWithoutTheReplyFlag) {
    proposal.contentKind = kTermGold;
    proposal.contentValue = 500;
    const std::vector<int32_t> own = {items[3]};
    PickNegotiationParams p = MakePickParams(parties, proposal, kButtonOfferItem, 1, {});
    // Set by hand, because the proposal names a gold request and no offer that could preselect a
    // treasure.
    p.choice = items[3];
    CGaikouItemCmdDialog d(*db);
    Open(d, p, own, kItemPickTraits);
    // The expected level is computed with the same rule functions, so the check follows the
    // balance values instead of fixing a level.
    const NegotiationProspect prospect = ComputePickProspect(*db, p, items[3]);
    EXPECT_EQ(PanelValue(d, 1), GetChanceLevelName(GetValueBand(prospect.evaluation), 0));
    EXPECT_EQ(d.Panel(0).ItemText(CParamView2::kFirstExtra), SJ("→"));
    d.Destroy();
    // With the reply flag: yes when the condition table lists the treasure, else no.
    proposal.replyFlag = 1;
    // The condition table is two parallel arrays and a count: entry 0 pairs the treasure kind with
    // items[3].
    const int32_t kinds[] = {kTermItem};
    const int32_t listed[] = {items[3]};
    PickNegotiationParams answer = MakePickParams(parties, proposal, kButtonOfferItem, 1, {kinds, listed, 1});
    answer.choice = items[3];
    CGaikouItemCmdDialog yes(*db);
    Open(yes, answer, own, kItemPickTraits);
    EXPECT_EQ(PanelValue(yes, 1), SJ("あり"));
    yes.Destroy();
    // The same kind with another treasure's id: a matching kind alone does not give a yes, the id
    // must match too.
    const int32_t other[] = {items[0]};
    PickNegotiationParams refused = MakePickParams(parties, proposal, kButtonOfferItem, 1, {kinds, other, 1});
    refused.choice = items[3];
    CGaikouItemCmdDialog no(*db);
    Open(no, refused, own, kItemPickTraits);
    EXPECT_EQ(PanelValue(no, 1), SJ("なし"));
    no.Destroy();
}

TEST_F(PickDialogsTest, TheListButtonRunsTheTreasureListWithTheNegotiationWords) {
    const std::vector<int32_t> ids = TargetItems();
    PickNegotiationParams p = MakePickParams(parties, proposal, kButtonRequestItem, 3, {});
    VxRect button{}, decide{};
    {
        CGaikouItemCmdDialog probe(*db);
        Open(probe, p, ids, kItemPickTraits);
        button = probe.ListButtonRect();
        decide = probe.ButtonRect(CVexorDialog::kDecide);
        probe.Destroy();
    }
    // The script answers with row 2, which is items[2] in the order of `ids`.
    lists.script.push_back({false, {2}});
    ClickIn(200, Centre(button).x, Centre(button).y);
    ClickIn(500, Centre(decide).x, Centre(decide).y);
    ASSERT_EQ(RunItemNegotiationDialog(*db, p, ids, {}), 1);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 61);
    EXPECT_EQ(lists.seen[0].count, 3);
    // Compares addresses: the list must be given this very table, not one with equal contents.
    EXPECT_EQ(lists.seen[0].pageTable.data(), ItemViewsAsked().data());
    EXPECT_EQ(p.choice, items[2]);
    // The references are shared by the lists, so the flag must be down again once the run is over.
    EXPECT_FALSE(GetListReferences().negotiation.active);
}

TEST_F(PickDialogsTest, TreasureChoicesLeaveNoScreenCodeBehind) {
    const int before = GetListContextHolder().CodeCount();
    // Repeats cancelled choices, even rounds for the offer and odd ones for the request, so a code
    // left behind by either path shows up in the round that leaves it.
    for (int i = 0; i < 40; ++i) {
        // Escape is queued first because the call below waits for input; a cancelled choice
        // returns 0.
        KeyIn(100, platform::vk::Escape);
        const int32_t button = i % 2 ? kButtonRequestItem : kButtonOfferItem;
        EXPECT_EQ(ChooseNegotiationItem(*db, parties, proposal, button, 0, {}, {}), 0);
        EXPECT_EQ(GetListContextHolder().CodeCount(), before) << i;
    }
    // None of the forty cancelled rounds may write a term into the proposal.
    EXPECT_EQ(proposal.contentKind, 0);
    EXPECT_EQ(proposal.offerKind, 0);
    // A decided choice removes its code too and writes the pair.
    lists.script.push_back({false, {0}});
    VxRect button{}, decide{};
    {
        // Probes the layout with the three treasures the target owns, so that the queued clicks
        // land on the buttons of the dialog opened below.
        CGaikouItemCmdDialog probe(*db);
        Open(probe, MakePickParams(parties, proposal, kButtonRequestItem, 3, {}), TargetItems(), kItemPickTraits);
        button = probe.ListButtonRect();
        decide = probe.ButtonRect(CVexorDialog::kDecide);
        probe.Destroy();
    }
    ClickIn(200, Centre(button).x, Centre(button).y);
    ClickIn(500, Centre(decide).x, Centre(decide).y);
    EXPECT_EQ(ChooseNegotiationItem(*db, parties, proposal, kButtonRequestItem, 0, {}, {}), 1);
    EXPECT_EQ(GetListContextHolder().CodeCount(), before);
    EXPECT_EQ(proposal.contentKind, kTermItem);
    // Scripted row 0 is items[0], the first treasure of the target.
    EXPECT_EQ(proposal.contentValue, items[0]);
    // While the list ran, the picker's screen stood over the treasure request's code.
    EXPECT_EQ(lists.seen.back().topScreenCode, kItemPickTraits.screenId);
    // The cancelled rounds ran no list, so the last note belongs to the decided choice. From the
    // top down the stack then held the picker's screen code and the request's code.
    EXPECT_EQ(codesBelowTop.back(), kItemRequestCode);
}

TEST_F(PickDialogsTest, APrisonerShowsHisAbilitiesAndRunsTheOfficerList) {
    // An officer of the own force held in a city of the target.
    int32_t prisoner = -1;
    // Takes the first officer of force 0 who is neither the envoy nor already a prisoner. His
    // status and place stay as found; the picker gets him directly through `ids`.
    for (int32_t id = 0; id < 1300 && prisoner < 0; ++id) {
        CPerson* p = FindPerson(*db, id);
        if (p && p->GetForceId() == 0 && id != envoy && p->Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Prisoner))
            prisoner = id;
    }
    ASSERT_GE(prisoner, 0);
    // Above the display limit on purpose: the record keeps 180 while the panel must read 100.
    Person(prisoner).Set(PersonField::loyalty, 180);
    const std::vector<int32_t> ids = {prisoner};
    proposal.contentKind = kTermPrisoner;
    proposal.contentValue = prisoner;
    // The request names him, so he is preselected and decide is enabled without a click.
    PickNegotiationParams p = MakePickParams(parties, proposal, kButtonRequestPrisoner, 1, {});
    CGaikouHoryoCmdDialog d(*db);
    Open(d, p, ids, kPrisonerPickTraits);
    EXPECT_EQ(d.PanelCount(), 8);
    EXPECT_TRUE(d.DecideEnabled());
    const CPerson& o = Person(prisoner);
    EXPECT_EQ(PanelValue(d, 2), o.GetFullName());
    // The abilities fill consecutive panels; leadership in panel 3 and politics in panel 6 check
    // both ends.
    EXPECT_EQ(PanelValue(d, 3), std::to_string(o.GetLeadership()));
    EXPECT_EQ(PanelValue(d, 6), std::to_string(o.GetPolitics()));
    EXPECT_EQ(PanelValue(d, 7), "100");  // loyalty shown at most 100
    // This dialog also serves as the probe: its rectangles are read before Destroy and used for
    // the modal run below.
    const VxRect button = d.ListButtonRect();
    const VxRect decide = d.ButtonRect(CVexorDialog::kDecide);
    d.Destroy();
    lists.script.push_back({false, {0}});
    ClickIn(200, Centre(button).x, Centre(button).y);
    ClickIn(500, Centre(decide).x, Centre(decide).y);
    ASSERT_EQ(RunPrisonerNegotiationDialog(*db, p, ids, {}), 1);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].pageTable.data(), OfficerTabSet(4).data());  // a request: no prospect column
    EXPECT_EQ(p.contentValue, prisoner);
    // The prisoner list has a flag of its own, which must likewise be down after the run.
    EXPECT_FALSE(GetListReferences().prisonerTalks.active);
}

}  // namespace
