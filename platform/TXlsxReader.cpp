// The .xlsx reader: the parts of the zip package a workbook's cells live in, read with QXmlStreamReader.

#include "TXlsxWorkbook.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace {

// A part larger than this is refused rather than unpacked: no workbook of ours comes near it, and a crafted
// package could otherwise claim gigabytes.
constexpr qint64 MaxPartSize = 512LL * 1024 * 1024;

// Every failure the reader reports goes through here, naming the file and the reason in one
// EWorkbookError; it never returns, so callers need no value after it.
[[noreturn]] void Fail(const QString& FileName, const QString& Why) {
    throw EWorkbookError(QStringLiteral("\"%1\" is not a readable workbook: %2").arg(FileName, Why).toStdString());
}

// Owns one open minizip handle for the package, closed once by the destructor since copying is
// deleted. Part moves the handle's current-file position, so parts are read one after another,
// never side by side.
class TZip {
public:
    explicit TZip(const QString& FileName) : FFileName(FileName) {
        // QFile::encodeName gives the path in the local 8-bit encoding the C API expects.
        FZip = unzOpen64(QFile::encodeName(FileName).constData());
        if (!FZip)
            Fail(FileName, QStringLiteral("not a zip package"));
    }
    ~TZip() { unzClose(FZip); }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // The part's bytes, or nothing when the package has no such part.
    std::optional<QByteArray> Part(const QString& Name) {
        // The argument 2 asks minizip to match the entry name without regard to case.
        if (unzLocateFile(FZip, Name.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            Fail(FFileName, Name);
        // The size recorded in the zip directory is checked before unpacking; the loop below
        // checks again because the recorded size need not match the data.
        if (info.uncompressed_size > static_cast<ZPOS64_T>(MaxPartSize))
            Fail(FFileName, Name + QStringLiteral(" is too large"));
        if (unzOpenCurrentFile(FZip) != UNZ_OK)
            Fail(FFileName, Name);
        QByteArray bytes;
        char buffer[65536];
        int n = 0;
        // unzReadCurrentFile returns the byte count, 0 at the end of the part, and a negative code
        // on error; n keeps the last result for the check after the loop.
        while ((n = unzReadCurrentFile(FZip, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, n);
            if (bytes.size() > MaxPartSize)
                break;
        }
        // The part is closed before anything is checked, so it is closed on every path; minizip's
        // close also reports a CRC mismatch after a full read.
        const int closed = unzCloseCurrentFile(FZip);
        if (n < 0 || closed != UNZ_OK || bytes.size() > MaxPartSize)
            Fail(FFileName, Name + QStringLiteral(" is damaged"));
        return bytes;
    }

private:
    QString FFileName;
    unzFile FZip = nullptr;
};

// Relationship targets of one part, by id; Type ends are kept to find the shared strings.
struct TRelationship {
    // As written in the relationship: relative to the naming part's folder unless it starts with
    // '/'.
    QString Target;
    // The full relationship type; callers match only its ending.
    QString Type;
};

// A target resolved against the folder of the part that names it.
QString ResolvePart(const QString& Folder, const QString& Target) {
    // A leading slash means a path from the package root, and zip entry names carry no leading
    // slash.
    if (Target.startsWith(QLatin1Char('/')))
        return Target.mid(1);
    // Example: folder "xl" with target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // and with "../docProps/app.xml" gives "docProps/app.xml".
    QStringList parts = Folder.isEmpty() ? QStringList() : Folder.split(QLatin1Char('/'));
    for (const QString& p : Target.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String(".") && !p.isEmpty())
            parts.append(p);
        // A ".." that leaves the path empty stops the walk, so the rest of the target is not
        // appended.
        if (parts.isEmpty() && p == QLatin1String(".."))
            break;
    }
    return parts.join(QLatin1Char('/'));
}

// Takes each Relationship element in the part; a repeated Id keeps the last one, since
// QHash::insert replaces, and a missing attribute gives an empty string.
QHash<QString, TRelationship> ReadRelationships(const QByteArray& Xml) {
    QHash<QString, TRelationship> rels;
    QXmlStreamReader xml(Xml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Target")).toString(), a.value(QLatin1String("Type")).toString()});
        }
    }
    return rels;
}

// Text in cells escapes characters XML cannot hold as _xHHHH_.
QString Unescape(const QString& Text) {
    // Text without "_x" can hold no escape and comes back as it is.
    if (!Text.contains(QLatin1String("_x")))
        return Text;
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        bool ok = false;
        // Example: in "a_x000D_b", at i = 1 the character after '_' is 'x' and i + 6 is '_',
        // "000D" parses as hex 13, a carriage return is written and i moves to the closing '_',
        // which the loop's ++i passes. Four characters that are not hex are copied unchanged.
        if (Text.at(i) == QLatin1Char('_') && i + 6 < Text.size() && Text.at(i + 1) == QLatin1Char('x') &&
            Text.at(i + 6) == QLatin1Char('_')) {
            const ushort code = Text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += Text.at(i);
    }
    return out;
}

// The text of an <si> or <is> element: its own <t>, or the <t> of each run; phonetic runs are left out.
QString ReadStringItem(QXmlStreamReader& Xml) {
    QString text;
    // The reader stands on the <si> or <is> start tag; its name marks where the item ends, and the
    // reader is left on that end tag so the caller continues after the item.
    const QString end = Xml.name().toString();
    // Counts open <rPh> elements: a <t> inside one is a reading hint, not cell text.
    int phonetic = 0;
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (Xml.isStartElement()) {
            if (Xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (Xml.name() == QLatin1String("t") && phonetic == 0)
                text += Xml.readElementText();
        } else if (Xml.isEndElement()) {
            if (Xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (Xml.name() == end)
                break;
        }
    }
    return Unescape(text);
}

// Items keep document order, so the n-th <si> answers index n of a cell of type "s".
QStringList ReadSharedStrings(const QByteArray& Xml) {
    QStringList strings;
    QXmlStreamReader xml(Xml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.append(ReadStringItem(xml));
    }
    return strings;
}

// "B12" as row 11, column 1; false for anything else.
bool ParseReference(QStringView Ref, int& Row, int& Col) {
    // Up to three letters are read as a base-26 column with A = 1: "B12" gives column 2, "AA1"
    // column 27; a fourth letter makes the rest fail as a number.
    qsizetype i = 0;
    int col = 0;
    while (i < Ref.size() && Ref[i].isLetter() && i < 3) {
        col = col * 26 + (Ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = Ref.mid(i).toInt(&ok);
    // i == 0 refuses a reference with no column; ok is false when no digits or extra letters
    // follow the column.
    if (i == 0 || !ok || row < 1 || col < 1)
        return false;
    Row = row - 1;
    Col = col - 1;
    return true;
}

// row and col hold the last position seen, so a row or cell without an r attribute takes the next
// position after it.
void ReadSheet(const QString& FileName, const QByteArray& Xml, const QStringList& Shared, TWorkbook& Book, int Sheet) {
    QXmlStreamReader xml(Xml);
    int row = -1, col = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // A <row> without a readable r is the one after the previous row; the first such is
            // row 0, since row starts at -1.
            row = ok ? r - 1 : row + 1;
            col = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            // Without r, a cell lands one column right of the previous cell in its row, so after a
            // new <row> (col -1) it is column 0.
            int r = row, c = col + 1;
            if (a.hasAttribute(QLatin1String("r")) && !ParseReference(a.value(QLatin1String("r")), r, c))
                Fail(FileName, QStringLiteral("bad cell reference"));
            // A cell reference in a later row than its <row> moves row forward, so following
            // unnumbered rows count from there.
            row = std::max(row, r);
            col = c;
            const QString type = a.value(QLatin1String("t")).toString();
            QString value;
            bool hasValue = false, inlineText = false;
            // Consumes the cell's children up to </c>; a formula <f> is passed over, leaving its
            // cached result from <v>.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    value = ReadStringItem(xml);
                    hasValue = inlineText = true;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            // A cell with no value, or outside the book's MaxRows and MaxCols, is dropped rather
            // than failing the read.
            if (!hasValue || r < 0 || r >= Book.MaxRows() || c < 0 || c >= Book.MaxCols())
                continue;
            // "str" is a formula's text result, "e" an error value, "d" a date written as text;
            // all are kept as text. Inline text was already unescaped by ReadStringItem.
            if (inlineText || type == QLatin1String("str") || type == QLatin1String("e") ||
                type == QLatin1String("d")) {
                Book.SetText(Sheet, r, c, inlineText ? value : Unescape(value).left(TWorkbook::MaxTextLength));
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                // A bad index fails the whole read rather than skipping one cell; with no shared
                // strings part, any index fails here.
                if (!ok || index < 0 || index >= Shared.size())
                    Fail(FileName, QStringLiteral("bad shared string index"));
                Book.SetText(Sheet, r, c, Shared.at(index).left(TWorkbook::MaxTextLength));
            } else {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok)
                    Book.SetNumber(Sheet, r, c, number);
            }
        }
    }
    // Malformed XML ends the loop with the reader's error set, which is reported as a failure of
    // the file.
    if (xml.hasError())
        Fail(FileName, xml.errorString());
}

} // namespace

