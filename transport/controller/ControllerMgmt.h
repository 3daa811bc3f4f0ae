#pragma once
// Controller managers: each knows one road to the hardware, lists the
// controllers on it and builds a Controller for one of them. The base class
// is also the process-wide registry the command driver talks to.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/support/CBFunctor.h"
#include "runtime/os/List.h"
#include "transport/controller/Detection.h"
#include "transport/controller/NumberingDoubt.h"

class Controller;
class ControllerId;
class CtVendorDeviceId;

class ControllerMgmt {
public:
    static ControllerMgmt* getInstance();

    virtual ArrayList<ControllerId*>* detect();
    virtual ArrayList<Controller*>* createControllers(ArrayList<ControllerId*>* ids);
    virtual Controller* create(ControllerId* id);
    virtual ~ControllerMgmt();
    // What the manager's last detect learnt of where each device it met
    // belongs in the numbering: the ids it listed (in the list's order,
    // settled or not) and the devices it left out that may belong in it.
    // Taken once; a manager that keeps no such record answers every id
    // settled, in its list's order.
    virtual std::vector<NumberingDevice> takeNumberingDevices(ArrayList<ControllerId*>* ids);
    // The numbers past the last controller the last detect listed that may
    // name a controller in a run in which nothing fails (the numbers of the
    // listed ones carry their own doubts).
    static const NumberingDoubts& getNumberingDoubts();

    // Before a command that may change the controller of the id: the
    // answers its number rests on, read three times more on both roads (the
    // Corvane driver's hosts come before every HBA). Empty when every
    // reading answers as discovery read it; otherwise what answered
    // differently, and subject names it.
    static std::string confirmNumbering(const ControllerId& id, std::string& subject);
    // The same for a command addressed to the controller by what it is
    // rather than by its number (a command for every controller): only the
    // answers that tell what it is (for a Corvane controller its driver's
    // entry and its own SCSI host's answers, for an HBA its own ioc
    // number's), whatever the others answer.
    static std::string confirmIdentity(const ControllerId& id, std::string& subject);
    // The same for a number past the last controller found: every answer
    // of both roads.
    static std::string confirmPastTheLast(std::string& subject);

    static ControllerMgmt* getControllerMgmtFor(uint8_t idType);
    static void addControllerMgmt(ControllerMgmt* mgmt);
    static void addVendorDeviceIds(ArrayList<CtVendorDeviceId*>* ids);
    static void releaseVendorDeviceIds();
    static ArrayList<CtVendorDeviceId*>* getVendorDeviceIds();
    static uint16_t getControllerMgmtCount();
    // The registered managers by position (null past the end). detect()
    // forgets the ones that found nothing; a process that runs several
    // commands (the in-process tests) puts them back with these.
    static ControllerMgmt* getControllerMgmtAt(uint16_t index);
    static void forgetControllerMgmtsForTest();

protected:
    ControllerMgmt();
};

class LinuxControllerMgmt : public ControllerMgmt {
public:
    static LinuxControllerMgmt* getInstance();
    ArrayList<ControllerId*>* detect() override;
    Controller* create(ControllerId* id) override;
    std::vector<NumberingDevice> takeNumberingDevices(ArrayList<ControllerId*>* ids) override;

private:
    LinuxControllerMgmt() = default;
};

using ControllerCreator = quovarn::CBFunctor1wRet<ControllerId*, Controller*>;

class ControllerFactory {
public:
    static constexpr int kSlots = 32;
    static ControllerFactory* getInstance();
    virtual ~ControllerFactory() = default;

    void registerCreator(uint16_t typeCode, const ControllerCreator& creator);
    Controller* create(uint16_t typeCode, ControllerId* id);

private:
    ControllerFactory() = default;
    ControllerCreator creators_[kSlots];
};

// Registration objects: the constructor registers, the destructor does nothing.
template <class C, class B>
class OemControllerRegistration {
public:
    OemControllerRegistration()
    {
        B::registerDetectMethod(quovarn::CBFunctor1wRet<CddpData*, uint16_t>::bindFunction(&C::detectType));
    }
    virtual ~OemControllerRegistration() = default;
};

template <class C, class B>
class OemProtocolRaidBaseControllerRegistration {
public:
    OemProtocolRaidBaseControllerRegistration()
    {
        ArrayList<CtVendorDeviceId*>* ids = C::getVendorDeviceIds();
        ControllerMgmt::addVendorDeviceIds(ids);
        delete ids;
        B::registerDetectMethod(quovarn::CBFunctor1wRet<CddpData*, uint16_t>::bindFunction(&C::detectType));
        ControllerFactory::getInstance()->registerCreator(C::kTypeCode,
                                                          ControllerCreator::bindFunction(&C::create));
    }
    virtual ~OemProtocolRaidBaseControllerRegistration() = default;
};

template <class M>
class ControllerMgmtRegistration {
public:
    ControllerMgmtRegistration() { ControllerMgmt::addControllerMgmt(M::getInstance()); }
    virtual ~ControllerMgmtRegistration() = default;
};

void registerControllerClasses();
void registerControllerMgmts();
