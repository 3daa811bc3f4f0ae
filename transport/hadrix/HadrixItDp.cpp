/*
 * Sends requests into the HBA library and keeps, for each library flavour, one record of what came
 * of it in `g_flavours`. The first `getInstance` for an id type builds a provider, whose
 * constructor sends the initialisation request and, when that succeeds or fails after listing
 * controllers, asks for the ioc walk. The static getters find the same record by id type, so a
 * failure can still be explained after its provider is deleted. Both requests wrapped for
 * `execute` and records sent directly end in `processLibCommand`, which calls the flavour's entry.
 */
#include "transport/hadrix/HadrixItDp.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"
#include "runtime/support/RunFlags.h"

namespace {

constexpr uint32_t kIdTypeIt = 15;
constexpr uint32_t kIdTypeIr3 = 16;
constexpr uint32_t kInitBufferBytes = 260;
// Request type 11 is the one that carries the provider's stored controller id.
constexpr uint8_t kStampedRequestType = 11;

struct Flavour {
    uint32_t idType;
    const char* instanceName;
    HadrixItDp::Entry libraryEntry;
    HadrixItDp* instance;
    bool initialised;
    HadrixItDp::Entry testEntry;
    // Stays set once raised: `getInstance` then answers null without sending anything, until
    // `forgetInstancesForTest` clears it.
    bool failedAfterListing;
    HadrixItDp::FailedInit failure;
    // `walk` may be read only while this is true; after a refused or faulty answer it holds
    // whatever the library left there.
    bool walkKnown;
    quovarn::hadrix::HX_IOC_WALK walk;
    std::string walkFailure;
    // 0 before the first initialisation request and also after a successful one, so 0 alone does
    // not tell the two apart.
    uint32_t initResult;
    uint8_t (*refusedLog)(char*, std::size_t);
    bool refusedLogTold;
};

// The initialisers are matched to the fields by position, so a field added or moved in `Flavour`
// needs the same change in both rows. The order of the rows does not matter, as lookups compare
// the id type or the name.
Flavour g_flavours[2] = {
    {kIdTypeIr3, "hadrixir-3", &quovarn::hadrix::ProcessLibCommandIR3, nullptr, false, nullptr, false, {}, false, {}, {}, 0,
     &quovarn::hadrix::RefusedLogIR3, false},
    {kIdTypeIt, "hadrixit", &quovarn::hadrix::ProcessLibCommandIT, nullptr, false, nullptr, false, {}, false, {}, {}, 0,
     &quovarn::hadrix::RefusedLogIT, false},
};

Flavour* flavourByType(uint32_t idType)
{
    for (Flavour& f : g_flavours)
        if (f.idType == idType)
            return &f;
    return nullptr;
}

Flavour* flavourByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (Flavour& f : g_flavours)
        if (std::strcmp(f.instanceName, name) == 0)
            return &f;
    return nullptr;
}

// The ids of a failed initialisation's list, as many as the record holds.
void keepFailure(Flavour& flavour, uint32_t code, const quovarn::hadrix::HX_CTRL_LIST& answer)
{
    flavour.failedAfterListing = true;
    flavour.failure.code = code;
    flavour.failure.list = answer;
    // Discovery loops up to this count over the record's id array, so a larger one would read past
    // its end.
    if (answer.count > quovarn::hadrix::HX_MAX_CTRLS)
        flavour.failure.list.count = quovarn::hadrix::HX_MAX_CTRLS;
    debugPrint(1, "HadrixItDp::HadrixItDp %s initialization failed with 0x%x after listing %d controllers",
               flavour.instanceName, code, static_cast<int>(flavour.failure.list.count));
}

// What is wrong with a walk record the library answered; empty when it is
// whole: its entries within the ioc numbers walked, in ascending order.
std::string walkFault(uint32_t result, const quovarn::hadrix::HX_IOC_WALK& walk)
{
    // An empty text means no fault so far. The tests run from the request's result to the counts,
    // and the first that fails gives the message.
    char text[128] = {};
    if (result != 0)
        std::snprintf(text, sizeof text, "the library answered the request for it with 0x%x", result);
    else if (walk.walkedIocs == 0)
        std::snprintf(text, sizeof text, "it walked no ioc number");
    else if (walk.count > quovarn::hadrix::HX_MAX_WALKED_IOCS)
        std::snprintf(text, sizeof text, "it holds %d entries, more than the record's %d", static_cast<int>(walk.count),
                      static_cast<int>(quovarn::hadrix::HX_MAX_WALKED_IOCS));
    else if (walk.count > walk.walkedIocs)
        std::snprintf(text, sizeof text, "it holds %d entries for %d ioc numbers walked", static_cast<int>(walk.count),
                      static_cast<int>(walk.walkedIocs));
    // Runs only when the counts passed, so the index stays inside the record. With 128 numbers
    // walked and entries for ioc 0, 3 and 3, entry 2 is reported because 3 is not above 3; an
    // entry for ioc 128 would be beyond the walk.
    for (uint16_t i = 0; text[0] == '\0' && i < walk.count; ++i)
        if (walk.entry[i].ioc >= walk.walkedIocs || (i > 0 && walk.entry[i].ioc <= walk.entry[i - 1].ioc))
            std::snprintf(text, sizeof text, "its entry %d names ioc %d out of order or beyond the walk",
                          static_cast<int>(i), static_cast<int>(walk.entry[i].ioc));
    return text;
}

