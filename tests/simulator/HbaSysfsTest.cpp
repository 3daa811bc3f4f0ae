// What the HBA side adds to the simulated tree: the SCSI hosts of the
// mpt3sas driver (their attributes, links and trigger files), the PCI
// functions of the machine under /sys/bus/pci/devices with their
// configuration spaces, a machine without the driver or without the SCSI
// host class, and poll on the control node (woken by driver events,
// cancelled while it waits).

#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// Returns the text of a link as stored, without following it. readlink does not terminate the
// buffer, so the string is built from the returned length. A failure gives an empty string, which
// no expected target equals, and a target over 256 bytes would be cut.
std::string linkText(const std::string& path)
{
    char buf[256];
    ssize_t n = P().readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// Reads a field of a configuration space by offset and width. The callers assert the size of the
// file first, so that a short file ends the test before any offset is used.
uint64_t at(const std::string& bytes, size_t off, size_t width)
{
    return get(reinterpret_cast<const uint8_t*>(bytes.data()), off, width);
}

TEST(HbaSysfs, EachHbaHasAScsiHostOfTheDriver)
{
    useMachine(hbaMachine());
    EXPECT_EQ(names("/sys/class/scsi_host"), (std::vector<std::string>{".", "..", "host0", "host2", "host3"}));
    EXPECT_EQ(readAll("/sys/class/scsi_host/host2/proc_name"), "mpt3sas\n");
    // unique_id counts the HBAs of the driver and not the host numbers: host2 is 0 and host3 is 1.
    // The host of the other driver has its own count, so 0 appears there again.
    EXPECT_EQ(readAll("/sys/class/scsi_host/host2/unique_id"), "0\n");
    EXPECT_EQ(readAll("/sys/class/scsi_host/host3/unique_id"), "1\n");
    EXPECT_EQ(readAll("/sys/class/scsi_host/host2/host_sas_address"), "0x5fffff1000e0f000\n");
    EXPECT_EQ(readAll("/sys/class/scsi_host/host3/host_sas_address"), "0x5fffff1000f10000\n");
    // The text is relative to the real directory, 0000:41:00.0/host2/scsi_host/host2. Three steps
    // up lead to 0000:41:00.0, and host2 below it is the device.
    EXPECT_EQ(linkText("/sys/class/scsi_host/host2/device"), "../../../host2");
    char real[PATH_MAX];
    ASSERT_NE(P().realpath("/sys/class/scsi_host/host3/device", real), nullptr);
    EXPECT_EQ(std::string(real), "/sys/devices/pci0000:00/0000:00:03.0/0000:42:00.0/host3");
    for (const char* name : {"diag_trigger_master", "diag_trigger_event", "diag_trigger_scsi", "diag_trigger_mpi"}) {
        struct stat st;
        EXPECT_EQ(P().stat((std::string("/sys/class/scsi_host/host2/") + name).c_str(), &st), 0) << name;
    }
    // A trigger file nobody has written still has its full record length, all zero bytes. The
    // count is given because a plain literal would end at the first zero.
    EXPECT_EQ(readAll("/sys/class/scsi_host/host2/diag_trigger_mpi"), std::string(164, '\0'));
    // The Corvane host answers as before.
    EXPECT_EQ(readAll("/sys/class/scsi_host/host0/proc_name"), "corvane_sas\n");
    EXPECT_EQ(readAll("/sys/class/scsi_host/host0/unique_id"), "0\n");
    ASSERT_NE(P().realpath("/sys/class/scsi_host/host0/device", real), nullptr);
    EXPECT_EQ(std::string(real), "/sys/devices/pci0000:00/0000:00:04.0/0000:03:00.0/host0");
    EXPECT_EQ(readAll("/sys/devices/pci0000:00/0000:00:04.0/0000:03:00.0/vendor"), "0xc0a5\n");
}

TEST(HbaSysfs, EveryPciFunctionIsLinkedWithItsConfigurationSpace)
{
    // SYSFS_PATH is changed at the end of this test, and the guard keeps that from reaching later
    // tests.
    const quovarn::test::ScopedEnvironment keptSysfsPath("SYSFS_PATH");
    useMachine(hbaMachine());
    // Bridges and the functions behind them are listed side by side; only the link targets show
    // which is below which.
    EXPECT_EQ(names("/sys/bus/pci/devices"),
              (std::vector<std::string>{".", "..", "0000:00:02.0", "0000:00:03.0", "0000:00:04.0", "0000:03:00.0",
                                        "0000:41:00.0", "0000:42:00.0"}));
    EXPECT_EQ(linkText("/sys/bus/pci/devices/0000:41:00.0"), "../../../devices/pci0000:00/0000:00:02.0/0000:41:00.0");
    EXPECT_EQ(linkText("/sys/bus/pci/devices/0000:03:00.0"), "../../../devices/pci0000:00/0000:00:04.0/0000:03:00.0");

    const std::string hba = readAll("/sys/bus/pci/devices/0000:41:00.0/config");
    ASSERT_EQ(hba.size(), 256u);
    EXPECT_EQ(at(hba, 0x00, 2), 0x1F5Cu);
    EXPECT_EQ(at(hba, 0x02, 2), 0x00E6u);
    EXPECT_EQ(at(hba, 0x08, 1), 2u);         // revision
    // The class code is three bytes from offset 9: interface 00, subclass 07, class 01, read
    // together as 0x010700.
    EXPECT_EQ(at(hba, 0x09, 3), 0x010700u);  // SAS controller
    EXPECT_EQ(at(hba, 0x0E, 1), 0u);         // endpoint
    EXPECT_EQ(at(hba, 0x2C, 2), 0x1F5Cu);
    EXPECT_EQ(at(hba, 0x2E, 2), 0x4100u);
    EXPECT_EQ(at(hba, 0x3C, 1), 11u);        // interrupt line
    // This status bit says that the pointer at 0x34 is valid, so it is checked before the list is
    // walked.
    EXPECT_NE(at(hba, 0x06, 2) & 0x10, 0u);  // capability list
    // The capability list ends in PCI Express.
    std::vector<uint64_t> ids;
    size_t cap = at(hba, 0x34, 1), express = 0;
    // Each capability holds its id in the first byte and the offset of the next in the second,
    // with 0 ending the list. The 192 bytes after the 64-byte header have room for 48 aligned
    // entries, so the guard stops a list that loops without cutting a valid one.
    for (int guard = 0; cap != 0 && guard < 48; ++guard) {
        ids.push_back(at(hba, cap, 1));
        if (at(hba, cap, 1) == 0x10)
            express = cap;
        cap = at(hba, cap + 1, 1);
    }
    EXPECT_EQ(ids, (std::vector<uint64_t>{0x01, 0x11, 0x10}));
    // Zero means the capability was not found, and the reads below would then take header bytes
    // for its registers.
    ASSERT_NE(express, 0u);
    EXPECT_EQ(at(hba, express + 2, 2) & 0xF0, 0u);         // an endpoint
    // The low four bits are the speed and the next six the width: 0x84 is speed 4 and width 8. In
    // the link status below, 0x43 is speed 3 and width 4.
    EXPECT_EQ(at(hba, express + 0x0C, 4) & 0x3FF, 0x84u);  // up to 16 GT/s, x8
    EXPECT_EQ(at(hba, express + 0x12, 2) & 0x3FF, 0x43u);  // running 8 GT/s, x4

    const std::string port = readAll("/sys/bus/pci/devices/0000:00:02.0/config");
    ASSERT_EQ(port.size(), 256u);
    EXPECT_EQ(at(port, 0x0E, 1), 1u); // a bridge
    EXPECT_EQ(at(port, 0x09, 3), 0x060400u);
    // The bus number behind this port matches the HBA's address, 0000:41:00.0.
    EXPECT_EQ(at(port, 0x19, 1), 0x41u); // secondary bus
    // The port's PCI Express capability is read at a fixed offset, 0x68, so moving it in the
    // simulated space breaks this line. Type 4 sits in bits 4 to 7, hence 0x40.
    EXPECT_EQ(at(port, 0x68 + 2, 2) & 0xF0, 0x40u); // root port

    const std::string corvane = readAll("/sys/bus/pci/devices/0000:03:00.0/config");
    ASSERT_EQ(corvane.size(), 256u);
    EXPECT_EQ(at(corvane, 0x00, 2), 0xC0A5u);
    EXPECT_EQ(at(corvane, 0x02, 2), 0x10E2u);
    EXPECT_EQ(at(corvane, 0x09, 3), 0x010400u);

    // Through SYSFS_PATH the same tree.
    ::setenv("SYSFS_PATH", "/srv/sys///", 1);
    // The trailing slashes of the variable do not matter, and the target is unchanged because it
    // is relative.
    EXPECT_EQ(linkText("/srv/sys/bus/pci/devices/0000:41:00.0"),
              "../../../devices/pci0000:00/0000:00:02.0/0000:41:00.0");
}

TEST(HbaSysfs, ConfigurationSpaceCanBeCutOrGiven)
{
    Json m = hbaMachine();
    m["hbas"][0]["pciConfigSize"] = 255;
    // The text is pairs of hex digits. Four bytes given make a file of four bytes, not one filled
    // up to 256.
    m["hbas"][1]["pciConfig"] = "34120000";
    useMachine(m);
    EXPECT_EQ(readAll("/sys/bus/pci/devices/0000:41:00.0/config").size(), 255u);
    EXPECT_EQ(readAll("/sys/bus/pci/devices/0000:42:00.0/config"), std::string("\x34\x12\0\0", 4));
}

TEST(HbaSysfs, TriggerWritesPersist)
{
    quovarn::test::TempDir dir;
    Json m = hbaMachine();
    m["hbas"][1]["triggers"] = {{"event", ""}};
    useMachine(m);
    Simulator::instance().traceTo(dir.file("trace"));
    EXPECT_EQ(readAll("/sys/class/scsi_host/host3/diag_trigger_event"), "");
    std::string record(84, '\0');
    // Values in the first, a middle and the last byte of the 84 show a record that was shifted or
    // cut.
    record[0] = 2;
    record[4] = '\x10';
    record[83] = '\x7f';
    FILE* f = P().fopen("/sys/class/scsi_host/host2/diag_trigger_event", "wb+");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(record.data(), 1, record.size(), f), record.size());
    // The stream may hold the bytes back until it is closed, so the close must succeed before the
    // file is read again.
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(readAll("/sys/class/scsi_host/host2/diag_trigger_event"), record);
    // Index 1 of triggers is the event record, the one just written through sysfs.
    const Hba& h = Simulator::instance().hbaSide().hbas[0];
    EXPECT_EQ(std::string(h.triggers[1].begin(), h.triggers[1].end()), record);
    EXPECT_TRUE(Simulator::instance().changed());
    // A longer write keeps the record's bytes, a shorter one is padded.
    f = P().fopen("/sys/class/scsi_host/host2/diag_trigger_master", "wb+");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite("\x01\x02\x03\x04\x05\x06\x07\x08", 1, 8, f), 8u);
    ASSERT_EQ(std::fclose(f), 0);
    // Eight bytes went in and the first four stay, the length of this record.
    EXPECT_EQ(readAll("/sys/class/scsi_host/host2/diag_trigger_master"), "\x01\x02\x03\x04");
    int fd = P().open("/sys/class/scsi_host/host3/diag_trigger_event", O_WRONLY);
    ASSERT_GE(fd, 0);
    // One byte is written to a record of 84, so the next read gives that byte and 83 zeros.
    EXPECT_EQ(P().write(fd, "\x05", 1), 1);
    P().close(fd);
    EXPECT_EQ(readAll("/sys/class/scsi_host/host3/diag_trigger_event"), std::string("\x05") + std::string(83, '\0'));
    // The trace shows the bytes written, unprintable ones escaped.
    const std::string trace = dir.read("trace");
    // The trace names the real device path, not the class path that was opened, and shows all
    // eight bytes although only four were kept.
    EXPECT_NE(trace.find("sysfs write path=/sys/devices/pci0000:00/0000:00:02.0/0000:41:00.0/host2/scsi_host/host2/"
                         "diag_trigger_master text=\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\n"),
              std::string::npos)
        << trace;
    Simulator::instance().traceTo("");
}

