// Initialisation (0/0), discovery, exit (0/9), the finaliser, the
// controller reset (1/26) and the system requests, through the flavour's
// entry on the bundled machine's HBAs.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "hadrix/core/HxArrayInfo.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/events/HxAen.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::uint32_t kListed = kIsIT ? 0x05000000u : 0x04000000u;
constexpr std::uint32_t kIoc = kIsIT ? 0 : 1; // the flavour's HBA

class InitTest : public HadrixOsTest {
protected:
    // The HBAs with a manufacturing page 0, which the controller
    // information of the version lines needs.
    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        for (Json& hba : m["hbas"])
            hba["configPages"] = Json::parse(R"([{"type": 9, "number": 0, "length": 76}])");
        return m;
    }
    void useMachineWith(const std::function<void(Json&)>& change)
    {
        Json m = machine();
        change(m);
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        clearTrace();
        clearLog();
    }
    std::uint32_t init(HX_CTRL_LIST* list)
    {
        std::memset(list, 0xEE, sizeof *list);
        return send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(list), sizeof *list);
    }
    bool has(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The MPI functions and CONFIG actions traced, as "ioc=N function=0x03"
    // or "ioc=N function=0x04 action=HEADER type=0x01 number=0" (extended
    // pages with their "ext=0x10").
    std::vector<std::string> mpiRequests() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            const auto field = [&l](const std::string& key) {
                const auto at = l.find(key + "=");
                return at == std::string::npos ? std::string() : l.substr(at, l.find(' ', at) - at);
            };
            std::string r = field("ioc") + " " + field("function");
            if (field("function") == "function=0x04")
                r += " " + field("action") + " " + field("type") + " " + field("number");
            if (field("type") == "type=0x0F")
                r += " " + field("ext");
            out.push_back(r);
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

// The port addresses of discovery: SAS IO unit page 0, then for each
// enabled initiator PHY its SAS PHY page 0 and the attached device's page
// 0 (nothing is attached: the header request fails); each page's length
// is asked once.
void addPortAddressPages(Lines& lines, const std::string& ioc, int phys)
{
    const std::string config = ioc + " function=0x04 action=";
    lines.push_back(config + "HEADER type=0x0F number=0 ext=0x10");
    lines.push_back(config + "READ_CURRENT type=0x0F number=0 ext=0x10");
    for (int i = 0; i < phys; ++i) {
        if (i == 0)
            lines.push_back(config + "HEADER type=0x0F number=0 ext=0x13");
        lines.push_back(config + "READ_CURRENT type=0x0F number=0 ext=0x13");
        lines.push_back(config + "HEADER type=0x0F number=0 ext=0x12");
    }
}

TEST_F(InitTest, DiscoveryListsTheFlavoursHbaOnceAndASecondInitSendsNothing)
{
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], kListed);
    EXPECT_EQ(list.ctrlId[1], 0u);
    const CHXCtrl* ctrl = GetCtrl(kListed);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->personality, kIsIT ? HX_PERSONALITY_IT : HX_PERSONALITY_IR);
    EXPECT_EQ(IsCtrlIT(kListed), kIsIT ? 1 : 0);
    const std::string ioc = "ioc=" + std::to_string(kIoc);
    if (kIsIT) {
        Lines expected{"ioc=0 function=0x05", "ioc=0 function=0x03",
                       "ioc=0 function=0x12", // the firmware header: a component image, no 64-bit test
                       // the device cache: no SAS device page 0, no PCIe device page 0
                       "ioc=0 function=0x04 action=HEADER type=0x0F number=0 ext=0x12",
                       "ioc=0 function=0x04 action=HEADER type=0x0F number=0 ext=0x1D"};
        addPortAddressPages(expected, "ioc=0", 16);
        expected.push_back("ioc=0 function=0x12"); // the package version
        for (const char* l : {"ioc=0 function=0x04 action=HEADER type=0x01 number=0",
                              "ioc=0 function=0x04 action=READ_CURRENT type=0x01 number=0",
                              // the version lines' controller information, its pages after it
                              "ioc=0 function=0x04 action=READ_CURRENT type=0x01 number=0"})
            expected.push_back(l);
        const Lines requests = mpiRequests();
        ASSERT_GE(requests.size(), expected.size());
        EXPECT_EQ(Lines(requests.begin(), requests.begin() + static_cast<long>(expected.size())), expected);
        EXPECT_EQ(std::count_if(requests.begin() + static_cast<long>(expected.size()), requests.end(),
                                [](const std::string& r) { return r.rfind("ioc=0 function=0x04 ", 0) != 0; }),
                  8); // the information record's uploads: firmware version, flash size, the BIOS region's
                      // length and its four windows (one at each of its three images, the FCode image again
                      // for its version text); the board microcontroller's reservation (refused: this board
                      // has none)
        EXPECT_EQ(ctrl->pciDeviceId, 0x00E6u); // from IOC page 0
        EXPECT_EQ(ctrl->pciRevisionId, 2u);
        EXPECT_TRUE(has("DiscoverCtrl: I am an IT CONTROLLER"));
    } else {
        Lines expected{"ioc=1 function=0x03", "ioc=1 function=0x04 action=HEADER type=0x01 number=6",
                       "ioc=1 function=0x04 action=READ_CURRENT type=0x01 number=6",
                       // the device cache: no SAS device page 0
                       "ioc=1 function=0x04 action=HEADER type=0x0F number=0 ext=0x12"};
        addPortAddressPages(expected, "ioc=1", 8);
        expected.push_back("ioc=1 function=0x12"); // the package version
        for (const char* l : {// the version lines' controller information, its pages after it
                              "ioc=1 function=0x04 action=HEADER type=0x01 number=0",
                              "ioc=1 function=0x04 action=READ_CURRENT type=0x01 number=0"})
            expected.push_back(l);
        const Lines requests = mpiRequests();
        ASSERT_GE(requests.size(), expected.size());
        EXPECT_EQ(Lines(requests.begin(), requests.begin() + static_cast<long>(expected.size())), expected);
        EXPECT_EQ(std::count_if(requests.begin() + static_cast<long>(expected.size()), requests.end(),
                                [](const std::string& r) { return r.rfind("ioc=1 function=0x04 ", 0) != 0; }),
                  3); // the information record's uploads: firmware version, flash size, BIOS region length (none)
#if defined(QUOVARN_HX_IR3)
        EXPECT_EQ(ctrl->maxVolumes, 2);
        EXPECT_EQ(ctrl->capabilitiesFlags, 0x0Eu);
#endif
    }
    // The walk (the other flavour's HBA asked twice, as its adapter type
    // takes it out of the list), the adapter, then the version lines'
    // driver record.
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO").size(), kIsIT ? 131u : 259u);
    EXPECT_TRUE(MonitorRunning());
    EXPECT_EQ(EventQueueStartWords().word64, 0x0000000100000000ull);
    EXPECT_EQ(EventQueueStartWords().word32, 0x10000u);

    clearTrace();
    HX_CTRL_LIST again;
    ASSERT_EQ(init(&again), HX_SUCCESS);
    EXPECT_EQ(std::memcmp(&again, &list, sizeof list), 0);
    EXPECT_TRUE(trace().empty());
}

