#pragma once
// A template bound to its data: the band laid out once per row (a page or a block each), ready
// to be painted on a printer, a PDF or a preview as often as the preview asks.

#include "field_text.h"
#include "item_painter.h"
#include "report_data.h"
#include "report_template.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

// Report variables every report knows (used as "[@页码]" etc.).
inline const QString kVarPage = QStringLiteral("页码");
inline const QString kVarPages = QStringLiteral("总页数");
inline const QString kVarRow = QStringLiteral("序号");
inline const QString kVarPrintDate = QStringLiteral("打印日期");
inline const QString kVarPrintTime = QStringLiteral("打印时间");
// The photo of a row: the file named by 照片 in the photo folder, or the card number's
// ".jpg" for a customer never saved in the editor.
inline const QString kPhotoField = QStringLiteral("照片");
inline const QString kCardField = QStringLiteral("会员卡号");

struct ReportContext {
    QMap<QString, QString> variables;   // by name without "@"; the print date and time are added
    QStringList pictureFolders;         // a picture file's relative name is looked up in these, in order
    QString photoFolder;
    // The rows of the template's lists, found by their data set names (not owned).
    QVector<const ReportData *> lists;
};

class PreparedReport {
public:
    // nullopt with the reason when the template is not made for this data set.
    static std::optional<PreparedReport> prepare(const ReportTemplate &tpl, const ReportData &data,
                                                 const ReportContext &context, QString *error = nullptr);

    int pageCount() const { return m_pageCount; }
    const ReportTemplate &reportTemplate() const { return m_tpl; }

    // Paper size from the template, then the printer's page range (every page when it has
    // none); pageDone is told each finished page and stops the print by returning false (the
    // pages printed so far stay printed).
    bool print(QPrinter *printer, const std::function<bool(int page)> &pageDone = {}) const;
    // Every page as a PDF document written to out (a file opened for writing).
    bool writePdf(QIODevice *out, const QString &title, const std::function<bool(int page)> &pageDone = {}) const;
    void paintPage(QPainter &p, const PaintScale &scale, int page) const;

    // The text a text item shows for a row on a page (both counted from 0).
    QString itemText(int item, int row, int page) const;

    // Names of fields and variables the template uses that nothing provides: they print empty.
    // A list's fields are looked up in the list of that data set among `lists`.
    static QStringList unknownNames(const ReportTemplate &tpl, const ReportData *data,
                                    const QStringList &variables, const QVector<const ReportData *> &lists = {});
    // Writes every page as one HTML page: the items placed as on paper, pictures inline as
    // data: URIs, so the file stands on its own.
    QByteArray toHtml(const QString &title) const;
    // The variables a report knows without being told.
    static QStringList builtInVariables();

private:
    struct Part {
        TextPart::Kind kind;
        QString text;
        QString format;
        int field = -1;
        data::FieldType type = data::FieldType::Text;
    };
    struct Compiled {
        const ReportData *data = nullptr;   // the rows its fields come from
        QVector<Part> parts;
        bool constant = true;       // no field or page-dependent variable
        QString constantText;
    };
    struct Block {
        int row;
        int page;
        double top;     // mm from the printable area's top
        int band = 0;
    };

    bool paintPages(QPagedPaintDevice *device, int first, int end, const std::function<bool(int page)> &pageDone) const;
    QString photoPath(int row) const;
    QImage picture(const Item &item, const Block &block) const;
    QString resolve(const Compiled &c, int row, int page) const;
    void layOutLists();

    ReportTemplate m_tpl;
    const ReportData *m_data = nullptr;
    QVector<const ReportData *> m_listData;     // per list of the template
    ReportContext m_context;
    QVector<Compiled> m_compiled;   // per item
    QVector<Block> m_blocks;
    QVector<int> m_firstBlock;      // per page, index into m_blocks, plus an end marker
    QVector<QVector<int>> m_bandItems;  // per band, its items in painting order
    int m_pageCount = 0;
    int m_photoField = -1;
    int m_cardField = -1;
    mutable QHash<QString, QImage> m_fileImages;  // fixed pictures, read once
    // While print() runs: the photos in painting order, read ahead on another thread.
    mutable class PhotoPrefetch *m_prefetch = nullptr;
    mutable int m_prefetchNext = 0;
    // Per text item, for the device painted on last: its font, and its layout when its text
    // is the same on every page.
    struct TextCache {
        QFont font;
        std::optional<TextBlock> constant;
    };
    mutable QHash<int, TextCache> m_text;
    mutable double m_textFor = -1;
};

} // namespace report
