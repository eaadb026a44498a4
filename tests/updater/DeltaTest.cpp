/*
 * Checks how a delta file is applied to an installed file: the result, the refusal codes, and what
 * a failing file operation leaves behind. DeltaFixture holds a temporary install folder, a file
 * layer that can be made to fail, and an open journal; its Apply writes the delta to the work
 * folder and runs the patcher on it. The command interpreter is also tested alone, with
 * hand-written opcode bytes. The failure cases compare the installed file first after the failed
 * run and again after the journal's rollback.
 */
#include "updater/Delta.h"

#include <gtest/gtest.h>

#include "UpdaterTestKit.h"
#include "updater/Journal.h"

using namespace updater;
using updtools::Bytes;
using updtools::DeltaCommand;

namespace {

Bytes Source(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    return b;
}

// Members are initialised in the order they are declared, so env must come before install, and
// install and ops before journal, which is built from both.
struct DeltaFixture {
    updtest::Environment env;
    UpdaterContext ctx;
    std::string install = env.Path("game");
    std::string installed = install + "/data.bin";
    std::string deltaPath;
    updtest::FaultFileOps ops;  // the patcher's and its journal's file layer
    Journal journal{ops, install};
    std::vector<int> progress;

    DeltaFixture() {
        env.dir().MakeDir("game");
        env.dir().MakeDir("work");
        ctx.workFolder = env.Path("work");
        ctx.files = &ops;
        deltaPath = ctx.workFolder + "/delta.dat";
        // The patcher records its changes in a journal that is already open. Begin uses ops too,
        // so the counters are cleared after it and an injected failure's number counts from Apply
        // on.
        EXPECT_EQ(journal.Begin(), 0);
        ops.count.clear();
        ops.calls = 0;
    }
    void Install(const Bytes& b) { updtools::WriteFileBytes(installed, b); }
    Bytes Installed() {
        Bytes b;
        updtools::ReadFileBytes(installed, b);
        return b;
    }
    int Apply(const Bytes& delta) {
        updtools::WriteFileBytes(deltaPath, delta);
        // Cleared for each run, so a test sees only the progress of its latest Apply.
        progress.clear();
        return ApplyDeltaFile(ctx, journal, installed, deltaPath, [&](int p) { progress.push_back(p); });
    }
    // A delta file for the installed source and explicit commands.
    static Bytes Explicit(const Bytes& source, const Bytes& result, const Bytes& commands, uint32_t version = 1) {
        // Sizes and checksums come from the arguments, not from running the commands, so a test
        // can declare a result that its commands do not produce.
        updtools::DeltaHeader h;
        h.version = version;
        h.sourceSize = static_cast<uint32_t>(source.size());
        h.resultSize = static_cast<uint32_t>(result.size());
        h.sourceCrc = updtools::Crc32(source);
        h.resultCrc = updtools::Crc32(result);
        h.name = "data.bin";
        return updtools::MakeDeltaFile(h, commands);
    }
};

TEST(Delta, Crc32IsTheStandardOne) {
    const std::string s = "123456789";
    EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(s.data()), s.size()}), 0xCBF43926u);
}

TEST(Delta, AppliesOnceAndFindsTheResultInPlaceTheSecondTime) {
    DeltaFixture f;
    Bytes src = Source(5000), res = src;
    // The insertion shifts all later bytes by three and the cut shortens the file, so the patch
    // cannot work by comparing equal offsets.
    res.insert(res.begin() + 100, {'n', 'e', 'w'});
    res.resize(4000);
    f.Install(src);
    Bytes delta = updtools::MakeDelta("DATA.BIN", src, res, 133000000000000000ull);  // the name in another case
    ASSERT_EQ(f.Apply(delta), 0);
    EXPECT_EQ(f.Installed(), res);
    EXPECT_EQ(f.progress.front(), 10);
    EXPECT_EQ(f.progress.back(), 95);
    EXPECT_TRUE(std::is_sorted(f.progress.begin(), f.progress.end()));
    struct stat st {};
    ::stat(f.installed.c_str(), &st);
    // 133000000000000000 units of 100 nanoseconds are 13300000000 seconds; less the 11644473600
    // seconds between the two epochs, that is Unix time 1655526400.
    EXPECT_EQ(st.st_mtim.tv_sec, 133000000000000000ll / 10000000 - 11644473600ll);  // UTC, not local time
    // Second run: nothing to do, nothing changes.
    ASSERT_EQ(f.Apply(delta), 0);
    EXPECT_EQ(f.Installed(), res);
    EXPECT_TRUE(f.progress.empty());
}

TEST(Delta, CopyAcrossTheWindowBoundary) {
    DeltaFixture f;
    Bytes src = Source(130000);
    // The copied range crosses offset 65536 and ends at 130000, exactly the source's end. Its
    // length of 70000 does not fit in 16 bits either.
    Bytes res(src.begin() + 60000, src.begin() + 130000);
    f.Install(src);
    ASSERT_EQ(f.Apply(f.Explicit(src, res, updtools::EncodeDeltaCommands({{true, 60000, 70000, {}}}))), 0);
    EXPECT_EQ(f.Installed(), res);
}

