// The 8 x 8 console font compiled into the binary: the table is generated at
// build time by tools/psf_to_cpp from the system's PSF1 font. No dependencies.
#pragma once

#include <cstdint>

// Glyph of each character code (Latin-1): 8 rows from the top, bit 7 the
// leftmost pixel. Control codes (0..31, 127..159) and the spaces are blank.
extern const uint8_t gk_font[256][8];
