// tools/check_layers.sh: the tree as it is passes, and an include that goes
// up the layers, or of SDL or cairo outside the platform files, is caught,
// named by file, line and include.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/kalivo_run.h"

namespace {

// Runs the layer script in a shell against a source tree and judges it by exit status and printed
// text. One test passes it the real repository; the fixture builds a small legal tree in a
// temporary folder, so that single files can be overwritten with a bad include and put back. The
// helper folds both output streams into one string, which lets a failing test show what the script
// said.
struct CheckResult {
    int status = -1;
    std::string out;
};

CheckResult check_layers(const std::string &root)
{
    std::string out = test_temp_path("layers.out");
    // The single quotes keep a root with spaces as one argument, and 2>&1 comes after the file
    // redirection so that errors land in the same file.
    std::string cmd = std::string(KALIVO_SOURCE_DIR) + "/tools/check_layers.sh '" + root + "' >'" +
                      out + "' 2>&1";
    int rc = std::system(cmd.c_str());
    CheckResult r;
    // A shell that was killed or could not be started gives -1, which matches neither expected
    // status, 0 or 1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_text_file(out);
    std::remove(out.c_str());
    return r;
}

// A small tree: one file per folder, each including the layer below.
class LayerTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = test_temp_path("layers-" + std::to_string(++serial));
        for (const char *dir : {"", "/graphics", "/graphics/kernel", "/graphics/kernel/platform",
                                "/expr", "/equations", "/numerics", "/dialogue",
                                "/dialogue/console", "/shell", "/shell/records", "/shell/programs"})
            ASSERT_EQ(system(("mkdir -p '" + root + dir + "'").c_str()), 0);
        write("graphics/kernel/gk.h", "#pragma once\n");
        write("graphics/kernel/platform/sdl_backend.cpp",
              "#include <SDL.h>\n#include \"graphics/kernel/gk.h\"\n");
        write("shell/records/setup_state.h", "#include \"graphics/kernel/gk.h\"\n");
        write("expr/compiler.cpp", "#include \"shell/records/setup_state.h\"\n#include <cstdio>\n");
        write("equations/rhs.cpp", "#include \"expr/compiler.h\"\n");
        write("graphics/layout.cpp",
              "#include \"equations/rhs.h\"\n#include \"dialogue/console/prompt_line.h\"\n");
        write("numerics/steppers.cpp", "#include \"graphics/layout.h\"\n");
        write("dialogue/setup_dialogs.cpp", "#include \"numerics/steppers.h\"\n");
        write("shell/menus.cpp", "#include \"dialogue/setup_dialogs.h\"\n");
        write("shell/programs/main.cpp",
              "#include \"graphics/kernel/platform/sdl_backend.h\"\n#include \"shell/menus.h\"\n");
    }
    void TearDown() override { system(("rm -rf '" + root + "'").c_str()); }

    void write(const std::string &path, const std::string &text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the script reads it. An existing file is replaced.
        std::ofstream(root + "/" + path) << text;
    }

    std::string root;
    static int serial;
};

int LayerTree::serial = 0;

}  // namespace

TEST(LayerCheck, TheRepositoryPasses)
{
    CheckResult r = check_layers(KALIVO_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

TEST_F(LayerTree, DownwardIncludesPass)
{
    CheckResult r = check_layers(root);
    EXPECT_EQ(r.status, 0) << r.out;
}

// Each case adds one include by hand; the check must name that file, its
// line and the include, and nothing else.
TEST_F(LayerTree, AnUpwardIncludeIsCaught)
{
    const struct {
        const char *file, *text, *line;
    } cases[] = {
        {"numerics/steppers.cpp", "#include \"graphics/layout.h\"\n#include \"shell/menus.h\"\n",
         "numerics/steppers.cpp:2: includes \"shell/menus.h\" (layer shell), above its own layer "
         "numerics"},
        {"graphics/kernel/gk.h", "#pragma once\n#include \"graphics/layout.h\"\n",
         "graphics/kernel/gk.h:2: includes \"graphics/layout.h\" (layer views), above its own "
         "layer kernel"},
        {"shell/records/setup_state.h", "#  include \"expr/compiler.h\"\n",
         "shell/records/setup_state.h:1: includes \"expr/compiler.h\" (layer expr), above its own "
         "layer records"},
        {"graphics/layout.cpp", "#include \"dialogue/menu_panel.h\"\n",
         "graphics/layout.cpp:1: includes \"dialogue/menu_panel.h\" (layer dialogs), above its own "
         "layer views"},
        {"shell/menus.cpp", "#include \"graphics/kernel/platform/sdl_backend.h\"\n",
         "shell/menus.cpp:1: includes \"graphics/kernel/platform/sdl_backend.h\" (layer platform), "
         "above its own layer shell"},
        {"graphics/kernel/platform/sdl_backend.cpp",
         "#include <SDL.h>\n#include \"shell/programs/main.h\"\n",
         "graphics/kernel/platform/sdl_backend.cpp:2: includes \"shell/programs/main.h\" (layer "
         "programs), above its own layer platform"},
        {"shell/menus.cpp", "#include \"dialogue/setup_dialogs.h\"\n#include <cairo.h>\n",
         "shell/menus.cpp:2: includes <cairo.h>, a platform library, outside the platform files"},
    };
    for (const auto &c : cases) {
        const std::string before = read_text_file(root + "/" + c.file);
        write(c.file, c.text);
        CheckResult r = check_layers(root);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.line);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
        write(c.file, before);
    }
}
