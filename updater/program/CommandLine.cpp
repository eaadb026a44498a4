/*
 * Turns the word list into a CommandLine in one pass from left to right, and cuts argument texts
 * into words for starting the game. Parsing stops at the first bad word and returns what was read
 * so far with error set, so callers must test error before using the fields. A value taken from
 * the next word moves the shared loop index, so that word is not parsed a second time.
 */
#include "updater/program/CommandLine.h"

namespace renovix {

namespace {
// Each end is trimmed on its own, so an unpaired quote goes too.
std::string TrimQuotes(std::string v) {
    if (!v.empty() && v.front() == '"') v.erase(0, 1);
    if (!v.empty() && v.back() == '"') v.pop_back();
    return v;
}
bool TakeValue(const std::vector<std::string>& words, std::size_t& i, std::string& value, std::string& error) {
    const std::string& w = words[i];
    std::string rest = w.substr(2);
    // "-w:dir", "-w=dir" and "-wdir" all give dir; "-w:" leaves nothing and takes the next word,
    // even one starting with "-".
    if (!rest.empty() && (rest[0] == ':' || rest[0] == '=')) rest.erase(0, 1);
    if (rest.empty()) {
        if (i + 1 >= words.size()) {
            error = "the switch " + w + " needs a value";
            return false;
        }
        rest = words[++i];
    }
    value = TrimQuotes(rest);
    return true;
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
    CommandLine cl;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.rfind("--", 0) == 0) {
            std::string name = w.substr(2), value;
            std::size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            auto next = [&]() -> bool {
                // The "=" form is complete even when empty: "--data=" leaves the next word alone.
                if (eq != std::string::npos) return true;
                if (i + 1 >= words.size()) {
                    cl.error = "the option --" + name + " needs a value";
                    return false;
                }
                value = words[++i];
                return true;
            };
            if (name == "headless") {
                cl.headless = true;
            } else if (name == "allow-unsigned") {
                cl.allowUnsigned = true;
            } else if (name == "help") {
                cl.help = true;
            } else if (name == "data") {
                if (!next()) return cl;
                cl.dataFolder = value;
            } else if (name == "screenshot") {
                if (!next()) return cl;
                cl.screenshot = value;
            } else if (name == "answer") {
                if (!next()) return cl;
                if (value == "yes")
                    cl.answer = 1;
                else if (value == "no")
                    cl.answer = 0;
                else {
                    cl.error = "--answer takes yes or no";
                    return cl;
                }
            }
            // Only this word is skipped: in "--other x" the x is parsed next and becomes the work
            // folder.
            continue;  // other options of ours are ignored
        }
        if (w.size() >= 2 && w[0] == '-') {
            std::string* target = nullptr;
            switch (w[1]) {
            case 'w': case 'W': target = &cl.workFolder; break;
            case 'i': case 'I': target = &cl.installInfoPath; break;
            case 'a': case 'A': target = &cl.restartArguments; break;
            default: break;
            }
            if (target == nullptr) continue;  // other switches have no effect
            if (!TakeValue(words, i, *target, cl.error)) return cl;
            continue;
        }
        cl.workFolder = TrimQuotes(w);
    }
    return cl;
}

// Quotes toggle grouping inside a word, so a"b c"d gives the single word ab cd. The flag any
// records that a word has begun even without characters, so "" yields an empty argument while runs
// of blanks yield none. A quote left open groups to the end of the text.
std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.push_back(c);
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

}  // namespace renovix
