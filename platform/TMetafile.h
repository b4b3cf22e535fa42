#pragma once
// Windows metafiles (EMF and WMF) drawn through QPainter: a paint device whose paint engine turns lines, filled
// shapes and text into metafile records (written by libuemf), so anything that paints on a QPainter, a chart
// among them, can be saved as a metafile like on any other device.
//
// What the records hold: polylines with a solid, dashed or dotted pen, filled polygons in one colour (a gradient
// in its first colour), and text with its font, size and angle. Clipping is done here, on the geometry, so that
// every reader shows the same picture. Pixmaps and images are not drawn.

#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>
#include <stdexcept>

class EMetafileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TMetafileFormat { mfEmf, mfWmf };

class TMetafilePaintEngine;

class TMetafileDevice : public QPaintDevice {
public:
    // The records are kept until Finish writes them whole to the file at Path, or leaves the file as it was. Size
    // in pixels at Dpi.
    TMetafileDevice(const QString& Path, TMetafileFormat Format, QSize Size, int Dpi = 96);
    ~TMetafileDevice() override;
    TMetafileDevice(const TMetafileDevice&) = delete;
    TMetafileDevice& operator=(const TMetafileDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // Ends the records and writes the file; the painter must have ended. Throws EMetafileError with the reason
    // when the file cannot be written.
    void Finish();

protected:
    int metric(PaintDeviceMetric Metric) const override;

private:
    QString FPath;
    QSize FSize;
    int FDpi;
    std::unique_ptr<TMetafilePaintEngine> FEngine;
};
