#pragma once
// Which kinds of drive may share a virtual drive: kind = 2 x (solid-state)
// + (interface is not SAS). Built once per process from the permissions of
// the first controller that sets it.

#include <cstdint>

namespace quovarn {

class DriveMixMatrix {
public:
    // The process-wide table; a separately made one starts unbuilt.
    static DriveMixMatrix* getInstance();
    DriveMixMatrix() = default;

    // Acts only on the first call in the process; always 0.
    int set(uint8_t mediaMix, uint8_t ssdInterfaceMix, uint8_t hddInterfaceMix);
    // The table cell; 0 when either kind is above 3.
    uint8_t isMixAllowed(uint8_t kindA, uint8_t kindB) const;
    uint8_t getMediaMix() const { return mediaMix_; }
    uint8_t getSsdInterfaceMix() const { return ssdInterfaceMix_; }
    uint8_t getHddInterfaceMix() const { return hddInterfaceMix_; }
    bool isBuilt() const { return built_ != 0; }

    // The kind of a drive from its interface code and media type.
    static uint8_t kindOf(uint8_t interfaceCode, uint8_t mediaType);

private:
    uint8_t mediaMix_ = 0;
    uint8_t ssdInterfaceMix_ = 0;
    uint8_t hddInterfaceMix_ = 0;
    uint8_t table_[4][4] = {};
    uint8_t built_ = 0;
};

} // namespace quovarn