namespace {

// True when an XML part ends with the end of its root element: a part cut short lacks it.
bool XmlPartEnds(const QByteArray& Head, const QByteArray& Tail) {
    // Passes over the "<?xml ...?>" declaration and any "<!" comment or doctype to the first
    // element's '<'.
    qsizetype at = 0;
    while ((at = Head.indexOf('<', at)) >= 0 && at + 1 < Head.size() && (Head[at + 1] == '?' || Head[at + 1] == '!'))
        ++at;
    // No element starts within the head, so no root name can be known.
    if (at < 0 || at + 1 >= Head.size())
        return false;
    qsizetype end = at + 1;
    // The name ends at whitespace, '/' or '>': "<worksheet xmlns=..." gives "worksheet".
    while (end < Head.size() && !QByteArrayLiteral(" \t\r\n/>").contains(Head[end]))
        ++end;
    const QByteArray root = Head.mid(at + 1, end - at - 1);
    const QByteArray tail = Tail.trimmed();
    // A part read to its end has a tail closing the root, e.g. "</worksheet>". A self-closing root
    // such as "<Types/>" passes only when Head and Tail have the same length, as when both buffers
    // hold a short part whole.
    return tail.endsWith("</" + root + ">") || (tail.endsWith("/>") && Tail.size() == Head.size());
}

} // namespace

