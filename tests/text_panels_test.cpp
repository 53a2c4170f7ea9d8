// The text panels on the framebuffer: every Set up field redraw leaves
// exactly what a fresh panel shows (no old pixel stays), the cut number and
// plane texts, the half-slot limits, the Last Xi rows and cursor, the
// Equation panel, and the return to the default equation.
#include "graphics/text_panels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/equation_switch.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "shell/records/setup_state.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

class TextPanelsTest : public ::testing::Test {
protected:
    void SetUp() override { fresh_start(); }

    // Program start: library, defaults, Set up in the BOTTOM slot.
    void fresh_start()
    {
        // A failed load leaves only this helper. Called from SetUp, it makes gtest skip the test
        // body; a test that calls it directly goes on.
        ASSERT_TRUE(start_with_library(""));
        init_screen();
    }

    // The screen as a fresh program would draw it for the current settings:
    // only the remembered texts and the pixels are reset, not the settings.
    std::vector<uint8_t> fresh_screen_for_current_settings()
    {
        // This wipes the screen, so a caller must copy the pixels of its own redraw before
        // calling.
        gk_reset();
        reset_text_panels();
        reset_plot_pens();
        gk_set_viewport(0.001f, 0.001f, 0.999f, 0.999f, 0, 0);
        draw_view(setup.big_view);
        draw_view(setup.top_view);
        draw_view(setup.bottom_view);
        return screen_pixels();
    }

    void show_setup_big()
    {
        // Moves Set up out of the bottom slot into the big one, so that later field redraws follow
        // the big layout and its larger limits.
        setup.top_view = setup.bottom_view = VIEW_NONE;
        setup.big_view = VIEW_SETUP;
        draw_setup_panel();
    }

    int find_equation_of_dimension(int dimension)
    {
        for (int i = 0; i <= setup.last_equation; ++i)
            if (equation_table[i].dimension == dimension && equation_table[i].kind != 0)
                return i;
        return -1;
    }
};

// ---- field redraws ------------------------------------------------------------------

struct FieldCase {
    const char *name;
    // Changes settings without drawing, so the screen still shows the old values when the redraws
    // begin.
    std::function<void()> change;
    // Run in order after change. A case must list each field that its change affects: one left out
    // would keep its old pixels and differ from the fresh screen.
    std::vector<std::function<void()>> redraws;
};

TEST_F(TextPanelsTest, FieldRedrawsLeaveNoOldPixel)
{
    const std::vector<FieldCase> cases = {
        {"step", [] { setup.step_size = 0.05; }, {show_step_field}},
        {"negative step", [] { setup.step_size = -12.5; }, {show_step_field}},
        {"time start", [] { setup.t_start = -123.5; }, {show_time_start_field}},
        {"time end", [] { setup.t_end = 1e6; }, {show_time_end_field}},
        {"jumps", [] { setup.jumps_per_plot = 1000000; }, {show_jumps_field}},
        {"algorithm", [] { setup.algorithm = 0; }, {show_algorithm_field}},
        {"equation",
         [] { setup.current_equation = 3; },
         {show_equation_field, show_parameters_field}},
        {"parameter value",
         [] { equation_table[0].parameters[1].value = -0.00042; },
         {show_parameters_field}},
        {"eight parameters",
         [] {
             for (int p = 0; p < 8; ++p)
                 equation_table[0].parameters[p] = {char('a' + p), p * 1.25};
             equation_table[0].parameters[8].letter = 0;
         },
         {show_parameters_field}},
        {"dimension 1",
         [] { setup.dimension = 1; },
         {show_dimension_field, show_axes_field, show_ic_field}},
        {"dimension 9",
         [] { setup.dimension = 9; },
         {show_dimension_field, show_axes_field, show_ic_field,
          [] { draw_window_labels(VIEW_PHASE_PORT); }}},
        {"axes",
         [] {
             setup.axis_x = 2;
             setup.axis_y = 1;
         },
         {show_axes_field}},
        {"plane",
         [] {
             setup.plane_is_default = 0;
             setup.plane_a = -3.25;
             setup.plane_direction = -1;
         },
         {show_plane_field}},
        {"fewer sets",
         [] {
             setup.ic_count = 1;
             setup.ic_table[0][1] = -0.25;
         },
         {show_ic_field}},
        {"more sets",
         [] {
             setup.ic_count = 6;
             setup.ic_table[1][0] = 123456;
         },
         {show_ic_field}},
    };
    for (bool big : {false, true}) {
        for (const FieldCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (big ? " (big)" : " (half)"));
            fresh_start();
            if (big)
                show_setup_big();
            // Something to erase in every field first.
            setup.ic_count = 2;
            setup.ic_table[1][0] = -7.5;
            show_ic_field();
            c.change();
            for (const auto &redraw : c.redraws)
                redraw();
            std::vector<uint8_t> redrawn = screen_pixels();
            std::vector<uint8_t> fresh = fresh_screen_for_current_settings();
            EXPECT_EQ(redrawn, fresh);
            for (size_t i = 0; i < fresh.size() && redrawn != fresh; ++i)
                if (redrawn[i] != fresh[i]) {
                    ADD_FAILURE() << "first difference at " << i % GK_WIDTH << "," << i / GK_WIDTH
                                  << ": " << int(redrawn[i]) << " vs " << int(fresh[i]);
                    break;
                }
        }
    }
}

