// Secure boot and platform security through ITUtils on the IT HBA with a
// certificate model: the rows, the page requests (opcode 0x01400100) and
// their addresses, the TPM names, the bounds of the page records and the
// three certificate requests with what they leave in the model.

#include "tests/hba_utils/UtilsFixture.h"

#include <nlohmann/json.hpp>

#include "hadrix/core/HxDcmdRecord.h"
#include "runtime/json/Elements.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/SecurityModels.h"

namespace quovarn::hbatest {
namespace security_display_test {

using Ordered = nlohmann::ordered_json;

// The document tree in member order.
class OrderedView : public json::ConstVisitor {
public:
    // Holds the result of the latest Visit call. Each overload overwrites it, so one view serves
    // one node and is read after the visit.
    Ordered value;
    void Visit(const json::Array& array) override
    {
        value = Ordered::array();
        for (auto it = array.Begin(); it != array.End(); ++it) {
            // A nested element gets its own view. Visiting it with this one would replace the
            // array being built here.
            OrderedView v;
            (*it).Accept(v);
            value.push_back(v.value);
        }
    }
    void Visit(const json::Object& object) override
    {
        // Set before the loop so that an object without members dumps as {} and not as null, the
        // state of a fresh value.
        value = Ordered::object();
        for (auto it = object.Begin(); it != object.End(); ++it) {
            OrderedView v;
            (*it).element.Accept(v);
            // ordered_json appends an unknown key at the end, which keeps the member order the
            // tests compare. A repeated name would overwrite the earlier value in its old place.
            value[(*it).name] = v.value;
        }
    }
    void Visit(const json::TrivialType_T<long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<unsigned long long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<std::string>& t) override { value = t.Value(); }
    void Visit(const json::TrivialType_T<bool>& b) override { value = b.Value(); }
    void Visit(const json::Null&) override { value = nullptr; }
};

// Compact text without spaces, in member order, so a comparison with it checks names, values,
// types and row order at once. 5 and "5" differ, for example.
std::string dumped(const json::Object& object)
{
    OrderedView v;
    v.Visit(object);
    return v.value.dump();
}

// Extends the first HBA of utilsMachine(), the one the tests address as itId. The expected rows,
// flags and addresses below derive from these values, so a change here has to be carried into
// them.
Json securityMachine()
{
    Json m = utilsMachine();
    Json& h = m["hbas"][0];
    h["iocFacts"] = {{"IOCCapabilities", "0x00400000"}};
    // SecureBootFlags 3 has its two lowest bits set: the first test gets Yes for the first two
    // rows and No for the next two. KeySlotsLeft is reported as is.
    h["configPages"] = Json::parse(R"([{"type": 0, "number": 12, "fields": {"SecureBootFlags": 3, "KeySlotsLeft": 5}}])");
    // Slots are keyed "group/slot". Three groups are declared but only two have algorithms, so the
    // rows show a group count of 3 beside 2 certificate records. Slot 0/1 is sealed with a chain
    // of 6 bytes, 2/3 gives its flags directly, and the remaining slots are left unnamed for the
    // tests of empty slots.
    h["certificates"] = Json::parse(R"({"slotGroups": 3, "slotsPerGroup": 4,
      "groups": [{"baseAlgo": "0x211", "hashAlgo": "0x41"}, {"baseAlgo": "0x10", "hashAlgo": 1}],
      "measurements": [{"standard": 1, "algorithm": "0x0A"}], "spdmVersions": ["1.2.0"],
      "slots": {"0/1": {"state": "sealed", "chain": "0600AABBCCDD"}, "2/3": {"flags": 6}}})");
    return m;
}

// One DCMD as the library received it.
struct Dcmd {
    std::uint32_t opcode = 0;
    std::uint32_t length = 0;
    std::uint8_t direction = 0;
    std::uint8_t firstParameter = 0;
    // Stays empty when the request has no data or fewer than 31 bytes, as with the 8-byte slot
    // invalidation.
    std::vector<std::uint8_t> head; // the record's first 31 bytes
};

// Listens to the requests while the simulator answers them, so a test can check both what was sent
// and what came back. The helpers below reach into the simulated pages and the MPI log.
class SecurityDisplayTest : public HbaUtilsTest {
protected:
    Json machine() const override { return securityMachine(); }

