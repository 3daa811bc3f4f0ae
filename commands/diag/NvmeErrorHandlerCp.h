#pragma once
// NVMe drives that failed the controller's initialisation (CPID 103):
// /cN show failedNvmeDevices lists them, sorted by enclosure and slot;
// /cN[/eN]/sN show, start (force only: the repair wipes the drive) and stop
// repair act per drive and report one status row each.

#include "cvfdata/records/KrNvmeDpm.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

namespace parser {
class OptionQuery;
}

class Adapter;
class CpController;

class NvmeErrorHandlerCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (103); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    NvmeErrorHandlerCp() = default;
    ~NvmeErrorHandlerCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The rows of the failed-device table into rows; 0, or the code of a
    // failed lookup.
    int showNVMeInitErrorList(CpController* controller, json::Array& rows);
    // Every named drive's repair request; 0, or -1 when any drive failed.
    int sendNVMeRepairRequest(CpController* controller, CmdObject* command);
    void searchList(std::uint16_t enclId, std::uint16_t slotId, std::uint16_t* index, bool* found);
    int validateAndSendRequest(std::uint16_t index, bool found);
    void formOpStat(int status, std::uint16_t enclId, std::uint16_t slotId);
    void sortNvmeInitList();
    static int compareInitListEntry(const void* first, const void* second);
    static std::string getLegend();
    // The "Error" column of an initialisation error reason.
    static const char* reasonText(std::uint8_t reason);

    // Status codes of rows whose request is never sent.
    static constexpr int kDriveNotFound = 0xDEAD;
    static constexpr int kNotRepairable = 0xDEAF;
    // The repair operations of the request's mailbox byte 0.
    enum Operation : std::uint8_t { kNone = 0, kStart = 1, kShowStatus = 2, kStop = 3 };

private:

    int fetchAdapter(CpController* controller);
    int readErrorList();
    // The list form's result: the table and its legend in the response data.
    int showTable(CpController* controller);
    int reportEmptyList(bool listForm);
    // The operation the options name; -1 after reporting a refused form.
    int readOperation(const parser::OptionQuery& options);
    int sendToNamedDrives(const parser::OptionQuery& options);
    // One request per list entry that matches (a value of -1 matches all).
    int sendToMatching(int enclId, int slotId);
    std::uint16_t deviceCount() const;
    KrNvmeErrorEntry* entryAt(std::uint16_t index) const;

    std::string description_;
    json::Object row_;
    json::Array statusRows_;
    std::uint8_t operation_ = kNone;
    std::uint16_t enclId_ = 0xFFFF;
    std::uint16_t slotId_ = 0xFFFF;
    std::uint8_t allSlots_ = 0;
    std::uint8_t allEncls_ = 0;
    std::int32_t enclCount_ = 0xFFFF;
    std::int32_t slotCount_ = 0xFFFF;
    Adapter* adapter_ = nullptr;
    // The failed-device list as read and sorted, and the bytes it holds.
    std::unique_ptr<std::uint8_t[]> list_;
    std::size_t listBytes_ = 0;
};

} // namespace quovarn
