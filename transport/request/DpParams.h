#pragma once
// Request parameters: the short-lived objects that carry one firmware
// request from its caller through Controller::execute to a data provider.

#include <cstdint>
#include <memory>

class ControllerId;

// The kinds by which a controller picks the provider of a request.
enum RequestKind : uint8_t {
    REQ_DCMD = 0,
    REQ_DCDB = 1,
    REQ_DRIVER = 2,
    REQ_STP = 3,
    REQ_HADRIX = 4,
    REQ_SMP = 5,
    REQ_NVME = 6,
};

class DpParams {
public:
    explicit DpParams(void* data) : data_(data) {}
    DpParams(const DpParams&) = delete;
    DpParams& operator=(const DpParams&) = delete;

    virtual uint8_t getKind() const = 0;
    virtual ~DpParams() = 0;

    void* getData() const { return data_; }
    // Changes only the stored pointer, never a frame already written.
    void setData(void* data) { data_ = data; }
    ControllerId* getCtrlId() const { return ctrlId_; }
    void setCtrlId(ControllerId* id) { ctrlId_ = id; }

private:
    void* data_;
    ControllerId* ctrlId_ = nullptr;
};

// A 64-byte frame aligned to 256 bytes in a buffer of its own. Writes that
// are misaligned or reach past byte 63 are dropped: the request classes
// rely on that for the fields that lie beyond the frame.
class CvfFrame {
public:
    CvfFrame();
    virtual ~CvfFrame() = default;
    CvfFrame(const CvfFrame&) = delete;
    CvfFrame& operator=(const CvfFrame&) = delete;

    uint8_t* getBuffer() { return frame_; }
    const uint8_t* getBuffer() const { return frame_; }

    void setU8(uint8_t offset, uint8_t value);
    void setU16(uint8_t offset, uint16_t value);
    void setU32(uint8_t offset, uint32_t value);
    void setU64(uint8_t offset, uint64_t value);
    void clear();

    uint8_t getU8(uint8_t offset) const;
    uint16_t getU16(uint8_t offset) const;
    uint32_t getU32(uint8_t offset) const;
    uint64_t getU64(uint8_t offset) const;

private:
    uint8_t* frame_;
    std::unique_ptr<uint8_t[]> buffer_;
};

// Base of every request that travels as a CVF frame.
class CvfDpParams : public DpParams {
public:
    CvfDpParams(uint32_t frameCmd, void* data);
    ~CvfDpParams() override;

    virtual uint8_t getFrameCmd() const { return static_cast<uint8_t>(frameCmd_); }
    virtual void buildFrame() = 0;
    virtual uint32_t getDataLength() const = 0;
    virtual uint16_t getFlags() const = 0;
    virtual uint32_t getControlCode() const = 0;
    virtual uint16_t getTimeout() const = 0;

    // How many bytes the caller's data buffer holds: a read never copies
    // more than this into it and a write never takes more from it. By
    // default the transfer length; the DCMD class narrows it to the
    // caller's own length when the table's length is larger.
    virtual uint32_t getBufferCapacity() const { return getDataLength(); }

    CvfFrame* getFrame() { return frame_.get(); }
    const CvfFrame* getFrame() const { return frame_.get(); }

    // The bytes of an answer a read takes at least: by default the whole of
    // the caller's buffer, the record it reads. A read of a record of
    // variable size takes less (the first read of a list only its head), and
    // a SCSI or SMP answer is as long as the device makes it (its requests
    // take nothing unless their caller says). A good status with fewer bytes
    // is no answer: the provider reports kShortAnswer.
    static constexpr uint32_t kWholeBuffer = 0xFFFFFFFFu;
    void setLeastAnswer(uint32_t bytes) { leastAnswer_ = bytes; }
    uint32_t getLeastAnswer() const { return leastAnswer_; }
    // The bytes of data the last answer brought into the caller's buffer:
    // the driver's data transfer length, at most what the buffer holds; 0
    // when the request was not carried.
    uint32_t getAnswered() const { return answered_; }
    void setAnswered(uint32_t bytes) { answered_ = bytes; }
    // The bytes a good answer says it holds (a SCSI page's or an SMP
    // response's own length), never more than its buffer: a read takes at
    // least these. Fewer than a header of them came: the header's bytes. 0
    // for an answer that gives no length of its own.
    virtual uint32_t getOwnLength(const uint8_t* /*data*/, uint32_t /*came*/) const { return 0; }

protected:
    // Writes the 24-byte header common to every frame.
    void writeHeader(uint8_t senseLength, uint8_t cmdStatus, uint8_t sgeCount,
                     uint16_t flags, uint16_t timeout, uint32_t xferLength);

private:
    uint32_t frameCmd_;
    std::unique_ptr<CvfFrame> frame_;
    uint32_t leastAnswer_ = kWholeBuffer;
    uint32_t answered_ = 0;
};

// The process-wide last transport status.
class TrvError {
public:
    virtual ~TrvError() = default;
    static void set(uint32_t status);
    static uint32_t getAndClear();
    TrvError() = delete;
};

void setLastStatus(uint32_t status);

// The result of a read answered with a good status but with fewer bytes
// than the read takes: a status of the tool's own, beyond the firmware's
// one-byte statuses; its low byte, the exit status, is 254.
constexpr int kShortAnswer = 0xFFFE;

// A read of the command running now came short. The provider notes it, and
// so does a caller that finds a record's counts beyond the bytes that came
// (shortAnswerFound notes it and answers kShortAnswer): the command's later
// changes are not sent, and its answer is that failure, whatever it built
// without the answer. Cleared before every controller's command.
int shortAnswerFound();
bool shortAnswerNoted();
void clearShortAnswerNote();

// Status words stored by the provider.
constexpr uint32_t kTrvFirmwareStatus = 0x02010000;
constexpr uint32_t kTrvIoctlFailure = 0x02020000;
