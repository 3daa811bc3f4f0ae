// The devices behind the simulated HBAs through "/dev/mpt3ctl": the device,
// enclosure, expander and PCIe device pages of the bundled machine by
// handle and get-next, SCSI IO and RAID pass-through answered from the
// drive models with their trace lines, the faults of a device, the
// special topologies (dual-ported drives, multi-LUN targets, targets that
// refuse INQUIRY, zoned disks, blocked devices, an enclosure still
// collecting its OEM value) and what the state keeps of them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// The 96-byte SCSI IO frame at the offsets of its layout: DevHandle 0,
// Function 3, SGLOffset0 20, DataLength 28, IoFlags 36, LUN[1] 53,
// Control 60, CDB 64.
std::vector<uint8_t> scsiFrame(uint16_t handle, const std::vector<uint8_t>& cdb, uint32_t length, bool read = true,
                               uint8_t lun = 0, uint8_t function = 0x00)
{
    std::vector<uint8_t> f(96, 0);
    put(f.data(), 0, handle, 2);
    f[3] = function;
    f[20] = 24;
    put(f.data(), 28, length, 4);
    put(f.data(), 36, cdb.size(), 2);
    f[53] = lun;
    put(f.data(), 60, read && length != 0 ? 0x02000000 : 0, 4);
    std::copy(cdb.begin(), cdb.end(), f.begin() + 64);
    return f;
}

uint64_t bigEndian(const std::vector<uint8_t>& d, size_t off, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v = v << 8 | d.at(off + i);
    return v;
}

std::string textAt(const std::vector<uint8_t>& d, size_t off, size_t n)
{
    return std::string(d.begin() + off, d.begin() + off + n);
}

// The bundled machine, loaded from its description with a fresh state.
class BundledDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QUOVARN_SIM_MACHINE", (std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json").c_str(),
                 1);
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        std::string err;
        ASSERT_TRUE(sim.load(err)) << err;
        sim.traceTo(dir.file("trace"));
    }
    void TearDown() override { sim.traceTo(""); }

    // A page read: IOC status and the page bytes.
    uint16_t page(uint32_t ioc, uint8_t extType, uint8_t number, uint32_t address, size_t length,
                  std::vector<uint8_t>& out)
    {
        Command c(ioc, configFrame(kReadCurrent, 0x0F, number, address, extType, static_cast<uint16_t>(length / 4)));
        c.dataIn.assign(length, 0);
        EXPECT_EQ(mptIoctl(sim, kCommand, c.packet()), 0);
        out = c.dataIn;
        return c.iocStatus();
    }
    // A SCSI command: the command with its reply, data and sense.
    Command scsi(uint32_t ioc, uint16_t handle, const std::vector<uint8_t>& cdb, uint32_t length, uint8_t lun = 0,
                 uint8_t function = 0x00)
    {
        Command c(ioc, scsiFrame(handle, cdb, length, true, lun, function));
        c.dataIn.assign(length, 0);
        c.sense.assign(32, 0);
        EXPECT_EQ(mptIoctl(sim, kCommand, c.packet()), 0);
        return c;
    }
    std::vector<std::string> traceLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir.read("trace"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};
    quovarn::test::TempDir dir;
    Simulator sim;
};

TEST_F(BundledDevices, DevicePagesWalkFromAllOnesInHandleOrderAndEndWithInvalidPage)
{
    struct Walk {
        uint32_t ioc;
        uint8_t extType;
        std::vector<uint16_t> handles;
        std::vector<uint32_t> deviceInfo; // at 28 of the device page
    } walks[] = {
        {0, 0x12, {17, 18, 19, 20, 21, 22, 23, 24}, {0x102, 0x4401, 0x401, 0x401, 0x401, 0x401, 0x81, 0x81}},
        {0, 0x1D, {25}, {0x13}}, // the NVMe drive, directly attached
        {1, 0x12, {9, 10, 11, 12, 13}, {0x4401, 0x401, 0x401, 0x401, 0x401}},
        {1, 0x1D, {}, {}},
    };
    for (const Walk& w : walks) {
        uint32_t handle = 0xFFFF;
        std::vector<uint16_t> seen;
        std::vector<uint32_t> info;
        std::vector<uint8_t> p;
        while (page(w.ioc, w.extType, 0, handle, 56, p) == 0 && seen.size() < 64) {
            handle = static_cast<uint32_t>(get(p.data(), 24, 2));
            seen.push_back(static_cast<uint16_t>(handle));
            info.push_back(static_cast<uint32_t>(get(p.data(), 28, 4)));
        }
        EXPECT_EQ(seen, w.handles) << "ioc " << w.ioc << " ext " << int(w.extType);
        EXPECT_EQ(info, w.deviceInfo);
        // After the last the walk answers 0x22 and never starts over.
        EXPECT_EQ(page(w.ioc, w.extType, 0, handle, 56, p), 0x0022);
    }
    // A drive behind the expander names it as its parent, with its PHY,
    // enclosure and slot.
    std::vector<uint8_t> d;
    ASSERT_EQ(page(0, 0x12, 0, 0x20000000 + 21, 56, d), 0);
    EXPECT_EQ(get(d.data(), 8, 2), 2u);   // Slot
    EXPECT_EQ(get(d.data(), 10, 2), 2u);  // EnclosureHandle
    EXPECT_EQ(get(d.data(), 12, 8), 0x5000c5a0aa000021u);
    EXPECT_EQ(get(d.data(), 20, 2), 17u); // ParentDevHandle
    EXPECT_EQ(get(d.data(), 22, 1), 6u);  // PhyNum
}

