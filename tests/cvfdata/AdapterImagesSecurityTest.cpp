// Firmware components, configuration pages, drive-security keys and
// platform security on AdapterDataCvf against the simulated firmware.

#include <cstring>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/records/KrSecurity.h"
#include "runtime/json/Elements.h"
#include "tests/cvfdata/DcmdSpy.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using A = AdapterDataCvf;

std::string text(const json::Object& o, const char* name)
{
    auto it = o.Find(name);
    if (it == o.End())
        return "<absent>";
    return static_cast<const json::String&>((*it).element).Value();
}

std::vector<std::string> names(const json::Object& o)
{
    std::vector<std::string> n;
    for (auto it = o.Begin(); it != o.End(); ++it)
        n.push_back((*it).name);
    return n;
}

Json image(const char* name, const char* version) { return {{"name", name}, {"version", version}}; }

TEST(AdapterComponents, ActiveBackupAndPendingSections)
{
    const std::string full32(32, '7');
    Json m = machineWith({{"info", {{"adpOp4DualFwImage", 1}}},
                          {"images", Json::array({image("APP ", "5.1"), image("APP", "nul-padded"), image("BIOS", "7.0"),
                                                  image("BIOS", "7.1"), image("NVDT", full32.c_str()),
                                                  image("XXXX", "skipped")})},
                          {"pendingImages", Json::array({image("APP ", "6.0")})},
                          {"backupImages", Json::array({image("PACKAGE", "52.0-1"), image("CBB ", "1.2")})}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    json::Object section;
    ASSERT_EQ(a.getDualImagesInfo(&section), 0);
    EXPECT_EQ(names(section), (std::vector<std::string>{"Active Firmware", "Backup Firmware", "Pending Firmware"}));
    const json::Object& active = static_cast<const json::Object&>((*section.Find("Active Firmware")).element);
    EXPECT_EQ(names(active), (std::vector<std::string>{"FW Version", "BIOS Version", "NVDATA Version"}));
    EXPECT_EQ(text(active, "FW Version"), "5.1");
    EXPECT_EQ(text(active, "BIOS Version"), "7.1"); // first position, last value
    EXPECT_EQ(text(active, "NVDATA Version"), full32);
    const json::Object& backup = static_cast<const json::Object&>((*section.Find("Backup Firmware")).element);
    EXPECT_EQ(text(backup, "FW Package Build"), "52.0-1");
    EXPECT_EQ(text(backup, "CBB Version"), "1.2");
    const json::Object& pending = static_cast<const json::Object&>((*section.Find("Pending Firmware")).element);
    EXPECT_EQ(text(pending, "FW Version"), "6.0");
    // probe and list for each of the three
    auto r = sim.requests("0x010F0500");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(SimController::length(r[0]), 80u);
    EXPECT_EQ(SimController::length(r[1]), 72u * 6);
    EXPECT_EQ(SimController::mbox(r[2]), "020000000000000000000000");
    EXPECT_EQ(SimController::mbox(r[4]), "010000000000000000000000");

    char version[32] = {};
    ASSERT_EQ(a.getBackupPackageVersion(version), 0);
    EXPECT_EQ(std::string(version, strnlen(version, 32)), "52.0-1");
    // The active list has no PACKAGE entry: the text stays as it was.
    char packageText[32] = {'x'};
    ASSERT_EQ(a.getPackageComponentVersion(packageText), 0);
    EXPECT_EQ(packageText[0], 'x');
}

TEST(AdapterComponents, PackageVersionOfTheActiveList)
{
    SimController sim(machineWith({{"images", Json::array({image("APP ", "5.1"), image("PACKAGE", "52.1-7")})}}));
    A a(sim.ctrl(), nullptr);
    char version[33] = {};
    ASSERT_EQ(a.getPackageComponentVersion(version), 0);
    EXPECT_STREQ(version, "52.1-7");
    auto r = sim.requests("0x010F0500");
    ASSERT_EQ(r.size(), 2u); // probe and list of the active images only
    EXPECT_EQ(SimController::mbox(r[0]).substr(0, 2), "00");
}

TEST(AdapterComponents, NoBackupWithoutTheDualImageBitAndNoPendingImage)
{
    SimController sim(machineWith({{"info", {{"adpOp4DualFwImage", 0}}}, {"backupImages", Json::array({image("PACKAGE", "1")})}}));
    A a(sim.ctrl(), nullptr);
    json::Object section;
    ASSERT_EQ(a.getDualImagesInfo(&section), 0);
    EXPECT_EQ(names(section), (std::vector<std::string>{"Active Firmware"}));
    for (const std::string& line : sim.requests("0x010F0500"))
        EXPECT_EQ(SimController::mbox(line).substr(0, 2) == "02", false);
    char version[32] = "unchanged";
    EXPECT_EQ(a.getBackupPackageVersion(version), -1);
    EXPECT_STREQ(version, "unchanged");
}

TEST(AdapterComponents, CacheFlashReportEraseAndDebug)
{
    Json m = machineWith({{"cacheFlash", {{"sizeKiB", 4096}, {"badBlocks", 17}, {"blockSize", 8}}}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    uint64_t bad = 0, size = 0;
    ASSERT_EQ(a.adpFlashErase(&bad, false, &size), 0);
    EXPECT_EQ(bad, 17u);
    EXPECT_EQ(size, 4096u);
    ASSERT_EQ(a.adpFlashErase(&bad, true, nullptr), 0);
    auto r = sim.requests("0x010F0600");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(SimController::mbox(r[0]).substr(0, 2), "01");
    EXPECT_EQ(SimController::mbox(r[1]).substr(0, 2), "00");
    ASSERT_EQ(a.adpFlashErase(&bad, false, nullptr), 0);
    EXPECT_EQ(bad, 0u);
    ASSERT_EQ(a.setFirmwareDebug(3, 2, 0x1122334455667788ULL), 0);
    // The 80-byte record: 0, type 3 (16 bits), option 2, 1, the level, 64 zero bytes.
    const auto debug = sim.linesWith("cvfdata dcmd=0x01190500 bytes=");
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0].substr(debug[0].find("bytes=") + 6),
              "00000000" "0300" "02" "01" "8877665544332211" + std::string(128, '0'));

    Json f = machineWith({});
    f["controllers"][0]["faults"] = Json::array({{{"opcode", "0x010F0600"}, {"status", 3}}});
    SimController failing(f);
    A b(failing.ctrl(), nullptr);
    bad = 5;
    size = 6;
    EXPECT_EQ(b.adpFlashErase(&bad, false, &size), 3);
    EXPECT_EQ(bad, 5u);
    EXPECT_EQ(size, 6u);
}

// ---- configuration pages

TEST(AdapterConfigPages, ExtendedManufacturingPageRequest)
{
    std::string page50(176 * 2, '0');
    page50.replace(0, 4, "abcd");
    SimController sim(machineWith({{"mfgExtPages", {{"50", page50}}}}));
    A a(sim.ctrl(), nullptr);
    DcmdSpy spy(0x01400100);
    uint8_t page[176] = {};
    ASSERT_EQ(a.getMfgExtPage(page, 50, 176), 0);
    ASSERT_EQ(spy.sent.size(), 1u);
    const auto& rec = spy.sent[0];
    ASSERT_EQ(rec.size(), 207u);
    EXPECT_EQ(rec[0], 1);     // read current
    EXPECT_EQ(rec[1], 0);
    EXPECT_EQ(rec[4], 44);    // 176 / 4
    EXPECT_EQ(rec[5], 0);
    EXPECT_EQ(rec[6], 0x1A);
    EXPECT_EQ(rec[22], 50);
    EXPECT_EQ(rec[23], 0x0F);
    EXPECT_EQ(page[0], 0xAB);
    EXPECT_EQ(page[1], 0xCD);
}

TEST(AdapterConfigPages, ManufacturingPageEightFollowsItsCount)
{
    std::string page(268 * 2, '0');
    page.replace(48, 2, "0c"); // count 12 at page byte 24
    page.replace(2 * 28, 4, "beef");
    SimController sim(machineWith({{"configPages", {{"type9/page8", page}}}}));
    A a(sim.ctrl(), nullptr);
    DcmdSpy spy(0x07040000);
    uint8_t* out = nullptr;
    int length = 0;
    EXPECT_EQ(a.readManufacturingPage(9, 0, 7, 0, false, &out, &length), -1);
    EXPECT_TRUE(spy.sent.empty());
    ASSERT_EQ(a.readManufacturingPage(9, 0, 8, 0x10, true, &out, &length), 0);
    ASSERT_EQ(spy.sent.size(), 2u);
    EXPECT_EQ(spy.sent[0].size(), 79u);
    EXPECT_EQ(spy.sent[0][21], 48);
    EXPECT_EQ(spy.sent[0][0], 6); // read NVRAM
    EXPECT_EQ(spy.sent[0][1], 1);
    EXPECT_EQ(spy.sent[1].size(), 31u + 268);
    EXPECT_EQ(spy.sent[1][21], 12); // 268 modulo 256
    ASSERT_EQ(length, 268);
    EXPECT_EQ(out[28], 0xBE);
    EXPECT_EQ(out[29], 0xEF);
    out[29] = 0x42;
    ASSERT_EQ(a.writeManufacturingPage(9, 0, 8, 0x10, false, out, &length), 0);
    EXPECT_EQ(spy.sent[2][0], 2);
    EXPECT_EQ(a.writeManufacturingPage(9, 0, 7, 0x10, false, out, &length), -1);
    delete[] out;
    uint8_t* again = nullptr;
    A later(sim.ctrl(), nullptr);
    ASSERT_EQ(later.readManufacturingPage(9, 0, 8, 0x10, false, &again, &length), 0);
    EXPECT_EQ(again[29], 0x42);
    delete[] again;
    uint32_t header = 0;
    EXPECT_EQ(a.getConfigPageHeader(9, 0, 8, 0, nullptr), -1);
    ASSERT_EQ(a.getConfigPageHeader(9, 0, 8, 0, &header), 0);
    EXPECT_EQ(spy.sent.back().size(), 35u);
    EXPECT_EQ(spy.sent.back()[4], 28);
    EXPECT_EQ(header >> 24, 9u);
}

// ---- drive security

TEST(AdapterSecurity, LockKeyLifeAndTheModelKeepsNoKey)
{
    SimController sim(machineWith({{"info", {{"adpOpSecurity", 1}, {"adpOp5VolatileKey", 1}}}}));
    const char* key = "Secr3t#Key-Of-The-Test";
    {
        A a(sim.ctrl(), nullptr);
        bool assigned = true;
        ASSERT_EQ(a.isLockKeyAssigned(&assigned), 0);
        EXPECT_FALSE(assigned);
        bool error = false;
        ASSERT_EQ(a.isPassPhraseError(&error), 0);
        EXPECT_TRUE(error); // no key assigned
        ASSERT_EQ(a.createLockKey(key, "", "key-id-1", 0, 0), 0);
        EXPECT_EQ(SimController::mbox(sim.requests("0x01150100").at(0)), "000000000000000000000000");
    }
    A a(sim.ctrl(), nullptr);
    bool assigned = false;
    ASSERT_EQ(a.isLockKeyAssigned(&assigned), 0);
    EXPECT_TRUE(assigned);
    std::string id;
    ASSERT_EQ(a.getKeyID(&id, 0), 0);
    EXPECT_EQ(id, "key-id-1");
    EXPECT_EQ(SimController::mbox(sim.requests("0x01150301").at(0)), "ffff00000000000000000000");
    EXPECT_EQ(a.verifyLockKey(key, 0), 0);
    EXPECT_NE(a.verifyLockKey("Wrong#Key-1", 0), 0);
    // a change of key: create in rekey mode, then authorise with the old key
    ASSERT_EQ(a.createLockKey("N3w#KeyForTheTest", nullptr, nullptr, 1, 0x04), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x01150100").at(1)).substr(0, 2), "24");
    ASSERT_EQ(a.rekeyLock(key), 0);
    EXPECT_EQ(a.verifyLockKey("N3w#KeyForTheTest", 0), 0);
    const std::string state = sim::machineToJson(sim::Simulator::instance().machine()).dump();
    EXPECT_EQ(state.find("Secr3t"), std::string::npos);
    EXPECT_EQ(state.find("N3w#Key"), std::string::npos);
    ASSERT_EQ(a.destroyLockKey(), 0);
    A after(sim.ctrl(), nullptr);
    ASSERT_EQ(after.isLockKeyAssigned(&assigned), 0);
    EXPECT_FALSE(assigned);
}

TEST(AdapterSecurity, TextsLongerThanTheirFieldsAreRefusedUnsent)
{
    SimController sim(machineWith({}));
    A a(sim.ctrl(), nullptr);
    const std::string key37(37, 'k'), key36(36, 'k'), phrase73(73, 'p'), id257(257, 'i'), id256(256, 'i'),
        auth104(104, 'a');
    EXPECT_EQ(a.createLockKey(key37.c_str(), nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(a.createLockKey(key36.c_str(), phrase73.c_str(), nullptr, 0, 0), -1);
    EXPECT_EQ(a.createLockKey(key36.c_str(), nullptr, id257.c_str(), 0, 0), -1);
    EXPECT_EQ(a.setKeyID(id257.c_str()), -1);
    EXPECT_EQ(a.verifyLockKey(auth104.c_str(), 0), -1);
    EXPECT_EQ(a.rekeyLock(auth104.c_str()), -1);
    EXPECT_EQ(a.lockKeyFromEscrow(auth104.c_str()), -1);
    EXPECT_EQ(sim.count("0x0115"), 0u);
    DcmdSpy spy(0x01150100);
    ASSERT_EQ(a.createLockKey(key36.c_str(), "", id256.c_str(), 0, 0), 0); // fields filled without terminator
    ASSERT_EQ(spy.sent.size(), 1u);
    EXPECT_EQ(spy.sent[0][35], 'k');
    EXPECT_EQ(spy.sent[0][36], 0); // empty pass phrase
    EXPECT_EQ(spy.sent[0][363], 'i');
    ASSERT_EQ(a.setKeyID(id256.c_str()), 0);
    std::string back;
    ASSERT_EQ(a.getKeyID(&back, 0), 0);
    EXPECT_EQ(back, id256);
}

TEST(AdapterSecurity, StateBitsAndPlatformSecurity)
{
    SimController sim(machineWith({{"info", {{"adpOp5PlatformSecurity", 1}, {"stsCertProvisionMode", 0},
                                             {"lockKeyBinding", 4}, {"adpOp4AesEncryption", 1}}}}));
    A a(sim.ctrl(), nullptr);
    EXPECT_EQ(a.isPlatformSecSupported(), 1);
    EXPECT_EQ(a.isCtrlInCertProvMode(), 0);
    EXPECT_EQ(a.isEncryptAlgorithmAES(), 1);
    EXPECT_EQ(a.isEncryptedMfcSupported(), 0);
    uint8_t binding = 0;
    ASSERT_EQ(a.getlockKeyBinding(&binding), 0);
    EXPECT_EQ(binding, 4);
    bool reboot = true;
    ASSERT_EQ(a.islockKeyRebootRequired(&reboot), 0);
    EXPECT_FALSE(reboot);
    EXPECT_EQ(sim.count("0x01010000"), 2u); // dropped and fetched anew

    KrPsecSlotMgmtReq slot{};
    slot.slotGroup = 1;
    slot.slot = 2;
    slot.action = 1;
    ASSERT_EQ(a.setInvalidateSlot(slot), 0);
    DcmdSpy spy(0x01400100);
    uint8_t page[10] = {};
    ASSERT_EQ(a.getSecurityPage0(1, 2, 10, page), 0);
    ASSERT_EQ(spy.sent.size(), 1u);
    EXPECT_EQ(spy.sent[0].size(), 41u);
    EXPECT_EQ(spy.sent[0][0], 6);
    EXPECT_EQ(spy.sent[0][4], 2); // 10 / 4, rounded down
    EXPECT_EQ(spy.sent[0][6], 0x1F);
    EXPECT_EQ(spy.sent[0][23], 0x0F);
    EXPECT_EQ(spy.sent[0][24], 1);
    EXPECT_EQ(spy.sent[0][25], 2);
    EXPECT_EQ(spy.sent[0][27], 0x10);
    EXPECT_EQ(page[0], 0); // the slot was invalidated

    auto csr = std::make_unique<KrPsecCsrReqRes>();
    std::memset(csr.get(), 0, sizeof *csr);
    ASSERT_EQ(a.exportCSR(csr.get()), 0);
    EXPECT_EQ(std::memcmp(csr->bytes + 288, "-----BEGIN", 10), 0);
    auto chain = std::make_unique<KrPsecCerChainReq>();
    std::memset(chain.get(), 0, sizeof *chain);
    // A bare chain of one certificate (a SEQUENCE of a NULL): the controller
    // finds its end in it.
    chain->bytes[8] = 0x30;
    chain->bytes[9] = 0x02;
    chain->bytes[10] = 0x05;
    ASSERT_EQ(a.importCSR(chain.get()), 0);
    EXPECT_EQ(sim.model().fields["spdm"]["slots"]["0/0"]["chain"], "30020500");

    Json f = machineWith({});
    f["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01010000"}, {"ebusy", true}}});
    SimController busy(f);
    A b(busy.ctrl(), nullptr);
    EXPECT_EQ(b.isCtrlInCertProvMode(), 1);
    EXPECT_EQ(b.isPlatformSecSupported(), 0);
}

} // namespace
} // namespace quovarn::testing
