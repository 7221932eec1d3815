// The control interface: what tests do to the simulated amplifier and read back from it.

#include "simamp.h"
#include "simmodel.h"

#include <algorithm>

namespace sim {

namespace {

// The one simulated device, shared with the hid_* functions. Callers take its mutex_ themselves
// before they touch its fields.
Amplifier &amp()
{
    return Amplifier::instance();
}

} // namespace

uint32_t TranscriptEntry::cmd() const
{
    return packet::word(packet, 3);
}

uint32_t TranscriptEntry::word(int index) const
{
    return packet::word(packet, index);
}

uint32_t TranscriptEntry::payloadWord(int index) const
{
    return packet::payloadWord(packet, index);
}

void Control::reset()
{
    Amplifier &a = amp();
    a.timeline_.clear(); // before the lock: a restart under way may be waiting for it
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.resetLocked();
    // Wakes the threads blocked in waitReceived(), waitHeldWrite() or a held hid_write, so they
    // test their conditions against the fresh state.
    a.changed_.notify_all();
}

void Control::note(const std::string &text)
{
    amp().note(text);
}

// setPresent() has released the lock by the time the callback runs, so the callback may call back
// into Control; the mutex is not recursive. Product id 0 just empties the bus and fires nothing.
// Replacing a different device fires no unplug callback for the old one.
void Control::plug(uint16_t productId)
{
    setPresent(productId);
    if (productId != 0)
        amp().fireCallback(true, productId);
}

// The product id is copied before makeDeadLocked() takes the device off the bus, because the
// callback needs it. The inner scope ends the lock before the callback fires. On an empty bus
// there is no callback.
void Control::unplug()
{
    Amplifier &a = amp();
    uint16_t pid = 0;
    {
        std::lock_guard<std::mutex> lock(a.mutex_);
        pid = a.present_;
        a.makeDeadLocked();
    }
    if (pid != 0)
        a.fireCallback(false, pid);
}

// Three cases: 0 kills the open handles and stops there; an id other than the present one kills
// them and goes on to install the new device; the same id, or any id on an empty bus, leaves
// existing handles as they are.
void Control::setPresent(uint16_t productId)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    if (productId == 0 || (a.present_ != 0 && a.present_ != productId)) {
        a.makeDeadLocked(); // another device on the bus: what was open on the old one is gone
        if (productId == 0)
            return;
    }
    // Compared with the family last loaded, not with present_, so a device that leaves the bus and
    // returns in the same family does not get its defaults loaded again.
    if (record::familyOf(productId) != a.family_)
        a.loadFamilyDefaults(productId);
    a.present_ = productId;
}

// The lock covers this one call, as in the getters below, so two calls in a row can fall on either
// side of a change made by another thread.
bool Control::isPlugged()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.present_ != 0;
}

uint16_t Control::productId()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.present_;
}

int Control::openHandles()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return int(a.handles_.size());
}

int Control::openCalls()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.openCalls_;
}

int Control::badHandleCalls()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.badHandleCalls_;
}

void Control::setPlugCallbacks(std::function<void(uint16_t, uint16_t)> onPlug,
                               std::function<void(uint16_t, uint16_t)> onUnplug)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.onPlug_ = std::move(onPlug);
    a.onUnplug_ = std::move(onUnplug);
}

void Control::setStrings(const std::wstring &manufacturer, const std::wstring &product, const std::wstring &serial)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.manufacturer_ = manufacturer;
    a.product_ = product;
    a.serial_ = serial;
}

void Control::addFault(const Fault &fault)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.faults_.add(fault);
}

void Control::clearFaults()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.faults_.clear();
}

// Moves the held replies into the queues of the handles they belong to. A reply whose handle has
// been closed or has gone dead is discarded, since nobody can read it any more.
void Control::releaseHeld()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    for (Amplifier::HeldReply &held : a.held_) {
        Amplifier::Handle *h = a.handle(held.dev);
        if (!h || h->dead)
            continue;
        held.reply.due = Clock::now();
        // The queue is sorted by due time. upper_bound places the reply after those already due
        // and before later ones: with entries due 10 ms ago and in 50 ms, it goes between them.
        // Equal times keep the order in which the replies were held.
        auto pos = std::upper_bound(h->queue.begin(), h->queue.end(), held.reply.due,
                                    [](Clock::time_point t, const Amplifier::Reply &q) { return t < q.due; });
        h->queue.insert(pos, std::move(held.reply));
    }
    a.held_.clear();
    a.changed_.notify_all();
}

int Control::heldReplies()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return int(a.held_.size());
}

// An empty handler removes the entry, which gives the command back to the built-in model.
// Otherwise the new handler replaces an earlier one for the same command.
void Control::setHandler(uint32_t cmd, Handler handler)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    if (handler)
        a.handlers_[cmd] = std::move(handler);
    else
        a.handlers_.erase(cmd);
}

