#pragma once
// The method rows of the inspector as texts, and the printed method sheet made from them.

#include "TMethodProperties.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// What the inspector's method rows show (rows Gain to Date Modified); saving and printing take their texts.
struct TMethodItems {
    QString Gain;
    QString Mode;
    QString Pump1Speed;
    QString Pump2Speed;
    QString Primary;
    QString Boost;
    QString FilterFactor;
    QString InjectPort;
    QString InjectTwice;
    QString LoadTime;
    QString RunTime;
    QString FileName; // the file name without folder
    QString DateCreated;
    QString DateModified;
};

// The rows as a method record shows them; ModeText is the mode as the inspector spells it ("Ratio").
TMethodItems MethodItemsOf(const TMethodProperties& Method, const QString& ModeText);
// A lamp current as the inspector shows it: general format, 3 significant digits, the user's decimal separator.
QString LampCurrentText(float Value);

// Prints the method sheet as one job on Printer: the heading, the fourteen rows, and a footer with
// "FileName: " and FooterFileName.
void PrintMethodSheet(QPagedPaintDevice& Printer, const TMethodItems& Items, const QString& FooterFileName);

// The print dialog of both method sheets, opened without a nested loop (a run's device steps go on while it is
// shown) over Parent (none: the active window). Print gets the printer once the dialog is confirmed; a cancelled
// dialog prints nothing.
void OpenPrintDialog(QWidget* Parent, std::function<void(QPrinter& Printer)> Print);
