// AdapterDataCvf against controller-information records built by the
// simulator: (record fields, query, expected answer) tables, the lists,
// the OEM value and the loader.

#include <functional>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

struct QueryCase {
    const char* name;
    Json info;
    std::function<int(AdapterDataCvf&, std::string*)> query; // answer as text
    std::string expected;
};

template <typename T, typename F>
std::function<int(AdapterDataCvf&, std::string*)> value(F f)
{
    return [f](AdapterDataCvf& a, std::string* out) {
        T v{};
        int status = f(a, &v);
        *out = std::to_string(static_cast<long long>(v));
        return status;
    };
}

template <typename F>
std::function<int(AdapterDataCvf&, std::string*)> answer(F f)
{
    return [f](AdapterDataCvf& a, std::string* out) {
        *out = std::to_string(f(a));
        return 0;
    };
}

template <typename F>
std::function<int(AdapterDataCvf&, std::string*)> list(F f)
{
    return [f](AdapterDataCvf& a, std::string* out) {
        ArrayList<uint8_t>* l = nullptr;
        int status = f(a, &l);
        for (uint16_t i = 0; l != nullptr && i < l->getCount(); ++i)
            *out += (i ? "," : "") + std::to_string(l->get(i));
        delete l;
        return status;
    };
}

std::function<int(AdapterDataCvf&, std::string*)> limit(int (AdapterDataCvf::*f)(uint8_t*, uint8_t), uint8_t level)
{
    return [f, level](AdapterDataCvf& a, std::string* out) {
        uint8_t v = 0;
        int status = (a.*f)(&v, level);
        *out = std::to_string(v);
        return status;
    };
}

// pdsPerRaidLevel with entry k = (max << 4) | min.
std::string perLevel(std::vector<std::pair<int, int>> entries)
{
    entries.resize(10, {0, 0});
    std::string hex;
    char b[16];
    for (auto [mn, mx] : entries) {
        unsigned v = unsigned(mx << 4 | mn);
        std::snprintf(b, sizeof b, "%02x%02x", v & 0xFF, v >> 8);
        hex += b;
    }
    return hex;
}

