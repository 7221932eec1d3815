#pragma once

// The amplifier itself: what is on the bus, the open handles with their reply queues, the data
// behind every command code, the transcript. One instance per process, never destroyed, so a
// program that closes its handle during static destruction still finds it.

#include "simamp.h"
#include "simfaults.h"
#include "simrecord.h"
#include "simscenes.h"
#include "simtimeline.h"
#include "simupgrade.h"

#include <hidapi.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

struct hid_device_ {
    unsigned serial; // only its address matters; the state lives in the model
};

namespace sim {

using Clock = std::chrono::steady_clock;

void freeDeviceInfo(hid_device_info *info);

class Amplifier
{
public:
    static Amplifier &instance();

    // The hidapi side.
    hid_device *open(unsigned short vid, unsigned short pid, const wchar_t *serial);
    hid_device *openPath(const char *path);
    void close(hid_device *dev);
    int write(hid_device *dev, const unsigned char *data, size_t length);
    int read(hid_device *dev, unsigned char *data, size_t length, int timeoutMs);
    int setNonblocking(hid_device *dev, int nonblock);
    bool isNonblocking(hid_device *dev);
    enum class Text { Manufacturer, Product, Serial };
    int string(hid_device *dev, Text which, wchar_t *out, size_t maxlen);
    const wchar_t *error(hid_device *dev);
    hid_device_info *enumerate(unsigned short vid, unsigned short pid);
    hid_device_info *deviceInfo(hid_device *dev);
    int unsupported(hid_device *dev, const wchar_t *what);

private:
    friend struct Control;

    // A restart the amplifier goes through once the host has read the reply that caused it.
    enum class Restart { None, IntoLoader, IntoApplication };
    struct Reply {
        Bytes packet;
        Clock::time_point due;
        Restart restart = Restart::None;
        int slowReadMs = 0; // the read that takes it returns this much later
    };
    struct Handle {
        uint16_t productId = 0;
        bool dead = false;
        bool nonblocking = false;
        int readErrors = 0;
        std::deque<Reply> queue;
        std::wstring error;
        hid_device_info *info = nullptr;
    };
    struct HeldReply {
        hid_device *dev;
        Reply reply;
    };

    Amplifier();
    void resetLocked();
    void loadFamilyDefaults(uint16_t productId);
    void configureFromEnvironment();

    Handle *handle(hid_device *dev); // nullptr when not open
    hid_device *openLocked(uint16_t pid);
    void makeDeadLocked();
    void record(bool fromHost, const Bytes &pkt, bool valid);
    void note(const std::string &text); // a comment line in the transcript file

    // Replies of the built-in model to one valid host packet.
    std::vector<Bytes> answer(const Bytes &request, const FaultHits &hits);
    Bytes chunkReadReply(uint32_t cmd, uint32_t offset, uint32_t asked);
    Bytes singleReadPayload(uint32_t cmd, const Bytes &request, uint32_t sumOffset);
    void applyCommand(uint32_t cmd, const Bytes &request);
    void chunkWritten(uint32_t cmd, uint32_t offset, uint32_t count);
    Bytes servedBlob(uint32_t cmd) const;
    bool packedScenePart() const;
    SceneStore::Form sceneForm() const;
    int inputCount() const;
    UpgradeLoader &loaderFor(uint32_t cmd);
    void factoryResetLocked();
    Bytes reply(uint32_t cmd, const Bytes &payload);

    // Leaving the bus and coming back, on the timeline, unless reset() came in between.
    void scheduleRestart(Restart restart);
    void leaveBus(uint64_t generation, Restart restart);
    void backOnBus(uint64_t generation, uint16_t pid);

    void fireCallback(bool plugged, uint16_t pid);

    std::mutex mutex_;
    std::condition_variable changed_;

    uint16_t present_ = 0x0103;
    record::Family family_ = record::Family::I16O16;
    std::map<hid_device *, Handle> handles_;
    unsigned nextSerial_ = 1;
    int openCalls_ = 0;
    int badHandleCalls_ = 0;
    std::wstring globalError_;
    std::wstring manufacturer_, product_, serial_;
    std::function<void(uint16_t, uint16_t)> onPlug_, onUnplug_;

    FaultTable faults_;
    std::vector<HeldReply> held_; // kept back by HoldReply faults
    std::map<uint32_t, Handler> handlers_;
    std::map<uint32_t, Bytes> blobs_;
    Bytes record_; // live record and tail
    std::unique_ptr<SceneStore> scenes_;
    UpgradeLoader loader_{20190707};
    UpgradeLoader remoteLoader_{20210730};
    int factoryResets_ = 0;
    int rejectedParts_ = 0;
    Restart pendingRestart_ = Restart::None; // set by a command, taken by its reply
    bool reenumerateOnReset_ = false;
    bool reenumerateOnFinish_ = true;
    int unplugDelayMs_ = 5;
    int plugDelayMs_ = 20;
    uint64_t generation_ = 0; // bumped by reset(): restarts still to come are void
    Timeline timeline_;
    std::map<uint32_t, uint32_t> uploadTotals_;
    uint32_t selectedScene_ = 0;
    uint32_t selectedPart_ = 0;
    bool trimLastChunk_ = false;
    uint32_t replySequence_ = 0;

    bool pacing_ = false;
    bool holdWrites_ = false;
    int heldWrites_ = 0;
    Clock::time_point lastWriteSlot_{};
    Clock::time_point lastReplyDue_{};

    Clock::time_point epoch_;
    bool keepTranscript_ = true;
    std::vector<TranscriptEntry> transcript_;
    std::FILE *transcriptFile_ = nullptr;
};

} // namespace sim
