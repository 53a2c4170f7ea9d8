// Reads a PNG file into 0xRRGGBB pixels (8-bit RGB, RGBA and palette
// images, every filter), for comparing the page's canvas with screenshots.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function readPng(file) {
  const png = fs.readFileSync(file);
  let width = 0, height = 0, type = 0, palette = null;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), kind = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error(`${file}: only 8-bit, non-interlaced`);
      type = data[9];
    } else if (kind === 'PLTE') palette = data;
    else if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const bpp = { 2: 3, 6: 4, 3: 1 }[type];
  if (!bpp) throw new Error(`${file}: colour type ${type} not read here`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= bpp ? rows[y * stride + x - bpp] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = (v + p) & 0xFF;
    }
  }
  const rgb = new Uint32Array(width * height);
  for (let i = 0; i < width * height; i++) {
    const s = type === 3 ? palette.subarray(3 * rows[i], 3 * rows[i] + 3) : rows.subarray(i * bpp, i * bpp + 3);
    rgb[i] = s[0] << 16 | s[1] << 8 | s[2];
  }
  return { width, height, rgb };
}

module.exports = { readPng };
