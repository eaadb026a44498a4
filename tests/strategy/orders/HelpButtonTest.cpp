// A click on an order dialog's help button, through the input queue, opens help on the
// dialog's own topic through the help seam, and the dialog goes on (Escape then cancels
// it with the game data unchanged).
#include <functional>

#include "data/records/City.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/dialogs/orders/RankDialog.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "tests/strategy/orders/OrderDialogWorld.h"

namespace {

// Measures where the help button sits in each of five order dialogs, then clicks that spot while
// the dialog's real runner is at work. A throwaway dialog is opened with the shape, key and
// control base listed for the case, read for the button's centre and destroyed before the runner
// starts. Both passes use the same game data, so the measured point is only good while the two
// dialogs are laid out alike. The run is then judged by the topics opened, the returned result and
// the saved game body.
class OrderHelpButtonTest : public OrderDialogWorld {
protected:
    // The help button's centre of a dialog opened in its shape with its help topic.
    template <class D>
    VxPoint HelpButtonCentre(D& d, const CommandDialogShape& shape, int32_t key, int32_t clientId) {
        SetUpCommandDialog(d, shape, nullptr, nullptr, clientId);
        d.Init(key);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.SetHelpTopic(shape.helpTopic);
        d.Open();
        EXPECT_NE(d.StandardButton(CVexorDialog::kHelp), nullptr) << shape.screenId;
        // The qualifier is needed because the four-argument template here hides the one-argument
        // function of the same name.
        const VxPoint centre = CityDialogWorld::HelpButtonCentre(d);
        d.Destroy();
        return centre;
    }
};

TEST_F(OrderHelpButtonTest, TheHelpButtonOpensTheDialogsTopic) {
    // Set before the snapshot below, so the flag itself does not count as a change.
    db->SetFlagBit(kTribeRemarkFlag);
    const int32_t district = City(city)->Get(CityField::district);
    using Runner = int32_t (*)(CGameData&, zngl::IMemoryAllocator*, zngl::IMemoryAllocator*, int32_t);
    struct Case {
        const char* name;
        Runner run;
        // A city for four of the dialogs, but a district for the ranks.
        int32_t key;
        // The runner is not handed this value, so a match shows that it set the topic itself.
        int32_t topic;
        std::function<VxPoint()> probe;
    };
    const Case cases[] = {
        {"move", &RunIdouCmdDialog, city, kMoveHelpTopic,
         [&] {
             CIdouCmdDialog d(*db);
             return HelpButtonCentre(d, {kMoveDialogWidth, kMoveDialogHeight, kMoveDialogScreen, kMoveHelpTopic}, city,
                                     kCommandDialogControlBase);
         }},
        {"diplomacy", &RunGaikouCmdDialog, city, kDiplomacyHelpTopic,
         [&] {
             CGaikouCmdDialog d(*db);
             return HelpButtonCentre(d, {kDiplomacyDialogWidth, kDiplomacyDialogHeight, kDiplomacyDialogScreen, kDiplomacyHelpTopic},
                                     city, kCommandDialogControlBase);
         }},
        {"tribes", &RunIminzokuCmdDialog, city, kTribeHelpTopic,
         [&] {
             CIminzokuCmdDialog d(*db);
             return HelpButtonCentre(d, {kTribeDialogWidth, kTribeDialogHeight, kTribeDialogScreen, kTribeHelpTopic}, city,
                                     kCommandDialogControlBase);
         }},
        {"reward", &RunHoubiCmdDialog, city, kRewardHelpTopic,
         [&] {
             CHoubiCmdDialog d(*db);
             return HelpButtonCentre(d, {kRewardDialogWidth, kRewardDialogHeight, kRewardDialogScreen, kRewardHelpTopic}, city,
                                     kCommandDialogControlBase);
         }},
        {"ranks", &RunKanshakuCmdDialog, district, kRankHelpTopic,
         [&] {
             CKanshakuCmdDialog d(*db);
             return HelpButtonCentre(d, {kRankDialogWidth, kRankDialogHeight, kRankDialogScreen, kRankHelpTopic}, district,
                                     kRankControlBase);
         }},
    };
    // Taken once for all cases, so a change left behind by one dialog also fails the ones after
    // it.
    const std::vector<uint8_t> body = SaveBody();
    for (const Case& c : cases) {
        const VxPoint help = c.probe();
        Step(30);
        // Starts at a value other than the expected 0, so a result that was never filled in fails
        // the check below.
        int32_t result = -1;
        // The whole list is compared: no opening, a second opening or another topic each fail.
        EXPECT_EQ(HelpTopicsOfAClick(help, [&] { return c.run(*db, nullptr, nullptr, c.key); }, result), std::vector<int32_t>{c.topic})
            << c.name;
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(SaveBody(), body) << c.name;
        Step(30);
    }
}

}  // namespace
