// Message sources -> Shift-JIS message texts, and the code page 932 conversions the tools use.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/ResourceWriters.h"

namespace restools {

namespace {

// Owns one iconv descriptor for a fixed pair of encodings: opened in the constructor, closed in
// the destructor. A failed open shows up later, as Convert returning false.
class Iconv {
public:
    // iconv_open takes the target encoding first, then the source, and returns (iconv_t)-1 on
    // failure, which is why that value and not null is tested below.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    // Converts the whole of `in` or fails, leaving `out` empty on failure. `in` must not view
    // `out`'s own storage, since `out` is cleared before `in` is read.
    bool Convert(std::string_view in, std::string& out) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
        // Returns the descriptor to its initial state. Cp932CodeToUnicode reuses one descriptor,
        // and a call that failed halfway must not affect the next.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        // Four output bytes per input byte cover the widest case here, a one-byte CP932 character
        // becoming four bytes of UTF-32. The extra 16 leave room for the final flush.
        std::string buf(in.size() * 4 + 16, '\0');
        char* dst = buf.data();
        std::size_t dstLeft = buf.size();
        // Malformed input, a character cut off at the end and one the target cannot express all
        // end here, so no partly converted text gets out.
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        // A null input makes iconv write whatever it still holds back, so this has to come before
        // the buffer is cut to the bytes written.
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        buf.resize(buf.size() - dstLeft);
        out = std::move(buf);
        return true;
    }

private:
    iconv_t cd_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Source escapes -> bytes (still UTF-8 for the characters). Message tags are checked for
// form and kept; text inside variant tags is unescaped like the rest.
bool Unescape(std::string_view text, std::string& out, std::string& why) {
    out.clear();
    int depth = 0;  // open variant tags
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size()) {
                why = "'\\' at the end of the line";
                return false;
            }
            const char n = text[i + 1];
            if (n == 'n') out += '\n';
            else if (n == 't') out += '\t';
            else if (n == '\\') out += '\\';
            else {
                why = std::string("unknown escape \\") + n;
                return false;
            }
            i += 2;
            continue;
        }
        // Closes the innermost variant tag. Other tags are copied below together with their own
        // brace, so in {?0:a{#1}b} just the last brace reaches this point. Outside a variant a '}'
        // is ordinary text.
        if (c == '}' && depth > 0) {
            out += c;
            --depth;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // The pair stays doubled in the output, so a literal brace can still be told from the
        // start of a tag.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += "{{";
            i += 2;
            continue;
        }
        const char k = i + 1 < text.size() ? text[i + 1] : 0;
        // Text escapes: {cN} {dN} {gN} {hN} {z} -> ESC '[' N letter.
        if (k == 'c' || k == 'd' || k == 'g' || k == 'h' || k == 'z') {
            std::size_t j = i + 2;
            std::string digits;
            while (j < text.size() && IsDigit(text[j]) && digits.size() < 2) digits += text[j++];
            if (j >= text.size() || text[j] != '}') {
                why = "text escape must be {cN}, {dN}, {gN}, {hN} or {z} with at most two digits";
                return false;
            }
            out += '\x1B';
            out += '[';
            // {c} becomes ESC [ 0 x and {c5} becomes ESC [ 5 x, while {g} without digits stays ESC
            // [ g. BreakLongLines in the help compiler looks for these closing letters.
            out += (k == 'c' && digits.empty()) ? std::string("0") : digits;
            out += (k == 'c') ? 'x' : k;
            i = j + 1;
            continue;
        }
        // Message tags: {Xs} {Xs:n} {#s} {$s} {?s:...}.
        const bool object = k >= 'A' && k <= 'Z';
        if (!(object || k == '#' || k == '$' || k == '?')) {
            why = std::string("unknown tag {") + (k ? std::string(1, k) : std::string());
            return false;
        }
        std::size_t j = i + 2;
        if (j >= text.size() || text[j] < '0' || text[j] > '8') {
            why = "tag slot must be 0-8";
            return false;
        }
        ++j;
        // {A3:12} has slot 3 and field code 12. Up to four digits are read, so 0199 passes as 199
        // and 0200 is refused.
        if (object && j < text.size() && text[j] == ':') {
            ++j;
            int n = 0, digits = 0;
            while (j < text.size() && IsDigit(text[j]) && digits < 4) n = n * 10 + (text[j++] - '0'), ++digits;
            if (digits == 0 || n > 199) {
                why = "field code must be 0-199";
                return false;
            }
        }
        if (k == '?') {
            if (j >= text.size() || text[j] != ':') {
                why = "variant tag needs ':' after its slot";
                return false;
            }
            if (depth >= 4) {
                why = "variant tags nested too deeply";
                return false;
            }
            // Copies just the head, such as "{?0:". The body goes on through the main loop, so
            // escapes and nested tags in it are handled too, up to four levels deep.
            out.append(text.substr(i, j + 1 - i));
            ++depth;
            i = j + 1;
            continue;
        }
        if (j >= text.size() || text[j] != '}') {
            why = "tag not closed by '}'";
            return false;
        }
        out.append(text.substr(i, j + 1 - i));
        i = j + 1;
    }
    if (depth != 0) {
        why = "variant tag not closed by '}'";
        return false;
    }
    return true;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out) {
    Iconv cv("CP932", "UTF-8");
    return cv.Convert(utf8, out);
}

