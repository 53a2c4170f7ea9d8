// zlib streams for the PNG and PDF writers: one deflate block with the fixed
// Huffman codes (RFC 1951, 3.2.6), matches found greedily through hash
// chains over the last 32 KB. Screens are mostly long runs and repeated rows,
// which this finds; the result is a few times larger than zlib's best.
#include "graphics/kernel/platform/deflate.h"

#include <cstdio>

#include "graphics/kernel/platform/cut_off_file.h"

namespace {

constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int WINDOW = 32768;
constexpr int HASH_BITS = 15;
constexpr int MAX_CHAIN = 32;  // candidates tried per position

const uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t DIST_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits go out least significant first; Huffman codes most significant first.
struct BitWriter {
    std::vector<uint8_t> &out;
    uint32_t buffer = 0;
    int count = 0;

    void put(uint32_t bits, int n)
    {
        buffer |= bits << count;
        count += n;
        while (count >= 8) {
            out.push_back(uint8_t(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }

    void put_code(uint32_t code, int n)
    {
        uint32_t reversed = 0;
        for (int i = 0; i < n; ++i)
            reversed |= ((code >> i) & 1u) << (n - 1 - i);
        put(reversed, n);
    }

    void flush()
    {
        if (count > 0)
            out.push_back(uint8_t(buffer));
        buffer = 0;
        count = 0;
    }
};

// A literal/length symbol 0..287 in the fixed code.
void put_symbol(BitWriter &w, int sym)
{
    if (sym < 144)
        w.put_code(0x30 + sym, 8);
    else if (sym < 256)
        w.put_code(0x190 + sym - 144, 9);
    else if (sym < 280)
        w.put_code(sym - 256, 7);
    else
        w.put_code(0xC0 + sym - 280, 8);
}

void put_match(BitWriter &w, int length, int distance)
{
    int l = 28;
    while (LENGTH_BASE[l] > length)
        --l;
    put_symbol(w, 257 + l);
    w.put(uint32_t(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    int d = 29;
    while (DIST_BASE[d] > distance)
        --d;
    w.put_code(uint32_t(d), 5);
    w.put(uint32_t(distance - DIST_BASE[d]), DIST_EXTRA[d]);
}

uint32_t hash3(const uint8_t *p)
{
    uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - HASH_BITS);
}

uint32_t adler32(const uint8_t *data, size_t n)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void deflate_fixed(const uint8_t *data, size_t n, BitWriter &w)
{
    w.put(1, 1);  // last block
    w.put(1, 2);  // fixed Huffman codes
    std::vector<int> head(size_t(1) << HASH_BITS, -1);
    std::vector<int> prev(WINDOW, -1);
    auto insert = [&](size_t pos) {
        if (pos + MIN_MATCH > n)
            return;
        uint32_t h = hash3(data + pos);
        prev[pos % WINDOW] = head[h];
        head[h] = int(pos);
    };
    size_t i = 0;
    while (i < n) {
        int best_len = 0, best_dist = 0;
        if (i + MIN_MATCH <= n) {
            size_t limit = n - i < MAX_MATCH ? n - i : MAX_MATCH;
            int cand = head[hash3(data + i)];
            for (int tries = 0; cand >= 0 && tries < MAX_CHAIN; ++tries) {
                size_t dist = i - size_t(cand);
                if (dist > WINDOW - 1)
                    break;
                size_t len = 0;
                while (len < limit && data[size_t(cand) + len] == data[i + len])
                    ++len;
                if (int(len) > best_len) {
                    best_len = int(len);
                    best_dist = int(dist);
                    if (len == limit)
                        break;
                }
                int next = prev[size_t(cand) % WINDOW];
                if (next >= cand)
                    break;  // the slot was reused by a newer position
                cand = next;
            }
        }
        if (best_len >= MIN_MATCH) {
            put_match(w, best_len, best_dist);
            for (int k = 0; k < best_len; ++k)
                insert(i + size_t(k));
            i += size_t(best_len);
        } else {
            put_symbol(w, data[i]);
            insert(i);
            ++i;
        }
    }
    put_symbol(w, 256);  // end of block
    w.flush();
}

}  // namespace

std::vector<uint8_t> zlib_compress(const uint8_t *data, size_t n)
{
    std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
    BitWriter w{out};
    deflate_fixed(data, n, w);
    uint32_t adler = adler32(data, n);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(adler >> shift));
    return out;
}

uint32_t crc32_update(uint32_t crc, const uint8_t *data, size_t n)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t c = k;
            for (int b = 0; b < 8; ++b)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[k] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

int write_whole_file(const char *path, const void *data, size_t n)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    size_t written = std::fwrite(data, 1, n, f);
    int closed = std::fclose(f) == 0;
    // A file cut off (a full disk) is removed rather than left half written.
    if (written != n || !closed) {
        remove_cut_off_file(path);
        return 0;
    }
    return 1;
}
