#include "model/ElementFactory.h"

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"

namespace quovarn {

RaidElementFactory* RaidElementFactory::getInstance()
{
    static RaidElementFactory factory;
    return &factory;
}

RaidElementFactory::~RaidElementFactory()
{
    for (auto*& list : creators_) {
        delete list;
        list = nullptr;
    }
}

int RaidElementFactory::registerCreator(uint8_t type, const ElementCreator& creator)
{
    if (type >= kRaidElementTypeSlots || !creator.isSet())
        return -1;
    if (creators_[type] == nullptr)
        creators_[type] = new ArrayList<ElementCreator>(4);
    return creators_[type]->add(creator);
}

RaidElement* RaidElementFactory::create(uint8_t type, RaidElementData* data, ::Controller* controller)
{
    if (type >= kRaidElementTypeSlots || creators_[type] == nullptr)
        return nullptr;
    ArrayList<ElementCreator>* list = creators_[type];
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        RaidElement* element = list->get(i)(data, controller);
        if (element != nullptr)
            return element;
    }
    return nullptr;
}

RmDataFactory* RmDataFactory::getInstance()
{
    static RmDataFactory factory;
    return &factory;
}

int RmDataFactory::registerCreator(const RmDataCreator& creator)
{
    if (!creator.isSet())
        return -1;
    return creators_.add(creator);
}

RmData* RmDataFactory::create(::Controller* controller)
{
    for (uint16_t i = 0; i < creators_.getCount(); ++i) {
        RmData* data = creators_.get(i)(controller);
        if (data != nullptr)
            return data;
    }
    return nullptr;
}

void registerCvfElementCreators()
{
    RaidElementFactory* elements = RaidElementFactory::getInstance();
    if (elements == nullptr)
        return;
    elements->registerCreator(RAID_ELEMENT_ADAPTER, ElementCreator::bindFunction(&Adapter::create));
    elements->registerCreator(RAID_ELEMENT_PD, ElementCreator::bindFunction(&PhysicalDevice::create));
    elements->registerCreator(RAID_ELEMENT_VD, ElementCreator::bindFunction(&VirtualDisk::create));
    elements->registerCreator(RAID_ELEMENT_ARRAY, ElementCreator::bindFunction(&ArrayHmg::create));
    elements->registerCreator(RAID_ELEMENT_DISK_GROUP, ElementCreator::bindFunction(&DiskGroup::create));
    elements->registerCreator(RAID_ELEMENT_SPARE, ElementCreator::bindFunction(&Spare::create));
    elements->registerCreator(RAID_ELEMENT_SPAN, ElementCreator::bindFunction(&Span::create));
    RmDataFactory* sources = RmDataFactory::getInstance();
    if (sources == nullptr)
        return;
    sources->registerCreator(RmDataCreator::bindFunction(&createRmDataCvf));
}

} // namespace quovarn
