#pragma once
// Tools > Chart Properties: the time window, label and scroll steps, colours, series shown and signal axis
// range of the live charts.

#include "TChartProperties.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TColourBox;
class TRadioGroup;

class TfrmChartProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChartProperties(QWidget* Parent = nullptr);

    // xMin and xMax: the time window's ends (fractions of a day), shown rounded in the disabled X fields.
    void Fill(const TChartProperties& Properties, double xMin, double xMax);
    // The settings as confirmed. A list left without a selection (a stored name it does not offer) keeps the
    // stored name. Drawing of every point is turned off: the dialog has no control for it.
    void Read(TChartProperties& Properties) const;

    QComboBox* cmdViewWin;
    QComboBox* cmbStep;
    QComboBox* cmbScroll;
    TColourBox* cmbColour;
    TColourBox* cmbBColour;
    TRadioGroup* rgSeries;
    QCheckBox* ckbYAutoMin;
    QSpinBox* edtYmin;
    QCheckBox* ckbYAutoMax;
    QSpinBox* edtYmax;
    QGroupBox* grpXAxis;
    QCheckBox* ckbXAutoMin;
    QSpinBox* edtXmin;
    QCheckBox* ckbXAutoMax;
    QSpinBox* edtXmax;
    QPushButton* btnOK;
    QPushButton* btnCancel;

public slots:
    // The four Auto boxes share this handler; their tags (0 Y min, 1 Y max, 2 X min, 3 X max) tell them apart.
    void ckbYAutoMinClick(QCheckBox* Sender);
    // Refuses a signal axis whose minimum is not below its maximum, with a message; otherwise accepts.
    void btnOKClick();
};

// Opens the dialog on Properties without a nested loop (a run's device waits go on while it is open); Confirmed
// gets it once OK closed it, to Read the new values into the settings as they stand then.
void OpenChartProperties(const TChartProperties& Properties, double xMin, double xMax, QWidget* Centre,
                         std::function<void(const TfrmChartProperties& Dialog)> Confirmed);
