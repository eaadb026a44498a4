// A record field is "none" when it holds its own none value (IsFieldNone,
// CObject::IsNone). An unsigned field never reads -1 - its none value is all
// ones, 127 or 4095 - so comparing it with -1, or with 0 from below, is a none
// test that never fires. This test scans the game's sources for such
// comparisons: a read of a field that cannot hold -1 (Get, GetState,
// GetProgress, ReadField) compared on the spot, or through the local variable
// it initialises, with == -1, != -1, < 0, <= -1 or > -1. The field table is the
// records' own (their kAll lists), plus the field specs a source file declares
// for itself. Range checks (x >= 0 && x < n) are left alone: their upper bound
// already rejects the none value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "data/records/UserMade.h"

namespace {

// Pairs a namespace's spelling in the sources with its field list. The span does not own the list,
// so it must point at an array that outlives it, as the kAll arrays do.
struct FieldNamespace {
    const char* name;
    std::span<const FieldSpec* const> fields;
};

// Taking the array by reference lets the compiler deduce N, so the span grows with the list and no
// count is kept by hand.
template <std::size_t N>
FieldNamespace Ns(const char* name, const FieldSpec* const (&all)[N]) {
    return {name, std::span<const FieldSpec* const>(all, N)};
}

std::vector<FieldNamespace> RecordFields() {
    // A new record type needs a row here. ScanSource passes over a name it does not find in the
    // table without a word, so a forgotten list would leave its fields unchecked.
    return {Ns("ActionUnitField", ActionUnitField::kAll),
            Ns("GunzeiField", GunzeiField::kAll),
            Ns("ButaiField", ButaiField::kAll),
            Ns("CityField", CityField::kAll),
            Ns("CityTypeField", CityTypeField::kAll),
            Ns("CityTechField", CityTechField::kAll),
            Ns("CityTechEntityField", CityTechEntityField::kAll),
            Ns("ComboField", ComboField::kAll),
            Ns("DistrictField", DistrictField::kAll),
            Ns("ForceField", ForceField::kAll),
            Ns("ForceStateField", ForceStateField::kAll),
            Ns("ForeignerField", ForeignerField::kAll),
            Ns("ForeignerDistrictField", ForeignerDistrictField::kAll),
            Ns("ForeignerCityField", ForeignerCityField::kAll),
            Ns("ForeignerGunzeiField", ForeignerGunzeiField::kAll),
            Ns("ScenarioHeaderField", ScenarioHeaderField::kAll),
            Ns("ProgressField", ProgressField::kAll),
            Ns("HouseField", HouseField::kAll),
            Ns("HouseDesignField", HouseDesignField::kAll),
            Ns("ItemField", ItemField::kAll),
            Ns("HeikaField", HeikaField::kAll),
            Ns("TacticsField", TacticsField::kAll),
            Ns("SkillField", SkillField::kAll),
            Ns("TechnologyField", TechnologyField::kAll),
            Ns("PersonField", PersonField::kAll),
            Ns("KingdomField", KingdomField::kAll),
            Ns("RankField", RankField::kAll),
            Ns("HisakuField", HisakuField::kAll),
            Ns("ResultField", ResultField::kAll),
            Ns("SingleCombatCardField", SingleCombatCardField::kAll),
            Ns("BattekiPersonField", BattekiPersonField::kAll),
            Ns("KaisouDataField", KaisouDataField::kAll),
            Ns("PetitionField", PetitionField::kAll),
            Ns("MakeSlotField", MakeSlotField::kAll)};
}

// A field that never reads -1.
bool CannotHoldMinusOne(const FieldSpec& f) { return !f.isSigned && f.width < 32; }

// "PersonField::bloodline" -> whether it can hold -1 (absent: not a known field).
using FieldTable = std::map<std::string, bool>;

FieldTable RecordFieldTable() {
    FieldTable t;
    // The key joins the namespace with the name stored in the spec, so that stored name must be
    // spelled exactly like the C++ identifier, or the field is never matched.
    for (const FieldNamespace& ns : RecordFields())
        for (const FieldSpec* f : ns.fields) t[std::string(ns.name) + "::" + f->name] = CannotHoldMinusOne(*f);
    return t;
}

// The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments and the insides of string and character literals become blanks
// (line breaks stay, so line numbers hold).
std::string Blank(std::string_view in) {
    // Works on a copy of the same length and only overwrites characters, so an offset or line in
    // the result means the same place in the input.
    std::string s(in);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') s[i++] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            std::size_t e = s.find("*/", i + 2);
            // An unclosed block comment runs to the end of the text.
            e = e == std::string::npos ? s.size() : e + 2;
            for (; i < e; ++i)
                if (s[i] != '\n') s[i] = ' ';
            // The loop has already stepped past the comment, and the outer ++i would skip one more
            // character, perhaps the quote that opens a literal.
            --i;
        } else if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i++];
            // The quotes themselves stay and only the inside is blanked. Stopping at the line end
            // keeps an unmatched quote from wiping out the rest of the file.
            for (; i < s.size() && s[i] != q && s[i] != '\n'; ++i) {
                // A backslash is blanked together with the character after it, so an escaped quote
                // does not end the literal.
                if (s[i] == '\\' && i + 1 < s.size()) s[i++] = ' ';
                s[i] = ' ';
            }
        }
    }
    return s;
}

