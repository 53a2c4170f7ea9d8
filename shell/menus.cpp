// Menu tables and the command loop they share. A command returns the next
// MenuId, or 0 to stay; the row's flags say what happens around it.
#include "shell/menus.h"

#include <cctype>

#include "dialogue/cut_plane_dialog.h"
#include "dialogue/input.h"
#include "dialogue/menu_panel.h"
#include "dialogue/prompt_line.h"
#include "dialogue/setup_dialogs.h"
#include "dialogue/view_dialogs.h"
#include "graphics/kernel/key_codes.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "output/print_screen.h"
#include "output/save_restore.h"
#include "shell/commands.h"
#include "shell/menu_help.h"
#include "shell/mouse_commands.h"
#include "shell/picture_commands.h"
#include "shell/restore_command.h"
#include "shell/run_control.h"
#include "shell/setup_state.h"

enum RowFlags {
    MARK = 1,          // red frame on the button while the command runs
    REDRAW = 2,        // the panel is redrawn afterwards (which unmarks)
    CLEARS_EXTEND = 4, // a finished command makes Xtend impossible
};

struct MenuRow {
    char key;          // upper case; lower case selects it too
    int button;        // -1: a key without a button
    int (*run)();
    unsigned flags;
};

constexpr int MAX_MENU_ROWS = 24;

struct Menu {
    int id;            // MenuId
    const char *const *labels;
    int count;
    int style;
    const MenuRow *rows;
    int row_count;
};

static int stay(void (*command)())
{
    command();
    return 0;
}

static int quit_command()
{
    return confirm_quit() ? MENU_LEAVE : 0;
}

static int to_numerics() { return MENU_NUMERICS; }
static int to_utilities() { return MENU_UTILITIES; }
static int to_visualaid() { return MENU_VISUALAID; }
// Commands whose pictures are not part of this program yet: the button
// mark shows the key was taken, nothing else happens.
static int not_available() { return 0; }

// ---- NUMERICS ------------------------------------------------------------

static int orbit_command()
{
    if (setup.algorithm == 0)
        show_message("No Orbit for Difference Equations, Use GO!");
    else
        run_orbit();
    return 0;
}

static const char *const numerics_labels[] = {
    "Go", "Clear", "Dimension", "Algorithm", "Step size", "Time", "Xtend", "Equation",
    "Parameter", "InitConds", "WindoSize", "Jumps/Plt", "UTILITIES", "VISUALAID",
    "Orbit", "Quit"};

static const MenuRow numerics_rows[] = {
    {'G', 0, [] { return stay(run_go); }, MARK},
    {'C', 1, [] { return stay(clear_views); }, MARK},
    {'D', 2, [] { return stay(dimension_dialog); }, MARK | CLEARS_EXTEND},
    {'A', 3, [] { return stay(algorithm_dialog); }, REDRAW},
    {'S', 4, [] { return stay(step_dialog); }, MARK},
    {'T', 5, [] { return stay(time_dialog); }, MARK | CLEARS_EXTEND},
    {'X', 6, [] { return stay(run_xtend); }, MARK},
    {'E', 7, [] { return stay(equation_dialog); }, REDRAW | CLEARS_EXTEND},
    {'P', 8, [] { return stay(parameter_dialog); }, MARK | REDRAW | CLEARS_EXTEND},
    {'I', 9, [] { return stay(initconds_dialog); }, MARK | CLEARS_EXTEND},
    {'W', 10, [] { return stay(window_dialog); }, MARK | CLEARS_EXTEND},
    {'J', 11, [] { return stay(jumps_dialog); }, MARK | CLEARS_EXTEND},
    {'U', 12, to_utilities, MARK},
    {'V', 13, to_visualaid, MARK},
    {'O', 14, orbit_command, MARK},
    {'Q', 15, quit_command, MARK},
};

// ---- UTILITIES -----------------------------------------------------------

static int map_poinc_command()
{
    if (setup.dimension < 3) {
        show_message("No Map Poincare for dim < 3!");
    } else {
        enter_cut_plane();
        setup.extend_allowed = 0;
    }
    return 0;
}

static int stairs_command()
{
    if (setup.dimension == 1) {
        stairs_dialog();
        setup.extend_allowed = 0;
    } else {
        show_message("1d Stairs is for dimension 1 only!");
    }
    return 0;
}

static int dir_field_command()
{
    setup.extend_allowed = 0;
    draw_direction_field();
    return 0;
}

static const char *const utilities_labels[] = {
    "TwoViews", "Big View", "Xi vs. T", "Flow", "Dir Field", "Map Poinc", "1d Stairs",
    "Save", "Restore", "Ad/DelEqn", "Write Xi", "Prt Poinc", "NUMERICS", "VISUALAID",
    "Epson/IBM", "HPLaserJ+", "Quit"};

#define COUNT(a) (int)(sizeof(a) / sizeof((a)[0]))

static int print_command(PrinterKind printer)
{
    print_screen(printer, utilities_labels, COUNT(utilities_labels));
    return 0;
}

