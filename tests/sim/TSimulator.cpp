/*
 * Runs the device on the pseudo-terminal master inside Qt's event loop. A read notifier calls
 * ReadMaster(), which splits input into commands, records them and answers them by mode. Every
 * write goes through FOut and FlushOut(), which re-arms the write notifier while the line is full.
 * A timed stream beats on a precise timer into StreamNext(), while an interval-0 stream is
 * refilled by FlushOut() whenever its queue empties. The constructor registers Answers() and
 * SendsUnasked() under DevicePath() for the tests' clock, and the destructor removes them.
 */
#include "TSimulator.h"

#include "TEventWait.h"
#include "TTestClock.h"
#include "TTiming.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// Bytes written to the master in one go while streaming as fast as the line takes them.
constexpr qsizetype FastChunk = 4096;

} // namespace

TSimulator::TSimulator(QObject* Parent) : QObject(Parent), FPty(std::make_unique<TPtyPair>()) {
    FReadNotifier = new QSocketNotifier(FPty->MasterFd(), QSocketNotifier::Read, this);
    connect(FReadNotifier, &QSocketNotifier::activated, this, &TSimulator::ReadMaster);
    FWriteNotifier = new QSocketNotifier(FPty->MasterFd(), QSocketNotifier::Write, this);
    FWriteNotifier->setEnabled(false);
    connect(FWriteNotifier, &QSocketNotifier::activated, this, &TSimulator::FlushOut);
    FStreamTimer = new QTimer(this);
    FStreamTimer->setTimerType(Qt::PreciseTimer);
    connect(FStreamTimer, &QTimer::timeout, this, &TSimulator::StreamNext);
    // The callback strips the terminator first, so Answers() sees the same text that Answer()
    // gets.
    SetDeviceAnswers(DevicePath(), [this](const QByteArray& Written) { return Answers(CommandText(Written)); });
    SetDeviceSendsUnasked(DevicePath(), [this] { return SendsUnasked(); });
}

TSimulator::~TSimulator() {
    // Another simulator may get the same pseudo-terminal.
    SetDeviceAnswers(DevicePath(), {});
    SetDeviceSendsUnasked(DevicePath(), {});
    // The notifiers must go before their descriptor closes.
    delete FReadNotifier;
    delete FWriteNotifier;
}

void TSimulator::AddReply(const QByteArray& Command, const QByteArray& Reply) {
    // An empty reply is marked as not answering, so Answers() agrees with ReadMaster(), which
    // sends nothing for it.
    FTable.append({Command, false, [Reply](const QByteArray&) { return Reply; }, !Reply.isEmpty()});
}

void TSimulator::AddPrefixReply(const QByteArray& Prefix, const QByteArray& Reply) {
    FTable.append({Prefix, true, [Reply](const QByteArray&) { return Reply; }, !Reply.isEmpty()});
}

void TSimulator::AddPrefixHandler(const QByteArray& Prefix, TReplyFunction Handler) {
    // A handler is marked as answering whatever it returns, so a derived Answers() must cover its
    // empty replies.
    FTable.append({Prefix, true, std::move(Handler), true});
}

void TSimulator::ClearTable() {
    FTable.clear();
}

void TSimulator::ClearRecord() {
    FCommands.clear();
    FReceived.clear();
}

bool TSimulator::WaitForCommands(int Count, int TimeoutMs) {
    return WaitUntil([&] { return FCommands.size() >= Count; }, TimeoutMs);
}

qsizetype TSimulator::CommandLength(const QByteArray& Pending) const {
    // Without a terminator, whatever has arrived so far is one command.
    if (FCommandTerminator.isEmpty())
        return Pending.size();
    const qsizetype at = Pending.indexOf(FCommandTerminator);
    // Example: terminator "\r" and pending "AB\rC" give 3; "C" waits for more bytes.
    return at < 0 ? 0 : at + FCommandTerminator.size();
}

QByteArray TSimulator::CommandText(const QByteArray& Command) const {
    if (!FCommandTerminator.isEmpty() && Command.endsWith(FCommandTerminator))
        return Command.left(Command.size() - FCommandTerminator.size());
    return Command;
}

const TSimulator::TEntry* TSimulator::Entry(const QByteArray& Command) const {
    for (const TEntry& e : FTable)
        if (!e.Prefix && e.Key == Command)
            return &e;
    const TEntry* best = nullptr;
    // Among prefixes the longest wins: with both "?" and "?V" entered, "?V1" takes "?V".
    for (const TEntry& e : FTable)
        if (e.Prefix && Command.startsWith(e.Key) && (!best || e.Key.size() > best->Key.size()))
            best = &e;
    return best;
}

QByteArray TSimulator::Answer(const QByteArray& Command) {
    const TEntry* e = Entry(Command);
    return e ? e->Reply(Command) : QByteArray();
}

bool TSimulator::Answers(const QByteArray& Command) const {
    if (FMode != smNormal && FMode != smLate)
        return false;
    const TEntry* e = Entry(Command);
    return !e || e->Answers;
}

bool TSimulator::SendsUnasked() const {
    return FMode != smDropLine && Streaming();
}

