// The controller properties record, its extended form, the BIOS data and
// the manufacturing defaults on AdapterDataCvf against the simulated
// firmware: record bytes to accessor answers, setters to the bytes the
// controller keeps, one fetch per object and one write per update bracket.

#include <functional>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "model/PhysicalDevice.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using A = AdapterDataCvf;

// Keeps the property record's fields and the controller information's fields under separate keys
// of one machine description, so a case can set a capability bit without touching the record. Most
// cases leave info empty.
Json withProperties(const Json& fields, const Json& info = Json::object())
{
    return machineWith({{"propertyFields", fields}, {"info", info}});
}

// One row of a getter table. The callable returns the accessor's status and hands the answer over
// as a long, so accessors with 8, 16 and 32 bit outputs fit the same table.
struct GetCase {
    const char* name;
    Json fields;
    std::function<int(A&, long*)> get;
    long expected;
};

// Adapts an accessor that fills a T* to the table's signature. T is named at each use and fixes
// the output width the accessor must have.
template <typename T>
std::function<int(A&, long*)> get(int (A::*f)(T*))
{
    return [f](A& a, long* out) {
        // The local value starts at zero and is copied out whatever the status is, so a caller has
        // to check the status before it believes the number.
        T v{};
        int status = (a.*f)(&v);
        *out = static_cast<long>(v);
        return status;
    };
}

// Each row gets its own simulator and its own accessor object, so the request count at the end
// belongs to a single getter call.
TEST(AdapterProps, RecordFieldsGiveTheGetterAnswers)
{
    // The table mixes raw and recoded answers. The two-byte samples have unequal bytes: 0x1234
    // read in the wrong order would come out as 0x3412. Cluster state 7 is flattened to 1, while
    // the unmap and VD restriction fields are stored as "off" bits, so a stored 0 answers 1.
    const std::vector<GetCase> cases = {
        {"rebuild rate", {{"rebuildRate", 57}}, get<uint8_t>(&A::getRebuildRate), 57},
        {"SMART poll interval word", {{"predFailPollInterval", 0x1234}}, get<uint16_t>(&A::getpredFailPollInterval), 0x1234},
        {"cluster on for any non-zero value", {{"clusterState", 7}}, get<uint8_t>(&A::getclusterState), 1},
        {"load balance is the raw disable byte", {{"loadBalanceOff", 1}}, get<int>(&A::getLoadBalanceState), 1},
        {"copy back is the raw disable bit", {{"copyBackOff", 1}}, get<int>(&A::getCopyBackState), 1},
        {"JBOD bit 33.5", {{"enableJBOD", 1}}, get<int>(&A::getJBODState), 1},
        {"SCSI unmap inverted: bit clear is on", {{"scsiUnmapOff", 0}}, get<uint8_t>(&A::getScsiUnmap), 1},
        {"SCSI unmap inverted: bit set is off", {{"scsiUnmapOff", 1}}, get<uint8_t>(&A::getScsiUnmap), 0},
        {"VD restriction inverted", {{"ldRestrictionOff", 0}}, get<uint8_t>(&A::getLDRestriction), 1},
        {"reference clock bits 1-3", {{"referenceClock", 2}}, get<uint8_t>(&A::getReferenceClockSetting), 2},
        {"PERST bits 4-6", {{"perst", 2}}, get<uint8_t>(&A::getPerstSetting), 2},
        {"spin-down time word at 38", {{"spinDownTime", 300}}, get<uint16_t>(&A::getSpinDownTime), 300},
        {"drive failure threshold bits 4-5", {{"pdDgdErrorThreshold", 3}}, get<uint8_t>(&A::getPDDgdErrorThreshold), 3},
        {"JBOD write cache", {{"jbodWriteCache", 2}}, get<uint8_t>(&A::getJbodWriteCache), 2},
        {"SSD thermal poll at 58", {{"ssdThermalPollInterval", 0x0A0B}}, get<uint16_t>(&A::getSSDThermalPollInterval), 0x0A0B},
        {"energy-pack warning byte 20", {{"batteryWarning", 1}}, get<uint8_t>(&A::getBatteryWarningState), 1},
        {"FDE only bit 32.3", {{"useFDEOnlyEncrypt", 1}}, get<uint32_t>(&A::getUseFDEOnlyEncrypt), 1},
        {"flag of byte 36 bit 3", {{"propFlag36Bit3", 1}}, get<uint8_t>(&A::getPropByte36Bit3), 1},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure inside the loop body, since the assertion lines are
        // the same for every row.
        SCOPED_TRACE(c.name);
        SimController sim(withProperties(c.fields));
        A a(sim.ctrl(), nullptr);
        long got = -99;
        // A fatal assertion returns from the whole test, so the rows after a failing status are
        // not run; a wrong value two lines down lets the loop go on.
        ASSERT_EQ(c.get(a, &got), 0);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(sim.count("0x01020100"), 1u);
    }
}

