// The Lyapunov command: its question, the progress bar and abort check
// around lyapunov_spectrum, and the panel and notice of the result.
#include "shell/lyapunov_command.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "graphics/info_panel.h"
#include "graphics/kernel/keyboard.h"
#include "numerics/lyapunov.h"
#include "numerics/orbit_driver.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr int TITLE_COLOUR = 15, TEXT_COLOUR = 7, VALUE_COLOUR = 14;
constexpr double MAX_STEPS = 1e9;  // beyond this a run would take hours

long transient_steps_of_run = 0;

// The bar moves one segment per poll: light for the transient, as a Go
// draws the time before t_start, then dark cyan.
int progress_poll(long done, long total)
{
    const double unit = 1000.0 * LYAPUNOV_POLL_STEPS / (double)total;
    const long segment = (done + LYAPUNOV_POLL_STEPS - 1) / LYAPUNOV_POLL_STEPS;
    advance_progress((double)segment * setup.step_size, unit,
                     done <= transient_steps_of_run ? 1 : 3);
    return aborted_at_message() || (kb_key_waiting() && ask_abort(ABORT_COMPUTING));
}

void show_result(const LyapunovResult &r, double transient)
{
    char title[INFO_LINE_SIZE];
    format_equation_title(title, sizeof title);
    InfoPanel panel;
    add_info_line(panel, TITLE_COLOUR, "Lyapunov exponents of %s", title);
    add_info_line(panel, TEXT_COLOUR, "%s, step %g, set 1 from t = %g to %g",
                  algorithm_name(setup.algorithm), setup.step_size, setup.ic_time, setup.t_end);
    add_info_line(panel, TEXT_COLOUR, "averaged over %ld %s after t = %g", r.steps,
                  is_map() ? "iterates" : "steps", transient);
    add_info_line(panel, TEXT_COLOUR, "%s", "");
    add_info_line(panel, TEXT_COLOUR, "%s",
                  is_map() ? "Exponents per iterate:" : "Exponents per unit of time:");
    for (int i = 0; i < r.dimension; i++)
        add_info_line(panel, VALUE_COLOUR, "  l%d = %14.6f", i + 1, r.exponents[i]);
    add_info_line(panel, TEXT_COLOUR, "%s", "");
    add_info_line(panel, VALUE_COLOUR, "sum = %f   Kaplan-Yorke dimension = %f", r.sum,
                  r.kaplan_yorke);
    add_info_line(panel, VALUE_COLOUR, "%s", "Any key returns to the menu.");
    char notice[512] = "Lyapunov exponents:";
    for (int i = 0; i < r.dimension; i++) {
        const size_t used = std::strlen(notice);
        std::snprintf(notice + used, sizeof notice - used, " %f", r.exponents[i]);
    }
    const size_t used = std::strlen(notice);
    std::snprintf(notice + used, sizeof notice - used, "; sum %f; Kaplan-Yorke dimension %f", r.sum,
                  r.kaplan_yorke);
    open_info_panel(panel);
    show_notice(notice);
    if (kb_read_key() == 0)
        kb_read_key();
    close_info_panel();
}

}  // namespace

long lyapunov_step_count(double transient, long *transient_steps)
{
    const double step = is_map() ? 1.0 : std::fabs(setup.step_size);
    const double slack = end_time_slack(), from = std::fabs(setup.ic_time);
    const double total = std::floor((std::fabs(setup.t_end) + slack - from) / step);
    double skipped = std::floor((std::fabs(transient) + slack - from) / step);
    skipped = skipped < 0 ? 0 : skipped > total ? total : skipped;
    *transient_steps = total > 0 ? (long)skipped : 0;
    return total > 0 ? (long)std::fmin(total, MAX_STEPS + 1) : 0;
}

void run_lyapunov_command()
{
    if (!step_time_compatible())
        return;
    double transient = setup.t_start;
    char prompt[96];
    std::snprintf(prompt, sizeof prompt,
                  "Lyapunov: skip the transient up to time (%f): ", transient);
    const double lo = std::fmin(setup.ic_time, setup.t_end),
                 hi = std::fmax(setup.ic_time, setup.t_end);
    ask_double(prompt, &transient, lo, hi);
    long skipped = 0;
    const long total = lyapunov_step_count(transient, &skipped);
    if (total > (long)MAX_STEPS) {
        show_message("Too many steps: at most 1000000000 for the exponents.");
        return;
    }
    if (total - skipped < 1) {
        show_message("No steps left after the transient: choose a later end time.");
        return;
    }
    transient_steps_of_run = skipped;
    LyapunovResult result;
    show_computing(COMPUTING_ON);
    watch_run_messages(ABORT_COMPUTING);
    const int end =
        lyapunov_spectrum(setup.ic_table[0], skipped, total - skipped, progress_poll, result);
    watch_run_messages(ABORT_NONE);
    show_computing(COMPUTING_OFF);
    if (end == LYAPUNOV_ESCAPED)
        show_message("IC 1 out of bounds: no exponents.");
    else if (end == LYAPUNOV_REFUSED)
        show_message("No exponents for this equation at this dimension.");
    else if (end == LYAPUNOV_DONE)
        show_result(result, transient);
}
