// Controller settings, actions and the energy pack on AdapterDataCvf
// against the simulated firmware: mailbox bytes, the model's answers and
// the state and overall-status rules of every pack type.

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrCtrlMisc.h"
#include "cvfdata/records/KrEnergyPack.h"
#include "tests/cvfdata/DcmdSpy.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using A = AdapterDataCvf;

// The alarm state has two sources. With hwAlarmPresent 0 the getter still returns 0 but reports
// state 3; with an alarm fitted the state comes from the controller properties, and setalarmState
// changes the object's copy of them besides sending its own command.
TEST(AdapterSettings, AlarmAbsentIsStateThreeAndASwitchFollowsInTheCachedProperties)
{
    {
        SimController sim(machineWith({{"info", {{"hwAlarmPresent", 0}}}}));
        A a(sim.ctrl(), nullptr);
        uint8_t state = 0;
        EXPECT_EQ(a.getalarmState(&state), 0);
        EXPECT_EQ(state, 3);
    }
    SimController sim(machineWith({{"info", {{"hwAlarmPresent", 1}}}, {"propertyFields", {{"alarmEnabled", 0}}}}));
    A a(sim.ctrl(), nullptr);
    // Starts at 9, which no expectation uses, so the 0 checked next must have been written by the
    // getter.
    uint8_t state = 9;
    ASSERT_EQ(a.getalarmState(&state), 0);
    EXPECT_EQ(state, 0);
    uint8_t rate = 0;
    ASSERT_EQ(a.getRebuildRate(&rate), 0); // the properties are held
    // Reading the properties has left requests in the trace. Clearing it makes the counts below
    // cover the alarm calls alone.
    sim.clearTrace();
    // The value 5 is refused with -1 before any command goes out. The accepted values 1 and 2 go
    // to different opcodes, 0x01030200 and 0x01030400.
    EXPECT_EQ(a.setalarmState(5), -1);
    EXPECT_EQ(sim.count("0x0103"), 0u);
    ASSERT_EQ(a.setalarmState(1), 0);
    EXPECT_EQ(sim.count("0x01030200"), 1u);
    // The alarm has already reached the firmware through its own command, so ending the property
    // update must not send a property write, 0x01020200, for it.
    EXPECT_EQ(a.endCtlrPropUpdate(), 0);
    EXPECT_EQ(sim.count("0x01020200"), 0u); // stored, not marked
    ASSERT_EQ(a.getalarmState(&state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(a.setalarmState(2), 0);
    EXPECT_EQ(sim.count("0x01030400"), 1u);
}

// Each action runs on a fresh simulated controller and its whole mailbox is compared, so a value
// in the wrong byte or a stray byte elsewhere fails too. Wide values are little-endian: 0x0102
// arrives as 02 01, and the pair 2 and 0x0304 as 02 00 04 03.
TEST(AdapterSettings, ActionsCarryTheirValuesInTheMailbox)
{
    struct Case {
        const char* name;
        std::function<int(A&)> call;
        const char* opcode;
        // 24 hex digits for the 12 mailbox bytes. Shutdown and restart share opcode 0x01050000 and
        // differ in where the 1 stands: byte 0 for shutdown, byte 1 for restart.
        const char* mbox;
    };
    const std::vector<Case> cases = {
        {"shutdown", [](A& a) { return a.adpShutDown(1); }, "0x01050000", "010000000000000000000000"},
        {"restart", [](A& a) { return a.adpRestart(1); }, "0x01050000", "000100000000000000000000"},
        {"discard preserved cache", [](A& a) { return a.clearPreservedCacheData(7); }, "0x030D0100", "070101000000000000000000"},
        {"personality, one value", [](A& a) { return a.setPersonality(0x0102); }, "0x011C0200", "020100000000000000000000"},
        {"personality, two values", [](A& a) { return a.setPersonality(2, 0x0304); }, "0x011C0200", "020004030000000000000000"},
        {"maintenance", [](A& a) { return a.setMaintenanceMode(1); }, "0x011B0100", "010000000000000000000000"},
        {"HA", [](A& a) { return a.setControllerHA(3); }, "0x011A0200", "030000000000000000000000"},
        {"OOB defaults", [](A& a) { uint8_t m = 0; uint16_t p = 0, q = 0; return a.getOOBInfo(&m, &p, &q, 1); }, "0x0B060000", "010000000000000000000000"},
        {"factory defaults", [](A& a) { return a.setfactoryDefaults(); }, "0x010D0000", "000000000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Profile 0x0304 is one the controller offers, so the change is taken.
        SimController sim(machineWith({{"lds", Json::array({{{"targetId", 7}, {"raidLevel", 0}, {"pinnedCache", 1}}})},
                                       {"profileList", {{"entries", Json::array({{{"id", 0x0304}}})},
                                                        {"rebootRequired", false}}}}));
        A a(sim.ctrl(), nullptr);
        EXPECT_EQ(c.call(a), 0);
        auto r = sim.requests(c.opcode);
        // Exactly one request is required before r[0] is read; an action that sent nothing, or
        // sent its command twice, stops here.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(SimController::mbox(r[0]), c.mbox);
    }
}

// The setter changes one value inside a larger record, so it reads the record and writes it back
// through the same opcode. Mailbox byte 0 tells the two apart: 0 for the read, 1 for the write.
// The 5 must land in byte 6 of the record that is sent.
TEST(AdapterSettings, AutoConfigurationIsReadThenWrittenBack)
{
    SimController sim(machineWith({}));
    A a(sim.ctrl(), nullptr);
    DcmdSpy spy(0x04070100);
    const uint8_t value = 5;
    ASSERT_EQ(a.setAutoPDCache(&value, 0), 0);
    ASSERT_EQ(spy.mailboxes.size(), 2u);
    EXPECT_EQ(spy.mailboxes[0][0], 0);
    EXPECT_EQ(spy.mailboxes[1][0], 1);
    EXPECT_EQ(spy.sent[1].at(6), 5);
    EXPECT_EQ(spy.sent[1].at(7), 0);
    uint8_t got = 0;
    ASSERT_EQ(a.getAutoPDCache(&got), 0);
    EXPECT_EQ(got, 5);
    KrAutoConfig supported{};
    // The arguments 1, 4, 6 reach the mailbox as 3 in byte 0, 4 in byte 4 and 6 in byte 5; the
    // first one is translated, the other two are passed through.
    ASSERT_EQ(a.getAutoConfigParam(&supported, 1, 4, 6), 0);
    EXPECT_EQ(spy.mailboxes.back()[0], 3);
    EXPECT_EQ(spy.mailboxes.back()[4], 4);
    EXPECT_EQ(spy.mailboxes.back()[5], 6);
}

// Personality 4 counts as SDS and not as JBOD. The numbering check answers 1 once a target id lies
// above 63: the ids 0, 5 and 64 give 1, while 0 and 63 give 0.
TEST(AdapterSettings, PersonalityAndTheVdNumberingCheck)
{
    Json m = machineWith({{"personality", {{"current", 4}}},
                          {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}}, {{"targetId", 5}, {"raidLevel", 0}},
                                               {{"targetId", 64}, {"raidLevel", 0}}})}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    EXPECT_EQ(a.isSDSsupported(), 1);
    EXPECT_EQ(a.isJBODPersonalitysupported(), 0);
    KrPersonality p{};
    ASSERT_EQ(a.getPersonality(&p), 0);
    EXPECT_EQ(p.current, 4);
    EXPECT_EQ(a.isCtrlhas64VDLimit(), 1);
    auto r = sim.requests("0x03010100");
    // The list is fetched in two steps, and the first request has room for 16 bytes only.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(SimController::length(r[0]), 16u);

    SimController low(machineWith({{"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}}, {{"targetId", 63}, {"raidLevel", 0}}})}}));
    A b(low.ctrl(), nullptr);
    EXPECT_EQ(b.isCtrlhas64VDLimit(), 0);

    // A count beyond the bytes of the list is walked only within them.
    Json bad = machineWith({});
    SimController liar(bad);
    auto& reg = sim::Simulator::instance().registry();
    // The registry belongs to the shared simulator instance, so the handler is copied here and put
    // back at the end. The check in between uses EXPECT, which carries on after a failure; an
    // ASSERT there would return early and leave the false answer in place for later tests.
    const sim::DcmdHandler original = *reg.find(0x03010100);
    reg.add(0x03010100, [](sim::DcmdContext& ctx) {
        // The first word gives a size of 16 bytes, the second claims 255 entries, and eight bytes
        // follow. Those eight are all below 64, so a walk that stays inside the list must answer
        // 0.
        std::vector<uint8_t> b = {16, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
        ctx.reply(b);
    });
    A c(liar.ctrl(), nullptr);
    EXPECT_EQ(c.isCtrlhas64VDLimit(), 0);
    reg.add(0x03010100, original);
}

TEST(AdapterSettings, RecordsHandedToTheCaller)
{
    Json m = machineWith({{"lds", Json::array({{{"targetId", 7}, {"raidLevel", 0}, {"pinnedCache", 1}},
                                               {{"targetId", 9}, {"raidLevel", 0}}})},
                          {"iov", "0102"},
                          {"records", {{"0x010E0301", "0000534e2d3132330000"}}}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    // Bit n stands for target n. Target 7 has pinned cache and sets bit 7 of byte 0, which is
    // 0x80; target 9 has none, so byte 1 stays 0.
    KrPinnedCacheMap map{};
    ASSERT_EQ(a.getPreservedCacheVDBits(&map), 0);
    EXPECT_EQ(map.bits[0], 0x80);
    EXPECT_EQ(map.bits[1], 0x00);
    EXPECT_EQ(SimController::mbox(sim.requests("0x030D0000").at(0)).substr(0, 2), "01");
    ASSERT_EQ(a.clearPreservedCacheData(7), 0);
    ASSERT_EQ(a.getPreservedCacheVDBits(&map), 0);
    EXPECT_EQ(map.bits[0], 0x00);

    // The pointer starts with a meaningless non-null value, so the method has to replace it
    // without reading or freeing it. The text it returns belongs to the caller and is released
    // with delete[].
    char* serial = reinterpret_cast<char*>(1);
    ASSERT_EQ(a.getCtrlManfactureSno(&serial, 0), 0);
    ASSERT_NE(serial, nullptr);
    EXPECT_STREQ(serial, "SN-123");
    delete[] serial;

    KrIovInfo iov{};
    ASSERT_EQ(a.getIOVPrivateInfo(&iov), 0);
    EXPECT_EQ(iov.bytes[0], 1);
    EXPECT_EQ(iov.bytes[1], 2);

    ASSERT_EQ(a.setOOBInfo(2, 512, 256), 0);
    uint8_t mode = 0;
    uint16_t payload = 0, packet = 0;
    // The last argument selects the source: 0 reads the current settings, while 1, used in the
    // mailbox test above, asks for the defaults.
    ASSERT_EQ(a.getOOBInfo(&mode, &payload, &packet, 0), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(payload, 512);
    EXPECT_EQ(packet, 256);

    ASSERT_EQ(a.setControllerHA(1), 0);
    uint8_t ha = 9;
    ASSERT_EQ(a.getControllerHA(&ha), 0);
    EXPECT_EQ(ha, 1);

    std::vector<uint8_t> spans(64, 0);
    // The caller states the size of its buffer in the first word; the 64 then appears as the
    // transfer length of the request. In the answer the count is at byte 4 and the first entry,
    // target 7, at byte 8.
    spans[0] = 64;
    uint8_t* buffer = spans.data();
    ASSERT_EQ(a.getLDSpanList(&buffer), 0);
    EXPECT_EQ(SimController::length(sim.requests("0x03020200").at(0)), 64u);
    EXPECT_EQ(spans[4], 2); // two VDs
    EXPECT_EQ(spans[8], 7);

    auto fresh = std::make_unique<KrCtrlInfo>();
    ASSERT_EQ(a.getControllerInfo(fresh.get()), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x01010000").at(0)).substr(0, 2), "01");
    EXPECT_EQ(a.ctrlInfo(), nullptr); // the object's own copy is neither used nor made

    EXPECT_EQ(a.adpBBUTest(), 34); // no pack fitted
}

// ---- energy pack

Json withPack(const Json& fields, bool present = true, const Json& info = Json::object())
{
    // Each field is stored twice, under "fields" and directly on the energy pack. With present
    // false no pack entry is made and the fields are ignored.
    Json c = machineWith({{"info", info}});
    if (present)
        c["controllers"][0]["energyPack"] = {{"type", "BBU"}, {"fields", fields}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (present)
            c["controllers"][0]["energyPack"][it.key()] = it.value();
    return c;
}

// One status word for one pack type, with the state and the overall status it must lead to. The
// same bit can mean different things by type, so a word is never tested without its type.
struct PackCase {
    int type;
    uint32_t word;
    uint32_t state;
    int overall;
};

TEST(AdapterEnergyPack, StateAndOverallStatusForEveryType)
{
    // bits: 0 missing, 1 voltage low, 5 learn requested, 6 learn active,
    // 10 replace pack, 11 capacity low, 14-17 further status bits
    const PackCase cases[] = {
        {2, 0, 1, 0},
        {2, 1u << 10, 2, 2},
        {2, 1u << 11, 3, 2},
        {2, 1u << 0, 0, 1},
        {1, (1u << 10) | (1u << 6), 2, 2},
        {1, 1u << 6, 3, 3},
        {4, 1u << 5, 4, 5},
        {4, (1u << 5) | (1u << 16), 5, 5},
        {5, (1u << 10) | (1u << 5), 4, 5},
        {5, 1u << 1, 3, 2},
        {6, 1u << 15, 7, 0},
        {6, 1u << 1, 3, 2},
        {6, 1u << 14, 3, 2},
        {6, 1u << 17, 6, 5},
        {7, 1u << 3, 255, 5},
        {7, 1u << 19, 255, 5},
        {7, (1u << 10) | (1u << 16), 5, 4},
        {3, 1u << 10, 1, 99}, // no rule gives such a pack an overall status
        {0, 0, 0, 1},
    };
    // Several rows set two bits to fix which rule wins. For type 1, replace pack (bit 10) beats
    // learn active (bit 6) and gives state 2; for type 5, learn requested (bit 5) beats replace
    // pack and gives state 4; for type 4, bit 16 beats bit 5 and gives state 5.
    for (const PackCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " word " + std::to_string(c.word));
        SimController sim(withPack({{"batteryType", c.type}, {"fwStatus", c.word}}));
        A a(sim.ctrl(), nullptr);
        uint32_t state = 99;
        ASSERT_EQ(a.getBatteryState(&state), 0);
        EXPECT_EQ(state, c.state);
        // The 99 is also an expected result: for type 3 the call returns 0 and leaves the caller's
        // value untouched.
        uint8_t overall = 99;
        ASSERT_EQ(a.getBbuOverallStatus(&overall), 0);
        EXPECT_EQ(overall, c.overall);
    }
}

TEST(AdapterEnergyPack, NoPackFittedAndReasons)
{
    SimController none(withPack(Json::object(), false));
    A a(none.ctrl(), nullptr);
    uint32_t state = 99;
    EXPECT_EQ(a.getBatteryState(&state), 0);
    EXPECT_EQ(state, 0u);
    uint8_t overall = 99, temp = 42;
    EXPECT_EQ(a.getBbuOverallStatus(&overall), 0);
    EXPECT_EQ(overall, 1);
    // Without a pack this getter succeeds but writes nothing, so 42 survives. A caller must set
    // its variable beforehand.
    EXPECT_EQ(a.getBatteryTemperature(&temp), 0);
    EXPECT_EQ(temp, 42);
    bool present = true;
    // Here the missing pack is reported as status 34, and the flag is still written. adpBBUTest
    // answers with the same 34.
    EXPECT_EQ(a.isBBUPresent(&present), 34);
    EXPECT_FALSE(present);
    EXPECT_EQ(a.isBatteryHWPresent(), 0);

    struct Reason {
        int type;
        uint32_t word;
        int reason;
    };
    const Reason reasons[] = {{2, 1u << 10, 1}, {2, 1u << 11, 2}, {1, 1u << 6, 3}, {1, 1u << 16, 4},
                              {1, 1u << 14, 5}, {1, 1u << 17, 6}, {1, 1u << 9, 7}, {2, 1u << 6, 200}};
    for (const Reason& r : reasons) {
        SCOPED_TRACE(r.reason);
        SimController sim(withPack({{"batteryType", r.type}, {"fwStatus", r.word}}));
        A b(sim.ctrl(), nullptr);
        // Starts at 200 because the last row expects no write: bit 6 gives reason 3 for type 1 but
        // no reason for type 2.
        uint8_t reason = 200;
        ASSERT_EQ(b.getWritePolicyChngReason(&reason), 0);
        EXPECT_EQ(reason, r.reason);
    }
}

TEST(AdapterEnergyPack, RecordsAreCachedAndLearnChangesTheStatusWord)
{
    SimController sim(withPack({{"batteryType", 2}, {"temperature", 0x0133}, {"deviceName", "Pack X"},
                                {"fullChargeCapacity", 1500}, {"autoLearnMode", 1}}));
    A a(sim.ctrl(), nullptr);
    uint8_t temp = 0, mode = 0;
    uint16_t full = 0;
    const char* name = nullptr;
    EXPECT_EQ(a.getBatteryTemperature(&temp), 0);
    EXPECT_EQ(temp, 0x33); // the low byte
    EXPECT_EQ(a.getBatteryFullCapacity(&full), 0);
    EXPECT_EQ(full, 1500);
    EXPECT_EQ(a.getBatteryDeviceName(&name), 0);
    EXPECT_STREQ(name, "Pack X");
    EXPECT_EQ(a.getBatteryAutoLearnMode(&mode), 0);
    EXPECT_EQ(mode, 1);
    uint8_t type = 0;
    EXPECT_EQ(a.getBatteryType(&type), 0);
    // Five getters have run by now, and a single 0x05010000 request has served them.
    EXPECT_EQ(sim.count("0x05010000"), 1u);
    ASSERT_EQ(a.setBatteryAutoLearnMode(0), 0);
    ASSERT_EQ(a.startManualLearnCycle(), 0);
    uint32_t word = 0;
    ASSERT_EQ(a.getBbuFwStatus(&word), 0);
    EXPECT_EQ((word >> 6) & 1u, 1u); // learn cycle active
    // A second adapter starts with no cached records, so the mode 0 it reads must come from the
    // firmware and not from the first object's copy.
    A later(sim.ctrl(), nullptr);
    EXPECT_EQ(later.getBatteryAutoLearnMode(&mode), 0);
    EXPECT_EQ(mode, 0);
}

} // namespace
} // namespace quovarn::testing
