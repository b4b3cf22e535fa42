// The user's locale: numbers, and the date and time separators that "/" and ":" stand for in the programs'
// date-time patterns.

#include "TUserLocale.h"

#include "TScopedLocale.h"

#include <gtest/gtest.h>

TEST(UserLocaleTest, FormatSeparatorSkipsBlanksWordsAndQuotedLiterals) {
    struct TCase {
        const char* Format;
        char Expected;
    } cases[] = {
        {"dd.MM.yy", '.'},      {"M/d/yy", '/'},     {"yyyy-MM-dd", '-'},
        {"yy. M. d.", '.'},     {"d MMM yyyy", '#'}, // the C locale: blanks only, the fallback
        {"HH 'h' mm", '#'},                          // a word in quotes is no separator
        {"'Date:' dd-MM", '-'},                      // nor is a colon inside a quoted literal
        {"'it''s' d/M", '/'},                        // a doubled quote inside a literal
        {"AP h:mm", ':'},       {"", '#'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(FormatSeparator(QLatin1String(c.Format), QLatin1Char('#')), QLatin1Char(c.Expected));
    }
}

TEST(UserLocaleTest, DateTimeTextsUseTheLocaleSeparatorsAndNeverBlanks) {
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7));
    struct TCase {
        QLocale Locale;
        const char* Expected;
    } cases[] = {
        {QLocale::c(), "03/04/2026 09:05:07"},
        {QLocale(QLocale::German, QLocale::Germany), "03.04.2026 09:05:07"},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "03-04-2026 09:05:07"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "03.04.2026 09.05.07"},
        {QLocale(QLocale::French, QLocale::Canada), "03-04-2026 09:05:07"}, // time "HH 'h' mm": the fallback
        {QLocale(QLocale::English, QLocale::UnitedStates), "03/04/2026 09:05:07"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        EXPECT_EQ(LocaleDateTimeText(when, QStringLiteral("MM/dd/yyyy HH:mm:ss"), c.Locale),
                  QString::fromLatin1(c.Expected));
    }
}

TEST(UserLocaleTest, ADefaultLocaleIsTheUsersLocale) {
    const TScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(UserLocale().toString(1234.5, 'g', 15), QStringLiteral("1234,5"));
    bool ok = true;
    UserLocale().toDouble(QStringLiteral("1.234,5"), &ok);
    EXPECT_FALSE(ok) << "group separators are refused";
    EXPECT_EQ(LocaleDateSeparator(), QLatin1Char('.'));
    EXPECT_EQ(LocaleDateTimeText(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), QStringLiteral("dd/MM/yy HH:mm")),
              QStringLiteral("31.12.26 23:59"));
}

TEST(FloatToStrGeneralTest, GeneralFormatWithThreeSignificantDigits) {
    const struct {
        double Value;
        int Precision;
        const char* Text;
    } cases[] = {
        {27.5, 3, "27.5"},       {35, 3, "35"},     {27.3f, 3, "27.3"},   {0.5, 3, "0.5"},     {-2.25, 3, "-2.25"},
        {40, 3, "40"},           {99.95, 3, "100"}, {999.5, 3, "1E3"},    {1234, 3, "1.23E3"}, {0.000001, 3, "1E-6"},
        {0.00001, 3, "0.00001"}, {0, 3, "0"},       {0.125, 15, "0.125"}, {1e20, 15, "1E20"},  {123456, 15, "123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrGeneral(c.Value, c.Precision, 1, QLocale::c()), QString::fromLatin1(c.Text))
            << c.Value << " precision " << c.Precision;
    // The C library's numbers follow the user's locale in the program; the text follows only the given locale.
    const TScopedCommaNumbers comma;
    ASSERT_TRUE(comma.Active());
    EXPECT_EQ(FloatToStrGeneral(27.5, 3, 1, QLocale::c()), QStringLiteral("27.5"));
    EXPECT_EQ(FloatToStrGeneral(1.25e-7, 15, 0, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1,25E-7"));
}
