/*
 * Plays a USB audio amplifier inside the process, answering calls shaped like those of hidapi. A
 * packet handed to write() passes the fault rules, is answered by a test's handler or by answer(),
 * and the replies wait in the handle's queue until read() finds them due. The handles, settings,
 * blobs and scenes are shared state under mutex_, and changed_ wakes readers and stalled writers.
 * A restart is noted while a command is applied, is scheduled once its reply is read or dropped,
 * and then runs through leaveBus() and backOnBus(). Raising generation_ in a reset makes restart
 * steps posted earlier do nothing.
 */
#include "simmodel.h"

#include "simparams.h"
#include "simpreload.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

namespace sim {
namespace {

constexpr int kSceneSlots = record::kSceneSlots;
constexpr int kSceneNameBytes = 32;
// packedScenePart() compares the size of a replaced scene-part blob with this to tell which layout
// the blob has.
constexpr size_t kScenePartPackedForm = 1064;
constexpr uint16_t kPackedRecordVersion = 0x0101;
constexpr size_t kUpgradeRecordBytes = 28;
constexpr int kSweepPoints = 400;
constexpr uint32_t kMaxUploadWords = 1u << 22; // 16 MiB: more than any image, less than a bad total
// Smallest gap between two writes, and between two replies, while pacing_ is on.
const auto kPace = std::chrono::milliseconds(1);

// Copies the float's representation so that it can travel as a packet word: 50.0f becomes
// 0x42480000.
uint32_t bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Name i starts at byte i * 32, so slot 2 begins at 64, and the zero fill pads shorter names. A
// factory name must fit in 32 bytes, or it would run into the next slot.
Bytes factoryNames()
{
    Bytes names(kSceneSlots * kSceneNameBytes, 0);
    for (int i = 0; i < kSceneSlots; ++i) {
        const std::string n = record::factoryName(i);
        std::copy(n.begin(), n.end(), names.begin() + i * kSceneNameBytes);
    }
    return names;
}

Bytes factorySubInfo()
{
    Bytes sub(48, 0);
    packet::putU32(sub, 8, 2);                  // mix source
    packet::putU32(sub, 36, bits(-100.0f));     // noise-gate threshold
    packet::putU32(sub, 40, bits(50.0f));       // noise-gate delay
    packet::putU32(sub, 44, bits(50.0f));       // noise-gate parameter 3
    return sub;
}

Bytes devInfoFor(record::Family f)
{
    const bool big = f == record::Family::I16O16;
    Bytes d(devinfo::kSize, 0);
    const uint32_t model = record::modelId(f);
    // The model id goes in low byte first.
    d[devinfo::ModelId] = uint8_t(model);
    d[devinfo::ModelId + 1] = uint8_t(model >> 8);
    // These two bytes differ from kPackedRecordVersion, so sceneForm() chooses the Record form
    // until both are set to 1.
    d[devinfo::RecordVersion] = 0x00;
    d[devinfo::RecordVersion + 1] = 0x01;
    d[devinfo::Firmware] = 83;
    d[devinfo::Firmware + 1] = 2;
    d[devinfo::Firmware + 2] = 2;
    d[devinfo::Bluetooth] = 3;
    d[devinfo::Bluetooth + 1] = 0;
    d[devinfo::Bluetooth + 2] = 1;
    d[devinfo::DeviceType] = 7;
    d[devinfo::Outputs] = big ? 16 : 12;
    d[devinfo::Inputs] = big ? 16 : 8;
    d[devinfo::LowInputs] = 8;
    d[devinfo::Features] = 0x4F;
    d[devinfo::SceneCount] = kSceneSlots;
    d[devinfo::FeatureWord] = 0x01;
    return d;
}

// Copies at most size - 1 bytes so that a closing zero remains: with size 32, longer text is cut
// to 31 bytes. The size must be at least 1, because size - 1 is unsigned.
Bytes textRecord(const std::string &text, size_t size)
{
    Bytes b(size, 0);
    std::copy_n(text.begin(), std::min(text.size(), size - 1), b.begin());
    return b;
}

std::string hex(const Bytes &b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(b.size() * 2);
    for (uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so "010" gives 8. The whole
// text must be a number: "12x" and an empty text set ok to false, and the result is then not to be
// used.
uint32_t parseNumber(const char *text, bool *ok)
{
    char *end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 0);
    *ok = end != text && *end == '\0';
    return uint32_t(v);
}

void freeInfo(hid_device_info *info)
{
    while (info) {
        // The link has to be read before its node is freed.
        hid_device_info *next = info->next;
        std::free(info->path);
        std::free(info->serial_number);
        std::free(info->manufacturer_string);
        std::free(info->product_string);
        std::free(info);
        info = next;
    }
}

// The extra zeroed element is the terminator. The caller owns the copy and releases it with
// std::free; a failed allocation gives null.
wchar_t *wideCopy(const std::wstring &s)
{
    auto *out = static_cast<wchar_t *>(std::calloc(s.size() + 1, sizeof(wchar_t)));
    if (out)
        std::wmemcpy(out, s.c_str(), s.size());
    return out;
}

// openPath() compares against exactly this text, so enumerate() and openPath() must both build it
// here.
std::string pathOf(uint16_t pid)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "sim:%04x:%04x", kVendorId, pid);
    return buf;
}

} // namespace

// For lists that enumerate() returned. What deviceInfo() returns belongs to its handle and is
// freed by close(), so it must not be passed here.
void freeDeviceInfo(hid_device_info *info)
{
    freeInfo(info);
}

