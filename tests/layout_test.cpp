// The screen layout: the start-up screen, the slots each kind is drawn in,
// the TwoViews and Big View prompt rules driven by key scripts, and Clear.
#include "graphics/layout.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/console/prompt_line.h"
#include "dialogue/view_dialogs.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "shell/records/setup_state.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// Inclusive pixel box of a normalized rectangle, by the kernel's rule.
Box pixels_of(const ScreenRect &r)
{
    return ::pixels_of(r.x1, r.y1, r.x2, r.y2);
}

// The view area with its frame row and column, where the views draw.
const Box VIEW_AREA_BOX = {79, 0, 639, 328};

std::vector<uint8_t> view_area_pixels()
{
    std::vector<uint8_t> v;
    for (int y = VIEW_AREA_BOX.top; y <= VIEW_AREA_BOX.bottom; ++y)
        for (int x = VIEW_AREA_BOX.left; x <= VIEW_AREA_BOX.right; ++x)
            v.push_back(gk_framebuffer[y][x]);
    return v;
}

class LayoutTest : public ::testing::Test {
protected:
    // Program start with these keys to come: library, defaults, first screen.
    void start(const std::string &keys)
    {
        ASSERT_TRUE(start_with_library(keys));
        init_screen();
    }

    void SetUp() override { start(""); }

    // A dot in the PhasePort away from the axes, to tell whether it was redrawn.
    void mark_phase_port()
    {
        setup.algorithm = 0;
        plot_phase_point(0, 7.0, 5.0);
        setup.algorithm = 3;
    }
    int phase_mark_count()
    {
        return count_colour(pixels_of(TOP_SLOT_RECT), orbit_colour_bright[0]);
    }
};

TEST_F(LayoutTest, StartScreenShowsPhasePortAboveSetUp)
{
    EXPECT_EQ(setup.top_view, VIEW_PHASE_PORT);
    EXPECT_EQ(setup.bottom_view, VIEW_SETUP);
    EXPECT_EQ(setup.big_view, VIEW_NONE);

    // The axes cross through the middle of the TOP plot area.
    Box top = pixels_of(TOP_SLOT_RECT);
    int mid_x = (208 + 511) / 2, mid_y = (top.top + top.bottom) / 2;
    EXPECT_EQ(gk_framebuffer[mid_y][mid_x], 7);
    // Min and max columns: labels in 7, values in 3.
    Box left = pixels_of({0.165f, 0.095f, 0.285f, 0.413f});
    Box right = pixels_of({0.839f, 0.095f, 0.959f, 0.413f});
    EXPECT_GT(count_colour(left, 7), 0);
    EXPECT_GT(count_colour(left, 3), 0);
    EXPECT_GT(count_colour(right, 3), 0);
    // Frames of both slots in light grey.
    Box bottom = pixels_of(BOTTOM_SLOT_RECT);
    EXPECT_EQ(gk_framebuffer[top.top - 1][300], 7);
    EXPECT_EQ(gk_framebuffer[bottom.top - 1][300], 7);
    EXPECT_EQ(gk_framebuffer[bottom.bottom + 1][300], 7);

    // Every field of the defaults in the Set up panel.
    const SetupFieldTexts &f = setup_field_texts;
    EXPECT_STREQ(f.equation, equation_table[0].name);
    EXPECT_STREQ(f.dimension, "2");
    EXPECT_EQ(f.algorithm, 3);
    EXPECT_STREQ(f.time_start, "0.000000");
    EXPECT_STREQ(f.time_end, "15.000000");
    EXPECT_STREQ(f.step, "0.10000000");
    EXPECT_STREQ(f.jumps, "1");
    EXPECT_STREQ(f.axes[0], "x1");
    EXPECT_STREQ(f.axes[1], "x2");
    EXPECT_STREQ(f.axes[2], "");
    EXPECT_STREQ(f.plane, "Ax + By + Cz + D = 0  P");
    EXPECT_STREQ(f.initial_conditions[0], "5.0000  5.0000  ");
    EXPECT_GT(count_colour(bottom, 2), 0);
    EXPECT_GT(count_colour(bottom, 3), 0);
    EXPECT_GT(count_colour(bottom, 15), 0);
}

