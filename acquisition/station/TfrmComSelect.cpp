/*
 * Builds and runs the port set-up dialog, which turns a TStationSetup into widget states and back.
 * The constructor lays out the groups and calls FormCreate, which fills every list once and
 * disables what no box has enabled yet; only then are the change handlers connected. SetSetup
 * loads a set-up and FormShow, run when the dialog is shown, re-applies the enabled states that
 * depend on it. Setup reads the widgets back over a copy of the current set-up. RunPortSetup waits
 * in a nested loop, while OpenPortSetup returns at once and hands the result to a callback.
 */
#include "TfrmComSelect.h"

#include "TDialogs.h"
#include "TGuarded.h"
#include "TSerialPorts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The port lists offer COM1 to COM50, as the station's set-up always has.
constexpr int MaxPortNumber = 50;

// Item 0 of the autosampler's port list; choosing it means no autosampler, and its text gives no
// port number.
const QString NoneItem = QStringLiteral("None");
// The two pump model texts; the set-up keeps only whether the gradient one is chosen.
const QString IsocraticPump = QStringLiteral("19.640-1000");
const QString GradientPumpModel = QStringLiteral("19.640-2000");

QString PortText(int Number) {
    return QStringLiteral("COM%1").arg(Number);
}

// With an empty path the caption is the bare port text, so ports without a known device path look
// as before.
QString PortCaption(const QString& Text, const QString& Path) {
    return Path.isEmpty() ? Text : Text + QStringLiteral("  (") + Path + QLatin1Char(')');
}

// Selects Text when the list holds it; otherwise leaves the list as it is.
void SelectText(QComboBox* List, const QString& Text) {
    // findText returns -1 when the text is absent, which is why the index is only set when it is 0
    // or above.
    const int i = List->findText(Text);
    if (i >= 0)
        List->setCurrentIndex(i);
}

QComboBox* NewList(const QString& Name, QWidget* Parent) {
    auto* list = new QComboBox(Parent);
    list->setObjectName(Name);
    list->setEditable(false);
    return list;
}

// A port list shows each port's device path beside its number; the item's text stays "COMn", which is what the
// set-up reads and stores.
constexpr int PortPathRole = Qt::UserRole + 1;

// Only the drop-down's rows go through this delegate; the closed box is painted by
// TPortList::paintEvent.
class TPortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills Option->text from the item's text, and the path from PortPathRole is
    // appended to that.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->text = PortCaption(Option->text, Index.data(PortPathRole).toString());
    }
};

// A combo box whose captions carry the device path while currentText and findText still see only
// "COMn".
class TPortList : public QComboBox {
public:
    explicit TPortList(QWidget* Parent) : QComboBox(Parent) {
        setItemDelegate(new TPortItemDelegate(this));
        setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }

    // The base hint measures the item texts only, so it is widened by the largest extra width any
    // caption adds; with no items or no paths it stays as it is.
    QSize sizeHint() const override {
        QSize size = QComboBox::sizeHint();
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, fontMetrics().horizontalAdvance(PortListCaption(this, i)) -
                                          fontMetrics().horizontalAdvance(itemText(i)));
        size.rwidth() += widest;
        return size;
    }

protected:
    // The base paint would show the plain current text, so the closed box is drawn with the
    // caption instead; an index of -1 gives an empty caption.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText = PortListCaption(this, currentIndex());
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

QComboBox* NewPortList(const QString& Name, QWidget* Parent) {
    auto* list = new TPortList(Parent);
    list->setObjectName(Name);
    return list;
}

// The path is stored on the item just added, which sits at count() - 1.
void AddPort(QComboBox* List, int Number) {
    List->addItem(PortText(Number));
    List->setItemData(List->count() - 1, SerialPortDevice(Number), PortPathRole);
}

QSpinBox* NewNumber(const QString& Name, int Min, int Max, int Value, QWidget* Parent) {
    auto* edit = new QSpinBox(Parent);
    edit->setObjectName(Name);
    edit->setRange(Min, Max);
    edit->setValue(Value);
    return edit;
}

QLabel* NewLabel(const QString& Caption, QWidget* Buddy, QWidget* Parent) {
    auto* label = new QLabel(Caption, Parent);
    label->setBuddy(Buddy);
    return label;
}

} // namespace

