// Scene files as they come from disk: header and record of either family, then the crossover
// repair the import applies.
#include "scenefile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const RecordLayout *layout : {&kI8O12Layout, &kI16O16Layout}) {
        const int recordBytes = layout->recordBytes();
        SceneFile::ReadResult read = SceneFile::parse(bytes, recordBytes);
        if (read.second.isEmpty()) {
            if (read.first != -1)
                abort();
            continue;
        }
        if (read.second.size() != recordBytes)
            abort();
        // Writing back what was read gives the file's first bytes again.
        const SceneFileHeader h = SceneFile::decodeHeader(bytes.constData());
        if (SceneFile::encode(h, read.second) != bytes.left(SceneFile::kHeaderSize + recordBytes))
            abort();
        if (!SceneFile::fixCrossovers(read.second, *layout))
            abort();
        if (read.second.size() != recordBytes)
            abort();
    }
    // Any length for the repair: only the exact record size is touched.
    QByteArray any = bytes;
    if (SceneFile::fixCrossovers(any, kI16O16Layout) != (any.size() == kI16O16Layout.recordBytes()))
        abort();
    return 0;
}
