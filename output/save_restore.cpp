// Save and the steps of Restore: file names and questions on the prompt line,
// messages naming the file, and the view area rebuilt for a restored screen.
#include "output/save_restore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "equations/records/library_reader.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/regular_file.h"
#include "graphics/layout.h"
#include "shell/records/setup_state.h"

namespace {

enum SaveResult { SAVE_DONE, SAVE_UNOPENED, SAVE_UNWRITTEN };

// Appends the screen to the regular file name. A write that fails cuts the
// file back to what it held, so no screen is left cut off at its end.
SaveResult append_screen(const char *name)
{
    const int fd = open(name, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            close(fd);
        return SAVE_UNOPENED;
    }
    std::FILE *file = fdopen(fd, "a");
    if (!file) {
        close(fd);
        return SAVE_UNOPENED;
    }
    int written = write_saved_screen(file);
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    if (!written && ftruncate(fd, st.st_size) != 0)
        written = 0;
    return std::fclose(file) == 0 && written ? SAVE_DONE : SAVE_UNWRITTEN;
}

// Writes the screen as the whole file name: into a scratch file beside it,
// renamed over it once written whole, so that a failure leaves the old file
// (or none) and no empty or cut-off one.
SaveResult write_screen(const char *name)
{
    char scratch[64];
    std::snprintf(scratch, sizeof scratch, "%s.part", name);
    std::FILE *file = std::fopen(scratch, "w");
    if (!file)
        return SAVE_UNOPENED;
    int written = write_saved_screen(file);
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(scratch, name) == 0)
        return SAVE_DONE;
    std::remove(scratch);
    return SAVE_UNWRITTEN;
}

}  // namespace

void save_screen()
{
    char name[41];
    if (!read_prompt("Enter file name: ", name, 40))
        return;
    bool append = false;
    struct stat st;
    if (stat(name, &st) == 0) {
        // A FIFO would block the program, a device take the screen away.
        if (!S_ISREG(st.st_mode)) {
            show_message_f("Unable to open file %s!", name);
            return;
        }
        char prompt[80];
        std::snprintf(prompt, sizeof prompt, "Append or overwrite %s?(a/o): ", name);
        char answer[2];
        read_prompt(prompt, answer, 1);
        if (answer[0] != 'a' && answer[0] != 'o')
            return;
        append = answer[0] == 'a';
    }
    const SaveResult saved = append ? append_screen(name) : write_screen(name);
    if (saved != SAVE_DONE) {
        show_message_f(
            saved == SAVE_UNOPENED ? "Unable to open file %s!" : "Unable to write file %s!", name);
        return;
    }
    show_message_f(append ? "Screen appended to %s" : "Screen saved in %s", name);
}

int open_saved_screens(SavedScreens &in)
{
    if (!read_prompt("Enter filename: ", in.file_name, 80))
        return 0;
    in.file = open_regular_file(in.file_name);
    if (!in.file) {
        // A FIFO or a device is not a file of screens: it could block or
        // never end.
        if (errno == ENOENT)
            show_message_f("%s does not exist!", in.file_name);
        else
            show_message_f("Unable to read %s!", in.file_name);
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
    case SCREEN_READ: rebuild_screen(); return 1;
    case SCREEN_NO_EQUATION: show_message_f("Equation %.40s does not exist!", in.name); break;
    case SCREEN_REFUSED:
        show_message_f("%s, screen %d: %s!", in.file_name, in.number, got.reason);
        break;
    case SCREEN_NO_POSTFIX: show_message("ERROR - check postfix file!!!"); break;
    case SCREEN_DAMAGED:
        show_message_f("%s, screen %d is damaged!", in.file_name, in.number);
        break;
    case SCREEN_ENDS: show_message_f("%s, screen %d ends early!", in.file_name, in.number); break;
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
