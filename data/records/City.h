// Cities (CCity, 40 packed 248-byte records) and city types.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

// Fields of the 248-byte city record. Fields are read sign-extended unless the
// record marks them unsigned. Script numbers are the field codes of the event
// scripts' city field command.
namespace CityField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Max(39).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 7, "name");
inline constexpr TextSpec reading = Text(11, 13, "reading");
inline constexpr FieldSpec region = Bits(6, 0, 3).Signed().Max(5).Name("region").Script(3);
inline constexpr FieldSpec isProvinceSeat = Bits(6, 4, 4).Bool().Name("isProvinceSeat");
inline constexpr FieldSpec province = Bits(6, 5, 9).Signed().Max(12).Name("province").Script(5);
inline constexpr FieldSpec neighbours = Word(7).Range(0, 39).None().Array(6).Links(FieldLink::City).Name("neighbours").Script(8);
inline constexpr FieldSpec cityType = Bits(13, 0, 3).Signed().Max(5).Links(FieldLink::CityType).Name("cityType").Script(14);
inline constexpr FieldSpec facilitySlotCount = Bits(13, 4, 8).Signed().Max(12).Name("facilitySlotCount").Script(15);
inline constexpr FieldSpec battlefieldA = Bits(13, 9, 16).Max(44).None().Name("battlefieldA").Script(16);
inline constexpr FieldSpec battlefieldB = Bits(13, 17, 24).Max(44).None().Name("battlefieldB").Script(17);
inline constexpr FieldSpec cityTechs = Word(15).Range(0, 36).None().Array(12).Links(FieldLink::CityTech).Name("cityTechs");
inline constexpr FieldSpec approachCities = Word(27).Range(0, 39).None().Array(3).Links(FieldLink::City).Name("approachCities").Script(32);
inline constexpr FieldSpec district = Bits(30, 0, 6).Signed().Max(39).None().Links(FieldLink::District).Name("district").Script(35);
inline constexpr FieldSpec governor = Bits(30, 7, 18).Signed().Max(1499).None().Links(FieldLink::Officer).Name("governor").Script(36);
inline constexpr FieldSpec troops = Bits(31, 0, 20).Signed().Max(999999).Name("troops").Script(37);
inline constexpr FieldSpec wounded = Bits(32, 0, 20).Signed().Max(999999).Name("wounded").Script(38);
inline constexpr FieldSpec rams = Bits(32, 21, 31).Max(500).Name("rams").Script(39);
inline constexpr FieldSpec catapults = Bits(33, 0, 10).Signed().Max(500).Name("catapults").Script(40);
inline constexpr FieldSpec heavyArmour = Bits(33, 11, 31).Signed().Max(999999).Name("heavyArmour").Script(41);
inline constexpr FieldSpec greatShields = Bits(34, 0, 20).Signed().Max(999999).Name("greatShields").Script(42);
inline constexpr FieldSpec tigerArmour = Bits(35, 0, 20).Signed().Max(999999).Name("tigerArmour").Script(43);
inline constexpr FieldSpec chariots = Bits(36, 0, 20).Signed().Max(999999).Name("chariots").Script(44);
inline constexpr FieldSpec repeatingCrossbows = Bits(37, 0, 20).Signed().Max(999999).Name("repeatingCrossbows").Script(45);
inline constexpr FieldSpec gateDefenceA = Word(38).None().Array(3).Name("gateDefenceA").Script(46);
inline constexpr FieldSpec publicOrder = Bits(41, 0, 15).Signed().Max(1000).Name("publicOrder").Script(49);
inline constexpr FieldSpec passDefenceA = Bits(41, 16, 28).Signed().None().Name("passDefenceA").Script(50);
inline constexpr FieldSpec plague = Bits(42, 0, 7).Bool().Name("plague").Script(51);
inline constexpr FieldSpec locusts = Bits(42, 8, 8).Bool().Name("locusts").Script(52);
inline constexpr FieldSpec goodHarvest = Bits(42, 9, 9).Bool().Name("goodHarvest").Script(53);
inline constexpr FieldSpec aiUnlockMonth = Bits(42, 10, 25).Signed().Max(32767).Name("aiUnlockMonth").Script(54);
// The month counter when the city last changed hands (0-2047).
inline constexpr FieldSpec ownerChangeMonth = Bits(43, 7, 18).Max(2047).Name("ownerChangeMonth");
inline constexpr FieldSpec flood = Bits(43, 19, 19).Bool().Name("flood");
inline constexpr FieldSpec keepDefenceA = Bits(43, 20, 30).Signed().None().Name("keepDefenceA");
inline constexpr FieldSpec postDefenceA = Word(44).None().Array(5).Name("postDefenceA");
inline constexpr FieldSpec gateDefenceB = Word(49).None().Array(3).Name("gateDefenceB").Script(64);
inline constexpr FieldSpec passDefenceB = Bits(52, 0, 12).Signed().None().Name("passDefenceB").Script(67);
inline constexpr FieldSpec keepDefenceB = Bits(52, 13, 23).Signed().None().Name("keepDefenceB");
inline constexpr FieldSpec postDefenceB = Word(53).None().Array(5).Name("postDefenceB");

