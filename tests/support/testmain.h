#pragma once
// The main function of a test program: QTEST_MAIN, with the application
// object of the program, so that the forms under test meet an exception the
// way they meet it in the program.

#include "platform/ui/application.h"

#include <QTest>

#define YRK_TEST_MAIN(TestObject)                                                                                      \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(yrk::ui::Application) QTEST_DISABLE_KEYPAD_NAVIGATION)