TEST_F(InitTest, ExitCleansOnceAndTheFinaliserFindsNothingLeft)
{
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    clearLog();
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB), HX_SUCCESS);
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB), HX_SUCCESS);
    const auto lines = messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CleanupAenHandler: Entry"), 1);
    EXPECT_FALSE(MonitorRunning());
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, kListed), HX_ERR_INVALID_CTRL);
    ASSERT_EQ(init(&list), HX_SUCCESS);
    EXPECT_EQ(list.count, 0);

    clearLog();
    HXFinalise();
    const std::string pid = std::to_string(::getpid());
    char itEntry[64];
    std::snprintf(itEntry, sizeof itEntry, "_Hadrixit_fini: Entry pid 0x%x", static_cast<unsigned>(::getpid()));
    const Lines expected = kIsIT ? Lines{itEntry, "_Hadrixit_fini: Calling CleanLibrary"}
                                 : Lines{"Hadrixir_fini: Entry pid " + pid, "Hadrixir_fini: Calling CleanLibrary"};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(HXDriverDescriptor(), -1);
}

TEST_F(InitTest, FinaliserInAForkedChildCleansNothing)
{
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    // The monitor is stopped first: a child has only the forking thread, and
    // a lock the monitor held at the fork would never be released in it.
    CleanupAenHandler();
    clearLog();
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        HXFinalise();
        ::_exit(HXLibraryCleaned() || HXDriverDescriptor() == -1 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    char entry[64];
    if (kIsIT)
        std::snprintf(entry, sizeof entry, "_Hadrixit_fini: Entry pid 0x%x", static_cast<unsigned>(child));
    else
        std::snprintf(entry, sizeof entry, "Hadrixir_fini: Entry pid %d", static_cast<int>(child));
    EXPECT_EQ(messages(), Lines{entry});
    // The parent's library is untouched.
    EXPECT_FALSE(HXLibraryCleaned());
    EXPECT_NE(GetCtrl(kListed), nullptr);
}

TEST_F(InitTest, FailedInitialisationLeavesNothingBehind)
{
    struct FailCase {
        const char* what;
        std::function<void(Json&)> change;
        std::uint32_t result;
        bool inDiscovery; // else in the OS layer's initialisation
    };
    const FailCase cases[] = {
        {"old kernel", [](Json& m) { m["host"]["release"] = "2.4.37"; }, HX_ERR_DRIVER_NOT_AVAILABLE, true},
        {"release without a point", [](Json& m) { m["host"]["release"] = "6"; }, HX_ERR_IOCTL_FAILED, false},
        {"no SCSI host class", [](Json& m) { m["scsiHostClass"] = false; }, HX_ERR_SYSFS, true},
        {"no node", [](Json& m) { m["mpt3sas"]["loaded"] = false; }, HX_ERR_DRIVER_NOT_AVAILABLE, true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        useMachineWith(c.change);
        HX_CTRL_LIST list;
        EXPECT_EQ(init(&list), c.result);
        EXPECT_EQ(HXSystem().initialised, 0u);
        EXPECT_EQ(EventQueueStartWords().word64, 0u);
        char line[96];
        if (kIsIT)
            std::snprintf(line, sizeof line,
                          c.inDiscovery ? "InitLib: DiscoveryCtrl failed, retVal=0x%x"
                                        : "InitLib: OSSpecificInitialize failed, retVal=0x%x",
                          c.result);
        else
            std::snprintf(line, sizeof line,
                          c.inDiscovery ? "InitLib: DiscoveryCtrl Failed Return Value %d!! "
                                        : "InitLib: OSSpecificInitialize Failed Return Value %d!! ",
                          static_cast<int>(c.result));
        EXPECT_TRUE(has(line)) << line;
        EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_ERR_LIB_NOT_INITIALIZED);
    }
    useMachineWith([](Json&) {});
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], kListed);
}