inline constexpr const FieldSpec* kAll[] = {
    &id, &region, &isProvinceSeat, &province, &neighbours, &cityType, &facilitySlotCount,
    &battlefieldA, &battlefieldB, &cityTechs, &approachCities, &district, &governor, &troops,
    &wounded, &rams, &catapults, &heavyArmour, &greatShields, &tigerArmour, &chariots,
    &repeatingCrossbows, &gateDefenceA, &publicOrder, &passDefenceA, &plague, &locusts,
    &goodHarvest, &aiUnlockMonth, &flood, &keepDefenceA, &postDefenceA, &gateDefenceB,
    &passDefenceB, &keepDefenceB, &postDefenceB};
inline constexpr const TextSpec* kTexts[] = {&name, &reading};
}  // namespace CityField

inline constexpr int kCityCount = 40;

inline constexpr int kCityAmountKinds = 7;

// The seven amount types of a city (0 rams, 1 catapults: 0-500; 2 heavy
// armour, 3 great shields, 4 tiger armour, 5 chariots, 6 repeating
// crossbows: 0-999999), in type order.
inline constexpr const FieldSpec* kCityAmountFields[kCityAmountKinds] = {
    &CityField::rams,        &CityField::catapults, &CityField::heavyArmour,       &CityField::greatShields,
    &CityField::tigerArmour, &CityField::chariots,  &CityField::repeatingCrossbows};

// The officer lists of a city, by the status of the officers in them.
enum class CityOfficerList : int32_t { Serving = 0, Prisoners = 1, Free = 2, Undiscovered = 3 };
inline constexpr int kCityOfficerLists = 4;
inline constexpr int kCityOfficerListCapacity = 1300;

class CPerson;

// A city wrapper. The run-time members (officer lists, distance rows, cut-off
// flag, goods on the road) are not saved; the relink rebuilds them.
class CCity : public TRecordObject<RecordKind::City, 248>, public CDatabaseLink {
public:
    int32_t GetId() const { return Get(CityField::id); }

    // --- amounts (type 0-6; other types change nothing and read 0) -------------
    int32_t GetAmount(int t) const;
    // value + n, clamped to 0..max (a result at or below 0 stores 0).
    void AddAmount(int t, int32_t n);
    void SubAmount(int t, int32_t n);
    void SetAmount(int t, int32_t n);
    static int32_t AmountMaximum(int t) { return t == 0 || t == 1 ? 500 : (t >= 2 && t < kCityAmountKinds ? 999999 : 0); }

    // Troops and goods that transports are carrying away from this city.
    int32_t GetPendingTroops() const { return pendingTroops_; }
    void SetPendingTroops(int32_t n) { pendingTroops_ = n; }
    int32_t GetPendingAmount(int t) const { return t >= 0 && t < kCityAmountKinds ? pendingAmounts_[t] : 0; }
    void AddPendingAmount(int32_t n, int t) {
        if (t >= 0 && t < kCityAmountKinds) pendingAmounts_[t] = WrapAdd(pendingAmounts_[t], n);
    }
    void SubPendingAmount(int32_t n, int t) {
        if (t >= 0 && t < kCityAmountKinds) pendingAmounts_[t] = WrapAdd(pendingAmounts_[t], -static_cast<int64_t>(n));
    }
    void ClearPendingAmount(int t) {
        if (t >= 0 && t < kCityAmountKinds) pendingAmounts_[t] = 0;
    }
    // 1 when the city cannot be reached from its ruler's city through its own force's cities.
    int32_t IsCutOff() const { return isCutOff_; }
    void SetCutOff(int32_t v) { isCutOff_ = v; }

    // --- battlefield structures ---------------------------------------------------
    // Gate i (0-2) of battlefield A plus n, within 0..the gate maximum.
    void AddGateDefenceA(int i, int32_t n);
    // Every present structure plus n (n may be negative), within 0..its maximum.
    void RaiseDefences(int32_t n);
    // Every present structure above 0 back to its maximum; destroyed ones stay 0.
    void RestoreDefences();

