// What the event system shows and asks, as one interface: lines, questions and
// choices, portraits, pictures and the event map, waits, the scene host and
// layers, screen effects and the result window. The program's presentation
// plugs in behind IEventScene; the null scene forwards lines and questions to
// the message service and ignores the rest (never busy, never waiting), and
// the recording scene keeps every call for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The first of the four sound channels that event scripts play on.
inline constexpr int kFirstEventChannel = 6;

class IEventScene {
public:
    virtual ~IEventScene() = default;

    // --- trigger walk and scene host ---
    virtual void BeginScene() {}
    virtual void EndScene(bool releaseSprites) { (void)releaseSprites; }
    virtual void CreateLayers() {}
    virtual void DestroyLayers() {}
    // Mode 0 before the result window, 1 after an event, 2 after the walk.
    virtual void CloseLayers(int mode) { (void)mode; }
    virtual bool IsBusy() { return false; }
    virtual void OpenHost() {}
    virtual void CloseHost() {}
    // Screen effect 3 (event fade) or 2 (the new game's fade): start and stop.
    virtual void StartScreenEffect(int effect, int durationMs, int level) { (void)effect, (void)durationMs, (void)level; }
    virtual void StopScreenEffect(int effect, int fadeBackMs) { (void)effect, (void)fadeBackMs; }
    virtual void ShowResults(std::string_view title, std::span<const std::string> lines) { (void)title, (void)lines; }
    // Before every event of a walk: the message window's skip state starts off again.
    virtual void BeginEvent() {}
    // Around the asking shapes of a choice and the list pick: fast-forward cannot pass
    // them and the skip view stays hidden meanwhile.
    virtual void BeginModalQuestion() {}
    virtual void EndModalQuestion() {}

    // --- texts: op 17 spoken line, 18 narration, 19 notice, 103 named line ---
    // Mode 0 waits for a click, 1 does not.
    virtual void ShowLine(int op, int mode, int speaker, int listener, std::string_view name, std::string_view text) = 0;
    // A yes/no line: 1 yes, 0 no.
    virtual int AskLine(int op, int speaker, std::string_view text) = 0;
    // A choice of n >= 2 texts (the first is the question): the chosen entry,
    // 0-based among the answers.
    virtual int AskChoice(std::span<const std::string> texts) = 0;
    // A single text shown and waited for (a choice of one).
    virtual void ShowChoiceText(std::string_view text) = 0;

    // --- waits: command 29 (n as given), 75 wait for the scene, 108 wait for a sound ---
    virtual void Wait(int op, int value) { (void)op, (void)value; }
    // --- portraits, pictures, map, skip view, message window (decoded arguments) ---
    virtual void SceneCommand(int op, std::span<const int32_t> args) { (void)op, (void)args; }
    // --- sound channel volumes (event channels 6-9) and the stream setting ---
    virtual int GetChannelVolume(int channel) { (void)channel; return 100; }
    virtual void SetChannelVolume(int channel, int volume) { (void)channel, (void)volume; }
    virtual void StreamSetting(int value) { (void)value; }
};

// Lines and questions go to the message service; everything else is ignored.
class CNullEventScene final : public IEventScene {
public:
    void ShowLine(int op, int mode, int speaker, int listener, std::string_view name, std::string_view text) override;
    int AskLine(int op, int speaker, std::string_view text) override;
    int AskChoice(std::span<const std::string> texts) override;
    void ShowChoiceText(std::string_view text) override;
};

// Records every call with its decoded arguments; answers come from a queue.
class CRecordingEventScene final : public IEventScene {
public:
    struct Call {
        std::string name;
        int op = 0;
        std::vector<int32_t> args;
        std::string text;
    };
    std::vector<Call> calls;
    std::deque<int> answers;  // questions and choices take these, then 0
    std::vector<int> volumes = std::vector<int>(10, 100);

    std::vector<std::string> Texts() const;
    int Count(std::string_view name) const;

    void BeginScene() override { Log("BeginScene"); }
    void EndScene(bool release) override { Log("EndScene", 0, {release ? 1 : 0}); }
    void CreateLayers() override { Log("CreateLayers"); }
    void DestroyLayers() override { Log("DestroyLayers"); }
    void CloseLayers(int mode) override { Log("CloseLayers", 0, {mode}); }
    void OpenHost() override { Log("OpenHost"); }
    void CloseHost() override { Log("CloseHost"); }
    void StartScreenEffect(int effect, int ms, int level) override { Log("StartScreenEffect", 0, {effect, ms, level}); }
    void StopScreenEffect(int effect, int ms) override { Log("StopScreenEffect", 0, {effect, ms}); }
    void BeginEvent() override { Log("BeginEvent"); }
    void BeginModalQuestion() override { Log("BeginModalQuestion"); }
    void EndModalQuestion() override { Log("EndModalQuestion"); }
    void ShowResults(std::string_view title, std::span<const std::string> lines) override;
    void ShowLine(int op, int mode, int speaker, int listener, std::string_view name, std::string_view text) override;
    int AskLine(int op, int speaker, std::string_view text) override;
    int AskChoice(std::span<const std::string> texts) override;
    void ShowChoiceText(std::string_view text) override { Log("ShowChoiceText", 20, {}, std::string(text)); }
    void Wait(int op, int value) override { Log("Wait", op, {value}); }
    void SceneCommand(int op, std::span<const int32_t> args) override {
        Log("SceneCommand", op, std::vector<int32_t>(args.begin(), args.end()));
    }
    int GetChannelVolume(int channel) override { return volumes[static_cast<std::size_t>(channel) % 10]; }
    void SetChannelVolume(int channel, int volume) override {
        volumes[static_cast<std::size_t>(channel) % 10] = volume;
        Log("SetChannelVolume", 0, {channel, volume});
    }
    void StreamSetting(int value) override { Log("StreamSetting", 106, {value}); }

private:
    int Answer();
    void Log(std::string name, int op = 0, std::vector<int32_t> args = {}, std::string text = {}) {
        calls.push_back({std::move(name), op, std::move(args), std::move(text)});
    }
};
