// The Equation dialog: the paged list of the equations of the current
// dimension and class, chosen by exact name. Draws through the MenuPanel
// and the equation switch; never reads keys except through the PromptLine.
#include "dialogue/equation_dialog.h"

#include <cstdio>
#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "dialogue/equation_switch.h"
#include "dialogue/menu_panel.h"
#include "dialogue/setup_dialogs.h"
#include "shell/records/setup_state.h"

constexpr int NAME_ANSWER_LENGTH = 80;

int collect_equation_pages(EquationPages &pages, int dimension, int algorithm)
{
    // The dialog reuses one static EquationPages, so the count of the last call must go before new
    // entries are added.
    pages.count = 0;
    int n = scanned_equation_count();
    for (int i = 0; i < n; i++)
        if (equation_fits(i, dimension, algorithm))
            pages.index[pages.count++] = i;
    return pages.count;
}

int page_count(const EquationPages &pages)
{
    // Rounds up: 19 equations give 37 / 19 = 1 page, 20 give 38 / 19 = 2, and none give 0.
    return (pages.count + NAMES_PER_PAGE - 1) / NAMES_PER_PAGE;
}

int page_has_more(const EquationPages &pages, int page)
{
    // Pages count from 0. With 19 equations page 0 is the last, since 19 < 19 fails; with 20
    // another follows.
    return (page + 1) * NAMES_PER_PAGE < pages.count;
}

// Entries [first, end) of pages.index are on the page.
static void page_range(const EquationPages &pages, int page, int *first, int *end)
{
    *first = page * NAMES_PER_PAGE;
    *end = *first + NAMES_PER_PAGE;
    // The last page may be short: with 20 equations page 1 runs from 19 to 20, not to 38.
    if (*end > pages.count)
        *end = pages.count;
    // A page past the end becomes an empty range: page 2 of 20 equations would start at 38 and is
    // pulled back to 20.
    if (*first > *end)
        *first = *end;
}

// The labels point at the names in the equation table and are not copies. A full page with MORE
// takes 20 entries.
int page_labels(const EquationPages &pages, int page, const char *labels[])
{
    int first, end;
    page_range(pages, page, &first, &end);
    int n = 0;
    for (int k = first; k < end; k++)
        labels[n++] = equation_table[pages.index[k]].name;
    if (page_has_more(pages, page))
        labels[n++] = "MORE";
    return n;
}

// Looks at the given page alone, and upper and lower case differ. When the name is not there,
// *button is left as it was.
int find_on_page(const EquationPages &pages, int page, const char *name, int *button)
{
    int first, end;
    page_range(pages, page, &first, &end);
    for (int k = first; k < end; k++) {
        if (std::strcmp(equation_table[pages.index[k]].name, name) == 0) {
            *button = k - first;
            return pages.index[k];
        }
    }
    return -1;
}

// After a name not on the page: where the equation of that name lives when
// it is of another dimension or kind than the ones listed.
static void say_where_equation_is(const char *name)
{
    for (int e = 0; e <= setup.last_equation && e < MAX_EQUATIONS; e++) {
        const EquationRecord &r = equation_table[e];
        if (std::strcmp(r.name, name) != 0)
            continue;
        bool map = is_map_record(r);
        if (r.dimension == setup.dimension && map == is_map())
            return;
        show_message_f("%s is a %s equation of dimension %d: choose Dimension and Algorithm first",
                       r.name, map ? "difference" : "differential", r.dimension);
        return;
    }
}

static void draw_page(const EquationPages &pages, int page)
{
    const char *labels[MAX_BUTTONS];
    int n = page_labels(pages, page, labels);
    draw_menu_panel(n, labels, PANEL_LIST);
}

void equation_dialog()
{
    static EquationPages pages;  // process-wide: no allocation per dialog
    if (collect_equation_pages(pages, setup.dimension, setup.algorithm) == 0) {
        show_no_equations(setup.dimension, setup.algorithm);
        return;
    }
    int page = 0;
    draw_page(pages, page);

    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Select equation in full name (%s): ",
                  equation_table[setup.current_equation].name);
    char answer[NAME_ANSWER_LENGTH + 1];
    while (read_prompt(prompt, answer, NAME_ANSWER_LENGTH)) {
        if (std::strcmp(answer, "MORE") == 0 || std::strcmp(answer, "more") == 0) {
            if (page_has_more(pages, page))
                draw_page(pages, ++page);
            continue;
        }
        int button = 0;
        int e = find_on_page(pages, page, answer, &button);
        if (e < 0) {
            show_message("No such equation -- try again!");
            say_where_equation_is(answer);
            continue;
        }
        mark_button(button, 1);
        switch_equation(e, SWITCH_EQUATION, setup.algorithm);
        return;
    }
}
