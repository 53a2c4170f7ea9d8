// The named keys of graphics/kernel/named_keys.def for JavaScript: read by
// the page test, and run by the web build to write kalivo-keys.js, which the
// page loads before its own script.
//   node key_table.js named_keys.def kalivo-keys.js
'use strict';
const fs = require('fs');

const ROW = /^NAMED_KEY\("(\w*)",\s*"(\w*)",\s*\w+,\s*(\d+),\s*([01]),\s*(\d+)\)$/;

// [{ script, key, code, extended, keyCode }], one per row; key is the
// browser's KeyboardEvent.key ('' for none), code the console's code.
function parseKeyTable(text, name) {
  const rows = [];
  text.split('\n').forEach((raw, i) => {
    const line = raw.trim();
    if (line === '' || line.startsWith('//')) return;
    const m = ROW.exec(line);
    if (!m) throw new Error(`${name}:${i + 1}: not a key row: ${line}`);
    rows.push({ script: m[1], key: m[2], code: Number(m[3]), extended: m[4] === '1',
                keyCode: Number(m[5]) });
  });
  return rows;
}

const readKeyTable = (file) => parseKeyTable(fs.readFileSync(file, 'utf8'), file);

module.exports = { parseKeyTable, readKeyTable };

if (require.main === module) {
  const [from, to] = process.argv.slice(2);
  fs.writeFileSync(to, `// Generated from named_keys.def by key_table.js.\n` +
                       `self.kalivoKeys = ${JSON.stringify(readKeyTable(from))};\n`);
}