// Initialisation keeps the log of earlier runs, the configuration reader's
// own lines among them, unless the configuration asks for a fresh one. The
// old kernel ends each try after the configuration is read.
TEST_F(InitTest, InitialisationKeepsThePreviousLogUnlessOverwriteIsOne)
{
    struct Row {
        const char* config;
        bool kept;
    };
    const Row rows[] = {{"", true}, {"OVERWRITE=0\n", true}, {"OVERWRITE=3\n", true}, {"OVERWRITE=1\n", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.config);
        useMachineWith([](Json& m) { m["host"]["release"] = "2.4.37"; });
        writeConfig(std::string("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n") + r.config);
        HXDebugLog(HX_DBG_ERROR, "from an earlier run");
        HX_CTRL_LIST list;
        EXPECT_EQ(init(&list), HX_ERR_DRIVER_NOT_AVAILABLE);
        const Lines lines = messages();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front() == "from an earlier run", r.kept) << lines.front();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "from an earlier run"), r.kept ? 1 : 0);
        EXPECT_TRUE(has(kIsIT ? "InitLib: DiscoveryCtrl failed, retVal=0x8002"
                              : "InitLib: DiscoveryCtrl Failed Return Value 32770!! "));
    }
}

TEST_F(InitTest, ControllersTheFlavourDoesNotRun)
{
    // An integrated-RAID HBA of IT's generation stays listed with
    // personality 0 in IT; IR3 without IOC page 6 volumes runs it as IT.
    useMachineWith([](Json& m) {
        m["hbas"][0]["iocFacts"] = {{"IOCCapabilities", "0x1000"}};
        m["hbas"][1]["iocFacts"] = {{"IOCCapabilities", "0x1000"}, {"MaxVolumes", 0}};
    });
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(GetCtrl(kListed)->personality, kIsIT ? HX_PERSONALITY_NONE : HX_PERSONALITY_IT);
    if (kIsIT) {
        EXPECT_TRUE(has("DiscoverCtrl: Unsupported IR CONTROLLER"));
        // No IOC page 0 at discovery: only the version lines' header and read.
        const auto pages = traced("mpi ioc=0 function=0x04");
        EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                                [](const std::string& l) { return l.find("type=0x01 number=0 ") != std::string::npos; }),
                  2);
    }
}

TEST_F(InitTest, NoHbaOfTheFlavourStartsNoMonitor)
{
    useMachineWith([](Json& m) { m["hbas"].erase(kIsIT ? 0 : 1); });
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(MonitorRunning());
    EXPECT_TRUE(has(kIsIT ? "InitLib: Skipping Internal AEN reg, pCtrlList->count=0x0"
                          : "InitLib: Skipping Internal AEN reg, pCtrlList->count = 0"));
    // The event queues' start words are set whether or not the library
    // registered its own callback.
    EXPECT_EQ(EventQueueStartWords().word64, 0x0000000100000000ull);
    EXPECT_EQ(EventQueueStartWords().word32, 0x10000u);
}

