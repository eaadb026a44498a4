/*
 * Expands a template in one pass from left to right: plain characters are copied, and each tag is
 * replaced by text from the request, a tag object or a column provider. ExpandMessageTemplate sets
 * up the working state and the bounded output, then Expand and ExpandTag call each other for
 * nested variants. Tag order matters, because a column tag changes its slot's text and number for
 * the tags after it. Text is stepped through by whole Shift-JIS characters, so a second byte that
 * equals a brace or bar is not taken for one.
 */
#include "graphics/messages/MessageTemplate.h"

#include <cstdio>
#include <cstring>

#include "graphics/messages/MessageRequest.h"
#include "graphics/text/TextLayout.h"

namespace {

// Four variants may nest; a fifth is treated as a broken tag and shown as text.
constexpr int kMaxVariantDepth = 4;

struct Output {
    char* out;
    std::size_t capacity;
    std::size_t length = 0;
    bool full = false;

    // Appends whole characters only; stops (and stays full) when one does not fit.
    void Append(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size() && !full) {
            const std::size_t n = static_cast<std::size_t>(SjisCharLength(s.data() + i, s.size() - i));
            // The 1 keeps room for the terminator: with a capacity of 8, at most 7 bytes of text
            // fit.
            if (length + n + 1 > capacity) {
                full = true;
                break;
            }
            std::memcpy(out + length, s.data() + i, n);
            length += n;
            i += n;
        }
    }
};

// Texts and numbers are copies, so column tags can overwrite them while the caller's request stays
// unchanged.
struct State {
    const MessageRequest& request;
    char texts[kMessageTagSlots][kMessageTagTextSize];
    int32_t numbers[kMessageTagSlots];
};

// Length of the character at s[i] within s.
std::size_t CharLen(std::string_view s, std::size_t i) {
    return static_cast<std::size_t>(SjisCharLength(s.data() + i, s.size() - i));
}

// Finds the end of a variant tag's body starting after "{?s:", splitting its
// alternatives at top-level '|'. Returns the index of the closing '}' or npos.
std::size_t ScanVariant(std::string_view t, std::size_t i, std::size_t* starts, std::size_t* ends, int& count,
                        int maxCount) {
    int depth = 0;
    count = 0;
    starts[0] = i;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '{') {
            // A doubled brace is literal text and must not raise the depth, or the variant's
            // closing brace could be missed.
            if (i + 1 < t.size() && t[i + 1] == '{') {
                i += 2;
                continue;
            }
            ++depth;
        } else if (c == '}') {
            if (depth == 0) {
                if (count < maxCount) ends[count++] = i;
                return i;
            }
            --depth;
        } else if (c == '|' && depth == 0) {
            // Once maxCount - 1 bars have been split, further ones stay inside the last
            // alternative, whose end is still recorded at the closing brace.
            if (count < maxCount - 1) {
                ends[count++] = i;
                starts[count] = i + 1;
            }
        }
        i += CharLen(t, i);
    }
    return std::string_view::npos;
}

void Expand(std::string_view t, State& st, Output& out, int depth);