Amplifier &Amplifier::instance()
{
    // Never destroyed: handles may be closed during the program's static destruction.
    static Amplifier *amp = new Amplifier;
#if defined(SIMAMP_PRELOAD) && SIMAMP_PRELOAD
    // After the model exists, and once: the extras drive it through the control interface,
    // which comes back here.
    static std::atomic<bool> extras{false};
    // exchange() returns the old value, so one caller alone starts the extras. The flag is already
    // set when they run, so their own calls to instance() do not start them again.
    if (!extras.exchange(true))
        startPreloadExtras();
#endif
    return *amp;
}

Amplifier::Amplifier()
{
    // No lock is needed here, since no other thread can reach the object yet.
    resetLocked();
#if defined(SIMAMP_PRELOAD) && SIMAMP_PRELOAD
    keepTranscript_ = false; // a running program would grow it without end; the file keeps it
    configureFromEnvironment();
#endif
}

// Returns the model to its starting state with product 0x0103 on the bus. Outside the constructor
// mutex_ must be held. Open handles stay in the map with empty queues, and one that was already
// dead remains dead.
void Amplifier::resetLocked()
{
    present_ = 0x0103;
    openCalls_ = 0;
    badHandleCalls_ = 0;
    globalError_.clear();
    manufacturer_ = L"Korvane";
    product_ = L"DSP Amplifier";
    serial_ = L"SIM-0001";
    faults_.clear();
    handlers_.clear();
    pacing_ = false;
    holdWrites_ = false;
    trimLastChunk_ = false;
    replySequence_ = 0;
    selectedScene_ = 0;
    selectedPart_ = 0;
    // leaveBus() and backOnBus() compare the generation they were posted with, so a restart begun
    // before the reset cannot unplug or plug the fresh model.
    ++generation_;
    pendingRestart_ = Restart::None;
    reenumerateOnReset_ = false;
    reenumerateOnFinish_ = true;
    unplugDelayMs_ = 5;
    plugDelayMs_ = 20;
    for (auto &h : handles_) {
        h.second.queue.clear();
        h.second.readErrors = 0;
    }
    held_.clear();
    transcript_.clear();
    // Transcript times count from here.
    epoch_ = Clock::now();
    loadFamilyDefaults(present_);
}

// Rebuilds everything that depends on the product: record, scenes, loaders and blobs. Clearing
// blobs_ also drops uploads and any answers a test had put there, so such overrides have to come
// after this call.
void Amplifier::loadFamilyDefaults(uint16_t productId)
{
    family_ = record::familyOf(productId);
    const bool big = family_ == record::Family::I16O16;
    blobs_.clear();
    uploadTotals_.clear();
    record_ = record::initial(family_);
    scenes_ = std::make_unique<SceneStore>(family_);
    loader_.clear();
    remoteLoader_.clear();
    factoryResets_ = 0;
    rejectedParts_ = 0;
    // blobs_ maps a command code to its bytes. servedBlob() reads answers from it, and answer()
    // collects chunk writes and uploads in it under their own codes.
    blobs_[code::GetDevInfo] = devInfoFor(family_);
    blobs_[code::GetModel] = textRecord(big ? "Halvo-12" : "Varn 6", 32);
    Bytes boot(32);
    for (size_t i = 0; i < boot.size(); ++i)
        boot[i] = uint8_t(0xB0 + i);
    blobs_[code::BootGetInfo] = boot;

    blobs_[code::GetSceneNames] = factoryNames();
    blobs_[code::GetSubInfo] = factorySubInfo();

    // 400 points of four bytes make 1600 bytes. They are stored under SweepData3 alone because all
    // three sweep codes are served from that blob.
    Bytes sweep;
    for (int i = 0; i < kSweepPoints; ++i)
        packet::putU32(sweep, size_t(i) * 4, bits(0.1f)); // -10 dB everywhere
    blobs_[code::SweepData3] = sweep;

    blobs_[code::GetMicAmps] = Bytes(40, 0);
    blobs_[code::SpkTestGetDelay] = Bytes(48, 0);
    blobs_[code::SpkTestGetPhase] = Bytes(48, 0);
    blobs_[code::SpkTestGetResult] = Bytes(48, 0);
    blobs_[code::GetInfo] = Bytes(48, 0);
    blobs_[code::GetReady] = Bytes{1, 0, 0, 0, 0, 0};
    blobs_[code::RemoteGetReady] = Bytes{1, 0, 0, 0, 0, 0};
}

// The product id has to be handled first: loadFamilyDefaults() clears blobs_ and would wipe what
// SIMAMP_DEVINFO and SIMAMP_MODEL put there.
void Amplifier::configureFromEnvironment()
{
    bool ok = false;
    if (const char *pid = std::getenv("SIMAMP_PID")) {
        const uint32_t v = parseNumber(pid, &ok);
        if (ok && (v == 0x0101 || v == 0x0102 || v == 0x0103)) {
            present_ = uint16_t(v);
            loadFamilyDefaults(present_);
        }
    }
    // Absence clears present_ but leaves the family's data loaded.
    if (const char *absent = std::getenv("SIMAMP_ABSENT")) {
        if (std::strcmp(absent, "1") == 0)
            present_ = 0;
    }
    if (const char *pacing = std::getenv("SIMAMP_PACING"))
        pacing_ = std::strcmp(pacing, "1") == 0;
    if (const char *info = std::getenv("SIMAMP_DEVINFO")) {
        // The list holds offset:value pairs parted by commas, such as "2:0x10,3:1". Items without
        // a colon, with a malformed number or with an offset beyond the record are skipped.
        std::string list(info);
        size_t start = 0;
        while (start <= list.size()) {
            // Without a further comma find() gives npos, which min() turns into the list's length;
            // start then becomes length + 1 and the loop ends.
            const size_t end = std::min(list.find(',', start), list.size());
            const std::string item = list.substr(start, end - start);
            const size_t colon = item.find(':');
            if (colon != std::string::npos) {
                bool okOff = false, okVal = false;
                const uint32_t off = parseNumber(item.substr(0, colon).c_str(), &okOff);
                const uint32_t val = parseNumber(item.substr(colon + 1).c_str(), &okVal);
                // The offset is checked before the blob is indexed; of the value, the low byte is
                // kept.
                if (okOff && okVal && off < uint32_t(devinfo::kSize))
                    blobs_[code::GetDevInfo][off] = uint8_t(val);
            }
            start = end + 1;
        }
    }
    if (const char *model = std::getenv("SIMAMP_MODEL"))
        blobs_[code::GetModel] = textRecord(model, 32);
    if (const char *path = std::getenv("SIMAMP_TRANSCRIPT")) {
        // Append mode keeps the output of earlier runs, and the header line marks where this one
        // begins.
        transcriptFile_ = std::fopen(path, "a");
        if (transcriptFile_)
            std::fprintf(transcriptFile_, "# simulated amplifier, product id %#06x%s\n", present_,
                         present_ ? "" : " (absent)");
    }
}

