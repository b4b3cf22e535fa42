// Gradient table files fed arbitrary bytes: reading must never fail, and a table it accepts must check and
// survive its own file text unchanged.

#include "TGradientTable.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > static_cast<size_t>(TGradientTable::MaxFileSize))
        return 0;
    TGradientTable table;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    if (table.LoadFileText(text))
        return 0;
    if (table.CheckRows())
        std::abort();
    TGradientTable again;
    if (again.LoadFileText(table.FileText(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))))
        std::abort();
    for (int r = 0; r <= TGradientTable::RowCount; ++r)
        for (int c = 0; c < TGradientTable::ColCount; ++c)
            if (again.Cell(c, r) != table.Cell(c, r))
                std::abort();
    (void)table.DownloadCommands();
    return 0;
}
