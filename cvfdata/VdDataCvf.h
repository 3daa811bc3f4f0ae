#pragma once
// The data object of one virtual drive of a Corvane controller. It points
// at the LD properties and parameters of a configuration record and keeps
// the virtual drive's spans.

#include <cstdint>

#include "model/VdData.h"

namespace quovarn {

class VdIdCvf;

class VdDataCvf : public VdData {
public:
    VdDataCvf(::Controller* controller, VdIdCvf* id) : VdData(controller, id), vdId_(id) {}
    // Deletes the spans it keeps.
    ~VdDataCvf() override;

    // Caller-owned 32-byte records (the configuration's LD record and +32).
    void setLdProperties(uint8_t* properties) { ldProperties_ = properties; }
    void setLdParameters(uint8_t* parameters) { ldParameters_ = parameters; }
    VdIdCvf* getVdId() const { return vdId_; }

    // Record loaders: 0, or the status of the failed LD information read.
    int getKrLdInfo();
    int getKrLdProperties();
    int getKrLdParameters();

#include "cvfdata/VdDataCvfOps.inc"

private:
    int propertiesByte(size_t offset, uint8_t* out);
    int parametersByte(size_t offset, uint8_t* out);
    uint8_t targetByte() const;

    uint8_t useCfgRecord_ = 0;
    uint8_t* ldInfo_ = nullptr;
    VdIdCvf* vdId_;
    uint8_t* ldProperties_ = nullptr;
    uint8_t* ldParameters_ = nullptr;
    ArrayList<Span*>* spans_ = nullptr;
};

} // namespace quovarn
