#pragma once
// The data object of one drive of a Corvane controller: the drive's
// firmware records, fetched on first use and kept for the object's life.

#include <cstdint>

#include "model/PdData.h"

namespace quovarn {

class PdIdCvf;

class PdDataCvf : public PdData {
public:
    // A null id is accepted; every loader then fails with -1.
    PdDataCvf(::Controller* controller, PdIdCvf* id);
    ~PdDataCvf() override;

    // Loaders: 0 when the record is held (nothing is sent again), else the
    // status of the failed request; a failed load keeps nothing.
    int getKrPdInfo();
    int getKrPdSmartCarrierInfo();
    int getKrPdDFFInfo();
    // Whether the controller validates drive operations; when it does, the
    // drive's allowed-operations record is read again.
    int doesFWSupportPdValidation(uint8_t* supported);
    int getAdapter(Adapter** adapter);
    // The target id of a pass-through frame to this drive: the device id,
    // refused (-1) when it does not fit the frame's one-byte target field.
    int passThroughTarget(uint8_t* target);

    const uint8_t* pdInfo() const { return pdInfo_; }
    const uint8_t* allowedOps() const { return allowedOps_; }

#include "cvfdata/PdDataCvfOps.inc"

private:
    uint16_t idDeviceId() const;
    // The enclosure preamble of the enclosure operations; 0 when it passes.
    int enclosurePreamble(bool checkInEnclosure, Adapter** adapter);
    // The connector index of the drive's enclosure into index (left as is when none).
    int enclosureConnectorIndex(uint8_t* index, uint8_t skipCheck);
    template <typename T>
    int readField(T* out, size_t offset, const char* name);
    int loadRecord(uint32_t opcode, uint32_t size, uint8_t** field);

    PdIdCvf* pdId_;
    uint8_t* pdInfo_ = nullptr;
    uint8_t* carrierInfo_ = nullptr;
    uint8_t* dffInfo_ = nullptr;
    uint8_t allowedOps_[4] = {};
    uint16_t frnFwState_ = 0xFFFF;
    uint8_t frnSeqNumZero_ = 0;
};

} // namespace quovarn