// The bounds check also covers -1, the index of a list with nothing chosen, which gives an empty
// caption.
QString PortListCaption(const QComboBox* List, int Index) {
    if (Index < 0 || Index >= List->count())
        return QString();
    return PortCaption(List->itemText(Index), List->itemData(Index, PortPathRole).toString());
}

// Numbers of 0 or below, the set-up's "none", are answered without asking the system.
bool PortIsAvailable(int Number) {
    return Number > 0 && SerialPortExists(Number);
}

// Ports the system reports above 50 or below 1 are left out, so every listed port is one COMn the
// set-up can hold.
QList<int> AvailablePortNumbers() {
    QList<int> numbers;
    for (int n : AvailableSerialPortNumbers())
        if (n >= 1 && n <= MaxPortNumber)
            numbers << n;
    return numbers;
}

TfrmComSelect::TfrmComSelect(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmComSelect"));
    setWindowTitle(QStringLiteral("Select Port"));

    // Detector and autosampler.
    auto* instrument = new QGroupBox(this);
    // Each port list is a TPortList; the model, rack and address lists are plain combo boxes.
    cmbInstPort = NewPortList(QStringLiteral("cmbInstPort"), instrument);
    cmbSampPort = NewPortList(QStringLiteral("cmbSampPort"), instrument);
    cmbSampType = NewList(QStringLiteral("cmbSampType"), instrument);
    lblSampType = NewLabel(QStringLiteral("AutoSampler Model:"), cmbSampType, instrument);
    auto* instLayout = new QGridLayout(instrument);
    instLayout->addWidget(NewLabel(QStringLiteral("Instrument Com Port:"), cmbInstPort, instrument), 0, 0);
    instLayout->addWidget(cmbInstPort, 0, 1);
    instLayout->addWidget(NewLabel(QStringLiteral("AutoSampler Com Port:"), cmbSampPort, instrument), 1, 0);
    instLayout->addWidget(cmbSampPort, 1, 1);
    instLayout->addWidget(lblSampType, 2, 0);
    instLayout->addWidget(cmbSampType, 2, 1);

    auto* racks = new QGroupBox(QStringLiteral("Autosampler Properties"), this);
    auto* rackLayout = new QGridLayout(racks);
    // Racks 0 to 4 fill columns 0 and 1 and racks 5 to 8 fill columns 2 and 3; rack 7, for
    // instance, goes to row 7 % 5 = 2, columns 2 and 3.
    for (int r = 0; r < 9; ++r) {
        cmbRack[r] = NewList(QStringLiteral("cmbRack%1").arg(r), racks);
        lblRack[r] = NewLabel(QStringLiteral("Rack %1:").arg(r), cmbRack[r], racks);
        rackLayout->addWidget(lblRack[r], r % 5, (r / 5) * 2);
        rackLayout->addWidget(cmbRack[r], r % 5, (r / 5) * 2 + 1);
    }
    // Probe depth 0 to 160, starting at 160; SetSetup replaces it only with a depth that reads as
    // a whole number.
    edtZpos = NewNumber(QStringLiteral("edtZpos"), 0, 160, 160, racks);
    edtZpos->setToolTip(QStringLiteral("Set value between 0 -160"));
    cbxProbeSpeed = NewList(QStringLiteral("cbxProbeSpeed"), racks);
    cbxProbeSpeed->setToolTip(QStringLiteral("Default Medium"));
    lblProbeSpeed = NewLabel(QStringLiteral("Probe Speed:"), cbxProbeSpeed, racks);
    rackLayout->addWidget(NewLabel(QStringLiteral("Probe depth:"), edtZpos, racks), 5, 0);
    rackLayout->addWidget(edtZpos, 5, 1);
    rackLayout->addWidget(lblProbeSpeed, 5, 2);
    rackLayout->addWidget(cbxProbeSpeed, 5, 3);

    auto* wash = new QGroupBox(QStringLiteral("Wash Pump"), this);
    cbxUseWashPump = new QCheckBox(QStringLiteral("Enabled"), wash);
    cbxUseWashPump->setObjectName(QStringLiteral("cbxUseWashPump"));
    // The box is shown as "Use for Cooling" but stands for the opposite of TurnASpumpOff: ticked
    // means the pump is not switched off when idle.
    cbxTurnASpumpOff = new QCheckBox(QStringLiteral("Use for Cooling"), wash);
    cbxTurnASpumpOff->setObjectName(QStringLiteral("cbxTurnASpumpOff"));
    edtPumpRpm = NewNumber(QStringLiteral("edtPumpRpm"), 0, 270, 50, wash);
    auto* washLayout = new QHBoxLayout(wash);
    washLayout->addWidget(cbxUseWashPump);
    washLayout->addWidget(cbxTurnASpumpOff);
    washLayout->addWidget(NewLabel(QStringLiteral("Speed (rpm):"), edtPumpRpm, wash));
    washLayout->addWidget(edtPumpRpm);

    // SSI pump interface.
    auto* pump = new QGroupBox(this);
    cbxUsePump = new QCheckBox(QStringLiteral("Use 19.640 Modular Interface"), pump);
    cbxUsePump->setObjectName(QStringLiteral("cbxUsePump"));
    pnlPump = new QWidget(pump);
    pnlPump->setObjectName(QStringLiteral("pnlPump"));
    cmbPumpModel = NewList(QStringLiteral("cmbPumpModel"), pnlPump);
    cmbPumpPort = NewPortList(QStringLiteral("cmbPumpPort"), pnlPump);
    lblPumpModel = NewLabel(QStringLiteral("Pump Model:"), cmbPumpModel, pump);
    lblPumpPort = NewLabel(QStringLiteral("Pump Com Port:"), cmbPumpPort, pump);
    auto* pnlPumpLayout = new QVBoxLayout(pnlPump);
    pnlPumpLayout->setContentsMargins(0, 0, 0, 0);
    pnlPumpLayout->addWidget(cmbPumpModel);
    pnlPumpLayout->addWidget(cmbPumpPort);
    auto* pumpLayout = new QGridLayout(pump);
    pumpLayout->addWidget(cbxUsePump, 0, 0, 1, 2);
    auto* pumpLabels = new QVBoxLayout();
    pumpLabels->addWidget(lblPumpModel);
    pumpLabels->addWidget(lblPumpPort);
    pumpLayout->addLayout(pumpLabels, 1, 0);
    pumpLayout->addWidget(pnlPump, 1, 1);

    auto* pcPump = new QGroupBox(this);
    cbxUsePcPump = new QCheckBox(QStringLiteral("Use Pre-Concentation Interface"), pcPump);
    cbxUsePcPump->setObjectName(QStringLiteral("cbxUsePcPump"));
    pnlPcPump = new QWidget(pcPump);
    pnlPcPump->setObjectName(QStringLiteral("pnlPcPump"));
    cmbPcPumpPort = NewPortList(QStringLiteral("cmbPcPumpPort"), pnlPcPump);
    lblPcPumpPort = NewLabel(QStringLiteral("Pump Com Port:"), cmbPcPumpPort, pcPump);
    auto* pnlPcPumpLayout = new QVBoxLayout(pnlPcPump);
    pnlPcPumpLayout->setContentsMargins(0, 0, 0, 0);
    pnlPcPumpLayout->addWidget(cmbPcPumpPort);
    auto* pcPumpLayout = new QGridLayout(pcPump);
    pcPumpLayout->addWidget(cbxUsePcPump, 0, 0, 1, 2);
    pcPumpLayout->addWidget(lblPcPumpPort, 1, 0);
    pcPumpLayout->addWidget(pnlPcPump, 1, 1);

    // Temperature controller.
    auto* thermo = new QGroupBox(this);
    cbxUseThermogram = new QCheckBox(QStringLiteral("Use Thermogram"), thermo);
    cbxUseThermogram->setObjectName(QStringLiteral("cbxUseThermogram"));
    pnlTempController = new QWidget(thermo);
    pnlTempController->setObjectName(QStringLiteral("pnlTempController"));
    cmbThermoPort = NewPortList(QStringLiteral("cmbThermoPort"), pnlTempController);
    cbxAddress = NewList(QStringLiteral("cbxAddress"), pnlTempController);
    // The controller's initial temperature spans 40 to 100 and its maximum 100 to 800; the
    // starting values match TThermogramSetup's defaults.
    sedtInitTemp = NewNumber(QStringLiteral("sedtInitTemp"), 40, 100, 40, pnlTempController);
    sedtMaxTemp = NewNumber(QStringLiteral("sedtMaxTemp"), 100, 800, 600, pnlTempController);
    lblThermo = {NewLabel(QStringLiteral("Com Port:"), cmbThermoPort, pnlTempController),
                 NewLabel(QStringLiteral("Address:"), cbxAddress, pnlTempController),
                 NewLabel(QStringLiteral("Initial Temperature:"), sedtInitTemp, pnlTempController),
                 NewLabel(QStringLiteral("Maximum Temperature:"), sedtMaxTemp, pnlTempController)};
    auto* pnlThermoLayout = new QGridLayout(pnlTempController);
    pnlThermoLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* thermoFields[4] = {cmbThermoPort, cbxAddress, sedtInitTemp, sedtMaxTemp};
    for (int i = 0; i < 4; ++i) {
        pnlThermoLayout->addWidget(lblThermo[i], i, 0);
        pnlThermoLayout->addWidget(thermoFields[i], i, 1);
    }
    auto* thermoLayout = new QVBoxLayout(thermo);
    thermoLayout->addWidget(cbxUseThermogram);
    thermoLayout->addWidget(pnlTempController);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout();
    left->addWidget(instrument);
    left->addWidget(racks);
    left->addWidget(wash);
    auto* right = new QVBoxLayout();
    right->addWidget(pump);
    right->addWidget(pcPump);
    right->addWidget(thermo);
    right->addStretch();
    auto* columns = new QHBoxLayout();
    columns->addLayout(left);
    columns->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addWidget(buttons);

    // FormCreate runs before the handlers are connected, so its own index settings and ticks call
    // none of them.
    FormCreate();

    connect(cmbSampPort, &QComboBox::currentIndexChanged, this, &TfrmComSelect::cmbSampPortChange);
    connect(cmbSampType, &QComboBox::currentIndexChanged, this, &TfrmComSelect::cmbSampTypeChange);
    connect(cbxUseWashPump, &QCheckBox::toggled, this, &TfrmComSelect::cbxUseWashPumpClick);
    connect(cbxTurnASpumpOff, &QCheckBox::toggled, this, &TfrmComSelect::cbxTurnASpumpOffClick);
    connect(cbxUsePump, &QCheckBox::toggled, this, &TfrmComSelect::cbxUsePumpClick);
    connect(cbxUsePcPump, &QCheckBox::toggled, this, &TfrmComSelect::cbxUsePcPumpClick);
    connect(cbxUseThermogram, &QCheckBox::toggled, this, &TfrmComSelect::cbxUseThermogramClick);
}

