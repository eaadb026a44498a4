// Script texts and the text commands: spoken lines (17), narration (18),
// notices (19), named lines (103), choices (20) and the two register commands
// (38, 76). Texts pass through the expansion (escapes for names, numbers,
// registers and message texts; half-width kana become full-width hiragana).
#include <array>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "events/script/CommandLength.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "events/script/ScriptText.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"
#include "sound/SoundService.h"

namespace {

// The full-width hiragana that the half-width katakana 0xA6-0xDD become, in order.
constexpr const char kHiragana[] =
    "\x82\xf0\x82\x9f\x82\xa1\x82\xa3\x82\xa5\x82\xa7\x82\xe1\x82\xe3\x82\xe5\x82\xc1\x81\x5b\x82\xa0\x82\xa2"
    "\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb"
    "\x82\xbd\x82\xbf\x82\xc2\x82\xc4\x82\xc6\x82\xc8\x82\xc9\x82\xca\x82\xcb\x82\xcc\x82\xcd\x82\xd0\x82\xd3"
    "\x82\xd6\x82\xd9\x82\xdc\x82\xdd\x82\xde\x82\xdf\x82\xe0\x82\xe2\x82\xe4\x82\xe6\x82\xe7\x82\xe8\x82\xe9"
    "\x82\xea\x82\xeb\x82\xed\x82\xf1";

// Letters past F count on to 35. The caller multiplies by 16 per digit, so such a letter carries
// into the digit before it. Any other character counts as 0.
uint32_t DigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10u;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10u;
    return 0;
}

// The two ranges leave out 0xA0-0xDF, where the half-width katakana lie, so a byte is never taken
// for both.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Whether c is one of the escape table's characters: '#', '$', '%', '&' and codes 42-150.
bool IsEscapeChar(uint8_t c) { return c == '#' || c == '$' || c == '%' || c == '&' || (c >= 42 && c <= 150); }

std::string_view Field(CObject* o, const TextSpec& t) { return o ? o->GetText(t) : std::string_view{}; }

