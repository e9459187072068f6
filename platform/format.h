#pragma once

// Composite-format text in the style of .NET's String.Format with the invariant culture, because every
// text in the game was written against that behaviour ("${0:F2}", "{0:D2}:{1:D2}", "{0:P0}").
//
// Placeholders: `{index[,width][:format]}`; `{{` and `}}` are literal braces.
//   {0}      the argument's default text (see ToText for floats).
//   {0:Fk}   fixed point with k decimals; `F` alone means 2.
//   {0:Pk}   the value times 100 with k decimals, then " %" (invariant culture: "50.00 %"); `P` = P2.
//   {0:Dk}   integer with at least k digits; the sign goes before the padding (-5 with D2 is "-05").
//            A float is rounded to an integer first (.NET would reject D on a float).
//   {0:00}   at least as many digits as zeros; a float is rounded to an integer first.
//   {0,w}    right-aligns in w characters (code points), {0,-w} left-aligns; w is at most 999.
// Format letters may be lower case; k is at most 99. A string argument ignores the format, as in .NET.
//
// Midpoint rule (the game relies on it): F, P, D and 00 round the exact binary value of the number, and
// an exact tie goes away from zero. So 0.125 F2 is "0.13", -0.125 F2 is "-0.13", 2.5 with 00 is "03",
// while 1.005 F2 is "1.00" because the double nearest 1.005 lies just below it. A float is rounded from
// its own exact value (0.1f F10 is "0.1000000015"). Integers are exact (10 F2 is "10.00", 1 P0 "100 %").
// A result that rounds to zero prints without a minus sign ("-0.001" F2 is "0.00").
//
// Bad patterns never throw: an index past the arguments, an unterminated or stray brace, or an unknown
// format is logged once per call with Log::Error naming the pattern, and its text is kept as written.

#include <climits>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

/// One argument of a composite-format pattern; float and double stay apart so each prints with its own
/// shortest round-trip text.
using FormatArg = std::variant<int, long long, float, double, std::string>;

/// Expands every placeholder of `pattern` with `args` (rules at the top of this header). Never throws on a
/// bad pattern: the faulty placeholder is copied unchanged and one error is logged for the whole call.
std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

/// The shortest text that parses back to exactly `value`, laid out as .NET Core 3.0+ does: plain digits
/// while the decimal exponent is at least -4 and below max(9, digit count), else "1.5E-07" style
/// (0.0001f is "0.0001", 1e-5f is "1E-05", 1e8f is "100000000", 1e9f is "1E+09"); NaN is "NaN",
/// infinities "∞" / "-∞", and -0.0f is "-0".
std::string ToText(float value);

/// As ToText(float), with 17 in place of 9 for the plain-digits limit (1e16 is "10000000000000000",
/// 1e17 is "1E+17", 0.0001 is "0.0001", 0.00001 is "1E-05").
std::string ToText(double value);

namespace format_internal {

template <class T>
inline constexpr bool kAlwaysFalse = false;

/// Turns one Format argument into a FormatArg; rejects at compile time the types whose .NET text differs
/// (bool prints "True", char prints the character) so they cannot silently print as numbers.
template <class T>
FormatArg MakeFormatArg(const T& value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, FormatArg>) {
        return value;
    } else if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char> || std::is_same_v<U, wchar_t> ||
                         std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> ||
                         std::is_same_v<U, char32_t>) {
        static_assert(kAlwaysFalse<T>, "Format: convert bool and char arguments to text first");
        return {};
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (sizeof(U) < sizeof(int) || (std::is_signed_v<U> && sizeof(U) == sizeof(int))) {
            return FormatArg(std::in_place_type<int>, static_cast<int>(value));
        } else if constexpr (std::is_signed_v<U>) {
            return FormatArg(std::in_place_type<long long>, static_cast<long long>(value));
        } else {
            // Unsigned values past LLONG_MAX keep their exact digits as text rather than wrapping negative.
            if (value > static_cast<unsigned long long>(LLONG_MAX)) return std::to_string(value);
            return FormatArg(std::in_place_type<long long>, static_cast<long long>(value));
        }
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return FormatArg(std::in_place_type<U>, value);
    } else if constexpr (std::is_same_v<U, long double>) {
        return FormatArg(std::in_place_type<double>, static_cast<double>(value));
    } else if constexpr (std::is_pointer_v<U> && std::is_convertible_v<U, std::string_view>) {
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        static_assert(kAlwaysFalse<T>, "Format: arguments must be numbers or strings");
        return {};
    }
}

}  // namespace format_internal

/// FormatArgs with each argument wrapped in a FormatArg: integers up to 32 bits become int, wider ones
/// long long; const char*, string_view and string are copied (a null const char* prints as nothing).
template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    return FormatArgs(pattern, std::vector<FormatArg>{format_internal::MakeFormatArg(args)...});
}

}  // namespace platform
