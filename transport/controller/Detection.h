#pragma once
// Controller detection: the explorer and detector-data interfaces every road
// to the hardware implements, the identity record passed between them, and
// the per-class detector lists.

#include <cstdint>

#include "runtime/support/CBFunctor.h"
#include "runtime/os/List.h"

class ControllerId;
class CtVendorDeviceId;

class ControllerExplorer {
public:
    // A new list of new ids, one per controller found, or null.
    virtual ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* supported) = 0;
    virtual ~ControllerExplorer() = default;
};

// The PCI identity of one controller.
class CddpData {
public:
    CddpData(uint16_t deviceId, uint16_t subDeviceId, uint16_t vendorId, uint16_t subVendorId)
        : deviceId_(deviceId), subDeviceId_(subDeviceId), vendorId_(vendorId),
          subVendorId_(subVendorId)
    {
    }
    virtual ~CddpData() = default;

    uint16_t getDeviceId() const { return deviceId_; }
    uint16_t getSubDeviceId() const { return subDeviceId_; }
    uint16_t getVendorId() const { return vendorId_; }
    uint16_t getSubVendorId() const { return subVendorId_; }

private:
    uint16_t deviceId_;
    uint16_t subDeviceId_;
    uint16_t vendorId_;
    uint16_t subVendorId_;
};

class ControllerDetectorDataProvider {
public:
    virtual CddpData* getCddpData(ControllerId* id) = 0;
    virtual int getPciInfo(ControllerId* id, uint8_t* pciInfo112) = 0;
    virtual ~ControllerDetectorDataProvider() = default;
};

// A detector answers the controller type code that serves the identity,
// 255 when its branch does not serve it.
using Detector = quovarn::CBFunctor1wRet<CddpData*, uint16_t>;
constexpr uint16_t kNoControllerType = 255;

class ControllerDetectMethodList {
public:
    static constexpr int kCapacity = 32;

    // A detector beyond the 32nd is dropped.
    void add(const Detector& detector);
    uint16_t detect(CddpData* data) const;
    uint8_t getCount() const { return count_; }

private:
    uint8_t count_ = 0;
    Detector detectors_[kCapacity];
};

// Owns every detection list.
class ControllerDetectMethodListContainer {
public:
    static ControllerDetectMethodListContainer* getInstance();
    void add(ControllerDetectMethodList* list) { lists_.add(list); }
    virtual ~ControllerDetectMethodListContainer();

private:
    ControllerDetectMethodListContainer() : lists_(4) {}
    ArrayList<ControllerDetectMethodList*> lists_;
};

// One class's own list: created and handed to the container on first use.
class DetectListSlot {
public:
    void registerDetector(const Detector& detector);
    ControllerDetectMethodList* get() const { return list_; }

private:
    ControllerDetectMethodList* list_ = nullptr;
};
