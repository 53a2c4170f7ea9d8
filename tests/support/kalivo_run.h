// Test support: runs the real kalivo binary on a key script from the
// repository root, and reads back its files and screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KalivoResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// A fresh directory for this test process's files, in $TMPDIR (or /tmp);
// removed with everything in it when the process exits.
std::string test_temp_dir();
std::string test_temp_path(const std::string &name);
// test_temp_path(name) with whatever an earlier run in this process (a
// repeated or reordered test) left there removed.
std::string test_fresh_path(const std::string &name);

// A fresh directory test_fresh_path(name) whose files/ links to the shipped
// files/ folder, made the working directory while the object lives: file
// names typed relative to it stay short (a listing name holds 40
// characters) wherever TMPDIR is. Nothing may write into its files/.
class RunDirectory {
public:
    explicit RunDirectory(const std::string &name);
    ~RunDirectory();
    RunDirectory(const RunDirectory &) = delete;
    RunDirectory &operator=(const RunDirectory &) = delete;
    const std::string &path() const { return dir_; }

private:
    std::string dir_, old_cwd_;
};

// The command that runs the program: the KALIVO_COMMAND environment variable
// when set (`make web-test` runs the node build this way), else the binary.
std::string kalivo_command();

// Writes keys to a key file and runs `kalivo --keys FILE args...` with the
// repository root as working directory (or cwd, when given).
KalivoResult run_kalivo(const std::string &keys, const std::vector<std::string> &args = {},
                        const std::string &cwd = "");

// run_kalivo (the native binary) with a full disk at cwd/folder: a tmpfs of
// one page mounted there in a private mount namespace that ends with the
// run, the shell command prepare run in cwd, then the rest filled by the
// file "filler". *left gets the files the folder holds at the end, "NAME
// SIZE" a line, sorted. status -2 when no mount namespace can be made here:
// the test skips.
KalivoResult run_kalivo_on_full_disk(const std::string &keys, const std::vector<std::string> &args,
                                     const std::string &cwd, const std::string &folder,
                                     const std::string &prepare, std::string *left);

std::string read_text_file(const std::string &path);
// Writes text to path as it is, bytes unchanged.
void write_text(const std::string &path, const std::string &text);
// A fresh folder for the running test (test_fresh_path of tag and the
// test's name) holding files/ with the shipped fixed library and empty user
// files, entered; the folder it was entered from in old_cwd. The folder's
// path, or "" when it could not be made or entered.
std::string enter_fresh_library_folder(const std::string &tag, char *old_cwd, size_t size);
std::vector<std::string> read_lines(const std::string &path);

// 0xRRGGBB of pixel (x, y) of a PNG file, or -1 when it cannot be read.
int64_t png_pixel(const std::string &path, int x, int y);
// Number of pixels of colour rgb inside the rectangle [x1, x2) x [y1, y2).
int png_count(const std::string &path, uint32_t rgb, int x1, int y1, int x2, int y2);
// The pixels of a PNG file as 0xRRGGBB, row by row; empty when it cannot be read.
std::vector<uint32_t> png_pixels(const std::string &path);
