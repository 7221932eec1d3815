#pragma once

// Registers the types that travel in queued signals of the device layer (UCharBuffer, CmdCode).
// Start-up calls it before any I/O thread starts; the request engine and the reader call it too,
// so that they also work where they are made on their own. Repeated calls do nothing.
void registerDeviceMetaTypes();
