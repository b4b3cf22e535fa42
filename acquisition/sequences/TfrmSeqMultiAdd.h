#pragma once
// The multi-add dialog: many samples of one kind added to the sequence table at once.

#include "TSequenceGrid.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmSeqMultiAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSeqMultiAdd(QWidget* Parent = nullptr);

    QSpinBox* spTotalSamp;
    QSpinBox* speASstartPos;
    QSpinBox* speRepeat;
    QLineEdit* edtSampName;
    QLineEdit* ebtSampID;
    QDoubleSpinBox* edtDilFct;
    QComboBox* cmbMthName;
    QLineEdit* edtFileName;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // What the dialog holds, as the table takes it.
    TMultiAddValues Values() const;

public slots:
    void BitBtn1Click();
    void edtDilFctExit();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormShow();
    bool edtFileNameKeyPress(const QString& Key);
};
