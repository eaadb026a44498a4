// The message store: every message text of the game, read from the message files
// "QZ\Msg\VXRMSGnn.VXR" (message id = nn x 5000 + entry), and the expansion of a
// MessageRequest into text. Look-ups take the template under the store's lock, so any
// thread may ask, and expand it after the lock is released, so tag objects and column
// providers may look up messages themselves; the returned text belongs to the store (one
// buffer per thread) until that thread's next look-up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/messages/MessageFileFormat.h"
#include "graphics/messages/MessageRequest.h"

namespace zngl {
class CFileSystem;
}

// Longest expanded text; a longer one is cut at a character boundary.
inline constexpr std::size_t kMessageTextCapacity = 8192;

class CVexorMessageManager {
public:
    CVexorMessageManager();
    ~CVexorMessageManager();
    CVexorMessageManager(const CVexorMessageManager&) = delete;
    CVexorMessageManager& operator=(const CVexorMessageManager&) = delete;

    // Reads every message file present through the file system (files 00 to 99; a missing
    // file is skipped). A damaged file is logged and left out. Returns the number loaded.
    int LoadFiles(zngl::CFileSystem& fs);
    // Adds (or replaces) one file from its bytes. False, and nothing changed, when damaged.
    bool AddFile(int fileNumber, std::vector<uint8_t> bytes);
    void Clear();
    // Number of files loaded.
    int GetFileCount() const;

    // The stored template of a message: empty for -1, a missing file or entry.
    std::string_view GetTemplate(int32_t messageId) const;
    // The text of the request's message with its tags filled in.
    const char* GetText(const MessageRequest& request);
    // The text of a message with the store's shared tag slots.
    const char* BuildText(int32_t messageId);

    // The shared tag slots (used by BuildText): slot N 0..8; a null object or a slot above
    // 8 is ignored, the text slot is cleared before the copy.
    void SetSharedTagObject(int slot, const IMessageTagObject* object);
    void SetSharedTagText(int slot, const char* text);
    void SetSharedTagNumber(int slot, int32_t value);
    void ClearSharedTags();

private:
    struct File {
        std::vector<uint8_t> bytes;
        MessageFileIndex index;
    };
    std::string_view TemplateLocked(int32_t messageId) const;
    static const char* Expand(std::string templ, const MessageRequest& request);

    mutable std::mutex lock_;
    std::array<std::unique_ptr<File>, 100> files_;
    int fileCount_ = 0;
    MessageRequest shared_;
};

// The overview's other spelling.
using CVexMessageManager = CVexorMessageManager;

// The program's one store; null before InitMessageStore and after ShutdownMessageStore.
CVexorMessageManager* GetMessageManager();

// Start-up step: makes the store and loads the message files through the engine's file
// system. A missing file set leaves every text empty (logged); a damaged file is logged
// and left out. False only when the store could not be made.
bool InitMessageStore();
// The same over a given file system (tests, tools).
bool InitMessageStore(zngl::CFileSystem& fs);
void ShutdownMessageStore();

// The text of the request's message with its tags filled in; the empty text when the id is
// -1, no message file is loaded or the message is missing.
const char* GetMessageText(const MessageRequest& request);
const char* GetMessageText(const MessageRequest* request);

// The shared tag slots of the program's store (ignored while there is no store).
void SetSharedTagObject(int slot, const IMessageTagObject* object);
void SetSharedTagText(int slot, const char* text);
void SetSharedTagNumber(int slot, int32_t value);