TEST_F(InitTest, AnIocWhoseInformationFailsIsListedAsFailedInItsIocPlace)
{
    // The IT HBA on ioc 0 refuses its IOC information; a second IT HBA on
    // ioc 2 and a second IR3 HBA on ioc 200 (beyond IT's walk) refusing too.
    useMachineWith([](Json& m) {
        const Json eio = Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])");
        Json second = m["hbas"][0];
        second["ioc"] = 2;
        second["hostNo"] = 4;
        second["pci"] = "0001:43:02.1";
        second["sasAddress"] = "0x5fffff1000e1f000";
        Json far = m["hbas"][1];
        far["ioc"] = 200;
        far["hostNo"] = 5;
        far["pci"] = "0001:44:00.0";
        far["sasAddress"] = "0x5fffff1000f2f000";
        far["faults"] = eio;
        m["hbas"][0]["faults"] = eio;
        m["hbas"].push_back(second);
        m["hbas"].push_back(far);
    });
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    ASSERT_EQ(list.count, 2);
    ASSERT_EQ(GetCtrlCount(), 1);
    const std::uint32_t failed = kIsIT ? 0x05010000u : 0x040100C8u;
    if (kIsIT) {
        // ioc 0 ahead of ioc 2, whose controller is the first of the table.
        EXPECT_EQ(list.ctrlId[0], failed);
        EXPECT_EQ(list.ctrlId[1], 0x05000000u);
        EXPECT_EQ(GetCtrl(0x05000000u)->m_handle, 2u);
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: ioc 0 failed discovery: IOC information answered errno 0x5, rval 0x8017"));
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: ioc 0 listed as failed controller 0x5010000"));
    } else {
        EXPECT_EQ(list.ctrlId[0], 0x04000000u);
        EXPECT_EQ(list.ctrlId[1], failed);
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: ioc 0 failed discovery: IOC information answered errno 0x5, rval "
                        "0x8017; left to the other flavour"));
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: ioc 200 failed discovery: IOC information answered errno 0x5, rval 0x8017"));
    }
    EXPECT_TRUE(has("OSSpecificDiscoverCtrl: Failed controller count = 1"));
    // The discovered controller alone is registered for events.
    EXPECT_TRUE(MonitorRunning());
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
              HX_SUCCESS);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.ctrlId[kIsIT ? 0 : 1], failed);

    // Every controller request for it answers the discovery's result, and
    // nothing reaches an IOC: not its information, not a reset.
    clearTrace();
    clearLog();
    std::vector<std::uint8_t> info(2488);
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, failed, info.data(), static_cast<std::uint32_t>(info.size())),
              HX_ERR_IOCTL_FAILED);
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, failed), HX_ERR_IOCTL_FAILED);
    EXPECT_EQ(traced("mpt ").size(), 0u);
    EXPECT_EQ(traced("mpi ").size(), 0u);
    EXPECT_TRUE(has(kIsIT ? "ProcessLibCommandIT: ctrlId 0x5010000 (ioc 0) failed discovery, rval 0x8017"
                          : "ProcessLibCommandIR3: ctrlId 0x40100C8 (ioc 200) failed discovery, rval 0x8017"));

    // The exit forgets it with the others.
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB), HX_SUCCESS);
    ASSERT_EQ(init(&list), HX_SUCCESS);
    EXPECT_EQ(list.count, 0);
}

TEST_F(InitTest, AnIocTheDriverDoesNotServeIsNotListed)
{
    // ENODEV: no IOC on that number, whatever the reason.
    useMachineWith([](Json& m) {
        m["hbas"][kIsIT ? 0 : 1]["faults"] = Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV"}])");
    });
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(MonitorRunning());
}

