// Certificate chains at every size their form allows, on both roads: the
// SPDM chain (its 2-byte length, 2 reserved bytes, the root hash of the
// slot group's hash algorithm, then DER certificates) with each digest
// size (32 bytes for SHA-256 and SHA3-256, 48 for SHA-384 and SHA3-384,
// 64 for SHA-512 and SHA3-512), from the smallest chain to the largest the
// import record and the slot's page hold (4096 bytes), and one byte over.
// A chain imported into a slot comes back whole from get.

#include "tests/commands_security/SecurityRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::ojson;
using test::RunResult;
using Json = nlohmann::json;

constexpr std::size_t kChainMax = 4096;

struct Hash {
    const char* name;   // as the slot status shows it
    unsigned mask;      // the slot group's hash algorithm bit
    std::size_t digest; // bytes of the root hash
};
const Hash kHashes[] = {
    {"TPM_ALG_SHA_256", 0x01, 32},  {"TPM_ALG_SHA_384", 0x02, 48},  {"TPM_ALG_SHA_512", 0x04, 64},
    {"TPM_ALG_SHA3_256", 0x08, 32}, {"TPM_ALG_SHA3_384", 0x10, 48}, {"TPM_ALG_SHA3_512", 0x20, 64},
};

// An SPDM chain of total bytes in all around one DER certificate (a
// SEQUENCE whose length takes the short form up to 127 bytes, else the
// two-byte long form); the length field says total even when it does not
// fit in 16 bits' worth of the file (4097 never reaches a controller).
std::string spdmChain(std::size_t digest, std::size_t total)
{
    std::string chain;
    chain += static_cast<char>(total & 0xFF);
    chain += static_cast<char>((total >> 8) & 0xFF);
    chain += std::string(2, '\0');
    for (std::size_t i = 0; i < digest; ++i)
        chain += static_cast<char>(0xA0 + i % 16);
    const std::size_t certificate = total - chain.size();
    if (certificate - 2 < 0x80) {
        chain += '\x30';
        chain += static_cast<char>(certificate - 2);
    } else {
        const std::size_t content = certificate - 4;
        chain += "\x30\x82";
        chain += static_cast<char>(content >> 8);
        chain += static_cast<char>(content & 0xFF);
    }
    while (chain.size() < total)
        chain += static_cast<char>(0x30 + chain.size() % 7);
    return chain;
}

// The smallest chain of a digest (an empty SEQUENCE after the hash), one
// whose certificate needs the long form, and the largest that fits.
std::vector<std::size_t> sizesOf(std::size_t digest) { return {4 + digest + 2, 4 + digest + 300, kChainMax}; }

std::string hexOf(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// One slot group per hash algorithm, one slot each; group g hashes with
// kHashes[g].
std::string corvaneSlots()
{
    std::string groups;
    for (const Hash& h : kHashes)
        groups += std::string(groups.empty() ? "" : ", ") + "{\"baseAlgo\": 16, \"hashAlgo\": " +
                  std::to_string(h.mask) + "}";
    return "\"info\": {\"adpOp5PlatformSecurity\": 1}, \"spdm\": {\"slotGroups\": 6, \"slotsPerGroup\": 1, "
           "\"groups\": [" +
           groups + "]}";
}

class SpdmChainSizes : public test::SecurityRun {
protected:
    static std::vector<std::string> cmd(const std::string& controller, std::vector<std::string> args)
    {
        args.insert(args.begin(), controller);
        args.push_back("J");
        return args;
    }
    RunResult onHbas(const Json& machine, std::vector<std::string> args)
    {
        dir.write("machine.json", machine.dump());
        std::remove(dir.file("state.json").c_str());
        return again(std::move(args));
    }
    // The certificate tool requests of the last run on the IT HBA.
    std::vector<std::string> toolRequests() const
    {
        std::vector<std::string> v;
        for (const std::string& line : test::splitLines(dir.read("trace")))
            if (line.rfind("mpi ioc=0 ", 0) == 0 && line.find("name=TOOLBOX") != std::string::npos &&
                line.find("tool=9") != std::string::npos)
                v.push_back(line.substr(line.find("tool=")));
        return v;
    }
    // The bundled machine's HBAs alone (the IT HBA /c0) with platform
    // security and a slot group per hash algorithm, one slot each.
    static Json hbaMachine()
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        Json m = Json::parse(in);
        m["controllers"] = Json::array();
        Json& it = m["hbas"][0];
        it["iocFacts"]["IOCCapabilities"] = "0x00400038";
        Json groups = Json::array();
        for (const Hash& h : kHashes)
            groups.push_back({{"baseAlgo", "0x10"}, {"hashAlgo", h.mask}});
        it["certificates"] = {{"slotGroups", 6}, {"slotsPerGroup", 1}, {"groups", groups}};
        return m;
    }
    void expectSealedWith(const RunResult& r, const Hash& h, std::size_t group)
    {
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(document(r)["Response Data"].dump(),
                  ojson::parse(R"({"Slot Status Details": [{"SlotGroup": )" + std::to_string(group) +
                               R"(, "Slot": 0, "IsEmpty": "No", "ContainsCertificate": "Yes", "Sealed": "No",
                                 "Base Algorithm": "TPM_ALG_ECDSA_ECC_NIST_P256", "Hash Algorithm": ")" +
                               h.name + "\"}]}")
                      .dump());
    }
};

