/*
 * Answers what the current amplifier can do by combining three sources: the information block it
 * reported, tables of model ids, and the counts last stored. Each query looks up the current
 * device afresh, so answers change as soon as another device becomes current or its information is
 * dropped. When a device reports its information, the slot for it copies the channel counts into
 * members, where they outlast a disconnect, and then announces the change. Support for a device
 * type is decided by asking both device families and comparing the reported type.
 */
#include "devmanager.h"

#include "dspdevice.h"

#include <QDebug>

#include <algorithm>
#include <initializer_list>

namespace {

DevManager *g_instance = nullptr;

constexpr int kSupportedDeviceType = 7;
constexpr quint32 kAuxOnlyModel = 0x4600a101u;
constexpr quint32 kUsbModel = 0x4800a102u;

// The closing 0 makes model id 0 match. With no device, currentModel() returns m_productModel,
// which starts at 0, so isSPDIFSupported() then answers yes.
constexpr quint32 kSpdifModels[] = {0x6800a102u, 0x6800a104u, 0x6800a105u, 0x8c00a101u,
                                    0x8c00a102u, 0x68eda103u, 0x8ceda101u, 0x8ceda102u,
                                    0x6800a103u, 0x6a00a101u, 0xff00b101u, 0u};
constexpr quint32 kDsdModels[] = {0x4800a201u, 0x4600a201u, 0x6a00a201u,
                                  0x4600a631u, 0x6a00a631u, 0x4600ad31u};
constexpr quint32 kSubMixModels[] = {0x6800a105u, 0x6a00a101u, 0x4800a101u, 0x8c00a102u,
                                     0x8ceda102u, 0x6800a104u, 0x4800a102u};
constexpr quint32 kMatchModels[] = {0x22eda101u, 0x4600a101u, 0x6a00a101u, 0x4800a101u, 0x4800a102u};
constexpr quint32 kNoSubMixModels[] = {0x4600a631u, 0x4600a201u, 0x4600ad31u};
constexpr quint32 kSixLowInputModels[] = {0x8c00a101u, 0x8a00a101u};

template <size_t N>
bool inList(const quint32 (&list)[N], quint32 model)
{
    return std::find(std::begin(list), std::end(list), model) != std::end(list);
}

// The current device's information, or null while it has not loaded one.
const DspDevInfo *loadedInfo()
{
    const DSPDevice *device = DSPDevice::currentDevice();
    return device && device->isDevInfoLoaded() ? device->devInfo() : nullptr;
}

// Needs a non-null info. For feature bits 0x28, bit 3 gives 0x28 >> 3 = 5, whose lowest bit is 1,
// so yes; bit 4 gives 2, so no.
bool featureBit(const DspDevInfo *info, int bit)
{
    return (info->featureBits() >> bit) & 1u;
}

} // namespace

// Call this before the device objects are built: a DSPDevice connects its devInfoLoaded signal to
// the manager in its constructor, and only if the manager exists by then.
DevManager *DevManager::createInstance()
{
    if (!g_instance)
        g_instance = new DevManager;
    return g_instance;
}

DevManager *DevManager::instance()
{
    return g_instance;
}

DevManager::DevManager()
    : QObject(nullptr)
{
}

DevManager::~DevManager()
{
    if (g_instance == this)
        g_instance = nullptr;
}

namespace {

// The current device's product model id; a closed or missing device reports the stored one.
quint32 currentModel(int fallback)
{
    const DSPDevice *device = DSPDevice::currentDevice();
    // Ids such as 0x8c00a101 exceed the positive range of int, so they are compared as unsigned
    // values.
    return quint32(device ? device->modelId() : fallback);
}

} // namespace

// After a disconnect this keeps answering with the count of the last device that reported one;
// before the first report it is the built-in default.
int DevManager::outputCount() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? info->outputCount() : m_outputCount;
}

int DevManager::inputCount() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? info->inputCount() : m_inputCount;
}

// Without loaded information the model id is tried before the stored count, which may come from a
// previous device: 0x4600a101 gives 2, 0x8c00a101 gives 6, and a model in neither rule gets the
// stored value.
int DevManager::lowInputCount() const
{
    if (const DspDevInfo *info = loadedInfo())
        return info->lowInputCount();
    const quint32 model = currentModel(m_productModel);
    if (model == kAuxOnlyModel)
        return 2;
    if (inList(kSixLowInputModels, model))
        return 6;
    return m_lowInputCount;
}