// Needs mutex_ held. The pointer is just looked up, not followed, so a closed handle gives null.
// The result can dangle once the lock is released, because close() may erase the entry; look it up
// again after every unlock or wait.
Amplifier::Handle *Amplifier::handle(hid_device *dev)
{
    auto it = handles_.find(dev);
    return it == handles_.end() ? nullptr : &it->second;
}

// Goes to the transcript file but not into transcript_. It takes mutex_ itself, so a caller must
// not hold it.
void Amplifier::note(const std::string &text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (transcriptFile_) {
        std::fprintf(transcriptFile_, "# %s\n", text.c_str());
        std::fflush(transcriptFile_);
    }
}

// Needs mutex_ held. Bad packets are recorded too, marked by the valid flag.
void Amplifier::record(bool fromHost, const Bytes &pkt, bool valid)
{
    TranscriptEntry e;
    e.ms = std::chrono::duration<double, std::milli>(Clock::now() - epoch_).count();
    e.fromHost = fromHost;
    e.packet = pkt;
    e.valid = valid;
    if (transcriptFile_) {
        std::fprintf(transcriptFile_, "%12.3f %s %s %08x %s\n", e.ms, fromHost ? "H>" : "A>",
                     valid ? "ok " : "BAD", e.cmd(), hex(pkt).c_str());
        // Flushed line by line, so the file is complete up to the last packet even if the program
        // ends abruptly.
        std::fflush(transcriptFile_);
    }
    if (keepTranscript_)
        transcript_.push_back(std::move(e));
    changed_.notify_all();
}

// ---- opening and closing ----

hid_device *Amplifier::openLocked(uint16_t pid)
{
    // The object's address is its key in handles_. It is owned here and deleted by close().
    auto *dev = new hid_device_{nextSerial_++};
    Handle &h = handles_[dev];
    h.productId = pid;
    return dev;
}

// A zero vendor or product id matches anything, and so does a null serial. Failed attempts count
// in openCalls_ as well, and their text goes to globalError_ because there is no handle to hold
// it.
hid_device *Amplifier::open(unsigned short vid, unsigned short pid, const wchar_t *serial)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++openCalls_;
    const bool vendorOk = vid == 0 || vid == kVendorId;
    const bool productOk = pid == 0 || pid == present_;
    const bool serialOk = !serial || serial_ == serial;
    if (present_ == 0 || !vendorOk || !productOk || !serialOk) {
        globalError_ = L"no simulated amplifier with that vendor and product id";
        return nullptr;
    }
    globalError_.clear();
    return openLocked(present_);
}

hid_device *Amplifier::openPath(const char *path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++openCalls_;
    // The null test must come before the comparison, which reads the text.
    if (present_ == 0 || !path || pathOf(present_) != path) {
        globalError_ = L"no simulated amplifier at that path";
        return nullptr;
    }
    globalError_.clear();
    return openLocked(present_);
}

void Amplifier::close(hid_device *dev)
{
    if (!dev)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // An address that is not in the map is counted and left alone, neither followed nor deleted.
    auto it = handles_.find(dev);
    if (it == handles_.end()) {
        ++badHandleCalls_;
        return;
    }
    // The cached device info lives as long as its handle, so pointers given out by deviceInfo()
    // end here.
    freeInfo(it->second.info);
    handles_.erase(it);
    delete dev;
    changed_.notify_all(); // a reader blocked on it returns -1
}

// Needs mutex_ held. Handles stay in the map until closed, so later calls on them fail as
// unplugged rather than count as bad handles. Waiting readers wake and return -1; a writer stalled
// by holdWrites_ goes on waiting and notices the loss after its release.
void Amplifier::makeDeadLocked()
{
    present_ = 0;
    held_.clear();
    for (auto &h : handles_) {
        h.second.dead = true;
        h.second.queue.clear();
        h.second.error = L"the simulated amplifier was unplugged";
    }
    changed_.notify_all();
}

void Amplifier::fireCallback(bool plugged, uint16_t pid)
{
    // The callback is copied under the lock and called without it, so it may call back into the
    // model. Callers must therefore have released mutex_.
    std::function<void(uint16_t, uint16_t)> cb;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cb = plugged ? onPlug_ : onUnplug_;
    }
    if (cb)
        cb(kVendorId, pid);
}

// ---- reports ----