// The initial conditions redrawn over and over as a Flow redraws them, one
// grid point after the other (texts sharing most of their characters, of
// other lengths, sets and dimensions changing): after each redraw the screen
// is the one a fresh panel shows, in the half slot and the big one.
TEST_F(TextPanelsTest, InitialConditionsRedrawnPointAfterPointLeaveNoOldPixel)
{
    struct Point {
        int sets, dimension;
        double x, y;
    };
    std::vector<Point> points;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            points.push_back({1, 2, -3 + 1.25 * column, 3 - 1.25 * row});
    points.push_back({1, 2, 123456, 0.5});
    points.push_back({1, 2, 12345, 0.5});
    points.push_back({3, 3, 12345, -0.5});
    points.push_back({6, 3, -1.5, -0.5});
    points.push_back({2, 2, -1.5, -0.25});
    points.push_back({1, 9, -1.5, -0.25});
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big" : "half");
        fresh_start();
        if (big)
            show_setup_big();
        for (size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(i);
            const Point &p = points[i];
            setup.ic_count = p.sets;
            if (p.dimension != setup.dimension) {
                setup.dimension = p.dimension;
                show_dimension_field();
                show_axes_field();
                draw_window_labels(VIEW_PHASE_PORT);
            }
            for (int k = 0; k < MAX_IC_SETS; ++k)
                for (int d = 0; d < MAX_DIMENSION; ++d)
                    setup.ic_table[k][d] = (d % 2 ? p.y : p.x) + k;
            show_ic_field();
            const std::vector<uint8_t> redrawn = screen_pixels();
            const SetupFieldTexts texts = setup_field_texts;
            const std::vector<uint8_t> fresh = fresh_screen_for_current_settings();
            ASSERT_TRUE(redrawn == fresh);
            // On from the redrawn screen and what it remembers.
            std::memcpy(gk_framebuffer, redrawn.data(), redrawn.size());
            setup_field_texts = texts;
        }
    }
}

TEST_F(TextPanelsTest, StepFieldRemembersWhatItWrote)
{
    // fresh_start has already drawn the panel, so the default step's text is remembered before
    // this test draws anything.
    EXPECT_STREQ(setup_field_texts.step, "0.10000000");
    setup.step_size = 0.05;
    show_step_field();
    EXPECT_STREQ(setup_field_texts.step, "0.05000000");
}

