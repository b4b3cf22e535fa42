#pragma once
// The OK and Cancel pair that closes the programs' small dialogs, as their Windows forms had it: right-aligned,
// OK the default so that Enter confirms, Cancel rejecting the dialog. What OK does is the dialog's own.

#include <QString>

class QDialog;
class QHBoxLayout;
class QLayout;
class QPushButton;

// Creates both buttons on Dialog with the given object names and returns the row that holds them.
QHBoxLayout* OkCancelRow(QDialog* Dialog, QPushButton*& Ok, const QString& OkName, QPushButton*& Cancel,
                         const QString& CancelName);

// Lays Dialog out as its fields above its button row, at the size they need and no other: the small dialogs are
// not resized.
void FieldsAboveButtons(QDialog* Dialog, QLayout* Fields, QLayout* Buttons);
