/*
 * Pins down how a tempo text becomes a number, an error position and a beat period. The first
 * tests take parsing, formatting and the period's division one by one. The later ones run whole
 * texts through the two rules that write to MetronomeState, TempoFromSettings and TempoAtStart,
 * which differ in when they let the period change. Each table row is a test of its own with a
 * fresh state, so rows do not depend on their order.
 */
#include "engine/MetronomeState.h"
#include "engine/Tempo.h"
#include "platform/core/Errors.h"

#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tambrix {
namespace {

// An errorPosition of 0 means the whole text was read as a number; otherwise the position counts
// from 1, and value holds what the parser still returns.
struct ParseCase {
    std::string text;
    std::int32_t value;
    std::int32_t errorPosition;
};

// GoogleTest finds this by argument type when it prints a row; the text is left out, so the
// expectations add it themselves.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << "value " << c.value << " error " << c.errorPosition;
}

class ParseTempoTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTempoTable, GivesValueAndErrorPosition) {
    const auto& c = GetParam();
    const ParsedTempo parsed = ParseTempo(c.text);
    EXPECT_EQ(parsed.value, c.value) << "text '" << c.text << "'";
    EXPECT_EQ(parsed.errorPosition, c.errorPosition) << "text '" << c.text << "'";
}

// Two overflow rows traced: "4294967296" has reached 429496729 after nine digits, which is past
// 214748364, so the tenth digit stops it at position 10. "2147483648" is still read to its end,
// wraps to INT_MIN and fails at length + 1 = 11. In "$100000000" eight hexadecimal digits fill the
// value, and the ninth, at position 10, is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTempoTable,
    ::testing::Values(
        // Plain numbers, blanks and signs.
        ParseCase{"120", 120, 0}, ParseCase{" 120", 120, 0}, ParseCase{"   7", 7, 0},
        ParseCase{"+120", 120, 0}, ParseCase{"-60", -60, 0}, ParseCase{"-0", 0, 0},
        ParseCase{"0120", 120, 0},
        // Stops: the value so far without its sign, the 1-based position of the stop.
        ParseCase{"120 ", 120, 4}, ParseCase{"120abc", 120, 4}, ParseCase{"12x", 12, 3},
        ParseCase{"-12x", 12, 4}, ParseCase{"12.5", 12, 3}, ParseCase{"1 2", 1, 2},
        ParseCase{"abc", 0, 1}, ParseCase{"\t120", 0, 1}, ParseCase{"--5", 0, 2},
        ParseCase{"+-5", 0, 2}, ParseCase{"- 5", 0, 2}, ParseCase{"00x", 0, 3},
        // The text ends too early: length + 1.
        ParseCase{"", 0, 1}, ParseCase{"   ", 0, 4}, ParseCase{"-", 0, 2}, ParseCase{"+", 0, 2},
        ParseCase{"  -", 0, 4},
        // Hexadecimal prefixes; a lone prefix gives length + 2; no sign goes with them.
        ParseCase{"$78", 120, 0}, ParseCase{"x78", 120, 0}, ParseCase{"X78", 120, 0},
        ParseCase{"0x78", 120, 0}, ParseCase{"0X78", 120, 0}, ParseCase{" $7fFfFfFf", INT_MAX, 0},
        ParseCase{"$FFFFFFFF", -1, 0}, ParseCase{"$80000000", INT_MIN, 0}, ParseCase{"$", 0, 3},
        ParseCase{"x", 0, 3}, ParseCase{"0x", 0, 4}, ParseCase{"  $", 0, 5}, ParseCase{"$1g", 1, 3},
        ParseCase{"$g", 0, 2}, ParseCase{"-$10", 0, 2}, ParseCase{"$100000000", 0x10000000, 10},
        // Decimal range: accepted to the 32-bit limits, beyond them failing at the end of the
        // text with the 32-bit pattern; a value past 214748364 stops at the next digit.
        ParseCase{"2147483647", INT_MAX, 0}, ParseCase{"-2147483648", INT_MIN, 0},
        ParseCase{"2147483648", INT_MIN, 11}, ParseCase{"-2147483649", INT_MAX, 12},
        ParseCase{"2147483649", INT_MIN + 1, 11}, ParseCase{"4294967296", 429496729, 10},
        ParseCase{"21474836470", INT_MAX, 11}, ParseCase{"-21474836480", INT_MIN, 12}));

