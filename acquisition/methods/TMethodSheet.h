#pragma once
// The method rows of the inspector as texts, and the printed method sheet made from them.

#include "TMethodProperties.h"

#include <QString>

class QPagedPaintDevice;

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
