/*
 * Builds the dialog that collects one set of sample values for adding many rows to the sequence at
 * once, and hands them out through Values. The constructor makes the fields, fills the method list
 * through FormShow and lays the fields out above an OK/Cancel row. OK runs BitBtn1Click, which
 * first turns a zero dilution into 1 and then accepts only when every text field is filled and a
 * method is chosen; otherwise the dialog stays open without a message. Key presses in the file
 * name field pass through eventFilter, which drops characters IsValidFileName rejects.
 */
#include "TfrmSeqMultiAdd.h"

#include "MyUtils.h"
#include "TButtonRow.h"
#include "TDialogs.h"
#include "TUserLocale.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TfrmSeqMultiAdd::TfrmSeqMultiAdd(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmSeqMultiAdd"));
    setWindowTitle(QStringLiteral("Add multiple samples to Sequence"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto spin = [this](const char* Name, int Min, int Max, int Value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(Name));
        s->setRange(Min, Max);
        s->setValue(Value);
        return s;
    };
    // Counts and positions start at 1, so a sample count, start position or repeat of 0 cannot be
    // entered.
    spTotalSamp = spin("spTotalSamp", 1, 1000, 10);
    speASstartPos = spin("speASstartPos", 1, 1000, 5);
    speRepeat = spin("speRepeat", 1, 99, 1);
    edtSampName = new QLineEdit(this);
    edtSampName->setObjectName(QStringLiteral("edtSampName"));
    ebtSampID = new QLineEdit(this);
    ebtSampID->setObjectName(QStringLiteral("ebtSampID"));
    // textEdited fires only on the user's typing, not on setText, so forcing upper case here does
    // not call itself again; the cursor is put back because setText moves it to the end. Example:
    // typing b after A with the cursor at 1 gives AB with the cursor at 2.
    connect(ebtSampID, &QLineEdit::textEdited, this, [this](const QString& Text) {
        const QString upper = Text.toUpper();
        if (upper != Text) {
            const int position = ebtSampID->cursorPosition();
            ebtSampID->setText(upper);
            ebtSampID->setCursorPosition(position);
        }
    });
    edtDilFct = new QDoubleSpinBox(this);
    edtDilFct->setObjectName(QStringLiteral("edtDilFct"));
    // With one decimal and no group separator, 1234.5 is shown and handed on by cleanText as
    // "1234.5", or "1234,5" in a decimal-comma locale.
    edtDilFct->setLocale(UserLocale());
    edtDilFct->setDecimals(1);
    edtDilFct->setRange(0, 99999.9);
    edtDilFct->setGroupSeparatorShown(false);
    edtDilFct->setValue(1);
    connect(edtDilFct, &QDoubleSpinBox::editingFinished, this, &TfrmSeqMultiAdd::edtDilFctExit);
    cmbMthName = new QComboBox(this);
    cmbMthName->setObjectName(QStringLiteral("cmbMthName"));
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->installEventFilter(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Number of Samples to add:"), spTotalSamp);
    fields->addRow(QStringLiteral("AutoSampler Start Position:"), speASstartPos);
    fields->addRow(QStringLiteral("Repeat"), speRepeat);
    fields->addRow(QStringLiteral("Sample Name:"), edtSampName);
    fields->addRow(QStringLiteral("Sample ID:"), ebtSampID);
    fields->addRow(QStringLiteral("Dilution Factor:"), edtDilFct);
    fields->addRow(QStringLiteral("Method Filename:"), cmbMthName);
    fields->addRow(QStringLiteral("File Name:"), edtFileName);

    QHBoxLayout* buttons = OkCancelRow(this, BitBtn1, QStringLiteral("BitBtn1"), BitBtn2, QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSeqMultiAdd::BitBtn1Click);

    FieldsAboveButtons(this, fields, buttons);

    FormShow();
}

void TfrmSeqMultiAdd::FormShow() {
    QStringList names;
    ListFiles(DataFolder + QStringLiteral("Methods"), QStringLiteral("*.xml"), names);
    cmbMthName->addItems(names);
    // No method is chosen at first, so the currentIndex < 0 check in BitBtn1Click keeps the dialog
    // open until the user picks one.
    cmbMthName->setCurrentIndex(-1);
}

TMultiAddValues TfrmSeqMultiAdd::Values() const {
    TMultiAddValues v;
    v.Count = spTotalSamp->value();
    v.StartPosition = speASstartPos->value();
    v.Repeat = speRepeat->value();
    v.SampleName = edtSampName->text();
    v.SampleID = ebtSampID->text();
    v.Dilution = edtDilFct->cleanText();
    v.Method = cmbMthName->currentText();
    v.FileName = edtFileName->text();
    return v;
}

void TfrmSeqMultiAdd::edtDilFctExit() {
    if (edtDilFct->value() == 0)
        edtDilFct->setValue(1);
}

void TfrmSeqMultiAdd::BitBtn1Click() {
    // Called here as well, so the value checked and later read by Values is never 0 even when
    // editingFinished has not fired.
    edtDilFctExit();
    if (edtSampName->text().isEmpty() || ebtSampID->text().isEmpty() || edtDilFct->cleanText().isEmpty() ||
        cmbMthName->currentIndex() < 0 || edtFileName->text().isEmpty())
        return;
    accept();
}

bool TfrmSeqMultiAdd::edtFileNameKeyPress(const QString& Key) {
    // Each character the key event carries is tested alone; an empty text, as from an arrow key,
    // passes, and one rejected character drops the whole event.
    for (const QChar c : Key)
        if (!IsValidFileName(QString(c))) {
            Beep();
            return true;
        }
    return false;
}

bool TfrmSeqMultiAdd::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == edtFileName && Event->type() == QEvent::KeyPress)
        return edtFileNameKeyPress(static_cast<QKeyEvent*>(Event)->text());
    return QDialog::eventFilter(Watched, Event);
}