TEST_F(BundledDevices, EnclosureExpanderAndPcieDevicePagesHoldTheModel)
{
    std::vector<uint8_t> e;
    ASSERT_EQ(page(0, 0x15, 0, 0x10000002, 40, e), 0);
    EXPECT_EQ(get(e.data(), 12, 8), 0x5fffff3000e0f0fdu); // EnclosureLogicalID
    EXPECT_EQ(get(e.data(), 20, 2), 0x0014u);             // Flags: expander SES, level valid
    EXPECT_EQ(get(e.data(), 22, 2), 2u);                  // EnclosureHandle
    EXPECT_EQ(get(e.data(), 24, 2), 12u);                 // NumSlots
    EXPECT_EQ(get(e.data(), 29, 1), 1u);                  // EnclosureLevel
    EXPECT_EQ(get(e.data(), 30, 2), 18u);                 // SEPDevHandle
    // Enclosures walk by handle too.
    std::vector<uint16_t> handles;
    uint32_t h = 0xFFFF;
    while (page(0, 0x15, 0, h, 40, e) == 0 && handles.size() < 8) {
        h = static_cast<uint32_t>(get(e.data(), 22, 2));
        handles.push_back(static_cast<uint16_t>(h));
    }
    EXPECT_EQ(handles, (std::vector<uint16_t>{1, 2}));
    ASSERT_EQ(page(1, 0x15, 0, 0x10000001, 40, e), 0);
    EXPECT_EQ(get(e.data(), 20, 2) & 0x0F, 1u); // SES through the IOC
    EXPECT_EQ(get(e.data(), 30, 2), 9u);

    std::vector<uint8_t> x;
    ASSERT_EQ(page(0, 0x11, 0, 0x20000000 + 17, 60, x), 0);
    EXPECT_EQ(get(x.data(), 10, 2), 2u);                  // EnclosureHandle
    EXPECT_EQ(get(x.data(), 12, 8), 0x5fffff3000e0f0ffu); // SASAddress
    EXPECT_EQ(get(x.data(), 24, 2), 17u);                 // DevHandle
    EXPECT_EQ(get(x.data(), 26, 2), 1u);                  // ParentDevHandle: the controller
    EXPECT_EQ(get(x.data(), 32, 1), 17u);                 // NumPhys
    ASSERT_EQ(page(0, 0x11, 1, 0x10000000 + (5u << 16) + 17, 44, x), 0);
    EXPECT_EQ(get(x.data(), 12, 1), 17u);        // NumPhys
    EXPECT_EQ(get(x.data(), 13, 1), 5u);         // Phy
    EXPECT_EQ(get(x.data(), 18, 2), 20u);        // AttachedDevHandle
    EXPECT_EQ(get(x.data(), 24, 4), 0x401u);     // AttachedDeviceInfo
    EXPECT_EQ(get(x.data(), 28, 2), 17u);        // ExpanderDevHandle
    EXPECT_EQ(get(x.data(), 31, 1), 0xBBu);      // NegotiatedLinkRate: 12 Gbit/s physical and logical
    ASSERT_EQ(page(0, 0x11, 1, 0x10000000 + (1u << 16) + 17, 44, x), 0);
    EXPECT_EQ(get(x.data(), 18, 2), 1u);         // the controller on PHY 1
    ASSERT_EQ(page(0, 0x11, 1, 0x10000000 + (12u << 16) + 17, 44, x), 0);
    EXPECT_EQ(get(x.data(), 18, 2), 0u);         // an empty slot
    EXPECT_EQ(get(x.data(), 31, 1), 0u);         // has no link

    std::vector<uint8_t> n;
    ASSERT_EQ(page(0, 0x1D, 2, 0x20000000 + 25, 36, n), 0);
    EXPECT_EQ(get(n.data(), 8, 2), 25u);         // DevHandle
    EXPECT_EQ(get(n.data(), 24, 2), 0x1E5Cu);    // VendorID
    EXPECT_EQ(get(n.data(), 26, 2), 0x0100u);    // DeviceID
    EXPECT_EQ(get(n.data(), 32, 1), 1u);         // RevisionID
    ASSERT_EQ(page(0, 0x1D, 0, 0x20000000 + 25, 56, n), 0);
    EXPECT_EQ(get(n.data(), 8, 2), 6u);          // Slot
    EXPECT_EQ(get(n.data(), 10, 2), 2u);         // EnclosureHandle
    EXPECT_EQ(get(n.data(), 12, 8), 0x0025385a71b00001u);
}

