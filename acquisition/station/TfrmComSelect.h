#pragma once
// The port set-up dialog ("Select Port"): which devices the station has and on which serial ports they sit.
// It is created each time it is shown and lists the ports present at that moment. SetSetup fills it from the
// station's set-up, Setup reads back what OK stores; RunPortSetup does both around the modal showing.

#include "TStationSetup.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// Which of the dialog's port lists a query is about.
enum TComType { ctInst, ctSamp, ctPump, ctPcPump, ctThermo };

// False for 0; otherwise whether the computer has that port now (a port another program holds counts).
bool PortIsAvailable(int Number);
// The port numbers 1 to 50 the computer has now, ascending.
QList<int> AvailablePortNumbers();
// What a port list shows for its item Index: "COM3", followed by the device path that Config.ini's
// [SerialPorts] maps the number to.
QString PortListCaption(const QComboBox* List, int Index);

class TfrmComSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmComSelect(QWidget* Parent = nullptr);

    // "COM3", or empty when the list has no selection.
    QString SelectedCom(TComType ct) const;
    // The number in SelectedCom; 0 for "None", an empty selection or any text without a number after "COM".
    int SelectedComNum(TComType ct) const;

    // Fills the controls from Setup as the main window does before showing the dialog: a port the list does not
    // hold leaves that list without a selection; a model, rack size or probe speed not on offer keeps the
    // dialog's own choice. The check boxes' rules run as if the user had set them.
    void SetSetup(const TStationSetup& Setup);
    // What OK stores: Current with the dialog's choices. The autosampler's settings change only when a port is
    // chosen; the controller's only when "Use Thermogram" is checked; the pre-concentration pump never.
    TStationSetup Setup(const TStationSetup& Current) const;

    QComboBox* cmbInstPort;
    QComboBox* cmbSampPort;
    QComboBox* cmbSampType;
    std::array<QComboBox*, 9> cmbRack{};
    QSpinBox* edtZpos;
    QComboBox* cbxProbeSpeed;
    QCheckBox* cbxUseWashPump;
    QCheckBox* cbxTurnASpumpOff;
    QSpinBox* edtPumpRpm;
    QCheckBox* cbxUsePump;
    QWidget* pnlPump;
    QComboBox* cmbPumpModel;
    QComboBox* cmbPumpPort;
    QCheckBox* cbxUsePcPump;
    QWidget* pnlPcPump;
    QComboBox* cmbPcPumpPort;
    QCheckBox* cbxUseThermogram;
    QWidget* pnlTempController;
    QComboBox* cmbThermoPort;
    QComboBox* cbxAddress;
    QSpinBox* sedtInitTemp;
    QSpinBox* sedtMaxTemp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    QLabel* lblSampType;
    std::array<QLabel*, 9> lblRack{};
    QLabel* lblProbeSpeed;
    QLabel* lblPumpModel;
    QLabel* lblPumpPort;
    QLabel* lblPcPumpPort;
    std::array<QLabel*, 4> lblThermo{};

public slots:
    void cmbSampPortChange();
    void cmbSampTypeChange();
    void cbxUseWashPumpClick();
    void cbxTurnASpumpOffClick();
    void cbxUsePumpClick();
    void cbxUsePcPumpClick();
    void cbxUseThermogramClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ExcludePumpAndThermogram();
    void FormCreate();
    void FormShow();
    QComboBox* PortList(TComType ct) const;
};

// Shows the dialog filled from Setup; on OK, Setup becomes the dialog's choices and the result is true. Cancel
// changes nothing.
bool RunPortSetup(QWidget* Parent, TStationSetup& Setup);
// The same dialog opened without a nested loop, returning at once: Then gets the choices on OK, nullptr on Cancel.
void OpenPortSetup(QWidget* Parent, const TStationSetup& Setup, std::function<void(const TStationSetup*)> Then);
