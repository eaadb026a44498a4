// The help texts' source (data-src/messages/help.txt): lines `<topic> <text>` in UTF-8 with
// the escapes and tags of the message files, plus `{link:T|words}`, a link to topic T. The
// text becomes the topic's explanation message; a link is written 0x1C '[' 0x1C 'I', topic
// T's eight-digit link id, the words, 0x1C ']'.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/resources/ResourceWriters.h"

namespace restools {

// Adds each topic's text as its message. Errors (with their lines): a topic outside 0-580,
// a heading with a text, a link to a topic without a link id or a malformed link, a text the
// help dialog cannot hold (over 2047 bytes or 512 segments), and the message file's errors.
bool CompileHelpSource(std::string_view source, std::map<uint32_t, std::string>& messages,
                       std::vector<SourceError>& errors);

}  // namespace restools
