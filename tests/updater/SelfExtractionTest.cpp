#include "updater/SelfExtraction.h"

#include <gtest/gtest.h>

#include "UpdaterTestKit.h"
#include "updater/Container.h"

using namespace updater;
using updtools::Bytes;

namespace {

const Bytes kProgram = {'\x7f', 'E', 'L', 'F', 'p', 'r', 'o', 'g'};

struct Fixture {
    updtest::Environment env;
    updtools::KeyPair key = updtools::GenerateKeyPair();
    UpdaterContext ctx;
    updtest::RecordingSink sink;

    Fixture() {
        env.Trust(key);
        EXPECT_EQ(MakePrivateWorkFolder(ctx.Files(), "", ctx.workFolder), 0);
        ctx.packageFile = env.Path("package.bin");
        ctx.packageFolder = env.dir().path();
    }
    void WritePackage(const Bytes& bytes) { updtools::WriteFileBytes(ctx.packageFile, bytes); }
    void WriteSigned(const Bytes& archive) { WritePackage(updtools::MakePackage(kProgram, archive, &key)); }
    int Run() { return RunSelfExtraction(ctx, sink); }
    Bytes PatchData() {
        Bytes b;
        updtools::ReadFileBytes(ctx.workFolder + "/" + kPatchDataName, b);
        return b;
    }
    std::vector<std::string> WorkFiles() {
        std::vector<std::string> names;
        ctx.Files().List(ctx.workFolder, names);
        return names;
    }
};

Bytes Data(std::size_t n, uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i / 3);
    return b;
}

TEST(SelfExtraction, JoinsEntriesInOrder) {
    Fixture f;
    Bytes whole = Data(12000, 1);
    f.WriteSigned(updtools::MakeSplitArchive(whole, 5000));
    ASSERT_EQ(f.Run(), 0);
    EXPECT_EQ(f.PatchData(), whole);
    EXPECT_EQ(f.sink.notices.front(), (updtest::Notice{0, 0, "", true}));
    EXPECT_EQ(f.sink.ValuesOf(1), (std::vector<int64_t>{33, 67, 100}));
    EXPECT_EQ(f.sink.notices.back().code, 2);
}

TEST(SelfExtraction, NoEntriesGiveAnEmptyFileAndNoProgress) {
    Fixture f;
    f.WriteSigned(updtools::MakeArchive({}, 0));
    ASSERT_EQ(f.Run(), 0);
    EXPECT_TRUE(f.PatchData().empty());
    EXPECT_TRUE(f.sink.ValuesOf(1).empty());
    EXPECT_EQ(f.sink.notices.back().code, 2);
}

TEST(SelfExtraction, StoredEntryAndBackslashNames) {
    Fixture f;
    Bytes a = Data(300, 7), b = Data(200, 9);
    f.WriteSigned(updtools::MakeArchive(
        {{"sub\\dir\\Patch.00", a, true}, {"Patch.01", updtools::MakeContainer(b), false}}, 500));
    ASSERT_EQ(f.Run(), 0);
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    EXPECT_EQ(f.PatchData(), joined);
    EXPECT_EQ(f.WorkFiles(), std::vector<std::string>{kPatchDataName});  // no entry files, no folders
}

TEST(SelfExtraction, SixEntriesPostRoundedPercentages) {
    Fixture f;
    std::vector<updtools::ArchiveEntry> entries;
    for (int i = 0; i < 6; ++i) entries.push_back({"Patch.0" + std::to_string(i), Data(10, 0), true});
    f.WriteSigned(updtools::MakeArchive(entries, 60));
    ASSERT_EQ(f.Run(), 0);
    EXPECT_EQ(f.sink.ValuesOf(1), (std::vector<int64_t>{17, 33, 50, 67, 83, 100}));
}

// Raises the cancel flag during the n-th read of the package.
class CancellingOps : public updtest::FaultFileOps {
public:
    CancellingOps(std::atomic<bool>& flag, int at) : flag_(flag), at_(at) {}
    int ReadAt(int fd, uint64_t o, void* b, std::size_t n, std::size_t& got) override {
        if (++reads_ == at_) flag_ = true;
        return FaultFileOps::ReadAt(fd, o, b, n, got);
    }
    int reads_ = 0;

private:
    std::atomic<bool>& flag_;
    int at_;
};

