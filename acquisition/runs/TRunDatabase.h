#pragma once
// The run file that Quelbo+ records into: naming, creating and opening it, its one SAMPLE row, and a SIGNAL or
// PRESSURE row per value, each committed on its own so that a crash loses nothing written before it.
// The main window owns one TRunDatabase (its run-file connection) and adds the charts around it.

#include "RunFileFormat.h"
#include "RunFileRecording.h"
#include "TFbDatabase.h"
#include "TMethodProperties.h"

#include <QString>
#include <QTime>
#include <functional>
#include <memory>

// The run's sample fields, set by the run controller from a sequence row or by the Sample Properties dialog.
struct TRunSample {
    int sPos = 0;      // autosampler position; 0 for a single run
    int sRepTotal = 1; // repeats of the sequence row; 1 for a single run
    QString sID;
    QString sName;
    int sSTD = 0; // 1 for a standard
    float sDil = 1;
    QString sNotes;
};

// The run controller's repeat state, which names the file of each repeat.
struct TRunRepeat {
    bool repeatRow = false;
    int sRepCount = 1;
    int sRepTotal = 1;
};

class TRunDatabase {
public:
    explicit TRunDatabase(const TRunDbLogin& Login = DefaultRunDbLogin());
    ~TRunDatabase();
    TRunDatabase(const TRunDatabase&) = delete;
    TRunDatabase& operator=(const TRunDatabase&) = delete;

    // Used from the next open or create on.
    void SetLogin(const TRunDbLogin& Login) { FLogin = Login; }

    // Told when a file becomes the open run file (shown or made for a run), and when the open one is closed.
    std::function<void(const QString& Path)> OnOpened;
    std::function<void()> OnClosed;

    // An empty database file at the path (no tables), closed again.
    void CreateRunDatabase(const QString& Path);
    // Makes the path the open run file, closing the one open before; with Create the three tables are made
    // first. A file without a PRESSURE table opens with pressure recording off.
    void OpenRunDatabase(const QString& Path, bool Create);
    void CloseRunDatabase() noexcept;
    bool IsOpen() const { return FDatabase.IsOpen(); }
    // The run file open now, or opened last.
    const QString& FileName() const { return FFileName; }
    bool PressureTableOpen() const { return FPressureInsert != nullptr; }

    // Names, creates and opens the next run's file in DataFolder + "Data/" (made when missing) and writes its
    // SAMPLE row. The file takes its name only once it holds its tables and SAMPLE row, and is held as being
    // recorded until EndRecording or until it is closed (QuelboCalc+ does not take it meanwhile). False, with nothing
    // created, when the name is not a valid file name (Refusal empty) or when a value does not fit its column
    // (Refusal says which). Engine errors throw EFbError and leave no file.
    bool CreateRunFile(const QString& Name, const TRunRepeat& Repeat, const TRunSample& Sample,
                       const TMethodProperties& Method, const QString& sMode, QString* Refusal = nullptr);

    // The run's recording has ended: the file, which may stay open, holds the whole run from now on.
    void EndRecording() noexcept { FRecording.Release(); }
    bool Recording() const { return FRecording.Held(); }

    // One SIGNAL row (the value at four significant digits, two decimals) at the given time of day, committed.
    // Returns the value as stored, in hundredths.
    std::int64_t AddSignalPoint(float Value, const QTime& Time);
    // One PRESSURE row, committed. False, storing nothing, when the open file has no PRESSURE table.
    bool AddPressurePoint(int Psi, const QTime& Time);

private:
    void PrepareInserts(bool WithPressure);
    void AddRow(TFbStatement& Insert);

    TRunDbLogin FLogin;
    TFbDatabase FDatabase;
    QString FFileName;
    std::unique_ptr<TFbStatement> FSignalInsert;
    std::unique_ptr<TFbStatement> FPressureInsert;
    TRunRecordingLock FRecording;
};

// DataFolder + "Data/" + Name + " [n].fdbs" for the first n from 2 on that names no file.
QString NextFreeRunFileName(const QString& Name);
// DataFolder + "Data/" + Base + ".fdbs" when no file has that name, else NextFreeRunFileName(Base).
QString FreeRunFilePath(const QString& Base);

// Why the SAMPLE row of these values cannot be stored (a text longer than its column, a number out of its
// column's range), or empty when it can.
QString SampleRowRefusal(const TRunSample& Sample, const TMethodProperties& Method, const QString& sMode);

// Status-bar text naming the open run file; the path is escaped, so a name cannot add markup.
QString RunFileStatusText(const QString& Path);