uint32_t Cp932CodeToUnicode(uint32_t code) {
    // Opened on the first call and kept for later ones. Naming the byte order keeps a byte order
    // mark out of the output, so one character is exactly four bytes.
    static Iconv cv("UTF-32LE", "CP932");
    char in[2];
    std::size_t n = 0;
    if (code < 0x100) in[n++] = static_cast<char>(code);
    else {
        // Lead byte first: 0x82A0 goes in as 82 A0 and comes out as 42 30 00 00, U+3042. A code
        // with no character, or a lead byte alone, gives 0.
        in[n++] = static_cast<char>(code >> 8);
        in[n++] = static_cast<char>(code & 0xFF);
    }
    std::string out;
    if (!cv.Convert(std::string_view(in, n), out) || out.size() != 4) return 0;
    return vxfmt::LoadU32(reinterpret_cast<const uint8_t*>(out.data()));
}

// A bad line is reported and skipped, so one run lists the errors of many lines. Texts of good
// lines stay in `messages` even when the result is false.
bool CompileMessageSource(std::string_view source, std::map<uint32_t, std::string>& messages,
                          std::vector<SourceError>& errors) {
    // The caller's vector may already hold errors; the result covers those added by this call.
    const std::size_t errorsBefore = errors.size();
    int lineNo = 0;
    for (std::size_t pos = 0; pos <= source.size();) {
        std::size_t eol = source.find('\n', pos);
        if (eol == std::string_view::npos) eol = source.size();
        std::string_view line = source.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        if (line.empty() || line[0] == '#') {
            if (eol == source.size()) break;
            continue;
        }
        std::size_t i = 0;
        uint64_t id = 0;
        while (i < line.size() && IsDigit(line[i]) && i < 10) id = id * 10 + static_cast<uint64_t>(line[i++] - '0');
        if (i == 0 || i >= line.size() || (line[i] != ' ' && line[i] != '\t')) {
            errors.push_back({lineNo, "expected a message id, a blank and the text"});
            continue;
        }
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // The id has at most ten digits and is compared in 64 bits, before the cast to 32 bits
        // further down could wrap it.
        if (id >= uint64_t{vxfmt::kMessagesPerFile} * vxfmt::kMessageMaxFiles) {
            errors.push_back({lineNo, "message id out of range"});
            continue;
        }
        std::string unescaped, why, sjis;
        // Has to run before the conversion: in UTF-8 no byte of a multi-byte character equals '\'
        // or '{', but the second byte of a Shift-JIS character can.
        if (!Unescape(line.substr(i), unescaped, why)) {
            errors.push_back({lineNo, why});
            continue;
        }
        if (!Utf8ToCp932(unescaped, sjis)) {
            errors.push_back({lineNo, "text has characters outside code page 932"});
            continue;
        }
        // The limit applies to the converted bytes, where a kana takes two instead of the three it
        // has in UTF-8.
        if (sjis.size() > vxfmt::kMessageMaxLength) {
            errors.push_back({lineNo, "text longer than 4096 bytes"});
            continue;
        }
        // The first text of an id is kept. `messages` may hold entries from earlier sources, so a
        // repeat across files is caught as well.
        if (!messages.emplace(static_cast<uint32_t>(id), std::move(sjis)).second) {
            errors.push_back({lineNo, "message id given twice"});
            continue;
        }
        if (eol == source.size()) break;
    }
    return errors.size() == errorsBefore;
}

}  // namespace restools
