// Step blocks of typed equations in the browser and node build: each method
// written out as the stepper templates write it, operation for operation,
// with the rows emitted inline by expr/'s WebAssembly emitter, into one
// module function per method, so a block gives the bits of the single
// steps through the compiled rows. The blow-up test is the steppers' too: a
// stage component beyond the limit (NaN beyond) ends the block after the
// step. Keeps one block per method for the rows it was made from.
#include "numerics/native_blocks.h"

#include <cstdint>
#include <cstring>

#include "equations/builtins.h"
#include "expr/current_rows.h"
#include "expr/wasm_emit.h"

namespace {

// Locals of the block: the parameters x, next, n and h, the i32 local done,
// the i64 locals beyond, magnitude (all bits but the sign) and past (see
// stage_row), then f64 locals handed out in order.
constexpr uint32_t X = 0, NEXT = 1, COUNT = 2, H = 3, DONE = 4, BEYOND = 5, MAGNITUDE = 6, PAST = 7,
                   FIRST_F64 = 8;

struct BlockWriter {
    WasmBytes code;
    const NativeRowsSource &source;
    int n;
    uint32_t next_local = FIRST_F64;
    uint32_t scratch = 0;  // two f64 locals the rows share
    // The record's parameters, then its constants, read once per block.
    uint32_t values[MAX_PARAMETERS + MAX_CONSTANTS] = {};

    uint32_t f64_local() { return next_local++; }

    // k = component i of f(v), then the bound test into beyond: the block
    // ends after the step unless |k| <= BLOWUP_LIMIT, which NaN fails. The
    // test is on k's bits, in integer operations, which the step leaves
    // idle: the bits of a magnitude order as the magnitudes do, NaN above
    // infinity, so bits(|k|) + (2^63 - 1 - bits(limit)) has its top bit set
    // just when |k| is beyond, and beyond, which gathers them, is negative.
    int stage_row(int i, const uint32_t *v, uint32_t k)
    {
        if (!emit_wasm_row(code, source.rows[i], *source.record, n, v, values, k, scratch))
            return 0;
        code.local(OP_LOCAL_GET, BEYOND);
        code.local(OP_LOCAL_GET, k);
        code.op(OP_I64_REINTERPRET_F64);
        code.local(OP_LOCAL_GET, MAGNITUDE);
        code.op(OP_I64_AND);
        code.local(OP_LOCAL_GET, PAST);
        code.op(OP_I64_ADD);
        code.op(OP_I64_OR);
        code.local(OP_LOCAL_SET, BEYOND);
        return 1;
    }

    // out = x + c * k
    void along(uint32_t out, uint32_t x, uint32_t c, uint32_t k)
    {
        code.local(OP_LOCAL_GET, x);
        code.local(OP_LOCAL_GET, c);
        code.local(OP_LOCAL_GET, k);
        code.op(OP_F64_MUL);
        code.op(OP_F64_ADD);
        code.local(OP_LOCAL_SET, out);
    }

    void fresh(uint32_t *locals)
    {
        for (int i = 0; i < n; i++)
            locals[i] = f64_local();
    }

    int difference(const uint32_t *a, const uint32_t *b)
    {
        for (int i = 0; i < n; i++)
            if (!stage_row(i, a, b[i]))
                return 0;
        return 1;
    }