TEST(Delta, EveryOpcodeForm) {
    DeltaFixture f;
    Bytes src = Source(200000);
    // Offsets below and above 16 bits with lengths of 8, 16 and 32 bits.
    std::vector<DeltaCommand> cmds = {{true, 10, 200, {}},     {true, 20, 300, {}},     {true, 30, 70000, {}},
                                      {true, 70000, 5, {}},    {true, 80000, 1000, {}}, {true, 90000, 66000, {}},
                                      {false, 0, 0, Bytes(300, 'L')}, {true, 5, 0, {}}};
    // The expected result is built straight from the command list, independently of the encoder
    // and the patcher. The last command copies zero bytes and must add nothing.
    Bytes res;
    for (const DeltaCommand& c : cmds) {
        if (c.copy)
            res.insert(res.end(), src.begin() + c.offset, src.begin() + c.offset + c.length);
        else
            res.insert(res.end(), c.literal.begin(), c.literal.end());
    }
    Bytes commands = updtools::EncodeDeltaCommands(cmds);
    // The first copy takes four bytes: the opcode, a 16-bit offset and an 8-bit length. The second
    // opcode is therefore at index 4, and differs because length 300 needs 16 bits.
    EXPECT_EQ(commands[0], 249);
    EXPECT_EQ(commands[4], 250);
    f.Install(src);
    ASSERT_EQ(f.Apply(f.Explicit(src, res, commands)), 0);
    EXPECT_EQ(f.Installed(), res);
}

