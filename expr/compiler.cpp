// Formula checks and the operator-precedence translation to PostfixCode,
// driven by the SEQ and POP tables below. Uses the tokenizer and the prompt
// line's messages; reads the EquationTable only to build the SymbolTable.
#include "expr/compiler.h"

#include <cstdio>
#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "expr/tokenizer.h"
#include "shell/records/setup_state.h"

SymbolTable symbol_table;

namespace {

constexpr int STACK_SIZE = POSTFIX_LENGTH + 1;

const char *const SEQUENCE_MESSAGES[] = {
    "Imbalanced parentheses!",
    "Expression didn't terminate properly!",
    "Expression didn't start properly!",
    "Operator followed by operator!",
    "Operand followed by operand!",
    "`(' followed by `)'!",
    "`(' followed by binary operator!",
    "`)' followed by `('!",
    "Operand followed by unary operator!",
    "Operator followed by `)'!",
    "Operand followed by `('!",
};
constexpr int SEQUENCE_MESSAGE_COUNT = sizeof SEQUENCE_MESSAGES / sizeof SEQUENCE_MESSAGES[0];

// ORDER TOKENCLASS. Message number for a token of class K (columns) after
// one of class P (rows); 0 means allowed.
const int SEQ[5][5] = {
    //  UNARY BINARY OPERAND OPEN CLOSE
    {3, 3, 0, 0, 9},   // UNARY
    {0, 3, 0, 0, 9},   // BINARY
    {8, 0, 4, 10, 0},  // OPERAND
    {0, 6, 0, 0, 5},   // OPEN
    {0, 0, 0, 7, 0},   // CLOSE
};

// ORDER PRECEDENCE: rows of POP for the operator on top of the stack.
enum { TOP_ADD, TOP_MUL, TOP_POW, TOP_NEG, TOP_FUN, TOP_OPEN, TOP_CLOSE };
// ORDER PRECEDENCE: columns of POP for the incoming token.
enum { IN_ADD, IN_SUB, IN_MUL, IN_DIV, IN_POW, IN_NEG, IN_FUN, IN_OPEN, IN_CLOSE };

// 1 when the operator on top (rows) is output before the incoming token
// (columns) is handled.
const int POP[7][9] = {
    //  +  -  *  /  ^  ~  fn (  )
    {1, 1, 0, 0, 0, 0, 0, 0, 1},  // + and -
    {1, 1, 1, 1, 0, 0, 0, 0, 1},  // * and /
    {1, 1, 1, 1, 0, 0, 0, 0, 1},  // ^
    {1, 1, 1, 1, 1, 1, 0, 0, 1},  // ~
    {1, 1, 1, 1, 1, 1, 1, 0, 1},  // $ & @ ! # ?
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // (
    {0, 0, 0, 0, 0, 0, 0, 1, 0},  // )
};

int top_row(char op)
{
    switch (op) {
    case '+':
    case '-': return TOP_ADD;
    case '*':
    case '/': return TOP_MUL;
    case '^': return TOP_POW;
    case CODE_NEGATE: return TOP_NEG;
    case '(': return TOP_OPEN;
    case ')': return TOP_CLOSE;
    default: return TOP_FUN;
    }
}

int incoming_column(char op)
{
    switch (op) {
    case '+': return IN_ADD;
    case '-': return IN_SUB;
    case '*': return IN_MUL;
    case '/': return IN_DIV;
    case '^': return IN_POW;
    case CODE_NEGATE: return IN_NEG;
    case '(': return IN_OPEN;
    case ')': return IN_CLOSE;
    default: return IN_FUN;
    }
}

int in_symbol_table(const char *name)
{
    for (int k = 0; k < symbol_table.count; k++)
        if (std::strcmp(symbol_table.names[k], name) == 0)
            return 1;
    return 0;
}

void add_symbol(const char *name)
{
    if (symbol_table.count < MAX_SYMBOLS)
        std::strcpy(symbol_table.names[symbol_table.count++], name);
}

// The state of one compilation: the output text and the operator stack.
struct Compilation {
    char *output;
    int length = 0;
    char stack[STACK_SIZE];
    int top = 0;  // number of operators on the stack

    void append(const char *text)
    {
        size_t n = std::strlen(text);
        // Output never outgrows the formula; the guard keeps it in bounds.
        if (length + (int)n > POSTFIX_LENGTH)
            n = POSTFIX_LENGTH - length;
        std::memcpy(output + length, text, n);
        length += (int)n;
        output[length] = '\0';
    }

