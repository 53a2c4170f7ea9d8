// A small zlib stream writer (deflate with the fixed Huffman codes and
// greedy LZ77 matching), the CRC-32 of PNG and whole-file writing, for the
// kernel's PNG and PDF writers that link no image library (plain_png.cpp,
// plain_pdf.cpp). No dependencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// data[0..n) as one zlib stream (header, deflate blocks, Adler-32).
std::vector<uint8_t> zlib_compress(const uint8_t *data, size_t n);

// CRC-32 (ISO 3309, as PNG uses) of data[0..n), continuing from crc.
uint32_t crc32_update(uint32_t crc, const uint8_t *data, size_t n);

// Writes data[0..n) as the whole file at path: 1 when all of it was written
// and closed, 0 otherwise, the file then removed (no message: the caller
// reports).
int write_whole_file(const char *path, const void *data, size_t n);