// The slots and the PromptLine end inside the screen's last column, which
// is their frames' right edge: every frame is closed, and stays closed when
// a view or the line is cleared and drawn again.
TEST_F(LayoutTest, EveryFrameIsClosedOnTheLastColumn)
{
    start("x");
    const int last = GK_WIDTH - 1;
    const Box top = pixels_of(TOP_SLOT_RECT), bottom = pixels_of(BOTTOM_SLOT_RECT);
    const Box line = ::pixels_of(0.005f, 0.954f, 0.999f, 0.996f);
    EXPECT_EQ(top.right, last - 1);
    EXPECT_EQ(line.right, last - 1);
    const auto closed = [&](const Box &b) {
        for (int y = b.top - 1; y <= b.bottom + 1; ++y)
            if (gk_framebuffer[y][last] != 7 || gk_framebuffer[y][b.left - 1] != 7)
                return false;
        for (int x = b.left - 1; x <= last; ++x)
            if (gk_framebuffer[b.top - 1][x] != 7 || gk_framebuffer[b.bottom + 1][x] != 7)
                return false;
        return true;
    };
    EXPECT_TRUE(closed(top));
    EXPECT_TRUE(closed(bottom));
    char answer[2];
    read_prompt("Make a choice: ", answer, 1);
    EXPECT_TRUE(closed(line));
    // Clearing a view, a message and the blank computing line all stop at the frame.
    draw_view(VIEW_SETUP);
    draw_view(VIEW_PHASE_PORT);
    show_message("A message");
    show_computing(COMPUTING_ON);
    show_computing(COMPUTING_OFF);
    EXPECT_TRUE(closed(top));
    EXPECT_TRUE(closed(bottom));
    EXPECT_TRUE(closed(line));
}

TEST_F(LayoutTest, KindsAreOpenOnlyInTheirSlots)
{
    EXPECT_EQ(view_slot(VIEW_PHASE_PORT), SLOT_TOP);
    EXPECT_EQ(view_slot(VIEW_SETUP), SLOT_BOTTOM);
    EXPECT_EQ(view_is_open(VIEW_XI_VS_T), 0);
    EXPECT_EQ(view_is_open(VIEW_NONE), 0);

    setup.top_view = setup.bottom_view = VIEW_NONE;
    setup.big_view = VIEW_STAIRS;
    EXPECT_EQ(view_slot(VIEW_STAIRS), SLOT_BIG);
    EXPECT_EQ(view_is_open(VIEW_PHASE_PORT), 0);
    // Big mode leaves top_view and bottom_view at 0: still no view "none".
    EXPECT_EQ(view_is_open(VIEW_NONE), 0);
}

TEST_F(LayoutTest, KeysSelectKindsInEitherCase)
{
    const char keys[] = "psxelcmv1";
    for (int i = 0; i < VIEW_KIND_COUNT; ++i) {
        EXPECT_EQ(view_kind_for_key(keys[i]), i + 1);
        EXPECT_EQ(view_kind_for_key(std::toupper(keys[i])), i + 1);
        EXPECT_EQ(view_kinds[i].key, keys[i]);
    }
    for (int bad : {0, int('a'), int('z'), int('2'), int(' '), 'P' + 128, -1})
        EXPECT_EQ(view_kind_for_key(bad), VIEW_NONE);
}

