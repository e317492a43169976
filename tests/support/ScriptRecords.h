// Settings records the script tests, the JavaScript contract test and the benchmark write
// their scripts from.
#pragma once

#include "SettingsRecord.h"
#include "basMain.h"  // TemplateRecord

// The template with all 501 actions in use: every message kind, both moves, empty and given
// times, Japanese messages with markup.
SettingsRecord FullActionsRecord();

// Texts that are easy to get wrong: single quotes inside double-quoted texts, markup, blanks at
// the ends, empty texts, ～ ↓ ４ ① and half-width katakana, near-miss selectors (" 0", "00",
// "０"), moves other than "0" and "1", the extremes of the integer fields. Every value still
// makes valid JavaScript.
SettingsRecord TrickyRecord();
