// What the preloaded amplifier adds for whole-program runs: the initial scene state and record
// from the environment, a stand-in for the udev monitor so that plugging and unplugging reach
// the program's watcher, and a control FIFO through which a running test plugs, unplugs and
// arms faults. Only in the preload build: a test program links libudev and drives the model
// through the control interface itself.

#if defined(SIMAMP_PRELOAD) && SIMAMP_PRELOAD

#include "simamp.h"
#include "simpreload.h"

#include <libudev.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// ---- A udev that only knows the simulated amplifier ----
//
// The program's watcher reads hidraw uevents through libudev. The simulated amplifier is on no
// real bus, so the preload answers those calls itself: enumeration lists the amplifier while it
// is present, and plug and unplug become "add" and "remove" events on a pipe the monitor polls.

struct udev {
    int refs = 1;
};

// One reference-counted device node. Only the parent made by makeDevice() carries hidId; the child
// has the action and the hidraw path.
struct udev_device {
    std::string action;
    std::string syspath;
    std::string hidId;
    udev_device *parent = nullptr; // owned by the child, as libudev does
    int refs = 1;
};

// A scan adds at most one entry, so next stays null and a caller's loop ends after the first.
struct udev_list_entry {
    std::string name;
    udev_list_entry *next = nullptr;
};

struct udev_enumerate {
    int refs = 1;
    std::deque<udev_list_entry> entries;
};

struct udev_monitor {
    int refs = 1;
    // Borrowed from g_pipe: every monitor gets the same read end, and releasing a monitor does not
    // close it.
    int readFd = -1;
};

namespace {

constexpr const char *kSysPath = "/sys/devices/simamp/0003:2018:0001/hidraw/hidraw0";

struct UdevEvent {
    bool arrival;
    uint16_t productId;
};

// Guards the event queue, the pipe and the monitoring flag below. Events are posted from the plug
// callbacks and taken by whoever polls the monitor, which may be different threads.
std::mutex g_udevLock;
// Runs in step with the pipe: one byte is written for each event queued and one is read for each
// event taken.
std::deque<UdevEvent> g_events;
int g_pipe[2] = {-1, -1};
bool g_monitoring = false;

// Follows the kernel's HID_ID form of bus, vendor and product in hex, where bus 0003 is USB;
// product 0x0103 ends the string as 00000103. The text is 22 characters long, so it fits the
// buffer.
std::string hidIdFor(uint16_t productId)
{
    char text[32];
    std::snprintf(text, sizeof text, "0003:%08X:%08X", unsigned(sim::kVendorId), unsigned(productId));
    return text;
}

// Returns a child and its parent, each allocated here. The caller owns the child and frees both
// with one udev_device_unref().
udev_device *makeDevice(const std::string &action, uint16_t productId)
{
    auto *dev = new udev_device;
    dev->action = action;
    dev->syspath = kSysPath;
    dev->parent = new udev_device;
    dev->parent->syspath = "/sys/devices/simamp/0003:2018:0001";
    dev->parent->hidId = hidIdFor(productId);
    return dev;
}

void postEvent(bool arrival, uint16_t productId)
{
    std::lock_guard<std::mutex> lock(g_udevLock);
    if (!g_monitoring)
        return; // nobody listens yet: what is present is found by enumeration
    g_events.push_back({arrival, productId});
    const char byte = 1;
    // The byte wakes a poll on the monitor's descriptor. If it cannot be written, for instance
    // because the non-blocking pipe is full, the event is taken back so that the queue does not
    // get ahead of the pipe.
    if (::write(g_pipe[1], &byte, 1) != 1)
        g_events.pop_back();
}

} // namespace