    int euler(const uint32_t *a, const uint32_t *b)
    {
        uint32_t k1[MAX_DIMENSION];
        fresh(k1);
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, a, k1[i]))
                return 0;
            along(b[i], a[i], H, k1[i]);
        }
        return 1;
    }

    // out[i] = x[i] + (0.5 * h) * (k1[i] + k2[i])
    int improved_euler(const uint32_t *a, const uint32_t *b, uint32_t half_h)
    {
        uint32_t k1[MAX_DIMENSION], y[MAX_DIMENSION];
        fresh(k1);
        fresh(y);
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, a, k1[i]))
                return 0;
            along(y[i], a[i], H, k1[i]);
        }
        const uint32_t k2 = f64_local();
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, y, k2))
                return 0;
            code.local(OP_LOCAL_GET, a[i]);
            code.local(OP_LOCAL_GET, half_h);
            code.local(OP_LOCAL_GET, k1[i]);
            code.local(OP_LOCAL_GET, k2);
            code.op(OP_F64_ADD);
            code.op(OP_F64_MUL);
            code.op(OP_F64_ADD);
            code.local(OP_LOCAL_SET, b[i]);
        }
        return 1;
    }

    // out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]), a
    // component at a time: k1 + 2 (k2 + k3) as soon as k3 exists.
    int runge_kutta(const uint32_t *a, const uint32_t *b, uint32_t half_h, uint32_t sixth_h)
    {
        uint32_t k1[MAX_DIMENSION], k2[MAX_DIMENSION], y1[MAX_DIMENSION], y2[MAX_DIMENSION];
        uint32_t y3[MAX_DIMENSION], total[MAX_DIMENSION];
        for (uint32_t *v : {k1, k2, y1, y2, y3, total})
            fresh(v);
        const uint32_t k = f64_local();
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, a, k1[i]))
                return 0;
            along(y1[i], a[i], half_h, k1[i]);
        }
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, y1, k2[i]))
                return 0;
            along(y2[i], a[i], half_h, k2[i]);
        }
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, y2, k))
                return 0;
            along(y3[i], a[i], H, k);
            // 2 * s as s + s: the same bits, NaN included.
            code.local(OP_LOCAL_GET, k1[i]);
            code.local(OP_LOCAL_GET, k2[i]);
            code.local(OP_LOCAL_GET, k);
            code.op(OP_F64_ADD);
            code.local(OP_LOCAL_TEE, k);
            code.local(OP_LOCAL_GET, k);
            code.op(OP_F64_ADD);
            code.op(OP_F64_ADD);
            code.local(OP_LOCAL_SET, total[i]);
        }
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, y3, k))
                return 0;
            code.local(OP_LOCAL_GET, a[i]);
            code.local(OP_LOCAL_GET, sixth_h);
            code.local(OP_LOCAL_GET, total[i]);
            code.local(OP_LOCAL_GET, k);
            code.op(OP_F64_ADD);
            code.op(OP_F64_MUL);
            code.op(OP_F64_ADD);
            code.local(OP_LOCAL_SET, b[i]);
        }
        return 1;
    }

    // The step of algorithm from a into b.
    int step(int algorithm, const uint32_t *a, const uint32_t *b, uint32_t half_h, uint32_t sixth_h)
    {
        switch (algorithm) {
        case ALGORITHM_DIFFERENCE: return difference(a, b);
        case ALGORITHM_EULER: return euler(a, b);
        case ALGORITHM_IMPROVED_EULER: return improved_euler(a, b, half_h);
        case ALGORITHM_RUNGE_KUTTA: return runge_kutta(a, b, half_h, sixth_h);
        default: return 0;
        }
    }

    // x[i] (or next[i]) = v[i]
    void store(uint32_t address, const uint32_t *v)
    {
        for (int i = 0; i < n; i++) {
            code.local(OP_LOCAL_GET, address);
            code.local(OP_LOCAL_GET, v[i]);
            code.memory(OP_F64_STORE, uint32_t(i * 8));
        }
    }
};