int Amplifier::write(hid_device *dev, const unsigned char *data, size_t length)
{
    // Returns length once the packet has left the host, even when the amplifier ignores it, loses
    // it or is unplugged by it. A result of -1 means a bad or dead handle, nothing to write, or a
    // simulated write failure.
    std::unique_lock<std::mutex> lock(mutex_);
    Handle *h = handle(dev);
    if (!h) {
        ++badHandleCalls_;
        return -1;
    }
    if (h->dead)
        return -1;
    if (!data || length == 0) {
        h->error = L"nothing to write";
        return -1;
    }
    if (holdWrites_) {
        // A write stalled in the USB stack: the caller stays inside hid_write until released.
        ++heldWrites_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holdWrites_; });
        --heldWrites_;
        changed_.notify_all();
        // The wait gave up the lock, so the handle may have been closed or unplugged meanwhile.
        h = handle(dev);
        if (!h || h->dead)
            return -1;
    }
    if (pacing_) {
        // The slot is reserved before unlocking, so writers arriving together get successive
        // slots. With the last slot at 9.6 ms and the time at 10.0 ms, this write leaves at 10.6
        // ms.
        const auto slot = std::max(Clock::now(), lastWriteSlot_ + kPace);
        lastWriteSlot_ = slot;
        lock.unlock();
        std::this_thread::sleep_until(slot);
        lock.lock();
        h = handle(dev);
        if (!h || h->dead)
            return -1;
    }

    // The first byte is the report id and not part of the packet.
    const Bytes pkt(data + 1, data + length);
    const uint32_t cmd = packet::word(pkt, 3);
    // These faults strike before the packet leaves the host, so it is neither recorded nor
    // answered.
    const FaultHits lost = faults_.onWrite(cmd);
    if (lost.failWrite) {
        h->error = L"simulated write failure";
        return -1;
    }
    if (lost.shortWrite)
        return int(length) - 1;

    // Recorded before the check below, so that malformed packets show up in the transcript as
    // well.
    const bool valid = length == size_t(packet::kReportSize) && data[0] == 0 && packet::hostValid(pkt);
    record(true, pkt, valid);
    if (!valid)
        return int(length); // the amplifier ignores what it cannot read

    const CodeInfo *info = codeInfo(cmd);
    // These kinds carry a word offset in payload word 0 and a count in word 1. The stale and
    // badCount faults rewrite those words and so apply to no other kind.
    const bool chunked = info && (info->kind == CodeKind::ChunkRead || info->kind == CodeKind::ChunkWrite ||
                                  info->kind == CodeKind::Upload);
    const bool firstScenePart = cmd == code::ReadScenePart && packet::payloadWord(pkt, 0) == 0;
    const bool imageCheck = cmd == code::GetCrc || cmd == code::RemoteGetCrc;
    const FaultHits hits = faults_.onPacket(cmd, chunked, firstScenePart, imageCheck);
    // Counted before the ignore test, so a packet can be lost and still make a later read() fail.
    if (hits.readError)
        ++h->readErrors;
    if (hits.ignore)
        return int(length); // lost on its way in: nothing happens, nothing comes back
    if (hits.unplug) {
        makeDeadLocked();
        // Copied while the lock is held, since the handle may be closed once it is released.
        const uint16_t pid = h->productId;
        lock.unlock();
        fireCallback(false, pid);
        return int(length);
    }

    std::vector<Bytes> replies;
    auto custom = handlers_.find(cmd);
    const bool fromHandler = custom != handlers_.end();
    if (fromHandler) {
        // Called without the lock so that a handler may use the control interface.
        const Handler handler = custom->second;
        lock.unlock();
        const std::vector<Bytes> out = handler(pkt);
        lock.lock();
        h = handle(dev);
        if (!h || h->dead)
            return int(length);
        for (const Bytes &r : out)
            replies.push_back(r.size() == size_t(packet::kSize) ? r : reply(cmd, r));
    } else {
        replies = answer(pkt, hits);
    }
    // Taken and cleared together, so the next packet cannot inherit this one's restart.
    const Restart restart = pendingRestart_;
    pendingRestart_ = Restart::None;
    if (hits.drop || replies.empty()) {
        if (restart != Restart::None)
            scheduleRestart(restart); // it restarts all the same; nobody hears the reply
        return int(length);
    }

    for (Bytes &r : replies) {
        bool touched = false;
        if (hits.stale && chunked) {
            const uint32_t asked = packet::payloadWord(pkt, 0);
            // Names the chunk before the one asked for, or the one after when the request lies
            // within the first chunk: offset 0 becomes kChunkWords.
            const uint32_t stale = asked >= packet::kChunkWords ? asked - packet::kChunkWords : asked + packet::kChunkWords;
            // A modelled read is built anew, so its data match the stale offset. Otherwise just
            // the offset word, at byte 16, is changed.
            if (info->kind == CodeKind::ChunkRead && !fromHandler)
                r = chunkReadReply(cmd, stale, packet::payloadWord(pkt, 1));
            else
                packet::putU32(r, 16, stale);
            touched = true;
        }
        if (hits.badCount && chunked) {
            packet::putU32(r, 20, hits.badCountValue);
            touched = true;
        }
        if (hits.wrongPart) {
            // Names the next part, wrapping after the last: 2 becomes 3 and 5 becomes 0. Where the
            // number sits in the data depends on the layout.
            const uint32_t other = (selectedPart_ + 1) % 6;
            if (packedScenePart())
                r[16 + 8 + 1] = uint8_t(other); // data byte 1 of the first chunk
            else
                packet::putU32(r, 16 + 8 + 4, other); // data bytes 4..7
            touched = true;
        }
        // Sealing again keeps the packet well formed, so the receiver has to notice the wrong
        // content itself.
        if (touched)
            packet::reseal(r);
        // Has to follow the reseal, so that the altered word is not sealed over.
        if (hits.corrupt)
            packet::putU32(r, 8, packet::word(r, 2) + 1);
    }

    for (size_t i = 0; i < replies.size(); ++i) {
        auto due = Clock::now();
        if (pacing_) {
            // Replies keep 1 ms apart across all handles. The fault delay is added after
            // lastReplyDue_ is stored, so one late reply does not hold back those that follow.
            due = std::max(due + kPace, lastReplyDue_ + kPace);
            lastReplyDue_ = due;
        }
        due += std::chrono::milliseconds(hits.delayMs);
        // Keeps the queue sorted by due time, with equal times in order of arrival. read() relies
        // on this, as it looks at the front alone; a delayed reply can be overtaken.
        auto pos = std::upper_bound(h->queue.begin(), h->queue.end(), due,
                                    [](Clock::time_point t, const Reply &q) { return t < q.due; });
        // Tied to the last reply, so that a command answered by several packets restarts the
        // amplifier once, after all of them.
        const Restart after = i + 1 == replies.size() ? restart : Restart::None;
        if (hits.hold) {
            held_.push_back(HeldReply{dev, Reply{std::move(replies[i]), due, after, hits.slowReadMs}});
            continue;
        }
        h->queue.insert(pos, Reply{std::move(replies[i]), due, after, hits.slowReadMs});
    }
    changed_.notify_all();
    return int(length);
}