TEST(HbaSysfs, MachineWithoutTheDriverOrTheHostClass)
{
    Json m = hbaMachine();
    // Without this member the driver's hosts, its proc directory and its control node are gone,
    // while the PCI functions stay, as they belong to the machine.
    m.erase("mpt3sas");
    useMachine(m);
    EXPECT_EQ(names("/sys/class/scsi_host"), (std::vector<std::string>{".", "..", "host0"}));
    EXPECT_NE(P().access("/proc/mpt", F_OK), 0);
    EXPECT_NE(P().access("/dev/mpt3ctl", F_OK), 0);
    EXPECT_EQ(linkText("/sys/bus/pci/devices/0000:41:00.0"), "../../../devices/pci0000:00/0000:00:02.0/0000:41:00.0");

    m = hbaMachine();
    // Only the class directory goes away. The host's attributes remain under its device, and the
    // driver's node remains too.
    m["scsiHostClass"] = false;
    useMachine(m);
    struct stat st;
    EXPECT_EQ(P().stat("/sys/class/scsi_host", &st), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(readAll("/sys/devices/pci0000:00/0000:00:02.0/0000:41:00.0/host2/scsi_host/host2/unique_id"), "0\n");
    EXPECT_EQ(P().access("/dev/mpt3ctl", F_OK), 0);
}

TEST(HbaSysfs, StateKeepsWhatTheRunsChanged)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    quovarn::test::TempDir dir;
    dir.write("machine.json", hbaMachine().dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        s.hbaSide().hbas[1].resets = 3;
        s.hbaSide().hbas[0].triggers[0] = {9, 0, 0, 0};
        // The fields were set directly and not through a sysfs write, which marks the change
        // itself, so it is marked by hand before the save.
        s.markChanged();
        s.save();
    }
    Simulator s;
    std::string err;
    ASSERT_TRUE(s.load(err)) << err;
    EXPECT_TRUE(s.hbaSide().driverLoaded);
    ASSERT_EQ(s.hbaSide().hbas.size(), 2u);
    EXPECT_EQ(s.hbaSide().hbas[1].resets, 3u);
    EXPECT_EQ(s.hbaSide().hbas[0].triggers[0], (std::vector<uint8_t>{9, 0, 0, 0}));
    // The first run did not touch this value. The default of 0 differs from 2, so a lost member
    // would show.
    EXPECT_EQ(s.hbaSide().hbas[1].iocFacts.value("MaxVolumes", 0), 2);
    EXPECT_EQ(s.machine().controllers.size(), 1u);
}

