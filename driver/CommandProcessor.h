#pragma once
// The interface of everything that carries out a parsed command on one
// controller, and the creator type the registries keep.

#include "runtime/os/List.h"
#include "runtime/support/CBFunctor.h"

namespace quovarn::parser {
class CmdObject;
class ParsedObject;
class KeyValue;
} // namespace quovarn::parser

namespace quovarn {

using parser::CmdObject;
using parser::KeyValue;
using parser::ParsedObject;

class CpController;

class CommandProcessor {
public:
    virtual int process(CpController* controller, CmdObject* command) = 0;
    // Whether the work on the controller is complete; every processor is.
    virtual bool isComplete() { return true; }
    virtual ~CommandProcessor() = default;
};

// A creator takes the controller kind (0 none, 7 Corvane, 15 HBA) and
// answers a new processor, or null when its class does not serve the kind.
using ProcessorCreator = CBFunctor1wRet<unsigned short, CommandProcessor*>;

// Whether a processor, given the command, sends the controller only
// requests that read it (none that may change it): decided by what the
// processor sends for that command, not by its verb.
using ReadCheck = bool (*)(const CmdObject& command);

// What a processor answers the command with on a controller of the id type
// (15 IT, 16 IR3; 0 and 1 for the Corvane drivers' controllers) before it
// sends it any request, the description of its failure document; null when
// it may send one. Its process gives the same answer.
using UnsentAnswer = const char* (*)(const CmdObject& command, unsigned idType);

// The id list of a processor registered under one CPID; the caller owns it.
inline ArrayList<unsigned short>* cpidTokenList(unsigned short cpid)
{
    auto* ids = new ArrayList<unsigned short>(4);
    ids->add(cpid);
    return ids;
}

} // namespace quovarn
