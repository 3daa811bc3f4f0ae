#pragma once
// Controller profiles of Corvane controllers (CPID 90): /cN show profile
// lists the profiles the controller offers with their limits and marks;
// /cN set profile profileid=<id> asks for another profile, which the
// controller takes at the next reboot.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class CpController;

class CtProfileCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (90); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    CtProfileCp() = default;
    ~CtProfileCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Fills the row list with one row per profile; 0, or -1 when the list
    // cannot be read or does not lie within what was read.
    int buildProfileTable(CpController* controller, json::Object& row);
    static std::string getProfileLegend();

private:
    Adapter* fetchAdapter(CpController* controller);
    int showProfiles(CpController* controller);
    int setProfile(CpController* controller, CmdObject* command, std::uint8_t support);
    static void fillProfileRow(const std::uint8_t* entry, std::uint16_t current, std::uint16_t pending,
                               bool ehba, json::Object& row);

    json::Object spare_;
    json::Object row_;
    json::Array rows_;
};

} // namespace quovarn