extern "C" {

udev *udev_new(void)
{
    return new udev;
}

udev *udev_unref(udev *u)
{
    if (u && --u->refs == 0)
        delete u;
    return nullptr;
}

udev_monitor *udev_monitor_new_from_netlink(udev *, const char *)
{
    std::lock_guard<std::mutex> lock(g_udevLock);
    // The pipe is created once and then reused by later monitors. It is non-blocking so that
    // neither a full nor an empty pipe can stall a caller that holds the lock.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    auto *m = new udev_monitor;
    m->readFd = g_pipe[0];
    return m;
}

int udev_monitor_filter_add_match_subsystem_devtype(udev_monitor *, const char *, const char *)
{
    // No filter is needed, because the only events posted are those of the simulated hidraw
    // device.
    return 0;
}

int udev_monitor_enable_receiving(udev_monitor *)
{
    std::lock_guard<std::mutex> lock(g_udevLock);
    // From here on postEvent() queues events. A caller that enables first and enumerates
    // afterwards leaves no gap in which a plug goes unseen.
    g_monitoring = true;
    return 0;
}

int udev_monitor_get_fd(udev_monitor *m)
{
    return m ? m->readFd : -1;
}

udev_device *udev_monitor_receive_device(udev_monitor *)
{
    std::lock_guard<std::mutex> lock(g_udevLock);
    if (g_events.empty())
        return nullptr;
    char byte;
    // Taking the byte together with its event makes the descriptor stop polling as readable once
    // the last event is gone.
    if (::read(g_pipe[0], &byte, 1) != 1)
        return nullptr;
    const UdevEvent e = g_events.front();
    g_events.pop_front();
    return makeDevice(e.arrival ? "add" : "remove", e.productId);
}

udev_monitor *udev_monitor_unref(udev_monitor *m)
{
    if (m && --m->refs == 0) {
        std::lock_guard<std::mutex> lock(g_udevLock);
        // The pipe stays open for a later monitor; only the queueing of new events stops.
        g_monitoring = false;
        delete m;
    }
    return nullptr;
}

udev_enumerate *udev_enumerate_new(udev *)
{
    return new udev_enumerate;
}

int udev_enumerate_add_match_subsystem(udev_enumerate *, const char *)
{
    return 0;
}

int udev_enumerate_scan_devices(udev_enumerate *e)
{
    if (!e)
        return -EINVAL;
    // Each scan replaces the previous result, so entry pointers handed out before it are no longer
    // valid.
    e->entries.clear();
    if (sim::Control::isPlugged())
        e->entries.push_back({kSysPath, nullptr});
    return 0;
}

udev_list_entry *udev_enumerate_get_list_entry(udev_enumerate *e)
{
    // The entry still belongs to the enumeration and must not be used after the next scan or the
    // final unref.
    return e && !e->entries.empty() ? &e->entries.front() : nullptr;
}

udev_enumerate *udev_enumerate_unref(udev_enumerate *e)
{
    if (e && --e->refs == 0)
        delete e;
    return nullptr;
}

udev_list_entry *udev_list_entry_get_next(udev_list_entry *entry)
{
    return entry ? entry->next : nullptr;
}

const char *udev_list_entry_get_name(udev_list_entry *entry)
{
    return entry ? entry->name.c_str() : nullptr;
}

udev_device *udev_device_new_from_syspath(udev *, const char *syspath)
{
    if (!syspath || std::strcmp(syspath, kSysPath) != 0)
        return nullptr;
    // A product id of 0 means that nothing is on the bus, so the path then has no device. The
    // action is left empty because this device does not come from an event, and
    // udev_device_get_action() reports that as null.
    const uint16_t pid = sim::Control::productId();
    return pid ? makeDevice("", pid) : nullptr;
}

udev_device *udev_device_get_parent_with_subsystem_devtype(udev_device *dev, const char *, const char *)
{
    // The parent is lent without a new reference, as in libudev, so the caller must not unref it.
    return dev ? dev->parent : nullptr;
}

const char *udev_device_get_property_value(udev_device *dev, const char *key)
{
    // HID_ID is the only property known. Asking the hidraw child for it gives null, so a caller
    // has to go to the parent first.
    if (!dev || !key || std::strcmp(key, "HID_ID") != 0 || dev->hidId.empty())
        return nullptr;
    return dev->hidId.c_str();
}

const char *udev_device_get_syspath(udev_device *dev)
{
    return dev ? dev->syspath.c_str() : nullptr;
}

const char *udev_device_get_action(udev_device *dev)
{
    return dev && !dev->action.empty() ? dev->action.c_str() : nullptr;
}

udev_device *udev_device_unref(udev_device *dev)
{
    if (dev && --dev->refs == 0) {
        // The parent goes with its child whatever its own count says; a null parent is harmless to
        // delete.
        delete dev->parent;
        delete dev;
    }
    return nullptr;
}

} // extern "C"

// ---- Set-up from the environment and the control FIFO ----

