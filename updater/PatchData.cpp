#include "updater/PatchData.h"

#include <cstring>

#include "engine/GamePath.h"
#include "updater/ByteOrder.h"
#include "updater/Names.h"
#include "updater/Signature.h"

namespace updater {

uint16_t SelectedOperation(uint16_t flags) {
    for (uint16_t op : {kOpWrite, kOpReplace, kOpDelete, kOpRemoveFolder, kOpRename, kOpMove, kOpCopy, kOpDelta})
        if (flags & op) return op;
    return 0;
}

namespace {

struct Reader {
    platform::FileOps& files;
    int fd;
    uint64_t size;
    uint64_t pos = 0;
    int systemError = 0;
    // True when exactly n bytes were read.
    bool Read(void* buf, std::size_t n) {
        if (n > size - pos) return false;
        std::size_t got = 0;
        if (int e = files.ReadAt(fd, pos, buf, n, got)) {
            systemError = e;
            return false;
        }
        if (got != n) return false;
        pos += n;
        return true;
    }
    bool Text(std::size_t n, std::string& out) {
        out.assign(n, '\0');
        return n == 0 || Read(out.data(), n);
    }
};
}  // namespace

bool IsAcceptableSubkey(const std::string& subkey) {
    if (subkey.empty()) return true;  // the install key itself
    int parts = 0;
    std::size_t start = 0;
    while (start <= subkey.size()) {
        std::size_t end = subkey.find('\\', start);
        if (end == std::string::npos) end = subkey.size();
        std::string part = subkey.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-' || c == ' '))
                return false;
        if (++parts > 4) return false;
        start = end + 1;
    }
    return true;
}

bool IsAcceptableValueName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name[0] == '#') return false;
    for (char c : name)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return !zngl::EqualsIgnoringCase(name, kTrustedKeysValue);
}

