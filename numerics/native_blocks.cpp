// Native step blocks on x86-64 through the asmjit compiler. Each method is
// written out as the stepper templates write it, the same operations on the
// same values (SSE2 multiplies and adds, never fused), with the rows emitted
// inline by expr/'s emitter, so a block gives the bits of the single steps
// through the compiled rows. The blow-up test means what the steppers' does
// (a stage component beyond the limit, NaN beyond, ends the block after the
// step) but is looked at once per block, the block taken again step by step
// only when it failed. Keeps one block per method for its rows.
#include "numerics/native_blocks.h"

#include <asmjit/x86.h>

#include <cstdint>
#include <cstring>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/current_rows.h"
#include "expr/native_emit.h"
#include "shell/records/setup_state.h"

using namespace asmjit;

namespace {

// How a block takes its steps.
enum class Pass {
    STEPWISE,  // into NEXT, the bound test after each step, faults said
    RUNNING,   // in place; the bound test and the faults looked at once, at the end
};

// What a step keeps across its stages: the state and the values that wait
// for a later stage, MAX_DIMENSION each, then the constants h, 0.5 h, h / 6.
enum StepArray { STATE, NEXT, K1, K2, TOTAL, ARRAYS };
enum StepConstant { H, HALF_H, SIXTH_H, CONSTANTS };

// All of it stays in registers, except for Runge-Kutta above this
// dimension: there it is kept in memory on the block's stack, and only the
// stage points compete for the registers (measured: five coordinates step
// faster in registers, rows that call functions faster in memory from
// seven; the other methods, with less waiting, faster in registers).
constexpr int MOST_IN_REGISTERS = 5;

struct BlockEmitter {
    x86::Compiler &cc;
    const NativeRowsSource &source;
    x86::Gp base;                           // the record's address
    int n;                                  // coordinates
    x86::Mem fault;                         // 1 once a row of a running pass faulted, unsaid
    Operand arrays[ARRAYS][MAX_DIMENSION];  // each an Xmm or a memory operand
    Operand constants[CONSTANTS];
    Pass pass = Pass::STEPWISE;
    x86::Gp beyond;  // how many values were found beyond the bounds
    x86::Gp past;    // 2^64 - 1 - 2 bits(BLOWUP_LIMIT)

    BlockEmitter(x86::Compiler &compiler, const NativeRowsSource &rows, int algorithm)
        : cc(compiler), source(rows), base(cc.newIntPtr()), n(rows.count), fault(cc.newStack(4, 4)),
          beyond(cc.newInt64()), past(cc.newInt64())
    {
        place_values(n <= MOST_IN_REGISTERS || algorithm != ALGORITHM_RUNGE_KUTTA);
        uint64_t limit;
        std::memcpy(&limit, &BLOWUP_LIMIT, sizeof limit);
        cc.mov(past, imm(~(limit << 1)));
    }

    // The step's values in registers, or in memory.
    void place_values(bool registers)
    {
        x86::Mem stack = registers ? x86::Mem() : cc.newStack((ARRAYS * n + CONSTANTS) * 8, 16);
        const auto place = [&](int slot) -> Operand {
            if (registers)
                return cc.newXmmSd();
            x86::Mem m = stack;
            m.addOffset(slot * 8);
            m.setSize(8);
            return m;
        };
        for (int a = 0; a < ARRAYS; a++)
            for (int i = 0; i < n; i++)
                arrays[a][i] = place(a * n + i);
        for (int c = 0; c < CONSTANTS; c++)
            constants[c] = place(ARRAYS * n + c);
    }

    const Operand &at(int array, int i) const { return arrays[array][i]; }
    const Operand &h() const { return constants[H]; }
    const Operand &half_h() const { return constants[HALF_H]; }
    const Operand &sixth_h() const { return constants[SIXTH_H]; }

    // dst = dst op v, v a register or memory.
    void add(x86::Xmm dst, const Operand &v) { cc.emit(x86::Inst::kIdAddsd, dst, v); }
    void mul(x86::Xmm dst, const Operand &v) { cc.emit(x86::Inst::kIdMulsd, dst, v); }
    void sub(x86::Xmm dst, const Operand &v) { cc.emit(x86::Inst::kIdSubsd, dst, v); }
    // place = v, place a register or memory.
    void put(const Operand &place, x86::Xmm v)
    {
        cc.emit(place.isReg() ? x86::Inst::kIdMovapd : x86::Inst::kIdMovsd, place, v);
    }
    // A fresh register holding v.
    x86::Xmm get(const Operand &v)
    {
        x86::Xmm r = cc.newXmmSd();
        cc.emit(v.isReg() ? x86::Inst::kIdMovapd : x86::Inst::kIdMovsd, r, v);
        return r;
    }

