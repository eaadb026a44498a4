// Object attributes of script operands: one table per record kind mapping an
// attribute code to the record field it reads and whether a write goes through
// the field's clamping setter. One accessor serves every kind. Codes not in a
// table read 0 and ignore writes; an id naming no record reads 0 and drops writes.
#pragma once

#include <cstdint>
#include <span>

struct FieldSpec;
struct ScriptEnv;

// How an attribute reads or writes beyond its field.
enum class AttrSpecial : uint8_t {
    None,
    SignedBit,     // a 1-bit flag read as 0 or -1
    Skill,         // officer skill n: the officer has it (own flag, treasure or city technology)
    LocationDead,  // officer location: written only while the status is 5 or 6
    ForceId,       // the record's force (officer, city)
    CityId,        // the officer's city
    OwnerId,       // the item's owner (4095 none)
    Battlefield,   // battlefield value: -1 without its map; writes at least 1
    PassDefence,   // battlefield value 3: -1 without its map; -1 stores none, below 1 stores 0
    BoolByte,      // stores 1 for any non-zero value
};

struct AttributeRow {
    uint8_t code;
    const FieldSpec* field;  // null for computed values
    uint8_t entry;           // array entry of the field
    bool writable;
    AttrSpecial special;
    const FieldSpec* map;  // the battlefield map whose absence reads -1
};

// The table of an object operand kind (28, 35, 43, 61, 66, 78, 81), in code order.
std::span<const AttributeRow> AttributeTable(uint32_t kind);
int32_t ReadObjectAttribute(ScriptEnv& env, uint32_t kind, int32_t id, uint32_t code);
void WriteObjectAttribute(ScriptEnv& env, uint32_t kind, int32_t id, uint32_t code, int32_t value);
// Operand kind 27: 0 titled living forces, 1 the month counter, 2 living
// forces whose ruler has court rank 0, 3 balance parameter 437; others 0.
int32_t ReadGlobalCount(ScriptEnv& env, int32_t selector);
