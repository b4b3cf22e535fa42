/*
 * Wraps the Firebird object interface for local database files opened by the embedded engine.
 * TFbDatabase owns one attachment, created or opened through the dispatcher, and TFbTransaction
 * starts a read-committed write transaction on it that rolls back unless committed. TFbStatement
 * prepares SQL, collects bound parameters and lays them out as an input message; Open yields a
 * TFbCursor that fetches rows into its buffer and converts columns on request. Engine failures
 * become EFbError with the engine's formatted text. The first use of the master interface sets up
 * a private lock folder and the shutdown-signal callback once per process, and handles are ended
 * where nothing may throw and released when ending fails.
 */
#include "TFbDatabase.h"

#include "TSessionSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

EFbError::EFbError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

namespace {

// Set when no private lock folder could be made; it is never cleared, so every later
// FbPrepareEmbedded throws it and no engine call runs with lock files in an unchecked place.
QString LockFolderError;

void PrepareLockFolder() {
    // A FIREBIRD_LOCK already in the environment is used as it is, without the checks below.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    QString folder;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The per-user runtime folder is used when it exists and is writable; otherwise the temporary
    // folder gets a name carrying the numeric user id, so that two users do not share one folder.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && access(QFile::encodeName(runtime).constData(), W_OK) == 0)
        folder = runtime + QStringLiteral("/quelbo-firebird");
    else
        folder = QDir::tempPath() + QStringLiteral("/quelbo-firebird-%1").arg(getuid());
    const QByteArray name = QFile::encodeName(folder);
    // An existing folder (EEXIST) is accepted here and checked below; any other mkdir failure ends
    // the preparation with an error. Mode 0700 can only be narrowed by the umask.
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        LockFolderError = QStringLiteral("Cannot create the database lock folder %1: %2")
                              .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // In a shared temporary folder another user could have made the folder first, or a link in its place:
    // the engine's lock files must not land where someone else controls them.
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails S_ISDIR; the folder must belong to
    // this user and grant no write to group or others (0022).
    if (lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 0022) != 0) {
        LockFolderError =
            QStringLiteral("The database lock folder %1 is not a private folder of this user").arg(folder);
        return;
    }
    // Set only after every check has passed.
    qputenv("FIREBIRD_LOCK", name);
}

// Preparation runs before the master interface is first fetched, so a lock-folder error throws
// before the engine starts; the static is initialised once, even across threads.
IMaster* Master() {
    FbPrepareEmbedded();
    static IMaster* master = fb_get_master_interface();
    return master;
}

// The dispatcher is fetched once and kept for the life of the process.
IProvider* Dispatcher() {
    static IProvider* provider = Master()->getDispatcher();
    return provider;
}

IUtil* Util() {
    return Master()->getUtilInterface();
}

// One status object per call; released on every path.
struct TStatus {
    // ThrowStatusWrapper turns engine errors into FbException; the destructor disposes the
    // underlying status however the call ends.
    ThrowStatusWrapper W{Master()->getStatus()};
    ~TStatus() { W.dispose(); }
};

// At most sizeof text - 1 characters are written, so the zeroed last byte keeps the text
// terminated; an empty result gets a generic message.
QString StatusText(IStatus* Status) {
    char text[2048] = {};
    Util()->formatStatus(text, sizeof text - 1, Status);
    QString message = QString::fromUtf8(text).trimmed();
    return message.isEmpty() ? QStringLiteral("Unknown database error") : message;
}

[[noreturn]] void Fail(const FbException& Error) {
    throw EFbError(StatusText(Error.getStatus()));
}

// Runs engine calls with a status object of their own; a failure of the engine leaves as EFbError.
template <typename TCalls> auto Guarded(TCalls Calls) {
    TStatus s;
    try {
        // Whatever Calls returns (a transaction handle for startTransaction, for instance) becomes
        // Guarded's result.
        return Calls(&s.W);
    } catch (const FbException& e) {
        Fail(e);
    }
}

// Ends an attachment, transaction or cursor where nothing may throw; when ending fails the handle is released
// instead, so that it does not leak.
template <typename THandle, typename TEnd> void EndOrRelease(THandle* Handle, TEnd End) noexcept {
    // CheckStatusWrapper records errors instead of throwing, which keeps this noexcept.
    CheckStatusWrapper status(Master()->getStatus());
    End(Handle, &status);
    // After a failed end the caller still holds the handle, so release frees it.
    if (status.getState() & IStatus::STATE_ERRORS)
        Handle->release();
    status.dispose();
}