void TSimulator::ReadMaster() {
    if (FPty->MasterFd() < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(FPty->MasterFd(), buf, sizeof buf);
        if (n <= 0) {
            // EAGAIN: all read. EIO: no slave is open, which the pair prevents; stop listening rather than spin.
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                FReadNotifier->setEnabled(false);
            break;
        }
        FReceived.append(buf, n);
        FPendingIn.append(buf, n);
    }
    // A slot connected to CommandReceived may delete the simulator; the guard stops the loop
    // before any member is touched.
    QPointer<TSimulator> self(this);
    for (qsizetype len; (len = CommandLength(FPendingIn)) > 0;) {
        const QByteArray command = CommandText(FPendingIn.left(len));
        FPendingIn.remove(0, len);
        FCommands.append(command);
        Received(command);
        emit CommandReceived(command);
        if (!self)
            return;
        // The silent and dropped-line modes still record the command and emit the signal above.
        if (FMode == smSilent || FMode == smDropLine)
            continue;
        const QByteArray reply = Answer(command);
        if (reply.isEmpty())
            continue;
        // Garbage replaces only replies that exist; a command with no reply stays unanswered.
        if (FMode == smGarbage)
            Reply(FGarbage);
        else if (FMode == smLate)
            QTimer::singleShot(Timing::TicksToMs(FLateTicks), this, [this, reply] {
                // The mode is checked again when the timer fires, so a line dropped in the
                // meantime swallows the late reply.
                if (FMode != smDropLine)
                    Reply(reply);
            });
        else
            Reply(reply);
    }
}

void TSimulator::Reply(const QByteArray& Bytes) {
    Send(Bytes + FReplyTerminator);
}

void TSimulator::Send(const QByteArray& Bytes) {
    FOut.append(Bytes);
    FlushOut();
}

void TSimulator::SendLine(const QByteArray& Line) {
    Send(Line + FReplyTerminator);
}

void TSimulator::SetMode(TMode Value) {
    FMode = Value;
    // Leaving the dropped-line mode restarts a fast stream, whose refill FlushOut() skips while
    // the line is dropped.
    FlushOut();
}

void TSimulator::FlushOut() {
    if (FPty->MasterFd() < 0) {
        FOut.clear();
        FWriteNotifier->setEnabled(false);
        return;
    }
    const bool fast = FStreamFast && !FStream.isEmpty() && FMode != smDropLine;
    if (FOut.isEmpty() && fast)
        StreamNext();
    while (!FOut.isEmpty()) {
        const ssize_t n = ::write(FPty->MasterFd(), FOut.constData(), static_cast<size_t>(FOut.size()));
        // A full line or an error stops writing; what remains waits for the write notifier.
        if (n <= 0)
            break;
        FOut.remove(0, n);
    }
    // A fast stream refills as soon as the line has room again.
    FWriteNotifier->setEnabled(!FOut.isEmpty() || (FStreamFast && !FStream.isEmpty() && FMode != smDropLine));
}

void TSimulator::StartStream(const QList<QByteArray>& Lines, int IntervalMs, bool Repeat) {
    StopStream();
    FStream = Lines;
    FStreamIndex = 0;
    FStreamRepeat = Repeat;
    FStreamFast = IntervalMs <= 0;
    if (FStream.isEmpty())
        return;
    if (FStreamFast) {
        FlushOut();
        return;
    }
    // Scaled by Timing into real milliseconds; the beats and the clock restart with each stream.
    FStreamIntervalMs = Timing::ScaledMs(IntervalMs);
    FStreamBeats = 0;
    FStreamClock.start();
    FStreamTimer->start(static_cast<int>(FStreamIntervalMs));
}

void TSimulator::StopStream() {
    FStreamTimer->stop();
    FStream.clear();
    FStreamFast = false;
}

bool TSimulator::Streaming() const {
    return !FStream.isEmpty();
}

void TSimulator::StreamNext() {
    if (FStream.isEmpty())
        return;
    // The lines due by now (one a beat unless the beat came late), or a chunk of lines when streaming as fast as
    // the line takes them.
    const qint64 due = FStreamFast ? 0 : std::max<qint64>(FStreamClock.elapsed() / FStreamIntervalMs, FStreamBeats + 1);
    if (FMode == smDropLine) {
        // A device that is gone sends nothing, and nothing of what it missed once it is back.
        FStreamBeats = due;
        return;
    }
    QByteArray chunk;
    do {
        if (FStreamIndex >= FStream.size()) {
            if (!FStreamRepeat) {
                StopStream();
                // A finished stream still hands over the lines gathered in this call.
                break;
            }
            FStreamIndex = 0;
        }
        chunk.append(FStream.at(FStreamIndex++));
        chunk.append(FReplyTerminator);
        ++FStreamed;
        ++FStreamBeats;
    } while (FStreamFast ? chunk.size() < FastChunk : FStreamBeats < due);
    FOut.append(chunk);
    // In fast mode the call comes from FlushOut(), which writes the chunk itself.
    if (!FStreamFast)
        FlushOut();
}

void TSimulator::HangUp() {
    // The stream, the notifiers and the queued output go first, so no notifier fires and no output
    // is left queued when the master closes.
    StopStream();
    FReadNotifier->setEnabled(false);
    FWriteNotifier->setEnabled(false);
    FOut.clear();
    FPty->CloseMaster();
}