    void SetUp() override
    {
        // The base set-up runs before the hook is installed, so requests it may send are not
        // recorded and the counts in the tests cover only their own calls.
        HbaUtilsTest::SetUp();
        g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType == 6 && r->cmd == 3 && r->pData != nullptr) {
                // The pointer is only read as a DCMD record after the type and command checks
                // above it, since other requests carry other data.
                const auto* in = reinterpret_cast<const hadrix::HX_DCMD_INPUT_S*>(r->pData);
                Dcmd d;
                d.opcode = in->opcode;
                d.length = in->dataTransferLength;
                // The transfer direction travels in this mailbox byte: the tests see 2 for page
                // reads, 3 for the CSR export, and 1 for the chain import and the invalidation.
                d.direction = in->mbox[4];
                d.firstParameter = r->cmdParam_1b[0];
                // The bytes are copied here, before the request is carried out, because the buffer
                // belongs to the caller and an answer may overwrite it.
                if (in->pData != nullptr && in->dataTransferLength >= 31)
                    d.head.assign(in->pData, in->pData + 31);
                dcmds.push_back(d);
            }
            // No value means the hook does not answer, and the request goes on to the simulator.
            return std::nullopt;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the object is destroyed.
        g_standIn = nullptr;
        HbaUtilsTest::TearDown();
    }

    // The simulated IT HBA's page, changed in place by a test.
    static sim::ConfigPage& page(std::uint8_t extType, std::uint8_t number, std::uint32_t address = 0)
    {
        // Returns a reference into the live simulator, so a change shows in the next read. The
        // type is fixed at 0x0F, and the extended type, number and address select the page.
        for (sim::ConfigPage& p : sim::Simulator::instance().hbaSide().hbas[0].configPages)
            if (p.type == 0x0F && p.extType == extType && p.number == number && p.address == address)
                return p;
        // Throwing makes the test fail at once when the model has no such page.
        throw std::runtime_error("no such page");
    }
    static void setByte(sim::ConfigPage& p, std::size_t at, std::uint8_t value)
    {
        // All three copies get the byte, so the result does not depend on which of them a read
        // asks for. The offset is not checked and must lie within the page.
        for (std::vector<std::uint8_t>* copy : {&p.current, &p.defaults, &p.nvram})
            (*copy)[at] = value;
    }
    std::vector<std::string> configReads() const
    {
        // Collects the page reads in the order sent. Header requests are left out, and each line
        // is cut to start at "action=", so whatever precedes it in the log does not matter to the
        // comparison.
        std::vector<std::string> out;
        for (const std::string& l : mpiWith({"name=CONFIG"}))
            if (l.find("action=HEADER") == std::string::npos)
                out.push_back(l.substr(l.find("action=")));
        return out;
    }

    // In order of sending. It starts empty because each test runs on a new fixture object.
    std::vector<Dcmd> dcmds;
};

TEST_F(SecurityDisplayTest, SecureBootRowsAndSupport)
{
    json::Object rows;
    ASSERT_EQ(ITUtils::getSecureBootDetails(15, itId, rows), 0);
    EXPECT_EQ(dumped(rows), R"({"Secure Boot Enabled":"Yes","Controller in Soft Secure Mode":"Yes",)"
                            R"("Controller in Hard Secure Mode":"No","Key Update Pending":"No",)"
                            R"("Remaining Secure Boot Key Slots":5})");
    EXPECT_TRUE(ITUtils::isPlatformSecSupported(15, itId));
    // The IR3 HBA has no platform security; no flavour is no support.
    EXPECT_FALSE(ITUtils::isPlatformSecSupported(16, ir3Id));
    // The first argument has to be a known flavour: 15 is used with the IT HBA and 16 with the IR3
    // HBA, while 7 is neither. The support query then answers false, and the details call returns
    // -1 and adds no row.
    EXPECT_FALSE(ITUtils::isPlatformSecSupported(7, itId));
    json::Object none;
    EXPECT_EQ(ITUtils::getSecureBootDetails(7, itId, none), -1);
    EXPECT_EQ(none.Size(), 0u);
}

