// Waits, scene control, portraits, pictures, the event map and the sound
// commands. Everything visible goes to the event scene with its decoded
// arguments; sounds go to the sound service on the event channels 6-9.
#include <algorithm>
#include <vector>

#include "events/script/CommandLength.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "sound/SoundService.h"

namespace {

// The first event channel that is not playing, or -1.
int FreeChannel(ScriptState& s) {
    // The result is an index from 0 to 3, not a channel number: the caller adds kFirstEventChannel
    // and uses the plain index for baseVolumes and channelSounds.
    for (int c = 0; c < 4; ++c)
        if (!IsSoundChannelPlaying(kFirstEventChannel + c)) return c;
    (void)s;
    return -1;
}

// A sound that ended by itself leaves its number in channelSounds; -1 marks the entry as holding
// none.
void ForgetStoppedChannels(ScriptState& s) {
    for (int c = 0; c < 4; ++c)
        if (!IsSoundChannelPlaying(kFirstEventChannel + c)) s.channelSounds[static_cast<std::size_t>(c)] = -1;
}

// Script sounds are shifted by 44 and wrap from 120 on: 10 gives 54, 75 gives 119, and 76 gives 18
// instead of 120. Command 33 uses this, while command 34 adds 44 without the wrap.
int EventSoundId(int32_t s) { return s + 44 >= 120 ? s - 58 : s + 44; }

}  // namespace

// FamilyTable asks this for each opcode, so a command added to RunSceneCommand must be listed here
// too or it never gets there.
bool IsSceneCommand(uint8_t op) {
    switch (op) {
        case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
        case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 54: case 75:
        case 77: case 78: case 79: case 80: case 94: case 95: case 96: case 97: case 104: case 105:
        case 106: case 108:
            return true;
        default:
            return false;
    }
}

// Most cases only decode bit fields into the argument list and leave the switch with break, to
// reach the one SceneCommand call at the end. Cases that return have done their work themselves or
// send nothing.
void RunSceneCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd) {
    ScriptEnv& env = p.env;
    ScriptState& s = env.state;
    IEventScene& scene = env.scene;
    const uint32_t w = LoadScriptWord(cmd.data());
    const uint8_t op = static_cast<uint8_t>(w);
    const uint32_t w1 = cmd.size() >= 8 ? LoadScriptWord(cmd.data() + 4) : 0;
    if (op == 29) {  // waits run in a dry run too
        scene.Wait(29, static_cast<int32_t>(w) >> 8);
        return;
    }
    // In a dry run nothing below happens: no scene call, no sound and no change to the flags.
    if (p.dryRun) return;
    // Officer codes are 11 bits wide, so one that starts at bit 8 ends at bit 18 and the next
    // field begins at bit 19.
    auto officer = [&](uint32_t code) { return ResolveOfficerCode(env, static_cast<int32_t>(code & 0x7FFu)); };
    std::vector<int32_t> a;
    switch (op) {
        // The abort bit is in the shared state, so the enclosing blocks stop as well, not just
        // this one.
        case 44: s.flags |= kScriptAbort | kScriptEndEvent; return;
        case 75: scene.Wait(75, 0); return;
        case 37: scene.SceneCommand(37, {}); return;
        case 54: a = {CommandBits(w, 8, 8)}; break;
        // The byte is signed: 255 reaches the scene as -1.
        case 39: a = {static_cast<int8_t>(CommandBits(w, 8, 15))}; break;
        case 40: a = {officer(w >> 8), CommandBits(w, 19, 22)}; break;
        case 41: a = {officer(w >> 8), CommandBits(w, 19, 22), CommandBits(w, 23, 26)}; break;
        case 42: a = {officer(w >> 8), CommandBits(w, 19, 19)}; break;
        case 43: case 97: a = {officer(w >> 8)}; break;
        // A last argument of 0 is raised to 1.
        case 96: a = {officer(w >> 8), CommandBits(w1, 0, 15), std::max(1, CommandBits(w1, 16, 31))}; break;
        case 45: a = {CommandBits(w, 8, 23), CommandBits(w1, 0, 15), CommandBits(w1, 16, 19), CommandBits(w1, 20, 23)}; break;
        case 46: a = {CommandBits(w, 8, 23)}; break;
        case 104: a = {CommandBits(w, 8, 23), ResolveItemCode(env, CommandBits(w1, 0, 9)), CommandBits(w1, 10, 13)}; break;
        case 30: case 36: case 94: case 95: a = {CommandBits(w, 8, 23)}; break;
        case 31: a = {-1}; break;
        case 105: a = {CommandBits(w, 8, 23), officer(w1)}; break;
        case 77: a = {ResolveCityCode(env, CommandBits(w, 8, 15)), ResolveForceCode(env, CommandBits(w, 16, 23))}; break;
        case 78: a = {ResolveCityCode(env, CommandBits(w, 8, 15))}; break;
        case 79: {
            const int32_t place = CommandBits(w, 8, 23);
            // Place 67 sends nothing to the scene; other places are passed on less 2, so 5 becomes
            // 3.
            if (place == 67) return;
            a = {place - 2, CommandBits(w, 24, 24)};
            break;
        }
        case 80: a = {CommandBits(w, 8, 23)}; break;
        case 32: {
            const int32_t t = CommandBits(w, 8, 13);
            // 63 stops the music, 62 leaves it as it is, and 0 to 61 are played.
            if (t == 63) StopBgm(2000);
            else if (t != 62) PlayBgm(t);
            return;
        }
        case 33:
        case 34: {
            const int c = FreeChannel(s);
            // With all four channels busy the sound is dropped, not queued.
            if (c < 0) return;
            const int32_t sound = CommandBits(w, 8, 16);
            const int channel = kFirstEventChannel + c;
            if (op == 33) {
                int32_t v = static_cast<int32_t>(w1 << 12) >> 12;  // signed 20 bits
                v = std::clamp(v, 0, 100);
                // The command's volume is a percentage of the channel's base volume: base 80 with
                // 50 gives 40. It is set before the sound starts on the channel.
                scene.SetChannelVolume(channel, s.baseVolumes[static_cast<std::size_t>(c)] * v / 100);
            }
            PlaySoundOnChannel(op == 33 ? EventSoundId(sound) : sound + 44, channel);
            // The script's own number is kept, not the shifted id, because command 35 compares
            // against the number in its command word.
            s.channelSounds[static_cast<std::size_t>(c)] = sound;
            return;
        }
        case 35: {
            const int32_t sound = CommandBits(w, 8, 16);
            for (int c = 0; c < 4; ++c) {
                // One pass both clears ended channels and stops each channel that still plays this
                // sound, so several copies end together.
                if (!IsSoundChannelPlaying(kFirstEventChannel + c)) s.channelSounds[static_cast<std::size_t>(c)] = -1;
                else if (s.channelSounds[static_cast<std::size_t>(c)] == sound) StopSoundChannel(kFirstEventChannel + c, 200);
            }
            return;
        }
        case 108: {
            // The null scene runs no frames, so the wait checks the channels once.
            ForgetStoppedChannels(s);
            scene.Wait(108, CommandBits(w, 8, 16));
            return;
        }
        case 106: {
            // Bits 8 to 27 form a signed 20-bit number with bit 27 as its sign, so a negative
            // setting becomes 0.
            const int32_t v = (w >> 27) & 1u ? 0 : static_cast<int32_t>(w << 4) >> 12;
            scene.StreamSetting(v);
            return;
        }
        default: return;
    }
    scene.SceneCommand(op, a);
}