bool XlsxPackageIsWhole(const QString& FileName) {
    // Failure here is a false result, not an exception, so a bare handle is used rather than TZip.
    unzFile zip = unzOpen64(QFile::encodeName(FileName).constData());
    if (!zip)
        return false;
    bool whole = true;
    char buffer[65536];
    char name[512];
    // The loop stops at the first bad entry; unzGoToNextFile returns end-of-list after the last
    // one.
    for (int e = unzGoToFirstFile(zip); e == UNZ_OK && whole; e = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            whole = false;
            break;
        }
        // The head names the root element; the last bytes must close it.
        QByteArray head, tail;
        int n = 0;
        // n ends at 0 on a clean end and negative on a read error; the test below needs the
        // former.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
            // Only the first 512 bytes are kept, enough for XmlPartEnds to find the root element's
            // name.
            if (head.size() < 512)
                head.append(buffer, std::min(n, static_cast<int>(512 - head.size())));
            // A sliding window of the last 64 bytes, so memory stays bounded whatever the part's
            // size.
            tail = (tail + QByteArray(buffer, n)).right(64);
        }
        // Closing after the last byte checks the part's CRC.
        whole = unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
        const QByteArray part(name);
        // Only XML and relationship parts are checked for their closing tag; any other part passes
        // on its CRC alone.
        if (whole && (part.endsWith(".xml") || part.endsWith(".rels")))
            whole = XmlPartEnds(head, tail);
    }
    unzClose(zip);
    return whole;
}