int Amplifier::read(hid_device *dev, unsigned char *data, size_t length, int timeoutMs)
{
    // Returns the bytes copied, 0 on timeout, or -1 for a bad, closed or dead handle or a
    // simulated error. A negative timeout waits without limit; zero looks once and returns.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!handle(dev)) {
        ++badHandleCalls_;
        return -1;
    }
    const bool forever = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        // Looked up on every pass, because waiting releases the lock and close() may have erased
        // the entry.
        Handle *h = handle(dev);
        if (!h)
            return -1; // closed while we waited
        if (h->dead)
            return -1;
        // Each pending error fails one read and leaves the queued replies in place for the next.
        if (h->readErrors > 0) {
            --h->readErrors;
            h->error = L"simulated read error";
            return -1;
        }
        const auto now = Clock::now();
        if (!h->queue.empty() && h->queue.front().due <= now) {
            Reply r = std::move(h->queue.front());
            h->queue.pop_front();
            record(false, r.packet, packet::hostValid(r.packet));
            // The unplug is timed from the moment the host takes the reply, so the reply is not
            // lost with the queue.
            if (r.restart != Restart::None)
                scheduleRestart(r.restart);
            // A packet longer than the buffer is cut, and its remainder is gone.
            const size_t n = std::min(length, r.packet.size());
            if (data && n)
                std::memcpy(data, r.packet.data(), n);
            if (r.slowReadMs > 0) {
                // Taken off the wire already: the amplifier may leave meanwhile.
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(r.slowReadMs));
            }
            return int(n);
        }
        if (!forever && now >= deadline)
            return 0;
        // Sleeps until the deadline or the front reply's due time, whichever is sooner. The loop
        // then checks everything again, since changed_ is shared by all handles and may wake for
        // another one.
        auto wake = forever ? Clock::time_point::max() : deadline;
        if (!h->queue.empty())
            wake = std::min(wake, h->queue.front().due);
        // The maximum time is not handed to wait_until(), where converting it to another clock can
        // overflow.
        if (wake == Clock::time_point::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, wake);
    }
}

// Stores the flag and no more: read() follows its timeout argument, so a caller has to consult
// isNonblocking() to choose one.
int Amplifier::setNonblocking(hid_device *dev, int nonblock)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Handle *h = handle(dev);
    if (!h) {
        ++badHandleCalls_;
        return -1;
    }
    h->nonblocking = nonblock != 0;
    return 0;
}

bool Amplifier::isNonblocking(hid_device *dev)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Handle *h = handle(dev);
    // An unknown handle gives false and is not counted as a bad call.
    return h && h->nonblocking;
}

int Amplifier::string(hid_device *dev, Text which, wchar_t *out, size_t maxlen)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Handle *h = handle(dev);
    if (!h) {
        ++badHandleCalls_;
        return -1;
    }
    if (h->dead || !out || maxlen == 0) {
        h->error = h->dead ? L"the simulated amplifier was unplugged" : L"no room for the string";
        return -1;
    }
    const std::wstring &s = which == Text::Manufacturer ? manufacturer_ : which == Text::Product ? product_ : serial_;
    // maxlen counts characters including the terminator: the serial "SIM-0001" with maxlen 5 comes
    // out as "SIM-".
    const size_t n = std::min(s.size(), maxlen - 1);
    std::wmemcpy(out, s.c_str(), n);
    out[n] = L'\0';
    return 0;
}

// The pointer leads into the stored string, so it holds until the next call that changes that
// error or closes the handle. A null or unknown handle yields the global error.
const wchar_t *Amplifier::error(hid_device *dev)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Handle *h = dev ? handle(dev) : nullptr;
    const std::wstring &e = h ? h->error : globalError_;
    return e.empty() ? L"Success" : e.c_str();
}

