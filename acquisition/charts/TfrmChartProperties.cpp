/*
 * Edits a TChartProperties in a fixed-size dialog. OpenChartProperties builds the dialog and calls
 * Fill with the stored settings and the current time window. It then opens the dialog without
 * waiting and passes the dialog to Confirmed only after OK, where the caller uses Read to copy the
 * controls back. The four Auto boxes share ckbYAutoMinClick, which finds each box's spin box by
 * its Tag. btnOKClick keeps the dialog open while a manual Y range is empty.
 */
#include "TfrmChartProperties.h"

#include "TButtonRow.h"
#include "TColourBox.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace {

QComboBox* NewList(QWidget* Parent, const char* Name, const QStringList& Items) {
    auto* list = new QComboBox(Parent);
    list->setObjectName(QLatin1String(Name));
    list->setEditable(false);
    list->addItems(Items);
    return list;
}

QSpinBox* NewInteger(QWidget* Parent, const char* Name) {
    auto* edit = new QSpinBox(Parent);
    edit->setObjectName(QLatin1String(Name));
    // RoundToEven clamps to these same bounds, so setValue never has to clip a rounded value.
    edit->setRange(INT_MIN / 2, INT_MAX / 2);
    return edit;
}

QCheckBox* NewAuto(QWidget* Parent, const char* Name, int Tag, const char* Hint) {
    auto* box = new QCheckBox(QStringLiteral("Auto"), Parent);
    box->setObjectName(QLatin1String(Name));
    // ckbYAutoMinClick indexes its spin-box array with this Tag, so 0..3 must follow the order Y
    // min, Y max, X min, X max.
    box->setProperty("Tag", Tag);
    box->setToolTip(QLatin1String(Hint));
    return box;
}

