#include "updater/Delta.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "engine/GamePath.h"
#include "updater/ByteOrder.h"
#include "updater/Context.h"
#include "updater/Journal.h"
#include "updater/Names.h"
#include "updater/ReplaceFile.h"

namespace updater {

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    const uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    uLong c = crc;
    while (n > 0) {
        const uInt step = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
        c = crc32(c, p, step);
        p += step;
        n -= step;
    }
    return static_cast<uint32_t>(c);
}

int ReadDeltaHeader(std::span<const uint8_t> d, DeltaHeader& h) {
    if (d.size() < kDeltaHeaderSize || std::memcmp(d.data(), "LUMADIFF", 8) != 0) return 403;
    h.version = static_cast<uint32_t>(Le(d.data() + 8, 4));
    if (h.version > 1) return 409;
    h.sourceSize = static_cast<uint32_t>(Le(d.data() + 12, 4));
    h.resultSize = static_cast<uint32_t>(Le(d.data() + 16, 4));
    h.sourceCrc = static_cast<uint32_t>(Le(d.data() + 20, 4));
    h.resultCrc = static_cast<uint32_t>(Le(d.data() + 24, 4));
    h.filetime = Le(d.data() + 36, 8);
    const std::size_t limit = std::min<std::size_t>(d.size(), kDeltaHeaderSize + 260);
    const uint8_t* zero = static_cast<const uint8_t*>(
        std::memchr(d.data() + kDeltaHeaderSize, 0, limit - kDeltaHeaderSize));
    if (zero == nullptr) return 403;
    h.name.assign(reinterpret_cast<const char*>(d.data() + kDeltaHeaderSize), static_cast<std::size_t>(zero - d.data()) - kDeltaHeaderSize);
    h.commandsAt = static_cast<std::size_t>(zero - d.data()) + 1;
    return 0;
}

int RunDeltaCommands(std::span<const uint8_t> cmd, std::span<const uint8_t> source, uint64_t resultSize,
                     const std::function<int(const uint8_t*, std::size_t)>& out) {
    static constexpr int kOperandBytes[6][2] = {{2, 1}, {2, 2}, {2, 4}, {4, 1}, {4, 2}, {4, 4}};
    std::size_t pos = 0;
    uint64_t written = 0;
    while (true) {
        if (pos >= cmd.size()) return 405;  // no end opcode
        const uint8_t op = cmd[pos++];
        if (op == 0) return pos == cmd.size() ? 0 : 405;  // nothing may follow the end
        if (op <= 246) {
            if (cmd.size() - pos < op) return 405;
            if (written + op > resultSize) return 404;
            if (out(cmd.data() + pos, op)) return 404;
            pos += op;
            written += op;
            continue;
        }
        if (op < 249 || op > 254) return 405;
        const int ob = kOperandBytes[op - 249][0], lb = kOperandBytes[op - 249][1];
        if (cmd.size() - pos < static_cast<std::size_t>(ob + lb)) return 405;
        const uint64_t offset = Be(cmd.data() + pos, ob);
        const uint64_t length = Be(cmd.data() + pos + ob, lb);
        pos += static_cast<std::size_t>(ob + lb);
        if (offset + length > source.size()) return 404;  // 64-bit: cannot wrap
        if (written + length > resultSize) return 404;
        if (length > 0 && out(source.data() + offset, static_cast<std::size_t>(length))) return 404;
        written += length;
    }
}

namespace {

// 0 read, 1 cannot be opened, 2 cannot be read (errno in err).
int ReadWhole(platform::FileOps& files, const std::string& path, std::vector<uint8_t>& bytes, int& err) {
    int fd = -1;
    if ((err = files.OpenRead(path, fd)) != 0) return 1;
    uint64_t size = 0;
    err = files.Size(fd, size);
    if (err == 0 && size > (uint64_t{1} << 32)) err = EFBIG;
    if (err == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        err = files.Read(fd, bytes.data(), bytes.size(), got);
        if (err == 0 && got != bytes.size()) err = EIO;
    }
    files.Close(fd);
    return err == 0 ? 0 : 2;
}

}  // namespace