TEST_F(BundledDevices, ScsiCommandsAreAnsweredFromTheDriveModels)
{
    const std::vector<uint8_t> inquiry = {0x12, 0, 0, 0, 96, 0};
    Command hdd = scsi(0, 19, inquiry, 96);
    EXPECT_EQ(hdd.iocStatus(), 0u);
    EXPECT_EQ(hdd.r(12, 1), 0u);  // SCSIStatus
    EXPECT_EQ(hdd.r(20, 4), 96u); // TransferCount
    EXPECT_EQ(hdd.dataIn[0], 0x00);
    EXPECT_EQ(textAt(hdd.dataIn, 8, 8), "QVNSIM  ");
    EXPECT_EQ(textAt(hdd.dataIn, 16, 13), "SIMSAS HDD 4T");
    EXPECT_EQ(scsi(0, 18, inquiry, 96).dataIn[0], 0x0D); // the SEP
    EXPECT_EQ(scsi(1, 9, inquiry, 96).dataIn[0], 0x0D);
    EXPECT_EQ(textAt(scsi(0, 25, inquiry, 96).dataIn, 16, 12), "SIMNVME 1.6T");

    // Supported pages: the SATA drive adds the ATA information page.
    Command pages = scsi(0, 23, {0x12, 1, 0x00, 0, 96, 0}, 96);
    EXPECT_EQ(pages.iocStatus(), 0x0045u); // fewer bytes than asked: an underrun
    EXPECT_EQ(pages.r(20, 4), 9u);
    EXPECT_EQ(std::vector<uint8_t>(pages.dataIn.begin() + 4, pages.dataIn.begin() + 9),
              (std::vector<uint8_t>{0x00, 0x80, 0x83, 0x89, 0xB1}));
    Command ata = scsi(0, 23, {0x12, 1, 0x89, 0x02, 0x00, 0}, 512);
    EXPECT_EQ(ata.dataIn[1], 0x89);
    EXPECT_EQ(bigEndian(ata.dataIn, 2, 2), 0x238u);
    EXPECT_EQ(ata.dataIn[56], 0xEC);
    EXPECT_EQ(scsi(0, 19, {0x12, 1, 0x89, 0x02, 0x00, 0}, 512).r(12, 1), 2u); // not on a SAS drive
    Command serial = scsi(0, 19, {0x12, 1, 0x80, 0, 96, 0}, 96);
    EXPECT_EQ(textAt(serial.dataIn, 4, 8), "QVH00001");
    Command id = scsi(0, 19, {0x12, 1, 0x83, 0, 96, 0}, 96);
    EXPECT_EQ(id.dataIn[1], 0x83);
    EXPECT_EQ(bigEndian(id.dataIn, 8, 8), 0x5000c5a0aa000001u);
    EXPECT_EQ(id.r(20, 4), 16u);
    Command chars = scsi(0, 19, {0x12, 1, 0xB1, 0, 64, 0}, 64);
    EXPECT_EQ(bigEndian(chars.dataIn, 4, 2), 7200u);
    EXPECT_EQ(bigEndian(scsi(0, 23, {0x12, 1, 0xB1, 0, 64, 0}, 64).dataIn, 4, 2), 1u);

    Command cap16 = scsi(0, 19, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32);
    EXPECT_EQ(cap16.iocStatus(), 0u);
    EXPECT_EQ(bigEndian(cap16.dataIn, 0, 8), 7814037167u);
    EXPECT_EQ(bigEndian(cap16.dataIn, 8, 4), 512u);
    Command cap10 = scsi(0, 19, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8);
    EXPECT_EQ(bigEndian(cap10.dataIn, 0, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bigEndian(scsi(0, 23, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).dataIn, 0, 4), 1875385007u);

    Command mode = scsi(0, 19, {0x1A, 0x08, 0x19, 0x01, 0xFF, 0}, 512);
    EXPECT_EQ(mode.iocStatus(), 0x0045u);
    EXPECT_EQ(mode.dataIn[4], 0x59); // page 0x19 in subpage format
    EXPECT_EQ(mode.dataIn[5], 0x01);
    EXPECT_EQ(mode.dataIn[4 + 7], 2u); // two PHYs
    EXPECT_EQ(bigEndian(mode.dataIn, 4 + 8 + 8, 8), 0x5000c5a0aa000001u);
    Command sataMode = scsi(0, 23, {0x1A, 0x08, 0x19, 0x01, 0xFF, 0}, 512);
    EXPECT_EQ(sataMode.r(12, 1), 2u);
    EXPECT_EQ(sataMode.r(13, 1), 1u); // autosense valid
    EXPECT_EQ(sataMode.sense[2] & 0x0F, 5);

    Command luns = scsi(0, 19, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0}, 16);
    EXPECT_EQ(bigEndian(luns.dataIn, 0, 4), 8u);
    EXPECT_EQ(luns.r(20, 4), 16u);

    // The RAID pass-through function reaches the same drive.
    Command pass = scsi(1, 10, inquiry, 96, 0, 0x16);
    EXPECT_EQ(pass.iocStatus(), 0u);
    EXPECT_EQ(textAt(pass.dataIn, 16, 13), "SIMSAS HDD 2T");
    // No device or an expander: not there.
    EXPECT_EQ(scsi(0, 0x99, inquiry, 96).iocStatus(), 0x0043u);
    EXPECT_EQ(scsi(0, 17, inquiry, 96).iocStatus(), 0x0043u);

    const std::vector<std::string> lines = traceLines();
    const std::string want =
        "mpi ioc=0 function=0x00 name=SCSI_IO frame=96 timeout=180 in=96 out=0 reply=256 sense=32 handle=0x0013 "
        "lun=0 cdb=120000006000 length=96 dir=read iocstatus=0x0000 scsistatus=0x00 scsistate=0x00 transfer=96";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], want);
}


