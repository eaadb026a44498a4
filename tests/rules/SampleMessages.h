// The sample message sources of data-src/messages compiled as the data build
// compiles them, for tests that check a screen's texts exist and read them back.
// The including test program defines VEXOR_SOURCE_DIR.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/messages/MessageStore.h"
#include "tools/resources/ResourceWriters.h"

namespace samplemessages {

// Compiles data-src/messages/<file>; false (with the reason in *why) when the file
// is missing or a line does not compile.
inline bool Compile(const char* file, std::map<uint32_t, std::string>& messages, std::string* why = nullptr) {
    std::ifstream in(std::string(VEXOR_SOURCE_DIR "/data-src/messages/") + file, std::ios::binary);
    if (!in) {
        if (why) *why = std::string("no sample message source ") + file;
        return false;
    }
    std::stringstream source;
    source << in.rdbuf();
    std::vector<restools::SourceError> errors;
    const bool ok = restools::CompileMessageSource(source.str(), messages, errors);
    if (why && !errors.empty()) *why = errors[0].text;
    return ok && errors.empty();
}

// Puts compiled messages into a fresh message store.
inline bool Install(const std::map<uint32_t, std::string>& messages) {
    if (!InitMessageStore()) return false;
    for (auto& [number, bytes] : restools::BuildMessageFiles(messages))
        if (!GetMessageManager()->AddFile(static_cast<int>(number), bytes)) return false;
    return true;
}

}  // namespace samplemessages