int ApplyDeltaFile(UpdaterContext& ctx, Journal& journal, const std::string& installedPath,
                   const std::string& deltaPath, const std::function<void(int)>& progress) {
    platform::FileOps& files = ctx.Files();
    auto fail = [&](int code, int err, const char* what) {
        if (err) ctx.lastSystemError = err;
        UpdLog("delta: %s: %s (code %d, system error %d)", installedPath.c_str(), what, code, err);
        return code;
    };
    // The installed file is read once, whole: copies then never re-read it.
    std::vector<uint8_t> source;
    int err = 0;
    if (int r = ReadWhole(files, installedPath, source, err))
        return fail(r == 1 ? 400 : 410, err, "the installed file cannot be read");
    std::vector<uint8_t> delta;
    if (ReadWhole(files, deltaPath, delta, err)) return fail(402, err, "the delta file cannot be read");
    DeltaHeader h;
    if (int rc = ReadDeltaHeader(delta, h)) return fail(rc, 0, rc == 409 ? "unknown delta version" : "bad delta header");
    const uint32_t installedCrc = Crc32(source);
    if (source.size() == h.resultSize && installedCrc == h.resultCrc) {
        UpdLog("delta: %s is already the result", installedPath.c_str());
        return 0;
    }
    std::string_view installedName(installedPath);
    const std::string_view bare = installedName.substr(installedName.rfind('/') + 1);
    // The delta's own name is Shift-JIS like every package name; the installed name is its decoded form.
    std::string deltaName;
    if (!IsBareName(h.name) || !DecodePackageName(h.name, deltaName) || !zngl::EqualsIgnoringCase(deltaName, bare))
        return fail(412, 0, "the delta names another file");
    if (source.size() != h.sourceSize) return fail(413, 0, "the installed file's size differs from the source");
    if (installedCrc != h.sourceCrc) return fail(414, 0, "the installed file's CRC-32 differs from the source");
    progress(10);
    const std::string folder = installedPath.substr(0, installedPath.rfind('/'));
    if (!HasFreeDiskSpace(ctx, folder, h.resultSize)) return fail(kNoDiskSpace, 0, "not enough disk space");

    platform::FileInfo info;
    files.Inspect(installedPath, info);
    NewFile result(ctx, journal, installedPath, info.mode);
    if (int e = result.Create()) return fail(401, e, "the result file cannot be created");
    uint64_t written = 0;
    uint32_t crc = 0;
    int last = 10;
    int writeError = 0;
    std::vector<uint8_t> buffer;
    buffer.reserve(1 << 16);
    auto flush = [&]() {
        if (buffer.empty()) return 0;
        int e = files.Write(result.fd(), buffer.data(), buffer.size());
        buffer.clear();
        return e;
    };
    int rc = RunDeltaCommands(std::span<const uint8_t>(delta).subspan(h.commandsAt), source, h.resultSize,
                              [&](const uint8_t* p, std::size_t n) {
                                  crc = Crc32({p, n}, crc);
                                  written += n;
                                  while (n > 0) {
                                      std::size_t take = std::min(n, buffer.capacity() - buffer.size());
                                      buffer.insert(buffer.end(), p, p + take);
                                      p += take;
                                      n -= take;
                                      if (buffer.size() == buffer.capacity() && (writeError = flush()) != 0)
                                          return writeError;
                                  }
                                  int pct = h.resultSize ? static_cast<int>(std::min<uint64_t>(
                                                               80, 10 + written * 70 / h.resultSize))
                                                         : 10;
                                  if (pct > last) progress(last = pct);
                                  return 0;
                              });
    if (rc == 0 && (writeError = flush()) != 0) rc = 404;
    if (rc) {
        result.Abandon();
        return fail(rc, writeError, rc == 404 ? "the result cannot be written or a copy leaves the source"
                                              : "bad delta commands");
    }
    if (int e = result.Sync()) {
        result.Abandon();
        return fail(423, e, "the result cannot be flushed");
    }
    if (written != h.resultSize) {
        result.Abandon();
        return fail(415, 0, "the result's size differs");
    }
    if (crc != h.resultCrc) {
        result.Abandon();
        return fail(416, 0, "the result's CRC-32 differs");
    }
    if (int e = result.SetTime(h.filetime)) {
        result.Abandon();
        return fail(417, e, "the result's time cannot be set");
    }
    progress(90);
    int stage = 0;
    if (int e = result.Commit(stage)) {
        return fail(stage == 1 ? 406 : 407, e, stage == 1 ? "the installed file cannot be saved"
                                                         : "the result cannot take the installed file's name");
    }
    progress(95);
    std::vector<uint8_t> check;
    if (ReadWhole(files, installedPath, check, err)) return fail(419, err, "the replaced file cannot be read");
    if (Crc32(check) != h.resultCrc) return fail(420, 0, "the replaced file's CRC-32 differs");
    return 0;
}

}  // namespace updater
