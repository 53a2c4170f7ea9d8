// Random keys through the real program, headless: menu letters, digits,
// signs, points, Enter, Escape, Backspace, extended keys, any byte and
// over-long answers, in seeded chunks, each run in a scratch copy of files/
// with a time limit. A chunk must end with status 0 (no crash, no sanitizer
// report, no hang), and the shipped files and the repository stay byte for
// byte. KALIVO_RANDOM_KEYS sets the number of keys (make check: 200000),
// KALIVO_RANDOM_SEED the first seed. A failing chunk keeps its key file
// and names it with its seed, for `kalivo --keys FILE` in a copy of files/.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "tests/support/kalivo_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int SHARDS = 8;  // test cases, run side by side by ctest
constexpr long CHUNK_KEYS = 2500;
constexpr int CHUNK_SECONDS = 240;   // far above a chunk's run under the sanitizers
constexpr long DEFAULT_KEYS = 4000;  // a quick pass in make test

long env_number(const char *name, long otherwise)
{
    const char *v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : otherwise;
}

// Every key is seen by a running computation within a few polls (now and
// then a few thousand, so that short runs end on their own), so no
// computation runs for long on the keys of one chunk.
class KeyMaker {
public:
    explicit KeyMaker(uint64_t seed) : random_(seed) {}

    // The next key in key-script notation; keys counts it.
    std::string next(long &keys)
    {
        std::string key = pick();
        // "Are you sure?" after Quit: yes would end the chunk early.
        if ((key == "y" || key == "Y") && (last_ == "q" || last_ == "Q"))
            key = "n";
        last_ = key;
        keys++;
        const uint64_t polls = below(100) == 0 ? 1000 + below(4000) : 1 + below(8);
        return "<Busy " + std::to_string(polls) + ">" + key;
    }

    uint64_t below(uint64_t n) { return random_() % n; }

private:
    std::string pick()
    {
        static const char LETTERS[] = "GCDASTXEPIWJUVOQBFMRHNYZKLgcdastxepiwjuvoqbfmrhnyzkl13";
        static const char *const EXTENDED[] = {
            "<Up>",  "<Down>", "<Left>", "<Right>", "<Home>", "<End>", "<PgUp>", "<PgDn>",
            "<Ins>", "<Del>",  "<F1>",   "<F2>",    "<F3>",   "<F5>",  "<F10>",  "<Tab>"};
        const uint64_t r = below(100);
        if (r < 34)
            return std::string(1, LETTERS[below(sizeof LETTERS - 1)]);
        if (r < 56)
            return std::string(1, char('0' + below(10)));
        if (r < 60)
            return below(2) ? "-" : "+";
        if (r < 63)
            return ".";
        if (r < 78)
            return "<Enter>";
        if (r < 81)
            return "<Esc>";
        if (r < 85)
            return "<Esc><Busy><Esc>";  // aborts a computation, counted as one key
        if (r < 89)
            return "<Bksp>";
        if (r < 93)
            return EXTENDED[below(sizeof EXTENDED / sizeof *EXTENDED)];
        if (r < 95)
            return below(2) ? "y" : "n";
        if (r < 97)
            return "<Key " + std::to_string(1 + below(255)) + ">";
        if (r < 98)
            return "<lt>";
        if (r < 99)
            return "<Drag " + std::to_string(below(640)) + " " + std::to_string(below(350)) + " " +
                   std::to_string(below(640)) + " " + std::to_string(below(350)) + ">";
        return "e";
    }

    std::mt19937_64 random_;
    std::string last_;
};

// A chunk's keys, with an over-long answer now and then: a run of digits
// and letters far past any prompt's room.
std::string chunk_keys(uint64_t seed, long count)
{
    KeyMaker maker(seed);
    std::string text;
    long keys = 0;
    while (keys < count) {
        if (maker.below(400) == 0) {
            const long run = 20 + (long)maker.below(120);
            for (long i = 0; i < run && keys < count; i++, keys++)
                text += "<Busy 3>" + std::string(1, "0123456789.-abcxyz"[maker.below(18)]);
            continue;
        }
        text += maker.next(keys);
    }
    return text;
}

// The plain files of a folder, name to contents.
std::map<std::string, std::string> snapshot(const fs::path &dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &e : fs::directory_iterator(dir))
        files[e.path().filename()] = e.is_regular_file() ? read_text_file(e.path()) : "(folder)";
    return files;
}

// Names at the top of a folder.
std::map<std::string, std::string> names(const fs::path &dir)
{
    std::map<std::string, std::string> found;
    for (const fs::directory_entry &e : fs::directory_iterator(dir))
        found[e.path().filename()] = "";
    return found;
}

int run_chunk(const fs::path &dir, const fs::path &keys)
{
    const std::string cmd = "cd '" + dir.string() + "' && timeout -k 5 " +
                            std::to_string(CHUNK_SECONDS) + " '" KALIVO_BINARY "' --keys '" +
                            keys.string() + "' >out.txt 2>err.txt </dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class RandomKeys : public testing::TestWithParam<int> {};

TEST_P(RandomKeys, NeitherCrashNorHangNorWritesOutsideItsCopy)
{
    const long total = env_number("KALIVO_RANDOM_KEYS", DEFAULT_KEYS);
    const uint64_t first_seed = (uint64_t)env_number("KALIVO_RANDOM_SEED", 1);
    const int shard = GetParam();
    const long keys = total / SHARDS + (shard < total % SHARDS ? 1 : 0);

    const fs::path source = KALIVO_SOURCE_DIR;
    const auto shipped = snapshot(source / "files");
    const auto top = names(source);
    const fs::path base = fs::path(test_temp_dir()) / ("random-keys-" + std::to_string(shard));
    fs::remove_all(base);
    fs::create_directories(base);

    long done = 0;
    for (int chunk = 0; done < keys; chunk++) {
        const long count = std::min(CHUNK_KEYS, keys - done);
        const uint64_t seed = first_seed + (uint64_t)shard * 1000003u + (uint64_t)chunk;
        const fs::path dir = base / ("chunk-" + std::to_string(seed));
        fs::create_directories(dir);
        fs::copy(source / "files", dir / "files", fs::copy_options::recursive);
        const fs::path key_file = base / ("seed-" + std::to_string(seed) + ".keys");
        {
            std::string text = chunk_keys(seed, count);
            std::FILE *f = std::fopen(key_file.c_str(), "wb");
            ASSERT_TRUE(f);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        const int status = run_chunk(dir, key_file);
        ASSERT_EQ(status, 0) << "seed " << seed << (status == 124 ? ": timed out" : "")
                             << "; keys in " << key_file << "\n"
                             << read_text_file(dir / "err.txt");
        ASSERT_EQ(names(base), (std::map<std::string, std::string>{{dir.filename(), ""},
                                                                   {key_file.filename(), ""}}))
            << "seed " << seed << " wrote beside its folder";
        ASSERT_EQ(snapshot(source / "files"), shipped) << "seed " << seed;
        ASSERT_EQ(names(source), top) << "seed " << seed;
        fs::remove_all(dir);
        fs::remove(key_file);
        done += count;
    }
    fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomKeys, testing::Range(0, SHARDS));

}  // namespace
