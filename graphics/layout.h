// The screen layout: the view area right of the MenuPanel with two half
// slots or one big slot, the nine view kinds, drawing a view by kind and
// clearing the plots. Reads the layout
// from SetupState; draws only through the gk_ kernel and the views' own files.
#pragma once

// ViewKind numbers, as top_view, bottom_view and big_view hold them.
constexpr int VIEW_NONE = 0;
constexpr int VIEW_PHASE_PORT = 1;
constexpr int VIEW_SETUP = 2;
constexpr int VIEW_XI_VS_T = 3;
constexpr int VIEW_EQUATION = 4;
constexpr int VIEW_LAST_XI = 5;
constexpr int VIEW_CUT_PLANE = 6;
constexpr int VIEW_MAP_POINCARE = 7;
constexpr int VIEW_VALUES_POINCARE = 8;
constexpr int VIEW_STAIRS = 9;
constexpr int VIEW_KIND_COUNT = 9;

// Where an open kind is shown; SLOT_NONE for a kind that is not open.
enum ViewSlot { SLOT_NONE = 0, SLOT_TOP = 1, SLOT_BOTTOM = 2, SLOT_BIG = 3 };

// A rectangle in normalized screen coordinates (x right, y down, 0..1).
struct ScreenRect {
    float x1, y1, x2, y2;
};

extern const ScreenRect SCREEN_RECT;     // whole screen, cleared at start
extern const ScreenRect VIEW_AREA_RECT;  // both slots together
extern const ScreenRect TOP_SLOT_RECT;
extern const ScreenRect BOTTOM_SLOT_RECT;
extern const ScreenRect BIG_SLOT_RECT;

// One row of the ViewKind table: button label and selecting key (letters in
// either case). Indexed by kind - 1, which is also the button index.
struct ViewKindInfo {
    const char *name;
    char key;
};
extern const ViewKindInfo view_kinds[VIEW_KIND_COUNT];

// The kind whose key is `key` (either case), or VIEW_NONE.
int view_kind_for_key(int key);
// TOP if kind is top_view, else BOTTOM if bottom_view, else BIG if big_view;
// SLOT_NONE for VIEW_NONE and for kinds not shown.
ViewSlot view_slot(int kind);
// 1 when the kind is shown in some slot, else 0 (VIEW_NONE is never open).
int view_is_open(int kind);
// The rectangle of a slot (the view area for SLOT_NONE).
const ScreenRect &slot_rect(ViewSlot slot);

// Viewport on the kind's slot with the frame and clear colours (-1 = none).
// Nothing for a kind that is not open.
void frame_view(int kind, int frame_colour, int clear_colour);
// The kind's slot without a frame, cleared in clear_colour (GK_NO_COLOUR: nothing
// erased), the 700-unit text frame of the slot, text style (1, 1, 0, 0),
// colours (7, clear_colour) and a hidden text cursor.
void select_view_text(int kind, int clear_colour);
// text in colour on black with its first cell's bottom-left pixel at (x, y)
// of the current viewport and coordinates; the views write every label so.
void write_at(float x, float y, int colour, const char *text);

// The start-up screen: everything black, PhasePort on top, Set up below.
void init_screen();
// Draws the view of that kind anew; VIEW_NONE and unknown values draw nothing.
void draw_view(int kind);
// Clear: wipes the plots of the open views and draws their axes again; the
// list panels start empty. Titles and min/max labels stay.
void clear_views();
// The last call at program exit.
void close_screen();
