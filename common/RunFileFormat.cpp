#include "RunFileFormat.h"

#include "TFileNames.h"
#include "TIniFile.h"
#include "TSettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

const char* const RunDbLoginSection = "Database";
const char* const RunDbUserKey = "User";
const char* const RunDbPasswordKey = "Password";

const char* const SqlCreateSignalTable =
    "CREATE TABLE SIGNAL ( SIGNAL_1  DECIMAL(5,2) DEFAULT NULL, SIGNAL_TIME   TIME DEFAULT NULL)";
namespace {

// Each SAMPLE column as the create statement writes it: the name padded with blanks to a width (the sample
// columns to 13, the method columns to 18), then its type and default.
struct TSampleColumnDef {
    const char* Name;
    int Width;
    const char* Definition;
};
const TSampleColumnDef SampleColumnDefs[SampleColumnCount] = {
    {"POS", 13, "INTEGER DEFAULT NULL"},
    {"REPEAT", 13, "INTEGER DEFAULT 1"},
    {"ID", 13, "CHAR(20) DEFAULT NULL"},
    {"NAME", 13, "CHAR(20) DEFAULT NULL"},
    {"STD", 13, "SMALLINT DEFAULT 0"},
    {"DILUTION", 13, "DECIMAL(5,2) DEFAULT 1"},
    {"NOTES", 13, "CHAR(255) DEFAULT NULL"},
    {"MTH_NAME", 13, "CHAR(24) DEFAULT NULL"},
    {"MTH_GAIN", 18, "INTEGER DEFAULT NULL"},
    {"MTH_MODE", 18, "CHAR(10) DEFAULT NULL"},
    {"MTH_PUMP1SPEED", 18, "INTEGER DEFAULT NULL"},
    {"MTH_PUMP2SPEED", 18, "INTEGER DEFAULT NULL"},
    {"MTH_PRIMARY", 18, "DECIMAL(3,1) DEFAULT NULL"},
    {"MTH_BOOST", 18, "DECIMAL(3,1) DEFAULT NULL"},
    {"MTH_FILTER", 18, "INTEGER DEFAULT NULL"},
    {"MTH_INJECTPORT", 18, "CHAR(1) DEFAULT NULL"},
    {"MTH_LOADTIME", 18, "SMALLINT DEFAULT NULL"},
    {"MTH_RUNTIME", 18, "SMALLINT DEFAULT NULL"},
    {"MTH_DATECREATED", 18, "CHAR(20) DEFAULT NULL"},
    {"MTH_DATEMODIFIED", 18, "CHAR(20) DEFAULT NULL"},
    {"MTH_INJECTTWICE", 18, "CHAR(3) DEFAULT NULL"},
};

int ColumnCount(int Count) {
    return Count < 1 || Count > SampleColumnCount ? SampleColumnCount : Count;
}

} // namespace

QString SampleColumnName(TSampleColumn Column) {
    return QString::fromLatin1(SampleColumnDefs[Column].Name);
}

