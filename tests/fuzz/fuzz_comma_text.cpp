// Temperature programme rows in Config.ini are outside input: any text must split without a crash, and the
// cells it gives must survive being written and split again.

#include "TAppSettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const QStringList cells = CommaTextToList(text);
    if (CommaTextToList(ListToCommaText(cells)) != cells)
        abort();
    return 0;
}
