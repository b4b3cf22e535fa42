/*
 * Checks how TSegmentDisplay turns text into one segment mask per column, that every character in
 * the panel's words has a shape, and that painting lights only the columns the text fills. Layout
 * and SegmentsOf are static, so they are tested without a widget. The paint test sizes a widget,
 * grabs it into an image and looks for colours in column strips with HasColour.
 */
#include "TSegmentDisplay.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using S = TSegmentDisplay;

// Splits the image width into Columns equal strips by integer division and looks for an exact
// colour match in strip Column; with width 68 and 4 columns each strip is 17 pixels wide, so
// column 3 spans x 51 to 67.
bool HasColour(const QImage& Image, int Column, int Columns, QColor Colour) {
    const int w = Image.width() / Columns;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = Column * w; x < (Column + 1) * w; ++x)
            if (Image.pixelColor(x, y) == Colour)
                return true;
    return false;
}

} // namespace

TEST(TSegmentDisplayTest, PointsFoldIntoTheColumnBeforeAndTextBeyondTheLastIsCut) {
    struct TCase {
        const char* Text;
        QVector<quint16> Cells;
    };
    const quint16 d0 = S::SegmentsOf('0'), d1 = S::SegmentsOf('1'), d2 = S::SegmentsOf('2'), d4 = S::SegmentsOf('4'),
                  d5 = S::SegmentsOf('5'), d9 = S::SegmentsOf('9');
    // A point joins the cell before it unless that cell already has one: in "1..2" the second
    // point takes a cell of its own, and so does the leading point in ".5". "19200" has five
    // symbols for four cells, so its last 0 is cut, and missing cells read 0.
    const TCase cases[] = {
        {"450.0", {d4, d5, quint16(d0 | S::sgPoint), d0}},
        {" 40.0", {0, d4, quint16(d0 | S::sgPoint), d0}},
        {"1..2", {quint16(d1 | S::sgPoint), S::sgPoint, d2, 0}},
        {".5", {S::sgPoint, d5, 0, 0}},
        {"19200", {d1, d9, d2, d0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::Layout(QString::fromLatin1(c.Text), 4), c.Cells) << c.Text;
}

TEST(TSegmentDisplayTest, EveryCharacterOfThePanelsWordsHasAShape) {
    const QString shown =
        QStringLiteral("0123456789LOCKUNLOERR1ErrCPARKLEVSP1SP2SPRRSPRNTIMECOMADDRBAUDDATAN81E81O81ONOFF-");
    for (const QChar ch : shown)
        EXPECT_NE(S::SegmentsOf(ch), 0) << QString(ch).toStdString();
    // Letters that a seven-segment font would confuse stay apart.
    EXPECT_NE(S::SegmentsOf('O'), S::SegmentsOf('D'));
    EXPECT_NE(S::SegmentsOf('B'), S::SegmentsOf('8'));
    EXPECT_NE(S::SegmentsOf('r'), S::SegmentsOf('R'));
}

// With "8  " on four columns, the 8 lights column 0 and column 3 gets only the unlit colour; after
// SetLitColor a fresh grab paints in the new colour.
TEST(TSegmentDisplayTest, PaintsLitSegmentsOnlyWhereTheTextShows) {
    TSegmentDisplay display;
    display.resize(68, 30);
    display.SetText(QStringLiteral("8  "));
    EXPECT_EQ(display.Text(), QStringLiteral("8  "));
    QImage image = display.grab().toImage();
    EXPECT_TRUE(HasColour(image, 0, 4, display.LitColor()));
    EXPECT_FALSE(HasColour(image, 3, 4, display.LitColor()));
    EXPECT_TRUE(HasColour(image, 3, 4, display.UnlitColor()));
    display.SetLitColor(QColor(128, 128, 0));
    image = display.grab().toImage();
    EXPECT_TRUE(HasColour(image, 0, 4, QColor(128, 128, 0)));
}
