#pragma once
// The Sample Properties dialog, through which a single run is named before it records.

#include <QDialog>
#include <QDoubleSpinBox>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A positive number shown with one decimal place and no trailing zeros (1 shows as "1", 2.5 as "2.5"), in the
// user's locale; group separators are refused.
class TDilutionEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TDilutionEdit(QWidget* Parent = nullptr);
    QString textFromValue(double Value) const override;
    QValidator::State validate(QString& Text, int& Pos) const override;
};

class TfrmSampleProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSampleProperties(QWidget* Parent = nullptr);

    QLineEdit* edtSampName;
    QLineEdit* ebtSampID;
    TDilutionEdit* edtDilFct;
    QComboBox* cmbMthName;
    QLineEdit* edtFileName;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Selects the method of that file name, or none when the list does not hold it.
    void SelectMethod(const QString& FileName);
    // The notes as lines, as the user typed them.
    QStringList NotesLines() const;

public slots:
    void BitBtn1Click();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    // True when the key was swallowed.
    bool edtFileNameKeyPress(const QString& Key);
};
