/*
 * Builds an event source in memory and writes it out as a pair of files. ScriptBlock packs each
 * script command into 32-bit words, and an enclosing command takes its word count from a finished
 * copy of its body, so inner blocks are built first. BuildEventRecord turns a description and
 * three blocks into one record, and EventSource gathers records by trigger kind and scenes by
 * number. The two byte builders then lay out the files, filling in lengths and offsets once they
 * are known or computing them ahead.
 */
#include "tools/events/EventWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "events/XorScramble.h"
#include "events/files/EventFileName.h"

namespace {

// Low byte first whatever the host's byte order, so 0x00300001 is stored as 01 00 30 00.
void PutWord(std::vector<uint8_t>& out, uint32_t w) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
    out.push_back(static_cast<uint8_t>(w >> 16));
    out.push_back(static_cast<uint8_t>(w >> 24));
}
// Overwrites a word that PutWord already placed; all four bytes from at must exist, as nothing is
// appended or checked.
void SetWord(std::vector<uint8_t>& out, std::size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
}

// The inner block closes the stream before the rename, so the target name is not replaced while
// the temporary file is still being written.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    // The error_code overload reports a failed rename through the return value instead of an
    // exception.
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

// Negative values keep their two's complement low 20 bits: Lit(-1) is 0x0FFFFF00 and Lit(200) is
// 0x0000C800. Values outside -524288 to 524287 lose their upper bits.
uint32_t Lit(int32_t value) { return 0u | ((static_cast<uint32_t>(value) & 0xFFFFFu) << 8); }
// The number sits in the top 12 bits, so Var(3) is 0x00300001; flags and counters instead start at
// bit 8 and have 24 bits.
uint32_t Var(uint32_t number) { return 1u | (number & 0xFFFu) << 20; }
uint32_t Flag(uint32_t number) { return 3u | (number & 0xFFFFFFu) << 8; }
uint32_t Counter(uint32_t number) { return 4u | (number & 0xFFFFFFu) << 8; }
uint32_t Global(uint32_t selector) { return 27u | (selector & 0xFFFu) << 20; }
uint32_t Truth(uint32_t code) { return 18u | (code & 0xFFFu) << 20; }
// Bits 16 to 19 stay zero: Obj(28, 2, 5) gives 0x0050021C.
uint32_t Obj(uint32_t kind, uint32_t attribute, uint32_t code) {
    return (kind & 0xFFu) | (attribute & 0xFFu) << 8 | (code & 0xFFFu) << 20;
}

