#pragma once

// What the tests of Wav.dat share: byte strings, a window that records what the reader does, the
// check of an expected EInOutError, and a fixture with a fresh program folder.
#include "engine/MetronomeState.h"
#include "settings/SettingsFile.h"
#include "tests/support/TempProgramDir.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tambrix::test {

std::string Hex(std::initializer_list<int> bytes);

// The file's bytes, or "(no file)" when no regular file is there.
std::string Slurp(const std::string& path);

void Put(const std::string& path, const std::string& bytes);

// Printable form of a byte string for failure messages.
std::string Shown(const std::string& bytes);

// The window, as far as reading the settings reaches it: records what the reader does, in order.
class FakeView : public SettingsView {
public:
    explicit FakeView(const MetronomeState& state) : state_(state) {}

    std::string FirstListEntryText() override { return "Alapértelmezett"; }
    void SetSoundName(const std::string& text) override;
    void SetTempoText(const std::string& text) override;
    void RestoreSelectionByName(const std::string& name) override;

    std::vector<std::string> steps;
    std::optional<std::string> soundName, tempoText, restored;
    std::int32_t tempoWhenEdit2 = 0, tempoWhenRestored = 0;

private:
    const MetronomeState& state_;
};

// Runs `action`, which must throw EInOutError with `code` and the message `text`.
void ExpectInOutError(const std::function<void()>& action, int code, const std::string& text);

// Wav.dat as the first close of a fresh program writes it: "Alapértelmezett", 90.
extern const std::string kDefaultFile;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::string WavDat() const { return dir.Folder() + "/Wav.dat"; }

    // The names in `folder`, sorted.
    std::vector<std::string> FolderEntries(const std::string& folder) const;

    // A write that must fail with `code`/`text` and leave the folder and the previous Wav.dat
    // exactly as they were (no temporary file left behind either).
    void ExpectFailedWriteKeepsFolder(int code, const std::string& text, const std::string& folder);

    TempProgramDir dir;
    MetronomeState state;
    FakeView view{state};
};

} // namespace tambrix::test
