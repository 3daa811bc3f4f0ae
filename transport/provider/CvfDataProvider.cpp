#include "transport/provider/CvfDataProvider.h"

#include "transport/request/DpParams.h"

CvfDpErrors* CvfDpErrors::getInstance()
{
    static CvfDpErrors instance;
    return &instance;
}

void KindHandlerTable::insert(uint16_t kind, const KindHandler& handler)
{
    if (count_ >= kCapacity)
        return;
    entries_[count_].kind = kind;
    entries_[count_].handler = handler;
    ++count_;
}

KindHandler KindHandlerTable::lookup(uint16_t kind) const
{
    for (int i = int(count_) - 1; i >= 0; --i)
        if (entries_[i].kind == kind)
            return entries_[i].handler;
    return KindHandler();
}

CvfDataProvider::CvfDataProvider() : errors_(CvfDpErrors::getInstance())
{
    (void)errors_;
    handlers_.insert(REQ_SMP, KindHandler::bindMember(this, &CvfDataProvider::executeSmp));
    handlers_.insert(REQ_NVME, KindHandler::bindMember(this, &CvfDataProvider::executeNvme));
    handlers_.insert(REQ_DCMD, KindHandler::bindMember(this, &CvfDataProvider::executeDcmd));
    handlers_.insert(REQ_DCDB, KindHandler::bindMember(this, &CvfDataProvider::executeDcdb));
    handlers_.insert(REQ_DRIVER, KindHandler::bindMember(this, &CvfDataProvider::executeDrvCmd));
    handlers_.insert(REQ_STP, KindHandler::bindMember(this, &CvfDataProvider::executeStp));
}

CvfDataProvider::~CvfDataProvider() = default;

bool CvfDataProvider::canHandle(uint8_t kind) { return handlers_.lookup(kind).isSet(); }

// The handler's result travels as an unsigned 16-bit number: a handler's -1
// arrives as 65535.
int CvfDataProvider::execute(DpParams* request)
{
    if (request == nullptr)
        return -1;
    KindHandler handler = handlers_.lookup(request->getKind());
    if (!handler.isSet())
        return -1;
    return int(uint16_t(handler(request)));
}
