#pragma once

#include <QMetaType>
#include <QtGlobal>

// The 32-bit command code of the USB protocol (word 3 of every packet); it names a request and
// its reply alike. The top byte tells the area: 0x17 scenes and record, 0x18 system, 0x20 live
// parameters and measurements, 0x60 amplifier and firmware, 0x70 boot loader.
enum CmdCode : quint32 {
    CmdCode_DSP_GetAllParam = 0x17120053,
    CmdCode_DSP_SaveParam = 0x17120056,
    CmdCode_DSP_LoadScene = 0x17120058,
    CmdCode_DSP_SaveScene = 0x17120059,
    CmdCode_DSP_SetDefaultScene = 0x1712005A,
    CmdCode_DSP_DeleteScene = 0x1712005B,
    CmdCode_DSP_SelectScene = 0x1712005C,
    CmdCode_DSP_ReadScene = 0x1712005D,
    CmdCode_DSP_WriteScene = 0x1712005E,
    CmdCode_DSP_GetGlobalParam = 0x1712005F,
    CmdCode_DSP_SelectSceneRead = 0x17120060,
    CmdCode_DSP_SelectSceneWrite = 0x17120061,
    CmdCode_DSP_ReadScenePart = 0x17120062,
    CmdCode_DSP_WriteScenePart = 0x17120063,
    CmdCode_DSP_GetSubInfo = 0x17120064,
    CmdCode_DSP_GetSceneNames = 0x17120065,
    CmdCode_DSP_SetSceneName = 0x17120066,

    CmdCode_SYS_FactoryReset = 0x18000001,

    CmdCode_PARAM_SetMasterVol = 0x20000002,
    CmdCode_PARAM_SetInputEnable = 0x20000003,
    CmdCode_PARAM_SetInputVol = 0x20000004,
    CmdCode_PARAM_SetEQ = 0x20000005,
    CmdCode_PARAM_SetHPF = 0x20000006,
    CmdCode_PARAM_SetLPF = 0x20000007,
    CmdCode_PARAM_SetChnParam = 0x20000009,
    CmdCode_PARAM_SpkTestStart = 0x2000000D,
    CmdCode_PARAM_SpkTestGetResult = 0x2000000F,
    CmdCode_PARAM_SpkTestGetDelay = 0x20000010,
    CmdCode_PARAM_SpkTestGetPhase = 0x20000011,
    CmdCode_PARAM_SweepStart = 0x20000012,
    CmdCode_PARAM_SweepData1 = 0x20000013,
    CmdCode_PARAM_SweepData2 = 0x20000014,
    CmdCode_PARAM_SweepData3 = 0x20000015,
    CmdCode_PARAM_GetMicAmps = 0x20000016,
    CmdCode_PARAM_SetInputMask = 0x20000019,
    CmdCode_PARAM_SetSource = 0x2000001A,
    CmdCode_PARAM_SetSpeakerType = 0x2000001B,
    CmdCode_PARAM_SetMasterVol2 = 0x2000001F,
    CmdCode_PARAM_SetDspMode = 0x20000020,
    CmdCode_PARAM_SetSubParam = 0x20000021,
    CmdCode_PARAM_SetNoiseGate = 0x20000022,
    CmdCode_PARAM_SetRemoutMs = 0x20000025,

    CmdCode_AMP_SendApp = 0x60000001,
    CmdCode_AMP_UpgradeEnd = 0x60000002,
    CmdCode_AMP_GetCrc = 0x60000003,
    CmdCode_AMP_Reset = 0x60000004,
    CmdCode_AMP_GetReady = 0x60000005,
    CmdCode_AMP_RemoteSendApp = 0x60000100,
    CmdCode_AMP_RemoteUpgradeEnd = 0x60000101,
    CmdCode_AMP_RemoteGetCrc = 0x60000102,
    CmdCode_AMP_RemoteReset = 0x60000103,
    CmdCode_AMP_RemoteGetReady = 0x60000104,
    CmdCode_AMP_GetInfo = 0x60000200,
    CmdCode_AMP_GetDevInfo = 0x60000300,
    CmdCode_AMP_GetModel = 0x60000301,

    CmdCode_BOOT_GetInfo = 0x70000004,
};
static_assert(sizeof(CmdCode) == 4, "a command code is one 32-bit packet word");
Q_DECLARE_METATYPE(CmdCode)

// How a command travels.
enum class CmdSend {
    Queued,        // through the device's command queue; the caller returns at once
    QueuedWaiting, // through the command queue; the caller waits for the result
    Read,          // a read request of the engine
    ReadWithParam, // a read request carrying parameter bytes
    Write,         // a write request of the engine
    ReplyOnly,     // never sent; only accepted as a reply code
};

// One row of the command table: everything the adapter needs to send a code.
struct CmdSpec {
    static constexpr int kNoTimeout = -1;
    static constexpr int kVaries = -1; // size given by the family, not by the code

    CmdCode code;
    const char *name;
    CmdSend send;
    bool chunked;      // moved in word chunks (offset and count in payload words 0 and 1)
    bool waits;        // the caller waits for the result (false: it comes as a signal)
    int timeoutMs;     // per packet, before each resend; kNoTimeout for none
    int timeoutAltMs;  // the 16-in/16-out family's time-out where it differs, else timeoutMs
    int requestBytes[2]; // data the host sends: one size, or one per family (0: none)
    int replyBytes[2];   // data the amplifier returns: one size, or one per family (0: none)
};

namespace CmdCodes {

constexpr int kQueuedTimeoutMs = 1000;

// The whole table, in code order.
const CmdSpec *table();
int tableSize();

// The row of `code`; null for a code the system does not know.
const CmdSpec *spec(quint32 code);

// "CmdCode_..." of a known code, "unknown command" otherwise.
const char *name(quint32 code);

// Codes that change what the amplifier holds: a live parameter, a stored scene, its name or the
// default one, the saved state, or everything at once (the factory reset). Reads, measurements
// and the firmware upgrade's own commands are not among them.
bool changesSettings(quint32 code);

// The two firmware-upload codes use the 8-word chunk with the image's total in word 10.
constexpr bool isUpload(quint32 code)
{
    return code == CmdCode_AMP_SendApp || code == CmdCode_AMP_RemoteSendApp;
}

} // namespace CmdCodes
