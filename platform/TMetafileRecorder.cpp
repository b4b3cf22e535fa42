/*
 * Turns the paint engine's calls into metafile records through libuemf, in two forms behind one
 * TMetafileRecorder interface: an EMF recorder and a WMF recorder, made by the two factories at
 * the end. The base class tracks the selected pen, brush, font and text colour, and writes create,
 * select and delete records only when one of them changes. The subclasses supply the records for
 * each object and each drawing. Each recorder builds its whole metafile in a libuemf buffer from
 * construction on; Finish appends the end record and hands back the buffer's bytes for the caller
 * to write. A record libuemf fails to make or append is thrown as EMetafileError.
 */
#include "TMetafileRecorder.h"
#include "TMetafile.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

// An equal pen already in use writes nothing. A new pen is created and selected before the old one
// is deleted, so the object deleted is not the one selected.
void TMetafileRecorder::UsePen(const std::optional<TMfPen>& Pen) {
    if (FPen.Set && FPen.Value == Pen)
        return;
    const std::uint32_t handle = CreatePen(Pen);
    Select(handle);
    if (FPen.Set)
        Delete(FPen.Handle);
    FPen = {true, Pen, handle};
}

// Follows the same pattern as UsePen, for the fill brush; nullopt selects a null brush.
void TMetafileRecorder::UseBrush(const std::optional<QColor>& Color) {
    if (FBrush.Set && FBrush.Value == Color)
        return;
    const std::uint32_t handle = CreateBrush(Color);
    Select(handle);
    if (FBrush.Set)
        Delete(FBrush.Handle);
    FBrush = {true, Color, handle};
}

void TMetafileRecorder::Polyline(const TMfPen& Pen, const QPolygon& Points) {
    if (Points.size() < 2)
        return;
    UsePen(Pen);
    DrawPolyline(Points);
}

void TMetafileRecorder::Polygons(const QColor& Fill, const QList<QPolygon>& Polys) {
    if (Polys.isEmpty())
        return;
    // Selects a null pen, so filled polygons get no outline; outlines arrive separately as
    // polylines.
    UsePen(std::nullopt);
    UseBrush(Fill);
    DrawPolygons(Polys);
}

void TMetafileRecorder::Text(const TMfFont& Font, const QColor& Color, QPoint Origin, const QString& Text) {
    if (Text.isEmpty())
        return;
    // Fonts are compared with ==. As for pens, a changed font is selected before the old one is
    // deleted.
    if (!FFont.Set || !(FFont.Value == Font)) {
        const std::uint32_t handle = CreateFont(Font);
        Select(handle);
        if (FFont.Set)
            Delete(FFont.Handle);
        FFont = {true, Font, handle};
    }
    // The text colour is a state record of its own and is written only when it changes.
    if (FTextColor != Color) {
        TextColor(Color);
        FTextColor = Color;
    }
    DrawText(Font, Origin, Text);
}

namespace {

// libuemf builds the whole metafile in memory and writes it, unchecked, to a file it opens itself as it starts: it
// gets the null device, and the file is written from its memory through the checked write.
QString NoFile() {
    return QProcess::nullDevice();
}

// Only red, green and blue go into the record; alpha is dropped.
U_COLORREF ColorRef(const QColor& C) {
    return colorref3_set(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()),
                         static_cast<uint8_t>(C.blue()));
}

// Any style not listed, a custom dash pattern among them, is recorded as solid.
uint32_t PenStyle(Qt::PenStyle Style) {
    switch (Style) {
    case Qt::DashLine:
        return U_PS_DASH;
    case Qt::DotLine:
        return U_PS_DOT;
    case Qt::DashDotLine:
        return U_PS_DASHDOT;
    case Qt::DashDotDotLine:
        return U_PS_DASHDOTDOT;
    default:
        return U_PS_SOLID;
    }
}

