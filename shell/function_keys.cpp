// The function keys' table: key, name, help text and command.
#include "shell/function_keys.h"

#include "graphics/kernel/key_codes.h"
#include "shell/diagram_command.h"
#include "shell/export_commands.h"
#include "shell/lyapunov_command.h"
#include "shell/menu_help.h"
#include "shell/menus.h"
#include "shell/nullcline_command.h"

namespace {

void help(int menu)
{
    HelpCommand commands[MAX_MENU_ROWS];
    show_menu_help(menu, commands, menu_commands(menu, commands, MAX_MENU_ROWS));
}

const FunctionKey FUNCTION_KEYS[] = {
    {SCAN_F1, "F1", "this help", help},
    {SCAN_F1 + 1, "F2", "nullclines in the PhasePort", [](int) { run_nullclines(); }},
    {SCAN_F1 + 2, "F3", "orbit diagram (drag to zoom)", [](int) { orbit_diagram_command(); }},
    {SCAN_F1 + 3, "F4", "Lyapunov exponents of set 1", [](int) { run_lyapunov_command(); }},
    {SCAN_F1 + 4, "F5", "figure (SVG, PDF)", [](int) { figure_command(); }},
    {SCAN_F1 + 5, "F6", "data of the last run (CSV)", [](int) { run_data_command(); }},
    {SCAN_F1 + 6, "F7", "a built-in's suggested settings",
     [](int) { suggested_settings_command(); }},
    {SCAN_F1 + 7, "F8", "the screen as a PNG", [](int) { screen_png_command(); }},
};
constexpr int FUNCTION_KEY_COUNT = (int)(sizeof FUNCTION_KEYS / sizeof FUNCTION_KEYS[0]);

}  // namespace

const FunctionKey *function_keys(int *count)
{
    *count = FUNCTION_KEY_COUNT;
    return FUNCTION_KEYS;
}

const FunctionKey *find_function_key(int scan)
{
    for (const FunctionKey &key : FUNCTION_KEYS)
        if (key.scan == scan)
            return &key;
    return nullptr;
}
