// The key-script parser on any text: every key code it yields is a console
// code 0..255, and a refused script names the offending line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/kernel/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<ScriptItem> items;
    std::string error;
    if (!parse_key_script(text, "fuzz.keys", items, error)) {
        if (error.rfind("fuzz.keys:", 0) != 0)
            __builtin_trap();
        return 0;
    }
    for (const ScriptItem &item : items)
        if (item.snap.empty() && (item.code < 0 || item.code > 255))
            __builtin_trap();
    return 0;
}
