// The AI's officer posting: the officers of a district go to the facilities of
// their cities (gold, food, barracks, patrol and guard facilities), each to the
// facility his aptitude suits best. Every posting goes through the player's
// posting order (AssignOfficerToHouse). Runs three times per district in the
// AI's order, and for one city at a time through AssignCityOfficers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "strategy/ai/StrategyAlgo.h"

class CCity;

class CStrategyHaizokuAlgo final : public CStrategyBaseAlgo {
public:
    // Collects the district's officers and posts them; 0 when no city of the
    // district has an officer to post.
    int32_t Decide(IForceMap* map) override;

    // Posts the officers of one city (ListCityOfficers with the filter as its
    // third filter) in the city's district; nothing for a city without an
    // existing district or without officers. Returns 1 when it posted.
    static int32_t AssignCityOfficers(CStrategyHaizokuAlgo& algo, CGameData& db, int32_t city, int32_t filter);

    // The facility kinds the posting fills.
    static constexpr std::array<int32_t, 5> kPostedKinds{0, 1, 2, 4, 7};

private:
    static constexpr int kMaxOfficers = 1500;
    static constexpr int kMaxCities = 40;
    static constexpr int kSlots = 12;

    // One list per posted kind, in kPostedKinds order.
    struct FacilityLists {
        std::array<std::array<int32_t, kSlots>, 5> ids{};
        std::array<int32_t, 5> count{};
        uint32_t kinds = 0;  // bit k: the city has a facility of kind k in a list
        int32_t& Count(int32_t kind);
        int32_t Count(int32_t kind) const;
        int32_t* Ids(int32_t kind);
    };

    // Per city: its officers in officers_[start .. start + count).
    bool CollectDistrictOfficers();
    bool CollectCityOfficers(int32_t city, int32_t filter);
    void PostDistrict();
    // Returns false when the city's postings ended on a failure.
    bool PostCity(int32_t city, bool& lastPass);
    void BuildFacilityLists(const CCity& city, FacilityLists& lists);

    // How the officers are scored for a posting.
    enum class Rule : int32_t { Money, Guard, Kind7, Rotate, Plain };
    int32_t Score(int32_t officer, int32_t kind, Rule rule, uint32_t otherKinds) const;
    // Posts the best of the city's officers by the rule to the last facility
    // of the kind's list; both lists shorten. False on a failure.
    bool PostBest(int32_t city, FacilityLists& lists, int32_t kind, Rule rule, uint32_t otherKinds);
    // The same for as long as both the kind's list and the officers last.
    bool PostAllOfKind(int32_t city, FacilityLists& lists, int32_t kind, Rule rule, uint32_t otherKinds);
    bool RotateProductionPosting(int32_t city, FacilityLists& lists);
    bool RotateGuardPosting(int32_t city, FacilityLists& lists);

    std::span<int32_t> Officers(int32_t city);
    void RemoveOfficer(int32_t city, int32_t index);
    int32_t CountWithSkill(int32_t city, int32_t skill);

    // Work tables, filled anew by every run.
    std::array<int32_t, kMaxOfficers> officers_{};
    std::array<int32_t, kMaxCities> start_{};
    std::array<int32_t, kMaxCities> count_{};
    std::array<int32_t, kMaxCities> cities_{};
    int32_t cityCount_ = 0;
    int32_t used_ = 0;
    std::array<int32_t, kMaxOfficers> sortIds_{};

    // Per city being posted.
    struct CityFacts {
        int32_t prisoners = 0;
        int32_t entryScore = 0;
        int32_t filledEntries = 0;
        int32_t secondTroops = 0;
        int32_t publicOrder = 0;
        bool front = false;
        bool allLoyal = false;
        bool threat = false;
        bool hasSkill18 = false;
        // The rotation's counts: facilities left per kind, officers per skill.
        std::array<int32_t, 8> left{};
        std::array<int32_t, 5> withSkill{};
    } facts_;
};
