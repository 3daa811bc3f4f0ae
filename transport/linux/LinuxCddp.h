#pragma once
// The detector data provider of the Corvane road: reads a controller's PCI
// identity with the controller-information DCMD before the controller object
// exists, and fills its PCI information block from the adapter map.

#include "transport/controller/Detection.h"

class LinuxCddp : public ControllerDetectorDataProvider {
public:
    static LinuxCddp* getInstance();

    CddpData* getCddpData(ControllerId* id) override;
    // The same, with the request's status (0 with identity data) and, for
    // a request that failed in the OS (-1), its errno (else 0).
    CddpData* getCddpData(ControllerId* id, int& status, int* osError = nullptr);
    int getPciInfo(ControllerId* id, uint8_t* pciInfo112) override;
    ~LinuxCddp() override = default;

private:
    LinuxCddp() = default;
};
