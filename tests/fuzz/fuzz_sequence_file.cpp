// Feeds arbitrary bytes to the sequence-file reader. A read either refuses the file or gives rows of exactly
// twelve fields, and writing those rows and reading them again gives the same rows.

#include "TSequenceFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const auto rows = SequenceFile::Read(bytes);
    if (!rows)
        return 0;
    for (const QStringList& row : *rows)
        if (row.size() != SequenceFile::FieldCount)
            std::abort();
    const QByteArray written = SequenceFile::Write(*rows);
    // Quotes and separators can take a file just under the bound over it.
    if (written.size() > SequenceFile::MaxBytes)
        return 0;
    const auto again = SequenceFile::Read(written);
    if (!again || *again != *rows)
        std::abort();
    return 0;
}
