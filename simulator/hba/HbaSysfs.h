#pragma once
// The PCI functions of the simulated machine in sysfs, and what the mpt3sas
// driver adds to the tree while it is loaded: "/proc/mpt", "/dev/mpt3ctl"
// and a SCSI host per HBA.

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/hba/HbaModel.h"
#include "simulator/hba/PciConfig.h"

namespace quovarn::sim {

class Simulator;
class VirtualFs;
struct Machine;

// Every PCI function of the machine (the Corvane controllers, the HBAs and
// the root ports that lead to their buses) with its place under
// /sys/devices.
class PciTopology {
public:
    PciTopology(Simulator& sim, const Machine& m, const HbaSide& side);

    // "/sys/devices/pci0000:00/0000:00:04.0/0000:03:00.0" of a function
    // of the machine.
    std::string devicePath(const PciAddress& a) const;
    // "/sys/bus/pci/devices/<address>" links (relative, in address order)
    // to the functions' directories, each with its "config".
    void build(VirtualFs& fs) const;

private:
    struct Function {
        PciFunction id;
        std::string path;
        std::vector<uint8_t> config;
        bool vendorFile = true; // the directory gets a "vendor" file here
    };
    const Function* find(const PciAddress& a) const;
    std::string rootPortPath(uint16_t domain, uint8_t bus, bool corvaneRule, const PcieLink& link);

    std::vector<Function> functions_;
};

// "/proc/mpt", "/dev/mpt3ctl" and the HBAs' SCSI hosts (with the class
// links when hostClass), while the description loads the driver.
void buildHbaTree(VirtualFs& fs, Simulator& sim, const PciTopology& topology, bool hostClass);

} // namespace quovarn::sim
