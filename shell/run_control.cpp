// Go, Orbit, Xtend, the View point question and the VISUALAID toggles,
// rotations and EraseRota: their checks, messages and hand-over to the orbit
// driver and the views. Button marks belong to the menu, not here.
#include "shell/run_control.h"

#include <cstdio>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "dialogue/menu_panel.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "numerics/orbit_driver.h"
#include "numerics/poincare.h"
#include "numerics/run_data.h"
#include "numerics/stairs.h"
#include "shell/records/setup_state.h"

// The sign of the step gives the direction of time, and both times must lie on that side of 0,
// with the end no nearer to 0 than the start. With step -0.01, times 0 to -10 fit and 0 to 10 do
// not. A step of 0 counts as forward. The message is shown here, so callers simply return.
int step_time_compatible()
{
    int fits;
    if (setup.step_size < 0)
        fits = setup.t_start <= 0 && setup.t_end <= setup.t_start;
    else
        fits = setup.t_start >= 0 && setup.t_end >= setup.t_start;
    if (!fits)
        show_message("Step size and Time not compatible!");
    return fits;
}

static int cut_view_open()
{
    return view_is_open(VIEW_CUT_PLANE) || view_is_open(VIEW_MAP_POINCARE) ||
           view_is_open(VIEW_VALUES_POINCARE);
}

static int orbit_view_open()
{
    return view_is_open(VIEW_PHASE_PORT) || view_is_open(VIEW_XI_VS_T) ||
           view_is_open(VIEW_LAST_XI) || cut_view_open();
}

void run_go()
{
    if (!step_time_compatible())
        return;
    draw_stairs();
    if (!orbit_view_open())
        return;
    setup.extend_allowed = 1;
    if (cut_view_open()) {
        if (setup.dimension > 2) {
            poincare_start(CUT_PLOTTING);
            start_orbits(RUN_POINCARE);
        } else {
            if (view_is_open(VIEW_PHASE_PORT) || view_is_open(VIEW_LAST_XI) ||
                view_is_open(VIEW_XI_VS_T))
                start_orbits(RUN_ORBIT);
            show_message("Poincare/Cut plane is for dim >= 3!");
        }
    } else {
        start_orbits(setup.rotated ? RUN_ROTATED : RUN_ORBIT);
    }
}

// Flips the step and all times together, so a second call restores them exactly.
static void negate_run_times()
{
    setup.step_size = -setup.step_size;
    setup.ic_time = -setup.ic_time;
    setup.t_start = -setup.t_start;
    setup.t_end = -setup.t_end;
}

void run_orbit()
{
    negate_run_times();
    run_go();
    negate_run_times();
    // Backward and forward make one run for the data export.
    hold_run_data(true);
    run_go();
    hold_run_data(false);
}

// 0 when the new end lies beyond old_end in the direction of time, else the
// character for the refusal message.
static char wrong_direction(double old_end, double new_end)
{
    // The sign of the old end tells the direction: from 10 a new end of 5 gives '>', and from -10
    // a new end of -5 gives '<'. An old end of 0 has no sign, so the two tests after these use the
    // step's sign instead.
    if (old_end > 0 && new_end < old_end)
        return '>';
    if (old_end < 0 && new_end > old_end)
        return '<';
    if (old_end == 0 && setup.step_size < 0 && new_end > 0)
        return '<';
    if (old_end == 0 && setup.step_size >= 0 && new_end < 0)
        return '>';
    return 0;
}

void run_xtend()
{
    if (!setup.extend_allowed) {
        show_message("Can extend after Go, Xtend, Stepsize!");
        return;
    }
    const int orbit_views = orbit_view_open();
    if (!orbit_views && !view_is_open(VIEW_STAIRS))
        return;
    RunMode mode = setup.rotated ? RUN_ROTATED : RUN_ORBIT;
    if (cut_view_open() && setup.dimension >= 3)
        mode = RUN_POINCARE;

    const double old_end = setup.t_end;
    char prompt[48];
    std::snprintf(prompt, sizeof prompt, "Enter end time (%f): ", setup.t_end);
    ask_double(prompt, &setup.t_end, -1e6, 1e6);
    if (setup.t_end == old_end)
        return;
    if (!step_time_compatible()) {
        setup.t_end = old_end;
        return;
    }
    if (char c = wrong_direction(old_end, setup.t_end)) {
        show_message_f("New end-time should be %c old one!", c);
        setup.t_end = old_end;
        return;
    }

    show_time_end_field();
    if (view_is_open(VIEW_XI_VS_T)) {
        // The Xi vs. T view shows the interval from old_end to the new end.
        setup.xi_time_origin = old_end;
        select_xi_plot_area(0);
        draw_xi_axes();
    }
    if (view_is_open(VIEW_LAST_XI))
        draw_list_panel(VIEW_LAST_XI);
    if (view_is_open(VIEW_VALUES_POINCARE))
        draw_list_panel(VIEW_VALUES_POINCARE);
    if (view_is_open(VIEW_STAIRS)) {
        show_notice("Extending 1d Stairs ...");
        extend_stairs(old_end);
        show_notice(" ");
    }
    if (orbit_views) {
        show_computing(COMPUTING_ON);
        continue_orbits(extension_first_time(), mode);
        if (setup.flash_on)
            gk_crosshair_off();
    }
    setup.xi_time_origin = setup.t_start;
}

