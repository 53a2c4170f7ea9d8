// In-process key scripts for dialogue tests.
#include "tests/support/key_feed.h"

#include <fstream>

#include "dialogue/console/transcript.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/keyboard.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"

// Runs dialogue code inside the test process: the keys go into a script file, and a headless
// back-end reading that file becomes the current one. Each feed also empties and reopens one
// transcript file, which the query functions read back and filter. The back-end, end handler and
// transcript are process-wide, so a feed replaces what the previous feed installed.
static void keys_used_up()
{
    throw KeysUsedUp();
}

static std::string transcript_path()
{
    return test_temp_path("feed-transcript.txt");
}

void feed_keys(const std::string &keys)
{
    reset_program_state();
    feed_more_keys(keys);
}

void feed_more_keys(const std::string &keys)
{
    static int serial = 0;
    std::string path = test_temp_path("feed" + std::to_string(++serial) + ".keys");
    {
        // The inner scope closes the stream, so the keys are on disk before the back-end is given
        // the path.
        std::ofstream k(path, std::ios::binary);
        k << keys;
    }
    delete current_backend;
    current_backend = make_script_backend(path.c_str(), nullptr);
    kb_set_end_handler(keys_used_up);
    transcript_close();
    // Opening a transcript appends, so the file is emptied while closed; otherwise exchanges of an
    // earlier feed would be counted.
    std::ofstream(transcript_path(), std::ios::trunc).close();
    transcript_open(transcript_path().c_str());
}

int start_with_library(const std::string &keys)
{
    feed_keys(keys);
    int loaded = load_library_file("files/equation");
    set_defaults();
    return loaded && setup.last_equation == FIXED_EQUATIONS - 1;
}

int equation_named(const std::string &name)
{
    for (int e = 0; e <= setup.last_equation; ++e)
        if (name == equation_table[e].name)
            return e;
    return -1;
}

int make_lorenz_two_sets()
{
    const int lorenz = equation_named("lorenz");
    if (lorenz < 0)
        return 0;
    setup.current_equation = lorenz;
    setup.dimension = 3;
    setup.algorithm = ALGORITHM_RUNGE_KUTTA;
    setup.step_size = 0.01;
    setup.t_start = setup.ic_time = 0;
    setup.ic_count = 2;
    const double ics[2][3] = {{1, 2, 3}, {-4, 0.5, 20}};
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            setup.ic_table[k][i] = ics[k][i];
    return 1;
}

std::vector<std::string> exchanges()
{
    return read_lines(transcript_path());
}

std::vector<std::string> messages()
{
    const std::string prefix = "message: ";
    std::vector<std::string> out;
    for (const std::string &line : exchanges())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(prefix.size()));
    return out;
}

int count_exchange(const std::string &line)
{
    int n = 0;
    for (const std::string &l : exchanges())
        n += l == line;
    return n;
}
