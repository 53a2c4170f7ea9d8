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
#include "expr/tokenizer.h"
#include "shell/records/setup_state.h"

namespace {

// The operations that leave the module, each the compiled rows' expression
// for it; the module imports them in this order.
double call_sin(double a) { return std::sin(a); }
double call_cos(double a) { return std::cos(a); }
double call_exp(double a) { return std::exp(a); }
double call_log(double a) { return a > 0.0 ? std::log(a) : apply_unary(CODE_LOG, a); }
double call_divide_by_zero(double a, double b) { return apply_binary('/', a, b); }
double call_power(double a, double b) { return apply_binary('^', a, b); }
enum Import { IMPORT_SIN, IMPORT_COS, IMPORT_EXP, IMPORT_LOG, IMPORT_DIVIDE, IMPORT_POWER, IMPORTS };

// The instructions used, by their WebAssembly opcodes.
enum Op : uint8_t {
    OP_IF = 0x04, OP_ELSE = 0x05, OP_END = 0x0B, OP_CALL = 0x10, OP_SELECT = 0x1B,
    OP_LOCAL_GET = 0x20, OP_LOCAL_SET = 0x21, OP_LOCAL_TEE = 0x22, OP_F64_LOAD = 0x2B,
    OP_F64_STORE = 0x39, OP_I32_CONST = 0x41, OP_F64_CONST = 0x44, OP_F64_NE = 0x62,
    OP_F64_LT = 0x63, OP_F64_NEG = 0x9A, OP_F64_FLOOR = 0x9C, OP_F64_ADD = 0xA0,
    OP_F64_SUB = 0xA1, OP_F64_MUL = 0xA2, OP_F64_DIV = 0xA3,
};
constexpr uint8_t TYPE_I32 = 0x7F, TYPE_F64 = 0x7C, TYPE_FUNCTION = 0x60;

// The bytes of a module, with the encodings it needs.
struct Bytes {
    std::vector<uint8_t> data;

    void byte(uint8_t v) { data.push_back(v); }
    void unsigned_leb(uint32_t v)
    {
        do {
            uint8_t c = v & 0x7F;
            v >>= 7;
            byte(v ? c | 0x80 : c);
        } while (v);
    }
    void signed_leb(int32_t v)
    {
        for (bool more = true; more;) {
            uint8_t c = v & 0x7F;
            v >>= 7;   // arithmetic: the sign is kept
            more = !((v == 0 && !(c & 0x40)) || (v == -1 && (c & 0x40)));
            byte(more ? c | 0x80 : c);
        }
    }
    void f64(double v)
    {
        uint8_t raw[8];
        std::memcpy(raw, &v, 8);   // little-endian, as WebAssembly stores it
        data.insert(data.end(), raw, raw + 8);
    }
    void name(const char *s)
    {
        unsigned_leb(uint32_t(std::strlen(s)));
        data.insert(data.end(), s, s + std::strlen(s));
    }
    void append(const Bytes &other) { data.insert(data.end(), other.data.begin(), other.data.end()); }
    void section(uint8_t id, const Bytes &content)
    {
        byte(id);
        unsigned_leb(uint32_t(content.data.size()));
        append(content);
    }
};

// The function's body: locals 0 and 1 the i32 addresses x and r, then the
// f64 locals: the state, the results, and two operands of a division or
// an abs.
struct RowWriter {
    Bytes &code;
    const EquationRecord &record;
    int dimension;
    int count;
    int top = 0;   // values on the operand stack

    uint32_t state_local(int i) const { return 2 + i; }
    uint32_t result_local(int i) const { return 2 + dimension + i; }
    uint32_t first_operand() const { return 2 + dimension + count; }
    uint32_t second_operand() const { return first_operand() + 1; }

    void op(Op o) { code.byte(o); }
    void local(Op o, uint32_t index)
    {
        op(o);
        code.unsigned_leb(index);
    }
    void call(Import import)
    {
        op(OP_CALL);
        code.unsigned_leb(import);
    }
    // A load or store of the double at address + offset, aligned to 8.
    void memory(Op o, uint32_t offset)
    {
        op(o);
        code.unsigned_leb(3);
        code.unsigned_leb(offset);
    }

