/*
 * Supplies the helpers and the fixture with which tests run the settings code against real files
 * in a temporary folder. SetUp points the state's ProgramDir at that folder and sets the initial
 * tempo, while the helpers write, read and list files without changing their bytes. FakeView logs
 * the steps of a read and, at two of them, the tempo the state holds, which shows whether the
 * state was updated before or after that step.
 */
#include "tests/support/SettingsFixture.h"

#include "engine/Tempo.h"
#include "platform/core/Errors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tambrix::test {

namespace fs = std::filesystem;

std::string Hex(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string Slurp(const std::string& path) {
    // The error_code overload makes a missing path give the placeholder text instead of an
    // exception.
    std::error_code notThere;
    if (!fs::is_regular_file(path, notThere))
        return "(no file)";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A fatal assertion leaves only this function, so the calling test goes on after a failed
    // write.
    ASSERT_TRUE(out.good()) << path;
}

std::string Shown(const std::string& bytes) {
    std::ostringstream out;
    // Unsigned, so that byte 0xE9 prints as \xe9; a negative char would widen to ffffffe9. Digits
    // aren't padded: 0x0D prints as \xd.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F)
            out << c;
        else
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    return out.str();
}

void FakeView::SetSoundName(const std::string& text) {
    steps.push_back("soundNameField");
    soundName = text;
}

void FakeView::SetTempoText(const std::string& text) {
    steps.push_back("tempoField");
    tempoText = text;
    tempoWhenEdit2 = state_.Tempo;
}

void FakeView::RestoreSelectionByName(const std::string& name) {
    steps.push_back("Restore");
    restored = name;
    tempoWhenRestored = state_.Tempo;
}

void ExpectInOutError(const std::function<void()>& action, int code, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no EInOutError, expected code " << code;
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), code);
        EXPECT_STREQ(e.what(), text.c_str());
    }
}

const std::string kDefaultFile =
    Hex({0x41, 0x6C, 0x61, 0x70, 0xE9, 0x72, 0x74, 0x65, 0x6C, 0x6D, 0x65,
         0x7A, 0x65, 0x74, 0x74, 0x0D, 0x0A, 0x39, 0x30, 0x0D, 0x0A});

void SettingsFileTest::SetUp() {
    state.ProgramDir = dir.Folder() + "/";
    InitialTempo(state);
}

std::vector<std::string> SettingsFileTest::FolderEntries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

void SettingsFileTest::ExpectFailedWriteKeepsFolder(int code, const std::string& text,
                                                    const std::string& folder) {
    // Taken before the attempt: the listing catches a leftover file, the bytes a changed Wav.dat.
    // With no Wav.dat, both reads give the same placeholder and match.
    const auto before = FolderEntries(folder);
    const std::string previous = Slurp(folder + "/Wav.dat");
    ExpectInOutError([&] { WriteSettingsFile("PC hangszóró", state); }, code, text);
    EXPECT_EQ(FolderEntries(folder), before);
    EXPECT_EQ(Slurp(folder + "/Wav.dat"), previous);
}

} // namespace tambrix::test
