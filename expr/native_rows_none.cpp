// Native rows where the build has no JIT (another processor, the browser
// build): none are made, and the caller keeps the compiled rows.
#include "expr/native_rows.h"

int native_rows_available()
{
    return 0;
}

NativeRows compile_native_rows(const char (*)[POSTFIX_LENGTH + 1], int, const EquationRecord &, int)
{
    return nullptr;
}

void release_native_rows(NativeRows) {}
