#pragma once

#include "datatransfer.h"
#include "dspdevice.h"
#include "testenv.h"

#include <QApplication>
#include <QtTest>

// The program stops the device threads when its loop ends; a test never runs that loop, so stop
// them here, before the application they post to is gone.
inline void dspTestStopDeviceThreads()
{
    for (int family = 0; family < 2; ++family) {
        if (DSPDevice *dev = DSPDevice::device(family); dev && dev->transfer())
            dev->transfer()->stopThread();
    }
}

// QTEST_MAIN with the per-process test environment set up before the application exists.
#define DSP_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnv::init();                                                                           \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int result = QTest::qExec(&tc, argc, argv);                                          \
        dspTestStopDeviceThreads();                                                                \
        return TestEnv::finish(result);                                                            \
    }
