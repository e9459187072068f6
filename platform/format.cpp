#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace platform {
namespace {

// .NET rejects precisions past two digits in older runtimes; capping here also keeps a corrupt pattern
// such as "{0:F99999999}" from allocating a huge string.
constexpr int kMaxPrecision = 99;
constexpr int kMaxWidth = 999;
constexpr int kMaxIndex = 999999;

// Digits that must stay plain before .NET switches to exponent form (its round-trip digit counts).
constexpr int kFloatPlainDigits = 9;
constexpr int kDoublePlainDigits = 17;

// A number as exact decimal digits, value = ±whole.fraction, before any rounding. Working on the digit
// string lets the midpoint rule look at the true binary value instead of a pre-rounded printf result.
struct Decimal {
    bool negative = false;
    std::string whole = "0";
    std::string fraction;
};

Decimal FromInteger(long long value) {
    Decimal d;
    d.negative = value < 0;
    // Through unsigned so LLONG_MIN has a magnitude.
    const unsigned long long magnitude =
        d.negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    d.whole = std::to_string(magnitude);
    return d;
}

// `value` must be finite.
Decimal FromDouble(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return d;

    // magnitude = m * 2^(exponent - 53) for an integer m, so 53 - exponent decimal places hold it exactly
    // (to_chars in fixed form prints the exact binary value once given that many places, and is immune
    // to the C locale's decimal separator).
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int places = std::max(0, 53 - exponent);
    std::string text(static_cast<std::size_t>(places) + 330, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, places);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));

    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        d.whole = text;
    } else {
        d.whole = text.substr(0, point);
        d.fraction = text.substr(point + 1);
    }
    return d;
}

// Moves the decimal point two places right: the exact value times 100, with no floating-point multiply.
void ScaleByHundred(Decimal& d) {
    d.fraction.resize(std::max<std::size_t>(d.fraction.size(), 2), '0');
    d.whole += d.fraction.substr(0, 2);
    d.fraction.erase(0, 2);
}

// Keeps `places` decimals. Half away from zero on exact digits reduces to "first dropped digit >= 5":
// anything from exactly half upwards rounds the magnitude up.
void RoundAwayFromZero(Decimal& d, int places) {
    const auto keep = static_cast<std::size_t>(places);
    if (d.fraction.size() <= keep) {
        d.fraction.resize(keep, '0');
        return;
    }
    const bool up = d.fraction[keep] >= '5';
    d.fraction.resize(keep);
    if (!up) return;

    for (std::size_t i = d.fraction.size(); i-- > 0;) {
        if (d.fraction[i] != '9') {
            ++d.fraction[i];
            return;
        }
        d.fraction[i] = '0';
    }
    for (std::size_t i = d.whole.size(); i-- > 0;) {
        if (d.whole[i] != '9') {
            ++d.whole[i];
            return;
        }
        d.whole[i] = '0';
    }
    d.whole.insert(d.whole.begin(), '1');
}

std::string Render(Decimal d, int minWholeDigits) {
    const std::size_t firstNonZero = d.whole.find_first_not_of('0');
    d.whole.erase(0, firstNonZero == std::string::npos ? d.whole.size() : firstNonZero);
    const bool zero = d.whole.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
    if (d.whole.size() < static_cast<std::size_t>(std::max(minWholeDigits, 1)))
        d.whole.insert(0, static_cast<std::size_t>(std::max(minWholeDigits, 1)) - d.whole.size(), '0');

    std::string out;
    // A value that rounded to zero shows no sign: "-0.00" on a price or timer reads as a bug.
    if (d.negative && !zero) out += '-';
    out += d.whole;
    if (!d.fraction.empty()) {
        out += '.';
        out += d.fraction;
    }
    return out;
}

