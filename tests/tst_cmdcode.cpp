/*
 * Checks the program's command table against the expected rows in kRows, in both directions. Qt
 * Test first calls table_data(), which turns each Row into a data row, then runs table() once per
 * row to look the code up through CmdCodes and compare the fields of the CmdSpec it gets.
 * nothingExtra() walks the program's table the other way and fails on a code that kRows lacks, so
 * a command added on one side has to be added on the other. unknownCodes() covers the lookups for
 * codes that are in neither list.
 */
#include "testmain.h"

#include "cmdcode.h"

#include <QSet>

// QTest::addColumn and QFETCH carry values through QVariant, which needs the enum registered as a
// metatype. The macro has to stand at global scope and before the first use of CmdSend as a column
// type.
Q_DECLARE_METATYPE(CmdSend)

namespace {

constexpr int kQ = 1000; // the queue drain's time-out
// Stands in the time-out columns of commands that have no time-out. It is compared literally, so
// the program's table must hold -1 there too, not 0.
constexpr int kNone = -1;
// Stands in the size columns where the length is not fixed. It has the same value as kNone but a
// separate meaning. Being below 48, it also passes the single-packet limit in table(), which
// matters for 0x18000001, a row that is not chunked.
constexpr int kVar = -1;

// One expected table entry. The members are filled by position from the brace lists below, so
// their order is part of the data: swapping two members of the same type, such as chunked and
// waits, would still compile and quietly exchange the expectations.
struct Row {
    quint32 code;
    const char *name;
    CmdSend send;
    bool chunked;
    bool waits;
    // Compared with CmdSpec::timeoutMs, while timeout16 is compared with timeoutAltMs. They mostly
    // agree; 0x17120053 is a row where they differ, with 3000 and 5000.
    int timeout8;
    int timeout16;
    // Sizes in bytes, compared index by index with requestBytes and replyBytes. For 0x1712005E the
    // request is {6340, 16452} and the reply {0, 0}.
    int request[2];
    int reply[2];
};

// The command list as the protocol states it, written out here independently of the program's
// table (value, name, kind, time-outs per family, request and reply sizes).
const Row kRows[] = {
    {0x17120053, "CmdCode_DSP_GetAllParam", CmdSend::Read, true, false, 3000, 5000, {0, 0}, {12004, 16556}},
    {0x17120056, "CmdCode_DSP_SaveParam", CmdSend::QueuedWaiting, false, true, kQ, kQ, {0, 0}, {0, 0}},
    {0x17120058, "CmdCode_DSP_LoadScene", CmdSend::QueuedWaiting, false, true, kQ, kQ, {4, 0}, {0, 0}},
    {0x17120059, "CmdCode_DSP_SaveScene", CmdSend::QueuedWaiting, false, true, kQ, kQ, {4, 0}, {0, 0}},
    {0x1712005A, "CmdCode_DSP_SetDefaultScene", CmdSend::Queued, false, false, kQ, kQ, {4, 0}, {0, 0}},
    {0x1712005B, "CmdCode_DSP_DeleteScene", CmdSend::QueuedWaiting, false, true, kQ, kQ, {4, 0}, {0, 0}},
    {0x1712005C, "CmdCode_DSP_SelectScene", CmdSend::QueuedWaiting, false, true, kQ, kQ, {4, 0}, {0, 0}},
    {0x1712005D, "CmdCode_DSP_ReadScene", CmdSend::Read, true, true, 1000, 1000, {0, 0}, {6340, 16452}},
    {0x1712005E, "CmdCode_DSP_WriteScene", CmdSend::Write, true, true, 1000, 1000, {6340, 16452}, {0, 0}},
    {0x1712005F, "CmdCode_DSP_GetGlobalParam", CmdSend::Read, true, false, 3000, 3000, {0, 0}, {96, 104}},
    {0x17120060, "CmdCode_DSP_SelectSceneRead", CmdSend::QueuedWaiting, false, true, kQ, kQ, {8, 0}, {0, 0}},
    {0x17120061, "CmdCode_DSP_SelectSceneWrite", CmdSend::QueuedWaiting, false, true, kQ, kQ, {8, 0}, {0, 0}},
    {0x17120062, "CmdCode_DSP_ReadScenePart", CmdSend::Read, true, true, 1000, 1000, {0, 0}, {1996, 1064}},
    {0x17120063, "CmdCode_DSP_WriteScenePart", CmdSend::Write, true, true, 1000, 1000, {1996, 1064}, {0, 0}},
    {0x17120064, "CmdCode_DSP_GetSubInfo", CmdSend::Read, true, false, kNone, kNone, {0, 0}, {48, 4}},
    {0x17120065, "CmdCode_DSP_GetSceneNames", CmdSend::Read, true, false, 3000, 3000, {0, 0}, {320, 0}},
    {0x17120066, "CmdCode_DSP_SetSceneName", CmdSend::Queued, false, false, kQ, kQ, {36, 0}, {0, 0}},
    {0x18000001, "CmdCode_SYS_FactoryReset", CmdSend::QueuedWaiting, false, true, kQ, kQ, {kVar, 0}, {0, 0}},
    {0x20000002, "CmdCode_PARAM_SetMasterVol", CmdSend::Queued, false, false, kQ, kQ, {16, 0}, {0, 0}},
    {0x20000003, "CmdCode_PARAM_SetInputEnable", CmdSend::Queued, false, false, kQ, kQ, {24, 0}, {0, 0}},
    {0x20000004, "CmdCode_PARAM_SetInputVol", CmdSend::Queued, false, false, kQ, kQ, {24, 0}, {0, 0}},
    {0x20000005, "CmdCode_PARAM_SetEQ", CmdSend::Queued, false, false, kQ, kQ, {48, 0}, {0, 0}},
    {0x20000006, "CmdCode_PARAM_SetHPF", CmdSend::Queued, false, false, kQ, kQ, {48, 0}, {0, 0}},
    {0x20000007, "CmdCode_PARAM_SetLPF", CmdSend::Queued, false, false, kQ, kQ, {48, 0}, {0, 0}},
    {0x20000009, "CmdCode_PARAM_SetChnParam", CmdSend::Queued, false, false, kQ, kQ, {24, 0}, {0, 0}},
    {0x2000000D, "CmdCode_PARAM_SpkTestStart", CmdSend::QueuedWaiting, false, true, kQ, kQ, {48, 0}, {0, 0}},
    {0x2000000F, "CmdCode_PARAM_SpkTestGetResult", CmdSend::ReplyOnly, false, false, kNone, kNone, {0, 0}, {48, 0}},
    {0x20000010, "CmdCode_PARAM_SpkTestGetDelay", CmdSend::Read, false, true, 1000, 1000, {0, 0}, {48, 0}},
    {0x20000011, "CmdCode_PARAM_SpkTestGetPhase", CmdSend::Read, false, true, 1000, 1000, {0, 0}, {48, 0}},
    {0x20000012, "CmdCode_PARAM_SweepStart", CmdSend::QueuedWaiting, false, true, kQ, kQ, {48, 0}, {0, 0}},
    {0x20000013, "CmdCode_PARAM_SweepData1", CmdSend::ReplyOnly, false, false, kNone, kNone, {0, 0}, {48, 0}},
    {0x20000014, "CmdCode_PARAM_SweepData2", CmdSend::ReplyOnly, false, false, kNone, kNone, {0, 0}, {48, 0}},
    {0x20000015, "CmdCode_PARAM_SweepData3", CmdSend::ReadWithParam, false, true, 100, 100, {48, 0}, {48, 0}},
    {0x20000016, "CmdCode_PARAM_GetMicAmps", CmdSend::Read, false, false, 1000, 1000, {0, 0}, {40, 0}},
    {0x20000019, "CmdCode_PARAM_SetInputMask", CmdSend::Queued, false, false, kQ, kQ, {4, 0}, {0, 0}},
    {0x2000001A, "CmdCode_PARAM_SetSource", CmdSend::Queued, false, false, kQ, kQ, {4, 0}, {0, 0}},
    {0x2000001B, "CmdCode_PARAM_SetSpeakerType", CmdSend::Queued, false, false, kQ, kQ, {12, 0}, {0, 0}},
    {0x2000001F, "CmdCode_PARAM_SetMasterVol2", CmdSend::Queued, false, false, kQ, kQ, {16, 0}, {0, 0}},
    {0x20000020, "CmdCode_PARAM_SetDspMode", CmdSend::Queued, false, false, kQ, kQ, {4, 0}, {0, 0}},
    {0x20000021, "CmdCode_PARAM_SetSubParam", CmdSend::Queued, false, false, kQ, kQ, {28, 0}, {0, 0}},
    {0x20000022, "CmdCode_PARAM_SetNoiseGate", CmdSend::Queued, false, false, kQ, kQ, {16, 0}, {0, 0}},
    {0x20000025, "CmdCode_PARAM_SetRemoutMs", CmdSend::Queued, false, false, kQ, kQ, {4, 0}, {0, 0}},
    {0x60000001, "CmdCode_AMP_SendApp", CmdSend::Write, true, true, 3000, 3000, {kVar, 0}, {0, 0}},
    {0x60000002, "CmdCode_AMP_UpgradeEnd", CmdSend::QueuedWaiting, false, true, kQ, kQ, {28, 0}, {0, 0}},
    {0x60000003, "CmdCode_AMP_GetCrc", CmdSend::ReadWithParam, false, true, 1000, 1000, {28, 0}, {28, 0}},
    {0x60000004, "CmdCode_AMP_Reset", CmdSend::QueuedWaiting, false, true, kQ, kQ, {0, 0}, {0, 0}},
    {0x60000005, "CmdCode_AMP_GetReady", CmdSend::Read, false, true, 1000, 1000, {0, 0}, {6, 0}},
    {0x60000100, "CmdCode_AMP_RemoteSendApp", CmdSend::Write, true, true, 3000, 3000, {kVar, 0}, {0, 0}},
    {0x60000101, "CmdCode_AMP_RemoteUpgradeEnd", CmdSend::QueuedWaiting, false, true, kQ, kQ, {28, 0}, {0, 0}},
    {0x60000102, "CmdCode_AMP_RemoteGetCrc", CmdSend::ReadWithParam, false, true, 1000, 1000, {28, 0}, {28, 0}},
    {0x60000103, "CmdCode_AMP_RemoteReset", CmdSend::QueuedWaiting, false, true, kQ, kQ, {0, 0}, {0, 0}},
    {0x60000104, "CmdCode_AMP_RemoteGetReady", CmdSend::Read, false, true, 1000, 1000, {0, 0}, {6, 0}},
    {0x60000200, "CmdCode_AMP_GetInfo", CmdSend::ReplyOnly, false, false, kNone, kNone, {0, 0}, {48, 0}},
    {0x60000300, "CmdCode_AMP_GetDevInfo", CmdSend::Read, false, false, kNone, kNone, {0, 0}, {28, 0}},
    {0x60000301, "CmdCode_AMP_GetModel", CmdSend::Read, false, false, kNone, kNone, {0, 0}, {32, 0}},
    {0x70000004, "CmdCode_BOOT_GetInfo", CmdSend::Read, false, false, kNone, kNone, {0, 0}, {32, 0}},
};

} // namespace

