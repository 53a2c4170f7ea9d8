// The program's own reading of a key script, for the page test: prints each
// item of the script FILE as one JSON line {"code", "busy", "x", "y", "dx",
// "dy"} (a click's or drag's pixel, a drag's end) or {"snap"}, so that the
// test types what the program itself would read.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/kernel/key_script.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_script_codes FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "key_script_codes: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptItem> items;
    std::string error;
    if (!parse_key_script(text.str(), argv[1], items, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const ScriptItem &item : items) {
        if (!item.snap.empty())
            std::printf("{\"snap\": \"%s\"}\n", item.snap.c_str());
        else
            std::printf(
                "{\"code\": %d, \"busy\": %d, \"x\": %d, \"y\": %d, \"dx\": %d, \"dy\": %d}\n",
                item.code, item.busy, item.click_x, item.click_y, item.drag_x, item.drag_y);
    }
    return 0;
}
