#pragma once
// A report template as the engine and the designer see it: a page with margins, one band
// that is repeated for every row of the report's data set, and the items placed on the band
// in millimetres. Lists may follow the band (a customer's services, complaints ...): each
// reads a data set of its own and has a heading band, repeated on every page the list runs
// onto, and a row band printed once per row. Stored as versioned JSON by TemplateFile.

#include <QRectF>
#include <QString>
#include <QVector>

namespace report {

enum class ItemKind { Text, Line, Rect, Picture };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// A picture shows a fixed image file, or the photo of the row's customer from the photo folder.
enum class PictureSource { File, Photo };
// One page per row, or one block per row stacked down the page until it is full.
enum class Repeat { Page, Block };

inline const QString kDefaultFontFamily = QStringLiteral("WenQuanYi Micro Hei");

struct FontSpec {
    QString family = kDefaultFontFamily;
    double size = 10.5;         // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

// Sides of the item's box that get a rule.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;         // mm
    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const Frame &) const = default;
};

struct Item {
    ItemKind kind = ItemKind::Text;
    // Position and size in mm from the top-left corner of the band. A line runs from the
    // box's top-left to its bottom-right corner (a horizontal line has height 0).
    QRectF box;
    // Text items: literal text with placeholders: [field] or [field|format] for a field of the
    // data set, [@name] for a report variable (page number, print date, club title); "[["
    // stands for a literal "[".
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    Frame frame;
    double lineWidth = 0.3;     // lines and rectangles, mm
    PictureSource source = PictureSource::File;
    QString file;               // picture file, relative to the template's folder
    bool keepAspect = true;     // pictures: scale without distortion, centred in the box
    // The band the item sits on: 0 the main band; for list k (from 0) 1 + 2k its heading,
    // 2 + 2k its row (headingBand(), rowBand()). The box is relative to that band.
    int band = 0;
    bool operator==(const Item &) const = default;
};

struct PageSetup {
    double width = 210;         // mm, A4 portrait by default
    double height = 297;
    double left = 15;
    double top = 15;
    double right = 15;
    double bottom = 15;
    QRectF printable() const { return {left, top, width - left - right, height - top - bottom}; }
    bool operator==(const PageSetup &) const = default;
};

// A list after the main band: the rows of a data set of its own, in the order given.
struct ListBand {
    QString dataset;
    QString caption;            // what the designer calls it ("服务记录")
    double headingHeight = 8;   // mm
    double rowHeight = 6;       // mm
    bool operator==(const ListBand &) const = default;
};

inline int headingBand(int list) { return 1 + 2 * list; }
inline int rowBand(int list) { return 2 + 2 * list; }
// The list a band belongs to; -1 for the main band.
inline int listOfBand(int band) { return band > 0 ? (band - 1) / 2 : -1; }
inline bool isHeadingBand(int band) { return band > 0 && band % 2 == 1; }

struct ReportTemplate {
    QString dataset = QStringLiteral("frDS_HT");    // the data set the band repeats over
    PageSetup page;
    Repeat repeat = Repeat::Page;
    double bandHeight = 267;    // mm; block mode stacks blocks of this height
    QVector<Item> items;
    // Printed after the last row's band, one after the other, onto as many pages as they need.
    QVector<ListBand> lists;
    // The height of a band of any kind.
    double heightOf(int band) const
    {
        if (band <= 0)
            return bandHeight;
        const ListBand &list = lists.at(listOfBand(band));
        return isHeadingBand(band) ? list.headingHeight : list.rowHeight;
    }
    int bandCount() const { return 1 + 2 * int(lists.size()); }
    bool operator==(const ReportTemplate &) const = default;
};

} // namespace report
