// The simulated machine as the tool's discovery code sees it through the
// OS layer: /proc, the sysfs SCSI host tree, the driver nodes, the OS disks
// and the clock; and real files passing through untouched.

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <scsi/sg.h>
#include <sys/sysmacros.h>

#include "runtime/os/Platform.h"
#include "simulator/SimPlatform.h"
#include "simulator/Simulator.h"
#include "tests/simulator/SimMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

os::Platform& P() { return os::platform(); }

Json twoControllers()
{
    Json m = smallMachine();
    Json second = m["controllers"][0];
    second["hostNo"] = 6;
    second["pci"] = "0000:81:00.0";
    second["lds"] = Json::array();
    second["arrays"] = Json::array();
    second["drives"] = Json::array({{{"deviceId", 9}, {"state", "JBOD"}, {"rawBlocks", 1000}, {"serial", "J9"}}});
    m["controllers"].push_back(second);
    return m;
}

TEST(SimPlatform, ProcDevicesListsTheLoadedDriversOnly)
{
    Json m = smallMachine();
    m["drivers"] = {{"corvane_sas_ioctl", 250}, {"corvane_swr_ioctl", 0}};
    useMachine(m);
    std::string devices = readAll("/proc/devices");
    EXPECT_NE(devices.find("\n250 corvane_sas_ioctl\n"), std::string::npos) << devices;
    EXPECT_EQ(devices.find("corvane_swr_ioctl"), std::string::npos);
    EXPECT_EQ(readAll("/proc/mpt"), "<No such file or directory>");
    EXPECT_NE(P().access("/dev/mpt3ctl", F_OK), 0);
}

