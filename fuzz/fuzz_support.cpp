// Scratch files of the fuzz targets, the checks on the EquationTable and the
// comparison of the evaluators.
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "equations/records/equation_table.h"
#include "expr/compiled_rows.h"
#include "expr/evaluator.h"
#include "expr/native_rows.h"
#include "shell/records/setup_state.h"

namespace {

// Empty until scratch_dir() has made the directory, so it also tells remove_scratch() whether
// there is anything to delete.
std::string made_dir;

// Whether opendir succeeds decides the case: a path it opens is emptied and then removed, since
// rmdir takes only an empty directory; any other path is unlinked as a file.
void remove_tree(const std::string &path)
{
    if (DIR *d = opendir(path.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            // Following ".." would carry the recursion up into the parent directory, and "." would
            // never end.
            if (name != "." && name != "..")
                remove_tree(path + "/" + name);
        }
        closedir(d);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

void remove_scratch()
{
    if (!made_dir.empty())
        remove_tree(made_dir);
}

}  // namespace

const std::string &scratch_dir()
{
    if (made_dir.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable string, and pattern holds
        // the real name afterwards.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalivo-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        made_dir = pattern;
        // Registered only in the branch that makes the directory, hence once. It runs on a normal
        // exit, not after abort or a trap, so a failing run leaves its files behind.
        std::atexit(remove_scratch);
    }
    return made_dir;
}

std::string scratch_path(const std::string &name)
{
    return scratch_dir() + "/" + name;
}

void write_file(const std::string &path, const uint8_t *data, size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    // Size 0 skips fwrite and leaves an empty file. The result of fclose counts too, because
    // buffered bytes may reach the disk only there.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

std::string read_file(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string shipped_files()
{
    return std::string(KALIVO_SOURCE_DIR) + "/files";
}

void copy_folder(const std::string &from, const std::string &to)
{
    // The result is ignored, so a directory that already exists is accepted.
    mkdir(to.c_str(), 0755);
    DIR *d = opendir(from.c_str());
    if (!d) {
        std::perror(from.c_str());
        std::abort();
    }
    while (dirent *e = readdir(d)) {
        const std::string src = from + "/" + e->d_name;
        struct stat st;
        // Drops "." and ".." along with subfolders: the copy is one level deep.
        if (stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const std::string text = read_file(src);
        write_file(to + "/" + e->d_name, (const uint8_t *)text.data(), text.size());
    }
    closedir(d);
}

void work_in_copy_of_files()
{
    // Moves the whole process. The relative "files" below then lands in the scratch directory, and
    // a relative KALIVO_SOURCE_DIR would be looked up from there as well.
    if (chdir(scratch_dir().c_str()) != 0) {
        std::perror(scratch_dir().c_str());
        std::abort();
    }
    copy_folder(shipped_files(), "files");
}

static void require(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void check_equation_table()
{
    // With -1 the table is empty, and the loop then demands an empty name in every slot.
    require(setup.last_equation >= -1 && setup.last_equation < MAX_EQUATIONS);
    for (int k = 0; k < MAX_EQUATIONS; k++) {
        const EquationRecord &r = equation_table[k];
        if (k > setup.last_equation) {
            require(r.name[0] == '\0');
            continue;
        }
        // strnlen gives the full array size when no NUL is found, so a length below it proves the
        // name is terminated.
        const size_t length = strnlen(r.name, sizeof r.name);
        require(length >= 1 && length < sizeof r.name);
        for (size_t i = 0; i < length; i++)
            require(std::isalnum((unsigned char)r.name[i]) && (unsigned char)r.name[i] < 128);
        require(r.dimension >= 1 && r.dimension <= MAX_DIMENSION);
        // The slot behind the last usable parameter must keep letter 0 even when all the others
        // are taken.
        require(parameter_count(r) <= MAX_PARAMETERS && r.parameters[MAX_PARAMETERS].letter == 0);
        require(r.constant_count >= 0 && r.constant_count <= MAX_CONSTANTS);
        require(strnlen(r.text_file, sizeof r.text_file) < sizeof r.text_file);
    }
}

void silence_stdout()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
}

// The same bits, or NaN in both. The sign and payload of a NaN are not
// fixed by the arithmetic: the compiler may turn -1.0 * a into a sign flip
// in one evaluator and not in another, and of two NaN operands the
// processor keeps the first. A NaN stops a run alike whatever its bits.
static bool same_value(double a, double b)
{
    // Comparing bits tells 0.0 from -0.0, which == would treat as equal.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// compiled must come from the first count rows of current_postfix, with setup naming the same
// equation and dimension; count may not exceed MAX_DIMENSION.
void compare_evaluators(const CompiledRows &compiled, int count, const double *x)
{
    double interpreted[MAX_DIMENSION];
    double fast[MAX_DIMENSION];
    for (int i = 0; i < count; i++)
        interpreted[i] = evaluate_postfix(current_postfix[i], x);
    run_rows(compiled, x, fast);
    for (int i = 0; i < count; i++)
        require(same_value(interpreted[i], fast[i]));
    // The machine code, where this build makes it, reads the same rows.
    const EquationRecord &record = equation_table[setup.current_equation];
    // A nullptr, as from a build without the JIT, skips this third comparison.
    if (NativeRows native = compile_native_rows(current_postfix, count, record, setup.dimension)) {
        double machine[MAX_DIMENSION];
        native(x, machine);
        // The code is made anew on each call, so it is freed here; the values are already in
        // machine.
        release_native_rows(native);
        for (int i = 0; i < count; i++)
            require(same_value(interpreted[i], machine[i]));
    }
}
