// Menu tables and the command loop they share. Each row holds its button's
// label and its key, the label's first character (menus_test checks every
// row). A command returns the next MenuId, or 0 to stay; the row's flags
// say what happens around it.
#include "shell/menus.h"

#include <cctype>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "dialogue/cut_plane_dialog.h"
#include "dialogue/menu_panel.h"
#include "dialogue/setup_dialogs.h"
#include "dialogue/view_dialogs.h"
#include "graphics/kernel/key_codes.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "output/print_screen.h"
#include "output/save_restore.h"
#include "shell/commands.h"
#include "shell/function_keys.h"
#include "shell/mouse_commands.h"
#include "shell/picture_commands.h"
#include "shell/records/setup_state.h"
#include "shell/restore_command.h"
#include "shell/run_control.h"
#include "shell/shared_library.h"
#include "shell/transfer_commands.h"

enum RowFlags {
    MARK = 1,           // red frame on the button while the command runs
    REDRAW = 2,         // the panel is redrawn afterwards (which unmarks)
    CLEARS_EXTEND = 4,  // a finished command makes Xtend impossible
    NO_BUTTON = 8,      // a key only; these rows come after the buttons
};

// The panel of a menu: the labels of its button rows, in row order.
struct MenuPanel {
    // Points at the label strings of the menu rows; nothing is copied or freed.
    const char *labels[MAX_BUTTONS];
    int count;
};

// Fits a plain command to the row's form by returning 0, so that run_menu stays in the same menu
// whatever the command did.
static int stay(void (*command)())
{
    command();
    return 0;
}

static int quit_command()
{
    // MENU_LEAVE passes through run_menu to menu_loop and ends it; a refused confirmation keeps
    // the current menu.
    return confirm_quit() ? MENU_LEAVE : 0;
}

static int to_numerics()
{
    return MENU_NUMERICS;
}
static int to_utilities()
{
    return MENU_UTILITIES;
}
static int to_visualaid()
{
    return MENU_VISUALAID;
}

// ---- NUMERICS ------------------------------------------------------------

static int orbit_command()
{
    if (is_map())
        show_message("No Orbit for Difference Equations, Use GO!");
    else
        run_orbit();
    return 0;
}

// The list shows what other copies sharing files/ have added or deleted.
static void equation_list()
{
    refresh_shared_library();
    equation_dialog();
}

static const MenuRow numerics_rows[] = {
    {"Go", 'G', [] { return stay(run_go); }, MARK,
     "computes the orbits from the ICs into the open views"},
    {"Clear", 'C', [] { return stay(clear_views); }, MARK,
     "wipes the plots and draws their axes again"},
    {"Dimension", 'D', [] { return stay(dimension_dialog); }, MARK | CLEARS_EXTEND,
     "asks the dimension (1..9), picks an equation of it"},
    {"Algorithm", 'A', [] { return stay(algorithm_dialog); }, REDRAW,
     "lists the methods Difference, Euler, ImpEuler, R-K"},
    {"Step size", 'S', [] { return stay(step_dialog); }, MARK, "asks the step size"},
    {"Time", 'T', [] { return stay(time_dialog); }, MARK | CLEARS_EXTEND,
     "asks the start and the end time"},
    {"Xtend", 'X', [] { return stay(run_xtend); }, MARK,
     "asks a later end time, continues the last run"},
    {"Equation", 'E', [] { return stay(equation_list); }, REDRAW | CLEARS_EXTEND,
     "lists the equations below, asks a name"},
    {"Parameter", 'P', [] { return stay(parameter_dialog); }, MARK | REDRAW | CLEARS_EXTEND,
     "lists the parameters, asks their new values"},
    {"InitConds", 'I', [] { return stay(initconds_dialog); }, MARK | CLEARS_EXTEND,
     "asks up to six sets of initial conditions"},
    {"WindoSize", 'W', [] { return stay(window_dialog); }, MARK | CLEARS_EXTEND,
     "asks the minima and maxima of the plot window"},
    {"Jumps/Plt", 'J', [] { return stay(jumps_dialog); }, MARK | CLEARS_EXTEND,
     "asks how many steps make one plotted point"},
    {"UTILITIES", 'U', to_utilities, MARK, "goes to the UTILITIES menu"},
    {"VISUALAID", 'V', to_visualaid, MARK, "goes to the VISUALAID menu"},
    {"Orbit", 'O', orbit_command, MARK, "computes backward and forward from the ICs"},
    {"Quit", 'Q', quit_command, MARK, "asks whether to leave the program"},
};

