// The saved-screen reader on any bytes, as Restore reads a file: screen
// after screen while a name follows, behind the shipped fixed library and
// one user equation. A screen read whole leaves settings a run can use: its
// equation's dimension, axes and index inside it, a usable step; any other
// leaves the settings and the library as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "equations/records/equation_table.h"
#include "equations/records/library_reader.h"
#include "fuzz/fuzz_support.h"
#include "output/saved_screen.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

static EquationRecord library[MAX_EQUATIONS];
static int library_last = -1;

static void require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silence_stdout();
    work_in_copy_of_files();
    const char userdef[] = "osc 1 2 1 a 0.5 osc.e 0\n";
    const char postfix[] = "x2\na~x1*\n";
    write_file("files/userdef", (const uint8_t *)userdef, sizeof userdef - 1);
    write_file("files/postfix", (const uint8_t *)postfix, sizeof postfix - 1);
    reset_program_state();
    load_library_file("files/equation");
    load_library_file("files/userdef");
    if (setup.last_equation != FIXED_EQUATIONS)
        std::abort();
    std::memcpy(library, equation_table, sizeof library);
    library_last = setup.last_equation;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = scratch_path("screens");
    write_file(path, data, size);
    reset_program_state();
    std::memcpy(equation_table, library, sizeof library);
    setup.last_equation = library_last;
    set_defaults();
    std::FILE *in = std::fopen(path.c_str(), "r");
    char name[SCREEN_WORD_SIZE];
    for (int screens = 0; screens < 8 && read_word(in, name, sizeof name) >= 0; screens++) {
        static SetupState before;
        static EquationRecord table_before[MAX_EQUATIONS];
        std::memcpy(&before, &setup, sizeof before);
        std::memcpy(table_before, equation_table, sizeof table_before);
        const ScreenOutcome got = read_saved_screen(in, name);
        if (got.result != SCREEN_READ) {
            // A screen not read whole changes nothing.
            require(std::memcmp(&before, &setup, sizeof before) == 0);
            require(std::memcmp(table_before, equation_table, sizeof table_before) == 0);
            break;
        }
        const EquationRecord &e = equation_table[setup.current_equation];
        require(setup.current_equation >= 0 && setup.current_equation <= setup.last_equation);
        require(setup.dimension == e.dimension);
        require(setup.ic_count >= 1 && setup.ic_count <= MAX_IC_SETS);
        require(setup.axis_x >= 1 && setup.axis_x <= setup.dimension);
        require(setup.xi_index >= 1 && setup.xi_index <= setup.dimension);
        require(setup.step_size != 0.0);
    }
    std::fclose(in);
    check_equation_table();
    return 0;
}
