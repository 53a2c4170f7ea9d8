// The screen layout: slots, the ViewKind table, drawing a view by kind and
// Clear. Draws the views only through their own operations (plot views,
// text panels). The TwoViews and Big View questions are dialogue/view_dialogs.
#include "graphics/layout.h"

#include <cctype>

#include "dialogue/console/prompt_line.h"
#include "graphics/analysis_curves.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "shell/records/setup_state.h"

// Coordinates run from 0 to 1 with y downwards. Each half slot is 0.458 high (0.005 to 0.463 and
// 0.478 to 0.936) with a gap of 0.015 between them; the big slot spans both and the gap, so it
// equals the view area.
const ScreenRect SCREEN_RECT = {0.001f, 0.001f, 0.999f, 0.999f};
const ScreenRect VIEW_AREA_RECT = {0.125f, 0.005f, 0.999f, 0.936f};
const ScreenRect TOP_SLOT_RECT = {0.125f, 0.005f, 0.999f, 0.463f};
const ScreenRect BOTTOM_SLOT_RECT = {0.125f, 0.478f, 0.999f, 0.936f};
const ScreenRect BIG_SLOT_RECT = {0.125f, 0.005f, 0.999f, 0.936f};

// ORDER VIEW KINDS: kind - 1 is the index and the button.
const ViewKindInfo view_kinds[VIEW_KIND_COUNT] = {
    {"PhasePort", 'p'}, {"Set up", 's'},    {"Xi vs. T", 'x'},
    {"Equation", 'e'},  {"Last Xi", 'l'},   {"Cut Plane", 'c'},
    {"MapPoinca", 'm'}, {"ValuPoinc", 'v'}, {"1d Stairs", '1'},
};

int view_kind_for_key(int key)
{
    if (key <= 0 || key > 255)
        return VIEW_NONE;
    int lower = std::tolower(key);
    for (int i = 0; i < VIEW_KIND_COUNT; ++i)
        if (view_kinds[i].key == lower)
            return i + 1;
    return VIEW_NONE;
}

ViewSlot view_slot(int kind)
{
    if (kind == VIEW_NONE)
        return SLOT_NONE;
    if (kind == setup.top_view)
        return SLOT_TOP;
    if (kind == setup.bottom_view)
        return SLOT_BOTTOM;
    if (kind == setup.big_view)
        return SLOT_BIG;
    return SLOT_NONE;
}

int view_is_open(int kind)
{
    return view_slot(kind) != SLOT_NONE;
}

// The reference is to a constant of this file, so it stays valid after the call.
const ScreenRect &slot_rect(ViewSlot slot)
{
    switch (slot) {
    case SLOT_TOP: return TOP_SLOT_RECT;
    case SLOT_BOTTOM: return BOTTOM_SLOT_RECT;
    case SLOT_BIG: return BIG_SLOT_RECT;
    case SLOT_NONE: break;
    }
    return VIEW_AREA_RECT;
}

void frame_view(int kind, int frame_colour, int clear_colour)
{
    ViewSlot slot = view_slot(kind);
    if (slot == SLOT_NONE)
        return;
    if (clear_colour >= 0)
        figure_clear(kind);
    const ScreenRect &r = slot_rect(slot);
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, frame_colour, clear_colour);
}

void select_view_text(int kind, int clear_colour)
{
    if (!view_is_open(kind))
        return;
    frame_view(kind, GK_NO_COLOUR, clear_colour);
    // A big view (but Xi vs. T) stretches the frame downwards, so the text
    // positions of the upper part stay where a half slot has them.
    float y_bottom = (kind == setup.big_view && kind != VIEW_XI_VS_T) ? -165.0f : 0.0f;
    gk_set_world(0.0f, y_bottom, 700.0f, 440.0f);
    int background = clear_colour < 0 ? 0 : clear_colour;
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_colours(7, background);
    gk_set_text_cursor(1, 1, background);
}

void init_screen()
{
    const ScreenRect &r = SCREEN_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, 0, 0);
    // The slots are filled before drawing because view_slot looks kinds up in these fields, and
    // frame_view does nothing for a kind it cannot find there.
    setup.top_view = VIEW_PHASE_PORT;
    setup.bottom_view = VIEW_SETUP;
    setup.big_view = VIEW_NONE;
    draw_phase_view(VIEW_PHASE_PORT);
    draw_setup_panel();
}

void draw_view(int kind)
{
    switch (kind) {
    case VIEW_PHASE_PORT: draw_phase_view(VIEW_PHASE_PORT); break;
    case VIEW_SETUP: draw_setup_panel(); break;
    case VIEW_XI_VS_T: draw_xi_view(); break;
    case VIEW_EQUATION: draw_equation_panel(); break;
    case VIEW_LAST_XI: draw_list_panel(VIEW_LAST_XI); break;
    case VIEW_CUT_PLANE: draw_phase_view(VIEW_CUT_PLANE); break;
    case VIEW_MAP_POINCARE: draw_map_view(); break;
    case VIEW_VALUES_POINCARE: draw_list_panel(VIEW_VALUES_POINCARE); break;
    case VIEW_STAIRS: draw_stairs_view(); break;
    default: break;
    }
}

void close_screen()
{
    gk_close_graphics();
}

void write_at(float x, float y, int colour, const char *text)
{
    // draw_char paints only the set bits of a glyph, so background 0 erases nothing beneath the
    // text; it matters only to the cursor test.
    gk_set_text_colours(colour, 0);
    gk_text_move_to(x, y);
    gk_text(text);
}

// ---- Clear -----------------------------------------------------------------

static void clear_plot_and_cross(int kind)
{
    if (!view_is_open(kind))
        return;
    select_plot_area(kind, 0);
    redraw_big_plot_title(kind);
    draw_axes_cross(kind);
}

void clear_views()
{
    reset_analysis_curves();
    clear_plot_and_cross(VIEW_PHASE_PORT);
    clear_plot_and_cross(VIEW_CUT_PLANE);
    if (setup.rotation_axes_on && setup.dimension >= 3)
        update_rotation_indicator(INDICATOR_DRAW);
    clear_plot_and_cross(VIEW_MAP_POINCARE);
    draw_list_panel(VIEW_LAST_XI);
    draw_list_panel(VIEW_VALUES_POINCARE);
    if (view_is_open(VIEW_XI_VS_T)) {
        select_xi_plot_area(0);
        draw_xi_axes();
    }
    if (view_is_open(VIEW_STAIRS)) {
        select_plot_area(VIEW_STAIRS, 0);
        redraw_big_plot_title(VIEW_STAIRS);
        draw_stairs_axes();
    }
}
