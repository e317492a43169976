// The backslash readings against Node: each text, decoded from CP932 as the page decodes it,
// is put between double quotes as the scripts put it and read by Node's own engine (sloppy
// mode, as the scripts run). Usage: node BackslashReadings.js BACKSLASH_READER
'use strict';
const { execFileSync } = require('child_process');

const lines = execFileSync(process.argv[2], { encoding: 'utf8' }).split('\n').filter(Boolean);
const decoder = new TextDecoder('shift_jis');
let wrong = 0;
for (const line of lines) {
    const [bytes, reading] = line.split('\t');
    const text = decoder.decode(Buffer.from(bytes, 'hex'));
    let expected;
    try {
        // eslint-disable-next-line no-eval
        expected = (0, eval)('"' + text + '"\n');
        expected = Buffer.from(expected, 'utf8').toString('hex');
    } catch (e) {
        expected = '-';
    }
    if (expected !== reading) {
        console.error(`${JSON.stringify(text)}: child ${reading}, node ${expected}`);
        ++wrong;
    }
}
if (lines.length < 10) {
    console.error(`only ${lines.length} readings`);
    process.exit(1);
}
console.log(`${lines.length} readings, ${wrong} differ`);
process.exit(wrong ? 1 : 0);
