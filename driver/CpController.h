#pragma once
// Command-execution controllers: one parsed command bound to one
// controller, the controller kind that picks the command processors, and
// the factory that makes one per controller type code.

#include "driver/CommandProcessor.h"
#include "runtime/support/CBFunctor.h"

#include <cstdint>
#include <string>

class Controller;
class ControllerId;

namespace quovarn {

class CommandProcessor;

class CpController {
public:
    // The command is the per-controller copy; it is owned and deleted here.
    CpController(Controller* controller, ParsedObject* command);
    virtual ~CpController();
    CpController(const CpController&) = delete;
    CpController& operator=(const CpController&) = delete;

    virtual std::uint16_t getKind() const { return 0; }
    virtual int execute();
    virtual Controller* getController() const { return controller_; }

    bool isComplete() const;
    ParsedObject* getCommand() const { return command_; }
    // The command is one copy of a command for every controller: it is
    // meant for the device discovery identified, whatever its number.
    void standForEveryController() { byNumber_ = false; }

    // Says on standard error why a command for the number was not sent
    // (what its number depends on) and what still runs on it and would
    // clear the doubt.
    static void sayNotSent(int number, const std::string& reason, const std::string& subject);

private:
    int runCorvaneChecks();
    // The failure document of a controller that could not be initialised.
    int reportInitFailure(std::uint32_t code);
    // The failure document of a command not sent because the controller
    // may be another one than meant, with why and what would clear it.
    int reportNumberDoubt(const std::string& reason, const std::string& subject);
    bool onlyReads();
    // Whether a processor serves the command.
    bool served();
    // Reads once more the answers the controller's number rests on; false,
    // with the number now in doubt, when one answers otherwise.
    bool confirmNumber(ControllerId& id);
    // The same for the answers that tell what the controller is, and that
    // no other controller of the list was sent the command as this device;
    // false, with the number now in doubt, when one answers otherwise.
    bool confirmIdentity(ControllerId& id);
    // Whether the controller may be another one than meant: its number in
    // doubt, or (as one of every controller) its own place unsettled.
    bool mayBeAnother(const ControllerId& id) const;
    // Whether every controller the number may name answers the command
    // alike without a request to it.
    bool answeredAlikeWhateverItIs(const ControllerId& id);
    static int exitCodeOf(std::uint32_t code);

    Controller* controller_;
    ParsedObject* command_;
    CommandProcessor* rootProcessor_ = nullptr;
    bool byNumber_ = true;
};

// The kinds answered by getKind; only the Corvane RAID kind (7) and the
// HBA kind (15) are ever made, the others exist as bases.
class OemCpController : public virtual CpController {
public:
    using CpController::CpController;
    std::uint16_t getKind() const override { return 1; }
};

class ProtocolCpController : public virtual CpController {
public:
    using CpController::CpController;
    std::uint16_t getKind() const override { return 2; }
};

class QtxCpController : public OemCpController {
public:
    QtxCpController(Controller* c, ParsedObject* p) : CpController(c, p), OemCpController(c, p) {}
    std::uint16_t getKind() const override { return 4; }
};

class SasCpController : public ProtocolCpController {
public:
    SasCpController(Controller* c, ParsedObject* p) : CpController(c, p), ProtocolCpController(c, p) {}
    std::uint16_t getKind() const override { return 5; }
};

class RAIDCpController : public virtual CpController {
public:
    using CpController::CpController;
    std::uint16_t getKind() const override { return 10; }
};

class HwrCpController : public RAIDCpController {
public:
    HwrCpController(Controller* c, ParsedObject* p) : CpController(c, p), RAIDCpController(c, p) {}
    std::uint16_t getKind() const override { return 11; }
};

class QtxSasHwrCpController : public QtxCpController, public SasCpController, public HwrCpController {
public:
    static constexpr std::uint16_t kTypeCode = 7;
    QtxSasHwrCpController(Controller* c, ParsedObject* p)
        : CpController(c, p), QtxCpController(c, p), SasCpController(c, p), HwrCpController(c, p)
    {
    }
    std::uint16_t getKind() const override { return 7; }
    static CpController* create(Controller* controller, ParsedObject* command);
};

class ITCpController : public QtxCpController {
public:
    static constexpr std::uint16_t kTypeCode = 15;
    ITCpController(Controller* c, ParsedObject* p) : CpController(c, p), QtxCpController(c, p) {}
    std::uint16_t getKind() const override { return 15; }
    static CpController* create(Controller* controller, ParsedObject* command);
};

using CpControllerCreator = CBFunctor2wRet<Controller*, ParsedObject*, CpController*>;

class CpControllerFactory {
public:
    static constexpr unsigned kSlots = 32;
    static CpControllerFactory* getInstance();

    virtual void registerCreator(std::uint16_t typeCode, const CpControllerCreator& creator);
    virtual CpController* create(Controller* controller, ParsedObject* command);
    // The same by type code, for callers that know it already.
    CpController* createForType(std::uint16_t typeCode, Controller* controller, ParsedObject* command);

protected:
    CpControllerFactory() = default;
    virtual ~CpControllerFactory() = default;

private:
    CpControllerCreator slots_[kSlots];
};

template <class T>
class CpControllerRegistration {
public:
    CpControllerRegistration()
    {
        CpControllerFactory::getInstance()->registerCreator(T::kTypeCode, CpControllerCreator::bindFunction(&T::create));
    }
    virtual ~CpControllerRegistration() = default;
};

// Enters the Corvane and HBA kinds into the factory, once per process.
void registerCpControllers();

} // namespace quovarn
