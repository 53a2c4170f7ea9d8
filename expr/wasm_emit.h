// The emitter behind the WebAssembly rows, for code that builds modules
// around them (the step blocks of numerics/): the encodings, the rows'
// operations written into a function body, and a module's function entered
// into the program's table. Only the browser and node build includes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "equations/records/equation_table.h"

// The instructions used, by their WebAssembly opcodes.
enum WasmOp : uint8_t {
    OP_BLOCK = 0x02,
    OP_LOOP = 0x03,
    OP_IF = 0x04,
    OP_ELSE = 0x05,
    OP_END = 0x0B,
    OP_BR = 0x0C,
    OP_BR_IF = 0x0D,
    OP_CALL = 0x10,
    OP_SELECT = 0x1B,
    OP_LOCAL_GET = 0x20,
    OP_LOCAL_SET = 0x21,
    OP_LOCAL_TEE = 0x22,
    OP_F64_LOAD = 0x2B,
    OP_F64_STORE = 0x39,
    OP_I32_CONST = 0x41,
    OP_I64_CONST = 0x42,
    OP_F64_CONST = 0x44,
    OP_I32_EQZ = 0x45,
    OP_I32_GE_S = 0x4E,
    OP_I64_LT_S = 0x53,
    OP_F64_NE = 0x62,
    OP_F64_LT = 0x63,
    OP_F64_LE = 0x65,
    OP_I32_ADD = 0x6A,
    OP_I32_AND = 0x71,
    OP_I64_ADD = 0x7C,
    OP_I64_AND = 0x83,
    OP_I64_OR = 0x84,
    OP_F64_ABS = 0x99,
    OP_F64_NEG = 0x9A,
    OP_F64_FLOOR = 0x9C,
    OP_F64_ADD = 0xA0,
    OP_F64_SUB = 0xA1,
    OP_F64_MUL = 0xA2,
    OP_F64_DIV = 0xA3,
    OP_I64_REINTERPRET_F64 = 0xBD,
};
constexpr uint8_t TYPE_I32 = 0x7F, TYPE_I64 = 0x7E, TYPE_F64 = 0x7C, TYPE_FUNCTION = 0x60,
                  TYPE_EMPTY = 0x40;

// The bytes of a module, with the encodings it needs.
struct WasmBytes {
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
    void signed_leb(int64_t v)
    {
        for (bool more = true; more;) {
            uint8_t c = v & 0x7F;
            v >>= 7;  // arithmetic: the sign is kept
            more = !((v == 0 && !(c & 0x40)) || (v == -1 && (c & 0x40)));
            byte(more ? c | 0x80 : c);
        }
    }
    void f64(double v)
    {
        uint8_t raw[8];
        std::memcpy(raw, &v, 8);  // little-endian, as WebAssembly stores it
        data.insert(data.end(), raw, raw + 8);
    }
    void name(const char *s)
    {
        unsigned_leb(uint32_t(std::strlen(s)));
        data.insert(data.end(), s, s + std::strlen(s));
    }
    void append(const WasmBytes &other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
    }
    void op(WasmOp o) { byte(o); }
    void local(WasmOp o, uint32_t index)
    {
        op(o);
        unsigned_leb(index);
    }
    void f64_const(double v)
    {
        op(OP_F64_CONST);
        f64(v);
    }
    void i64_const(int64_t v)
    {
        op(OP_I64_CONST);
        signed_leb(v);
    }
    // A load or store of the double at the address on the stack + offset.
    void memory(WasmOp o, uint32_t offset)
    {
        op(o);
        unsigned_leb(3);  // aligned to 8
        unsigned_leb(offset);
    }
    void section(uint8_t id, const WasmBytes &content)
    {
        byte(id);
        unsigned_leb(uint32_t(content.data.size()));
        append(content);
    }
};

// Writes row (its last byte read, ended or not) into code: state
// coordinate i read from local state_locals[i], the record's values from
// memory at every call, or, when value_locals is given, parameter j from
// local value_locals[j] and constant j from value_locals[MAX_PARAMETERS + j];
// the value set into local result; locals temp and temp + 1 are f64
// scratch. 0 when the row is damaged.
int emit_wasm_row(WasmBytes &code, const char (&row)[POSTFIX_LENGTH + 1],
                  const EquationRecord &record, int dimension, const uint32_t *state_locals,
                  const uint32_t *value_locals, uint32_t result, uint32_t temp);

// A module importing the program's memory and the rows' operations, with
// one function of type (the bytes after 0x60: parameters and results) and
// body (its locals and code, end included), exported and entered into the
// program's function table: its slot, or 0 when it cannot be made.
int enter_wasm_function(const WasmBytes &type, const WasmBytes &body);
// Frees a slot of enter_wasm_function; its function must not be called after.
void release_wasm_function(int slot);
