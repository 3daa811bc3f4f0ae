#pragma once
// The data object of one drive of a Corvane controller: the drive's
// firmware records, fetched on first use and kept for the object's life.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/PdData.h"

class DpParams;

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

    // ---- drive operations: one DCMD with the given mailbox and no data.
    int startPdOperations(uint32_t opcode, const uint8_t mbox[12]);
    // Error counts the controller keeps for the drive and for its slot.
    int getPdErrorStats(uint32_t* driveCount, uint32_t* slotCount);
    // 1 clears the drive's count, 2 its slot's; any other kind sends nothing.
    int clearPdErrorStats(uint32_t kind);
    int sendPdCmd02020400();

    // ---- validity and configuration questions
    bool isSMARTSupported();
    // The drive's drive group, span and arm; apply (may be null) is 0 when
    // span and arm do not apply (enhanced RAID 1E).
    int getPdConfigInfo(uint8_t* diskGroup, uint8_t* span, uint8_t* arm, uint8_t* apply);

    // ---- pass-through readers
    int getPdTemparatureData(uint8_t* buffer32);
    // 68 characters, no terminating NUL: serial, model, firmware revision.
    int getSATAPDRevision(char* text68, uint8_t* length);
    int getSasSataBridgeVersion(uint8_t* buffer158, uint16_t target);
    int getSASDriveInqInfo(char* text9);
    // Reads count blocks from first into buffer (count x block size bytes).
    int readSector(uint8_t* buffer, uint32_t first, int count);
    bool isDrivePageSupported(uint8_t page);
    bool isDriveLogPageSupported(uint8_t page);
    // Vendor SMART log family: 0 success, 1 failure (or the record's load status).
    int HandleSmartCommand(int kind, uint8_t logSelect, uint8_t* data, uint32_t length);
    int SSDSmartReadData(uint8_t* data, uint32_t length);
    int SSDSmartSendCommand(uint8_t* data, uint32_t length);
    int SmartGetCommandStatus();
    int DiagIdentify(uint8_t* out512);
    int GetBlockInfo(uint16_t unused, uint16_t* flashAddress, uint32_t* statusCode);
    // A SATA pass-through request for the caller to send and delete: on an
    // IT HBA the library's STP pass-through request (libraryStatus is not
    // used), else the controller's; none for a write without its data.
    DpParams* createStpRequest(uint8_t target, uint8_t unused, const uint8_t* fis, uint32_t fisLength,
                               uint8_t* response, uint32_t length, uint8_t* data, uint8_t direction,
                               uint32_t stpFlags, int* libraryStatus = nullptr);
    int getNVMeIdentityData(uint8_t* buffer4096);
    int getNVMeMaxWidth(int code);
    // The unit serial page through the in-house library (text: 255 bytes).
    int hxReadUnitSerialPage(char* text255, uint8_t lun);
    static void trimSpaces(char* text);

    // ---- SMART and power-on hours
    int getSASPdPOH(uint8_t* page32);
    int requestSenseData(uint16_t deviceId, int* senseKeyByte, int* asc, int* ascq, std::string* message);
    static uint16_t readHexWord(const uint8_t* buffer, int position);
    void waitThreeSeconds();
    int PdSmartCarrierInfo(json::Object& out);

    // ---- texts derived from the drive
    // The world wide name into text (textSize bytes, always terminated).
    uint8_t getPdWWN(char* text, size_t textSize);
    bool getPdNandVendor(std::string* vendor, const std::string& model);
    // Appends the connectors of a port and the link width to text (kConnectorNameSize bytes).
    int getConnectorName(uint8_t port, char* text, bool noWidth);
    // Joins two path names into out (kConnectorTextSize bytes).
    int sortConName(const char* name0, const char* name1, char* out);
    int splitConnectorName(const char* name, int* first, int* second);
    static constexpr size_t kConnectorNameSize = 50;
    static constexpr size_t kConnectorTextSize = 100;

    const uint8_t* pdInfo() const { return pdInfo_; }
    const uint8_t* allowedOps() const { return allowedOps_; }
    // The SMART information record once getKrPdDFFInfo has loaded it, else null.
    const uint8_t* smartInfo() const { return dffInfo_; }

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
    // The drive reference (record bytes 0-3) in mailbox bytes 0-3; the record is loaded first.
    int refMailbox(uint8_t mbox[12]);
    // The DCMD with the mailbox, no data.
    int sendMailbox(uint32_t opcode, const uint8_t mbox[12]);
    // Loads the record and sends the DCMD with the drive reference in the mailbox.
    int refOperation(uint32_t opcode, const char* name, int level, const char* text);
    int pauseResume(uint32_t opcode, uint8_t resume, const char* name, const char* kind);
    // The allowed-operations tests and the record permission tests.
    int allowedOpsBit(uint8_t* valid, size_t byte, unsigned bit, const char* name, uint16_t shownId);
    bool secureEraseAllowed(unsigned bit, const char* name);
    int recordBit(uint8_t* out, size_t byte, unsigned bit, const char* name, const char* tail);
    // One SCSI pass-through to target (frame command 4, LUN 0).
    int sendScsi(uint8_t target, const uint8_t* cdb, uint8_t cdbLength, void* data, uint32_t length,
                 uint8_t direction, uint8_t senseLength = 0, void* sense = nullptr);
    int sendStp(uint8_t target, const uint8_t* fis, void* data, uint32_t length, uint8_t direction, uint32_t flags);
    // Whether the supported-pages list that the CDB reads names the code.
    bool pageListed(const char* name, const uint8_t* cdb10, uint8_t code);
    int standardInquiry(uint8_t target, uint8_t* page256, uint8_t evpd, uint8_t page, uint8_t alloc);

    PdIdCvf* pdId_;
    uint8_t* pdInfo_ = nullptr;
    uint8_t* carrierInfo_ = nullptr;
    uint8_t* dffInfo_ = nullptr;
    uint8_t allowedOps_[4] = {};
    uint16_t frnFwState_ = 0xFFFF;
    uint8_t frnSeqNumZero_ = 0;
};

} // namespace quovarn
