// Replies to a pending chunked request, as a broken or hostile amplifier might send them. The
// engine runs without a device: its writer drops what it is given, and the replies are handed
// to the engine's receiving slot the way its reader would hand them over.
//
// Input: byte 0 selects the request (bit 0 write, bit 1 firmware upload, bit 2 single packet),
// bytes 1..2 its length; then records of one flag byte (bit 0: reader error, bit 1: short
// packet, bit 2: the request's own command code, bit 3: the expected chunk offset) and 64 bytes.
#include "cmdcode.h"
#include "datatransfer.h"
#include "dsppacket.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QCoreApplication *g_app = nullptr;
DataTransfer *g_transfer = nullptr;

void feed(DataTransfer *t, const uint8_t *data, size_t size, quint32 code, int len)
{
    int expected = 0;
    QObject::connect(t, &DataTransfer::progressChanged, t,
                     [&expected](CmdCode, int cur, int, uint) { expected = cur; });
    while (size >= 1 + size_t(DspPacket::kSize) && t->isPending(CmdCode(code))) {
        const uint8_t flags = data[0];
        UCharBuffer packet(DspPacket::kSize);
        std::memcpy(packet.data(), data + 1, DspPacket::kSize);
        if (flags & 4)
            qToLittleEndian<quint32>(code, packet.data() + 4 * DspPacket::CmdWord);
        if (flags & 8)
            qToLittleEndian<quint32>(quint32(expected), packet.data() + 4 * DspPacket::PayloadWord);
        if (flags & 2)
            packet.resize(DspPacket::kHeaderSize + int(data[1] % (DspPacket::kPayloadSize + 1)));
        QMetaObject::invokeMethod(t, "doDataRecieved", Qt::DirectConnection, Q_ARG(UCharBuffer, packet),
                                  Q_ARG(bool, (flags & 1) != 0), Q_ARG(uint, 0u));
        data += 1 + DspPacket::kSize;
        size -= 1 + DspPacket::kSize;
    }
    QObject::disconnect(t, &DataTransfer::progressChanged, t, nullptr);
    (void)len;
    t->clearRequests();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    g_transfer = new DataTransfer;
    return 0;
}

// The corpus replay ends here; the engine's thread is joined before the process goes.
extern "C" void fuzzReplayFinish()
{
    delete g_transfer;
    g_transfer = nullptr;
    delete g_app;
    g_app = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 200 * 65)
        return 0;
    DataTransfer *t = g_transfer;
    const uint8_t mode = data[0];
    const bool write = mode & 1;
    const bool upload = mode & 2;
    const bool single = mode & 4;
    int len = 1 + int(qFromLittleEndian<quint16>(data + 1)) % 2048;
    if (single)
        len = 1 + len % DspPacket::kPayloadSize;
    const quint32 code = write ? (upload ? CmdCode_AMP_SendApp : CmdCode_DSP_WriteScene)
                               : CmdCode_DSP_GetAllParam;
    data += 3;
    size -= 3;

    QByteArray buffer(len, '\x5a');
    if (!write) {
        // A read that does not wait hands its data over through dataRecieved.
        bool delivered = false;
        QObject::connect(t, &DataTransfer::dataRecieved, t, [&](CmdCode, UCharBuffer dat, uint) {
            if (dat.size() != len)
                abort();
            delivered = true;
        });
        if (!t->request({CmdCode(code)}, UCharBuffer(), false, len, nullptr, nullptr, !single, 0))
            abort(); // nothing refuses a packet without a device
        feed(t, data, size, code, len);
        QObject::disconnect(t, &DataTransfer::dataRecieved, t, nullptr);
        (void)delivered;
    } else {
        // A write waits in its own loop; the replies come from inside it.
        QTimer kick; // dies with this input, so it never fires on a later one
        kick.setSingleShot(true);
        QObject::connect(&kick, &QTimer::timeout, t, [=] { feed(t, data, size, code, len); });
        kick.start(0);
        t->request({CmdCode(code)}, UCharBuffer(), true, len, buffer.data(), nullptr, !single, 0);
    }
    if (t->pendingRequests() != 0)
        abort();
    return 0;
}