    x86::Xmm copy(x86::Xmm v)
    {
        x86::Xmm r = cc.newXmmSd();
        cc.movapd(r, v);
        return r;
    }

    // The blow-up test of one value, "not |k| <= BLOWUP_LIMIT", which NaN
    // also passes, on k's bits in the integer units, which the step leaves
    // idle (its adds fill the floating-point ones): the bits of a magnitude
    // order as the magnitudes do, NaN above infinity, so with the sign
    // shifted out, 2 bits(|k|) + past carries just when |k| is beyond.
    //
    // k goes to the integer register through a fresh copy: a spilled k
    // would be read from its stack slot by a form of movq that writes an
    // MMX register instead.
    void test_bound(x86::Xmm k)
    {
        x86::Gp bits = cc.newInt64();
        cc.movq(bits, copy(k));
        cc.shl(bits, 1);
        cc.add(bits, past);
        cc.adc(beyond, 0);
    }

    // k = component i of f at the point v, tested.
    int stage_row(int i, const Operand *v, x86::Xmm &k)
    {
        const NativeRowsFrame frame{base, v, pass == Pass::RUNNING ? &fault : nullptr};
        if (!emit_native_rows(cc, source.rows + i, 1, *source.record, n, frame, &k))
            return 0;
        test_bound(k);
        return 1;
    }

    void state_points(Operand *v) const
    {
        for (int i = 0; i < n; i++)
            v[i] = at(STATE, i);
    }

    // The stage values at the points v, each tested and kept in array
    // `store`, and the next stage points x + factor * k, in registers in y.
    int stage_points(const Operand *v, int store, const Operand &factor, Operand *y)
    {
        for (int i = 0; i < n; i++) {
            x86::Xmm k;
            if (!stage_row(i, v, k))
                return 0;
            put(at(store, i), k);
            mul(k, factor);
            add(k, at(STATE, i));
            y[i] = k;
        }
        return 1;
    }

    // The sums and products below take their operands in the other order
    // than the steppers where that saves a copy: in a step whose stage values
    // are all within the bounds at most one operand of each is NaN (a
    // coordinate of the state), and then both orders give the same bits.

    // The next state f(x), written to `out` once every row has read x.
    int difference(int out)
    {
        Operand v[MAX_DIMENSION];
        x86::Xmm k[MAX_DIMENSION];
        state_points(v);
        for (int i = 0; i < n; i++)
            if (!stage_row(i, v, k[i]))
                return 0;
        for (int i = 0; i < n; i++)
            put(at(out, i), k[i]);
        return 1;
    }

    // x + h * k1
    int euler(int out)
    {
        Operand v[MAX_DIMENSION];
        x86::Xmm k[MAX_DIMENSION];
        state_points(v);
        for (int i = 0; i < n; i++) {
            if (!stage_row(i, v, k[i]))
                return 0;
            mul(k[i], h());
            add(k[i], at(STATE, i));
        }
        for (int i = 0; i < n; i++)
            put(at(out, i), k[i]);
        return 1;
    }

    // x + (0.5 * h) * (k1 + k2), k2 at y = x + h * k1.
    int improved_euler(int out)
    {
        Operand v[MAX_DIMENSION], y[MAX_DIMENSION];
        state_points(v);
        if (!stage_points(v, K1, h(), y))
            return 0;
        for (int i = 0; i < n; i++) {
            x86::Xmm k;
            if (!stage_row(i, y, k))
                return 0;
            add(k, at(K1, i));
            mul(k, half_h());
            add(k, at(STATE, i));
            put(at(out, i), k);
        }
        return 1;
    }

    // x + (h / 6) * (k1 + 2 * (k2 + k3) + k4), a component at a time: the
    // stage points in registers, each as soon as its component exists; the
    // state and what waits for a later stage (k1, k2, then the total) in
    // memory, so that only the stage points compete for registers.
    int runge_kutta(int out)
    {
        Operand x[MAX_DIMENSION], y1[MAX_DIMENSION], y2[MAX_DIMENSION], y3[MAX_DIMENSION];
        state_points(x);
        if (!stage_points(x, K1, half_h(), y1))
            return 0;
        if (!stage_points(y1, K2, half_h(), y2))
            return 0;
        for (int i = 0; i < n; i++) {
            x86::Xmm k;
            if (!stage_row(i, y2, k))
                return 0;
            x86::Xmm y = copy(k);
            mul(y, h());
            add(y, at(STATE, i));
            y3[i] = y;
            // 2 * s as s + s: the same bits.
            add(k, at(K2, i));
            cc.addsd(k, k);
            add(k, at(K1, i));
            put(at(TOTAL, i), k);
        }
        for (int i = 0; i < n; i++) {
            x86::Xmm k;
            if (!stage_row(i, y3, k))
                return 0;
            add(k, at(TOTAL, i));
            mul(k, sixth_h());
            add(k, at(STATE, i));
            put(at(out, i), k);
        }
        return 1;
    }