// Coordinates outside the 16-bit range are pinned to its ends: 40000 becomes 32767 and -40000
// becomes -32768.
int16_t Clamp16(int V) {
    return static_cast<int16_t>(std::clamp(V, -32768, 32767));
}

std::vector<U_POINT16> Points16(const QPolygon& Points) {
    std::vector<U_POINT16> out;
    out.reserve(static_cast<size_t>(Points.size()));
    for (const QPoint& p : Points)
        out.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
    return out;
}

// QRect's right() and bottom() are its last pixels, so QRect(0, 0, 10, 10) gives the corners (0,0)
// and (9,9).
U_RECTL Bounds(const QRect& R) {
    return rectl_set(pointl_set(R.left(), R.top()), pointl_set(R.right(), R.bottom()));
}

// Advance of each character, which EMF text records carry so that a reader places them as measured here.
std::vector<uint32_t> Advances(const TMfFont& Font, const QString& Text) {
    // The font is rebuilt from the recorded fields, so the advances are measured with the font the
    // record describes.
    QFont font(Font.Family);
    font.setPixelSize(std::max(1, Font.PixelHeight));
    font.setWeight(static_cast<QFont::Weight>(Font.Weight));
    font.setItalic(Font.Italic);
    const QFontMetricsF metrics(font);
    std::vector<uint32_t> dx;
    // One advance per UTF-16 unit, rounded to whole pixels, matching the unit count DrawText gives
    // the record.
    for (const QChar c : Text)
        dx.push_back(static_cast<uint32_t>(std::lround(metrics.horizontalAdvance(c))));
    return dx;
}