// The ioc walk (0/13) says what the enumeration learnt of every ioc number
// the driver answered for: the flavour's own HBA listed, the other
// flavour's by its adapter type, one of a type no flavour serves, one
// whose adapter information fails (listed as failed by IT only), and a
// switch (IT's test; IR3 sees its adapter type).
TEST_F(InitTest, TheIocWalkSaysWhatTheEnumerationLearntOfEachIoc)
{
    useMachineWith([](Json& m) {
        auto copy = [&m](int from, int ioc, const char* pci, const char* sas) {
            Json h = m["hbas"][from];
            h["ioc"] = ioc;
            h["hostNo"] = 10 + ioc;
            h["pci"] = pci;
            h["sasAddress"] = sas;
            m["hbas"].push_back(h);
            return m["hbas"].size() - 1;
        };
        m["hbas"][copy(0, 2, "0001:50:00.0", "0x5fffff1000e2f000")]["iocInfo"] = Json{{"adapterType", 5}};
        m["hbas"][copy(1, 3, "0001:51:00.0", "0x5fffff1000f3f000")]["faults"] =
            Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])");
        m["hbas"][copy(0, 4, "0001:52:00.0", "0x5fffff1000e4f000")]["portType"] = "0x31";
    });
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    HX_IOC_WALK walk;
    std::memset(&walk, 0xEE, sizeof walk);
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_IOC_WALK, 0, reinterpret_cast<std::uint8_t*>(&walk), sizeof walk - 1),
              HX_ERR_INCORRECT_DATA_SIZE);
    ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_IOC_WALK, 0, reinterpret_cast<std::uint8_t*>(&walk), sizeof walk),
              HX_SUCCESS);
    EXPECT_EQ(walk.walkedIocs, kIsIT ? 128 : 256);
    using Entry = std::vector<std::uint32_t>; // ioc, outcome, adapter type, result, errno, ctrlId
    std::vector<Entry> seen;
    for (std::uint16_t i = 0; i < walk.count && i < HX_MAX_WALKED_IOCS; ++i) {
        const HX_IOC_WALK_ENTRY& e = walk.entry[i];
        seen.push_back({e.ioc, e.outcome, e.adapterType, e.result, e.osError, e.ctrlId});
    }
    const std::vector<Entry> expected =
        kIsIT ? std::vector<Entry>{{0, HX_IOC_LISTED, 7, 0, 0, 0x05000000}, {1, HX_IOC_OTHER_TYPE, 6, 0, 0, 0},
                                   {2, HX_IOC_OTHER_TYPE, 5, 0, 0, 0}, {3, HX_IOC_NO_ADAPTER_INFO, 0, 0x8017, 5, 0x05010003},
                                   {4, HX_IOC_SWITCH, 7, 0, 0, 0}}
              : std::vector<Entry>{{0, HX_IOC_OTHER_TYPE, 7, 0, 0, 0}, {1, HX_IOC_LISTED, 6, 0, 0, 0x04000000},
                                   {2, HX_IOC_OTHER_TYPE, 5, 0, 0, 0}, {3, HX_IOC_NO_ADAPTER_INFO, 0, 0x8017, 5, 0},
                                   {4, HX_IOC_OTHER_TYPE, 7, 0, 0, 0}};
    EXPECT_EQ(seen, expected);
    // The entries beyond the count are zero.
    EXPECT_EQ(walk.entry[walk.count].ioc, 0);
    EXPECT_EQ(walk.entry[walk.count].outcome, 0);
}

TEST_F(InitTest, AFailedInternalEventRegistration)
{
    // Either driver request of the internal registration refused: IT answers
    // the registration's failure as the initialisation's result, IR3 only
    // logs it; both stay initialised with their controller and the event
    // queues' start words.
    for (const char* ioctl : {"MPT3EVENTQUERY", "MPT3EVENTREPORT"}) {
        SCOPED_TRACE(ioctl);
        useMachineWith([ioctl](Json& m) {
            m["hbas"][kIsIT ? 0 : 1]["faults"] = Json::array({{{"ioctl", ioctl}, {"errno", "EIO"}}});
        });
        HX_CTRL_LIST list;
        EXPECT_EQ(init(&list), kIsIT ? HX_ERR_IOCTL_FAILED : HX_SUCCESS);
        EXPECT_TRUE(has(kIsIT ? "InitLib: Failed to internally register for AEN! rval=0x8017. Internal cache may not "
                                "be updated!!"
                              : "InitLib: Failed to internally register for AEN!! rval 0x8017. Internal cache may not "
                                "be updated!!"));
        EXPECT_EQ(HXSystem().initialised, 1u);
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(list.ctrlId[0], kListed);
        EXPECT_EQ(EventQueueStartWords().word64, 0x0000000100000000ull);
        EXPECT_EQ(EventQueueStartWords().word32, 0x10000u);
        // The registration started the event monitor before it failed and
        // left no registration behind: the monitor was stopped and joined
        // again, as after the last unregistration, so nothing is left that
        // the exit's clean-up would not find.
        EXPECT_FALSE(MonitorRunning());
        EXPECT_FALSE(EnclosureMonitorRunning());
        EXPECT_EQ(AenRegistrationTable().m_initAenDOne, 0u);
        EXPECT_TRUE(has("CleanupAenHandler: After Join, freeing gpThreadArgs"));
        // A second 0/0 answers the list of the initialised library.
        EXPECT_EQ(init(&list), HX_SUCCESS);
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_EXIT_LIB), HX_SUCCESS);
        EXPECT_FALSE(MonitorRunning());
        ResetSystemObject();
        ResetInitState();
    }
}