void TfrmComSelect::FormCreate() {
    // "None" is added before the ports, so it is always item 0 of this list, even with no port
    // found.
    cmbSampPort->addItem(NoneItem);
    // The ports are listed once: testing COM1 to COM50 one by one would hold the dialog up for a second.
    for (int n : AvailablePortNumbers())
        for (QComboBox* list : {cmbInstPort, cmbSampPort, cmbPumpPort, cmbPcPumpPort, cmbThermoPort})
            AddPort(list, n);

    for (TInstrumentType m : SamplerModels())
        cmbSampType->addItem(SamplerModelText(m));
    for (int r = 0; r < 9; ++r)
        cmbRack[r]->addItems(RackItems(it73100, r));
    for (TProbeSpeed s : {psFast, psMedium, psSlow, psSeptum})
        cbxProbeSpeed->addItem(ProbeSpeedText(s));
    cmbPumpModel->addItems({IsocraticPump, GradientPumpModel});
    // Addresses 1 to 247, the Modbus unit addresses; the default 37 is picked by text in SetSetup.
    for (int a = 1; a <= 247; ++a)
        cbxAddress->addItem(QString::number(a));

    // A port list with no ports found stays at -1, which SelectedCom reads as no port.
    for (QComboBox* list :
         {cmbInstPort, cmbSampPort, cmbPumpPort, cmbPcPumpPort, cmbThermoPort, cmbSampType, cmbPumpModel, cbxAddress})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    for (QComboBox* list : cmbRack)
        list->setCurrentIndex(0);
    // The list's index is used as the TProbeSpeed value here and in SetSetup and Setup, so the
    // speeds are added in that order.
    cbxProbeSpeed->setCurrentIndex(psMedium);
    cbxProbeSpeed->setEnabled(false);
    lblProbeSpeed->setEnabled(cbxProbeSpeed->isEnabled());

    // The nine-rack model alone uses racks 5 to 8.
    for (int r = 5; r < 9; ++r) {
        lblRack[r]->setEnabled(false);
        cmbRack[r]->setEnabled(false);
    }
    cmbSampType->setEnabled(false);
    lblSampType->setEnabled(false);
    pnlPump->setEnabled(false);
    lblPumpModel->setEnabled(false);
    lblPumpPort->setEnabled(false);
    // Nothing enables the pre-concentration interface: it is shown, not yet usable.
    cbxUsePcPump->setEnabled(false);
    pnlPcPump->setEnabled(false);
    lblPcPumpPort->setEnabled(false);
    pnlTempController->setEnabled(false);
}