class TstCmdCode : public QObject
{
    Q_OBJECT
private slots:
    // Supplies table() with one data row per Row, named after the command so that a failure report
    // shows which one is wrong.
    void table_data()
    {
        // The column types must match exactly what table() fetches or compares, since Qt Test
        // checks the type by name and does not convert. That is why the code is quint32 and the
        // names are QString.
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<CmdSend>("send");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<int>("timeout8");
        QTest::addColumn<int>("timeout16");
        QTest::addColumn<QVector<int>>("request");
        QTest::addColumn<QVector<int>>("reply");
        for (const Row &r : kRows) {
            // Values are streamed in the order in which the columns were added. The two-element
            // arrays become QVector<int>, because a plain array cannot be a column and a vector
            // compares by content.
            QTest::newRow(r.name) << r.code << QString::fromLatin1(r.name) << r.send << r.chunked << r.waits
                                  << r.timeout8 << r.timeout16 << QVector<int>{r.request[0], r.request[1]}
                                  << QVector<int>{r.reply[0], r.reply[1]};
        }
    }
    // Looks up one code and compares the entry field by field. QTEST takes its expected value from
    // the named column, so only the code itself has to be fetched. The macros return on the first
    // mismatch, leaving later fields of that row unchecked.
    void table()
    {
        QFETCH(quint32, code);
        const CmdSpec *spec = CmdCodes::spec(code);
        // Must come before the first use of spec: a failed QVERIFY2 leaves the function, so a
        // missing code is reported instead of a null pointer being dereferenced.
        QVERIFY2(spec, "code missing from the table");
        QCOMPARE(quint32(spec->code), code);
        QTEST(QString::fromLatin1(spec->name), "name");
        // The name is reachable in two ways, through the entry and through CmdCodes::name(), and
        // both have to give the same text.
        QTEST(QString::fromLatin1(CmdCodes::name(code)), "name");
        QTEST(spec->send, "send");
        QTEST(spec->chunked, "chunked");
        QTEST(spec->waits, "waits");
        QTEST(spec->timeoutMs, "timeout8");
        QTEST(spec->timeoutAltMs, "timeout16");
        // The extra parentheses keep the commas of the brace list from being read as separators
        // between macro arguments.
        QTEST((QVector<int>{spec->requestBytes[0], spec->requestBytes[1]}), "request");
        QTEST((QVector<int>{spec->replyBytes[0], spec->replyBytes[1]}), "reply");
        // Only the two firmware-upload codes use the 8-word chunk.
        QCOMPARE(CmdCodes::isUpload(code), code == 0x60000001u || code == 0x60000100u);
        // A single packet carries at most 48 bytes.
        if (!spec->chunked && spec->send != CmdSend::ReplyOnly) {
            // Chunked commands are left out because their data may span packets, as with the
            // 12004-byte reply of 0x17120053. ReplyOnly entries are left out as well. This checks
            // the entry against a rule, not against kRows, so a wrong size copied into both lists,
            // say 480 for 48, is still caught.
            QVERIFY(spec->requestBytes[0] <= 48 && spec->requestBytes[1] <= 48);
            QVERIFY(spec->replyBytes[0] <= 48 && spec->replyBytes[1] <= 48);
        }
    }