// Sets type, length and scale of one message field; each call throws through Status on error.
void SetField(IMetadataBuilder* Builder, ThrowStatusWrapper* Status, unsigned Index, unsigned Type, unsigned Length,
              int Scale) {
    Builder->setType(Status, Index, Type);
    Builder->setLength(Status, Index, Length);
    Builder->setScale(Status, Index, Scale);
}

// Without it the client would try a server first; run files are local files that this process opens itself.
constexpr const char* EmbeddedOnly = "Providers=Engine12";

// Writes allowed, read committed seeing the latest committed record version, and waiting on lock
// conflicts instead of failing at once.
const unsigned char WriteTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                  isc_tpb_wait};

// Length counts bytes, not characters.
QString DecodeText(const char* Data, int Length) {
    const QByteArray bytes(Data, Length);
    const QString text = QString::fromUtf8(bytes);
    // Files written by older programs hold single-byte text; never show those as replacement characters.
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        return QString::fromLatin1(bytes);
    return text;
}

// Exact powers of ten by repeated multiplication: Pow10(2) is 100, and an exponent of zero or
// below gives 1.
double Pow10(int Exponent) {
    double result = 1;
    for (int i = 0; i < Exponent; ++i)
        result *= 10;
    return result;
}

// The engine reads "name:path" as a file on a server called name, even after a slash, and then reports only
// "unavailable database".
void CheckLocalPath(const QString& Path) {
    // Refused before the engine is called, so the user gets this message instead of the engine's.
    if (Path.contains(QLatin1Char(':')))
        throw EFbError(
            QStringLiteral("The database engine cannot use a file whose path contains a colon: %1").arg(Path));
}

// The engine handles SIGTERM and SIGINT itself, as a shutdown that closes every connection of the process: a run
// being recorded would end as a file error and the program would go on. While the program handles these signals
// as its own close (TSessionSignals), the engine is told not to.
int LeaveSignalsToTheProgram(const int Reason, const int, void*) {
    // Returning 1 stops a signal-caused shutdown while the program's own handler is installed; any
    // other reason, or no handler, gives 0 and the engine goes ahead.
    return Reason == fb_shutrsn_signal && TSessionSignals::Installed() ? 1 : 0;
}

// With a lock-folder error the engine is left untouched; FbPrepareEmbedded then throws that error.
void PrepareEngine() {
    PrepareLockFolder();
    if (!LockFolderError.isEmpty())
        return;
    ISC_STATUS_ARRAY status = {};
    // fb_shut_confirmation makes the engine ask the callback before shutting down; the status of
    // the registration is not checked.
    fb_shutdown_callback(status, LeaveSignalsToTheProgram, fb_shut_confirmation, nullptr);
}

} // namespace

// call_once prepares the engine a single time per process; the stored error is rethrown on every
// call, not only the first.
void FbPrepareEmbedded() {
    static std::once_flag once;
    std::call_once(once, PrepareEngine);
    if (!LockFolderError.isEmpty())
        throw EFbError(LockFolderError);
}

// ---------------------------------------------------------------------------------------------------------------

TFbDatabase::TFbDatabase() = default;

// Detaches an attachment still open when the object is destroyed.
TFbDatabase::~TFbDatabase() {
    Close();
}

// The new file is owned by the user named in the options.
void TFbDatabase::Create(const QString& Path, const TFbCreateOptions& Options) {
    Attach(Path, Options.User, Options.Password, &Options);
}

void TFbDatabase::Open(const QString& Path, const QString& User, const QString& Password) {
    Attach(Path, User, Password, nullptr);
}

