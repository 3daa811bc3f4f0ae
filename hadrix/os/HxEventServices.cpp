// The event services the OS layer's threads call are the events' and the
// enclosures' own (hadrix/events/HxAenDelivery.cpp,
// hadrix/enclosures/HxEnclFaultMonitor.cpp); the event report reader is
// hadrix/events/HxEventQueue.cpp. Nothing is left here but this note.
