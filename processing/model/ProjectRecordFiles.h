#pragma once
// The five project record files, field by field. Every file is a whole number of fixed-size little-endian
// records (IntTimes.sc has a 4-byte header first); a trailing partial record is ignored. Short strings are a
// length byte and the Windows-1252 characters, cut to their capacity. Readers take at most MaxRecs records and
// report how many more the file held; writers replace the file only when it was written whole.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A species' baseline choice: the "Baseline Type" text of its grid row and its include box.
struct TBaselineChoice {
    QString Text;
    bool Included = true;
};

// One record of IntTimes.sc: a species' integration window.
struct TIntTimesRecord {
    QString Name;
    double StartX = 0;
    double FinishX = 0;
    qint32 MeasuredBy = 0;
    qint32 Color = 0;
};

// Record layouts.
constexpr int RunListRecSize = 256;   // short string of capacity 255
constexpr int ConcRecSize = 8;        // Double
constexpr int IntTimesHeaderSize = 4; // Int32 project method
constexpr int IntTimesRecSize = 75;   // name (51), start X, finish X, measured by, colour
constexpr int BaselineRecSize = 52;   // text (51), include flag
constexpr int ShortNameCapacity = 50;

// Short string of Capacity characters at Rec (Capacity + 1 bytes).
void PutShortString(char* Rec, int Capacity, const QString& Text);
QString GetShortString(const char* Rec, int Capacity);

QByteArray EncodeIntTimesRecord(const TIntTimesRecord& Rec);
TIntTimesRecord DecodeIntTimesRecord(const char* Rec);
QByteArray EncodeBaselineRecord(const TBaselineChoice& Rec);
TBaselineChoice DecodeBaselineRecord(const char* Rec);

// What a reader found besides the records it returns.
struct TReadInfo {
    int Surplus = 0; // whole records past MaxRecs
};

// Calibration.sc (Analysis = false) or Analysis.sc (Analysis = true): run names in list order.
QStringList ReadRunList(const QString& FileName, bool Analysis, int MaxRecs, TReadInfo* Info = nullptr);
void WriteRunList(const QString& FileName, bool Analysis, const QStringList& Names);

// A standard's concentration file: one Double per finished species.
std::vector<double> ReadConcFile(const QString& FileName, int MaxRecs, TReadInfo* Info = nullptr);
void WriteConcFile(const QString& FileName, const std::vector<double>& Concs);

// IntTimes.sc. Method is left as it was when the file is shorter than its header.
std::vector<TIntTimesRecord> ReadIntTimes(const QString& FileName, qint32& Method, int MaxRecs,
                                          TReadInfo* Info = nullptr);
void WriteIntTimes(const QString& FileName, qint32 Method, const std::vector<TIntTimesRecord>& Recs);

// Baselines.sc.
std::vector<TBaselineChoice> ReadBaselines(const QString& FileName, int MaxRecs, TReadInfo* Info = nullptr);
void WriteBaselines(const QString& FileName, const std::vector<TBaselineChoice>& Recs);