// Gives at most one entry, which the caller releases with freeDeviceInfo(). Zero ids match
// anything. It takes mutex_, so it cannot be called with the lock held.
hid_device_info *Amplifier::enumerate(unsigned short vid, unsigned short pid)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (present_ == 0 || (vid != 0 && vid != kVendorId) || (pid != 0 && pid != present_))
        return nullptr;
    auto *info = static_cast<hid_device_info *>(std::calloc(1, sizeof(hid_device_info)));
    if (!info)
        return nullptr;
    const std::string path = pathOf(present_);
    info->path = static_cast<char *>(std::calloc(path.size() + 1, 1));
    if (info->path)
        std::memcpy(info->path, path.c_str(), path.size());
    info->vendor_id = kVendorId;
    info->product_id = present_;
    info->serial_number = wideCopy(serial_);
    info->release_number = 0x0100;
    info->manufacturer_string = wideCopy(manufacturer_);
    info->product_string = wideCopy(product_);
    info->usage_page = 0xFF00;
    info->usage = 0x01;
    info->interface_number = 0;
    info->next = nullptr;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

// Builds the info on first use and keeps it on the handle, which owns it. The lock is dropped in
// between because enumerate() takes it.
hid_device_info *Amplifier::deviceInfo(hid_device *dev)
{
    uint16_t pid = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Handle *h = handle(dev);
        if (!h) {
            ++badHandleCalls_;
            return nullptr;
        }
        if (h->info)
            return h->info;
        pid = h->productId;
    }
    hid_device_info *info = enumerate(kVendorId, pid);
    std::lock_guard<std::mutex> lock(mutex_);
    Handle *h = handle(dev);
    // Another thread may have closed the handle or stored its own info while the lock was free;
    // this copy is then released and the stored one, if any, is returned.
    if (!h || h->info) {
        freeInfo(info);
        return h ? h->info : nullptr;
    }
    h->info = info;
    return info;
}

int Amplifier::unsupported(hid_device *dev, const wchar_t *what)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Handle *h = handle(dev);
    if (!h) {
        ++badHandleCalls_;
        return -1;
    }
    h->error = what;
    return -1;
}

// ---- the reply model ----

Bytes Amplifier::reply(uint32_t cmd, const Bytes &payload)
{
    // One counter serves all handles, and the first reply after a reset carries 1.
    return packet::frame(++replySequence_, cmd, payload);
}

// Reads the version from the device-info blob on every call, so a test's change to it takes effect
// at once. Families other than I8O12 use the Record form whatever the version says.
SceneStore::Form Amplifier::sceneForm() const
{
    if (family_ != record::Family::I8O12)
        return SceneStore::Form::Record;
    auto it = blobs_.find(code::GetDevInfo);
    const Bytes info = it == blobs_.end() ? Bytes() : it->second;
    // getU32 fetches four bytes, and the version fills two of them.
    const uint32_t version = packet::getU32(info, devinfo::RecordVersion) & 0xFFFFu;
    return version == kPackedRecordVersion ? SceneStore::Form::Packed : SceneStore::Form::Record;
}

int Amplifier::inputCount() const
{
    auto it = blobs_.find(code::GetDevInfo);
    // A blob too short to hold the field counts as no inputs instead of being read past its end.
    return it == blobs_.end() || it->second.size() <= size_t(devinfo::Inputs) ? 0 : it->second[devinfo::Inputs];
}

// Keeps the two upgrade sequences apart. A code not listed here goes to loader_, so a new remote
// code needs a case.
UpgradeLoader &Amplifier::loaderFor(uint32_t cmd)
{
    switch (cmd) {
    case code::RemoteSendApp:
    case code::RemoteUpgradeEnd:
    case code::RemoteGetCrc:
    case code::RemoteReset:
    case code::RemoteGetReady:
        return remoteLoader_;
    default:
        return loader_;
    }
}

Bytes Amplifier::servedBlob(uint32_t cmd) const
{
    // Comes before the blob lookup, so whole-record reads show the live record even if a blob
    // exists under this code.
    if (cmd == code::GetAllParam)
        return record_;
    auto it = blobs_.find(cmd);
    if (it != blobs_.end())
        return it->second; // what a test set takes the model's place
    switch (cmd) {
    case code::GetGlobalParam: {
        const size_t rec = record::recordBytes(family_);
        // The global parameters are whatever follows the first recordBytes() bytes of the full
        // record.
        return record_.size() > rec ? Bytes(record_.begin() + long(rec), record_.end()) : Bytes();
    }
    case code::ReadScene:
        return scenes_->serve(int(selectedScene_), sceneForm());
    case code::ReadScenePart:
        return scenes_->servePart(int(selectedScene_), int(selectedPart_), sceneForm());
    default:
        return {};
    }
}

// Tells the wrongPart fault where the part number sits. When a test has replaced the part, its
// size decides rather than the device's version.
bool Amplifier::packedScenePart() const
{
    auto it = blobs_.find(code::ReadScenePart);
    if (it != blobs_.end())
        return it->second.size() == kScenePartPackedForm;
    return sceneForm() == SceneStore::Form::Packed;
}

Bytes Amplifier::chunkReadReply(uint32_t cmd, uint32_t offset, uint32_t asked)
{
    const Bytes data = servedBlob(cmd);
    uint32_t count = std::min<uint32_t>(asked, packet::kChunkWords);
    if (trimLastChunk_) {
        // Rounds up to whole words: 10 bytes make (10 + 3) / 4 = 3, so offset 2 leaves one. At or
        // past the end the count is still 1, not 0.
        const uint64_t words = (data.size() + 3) / 4;
        const uint64_t left = words > offset ? words - offset : 0;
        count = uint32_t(std::max<uint64_t>(1, std::min<uint64_t>(count, left)));
    }
    Bytes payload;
    packet::putU32(payload, 0, offset);
    // The count after capping and trimming, not the one asked for, goes back to the host.
    packet::putU32(payload, 4, count);
    for (uint32_t i = 0; i < count; ++i)
        packet::putU32(payload, 8 + 4 * i, packet::getU32(data, (size_t(offset) + i) * 4));
    return reply(cmd, payload);
}

