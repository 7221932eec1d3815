// Device-information and model replies as the amplifier sends them: any length, any bytes.
#include "dspdevice.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Hands one reply of up to 4096 bytes to both the device-information and the model parser, and
// aborts when a result breaks a rule; the other reads only have to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    UCharBuffer reply(static_cast<int>(size), 0);
    if (size)
        std::memcpy(reply.data(), data, size);

    DspDevInfo info;
    const DspDevInfo defaults;
    info.assign(reply);
    // Only a reply of exactly kSize bytes may replace the defaults; one byte more or less must
    // leave them whole.
    const bool taken = reply.size() == DspDevInfo::kSize;
    if (std::memcmp(info.data(), taken ? data : defaults.data(), DspDevInfo::kSize) != 0)
        abort();
    // Volatile, so the compiler cannot drop the reads whose values nothing checks.
    volatile quint32 sink = 0;
    sink += info.modelIdLow() + info.recordVersion() + info.firmwareWord() + info.deviceType()
            + info.outputCount() + info.inputCount() + info.lowInputCount() + info.featureBits()
            + info.sceneCount() + info.featureWord();
    for (int i = -4; i < DspDevInfo::kSize + 4; ++i)
        sink += info.byte(i);
    if (DspDevInfo::isValidRecordVersion(info.recordVersion())
        && info.recordVersion() != 0x0100 && info.recordVersion() != 0x0101)
        abort();

    DspModelInfo model;
    model.assign(reply);
    const QString name = model.model();
    // Three UTF-8 bytes per model byte is the ceiling: a replacement character (U+FFFD) takes
    // three.
    if (name.toUtf8().size() > DspModelInfo::kSize * 3)
        abort();
    (void)sink;
    return 0;
}