// Creating and opening differ only in the entries that shape a new file and in the call that attaches; the
// parameter block is disposed on every path.
void TFbDatabase::Attach(const QString& Path, const QString& User, const QString& Password,
                         const TFbCreateOptions* NewFile) {
    // Any open attachment is detached first, so one object holds at most one file; the colon check
    // runs before the engine is touched.
    Close();
    CheckLocalPath(Path);
    TStatus s;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = Util()->getXpbBuilder(&s.W, IXpbBuilder::DPB, nullptr, 0);
        // Restricts the providers to the embedded engine.
        dpb->insertString(&s.W, isc_dpb_config, EmbeddedOnly);
        dpb->insertString(&s.W, isc_dpb_user_name, User.toUtf8().constData());
        dpb->insertString(&s.W, isc_dpb_password, Password.toUtf8().constData());
        if (NewFile) {
            dpb->insertInt(&s.W, isc_dpb_page_size, NewFile->PageSize);
            dpb->insertInt(&s.W, isc_dpb_sql_dialect, NewFile->Dialect);
            // The database character set is chosen only for a new file; lc_ctype NONE on both
            // paths passes texts as bytes without conversion, and DecodeText interprets them when
            // read.
            dpb->insertString(&s.W, isc_dpb_set_db_charset, NewFile->CharacterSet.constData());
        }
        dpb->insertString(&s.W, isc_dpb_lc_ctype, "NONE");
        const QByteArray file = QFile::encodeName(Path);
        const unsigned length = dpb->getBufferLength(&s.W);
        const unsigned char* buffer = dpb->getBuffer(&s.W);
        // createDatabase refuses a file that exists; attachDatabase needs one.
        FAttachment = NewFile ? Dispatcher()->createDatabase(&s.W, file.constData(), length, buffer)
                              : Dispatcher()->attachDatabase(&s.W, file.constData(), length, buffer);
        dpb->dispose();
        // FPath changes only after a successful attach.
        FPath = Path;
    } catch (const FbException& e) {
        // The builder is disposed on the failing path too, before the error leaves as EFbError.
        if (dpb)
            dpb->dispose();
        Fail(e);
    }
}

void TFbDatabase::Close() noexcept {
    if (!FAttachment)
        return;
    // Detaching releases the attachment; on failure EndOrRelease releases it instead.
    EndOrRelease(FAttachment, [](IAttachment* a, CheckStatusWrapper* st) { a->detach(st); });
    FAttachment = nullptr;
}

// Deletes the file of the open database; with nothing open it does nothing. On failure the
// attachment is detached before throwing, so the object is closed either way.
void TFbDatabase::Drop() {
    if (!FAttachment)
        return;
    TStatus s;
    try {
        FAttachment->dropDatabase(&s.W);
        FAttachment = nullptr;
    } catch (const FbException& e) {
        Close();
        Fail(e);
    }
}

// One statement in its own transaction, committed; if execute throws, the transaction's destructor
// rolls it back.
void TFbDatabase::ExecuteImmediate(const QString& Sql) {
    TFbTransaction transaction(*this);
    Guarded([&](ThrowStatusWrapper* st) {
        FAttachment->execute(st, transaction.Handle(), 0, Sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr,
                             nullptr);
    });
    transaction.Commit();
}