TEST_F(BundledDevices, MicrocodeSegmentsFollowEachOtherAndTheDeviceKeepsWhatItTakes)
{
    // A write of a download CDB: DataLength length, carried bytes of 'A'.
    auto write = [this](uint16_t handle, const std::vector<uint8_t>& cdb, uint32_t length, size_t carried,
                        uint8_t lun = 0) {
        std::vector<uint8_t> frame = scsiFrame(handle, cdb, length, false, lun);
        put(frame.data(), 60, 0x01000000, 4);
        Command c(0, frame);
        c.dataOut.assign(carried, 'A');
        c.sense.assign(32, 0);
        EXPECT_EQ(mptIoctl(sim, kCommand, c.packet()), 0);
        return c;
    };
    auto wb = [](uint8_t mode, uint32_t offset, uint32_t length) {
        return std::vector<uint8_t>{0x3B, mode, 0, uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset),
                                    uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0};
    };
    // Each refusal: CHECK CONDITION, ILLEGAL REQUEST with its code, a trace line.
    const struct {
        const char* why;
        std::vector<std::vector<uint8_t>> before; // taken first, 512 bytes each
        uint16_t handle;
        std::vector<uint8_t> cdb;
        uint32_t length;
        size_t carried;
        uint8_t lun;
        uint8_t asc;
    } refused[] = {
        {"gap", {wb(7, 0, 512)}, 19, wb(7, 1024, 512), 512, 512, 0, 0x24},
        {"gap", {}, 19, wb(7, 512, 512), 512, 512, 0, 0x24},             // nothing started
        {"gap", {wb(0x0E, 0, 512)}, 19, wb(7, 512, 512), 512, 512, 0, 0x24}, // another mode
        {"overlap", {wb(7, 0, 512), wb(7, 512, 512)}, 19, wb(7, 256, 512), 512, 512, 0, 0x24},
        {"data-length", {}, 19, wb(7, 0, 512), 1024, 1024, 0, 0x1A},
        {"data-length", {}, 19, wb(5, 0, 1000), 1000, 512, 0, 0x1A},      // fewer bytes than said
        {"offset", {}, 19, wb(5, 512, 512), 512, 512, 0, 0x24},
        {"not-sata", {}, 19, {0xA1, 0x0A, 0xC6, 0x03, 1, 0, 0, 0, 0xA0, 0x92, 0, 0}, 512, 512, 0, 0x20},
        {"nothing-deferred", {}, 19, wb(0x0F, 0, 0), 0, 0, 0, 0x2C},
        {"", {}, 19, wb(7, 0, 512), 512, 512, 1, 0x25},                   // no LUN 1
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        for (const std::vector<uint8_t>& cdb : c.before) {
            EXPECT_EQ(write(19, cdb, 512, 512).r(12, 1), 0u);
        }
        std::remove(dir.file("trace").c_str());
        sim.traceTo(dir.file("trace"));
        const Command r = write(c.handle, c.cdb, c.length, c.carried, c.lun);
        EXPECT_EQ(r.r(12, 1), 2u);
        EXPECT_EQ(r.sense[2] & 0x0F, 5);
        EXPECT_EQ(r.sense[12], c.asc);
        if (*c.why != '\0') {
            EXPECT_EQ(traceLines().at(0), std::string("drivefw refused target=19 reason=") + c.why);
        }
    }
    // After a refusal the device starts again at offset 0. The SATA drive
    // takes the ATA form (whole blocks, at block offsets), the SAS drive a
    // deferred image; at the end of the run the first is activated, the
    // second waits, and the state keeps both.
    EXPECT_EQ(write(23, {0xA1, 0x0A, 0xC6, 0x03, 1, 0, 0, 0, 0xA0, 0x92, 0, 0}, 512, 512).r(12, 1), 0u);
    EXPECT_EQ(write(23, {0xA1, 0x0A, 0xC6, 0x03, 1, 0, 1, 0, 0xA0, 0x92, 0, 0}, 512, 512).r(12, 1), 0u);
    EXPECT_EQ(write(19, wb(0x0E, 0, 512), 512, 512).r(12, 1), 0u);
    std::remove(dir.file("trace").c_str());
    sim.traceTo(dir.file("trace"));
    sim.save();
    const std::vector<std::string> lines = traceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "drivefw deferred target=19 bytes=512 hash=" + lines[0].substr(lines[0].find("hash=") + 5));
    EXPECT_EQ(lines[1].rfind("drivefw activate target=23 mode=07 bytes=1024 hash=", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" revision=AAAA"), std::string::npos) << lines[1];

    Simulator next;
    std::string err;
    ASSERT_TRUE(next.load(err)) << err;
    sim.traceTo("");
    next.traceTo(dir.file("trace"));
    Command inquiry(0, scsiFrame(23, {0x12, 0, 0, 0, 96, 0}, 96));
    inquiry.dataIn.assign(96, 0);
    ASSERT_EQ(mptIoctl(next, kCommand, inquiry.packet()), 0);
    EXPECT_EQ(textAt(inquiry.dataIn, 32, 4), "AAAA");
    // The deferred image of the SAS drive is activated by mode 0Fh.
    std::vector<uint8_t> frame = scsiFrame(19, wb(0x0F, 0, 0), 0, false);
    Command activate(0, frame);
    activate.sense.assign(32, 0);
    ASSERT_EQ(mptIoctl(next, kCommand, activate.packet()), 0);
    EXPECT_EQ(activate.r(12, 1), 0u);
    Command sas(0, scsiFrame(19, {0x12, 0, 0, 0, 96, 0}, 96));
    sas.dataIn.assign(96, 0);
    ASSERT_EQ(mptIoctl(next, kCommand, sas.packet()), 0);
    EXPECT_EQ(textAt(sas.dataIn, 32, 4), "AAAA");
    next.traceTo("");
}