QString SqlCreateSampleTable(int Count) {
    QStringList columns;
    for (int i = 0; i < ColumnCount(Count); ++i)
        columns << QString::fromLatin1(SampleColumnDefs[i].Name).leftJustified(SampleColumnDefs[i].Width) +
                       QString::fromLatin1(SampleColumnDefs[i].Definition);
    return QStringLiteral("CREATE TABLE SAMPLE ( ") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString SqlInsertSample(int Count) {
    QStringList names, marks;
    for (int i = 0; i < ColumnCount(Count); ++i) {
        names << QString::fromLatin1(SampleColumnDefs[i].Name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO SAMPLE (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}
const char* const SqlCreatePressureTable =
    "CREATE TABLE PRESSURE ( PSI  INTEGER DEFAULT NULL, PSI_TIME   TIME DEFAULT NULL)";

namespace {
TRunDbLogin& DefaultLogin() {
    static TRunDbLogin login;
    return login;
}
} // namespace

void SetDefaultRunDbLogin(const TRunDbLogin& Login) {
    DefaultLogin() = Login;
}

TRunDbLogin DefaultRunDbLogin() {
    return DefaultLogin();
}

void LoadDefaultRunDbLogin(const QString& Folder) {
    const QString path = SettingsFileName(Folder);
    // No Config.ini (a first start) keeps the login the run files were always written with; so does one that
    // cannot be settings, which the program sets aside as it starts.
    if (!QFileInfo::exists(path) || SettingsUnreadable(Folder))
        return;
    const TIniFile ini(path);
    SetDefaultRunDbLogin(ReadRunDbLogin(ini));
}

TRunDbLogin ReadRunDbLogin(const TIniFile& Ini) {
    TRunDbLogin login;
    const QString section = QString::fromLatin1(RunDbLoginSection);
    const QString user = Ini.ReadString(section, QString::fromLatin1(RunDbUserKey), QString());
    const QString password = Ini.ReadString(section, QString::fromLatin1(RunDbPasswordKey), QString());
    if (!user.isEmpty())
        login.User = user;
    if (!password.isEmpty())
        login.Password = password;
    return login;
}

TFbCreateOptions RunFileCreateOptions(const TRunDbLogin& Login) {
    TFbCreateOptions options;
    options.User = Login.User;
    options.Password = Login.Password;
    options.PageSize = 16384;
    options.Dialect = 3;
    options.CharacterSet = "NONE";
    return options;
}

void CreateRunFileTables(TFbDatabase& Database) {
    Database.ExecuteImmediate(QString::fromLatin1(SqlCreateSignalTable));
    Database.ExecuteImmediate(SqlCreateSampleTable());
    Database.ExecuteImmediate(QString::fromLatin1(SqlCreatePressureTable));
}

const char* const RunFileCreatingSuffix = ".creating";

namespace {

void RemoveLeftoverTemporaries(const QString& Folder) {
    const QString mask = QStringLiteral("*") + QLatin1String(RunFileCreatingSuffix);
    for (const QFileInfo& leftover : ListFolder(Folder, mask, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(leftover.filePath());
}

// The rename is made durable before rows are written into the file under its new name.
void SyncFolder(const QString& Folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(Folder);
#endif
}

} // namespace

bool CreateWholeRunFile(const QString& Path, const TRunDbLogin& Login,
                        const std::function<void(TFbDatabase& Database)>& Fill) {
    const QFileInfo target(Path);
    const QString folder = target.absolutePath();
    // A short name of this process's own: a run name close to the file system's limit must still fit.
    const QString temporary =
        folder + QStringLiteral("/.~%1").arg(QCoreApplication::applicationPid()) + QLatin1String(RunFileCreatingSuffix);
    if (target.exists())
        return false;
    RemoveLeftoverTemporaries(folder);
    {
        TFbDatabase database;
        try {
            database.Create(temporary, RunFileCreateOptions(Login));
        } catch (const EFbError&) {
            // A create that fails part way (a full disk) leaves the pages it wrote: the name is this process's own.
            QFile::remove(temporary);
            throw;
        }
        try {
            CreateRunFileTables(database);
            if (Fill)
                Fill(database);
        } catch (...) {
            try {
                database.Drop();
            } catch (const EFbError&) {
                QFile::remove(temporary);
            }
            throw;
        }
        database.Close();
    }
    // The rename refuses an existing target, so a file that took the name meanwhile is never replaced.
    if (!QFile::rename(temporary, Path)) {
        QFile::remove(temporary);
        if (QFileInfo::exists(Path))
            return false;
        throw EFbError(QStringLiteral("Cannot name the new run file %1").arg(Path));
    }
    SyncFolder(folder);
    return true;
}

void CreateEmptyRunFile(const QString& Path, const TRunDbLogin& Login) {
    if (!CreateWholeRunFile(Path, Login, nullptr))
        throw EFbError(QStringLiteral("The run file %1 exists already").arg(Path));
}
