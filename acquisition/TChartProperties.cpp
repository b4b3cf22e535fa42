/*
 * Maps each chart time step to its settings name and its length through one table whose rows stand
 * in the enum's order, so a step's value is its row index. Lookups by step index the table
 * directly. Lookups by name and the list of names walk it from the shortest step up. Lengths come
 * out as fractions of a day.
 */
#include "TChartProperties.h"

#include <array>

namespace {

struct TStepEntry {
    TDateTimeStep Step;
    const char* Name;
    double Seconds;
};

// Rows must keep the enum's order, since a step's value is used as its row index; at() throws
// std::out_of_range for any value past the thirteenth row.
constexpr std::array<TStepEntry, 13> StepTable{{
    {dtOneSecond, "OneSecond", 1},
    {dtFiveSeconds, "FiveSeconds", 5},
    {dtTenSeconds, "TenSeconds", 10},
    {dtFifteenSeconds, "FifteenSeconds", 15},
    {dtThirtySeconds, "ThirtySeconds", 30},
    {dtOneMinute, "OneMinute", 60},
    {dtFiveMinutes, "FiveMinutes", 5 * 60},
    {dtTenMinutes, "TenMinutes", 10 * 60},
    {dtFifteenMinutes, "FifteenMinutes", 15 * 60},
    {dtThirtyMinutes, "ThirtyMinutes", 30 * 60},
    {dtOneHour, "OneHour", 60 * 60},
    {dtTwoHours, "TwoHours", 2 * 60 * 60},
    {dtSixHours, "SixHours", 6 * 60 * 60},
}};

} // namespace

QString DateTimeStepName(TDateTimeStep Step) {
    return QString::fromLatin1(StepTable.at(Step).Name);
}

// The name is trimmed first, so " fiveseconds " gives dtFiveSeconds.
std::optional<TDateTimeStep> DateTimeStepFromName(const QString& Name) {
    for (const TStepEntry& e : StepTable)
        if (Name.trimmed().compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
            return e.Step;
    return std::nullopt;
}

QStringList DateTimeStepNames() {
    QStringList names;
    for (const TStepEntry& e : StepTable)
        names << QString::fromLatin1(e.Name);
    return names;
}

double DateTimeStepLength(TDateTimeStep Step) {
    // Times of day are fractions of a day, as the charts' time axes count them.
    return StepTable.at(Step).Seconds / 86400.0;
}
