// Writing PostfixCode back as a formula. The row is read with the
// evaluator's tokenizer into a tree, then written out: a child in
// parentheses only where the compiler would bind it otherwise
// (left-associative + - * /, right-associative ^, negation tighter than
// every binary operator and written "-" only where the compiler reads a
// negation, at the start of the formula or right after "(").
#include "expr/infix_writer.h"

#include <cstring>
#include <string>

#include "equations/records/equation_table.h"
#include "expr/tokenizer.h"

namespace {

constexpr int MAX_NODES = POSTFIX_LENGTH + 1;  // at most one per character

struct Node {
    char token[TOKEN_SIZE];
    TokenClass kind;            // TOKEN_OPERAND, TOKEN_UNARY or TOKEN_BINARY
    int left = -1, right = -1;  // operands; a unary one has only left
};

struct Tree {
    Node nodes[MAX_NODES];
    int count = 0;
};

// Binding strength of a node as the compiler's POP table orders it.
int strength(const Node &n)
{
    if (n.kind != TOKEN_BINARY)
        return 4;  // operands, functions and negation
    switch (n.token[0]) {
    case '+':
    case '-': return 1;
    case '*':
    case '/': return 2;
    default: return 3;  // ^
    }
}

// The tree of row, its root in *root: 0 when a token is not of the
// language or the operators do not leave exactly one value.
int read_tree(const char *row, Tree &tree, int *root)
{
    int stack[MAX_NODES], depth = 0;
    TokenReader reader;
    start_tokens(reader, row);
    for (;;) {
        Node n;
        n.kind = next_token(reader, n.token, TOKEN_EVALUATE);
        if (n.kind == TOKEN_END)
            break;
        if (tree.count == MAX_NODES)
            return 0;
        if (n.kind == TOKEN_BINARY) {
            if (depth < 2)
                return 0;
            n.right = stack[--depth];
            n.left = stack[--depth];
        } else if (n.kind == TOKEN_UNARY) {
            if (depth < 1)
                return 0;
            n.left = stack[--depth];
        } else if (n.kind != TOKEN_OPERAND) {
            return 0;
        }
        tree.nodes[tree.count] = n;
        stack[depth++] = tree.count++;
    }
    if (depth != 1)
        return 0;
    *root = stack[0];
    return 1;
}

const char *function_name(char code)
{
    switch (code) {
    case CODE_SIN: return "sin";
    case CODE_COS: return "cos";
    case CODE_EXP: return "exp";
    case CODE_LOG: return "log";
    case CODE_FLOOR: return "flr";
    default: return "abs";  // CODE_ABS
    }
}

struct Writer {
    const Tree &tree;
    InfixStyle style;
    std::string out;

    // at_start: the text written so far ends where the compiler takes "-"
    // as negation (nothing yet, or "(").
    void node(int i, bool at_start)
    {
        const Node &n = tree.nodes[i];
        if (n.kind == TOKEN_OPERAND) {
            out += n.token;
        } else if (n.kind == TOKEN_UNARY && n.token[0] == CODE_NEGATE) {
            if (!at_start)
                out += '(';
            out += '-';
            // "-sin" and "--" are refused: only a name follows "-" bare.
            grouped(n.left, tree.nodes[n.left].kind != TOKEN_OPERAND);
            if (!at_start)
                out += ')';
        } else if (n.kind == TOKEN_UNARY) {
            out += function_name(n.token[0]);
            const bool name = tree.nodes[n.left].kind == TOKEN_OPERAND;
            grouped(n.left, !(name && style == INFIX_COMPACT));
        } else {
            const int s = strength(n);
            const int ls = strength(tree.nodes[n.left]), rs = strength(tree.nodes[n.right]);
            // ^ groups from the right, the others from the left.
            const bool right_assoc = s == 3;
            grouped(n.left, right_assoc ? ls <= s : ls < s, at_start);
            out += n.token;
            grouped(n.right, right_assoc ? rs < s : rs <= s);
        }
    }

    void grouped(int i, bool parenthesised, bool at_start = false)
    {
        if (!parenthesised)
            return node(i, at_start);
        out += '(';
        node(i, true);
        out += ')';
    }
};

}  // namespace

int write_infix(const char *row, char *text, int size, InfixStyle style)
{
    static Tree tree;  // large; one row at a time
    tree = Tree();
    int root = -1;
    text[0] = '\0';
    // A row holds no blank: the tokenizer would skip it.
    if (std::strlen(row) > (size_t)POSTFIX_LENGTH || std::strchr(row, ' ') ||
        !read_tree(row, tree, &root))
        return 0;
    Writer w{tree, style, {}};
    w.node(root, true);
    if ((int)w.out.size() >= size)
        return 0;
    std::memcpy(text, w.out.c_str(), w.out.size() + 1);
    return 1;
}

int write_short_infix(const char *row, char *text, int size, int max_length)
{
    for (InfixStyle style : {INFIX_READABLE, INFIX_COMPACT})
        if (write_infix(row, text, size, style) && (int)std::strlen(text) <= max_length)
            return 1;
    text[0] = '\0';
    return 0;
}
