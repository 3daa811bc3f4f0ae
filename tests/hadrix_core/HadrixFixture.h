#pragma once
// The library's core in process, on the simulated machine: its clock (a
// fixed second, TZ=UTC) and its "/var/log" (a directory of the test). Each
// test source is compiled once per flavour (QUOVARN_HX_IT or QUOVARN_HX_IR3),
// so the fixture reaches the flavour's own system and debug objects.
//
// Until initialisation exists, a test prepares the system object through
// its own operations (AddCtrl of controllers with MakeCtrlId ids and a
// personality byte, the initialised flag) and the debug object through its
// reset and its configuration reader, then sends requests to the entry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxEntry.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxSystem.h"
#include "simulator/Simulator.h"
#include "simulator/machine/Machine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

// 2026-01-01 00:00:00 UTC, a Thursday.
inline constexpr long long kMachineSeconds = 1767225600;

class HadrixCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Simulator::instance().useMachine(sim::machineFromJson(nlohmann::json::parse(
            R"({"host": {"release": "5.14.0-sim"}, "clock": {"now": 1767225600}, "controllers": []})")));
        varLog = dir.file("var/log");
        ::mkdir(dir.file("var").c_str(), 0700);
        ::mkdir(varLog.c_str(), 0700);
        sim::Simulator::instance().varLogTo(varLog);
        char cwd[4096];
        oldCwd = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        ResetSystemObject();
        ResetInitState();
        ASSERT_EQ(HXDebugReset(), HX_SUCCESS);
    }

    void TearDown() override
    {
        if (::chdir(oldCwd.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << oldCwd;
        sim::Simulator::instance().varLogTo("");
        ResetSystemObject();
        ResetInitState();
        HXDebugReset();
    }

    // Writes the flavour's configuration file into a directory of the
    // test ("" the current directory, "var/log" the machine's /var/log)
    // and reads it.
    void configure(const std::string& text, const std::string& where = "")
    {
        writeConfig(text, where);
        readConfig();
    }
    void writeConfig(const std::string& text, const std::string& where = "")
    {
        dir.write(where.empty() ? kConfigFileName : where + "/" + kConfigFileName, text);
    }
    static void readConfig()
    {
#if defined(QUOVARN_HX_IT)
        CHXDebug_ReadIniFile(&HXDebug());
#else
        ReadIniFile(&HXDebug());
#endif
    }

    // IR3 discovery keeps IOC page 6's limits of an integrated-RAID
    // controller (personality 3); the others keep none.
    static void setVolumeLimits([[maybe_unused]] CHXCtrl& c)
    {
#if defined(QUOVARN_HX_IR3)
        if (c.personality == HX_PERSONALITY_IR) {
            c.capabilitiesFlags = 0x0E;
            c.maxVolumes = 2;
        }
#endif
    }

    // Prepared controllers in slots 0, 1, ...: MakeCtrlId ids, the given
    // personality bytes, driver numbers and PCI addresses of their own
    // (IOC page 6 limits on the IR3 flavour's integrated-RAID ones).
    void addControllers(const std::vector<std::uint8_t>& personalities, bool initialised = true)
    {
        for (std::size_t i = 0; i < personalities.size(); ++i) {
            CHXCtrl c;
            c.ctrlId = MakeCtrlId(static_cast<std::uint8_t>(GetCtrlCount()));
            c.personality = personalities[i];
            c.m_handle = 10 + static_cast<std::uint32_t>(i);
            c.pciBus = static_cast<std::uint8_t>(0x30 + i);
            c.pciDevice = 2;
            c.pciFunction = 1;
            c.iocState = 0x02000000;
            setVolumeLimits(c);
            ASSERT_EQ(AddCtrl(c), HX_SUCCESS);
        }
        HXSystem().initialised = initialised ? 1 : 0;
    }

    // The flavour's request entry, through its public door.
    static std::uint32_t send(std::uint8_t type, std::uint8_t cmd, std::uint32_t ctrlId = 0,
                              std::uint8_t* data = nullptr, std::uint32_t size = 0)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = type;
        r.cmd = cmd;
        r.ctrlId = ctrlId;
        r.pData = data;
        r.dataSize = size;
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(&r);
#else
        return ProcessLibCommandIR3(&r);
#endif
    }

    // One request and everything it must do: its answer and the whole log
    // it writes, in order.
    struct Case {
        std::uint8_t type;
        std::uint8_t cmd;
        std::uint32_t ctrlId;
        std::uint32_t result;
        std::vector<std::string> lines;
    };
    void runCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            clearLog();
            SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.cmd));
            EXPECT_EQ(send(c.type, c.cmd, c.ctrlId), c.result);
            EXPECT_EQ(messages(), c.lines);
        }
    }

    std::string logPath() const { return varLog + "/" + kDebugFileName; }
    std::string logText() const { return dir.read("var/log/" + std::string(kDebugFileName)); }
    void clearLog() const { ::unlink(logPath().c_str()); }

    // The messages of the log's lines, without time stamp (and thread id in
    // flavour IT); IR3's own line ends leave no empty messages.
    std::vector<std::string> messages() const { return messagesOf(logText()); }
    static std::vector<std::string> messagesOf(const std::string& text)
    {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.empty())
                continue;
            const std::string stamp = kIsIT ? " Thu Jan  1 00:00:00.000 2026 : " : "Thu Jan  1 00:00:00.0 2026 :";
            if (line.compare(0, stamp.size(), stamp) != 0) {
                out.push_back("<no stamp> " + line);
                continue;
            }
            line = line.substr(stamp.size());
            if (kIsIT) {
                const std::size_t colon = line.find(": ");
                line = colon == std::string::npos ? "<no thread> " + line : line.substr(colon + 2);
            }
            out.push_back(line);
        }
        return out;
    }

    // UTC and no configuration path for the test, then both as they were.
    test::ScopedEnvironment utc{"TZ", "UTC"};
    test::ScopedEnvironment iniPath{"HADRIX_INI_FILE_PATH", nullptr};
    test::TempDir dir;
    std::string varLog;
    std::string oldCwd;
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