int ReadPatchData(platform::FileOps& files, int fd, PatchData& out, PatchReadError& error) {
    uint64_t size = 0;
    if (int e = files.Size(fd, size)) {
        error = {201, e, 0, {}, "the patch data file cannot be sized"};
        return 201;
    }
    Reader r{files, fd, size};
    auto fail = [&](int code, const char* reason, uint64_t at, const std::string& name = {}) {
        error.code = code;
        error.systemError = r.systemError;
        error.offset = at;
        error.recordName = name;
        error.reason = reason;
        return code;
    };
    uint8_t h[48];
    if (!r.Read(h, sizeof h)) return fail(201, "the header cannot be read", 0);
    if (Le(h + 2, 2) != sizeof h) return fail(202, "the header size field is not 48", 2);
    if (Le(h, 2) != 0x5444) return fail(203, "wrong header magic", 0);
    PatchHeader& ph = out.header;
    ph.flags = static_cast<uint16_t>(Le(h + 4, 2));
    ph.versionKey = static_cast<uint32_t>(Le(h + 6, 4));
    ph.versionValueNumber = static_cast<uint32_t>(Le(h + 10, 4));
    ph.requiredVersion = static_cast<uint32_t>(Le(h + 28, 4));
    ph.newVersion = static_cast<uint32_t>(Le(h + 32, 4));
    ph.fileRecordCount = static_cast<uint16_t>(Le(h + 36, 2));
    ph.registryRecordCount = static_cast<uint16_t>(Le(h + 38, 2));
    ph.confirmationStyle = static_cast<uint16_t>(Le(h + 46, 2));
    const struct {
        std::string* text;
        int lengthAt;
        int code;
        const char* what;
    } texts[] = {
        {&ph.installInfoName, 14, 204, "install-info file name"},
        {&ph.companyName, 16, 205, "company key name"},
        {&ph.productName, 18, 206, "product key name"},
        {&ph.installFolderValue, 20, 207, "install-folder value name"},
        {&ph.mutexName, 22, 208, "mutex name"},
        {&ph.programName, 24, 209, "program file name"},
        {&ph.fixedArguments, 26, 209, "fixed arguments"},
        {&ph.completionText, 40, 210, "completion text"},
        {&ph.hintText, 42, 211, "hint text"},
        {&ph.confirmationText, 44, 211, "confirmation text"},
    };
    for (const auto& t : texts) {
        const std::size_t n = static_cast<std::size_t>(Le(h + t.lengthAt, 2));
        const uint64_t at = r.pos;
        std::string text;
        if (!r.Text(n, text)) return fail(t.code, t.what, at);
        if (n == 0 && t.text == &ph.companyName) continue;  // keeps the default
        *t.text = std::move(text);
    }
    // The two file names become their UTF-8 forms here: they name files.
    std::string decoded;
    if (!ph.installInfoName.empty()) {
        if (!IsBareName(ph.installInfoName) || !DecodePackageName(ph.installInfoName, decoded))
            return fail(204, "the install-info file name is not a bare name", 48);
        ph.installInfoName = decoded;
    }
    if (!ph.programName.empty()) {
        if (!IsBareName(ph.programName) || !DecodePackageName(ph.programName, decoded))
            return fail(209, "the program file name is not a bare name", 48);
        ph.programName = decoded;
    }

    for (int i = 0; i < ph.fileRecordCount; ++i) {
        const uint64_t at = r.pos;
        uint8_t fh[22];
        if (!r.Read(fh, sizeof fh)) return fail(300, "a file record header cannot be read", at);
        if (Le(fh + 2, 2) != sizeof fh) return fail(301, "a file record's size field is not 22", at);
        if (Le(fh, 2) != 0x5446) return fail(302, "wrong file record magic", at);
        PatchFileRecord rec;
        rec.flags = static_cast<uint16_t>(Le(fh + 4, 2));
        rec.dataSize = static_cast<uint32_t>(Le(fh + 10, 4));
        rec.filetime = Le(fh + 14, 8);
        if (!r.Text(static_cast<std::size_t>(Le(fh + 6, 2)), rec.first))
            return fail(303, "the first name cannot be read", at);
        if (!r.Text(static_cast<std::size_t>(Le(fh + 8, 2)), rec.second))
            return fail(303, "the second name cannot be read", at, rec.first);
        const uint16_t op = SelectedOperation(rec.flags);
        if (op == 0) return fail(304, "no operation flag", at, rec.first);
        if (!IsAcceptableRelativeName(rec.first)) return fail(303, "refused first name", at, rec.first);
        if ((op == kOpRename || op == kOpMove || op == kOpCopy) && !IsAcceptableRelativeName(rec.second))
            return fail(303, "refused second name", at, rec.first);
        rec.dataOffset = r.pos;
        if (rec.dataSize > size - r.pos) return fail(306, "the record data runs past the file's end", r.pos, rec.first);
        r.pos += rec.dataSize;
        out.files.push_back(std::move(rec));
    }
    for (int i = 0; i < ph.registryRecordCount; ++i) {
        const uint64_t at = r.pos;
        uint8_t rh[16];
        if (!r.Read(rh, sizeof rh)) return fail(500, "a registry record header cannot be read", at);
        if (Le(rh + 2, 2) != sizeof rh) return fail(501, "a registry record's size field is not 16", at);
        if (Le(rh, 2) != 0x5452) return fail(502, "wrong registry record magic", at);
        PatchRegistryRecord rec;
        rec.flags = static_cast<uint16_t>(Le(rh + 4, 2));
        rec.type = static_cast<uint16_t>(Le(rh + 8, 2));
        const uint32_t value = static_cast<uint32_t>(Le(rh + 12, 4));
        if (!r.Text(static_cast<std::size_t>(Le(rh + 6, 2)), rec.subkey) || !IsAcceptableSubkey(rec.subkey))
            return fail(503, "the subkey name cannot be read or is refused", at);
        if (!r.Text(static_cast<std::size_t>(Le(rh + 10, 2)), rec.valueName) || !IsAcceptableValueName(rec.valueName))
            return fail(504, "the value name cannot be read or is refused", at);
        const bool set = (rec.flags & 0x05) != 0;
        if (!set && (rec.flags & 0x02) == 0) return fail(505, "no set or delete flag", at);
        if (set && rec.type == 1) {
            if (value > (64u << 10) || !r.Text(value, rec.text)) return fail(504, "the string cannot be read", at);
        } else if (set && rec.type == 2) {
            rec.dword = value;
        } else if (set) {
            return fail(508, "unknown value type", at);
        }
        out.registry.push_back(std::move(rec));
    }
    return 0;
}

}  // namespace updater