void Control::clearHandlers()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.handlers_.clear();
}

// Returns a copy, so the caller can walk it without the lock while packets are still arriving.
std::vector<TranscriptEntry> Control::transcript()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.transcript_;
}

// Filters by direction and command only, so packets with a bad checksum are included; look at each
// entry's valid field where that matters.
std::vector<TranscriptEntry> Control::received(uint32_t cmd)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    std::vector<TranscriptEntry> out;
    for (const TranscriptEntry &e : a.transcript_) {
        if (e.fromHost && (cmd == 0 || e.cmd() == cmd))
            out.push_back(e);
    }
    return out;
}

void Control::clearTranscript()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.transcript_.clear();
}

// Counts from the start of the current transcript, not from the moment of the call. If two
// matching packets are already recorded, a wait for two returns true at once; call
// clearTranscript() first to wait for new ones. A negative timeout is treated as zero, and false
// means that time ran out.
bool Control::waitReceived(uint32_t cmd, int count, int timeoutMs)
{
    Amplifier &a = amp();
    std::unique_lock<std::mutex> lock(a.mutex_);
    auto enough = [&] {
        const auto n = std::count_if(a.transcript_.begin(), a.transcript_.end(), [cmd](const TranscriptEntry &e) {
            return e.fromHost && (cmd == 0 || e.cmd() == cmd);
        });
        return n >= count;
    };
    return a.changed_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), enough);
}

void Control::setPacing(bool on)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.pacing_ = on;
}

void Control::holdWrites(bool on)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.holdWrites_ = on;
    // Stalled writers sleep on changed_, so without this wake-up they would not notice that the
    // hold has ended.
    a.changed_.notify_all();
}

int Control::heldWrites()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.heldWrites_;
}

// Lets a test be sure that a writer is really stuck before it goes on. Returns true at once if one
// already is.
bool Control::waitHeldWrite(int timeoutMs)
{
    Amplifier &a = amp();
    std::unique_lock<std::mutex> lock(a.mutex_);
    return a.changed_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                               [&a] { return a.heldWrites_ > 0; });
}

Bytes Control::frame(uint32_t cmd, const Bytes &payload)
{
    return packet::frame(0, cmd, payload);
}

Bytes Control::blob(uint32_t cmd)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.servedBlob(cmd);
}

// The live record is kept apart from the other blobs because the scene functions below read and
// change the mask and default scene inside it. Storing it in blobs_ would leave them working on
// the old record.
void Control::setBlob(uint32_t cmd, const Bytes &bytes)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    if (cmd == code::GetAllParam)
        a.record_ = bytes;
    else
        a.blobs_[cmd] = bytes;
}

// Returns 0 for a command that has had no upload, which looks the same as an upload that announced
// 0 words.
uint32_t Control::uploadTotalWords(uint32_t cmd)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    auto it = a.uploadTotals_.find(cmd);
    return it == a.uploadTotals_.end() ? 0 : it->second;
}

// Comes from the family's layout, so it stays the same even if setRecord() stored a record of
// another length.
size_t Control::recordSize()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return record::recordBytes(a.family_);
}

size_t Control::tailSize()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return record::tailBytes(a.family_);
}

Bytes Control::devInfo()
{
    return blob(code::GetDevInfo);
}

void Control::setDevInfo(const Bytes &bytes)
{
    setBlob(code::GetDevInfo, bytes);
}

// Offsets outside 0 to 27 are ignored. A shorter blob is first padded with zeros to 28 bytes, so
// the write always has room; a longer one keeps its length.
void Control::setDevInfoByte(int offset, uint8_t value)
{
    if (offset < 0 || offset >= devinfo::kSize)
        return;
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    Bytes &d = a.blobs_[code::GetDevInfo];
    d.resize(std::max<size_t>(d.size(), devinfo::kSize), 0);
    d[size_t(offset)] = value;
}

// Stores the low byte first: 0x1234 at offset 2 puts 0x34 in byte 2 and 0x12 in byte 3. The lock
// is left to setDevInfoByte(), because taking it here as well would lock the mutex twice.
void Control::setDevInfoU16(int offset, uint16_t value)
{
    setDevInfoByte(offset, uint8_t(value));
    setDevInfoByte(offset + 1, uint8_t(value >> 8));
}

// Low half first, like the bytes within each half: the value 1 at offset 24 gives the bytes 1, 0,
// 0, 0.
void Control::setDevInfoU32(int offset, uint32_t value)
{
    setDevInfoU16(offset, uint16_t(value));
    setDevInfoU16(offset + 2, uint16_t(value >> 16));
}

