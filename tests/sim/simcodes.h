#pragma once

// The amplifier's own list of command codes and how each travels. Kept apart from the program's
// table on purpose: a code mistyped on one side must show up as a request nobody answers.

#include <cstdint>

namespace sim {
namespace code {

// 0x17: scene and record services
constexpr uint32_t GetAllParam = 0x17120053;
constexpr uint32_t SaveParam = 0x17120056;
constexpr uint32_t LoadScene = 0x17120058;
constexpr uint32_t SaveScene = 0x17120059;
constexpr uint32_t SetDefaultScene = 0x1712005A;
constexpr uint32_t DeleteScene = 0x1712005B;
constexpr uint32_t SelectScene = 0x1712005C;
constexpr uint32_t ReadScene = 0x1712005D;
constexpr uint32_t WriteScene = 0x1712005E;
constexpr uint32_t GetGlobalParam = 0x1712005F;
constexpr uint32_t SelectSceneRead = 0x17120060;
constexpr uint32_t SelectSceneWrite = 0x17120061;
constexpr uint32_t ReadScenePart = 0x17120062;
constexpr uint32_t WriteScenePart = 0x17120063;
constexpr uint32_t GetSubInfo = 0x17120064;
constexpr uint32_t GetSceneNames = 0x17120065;
constexpr uint32_t SetSceneName = 0x17120066;
// 0x18: system
constexpr uint32_t FactoryReset = 0x18000001;
// 0x20: live parameters and measurements
constexpr uint32_t SetMasterVol = 0x20000002;
constexpr uint32_t SetInputEnable = 0x20000003;
constexpr uint32_t SetInputVol = 0x20000004;
constexpr uint32_t SetEQ = 0x20000005;
constexpr uint32_t SetHPF = 0x20000006;
constexpr uint32_t SetLPF = 0x20000007;
constexpr uint32_t SetChnParam = 0x20000009;
constexpr uint32_t SpkTestStart = 0x2000000D;
constexpr uint32_t SpkTestGetResult = 0x2000000F;
constexpr uint32_t SpkTestGetDelay = 0x20000010;
constexpr uint32_t SpkTestGetPhase = 0x20000011;
constexpr uint32_t SweepStart = 0x20000012;
constexpr uint32_t SweepData1 = 0x20000013;
constexpr uint32_t SweepData2 = 0x20000014;
constexpr uint32_t SweepData3 = 0x20000015;
constexpr uint32_t GetMicAmps = 0x20000016;
constexpr uint32_t SetInputMask = 0x20000019;
constexpr uint32_t SetSource = 0x2000001A;
constexpr uint32_t SetSpeakerType = 0x2000001B;
constexpr uint32_t SetMasterVol2 = 0x2000001F;
constexpr uint32_t SetDspMode = 0x20000020;
constexpr uint32_t SetSubParam = 0x20000021;
constexpr uint32_t SetNoiseGate = 0x20000022;
constexpr uint32_t SetRemoutMs = 0x20000025;
// 0x60: amplifier and firmware
constexpr uint32_t SendApp = 0x60000001;
constexpr uint32_t UpgradeEnd = 0x60000002;
constexpr uint32_t GetCrc = 0x60000003;
constexpr uint32_t AmpReset = 0x60000004;
constexpr uint32_t GetReady = 0x60000005;
constexpr uint32_t RemoteSendApp = 0x60000100;
constexpr uint32_t RemoteUpgradeEnd = 0x60000101;
constexpr uint32_t RemoteGetCrc = 0x60000102;
constexpr uint32_t RemoteReset = 0x60000103;
constexpr uint32_t RemoteGetReady = 0x60000104;
constexpr uint32_t GetInfo = 0x60000200;
constexpr uint32_t GetDevInfo = 0x60000300;
constexpr uint32_t GetModel = 0x60000301;
// 0x70: boot loader
constexpr uint32_t BootGetInfo = 0x70000004;

} // namespace code

// How the amplifier treats a request carrying the code.
enum class CodeKind {
    ChunkRead,  // payload words 0/1: offset, words wanted; answered with offset, count, data
    ChunkWrite, // offset, count, up to 10 data words; answered with offset and count
    Upload,     // offset, count, 8 data words, total words in word 10; answered with offset and count
    SingleRead, // answered with a payload from the amplifier's state
    Command,    // a setting or an action; answered by echoing the payload
    ReplyOnly,  // a code the amplifier answers with; a request carrying it is answered like its read
};

struct CodeInfo {
    uint32_t code;
    const char *name;
    CodeKind kind;
    int size; // bytes of the transfer's data (the reply of a read, the payload of a command); 0: none or varies
};

// Every code of the protocol; nullptr for a code the amplifier does not know.
const CodeInfo *codeInfo(uint32_t code);
// The whole table, for tests that walk it.
const CodeInfo *codeTable(int *count);

} // namespace sim
