// The TwoViews and Big View commands: the view buttons, the questions and
// the choice they make of the views in SetupState. Draws through the layout.
#include "dialogue/view_dialogs.h"

#include "dialogue/console/prompt_line.h"
#include "dialogue/menu_panel.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "shell/records/setup_state.h"

static void show_view_buttons()
{
    const char *labels[VIEW_KIND_COUNT];
    for (int i = 0; i < VIEW_KIND_COUNT; ++i)
        labels[i] = view_kinds[i].name;
    draw_menu_panel(VIEW_KIND_COUNT, labels, PANEL_NUMERICS);
}

// One key at the prompt: the kind it names, VIEW_NONE for an empty answer,
// -1 for a key that names no view (after the message).
static int ask_view_kind(const char *prompt)
{
    char answer[2] = {0, 0};
    if (!read_prompt(prompt, answer, 1))
        return VIEW_NONE;
    int kind = view_kind_for_key((unsigned char)answer[0]);
    if (kind != VIEW_NONE)
        return kind;
    show_message("No such view -- try again!");
    return -1;
}

static void choose_top_view()
{
    for (;;) {
        int kind = ask_view_kind("Select TOP view: ");
        if (kind == VIEW_NONE) {
            if (setup.top_view != VIEW_NONE)
                return;
            continue;
        }
        if (kind < 0)
            continue;
        mark_button(kind - 1, 1);
        // May equal bottom_view for a moment; TOP is tested first, so the
        // kind is drawn on top and the BOTTOM question insists on another.
        if (setup.top_view != kind) {
            setup.top_view = kind;
            draw_view(kind);
        }
        mark_button(kind - 1, 0);
        return;
    }
}

static void choose_bottom_view()
{
    for (;;) {
        int kind = ask_view_kind("Select BOTTOM view: ");
        if (kind == VIEW_NONE) {
            if (setup.bottom_view == VIEW_NONE || setup.bottom_view == setup.top_view)
                continue;
            return;
        }
        if (kind < 0)
            continue;
        mark_button(kind - 1, 1);
        if (kind != setup.top_view && setup.bottom_view != kind) {
            setup.bottom_view = kind;
            draw_view(kind);
        }
        mark_button(kind - 1, 0);
        if (kind != setup.top_view)
            return;
        show_message("Both views cannot be the same!");
    }
}

void choose_two_views()
{
    if (setup.big_view != VIEW_NONE) {
        setup.big_view = VIEW_NONE;
        const ScreenRect &r = VIEW_AREA_RECT;
        gk_set_viewport(r.x1, r.y1, r.x2, r.y2, 0, 0);
    }
    show_view_buttons();
    choose_top_view();
    choose_bottom_view();
}

void choose_big_view()
{
    show_view_buttons();
    int old_top = setup.top_view, old_bottom = setup.bottom_view;
    setup.top_view = VIEW_NONE;
    setup.bottom_view = VIEW_NONE;
    for (;;) {
        int kind = ask_view_kind("Select a BIG view: ");
        if (kind == VIEW_NONE) {
            setup.top_view = old_top;
            setup.bottom_view = old_bottom;
            return;
        }
        if (kind < 0)
            continue;
        mark_button(kind - 1, 1);
        setup.big_view = kind;
        draw_view(kind);
        return;
    }
}
