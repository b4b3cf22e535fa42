#include "TXlsWorkbook.h"

#include "TFileWrite.h"

#include <QFile>
#include <cstring>
#include <freexl.h>
// glib names a structure field "signals", which Qt defines as a keyword; nothing here uses Qt's.
#undef signals
#include <gsf/gsf.h>
#include <mutex>

namespace {

// Record numbers of the BIFF8 records written.
enum : uint16_t {
    rtBOF = 0x0809,
    rtEOF = 0x000A,
    rtCODEPAGE = 0x0042,
    rtWINDOW1 = 0x003D,
    rtFONT = 0x0031,
    rtXF = 0x00E0,
    rtSTYLE = 0x0293,
    rtBOUNDSHEET = 0x0085,
    rtSST = 0x00FC,
    rtCONTINUE = 0x003C,
    rtEXTSST = 0x00FF,
    rtINDEX = 0x020B,
    rtDIMENSIONS = 0x0200,
    rtROW = 0x0208,
    rtDBCELL = 0x00D7,
    rtLABELSST = 0x00FD,
    rtNUMBER = 0x0203,
    rtWINDOW2 = 0x023E,
};

// A record holds at most this many bytes of data; longer data goes on in CONTINUE records.
constexpr int MaxRecordData = 8224;
// Every cell uses the cell XF after the fifteen style XFs.
constexpr uint16_t CellXF = 15;
// Rows are grouped in blocks of 32, each closed by a DBCELL that INDEX points at.
constexpr uint32_t RowBlock = 32;

class TBiff {
public:
    QByteArray Bytes;
    qsizetype Size() const { return Bytes.size(); }
    void U8(uint8_t v) { Bytes.append(static_cast<char>(v)); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void F64(double v) {
        char raw[8];
        std::memcpy(raw, &v, 8); // BIFF stores IEEE doubles little-endian, as this machine does
        Bytes.append(raw, 8);
    }
    void PutU32(qsizetype At, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Bytes[At + i] = static_cast<char>(v >> (8 * i));
    }
    void PutU16(qsizetype At, uint16_t v) {
        Bytes[At] = static_cast<char>(v);
        Bytes[At + 1] = static_cast<char>(v >> 8);
    }
    // Starts a record and returns where its length goes; End fills it in.
    qsizetype Begin(uint16_t Type) {
        U16(Type);
        U16(0);
        return Size();
    }
    void End(qsizetype DataStart) { PutU16(DataStart - 2, static_cast<uint16_t>(Size() - DataStart)); }
};

bool IsWide(const QString& Text) {
    for (QChar c : Text)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

void PutChars(TBiff& b, const QString& Text, qsizetype From, qsizetype Count, bool Wide) {
    for (qsizetype i = From; i < From + Count; ++i) {
        const char16_t c = Text.at(i).unicode();
        if (Wide)
            b.U16(c);
        else
            b.U8(static_cast<uint8_t>(c));
    }
}

// A name with a one-byte length: sheet names and font names.
void PutShortString(TBiff& b, const QString& Text) {
    const bool wide = IsWide(Text);
    b.U8(static_cast<uint8_t>(Text.size()));
    b.U8(wide ? 1 : 0);
    PutChars(b, Text, 0, Text.size(), wide);
}

void PutBOF(TBiff& b, uint16_t Kind) {
    const qsizetype at = b.Begin(rtBOF);
    b.U16(0x0600); // BIFF8
    b.U16(Kind);   // 0x0005 workbook globals, 0x0010 worksheet
    b.U16(0x0DBB); // build
    b.U16(0x07CC); // year
    b.U32(0);      // file history
    b.U32(6);      // lowest BIFF version
    b.End(at);
}

void PutEOF(TBiff& b) {
    b.End(b.Begin(rtEOF));
}

void PutFonts(TBiff& b) {
    // Five fonts; index 4 is never referenced, as readers expect.
    for (int i = 0; i < 5; ++i) {
        const qsizetype at = b.Begin(rtFONT);
        b.U16(200);    // 10 point in twips
        b.U16(0);      // no attributes
        b.U16(0x7FFF); // automatic colour
        b.U16(400);    // normal weight
        b.U16(0);      // no super/subscript
        b.U8(0);       // no underline
        b.U8(0);       // family
        b.U8(0);       // character set
        b.U8(0);
        PutShortString(b, QStringLiteral("Arial"));
        b.End(at);
    }
}

void PutXFs(TBiff& b) {
    static const uint16_t styleFonts[15] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const bool style = i < 15;
        const qsizetype at = b.Begin(rtXF);
        b.U16(style ? styleFonts[i] : 0);
        b.U16(0);                       // General number format
        b.U16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, the cell XF has style 0
        b.U8(0x20);                     // general alignment, bottom
        b.U8(0);
        b.U8(0);
        b.U8(style && i > 0 ? 0xF4 : 0); // which attributes the XF sets
        b.U32(0);                        // no borders
        b.U32(0);
        b.U16(0x20C0); // default pattern colours
        b.End(at);
    }
}

} // namespace

QByteArray TXlsWorkbook::WorkbookStream() {
    Normalise();
    const std::vector<TSheet>& sheets = Sheets();
    const QStringList& strings = Strings();

    // The cells to write, with the string table cut down to the texts in use, in order of first use.
    QStringList sst;
    std::vector<uint32_t> sstIndex(static_cast<size_t>(strings.size()), UINT32_MAX);
    std::vector<std::vector<TCellRec>> sheetCells(sheets.size());
    uint32_t total = 0;
    for (size_t s = 0; s < sheets.size(); ++s) {
        sheetCells[s].reserve(sheets[s].Cells.size());
        for (TCellRec c : sheets[s].Cells) {
            if (c.IsText) {
                if (strings.at(c.StringIndex).isEmpty())
                    continue;
                uint32_t& index = sstIndex[c.StringIndex];
                if (index == UINT32_MAX) {
                    index = static_cast<uint32_t>(sst.size());
                    sst.append(strings.at(c.StringIndex));
                }
                c.StringIndex = index;
                ++total;
            }
            sheetCells[s].push_back(c);
        }
    }

    // Globals first, with the sheets' offsets left open.
    TBiff g;
    PutBOF(g, 0x0005);
    qsizetype at = g.Begin(rtCODEPAGE);
    g.U16(1200); // UTF-16
    g.End(at);
    at = g.Begin(rtWINDOW1);
    g.U16(0);
    g.U16(0);
    g.U16(0x4000);
    g.U16(0x2000);
    g.U16(0x0038);
    g.U16(static_cast<uint16_t>(ActiveSheet()));
    g.U16(0);
    g.U16(1);
    g.U16(0x0258);
    g.End(at);
    PutFonts(g);
    PutXFs(g);
    at = g.Begin(rtSTYLE);
    g.U16(0x8000); // built-in style on XF 0
    g.U8(0);       // Normal
    g.U8(0xFF);
    g.End(at);
    std::vector<qsizetype> sheetOffsetAt;
    for (const TSheet& sheet : sheets) {
        at = g.Begin(rtBOUNDSHEET);
        sheetOffsetAt.push_back(g.Size());
        g.U32(0);
        g.U8(0); // visible
        g.U8(0); // worksheet
        PutShortString(g, sheet.Name);
        g.End(at);
    }

    // Shared strings. A record's data ends at MaxRecordData; a string goes on in a CONTINUE record that starts with
    // its flags byte again. A string's 3-byte header is never split, nor a UTF-16 character.
    // freexl, our reader, completes a split string from the next record alone and takes an empty string for a
    // damaged file. So a string that would cross two record ends starts a record of its own when it then fits
    // into two (only texts of more than about 16,000 narrow or 8,000 wide characters cross more), and an empty
    // text is written as no cell at all, which every reader shows the same.
    const uint32_t unique = static_cast<uint32_t>(sst.size());
    const uint32_t perBucket = std::max<uint32_t>(8, unique / 128 + 1);
    struct TBucket {
        uint32_t StreamPos;
        uint16_t RecordOffset;
    };
    std::vector<TBucket> buckets;
    qsizetype record = g.Begin(rtSST);
    g.U32(total);
    g.U32(unique);
    for (uint32_t i = 0; i < unique; ++i) {
        const QString& text = sst.at(i);
        const bool wide = IsWide(text);
        const int charSize = wide ? 2 : 1;
        const qsizetype room = MaxRecordData - (g.Size() - record);
        const qsizetype nextChars = (MaxRecordData - 1) / charSize; // a CONTINUE starts with the flags byte
        const bool headerFits = 3 + charSize <= room;
        const bool fitsInTwo = text.size() <= (room - 3) / charSize + nextChars;
        const bool fitsInTwoFresh = text.size() <= (MaxRecordData - 3) / charSize + nextChars;
        if (!headerFits || (!fitsInTwo && fitsInTwoFresh)) {
            g.End(record);
            record = g.Begin(rtCONTINUE);
        }
        if (i % perBucket == 0)
            buckets.push_back({static_cast<uint32_t>(g.Size()), static_cast<uint16_t>(g.Size() - record + 4)});
        g.U16(static_cast<uint16_t>(text.size()));
        g.U8(wide ? 1 : 0);
        qsizetype done = 0;
        while (true) {
            const qsizetype chars = (MaxRecordData - (g.Size() - record)) / charSize;
            const qsizetype n = std::min(chars, text.size() - done);
            PutChars(g, text, done, n, wide);
            done += n;
            if (done == text.size())
                break;
            g.End(record);
            record = g.Begin(rtCONTINUE);
            g.U8(wide ? 1 : 0);
        }
    }
    g.End(record);
    at = g.Begin(rtEXTSST);
    g.U16(static_cast<uint16_t>(perBucket));
    for (const TBucket& bucket : buckets) {
        g.U32(bucket.StreamPos);
        g.U16(bucket.RecordOffset);
        g.U16(0);
    }
    g.End(at);
    PutEOF(g);

    // The sheets follow the globals; each one's records refer to absolute stream positions.
    QByteArray stream = g.Bytes;
    for (size_t s = 0; s < sheets.size(); ++s) {
        const std::vector<TCellRec>& cells = sheetCells[s];
        const uint32_t base = static_cast<uint32_t>(stream.size());
        g.PutU32(sheetOffsetAt[s], base);
        TBiff b;
        PutBOF(b, 0x0010);

        uint32_t firstRow = 0, lastRow = 0;
        uint16_t lastCol = 0;
        if (!cells.empty()) {
            firstRow = cells.front().Row;
            lastRow = cells.back().Row;
            for (const TCellRec& c : cells)
                lastCol = std::max(lastCol, c.Col);
        }
        uint32_t blocks = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            if (i == 0 || cells[i].Row / RowBlock != cells[i - 1].Row / RowBlock)
                ++blocks;

        // INDEX points at each block's DBCELL; the positions are filled in once the blocks are written.
        const qsizetype index = b.Begin(rtINDEX);
        b.U32(0);
        b.U32(cells.empty() ? 0 : firstRow);
        b.U32(cells.empty() ? 0 : lastRow + 1);
        b.U32(0); // no DEFCOLWIDTH record
        const qsizetype dbcellPointers = b.Size();
        b.Bytes.append(QByteArray(4 * static_cast<qsizetype>(blocks), '\0'));
        b.End(index);
        std::vector<uint32_t> dbcells;

        at = b.Begin(rtDIMENSIONS);
        b.U32(cells.empty() ? 0 : firstRow);
        b.U32(cells.empty() ? 0 : lastRow + 1);
        b.U16(0);
        b.U16(cells.empty() ? 0 : lastCol + 1);
        b.U16(0);
        b.End(at);

        size_t next = 0;
        while (next < cells.size()) {
            const uint32_t block = cells[next].Row / RowBlock;
            size_t blockEnd = next;
            while (blockEnd < cells.size() && cells[blockEnd].Row / RowBlock == block)
                ++blockEnd;
            // ROW records of the block's rows, then their cells, then the DBCELL.
            const qsizetype firstRowRecord = b.Size();
            for (size_t i = next; i < blockEnd;) {
                size_t j = i;
                uint16_t colMin = cells[i].Col, colMax = cells[i].Col;
                while (j < blockEnd && cells[j].Row == cells[i].Row) {
                    colMax = std::max(colMax, cells[j].Col);
                    ++j;
                }
                at = b.Begin(rtROW);
                b.U16(static_cast<uint16_t>(cells[i].Row));
                b.U16(colMin);
                b.U16(static_cast<uint16_t>(colMax + 1));
                b.U16(0x00FF); // default height
                b.U16(0);
                b.U16(0);
                b.U16(0x0100);
                b.U16(CellXF);
                b.End(at);
                i = j;
            }
            std::vector<qsizetype> rowStarts;
            for (size_t i = next; i < blockEnd; ++i) {
                const TCellRec& c = cells[i];
                if (i == next || c.Row != cells[i - 1].Row)
                    rowStarts.push_back(b.Size());
                if (c.IsText) {
                    at = b.Begin(rtLABELSST);
                    b.U16(static_cast<uint16_t>(c.Row));
                    b.U16(c.Col);
                    b.U16(CellXF);
                    b.U32(c.StringIndex);
                } else {
                    at = b.Begin(rtNUMBER);
                    b.U16(static_cast<uint16_t>(c.Row));
                    b.U16(c.Col);
                    b.U16(CellXF);
                    b.F64(c.Number);
                }
                b.End(at);
            }
            const qsizetype dbcell = b.Size();
            dbcells.push_back(base + static_cast<uint32_t>(dbcell));
            at = b.Begin(rtDBCELL);
            b.U32(static_cast<uint32_t>(dbcell - firstRowRecord));
            qsizetype from = firstRowRecord + 20; // where a second ROW record would start
            for (qsizetype start : rowStarts) {
                b.U16(static_cast<uint16_t>(start - from));
                from = start;
            }
            b.End(at);
            next = blockEnd;
        }
        for (size_t k = 0; k < dbcells.size(); ++k)
            b.PutU32(dbcellPointers + 4 * static_cast<qsizetype>(k), dbcells[k]);

        at = b.Begin(rtWINDOW2);
        b.U16(static_cast<int>(s) == ActiveSheet() ? 0x06B6 : 0x00B6);
        b.U16(0);
        b.U16(0);
        b.U32(0x40);
        b.U16(0);
        b.U16(0);
        b.U32(0);
        b.End(at);
        PutEOF(b);
        stream.append(b.Bytes);
    }
    stream.replace(0, g.Size(), g.Bytes);
    return stream;
}

void TXlsWorkbook::WriteFile(const QString& Path) {
    static std::once_flag gsfReady;
    std::call_once(gsfReady, [] { gsf_init(); });
    const QByteArray stream = WorkbookStream();

    // The compound file is made in memory and written whole through the checked write: libgsf's own file output
    // says no more than that a write failed.
    GsfOutput* file = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(file);
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = child && gsf_output_write(child, static_cast<size_t>(stream.size()),
                                        reinterpret_cast<const guint8*>(stream.constData()));
    if (child) {
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    // Closing the compound file closes the output under it as well.
    if (!gsf_output_is_closed(file))
        ok = gsf_output_close(file) && ok;
    QByteArray bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(file))),
                           static_cast<qsizetype>(gsf_output_size(file)));
    g_object_unref(file);
    if (!ok)
        throw EWorkbookError("The compound file could not be made");
    if (const QString reason = WriteFileWhole(Path, bytes); !reason.isEmpty())
        throw EWorkbookError(reason.toStdString());
}