// An IT HBA with the special cases: a redundant enclosure (two SEPs, one
// logical id), a dual-ported drive, a zoned enclosure whose SEP shows twice
// under one address, a multi-LUN target, a target refusing INQUIRY, a zoned
// disk, a blocked device, a faulty drive, a drive that leaves, and an
// enclosure still collecting its OEM value.
Json specialMachine()
{
    Json m = hbaMachine();
    Json& it = m["hbas"][0];
    it["enclosures"] = Json::parse(R"([
      {"handle": 1, "logicalId": "0x500000e0aa000000", "managementType": 4, "sep": "0x500000e0aa00003e", "numSlots": 8},
      {"handle": 2, "logicalId": "0x500000e0aa000000", "managementType": 4, "sep": "0x500000e0aa00003f", "numSlots": 8},
      {"handle": 3, "logicalId": "0x500000e0bb000000", "managementType": 4, "numSlots": 4, "fields": {"SEPDevHandle": 40}},
      {"handle": 4, "logicalId": "0x500000e0bb000000", "managementType": 4, "numSlots": 4, "fields": {"SEPDevHandle": 41}},
      {"handle": 5, "logicalId": "0x500000e0cc000000", "managementType": 1, "flags": "0x00C0", "level": 7,
       "oemRd": 9, "collectingSeconds": 3, "numSlots": 2}
    ])");
    it["sasDevices"] = Json::parse(R"([
      {"handle": 30, "sasAddress": "0x500000e0aa00003e", "deviceInfo": "0x4401", "enclosure": 1, "slot": 0,
       "fields": {"ConnectorName": "B1"}},
      {"handle": 31, "sasAddress": "0x500000e0aa00003f", "deviceInfo": "0x4401", "enclosure": 2, "slot": 0,
       "fields": {"ConnectorName": "A1"}},
      {"handle": 32, "sasAddress": "0x5000c500d0000001", "enclosure": 1, "slot": 1,
       "drive": {"serial": "DUAL1", "rawBlocks": 1000000}},
      {"handle": 33, "sasAddress": "0x5000c500d0000002", "enclosure": 2, "slot": 1, "sameDeviceAs": "0x5000c500d0000001"},
      {"handle": 40, "sasAddress": "0x500000e0bb00003e", "deviceInfo": "0x4401", "enclosure": 3, "slot": 0},
      {"handle": 41, "sasAddress": "0x500000e0bb00003e", "deviceInfo": "0x4401", "enclosure": 4, "slot": 0,
       "sameDeviceAs": "0x500000e0bb00003e"},
      {"handle": 50, "sasAddress": "0x5000c500e0000001", "enclosure": 1, "slot": 2, "drive": {"luns": 3}},
      {"handle": 51, "sasAddress": "0x5000c500e0000002", "enclosure": 1, "slot": 3, "drive": {"refusesInquiry": true}},
      {"handle": 52, "sasAddress": "0x5000c500e0000003", "enclosure": 1, "slot": 4,
       "drive": {"deviceType": 20, "rawBlocks": 500000}},
      {"handle": 53, "sasAddress": "0x5000c500e0000004", "enclosure": 1, "slot": 5, "fields": {"AccessStatus": 7}},
      {"handle": 54, "sasAddress": "0x5000c500e0000005", "enclosure": 1, "slot": 6, "drive": {"faults": [
        {"cdb": 0, "times": 3, "senseKey": 2, "asc": 4, "ascq": 1},
        {"cdb": 18, "page": 128, "senseKey": 5, "asc": 36, "senseFormat": "descriptor"},
        {"cdb": 18, "page": 177, "senseKey": 6, "asc": 41, "autosense": false},
        {"cdb": 160, "scsiStatus": 8},
        {"cdb": 37, "iocStatus": "0x43"},
        {"cdb": 158, "iocStatus": "0x45", "transferCount": 12},
        {"cdb": 26, "iocStatus": "0x4B"},
        {"cdb": 18, "page": 131, "iocStatus": "0x4C"}]}},
      {"handle": 55, "sasAddress": "0x5000c500e0000006", "enclosure": 5, "slot": 0,
       "drive": {"faults": [{"cdb": 18, "skip": 1, "gone": true}]}}
    ])");
    return m;
}

