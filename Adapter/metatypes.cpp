/*
 * A function-local static runs both registrations once, even when threads make the first call
 * together.
 */
#include "metatypes.h"

#include "cmdcode.h"
#include "ucharbuffer.h"

void registerDeviceMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<UCharBuffer>("UCharBuffer");
        qRegisterMetaType<CmdCode>("CmdCode");
        return true;
    }();
    Q_UNUSED(registered)
}
