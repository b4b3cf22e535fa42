/*
 * Tests the workbook writers and readers for both formats through one fixture run once with wfXls
 * and once with wfXlsx. Each test builds a book with NewWorkbook, saves it into the fixture's
 * temporary folder, loads it with LoadWorkbook and compares what comes back. The failure tests
 * lower the process's file-size limit so that writing breaks partway, then check that the old
 * file's bytes and the folder's entries are unchanged. The last test splits the xls Workbook
 * stream into its records and checks lengths, shared strings decoded across CONTINUE records, and
 * the sheet and DBCELL offsets against the records they point at.
 */
#include "TWorkbook.h"
#include "TXlsWorkbook.h"

#include "TFileSizeLimit.h"
#include "TScopedLocale.h"
#include "TTestFiles.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Serves both as the file extension and as the suffix of each test instance's name; any format
// other than wfXls maps to "xlsx".
const char* FormatName(TWorkbookFormat Format) {
    return Format == wfXls ? "xls" : "xlsx";
}

class TWorkbookTest : public ::testing::TestWithParam<TWorkbookFormat> {
protected:
    QTemporaryDir Dir;
    // Each test instance gets its own QTemporaryDir, so a base name such as "book" never meets a
    // file left by another test.
    QString Path(const QString& Base) const { return Dir.filePath(Base + "." + FormatName(GetParam())); }
    // Only the saved file and what the test put there: no temporary file is left behind.
    QStringList Entries() const {
        // Hidden is included so that a dot-prefixed temporary file left behind would show up in
        // the list.
        return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Cells are compared index by index, so both books must list them in the same order. IsText is
// asserted before the value because text and numbers are compared differently, and numbers use
// EXPECT_DOUBLE_EQ. An ASSERT failing here returns from this helper only, not from the calling
// test.
void ExpectSameCells(const TWorkbook& Expected, const TWorkbook& Actual) {
    ASSERT_EQ(Actual.SheetCount(), Expected.SheetCount());
    for (int s = 0; s < Expected.SheetCount(); ++s) {
        EXPECT_EQ(Actual.SheetName(s), Expected.SheetName(s));
        const std::vector<TWorkbookCell> want = Expected.Cells(s), got = Actual.Cells(s);
        ASSERT_EQ(got.size(), want.size()) << "sheet " << s;
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "sheet " << s << " row " << want[i].Row << " col " << want[i].Col);
            EXPECT_EQ(got[i].Row, want[i].Row);
            EXPECT_EQ(got[i].Col, want[i].Col);
            ASSERT_EQ(got[i].IsText, want[i].IsText);
            if (want[i].IsText)
                EXPECT_EQ(got[i].Text, want[i].Text);
            else
                EXPECT_DOUBLE_EQ(got[i].Number, want[i].Number);
        }
    }
}

} // namespace

TEST_P(TWorkbookTest, TextAndNumbersReadBackOnEverySheet) {
    auto book = NewWorkbook(GetParam());
    ASSERT_EQ(book->SheetCount(), 1);
    EXPECT_EQ(book->SheetName(0), "Sheet1");
    book->SetText(0, 0, 0, "SIGNAL_TIME");
    book->SetText(0, 0, 1, "SIGNAL_1");
    book->SetNumber(0, 1, 0, 0.5);
    book->SetNumber(0, 1, 1, -1234.125);
    book->SetNumber(0, 2, 1, 1e300);
    book->SetText(0, 2, 0, "µg/L Ölprobe 日本語 😀 tab\there");
    book->SetText(0, 3, 3, "");
    book->SetNumber(0, 5, 7, 1); // set twice: the last value counts
    book->SetNumber(0, 5, 7, 2);
    const int second = book->AddSheet("Sample (2)");
    book->SetText(second, 10, 2, "second sheet");
    // Inserting at index 1 places "Überblick" between "Sheet1" and "Sample (2)"; the active sheet
    // is set after the insert.
    book->InsertSheet(1, "Überblick");
    book->SetActiveSheet(2);
    book->Save(Path("book"));

    auto back = LoadWorkbook(Path("book"));
    EXPECT_EQ(back->Format(), GetParam());
    // An empty text is not kept by every reader; the rest must be.
    book->ClearSheet(0);
    book->SetText(0, 0, 0, "SIGNAL_TIME");
    book->SetText(0, 0, 1, "SIGNAL_1");
    book->SetNumber(0, 1, 0, 0.5);
    book->SetNumber(0, 1, 1, -1234.125);
    book->SetText(0, 2, 0, "µg/L Ölprobe 日本語 😀 tab\there");
    book->SetNumber(0, 2, 1, 1e300);
    book->SetNumber(0, 5, 7, 2);
    // What was read from sheet 0, less any empty text cells, is written back into a cleared sheet
    // 0, so that both books hold the same cells whether or not the reader kept the empty text at
    // row 3, column 3.
    std::vector<TWorkbookCell> cells = back->Cells(0);
    cells.erase(
        std::remove_if(cells.begin(), cells.end(), [](const TWorkbookCell& c) { return c.IsText && c.Text.isEmpty(); }),
        cells.end());
    back->ClearSheet(0);
    for (const TWorkbookCell& c : cells)
        c.IsText ? back->SetText(0, c.Row, c.Col, c.Text) : back->SetNumber(0, c.Row, c.Col, c.Number);
    ExpectSameCells(*book, *back);
    EXPECT_EQ(back->SheetName(1), "Überblick");
    // Only the xlsx round trip is checked for the active sheet.
    if (GetParam() == wfXlsx) {
        EXPECT_EQ(back->ActiveSheet(), 2);
    }
    // Nothing but the saved file remains in the folder, so no temporary file was left behind by
    // Save.
    EXPECT_EQ(Entries(), QStringList{QString("book.") + FormatName(GetParam())});
}