    void pop_to_output()
    {
        const char op[2] = {stack[--top], '\0'};
        append(op);
    }

    // Step 3.5 of the algorithm for an operator or parenthesis t.
    void handle_operator(char t)
    {
        while (top > 0 && POP[top_row(stack[top - 1])][incoming_column(t)] == 1)
            pop_to_output();
        if (top > 0 && t == ')')
            top--;
        else if (top < STACK_SIZE)
            stack[top++] = t;
    }
};

void show_illegal_symbol(const char *token)
{
    show_message_f("ILLEGAL SYMBOL  %s -- try again", token);
}

// The code as the evaluator will read it: three single-letter operands
// that follow one another and spell a keyword would be read back as that
// function, and two values side by side ("sin(x1) cos(x2)", "(x1)x2") would
// leave the first unused. 1 when the code reads back token for token as it
// was written and leaves exactly one value.
int reads_back_as_one_value(const char *code)
{
    TokenReader reader;
    start_tokens(reader, code);
    char token[TOKEN_SIZE];
    int values = 0;  // on the evaluator's stack
    for (;;) {
        const int at = reader.position;
        TokenClass kind = next_token(reader, token, TOKEN_EVALUATE);
        if (kind == TOKEN_END)
            break;
        if (kind == TOKEN_UNARY && code[at] != token[0]) {
            show_message_f("Operands %.3s would read as a function -- reorder them", code + at);
            return 0;
        }
        if (kind == TOKEN_OPERAND)
            values++;
        else if (kind == TOKEN_BINARY)
            values--;
    }
    if (values != 1) {
        show_message("Two expressions side by side -- join them with an operator!");
        return 0;
    }
    return 1;
}

}  // namespace

void build_symbol_table_for(const EquationRecord &record)
{
    symbol_table = SymbolTable();
    char name[8];
    for (int i = 1; i <= record.dimension && i <= MAX_DIMENSION; i++) {
        std::snprintf(name, sizeof name, "x%d", i);
        add_symbol(name);
    }
    for (int k = 0; k < MAX_PARAMETERS && record.parameters[k].letter != 0; k++) {
        const char letter[2] = {record.parameters[k].letter, '\0'};
        add_symbol(letter);
    }
    for (int k = 1; k <= record.constant_count && k <= MAX_CONSTANTS; k++) {
        std::snprintf(name, sizeof name, "c%d", k);
        add_symbol(name);
    }
}

void build_symbol_table()
{
    if (setup.last_equation < 0 || setup.last_equation >= MAX_EQUATIONS) {
        symbol_table = SymbolTable();
        return;
    }
    build_symbol_table_for(equation_table[setup.last_equation]);
}

void report_sequence_error(int k)
{
    show_message("Illegal sequence of characters ...");
    if (k >= 0 && k < SEQUENCE_MESSAGE_COUNT)
        show_message(SEQUENCE_MESSAGES[k]);
}

int compile_expression(const char *formula, char *output)
{
    Compilation c;
    c.output = output;
    output[0] = '\0';
    TokenReader reader;
    start_tokens(reader, formula);
    char token[TOKEN_SIZE];

    TokenClass kind = next_token(reader, token, TOKEN_COMPILE);
    if (kind == TOKEN_BINARY || kind == TOKEN_CLOSE) {
        report_sequence_error(2);
        return 0;
    }
    TokenClass last = TOKEN_END;  // class of the last token; END: none yet
    while (kind != TOKEN_END) {
        if (reader.depth < 0) {
            report_sequence_error(0);
            return 0;
        }
        if (kind == TOKEN_ILLEGAL) {
            show_illegal_symbol(token);
            return 0;
        }
        if (kind == TOKEN_OPERAND) {
            if (!in_symbol_table(token)) {
                show_message_f("ILLEGAL VARIABLE %s", token);
                return 0;
            }
            c.append(token);
        } else {
            c.handle_operator(token[0]);
        }
        last = kind;
        kind = next_token(reader, token, TOKEN_COMPILE);
        if (kind == TOKEN_ILLEGAL) {
            show_illegal_symbol(token);
            return 0;
        }
        if (kind != TOKEN_END && SEQ[last][kind] != 0) {
            report_sequence_error(SEQ[last][kind]);
            return 0;
        }
    }
    if (reader.depth != 0) {
        report_sequence_error(0);
        return 0;
    }
    if (last != TOKEN_OPERAND && last != TOKEN_CLOSE) {
        report_sequence_error(1);
        return 0;
    }
    while (c.top > 0)
        c.pop_to_output();
    return reads_back_as_one_value(output);
}