TEST(FormatTempo, DecimalTextOfEverySigned32BitValue) {
    EXPECT_EQ(FormatTempo(0), "0");
    EXPECT_EQ(FormatTempo(-5), "-5");
    EXPECT_EQ(FormatTempo(120), "120");
    EXPECT_EQ(FormatTempo(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in 32 bits, so formatting by negating first would
    // overflow.
    EXPECT_EQ(FormatTempo(INT_MIN), "-2147483648");
}

// The period is 60 / tempo in seconds, compared exactly and not within a tolerance. A negative
// tempo gives a negative period, and zero throws, so callers must keep zero away from the
// division.
TEST(PeriodFromTempo, ExtendedQuotientStoredAsDouble) {
    EXPECT_EQ(PeriodFromTempo(90), 0.66666666666666663);
    EXPECT_EQ(PeriodFromTempo(120), 0.5);
    EXPECT_EQ(PeriodFromTempo(400), 0.15);
    EXPECT_EQ(PeriodFromTempo(-60), -1.0);
    EXPECT_EQ(PeriodFromTempo(1), 60.0);
    EXPECT_THROW(PeriodFromTempo(0), EZeroDivide);
}

TEST(TempoRules, StartValueIs90AndLeavesTheErrorPosition) {
    MetronomeState state;
    // A marker that InitialTempo must leave standing; a reset to 0 would show.
    state.TempoError = 7;
    InitialTempo(state);
    EXPECT_EQ(state.Tempo, 90);
    EXPECT_EQ(state.BeatPeriod, 60.0 / 90.0);
    EXPECT_EQ(state.TempoError, 7);
}

// Both rules share this row type, with different periods for the same text: "120 " keeps the old
// period under the settings rule but gives 0.5 under the start rule.
struct RuleCase {
    std::string text;
    std::int32_t tempo;
    std::int32_t error;
    double period;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << "tempo " << c.tempo << " error " << c.error;
}

// The period InitialTempo leaves behind; a row that expects it says the text did not touch the
// period.
constexpr double kStartPeriod = 60.0 / 90.0;

class SettingsRule : public ::testing::TestWithParam<RuleCase> {};

// Only a clean, non-zero number changes the period; the tempo takes every value.
TEST_P(SettingsRule, SetsTempoAlwaysAndPeriodOnlyForACleanNonZeroNumber) {
    const auto& c = GetParam();
    MetronomeState state;
    // Sets the known period first, so that a row can tell a kept period from a changed one.
    InitialTempo(state);
    TempoFromSettings(state, c.text);
    EXPECT_EQ(state.Tempo, c.tempo);
    EXPECT_EQ(state.TempoError, c.error);
    EXPECT_EQ(state.BeatPeriod, c.period);
}

// "0" parses without error yet keeps the period, as it cannot divide 60; "-60" is accepted and
// gives 60 / -60 = -1.0.
INSTANTIATE_TEST_SUITE_P(
    SecondLines, SettingsRule,
    ::testing::Values(RuleCase{"120", 120, 0, 0.5}, RuleCase{"120abc", 120, 4, kStartPeriod},
                      RuleCase{"120 ", 120, 4, kStartPeriod}, RuleCase{"0", 0, 0, kStartPeriod},
                      RuleCase{"", 0, 1, kStartPeriod}, RuleCase{"-60", -60, 0, -1.0},
                      RuleCase{"$78", 120, 0, 0.5}));

class StartRule : public ::testing::TestWithParam<RuleCase> {};

// A positive value sets the period whatever the error position; 0 or less keeps the previous one.
TEST_P(StartRule, SetsPeriodForEveryPositiveValue) {
    const auto& c = GetParam();
    MetronomeState state;
    // No row's text computes to 0.75, so finding it afterwards proves that the period was kept.
    state.BeatPeriod = 0.75;
    state.Tempo = 80;
    TempoAtStart(state, c.text);
    EXPECT_EQ(state.Tempo, c.tempo);
    EXPECT_EQ(state.TempoError, c.error);
    EXPECT_EQ(state.BeatPeriod, c.period);
}

// "-12x" loses its sign when the parse stops, so 12 counts as positive and gives 60 / 12 = 5.0,
// while the fully read "-60" stays negative and keeps 0.75. "2147483648" wraps to INT_MIN and so
// keeps it too.
INSTANTIATE_TEST_SUITE_P(
    FieldTexts, StartRule,
    ::testing::Values(RuleCase{"120", 120, 0, 0.5}, RuleCase{" 120", 120, 0, 0.5},
                      RuleCase{"120 ", 120, 4, 0.5}, RuleCase{"12x", 12, 3, 5.0},
                      RuleCase{"-12x", 12, 4, 5.0}, RuleCase{"$78", 120, 0, 0.5},
                      RuleCase{"x78", 120, 0, 0.5}, RuleCase{"0X78", 120, 0, 0.5},
                      RuleCase{"0120", 120, 0, 0.5}, RuleCase{"", 0, 1, 0.75},
                      RuleCase{"abc", 0, 1, 0.75}, RuleCase{"-60", -60, 0, 0.75},
                      RuleCase{"2147483648", INT_MIN, 11, 0.75}));

} // namespace
} // namespace tambrix
