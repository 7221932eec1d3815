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
//   SIMAMP_DEVINFO=14:7,16:12 device-information bytes, offset:value pairs (decimal or 0x..);
//                             2:1 makes the record version 0x0101 (packed 8-in/12-out scenes)
//   SIMAMP_MODEL=Name         the model string of the model record
//   SIMAMP_RECORD=/path       the record to start from: the family's record alone (its tail
//                             stays) or record and tail, as raw bytes
//   SIMAMP_SCENES=0,2,5       the scene slots present, each holding the starting record
//   SIMAMP_SCENE_NAMES=0=Road;2=Bass   scene names by slot
//   SIMAMP_DEFAULT_SCENE=2    the default scene (tail word)
//   SIMAMP_CONTROL=/path      a FIFO (made when missing) read while the program runs, one
//                             command a line; each is noted in the transcript file as
//                             "# control <line>" once applied ("# control-refused <line>" when
//                             not understood). Lines written before the program starts are
//                             applied before its first open returns.
//                               plug [0x0101|0x0102|0x0103]   (default: the last product id)
//                               unplug
//                               fault <kind> [cmd=0x..] [nth=N] [times=N] [delay=MS] [value=N]
//                                 kind: drop delay corrupt stale badcount wrongpart shortwrite
//                                 failwrite readerror unplug ignore badsum hold (see FaultKind)
//                               clearfaults
//                               release                       (the replies a hold fault kept)
//                               mark <text>                   (only noted)
// The preload also stands in for libudev's hidraw monitor and enumeration, so plugging and
// unplugging (from the FIFO, or by an unplug fault) reach the program's watcher as uevents.
// Under AddressSanitizer the preload also needs ASAN_OPTIONS=verify_asan_link_order=0.
//
// Threads: every function here and every hid_* function may be called from any thread. The plug
// and unplug callbacks run on the thread that caused them (the caller of plug()/unplug(), the
// thread in hid_write when an UnplugMidTransfer fault fires, or the amplifier's own timer thread
// when it restarts after an upgrade), never under the model's lock; a receiver in another thread
// should post to itself. reset() cancels a restart that is still to come.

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
    UnplugMidTransfer, // the device is unplugged instead of answering
    IgnoreRequest,     // the packet is in the transcript, but the amplifier neither acts on it nor answers
    BadImageSum,       // the check reply of an upgrade carries its sum plus `value` (1 when 0)
    HoldReply,         // the reply waits until releaseHeld() (dropped if the device goes meanwhile)
    SlowRead           // the host's read that takes the reply returns `delayMs` later (a reader thread held up)
};

// A fault counts the host packets it applies to: StaleOffset and BadCount only chunked transfers,
// WrongPartIndex only the first chunk request of a scene part, BadImageSum only GetCrc and
// RemoteGetCrc, ShortWrite and FailWrite every report written (valid or not), the others every
// valid packet. DropReply loses the reply of a command that took effect; IgnoreRequest is a
// command that never took effect (a factory reset that does not happen, a loader that does not
// answer).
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

