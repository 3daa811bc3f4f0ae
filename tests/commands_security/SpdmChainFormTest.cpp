// The two forms of a certificate chain that import takes (bare DER
// certificates, and the chain as SPDM carries it) on both roads: a Corvane
// controller's DCMD and an IT HBA's TOOLBOX request. The firmware of both
// takes either form and gives back the same bytes on a get; an SPDM chain
// whose root hash is not of the slot group's hash fails its validation.

#include "tests/commands_security/SecurityRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::ojson;
using test::RunResult;
using Json = nlohmann::json;

const std::string kChainCert = std::string("\x30\x03\x02\x01\x05", 5);
// A certificate with a long-form length.
const std::string kChainLongCert = std::string("\x30\x81\x82\x04\x81\x7f", 6) + std::string(127, 'L');

// The SPDM form: its 2-byte length, two zero bytes, a root hash of that
// many bytes, the certificates.
std::string spdmForm(size_t hash, const std::string& certificates)
{
    const size_t length = 4 + hash + certificates.size();
    std::string chain = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8), 0, 0};
    return chain + std::string(hash, '\x5a') + certificates;
}

struct Form {
    const char* what;
    std::string file;
    bool taken; // by the firmware (the tool sends each)
};

// Slot group 1 hashes with SHA-256 on both controllers: a 32-byte root hash.
std::vector<Form> chainForms()
{
    return {
        {"one bare certificate", kChainCert, true},
        {"bare certificates", kChainCert + kChainLongCert + kChainCert, true},
        {"the SPDM form", spdmForm(32, kChainCert + kChainLongCert), true},
        {"the SPDM form with another hash's root hash", spdmForm(48, kChainCert), false},
    };
}

// Corvane: group 1 of two slot groups hashes with SHA-256 (hashAlgo 1).
const std::string kChainCorvaneSlots =
    "\"info\": {\"adpOp5PlatformSecurity\": 1}, \"spdm\": {\"slotGroups\": 2, \"slotsPerGroup\": 2, "
    "\"groups\": [{\"baseAlgo\": 16, \"hashAlgo\": 2}, {\"baseAlgo\": 16, \"hashAlgo\": 1}], \"slots\": {}}";

class SpdmChainForms : public test::SecurityRun {};

TEST_F(SpdmChainForms, ACorvaneControllerTakesBothFormsAndGivesTheSameBytesBack)
{
    for (const Form& f : chainForms()) {
        SCOPED_TRACE(f.what);
        dir.write("chain", f.file);
        std::remove(dir.file("back").c_str());
        RunResult r = on(kChainCorvaneSlots, {"/c0", "import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain", "J"});
        const ojson status = document(r)["Command Status"];
        EXPECT_EQ(requests({"0x01300200"}).size(), 1u);
        r = again({"/c0", "get", "security", "spdm", "slotgroup=1", "slot=0", "file=back", "J"});
        const ojson got = document(r)["Command Status"];
        r = again({"/c0", "show", "security", "spdm", "slotgroup=1", "slot=0", "J"});
        const ojson slot = document(r)["Response Data"]["Slot Status Details"][0];
        if (f.taken) {
            EXPECT_EQ(status["Status"], "Success") << status;
            EXPECT_EQ(status["Description"], "Import Certificate Chain");
            EXPECT_EQ(got["Description"], "Get Certificate Chain") << got;
            EXPECT_EQ(dir.read("back"), f.file);
            EXPECT_EQ(slot["ContainsCertificate"], "Yes") << slot;
        } else {
            EXPECT_EQ(status["Status"], "Failure") << status;
            EXPECT_EQ(status["Description"], "Imported certificate chain failed firmware validation");
            EXPECT_EQ(got["Description"], "Security page is empty for this slot") << got;
            EXPECT_FALSE(dir.exists("back"));
            EXPECT_EQ(slot["IsEmpty"], "Yes") << slot;
        }
    }
}

// The bundled machine's HBAs alone (the IT HBA /c0) with platform security:
// slot group 1 hashes with SHA-256.
Json chainHbaMachine()
{
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    Json m = Json::parse(in);
    m["controllers"] = Json::array();
    Json& it = m["hbas"][0];
    it["iocFacts"]["IOCCapabilities"] = "0x00400038";
    it["certificates"] = Json::parse(R"({"slotGroups": 2, "slotsPerGroup": 2,
      "groups": [{"baseAlgo": "0x10", "hashAlgo": 2}, {"baseAlgo": "0x10", "hashAlgo": 1}]})");
    return m;
}

TEST_F(SpdmChainForms, AnItHbaTakesBothFormsAndGivesTheSameBytesBack)
{
    dir.write("subject", "CN=host\n");
    for (const Form& f : chainForms()) {
        SCOPED_TRACE(f.what);
        dir.write("machine.json", chainHbaMachine().dump());
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("back").c_str());
        // The firmware takes a chain for a slot whose request it made.
        RunResult r = again({"/c0", "export", "security", "spdm", "slotgroup=1", "slot=0", "subject=subject",
                             "file=csr.pem", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        dir.write("chain", f.file);
        r = again({"/c0", "import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain", "J"});
        const ojson status = document(r)["Command Status"];
        const std::vector<std::string> lines = test::splitLines(dir.read("trace"));
        std::vector<std::string> imports;
        for (const std::string& l : lines)
            if (l.find("name=TOOLBOX") != std::string::npos && l.find("operation=2") != std::string::npos)
                imports.push_back(l.substr(l.find("iocstatus=")));
        r = again({"/c0", "get", "security", "spdm", "slotgroup=1", "slot=0", "file=back", "J"});
        const ojson got = document(r)["Command Status"];
        r = again({"/c0", "show", "security", "spdm", "slotgroup=1", "slot=0", "J"});
        const ojson slot = document(r)["Response Data"]["Slot Status Details"][0];
        if (f.taken) {
            EXPECT_EQ(status["Status"], "Success") << status;
            EXPECT_EQ(status["Description"], "Import Certificate Chain");
            EXPECT_EQ(imports, (std::vector<std::string>{"iocstatus=0x0000 chain=" + std::to_string(f.file.size())}));
            EXPECT_EQ(got["Description"], "Get Certificate Chain") << got;
            EXPECT_EQ(dir.read("back"), f.file);
            EXPECT_EQ(slot["ContainsCertificate"], "Yes") << slot;
        } else {
            EXPECT_EQ(status["Status"], "Failure") << status;
            EXPECT_EQ(status["Description"], "Imported certificate chain failed firmware validation.");
            EXPECT_EQ(imports, (std::vector<std::string>{"iocstatus=0x00C0"}));
            EXPECT_FALSE(dir.exists("back"));
            EXPECT_EQ(slot["ContainsCertificate"], "No") << slot;
        }
    }
}

} // namespace
} // namespace quovarn

#endif // QUOVARN_SIM_BIN
