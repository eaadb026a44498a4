// The world writer puts the sample events beside the scenario, and the
// program's readers take them whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "events/files/EventData.h"
#include "events/files/EventFile.h"
#include "tools/world/SampleEvents.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "tests/FileBytes.h"

namespace {

using testfiles::ReadAll;

TEST(SampleWorldFiles, TheWorldCarriesItsEventsInEveryRaisedKind) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(folders.WriteWorld(SmallWorldOptions(6, 3)));
    const std::string seh = folders.ProgramFolder() + "/QZ/event/ECF00000.SEH";
    ASSERT_TRUE(std::filesystem::exists(folders.ProgramFolder() + "/QZ/event/ECF00000.SES"));
    EventFileContents c;
    std::string reason;
    ASSERT_TRUE(ParseEventFile(ReadAll(seh), kSampleEventSource, c, reason)) << reason;
    EXPECT_EQ(c.droppedRecords, 0u);
    for (int kind : {0, 3, 8, 9}) EXPECT_GE(c.counts[static_cast<std::size_t>(kind)], 1u) << kind;
    CEventDataManager m;
    m.LoadEventData(0, 0);
    EXPECT_EQ(m.TriggerList(3).Count(), c.counts[3]);
    // Every indexed sample event is owned by the sample source.
    for (uint32_t index : c.properIndices) EXPECT_EQ(m.ProperFileTable()[index], static_cast<int32_t>(kSampleEventSource));
}

}  // namespace