// A book saved with no cells at all must still read back with exactly one sheet.
TEST_P(TWorkbookTest, AnEmptyWorkbookHasOneEmptySheet) {
    NewWorkbook(GetParam())->Save(Path("empty"));
    auto back = LoadWorkbook(Path("empty"));
    ASSERT_EQ(back->SheetCount(), 1);
    EXPECT_TRUE(back->Cells(0).empty());
}

TEST_P(TWorkbookTest, NumbersStayNumbersWhereTheDecimalSeparatorIsAComma) {
    const double values[] = {0.037, -1234.125, 2.5e-7, 1e300, 65535 * 0.5};
    {
        // Active() must hold, or the locale never switched and the test would prove nothing; the
        // book is saved inside the block and read back after the locale is restored.
        const TScopedCommaNumbers comma;
        ASSERT_TRUE(comma.Active());
        auto book = NewWorkbook(GetParam());
        for (int r = 0; r < static_cast<int>(std::size(values)); ++r)
            book->SetNumber(0, r, 1, values[r]);
        book->Save(Path("comma"));
    }
    auto back = LoadWorkbook(Path("comma"));
    for (int r = 0; r < static_cast<int>(std::size(values)); ++r) {
        SCOPED_TRACE(values[r]);
        const std::optional<TWorkbookCell> cell = back->Cell(0, r, 1);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->IsText);
        EXPECT_DOUBLE_EQ(cell->Number, values[r]);
    }
}

// Rows 0 to 65535 are 65536 rows, the most xls allows, so row 65536 is refused there and accepted
// in xlsx, while a negative row is refused in both. The refused xls write adds no cell, which
// gives 65536 cells against 65537; cells[65535] is row 65535 holding 65535 * 0.5 = 32767.5.
TEST_P(TWorkbookTest, ASheetHoldsAtMost65536RowsInXls) {
    auto book = NewWorkbook(GetParam());
    book->SetText(0, 0, 0, "SIGNAL_TIME");
    for (int r = 1; r <= 65535; ++r)
        book->SetNumber(0, r, 0, r * 0.5);
    if (GetParam() == wfXls)
        EXPECT_THROW(book->SetNumber(0, 65536, 0, 1), EWorkbookError);
    else
        EXPECT_NO_THROW(book->SetNumber(0, 65536, 0, 1));
    EXPECT_THROW(book->SetNumber(0, -1, 0, 1), EWorkbookError);
    book->Save(Path("rows"));
    auto back = LoadWorkbook(Path("rows"));
    const std::vector<TWorkbookCell> cells = back->Cells(0);
    ASSERT_EQ(cells.size(), GetParam() == wfXls ? 65536u : 65537u);
    EXPECT_EQ(cells[0].Text, "SIGNAL_TIME");
    EXPECT_EQ(cells[65535].Row, 65535);
    EXPECT_DOUBLE_EQ(cells[65535].Number, 65535 * 0.5);
}

