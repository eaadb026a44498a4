#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "TempDir.h"
#include "engine/FileFind.h"
#include "engine/FileSystem.h"
#include "engine/InputStream.h"
#include "engine/SafeAllocators.h"
#include "engine/System.h"

namespace zngl {
namespace {

TEST(EngineByteArrayStream, ReadsSeeksAndCloses) {
    const char data[] = "XXabcdefgh";
    CByteArrayInputStream s;
    EXPECT_FALSE(s.Init(nullptr, 0, 4));
    EXPECT_FALSE(s.IsOpen());
    ASSERT_TRUE(s.Init(data, 2, 8));
    EXPECT_EQ(s.GetSize(), 8u);
    char buf[16] = {};
    EXPECT_EQ(s.Read(buf, 1, 3), 3u);  // into buf + 1
    EXPECT_EQ(std::string(buf + 1, 3), "abc");
    EXPECT_EQ(s.GetPosition(), 3u);
    EXPECT_TRUE(s.Skip(2));
    EXPECT_EQ(s.Read(buf, 0, 10), 3u);  // fewer at the end
    EXPECT_EQ(std::string(buf, 3), "fgh");
    EXPECT_EQ(s.Read(buf, 0, 10), 0u);
    EXPECT_FALSE(s.Seek(9));
    EXPECT_TRUE(s.Seek(8));
    EXPECT_TRUE(s.Seek(0));
    EXPECT_FALSE(s.Skip(UINT64_MAX));
    EXPECT_EQ(s.GetPosition(), 0u);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Read(buf, 0, 4), 0u);
}

TEST(EngineSystem, StartStopAndServices) {
    test::TempDir tmp;
    tmp.Write("prog/QZ/Snd/voice.ogg", std::string("OggS-voice-bytes"));
    tmp.MakeDir("docs");
    EXPECT_EQ(GetDX9System(), nullptr);

    EngineConfig bad;
    bad.programRoot = tmp / "missing";
    EXPECT_FALSE(StartEngine(bad));
    EXPECT_EQ(GetDX9System(), nullptr);

    EngineConfig cfg;
    cfg.programRoot = tmp / "prog";
    cfg.userRoot = tmp / "docs";
    ASSERT_TRUE(StartEngine(cfg));
    EXPECT_FALSE(StartEngine(cfg));  // already running
    CDX9System* sys = GetDX9System();
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(&sys->GetSystemAllocator(), &SystemAllocator());
    ASSERT_NE(sys->GetFileSystem(), nullptr);
    EXPECT_EQ(sys->GetFileSystem()->GetMountRoot("program"), tmp / "prog");
    EXPECT_EQ(sys->GetFileSystem()->GetMountRoot("user"), tmp / "docs");

    // The critical section is the one lock of the locked allocators.
    sys->GetCriticalSection().Enter();
    void* p = GetSafeAllocator(SafeAllocatorId::Online).Allocate(10);  // recursive: no deadlock
    GetSafeAllocator(SafeAllocatorId::Online).Free(p);
    sys->GetCriticalSection().Leave();

    CDX9CriticalSection* cs = sys->CreateCriticalSection();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->GetRefCount(), 1);
    EXPECT_EQ(BlockOwner(cs), &SystemAllocator());
    cs->Enter();
    cs->Leave();
    const std::size_t usedWithCs = SystemAllocator().GetUsedSize();
    cs->Release();
    EXPECT_LT(SystemAllocator().GetUsedSize(), usedWithCs);  // freed through the system allocator

    std::atomic<int> ran{0};
    CDX9SimpleThread* t = sys->CreateThread(
        [](void* u) -> uint32_t {
            static_cast<std::atomic<int>*>(u)->store(1);
            return 42;
        },
        &ran, 0x10000, 6, 0, "music");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Wait(), 42u);
    EXPECT_EQ(ran.load(), 1);
    t->Release();
    EXPECT_EQ(sys->CreateThread(nullptr, nullptr, 0, 3, 0, "none"), nullptr);

    // Streams and searches reach the system's file system by default.
    CSimpleFileInputStream in;
    ASSERT_TRUE(in.Open("qz\\snd\\VOICE.OGG", 64, 2, 0));
    EXPECT_EQ(in.GetSize(), 16u);
    char buf[32] = {};
    EXPECT_EQ(in.Read(buf, 0, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "OggS");
    EXPECT_TRUE(in.Seek(5));
    EXPECT_EQ(in.Read(buf, 0, 32), 11u);
    EXPECT_EQ(std::string(buf, 11), "voice-bytes");
    EXPECT_FALSE(in.Seek(17));
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    EXPECT_FALSE(in.Open("QZ\\Snd\\missing.ogg"));
    EXPECT_EQ(in.GetLastError(), kFileNotFound);
    EXPECT_FALSE(in.Open("..\\outside"));
    EXPECT_EQ(in.GetLastError(), kPathRefused);

    CFileFind find;
    ASSERT_EQ(find.FindFirst("QZ\\Snd\\*.ogg"), 0);
    EXPECT_STREQ(find.GetFileName(), "voice.ogg");

    // A stream left open across the stop finds its handle closed, nothing worse.
    CSimpleFileInputStream leftOpen;
    ASSERT_TRUE(leftOpen.Open("QZ\\Snd\\voice.ogg"));
    CFileSystem* fs = sys->GetFileSystem();
    StopEngine();
    EXPECT_EQ(fs->GetOpenCount(), 0u);
    EXPECT_EQ(leftOpen.Read(buf, 0, 4), 0u);
    leftOpen.Close();
    EXPECT_EQ(GetDX9System(), nullptr);
    StopEngine();  // twice is harmless
    // Without the system, file streams fail cleanly.
    EXPECT_FALSE(in.Open("QZ\\Snd\\voice.ogg"));
    // The system allocator still works.
    void* q = SystemAllocator().Allocate(8);
    EXPECT_NE(q, nullptr);
    SystemAllocator().Free(q);
}

}  // namespace
}  // namespace zngl
