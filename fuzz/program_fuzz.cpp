// The whole program in-process: start-up, the menus and every command,
// fed the input's bytes as console key codes. Every byte is also seen by
// a running computation's keyboard poll, so no input computes for longer
// than it has keys. Runs in a scratch copy of files/, put back after each
// input: what the program wrote there (and in its working directory) is
// removed again.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "equations/records/equation_table.h"
#include "fuzz/fuzz_support.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "shell/menus.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

namespace {

struct KeysUsedUp {};

class FuzzKeys : public Backend {
public:
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t next = 0;

    int read_key() override { return next < size ? data[next++] : KEY_NONE; }
    int key_waiting() override { return next < size; }
    void pause(int) override {}
};

FuzzKeys keys;

void keys_used_up()
{
    throw KeysUsedUp();
}

// The folder's plain files and their contents.
std::map<std::string, std::string> folder_files(const std::string &dir)
{
    std::map<std::string, std::string> files;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : nullptr) {
        const std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files[e->d_name] = read_file(path);
    }
    if (d)
        closedir(d);
    return files;
}

std::map<std::string, std::string> original;  // files/ as shipped
std::map<std::string, struct stat> original_stat;

// Removes what the run added to dir, keeping the names in keep.
void remove_added(const std::string &dir, const std::set<std::string> &keep)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    std::set<std::string> added;
    while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && !keep.count(name))
            added.insert(name);
    }
    closedir(d);
    for (const std::string &name : added) {
        const std::string path = dir + "/" + name;
        if (unlink(path.c_str()) != 0)
            rmdir(path.c_str());
    }
}

bool same_stat(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino && S_ISREG(a.st_mode) &&
           S_ISREG(b.st_mode);
}

// files/ back as shipped: added files removed, changed ones written again.
void restore_files()
{
    std::set<std::string> keep;
    for (const auto &entry : original)
        keep.insert(entry.first);
    remove_added("files", keep);
    remove_added(".", {"files"});
    for (const auto &entry : original) {
        const std::string path = "files/" + entry.first;
        struct stat now;
        if (stat(path.c_str(), &now) == 0 && same_stat(now, original_stat[entry.first]))
            continue;
        if (stat(path.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
            rmdir(path.c_str());
        write_file(path, (const uint8_t *)entry.second.data(), entry.second.size());
        stat(path.c_str(), &original_stat[entry.first]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silence_stdout();
    work_in_copy_of_files();
    original = folder_files("files");
    for (const auto &entry : original)
        stat(("files/" + entry.first).c_str(), &original_stat[entry.first]);
    if (!gk_load_device_driver("files/haloibme.dev"))
        std::abort();
    current_backend = &keys;
    kb_set_end_handler(keys_used_up);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reset_program_state();
    keys.data = data;
    keys.size = size;
    keys.next = 0;
    try {
        start_up();
        menu_loop();
    } catch (const KeysUsedUp &) {
    }
    if (setup.listing_file) {
        std::fclose(setup.listing_file);
        setup.listing_file = nullptr;
    }
    close_screen();
    restore_files();
    return 0;
}
