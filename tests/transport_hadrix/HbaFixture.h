#pragma once
// The bridge and the HBA discovery in process on a simulated machine with
// HBAs (fresh for every test, with its clock, "/var/log" and the test's own
// directory as the current one). Every request reaching a flavour is
// recorded; a test may answer requests itself (a stand-in entry) and pass
// the others to the library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxRequestCodes.h"
#include "runtime/support/RunFlags.h"
#include "simulator/Simulator.h"
#include "simulator/machine/Machine.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/hadrix/HxItDiscovery.h"

// The flavours' own reset points, as the library's tests use them: every
// test starts from a library that never ran.
#define QV_HBATEST_FLAVOUR_RESETS(ns)                                                                        \
    namespace quovarn::hadrix::ns {                                                                          \
    void CleanupAenHandler();                                                                                \
    void close_ioctl_handler();                                                                              \
    void ResetSystemObject();                                                                                \
    void ResetInitState();                                                                                   \
    }
QV_HBATEST_FLAVOUR_RESETS(it)
QV_HBATEST_FLAVOUR_RESETS(ir3)
#undef QV_HBATEST_FLAVOUR_RESETS

namespace quovarn::hbatest {

inline void resetLibraries()
{
    hadrix::it::CleanupAenHandler();
    hadrix::it::close_ioctl_handler();
    hadrix::it::ResetSystemObject();
    hadrix::it::ResetInitState();
    hadrix::ir3::CleanupAenHandler();
    hadrix::ir3::close_ioctl_handler();
    hadrix::ir3::ResetSystemObject();
    hadrix::ir3::ResetInitState();
}

using Json = nlohmann::json;

// One request as a flavour received it.
struct Seen {
    const char* flavour; // "IT" or "IR3"
    int type;
    int code;
    std::uint32_t ctrlId;
    std::uint32_t dataSize;
    std::uint8_t byte2;
    bool operator==(const Seen& o) const
    {
        return std::string(flavour) == o.flavour && type == o.type && code == o.code;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.flavour << " " << s.type << "/" << s.code;
}
inline Seen req(const char* flavour, int type, int code) { return {flavour, type, code, 0, 0, 0}; }

// A test's answer for a request, or none to let the library answer.
using StandIn = std::function<std::optional<std::uint32_t>(const char* flavour, HX_LIB_REQUEST* r)>;

inline std::vector<Seen> g_seen;
inline StandIn g_standIn;

inline std::uint32_t through(const char* flavour, HX_LIB_REQUEST* r, std::uint32_t (*library)(HX_LIB_REQUEST*))
{
    g_seen.push_back({flavour, r->cmdType, r->cmd, r->ctrlId, r->dataSize, r->reserved2[0]});
    if (g_standIn)
        if (std::optional<std::uint32_t> answer = g_standIn(flavour, r))
            return *answer;
    return library(r);
}
inline std::uint32_t recordIt(HX_LIB_REQUEST* r) { return through("IT", r, &hadrix::ProcessLibCommandIT); }
inline std::uint32_t recordIr3(HX_LIB_REQUEST* r) { return through("IR3", r, &hadrix::ProcessLibCommandIR3); }

class HbaTest : public ::testing::Test {
protected:
    virtual Json machine() const { return sim::testing::hbaMachine(); }

    void SetUp() override
    {
        ::mkdir(dir.file("var").c_str(), 0700);
        ::mkdir(dir.file("var/log").c_str(), 0700);
        char cwd[4096];
        oldCwd_ = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        useMachine(machine());
        g_seen.clear();
        g_standIn = nullptr;
        resetLibraries();
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IT, &recordIt);
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IR3, &recordIr3);
    }

    void useMachine(const Json& m)
    {
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        sim::Simulator::instance().varLogTo(dir.file("var/log"));
    }

    void TearDown() override
    {
        // Both flavours end as a run ends: their threads stop, and the next
        // test initialises them again.
        HX_LIB_REQUEST exit{};
        exit.cmd = hadrix::HX_EXIT_LIB;
        hadrix::ProcessLibCommandIT(&exit);
        exit = HX_LIB_REQUEST{};
        exit.cmd = hadrix::HX_EXIT_LIB;
        hadrix::ProcessLibCommandIR3(&exit);
        resetLibraries();
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IT, nullptr);
        HadrixItDp::replaceEntryForTest(CTRL_ID_HX_IR3, nullptr);
        g_standIn = nullptr;
        krOnlyFlag = downloadFlag = eraseFlag = setGetFlag = false;
        sim::Simulator::instance().varLogTo("");
        if (::chdir(oldCwd_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << oldCwd_;
    }

    // The requests of one flavour, or of both in order.
    static std::vector<Seen> seen(const char* flavour = nullptr)
    {
        std::vector<Seen> v;
        for (const Seen& s : g_seen)
            if (flavour == nullptr || std::string(flavour) == s.flavour)
                v.push_back(s);
        return v;
    }

    test::ScopedEnvironment utc{"TZ", "UTC"};
    test::TempDir dir;

private:
    std::string oldCwd_;
};

// The ids of a list as HBA ids (the list is released).
struct IdView {
    std::uint32_t hxCtrlId, type, state, bus, device, function, domain;
    std::uint32_t failure = 0; // the code the HBA could not be brought up with
    bool operator==(const IdView& o) const
    {
        return hxCtrlId == o.hxCtrlId && type == o.type && state == o.state && bus == o.bus &&
               device == o.device && function == o.function && domain == o.domain && failure == o.failure;
    }
};
inline std::ostream& operator<<(std::ostream& os, const IdView& v)
{
    return os << std::hex << "{0x" << v.hxCtrlId << " type " << std::dec << v.type << " state 0x" << std::hex
              << v.state << " " << v.domain << ":" << v.bus << ":" << v.device << ":" << v.function << " failure 0x"
              << v.failure << std::dec << "}";
}
inline std::vector<IdView> view(ArrayList<ControllerId*>* ids)
{
    std::vector<IdView> v;
    for (std::uint16_t i = 0; ids != nullptr && i < ids->getCount(); ++i) {
        auto* id = dynamic_cast<HxItCtrlId*>(ids->get(i));
        if (id == nullptr) {
            ADD_FAILURE() << "not an HBA id";
            continue;
        }
        v.push_back({id->getHxCtrlId(), id->getType(), id->getAdapterState(), id->getBus(), id->getDevice(),
                     id->getFunction(), id->getDomain(), id->getInitFailure()});
        EXPECT_EQ(id->getCtrlNum(), 255);
    }
    return v;
}
inline void release(ArrayList<ControllerId*>* ids)
{
    for (std::uint16_t i = 0; ids != nullptr && i < ids->getCount(); ++i)
        delete ids->get(i);
    delete ids;
}

} // namespace quovarn::hbatest