TEST_F(TextPanelsTest, AxisNamesByDimension)
{
    // The default equation has two dimensions; raising the value in setup is enough to bring up
    // the third name.
    setup.dimension = 3;
    show_axes_field();
    EXPECT_STREQ(setup_field_texts.axes[2], "x3");
    setup.dimension = 1;
    setup.axis_x = 1;
    show_axes_field();
    EXPECT_STREQ(setup_field_texts.axes[0], "x1");
    // Hidden axes are erased and keep their remembered names.
    EXPECT_STREQ(setup_field_texts.axes[1], "x2");
    EXPECT_STREQ(setup_field_texts.axes[2], "x3");
}

TEST_F(TextPanelsTest, ClosedSetUpPanelDrawsNothing)
{
    setup.bottom_view = VIEW_XI_VS_T;
    draw_view(VIEW_XI_VS_T);
    std::vector<uint8_t> before = screen_pixels();
    SetupFieldTexts texts = setup_field_texts;
    setup.step_size = 2;
    setup.dimension = 1;
    setup.ic_count = 3;
    setup.plane_is_default = 0;
    void (*fields[])() = {show_equation_field,   show_dimension_field,  show_algorithm_field,
                          show_parameters_field, show_time_start_field, show_time_end_field,
                          show_step_field,       show_jumps_field,      show_axes_field,
                          show_plane_field,      show_ic_field,         draw_setup_panel};
    for (auto f : fields)
        f();
    EXPECT_EQ(screen_pixels(), before);
    EXPECT_EQ(std::memcmp(&texts, &setup_field_texts, sizeof texts), 0);
}

TEST_F(TextPanelsTest, HalfSlotShowsTwoSetsOfInitialConditions)
{
    setup.ic_count = 2;
    show_ic_field();
    std::vector<uint8_t> two = screen_pixels();
    // The third set is past the half slot's limit: no pixel changes, yet its text is still
    // recorded. Each value is cut to six characters and followed by two blanks, so -1 and 5 give
    // "-1.000  5.0000  ".
    setup.ic_count = 3;
    setup.ic_table[2][0] = -1;
    show_ic_field();
    EXPECT_EQ(screen_pixels(), two);
    EXPECT_STREQ(setup_field_texts.initial_conditions[2], "-1.000  5.0000  ");

    show_setup_big();
    // In the big slot the third set is visible, so dropping back to two sets has to change the
    // picture.
    std::vector<uint8_t> big_three = screen_pixels();
    setup.ic_count = 2;
    show_ic_field();
    EXPECT_NE(screen_pixels(), big_three);
}

TEST_F(TextPanelsTest, ParametersInOneRowHalfAndTwoRowsBig)
{
    EquationRecord &e = equation_table[0];
    for (int p = 0; p < 12; ++p)
        e.parameters[p] = {char('a' + p), double(p)};
    e.parameters[12].letter = 0;
    show_parameters_field();
    EXPECT_STREQ(setup_field_texts.parameters[0],
                 "a=0.0000 b=1.0000 c=2.0000 d=3.0000 e=4.0000 f=5.0000 ");
    EXPECT_STREQ(setup_field_texts.parameters[1], "");
    show_setup_big();
    EXPECT_STREQ(setup_field_texts.parameters[1],
                 "g=6.0000 h=7.0000 i=8.0000 j=9.0000 k=10.000 l=11.000 ");
}

// ---- texts ------------------------------------------------------------------------

