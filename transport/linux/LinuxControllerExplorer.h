#pragma once
// Finds the RAID controllers served by the Corvane kernel drivers: opens the
// two driver nodes (creating them from /proc/devices when missing or stale),
// builds the adapter map of their SCSI hosts and turns it into ids,
// hardware-RAID controllers first, each group in PCI order.

#include <cstdint>

#include "transport/controller/Detection.h"

struct AdapterMapEntry {
    uint16_t host_no;
    uint16_t domain;
    uint16_t bus;
    uint8_t slot;
    uint8_t func;
};

constexpr int kMaxAdapters = 32;

class LinuxControllerExplorer : public ControllerExplorer {
public:
    static LinuxControllerExplorer* getInstance();

    ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supported) override;
    ~LinuxControllerExplorer() override;

    int getCtrlCount();
    // Copies all 32 entries; -1 for a null output.
    int getHostMap(AdapterMapEntry* out);

    int openDriverNode(uint32_t idType);
    static int isKernelVersionAtLeast(int major, int minor);
    int cli_get_adapter_map();
    int getProcAdapterMap();
    static int comparePciAddress(const void* a, const void* b);

    int getHandle(uint32_t idType) const { return idType == 0 ? hDvr_ : hDvrSwr_; }

private:
    LinuxControllerExplorer();
    void closeNodes();
    void store(uint32_t idType, const AdapterMapEntry& entry);

    int hDvr_ = -1;
    int hDvrSwr_ = -1;
    uint32_t ctrlCount_ = 0;
    uint32_t idTypes_[kMaxAdapters] = {};
    AdapterMapEntry map_[kMaxAdapters] = {};
};