// The flavour's ioc walk, kept when the library answers it whole.
void keepIocWalk(Flavour& flavour, HadrixItDp& dp)
{
    flavour.walkKnown = false;
    HX_LIB_REQUEST request{};
    request.cmdType = quovarn::hadrix::HX_SYSTEM_CMD_TYPE;
    request.cmd = quovarn::hadrix::HX_GET_IOC_WALK;
    request.dataSize = sizeof flavour.walk;
    request.pData = reinterpret_cast<uint8_t*>(&flavour.walk);
    // Cleared so that a result of 0 with nothing written is caught: `walkedIocs` is then 0, which
    // `walkFault` rejects.
    std::memset(&flavour.walk, 0, sizeof flavour.walk);
    const uint32_t result = dp.processLibCommand(&request);
    flavour.walkFailure = walkFault(result, flavour.walk);
    if (!flavour.walkFailure.empty()) {
        debugPrint(1, "HadrixItDp::HadrixItDp %s ioc walk not known: %s", flavour.instanceName,
                   flavour.walkFailure.c_str());
        return;
    }
    flavour.walkKnown = true;
}

// Why a library log lost its lines, in words ("it is ...").
const char* refusedLogText(uint8_t why)
{
    switch (why) {
    case quovarn::hadrix::HX_LOG_IS_LINK: return "it is a symbolic link";
    case quovarn::hadrix::HX_LOG_LINK_OF_OTHER_USER: return FileIO::refusalText(FileIO::LinkRefusal::OfOtherUser);
    case quovarn::hadrix::HX_LOG_TOO_MANY_LINKS: return FileIO::refusalText(FileIO::LinkRefusal::TooMany);
    default: break;
    }
    // Every code without a case above gets this text, so a new refusal code needs its own case.
    // `HX_LOG_WRITTEN` is filtered out by the caller.
    return "it is not a regular file";
}

} // namespace

HadrixItDp* HadrixItDp::getInstance(uint32_t idType)
{
    if (quovarn::krOnlyFlag)
        return nullptr;
    Flavour* flavour = flavourByType(idType);
    if (flavour == nullptr || flavour->failedAfterListing)
        return nullptr;
    if (flavour->instance == nullptr) {
        flavour->instance = new HadrixItDp(flavour->instanceName);
        // The constructor cannot return a failure, so it reports success through this flag.
        // Deleting the provider and resetting the pointer is what lets the next call try again.
        if (!flavour->initialised) {
            delete flavour->instance;
            flavour->instance = nullptr;
        }
    }
    return flavour->instance;
}

HadrixItDp* HadrixItDp::startedInstance(uint32_t idType)
{
    const Flavour* flavour = flavourByType(idType);
    return quovarn::krOnlyFlag || flavour == nullptr ? nullptr : flavour->instance;
}

const quovarn::hadrix::HX_IOC_WALK* HadrixItDp::getIocWalk(uint32_t idType)
{
    const Flavour* flavour = flavourByType(idType);
    // Points into the static record: callers must not free it, and a later walk overwrites what it
    // shows.
    return flavour != nullptr && flavour->walkKnown ? &flavour->walk : nullptr;
}

std::string HadrixItDp::getIocWalkFailure(uint32_t idType)
{
    const Flavour* flavour = flavourByType(idType);
    if (flavour == nullptr || flavour->walkKnown)
        return {};
    // No walk was requested in this case, so `walkFailure` has nothing to say and the
    // initialisation's code is the reason given.
    if (flavour->instance == nullptr && !flavour->failedAfterListing) {
        char text[96];
        std::snprintf(text, sizeof text, "the flavour could not be started (library code 0x%x)", flavour->initResult);
        return text;
    }
    return flavour->walkFailure;
}

std::string HadrixItDp::takeRefusedLogNotice(uint32_t idType)
{
    Flavour* flavour = flavourByType(idType);
    // A flavour this run never started has no log to speak of.
    if (flavour == nullptr || flavour->refusedLogTold || (flavour->instance == nullptr && flavour->initResult == 0))
        return {};
    char path[1024] = {}; // the library's paths hold at most 1023 characters
    const uint8_t why = flavour->refusedLog(path, sizeof path);
    // Leaves `refusedLogTold` unset, so a refusal that happens later in the run is still reported.
    if (why == quovarn::hadrix::HX_LOG_WRITTEN)
        return {};
    flavour->refusedLogTold = true;
    return std::string(path) + " is ignored: " + refusedLogText(why) + "; the HBA library's log is not written";
}

uint32_t HadrixItDp::getInitResult(uint32_t idType)
{
    const Flavour* flavour = flavourByType(idType);
    return flavour != nullptr ? flavour->initResult : 0;
}

