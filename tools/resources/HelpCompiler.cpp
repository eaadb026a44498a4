#include "tools/resources/HelpCompiler.h"

#include <algorithm>
#include <cstdio>

#include "frame/text/SjisString.h"

#include "ui/help/HelpTopics.h"
#include "ui/help/LinkTextMgr.h"

namespace restools {
namespace {

// Stand-ins of the link marks while the text goes through the message compiler.
constexpr char kOpen = '\x02', kClose = '\x03';

// Replaces every {link:T|words} by its stand-ins with T's link id; false (and why) for a
// malformed link or a topic without a link id.
bool ReplaceLinks(std::string_view text, std::string& out, std::string& why) {
    out.clear();
    static constexpr std::string_view kHead = "{link:";
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kHead.size()) != kHead) {
            out += text[i++];
            continue;
        }
        std::size_t j = i + kHead.size();
        int32_t topic = 0, digits = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && digits < 4) topic = topic * 10 + (text[j++] - '0'), ++digits;
        const std::size_t bar = j, end = text.find('}', j);
        if (digits == 0 || bar >= text.size() || text[bar] != '|' || end == std::string_view::npos || end == bar + 1) {
            why = "malformed link: {link:T|words}";
            return false;
        }
        const HelpTopic* t = FindHelpTopic(topic);
        if (!t || t->linkId < 0) {
            why = "link to topic " + std::to_string(topic) + ", which has no link id";
            return false;
        }
        char id[16];
        std::snprintf(id, sizeof id, "%08d", static_cast<int>(t->linkId));
        out += kOpen;
        out += id;
        out.append(text.substr(bar + 1, end - bar - 1));
        out += kClose;
        i = end + 1;
    }
    return true;
}


// The width of the explanation's lines in pixels. The help dialog wraps a line after 50
// bytes of one segment, and a segment starts again at every link, so a line that holds a
// link may be laid out past this width: the text area then breaks it over the next line.
constexpr int32_t kLineWidth = helptext::kWrapBytes * helptext::kByteWidth;

// The text with a line feed before each character that the dialog would lay out past the
// line width (a character that may not begin a line stays on its line, as the dialog keeps
// it); a line the dialog wraps by itself is left as it is.
std::string BreakLongLines(const std::string& s) {
    using namespace helptext;
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    int32_t x = 0, segmentBytes = 0;
    // Where the marks of a link that has no words on this line yet begin (a break there goes
    // before the marks, so the link starts the next line whole), npos otherwise.
    std::size_t linkMarks = std::string::npos;
    for (std::size_t i = 0; i < s.size();) {
        const char* p = s.c_str() + i;
        if (p[0] == kMark) {
            // A link's start (twelve bytes) or end (two): a new segment on the same line.
            const bool start = p[1] == '[';
            const std::size_t n = std::min<std::size_t>(start ? 12 : 2, s.size() - i);
            linkMarks = start ? out.size() : std::string::npos;
            out.append(s, i, n);
            i += n;
            segmentBytes = 0;
            continue;
        }
        if (p[0] == '\n') {
            out += '\n';
            ++i;
            linkMarks = std::string::npos;
            x = segmentBytes = 0;
            continue;
        }
        if (p[0] == 0x1B && p[1] == '[') {
            // A text-style escape takes no room but counts toward the segment's bytes.
            std::size_t e = 2;
            while (e < 4 && p[e] >= '0' && p[e] <= '9') ++e;
            if (p[e] && std::string_view("dghxz").find(p[e]) != std::string_view::npos) {
                out.append(s, i, e + 1);
                i += e + 1;
                segmentBytes += static_cast<int32_t>(e + 1);
                continue;
            }
        }
        const int32_t n = std::max(1, SjisCharLength(p));
        if (x > 0 && x + kByteWidth * n > kLineWidth && !IsLineStartForbidden(p)) {
            if (linkMarks != std::string::npos) out.insert(linkMarks, 1, '\n');
            else out += '\n';
            x = segmentBytes = 0;
        }
        linkMarks = std::string::npos;
        out.append(s, i, static_cast<std::size_t>(n));
        i += static_cast<std::size_t>(n);
        x += kByteWidth * n;
        segmentBytes += n;
        if (segmentBytes >= kWrapBytes) {
            if (i < s.size() && IsLineStartForbidden(s.c_str() + i)) {
                const std::size_t m = static_cast<std::size_t>(std::max(1, SjisCharLength(s.c_str() + i)));
                out.append(s, i, m);
                i += m;
            }
            x = segmentBytes = 0;
        }
    }
    return out;
}

}  // namespace

bool CompileHelpSource(std::string_view source, std::map<uint32_t, std::string>& messages,
                       std::vector<SourceError>& errors) {
    const std::size_t errorsBefore = errors.size();
    int lineNo = 0;
    CLinkTextMgr check;
    check.Init();
    for (std::size_t pos = 0; pos < source.size();) {
        std::size_t eol = source.find('\n', pos);
        if (eol == std::string_view::npos) eol = source.size();
        std::string_view line = source.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        if (line.empty() || line[0] == '#') continue;
        std::size_t i = 0;
        int32_t topic = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 4) topic = topic * 10 + (line[i++] - '0');
        if (i == 0 || i >= line.size() || (line[i] != ' ' && line[i] != '\t')) {
            errors.push_back({lineNo, "expected a topic number, a blank and the text"});
            continue;
        }
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const HelpTopic* t = FindHelpTopic(topic);
        if (!t) {
            errors.push_back({lineNo, "topic out of range (0-580)"});
            continue;
        }
        if (t->message < 0) {
            errors.push_back({lineNo, "topic " + std::to_string(topic) + " is a heading and shows no text"});
            continue;
        }
        std::string text, why;
        if (!ReplaceLinks(line.substr(i), text, why)) {
            errors.push_back({lineNo, why});
            continue;
        }
        // Through the message compiler: its escapes, tags and code page.
        std::map<uint32_t, std::string> one;
        std::vector<SourceError> inner;
        if (!CompileMessageSource(std::to_string(t->message) + " " + text, one, inner) || one.size() != 1) {
            for (const SourceError& e : inner) errors.push_back({lineNo, e.text});
            continue;
        }
        std::string sjis;
        for (char c : one.begin()->second) {
            if (c == kOpen) sjis += "\x1C[\x1CI";
            else if (c == kClose) sjis += "\x1C]";
            else sjis += c;
        }
        sjis = BreakLongLines(sjis);
        if (sjis.size() > static_cast<std::size_t>(helptext::kBufferBytes - 1)) {
            errors.push_back({lineNo, "text longer than the help dialog's 2047 bytes"});
            continue;
        }
        if (!check.Parse(sjis.c_str())) {
            errors.push_back({lineNo, "text needs more than the help dialog's 512 segments"});
            continue;
        }
        if (!messages.emplace(static_cast<uint32_t>(t->message), std::move(sjis)).second)
            errors.push_back({lineNo, "topic " + std::to_string(topic) + " given twice"});
    }
    return errors.size() == errorsBefore;
}

}  // namespace restools
