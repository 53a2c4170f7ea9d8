// Native rows in the browser and node build: the rows written at run time as
// a small WebAssembly module, compiled and instantiated synchronously and
// put into the program's function table, so that a NativeRows pointer calls
// it. Each operator is the f64 instruction the compiled rows execute, in
// the same order; the functions and the faults call the same C++ code. Where
// the module cannot be made (a page's main thread refusing a synchronous
// compile, say) nothing is made and the compiled rows run.
#include "expr/native_rows.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "expr/evaluator.h"
#include "expr/row_calls.h"
#include "expr/tokenizer.h"
#include "expr/wasm_emit.h"
#include "shell/records/setup_state.h"

namespace {

// The operations of expr/row_calls.h the module imports, in this order.
enum Import {
    IMPORT_SIN,
    IMPORT_COS,
    IMPORT_EXP,
    IMPORT_LOG,
    IMPORT_DIVIDE,
    IMPORT_POWER,
    IMPORTS
};

// One row into a function body.
struct RowWriter {
    WasmBytes &code;
    const EquationRecord &record;
    int dimension;
    const uint32_t *state;
    const uint32_t *values;  // locals of the record's values, or nullptr
    uint32_t first, second;  // the scratch locals
    int top = 0;             // values on the operand stack

    void call(Import import)
    {
        code.op(OP_CALL);
        code.unsigned_leb(import);
    }

    int operand(const char *name)
    {
        int index = 0;
        const OperandKind kind = resolve_operand(record, dimension, name, &index);
        if (kind == OPERAND_UNKNOWN || top > POSTFIX_LENGTH)
            return 0;
        top++;
        if (kind == OPERAND_STATE) {
            code.local(OP_LOCAL_GET, state[index]);
            return 1;
        }
        if (values) {
            code.local(OP_LOCAL_GET,
                       values[kind == OPERAND_PARAMETER ? index : MAX_PARAMETERS + index]);
            return 1;
        }
        // A record value is read where it lives at every call.
        const double *value =
            kind == OPERAND_PARAMETER ? &record.parameters[index].value : &record.constants[index];
        code.op(OP_I32_CONST);
        code.signed_leb(0);
        code.memory(OP_F64_LOAD, uint32_t(reinterpret_cast<uintptr_t>(value)));
        return 1;
    }

    // a < 0 ? -a : a
    void absolute()
    {
        code.local(OP_LOCAL_TEE, first);
        code.op(OP_F64_NEG);
        code.local(OP_LOCAL_GET, first);
        code.local(OP_LOCAL_GET, first);
        code.f64_const(0.0);
        code.op(OP_F64_LT);
        code.op(OP_SELECT);
    }

    int unary(char token)
    {
        if (top < 1)
            return 0;
        switch (token) {
        case CODE_NEGATE:
            code.f64_const(-1.0);
            code.op(OP_F64_MUL);
            return 1;
        case CODE_ABS: absolute(); return 1;
        case CODE_SIN: call(IMPORT_SIN); return 1;
        case CODE_COS: call(IMPORT_COS); return 1;
        case CODE_EXP: call(IMPORT_EXP); return 1;
        case CODE_LOG: call(IMPORT_LOG); return 1;
        case CODE_FLOOR: code.op(OP_F64_FLOOR); return 1;
        default: return 0;
        }
    }

    // b != 0 ? a / b : the evaluator's division by 0; NaN divides.
    void divide()
    {
        code.local(OP_LOCAL_SET, second);
        code.local(OP_LOCAL_SET, first);
        code.local(OP_LOCAL_GET, second);
        code.f64_const(0.0);
        code.op(OP_F64_NE);
        code.op(OP_IF);
        code.byte(TYPE_F64);
        code.local(OP_LOCAL_GET, first);
        code.local(OP_LOCAL_GET, second);
        code.op(OP_F64_DIV);
        code.op(OP_ELSE);
        code.local(OP_LOCAL_GET, first);
        code.local(OP_LOCAL_GET, second);
        call(IMPORT_DIVIDE);
        code.op(OP_END);
    }

