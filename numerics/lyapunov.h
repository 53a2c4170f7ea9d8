// The Lyapunov spectrum of an orbit of the current equation: one step of the
// current method, differentiated exactly on dual numbers, carries a full set
// of tangent vectors, made orthonormal again after every step (Gram-Schmidt,
// the Q of a QR); the logs of their stretches averaged over the time are the
// exponents. Computes only: no keys, no drawing; the caller's poll decides.
#pragma once

#include "shell/records/setup_state.h"

// Steps between two calls of the poll.
constexpr long LYAPUNOV_POLL_STEPS = 4096;

// Called every LYAPUNOV_POLL_STEPS steps and once at the end with the steps
// taken so far and the steps of the whole run (transient included); a
// nonzero return stops the run. nullptr: never stopped.
using LyapunovPoll = int (*)(long done, long total);

enum LyapunovEnd {
    LYAPUNOV_ABORTED = 0,  // the poll stopped it
    LYAPUNOV_DONE = 1,
    LYAPUNOV_ESCAPED = 2,  // the orbit left the bounds (or is not a number)
    LYAPUNOV_REFUSED = 3   // no steps to average, or a dimension outside 1..9
};

struct LyapunovResult {
    int dimension = 0;
    // Decreasing; per unit of time for a flow, per iterate for a map.
    double exponents[MAX_DIMENSION] = {};
    double sum = 0.0;
    double kaplan_yorke = 0.0;         // the Kaplan-Yorke dimension
    long steps = 0;                    // steps averaged over
    double state[MAX_DIMENSION] = {};  // where the orbit ended
};

// The spectrum of the orbit from start (setup.dimension coordinates) of the
// current equation with the method setup.algorithm and setup.step_size:
// `transient` steps are taken (their tangent vectors aligning) but not
// averaged, then `steps` steps are averaged. The orbit's points are those
// of a Go from the same state, bit for bit. Returns a LyapunovEnd; out is
// filled on LYAPUNOV_DONE, and holds the state reached on ESCAPED.
int lyapunov_spectrum(const double *start, long transient, long steps, LyapunovPoll poll,
                      LyapunovResult &out);

// The largest exponent of the same run (out.exponents[0] of
// lyapunov_spectrum); *end gets the LyapunovEnd when end is not nullptr.
// A run that did not end in LYAPUNOV_DONE gives NaN.
double largest_lyapunov_exponent(const double *start, long transient, long steps, LyapunovPoll poll,
                                 int *end);

// The Kaplan-Yorke dimension of n exponents in decreasing order: k + S_k /
// |l_(k+1)| for the largest k whose partial sum S_k is not negative; 0 when
// l_1 < 0 and n when the whole sum is not negative.
double kaplan_yorke_dimension(const double *exponents, int n);
