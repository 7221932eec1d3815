#pragma once

#include "testenv.h"

#include <QApplication>
#include <QtTest>

// QTEST_MAIN with the per-process test environment set up before the application exists.
#define DSP_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnv::init();                                                                           \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return TestEnv::finish(QTest::qExec(&tc, argc, argv));                                     \
    }