class SpecialDevices : public BundledDevices {
protected:
    void SetUp() override
    {
        dir.write("machine.json", specialMachine().dump());
        ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        std::string err;
        ASSERT_TRUE(sim.load(err)) << err;
        sim.traceTo(dir.file("trace"));
    }
};

const std::vector<uint8_t> kInquiry = {0x12, 0, 0, 0, 96, 0};

TEST_F(SpecialDevices, PathsViewsLunsAndRefusalsAnswerAsTheirDeviceWould)
{
    // Both paths of the dual-ported drive are one drive: its serial, its
    // identification page, both ports in the SAS PHY page.
    for (uint16_t handle : {32, 33}) {
        EXPECT_EQ(textAt(scsi(0, handle, {0x12, 1, 0x80, 0, 96, 0}, 96).dataIn, 4, 5), "DUAL1");
        EXPECT_EQ(bigEndian(scsi(0, handle, {0x12, 1, 0x83, 0, 96, 0}, 96).dataIn, 8, 8), 0x5000c500d0000001u);
        Command mode = scsi(0, handle, {0x1A, 0x08, 0x19, 0x01, 0xFF, 0}, 255);
        EXPECT_EQ(bigEndian(mode.dataIn, 12 + 8, 8), 0x5000c500d0000001u);
        EXPECT_EQ(bigEndian(mode.dataIn, 12 + 48 + 8, 8), 0x5000c500d0000002u);
    }
    std::vector<uint8_t> p;
    ASSERT_EQ(page(0, 0x12, 0, 0x20000000 + 33, 56, p), 0);
    EXPECT_EQ(get(p.data(), 8, 2), 1u);  // the same slot
    EXPECT_EQ(get(p.data(), 10, 2), 2u); // seen through the other enclosure handle
    EXPECT_EQ(get(p.data(), 12, 8), 0x5000c500d0000002u);
    // The zoned SEP: two handles, one address, each enclosure page naming its view.
    ASSERT_EQ(page(0, 0x12, 0, 0x20000000 + 41, 56, p), 0);
    EXPECT_EQ(get(p.data(), 12, 8), 0x500000e0bb00003eu);
    EXPECT_EQ(scsi(0, 41, kInquiry, 96).dataIn[0], 0x0D);
    std::vector<uint8_t> e;
    ASSERT_EQ(page(0, 0x15, 0, 0x10000004, 40, e), 0);
    EXPECT_EQ(get(e.data(), 12, 8), 0x500000e0bb000000u);
    EXPECT_EQ(get(e.data(), 30, 2), 41u);
    // The redundant enclosure: one logical id, two SEPs with their connector names.
    ASSERT_EQ(page(0, 0x15, 0, 0x10000002, 40, e), 0);
    EXPECT_EQ(get(e.data(), 12, 8), 0x500000e0aa000000u);
    EXPECT_EQ(get(e.data(), 30, 2), 31u);
    ASSERT_EQ(page(0, 0x12, 0, 0x20000000 + 31, 56, p), 0);
    EXPECT_EQ(textAt(p, 48, 2), "A1");

    // Three logical units: REPORT LUNS sized by its first answer, unknown LUNs refused.
    Command first = scsi(0, 50, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0}, 16);
    EXPECT_EQ(bigEndian(first.dataIn, 0, 4), 24u);
    Command all = scsi(0, 50, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32);
    EXPECT_EQ(all.r(20, 4), 32u);
    EXPECT_EQ(all.dataIn[8 + 1], 0);
    EXPECT_EQ(all.dataIn[16 + 1], 1);
    EXPECT_EQ(all.dataIn[24 + 1], 2);
    EXPECT_EQ(scsi(0, 50, kInquiry, 96, 2).dataIn[0], 0x00);
    EXPECT_EQ(scsi(0, 50, kInquiry, 96, 5).dataIn[0], 0x7F);
    Command noLun = scsi(0, 50, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 5);
    EXPECT_EQ(noLun.r(12, 1), 2u);
    EXPECT_EQ(noLun.sense[12], 0x25);

    Command refused = scsi(0, 51, kInquiry, 96);
    EXPECT_EQ(refused.iocStatus(), 0u);
    EXPECT_EQ(refused.r(12, 1), 2u);
    EXPECT_EQ(refused.r(13, 1), 1u);
    EXPECT_EQ(refused.r(20, 4), 0u);
    EXPECT_EQ(refused.sense[2], 0x05);
    Command zoned = scsi(0, 52, kInquiry, 96);
    EXPECT_EQ(zoned.dataIn[0], 0x14);
    EXPECT_EQ(bigEndian(scsi(0, 52, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).dataIn, 0, 4), 499999u);
    EXPECT_EQ(scsi(0, 53, kInquiry, 96).iocStatus(), 0x0043u); // blocked
    ASSERT_EQ(page(0, 0x12, 0, 0x20000000 + 53, 56, p), 0);
    EXPECT_EQ(get(p.data(), 23, 1), 7u); // AccessStatus
}