// Spontaneous show events come from the window system, for instance on restoring from minimised;
// only the program's own show reruns FormShow.
void TfrmComSelect::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Event->spontaneous())
        FormShow();
}

void TfrmComSelect::FormShow() {
    // A stored autosampler port that is not in the list leaves the index at -1; it falls back to
    // "None" here, so Setup then reports no autosampler.
    if (cmbSampPort->currentIndex() < 0)
        cmbSampPort->setCurrentIndex(0);
    // Called directly because SetSetup may not have changed the index, in which case no change
    // signal fired.
    cmbSampPortChange();
    // Re-applies the pump panel and the exclusion with the thermogram box as SetSetup left it,
    // since the pump box was ticked before the thermogram box.
    if (cbxUsePump->isChecked())
        cbxUsePumpClick();
}

QComboBox* TfrmComSelect::PortList(TComType ct) const {
    switch (ct) {
    case ctInst:
        return cmbInstPort;
    case ctSamp:
        return cmbSampPort;
    case ctPump:
        return cmbPumpPort;
    case ctPcPump:
        return cmbPcPumpPort;
    case ctThermo:
        return cmbThermoPort;
    }
    // Reached only with a value outside the five cases; the detector's list is the fallback.
    return cmbInstPort;
}

QString TfrmComSelect::SelectedCom(TComType ct) const {
    const QComboBox* list = PortList(ct);
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

int TfrmComSelect::SelectedComNum(TComType ct) const {
    bool ok = false;
    // Drops "COM" and reads the rest: "COM12" gives 12, while "None" leaves "e" and an empty
    // selection leaves "", both failing and giving 0.
    const int n = SelectedCom(ct).mid(3).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void TfrmComSelect::cmbSampPortChange() {
    const bool chosen = cmbSampPort->currentIndex() >= 0 && cmbSampPort->currentText() != NoneItem;
    cmbSampType->setEnabled(chosen);
    lblSampType->setEnabled(chosen);
}

void TfrmComSelect::cmbSampTypeChange() {
    // Text that names no model is read as the 73100, as Setup does.
    const TInstrumentType model = SamplerModelFromText(cmbSampType->currentText()).value_or(it73100);
    // Only racks 0 and 4 depend on the model here; racks 1 to 3 keep the 73100's items from
    // FormCreate. Clearing drops any previous choice, so a rack size must be selected after this
    // runs.
    for (int r : {0, 4}) {
        cmbRack[r]->clear();
        cmbRack[r]->addItems(RackItems(model, r));
        SelectText(cmbRack[r], QString::number(RackDefault(model, r)));
    }
    lblProbeSpeed->setEnabled(cbxProbeSpeed->isEnabled());
    // Racks 5 to 8 are enabled only for the 73120 and go back to their first item on every model
    // change, whatever the model.
    for (int r = 5; r < 9; ++r) {
        lblRack[r]->setEnabled(model == it73120);
        cmbRack[r]->setEnabled(model == it73120);
        cmbRack[r]->setCurrentIndex(0);
    }
}

// Unticking the wash pump also unticks cooling, since cooling needs the pump running.
void TfrmComSelect::cbxUseWashPumpClick() {
    if (cbxTurnASpumpOff->isChecked() && !cbxUseWashPump->isChecked())
        cbxTurnASpumpOff->setChecked(false);
}

// Ticking cooling turns the wash pump on; the two handlers together keep "cooling ticked" implying
// "wash pump ticked".
void TfrmComSelect::cbxTurnASpumpOffClick() {
    if (cbxTurnASpumpOff->isChecked() && !cbxUseWashPump->isChecked())
        cbxUseWashPump->setChecked(true);
}

void TfrmComSelect::cbxUsePumpClick() {
    const bool on = cbxUsePump->isChecked();
    pnlPump->setEnabled(on);
    lblPumpModel->setEnabled(on);
    lblPumpPort->setEnabled(on);
    ExcludePumpAndThermogram();
}

void TfrmComSelect::cbxUsePcPumpClick() {
    pnlPcPump->setEnabled(cbxUsePcPump->isChecked());
    lblPcPumpPort->setEnabled(cbxUsePcPump->isChecked());
}

void TfrmComSelect::cbxUseThermogramClick() {
    const bool on = cbxUseThermogram->isChecked();
    pnlTempController->setEnabled(on);
    ExcludePumpAndThermogram();
}

void TfrmComSelect::ExcludePumpAndThermogram() {
    // The pump interface and the temperature controller share the station's second line: each box is closed
    // while the other is ticked. A ticked box always stays open, so a set-up that has both (Config.ini written by
    // hand) can be put right by unticking one.
    const bool pump = cbxUsePump->isChecked();
    const bool thermogram = cbxUseThermogram->isChecked();
    cbxUsePump->setEnabled(pump || !thermogram);
    cbxUseThermogram->setEnabled(thermogram || !pump);
}

// A port of 0 leaves its list as FormCreate set it. A port number not in the list makes findText
// return -1, which clears that list's selection, and Setup then reads it as port 0.
void TfrmComSelect::SetSetup(const TStationSetup& Setup) {
    if (Setup.InstPort != 0)
        cmbInstPort->setCurrentIndex(cmbInstPort->findText(PortText(Setup.InstPort)));
    if (Setup.SamplerPort != 0) {
        cmbSampPort->setCurrentIndex(cmbSampPort->findText(PortText(Setup.SamplerPort)));
        // The model is selected first and cmbSampTypeChange run before the racks, because that
        // call refills racks 0 and 4 and resets racks 5 to 8.
        SelectText(cmbSampType, SamplerModelText(Setup.SamplerType));
        cmbSampTypeChange();
        for (int r = 0; r < 9; ++r)
            SelectText(cmbRack[r], QString::number(Setup.Racks[r]));
        bool ok = false;
        const int depth = Setup.zPosition.trimmed().toInt(&ok);
        if (ok)
            edtZpos->setValue(depth);
        cbxProbeSpeed->setCurrentIndex(Setup.ProbeSpeed);
        cbxUseWashPump->setChecked(Setup.WashPumpInUse);
        // Inverted: TurnASpumpOff true shows the cooling box unticked.
        cbxTurnASpumpOff->setChecked(!Setup.TurnASpumpOff);
        edtPumpRpm->setValue(Setup.ASpumpRPM);
    }
    // Ticking these boxes fires their handlers, which enable the panels and apply the
    // pump/thermogram exclusion as each is set.
    cbxUsePump->setChecked(Setup.pumpInUse);
    cmbPumpModel->setCurrentText(Setup.GradientPump ? GradientPumpModel : IsocraticPump);
    if (Setup.PumpPort != 0)
        cmbPumpPort->setCurrentIndex(cmbPumpPort->findText(PortText(Setup.PumpPort)));
    cbxUsePcPump->setChecked(Setup.pc_pumpInUse);
    if (Setup.PcPumpPort != 0)
        cmbPcPumpPort->setCurrentIndex(cmbPcPumpPort->findText(PortText(Setup.PcPumpPort)));
    cbxUseThermogram->setChecked(Setup.thermogramInUse);
    // With no controller port stored, address and temperatures keep the dialog's defaults.
    if (Setup.Thermogram.ComNumber != 0) {
        cmbThermoPort->setCurrentIndex(cmbThermoPort->findText(PortText(Setup.Thermogram.ComNumber)));
        SelectText(cbxAddress, QString::number(Setup.Thermogram.Address1));
        sedtInitTemp->setValue(Setup.Thermogram.InitialTemp);
        sedtMaxTemp->setValue(Setup.Thermogram.MaxTemp);
    }
}

// Starts from Current, so whatever the dialog does not show, and the sections whose box is off,
// keep Current's values.
TStationSetup TfrmComSelect::Setup(const TStationSetup& Current) const {
    TStationSetup s = Current;
    s.InstPort = SelectedComNum(ctInst);

    const QString sampler = SelectedCom(ctSamp);
    // An empty selection and "None" both mean no autosampler; then only SamplerPort is cleared,
    // and the model, racks, depth and wash pump settings stay as in Current.
    s.samplerInUse = !sampler.isEmpty() && sampler != NoneItem;
    if (s.samplerInUse) {
        s.SamplerPort = SelectedComNum(ctSamp);
        s.SamplerType = SamplerModelFromText(cmbSampType->currentText()).value_or(it73100);
        // A rack list left without a choice keeps the model's own size rather than failing the whole set-up.
        for (int r = 0; r < 9; ++r) {
            bool ok = false;
            // A disabled rack list still has a selected item, so racks 5 to 8 are read for every
            // model, not only the 73120.
            const int size = cmbRack[r]->currentText().toInt(&ok);
            s.Racks[r] = ok ? size : RackDefault(s.SamplerType, r);
        }
        s.zPosition = QString::number(edtZpos->value());
        // With no speed chosen, Medium is taken, the same as the list's initial choice.
        s.ProbeSpeed =
            cbxProbeSpeed->currentIndex() < 0 ? psMedium : static_cast<TProbeSpeed>(cbxProbeSpeed->currentIndex());
        s.WashPumpInUse = cbxUseWashPump->isChecked();
        s.TurnASpumpOff = !cbxTurnASpumpOff->isChecked();
        s.ASpumpRPM = edtPumpRpm->value();
    } else {
        s.SamplerPort = 0;
    }

    s.pumpInUse = cbxUsePump->isChecked();
    s.GradientPump = cmbPumpModel->currentText() == GradientPumpModel;
    if (s.pumpInUse) {
        s.PumpPort = SelectedComNum(ctPump);
    } else {
        // A pump that is off never counts as a gradient pump, whatever model is showing.
        s.GradientPump = false;
        s.PumpPort = 0;
    }

    s.thermogramInUse = cbxUseThermogram->isChecked();
    if (s.thermogramInUse) {
        // A ticked controller with no port selected gets port 0, meaning none.
        s.Thermogram.ComNumber = static_cast<uint16_t>(SelectedComNum(ctThermo));
        bool ok = false;
        const int address = cbxAddress->currentText().toInt(&ok);
        // An address text that does not read as a number keeps Current's address.
        if (ok)
            s.Thermogram.Address1 = address;
        s.Thermogram.InitialTemp = sedtInitTemp->value();
        s.Thermogram.MaxTemp = sedtMaxTemp->value();
    }
    return s;
}

// Returns true and overwrites Setup only when the dialog is accepted; Setup is left as it was on
// cancel and on a parent destroyed while the dialog was open.
bool RunPortSetup(QWidget* Parent, TStationSetup& Setup) {
    // The dialog lives on the heap: a parent destroyed while it is shown takes the dialog with it.
    QPointer<TfrmComSelect> dialog = new TfrmComSelect(Parent);
    dialog->SetSetup(Setup);
    const int result = dialog->exec();
    // exec runs a nested loop in which the parent, and with it the dialog, may be destroyed; the
    // QPointer is then null and the dialog is not touched again.
    if (!dialog)
        return false;
    const bool confirmed = result == QDialog::Accepted;
    if (confirmed)
        Setup = dialog->Setup(Setup);
    delete dialog;
    return confirmed;
}

// Returns once the dialog is open. Then gets nullptr on cancel, or a pointer to the chosen set-up
// that is valid only during the call. Setup is captured by value, so the caller's copy may change
// or go meanwhile.
void OpenPortSetup(QWidget* Parent, const TStationSetup& Setup, std::function<void(const TStationSetup*)> Then) {
    // With Parent as its parent: a parent that goes while the dialog is shown takes the dialog with it.
    auto* dialog = new TfrmComSelect(Parent);
    dialog->SetSetup(Setup);
    OpenDialog(dialog, [dialog, Setup, Then = std::move(Then)](int Result) {
        if (!Then)
            return;
        // The callback and the reading of the dialog run inside Guarded, as the autosampler
        // dialog's commands do.
        Guarded([&] {
            if (Result != QDialog::Accepted)
                return Then(nullptr);
            const TStationSetup chosen = dialog->Setup(Setup);
            Then(&chosen);
        });
    });
}
