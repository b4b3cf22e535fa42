#pragma once
// The run file (*.fdbs): an embedded Firebird database with the tables SIGNAL, SAMPLE and PRESSURE. Quelbo+
// writes it; both programs read it. The statements below are the file format: keep them byte for byte.

#include "TFbDatabase.h"

#include <QString>
#include <QStringList>
#include <functional>

// The login the run files are created and opened with. Both programs must use the same user for the files
// to stay readable; the password is a setting and is never shown or logged.
struct TRunDbLogin {
    QString User = QStringLiteral("KVL");
    QString Password = QStringLiteral("tulipfarm");
};

// Config.ini keys where the programs keep the login (section, user key, password key).
extern const char* const RunDbLoginSection;
extern const char* const RunDbUserKey;
extern const char* const RunDbPasswordKey;

class TIniFile;
// The login from Config.ini; a key that is missing or empty keeps its default. Nothing is written back, so the
// default password never lands in the file.
TRunDbLogin ReadRunDbLogin(const TIniFile& Ini);

// The login every run file is opened and created with unless a caller names another. Each program sets it once
// at start-up from its Config.ini, before any run file is opened; the read-ahead threads only read it.
void SetDefaultRunDbLogin(const TRunDbLogin& Login);
TRunDbLogin DefaultRunDbLogin();
// The login of Config.ini in Folder (the program folder) becomes the default; a Config.ini that cannot be settings
// (SettingsUnreadable) leaves it as it was.
void LoadDefaultRunDbLogin(const QString& Folder);

extern const char* const SqlCreateSignalTable;
extern const char* const SqlCreatePressureTable;

// The SAMPLE columns in table order. The writer and every reader name a column through this list.
enum TSampleColumn : int {
    scPos,
    scRepeat,
    scId,
    scName,
    scStd,
    scDilution,
    scNotes,
    scMthName,
    scMthGain,
    scMthMode,
    scMthPump1Speed,
    scMthPump2Speed,
    scMthPrimary,
    scMthBoost,
    scMthFilter,
    scMthInjectPort,
    scMthLoadTime,
    scMthRunTime,
    scMthDateCreated,
    scMthDateModified,
    scMthInjectTwice, // added last: older run files end before it
    SampleColumnCount
};

// The column's name as stored ("MTH_FILTER").
QString SampleColumnName(TSampleColumn Column);

// "CREATE TABLE SAMPLE (...)" with the first Count columns; all of them make the statement of the file format.
QString SqlCreateSampleTable(int Count = SampleColumnCount);
// "INSERT INTO SAMPLE (<the first Count columns>) VALUES (?, ...)", one parameter a column in table order.
QString SqlInsertSample(int Count = SampleColumnCount);

// Page size 16384, dialect 3, character set NONE, owned by the login's user.
TFbCreateOptions RunFileCreateOptions(const TRunDbLogin& Login);

// Creates the three tables in the order SIGNAL, SAMPLE, PRESSURE.
void CreateRunFileTables(TFbDatabase& Database);

// The ending of a run file's temporary name while it is being created, in the folder it will stay in.
extern const char* const RunFileCreatingSuffix;

// Creates the run file Path so that it appears under its own name only when whole: the database is made under a
// temporary name beside it (a leftover temporary of that folder, from a process killed while creating, is
// removed first), gets its three tables and whatever Fill writes and commits (the SAMPLE row), is detached and
// then renamed to Path. The file is closed afterwards. False, with nothing left behind, when a file named Path
// exists by the time of the rename; engine and file-system errors throw EFbError and leave nothing either.
bool CreateWholeRunFile(const QString& Path, const TRunDbLogin& Login,
                        const std::function<void(TFbDatabase& Database)>& Fill);

// A new run file with its three empty tables, closed again. Fails when the file exists; a failure leaves no file.
void CreateEmptyRunFile(const QString& Path, const TRunDbLogin& Login = DefaultRunDbLogin());

// Minutes between two instants given in Firebird time ticks (1/10,000 s). Computed from the integer ticks so
// that the same step gives the same minutes in every run.
inline double TicksToMinutes(std::int64_t Ticks, std::int64_t FirstTicks) {
    return static_cast<double>(Ticks - FirstTicks) / 600000.0;
}
