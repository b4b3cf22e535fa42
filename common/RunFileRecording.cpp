/*
 * Tells a run still being recorded by whether its file is locked elsewhere.
 */
#include "RunFileRecording.h"

bool RunFileBeingRecorded(const QString& Path) {
    return FileLockedElsewhere(Path);
}
