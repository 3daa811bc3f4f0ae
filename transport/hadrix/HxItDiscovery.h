#pragma once
// The HBA road of discovery: the id of an HBA, the explorer that asks each
// library flavour for its controllers, the detector data provider that reads
// an HBA's PCI identity through the library, and the manager that ties them
// together and gives each HBA controller its flavour's provider.

#include <cstdint>
#include <string>
#include <vector>

#include "transport/controller/Controller.h"
#include "transport/controller/ControllerMgmt.h"
#include "transport/controller/Detection.h"

// The library's result codes that describe an adapter's state.
enum HxAdapterState : uint32_t {
    HX_ADAPTER_GOOD = 1,
    HX_ADAPTER_RECOVERABLE = 0x8135, // invalid state, but a download, erase, set or get may repair it
    HX_ADAPTER_TAMPERED = 0x8161,    // invalid or tampered, cannot be recovered
};

class HxItCtrlId : public ControllerId {
public:
    HxItCtrlId(uint32_t hxCtrlId, uint32_t bus, uint8_t device, uint8_t function, uint16_t domain,
               uint32_t adapterState, uint8_t ctrlNum)
        : hxCtrlId_(hxCtrlId), bus_(bus), device_(device), function_(function), domain_(domain),
          adapterState_(adapterState)
    {
        setCtrlNum(ctrlNum);
    }
    ~HxItCtrlId() override = default;

    uint32_t getHxCtrlId() const { return hxCtrlId_; }
    uint32_t getBus() const { return bus_; }
    uint8_t getDevice() const { return device_; }
    uint8_t getFunction() const { return function_; }
    uint16_t getDomain() const { return domain_; }
    uint32_t getAdapterState() const { return adapterState_; }

    // Where the flavours' ioc walks placed the HBA: its ioc number and
    // whether among the IT HBAs (else among the IR3 HBAs).
    void setWalkPlace(uint32_t ioc, bool amongIt)
    {
        walkIoc_ = ioc;
        amongIt_ = amongIt;
        walkPlaced_ = true;
    }
    bool hasWalkPlace() const { return walkPlaced_; }
    uint32_t getWalkIoc() const { return walkIoc_; }
    std::string whereFound() const override { return walkPlaced_ ? "ioc " + std::to_string(walkIoc_) : std::string(); }
    bool isPlacedAmongIt() const { return amongIt_; }

    // An HBA the library lists but that could not be brought up keeps its
    // id: the library's code. An adapter left in an invalid state (no
    // repair asked for) counts as failed with that state.
    uint32_t getInitFailure() const override
    {
        if (ControllerId::getInitFailure() != 0)
            return ControllerId::getInitFailure();
        return adapterState_ == HX_ADAPTER_GOOD ? 0 : adapterState_;
    }

private:
    uint32_t hxCtrlId_;
    uint32_t bus_;
    uint8_t device_;
    uint8_t function_;
    uint16_t domain_;
    uint32_t adapterState_;
    uint32_t walkIoc_ = 0;
    bool amongIt_ = true;
    bool walkPlaced_ = false;
};

// The library's code with which the HBA of the id could not be brought up;
// 0 for a usable HBA and for any other id.
uint32_t hxInitFailureOf(const ControllerId* id);

// Whether the id is an HBA's (id type 15 or 16) and so an HxItCtrlId.
bool isHxItCtrlId(const ControllerId* id);
// The library controller id of an HBA id; 0 for any other id.
uint32_t hxCtrlIdOf(const ControllerId* id);

class HxItControllerExplorer : public ControllerExplorer {
public:
    static HxItControllerExplorer* getInstance();
    // The IT flavour's ids, then the IR3 flavour's; null when neither flavour
    // listed a controller or a flavour is not available. A flavour whose
    // initialisation failed after listing its controllers gives each of them
    // a failed id. The argument is not consulted.
    ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supported) override;
    // Before a command that may change the HBA of the id: the answers its
    // place rests on (the adapter information and PORT FACTS of every ioc
    // number the walks placed or left out before it, and its own) read
    // once more and compared with what the walks read. Empty when every one
    // answers as it did; otherwise what answered differently, with subject
    // naming it ("ioc 2"). Nothing is read for an id of another road.
    std::string confirmNumbering(const ControllerId& named, std::string& subject);
    // Before a command that may change the HBA of the id, addressed by what
    // it is rather than by its number (a command for every controller):
    // the answers that tell what it is (the adapter information of its own
    // ioc number, and PORT FACTS for the IT adapter type) read once more and
    // compared with what the walks read. Empty when they answer as they
    // did; otherwise what answered differently.
    std::string confirmIdentity(const ControllerId& named, std::string& subject);
    // The same for every ioc number the walks asked, as before a command
    // for a number past the last controller found; empty when the HBA road
    // walked none.
    std::string confirmEveryIoc(std::string& subject);
    ~HxItControllerExplorer() override = default;

private:
    HxItControllerExplorer() = default;
};

class HxItCddp : public ControllerDetectorDataProvider {
public:
    static HxItCddp* getInstance();
    CddpData* getCddpData(ControllerId* id) override;
    // The same, with the library's answer (0 with identity data).
    CddpData* getCddpData(ControllerId* id, uint32_t& result);
    // An HBA's PCI block stays zero: 0, the block untouched.
    int getPciInfo(ControllerId* id, uint8_t* pciInfo112) override;
    ~HxItCddp() override = default;

private:
    HxItCddp() = default;
};

class HxItControllerMgmt : public ControllerMgmt {
public:
    // The manager of both library flavours (built with off 0).
    static HxItControllerMgmt* getInstance(uint8_t off = 0);
    ArrayList<ControllerId*>* detect() override;
    std::vector<NumberingDevice> takeNumberingDevices(ArrayList<ControllerId*>* ids) override;
    ArrayList<Controller*>* createControllers(ArrayList<ControllerId*>* ids) override;
    Controller* create(ControllerId* id) override;
    ~HxItControllerMgmt() override = default;

private:
    explicit HxItControllerMgmt(uint8_t off);
    uint8_t off_;
};