TEST_F(SecurityDisplayTest, PlatformSecurityRowsFromTheFourPages)
{
    json::Object rows;
    ASSERT_EQ(ITUtils::getPlatformSecurityDetails(15, itId, rows), 0);
    // The literal is parsed and dumped again only to drop its layout. The names come from bit
    // positions: base 0x211 has bits 0, 4 and 9, the last without a name and so Unknown; hash 0x41
    // has bits 0 and 6; measurement 0x0A has bits 1 and 3, SHA-256 and SHA-512.
    EXPECT_EQ(dumped(rows),
              Ordered::parse(R"({"Security Protocol": "SPDM-1.02.00", "Slot Group count": 3, "Slot count": 4,
                "Number of Measurement Algorithm Records": 1,
                "Measurement Algorithms": [{"ID": 0, "Specification": "DMTF",
                                            "Algorithm": "TPM_ALG_SHA_256, TPM_ALG_SHA_512"}],
                "Number of Certificate algorithm records": 2,
                "Certificate Algorithms": [
                  {"SlotGroup No": 0, "Base Algorithm": "TPM_ALG_RSASSA_2048, TPM_ALG_ECDSA_ECC_NIST_P256, Unknown",
                   "Hash Algorithm": "TPM_ALG_SHA_256, Unknown"},
                  {"SlotGroup No": 1, "Base Algorithm": "TPM_ALG_ECDSA_ECC_NIST_P256",
                   "Hash Algorithm": "TPM_ALG_SHA_256"}]})")
                  .dump());
    const std::string rest = " ext=0x1A address=0x00000000 length=";
    EXPECT_EQ(configReads(), (std::vector<std::string>{
                                 "action=READ_CURRENT type=0x0F number=49" + rest + "16 iocstatus=0x0000",
                                 "action=READ_CURRENT type=0x0F number=50" + rest + "176 iocstatus=0x0000",
                                 "action=READ_CURRENT type=0x0F number=51" + rest + "32 iocstatus=0x0000",
                                 "action=READ_CURRENT type=0x0F number=52" + rest + "20 iocstatus=0x0000"}));
    // Each page is one emulated DCMD: its record is the 31-byte head and the page.
    ASSERT_EQ(dcmds.size(), 4u);
    // Each is 31 plus the page length from the reads above: 31 + 16 = 47, 31 + 176 = 207, 31 + 32
    // = 63 and 31 + 20 = 51.
    const std::uint32_t lengths[] = {47, 207, 63, 51};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dcmds[i].opcode, 0x01400100u);
        EXPECT_EQ(dcmds[i].direction, 2);
        EXPECT_EQ(dcmds[i].firstParameter, 0);
        EXPECT_EQ(dcmds[i].length, lengths[i]);
        // Must hold before the bytes are indexed below.
        ASSERT_EQ(dcmds[i].head.size(), 31u);
        EXPECT_EQ(dcmds[i].head[0], 1);                                        // read current
        // The page length in dwords, low byte first. For page 50 that is (207 - 31) / 4 = 44.
        EXPECT_EQ(dcmds[i].head[4] | dcmds[i].head[5] << 8, (lengths[i] - 31) / 4); // dwords
        EXPECT_EQ(dcmds[i].head[6], 0x1A);
        EXPECT_EQ(dcmds[i].head[22], 49 + i);
        EXPECT_EQ(dcmds[i].head[23], 0x0F);
    }
}

