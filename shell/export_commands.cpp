// F5, F6, F7 and F8: names the files, writes them through the output layer
// and says what was written or why nothing was.
#include "shell/export_commands.h"

#include <cstdio>

#include "dialogue/console/prompt_line.h"
#include "dialogue/suggested_settings.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "numerics/run_data.h"
#include "output/export_files.h"
#include "output/figure.h"

namespace {

// "first N rows" when a list lost rows past the bound, else "".
void dropped_note(char *out, size_t cap, const RunRows &rows, int64_t dropped)
{
    out[0] = '\0';
    if (dropped > 0)
        std::snprintf(out, cap, " (first %zu rows of %lld)", run_data_rows(rows),
                      (long long)(run_data_rows(rows) + dropped));
}

}  // namespace

void run_data_command()
{
    if (!run_data.any || run_data.dimension <= 0) {
        show_message("No run to write yet: Go first!");
        return;
    }
    const char *const names[2] = {"kalivo-orbit-%d.csv", "kalivo-crossings-%d.csv"};
    char paths[2][64];
    const int files = run_data.cut ? 2 : 1;
    if (!next_free_names(names, files, paths)) {
        show_message("Unable to write the data: every file number is taken!");
        return;
    }
    for (int i = 0; i < files; ++i) {
        const RunRows &rows = i == 0 ? run_data.orbit : run_data.crossings;
        if (!write_run_csv(paths[i], rows.data(), rows.size(), run_data.dimension)) {
            show_message_f("Unable to write data file %s!", paths[i]);
            return;
        }
    }
    char note[2][64], text[300];
    dropped_note(note[0], sizeof note[0], run_data.orbit, run_data.orbit_dropped);
    dropped_note(note[1], sizeof note[1], run_data.crossings, run_data.crossings_dropped);
    if (files == 2)
        std::snprintf(text, sizeof text, "Data written to %s%s and %s%s", paths[0], note[0],
                      paths[1], note[1]);
    else
        std::snprintf(text, sizeof text, "Data written to %s%s", paths[0], note[0]);
    show_notice_until_key(text);
}

int write_screen_png(char *notice, size_t size)
{
    const char *const names[1] = {"kalivo-screen-%d.png"};
    char path[1][64];
    if (!next_free_names(names, 1, path)) {
        show_message("Unable to write the screen: every file number is taken!");
        return 0;
    }
    if (!gk_write_png(path[0])) {
        show_message_f("Unable to write screen file %s!", path[0]);
        return 0;
    }
    std::snprintf(notice, size, "Screen written to %s", path[0]);
    return 1;
}

void screen_png_command()
{
    char text[100];
    if (write_screen_png(text, sizeof text))
        show_notice_until_key(text);
}

int write_figure_files(const FigureScene &scene, char *notice, size_t size)
{
    const char *const names[2] = {"kalivo-figure-%d.svg", "kalivo-figure-%d.pdf"};
    char paths[2][64];
    if (!next_free_names(names, 2, paths)) {
        show_message("Unable to write the figure: every file number is taken!");
        return 0;
    }
    if (!write_figure_svg(paths[0], scene)) {
        show_message_f("Unable to write figure file %s!", paths[0]);
        return 0;
    }
    if (!write_figure_pdf(paths[1], scene)) {
        show_message_f("Unable to write figure file %s!", paths[1]);
        return 0;
    }
    std::snprintf(notice, size, "Figure written to %s and %s", paths[0], paths[1]);
    return 1;
}

void figure_command()
{
    static FigureScene scene;  // kept: a figure of many points reuses its memory
    if (!build_figure(scene)) {
        show_message("No plot view is open for a figure: TwoViews or Big View first!");
        return;
    }
    char text[200];
    if (write_figure_files(scene, text, sizeof text))
        show_notice_until_key(text);
}

void suggested_settings_command()
{
    const char *name = equation_table[setup.current_equation].name;
    SuggestedSettings s;
    if (!current_suggested_settings(&s)) {
        show_message_f("%s has no suggested settings in its description!", name);
        return;
    }
    char summary[400], text[480];
    apply_suggested_settings(s, summary, sizeof summary);
    std::snprintf(text, sizeof text, "Settings of %s: %s", name,
                  summary[0] ? summary : "none that fit");
    show_notice_until_key(text);
}
