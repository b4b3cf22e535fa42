#pragma once
// A Cal3300 temperature controller as a Modbus RTU server (libmodbus) on one end of a socat pseudo-terminal
// pair; the link under test opens the other end. The server runs in a thread of its own and holds the
// controller's holding registers and coils. Every request it receives is logged in order. A test can make it
// drop requests, answer them with an exception or answer late, and can set or script the measured
// temperature (register 28, in tenths of a degree).

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct _modbus;
struct _modbus_mapping_t;

struct TModbusRequest {
    int Function = 0; // 3 read holding registers, 5 write single coil, 6 write single register
    int Address = 0;  // register or coil
    int Value = 0;    // the value written; for a read, the number of registers
    bool operator==(const TModbusRequest& Other) const = default;
};

class TCal3300Sim {
public:
    static constexpr int AnyAddress = -1;
    static constexpr int TemperatureRegister = 28;

    explicit TCal3300Sim(int ServerAddress = 1, char Parity = 'E');
    ~TCal3300Sim();
    TCal3300Sim(const TCal3300Sim&) = delete;
    TCal3300Sim& operator=(const TCal3300Sim&) = delete;

    // Starts socat and the server; false (with ErrorText) when either fails.
    bool Start();
    QString ErrorText() const { return FError; }
    // The end of the pair that the link under test opens.
    QString DevicePath() const;

    void SetRegister(int Register, quint16 Value);
    quint16 Register(int Register) const;
    bool Coil(int Coil) const;
    void SetTemperature(double Degrees);
    // Each read of register 28 takes the next reading; the last one stays.
    void ScriptTemperatures(const QList<double>& Degrees);

    // The next Count requests of Function on Address (AnyAddress: any) get no answer, an exception, or a late one.
    void DropNext(int Function, int Address, int Count = 1);
    void ExceptionNext(int Function, int Address, int Count = 1, int Code = 4);
    void DelayNext(int Function, int Address, int Milliseconds, int Count = 1);
    void ClearFaults();

    QList<TModbusRequest> Requests() const;
    QList<TModbusRequest> Writes() const; // functions 5 and 6 only
    int CountOf(int Function, int Address) const;
    int DroppedCount() const; // requests left unanswered so far
    void ClearLog();

    // Processes events until Condition has held once; false when it has not within TimeoutMs.
    static bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs = 20000);

private:
    enum TAction { acReply, acDrop, acException, acDelay };
    struct TRule {
        int Function;
        int Address;
        TAction Action;
        int Count;
        int Parameter; // exception code or delay in ms
    };

    void Serve();
    TAction Take(const TModbusRequest& Request, int& Parameter);

    int FServerAddress;
    char FParity;
    QTemporaryDir FFolder;
    QProcess FSocat;
    QString FError;
    _modbus* FContext = nullptr;
    _modbus_mapping_t* FMapping = nullptr;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    mutable std::mutex FLock; // guards everything below and the register map
    QList<TModbusRequest> FLog;
    int FDropped = 0;
    std::vector<TRule> FRules;
    QList<quint16> FTemperatureScript;
};
