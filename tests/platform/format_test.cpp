/*
 * Pins down the exact text the formatter produces: .NET-style placeholders with an index, an
 * optional width and an optional format, plus the default text of floats and doubles. Table tests
 * pass their patterns to Check, which compares the output and then fails on anything logged, while
 * malformed patterns must log one error and keep their text. Rounding gets the closest look, with
 * exact ties going away from zero. Hand-picked values are backed by seeded random values checked
 * against from_chars and snprintf, and by a sweep of eighths checked against integer arithmetic.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

// The pattern and the expected text are views, so they must point at storage that outlives the
// table, such as string literals. The arguments are owned by the vector.
struct Case {
    std::string_view pattern;
    std::vector<FormatArg> args;
    std::string_view expected;
};

// Every well-formed pattern must expand as expected and log nothing.
class FormatTable : public ::testing::Test {
protected:
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("pattern: ") + std::string(c.pattern));
            EXPECT_EQ(FormatArgs(c.pattern, c.args), c.expected);
        }
        // The log is read after the whole table has run, so a stray line is reported against the
        // test and not against one pattern; the line's own text has to lead back to it.
        for (const auto& line : log_.lines) ADD_FAILURE() << "unexpected log line: " << line.text;
    }

    LogCapture log_;
};

TEST_F(FormatTable, GameTexts) {
    Check({
        {"${0:F2}", {10}, "$10.00"},
        {"{0}/5⭐", {4}, "4/5⭐"},
        {"Points: {0}", {1250}, "Points: 1250"},
        {"Points: {0}", {-40LL}, "Points: -40"},
        {"{0:D2}:{1:D2}", {1, 5}, "01:05"},
        {"{0:D2}:{1:D2}", {12, 345}, "12:345"},
        {"{1:F1}s", {std::string("lap"), 12.34}, "12.3s"},
        {"{1:F1}s", {0, 2.25f}, "2.3s"},
        {"Accuracy {0:P0}", {0.5}, "Accuracy 50 %"},
        {"{0:P2}", {0.5}, "50.00 %"},
        {"{0:P0}", {0.125}, "13 %"},
        {"{0:P2}", {0.125}, "12.50 %"},
        {"{0:P}", {0.5f}, "50.00 %"},
        {"{0:P2}", {1}, "100.00 %"},
        {"{0:P1}", {-0.25}, "-25.0 %"},
        {"{0:P1}", {0.0005}, "0.1 %"},
        {"Hello {0}!", {std::string("Courier")}, "Hello Courier!"},
        {"{0} and {0} again", {3}, "3 and 3 again"},
        {"{1}{0}", {std::string("a"), std::string("b")}, "ba"},
        {"{{0}} is {0}", {7}, "{0} is 7"},
        {"}}{{", {}, "}{"},
        {"no placeholders", {}, "no placeholders"},
        {"", {}, ""},
        {"{0:}", {1.5}, "1.5"},
        // Strings ignore numeric formats, as .NET does.
        {"{0:F2}", {std::string("n/a")}, "n/a"},
    });
}

TEST_F(FormatTable, FixedRoundsExactBinaryValueWithTiesAwayFromZero) {
    Check({
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F2}", {-0.125}, "-0.13"},
        {"{0:F2}", {0.125f}, "0.13"},
        {"{0:F0}", {0.5}, "1"},
        {"{0:F0}", {1.5}, "2"},
        {"{0:F0}", {2.5}, "3"},  // away from zero, not to even
        {"{0:F0}", {-2.5}, "-3"},
        {"{0:f1}", {1.25}, "1.3"},
        // The nearest doubles lie just below these decimal midpoints.
        {"{0:F2}", {1.005}, "1.00"},
        {"{0:F2}", {2.675}, "2.67"},
        {"{0:F2}", {9.995}, "9.99"},
        // ...and just above this one.
        {"{0:F2}", {-0.005}, "-0.01"},
        // A float is rounded from its own exact value, not from a decimal re-reading of it.
        {"{0:F10}", {0.1f}, "0.1000000015"},
        {"{0:F10}", {0.1}, "0.1000000000"},
        // Carries run through the fraction into the whole part.
        {"{0:F2}", {0.999}, "1.00"},
        {"{0:F0}", {99.5}, "100"},
        {"{0:F1}", {-9.96}, "-10.0"},
        {"{0:F}", {3.14159}, "3.14"},
        {"{0:F3}", {0.5}, "0.500"},
        // Rounding to zero drops the sign.
        {"{0:F2}", {-0.001}, "0.00"},
        {"{0:F2}", {-0.004f}, "0.00"},
        {"{0:F1}", {-0.0}, "0.0"},
        {"{0:P0}", {-0.001}, "0 %"},
        // Integers are exact values.
        {"{0:F2}", {10}, "10.00"},
        {"{0:F1}", {-7}, "-7.0"},
        {"{0:F0}", {0}, "0"},
        {"{0:F1}", {123456789012LL}, "123456789012.0"},
    });
}

// The minimum width counts digits and not the sign, so -5 with D2 is "-05", and the ten digits of
// INT_MIN gain two zeros under D12. LLONG_MIN has no positive counterpart in long long, so
// negating it to get the digits would overflow. Floats are rounded to a whole number first, ties
// away from zero: 2.5 becomes "03".
TEST_F(FormatTable, MinimumDigitsForIntegersAndFloats) {
    Check({
        {"{0:D2}", {-5}, "-05"},
        {"{0:D2}", {0}, "00"},
        {"{0:D}", {5}, "5"},
        {"{0:d3}", {7}, "007"},
        {"{0:D12}", {INT_MIN}, "-002147483648"},
        {"{0:D}", {LLONG_MIN}, "-9223372036854775808"},
        {"{0:D2}", {2.5}, "03"},
        {"{0:D2}", {59.6f}, "60"},
        {"{0:00}", {2.5}, "03"},
        {"{0:00}", {-2.5}, "-03"},
        {"{0:00}", {1.5f}, "02"},
        {"{0:00}", {0.49}, "00"},
        {"{0:00}", {-0.4}, "00"},
        {"{0:00}", {-5}, "-05"},
        {"{0:000}", {7}, "007"},
        {"{0:00}", {1234}, "1234"},
        {"{0:0}", {0}, "0"},
    });
}

// Zero-filling after the shortest round-trip digits would fail here: 1e23 is stored as
// 99999999999999991611392. LLONG_MAX as a percentage needs two more digits than 64 bits can hold,
// so multiplying by 100 in long long would overflow.
TEST_F(FormatTable, LargeValuesKeepEveryExactDigit) {
    Check({
        {"{0:F2}", {1e20}, "100000000000000000000.00"},
        {"{0:F0}", {1e23}, "99999999999999991611392"},
        {"{0:F2}", {1e20f}, "100000002004087734272.00"},
        {"{0:F0}", {-16777217.0}, "-16777217"},
        {"{0:P0}", {LLONG_MAX}, "922337203685477580700 %"},
        {"{0:F2}", {std::numeric_limits<double>::denorm_min()}, "0.00"},
        {"{0:F2}", {-std::numeric_limits<float>::denorm_min()}, "0.00"},
    });
    const std::string max = FormatArgs("{0:F1}", {std::numeric_limits<double>::max()});
    // The largest double has 309 whole digits, and F1 adds the point and one decimal.
    EXPECT_EQ(max.size(), 309u + 2u);
    // Twenty digits go past the 17 that identify a double, so the trailing "081" shows that the
    // exact binary value is printed.
    EXPECT_EQ(max.substr(0, 20), "17976931348623157081");
    EXPECT_EQ(max.substr(max.size() - 2), ".0");
}

TEST_F(FormatTable, NonFiniteValuesIgnoreTheFormat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Check({
        {"{0}", {nan}, "NaN"},
        {"{0:F2}", {nan}, "NaN"},
        {"{0}", {inf}, "∞"},
        {"{0}", {-inf}, "-∞"},
        {"{0:P0}", {-inf}, "-∞"},
        {"{0:D2}", {inf}, "∞"},
    });
}

// A positive width pads on the left and a negative one on the right, spaces around the width are
// ignored, and longer text is not cut. The star takes three bytes in UTF-8, so counting bytes
// would add no padding at width 3, while counting characters adds two spaces.
TEST_F(FormatTable, Alignment) {
    Check({
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"[{0,6:F2}]", {3.14159}, "[  3.14]"},
        {"[{0, -4 :D2}]", {7}, "[07  ]"},
        {"[{0,2}]", {12345}, "[12345]"},
        // Width counts characters, not UTF-8 bytes.
        {"[{0,3}]", {std::string("⭐")}, "[  ⭐]"},
    });
}

TEST(FormatToText, FloatDefaultTexts) {
    struct FloatCase {
        float value;
        std::string_view expected;
    };
    const FloatCase cases[] = {
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {100.f, "100"},
        {3.3333333f, "3.3333333"},
        {1e-7f, "1E-07"},
        {1.5e-7f, "1.5E-07"},
        {16777216.f, "16777216"},
        {-2.5f, "-2.5"},
        {0.f, "0"},
        {-0.f, "-0"},
        // Where .NET switches between plain and exponent form.
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1e8f, "100000000"},
        {123456789.f, "123456790"},
        {1e9f, "1E+09"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(ToText(c.value), c.expected) << "float " << c.value;
        // The same text must come out of a bare placeholder, so the direct conversion and the
        // pattern path cannot drift apart.
        EXPECT_EQ(Format("{0}", c.value), c.expected) << "float " << c.value;
    }
}

TEST(FormatToText, DoubleDefaultTexts) {
    struct DoubleCase {
        double value;
        std::string_view expected;
    };
    const DoubleCase cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e16, "10000000000000000"},
        {1e17, "1E+17"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {-1e-100, "-1E-100"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(ToText(c.value), c.expected) << "double " << c.value;
}

// Parsing the text back must give the same bits, or a saved or displayed value would drift.
TEST(FormatToText, RandomFloatsRoundTrip) {
    // The fixed seed makes a failure repeatable, since the standard defines the output sequence of
    // this generator.
    std::mt19937 random(20240611u);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaNs have all exponent bits set, about one bit pattern in 256, so roughly
        // 800 of the 200000 draws are skipped and the final count stays well above 190000.
        if (!std::isfinite(value)) continue;
        const std::string text = ToText(value);
        float back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // from_chars stops at the first character it cannot use, so reaching the end proves that
        // the whole text is a number.
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Comparing bytes also tells -0 from 0, which the == operator treats as equal.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        ++checked;
    }
    EXPECT_GT(checked, 190000);
}

// An independent oracle: glibc's printf rounds the exact binary value too, and differs from the midpoint
// rule only on exact ties (it picks the even digit), so away from ties the two must agree digit for digit.
TEST(FormatFixed, AgreesWithExactPrintfAwayFromTies) {
    std::mt19937_64 random(7u);
    std::uniform_int_distribution<int> exponent(-40, 70);
    std::uniform_int_distribution<int> places(0, 6);
    std::vector<char> exact(1400);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        // Dropping 11 of 64 bits leaves 53, which a double holds exactly, and the divisor is 2 to
        // the power 53, so the quotient is exact too.
        const double mantissa = static_cast<double>(random() >> 11) / 9007199254740992.0;  // [0, 1)
        const double value = std::ldexp(mantissa, exponent(random)) * ((random() & 1) ? -1 : 1);
        const int k = places(random);

        // The smallest nonzero value is a multiple of 2 to the power -93 and needs at most 93
        // decimals, so 1200 places show the value in full without rounding.
        std::snprintf(exact.data(), exact.size(), "%.1200f", value);
        const std::string full(exact.data());
        // The tail starts at the first digit that rounding drops. For 2.125 and k = 2 it is
        // "5000...", a tie; for k = 1 it is "25000...", which is not.
        const std::string tail = full.substr(full.find('.') + 1 + static_cast<std::size_t>(k));
        if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) continue;  // a tie

        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.*f", k, value);
        std::string expected(buffer);
        // printf keeps the sign of a negative value that rounds to zero, as in "-0.00", while the
        // formatter drops it, so the sign is removed when no nonzero digit is left.
        if (expected[0] == '-' && expected.find_first_of("123456789") == std::string::npos)
            expected.erase(0, 1);

        const std::string pattern = "{0:F" + std::to_string(k) + "}";
        ASSERT_EQ(FormatArgs(pattern, {value}), expected) << pattern << " of " << full;
        ++compared;
    }
    // Guards the test itself: if the tie check skipped too much, the loop could pass while
    // comparing hardly anything.
    EXPECT_GT(compared, 19000);
}

// Exact ties of every kind (k/8 has three binary places) against integer arithmetic.
TEST(FormatFixed, EveryEighthRoundsHalfAwayFromZero) {
    for (int eighths = -4000; eighths <= 4000; ++eighths) {
        // eighths / 8 = eighths * 125 / 1000; to two places that is thousandths / 10, half away from zero.
        const long long thousandths = eighths * 125LL;
        // Taking the absolute value first makes adding 5 round away from zero on both sides. For
        // -1/8, thousandths is -125, (125 + 5) / 10 is 13, and the expected text is "-0.13".
        const long long magnitude = (std::llabs(thousandths) + 5) / 10;
        // The remainder needs its leading zero: 8 eighths give magnitude 100, whose remainder 0
        // must be written as "00" to form "1.00".
        const std::string digits = std::to_string(magnitude / 100) + "." +
                                   std::string(magnitude % 100 < 10 ? "0" : "") +
                                   std::to_string(magnitude % 100);
        const std::string expected = (thousandths < 0 && magnitude != 0 ? "-" : "") + digits;
        ASSERT_EQ(FormatArgs("{0:F2}", {eighths / 8.0}), expected) << eighths << "/8";
    }
}

TEST(FormatTemplate, WrapsArgumentsByType) {
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}", "literal", std::string_view("view"), std::string("string"),
                     static_cast<const char*>(nullptr)),
              "literal|view|string|");
    // An 8-bit unsigned value must print as the number 200 and not as a character.
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}|{4}", std::size_t{42}, short{-3}, 7u, -9000000000LL, std::uint8_t{200}),
              "42|-3|7|-9000000000|200");
    // This value does not fit a signed 64-bit integer; stored as one it would print as -1.
    EXPECT_EQ(Format("{0}", std::numeric_limits<unsigned long long>::max()), "18446744073709551615");
    // A float must stay a float: widened to double it would print 0.10000000149011612.
    EXPECT_EQ(Format("{0}|{1}", 0.1f, 0.1), "0.1|0.1");
    EXPECT_EQ(Format("{0:D2}:{1:D2}", 3L, 9), "03:09");
    EXPECT_EQ(Format("plain"), "plain");
}

// Malformed patterns come from data files: they must not throw, must keep their text, and must say so once.
TEST(FormatMalformed, LogsOnceAndKeepsThePlaceholderText) {
    // One bad placeholder does not stop the rest: "{0 is {1}" keeps the unclosed start as text and
    // still expands {1} to 2. "{7}{8} and }" holds three faults and still has to log a single
    // line.
    const Case cases[] = {
        {"Score {0", {1}, "Score {0"},
        {"{2} left", {1, 2}, "{2} left"},
        {"{0:D2} and {5:D2}", {3}, "03 and {5:D2}"},
        {"{0} items", {}, "{0} items"},
        {"{0:Q}", {1}, "{0:Q}"},
        {"{0:N0}", {1000}, "{0:N0}"},
        {"{0:F100}", {1.0}, "{0:F100}"},
        {"{0:F2x}", {1.0}, "{0:F2x}"},
        {"{0:Q}", {std::string("text")}, "{0:Q}"},
        {"a } b", {}, "a } b"},
        {"{x}", {1}, "{x}"},
        {"{}", {1}, "{}"},
        {"{-1}", {1}, "{-1}"},
        {"{1234567}", {1}, "{1234567}"},
        {"{0,-}", {1}, "{0,-}"},
        {"{0,1000}", {1}, "{0,1000}"},
        {"{0 x}", {1}, "{0 x}"},
        {"{0 is {1}", {1, 2}, "{0 is 2"},
        {"{7}{8} and }", {}, "{7}{8} and }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pattern: ") + std::string(c.pattern));
        // A new capture for each case keeps the count of one line free of earlier cases.
        LogCapture log;
        std::string out;
        EXPECT_NO_THROW(out = FormatArgs(c.pattern, c.args));
        EXPECT_EQ(out, c.expected);
        // This has to be an ASSERT, because the next lines index the first log line.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains(c.pattern, LogLevel::Error)) << log.lines[0].text;
    }
}

TEST(FormatMalformed, MessageSaysWhatIsWrong) {
    // One capture serves the three calls. Their expected messages differ, so a line from an
    // earlier call cannot satisfy a later check.
    LogCapture log;
    FormatArgs("Time {2:D2}", {1, 2});
    EXPECT_TRUE(log.Contains("argument 2 is missing", LogLevel::Error));
    FormatArgs("{0:Z9}", {1});
    EXPECT_TRUE(log.Contains("unknown format \"Z9\"", LogLevel::Error));
    FormatArgs("Coins: {0", {1});
    EXPECT_TRUE(log.Contains("unterminated", LogLevel::Error));
}

}  // namespace
}  // namespace platform
