#pragma once
// The base of every element of the RAID object model, the base of its data
// objects, and the identifiers that name elements inside a controller.

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

class RaidElementId {
public:
    RaidElementId() = default;
    RaidElementId(const RaidElementId&) = delete;
    RaidElementId& operator=(const RaidElementId&) = delete;
    virtual ~RaidElementId() = default;
};

class PhysicalDeviceId : public RaidElementId {
public:
    ~PhysicalDeviceId() override = default;
};

class PdIdCvf : public PhysicalDeviceId {
public:
    PdIdCvf(uint8_t enclIndex, uint8_t slotNumber, uint16_t deviceId, uint16_t enclDeviceId)
        : enclIndex_(enclIndex), slotNumber_(slotNumber), deviceId_(deviceId), enclDeviceId_(enclDeviceId)
    {
    }
    uint16_t getDeviceId() const { return deviceId_; }
    uint16_t getEnclDeviceId() const { return enclDeviceId_; }
    uint8_t getEnclIndex() const { return enclIndex_; }
    uint8_t getSlotNumber() const { return slotNumber_; }

private:
    uint8_t enclIndex_;
    uint8_t slotNumber_;
    uint16_t deviceId_;
    uint16_t enclDeviceId_;
};

class VdId : public RaidElementId {
public:
    explicit VdId(uint8_t targetId) : targetId_(targetId) {}
    ~VdId() override = default;
    virtual uint16_t getFullTargetId() const = 0;
    virtual bool isEqual(const VdId* other) const = 0;

    uint8_t getTargetId() const { return targetId_; }
    void setTargetId(uint8_t targetId) { targetId_ = targetId; }

private:
    uint8_t targetId_;
};

class VdIdCvf : public VdId {
public:
    // The first argument is not used; the VdId byte takes the low 8 bits of the target id.
    VdIdCvf(uint8_t ignored, uint16_t targetId, uint16_t seqNum)
        : VdId(static_cast<uint8_t>(targetId)), fullTargetId_(targetId), seqNum_(seqNum)
    {
        (void)ignored;
    }
    uint16_t getFullTargetId() const override { return fullTargetId_; }
    // Equal when the other is a VdIdCvf with the same 16-bit target id; the
    // sequence number takes no part.
    bool isEqual(const VdId* other) const override;

    uint16_t getSeqNum() const { return seqNum_; }
    void setTargetId(uint16_t targetId)
    {
        fullTargetId_ = targetId;
        VdId::setTargetId(static_cast<uint8_t>(targetId));
    }
    void setSeqNum(uint16_t seqNum) { seqNum_ = seqNum; }

private:
    uint16_t fullTargetId_;
    uint16_t seqNum_;
};

class ArrayId : public RaidElementId {
public:
    ~ArrayId() override = default;
};

class ArrayIdCvf : public ArrayId {
public:
    explicit ArrayIdCvf(uint16_t arrayRef) : arrayRef_(arrayRef) {}
    uint16_t getArrayRef() const { return arrayRef_; }

private:
    uint16_t arrayRef_;
};

class DiskGroupId : public RaidElementId {
public:
    explicit DiskGroupId(uint8_t index) : index_(index) {}
    uint8_t getIndex() const { return index_; }

private:
    uint8_t index_;
};

// The controller-specific data behind one element. Owns its identifier.
class RaidElementData {
public:
    RaidElementData(::Controller* controller, RaidElementId* id);
    RaidElementData(const RaidElementData&) = delete;
    RaidElementData& operator=(const RaidElementData&) = delete;
    virtual ~RaidElementData();

    ::Controller* getController() const { return controller_; }
    ::ControllerId* getControllerId() const { return controllerId_; }
    RaidElementId* getId() const { return id_; }

private:
    ::Controller* controller_;
    ::ControllerId* controllerId_;
    RaidElementId* id_;
};

// A facade over one data object, which it owns.
class RaidElement {
public:
    RaidElement(RaidElementData* data, ::Controller* controller) : controller_(controller), data_(data) {}
    RaidElement(const RaidElement&) = delete;
    RaidElement& operator=(const RaidElement&) = delete;
    virtual ~RaidElement();

    RaidElementId* getId() const { return data_ != nullptr ? data_->getId() : nullptr; }
    ::Controller* getController() const { return controller_; }
    RaidElementData* getData() const { return data_; }

private:
    ::Controller* controller_;
    RaidElementData* data_;
};

} // namespace quovarn
