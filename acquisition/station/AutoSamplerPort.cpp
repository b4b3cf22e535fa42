/*
 * Defines the shared autosampler link pointer, null until the main window sets it.
 */
#include "AutoSamplerPort.h"

TComPort* AutoSamplerPort = nullptr;