// The cursor from Open is a temporary that is closed at the end of its statement, before the
// commit ends this read-only transaction.
bool TFbDatabase::TableExists(const QString& Name) {
    TFbTransaction transaction(*this);
    TFbStatement statement(*this, transaction,
                           QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
    statement.SetText(0, Name);
    const bool found = statement.Open(transaction)->Next();
    transaction.Commit();
    return found;
}

// ---------------------------------------------------------------------------------------------------------------

TFbTransaction::TFbTransaction(TFbDatabase& Database) {
    // A transaction needs an open database; the engine's handle is returned through Guarded.
    if (!Database.IsOpen())
        throw EFbError(QStringLiteral("No database is open"));
    FTransaction = Guarded(
        [&](ThrowStatusWrapper* st) { return Database.Handle()->startTransaction(st, sizeof WriteTpb, WriteTpb); });
}

// A transaction neither committed nor rolled back is rolled back here, so an exception between
// start and Commit undoes its work.
TFbTransaction::~TFbTransaction() {
    if (!FTransaction)
        return;
    EndOrRelease(FTransaction, [](ITransaction* t, CheckStatusWrapper* st) { t->rollback(st); });
}

// Committing twice throws. FTransaction is cleared only after a successful commit, so after a
// failed one the destructor still rolls back.
void TFbTransaction::Commit() {
    if (!FTransaction)
        throw EFbError(QStringLiteral("The transaction has ended"));
    Guarded([&](ThrowStatusWrapper* st) { FTransaction->commit(st); });
    FTransaction = nullptr;
}

// Rolling back an ended transaction does nothing.
void TFbTransaction::Rollback() {
    if (!FTransaction)
        return;
    Guarded([&](ThrowStatusWrapper* st) { FTransaction->rollback(st); });
    FTransaction = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------

TFbStatement::TFbStatement(TFbDatabase& Database, TFbTransaction& Transaction, const QString& Sql) {
    if (!Database.IsOpen())
        throw EFbError(QStringLiteral("No database is open"));
    TStatus s;
    try {
        // Prepared in dialect 3 with metadata fetched; the declared input metadata gives the
        // parameter count, and every parameter starts unbound, which is null.
        FStatement = Database.Handle()->prepare(&s.W, Transaction.Handle(), 0, Sql.toUtf8().constData(), 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
        FDeclared = FStatement->getInputMetadata(&s.W);
        FParams.resize(FDeclared->getCount(&s.W));
    } catch (const FbException& e) {
        // Whatever was obtained before the failure is released, since the destructor never runs
        // for a constructor that throws.
        if (FDeclared)
            FDeclared->release();
        if (FStatement)
            FStatement->release();
        Fail(e);
    }
}

TFbStatement::~TFbStatement() {
    if (FInput)
        FInput->release();
    if (FDeclared)
        FDeclared->release();
    if (FStatement)
        FStatement->release();
}

// Indexes are zero-based and must be below the declared parameter count.
void TFbStatement::CheckIndex(int Index) const {
    if (Index < 0 || Index >= ParameterCount())
        throw EFbError(QStringLiteral("No parameter %1 in the statement").arg(Index));
}

// A default TParam is a null parameter.
void TFbStatement::SetNull(int Index) {
    CheckIndex(Index);
    FParams[Index] = TParam{};
}

// Scale is the decimal exponent: Value 1234 with Scale -2 stands for 12.34.
void TFbStatement::SetInteger(int Index, std::int64_t Value, int Scale) {
    CheckIndex(Index);
    FParams[Index].Kind = pkInteger;
    FParams[Index].Integer = Value;
    FParams[Index].Scale = Scale;
}

void TFbStatement::SetDouble(int Index, double Value) {
    CheckIndex(Index);
    FParams[Index].Kind = pkDouble;
    FParams[Index].Double = Value;
}

void TFbStatement::SetText(int Index, const QString& Value) {
    SetBytes(Index, Value.toUtf8());
}

// The limit is on UTF-8 bytes, so a text of fewer characters can still exceed it.
void TFbStatement::SetBytes(int Index, const QByteArray& Value) {
    CheckIndex(Index);
    if (Value.size() > 32000)
        throw EFbError(QStringLiteral("A text of %1 bytes is too long for the database").arg(Value.size()));
    FParams[Index].Kind = pkText;
    FParams[Index].Text = Value;
}

// Ticks count tenths of milliseconds from midnight; FbTicksPerDay and above would fall on the next
// day.
void TFbStatement::SetTime(int Index, std::uint32_t Ticks) {
    CheckIndex(Index);
    if (Ticks >= FbTicksPerDay)
        throw EFbError(QStringLiteral("A time of day past midnight cannot be stored"));
    FParams[Index].Kind = pkTime;
    FParams[Index].Time = Ticks;
}

// The message layout follows what is bound: numbers go in as 64-bit integers with their scale or as doubles,
// texts as VARCHARs, and the engine converts them to the declared types. The layout is rebuilt only when the
// kind or room of a parameter changes, so a statement run once per detector value costs no metadata work.
void TFbStatement::BuildInput() {
    const unsigned count = static_cast<unsigned>(FParams.size());
    std::vector<unsigned> shape(count);
    TStatus s;
    try {
        for (unsigned i = 0; i < count; ++i) {
            const TParam& p = FParams[i];
            unsigned room = 0;
            if (p.Kind == pkText)
                room = std::max<unsigned>(FDeclared->getLength(&s.W, i), static_cast<unsigned>(p.Text.size()));
            // Kind goes in bits 24 and up, room in bits 8 to 23 and the low byte of the scale in
            // bits 0 to 7. A VARCHAR(40) parameter bound to 5 bytes has room 40; binding 60 bytes
            // next time gives room 60, a new shape and a rebuilt layout.
            shape[i] = (static_cast<unsigned>(p.Kind) << 24) | (room << 8) | static_cast<unsigned char>(p.Scale);
        }
        // The first run always builds, and later runs rebuild only on a changed shape.
        if (!FInput || shape != FInputShape) {
            IMetadataBuilder* builder = FDeclared->getBuilder(&s.W);
            try {
                for (unsigned i = 0; i < count; ++i) {
                    const TParam& p = FParams[i];
                    switch (p.Kind) {
                    // A null parameter keeps its declared type; only its null flag is set below.
                    case pkNull:
                        break;
                    case pkInteger:
                        SetField(builder, &s.W, i, SQL_INT64, sizeof(ISC_INT64), p.Scale);
                        break;
                    case pkDouble:
                        SetField(builder, &s.W, i, SQL_DOUBLE, sizeof(double), 0);
                        break;
                    case pkText:
                        SetField(builder, &s.W, i, SQL_VARYING, (shape[i] >> 8) & 0xFFFF, 0);
                        break;
                    case pkTime:
                        SetField(builder, &s.W, i, SQL_TYPE_TIME, sizeof(ISC_TIME), 0);
                        break;
                    }
                }
                // The old layout is released only once the new one exists, so a failure keeps
                // FInput and FInputShape matching each other.
                IMessageMetadata* input = builder->getMetadata(&s.W);
                builder->release();
                builder = nullptr;
                if (FInput)
                    FInput->release();
                FInput = input;
                FInputShape = shape;
                // The buffer is resized to the new message and zeroed.
                FBuffer.assign(FInput->getMessageLength(&s.W), 0);
            } catch (...) {
                if (builder)
                    builder->release();
                throw;
            }
        }
        for (unsigned i = 0; i < count; ++i) {
            const TParam& p = FParams[i];
            unsigned char* field = FBuffer.data() + FInput->getOffset(&s.W, i);
            // Every null indicator is written on each run, -1 for null and 0 otherwise, so a
            // parameter bound null after a value is not sent with its old data.
            const ISC_SHORT null = p.Kind == pkNull ? -1 : 0;
            std::memcpy(FBuffer.data() + FInput->getNullOffset(&s.W, i), &null, sizeof null);
            switch (p.Kind) {
            case pkNull:
                break;
            case pkInteger: {
                const ISC_INT64 value = p.Integer;
                std::memcpy(field, &value, sizeof value);
                break;
            }
            case pkDouble:
                std::memcpy(field, &p.Double, sizeof p.Double);
                break;
            case pkText: {
                const ISC_USHORT length = static_cast<ISC_USHORT>(p.Text.size());
                std::memcpy(field, &length, sizeof length);
                // A 16-bit length, then the bytes; room was chosen so that the bytes fit the
                // field.
                std::memcpy(field + sizeof length, p.Text.constData(), length);
                break;
            }
            case pkTime: {
                const ISC_TIME value = p.Time;
                std::memcpy(field, &value, sizeof value);
                break;
            }
            }
        }
    } catch (const FbException& e) {
        Fail(e);
    }
}

// Running needs a live transaction; a statement without parameters skips building the input
// message.
void TFbStatement::PrepareRun(const TFbTransaction& Transaction) {
    if (!Transaction.IsActive())
        throw EFbError(QStringLiteral("The transaction has ended"));
    if (!FParams.empty())
        BuildInput();
}

void TFbStatement::Execute(TFbTransaction& Transaction) {
    PrepareRun(Transaction);
    Guarded([&](ThrowStatusWrapper* st) {
        FStatement->execute(st, Transaction.Handle(), InputMetadata(), InputBuffer(), nullptr, nullptr);
    });
}

// With AllAsText every column except blobs is fetched as a VARCHAR, texts at their declared length
// and other types at 64 bytes, and the engine does the conversion.
std::unique_ptr<TFbCursor> TFbStatement::Open(TFbTransaction& Transaction, bool AllAsText) {
    PrepareRun(Transaction);
    std::unique_ptr<TFbCursor> cursor(new TFbCursor);
    TStatus s;
    IMetadataBuilder* builder = nullptr;
    try {
        IMessageMetadata* output = FStatement->getOutputMetadata(&s.W);
        // The cursor owns the metadata from here, so its destructor releases it if a later step
        // throws.
        cursor->FMetadata = output;
        const unsigned count = output->getCount(&s.W);
        if (AllAsText) {
            builder = output->getBuilder(&s.W);
            for (unsigned i = 0; i < count; ++i) {
                const unsigned type = output->getType(&s.W, i);
                if (type == SQL_BLOB)
                    continue;
                const unsigned length = (type == SQL_TEXT || type == SQL_VARYING) ? output->getLength(&s.W, i) : 64;
                SetField(builder, &s.W, i, SQL_VARYING, length, 0);
            }
            cursor->FMetadata = builder->getMetadata(&s.W);
            output->release();
            builder->release();
            builder = nullptr;
        }
        IMessageMetadata* meta = cursor->FMetadata;
        // Names, types and offsets are taken once, so reading a column needs no metadata calls.
        cursor->FColumns.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            TFbCursor::TColumn& c = cursor->FColumns[i];
            c.Name = QString::fromUtf8(meta->getAlias(&s.W, i));
            c.Type = meta->getType(&s.W, i);
            c.Scale = meta->getScale(&s.W, i);
            c.Length = meta->getLength(&s.W, i);
            c.Offset = meta->getOffset(&s.W, i);
            c.NullOffset = meta->getNullOffset(&s.W, i);
        }
        cursor->FBuffer.assign(meta->getMessageLength(&s.W), 0);
        // The cursor uses the same input message that Execute would send.
        cursor->FResultSet =
            FStatement->openCursor(&s.W, Transaction.Handle(), InputMetadata(), InputBuffer(), meta, 0);
    } catch (const FbException& e) {
        if (builder)
            builder->release();
        Fail(e);
    }
    return cursor;
}

// ---------------------------------------------------------------------------------------------------------------

TFbCursor::TFbCursor() : FStatus(Master()->getStatus()) {}

// The result set is closed before the metadata and the status it uses are released.
TFbCursor::~TFbCursor() {
    Close();
    if (FMetadata)
        FMetadata->release();
    FStatus->dispose();
}

// One status object lives as long as the cursor and is reused by every fetch; the end of the rows,
// or a closed cursor, gives false.
bool TFbCursor::Next() {
    if (!FResultSet)
        return false;
    ThrowStatusWrapper status(FStatus);
    try {
        if (FResultSet->fetchNext(&status, FBuffer.data()) == IStatus::RESULT_OK)
            return true;
    } catch (const FbException& e) {
        Fail(e);
    }
    return false;
}

// Closing ends the result set; a failed close releases it instead.
void TFbCursor::Close() noexcept {
    if (!FResultSet)
        return;
    EndOrRelease(FResultSet, [](IResultSet* r, CheckStatusWrapper* st) { r->close(st); });
    FResultSet = nullptr;
}

// Every column accessor goes through this bounds check with zero-based indexes.
const TFbCursor::TColumn& TFbCursor::Col(int Column) const {
    if (Column < 0 || Column >= ColumnCount())
        throw EFbError(QStringLiteral("No column %1 in the result").arg(Column));
    return FColumns[Column];
}

QString TFbCursor::ColumnName(int Column) const {
    return Col(Column).Name;
}

QStringList TFbCursor::ColumnNames() const {
    QStringList names;
    for (const TColumn& c : FColumns)
        names << c.Name;
    return names;
}

// Case is ignored and the first match wins; -1 when no column has the name.
int TFbCursor::ColumnIndex(const QString& Name) const {
    for (int i = 0; i < ColumnCount(); ++i)
        if (FColumns[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A nonzero indicator marks null.
bool TFbCursor::IsNull(int Column) const {
    const TColumn& c = Col(Column);
    ISC_SHORT null = 0;
    std::memcpy(&null, FBuffer.data() + c.NullOffset, sizeof null);
    return null != 0;
}

namespace {
// Copying avoids unaligned and type-punned reads from the byte buffer.
template <typename T> T Read(const unsigned char* Data) {
    T value;
    std::memcpy(&value, Data, sizeof value);
    return value;
}
} // namespace

// Nulls read as 0. A stored 1234 with scale -2 gives 1234 / 100 = 12.34, and a positive scale
// multiplies instead.
double TFbCursor::AsDouble(int Column) const {
    const TColumn& c = Col(Column);
    if (IsNull(Column))
        return 0;
    const unsigned char* data = FBuffer.data() + c.Offset;
    // Dividing by the power of ten gives the double nearest the stored decimal; multiplying by 0.01 would not.
    const double divisor = c.Scale < 0 ? Pow10(-c.Scale) : 1;
    const double factor = c.Scale > 0 ? Pow10(c.Scale) : 1;
    switch (c.Type) {
    case SQL_SHORT:
        return Read<ISC_SHORT>(data) * factor / divisor;
    case SQL_LONG:
        return Read<ISC_LONG>(data) * factor / divisor;
    case SQL_INT64:
        return static_cast<double>(Read<ISC_INT64>(data)) * factor / divisor;
    case SQL_FLOAT:
        return Read<float>(data);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Read<double>(data);
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        // Texts, as AllAsText returns them, are trimmed of padding and parsed in the C locale.
        const double value = AsText(Column).trimmed().toDouble(&ok);
        if (!ok)
            throw EFbError(QStringLiteral("Column %1 does not hold a number").arg(c.Name));
        return value;
    }
    default:
        throw EFbError(QStringLiteral("Column %1 does not hold a number").arg(c.Name));
    }
}

// Nulls read as 0. Unscaled integer columns are read exactly; scaled values, floating-point
// columns and texts that are not whole numbers go through AsDouble and are rounded half away from
// zero, so 12.5 becomes 13.
std::int64_t TFbCursor::AsInteger(int Column) const {
    const TColumn& c = Col(Column);
    if (IsNull(Column))
        return 0;
    if (c.Scale == 0) {
        const unsigned char* data = FBuffer.data() + c.Offset;
        switch (c.Type) {
        case SQL_SHORT:
            return Read<ISC_SHORT>(data);
        case SQL_LONG:
            return Read<ISC_LONG>(data);
        case SQL_INT64:
            return Read<ISC_INT64>(data);
        case SQL_TEXT:
        case SQL_VARYING: {
            bool ok = false;
            const qlonglong value = AsText(Column).trimmed().toLongLong(&ok);
            if (ok)
                return value;
            break;
        }
        default:
            break;
        }
    }
    const double value = AsDouble(Column);
    // Values beyond about 9.2e18 do not fit in 64 bits, so they throw instead of overflowing.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        throw EFbError(QStringLiteral("Column %1 does not hold an integer").arg(c.Name));
    return static_cast<std::int64_t>(std::llround(value));
}

std::uint32_t TFbCursor::AsTime(int Column) const {
    const TColumn& c = Col(Column);
    if (IsNull(Column))
        return 0;
    const unsigned char* data = FBuffer.data() + c.Offset;
    switch (c.Type) {
    case SQL_TYPE_TIME:
        return Read<ISC_TIME>(data);
    case SQL_TIMESTAMP:
        // From a timestamp only the time of day is returned; the date is dropped.
        return Read<ISC_TIMESTAMP>(data).timestamp_time;
    default:
        throw EFbError(QStringLiteral("Column %1 does not hold a time").arg(c.Name));
    }
}

// Nulls give an empty string; numbers are turned into text here, not by the engine.
QString TFbCursor::AsText(int Column) const {
    const TColumn& c = Col(Column);
    if (IsNull(Column))
        return QString();
    const unsigned char* data = FBuffer.data() + c.Offset;
    switch (c.Type) {
    case SQL_TEXT:
        // A CHAR column keeps its full declared length, padding included.
        return DecodeText(reinterpret_cast<const char*>(data), static_cast<int>(c.Length));
    case SQL_VARYING: {
        // The stored length is capped at the declared length, so a wrong prefix never reads past
        // the field.
        const ISC_USHORT length = std::min<ISC_USHORT>(Read<ISC_USHORT>(data), static_cast<ISC_USHORT>(c.Length));
        return DecodeText(reinterpret_cast<const char*>(data + sizeof length), length);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.Scale == 0)
            return QString::number(AsInteger(Column));
        // A scaled integer is printed with as many decimals as the scale: 1234 at scale -2 gives
        // "12.34".
        return QString::number(AsDouble(Column), 'f', -c.Scale);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        // 17 significant digits give back the same double when the text is parsed again.
        return QString::number(AsDouble(Column), 'g', 17);
    default:
        throw EFbError(QStringLiteral("Column %1 cannot be read as text").arg(c.Name));
    }
}