    // --- officer lists ---------------------------------------------------------------
    void ClearOfficerLists();
    int32_t GetOfficerCount(CityOfficerList list) const;
    // Every officer in the city (the sum of the four counts).
    int32_t GetAllOfficerCount() const;
    CPerson* GetOfficer(CityOfficerList list, int32_t index) const;
    bool ListHasOfficer(CityOfficerList list, int32_t officerId) const;
    // Appends the officer unless he does not exist, is in any list of this city
    // already, or the list is full.
    void AddOfficerToList(CityOfficerList list, int32_t officerId);
    void RemoveOfficerFromList(CityOfficerList list, int32_t officerId);
    // AddOfficerToList of each officer in turn, as one merge of the list with
    // the officers it takes: the same entries in the same order.
    void AddOfficersToList(CityOfficerList list, std::span<const int32_t> officerIds);
    // Drops every entry of the list that drop(entry) accepts, in one pass:
    // the others close up in their order. drop is asked once for each entry,
    // in list order; RemoveOfficerFromList of several officers is a drop that
    // accepts the first entry of each of them.
    template <class Drop>
    void RemoveOfficersFromListIf(CityOfficerList list, Drop&& drop) {
        const auto l = static_cast<std::size_t>(list);
        if (l >= officerCounts_.size()) return;
        auto& entries = officerLists_[l];
        const int32_t n = officerCounts_[l];
        int32_t kept = 0;
        for (int32_t i = 0; i < n; ++i) {
            CPerson* e = entries[static_cast<std::size_t>(i)];
            if (!drop(static_cast<const CPerson*>(e))) entries[static_cast<std::size_t>(kept++)] = e;
        }
        for (int32_t i = kept; i < n; ++i) entries[static_cast<std::size_t>(i)] = nullptr;
        officerCounts_[l] = kept;
    }
    bool IsServingHere(int32_t officerId) const { return ListHasOfficer(CityOfficerList::Serving, officerId); }

    // --- distances ------------------------------------------------------------------
    // Distance through cities of the city's own force (0 itself, -1 unreachable).
    int32_t GetRouteDistance(int32_t city) const { return city >= 0 && city < kCityCount ? routeDistance_[city] : -1; }
    // Distance over the whole map (the city distance table).
    int32_t GetDistance(int32_t city) const { return city >= 0 && city < kCityCount ? distance_[city] : -1; }
    std::span<int32_t, kCityCount> RouteDistanceRow() { return routeDistance_; }
    std::span<int32_t, kCityCount> DistanceRow() { return distance_; }
    // Recomputes the route distances (the city distance rules).
    void RefreshRouteDistances();

    // --- holder and neighbours ----------------------------------------------------
    // The force holding the city through its district, -1 when none.
    int32_t GetForceId() const;
    // Some neighbour of the city is held by the force.
    bool BordersForce(int32_t forceId) const;

private:
    static int32_t WrapAdd(int32_t a, int64_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) + b));
    }
    std::array<std::array<CPerson*, kCityOfficerListCapacity + 1>, kCityOfficerLists> officerLists_{};
    std::array<int32_t, kCityOfficerLists> officerCounts_{};
    // Whether an add placed an officer out of slot order in the list (the
    // look-ups then compare every entry of it); false again once cleared.
    std::array<bool, kCityOfficerLists> officerListOutOfSlotOrder_{};
    int32_t isCutOff_ = 0;
    std::array<int32_t, kCityCount> routeDistance_{};
    std::array<int32_t, kCityCount> distance_{};
    int32_t pendingTroops_ = 0;
    int32_t pendingAmounts_[kCityAmountKinds] = {};
};

class CCityElement : public TRecordElement<CCity, 40, Section::City> {
public:
    const char* Name() const override { return "CCityElement"; }
    CCity* GetCity(uint32_t id) { return Get(id); }
    const CCity* GetCity(uint32_t id) const { return Get(id); }
};

// Fields of the 128-byte city type record.
namespace CityTypeField {
inline constexpr FieldSpec id = Bits(0, 0, 3).Max(5).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 20, "name");
// Percentages added to 100 for the gold income and for the food income and recruits.
inline constexpr FieldSpec goldRate = Word(6).Range(INT32_MIN, INT32_MAX).Name("goldRate");
inline constexpr FieldSpec foodRate = Word(7).Range(INT32_MIN, INT32_MAX).Name("foodRate");
inline constexpr TextSpec description = Text(48, 80, "description");

inline constexpr const FieldSpec* kAll[] = {&id, &goldRate, &foodRate};
inline constexpr const TextSpec* kTexts[] = {&name, &description};
}  // namespace CityTypeField

// City types: exactly 6 records of 128 bytes.
class CCityType : public TRecordObject<RecordKind::CityType, 128> {
public:
    std::string_view GetName() const { return GetText(CityTypeField::name); }
    // The description; for type 3 its number filled with balance parameter 373
    // (FillCityTypeNumber), into the ring of temporary strings.
    std::string_view GetDescription() const;
};

// A city type's description with its number filled in: the first "%d" or "%u" becomes the
// number and "%%" one '%'; the text is never a format, so any other '%' stays as it is.
// Double-byte characters are copied whole.
std::string FillCityTypeNumber(std::string_view text, int32_t number);

class CCityTypeElement : public TRecordElement<CCityType, 6, Section::CityType> {
public:
    const char* Name() const override { return "CCityTypeElement"; }
    CCityType* GetCityType(uint32_t id) { return Get(id); }
};