TEST_F(SpecialDevices, FaultsAnswerPerOperationCodeAndPage)
{
    // NOT READY, becoming ready, three times; then GOOD.
    for (int i = 0; i < 4; ++i) {
        Command tur = scsi(0, 54, {0x00, 0, 0, 0, 0, 0}, 0);
        if (i < 3) {
            EXPECT_EQ(tur.r(12, 1), 2u) << i;
            EXPECT_EQ(tur.r(13, 1), 1u);
            EXPECT_EQ(tur.r(24, 4), 18u); // SenseCount
            EXPECT_EQ(tur.sense[0], 0x70);
            EXPECT_EQ(tur.sense[2], 0x02);
            EXPECT_EQ(tur.sense[12], 0x04);
            EXPECT_EQ(tur.sense[13], 0x01);
        } else {
            EXPECT_EQ(tur.r(12, 1), 0u);
        }
    }
    Command descriptor = scsi(0, 54, {0x12, 1, 0x80, 0, 96, 0}, 96);
    EXPECT_EQ(descriptor.r(12, 1), 2u);
    EXPECT_EQ(descriptor.sense[0], 0x72);
    EXPECT_EQ(descriptor.sense[1], 0x05);
    EXPECT_EQ(descriptor.sense[2], 0x24);
    Command bare = scsi(0, 54, {0x12, 1, 0xB1, 0, 64, 0}, 64);
    EXPECT_EQ(bare.r(12, 1), 2u);
    EXPECT_EQ(bare.r(13, 1), 0u); // no autosense
    EXPECT_EQ(bare.sense[0], 0);
    EXPECT_EQ(scsi(0, 54, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0}, 16).r(12, 1), 8u); // BUSY
    EXPECT_EQ(scsi(0, 54, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).iocStatus(), 0x0043u);
    Command shortRead = scsi(0, 54, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32);
    EXPECT_EQ(shortRead.iocStatus(), 0x0045u);
    EXPECT_EQ(shortRead.r(20, 4), 12u);
    EXPECT_EQ(shortRead.dataIn[12], 0u); // nothing beyond the transfer
    EXPECT_EQ(scsi(0, 54, {0x1A, 0x08, 0x19, 0x01, 0xFF, 0}, 255).iocStatus(), 0x004Bu);
    Command ext = scsi(0, 54, {0x12, 1, 0x83, 0, 96, 0}, 96);
    EXPECT_EQ(ext.iocStatus(), 0x004Cu);
    EXPECT_EQ(ext.r(20, 4), 0u); // nothing moved
    EXPECT_EQ(ext.dataIn[1], 0);
    // Other commands and pages are not touched by them.
    EXPECT_EQ(scsi(0, 54, kInquiry, 96).iocStatus(), 0u);
    const std::vector<std::string> lines = traceLines();
    EXPECT_NE(lines[0].find(" handle=0x0036 lun=0 cdb=000000000000 length=0 dir=none iocstatus=0x0000 "
                            "scsistatus=0x02 scsistate=0x01 transfer=0 fault"),
              std::string::npos)
        << lines[0];
}