TEST_F(InitTest, HardResetAndTheSystemRequests)
{
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    clearTrace();
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, kListed), HX_SUCCESS);
    EXPECT_EQ(traced("mpt ioctl=MPT3HARDRESET").size(), 1u);

    std::vector<std::uint8_t> buffer(2569, 0);
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, 0, buffer.data(), 259), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, 0, buffer.data(), 260), HX_SUCCESS);
    EXPECT_EQ(buffer[0], 1);
    std::memset(buffer.data(), 0xEE, 15);
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_VERSION, 0, buffer.data(), 15), HX_SUCCESS);
    const std::vector<std::uint8_t> version(buffer.begin(), buffer.begin() + 15);
    EXPECT_EQ(version, kIsIT ? (std::vector<std::uint8_t>{'0', '5', '-', 0, 0, 0, 0, '0', '7', 0, 0, 0, 0, 0, 0})
                             : (std::vector<std::uint8_t>{'1', '6', '-', '0', 0, 0, 0, '1', '6', 0, 0, 0, 0, 0, 0}));
    if (kIsIT) {
        EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_VERSION_EXT, 0, buffer.data(), 28), HX_SUCCESS);
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 0), "07.");
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 4), "34");
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 8), "05.");
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data() + 24), "00");
    }

    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_PARAMETERS, 0, nullptr, 2568), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_PARAMETERS, 0, nullptr, 2569), HX_ERR_NULL_POINTER);
    ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_PARAMETERS, 0, buffer.data(), 2569), HX_SUCCESS);
    EXPECT_EQ(buffer[0], 2); // the level initialisation read
    EXPECT_EQ(buffer[1], 0);

    // A poll interval below 10 is raised in the caller's record too (IT).
    std::vector<std::uint8_t> record = buffer;
    std::strcpy(reinterpret_cast<char*>(record.data() + 9), "/var/log");
    record[2085] = 5;
    record[2086] = 0;
    EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_SET_LIB_PARAMETERS, 0, record.data(), 2569), HX_SUCCESS);
    EXPECT_EQ(record[2085], kIsIT ? 10 : 5);
    EXPECT_EQ(record[2086], 0);
    ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_GET_LIB_PARAMETERS, 0, buffer.data(), 2569), HX_SUCCESS);
    EXPECT_EQ(buffer[2085], kIsIT ? 10 : 5);
    // IR3 starts its fault monitor with the internal registration.
    EXPECT_TRUE(EnclosureMonitorRunning());

    struct RefusedCase {
        const char* what;
        std::uint8_t level;
        const char* dir;
        bool terminated;
    };
    for (const RefusedCase c : {RefusedCase{"level 3", 3, "/var/log", true},
                                RefusedCase{"missing directory", 1, "/nowhere", true},
                                RefusedCase{"directory without terminator", 1, "/var/log", false}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bad = record;
        bad[0] = c.level;
        bad[1] = 1; // overwrite
        std::strcpy(reinterpret_cast<char*>(bad.data() + 9), c.dir);
        if (!c.terminated)
            std::memset(bad.data() + 9, 'a', 1024);
        EXPECT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_SET_LIB_PARAMETERS, 0, bad.data(), 2569), HX_ERR_INVALID_PARAMETER);
        EXPECT_EQ(HXDebug().debugLevel, 2);
        EXPECT_EQ(HXDebug().append, 1);
    }
}

