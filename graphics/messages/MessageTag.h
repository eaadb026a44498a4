// What the message store asks of the objects named in a message, and of the providers
// of list columns. The game database implements IMessageTagObject on its record wrappers;
// the information lists register a column provider per tag kind.
//
// Tag kinds are the letters 'A' to 'Z' of the message templates ({P0} names the object
// of kind 'P' in slot 0); which record kind uses which letter is the database's choice,
// listed in docs/formats/messages.md.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMessageTagKinds = 26;  // 'A' .. 'Z'

// Letter of a tag kind and back.
constexpr int MessageTagKindOf(char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1; }
constexpr char MessageTagLetter(int kind) { return kind >= 0 && kind < kMessageTagKinds ? static_cast<char>('A' + kind) : '?'; }

class IMessageTagObject {
public:
    virtual ~IMessageTagObject() = default;
    // The object's tag kind 0..25 ('A'..'Z'); anything else makes SetTagObject ignore it.
    virtual int GetMessageTagKind() const = 0;
    // Writes the text of field `code` (0 = the object's name; 1..49 the object's own
    // fields) into out, a buffer of `size` bytes, terminated, never splitting a
    // double-byte character. False when the object has no such field (nothing is shown).
    virtual bool GetMessageTagText(int code, char* out, std::size_t size) const = 0;
};

// Column tags: code 50 + n of an object inserts the text of column n of the column set
// tied to the object's tag kind. The provider writes the text (at most size - 1 bytes)
// and the column's key, which becomes the slot's number.
class IMessageColumnProvider {
public:
    virtual ~IMessageColumnProvider() = default;
    virtual bool GetColumnText(const IMessageTagObject& object, int column, char* out, std::size_t size,
                               int32_t& key) const = 0;
};

inline constexpr int kMessageColumnTagBase = 50;

// Registers (or with null removes) the column provider of a tag kind; returns the
// previous one. Kinds outside 0..25 are ignored.
const IMessageColumnProvider* RegisterMessageColumnProvider(int kind, const IMessageColumnProvider* provider);
const IMessageColumnProvider* GetMessageColumnProvider(int kind);