TEST_P(TWorkbookTest, ManyAndLongStringsReadBack) {
    // Enough text to carry the shared strings over many continuation records, with strings of every length
    // around the record ends, narrow and wide, and long ones that need a record of their own.
    auto book = NewWorkbook(GetParam());
    int row = 0;
    // Lengths 1, 4, 7 up to 397 give 133 rows, each holding one narrow string of a repeated letter
    // and one wide string of 'Ж' followed by its length.
    for (int len = 1; len < 400; len += 3) {
        book->SetText(0, row, 0, QString(len, QChar(char16_t(u'a' + len % 26))));
        book->SetText(0, row++, 1, QString(len, QChar(u'Ж')) + QString::number(len));
    }
    for (int len : {5000, 9000, 16000})
        book->SetText(0, row++, 2, QString(len, QChar(u'x')) + "end");
    for (int len : {3000, 4200, 8000})
        book->SetText(0, row++, 2, QString(len, QChar(u'語')) + "end");
    book->SetText(0, row++, 2, "after the long ones");
    if (GetParam() == wfXlsx) // freexl reads no string longer than two records; the stream test covers these
        book->SetText(0, row++, 0, QString(TWorkbook::MaxTextLength, QChar(u'é')));
    // One character over the limit is refused in both formats; row is not advanced, so no cell is
    // left there.
    EXPECT_THROW(book->SetText(0, row, 0, QString(TWorkbook::MaxTextLength + 1, QChar(u'x'))), EWorkbookError);
    book->Save(Path("sst"));
    ExpectSameCells(*book, *LoadWorkbook(Path("sst")));
}

