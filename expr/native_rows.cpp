// Native rows on x86-64 through the asmjit compiler (virtual registers, so
// it allocates the registers and makes the calls). Each operator becomes the
// SSE2 instruction the compiled rows execute (addsd, subsd, mulsd, divsd,
// the sign flip of negation and of abs), never a fused or reordered form;
// everything else calls a C++ function that does what the compiled rows do.
// Uses the tokenizer and the evaluator's operator rules; keeps only the
// runtime that owns the code, which the step blocks share.
#include "expr/native_rows.h"

#include <asmjit/x86.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "expr/evaluator.h"
#include "expr/native_emit.h"
#include "expr/row_calls.h"
#include "expr/tokenizer.h"
#include "shell/records/setup_state.h"

using namespace asmjit;

namespace {

using UnaryCall = double (*)(double);
using BinaryCall = double (*)(double, double);

// A value on the translation stack: a record value still in memory, a
// state coordinate in the caller's register, or a result of its own.
struct Value {
    bool in_register = false;
    bool owned = false;  // a result, which the operator consuming it may overwrite
    x86::Mem memory;
    x86::Xmm reg;
};

struct RowEmitter {
    x86::Compiler &cc;
    x86::Gp record;         // the record's address
    const Operand *state;   // the state coordinates, in registers or memory
    const x86::Mem *fault;  // nullptr, or where a fault is noted unsaid
    const EquationRecord &rec;
    int dimension;
    Value stack[POSTFIX_LENGTH + 1];
    int top = 0;

    // v in a register the caller may overwrite: each value on the stack is
    // used once, so a result is handed over, a leaf is copied.
    x86::Xmm load(const Value &v)
    {
        if (v.owned)
            return v.reg;
        x86::Xmm r = cc.newXmmSd();
        if (v.in_register)
            cc.movapd(r, v.reg);
        else
            cc.movsd(r, v.memory);
        return r;
    }

    int push_register(x86::Xmm r)
    {
        stack[top].in_register = true;
        stack[top].owned = true;
        stack[top++].reg = r;
        return 1;
    }

    int operand(const char *name)
    {
        int index = 0;
        const OperandKind kind = resolve_operand(rec, dimension, name, &index);
        if (kind == OPERAND_UNKNOWN || top > POSTFIX_LENGTH)
            return 0;
        const double *value = nullptr;
        if (kind == OPERAND_PARAMETER)
            value = &rec.parameters[index].value;
        else if (kind == OPERAND_CONSTANT)
            value = &rec.constants[index];
        Value &v = stack[top++];
        v.owned = false;
        v.in_register = kind == OPERAND_STATE && state[index].isReg();
        if (v.in_register)
            v.reg = state[index].as<x86::Xmm>();
        else if (kind == OPERAND_STATE)
            v.memory = state[index].as<x86::Mem>();
        else
            v.memory = x86::qword_ptr(record, int32_t((const char *)value - (const char *)&rec));
        return 1;
    }

    x86::Xmm call(UnaryCall f, x86::Xmm a)
    {
        InvokeNode *node = nullptr;
        cc.invoke(&node, imm((void *)f), FuncSignatureT<double, double>(CallConvId::kHost));
        x86::Xmm result = cc.newXmmSd();
        if (!node)  // the error handler has seen the failure
            return result;
        node->setArg(0, a);
        node->setRet(0, result);
        return result;
    }

    x86::Xmm call(BinaryCall f, x86::Xmm a, x86::Xmm b)
    {
        InvokeNode *node = nullptr;
        cc.invoke(&node, imm((void *)f), FuncSignatureT<double, double, double>(CallConvId::kHost));
        x86::Xmm result = cc.newXmmSd();
        if (!node)  // the error handler has seen the failure
            return result;
        node->setArg(0, a);
        node->setArg(1, b);
        node->setRet(0, result);
        return result;
    }

    x86::Mem sign_mask()
    {
        static const uint64_t mask[2] = {0x8000000000000000u, 0};
        return cc.newConst(ConstPoolScope::kLocal, mask, 16);
    }

    // a < 0 ? -a : a, without a branch: the sign flips where a < 0 holds,
    // so -0.0 and NaN stay as they are.
    void absolute(x86::Xmm a)
    {
        x86::Xmm zero = cc.newXmmSd();
        x86::Xmm flip = cc.newXmmSd();
        cc.xorpd(zero, zero);
        cc.movapd(flip, a);
        cc.cmpsd(flip, zero, imm(1));  // all ones where a < 0
        cc.andpd(flip, sign_mask());
        cc.xorpd(a, flip);
    }

    void note_fault()
    {
        x86::Mem flag = *fault;
        flag.setSize(4);
        cc.mov(flag, 1);
    }

    // log(a), where a <= 0 is noted as a fault, unsaid.
    x86::Xmm log_noting_fault(x86::Xmm a)
    {
        x86::Xmm zero = cc.newXmmSd();
        x86::Xmm result = cc.newXmmSd();
        Label take = cc.newLabel(), done = cc.newLabel();
        cc.xorpd(zero, zero);
        cc.ucomisd(a, zero);
        cc.jp(take);
        cc.ja(take);
        note_fault();
        cc.xorpd(result, result);
        cc.jmp(done);
        cc.bind(take);
        cc.movapd(result, call(call_log_unsaid, a));
        cc.bind(done);
        return result;
    }

