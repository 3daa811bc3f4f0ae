// The certificate requests of request 6/3 on an HBA with platform
// security: the TOOLBOX frames they send, what the replies leave in the
// records, and the slots the next run reads.

#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxPageReaders.h"
#include "simulator/hba/SecurityModels.h"
#include "tests/hadrix_security/SecurityFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Sends certificate signing, chain import and slot invalidation requests to a simulated HBA, and
// checks the return code, the traced frames, the returned record and the firmware log. A test
// first calls initCertificates() or initWith(), which sets ctrl and empties the log and trace,
// then builds a record and passes it through dcmd(). The slots keep state between requests: a
// chain is accepted only for a slot whose export is waiting, and a sealed slot refuses
// invalidation. Each test skips itself on the flavour it does not cover.
class CertificateTest : public SecurityTest {
protected:
    // The callback runs after the default certificates block is assigned, so it can add or replace
    // single keys. Run before it, its changes under "certificates" would be overwritten.
    void initCertificates(const std::function<void(Json&)>& more = {})
    {
        initWith([&more](Json& h) {
            // The groups array is positional: entry 2 carries the algorithms that exportRecord()
            // asks for, and entry 3 is the group that cannot seal. Slots are keyed "group/slot",
            // so "1/1" is slot 1 of group 1.
            h["certificates"] = Json::parse(R"({"slotGroups": 4, "slotsPerGroup": 4,
              "groups": [{}, {}, {"baseAlgo": "0x211", "hashAlgo": "0x2"}, {"hashAlgo": 2, "sealable": false}],
              "slots": {"1/1": {"state": "sealed", "chain": "0800000030000000"}}})");
            if (more)
                more(h);
        });
    }
    std::uint32_t dcmd(std::uint32_t opcode, void* record, std::uint32_t length)
    {
        // Two buffers are involved: this input block is the data of the request, and it points on
        // to the record, where the reply lands. The length is a separate argument so that a test
        // can claim a size other than the record's own.
        HX_DCMD_INPUT_S in{};
        in.dataTransferLength = length;
        in.opcode = opcode;
        in.pData = static_cast<std::uint8_t*>(record);
        // request() fills in its default command type before it runs this callback, so the
        // passthrough type set here is the one that is sent.
        return request(HX_DCMD_PASSTHRU, ctrl, &in, sizeof in, [](HX_LIB_REQUEST& r) {
            r.cmdType = HX_PASSTHRU_CMD_TYPE;
        });
    }
    static KR_CTRL_PSEC_CSR_REQ_RES exportRecord(std::uint8_t group, std::uint8_t slot, const std::string& subject)
    {
        KR_CTRL_PSEC_CSR_REQ_RES r{};
        r.slotGroup = group;
        r.slotNumber = slot;
        r.baseAsymAlgo = 0x211;
        r.hashAlgo = 0x2;
        // The length counts the terminating zero: "CN=host" has 7 characters and gives 8, which
        // the frame shows as write=8. The copy is not bounded here, so a subject may have at most
        // 255 characters for the 256-byte area.
        r.requestDataLength = static_cast<std::uint16_t>(subject.size() + 1);
        std::memcpy(r.requestData, subject.c_str(), subject.size() + 1);
        return r;
    }
    // A chain of the outer form: length, reserved, a 48-byte root hash, a DER sequence.
    static KR_CTRL_PSEC_CER_CHAIN_REQ chainRecord(std::uint8_t group, std::uint8_t slot, std::uint8_t flags)
    {
        KR_CTRL_PSEC_CER_CHAIN_REQ r{};
        r.slotGroup = group;
        r.slotNumber = slot;
        r.flags = flags;
        // The length is little-endian, so 100 fits in the first byte and the second stays zero.
        // The header takes 4 + 48 = 52 bytes, which puts the DER sequence tag 0x30 at index 52.
        // The bytes after it hold their own index, so a shifted copy would not compare equal.
        r.cerChainData[0] = 100;
        r.cerChainData[52] = 0x30;
        for (int i = 53; i < 100; ++i)
            r.cerChainData[i] = static_cast<std::uint8_t>(i);
        return r;
    }
    std::vector<std::string> toolboxLines() const { return tracedWith({"name=TOOLBOX"}); }
    std::vector<std::uint32_t> logCodes()
    {
        std::vector<std::uint32_t> codes;
        for (const auto& e : hba().firmwareLog.entries)
            codes.push_back(e.code);
        return codes;
    }
};

