#pragma once
// A DCMD: a firmware management command with a 32-bit opcode, a 12-byte
// mailbox and an optional data buffer. Direction, transfer length and the
// forced mailbox bytes come from the DCMD table.

#include <cstdint>

#include "transport/request/DcmdTable.h"
#include "transport/request/DpParams.h"

struct DcmdMbox {
    uint8_t b[12] = {};
};
static_assert(sizeof(DcmdMbox) == 12, "DCMD mailbox");

class DcmdCvfDpParams : public CvfDpParams {
public:
    DcmdCvfDpParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                    uint32_t dataLength, uint16_t timeout, uint32_t controlCode);
    DcmdCvfDpParams(uint32_t opcode, const DcmdMbox& mbox, void* data, uint32_t dataLength,
                    uint16_t timeout, uint32_t controlCode);
    ~DcmdCvfDpParams() override = default;

    uint8_t getKind() const override { return REQ_DCMD; }
    uint8_t getFrameCmd() const override { return 5; }
    void buildFrame() override;
    uint32_t getDataLength() const override;
    uint16_t getFlags() const override;
    uint32_t getControlCode() const override { return controlCode_; }
    uint16_t getTimeout() const override { return timeout_; }
    virtual void setMboxFlags();

    // The caller's own non-zero length bounds what is copied into or out of
    // its buffer, even where the table fixes a larger transfer.
    uint32_t getBufferCapacity() const override;
    // Whether the table knows the opcode's length.
    virtual bool hasLengthRow() const;

    uint32_t getOpcode() const { return opcode_; }
    uint32_t getMbox0() const { return mboxWord(0); }
    uint32_t getMbox1() const { return mboxWord(1); }
    uint32_t getMbox2() const { return mboxWord(2); }
    const DcmdMbox& getMbox() const { return mbox_; }
    uint32_t getCallerLength() const { return dataLength_; }

private:
    void init();
    uint32_t mboxWord(int i) const;

    uint32_t opcode_;
    DcmdMbox mbox_;
    uint32_t dataLength_;
    uint16_t timeout_;
    uint32_t controlCode_;
};

// The same request answering length and direction from the private table.
class DcmdCvfDpPrvParams : public DcmdCvfDpParams {
public:
    DcmdCvfDpPrvParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                       uint32_t dataLength, uint16_t timeout, uint32_t controlCode);
    DcmdCvfDpPrvParams(uint32_t opcode, const DcmdMbox& mbox, void* data, uint32_t dataLength,
                       uint16_t timeout, uint32_t controlCode);

    uint32_t getDataLength() const override;
    uint16_t getFlags() const override;
    bool hasLengthRow() const override;

private:
    void overwriteLengths();
};