static const MenuRow utilities_rows[] = {
    {'T', 0, [] { return stay(choose_two_views); }, MARK | REDRAW | CLEARS_EXTEND},
    {'B', 1, [] { return stay(choose_big_view); }, MARK | REDRAW | CLEARS_EXTEND},
    {'X', 2, [] { return stay(xi_dialog); }, MARK | CLEARS_EXTEND},
    {'F', 3, [] { return stay(draw_flow); }, MARK | CLEARS_EXTEND},
    {'D', 4, dir_field_command, MARK},
    {'M', 5, map_poinc_command, MARK},
    {'1', 6, stairs_command, MARK},
    {'S', 7, [] { return stay(save_screen); }, MARK | CLEARS_EXTEND},
    {'R', 8, [] { return stay(restore_screens); }, MARK},
    {'A', 9, [] { return stay(equation_edit_command); }, MARK | CLEARS_EXTEND},
    {'W', 10, [] { return stay(write_xi_command); }, MARK},
    {'P', 11, [] { return stay(prt_poinc_command); }, MARK},
    {'N', 12, to_numerics, MARK},
    {'V', 13, to_visualaid, MARK},
    {'E', 14, [] { return print_command(PRINTER_EPSON); }, MARK},
    {'H', 15, [] { return print_command(PRINTER_LASERJET); }, MARK},
    {'Q', 16, quit_command, MARK},
    {'G', -1, [] { return stay(run_go); }, 0},
    {'C', -1, [] { return stay(clear_views); }, CLEARS_EXTEND},
};

// ---- VISUALAID -----------------------------------------------------------

static const char *const visualaid_labels[] = {
    "Go", "Clear", "3dProject", "X-Rotate", "Y-Rotate", "Z-Rotate", "EraseRota",
    "Body- ", "Axes- ", "RotAx-", "Flash-", "Persp-", "NUMERICS", "UTILITIES", "Quit"};

static const MenuRow visualaid_rows[] = {
    {'G', 0, [] { return stay(run_go); }, MARK},
    {'C', 1, [] { return stay(clear_views); }, MARK},
    {'3', 2, [] { return stay(projection_dialog); }, MARK},
    {'X', 3, [] { rotate_command(0); return 0; }, MARK},
    {'Y', 4, [] { rotate_command(1); return 0; }, MARK},
    {'Z', 5, [] { rotate_command(2); return 0; }, MARK},
    {'E', 6, [] { return stay(erase_rotations); }, MARK},
    {'B', 7, [] { return stay(toggle_body_rotations); }, MARK},
    {'A', 8, [] { return stay(toggle_axes); }, MARK},
    {'R', 9, [] { return stay(toggle_rotation_axes); }, MARK},
    {'F', 10, [] { return stay(toggle_flash); }, MARK},
    {'P', 11, [] { return stay(toggle_perspective); }, MARK},
    {'N', 12, to_numerics, MARK},
    {'U', 13, to_utilities, MARK},
    {'Q', 14, quit_command, MARK},
};

// ---- the command loop ----------------------------------------------------

static const MenuRow *find_row(const Menu &menu, char key)
{
    char upper = (char)std::toupper((unsigned char)key);
    for (int i = 0; i < menu.row_count; i++)
        if (menu.rows[i].key == upper)
            return &menu.rows[i];
    return nullptr;
}

// F1 and the mouse at "Make a choice: ": help, or a click on a view.
static void extended_key(const Menu &menu, int code)
{
    int x, y;
    kb_click_position(&x, &y);
    if (code == SCAN_CLICK)
        click_orbit(x, y);
    else if (code == SCAN_RIGHT_CLICK)
        click_equilibrium(x, y);
    else if (code == SCAN_F1) {
        HelpCommand commands[MAX_MENU_ROWS];
        int n = 0;
        for (int i = 0; i < menu.row_count && n < MAX_MENU_ROWS; i++, n++) {
            const MenuRow &row = menu.rows[i];
            commands[n] = {row.key, row.button >= 0 ? menu.labels[row.button] : nullptr};
        }
        show_menu_help(menu.id, commands, n);
    }
}

static int run_menu(const Menu &menu)
{
    draw_menu_panel(menu.count, menu.labels, menu.style);
    for (;;) {
        char answer[2];
        int extended = 0;
        int given = read_choice("Make a choice: ", answer, &extended);
        if (extended)
            extended_key(menu, extended);
        if (!given)
            continue;
        const MenuRow *row = find_row(menu, answer[0]);
        if (!row)
            continue;
        bool has_button = row->button >= 0;
        if (has_button && (row->flags & MARK))
            mark_button(row->button, 1);
        int next = row->run();
        if (next)
            return next;
        if (row->flags & CLEARS_EXTEND)
            setup.extend_allowed = 0;
        if (row->flags & REDRAW)
            draw_menu_panel(menu.count, menu.labels, menu.style);
        else if (has_button)
            mark_button(row->button, 0);
    }
}

int numerics_menu()
{
    static const Menu menu = {MENU_NUMERICS, numerics_labels, COUNT(numerics_labels), 1,
                              numerics_rows, COUNT(numerics_rows)};
    return run_menu(menu);
}

int utilities_menu()
{
    static const Menu menu = {MENU_UTILITIES, utilities_labels, COUNT(utilities_labels), 2,
                              utilities_rows, COUNT(utilities_rows)};
    return run_menu(menu);
}

int visualaid_menu()
{
    static const Menu menu = {MENU_VISUALAID, visualaid_labels, COUNT(visualaid_labels), 3,
                              visualaid_rows, COUNT(visualaid_rows)};
    return run_menu(menu);
}

void menu_loop()
{
    int m = MENU_NUMERICS;
    while (m != MENU_LEAVE) {
        switch (m) {
        case MENU_NUMERICS: m = numerics_menu(); break;
        case MENU_UTILITIES: m = utilities_menu(); break;
        default: m = visualaid_menu(); break;
        }
    }
}