TEST_F(SecurityDisplayTest, CountsBeyondThePagesReadNoFurther)
{
    // Page 50 names 12 certificate records (8 fit), page 51 five (one
    // fits), page 52 three versions (one fits).
    setByte(page(0x1A, 50), 12, 12);
    // The arguments are the byte offset of the count and its new value. Only the counts change;
    // the pages keep their size.
    setByte(page(0x1A, 51), 8, 5);
    setByte(page(0x1A, 52), 8, 3);
    json::Object rows;
    ASSERT_EQ(ITUtils::getPlatformSecurityDetails(15, itId, rows), 0);
    const Ordered v = Ordered::parse(dumped(rows));
    EXPECT_EQ(v["Security Protocol"], "SPDM-1.02.00");
    // The count row repeats the number from the page, while the list below it holds only the
    // records that fit: 5 against 1, and 12 against 8 for the certificates.
    EXPECT_EQ(v["Number of Measurement Algorithm Records"], 5);
    EXPECT_EQ(v["Measurement Algorithms"].size(), 1u);
    EXPECT_EQ(v["Number of Certificate algorithm records"], 12);
    ASSERT_EQ(v["Certificate Algorithms"].size(), 8u);
    // The model fills only two groups, so the eighth record has empty masks and yields empty
    // names. Its group number is its index.
    EXPECT_EQ(v["Certificate Algorithms"][7].dump(),
              R"({"SlotGroup No":7,"Base Algorithm":"","Hash Algorithm":""})");

    // Page 52 unreadable: the protocol stands alone; page 51 unreadable ends it.
    page(0x1A, 52).iocStatus = 0x0022;
    json::Object alone;
    ASSERT_EQ(ITUtils::getPlatformSecurityDetails(15, itId, alone), 0);
    EXPECT_EQ(Ordered::parse(dumped(alone))["Security Protocol"], "SPDM");
    // Page 52 only adds the version, but page 51 is required. Its status 0x0022 comes back as
    // 0x4022, and the object stays empty although pages 49 and 50 were read before it.
    page(0x1A, 51).iocStatus = 0x0022;
    json::Object failed;
    EXPECT_EQ(ITUtils::getPlatformSecurityDetails(15, itId, failed), 0x4022);
    EXPECT_EQ(failed.Size(), 0u);
}

TEST_F(SecurityDisplayTest, ProtocolTexts)
{
    struct Case {
        std::uint16_t flags;
        bool versions;
        const char* text;
    };
    // Bit 2 selects SPDM and wins when bit 1 is set too. Only SPDM takes a version, and without
    // page 52 it stands without one. With neither bit the text is empty.
    const Case cases[] = {{0x6, true, "SPDM-1.02.00"}, {0x4, false, "SPDM"}, {0x2, true, "CERBERUS"}, {0x0, true, ""}};
    for (const Case& c : cases) {
        MfgExtPage49 p49{};
        p49.protocolFlags = c.flags;
        MfgExtPage52 p52{};
        p52.versionCount = 1;
        p52.entries[0].majorMinor = 0x12;
        EXPECT_EQ(ITUtils::getSecurityProtocolText(p49, c.versions ? &p52 : nullptr), c.text) << c.flags;
    }
    // Three versions named, one held; 1.11.3 reads with its hexadecimal digits.
    MfgExtPage49 p49{};
    p49.protocolFlags = 0x4;
    MfgExtPage52 p52{};
    p52.versionCount = 3;
    p52.entries[0].majorMinor = 0x1B;
    p52.entries[0].update = 0x30;
    // 0x1B splits into major 1 and minor B, written as 0B, and the upper half of 0x30 gives the
    // update, 03.
    EXPECT_EQ(ITUtils::getSecurityProtocolText(p49, &p52), "SPDM-1.0B.03");
}

