#pragma once
// The chart settings of the live charts (Config.ini section [Chart_Properties]) and the step names that give
// the time window's length, label step and scroll step.

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A colour as stored: $00BBGGRR, red in the low byte.
using TColor = std::uint32_t;
QColor ColorFromTColor(TColor Value);
TColor TColorFromColor(const QColor& Value);

struct TChartProperties {
    bool cpDrawAll = false;
    QString cpViewWindow = QStringLiteral("TenMinutes");
    QString cpStep = QStringLiteral("OneMinute");
    QString cpScroll = QStringLiteral("ThirtySeconds");
    TColor cpColour = 0xFF0000;    // clBlue
    TColor cpBcolour = 0x00D5FEFF; // a pale cream
    int cpViewSeries = 1;          // 0 raw data only, 1 filtered data only, 2 both
    bool cpXautoMin = false;
    bool cpXautoMax = false;
    double cpXmaxValue = 0;
    double cpXminValue = 0;
    bool cpYautoMin = false;
    bool cpYautoMax = false;
    double cpYmaxValue = 2000;
    double cpYminValue = 0;
};

// Every step name, shortest first.
const QStringList& ChartStepNames();
// The names the Chart Properties dialog offers for the window, and for the label and scroll steps.
const QStringList& ViewWindowNames();
const QStringList& LabelStepNames();
// The length a step name stands for, as a fraction of a day; nothing for a text that names no step (case
// matters, as the names are stored).
std::optional<double> StepLength(const QString& Name);
// The length of Name, or Previous when Name names no step: a window or step of no length would stall the
// scroll or break the axis.
double StepLengthOr(const QString& Name, double Previous);
