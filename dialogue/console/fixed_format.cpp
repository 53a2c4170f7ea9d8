// "%f" by exact integer arithmetic for finite values below 1e12: the value
// times 10^6, rounded to nearest with ties to even as printf rounds the
// exact binary value, then its digits. Other values go to snprintf.
#include "dialogue/console/fixed_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t MILLION = 1000000;
// Below this magnitude the scaled value fits 64 bits (1e18).
constexpr double FAST_LIMIT = 1e12;

// round(magnitude * 10^6) for the magnitude of the finite double with bits
// `bits` (sign cleared), magnitude below FAST_LIMIT.
uint64_t scaled_magnitude(uint64_t bits)
{
    const int field = int(bits >> 52);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int exponent = -1074;  // subnormal: mantissa * 2^-1074
    if (field != 0) {
        mantissa |= uint64_t(1) << 52;
        exponent = field - 1075;
    }
    if (exponent >= 0)  // an integer below 1e12
        return (mantissa << exponent) * MILLION;
    const int shift = -exponent;
    // mantissa * 10^6 < 2^73: past 73 bits of shift it is below a half,
    // never exactly a half (10^6 holds 5^6), so it rounds to 0.
    if (shift > 73)
        return 0;
    const unsigned __int128 product = (unsigned __int128)mantissa * MILLION;
    uint64_t quotient = uint64_t(product >> shift);
    const unsigned __int128 rest = product & ((((unsigned __int128)1) << shift) - 1);
    const unsigned __int128 half = ((unsigned __int128)1) << (shift - 1);
    if (rest > half || (rest == half && (quotient & 1)))
        quotient++;
    return quotient;
}

// The decimal digits of n (at least one) at out; returns their count.
int write_digits(char *out, uint64_t n)
{
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < count; i++)
        out[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

int format_fixed(char *out, double value)
{
    // NaN fails both tests and goes to snprintf with the infinities.
    if (!(value < FAST_LIMIT && value > -FAST_LIMIT))
        return std::snprintf(out, FIXED_TEXT_SIZE, "%f", value);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    int n = 0;
    if (bits >> 63)  // also -0 and negatives that round to 0
        out[n++] = '-';
    const uint64_t scaled = scaled_magnitude(bits & ~(uint64_t(1) << 63));
    n += write_digits(out + n, scaled / MILLION);
    out[n++] = '.';
    uint64_t fraction = scaled % MILLION;
    for (int i = 5; i >= 0; i--) {
        out[n + i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    n += 6;
    out[n] = '\0';
    return n;
}
