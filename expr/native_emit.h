// The emitter behind the native rows, for code that builds machine code
// around them (the step blocks of numerics/): the rows' operations emitted
// into an asmjit compiler the caller holds. Only files built with the JIT
// include this header.
#pragma once

#include <asmjit/x86.h>

#include "equations/records/equation_table.h"

// Where emitted rows read the state and what they do at a fault.
struct NativeRowsFrame {
    asmjit::x86::Gp record_base;   // holds &record
    const asmjit::Operand *state;  // coordinate i: an Xmm or a memory operand, left as it is
    // nullptr: a division by 0 or the logarithm of a number <= 0 is said
    // (or counted) as the compiled rows do it. Otherwise nothing is said and
    // 1 is stored in this dword; the value of the row is then meaningless.
    const asmjit::x86::Mem *fault;
};

// Emits rows 0..count-1 (count 0..9) as compile_native_rows translates them:
// state coordinate i is read from frame.state[i], the record's values
// through frame.record_base; the value of row i ends in results[i], a fresh
// register. 0 when a row is damaged.
int emit_native_rows(asmjit::x86::Compiler &cc, const char (*rows)[POSTFIX_LENGTH + 1], int count,
                     const EquationRecord &record, int dimension, const NativeRowsFrame &frame,
                     asmjit::x86::Xmm *results);

// The runtime that owns all native code, rows and blocks alike.
asmjit::JitRuntime &native_runtime();

// Attached to a CodeHolder: whether anything emitted into it failed, in
// which case the code is thrown away and the compiled rows run instead.
struct NativeErrors : asmjit::ErrorHandler {
    bool failed = false;
    void handleError(asmjit::Error, const char *, asmjit::BaseEmitter *) override { failed = true; }
};

// Fresh code filled by emit(compiler) (1 when it could emit), added to the
// runtime: the function, or nullptr when emit gave 0 or the JIT failed.
template <class Function, class Emit>
Function make_native_function(Emit emit)
{
    NativeErrors errors;  // outlives the code that reports to it
    asmjit::CodeHolder code;
    if (code.init(native_runtime().environment()) != asmjit::kErrorOk)
        return nullptr;
    code.setErrorHandler(&errors);
    asmjit::x86::Compiler cc(&code);
    if (!emit(cc) || cc.finalize() != asmjit::kErrorOk || errors.failed)
        return nullptr;
    Function f = nullptr;
    if (native_runtime().add(&f, &code) != asmjit::kErrorOk)
        return nullptr;
    return f;
}
