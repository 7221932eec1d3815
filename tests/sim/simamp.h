#pragma once

// Control interface of the simulated amplifier. The same model stands behind the hidapi C
// functions that the program calls; tests drive and inspect it from here. It is written from
// the USB protocol alone and includes no program code.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kVendorId = 0x2018;

struct TranscriptEntry {
    double ms = 0;          // since the last reset()
    bool fromHost = false;  // true: a report the host wrote; false: a packet the amplifier sent
    Bytes packet;           // the 64 packet bytes (report id stripped for host reports)
    bool valid = false;     // signature and checksum as the protocol requires
    uint32_t cmd() const;   // word 3
    uint32_t word(int index) const;
};

enum class FaultKind {
    DropReply,        // the reply to the matching packet is never sent
    DelayReply,       // the reply comes `delayMs` later
    CorruptChecksum,  // the reply's checksum word is off by one
    StaleOffset,      // a chunk reply carries an offset other than the one asked for
    BadCount,         // a chunk reply carries `value` as its word count
    WrongPartIndex,   // a scene-part reply carries another part index
    ShortWrite,       // hid_write reports fewer bytes than given
    FailWrite,        // hid_write returns -1
    ReadError,        // the next hid_read_timeout returns -1
    UnplugMidTransfer // the device is unplugged instead of answering
};

struct Fault {
    FaultKind kind;
    uint32_t cmd = 0;      // 0: any command
    int nth = 1;           // the n-th matching packet (1 = the next one), counted from when it was added
    int times = 1;         // how many consecutive matches it hits (-1: every one from the n-th on)
    int delayMs = 0;
    uint32_t value = 0;
};

// A handler answers one valid packet from the host: return the replies (64-byte packets, or
// payloads the amplifier frames itself when `frame` is set). Handlers installed by tests take
// precedence over the built-in model.
using Handler = std::function<std::vector<Bytes>(const Bytes &packet)>;

struct Control {
    // Back to a fresh amplifier: product id 0x0103 present and unplugged faults cleared,
    // transcript emptied, default record and device information.
    static void reset();

    // Presence on the bus. plug() fires the plug callback, unplug() closes every open handle
    // (reads and writes on it then fail) and fires the unplug callback.
    static void plug(uint16_t productId = 0x0103);
    static void unplug();
    static bool isPlugged();
    static uint16_t productId();
    static int openHandles();
    static int openCalls();  // hid_open calls since reset()
    static void setPlugCallbacks(std::function<void(uint16_t vid, uint16_t pid)> onPlug,
                                 std::function<void(uint16_t vid, uint16_t pid)> onUnplug);

    static void setStrings(const std::wstring &manufacturer, const std::wstring &product,
                           const std::wstring &serial);

    static void addFault(const Fault &fault);
    static void clearFaults();

    static void setHandler(uint32_t cmd, Handler handler);
    static void clearHandlers();

    // Transcript, in both directions.
    static std::vector<TranscriptEntry> transcript();
    static std::vector<TranscriptEntry> received(uint32_t cmd = 0); // host packets, 0: all
    static void clearTranscript();

    // Wait (real time) until `count` host packets of `cmd` (0: any) were received.
    static bool waitReceived(uint32_t cmd, int count, int timeoutMs);

    // One report per millisecond in each direction, as a full-speed interrupt endpoint.
    static void setPacing(bool on);

    // Frames a reply packet as the amplifier does (sequence 0, signature, checksum).
    static Bytes frame(uint32_t cmd, const Bytes &payload);
};

} // namespace sim