Bytes Amplifier::singleReadPayload(uint32_t cmd, const Bytes &request, uint32_t sumOffset)
{
    if (cmd == code::GetCrc || cmd == code::RemoteGetCrc) {
        // The check record comes back with the sum over the whole words of what was received.
        const Bytes param(request.begin() + 16, request.begin() + 16 + long(kUpgradeRecordBytes));
        // answer() gathered the image under the upload code, so the sum is taken over what
        // arrived.
        auto it = blobs_.find(cmd == code::GetCrc ? code::SendApp : code::RemoteSendApp);
        const Bytes image = it == blobs_.end() ? Bytes() : it->second;
        return loaderFor(cmd).onCheck(param, image, sumOffset);
    }
    if (cmd == code::SweepData1 || cmd == code::SweepData2 || cmd == code::SweepData3) {
        const uint32_t start = packet::payloadWord(request, 0);
        // The start word counts points, not bytes, and each reply claims a full chunk of them.
        const Bytes points = servedBlob(code::SweepData3);
        Bytes payload;
        packet::putU32(payload, 0, start);
        packet::putU32(payload, 4, packet::kChunkWords);
        for (uint32_t i = 0; i < uint32_t(packet::kChunkWords); ++i)
            packet::putU32(payload, 8 + 4 * i, packet::getU32(points, (size_t(start) + i) * 4));
        return payload;
    }
    Bytes b = servedBlob(cmd);
    // Cut to what one packet can hold, as these reads have no follow-up chunks.
    if (b.size() > size_t(packet::kPayloadSize))
        b.resize(packet::kPayloadSize);
    return b;
}

void Amplifier::factoryResetLocked()
{
    const record::Layout &l = record::layout(family_);
    // Built aside, because the old record is still needed for the two identity words carried over
    // below.
    Bytes fresh = record::initial(family_);
    // The amplifier's identity survives: its model id and firmware version.
    record::setWord(fresh, l.tail(l.tailModel), record::getWord(record_, l.tail(l.tailModel)));
    record::setWord(fresh, l.tail(l.tailVersion), record::getWord(record_, l.tail(l.tailVersion)));
    record_ = fresh;
    scenes_->reset(fresh);
    // Other blobs, such as the device info, keep their contents through a factory reset.
    blobs_[code::GetSceneNames] = factoryNames();
    blobs_[code::GetSubInfo] = factorySubInfo();
    ++factoryResets_;
}

void Amplifier::applyCommand(uint32_t cmd, const Bytes &request)
{
    const Bytes payload(request.begin() + 16, request.end());
    const auto scene = int32_t(packet::getU32(payload, 0));
    // Parameter codes are tried first and change the live record in place; a true result means the
    // command is done. Codes claimed by neither applier reach the switch.
    if (ParamApplier(family_).apply(cmd, payload, inputCount(), record_))
        return;
    if (ParamApplier::applySubInfo(cmd, payload, blobs_[code::GetSubInfo]))
        return;

    switch (cmd) {
    case code::SetSceneName: {
        // Read as unsigned so that one comparison covers both ends: -1 arrives as 4294967295 and
        // is refused.
        const uint32_t index = packet::getU32(payload, 0);
        if (index < uint32_t(kSceneSlots)) {
            Bytes &names = blobs_[code::GetSceneNames];
            // A test may have put in a shorter list, and the copy needs all slots to exist.
            names.resize(kSceneSlots * kSceneNameBytes, 0);
            std::copy_n(payload.begin() + 4, kSceneNameBytes, names.begin() + index * kSceneNameBytes);
        }
        break;
    }
    case code::SelectScene:
        selectedScene_ = packet::getU32(payload, 0);
        break;
    case code::SelectSceneRead:
    case code::SelectSceneWrite:
        // The selection stays in force for the scene reads and writes that follow, and it belongs
        // to the amplifier rather than to one handle.
        selectedScene_ = packet::getU32(payload, 0);
        selectedPart_ = packet::getU32(payload, 4);
        break;
    case code::SaveScene:
        scenes_->save(scene, record_);
        break;
    case code::LoadScene:
        scenes_->recall(scene, record_);
        break;
    case code::DeleteScene:
        scenes_->remove(scene, record_);
        break;
    case code::FactoryReset:
        factoryResetLocked();
        break;
    case code::AmpReset:
        loader_.onReset();
        if (reenumerateOnReset_) {
            // leaveBus() reports this to the loader again at the unplug itself. By default
            // reenumerateOnReset_ is off and the amplifier stays on the bus.
            loader_.onRestarting();
            pendingRestart_ = Restart::IntoLoader;
        }
        break;
    case code::RemoteReset:
        remoteLoader_.onReset();
        break;
    case code::UpgradeEnd:
        // onFinish() stands on the left so that it runs even when restarts are turned off.
        if (loader_.onFinish(payload, blobs_[code::SendApp]) && reenumerateOnFinish_) {
            loader_.onRebooting();
            pendingRestart_ = Restart::IntoApplication;
        }
        break;
    case code::RemoteUpgradeEnd:
        remoteLoader_.onFinish(payload, blobs_[code::RemoteSendApp]);
        // The remote loader's result starts no restart, so the amplifier stays on the bus.
        break;
    default:
        break;
    }
}