// ---- UTILITIES -----------------------------------------------------------

static int map_poinc_command()
{
    // A refusal changes nothing, so Xtend stays possible after it. That is why extend_allowed is
    // cleared in the other branch and the row has no CLEARS_EXTEND, which would clear it in both
    // cases.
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
    // As in map_poinc_command, extend_allowed is cleared only when the dialog was really run, not
    // after the message.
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
    // Cleared before the drawing, so it is already 0 while draw_direction_field runs; the row flag
    // would clear it only afterwards.
    setup.extend_allowed = 0;
    draw_direction_field();
    return 0;
}

// Works on a real array only; given a pointer, it would divide the size of the pointer instead.
#define COUNT(a) (int)(sizeof(a) / sizeof((a)[0]))

// Declared ahead because print_command needs it, and the table below needs print_command.
static MenuPanel panel_of(const MenuRow *rows, int count);

// Collects the UTILITIES labels for print_screen, which draws the panel again itself; the printer
// rows therefore need no REDRAW.
static int print_command(PrinterKind printer)
{
    int count = 0;
    // Fetched through menu_rows because utilities_rows, which refers to this function, is defined
    // only further down.
    const MenuRow *rows = menu_rows(MENU_UTILITIES, &count);
    const MenuPanel panel = panel_of(rows, count);
    print_screen(printer, panel.labels, panel.count);
    return 0;
}

static const MenuRow utilities_rows[] = {
    {"TwoViews", 'T', [] { return stay(choose_two_views); }, MARK | REDRAW | CLEARS_EXTEND,
     "asks the TOP and the BOTTOM view"},
    {"Big View", 'B', [] { return stay(choose_big_view); }, MARK | REDRAW | CLEARS_EXTEND,
     "asks one view for the whole view area"},
    {"Xi vs. T", 'X', [] { return stay(xi_dialog); }, MARK | CLEARS_EXTEND,
     "asks the coordinate and range of Xi vs. T"},
    {"Flow", 'F', [] { return stay(draw_flow); }, MARK | CLEARS_EXTEND,
     "draws the flow of a planar system"},
    {"Dir Field", 'D', dir_field_command, MARK, "draws the direction field of a planar system"},
    {"Map Poinc", 'M', map_poinc_command, MARK,
     "asks the cut plane of the Poincare map (dim >= 3)"},
    {"1d Stairs", '1', stairs_command, MARK, "asks the power n of the 1d Stairs (dim 1)"},
    {"Save", 'S', [] { return stay(save_screen); }, MARK | CLEARS_EXTEND,
     "asks a file name, saves the settings of the screen"},
    {"Restore", 'R', [] { return stay(restore_screens); }, MARK,
     "asks a file name, draws the screens saved in it"},
    {"Ad/DelEqn", 'A', [] { return stay(equation_edit_command); }, MARK | CLEARS_EXTEND,
     "adds or deletes an equation typed as formulas"},
    {"Write Xi", 'W', [] { return stay(write_xi_command); }, MARK,
     "asks a file name, lists the orbits' Xi into it"},
    {"Prt Poinc", 'P', [] { return stay(prt_poinc_command); }, MARK,
     "asks a file name, lists the Poincare crossings"},
    {"NUMERICS", 'N', to_numerics, MARK, "goes to the NUMERICS menu"},
    {"VISUALAID", 'V', to_visualaid, MARK, "goes to the VISUALAID menu"},
    {"Epson/IBM", 'E', [] { return print_command(PRINTER_EPSON); }, MARK,
     "prints the screen on an Epson/IBM printer"},
    {"HPLaserJ+", 'H', [] { return print_command(PRINTER_LASERJET); }, MARK,
     "prints the screen on an HP LaserJet+ printer"},
    {"Quit", 'Q', quit_command, MARK, "asks whether to leave the program"},
    {"Go", 'G', [] { return stay(run_go); }, NO_BUTTON, "computes the orbits, as in NUMERICS"},
    {"Clear", 'C', [] { return stay(clear_views); }, CLEARS_EXTEND | NO_BUTTON,
     "wipes the plots, as in NUMERICS"},
};

