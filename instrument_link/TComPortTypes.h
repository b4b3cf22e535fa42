#pragma once
// Enumerations of the device links that the acquisition side stores in its settings, method files and run files.
// Values stay in this order: ordinals are what the settings and the detector command codes rely on.

enum TInstrumentType { itAA, itVastrel, itFennick, itTobrin, itMarwend, itCetac, it73100, itSSIpump, it73110, it73120 };

// mrAbsorbtion is spelled so in stored files.
enum TModeRange { mrRatio, mrAbsorbtion, mrReference, mrEmission, mrLoss };