// The range test comes before the cast, since a negative id would turn into a huge unsigned index.
// Callers pass unresolved ids (-1) freely and get null.
CPerson* LiveOfficer(ScriptEnv& env, int32_t id) {
    if (id < 0 || id >= 1500) return nullptr;
    CPerson* p = env.db.GetPersonElement().Get(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

// The buffer has one byte more than the span handed out, so the last zero stays and the string
// ends even when a name fills all 128 bytes.
std::string FullName(CPerson* p) {
    if (!p) return {};
    char buf[129] = {};
    p->GetFullName(std::span<char>(buf, 128));
    return std::string(buf);
}

template <class T>
T* Live(T* o) {
    return o && o->IsValid() ? o : nullptr;
}

}  // namespace

// Each code takes two bytes of the table: 0xB1 gives i = 11 * 2 = 22 and reads bytes 22 and 23.
// The inner casts stop a signed char from spreading its sign bit over the high byte.
uint16_t ToFullWidthKana(uint32_t code) {
    if (code < 0xA6 || code > 0xDD) return 0;
    const std::size_t i = (code - 0xA6) * 2;
    return static_cast<uint16_t>(static_cast<uint8_t>(kHiragana[i]) << 8 | static_cast<uint8_t>(kHiragana[i + 1]));
}

RuleRequest BuildMessageTags(ScriptEnv& env, int32_t speaker, int32_t listener) {
    CGameData& db = env.db;
    struct Named {
        RecordKind kind = RecordKind::Person;
        int32_t id = -1;
    };
    std::array<Named, RuleRequest::kSlots> named{};
    RuleRequest tags;
    for (int i = 0; i < RuleRequest::kSlots; ++i) {
        Named& n = named[static_cast<std::size_t>(i)];
        // A later call overwrites an earlier one, so the order of the calls below is the priority:
        // an item beats a force, then district, city and officer. A value that names no live
        // record leaves the slot as it was.
        auto take = [&](RecordKind kind, int32_t id, bool exists) {
            if (exists) n = {kind, id};
        };
        const int32_t o = ReadScriptVariable(env, 64 + i);
        take(RecordKind::Person, o, LiveOfficer(env, o) != nullptr);
        const int32_t c = ReadScriptVariable(env, 90 + i);
        take(RecordKind::City, c, c >= 0 && Live(db.GetCityElement().Get(static_cast<uint32_t>(c))));
        const int32_t d = ReadScriptVariable(env, 99 + i);
        take(RecordKind::District, d, d >= 0 && Live(db.GetDistrictElement().Get(static_cast<uint32_t>(d))));
        const int32_t f = ReadScriptVariable(env, 108 + i);
        take(RecordKind::Force, f, f >= 0 && Live(db.GetForceElement().Get(static_cast<uint32_t>(f))));
        const int32_t it = ReadScriptVariable(env, 117 + i);
        take(RecordKind::Item, it, it >= 0 && Live(db.GetItemElement().Get(static_cast<uint32_t>(it))));
        tags.Number(i, ReadScriptVariable(env, 38 + i));
        // The register comes back as a view, so it is copied into a string to get the terminator
        // that c_str() needs.
        tags.Text(i, std::string(GetStringRegister(env.state, i + 1)).c_str());
    }
    // This must follow the loop, so that a live speaker or listener replaces whatever the
    // variables put in slots 0 and 1. With -1 or a dead record the slot keeps its variable's
    // record.
    if (LiveOfficer(env, speaker)) named[0] = {RecordKind::Person, speaker};
    if (LiveOfficer(env, listener)) named[1] = {RecordKind::Person, listener};
    // Records are tagged only now that each slot's final holder is known; a slot gets one tag or
    // none.
    for (int i = 0; i < RuleRequest::kSlots; ++i) {
        const Named& n = named[static_cast<std::size_t>(i)];
        if (n.id >= 0) tags.Tag(n.kind, n.id, i);
    }
    return tags;
}

// Works on a copy, so one set of tags can serve several messages of the same text.
std::string BuildTaggedMessage(CGameData& db, int32_t messageId, const RuleRequest& tags) {
    RuleRequest request = tags;
    request.messageId = messageId;
    return RuleRequestText(db, request);
}

// Walks the raw bytes once, with i as the read position shared with the digits helper. Each pass
// handles an escape, a dropped backslash, a two-byte character or a single byte, and all output
// goes through append, which enforces the length limit. Inserted text is not scanned again, so
// escapes inside a register or a name are not expanded here.
std::string ExpandScriptText(ScriptEnv& env, std::string_view raw, const RuleRequest& tags) {
    std::string out;
    bool cut = false;
    auto append = [&](std::string_view s) {
        if (cut) return;
        std::size_t n = s.size();
        // With 2046 bytes already in out, a two-byte character would make 2048 and is left out
        // whole, while a single byte still fits. Once cut is set nothing more is added, not even a
        // shorter piece that would fit.
        if (out.size() + n > kScriptTextLimit) {
            // keep whole characters only
            n = 0;
            while (n < s.size()) {
                const std::size_t step = IsLeadByte(static_cast<uint8_t>(s[n])) && n + 1 < s.size() ? 2 : 1;
                if (out.size() + n + step > kScriptTextLimit) break;
                n += step;
            }
            cut = true;
        }
        out.append(s.substr(0, n));
    };
    CGameData& db = env.db;
    std::size_t i = 0;
    // Reads hex digits from i onward. At the end of the text or at a zero byte the remaining
    // digits count as 0 and i stays put, so a final "\$1" yields 0x100, not 1.
    auto digits = [&](int count) {
        uint32_t v = 0;
        for (int k = 0; k < count; ++k) {
            uint32_t d = 0;
            if (i < raw.size() && raw[i] != 0) d = DigitValue(static_cast<uint8_t>(raw[i++]));
            v = v * 16 + d;
        }
        return v;
    };
    while (i < raw.size() && raw[i] != 0 && !cut) {
        const uint8_t c = static_cast<uint8_t>(raw[i]);
        if (c == '\\' && i + 1 < raw.size() && raw[i + 1] != 0 && IsEscapeChar(static_cast<uint8_t>(raw[i + 1]))) {
            const uint8_t e = static_cast<uint8_t>(raw[i + 1]);
            i += 2;
            if (e == '#') {
                // For example 0x0805 splits into code 5 and form 1, the given name. Forms 3 to 7
                // insert nothing.
                const uint32_t v = digits(4);
                CPerson* p = LiveOfficer(env, ResolveOfficerCode(env, static_cast<int32_t>(v & 0x7FFu)));
                const uint32_t form = (v >> 11) & 7u;
                if (form == 0) append(FullName(p));
                else if (form == 1) append(Field(p, PersonField::givenName));
                else if (form == 2) append(Field(p, PersonField::familyName));
                continue;
            }
            // Every escape but '#' takes three digits, including those that insert nothing, so the
            // digits are consumed before the switch and do not show up in the text.
            const int32_t n = static_cast<int32_t>(digits(3));
            switch (e) {
                case '$': case '1': append(GetStringRegister(env.state, n)); break;
                case '%':
                    // SpokenLine reads this id after the expansion to pick the voice. If a text
                    // holds several message escapes, the last one wins.
                    env.state.lastMessageId = 25000 + n;
                    append(BuildTaggedMessage(db, 25000 + n, tags));
                    break;
                case '+': {
                    const int32_t v = ReadScriptVariable(env, n);
                    // Negative values also take the "%w" branch, as they are below 10.
                    append(v < 10 ? FormatToString("%w", v) : FormatToString("%d", v));
                    break;
                }
                case 'F': {
                    const int32_t id = ResolveCityCode(env, n);
                    append(id >= 0 ? Field(Live(db.GetCityElement().Get(static_cast<uint32_t>(id))), CityField::name) : "");
                    break;
                }
                case 'M': {
                    const int32_t id = ResolveDistrictCode(env, n);
                    CDistrict* d = id >= 0 ? Live(db.GetDistrictElement().Get(static_cast<uint32_t>(id))) : nullptr;
                    // Goes from the district to its viceroy's officer id and on to the live
                    // officer; a gap anywhere in that chain inserts nothing.
                    if (d) append(FullName(LiveOfficer(env, d->Get(DistrictField::viceroy))));
                    break;
                }
                case 'U': {
                    const int32_t id = ResolveForceCode(env, n);
                    CForce* f = id >= 0 ? Live(db.GetForceElement().Get(static_cast<uint32_t>(id))) : nullptr;
                    if (f) append(FullName(LiveOfficer(env, f->Get(ForceField::ruler))));
                    break;
                }
                case 'g': {
                    const int32_t id = ResolveItemCode(env, n);
                    append(id >= 0 ? Field(Live(db.GetItemElement().Get(static_cast<uint32_t>(id))), ItemField::name) : "");
                    break;
                }
                case 'l': {
                    const int32_t id = ResolveKingdomCode(env, n);
                    append(id >= 0 ? Field(db.GetKingdomElement().Get(static_cast<uint32_t>(id)), KingdomField::name) : "");
                    break;
                }
                case 'x': append(FullName(LiveOfficer(env, ResolveOfficerCode(env, n)))); break;
                case '{': {
                    const int32_t id = ResolveRankCode(env, n);
                    append(id >= 0 ? Field(Live(db.GetRankElement().Get(static_cast<uint32_t>(id))), RankField::name) : "");
                    break;
                }
                default: break;  // '&' and the unused entries insert nothing
            }
            continue;
        }
        if (c == '\\') {  // a backslash before a character of no entry is dropped
            // The character after the backslash is not consumed; the next pass handles it as
            // ordinary text.
            ++i;
            continue;
        }
        // A pair is copied as a unit because the second byte of a Shift-JIS character can equal a
        // backslash or fall in the katakana range, and would otherwise be read as an escape or
        // converted.
        if (IsLeadByte(c)) {
            if (i + 1 < raw.size() && raw[i + 1] != 0) {
                append(raw.substr(i, 2));
                i += 2;
            } else {
                append(raw.substr(i, 1));
                ++i;
            }
            continue;
        }
        const uint16_t wide = (c >= '0' && c <= '9') ? 0 : ToFullWidthKana(c);
        if (wide) {
            const char two[2] = {static_cast<char>(wide >> 8), static_cast<char>(wide & 0xFF)};
            append(std::string_view(two, 2));
        } else {
            append(raw.substr(i, 1));
        }
        ++i;
    }
    if (cut) GetErrLog().Write("event script: text expansion cut at 2048 bytes\n");
    return out;
}

// The tags are built anew on each call, so a text sees the variables and registers as they stand
// at that moment.
std::string PrepareScriptText(ScriptEnv& env, int32_t speaker, int32_t listener, std::string_view raw) {
    return ExpandScriptText(env, raw, BuildMessageTags(env, speaker, listener));
}

// The same operations as the cases of RunTextCommand; one added here alone would fall to its
// default and do nothing.
bool IsTextCommand(uint8_t op) { return op == 17 || op == 18 || op == 19 || op == 103 || op == 20 || op == 38 || op == 76; }

namespace {

// The result points into the command's own bytes and lasts only as long as they do. It ends at the
// zero byte or at the end of the command, and is empty when pos lies beyond it.
std::string_view TextAt(std::span<const uint8_t> cmd, std::size_t pos) {
    if (pos >= cmd.size()) return {};
    const char* p = reinterpret_cast<const char*>(cmd.data() + pos);
    std::size_t n = 0;
    while (pos + n < cmd.size() && p[n] != 0) ++n;
    return {p, n};
}

// The command word holds the operation in bits 0-7, the mode in 8-9, the speaker code in 10-20 and
// the listener code in 21-31. So 0x00A01A11 is operation 17, mode 2, speaker code 6 and listener
// code 5. Operation 19 leaves both people at -1, and its slots 0 and 1 then come from the
// variables alone.
void SpokenLine(CEventScriptPlayer& p, uint8_t op, uint32_t w, std::span<const uint8_t> cmd) {
    ScriptEnv& env = p.env;
    const int mode = static_cast<int>((w >> 8) & 3u);
    int32_t speaker = -1, listener = -1;
    std::string name;
    std::size_t at = 4;
    if (op == 17 || op == 103) {
        speaker = ResolveOfficerCode(env, static_cast<int32_t>((w >> 10) & 0x7FFu));
        listener = ResolveOfficerCode(env, static_cast<int32_t>((w >> 21) & 0x7FFu));
    } else if (op == 18) {
        speaker = listener = 1350;
    }
    // Here three texts follow the word: two parts of the name, then the line. The offset has to
    // pass each one before the next is read.
    if (op == 103) {
        const std::string_view a = TextAt(cmd, at);
        at += ScriptTextLength(cmd, at);
        const std::string_view b = TextAt(cmd, at);
        at += ScriptTextLength(cmd, at);
        name = PrepareScriptText(env, speaker, listener, a) + PrepareScriptText(env, speaker, listener, b);
    }
    // Cleared after the name is expanded, so that only a message escape in the line itself can
    // start a voice, not one from the name or from an earlier command.
    env.state.lastMessageId = -1;
    const std::string text = PrepareScriptText(env, speaker, listener, TextAt(cmd, at));
    // A dry run still expands the texts, and so still changes lastMessageId, but stops before any
    // sound, result line or window.
    if (p.dryRun) return;
    // Messages 25001 to 25520 map to sounds 204 to 723.
    if (env.state.lastMessageId >= 25001 && env.state.lastMessageId <= 25520) PlaySound(env.state.lastMessageId - 24797);
    // A routed notice goes to the result list instead of the scene, whatever its mode, and leaves
    // the condition flag alone.
    if (op == 19 && p.routing) {
        env.results.Add(text);
        return;
    }
    // Mode 2 asks a question. Any nonzero reply becomes 1, and in spectator mode the answer is 1
    // without asking. Both the state and the player receive it.
    if (mode == 2) {
        int answer = 1;
        if (!IsEventSpectatorMode(env.db)) answer = env.scene.AskLine(op, speaker, text) != 0 ? 1 : 0;
        env.state.conditionFlag = answer;
        p.result = answer;
    } else {
        env.scene.ShowLine(op, mode, speaker, listener, name, text);
    }
}

// Bits 8-15 give the number of texts, which follow the word one after another. With none or just
// one text no answer is taken, and the condition flag keeps its earlier value.
void Choice(CEventScriptPlayer& p, uint32_t w, std::span<const uint8_t> cmd) {
    ScriptEnv& env = p.env;
    const uint32_t n = (w >> 8) & 0xFFu;
    if (n == 0) return;
    std::vector<std::string> texts;
    std::size_t at = 4;
    for (uint32_t i = 0; i < n; ++i) {
        texts.push_back(PrepareScriptText(env, -1, -1, TextAt(cmd, at)));
        at += ScriptTextLength(cmd, at);
    }
    if (p.dryRun) return;
    if (n == 1) {
        env.scene.ShowChoiceText(texts[0]);
        return;
    }
    int chosen = 0;
    if (!IsEventSpectatorMode(env.db)) {
        // While one is asked, fast-forward cannot pass it and the skip view is away.
        env.scene.BeginModalQuestion();
        chosen = env.scene.AskChoice(texts);
        env.scene.EndModalQuestion();
        // The last index is not accepted as an answer: with four texts 0, 1 and 2 stand, while 3
        // or a negative value falls back to 0.
        if (chosen < 0 || chosen >= static_cast<int>(n) - 1) chosen = 0;
    }
    // Stored counting from 1, so four texts give 1 to 3. Spectator mode skips the question and
    // stores 1.
    env.state.conditionFlag = chosen + 1;
    p.result = chosen + 1;
}

}  // namespace

// The span must hold the whole command: at least 4 bytes, and 12 for operation 38, whose two
// further words are loaded without a size test.
void RunTextCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd) {
    const uint32_t w = LoadScriptWord(cmd.data());
    const uint8_t op = static_cast<uint8_t>(w);
    ScriptEnv& env = p.env;
    switch (op) {
        case 17: case 18: case 19: case 103: SpokenLine(p, op, w, cmd); return;
        case 20: Choice(p, w, cmd); return;
        case 38: {
            const int reg = static_cast<int>((w >> 8) & 0xFFu);
            // There are ten registers, 0 to 9; a higher number makes the command do nothing.
            if (reg > 9) return;
            RuleRequest tags;
            const uint32_t w1 = LoadScriptWord(cmd.data() + 4), w2 = LoadScriptWord(cmd.data() + 8);
            // Each word packs two 11-bit officer codes: 0x2803 gives 3 from the low bits and 5
            // from the next. An unresolved code leaves its own slot untagged without moving the
            // others.
            const uint32_t codes[4] = {w1 & 0x7FFu, (w1 >> 11) & 0x7FFu, w2 & 0x7FFu, (w2 >> 11) & 0x7FFu};
            for (int i = 0; i < 4; ++i) {
                const int32_t id = ResolveOfficerCode(env, static_cast<int32_t>(codes[i]));
                if (LiveOfficer(env, id)) tags.Tag(RecordKind::Person, id, i);
            }
            // The message id is the upper half of the first word. Only the four officers above are
            // tagged, not the variables' records, and a dry run writes the register too.
            SetStringRegister(env.state, reg, BuildTaggedMessage(env.db, static_cast<int32_t>(w >> 16), tags));
            return;
        }
        case 76: {
            const int reg = static_cast<int>((w >> 8) & 0xFFu);
            if (reg > 9) return;
            SetStringRegister(env.state, reg, PrepareScriptText(env, -1, -1, TextAt(cmd, 4)));
            return;
        }
        default: return;
    }
}
