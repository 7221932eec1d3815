/*
 * Holds the properties of each command code in one constant table and answers lookups by code from
 * it. Two checks run over the table at compile time: one keeps the order that the binary search in
 * spec() depends on, the other keeps the chunk flag to plain reads and writes. name() goes through
 * spec(), so both agree on which codes are known. changesSettings() does not consult the table but
 * keeps its own list, so a new code has to be considered in both places. Nothing here changes at
 * run time, so there is no initialisation to wait for.
 */
#include "cmdcode.h"

#include <algorithm>
#include <iterator>

namespace {

// kNone and kVaries are both -1, so a value in a row can only be read by its column: -1 as a
// time-out means no timer, -1 as a size means the code alone does not fix the length. DataTransfer
// starts its retry timer only for a time-out above 0, so a kNone request is not resent on silence.
constexpr int kNone = CmdSpec::kNoTimeout;
// Has to be tested for before a size is used as a length: DataTransfer::request() turns a negative
// length into 0, which would silently lose the real size.
constexpr int kVaries = CmdSpec::kVaries;
constexpr int kQueued = CmdCodes::kQueuedTimeoutMs;

// Fills the first two members of a row, code and name, from one token, so the text cannot drift
// from the enumerator: CMD(CmdCode_DSP_SaveParam) gives the value 0x17120056 and the string
// "CmdCode_DSP_SaveParam". The name then follows any renaming of the enumerator.
#define CMD(code) code, #code

// Every code the system uses, sorted by value. Sizes of chunked transfers are the whole data of
// the transfer; where a code moves a different size per family both are given (8-in/12-out
// first).
// clang-format off
constexpr CmdSpec kTable[] = {
    // code                                  kind                    chunk  waits  time-out  16x16    request          reply
    {CMD(CmdCode_DSP_GetAllParam),      CmdSend::Read,          true,  false, 3000,    5000,    {0, 0},          {12004, 16556}},
    {CMD(CmdCode_DSP_SaveParam),        CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {0, 0},          {0, 0}},
    {CMD(CmdCode_DSP_LoadScene),        CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_DSP_SaveScene),        CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_DSP_SetDefaultScene),  CmdSend::Queued,        false, false, kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_DSP_DeleteScene),      CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_DSP_SelectScene),      CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_DSP_ReadScene),        CmdSend::Read,          true,  true,  1000,    1000,    {0, 0},          {6340, 16452}},
    {CMD(CmdCode_DSP_WriteScene),       CmdSend::Write,         true,  true,  1000,    1000,    {6340, 16452},   {0, 0}},
    // The 8-in/12-out tail; the 16-in/16-out family would accept its 104-byte tail but never asks.
    {CMD(CmdCode_DSP_GetGlobalParam),   CmdSend::Read,          true,  false, 3000,    3000,    {0, 0},          {96, 104}},
    {CMD(CmdCode_DSP_SelectSceneRead),  CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {8, 0},          {0, 0}},
    {CMD(CmdCode_DSP_SelectSceneWrite), CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {8, 0},          {0, 0}},
    // Scene parts of the 8-in/12-out family: the large parts and the last one.
    {CMD(CmdCode_DSP_ReadScenePart),    CmdSend::Read,          true,  true,  1000,    1000,    {0, 0},          {1996, 1064}},
    {CMD(CmdCode_DSP_WriteScenePart),   CmdSend::Write,         true,  true,  1000,    1000,    {1996, 1064},    {0, 0}},
    // The whole block, or 4 bytes giving its length in words.
    {CMD(CmdCode_DSP_GetSubInfo),       CmdSend::Read,          true,  false, kNone,   kNone,   {0, 0},          {48, 4}},
    {CMD(CmdCode_DSP_GetSceneNames),    CmdSend::Read,          true,  false, 3000,    3000,    {0, 0},          {320, 0}},
    {CMD(CmdCode_DSP_SetSceneName),     CmdSend::Queued,        false, false, kQueued, kQueued, {36, 0},         {0, 0}},
    {CMD(CmdCode_SYS_FactoryReset),     CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {kVaries, 0},    {0, 0}},
    {CMD(CmdCode_PARAM_SetMasterVol),   CmdSend::Queued,        false, false, kQueued, kQueued, {16, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetInputEnable), CmdSend::Queued,        false, false, kQueued, kQueued, {24, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetInputVol),    CmdSend::Queued,        false, false, kQueued, kQueued, {24, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetEQ),          CmdSend::Queued,        false, false, kQueued, kQueued, {48, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetHPF),         CmdSend::Queued,        false, false, kQueued, kQueued, {48, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetLPF),         CmdSend::Queued,        false, false, kQueued, kQueued, {48, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetChnParam),    CmdSend::Queued,        false, false, kQueued, kQueued, {24, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SpkTestStart),   CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {48, 0},         {0, 0}},
    // Accepted as the reply of both speaker-test reads.
    {CMD(CmdCode_PARAM_SpkTestGetResult), CmdSend::ReplyOnly,   false, false, kNone,   kNone,   {0, 0},          {48, 0}},
    {CMD(CmdCode_PARAM_SpkTestGetDelay), CmdSend::Read,         false, true,  1000,    1000,    {0, 0},          {48, 0}},
    {CMD(CmdCode_PARAM_SpkTestGetPhase), CmdSend::Read,         false, true,  1000,    1000,    {0, 0},          {48, 0}},
    {CMD(CmdCode_PARAM_SweepStart),     CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {48, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SweepData1),     CmdSend::ReplyOnly,     false, false, kNone,   kNone,   {0, 0},          {48, 0}},
    {CMD(CmdCode_PARAM_SweepData2),     CmdSend::ReplyOnly,     false, false, kNone,   kNone,   {0, 0},          {48, 0}},
    // Sent as SweepData3; the reply may carry any of the three sweep-data codes.
    {CMD(CmdCode_PARAM_SweepData3),     CmdSend::ReadWithParam, false, true,  100,     100,     {48, 0},         {48, 0}},
    {CMD(CmdCode_PARAM_GetMicAmps),     CmdSend::Read,          false, false, 1000,    1000,    {0, 0},          {40, 0}},
    {CMD(CmdCode_PARAM_SetInputMask),   CmdSend::Queued,        false, false, kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_PARAM_SetSource),      CmdSend::Queued,        false, false, kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_PARAM_SetSpeakerType), CmdSend::Queued,        false, false, kQueued, kQueued, {12, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetMasterVol2),  CmdSend::Queued,        false, false, kQueued, kQueued, {16, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetDspMode),     CmdSend::Queued,        false, false, kQueued, kQueued, {4, 0},          {0, 0}},
    {CMD(CmdCode_PARAM_SetSubParam),    CmdSend::Queued,        false, false, kQueued, kQueued, {28, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetNoiseGate),   CmdSend::Queued,        false, false, kQueued, kQueued, {16, 0},         {0, 0}},
    {CMD(CmdCode_PARAM_SetRemoutMs),    CmdSend::Queued,        false, false, kQueued, kQueued, {4, 0},          {0, 0}},
    // The firmware image, 8 data words and the image's total per chunk.
    {CMD(CmdCode_AMP_SendApp),          CmdSend::Write,         true,  true,  3000,    3000,    {kVaries, 0},    {0, 0}},
    {CMD(CmdCode_AMP_UpgradeEnd),       CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {28, 0},         {0, 0}},
    {CMD(CmdCode_AMP_GetCrc),           CmdSend::ReadWithParam, false, true,  1000,    1000,    {28, 0},         {28, 0}},
    // The amplifier restarts into its loader.
    {CMD(CmdCode_AMP_Reset),            CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {0, 0},          {0, 0}},
    {CMD(CmdCode_AMP_GetReady),         CmdSend::Read,          false, true,  1000,    1000,    {0, 0},          {6, 0}},
    {CMD(CmdCode_AMP_RemoteSendApp),    CmdSend::Write,         true,  true,  3000,    3000,    {kVaries, 0},    {0, 0}},
    {CMD(CmdCode_AMP_RemoteUpgradeEnd), CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {28, 0},         {0, 0}},
    {CMD(CmdCode_AMP_RemoteGetCrc),     CmdSend::ReadWithParam, false, true,  1000,    1000,    {28, 0},         {28, 0}},
    {CMD(CmdCode_AMP_RemoteReset),      CmdSend::QueuedWaiting, false, true,  kQueued, kQueued, {0, 0},          {0, 0}},
    {CMD(CmdCode_AMP_RemoteGetReady),   CmdSend::Read,          false, true,  1000,    1000,    {0, 0},          {6, 0}},
    // Nothing requests it.
    {CMD(CmdCode_AMP_GetInfo),          CmdSend::ReplyOnly,     false, false, kNone,   kNone,   {0, 0},          {48, 0}},
    {CMD(CmdCode_AMP_GetDevInfo),       CmdSend::Read,          false, false, kNone,   kNone,   {0, 0},          {28, 0}},
    {CMD(CmdCode_AMP_GetModel),         CmdSend::Read,          false, false, kNone,   kNone,   {0, 0},          {32, 0}},
    {CMD(CmdCode_BOOT_GetInfo),         CmdSend::Read,          false, false, kNone,   kNone,   {0, 0},          {32, 0}},
};
// clang-format on

