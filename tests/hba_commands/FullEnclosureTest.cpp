// An HBA enclosure whose every bay holds a drive, at the 64 bays of the
// library's fixed slot table and at the 250 that one expander reaches (its
// PHYs 4 onwards, PHY 0-3 to the HBA, the last to the enclosure's
// processor): every road that reads the enclosure's slots and drives
// counts every bay and shows the drives of the first and the last bay
// (the enclosure list, the drive tables of all or one enclosure, the drive
// alone, the controller's drive list, show all, and the collection's
// show_all.txt).

#include "tests/hba_commands/BundledRun.h"

#include <cstdio>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace fullenclosure {

std::string diskAddress(int bay)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x5000c5a0dd%06x", bay * 16 + 1);
    return text;
}

// The product text of the disk in a bay as the tables show it (16 characters).
std::string modelOf(int bay)
{
    std::string text = "SIMSAS D" + std::to_string(bay);
    return text + std::string(16 - text.size(), ' ');
}

// The bundled IT HBA alone (/c0), its expander's enclosure (/c0/e0) made
// bays large, each bay with a disk (library device ids from 1, in bay
// order), nothing else attached.
Json fullMachine(Json m, int bays)
{
    m["controllers"] = Json::array();
    Json it = m["hbas"][0];
    Json expander = it["sasDevices"][0];
    const Json sep = it["sasDevices"][1];
    Json attached = Json::array();
    for (const Json& a : expander["expander"]["attached"])
        if (a["phy"].get<int>() < 4)
            attached.push_back(a);
    Json devices = Json::array({expander, sep});
    for (int bay = 0; bay < bays; ++bay) {
        attached.push_back({{"phy", 4 + bay}, {"sasAddress", diskAddress(bay)}});
        devices.push_back({{"sasAddress", diskAddress(bay)},
                           {"deviceInfo", "0x00000401"},
                           {"enclosure", 2},
                           {"slot", bay},
                           {"drive",
                            {{"vendor", "QVNSIM"},
                             {"product", "SIMSAS D" + std::to_string(bay)},
                             {"revision", "0002"},
                             {"serial", "QVF" + std::to_string(10000 + bay)},
                             {"rawBlocks", 7814037168ull},
                             {"media", "HDD"}}}});
    }
    attached.push_back({{"phy", 4 + bays}, {"sasAddress", sep["sasAddress"]}});
    devices[0]["expander"]["phys"] = 5 + bays;
    devices[0]["expander"]["attached"] = attached;
    it["sasDevices"] = devices;
    it["pcieDevices"] = Json::array();
    it["pcieLanes"] = Json::array();
    it.erase("driverMapping");
    Json& enclosure = it["enclosures"][1];
    enclosure["numSlots"] = bays;
    for (Json& type : enclosure["ses"]["types"])
        if (type["type"] == 23)
            type["elements"] = Json(std::vector<std::string>(static_cast<std::size_t>(bays), "01000000"));
    m["hbas"] = Json::array({it});
    return m;
}

class HbaFullEnclosure : public BundledRun {
protected:
    test::RunResult again(std::vector<std::string> args)
    {
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    // The drive rows of a table: each as "EID:Slt DID Model".
    static std::vector<std::string> drives(const Json& rows)
    {
        std::vector<std::string> v;
        for (const Json& row : rows)
            v.push_back(row["EID:Slt"].get<std::string>() + " " + row["DID"].dump() + " " +
                        row["Model"].get<std::string>());
        return v;
    }
    static std::vector<std::string> expectedDrives(int bays)
    {
        std::vector<std::string> v;
        for (int bay = 0; bay < bays; ++bay)
            v.push_back("0:" + std::to_string(bay) + " " + std::to_string(bay + 1) + " " + modelOf(bay));
        return v;
    }
    static std::string textRow(int bay)
    {
        char line[64];
        std::snprintf(line, sizeof line, "\n0:%-5d %3d JBOD ", bay, bay + 1);
        return line + std::string(" -  3.638 TB SAS  HDD -   -  512B ") + modelOf(bay) + " -";
    }
};

TEST_F(HbaFullEnclosure, EveryRoadCountsEveryBayAndShowsTheFirstAndTheLast)
{
    for (int bays : {64, 250}) {
        SCOPED_TRACE(std::to_string(bays) + " bays");
        const int last = bays - 1;
        test::RunResult r = run({"/c0/eall", "show", "J"}, fullMachine(bundledMachine(), bays));
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json enclosures = document(r)["Response Data"]["Properties"];
        ASSERT_EQ(enclosures.size(), 1u) << r.out;
        EXPECT_EQ(enclosures[0]["EID"], 0);
        EXPECT_EQ(enclosures[0]["Slots"], bays);
        EXPECT_EQ(enclosures[0]["PD"], bays);
        r = again({"/c0/e0", "show"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        char line[64];
        // The PD column is as wide as its header or its number.
        std::snprintf(line, sizeof line, "\n  0 OK    %5d %*d  2    3   2    1   1 SimBay 12 SEP ", bays,
                      bays > 99 ? 3 : 2, bays);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;

        // The drive tables of every enclosure and of this one, and the
        // controller's drive list.
        for (const char* path : {"/c0/eall/sall", "/c0/e0/sall"}) {
            SCOPED_TRACE(path);
            r = again({path, "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << r.out;
            EXPECT_EQ(drives(document(r)["Response Data"]["Drive Information"]), expectedDrives(bays));
        }
        r = again({"/c0", "show", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(document(r)["Response Data"]["Physical Drives"], bays);
        EXPECT_EQ(drives(document(r)["Response Data"]["PD LIST"]), expectedDrives(bays));
        r = again({"/c0/eall/sall", "show"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        for (int bay : {0, last})
            EXPECT_NE(r.out.find(textRow(bay)), std::string::npos) << r.out;

        // The first and the last drive alone, and in show all.
        for (int bay : {0, last}) {
            const std::string path = "/c0/e0/s" + std::to_string(bay);
            r = again({path, "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << r.out;
            EXPECT_EQ(drives(document(r)["Response Data"]["Drive Information"]),
                      (std::vector<std::string>{expectedDrives(bays)[static_cast<std::size_t>(bay)]}));
        }
        r = again({"/c0", "show", "all", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json all = document(r)["Response Data"];
        EXPECT_EQ(all["Enclosure Information"].at(0)["Slots"], bays);
        EXPECT_EQ(all["Enclosure Information"].at(0)["PD"], bays);
        const Json& details = all["Physical Device Information"];
        EXPECT_EQ(details.size(), 2u * static_cast<std::size_t>(bays));
        for (int bay : {0, last}) {
            const std::string name = "Drive /c0/e0/s" + std::to_string(bay);
            ASSERT_TRUE(details.contains(name)) << name;
            EXPECT_EQ(drives(details[name]),
                      (std::vector<std::string>{expectedDrives(bays)[static_cast<std::size_t>(bay)]}));
            EXPECT_TRUE(details.contains(name + " - Detailed Information")) << name;
        }

        // The collection's show all text holds both rows too.
        r = again({"get", "otc"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const std::string text = dir.read("cli_logs/0-HBA-IT/show_all.txt");
        for (int bay : {0, last})
            EXPECT_NE(text.find(textRow(bay)), std::string::npos) << bay;
    }
}

} // namespace fullenclosure
} // namespace quovarn::hbacmd

#endif
