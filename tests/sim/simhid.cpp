// The hidapi C interface over the simulated amplifier, with the signatures of the system header so
// that test programs link it in place of hidapi and a preloaded copy takes its place at run time.
// Every function of the header is here: a preloaded program must never fall through to the real
// library for one of them.

#include "simmodel.h"

using sim::Amplifier;

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    // The returned reference is dropped; the call is made for its effect of reaching the shared
    // instance before any device is opened.
    Amplifier::instance();
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    // The amplifier is not touched, so its state carries over a hid_exit followed by another
    // hid_init.
    return 0;
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    // The list belongs to the caller, who gives it back through hid_free_enumeration.
    return Amplifier::instance().enumerate(vendor_id, product_id);
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info *devs)
{
    // Lists go back to the simulator's own release function, which has to match the way enumerate
    // built them.
    sim::freeDeviceInfo(devs);
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t *serial_number)
{
    return Amplifier::instance().open(vendor_id, product_id, serial_number);
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open_path(const char *path)
{
    return Amplifier::instance().openPath(path);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    // By hidapi's convention the first byte of data is the report ID and length includes it; both
    // are passed on unchanged.
    return Amplifier::instance().write(dev, data, length);
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device *dev, unsigned char *data, size_t length, int milliseconds)
{
    // The timeout goes through as given, without consulting the nonblocking flag that hid_read
    // looks at.
    return Amplifier::instance().read(dev, data, length, milliseconds);
}

// Shares Amplifier::read with hid_read_timeout and differs just in where the timeout comes from,
// so the two cannot drift apart in how they deliver a report.
int HID_API_EXPORT HID_API_CALL hid_read(hid_device *dev, unsigned char *data, size_t length)
{
    Amplifier &amp = Amplifier::instance();
    // A timeout of 0 returns at once when no report is waiting, and -1 is hidapi's value for
    // waiting without limit.
    return amp.read(dev, data, length, amp.isNonblocking(dev) ? 0 : -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device *dev, int nonblock)
{
    // The mode set here is what a later hid_read picks up through isNonblocking.
    return Amplifier::instance().setNonblocking(dev, nonblock);
}

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device *dev, const unsigned char *, size_t)
{
    // The buffer and length are unnamed because they are not used; the outcome is whatever
    // unsupported returns for this device and message.
    return Amplifier::instance().unsupported(dev, L"the amplifier has no feature reports");
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device *dev, unsigned char *, size_t)
{
    return Amplifier::instance().unsupported(dev, L"the amplifier has no feature reports");
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device *dev, unsigned char *, size_t)
{
    // The caller's buffer is left unwritten here, so its contents mean nothing after the call.
    return Amplifier::instance().unsupported(dev, L"the amplifier has no numbered input reports");
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device *dev)
{
    Amplifier::instance().close(dev);
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    // The three string getters share one method and differ in the Text selector; maxlen counts
    // wide characters, not bytes.
    return Amplifier::instance().string(dev, Amplifier::Text::Manufacturer, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return Amplifier::instance().string(dev, Amplifier::Text::Product, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return Amplifier::instance().string(dev, Amplifier::Text::Serial, string, maxlen);
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_get_device_info(hid_device *dev)
{
    // In hidapi this record belongs to the device handle, so callers must not pass it to
    // hid_free_enumeration.
    return Amplifier::instance().deviceInfo(dev);
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device *dev, int, wchar_t *, size_t)
{
    return Amplifier::instance().unsupported(dev, L"indexed strings are not simulated");
}

HID_API_EXPORT const wchar_t *HID_API_CALL hid_error(hid_device *dev)
{
    // hidapi lets dev be null to ask for an error not tied to an open device, so it is handed on
    // unchecked.
    return Amplifier::instance().error(dev);
}

HID_API_EXPORT const struct hid_api_version *HID_API_CALL hid_version(void)
{
    // Static because the caller receives its address. The numbers come from the header's macros,
    // so a program sees the version this code was built against.
    static const hid_api_version version = {HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &version;
}

HID_API_EXPORT const char *HID_API_CALL hid_version_str(void)
{
    return HID_API_VERSION_STR;
}

} // extern "C"
