/*
 * Encodes and decodes the project record files, building each fixed-size record byte by byte at
 * set offsets, with numbers in little-endian order and short strings as a length byte followed by
 * Windows-1252 bytes. Each reader opens its typed record stream with fmOpenRead and passes a
 * decoding lambda to ReadRecords, which skips any header, counts the whole records and hands each
 * buffer to the lambda. Each writer opens with fmCreate, writes every record through a checked
 * write and calls Commit last. A failed write therefore throws EFileStreamError before Commit, and
 * the stream's destructor then cancels the save.
 */
#include "ProjectRecordFiles.h"

#include "CodePage1252.h"
#include "StreamRec.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

void PutInt32(char* At, qint32 Value) {
    qToLittleEndian<qint32>(Value, At);
}

qint32 GetInt32(const char* At) {
    return qFromLittleEndian<qint32>(At);
}

// The double's bits are copied into an integer and stored byte-swapped where needed. This needs no
// alignment, which matters because fields sit at odd offsets such as 51.
void PutDouble(char* At, double Value) {
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    qToLittleEndian<quint64>(bits, At);
}

double GetDouble(const char* At) {
    const quint64 bits = qFromLittleEndian<quint64>(At);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Reads up to MaxRecs whole records after Header bytes; the count of whole records past them goes to Info.
template <typename Stream, typename Each>
void ReadRecords(Stream& S, qint64 Header, int MaxRecs, TReadInfo* Info, Each&& Take) {
    // RecSize comes from the typed stream, so each file kind sets its own record length.
    const qint64 r = S.RecSize();
    // Example: a 160-byte IntTimes file with a 4-byte header and 75-byte records gives 156 / 75 =
    // 2 whole records. The 6 trailing bytes are ignored.
    const qint64 total = std::max<qint64>(S.Size() - Header, 0) / r;
    // A negative MaxRecs reads nothing. With 2 records and MaxRecs 1, n is 1 and Surplus is 1.
    const qint64 n = std::min<qint64>(total, std::max(MaxRecs, 0));
    if (Info)
        Info->Surplus = static_cast<int>(std::min<qint64>(total - n, std::numeric_limits<int>::max()));
    S.Seek(Header, soFromBeginning);
    QByteArray buf(static_cast<int>(r), '\0');
    for (qint64 i = 0; i < n; ++i) {
        // A short read ends the loop, so a truncated record is never passed to Take.
        if (S.ReadRec(buf.data()) != r)
            break;
        Take(buf.constData());
    }
}

// Throws out of the writer, so Commit is never reached and the file on disk keeps its earlier
// contents.
[[noreturn]] void WriteFailed(const TRecordStream& S) {
    const QString reason = S.ErrorString();
    throw EFileStreamError(QStringLiteral("Cannot write file \"%1\". %2").arg(S.FileName(), reason), S.FileName(),
                           reason);
}

template <typename Stream> void WriteChecked(Stream& S, const char* Data, qint64 Count) {
    if (S.Write(Data, Count) != Count)
        WriteFailed(S);
}

template <typename Stream> void WriteRecChecked(Stream& S, const QByteArray& Rec) {
    if (S.WriteRec(Rec.constData()) != S.RecSize())
        WriteFailed(S);
}

} // namespace

