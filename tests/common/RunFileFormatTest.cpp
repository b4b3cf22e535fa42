// The SAMPLE statements are built from the one list of column names; the file format wants them to the byte.

#include "RunFileFormat.h"

#include <gtest/gtest.h>

// The statements are compared in full, padding included, so any change to a column's name, type,
// default or order fails here.
TEST(RunFileFormatTest, SampleStatementsAreTheFormatsOwn) {
    EXPECT_EQ(
        SqlCreateSampleTable(),
        QStringLiteral(
            "CREATE TABLE SAMPLE ( POS          INTEGER DEFAULT NULL, REPEAT       INTEGER DEFAULT 1, ID           "
            "CHAR(20) DEFAULT NULL, NAME         CHAR(20) DEFAULT NULL, STD          SMALLINT DEFAULT 0, DILUTION     "
            "DECIMAL(5,2) DEFAULT 1, NOTES        CHAR(255) DEFAULT NULL, MTH_NAME     CHAR(24) DEFAULT NULL, "
            "MTH_GAIN          INTEGER DEFAULT NULL, MTH_MODE          CHAR(10) DEFAULT NULL, MTH_PUMP1SPEED    "
            "INTEGER DEFAULT NULL, MTH_PUMP2SPEED    INTEGER DEFAULT NULL, MTH_PRIMARY       DECIMAL(3,1) DEFAULT "
            "NULL, MTH_BOOST         DECIMAL(3,1) DEFAULT NULL, MTH_FILTER        INTEGER DEFAULT NULL, "
            "MTH_INJECTPORT    CHAR(1) DEFAULT NULL, MTH_LOADTIME      SMALLINT DEFAULT NULL, MTH_RUNTIME       "
            "SMALLINT DEFAULT NULL, MTH_DATECREATED   CHAR(20) DEFAULT NULL, MTH_DATEMODIFIED  CHAR(20) DEFAULT NULL, "
            "MTH_INJECTTWICE   CHAR(3) DEFAULT NULL)"));
    // There are 21 placeholders, one for each column, in the order of the CREATE statement.
    EXPECT_EQ(
        SqlInsertSample(),
        QStringLiteral("INSERT INTO SAMPLE (POS, REPEAT, ID, NAME, STD, DILUTION, NOTES, MTH_NAME, MTH_GAIN, "
                       "MTH_MODE, MTH_PUMP1SPEED, MTH_PUMP2SPEED, MTH_PRIMARY, MTH_BOOST, MTH_FILTER, "
                       "MTH_INJECTPORT, MTH_LOADTIME, MTH_RUNTIME, MTH_DATECREATED, MTH_DATEMODIFIED, "
                       "MTH_INJECTTWICE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // An older file's table, which ends before the inject-twice column.
    EXPECT_TRUE(
        SqlCreateSampleTable(scMthInjectTwice).endsWith(QStringLiteral("MTH_DATEMODIFIED  CHAR(20) DEFAULT NULL)")));
    // The column given as an argument cuts both statements off before it, so an older file's
    // insert still starts with the same leading columns.
    EXPECT_TRUE(SqlInsertSample(scMthInjectTwice).startsWith(QStringLiteral("INSERT INTO SAMPLE (POS,")));
    // Names are looked up by column value, from the same list the statements are built from.
    EXPECT_EQ(SampleColumnName(scMthFilter), QStringLiteral("MTH_FILTER"));
}