// The loop around the method's step; 0 when a row is damaged.
int write_block(BlockWriter &w, int algorithm)
{
    WasmBytes &c = w.code;
    w.scratch = w.f64_local();
    w.f64_local();
    int64_t limit;
    std::memcpy(&limit, &BLOWUP_LIMIT, sizeof limit);
    c.i64_const(INT64_MAX);
    c.local(OP_LOCAL_SET, MAGNITUDE);
    c.i64_const(INT64_MAX - limit);
    c.local(OP_LOCAL_SET, PAST);
    const EquationRecord &record = *w.source.record;
    for (int j = 0; j < MAX_PARAMETERS + MAX_CONSTANTS; j++) {
        const double *value = j < MAX_PARAMETERS ? &record.parameters[j].value
                                                 : &record.constants[j - MAX_PARAMETERS];
        w.values[j] = w.f64_local();
        c.op(OP_I32_CONST);
        c.signed_leb(0);
        c.memory(OP_F64_LOAD, uint32_t(reinterpret_cast<uintptr_t>(value)));
        c.local(OP_LOCAL_SET, w.values[j]);
    }
    // 0.5 * h and h / 6, as the steps compute them.
    const uint32_t half_h = w.f64_local(), sixth_h = w.f64_local();
    c.f64_const(0.5);
    c.local(OP_LOCAL_GET, H);
    c.op(OP_F64_MUL);
    c.local(OP_LOCAL_SET, half_h);
    c.local(OP_LOCAL_GET, H);
    c.f64_const(6.0);
    c.op(OP_F64_DIV);
    c.local(OP_LOCAL_SET, sixth_h);
    uint32_t a[MAX_DIMENSION], b[MAX_DIMENSION];
    w.fresh(a);
    w.fresh(b);
    for (int i = 0; i < w.n; i++) {
        c.local(OP_LOCAL_GET, X);
        c.memory(OP_F64_LOAD, uint32_t(i * 8));
        c.local(OP_LOCAL_SET, a[i]);
    }
    c.op(OP_BLOCK);
    c.byte(TYPE_EMPTY);
    c.op(OP_LOOP);
    c.byte(TYPE_EMPTY);
    c.local(OP_LOCAL_GET, DONE);
    c.local(OP_LOCAL_GET, COUNT);
    c.op(OP_I32_GE_S);
    c.op(OP_BR_IF);
    c.unsigned_leb(1);
    c.i64_const(0);
    c.local(OP_LOCAL_SET, BEYOND);
    if (!w.step(algorithm, a, b, half_h, sixth_h))
        return 0;
    c.local(OP_LOCAL_GET, BEYOND);
    c.i64_const(0);
    c.op(OP_I64_LT_S);
    c.op(OP_BR_IF);
    c.unsigned_leb(1);
    for (int i = 0; i < w.n; i++) {
        c.local(OP_LOCAL_GET, b[i]);
        c.local(OP_LOCAL_SET, a[i]);
    }
    c.local(OP_LOCAL_GET, DONE);
    c.op(OP_I32_CONST);
    c.signed_leb(1);
    c.op(OP_I32_ADD);
    c.local(OP_LOCAL_SET, DONE);
    c.op(OP_BR);
    c.unsigned_leb(0);
    c.op(OP_END);
    c.op(OP_END);
    w.store(X, a);
    w.store(NEXT, a);
    c.local(OP_LOCAL_GET, DONE);
    c.op(OP_END);
    return 1;
}

// The block's function entered into the table, a StepBlock: up to n steps
// from x with step h, the steps taken returned, x and next given the last
// good state. 0 when it cannot be made.
int make_block(const NativeRowsSource &source, int algorithm)
{
    BlockWriter w{{}, source, source.count};
    if (!write_block(w, algorithm))
        return 0;
    WasmBytes body;
    body.unsigned_leb(3);  // runs of locals: done, beyond, then the f64s
    body.unsigned_leb(1);
    body.byte(TYPE_I32);
    body.unsigned_leb(3);
    body.byte(TYPE_I64);
    body.unsigned_leb(w.next_local - FIRST_F64);
    body.byte(TYPE_F64);
    body.append(w.code);
    WasmBytes type;
    type.data = {4, TYPE_I32, TYPE_I32, TYPE_I32, TYPE_F64, 1, TYPE_I32};
    return enter_wasm_function(type, body);
}

// One block per method, for the rows of the serial it was made from.
struct Slot {
    unsigned serial = 0;
    int block = 0;  // table slot, 0 for none
};
Slot slots[ALGORITHM_COUNT];

}  // namespace

StepBlock native_step_block(int algorithm)
{
    const NativeRowsSource *source = native_rows_source();
    if (!source || !is_algorithm(algorithm))
        return nullptr;
    Slot &slot = slots[algorithm];
    if (slot.serial != source->serial) {
        release_wasm_function(slot.block);
        slot.block = make_block(*source, algorithm);
        slot.serial = source->serial;
    }
    // A slot of the table is the function pointer that calls it.
    return slot.block ? reinterpret_cast<StepBlock>(uintptr_t(slot.block)) : nullptr;
}

void prepare_native_step_blocks()
{
    for (int algorithm = 0; algorithm < ALGORITHM_COUNT; algorithm++)
        native_step_block(algorithm);
}