TEST(SelfExtraction, CancelAtEveryTestPointGivesCode1) {
    Fixture probe;
    std::vector<updtools::ArchiveEntry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back({"Patch.0" + std::to_string(i), Data(100, 3), true});
    const Bytes package = updtools::MakePackage(kProgram, updtools::MakeArchive(entries, 300), &probe.key);
    probe.WritePackage(package);
    CancellingOps counter(probe.ctx.cancel, -1);
    probe.ctx.files = &counter;
    ASSERT_EQ(probe.Run(), 0);
    const int reads = counter.reads_;
    ASSERT_GT(reads, 3);
    for (int at = 1; at <= reads; ++at) {
        Fixture f;
        f.env.Trust(probe.key);
        f.WritePackage(package);
        CancellingOps ops(f.ctx.cancel, at);
        f.ctx.files = &ops;
        EXPECT_EQ(f.Run(), kCancelled) << at;
        EXPECT_EQ(f.sink.notices.back(), (updtest::Notice{3, 1, "", false})) << at;
    }
    // Raised before the start: code 1 too.
    Fixture f;
    f.env.Trust(probe.key);
    f.WritePackage(package);
    f.sink.onNotice = [&](const updtest::Notice& n) {
        if (n.code == 0) f.ctx.cancel = true;
    };
    EXPECT_EQ(f.Run(), kCancelled);
}

TEST(SelfExtraction, Signatures) {
    const Bytes archive = updtools::MakeSplitArchive(Data(1000, 5), 400);
    {
        Fixture f;  // unsigned, without the user's option
        f.WritePackage(updtools::MakePackage(kProgram, archive, nullptr));
        EXPECT_EQ(f.Run(), kUnsignedPackage);
        EXPECT_EQ(f.sink.notices.back(), (updtest::Notice{3, 108, "", false}));
    }
    {
        Fixture f;  // unsigned, with it
        f.ctx.allowUnsigned = true;
        f.WritePackage(updtools::MakePackage(kProgram, archive, nullptr));
        EXPECT_EQ(f.Run(), 0);
    }
    {
        Fixture f;  // a key nobody trusts
        updtools::KeyPair stranger = updtools::GenerateKeyPair();
        f.WritePackage(updtools::MakePackage(kProgram, archive, &stranger));
        EXPECT_EQ(f.Run(), kUnsignedPackage);
    }
    {
        Fixture f;  // a signed package is checked even when unsigned ones are allowed
        f.ctx.allowUnsigned = true;
        Bytes p = updtools::MakePackage(kProgram, archive, &f.key);
        p[kProgram.size() + 30] ^= 0x01;  // one archive byte flipped
        f.WritePackage(p);
        EXPECT_EQ(f.Run(), kUnsignedPackage);
        EXPECT_TRUE(f.WorkFiles().empty());  // refused before anything was written
    }
    {
        Fixture f;  // a trailer that does not add up
        Bytes p = updtools::MakePackage(kProgram, archive, &f.key);
        p.insert(p.begin(), 'x');
        f.WritePackage(p);
        EXPECT_EQ(f.Run(), kBadArchiveHeader);
    }
}

