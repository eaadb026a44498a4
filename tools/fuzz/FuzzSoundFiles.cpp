// Fuzzes the wave-bank file readers and the stream-set reader over memory: the
// first byte chooses the reader; an accepted file's blocks and streams lie
// inside the input.
#include <cstddef>
#include <cstdint>

#include "engine/InputStream.h"
#include "platform/Audio.h"
#include "sound/zngl/SoundDevice.h"

namespace {
// Builds one sound device on first use and shares it between inputs. The entry point wraps the
// bytes after the selector in a stream, hands them to one of three readers, and traps if an
// accepted block or stream reaches past them.
zngl::CSoundDevice* Device() {
    // Static because the device keeps living after this call, and its output has to live as long.
    static platform::CaptureAudioOutput output;
    static zngl::CSoundDevice* device = [] {
        zngl::SoundDeviceCreateRecord r;
        r.window = &r;
        r.flags |= znsl::kZnslManualStep;
        r.output = &output;
        return zngl::CreateSoundDevice(r, nullptr);
    }();
    return device;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Guarantees that the selector byte exists and that size - 1 below cannot wrap.
    if (size < 1 || Device() == nullptr) return 0;
    zngl::CByteArrayInputStream in(data + 1, 0, size - 1);
    switch (data[0] % 3) {
        case 0:
        case 1: {
            zngl::CSoundBankBlock* b = data[0] % 3 == 0 ? zngl::ReadSoundBankHeader(Device(), in)
                                                        : zngl::ReadSoundBankData(Device(), in);
            if (b != nullptr) {
                if (b->Size() + zngl::kBankFileHeadBytes > size - 1) __builtin_trap();
                b->Release();
            }
            break;
        }
        default: {
            zngl::CSoundStreamset* s = zngl::OpenSoundStreamsetFromMemory(Device(), in);
            if (s != nullptr) {
                for (uint32_t i = 0; i < s->StreamCount(); ++i)
                    if (s->StreamOffset(i) + s->StreamSize(i) > size - 1) __builtin_trap();
                uint8_t byte = 0;
                // Reads the last byte of stream 0, so a 100-byte stream is read at offset 99; a
                // nonzero result traps.
                if (s->StreamSize(0) > 0 && s->StreamFile()->Read(&byte, 1, s->StreamSize(0) - 1) != 0) __builtin_trap();
                s->Release();
            }
            break;
        }
    }
    return 0;
}
