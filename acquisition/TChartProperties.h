#pragma once
// The live charts' settings: what Config.ini keeps in [Chart_Properties] and the Chart Properties dialog edits.

#include "TColor.h"

#include <QString>
#include <QStringList>
#include <optional>

// Lengths of time the chart's window, label step and scroll are chosen from, shortest first. Their names in
// Config.ini and in the dialog are these names without "dt".
enum TDateTimeStep {
    dtOneSecond,
    dtFiveSeconds,
    dtTenSeconds,
    dtFifteenSeconds,
    dtThirtySeconds,
    dtOneMinute,
    dtFiveMinutes,
    dtTenMinutes,
    dtFifteenMinutes,
    dtThirtyMinutes,
    dtOneHour,
    dtTwoHours,
    dtSixHours,
};

// "TenMinutes" for dtTenMinutes.
QString DateTimeStepName(TDateTimeStep Step);
// The step of that name (letter case ignored); none when the name is not one of the list.
std::optional<TDateTimeStep> DateTimeStepFromName(const QString& Name);
// Every name, shortest step first.
QStringList DateTimeStepNames();
// The step's length as a fraction of a day (one minute is 1/1440).
double DateTimeStepLength(TDateTimeStep Step);

struct TChartProperties {
    bool cpDrawAll = false; // draw every point, also points that fall on one screen column
    TDateTimeStep cpViewWindow = dtTenMinutes;
    TDateTimeStep cpStep = dtOneMinute;
    TDateTimeStep cpScroll = dtThirtySeconds;
    TColor cpColour = clBlue;      // raw signal line
    TColor cpBcolour = 0x00D5FEFF; // back wall of the signal chart
    int cpViewSeries = 1;          // 0 raw data only, 1 filtered data only, 2 both
    bool cpXautoMin = false;
    bool cpXautoMax = false;
    double cpXmaxValue = 0; // time of day as a fraction of a day; written, never read back
    double cpXminValue = 0;
    bool cpYautoMin = false;
    bool cpYautoMax = false;
    double cpYmaxValue = 2000;
    double cpYminValue = 0;
};