// May return s.size(). Callers then read s[i] without a check, which std::string allows: it yields
// the null character and matches no operator.
std::size_t SkipSpace(const std::string& s, std::size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}
std::string_view TrimRight(std::string_view v) {
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    return v;
}
bool EndsWith(std::string_view v, std::string_view tail) {
    return v.size() >= tail.size() && v.substr(v.size() - tail.size()) == tail;
}

// A comparison that looks for none below 0 starts at s[i] (after blanks).
bool ComparesAfter(const std::string& s, std::size_t i) {
    i = SkipSpace(s, i);
    // Matches an operator, optional space and a value at i. The value must end there.
    auto op = [&](std::string_view o, std::string_view value) {
        if (s.compare(i, o.size(), o) != 0) return false;
        std::size_t j = SkipSpace(s, i + o.size());
        if (s.compare(j, value.size(), value) != 0) return false;
        j += value.size();
        // In "< 0x10" the 0 is followed by an x, so this is a comparison with 16 and does not
        // count.
        return j >= s.size() || !IsIdent(s[j]);
    };
    // In a shift or a member access the value goes on into a larger expression, so what follows
    // says nothing about the field itself.
    if (s.compare(i, 2, "<<") == 0 || s.compare(i, 2, "->") == 0) return false;
    return op("==", "-1") || op("!=", "-1") || op("<=", "-1") || (s.compare(i, 2, "<=") != 0 && op("<", "0")) ||
           (s.compare(i, 2, ">=") != 0 && s.compare(i, 2, ">>") != 0 && op(">", "-1"));
}
// The same written the other way round, ending just before position i.
bool ComparesBefore(std::string_view before) {
    before = TrimRight(before);
    // The operators are mirrored: "0 >" before the read means the field is below 0, and "-1 <"
    // means it is above -1.
    for (std::string_view o : {"-1 ==", "-1 !=", "-1 <", "0 >", "-1==", "-1!=", "-1<", "0>"}) {
        if (!EndsWith(before, o)) continue;
        // In "10 > p.Get(...)" the text ends with "0 >", but the 1 in front shows that the 0 is
        // part of a longer number.
        if (before.size() > o.size() && IsIdent(before[before.size() - o.size() - 1])) continue;
        return true;
    }
    return false;
}

