#pragma once
// The acquisition program's one autosampler link. The main window creates it at start-up (as an it73100
// link; the settings give it the configured type), owns it and clears this reference when it frees it.

class TComPort;

extern TComPort* AutoSamplerPort;