    int binary(char token)
    {
        if (top < 2)
            return 0;
        top--;
        switch (token) {
        case '+': code.op(OP_F64_ADD); return 1;
        case '-': code.op(OP_F64_SUB); return 1;
        case '*': code.op(OP_F64_MUL); return 1;
        case '/': divide(); return 1;
        case '^': call(IMPORT_POWER); return 1;
        default: return 0;
        }
    }

    // The row's value into local result; a row leaving other than one value
    // is damaged, as the compiled rows have it.
    int row(const char *text, uint32_t result)
    {
        TokenReader reader;
        start_tokens(reader, text);
        char token[TOKEN_SIZE];
        for (;;) {
            int fine = 0;
            switch (next_token(reader, token, TOKEN_EVALUATE)) {
            case TOKEN_END:
                if (top != 1)
                    return 0;
                code.local(OP_LOCAL_SET, result);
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

// Types: 0 the module's function, 1 a function f64 -> f64, 2 an operator
// (f64, f64) -> f64.
WasmBytes type_section(const WasmBytes &type)
{
    WasmBytes s;
    s.unsigned_leb(3);
    s.byte(TYPE_FUNCTION);
    s.append(type);
    s.data.insert(s.data.end(), {TYPE_FUNCTION, 1, TYPE_F64, 1, TYPE_F64});
    s.data.insert(s.data.end(), {TYPE_FUNCTION, 2, TYPE_F64, TYPE_F64, 1, TYPE_F64});
    return s;
}

// The program's memory and the six operations, from "env".
WasmBytes import_section()
{
    static const char *const names[IMPORTS] = {"sin", "cos", "exp", "log", "divide", "power"};
    WasmBytes s;
    s.unsigned_leb(IMPORTS + 1);
    s.name("env");
    s.name("memory");
#ifdef __EMSCRIPTEN_PTHREADS__
    // Shared memory is imported as shared, with a maximum (4 GiB) at least its own.
    s.data.insert(s.data.end(), {0x02, 0x03, 0x00, 0x80, 0x80, 0x04});
#else
    s.data.insert(s.data.end(), {0x02, 0x00, 0x00});  // memory, no maximum, at least 0 pages
#endif
    for (int i = 0; i < IMPORTS; i++) {
        s.name("env");
        s.name(names[i]);
        s.byte(0x00);  // a function
        s.unsigned_leb(i < IMPORT_DIVIDE ? 1 : 2);
    }
    return s;
}

std::vector<uint8_t> module_of(const WasmBytes &type, const WasmBytes &body)
{
    WasmBytes m;
    m.data = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    m.section(1, type_section(type));
    m.section(2, import_section());
    WasmBytes functions;
    functions.data = {1, 0};  // one function, of type 0
    m.section(3, functions);
    WasmBytes exports;
    exports.unsigned_leb(1);
    exports.name("run");
    exports.byte(0x00);
    exports.unsigned_leb(IMPORTS);  // the first function after the imports
    m.section(7, exports);
    WasmBytes code;
    code.unsigned_leb(1);
    code.unsigned_leb(uint32_t(body.data.size()));
    code.append(body);
    m.section(10, code);
    return m.data;
}

// The table index of a C++ function, as JavaScript finds it.
template <class F>
int table_index(F *f)
{
    return int(reinterpret_cast<uintptr_t>(f));
}

// void rows(i32 x, i32 r): locals 0 and 1 the addresses, then f64 locals:
// the state, the results and two scratch. The state is read first and the
// results stored last, so r may be x. Empty when a row is damaged.
WasmBytes rows_body(const char (*rows)[POSTFIX_LENGTH + 1], int count, const EquationRecord &record,
                    int dimension)
{
    uint32_t state[MAX_DIMENSION];
    WasmBytes code;
    for (int i = 0; i < dimension; i++) {
        state[i] = uint32_t(2 + i);
        code.local(OP_LOCAL_GET, 0);
        code.memory(OP_F64_LOAD, uint32_t(i * 8));
        code.local(OP_LOCAL_SET, state[i]);
    }
    const uint32_t results = uint32_t(2 + dimension), scratch = results + uint32_t(count);
    for (int i = 0; i < count; i++)
        if (!emit_wasm_row(code, rows[i], record, dimension, state, nullptr, results + i, scratch))
            return {};
    for (int i = 0; i < count; i++) {
        code.local(OP_LOCAL_GET, 1);
        code.local(OP_LOCAL_GET, results + i);
        code.memory(OP_F64_STORE, uint32_t(i * 8));
    }
    code.op(OP_END);
    WasmBytes body;
    body.unsigned_leb(1);  // one run of locals, all f64
    body.unsigned_leb(uint32_t(dimension + count + 2));
    body.byte(TYPE_F64);
    body.append(code);
    return body;
}

}  // namespace

// The module's function in a slot of the program's table (a freed one
// first); 0 when it cannot be compiled, instantiated or entered.
EM_JS(int, kalivo_enter_wasm_module,
      (const uint8_t *bytes, int length, int sin, int cos, int exp, int log, int divide, int power),
      {
          try {
              const module = new WebAssembly.Module(HEAPU8.slice(bytes, bytes + length));
              const env = {
                  memory : wasmMemory,
                  sin : wasmTable.get(sin),
                  cos : wasmTable.get(cos),
                  exp : wasmTable.get(exp),
                  log : wasmTable.get(log),
                  divide : wasmTable.get(divide),
                  power : wasmTable.get(power)
              };
              const run = new WebAssembly.Instance(module, {env : env}).exports.run;
              const free = Module.kalivoFreeSlots || (Module.kalivoFreeSlots = []);
              const slot = free.length ? free.pop() : wasmTable.grow(1);
              wasmTable.set(slot, run);
              return slot;
          } catch (e) {
              return 0;
          }
      });

EM_JS(void, kalivo_release_wasm_slot, (int slot), {
    wasmTable.set(slot, null);
    (Module.kalivoFreeSlots || (Module.kalivoFreeSlots = [])).push(slot);
});

int emit_wasm_row(WasmBytes &code, const char (&row)[POSTFIX_LENGTH + 1],
                  const EquationRecord &record, int dimension, const uint32_t *state_locals,
                  const uint32_t *value_locals, uint32_t result, uint32_t temp)
{
    char text[POSTFIX_LENGTH + 1];
    std::memcpy(text, row, POSTFIX_LENGTH);
    text[POSTFIX_LENGTH] = '\0';
    RowWriter w{code, record, dimension, state_locals, value_locals, temp, temp + 1};
    return w.row(text, result);
}

int enter_wasm_function(const WasmBytes &type, const WasmBytes &body)
{
    const std::vector<uint8_t> module = module_of(type, body);
    return kalivo_enter_wasm_module(module.data(), int(module.size()), table_index(call_sin),
                                    table_index(call_cos), table_index(call_exp),
                                    table_index(call_log), table_index(call_divide_by_zero),
                                    table_index(call_power));
}

void release_wasm_function(int slot)
{
    if (slot)
        kalivo_release_wasm_slot(slot);
}

int native_rows_available()
{
    return 1;
}

NativeRows compile_native_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count,
                               const EquationRecord &record, int dimension)
{
    if (count < 0 || count > MAX_DIMENSION || dimension < 0 || dimension > MAX_DIMENSION)
        return nullptr;
    const WasmBytes body = rows_body(rows, count, record, dimension);
    if (body.data.empty())
        return nullptr;
    WasmBytes type;
    type.data = {2, TYPE_I32, TYPE_I32, 0};
    const int slot = enter_wasm_function(type, body);
    return slot ? reinterpret_cast<NativeRows>(uintptr_t(slot)) : nullptr;
}

void release_native_rows(NativeRows f)
{
    release_wasm_function(int(reinterpret_cast<uintptr_t>(f)));
}