// Each kind, drawn in each slot, stays inside that slot and its frame.
TEST_F(LayoutTest, EveryKindDrawsInsideItsSlotOnly)
{
    for (int kind = 1; kind <= VIEW_KIND_COUNT; ++kind) {
        for (ViewSlot slot : {SLOT_TOP, SLOT_BOTTOM, SLOT_BIG}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " slot " + std::to_string(slot));
            gk_reset();
            setup.dimension = 3;
            setup.top_view = slot == SLOT_TOP ? kind : (slot == SLOT_BIG ? 0 : kind % 9 + 1);
            setup.bottom_view = slot == SLOT_BOTTOM ? kind : 0;
            setup.big_view = slot == SLOT_BIG ? kind : 0;
            if (slot == SLOT_BOTTOM)
                setup.top_view = VIEW_NONE;
            draw_view(kind);
            Box b = pixels_of(slot_rect(slot));
            Box framed = {b.left - 1, b.top - 1, std::min(b.right + 1, GK_WIDTH - 1), b.bottom + 1};
            int inside = count_lit(b);
            int everywhere = count_lit(SCREEN);
            EXPECT_GT(inside, 0);
            EXPECT_EQ(count_lit(framed), everywhere);
            EXPECT_EQ(gk_framebuffer[b.top - 1][b.left + 10], 7) << "frame";
        }
    }
}

TEST_F(LayoutTest, DrawViewIgnoresNoneAndUnknownKinds)
{
    gk_reset();
    for (int kind : {0, 10, -1, 99})
        draw_view(kind);
    EXPECT_EQ(count_lit(SCREEN), 0);
}

// ---- TwoViews and Big View ----------------------------------------------------

struct ViewChoiceCase {
    const char *name;
    bool big_first;    // Big View with "x" before the command
    const char *keys;  // keys for TwoViews
    int top, bottom;
    int both_same_messages;
    int no_such_messages;
    int top_prompts, bottom_prompts;
};

class TwoViewsTest : public LayoutTest, public ::testing::WithParamInterface<ViewChoiceCase> {};

