// QTEST_MAIN for a Qt Test program whose tests start the scripts' child: this same program,
// which answers the child's request before any QApplication exists.
#pragma once

#include <QtTest/QtTest>

#include "ScriptChildEntry.h"

#define ZAV_QTEST_MAIN(TestObject) QTEST_MAIN_WRAPPER(TestObject, EnterScriptChildIfAsked(); QTEST_MAIN_SETUP())