    int operand(const char *name)
    {
        int index = 0;
        const OperandKind kind = resolve_operand(record, dimension, name, &index);
        if (kind == OPERAND_UNKNOWN || top > POSTFIX_LENGTH)
            return 0;
        top++;
        if (kind == OPERAND_STATE) {
            local(OP_LOCAL_GET, state_local(index));
            return 1;
        }
        // A record value is read where it lives at every call.
        const double *value =
            kind == OPERAND_PARAMETER ? &record.parameters[index].value : &record.constants[index];
        op(OP_I32_CONST);
        code.signed_leb(0);
        memory(OP_F64_LOAD, uint32_t(reinterpret_cast<uintptr_t>(value)));
        return 1;
    }

    // a < 0 ? -a : a
    void absolute()
    {
        local(OP_LOCAL_TEE, first_operand());
        op(OP_F64_NEG);
        local(OP_LOCAL_GET, first_operand());
        local(OP_LOCAL_GET, first_operand());
        op(OP_F64_CONST);
        code.f64(0.0);
        op(OP_F64_LT);
        op(OP_SELECT);
    }

    int unary(char token)
    {
        if (top < 1)
            return 0;
        switch (token) {
        case CODE_NEGATE:
            op(OP_F64_CONST);
            code.f64(-1.0);
            op(OP_F64_MUL);
            return 1;
        case CODE_ABS: absolute(); return 1;
        case CODE_SIN: call(IMPORT_SIN); return 1;
        case CODE_COS: call(IMPORT_COS); return 1;
        case CODE_EXP: call(IMPORT_EXP); return 1;
        case CODE_LOG: call(IMPORT_LOG); return 1;
        case CODE_FLOOR: op(OP_F64_FLOOR); return 1;
        default: return 0;
        }
    }

    // b != 0 ? a / b : the evaluator's division by 0; NaN divides.
    void divide()
    {
        local(OP_LOCAL_SET, second_operand());
        local(OP_LOCAL_SET, first_operand());
        local(OP_LOCAL_GET, second_operand());
        op(OP_F64_CONST);
        code.f64(0.0);
        op(OP_F64_NE);
        op(OP_IF);
        code.byte(TYPE_F64);
        local(OP_LOCAL_GET, first_operand());
        local(OP_LOCAL_GET, second_operand());
        op(OP_F64_DIV);
        op(OP_ELSE);
        local(OP_LOCAL_GET, first_operand());
        local(OP_LOCAL_GET, second_operand());
        call(IMPORT_DIVIDE);
        op(OP_END);
    }

    int binary(char token)
    {
        if (top < 2)
            return 0;
        top--;
        switch (token) {
        case '+': op(OP_F64_ADD); return 1;
        case '-': op(OP_F64_SUB); return 1;
        case '*': op(OP_F64_MUL); return 1;
        case '/': divide(); return 1;
        case '^': call(IMPORT_POWER); return 1;
        default: return 0;
        }
    }

    // Row i's value into its result local; a row leaving other than one
    // value is damaged, as the compiled rows have it.
    int row(const char (&stored)[POSTFIX_LENGTH + 1], int i)
    {
        char text[POSTFIX_LENGTH + 1];
        std::memcpy(text, stored, POSTFIX_LENGTH);
        text[POSTFIX_LENGTH] = '\0';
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
                local(OP_LOCAL_SET, result_local(i));
                return 1;
            case TOKEN_OPERAND: fine = operand(token); break;
            case TOKEN_UNARY: fine = unary(token[0]); break;
            case TOKEN_BINARY: fine = binary(token[0]); break;
            default: break;   // illegal characters and parentheses
            }
            if (!fine)
                return 0;
        }
    }
};

// void rows(x, r): the state read into locals, every row computed, then the
// results stored, so r may be x. Empty when a row is damaged.
Bytes function_body(const char (*rows)[POSTFIX_LENGTH + 1], int count, const EquationRecord &record,
                    int dimension)
{
    Bytes code;
    RowWriter w{code, record, dimension, count};
    for (int i = 0; i < dimension; i++) {
        w.local(OP_LOCAL_GET, 0);
        w.memory(OP_F64_LOAD, uint32_t(i * 8));
        w.local(OP_LOCAL_SET, w.state_local(i));
    }
    for (int i = 0; i < count; i++)
        if (!w.row(rows[i], i))
            return {};
    for (int i = 0; i < count; i++) {
        w.local(OP_LOCAL_GET, 1);
        w.local(OP_LOCAL_GET, w.result_local(i));
        w.memory(OP_F64_STORE, uint32_t(i * 8));
    }
    w.op(OP_END);
    Bytes body;
    body.unsigned_leb(1);   // one run of locals, all f64
    body.unsigned_leb(uint32_t(dimension + count + 2));
    body.byte(TYPE_F64);
    body.append(code);
    return body;
}