// One row of a setter table: the fields stored beforehand, the call to make, and the offset and
// full value of one record byte afterwards. Comparing the full byte means that a disturbed
// neighbouring bit fails the row as well.
struct SetCase {
    const char* name;
    Json before;
    std::function<int(A&)> set;
    size_t byte;
    uint8_t expected;
};

TEST(AdapterProps, SettersChangeOnlyTheirBitsAndOneWriteCarriesThem)
{
    // Setters with narrow fields mask their argument. PERST 9 is binary 1001, its low three bits
    // are 001, and placed at bits 4-6 they give 0x10. Performance mode 6 is 110, of which two bits
    // remain, giving 2. Switching all copy back on turns 0xDD into 0xFE: bit 0, a disable bit, is
    // cleared, bits 1 and 5 are set, and the others stay. Switching it off leaves 0x11, the
    // disable bit plus the untouched bit 4.
    const std::vector<SetCase> cases = {
        {"load balance on stores 0", {{"loadBalanceOff", 1}}, [](A& a) { int v = 1; return a.setLoadBalanceState(&v); }, 29, 0},
        {"load balance off stores 1", {{"loadBalanceOff", 0}}, [](A& a) { int v = 0; return a.setLoadBalanceState(&v); }, 29, 1},
        {"load balance 2 keeps the byte", {{"loadBalanceOff", 1}}, [](A& a) { int v = 2; return a.setLoadBalanceState(&v); }, 29, 1},
        // byte 32 = 0b11011101 before: bits 0, 2, 3, 4, 6, 7 set
        {"all copy back on", {{"copyBackOff", 1}, {"prCorrectUncfgdAreas", 1}, {"useFDEOnlyEncrypt", 1}, {"ncqOff", 1}, {"ssdPatrolRead", 1}, {"enableSpinDownUnconfigured", 1}},
         [](A& a) { int v = 5; return a.setAllCopyback(&v); }, 32, 0xFE},
        {"all copy back off", {{"smartCopyBack", 1}, {"ssdSmartCopyBack", 1}, {"ncqOff", 1}},
         [](A& a) { int v = 0; return a.setAllCopyback(&v); }, 32, 0x11},
        {"SCSI unmap on clears bit 5", {{"scsiUnmapOff", 1}, {"largeIOSupport", 1}}, [](A& a) { return a.setScsiUnmap(1); }, 36, 0x01},
        {"SCSI unmap off sets bit 5", {}, [](A& a) { return a.setScsiUnmap(0); }, 36, 0x20},
        {"VD restriction 0 sets bit 3", {}, [](A& a) { return a.setLDRestriction(0); }, 35, 0x08},
        {"one-bit field takes the lowest bit of 2", {{"enableJBOD", 1}, {"autoEnhancedImport", 0}}, [](A& a) { int v = 2; return a.setJBODState(&v); }, 33, 0x00},
        {"PERST 9 stores 1", {}, [](A& a) { return a.setPerstSetting(9); }, 37, 0x10},
        {"tuner mode 1 first byte", {}, [](A& a) { return a.setPerfTunerValue(1, 8, 3); }, 50, 8},
        {"tuner mode 1 second byte", {}, [](A& a) { return a.setPerfTunerValue(1, 8, 3); }, 51, 3},
        {"two setters of byte 32 keep each other's bits", {},
         [](A& a) { int s = a.setNCQState(1); return s != 0 ? s : a.setSSDPatrolReadState(1); }, 32, 0x50},
        {"cluster stores the value unchanged", {}, [](A& a) { return a.setclusterState(7); }, 16, 7},
        {"word setter little-endian", {}, [](A& a) { uint16_t v = 0x1234; return a.setseqNum(&v); }, 1, 0x12},
        {"performance mode bits 0-1", {}, [](A& a) { return a.setPerfMode(6); }, 47, 2},
        {"FDE only from bit 0 of the value", {{"useFDEOnlyEncrypt", 1}}, [](A& a) { return a.setUseFDEOnlyEncrypt(2); }, 32, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(withProperties(c.before));
        A a(sim.ctrl(), nullptr);
        // The bracket opens before the setter and closes with the end call, which is the step that
        // talks to the controller.
        ASSERT_EQ(a.beginCtlrPropUpdate(), 0);
        ASSERT_EQ(c.set(a), 0);
        EXPECT_EQ(sim.count("0x01020200"), 0u); // setters send nothing
        ASSERT_EQ(a.endCtlrPropUpdate(), 0);
        // A write goes out even for the load balance value 2 row, which leaves its byte as it was,
        // so the decision to send does not come from comparing old and new bytes.
        EXPECT_EQ(sim.count("0x01020200"), 1u);
        // Read from the simulator's own copy and not through a getter, so a setter and getter that
        // share the same wrong offset cannot hide each other.
        EXPECT_EQ(sim.model().properties.at(c.byte), c.expected);
        EXPECT_EQ(a.endCtlrPropUpdate(), 0); // nothing changed since
        EXPECT_EQ(sim.count("0x01020200"), 1u);
        // The single fetch covers the whole bracket: neither the write nor the second end call
        // makes the object read the record again.
        EXPECT_EQ(sim.count("0x01020100"), 1u);
    }
}

// The record has a 64-byte basic form and a 128-byte extended form. The capability bit in the
// controller information decides whether the second one is asked for at all.
TEST(AdapterProps, OneFetchWithoutTheExtensionTwoWithIt)
{
    {
        SimController sim(withProperties({}, {{"adpOp5ExtCtrlProperty", 0}}));
        A a(sim.ctrl(), nullptr);
        uint16_t v = 0;
        // Without the capability both the getter and the setter of an extended field answer -1,
        // and the setter leaves no pending change behind for the end call to send.
        EXPECT_EQ(a.getPredFailDAInterval(&v), -1);
        EXPECT_EQ(a.setPredFailDAInterval(5), -1);
        EXPECT_EQ(a.endCtlrPropExtUpdate(), 0); // nothing was marked
        auto r = sim.requests("0x01020100");
        ASSERT_EQ(r.size(), 1u);
        // An all-zero mailbox goes with the basic form, a first byte of 1 with the extended one;
        // the length has to match the form.
        EXPECT_EQ(SimController::mbox(r[0]), "000000000000000000000000");
        EXPECT_EQ(SimController::length(r[0]), 64u);
        EXPECT_EQ(sim.count("0x01020200"), 0u);
    }
    SimController sim(withProperties({{"nvmeThermalPollInterval", 30}, {"enableInactivityPrint", 1}},
                                     {{"adpOp5ExtCtrlProperty", 1}}));
    A a(sim.ctrl(), nullptr);
    uint16_t nvme = 0;
    uint8_t print = 0;
    // Two extended getters in a row cost two fetches in total, one for each form and not one for
    // each call.
    EXPECT_EQ(a.getNVMeThermalPollInterval(&nvme), 0);
    EXPECT_EQ(a.getEnableInactivityPrint(&print), 0);
    EXPECT_EQ(nvme, 30);
    EXPECT_EQ(print, 1);
    auto r = sim.requests("0x01020100");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(SimController::mbox(r[1]), "010000000000000000000000");
    EXPECT_EQ(SimController::length(r[1]), 128u);
    // An extended write applies its second half only.
    ASSERT_EQ(a.setRebuildRate(nullptr), -1);
    uint8_t rate = 77;
    ASSERT_EQ(a.setRebuildRate(&rate), 0);
    // Both halves now hold a change. They are tracked separately: ending the extended update sends
    // one 128-byte write and leaves the rebuild rate pending.
    ASSERT_EQ(a.setNVMeThermalPollInterval(0x0102), 0);
    ASSERT_EQ(a.endCtlrPropExtUpdate(), 0);
    auto w = sim.requests("0x01020200");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(SimController::mbox(w[0]), "010000000000000000000000");
    EXPECT_EQ(SimController::length(w[0]), 128u);
    // 0x0102 is kept little-endian, so the low byte 0x02 is at 72 and the high byte 0x01 at 73.
    EXPECT_EQ(sim.model().properties.at(72), 0x02);
    EXPECT_EQ(sim.model().properties.at(73), 0x01);
    EXPECT_NE(sim.model().properties.at(8), 77); // the basic change waits for its own write
    // The earlier extended write must not have cleared the pending mark of the basic half, or this
    // call would send nothing and byte 8 would keep its old value.
    ASSERT_EQ(a.endCtlrPropUpdate(), 0);
    EXPECT_EQ(sim.model().properties.at(8), 77);
}

// The simulator plays the lasting controller here while the accessor objects come and go, which
// separates what was really written from what was only cached.
TEST(AdapterProps, AWriteShowsInTheNextRunAndInTheControllerInformationCopy)
{
    SimController sim(withProperties({{"rebuildRate", 30}}));
    {
        A a(sim.ctrl(), nullptr);
        uint8_t rate = 61;
        ASSERT_EQ(a.setRebuildRate(&rate), 0);
        ASSERT_EQ(a.endCtlrPropUpdate(), 0);
    }
    // A new object has no cached record, so the 61 it reports has to come from the controller.
    A later(sim.ctrl(), nullptr);
    uint8_t rate = 0;
    ASSERT_EQ(later.getRebuildRate(&rate), 0);
    EXPECT_EQ(rate, 61);
    ASSERT_EQ(later.getCtlrInfo(), 0);
    // The controller information holds a copy of the property record at offset 1536. The rebuild
    // rate is byte 8 of that record, hence byte 1544 here.
    EXPECT_EQ(later.ctrlInfo()[1536 + 8], 61);
}

// A failed command has two effects to keep apart: the caller's output stays untouched, and the
// cached record is no longer used.
TEST(AdapterProps, FailuresLeaveOutputsAndDropTheCachedRecord)
{
    Json m = withProperties({{"rebuildRate", 30}});
    // Each fault is used up after one hit, so the second read and any later write would succeed.
    // That makes a silent retry visible in the request counts.
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01020100"}, {"times", 1}, {"ebusy", true}},
                                                 {{"opcode", "0x01020200"}, {"times", 1}, {"status", 3}}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    // 9 differs from the stored 30, so an output written despite the error would show.
    uint8_t rate = 9;
    // The busy fault reaches the caller as 250, whereas the status 3 of the failed write below is
    // passed on unchanged.
    EXPECT_EQ(a.getRebuildRate(&rate), 250);
    EXPECT_EQ(rate, 9);
    EXPECT_EQ(a.getRebuildRate(&rate), 0); // fetched again
    EXPECT_EQ(rate, 30);
    uint8_t wanted = 80;
    ASSERT_EQ(a.setRebuildRate(&wanted), 0);
    // The failed write takes the pending change with it. The caller must set the value again to
    // have it sent, because a further end call finds nothing to do and answers 0.
    EXPECT_EQ(a.endCtlrPropUpdate(), 3);
    EXPECT_EQ(a.endCtlrPropUpdate(), 0); // not retried
    EXPECT_EQ(sim.count("0x01020200"), 1u);
    // The write failed: the next read asks the controller, which kept 30.
    ASSERT_EQ(a.getRebuildRate(&rate), 0);
    EXPECT_EQ(rate, 30);
    // The three fetches are the one that failed, the one that delivered 30, and the one forced by
    // the failed write.
    EXPECT_EQ(sim.count("0x01020100"), 3u);
}

// Covers answers taken from the controller information, and snapshot calls that report success
// without delivering or storing anything.
TEST(AdapterProps, ControllerInformationAnswersAndSnapshotStubs)
{
    SimController sim(withProperties(Json::object(), {{"adpOpSnapshot", 1}, {"adpOp3ExtendedLd", 1}}));
    A a(sim.ctrl(), nullptr);
    int state = 0;
    uint8_t supported = 0;
    EXPECT_EQ(a.getSnapshotState(&state), 0);
    EXPECT_EQ(a.isSnapshotSupported(&supported), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(supported, 1);
    EXPECT_EQ(a.isLDExtensionSupported(), 1);
    uint8_t v = 42;
    // Status 0 does not mean the output was filled: the 42 survives, so a caller has to initialise
    // the variable itself.
    EXPECT_EQ(a.isAutoSnapshotSupported(&v), 0);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(a.setDefaultViewSpace(3), 0);
    EXPECT_EQ(a.setAutoSnapshotSpace(3), 0);
    EXPECT_EQ(a.setAutoSnapshotSupport(1), 0); // marks the record
    EXPECT_EQ(a.endCtlrPropUpdate(), 0);
    // Exactly one write for the three setters, and it carries byte 36 unchanged.
    EXPECT_EQ(sim.count("0x01020200"), 1u);
    EXPECT_EQ(sim.model().properties.at(36), 0); // the switches of byte 36 stay as they were
}

// ---- BIOS data and manufacturing defaults

Json withBios(const Json& bios, const Json& mfc = Json::object(), const Json& more = Json::object())
{
    Json c = {{"biosFields", bios}, {"mfcFields", mfc}};
    // Merges further machine keys at the top level, next to the BIOS and manufacturing fields. A
    // key already present is replaced.
    for (auto it = more.begin(); it != more.end(); ++it)
        c[it.key()] = it.value();
    return machineWith(c);
}

// Covers the getters on a record that is separate from the controller properties and has its own
// read command.
TEST(AdapterBios, AccessorsReadAndRecodeTheRecord)
{
    // Three getters look at the same boot mode field, and each answers with its own code: 1 for
    // pause on error, 2 for ignoring errors, 3 for safe mode. Auto boot select turns any non-zero
    // value, here 9, into 1, and the BIOS status is the inverse of the stored disable byte.
    const std::vector<GetCase> cases = {
        {"BIOS enabled when byte 2 is 0", {{"biosDisabled", 0}}, get<uint8_t>(&A::getbiosStatus), 1},
        {"BIOS disabled", {{"biosDisabled", 1}}, get<uint8_t>(&A::getbiosStatus), 0},
        {"auto boot select", {{"autoBootSelect", 9}}, get<uint8_t>(&A::getbiosABS), 1},
        {"boot mode", {{"bootMode", 3}}, get<uint8_t>(&A::getBIOSBootMode), 3},
        {"stop on error only for mode 1", {{"bootMode", 0}}, get<uint8_t>(&A::getbiosSOEStatus), 0},
        {"pause on error mode 1", {{"bootMode", 1}}, get<uint8_t>(&A::getbiosSOEStatus), 1},
        {"ignore errors answers 2", {{"bootMode", 2}}, get<uint8_t>(&A::getbiosHCOEStatus), 2},
        {"safe mode answers 3", {{"bootMode", 3}}, get<uint8_t>(&A::getbiosHSMStatus), 3},
        {"device exposure", {{"deviceExposure", 4}}, get<uint8_t>(&A::getbiosDeviceExposure), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(withBios(c.fields));
        A a(sim.ctrl(), nullptr);
        long got = -99;
        ASSERT_EQ(c.get(a, &got), 0);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(sim.count("0x010C0100"), 1u);
    }
}

TEST(AdapterBios, WriteBackCarriesTheChecksumAndShowsInTheNextRun)
{
    // Bytes 0-62 add up to 0x1F5: 0xFF + 0xF6, so the checksum is 0x0B.
    SimController sim(withBios({{"bootDeviceId", 0xF6FF}, {"biosDisabled", 0}}));
    {
        A a(sim.ctrl(), nullptr);
        EXPECT_EQ(a.endBIOSDataUpdate(), 0); // nothing changed: nothing sent
        EXPECT_EQ(sim.count("0x010C0200"), 0u);
        ASSERT_EQ(a.beginBIOSDataUpdate(), 0);
        // The value already matches the stored one, which keeps the byte sum predictable, yet the
        // setter still marks the record and the end call sends it.
        ASSERT_EQ(a.setbiosStatus(1), 0); // enable: byte 2 stays 0
        ASSERT_EQ(a.endBIOSDataUpdate(), 0);
        EXPECT_EQ(sim.count("0x010C0200"), 1u);
        auto bytes = sim::bytesFromHex(sim.model().records["0x010C0100"].get<std::string>());
        // The checksum brings all 64 bytes to a multiple of 256: 0x1F5 + 0x0B = 0x200, whose low
        // byte is 0.
        EXPECT_EQ(bytes.at(63), 0x0B);
        ASSERT_EQ(a.setbiosABS(0), 0); // a disable switch: 0 turns it on
        ASSERT_EQ(a.setbiosSOEStatus(1), 0);
        // The second round needs no new begin call. One write carries both setters, again with a
        // checksum that the controller accepts.
        ASSERT_EQ(a.endBIOSDataUpdate(), 0);
    }
    A later(sim.ctrl(), nullptr);
    // The starting values all differ from the expected ones, so an accessor that answers 0 without
    // writing its output would be noticed.
    uint8_t abs = 0, soe = 9, mode = 9;
    EXPECT_EQ(later.getbiosABS(&abs), 0);
    EXPECT_EQ(later.getbiosSOEStatus(&soe), 0);
    EXPECT_EQ(later.getBIOSBootMode(&mode), 0);
    EXPECT_EQ(abs, 1);
    EXPECT_EQ(mode, 0); // stop on errors
    EXPECT_EQ(soe, 0);  // reported as 1 only for mode 1
}

TEST(AdapterBios, TheControllerRefusesAWrongChecksum)
{
    SimController sim(withBios({{"biosDisabled", 0}}));
    uint8_t record[64] = {};
    record[2] = 1; // sum 1, checksum 0
    // Sent as a raw command because the accessor object fills in the checksum by itself. A byte
    // sum of 1 would need 0xFF in byte 63; with 0 there the firmware answers status 3 .
    EXPECT_EQ(sendDcmd(sim.ctrl(), 0x010C0200, Mailbox(), record, sizeof record), 3);
}

// One 16-bit field names the boot device, whether that is a VD or a drive, and 0xFFFF stands for
// none.
TEST(AdapterBios, BootDeviceIsAVdOrADrive)
{
    SimController sim(withBios({{"bootDeviceId", 0xFFFF}}, Json::object(),
                               {{"drives", Json::array({drive(12, 0, "JBOD")})}}));
    A a(sim.ctrl(), nullptr);
    // A non-null marker that is never dereferenced; it lets the test see that the call really
    // stores nullptr.
    VdId* vd = reinterpret_cast<VdId*>(1);
    EXPECT_EQ(a.getBootVdId(&vd), 0);
    EXPECT_EQ(vd, nullptr); // 0xFFFF is no VD
    RaidManager* rm = sim.manager();
    ArrayList<PhysicalDevice*>* pds = nullptr;
    ASSERT_EQ(rm->getPdList(&pds), 0);
    PhysicalDevice* pd = nullptr;
    // Looks the drive up by its device id, so nothing depends on the order of the manager's list.
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        uint16_t id = 0;
        if (pds->get(i)->getDeviceId(&id) == 0 && id == 12)
            pd = pds->get(i);
    }
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(a.setBootVd(pd), 0); // the list and its drives stay the manager's
    ASSERT_EQ(a.endBIOSDataUpdate(), 0);
    A later(sim.ctrl(), nullptr);
    uint16_t dev = 0;
    // With a drive as boot device the VD getter still succeeds and reports no VD, so both getters
    // have to be asked to learn which kind is set.
    EXPECT_EQ(later.getBootVdId(&vd), 0);
    EXPECT_EQ(vd, nullptr);
    EXPECT_EQ(later.getBootPdDevId(&dev), 0);
    EXPECT_EQ(dev, 12);
    ASSERT_EQ(later.unsetBootVd(), 0);
    // Read from the same object with no end call in between: getters show a pending change before
    // the controller has received it.
    EXPECT_EQ(later.getBootPdDevId(&dev), 0);
    EXPECT_EQ(dev, 0xFFFF);
}

// The stored policy numbers and the answered ones use different codes, so a raw record value must
// not be compared with an accessor's answer.
TEST(AdapterMfc, DefaultsAreRecoded)
{
    // For the write policy 0 and 1 change places and 2 stays; for the read policy 0 becomes 2 and
    // 2 becomes 0. The "disable" and "no" bits are inverted, and the R1E byte gives 1 for a stored
    // 4. Strip size and power saving pass through unchanged.
    const std::vector<GetCase> cases = {
        {"write through gives 1", {{"defaultWritePolicy", 0}}, get<uint8_t>(&A::getDefaultWrPolicy), 1},
        {"write back gives 0", {{"defaultWritePolicy", 1}}, get<uint8_t>(&A::getDefaultWrPolicy), 0},
        {"adaptive write gives 2", {{"defaultWritePolicy", 2}}, get<uint8_t>(&A::getDefaultWrPolicy), 2},
        {"no read ahead gives 2", {{"defaultReadPolicy", 0}}, get<uint8_t>(&A::getDefaultRdPolicy), 2},
        {"adaptive read gives 0", {{"defaultReadPolicy", 2}}, get<uint8_t>(&A::getDefaultRdPolicy), 0},
        {"cached I/O 1 gives 0", {{"cachedIO", 1}}, get<uint8_t>(&A::getDefaultCachePolicy), 0},
        {"direct I/O gives 1", {{"cachedIO", 0}}, get<uint8_t>(&A::getDefaultCachePolicy), 1},
        {"strip size code", {{"defaultStripeSize", 7}}, get<uint8_t>(&A::getDefaultStrpSz), 7},
        {"R1E as R10", {{"treatR1EAsR10", 4}}, get<uint8_t>(&A::isTreatR1EAsR10), 1},
        {"join mirror when bit 64.4 clear", {{"disableJoinMirror", 0}}, get<uint8_t>(&A::isJoinMirrorSupported), 1},
        {"no join mirror", {{"disableJoinMirror", 1}}, get<uint8_t>(&A::isJoinMirrorSupported), 0},
        {"512e when bit 66.2 clear", {{"no512eMfc", 1}}, get<uint8_t>(&A::is512EmulMFCSupported), 0},
        {"power saving option", {{"powerSavingOption", 0xFF}}, get<uint8_t>(&A::isPowerSavingsSupported), 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(withBios(Json::object(), c.fields));
        A a(sim.ctrl(), nullptr);
        long got = -99;
        ASSERT_EQ(c.get(a, &got), 0);
        EXPECT_EQ(got, c.expected);
    }
    // 5 and 7 have no counterpart in the recoding, so the getters answer -1 and the write policy
    // output keeps its 42.
    SimController sim(withBios(Json::object(), {{"defaultWritePolicy", 5}, {"defaultReadPolicy", 7}}));
    A a(sim.ctrl(), nullptr);
    uint8_t wr = 42, rd = 0;
    EXPECT_EQ(a.getDefaultWrPolicy(&wr), -1);
    EXPECT_EQ(wr, 42);
    EXPECT_EQ(a.getDefaultRdPolicy(&rd), -1);
    // A value that cannot be recoded does not discard the record: both failing getters share one
    // fetch, unlike after a failed command.
    EXPECT_EQ(sim.count("0x010E0201"), 1u);
}

TEST(AdapterMfc, TheSasAddressIsTheControllersAndAWriteChangesIt)
{
    Json m = machineWith({{"sasAddress", "0x5fffff1000a0b000"}});
    SimController sim(m);
    uint8_t mfc[80] = {};
    ASSERT_EQ(sendDcmd(sim.ctrl(), 0x010E0201, Mailbox(), mfc, sizeof mfc), 0);
    // The address occupies the first eight bytes with the lowest byte first, so changing byte 0
    // turns the ending b000 into b011.
    EXPECT_EQ(le64(mfc), 0x5fffff1000a0b000ULL);
    mfc[0] = 0x11;
    ASSERT_EQ(sendDcmd(sim.ctrl(), 0x010E0202, Mailbox(), mfc, sizeof mfc), 0);
    EXPECT_EQ(sim.model().sasAddress, 0x5fffff1000a0b011ULL);
    // A fresh zeroed buffer, so the 0x11 can only come from the controller's reply.
    uint8_t again[80] = {};
    ASSERT_EQ(sendDcmd(sim.ctrl(), 0x010E0201, Mailbox(), again, sizeof again), 0);
    EXPECT_EQ(again[0], 0x11);
}

// The answer combines the manufacturing default with the presence of an energy pack and the
// setting for caching with a bad pack.
TEST(AdapterMfc, WritePolicyForANewVd)
{
    struct Case {
        int policy, cacheWhenBad;
        bool pack;
        int expected;
    };
    // Default 1 answers 0 only with a pack present and the bad-pack setting at 0. Without a pack
    // it falls back to 1, the answer for write through, and with the setting at 1 it becomes 3.
    // Default 2 gives 3 here too.
    const Case cases[] = {{0, 0, false, 1}, {1, 0, false, 1}, {1, 0, true, 0}, {1, 1, true, 3}, {2, 0, true, 3}};
    for (const Case& c : cases) {
        // Packs the inputs into one number for the failure message: policy 1, setting 1 and a pack
        // show as 111.
        SCOPED_TRACE(c.policy * 100 + c.cacheWhenBad * 10 + c.pack);
        // Without a pack the key is left out altogether instead of being given as absent.
        Json more = c.pack ? Json{{"energyPack", {{"present", true}}}} : Json::object();
        SimController sim(withBios(Json::object(), {{"defaultWritePolicy", c.policy}, {"cacheWhenBbuBad", c.cacheWhenBad}}, more));
        A a(sim.ctrl(), nullptr);
        uint8_t v = 99;
        ASSERT_EQ(a.getWrPolicyDefaultChng(&v), 0);
        EXPECT_EQ(v, c.expected);
    }
}

} // namespace
} // namespace quovarn::testing
