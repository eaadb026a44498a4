// The list column texts the balloon's cards read through the registered column sets:
// each caption of the officer, city, force, troop type and tactic lists on the standard
// world, set up so that the column's value is known, and the card kinds that show them
// (3, 4, 7, 11, 12, 26).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "rules/officers/Kinship.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/BalloonCardSource.h"
#include "lists/ListColumnTexts.h"
#include "lists/ListReferences.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// Every test starts from a world that SetUp builds for it, so records may be changed freely
// without being put back for the next test; inside one test the changes pile up. The helpers
// answer references into that world's records. Text asks the column object directly, while the
// card tests go through CGameBalloonCards and reach the columns from there.
class CardTexts : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), true);
        // Made from db.get(), so it can only be created once BuildWorld has run. A unique_ptr
        // holds it because it has to begin after the fixture's construction and end before the
        // world goes, which a plain member could not do.
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
    }
    // Calls the fixture's own column object and leaves the globally installed source out of it.
    // The context is the second record a column may need, such as the viewing force or the city a
    // march starts from; left null, it means there is none.
    std::string Text(ColumnList list, const char* caption, const void* record, const void* context = nullptr) {
        return columns.ColumnText(list, caption, record, context);
    }
    // The city 0's force and another force with a ruler, as owner and viewer.
    CForce& OwnForce() { return Force(City(0).GetForceId()); }
    // Takes the lowest force id below 40 that exists and is not city 0's force, so repeated calls
    // inside one set-up give the same force as long as city 0 keeps its owner.
    CForce& OtherForce() {
        for (int f = 0; f < 40; ++f)
            if (f != City(0).GetForceId() && FindForce(*db, f)) return Force(f);
        // ADD_FAILURE marks the test as failed but does not leave the function, so a reference
        // still has to be returned; force 0 merely satisfies the return type.
        ADD_FAILURE() << "a second force";
        return Force(0);
    }
    // Uses the ruler field directly as a person id, so the force must have a ruler when this is
    // called. The last step of the transport test clears that field and does not call this
    // afterwards.
    CPerson& RulerOf(CForce& f) { return Person(f.Get(ForceField::ruler)); }
    // A serving officer of city 0's force who is not its ruler (a ruler's loyalty and
    // stipend show "－").
    CPerson& Officer() {
        // Scans from id 0 and returns the first match. Set-ups call this twice, once to write and
        // once to hand over the record, and rely on getting the same officer; that holds because
        // they change neither his service, his rank as ruler nor his force.
        for (int id = 0; id < 1300; ++id) {
            CPerson& p = Person(id);
            if (p.IsServing() && !p.IsRuler() && p.GetForceId() == City(0).GetForceId()) return p;
        }
        ADD_FAILURE() << "a serving officer";
        return Person(0);
    }
    // Empties every facility slot of city 0, then fills slot s with a level-1 design of
    // kind 1, finished or not, with a worker or none.
    void Facility(int32_t slot, bool finished, int32_t worker) {
        // Writes this one slot and leaves the others as they are, so the counting cases run
        // NoFacilities first. The slot number serves directly as the house index, which is how
        // both helpers reach the houses of slots 0 to 11.
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
        h.Set(HouseField::slotIndex, slot);
        h.Set(HouseField::designId, 5);
        // State 1 marks a finished building and 0 one still under construction; the
        // built-facilities column must tell the two apart.
        h.Set(HouseField::buildState, finished ? 1 : 0);
        // A worker of -1 means nobody is posted, the same value NoFacilities writes; 0 is a real
        // officer id, not an absence.
        h.SetWorkerId(worker);
    }
    void NoFacilities() {
        // Fixes the slot count at 12 so that it agrees with the twelve houses reset below,
        // whatever the standard world gave the city.
        City(0).Set(CityField::facilitySlotCount, 12);
        for (uint32_t s = 0; s < 12; ++s) {
            CHouse& h = *db->GetHouseElement().GetHouse(s);
            h.Set(HouseField::slotIndex, static_cast<int32_t>(s));
            h.Set(HouseField::designId, -1);
            // Checks that design -1 really is what makes a house count as empty; the expected
            // counts of the facility cases rest on this starting state.
            EXPECT_TRUE(h.IsEmpty());
            h.SetWorkerId(-1);
        }
    }
    void TearDown() override {
        // The reference scope was made from this world's database, so it is let go before the base
        // class takes the world down. With the order reversed it would outlive what it was built
        // on.
        words_.reset();
        RelinkedWorld::TearDown();
    }
    // The object under test in the column cases. Later tests also hand its address to
    // CGameBalloonCards, so it has to live as long as those card objects, which a fixture member
    // does.
    CListColumnTexts columns;
    std::unique_ptr<ListReferenceScope> words_;
};

// Shift-JIS captions.
constexpr const char* kRank = "\x8A\xAF\x8E\xDD";
constexpr const char* kLoyalty = "\x92\x89\x90\xBD";
// The full column caption. Card kind 3 labels its row with just the first four bytes of it but
// still looks the value up under the whole caption.
constexpr const char* kCommand = "\x8E\x77\x8A\xF6\x95\xBA\x97\xCD";
// Used with both the officer and the force list, as kTroops is with the city and the force list.
// The caption alone does not name a column; the list has to come with it.
constexpr const char* kTreasures = "\x96\xBC\x95\x69";
constexpr const char* kStipend = "\x95\xEE\x98\x5C";
// The order matches the ability index that PersonAbility takes: entry 1 is checked against ability
// 1 and entry 3 against ability 3. Reordering the array would break those cases as well as the
// technology card's expected text.
constexpr const char* kAbilities[4] = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92\x6D\x97\xCD", "\x90\xAD\x8E\xA1"};
constexpr const char* kGovernor = "\x91\xBE\x8E\xE7";
constexpr const char* kServing = "\x8C\xBB\x96\xF0";
constexpr const char* kTroops = "\x95\xBA\x97\xCD";
// This caption and kBuilt are looked up in the city list, while card kind 7 shows them under
// shorter labels of its own. The card test therefore spells out label and caption separately.
constexpr const char* kStaffed = "\x94\x7A\x91\xAE\x8D\xCF\x8E\x7B\x90\xDD";
constexpr const char* kBuilt = "\x8C\x9A\x90\xDD\x8D\xCF\x8E\x7B\x90\xDD";
constexpr const char* kPeriod = "\x8E\xC0\x8D\x73\x8A\xFA\x8A\xD4";
constexpr const char* kCompatibility = "\x91\x8A\x90\xAB";
constexpr const char* kRelation = "\x90\x53\x8F\xD8";
constexpr const char* kFame = "\x96\xBC\x90\xBA";
constexpr const char* kPrisoners = "\x95\xDF\x97\xB8";
constexpr const char* kGold = "\x8B\xE0";
constexpr const char* kAffiliation = "\x8F\x8A\x91\xAE";
constexpr const char* kTactic = "\x90\xED\x96\x40";
constexpr const char* kCommandCost = "\x8F\xC1\x94\xEF\x8D\xD1\x94\x7A";
constexpr const char* kFood = "\x95\xBA\x97\xC6";

