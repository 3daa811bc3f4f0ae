// GenerateDescStr: every argument type the flavour formats with its text
// pieces (drive, LD, LBA, progress, states, structures), and the calls
// that write nothing (missing template, unknown type, wrong count, the
// wrong kind of argument); the copy into a record.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "hadrix/events/HxDescStr.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr KR_EVT_ARGS_PD kPd5 = MakeKrPdAddress(5, 1, 3);
constexpr std::uint64_t kSas = 0x5000C50012345678ull;

std::string describe(std::uint32_t argType, const char* text, std::initializer_list<HxDescArg> args)
{
    char out[HX_EVENT_DESC_BUF_SIZE];
    std::memset(out, 0, sizeof out);
    GenerateDescStr(out, sizeof out, argType, text, args);
    // Nothing is ever written past the text.
    for (std::size_t i = std::strlen(out); i < sizeof out; ++i)
        if (out[i] != '\0')
            return "<garbage>";
    return out;
}

const char* textOf(std::uint32_t code) { return GetEventDesc(code)->text; }

struct DescCase {
    const char* name;
    std::function<std::string()> run;
    const char* it;  // nullptr: the same as IR3
    const char* ir3;
};

TEST(DescStrTest, EveryArgumentTypeOfTheFlavour)
{
    KR_EVT_ARGS_CDB_SENSE_S cs{};
    cs.pd = kPd5;
    cs.cdbLength = 6;
    const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    std::memcpy(cs.cdb, cdb, sizeof cdb);
    cs.senseLength = 3;
    cs.sense[0] = 0x70;
    cs.sense[2] = 0x05;
    cs.sense[3] = 0xEE; // beyond the sense length
    KR_EVT_LD_PROP_BLOCK first{};
    KR_EVT_LD_PROP_BLOCK second{};
    first.bytes[0] = 1;
    first.bytes[23] = 0x11;
    first.bytes[21] = 2;
    first.bytes[22] = 0;
    first.bytes[24] = 0;
    second.bytes[0] = 1;
    second.bytes[23] = 0x13;
    second.bytes[21] = 3;
    second.bytes[22] = 1;
    second.bytes[24] = 1;
    KR_EVT_ARGS_PD_ADDRESS addr{};
    addr.deviceId = 5;
    addr.enclDeviceId = 0x0A;
    addr.scsiDevType = 0;
    addr.sasAddr[0] = kSas;

    const DescCase cases[] = {
        {"10 drive", [] { return describe(10, textOf(91), {kPd5}); }, nullptr, "Inserted: PD 05(e1/s3)"},
        {"10 unknown drive", [] { return describe(10, textOf(96), {KR_PD_ADDRESS_UNKNOWN}); }, nullptr,
         "Predictive failure: PD ffff(e255/s255)"},
        {"12 LBA of 2^32", [] { return describe(12, textOf(109), {kPd5, std::uint64_t(1) << 32}); }, nullptr,
         "Unrecoverable medium error during rebuild on PD 05(e1/s3) at ffffffff"},
        {"12 small LBA", [] { return describe(12, textOf(109), {kPd5, std::uint64_t(0xFFFFFFFF)}); }, nullptr,
         "Unrecoverable medium error during rebuild on PD 05(e1/s3) at ffffffff"},
        {"12 LBA word", [] { return describe(12, textOf(109), {kPd5, 0x1234u}); }, nullptr,
         "Unrecoverable medium error during rebuild on PD 05(e1/s3) at 1234"},
        {"15 drive states", [] { return describe(15, textOf(114), {kPd5, 0x18u, 0x11u}); },
         "State change on PD 05(e1/s3) from UNKNOWN(18) to UNKNOWN(11)",
         "State change on PD 05(e1/s3) from ONLINE(18) to FAILED(11)"},
        {"23 enclosure element", [] { return describe(23, textOf(168), {0x1Au, 3u}); }, nullptr,
         "Enclosure 1a fan 3 failed"},
        {"26 drive and two LBAs",
         [] { return describe(26, textOf(226), {kPd5, std::uint64_t(0x10), std::uint64_t(0x20)}); }, nullptr,
         "Bad block reassigned on PD 05(e1/s3) at 10 to 20"},
        {"34 path", [] { return describe(34, textOf(288), {kPd5, 1u, kSas}); }, nullptr,
         "Redundant path restored for Path: 1 (PD: PD 05(e1/s3) SasAddr: 5000c50012345678)"},
        {"1 CDB and sense", [&cs] { return describe(1, textOf(113), {kPd5, cs}); }, nullptr,
         "Unexpected sense: PD 05(e1/s3), CDB: 12 00 00 00 24 00, Sense: 70 00 05"},
        {"29 drive address", [&addr] { return describe(29, textOf(247), {kPd5, addr}); },
         "Inserted: PD 05(e1/s3) Info: EnclPd: 0a, ScsiType: 0, SasAddr: 5000c50012345678,0", ""},
        {"2 LD", [] { return describe(2, textOf(48), {HxDescLdWord(4)}); }, "",
         "Background Initialization completed on LD 04"},
        {"6 LD and drive LBAs",
         [] {
             return describe(6, textOf(47), {HxDescLdWord(1), kPd5, std::uint64_t(0x100), std::uint64_t(0x200)});
         },
         "", "Background Initialization corrected medium error (LD 01 at 100, PD 05(e1/s3) at 200)"},
        {"7 LD progress", [] { return describe(7, textOf(52), {HxDescLdWord(2), HxDescProgressWord(32767, 90)}); },
         "", "Background Initialization progress on LD 02 is 49.99%(90s)"},
        {"8 LD states", [] { return describe(8, textOf(81), {HxDescLdWord(1), 3u, 1u}); }, "",
         "State change on LD 01 from OPTIMAL(3) to PARTIALLY DEGRADED(1)"},
        {"13 drive LBA LD", [] { return describe(13, textOf(50), {kPd5, std::uint64_t(0x10), HxDescLdWord(3)}); },
         "", "Background Initialization detected uncorrectable multiple medium errors (PD 05(e1/s3) at 10 on LD 03)"},
        {"14 drive progress", [] { return describe(14, textOf(103), {kPd5, HxDescProgressWord(65535, 7)}); }, "",
         "Rebuild progress on PD 05(e1/s3) is 100.00%(7s)"},
        {"14 no progress", [] { return describe(14, textOf(103), {kPd5, HxDescProgressWord(0, 0)}); }, "",
         "Rebuild progress on PD 05(e1/s3) is 0.00%(0s)"},
        {"21 LD properties", [&first, &second] { return describe(21, textOf(73), {HxDescLdWord(1), first, second}); },
         "", "LD 01 Properties updated to [ID=01,cp=13,ap=3,dc=1,dbgi=1]"},
        {"22 spare", [] { return describe(22, textOf(135), {kPd5}); }, "",
         "Global Hot Spare created on PD 05(e1/s3) (global)"},
    };
    for (const DescCase& c : cases) {
        const char* want = kIsIT && c.it != nullptr ? c.it : c.ir3;
        EXPECT_EQ(c.run(), want) << c.name;
    }
}

