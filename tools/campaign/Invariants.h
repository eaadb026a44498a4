// The invariant check of a running game, run between months by the campaign
// runner and its tests:
//  - the lists the rules keep step by step equal a rebuild of the records;
//  - every officer stands in exactly one place (a city roster, a tribe's
//    city, an action unit, an army or a tribe's army) and it is the place his
//    place field names; prisoners are on their district's captive list;
//  - counts stay within their capacities;
//  - every clamped record field of the live records reads within its range
//    or as its none value;
//  - the whole database passes the record check a save or scenario load
//    makes before it is taken over (data/files/RecordCheck.h), so a save of
//    any month loads again.
#pragma once

#include <string>
#include <vector>

class CGameData;

struct InvariantReport {
    std::vector<std::string> failures;  // one line each; at most kMaxFailures kept
    int total = 0;                      // every failure found
    bool Ok() const { return total == 0; }
    void Add(std::string text);
    static constexpr int kMaxFailures = 50;
};

// The check over db; db is not changed (the rebuild runs in a scratch copy).
InvariantReport CheckInvariants(CGameData& db);
// The parts on their own, for tests and the report.
void CheckDerivedLists(CGameData& db, InvariantReport& report);
void CheckOfficerPlaces(CGameData& db, InvariantReport& report);
void CheckCapacities(CGameData& db, InvariantReport& report);
void CheckFieldRanges(CGameData& db, InvariantReport& report);
void CheckLoadableRecords(CGameData& db, InvariantReport& report);
