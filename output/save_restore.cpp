// Save and the steps of Restore: file names and questions on the prompt line,
// messages naming the file, and the view area rebuilt for a restored screen.
#include "output/save_restore.h"

#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "equations/records/library_reader.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "shell/records/setup_state.h"

void save_screen()
{
    char name[41];
    if (!read_prompt("Enter file name: ", name, 40))
        return;
    bool append = false;
    if (std::FILE *existing = std::fopen(name, "r")) {
        std::fclose(existing);
        char prompt[80];
        std::snprintf(prompt, sizeof prompt, "Append or overwrite %s?(a/o): ", name);
        char answer[2];
        read_prompt(prompt, answer, 1);
        if (answer[0] != 'a' && answer[0] != 'o')
            return;
        append = answer[0] == 'a';
    }
    std::FILE *file = std::fopen(name, append ? "a" : "w");
    if (!file) {
        show_message_f("Unable to open file %s!", name);
        return;
    }
    int written = write_saved_screen(file);
    if (std::fclose(file) != 0 || !written) {
        show_message_f("Unable to write file %s!", name);
        return;
    }
    show_message_f(append ? "Screen appended to %s" : "Screen saved in %s", name);
}

int open_saved_screens(SavedScreens &in)
{
    if (!read_prompt("Enter filename: ", in.file_name, 80))
        return 0;
    in.file = std::fopen(in.file_name, "r");
    if (!in.file) {
        show_message_f("%s does not exist!", in.file_name);
        return 0;
    }
    if (read_word(in.file, in.name, sizeof in.name) >= 0)
        return 1;
    // An empty file restores nothing, silently; a name that opens but cannot
    // be read (a folder) says so.
    if (std::ferror(in.file))
        show_message_f("Unable to read %s!", in.file_name);
    return 0;
}

// The view area framed and cleared in black, then every view drawn anew
// from the restored settings.
static void rebuild_screen()
{
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, 0, 0);
    setup.plane_is_default = 0;
    setup.xi_time_origin = setup.t_start;
    draw_view(setup.big_view);
    draw_view(setup.top_view);
    draw_view(setup.bottom_view);
    if (setup.flash_on) {
        gk_device_coords();
        gk_set_crosshair(5, 5, 14);
    }
}

int restore_next_screen(SavedScreens &in)
{
    in.number++;
    const ScreenOutcome got = read_saved_screen(in.file, in.name);
    switch (got.result) {
    case SCREEN_READ:
        rebuild_screen();
        return 1;
    case SCREEN_NO_EQUATION:
        show_message_f("Equation %.40s does not exist!", in.name);
        break;
    case SCREEN_REFUSED:
        show_message_f("%s, screen %d: %s!", in.file_name, in.number, got.reason);
        break;
    case SCREEN_NO_POSTFIX:
        show_message("ERROR - check postfix file!!!");
        break;
    case SCREEN_DAMAGED:
        show_message_f("%s, screen %d is damaged!", in.file_name, in.number);
        break;
    case SCREEN_ENDS:
        show_message_f("%s, screen %d ends early!", in.file_name, in.number);
        break;
    }
    return 0;
}

int another_screen_wanted(SavedScreens &in)
{
    if (read_word(in.file, in.name, sizeof in.name) < 0)
        return 0;
    char answer[2];
    return read_prompt("Press <SPACE> to go on, <ENTER> to exit:", answer, 1);
}

void close_saved_screens(SavedScreens &in)
{
    if (in.file)
        std::fclose(in.file);
    in.file = nullptr;
}
