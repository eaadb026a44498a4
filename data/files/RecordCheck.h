// The record check of a loaded database: run on the staged copy of every save
// body and every scenario file before it is taken over, so a file whose
// records hold ids, links or values the rules cannot take is refused while the
// running game is still untouched (docs/record-fields.md "The load's record
// check").
//
// It reads only the field tables of the records (each collection's `kAll`
// list, each field's FieldSpec with its link column):
//  - a field of the clamping kind holds its none value or a value inside its
//    range (raw and boolean fields hold any value);
//  - a field linked to the record itself (FieldLink::Own) holds the record's
//    index; one linked to a collection holds the index of one of its slots
//    (a variable collection's look-ups give nothing above its loaded count,
//    which a scenario may lower); an officer place code names a place;
//  - a record the collection does not hold as live (an officer without a
//    name, a free action unit or army, a force without a ruler...) is checked
//    for its id, its links and its place only, and a record of zero bytes
//    only (an empty slot) passes.
// Records are checked in the order of the save body, each field from first to
// last; the first fault is reported.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/Field.h"

class CGameData;

// The first record that failed and why.
struct RecordFault {
    const char* collection = "";  // "city", "officer", ...
    int32_t record = -1;          // the record's index in its collection
    const char* field = "";
    int32_t entry = -1;           // the entry of an array field, -1 for a single field
    int32_t value = 0;
    std::string why;  // "outside 0..39", "names no city (40 slots)", ...
    // "city 13 field id holds 45: outside 0..39", "city 2 field neighbours[1] holds 45: ..."
    std::string Text() const;
};

// Where the bytes of a live record block are to be read for the check: the
// staged copy of that block (a save body read but not yet applied), or null
// to read the live block itself (a block a save does not carry).
using StagedBlockFn = std::function<const uint8_t*(const uint8_t* liveBlock)>;

// Checks every record of db, or its staged copies where `staged` gives them;
// the collections' loaded counts are db's. False with *fault set at the first fault.
bool CheckDatabaseRecords(CGameData& db, const StagedBlockFn& staged, RecordFault* fault = nullptr);
bool CheckDatabaseRecords(CGameData& db, RecordFault* fault = nullptr);
// The same check telling every fault in turn until `each` returns false;
// true when there was none.
bool ListDatabaseRecordFaults(CGameData& db, const StagedBlockFn& staged,
                              const std::function<bool(RecordFault&&)>& each);

// How many records a link of this kind may name in db (its collection's
// slots; 0 for FieldLink::None, Own and Place).
uint32_t LinkTargetCount(CGameData& db, FieldLink link);
