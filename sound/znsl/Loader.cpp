/*
 * Decodes Ogg Vorbis found at an offset of a stream file into 16-bit PCM. Open reads the header,
 * fixes a window of dataLength_ bytes at base_, and gives libvorbisfile callbacks that read only
 * inside it. Read and Seek then drive the library, which calls back into CallbackRead and
 * CallbackSeek; position_ is the cursor those two share. Once Open has returned, a non-null vf_
 * means a fully opened stream, because its failures end in Close.
 */
#include "sound/znsl/Loader.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "sound/znsl/StrFile.h"

namespace znsl {

// Depends only on the low eight bits of offset. Offset 8 gives 8 * 167 + 0x5B = 0x593, then 0x58E,
// then 0x52B, cut to 0x2B. XOR undoes itself, so the same byte masks and unmasks.
uint8_t QswfMaskByte(uint32_t offset) {
    // Obfuscation only: a fixed byte sequence, the same for every file.
    const uint32_t i = offset & 0xFF;
    return static_cast<uint8_t>((i * 167u + 0x5Bu) ^ ((i >> 3) * 29u) ^ 0xA5u);
}

// Defined here so that the header needs no libvorbisfile include. The constructor and destructor
// must stay in this file too, since unique_ptr needs the complete type there.
struct CZnslVorbisStrLoader::VorbisState {
    OggVorbis_File file{};
};

namespace {

size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
    return static_cast<CZnslVorbisStrLoader*>(source)->CallbackRead(ptr, size, count);
}
int SeekCb(void* source, ogg_int64_t offset, int whence) {
    return static_cast<CZnslVorbisStrLoader*>(source)->CallbackSeek(offset, whence);
}
// Closes nothing: the loader holds its own reference to the file, and Close drops it after
// ov_clear.
int CloseCb(void*) { return 0; }
long TellCb(void* source) { return static_cast<CZnslVorbisStrLoader*>(source)->CallbackTell(); }

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

CZnslVorbisStrLoader::CZnslVorbisStrLoader() : state_(std::make_unique<VorbisState>()) {}

CZnslVorbisStrLoader::~CZnslVorbisStrLoader() { Close(); }

// Serves an fread-style request. A return of 0 can mean end of data or failure, and libvorbisfile
// tells them apart by errno, so the failure paths set it.
size_t CZnslVorbisStrLoader::CallbackRead(void* ptr, size_t size, size_t count) {
    if (file_ == nullptr || !file_->IsOpen()) {
        errno = 9;
        return 0;
    }
    if (size == 0 || count == 0) return 0;
    uint64_t want = static_cast<uint64_t>(size) * count;
    if (position_ >= dataLength_) return 0;
    want = std::min<uint64_t>(want, dataLength_ - position_);
    if (want > std::numeric_limits<uint32_t>::max()) want = std::numeric_limits<uint32_t>::max();
    if (file_->Read(ptr, static_cast<uint32_t>(want), base_ + position_) != kStrOk) {
        errno = 22;
        return 0;
    }
    // The mask follows the stream position, not the buffer, so this must run before position_
    // advances. A 20-byte read at position 250 changes only its first 6 bytes.
    if (masked_ && position_ < kQswfMaskedBytes) {
        auto* bytes = static_cast<uint8_t*>(ptr);
        for (uint64_t i = 0; i < want && position_ + i < kQswfMaskedBytes; ++i)
            bytes[i] ^= QswfMaskByte(static_cast<uint32_t>(position_ + i));
    }
    position_ += want;
    errno = 0;
    return static_cast<size_t>(want / size);
}

int CZnslVorbisStrLoader::CallbackSeek(int64_t offset, int whence) {
    int64_t target;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<int64_t>(position_) + offset; break;
        case SEEK_END: target = static_cast<int64_t>(dataLength_) + offset; break;
        default: errno = 22; return -1;
    }
    // The end itself is a valid target, because the library seeks there to learn the length. The
    // sign is tested first, as the cast would turn a negative target into a huge one.
    if (target < 0 || static_cast<uint64_t>(target) > dataLength_) {
        errno = 22;
        return -1;
    }
    position_ = static_cast<uint64_t>(target);
    return 0;
}

int CZnslVorbisStrLoader::Fail(const char* why) {
    Close();
    error_ = why;
    return kLoadBadFile;
}

