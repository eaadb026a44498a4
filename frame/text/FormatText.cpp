/*
 * Expands a printf-style format string into a byte sink, one directive at a time. Run walks the
 * format, gathers flags, width, precision and size into a Conversion, pulls the arguments in order
 * through an ArgReader and hands each value to the formatter for its conversion letter. The
 * formatters write through the Sink alone, so the same pass either fills a buffer or, with a null
 * buffer, just measures. FormatTextArgs and FormattedLength are these two uses, and they agree on
 * the length whenever the buffer is large enough.
 */
#include "frame/text/FormatText.h"

#include "frame/text/SjisString.h"

#include <cstring>

namespace {

// Output sink: counts every byte, stores those that fit before the terminator.
class Sink {
public:
    Sink(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void Put(char c) {
        // The last byte of the buffer is kept back for the terminator. The capacity test comes
        // before the subtraction because capacity_ - 1 would wrap to a huge limit at 0.
        if (buffer_ && capacity_ > 0 && length_ < capacity_ - 1) {
            buffer_[length_] = c;
        } else {
            truncated_ = true;
        }
        // Counts bytes that were not stored as well, which is what lets a sink without a buffer
        // measure a text.
        ++length_;
    }
    void Put(const char* text, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) Put(text[k]);
    }
    void Repeat(char c, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) Put(c);
    }

    // Terminates; returns the number of bytes stored.
    std::size_t Finish() {
        if (!buffer_ || capacity_ == 0) return 0;
        std::size_t stored = length_ < capacity_ - 1 ? length_ : capacity_ - 1;
        // The boundary walk runs only after a cut. With capacity 4 and two double-byte characters,
        // 3 bytes are stored, the boundary falls at 2 and the terminator overwrites the orphaned
        // lead byte.
        if (truncated_) {
            // Never leave half of a double-byte character at the cut.
            stored = SjisCharBoundary(buffer_, stored);
        }
        buffer_[stored] = '\0';
        return stored;
    }
    std::size_t Length() const { return length_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool truncated_ = false;
};

// One parsed directive. Run builds a fresh one for each '%', so no flag carries over to the next
// directive.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;  // -1: none
    bool wide64 = false;
    char conv = 0;
};

// Pulls the next argument; a missing one reads as 0 / null.
class ArgReader {
public:
    explicit ArgReader(std::span<const FormatArg> args) : args_(args) {}
    // Past the end this yields a Signed zero, not a null text. FormatString prints "(null)" for it
    // because it checks the kind before touching the pointer.
    FormatArg Next() { return index_ < args_.size() ? args_[index_++] : FormatArg(); }
    int64_t NextInt() {
        FormatArg a = Next();
        return a.kind == FormatArg::Kind::Text ? 0 : a.i;
    }

private:
    std::span<const FormatArg> args_;
    std::size_t index_ = 0;
};

// Integer value as the conversion sees it: 32 bits unless ll / I64 was given.
uint64_t IntegerBits(const FormatArg& a, const Conversion& form) {
    if (a.kind == FormatArg::Kind::Text) return 0;
    uint64_t v = a.u;
    // Signed arguments arrive widened to 64 bits, so the mask drops the sign extension: an int of
    // -1 becomes 0xFFFFFFFF and %u prints 4294967295.
    return form.wide64 ? v : (v & 0xFFFFFFFFu);
}

bool IsNegative(uint64_t bits, const Conversion& form) {
    return form.wide64 ? (bits >> 63) != 0 : (bits >> 31) != 0;
}

