#pragma once
// A print the user sends to a PDF file (the print dialog's "Print to File"). QPrinter would write that file in
// place and never check its writes: on a full disk the old file is left cut and unreadable. Here the pages go to a
// PDF made in memory, with the printer's paper, margins, resolution and names, and the file is written whole
// through the checked write, or left as it was.

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;

// Whether Printer, about to be painted on, would write a PDF file (and not paper or a preview).
bool PrintsToFile(QPrinter& Printer);

// Gives Paint the device to print on: the printer itself, or for a print to a file the PDF in memory, which is
// then written. A file that cannot be written is told in one box naming it and the system's reason; false then.
bool PrintChecked(QPrinter& Printer, const std::function<void(QPagedPaintDevice& Device)>& Paint);
