// Native step blocks on x86-64 through the asmjit compiler. Each method is
// written out as the stepper templates write it, operation for operation
// (SSE2 multiplies and adds, never fused), with the rows emitted inline by
// expr/'s emitter, so a block gives the bits of the single steps through the
// compiled rows. The blow-up test is the steppers' too: a stage component
// beyond the limit (NaN beyond) ends the block after the step, tested once
// per step. Keeps one block per method for the rows it was made from.
#include "numerics/native_blocks.h"

#include <asmjit/x86.h>

#include <cstdint>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/current_rows.h"
#include "expr/native_emit.h"
#include "shell/records/setup_state.h"

using namespace asmjit;

namespace {

struct BlockEmitter {
    x86::Compiler &cc;
    const NativeRowsSource &source;
    x86::Gp base;     // the record's address
    x86::Xmm beyond;  // all ones in the low lane once a stage left the bounds
    int n;            // coordinates

    x86::Xmm copy(x86::Xmm v)
    {
        x86::Xmm r = cc.newXmmSd();
        cc.movapd(r, v);
        return r;
    }

    x86::Xmm constant(double value)
    {
        x86::Xmm r = cc.newXmmSd();
        cc.movsd(r, cc.newDoubleConst(ConstPoolScope::kLocal, value));
        return r;
    }

    // The blow-up test of one component: the sign cleared, then "not <=
    // BLOWUP_LIMIT", which NaN also passes.
    void test_bound(x86::Xmm k)
    {
        static const uint64_t magnitude[2] = {0x7fffffffffffffffu, 0};
        x86::Xmm t = copy(k);
        cc.andpd(t, cc.newConst(ConstPoolScope::kLocal, magnitude, 16));
        cc.cmpsd(t, cc.newDoubleConst(ConstPoolScope::kLocal, BLOWUP_LIMIT), imm(6));
        cc.orpd(beyond, t);
    }

    // k = f(v), and the blow-up test of every component of k.
    int stage(const x86::Xmm *v, x86::Xmm *k)
    {
        if (!emit_native_rows(cc, source.rows, n, *source.record, n, base, v, k))
            return 0;
        for (int i = 0; i < n; i++)
            test_bound(k[i]);
        return 1;
    }

    // k = component i of f(v), tested: a row at a time, so that what is made
    // of k can follow at once and k need not stay live.
    int stage_row(int i, const x86::Xmm *v, x86::Xmm &k)
    {
        if (!emit_native_rows(cc, source.rows + i, 1, *source.record, n, base, v, &k))
            return 0;
        test_bound(k);
        return 1;
    }

    // x + c * k
    x86::Xmm along_one(x86::Xmm x, x86::Xmm c, x86::Xmm k)
    {
        x86::Xmm t = copy(c);
        cc.mulsd(t, k);
        x86::Xmm out = copy(x);
        cc.addsd(out, t);
        return out;
    }

    // out[i] = x[i] + c * k[i]
    void along(x86::Xmm *out, const x86::Xmm *x, x86::Xmm c, const x86::Xmm *k)
    {
        for (int i = 0; i < n; i++) {
            x86::Xmm t = copy(c);
            cc.mulsd(t, k[i]);
            out[i] = copy(x[i]);
            cc.addsd(out[i], t);
        }
    }

    int difference(const x86::Xmm *a, x86::Xmm *b) { return stage(a, b); }

    int euler(const x86::Xmm *a, x86::Xmm *b, x86::Xmm h)
    {
        x86::Xmm k1[MAX_DIMENSION];
        if (!stage(a, k1))
            return 0;
        along(b, a, h, k1);
        return 1;
    }

    // out[i] = x[i] + (0.5 * h) * (k1[i] + k2[i])
    int improved_euler(const x86::Xmm *a, x86::Xmm *b, x86::Xmm h, x86::Xmm half_h)
    {
        x86::Xmm k1[MAX_DIMENSION], k2[MAX_DIMENSION], y[MAX_DIMENSION];
        if (!stage(a, k1))
            return 0;
        along(y, a, h, k1);
        if (!stage(y, k2))
            return 0;
        for (int i = 0; i < n; i++) {
            x86::Xmm sum = copy(k1[i]);
            cc.addsd(sum, k2[i]);
            x86::Xmm t = copy(half_h);
            cc.mulsd(t, sum);
            b[i] = copy(a[i]);
            cc.addsd(b[i], t);
        }
        return 1;
    }

