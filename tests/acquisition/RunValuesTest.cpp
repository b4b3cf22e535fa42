// Conversions of values into run-file form.

#include "RunValues.h"

#include <gtest/gtest.h>

namespace {

// Rounds half away from zero on the exact binary value: 0.125 gives 13 and -0.125 gives -13, but
// 2.675 and 9.995 are held just below their halves and give 267 and 999.
TEST(RunValuesTest, RoundScaledDecidesOnTheExactValue) {
    struct TCase {
        double Value;
        int Decimals;
        std::int64_t Expected;
    };
    const TCase cases[] = {
        {2.5, 2, 250},   {1, 2, 100},      {2.675, 2, 267}, {0.125, 2, 13},  {-0.125, 2, -13},    {27.5, 1, 275},
        {35.04, 1, 350}, {99.95f, 1, 999}, {0.004, 2, 0},   {9.995, 2, 999}, {1e6, 2, 100000000},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RoundScaled(c.Value, c.Decimals), c.Expected) << c.Value << " to " << c.Decimals;
}

// The name fits 24 UTF-8 bytes with "~" last: 25 characters become 23 plus "~", and 22 é (44
// bytes) become 11 plus "~", since 12 would need 25.
TEST(RunValuesTest, MethodNameFitsItsColumn) {
    struct TCase {
        QString FileName;
        QString Expected;
    };
    const TCase cases[] = {
        {"/a/b/Arsenic.xml", "Arsenic.xml"},
        {QString(20, 'x') + ".xml", QString(20, 'x') + ".xml"},
        {QString(21, 'x') + ".xml", QString(21, 'x') + ".x~"},
        {QString(22, QChar(0xE9)), QString(11, QChar(0xE9)) + "~"}, // two bytes each
        {"", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(RunMethodName(c.FileName), c.Expected) << c.FileName.toStdString();
        EXPECT_LE(RunMethodName(c.FileName).toUtf8().size(), 24);
    }
}

// Joined with commas; an entry with a space, comma or quote is quoted, and its quotes are doubled.
TEST(RunValuesTest, NotesBecomeOneCommaText) {
    EXPECT_EQ(NotesCommaText({}), "");
    EXPECT_EQ(NotesCommaText({"one"}), "one");
    EXPECT_EQ(NotesCommaText({"a b", "c,d", "e\"f", "g", ""}), "\"a b\",\"c,d\",\"e\"\"f\",g,");
}

} // namespace
