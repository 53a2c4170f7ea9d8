// Command line, back-end choice, start-up order, menu loop and shut-down.
// The one place that reports errors from outside (options, files, display).
#include "shell/program.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogue/console/transcript.h"
#include "equations/library_files.h"
#include "equations/records/equation_table.h"
#include "expr/current_rows.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/kernel/regular_file.h"
#include "graphics/layout.h"
#include "graphics/title_screen.h"
#include "numerics/run_data.h"
#include "shell/menus.h"
#include "shell/records/setup_state.h"

static const char USAGE[] = "usage: kalivo [--keys FILE] [--screenshot FILE.png] [--window]\n"
                            "              [--transcript FILE] [--help] [--version]\n";

static const char HELP[] =
    "\nExplore dynamical systems: differential equations and iterated maps.\n"
    "\n"
    "  --keys FILE          take keys from FILE (- for standard input) instead\n"
    "                       of the keyboard; no window unless --window\n"
    "  --screenshot FILE    write the screen to FILE (PNG) when the program ends\n"
    "  --window             show the window also when keys come from a file\n"
    "  --transcript FILE    append every prompt-line exchange to FILE, one line\n"
    "                       each: \"prompt: \" with the prompt and the answer typed,\n"
    "                       \"message: \" and \"notice: \" with their texts, and\n"
    "                       \"computing\" when a computation starts; keys\n"
    "                       with no printable form as in key files (<Esc>)\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "\n"
    "Key files: each character is a key, a line end is Enter; named keys\n"
    "<Enter> <Esc> <Bksp> <Tab> <Up> <Down> <Left> <Right> <Home> <End>\n"
    "<PgUp> <PgDn> <Ins> <Del> <F1>..<F10>; <lt> is '<'; <Key N> is the key\n"
    "of code N; <Busy> hands the next key to a running computation's next\n"
    "poll, <Busy N> to its N-th poll (after each shown step and message);\n"
    "<Snap NAME.png> saves the screen; <Click X Y> and <RightClick X Y>\n"
    "click the mouse at screen pixel X, Y (0..639, 0..349), as the window\n"
    "turns real clicks into the same events.\n"
    "\n"
    "At \"Make a choice: \" F1 shows what each key of the menu does; a left\n"
    "click in a PhasePort or Cut Plane plot starts an orbit there, a right\n"
    "click finds the nearest equilibrium (fixed point of a map).\n";

struct Options {
    const char *keys = nullptr;
    const char *screenshot = nullptr;
    const char *transcript = nullptr;
    bool window = false;
};

static const char *final_screenshot = nullptr;

static int usage_error(const char *what, const char *arg)
{
    std::fprintf(stderr, "kalivo: %s%s%s\n%s", what, arg ? ": " : "", arg ? arg : "", USAGE);
    return 2;
}

// 0 on success, otherwise the exit status (-1: done, exit 0).
static int parse_options(int argc, char **argv, Options &opt)
{
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        bool takes_value = !std::strcmp(a, "--keys") || !std::strcmp(a, "--screenshot") ||
                           !std::strcmp(a, "--transcript");
        if (takes_value && i + 1 >= argc)
            return usage_error("missing value for option", a);
        if (!std::strcmp(a, "--keys"))
            opt.keys = argv[++i];
        else if (!std::strcmp(a, "--screenshot"))
            opt.screenshot = argv[++i];
        else if (!std::strcmp(a, "--transcript"))
            opt.transcript = argv[++i];
        else if (!std::strcmp(a, "--window"))
            opt.window = true;
        else if (!std::strcmp(a, "--help")) {
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            return -1;
        } else if (!std::strcmp(a, "--version")) {
            std::puts("kalivo v1.1n");
            return -1;
        } else
            return usage_error("unknown option", a);
    }
    return 0;
}

// Shut-down shared by Quit, used-up key scripts and a closed window. The
// exit status: 0, or 2 when the screenshot asked for cannot be written.
static int shut_down()
{
    int status = 0;
    if (setup.listing_file) {
        std::fclose(setup.listing_file);
        setup.listing_file = nullptr;
    }
    if (final_screenshot && !gk_write_png(final_screenshot)) {
        std::fprintf(stderr, "kalivo: cannot write screenshot %s\n", final_screenshot);
        status = 2;
    }
    final_screenshot = nullptr;
    if (script_snap_failed())
        status = 2;
    if (!transcript_close()) {
        std::fprintf(stderr, "kalivo: cannot write the transcript file\n");
        status = 2;
    }
    close_screen();
    return status;
}

static void end_without_keys()
{
    std::exit(shut_down());
}

// 1 when the file exists and holds anything but white space.
static int file_has_text(const char *path)
{
    std::FILE *f = open_regular_file(path);
    if (!f)
        return 0;
    int c;
    while ((c = std::fgetc(f)) != EOF && std::isspace(c))
        ;
    std::fclose(f);
    return c != EOF;
}

