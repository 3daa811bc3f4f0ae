// The pieces of the HBA flash that stand on their own: the recognition of
// firmware files, the board microcontroller's line reader and the
// bootloader host's packets over a transport that records what is written
// and answers what a test queues.

#include "commands/flash/BootloaderHost.h"
#include "commands/flash/ITCtFlshCp.h"
#include "commands/flash/PSOCHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace quovarn {
namespace hba_flash_unit_test {

using Bytes = std::vector<std::uint8_t>;
using Kind = ITCtFlshCp::ImageKind;

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes words(std::initializer_list<std::uint32_t> values)
{
    Bytes b;
    std::size_t at = 0;
    for (std::uint32_t v : values) {
        put32(b, at, v);
        at += 4;
    }
    return b;
}

TEST(HbaFirmwareFiles, KindsByTheirMarkersReadOnlyWhereTheFileHasThem)
{
    const std::uint32_t cbbTag = 0x20424243;
    const struct {
        Bytes file;
        Kind kind;
    } cases[] = {
        {words({0xEB000042, 0, 0, 0, cbbTag}), Kind::Cbb},
        {words({0xEB000042, 0, 0, 0, 0x20505041}), Kind::None},
        {words({0xEB000042, 0, 0, 0}), Kind::None}, // "CBB " would lie past the end
        {words({0x5ABC1234, 0x5ADE5678}), Kind::Package},
        {words({0x5ABC1234}), Kind::None},
        {words({0xEA000000, 0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA}), Kind::Ir3},
        {words({0xEA000000, 0x5AFAA55A, 0xA55AFAA5}), Kind::None},
        {words({0xEA000000, 0x5AEAA500}), Kind::It},
        {words({0, 0x5AEAA501}), Kind::It},
        {words({0, 0x5AEAA502}), Kind::None},
        {words({0, 0x5AFAA55A}), Kind::None},
        {Bytes{0x42, 0, 0}, Kind::None},
    };
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(ITCtFlshCp::imageKindOf(cases[i].file.data(), static_cast<std::uint32_t>(cases[i].file.size())),
                  cases[i].kind)
            << i;
}

TEST(HbaFirmwareFiles, VersionBlocksOnlyInsideTheFile)
{
    std::uint32_t fw = 0, nv = 0;
    // CBB: the block at word 24, versions at 84 and 88 of it.
    Bytes cbb(256, 0);
    put32(cbb, 24, 100);
    put32(cbb, 184, 0x19000000);
    put32(cbb, 188, 0x02010000);
    EXPECT_TRUE(ITCtFlshCp::versionWords(Kind::Cbb, cbb.data(), 192, &fw, &nv));
    EXPECT_EQ(fw, 0x19000000u);
    EXPECT_EQ(nv, 0x02010000u);
    EXPECT_FALSE(ITCtFlshCp::versionWords(Kind::Cbb, cbb.data(), 191, &fw, &nv));
    put32(cbb, 24, 0xFFFFFFF0);
    EXPECT_FALSE(ITCtFlshCp::versionWords(Kind::Cbb, cbb.data(), 256, &fw, &nv));
    // IT: the block at word 44, versions at 20 and 24 of it.
    Bytes it(128, 0);
    put32(it, 44, 64);
    put32(it, 84, 0x18000000);
    put32(it, 88, 0x05010000);
    EXPECT_TRUE(ITCtFlshCp::versionWords(Kind::It, it.data(), 92, &fw, &nv));
    EXPECT_EQ(fw, 0x18000000u);
    EXPECT_EQ(nv, 0x05010000u);
    EXPECT_FALSE(ITCtFlshCp::versionWords(Kind::It, it.data(), 91, &fw, &nv));
    EXPECT_FALSE(ITCtFlshCp::versionWords(Kind::It, it.data(), 47, &fw, &nv));
    // IR3: the file start.
    EXPECT_TRUE(ITCtFlshCp::versionWords(Kind::Ir3, it.data(), 28, &fw, &nv));
    EXPECT_FALSE(ITCtFlshCp::versionWords(Kind::Ir3, it.data(), 27, &fw, &nv));
    // A package's version: bytes 14 and 15.
    EXPECT_TRUE(ITCtFlshCp::versionWords(Kind::Package, it.data(), 16, &fw, &nv));
    EXPECT_FALSE(ITCtFlshCp::versionWords(Kind::Package, it.data(), 15, &fw, &nv));
}

TEST(HbaFirmwareFiles, SumsByKind)
{
    Bytes image = words({0x10, 0x20, 0xFFFFFFD0});
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::It, image.data(), 12));
    // A trailing remainder of fewer than 4 bytes is not summed.
    image.push_back(0x55);
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::Ir3, image.data(), 13));
    EXPECT_FALSE(ITCtFlshCp::checksumValid(Kind::It, image.data(), 8));
    // A package sums its bytes in 8 bits; a CBB image has no sum.
    const Bytes package = {0x10, 0xF0, 0x80, 0x80};
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::Package, package.data(), 4));
    EXPECT_FALSE(ITCtFlshCp::checksumValid(Kind::Package, package.data(), 3));
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::Cbb, package.data(), 3));
}

