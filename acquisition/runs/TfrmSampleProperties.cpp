/*
 * Builds the Sample Properties dialog: six fields in a form above an OK/Cancel row, with the
 * method list filled from the XML files in the Methods folder. TDilutionEdit formats and checks
 * the dilution factor, the sample ID is upper-cased as it is typed, and keys for the file name are
 * screened through an event filter. OK accepts only when every field except Notes holds something.
 */
#include "TfrmSampleProperties.h"

#include "MyUtils.h"
#include "TButtonRow.h"
#include "TDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

TDilutionEdit::TDilutionEdit(QWidget* Parent) : QDoubleSpinBox(Parent) {
    setDecimals(1);
    setRange(0.1, 99999.9);
    setValue(1);
    setGroupSeparatorShown(false);
}

QString TDilutionEdit::textFromValue(double Value) const {
    // Formats with one decimal and then drops a trailing decimal point plus zero: 2.0 gives "2.0"
    // and then "2", while 2.5 stays "2.5"; in a comma-decimal locale "2,0" also gives "2".
    QString text = locale().toString(Value, 'f', 1);
    const QString zero = locale().decimalPoint() + locale().zeroDigit();
    if (text.endsWith(zero))
        text.chop(zero.size());
    // A group separator is taken out too, so 12345.6 never shows as "12,345.6" in an English
    // locale.
    text.remove(locale().groupSeparator());
    return text;
}

QValidator::State TDilutionEdit::validate(QString& Text, int& Pos) const {
    // Text that holds the locale's group separator, such as "1,000" in an English locale, is
    // refused before the spin box's own check runs.
    if (!locale().groupSeparator().isEmpty() && Text.contains(locale().groupSeparator()))
        return QValidator::Invalid;
    return QDoubleSpinBox::validate(Text, Pos);
}

TfrmSampleProperties::TfrmSampleProperties(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmSampleProperties"));
    setWindowTitle(QStringLiteral("Sample Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edtSampName = new QLineEdit(this);
    edtSampName->setObjectName(QStringLiteral("edtSampName"));
    ebtSampID = new QLineEdit(this);
    ebtSampID->setObjectName(QStringLiteral("ebtSampID"));
    // The run file holds 20 characters of each; longer texts would only be refused later.
    edtSampName->setMaxLength(20);
    ebtSampID->setMaxLength(20);
    // textEdited fires only for the user's edits, so setting the upper-cased text does not fire it
    // again; the cursor is put back because setText moves it to the end.
    connect(ebtSampID, &QLineEdit::textEdited, this, [this](const QString& Text) {
        const QString upper = Text.toUpper();
        if (upper != Text) {
            const int position = ebtSampID->cursorPosition();
            ebtSampID->setText(upper);
            ebtSampID->setCursorPosition(position);
        }
    });
    edtDilFct = new TDilutionEdit(this);
    edtDilFct->setObjectName(QStringLiteral("edtDilFct"));
    cmbMthName = new QComboBox(this);
    cmbMthName->setObjectName(QStringLiteral("cmbMthName"));
    cmbMthName->setEditable(false);
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->installEventFilter(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Sample Name:"), edtSampName);
    fields->addRow(QStringLiteral("Sample ID:"), ebtSampID);
    fields->addRow(QStringLiteral("Dilution Factor:"), edtDilFct);
    fields->addRow(QStringLiteral("Method Filename:"), cmbMthName);
    fields->addRow(QStringLiteral("File Name:"), edtFileName);
    fields->addRow(QStringLiteral("Notes:"), Memo1);

    QHBoxLayout* buttons = OkCancelRow(this, BitBtn1, QStringLiteral("BitBtn1"), BitBtn2, QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSampleProperties::BitBtn1Click);

    FieldsAboveButtons(this, fields, buttons);

    FormCreate();
}

void TfrmSampleProperties::FormCreate() {
    QStringList names;
    ListFiles(DataFolder + QStringLiteral("Methods"), QStringLiteral("*.xml"), names);
    cmbMthName->addItems(names);
    // No method is chosen at first, and OK stays refused until the user picks one.
    cmbMthName->setCurrentIndex(-1);
}

void TfrmSampleProperties::SelectMethod(const QString& FileName) {
    // findText gives -1 for a name that is not in the list, which clears the choice just as an
    // empty name does.
    cmbMthName->setCurrentIndex(FileName.isEmpty() ? -1 : cmbMthName->findText(FileName, Qt::MatchExactly));
}

QStringList TfrmSampleProperties::NotesLines() const {
    const QString text = Memo1->toPlainText();
    if (text.isEmpty())
        return {};
    // For example, "a\nb\n" splits into a, b and an empty string, and the empty string is dropped.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts no empty one.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void TfrmSampleProperties::BitBtn1Click() {
    // An empty required field keeps the dialog open without any message; Notes is not checked.
    if (edtSampName->text().isEmpty() || ebtSampID->text().isEmpty() || edtDilFct->cleanText().isEmpty() ||
        cmbMthName->currentIndex() < 0 || edtFileName->text().isEmpty())
        return;
    accept();
}

bool TfrmSampleProperties::edtFileNameKeyPress(const QString& Key) {
    // Each character of the key's text is tested on its own; a key with no text, such as an arrow
    // key, passes the loop and goes through.
    for (const QChar c : Key)
        if (!IsValidFileName(QString(c))) {
            Beep();
            return true;
        }
    return false;
}

bool TfrmSampleProperties::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == edtFileName && Event->type() == QEvent::KeyPress)
        return edtFileNameKeyPress(static_cast<QKeyEvent*>(Event)->text());
    return QDialog::eventFilter(Watched, Event);
}
