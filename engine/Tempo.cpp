/*
 * Turns tempo text into an integer with an error position and derives the beat period from it.
 * ParseTempo throws nothing for bad text; it reports a bad character or an overflow as a 1-based
 * position beside the value. The functions that take both state and text store value and position
 * unconditionally, then recompute the period only if the value passes their own test, so Tempo and
 * BeatPeriod can disagree after a rejected text.
 */
#include "engine/Tempo.h"

#include "platform/core/Errors.h"

#include <limits>

namespace tambrix {

namespace {

// A 1-based character position as the 32-bit error position; a text too long for it saturates.
std::int32_t PositionOf(std::size_t zeroBased) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return zeroBased >= kMax ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(zeroBased + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Keeps the digits read before the stop: "12a" yields value 12 and position 3.
ParsedTempo StoppedAt(std::uint32_t valueSoFar, std::size_t index) {
    return {static_cast<std::int32_t>(valueSoFar), PositionOf(index)};
}

} // namespace

ParsedTempo ParseTempo(std::string_view text) {
    const std::size_t length = text.size();
    if (length == 0)
        return {0, 1};

    std::size_t i = 0;
    // Only leading spaces are skipped; a trailing one stops the parse, so "90 " yields 90 with
    // position 3.
    while (i < length && text[i] == ' ')
        ++i;

    bool negative = false;
    bool hex = false;
    std::size_t lonePrefixExtra = 1; // past the end: length + 1, after a hex prefix length + 2
    if (i < length) {
        const char first = text[i];
        if (first == '-') {
            negative = true;
            ++i;
        } else if (first == '+') {
            ++i;
        } else if (first == '$' || first == 'x' || first == 'X') {
            hex = true;
            ++i;
        } else if (first == '0' && i + 1 < length && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            hex = true;
            i += 2;
        }
    }
    if (hex)
        lonePrefixExtra = 2;

    std::uint32_t value = 0;
    bool anyDigit = false;
    for (; i < length; ++i) {
        const char c = text[i];
        if (hex) {
            const int digit = HexDigit(c);
            // Tested before the multiplication so that the result fits 32 bits: leading zeros cost
            // nothing, a ninth significant digit stops the parse.
            if (digit < 0 || value > 0x0FFFFFFFu)
                return StoppedAt(value, i);
            value = value * 16u + static_cast<std::uint32_t>(digit);
        } else {
            // 214748364 may still take one digit, reaching at most 2147483649, which fits
            // unsigned; the signed range is checked after the loop.
            if (c < '0' || c > '9' || value > 214748364u)
                return StoppedAt(value, i);
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
        }
        anyDigit = true;
    }

    // The text ended.
    if (!anyDigit)
        return {0, PositionOf(length + lonePrefixExtra - 1)};
    // All 32 bits count as a pattern: "$FFFFFFFF" gives -1 without an error.
    if (hex)
        return {static_cast<std::int32_t>(value), 0};
    if (negative) {
        // Negating unsigned lets 2147483648 become the lowest 32-bit value without signed
        // overflow.
        const auto pattern = static_cast<std::int32_t>(0u - value);
        return {pattern, value <= 2147483648u ? 0 : PositionOf(length)};
    }
    return {static_cast<std::int32_t>(value), value <= 2147483647u ? 0 : PositionOf(length)};
}

std::string FormatTempo(std::int32_t value) {
    return std::to_string(value);
}

double PeriodFromTempo(std::int32_t tempo) {
    if (tempo == 0)
        throw EZeroDivide();
    // Formed with a 64-bit mantissa, then stored as a double: 60 / 90 is 0.66666666666666663.
    const long double period = 60.0L / static_cast<long double>(tempo);
    return static_cast<double>(period);
}

void InitialTempo(MetronomeState& state) {
    state.Tempo = 90;
    state.BeatPeriod = PeriodFromTempo(state.Tempo);
}

void TempoFromSettings(MetronomeState& state, std::string_view text) {
    const ParsedTempo parsed = ParseTempo(text);
    state.Tempo = parsed.value;
    state.TempoError = parsed.errorPosition;
    if (parsed.errorPosition == 0 && parsed.value != 0)
        state.BeatPeriod = PeriodFromTempo(parsed.value);
}

// "12a" sets Tempo 12, TempoError 3 and a period of 5 seconds; zero or a negative value keeps the
// previous period.
void TempoAtStart(MetronomeState& state, std::string_view text) {
    const ParsedTempo parsed = ParseTempo(text);
    state.Tempo = parsed.value;
    state.TempoError = parsed.errorPosition;
    if (parsed.value > 0)
        state.BeatPeriod = PeriodFromTempo(parsed.value);
}

} // namespace tambrix
