/*
 * Runs a Modbus RTU controller on a pseudo-terminal pair made by socat; the code under test opens
 * DevicePath(). Start() has to succeed before any other call, because the register accessors use
 * the mapping that Start() creates. After that, a worker thread receives each request, logs it,
 * and lets the fault rules decide whether to drop it, answer with an exception, delay it or reply
 * from the mapping. The test thread and the worker share the mapping, rules, log, drop count and
 * temperature script, and FLock guards all of them.
 */
#include "TCal3300Sim.h"

#include "TWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <modbus/modbus.h>

namespace {

// The mapping is indexed from 0, so register numbers index the table directly.
constexpr int RegisterCount = 6000; // the controller's highest register in use is 5632
constexpr int CoilCount = 64;

// Rounds to tenths of a degree: 21.37 becomes 213.7, which rounds to 214.
quint16 Tenths(double Degrees) {
    return static_cast<quint16>(std::lround(Degrees * 10.0));
}

} // namespace

TCal3300Sim::TCal3300Sim(int ServerAddress, char Parity) : FServerAddress(ServerAddress), FParity(Parity) {}

// The flag is set and the thread joined before the context is freed, because Serve() is still
// using that context until it returns.
TCal3300Sim::~TCal3300Sim() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    if (FContext) {
        modbus_close(FContext);
        modbus_free(FContext);
    }
    if (FMapping)
        modbus_mapping_free(FMapping);
    if (FSocat.state() != QProcess::NotRunning) {
        FSocat.terminate();
        if (!FSocat.waitForFinished(5000)) {
            FSocat.kill();
            FSocat.waitForFinished(5000);
        }
    }
}

QString TCal3300Sim::DevicePath() const {
    return FFolder.filePath(QStringLiteral("link"));
}

bool TCal3300Sim::Start() {
    if (!FFolder.isValid()) {
        FError = QStringLiteral("no temporary folder");
        return false;
    }
    const QString serverEnd = FFolder.filePath(QStringLiteral("controller"));
    FSocat.setProcessChannelMode(QProcess::SeparateChannels);
    FSocat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                           QStringLiteral("pty,raw,echo=0,link=%1").arg(DevicePath()),
                                           QStringLiteral("pty,raw,echo=0,link=%1").arg(serverEnd)});
    if (!FSocat.waitForStarted(10000)) {
        FError = QStringLiteral("socat did not start: ") + FSocat.errorString();
        return false;
    }
    // socat reports its transfer loop once both pseudo-terminals and their links stand.
    FSocat.setReadChannel(QProcess::StandardError);
    QByteArray diagnostics;
    QDeadlineTimer deadline(20000);
    // The stderr chunks are added up until the marker shows. Each wait gets the time still left on
    // the deadline, but at least 1 ms.
    while (!diagnostics.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || !FSocat.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            FError = QStringLiteral("socat did not set up the pair: ") + QString::fromLocal8Bit(diagnostics);
            return false;
        }
        diagnostics += FSocat.readAllStandardError();
    }
    if (!QFileInfo::exists(DevicePath()) || !QFileInfo::exists(serverEnd)) {
        FError = QStringLiteral("socat links missing");
        return false;
    }

    // The line runs at 9600 baud, 8 data bits and 1 stop bit, with the parity given to the
    // constructor.
    FContext = modbus_new_rtu(serverEnd.toLocal8Bit().constData(), 9600, FParity, 8, 1);
    if (!FContext) {
        FError = QStringLiteral("modbus_new_rtu failed");
        return false;
    }
    modbus_set_slave(FContext, FServerAddress);
    // The server polls for its stop flag between requests.
    modbus_set_indication_timeout(FContext, 0, 50000);
    if (modbus_connect(FContext) == -1) {
        FError = QStringLiteral("modbus_connect: ") + QString::fromLocal8Bit(modbus_strerror(errno));
        return false;
    }
    FMapping = modbus_mapping_new(CoilCount, 0, RegisterCount, 0);
    if (!FMapping) {
        FError = QStringLiteral("modbus_mapping_new failed");
        return false;
    }
    // The thread is started only after the context and the mapping exist, since Serve() uses both.
    FThread = std::thread([this] { Serve(); });
    return true;
}

void TCal3300Sim::Serve() {
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    const int header = modbus_get_header_length(FContext);
    while (!FStop) {
        const int length = modbus_receive(FContext, query);
        // A return of zero or less is no request to handle. Plain timeouts loop straight back to
        // the stop check.
        if (length <= 0) {
            if (length == -1 && errno != ETIMEDOUT)
                QThread::msleep(5); // a broken frame or a closed line: let the line settle
            continue;
        }
        TModbusRequest request;
        request.Function = query[header];
        // The fields are big-endian after the header. For example, bytes 03 01 64 00 01 give
        // Function 3, Address 356 and Value 1, which is the register count for a read or the
        // written value for a write.
        request.Address = (query[header + 1] << 8) | query[header + 2];
        request.Value = (query[header + 3] << 8) | query[header + 4];
        int parameter = 0;
        TAction action;
        {
            std::lock_guard<std::mutex> guard(FLock);
            FLog.append(request);
            action = Take(request, parameter);
            if (action == acDrop)
                ++FDropped;
            if (request.Function == MODBUS_FC_READ_HOLDING_REGISTERS && request.Address == TemperatureRegister &&
                !FTemperatureScript.isEmpty()) {
                // A script with several entries gives one value per read. Once only one entry is
                // left, it is kept and repeated. For example, [20.0, 21.0] reads 200, then 210,
                // and then 210 from then on.
                FMapping->tab_registers[TemperatureRegister] =
                    FTemperatureScript.size() > 1 ? FTemperatureScript.takeFirst() : FTemperatureScript.first();
            }
        }
        // The lock is released before the action, so a delay's sleep does not block the test
        // thread. The reply takes the lock again because it reads the mapping while the test
        // thread may be writing to it.
        switch (action) {
        case acDrop:
            break;
        case acException:
            modbus_reply_exception(FContext, query, parameter);
            break;
        case acDelay:
            // After the delay, control falls through to the normal reply.
            QThread::msleep(parameter);
            [[fallthrough]];
        case acReply: {
            std::lock_guard<std::mutex> guard(FLock);
            modbus_reply(FContext, query, length, FMapping);
            break;
        }
        }
    }
}

