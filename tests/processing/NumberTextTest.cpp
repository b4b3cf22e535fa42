// Numbers and dates of QuelboCalc+ follow the user's locale, the same one Quelbo+ uses.

#include "NumberText.h"
#include "ProjectFolderUtils.h"

#include "TScopedLocale.h"
#include <QLocale>

#include <gtest/gtest.h>

TEST(NumberTextTest, FollowsTheDefaultLocale) {
    const TScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToText(1234.5), QStringLiteral("1234,5"));
    double value = 0;
    EXPECT_TRUE(TryTextToFloat(QStringLiteral(" 2,5 "), value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(TryTextToFloat(QStringLiteral("1.234,5"), value));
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
        EXPECT_EQ(ProjectDateText(modified), QString::fromLatin1(c.Expected));
    }
}