void Control::setModel(const std::string &model)
{
    Bytes b(32, 0);
    // At most 31 characters are copied into the zeroed 32 bytes, so the last byte stays zero and
    // ends even an overlong name.
    std::copy_n(model.begin(), std::min<size_t>(model.size(), 31), b.begin());
    setBlob(code::GetModel, b);
}

void Control::setBootInfo(const Bytes &bytes)
{
    setBlob(code::BootGetInfo, bytes);
}

// Always returns ten names, so the index is the scene slot. A name ends at its first zero byte or
// after 32 bytes, and a slot beyond the end of a short blob gives an empty string.
std::vector<std::string> Control::sceneNames()
{
    const Bytes names = blob(code::GetSceneNames);
    std::vector<std::string> out;
    for (size_t i = 0; i < 10; ++i) {
        std::string n;
        for (size_t j = i * 32; j < std::min(names.size(), i * 32 + 32) && names[j] != 0; ++j)
            n += char(names[j]);
        out.push_back(n);
    }
    return out;
}

void Control::setSceneName(int index, const std::string &name)
{
    if (index < 0 || index >= 10)
        return;
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    Bytes &names = a.blobs_[code::GetSceneNames];
    names.resize(320, 0);
    // Slot 2, for example, covers bytes 64 to 95. The slot is cleared before the copy so that a
    // shorter name leaves nothing of the old one behind it.
    auto slot = names.begin() + index * 32;
    std::fill(slot, slot + 32, 0);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 32), slot);
}

Bytes Control::record()
{
    return blob(code::GetAllParam);
}

void Control::setRecord(const Bytes &recordAndTail)
{
    setBlob(code::GetAllParam, recordAndTail);
}

// Built from the family each time, so it can be compared with the live record without changing it.
Bytes Control::factoryRecord()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return record::initial(a.family_);
}

Bytes Control::subInfo()
{
    return blob(code::GetSubInfo);
}

Bytes Control::scene(int slot)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.scenes_->slot(slot);
}

// Marks the slot as present as well, but leaves the default scene alone. Slots out of range are
// ignored.
void Control::setScene(int slot, const Bytes &rec)
{
    if (slot < 0 || slot >= record::kSceneSlots)
        return;
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.scenes_->setSlot(slot, rec);
    // The mask is kept inside the live record, so record() changes too. The shift binds before the
    // OR: mask 1 with slot 2 becomes 1 | 4 = 5.
    a.scenes_->setMask(a.record_, a.scenes_->mask(a.record_) | 1u << slot);
}

uint32_t Control::sceneMask()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.scenes_->mask(a.record_);
}

// Changes only the bits in the live record; what the slots hold stays as it was.
void Control::setSceneMask(uint32_t mask)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.scenes_->setMask(a.record_, mask);
}

int Control::defaultScene()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.scenes_->defaultScene(a.record_);
}

void Control::setDefaultScene(int slot)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.scenes_->setDefaultScene(a.record_, slot);
}

uint8_t Control::sceneCarry(int slot, int channel)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.scenes_->carry(slot, channel);
}

void Control::setSceneCarry(int slot, int channel, uint8_t value)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.scenes_->setCarry(slot, channel, value);
}

// Worked out on each call, so a later change to the record version in the device information shows
// up here.
bool Control::packedScenes()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.sceneForm() == SceneStore::Form::Packed;
}

int Control::selectedScene()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return int(a.selectedScene_);
}

int Control::selectedPart()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return int(a.selectedPart_);
}

int Control::rejectedParts()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.rejectedParts_;
}

int Control::factoryResets()
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    return a.factoryResets_;
}

// Returns a snapshot of the chosen loader's status. The received image is kept with the blobs
// under the matching send command, so it is copied in separately; without such a blob, the image
// from status() stands.
UpgradeStatus Control::upgrade(bool remote)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    UpgradeStatus s = (remote ? a.remoteLoader_ : a.loader_).status();
    auto it = a.blobs_.find(remote ? code::RemoteSendApp : code::SendApp);
    if (it != a.blobs_.end())
        s.image = it->second;
    return s;
}

void Control::setLoaderReadyAfter(int polls, bool remote)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    (remote ? a.remoteLoader_ : a.loader_).setReadyAfter(polls);
}

// Both settings are replaced on every call, so a test that wants to change one must pass the
// current value of the other.
void Control::setReenumeration(bool onReset, bool onFinish)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.reenumerateOnReset_ = onReset;
    a.reenumerateOnFinish_ = onFinish;
}

// Negative delays are stored as 0.
void Control::setRebootDelays(int unplugAfterMs, int plugAfterMs)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.unplugDelayMs_ = std::max(0, unplugAfterMs);
    a.plugDelayMs_ = std::max(0, plugAfterMs);
}

void Control::setTrimLastChunk(bool on)
{
    Amplifier &a = amp();
    std::lock_guard<std::mutex> lock(a.mutex_);
    a.trimLastChunk_ = on;
}

} // namespace sim
