#pragma once
// The only door from the tool into the in-house HBA library: one provider
// per library flavour (id type 16 IR3, 15 IT), created and initialised on
// first demand, and the request object that carries a library request
// through Controller::execute.

#include <cstdint>
#include <string>

#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxRecords.h"
#include "transport/provider/DataProvider.h"
#include "transport/request/DpParams.h"

using HX_LIB_REQUEST = quovarn::hadrix::HX_LIB_REQUEST;

// A library request record wrapped as a request object (kind 4); the record
// is the caller's.
class HadrixItDpParams : public DpParams {
public:
    explicit HadrixItDpParams(HX_LIB_REQUEST* request) : DpParams(nullptr), request_(request) {}
    uint8_t getKind() const override { return REQ_HADRIX; }
    ~HadrixItDpParams() override = default;
    HX_LIB_REQUEST* getRequest() const { return request_; }
    // Called by the provider with the library's result once the request
    // has been answered; a request that carries the caller's buffers
    // copies its answer there.
    virtual void completed(uint32_t) {}

private:
    HX_LIB_REQUEST* request_;
};

class HadrixItDp : public DataProvider {
public:
    using Entry = uint32_t (*)(HX_LIB_REQUEST*);

    // A flavour whose initialisation failed after its discovery had listed
    // controllers: the library's answer and the list it wrote.
    struct FailedInit {
        uint32_t code = 0;
        quovarn::hadrix::HX_CTRL_LIST list{};
    };

    // The flavour's provider, initialised; null with "KRONLY", for any id type
    // other than 15 and 16, and when the flavour's initialisation fails. The
    // next call then tries again, unless the failure came after the
    // flavour's discovery had listed controllers: the library then stays
    // initialised and would answer a second initialisation with success, so
    // the flavour stays failed for the run and is sent nothing more.
    static HadrixItDp* getInstance(uint32_t idType);
    // The flavour's provider when this run has started it already, else
    // null; never starts the flavour. What ends the library after the
    // command asks this, so that a run that needed no HBA (help, the
    // version, a command refused before discovery) sends the library nothing.
    static HadrixItDp* startedInstance(uint32_t idType);
    // The failure of the flavour's initialisation with its controller list;
    // null when the flavour initialised, or failed before listing any.
    static const FailedInit* getFailedInit(uint32_t idType);
    // What the flavour's enumeration learnt of every ioc number, read once
    // right after its initialisation (also one that failed after listing);
    // null when the flavour has not walked the driver's ioc numbers or its
    // library does not answer the walk.
    static const quovarn::hadrix::HX_IOC_WALK* getIocWalk(uint32_t idType);
    // Why the flavour's walk is not known (the flavour could not be
    // started, the library refused the request or answered a record that
    // is not whole); empty when it is.
    static std::string getIocWalkFailure(uint32_t idType);
    // What the flavour's debug log refused since this run started the
    // flavour ("PATH is ignored: it is a symbolic link; ..."), once: the
    // library prints nothing, so the caller tells the user. Empty when the
    // log lost nothing, the flavour was not started or it was told already.
    static std::string takeRefusedLogNotice(uint32_t idType);
    // The answer of the flavour's last initialisation request (0 before one).
    static uint32_t getInitResult(uint32_t idType);

    explicit HadrixItDp(const char* instanceName);
    ~HadrixItDp() override = default;

    int execute(DpParams* request) override;
    bool canHandle(uint8_t kind) override { return kind == REQ_HADRIX; }

    // The library's result code; 1 without a flavour entry.
    uint32_t processLibCommand(HX_LIB_REQUEST* request);
    // Whether a request of either flavour answered that an answer came
    // short (HX_ERR_SHORT_ANSWER) since the note was last cleared; the
    // command's document asks, so that what it built without that answer
    // is never shown as whole.
    static bool shortAnswerNoted();
    static void clearShortAnswerNote();
    // For data the tool itself finds short (a pass-through's transfer).
    static void noteShortAnswer();
    bool isUsable() const { return usable_ == 1; }
    void setCtrlId(uint32_t ctrlId) { ctrlId_ = ctrlId; }

    // Test seam, not reachable from the command line: the flavour's requests
    // go to entry instead of the library (null restores the library's
    // entry), for the provider that exists and those made later.
    static void replaceEntryForTest(uint32_t idType, Entry entry);
    // Test seam: forgets both providers, the flavours' initialised flags and
    // their failures, so that the next getInstance initialises again.
    static void forgetInstancesForTest();

private:
    Entry entry_ = nullptr;
    uint32_t ctrlId_ = 0;
    uint8_t usable_ = 1;
    uint32_t idType_ = 0;
};
