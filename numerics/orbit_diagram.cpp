// The orbit diagram's columns and, on the same workers, their largest
// Lyapunov exponents. A built-in at its own dimension runs one compiled loop
// per formula and method, reading the swept parameter from its thread's own
// copy of the parameters, on the worker pool; typed formulas (whose compiled
// rows read the equation table) and built-ins at another dimension run on
// the calling thread with the table's value set per column. Nothing is
// allocated inside a column.
#include "numerics/orbit_diagram.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "equations/builtins.h"
#include "expr/dual.h"
#include "numerics/diagram_exponents.h"
#include "numerics/step_stages.h"
#include "numerics/worker_pool.h"

OrbitDiagram orbit_diagram;
DiagramPicture diagram_picture;

namespace {

// What every column of the picture under way reads; written before the
// batch starts, read-only while it runs.
struct ColumnJob {
    OrbitDiagram d;
    int columns = 0, rows = 0;
    double start[MAX_DIMENSION] = {};
    double parameters[MAX_PARAMETERS] = {};
    double plane_weight[MAX_DIMENSION] = {};  // the cut plane on the state's coordinates
    double plane_offset = 0.0;
    int direction = CROSSING_POSITIVE;
    long transient_steps = 0, plotted_steps = 0;
    double step = 0.0;        // the step size of every column
    long exponent_steps = 0;  // steps averaged for a column's exponent
    bool exponents = false;   // the workers compute them, as items columns..2 columns-1
    double row_scale = 0.0;   // rows per unit of the vertical range
    void (*column)(int c) = nullptr;
    bool on_workers = false;
    int next_inline = 0;  // the calling thread's road: the next column
    int done_inline = 0;  // and the columns it finished
    bool stopped = false;
    int (*poll)() = nullptr;
};
ColumnJob job;

// Steps between two looks at whether the computation is being stopped.
constexpr long STOP_CHECK_STEPS = 4096;

// 1 when the column under way should end now.
bool column_stopped()
{
    if (job.on_workers)
        return batch_stopping();
    if (!job.stopped && job.poll && job.poll())
        job.stopped = true;
    return job.stopped;
}

inline bool stop_due(long n)
{
    return (n & (STOP_CHECK_STEPS - 1)) == STOP_CHECK_STEPS - 1 && column_stopped();
}

// The parameters of the column this thread computes.
thread_local double swept[MAX_PARAMETERS];

struct SweptParameters {
    static double p(int k) { return swept[k - 1]; }
};

template <int K>
struct SweptBuiltin {
    void operator()(double *x, double *r) const { SWEPT_FORMULAS<SweptParameters>[K](x, r); }
};

// The same formula on dual numbers: a step and its derivative along one
// tangent vector.
template <int K>
struct SweptDualBuiltin {
    void operator()(Dual<1> *x, Dual<1> *r) const
    {
        SWEPT_FORMULAS<SweptParameters, Dual<1>>[K](x, r);
    }
};

// Stretches are multiplied up between logs while they stay in this range.
constexpr double STRETCH_LOW = 1e-100, STRETCH_HIGH = 1e100;

void set_swept(int c)
{
    for (int i = 0; i < MAX_PARAMETERS; i++)
        swept[i] = job.parameters[i];
    swept[job.d.parameter] = diagram_column_value(job.d, c, job.columns);
}

uint16_t *column_hits(int c)
{
    uint16_t *out = diagram_picture.hits + (std::ptrdiff_t)c * job.rows;
    std::memset(out, 0, sizeof(uint16_t) * (size_t)job.rows);
    return out;
}

inline void plot_value(uint16_t *out, double v)
{
    const double y = (job.d.high - v) * job.row_scale;
    if (!(y >= 0.0 && y < job.rows))
        return;
    uint16_t &cell = out[(int)y];
    if (cell != 0xFFFF)
        cell++;
}

template <int N>
inline double plane_value_of(const double *weight, double offset, const double *x)
{
    double s = offset;
    for (int i = 0; i < N; i++)
        s += weight[i] * x[i];
    return s;
}

// The column's start in a, then the transient stepped over and dropped;
// false on a blow-up or a stop.
template <class M, int N, int S, class F>
inline bool column_start(F f, const double *start, double (&a)[S], double (&b)[S], double h)
{
    for (int i = 0; i < N; i++)
        a[i] = start[i];
    for (long n = 0; n < job.transient_steps; n++) {
        if (M::step(f, a, b, h) || stop_due(n))
            return false;
        for (int i = 0; i < N; i++)
            a[i] = b[i];
    }
    return true;
}

// A map: iterates from start, the transient dropped, the chosen coordinate
// of the next `points` iterates plotted. A blow-up ends the column (false).
template <class M, int N, int S, class F>
bool map_column(F f, int c, const double *start)
{
    uint16_t *out = column_hits(c);
    double a[S] = {}, b[S] = {};
    const int k = job.d.coordinate - 1;
    const double h = job.step;
    if (!column_start<M, N>(f, start, a, b, h))
        return false;
    for (int n = 0; n < job.d.points; n++) {
        if (M::step(f, a, b, h) || stop_due(n))
            return false;
        for (int i = 0; i < N; i++)
            a[i] = b[i];
        plot_value(out, a[k]);
    }
    return true;
}

// A flow: the transient time stepped over, then the chosen coordinate of
// the crossings of the cut plane in its direction, the crossing point
// interpolated on the step, for the plotted time or `points` crossings.
template <class M, int N, int S, class F>
bool flow_column(F f, int c, const double *start)
{
    uint16_t *out = column_hits(c);
    double a[S] = {}, b[S] = {};
    const int k = job.d.coordinate - 1;
    const double h = job.step;
    if (!column_start<M, N>(f, start, a, b, h))
        return false;
    // The loop's constants in locals: the stores into out could alias them.
    double weight[N];
    for (int i = 0; i < N; i++)
        weight[i] = job.plane_weight[i];
    const double offset = job.plane_offset;
    const bool upward = job.direction == CROSSING_POSITIVE;
    const long steps = job.plotted_steps;
    const int most = job.d.points;
    double s0 = plane_value_of<N>(weight, offset, a);
    int found = 0;
    for (long n = 0; n < steps && found < most; n++) {
        if (M::step(f, a, b, h) || stop_due(n))
            return false;
        const double s = plane_value_of<N>(weight, offset, b);
        if (upward ? (s0 < 0 && s >= 0) : (s0 > 0 && s <= 0)) {
            plot_value(out, s == 0.0 ? b[k] : a[k] + (-s0 / (s - s0)) * (b[k] - a[k]));
            found++;
        }
        for (int i = 0; i < N; i++)
            a[i] = b[i];
        s0 = s;
    }
    return true;
}

template <class M, int N, int S, bool Map, class F>
bool column_from(F f, int c, const double *start)
{
    if constexpr (Map)
        return map_column<M, N, S>(f, c, start);
    else
        return flow_column<M, N, S>(f, c, start);
}

// The largest Lyapunov exponent of the column's orbit from start: one
// tangent vector carried by dual-number steps and normalised after each
// (the first vector of the Lyapunov code's orthonormalisation, so the same
// stretches), averaged over the plotted part: per iterate for a map, per
// unit of time for a flow. NaN when the orbit leaves the bounds or stops.
template <class M, int N, class F>
double exponent_from(F f, const double *start)
{
    double x[N], q[N] = {};
    for (int i = 0; i < N; i++)
        x[i] = start[i];
    q[0] = 1.0;
    double logs = 0.0, stretch = 1.0;
    const long transient = job.transient_steps, total = transient + job.exponent_steps;
    const double h = job.step;
    for (long n = 0; n < total; n++) {
        Dual<1> a[N], b[N];
        for (int i = 0; i < N; i++) {
            a[i].v = x[i];
            a[i].d[0] = q[i];
        }
        if (M::step(f, a, b, h) || stop_due(n))
            return NAN;
        double norm = 0.0;
        for (int i = 0; i < N; i++)
            norm += b[i].d[0] * b[i].d[0];
        norm = std::sqrt(norm);
        for (int i = 0; i < N; i++)
            x[i] = b[i].v;
        // A vector of length 0 keeps its old direction.
        if (norm > 0.0 && norm <= HUGE_VAL)
            for (int i = 0; i < N; i++)
                q[i] = b[i].d[0] / norm;
        if (n < transient)
            continue;
        stretch *= norm;
        if (!(stretch >= STRETCH_LOW && stretch <= STRETCH_HIGH)) {
            logs += std::log(stretch);
            stretch = 1.0;
        }
    }
    logs += std::log(stretch);
    const double steps = (double)job.exponent_steps;
    return logs / (is_map_algorithm(job.d.algorithm) ? steps : steps * std::fabs(h));
}

template <class M, int N, class F>
void exponent_column(F f, int c)
{
    double v = exponent_from<M, N>(f, job.start);
    if (std::isnan(v) && job.d.has_fallback && !column_stopped())
        v = exponent_from<M, N>(f, job.d.fallback);
    diagram_exponents[c] = v;
}

// From the first set, or from the fallback start when that orbit blows up.
template <class M, int N, int S, bool Map, class F>
void run_column(F f, int c)
{
    if (!column_from<M, N, S, Map>(f, c, job.start) && job.d.has_fallback && !column_stopped())
        column_from<M, N, S, Map>(f, c, job.d.fallback);
}

// Item c: the picture's column c, or the exponent of column c - columns.
template <template <int, int> class M, int K, bool Map>
void builtin_column(int c)
{
    constexpr int N = BUILTINS[K].dimension;
    if (c >= job.columns) {
        set_swept(c - job.columns);
        exponent_column<M<N, N>, N>(SweptDualBuiltin<K>(), c - job.columns);
        return;
    }
    set_swept(c);
    run_column<M<N, N>, N, N, Map>(SweptBuiltin<K>(), c);
}

using ColumnFunction = void (*)(int c);
struct ColumnTable {
    ColumnFunction entry[FIXED_EQUATIONS];
};

// A map's formula only with Difference, a flow's only with the other
// methods; the other pairs take the calling thread's road.
template <template <int, int> class M, int K, bool Map>
constexpr ColumnFunction builtin_entry()
{
    if constexpr ((BUILTINS[K].kind == KIND_MAP) == Map)
        return &builtin_column<M, K, Map>;
    else
        return nullptr;
}

template <template <int, int> class M, bool Map, std::size_t... K>
constexpr ColumnTable make_table(std::index_sequence<K...>)
{
    return {{builtin_entry<M, (int)K, Map>()...}};
}

// ORDER ALGORITHM
constexpr ColumnTable BUILTIN_COLUMNS[] = {
    make_table<stages::Difference, true>(std::make_index_sequence<FIXED_EQUATIONS>()),
    make_table<stages::Euler, false>(std::make_index_sequence<FIXED_EQUATIONS>()),
    make_table<stages::ImprovedEuler, false>(std::make_index_sequence<FIXED_EQUATIONS>()),
    make_table<stages::RungeKutta, false>(std::make_index_sequence<FIXED_EQUATIONS>()),
};
static_assert(sizeof BUILTIN_COLUMNS / sizeof BUILTIN_COLUMNS[0] == ALGORITHM_COUNT,
              "one entry per algorithm");

// The calling thread's road: the current formula as the table reads it,
// with the swept value put into the table for the column and taken back.
template <template <int, int> class M, bool Map>
void generic_column(int c)
{
    const RhsFunction f = rhs_function(setup.current_equation);
    double &slot = equation_table[setup.current_equation].parameters[job.d.parameter].value;
    const double kept = slot;
    slot = diagram_column_value(job.d, c, job.columns);
    constexpr int S = MAX_DIMENSION;
    switch (setup.dimension) {
    case 1: run_column<M<1, S>, 1, S, Map>(f, c); break;
    case 2: run_column<M<2, S>, 2, S, Map>(f, c); break;
    case 3: run_column<M<3, S>, 3, S, Map>(f, c); break;
    case 4: run_column<M<4, S>, 4, S, Map>(f, c); break;
    case 5: run_column<M<5, S>, 5, S, Map>(f, c); break;
    case 6: run_column<M<6, S>, 6, S, Map>(f, c); break;
    case 7: run_column<M<7, S>, 7, S, Map>(f, c); break;
    case 8: run_column<M<8, S>, 8, S, Map>(f, c); break;
    case 9: run_column<M<9, S>, 9, S, Map>(f, c); break;
    default: column_hits(c); break;
    }
    slot = kept;
}

// ORDER ALGORITHM
constexpr ColumnFunction GENERIC_COLUMNS[] = {
    generic_column<stages::Difference, true>, generic_column<stages::Euler, false>,
    generic_column<stages::ImprovedEuler, false>, generic_column<stages::RungeKutta, false>};
static_assert(sizeof GENERIC_COLUMNS / sizeof GENERIC_COLUMNS[0] == ALGORITHM_COUNT,
              "one entry per algorithm");

ColumnFunction column_road(int algorithm, bool *on_workers)
{
    const int k = setup.current_equation;
    *on_workers = false;
    if (!is_algorithm(algorithm))
        return nullptr;
    if (k >= 0 && k < FIXED_EQUATIONS && BUILTINS[k].dimension == setup.dimension)
        if (ColumnFunction f = BUILTIN_COLUMNS[algorithm].entry[k]) {
            *on_workers = true;
            return f;
        }
    return GENERIC_COLUMNS[algorithm];
}

// The steps of a stretch of time by the time rule (|t| - 1e-11 <= |T|).
long steps_in(double time, double h)
{
    const double n = std::floor((std::fabs(time) + 1e-11) / std::fabs(h));
    return n > 1e12 ? (long)1e12 : (long)n;
}

void fill_job(const OrbitDiagram &d, int columns, int rows)
{
    job.d = d;
    job.d.algorithm = setup.algorithm;
    job.columns = columns;
    job.rows = rows;
    for (int i = 0; i < MAX_DIMENSION; i++) {
        job.start[i] = setup.ic_table[0][i];
        job.plane_weight[i] = 0.0;
    }
    const ParameterSlot *slots = equation_table[setup.current_equation].parameters;
    for (int i = 0; i < MAX_PARAMETERS; i++)
        job.parameters[i] = slots[i].value;
    const int axes[3] = {setup.axis_x, setup.axis_y, setup.axis_z};
    const double weights[3] = {setup.plane_a, setup.plane_b, setup.plane_c};
    for (int j = 0; j < 3; j++)
        if (axes[j] >= 1 && axes[j] <= setup.dimension)
            job.plane_weight[axes[j] - 1] += weights[j];
    job.plane_offset = setup.plane_d;
    job.direction = setup.plane_direction;
    const bool map = is_map();
    job.transient_steps =
        map ? (long)std::floor(d.transient) : steps_in(d.transient, setup.step_size);
    job.plotted_steps = map ? 0 : steps_in(d.plotted_time, setup.step_size);
    job.step = setup.step_size;
    job.exponent_steps = map ? d.points : job.plotted_steps;
    job.row_scale = rows / (d.high - d.low);
    job.column = column_road(setup.algorithm, &job.on_workers);
    job.next_inline = 0;
    job.done_inline = 0;
    job.stopped = false;
}

void worker_column(void *, int c)
{
    job.column(c);
}

}  // namespace