TEST(SimPlatform, NodeIsCreatedWithMknodAndAnsweredOnlyWithTheDriversMajor)
{
    useMachine(smallMachine());
    EXPECT_NE(P().access("/dev/corvane_sas_ioctl_node", R_OK), 0);
    ASSERT_EQ(P().mknod("/dev/corvane_sas_ioctl_node", S_IFCHR | 0400, makedev(250, 0)), 0);
    struct stat st;
    ASSERT_EQ(P().stat("/dev/corvane_sas_ioctl_node", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_EQ(major(st.st_rdev), 250u);
    EXPECT_EQ(P().mknod("/dev/corvane_sas_ioctl_node", S_IFCHR | 0400, makedev(250, 0)), -1);
    EXPECT_EQ(errno, EEXIST);
    int fd = P().open("/dev/corvane_sas_ioctl_node", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P().close(fd), 0);
    // A stale node with another major reaches no driver until it is replaced.
    ASSERT_EQ(P().unlink("/dev/corvane_sas_ioctl_node"), 0);
    ASSERT_EQ(P().mknod("/dev/corvane_sas_ioctl_node", S_IFCHR | 0400, makedev(249, 0)), 0);
    EXPECT_EQ(P().open("/dev/corvane_sas_ioctl_node", O_RDONLY), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_TRUE(Simulator::instance().changed());
}

// A model restored from a copy answers as the copy, whatever the run before
// it changed through the file tree (a node made) or beside it (a host's
// name), and a node made after a restore is there at once.
TEST(SimPlatform, ARestoredModelAnswersAsTheCopyWhateverTheRunBeforeChanged)
{
    useMachine(smallMachine());
    Simulator& sim = Simulator::instance();
    const auto copy = sim.copyModel();
    const char* node = "/dev/corvane_sas_ioctl_node";
    const char* procName = "/sys/class/scsi_host/host0/proc_name";
    for (int run = 0; run < 3; ++run) {
        sim.restoreModel(*copy);
        struct stat st;
        EXPECT_NE(P().stat(node, &st), 0) << "run " << run;
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(readAll(procName), "corvane_sas\n") << "run " << run;
        ASSERT_EQ(P().mknod(node, S_IFCHR | 0400, makedev(250, 0)), 0) << "run " << run;
        ASSERT_EQ(P().stat(node, &st), 0);
        EXPECT_EQ(major(st.st_rdev), 250u);
        EXPECT_EQ(st.st_mode & 0777, 0400u);
        if (run == 1) {
            // A change of the model the tree shows, made after the node.
            sim.machine().controllers.at(0).procName = "renamed";
            sim.markChanged();
            EXPECT_EQ(readAll(procName), "renamed\n");
            ASSERT_EQ(P().stat(node, &st), 0);
        }
        if (run == 2) {
            ASSERT_EQ(P().unlink(node), 0);
            EXPECT_NE(P().stat(node, &st), 0);
        }
    }
    sim.restoreModel(*copy);
    struct stat st;
    EXPECT_NE(P().stat(node, &st), 0);
    EXPECT_EQ(readAll(procName), "corvane_sas\n");
    // Two copies restored in turn: each answers as itself.
    sim.machine().controllers.at(0).procName = "second";
    sim.markChanged();
    const auto second = sim.copyModel();
    for (int turn = 0; turn < 2; ++turn) {
        sim.restoreModel(*copy);
        EXPECT_EQ(readAll(procName), "corvane_sas\n") << "turn " << turn;
        sim.restoreModel(*second);
        EXPECT_EQ(readAll(procName), "second\n") << "turn " << turn;
    }
}

TEST(SimPlatform, ScsiHostTreeGivesProcNameAndPciAddress)
{
    useMachine(twoControllers());
    std::vector<std::string> hosts = names("/sys/class/scsi_host");
    ASSERT_EQ(hosts, (std::vector<std::string>{".", "..", "host0", "host6"}));
    struct stat st;
    ASSERT_EQ(P().lstat("/sys/class/scsi_host/host6", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(P().lstat("/sys/class/scsi_host/host6/proc_name", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readAll("/sys/class/scsi_host/host6/proc_name"), "corvane_sas\n");
    ASSERT_EQ(P().lstat("/sys/class/scsi_host/host6/device", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    char real[PATH_MAX];
    ASSERT_NE(P().realpath("/sys/class/scsi_host/host6/device", real), nullptr);
    std::string r = real;
    EXPECT_EQ(r.substr(r.rfind('/')), "/host6");
    std::string parent = r.substr(0, r.rfind('/'));
    EXPECT_EQ(parent.substr(parent.rfind('/') + 1), "0000:81:00.0");
    char link[256];
    ssize_t n = P().readlink("/sys/class/scsi_host/host6/device", link, sizeof link);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(link, static_cast<size_t>(n)), "../../../host6");
    EXPECT_EQ(readAll("/sys/bus/pci/drivers/corvane_sas/support_device_change"), "0\n");
}

TEST(SimPlatform, ScanAttributeTakesTheWildcardOnly)
{
    useMachine(smallMachine());
    int fd = P().open("/sys/class/scsi_host/host0/scan", O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P().write(fd, "- - -", 5), 5);
    EXPECT_EQ(P().write(fd, "0 1 2", 5), -1);
    EXPECT_EQ(errno, EINVAL);
    P().close(fd);
    EXPECT_EQ(P().open("/sys/class/scsi_host/host0/proc_name", O_WRONLY), -1);
    EXPECT_EQ(errno, EACCES);
}

TEST(SimPlatform, SysfsPathNamesTheSameTree)
{
    const quovarn::test::ScopedEnvironment keptSysfsPath("SYSFS_PATH");
    useMachine(smallMachine());
    ::setenv("SYSFS_PATH", "/mnt/sys//", 1);
    EXPECT_EQ(readAll("/mnt/sys/class/scsi_host/host0/proc_name"), "corvane_sas\n");
    ::unsetenv("SYSFS_PATH");
    EXPECT_NE(P().access("/mnt/sys/class/scsi_host", F_OK), 0);
}

TEST(SimPlatform, OsDisksAnswerIdlunAndTheVirtualDrivesPage83)
{
    useMachine(twoControllers());
    // sda: virtual drive 0 of host 0; sdb: the JBOD drive of host 6.
    int fd = P().open("/dev/sda", O_RDONLY);
    ASSERT_GE(fd, 0);
    int version = 0;
    ASSERT_EQ(P().ioctl(fd, SG_GET_VERSION_NUM, &version), 0);
    EXPECT_GE(version, 30000);
    int idlun[2] = {0, 0};
    ASSERT_EQ(P().ioctl(fd, 0x5382, idlun), 0);
    EXPECT_EQ(idlun[0], 0 | (0 << 8) | (2 << 16) | (0 << 24));
    uint8_t cdb[6] = {0x12, 1, 0x83, 0, 96, 0};
    uint8_t data[96] = {}, sense[32] = {};
    sg_io_hdr_t h{};
    h.interface_id = 'S';
    h.dxfer_direction = SG_DXFER_FROM_DEV;
    h.cmd_len = 6;
    h.mx_sb_len = 32;
    h.dxfer_len = 96;
    h.dxferp = data;
    h.cmdp = cdb;
    h.sbp = sense;
    h.timeout = 20000;
    ASSERT_EQ(P().ioctl(fd, SG_IO, &h), 0);
    EXPECT_EQ(h.status, 0);
    const Controller& c = Simulator::instance().machine().controllers[0];
    std::vector<uint8_t> page = ldVpd83(c, c.lds[0]);
    ASSERT_EQ(data[1], 0x83);
    EXPECT_EQ(std::vector<uint8_t>(data, data + page.size()), page);
    h.interface_id = 'Q';
    EXPECT_EQ(P().ioctl(fd, SG_IO, &h), -1);
    EXPECT_EQ(errno, ENOSYS);
    P().close(fd);

    fd = P().open("/dev/sdb", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(P().ioctl(fd, 0x5382, idlun), 0);
    EXPECT_EQ(idlun[0], 9 | (0 << 8) | (0 << 16) | (6 << 24));
    P().close(fd);
    EXPECT_EQ(P().open("/dev/sdc", O_RDONLY), -1);
    // The SCSI bus directory links each disk to its block name.
    std::vector<std::string> devs = names("/sys/bus/scsi/devices");
    EXPECT_EQ(devs, (std::vector<std::string>{".", "..", "0:2:0:0", "6:0:9:0"}));
    char buf[256];
    ssize_t n = P().readlink("/sys/bus/scsi/devices/0:2:0:0/block", buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)).substr(static_cast<size_t>(n) - 9), "block/sda");
}

TEST(SimPlatform, SoftwareRaidControllerIsReachedThroughItsOwnNode)
{
    Json m = smallMachine();
    m["drivers"] = {{"corvane_sas_ioctl", 250}, {"corvane_swr_ioctl", 251}};
    Json swr = {{"hostNo", 3}, {"driver", "corvane_swr"}, {"pci", "0000:00:17.0"}};
    m["controllers"].push_back(swr);
    useMachine(m);
    EXPECT_NE(readAll("/proc/devices").find("\n251 corvane_swr_ioctl\n"), std::string::npos);
    EXPECT_EQ(readAll("/sys/class/scsi_host/host3/proc_name"), "corvsr\n");
    ASSERT_EQ(P().mknod("/dev/corvane_swr_ioctl_node", S_IFCHR | 0400, makedev(251, 0)), 0);
    ASSERT_EQ(P().mknod("/dev/corvane_sas_ioctl_node", S_IFCHR | 0400, makedev(250, 0)), 0);
    int swrFd = P().open("/dev/corvane_swr_ioctl_node", O_RDONLY);
    int sasFd = P().open("/dev/corvane_sas_ioctl_node", O_RDONLY);
    ASSERT_GE(swrFd, 0);
    ASSERT_GE(sasFd, 0);
    std::vector<uint8_t> buf(24, 0xEE);
    Packet p = Packet::dcmd(3, 0x010E8481, 0x14, buf.data(), 24);
    EXPECT_EQ(P().ioctl(swrFd, 0xC1945201, p.bytes), 0);
    EXPECT_EQ(p.status(), 0);
    // The hardware-RAID node does not serve a software-RAID host, nor the
    // other way round.
    Packet q = Packet::dcmd(3, 0x010E8481, 0x14, buf.data(), 24);
    EXPECT_EQ(P().ioctl(sasFd, 0xC1944D01, q.bytes), -1);
    EXPECT_EQ(errno, ENODEV);
    Packet r = Packet::dcmd(0, 0x010E8481, 0x14, buf.data(), 24);
    EXPECT_EQ(P().ioctl(swrFd, 0xC1945201, r.bytes), -1);
    EXPECT_EQ(errno, ENODEV);
    P().close(swrFd);
    P().close(sasFd);
}

TEST(SimPlatform, OldKernelHasTheDriversProcTreeAndTakesAddSingleDevice)
{
    Json m = smallMachine();
    m["host"]["release"] = "2.4.21-sim";
    m["controllers"][0]["pci"] = "0001:82:03.0";
    m["controllers"][0]["hostNo"] = 4;
    useMachine(m);
    EXPECT_EQ(names("/proc/scsi/corvane_sas/hba_map"), (std::vector<std::string>{".", "..", "4"}));
    unsigned long v = std::stoul(readAll("/proc/scsi/corvane_sas/hba_map/4/bus_devfn"));
    EXPECT_EQ(v, (1ul << 24) | (0x82ul << 16) | (3ul << 8));
    FILE* f = P().fopen("/proc/scsi/scsi", "r+");
    ASSERT_NE(f, nullptr);
    EXPECT_GT(std::fprintf(f, "scsi add-single-device %d %d %d %d\n", 4, 2, 0, 0), 0);
    EXPECT_EQ(std::fclose(f), 0);
    int fd = P().open("/proc/scsi/scsi", O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P().write(fd, "nonsense\n", 9), -1);
    EXPECT_EQ(errno, EINVAL);
    P().close(fd);
    useMachine(smallMachine());
    EXPECT_NE(P().access("/proc/scsi/corvane_sas", F_OK), 0);
}

TEST(SimPlatform, SleepAdvancesTheClockWithoutWaiting)
{
    useMachine(smallMachine());
    time_t before = P().time(nullptr);
    EXPECT_EQ(before, 1767225600);
    struct timespec m0, m1;
    P().clockGettime(CLOCK_MONOTONIC, &m0);
    for (int i = 0; i < 100; ++i)
        P().sleep(30);
    struct timespec half {0, 500000000};
    P().nanosleep(&half, nullptr);
    P().clockGettime(CLOCK_MONOTONIC, &m1);
    EXPECT_EQ(P().time(nullptr), before + 3000);
    EXPECT_GE(m1.tv_sec - m0.tv_sec, 3000);
    struct utsname u;
    ASSERT_EQ(P().uname(&u), 0);
    EXPECT_STREQ(u.release, "5.14.0-sim");
}

// The machine time is read for every log line without the lock once a
// locked read published it: every read gives the exact simulated time
// through sleeps, and a new model, a model restored from a copy or a
// machine of another clock is never answered with the time before it.
TEST(SimPlatform, MachineTimeStaysExactThroughSleepsAndModelChanges)
{
    Simulator& sim = Simulator::instance();
    useMachine(smallMachine());
    const auto copy = sim.copyModel();
    Json later = smallMachine();
    later["clock"]["now"] = 1800000000;
    struct Step {
        const char* what;
        std::function<void()> act;
        time_t sec;
        long nsec;
    };
    const std::vector<Step> steps = {
        {"the model's start", [] {}, 1767225600, 0},
        {"a sleep of 1.5 s", [&] { sim.sleepFor(1500000000); }, 1767225601, 500000000},
        {"a sleep of 0.7 s", [&] { sim.sleepFor(700000000); }, 1767225602, 200000000},
        {"the model restored", [&] { sim.restoreModel(*copy); }, 1767225600, 0},
        {"a sleep of 3 ms", [&] { sim.sleepFor(3000000); }, 1767225600, 3000000},
        {"a machine of another clock", [&] { useMachine(later); }, 1800000000, 0},
        {"a sleep of 2 s", [&] { sim.sleepFor(2000000000); }, 1800000002, 0},
        {"the first machine again", [&] { useMachine(smallMachine()); }, 1767225600, 0},
    };
    for (const Step& step : steps) {
        step.act();
        for (clockid_t clock : {CLOCK_REALTIME, CLOCK_REALTIME_COARSE}) {
            // Twice: the first read may publish, the second reads the published time.
            for (int read = 0; read < 2; ++read) {
                struct timespec ts {};
                ASSERT_EQ(P().clockGettime(clock, &ts), 0);
                EXPECT_EQ(ts.tv_sec, step.sec) << step.what;
                EXPECT_EQ(ts.tv_nsec, step.nsec) << step.what;
            }
        }
        EXPECT_EQ(P().time(nullptr), step.sec) << step.what;
    }
}

TEST(SimPlatform, RealFilesPassThrough)
{
    useMachine(smallMachine());
    quovarn::test::TempDir dir;
    std::string f = dir.file("log.txt");
    FILE* out = P().fopen(f.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("hello\n", out);
    std::fclose(out);
    EXPECT_EQ(dir.read("log.txt"), "hello\n");
    struct stat st;
    EXPECT_EQ(P().stat(f.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(P().open("/dev/null", O_RDONLY) >= 0, true);
    EXPECT_EQ(P().open("/sys/nothing/here", O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(SimPlatform, VarLogIsADirectoryOfTheMachineKeptOnTheHost)
{
    useMachine(smallMachine());
    quovarn::test::TempDir dir;
    Simulator::instance().varLogTo(dir.file("varlog"));
    struct stat st;
    ASSERT_EQ(P().stat("/var/log", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    FILE* out = P().fopen("/var/log/lib.txt", "w");
    ASSERT_NE(out, nullptr);
    std::fputs("line\n", out);
    std::fclose(out);
    EXPECT_EQ(dir.read("varlog/lib.txt"), "line\n");
    EXPECT_EQ(P().rename("/var/log/lib.txt", "/var//log/./lib.txt.1"), 0);
    EXPECT_EQ(dir.read("varlog/lib.txt.1"), "line\n");
    int fd = P().open("/var/log/../log/new.txt", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    ASSERT_GE(fd, 0);
    P().close(fd);
    ASSERT_EQ(::stat(dir.file("varlog/new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<os::DirEntry> entries;
    ASSERT_EQ(P().readDirectory("/var/log", entries), 0);
    EXPECT_EQ(entries.size(), 4u); // ".", "..", lib.txt.1, new.txt
    EXPECT_EQ(P().unlink("/var/log/new.txt"), 0);
    EXPECT_FALSE(dir.exists("varlog/new.txt"));
    // Without a directory the machine has no /var/log.
    Simulator::instance().varLogTo("");
    EXPECT_EQ(P().stat("/var/log", &st), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(P().fopen("/var/log/lib.txt.1", "r"), nullptr);
}

// The library's log names (a plain name under /var/log) follow the
// machine's folder when it changes and the directory the runs are
// confined to, like every other path.
TEST(SimPlatform, VarLogNamesFollowTheFolderAndTheConfinement)
{
    useMachine(smallMachine());
    quovarn::test::TempDir dir;
    const auto put = [](const char* path) {
        const int fd = P().open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
        if (fd < 0)
            return errno;
        P().write(fd, "x\n", 2);
        P().close(fd);
        return 0;
    };
    Simulator::instance().varLogTo(dir.file("one/varlog"));
    ::mkdir(dir.file("one").c_str(), 0700);
    ::mkdir(dir.file("one/varlog").c_str(), 0700);
    EXPECT_EQ(put("/var/log/lib.txt"), 0);
    EXPECT_EQ(dir.read("one/varlog/lib.txt"), "x\n");
    Simulator::instance().varLogTo(dir.file("two//./varlog/"));
    ::mkdir(dir.file("two").c_str(), 0700);
    ::mkdir(dir.file("two/varlog").c_str(), 0700);
    EXPECT_EQ(put("/var/log/lib.txt"), 0);
    EXPECT_EQ(dir.read("two/varlog/lib.txt"), "x\n");
    EXPECT_EQ(dir.read("one/varlog/lib.txt"), "x\n");

    // Confined to the first folder's parent: the second folder is outside.
    Simulator::instance().confineHostFiles(dir.file("one"));
    EXPECT_EQ(put("/var/log/lib.txt"), EACCES);
    struct stat st;
    EXPECT_EQ(P().lstat("/var/log/lib.txt", &st), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(P().rename("/var/log/lib.txt", "/var/log/lib.txt.1"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(dir.exists("two/varlog/lib.txt"));
    // The folders above the confining directory and above the machine's
    // /var/log are passed by a walk to a file inside: their status (and a
    // link among them) is read, nothing else of them, nor anything beside.
    for (const std::string& above : {std::string("/"), std::string("/var"), dir.path(), dir.path() + "/./"}) {
        SCOPED_TRACE(above);
        EXPECT_EQ(P().lstat(above.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
    char target[64];
    EXPECT_EQ(P().readlink("/var", target, sizeof target), -1);
    EXPECT_EQ(errno, EINVAL); // looked at: a folder, no link
    EXPECT_EQ(P().open(dir.path().c_str(), O_RDONLY | O_DIRECTORY), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(P().lstat(dir.file("two").c_str(), &st), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(P().lstat("/etc", &st), -1);
    EXPECT_EQ(errno, EACCES);
    Simulator::instance().varLogTo(dir.file("one/varlog"));
    EXPECT_EQ(put("/var/log/lib.txt"), 0);
    EXPECT_EQ(dir.read("one/varlog/lib.txt"), "x\nx\n");
    // The confining directory itself, named through a folder beside it.
    Simulator::instance().varLogTo(dir.file("one/varlog/../../two"));
    EXPECT_EQ(put("/var/log/..x"), EACCES);
    Simulator::instance().confineHostFiles(dir.file("two/varlog"));
    EXPECT_EQ(put("/var/log/varlog"), EISDIR);
    Simulator::instance().confineHostFiles("");
    Simulator::instance().varLogTo("");
}

// A wait of the main thread that no background thread can end passes its
// time on the simulated clock (a run never hangs on it); one that a running
// background thread ends by its notify leaves the clock where it was.
TEST(SimPlatform, TheMainThreadsTimedWaitEndsWhenNobodyElseCan)
{
    useMachine(smallMachine());
    std::mutex m;
    std::condition_variable cv;
    bool flag = false;
    struct timespec t0, t1, t2;
    P().clockGettime(CLOCK_MONOTONIC, &t0);
    {
        std::unique_lock<std::mutex> lock(m);
        EXPECT_FALSE(P().timedWait(lock, cv, 2500, [&] { return flag; }));
    }
    P().clockGettime(CLOCK_MONOTONIC, &t1);
    const int64_t passed = (t1.tv_sec - t0.tv_sec) * 1000000000LL + (t1.tv_nsec - t0.tv_nsec);
    // The monotonic clock runs on in real time too: a margin for that.
    EXPECT_GE(passed, 2500000000LL);
    EXPECT_LT(passed, 3500000000LL);

    P().threadAnnounced(1);
    std::thread worker([&] {
        P().threadStarted("monitor");
        {
            std::lock_guard<std::mutex> g(m);
            flag = true;
        }
        cv.notify_all();
        P().threadEnded();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(P().timedWait(lock, cv, 60000, [&] { return flag; }));
    }
    worker.join();
    P().clockGettime(CLOCK_MONOTONIC, &t2);
    EXPECT_LT((t2.tv_sec - t1.tv_sec) * 1000000000LL + (t2.tv_nsec - t1.tv_nsec), 1000000000LL);
}

// A cancel reaches a named thread at its cancellation point (testCancel)
// once its cancellation is enabled, also when sent before the thread began;
// a cancel sent to a thread that has ended goes with its join, so no later
// thread whose handle is the same meets it.
TEST(SimPlatform, CancelsActAtCancellationPointsAndDieWithTheirThread)
{
    useMachine(smallMachine());
    // Sent before the thread names itself: met at its first point.
    std::atomic<bool> go{false};
    std::atomic<int> reached{0};
    P().threadAnnounced(1);
    std::thread early([&] {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        while (!go.load())
            std::this_thread::yield();
        P().threadStarted("enclosure");
        struct End {
            ~End() { P().threadEnded(); }
        } end;
        P().testCancel(); // cancellation disabled: stays pending
        reached = 1;
        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
        P().testCancel();
        reached = 2;
    });
    EXPECT_EQ(P().cancelThread(early.native_handle()), 0);
    go = true;
    early.join();
    EXPECT_EQ(reached.load(), 1);

    // Ended before the cancel, then joined: nothing is kept for the next
    // thread (whose handle is often the same).
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        P().threadAnnounced(1);
        std::thread ended([] {
            P().threadStarted("delivery");
            P().threadEnded();
        });
        ASSERT_TRUE(sim::waitUntilToolIdle());
        const pthread_t handle = ended.native_handle();
        EXPECT_EQ(P().cancelThread(handle), 0);
        ended.join();
        P().threadJoined(handle);
        std::atomic<bool> through{false};
        P().threadAnnounced(1);
        std::thread next([&through] {
            P().threadStarted("enclosure");
            struct End {
                ~End() { P().threadEnded(); }
            } end;
            P().testCancel(); // enabled: a cancel left for this handle would end it here
            through = true;
        });
        next.join();
        EXPECT_TRUE(through.load());
    }
}

} // namespace
} // namespace quovarn::sim::testing
