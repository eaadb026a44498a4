// The world of the details panels' tests: the headless widget harness with the sample
// pictures, a database holding the command world (force 0 the player's) and the list
// columns reading it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"

namespace panelstest {

// Builds a complete game world for each panel test and puts back the process-wide values it
// changes. SetUp fills the database, adjusts the balance parameters, starts the resource folder
// and points the list columns at the database; TearDown undoes the shared parts. A derived fixture
// calls this SetUp before its own work, and closes its panel before calling this TearDown. The
// list helpers share one row vector, so each call replaces the rows of the one before.
class PanelWorld : public WidgetHarness {
protected:
    void SetUp() override {
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(*db);
        for (int i = 0; i < kAdjustParamCount; ++i) {
            // The parameters are global, so each old value is saved before it is overwritten;
            // TearDown writes them back for the next test.
            oldParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
            SetAdjustParamValue(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
        }
        // Leaves force 0 as the one player force among ids 0 to 39; ids without a record are
        // skipped.
        for (int f = 0; f < 40; ++f)
            if (CForce* force = Force(f)) force->Set(ForceField::isPlayer, f == 0 ? 1 : 0);
        db->ResetGameData();
        GetGame().SetGameState(0);
        // The call is virtual, and in SetUp a derived override already takes effect, as it would
        // not in the base constructor. On failure the assertion leaves SetUp at once, with words
        // still null; resetting it in TearDown is then harmless.
        ASSERT_TRUE(folder.Start(FolderResources()));
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
        GetListContextHolder().Reset();
    }
    void TearDown() override {
        GetListContextHolder().Reset();
        // The scope holds a plain pointer to the database, so it ends while the database still
        // exists.
        words.reset();
        for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, oldParams[static_cast<std::size_t>(i)]);
    }
    // What the resource folder holds; a panel that shows faces adds the face banks.
    virtual const std::map<int32_t, restools::Bytes>& FolderResources() { return Resources(); }
    static const std::map<int32_t, restools::Bytes>& Resources() {
        // Built on the first call and then shared by all later tests in the process, so the
        // pictures are made once.
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    CForce* Force(int id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CCity* City(int id) { return db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CDistrict* District(int id) { return db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }
    CPerson* Person(int id) { return db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

    // The districts that exist (have a force), as a caller's list.
    std::vector<ListItem>& DistrictItems() {
        items.clear();
        // Rows follow ascending ids but skip districts without a force: if only 0 and 2 had one,
        // district 2 would be row 1.
        for (int d = 0; d < 40; ++d)
            if (CDistrict* r = District(d); r && !r->IsNone(DistrictField::force)) {
                ListItem i;
                i.record = r;
                items.push_back(i);
            }
        return items;
    }
    std::vector<ListItem>& CityItems() {
        // This also drops rows left by DistrictItems, so a test cannot hold both lists at once.
        items.clear();
        for (int c = 0; c < 40; ++c)
            if (CCity* r = City(c)) {
                ListItem i;
                i.record = r;
                items.push_back(i);
            }
        return items;
    }
    // The centre of a view on the display.
    static VxPoint Centre(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        // Integer division rounds down: x 10 and width 5 give 12.
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    ResourceFolder folder;
    std::unique_ptr<ListReferenceScope> words;
    // Panels are given this vector's storage, so it must not be refilled while one is open.
    std::vector<ListItem> items;
    std::array<int32_t, kAdjustParamCount> oldParams{};
};

}  // namespace panelstest
