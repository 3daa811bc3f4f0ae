#pragma once
// /cN/eE set time=systemtime on an HBA (CPID 104): every addressed
// enclosure's clock is set to the host's time with MAINTENANCE OUT, SET
// TIMESTAMP, one enclosure after the other; a row per enclosure set, a
// status row per failure.

#include "driver/ITCpFrame.h"
#include "hbadata/ITScsiPassthru.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class ITStEncCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 104; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStEncCp() = default;
    ~ITStEncCp() override = default;

    // 0 when every addressed enclosure was set, -1 when one failed or none
    // was found, the library's result when the enclosure list is unreadable.
    int process(CpController* controller, CmdObject* command) override;

    // SET TIMESTAMP of milliseconds to the enclosure device: 0, the
    // library's result, the SCSI status, or 0x8015 without a record.
    static int setEnclosureTimestamp(int kind, std::uint32_t ctrlId, std::uint16_t enclDeviceId,
                                     std::uint64_t milliseconds);
    // {"Ctrl", "EID", "Status", "ErrCd", "ErrMsg"} ("-" texts for code 0).
    static void addStatusRow(std::uint8_t ctrl, std::uint16_t enclDeviceId, int code, const std::string& message,
                             json::Object& row);
    // {"Ctrl", "EID", "Prop", "Value"}.
    static void addPropertyRow(std::uint8_t ctrl, std::uint16_t enclDeviceId, const std::string& property,
                               const std::string& value, json::Object& row);
    // The pass-through road with the flavour of kind.
    static int IssueSCSIPassthroughCmd(hadrix::HX_LIB_REQUEST* request, int kind);

private:
    // Sets one enclosure's clock to the time read now; a row either way.
    bool setOne(const hba::HbaIdentity& hba, std::uint16_t enclDeviceId, const char* property,
                json::Array& properties);

    std::unique_ptr<EnclRecord[]> enclList_;
};

} // namespace quovarn