    // The program's table holds nothing the list above does not.
    void nothingExtra()
    {
        // Collects the expected codes first, so that each table entry needs just one membership
        // test.
        QSet<quint32> listed;
        for (const Row &r : kRows)
            listed.insert(r.code);
        // The entry's name is the failure message, which identifies the surplus command directly.
        // An empty table would pass here, but then table() fails on its rows.
        for (int i = 0; i < CmdCodes::tableSize(); ++i)
            QVERIFY2(listed.contains(CmdCodes::table()[i].code), CmdCodes::table()[i].name);
    }

    // Picks values at both ends of the 32-bit range and one inside a gap: 0x17120054 lies between
    // the listed 0x17120053 and 0x17120056, so a lookup that settles for the nearest entry would
    // be noticed.
    void unknownCodes_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::newRow("zero") << 0u;
        QTest::newRow("between codes") << 0x17120054u;
        QTest::newRow("all ones") << 0xFFFFFFFFu;
    }
    // An unknown code has to give a null spec, yet a readable name, so code that only prints a
    // command needs no null check. It must not count as an upload either.
    void unknownCodes()
    {
        QFETCH(quint32, code);
        QVERIFY(!CmdCodes::spec(code));
        QCOMPARE(QString::fromLatin1(CmdCodes::name(code)), QStringLiteral("unknown command"));
        QVERIFY(!CmdCodes::isUpload(code));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// its meta-object code has to be compiled after the class definition.
DSP_TEST_MAIN(TstCmdCode)
#include "tst_cmdcode.moc"