const HadrixItDp::FailedInit* HadrixItDp::getFailedInit(uint32_t idType)
{
    const Flavour* flavour = flavourByType(idType);
    return flavour != nullptr && flavour->failedAfterListing ? &flavour->failure : nullptr;
}

HadrixItDp::HadrixItDp(const char* instanceName)
{
    Flavour* flavour = flavourByName(instanceName);
    // A name not in the table leaves `entry_` null; every request then answers 1 and nothing
    // reaches the library.
    if (flavour != nullptr) {
        entry_ = flavour->testEntry != nullptr ? flavour->testEntry : flavour->libraryEntry;
        idType_ = flavour->idType;
    }

    // On success the answer (the controller list) is read later with its
    // own request; a failure keeps the list the library wrote, if any.
    quovarn::hadrix::HX_CTRL_LIST answer{};
    static_assert(sizeof answer == kInitBufferBytes, "initialisation buffer");
    HX_LIB_REQUEST request{};
    request.cmdType = quovarn::hadrix::HX_SYSTEM_CMD_TYPE;
    request.cmd = quovarn::hadrix::HX_INIT_LIB;
    request.reserved2[0] = 1;
    request.dataSize = kInitBufferBytes;
    request.pData = reinterpret_cast<uint8_t*>(&answer);
    const uint32_t result = processLibCommand(&request);
    if (flavour != nullptr)
        flavour->initResult = result;
    if (result == 0) {
        if (flavour != nullptr) {
            flavour->initialised = true;
            keepIocWalk(*flavour, *this);
        }
        return;
    }
    // `answer` started zeroed, so a nonzero count shows that the library wrote a list before it
    // failed.
    if (flavour != nullptr && answer.count != 0) {
        keepFailure(*flavour, result, answer);
        // Asked for although the initialisation failed, because discovery places the listed HBAs
        // by this walk. It must happen here: `getInstance` deletes this provider right afterwards.
        keepIocWalk(*flavour, *this);
    }
    // Makes `execute` refuse requests. `processLibCommand` does not look at it.
    usable_ = 0;
}

namespace {
// Shared by both flavours. A later request that succeeds does not reset it; only
// `clearShortAnswerNote` does.
bool gShortAnswerNoted = false;
} // namespace

bool HadrixItDp::shortAnswerNoted() { return gShortAnswerNoted; }

void HadrixItDp::clearShortAnswerNote() { gShortAnswerNoted = false; }

void HadrixItDp::noteShortAnswer() { gShortAnswerNoted = true; }

uint32_t HadrixItDp::processLibCommand(HX_LIB_REQUEST* request)
{
    if (entry_ == nullptr)
        return 1;
    debugPrint(1, "HadrixItDp::processLibCommand HX request sent");
    const uint32_t result = entry_(request);
    if (result == quovarn::hadrix::HX_ERR_SHORT_ANSWER)
        gShortAnswerNoted = true;
    // What the request set the library's threads to do is done before the
    // next one (the simulated machine lets them finish; Linux goes on).
    quovarn::os::platform().toolThreadsSettle();
    debugPrint(1, "HadrixItDp::processLibCommand HX responded with retcode=%d", static_cast<int>(result));
    return result;
}

int HadrixItDp::execute(DpParams* request)
{
    // The -1 answers are given before anything is sent, and `completed` is not called for them.
    if (entry_ == nullptr || usable_ != 1)
        return -1;
    auto* params = dynamic_cast<HadrixItDpParams*>(request);
    if (params == nullptr || params->getRequest() == nullptr)
        return -1;
    HX_LIB_REQUEST* record = params->getRequest();
    // Overwrites any controller id the caller put in a record of this type; other types go out as
    // filled in. Records given straight to `processLibCommand` are not stamped.
    if (record->cmdType == kStampedRequestType)
        record->ctrlId = ctrlId_;
    const uint32_t result = processLibCommand(record);
    // Called for failures too, so an override must check the result before it uses the answer.
    params->completed(result);
    return static_cast<int>(result);
}

void HadrixItDp::replaceEntryForTest(uint32_t idType, Entry entry)
{
    Flavour* flavour = flavourByType(idType);
    if (flavour == nullptr)
        return;
    flavour->testEntry = entry;
    // A provider copies its entry when it is built, so an existing one has to be switched as well
    // as the record.
    if (flavour->instance != nullptr)
        flavour->instance->entry_ = entry != nullptr ? entry : flavour->libraryEntry;
}

void HadrixItDp::forgetInstancesForTest()
{
    for (Flavour& f : g_flavours) {
        // Pointers handed out earlier by `getInstance` dangle from here on. `testEntry` is
        // deliberately absent from the resets below: a replaced entry also serves the next
        // initialisation.
        delete f.instance;
        f.instance = nullptr;
        f.initialised = false;
        f.failedAfterListing = false;
        f.failure = HadrixItDp::FailedInit{};
        f.walkKnown = false;
        f.walkFailure.clear();
        f.initResult = 0;
        f.refusedLogTold = false;
    }
}