#undef CMD

// Compares each row with the one before it; if every neighbouring pair ascends, the whole table
// does.
constexpr bool sortedByCode()
{
    // Starts at 1 because each step looks back at i - 1, which would wrap around for an unsigned
    // 0.
    for (size_t i = 1; i < std::size(kTable); ++i) {
        // Equal codes fail as well as descending ones: of two rows with the same code, the search
        // would only ever return the first.
        if (kTable[i - 1].code >= kTable[i].code)
            return false;
    }
    return true;
}
// A row put in the wrong place stops the build here. Without this, lower_bound could miss rows
// that exist, and spec() would report known codes as unknown.
static_assert(sortedByCode(), "the command table is looked up by binary search");

// ReadWithParam is kept out for a concrete reason: for a chunked read DataTransfer builds the
// payload from offset and count alone, so parameter bytes, such as the 28 of CmdCode_AMP_GetCrc,
// would never be sent.
constexpr bool chunkedOnlyForTransfers()
{
    for (const CmdSpec &s : kTable) {
        // The rule runs one way only: a Read may still be unchunked, as CmdCode_PARAM_GetMicAmps
        // is with its 40 bytes.
        if (s.chunked && s.send != CmdSend::Read && s.send != CmdSend::Write)
            return false;
    }
    return true;
}
static_assert(chunkedOnlyForTransfers(), "only engine reads and writes move in chunks");

} // namespace

