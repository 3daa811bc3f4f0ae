#pragma once
// The frame the virtual-drive operation processors share: the objects the
// command addresses, one row per handled object and the failure flag.

#include "driver/FirstFailure.h"
#include "driver/MWCliRootCp.h"
#include "parser/OptionQuery.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class VirtualDisk;

class VdOpFrameCp : public MWCliRootCp {
protected:
    struct Frame {
        bool isVd = false;
        bool all = false;
        int count = 0;
        std::string description;
        // The name of the last operation branch entered; rows carry it.
        std::string operation;
        bool failed = false;
        // "all" found nothing of the kind: the command ends as a success.
        bool nothingConfigured = false;
        // The status of the last data-model call, and the first that
        // failed: the command's code whatever the objects after it answer.
        int lastStatus = 0;
        int firstFailure = 0;
        std::uint8_t number = 0;
        ArrayList<VirtualDisk*>* vds = nullptr;
        json::Object row;

        void note(int status)
        {
            lastStatus = status;
            noteFirstFailure(firstFailure, status);
        }
        int result() const { return firstFailureOr(firstFailure, lastStatus); }
    };

    // The list check, the object count and the sorted list; false when the
    // command ended here (the document is printed; nothingConfigured tells
    // the success of an empty "all" from a failure).
    bool selectObjects(CpController* controller, const parser::OptionQuery& q, const std::string& verb,
                       std::uint8_t vdCount, const std::string& noList, Frame& f);
    // The volume of object i; null when it is skipped or refused (a row).
    VirtualDisk* chooseObject(const parser::OptionQuery& q, Frame& f, int i, const std::string& invalidNumber);
    void fail(Frame& f, int code, const std::string& text);
    void succeed(Frame& f);
    // Records the status; a non-zero one fails the object with rowCode
    // (the status itself when rowCode is 0) and its text, else the fallback.
    bool failedCall(Frame& f, int status, const std::string& fallback, int rowCode = 0);
    // The legend of the second vocabulary after a failure.
    void legendOnFailure(const Frame& f);
    // A manager and its adapter; false when the command ended here.
    RaidManager* openManager(CpController* controller, const std::string& noManager, const std::string& failed,
                             bool statusAsCode);
};

} // namespace quovarn