    // ORDER ALGORITHM: algorithm is the value of setup.algorithm.
    int step(int algorithm, int out)
    {
        switch (algorithm) {
        case ALGORITHM_DIFFERENCE: return difference(out);
        case ALGORITHM_EULER: return euler(out);
        case ALGORITHM_IMPROVED_EULER: return improved_euler(out);
        case ALGORITHM_RUNGE_KUTTA: return runge_kutta(out);
        default: return 0;
        }
    }

    void copy_state(x86::Gp from, int to)
    {
        for (int i = 0; i < n; i++) {
            x86::Xmm v = cc.newXmmSd();
            cc.movsd(v, x86::qword_ptr(from, i * 8));
            put(at(to, i), v);
        }
    }

    void store_state(x86::Gp to)
    {
        for (int i = 0; i < n; i++) {
            const Operand &v = at(STATE, i);
            cc.movsd(x86::qword_ptr(to, i * 8), v.isReg() ? v.as<x86::Xmm>() : get(v));
        }
    }

    // count steps in place (done counts them), then to `redo` if a value
    // was beyond the bounds or a row faulted.
    int running_steps(int algorithm, x86::Gp count, x86::Gp done, Label redo)
    {
        pass = Pass::RUNNING;
        x86::Mem flag = fault;
        flag.setSize(4);
        cc.mov(flag, 0);
        cc.xor_(beyond, beyond);
        Label loop = cc.newLabel(), end = cc.newLabel();
        cc.xor_(done, done);
        cc.bind(loop);
        cc.cmp(done, count);
        cc.jge(end);
        if (!step(algorithm, STATE))
            return 0;
        cc.inc(done);
        cc.jmp(loop);
        cc.bind(end);
        cc.cmp(flag, 0);
        cc.jne(redo);
        cc.test(beyond, beyond);
        cc.jnz(redo);
        return 1;
    }

    // Up to count steps from the state, a step at a time; done counts those
    // taken before the one that left the bounds.
    int stepwise(int algorithm, x86::Gp count, x86::Gp done)
    {
        pass = Pass::STEPWISE;
        Label loop = cc.newLabel(), end = cc.newLabel();
        cc.xor_(done, done);
        cc.bind(loop);
        cc.cmp(done, count);
        cc.jge(end);
        cc.xor_(beyond, beyond);
        if (!step(algorithm, NEXT))
            return 0;
        cc.test(beyond, beyond);
        cc.jnz(end);
        for (int i = 0; i < n; i++)
            put(at(STATE, i), get(at(NEXT, i)));
        cc.inc(done);
        cc.jmp(loop);
        cc.bind(end);
        return 1;
    }
};

// The block first takes all its steps in the running pass, which costs
// least; only when a value left the bounds or a row faulted does it take
// them again from the start step by step, which finds the step that left
// them and says the faults as the compiled rows say them.
int emit_block(x86::Compiler &cc, const NativeRowsSource &source, int algorithm)
{
    FuncNode *function =
        cc.addFunc(FuncSignatureT<int, double *, double *, int, double>(CallConvId::kHost));
    x86::Gp x = cc.newIntPtr(), next = cc.newIntPtr(), count = cc.newInt32();
    x86::Gp done = cc.newInt32();
    x86::Xmm h = cc.newXmmSd();
    function->setArg(0, x);
    function->setArg(1, next);
    function->setArg(2, count);
    function->setArg(3, h);
    BlockEmitter e(cc, source, algorithm);
    cc.mov(e.base, imm((const void *)source.record));
    // 0.5 * h and h / 6, as the steps compute them.
    x86::Xmm c = cc.newXmmSd();
    e.put(e.h(), h);
    cc.movsd(c, cc.newDoubleConst(ConstPoolScope::kLocal, 0.5));
    cc.mulsd(c, h);
    e.put(e.half_h(), c);
    x86::Xmm d = e.copy(h);
    cc.divsd(d, cc.newDoubleConst(ConstPoolScope::kLocal, 6.0));
    e.put(e.sixth_h(), d);

    Label redo = cc.newLabel(), end = cc.newLabel();
    e.copy_state(x, STATE);
    if (!e.running_steps(algorithm, count, done, redo))
        return 0;
    cc.jmp(end);
    cc.bind(redo);
    e.copy_state(x, STATE);
    if (!e.stepwise(algorithm, count, done))
        return 0;
    cc.bind(end);
    e.store_state(x);
    e.store_state(next);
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
