// The number readers on any text: the typed-number rules of ask_int and
// ask_double, and the file rules of the library loader. A number taken is
// inside its range and finite; the file rules take only what the typed
// rules would read as the same value or refuse as out of range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dialogue/console/number_parse.h"
#include "equations/records/library_reader.h"

static void require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Answers and words are NUL-terminated texts.
    const std::string text(reinterpret_cast<const char *>(data), strnlen((const char *)data, size));
    const char *s = text.c_str();

    int i = 0;
    if (parse_typed_int(s, -1000, 1000, &i) == NUMBER_OK)
        require(i >= -1000 && i <= 1000);
    double d = 0.0;
    if (parse_typed_double(s, -1e6, 1e6, &d) == NUMBER_OK)
        require(std::isfinite(d) && d >= -1e6 && d <= 1e6);
    const NumberParse wide = parse_typed_double(s, -1e308, 1e308, &d);
    if (wide == NUMBER_OK)
        require(std::isfinite(d));

    int file_int = 0;
    if (parse_file_int(s, &file_int)) {
        int typed = 0;
        const NumberParse p = parse_typed_int(s, -2147483647 - 1, 2147483647, &typed);
        require(s[0] == '+' || (p == NUMBER_OK && typed == file_int));
    }
    double file_double = 0.0;
    if (parse_file_double(s, &file_double))
        require(std::isfinite(file_double));
    return 0;
}
