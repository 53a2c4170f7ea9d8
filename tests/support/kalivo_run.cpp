// Running the real program from tests.
#include "tests/support/kalivo_run.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// The directory this process made, removed when it exits normally. A death
// test's child shares the name and must leave it to its parent.
static std::string made_dir;
static pid_t made_by = 0;

static void remove_test_temp_dir()
{
    if (made_by != getpid())
        return;
    // With an error code, file system errors do not throw; an exception leaving an exit handler
    // would terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(made_dir, ignored);
}

std::string test_temp_dir()
{
    if (made_dir.empty()) {
        const char *base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalivo-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable buffer. On failure
        // made_dir stays empty: the shared base directory is returned but never removed at exit,
        // and the next call tries again.
        if (!mkdtemp(&pattern[0]))
            return base && *base ? base : "/tmp";
        made_dir = pattern;
        made_by = getpid();
        std::atexit(remove_test_temp_dir);
    }
    return made_dir;
}

std::string test_temp_path(const std::string &name)
{
    return test_temp_dir() + "/" + name;
}

std::string test_fresh_path(const std::string &name)
{
    const std::string path = test_temp_path(name);
    std::error_code ignored;
    // A symbolic link is removed itself, not its target, so clearing an old run directory leaves
    // the shipped files/ folder intact.
    std::filesystem::remove_all(path, ignored);
    return path;
}

RunDirectory::RunDirectory(const std::string &name) : dir_(test_fresh_path(name))
{
    std::error_code ignored;
    std::filesystem::create_directories(dir_, ignored);
    std::filesystem::create_directory_symlink(std::string(KALIVO_SOURCE_DIR) + "/files",
                                              dir_ + "/files", ignored);
    old_cwd_ = std::filesystem::current_path(ignored).string();
    std::filesystem::current_path(dir_, ignored);
}

RunDirectory::~RunDirectory()
{
    std::error_code ignored;
    // Only the working directory is restored; the run directory stays until the process exits, so
    // its files can still be read.
    std::filesystem::current_path(old_cwd_, ignored);
}

static std::string quote(const std::string &s)
{
    // A single quote cannot appear inside a single-quoted shell word, so each one closes the word,
    // adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string kalivo_command()
{
    const char *command = std::getenv("KALIVO_COMMAND");
    // The environment's command goes in unquoted, so it can hold a program and its arguments; the
    // binary's path is one quoted word.
    return command && *command ? command : quote(KALIVO_BINARY);
}

KalivoResult run_kalivo(const std::string &keys, const std::vector<std::string> &args,
                        const std::string &cwd)
{
    // Numbers the runs, so each has its own key and output files: run1.keys, run1.out, run1.err,
    // then run2.
    static int serial = 0;
    std::string base = test_temp_path("run" + std::to_string(++serial));
    {
        // The block closes the stream, which writes out the keys before the program opens the
        // file.
        std::ofstream k(base + ".keys", std::ios::binary);
        k << keys;
    }
    std::string cmd = "cd " + quote(cwd.empty() ? KALIVO_SOURCE_DIR : cwd) + " && " +
                      kalivo_command() + " --keys " + quote(base + ".keys");
    for (const std::string &a : args)
        cmd += " " + quote(a);
    // Empty standard input keeps the program from waiting on the terminal.
    cmd += " >" + quote(base + ".out") + " 2>" + quote(base + ".err") + " </dev/null";
    KalivoResult r;
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it is unpacked here; -1 means the
    // shell did not exit normally.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_text_file(base + ".out");
    r.err = read_text_file(base + ".err");
    return r;
}

KalivoResult run_kalivo_on_full_disk(const std::string &keys, const std::vector<std::string> &args,
                                     const std::string &cwd, const std::string &folder,
                                     const std::string &prepare, std::string *left)
{
    static int serial = 0;
    const std::string base = test_temp_path("full" + std::to_string(++serial));
    std::ofstream(base + ".keys", std::ios::binary) << keys;
    std::filesystem::create_directories(cwd + "/" + folder);
    std::string run = quote(KALIVO_BINARY) + " --keys " + quote(base + ".keys");
    for (const std::string &a : args)
        run += " " + quote(a);
    const std::string inside =
        "mount -t tmpfs -o size=4k tmpfs " + quote(folder) + " || exit 99; " +
        (prepare.empty() ? ":" : prepare) + "; cat /dev/zero >" + quote(folder + "/filler") +
        " 2>/dev/null; " + run + " >" + quote(base + ".out") + " 2>" + quote(base + ".err") +
        " </dev/null; status=$?; for f in $(ls -A " + quote(folder) + "); do echo \"$f $(wc -c <" +
        quote(folder) + "/$f)\"; done >" + quote(base + ".left") + "; exit $status";
    const std::string cmd =
        "cd " + quote(cwd) + " && unshare -m sh -c " + quote(inside) + " 2>/dev/null";
    KalivoResult r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (r.status == 99 || (r.status != 0 && !std::ifstream(base + ".left")))
        r.status = -2;
    r.out = read_text_file(base + ".out");
    r.err = read_text_file(base + ".err");
    *left = read_text_file(base + ".left");
    return r;
}

std::string read_text_file(const std::string &path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string enter_fresh_library_folder(const std::string &tag, char *old_cwd, size_t size)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = test_fresh_path(tag + "." + info->name());
    const std::string library = read_text_file(std::string(KALIVO_SOURCE_DIR) + "/files/equation");
    if (library.empty() || mkdir(dir.c_str(), 0755) != 0 ||
        mkdir((dir + "/files").c_str(), 0755) != 0 || !getcwd(old_cwd, size) ||
        chdir(dir.c_str()) != 0)
        return "";
    write_text("files/equation", library);
    write_text("files/userdef", "");
    write_text("files/postfix", "");
    return dir;
}

std::vector<std::string> read_lines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

static cairo_surface_t *load_png(const std::string &path)
{
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through an error surface rather than null, so the status must be
    // checked. On success the caller owns the surface and must destroy it.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

static uint32_t rgb_at(cairo_surface_t *s, int x, int y)
{
    const unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Rows are stride bytes apart, which can exceed 4 * width. The read assumes 32-bit pixels, and
    // the mask below drops the top byte.
    uint32_t px = *(const uint32_t *)(data + y * stride + 4 * x);
    return px & 0xFFFFFF;
}

int64_t png_pixel(const std::string &path, int x, int y)
{
    cairo_surface_t *s = load_png(path);
    if (!s)
        return -1;
    int64_t v = -1;
    if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s)) {
        // Cairo requires a flush before the pixel data is read directly.
        cairo_surface_flush(s);
        v = rgb_at(s, x, y);
    }
    cairo_surface_destroy(s);
    return v;
}

int png_count(const std::string &path, uint32_t rgb, int x1, int y1, int x2, int y2)
{
    cairo_surface_t *s = load_png(path);
    if (!s)
        return -1;
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int n = 0;
    // The rectangle is clipped to the image: x1 = -5 starts at column 0, and one wholly outside
    // counts 0, distinct from the -1 of a failed load.
    for (int y = y1 < 0 ? 0 : y1; y < y2 && y < h; y++)
        for (int x = x1 < 0 ? 0 : x1; x < x2 && x < w; x++)
            if (rgb_at(s, x, y) == rgb)
                n++;
    cairo_surface_destroy(s);
    return n;
}

std::vector<uint32_t> png_pixels(const std::string &path)
{
    std::vector<uint32_t> pixels;
    cairo_surface_t *s = load_png(path);
    if (!s)
        return pixels;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels.push_back(rgb_at(s, x, y));
    cairo_surface_destroy(s);
    return pixels;
}
