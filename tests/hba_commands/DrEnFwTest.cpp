// Drive and expander firmware download on the bundled IT HBA (controller 2)
// through the real binary: the SAS drives in slots 0-3 (handles 0x13-0x16),
// the SATA SSDs in slots 4 and 5 (0x17, 0x18), the NVMe drive in slot 6
// (0x19) and the enclosure's SES device (enclosure 0, 0x12). The library's
// preparation and the commands each device receives, the revision the next
// run shows, the fall-back to mode 5, the modes e and f, the expanders and
// the refusals.

#include "tests/commands_flash/ImageMaker.h"
#include "tests/hba_commands/DriveRun.h"
#include "tests/support/HostileFiles.h"

#ifdef QUOVARN_SIM_BIN

#include <cstdint>
#include <sstream>

namespace quovarn::hbacmd {
namespace drenfwtest {

constexpr const char* kStarting = "Starting microcode update.please wait...\n";
constexpr const char* kExpanderUpdating = "Expander FW update is in progress. It takes several minutes to complete";

std::string hashText(const std::string& bytes)
{
    char text[17];
    const std::uint64_t hash = test::fnv1a(test::Bytes(bytes.begin(), bytes.end()));
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The value of "name=" in a trace line.
std::string field(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + name.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

class HbaFwDownload : public DriveRun {
protected:
    // A file of n bytes whose first four bytes name the revision it brings.
    std::string image(std::size_t n, const char* revision = "S2A1", const char* name = "fw.bin")
    {
        std::string bytes(n, '\0');
        std::uint32_t x = 12345;
        for (std::size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            bytes[i] = static_cast<char>(x >> 16);
        }
        for (std::size_t i = 0; i < 4 && i < n; ++i)
            bytes[i] = revision[i];
        dir.write(name, bytes);
        return "src=" + dir.file(name);
    }
    test::RunResult load(std::vector<std::string> args, const Json& machine = bundledMachine())
    {
        return fresh(std::move(args), machine);
    }
    // The writes of the last run: "handle cdb length" (with " status=0xSS"
    // when the device did not answer GOOD).
    std::vector<std::string> writes() const
    {
        std::vector<std::string> out;
        for (const std::string& line : traced({"name=SCSI_IO", "dir=write"})) {
            std::string s = field(line, "handle") + " " + field(line, "cdb") + " " + field(line, "length");
            if (field(line, "scsistatus") != "0x00")
                s += " status=" + field(line, "scsistatus");
            out.push_back(s);
        }
        return out;
    }
    // The device model's lines of the last run ("drivefw <kind> ...").
    std::vector<std::string> microcode(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const std::string& line : test::splitLines(dir.read("trace")))
            if (line.rfind("drivefw " + kind + " ", 0) == 0)
                out.push_back(line);
        return out;
    }
    // The debug log lines of the processor's run that hold part.
    std::vector<std::string> logged(const std::string& part) const
    {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& line : test::splitLines(debugLog())) {
            in = in || line.find("Entering ITDrEnFwCp::process") != std::string::npos;
            if (in && line.find("processed for subtokenID=45") != std::string::npos)
                break;
            if (in && line.find(part) != std::string::npos)
                out.push_back(line.substr(line.find(part)));
        }
        return out;
    }
    // The preparations: "deviceId=.. cdbCount=.. fileSize=..".
    std::vector<std::string> prepared() const
    {
        std::vector<std::string> out;
        for (const std::string& line : logged("PrepareForPDFirmwareDownload deviceId="))
            out.push_back(line.substr(line.find("deviceId=")));
        return out;
    }
    std::size_t libraryRequests() const { return logged("HX request sent").size(); }
    // The library's write of SAS IO unit page 1 in the last run.
    std::size_t ioUnitPage1Writes() const { return traced({"action=WRITE_CURRENT", "number=1 ext=0x10"}).size(); }
    // A drive's firmware revision as a show all of the next run gives it.
    std::string revisionShown(const std::string& drive)
    {
        const test::RunResult r = again({"/c2/eall/sall", "show", "all", "J"});
        const Json data = document(r)["Response Data"];
        return data["Drive " + drive + " - Detailed Information"]["Drive " + drive + " Device attributes"]
                   ["Firmware Revision"];
    }
    // The bundled machine with one fault on the SAS device of the address.
    static Json faulted(const char* sasAddress, const char* fault)
    {
        Json m = bundledMachine();
        for (Json& d : hba(m, 2)["sasDevices"])
            if (d["sasAddress"] == sasAddress)
                d["drive"]["faults"] = Json::array({Json::parse(fault)});
        return m;
    }
    static Json status(const test::RunResult& r) { return document(r)["Command Status"]; }
    static Json row(const std::string& drive, const std::string& message, int code)
    {
        // The document shows a negative code by its low byte.
        return Json{{"Drive", drive},
                    {"Status", code == 0 ? "Success" : "Failure"},
                    {"ErrCd", code < 0 ? code & 0xFF : code},
                    {"ErrMsg", message}};
    }
};

constexpr const char* kSlot0 = "0x5000c5a0aa000001";

TEST_F(HbaFwDownload, ModeSevenSendsTheChunksAndTheNextRunShowsTheRevision)
{
    const std::string src = image(40000);
    test::RunResult r = load({"/c2/e0/s0", "download", src, "mode=7"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(kStarting, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Firmware Download Succeeded.\n"), std::string::npos);
    // The controller information first, then the drive's preparation with
    // two commands for the 40000 bytes, which has the library set the
    // device-missing delay (the bundled page has none).
    EXPECT_EQ(logged("Entering ITUtils::").at(0), "Entering ITUtils::getHxCtrlInfo");
    EXPECT_EQ(prepared(), std::vector<std::string>{"deviceId=1 cdbCount=2 fileSize=40000"});
    EXPECT_EQ(ioUnitPage1Writes(), 1u);
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0013 3b070000000000800000 32768",
                                                  "0x0013 3b0700008000001c4000 7232"}));
    const std::vector<std::string> done = microcode("activate");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(field(done[0], "hash"), hashText(dir.read("fw.bin")));
    EXPECT_EQ(field(done[0], "revision"), "S2A1");
    EXPECT_EQ(revisionShown("/c2/e0/s0"), "S2A1");

    // With J standard output is the document alone; the progress line goes
    // to standard error. chunksize=64 makes chunks of 65536 bytes.
    image(100000, "S2A2");
    r = load({"/c2/e0/s1", "download", src, "chunksize=64", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(status(r)["Description"], "Firmware Download Succeeded.");
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    EXPECT_EQ(r.err, kStarting);
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0014 3b070000000001000000 65536",
                                                  "0x0014 3b07000100000086a000 34464"}));
}

TEST_F(HbaFwDownload, WithoutAModeARefusedModeSevenFallsBackToTheWholeFile)
{
    const std::string src = image(40000);
    const Json refusing = faulted(kSlot0, R"({"cdb": "0x3B", "mode": 7, "senseKey": 5, "asc": "0x24"})");
    test::RunResult r = load({"/c2/e0/s0", "download", src, "J"}, refusing);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Firmware Download Succeeded.");
    // A second preparation, then the whole file in a 16-byte CDB.
    EXPECT_EQ(prepared(), (std::vector<std::string>{"deviceId=1 cdbCount=2 fileSize=40000",
                                                    "deviceId=1 cdbCount=1 fileSize=40000"}));
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0013 3b070000000000800000 32768 status=0x02",
                                                  "0x0013 3b0500000000009c4000000000000000 40000"}));
    EXPECT_EQ(field(microcode("activate").at(0), "mode"), "05");
    EXPECT_EQ(revisionShown("/c2/e0/s0"), "S2A1");

    // mode=7 given: no fall-back; the device's status is the code.
    r = load({"/c2/e0/s0", "download", src, "mode=7", "J"}, refusing);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(status(r)["Detailed Status"], Json::array({row("/c2/e0/s0", "PD firmware download failed.", 2)}));
    EXPECT_EQ(writes(), std::vector<std::string>{"0x0013 3b070000000000800000 32768 status=0x02"});
    EXPECT_TRUE(microcode("activate").empty());
    EXPECT_EQ(revisionShown("/c2/e0/s0"), "0002");

    // A busy device is asked again by the library; a busy second chunk
    // does not end the download.
    r = load({"/c2/e0/s0", "download", src, "mode=7", "J"},
             faulted(kSlot0, R"({"cdb": "0x3B", "skip": 1, "times": 1, "scsiStatus": 8})"));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0013 3b070000000000800000 32768",
                                                  "0x0013 3b0700008000001c4000 7232 status=0x08",
                                                  "0x0013 3b0700008000001c4000 7232"}));
    EXPECT_EQ(field(microcode("activate").at(0), "hash"), hashText(dir.read("fw.bin")));
}

