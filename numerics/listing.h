// The orbit listings written to setup.listing_file: the header of Write Xi
// and Prt Poinc and the Write Xi blocks.
// Write errors are ignored; the file is opened by the listing-file dialog and
// closed by the command.
#pragma once

#include "graphics/projection.h"
#include "numerics/orbit_driver.h"  // RunMode

// RUN_LIST_XI (Write Xi) or RUN_LIST_POINCARE (Prt Poinc, with the
// Poincare plane lines).
void write_listing_header(RunMode mode);
// "\n     TIME = 0.0\n" followed by the lines of every set, from ic_table.
void write_initial_xi_block();
// "\n     TIME = %f\n"; written before the first set listed at time t.
void write_xi_time_line(double t);
// "IC %d: " and the dimension coordinates of x, three to a line.
void write_xi_set_lines(int k, const double *x);

// One counted crossing of Prt Poinc: "\n     TIME = %f\n" with t, then the
// line of set k (0-based) with the crossing point q in cut coordinates.
void write_poincare_block(int k, double t, const ViewPoint &q);

// The end of a listing command: closes setup.listing_file and clears
// extend_allowed; a listing that lost lines gets a message.
void close_listing_file();