TEST_F(SecurityDisplayTest, TpmNames)
{
    struct Case {
        int table; // 0 base, 1 hash, 2 measurement
        std::uint32_t mask;
        // The text already in the string. Names are appended to it, and a separator is written
        // only when something precedes: "kept" with mask 0x2 becomes "kept, TPM_ALG_SHA_384",
        // while mask 0 leaves it as it was.
        const char* before;
        const char* text;
    };
    // The tables differ in length and order: base covers bits 0 to 9, hash and measurement bits 0
    // to 7. Bit 0 is an RSA name in the measurement table but SHA-256 in the hash table. Each
    // unnamed bit within a table adds its own Unknown, so hash 0xFF ends with two.
    const Case cases[] = {
        {0, 0x211, "", "TPM_ALG_RSASSA_2048, TPM_ALG_ECDSA_ECC_NIST_P256, Unknown"},
        {0, 0x3FF, "",
         "TPM_ALG_RSASSA_2048, TPM_ALG_RSAPSS_2048, TPM_ALG_RSASSA_3072, TPM_ALG_RSAPSS_3072, "
         "TPM_ALG_ECDSA_ECC_NIST_P256, TPM_ALG_RSASSA_4096, TPM_ALG_RSAPSS_4096, TPM_ALG_ECDSA_ECC_NIST_P384, "
         "TPM_ALG_ECDSA_ECC_NIST_P521, Unknown"},
        {0, 0xFFFFFC00, "", ""}, // bits past the table are not examined
        {1, 0x41, "", "TPM_ALG_SHA_256, Unknown"},
        {1, 0xFF, "",
         "TPM_ALG_SHA_256, TPM_ALG_SHA_384, TPM_ALG_SHA_512, TPM_ALG_SHA3_256, TPM_ALG_SHA3_384, TPM_ALG_SHA3_512, "
         "Unknown, Unknown"},
        {1, 0x100, "", ""},
        {2, 0xFF, "",
         "TPM_ALG_RSASSA_2048, TPM_ALG_SHA_256, TPM_ALG_SHA_384, TPM_ALG_SHA_512, TPM_ALG_SHA3_256, TPM_ALG_SHA3_384, "
         "TPM_ALG_SHA3_512, Unknown"},
        {2, 0, "", ""},
        {2, 0, "kept", "kept"},
        {1, 0x2, "kept", "kept, TPM_ALG_SHA_384"},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        if (c.table == 0)
            ITUtils::getTpmBaseAlgoNames(c.mask, text);
        else if (c.table == 1)
            ITUtils::getTpmHashAlgoNames(c.mask, text);
        else
            ITUtils::getTpmMeasurementAlgoNames(static_cast<std::uint8_t>(c.mask), text);
        EXPECT_EQ(text, c.text) << c.table << " " << std::hex << c.mask;
    }
}

TEST_F(SecurityDisplayTest, SecurityPageOfASlot)
{
    SpdmSecurityPage0 slot{};
    ASSERT_EQ(ITUtils::getSecurityPage0(15, itId, 2, 3, &slot), 0);
    EXPECT_EQ(slot.flags, 6);
    // The address carries the slot in its lowest byte and the group in the next: group 2 and slot
    // 3 give 0x0203 below the leading 0x1000. Unlike pages 49 to 52, this page is read from NVRAM.
    EXPECT_EQ(configReads(), (std::vector<std::string>{"action=READ_NVRAM type=0x0F number=0 ext=0x1F "
                                                       "address=0x10000203 length=4264 iocstatus=0x0000"}));
    ASSERT_EQ(dcmds.size(), 1u);
    // The 31-byte head plus the page of 4264 bytes.
    EXPECT_EQ(dcmds[0].length, 4295u);
    EXPECT_EQ(dcmds[0].head[0], 6); // read NVRAM
    // 4264 / 4 = 1066, which is 0x042A and so needs both length bytes.
    EXPECT_EQ(dcmds[0].head[4] | dcmds[0].head[5] << 8, 1066);
    EXPECT_EQ(dcmds[0].head[6], 0x1F);

    ASSERT_EQ(ITUtils::getSecurityPage0(15, itId, 0, 1, &slot), 0);
    // The sealed state reads as flags 5; a slot that is merely loaded reads as 4 in the
    // certificate test below.
    EXPECT_EQ(slot.flags, 5);
    EXPECT_EQ(slot.chainLength, 6);
    EXPECT_EQ(std::vector<std::uint8_t>(slot.chain, slot.chain + 6),
              (std::vector<std::uint8_t>{0x06, 0x00, 0xAA, 0xBB, 0xCC, 0xDD}));
    // A slot the model does not name holds nothing; one past the groups has no page.
    ASSERT_EQ(ITUtils::getSecurityPage0(15, itId, 1, 2, &slot), 0);
    // The structure still held 5 from the previous read, so 0 shows that the empty slot was really
    // delivered.
    EXPECT_EQ(slot.flags, 0);
    // Groups count from 0, so with three of them 3 is the first one out of range.
    EXPECT_EQ(ITUtils::getSecurityPage0(15, itId, 3, 0, &slot), 0x8111); // no such page
    EXPECT_EQ(ITUtils::getSecurityPage0(15, itId, 0, 0, nullptr), -1);
}