// Every column of the four lists: a set-up, the record, the context and the text it must give.
TEST_F(CardTexts, EveryCaptionGivesItsColumnsText) {
    // One row per column check. The set-up is a function rather than fixed data because the
    // expected text often has to be computed from the world after the row has changed it.
    struct Case {
        const char* name;
        ColumnList list;
        const char* caption;
        // Sets the world up; answers the record and the context and the expected text.
        std::function<std::string(const void*& record, const void*& context)> setUp;
    };
    // The lambdas capture by reference and run later, in the loop below, one after another on the
    // same world. What one case writes is still there for the next, so a case that depends on a
    // field sets it itself, and moving rows can matter.
    const Case cases[] = {
        {"rank", ColumnList::Officer, kRank,
         [&](const void*& r, const void*&) {
             Person(0).Set(PersonField::courtRank, 5);
             r = &Person(0);
             return std::string(db->GetRankElement().GetRank(5)->GetText(RankField::name));
         }},
        {"no rank", ColumnList::Officer, kRank,
         [&](const void*& r, const void*&) {
             Person(0).Set(PersonField::courtRank, -1);  // the setter's spelling of none
             // Confirms that the -1 just written reads back as the field's none value. Without
             // this the empty text could come from some other path than the missing rank.
             EXPECT_TRUE(IsFieldNone(PersonField::courtRank, Person(0).Get(PersonField::courtRank)));
             r = &Person(0);
             return std::string();
         }},
        {"loyalty", ColumnList::Officer, kLoyalty,
         [&](const void*& r, const void*&) {
             // Officer is used instead of person 0 because a ruler's loyalty shows a dash, which
             // is checked in its own case further down.
             Officer().Set(PersonField::loyalty, 77);
             r = &Officer();
             return std::string("77");
         }},
        {"troops he commands", ColumnList::Officer, kCommand,
         [&](const void*& r, const void*&) {
             r = &Person(0);
             // The expected number comes from the rule function itself, so this case checks that
             // the column is wired to that rule, not the rule's arithmetic. The check for more
             // than zero keeps it from passing on an officer who can lead nobody.
             const int32_t n = PersonMaxTroops(*db, Person(0));
             EXPECT_GT(n, 0);
             return std::to_string(n);
         }},
        {"treasures he owns", ColumnList::Officer, kTreasures,
         [&](const void*& r, const void*&) {
             // Owned items form a chain through each item's next pointer, starting at the person.
             // Both links and the head are cleared before appending; a link left from the standard
             // world could drag further items into the chain and raise the count above 2.
             CItem* a = db->GetItemElement().GetItem(0);
             CItem* b = db->GetItemElement().GetItem(1);
             a->SetNextOwnedItem(nullptr);
             b->SetNextOwnedItem(nullptr);
             Person(0).SetFirstItem(nullptr);
             Person(0).AppendItem(a);
             Person(0).AppendItem(b);
             r = &Person(0);
             return std::string("2");
         }},
        {"stipend", ColumnList::Officer, kStipend,
         [&](const void*& r, const void*&) {
             r = &Officer();
             // The same officer is asked for again, so the expected stipend belongs to the record
             // handed over above. The column must agree with PersonStipend.
             return std::to_string(PersonStipend(*db, Officer()));
         }},
        {"a ruler's loyalty", ColumnList::Officer, kLoyalty,
         [&](const void*& r, const void*&) {
             // No loyalty is written here: the column has to show the dash because the officer is
             // a ruler, whatever number his record holds.
             r = &RulerOf(OwnForce());
             return std::string("\x81\x7C");  // －
         }},
        {"war", ColumnList::Officer, kAbilities[1],
         [&](const void*& r, const void*&) {
             r = &Person(0);
             return std::to_string(PersonAbility(*db, Person(0), 1));
         }},
        {"politics", ColumnList::Officer, kAbilities[3],
         [&](const void*& r, const void*&) {
             r = &Person(0);
             return std::to_string(PersonAbility(*db, Person(0), 3));
         }},
        {"affiliation", ColumnList::Officer, kAffiliation,
         [&](const void*& r, const void*&) {
             // The list shows the city the officer is in.
             const int32_t c = Person(0).Get(PersonField::location);
             // The location is used as a city index just below, so it has to lie within the 40
             // cities. Outside that range the officer would be in no city whose name could be
             // expected.
             EXPECT_TRUE(c >= 0 && c < 40);
             r = &Person(0);
             return std::string(City(c).GetText(CityField::name));
         }},
        {"tactic", ColumnList::Officer, kTactic,
         [&](const void*& r, const void*&) {
             Person(0).Set(PersonField::tactic, 3);
             r = &Person(0);
             return std::string(db->GetTacticsElement().GetTactics(3)->GetText(TacticsField::name));
         }},
        {"tactic's command cost", ColumnList::Tactic, kCommandCost,
         [&](const void*& r, const void*&) {
             // 12 is chosen because it does not divide evenly: 12 / 10 gives 1 and the remainder 2
             // is dropped. A column that rounded up would show 2, and one that forgot to divide
             // would show 12.
             db->GetTacticsElement().GetTactics(3)->Set(TacticsField::commandCost, 12);
             // Here the record is the tactic itself, not the officer who has it. The cards do the
             // same: kind 2 reads the tactic's name from the officer list and its cost from the
             // tactic list.
             r = db->GetTacticsElement().GetTactics(3);
             return std::string("1");  // shown divided by 10
         }},
        {"governor", ColumnList::City, kGovernor,
         [&](const void*& r, const void*&) {
             // The field holds a person id and the column must turn it into that person's full
             // name. Id 0 is a real person and must not be taken for none.
             City(0).Set(CityField::governor, 0);
             r = &City(0);
             return std::string(Person(0).GetFullName());
         }},
        {"no governor", ColumnList::City, kGovernor,
         [&](const void*& r, const void*&) {
             // The none value is asked of the field description rather than written as a number,
             // so the case follows the field if its spelling of none changes.
             City(0).Set(CityField::governor, FieldNoneValue(CityField::governor));
             r = &City(0);
             return std::string();
         }},
        {"serving officers", ColumnList::City, kServing,
         [&](const void*& r, const void*&) {
             // After clearing, two officers go into the serving list and one into the prisoner
             // list. The answer must be 2; a 3 would mean that prisoners are counted too.
             City(0).ClearOfficerLists();
             City(0).AddOfficerToList(CityOfficerList::Serving, 0);
             City(0).AddOfficerToList(CityOfficerList::Serving, 1);
             City(0).AddOfficerToList(CityOfficerList::Prisoners, 2);
             r = &City(0);
             return std::string("2");
         }},
        {"city troops", ColumnList::City, kTroops,
         [&](const void*& r, const void*&) {
             City(0).Set(CityField::troops, 12345);
             r = &City(0);
             return std::string("12345");
         }},
        {"facilities with an officer", ColumnList::City, kStaffed,
         [&](const void*& r, const void*&) {
             // The three slots cover finished with an officer, finished without one, and
             // unfinished with one. A column that counted posted officers would give 1 or 2 here
             // instead of the expected 0.
             NoFacilities();
             Facility(0, true, 0);
             Facility(1, true, -1);
             Facility(2, false, 1);
             r = &City(0);
             // The list counts the facilities whose officer is out with a unit in use;
             // officers merely posted there are not counted.
             return std::string("0");
         }},
        {"built facilities", ColumnList::City, kBuilt,
         [&](const void*& r, const void*&) {
             // Slots 0 and 3 are finished and slot 1 is not, which gives 2. The worker in slot 3
             // must make no difference, and the gap at slot 2 shows that counting does not stop at
             // the first empty slot.
             NoFacilities();
             Facility(0, true, -1);
             Facility(1, false, -1);
             Facility(3, true, 0);
             r = &City(0);
             return std::string("2");
         }},
        {"execution period", ColumnList::City, kPeriod,
         [&](const void*& r, const void*& c) {
             // The record is the destination and the context is the city the march starts from,
             // hence the argument order 0, 1 in the expected value.
             r = &City(1);
             c = &City(0);
             const int32_t n = MarchTurnsBetweenCities(*db, 0, 1);
             EXPECT_GT(n, 0);
             return std::to_string(n);
         }},
        {"execution period, same city", ColumnList::City, kPeriod,
         [&](const void*& r, const void*& c) {
             // With the start equal to the destination the column stays empty instead of showing a
             // zero.
             r = &City(0);
             c = &City(0);
             return std::string();
         }},
        {"compatibility", ColumnList::Force, kCompatibility,
         [&](const void*& r, const void*& c) {
             // The two values are written to the rulers, since the column grades the rulers'
             // affinity rather than anything stored on the forces. The viewer's ruler comes from
             // the context.
             RulerOf(OwnForce()).Set(PersonField::compatibility, 10);
             RulerOf(OtherForce()).Set(PersonField::compatibility, 30);
             r = &OwnForce();
             c = &OtherForce();
             // The grade of the two rulers' affinity band.
             const int32_t band = GetOfficerAffinityBand(*db, RulerOf(OwnForce()).GetId(), RulerOf(OtherForce()).GetId());
             // The band selects a grade name in the next line, so a negative one would mean that
             // the rulers gave no usable band and the case would prove nothing.
             EXPECT_GE(band, 0);
             return std::string(GetGradeName(band));
         }},
        {"compatibility without a viewer", ColumnList::Force, kCompatibility,
         [&](const void*& r, const void*&) {
             // The context stays null, and with no second ruler to compare there is no grade; the
             // column must answer an empty text and not fail.
             r = &OwnForce();
             return std::string();
         }},
        {"relation", ColumnList::Force, kRelation,
         [&](const void*& r, const void*& c) {
             // Relation is an indexed field: the value sits on the listed force, at the index of
             // the viewing force's id. Writing it on the viewer instead would set the opposite
             // direction.
             OwnForce().Set(ForceField::relation, 42, OtherForce().GetId());
             r = &OwnForce();
             c = &OtherForce();
             return std::string("42");
         }},
        {"relation while the viewer executes plan 7", ColumnList::Force, kRelation,
         [&](const void*& r, const void*& c) {
             OwnForce().Set(ForceField::relation, 42, OtherForce().GetId());
             OtherForce().Set(ForceField::activeHisaku, 7);
             r = &OwnForce();
             c = &OtherForce();
             return std::string("42");  // the stored relation, whatever the viewer runs
         }},
        {"no relation", ColumnList::Force, kRelation,
         [&](const void*& r, const void*& c) {
             // Undoes the plan set by the case before, so that the empty text below can be due to
             // nothing but the missing relation.
             OtherForce().Set(ForceField::activeHisaku, -1);
             // A relation of -1 means there is none and shows as an empty text, not as the number
             // -1.
             OwnForce().Set(ForceField::relation, -1, OtherForce().GetId());
             r = &OwnForce();
             c = &OtherForce();
             return std::string();
         }},
        {"fame", ColumnList::Force, kFame,
         [&](const void*& r, const void*&) {
             r = &OwnForce();
             return std::to_string(ForceLevel(*db, OwnForce()));
         }},
        {"force treasures", ColumnList::Force, kTreasures,
         [&](const void*& r, const void*&) {
             CItemElement& items = db->GetItemElement();
             // The force's treasures are those its force field names.
             for (uint32_t i = 0; i < items.GetCount(); ++i) items.GetItem(i)->Set(ItemField::ownerForceId, -1);
             // Makes sure the three items used are real records, so that the expected 2 does not
             // depend on blank ones. Items 0 and 1 go to the listed force, and item 2 goes to the
             // other one as the item that must not be counted.
             for (uint32_t i : {0u, 1u, 2u}) EXPECT_TRUE(items.GetItem(i)->IsValid());
             items.GetItem(0)->Set(ItemField::ownerForceId, OwnForce().GetId());
             items.GetItem(1)->Set(ItemField::ownerForceId, OwnForce().GetId());
             items.GetItem(2)->Set(ItemField::ownerForceId, OtherForce().GetId());
             r = &OwnForce();
             return std::string("2");
         }},
        {"prisoners", ColumnList::Force, kPrisoners,
         [&](const void*& r, const void*&) {
             // City 0 is emptied before the sum is taken, so the sum holds the prisoners in the
             // force's other cities. Person 0 is then added to city 0, which by definition belongs
             // to this force, and the total must rise by exactly one.
             City(0).ClearOfficerLists();
             int32_t before = 0;
             for (int c = 0; c < 40; ++c)
                 if (City(c).GetForceId() == OwnForce().GetId())
                     before += City(c).GetOfficerCount(CityOfficerList::Prisoners);
             City(0).AddOfficerToList(CityOfficerList::Prisoners, 0);
             EXPECT_EQ(City(0).GetOfficerCount(CityOfficerList::Prisoners), 1);
             r = &OwnForce();
             return std::to_string(before + 1);
         }},
        {"gold", ColumnList::Force, kGold,
         [&](const void*& r, const void*&) {
             int32_t count = 0;
             CDistrict* const* d = OwnForce().GetDistricts(&count);
             EXPECT_GT(count, 0);
             // Each district gets a different amount, so leaving one out or adding one twice
             // changes the sum. With three districts it is 1000 + 1001 + 1002 = 3003, which the
             // formula below gives as 3000 + 3 * 2 / 2.
             for (int32_t i = 0; i < count; ++i) d[i]->Set(DistrictField::gold, 1000 + i);
             r = &OwnForce();
             return std::to_string(1000 * count + count * (count - 1) / 2);
         }},
        {"food", ColumnList::Force, kFood,
         [&](const void*& r, const void*&) {
             int32_t count = 0;
             CDistrict* const* d = OwnForce().GetDistricts(&count);
             for (int32_t i = 0; i < count; ++i) d[i]->Set(DistrictField::food, 5000);
             r = &OwnForce();
             return std::to_string(5000 * count);
         }},
        {"force troops", ColumnList::Force, kTroops,
         [&](const void*& r, const void*&) {
             r = &OwnForce();
             // Compared with the rule's total for the force id, so the column must report the same
             // troops as the rules do, in whatever state the earlier cases left the world.
             return std::to_string(ForceTotalTroops(*db, OwnForce().GetId()));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const void* record = nullptr;
        const void* context = nullptr;
        // Has to finish before Text is called: it changes the world and fills both pointers
        // through its reference parameters. Pointers a case does not touch stay null, which is how
        // the cases without a viewer are made.
        const std::string expected = k.setUp(record, context);
        EXPECT_EQ(Text(k.list, k.caption, record, context), expected);
    }
}

// The troop type list's seven values, each read from its own field.
TEST_F(CardTexts, TroopTypeValues) {
    CHeika& h = *db->GetHeikaElement().GetHeika(0);
    struct Case {
        const char* caption;
        // Held by reference, so a row may name just the field constants of HeikaField, which live
        // for the whole program. A temporary here would be gone before the loops read it.
        const FieldSpec& field;
        int32_t value;
    };
    const Case cases[] = {
        {"\x8D\x55\x8C\x82", HeikaField::attack, 101},        {"\x89\x93\x8D\x55", HeikaField::rangedAttack, 102},
        {"\x94\x6A\x89\xF3", HeikaField::destruction, 103},   {"\x96\x68\x8C\xE4", HeikaField::defense, 104},
        {"\x8B\x40\x93\xAE", HeikaField::mobility, 15},       {"\x8E\xCB\x92\xF6", HeikaField::range, 6},
    };
    // All six fields are written before the first one is read, and each value is different. A
    // column that reads its neighbour's field, or a write that spills into another field,
    // therefore shows up as a wrong number.
    for (const Case& c : cases) h.Set(c.field, c.value);
    for (const Case& c : cases)
        EXPECT_EQ(Text(ColumnList::TroopType, c.caption, &h, &OwnForce()), std::to_string(c.value)) << c.caption;
    // The special attack shows its name.
    h.Set(HeikaField::specialAttack, 1);
    // Unlike the six numbers, this field holds an index, and the column must look up its name. The
    // expected text is turned into Shift-JIS with SJ, because the columns answer in that encoding.
    EXPECT_EQ(Text(ColumnList::TroopType, "\x93\xC1\x8E\xEA\x8D\x55\x8C\x82", &h, &OwnForce()), SJ("突撃"));
}

TEST_F(CardTexts, UnknownCaptionsAndMissingRecordsGiveNothing) {
    // Captions are looked up per list. kBuilt is a good column of the city list and kLoyalty one
    // of the officer list, yet each must give nothing when asked of the other.
    EXPECT_EQ(Text(ColumnList::Officer, kBuilt, &Person(0)), "") << "a city caption in the officer list";
    EXPECT_EQ(Text(ColumnList::City, kLoyalty, &City(0)), "");
    EXPECT_EQ(Text(ColumnList::Force, "", &OwnForce()), "");
    // The caption is known here but the record is null; the column must notice that before it
    // reads a field and give the empty text.
    EXPECT_EQ(Text(ColumnList::Officer, kLoyalty, nullptr), "");
    EXPECT_EQ(Text(ColumnList::TroopType, "\x8D\x55\x8C\x82", nullptr), "");
}

// The cards read their captioned values through the installed source: a source that
// answers every caption with its own name shows in each value of kinds 3, 4, 7, 11, 12, 26.
class EchoColumns : public IColumnTextSource {
public:
    std::string ColumnText(ColumnList list, std::string_view caption, const void* record,
                           const void* context) override {
        // The answer shows how the card asked: list number, colon, caption, then "?" for a null
        // record and "+" for a context that is given. Asking the city list for kPeriod with a
        // context gives "1:", the caption and "+". None of the expected texts holds a "?", so a
        // card that passes a null record fails its row.
        return std::to_string(static_cast<int>(list)) + ":" + std::string(caption) + (record ? "" : "?") +
               (context ? "+" : "");
    }
};

TEST_F(CardTexts, CardsReadThroughTheInstalledSource) {
    EchoColumns echo;
    // The setter hands back the source that was installed before, which is kept so that the end of
    // the test can put it back.
    IColumnTextSource* previous = SetColumnTextSource(&echo);
    // No source is passed, so this object reads through the installed one, unlike the later tests
    // that pass their own column object.
    CGameBalloonCards cards(db.get());
    struct Case {
        int32_t kind;
        std::array<const void*, 3> subjects;
        std::vector<std::pair<std::string, std::string>> values;  // label, text
    };
    // The prefixes the echo source produces, one for each ColumnList value: officer 0, city 1,
    // force 2, troop type 3 and tactic 4. Renumbering that enumeration means changing these too.
    const std::string o = "0:", c = "1:", f = "2:", t = "3:", a = "4:";
    // Kind 2 reads the cost from the tactic's own record, so the officer needs a tactic and that
    // tactic must be valid, as the next line asserts.
    Person(0).Set(PersonField::tactic, 3);
    ASSERT_TRUE(db->GetTacticsElement().GetTactics(3)->IsValid());
    const std::string district;  // left to the district name
    // Each row names a card kind, its subjects, and its values in display order. Kinds 1 and 12
    // appear twice to show what a missing second subject does: kind 1 drops the period row
    // altogether, while kind 12 keeps its force columns without the "+" and loses the last row,
    // the count of technologies. A text of "*" means that just the label is compared.
    const Case cases[] = {
        {3, {&Person(0), nullptr, nullptr},
         {{kRank, o + kRank}, {kLoyalty, o + kLoyalty}, {"\x8E\x77\x8A\xF6", o + kCommand},
          {kAbilities[0], o + kAbilities[0]}, {kAbilities[1], o + kAbilities[1]}, {kAbilities[2], o + kAbilities[2]},
          {kAbilities[3], o + kAbilities[3]}}},
        {4, {&Person(0), nullptr, nullptr},
         {{kLoyalty, o + kLoyalty}, {kTreasures, o + kTreasures}, {kStipend, o + kStipend},
          {kAbilities[0], o + kAbilities[0]}, {kAbilities[1], o + kAbilities[1]}, {kAbilities[2], o + kAbilities[2]},
          {kAbilities[3], o + kAbilities[3]}}},
        {1, {&Person(0), &City(1), nullptr},
         {{kAffiliation, o + kAffiliation}, {kPeriod, c + kPeriod + "+"}, {kAbilities[0], o + kAbilities[0]},
          {kAbilities[1], o + kAbilities[1]}, {kAbilities[2], o + kAbilities[2]}, {kAbilities[3], o + kAbilities[3]}}},
        {1, {&Person(0), nullptr, nullptr},
         {{kAffiliation, o + kAffiliation}, {kAbilities[0], o + kAbilities[0]}, {kAbilities[1], o + kAbilities[1]},
          {kAbilities[2], o + kAbilities[2]}, {kAbilities[3], o + kAbilities[3]}}},
        {2, {&Person(0), nullptr, nullptr},
         {{kAbilities[0], o + kAbilities[0]}, {kAbilities[1], o + kAbilities[1]}, {kAbilities[2], o + kAbilities[2]},
          {kTactic, o + kTactic}, {kCommandCost, a + kCommandCost}}},
        {11, {&City(0), nullptr, nullptr},
         {{"", "*"}, {kGovernor, c + kGovernor}, {kServing, c + kServing}, {kTroops, c + kTroops}}},
        {7, {&City(0), nullptr, nullptr},
         {{"", "*"}, {kGovernor, c + kGovernor}, {kTroops, c + kTroops}, {kServing, c + kServing},
          {"\x94\x7A\x91\xAE", c + kStaffed}, {"\x8E\x7B\x90\xDD", c + kBuilt},
          {"\x8D\xC5\x91\xE5", std::to_string(City(0).Get(CityField::facilitySlotCount))}}},
        {9, {&City(0), &City(1), nullptr}, {{kPeriod, c + kPeriod + "+"}}},
        {12, {&OwnForce(), &OtherForce(), nullptr},
         {{kCompatibility, f + kCompatibility + "+"}, {kRelation, f + kRelation + "+"}, {kFame, f + kFame + "+"},
          {kTreasures, f + kTreasures + "+"}, {kPrisoners, f + kPrisoners + "+"}, {kGold, f + kGold + "+"},
          {kFood, f + kFood + "+"}, {kTroops, f + kTroops + "+"},
          {"\x8B\x5A\x96\x40", std::to_string(ListTeachableTechnologies(*db, OwnForce().GetId(),
                                                                           OtherForce().GetId(), {}))}}},
        {12, {&OwnForce(), nullptr, nullptr},
         {{kCompatibility, f + kCompatibility}, {kRelation, f + kRelation}, {kFame, f + kFame},
          {kTreasures, f + kTreasures}, {kPrisoners, f + kPrisoners}, {kGold, f + kGold}, {kFood, f + kFood},
          {kTroops, f + kTroops}}},
        {26, {db->GetHeikaElement().GetHeika(0), &OwnForce(), nullptr},
         {{"\x8C\x6E\x93\x9D", GetTroopKindName(db->GetHeikaElement().GetHeika(0)->Get(HeikaField::lineage))},
          {"\x8D\x55\x8C\x82", t + "\x8D\x55\x8C\x82+"}, {"\x96\x68\x8C\xE4", t + "\x96\x68\x8C\xE4+"},
          {"\x8B\x40\x93\xAE", t + "\x8B\x40\x93\xAE+"}, {"\x94\x6A\x89\xF3", t + "\x94\x6A\x89\xF3+"},
          {"\x89\x93\x8D\x55", t + "\x89\x93\x8D\x55+"}, {"\x8E\xCB\x92\xF6", t + "\x8E\xCB\x92\xF6+"},
          {"\x93\xC1\x8E\xEA", t + "\x93\xC1\x8E\xEA\x8D\x55\x8C\x82+"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        BalloonCard card;
        ASSERT_TRUE(cards.FillCard(k.kind, k.subjects, card));
        // Asserted rather than expected because the loop indexes the card's values by the expected
        // count; with too few rows it would read past the end.
        ASSERT_EQ(card.values.size(), k.values.size());
        for (size_t i = 0; i < k.values.size(); ++i) {
            EXPECT_EQ(card.values[i].label, k.values[i].first) << i;
            // The label has been compared by now in any case; "*" leaves out the text alone.
            if (k.values[i].second != "*") { EXPECT_EQ(card.values[i].text, k.values[i].second) << i; }
        }
    }
    // No source installed: the captions stay, the values are empty.
    SetColumnTextSource(nullptr);
    // The same card object is used as before the source was removed, which shows that it looks up
    // the installed source when a card is filled and does not keep the one it found when it was
    // built.
    BalloonCard bare;
    ASSERT_TRUE(cards.FillCard(11, {&City(0), nullptr, nullptr}, bare));
    // The four rows of kind 11 must remain even though nobody answers for their texts. Row 1 is
    // looked at because row 0 is the one whose text the table above leaves unchecked.
    ASSERT_EQ(bare.values.size(), 4u);
    EXPECT_EQ(bare.values[1].label, kGovernor);
    EXPECT_EQ(bare.values[1].text, "");
    // The echo source is a local object, so the pointer to it must not stay installed once this
    // test returns.
    SetColumnTextSource(previous);
}

// Kind 6: the troops he may lead times balance parameter 382; kind 12 without a ruler has no card.
TEST_F(CardTexts, TransportCardAndAForceWithoutRuler) {
    CGameBalloonCards cards(db.get(), &columns);
    BalloonCard card;
    ASSERT_TRUE(cards.FillCard(6, {&Person(0), nullptr, nullptr}, card));
    ASSERT_EQ(card.values.size(), 5u);
    // One factor is widened to 64 bits before multiplying, so the expected product cannot overflow
    // a 32-bit integer however large the parameter is.
    EXPECT_EQ(card.values[0].text,
              std::to_string(int64_t{PersonMaxTroops(*db, Person(0))} * GetAdjustParamValue(382)));
    CForce& f = OwnForce();
    // Changed after the first card has been checked. For a force without a ruler FillCard must
    // answer false, which is different from a card whose values are merely empty.
    f.Set(ForceField::ruler, FieldNoneValue(ForceField::ruler));
    BalloonCard none;
    EXPECT_FALSE(cards.FillCard(12, {&f, nullptr, nullptr}, none));
}

}  // namespace

namespace {

// Kind 14: the abilities the technology's next level asks of the force, by the research
// requirement; nothing at the force's maximum, below level 0 or for an object not a force.
TEST_F(CardTexts, TechnologyCardShowsTheAbilitiesTheNextLevelNeeds) {
    CTechnology& t = *db->GetTechnologyElement().GetTechnology(1);
    // The technology's id is the index into the force's levels and limits, so it is read from the
    // record and checked against the 35 entries instead of being assumed to equal the record
    // number 1.
    const int32_t index = t.Get(TechnologyField::id);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 35);
    // The technology asks for two abilities, each with its own base: ability 2 with 10 and ability
    // 1 with 20. Their order here is the order the card must show.
    t.Set(TechnologyField::requirementAbility, 2, 0);
    t.Set(TechnologyField::effectBase, 10, 0);
    t.Set(TechnologyField::requirementAbility, 1, 1);
    t.Set(TechnologyField::effectBase, 20, 1);
    // Pins balance parameter 316 at 50, so the expected numbers can be worked out by hand: at
    // level 1 the card asks for 50 + 10 = 60 of ability 2 and 50 + 20 = 70 of ability 1.
    ParamScope p316(316, 50);
    CForce& f = OwnForce();
    CGameBalloonCards cards(db.get(), &columns);
    struct Case {
        const char* name;
        int32_t level, maximum;
        const void* object;
        std::string needs;  // empty: no value
        std::vector<int32_t> icons;
    };
    // The icons follow the same order as the text, 1507 for ability 2 and 1506 for ability 1. The
    // last three rows cover a level below the valid range, a city passed where a force is
    // expected, and no object at all; since subjects are untyped pointers, the card has to find
    // out for itself what it was given.
    const Case cases[] = {
        {"level 1 of 3", 1, 3, &f, std::string(kAbilities[2]) + "60 " + kAbilities[1] + "70", {1507, 1506}},
        {"at the maximum", 3, 3, &f, "", {}},
        {"below level 0", -1, 3, &f, "", {}},
        {"not a force", 1, 3, &City(0), "", {}},
        {"no object", 1, 3, nullptr, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level and limit are written to the force in every round, even when the card is given
        // another object, so no case inherits the numbers of the one before.
        f.Set(ForceField::techLevels, c.level, index);
        f.Set(ForceField::techLimits, c.maximum, index);
        BalloonCard card;
        // The card is filled in every case. Having nothing to ask for removes the row and the
        // icons, but the title with the technology's name stays.
        ASSERT_TRUE(cards.FillCard(14, {&t, c.object, nullptr}, card));
        EXPECT_EQ(card.title, std::string(t.GetText(TechnologyField::name)));
        if (c.needs.empty()) {
            EXPECT_TRUE(card.values.empty());
        } else {
            ASSERT_EQ(card.values.size(), 1u);
            EXPECT_EQ(card.values[0].label, "\x95\x4B\x97\x76\x94\x5C\x97\xCD");
            EXPECT_EQ(card.values[0].text, c.needs);
        }
        EXPECT_EQ(card.icons, c.icons);
    }
}

}  // namespace

namespace {

// Kind 25: the intelligence grade tag, then the plans of category 2 (at most 15) by the
// first four bytes of their names, marked '&' only when he knows one his force can pay.
TEST_F(CardTexts, SecretPlanCardMarksThePlansHeCanUse) {
    CPerson& p = Person(0);
    // The force pays for the plans, so it is looked up from the person himself; without one there
    // would be no points to compare a cost with.
    CForce* force = FindForce(*db, p.GetForceId());
    ASSERT_NE(force, nullptr);
    CHisakuElement& plans = db->GetHisakuElement();
    // Takes the first sixty plans out of category 2, so that the three chosen below are the ones
    // the card has to list.
    for (uint32_t i = 0; i < 60; ++i) plans.GetHisaku(i)->Set(HisakuField::hisakuCategory, 0);
    // Empties each of his plan slots; a plan known from the standard world could otherwise turn a
    // '*' into '&'.
    for (int i = 0; i < PersonField::hisaku.count; ++i) p.Set(PersonField::hisaku, -1, i);
    // Plans 7, 3 and 9 stand for known and affordable, not known, and known but too expensive.
    // They are numbered out of order on purpose for the check: the tags must come by plan number,
    // 3, 7, 9.
    CHisaku& known = *plans.GetHisaku(7);
    CHisaku& unknown = *plans.GetHisaku(3);
    CHisaku& dear = *plans.GetHisaku(9);
    for (CHisaku* h : {&known, &unknown, &dear}) {
        h->Set(HisakuField::hisakuCategory, 2);
        h->Set(HisakuField::baseCost, 0);
    }
    dear.Set(HisakuField::baseCost, 30000);
    known.SetText(HisakuField::name, "\x94\xE9\x8D\xF4X");  // two double-byte characters, then X
    unknown.SetText(HisakuField::name, "ABCDEF");
    dear.SetText(HisakuField::name, "A\x94\xE9\x8D\xF4");  // the second character would be split
    p.Set(PersonField::hisaku, 7, 0);
    p.Set(PersonField::hisaku, 9, 1);
    // Ten points pay for plan 7, whose base cost is 0, but not for plan 9. The assertion below
    // makes sure that plan 9 really costs more than 10 once the parameters that bound the cost
    // have been applied.
    force->SetState(ForceStateField::hisakuPoints, 10);
    ParamScope lowest(984, 0), highest(712, 1000);  // the cost's bounds
    ASSERT_GT(GetHisakuCost(*db, p, 9), 10);
    CGameBalloonCards cards(db.get(), &columns);
    BalloonCard card;
    ASSERT_TRUE(cards.FillCard(25, {&p, nullptr, nullptr}, card));
    EXPECT_EQ(card.title, std::string(p.GetFullName()));
    EXPECT_EQ(card.tagsPerRow, 5);
    std::vector<std::pair<std::string, char>> expected;
    // The grade tag appears only for a grade above 0, so the expected list starts with it or
    // without it, depending on the officer.
    if (const int32_t grade = decision::IntelligenceGrade(*db, p); grade > 0)
        expected.push_back({"\x93\x9D\x97\xA6+" + std::to_string(grade), '&'});
    expected.push_back({"ABCD", '*'});              // plan 3: not his
    expected.push_back({"\x94\xE9\x8D\xF4", '&'});  // plan 7: known and paid for
    // The name's first four bytes would end on the first half of a double-byte character. The cut
    // must step back to the last whole character, which leaves three bytes: the letter and one
    // double-byte character.
    expected.push_back({"A\x94\xE9", '*'});         // plan 9: known, too dear
    std::vector<std::pair<std::string, char>> tags;
    for (const BalloonCard::Tag& t : card.tags) tags.push_back({t.text, t.marker});
    // Compares text, marker and order in one go, so an extra tag or two swapped ones fail as well.
    EXPECT_EQ(tags, expected);
    // Twenty plans of category 2: fifteen are shown.
    for (uint32_t i = 20; i < 40; ++i) plans.GetHisaku(i)->Set(HisakuField::hisakuCategory, 2);
    BalloonCard many;
    ASSERT_TRUE(cards.FillCard(25, {&p, nullptr, nullptr}, many));
    // 23 plans are in category 2 now, the three from before and twenty more. The three plan tags
    // counted in the expected list are replaced by the limit of 15; the grade tag, if there is
    // one, does not use up any of it.
    EXPECT_EQ(many.tags.size(), expected.size() - 3 + 15);
}

}  // namespace

namespace {

// Kind 19: the plan the city's force has in force and its turns; none gives kind 8's small card.
TEST_F(CardTexts, CityCardOfThePlanInForce) {
    CCity& c = City(0);
    CForce& f = OwnForce();
    CGameBalloonCards cards(db.get(), &columns);
    // The plan is set on the force that owns city 0, while the card is asked about the city, so
    // the card has to go from the city to its force.
    f.Set(ForceField::activeHisaku, 5);
    f.Set(ForceField::hisakuTurns, 4);
    ASSERT_EQ(f.GetActiveHisaku(), 5);
    BalloonCard card;
    ASSERT_TRUE(cards.FillCard(19, {&c, nullptr, nullptr}, card));
    // The small flag tells the two layouts apart: unset for the full card with plan and turns, set
    // for the one shown when no plan is running.
    EXPECT_FALSE(card.small);
    EXPECT_EQ(card.title, std::string(c.GetText(CityField::name)));
    ASSERT_EQ(card.values.size(), 3u) << "district, plan, turns";
    EXPECT_EQ(card.values[1].label, "\x94\xAD\x93\xAE\x92\x86\x94\xE9\x8D\xF4");
    EXPECT_EQ(card.values[1].text, std::string(db->GetHisakuElement().GetHisaku(5)->GetText(HisakuField::name)));
    EXPECT_EQ(card.values[2].label, "\x8A\xFA\x8A\xD4");
    EXPECT_EQ(card.values[2].text, "4");
    // With the plan gone the card must still be filled, but in kind 8's form. The turns still
    // stand at 4 and must not bring back a row of their own.
    f.Set(ForceField::activeHisaku, -1);
    BalloonCard none;
    ASSERT_TRUE(cards.FillCard(19, {&c, nullptr, nullptr}, none));
    EXPECT_TRUE(none.small);
    EXPECT_EQ(none.values.size(), 1u) << "as kind 8: the district only";
}

}  // namespace

namespace {

// Kinds 8 and 19 carry the player officer's mark where each kind puts it, only for the city
// where he stays and only while he is alive.
TEST_F(CardTexts, PlayerOfficerMarkOnCityCards) {
    CCity& here = City(0);
    CCity& there = City(1);
    int32_t officer = -1;
    // Stops at the first living officer staying in city 0. Whether the person exists is tested
    // first, since the other two conditions ask about that person.
    for (int32_t id = 0; id < 1500 && officer < 0; ++id)
        if (FindPerson(*db, id) && GetOfficerCityId(*db, id) == here.GetId() && !Person(id).IsDead()) officer = id;
    ASSERT_GE(officer, 0) << "an officer staying in city 0";
    // The emperor entry of the progress data names the player's officer by person id; the cards
    // compare his city with the card's city.
    db->SetProgress(ProgressField::emperor, officer);
    CForce& f = OwnForce();
    CGameBalloonCards cards(db.get(), &columns);
    struct Case {
        int32_t kind;
        CCity* city;
        int32_t plan;
        bool dead;
        // Position and size of the mark. A default value has width 0 and stands for no mark, as
        // the last check of this test spells out.
        BalloonCard::Mark expected;
    };
    const Case cases[] = {
        {8, &here, -1, false, {189, 10, 48, 24}},
        {8, &there, -1, false, {}},
        {19, &here, 5, false, {206, 6, 48, 28}},
        {19, &here, -1, false, {189, 10, 48, 24}},  // no plan: kind 8's card and mark
        {19, &there, 5, false, {}},
        {11, &here, -1, false, {}},  // only kinds 8 and 19 carry it
        {8, &here, -1, true, {}},
        {19, &here, 5, true, {}},
    };
    // Remembers his real status, so that each round can put it back after a case in which he is
    // dead.
    const int32_t alive = Person(officer).Get(PersonField::status);
    for (const Case& c : cases) {
        // Plan and status are both written in every round, so the result of a row does not depend
        // on the rows before it.
        f.Set(ForceField::activeHisaku, c.plan);
        Person(officer).Set(PersonField::status, c.dead ? 5 : alive);
        BalloonCard card;
        ASSERT_TRUE(cards.FillCard(c.kind, {c.city, nullptr, nullptr}, card));
        const BalloonCard::Mark& m = card.playerMark;
        // Both marks are laid out as number lists, so one comparison covers all four fields and a
        // failure prints them side by side.
        EXPECT_EQ(std::vector<int32_t>({m.x, m.y, m.w, m.h}),
                  std::vector<int32_t>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << "kind " << c.kind << " city " << c.city->GetId() << " plan " << c.plan << " dead " << c.dead;
    }
    db->SetProgress(ProgressField::emperor, -1);
    BalloonCard nobody;
    ASSERT_TRUE(cards.FillCard(8, {&here, nullptr, nullptr}, nobody));
    EXPECT_EQ(nobody.playerMark.w, 0) << "no player officer, no mark";
}

}  // namespace

namespace {

// Kind 18: the design card over a facility design and a city.
TEST_F(CardTexts, DesignCardShowsRelatedValuesOutputAndTheCityTechnologiesOfItsKind) {
    CCity& c = City(0);
    // The 0 given here is the number that the technologies' required kinds are matched against
    // below; the design of another kind further down is fetched with 7 in the same place.
    CHouseDesign* design = db->GetHouseDesignElement().GetByKindAndLevel(1, 0);  // a market
    ASSERT_NE(design, nullptr);
    design->Set(HouseDesignField::relatedAbility, 1);
    design->Set(HouseDesignField::relatedSkills, 3, 0);
    // The second skill entry is none, so the card must give one tag, not two.
    design->Set(HouseDesignField::relatedSkills, -1, 1);
    // Slot 0 lists a technology that needs markets, slot 1 one that does not.
    CCityTech* serving = db->GetCityTechElement().GetCityTech(0);
    CCityTech* other = db->GetCityTechElement().GetCityTech(1);
    ASSERT_TRUE(serving && other);
    // The matching kind 0 stands in the second entry, behind a 3 that does not match, so the card
    // has to look beyond the first entry to find it.
    serving->Set(CityTechField::requiredKinds, 3, 0);
    serving->Set(CityTechField::requiredKinds, 0, 1);
    // None of this technology's three entries is 0, so it must be missing from the card although
    // the city lists it.
    other->Set(CityTechField::requiredKinds, 5, 0);
    for (int k = 1; k < 3; ++k) other->Set(CityTechField::requiredKinds, -1, k);
    // Slots 0 and 1 hold the two technologies, and the other ten are set to none so that nothing
    // from the standard world adds rows.
    for (int slot = 0; slot < 12; ++slot) c.Set(CityField::cityTechs, slot < 2 ? slot : -1, slot);
    // The technology's state in this city comes back as the style number of its row, so it is read
    // here for the expected list. A negative state would mean that there is nothing to show.
    const int32_t state = CityGetCityTechState(*db, c, 0);
    ASSERT_GE(state, 0) << "slot 0 of city 0 holds a technology entity";
    CGameBalloonCards cards(db.get(), &columns);
    BalloonCard card;
    ASSERT_TRUE(cards.FillCard(18, {design, &c, nullptr}, card));
    EXPECT_EQ(card.title, std::string(design->GetName()));
    std::vector<std::tuple<std::string, std::string, int32_t>> values;
    for (const BalloonCard::Value& v : card.values) values.emplace_back(v.label, v.text, v.style);
    // The rows in display order, with empty ones as spacing. The skill heading carries no text
    // because the skill itself comes as a tag, and the technology row has no label, its name as
    // text and its state as style.
    const std::vector<std::tuple<std::string, std::string, int32_t>> expected{
        {"\x8A\xD6\x98\x41\x94\x5C\x97\xCD", "\x95\x90\x97\xCD", 0},                   // 関連能力: 武力
        {"\x8E\x73\x8F\xEA", std::to_string(design->GetOutputInCity(0, c.GetId())), 0},  // 市場: the output
        {"\x8A\xD6\x98\x41\x93\xC1\x8B\x5A", "", 0},                                  // 関連特技
        {"", "", 0},
        {"\x93\x73\x8E\x73\x8B\x5A\x8F\x70", "", 0},  // 都市技術
        {"", "", 0},
        {"", std::string(serving->GetName()), state},
    };
    EXPECT_EQ(values, expected);
    ASSERT_EQ(card.tags.size(), 1u);
    EXPECT_EQ(card.tags[0].text, std::string(db->GetSkillElement().GetSkill(3)->GetText(SkillField::name)));
    EXPECT_EQ(card.tags[0].marker, '&');
    EXPECT_EQ(card.description, std::string(design->GetText(HouseDesignField::description)));
    // A design of another kind shows no output; an unrelated value shows "－".
    CHouseDesign* patrol = db->GetHouseDesignElement().GetByKindAndLevel(1, 7);
    // Ability 5 is a stored value but corresponds to no officer value, so the card shows the dash.
    // The -1 tried further down must lead to the same dash.
    patrol->Set(HouseDesignField::relatedAbility, 5);  // no officer value of its own
    BalloonCard patrolCard;
    ASSERT_TRUE(cards.FillCard(18, {patrol, &c, nullptr}, patrolCard));
    ASSERT_GE(patrolCard.values.size(), 2u);
    EXPECT_EQ(patrolCard.values[0].text, "\x81\x7C");
    // Written as raw bits because the case needs the stored pattern itself; the next line confirms
    // that 0xF reads back as -1.
    patrol->SetRaw(HouseDesignField::relatedAbility, 0xF);  // negative: none
    ASSERT_EQ(patrol->Get(HouseDesignField::relatedAbility), -1);
    BalloonCard unrelated;
    ASSERT_TRUE(cards.FillCard(18, {patrol, &c, nullptr}, unrelated));
    EXPECT_EQ(unrelated.values[0].text, "\x81\x7C");
    // On the market's card row 1 is the output and the skill heading comes third. Here the heading
    // has moved up to row 1, which shows that the output row is left out rather than left blank.
    EXPECT_EQ(patrolCard.values[1].label, "\x8A\xD6\x98\x41\x93\xC1\x8B\x5A") << "no output line";
    bool filled = true;
    BalloonCard none;
    // Both subjects are needed. Leaving out either the city or the design must make FillCard
    // answer false.
    filled = cards.FillCard(18, {design, nullptr, nullptr}, none);
    EXPECT_FALSE(filled) << "nothing without a city";
    filled = cards.FillCard(18, {nullptr, &c, nullptr}, none);
    EXPECT_FALSE(filled) << "nothing without a design";
}

}  // namespace