namespace CmdCodes {

// Points to the first row of static storage, so it stays valid for the whole run and must not be
// freed. The pointer carries no length; valid indexes are 0 to tableSize() - 1.
const CmdSpec *table()
{
    return kTable;
}

int tableSize()
{
    return int(std::size(kTable));
}

// Takes a plain quint32 so that a word read from a packet can be looked up before it is known to
// be a CmdCode.
const CmdSpec *spec(quint32 code)
{
    // Finds the first row whose code is not below the one asked for, which need not be a match:
    // 0x20000008 has no row and lands on 0x20000009.
    const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), code,
                                     [](const CmdSpec &s, quint32 c) { return s.code < c; });
    // The end test has to come first, since a code above the last row, such as 0x70000005, yields
    // the end, which must not be dereferenced. The comparison then rejects near misses.
    if (it == std::end(kTable) || it->code != code)
        return nullptr;
    return it;
}

// The answer cannot be derived from CmdSpec::send: CmdCode_PARAM_SpkTestStart is queued yet gives
// false, while CmdCode_DSP_WriteScene is an engine write and gives true.
bool changesSettings(quint32 code)
{
    switch (code) {
    case CmdCode_DSP_SaveParam:
    case CmdCode_DSP_LoadScene:
    case CmdCode_DSP_SaveScene:
    case CmdCode_DSP_SetDefaultScene:
    case CmdCode_DSP_DeleteScene:
    case CmdCode_DSP_WriteScene:
    // Of the scene selections only this one counts; CmdCode_DSP_SelectScene and
    // CmdCode_DSP_SelectSceneRead fall to the default.
    case CmdCode_DSP_SelectSceneWrite:
    case CmdCode_DSP_WriteScenePart:
    case CmdCode_DSP_SetSceneName:
    case CmdCode_SYS_FactoryReset:
    case CmdCode_PARAM_SetMasterVol:
    case CmdCode_PARAM_SetInputEnable:
    case CmdCode_PARAM_SetInputVol:
    case CmdCode_PARAM_SetEQ:
    case CmdCode_PARAM_SetHPF:
    case CmdCode_PARAM_SetLPF:
    case CmdCode_PARAM_SetChnParam:
    case CmdCode_PARAM_SetInputMask:
    case CmdCode_PARAM_SetSource:
    case CmdCode_PARAM_SetSpeakerType:
    case CmdCode_PARAM_SetMasterVol2:
    case CmdCode_PARAM_SetDspMode:
    case CmdCode_PARAM_SetSubParam:
    case CmdCode_PARAM_SetNoiseGate:
    case CmdCode_PARAM_SetRemoutMs:
        return true;
    // Also reached by unknown codes and by any new code not listed above, so a new setter reports
    // false until it gets its own case.
    default:
        return false;
    }
}

// Never returns null, so the result can go straight into a log format. The strings are literals
// and need no freeing.
const char *name(quint32 code)
{
    const CmdSpec *s = spec(code);
    // For code 0 the search stops at the first row, the codes differ, spec() gives null and the
    // fallback text is used.
    return s ? s->name : "unknown command";
}

} // namespace CmdCodes