TEST_P(TWorkbookTest, ReplacingAWorkbookKeepsItsPermissions) {
    const QString path = Path("perm");
    NewWorkbook(GetParam())->Save(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    auto book = LoadWorkbook(path);
    book->SetText(0, 0, 0, "new");
    book->Save(path);
    // The mask keeps only the nine owner, group and other bits, since QFile::permissions also
    // reports bits for the current user.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                    QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(LoadWorkbook(path)->Cell(0, 0, 0)->Text, "new");
}

TEST_P(TWorkbookTest, AFailedSaveLeavesTheOldFileIntact) {
    const QString path = Path("keep");
    auto old = NewWorkbook(GetParam());
    old->SetText(0, 0, 0, "old");
    old->Save(path);
    const QByteArray before = ReadAll(path);

    auto big = NewWorkbook(GetParam());
    QRandomGenerator random(42);
    // A fixed seed of 42 makes the 20000 hex strings the same on every run, and enough of them
    // pushes the file well past 64 KiB.
    for (int r = 0; r < 20000; ++r)
        big->SetText(0, r, 0, QString::number(random.generate64(), 16)); // does not compress away
    // The file-size limit makes every write past 64 KiB fail, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the saved limit can be restored at the next step.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(big->Save(path), EWorkbookError);
    // The limit and the handler are put back before the comparison, so that a failed expectation
    // leaves later tests unaffected.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadAll(path), before);

    // A folder that does not exist, and a folder standing where the file should go.
    EXPECT_THROW(old->Save(Dir.filePath("missing/x.") + FormatName(GetParam())), EWorkbookError);
    // A non-empty folder stands at the path where the file would be saved.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QString("dir.") + FormatName(GetParam()) + "/inner"));
    EXPECT_THROW(old->Save(Path("dir")), EWorkbookError);
    // After both refused saves only the folder and the earlier file remain, with no partial file
    // beside them.
    EXPECT_EQ(Entries(),
              (QStringList{QString("dir.") + FormatName(GetParam()), QString("keep.") + FormatName(GetParam())}));
}

// A workbook small enough to stay in the writers' buffers until the file is finished: the failure is still found,
// told in the system's words, and the old file kept.
TEST_P(TWorkbookTest, ASmallWorkbookThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
    const QString path = Path("small");
    auto book = NewWorkbook(GetParam());
    book->SetText(0, 0, 0, "old");
    book->Save(path);
    const QByteArray before = ReadAll(path);
    book->SetText(0, 1, 0, "new");
    QString error;
    {
        // The 1024-byte limit is held only inside this block, so the save retried afterwards runs
        // with the normal limit.
        const TFileSizeLimit full(1024);
        ASSERT_TRUE(full.Set());
        try {
            book->Save(path);
        } catch (const EWorkbookError& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // The message carries both the path and the system's text for a file grown past the limit.
    EXPECT_TRUE(error.contains(path) && error.contains("File too large")) << error.toStdString();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Entries(), QStringList{QString("small.") + FormatName(GetParam())});
    // The same book saves once the limit is lifted, so the earlier failure left it usable.
    book->Save(path);
    EXPECT_EQ(LoadWorkbook(path)->Cell(0, 1, 0)->Text, "new");
}

INSTANTIATE_TEST_SUITE_P(Formats, TWorkbookTest, ::testing::Values(wfXls, wfXlsx),
                         [](const testing::TestParamInfo<TWorkbookFormat>& Info) { return FormatName(Info.param); });

TEST(TWorkbookSheetNames, NamesAreMadeValidAndUnique) {
    auto book = NewWorkbook(wfXlsx);
    const struct {
        const char* Asked;
        const char* Given;
    } cases[] = {
        {"Run1", "Run1"},
        {"run1", "run1_2"},
        {"a/b:c[d]*?\\", "a_b_c_d____"},
        {"'quoted'", "_quoted_"},
        {"A name that is far longer than thirty-one characters", "A name that is far longer than "},
        {"", "Sheet7"},
    };
    for (const auto& c : cases) {
        const int sheet = book->AddSheet(QString::fromUtf8(c.Asked));
        EXPECT_EQ(book->SheetName(sheet), QString::fromUtf8(c.Given)) << c.Asked;
    }
    // Lookup ignores case: "RUN1" finds "Run1" at index 1, and an unknown name gives -1.
    EXPECT_EQ(book->FindSheet("RUN1"), 1);
    EXPECT_EQ(book->FindSheet("none"), -1);
    // The format is chosen from the extension regardless of its case; an unknown extension gives
    // no format.
    EXPECT_EQ(WorkbookFormatOf("a.XLS"), wfXls);
    EXPECT_EQ(WorkbookFormatOf("a.xlsx"), wfXlsx);
    EXPECT_EQ(WorkbookFormatOf("a.csv"), std::nullopt);
}

namespace {

// The records of a Workbook stream, each with its type, offset and data.
struct TRecord {
    uint16_t Type;
    // Offset of the record's four-byte header from the start of the stream.
    qsizetype At;
    QByteArray Data;
};

// Each record is a little-endian 16-bit type and a 16-bit length, followed by that many data
// bytes. The loop stops when fewer than four bytes remain; the final expectation holds only if the
// last record ends exactly at the stream's end, so a truncated record or stray trailing bytes fail
// it.
std::vector<TRecord> SplitRecords(const QByteArray& S) {
    std::vector<TRecord> records;
    qsizetype at = 0;
    while (at + 4 <= S.size()) {
        const uint16_t type = uint8_t(S[at]) | uint8_t(S[at + 1]) << 8;
        const uint16_t len = uint8_t(S[at + 2]) | uint8_t(S[at + 3]) << 8;
        records.push_back({type, at, S.mid(at + 4, len)});
        at += 4 + len;
    }
    EXPECT_EQ(at, S.size());
    return records;
}

uint32_t U32(const QByteArray& D, qsizetype At) {
    // The top byte is widened to uint32_t before the 24-bit shift because uint8_t promotes to int,
    // and a byte of 0x80 or more shifted that far would overflow a signed int.
    return uint8_t(D[At]) | uint8_t(D[At + 1]) << 8 | uint8_t(D[At + 2]) << 16 | uint32_t(uint8_t(D[At + 3])) << 24;
}

// Decodes the shared strings as the file format defines them: a string's characters may run on over any number
// of CONTINUE records, each part starting with its own flags byte.
QStringList DecodeSst(const std::vector<TRecord>& Records) {
    // The SST record's data and that of each CONTINUE record directly following it become
    // consecutive parts, read as one sequence.
    std::vector<QByteArray> parts;
    for (size_t i = 0; i < Records.size(); ++i)
        if (Records[i].Type == 0x00FC) {
            parts.push_back(Records[i].Data);
            for (size_t j = i + 1; j < Records.size() && Records[j].Type == 0x003C; ++j)
                parts.push_back(Records[j].Data);
        }
    QStringList out;
    size_t part = 0;
    // The string data begins after two 32-bit counts; the loop reads as many strings as the second
    // count gives.
    qsizetype at = 8;
    const uint32_t count = U32(parts[0], 4);
    for (uint32_t n = 0; n < count; ++n) {
        // A string may begin exactly at the end of a part; it then starts at byte 0 of the next
        // part, with no flags byte to skip.
        if (at == parts[part].size()) {
            ++part;
            at = 0;
        }
        const QByteArray& d = parts[part];
        EXPECT_LE(at + 3, d.size()) << "string header split at string " << n;
        // A 16-bit character count, then a flags byte whose bit 0 selects two-byte characters.
        const int cch = uint8_t(d[at]) | uint8_t(d[at + 1]) << 8;
        bool wide = d[at + 2] & 1;
        at += 3;
        QString text;
        while (text.size() < cch) {
            if (at == parts[part].size()) {
                ++part;
                // Characters running on into a CONTINUE record follow that record's own flags
                // byte, so a string may switch between narrow and wide mid-way; at starts at 1 to
                // skip the flags.
                wide = parts[part][0] & 1;
                at = 1;
            }
            const QByteArray& p = parts[part];
            if (wide) {
                EXPECT_LE(at + 2, p.size()) << "character split at string " << n;
                text += QChar(char16_t(uint8_t(p[at]) | uint8_t(p[at + 1]) << 8));
                at += 2;
            } else {
                text += QChar(char16_t(uint8_t(p[at])));
                at += 1;
            }
        }
        out.append(text);
    }
    return out;
}

} // namespace

// Checks what only some readers check: record lengths, shared strings however long, the sheets' offsets in
// BOUNDSHEET, and INDEX pointing at each DBCELL.
TEST(TXlsWorkbookStream, RecordsStringsAndOffsetsAreConsistent) {
    TXlsWorkbook book;
    QStringList texts;
    // A hundred strings of 301 or 302 characters, then the longest allowed narrow and wide
    // strings, which must run over several CONTINUE records.
    for (int r = 0; r < 100; ++r)
        texts.append(QString(300, QChar(char16_t(u'a' + r % 26))) + QString::number(r));
    texts.append(QString(TWorkbook::MaxTextLength, QChar(u'x')));
    texts.append(QString(TWorkbook::MaxTextLength, QChar(u'語')));
    texts.append("last");
    for (int r = 0; r < texts.size(); ++r)
        book.SetText(0, r, r % 3, texts[r]);
    book.SetText(0, 200, 0, ""); // an empty text is no cell
    book.AddSheet("two");
    // Sheet "two" gets numbers on rows 5, 12 and so on up to 194.
    for (int r = 5; r < 200; r += 7)
        book.SetNumber(1, r, 1, r);
    book.AddSheet("empty");
    const std::vector<TRecord> records = SplitRecords(book.WorkbookStream());

    std::vector<uint32_t> sheetOffsets, bofs, dbcells, indexed;
    for (const TRecord& r : records) {
        // 8224 data bytes is the most a BIFF8 record may hold.
        ASSERT_LE(r.Data.size(), 8224) << "record " << std::hex << r.Type;
        if (r.Type == 0x0085)
            sheetOffsets.push_back(U32(r.Data, 0));
        // Byte 2 equal to 0x10 marks the BOF that opens a worksheet, not the one that opens the
        // workbook globals.
        if (r.Type == 0x0809 && r.Data[2] == 0x10)
            bofs.push_back(static_cast<uint32_t>(r.At));
        if (r.Type == 0x00D7)
            dbcells.push_back(static_cast<uint32_t>(r.At));
        // INDEX lists its DBCELL offsets as 32-bit values from byte 16 onwards.
        if (r.Type == 0x020B)
            for (qsizetype p = 16; p < r.Data.size(); p += 4)
                indexed.push_back(U32(r.Data, p));
    }
    EXPECT_EQ(DecodeSst(records), texts);
    // Each BOUNDSHEET offset must be the position of a worksheet BOF, one for each of the three
    // sheets, the empty one included.
    EXPECT_EQ(sheetOffsets, bofs);
    EXPECT_EQ(sheetOffsets.size(), 3u);
    EXPECT_EQ(indexed, dbcells);
    // Row blocks hold 32 rows: rows 0 to 102 fill blocks 0 to 3, rows 5 to 194 fall in blocks 0 to
    // 6, and the empty sheet has none.
    EXPECT_EQ(dbcells.size(), 4u + 7u); // rows 0-102 in four blocks; rows 5-194 in seven
}
