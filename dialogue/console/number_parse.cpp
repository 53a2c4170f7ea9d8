// Typed-number rules shared by ask_int and ask_double.
#include "dialogue/console/number_parse.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

NumberParse parse_typed_int(const char *text, int lo, int hi, int *value)
{
    if (!(text[0] == '-' || is_digit(text[0])))
        return NUMBER_INVALID;
    for (const char *p = text + 1; *p; p++)
        if (!is_digit(*p))
            return NUMBER_INVALID;
    const char *digits = text[0] == '-' ? text + 1 : text;
    if (!*digits)
        return NUMBER_INVALID;
    // Accumulate with a ceiling well above any int bound, so that long
    // digit strings compare as out of range instead of wrapping.
    long long magnitude = 0;
    for (const char *p = digits; *p; p++) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > 10000000000LL)
            return NUMBER_OUT_OF_RANGE;
    }
    long long n = text[0] == '-' ? -magnitude : magnitude;
    if (n < lo || n > hi)
        return NUMBER_OUT_OF_RANGE;
    *value = (int)n;
    return NUMBER_OK;
}

NumberParse parse_typed_double(const char *text, double lo, double hi, double *value)
{
    if (!(text[0] == '-' || text[0] == '.' || is_digit(text[0])))
        return NUMBER_INVALID;
    for (const char *p = text + 1; *p; p++)
        if (!(is_digit(*p) || *p == '.'))
            return NUMBER_INVALID;
    // The characters are now digits, points and one leading minus, so
    // strtod reads exactly the longest valid decimal prefix.
    char *end = nullptr;
    double x = std::strtod(text, &end);
    if (end == text)
        return NUMBER_INVALID;
    if (!(x >= lo && x <= hi))
        return NUMBER_OUT_OF_RANGE;
    *value = x;
    return NUMBER_OK;
}
