#pragma once
// Firmware records that controller operations exchange with their callers
// (event log, snapdump, NVMe, DPM, connectors, PHYs and lanes); their
// layouts are in the Corvane data classes' record headers.

struct KrEventLogInfo;
struct KrSnapDumpProp;
struct KrDpmConfig;
struct KrSasConnectors;
struct KrPhyConnection;
struct KrPcieLaneConnections;
struct KrLaneConnection;
