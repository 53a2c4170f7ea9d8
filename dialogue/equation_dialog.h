// The pages of equation names that the Equation dialog shows on the
// MenuPanel: every equation of one dimension and algorithm class, 19 names
// a page, "MORE" ending every page but the last. A model, no drawing.
#pragma once

#include "equations/records/equation_table.h"

constexpr int NAMES_PER_PAGE = 19;

// Sized for the whole table, so that any number of matching equations gets
// as many pages as it needs (100 records make 6 pages).
struct EquationPages {
    int count = 0;             // matching equations
    int index[MAX_EQUATIONS];  // their table indices, in table order
};

// Fills pages with the equations of that dimension and class; their number.
int collect_equation_pages(EquationPages &pages, int dimension, int algorithm);
int page_count(const EquationPages &pages);
// 1 when the page ends with "MORE" (another page follows).
int page_has_more(const EquationPages &pages, int page);
// The button labels of the page (names, then "MORE" where it applies) into
// labels, which holds MAX_BUTTONS entries; the number of buttons.
int page_labels(const EquationPages &pages, int page, const char *labels[]);
// The table index of the name on the page, compared exactly, or -1; the
// button it is on goes to *button.
int find_on_page(const EquationPages &pages, int page, const char *name, int *button);
