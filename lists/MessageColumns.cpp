/*
 * Connects the registry's column sets to the message tags. For each entry with a letter a provider
 * is built, registered under that letter's tag kind and kept in one static list that owns it; a
 * tag then reaches GetColumnText, which reads text and key through the set's descriptor.
 * Registration takes a raw pointer, so removal unregisters before it frees.
 */
#include "lists/MessageColumns.h"

#include <memory>
#include <vector>

#include "data/Object.h"
#include "frame/text/SjisString.h"
#include "lists/ListRegistry.h"

bool CListMessageColumns::GetColumnText(const IMessageTagObject& object, int column, char* out, std::size_t size,
                                        int32_t& key) const {
    if (!out || size == 0) return false;
    out[0] = '\0';
    key = -1;
    const ColumnDescriptor* d = column >= 0 && column < set_->ColumnCount() ? set_->column(column) : nullptr;
    if (!d) return true;
    if (set_->beginPass) set_->beginPass();
    // Only database records name columns; another kind of object reads as a missing row.
    const auto* record = dynamic_cast<const CObject*>(&object);
    // A null row still goes through the descriptor, so an unsuitable object prints the column's
    // missing-record text instead of ending the call.
    const void* row = record && IsRowOfSet(*set_, record) ? static_cast<const void*>(record) : nullptr;
    CopySjisString(out, size, ColumnText(d, row));
    key = ColumnKey(d, row);
    return true;
}

namespace {

std::vector<std::unique_ptr<CListMessageColumns>>& Installed() {
    static std::vector<std::unique_ptr<CListMessageColumns>> providers;
    return providers;
}

}  // namespace

void InstallListMessageColumns() {
    RemoveListMessageColumns();
    for (const ListRegistryEntry& e : ListRegistryEntries()) {
        if (!e.messageLetter) continue;
        auto provider = std::make_unique<CListMessageColumns>(e);
        RegisterMessageColumnProvider(MessageTagKindOf(e.messageLetter), provider.get());
        Installed().push_back(std::move(provider));
    }
}

void RemoveListMessageColumns() {
    for (const ListRegistryEntry& e : ListRegistryEntries()) {
        if (!e.messageLetter) continue;
        const int kind = MessageTagKindOf(e.messageLetter);
        // A kind that another provider has taken since stays as it is; only pointers from this
        // list are withdrawn.
        const IMessageColumnProvider* current = GetMessageColumnProvider(kind);
        for (const auto& p : Installed())
            if (current == p.get()) RegisterMessageColumnProvider(kind, nullptr);
    }
    Installed().clear();
}