std::unique_ptr<TWorkbook> ReadXlsWorkbook(const QString& FileName) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(FileName).constData(), &handle) != FREEXL_OK)
        throw EWorkbookError(
            QStringLiteral("\"%1\" is not a readable Excel 97-2003 workbook").arg(FileName).toStdString());
    struct TCloser {
        const void* H;
        ~TCloser() { freexl_close(H); }
    } closer{handle};

    auto book = std::make_unique<TXlsWorkbook>();
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw EWorkbookError(QStringLiteral("\"%1\": the sheets cannot be read").arg(FileName).toStdString());
    for (unsigned int s = 0; s < count; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name);
        const int sheet = s == 0 ? 0 : book->AddSheet();
        book->SetSheetName(sheet, name ? QString::fromUtf8(name) : QString());
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK)
            throw EWorkbookError(
                QStringLiteral("\"%1\": sheet %2 cannot be read").arg(FileName).arg(s + 1).toStdString());
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(handle, &rows, &cols);
        rows = std::min<unsigned int>(rows, static_cast<unsigned int>(book->MaxRows()));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols && c < book->MaxCols(); ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    continue;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    book->SetNumber(sheet, static_cast<int>(r), c, value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    book->SetNumber(sheet, static_cast<int>(r), c, value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    book->SetText(sheet, static_cast<int>(r), c,
                                  QString::fromUtf8(value.value.text_value).left(TWorkbook::MaxTextLength));
                    break;
                default:
                    break;
                }
            }
        }
    }
    return book;
}
