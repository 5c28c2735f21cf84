#include "report_ops.h"
#include "must_work.h"

#include "data/dm.h"
#include "data/statement.h"
#include "platform/page_preview.h"
#include "platform/places.h"
#include "report/archive.h"
#include "report/prepared_report.h"
#include "report/report_preview.h"
#include "report/template_file.h"

#include <QDir>
#include <QFile>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

namespace bench {

namespace {

volatile qint64 sink = 0;
constexpr int kSheets = 1000;

// A photo folder with a passport-sized JPEG for every card of the first rows, as a club that
// photographs its members has; it is the data folder while the sheets print.
struct PhotoFolder {
    QTemporaryDir dir;
    explicit PhotoFolder(data::TDm1 &dm)
    {
        QDir(dir.path()).mkpath(QStringLiteral("jpg"));
        // A portrait as a camera takes it: blue backdrop, face and shoulders, sensor noise.
        QImage photo(480, 640, QImage::Format_RGB32);
        quint32 noise = 12345;
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x) {
                noise = noise * 1103515245u + 12345u;
                const int n = int((noise >> 16) % 9) - 4;
                const double fx = (x - 240) / 120.0, fy = (y - 250) / 160.0;
                const double sx = (x - 240) / 230.0, sy = (y - 640) / 200.0;
                QColor c(70 + y / 10, 110 + y / 12, 190 - x / 20);
                if (fx * fx + fy * fy < 1)
                    c = QColor(225 - y / 10, 185 - y / 12, 160 - x / 20);
                else if (sx * sx + sy * sy < 1)
                    c = QColor(40 + x / 30, 45 + x / 30, 60 + y / 40);
                photo.setPixel(x, y, qRgb(std::clamp(c.red() + n, 0, 255), std::clamp(c.green() + n, 0, 255),
                                          std::clamp(c.blue() + n, 0, 255)));
            }
        }
        const QString first = dir.filePath(QStringLiteral("photo.jpg"));
        photo.save(first, "JPG", 85);
        data::Statement st(dm.ADO_system.handle(), QStringLiteral("select 会员卡号 from 会员资料 where id<=?"));
        st.bind(1, kSheets);
        while (st.step())
            QFile::copy(first, dir.filePath(QStringLiteral("jpg/") + st.text(0) + QStringLiteral(".jpg")));
    }
};

// The member archive prepared over the customers the SQL lines select, handed to `out`.
void withSheets(data::TDm1 &dm, const PhotoFolder &photos, const char *op, const QStringList &sql,
                const QVariantList &values, const std::function<void(const report::PreparedReport &)> &out)
{
    const QString dataDir = platform::dataDir();
    platform::setDataDir(photos.dir.path());
    bench::mustWork(data::TDm1::load(dm.q_hyzlb, sql, values), dm.q_hyzlb);
    const QString path = report::archiveTemplatePath(report::Archive::Member);
    const auto tpl = report::TemplateFile::load(path);
    const report::DatasetData rows(dm.q_hyzlb, report::kArchiveDataset);
    const auto prepared = tpl ? report::PreparedReport::prepare(*tpl, rows, report::archiveContext(dm.q_hyzlb, path))
                              : std::nullopt;
    if (prepared) {
        out(*prepared);
        sink = sink + prepared->pageCount();
    } else {
        qWarning("%s: no usable template at %s", op, qPrintable(path));
    }
    platform::setDataDir(dataDir);
}

} // namespace

QVector<Operation> reportOperations(data::TDm1 &dm)
{
    auto photos = std::make_shared<PhotoFolder>(dm);
    QVector<Operation> ops;
    ops.append({QStringLiteral("archive_print_1000"),
                [&dm, photos] {
                    withSheets(dm, *photos, "archive_print_1000",
                               {QStringLiteral("select * from 会员资料 "), QStringLiteral("where id<=?"),
                                QStringLiteral("order by 会员卡号")},
                               {kSheets}, [](const report::PreparedReport &sheets) {
                                   QPrinter pdf(QPrinter::HighResolution);
                                   pdf.setOutputFormat(QPrinter::PdfFormat);
                                   pdf.setOutputFileName(QDir::temp().filePath(QStringLiteral("rotaf-bench-archive.pdf")));
                                   sheets.print(&pdf);
                               });
                },
                [&dm] {
                    // The same thousand rows with every column read.
                    data::Statement st(dm.ADO_system.handle(),
                                       QStringLiteral("select * from 会员资料 where id<=? order by 会员卡号"));
                    st.bind(1, kSheets);
                    while (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            sink = sink + st.text(c).size();
                }});
    // 打印档案 in an editor opened from the member list, which holds every customer: the
    // report over all of them until its preview shows the first sheet.
    ops.append({QStringLiteral("archive_preview_all"),
                [&dm, photos] {
                    withSheets(dm, *photos, "archive_preview_all",
                               {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")}, {},
                               [](const report::PreparedReport &sheets) {
                                   platform::PagePreviewDialog preview(report::pagedDocument(sheets),
                                                                       report::kArchivePreviewTitle);
                                   preview.show();
                                   QCoreApplication::processEvents();
                                   sink = sink + preview.pageImage().width();
                               });
                },
                [&dm] {
                    // The rows in that order and the first sheet's row read whole.
                    data::Statement count(dm.ADO_system.handle(), QStringLiteral("select count(*) from 会员资料"));
                    if (count.step())
                        sink = sink + count.text(0).size();
                    data::Statement st(dm.ADO_system.handle(),
                                       QStringLiteral("select * from 会员资料 order by 会员姓名 DESC limit 1"));
                    while (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            sink = sink + st.text(c).size();
                }});
    return ops;
}

} // namespace bench
