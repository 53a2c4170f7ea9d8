// The view dialogs: the TwoViews and Big View commands of UTILITIES.
#pragma once

// The TwoViews command: asks for the TOP and then the BOTTOM view.
void choose_two_views();
// The Big View command: asks for the kind to show in the whole view area.
void choose_big_view();
