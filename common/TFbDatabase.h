#pragma once
// A small layer over the Firebird 3 C++ API, used embedded (the engine runs inside our process, no server):
// create and open a database file, transactions, prepared statements with bound parameters, and a cursor.
// Every failure of the engine becomes an EFbError carrying the engine's own message text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IStatus;
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

class EFbError : public std::runtime_error {
public:
    explicit EFbError(const QString& Message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Embedded Firebird keeps its lock tables in FIREBIRD_LOCK (default /tmp/firebird, which the first user to run
// it owns). When the variable is not set it is pointed at a private folder of this user under the runtime or
// temporary folder, so that every program of the same user shares one lock folder. Runs once per process,
// before the engine is first touched; every class here calls it. Throws EFbError when no usable folder exists.
void FbPrepareEmbedded();

// Ticks of Firebird's TIME type: 1/10,000 s since midnight.
constexpr std::int64_t FbTicksPerSecond = 10000;
constexpr std::int64_t FbTicksPerDay = 86400 * FbTicksPerSecond;

struct TFbCreateOptions {
    QString User;
    QString Password;
    int PageSize = 16384;
    int Dialect = 3;
    QByteArray CharacterSet = "NONE";
};

class TFbDatabase {
public:
    TFbDatabase();
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase&) = delete;
    TFbDatabase& operator=(const TFbDatabase&) = delete;

    // Creates a new database file and leaves it open. Fails when the file exists.
    void Create(const QString& Path, const TFbCreateOptions& Options);
    void Open(const QString& Path, const QString& User, const QString& Password);
    // Closes the file if open; a failing detach is not reported (the attachment is released regardless).
    void Close() noexcept;
    // Deletes the open database file and closes it.
    void Drop();
    bool IsOpen() const { return FAttachment != nullptr; }
    const QString& Path() const { return FPath; }

    // Runs one statement without parameters or result (DDL) in a transaction of its own, committed at once.
    void ExecuteImmediate(const QString& Sql);
    // True when a table of exactly this name (upper case, as the engine stores unquoted names) exists.
    bool TableExists(const QString& Name);

    Firebird::IAttachment* Handle() const { return FAttachment; }

private:
    void Attach(const QString& Path, const QString& User, const QString& Password, const TFbCreateOptions* NewFile);

    Firebird::IAttachment* FAttachment = nullptr;
    QString FPath;
};

class TFbTransaction {
public:
    // Starts a read-committed read-write transaction that waits for locks.
    explicit TFbTransaction(TFbDatabase& Database);
    // Rolls back when neither committed nor rolled back.
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    void Commit();
    void Rollback();
    bool IsActive() const { return FTransaction != nullptr; }
    Firebird::ITransaction* Handle() const { return FTransaction; }

private:
    Firebird::ITransaction* FTransaction = nullptr;
};

class TFbCursor;

// A prepared statement. Parameters ("?") are numbered from 0 and keep their values between executions; the
// engine converts each bound value to the parameter's declared type and refuses what does not fit (a text
// longer than its column, a number out of range) instead of cutting it.
class TFbStatement {
public:
    TFbStatement(TFbDatabase& Database, TFbTransaction& Transaction, const QString& Sql);
    ~TFbStatement();
    TFbStatement(const TFbStatement&) = delete;
    TFbStatement& operator=(const TFbStatement&) = delete;

    int ParameterCount() const { return static_cast<int>(FParams.size()); }
    void SetNull(int Index);
    // Value x 10^Scale: SetInteger(i, 250, -2) binds 2.50 exactly.
    void SetInteger(int Index, std::int64_t Value, int Scale = 0);
    void SetDouble(int Index, double Value);
    void SetText(int Index, const QString& Value); // stored as UTF-8
    void SetBytes(int Index, const QByteArray& Value);
    void SetTime(int Index, std::uint32_t Ticks); // ticks since midnight, below FbTicksPerDay

    void Execute(TFbTransaction& Transaction);
    // With AllAsText every column is converted to text by the engine, as it would show it.
    std::unique_ptr<TFbCursor> Open(TFbTransaction& Transaction, bool AllAsText = false);

private:
    enum TKind { pkNull, pkInteger, pkDouble, pkText, pkTime };
    struct TParam {
        TKind Kind = pkNull;
        std::int64_t Integer = 0;
        int Scale = 0;
        double Double = 0;
        QByteArray Text;
        std::uint32_t Time = 0;
    };
    void CheckIndex(int Index) const;
    void BuildInput();
    // Refuses an ended transaction and brings the bound parameters into the input message.
    void PrepareRun(const TFbTransaction& Transaction);
    // What a run passes for the parameters: nothing for a statement without any.
    Firebird::IMessageMetadata* InputMetadata() const { return FParams.empty() ? nullptr : FInput; }
    unsigned char* InputBuffer() { return FParams.empty() ? nullptr : FBuffer.data(); }

    Firebird::IStatement* FStatement = nullptr;
    Firebird::IMessageMetadata* FDeclared = nullptr; // the parameters as the statement declares them
    Firebird::IMessageMetadata* FInput = nullptr;    // the parameters as bound
    std::vector<TParam> FParams;
    std::vector<unsigned> FInputShape; // kind and length of each bound parameter when FInput was built
    std::vector<unsigned char> FBuffer;
};

class TFbCursor {
public:
    ~TFbCursor();
    TFbCursor(const TFbCursor&) = delete;
    TFbCursor& operator=(const TFbCursor&) = delete;

    // Moves to the next row; False past the last.
    bool Next();
    void Close() noexcept;

    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    QString ColumnName(int Column) const;
    QStringList ColumnNames() const;
    // -1 when there is no column of that name (compared ignoring case).
    int ColumnIndex(const QString& Name) const;

    bool IsNull(int Column) const;
    // Numbers with a scale are rounded to the nearest integer by AsInteger; text columns are parsed.
    std::int64_t AsInteger(int Column) const;
    double AsDouble(int Column) const;
    // Ticks since midnight of a TIME column (or the time part of a TIMESTAMP).
    std::uint32_t AsTime(int Column) const;
    // Text columns as stored (CHAR padded with blanks); UTF-8 when valid, otherwise read as Latin-1.
    QString AsText(int Column) const;

private:
    friend class TFbStatement;
    TFbCursor();
    struct TColumn {
        QString Name;
        unsigned Type = 0;
        int Scale = 0;
        unsigned Length = 0;
        unsigned Offset = 0;
        unsigned NullOffset = 0;
    };
    const TColumn& Col(int Column) const;

    Firebird::IStatus* FStatus = nullptr; // reused by every fetch: a new status object per row costs a third
    Firebird::IResultSet* FResultSet = nullptr;
    Firebird::IMessageMetadata* FMetadata = nullptr;
    std::vector<TColumn> FColumns;
    std::vector<unsigned char> FBuffer;
};