TEST_F(SpdmChainSizes, EveryDigestSizeUpToTheLargestChainOnACorvaneController)
{
    bool first = true;
    for (std::size_t g = 0; g < std::size(kHashes); ++g) {
        const Hash& h = kHashes[g];
        const std::string group = "slotgroup=" + std::to_string(g);
        for (std::size_t total : sizesOf(h.digest)) {
            SCOPED_TRACE(std::string(h.name) + " " + std::to_string(total) + " bytes");
            const std::string chain = spdmChain(h.digest, total);
            ASSERT_EQ(chain.size(), total);
            dir.write("chain", chain);
            const auto import = cmd("/c0", {"import", "security", "spdm", group, "slot=0", "file=chain"});
            RunResult r = first ? on(corvaneSlots(), import) : again(import);
            first = false;
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
            EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
            EXPECT_EQ(document(r)["Command Status"]["Description"], "Import Certificate Chain");
            // The record: group, slot, no seal, five zero bytes, the chain,
            // zeros to its end.
            const std::string sent = written("0x01300200");
            ASSERT_EQ(sent.size(), 2u * (8 + kChainMax));
            char head[32];
            std::snprintf(head, sizeof head, "%02zx00000000000000", g);
            EXPECT_EQ(sent.substr(0, 16), head);
            EXPECT_EQ(sent.substr(16, 2 * total), hexOf(chain));
            EXPECT_EQ(sent.find_first_not_of('0', 16 + 2 * total), std::string::npos);

            r = again(cmd("/c0", {"show", "security", "spdm", group, "slot=0"}));
            expectSealedWith(r, h, g);
            r = again(cmd("/c0", {"get", "security", "spdm", group, "slot=0", "file=back"}));
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
            EXPECT_EQ(document(r)["Command Status"]["Description"], "Get Certificate Chain");
            EXPECT_EQ(dir.read("back"), chain);
        }
        // One byte over the record: refused before anything is sent, the
        // slot keeps the largest chain.
        SCOPED_TRACE(std::string(h.name) + " one byte over");
        dir.write("chain", spdmChain(h.digest, kChainMax) + "\x05");
        RunResult r = again(cmd("/c0", {"import", "security", "spdm", group, "slot=0", "file=chain"}));
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
        EXPECT_EQ(document(r)["Command Status"]["Description"], "File size is more than 4096 bytes");
        EXPECT_TRUE(requests({"0x01300200"}).empty());
        r = again(cmd("/c0", {"get", "security", "spdm", group, "slot=0", "file=back"}));
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(dir.read("back"), spdmChain(h.digest, kChainMax));
    }
}

TEST_F(SpdmChainSizes, EveryDigestSizeUpToTheLargestChainOnAnHba)
{
    dir.write("subject", "CN=host\n");
    bool first = true;
    for (std::size_t g = 0; g < std::size(kHashes); ++g) {
        const Hash& h = kHashes[g];
        const std::string group = "slotgroup=" + std::to_string(g);
        for (std::size_t total : sizesOf(h.digest)) {
            SCOPED_TRACE(std::string(h.name) + " " + std::to_string(total) + " bytes");
            // The HBA takes a chain only for a slot whose CSR was exported.
            const auto exportCsr =
                cmd("/c0", {"export", "security", "spdm", group, "slot=0", "subject=subject", "file=csr.pem"});
            RunResult r = first ? onHbas(hbaMachine(), exportCsr) : again(exportCsr);
            first = false;
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
            const std::string chain = spdmChain(h.digest, total);
            dir.write("chain", chain);
            r = again(cmd("/c0", {"import", "security", "spdm", group, "slot=0", "file=chain"}));
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
            EXPECT_EQ(document(r)["Command Status"]["Description"], "Import Certificate Chain");
            EXPECT_EQ(toolRequests(), (std::vector<std::string>{
                                          "tool=9 operation=2 group=" + std::to_string(g) +
                                          " slot=0 param=0x00000000 hash=0x00000000 format=0x2C kind=0x00 "
                                          "write=4096 read=0 iocstatus=0x0000 chain=" + std::to_string(total)}));

            r = again(cmd("/c0", {"show", "security", "spdm", group, "slot=0"}));
            expectSealedWith(r, h, g);
            r = again(cmd("/c0", {"get", "security", "spdm", group, "slot=0", "file=back"}));
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
            EXPECT_EQ(dir.read("back"), chain);
            r = again(cmd("/c0", {"set", "security", "spdm", group, "slot=0", "invalidate", "force"}));
            ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        }
        SCOPED_TRACE(std::string(h.name) + " one byte over");
        dir.write("chain", spdmChain(h.digest, kChainMax) + "\x05");
        RunResult r = again(cmd("/c0", {"import", "security", "spdm", group, "slot=0", "file=chain"}));
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "File size is more than 4096 bytes");
        EXPECT_TRUE(toolRequests().empty());
    }
}

} // namespace
} // namespace quovarn

#endif