TEST(DescStrTest, CallsThatWriteNothing)
{
    KR_EVT_ARGS_PD_ADDRESS addr{};
    const std::pair<const char*, std::string> cases[] = {
        {"wrong count", describe(10, textOf(91), {kPd5, 2u})},
        {"no argument", describe(10, textOf(91), {})},
        {"missing template", describe(10, nullptr, {kPd5})},
        {"code without text", describe(10, textOf(254), {kPd5})},
        {"type 0", describe(0, textOf(20), {})},
        {"type 16", describe(16, textOf(0), {1u, 2u, 3u, 4u})},
        {"type 18", describe(18, textOf(21), {1u})},
        {"type 27", describe(27, textOf(223), {1u, 2u})},
        {"type 11", describe(11, textOf(268), {kPd5})},
        {"unknown type", describe(58, textOf(91), {kPd5})},
        {"structure where a drive goes", describe(10, textOf(91), {addr})},
        {"number where a structure goes", describe(29, textOf(247), {kPd5, 5u})},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(text, "") << name;
}

TEST(DescStrTest, ItHasNoTextForTheVolumeTypes)
{
    const KR_EVT_LD_PROP_BLOCK block{};
    const std::pair<std::uint32_t, std::string> cases[] = {
        {2, describe(2, textOf(48), {1u})},
        {6, describe(6, textOf(47), {1u, kPd5, std::uint64_t(1), std::uint64_t(2)})},
        {7, describe(7, textOf(52), {1u, 2u})},
        {8, describe(8, textOf(81), {1u, 2u, 3u})},
        {13, describe(13, textOf(50), {kPd5, std::uint64_t(1), 1u})},
        {14, describe(14, textOf(103), {kPd5, 2u})},
        {21, describe(21, textOf(73), {1u, block, block})},
        {22, describe(22, textOf(135), {kPd5})},
    };
    for (const auto& [type, text] : cases) {
        if (kIsIT)
            EXPECT_EQ(text, "") << type;
        else
            EXPECT_NE(text, "") << type;
    }
}

TEST(DescStrTest, ConversionsWithoutAValuePrintNothing)
{
    // The template asks for a type byte the drive-only argument type lacks.
    EXPECT_EQ(describe(10, textOf(268), {kPd5}), "PD 05(e1/s3) reset (Type )");
    EXPECT_EQ(describe(10, "%s %d%% %lx %q|", {kPd5}), "PD 05(e1/s3) %  |");
}

TEST(DescStrTest, OutputStaysInsideItsRoom)
{
    char out[10];
    std::memset(out, 'x', sizeof out);
    GenerateDescStr(out, sizeof out, 10, textOf(91), {kPd5});
    EXPECT_STREQ(out, "Inserted:");

    KR_EVT_DETAIL r;
    std::memset(&r, 0, sizeof r);
    const std::string longText(300, 'a');
    SetEventDescription(r, longText.c_str());
    EXPECT_EQ(std::strlen(r.description), 127u);
    EXPECT_EQ(r.description[127], '\0');
    SetEventDescription(r, "short");
    EXPECT_STREQ(r.description, "short");
    EXPECT_EQ(r.description[6], '\0');
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
