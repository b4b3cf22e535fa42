// Feeds arbitrary bytes to the .xlsx reader, which reads workbooks the user hands in to keep their other sheets.
// Odd first bytes take the rest as a zip file as it stands; even ones split the rest at NUL bytes into the
// workbook, its relationships, the shared strings and one sheet, packed into a well-formed zip, so that the XML
// handling is reached. Either a workbook comes back or EWorkbookError is thrown; nothing else.

#include "TWorkbook.h"
#include "TXlsxWorkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <minizip/zip.h>

namespace {

bool WritePackage(const QString& Path, const QList<QByteArray>& Parts) {
    static const char* const names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                        "xl/worksheets/sheet1.xml", "_rels/.rels"};
    zipFile zip = zipOpen64(QFile::encodeName(Path).constData(), 0);
    if (!zip)
        return false;
    for (qsizetype i = 0; i < Parts.size() && i < 5; ++i) {
        if (zipOpenNewFileInZip64(zip, names[i], nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) != ZIP_OK)
            break;
        zipWriteInFileInZip(zip, Parts[i].constData(), static_cast<unsigned>(Parts[i].size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.xlsx"));
    if (Size == 0 || Size > 1 << 20)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(Data) + 1, static_cast<qsizetype>(Size - 1));
    QFile::remove(path);
    if (Data[0] & 1) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(rest);
    } else if (!WritePackage(path, rest.split('\0'))) {
        return 0;
    }
    try {
        std::unique_ptr<TWorkbook> book = ReadXlsxWorkbook(path);
        for (int s = 0; s < book->SheetCount(); ++s)
            book->Cells(s);
    } catch (const EWorkbookError&) {
    }
    return 0;
}