TEST_F(HbaFwDownload, SataDrivesTakeTheAtaFormInWholeBlocks)
{
    // Mode 5: two blocks, the file and 24 zero bytes.
    const std::string src = image(1000);
    test::RunResult r = load({"/c2/e0/s4", "download", src, "mode=5"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(writes(), std::vector<std::string>{"0x0017 a10a060702000000a0920000 1024"});
    EXPECT_EQ(field(microcode("activate").at(0), "hash"), hashText(dir.read("fw.bin") + std::string(24, '\0')));
    // Mode 7: a padded chunk of two blocks; the NVMe drive of the same
    // command takes WRITE BUFFER.
    r = load({"/c2/e0/s4,6", "download", src, "mode=7"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0017 a10ac60302000000a0920000 1024",
                                                  "0x0019 3b07000000000003e800 1000"}));
    // (A SATA drive's revision shows as its eight IDENTIFY characters.)
    EXPECT_EQ(revisionShown("/c2/e0/s4"), "S2A1    ");
}

TEST_F(HbaFwDownload, LargeFilesTakeTheSixteenByteFormAndSataStopsAtThirtyTwoMebibytes)
{
    // 20 MiB in chunks of 8 MiB: 96h for the SAS and NVMe drives, the ATA
    // form (16384-block chunks) for the SATA drive.
    const std::string src = image(20u << 20, "BIG1");
    test::RunResult r = load({"/c2/e0/s0,4,6", "download", src, "mode=7", "chunksize=8192"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(writes(), (std::vector<std::string>{
                            "0x0013 96070000000000000000008000000000 8388608",
                            "0x0013 96070000000000800000008000000000 8388608",
                            "0x0013 96070000000001000000004000000000 4194304",
                            "0x0017 a10ac60300400000a0920000 8388608",
                            "0x0017 a10ac60300400040a0920000 8388608",
                            "0x0017 a10ac60300200080a0920000 4194304",
                            "0x0019 96070000000000000000008000000000 8388608",
                            "0x0019 96070000000000800000008000000000 8388608",
                            "0x0019 96070000000001000000004000000000 4194304",
                        }));
    EXPECT_EQ(microcode("activate").size(), 3u);

    // Exactly 16 MiB in one command does not fit 24 bits: the 16-byte form.
    image(16u << 20, "BIG2");
    r = load({"/c2/e0/s1", "download", src, "mode=5"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(writes(), std::vector<std::string>{"0x0014 96050000000000000000010000000000 16777216"});

    // More than 65535 blocks cannot go to a SATA drive: its row, nothing
    // sent to it; the SAS drive of the command still gets the file.
    image((32u << 20) + 1, "BIG3");
    r = load({"/c2/e0/s0,4", "download", src, "mode=7", "chunksize=16384", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::array({row("/c2/e0/s0", "-", 0),
                           row("/c2/e0/s4", "Updating the drive firmware with more than 32MB file is not supported.",
                               -1)}));
    EXPECT_EQ(prepared(), std::vector<std::string>{"deviceId=1 cdbCount=3 fileSize=33554433"});
    for (const std::string& w : writes()) {
        EXPECT_EQ(w.rfind("0x0013 ", 0), 0u) << w;
    }
}

TEST_F(HbaFwDownload, ModeESendsDeferredChunksAndModeFActivatesThem)
{
    // SATA refused, the SAS drive downloaded and, with activatenow, activated.
    const std::string src = image(40000, "DEF1");
    test::RunResult r = load({"/c2/e0/s0,4", "download", src, "mode=e", "activatenow", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::array({row("/c2/e0/s0", "-", 0),
                           row("/c2/e0/s4", "ModeE PD FW Flash is not supported on SATA Drives.", -1)}));
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0013 3b0e0000000000800000 32768",
                                                  "0x0013 3b0e00008000001c4000 7232",
                                                  "0x0013 3b0f0000000000000000 0"}));
    EXPECT_EQ(field(microcode("activate").at(0), "revision"), "DEF1");
    EXPECT_NE(debugLog().find("ModeE PD FW Flash is not supported on SATA Drives. type=3"), std::string::npos);

    // Without activatenow the image waits on the device past the run; a
    // later mode=f, which reads no file, activates it.
    image(40000, "DEF2");
    r = load({"/c2/e0/s1", "download", src, "mode=e"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(microcode("deferred").size(), 1u);
    EXPECT_TRUE(microcode("activate").empty());
    std::remove(dir.file("fw.bin").c_str());
    r = again({"/c2/e0/s1,4", "download", "mode=f", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::array({row("/c2/e0/s1", "-", 0),
                           row("/c2/e0/s4", "ModeF PD FW Flash is not supported on SATA Drives.", -1)}));
    EXPECT_EQ(prepared(), (std::vector<std::string>{"deviceId=2 cdbCount=0 fileSize=0",
                                                    "deviceId=5 cdbCount=0 fileSize=0"}));
    EXPECT_EQ(writes(), std::vector<std::string>{"0x0014 3b0f0000000000000000 0"});
    EXPECT_EQ(field(microcode("activate").at(0), "revision"), "DEF2");
    EXPECT_EQ(revisionShown("/c2/e0/s1"), "DEF2");

    // Nothing waits any more: the device refuses the activation.
    r = again({"/c2/e0/s1", "download", "mode=f", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"], Json::array({row("/c2/e0/s1", "Mode F activate failed.", 2)}));

    // A drive that refuses the deferred chunks: no activation follows.
    image(40000, "DEF3");
    r = load({"/c2/e0/s0", "download", src, "mode=e", "activatenow", "J"},
             faulted(kSlot0, R"({"cdb": "0x3B", "mode": 14, "skip": 1, "senseKey": 5, "asc": "0x24"})"));
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"], Json::array({row("/c2/e0/s0", "Mode E download failed.", 2)}));
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0013 3b0e0000000000800000 32768",
                                                  "0x0013 3b0e00008000001c4000 7232 status=0x02"}));
    EXPECT_TRUE(microcode("activate").empty());
    EXPECT_TRUE(microcode("deferred").empty());
}

TEST_F(HbaFwDownload, ExpandersTakeTheBufferIdAndTheActivation)
{
    const std::string src = image(40000, "EXP1");
    test::RunResult r = load({"/c2/e0", "download", src, "forceactivate", "mode=7", "bufferid=2"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(r.out.find(kStarting), std::string::npos);
    EXPECT_NE(r.out.find(std::string("Status = Success\nDescription = ") + kExpanderUpdating + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Detailed Status"), std::string::npos) << r.out;
    EXPECT_EQ(prepared(), std::vector<std::string>{"deviceId=0 cdbCount=2 fileSize=40000"});
    EXPECT_EQ(writes(), (std::vector<std::string>{"0x0012 3b0e0200000000800000 32768",
                                                  "0x0012 3b0e02008000001c4000 7232",
                                                  "0x0012 3b0f0200000000000000 0"}));
    EXPECT_EQ(field(microcode("activate").at(0), "revision"), "EXP1");

    // A second enclosure the HBA does not have: its row; the first is
    // still downloaded.
    r = load({"/c2/e0,5", "download", src, "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::array({row("/c2/e0", kExpanderUpdating, 0), row("/c2/e5", "Invalid expander Device ID.", -1)}));
    EXPECT_EQ(writes().size(), 2u);

    // Mode e leaves the image waiting; mode f, with no preparation,
    // activates it from buffer 3.
    r = load({"/c2/e0", "download", src, "mode=e"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(microcode("deferred").size(), 1u);
    r = again({"/c2/e0", "download", "mode=f", "bufferid=3", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], kExpanderUpdating);
    EXPECT_TRUE(prepared().empty());
    EXPECT_TRUE(logged("Entering ITDrEnFwCp::PrepareForPDFirmwareDownload").empty());
    EXPECT_EQ(writes(), std::vector<std::string>{"0x0012 3b0f0300000000000000 0"});
    EXPECT_EQ(field(microcode("activate").at(0), "revision"), "EXP1");
}

TEST_F(HbaFwDownload, DeviceFailuresGetTheirRowsAndTheOtherDevicesGoOn)
{
    const std::string src = image(4096);
    Json m = bundledMachine();
    for (Json& d : hba(m, 2)["sasDevices"]) {
        // Slot 0 answers RESERVATION CONFLICT; slot 1 is a target whose LUN
        // 0 is no disk (its LUN 1 gets the file); slot 2 fails its drive
        // record's INQUIRY (discovery asked twice before).
        if (d["sasAddress"] == kSlot0)
            d["drive"]["faults"] = Json::parse(R"([{"cdb": "0x3B", "scsiStatus": 24}])");
        if (d["sasAddress"] == "0x5000c5a0aa000011")
            d["drive"]["lunTypes"] = Json::array({3, 0});
        if (d["sasAddress"] == "0x5000c5a0aa000021")
            d["drive"]["faults"] =
                Json::parse(R"([{"cdb": 18, "page": 0, "skip": 2, "times": 1, "senseKey": 5, "asc": 36}])");
    }
    // Slot 6: a PCIe SCSI device, neither SAS, SATA nor NVMe.
    hba(m, 2)["pcieDevices"][0]["deviceInfo"] = "0x00000014";
    test::RunResult r = load({"/c2/e0/s0-3,6,9", "download", src, "mode=7", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::array({row("/c2/e0/s9", "Drive not found", -1),
                           row("/c2/e0/s0", "PD firmware download failed.", 0x18), row("/c2/e0/s1", "-", 0),
                           row("", "Failed to get PD Info", -1), row("/c2/e0/s3", "-", 0),
                           row("/c2/e0/s6", "Device type should be either SAS or SATA or NVMe", -1)}));
    const std::vector<std::string> lun = traced({"handle=0x0014", "dir=write"});
    ASSERT_EQ(lun.size(), 1u);
    EXPECT_EQ(field(lun[0], "lun"), "1");
    EXPECT_EQ(microcode("activate").size(), 2u);
    EXPECT_TRUE(traced({"handle=0x0015", "dir=write"}).empty());
    EXPECT_TRUE(traced({"handle=0x0019", "dir=write"}).empty());

    // The library cannot write SAS IO unit page 1: the preparation's code.
    m = bundledMachine();
    hba(m, 2)["faults"] = Json::parse(
        R"([{"function": 4, "pageType": 15, "extPageType": 16, "pageNumber": 1, "action": 2, "iocStatus": "0x0022"}])");
    r = load({"/c2/e0/s0", "download", src, "mode=7", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Detailed Status"], Json::array({row("/c2/e0/s0", "Prepare for download failed.", 0x4022)}));
    EXPECT_TRUE(writes().empty());
}

TEST_F(HbaFwDownload, TheIr3FlavourPutsAVolumeMemberInItsUpdateModeAndReachesItByRaidPassThrough)
{
    const std::string src = image(40000, "IR31");
    const test::RunResult r = load({"/c3/e0/s0,3", "download", src, "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Firmware Download Succeeded.");
    // The member of the volume (slot 0): the RAID ACTION of the library's
    // preparation, then RAID pass-through; the free drive (slot 3) plain
    // SCSI IO.
    EXPECT_EQ(traced({"name=RAID_ACTION", "action=0x15", "actiondataword=0x00000A01"}).size(), 1u);
    EXPECT_EQ(traced({"name=RAID_SCSI_IO_PASSTHROUGH", "dir=write"}).size(), 2u);
    EXPECT_EQ(writes().size(), 2u);
    EXPECT_EQ(microcode("activate").size(), 2u);
    EXPECT_EQ(logged("Entering ITDrEnFwCp::IssueSCSIPassthroughCmd").size(), 4u);
}

// A drive that refuses the microcode (CHECK CONDITION, with its sense or
// without, the IOC's status 0) fails the download in both flavours: the row
// carries the SCSI status and nothing is activated.
TEST_F(HbaFwDownload, ADriveRefusingTheMicrocodeFailsTheDownloadInBothFlavours)
{
    const char* withSense = R"([{"cdb": "0x3B", "senseKey": 5, "asc": "0x26", "ascq": 0}])";
    const char* withoutSense = R"([{"cdb": "0x3B", "scsiStatus": 2, "autosense": false}])";
    const struct {
        int ctrl;
        const char* refusal;
    } cases[] = {{2, withSense}, {2, withoutSense}, {3, withSense}, {3, withoutSense}};
    for (const auto& [ctrl, refusal] : cases) {
        SCOPED_TRACE(std::to_string(ctrl) + " " + refusal);
        const std::string src = image(40000, ctrl == 2 ? "S2A1" : "IR31");
        Json m = bundledMachine();
        for (Json& d : hba(m, ctrl)["sasDevices"])
            if (d.contains("drive") && d.value("slot", -1) == 3)
                d["drive"]["faults"] = Json::parse(refusal);
        const std::string drive = "/c" + std::to_string(ctrl) + "/e0/s3";
        const test::RunResult r = load({drive, "download", src, "J"}, m);
        ASSERT_EQ(r.exitStatus, 255) << r.out << r.err;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
        EXPECT_EQ(status(r)["Detailed Status"], Json::array({row(drive, "PD firmware download failed.", 2)}));
        EXPECT_FALSE(traced({"name=SCSI_IO", "cdb=3b", "scsistatus=0x02"}).empty());
        EXPECT_TRUE(microcode("activate").empty());
    }
}

// Before an IR3 HBA's drive is prepared, its SAS IO unit page 1 gets 60
// seconds in a zero ReportDeviceMissingDelay and 25 in a zero
// IODeviceMissingDelay; a page whose two delays are set is not written.
TEST_F(HbaFwDownload, TheIr3PreparationFillsTheZeroDeviceMissingDelays)
{
    const std::string src = image(40000, "IR31");
    const struct {
        int report, io;
        int reportAfter, ioAfter;
        std::size_t writes;
    } cases[] = {{0, 0, 60, 25, 1}, {5, 0, 5, 25, 1}, {0, 7, 60, 7, 1}, {5, 7, 5, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.report) + " " + std::to_string(c.io));
        Json m = bundledMachine();
        hba(m, 3)["configPages"].push_back(
            {{"extType", "0x10"},
             {"number", 1},
             {"fields", {{"ReportDeviceMissingDelay", c.report}, {"IODeviceMissingDelay", c.io}}}});
        const test::RunResult r = load({"/c3/e0/s3", "download", src, "J"}, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(ioUnitPage1Writes(), c.writes);
        const Json state = Json::parse(dir.read("state.json"));
        std::string current;
        for (const Json& p : state["hbas"][1]["configPages"])
            if (p["type"] == 15 && p["extType"] == 16 && p["number"] == 1)
                current = p["current"].get<std::string>();
        ASSERT_GE(current.size(), 40u);
        EXPECT_EQ(std::stoi(current.substr(36, 2), nullptr, 16), c.reportAfter);
        EXPECT_EQ(std::stoi(current.substr(38, 2), nullptr, 16), c.ioAfter);
    }
}

TEST_F(HbaFwDownload, RefusalsComeBeforeAnyRequestButTheControllerInformation)
{
    constexpr std::size_t kAny = ~std::size_t{0};
    const std::string src = image(4096);
    dir.write("empty.bin", "");
    const struct {
        std::vector<std::string> args;
        const char* description;
        std::size_t requests;
    } cases[] = {
        {{"/c2/e0/s0", "download", "status"}, "Un-supported command", 0},
        {{"/c2/e0/s0", "download", src, "chunksize=0"}, "Chunksize given is invalid", 1},
        {{"/c2/e0/s0", "download", src, "chunksize=4194304"}, "Chunksize given is invalid", 1},
        {{"/c2/e0/s0", "download", src, "satabridge"}, "Unsupported command option for IT controller", 1},
        {{"/c2/e0/s0", "download", src, "parallel"}, "Unsupported command option for IT controller", 1},
        {{"/c2/e0/s0", "download", src, "parallel", "force"}, "Unsupported command option for IT controller", 1},
        {{"/c2/e0/s0", "download", "mode=f", "delay=30"}, "Unsupported command option for IT controller", 1},
        {{"/c2/e0/s0", "download", src, "mode=e", "offline"}, "Unsupported command option for IT controller", 1},
        {{"/c2/e0/s0", "download", src, "mode=3"}, "Unsupported mode.", 1},
        {{"/c2/e0/s0", "download", src, "mode=5", "chunksize=64"}, "Chunksize is not supported for this Mode.", 1},
        {{"/c2/e0/s0", "download", "src=" + dir.file("absent.bin")}, "File open failed.", 1},
        {{"/c2/e0/s0", "download", "src=" + dir.file("empty.bin")}, "Empty File provided.", 1},
        {{"/c2/e0", "download", src, "forceactivate", "mode=5"}, "Unsupported mode with forceactivate.", 1},
        // The selection's own requests, then nothing.
        {{"/c2/e0/s9", "download", src}, "No drive found!", kAny},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<std::string> args = c.args;
        args.push_back("J");
        const test::RunResult r = load(args);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], c.description);
        if (c.requests != kAny) {
            EXPECT_EQ(libraryRequests(), c.requests) << debugLog();
        }
        EXPECT_TRUE(prepared().empty());
        EXPECT_TRUE(writes().empty());
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

TEST_F(HbaFwDownload, FilesThatAreNoRegularFileAreRefusedAtOnce)
{
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        SCOPED_TRACE(what);
        const test::RunResult r = load({"/c2/e0/s0", "download", "src=" + path, "J"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 255);
        // A file larger than any drive firmware is refused by its size.
        EXPECT_EQ(status(r)["Description"],
                  what == std::string("a 5 GiB sparse file") ? "File size is more than 128MB" : "File open failed.");
        EXPECT_TRUE(prepared().empty());
    }
}

} // namespace drenfwtest
} // namespace quovarn::hbacmd

#endif