// Types: 0 the rows (i32, i32) -> (), 1 a function f64 -> f64, 2 an
// operator (f64, f64) -> f64.
Bytes type_section()
{
    Bytes s;
    s.unsigned_leb(3);
    s.data.insert(s.data.end(), {TYPE_FUNCTION, 2, TYPE_I32, TYPE_I32, 0});
    s.data.insert(s.data.end(), {TYPE_FUNCTION, 1, TYPE_F64, 1, TYPE_F64});
    s.data.insert(s.data.end(), {TYPE_FUNCTION, 2, TYPE_F64, TYPE_F64, 1, TYPE_F64});
    return s;
}

// The program's memory and the six operations, from "env".
Bytes import_section()
{
    static const char *const names[IMPORTS] = {"sin", "cos", "exp", "log", "divide", "power"};
    Bytes s;
    s.unsigned_leb(IMPORTS + 1);
    s.name("env");
    s.name("memory");
    s.data.insert(s.data.end(), {0x02, 0x00, 0x00});   // memory, no maximum, at least 0 pages
    for (int i = 0; i < IMPORTS; i++) {
        s.name("env");
        s.name(names[i]);
        s.byte(0x00);   // a function
        s.unsigned_leb(i < IMPORT_DIVIDE ? 1 : 2);
    }
    return s;
}

std::vector<uint8_t> rows_module(const Bytes &body)
{
    Bytes m;
    m.data = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    m.section(1, type_section());
    m.section(2, import_section());
    Bytes functions;
    functions.data = {1, 0};   // one function, of type 0
    m.section(3, functions);
    Bytes exports;
    exports.unsigned_leb(1);
    exports.name("rows");
    exports.byte(0x00);
    exports.unsigned_leb(IMPORTS);   // the first function after the imports
    m.section(7, exports);
    Bytes code;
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

} // namespace

// The module's function in a new slot of the program's table (a freed one
// first); 0 when it cannot be compiled, instantiated or entered.
EM_JS(int, kalivo_enter_rows_module,
      (const uint8_t *bytes, int length, int sin, int cos, int exp, int log, int divide, int power), {
    try {
        const module = new WebAssembly.Module(HEAPU8.slice(bytes, bytes + length));
        const env = {memory : wasmMemory, sin : wasmTable.get(sin), cos : wasmTable.get(cos),
                     exp : wasmTable.get(exp), log : wasmTable.get(log),
                     divide : wasmTable.get(divide), power : wasmTable.get(power)};
        const rows = new WebAssembly.Instance(module, {env : env}).exports.rows;
        const free = Module.kalivoFreeRowSlots || (Module.kalivoFreeRowSlots = []);
        const slot = free.length ? free.pop() : wasmTable.grow(1);
        wasmTable.set(slot, rows);
        return slot;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, kalivo_release_rows_slot, (int slot), {
    wasmTable.set(slot, null);
    (Module.kalivoFreeRowSlots || (Module.kalivoFreeRowSlots = [])).push(slot);
});

int native_rows_available()
{
    return 1;
}

NativeRows compile_native_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count,
                               const EquationRecord &record, int dimension)
{
    if (count < 0 || count > MAX_DIMENSION || dimension < 0 || dimension > MAX_DIMENSION)
        return nullptr;
    const Bytes body = function_body(rows, count, record, dimension);
    if (body.data.empty())
        return nullptr;
    const std::vector<uint8_t> module = rows_module(body);
    const int slot = kalivo_enter_rows_module(
        module.data(), int(module.size()), table_index(call_sin), table_index(call_cos),
        table_index(call_exp), table_index(call_log), table_index(call_divide_by_zero),
        table_index(call_power));
    return slot ? reinterpret_cast<NativeRows>(uintptr_t(slot)) : nullptr;
}

void release_native_rows(NativeRows f)
{
    if (f)
        kalivo_release_rows_slot(int(reinterpret_cast<uintptr_t>(f)));
}