// Rules are checked in the order they were added, and the first one that matches and still has a
// count left is used. Each match uses up one count. Used-up rules stay in the list but are skipped
// until ClearFaults(). When no rule matches, the request gets a normal reply.
TCal3300Sim::TAction TCal3300Sim::Take(const TModbusRequest& Request, int& Parameter) {
    for (auto& rule : FRules) {
        if (rule.Count <= 0 || rule.Function != Request.Function ||
            (rule.Address != AnyAddress && rule.Address != Request.Address))
            continue;
        --rule.Count;
        Parameter = rule.Parameter;
        return rule.Action;
    }
    return acReply;
}

void TCal3300Sim::SetRegister(int Register, quint16 Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FMapping->tab_registers[Register] = Value;
}

quint16 TCal3300Sim::Register(int Register) const {
    std::lock_guard<std::mutex> guard(FLock);
    return FMapping->tab_registers[Register];
}

bool TCal3300Sim::Coil(int Coil) const {
    std::lock_guard<std::mutex> guard(FLock);
    return FMapping->tab_bits[Coil] != 0;
}

// Clearing the script keeps this fixed value from being overwritten by the next read.
void TCal3300Sim::SetTemperature(double Degrees) {
    std::lock_guard<std::mutex> guard(FLock);
    FTemperatureScript.clear();
    FMapping->tab_registers[TemperatureRegister] = Tenths(Degrees);
}

// An empty list only clears the script, so the register keeps the value it has.
void TCal3300Sim::ScriptTemperatures(const QList<double>& Degrees) {
    std::lock_guard<std::mutex> guard(FLock);
    FTemperatureScript.clear();
    for (double d : Degrees)
        FTemperatureScript.append(Tenths(d));
}

void TCal3300Sim::DropNext(int Function, int Address, int Count) {
    std::lock_guard<std::mutex> guard(FLock);
    // Appended rules come after earlier ones, so an earlier rule that matches the same request is
    // used first.
    FRules.push_back({Function, Address, acDrop, Count, 0});
}

void TCal3300Sim::ExceptionNext(int Function, int Address, int Count, int Code) {
    std::lock_guard<std::mutex> guard(FLock);
    FRules.push_back({Function, Address, acException, Count, Code});
}

void TCal3300Sim::DelayNext(int Function, int Address, int Milliseconds, int Count) {
    std::lock_guard<std::mutex> guard(FLock);
    FRules.push_back({Function, Address, acDelay, Count, Milliseconds});
}

void TCal3300Sim::ClearFaults() {
    std::lock_guard<std::mutex> guard(FLock);
    // The log and the drop count are left unchanged.
    FRules.clear();
}

QList<TModbusRequest> TCal3300Sim::Requests() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FLog;
}

QList<TModbusRequest> TCal3300Sim::Writes() const {
    QList<TModbusRequest> writes;
    // Requests() copies the log under the lock. The filtering then works on that copy without
    // holding the lock.
    for (const auto& r : Requests())
        if (r.Function == MODBUS_FC_WRITE_SINGLE_COIL || r.Function == MODBUS_FC_WRITE_SINGLE_REGISTER)
            writes.append(r);
    return writes;
}

int TCal3300Sim::CountOf(int Function, int Address) const {
    int n = 0;
    for (const auto& r : Requests())
        if (r.Function == Function && (Address == AnyAddress || r.Address == Address))
            ++n;
    return n;
}

int TCal3300Sim::DroppedCount() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FDropped;
}

void TCal3300Sim::ClearLog() {
    std::lock_guard<std::mutex> guard(FLock);
    FLog.clear();
}

bool TCal3300Sim::WaitFor(const std::function<bool()>& Condition, int TimeoutMs) {
    // The link's replies and timers run meanwhile. A handler of the link may itself be waiting when the condition
    // comes true, so the first sight counts: a poll that runs inside such a nested wait remembers it.
    bool seen = Condition();
    QTimer poll;
    // Polls every 5 ms and latches the first true result, so a later false reading cannot undo it.
    QObject::connect(&poll, &QTimer::timeout, [&] { seen = seen || Condition(); });
    TWait wait{QDeadlineTimer(TimeoutMs)};
    wait.WakeOn(&poll, &QTimer::timeout);
    poll.start(5);
    return wait.Until([&] { return seen; });
}