// ---- VISUALAID -----------------------------------------------------------

static const MenuRow visualaid_rows[] = {
    {"Go", 'G', [] { return stay(run_go); }, MARK,
     "computes the orbits from the ICs into the open views"},
    {"Clear", 'C', [] { return stay(clear_views); }, MARK,
     "wipes the plots and draws their axes again"},
    {"3dProject", '3', [] { return stay(projection_dialog); }, MARK,
     "asks which coordinates the x, y and z axes show"},
    {"X-Rotate", 'X',
     [] {
         rotate_command(ROTATE_X);
         return 0;
     },
     MARK, "asks degrees, turns the 3-D picture about X"},
    {"Y-Rotate", 'Y',
     [] {
         rotate_command(ROTATE_Y);
         return 0;
     },
     MARK, "asks degrees, turns the 3-D picture about Y"},
    {"Z-Rotate", 'Z',
     [] {
         rotate_command(ROTATE_Z);
         return 0;
     },
     MARK, "asks degrees, turns the 3-D picture about Z"},
    {"EraseRota", 'E', [] { return stay(erase_rotations); }, MARK,
     "puts the 3-D picture back unrotated"},
    {"Body- ", 'B', [] { return stay(toggle_body_rotations); }, MARK,
     "toggles rotations about the body's own axes"},
    {"Axes- ", 'A', [] { return stay(toggle_axes); }, MARK, "toggles the axes cross"},
    {"RotAx-", 'R', [] { return stay(toggle_rotation_axes); }, MARK,
     "toggles the rotated-axes indicator"},
    {"Flash-", 'F', [] { return stay(toggle_flash); }, MARK,
     "toggles a cross-hair on the newest point"},
    {"Persp-", 'P', [] { return stay(toggle_perspective); }, MARK,
     "asks the view point of the perspective (n: none)"},
    {"NUMERICS", 'N', to_numerics, MARK, "goes to the NUMERICS menu"},
    {"UTILITIES", 'U', to_utilities, MARK, "goes to the UTILITIES menu"},
    {"Quit", 'Q', quit_command, MARK, "asks whether to leave the program"},
};

// ---- the command loop ----------------------------------------------------

const MenuRow *menu_rows(int menu, int *count)
{
    switch (menu) {
    case MENU_NUMERICS: *count = COUNT(numerics_rows); return numerics_rows;
    case MENU_UTILITIES: *count = COUNT(utilities_rows); return utilities_rows;
    case MENU_VISUALAID: *count = COUNT(visualaid_rows); return visualaid_rows;
    }
    *count = 0;
    // An unknown menu gives no rows and a count of 0, so loops over the count never touch the null
    // pointer.
    return nullptr;
}

static MenuPanel panel_of(const MenuRow *rows, int count)
{
    // Zeroed, so count starts at 0 and unused labels are null. Button rows beyond MAX_BUTTONS are
    // left off the panel.
    MenuPanel panel = {};
    for (int i = 0; i < count && panel.count < MAX_BUTTONS; i++)
        if (!(rows[i].flags & NO_BUTTON))
            panel.labels[panel.count++] = rows[i].label;
    return panel;
}

