// The text panel over the view area: its lines, drawn in the console font
// on black inside a grey frame, and the saved screen put back.
#include "graphics/info_panel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int LEFT = 84, FIRST_BASELINE = 11, LINE_PITCH = 9;

}  // namespace

void add_info_line(InfoPanel &panel, int colour, const char *format, ...)
{
    if (panel.count >= INFO_MAX_LINES)
        return;
    InfoLine &line = panel.lines[panel.count++];
    line.colour = colour;
    va_list args;
    va_start(args, format);
    std::vsnprintf(line.text, sizeof line.text, format, args);
    va_end(args);
}

void format_equation_title(char *out, int size)
{
    const EquationRecord &e = equation_table[setup.current_equation];
    std::snprintf(out, (size_t)size, "%s", e.name);
    const int n = parameter_count(e);
    for (int i = 0; i < n; i++) {
        const size_t used = std::strlen(out);
        std::snprintf(out + used, (size_t)size - used, "%s%c = %g%s", i ? " " : " (",
                      e.parameters[i].letter, e.parameters[i].value, i == n - 1 ? ")" : "");
    }
}

void open_info_panel(const InfoPanel &panel)
{
    gk_save_screen();
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, 7, 0);
    gk_device_coords();
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_cursor(1, 1, 0);
    for (int i = 0; i < panel.count; i++) {
        gk_set_text_colours(panel.lines[i].colour, 0);
        gk_text_move_to((float)LEFT, (float)(FIRST_BASELINE + LINE_PITCH * i));
        gk_text(panel.lines[i].text);
    }
}

void close_info_panel()
{
    gk_restore_screen();
}