// ---- the line reader --------------------------------------------------

class LineReader : public testing::Test {
protected:
    void TearDown() override { PSOCHandler::CyBtldr_CloseDataFile(); }
    void open(const std::string& text)
    {
        image_ = text;
        PSOCHandler::CyBtldr_OpenDataFile(reinterpret_cast<const std::uint8_t*>(image_.data()), image_.size());
    }
    int read(std::string& line, std::uint32_t& length)
    {
        const int rc = PSOCHandler::CyBtldr_ReadLine(&length, buffer_);
        line = buffer_;
        return rc;
    }
    std::string image_;
    char buffer_[PSOCHandler::kLineBytes] = {};
};

TEST_F(LineReader, LinesWithoutTheirEndingsAndTheLastOneUnterminated)
{
    std::string line;
    std::uint32_t length = 99;
    EXPECT_EQ(read(line, length), kBtldrErrFile); // no image open
    open("AB\r\n:00\nlast");
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(line, "AB\r\n"); // the ending stays in the buffer
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(read(line, length), kBtldrErrEof);
    EXPECT_EQ(read(line, length), kBtldrErrEof);
}

TEST_F(LineReader, ALineMustBeShorterThanTheBuffer)
{
    std::string line;
    std::uint32_t length = 0;
    open(std::string(1534, 'a') + "\n" + std::string(1535, 'b') + "\nrest\n");
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(length, 1534u);
    // 1536 with its line feed: a failure, not the end, and nothing is skipped.
    EXPECT_EQ(read(line, length), kBtldrErrFile);
    EXPECT_EQ(read(line, length), kBtldrErrFile);
    open(std::string(1535, 'c'));
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(length, 1535u);
    open(std::string(1536, 'c'));
    EXPECT_EQ(read(line, length), kBtldrErrFile);
}

TEST_F(LineReader, ANulEndsTheCopyButNotTheLine)
{
    open(std::string("ab\0cd\nnext\n", 11));
    std::string line;
    std::uint32_t length = 0;
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(read(line, length), 0);
    EXPECT_EQ(line, "next\n");
}

TEST(PsocImageCursorTest, TellSeekAndTheEnd)
{
    const std::string text = "one\ntwo\n";
    PsocImageCursor c;
    char buffer[16];
    EXPECT_EQ(c.getLine(buffer, sizeof buffer), PsocImageCursor::Line::End);
    c.open(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(c.getLine(buffer, sizeof buffer), PsocImageCursor::Line::Served);
    const std::uint64_t second = c.tell();
    EXPECT_EQ(second, 4u);
    EXPECT_EQ(c.getLine(buffer, sizeof buffer), PsocImageCursor::Line::Served);
    EXPECT_TRUE(c.atEnd());
    c.seek(second);
    EXPECT_EQ(c.getLine(buffer, sizeof buffer), PsocImageCursor::Line::Served);
    EXPECT_STREQ(buffer, "two\n");
    c.seek(1000);
    EXPECT_EQ(c.tell(), text.size());
    EXPECT_EQ(c.getLine(buffer, 4), PsocImageCursor::Line::End);
    c.seek(0);
    EXPECT_EQ(c.getLine(buffer, 4), PsocImageCursor::Line::TooLong); // "one\n" needs 5
    EXPECT_EQ(c.tell(), 0u);
    char copy[4] = {'x', 'x', 'x', 'x'};
    PsocImageCursor::copyText(copy, "abcdef", 3);
    EXPECT_STREQ(copy, "abc");
    PsocImageCursor::copyText(nullptr, "abc", 3);
    PsocImageCursor::copyText(copy, nullptr, 3);
    EXPECT_STREQ(copy, "abc");
}

// ---- the bootloader host ----------------------------------------------

std::vector<Bytes> g_written;
std::deque<Bytes> g_replies;
int g_opened = 0;
int g_closed = 0;
std::vector<int> g_readSizes;

int openLink() { return ++g_opened, 0; }
int closeLink() { return ++g_closed, 0; }
int writeLink(std::uint8_t* data, int size)
{
    g_written.emplace_back(data, data + size);
    return 0;
}
int readLink(std::uint8_t* data, int size)
{
    g_readSizes.push_back(size);
    if (g_replies.empty())
        return 1;
    std::memset(data, 0, static_cast<std::size_t>(size));
    const Bytes r = g_replies.front();
    g_replies.pop_front();
    std::memcpy(data, r.data(), std::min<std::size_t>(r.size(), static_cast<std::size_t>(size)));
    return 0;
}

// A reply of the status and data, with the sum checksum.
Bytes reply(std::uint8_t status, const Bytes& data)
{
    Bytes r = {0x01, status, static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8)};
    r.insert(r.end(), data.begin(), data.end());
    const std::uint16_t sum = bootloaderChecksum(kChecksumSum, r.data(), r.size());
    r.push_back(static_cast<std::uint8_t>(sum));
    r.push_back(static_cast<std::uint8_t>(sum >> 8));
    r.push_back(0x17);
    return r;
}

