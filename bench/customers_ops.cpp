#include "customers_ops.h"

#include "customers/expiry_filter.h"
#include "customers/hyzlb_edit.h"
#include "customers/photo.h"
#include "customers/photo_box.h"
#include "customers/member_columns.h"
#include "customers/search_criteria.h"
#include "data/dm.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "listwin/db_grid.h"
#include "platform/places.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>

#include <sqlite3.h>
#include <memory>

namespace bench {

namespace {

volatile qint64 sink = 0;

// What the operator fills in: part of a name, the tail of a plate, a range of joining dates
// and a level.
customers::SearchInput typicalSearch()
{
    customers::SearchInput in;
    in.texts.insert(QStringLiteral("会员姓名"), QStringLiteral("王"));
    in.texts.insert(QStringLiteral("车牌号"), QStringLiteral("8"));
    in.plateTail = true;
    in.texts.insert(QStringLiteral("会员级别"), QStringLiteral("金卡会员"));
    in.ranges.insert(QStringLiteral("入会时间"), {customers::DateBoxValue::of(QDate(2010, 1, 1)),
                                                  customers::DateBoxValue::of(QDate(2020, 12, 31))});
    return in;
}

struct MemberGrid {
    std::unique_ptr<listwin::DbGrid> grid;
    explicit MemberGrid(data::TDm1 &dm)
        : grid(std::make_unique<listwin::DbGrid>())
    {
        grid->setDataSource(&dm.ds_hyzlb);
        grid->setColumns(customers::memberListColumns());
        grid->resize(1280, 800);
    }
};

void paintFirstScreen(listwin::DbGrid &grid)
{
    grid.view()->viewport()->repaint();
    QCoreApplication::processEvents();
}

// The member list as its window opens it; opened once, outside the timed editor work.
void openMemberList(data::TDm1 &dm)
{
    const QStringList lines{QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")};
    if (!dm.q_hyzlb.isActive() || dm.q_hyzlb.sql() != lines)
        data::TDm1::load(dm.q_hyzlb, lines);
}

// A camera's photo: 5472 x 3648 pixels (20 million), a JPEG of some megabytes.
struct PhotoFolder {
    QTemporaryDir dir;
    QString card;
    explicit PhotoFolder(data::TDm1 &dm)
    {
        platform::setDataDir(dir.path());
        QDir().mkpath(customers::photoFolder());
        // The list's first customer gets the photo.
        openMemberList(dm);
        dm.q_hyzlb.first();
        card = dm.q_hyzlb.asString(QStringLiteral("会员卡号"));
        data::Statement photo(dm.ADO_system.handle(), QStringLiteral("update 会员资料 set 照片=? where 会员卡号=?"));
        photo.bind(1, customers::photoFileName(card));
        photo.bind(2, card);
        photo.run();
        dm.q_hyzlb.refresh();
        QImage img(5472, 3648, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, img.width(), img.height());
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(img.rect(), g);
        for (int i = 0; i < 200; ++i)
            p.drawEllipse(QPoint((i * 7919) % img.width(), (i * 104729) % img.height()), 60 + i, 40 + i);
        p.end();
        img.save(customers::photoFolder() + QLatin1Char('/') + customers::photoFileName(card), "JPG", 90);
    }
    ~PhotoFolder() { platform::setDataDir(QString()); }
};


} // namespace

QVector<Operation> customersOperations(data::TDm1 &dm)
{
    auto fixture = std::make_shared<MemberGrid>(dm);
    QVector<Operation> ops;

    ops.append({QStringLiteral("search_customers"),
                [&dm, fixture] {
                    const auto built = customers::buildSearchCondition(customers::CustomerKind::Member, typicalSearch());
                    data::TDm1::load(dm.q_hyzlb, customers::searchSqlLines(built.condition), built.condition.values());
                    fixture->grid->show();
                    paintFirstScreen(*fixture->grid);
                    fixture->grid->hide();
                    sink = sink + dm.q_hyzlb.recordCount();
                },
                [&dm] {
                    data::Statement st(dm.ADO_system.handle(),
                                       QStringLiteral("select * from 会员资料 where 客户类别='会员' and 会员姓名 like '%王%' "
                                                      "and 车牌号 like '%8' and 会员级别='金卡会员' and 入会时间 between "
                                                      "'2010-01-01 00:00:00' and '2020-12-31 23:59:59' order by 会员姓名"));
                    qint64 n = 0;
                    while (st.step()) {
                        if (n < 40)
                            for (int c = 0; c < st.columnCount(); ++c)
                                sink = sink + st.text(c).size();
                        ++n;
                    }
                    sink = sink + n;
                }});

    // Each run turns every member over (all levels ended, then none), so both sides write
    // the same rows every time.
    auto turn = std::make_shared<int>(0);
    auto nextToday = [turn] { return (++*turn % 2) ? QDate(2030, 1, 1) : QDate(2000, 1, 1); };
    ops.append({QStringLiteral("expiry_filter"),
                [&dm, nextToday] {
                    const auto r = customers::filterExpiredMembers(dm.ADO_system, nextToday());
                    sink = sink + r.changed;
                },
                [&dm, nextToday] {
                    sqlite3 *db = dm.ADO_system.handle();
                    data::Statement begin(db, QStringLiteral("BEGIN IMMEDIATE"));
                    begin.run();
                    data::Statement st(db, QStringLiteral(
                        "UPDATE 会员资料 SET 停用 = (CASE WHEN 级别结束日期 IS NOT NULL AND 级别结束日期 <> '' AND "
                        "级别结束日期 <= ? THEN 1 ELSE 0 END) WHERE 客户类别 = '会员'"));
                    st.bind(1, data::dayStartText(nextToday()));
                    st.run();
                    sink = sink + st.changes();
                    data::Statement commit(db, QStringLiteral("COMMIT"));
                    commit.run();
                }});
    // The list's 编辑 on its first row: the editor built, its boxes filled, the photo decoded
    // and the window painted.
    auto photos = std::make_shared<std::unique_ptr<PhotoFolder>>();
    ops.append({QStringLiteral("open_editor"),
                [&dm, photos] {
                    if (!*photos)
                        *photos = std::make_unique<PhotoFolder>(dm);
                    openMemberList(dm);
                    dm.q_hyzlb.first();
                    TForm_hyzlb_edit editor;
                    editor.fillLicenceClasses();
                    editor.showPhoto();
                    editor.show();
                    editor.repaint();
                    QCoreApplication::processEvents();
                    sink = sink + editor.Image1->image().width();
                },
                [&dm, photos] {
                    data::Statement st(dm.ADO_system.handle(), QStringLiteral("select * from 会员资料 where 会员卡号=?"));
                    st.bind(1, (*photos)->card);
                    if (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            sink = sink + st.text(c).size();
                    QImageReader reader(customers::photoFolder() + QLatin1Char('/') + customers::photoFileName((*photos)->card));
                    reader.setScaledSize(reader.size().scaled(QSize(150, 190), Qt::KeepAspectRatio));
                    sink = sink + reader.read().width();
                }});

    ops.append({QStringLiteral("editor_next_100"),
                [&dm] {
                    openMemberList(dm);
                    dm.q_hyzlb.first();
                    TForm_hyzlb_edit editor;
                    editor.show();
                    QCoreApplication::processEvents();
                    // Each move painted before the next, as the clerk sees it.
                    for (int i = 0; i < 100; ++i) {
                        editor.bitbtn_nextClick();
                        QCoreApplication::processEvents();
                    }
                    sink = sink + dm.q_hyzlb.recNo();
                },
                [&dm] {
                    // The same hundred rows read one by one in list order.
                    data::Statement keys(dm.ADO_system.handle(),
                                         QStringLiteral("select id from 会员资料 order by 会员姓名 DESC limit 101"));
                    data::Statement row(dm.ADO_system.handle(), QStringLiteral("select * from 会员资料 where id=?"));
                    while (keys.step()) {
                        row.reset();
                        row.bind(1, keys.int64(0));
                        if (row.step())
                            for (int c = 0; c < row.columnCount(); ++c)
                                sink = sink + row.text(c).size();
                    }
                }});
    return ops;
}

} // namespace bench
