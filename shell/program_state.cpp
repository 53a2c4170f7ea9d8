// The reset of every process-wide record; see program_state.h.
#include "shell/program_state.h"

#include "dialogue/console/prompt_line.h"
#include "equations/library_files.h"
#include "equations/records/equation_table.h"
#include "expr/current_rows.h"
#include "expr/evaluator.h"
#include "graphics/analysis_curves.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "numerics/orbit_diagram.h"
#include "numerics/poincare.h"
#include "numerics/run_data.h"
#include "numerics/stairs.h"
#include "shell/records/setup_state.h"

void reset_program_state()
{
    reset_setup_state();
    reset_equation_table();
    refuse_library_edits("", "");  // edits allowed until a start-up says otherwise
    reset_current_rows();
    reset_evaluation_faults();
    reset_plot_pens();
    reset_analysis_curves();
    reset_figure_record();
    keep_point_selection(false);
    reset_text_panels();
    reset_poincare_run();
    reset_run_data();
    reset_orbit_diagram();
    reset_stairs();
    reset_prompt_line();
    gk_reset();
}
