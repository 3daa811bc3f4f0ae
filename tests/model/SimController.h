#pragma once
// A Corvane controller of the simulated machine for the model and data
// tests: the machine is described in the test, requests go the real way
// (request classes, data provider, driver packet, simulated driver), and
// the simulator's trace shows what reached the firmware.

#include <fcntl.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/RaidManager.h"
#include "runtime/os/Platform.h"
#include "simulator/Simulator.h"
#include "tests/support/TempDir.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/LinuxCvfDataProvider.h"

namespace quovarn::testing {

using Json = nlohmann::json;

// One controller (host 0) behind an enclosure (252) with the given drives,
// arrays, LDs and spares; info sets controller-information fields by name.
inline Json machineWith(const Json& controller)
{
    Json c = {{"hostNo", 0}, {"pci", "0000:03:00.0"}, {"oem", 0}, {"enclosures", Json::array({{{"deviceId", 252}, {"slots", 8}}})}};
    for (auto it = controller.begin(); it != controller.end(); ++it)
        c[it.key()] = it.value();
    return Json{{"host", {{"release", "5.14.0-sim"}}},
                {"drivers", {{"corvane_sas_ioctl", 250}}},
                {"devNodes", Json::array({{{"path", "/dev/corvane_sas_ioctl_node"}, {"type", "char"}, {"major", 250},
                                           {"minor", 0}, {"mode", 256}}})},
                {"controllers", Json::array({c})}};
}

inline Json drive(int id, int slot, const char* state, const char* intf = "SAS", const char* media = "HDD",
                  uint64_t blocks = 2000000)
{
    return Json{{"deviceId", id}, {"enclosure", 252}, {"slot", slot}, {"state", state},
                {"interface", intf}, {"media", media}, {"rawBlocks", blocks}};
}

class SimController {
public:
    explicit SimController(const Json& machine)
    {
        sim::Simulator::instance().useMachine(sim::machineFromJson(machine));
        sim::Simulator::instance().traceTo(dir_.file("trace"));
        fd_ = os::platform().open("/dev/corvane_sas_ioctl_node", O_RDONLY);
        id_ = new LinuxCtrlId(0, fd_, 0, 3, 0, 0, 0);
        ctrl_ = QtxSasHwrController::create(id_);
        ctrl_->addDataProvider(LinuxCvfDataProvider::getInstance());
    }
    ~SimController()
    {
        RaidManager::releaseAll();
        sim::Simulator::instance().traceTo("");
        delete ctrl_;
        delete id_;
        if (fd_ >= 0)
            os::platform().close(fd_);
    }

    ::Controller* ctrl() const { return ctrl_; }
    sim::Controller& model() { return sim::Simulator::instance().machine().controllers.at(0); }
    RaidManager* manager() { return RaidManager::getInstance(ctrl_); }

    // The trace lines of DCMDs with the opcode ("0x02010000"), from the start
    // or since the last clearTrace.
    std::vector<std::string> requests(const std::string& opcode) const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir_.read("trace"));
        std::string line;
        for (size_t n = 0; std::getline(in, line); ++n)
            if (n >= skip_ && line.find("opcode=" + opcode) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    size_t count(const std::string& opcode) const { return requests(opcode).size(); }
    // The trace lines of pass-through frames with the frame command, since the last clearTrace.
    std::vector<std::string> frames(int frameCmd) const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir_.read("trace"));
        std::string line;
        const std::string needle = " frame=" + std::to_string(frameCmd) + " ";
        for (size_t n = 0; std::getline(in, line); ++n)
            if (n >= skip_ && line.find(needle) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // The "len=" value of a trace line.
    static unsigned length(const std::string& line)
    {
        auto p = line.find(" len=");
        return p == std::string::npos ? 0u : unsigned(std::stoul(line.substr(p + 5)));
    }
    static std::string mbox(const std::string& line)
    {
        auto p = line.find(" mbox=");
        return p == std::string::npos ? std::string() : line.substr(p + 6, 24);
    }
    void clearTrace()
    {
        std::istringstream in(dir_.read("trace"));
        std::string line;
        size_t n = 0;
        while (std::getline(in, line))
            ++n;
        skip_ = n;
    }

private:
    test::TempDir dir_;
    int fd_ = -1;
    LinuxCtrlId* id_ = nullptr;
    ::Controller* ctrl_ = nullptr;
    size_t skip_ = 0;
};

} // namespace quovarn::testing