// Expands the tag at t[i] == '{'. Returns the index after it, or npos when the tag is not
// well formed.
std::size_t ExpandTag(std::string_view t, std::size_t i, State& st, Output& out, int depth) {
    std::size_t j = i + 1;
    if (j + 1 >= t.size()) return std::string_view::npos;
    const char k = t[j];
    const char slotChar = t[j + 1];
    if (slotChar < '0' || slotChar > '8') return std::string_view::npos;
    const int slot = slotChar - '0';
    j += 2;
    if (k == '#' || k == '$') {
        if (j >= t.size() || t[j] != '}') return std::string_view::npos;
        if (k == '#') {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d", static_cast<int>(st.numbers[slot]));
            out.Append(buf);
        } else {
            out.Append(std::string_view(st.texts[slot], strnlen(st.texts[slot], kMessageTagTextSize)));
        }
        return j + 1;
    }
    if (k == '?') {
        if (j >= t.size() || t[j] != ':' || depth >= kMaxVariantDepth) return std::string_view::npos;
        constexpr int kMaxAlternatives = 32;
        std::size_t starts[kMaxAlternatives], ends[kMaxAlternatives];
        int count = 0;
        const std::size_t close = ScanVariant(t, j + 1, starts, ends, count, kMaxAlternatives);
        if (close == std::string_view::npos || count == 0) return std::string_view::npos;
        // Out-of-range numbers are clamped: with three alternatives, -1 picks the first and 5 the
        // last. The others are not expanded, so column tags in them have no effect.
        int pick = st.numbers[slot];
        if (pick < 0) pick = 0;
        if (pick >= count) pick = count - 1;
        Expand(t.substr(starts[pick], ends[pick] - starts[pick]), st, out, depth + 1);
        return close + 1;
    }
    const int kind = MessageTagKindOf(k);
    if (kind < 0) return std::string_view::npos;
    int code = 0;
    if (j < t.size() && t[j] == ':') {
        ++j;
        // The four-digit cap keeps code from overflowing; a fifth digit then fails the check for
        // the closing brace.
        int digits = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9' && digits < 4) code = code * 10 + (t[j++] - '0'), ++digits;
        if (digits == 0 || code > 199) return std::string_view::npos;
    }
    if (j >= t.size() || t[j] != '}') return std::string_view::npos;
    const IMessageTagObject* object = st.request.GetTagObject(slot, kind);
    // A well-formed tag without an object, provider or field inserts nothing, and expansion goes
    // on after it.
    if (object) {
        char buf[kMessageTagTextSize + 1] = {};
        if (code >= kMessageColumnTagBase) {
            const IMessageColumnProvider* provider = GetMessageColumnProvider(kind);
            int32_t key = 0;
            if (provider && provider->GetColumnText(*object, code - kMessageColumnTagBase, buf, kMessageTagTextSize, key)) {
                buf[kMessageTagTextSize - 1] = 0;
                // Later tags of this slot see the result: after {P0:53}, which asks for column 3,
                // {$0} repeats the text and {#0} prints the key.
                std::memcpy(st.texts[slot], buf, kMessageTagTextSize);
                st.numbers[slot] = key;
                out.Append(std::string_view(buf, strnlen(buf, kMessageTagTextSize)));
            }
        } else if (object->GetMessageTagText(code, buf, kMessageTagTextSize)) {
            buf[kMessageTagTextSize - 1] = 0;
            out.Append(std::string_view(buf, strnlen(buf, kMessageTagTextSize)));
        }
    }
    return j + 1;
}

void Expand(std::string_view t, State& st, Output& out, int depth) {
    std::size_t i = 0;
    while (i < t.size() && !out.full) {
        // A zero byte ends the template or alternative being expanded, even when more bytes
        // follow.
        if (t[i] == 0) break;
        if (t[i] == '{') {
            if (i + 1 < t.size() && t[i + 1] == '{') {
                out.Append("{");
                i += 2;
                continue;
            }
            const std::size_t next = ExpandTag(t, i, st, out, depth);
            if (next == std::string_view::npos) {  // broken tag: the rest as plain text
                out.Append(t.substr(i));
                return;
            }
            i = next;
            continue;
        }
        const std::size_t n = CharLen(t, i);
        out.Append(t.substr(i, n));
        i += n;
    }
}

}  // namespace

std::size_t ExpandMessageTemplate(std::string_view tmpl, const MessageRequest& request, char* out,
                                  std::size_t capacity) {
    if (!out || capacity == 0) return 0;
    State st{request, {}, {}};
    std::memcpy(st.texts, request.texts, sizeof st.texts);
    for (auto& t : st.texts) t[kMessageTagTextSize - 1] = 0;
    std::memcpy(st.numbers, request.numbers, sizeof st.numbers);
    Output o{out, capacity};
    Expand(tmpl, st, o, 0);
    // In range even when the output is full, since Append keeps length below capacity.
    out[o.length] = 0;
    return o.length;
}