TEST(Delta, CommandRefusals) {
    const Bytes src = Source(1000);
    auto run = [&](const Bytes& commands, uint64_t resultSize) {
        // The sink accepts everything by returning 0, so the code comes from the interpreter
        // itself.
        return RunDeltaCommands(commands, src, resultSize, [](const uint8_t*, std::size_t) { return 0; });
    };
    // Malformed or unfinished commands give 405; ranges outside the source or beyond the result
    // size give 404. The source has 1000 bytes, so 992 + 8 is still allowed and 992 + 9 is not. In
    // 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and look valid, so the sum must be checked
    // without wrapping.
    const struct {
        const char* what;
        Bytes commands;
        int code;
        uint64_t resultSize = 100000;
    } cases[] = {
        {"no end opcode", {3, 'a', 'b', 'c'}, 405},
        {"cut literal", {5, 'a', 0}, 405},
        {"cut operands", {249, 0}, 405},
        {"opcode 247", {247, 0}, 405},
        {"opcode 248", {248, 0}, 405},
        {"opcode 255", {255, 0}, 405},
        {"bytes after the end", {0, 0}, 405},
        {"range past the end", {249, 0x03, 0xE0, 0x09, 0}, 404},                       // 992 + 9
        {"offset beyond", {252, 0x00, 0x00, 0x03, 0xE9, 1, 0}, 404},                   // 1001
        {"wrapping range", {254, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0x20, 0}, 404},  // 0xFFFFFFF0 + 0x20
        {"longer than the result", {249, 0, 0, 200, 0}, 404, 100},
        {"exact end", {249, 0x03, 0xE0, 0x08, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.commands, c.resultSize), c.code) << c.what;
}

TEST(Delta, HeaderAndFileRefusals) {
    const Bytes src = Source(3000);
    Bytes res = src;
    // Same length, one bit changed, so only the checksum tells source and result apart.
    res[5] ^= 1;
    const Bytes good = updtools::MakeDelta("data.bin", src, res);
    // Each change works on a fresh copy of good. The name starts at offset 44, which is why
    // resizing to 44 + 5 leaves five letters without their terminator. A row with two faults fixes
    // the order of the checks: the version is judged before the name.
    auto withHeader = [&](auto change) {
        Bytes d = good;
        change(d);
        return d;
    };
    const struct {
        const char* what;
        Bytes delta;
        int code;
    } cases[] = {
        {"magic", withHeader([](Bytes& d) { d[0] = 'X'; }), 403},
        {"short header", Bytes(good.begin(), good.begin() + 30), 403},
        {"name without zero", withHeader([](Bytes& d) { d.resize(44 + 5); }), 403},
        {"version 2", withHeader([](Bytes& d) { d[8] = 2; }), 409},
        {"version 2 and a bad name", withHeader([](Bytes& d) { d[8] = 2; d[44] = 'X'; }), 409},
        {"another file's name", updtools::MakeDelta("other.bin", src, res), 412},
        {"a path as name", updtools::MakeDelta("x/data.bin", src, res), 412},
        {"source size", withHeader([](Bytes& d) { d[12] ^= 1; }), 413},
        {"source CRC-32", withHeader([](Bytes& d) { d[20] ^= 1; }), 414},
        {"result size", withHeader([](Bytes& d) { d[16] ^= 1; }), 415},
        {"result CRC-32", withHeader([](Bytes& d) { d[24] ^= 1; }), 416},
    };
    for (const auto& c : cases) {
        DeltaFixture f;
        f.Install(src);
        EXPECT_EQ(f.Apply(c.delta), c.code) << c.what;
        EXPECT_EQ(f.Installed(), src) << c.what;
    }
    {
        DeltaFixture f;  // the result ends short of its declared size
        f.Install(src);
        Bytes shortRes(src.begin(), src.begin() + 10);
        Bytes d = f.Explicit(src, shortRes, updtools::EncodeDeltaCommands({{true, 0, 5, {}}}));
        EXPECT_EQ(f.Apply(d), 415);
    }
    {
        DeltaFixture f;
        EXPECT_EQ(f.Apply(good), 400);  // nothing installed
        f.Install(src);
        // Apply would write the delta file again, so it is removed here and the patcher is called
        // directly.
        f.ctx.Files().Unlink(f.deltaPath);
        EXPECT_EQ(ApplyDeltaFile(f.ctx, f.journal, f.installed, f.deltaPath, [](int) {}), 402);
    }
}

// Flips the first byte read through the n-th opened file.
class CorruptingOps : public updtest::FaultFileOps {
public:
    explicit CorruptingOps(int nth) : nth_(nth) {}
    int OpenRead(const std::string& p, int& fd) override {
        int rc = FaultFileOps::OpenRead(p, fd);
        // Only successful opens are counted. The descriptor is remembered because Read is given no
        // path.
        if (rc == 0 && ++opens_ == nth_) target_ = fd;
        return rc;
    }
    int Read(int fd, void* b, std::size_t n, std::size_t& got) override {
        int rc = FaultFileOps::Read(fd, b, n, got);
        if (rc == 0 && fd == target_ && got > 0) {
            static_cast<uint8_t*>(b)[0] ^= 0xFF;
            // One flip is enough. Dropping the target also keeps a later file that gets the same
            // descriptor number from being changed; -2 matches no open file.
            target_ = -2;
        }
        return rc;
    }

private:
    int nth_, opens_ = 0, target_ = -2;
};

TEST(Delta, InjectedFileFailures) {
    using Op = updtest::FaultFileOps;
    const Bytes src = Source(3000);
    Bytes res = src;
    res[7] ^= 1;
    // The delta carries a file time, so that the row for setting the time has a call to fail.
    const Bytes delta = updtools::MakeDelta("data.bin", src, res, 130000000000000000ull);
    // nth counts calls of that kind since the fixture's reset, the journal's included. Only the
    // last row fails after the new file is in place, when it is opened again for checking, so only
    // there is the result expected on disk before the rollback.
    const struct {
        const char* what;
        Op::Op op;
        int nth;
        int code;
        bool replaced;  // the failure comes after the replacement
    } cases[] = {
        {"installed file unreadable", Op::OpRead, 1, 410, false},
        {"result cannot be created", Op::OpCreate, 1, 401, false},
        {"result cannot be written", Op::OpWrite, 2, 404, false},  // the first write and sync are the journal's
        {"result cannot be flushed", Op::OpSync, 2, 423, false},
        {"time cannot be set", Op::OpTimes, 1, 417, false},
        {"installed file cannot be saved", Op::OpLink, 1, 406, false},
        {"result cannot be renamed", Op::OpRename, 1, 407, false},
        {"replaced file unreadable", Op::OpOpen, 3, 419, true},
    };
    for (const auto& c : cases) {
        DeltaFixture f;
        f.Install(src);
        f.ops.FailAt(c.op, c.nth, EIO);
        EXPECT_EQ(f.Apply(delta), c.code) << c.what;
        EXPECT_EQ(f.Installed(), c.replaced ? res : src) << c.what;
        // The fault must be lifted first, or the rollback would run into it as well.
        f.ops.Clear();
        ASSERT_EQ(f.journal.Rollback(), 0) << c.what;
        EXPECT_EQ(f.Installed(), src) << c.what;  // and the journal brings the old file back
        // Nothing but the installed file may remain: no partial result, no saved copy and no
        // journal folder.
        std::vector<std::string> left;
        platform::SystemFileOps().List(f.install, left);
        EXPECT_EQ(left, std::vector<std::string>{"data.bin"}) << c.what;
    }
    {
        DeltaFixture f;
        f.Install(src);
        // The third file opened through ctx is the replaced file, read back to check it. The
        // journal keeps using f.ops, so its calls do not shift this count.
        CorruptingOps ops(3);
        f.ctx.files = &ops;
        EXPECT_EQ(f.Apply(delta), 420);
    }
    {
        DeltaFixture f;
        f.Install(src);
        // Less than the 3000 bytes of the result, so the run must stop before touching the
        // installed file.
        f.ops.freeBytes = 100;
        EXPECT_EQ(f.Apply(delta), kNoDiskSpace);
        EXPECT_EQ(f.Installed(), src);
    }
}

}  // namespace