TEST(AdapterDataCvfQueries, RecordFieldsGiveTheAnswers)
{
    using A = AdapterDataCvf;
    const std::vector<QueryCase> cases = {
        {"port count", {{"backendPortCount", 16}}, value<uint8_t>([](A& a, uint8_t* v) { return a.getPortCount(v); }), "16"},
        {"max VDs", {{"maxLds", 240}}, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaxAllowedVd(v); }), "240"},
        {"alarm", {{"hwAlarmPresent", 1}}, value<bool>([](A& a, bool* v) { return a.isAlarmPresent(v); }), "1"},
        {"no alarm", {{"hwAlarmPresent", 0}}, value<bool>([](A& a, bool* v) { return a.isAlarmPresent(v); }), "0"},
        {"new foreign interface", {{"adpOpEnhancedForeignImport", 1}}, value<bool>([](A& a, bool* v) { return a.isNewFrnCfgAPISupported(v); }), "1"},
        {"HDD/SSD mix", {{"pdMixAllowHddSsdMix", 1}}, value<bool>([](A& a, bool* v) { return a.isAllowHDDSSDMix(v); }), "1"},
        {"SSD interface mix", {{"pdMixAllowSsdMixInLd", 1}}, value<bool>([](A& a, bool* v) { return a.isAllowSSDMixInLd(v); }), "1"},
        {"JBOD as uint32", {{"adpOp2Jbod", 1}}, value<uint32_t>([](A& a, uint32_t* v) { return a.isJBODSupported(v); }), "1"},
        {"revertible spares as uint16", {{"adpOpRevertibleHotSpares", 1}}, value<uint16_t>([](A& a, uint16_t* v) { return a.getRevertibleHotSparesState(v); }), "1"},
        {"NCQ (bool form)", {{"pdOpNcq", 1}}, answer([](A& a) { return a.isNCQSupported(); }), "1"},
        {"SRL03 is never offered", {{"raidLevelSrl03", 1}}, value<bool>([](A& a, bool* v) { return a.isSRL03Supported(v); }), "0"},
        {"PRL11 from the span bit", {{"raidLevelPrl11", 0}, {"raidLevelPrl11Span", 1}}, value<bool>([](A& a, bool* v) { return a.isPRL11Supported(v); }), "1"},
        {"max LDs per array 0 means 16", {{"maxLdsPerArray", 0}}, value<uint8_t>([](A& a, uint8_t* v) { return a.getMaxLdPerArray(v); }), "16"},
        {"partitions fall back to byte 1928", {{"maxLdsPerArray", 0}, {"partitionsInDdf", 0}}, value<uint8_t>([](A& a, uint8_t* v) { return a.getPartitionsInDDF(v); }), "0"},
        {"max configurable PDs 0 means 16", {{"maxConfigurablePds", 0}}, value<uint16_t>([](A& a, uint16_t* v) { return a.getMaxConfigurablePDs(v); }), "16"},
        {"SSD cache from its size", {{"maxConfigurableSscSize", 256}}, value<bool>([](A& a, bool* v) { return a.isSSCSupported(v); }), "1"},
        {"extended arrays need both bits", {{"adpOp4CtrlInfoExt", 1}, {"adpOp5KrArrayExt", 0}}, answer([](A& a) { return a.isSupportKrArrayExt(); }), "0"},
        {"extended arrays", {{"adpOp4CtrlInfoExt", 1}, {"adpOp5KrArrayExt", 1}}, answer([](A& a) { return a.isSupportKrArrayExt(); }), "1"},
        {"ASD from the Fenwa bit", {{"hwFenwaCard", 1}}, answer([](A& a) { return a.isCtrlASD(); }), "1"},
        {"transport ready", {{"maxTransportableDgs", 2}}, answer([](A& a) { return a.isTransportReadySupported(); }), "1"},
        {"RAID levels", {{"raidLevel0", 1}, {"raidLevel1", 1}, {"raidLevel5", 1}, {"raidLevel1E", 0}, {"raidLevel6", 1}, {"raidLevel10", 0}, {"raidLevel50", 1}, {"raidLevel60", 0}, {"noRaidLevel00", 0}}, list([](A& a, ArrayList<uint8_t>** l) { return a.getSupportedRaidLevels(l); }), "0,1,5,6,36,33"},
        {"no RAID 00", {{"raidLevel0", 1}, {"raidLevel1", 1}, {"raidLevel5", 0}, {"raidLevel6", 0}, {"raidLevel10", 1}, {"raidLevel50", 1}, {"raidLevel60", 1}, {"noRaidLevel00", 1}}, list([](A& a, ArrayList<uint8_t>** l) { return a.getSupportedRaidLevels(l); }), "0,1,32,33,34"},
        {"strip sizes", {{"minStripSize", 3}, {"maxStripSize", 10}}, list([](A& a, ArrayList<uint8_t>** l) { return a.getValidStrpSzLst(l); }), "3,4,5,6,7,8,9,10"},
        {"write policies", Json::object(), list([](A& a, ArrayList<uint8_t>** l) { return a.getValidWrPolicyLst(l); }), "1,0"},
        {"read policies", Json::object(), list([](A& a, ArrayList<uint8_t>** l) { return a.getValidRdPolicyLst(l); }), "2,0"},
        {"RAID 10 min per span", {{"pdsPerRaidLevel", perLevel({{1, 32}, {2, 32}, {3, 32}, {3, 32}, {4, 32}, {4, 16}})}}, limit(&A::getMinPdPerSpan, 32), "2"},
        {"RAID 5 max per span", {{"pdsPerRaidLevel", perLevel({{1, 32}, {2, 32}, {3, 24}})}}, limit(&A::getMaxPdPerSpan, 5), "24"},
        {"RAID 10 max per span is the arm count", {{"maxArms", 30}, {"raidLevelPrl11", 0}, {"raidLevelPrl11Span", 0}}, limit(&A::getMaxPdPerSpan, 32), "30"},
        {"max spans of RAID 50", {{"maxSpans", 8}}, limit(&A::getMaxSpanCount, 33), "8"},
        {"max spans of RAID 5", {{"maxSpans", 8}}, limit(&A::getMaxSpanCount, 5), "1"},
        {"max spans of RAID 1 with uneven spans", {{"maxSpans", 8}, {"adpOp2UnevenSpans", 1}}, limit(&A::getMaxSpanCount, 1), "8"},
        {"min spans of RAID 60", Json::object(), limit(&A::getMinSpanCount, 34), "2"},
        {"domain id", {{"domainId", "000102030405060708090a0b0c0d0e0f"}},
         [](A& a, std::string* out) { char t[40] = {}; int s = a.getDomainId(t); *out = t; return s; }, "000102030405060708090a0b0c0d0e0f"},
        {"firmware version", Json::object(), [](A& a, std::string* out) { char t[64] = {}; int s = a.getFwVersion(t); *out = t; return s; }, "5.300.02-4011"},
        {"product name", {{"productName", "Test Ctrl"}}, [](A& a, std::string* out) { char t[80] = {}; int s = a.getProductName(t); *out = t; return s; }, "Test Ctrl"},
        {"application update needed", {{"minAppCompatLevel", 3}},
         [](A& a, std::string* out) { bool n = false; uint16_t fw = 0, app = 9; int s = a.doesAppNeedToBeUpdated(&n, &fw, &app); *out = std::to_string(n) + "/" + std::to_string(fw) + "/" + std::to_string(app); return s; }, "1/3/0"},
        {"firmware update never needed", {{"fwCompatLevel", 3}},
         [](A& a, std::string* out) { bool n = true; uint16_t fw = 0, app = 9; int s = a.doesFwNeedToBeUpdated(&n, &fw, &app); *out = std::to_string(n) + "/" + std::to_string(fw); return s; }, "0/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"info", c.info}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        std::string got;
        ASSERT_EQ(c.query(a, &got), 0);
        EXPECT_EQ(got, c.expected);
        EXPECT_LE(sim.count("0x01010000"), 1u);
    }
}