TEST_F(CertificateTest, Ir3AnswersTheOpcodesAsUnknown)
{
    if (kIsIT)
        GTEST_SKIP() << "the first flavour serves them";
    initWith();
    // Both records are passed with their full size, so the refusal comes from the opcode and not
    // from a length check.
    KR_CTRL_PSEC_CSR_REQ_RES r = exportRecord(0, 0, "CN=x");
    KR_CTRL_PSEC_SLOT_MGMT_REQ s{};
    EXPECT_EQ(dcmd(0x01300100, &r, sizeof r), HX_ERR_INVALID_CMD);
    EXPECT_EQ(dcmd(0x01300300, &s, sizeof s), HX_ERR_INVALID_CMD);
    EXPECT_TRUE(toolboxLines().empty());
}

TEST_F(CertificateTest, RecordChecksSendNothing)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initCertificates();
    KR_CTRL_PSEC_CSR_REQ_RES r = exportRecord(2, 3, "CN=host");
    // 1311 is 0x51f, one byte less than the 0x520 (1312) bytes of the record.
    EXPECT_EQ(dcmd(0x01300100, &r, 1311), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(logged("ExportCSR: dataTransferLength (0x51f) < KR_CTRL_PSEC_CSR_REQ_RES (0x520)"));
    EXPECT_EQ(dcmd(0x01300100, nullptr, sizeof r), HX_ERR_NULL_POINTER);
    r.requestDataLength = 257; // past the 256-byte area
    EXPECT_EQ(dcmd(0x01300100, &r, sizeof r), HX_ERR_INVALID_PARAMETER);
    KR_CTRL_PSEC_CER_CHAIN_REQ c = chainRecord(2, 3, 0);
    EXPECT_EQ(dcmd(0x01300200, &c, 4103), HX_ERR_INCORRECT_DATA_SIZE);
    KR_CTRL_PSEC_SLOT_MGMT_REQ s{};
    EXPECT_EQ(dcmd(0x01300300, &s, 7), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(toolboxLines().empty());
}

TEST_F(CertificateTest, ExportImportAndTheNextRunsSlot)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initCertificates([](Json& h) { h["certificates"]["csrLength"] = 700; });
    KR_CTRL_PSEC_CSR_REQ_RES r = exportRecord(2, 3, "CN=host");
    // The fill makes it visible where the reply stops: index 699 is the last CSR byte and index
    // 700 must keep 0xEE.
    std::memset(r.csr, 0xEE, sizeof r.csr);
    ASSERT_EQ(dcmd(0x01300100, &r, sizeof r), HX_SUCCESS);
    auto lines = toolboxLines();
    ASSERT_EQ(lines.size(), 1u);
    // The frame offers a 1024-byte read buffer although the CSR has 700 bytes; the real length
    // reaches the caller in csrLength. The param and hash values are the record's baseAsymAlgo and
    // hashAlgo.
    EXPECT_NE(lines[0].find(" frame=44 timeout=180 in=1024 out=8 reply=24 sense=0 tool=9 operation=1 group=2 slot=3"
                            " param=0x00000211 hash=0x00000002 format=0x2C kind=0x38 write=8 read=1024"
                            " iocstatus=0x0000"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(r.csrLength, 700);
    const std::vector<std::uint8_t> subject{'C', 'N', '=', 'h', 'o', 's', 't', 0};
    const std::vector<std::uint8_t> csr = sim::simulatedCsr(2, 3, subject, 700);
    EXPECT_EQ(std::vector<std::uint8_t>(r.csr, r.csr + 700), csr);
    EXPECT_EQ(r.csr[700], 0xEE); // nothing past the CSR
    // A second export while the first waits for its chain.
    EXPECT_EQ(dcmd(0x01300100, &r, sizeof r), 0x4081u);

    KR_CTRL_PSEC_CER_CHAIN_REQ c = chainRecord(2, 3, 0xFF); // seal, and bits that are not sent
    // The export is a TOOLBOX frame too, so without this the line count below would include the
    // earlier ones.
    clearTrace();
    ASSERT_EQ(dcmd(0x01300200, &c, sizeof c), HX_SUCCESS);
    lines = toolboxLines();
    ASSERT_EQ(lines.size(), 1u);
    // Of the flags 0xFF only bit 0 arrives in param. The whole 4096-byte area is written, although
    // the chain in it is 100 bytes long.
    EXPECT_NE(lines[0].find(" out=4096 reply=24 sense=0 tool=9 operation=2 group=2 slot=3 param=0x00000001 hash=0x00000000"
                            " format=0x2C kind=0x00 write=4096 read=0"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(tracedWith({"mpidata ioc=0 tool=9 bytes=64000000"}).size(), 1u); // the chain's bytes as written

    nextRun();
    HXPage page;
    ASSERT_EQ(GetSecurityPage0(ctrl, 2, 3, page), HX_SUCCESS);
    // The chain area starts at byte 168 of the page, and 168 + 4096 = 4264.
    ASSERT_EQ(page.size(), 4264u);
    EXPECT_EQ(page[10] | page[11] << 8, 100);
    EXPECT_EQ(page[12], 0x05); // a certificate, sealed
    EXPECT_EQ(std::vector<std::uint8_t>(page.begin() + 168, page.begin() + 268),
              std::vector<std::uint8_t>(c.cerChainData, c.cerChainData + 100));
    const auto codes = logCodes();
    // The tail comparison needs two entries, as end() - 2 on a shorter vector is undefined. Only
    // the tail is compared, so earlier entries do not matter.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(codes.end() - 2, codes.end()), (std::vector<std::uint32_t>{100, 98}));
    const auto& last = hba().firmwareLog.entries.back();
    // The log data has the slot before the group, the reverse of the request records.
    EXPECT_EQ(last.data[0], 3); // slot
    EXPECT_EQ(last.data[1], 2); // group
    // Sealed: neither invalidated nor loaded again.
    KR_CTRL_PSEC_SLOT_MGMT_REQ s{2, 3, {}};
    EXPECT_EQ(dcmd(0x01300300, &s, sizeof s), 0x40C2u);
}

TEST_F(CertificateTest, RefusalsAndInvalidation)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initCertificates([](Json& h) { h["certificates"]["slots"]["0/2"] = {{"state", "loaded"}, {"chain", "0400"}}; });
    KR_CTRL_PSEC_CER_CHAIN_REQ c = chainRecord(3, 1, 1);
    EXPECT_EQ(dcmd(0x01300200, &c, sizeof c), 0x4080u); // no export waits for it
    KR_CTRL_PSEC_CSR_REQ_RES r = exportRecord(3, 1, "CN=a");
    // With an export now waiting, the same chain record gets past the 0x4080 refusal and fails on
    // its seal flag instead.
    ASSERT_EQ(dcmd(0x01300100, &r, sizeof r), HX_SUCCESS);
    EXPECT_EQ(dcmd(0x01300200, &c, sizeof c), 0x40C1u); // group 3 cannot seal
    // The flags are zero here, so the seal refusal cannot hide the one for the wrong sequence tag.
    // That the answer is not 0x4080 shows that the export still waits after the refused seal.
    KR_CTRL_PSEC_CER_CHAIN_REQ bad = chainRecord(3, 1, 0);
    bad.cerChainData[52] = 0x31;
    EXPECT_EQ(dcmd(0x01300200, &bad, sizeof bad), 0x40C0u);
    EXPECT_EQ(logCodes().back(), 99u);

    clearTrace();
    KR_CTRL_PSEC_SLOT_MGMT_REQ s{0, 2, {}};
    ASSERT_EQ(dcmd(0x01300300, &s, sizeof s), HX_SUCCESS);
    const auto lines = toolboxLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" in=0 out=0 reply=24 sense=0 tool=9 operation=3 group=0 slot=2 param=0x0000FFFF"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(logCodes().back(), 101u);
    HXPage page;
    // Byte 12 held 0x05 for the sealed slot in the test above; zero here shows that the
    // invalidated slot no longer reports a certificate.
    ASSERT_EQ(GetSecurityPage0(ctrl, 0, 2, page), HX_SUCCESS);
    EXPECT_EQ(page[12], 0);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