// User-defined equations live from index 62 on, where the evaluator reads
// their compiled rows. Behind a fixed library of another size they would
// land on built-in indices and be run as built-in formulas, so they are then
// left on disk, untouched, with one line saying why.
// Ad/DelEqn writes back what was loaded, so it is refused unless the user
// library was loaded whole.
static void load_user_library()
{
    const char *mend = "Mend it before adding or deleting equations.";
    int fixed = setup.last_equation + 1;
    if (fixed == FIXED_EQUATIONS) {
        load_library_file("files/userdef");
        char first[96];
        if (last_load_stop() > 0) {
            std::snprintf(first, sizeof first, "files/userdef is damaged at record %d!",
                          last_load_stop());
            refuse_library_edits(first, mend);
        } else if (last_load_stop() < 0) {
            refuse_library_edits("files/userdef cannot be read!", mend);
        }
        return;
    }
    char first[96];
    std::snprintf(first, sizeof first, "files/equation holds %d records, not %d!", fixed,
                  FIXED_EQUATIONS);
    refuse_library_edits(first, "Mend files/equation before adding or deleting equations.");
    if (!file_has_text("files/userdef"))
        return;
    std::printf("files/userdef not loaded: files/equation holds %d records, not %d\n", fixed,
                FIXED_EQUATIONS);
    std::fflush(stdout);
}

// An equation edit stopped half-way (the program killed, the machine down)
// is finished or undone before the library is read, with one line.
static void finish_stopped_edit()
{
    refuse_library_edits("", "");
    const char *said = nullptr;
    switch (finish_interrupted_edit()) {
    case EDIT_FINISHED:
        said = "files/: the equation edit that was stopped has been finished";
        break;
    case EDIT_UNDONE: said = "files/: the equation edit that was stopped has been undone"; break;
    case EDIT_STUCK:
        said = "files/tempedit: the equation edit that was stopped cannot be finished";
        break;
    default: return;
    }
    std::printf("%s\n", said);
    std::fflush(stdout);
}

int reload_user_library()
{
    // Behind a fixed library of another size nothing was loaded, nor is now.
    if (setup.last_equation < FIXED_EQUATIONS - 1)
        return 0;
    finish_stopped_edit();
    char current[sizeof equation_table[0].name];
    std::memcpy(current, equation_table[setup.current_equation].name, sizeof current);
    const int was_user = setup.current_equation >= FIXED_EQUATIONS;
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++)
        equation_table[k] = EquationRecord();
    setup.last_equation = FIXED_EQUATIONS - 1;
    load_user_library();
    forget_compiled_rows();
    if (!was_user)
        return 0;
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++) {
        if (std::strcmp(equation_table[k].name, current) == 0) {
            setup.current_equation = k;
            return 0;
        }
    }
    setup.current_equation = 0;  // the default, until the caller shows it
    return 1;
}

// The run data and the figure record take their whole bounds before any
// run, so that no run allocates. As address space only where memory is
// virtual; the browser's memory is real, so there a list takes its bound
// at its first use.
static void reserve_run_records()
{
#ifndef __EMSCRIPTEN__
    reserve_run_data();
    reserve_figure_record();
#endif
}

void start_up()
{
    gk_init_graphics(GK_EGA_640X350);
    gk_driver_setup(0, 0);
    show_title_screen();
    finish_stopped_edit();
    setup.last_equation = -1;
    load_library_file("files/equation");
    load_user_library();
    set_defaults();
    reserve_run_records();
    if (setup.last_equation == -1) {
        std::fputs("ERROR -- RELOAD equation FROM DISK\n", stdout);
        std::fflush(stdout);
    }
    init_screen();
}

// The back-end the options ask for; nullptr with *status set when it
// cannot be made (the back-end has said why on stderr).
static Backend *make_backend(const Options &opt, WindowMaker make_window, int *status)
{
    Backend *window = nullptr;
    if (!opt.keys || opt.window) {
        window = make_window ? make_window() : nullptr;
        if (!window) {
            // The window back-end has said why; this adds what to do.
            std::fprintf(stderr, "kalivo: use --keys FILE to run without a display\n");
            *status = 1;
            return nullptr;
        }
    }
    if (!opt.keys)
        return window;
    Backend *script = make_script_backend(opt.keys, window);
    if (!script) {
        std::fputs(USAGE, stderr);
        *status = 2;
    }
    return script;
}

int kalivo_run(int argc, char **argv, WindowMaker make_window)
{
    Options opt;
    int status = parse_options(argc, argv, opt);
    if (status)
        return status < 0 ? 0 : status;
    if (opt.transcript && !transcript_open(opt.transcript)) {
        std::fprintf(stderr, "kalivo: cannot open transcript file %s\n", opt.transcript);
        return 2;
    }
    // The driver file comes first: the window's starting size is in it.
    if (!gk_load_device_driver("files/haloibme.dev")) {
        transcript_close();
        return 1;
    }
    current_backend = make_backend(opt, make_window, &status);
    if (!current_backend) {
        transcript_close();
        return status;
    }
    final_screenshot = opt.screenshot;
    kb_set_end_handler(end_without_keys);
    kb_catch_stop_signals();
    start_up();
    menu_loop();
    return shut_down();
}
