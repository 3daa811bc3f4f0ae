// PdDataCvf against drive-information records built by the simulator.

#include <functional>

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/RaidElement.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

Json oneDrive(const Json& extra)
{
    Json d = drive(3, 4, "UGood", "SATA", "SSD", 3907029168ull);
    d["coercedBlocks"] = 3906250000ull;
    d["nonCoercedBlocks"] = 3907000000ull;
    d["mediaErrors"] = 7;
    d["otherErrors"] = 2;
    d["predictiveFailures"] = 1;
    d["sequence"] = 0x0203;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return machineWith({{"drives", Json::array({d})}});
}

struct GetterCase {
    const char* name;
    Json drive;
    std::function<int(PdDataCvf&, uint64_t*)> query;
    uint64_t expected;
};

template <typename T, typename F>
std::function<int(PdDataCvf&, uint64_t*)> as(F f)
{
    return [f](PdDataCvf& pd, uint64_t* out) {
        T v{};
        int status = f(pd, &v);
        *out = static_cast<uint64_t>(v);
        return status;
    };
}

TEST(PdDataCvfProperties, GettersReadTheRecordFields)
{
    const std::vector<GetterCase> cases = {
        {"device id", {}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getDeviceId(v); }), 3},
        {"sequence number", {}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getSeqNum(v); }), 0x0203},
        {"drive reference", {}, as<uint32_t>([](PdDataCvf& p, uint32_t* v) { return p.getPdRef(v); }), 0x02030003},
        {"enclosure", {}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getEnclDeviceId(v); }), 252},
        {"slot", {}, as<uint8_t>([](PdDataCvf& p, uint8_t* v) { return p.getSlotNumber(v); }), 4},
        {"raw size", {}, as<uint64_t>([](PdDataCvf& p, uint64_t* v) { return p.getRawSize(v); }), 3907029168ull},
        {"non-coerced size", {}, as<uint64_t>([](PdDataCvf& p, uint64_t* v) { return p.getNonCoercedSize(v); }), 3907000000ull},
        {"coerced size", {}, as<uint64_t>([](PdDataCvf& p, uint64_t* v) { return p.getCoercedSize(v); }), 3906250000ull},
        {"block size 0 reads as 512", {{"blockSizeField", 0}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getBlockSize(v); }), 512},
        {"block size 4096", {{"blockSize", 4096}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getBlockSize(v); }), 4096},
        {"firmware state", {{"state", "Onln"}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getFwState(v); }), 0x18},
        {"interface SATA", {}, as<uint8_t>([](PdDataCvf& p, uint8_t* v) { return p.getDeviceInterface(v); }), 3},
        {"media SSD", {}, as<uint8_t>([](PdDataCvf& p, uint8_t* v) { return p.getPhyDeviceType(v); }), 1},
        {"media errors", {}, as<uint32_t>([](PdDataCvf& p, uint32_t* v) { return p.getMediaErrorCount(v); }), 7},
        {"other errors", {}, as<uint32_t>([](PdDataCvf& p, uint32_t* v) { return p.getOtherErrorCount(v); }), 2},
        {"predictive failures", {}, as<uint32_t>([](PdDataCvf& p, uint32_t* v) { return p.getPredFailCount(v); }), 1},
        {"power state", {{"powerState", 1}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getPDPowerState(v); }), 1},
        {"locked by EKM", {{"lockedEkm", 1}}, as<bool>([](PdDataCvf& p, bool* v) { return p.isLockedByEKM(v); }), 1},
        {"PI type", {{"piType", 2}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getPDPIType(v); }), 2},
        {"PI eligible", {{"piEligible", 1}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.isPDPIEligibile(v); }), 1},
        {"box number", {{"boxNumber", 9}}, as<uint16_t>([](PdDataCvf& p, uint16_t* v) { return p.getBoxNumber(v); }), 9},
        {"configurable", {}, as<uint8_t>([](PdDataCvf& p, uint8_t* v) { return p.isConfigurable(v); }), 1},
        {"unsupported is not configurable", {{"notSupported", 1}}, as<uint8_t>([](PdDataCvf& p, uint8_t* v) { return p.isConfigurable(v); }), 0},
        {"foreign is not configurable", {{"foreign", true}}, as<uint8_t>([](PdDataCvf& p, uint8_t* v) { return p.isConfigurable(v); }), 0},
        {"foreign configuration", {{"foreign", true}}, as<bool>([](PdDataCvf& p, bool* v) { return p.doesPdContainFrnCfg(v); }), 1},
        {"EPD", {{"epd", 1}}, as<bool>([](PdDataCvf& p, bool* v) { return p.isPdEpd(v); }), 1},
        {"disabled for removal", {{"disabledForRemoval", 5}}, [](PdDataCvf& p, uint64_t* v) { *v = p.isPDdisabledForRemoval(); return 0; }, 5},
        {"wide port", {{"wideport", 1}}, [](PdDataCvf& p, uint64_t* v) { *v = p.isPdWidePortCapable(); return 0; }, 1},
        {"locked", {{"locked", 1}}, [](PdDataCvf& p, uint64_t* v) { bool b = false; bool failed = p.isLocked(&b); *v = b; return failed ? 1 : 0; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(oneDrive(c.drive));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
        uint64_t value = 0xDEAD;
        ASSERT_EQ(c.query(pd, &value), 0);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(sim.count("0x02020000"), 1u);
    }
}