// A scene write counts once its last word is in; a shorter write stays in its blob only.
void Amplifier::chunkWritten(uint32_t cmd, uint32_t offset, uint32_t count)
{
    if (cmd != code::WriteScene && cmd != code::WriteScenePart)
        return;
    const SceneStore::Form form = sceneForm();
    const size_t bytes = cmd == code::WriteScene ? scenes_->sceneBytes(form) : scenes_->partBytes(form);
    const uint64_t words = (bytes + 3) / 4;
    // Goes on just for the chunk that covers the last word. For a 10-word scene, offset 8 with 4
    // words completes it, while offset 4 with 4 words does not. The sum is taken in 64 bits so
    // that it cannot wrap.
    if (offset >= words || uint64_t(offset) + count < words)
        return;
    // A copy, so that fitting it to the exact size leaves the collected blob untouched.
    Bytes data = blobs_[cmd];
    data.resize(bytes, 0);
    if (cmd == code::WriteScene)
        scenes_->store(int(selectedScene_), data, form, record_);
    else if (!scenes_->storePart(int(selectedScene_), int(selectedPart_), data, form, record_))
        ++rejectedParts_;
}

std::vector<Bytes> Amplifier::answer(const Bytes &request, const FaultHits &hits)
{
    // Needs mutex_ held. An empty result means silence, which the host sees as a read timeout.
    const uint32_t cmd = packet::word(request, 3);
    const CodeInfo *info = codeInfo(cmd);
    if (!info)
        return {}; // an amplifier does not answer a code it does not know
    const uint32_t offset = packet::payloadWord(request, 0);
    const uint32_t count = packet::payloadWord(request, 1);

    switch (info->kind) {
    case CodeKind::ChunkRead:
        return {chunkReadReply(cmd, offset, count)};
    case CodeKind::ChunkWrite:
    case CodeKind::Upload: {
        const bool upload = info->kind == CodeKind::Upload;
        const uint32_t n = std::min<uint32_t>(count, upload ? packet::kUploadWords : packet::kChunkWords);
        Bytes &b = blobs_[cmd];
        // Offset 0 begins a new transfer. Dropping the old bytes keeps the tail of a longer
        // earlier image out of a shorter new one.
        if (offset == 0) {
            b.clear();
            if (upload) {
                const uint32_t total = packet::payloadWord(request, 10);
                uploadTotals_[cmd] = total;
                // A total above the limit gets no buffer up front, yet it is still remembered and
                // passed to the loader.
                if (total <= kMaxUploadWords)
                    b.assign(size_t(total) * 4, 0);
            }
        }
        if (upload)
            uploadTotals_[cmd] = packet::payloadWord(request, 10);
        for (uint32_t i = 0; i < n && offset + i < kMaxUploadWords; ++i)
            packet::putU32(b, (size_t(offset) + i) * 4, packet::payloadWord(request, 2 + int(i)));
        if (upload)
            loaderFor(cmd).onChunk(uploadTotals_[cmd]);
        else
            chunkWritten(cmd, offset, n);
        Bytes echo;
        packet::putU32(echo, 0, offset);
        // Echoes the count as sent, even when fewer words were stored because of the cap.
        packet::putU32(echo, 4, count);
        return {reply(cmd, echo)};
    }
    case CodeKind::SingleRead:
    case CodeKind::ReplyOnly: {
        if ((cmd == code::GetReady || cmd == code::RemoteGetReady) && !loaderFor(cmd).onReadyPoll())
            return {}; // the loader is not up yet
        // Some requests are answered under another code: delay and phase under SpkTestGetResult,
        // the third sweep under SweepData1. The payload still comes from the code asked for.
        uint32_t replyCode = cmd;
        if (cmd == code::SpkTestGetDelay || cmd == code::SpkTestGetPhase)
            replyCode = code::SpkTestGetResult;
        else if (cmd == code::SweepData3)
            replyCode = code::SweepData1;
        return {reply(replyCode, singleReadPayload(cmd, request, hits.sumOffset))};
    }
    case CodeKind::Command:
        // Applied before the reply is framed, so the echo reports a command that has already taken
        // effect.
        applyCommand(cmd, request);
        return {reply(cmd, Bytes(request.begin() + 16, request.end()))};
    }
    return {};
}

// ---- restarting ----

void Amplifier::scheduleRestart(Restart restart)
{
    // Captured now, so that a reset before the delay runs out cancels the restart. Called with
    // mutex_ held.
    const uint64_t generation = generation_;
    timeline_.post(Clock::now() + std::chrono::milliseconds(unplugDelayMs_),
                   [this, generation, restart] { leaveBus(generation, restart); });
}

void Amplifier::leaveBus(uint64_t generation, Restart restart)
{
    uint16_t pid = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation != generation_ || present_ == 0)
            return;
        // Saved first, because makeDeadLocked() sets present_ to 0.
        pid = present_;
        makeDeadLocked();
        if (restart == Restart::IntoLoader)
            loader_.onRestarting();
        else
            loader_.onRebooting();
        // Posted before the unplug callback runs, so a slow callback does not push back the
        // return. With the starting delays the amplifier leaves after 5 ms and is back 20 ms
        // later.
        timeline_.post(Clock::now() + std::chrono::milliseconds(plugDelayMs_),
                       [this, generation, pid] { backOnBus(generation, pid); });
    }
    fireCallback(false, pid);
}

void Amplifier::backOnBus(uint64_t generation, uint16_t pid)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation != generation_ || present_ != 0)
            return; // reset, or a test put something else on the bus meanwhile
        present_ = pid;
        // Brought up to date before the callback, which may talk to the amplifier at once. Handles
        // from before the unplug stay dead, so the host has to open a new one.
        loader_.onBackOnBus();
    }
    fireCallback(true, pid);
}

} // namespace sim
