// Numbers and dates of QuelboCalc+ follow the user's locale, the same one Quelbo+ uses.

#include "NumberText.h"
#include "ProjectFolderUtils.h"

#include "TScopedLocale.h"
#include <QLocale>

#include <gtest/gtest.h>

// With the German locale in force for this scope, the comma is both written and read as the
// decimal mark, blanks around the text are accepted, and a text with a dot grouping the thousands
// is refused.
TEST(NumberTextTest, FollowsTheDefaultLocale) {
    const TScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToText(1234.5), QStringLiteral("1234,5"));
    double value = 0;
    EXPECT_TRUE(TryTextToFloat(QStringLiteral(" 2,5 "), value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(TryTextToFloat(QStringLiteral("1.234,5"), value));
}

TEST(NumberTextTest, GeneralTextsAreFixedFromAHundredThousandthToFifteenDigitsAndElseCarryAnExponent) {
    const struct {
        double Value;
        const char* Text;
        const char* German;
    } cases[] = {
        {0.00001, "0.00001", "0,00001"},
        {0.000001, "1E-6", "1E-6"},
        {1.5e-7, "1.5E-7", "1,5E-7"},
        {1e15, "1E15", "1E15"},
        {-2.5e20, "-2.5E20", "-2,5E20"},
        {1e14, "100000000000000", "100000000000000"},
        {123456789012345.6, "123456789012346", "123456789012346"},
        {0.1 + 0.2, "0.3", "0,3"}, // fifteen significant digits
        {-0.0, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(FloatToText(c.Value).toStdString(), c.Text);
        // Scoped inside the loop body, the German locale ends with each case, so the next case's
        // first check runs under the locale that was in force before.
        const TScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(FloatToText(c.Value).toStdString(), c.German);
        // The text reads back as the number it shows.
        double back = 1;
        EXPECT_TRUE(TryTextToFloat(QString::fromLatin1(c.German), back));
        EXPECT_EQ(FloatToText(back).toStdString(), c.German);
    }
}

TEST(NumberTextTest, ProjectDatesUseTheLocaleSeparators) {
    const QDateTime modified(QDate(2026, 3, 4), QTime(9, 5));
    struct TCase {
        QLocale Locale;
        const char* Expected;
    } cases[] = {
        {QLocale::c(), "04/03/26 09:05"}, // blanks separate the C locale's date fields; the user expects "/"
        {QLocale(QLocale::German, QLocale::Germany), "04.03.26 09:05"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "04-03-26 09:05"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        const TScopedDefaultLocale locale(c.Locale);
        // The expected texts put the day before the month, with a two-digit year and the time in
        // hours and minutes; only the date separator changes with the locale.
        EXPECT_EQ(ProjectDateText(modified), QString::fromLatin1(c.Expected));
    }
}