TEST(AdapterDataCvfQueries, RaidTenLimitDoesNotDivideByAZeroSpanCount)
{
    Json info = {{"maxSpans", 0}, {"maxArms", 12}, {"raidLevelPrl11", 1},
                 {"pdsPerRaidLevel", perLevel({{1, 32}, {2, 32}, {3, 32}, {3, 32}, {4, 32}, {4, 32}, {6, 32}, {8, 32}, {2, 32}, {4, 64}})}};
    Json m = machineWith({{"info", info}, {"oem", 2}});
    SimController sim(m);
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t v = 0;
    ASSERT_EQ(a.getMaxPdPerSpan(&v, 32), 0);
    EXPECT_EQ(v, 12);
    sim.model().info["maxSpans"] = 4; // a fresh object reads the new record
    AdapterDataCvf b(sim.ctrl(), nullptr);
    ASSERT_EQ(b.getMaxPdPerSpan(&v, 32), 0);
    EXPECT_EQ(v, 16);
    ASSERT_EQ(b.getMinPdPerSpan(&v, 34), 0);
    EXPECT_EQ(v, 4); // OEM code 2
    EXPECT_EQ(b.getMinPdPerSpan(&v, 99), -1);
}

TEST(AdapterDataCvfOem, OemCodeIsReadOnEveryCall)
{
    for (int oem : {0, 2, 3, 6}) {
        SCOPED_TRACE(oem);
        SimController sim(machineWith({{"oem", oem}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        uint32_t code = 99;
        ASSERT_EQ(a.getOem(&code), 0);
        EXPECT_EQ(code, uint32_t(oem));
        uint8_t policy = 9;
        ASSERT_EQ(a.getDefaultDiskCachePolicy(&policy), 0);
        EXPECT_EQ(policy, oem == 6 ? 2 : 0);
        EXPECT_EQ(sim.count("0x010E8481"), 2u);
    }
}

TEST(AdapterDataCvfLoader, FailedFetchAnswersByForm)
{
    Json m = machineWith({{"info", {{"maxLds", 64}}}});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01010000"}, {"ebusy", true}}});
    SimController sim(m);
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint16_t pds = 3;
    EXPECT_EQ(a.getPdCount(&pds), 250);
    EXPECT_EQ(pds, 3);
    EXPECT_EQ(a.isNCQSupported(), 0);
    uint32_t cpld = 5;
    EXPECT_EQ(a.isupgradableCPLD(&cpld), 0);
    EXPECT_EQ(cpld, 5u);
    EXPECT_EQ(a.isSupportDisableSESMonitoring(), 250);
}

TEST(AdapterDataCvfLoader, FetchedOncePerObjectAndAgainAfterAFailure)
{
    Json m = machineWith({{"info", {{"maxLds", 64}}}});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01010000"}, {"times", 1}, {"ebusy", true}}});
    SimController sim(m);
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t maxVd = 7;
    EXPECT_EQ(a.getMaxAllowedVd(&maxVd), 250);
    EXPECT_EQ(maxVd, 7); // untouched
    EXPECT_EQ(a.getMaxAllowedVd(&maxVd), 0); // nothing was kept: asked again
    EXPECT_EQ(maxVd, 64);
    bool b = false;
    EXPECT_EQ(a.isAlarmPresent(&b), 0);
    EXPECT_EQ(a.isNCQSupported(), 1);
    EXPECT_EQ(a.getCtlrInfo(), 0);
    EXPECT_EQ(sim.count("0x01010000"), 2u); // the busy one, then once
    AdapterDataCvf c(sim.ctrl(), nullptr);
    uint32_t cpld = 5;
    EXPECT_EQ(c.isupgradableCPLD(&cpld), 0);
    EXPECT_EQ(sim.count("0x01010000"), 3u); // a new object reads it again
}

TEST(AdapterDataCvfAllowedOps, ClearAndAddFollowTheWord)
{
    SimController off(machineWith({{"info", {{"adpOpAllowedOperations", 0}}}}));
    AdapterDataCvf a(off.ctrl(), nullptr);
    bool allowed = false;
    ASSERT_EQ(a.isClearConfigAllowed(&allowed), 0);
    EXPECT_TRUE(allowed);
    EXPECT_EQ(off.count("0x04070000"), 0u);
}

} // namespace
} // namespace quovarn::testing
