// The message store's column tags over the registered sets: {C0:61} prints column 11 of
// the city set for the city in slot 0 and takes the column's key as the slot's number.
// Installed for the letters of the sets that have one (C cities, D corps, K facility
// technologies); battle units are no database records and have no letter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/messages/MessageTag.h"

struct ListRegistryEntry;

class CListMessageColumns final : public IMessageColumnProvider {
public:
    explicit CListMessageColumns(const ListRegistryEntry& set) : set_(&set) {}
    // The column's text, at most size - 1 bytes cut on a character boundary, and its
    // key. A column past the set's end gives the empty text and the key -1; an object
    // of another record kind than the set's shows as a missing record.
    bool GetColumnText(const IMessageTagObject& object, int column, char* out, std::size_t size,
                       int32_t& key) const override;

private:
    const ListRegistryEntry* set_;
};

// Registers the providers of every set with a letter (and, with remove, takes back those
// it registered).
void InstallListMessageColumns();
void RemoveListMessageColumns();