// Without a current device the source mode is unknown and the count is that of inputCount().
int DevManager::srcInputCount() const
{
    const DSPDevice *device = DSPDevice::currentDevice();
    return device && device->sourceMode() == 1 ? lowInputCount() : inputCount();
}

int DevManager::sceneCount() const
{
    if (const DspDevInfo *info = loadedInfo())
        return info->sceneCount();
    return currentModel(m_productModel) == kAuxOnlyModel ? 6 : 10;
}

// Answers yes until the information is loaded; from then on the device's own bit decides.
bool DevManager::isHighInSupported() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? featureBit(info, 0) : true;
}

bool DevManager::isLowInSupported() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? featureBit(info, 1) : true;
}

bool DevManager::isBTSupported() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? featureBit(info, 2) : true;
}

bool DevManager::isSPDIFSupported() const
{
    const DspDevInfo *info = loadedInfo();
    const bool listed = inList(kSpdifModels, currentModel(m_productModel));
    // A listed model counts as supported even when its device reports the bit as clear.
    return info ? featureBit(info, 3) || listed : listed;
}

bool DevManager::isDSDSupported() const
{
    const DspDevInfo *info = loadedInfo();
    const bool listed = inList(kDsdModels, currentModel(m_productModel));
    return info ? featureBit(info, 4) || listed : listed;
}

bool DevManager::isUSBSupported() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? featureBit(info, 5) || currentModel(m_productModel) == kUsbModel : true;
}

bool DevManager::isOTGSupported() const
{
    const DspDevInfo *info = loadedInfo();
    return info ? featureBit(info, 6) : true;
}

// Reads the separate feature word, not the feature bits used above. Without information this
// excludes listed models, whereas isSubMixModel() admits listed ones: for model id 0 this answers
// yes and that one no.
bool DevManager::isSubMixSupported() const
{
    if (const DspDevInfo *info = loadedInfo())
        return info->featureWord() & 1u;
    return !inList(kNoSubMixModels, currentModel(m_productModel));
}

bool DevManager::isSubMixModel() const
{
    const DspDevInfo *info = loadedInfo();
    const bool listed = inList(kSubMixModels, currentModel(m_productModel));
    return info ? (info->featureWord() & 1u) || listed : listed;
}

bool DevManager::matchModelList() const
{
    return inList(kMatchModels, currentModel(m_productModel));
}

QString DevManager::btVersion() const
{
    const DspDevInfo *info = loadedInfo();
    if (!info)
        return QString();
    // The version is stored lowest part first: bytes 8, 9 and 10 holding 3, 2 and 1 give "1.2.3".
    return QStringLiteral("%1.%2.%3").arg(info->byte(10)).arg(info->byte(9)).arg(info->byte(8));
}

// Either family accepting the id is enough, whatever type was asked for; the type comparison
// matters only when both decline. Without loaded information the families are asked about id 0 and
// the type cannot match.
bool DevManager::supportedWithType(int deviceType) const
{
    bool typeMatch = false;
    int id = 0;
    if (const DspDevInfo *info = loadedInfo()) {
        typeMatch = info->deviceType() == deviceType;
        id = info->modelIdLow();
    }
    // Until both families exist, an empty slot simply answers no.
    if (const DSPDevice *small = DSPDevice::device(0)) {
        if (small->isSupportedModel(id))
            return true;
    }
    const DSPDevice *big = DSPDevice::device(1);
    return (big && big->isSupportedModel(id)) || typeMatch;
}

bool DevManager::isSupportedDevice() const
{
    return supportedWithType(kSupportedDeviceType);
}

bool DevManager::isSupportedDevice12() const
{
    return supportedWithType(12);
}

bool DevManager::isSupportedDevice15() const
{
    return supportedWithType(15);
}

void DevManager::doDevInfoLoaded()
{
    int features = 0;
    // DSPDevice makes itself current before it emits devInfoLoaded, so this is the device that has
    // just reported.
    if (const DSPDevice *device = DSPDevice::currentDevice()) {
        const DspDevInfo *info = device->devInfo();
        // Stored because closing the device resets its information block, after which the count
        // queries fall back to these members.
        m_outputCount = info->outputCount();
        m_inputCount = info->inputCount();
        m_lowInputCount = info->lowInputCount();
        features = info->featureBits();
    }
    qDebug() << "void DevManager::doDevInfoLoaded()" << features;
    // Emitted after the counts are stored, so receivers that query the manager at once see the new
    // values. It is sent even when there is no current device.
    emit DspDevChanged();
}

void DevManager::doProductModelLoad()
{
}
