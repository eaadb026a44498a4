/*
 * Fills MessageRequest objects and keeps the table of column providers. Every builder calls Init
 * before its setters, because Init wipes all slots and would erase tags set earlier. Objects and
 * providers are stored as bare pointers, so the caller keeps them alive while a request or the
 * table still names them. The provider table is shared between threads through atomic entries,
 * while a request has no locking of its own.
 */
#include "graphics/messages/MessageRequest.h"

#include <atomic>
#include <cstring>

#include "frame/text/SjisString.h"

namespace {
std::atomic<const IMessageColumnProvider*> gColumnProviders[kMessageTagKinds];
}

// The swap is one atomic step, so the caller gets exactly the provider it displaced and can put it
// back later.
const IMessageColumnProvider* RegisterMessageColumnProvider(int kind, const IMessageColumnProvider* provider) {
    if (kind < 0 || kind >= kMessageTagKinds) return nullptr;
    return gColumnProviders[kind].exchange(provider);
}

const IMessageColumnProvider* GetMessageColumnProvider(int kind) {
    if (kind < 0 || kind >= kMessageTagKinds) return nullptr;
    return gColumnProviders[kind].load();
}

void MessageRequest::Init(int32_t id) {
    messageId = id;
    std::memset(objects, 0, sizeof objects);
    std::memset(texts, 0, sizeof texts);
    std::memset(numbers, 0, sizeof numbers);
}

// The kind comes from the object, so two objects of different kinds can share a slot, while a
// second one of the same kind replaces the first.
void MessageRequest::SetTagObject(const IMessageTagObject* object, int slot) {
    if (!object || slot < 0 || slot >= kMessageTagSlots) return;
    const int kind = object->GetMessageTagKind();
    if (kind < 0 || kind >= kMessageTagKinds) return;
    objects[slot][kind] = object;
}

void MessageRequest::SetTagText(int slot, const char* text) {
    if (slot < 0 || slot >= kMessageTagSlots) return;
    // Clearing comes first, so text must not point into this same slot.
    std::memset(texts[slot], 0, kMessageTagTextSize);
    if (text) CopySjisString(texts[slot], kMessageTagTextSize, text);
}

void MessageRequest::SetNumber(int slot, int32_t value) {
    if (slot < 0 || slot >= kMessageTagSlots) return;
    numbers[slot] = value;
}

void InitMessageRequest(MessageRequest* request, int32_t messageId) {
    if (request) request->Init(messageId);
}

MessageRequest* BeginMessageWithTwoNames(int32_t messageId, MessageRequest* request, const IMessageTagObject* first,
                                         const IMessageTagObject* second) {
    if (!request) return nullptr;
    request->Init(messageId);
    request->SetTagObject(first, 0);
    request->SetTagObject(second, 1);
    return request;
}

MessageRequest* MakeMessageObj3(MessageRequest* request, int32_t messageId, const IMessageTagObject* a,
                                const IMessageTagObject* b, const IMessageTagObject* c) {
    if (!request) return nullptr;
    request->Init(messageId);
    request->SetTagObject(a, 0);
    request->SetTagObject(b, 1);
    // c goes to slot 0 after a, so when both have the same kind the tag names c.
    request->SetTagObject(c, 0);
    return request;
}

MessageRequest* MakeMessageObjNum(MessageRequest* request, int32_t messageId, const IMessageTagObject* a, int32_t n) {
    if (!request) return nullptr;
    request->Init(messageId);
    request->SetTagObject(a, 0);
    request->SetNumber(0, n);
    return request;
}

MessageRequest* MakeMessageObj3Num(MessageRequest* request, int32_t messageId, const IMessageTagObject* a,
                                   const IMessageTagObject* b, const IMessageTagObject* c, int32_t n) {
    if (!request) return nullptr;
    request->Init(messageId);
    request->SetTagObject(a, 0);
    request->SetTagObject(b, 1);
    request->SetTagObject(c, 2);
    request->SetNumber(0, n);
    return request;
}
