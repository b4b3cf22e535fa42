#pragma once
// In-memory records of a project and TRecordStream, a file stream of fixed-size records with one descendant per
// project record file. Files are little-endian; the byte layout of each record kind is in ProjectRecordFiles.h.

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

// One point of a chromatogram: minutes from the run's first signal row, smoothed signal.
struct TSpeciesPlot {
    double X = 0;
    double Y = 0;
};

// One species: a named integration window on a standard's chromatogram.
struct TSpeciesRec {
    QString Name;
    qint32 Color = 0;      // red in the low byte, then green, then blue
    qint32 MeasuredBy = 0; // 0 peak area, 1 peak height
    TSpeciesPlot Start;
    TSpeciesPlot Finish;
    qint32 StartIndex = 0; // index into the smoothed series of the standard shown when the point was set
    qint32 FinishIndex = 0;
    bool Started = false;
    bool Finished = false; // only finished species are evaluated, calibrated, saved and reported
    double CC = 0;
    double Slope = 0;
    double Intercept = 0;
    // What the species grid shows in its "Baseline Type" column and include box, kept here so that the
    // evaluation, the project files and the reports read them without the window.
    QString BaselineType;
    bool Included = true;
    // A window that ends before it starts covers no point: taken as it stands it would give every standard a
    // response of 0 and the line a slope of 0. Such a species is kept and saved, but neither evaluated,
    // calibrated nor quantified until its window runs forward again.
    bool WindowReversed() const { return Finished && Finish.X < Start.X; }
    bool Evaluable() const { return Finished && !WindowReversed(); }
};

// Results of one species on one calibration standard; only Conc is saved.
struct TStandardSpeciesRec {
    double Conc = 0;
    double Baseline = 0;
    double Retention = 0;
    double Signal = 0;
    double PeakHeight = 0;
    double PeakArea = 0;
    // X of the window's first and last point on this standard's curve: the window is fixed in minutes, these
    // are the points of this run that fall into it.
    double WindowStart = 0;
    double WindowFinish = 0;
    // False for a concentration a damaged concentration file did not hold soundly: it is shown empty and not
    // written back until the user types for the standard.
    bool ConcKnown = true;
};

// Results of one species on one analysis sample. Retention and Baseline stand in the opposite order from
// TStandardSpeciesRec: copy between the two by field name.
struct TSampleSpeciesRec {
    double Conc = 0;
    double Retention = 0;
    double Baseline = 0;
    double Signal = 0;
    double PeakHeight = 0;
    double PeakArea = 0;
};

// What is known against a listed run. Whatever its state an entry stays listed and is saved back as listed;
// only a usable one enters the calibration or the quantification.
enum TRunState : quint8 {
    rsUsable,        // nothing known against it (a run not read yet counts as usable until it is read)
    rsNoValues,      // the run holds no usable values
    rsRunMissing,    // the run copy is gone from the project's folder
    rsRunUnreadable, // the run copy cannot be read
    rsConcDamaged,   // the standard's concentration file is damaged: the concentrations it did not hold soundly
                     // are not known until the user types for the standard (its run is shown and edited meanwhile)
};

// What the project knows of a listed run besides its results; kept while the project is open, never saved.
struct TRunEntryState {
    TRunState State = rsUsable;
    // Why the entry is not usable, as the user reads it; empty while usable.
    QString Problem;
    // What is doubtful about a run that is usable all the same (no SAMPLE row, a dilution factor of 0); said once.
    QString Remark;
    // The problems already told of this entry: each is told once while the project is open, and again only once
    // the entry has been usable in between.
    QStringList Told;
    bool Usable() const { return State == rsUsable; }
};

// One open calibration standard: its run copy's file name inside the project's Standards folder.
struct TStandardRec : TRunEntryState {
    QString Filename;
    std::vector<TStandardSpeciesRec> Species; // entry k: species k; MaxSpecies entries once added
    // Kept by the project, never saved: the results no longer follow the species as they stand; the results
    // come from a curve with points (a run shorter than its smoothing period has none).
    bool ResultsStale = true;
    bool Evaluated = false;
};

// One open analysis sample: its run copy's file name inside the project's Samples folder.
struct TSampleRec : TRunEntryState {
    QString Filename;
    std::vector<TSampleSpeciesRec> Species;
    // Kept by the project, never saved: the results no longer follow the species and lines as they stand; the
    // run's dilution factor; the species evaluated on it, in species order.
    bool ResultsStale = true;
    double Dilution = 1.0;
    std::vector<int> Evaluated;
    // A concentration is the response brought back through the line times the dilution: a dilution of 0 gives
    // none.
    bool GivesConcentration() const { return Dilution != 0; }
};

