#include "tools/resources/HelpCompiler.h"

#include <cstdio>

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
