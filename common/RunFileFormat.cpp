#include "RunFileFormat.h"

#include "TIniFile.h"

#include <QFile>

const char* const RunDbLoginSection = "Database";
const char* const RunDbUserKey = "User";
const char* const RunDbPasswordKey = "Password";

const char* const SqlCreateSignalTable =
    "CREATE TABLE SIGNAL ( SIGNAL_1  DECIMAL(5,2) DEFAULT NULL, SIGNAL_TIME   TIME DEFAULT NULL)";
const char* const SqlCreateSampleTable =
    "CREATE TABLE SAMPLE ( POS          INTEGER DEFAULT NULL, REPEAT       INTEGER DEFAULT 1, ID           CHAR(20) "
    "DEFAULT NULL, NAME         CHAR(20) DEFAULT NULL, STD          SMALLINT DEFAULT 0, DILUTION     DECIMAL(5,2) "
    "DEFAULT 1, NOTES        CHAR(255) DEFAULT NULL, MTH_NAME     CHAR(24) DEFAULT NULL, MTH_GAIN          INTEGER "
    "DEFAULT NULL, MTH_MODE          CHAR(10) DEFAULT NULL, MTH_PUMP1SPEED    INTEGER DEFAULT NULL, MTH_PUMP2SPEED    "
    "INTEGER DEFAULT NULL, MTH_PRIMARY       DECIMAL(3,1) DEFAULT NULL, MTH_BOOST         DECIMAL(3,1) DEFAULT NULL, "
    "MTH_FILTER        INTEGER DEFAULT NULL, MTH_INJECTPORT    CHAR(1) DEFAULT NULL, MTH_LOADTIME      SMALLINT "
    "DEFAULT NULL, MTH_RUNTIME       SMALLINT DEFAULT NULL, MTH_DATECREATED   CHAR(20) DEFAULT NULL, "
    "MTH_DATEMODIFIED  CHAR(20) DEFAULT NULL, MTH_INJECTTWICE   CHAR(3) DEFAULT NULL)";
const char* const SqlCreatePressureTable =
    "CREATE TABLE PRESSURE ( PSI  INTEGER DEFAULT NULL, PSI_TIME   TIME DEFAULT NULL)";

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
    for (const char* sql : {SqlCreateSignalTable, SqlCreateSampleTable, SqlCreatePressureTable})
        Database.ExecuteImmediate(QString::fromLatin1(sql));
}

void CreateEmptyRunFile(const QString& Path, const TRunDbLogin& Login) {
    TFbDatabase database;
    database.Create(Path, RunFileCreateOptions(Login));
    try {
        CreateRunFileTables(database);
    } catch (const EFbError&) {
        try {
            database.Drop();
        } catch (const EFbError&) {
            QFile::remove(Path);
        }
        throw;
    }
    database.Close();
}