// Finds the workbook part through the root relationships, then its own relationships for shared
// strings and sheet parts, reads the sheet list and active tab, and fills a new TXlsxWorkbook
// sheet by sheet; any failure throws EWorkbookError.
std::unique_ptr<TWorkbook> ReadXlsxWorkbook(const QString& FileName) {
    TZip zip(FileName);

    // Used when _rels/.rels is absent or names no officeDocument; if several match, the last one
    // wins.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const std::optional<QByteArray> root = zip.Part(QStringLiteral("_rels/.rels")))
        for (const TRelationship& rel : ReadRelationships(*root))
            if (rel.Type.endsWith(QLatin1String("/officeDocument")))
                workbookPart = ResolvePart(QString(), rel.Target);
    const std::optional<QByteArray> workbookXml = zip.Part(workbookPart);
    if (!workbookXml)
        Fail(FileName, QStringLiteral("no workbook part"));
    // The workbook part's folder, e.g. "xl" for "xl/workbook.xml", empty at the root; its
    // relationship targets resolve against it.
    const QString folder =
        workbookPart.contains(QLatin1Char('/')) ? workbookPart.section(QLatin1Char('/'), 0, -2) : QString();
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
                             workbookPart.section(QLatin1Char('/'), -1) + QStringLiteral(".rels");
    QHash<QString, TRelationship> rels;
    if (const std::optional<QByteArray> relsXml = zip.Part(relsPart))
        rels = ReadRelationships(*relsXml);

    QStringList shared;
    for (const TRelationship& rel : rels)
        if (rel.Type.endsWith(QLatin1String("/sharedStrings")))
            if (const std::optional<QByteArray> sst = zip.Part(ResolvePart(folder, rel.Target)))
                shared = ReadSharedStrings(*sst);

    struct TSheetEntry {
        QString Name;
        QString Part;
    };
    std::vector<TSheetEntry> entries;
    int active = 0;
    QXmlStreamReader xml(*workbookXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookView")) {
            // A missing or unreadable activeTab gives 0, the first sheet.
            active = xml.attributes().value(QLatin1String("activeTab")).toInt();
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // The id is matched by its local name, as the reader is namespace-aware and the
            // attribute is written with a prefix such as "r:id".
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            const auto rel = rels.constFind(id);
            if (rel == rels.cend())
                Fail(FileName, QStringLiteral("a sheet without its part"));
            entries.push_back(
                {xml.attributes().value(QLatin1String("name")).toString(), ResolvePart(folder, rel->Target)});
        }
    }
    if (xml.hasError())
        Fail(FileName, xml.errorString());
    if (entries.empty())
        Fail(FileName, QStringLiteral("no sheets"));

    auto book = std::make_unique<TXlsxWorkbook>();
    for (size_t s = 0; s < entries.size(); ++s) {
        // The first entry fills the new book's sheet 0; AddSheet's returned index is used for each
        // further one.
        const int sheet = s == 0 ? 0 : book->AddSheet();
        book->SetSheetName(sheet, entries[s].Name);
        const std::optional<QByteArray> sheetXml = zip.Part(entries[s].Part);
        if (!sheetXml)
            Fail(FileName, QStringLiteral("missing part ") + entries[s].Part);
        ReadSheet(FileName, *sheetXml, shared, *book, sheet);
    }
    // An activeTab outside the sheets read is ignored.
    if (active >= 0 && active < book->SheetCount())
        book->SetActiveSheet(active);
    return book;
}
