// The controls' rules that both platforms share, without a window: a spinner's steps, the list's
// type-ahead, the focus order, the title and the error text.
#include "platform/controls/Application.h"
#include "platform/controls/FocusOrder.h"
#include "platform/controls/SpinnerSteps.h"
#include "platform/controls/TypeAhead.h"
#include "platform/controls/Utf16Text.h"

#include <array>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tambrix {
namespace {

// Exercises the control rules as plain objects and functions, with no widget and no real waiting.
// The spinner and type-ahead tests drive one object through a series of calls, because each result
// depends on the position or prefix left by the call before. Whatever would come from a platform
// is passed in by the test: the time of each key, the "begins with" comparison, the test for which
// entries accept the focus, and the lowercasing of text.
TEST(SpinnerSteps, AStepStartsFromTheFieldsNumberAndStaysWithinTheRange) {
    struct Case {
        const char* field; // null: no field bound
        // Only the sign of the step is given here; its size comes from SetIncrement, so +1 moves
        // the value by 10.
        int direction;
        int expected;
    };
    const Case cases[] = {
        {"120", +1, 130},           {"120", -1, 110},
        {" +57 ", +1, 67},          {"-5", +1, 30}, // below the range: clamped up
        {"995", +1, 1000},          {"25", -1, 30}, // a step past a bound stops at it
        {"999999999999", +1, 1000}, {"-999999999999", -1, 30},
        {"1000000000000", +1, 110}, // thirteen digits are no number: from the position
        {"12a", +1, 110},           {"", -1, 90},
        {"1 2", +1, 110},           {"+", +1, 110},
        {nullptr, +1, 110},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the fallback position at 100. A field that holds no
        // number therefore gives 110 upwards and 90 downwards, whatever the previous case did.
        SpinnerSteps steps;
        steps.SetRange(30, 1000);
        steps.SetIncrement(10);
        steps.SetPosition(100);
        // A missing field and an empty one are different inputs, so null becomes nullopt while ""
        // stays an empty string. Both end up stepping from the position.
        const auto field = c.field ? std::optional<std::string_view>(c.field) : std::nullopt;
        // The step is added before clamping: "-5" becomes 5 and is then raised to 30. Clamping
        // first would give 40.
        EXPECT_EQ(steps.Step(c.direction, field), c.expected) << (c.field ? c.field : "(none)");
        EXPECT_EQ(steps.Position(), c.expected);
    }
}

TEST(SpinnerSteps, ThePositionIsKeptWithinTheRangeEvenWhenItIsGivenTheWrongWayRound) {
    SpinnerSteps steps;
    steps.SetPosition(500);
    EXPECT_EQ(steps.Position(), 100); // the default range is 0..100
    // The bounds are accepted in either order. 100 lies between 30 and 1000, so it stays, and 5000
    // is later cut to the larger bound although that was given first.
    steps.SetRange(1000, 30);
    EXPECT_EQ(steps.Position(), 100);
    steps.SetPosition(5000);
    EXPECT_EQ(steps.Position(), 1000);
    // Narrowing the range moves the position at once, here from 1000 to 40, without another
    // SetPosition.
    steps.SetRange(30, 40);
    EXPECT_EQ(steps.Position(), 40);
    steps.SetIncrement(1);
    // The field's 35 wins over the stored position of 40, so one step down gives 34 and not 39.
    EXPECT_EQ(steps.Step(-1, "35"), 34);
}

// A list of entries whose "begins with" ignores ASCII letter case, as the platforms' does.
struct Entries {
    std::vector<std::u16string> texts;
    TypeAhead::StartsWith StartsWith() const {
        // The returned function keeps a pointer to this object, so the Entries must outlive every
        // use of it. The row is not checked; callers must stay below the count they were given.
        return [this](int row, std::u16string_view prefix) {
            const std::u16string& entry = texts[static_cast<std::size_t>(row)];
            if (entry.size() < prefix.size())
                return false;
            for (std::size_t i = 0; i < prefix.size(); ++i) {
                if (std::tolower(entry[i]) != std::tolower(prefix[i]))
                    return false;
            }
            return true;
        };
    }
    int Count() const { return static_cast<int>(texts.size()); }
};

TEST(TypeAhead, KeysWithinThePauseBuildAPrefixAndThePauseStartsANewOne) {
    const Entries list{{u"Cowbell", u"Clave", u"Click", u"clap", u"Woodblock"}};
    TypeAhead typeAhead;
    // Time is an ordinary value that the test moves forward itself, which allows checks to the
    // exact millisecond without sleeping.
    auto at = TypeAhead::Clock::time_point{} + std::chrono::seconds(10);
    const auto pause = std::chrono::milliseconds(TypeAhead::kPauseMs);
    // Captures `at` by reference, so each call sees the time as last advanced.
    const auto type = [&](std::u16string_view text) {
        return typeAhead.Type(text, at, list.Count(), list.StartsWith());
    };

    EXPECT_EQ(type(u"c"), 0);
    // One millisecond short of the pause still extends the prefix. The pause runs from the latest
    // key, not the first: the "i" below comes more than a full pause after the "c" and is still
    // added.
    at += pause - std::chrono::milliseconds(1);
    EXPECT_EQ(type(u"L"), 1); // "cL": the first match, letter case ignored
    at += std::chrono::milliseconds(100);
    EXPECT_EQ(type(u"i"), 2);
    at += std::chrono::milliseconds(100);
    EXPECT_EQ(type(u"x"), std::nullopt); // "clix" matches nothing: no selection
    // The prefix keeps the letters as typed, and keeps the "x" even though it matched nothing.
    EXPECT_EQ(typeAhead.Prefix(), u"cLix");
    at += pause; // a full pause: a new prefix
    EXPECT_EQ(type(u"w"), 4);
    EXPECT_EQ(typeAhead.Prefix(), u"w");
}

TEST(TypeAhead, BackspaceShortensThePrefixAndAnEmptiedPrefixSelectsTheFirstEntry) {
    const Entries list{{u"Clave", u"Click", u"Woodblock"}};
    TypeAhead typeAhead;
    auto at = TypeAhead::Clock::time_point{} + std::chrono::seconds(10);
    const auto type = [&](std::u16string_view text) {
        at += std::chrono::milliseconds(50);
        return typeAhead.Type(text, at, list.Count(), list.StartsWith());
    };
    // One call may bring several characters; both are added before the search.
    EXPECT_EQ(type(u"wo"), 2);
    EXPECT_EQ(type(u""), 2); // Backspace: "w"
    EXPECT_EQ(typeAhead.Prefix(), u"w");
    EXPECT_EQ(type(u""), 0); // emptied: the first entry
    EXPECT_EQ(type(u""), 0); // nothing left to take away
    EXPECT_EQ(typeAhead.Prefix(), u"");

    TypeAhead inEmptyList;
    // The count of 0 decides, not the entries behind the comparison: "Clave" would match "c", yet
    // nothing is selected. An emptied prefix has no first entry to fall back on either.
    EXPECT_EQ(inEmptyList.Type(u"", at, 0, list.StartsWith()), std::nullopt);
    EXPECT_EQ(inEmptyList.Type(u"c", at, 0, list.StartsWith()), std::nullopt);
}

TEST(FocusOrder, TheNextAcceptedEntryGoingRoundAtTheEnds) {
    // Only the addresses matter. The array supplies four distinct ones to stand for controls.
    std::array<int, 4> controls{};
    std::vector<int*> order{&controls[0], &controls[1], &controls[2], &controls[3]};
    const int outside = 0;
    const auto all = [](const int*) { return true; };
    const auto notSecond = [&](const int* entry) { return entry != &controls[1]; };
    const auto none = [](const int*) { return false; };

    EXPECT_EQ(NextInFocusOrder(order, &controls[0], true, all), &controls[1]);
    EXPECT_EQ(NextInFocusOrder(order, &controls[3], true, all), &controls[0]);
    EXPECT_EQ(NextInFocusOrder(order, &controls[0], false, all), &controls[3]);
    EXPECT_EQ(NextInFocusOrder(order, &controls[0], true, notSecond), &controls[2]);
    EXPECT_EQ(NextInFocusOrder(order, &controls[2], false, notSecond), &controls[0]);
    // A control that is not in the order has no neighbours, so the search enters at the first
    // entry going forward and at the last going backward.
    EXPECT_EQ(NextInFocusOrder(order, &outside, true, all), &controls[0]);
    EXPECT_EQ(NextInFocusOrder(order, &outside, false, all), &controls[3]);
    // The only accepted entry is the one with the focus: it stays.
    const auto onlyThird = [&](const int* entry) { return entry == &controls[2]; };
    EXPECT_EQ(NextInFocusOrder(order, &controls[2], true, onlyThird), &controls[2]);
    // When nothing is accepted the result is null, even though the current entry is in the order.
    EXPECT_EQ(NextInFocusOrder(order, &controls[2], true, none), nullptr);
    EXPECT_EQ(NextInFocusOrder(std::vector<int*>{}, &outside, true, all), nullptr);
}

TEST(ProgramTitle, TheFileNameCutAtItsFirstDotWithItsFirstCharacterKept) {
    // Lowers ASCII letters only, which is enough for these names. The title code takes the
    // lowercasing as an argument, so this test does not depend on a platform's own.
    const auto lower = [](std::u16string text) {
        for (char16_t& unit : text) {
            if (unit >= u'A' && unit <= u'Z')
                unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
        return text;
    };
    // For "TAMBRIX.EXE" the cut leaves "TAMBRIX", the "T" is kept and only "AMBRIX" is lowered. A
    // dot in first place leaves an empty title.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"TAMBRIX.EXE", u"Tambrix"},
        {u"tamb.rix.exe", u"tamb"},
        {u"noext", u"noext"},
        {u".hidden", u""},
        {u"", u""},
        {u"X", u"X"},
        // A surrogate pair is one character: the letter after it is lowered.
        {u"\U0001D400AB.exe", u"\U0001D400ab"},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(TitleFromFileName(name, lower), title);
    // Sizes are in UTF-16 code units: a full surrogate pair counts 2, a lone half 1 and empty text
    // 0.
    EXPECT_EQ(FirstCharacterSize(std::u16string_view(u"\U0001D400")), 2U);
    EXPECT_EQ(FirstCharacterSize(std::u16string_view(u"\xD800")), 1U); // a lone half
    EXPECT_EQ(FirstCharacterSize(std::u16string_view(u"")), 0U);
}

TEST(ErrorReport, AFullStopIsAddedWhenTheLastCharacterComesAfterIt) {
    // The rule compares character codes and does not look for punctuation. Comma (0x2C) and hyphen
    // (0x2D) come before the full stop (0x2E) and get none, while slash (0x2F), digits and letters
    // come after it and do. The accented ending must count as after it too, and empty text stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"File access denied", "File access denied."},
        {"Invalid floating point operation", "Invalid floating point operation."},
        {"Already ends.", "Already ends."},
        {"List index out of bounds (5)", "List index out of bounds (5)"}, // ')' < '.'
        {"Ends in a comma,", "Ends in a comma,"},
        {"Ends in a hyphen-", "Ends in a hyphen-"},
        {"Ends in a slash/", "Ends in a slash/."},
        {"I/O error 112", "I/O error 112."},
        {"Hangszóró", "Hangszóró."},
        {"", ""},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(Application::ErrorText(message), text) << message;
}

} // namespace
} // namespace tambrix
