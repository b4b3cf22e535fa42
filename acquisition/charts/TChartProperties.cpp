/*
 * Holds the chart step names with their lengths in seconds and hands out three name lists, each a
 * run of the same table. One list has every step, one runs from OneMinute to SixHours for the
 * window, and one runs from OneSecond to FiveMinutes for the label and scroll steps. Each list is
 * built on its first call and kept. The file also converts stored colours to and from QColor.
 */
#include "TChartProperties.h"

namespace {

struct TStep {
    const char* Name;
    int Seconds;
};

const TStep Steps[] = {
    {"OneSecond", 1},  {"FiveSeconds", 5},   {"TenSeconds", 10},  {"FifteenSeconds", 15},  {"ThirtySeconds", 30},
    {"OneMinute", 60}, {"FiveMinutes", 300}, {"TenMinutes", 600}, {"FifteenMinutes", 900}, {"ThirtyMinutes", 1800},
    {"OneHour", 3600}, {"TwoHours", 7200},   {"SixHours", 21600},
};

QStringList Names(int From, int To) {
    QStringList names;
    for (int i = From; i <= To; ++i)
        names << QLatin1String(Steps[i].Name);
    return names;
}

} // namespace

// The top byte of Value is ignored: 0x00D5FEFF gives red 0xFF, green 0xFE and blue 0xD5.
QColor ColorFromTColor(TColor Value) {
    return QColor(static_cast<int>(Value & 0xFF), static_cast<int>((Value >> 8) & 0xFF),
                  static_cast<int>((Value >> 16) & 0xFF));
}

TColor TColorFromColor(const QColor& Value) {
    return static_cast<TColor>(Value.red()) | static_cast<TColor>(Value.green()) << 8 |
           static_cast<TColor>(Value.blue()) << 16;
}

const QStringList& ChartStepNames() {
    static const QStringList names = Names(0, 12);
    return names;
}

const QStringList& ViewWindowNames() {
    static const QStringList names = Names(5, 12);
    return names;
}

const QStringList& LabelStepNames() {
    static const QStringList names = Names(0, 6);
    return names;
}

// Names must match exactly, including case. OneMinute gives 60 / 86400 = 1/1440.
std::optional<double> StepLength(const QString& Name) {
    for (const TStep& s : Steps)
        if (Name == QLatin1String(s.Name))
            return s.Seconds / 86400.0;
    return std::nullopt;
}

double StepLengthOr(const QString& Name, double Previous) {
    return StepLength(Name).value_or(Previous);
}
