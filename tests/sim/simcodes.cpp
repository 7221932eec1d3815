/*
 * Pairs command codes with a name, the way they travel and the bytes they carry. Callers either
 * look up a single code or walk the entire table; both routes hand out pointers into the same
 * constant array, so a row found by one is the very row seen by the other. The array has static
 * storage, so the pointers stay valid while the program runs and nobody frees them.
 */
#include "simcodes.h"

namespace sim {
namespace {

using K = CodeKind;

// Sizes are those of a 16-in/16-out amplifier where the families differ; 0 where nothing fixed travels.
const CodeInfo kCodes[] = {
    {code::GetAllParam, "GetAllParam", K::ChunkRead, 16556},
    {code::SaveParam, "SaveParam", K::Command, 0},
    {code::LoadScene, "LoadScene", K::Command, 4},
    {code::SaveScene, "SaveScene", K::Command, 4},
    {code::SetDefaultScene, "SetDefaultScene", K::Command, 4},
    {code::DeleteScene, "DeleteScene", K::Command, 4},
    {code::SelectScene, "SelectScene", K::Command, 4},
    {code::ReadScene, "ReadScene", K::ChunkRead, 16452},
    {code::WriteScene, "WriteScene", K::ChunkWrite, 16452},
    {code::GetGlobalParam, "GetGlobalParam", K::ChunkRead, 96},
    {code::SelectSceneRead, "SelectSceneRead", K::Command, 8},
    {code::SelectSceneWrite, "SelectSceneWrite", K::Command, 8},
    {code::ReadScenePart, "ReadScenePart", K::ChunkRead, 1996},
    {code::WriteScenePart, "WriteScenePart", K::ChunkWrite, 1996},
    {code::GetSubInfo, "GetSubInfo", K::ChunkRead, 48},
    {code::GetSceneNames, "GetSceneNames", K::ChunkRead, 320},
    {code::SetSceneName, "SetSceneName", K::Command, 36},
    {code::FactoryReset, "FactoryReset", K::Command, 0},
    {code::SetMasterVol, "SetMasterVol", K::Command, 16},
    {code::SetInputEnable, "SetInputEnable", K::Command, 24},
    {code::SetInputVol, "SetInputVol", K::Command, 24},
    {code::SetEQ, "SetEQ", K::Command, 48},
    {code::SetHPF, "SetHPF", K::Command, 48},
    {code::SetLPF, "SetLPF", K::Command, 48},
    {code::SetChnParam, "SetChnParam", K::Command, 24},
    {code::SpkTestStart, "SpkTestStart", K::Command, 48},
    {code::SpkTestGetResult, "SpkTestGetResult", K::ReplyOnly, 48},
    {code::SpkTestGetDelay, "SpkTestGetDelay", K::SingleRead, 48},
    {code::SpkTestGetPhase, "SpkTestGetPhase", K::SingleRead, 48},
    {code::SweepStart, "SweepStart", K::Command, 48},
    {code::SweepData1, "SweepData1", K::ReplyOnly, 48},
    {code::SweepData2, "SweepData2", K::ReplyOnly, 48},
    {code::SweepData3, "SweepData3", K::SingleRead, 48},
    {code::GetMicAmps, "GetMicAmps", K::SingleRead, 40},
    {code::SetInputMask, "SetInputMask", K::Command, 4},
    {code::SetSource, "SetSource", K::Command, 4},
    {code::SetSpeakerType, "SetSpeakerType", K::Command, 12},
    {code::SetMasterVol2, "SetMasterVol2", K::Command, 16},
    {code::SetDspMode, "SetDspMode", K::Command, 4},
    {code::SetSubParam, "SetSubParam", K::Command, 28},
    {code::SetNoiseGate, "SetNoiseGate", K::Command, 16},
    {code::SetRemoutMs, "SetRemoutMs", K::Command, 4},
    {code::SendApp, "SendApp", K::Upload, 0},
    {code::UpgradeEnd, "UpgradeEnd", K::Command, 28},
    {code::GetCrc, "GetCrc", K::SingleRead, 28},
    {code::AmpReset, "AmpReset", K::Command, 0},
    {code::GetReady, "GetReady", K::SingleRead, 6},
    {code::RemoteSendApp, "RemoteSendApp", K::Upload, 0},
    {code::RemoteUpgradeEnd, "RemoteUpgradeEnd", K::Command, 28},
    {code::RemoteGetCrc, "RemoteGetCrc", K::SingleRead, 28},
    {code::RemoteReset, "RemoteReset", K::Command, 0},
    {code::RemoteGetReady, "RemoteGetReady", K::SingleRead, 6},
    {code::GetInfo, "GetInfo", K::ReplyOnly, 48},
    {code::GetDevInfo, "GetDevInfo", K::SingleRead, 28},
    {code::GetModel, "GetModel", K::SingleRead, 32},
    {code::BootGetInfo, "BootGetInfo", K::SingleRead, 32},
};

} // namespace

// Scans from the top, so rows need no sorted order and the first match would win over a duplicate.
// For 0x1712005D the scan passes seven rows and stops at ReadScene, a ChunkRead of 16452 bytes.
const CodeInfo *codeInfo(uint32_t c)
{
    // Bound by reference because the address of the row is returned; a copy made by the loop would
    // be gone by then.
    for (const CodeInfo &info : kCodes) {
        if (info.code == c)
            return &info;
    }
    // Callers have to test for this before reading a field.
    return nullptr;
}

const CodeInfo *codeTable(int *count)
{
    // A caller that passes null gets just the pointer. Dividing the sizes works because kCodes is
    // an array here, not a pointer, and the count follows when rows are added.
    if (count)
        *count = int(sizeof(kCodes) / sizeof(kCodes[0]));
    // No end marker closes the table, so the count is what bounds a walk over it.
    return kCodes;
}

} // namespace sim
