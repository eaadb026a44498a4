/*
 * Loads the numbered message files into a store, finds a message's template by its id and returns
 * the expanded text in a buffer owned by the calling thread. LoadFiles reads and parses outside
 * the store's lock, and AddFile takes it just to put the finished file in place. A text look-up
 * copies the template under lock_, releases it and then runs the expansion. gStoreLock guards the
 * pointer to the program's store, while lock_ guards the files and shared tags inside one store.
 */
#include "graphics/messages/MessageStore.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/FileFind.h"
#include "engine/FileSystem.h"
#include "engine/GamePath.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "graphics/messages/MessageTemplate.h"
#include "graphics/resources/ResourceFormats.h"

namespace {

// Each text look-up on a thread writes here, so a caller that needs two texts at once must copy
// the first before asking for the second.
thread_local char tText[kMessageTextCapacity];

std::unique_ptr<CVexorMessageManager> gStore;
std::mutex gStoreLock;  // guards gStore itself (creation and teardown)

// On false, error says why, and the handle is closed on every path where the open succeeded. A
// read that returns fewer bytes than the reported size counts as an I/O error.
bool ReadWholeFile(zngl::CFileSystem& fs, const char* path, std::vector<uint8_t>& out, int& error) {
    zngl::FileHandle h = zngl::kNoFileHandle;
    error = fs.Open(path, zngl::kFileAccessRead, 0, &h);
    if (error != 0) return false;
    const uint64_t size = fs.GetSize(h);
    // A message file holds at most 5000 texts of 4096 bytes and its offsets.
    constexpr uint64_t kMaxFile = vxfmt::kMessageHeaderSize + (vxfmt::kMessagesPerFile + 1) * 4ull +
                                  uint64_t{vxfmt::kMessagesPerFile} * vxfmt::kMessageMaxLength;
    if (size > kMaxFile) {
        fs.Close(h);
        error = zngl::kFileInvalid;
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    // An empty file skips the read and passes here with got at 0; ParseMessageFile then refuses it
    // as truncated.
    error = out.empty() ? 0 : fs.Read(h, out.data(), out.size(), &got);
    fs.Close(h);
    if (error == 0 && got != out.size()) error = zngl::kFileIoError;
    return error == 0;
}

}  // namespace

CVexorMessageManager::CVexorMessageManager() = default;
CVexorMessageManager::~CVexorMessageManager() = default;

int CVexorMessageManager::LoadFiles(zngl::CFileSystem& fs) {
    // The message folder is listed once. Most of the file numbers have no file, and
    // proving a name absent in every letter case means reading the whole folder: a
    // hundred times at every start without the listing. A number whose name is not
    // listed is skipped; every listed one is opened by its game path as before, so
    // which spelling wins stays with the path resolution. When the folder cannot be
    // listed, every number is tried.
    char first[64];
    std::snprintf(first, sizeof first, vxfmt::kMessageFilePattern, 0u);
    std::string_view folder, name;
    zngl::SplitGamePath(first, folder, name);
    std::vector<std::string> names;
    zngl::CFileFind find(&fs);
    const std::string mask = std::string(folder) + "*";
    const bool listed = find.FindFirst(mask.c_str()) == zngl::kFileOk;
    for (int r = listed ? zngl::kFileOk : zngl::kFileNotFound; r == zngl::kFileOk; r = find.FindNext())
        if (!find.IsDots()) names.emplace_back(find.GetFileName());
    find.Close();
    // A file name has no wildcard: matching it is equality ignoring letter case.
    const auto isListed = [&names](std::string_view fileName) {
        for (const std::string& e : names)
            if (zngl::MatchWildcard(fileName, e)) return true;
        return false;
    };

    int loaded = 0;
    for (uint32_t n = 0; n < vxfmt::kMessageMaxFiles; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, vxfmt::kMessageFilePattern, n);
        if (listed) {
            zngl::SplitGamePath(path, folder, name);
            if (!isListed(name)) continue;
        }
        std::vector<uint8_t> bytes;
        int error = 0;
        if (!ReadWholeFile(fs, path, bytes, error)) {
            if (error != zngl::kFileNotFound) GetErrLog().Writef("failed(err [%d]) to open %s to read\n", error, path);
            continue;
        }
        MessageFileIndex index;
        // This parse supplies the reason for the log; AddFile repeats it and reports just true or
        // false.
        const FormatError e = ParseMessageFile(bytes, static_cast<int>(n), index);
        if (e != FormatError::None) {
            GetErrLog().Writef("message file %s refused: %s\n", path, FormatErrorText(e));
            continue;
        }
        if (AddFile(static_cast<int>(n), std::move(bytes))) ++loaded;
    }
    return loaded;
}

bool CVexorMessageManager::AddFile(int fileNumber, std::vector<uint8_t> bytes) {
    if (fileNumber < 0 || fileNumber >= static_cast<int>(files_.size())) return false;
    auto file = std::make_unique<File>();
    // Parsing needs no lock because the new file is not yet visible to other threads. The index
    // holds offsets rather than pointers, so it stays right when the bytes are moved in the next
    // step.
    if (ParseMessageFile(bytes, fileNumber, file->index) != FormatError::None) return false;
    file->bytes = std::move(bytes);
    std::lock_guard<std::mutex> guard(lock_);
    // A replacement keeps the count; only a slot that was empty adds to it.
    if (!files_[fileNumber]) ++fileCount_;
    files_[fileNumber] = std::move(file);
    return true;
}

void CVexorMessageManager::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& f : files_) f.reset();
    fileCount_ = 0;
}

int CVexorMessageManager::GetFileCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return fileCount_;
}

