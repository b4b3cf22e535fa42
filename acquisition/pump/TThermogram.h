#pragma once
// The temperature programme (thermogram): up to five steps, each heating to a temperature over a ramp time and
// holding it, run on the Cal3300 controller step by step. TThermogramProgramme holds the programme (the grid
// `sgrThermogramSeq` shows it); this class checks it, totals its time, programmes one step into the controller and
// answers the controller's events. The run controller calls StartProgramme at the start of recording and
// StopProgramme when a run stops.

#include "TCal3300.h"
#include "TThermogramProgramme.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

struct TThermogram {
    quint16 ComNumber = 0;
    qint32 Address1 = 37;
    qint32 Address2 = 0;
    qint32 InitialTemp = 40; // standby temperature, where step S1 starts
    qint32 MaxTemp = 600;    // highest set point allowed
    bool Ready = false;
    bool Tunning = false;
    bool TuneAborted = false;
    qint32 TuneType = 0;
    double TunedTemperature = 0;
    bool SeqActive = false;
    bool AbortSeq = false;
    qint32 SeqCurrentRow = 0;
};

// The controller holds the soak in seconds in 16 bits: 1092 minutes is the longest hold it can count.
constexpr int MaxHoldMinutes = 65535 / 60;

// S1 must be filled; every filled row down to the first empty temperature must convert, ramp at least 1 minute,
// hold 0 to 1092 minutes, and have a temperature from 0 to MaxTemp.
bool ThermogramSequenceValid(const TThermogramRows& Rows, int MaxTemp);
// Ramp + hold of the filled rows; a row whose times do not convert adds nothing.
int ThermogramTotalMinutes(const TThermogramRows& Rows);

// What one step programmes into the controller.
struct TThermogramStepProgram {
    float SetPoint;
    quint16 RampRate; // degrees per hour as the controller takes it, before its cap at 9995
    quint16 SoakTime; // seconds
};
// Step Row (1..5) starting from InitialTemp (row 1) or the row before; the set point is clamped to MaxSetPoint
// as the controller does. None when a cell does not convert, the ramp is 0 or the row is empty.
std::optional<TThermogramStepProgram> ThermogramStep(const TThermogramRows& Rows, int Row, int InitialTemp,
                                                     float MaxSetPoint);

class TThermogramControl : public QObject {
    Q_OBJECT
    // Before Thermogram, which may name it.
    TThermogram FOwnRecord;

public:
    // Record: the window's controller record (kept with its settings); without one the control keeps its own.
    explicit TThermogramControl(TCal3300* Cal, TThermogram* Record = nullptr);

    TThermogram& Thermogram;
    // The programme the runs follow; read-only while one runs.
    TThermogramProgramme Programme;
    // The folder of the tuning file "chrom.ini"; the program folder by default.
    QString TuneFolder;

    // A line for the log window (the time, a tab and the text).
    std::function<void(const QString& Line)> OnLog;
    // The programme's total time for the inspector's Run Time row and mpRunTime.
    std::function<void(int Minutes)> OnRunTime;
    // The controller ended the analysis (the programme is over and editable again).
    std::function<void()> OnAnalysisEnded;
    // True while a run or sequence goes: the controller's notices then go to the log, never into a box that would
    // hold up the unattended run.
    std::function<bool()> RunActive;

    bool ThermogramSequenceValid() const;
    int ThermogramTotalMinutes();
    // Programmes and starts step Row. False, with nothing started, when the row cannot be programmed.
    bool StartThermogramStep(int Row);

    // The start of a sample's recording: the programme is checked again (it may have changed since the run
    // started), made read-only and step S1 starts. False, with the message "Thermogram not ready or Invalid
    // Sequence", when the controller is not ready or the programme is not valid. The programme is editable again
    // at the end of the analysis.
    bool StartProgramme();
    // A run stopped: a running programme is aborted, once. A programme whose step is being written to the
    // controller is aborted as soon as that write has ended: an abort inside it would have its set point
    // overwritten by the step's.
    void StopProgramme();

    // Handlers of the controller's events.
    void Cal33001Update(QObject* Sender, const QByteArray& Frame, const QString& FrameType);
    void Cal33001StartSoakTime(QObject* Sender);
    void Cal33001EndSoakTime(QObject* Sender);
    void Cal33001EndAnalysis(QObject* Sender);
    void Cal33001Ready(QObject* Sender);

    // The end-of-analysis notice is open, unanswered.
    bool NoticeOpen() const { return FNoticesOpen > 0; }

signals:
    // The end-of-analysis notice was answered.
    void NoticeAnswered();

private:
    void Log(const QString& Text);
    // The programme is editable again and the end is told.
    void AnalysisEnded();

    QPointer<TCal3300> FCal;
    int FNoticesOpen = 0;
};
