#pragma once
// Connector mode of Corvane controllers: /cN/mM show, /cN/mall show and
// /cN/mM (or mall) set mode=auto over the controller's connector-mode record.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;

class CtModeMuxCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    CtModeMuxCp() = default;
    ~CtModeMuxCp() override = default;
    int process(CpController* controller, CmdObject* command) override;

    // "Internal", "External", "Auto"; "Unknown" for any other value.
    static const char* getMuxModeName(std::uint8_t mode);
    void buildMuxModeRow(std::uint8_t ctrl, std::uint8_t group, const std::string& text);
    void buildMuxSetRow(std::uint8_t ctrl, const std::string& text);

private:
    struct Target {
        bool all = false;
        std::uint8_t group = 0;
    };
    static Target readTarget(CmdObject* command);
    int checkGroups(Adapter* adapter, const Target& target);
    int showModes(Adapter* adapter, std::uint8_t ctrl, const Target& target);
    int setModes(Adapter* adapter, std::uint8_t ctrl, const Target& target, CmdObject* command);
    int fail(int status, const char* message);

    json::Object row_;
    json::Array rows_;
    std::string successText_;
    std::string message_;
};

} // namespace quovarn