// The encoded bytes are cut to Capacity, and the whole field (Capacity + 1 bytes) is zeroed first
// so the unused tail is 0. For example, "Fe" at capacity 50 becomes length 2, 'F', 'e' and 48 zero
// bytes.
void PutShortString(char* Rec, int Capacity, const QString& Text) {
    const QByteArray bytes = EncodeCp1252(Text).left(Capacity);
    std::memset(Rec, 0, static_cast<size_t>(Capacity) + 1);
    Rec[0] = static_cast<char>(bytes.size());
    std::memcpy(Rec + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString GetShortString(const char* Rec, int Capacity) {
    // A length past the capacity (a damaged file) reads no further than the field.
    const int len = std::min<int>(static_cast<unsigned char>(Rec[0]), Capacity);
    return DecodeCp1252(QByteArray(Rec + 1, len));
}

// Layout: 0–50 holds the name (length byte plus 50), 51 StartX, 59 FinishX, 67 MeasuredBy and 71
// Color, ending at 75, which is IntTimesRecSize.
QByteArray EncodeIntTimesRecord(const TIntTimesRecord& Rec) {
    QByteArray b(IntTimesRecSize, '\0');
    char* p = b.data();
    PutShortString(p, ShortNameCapacity, Rec.Name);
    PutDouble(p + 51, Rec.StartX);
    PutDouble(p + 59, Rec.FinishX);
    PutInt32(p + 67, Rec.MeasuredBy);
    PutInt32(p + 71, Rec.Color);
    return b;
}

TIntTimesRecord DecodeIntTimesRecord(const char* Rec) {
    TIntTimesRecord r;
    r.Name = GetShortString(Rec, ShortNameCapacity);
    r.StartX = GetDouble(Rec + 51);
    r.FinishX = GetDouble(Rec + 59);
    r.MeasuredBy = GetInt32(Rec + 67);
    r.Color = GetInt32(Rec + 71);
    return r;
}

QByteArray EncodeBaselineRecord(const TBaselineChoice& Rec) {
    QByteArray b(BaselineRecSize, '\0');
    PutShortString(b.data(), ShortNameCapacity, Rec.Text);
    // Byte 51 holds the include flag. DecodeBaselineRecord treats any nonzero byte as included.
    b[51] = Rec.Included ? 1 : 0;
    return b;
}

TBaselineChoice DecodeBaselineRecord(const char* Rec) {
    return {GetShortString(Rec, ShortNameCapacity), Rec[51] != 0};
}

QStringList ReadRunList(const QString& FileName, bool Analysis, int MaxRecs, TReadInfo* Info) {
    QStringList names;
    // A capacity of 255 plus the length byte fills the 256-byte record.
    const auto take = [&](const char* Rec) { names.append(GetShortString(Rec, RunListRecSize - 1)); };
    if (Analysis) {
        TRecordAnalysisStream s(FileName, fmOpenRead);
        ReadRecords(s, 0, MaxRecs, Info, take);
    } else {
        TRecordCalibrationStream s(FileName, fmOpenRead);
        ReadRecords(s, 0, MaxRecs, Info, take);
    }
    return names;
}

void WriteRunList(const QString& FileName, bool Analysis, const QStringList& Names) {
    const auto write = [&](TRecordStream& s) {
        // One buffer serves every name. PutShortString clears the full field each time, so a
        // longer earlier name leaves no bytes behind.
        QByteArray rec(RunListRecSize, '\0');
        for (const QString& n : Names) {
            PutShortString(rec.data(), RunListRecSize - 1, n);
            WriteRecChecked(s, rec);
        }
        // Commit runs only after every record was written, so a partial list never replaces the
        // file.
        s.Commit();
    };
    if (Analysis) {
        TRecordAnalysisStream s(FileName, fmCreate);
        write(s);
    } else {
        TRecordCalibrationStream s(FileName, fmCreate);
        write(s);
    }
}

std::vector<double> ReadConcFile(const QString& FileName, int MaxRecs, TReadInfo* Info) {
    std::vector<double> concs;
    TRecordConcStream s(FileName, fmOpenRead);
    ReadRecords(s, 0, MaxRecs, Info, [&](const char* Rec) { concs.push_back(GetDouble(Rec)); });
    return concs;
}

void WriteConcFile(const QString& FileName, const std::vector<double>& Concs) {
    TRecordConcStream s(FileName, fmCreate);
    QByteArray rec(ConcRecSize, '\0');
    for (double c : Concs) {
        PutDouble(rec.data(), c);
        WriteRecChecked(s, rec);
    }
    s.Commit();
}

std::vector<TIntTimesRecord> ReadIntTimes(const QString& FileName, qint32& Method, int MaxRecs, TReadInfo* Info) {
    std::vector<TIntTimesRecord> recs;
    TRecordIntTimesStream s(FileName, fmOpenRead);
    char header[IntTimesHeaderSize];
    // A file shorter than the header leaves Method as the caller set it. ReadRecords then finds no
    // whole records past the header.
    if (s.Read(header, IntTimesHeaderSize) == IntTimesHeaderSize)
        Method = GetInt32(header);
    ReadRecords(s, IntTimesHeaderSize, MaxRecs, Info,
                [&](const char* Rec) { recs.push_back(DecodeIntTimesRecord(Rec)); });
    return recs;
}

void WriteIntTimes(const QString& FileName, qint32 Method, const std::vector<TIntTimesRecord>& Recs) {
    TRecordIntTimesStream s(FileName, fmCreate);
    char header[IntTimesHeaderSize];
    PutInt32(header, Method);
    // The header must go first, because readers skip exactly IntTimesHeaderSize bytes before the
    // first record.
    WriteChecked(s, header, IntTimesHeaderSize);
    for (const TIntTimesRecord& r : Recs)
        WriteRecChecked(s, EncodeIntTimesRecord(r));
    s.Commit();
}

std::vector<TBaselineChoice> ReadBaselines(const QString& FileName, int MaxRecs, TReadInfo* Info) {
    std::vector<TBaselineChoice> recs;
    TRecordBaselineStream s(FileName, fmOpenRead);
    ReadRecords(s, 0, MaxRecs, Info, [&](const char* Rec) { recs.push_back(DecodeBaselineRecord(Rec)); });
    return recs;
}

void WriteBaselines(const QString& FileName, const std::vector<TBaselineChoice>& Recs) {
    TRecordBaselineStream s(FileName, fmCreate);
    for (const TBaselineChoice& r : Recs)
        WriteRecChecked(s, EncodeBaselineRecord(r));
    s.Commit();
}