// Field specs a file declares for itself: "constexpr FieldSpec kName = Bits(w, lo, hi)...;".
void AddLocalSpecs(const std::string& s, FieldTable& table) {
    const std::string key = "constexpr FieldSpec ";
    // Must run on blanked text, or a declaration inside a comment or string would add a field.
    for (std::size_t p = s.find(key); p != std::string::npos; p = s.find(key, p + 1)) {
        std::size_t i = p + key.size();
        std::size_t e = i;
        while (e < s.size() && IsIdent(s[e])) ++e;
        const std::string name = s.substr(i, e - i);
        const std::size_t end = s.find(';', e);
        if (name.empty() || end == std::string::npos) continue;
        const std::string decl = s.substr(e, end - e);
        const bool isSigned = decl.find(".Signed()") != std::string::npos;
        // 32 is also the answer for Word( and for a Bits( whose arguments are not plain numbers.
        // Such a field counts as able to hold -1 and is never reported.
        int width = 32;
        if (std::size_t b = decl.find("Bits("); b != std::string::npos) {
            int w = 0, lo = 0, hi = 0;
            // Both bit positions are inclusive: Bits(3, 0, 6) is 6 - 0 + 1 = 7 bits wide, so
            // unsigned it reads 0 to 127.
            if (std::sscanf(decl.c_str() + b, "Bits(%d, %d, %d)", &w, &lo, &hi) == 3) width = hi - lo + 1;
        } else if (decl.find("Byte(") != std::string::npos) {
            width = 8;
        } else if (decl.find("Half(") != std::string::npos) {
            width = 16;
        } else if (decl.find("Word(") == std::string::npos) {
            continue;  // not a field of its own (a copy, an array entry)
        }
        // Keyed by the bare name, since the file uses it without a namespace. The rule is the same
        // as in CannotHoldMinusOne.
        table[name] = !isSigned && width < 32;
    }
}

struct Finding {
    int line;
    std::string field;
    std::string text;
};

