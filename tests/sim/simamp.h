#pragma once

// Control interface of the simulated amplifier. The same model stands behind the hidapi C
// functions that the program calls; tests drive and inspect it from here. It is written from
// the USB protocol alone and includes no program code.
//
// The preloadable build (libsimamp_preload.so, LD_PRELOAD'ed into a program linked with the
// shared hidapi) has no test to drive it and reads its set-up from the environment once, at the
// first hid_* call:
//   SIMAMP_PID=0x0103         product id of the amplifier on the bus: 0x0101, 0x0102 or 0x0103
//                             (default 0x0103); the family's record, device information and
//                             model follow it
//   SIMAMP_ABSENT=1           no amplifier on the bus: every open fails
//   SIMAMP_TRANSCRIPT=/path   append every packet, both directions, as one line each:
//                             "<ms since start> <H>|<A> <ok|BAD> <code> <64 bytes hex>"
//                             (H> host to amplifier, A> amplifier to host)
//   SIMAMP_PACING=1           one report per millisecond in each direction
//   SIMAMP_DEVINFO=14:7,16:12 device-information bytes, offset:value pairs (decimal or 0x..)
//   SIMAMP_MODEL=Name         the model string of the model record
// Under AddressSanitizer the preload also needs ASAN_OPTIONS=verify_asan_link_order=0.
//
// Threads: every function here and every hid_* function may be called from any thread. The plug
// and unplug callbacks run on the thread that caused them (the caller of plug()/unplug(), or the
// thread in hid_write when an UnplugMidTransfer fault fires), never under the model's lock; a
// receiver in another thread should post to itself.

#include "simcodes.h"
#include "simpacket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kVendorId = 0x2018;

// Byte offsets in the 28-byte device-information record.
namespace devinfo {
constexpr int kSize = 28;
constexpr int ModelId = 0;        // u16, low 16 bits of the product model id
constexpr int RecordVersion = 2;  // u16, 0x0100 or 0x0101
constexpr int Firmware = 4;       // patch, minor, major
constexpr int Bluetooth = 8;      // patch, minor, major
constexpr int DeviceType = 14;
constexpr int Outputs = 16;
constexpr int Inputs = 17;
constexpr int LowInputs = 18;
constexpr int Features = 19;      // source inputs present
constexpr int SceneCount = 23;
constexpr int FeatureWord = 24;   // u32, bit 0: sub-channel mix
} // namespace devinfo

struct TranscriptEntry {
    double ms = 0;          // since the last reset()
    bool fromHost = false;  // true: a report the host wrote; false: a packet the amplifier sent
    Bytes packet;           // the 64 packet bytes (report id stripped for host reports)
    bool valid = false;     // signature and checksum as the protocol requires
    uint32_t cmd() const;   // word 3
    uint32_t word(int index) const;
    uint32_t payloadWord(int index) const; // word 4 + index
};

enum class FaultKind {
    DropReply,        // the reply to the matching packet is never sent
    DelayReply,       // the reply comes `delayMs` later
    CorruptChecksum,  // the reply's checksum word is off by one
    StaleOffset,      // a chunk reply carries an offset other than the one asked for (and its data)
    BadCount,         // a chunk reply carries `value` as its word count
    WrongPartIndex,   // a scene-part reply carries another part index (first chunk of ReadScenePart)
    ShortWrite,       // hid_write reports fewer bytes than given; the report is lost
    FailWrite,        // hid_write returns -1; the report is lost
    ReadError,        // the next hid_read_timeout returns -1 (the reply stays queued)
    UnplugMidTransfer // the device is unplugged instead of answering
};

// A fault counts the host packets it applies to: StaleOffset and BadCount only chunked transfers,
// WrongPartIndex only the first chunk request of a scene part, ShortWrite and FailWrite every
// report written (valid or not), the others every valid packet.
struct Fault {
    FaultKind kind;
    uint32_t cmd = 0;      // 0: any command
    int nth = 1;           // the n-th matching packet (1 = the next one), counted from when it was added
    int times = 1;         // how many consecutive matches it hits (-1: every one from the n-th on)
    int delayMs = 0;
    uint32_t value = 0;
};

// A handler answers one valid packet from the host in place of the built-in model. Each element
// it returns is sent as one reply: 64 bytes as a complete packet, fewer as a payload that the
// amplifier frames with the request's code. Faults still apply to what it returns.
using Handler = std::function<std::vector<Bytes>(const Bytes &packet)>;