// Every page getter and certificate request returns the same status on this HBA, and the combined
// details call passes it on unchanged.
TEST_F(SecurityDisplayTest, Ir3AnswersInvalidCommand)
{
    MfgExtPage49 p49{};
    MfgExtPage50 p50{};
    MfgExtPage51 p51{};
    MfgExtPage52 p52{};
    SpdmSecurityPage0 slot{};
    hadrix::KR_CTRL_PSEC_CSR_REQ_RES csr{};
    hadrix::KR_CTRL_PSEC_CER_CHAIN_REQ chain{};
    hadrix::KR_CTRL_PSEC_SLOT_MGMT_REQ invalidate{};
    EXPECT_EQ(ITUtils::GetMfgExtPage49(16, ir3Id, &p49), 0x800E);
    EXPECT_EQ(ITUtils::GetMfgExtPage50(16, ir3Id, &p50), 0x800E);
    EXPECT_EQ(ITUtils::GetMfgExtPage51(16, ir3Id, &p51), 0x800E);
    EXPECT_EQ(ITUtils::GetMfgExtPage52(16, ir3Id, &p52), 0x800E);
    EXPECT_EQ(ITUtils::getSecurityPage0(16, ir3Id, 0, 0, &slot), 0x800E);
    EXPECT_EQ(ITUtils::exportCSR(16, ir3Id, &csr), 0x800E);
    EXPECT_EQ(ITUtils::importCSR(16, ir3Id, &chain), 0x800E);
    EXPECT_EQ(ITUtils::setInvalidateSlot(16, ir3Id, &invalidate), 0x800E);
    json::Object rows;
    EXPECT_EQ(ITUtils::getPlatformSecurityDetails(16, ir3Id, rows), 0x800E);
    // The refusal comes before any MPI message is made.
    EXPECT_TRUE(mpi().empty());
    // No flavour: nothing is sent.
    dcmds.clear();
    // The list was just cleared, so its being empty shows that an unknown flavour is turned away
    // before a DCMD is built, with -1 in place of a firmware status.
    EXPECT_EQ(ITUtils::GetMfgExtPage50(0, itId, &p50), -1);
    EXPECT_EQ(ITUtils::exportCSR(0, itId, &csr), -1);
    EXPECT_TRUE(dcmds.empty());
}