void reset_orbit_diagram()
{
    stop_diagram();
    orbit_diagram = OrbitDiagram();
    diagram_picture.columns = diagram_picture.rows = 0;
}

double diagram_column_value(const OrbitDiagram &d, int c, int columns)
{
    return d.first + (d.last - d.first) * ((c + 0.5) / columns);
}

void start_diagram(const OrbitDiagram &d, int columns, int rows, int (*poll)(), bool exponents)
{
    stop_diagram();
    columns = columns < 1 ? 1 : columns > DIAGRAM_MAX_COLUMNS ? DIAGRAM_MAX_COLUMNS : columns;
    rows = rows < 1 ? 1 : rows > DIAGRAM_MAX_ROWS ? DIAGRAM_MAX_ROWS : rows;
    fill_job(d, columns, rows);
    job.poll = poll;
    diagram_picture.columns = columns;
    diagram_picture.rows = rows;
    if (!job.column) {
        job.next_inline = job.done_inline = columns;
        for (int c = 0; c < columns; c++)
            column_hits(c);
        return;
    }
    job.exponents = exponents && job.on_workers;
    if (job.exponents)
        for (double &v : diagram_exponents)
            v = NAN;
    if (job.on_workers)
        start_batch(job.exponents ? 2 * columns : columns,
                    d.threads > 0 ? d.threads : machine_threads(), worker_column, nullptr);
}

int diagram_exponents_on_workers()
{
    return job.exponents;
}

int diagram_exponent_done(int c)
{
    return job.exponents && c >= 0 && c < job.columns && batch_item_done(job.columns + c);
}

int wait_diagram(int ms)
{
    if (job.on_workers)
        return wait_batch(ms);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!job.stopped && job.next_inline < job.columns) {
        job.column(job.next_inline++);
        if (!job.stopped)
            job.done_inline = job.next_inline;
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    return job.next_inline >= job.columns;
}

int diagram_column_done(int c)
{
    return job.on_workers ? batch_item_done(c) : c < job.done_inline;
}

void stop_diagram()
{
    if (job.on_workers)
        stop_batch();
    job.stopped = true;
}

void compute_diagram(const OrbitDiagram &d, int columns, int rows)
{
    start_diagram(d, columns, rows);
    while (!wait_diagram(1000)) {
    }
}
