// The column texts of the information lists outside the lists: a record, the list it is
// a row of and a column's caption give the cell's text, as the list would show it. The
// balloon's cards read every captioned value through the one installed source; the
// information lists install their own column sets in its place once they exist.
//
// Texts are Shift-JIS bytes. A caption the list does not know gives the empty text, so a
// card shows nothing rather than a wrong value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ColumnList : int32_t {
    Officer,    // record: CPerson
    City,       // record: CCity; context: the reference city (execution period)
    Force,      // record: CForce; context: the viewing force ("相性", "心証")
    TroopType,  // record: CHeika; context: the force the values are read for
    Tactic,     // record: CTactics
};

class IColumnTextSource {
public:
    virtual ~IColumnTextSource() = default;
    // The text of the caption's column for the record; context as told by the list
    // (may be null). Empty for a null record or an unknown caption.
    virtual std::string ColumnText(ColumnList list, std::string_view caption, const void* record,
                                   const void* context) = 0;
};

// Installs the program's source (null removes it) and returns the previous one.
IColumnTextSource* SetColumnTextSource(IColumnTextSource* source);
IColumnTextSource* GetColumnTextSource();
