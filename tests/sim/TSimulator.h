#pragma once
// Base of the instrument simulators: a device played on the master end of a pseudo-terminal, inside the test's
// event loop. The link under test opens DevicePath() as its port.
//
// A simulator splits what it receives into commands (by default at CommandTerminator), records them, and
// answers each from its command table: the exact command text first, then the longest matching prefix. A reply
// gets ReplyTerminator appended. Modes make the device silent, late, talk garbage or drop the line. It can also
// push unsolicited lines (a detector's data lines), spaced by an interval.
//
// Derived simulators fill the table in their constructor, or override Answer() for replies that depend on the
// command or on the device's state, and CommandLength() for devices whose commands have no terminator.
// Times are program time: intervals in milliseconds and delays in ticks go through Timing, like the link's.

#include "TPtyPair.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

class TSimulator : public QObject {
    Q_OBJECT
public:
    enum TMode {
        smNormal,   // answer from the table
        smSilent,   // record commands, answer nothing; unsolicited lines still flow
        smLate,     // answer after LateTicks ticks
        smGarbage,  // answer Garbage instead of the reply
        smDropLine, // the device is gone: no answers, no unsolicited lines
    };
    using TReplyFunction = std::function<QByteArray(const QByteArray& Command)>;

    explicit TSimulator(QObject* Parent = nullptr);
    ~TSimulator() override;

    QString DevicePath() const { return FPty->SlavePath(); }
    TPtyPair& Pty() { return *FPty; }

    // Framing. Commands end with CommandTerminator (not recorded with them); replies get ReplyTerminator.
    void SetCommandTerminator(const QByteArray& Value) { FCommandTerminator = Value; }
    QByteArray CommandTerminator() const { return FCommandTerminator; }
    void SetReplyTerminator(const QByteArray& Value) { FReplyTerminator = Value; }
    QByteArray ReplyTerminator() const { return FReplyTerminator; }

    // The command table. An empty reply answers nothing.
    void AddReply(const QByteArray& Command, const QByteArray& Reply);
    void AddPrefixReply(const QByteArray& Prefix, const QByteArray& Reply);
    void AddPrefixHandler(const QByteArray& Prefix, TReplyFunction Handler);
    void ClearTable();

    void SetMode(TMode Value);
    TMode Mode() const { return FMode; }
    // Whether the device answers Command (without its terminator) as things stand: a link's wait for the reply to
    // a command left unanswered runs its time-out on the tests' clock, one that is answered has a long window (see
    // TTestClock.h). Nothing in the silent, garbage and dropped-line modes; otherwise what the table says (a reply
    // that is empty answers nothing), and a command the table does not know is taken as answered.
    virtual bool Answers(const QByteArray& Command) const;
    // Whether the device sends lines unasked as things stand, whatever it does with commands: it streams and has
    // not dropped its line. What the tests' clock gives the wait for such a line (a recording's last value).
    bool SendsUnasked() const;
    void SetLateTicks(int Value) { FLateTicks = Value; }
    void SetGarbage(const QByteArray& Value) { FGarbage = Value; }

    // Everything received, split into commands, and as raw bytes.
    QList<QByteArray> Commands() const { return FCommands; }
    QByteArray ReceivedBytes() const { return FReceived; }
    void ClearRecord();
    // Processes events until Count commands in all have been received; false after TimeoutMs.
    bool WaitForCommands(int Count, int TimeoutMs = 30000);

    // Writes Bytes to the line now (queued when the line is full), as they are / with ReplyTerminator.
    void Send(const QByteArray& Bytes);
    void SendLine(const QByteArray& Line);
    // Sends Lines one after the other (each with ReplyTerminator), IntervalMs apart; again from the first when
    // Repeat. An interval of 0 writes as fast as the line takes them. The lines keep their own schedule, as a
    // device's do: a beat that comes late (a busy machine) sends every line that fell due meanwhile.
    void StartStream(const QList<QByteArray>& Lines, int IntervalMs, bool Repeat);
    void StopStream();
    bool Streaming() const;
    // Lines of the stream handed to the line so far.
    qint64 StreamedLines() const { return FStreamed; }
    // Bytes written but not yet taken by the line.
    qsizetype Pending() const { return FOut.size(); }

    // Closes the master end: the link's port sees a hang-up.
    void HangUp();

signals:
    void CommandReceived(const QByteArray& Command);

protected:
    // Length of the first complete command at the front of Pending including its terminator; 0 when none is
    // complete yet.
    virtual qsizetype CommandLength(const QByteArray& Pending) const;
    // The command without its terminator.
    virtual QByteArray CommandText(const QByteArray& Command) const;
    // The reply to a command without its terminator; empty for none. The default reads the table.
    virtual QByteArray Answer(const QByteArray& Command);
    // Called for each command before it is answered.
    virtual void Received(const QByteArray& Command) { Q_UNUSED(Command); }

private:
    struct TEntry {
        QByteArray Key;
        bool Prefix;
        TReplyFunction Reply;
        bool Answers; // false for a reply that is empty
    };
    const TEntry* Entry(const QByteArray& Command) const;

    void ReadMaster();
    void FlushOut();
    void StreamNext();
    void Reply(const QByteArray& Bytes);

    std::unique_ptr<TPtyPair> FPty;
    QSocketNotifier* FReadNotifier = nullptr;
    QSocketNotifier* FWriteNotifier = nullptr;
    QTimer* FStreamTimer = nullptr;

    QByteArray FCommandTerminator = "\r";
    QByteArray FReplyTerminator = "\r";
    QList<TEntry> FTable;
    TMode FMode = smNormal;
    int FLateTicks = 18;
    QByteArray FGarbage = "#?~";

    QByteArray FPendingIn;
    QList<QByteArray> FCommands;
    QByteArray FReceived;
    QByteArray FOut;

    QList<QByteArray> FStream;
    qsizetype FStreamIndex = 0;
    bool FStreamRepeat = false;
    bool FStreamFast = false;
    qint64 FStreamed = 0;
    QElapsedTimer FStreamClock;   // since the stream started
    qint64 FStreamIntervalMs = 0; // real milliseconds between two lines
    qint64 FStreamBeats = 0;      // lines of this stream sent so far
};