TEST(PdDataCvfLoader, OneRequestPerObjectAndNoneKeptAfterAFailure)
{
    Json m = oneDrive({});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x02020000"}, {"times", 1}, {"status", 0x0C}}});
    SimController sim(m);
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
    uint16_t state = 0x77;
    EXPECT_EQ(pd.getFwState(&state), 0x0C);
    EXPECT_EQ(state, 0x77);
    ASSERT_EQ(pd.getFwState(&state), 0);
    uint64_t size = 0;
    ASSERT_EQ(pd.getCoercedSize(&size), 0);
    EXPECT_EQ(sim.count("0x02020000"), 2u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x02020000")[0]), "030000000000000000000000");

    uint16_t frn = 0;
    ASSERT_EQ(pd.getFrnFwState(&frn), 0);
    EXPECT_EQ(frn, 0xFFFF);
    pd.setFrnFwState(0x18);
    ASSERT_EQ(pd.getFrnFwState(&frn), 0);
    EXPECT_EQ(frn, 0x18);
}

TEST(PdDataCvfLoader, MissingDriveAndTheNullId)
{
    SimController sim(oneDrive({}));
    PdDataCvf unknown(sim.ctrl(), new PdIdCvf(0xFF, 0xFF, 40, 0xFFFF));
    bool missing = false;
    EXPECT_EQ(unknown.isPdMissing(&missing), 0);
    EXPECT_TRUE(missing);
    uint16_t v = 0;
    EXPECT_EQ(unknown.getFwState(&v), 0x0C);

    PdDataCvf none(sim.ctrl(), nullptr);
    EXPECT_EQ(none.getKrPdInfo(), -1);
    EXPECT_EQ(none.getFwState(&v), -1);

    PdDataCvf present(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
    EXPECT_EQ(present.isPdMissing(&missing), 0);
    EXPECT_FALSE(missing);
    char vendor[9] = {};
    ASSERT_EQ(present.getPDVendorName(vendor), 0);
    EXPECT_STREQ(vendor, "ATA     "); // a SATA drive behind the controller
}

TEST(PdDataCvfEnclosure, PositionAndMembership)
{
    Json m = oneDrive({});
    m["controllers"][0]["drives"].push_back({{"deviceId", 9}, {"enclosure", 65535}, {"slot", 0}, {"state", "UGood"}});
    m["controllers"][0]["enclosures"][0]["position"] = 3;
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    PdDataCvf inside(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
    EXPECT_EQ(inside.isPdInEnclosure(), 1);
    uint8_t position = 0;
    ASSERT_EQ(inside.getEnclosurePosition(&position, 1), 0);
    EXPECT_EQ(position, 3); // the enclosure's own record answers
    PdDataCvf enclosure(sim.ctrl(), new PdIdCvf(1, 0xFF, 252, 252));
    EXPECT_EQ(enclosure.isPdInEnclosure(), 1);
    ASSERT_EQ(enclosure.getEnclosurePosition(&position, 0), 0);
    EXPECT_EQ(position, 3);
    PdDataCvf direct(sim.ctrl(), new PdIdCvf(0, 0, 9, 0xFFFF));
    EXPECT_EQ(direct.isPdInEnclosure(), 0);
    position = 77;
    EXPECT_EQ(direct.getEnclosurePosition(&position, 0), -1);
    EXPECT_EQ(position, 77);
}

TEST(PdDataCvfSpinUp, RetriesWhileAPowerChangeRunsButNotForEver)
{
    struct Case {
        const char* name;
        Json info;
        int powerState;
        Json faults;
        int expected;
        size_t sends;
        int64_t slept;
    };
    const Json busy = {{"opcode", "0x020D0200"}, {"status", 0x55}};
    std::vector<Case> cases = {
        {"not needed by the controller", {{"pdOpSetPowerStateForCfg", 0}}, 1, Json::array(), 0, 0, 0},
        {"already spun up", {{"pdOpSetPowerStateForCfg", 1}}, 0, Json::array(), 0, 0, 0},
        {"spun up", {{"pdOpSetPowerStateForCfg", 1}}, 1, Json::array(), 0, 1, 0},
        {"two busy answers first", {{"pdOpSetPowerStateForCfg", 1}}, 1, Json::array(), 0, 3, 10},
        {"busy for ever", {{"pdOpSetPowerStateForCfg", 1}}, 1, Json::array({busy}), 0x55, 36, 35 * 5},
    };
    cases[3].faults = Json::array({{{"opcode", "0x020D0200"}, {"status", 0x55}, {"times", 2}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = oneDrive({{"powerState", c.powerState}});
        m["controllers"][0]["info"] = c.info;
        m["controllers"][0]["faults"] = c.faults;
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
        const int64_t before = sim::Simulator::instance().now();
        EXPECT_EQ(pd.spinUp(), c.expected);
        EXPECT_EQ(sim.count("0x020D0200"), c.sends);
        EXPECT_EQ(sim::Simulator::instance().now() - before, c.slept);
        for (const auto& line : sim.requests("0x020D0200"))
            EXPECT_EQ(SimController::length(line), 12u);
    }
}

TEST(PdDataCvfPassThrough, DeviceIdsAboveTheTargetFieldAreRefused)
{
    Json m = oneDrive({});
    SimController sim(m);
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 4, 3, 252));
    uint8_t target = 0;
    ASSERT_EQ(pd.passThroughTarget(&target), 0);
    EXPECT_EQ(target, 3);

    Json wide = oneDrive({});
    wide["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x02020000"}, {"patch", Json::array({{{"offset", 0}, {"width", 2}, {"value", 300}}})}}});
    SimController sim2(wide);
    PdDataCvf high(sim2.ctrl(), new PdIdCvf(1, 4, 3, 252));
    target = 0;
    EXPECT_EQ(high.passThroughTarget(&target), -1);
    EXPECT_EQ(target, 0);
}

} // namespace
} // namespace quovarn::testing
