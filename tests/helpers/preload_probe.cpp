// Opens the amplifier through whichever hidapi the dynamic linker resolves, asks once for its
// device information and prints the reply. Built against the system hidapi; a test runs it with
// the simulated amplifier preloaded to show that the preload takes hidapi's place.
//
// Usage: preload_probe [product id, default 0x0103]
// Exit: 0 a 64-byte reply was read, 2 no device opened, 3 the write failed, 4 no reply.

#include <hidapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned short kVendorId = 0x2018;
constexpr uint32_t kSignature = 0xBEEFFEE3;
constexpr uint32_t kGetDevInfo = 0x60000300;

void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t get32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

int main(int argc, char *argv[])
{
    const auto pid = static_cast<unsigned short>(argc > 1 ? std::strtoul(argv[1], nullptr, 0) : 0x0103);
    if (hid_init() != 0) {
        std::printf("init failed\n");
        return 2;
    }
    hid_device *dev = hid_open(kVendorId, pid, nullptr);
    if (!dev) {
        std::printf("open %04x:%04x failed: %ls\n", kVendorId, pid, hid_error(nullptr));
        hid_exit();
        return 2;
    }
    wchar_t text[256] = {0};
    if (hid_get_manufacturer_string(dev, text, 256) == 0)
        std::printf("manufacturer: %ls\n", text);

    unsigned char report[65] = {0};
    unsigned char *pkt = report + 1; // byte 0: report id 0
    put32(pkt + 0, 1);
    put32(pkt + 4, kSignature);
    put32(pkt + 12, kGetDevInfo);
    uint32_t sum = get32(pkt + 4);
    for (int w = 3; w < 16; ++w)
        sum += get32(pkt + 4 * w);
    put32(pkt + 8, sum);

    int rc = 0;
    if (hid_write(dev, report, sizeof report) != int(sizeof report)) {
        std::printf("write failed: %ls\n", hid_error(dev));
        rc = 3;
    } else {
        unsigned char in[64] = {0};
        const int n = hid_read_timeout(dev, in, sizeof in, 5000);
        std::printf("reply %d:", n);
        for (int i = 0; i < n; ++i)
            std::printf("%02x", in[i]);
        std::printf("\n");
        rc = n == 64 ? 0 : 4;
    }
    hid_close(dev);
    hid_exit();
    return rc;
}
