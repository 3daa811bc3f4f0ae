/*
 * Builds the simulated machine, discovers its controllers through the library and gives a test
 * their ids together with a view of the requests it causes. SetUp traces first, then detects ids,
 * creates controllers from them and sorts these into the two HBAs; it ends by hiding all traffic
 * so far, so a test starts from an empty view. The trace helpers share one file and one count of
 * requests already passed over. TearDown releases the controllers before the ids they were created
 * from. A derived fixture changes the machine by overriding machine() and keeps the rest.
 */
#pragma once
// ITUtils on a small simulated machine: the IT HBA with a SAS disk, a SATA
// SSD, a device whose first LUN is no disk, and two enclosure devices (one
// without the unit serial page, with a board microcontroller version), and
// the IR3 HBA without drives. The library's controllers are found by the
// HBA road of discovery; the trace holds every MPI request.

#include "tests/transport_hadrix/HbaFixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/MWCliRootCp.h"
#include "hbadata/ITUtils.h"
#include "transport/controller/ControllerMgmt.h"

namespace quovarn::hbatest {

// The addresses are the link between model and library: sasText writes them into the machine, and
// deviceOf finds the library's device id by the same number.
inline constexpr std::uint64_t kSasDisk = 0x5000c500000000c1;
inline constexpr std::uint64_t kSataSsd = 0x5000c500000000c2;
inline constexpr std::uint64_t kLunDevice = 0x5000c500000000c3;
inline constexpr std::uint64_t kBareEnclosure = 0x5000c500000000c4;
inline constexpr std::uint64_t kSerialEnclosure = 0x5000c500000000c5;

inline std::string sasText(std::uint64_t a)
{
    // Two characters of prefix, sixteen digits and the terminator take 19 bytes. The padding keeps
    // leading zeros, so the text has the same length for every address.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(a));
    return text;
}

inline Json utilsMachine()
{
    Json m = sim::testing::hbaMachine();
    // A reference, so the changes below go straight into m. The lists are replaced and not
    // extended, which leaves none of the base machine's phys, enclosures or devices on this HBA.
    Json& h = m["hbas"][0];
    h["sasPhys"] = Json::array();
    for (std::uint64_t a : {kSasDisk, kSataSsd, kLunDevice, kBareEnclosure, kSerialEnclosure})
        h["sasPhys"].push_back({{"attached", sasText(a)}, {"attachedPhy", 0}});
    h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", "0x5000c500000000cf"}, {"numSlots", 8}}});
    // Each address here also appears on a phy above. The bare enclosure offers only VPD pages 0
    // and 0x83, so page 0x80 with the unit serial number is absent, while the other one has a
    // serial and no board version.
    h["sasDevices"] = Json::array({
        {{"sasAddress", sasText(kSasDisk)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 0},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS HDD"}, {"revision", "0002"}, {"serial", "QVS00001"},
                    {"rawBlocks", 1000000}, {"nameString", "naa.5000C500000000C1"}}}},
        {{"sasAddress", sasText(kSataSsd)}, {"deviceInfo", "0x81"}, {"enclosure", 1}, {"slot", 1},
         {"drive", {{"product", "SIMSATA SSD"}, {"revision", "0101"}, {"serial", "QVA00001"}, {"media", "SSD"},
                    {"rawBlocks", 2000000}}}},
        {{"sasAddress", sasText(kLunDevice)}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", 2},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMLUNS"}, {"rawBlocks", 1000000}, {"lunTypes", {3, 0, 0}}}}},
        {{"sasAddress", sasText(kBareEnclosure)}, {"deviceInfo", "0x4401"}, {"enclosure", 1}, {"slot", 3},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13},
                    {"vpdPages", {0, 0x83}}, {"boardVersion", "0102030405060708090a0b0c0d0e0f10"}}}},
        {{"sasAddress", sasText(kSerialEnclosure)}, {"deviceInfo", "0x4401"}, {"enclosure", 1}, {"slot", 4},
         {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13}, {"serial", "ENCL0042"}}}},
    });
    return m;
}

class HbaUtilsTest : public HbaTest {
protected:
    // An override must still describe one controller of type 15 and one of another type, since
    // SetUp fails without both.
    Json machine() const override { return utilsMachine(); }

