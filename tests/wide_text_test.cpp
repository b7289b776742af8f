// Names at the Win32 edge: UTF-8 inside, UTF-16 for the system, a name that is no valid UTF-16
// kept as it is, and the form of a path the file calls are given.
#include "platform/core/windows/WideText.h"

#include <gtest/gtest.h>
#include <string>

namespace tambrix {
namespace {

TEST(WideText, TextGoesBothWaysUnchanged) {
    const struct {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"wood block.wav", L"wood block.wav"},
        {"ütés.wav", L"\u00FCt\u00E9s.wav"},
        {"鼓.wav", L"\u9F13.wav"},
        {"\xF0\x9F\xA5\x81.wav", L"\xD83E\xDD41.wav"}, // a pair of surrogates: one character
        {"\xED\xA0\xBD.wav", L"\xD83D.wav"},           // a lone high surrogate keeps its value
        {"x\xED\xB2\x80", L"x\xDC80"},                 // a lone low surrogate
        {"\xED\xB2\x80\xED\xA0\xBD", L"\xDC80\xD83D"}, // low before high: two lone ones
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    }
}

TEST(WideText, BytesThatStartNoCharacterBecomeTheReplacement) {
    EXPECT_EQ(WideFromUtf8("caf\xE9.wav"), L"caf\uFFFD.wav");
    EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD"); // an overlong '/' is no separator
    EXPECT_EQ(WideFromUtf8("\xE2\x82"), L"\uFFFD\uFFFD");
    EXPECT_EQ(WideFromUtf8("\xF4\x90\x80\x80"), L"\uFFFD\uFFFD\uFFFD\uFFFD"); // beyond Unicode
}

TEST(WideText, FullPathsTakeTheLongFormWithBackslashes) {
    const struct {
        const char* path;
        const wchar_t* win32;
    } cases[] = {
        {"C:/Tambrix/Hangok/a.wav", L"\\\\?\\C:\\Tambrix\\Hangok\\a.wav"},
        {"C:\\Tambrix/Wav.dat", L"\\\\?\\C:\\Tambrix\\Wav.dat"},
        {"C://Tambrix//Wav.dat", L"\\\\?\\C:\\Tambrix\\Wav.dat"}, // the long form is not tidied
        {"//server/share/Wav.dat", L"\\\\?\\UNC\\server\\share\\Wav.dat"},
        {"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
        {"relative/Wav.dat", L"relative\\Wav.dat"},
        {"NUL", L"NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Win32Path(c.path), c.win32);
    }
}

} // namespace
} // namespace tambrix