int LineOf(const std::string& s, std::size_t pos) {
    // Lines count from 1, so a position on the first line has no line break before it and gives 1.
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}
std::string LineText(std::string_view original, int line) {
    std::size_t b = 0;
    // Steps over line - 1 breaks. If the text has fewer lines, b becomes npos and the result is
    // empty.
    for (int k = 1; k < line && b != std::string_view::npos; ++k) {
        b = original.find('\n', b);
        if (b != std::string_view::npos) ++b;
    }
    if (b == std::string_view::npos) return {};
    const std::size_t e = original.find('\n', b);
    std::string t(original.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    const std::size_t first = t.find_first_not_of(' ');
    return first == std::string::npos ? t : t.substr(first);
}

// Every comparison of a field that cannot hold -1 with -1 or with 0 from below.
std::vector<Finding> ScanSource(std::string_view original, FieldTable table) {
    const std::string s = Blank(original);
    // The table was passed by value, so specs declared in one file do not carry over to the next
    // file scanned.
    AddLocalSpecs(s, table);
    std::vector<Finding> out;
    auto report = [&](std::size_t pos, const std::string& field) {
        const int line = LineOf(s, pos);
        // The blanked text finds the place, but the report quotes the original line, with its
        // strings and comments intact.
        out.push_back({line, field, LineText(original, line)});
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Starts only at the first character of a name, so the tail of a longer identifier is
        // never taken for a field.
        if (!IsIdent(s[i]) || (i > 0 && IsIdent(s[i - 1]))) continue;
        std::size_t e = i;
        // A "::" followed by a name stays in the token, which makes "PersonField::bloodline" one
        // key.
        while (e < s.size() && (IsIdent(s[e]) || (s.compare(e, 2, "::") == 0 && e + 2 < s.size() && IsIdent(s[e + 2]))))
            e += s[e] == ':' ? 2 : 1;
        const std::string token = s.substr(i, e - i);
        const auto f = table.find(token);
        const std::size_t next = e;
        // Skips unknown names, fields that can hold -1, and names right after a "::" that the
        // token could not take in, because those belong to some other scope.
        if (f == table.end() || !f->second || (i >= 2 && s.compare(i - 2, 2, "::") == 0)) {
            i = e - 1;
            continue;
        }
        // The call whose argument list holds the field.
        int depth = 0;
        std::size_t open = std::string::npos;
        // Walks back to the parenthesis that encloses the field. A ')' on the way opens a nested
        // pair and its '(' closes it again: in "Get(f(a), K)" the pair of f cancels out, and the
        // next '(' is the one of Get. A semicolon or brace means that the field is no call
        // argument.
        for (std::size_t k = i; k-- > 0;) {
            const char c = s[k];
            if (c == ')') ++depth;
            else if (c == '(' && depth-- == 0) {
                open = k;
                break;
            } else if (c == ';' || c == '{' || c == '}') {
                break;
            }
        }
        // Set before the checks below, so every way out resumes after the token. From here on i
        // marks the token's last character, which is also the position reported.
        i = next - 1;
        if (open == std::string::npos) continue;
        std::size_t nameEnd = open;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(s[nameEnd - 1]))) --nameEnd;
        std::size_t nameBegin = nameEnd;
        while (nameBegin > 0 && IsIdent(s[nameBegin - 1])) --nameBegin;
        const std::string fn = s.substr(nameBegin, nameEnd - nameBegin);
        // Only calls that return the field's value count. IsNone and IsFieldNone take the same
        // field but are the right test, so they drop out here.
        if (fn != "Get" && fn != "GetState" && fn != "GetProgress" && fn != "ReadField") continue;
        std::size_t close = open;
        // Finds the matching ')', so further arguments, such as the index in "Get(F, 0)", are
        // stepped over.
        for (int d = 0; close < s.size(); ++close) {
            if (s[close] == '(') ++d;
            else if (s[close] == ')' && --d == 0) break;
        }
        if (close >= s.size()) continue;
        // The object the field is read from: "p->", "db.", "a[i]." ...
        std::size_t exprBegin = nameBegin;
        // Needed for the reversed form: in "-1 == a[i]->Get(F)" the walk passes "a[i]->" and stops
        // at the space, leaving text that ends in "-1 ==". A '>' or '-' is taken only as part of
        // "->", so a real comparison or minus sign is not swallowed.
        while (exprBegin > 0) {
            const char c = s[exprBegin - 1];
            if (IsIdent(c) || c == '.' || c == '*' || c == ']' || c == '[' ||
                (c == '>' && exprBegin >= 2 && s[exprBegin - 2] == '-') || (c == '-' && s[exprBegin] == '>'))
                --exprBegin;
            else
                break;
        }
        if (ComparesAfter(s, close + 1) || ComparesBefore(std::string_view(s).substr(0, exprBegin))) {
            report(i, token);
            continue;
        }
        // "const int32_t v = p->Get(F);" - then v stands for the field until it is assigned again.
        std::size_t after = SkipSpace(s, close + 1);
        std::size_t before = exprBegin;
        const std::string_view pre = TrimRight(std::string_view(s).substr(0, before));
        std::string_view lead = pre;
        if (EndsWith(lead, "(")) {  // static_cast<T>( ... )
            const std::size_t cast = lead.rfind("static_cast<");
            // The cast must be the one that opened this parenthesis, so it has to start close by.
            // "static_cast<int32_t>(" is 21 characters, well within 40. Any other call or grouping
            // around the read ends the search.
            if (cast == std::string_view::npos || lead.size() - cast > 40) continue;
            lead = TrimRight(lead.substr(0, cast));
            if (s[after] != ')') continue;
            after = SkipSpace(s, after + 1);
        }
        // The read must be the whole initialiser, with a single '=' before it and ';' after it. In
        // "v = p.Get(F) + 1" the variable no longer holds the field's own value.
        if (s[after] != ';' || !EndsWith(lead, "=") || EndsWith(lead, "==") || EndsWith(lead, "!=") ||
            EndsWith(lead, "<=") || EndsWith(lead, ">="))
            continue;
        lead = TrimRight(lead.substr(0, lead.size() - 1));
        std::size_t v = lead.size();
        while (v > 0 && IsIdent(lead[v - 1])) --v;
        const std::string var(lead.substr(v));
        const std::string_view type = TrimRight(lead.substr(0, v));
        bool declared = false;
        for (std::string_view t : {"int32_t", "int", "auto", "int64_t", "uint32_t"})
            declared = declared || (EndsWith(type, t) && (type.size() == t.size() || !IsIdent(type[type.size() - t.size() - 1])));
        if (var.empty() || !declared) continue;
        // Its uses up to the end of the function (a closing brace at the line start) or a new assignment.
        std::size_t end = s.find("\n}", after);
        if (end == std::string::npos) end = s.size();
        for (std::size_t u = s.find(var, after); u != std::string::npos && u < end; u = s.find(var, u + 1)) {
            // Compares whole names only, so following b does not stop at "bar" or "ab".
            if ((u > 0 && IsIdent(s[u - 1])) || IsIdent(s[u + var.size()])) continue;
            const std::size_t a = SkipSpace(s, u + var.size());
            // From a new assignment on, the variable may hold any value, so later comparisons
            // prove nothing. A "==" is not an assignment and goes on to the check below.
            if ((s[a] == '=' && a + 1 < s.size() && s[a + 1] != '=') || s.compare(a, 2, "+=") == 0 || s.compare(a, 2, "-=") == 0 ||
                s.compare(a, 2, "++") == 0 || s.compare(a, 2, "--") == 0)
                break;
            if (ComparesAfter(s, u + var.size()) || ComparesBefore(std::string_view(s).substr(0, u)))
                report(u, token + " (as " + var + ")");
        }
    }
    return out;
}

