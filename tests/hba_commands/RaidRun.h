#pragma once
// Runs for the integrated-RAID commands of an HBA: a small machine with an
// IT HBA without devices (/c0) and the bundled IR3 HBA (/c1) whose
// enclosure (device id 0) holds eight SAS disks in slots 0-7 (library device
// ids 1-8, 2000077 + 1000 x slot blocks each, addresses 0x5000c5a0cc0000s1),
// with the "raid" member the test gives; the library requests of the last
// run, read from the IR3 flavour's own log when a test watches it, and the
// RAID ACTIONs of the trace.

#include "tests/hba_commands/HbaSetRun.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd::raidrun {

inline std::string diskAddress(int slot)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x5000c5a0cc0000%d1", slot);
    return text;
}

// The physical disk of the raid member for the disk in slot.
inline Json physDisk(int number, int slot) { return Json{{"number", number}, {"sasAddress", diskAddress(slot)}}; }

// A RAID 1 volume of physical disks a and b.
inline Json mirror(const char* name, int a, int b) { return Json{{"type", 2}, {"members", {a, b}}, {"name", name}}; }

// "data" (slots 0 and 1, target id 1) and "system" (slots 2 and 3, target
// id 2); slots 4-7 free.
inline Json twoMirrors()
{
    return Json{{"physDisks", {physDisk(0, 0), physDisk(1, 1), physDisk(2, 2), physDisk(3, 3)}},
                {"volumes", {mirror("data", 0, 1), mirror("system", 2, 3)}}};
}

class RaidRun : public hbasetrun::HbaSetRun {
protected:
    static Json raidMachine(const Json& raid)
    {
        Json m = bundledMachine();
        m["controllers"] = Json::array();
        Json ir3 = m["hbas"][1];
        ir3.erase("firmwareLog");
        ir3["iocFacts"]["MaxVolumes"] = 4;
        Json& enclosure = ir3["enclosures"][0];
        enclosure["numSlots"] = 8;
        for (Json& type : enclosure["ses"]["types"])
            if (type["type"] == 23)
                type["elements"] = Json::array({"01000000", "01000000", "01000000", "01000000", "01000000", "01000000",
                                                "01000000", "01000000"});
        const Json sep = ir3["sasDevices"][0];
        ir3["sasDevices"] = Json::array({sep});
        ir3["sasPhys"] = Json::array();
        for (int slot = 0; slot < 8; ++slot) {
            ir3["sasPhys"].push_back({{"attached", diskAddress(slot)}, {"attachedPhy", 0}});
            ir3["sasDevices"].push_back(
                {{"sasAddress", diskAddress(slot)},
                 {"deviceInfo", "0x00000401"},
                 {"enclosure", 1},
                 {"slot", slot},
                 {"drive",
                  {{"vendor", "QVNSIM"}, {"product", "SIMSAS HDD"}, {"revision", "0002"},
                   {"serial", "QVR0000" + std::to_string(slot)}, {"rawBlocks", 2000077 + 1000 * slot}, {"media", "HDD"}}}});
        }
        ir3["raid"] = raid;
        m["hbas"] = Json::array({Json::parse(R"({"flavour": "IT", "ioc": 0, "hostNo": 2, "pci": "0000:41:00.0",
            "deviceId": "0x00E6", "sasAddress": "0x5fffff1000e0f000", "phys": 8, "firmware": "24.00.00.00",
            "bios": "10.00.00.00"})"),
                                 ir3});
        return m;
    }

    // The IR3 HBA of a machine of raidMachine.
    static Json& ir3Of(Json& machine) { return machine["hbas"][1]; }
    // The drive description of the disk in slot.
    static Json& driveIn(Json& machine, int slot) { return ir3Of(machine)["sasDevices"][slot + 1]["drive"]; }

    // The runs that follow keep the IR3 flavour's log (it slows a run
    // down, so only the tests that read the library requests ask for it).
    void watchLibrary() { dir.write("hadrixconf.ini", "DEBUGLEVEL=1\nDEBUGDIR=/var/log\n"); }
    void unwatchLibrary() { std::remove(dir.file("hadrixconf.ini").c_str()); }

    // A fresh run on the machine, then runs on the state it left.
    test::RunResult start(std::vector<std::string> args, const Json& machine)
    {
        forgetLibraryLog();
        return run(std::move(args), machine);
    }
    test::RunResult again(std::vector<std::string> args)
    {
        forgetLibraryLog();
        return next(std::move(args));
    }

    // The IR3 flavour's requests of the last run, as "type/code" in decimal.
    std::vector<std::string> libraryRequests() const
    {
        std::vector<std::string> out;
        const std::string entry = "ProcessLibCommandIR3 Entry: cmdType = 0x";
        for (const std::string& line : test::splitLines(dir.read("var/log/hadrixdebugir-3.txt"))) {
            const std::size_t at = line.find(entry);
            if (at == std::string::npos)
                continue;
            unsigned type = 0, code = 0;
            if (std::sscanf(line.c_str() + at + entry.size(), "%x, cmd = 0x%x", &type, &code) == 2)
                out.push_back(std::to_string(type) + "/" + std::to_string(code));
        }
        return out;
    }
    std::size_t libraryCount(const std::string& request) const
    {
        std::size_t n = 0;
        for (const std::string& r : libraryRequests())
            n += r == request ? 1 : 0;
        return n;
    }
    // The library requests of the last run from the first one equal to
    // first on, without the exit requests of the run's end (0/9).
    std::vector<std::string> requestsFrom(const std::string& first) const
    {
        std::vector<std::string> out;
        for (const std::string& r : libraryRequests())
            if ((!out.empty() || r == first) && r != "0/9")
                out.push_back(r);
        return out;
    }
    // The RAID ACTIONs of the last run that change the configuration (the
    // volume indicator and the compatibility check left out), from the
    // action on: "action=0x02 voldevhandle=... iocstatus=0x0000".
    std::vector<std::string> raidActions() const
    {
        std::vector<std::string> out;
        for (const std::string& line : traced({"name=RAID_ACTION"}))
            if (line.find("INDICATOR_STRUCT") == std::string::npos &&
                line.find("COMPATIBILITY_CHECK") == std::string::npos)
                out.push_back(line.substr(line.find("action=")));
        return out;
    }
    // A "Detailed Status" row: key ("Drive" or "VD") the object.
    static Json row(const char* key, const char* object, const char* status, int code, const char* message)
    {
        return Json{{key, object}, {"Status", status}, {"ErrCd", code}, {"ErrMsg", message}};
    }
    // The volumes of the IR3 HBA in the saved state.
    Json savedVolumes() const { return Json::parse(dir.read("state.json"))["hbas"][1]["raid"]["volumes"]; }
    Json savedDisks() const { return Json::parse(dir.read("state.json"))["hbas"][1]["raid"]["physDisks"]; }

private:
    void forgetLibraryLog()
    {
        for (const char* name : {"var/log/hadrixdebugir-3.txt", "var/log/hadrixdebugir-3.txt.1", "hadrixdebugir-3.txt"})
            std::remove(dir.file(name).c_str());
    }
};

} // namespace quovarn::hbacmd::raidrun

#endif
