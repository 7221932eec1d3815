/*
 * Registers a configuration object as the shared one while none is registered, and forgets it on
 * its destruction.
 */
#include "deviceconfig.h"

namespace {

DeviceConfig *g_instance = nullptr;

} // namespace

DeviceConfig::DeviceConfig(QObject *parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
}

DeviceConfig::~DeviceConfig()
{
    if (g_instance == this)
        g_instance = nullptr;
}

DeviceConfig *DeviceConfig::instance() { return g_instance; }
