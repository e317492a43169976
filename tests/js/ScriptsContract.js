// Runs zav_const.js and zav_action.js the way the page does: decoded as Shift_JIS by the
// browsers' decoder, evaluated together in one global scope, then `new BeActions()`. Every
// variable and every action must carry what the record held (or, for a text that is script on
// purpose, the value that script gives). A record the tool refused must not parse here either.
// Usage: node ScriptsContract.js <js_fixture_writer>
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const vm = require('node:vm');

// Each record, and whether the tool must refuse to write it.
const RECORDS = {
  template: false,
  full_actions: false,
  tricky: false,
  escaped: false,
  joined: false,
  trail_byte_5c: false,
  refused_quote: true,
  refused_backslash: true,
  refused_message_quote: true,
};
const CONST_LINES = 43;
const FIXED_ACTION_LINES = 31;
const FIRST_ACTION_LINE = 19;

// Names and values the page-side script relies on besides the 23 settings.
const FIXED = {
  ZAV_Cookie_Exp: 1000 * 60 * 60 * 24,
  ZAV_Cookie_Digits: 4,
  ZAV_Type_NoMove: 0,
  ZAV_Type_Move: 1,
  ZAV_Type_NoMessage: 0,
  ZAV_Type_AnchorMsg: 1,
  ZAV_Type_AnchorMsgAft: 2,
  ZAV_Img_Tag_ID: 'rupImgTagId',
  ZAV_Span_Tag_ID: 'rupSpanTagId',
  ZAV_Msg_Tag_ID: 'rupMsgTagId',
};
const MESSAGE_CODES = { '0': 0, '1': 1, '2': 2 };

// The file's text; its bytes must be CP932 lines, each ending in CR LF, with no byte-order mark.
function readScript(file, lineCount) {
  const bytes = fs.readFileSync(file);
  assert.notDeepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], `${file}: byte-order mark`);
  const text = new TextDecoder('shift_jis', { fatal: true }).decode(bytes);
  assert.ok(text.endsWith('\r\n'), `${file}: last line without CR LF`);
  assert.equal(text.split('\n').length - 1, lineCount, `${file}: line count`);
  assert.equal(text.split('\r\n').length - 1, lineCount, `${file}: a line without CR LF`);
  return text;
}

function checkSettings(context, settings) {
  for (const setting of settings) {
    const { name, form, text } = setting;
    const value = context[name];
    if ('value' in setting) {
      assert.equal(value, setting.value, name);
    } else if (form === 'quoted') {
      assert.equal(value, text, name);
    } else {
      // Decimals, and the bare cookie flag, are script numbers.
      assert.match(text, /^-?\d+$/, `${name} in the record`);
      assert.equal(typeof value, 'number', name);
      assert.equal(value, Number(text), name);
    }
  }
  for (const [name, value] of Object.entries(FIXED)) assert.equal(context[name], value, name);

  const declared = Object.keys(context).sort();
  const wanted = [...settings.map((s) => s.name), ...Object.keys(FIXED), 'BeActions', 'BeAction'].sort();
  assert.deepEqual(declared, wanted, 'global names');
}

function checkActions(context, actions) {
  const all = vm.runInContext('new BeActions()', context);
  assert.deepEqual(Object.keys(all), actions.map((_, i) => `Action${i + 1}`), 'action properties');
  actions.forEach((want, i) => {
    const name = `Action${i + 1}`;
    const got = all[name];
    assert.ok(vm.runInContext('(a) => a instanceof BeAction', context)(got), `${name} is a BeAction`);
    assert.deepEqual(Object.keys(got), ['Image', 'Message', 'Move', 'Time'], name);
    const values = want.values || {};
    assert.equal(got.Image, 'Image' in values ? values.Image : want.Image, `${name}.Image`);
    const message = want.Message in MESSAGE_CODES ? MESSAGE_CODES[want.Message] : want.Message;
    assert.equal(got.Message, 'Message' in values ? values.Message : message, `${name}.Message`);
    assert.equal(got.Move, want.Move === '0' ? 0 : 1, `${name}.Move`);
    if (want.Time === '') {
      assert.equal(got.Time, context.ZAV_Act_S_time, `${name}.Time`);
    } else {
      assert.ok(!Number.isNaN(Number(want.Time)), `${name}.Time in the record is a number`);
      assert.equal(got.Time, Number(want.Time), `${name}.Time`);
    }
  });
}