// Where the firmware loader of the amplifier (or of the remote unit) stands, and what it received.
struct UpgradeStatus {
    enum class Stage {
        Application, // the normal firmware runs
        Restarting,  // reset taken, on its way into the loader (off the bus when it re-enumerates)
        Loader,      // the loader runs and answers ready polls
        Receiving,   // image chunks arrived
        Checked,     // the check was answered
        Rebooting    // finished, off the bus, coming back with the application
    };
    Stage stage = Stage::Application;
    int resets = 0;           // reset commands taken
    int readyPolls = 0;       // ready polls since the last reset
    int readyAnswers = 0;     // ready polls answered, in all
    uint32_t totalWords = 0;  // word 10 of the last image chunk
    Bytes image;              // what the image chunks assembled (whole words)
    int checks = 0;
    Bytes checkRecord;        // the 28 parameter bytes of the last check
    uint32_t answeredSum = 0; // the sum the last check reply carried
    int finishes = 0;
    Bytes finishRecord;       // the 28 bytes of the last finish
    bool finishGood = false;  // the last finish carried the right tag, and the size and sum of the image
    Bytes installed;          // the image of the last good finish (its size in bytes)
    int reboots = 0;          // re-enumerations completed (back on the bus)
};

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
    // Replies a HoldReply fault kept back: sent now, in the order they were held; how many wait.
    static void releaseHeld();
    static int heldReplies();

    static void setHandler(uint32_t cmd, Handler handler);
    static void clearHandlers();

    // Transcript, in both directions. A host report is recorded when written (a ShortWrite or
    // FailWrite report never reaches the amplifier and is not), a reply when the host reads it
    // (a dropped reply, or one still queued, is not).
    static std::vector<TranscriptEntry> transcript();
    static std::vector<TranscriptEntry> received(uint32_t cmd = 0); // host packets (valid or not), 0: all
    static void clearTranscript();
    // A line "# <text>" in the transcript file (preload), in order with the packets.
    static void note(const std::string &text);

    // Wait (real time) until `count` host packets of `cmd` (0: any) were received.
    static bool waitReceived(uint32_t cmd, int count, int timeoutMs);

    // One report per millisecond in each direction, as a full-speed interrupt endpoint.
    static void setPacing(bool on);

    // A write stalled on the bus: while held, every hid_write waits inside the call (without
    // being recorded yet) until holdWrites(false) or reset() releases it.
    static void holdWrites(bool on);
    static int heldWrites();                  // writes waiting inside hid_write now
    static bool waitHeldWrite(int timeoutMs); // real time, until one is waiting

    // Frames a reply packet as the amplifier does (sequence 0, signature, checksum).
    static Bytes frame(uint32_t cmd, const Bytes &payload);

    // The amplifier's data behind each code. Chunked reads are served from it and chunked writes
    // and uploads assembled into it (a write starting at offset 0 starts it afresh); single reads
    // answer its first 48 bytes. GetAllParam is the live record (see record()). GetGlobalParam
    // (the live tail), ReadScene (the selected slot) and ReadScenePart (the selected part of the
    // selected slot, with scene and part index) come from the model until a test sets them,
    // which serves the set bytes instead until reset(). Also kept: GetDevInfo, GetModel,
    // BootGetInfo, GetSceneNames, GetSubInfo, SweepData3 (400 float amplitudes), GetMicAmps,
    // SpkTestGetDelay/Phase, GetReady, GetInfo.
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

    // ---- The amplifier's parameter state ----
    // Its live record and tail (what GetAllParam serves). Every parameter command changes it as
    // the amplifier applies the payload: SetMasterVol/2, SetChnParam, SetInputVol, SetInputEnable,
    // SetInputMask, SetEQ/HPF/LPF, SetSpeakerType, SetSource, SetDspMode, SetDefaultScene,
    // SetRemoutMs; so do the scene commands and the factory reset. Channels, bands, inputs and
    // modes outside the record's room (inputs: also beyond device information byte 17) change
    // nothing. setRecord takes the bytes as they are (the same as setBlob(GetAllParam, ...)).
    static Bytes record();
    static void setRecord(const Bytes &recordAndTail);
    static Bytes factoryRecord(); // what a factory reset restores for the present family
    // The 12-word sub-info block (GetSubInfo); SetSubParam writes words 1..7, SetNoiseGate 8..11.
    static Bytes subInfo();

    // ---- Scenes ----
    // Ten slots of the family's record (without tail). Empty and deleted slots hold the factory
    // scene. The scene-present mask and the default scene are the tail's words of the live record.
    // SaveScene stores the live record, sets the bit and makes it the default scene; LoadScene
    // copies the slot over the live record (tail kept) and makes it the default; DeleteScene
    // clears the bit and empties the slot (the default scene stays). A complete WriteScene, or the
    // last of the parts, sets the bit. The transfer form of an 8-in/12-out amplifier follows the
    // device information's record version: 0x0101 packed (6340 bytes, parts of 1064), otherwise
    // the record (11908, parts of 1996); the 16-in/16-out amplifier always moves its record.
    static Bytes scene(int slot);
    static void setScene(int slot, const Bytes &record); // also sets the slot's bit
    static uint32_t sceneMask();
    static void setSceneMask(uint32_t mask);
    static int defaultScene();
    static void setDefaultScene(int slot);
    // The carry byte (byte 9 of a packed channel block) the amplifier keeps per slot and channel.
    // Factory value 0xA0 + channel; a packed write stores what it carries.
    static uint8_t sceneCarry(int slot, int channel);
    static void setSceneCarry(int slot, int channel, uint8_t value);
    static bool packedScenes();   // the transfer form is the packed one
    static int selectedScene();   // the last SelectScene, SelectSceneRead or SelectSceneWrite
    static int selectedPart();
    // Scene parts written whose own scene or part index did not match the selection: not stored.
    static int rejectedParts();

    // ---- Factory reset ----
    // FactoryReset restores the factory record (keeping the tail's model id and version word),
    // empties every slot (slot 0 present with the factory scene, default scene 0), and restores
    // the factory scene names and sub-info block.
    static int factoryResets();

    // ---- Firmware upgrade ----
    // AmpReset puts the amplifier into its loader; GetReady is answered (6 bytes) unless the
    // loader is not ready yet; SendApp chunks assemble the image; GetCrc answers the record with
    // the sum of what arrived; UpgradeEnd stores the image when tag, size and sum match, and, when
    // the loader was running, the amplifier restarts into its application: once the host has read
    // the finish reply it leaves the bus (unplug callback) and comes back (plug callback) after
    // the reboot delays. The remote unit has the same loader under the Remote* codes and never
    // leaves the bus. A ready poll without a reset before it is answered too.
    static UpgradeStatus upgrade(bool remote = false);
    // Ready polls left unanswered, counted from the last reset command (or reset()): 0 answers
    // the first, -1 never answers.
    static void setLoaderReadyAfter(int polls, bool remote = false);
    // Whether the amplifier re-enumerates when it restarts: into the loader after AmpReset
    // (default off) and back into the application after the finish (default on).
    static void setReenumeration(bool onReset, bool onFinish);
    // Real milliseconds: from the host reading the reply to leaving the bus (default 5), and off
    // the bus until it is back (default 20).
    static void setRebootDelays(int unplugAfterMs, int plugAfterMs);
};

} // namespace sim
