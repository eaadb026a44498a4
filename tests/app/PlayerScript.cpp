/*
 * Turns the text of a player's script into a list of checked actions, or into one message about
 * the first bad line. Each line loses its line end, comment and outer blanks, is split into words,
 * and goes to ReadLine, which chooses the verb and has a LineReader check the remaining words in
 * order. Numbers that pass are added to the action; the first check to fail sets the message, and
 * the whole script is then refused. The words are only views into the caller's text, but the
 * finished actions own their strings and can outlive it.
 */
#include "tests/app/PlayerScript.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

namespace playerscript {
namespace {

// Splits on runs of spaces and tabs, so no word in the result is empty; LineReader relies on that
// to take an empty view as a missing word. The words are views and need the line's characters to
// stay alive.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One line's reading: false with *why set when it is refused.
class LineReader {
public:
    LineReader(std::vector<std::string_view> words, std::string* why) : words_(std::move(words)), why_(why) {}

    // The number at word i, held to 0..max and named for the message.
    bool Number(std::size_t i, int32_t max, const char* name, Action& a) {
        if (i >= words_.size()) return Fail(std::string("missing ") + name);
        const std::string_view w = words_[i];
        int32_t v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // 99999999999 does not fit an int32_t. Caught here it is reported as above the limit; the
        // next test would call it not a number.
        if (ec == std::errc::result_out_of_range)
            return Fail(std::string(name) + " " + std::string(w) + " is above " + std::to_string(max));
        // from_chars stops at the first character it cannot use and still succeeds: "1x" reads as
        // 1 with end at the x, so end must also reach the end of the word.
        if (ec != std::errc() || end != w.data() + w.size() || w.front() == '+' || w.front() == '-') {
            if (!w.empty() && w.front() == '-' && ec == std::errc() && end == w.data() + w.size())
                return Fail(std::string(name) + " " + std::string(w) + " is below 0");
            return Fail(std::string(name) + " \"" + std::string(w) + "\" is not a number");
        }
        if (v > max) return Fail(std::string(name) + " " + std::string(w) + " is above " + std::to_string(max));
        // Args are appended in call order, so the order of the Number calls in ReadLine fixes the
        // layout of Action::args.
        a.args.push_back(v);
        return true;
    }
    bool Word(std::size_t i, std::string_view expected) {
        if (i >= words_.size()) return Fail("missing \"" + std::string(expected) + "\"");
        if (words_[i] != expected)
            return Fail("\"" + std::string(words_[i]) + "\" where \"" + std::string(expected) + "\" belongs");
        return true;
    }
    bool End(std::size_t count) {
        if (words_.size() > count) return Fail("unexpected \"" + std::string(words_[count]) + "\" after the action");
        return true;
    }
    std::string_view At(std::size_t i) const { return i < words_.size() ? words_[i] : std::string_view(); }
    // Returns false so a check can end with it; the && chains then stop at the first failure, and
    // its message is not overwritten by a later one.
    bool Fail(std::string why) {
        *why_ = std::move(why);
        return false;
    }

private:
    std::vector<std::string_view> words_;
    std::string* why_;
};

// words must hold at least the verb, as front() is taken unchecked; ParseScript skips lines that
// are empty after trimming. On failure the action may already hold a verb and some args, and the
// caller drops it.
bool ReadLine(std::vector<std::string_view> words, Action& a, std::string* why) {
    LineReader r(words, why);
    const std::string_view verb = words.front();
    if (verb == "end-turn") {
        a.verb = Verb::EndTurn;
        return r.End(1);
    }
    if (verb == "post") {
        a.verb = Verb::Post;
        return r.Number(1, kMaxFacility, "facility", a) && r.Number(2, kMaxOfficer, "officer", a) && r.End(3);
    }
    if (verb == "build") {
        a.verb = Verb::Build;
        return r.Number(1, kMaxFacility, "facility", a) && r.Number(2, kMaxFacilityType, "type", a) && r.End(3);
    }
    if (verb == "save" || verb == "load") {
        a.verb = verb == "save" ? Verb::Save : Verb::Load;
        return r.Number(1, kMaxSlot, "slot", a) && r.End(2);
    }
    if (verb == "command") {
        a.verb = Verb::Command;
        return r.Number(1, kMaxCategory, "category", a) && r.Number(2, kMaxCommandOfCategory, "command", a) &&
               r.End(3);
    }
    if (verb == "pick") {
        a.verb = Verb::Pick;
        // The index in this table is stored as the kind, so the rows must keep the order of
        // PickKind: "pick city 63" gives args {1, 63}.
        static constexpr std::array<std::pair<std::string_view, int32_t>, 4> kKinds{{
            {"officer", kMaxOfficer}, {"city", kMaxCity}, {"force", kMaxForce}, {"item", kMaxId}}};
        const std::string_view what = r.At(1);
        if (what.empty()) return r.Fail("missing what to pick (officer, city, force or item)");
        for (std::size_t k = 0; k < kKinds.size(); ++k)
            if (kKinds[k].first == what) {
                a.args.push_back(static_cast<int32_t>(k));
                return r.Number(2, kKinds[k].second, std::string(what).c_str(), a) && r.End(3);
            }
        return r.Fail("cannot pick \"" + std::string(what) + "\" (officer, city, force or item)");
    }
    if (verb == "accept" || verb == "cancel") {
        a.verb = verb == "accept" ? Verb::Accept : Verb::Cancel;
        return r.End(1);
    }
    if (verb == "negotiate") {
        a.verb = Verb::Negotiate;
        const std::string_view how = r.At(1);
        if (how == "break") {
            a.args.push_back(0);
            return r.End(2);
        }
        if (how == "accept") {
            // The request his own negotiations ask for: a button of the contents page (none: -1).
            a.args.push_back(1);
            // No third word means no further words at all, so End is not needed. The -1 keeps args
            // at two entries whether a request is named or not.
            if (r.At(2).empty()) {
                a.args.push_back(-1);
                return true;
            }
            return r.Number(2, kMaxRequestButton, "request", a) && r.End(3);
        }
        if (how.empty()) return r.Fail("missing how to negotiate (accept or break)");
        return r.Fail("unknown negotiation answer \"" + std::string(how) + "\" (accept or break)");
    }
    if (verb == "talent") {
        a.verb = Verb::Talent;
        return r.Number(1, kMaxTalentButton, "facility", a) && r.Number(2, kMaxTalentButton, "card", a) && r.End(3);
    }
    if (verb == "take-over") {
        a.verb = Verb::TakeOver;
        return r.Number(1, kMaxForce, "force", a) && r.End(2);
    }
    if (verb == "battle") {
        const std::string_view how = r.At(1);
        // An order may end in "at <tick>": not given before the battle's tick count reaches it.
        const auto atTick = [&](std::size_t i) {
            // Without a tick nothing is added, so "battle order 4 attack 12" has two args and the
            // same line with "at 30" has three, {4, 12, 30}.
            if (r.At(i).empty()) return true;
            return r.Word(i, "at") && r.Number(i + 1, kMaxTick, "tick", a) && r.End(i + 2);
        };
        if (how == "quick") {
            a.verb = Verb::BattleQuick;
            return r.End(2);
        }
        if (how == "screen") {
            a.verb = Verb::BattleScreen;
            return r.End(2);
        }
        if (how == "retreat" || how == "end") {
            a.verb = how == "retreat" ? Verb::BattleRetreat : Verb::BattleEnd;
            return atTick(2);
        }
        if (how == "order") {
            a.verb = Verb::BattleOrder;
            return r.Number(2, kMaxId, "unit", a) && r.Word(3, "attack") && r.Number(4, kMaxId, "target unit", a) &&
                   atTick(5);
        }
        if (how.empty()) return r.Fail("missing how to battle (quick, screen, order, retreat or end)");
        return r.Fail("unknown battle action \"" + std::string(how) + "\" (quick, screen, order, retreat or end)");
    }
    return r.Fail("unknown action \"" + std::string(verb) + "\"");
}

}  // namespace

Script ParseScript(std::string_view text) {
    Script out;
    int32_t number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++number;
        const std::size_t nl = text.find('\n', at);
        const std::size_t stop = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(at, stop - at);
        // Steps past the newline. For a last line without one, at becomes text.size() + 1 and ends
        // the loop; a newline at the very end starts no further line.
        at = stop + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trimmed(line);
        if (line.empty()) continue;
        Action a;
        a.line = number;
        a.text = std::string(line);
        std::string why;
        if (!ReadLine(Words(line), a, &why)) {
            // Drops the good actions read before this line, so a refused script cannot be carried
            // out in part.
            out.actions.clear();
            out.error = "line " + std::to_string(number) + ": " + why;
            return out;
        }
        out.actions.push_back(std::move(a));
    }
    return out;
}

Script ReadScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Script s;
        s.error = "cannot read the script " + path;
        return s;
    }
    std::ostringstream all;
    // An empty file puts nothing in the stream, so ParseScript gets an empty text and returns a
    // script that is ok with no actions.
    all << in.rdbuf();
    return ParseScript(all.str());
}

std::string Describe(const Action& a) { return "line " + std::to_string(a.line) + ": " + a.text; }

}  // namespace playerscript
