// The world of the city dialogs' tests: the main screen's headless world with the
// player's ruler city, facilities of a chosen kind built into its slots, a scripted list
// selection service, and helpers that open a dialog to read where its controls stand
// before a run clicks them.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "rules/officers/OfficerLists.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/ListSelection.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

class CityDialogWorld : public MainScreenWorld {
protected:
    explicit CityDialogWorld(int32_t w = kW, int32_t h = kH) : MainScreenWorld(w, h), root({0, 0, w, h}, 0, nullptr, nullptr) {}
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        oldLists = SetListSelectionService(&lists);
        city = GetPlayerCityId(*db);
        ASSERT_GE(city, 0);
    }
    void TearDown() override {
        SetListSelectionService(oldLists);
        DestroyWorkSurfaces();
        MainScreenWorld::TearDown();
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // A click at the rectangle's centre, then four frames for the dialog to answer.
    void ClickCentre(const VxRect& r) {
        const VxPoint p = Centre(r);
        ClickNow(p.x, p.y);
        Step(4);
    }
    CHouse& House(int32_t id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    CPerson& Person(int32_t id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    // The first design of the kind at level 1.
    int32_t DesignOfKind(int32_t kind) {
        for (uint32_t d = 0; d < CHouseDesignElement::kCapacity; ++d) {
            const CHouseDesign* design = db->GetHouseDesignElement().GetHouseDesign(d);
            if (design && design->Get(HouseDesignField::houseKind) == kind && design->Get(HouseDesignField::level) == 1)
                return static_cast<int32_t>(d);
        }
        return -1;
    }
    // A built facility of the kind in the city's slot.
    int32_t Facility(int32_t kind, int32_t slot) {
        const int32_t id = city * kHouseSlotsPerCity + slot;
        const int32_t design = DesignOfKind(kind);
        EXPECT_GE(design, 0) << "no design of kind " << kind;
        SetFacilityDesign(design, House(id));
        House(id).Set(HouseField::buildState, 1);
        return id;
    }
    // The city's officers who may take a command, in id order.
    std::vector<int32_t> Officers() {
        std::vector<int32_t> ids(1300);
        ids.resize(static_cast<std::size_t>(ListCityOfficers(*db, city, ids, 0, 0, 0)));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The unit the officer leads or belongs to, null none.
    const CActionUnit* UnitOf(int32_t officer) {
        const CActionUnit* u = Person(officer).GetActionUnit();
        return u && u->InUse() ? u : nullptr;
    }

    // The centre of an opened dialog's help button ({0, 0} when it has none).
    static VxPoint HelpButtonCentre(CVexorDialog& d) {
        CVexorNarButton* button = d.StandardButton(CVexorDialog::kHelp);
        return button ? Centre(button->GetAbsoluteRect()) : VxPoint{};
    }
    // The topics help was opened on while `run` ran with a click at the help button's
    // centre and Escape after it; `result` takes the run's result.
    std::vector<int32_t> HelpTopicsOfAClick(VxPoint help, const std::function<int32_t()>& run, int32_t& result) {
        static std::vector<int32_t> topics;
        topics.clear();
        SetOpenHelpFunction([](zngl::IMemoryAllocator*, int32_t topic, CView*, int32_t) { topics.push_back(topic); });
        ClickIn(400, help.x, help.y);
        KeyIn(900, platform::vk::Escape);
        result = run();
        SetOpenHelpFunction(nullptr);
        return topics;
    }

    CView root;  // the display's size
    CScriptedListSelectionService lists;
    IListSelectionService* oldLists = nullptr;
    int32_t city = -1;
};