// Whole numbers, halves to the even neighbour; values beyond the edit's range are held at its ends.
int RoundToEven(double Value) {
    // In the default rounding mode, ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
    // -0.5 gives -0.
    const double r = std::nearbyint(Value);
    // The clamp happens while the value is still a double, so the int cast cannot overflow; 1e12
    // becomes INT_MAX/2.
    return static_cast<int>(std::clamp(r, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

void Select(QComboBox* List, const QString& Name) {
    // findText returns -1 when the name is missing, and index -1 leaves the list with no
    // selection, which Read treats as keeping the stored name.
    List->setCurrentIndex(List->findText(Name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString SelectedOr(const QComboBox* List, const QString& Stored) {
    // A list showing "10 s" returns "10 s"; a list with no selection returns Stored unchanged.
    return List->currentIndex() >= 0 ? List->currentText() : Stored;
}

} // namespace

TfrmChartProperties::TfrmChartProperties(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmChartProperties"));
    setWindowTitle(QStringLiteral("Chart Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    cmdViewWin = NewList(this, "cmdViewWin", ViewWindowNames());
    cmbStep = NewList(this, "cmbStep", LabelStepNames());
    cmbScroll = NewList(this, "cmbScroll", LabelStepNames());
    cmbColour = new TColourBox(this);
    cmbColour->setObjectName(QStringLiteral("cmbColour"));
    // These are the colours of a default TChartProperties until Fill replaces them.
    cmbColour->SetColour(ColorFromTColor(TChartProperties().cpColour));
    cmbBColour = new TColourBox(this);
    cmbBColour->setObjectName(QStringLiteral("cmbBColour"));
    cmbBColour->SetColour(ColorFromTColor(TChartProperties().cpBcolour));
    rgSeries = new TRadioGroup(
        {QStringLiteral("Raw data only"), QStringLiteral("Filtered data only"), QStringLiteral("Both")}, 3, this);
    rgSeries->setObjectName(QStringLiteral("rgSeries"));

    ckbYAutoMin = NewAuto(this, "ckbYAutoMin", 0, "Y Axis Minimum automatically set");
    ckbYAutoMax = NewAuto(this, "ckbYAutoMax", 1, "Y Axis Maximum automatically set");
    ckbXAutoMin = NewAuto(this, "ckbXAutoMin", 2, "X Axis Minimum automatically set");
    ckbXAutoMax = NewAuto(this, "ckbXAutoMax", 3, "X Axis Maximum automatically set");
    edtYmin = NewInteger(this, "edtYmin");
    edtYmax = NewInteger(this, "edtYmax");
    edtXmin = NewInteger(this, "edtXmin");
    edtXmax = NewInteger(this, "edtXmax");
    // Like a click handler on Windows, this also runs when the program sets a box.
    for (QCheckBox* box : {ckbYAutoMin, ckbYAutoMax, ckbXAutoMin, ckbXAutoMax})
        connect(box, &QCheckBox::toggled, this, [this, box] { ckbYAutoMinClick(box); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("View Window:"), cmdViewWin);
    fields->addRow(QStringLiteral("Step:"), cmbStep);
    fields->addRow(QStringLiteral("Scroll:"), cmbScroll);
    fields->addRow(QStringLiteral("Signal Colour:"), cmbColour);
    fields->addRow(QStringLiteral("Background Colour:"), cmbBColour);

    auto* series = new QGroupBox(QStringLiteral("Series View"), this);
    (new QVBoxLayout(series))->addWidget(rgSeries);

    auto axisGroup = [this](const QString& Title, QCheckBox* AutoMin, QSpinBox* Min, QCheckBox* AutoMax,
                            QSpinBox* Max) {
        auto* group = new QGroupBox(Title, this);
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(QStringLiteral("Min"), group), 0, 0);
        grid->addWidget(Min, 0, 1);
        grid->addWidget(AutoMin, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Max"), group), 1, 0);
        grid->addWidget(Max, 1, 1);
        grid->addWidget(AutoMax, 1, 2);
        return group;
    };
    QGroupBox* yAxis = axisGroup(QStringLiteral("Y Axis"), ckbYAutoMin, edtYmin, ckbYAutoMax, edtYmax);
    // Only the X group is kept as a member.
    grpXAxis = axisGroup(QStringLiteral("X Axis"), ckbXAutoMin, edtXmin, ckbXAutoMax, edtXmax);
    grpXAxis->setObjectName(QStringLiteral("grpXAxis"));
    // The time axis always shows the scrolling window; its stored ends are only shown.
    grpXAxis->setEnabled(false);
    auto* axes = new QHBoxLayout;
    axes->addWidget(yAxis);
    axes->addWidget(grpXAxis);

    QHBoxLayout* buttons = OkCancelRow(this, btnOK, QStringLiteral("btnOK"), btnCancel, QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmChartProperties::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(series);
    layout->addLayout(axes);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmChartProperties::Fill(const TChartProperties& Properties, double xMin, double xMax) {
    Select(cmdViewWin, Properties.cpViewWindow);
    Select(cmbStep, Properties.cpStep);
    Select(cmbScroll, Properties.cpScroll);
    cmbColour->SetColour(ColorFromTColor(Properties.cpColour));
    cmbBColour->SetColour(ColorFromTColor(Properties.cpBcolour));
    rgSeries->SetItemIndex(Properties.cpViewSeries);
    // toggled fires only when the state changes, so checking a box here disables its spin box
    // through ckbYAutoMinClick; a box left unchecked keeps its edit enabled.
    ckbYAutoMin->setChecked(Properties.cpYautoMin);
    ckbYAutoMax->setChecked(Properties.cpYautoMax);
    ckbXAutoMin->setChecked(Properties.cpXautoMin);
    ckbXAutoMax->setChecked(Properties.cpXautoMax);
    // The X edits show the live window ends passed in, not the stored cpXminValue and cpXmaxValue.
    edtXmax->setValue(RoundToEven(xMax));
    edtXmin->setValue(RoundToEven(xMin));
    edtYmax->setValue(RoundToEven(Properties.cpYmaxValue));
    edtYmin->setValue(RoundToEven(Properties.cpYminValue));
}

void TfrmChartProperties::Read(TChartProperties& Properties) const {
    Properties.cpDrawAll = false;
    Properties.cpViewWindow = SelectedOr(cmdViewWin, Properties.cpViewWindow);
    Properties.cpStep = SelectedOr(cmbStep, Properties.cpStep);
    Properties.cpScroll = SelectedOr(cmbScroll, Properties.cpScroll);
    // Both colour boxes are always written back, even if the user never touched them.
    Properties.cpColour = TColorFromColor(cmbColour->Colour());
    Properties.cpBcolour = TColorFromColor(cmbBColour->Colour());
    // With no item selected the index is negative, and the stored series choice is kept.
    if (rgSeries->ItemIndex() >= 0)
        Properties.cpViewSeries = rgSeries->ItemIndex();
    Properties.cpYautoMin = ckbYAutoMin->isChecked();
    Properties.cpYautoMax = ckbYAutoMax->isChecked();
    Properties.cpXautoMin = ckbXAutoMin->isChecked();
    Properties.cpXautoMax = ckbXAutoMax->isChecked();
    // The disabled X edits still feed the settings, so the stored X ends become Fill's rounded
    // window ends.
    Properties.cpXmaxValue = edtXmax->value();
    Properties.cpXminValue = edtXmin->value();
    Properties.cpYmaxValue = edtYmax->value();
    Properties.cpYminValue = edtYmin->value();
}

void TfrmChartProperties::ckbYAutoMinClick(QCheckBox* Sender) {
    QSpinBox* const edits[] = {edtYmin, edtYmax, edtXmin, edtXmax};
    const int tag = Sender->property("Tag").toInt();
    // A box with a missing or unexpected Tag is ignored instead of indexing outside edits.
    if (tag >= 0 && tag < 4)
        edits[tag]->setEnabled(!Sender->isChecked());
}

void TfrmChartProperties::btnOKClick() {
    // An axis whose minimum is not below its maximum has no range to draw.
    if (!ckbYAutoMin->isChecked() && !ckbYAutoMax->isChecked() && edtYmin->value() >= edtYmax->value()) {
        // Returning without accept() leaves the dialog open so the user can correct the values.
        OpenMessageDlg(QStringLiteral("The Y axis minimum must be below the maximum."), mtError, mbOK, mbNone, {});
        return;
    }
    accept();
}

void OpenChartProperties(const TChartProperties& Properties, double xMin, double xMax, QWidget* Centre,
                         std::function<void(const TfrmChartProperties& Dialog)> Confirmed) {
    // Centre becomes the dialog's parent, and Fill must run before OpenDialog so the controls show
    // the settings when the dialog opens.
    auto* dialog = new TfrmChartProperties(Centre);
    dialog->Fill(Properties, xMin, xMax);
    // The dialog pointer and the moved Confirmed live in the result callback, so the caller reads
    // the dialog only after it has closed.
    OpenDialog(dialog, [dialog, Confirmed = std::move(Confirmed)](int Result) {
        // Cancel, the close button or an empty Confirmed do nothing, and the caller's settings are
        // left as they were.
        if (Result == QDialog::Accepted && Confirmed)
            Guarded([&] { Confirmed(*dialog); });
    });
}
