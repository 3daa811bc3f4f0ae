#pragma once
// The show-drives processor (CPID 15) of Corvane controllers: the drive
// table, the detail sections with the hot-spare section, power-on hours,
// the security key id and the JBOD view.

#include "driver/MWCliRootCp.h"

#include <cstdint>

namespace quovarn {

class ShowDriveCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    ShowDriveCp();
    ~ShowDriveCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    struct Run;
    bool securityEnabled();
    bool selectDrives(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives, int* result);
    void showOne(Run& run);
    void detailRows(Run& run);
    void powerOnHours(Run& run);
    void keyId(Run& run);
    void jbodRow(Run& run);
    void tableRow(Run& run);
};

} // namespace quovarn