TEST(FieldTexts, CutNumbers)
{
    struct Case {
        double value;
        int width;
        const char *text;
    };
    const Case cases[] = {{5.0, 6, "5.0000"},    {-0.25, 6, "-0.250"}, {1.0, 5, "1.000"},
                          {123456, 6, "123456"}, {-1e6, 6, "-10000"},  {0.5, 20, "0.500000"},
                          {1e300, 6, "100000"}};
    for (const Case &c : cases) {
        char out[FIELD_TEXT_SIZE];
        format_cut_number(out, sizeof out, c.value, c.width);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST(FieldTexts, PlaneText)
{
    struct Case {
        int is_default;
        double a, b, c, d;
        int direction;
        const char *text;
    };
    // The signs of b, c and d move into the operators, so -2 prints as "- 2.000" and minus zero as
    // "+ 0.000", while a keeps its own sign. The digits are cut to five characters, which turns
    // 1000 into "1000.". Direction 1 gives P and -1 gives N, but the default plane ignores it: the
    // first case has -1 and still ends in P.
    const Case cases[] = {
        {1, 4, 4, 4, 4, -1, "Ax + By + Cz + D = 0  P"},
        {0, 1, -2, 0, 0.5, 1, "1.000x - 2.000y + 0.000z + 0.500 = 0  P"},
        {0, -1.5, 0, -0.0, -1000, -1, "-1.500x + 0.000y + 0.000z - 1000. = 0  N"},
        {0, 0, 1, 0, 0, 1, "0.000x + 1.000y + 0.000z + 0.000 = 0  P"},
    };
    for (const Case &c : cases) {
        // This test has no fixture, so setup is put back here for each case; no library or screen
        // is needed.
        reset_setup_state();
        setup.plane_is_default = c.is_default;
        setup.plane_a = c.a;
        setup.plane_b = c.b;
        setup.plane_c = c.c;
        setup.plane_d = c.d;
        setup.plane_direction = c.direction;
        char out[FIELD_TEXT_SIZE];
        format_plane_text(out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

// ---- list panels ---------------------------------------------------------------------

TEST_F(TextPanelsTest, LastXiRowsOnlyNearTheEndInAHalfSlot)
{
    struct Case {
        bool big;
        int remaining;
        bool drawn;
    };
    const Case cases[] = {{false, 0, true},    {false, 7, true}, {false, 8, false},
                          {false, 500, false}, {true, 8, true},  {true, 500, true}};
    double state[2] = {1.5, -2.5};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + (c.big ? " big" : " half"));
        fresh_start();
        setup.top_view = c.big ? VIEW_NONE : VIEW_LAST_XI;
        setup.bottom_view = VIEW_NONE;
        setup.big_view = c.big ? VIEW_LAST_XI : VIEW_NONE;
        gk_reset();
        draw_list_panel(VIEW_LAST_XI);
        float y = list_panel_cursor.y;
        EXPECT_EQ(y, c.big ? 355.0f : 322.0f);
        int before = count_colour(SCREEN, 3);
        add_last_xi_row(0, 14.9, state, c.remaining);
        EXPECT_EQ(count_colour(SCREEN, 3) > before, c.drawn);
        EXPECT_EQ(list_panel_cursor.y, c.drawn ? y - (c.big ? 25.0f : 40.0f) : y);
    }
}

TEST_F(TextPanelsTest, LastXiColumnsFollowTheAxesUnlessRotated)
{
    setup.top_view = VIEW_LAST_XI;
    setup.dimension = 3;
    auto row = [&](int ax, int ay, int az, int rotated, std::vector<double> x) {
        // Each call starts from an empty screen, so two calls can stand in one comparison
        // whichever is evaluated first.
        gk_reset();
        setup.axis_x = ax;
        setup.axis_y = ay;
        setup.axis_z = az;
        setup.rotated = rotated;
        draw_list_panel(VIEW_LAST_XI);
        add_last_xi_row(2, 3.25, x.data(), 0);
        return screen_pixels();
    };
    std::vector<uint8_t> plain = row(1, 2, 3, 0, {1, 2, 3});
    // Unrotated, the axis numbers pick the values: axes 3, 2, 1 over {3, 2, 1} take the third,
    // second and first value, which reads 1, 2, 3 like the plain row.
    EXPECT_EQ(row(3, 2, 1, 0, {3, 2, 1}), plain);
    // If the axes were applied here, the row would read 3, 1, 2 and differ from the plain one.
    EXPECT_EQ(row(3, 1, 2, 1, {1, 2, 3}), plain) << "a rotated point is shown as it comes";
    EXPECT_NE(row(3, 2, 1, 0, {1, 2, 3}), plain);
    setup.dimension = 1;
    // With one dimension only the first value is shown, so the 99s leave no mark.
    EXPECT_EQ(row(1, 2, 3, 0, {4, 5, 6}), row(1, 2, 3, 0, {4, 99, 99}));
}

TEST_F(TextPanelsTest, DrawingValuPoincResetsTheLastXiCursor)
{
    setup.top_view = VIEW_LAST_XI;
    setup.bottom_view = VIEW_VALUES_POINCARE;
    draw_list_panel(VIEW_LAST_XI);
    double x[2] = {1, 2};
    for (int i = 0; i < 3; ++i)
        add_last_xi_row(0, i, x, 0);
    EXPECT_EQ(list_panel_cursor.y, 322.0f - 3 * 40.0f);
    draw_list_panel(VIEW_VALUES_POINCARE);
    EXPECT_EQ(list_panel_cursor.x, 20.0f);
    EXPECT_EQ(list_panel_cursor.y, 322.0f);
    EXPECT_EQ(list_panel_cursor.spacing, 40.0f);
    // Closed kinds and other kinds are left alone.
    list_panel_cursor.y = 1;
    draw_list_panel(VIEW_PHASE_PORT);
    setup.bottom_view = VIEW_NONE;
    draw_list_panel(VIEW_VALUES_POINCARE);
    EXPECT_EQ(list_panel_cursor.y, 1.0f);
}

// ---- Equation panel --------------------------------------------------------------------

class EquationPanelTest : public TextPanelsTest {
protected:
    void SetUp() override
    {
        // Must come before the chdir below: the library is loaded from files/equation, relative to
        // the starting directory.
        TextPanelsTest::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so tests of this fixture do not share a directory.
        dir = test_fresh_path(std::string("equation_panel.") + info->name());
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/files").c_str(), 0755);
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The bare name is enough, because the panel looks for it under files/ in the working
        // directory.
        std::strcpy(equation_table[0].text_file, "demo.txt");
    }
    // Without the way back, the next test's fresh_start would look for files/equation in this
    // test's directory.
    void TearDown() override { ASSERT_EQ(chdir(old_cwd), 0); }

    void write_text(const std::vector<std::string> &lines)
    {
        std::ofstream f("files/demo.txt");
        for (const std::string &l : lines)
            f << l << "\n";
    }

    std::vector<uint8_t> panel_with(const std::vector<std::string> &lines, bool big)
    {
        write_text(lines);
        gk_reset();
        // Only the slot under test is opened; the slots stay so after the return, and a test may
        // draw again into the same one.
        setup.top_view = big ? VIEW_NONE : VIEW_EQUATION;
        setup.bottom_view = VIEW_NONE;
        setup.big_view = big ? VIEW_EQUATION : VIEW_NONE;
        draw_equation_panel();
        return screen_pixels();
    }

    std::string dir;
    char old_cwd[4096] = {};
};

TEST_F(EquationPanelTest, HalfSlotShowsTenLinesBigShowsTwenty)
{
    std::vector<std::string> first(20, "line of text"), changed = first;
    for (int i = 10; i < 20; ++i)
        changed[i] = "OTHER TEXT";
    EXPECT_EQ(panel_with(first, false), panel_with(changed, false));
    EXPECT_NE(panel_with(first, true), panel_with(changed, true));
    changed = first;
    changed[19] = "";
    EXPECT_NE(panel_with(first, true), panel_with(changed, true)) << "the twentieth line shows";
    changed = first;
    changed[9] = "";
    EXPECT_NE(panel_with(first, false), panel_with(changed, false)) << "the tenth line shows";
}

TEST_F(EquationPanelTest, MissingTextLeavesOnlyTheTitle)
{
    // An existing file without lines gives the reference picture, and leaves the top slot open for
    // the direct draw below.
    std::vector<uint8_t> empty = panel_with({}, false);
    std::strcpy(equation_table[0].text_file, "nope.txt");
    gk_reset();
    draw_equation_panel();
    EXPECT_EQ(count_exchange("message: Text file nope.txt not found!"), 1);
    // Something must have been drawn, or the final comparison could hold between two blank
    // screens.
    EXPECT_GT(count_colour(SCREEN, 15), 0);
    // The message has gone from the prompt line: the screen is the panel
    // of an empty text.
    EXPECT_EQ(screen_pixels(), empty);
}

// ---- the default equation ---------------------------------------------------------------

TEST_F(TextPanelsTest, ResetToDefaultEquationRedrawsAsAFreshStart)
{
    int e = find_equation_of_dimension(3);
    ASSERT_GE(e, 0);
    // A rotated 3-D picture with its indicator, another equation and method.
    setup.current_equation = e;
    setup.dimension = 3;
    setup.algorithm = 1;
    setup.axis_x = 3;
    setup.axis_y = 1;
    setup.axis_z = 2;
    setup.rotated = 1;
    setup.body_rotations_on = 1;
    setup.perspective_on = 1;
    setup.rotation_axes_on = 1;
    setup.rotation_matrix_1[1] = 0.5;
    setup.step_size = 0.25;
    gk_reset();
    init_screen();
    update_rotation_indicator(INDICATOR_DRAW);

    reset_to_default_equation();
    EXPECT_EQ(setup.current_equation, 0);
    EXPECT_EQ(setup.dimension, 2);
    EXPECT_EQ(setup.algorithm, 3);
    EXPECT_EQ(setup.step_size, 0.25);
    EXPECT_EQ(setup.axis_x, 1);
    EXPECT_EQ(setup.axis_y, 2);
    EXPECT_EQ(setup.axis_z, 3);
    EXPECT_EQ(setup.rotated, 0);
    EXPECT_EQ(setup.body_rotations_on, 0);
    EXPECT_EQ(setup.perspective_on, 0);
    EXPECT_EQ(setup.rotation_axes_on, 0);
    EXPECT_EQ(setup.rotation_matrix_1[1], 0.0);
    std::vector<uint8_t> after = screen_pixels();
    EXPECT_EQ(after, fresh_screen_for_current_settings());
}

// A Xi index the default equation does not have goes back to 1, and the
// Xi vs. T view shows "x1" as a fresh start would; one it has is kept.
TEST_F(TextPanelsTest, ResetToDefaultEquationKeepsTheXiIndexInItsDimension)
{
    const int three = find_equation_of_dimension(3);
    ASSERT_GE(three, 0);
    // Each pair is the index before and the one expected after. The default equation has two
    // dimensions, so 3 falls back to 1, while 2 and 1 are kept.
    const int cases[][2] = {{3, 1}, {2, 2}, {1, 1}};
    for (const auto &c : cases) {
        // Set again on every turn, because the reset at the end of the previous turn went back to
        // the default equation.
        setup.current_equation = three;
        setup.dimension = 3;
        setup.xi_index = c[0];
        setup.top_view = VIEW_XI_VS_T;
        gk_reset();
        draw_view(VIEW_XI_VS_T);
        draw_view(VIEW_SETUP);
        reset_to_default_equation();
        EXPECT_EQ(setup.xi_index, c[1]) << c[0];
        std::vector<uint8_t> after = screen_pixels();
        EXPECT_EQ(after, fresh_screen_for_current_settings()) << c[0];
    }
}

TEST_F(TextPanelsTest, ResetToDefaultEquationRedrawsTheEquationPanel)
{
    setup.current_equation = find_equation_of_dimension(3);
    setup.dimension = 3;
    // Set up stays in the bottom slot, so the final comparison covers both panels; any text of the
    // old equation left in either would show.
    setup.top_view = VIEW_EQUATION;
    gk_reset();
    draw_view(VIEW_EQUATION);
    draw_view(VIEW_SETUP);
    reset_to_default_equation();
    std::vector<uint8_t> after = screen_pixels();
    EXPECT_EQ(after, fresh_screen_for_current_settings());
}

}  // namespace
