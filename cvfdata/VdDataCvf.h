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

    // Operations and validity checks.
    // Reads the allowed-operations word (and the extended record where the
    // controller has one); supported tells whether the controller validates.
    int readAllowedOps(uint8_t* supported);
    // Sends the opcode with the LD reference and the argument's low byte.
    int startVdOperations(uint32_t opcode, uint32_t argument);
    // Sets _hasBootPartition and _hasUserPartition from the partition tables.
    int scanPartitions();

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

    // Operations and the partition scan.
    int allowedTest(const char* name, unsigned bit, uint8_t* valid);
    bool allowedTruth(const char* name, unsigned bit, bool notSupported, int debugLevel = 3);
    int progressTest(const char* name, unsigned bit, uint8_t* inProgress);
    int ldCommand(uint32_t opcode, uint8_t byte4 = 0);
    void ldReference(uint8_t* mbox) const;
    uint32_t allowedOps_ = 0;
    uint8_t extAllowedOps_[8] = {};
    uint8_t _hasBootPartition = 0;
    uint8_t _hasUserPartition = 0;
};

} // namespace quovarn