    void SetUp() override
    {
        HbaTest::SetUp();
        sim::Simulator::instance().traceTo(dir.file("trace"));
        ITUtils::forgetCtrlPropForTest();
        ids_ = HxItControllerMgmt::getInstance(0)->detect();
        ASSERT_NE(ids_, nullptr);
        controllers_ = ControllerMgmt::getInstance()->createControllers(ids_);
        ASSERT_NE(controllers_, nullptr);
        // Type 15 becomes the IT HBA and any other type the IR3 HBA, so with several of one sort
        // the last would win.
        for (std::uint16_t i = 0; i < controllers_->getCount(); ++i) {
            Controller* c = controllers_->get(i);
            auto* id = dynamic_cast<HxItCtrlId*>(c->getControllerId());
            ASSERT_NE(id, nullptr);
            (id->getType() == 15 ? it_ : ir3_) = c;
            (id->getType() == 15 ? itId : ir3Id) = id->getHxCtrlId();
        }
        ASSERT_NE(it_, nullptr);
        ASSERT_NE(ir3_, nullptr);
        // Every command starts with an empty drive-information list.
        processor_ = new MWCliRootCp();
        // This has to come last: discovery and the creation of the controllers go through the
        // library, and their requests would otherwise count as the test's own.
        g_seen.clear();
        mark();
    }
    void TearDown() override
    {
        // googletest runs TearDown even when an assertion in SetUp has failed, so the members may
        // still be null; deleting a null pointer does nothing, and the loop below checks its list
        // itself.
        delete processor_;
        for (std::uint16_t i = 0; controllers_ != nullptr && i < controllers_->getCount(); ++i)
            controllers_->get(i)->release();
        delete controllers_;
        release(ids_);
        sim::Simulator::instance().traceTo("");
        HbaTest::TearDown();
    }

    // The MPI requests traced since the last mark.
    std::vector<std::string> mpi() const
    {
        std::vector<std::string> out;
        std::istringstream in(dir.read("trace"));
        // Counts only the lines that start with "mpi ", because the increment comes after the &&
        // and is skipped for the others. With marked_ at 3 and five such lines, the last two are
        // returned.
        std::size_t n = 0;
        for (std::string l; std::getline(in, l);)
            if (l.rfind("mpi ", 0) == 0 && n++ >= marked_)
                out.push_back(l);
        return out;
    }
    // mpi() already leaves out the marked requests, so its size is added: 3 marked and 2 new ones
    // make 5.
    void mark() { marked_ += mpi().size(); }
    // The traced requests whose line holds every part.
    std::vector<std::string> mpiWith(std::initializer_list<const char*> parts) const
    {
        std::vector<std::string> out;
        for (const std::string& l : mpi()) {
            // The parts may stand in any order, and an empty list of parts matches every line.
            // They are plain substrings, so a part ending in 1 also matches where 10 follows.
            bool all = true;
            for (const char* p : parts)
                all = all && l.find(p) != std::string::npos;
            if (all)
                out.push_back(l);
        }
        return out;
    }

    // The library's device id of the IT HBA's device with this SAS address.
    std::uint16_t deviceOf(std::uint64_t sasAddress)
    {
        HX_PD_LIST_BUFFER list{};
        EXPECT_EQ(ITUtils::GetPdList(15, itId, &list), 0);
        for (std::uint32_t i = 0; i < list.header.count; ++i)
            if (list.entries[i].sasAddr[0] == sasAddress)
                return list.entries[i].deviceId;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with an id of 0xFFFF.
        ADD_FAILURE() << "no device " << std::hex << sasAddress;
        return 0xFFFF;
    }

    // Both point into controllers_ and are not owned here; they end with the release in TearDown.
    Controller* it_ = nullptr;
    Controller* ir3_ = nullptr;
    std::uint32_t itId = 0;
    std::uint32_t ir3Id = 0;
    MWCliRootCp* processor_ = nullptr;

private:
    ArrayList<ControllerId*>* ids_ = nullptr;
    ArrayList<Controller*>* controllers_ = nullptr;
    std::size_t marked_ = 0;
};

} // namespace quovarn::hbatest