TEST_F(InitTest, DriverVersionRecordAndControllerInformation)
{
    struct DriverCase {
        const char* what;
        const char* sysname;
        const char* driverText; // null: the machine's "mpt3sas-43.100.00.00"
        const char* osName;
        const char* name;
        const char* version;
    };
    const DriverCase cases[] = {
        {"name and version", "Linux", nullptr, "Linux", "mpt3sas", "43.100.00.00"},
        {"no hyphen", "Linux", "mpt3sas", "Linux", "mpt3sas", ""},
        {"third piece dropped", "Linux", "drv-1.2-rc1", "Linux", "drv", "1.2"},
        {"long names cut", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz-1", "ABCDEFGHIJKLMNO",
         "abcdefghijklmnopqrs", "1"},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's monitor is stopped first: it may hold the
        // debug mutex in its first log line while the next 0/0 initialises it.
        CleanupAenHandler();
        ResetSystemObject();
        ResetInitState();
        close_ioctl_handler();
        useMachineWith([&c](Json& m) {
            m["host"]["sysname"] = c.sysname;
            m["host"]["release"] = "5.14.0-427.el9.x86_64";
            if (c.driverText != nullptr)
                m["hbas"][kIoc]["iocInfo"] = {{"driverVersion", c.driverText}};
        });
        HX_CTRL_LIST list;
        ASSERT_EQ(init(&list), HX_SUCCESS);
        std::vector<std::uint8_t> record(112, 0xEE);
        EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_DRIVER_VER, kListed, record.data(), 111), HX_ERR_INCORRECT_DATA_SIZE);
        ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_DRIVER_VER, kListed, record.data(), 112), HX_SUCCESS);
        const auto text = [&record](std::size_t at) { return std::string(reinterpret_cast<const char*>(&record[at])); };
        EXPECT_EQ(text(12), c.osName);
        EXPECT_EQ(text(28), "5.14");
        EXPECT_EQ(text(40), c.name);
        EXPECT_EQ(text(60), c.version);
        EXPECT_EQ(std::count(record.begin(), record.begin() + 12, 0), 12);
        EXPECT_EQ(std::count(record.begin() + 92, record.end(), 0), 20);
    }

    // 1/0: at most dataSize bytes of the 2488-byte record, the rest of the
    // caller's buffer cleared.
    std::vector<std::uint8_t> info(4000, 0xEE);
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, kListed, info.data(), 100), HX_SUCCESS);
    EXPECT_EQ(info[0] | info[1] << 8, 0x1F5C);         // IOC page 0 VendorID
    EXPECT_EQ(info[2] | info[3] << 8, kIsIT ? 0x00E6 : 0x0097);
    EXPECT_EQ(info[100], 0xEE);
    const std::vector<std::uint8_t> first(info.begin(), info.begin() + 100);
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, kListed, info.data(), 4000), HX_SUCCESS);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), info.begin()));
    EXPECT_EQ(std::count(info.begin() + 2488, info.end(), 0), 4000 - 2488);
}


TEST_F(InitTest, VersionLinesAfterInitialisationKeepThePciIdentity)
{
    useMachineWith([](Json& m) {
        m["host"]["sysname"] = "Linux";
        m["host"]["release"] = "5.14.0-427.el9.x86_64";
        // NVDATA 05.01.02.03 as default and persistent version.
        m["hbas"][kIoc]["configPages"].push_back(
            {{"type", 0}, {"number", 0}, {"length", 20},
             {"set", {{{"offset", 12}, {"value", 0x05010203}}, {{"offset", 16}, {"value", 0x05010203}}}}});
    });
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    const auto lines = messages();
    const auto from = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind(kIsIT ? "PrintVersions: ctrlCount" : "PrintVersions : CtrlCount", 0) == 0;
    });
    ASSERT_NE(from, lines.end());
    Lines versions;
    for (auto l = from; l != lines.end(); ++l)
        if (l->find("PrintVersions") != std::string::npos || l->rfind("Library version", 0) == 0 ||
            l->rfind("OS Name", 0) == 0 || l->rfind("Driver Name", 0) == 0 || l->rfind("Controller ", 0) == 0 ||
            l->rfind("ImageComponent", 0) == 0)
            versions.push_back(*l);
    const Lines expected =
        kIsIT ? Lines{"PrintVersions: ctrlCount = 0x1", "PrintVersions: ctrlId = 0x5000000",
                      "PrintVersions: Library version :07.3405.0200.0000",
                      "PrintVersions: OS Name : Linux   OS Version : 5.14",
                      "PrintVersions: Driver Name : mpt3sas   Driver Version : 43.100.00.00",
                      "PrintVersions: Controller 0x5000000",
                      "PrintVersions: ImageComponent[0x0] => Name : APP     Version : 24.00.00.00",
                      "PrintVersions: ImageComponent[0x1] => Name : BIOS    Version : 10.00.00.00_11.00.00.01_0401020",
                      "PrintVersions: ImageComponent[0x2] => Name : NVDATA    Version : 05.01.02.03"}
              : Lines{"PrintVersions : CtrlCount = 1", "Library version : 16-0.16",
                      "OS Name : Linux   OS Version : 5.14",
                      "Driver Name : mpt3sas   Driver Version : 43.100.00.00", "Controller 0",
                      "ImageComponent[0] => Name : APP    Version : 24.00.00.00",
                      "ImageComponent[1] => Name : NVDATA   Version : 05.01.02.03"};
    EXPECT_EQ(versions, expected);
    const CHXCtrl* ctrl = GetCtrl(kListed);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->infoVendorId, kIsIT ? 0x1F5C : 0);
    EXPECT_EQ(ctrl->infoDeviceId, kIsIT ? 0x00E6 : 0);
    EXPECT_EQ(ctrl->imageComponentCount, kIsIT ? 3 : 2); // the second flavour's HBA has no option ROM
}