// The general exception of the record operations; its text reaches the caller unchanged.
class ERecordStreamError : public std::runtime_error {
public:
    explicit ERecordStreamError(const QString& Message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A file that cannot be opened, created, written or replaced.
class EFileStreamError : public ERecordStreamError {
public:
    using ERecordStreamError::ERecordStreamError;
    // A file that could not be written: its name and the system's reason, for a caller that tells it its own way.
    EFileStreamError(const QString& Message, const QString& FileName, const QString& Reason)
        : ERecordStreamError(Message), FFileName(FileName), FReason(Reason) {}
    QString FileName() const { return FFileName; }
    QString Reason() const { return FReason; }

private:
    QString FFileName;
    QString FReason;
};

enum TFileMode {
    fmOpenRead, // read-only
    fmCreate,   // a new file, or an existing one replaced; the replacement happens at Commit
};

// Seek origins, as the record operations take them.
constexpr quint16 soFromBeginning = 0;
constexpr quint16 soFromCurrent = 1;
constexpr quint16 soFromEnd = 2;

class TRecordStream {
public:
    virtual ~TRecordStream();
    TRecordStream(const TRecordStream&) = delete;
    TRecordStream& operator=(const TRecordStream&) = delete;

    // Record size in bytes; every descendant answers its own.
    virtual int RecSize() const { return 0; }

    QString FileName() const { return FFileName; }
    qint64 Size() const;
    qint64 Position() const;
    // Returns the new position, or -1 when the target would lie before the start (the position is kept).
    qint64 Seek(qint64 Offset, quint16 Origin);
    qint64 Read(void* Buffer, qint64 Count);
    qint64 Write(const void* Buffer, qint64 Count);

    int NumRecs() const;
    int CurRec() const;
    void SetCurRec(int Value);
    qint64 SeekRec(int RecNo, quint16 Origin);
    qint64 WriteRec(const void* Rec);
    qint64 AppendRec(const void* Rec);
    qint64 ReadRec(void* Rec);
    void First();
    void Last();
    void NextRec();
    void PreviousRec();

    // A created file only replaces the file of that name here, so that a failed save never leaves a half file
    // over a good one; a stream freed without Commit leaves the old file as it was.
    void Commit();

    // Why the last operation on the file failed, in the system's words.
    QString ErrorString() const { return Device().errorString(); }

protected:
    TRecordStream(const QString& FileName, TFileMode Mode);

private:
    QIODevice& Device() const;
    qint64 RecBytes() const;

    QString FFileName;
    std::unique_ptr<QFile> FReadFile;
    std::unique_ptr<QSaveFile> FSaveFile;
    // A created file's data, kept until Commit writes them whole.
    QByteArray FNewData;
    std::unique_ptr<QBuffer> FNewBuffer;
};

// Concentration file of one standard (the run file's name followed by ".sc").
class TRecordConcStream : public TRecordStream {
public:
    TRecordConcStream(const QString& FileName, TFileMode Mode) : TRecordStream(FileName, Mode) {}
    int RecSize() const override { return 8; }
};

// IntTimes.sc: a 4-byte header, then the integration windows.
class TRecordIntTimesStream : public TRecordStream {
public:
    TRecordIntTimesStream(const QString& FileName, TFileMode Mode) : TRecordStream(FileName, Mode) {}
    int RecSize() const override { return 75; }
};

// Calibration.sc: the standards list.
class TRecordCalibrationStream : public TRecordStream {
public:
    TRecordCalibrationStream(const QString& FileName, TFileMode Mode) : TRecordStream(FileName, Mode) {}
    int RecSize() const override { return 256; }
};

// Analysis.sc: the samples list.
class TRecordAnalysisStream : public TRecordStream {
public:
    TRecordAnalysisStream(const QString& FileName, TFileMode Mode) : TRecordStream(FileName, Mode) {}
    int RecSize() const override { return 256; }
};

// Baselines.sc: baseline choices and include flags.
class TRecordBaselineStream : public TRecordStream {
public:
    TRecordBaselineStream(const QString& FileName, TFileMode Mode) : TRecordStream(FileName, Mode) {}
    int RecSize() const override { return 52; }
};