// A number switches perspective on, "n" switches it off, and a failed question leaves it as it
// was. The message about the end of perspective appears only if it was on.
void ask_view_point()
{
    char prompt[64];
    if (setup.perspective_on)
        std::snprintf(prompt, sizeof prompt, "View point [n=none] (%.3f): ", setup.view_point);
    else
        std::snprintf(prompt, sizeof prompt, "View point [n=none] (none): ");
    // Must be set before the question, since the reader reports "n" by clearing it. It is cleared
    // again below so that it does not carry over to later prompts.
    setup.allow_none_answer = 1;
    if (ask_double(prompt, &setup.view_point, setup.z_min, 10000.0)) {
        // The reader clears allow_none_answer when "n" was typed.
        if (setup.allow_none_answer == 0) {
            if (setup.perspective_on) {
                setup.perspective_on = 0;
                show_message("Perspective view no longer in effect.");
            }
        } else {
            setup.perspective_on = 1;
        }
    }
    setup.allow_none_answer = 0;
    // Redrawn whatever the answer was, so the button mark agrees with the flag even when nothing
    // changed.
    show_toggle(TOGGLE_PERSPECTIVE, setup.perspective_on);
}

// 1 when the 3-D commands apply; otherwise shows the refusal.
static int three_d(const char *refusal)
{
    if (setup.dimension >= 3)
        return 1;
    show_message(refusal);
    return 0;
}

void toggle_body_rotations()
{
    if (!three_d("No rotations in dim < 3!"))
        return;
    setup.body_rotations_on = !setup.body_rotations_on;
    show_toggle(TOGGLE_BODY, setup.body_rotations_on);
    show_message_f("Body rotations are %sin effect.", setup.body_rotations_on ? "" : "no longer ");
}

void toggle_axes()
{
    setup.axes_on = !setup.axes_on;
    show_toggle(TOGGLE_AXES, setup.axes_on);
    draw_axes_cross(VIEW_PHASE_PORT);
    draw_axes_cross(VIEW_CUT_PLANE);
    draw_axes_cross(VIEW_MAP_POINCARE);
    // Erasing the cross also erased the indicator lines lying on it.
    if (!setup.axes_on && setup.rotation_axes_on)
        update_rotation_indicator(INDICATOR_DRAW);
}

void toggle_rotation_axes()
{
    if (!three_d("No rotation axes in dim < 3!"))
        return;
    setup.rotation_axes_on = !setup.rotation_axes_on;
    show_toggle(TOGGLE_ROTATION_AXES, setup.rotation_axes_on);
    if (setup.rotation_axes_on) {
        update_rotation_indicator(INDICATOR_DRAW);
    } else {
        update_rotation_indicator(INDICATOR_ERASE);
        if (setup.axes_on)
            redraw_plane_axes();
    }
}

void toggle_flash()
{
    setup.flash_on = !setup.flash_on;
    show_toggle(TOGGLE_FLASH, setup.flash_on);
    // Only switching on places the crosshair; switching off just clears the flag.
    if (setup.flash_on) {
        gk_device_coords();
        gk_set_crosshair(5, 5, 14);
    }
}

// Does not flip the flag itself: the answer to the view point question decides whether perspective
// ends up on or off.
void toggle_perspective()
{
    if (three_d("No perspective in dim < 3!"))
        ask_view_point();
}

// The degrees (-360..360); 0 or an empty answer changes nothing. The
// indicator is redrawn with the axes it may have crossed.
void rotate_command(RotationAxis axis)
{
    static const char *const names[3] = {"X", "Y", "Z"};
    if (!three_d("No rotations in dim < 3!") || axis < 0 || axis > 2)
        return;
    char prompt[40];
    std::snprintf(prompt, sizeof prompt, "Enter degrees for %s-Rotate: ", names[axis]);
    double degrees = 0.0;
    ask_double(prompt, &degrees, -360.0, 360.0);
    if (degrees == 0.0)
        return;
    apply_rotation(axis, degrees);
    if (setup.rotation_axes_on) {
        update_rotation_indicator(INDICATOR_REDRAW);
        if (setup.axes_on)
            redraw_plane_axes();
    }
}

void erase_rotations()
{
    if (!three_d("No rotations in dim < 3!") || !setup.rotated)
        return;
    reset_rotations();
    setup.rotated = 0;
    setup.body_rotations_on = 0;
    if (setup.rotation_axes_on) {
        update_rotation_indicator(INDICATOR_REDRAW);
        if (setup.axes_on)
            redraw_plane_axes();
    }
    show_toggle(TOGGLE_BODY, setup.body_rotations_on);
    show_message("Rotations have been erased.");
}
