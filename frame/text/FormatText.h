// FormatText / FormatTextN: the program's own printf-style formatter.
//
// Conversions: %d %i (signed), %u, %x %X (hexadecimal), %o (octal), %s (text),
// %c (one byte), %% and %w: a signed decimal number in wide form, that is every
// digit, sign and padding blank as its full-width Shift-JIS character
// ("１２", "－３"); the width of %w counts characters, not bytes.
// Flags '-' '+' ' ' '#' '0', a width and a precision (digits or '*') work as in C.
// Length modifiers h, hh, l (32 bits, as on the original platform), ll and I64
// (64 bits) are accepted; without ll/I64 integers are taken as 32 bits.
//
// Arguments are type-checked: they are packed into FormatArg values, so a
// mismatch never reads garbage. A missing argument formats as 0 or "(null)";
// a null text prints "(null)"; an unknown conversion is copied as it stands.
// Text is Shift-JIS: truncation (precision of %s or the buffer limit) never
// leaves half of a double-byte character.
//
// Single-threaded use only is required by nothing here: the formatter keeps no
// state of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

// One formatted value.
struct FormatArg {
    enum class Kind : uint8_t { Signed, Unsigned, Text };
    Kind kind = Kind::Signed;
    union {
        int64_t i;
        uint64_t u;
        const char* s;
    };

    constexpr FormatArg() : i(0) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_signed_v<T>)
    constexpr FormatArg(T v) : kind(Kind::Signed), i(v) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
    constexpr FormatArg(T v) : kind(Kind::Unsigned), u(v) {}
    constexpr FormatArg(bool v) : kind(Kind::Signed), i(v ? 1 : 0) {}
    template <class T>
        requires std::is_enum_v<T>
    constexpr FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    constexpr FormatArg(const char* v) : kind(Kind::Text), s(v) {}
    FormatArg(const unsigned char* v) : kind(Kind::Text), s(reinterpret_cast<const char*>(v)) {}
    constexpr FormatArg(std::nullptr_t) : kind(Kind::Text), s(nullptr) {}
    FormatArg(const std::string& v) : kind(Kind::Text), s(v.c_str()) {}
};

// Core: formats into buffer[0 .. capacity-1], always terminated when capacity > 0.
// Returns the number of bytes written, not counting the terminator.
// capacity SIZE_MAX means "unbounded" (the caller vouches for the room).
std::size_t FormatTextArgs(char* buffer, std::size_t capacity, const char* format,
                           std::span<const FormatArg> args);

// Formatted length without writing anything.
std::size_t FormattedLength(const char* format, std::span<const FormatArg> args);

// FormatText(buffer, format, args...): writes into the buffer and returns the
// length. When `buffer` is a char array its size is the limit; a plain pointer
// is written without a limit, as the callers of the original formatter expect.
template <class Buffer, class... Args>
int FormatText(Buffer&& buffer, const char* format, const Args&... args) {
    const FormatArg packed[sizeof...(Args) + 1] = {FormatArg(args)...};
    std::span<const FormatArg> span(packed, sizeof...(Args));
    using B = std::remove_reference_t<Buffer>;
    if constexpr (std::is_array_v<B>) {
        static_assert(std::is_same_v<std::remove_extent_t<B>, char>, "FormatText writes into char buffers");
        return static_cast<int>(FormatTextArgs(buffer, std::extent_v<B>, format, span));
    } else {
        char* out = buffer;
        return static_cast<int>(FormatTextArgs(out, SIZE_MAX, format, span));
    }
}

// FormatTextN(buffer, size, format, args...): writes at most `size` bytes
// including the terminator; returns the length written (without the terminator).
template <class... Args>
int FormatTextN(char* buffer, std::size_t size, const char* format, const Args&... args) {
    const FormatArg packed[sizeof...(Args) + 1] = {FormatArg(args)...};
    return static_cast<int>(
        FormatTextArgs(buffer, size, format, std::span<const FormatArg>(packed, sizeof...(Args))));
}

// Convenience for code at the edges (log lines, tests): the formatted text as a std::string.
template <class... Args>
std::string FormatToString(const char* format, const Args&... args) {
    const FormatArg packed[sizeof...(Args) + 1] = {FormatArg(args)...};
    std::span<const FormatArg> span(packed, sizeof...(Args));
    std::string out(FormattedLength(format, span), '\0');
    FormatTextArgs(out.data(), out.size() + 1, format, span);
    return out;
}
