// Services that the record operations of the database call but that belong to
// other subsystems (the message window, the game state) or to rule operations
// that live above the database (city distances, structure maxima). Each service is one function pointer; a service that
// has not been installed behaves as stated next to it (the headless null
// implementation). The owners install theirs at start-up; tests install
// recording or fake ones and restore the previous set afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/Object.h"

class CCity;

// One record named by an announcement, put into tag slot `slot` of its kind.
struct RecordTag {
    RecordKind kind = RecordKind::Person;
    int32_t id = -1;  // -1: the record does not exist (the tag stays empty)
    int32_t slot = 0;
};

// An announcement of a record operation: a message id, the records its text
// names, and how the message window shows it (wait 1: until a click).
struct RecordAnnouncement {
    int32_t messageId = -1;
    int32_t wait = 1;
    int32_t durationMs = 0;
    int32_t tagCount = 0;
    std::array<RecordTag, 4> tags{};
};

// Structure maxima of a city (the city economy rules): which = 0 gates,
// 1 pass, 2 keep, 3 posts.
enum class CityStructureKind : int32_t { Gate = 0, Pass = 1, Keep = 2, Post = 3 };

struct RecordHooks {
    // True while the game is leaving strategic play. Not installed: the game
    // object's state word is 1 (back to the title) or 2 (the ending).
    bool (*isLeavingPlay)() = nullptr;
    // Shows an announcement in the message window. Not installed: nothing is shown.
    void (*announce)(const RecordAnnouncement& message) = nullptr;
    // Distances from a city to every city through cities of its own force only
    // (0 itself, -1 unreachable). Not installed: the row is left as it is.
    void (*computeRouteDistances)(int32_t cityId, std::span<int32_t, 40> out) = nullptr;
    // The current maximum of a structure kind of a city. Not installed: the
    // structure operations that need a maximum change nothing.
    int32_t (*structureMaximum)(const CCity& city, CityStructureKind kind) = nullptr;
};

// The hooks in use.
RecordHooks& GetRecordHooks();
// Installs a whole set; returns the previous one.
RecordHooks SetRecordHooks(const RecordHooks& hooks);

// Helpers the record operations call.
bool RecordIsLeavingPlay();
void RecordAnnounce(const RecordAnnouncement& message);

// A recording announcer for tests: while alive it receives every
// announcement; the previous hook set comes back when it ends.
class CRecordingAnnouncer {
public:
    CRecordingAnnouncer();
    ~CRecordingAnnouncer();
    CRecordingAnnouncer(const CRecordingAnnouncer&) = delete;
    CRecordingAnnouncer& operator=(const CRecordingAnnouncer&) = delete;

    std::vector<RecordAnnouncement> messages;
    bool leavingPlay = false;  // what isLeavingPlay answers meanwhile

private:
    RecordHooks previous_;
};
