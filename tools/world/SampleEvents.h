// The sample world's synthetic events: one source (EC F00000, every scenario)
// written into QZ/event/ beside the world's other files.
//   kind 0: a new-game greeting with a choice (index 1)
//   kind 3: a repeatable month-end event rolling variable 2 and adding gold to the
//           player's ruler district through an attribute write (index 2); an exclusive pair (indices 3, 4);
//           a list event once a game (in a January, the player's serving officers of
//           loyalty below 50 swear anew and gain loyalty, index 5);
//           a scene that ends early so its alternative block runs (index 6)
//   kind 8: a kingdom title for a force of at least two cities (index 7)
//   kind 9: an expedition raising the promoted officer's war ability (repeatable,
//           no index: it reports no result, so it opens no result window)
#pragma once

#include <cstdint>
#include <string>

class EventSource;

inline constexpr uint32_t kSampleEventSource = 0x00F00000u;

EventSource BuildSampleEvents();
// Writes the sample events into folder/QZ/event.
bool WriteSampleEvents(const std::string& folder);