function parses(source) {
  try {
    new vm.Script(source);
    return true;
  } catch (e) {
    if (e.name !== 'SyntaxError') throw e;
    return false;
  }
}

// The lines that stand as statements of their own: every constants line, every action line.
function checkLinesParse(constText, actionText, actionCount) {
  constText.split('\r\n').slice(0, CONST_LINES).forEach((line, i) => {
    assert.ok(parses(line), `zav_const.js line ${i + 1} alone: ${line}`);
  });
  actionText.split('\r\n').slice(FIRST_ACTION_LINE - 1, FIRST_ACTION_LINE - 1 + actionCount).forEach((line, i) => {
    assert.ok(parses(line), `zav_action.js line ${FIRST_ACTION_LINE + i} alone: ${line}`);
  });
}

// The script the tool refused does not parse here, neither whole nor the line it named.
function checkRefused(folder, refused, texts) {
  const text = texts[refused.script];
  assert.ok(!parses(text), `${refused.script} parses in Node`);
  const line = text.split('\r\n')[refused.line - 1];
  assert.ok(!parses(line), `${refused.script} line ${refused.line} alone parses in Node: ${line}`);
}

function checkRecord(folder, mustRefuse) {
  const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'));
  const constText = readScript(path.join(folder, 'zav_const.js'), CONST_LINES);
  const actionText = readScript(path.join(folder, 'zav_action.js'), FIXED_ACTION_LINES + expected.actions.length);
  assert.equal(expected.refused !== null, mustRefuse, mustRefuse ? 'written, not refused' : 'refused');
  if (expected.refused) {
    checkRefused(folder, expected.refused, { 'zav_const.js': constText, 'zav_action.js': actionText });
    return;
  }
  checkLinesParse(constText, actionText, expected.actions.length);
  checkWriterNote(constText, actionText);

  const context = vm.createContext({});
  vm.runInContext(constText, context, { filename: 'zav_const.js' });
  vm.runInContext(actionText, context, { filename: 'zav_action.js' });

  checkSettings(context, expected.settings);
  checkActions(context, expected.actions);
}

// Line 2 of both scripts says what wrote them, in the same words on every output (whatever the
// record holds), and claims no rights over the page's files.
const WRITER_NOTE = /^\/\/ ZAV Setting \d+\.\d+ で書き出しました$/;
let writerNote = null;
function checkWriterNote(constText, actionText) {
  const constNote = constText.split('\r\n')[1];
  assert.match(constNote, WRITER_NOTE, 'zav_const.js: line 2');
  assert.equal(actionText.split('\r\n')[1], constNote, 'zav_action.js: line 2');
  if (writerNote === null) writerNote = constNote;
  assert.equal(constNote, writerNote, 'line 2 differs from the earlier output');
}

function main() {
  // The writer's command: the program, after the emulator that runs it (Wine) if any.
  const [writer, ...writerArgs] = process.argv.slice(2);
  if (!writer) throw new Error('usage: node ScriptsContract.js [emulator...] <js_fixture_writer>');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zav_js_'));
  try {
    execFileSync(writer, [...writerArgs, folder], { stdio: 'inherit' });
    for (const [record, mustRefuse] of Object.entries(RECORDS)) {
      try {
        checkRecord(path.join(folder, record), mustRefuse);
      } catch (e) {
        console.error(`${record}: failed`);
        throw e;
      }
      console.log(`${record}: ok`);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main();