TEST_F(SecurityDisplayTest, CertificateRequestsChangeTheSlot)
{
    // One structure serves both ways: the subject goes out in requestData and the finished CSR
    // comes back in csr with its length.
    hadrix::KR_CTRL_PSEC_CSR_REQ_RES csr{};
    csr.slotGroup = 1;
    csr.slotNumber = 0;
    csr.baseAsymAlgo = 0x10;
    csr.hashAlgo = 1;
    const std::string subject = "CN=host";
    // The terminating zero is part of the request data: 7 characters and the zero make 8.
    csr.requestDataLength = static_cast<std::uint16_t>(subject.size() + 1);
    std::memcpy(csr.requestData, subject.c_str(), subject.size() + 1);
    ASSERT_EQ(ITUtils::exportCSR(15, itId, &csr), 0);
    const std::vector<std::uint8_t> sent(subject.c_str(), subject.c_str() + subject.size() + 1);
    // The simulator's own generator gives the expected bytes. With 8 bytes sent the size is 64 + 2
    // * 8 = 80.
    const std::vector<std::uint8_t> expected = sim::simulatedCsr(1, 0, sent, 64 + 2 * sent.size());
    // Checked first because csrLength bounds the range read on the next line.
    ASSERT_EQ(csr.csrLength, expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(csr.csr, csr.csr + csr.csrLength), expected);
    ASSERT_EQ(dcmds.size(), 1u);
    EXPECT_EQ(dcmds[0].opcode, 0x01300100u);
    EXPECT_EQ(dcmds[0].length, 1312u);
    EXPECT_EQ(dcmds[0].direction, 3);
    EXPECT_EQ(mpiWith({"tool=9 operation=1 group=1 slot=0 param=0x00000010 hash=0x00000001"}).size(), 1u);

    // A chain of the outer form for a SHA-256 group: length, zero, 32-byte root hash, a DER sequence.
    hadrix::KR_CTRL_PSEC_CER_CHAIN_REQ chain{};
    chain.slotGroup = 1;
    chain.slotNumber = 0;
    // The total length, low byte first. The sequence starts at 2 + 2 + 32 = 36, where 0x30 is the
    // DER tag, and four bytes from there make 40.
    chain.cerChainData[0] = 40;
    chain.cerChainData[36] = 0x30;
    ASSERT_EQ(ITUtils::importCSR(15, itId, &chain), 0);
    // The last record is the one to look at, since the page reads between the requests add records
    // of their own.
    EXPECT_EQ(dcmds.back().opcode, 0x01300200u);
    EXPECT_EQ(dcmds.back().length, 4104u);
    EXPECT_EQ(dcmds.back().direction, 1);
    SpdmSecurityPage0 slot{};
    // Reads the slot back through the page, so the import is checked from the library's side as
    // well as in the model below.
    ASSERT_EQ(ITUtils::getSecurityPage0(15, itId, 1, 0, &slot), 0);
    EXPECT_EQ(slot.flags, 0x04);
    EXPECT_EQ(slot.chainLength, 40);
    // The starting model has no entry "1/0"; the import has created it.
    const Json& model = sim::Simulator::instance().hbaSide().hbas[0].fields["certificates"]["slots"]["1/0"];
    EXPECT_EQ(model.value("state", ""), "loaded");

    hadrix::KR_CTRL_PSEC_SLOT_MGMT_REQ invalidate{};
    // The slot number stays 0 from the initialisation, so this names slot 1/0, the one just
    // loaded.
    invalidate.slotGroup = 1;
    ASSERT_EQ(ITUtils::setInvalidateSlot(15, itId, &invalidate), 0);
    EXPECT_EQ(dcmds.back().opcode, 0x01300300u);
    EXPECT_EQ(dcmds.back().length, 8u);
    EXPECT_EQ(dcmds.back().direction, 1);
    ASSERT_EQ(ITUtils::getSecurityPage0(15, itId, 1, 0, &slot), 0);
    // An invalidated slot reads like one that was never filled.
    EXPECT_EQ(slot.flags, 0);
    // A sealed slot is refused with the firmware's status.
    invalidate.slotGroup = 0;
    // Slot 0/1 is the one securityMachine() seals.
    invalidate.slotNumber = 1;
    EXPECT_EQ(ITUtils::setInvalidateSlot(15, itId, &invalidate), 0x40C2);
    EXPECT_EQ(ITUtils::retrieveHXErrorString(0x40C2), "Contents of the specified slot cannot be altered.");
}

} // namespace security_display_test
} // namespace quovarn::hbatest