ScriptBlock& ScriptBlock::Word(uint32_t w) {
    words_.push_back(w);
    return *this;
}
ScriptBlock& ScriptBlock::Words(const std::vector<uint32_t>& ws) {
    words_.insert(words_.end(), ws.begin(), ws.end());
    return *this;
}
ScriptBlock& ScriptBlock::Text(std::string_view text) {
    // Rounds down and adds 4, so at least one zero byte follows the text: 3 bytes take 4, 4 bytes
    // take 8, and an empty text takes 4.
    const std::size_t padded = (text.size() & ~std::size_t{3}) + 4;
    std::vector<uint8_t> bytes(padded, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    for (std::size_t i = 0; i < padded; i += 4)
        words_.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                         static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
    return *this;
}

// The count covers the command word, the head words, the body and its end word. If(1023, body)
// with a 3-word body counts 5 and gives 0x002BFF04. The count is not masked: with shift 19 it has
// 13 bits, so such a block may be at most 8191 words long.
ScriptBlock& ScriptBlock::Nested(uint32_t op, uint32_t shift, uint32_t low, const std::vector<uint32_t>& head,
                                 const ScriptBlock& body) {
    const std::vector<uint32_t> inner = body.Finished();
    const uint32_t words = static_cast<uint32_t>(1 + head.size() + inner.size());
    Word(op | low | (words << shift));
    Words(head);
    return Words(inner);
}
ScriptBlock& ScriptBlock::Loop(const ScriptBlock& body) { return Nested(2, 8, 0, {}, body); }
ScriptBlock& ScriptBlock::If(uint32_t selector, const ScriptBlock& body) {
    return Nested(4, 19, (selector & 0x7FFu) << 8, {}, body);
}
ScriptBlock& ScriptBlock::Else(uint32_t selector, const ScriptBlock& body) {
    return Nested(5, 19, (selector & 0x7FFu) << 8, {}, body);
}
ScriptBlock& ScriptBlock::And(const ScriptBlock& body) { return Nested(14, 8, 0, {}, body); }
ScriptBlock& ScriptBlock::Or(const ScriptBlock& body) { return Nested(15, 8, 0, {}, body); }
// The cases are joined through Body(), without an end word between them; each case already carries
// its own, and Nested adds the one that closes the switch.
ScriptBlock& ScriptBlock::Switch(uint32_t operand, const std::vector<ScriptBlock>& cases) {
    ScriptBlock body;
    for (const ScriptBlock& c : cases) body.Words(c.Body());
    return Nested(6, 9, 1u << 8, {operand}, body);
}
// Bit 8 says whether an operand word follows the command word. Without a value the operand is
// dropped and the block is one word shorter.
ScriptBlock& ScriptBlock::Case(bool hasValue, uint32_t operand, const ScriptBlock& body) {
    if (hasValue) return Nested(7, 9, 1u << 8, {operand}, body);
    return Nested(7, 9, 0, {}, body);
}
ScriptBlock& ScriptBlock::CaseOfficer(uint32_t code, const ScriptBlock& body) {
    return Nested(9, 19, (code & 0x7FFu) << 8, {}, body);
}
ScriptBlock& ScriptBlock::Break(uint32_t selector) { return Word(3u | (selector & 0x7FFu) << 8); }
// Bits 20 and up hold the command's length in words, here 3. Condition(5, Var(3), Lit(200)) gives
// 0x0035000A, 0x00300001, 0x0000C800.
ScriptBlock& ScriptBlock::Condition(uint32_t op, uint32_t a, uint32_t b) {
    Word(10u | (op & 15u) << 16 | 3u << 20);
    return Word(a).Word(b);
}
ScriptBlock& ScriptBlock::Condition1(uint32_t a) {
    Word(10u | 15u << 16 | 2u << 20);
    return Word(a);
}
// Operator 15 takes one operand: b is ignored and the length field says 2 to match the words that
// follow.
ScriptBlock& ScriptBlock::SetVariable(uint32_t variable, uint32_t op, uint32_t a, uint32_t b) {
    if (op == 15) return Word(11u | (variable & 0xFFu) << 8 | 15u << 16 | 2u << 20).Word(a);
    Word(11u | (variable & 0xFFu) << 8 | (op & 15u) << 16 | 3u << 20);
    return Word(a).Word(b);
}
ScriptBlock& ScriptBlock::Store(uint32_t sourceKind, uint32_t number, uint32_t destination) {
    return Word(16u | (sourceKind & 3u) << 8 | (number & 0xFFFFFu) << 10).Word(destination);
}
// Kind 3 needs a word of its own for the source, so this command is three words long where Store
// fits its number into bits 10 to 29 and takes two.
ScriptBlock& ScriptBlock::StoreOperand(uint32_t source, uint32_t destination) {
    return Word(16u | 3u << 8).Word(source).Word(destination);
}
// The op is not masked, so it must fit the low 8 bits or it would run into the mode. No text
// length is stored; only the zero fill from Text marks the end.
ScriptBlock& ScriptBlock::Line(uint32_t op, uint32_t mode, uint32_t speaker, uint32_t listener, std::string_view text) {
    Word(op | (mode & 3u) << 8 | (speaker & 0x7FFu) << 10 | (listener & 0x7FFu) << 21);
    return Text(text);
}
// The number of texts has 8 bits, so 255 is the most it can hold. Each text is padded separately
// and starts on a word boundary.
ScriptBlock& ScriptBlock::Choice(const std::vector<std::string>& texts) {
    Word(20u | (static_cast<uint32_t>(texts.size()) & 0xFFu) << 8);
    for (const std::string& t : texts) Text(t);
    return *this;
}
ScriptBlock& ScriptBlock::ListCommand(uint32_t op, uint32_t kind, uint32_t comparison, uint32_t reference,
                                      uint32_t templ) {
    Word(op | (kind & 0xFFu) << 8 | (comparison & 15u) << 16);
    Word(4u);
    return Word(reference).Word(templ);
}

// Works on a copy, so the block can still be extended afterwards. An empty block yields a single
// zero word.
std::vector<uint32_t> ScriptBlock::Finished() const {
    std::vector<uint32_t> w = words_;
    w.push_back(0);
    return w;
}

// The length is filled in last, in words, in the low half of the first word, with the flags above
// it. Three empty blocks with flags 1 give 0x00010007, the smallest record at 28 bytes. A record
// must stay below 65536 words, or its length would spill into the flags.
std::vector<uint8_t> BuildEventRecord(const EventDesc& desc, const ScriptBlock& condition,
                                      const ScriptBlock& alternative, const ScriptBlock& effect) {
    std::vector<uint8_t> r;
    PutWord(r, 0);
    PutWord(r, desc.scene);
    PutWord(r, desc.index);
    PutWord(r, desc.chapter);
    for (const ScriptBlock* b : {&condition, &alternative, &effect})
        for (uint32_t w : b->Finished()) PutWord(r, w);
    SetWord(r, 0, static_cast<uint32_t>(r.size() / 4) | static_cast<uint32_t>(desc.flags) << 16);
    return r;
}

// The kind must be 0 to 9, as the array access is unchecked. An index of 0xFFFFFF counts as unset
// and joins neither the proper list nor the maximum, while the chapter counts either way.
void EventSource::AddEvent(int kind, const EventDesc& desc, const ScriptBlock& condition,
                           const ScriptBlock& alternative, const ScriptBlock& effect) {
    records_[static_cast<std::size_t>(kind)].push_back(BuildEventRecord(desc, condition, alternative, effect));
    if (desc.index != 0xFFFFFFu) {
        if (std::find(proper_.begin(), proper_.end(), desc.index) == proper_.end()) proper_.push_back(desc.index);
        highestIndex_ = std::max(highestIndex_, desc.index);
    }
    highestChapter_ = std::max(highestChapter_, desc.chapter);
}

// The returned number is what EventDesc::scene refers to, and it also enters the scene's scramble
// key, so the order of adding matters.
uint32_t EventSource::AddScene(const ScriptBlock& scene) {
    scenes_.push_back(scene.Finished());
    return static_cast<uint32_t>(scenes_.size() - 1);
}

// The fixed part is 120 bytes: the count and offset pairs start at 28, the total length is at 112
// and the proper count at 116. Adding or moving a word means changing the positions given to
// SetWord below.
std::vector<uint8_t> EventSource::EventFileBytes() const {
    std::vector<uint8_t> out;
    out.insert(out.end(), {'S', 'C', 'E', 'V'});
    PutWord(out, 0);
    PutWord(out, id_);
    PutWord(out, 0);
    PutWord(out, highestIndex_);
    PutWord(out, highestFlag_);
    PutWord(out, highestChapter_);
    for (int k = 0; k < 10; ++k) {
        PutWord(out, static_cast<uint32_t>(records_[static_cast<std::size_t>(k)].size()));
        PutWord(out, 0);  // offset, set below
    }
    PutWord(out, 0);  // not read
    PutWord(out, 0);  // total length, set below
    PutWord(out, static_cast<uint32_t>(proper_.size()));
    for (uint32_t index : proper_) PutWord(out, index);
    for (int k = 0; k < 10; ++k) {
        // With two proper indices, kind 0 starts at 128; if it holds one 28-byte record, kind 1
        // starts at 156. A kind without records gets the offset where the next one begins.
        SetWord(out, 32 + 8 * static_cast<std::size_t>(k), static_cast<uint32_t>(out.size()));
        for (const std::vector<uint8_t>& r : records_[static_cast<std::size_t>(k)]) out.insert(out.end(), r.begin(), r.end());
    }
    SetWord(out, 112, static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> EventSource::ScriptFileBytes() const {
    std::vector<uint8_t> out;
    out.insert(out.end(), {'S', 'C', 'E', 'V'});
    PutWord(out, 0);
    PutWord(out, id_);
    const uint32_t m = static_cast<uint32_t>(scenes_.size());
    PutWord(out, m);
    std::vector<uint8_t> table;
    // Offsets count from the start of the file, and one extra entry marks the end of the last
    // scene. Scenes of 3 and 5 words give 28, 40 and 60.
    uint32_t at = 16 + 4 * (m + 1);
    for (const std::vector<uint32_t>& s : scenes_) {
        PutWord(table, at);
        at += static_cast<uint32_t>(s.size() * 4);
    }
    PutWord(table, at);
    // The table is scrambled in its own buffer, which leaves the 16-byte header with the id plain.
    XorScrambleBuffer(table.size(), table.data(), id_);
    out.insert(out.end(), table.begin(), table.end());
    for (uint32_t i = 0; i < m; ++i) {
        std::vector<uint8_t> script;
        for (uint32_t w : scenes_[i]) PutWord(script, w);
        // Each script is scrambled separately with the id plus its number, so one scene can be
        // decoded without the others.
        XorScrambleBuffer(script.size(), script.data(), id_ + i);
        out.insert(out.end(), script.begin(), script.end());
    }
    return out;
}

// An id that yields no file name fails before the folder is created, and the script file is
// attempted only after the event file succeeded.
bool EventSource::Write(const std::string& folder) const {
    std::string name;
    if (!BuildEventFileName(id_, name)) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    const std::filesystem::path base(folder);
    return WriteFileAtomically(base / (name + ".SEH"), EventFileBytes()) &&
           WriteFileAtomically(base / (name + ".SES"), ScriptFileBytes());
}
