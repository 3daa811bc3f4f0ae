#pragma once
// Runs quovarn-sim on a machine of Corvane controllers written by the test,
// with state and trace in the test's own directory, fresh for every run.

#include "tests/support/HostileFiles.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

// One controller of the description: host number, PCI address and further members.
inline std::string simController(int host, const std::string& pci, const std::string& extra = "")
{
    return "{\"hostNo\": " + std::to_string(host) + ", \"pci\": \"" + pci +
           "\", \"driver\": \"corvane_sas\", \"procName\": \"corvane_sas\", \"sasAddress\": \"0x500605b000a0b000\"" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

class SimMachineRun : public testing::Test {
protected:
    // Set for the runs that follow (TZ, for one).
    std::map<std::string, std::string> extraEnv;
    // The kernel release of the machines run() describes.
    std::string hostRelease = "5.14.0-sim";
    // Not 0: the file-size limit of the runs that follow.
    unsigned long fileSizeLimit = 0;
    // The runs that follow are killed after this many seconds (timedOut).
    int timeoutSeconds = 60;

    RunResult run(const std::vector<std::string>& controllers, std::vector<std::string> args)
    {
        std::string machine = "{\"host\": {\"release\": \"" + hostRelease + "\"}, "
                              "\"drivers\": {\"corvane_sas_ioctl\": 250, \"corvane_swr_ioctl\": 0}, "
                              "\"controllers\": [";
        for (size_t i = 0; i < controllers.size(); ++i)
            machine += (i ? ", " : "") + controllers[i];
        machine += "]}";
        dir.write("machine.json", machine);
        std::remove(dir.file("state.json").c_str());
        return again(std::move(args));
    }

    // The next command on the same machine, its state as the last run left it.
    RunResult again(std::vector<std::string> args)
    {
        std::remove(dir.file("trace").c_str());
        RunOptions o = simRunOptions(dir, std::move(args));
        for (const auto& [name, value] : extraEnv)
            o.env[name] = value;
        o.fileSizeLimit = fileSizeLimit;
        o.timeoutSeconds = timeoutSeconds;
        return runProgram(QUOVARN_SIM_BIN, o);
    }

    // The controller requests of the last run that carried data to it.
    std::vector<std::string> writeRequests() const
    {
        std::vector<std::string> v;
        for (const auto& line : cvfLines())
            if (line.find(" dir=write") != std::string::npos || line.find(" dir=both") != std::string::npos)
                v.push_back(line);
        return v;
    }

    // The controller requests of the last run, in order.
    std::vector<std::string> cvfLines() const
    {
        std::vector<std::string> v;
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.rfind("cvf ", 0) == 0)
                v.push_back(line);
        return v;
    }

    TempDir dir;
};

} // namespace quovarn::test

#endif
