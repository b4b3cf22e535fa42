#include "TRunDatabase.h"

#include "MyUtils.h"
#include "RunValues.h"
#include "TStatusHtml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <stdexcept>
#include <unistd.h>

namespace {

const char* const SqlInsertSignal = "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)";
const char* const SqlInsertPressure = "INSERT INTO PRESSURE (PSI, PSI_TIME) VALUES (?, ?)";

QString InjectPortText(QChar Port) {
    return Port.isNull() ? QString() : QString(Port);
}

QString InjectTwiceText(bool InjectTwice) {
    return InjectTwice ? QStringLiteral("Yes") : QStringLiteral("No");
}

std::uint32_t TimeTicks(const QTime& Time) {
    if (!Time.isValid())
        throw EFbError(QStringLiteral("No valid time of day for the run file row"));
    return static_cast<std::uint32_t>(Time.msecsSinceStartOfDay()) * 10;
}

// The value scaled to its column's decimals, or nothing when it is not a number or does not fit.
bool FitsScaled(double Value, int Decimals, std::int64_t Limit) {
    if (!std::isfinite(Value))
        return false;
    try {
        const std::int64_t scaled = RoundScaled(Value, Decimals);
        return scaled >= -Limit - 1 && scaled <= Limit;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TRunDatabase::TRunDatabase(const TRunDbLogin& Login) : FLogin(Login) {}

TRunDatabase::~TRunDatabase() {
    CloseRunDatabase();
}

void TRunDatabase::CreateRunDatabase(const QString& Path) {
    TFbDatabase database;
    database.Create(Path, RunFileCreateOptions(FLogin));
    database.Close();
}

void TRunDatabase::PrepareInserts(bool WithPressure) {
    TFbTransaction transaction(FDatabase);
    FSignalInsert = std::make_unique<TFbStatement>(FDatabase, transaction, QString::fromLatin1(SqlInsertSignal));
    if (WithPressure)
        FPressureInsert =
            std::make_unique<TFbStatement>(FDatabase, transaction, QString::fromLatin1(SqlInsertPressure));
    transaction.Commit();
}

namespace {

// The engine's words for a file that is no database at all depend on the file ("File size is less than
// expected", "is not a valid database"); its first page tells it instead: a database header page (type 1) with a
// page size that is a power of two and a Firebird on-disk structure version.
bool IsDatabaseFile(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // cannot tell: the engine's words stand
    const QByteArray head = file.read(20);
    if (head.size() < 20)
        return false;
    auto word = [&head](int At) { return quint16(uchar(head[At]) | uchar(head[At + 1]) << 8); };
    const quint16 pageSize = word(16);
    return head[0] == 1 && pageSize >= 1024 && (pageSize & (pageSize - 1)) == 0 && (word(18) & 0x8000) != 0;
}

// The engine's text alone ("Table unknown SIGNAL", "no permission for INSERT access") does not tell a user which
// file is meant, nor what is wrong with it: a sentence naming the file comes first.
EFbError RunFileError(const QString& Path, const QString& Engine) {
    const QFileInfo file(Path);
    QString sentence;
    if (Engine.contains(QLatin1String("Table unknown")) || (file.exists() && (!file.isFile() || !IsDatabaseFile(Path))))
        sentence = QStringLiteral("The file \"%1\" is not a Quelbo+ run file.");
    else if (Engine.contains(QLatin1String("no permission")))
        sentence = QStringLiteral("Quelbo+ may not write to the run file \"%1\": it was made by another database "
                                  "user.");
    else
        sentence = QStringLiteral("The run file \"%1\" cannot be opened.");
    return EFbError(sentence.arg(QDir::toNativeSeparators(Path)) + QLatin1Char('\n') + Engine);
}

} // namespace

void TRunDatabase::OpenRunDatabase(const QString& Path, bool Create) {
    CloseRunDatabase();
    // A pipe or a device would hold the engine (and this program) until something writes to it.
    const QFileInfo info(Path);
    if (info.exists() && !info.isFile())
        throw RunFileError(Path, QStringLiteral("It is not a regular file."));
    try {
        FDatabase.Open(Path, FLogin.User, FLogin.Password);
    } catch (const EFbError& e) {
        throw RunFileError(Path, e.Message());
    }
    FFileName = Path;
    try {
        if (Create)
            CreateRunFileTables(FDatabase);
        else if (!FDatabase.TableExists(QStringLiteral("SIGNAL")))
            throw EFbError(QStringLiteral("Table unknown SIGNAL"));
        PrepareInserts(Create || FDatabase.TableExists(QStringLiteral("PRESSURE")));
    } catch (const EFbError& e) {
        CloseRunDatabase();
        throw RunFileError(Path, e.Message());
    }
    if (OnOpened)
        OnOpened(Path);
}

void TRunDatabase::CloseRunDatabase() noexcept {
    FRecording.Release();
    const bool wasOpen = FDatabase.IsOpen();
    FSignalInsert.reset();
    FPressureInsert.reset();
    FDatabase.Close();
    if (wasOpen && OnClosed)
        OnClosed();
}

QString FreeRunFilePath(const QString& Base) {
    const QString path = DataFolder + QStringLiteral("Data/") + Base + QStringLiteral(".fdbs");
    return QFileInfo::exists(path) ? NextFreeRunFileName(Base) : path;
}

QString NextFreeRunFileName(const QString& Name) {
    for (int n = 2;; ++n) {
        const QString path = DataFolder + QStringLiteral("Data/") + Name + QStringLiteral(" [") + QString::number(n) +
                             QStringLiteral("].fdbs");
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString SampleRowRefusal(const TRunSample& Sample, const TMethodProperties& Method, const QString& sMode) {
    // Column widths count bytes: the file's character set is NONE and texts are stored as UTF-8.
    struct TText {
        const char* What;
        QString Value;
        int Width;
    };
    const TText texts[] = {
        {"Sample ID", Sample.sID, 20},
        {"Sample Name", Sample.sName, 20},
        {"Notes", Sample.sNotes, 255},
        {"Method mode", sMode, 10},
        {"Injection port", InjectPortText(Method.mpInjectPort), 1},
        {"Method date created", Method.mpDateCreated, 20},
        {"Method date modified", Method.mpDateModified, 20},
    };
    for (const TText& t : texts)
        if (t.Value.toUtf8().size() > t.Width)
            return QStringLiteral("Too long for the run file: %1 (at most %2 characters).")
                .arg(QString::fromLatin1(t.What))
                .arg(t.Width);

    constexpr std::int64_t Small = std::numeric_limits<std::int16_t>::max();
    constexpr std::int64_t Integer = std::numeric_limits<std::int32_t>::max();
    struct TNumber {
        const char* What;
        double Value;
        int Decimals;
        std::int64_t Limit;
    };
    const TNumber numbers[] = {
        {"Standard flag", double(Sample.sSTD), 0, Small},        {"Dilution Factor", double(Sample.sDil), 2, Integer},
        {"Primary current", double(Method.mpPrimary), 1, Small}, {"Boost current", double(Method.mpBoost), 1, Small},
        {"Load time", double(Method.mpLoadTime), 0, Small},      {"Run time", double(Method.mpRunTime), 0, Small},
    };
    for (const TNumber& n : numbers)
        if (!FitsScaled(n.Value, n.Decimals, n.Limit))
            return QStringLiteral("Out of range for the run file: %1.").arg(QString::fromLatin1(n.What));
    return QString();
}

namespace {

void InsertSample(TFbDatabase& Database, const TRunSample& Sample, const TMethodProperties& Method,
                  const QString& sMode) {
    TFbTransaction transaction(Database);
    TFbStatement insert(Database, transaction, SqlInsertSample());
    int i = 0;
    insert.SetInteger(i++, Sample.sPos);
    insert.SetInteger(i++, Sample.sRepTotal);
    insert.SetText(i++, Sample.sID);
    insert.SetText(i++, Sample.sName);
    insert.SetInteger(i++, Sample.sSTD);
    insert.SetInteger(i++, RoundScaled(Sample.sDil, 2), -2);
    insert.SetText(i++, Sample.sNotes);
    insert.SetText(i++, RunMethodName(Method.mpFileName));
    insert.SetInteger(i++, Method.mpGain);
    insert.SetText(i++, sMode);
    insert.SetInteger(i++, Method.mpPump1Speed);
    insert.SetInteger(i++, Method.mpPump2Speed);
    insert.SetInteger(i++, RoundScaled(Method.mpPrimary, 1), -1);
    insert.SetInteger(i++, RoundScaled(Method.mpBoost, 1), -1);
    insert.SetInteger(i++, Method.mpFilterFactor);
    insert.SetText(i++, InjectPortText(Method.mpInjectPort));
    insert.SetInteger(i++, Method.mpLoadTime);
    insert.SetInteger(i++, Method.mpRunTime);
    insert.SetText(i++, Method.mpDateCreated);
    insert.SetText(i++, Method.mpDateModified);
    insert.SetText(i++, InjectTwiceText(Method.mpInjectTwice));
    insert.Execute(transaction);
    transaction.Commit();
}

// The engine tells a write that failed in its own words ("I/O error during "write_retry" operation ... -Success"):
// they name neither the cause nor what it means for the run. The system tells the cause when a file of a new run
// file's size (an empty one is about 3 MB) is made in the same folder; empty when that succeeds, and errno is 0.
QString WriteProblemIn(const QString& Folder, int& Error) {
    Error = 0;
    const QByteArray probe = QFile::encodeName(Folder + QStringLiteral("/.~%1.room").arg(getpid()));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Error = errno;
    } else {
        Error = posix_fallocate(fd, 0, 4 * 1024 * 1024);
        ::close(fd);
        ::unlink(probe.constData());
    }
    return Error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(Error));
}

// What a user reads when the new run file could not be created: the cause in plain words, the engine's words only
// when the system finds nothing wrong with the folder.
EFbError NotCreatedError(const QString& Path, const QString& Folder, const QString& Engine) {
    int error = 0;
    const QString reason = WriteProblemIn(Folder, error);
    const QString file = QDir::toNativeSeparators(Path);
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return EFbError(QStringLiteral("There is no room left on the disk for the run file \"%1\", so the run was not "
                                       "started.\nThe system says: %2.")
                            .arg(file, reason));
    if (error != 0)
        return EFbError(QStringLiteral("The run file \"%1\" cannot be written in the folder \"%2\", so the run was not "
                                       "started.\nThe system says: %3.")
                            .arg(file, QDir::toNativeSeparators(Folder), reason));
    return EFbError(
        QStringLiteral("The run file \"%1\" could not be created, so the run was not started.\n%2").arg(file, Engine));
}

} // namespace

bool TRunDatabase::CreateRunFile(const QString& Name, const TRunRepeat& Repeat, const TRunSample& Sample,
                                 const TMethodProperties& Method, const QString& sMode, QString* Refusal) {
    if (Refusal)
        Refusal->clear();
    if (!IsValidFileName(Name))
        return false;
    // Checked before anything is created: a run file must never be left without its SAMPLE row.
    const QString refusal = SampleRowRefusal(Sample, Method, sMode);
    if (!refusal.isEmpty()) {
        if (Refusal)
            *Refusal = refusal;
        return false;
    }
    QString base = Name;
    if (Repeat.repeatRow)
        base += QStringLiteral(" (") + QString::number(Repeat.sRepCount) + QLatin1Char('-') +
                QString::number(Repeat.sRepTotal) + QLatin1Char(')');
    QDir().mkpath(DataFolder + QStringLiteral("Data"));

    CloseRunDatabase();
    // A run file is whole (tables and SAMPLE row) before it takes its name, so a crash while it is created
    // never leaves a damaged or half-made file among the runs. A name taken meanwhile moves on to the next one.
    QString path;
    try {
        do
            path = FreeRunFilePath(base);
        while (!CreateWholeRunFile(path, FLogin,
                                   [&](TFbDatabase& Database) { InsertSample(Database, Sample, Method, sMode); }));
    } catch (const EFbError& e) {
        throw NotCreatedError(path, DataFolder + QStringLiteral("Data"), e.Message());
    }
    OpenRunDatabase(path, false);
    FRecording.Hold(path);
    return true;
}

void TRunDatabase::AddRow(TFbStatement& Insert) {
    TFbTransaction transaction(FDatabase);
    Insert.Execute(transaction);
    transaction.Commit();
}

std::int64_t TRunDatabase::AddSignalPoint(float Value, const QTime& Time) {
    if (!FSignalInsert)
        throw EFbError(QStringLiteral("No run file is open"));
    if (!std::isfinite(Value))
        throw EFbError(QStringLiteral("The detector value is not a number"));
    const std::int64_t hundredths = SignalHundredths(Value);
    FSignalInsert->SetInteger(0, hundredths, -2);
    FSignalInsert->SetTime(1, TimeTicks(Time));
    AddRow(*FSignalInsert);
    return hundredths;
}

bool TRunDatabase::AddPressurePoint(int Psi, const QTime& Time) {
    if (!FPressureInsert)
        return false;
    FPressureInsert->SetInteger(0, Psi);
    FPressureInsert->SetTime(1, TimeTicks(Time));
    AddRow(*FPressureInsert);
    return true;
}

QString RunFileStatusText(const QString& Path) {
    return MessageStatusFragment(Path.toHtmlEscaped(), QStringLiteral("clBlack"));
}