struct Control {
    // Back to a fresh amplifier: product id 0x0103 present, faults, handlers and pacing off,
    // transcript emptied, default record, device information, model and scene names. Handles
    // the program still holds stay open, and the plug callbacks stay connected.
    static void reset();

    // Presence on the bus. plug() makes `productId` present and fires the plug callback;
    // unplug() makes handles dead (reads and writes on them fail until hid_close), drops queued
    // replies and fires the unplug callback. Plugging a product id of the other family loads that
    // family's defaults (record, device information, model).
    static void plug(uint16_t productId = 0x0103);
    static void unplug();
    // The same without callbacks, for setting up a test: 0 makes the bus empty.
    static void setPresent(uint16_t productId);
    static bool isPlugged();
    static uint16_t productId();  // 0 when nothing is present
    static int openHandles();     // opened and not yet hid_close'd (dead ones included)
    static int openCalls();       // hid_open and hid_open_path calls since reset()
    static int badHandleCalls();  // hid_* calls with a handle that is not open (closed twice, ...)
    static void setPlugCallbacks(std::function<void(uint16_t vid, uint16_t pid)> onPlug,
                                 std::function<void(uint16_t vid, uint16_t pid)> onUnplug);

    static void setStrings(const std::wstring &manufacturer, const std::wstring &product,
                           const std::wstring &serial);

    static void addFault(const Fault &fault);
    static void clearFaults();

    static void setHandler(uint32_t cmd, Handler handler);
    static void clearHandlers();

    // Transcript, in both directions. A host report is recorded when written (a ShortWrite or
    // FailWrite report never reaches the amplifier and is not), a reply when the host reads it
    // (a dropped reply, or one still queued, is not).
    static std::vector<TranscriptEntry> transcript();
    static std::vector<TranscriptEntry> received(uint32_t cmd = 0); // host packets (valid or not), 0: all
    static void clearTranscript();

    // Wait (real time) until `count` host packets of `cmd` (0: any) were received.
    static bool waitReceived(uint32_t cmd, int count, int timeoutMs);

    // One report per millisecond in each direction, as a full-speed interrupt endpoint.
    static void setPacing(bool on);

    // Frames a reply packet as the amplifier does (sequence 0, signature, checksum).
    static Bytes frame(uint32_t cmd, const Bytes &payload);

    // The amplifier's data behind each code. Chunked reads are served from it and chunked writes
    // and uploads assembled into it (a write starting at offset 0 starts it afresh); single reads
    // answer its first 48 bytes. Defaults: GetAllParam the record and tail of the present family;
    // GetGlobalParam its tail and ReadScene its record (both follow GetAllParam until set);
    // GetDevInfo, GetModel, BootGetInfo, GetSceneNames, GetSubInfo, SweepData3 (400 float
    // amplitudes), GetMicAmps, SpkTestGetDelay/Phase, GetReady, GetInfo, ReadScenePart (1996
    // bytes; scene and part index follow the last SelectSceneRead).
    static Bytes blob(uint32_t cmd);
    static void setBlob(uint32_t cmd, const Bytes &bytes);
    static uint32_t uploadTotalWords(uint32_t cmd); // word 10 of the last upload chunk of `cmd`
    static size_t recordSize();  // record of the present family, without its tail
    static size_t tailSize();

    // The device-information record (the GetDevInfo blob). Defaults: model id of the family,
    // record version 0x0100, firmware 2.2.83, Bluetooth 1.0.3, device type 7, 16/16/8 (or
    // 12/8/8) outputs, inputs and low-level inputs, features 0x4F, 10 scenes, sub mix present.
    static Bytes devInfo();
    static void setDevInfo(const Bytes &bytes);
    static void setDevInfoByte(int offset, uint8_t value);
    static void setDevInfoU16(int offset, uint16_t value);
    static void setDevInfoU32(int offset, uint32_t value);

    static void setModel(const std::string &model); // NUL-terminated in the 32-byte record
    static void setBootInfo(const Bytes &bytes);    // 32 bytes

    // The ten scene names (32 bytes each, UTF-8, no NUL when 32 bytes long); SetSceneName
    // commands from the host change them too.
    static std::vector<std::string> sceneNames();
    static void setSceneName(int index, const std::string &name);

    // Answer a chunk read with no more words than the blob still has (at least 1). Off by
    // default: the amplifier answers the count asked for, zero-filled past the end.
    static void setTrimLastChunk(bool on);
};

} // namespace sim