    int unary(char code)
    {
        if (top < 1)
            return 0;
        x86::Xmm a = load(stack[--top]);
        switch (code) {
        case CODE_NEGATE: cc.xorpd(a, sign_mask()); return push_register(a);
        case CODE_ABS: absolute(a); return push_register(a);
        case CODE_SIN: return push_register(call(call_sin, a));
        case CODE_COS: return push_register(call(call_cos, a));
        case CODE_EXP: return push_register(call(call_exp, a));
        case CODE_LOG: return push_register(fault ? log_noting_fault(a) : call(call_log, a));
        case CODE_FLOOR: return push_register(call(call_floor, a));
        default: return 0;
        }
    }

    // b != 0 ? a / b : the evaluator's division by 0; NaN divides.
    x86::Xmm divide(x86::Xmm a, const Value &right)
    {
        x86::Xmm b = load(right);
        x86::Xmm zero = cc.newXmmSd();
        Label divide = cc.newLabel(), done = cc.newLabel();
        cc.xorpd(zero, zero);
        cc.ucomisd(b, zero);
        cc.jp(divide);
        cc.jne(divide);
        if (fault) {
            note_fault();
            cc.xorpd(a, a);
        } else {
            x86::Xmm said = call(call_divide_by_zero, a, b);
            cc.movapd(a, said);
        }
        cc.jmp(done);
        cc.bind(divide);
        cc.divsd(a, b);
        cc.bind(done);
        return a;
    }

    int binary(char code)
    {
        if (top < 2)
            return 0;
        const Value right = stack[--top];
        x86::Xmm a = load(stack[--top]);
        switch (code) {
        case '+':
            right.in_register ? cc.addsd(a, right.reg) : cc.addsd(a, right.memory);
            return push_register(a);
        case '-':
            right.in_register ? cc.subsd(a, right.reg) : cc.subsd(a, right.memory);
            return push_register(a);
        case '*':
            right.in_register ? cc.mulsd(a, right.reg) : cc.mulsd(a, right.memory);
            return push_register(a);
        case '/': return push_register(divide(a, right));
        case '^': return push_register(call(call_power, a, load(right)));
        default: return 0;
        }
    }

    // The row's value: the one value left; a row leaving more is damaged,
    // as the compiled rows and the evaluator have it.
    int row(const char *text, x86::Xmm &result)
    {
        top = 0;
        TokenReader reader;
        start_tokens(reader, text);
        char token[TOKEN_SIZE];
        for (;;) {
            int fine = 0;
            switch (next_token(reader, token, TOKEN_EVALUATE)) {
            case TOKEN_END:
                if (top != 1)
                    return 0;
                result = load(stack[top - 1]);
                return 1;
            case TOKEN_OPERAND: fine = operand(token); break;
            case TOKEN_UNARY: fine = unary(token[0]); break;
            case TOKEN_BINARY: fine = binary(token[0]); break;
            default: break;  // illegal characters and parentheses
            }
            if (!fine)
                return 0;
        }
    }
};

// void f(const double *x, double *r): every coordinate is read before any
// result is stored, so r may be x.
int emit_rows_function(x86::Compiler &cc, const char (*rows)[POSTFIX_LENGTH + 1], int count,
                       const EquationRecord &record, int dimension)
{
    FuncNode *function =
        cc.addFunc(FuncSignatureT<void, const double *, double *>(CallConvId::kHost));
    x86::Gp x = cc.newIntPtr(), r = cc.newIntPtr(), base = cc.newIntPtr();
    function->setArg(0, x);
    function->setArg(1, r);
    cc.mov(base, imm((const void *)&record));
    const int n = dimension < 0 ? 0 : dimension > MAX_DIMENSION ? MAX_DIMENSION : dimension;
    x86::Xmm results[MAX_DIMENSION];
    Operand state[MAX_DIMENSION];
    for (int i = 0; i < n; i++) {
        x86::Xmm v = cc.newXmmSd();
        cc.movsd(v, x86::qword_ptr(x, i * 8));
        state[i] = v;
    }
    if (!emit_native_rows(cc, rows, count, record, dimension, {base, state, nullptr}, results))
        return 0;
    for (int i = 0; i < count; i++)
        cc.movsd(x86::qword_ptr(r, i * 8), results[i]);
    cc.ret();
    return cc.endFunc() == kErrorOk;
}

}  // namespace

JitRuntime &native_runtime()
{
    static JitRuntime rt;
    return rt;
}

int emit_native_rows(x86::Compiler &cc, const char (*rows)[POSTFIX_LENGTH + 1], int count,
                     const EquationRecord &record, int dimension, const NativeRowsFrame &frame,
                     x86::Xmm *results)
{
    if (count < 0 || count > MAX_DIMENSION)
        return 0;
    RowEmitter e{cc, frame.record_base, frame.state, frame.fault, record, dimension, {}, 0};
    for (int i = 0; i < count; i++) {
        // A row is read only up to its last byte, ended or not.
        char text[POSTFIX_LENGTH + 1];
        std::memcpy(text, rows[i], POSTFIX_LENGTH);
        text[POSTFIX_LENGTH] = '\0';
        if (!e.row(text, results[i]))
            return 0;
    }
    return 1;
}

int native_rows_available()
{
    return CpuInfo::host().arch() == Arch::kX64 &&
           CpuInfo::host().hasFeature(CpuFeatures::X86::kSSE2);
}

NativeRows compile_native_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count,
                               const EquationRecord &record, int dimension)
{
    if (count < 0 || count > MAX_DIMENSION || !native_rows_available())
        return nullptr;
    return make_native_function<NativeRows>(
        [&](x86::Compiler &cc) { return emit_rows_function(cc, rows, count, record, dimension); });
}

void release_native_rows(NativeRows f)
{
    if (f)
        native_runtime().release(f);
}