class TEmfRecorder : public TMetafileRecorder {
public:
    // A throw from Start leaves the object unconstructed, so its destructor would not run; Release
    // frees whatever Start had already allocated.
    TEmfRecorder(QSize Size, int Dpi) {
        try {
            Start(Size, Dpi);
        } catch (...) {
            Release();
            throw;
        }
    }
    void Start(QSize Size, int Dpi) {
        if (emf_start(QFile::encodeName(NoFile()).constData(), 1 << 20, 1 << 18, &FTrack) != 0 || !FTrack)
            throw EMetafileError("Out of memory for the metafile");
        if (emf_htable_create(128, 128, &FHandles) != 0)
            throw EMetafileError("Out of memory for the metafile");
        const QRect device(0, 0, Size.width(), Size.height());
        // The frame is in hundredths of a millimetre, 2540 per inch: 960 pixels at 96 dpi give
        // 25400.
        const U_RECTL frame =
            rectl_set(pointl_set(0, 0), pointl_set(Size.width() * 2540 / Dpi, Size.height() * 2540 / Dpi));
        // The program's name and the picture's, each ended by a zero, and one more zero after both.
        const QString text = QStringLiteral("Quelbo+") + QChar(0) + QStringLiteral("Chart") + QChar(0) + QChar(0);
        std::vector<uint16_t> description(text.utf16(), text.utf16() + text.size());
        // The header carries bounds in pixels, the frame, the description, and the reference
        // device's size in pixels and in millimetres (254 per 10 inches).
        Append(U_EMRHEADER_set(Bounds(device.adjusted(0, 0, -1, -1)), frame, nullptr,
                               static_cast<U_CBSTR>(description.size()), description.data(),
                               sizel_set(Size.width(), Size.height()),
                               sizel_set(Size.width() * 254 / (Dpi * 10), Size.height() * 254 / (Dpi * 10)), 0));
        // Text is drawn with no background box and is placed by the left end of its baseline, the
        // point drawTextItem passes. Polygons fill by the alternate (even-odd) rule.
        Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
        Append(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
        Append(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
    }
    ~TEmfRecorder() override { Release(); }

    QByteArray Finish() override {
        // The end record closes the metafile before emf_finish; the bytes returned are the used
        // part of libuemf's buffer.
        Append(U_EMREOF_set(0, nullptr, FTrack));
        if (emf_finish(FTrack, FHandles) != 0)
            throw EMetafileError("Cannot end the metafile");
        return QByteArray(FTrack->buf, static_cast<qsizetype>(FTrack->used));
    }

protected:
    std::uint32_t CreatePen(const std::optional<TMfPen>& Pen) override {
        uint32_t handle = 0;
        // A pen wider than a pixel is a geometric pen; readers draw a cosmetic one a pixel wide whatever its width.
        const uint32_t type = Pen && Pen->Width > 1 ? U_PS_GEOMETRIC : U_PS_COSMETIC;
        // nullopt gives a null pen, the one Polygons selects for fills.
        const U_LOGPEN pen =
            Pen ? logpen_set(PenStyle(Pen->Style) | type, point32_set(std::max(1, Pen->Width), 0), ColorRef(Pen->Color))
                : logpen_set(U_PS_NULL, point32_set(1, 0), colorref3_set(0, 0, 0));
        Append(createpen_set(&handle, FHandles, pen));
        return handle;
    }
    std::uint32_t CreateBrush(const std::optional<QColor>& Color) override {
        uint32_t handle = 0;
        const U_LOGBRUSH brush =
            Color ? logbrush_set(U_BS_SOLID, ColorRef(*Color), 0) : logbrush_set(U_BS_NULL, colorref3_set(0, 0, 0), 0);
        Append(createbrushindirect_set(&handle, FHandles, brush));
        return handle;
    }
    std::uint32_t CreateFont(const TMfFont& Font) override {
        // Face names are cut to 31 characters, which with the ending zero fills the 32 of a
        // LOGFONT face.
        uint16_t* face = U_Utf8ToUtf16le(Font.Family.left(31).toUtf8().constData(), 0, nullptr);
        // A negative height asks for that character height rather than a cell height. Escapement
        // and orientation both carry the angle, so the glyphs turn with the line.
        const U_LOGFONT font =
            logfont_set(-Font.PixelHeight, 0, Font.Escapement, Font.Escapement, Font.Weight, Font.Italic ? 1 : 0, 0, 0,
                        U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                        U_DEFAULT_PITCH | U_FF_DONTCARE, face);
        std::free(face);
        uint32_t handle = 0;
        Append(extcreatefontindirectw_set(&handle, FHandles, reinterpret_cast<const char*>(&font), nullptr));
        return handle;
    }
    void Select(std::uint32_t Handle) override { Append(selectobject_set(Handle, FHandles)); }
    void Delete(std::uint32_t Handle) override { Append(deleteobject_set(&Handle, FHandles)); }
    void TextColor(const QColor& Color) override { Append(U_EMRSETTEXTCOLOR_set(ColorRef(Color))); }
    void DrawPolyline(const QPolygon& Points) override {
        const auto points = Points16(Points);
        // Points are stored in 16 bits, clamped by Points16.
        Append(U_EMRPOLYLINE16_set(Bounds(Points.boundingRect()), static_cast<uint32_t>(points.size()), points.data()));
    }
    // All polygons go into one record: their points one after another, a count per polygon, and
    // the union of their bounding rectangles. A default QRect is empty, so the first union takes
    // the first rectangle.
    void DrawPolygons(const QList<QPolygon>& Polys) override {
        std::vector<U_POINT16> points;
        std::vector<uint32_t> counts;
        QRect bounds;
        for (const QPolygon& poly : Polys) {
            const auto p = Points16(poly);
            points.insert(points.end(), p.begin(), p.end());
            counts.push_back(static_cast<uint32_t>(p.size()));
            bounds |= poly.boundingRect();
        }
        Append(U_EMRPOLYPOLYGON16_set(Bounds(bounds), static_cast<uint32_t>(counts.size()), counts.data(),
                                      static_cast<uint32_t>(points.size()), points.data()));
    }
    void DrawText(const TMfFont& Font, QPoint Origin, const QString& Text) override {
        std::u16string utf16 = Text.toStdU16String();
        // The advances and the UTF-16 text have one entry per UTF-16 unit, so the counts passed
        // together agree.
        std::vector<uint32_t> dx = Advances(Font, Text);
        char* text = emrtext_set(pointl_set(Origin.x(), Origin.y()), static_cast<U_NUM_STR>(utf16.size()), 2,
                                 utf16.data(), U_ETO_NONE, U_RCL_DEF, dx.data());
        if (!text)
            throw EMetafileError("Out of memory for the metafile");
        char* record = U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(text));
        std::free(text);
        Append(record);
    }

private:
    // Every record passes through here; a record libuemf could not make (null) or a failed append
    // throws.
    void Append(char* Record) {
        if (!Record || emf_append(reinterpret_cast<U_ENHMETARECORD*>(Record), FTrack, 1) != 0)
            throw EMetafileError("Out of memory for the metafile");
    }

    // Frees only what was allocated, so it also serves after a Start that failed part way.
    void Release() noexcept {
        if (FTrack)
            emf_free(&FTrack);
        if (FHandles)
            emf_htable_free(&FHandles);
    }

    EMFTRACK* FTrack = nullptr;
    EMFHANDLES* FHandles = nullptr;
};

class TWmfRecorder : public TMetafileRecorder {
public:
    // As for EMF, Release undoes a Start that throws part way.
    TWmfRecorder(QSize Size, int Dpi) {
        try {
            Start(Size, Dpi);
        } catch (...) {
            Release();
            throw;
        }
    }
    void Start(QSize Size, int Dpi) {
        if (wmf_start(QFile::encodeName(NoFile()).constData(), 1 << 20, 1 << 18, &FTrack) != 0 || !FTrack)
            throw EMetafileError("Out of memory for the metafile");
        if (wmf_htable_create(128, 128, &FHandles) != 0)
            throw EMetafileError("Out of memory for the metafile");
        // A placeable header: readers take the picture's size in inches from it.
        U_PAIRF* inches = U_PAIRF_set(static_cast<float>(Size.width()) / static_cast<float>(Dpi),
                                      static_cast<float>(Size.height()) / static_cast<float>(Dpi));
        char* header = U_WMRHEADER_set(inches, static_cast<unsigned>(Dpi));
        std::free(inches);
        // The placeable header goes in through wmf_header_append rather than Append.
        if (!header || wmf_header_append(reinterpret_cast<U_METARECORD*>(header), FTrack, 1) != 0)
            throw EMetafileError("Out of memory for the metafile");
        // Logical coordinates run from (0,0) over the picture's pixel size, pinned to 16 bits.
        Append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
        Append(U_WMRSETWINDOWEXT_set(point16_set(Clamp16(Size.width()), Clamp16(Size.height()))));
        Append(U_WMRSETBKMODE_set(U_TRANSPARENT));
        Append(U_WMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
        Append(U_WMRSETPOLYFILLMODE_set(U_ALTERNATE));
    }
    ~TWmfRecorder() override { Release(); }

    QByteArray Finish() override {
        Append(U_WMREOF_set());
        if (wmf_finish(FTrack) != 0)
            throw EMetafileError("Cannot end the metafile");
        return QByteArray(FTrack->buf, static_cast<qsizetype>(FTrack->used));
    }

protected:
    std::uint32_t CreatePen(const std::optional<TMfPen>& Pen) override {
        uint32_t handle = 0;
        // WMF pens carry no cosmetic or geometric type; the width is given directly, at least 1.
        const U_PEN pen = Pen ? U_PEN_set(static_cast<uint16_t>(PenStyle(Pen->Style)),
                                          static_cast<uint16_t>(std::max(1, Pen->Width)), ColorRef(Pen->Color))
                              : U_PEN_set(U_PS_NULL, 1, colorref3_set(0, 0, 0));
        Append(wcreatepenindirect_set(&handle, FHandles, pen));
        return handle;
    }
    std::uint32_t CreateBrush(const std::optional<QColor>& Color) override {
        uint32_t handle = 0;
        const U_WLOGBRUSH brush = Color ? U_WLOGBRUSH_set(U_BS_SOLID, ColorRef(*Color), 0)
                                        : U_WLOGBRUSH_set(U_BS_NULL, colorref3_set(0, 0, 0), 0);
        Append(wcreatebrushindirect_set(&handle, FHandles, brush));
        return handle;
    }
    std::uint32_t CreateFont(const TMfFont& Font) override {
        // WMF fonts name their face in 8-bit text, so the name is cut to 31 characters and
        // converted to Latin-1.
        QByteArray face = Font.Family.left(31).toLatin1();
        U_FONT* font =
            U_FONT_set(Clamp16(-Font.PixelHeight), 0, Clamp16(Font.Escapement), Clamp16(Font.Escapement),
                       Clamp16(Font.Weight), Font.Italic ? 1 : 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                       U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, face.data());
        // U_FONT_set allocates the structure, which is freed right after the record is built.
        if (!font)
            throw EMetafileError("Out of memory for the metafile");
        uint32_t handle = 0;
        char* record = wcreatefontindirect_set(&handle, FHandles, font);
        std::free(font);
        Append(record);
        return handle;
    }
    void Select(std::uint32_t Handle) override { Append(wselectobject_set(Handle, FHandles)); }
    void Delete(std::uint32_t Handle) override { Append(wdeleteobject_set(&Handle, FHandles)); }
    void TextColor(const QColor& Color) override { Append(U_WMRSETTEXTCOLOR_set(ColorRef(Color))); }
    void DrawPolyline(const QPolygon& Points) override {
        // A WMF record counts its points in 16 bits.
        for (qsizetype start = 0; start + 1 < Points.size(); start += 16000) {
            const auto points = Points16(Points.mid(start, 16001));
            Append(U_WMRPOLYLINE_set(static_cast<uint16_t>(points.size()), points.data()));
        }
    }
    void DrawPolygons(const QList<QPolygon>& Polys) override {
        for (const QPolygon& poly : Polys) {
            // Each polygon is a record of its own, cut to its first 16000 points.
            const auto points = Points16(poly.mid(0, 16000));
            Append(U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data()));
        }
    }
    void DrawText(const TMfFont&, QPoint Origin, const QString& Text) override {
        // WMF text is in the font's 8-bit character set; chart texts are plain Latin.
        QByteArray text = Text.left(8000).toLatin1();
        Append(U_WMREXTTEXTOUT_set(point16_set(Clamp16(Origin.x()), Clamp16(Origin.y())),
                                   static_cast<int16_t>(text.size()), 0, text.constData(), nullptr,
                                   U_RECT16_set(point16_set(0, 0), point16_set(0, 0))));
    }

private:
    // As for EMF, a null record or a failed append throws.
    void Append(char* Record) {
        if (!Record || wmf_append(reinterpret_cast<U_METARECORD*>(Record), FTrack, 1) != 0)
            throw EMetafileError("Out of memory for the metafile");
    }

    void Release() noexcept {
        if (FTrack)
            wmf_free(&FTrack);
        if (FHandles)
            wmf_htable_free(&FHandles);
    }

    WMFTRACK* FTrack = nullptr;
    WMFHANDLES* FHandles = nullptr;
};

} // namespace

// The recorder starts its metafile on construction and throws EMetafileError if it cannot.
std::unique_ptr<TMetafileRecorder> NewEmfRecorder(QSize Size, int Dpi) {
    return std::make_unique<TEmfRecorder>(Size, Dpi);
}

std::unique_ptr<TMetafileRecorder> NewWmfRecorder(QSize Size, int Dpi) {
    return std::make_unique<TWmfRecorder>(Size, Dpi);
}
