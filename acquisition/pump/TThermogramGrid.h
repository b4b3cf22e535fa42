#pragma once
// The programme grid `sgrThermogramSeq`: it shows a TThermogramProgramme and edits it. Row 0 holds the titles and
// column 0 the step labels; the temperature takes a decimal number in the user's locale, the ramp and hold times
// whole minutes. While the programme is read-only (a programme runs) the grid takes no edit and selects whole rows
// without grid lines; it makes the step the controller runs current.

#include <QTableView>

class TThermogramProgramme;

class TThermogramGrid : public QTableView {
    Q_OBJECT
public:
    TThermogramGrid(TThermogramProgramme* Programme, QWidget* Parent = nullptr);

    TThermogramProgramme& Programme() const { return *FProgramme; }
    // The text a cell shows (row 0 the titles, column 0 the labels).
    QString Cells(int ACol, int ARow) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& Index,
                                                         const QEvent* Event = nullptr) const override;

private:
    void ShowReadOnly(bool ReadOnly);
    void ShowCurrentStep(int Row);

    TThermogramProgramme* FProgramme;
};
