#pragma once
// The processor that changes properties of virtual drives and JBODs
// (CPID 35): one row per object and property option.

#include "driver/MWCliRootCp.h"
#include "parser/OptionQuery.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quovarn {

class Adapter;
class VirtualDisk;

class SetVdPropCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    SetVdPropCp();
    ~SetVdPropCp() override;

    int process(CpController* controller, CmdObject* command) override;

    void crtDtldStatusForVdProp(std::uint8_t number, const std::string& property, const std::string& value, int code,
                                const std::string& error, json::Object& row);
    int validateIsVDorEPD(VirtualDisk* vd, bool isVd, const std::string& property, bool quiet, std::uint16_t number);

private:
    // The state of one command.
    struct Run {
        // The code of the last step, and the first step that failed, which
        // is the command's code whatever the later objects and options
        // answer (a refusal that sets no code changes neither).
        int retCode = 0;
        int firstFailure = 0;
        bool propFailed = false;
        std::string description;
        bool wtModeWarning = false;
        bool isAllObj = false;
        std::string objName;
        int objCount = 0;
        int ldNo = 0;
        VirtualDisk* vd = nullptr;
        std::uint8_t cachePolicy = 0;
        std::uint8_t sscdTargetId = 0xFF;
        std::uint8_t mfcData[80] = {};
        std::uint32_t oem = 0;
        Adapter* adapter = nullptr;
        ArrayList<VirtualDisk*>* vds = nullptr;
        json::Object row;
        // Set by a handler that ends the whole command with its result.
        bool stopped = false;
        int stopResult = 0;
    };
    using Setter = std::function<int()>;

    // Preparation; false when the command ended early with *result.
    bool prepare(CpController* controller, const parser::OptionQuery& q, Run& r, int* result);
    // The object of entry i; null when it takes no options.
    VirtualDisk* chooseObject(const parser::OptionQuery& q, Run& r, int i);
    void optionLoop(const parser::OptionQuery& q, Run& r);
    // False when the rest of this object's options are skipped.
    bool dispatch(const parser::OptionQuery& q, Run& r, int position);
    int finish(Run& r);

    void addRow(Run& r, const std::string& property, const std::string& value, int code, const std::string& error);
    // A failed step's code: the last step's, and the command's when it is
    // the first failure.
    void failCode(Run& r, int code);
    // A failed step: the status, its text (or the fallback), the row.
    void failRow(Run& r, const std::string& property, const std::string& value, int status,
                 const std::string& fallback);
    void refuse(Run& r, const std::string& property, const std::string& value, const std::string& text);
    // The setter and the commit; true when the change went out. The
    // success row shows shownOnSuccess when given, else value.
    bool apply(Run& r, const std::string& property, const std::string& value, const Setter& setter,
               const std::string& setFailed, const std::string& commitFailed, const char* shownOnSuccess = nullptr);
    // A change that did not go out is not kept for a later commit.
    void dropCachedProperties(Run& r);

    void writeCache(const parser::OptionQuery& q, Run& r);
    void hostAccess(const parser::OptionQuery& q, Run& r);
    void readCache(const parser::OptionQuery& q, Run& r);
    void ioPolicy(const parser::OptionQuery& q, Run& r);
    void accessPolicy(const parser::OptionQuery& q, Run& r);
    void driveCache(const parser::OptionQuery& q, Run& r);
    bool ssdBlocksDriveCache(Run& r);
    void name(const parser::OptionQuery& q, Run& r);
    void autoBgi(const parser::OptionQuery& q, Run& r);
    void hidden(const parser::OptionQuery& q, Run& r);
    void ssdCaching(const parser::OptionQuery& q, Run& r);
    void security(const parser::OptionQuery& q, Run& r);
    void unmap(const parser::OptionQuery& q, Run& r);
    void bootDrive(const parser::OptionQuery& q, Run& r);
    void dataProtection(const parser::OptionQuery& q, Run& r);
    // False when the rest of this object's options are skipped.
    bool cacheBypass(const parser::OptionQuery& q, Run& r, const std::string& text);
    void emulationType(Run& r, const std::string& text);
    // The success row of an operation the firmware carries out at once.
    void doneRow(Run& r, const std::string& property, const std::string& value);

    bool isVdObj = false;
    std::uint16_t kind_ = 0;
};

} // namespace quovarn
