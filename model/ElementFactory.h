#pragma once
// The element factory (creators per element type) and the factory of the
// per-controller configuration sources.

#include <cstdint>

#include "runtime/support/CBFunctor.h"
#include "model/ModelTypes.h"

namespace quovarn {

using ElementCreator = CBFunctor2wRet<RaidElementData*, ::Controller*, RaidElement*>;
using RmDataCreator = CBFunctor1wRet<::Controller*, RmData*>;

class RaidElementFactory {
public:
    static RaidElementFactory* getInstance();
    RaidElementFactory(const RaidElementFactory&) = delete;
    RaidElementFactory& operator=(const RaidElementFactory&) = delete;

    // Types from 16 up have no slot: -1 and nothing is registered.
    virtual int registerCreator(uint8_t type, const ElementCreator& creator);
    // The first non-null element of the type's creators, in registration order.
    virtual RaidElement* create(uint8_t type, RaidElementData* data, ::Controller* controller);
    virtual ~RaidElementFactory();

private:
    RaidElementFactory() = default;
    ArrayList<ElementCreator>* creators_[kRaidElementTypeSlots] = {};
};

class RmDataFactory {
public:
    static RmDataFactory* getInstance();
    RmDataFactory(const RmDataFactory&) = delete;
    RmDataFactory& operator=(const RmDataFactory&) = delete;

    virtual RmData* create(::Controller* controller);
    virtual ~RmDataFactory() = default;
    int registerCreator(const RmDataCreator& creator);

private:
    RmDataFactory() : creators_(4) {}
    ArrayList<RmDataCreator> creators_;
};

// Fills both factories for Corvane controllers.
void registerCvfElementCreators();

// The creator of the Corvane configuration source (RmDataCvf); it accepts
// every controller. Defined by the controller-family data layer.
RmData* createRmDataCvf(::Controller* controller);

} // namespace quovarn