// Each test gets a fresh machine and an open control node. The pending flag is not part of the
// fixture, so TearDown clears it; otherwise the next test could find its node readable from the
// start.
class NodePoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        useMachine(hbaMachine());
        fd = openNode();
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        setMptEventsPending(false);
        P().close(fd);
    }
    // GoogleTest runs TearDown even when SetUp fails, so fd has a defined value before the node is
    // opened.
    int fd = -1;
};

TEST_F(NodePoll, ReadableOnlyWhileDriverEventsArePending)
{
    struct pollfd p = {fd, POLLIN, 0};
    EXPECT_EQ(P().poll(&p, 1, 0), 0);
    EXPECT_EQ(p.revents, 0);
    setMptEventsPending(true);
    EXPECT_EQ(P().poll(&p, 1, 0), 1);
    EXPECT_EQ(p.revents, POLLIN);
    setMptEventsPending(false);
    EXPECT_EQ(P().poll(&p, 1, 0), 0);
    // With a simulated file beside it, poll answers at once.
    int file = P().open("/proc/version", O_RDONLY);
    ASSERT_GE(file, 0);
    struct pollfd two[2] = {{fd, POLLIN, 0}, {file, POLLIN, 0}};
    // There is no time-out, so a poll that waited for the idle node would hang here. The result 1
    // counts the file alone.
    EXPECT_EQ(P().poll(two, 2, -1), 1);
    EXPECT_EQ(two[0].revents, 0);
    EXPECT_EQ(two[1].revents, POLLIN);
    P().close(file);
}

