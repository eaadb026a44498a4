#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// One conversion descriptor per thread and direction, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as possible of [in, in+inLeft) into out. Returns 0, or the
    // errno that stopped it (EILSEQ invalid, EINVAL incomplete at the end).
    int Run(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* src = const_cast<char*>(in);
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            in = src;
            if (rc == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                return errno;
            }
        }
        // Flush any shift state.
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        return 0;
    }

private:
    iconv_t cd_;
};

Converter& SjisToUtf8Converter() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& Utf8ToSjisConverter() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

// Bytes to skip for one bad character of UTF-8 input: a lead byte with the
// continuation bytes that follow it (at most as many as it announces), else one byte.
std::size_t Utf8BadLength(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    std::size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

bool Convert(Converter& conv, std::string_view input, std::string& out, bool strict, bool fromSjis) {
    out.clear();
    if (!conv.Ok()) return false;
    conv.Reset();
    const char* in = input.data();
    std::size_t left = input.size();
    bool clean = true;
    while (left > 0) {
        int err = conv.Run(in, left, out);
        if (err == 0) break;
        clean = false;
        if (strict) {
            out.clear();
            return false;
        }
        conv.Reset();
        if (fromSjis) {
            // Skip one byte (or a whole bad two-byte pair when its second byte is a
            // trail byte) and mark the spot.
            unsigned char lead = static_cast<unsigned char>(*in);
            std::size_t skip = 1;
            bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
            if (isLead && left >= 2) {
                unsigned char trail = static_cast<unsigned char>(in[1]);
                if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) skip = 2;
            }
            out += "\xEF\xBF\xBD";
            in += skip;
            left -= skip;
        } else {
            // Skip one whole character (or one bad byte) of the UTF-8 input.
            std::size_t n = Utf8BadLength(std::string_view(in, left));
            out += '?';
            in += n;
            left -= n;
        }
    }
    return clean || !strict;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
    std::string out;
    Convert(SjisToUtf8Converter(), sjis, out, false, true);
    return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
    std::string out;
    Convert(Utf8ToSjisConverter(), utf8, out, false, false);
    return out;
}

bool TrySjisToUtf8(std::string_view sjis, std::string& out) {
    return Convert(SjisToUtf8Converter(), sjis, out, true, true);
}

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) {
    return Convert(Utf8ToSjisConverter(), utf8, out, true, false);
}

std::string Utf8ToSjisDroppingUnmappable(std::string_view utf8) {
    std::string out, one;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8BadLength(utf8.substr(i));
        if (TryUtf8ToSjis(utf8.substr(i, n), one)) out += one;
        i += n;
    }
    return out;
}

}  // namespace platform