TEST_P(TwoViewsTest, PromptRules)
{
    const ViewChoiceCase &c = GetParam();
    start(std::string(c.big_first ? "x" : "") + c.keys);
    if (c.big_first)
        choose_big_view();
    choose_two_views();
    EXPECT_EQ(setup.big_view, VIEW_NONE);
    EXPECT_EQ(setup.top_view, c.top);
    EXPECT_EQ(setup.bottom_view, c.bottom);
    EXPECT_EQ(count_exchange("message: Both views cannot be the same!"), c.both_same_messages);
    EXPECT_EQ(count_exchange("message: No such view -- try again!"), c.no_such_messages);
    int tops = 0, bottoms = 0;
    for (const std::string &l : exchanges()) {
        tops += l.rfind("prompt: Select TOP view: ", 0) == 0;
        bottoms += l.rfind("prompt: Select BOTTOM view: ", 0) == 0;
    }
    EXPECT_EQ(tops, c.top_prompts);
    EXPECT_EQ(bottoms, c.bottom_prompts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoViewsTest,
    ::testing::Values(ViewChoiceCase{"keep_both", false, "\n\n", 1, 2, 0, 0, 1, 1},
                      ViewChoiceCase{"new_pair", false, "xE", 3, 4, 0, 0, 1, 1},
                      ViewChoiceCase{"bottom_same_as_top", false, "\npps", 1, 2, 2, 0, 1, 3},
                      ViewChoiceCase{"top_takes_bottom_kind", false, "s\n\nl", 2, 5, 0, 0, 1, 3},
                      ViewChoiceCase{"unknown_keys", false, "q\nz1", 1, 9, 0, 2, 2, 2},
                      ViewChoiceCase{"after_big_view_empty_repeats", true, "\n\nc\n\nm", 6, 7, 0, 0,
                                     3, 3}),
    [](const ::testing::TestParamInfo<ViewChoiceCase> &i) { return std::string(i.param.name); });

TEST_F(LayoutTest, TwoViewsAfterBigViewCannotBeLeftEmpty)
{
    start("x\n\n\n\n");
    choose_big_view();
    EXPECT_THROW(choose_two_views(), KeysUsedUp);
    EXPECT_EQ(count_exchange("prompt: Select TOP view: "), 4);
    EXPECT_EQ(count_exchange("prompt: Select BOTTOM view: "), 0);
}

TEST_F(LayoutTest, TwoViewsWithEmptyAnswersRedrawsNothing)
{
    start("\n\n");
    mark_phase_port();
    ASSERT_GT(phase_mark_count(), 0);
    std::vector<uint8_t> before = view_area_pixels();
    choose_two_views();
    EXPECT_EQ(view_area_pixels(), before);
}

TEST_F(LayoutTest, TwoViewsRedrawsOnlyTheChangedView)
{
    start("px");
    mark_phase_port();
    choose_two_views();
    EXPECT_GT(phase_mark_count(), 0) << "an unchanged TOP view was redrawn";
    EXPECT_EQ(setup.bottom_view, VIEW_XI_VS_T);
    EXPECT_EQ(count_colour(pixels_of(BOTTOM_SLOT_RECT), 2), 0) << "Set up panel left behind";
}

TEST_F(LayoutTest, TwoViewsAfterBigViewClearsTheViewArea)
{
    start("ssp");
    choose_big_view();
    ASSERT_EQ(setup.big_view, VIEW_SETUP);
    choose_two_views();  // TOP = Set up, then BOTTOM = PhasePort
    EXPECT_EQ(setup.top_view, VIEW_SETUP);
    EXPECT_EQ(setup.bottom_view, VIEW_PHASE_PORT);
    // The gap between the slots holds only the two frames.
    Box gap = {81, 164, 638, 165};
    EXPECT_EQ(count_lit(gap), 0);
}

TEST_F(LayoutTest, BigViewWithEmptyAnswerChangesNothing)
{
    start("\n");
    mark_phase_port();
    std::vector<uint8_t> before = view_area_pixels();
    choose_big_view();
    EXPECT_EQ(setup.top_view, VIEW_PHASE_PORT);
    EXPECT_EQ(setup.bottom_view, VIEW_SETUP);
    EXPECT_EQ(setup.big_view, VIEW_NONE);
    EXPECT_EQ(view_area_pixels(), before);
}

TEST_F(LayoutTest, BigViewEmptyAnswerInBigModeKeepsTheBigView)
{
    start("m\n");
    choose_big_view();
    ASSERT_EQ(setup.big_view, VIEW_MAP_POINCARE);
    choose_big_view();
    EXPECT_EQ(setup.big_view, VIEW_MAP_POINCARE);
    EXPECT_EQ(setup.top_view, VIEW_NONE);
    EXPECT_EQ(setup.bottom_view, VIEW_NONE);
}

TEST_F(LayoutTest, BigViewTakesTheWholeViewArea)
{
    start("?L");
    choose_big_view();
    EXPECT_EQ(count_exchange("message: No such view -- try again!"), 1);
    EXPECT_EQ(setup.big_view, VIEW_LAST_XI);
    EXPECT_EQ(setup.top_view, VIEW_NONE);
    EXPECT_EQ(setup.bottom_view, VIEW_NONE);
    EXPECT_EQ(view_is_open(VIEW_PHASE_PORT), 0);
    // The Set up panel and the gap frames are gone; only the big frame stays.
    EXPECT_EQ(count_colour(pixels_of(BOTTOM_SLOT_RECT), 2), 0);
    EXPECT_EQ(count_lit({81, 163, 638, 167}), 0);
}

// ---- Clear ------------------------------------------------------------------------

TEST_F(LayoutTest, ClearWipesOrbitsAndRedrawsAxes)
{
    start("");
    setup.top_view = VIEW_PHASE_PORT;
    setup.bottom_view = VIEW_LAST_XI;
    draw_view(VIEW_LAST_XI);
    setup.ic_count = 3;
    reset_pens();
    plot_phase_point(2, -7.0, 5.0);
    plot_phase_point(2, 7.0, -5.0);  // a line across the cross
    double state[2] = {1.0, 2.0};
    add_last_xi_row(0, 14.9, state, 1);
    Box top = pixels_of(TOP_SLOT_RECT);
    Box bottom = pixels_of(BOTTOM_SLOT_RECT);
    ASSERT_GT(count_colour(top, orbit_colour_dim[2]), 0);
    int row_pixels = count_colour(bottom, 3);
    ASSERT_GT(row_pixels, 0);
    int labels = count_colour(pixels_of({0.165f, 0.095f, 0.285f, 0.413f}), 3);

    clear_views();
    EXPECT_EQ(count_colour(top, orbit_colour_dim[2]), 0);
    int mid_y = (top.top + top.bottom) / 2;
    EXPECT_EQ(gk_framebuffer[mid_y][359], 7) << "axes cross drawn again";
    EXPECT_EQ(count_colour(pixels_of({0.165f, 0.095f, 0.285f, 0.413f}), 3), labels);
    EXPECT_EQ(count_colour(bottom, 3), 0) << "Last Xi rows left";
    EXPECT_GT(count_colour(bottom, 15), 0) << "Last Xi title";
}

TEST_F(LayoutTest, ClearRedrawsXiAndStairsAxes)
{
    start("");
    setup.top_view = VIEW_XI_VS_T;
    setup.bottom_view = VIEW_STAIRS;
    draw_view(VIEW_XI_VS_T);
    draw_view(VIEW_STAIRS);
    Box top = pixels_of(TOP_SLOT_RECT), bottom = pixels_of(BOTTOM_SLOT_RECT);
    int axes_top = count_colour(top, 7), axes_bottom = count_colour(bottom, 7);
    setup.ic_count = 3;
    reset_pens();
    plot_xi_point(2, 3.0, 1.0);
    plot_xi_point(2, -3.0, 2.0);  // crosses the time axis
    restart_stairs_line();
    plot_stairs_point(1.0, 2.0, 2);
    plot_stairs_point(3.0, -4.0, 2);  // crosses the axes
    ASSERT_GT(count_colour(top, orbit_colour_dim[2]), 0);
    ASSERT_GT(count_colour(bottom, 4), 0);

    clear_views();
    EXPECT_EQ(count_colour(top, orbit_colour_dim[2]), 0);
    EXPECT_EQ(count_colour(bottom, 4), 0);
    EXPECT_EQ(count_colour(top, 7), axes_top);
    EXPECT_EQ(count_colour(bottom, 7), axes_bottom);
}

// The big plot area is the whole slot, title line included: after Clear a
// big plot view looks as freshly drawn, title and all, whatever was plotted.
TEST_F(LayoutTest, ClearKeepsTheTitleOfABigPlotView)
{
    for (int kind : {VIEW_PHASE_PORT, VIEW_CUT_PLANE, VIEW_MAP_POINCARE, VIEW_STAIRS}) {
        start("");
        setup.top_view = setup.bottom_view = VIEW_NONE;
        setup.big_view = kind;
        draw_view(kind);
        std::vector<uint8_t> fresh = view_area_pixels();
        ASSERT_GT(count_colour(pixels_of(BIG_SLOT_RECT), 15), 0) << kind;
        // A line through the title's corner and the middle.
        select_plot_area(kind, -1);
        gk_set_world(0, 0, 1, 1);
        gk_set_colour(12);
        gk_move_to(0.0f, 1.0f);
        gk_line_to(0.7f, 0.3f);

        clear_views();
        EXPECT_EQ(count_colour(pixels_of(BIG_SLOT_RECT), 12), 0) << kind;
        EXPECT_TRUE(view_area_pixels() == fresh) << "kind " << kind;
    }
}

// ---- through the real program ---------------------------------------------------

// A screenshot as 0xRRGGBB pixels, row by row; empty when it cannot be read.
std::vector<uint32_t> load_screenshot(const std::string &path)
{
    std::vector<uint32_t> pixels;
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(s) == GK_WIDTH &&
        cairo_image_surface_get_height(s) == GK_HEIGHT) {
        cairo_surface_flush(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < GK_HEIGHT; ++y)
            for (int x = 0; x < GK_WIDTH; ++x)
                pixels.push_back(*(const uint32_t *)(data + y * stride + 4 * x) & 0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return pixels;
}

// Pixels of the view area (with its frame) in a screenshot of the program
// that differ from the framebuffer, mapped through the palette.
int view_area_differences(const std::string &png)
{
    std::vector<uint32_t> shot = load_screenshot(png);
    if (shot.empty())
        return -1;
    int differences = 0;
    for (int y = VIEW_AREA_BOX.top; y <= VIEW_AREA_BOX.bottom; ++y)
        for (int x = VIEW_AREA_BOX.left; x <= VIEW_AREA_BOX.right; ++x)
            differences += shot[y * GK_WIDTH + x] != gk_palette[gk_framebuffer[y][x]];
    return differences;
}

class ProgramViewsTest : public LayoutTest {
protected:
    std::string snap(const std::string &name) { return test_temp_path(name + ".png"); }
};

TEST_F(ProgramViewsTest, StartScreenMatchesTheLayout)
{
    std::string shot = snap("start");
    KalivoResult r = run_kalivo("<Snap " + shot + ">");
    ASSERT_EQ(r.status, 0) << r.err;
    start("");
    EXPECT_EQ(view_area_differences(shot), 0);
    // The cross, the min/max columns and the default fields are on it.
    EXPECT_GT(png_count(shot, gk_palette[7], 208, 1, 512, 163), 29 + 21);
    EXPECT_GT(png_count(shot, gk_palette[3], 105, 33, 183, 145), 0);
    EXPECT_GT(png_count(shot, gk_palette[3], 80, 167, 640, 328), 0);
}

TEST_F(ProgramViewsTest, TwoViewsAndBigViewWithEmptyAnswersChangeNothing)
{
    std::string shot = snap("empty");
    KalivoResult r = run_kalivo("gut\n\nb\n<Snap " + shot + ">");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string after_go = snap("after_go");
    ASSERT_EQ(run_kalivo("g<Snap " + after_go + ">").status, 0);
    std::vector<uint32_t> a = load_screenshot(shot), b = load_screenshot(after_go);
    ASSERT_EQ(a.size(), size_t(GK_WIDTH * GK_HEIGHT));
    ASSERT_EQ(b.size(), a.size());
    int differences = 0;
    for (int y = VIEW_AREA_BOX.top; y <= VIEW_AREA_BOX.bottom; ++y)
        for (int x = VIEW_AREA_BOX.left; x <= VIEW_AREA_BOX.right; ++x)
            differences += a[y * GK_WIDTH + x] != b[y * GK_WIDTH + x];
    EXPECT_EQ(differences, 0) << "the orbit of Go must survive the empty answers";
}

TEST_F(ProgramViewsTest, EveryKindReachableAsTopBottomAndBig)
{
    // TwoViews puts kind k on top and k+1 below; Big View shows k alone.
    const char keys[] = "psxelcmv1";
    for (int i = 0; i < VIEW_KIND_COUNT; ++i) {
        char top = keys[i], bottom = keys[(i + 1) % VIEW_KIND_COUNT];
        SCOPED_TRACE(std::string(1, top) + "/" + bottom);
        std::string two = snap(std::string("two_") + top), big = snap(std::string("big_") + top);
        KalivoResult r = run_kalivo(std::string("ut") + top + bottom + "<Snap " + two + ">b" + top +
                                    "<Snap " + big + ">");
        ASSERT_EQ(r.status, 0) << r.err;

        start("");
        setup.top_view = i + 1;
        setup.bottom_view = (i + 1) % VIEW_KIND_COUNT + 1;
        gk_set_viewport(0.125f, 0.005f, 0.999f, 0.936f, 0, 0);
        draw_view(setup.top_view);
        draw_view(setup.bottom_view);
        EXPECT_EQ(view_area_differences(two), 0);

        setup.top_view = setup.bottom_view = VIEW_NONE;
        setup.big_view = i + 1;
        draw_view(setup.big_view);
        EXPECT_EQ(view_area_differences(big), 0);
    }
}

}  // namespace