TEST_F(SpecialDevices, DriveThatLeavesIsGoneFromPagesAndStaysGone)
{
    EXPECT_EQ(scsi(0, 55, kInquiry, 96).iocStatus(), 0u);
    Command gone = scsi(0, 55, kInquiry, 96);
    EXPECT_EQ(gone.iocStatus(), 0x0043u);
    EXPECT_EQ(scsi(0, 55, kInquiry, 96).iocStatus(), 0x0043u);
    std::vector<uint8_t> p;
    EXPECT_EQ(page(0, 0x12, 0, 0x20000000 + 55, 56, p), 0x0022);
    EXPECT_EQ(page(0, 0x12, 0, 54, 56, p), 0x0022); // the walk ends before it
    sim.save();
    Simulator next;
    std::string err;
    ASSERT_TRUE(next.load(err)) << err;
    Command c(0, configFrame(kReadCurrent, 0x0F, 0, 0x20000000 + 55, 0x12, 14));
    c.dataIn.assign(56, 0);
    ASSERT_EQ(mptIoctl(next, kCommand, c.packet()), 0);
    EXPECT_EQ(c.iocStatus(), 0x0022u);
    // Handles given or assigned come back the same.
    Command d(0, configFrame(kReadCurrent, 0x0F, 0, 0x20000000 + 54, 0x12, 14));
    d.dataIn.assign(56, 0);
    ASSERT_EQ(mptIoctl(next, kCommand, d.packet()), 0);
    EXPECT_EQ(get(d.dataIn.data(), 12, 8), 0x5000c500e0000005u);
}

TEST_F(SpecialDevices, OemValueIsCollectedForItsSimulatedSeconds)
{
    std::vector<uint8_t> e;
    ASSERT_EQ(page(0, 0x15, 0, 0x10000005, 40, e), 0);
    EXPECT_EQ(get(e.data(), 20, 2), 0x00C1u);
    sim.sleepFor(2000000000);
    ASSERT_EQ(page(0, 0x15, 0, 0x10000005, 40, e), 0);
    EXPECT_EQ(get(e.data(), 20, 2), 0x00C1u);
    sim.sleepFor(1000000000);
    ASSERT_EQ(page(0, 0x15, 0, 0x10000005, 40, e), 0);
    EXPECT_EQ(get(e.data(), 20, 2), 0x0081u);
    EXPECT_EQ(get(e.data(), 29, 1), 7u);
    EXPECT_EQ(get(e.data(), 32, 1), 9u);
}

TEST(HbaDeviceDescription, MistakesAreRefusedAtLoad)
{
    struct Case {
        const char* what;
        const char* member;
        const char* value;
    } cases[] = {
        {"SEP naming no device", "enclosures", R"([{"sep": "0x1234"}])"},
        {"two enclosures, one handle", "enclosures", R"([{"handle": 2}, {"handle": 2}])"},
        {"unknown enclosure member", "enclosures", R"([{"slots": 2}])"},
        {"expander PHY beyond its PHYs", "sasDevices",
         R"([{"sasAddress": "0x10", "deviceInfo": 2, "expander": {"phys": 2, "attached": [{"phy": 2, "sasAddress": "0x10"}]}}])"},
        {"path of no device", "sasDevices", R"([{"sasAddress": "0x10", "sameDeviceAs": "0x11"}])"},
        {"unknown drive fault member", "sasDevices", R"([{"sasAddress": "0x10", "drive": {"faults": [{"cdb": 0, "x": 1}]}}])"},
        {"no logical unit", "sasDevices", R"([{"sasAddress": "0x10", "drive": {"luns": 0}}])"},
        {"same address without sameDeviceAs", "sasDevices", R"([{"sasAddress": "0x10"}, {"sasAddress": "0x10"}])"},
    };
    for (const Case& c : cases) {
        Json m = hbaMachine();
        m["hbas"][0][c.member] = Json::parse(c.value);
        EXPECT_THROW(useMachine(m), std::invalid_argument) << c.what;
    }
}

} // namespace
} // namespace quovarn::sim::testing