// The row whose key is key (either case); its index is its button.
static int find_row(const MenuRow *rows, int count, char key)
{
    // The cast matters: toupper is undefined for a negative char, which a key code above 127 can
    // be. Digits such as 1 and 3 come back unchanged.
    char upper = (char)std::toupper((unsigned char)key);
    for (int i = 0; i < count; i++)
        if (rows[i].key == upper)
            return i;
    return -1;
}

int menu_commands(int menu, HelpCommand *commands, int max)
{
    int count = 0;
    const MenuRow *rows = menu_rows(menu, &count);
    int n = 0;
    for (; n < count && n < max; n++)
        commands[n] = {rows[n].key, rows[n].label, rows[n].help};
    return n;
}

// The function keys and the mouse at "Make a choice: ": a key of the
// function-key table, a click or drag on a view, or a request of the page.
static void extended_key(int menu, int code)
{
    int x, y;
    kb_click_position(&x, &y);
    if (code == SCAN_CLICK)
        click_orbit(x, y);
    else if (code == SCAN_RIGHT_CLICK)
        click_equilibrium(x, y);
    else if (code == SCAN_DRAG) {
        int x2, y2;
        kb_drag_end(&x2, &y2);
        drag_window(x, y, x2, y2);
    } else if (code == SCAN_EXPORT_EQUATIONS) {
        export_equations_command();
    } else if (code == SCAN_IMPORT_EQUATIONS) {
        import_equations_command();
    } else if (const FunctionKey *key = find_function_key(code))
        key->run(menu);
}

static int run_menu(int menu)
{
    int count = 0;
    const MenuRow *rows = menu_rows(menu, &count);
    const MenuPanel panel = panel_of(rows, count);
    // The panel styles of the menus are the menus' numbers.
    static_assert(int(PANEL_NUMERICS) == int(MENU_NUMERICS) &&
                      int(PANEL_UTILITIES) == int(MENU_UTILITIES) &&
                      int(PANEL_VISUALAID) == int(MENU_VISUALAID),
                  "a menu's panel style is its number");
    const PanelStyle style = PanelStyle(menu);
    draw_menu_panel(panel.count, panel.labels, style);
    for (;;) {
        char answer[2];
        int extended = 0;
        int given = read_choice("Make a choice: ", answer, &extended);
        if (extended)
            extended_key(menu, extended);
        if (!given)
            continue;
        const int button = find_row(rows, count, answer[0]);
        if (button < 0)
            continue;
        const MenuRow &row = rows[button];
        bool has_button = !(row.flags & NO_BUTTON);
        if (has_button && (row.flags & MARK))
            mark_button(button, 1);
        int next = row.run();
        if (next)
            return next;
        if (row.flags & CLEARS_EXTEND)
            setup.extend_allowed = 0;
        if (row.flags & REDRAW)
            draw_menu_panel(panel.count, panel.labels, style);
        else if (has_button)
            mark_button(button, 0);
    }
}

int numerics_menu()
{
    return run_menu(MENU_NUMERICS);
}
int utilities_menu()
{
    return run_menu(MENU_UTILITIES);
}
int visualaid_menu()
{
    return run_menu(MENU_VISUALAID);
}

// Starts in NUMERICS. Each menu returns before the next one begins, so switching back and forth
// does not nest calls.
void menu_loop()
{
    int m = MENU_NUMERICS;
    while (m != MENU_LEAVE) {
        switch (m) {
        case MENU_NUMERICS: m = numerics_menu(); break;
        case MENU_UTILITIES: m = utilities_menu(); break;
        // Any number other than NUMERICS, UTILITIES or MENU_LEAVE lands in VISUALAID, so a new
        // menu needs its own case here.
        default: m = visualaid_menu(); break;
        }
    }
}