// Digits of the magnitude, most significant first, into `digits`; returns the count.
int ToDigits(uint64_t magnitude, unsigned base, bool upper, char* digits) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char tmp[64];
    int n = 0;
    // Runs at least once, so 0 gives the single digit "0". Callers that want no digits for 0 reset
    // the count themselves.
    do {
        tmp[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    for (int k = 0; k < n; ++k) digits[k] = tmp[n - 1 - k];
    return n;
}

// Lays out blanks, prefix, zeros and digits in that order, with the blanks last when left-aligned.
// All sizes are settled before the first byte goes out, since the sink cannot insert later.
void FormatInteger(Sink& out, const Conversion& form, const FormatArg& arg) {
    uint64_t bits = IntegerBits(arg, form);
    bool isSigned = form.conv == 'd' || form.conv == 'i';
    bool negative = isSigned && IsNegative(bits, form);
    uint64_t magnitude = bits;
    if (negative) {
        // Negating in unsigned arithmetic keeps the lowest value exact: 32-bit 0x80000000 yields
        // magnitude 2147483648, which a signed negation could not hold.
        magnitude = form.wide64 ? (~bits + 1) : ((~bits + 1) & 0xFFFFFFFFu);
    }
    unsigned base = 10;
    if (form.conv == 'x' || form.conv == 'X') base = 16;
    if (form.conv == 'o') base = 8;

    char digits[64];
    int ndigits = ToDigits(magnitude, base, form.conv == 'X', digits);
    if (form.precision == 0 && magnitude == 0) ndigits = 0;  // "%.0d" of 0 prints nothing

    // Two bytes at most are used: a sign belongs to %d and %i, "0x" to the hexadecimal
    // conversions, so they never meet.
    char prefix[3] = {};
    int nprefix = 0;
    if (negative) {
        prefix[nprefix++] = '-';
    } else if (isSigned && form.plus) {
        prefix[nprefix++] = '+';
    } else if (isSigned && form.space) {
        prefix[nprefix++] = ' ';
    }
    if (form.alt && magnitude != 0 && base == 16) {
        prefix[nprefix++] = '0';
        prefix[nprefix++] = form.conv;
    }
    int zeros = form.precision > ndigits ? form.precision - ndigits : 0;
    // The '#' of octal asks for a leading zero and adds one only if neither the precision nor the
    // digits supply it: 8 gives "010", and "%#.0o" of 0 still gives "0".
    if (form.alt && base == 8 && zeros == 0 && (ndigits == 0 || digits[0] != '0')) zeros = 1;

    int body = nprefix + zeros + ndigits;
    int pad = form.width > body ? form.width - body : 0;
    // Turning the padding into zeros places it after the sign: "%05d" of -42 has body 3 and pad 2,
    // giving "-0042". An explicit precision or '-' switches this off, so "%5.3d" of 7 gives two
    // blanks and "007".
    if (form.zero && !form.left && form.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!form.left) out.Repeat(' ', static_cast<std::size_t>(pad));
    out.Put(prefix, static_cast<std::size_t>(nprefix));
    out.Repeat('0', static_cast<std::size_t>(zeros));
    out.Put(digits, static_cast<std::size_t>(ndigits));
    if (form.left) out.Repeat(' ', static_cast<std::size_t>(pad));
}

// Full-width Shift-JIS forms used by %w.
constexpr char kWideBlank[2] = {'\x81', '\x40'};  // ideographic space
constexpr char kWidePlus[2] = {'\x81', '\x7B'};   // FULLWIDTH PLUS SIGN
constexpr char kWideMinus[2] = {'\x81', '\x7C'};  // FULLWIDTH HYPHEN-MINUS (code page 932)
constexpr char kWideZero[2] = {'\x82', '\x4F'};   // FULLWIDTH DIGIT ZERO; digits follow in order

// Follows the layout of FormatInteger but always reads the value as signed and counts in
// characters. "%4w" of -12 has 3 characters and 1 blank, so 8 bytes are written.
void FormatWide(Sink& out, const Conversion& form, const FormatArg& arg) {
    uint64_t bits = IntegerBits(arg, form);
    bool negative = IsNegative(bits, form);
    uint64_t magnitude = negative ? (form.wide64 ? (~bits + 1) : ((~bits + 1) & 0xFFFFFFFFu)) : bits;
    char digits[64];
    int ndigits = ToDigits(magnitude, 10, false, digits);
    if (form.precision == 0 && magnitude == 0) ndigits = 0;
    int zeros = form.precision > ndigits ? form.precision - ndigits : 0;
    const char* sign = negative ? kWideMinus : (form.plus ? kWidePlus : (form.space ? kWideBlank : nullptr));
    int chars = (sign ? 1 : 0) + zeros + ndigits;
    int pad = form.width > chars ? form.width - chars : 0;
    if (form.zero && !form.left && form.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    auto putWide = [&out](const char* c) { out.Put(c, 2); };
    if (!form.left)
        for (int k = 0; k < pad; ++k) putWide(kWideBlank);
    if (sign) putWide(sign);
    for (int k = 0; k < zeros; ++k) putWide(kWideZero);
    for (int k = 0; k < ndigits; ++k) {
        // Only the second byte varies between the wide digits: '5' becomes 0x82 0x54, that is 0x4F
        // + 5.
        char c[2] = {kWideZero[0], static_cast<char>(kWideZero[1] + (digits[k] - '0'))};
        putWide(c);
    }
    if (form.left)
        for (int k = 0; k < pad; ++k) putWide(kWideBlank);
}

void FormatString(Sink& out, const Conversion& form, const FormatArg& arg) {
    const char* text = arg.kind == FormatArg::Kind::Text ? arg.s : nullptr;
    if (!text) text = "(null)";
    // The whole text is measured before the precision applies, so it must be terminated even when
    // a precision is given.
    std::size_t n = std::strlen(text);
    if (form.precision >= 0 && static_cast<std::size_t>(form.precision) < n) {
        // The precision counts bytes. Padding is worked out from the shortened length: "%5.3s" of
        // two double-byte characters keeps 2 bytes and adds 3 blanks.
        n = SjisCharBoundary(text, static_cast<std::size_t>(form.precision));
    }
    std::size_t pad = form.width > 0 && static_cast<std::size_t>(form.width) > n
                          ? static_cast<std::size_t>(form.width) - n
                          : 0;
    if (!form.left) out.Repeat(' ', pad);
    out.Put(text, n);
    if (form.left) out.Repeat(' ', pad);
}

void FormatChar(Sink& out, const Conversion& form, const FormatArg& arg) {
    // Only the low byte is kept; a text argument gives a zero byte, which is still written and
    // counted.
    char c = static_cast<char>(IntegerBits(arg, form) & 0xFF);
    std::size_t pad = form.width > 1 ? static_cast<std::size_t>(form.width) - 1 : 0;
    if (!form.left) out.Repeat(' ', pad);
    out.Put(c);
    if (form.left) out.Repeat(' ', pad);
}

// Widths and precisions saturate here, far below int overflow.
constexpr int kMaxField = 100000;

// Reads a non-negative decimal number, saturating at kMaxField.
int ReadNumber(const char*& p) {
    int v = 0;
    while (*p >= '0' && *p <= '9') {
        // Clamping after every digit keeps the product below about a million, so a digit run of
        // any length cannot overflow. With no digits the result is 0, which makes "%.d" a
        // precision of 0.
        v = v * 10 + (*p - '0');
        if (v > kMaxField) v = kMaxField;
        ++p;
    }
    return v;
}

void Run(Sink& out, const char* format, std::span<const FormatArg> args) {
    if (!format) return;
    ArgReader reader(args);
    const char* p = format;
    while (*p) {
        // Scanning byte by byte is sound for Shift-JIS, since '%' (0x25) lies below the range of
        // second bytes and cannot be half of a character.
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        const char* start = p++;
        Conversion form;
        for (;; ++p) {
            if (*p == '-') form.left = true;
            else if (*p == '+') form.plus = true;
            else if (*p == ' ') form.space = true;
            else if (*p == '#') form.alt = true;
            else if (*p == '0') form.zero = true;
            else break;
        }
        if (*p == '*') {
            int64_t w = reader.NextInt();
            if (w < 0) {
                form.left = true;
                // The range is tested before negating, because the lowest 64-bit value has no
                // positive counterpart. A width argument of -5 means left-aligned in 5.
                w = w < -kMaxField ? kMaxField : -w;
            }
            form.width = static_cast<int>(w > kMaxField ? kMaxField : w);
            ++p;
        } else {
            form.width = ReadNumber(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                int64_t pr = reader.NextInt();
                // A negative precision argument counts as none given, which also leaves the '0'
                // flag in force.
                form.precision = pr < 0 ? -1 : static_cast<int>(pr > kMaxField ? kMaxField : pr);
                ++p;
            } else {
                form.precision = ReadNumber(p);
            }
        }
        // Length modifiers.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            form.wide64 = true;
            p += 3;
        } else {
            while (*p == 'h' || *p == 'l' || *p == 'j' || *p == 'z' || *p == 't') {
                // Steps over the first 'l' here and the second at the end of the loop. A single
                // 'l' changes nothing, so the value stays at 32 bits.
                if (p[0] == 'l' && p[1] == 'l') {
                    form.wide64 = true;
                    ++p;
                }
                if (*p == 'j' || *p == 'z' || *p == 't') form.wide64 = true;
                ++p;
            }
        }
        form.conv = *p;
        switch (form.conv) {
            case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
                FormatInteger(out, form, reader.Next());
                break;
            case 'w':
                FormatWide(out, form, reader.Next());
                break;
            case 's':
                FormatString(out, form, reader.Next());
                break;
            case 'c':
                FormatChar(out, form, reader.Next());
                break;
            case '%':
                // Takes no argument, so the values after it stay matched to their directives.
                out.Put('%');
                break;
            case '\0':
                // A lone '%' (or an unfinished directive) at the end is copied as it stands.
                out.Put(start, static_cast<std::size_t>(p - start));
                // Returning here keeps the step after the switch from moving p beyond the
                // terminator.
                return;
            default:
                // The + 1 includes the unknown letter itself. No value is consumed for it, though
                // a '*' in the directive has already taken its own.
                out.Put(start, static_cast<std::size_t>(p - start) + 1);
                break;
        }
        ++p;
    }
}

}  // namespace

std::size_t FormatTextArgs(char* buffer, std::size_t capacity, const char* format,
                           std::span<const FormatArg> args) {
    // A null format writes nothing, and Finish then leaves an empty terminated text.
    Sink out(buffer, capacity);
    Run(out, format, args);
    return out.Finish();
}

std::size_t FormattedLength(const char* format, std::span<const FormatArg> args) {
    Sink out(nullptr, 0);
    Run(out, format, args);
    return out.Length();
}
