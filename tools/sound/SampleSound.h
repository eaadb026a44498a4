// The sample data's sound: the seven wave banks with every entry the sound
// table names, voice stream sets for a set of lines, and the music files the
// tune table names (plain ".qsw" streams with loop points and the four
// sectioned ".atslw" tunes). Generated from fixed seeds: the same every run.
#pragma once

#include <string>
#include <vector>

namespace soundtools {

// The voice ids the sample data carries.
std::vector<int> SampleVoiceIds();
// Writes everything under `outDir` (native folder; game paths become subfolders).
// False with a message when a file cannot be written.
bool WriteSampleSound(const std::string& outDir, std::string* error);

}  // namespace soundtools