template <class T>
std::string ShortestText(T value, int plainDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // Scientific form gives the shortest round-trip digits and their exponent in a fixed shape.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    const int count = static_cast<int>(digits.size());
    const int scale = exponent + 1;  // digits before the decimal point
    std::string out = negative ? "-" : "";
    if (scale > std::max(count, plainDigits) || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out += '.';
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

enum class Style { Default, Fixed, Percent, MinDigits };

struct Spec {
    Style style = Style::Default;
    int precision = 0;  // decimals for Fixed/Percent, minimum digits for MinDigits
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses the text after ':'; false for anything the game's texts do not use.
bool ParseSpec(std::string_view text, Spec& spec) {
    if (text.empty()) return true;
    if (text.find_first_not_of('0') == std::string_view::npos) {
        if (text.size() > static_cast<std::size_t>(kMaxPrecision)) return false;
        spec = {Style::MinDigits, static_cast<int>(text.size())};
        return true;
    }
    const std::string_view digits = text.substr(1);
    if (digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
    int precision = -1;
    if (!digits.empty()) std::from_chars(digits.data(), digits.data() + digits.size(), precision);
    switch (text[0]) {
        case 'F':
        case 'f':
            spec = {Style::Fixed, precision < 0 ? 2 : precision};
            return true;
        case 'P':
        case 'p':
            spec = {Style::Percent, precision < 0 ? 2 : precision};
            return true;
        case 'D':
        case 'd':
            spec = {Style::MinDigits, precision < 0 ? 1 : precision};
            return true;
        default:
            return false;
    }
}

std::string ApplyNumeric(Decimal d, const Spec& spec) {
    switch (spec.style) {
        case Style::Fixed:
            RoundAwayFromZero(d, spec.precision);
            return Render(std::move(d), 1);
        case Style::Percent:
            ScaleByHundred(d);
            RoundAwayFromZero(d, spec.precision);
            return Render(std::move(d), 1) + " %";
        case Style::MinDigits:
            RoundAwayFromZero(d, 0);
            return Render(std::move(d), spec.precision);
        case Style::Default:
            break;
    }
    return Render(std::move(d), 1);
}

struct ValueText {
    const Spec& spec;

    std::string operator()(int value) const { return (*this)(static_cast<long long>(value)); }
    std::string operator()(long long value) const {
        if (spec.style == Style::Default) return std::to_string(value);
        return ApplyNumeric(FromInteger(value), spec);
    }
    std::string operator()(float value) const {
        if (spec.style == Style::Default || !std::isfinite(value)) return ToText(value);
        return ApplyNumeric(FromDouble(static_cast<double>(value)), spec);  // float -> double is exact
    }
    std::string operator()(double value) const {
        if (spec.style == Style::Default || !std::isfinite(value)) return ToText(value);
        return ApplyNumeric(FromDouble(value), spec);
    }
    // As in .NET, a string has no numeric formats to apply.
    std::string operator()(const std::string& value) const { return value; }
};

std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Reads a number of at most six digits at `pos`; false if there is none or it exceeds `maxValue`.
bool ReadNumber(std::string_view text, std::size_t& pos, int maxValue, int& value) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    if (pos == start || pos - start > 6) return false;
    std::from_chars(text.data() + start, text.data() + pos, value);
    return value <= maxValue;
}

void SkipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

// Expands the text between '{' and '}' into `out`; on failure leaves `out` alone and says why.
bool ExpandItem(std::string_view item, const std::vector<FormatArg>& args, std::string& out,
                std::string& problem) {
    std::size_t pos = 0;
    int index = 0;
    if (!ReadNumber(item, pos, kMaxIndex, index)) {
        problem = "bad argument index";
        return false;
    }
    SkipSpaces(item, pos);

    int width = 0;
    bool leftAlign = false;
    if (pos < item.size() && item[pos] == ',') {
        ++pos;
        SkipSpaces(item, pos);
        if (pos < item.size() && item[pos] == '-') {
            leftAlign = true;
            ++pos;
        }
        if (!ReadNumber(item, pos, kMaxWidth, width)) {
            problem = "bad alignment (a width up to " + std::to_string(kMaxWidth) + " is allowed)";
            return false;
        }
        SkipSpaces(item, pos);
    }

    Spec spec;
    if (pos < item.size() && item[pos] == ':') {
        const std::string_view specText = item.substr(pos + 1);
        if (!ParseSpec(specText, spec)) {
            problem = "unknown format \"" + std::string(specText) + "\"";
            return false;
        }
    } else if (pos < item.size()) {
        problem = "unexpected '" + std::string(1, item[pos]) + "'";
        return false;
    }

    if (static_cast<std::size_t>(index) >= args.size()) {
        problem = "argument " + std::to_string(index) + " is missing (" + std::to_string(args.size()) +
                  (args.size() == 1 ? " argument given)" : " arguments given)");
        return false;
    }

    const std::string text = std::visit(ValueText{spec}, args[static_cast<std::size_t>(index)]);
    const std::size_t length = CodePoints(text);
    const std::size_t padding = static_cast<std::size_t>(width) > length ? width - length : 0;
    if (!leftAlign) out.append(padding, ' ');
    out += text;
    if (leftAlign) out.append(padding, ' ');
    return true;
}

}  // namespace

std::string ToText(float value) {
    return ShortestText(value, kFloatPlainDigits);
}

std::string ToText(double value) {
    return ShortestText(value, kDoublePlainDigits);
}

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::string problems;
    const auto report = [&](std::string_view placeholder, std::string_view why) {
        if (!problems.empty()) problems += "; ";
        problems += why;
        problems += " at \"";
        problems += placeholder;
        problems += '"';
    };

    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t brace = pattern.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, brace - i));
        i = brace;
        const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == pattern[i];
        if (doubled) {
            out += pattern[i];
            i += 2;
            continue;
        }
        if (pattern[i] == '}') {
            report("}", "unmatched '}'");
            out += '}';
            ++i;
            continue;
        }

        // The placeholder ends at the first '}'; a '{' before it means this one was never closed, and the
        // next placeholder still gets its chance.
        const std::size_t close = pattern.find_first_of("{}", i + 1);
        if (close == std::string_view::npos || pattern[close] == '{') {
            const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
            report(pattern.substr(i, stop - i), "unterminated placeholder");
            out.append(pattern.substr(i, stop - i));
            i = stop;
            continue;
        }
        std::string problem;
        if (!ExpandItem(pattern.substr(i + 1, close - i - 1), args, out, problem)) {
            report(pattern.substr(i, close + 1 - i), problem);
            out.append(pattern.substr(i, close + 1 - i));
        }
        i = close + 1;
    }

    if (!problems.empty())
        Log::Error("Format pattern \"" + std::string(pattern) + "\": " + problems + " (left as written)");
    return out;
}

}  // namespace platform
