// Token rules of the formula language: blanks, operators, the 18 function
// keywords and one-letter operands with at most one digit. Depends on
// nothing but the C library.
#include "expr/tokenizer.h"

#include <cstring>

namespace {

struct Keyword {
    const char *spelling;
    char code;
};

// The only function names: each in upper, lower and capitalised case.
const Keyword KEYWORDS[] = {
    {"SIN", CODE_SIN},   {"sin", CODE_SIN},   {"Sin", CODE_SIN},   {"COS", CODE_COS},
    {"cos", CODE_COS},   {"Cos", CODE_COS},   {"EXP", CODE_EXP},   {"exp", CODE_EXP},
    {"Exp", CODE_EXP},   {"LOG", CODE_LOG},   {"log", CODE_LOG},   {"Log", CODE_LOG},
    {"FLR", CODE_FLOOR}, {"flr", CODE_FLOOR}, {"Flr", CODE_FLOOR}, {"ABS", CODE_ABS},
    {"abs", CODE_ABS},   {"Abs", CODE_ABS},
};
static_assert(sizeof KEYWORDS / sizeof KEYWORDS[0] == 18, "18 keywords");

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_operator_code(char c)
{
    return c != '\0' && std::strchr("~$&@!#?", c) != nullptr;
}

// First letters of the keywords: only these start the three-character test.
bool starts_keyword(char c)
{
    return c != '\0' && std::strchr("sScCeElLaAfF", c) != nullptr;
}

void set_token(char *token, char c)
{
    token[0] = c;
    token[1] = '\0';
}

}  // namespace

void start_tokens(TokenReader &reader, const char *text)
{
    reader.text = text;
    reader.position = 0;
    reader.previous[0] = '\0';
    reader.depth = 0;
}

char keyword_code(const char *text)
{
    // Fewer than three characters left: no keyword.
    if (text[0] == '\0' || text[1] == '\0' || text[2] == '\0')
        return 0;
    for (const Keyword &k : KEYWORDS)
        if (std::strncmp(text, k.spelling, 3) == 0)
            return k.code;
    return 0;
}

// The token at the read position, the position moved past it. The text is
// not at its end here.
static TokenClass read_token(TokenReader &reader, char *token, TokenMode mode)
{
    const char *at = reader.text + reader.position;
    const char c = at[0];
    reader.position++;
    set_token(token, c);
    if (c == '-') {
        if (mode == TOKEN_COMPILE &&
            (reader.previous[0] == '\0' || std::strcmp(reader.previous, "(") == 0)) {
            token[0] = CODE_NEGATE;
            return TOKEN_UNARY;
        }
        return TOKEN_BINARY;
    }
    if (c == '+' || c == '*' || c == '/' || c == '^')
        return TOKEN_BINARY;
    if (is_operator_code(c))
        return mode == TOKEN_EVALUATE ? TOKEN_UNARY : TOKEN_ILLEGAL;
    if (c == '(') {
        reader.depth++;
        return TOKEN_OPEN;
    }
    if (c == ')') {
        reader.depth--;
        return TOKEN_CLOSE;
    }
    if (starts_keyword(c)) {
        if (char code = keyword_code(at)) {
            reader.position += 2;
            token[0] = code;
            return TOKEN_UNARY;
        }
    }
    if (!is_letter(c))
        return TOKEN_ILLEGAL;
    if (is_digit(at[1])) {
        token[1] = at[1];
        token[2] = '\0';
        reader.position++;
    }
    return TOKEN_OPERAND;
}

TokenClass next_token(TokenReader &reader, char *token, TokenMode mode)
{
    while (reader.text[reader.position] == ' ')
        reader.position++;
    if (reader.text[reader.position] == '\0') {
        token[0] = '\0';
        return TOKEN_END;
    }
    TokenClass kind = read_token(reader, token, mode);
    std::strcpy(reader.previous, token);
    return kind;
}
