// MessageRequest: one message id with the tags its text is filled from. Each of the nine
// slots holds one object per tag kind (so slot 0 can name an officer and a city at once),
// a 64-byte text and a number. The caller owns the request; GetMessageText (MessageStore.h)
// turns it into text.
#pragma once

#include <cstdint>

#include "graphics/messages/MessageTag.h"

inline constexpr int kMessageTagSlots = 9;
inline constexpr int kMessageTagTextSize = 64;

struct MessageRequest {
    int32_t messageId = -1;
    const IMessageTagObject* objects[kMessageTagSlots][kMessageTagKinds] = {};
    char texts[kMessageTagSlots][kMessageTagTextSize] = {};
    int32_t numbers[kMessageTagSlots] = {};

    MessageRequest() = default;
    explicit MessageRequest(int32_t id) : messageId(id) {}

    // Empties every slot and sets the id.
    void Init(int32_t id);
    // Puts the object into slot `slot` of its own kind; a null object, an object of no
    // kind or a slot outside 0..8 is ignored.
    void SetTagObject(const IMessageTagObject* object, int slot);
    // Clears the slot's text and copies up to 63 bytes of `text` into it without
    // splitting a double-byte character (null clears only). Slots outside 0..8 are ignored.
    void SetTagText(int slot, const char* text);
    // Sets the slot's number; slots outside 0..8 are ignored.
    void SetNumber(int slot, int32_t value);

    const IMessageTagObject* GetTagObject(int slot, int kind) const {
        return slot >= 0 && slot < kMessageTagSlots && kind >= 0 && kind < kMessageTagKinds ? objects[slot][kind] : nullptr;
    }
};

// Empties every slot of the request and sets its id (both argument orders are used).
void InitMessageRequest(MessageRequest* request, int32_t messageId);
inline void InitMessageRequest(int32_t messageId, MessageRequest* request) { InitMessageRequest(request, messageId); }

// Builders used across the game. Each starts the request for the id first.
// The two objects as tags 0 and 1 of their kinds (two objects of one kind: slots 0 and 1).
MessageRequest* BeginMessageWithTwoNames(int32_t messageId, MessageRequest* request, const IMessageTagObject* first,
                                         const IMessageTagObject* second);
// a and c in slot 0 of their kinds, b in slot 1.
MessageRequest* MakeMessageObj3(MessageRequest* request, int32_t messageId, const IMessageTagObject* a,
                                const IMessageTagObject* b, const IMessageTagObject* c);
// a in slot 0, n as the number of slot 0.
MessageRequest* MakeMessageObjNum(MessageRequest* request, int32_t messageId, const IMessageTagObject* a, int32_t n);
// a, b and c in slots 0, 1 and 2 of their kinds, n as the number of slot 0.
MessageRequest* MakeMessageObj3Num(MessageRequest* request, int32_t messageId, const IMessageTagObject* a,
                                   const IMessageTagObject* b, const IMessageTagObject* c, int32_t n);
