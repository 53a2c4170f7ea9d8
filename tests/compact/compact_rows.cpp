// Linked into the program and the tests of the second run of the editor and
// dialog tests: before main, typed equations are told to run in their
// compact form, never as machine code, so that both back-ends serve them.
#include "expr/current_rows.h"

namespace {

const int compact_rows = (use_native_rows(0), 0);

}  // namespace
