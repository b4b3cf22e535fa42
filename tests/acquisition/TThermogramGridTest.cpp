// The programme grid as a view of the programme: what it shows, its editors, and a running programme's look, on
// the offscreen platform.

#include "TThermogramGrid.h"
#include "TScopedLocale.h"
#include "TThermogramProgramme.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Types into the cell's editor and presses Return; the editor's text as it stood before Return.
QString TypeInto(TThermogramGrid& Grid, int Row, int Column, const QString& Keys) {
    const QModelIndex cell = Grid.model()->index(Row, Column);
    Grid.setCurrentIndex(cell);
    Grid.edit(cell);
    auto* editor = Grid.findChild<QLineEdit*>();
    if (!editor)
        return QStringLiteral("<no editor>");
    QTest::keyClicks(editor, Keys);
    const QString typed = editor->text();
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor from the event loop, and deletes it later.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return typed;
}

} // namespace

TEST(TThermogramGridTest, ShowsTheProgrammeAndItsEditorsTakeNumbersOnly) {
    TScopedDefaultLocale locale{QLocale(QLocale::German)};
    TThermogramProgramme programme;
    programme.SetStep(2, {"300", "1", "1"});
    TThermogramGrid grid(&programme);
    grid.show();
    EXPECT_EQ(grid.objectName(), "sgrThermogramSeq");
    EXPECT_EQ((QStringList{grid.Cells(0, 0), grid.Cells(1, 0), grid.Cells(2, 0), grid.Cells(3, 0)}),
              (QStringList{"", "Temperature", "Ramp Time (min)", "Hold Time (min)"}));
    EXPECT_EQ(grid.Cells(0, 5), "S5");
    EXPECT_EQ(grid.Cells(1, 2), "300");

    struct TCase {
        int Column;
        const char* Keys;
        const char* Kept;
    };
    // The temperature in the user's locale (a decimal comma here); the times whole minutes.
    const TCase cases[] = {{tcTemperature, "45o,5", "45,5"}, {tcRampTime, "1x0", "10"}, {tcHoldTime, "2,5", "25"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keys);
        EXPECT_EQ(TypeInto(grid, 1, c.Column, QString::fromLatin1(c.Keys)), QString::fromLatin1(c.Kept));
        EXPECT_EQ(programme.Step(1).Field(c.Column), QString::fromLatin1(c.Kept));
    }
    EXPECT_EQ(programme.Step(1).TemperatureValue(), 45.5);
}

TEST(TThermogramGridTest, ARunningProgrammeIsShownReadOnlyWithItsStepCurrent) {
    TThermogramProgramme programme;
    programme.SetStep(1, {"450", "10", "5"});
    TThermogramGrid grid(&programme);
    grid.show();
    EXPECT_TRUE(grid.showGrid());
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    programme.SetReadOnly(true);
    programme.SetCurrentStep(2);
    EXPECT_FALSE(grid.showGrid());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(TypeInto(grid, 1, tcTemperature, "500"), "<no editor>");
    EXPECT_EQ(programme.Step(1).Temperature, "450");

    programme.SetReadOnly(false);
    EXPECT_TRUE(grid.showGrid());
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_EQ(TypeInto(grid, 3, tcTemperature, "500"), "500");
    EXPECT_EQ(programme.Step(3).Temperature, "500");
}
