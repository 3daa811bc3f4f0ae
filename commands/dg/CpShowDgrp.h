#pragma once
// The drive-group show of Corvane controllers (CPID 3): the topology of
// the drive groups with the controller's hot spares, on request their
// virtual drives, drives and free space, and the mirror and Lumatier views.

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class CpShowDgrp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    CpShowDgrp() = default;
    ~CpShowDgrp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    int reportResult(int code, std::string description);
    int process_mirror(CpController* controller, const parser::OptionQuery& query,
                       const std::vector<DiskGroup*>& groups);
    int process_cc(CpController* controller, const std::vector<DiskGroup*>& groups);

private:
    // The named numbers without a candidate: one row each; whether any.
    bool notFoundRows(const parser::OptionQuery& query, std::size_t candidates);
    void spareRows(RaidManager* manager, json::Array& rows);
    void allSections(RaidManager* manager, const parser::OptionQuery& query, std::uint32_t oem, json::Object& out);
    void driveSections(RaidManager* manager, const parser::OptionQuery& query, json::Object& out);
};

} // namespace quovarn
