// Word reading and the number rules of the text files. No records, no
// screen: callers decide what a refused word means.
#include "equations/records/library_reader.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

int read_word(std::FILE *file, char *word, int size)
{
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(file);
    if (c == EOF) {
        if (size > 0)
            word[0] = '\0';
        return -1;
    }
    // No word of a text file is this long: reading stops there, so that a
    // device or a huge file of one word is not read on without end.
    const int limit = size > WORD_READ_LIMIT ? size : WORD_READ_LIMIT;
    int length = 0;
    while (c != EOF && !std::isspace(c)) {
        if (length < size - 1)
            word[length] = (char)c;
        if (++length >= limit)
            break;
        c = std::fgetc(file);
    }
    if (size > 0)
        word[length < size - 1 ? length : size - 1] = '\0';
    return length;
}

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Advances over a run of digits; returns how many there were.
static int skip_digits(const char **p)
{
    int n = 0;
    while (is_digit(**p)) {
        (*p)++;
        n++;
    }
    return n;
}

int parse_file_int(const char *word, int *value)
{
    const char *p = word;
    if (*p == '-' || *p == '+')
        p++;
    const char *digits = p;
    if (skip_digits(&p) == 0 || *p != '\0')
        return 0;
    // Accumulate with a ceiling above any int, so long strings cannot wrap.
    long long magnitude = 0;
    for (const char *q = digits; *q; q++) {
        magnitude = magnitude * 10 + (*q - '0');
        if (magnitude > (long long)INT_MAX + 1)
            return 0;
    }
    long long n = word[0] == '-' ? -magnitude : magnitude;
    if (n < INT_MIN || n > INT_MAX)
        return 0;
    *value = (int)n;
    return 1;
}

int parse_file_double(const char *word, double *value)
{
    const char *p = word;
    if (*p == '-' || *p == '+')
        p++;
    int digits = skip_digits(&p);
    if (*p == '.') {
        p++;
        digits += skip_digits(&p);
    }
    if (digits == 0)
        return 0;
    if (*p == 'e' || *p == 'E') {
        p++;
        if (*p == '-' || *p == '+')
            p++;
        if (skip_digits(&p) == 0)
            return 0;
    }
    if (*p != '\0')
        return 0;
    // The grammar above is a subset of what strtod reads, so it reads it all.
    double x = std::strtod(word, nullptr);
    if (!std::isfinite(x))
        return 0;
    *value = x;
    return 1;
}