TEST(SelfExtraction, BadInputTable) {
    const Bytes good = updtools::MakeContainer(Data(3000, 2));
    auto entry = [](const std::string& name, Bytes data, bool stored = false) {
        return updtools::ArchiveEntry{name, std::move(data), stored};
    };
    auto archive = [&](std::vector<updtools::ArchiveEntry> e) { return updtools::MakeArchive(e, 3000); };
    Bytes badMagic = archive({entry("Patch.00", good)});
    badMagic[0] = 'X';
    Bytes badSize = archive({entry("Patch.00", good)});
    badSize[2] = 11;
    Bytes badEntryMagic = archive({entry("Patch.00", good)});
    badEntryMagic[10] = 'X';
    Bytes zeroName = archive({entry("Patch.00", good)});
    zeroName[12] = 0;
    zeroName[13] = 0;
    Bytes longData = archive({entry("Patch.00", good)});
    longData[30] = 0xFF;  // data size far beyond the archive
    longData[31] = 0xFF;
    Bytes badContainer = good;
    badContainer[1] ^= 0xFF;
    Bytes damaged = good;
    damaged[30] ^= 0xFF;
    Bytes cutArchive = archive({entry("Patch.00", good)});
    cutArchive.resize(cutArchive.size() - 5);
    const struct {
        const char* what;
        Bytes archive;
        int code;
    } cases[] = {
        {"archive magic", badMagic, kBadArchiveHeader},
        {"archive header size", badSize, kBadArchiveHeader},
        {"entry magic", badEntryMagic, kBadEntryHeader},
        {"empty entry name", zeroName, kBadEntryHeader},
        {"name with ..", archive({entry("..\\evil", good)}), kBadEntryHeader},
        {"absolute name", archive({entry("/etc/evil", good)}), kBadEntryHeader},
        {"drive letter", archive({entry("C:evil", good)}), kBadEntryHeader},
        {"control byte", archive({entry("a\x01" "b", good)}), kBadEntryHeader},
        {"data leaves the archive", longData, kPackageReadFailed},
        {"archive cut short", cutArchive, kPackageReadFailed},
        {"container magic", archive({entry("Patch.00", badContainer)}), kEntryDecodeFailed},
        {"damaged stream", archive({entry("Patch.00", damaged)}), kEntryDecodeFailed},
        {"container shorter than its header", archive({entry("Patch.00", Bytes(5, 0))}), kEntryDecodeFailed},
        {"empty archive header", Bytes(3, 0), kPackageReadFailed},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.WriteSigned(c.archive);
        EXPECT_EQ(f.Run(), c.code) << c.what;
        EXPECT_EQ(f.sink.notices.back().code, 3) << c.what;
        EXPECT_EQ(f.sink.notices.back().value, c.code) << c.what;
    }
    Fixture f;
    f.WriteSigned(archive({entry("Patch.00", badContainer)}));
    f.Run();
    EXPECT_EQ(f.ctx.lastSystemError, kZqrdBadMagic);  // the decoder's result is kept
}

TEST(SelfExtraction, PackageFileAndDiskFailures) {
    {
        Fixture f;
        f.ctx.packageFile = f.env.Path("missing.bin");
        EXPECT_EQ(f.Run(), kPackageOpenFailed);
        EXPECT_EQ(f.ctx.lastSystemError, ENOENT);
    }
    {
        Fixture f;
        f.WriteSigned(updtools::MakeSplitArchive(Data(100, 1)));
        updtest::FaultFileOps ops;
        ops.freeBytes = 50;
        f.ctx.files = &ops;
        EXPECT_EQ(f.Run(), kNoDiskSpace);
    }
    {
        Fixture f;
        f.WriteSigned(updtools::MakeSplitArchive(Data(100, 1)));
        updtest::FaultFileOps ops;
        ops.FailAlways(updtest::FaultFileOps::OpWrite, ENOSPC);
        f.ctx.files = &ops;
        EXPECT_EQ(f.Run(), kPatchWriteFailed);
        EXPECT_EQ(f.ctx.lastSystemError, ENOSPC);
    }
    {
        Fixture f;
        f.WriteSigned(updtools::MakeSplitArchive(Data(100, 1)));
        updtest::FaultFileOps ops;
        ops.FailAlways(updtest::FaultFileOps::OpCreate);
        f.ctx.files = &ops;
        EXPECT_EQ(f.Run(), kPatchCreateFailed);
    }
}

TEST(SelfExtraction, PrivateWorkFolder) {
    updtest::Environment env;
    std::string a, b;
    platform::FileOps& files = platform::SystemFileOps();
    ASSERT_EQ(MakePrivateWorkFolder(files, "", a), 0);
    ASSERT_EQ(MakePrivateWorkFolder(files, env.Path("config"), b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(env.Path("tmp"), 0), 0u);
    platform::FileInfo info;
    files.Inspect(a, info);
    EXPECT_TRUE(info.isDirectory);
    EXPECT_EQ(info.mode, 0700u);
    env.dir().Write("tmp/" + a.substr(a.rfind('/') + 1) + "/x/y", "z");
    EXPECT_EQ(RemoveTree(files, a), 0);
    files.Inspect(a, info);
    EXPECT_FALSE(info.exists);
}

}  // namespace