    // out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]), a
    // component at a time: each stage's next point as soon as its component
    // exists, and k1 + 2 (k2 + k3) as soon as k3 does, so that of the stages
    // only k1 and k2 stay live across a stage.
    int runge_kutta(const x86::Xmm *a, x86::Xmm *b, x86::Xmm h, x86::Xmm half_h, x86::Xmm sixth_h)
    {
        x86::Xmm k1[MAX_DIMENSION], k2[MAX_DIMENSION], y1[MAX_DIMENSION], y2[MAX_DIMENSION];
        x86::Xmm y3[MAX_DIMENSION], total[MAX_DIMENSION];
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, a, k1[i]))
                return 0;
            y1[i] = along_one(a[i], half_h, k1[i]);
        }
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, y1, k2[i]))
                return 0;
            y2[i] = along_one(a[i], half_h, k2[i]);
        }
        for (int i = 0; i < n; i++) {
            x86::Xmm k3;
            if (!stage_row(i, y2, k3))
                return 0;
            y3[i] = along_one(a[i], h, k3);
            // 2 * s as s + s: the same bits, NaN included.
            x86::Xmm inner = copy(k2[i]);
            cc.addsd(inner, k3);
            cc.addsd(inner, inner);
            total[i] = copy(k1[i]);
            cc.addsd(total[i], inner);
        }
        for (int i = 0; i < n; i++) {
            x86::Xmm k4;
            if (!stage_row(i, y3, k4))
                return 0;
            cc.addsd(total[i], k4);
            x86::Xmm t = copy(sixth_h);
            cc.mulsd(t, total[i]);
            b[i] = copy(a[i]);
            cc.addsd(b[i], t);
        }
        return 1;
    }
};

// ORDER ALGORITHM: algorithm is the value of setup.algorithm.
int emit_block(x86::Compiler &cc, const NativeRowsSource &source, int algorithm)
{
    FuncNode *function =
        cc.addFunc(FuncSignatureT<int, double *, double *, int, double>(CallConvId::kHost));
    x86::Gp x = cc.newIntPtr(), next = cc.newIntPtr(), count = cc.newInt32();
    x86::Gp done = cc.newInt32(), flags = cc.newInt64();
    x86::Xmm h = cc.newXmmSd();
    function->setArg(0, x);
    function->setArg(1, next);
    function->setArg(2, count);
    function->setArg(3, h);
    BlockEmitter e{cc, source, cc.newIntPtr(), cc.newXmmSd(), source.count};
    cc.mov(e.base, imm((const void *)source.record));
    // 0.5 * h and h / 6, as the steps compute them.
    x86::Xmm half_h = e.constant(0.5);
    cc.mulsd(half_h, h);
    x86::Xmm sixth_h = e.copy(h);
    cc.divsd(sixth_h, cc.newDoubleConst(ConstPoolScope::kLocal, 6.0));

    x86::Xmm a[MAX_DIMENSION], b[MAX_DIMENSION];
    for (int i = 0; i < e.n; i++) {
        a[i] = cc.newXmmSd();
        cc.movsd(a[i], x86::qword_ptr(x, i * 8));
    }
    Label loop = cc.newLabel(), end = cc.newLabel();
    cc.xor_(done, done);
    cc.bind(loop);
    cc.cmp(done, count);
    cc.jge(end);
    cc.xorpd(e.beyond, e.beyond);
    int fine = 0;
    switch (algorithm) {
    case ALGORITHM_DIFFERENCE: fine = e.difference(a, b); break;
    case ALGORITHM_EULER: fine = e.euler(a, b, h); break;
    case ALGORITHM_IMPROVED_EULER: fine = e.improved_euler(a, b, h, half_h); break;
    case ALGORITHM_RUNGE_KUTTA: fine = e.runge_kutta(a, b, h, half_h, sixth_h); break;
    default: break;
    }
    if (!fine)
        return 0;
    cc.movq(flags, e.beyond);
    cc.test(flags, flags);
    cc.jnz(end);
    for (int i = 0; i < e.n; i++)
        cc.movapd(a[i], b[i]);
    cc.inc(done);
    cc.jmp(loop);
    cc.bind(end);
    for (int i = 0; i < e.n; i++) {
        cc.movsd(x86::qword_ptr(x, i * 8), a[i]);
        cc.movsd(x86::qword_ptr(next, i * 8), a[i]);
    }
    cc.ret(done);
    return cc.endFunc() == kErrorOk;
}

StepBlock make_block(const NativeRowsSource &source, int algorithm)
{
    return make_native_function<StepBlock>(
        [&](x86::Compiler &cc) { return emit_block(cc, source, algorithm); });
}

// One block per method, for the rows of the serial it was made from.
struct Slot {
    unsigned serial = 0;
    StepBlock block = nullptr;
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
        if (slot.block)
            native_runtime().release(slot.block);
        slot.block = make_block(*source, algorithm);
        slot.serial = source->serial;
    }
    return slot.block;
}

void prepare_native_step_blocks()
{
    for (int algorithm = 0; algorithm < ALGORITHM_COUNT; algorithm++)
        native_step_block(algorithm);
}