const Bytes kEnterReply = {0x01, 0x0A, 0x5C, 0x1F, 0x01, 0x00, 0x03, 0x01};

class BootloaderHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_written.clear();
        g_replies.clear();
        g_readSizes.clear();
        g_opened = g_closed = 0;
        CyBtldr_SetChecksumType(kChecksumSum);
    }
    void TearDown() override { CyBtldr_EndBootloadOperation(); }
    int start(unsigned transfer = 128)
    {
        transport_.maxTransferSize = transfer;
        std::uint32_t version = 0;
        const int rc = CyBtldr_StartBootloadOperation(&transport_, 0x1F5C0A01, 1, &version);
        version_ = version;
        return rc;
    }
    BootloaderTransport transport_ = {&openLink, &closeLink, &readLink, &writeLink, 128};
    std::uint32_t version_ = 0;
};

TEST(BootloaderChecksums, SumAndCrc16)
{
    const Bytes enter = {0x01, 0x38, 0x00, 0x00};
    EXPECT_EQ(bootloaderChecksum(kChecksumSum, enter.data(), enter.size()), 0xFFC7);
    const std::string check = "123456789";
    EXPECT_EQ(bootloaderChecksum(kChecksumCrc16, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
              0x906E);
}

TEST(BootloaderHeader, SiliconRevisionAndChecksumType)
{
    std::uint32_t id = 0;
    std::uint8_t rev = 0, type = 9;
    EXPECT_EQ(CyBtldr_ParseHeader(12, "1F5C0A010101", &id, &rev, &type), 0);
    EXPECT_EQ(id, 0x1F5C0A01u);
    EXPECT_EQ(rev, 1);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(CyBtldr_ParseHeader(11, "1F5C0A01010", &id, &rev, &type), kBtldrErrLength);
    EXPECT_EQ(CyBtldr_ParseHeader(12, "1F5C0A01G100", &id, &rev, &type), kBtldrErrData);
    EXPECT_EQ(CyBtldr_ParseHeader(12, "1F5C0A010102", &id, &rev, &type), kBtldrErrData);
}

TEST_F(BootloaderHostTest, TheEnterPacketAndTheSiliconItAnswers)
{
    g_replies = {reply(0, kEnterReply)};
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(g_opened, 1);
    ASSERT_EQ(g_written.size(), 1u);
    EXPECT_EQ(g_written[0], (Bytes{0x01, 0x38, 0x00, 0x00, 0xC7, 0xFF, 0x17}));
    EXPECT_EQ(g_readSizes, (std::vector<int>{15}));
    EXPECT_EQ(version_, 0x010300u);

    Bytes otherSilicon = kEnterReply;
    otherSilicon[0] = 0x0B;
    Bytes otherRevision = kEnterReply;
    otherRevision[4] = 2;
    Bytes badStart = reply(0, kEnterReply);
    badStart[0] = 0x02;
    Bytes badEnd = reply(0, kEnterReply);
    badEnd.back() = 0x18;
    Bytes badSum = reply(0, kEnterReply);
    badSum[12] ^= 1;
    const struct {
        Bytes answer;
        int rc;
    } cases[] = {
        {reply(0, otherSilicon), kBtldrErrDevice},
        {reply(0, otherRevision), kBtldrErrVersion},
        {badStart, kBtldrErrData},
        {badEnd, kBtldrErrData},
        {badSum, kBtldrErrChecksum},
        {reply(0, Bytes(4, 0)), kBtldrErrLength},
        {reply(0x0F, {}), kBtldrStatusFlag | 0x0F},
    };
    for (const auto& c : cases) {
        g_replies = {c.answer};
        EXPECT_EQ(start(), c.rc);
    }
    g_replies.clear();
    EXPECT_EQ(start(), kBtldrErrTransport);
}

TEST_F(BootloaderHostTest, ARowInPiecesOfTheTransferSizeLess11ThenVerified)
{
    g_replies = {reply(0, kEnterReply)};
    ASSERT_EQ(start(32), 0);
    // Array 0, row 0x0021, 25 bytes of data 1..25.
    const auto rowLine = [](std::uint16_t number) {
        Bytes row = {0x00, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number), 0x00, 0x19};
        for (std::uint8_t i = 1; i <= 25; ++i)
            row.push_back(i);
        std::uint8_t sum = 0;
        for (std::uint8_t b : row)
            sum = static_cast<std::uint8_t>(sum + b);
        row.push_back(static_cast<std::uint8_t>(0 - sum));
        std::string text = ":";
        for (std::uint8_t b : row) {
            char t[3];
            std::snprintf(t, sizeof t, "%02X", b);
            text += t;
        }
        return text;
    };
    const auto dataSum = static_cast<std::uint8_t>(25 * 26 / 2);
    const std::string line = rowLine(0x21);
    g_written.clear();
    g_replies = {reply(0, {0x20, 0x00, 0x40, 0x00}), reply(0, {}), reply(0, {}), reply(0, {static_cast<std::uint8_t>(0 - dataSum)})};
    int progressed = 0;
    static int* counter = nullptr;
    counter = &progressed;
    EXPECT_EQ(ProcessDataRow_v0(RowAction::Program, 1, static_cast<std::uint32_t>(line.size()), line.c_str(),
                                [](std::uint8_t, std::uint8_t, std::uint16_t) { ++*counter; }),
              0);
    EXPECT_EQ(progressed, 1);
    ASSERT_EQ(g_written.size(), 4u);
    EXPECT_EQ(g_written[0], (Bytes{0x01, 0x32, 0x01, 0x00, 0x00, 0xCC, 0xFF, 0x17}));
    EXPECT_EQ(g_written[1][1], 0x37);
    EXPECT_EQ(g_written[1][2], 21); // 32 - 11
    EXPECT_EQ(g_written[1][4], 1);
    EXPECT_EQ(g_written[2][1], 0x39);
    EXPECT_EQ(g_written[2].size(), 7u + 3 + 4);
    EXPECT_EQ((Bytes(g_written[2].begin() + 4, g_written[2].begin() + 7)), (Bytes{0x00, 0x21, 0x00}));
    EXPECT_EQ(g_written[2][7], 22);
    EXPECT_EQ(g_written[3], (Bytes{0x01, 0x3A, 0x03, 0x00, 0x00, 0x21, 0x00, 0xA1, 0xFF, 0x17}));

    // The array's size is asked once; a row outside it, a line whose sum is
    // wrong and a verify that does not match are failures.
    g_written.clear();
    const std::string outside = rowLine(0x41);
    EXPECT_EQ(ProcessDataRow_v0(RowAction::Verify, 1, static_cast<std::uint32_t>(outside.size()), outside.c_str(),
                                nullptr),
              kBtldrErrRow);
    EXPECT_TRUE(g_written.empty());
    std::string badLine = line;
    badLine[badLine.size() - 1] = badLine[badLine.size() - 1] == '0' ? '1' : '0';
    EXPECT_EQ(ProcessDataRow_v0(RowAction::Program, 1, static_cast<std::uint32_t>(badLine.size()), badLine.c_str(),
                                nullptr),
              kBtldrErrChecksum);
    EXPECT_EQ(ProcessDataRow_v0(RowAction::Program, 1, 5, ":0000", nullptr), kBtldrErrLength);
    EXPECT_EQ(ProcessDataRow_v0(RowAction::Program, 1, static_cast<std::uint32_t>(line.size()), ("#" + line.substr(1)).c_str(),
                                nullptr),
              kBtldrErrCommand);
    EXPECT_TRUE(g_written.empty());
    g_replies = {reply(0, {static_cast<std::uint8_t>(1 - dataSum)})};
    EXPECT_EQ(ProcessDataRow_v0(RowAction::Verify, 1, static_cast<std::uint32_t>(line.size()), line.c_str(), nullptr),
              kBtldrErrChecksum);
}

TEST_F(BootloaderHostTest, StatusActiveVerifyAndTheEnd)
{
    g_replies = {reply(0, kEnterReply), reply(0, {1, 0}), reply(0, {}), reply(0, {0})};
    ASSERT_EQ(start(), 0);
    std::uint8_t valid = 9, active = 9;
    EXPECT_EQ(CyBtldr_GetApplicationStatus(1, &valid, &active), 0);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(CyBtldr_SetApplicationStatus(1), 0);
    EXPECT_EQ(CyBtldr_VerifyApplication(), kBtldrErrChecksum);
    g_written.clear();
    g_readSizes.clear();
    EXPECT_EQ(CyBtldr_EndBootloadOperation(), 0);
    EXPECT_EQ(g_written, (std::vector<Bytes>{{0x01, 0x3B, 0x00, 0x00, 0xC4, 0xFF, 0x17}}));
    EXPECT_TRUE(g_readSizes.empty());
    EXPECT_EQ(g_closed, 1);
    EXPECT_EQ(CyBtldr_SetApplicationStatus(0), kBtldrErrTransport);
}

} // namespace hba_flash_unit_test
} // namespace quovarn
