/*
 * Asks a class's detectors in registration order for a controller type code, and keeps their lists
 * until static destruction.
 */
#include "transport/controller/Detection.h"

void ControllerDetectMethodList::add(const Detector& detector)
{
    if (count_ >= kCapacity)
        return;
    detectors_[count_++] = detector;
}

uint16_t ControllerDetectMethodList::detect(CddpData* data) const
{
    // The first answer other than 255 wins, so earlier registrations take precedence: answers 255,
    // 7, 9 give 7.
    for (int i = 0; i < count_; ++i) {
        if (!detectors_[i].isSet())
            continue;
        uint16_t code = detectors_[i](data);
        if (code != kNoControllerType)
            return code;
    }
    return kNoControllerType;
}

ControllerDetectMethodListContainer* ControllerDetectMethodListContainer::getInstance()
{
    static ControllerDetectMethodListContainer instance;
    return &instance;
}

ControllerDetectMethodListContainer::~ControllerDetectMethodListContainer()
{
    // Slots still hold these pointers afterwards, so no detection may run past this point.
    for (uint16_t i = 0; i < lists_.getCount(); ++i)
        delete lists_.get(i);
}

void DetectListSlot::registerDetector(const Detector& detector)
{
    if (list_ == nullptr) {
        list_ = new ControllerDetectMethodList();
        ControllerDetectMethodListContainer::getInstance()->add(list_);
    }
    list_->add(detector);
}
