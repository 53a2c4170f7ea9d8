// The tokenizer of the formula language, shared by the compiler (typed
// formulas) and the evaluators (PostfixCode read back). Pure text work:
// no records, no messages.
#pragma once

// ORDER TOKENCLASS: the rows and columns of the compiler's SEQ table.
enum TokenClass {
    TOKEN_UNARY = 0,    // negation and the six functions
    TOKEN_BINARY = 1,   // + - * / ^
    TOKEN_OPERAND = 2,  // a letter, optionally followed by one digit
    TOKEN_OPEN = 3,     // (
    TOKEN_CLOSE = 4,    // )
    TOKEN_END = 5,      // end of the text
    TOKEN_ILLEGAL = 6,  // any other character
};

enum TokenMode {
    TOKEN_COMPILE,   // typed formula: - may be negation, codes are illegal
    TOKEN_EVALUATE,  // PostfixCode: - is binary, codes are unary operators
};

// Operator codes of PostfixCode, one character each.
constexpr char CODE_NEGATE = '~';
constexpr char CODE_SIN = '$';
constexpr char CODE_COS = '&';
constexpr char CODE_EXP = '@';
constexpr char CODE_LOG = '!';
constexpr char CODE_FLOOR = '?';
constexpr char CODE_ABS = '#';

// Longest token text: an operand of a letter and a digit.
constexpr int TOKEN_SIZE = 3;

// Read state over one text: the read position, the previous token (empty
// at the start; it decides whether - is negation) and the parenthesis
// depth (+1 for each ( read, -1 for each ) read).
struct TokenReader {
    const char *text = "";
    int position = 0;
    char previous[TOKEN_SIZE] = {};
    int depth = 0;
};

// Starts reading text (which must outlive the reader) from its beginning.
void start_tokens(TokenReader &reader, const char *text);

// Reads the next token, leaves its text NUL-terminated in token (TOKEN_SIZE
// bytes) and returns its class. At the end the position stays put.
TokenClass next_token(TokenReader &reader, char *token, TokenMode mode);

// The code character of a function keyword ("SIN", "sin", "Sin", ...)
// spelled by the three characters at text, or 0 when they spell none.
char keyword_code(const char *text);
