// The program's message store holding the given texts (message id -> text) while the
// scope lives; the store is shut down when it ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "graphics/messages/MessageStore.h"
#include "tools/resources/ResourceWriters.h"

class MessageStoreScope {
public:
    explicit MessageStoreScope(const std::map<uint32_t, std::string>& texts) {
        ok_ = InitMessageStore();
        for (auto& [number, bytes] : restools::BuildMessageFiles(texts))
            ok_ = ok_ && GetMessageManager()->AddFile(static_cast<int>(number), bytes);
    }
    ~MessageStoreScope() { ShutdownMessageStore(); }
    MessageStoreScope(const MessageStoreScope&) = delete;
    MessageStoreScope& operator=(const MessageStoreScope&) = delete;
    // Whether every text went in.
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};