std::string ReadAllText(const std::filesystem::path& p) {
    // Binary mode keeps the bytes and line ends as they are in the file.
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(NoneComparisons, TheScanFindsEachFormAndNoRightOne) {
    const FieldTable table = RecordFieldTable();
    // at() throws on an unknown key, so this also fails if the table's keys stop matching the
    // spelling in the sources.
    ASSERT_TRUE(table.at("PersonField::bloodline"));   // 12 bits, none 4095
    ASSERT_FALSE(table.at("PersonField::spouses"));    // a signed word: none reads -1
    struct Case {
        const char* source;
        std::size_t findings;
    };
    // The variable cases are whole functions because the search ends at a brace at the start of a
    // line. The later rows guard against false alarms: in the last one, -1 is compared with the
    // shifted value, not with the field.
    const Case cases[] = {
        {"if (p->Get(PersonField::bloodline) != -1) f();", 1},
        {"if (p.Get(PersonField::bloodline) == -1) f();", 1},
        {"if (-1 == a[i]->Get(PersonField::bloodline)) f();", 1},
        {"if (db.GetProgress(ProgressField::coalitionTarget) < 0) f();", 1},
        {"void F() {\n  const int32_t b = p.Get(PersonField::bloodline);\n  if (b < 0) return;\n}", 1},
        {"void F() {\n  const int32_t b = static_cast<int32_t>(p.Get(PersonField::bloodline));\n  g(-1 != b);\n}", 1},
        {"constexpr FieldSpec kPart = Bits(3, 0, 6);\nbool F() { return x.Get(kPart) == -1; }", 1},
        // Right: a signed field, the none test, a range check, a new value, comments and texts.
        {"if (p->Get(PersonField::spouses, 0) != -1) f();", 0},
        {"if (p->IsNone(PersonField::bloodline)) f();", 0},
        {"void F() {\n  const int32_t c = u.Get(ActionUnitField::homeCity);\n  if (c >= 0 && c < 40) f(c);\n}", 0},
        {"void F() {\n  int32_t b = p.Get(PersonField::bloodline);\n  b = Other();\n  if (b < 0) return;\n}", 0},
        {"constexpr FieldSpec kPart = Bits(3, 0, 6).Signed();\nbool F() { return x.Get(kPart) == -1; }", 0},
        {"// p->Get(PersonField::bloodline) != -1\nconst char* t = \"Get(PersonField::bloodline) < 0\";", 0},
        {"if (p->Get(PersonField::bloodline) < 0x10) f();", 0},
        {"if ((p->Get(PersonField::bloodline) << 1) != -1) f();", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanSource(c.source, table).size(), c.findings) << c.source;
}

TEST(NoneComparisons, NoGameSourceComparesAFieldThatCannotHoldMinusOneWithMinusOne) {
    const FieldTable table = RecordFieldTable();
    const std::filesystem::path root = VEXOR_SOURCE_DIR;
    std::size_t files = 0;
    // Findings from all files are collected first, so one failing run lists every place to change.
    std::string report;
    for (const char* folder : {"data", "rules", "strategy", "battle", "events", "startup", "ui", "editor"}) {
        const std::filesystem::path dir = root / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            for (const Finding& f : ScanSource(ReadAllText(entry.path()), table))
                report += std::filesystem::relative(entry.path(), root).string() + ":" + std::to_string(f.line) + ": " +
                          f.field + ": " + f.text + "\n";
        }
    }
    // Missing folders are skipped above, so a wrong source root would leave the report empty and
    // look like success. The file count rules that out.
    EXPECT_GT(files, 100u);
    EXPECT_TRUE(report.empty()) << "compare these fields with their none value (IsFieldNone, CObject::IsNone):\n"
                                << report;
}

}  // namespace
