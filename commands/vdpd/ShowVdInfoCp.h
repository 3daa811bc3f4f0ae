#pragma once
// The show-virtual-drives processor (CPID 26) of Corvane controllers: the
// VD table, the detail sections, the progress of background operations,
// the automatic background initialisation and the unmap setting of VDs,
// and the initialisation and erase progress of JBOD volumes.

#include "cvfdata/records/KrLdOps.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class RaidManager;
class VirtualDisk;

class ShowVdInfoCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    ShowVdInfoCp() = default;
    ~ShowVdInfoCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The volume is of the kind the command names; -1 otherwise.
    int validateIsVDorEPD(VirtualDisk* vd, bool vdKind, std::string& description, bool all, std::uint16_t number,
                          bool notJbod);
    // This processor's "Detailed Status" row: the kind's key with the
    // number, "Status", "ErrCd", "ErrMsg".
    static void crtDtldStatusForLd(std::uint16_t number, int code, const std::string& message, json::Object& row,
                                   bool vdKind, bool notJbod);
    // One row of the operation-status table from the LD progress record.
    static void showVdOpProgress(std::uint8_t number, std::uint8_t operation, json::Object& row, bool pointInTime,
                                 bool vdKind, KrLdProgress record, bool notJbod);
    static void formatEstimatedTimeLeft(std::uint16_t progress, std::uint16_t timeValue, char* text,
                                        std::uint16_t timeAgain, bool pointInTime);

private:
    struct Run;
    int prepare(Run& run, CpController* controller, CmdObject* command);
    int selectionNumber(Run& run, int i, std::uint16_t* number);
    void showOne(Run& run, VirtualDisk* vd, std::uint16_t number);
    void progressRow(Run& run, VirtualDisk* vd, std::uint16_t number);
    void autoBgiRow(Run& run, VirtualDisk* vd, std::uint16_t number);
    int unmapRow(Run& run, VirtualDisk* vd, std::uint16_t number);
    void detailSections(Run& run, VirtualDisk* vd, std::uint16_t number);
    void tableRow(Run& run, VirtualDisk* vd, std::uint16_t number);
    void addRow(Run& run, std::uint16_t number, int code, const std::string& message);
    void finish(Run& run);

    bool vdRowAdded = false;
};

} // namespace quovarn
