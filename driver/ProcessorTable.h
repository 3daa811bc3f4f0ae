#pragma once
// Registration of the command processors. Nothing is registered at start:
// each set (the RAID-controller set, the HBA set) registers once per run,
// the first time a command is about to run on a controller of its family.
// The sets themselves are the command families' (commands/ProcessorTable.cpp,
// the one file that knows every processor); the driver only calls the two
// registration functions below.

#include "driver/CpRegistry.h"
#include "runtime/os/List.h"

namespace quovarn {

// Registers T::create under every id of T::getTokenList in the sub-registry,
// with the check that tells whether T only reads the controller for a
// command (none: T may change it) and the one that gives what T answers a
// command with before any request (none: T may send one).
template <class T>
class CpSubRegistration {
public:
    explicit CpSubRegistration(ReadCheck readCheck = nullptr, UnsentAnswer unsentAnswer = nullptr)
    {
        registerAll(CpSubRegistry::getInstance(), readCheck, unsentAnswer);
    }
    virtual ~CpSubRegistration() = default;

private:
    template <class Registry>
    static void registerAll(Registry* registry, ReadCheck readCheck, UnsentAnswer unsentAnswer)
    {
        if (registry == nullptr)
            return;
        ProcessorCreator creator = ProcessorCreator::bindFunction(&T::create);
        ArrayList<unsigned short>* ids = T::getTokenList();
        for (unsigned short i = 0; ids != nullptr && i < ids->getCount(); ++i)
            registry->add(ids->get(i), creator, readCheck, unsentAnswer);
        delete ids;
    }
};

// The same into the root registry (the verbs of the root processor).
template <class T>
class CpRegistration {
public:
    CpRegistration()
    {
        CpRootRegistry* registry = CpRootRegistry::getInstance();
        if (registry == nullptr)
            return;
        ProcessorCreator creator = ProcessorCreator::bindFunction(&T::create);
        ArrayList<unsigned short>* ids = T::getTokenList();
        for (unsigned short i = 0; ids != nullptr && i < ids->getCount(); ++i)
            registry->add(ids->get(i), creator);
        delete ids;
    }
    virtual ~CpRegistration() = default;
};

// One row of a set: the processor class, how it registers (null while the
// class is not part of the program yet: its commands then answer
// "Un-supported command"), the CPIDs it serves, and whether it only reads
// the controller for a command (what runs on a controller whose number is
// in doubt), and, for a processor that answers some commands before it
// sends anything (a form its controller kind never serves), that answer
// (what a number in doubt is answered with when every controller it may
// name answers alike). The root processor's row has no read check: the
// processor its CPID finds answers for the command.
struct ProcessorRow {
    const char* className;
    void (*registerProcessor)(ReadCheck readCheck, UnsentAnswer unsentAnswer);
    ArrayList<unsigned short>* (*tokenList)();
    unsigned short cpids[3];
    ReadCheck onlyReads;
    UnsentAnswer unsentAnswer = nullptr;
};

template <class T>
void registerSub(ReadCheck readCheck = nullptr, UnsentAnswer unsentAnswer = nullptr)
{
    CpSubRegistration<T> registration(readCheck, unsentAnswer);
}

template <class T>
void registerRoot(ReadCheck, UnsentAnswer)
{
    CpRegistration<T> registration;
}

// The set tables, in registration order (exposed for their tests).
const ProcessorRow* corvaneProcessorSet(unsigned& count);
const ProcessorRow* hbaProcessorSet(unsigned& count);

void registerCorvaneProcessors();
void registerItProcessors();

} // namespace quovarn
