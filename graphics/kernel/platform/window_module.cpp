// Opens kalivo_window.so from the program's own folder and makes its window
// back-end. The module stays open for the rest of the process: the back-end's
// code lives in it.
#include "graphics/kernel/platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

const char MODULE_NAME[] = "kalivo_window.so";

// The module's path: the program's folder, or the working folder when the
// program's own path cannot be read.
std::string module_path()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return std::string("./") + MODULE_NAME;
    std::string path(exe, size_t(n));
    path.erase(path.rfind('/') + 1);
    return path + MODULE_NAME;
}

}  // namespace

Backend *open_window_module()
{
    const std::string path = module_path();
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "kalivo: no window: %s\n", dlerror());
        return nullptr;
    }
    const auto make = reinterpret_cast<WindowMaker>(dlsym(module, "kalivo_make_window"));
    if (!make) {
        std::fprintf(stderr, "kalivo: no window: %s has no window back-end\n", path.c_str());
        return nullptr;
    }
    return make();
}