namespace sim {
namespace {

// Base 0 accepts 0x0103 as hex, 259 as decimal and a leading 0 as octal, so 010 is 8. Trailing
// characters make the text invalid, and *out is then left alone. The value is cut to 32 bits, so
// "-1" gives 0xFFFFFFFF, which apply() turns back into -1 for a fault's times.
bool number(const std::string &text, uint32_t *out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0')
        return false;
    *out = uint32_t(v);
    return true;
}

// Empty parts are dropped, so repeated or trailing separators do no harm: "plug  0x0103" still
// gives two words.
std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        if (!item.empty())
            parts.push_back(item);
    return parts;
}

bool readFile(const char *path, Bytes *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool faultKind(const std::string &name, FaultKind *kind)
{
    static const std::pair<const char *, FaultKind> kinds[] = {
        {"drop", FaultKind::DropReply},         {"delay", FaultKind::DelayReply},
        {"corrupt", FaultKind::CorruptChecksum}, {"stale", FaultKind::StaleOffset},
        {"badcount", FaultKind::BadCount},       {"wrongpart", FaultKind::WrongPartIndex},
        {"shortwrite", FaultKind::ShortWrite},   {"failwrite", FaultKind::FailWrite},
        {"readerror", FaultKind::ReadError},     {"unplug", FaultKind::UnplugMidTransfer},
        {"ignore", FaultKind::IgnoreRequest},    {"badsum", FaultKind::BadImageSum},
        {"hold", FaultKind::HoldReply},
    };
    for (const auto &k : kinds)
        if (name == k.first) {
            *kind = k.second;
            return true;
        }
    return false;
}

// The product that a bare "plug" brings back: the one present at start-up or the one last plugged
// by command.
uint16_t g_lastProductId = 0x0103;

// One command line; false when it is not understood (it is noted as such).
bool apply(const std::string &line)
{
    const std::vector<std::string> words = split(line, ' ');
    if (words.empty())
        return false;
    const std::string &verb = words[0];
    if (verb == "plug") {
        uint32_t pid = g_lastProductId;
        if (words.size() > 1 && !number(words[1], &pid))
            return false;
        // Checked before the remembered id changes, so a refused command does not affect the next
        // bare "plug".
        if (pid != 0x0101 && pid != 0x0102 && pid != 0x0103)
            return false;
        g_lastProductId = uint16_t(pid);
        Control::plug(uint16_t(pid));
        return true;
    }
    if (verb == "unplug") {
        Control::unplug();
        return true;
    }
    if (verb == "clearfaults") {
        Control::clearFaults();
        return true;
    }
    // Changes nothing in the model; its use is the line that applyAndNote() writes, which marks a
    // point in a test's run.
    if (verb == "mark")
        return true;
    if (verb == "release") {
        Control::releaseHeld();
        return true;
    }
    if (verb == "fault" && words.size() > 1) {
        // Options may come in any order, as in "fault drop nth=2 times=1", and the ones left out
        // keep the defaults of Fault. The fault is added only after the whole line has been
        // understood, so a bad option arms nothing.
        Fault f{FaultKind::DropReply};
        if (!faultKind(words[1], &f.kind))
            return false;
        for (size_t i = 2; i < words.size(); ++i) {
            const size_t eq = words[i].find('=');
            uint32_t v = 0;
            if (eq == std::string::npos || !number(words[i].substr(eq + 1), &v))
                return false;
            const std::string key = words[i].substr(0, eq);
            if (key == "cmd")
                f.cmd = v;
            else if (key == "nth")
                f.nth = int(v);
            else if (key == "times")
                f.times = int(int32_t(v));
            else if (key == "delay")
                f.delayMs = int(v);
            else if (key == "value")
                f.value = v;
            else
                return false;
        }
        Control::addFault(f);
        return true;
    }
    return false;
}

void applyAndNote(const std::string &raw)
{
    // Trailing blanks and carriage returns are removed first, so a line written with CRLF still
    // matches its verb. Blank lines and lines starting with # are skipped without a note.
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    if (line.empty() || line[0] == '#')
        return;
    const bool ok = apply(line);
    Control::note(std::string(ok ? "control " : "control-refused ") + line);
}

// Splits what the FIFO gave into lines; a partial line waits for its end.
void consume(std::string &pending, const char *data, size_t size)
{
    // If one read ends in "unp" and the next brings "lug\nma", "unplug" is run and "ma" stays in
    // pending for the following call.
    pending.append(data, size);
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
        applyAndNote(pending.substr(0, nl));
        pending.erase(0, nl + 1);
    }
}

void startControl(const char *path)
{
    struct stat st {};
    // A path that already exists is used as it is, which lets a test create the FIFO and write to
    // it beforehand.
    if (::stat(path, &st) != 0 && ::mkfifo(path, 0600) != 0) {
        std::fprintf(stderr, "simamp: cannot create the control FIFO %s: %s\n", path, std::strerror(errno));
        return;
    }
    // Read and write: the FIFO never reports end of file when a test closes its end.
    const int fd = ::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "simamp: cannot open the control FIFO %s: %s\n", path, std::strerror(errno));
        return;
    }
    // What a test wrote before the program started is applied before the first open returns,
    // so a fault armed that way is in place before the first packet.
    auto *pending = new std::string;
    char buf[512];
    ssize_t n;
    // The descriptor is non-blocking, so this loop ends as soon as the backlog has been read.
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        consume(*pending, buf, size_t(n));
    // The detached thread takes over the descriptor and the partial line. The string is on the
    // heap because the thread goes on using it after this function has returned.
    std::thread([fd, pending] {
        char b[512];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // An interrupted poll is not an error: the read below then finds nothing and the loop
            // waits again.
            if (::poll(&p, 1, -1) < 0 && errno != EINTR)
                return;
            ssize_t got;
            while ((got = ::read(fd, b, sizeof b)) > 0)
                consume(*pending, b, size_t(got));
        }
    }).detach();
}