TEST_F(InitTest, ArrayInfoOfTheEmptyConfiguration)
{
    HX_CTRL_LIST list;
    ASSERT_EQ(init(&list), HX_SUCCESS);
    std::vector<std::uint8_t> record(sizeof(HX_ARRAY_INFO) + 8, 0xEE);
    if (kIsIT) {
        EXPECT_NE(send(HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, kListed, record.data(), 6976), HX_SUCCESS);
        return;
    }
    EXPECT_EQ(send(HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, kListed, record.data(), 6975), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(record[0], 0xEE);
    ASSERT_EQ(send(HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, kListed, record.data(), 6976), HX_SUCCESS);
    EXPECT_EQ(std::count(record.begin(), record.begin() + 6976, 0), 6976); // count 0, used blocks 0
    EXPECT_EQ(record[6976], 0xEE);
}

// A configuration of two arrays and three logical drives, with counts that
// claim more records than the bytes hold.
TEST(ArrayInfoRecord, EveryArraySearchedFirstMatchingSpanAndCountsBoundedByTheBytes)
{
    const std::size_t arrays = 2, lds = 3;
    std::vector<std::uint8_t> config(32 + arrays * 288 + lds * 256, 0);
    const auto put16 = [&config](std::size_t at, std::uint16_t v) { std::memcpy(&config[at], &v, 2); };
    const auto put64 = [&config](std::size_t at, std::uint64_t v) { std::memcpy(&config[at], &v, 8); };
    put16(4, arrays);
    put16(8, lds);
    for (std::size_t a = 0; a < arrays; ++a) {
        const std::size_t at = 32 + a * 288;
        put64(at, 1000 * (a + 1));
        config[at + 8] = static_cast<std::uint8_t>(a + 2);
        put16(at + 10, static_cast<std::uint16_t>(a));
    }
    struct Span { std::uint64_t start, blocks; std::uint16_t ref; };
    const std::vector<std::vector<Span>> spans = {
        {{0, 500, 1}, {500, 300, 1}}, // two spans on array 1: the first counts
        {{0, 700, 0}},
        {{0, 100, 0}, {100, 200, 1}},
    };
    for (std::size_t l = 0; l < lds; ++l) {
        const std::size_t at = 32 + arrays * 288 + l * 256;
        config[at] = static_cast<std::uint8_t>(10 + l);
        config[at + 32] = static_cast<std::uint8_t>(l);
        config[at + 36] = 2;
        config[at + 37] = static_cast<std::uint8_t>(spans[l].size());
        for (std::size_t s = 0; s < spans[l].size(); ++s) {
            put64(at + 64 + s * 24, spans[l][s].start);
            put64(at + 72 + s * 24, spans[l][s].blocks);
            put16(at + 80 + s * 24, spans[l][s].ref);
        }
    }
    HX_ARRAY_INFO info;
    FillArrayInfo(config.data(), config.size(), 1, &info);
    EXPECT_EQ(std::memcmp(info.array, &config[32 + 288], 288), 0);
    EXPECT_EQ(info.totalBlocks, 3u * 2000u);
    EXPECT_EQ(info.usedBlocks, 2u * 500u + 2u * 200u);
    ASSERT_EQ(info.ldCount, 2u);
    EXPECT_EQ(info.ld[0].targetId, 10);
    EXPECT_EQ(info.ld[0].startBlock, 0u);
    EXPECT_EQ(info.ld[0].numBlocks, 500u);
    EXPECT_EQ(info.ld[1].targetId, 12);
    EXPECT_EQ(info.ld[1].raidLevel, 2);
    EXPECT_EQ(info.ld[1].startBlock, 100u);

    FillArrayInfo(config.data(), config.size(), 7, &info); // no span uses it
    EXPECT_EQ(info.ldCount, 0u);
    EXPECT_EQ(info.usedBlocks, 0u);
    EXPECT_EQ(info.totalBlocks, 0u);

    // Counts and a span depth beyond the bytes read: only whole records,
    // and no span past the record's 256 bytes.
    put16(4, 0xFFFF);
    FillArrayInfo(config.data(), config.size(), 1, &info);
    EXPECT_EQ(info.ldCount, 0u); // all the bytes are taken as arrays
    EXPECT_EQ(info.totalBlocks, 3u * 2000u);
    put16(4, arrays);
    put16(8, 0xFFFF);
    config[32 + arrays * 288 + 2 * 256 + 37] = 0xFF;
    FillArrayInfo(config.data(), config.size() - 1, 1, &info);
    EXPECT_EQ(info.ldCount, 1u); // the third record is cut short
    FillArrayInfo(config.data(), config.size(), 1, &info);
    EXPECT_EQ(info.ldCount, 2u);
    FillArrayInfo(config.data(), 31, 1, &info);
    EXPECT_EQ(info.totalBlocks, 0u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
