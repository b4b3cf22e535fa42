#pragma once
// Tools > Binary Pump Configuration: the gradient table of a binary pump, its table files, and the request to
// download it. The dialog closes with OK on "Download Method" when the table checks; the caller downloads.

#include "TGradientTable.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TStringGrid;

class TfrmBinaryPump : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBinaryPump(QWidget* parent = nullptr);

    // The grid's cells as a table, and the other way round.
    TGradientTable Table() const;
    void SetTable(const TGradientTable& Table);

    bool AdvStringGrid1CanEditCell(int ARow, int ACol) const;
    // Selecting a B cell fills it from A, or asks for A first.
    void AdvStringGrid1SelectCell(int ACol, int ARow);
    bool RowIsBlank(int Row) const { return Table().RowIsBlank(Row); }
    // Shows the message of the first blank or bad cell; true when there was one.
    bool TableHasBlank() const;

    TStringGrid* AdvStringGrid1 = nullptr;
    QPushButton* btnDownload = nullptr;
    QLabel* lblFootnote = nullptr;

public slots:
    void btnDownloadClick();
    void Load1Click();
    void Save1Click();
    void Exit1Click();

protected:
    void done(int Result) override;
    bool FormCloseQuery();

private:
    void LoadTableFile(const QString& Path);

    bool CanIClose = true;
};

class TPumpControl;
// Tools > Binary Pump Configuration: the dialog, opened without a nested loop over Parent, then the download of
// its table once it closed with OK. It returns at once, the dialog open.
void menuBinaryPumpConfigClick(QWidget* Parent, TPumpControl& Control);