// The caller must hold lock_. Id 10007 gives file 10007 / 5000 = 2 and entry 7, whose bytes run
// from offsets[7] to offsets[8]. The view points into the file's own bytes.
std::string_view CVexorMessageManager::TemplateLocked(int32_t messageId) const {
    if (messageId < 0) return {};
    const uint32_t number = static_cast<uint32_t>(messageId) / vxfmt::kMessagesPerFile;
    const uint32_t entry = static_cast<uint32_t>(messageId) % vxfmt::kMessagesPerFile;
    if (number >= files_.size() || !files_[number]) return {};
    const File& f = *files_[number];
    if (entry >= f.index.Count()) return {};
    const uint32_t begin = f.index.offsets[entry], end = f.index.offsets[entry + 1];
    return std::string_view(reinterpret_cast<const char*>(f.bytes.data()) + begin, end - begin);
}

// The view outlasts the lock but not the file: it is valid until AddFile replaces that file, Clear
// drops it or the store is destroyed.
std::string_view CVexorMessageManager::GetTemplate(int32_t messageId) const {
    std::lock_guard<std::mutex> guard(lock_);
    return TemplateLocked(messageId);
}

// The template is copied under the lock and expanded after it: the expansion calls the
// tag objects and column providers, which may look up messages themselves (and files may
// be replaced meanwhile). It writes into a buffer of its own, so a nested look-up cannot
// overwrite the text being built.
const char* CVexorMessageManager::Expand(std::string templ, const MessageRequest& request) {
    std::unique_ptr<char[]> out(new char[kMessageTextCapacity]);
    ExpandMessageTemplate(templ, request, out.get(), kMessageTextCapacity);
    // The expansion is finished by now, so nested look-ups that wrote tText have done so already.
    // The + 1 takes the terminator along.
    std::memcpy(tText, out.get(), std::strlen(out.get()) + 1);
    return tText;
}

const char* CVexorMessageManager::GetText(const MessageRequest& request) {
    std::string templ;
    {
        std::lock_guard<std::mutex> guard(lock_);
        templ = TemplateLocked(request.messageId);
    }
    return Expand(std::move(templ), request);
}

// The shared slots are copied together with the template, so a setter on another thread cannot
// change the tags halfway through the expansion. The copy holds the object pointers, not the
// objects, which must live until the text is built.
const char* CVexorMessageManager::BuildText(int32_t messageId) {
    std::string templ;
    auto request = std::make_unique<MessageRequest>();
    {
        std::lock_guard<std::mutex> guard(lock_);
        shared_.messageId = messageId;
        templ = TemplateLocked(messageId);
        *request = shared_;
    }
    return Expand(std::move(templ), *request);
}

void CVexorMessageManager::SetSharedTagObject(int slot, const IMessageTagObject* object) {
    std::lock_guard<std::mutex> guard(lock_);
    shared_.SetTagObject(object, slot);
}
void CVexorMessageManager::SetSharedTagText(int slot, const char* text) {
    std::lock_guard<std::mutex> guard(lock_);
    shared_.SetTagText(slot, text);
}
void CVexorMessageManager::SetSharedTagNumber(int slot, int32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    shared_.SetNumber(slot, value);
}
void CVexorMessageManager::ClearSharedTags() {
    std::lock_guard<std::mutex> guard(lock_);
    shared_.Init(-1);
}

// The lock covers reading the pointer, not its later use. Callers must not keep the result across
// ShutdownMessageStore or a second InitMessageStore, both of which destroy the store it points to.
CVexorMessageManager* GetMessageManager() {
    std::lock_guard<std::mutex> guard(gStoreLock);
    return gStore.get();
}

bool InitMessageStore(zngl::CFileSystem& fs) {
    auto store = std::make_unique<CVexorMessageManager>();
    // Loading runs before gStoreLock is taken, so other threads see the previous store or none
    // until the new one is complete.
    const int loaded = store->LoadFiles(fs);
    if (loaded == 0) GetErrLog().Write("no message file loaded: every message text is empty\n");
    std::lock_guard<std::mutex> guard(gStoreLock);
    gStore = std::move(store);
    return true;
}

bool InitMessageStore() {
    zngl::CDX9System* system = zngl::GetDX9System();
    zngl::CFileSystem* fs = system ? system->GetFileSystem() : nullptr;
    // Without a file system the store is still made, so shared tags can be set and look-ups give
    // empty text.
    if (!fs) {
        std::lock_guard<std::mutex> guard(gStoreLock);
        gStore = std::make_unique<CVexorMessageManager>();
        return true;
    }
    return InitMessageStore(*fs);
}

void ShutdownMessageStore() {
    std::lock_guard<std::mutex> guard(gStoreLock);
    gStore.reset();
}

const char* GetMessageText(const MessageRequest& request) {
    CVexorMessageManager* store = GetMessageManager();
    if (!store) {
        tText[0] = 0;
        return tText;
    }
    return store->GetText(request);
}

const char* GetMessageText(const MessageRequest* request) {
    if (!request) {
        tText[0] = 0;
        return tText;
    }
    return GetMessageText(*request);
}

// Tags set before InitMessageStore are dropped rather than kept for the store made later.
void SetSharedTagObject(int slot, const IMessageTagObject* object) {
    if (CVexorMessageManager* s = GetMessageManager()) s->SetSharedTagObject(slot, object);
}
void SetSharedTagText(int slot, const char* text) {
    if (CVexorMessageManager* s = GetMessageManager()) s->SetSharedTagText(slot, text);
}
void SetSharedTagNumber(int slot, int32_t value) {
    if (CVexorMessageManager* s = GetMessageManager()) s->SetSharedTagNumber(slot, value);
}