int CZnslVorbisStrLoader::Open(CZnslStrFile* file, uint64_t offset) {
    Close();
    if (file == nullptr || !file->IsOpen()) return Fail("stream file not open");
    file_ = file;
    file_->AddRef();
    const uint64_t size = file->GetSize();
    // Testing offset first keeps size - offset from wrapping. It also ensures base_ <= size for
    // the QSWF length test below.
    if (offset > size || size - offset < kQswfHeaderBytes) return Fail("stream shorter than its header");
    uint8_t head[kQswfHeaderBytes];
    if (file->Read(head, kQswfHeaderBytes, offset) != kStrOk) return Fail("stream header unreadable");
    uint32_t headerLoop = 0;
    uint32_t headerMask = 0;
    if (std::memcmp(head, "QSWF", 4) == 0) {
        masked_ = true;
        noLoop_ = (Le32(head + 16) & kQswfFlagNoLoop) != 0;
        dataLength_ = Le32(head + 4);
        headerLoop = Le32(head + 8);
        headerMask = Le32(head + 12);
        base_ = offset + kQswfHeaderBytes;
        if (dataLength_ > size - base_) return Fail("QSWF data length past the end of the file");
    } else if (std::memcmp(head, "OggS", 4) == 0) {
        masked_ = false;
        noLoop_ = true;
        dataLength_ = size - offset;
        base_ = offset;
    } else {
        return Fail("not a stream (neither OggS nor QSWF)");
    }
    position_ = 0;
    const ov_callbacks callbacks{ReadCb, SeekCb, CloseCb, TellCb};
    // vf_ stays null if this fails, because libvorbisfile then clears its own state. Failures
    // further down do go through ov_clear.
    if (ov_open_callbacks(this, &state_->file, nullptr, 0, callbacks) != 0) return Fail("Ogg Vorbis data refused");
    vf_ = &state_->file;
    const vorbis_info* info = ov_info(&state_->file, -1);
    if (info == nullptr) return Fail("Ogg Vorbis information missing");
    if (info->channels < 1 || info->channels > 6 || info->channels == 3) return Fail("unsupported channel count");
    if (info->rate <= 0 || info->rate > 200000) return Fail("bad sample rate");
    const ogg_int64_t total = ov_pcm_total(&state_->file, -1);
    // Zero is refused too, so length_ - 1 in GetInfo cannot wrap on an open stream.
    if (total <= 0 || total > static_cast<ogg_int64_t>(std::numeric_limits<uint32_t>::max()))
        return Fail("stream length does not fit 32 bits");
    length_ = static_cast<uint32_t>(total);
    if (masked_) {
        loopStart_ = headerLoop;
    } else {
        loopStart_ = 0;
        if (const vorbis_comment* vc = ov_comment(&state_->file, -1)) {
            for (int i = 0; i < vc->comments; ++i) {
                unsigned value = 0;
                char tail = 0;
                const char* c = vc->user_comments[i];
                // A result of 1 means a number with nothing after it: LOOP=44100 matches,
                // LOOP=44100x yields 2 and is passed over. The first match wins.
                if (c != nullptr && std::sscanf(c, "LOOP=%u%c", &value, &tail) == 1) {
                    loopStart_ = value;
                    noLoop_ = false;
                    break;
                }
            }
        }
    }
    if (!noLoop_ && loopStart_ >= length_) return Fail("loop start at or past the end of the stream");
    const auto channels = static_cast<uint16_t>(info->channels);
    format_ = MakeWaveFormat(static_cast<uint32_t>(info->rate), channels, 16,
                             channels > 2 ? (headerMask != 0 ? headerMask : DefaultChannelMask(channels)) : 0);
    duration_ = static_cast<double>(length_) / info->rate;
    error_ = "";
    return kLoadOk;
}

void CZnslVorbisStrLoader::Close() {
    if (vf_ != nullptr) {
        // Must precede the release of file_, which the library's callbacks read through.
        ov_clear(&state_->file);
        vf_ = nullptr;
    }
    if (file_ != nullptr) {
        file_->Release();
        file_ = nullptr;
    }
    dataLength_ = base_ = position_ = 0;
    length_ = loopStart_ = 0;
    noLoop_ = true;
    masked_ = false;
}

int CZnslVorbisStrLoader::Read(void* buffer, uint32_t* bytes) {
    if (bytes == nullptr || buffer == nullptr) return kLoadBadFile;
    if (vf_ == nullptr) {
        *bytes = 0;
        return kLoadNotOpen;
    }
    // Whole frames only: with 4-byte frames, room for 4099 bytes becomes 4096.
    const uint32_t room = *bytes - *bytes % format_.blockAlign;
    *bytes = 0;
    if (room == 0) return kLoadOk;
    // OV_HOLE reports a gap after which decoding can go on, so it is retried, but 64 in a row
    // count as a decode error.
    for (int holes = 0; holes < 64; ++holes) {
        int section = 0;
        // Asks for little-endian, signed 16-bit samples. One call may deliver less than room, so
        // the caller repeats until it gets 0 bytes.
        const long got = ov_read(&state_->file, static_cast<char*>(buffer), static_cast<int>(room), 0, 2, 1, &section);
        if (got == OV_HOLE) continue;
        if (got < 0) return kLoadDecodeError;
        *bytes = static_cast<uint32_t>(got);
        return kLoadOk;
    }
    return kLoadDecodeError;
}

int CZnslVorbisStrLoader::Seek(uint32_t sample) {
    if (vf_ == nullptr) return kLoadNotOpen;
    return ov_pcm_seek(&state_->file, sample) == 0 ? kLoadOk : kLoadDecodeError;
}

StrLoaderInfo CZnslVorbisStrLoader::GetInfo() const {
    StrLoaderInfo info;
    info.channels = static_cast<uint8_t>(format_.channels);
    info.sampleRate = format_.sampleRate;
    info.length = length_;
    info.loopStart = GetLoopStart();
    info.lastSample = length_ - 1;
    return info;
}

}  // namespace znsl