void setUpScenes()
{
    // The record is loaded before the scenes, because SIMAMP_SCENES fills its slots from the live
    // record.
    if (const char *path = std::getenv("SIMAMP_RECORD")) {
        Bytes bytes;
        const size_t recordBytes = Control::recordSize();
        const size_t total = recordBytes + Control::tailSize();
        if (!readFile(path, &bytes) || (bytes.size() != recordBytes && bytes.size() != total)) {
            std::fprintf(stderr, "simamp: SIMAMP_RECORD %s is not a record of %zu or %zu bytes\n", path,
                         recordBytes, total);
        } else {
            Bytes live = Control::record();
            std::copy(bytes.begin(), bytes.end(), live.begin()); // a record alone keeps the tail
            Control::setRecord(live);
        }
    }
    if (const char *list = std::getenv("SIMAMP_SCENES")) {
        const Bytes live = Control::record();
        // A scene slot takes the record without its tail, so the live bytes are cut at
        // recordSize().
        const Bytes rec(live.begin(), live.begin() + long(Control::recordSize()));
        uint32_t mask = 0;
        for (const std::string &item : split(list, ',')) {
            uint32_t slot = 0;
            // Items that are not a number from 0 to 9 are skipped without stopping the rest of the
            // list.
            if (number(item, &slot) && slot < 10) {
                Control::setScene(int(slot), rec);
                mask |= 1u << slot;
            }
        }
        // The mask holds exactly the slots listed: "1,3" gives binary 1010, or 10. A list with no
        // valid slot sets it to 0.
        Control::setSceneMask(mask);
    }
    if (const char *names = std::getenv("SIMAMP_SCENE_NAMES")) {
        for (const std::string &item : split(names, ';')) {
            // Only the first = separates slot and name, so a name may itself contain one, and "3="
            // sets an empty name. Commas are free for use in names because the items are split at
            // semicolons.
            const size_t eq = item.find('=');
            uint32_t slot = 0;
            if (eq != std::string::npos && number(item.substr(0, eq), &slot) && slot < 10)
                Control::setSceneName(int(slot), item.substr(eq + 1));
        }
    }
    if (const char *def = std::getenv("SIMAMP_DEFAULT_SCENE")) {
        uint32_t slot = 0;
        if (number(def, &slot) && slot < 10)
            Control::setDefaultScene(int(slot));
    }
}

} // namespace

// The order matters. The callbacks are in place before any command can plug or unplug, the product
// id is remembered before a bare "plug" may need it, and the scenes are set before the FIFO's
// backlog is applied, so that commands act on the finished state.
void startPreloadExtras()
{
    Control::setPlugCallbacks([](uint16_t, uint16_t pid) { postEvent(true, pid); },
                              [](uint16_t, uint16_t pid) { postEvent(false, pid); });
    if (Control::productId() != 0)
        g_lastProductId = Control::productId();
    setUpScenes();
    if (const char *path = std::getenv("SIMAMP_CONTROL"))
        startControl(path);
}

} // namespace sim

#endif // SIMAMP_PRELOAD
