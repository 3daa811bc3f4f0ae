#pragma once
// Patrol-read control of Corvane controllers: /cN start, stop (abort),
// pause and resume pr. Each reports one method result row under
// "Controller Properties" (success) or in "Detailed Status" (failure).

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;

// The frame the four processors share: the adapter lookup, the walk over
// the options, the two row lists and the response.
class PatrolReadCp : public MWCliRootCp {
protected:
    struct Rows {
        std::uint8_t ctrl = 0;
        json::Array failures;
        json::Array successes;
        bool failed = false;
        json::Object row;
        // Set when the code is returned without a response of this processor.
        bool atOnce = false;
    };

    int runFrame(CpController* controller, CmdObject* command, const char* name);
    // The processor's per-option debug line.
    virtual void debugOption(int tokenId, std::uint32_t index, std::uint32_t count) = 0;
    // The action on the patrol-read option; answers the processor's code.
    virtual int act(Adapter* adapter, Rows& rows) = 0;
    virtual const char* failureMark() const = 0;

    // The failure rows to "Detailed Status", the successes to "Controller
    // Properties", and the response printed.
    void finishRows(Rows& rows);
    void addRow(Rows& rows, std::int32_t status, const std::string& method, const std::string& message,
                bool toFailures);
    // The firmware's text of the status, or the fallback when it has none.
    std::string firmwareText(int status, const char* fallback);
};

class StrtCtrP : public PatrolReadCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~StrtCtrP() override = default;
    int process(CpController* controller, CmdObject* command) override;

protected:
    void debugOption(int tokenId, std::uint32_t index, std::uint32_t count) override;
    int act(Adapter* adapter, Rows& rows) override;
    const char* failureMark() const override { return "-"; }
};

class StopCtrP : public PatrolReadCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~StopCtrP() override = default;
    int process(CpController* controller, CmdObject* command) override;

protected:
    void debugOption(int tokenId, std::uint32_t index, std::uint32_t count) override;
    int act(Adapter* adapter, Rows& rows) override;
    const char* failureMark() const override { return "-"; }
};

// Pause and resume ask whether background operations can be suspended first.
class SuspendResumePr : public PatrolReadCp {
protected:
    int suspendOrResume(Adapter* adapter, Rows& rows, bool resume);
    const char* failureMark() const override { return "Failed"; }
};

class SusCtrP : public SuspendResumePr {
public:
    // Serves every controller kind.
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~SusCtrP() override = default;
    int process(CpController* controller, CmdObject* command) override;

protected:
    void debugOption(int tokenId, std::uint32_t index, std::uint32_t count) override;
    int act(Adapter* adapter, Rows& rows) override;
};

class ResCtrP : public SuspendResumePr {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~ResCtrP() override = default;
    int process(CpController* controller, CmdObject* command) override;

protected:
    void debugOption(int tokenId, std::uint32_t index, std::uint32_t count) override;
    int act(Adapter* adapter, Rows& rows) override;
};

} // namespace quovarn