TEST_F(NodePoll, AWaitingPollIsWokenByAnEvent)
{
    // The waiter's time-out only bounds the test when no wake comes.
    short revents = 0;
    int ready = -1;
    // The thread writes ready and revents by reference, so they are read only after the join.
    std::thread waiter([&] {
        struct pollfd p = {fd, POLLIN, 0};
        ready = P().poll(&p, 1, 20000);
        revents = p.revents;
    });
    // The event may come before or after the waiter has entered poll. Both orders pass, because an
    // event that is already pending makes poll return at once.
    setMptEventsPending(true);
    waiter.join();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(revents, POLLIN);
}

// The argument points at the fixture's fd, which stays valid because the test joins the thread
// before it ends.
void* pollForever(void* arg)
{
    struct pollfd p = {*static_cast<int*>(arg), POLLIN, 0};
    P().poll(&p, 1, -1);
    return nullptr; // reached only if the poll returned
}

TEST_F(NodePoll, AWaitingPollIsCancelled)
{
    pthread_t monitor;
    ASSERT_EQ(pthread_create(&monitor, nullptr, pollForever, &fd), 0);
    // The cancel may arrive before the thread has reached poll. Cancellation is deferred by
    // default, so the request stays pending until a cancellation point.
    ASSERT_EQ(pthread_cancel(monitor), 0);
    void* status = nullptr;
    ASSERT_EQ(pthread_join(monitor, &status), 0);
    // A poll that returned would end the thread with a null status, so this value proves that the
    // thread was cancelled.
    EXPECT_EQ(status, PTHREAD_CANCELED);
    // The platform's lock was not left held by the cancelled thread.
    ControlRecord info(0, 80, 92);
    EXPECT_EQ(P().ioctl(fd, kIocInfo, info.bytes.data()), 0);
}

} // namespace
} // namespace quovarn::sim::testing
