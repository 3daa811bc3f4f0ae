#pragma once
// A drive address as the user writes it: enclosure device id and slot (e:s).

#include <cstdint>

namespace quovarn {

class EnclSlotId {
public:
    EnclSlotId(uint16_t enclId, uint8_t slot) : enclId_(enclId), slot_(slot) {}
    virtual ~EnclSlotId() = default;
    uint16_t getEnclId() const { return enclId_; }
    uint8_t getSlot() const { return slot_; }

private:
    uint16_t enclId_;
    uint8_t slot_;
};

} // namespace quovarn
